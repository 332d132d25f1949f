#include "F6WerteAuswahl.h"

#include "Dao.h"
#include "Eingabe.h"
#include "Element.h"
#include "Programmzustand.h"
#include "TDBCombo.h"
#include "TDBGrid.h"
#include "TDBNumber.h"
#include "Zellformat.h"
#include "queries/Suchtexte.h"
#include "tableview/F6Kopie.h"

#include <QApplication>

namespace {

// The value goes in as if the user had typed it: in the element's own notation (a date as a
// date, a currency amount as a number), marked changed, and checked like typed text.
void wertEintragen(QWidget* feld, GebundenesElement& gebunden, const QVariant& wert)
{
    if (auto* combo = qobject_cast<TDBCombo*>(feld)) {
        combo->setText(ZellText(wert));
        combo->setBoundText(combo->Text());
        gebunden.setDataChanged(true);
    } else if (auto* eingabe = qobject_cast<EingabeRahmen*>(feld)) {
        eingabe->WertAlsEingabe(wert);
    }
}

// An element the user cannot change takes no value from the list.
bool gesperrt(QWidget* feld)
{
    if (!feld->isEnabled())
        return true;
    if (auto* eingabe = qobject_cast<EingabeRahmen*>(feld))
        return eingabe->ReadOnly();
    if (auto* combo = qobject_cast<TDBCombo*>(feld))
        return combo->Locked();
    return false;
}

} // namespace

std::optional<QString> F6WerteAuswahl(QWidget* feld, dao::Recordset& recordset)
{
    auto* gebunden = dynamic_cast<GebundenesElement*>(feld);
    if (!gebunden || gebunden->DataField().isEmpty() || !gDatenbank || gesperrt(feld))
        return std::nullopt;
    std::shared_ptr<dao::Recordset> werte;
    int typ = 0;
    try {
        if (!recordset.GetFields().Contains(gebunden->DataField()))
            return std::nullopt;
        const dao::Field& f = recordset.GetFields()[gebunden->DataField()];
        const QString quelle = f.SourceField().isEmpty() ? f.Name() : f.SourceField();
        typ = f.Type();
        const QString sql = F6WerteSql(f.SourceTable(), quelle, typ);
        if (sql.isEmpty())
            return std::nullopt;
        werte = gDatenbank->OpenRecordset(sql, dao::dbOpenDynaset, dao::dbReadOnly);
    } catch (const DaoError&) {
        return std::nullopt;
    }
    std::optional<QString> wert;
    {
        F6Kopie liste(feld->window());
        liste.setDatenquelle(werte);
        liste.setFeldtyp(typ);
        liste.Grid()->setFont(feld->font());
        liste.exec();
        wert = liste.Wert();
        if (wert)
            wertEintragen(feld, *gebunden, liste.Rohwert());
    }
    return wert;
}
