/*
 * Reads the first-line title and the full text of definition files and derives their short names.
 * A failed title read returns a German notice in place of a title, while a failed full read shows
 * a message and returns an empty text. An empty name makes the naming function probe beside the
 * open database for the first free number, so gDatenbankPfad has to be set by then.
 */
#include "Definitionsdateien.h"

#include "Dateien.h"
#include "Hochzaehlen.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "Programmzustand.h"
#include "Texte.h"

#include <QDateTime>
#include <QFileInfo>

namespace {
const QString kKennung = QStringLiteral("_DATORA_");

bool definitionVorhanden(const QString& pfad)
{
    const QFileInfo info(pfad);
    return !DateiOhneGrossKleinFinden(info.path(), info.fileName()).isEmpty();
}
} // namespace

QString DefinitionsTitelLesen(const QString& pfad, const QString& titelSchluessel)
{
    QString inhalt;
    QString ersteZeile;
    if (AnsiDateiLesen(pfad, &inhalt)) {
        qsizetype ende = inhalt.indexOf(QLatin1Char('\r'));
        const qsizetype lf = inhalt.indexOf(QLatin1Char('\n'));
        // The line ends at whichever of CR and LF comes first; with neither, ende stays -1 and the
        // whole text counts as the first line.
        if (ende < 0 || (lf >= 0 && lf < ende))
            ende = lf;
        ersteZeile = ende < 0 ? inhalt : inhalt.left(ende);
    }
    if (ersteZeile.isEmpty())
        return QStringLiteral("Fehler beim Lesen der Titelinformation");
    const qsizetype p = ersteZeile.indexOf(titelSchluessel, 0, Qt::CaseInsensitive);
    // An empty key would be found at position 0 and pass the whole line off as the title.
    if (p < 0 || titelSchluessel.isEmpty())
        return QStringLiteral("kein Titel vorhanden");
    return ersteZeile.mid(p + titelSchluessel.size()).trimmed();
}

QString DefinitionsdateiLesen(const QString& pfad)
{
    QString inhalt;
    if (!AnsiDateiLesen(pfad, &inhalt) || inhalt.isEmpty()) {
        MsgBox(QStringLiteral("Fehler beim Lesen der Definitionsdatei!\rDatei: ") + pfad, vbOKOnly, gAnwendungsTitel);
        return QString();
    }
    return inhalt;
}

QString NeuerDateiname(const QString& dateiname, const QString& endung)
{
    if (!dateiname.isEmpty()) {
        // Only the file name counts, and its last marker: a folder or database whose name
        // holds the marker must not change the short name.
        const QString name = QFileInfo(dateiname).fileName();
        const qsizetype p = name.lastIndexOf(kKennung, -1, Qt::CaseInsensitive);
        if (p < 0)
            return QStringLiteral("OhneNamen0001");
        QString kurz = name.mid(p + kKennung.size());
        // An empty extension would match at 0 and cut the name to nothing.
        const qsizetype e = endung.isEmpty() ? -1 : kurz.indexOf(endung, 0, Qt::CaseInsensitive);
        if (e >= 0)
            kurz = kurz.left(e);
        return kurz;
    }
    QString kandidat = DateinameOhneEndung(gDatenbankPfad, true) + kKennung + QStringLiteral("OhneNamen0001");
    // The file tested is kandidat but the name returned is built from k, so both must advance
    // together: k = 2 stands for OhneNamen0002.
    for (int k = 1; k <= 9999; ++k) {
        if (!definitionVorhanden(kandidat + endung))
            return QStringLiteral("OhneNamen%1").arg(k, 4, 10, QLatin1Char('0'));
        kandidat = TextHochzaehlen(kandidat);
    }
    // All ten thousand taken: a name from the clock, so no existing definition is overwritten.
    return QStringLiteral("OhneNamen") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}
