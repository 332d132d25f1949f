// The report file list of the report output dialog: a double click runs the output, the Del
// key deletes the selected report file with its companions.
#include "DruckLL.h"
#include "ReportAuswahl.h"

#include "Meldungen.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

#include <cerrno>
#include <cstring>
#include <unistd.h>

QStringList ReportBegleitdateien(const QString& pfad)
{
    // Companions share the project file's name; only its extension differs. They are found in
    // the file's folder whatever their case (a folder named "Daten.LST" is left alone).
    static const char* const begleiter[3][4] = {
        {"LST", "LSV", "LSP", "~LST"}, {"LBL", "LBV", "LBP", "~LBL"}, {"CRD", "CRV", "CRP", "~CRD"}};
    const QFileInfo fi(pfad);
    const QString name = fi.fileName();
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    if (punkt < 0)
        return {};
    const QString basis = name.left(punkt);
    const QString endung = name.mid(punkt + 1);
    QStringList gesucht;
    for (const auto& zeile : begleiter)
        if (endung.compare(QLatin1String(zeile[0]), Qt::CaseInsensitive) == 0)
            for (int k = 1; k < 4; ++k)
                gesucht << basis + QLatin1Char('.') + QLatin1String(zeile[k]);
    QStringList gefunden;
    if (gesucht.isEmpty())
        return gefunden;
    const QDir ordner = fi.dir();
    for (const QString& datei : ordner.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        for (const QString& g : std::as_const(gesucht))
            if (datei.compare(g, Qt::CaseInsensitive) == 0)
                gefunden << ordner.filePath(datei);
    return gefunden;
}

void DruckLL::List1_DblClick() { commask_Click(1); }

void DruckLL::List1_KeyUp(int taste)
{
    if (taste != Qt::Key_Delete)
        return;
    const int zeile = List1->currentRow();
    if (zeile < 0 || !List1->currentItem()->isSelected())
        return;
    const QString pfad = PfadMitBackslash(gDatenbankOrdner) + ReportdateiAusEintrag(List1->item(zeile)->text());
    if (MsgBox(QStringLiteral("M\u00f6chten Sie diese Reportdatei l\u00f6schen?\r\r") + pfad, vbYesNo + vbQuestion + vbDefaultButton2,
               QStringLiteral("Reportdatei l\u00f6schen"))
        != vbYes)
        return;
    if (::unlink(QFile::encodeName(pfad).constData()) != 0) {
        const int nummer = errno;
        MsgBox(QStringLiteral("Fehler beim L\u00f6schen der Reportdatei!\rNr: ") + QString::number(nummer) + QStringLiteral("\rBeschreibung: ")
                   + QString::fromLocal8Bit(std::strerror(nummer)),
               vbOKOnly, gAnwendungsTitel);
        return;
    }
    for (const QString& begleiter : ReportBegleitdateien(pfad))
        QFile::remove(begleiter);
    delete List1->takeItem(zeile);
    if (List1->count() > 0) {
        List1->setCurrentRow(std::min(zeile, List1->count() - 1));
    } else {
        // Nothing left to print or change.
        commask[1]->setEnabled(false);
        commask[2]->setEnabled(false);
    }
}
