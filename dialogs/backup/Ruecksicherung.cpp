// The check before a restore and the safety copies of a run.
#include "Ruecksicherung.h"

#include "BrantorAllgemein.h"
#include "Meldungen.h"
#include "SicherungGemeinsam.h"
#include "ZipLayer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

namespace sicherung {

namespace {

const QString CR = QStringLiteral("\r");

// Both limits must be passed before the question is asked: 60 MB from a 2 MB archive share is only
// 30-fold and runs at once, while 60 MB from 0.5 MB is 120-fold and asks.
constexpr qint64 kGrosseAusdehnung = 50LL * 1024 * 1024;
constexpr double kAusdehnungsfaktor = 100.0;

QString zahl(qint64 n)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(n);
}

QString abgelehnt(const QString& warum)
{
    return QStringLiteral("Die Rücksicherung wird nicht durchgeführt, es wurde nichts verändert:") + CR + CR + warum;
}

// The -1 for a missing file, or for a path that is not a file, is the value Platzbedarf::hinzu
// reads as "nothing there yet"; 0 stands for an existing empty file.
qint64 dateigroesse(const QString& pfad)
{
    const QFileInfo f(pfad);
    return f.isFile() ? f.size() : -1;
}

// The nearest folder of the path that exists (the file system it will be written on).
QString vorhandenerOrdner(QString pfad)
{
    // Each step goes one folder up. The root is its own parent, so the comparison with the path
    // before ends the loop there.
    while (!pfad.isEmpty() && !QFileInfo(pfad).isDir()) {
        const QString oben = QFileInfo(QDir::cleanPath(pfad)).absolutePath();
        if (oben == pfad)
            break;
        pfad = oben;
    }
    return pfad;
}

// The archive's own refusal: an entry that may not be written, one that cannot be read.
QString archivGrund(int code, const QString& detail, const std::function<QString(int)>& fehlertext)
{
    // The archive layer reports one name in its detail, so the text is built for a count of 1.
    if (code == datora::zip::UnzulaessigerName)
        return UnzulaessigText(1, detail);
    QString text = QStringLiteral("Nr: ") + QString::number(code) + CR + fehlertext(code);
    // The entry is added only when the window's own text does not name it already.
    if (!detail.isEmpty() && !text.contains(detail))
        text += CR + QStringLiteral("Eintrag: ") + detail;
    return text;
}

}  // namespace

QString UnzulaessigText(int anzahl, const QString& name)
{
    return (anzahl == 1 ? QStringLiteral("Der Sicherungssatz enthält den Eintrag \"") + name
                              + QStringLiteral("\", der außerhalb des Zielverzeichnisses geschrieben würde")
                        : QStringLiteral("Der Sicherungssatz enthält %1 Einträge wie \"").arg(anzahl) + name
                              + QStringLiteral("\", die außerhalb des Zielverzeichnisses geschrieben würden"))
           + QStringLiteral(" (Nr: 901). Aus einem solchen Sicherungssatz wird keine Datei zurückgesichert.");
}

void Platzbedarf::hinzu(qint64 neu, qint64 alt, bool kopie)
{
    // A file that does not exist yet costs its full size, and no old file stands beside it while
    // it is written.
    if (alt < 0) {
        wachstum += neu;
        return;
    }
    // Replacing 80 bytes by 100 adds 20 to the growth and 80 to the temporary share, together the
    // 100 bytes of the new file lying beside the old one. Replacing 80 by 30 adds no growth and a
    // temporary share of 30. Only the largest temporary share counts, because the files are
    // replaced one after another.
    wachstum += std::max<qint64>(0, neu - alt);
    groessteTemporaere = std::max(groessteTemporaere, std::min(neu, alt));
    if (kopie)
        kopien += alt;
}

Freigabe RuecksicherungFreigeben(datora::zip::ZipLayer& zip, const QList<Rueckdatei>& dateien, bool sicherheitskopien,
                                 const QString& backupOrdner, const QString& titel,
                                 const std::function<QString(int)>& fehlertext, QString* grund)
{
    // The user sees the reason with line breaks under the general refusal, the caller gets the
    // bare reason in one line.
    const auto ablehnen = [&](const QString& warum) {
        MsgBox(abgelehnt(warum), vbOKOnly + vbExclamation, titel);
        if (grund)
            *grund = QString(warum).replace(CR, QStringLiteral(" "));
        return Freigabe::Abgelehnt;
    };

    // Names and readability of the archive.
    QStringList eintraege;
    for (const Rueckdatei& d : dateien)
        eintraege << d.eintrag;
    // CheckEntries fills both sums, which the question about the expansion needs further down, so
    // it has to run first.
    qint64 entpackt = 0, gepackt = 0;
    if (const int code = zip.CheckEntries(eintraege, &entpackt, &gepackt))
        return ablehnen(archivGrund(code, zip.lastErrorDetail(), fehlertext));

    // Free space, per file system.
    QHash<QString, Platzbedarf> bedarf;
    // Needs are added up per file system root. The first folder met on each root is remembered, to
    // ask for its free space and to name it in the message.
    QHash<QString, QString> ordnerVon;
    const auto wurzel = [&](const QString& pfad) {
        const QString ordner = vorhandenerOrdner(pfad);
        const QString r = QStorageInfo(ordner).rootPath();
        if (!ordnerVon.contains(r))
            ordnerVon.insert(r, ordner);
        return r;
    };
    const QList<datora::zip::ZipEintrag> liste = zip.Entries();
    for (const Rueckdatei& d : dateien) {
        qint64 neu = 0;
        // Entry names are compared without regard to case. If several entries match, the size of
        // the last one counts; without a match the need stays 0.
        for (const datora::zip::ZipEintrag& e : liste)
            if (e.name.compare(d.eintrag, Qt::CaseInsensitive) == 0)
                neu = e.groesse;
        const QString ordner = QFileInfo(d.ziel).absolutePath();
        const qint64 alt = dateigroesse(d.ziel);
        // The copy flag is false here because the safety copies may lie on another file system
        // than the target. Their size is therefore booked on the root of the backup folder, and
        // files that are missing or empty add nothing.
        bedarf[wurzel(ordner)].hinzu(neu, alt, false);
        if (sicherheitskopien && alt > 0)
            bedarf[wurzel(backupOrdner)].kopien += alt;
    }
    for (auto it = bedarf.cbegin(); it != bedarf.cend(); ++it) {
        const QStorageInfo platz(ordnerVon.value(it.key()));
        // Where the free space cannot be determined the check is skipped, so an unknown value does
        // not refuse the restore.
        if (!platz.isValid() || platz.bytesAvailable() < 0)
            continue;
        if (it.value().summe() > platz.bytesAvailable())
            return ablehnen(QStringLiteral("Auf dem Datenträger von \"") + ordnerVon.value(it.key()) + QStringLiteral("\" sind nur ")
                            + zahl(platz.bytesAvailable()) + QStringLiteral(" Bytes frei, die Rücksicherung braucht dort ")
                            + zahl(it.value().summe()) + QStringLiteral(" Bytes")
                            + (it.value().kopien > 0 ? QStringLiteral(" (mit den Sicherheitskopien).") : QStringLiteral(".")));
    }

    // An expansion far beyond the archive's size is asked first.
    if (entpackt > kGrosseAusdehnung && double(entpackt) > kAusdehnungsfaktor * double(std::max<qint64>(gepackt, 1))) {
        // The packed size is raised to at least 1 to avoid a division by zero. The factor shown is
        // rounded down: 104857600 bytes from 1000000 appear as 104-fold.
        const QString frage = QStringLiteral("Die gewählten Dateien belegen im Sicherungssatz ") + zahl(gepackt)
                              + QStringLiteral(" Bytes und werden beim Entpacken ") + zahl(entpackt) + QStringLiteral(" Bytes groß")
                              + CR + QStringLiteral("(das ") + zahl(entpackt / std::max<qint64>(gepackt, 1))
                              + QStringLiteral("-fache). Das ist für gesicherte Daten ungewöhnlich viel.") + CR + CR
                              + QStringLiteral("Rücksicherung trotzdem durchführen?");
        // The second button, No, is the default, and an answer other than Yes leaves the data
        // untouched.
        if (MsgBox(frage, vbYesNo + vbExclamation + vbDefaultButton2, titel) != vbYes)
            return Freigabe::Verneint;
    }
    return Freigabe::Ja;
}

int SicherheitskopienAnzahl(const QString& iniWert)
{
    // "7" with blanks around it gives 7; an empty value, "0", "-3" or "3.5" gives the default.
    bool ok = false;
    const int n = iniWert.trimmed().toInt(&ok);
    return ok && n >= 1 ? n : kSicherheitskopienVorgabe;
}

// At least one run is kept whatever number is passed, so abschliessen cannot clear out all run
// folders.
Sicherheitskopien::Sicherheitskopien(const QString& backupOrdner, int behalten)
    : mBackup(brantor::PfadMitBackslash(backupOrdner)), mBehalten(std::max(1, behalten))
{
}

bool Sicherheitskopien::beginnen(QString* grund)
{
    // The stamp counts whole seconds. A further run within the same second gets "_2", then "_3",
    // instead of sharing the earlier folder.
    const QString stempel = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString name = stempel;
    for (int n = 2; QFileInfo::exists(mBackup + name); ++n)
        name = stempel + u'_' + QString::number(n);
    if (!QDir().mkpath(mBackup + name) || !QFileInfo(mBackup + name).isDir()) {
        if (grund)
            *grund = QStringLiteral("das Verzeichnis \"%1\" konnte nicht angelegt werden").arg(mBackup + name);
        return false;
    }
    // Set only once the folder exists, which is how kopieren knows that beginnen has succeeded.
    mOrdner = mBackup + name + u'/';
    return true;
}

bool Sicherheitskopien::kopieren(const QString& quelle, QString* grund)
{
    if (mOrdner.isEmpty()) {
        if (grund)
            *grund = QStringLiteral("kein Verzeichnis für die Sicherheitskopien");
        return false;
    }
    return SicherheitskopieAnlegen(quelle, mOrdner, QFileInfo(quelle).fileName(), grund);
}

void Sicherheitskopien::abschliessen()
{
    // Hidden files count as content too, so only a truly empty folder goes. It must go before the
    // listing below, or a run without copies would push out an older run that has some.
    if (!mOrdner.isEmpty() && QDir(mOrdner).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir().rmdir(mOrdner);
    QStringList laeufe = laufordner(mBackup);
    // The list starts with the oldest run: with 7 folders and 5 to keep, the first two are deleted
    // with their contents.
    while (laeufe.size() > mBehalten)
        QDir(mBackup + laeufe.takeFirst()).removeRecursively();
}

QStringList Sicherheitskopien::laufordner(const QString& backupOrdner)
{
    // Only names of the form that beginnen gives are matched, so other folders under the backup
    // folder are neither counted nor deleted.
    static const QRegularExpression lauf(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(_\\d+)?$"));
    QStringList namen;
    const QStringList alle = QDir(backupOrdner).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& n : alle)
        if (lauf.match(n).hasMatch())
            namen << n;
    // Sorting as plain text would put "_10" before "_2". The 19 characters of the stamp are
    // therefore compared first, then the number from position 20 on; a name without a suffix gives
    // 0 and comes first.
    std::sort(namen.begin(), namen.end(), [](const QString& a, const QString& b) {
        const QString ka = a.left(19), kb = b.left(19);
        if (ka != kb)
            return ka < kb;
        return a.mid(20).toInt() < b.mid(20).toInt();
    });
    return namen;
}

}  // namespace sicherung
