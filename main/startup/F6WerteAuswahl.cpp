#include "F6WerteAuswahl.h"

#include "Dao.h"
#include "Eingabe.h"
#include "Element.h"
#include "Programmzustand.h"
#include "TDBCombo.h"
#include "TDBGrid.h"
#include "TDBNumber.h"
#include "queries/Suchtexte.h"
#include "tableview/F6Kopie.h"

#include <QApplication>

namespace {

void wertEintragen(QWidget* feld, const QString& wert)
{
    if (auto* zahl = qobject_cast<TDBNumber*>(feld))
        zahl->setValue(wert);
    else if (auto* combo = qobject_cast<TDBCombo*>(feld)) {
        combo->setText(wert);
        combo->setBoundText(combo->Text());
    } else if (auto* eingabe = qobject_cast<EingabeRahmen*>(feld))
        eingabe->setText(wert);
}

} // namespace

std::optional<QString> F6WerteAuswahl(QWidget* feld, dao::Recordset& recordset)
{
    auto* gebunden = dynamic_cast<GebundenesElement*>(feld);
    if (!gebunden || gebunden->DataField().isEmpty() || !gDatenbank)
        return std::nullopt;
    std::shared_ptr<dao::Recordset> werte;
    try {
        if (!recordset.GetFields().Contains(gebunden->DataField()))
            return std::nullopt;
        const dao::Field& f = recordset.GetFields()[gebunden->DataField()];
        const QString quelle = f.SourceField().isEmpty() ? f.Name() : f.SourceField();
        const QString sql = F6WerteSql(f.SourceTable(), quelle, f.Type());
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
        liste.Grid()->setFont(feld->font());
        liste.exec();
        wert = liste.Wert();
    }
    if (wert) {
        wertEintragen(feld, *wert);
        // A value taken from the list is the user's change and is saved with the record.
        gebunden->setDataChanged(true);
    }
    return wert;
}
