/*
 * Hands out one shared service whose two entries set up the print preview for the whole database
 * or one table and then show it.
 */
#include "structure/StrukturDruck.h"

#include "reports/DruckVorschau.h"

namespace {
void datenbankDrucken()
{
    DruckVorschau* v = DruckVorschau::Instanz();
    v->StrukturDaten(true);
    v->Zeigen();
}

void tabelleDrucken(const QString& tabelle, bool an)
{
    DruckVorschau* v = DruckVorschau::Instanz();
    v->StrukturTabelle(tabelle, an);
    v->Zeigen();
}
} // namespace

StrukturDruck& StrukturDruckDienst()
{
    static StrukturDruck dienst{datenbankDrucken, tabelleDrucken};
    return dienst;
}
