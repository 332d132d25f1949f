/*
 * Reports engine errors, asks yes-or-no questions, tests table attributes and lets the user choose
 * a file, all on behalf of the structure windows.
 */
#include "StrukturHilfen.h"

#include "Meldungen.h"

#include "OpenSaveDLG.h"

namespace struktur {

QString FehlerText(const QString& satz, const DaoError& fehler)
{
    return satz + CR + CR + QStringLiteral("Fehler: ") + QString::number(fehler.Number) + CR + QStringLiteral("Beschreibung: ")
           + fehler.Description;
}

void FehlerMelden(const QString& satz, const DaoError& fehler) { MsgBox(FehlerText(satz, fehler), vbOKOnly); }

bool JaNeinFrage(const QString& text, const QString& titel)
{
    return MsgBox(text, vbYesNo | vbQuestion | vbDefaultButton2, titel) == vbYes;
}

// Attributes is a set of bits, so the test holds whatever other bits are set.
bool IstVerknuepft(const dao::TableDef& tabelle) { return (tabelle.Attributes() & dao::dbAttachedTable) != 0; }

bool IstSystemobjekt(const dao::TableDef& tabelle) { return (tabelle.Attributes() & dao::dbSystemObject) != 0; }

QString DateiOeffnenWaehlen(QWidget* owner, const QString& titel, const QString& filter, const QString& ordner, int& filterIndex)
{
    OpenSaveDLG dialog;
    dialog.setDialogTitle(titel);
    dialog.setFilter(filter);
    dialog.setInitDir(ordner);
    dialog.setFileName(QString());
    dialog.setFilterVorgabe(filterIndex);
    dialog.setFileNameModus(1);
    dialog.setOwner(owner);
    // A cancel returns before filterIndex is written, so the caller's value stays as it was.
    if (!dialog.Show())
        return {};
    // The number went in as the preselected entry and comes back as the chosen one.
    filterIndex = dialog.FilterVorgabe();
    return dialog.ReturnPath();
}

} // namespace struktur
