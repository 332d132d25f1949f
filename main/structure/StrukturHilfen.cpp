#include "StrukturHilfen.h"

#include "Meldungen.h"

#include <QFileDialog>
#include <QStringList>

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

bool IstVerknuepft(const dao::TableDef& tabelle) { return (tabelle.Attributes() & dao::dbAttachedTable) != 0; }

bool IstSystemobjekt(const dao::TableDef& tabelle) { return (tabelle.Attributes() & dao::dbSystemObject) != 0; }

namespace {
// The filter list as pairs of description and patterns.
QList<QPair<QString, QString>> filterEintraege(const QString& filter)
{
    QString f = filter;
    f.replace(QChar(0), QLatin1Char('|'));
    const QStringList teile = f.split(QLatin1Char('|'));
    QList<QPair<QString, QString>> out;
    for (int i = 0; i + 1 < teile.size(); i += 2)
        out.append({teile[i], teile[i + 1]});
    return out;
}

// "*.DBF" also finds kunden.dbf: Linux names are case-sensitive, the patterns are not.
QString beideSchreibweisen(const QString& muster)
{
    QStringList out;
    for (const QString& m : muster.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << m.toLower() << m.toUpper();
    out.removeDuplicates();
    return out.join(QLatin1Char(' '));
}
} // namespace

QString DateiOeffnenWaehlen(QWidget* owner, const QString& titel, const QString& filter, const QString& ordner, int& filterIndex)
{
    const auto eintraege = filterEintraege(filter);
    if (Antwortskript::aktiv()) {
        // The script answers with the path, or with the path and the 1-based filter entry.
        const QVariant a = Antwortskript::beantworte({QStringLiteral("OpenSaveDLG"), titel, filter, 1}, QString());
        const QStringList teile = a.toStringList();
        if (teile.size() > 1)
            filterIndex = teile[1].toInt();
        return teile.value(0);
    }
    QStringList qtFilter;
    for (const auto& [beschreibung, muster] : eintraege)
        qtFilter << QStringLiteral("%1 (%2)").arg(beschreibung.section(QLatin1Char('('), 0, 0).trimmed(), beideSchreibweisen(muster));
    QFileDialog dialog(owner, titel, ordner);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(qtFilter);
    if (filterIndex >= 1 && filterIndex <= qtFilter.size())
        dialog.selectNameFilter(qtFilter[filterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    filterIndex = int(qtFilter.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().first();
}

} // namespace struktur
