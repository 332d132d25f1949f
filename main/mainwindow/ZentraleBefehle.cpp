#include "ZentraleBefehle.h"

#include "frmZentrale.h"

#include "Meldungen.h"

#include <QPushButton>

namespace {
void nochNichtVerfuegbar(const QString& was)
{
    MsgBox(QStringLiteral("Die Funktion \u201e") + was + QStringLiteral("\u201c der Datenzentrale ist in dieser Version noch nicht verf\u00fcgbar."),
           vbOKOnly + vbInformation);
}
} // namespace

void ZentraleKnopfGedrueckt(frmZentrale& zentrale, int index)
{
    QString text = zentrale.Knopf(index)->text();
    nochNichtVerfuegbar(text.remove(QLatin1Char('&')));
}

void ZentraleObjektMenueZeigen(frmZentrale&) { nochNichtVerfuegbar(QStringLiteral("Objektmen\u00fc")); }

void ZentraleKnoepfeSetzen(frmZentrale&) {}
