#include "DatenbankWartung.h"

#include "Dao.h"
#include "DaoError.h"
#include "startup/Hochzaehlen.h"
#include "Meldungen.h"
#include "startup/Programmzustand.h"
#include "VbFormat.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QVariant>
#include <sqlite3.h>

#include <cerrno>
#include <thread>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kCR = QStringLiteral("\r");

struct Abbild {
    QStringList tabellen;               // local tables, in catalog order
    QList<long long> zeilen;
    QStringList abfragen;
    int beziehungen = 0;
};

// What the engine's catalog says of a database, opened read-only.
Abbild abbildLesen(dao::Workspace& ws, const QString& pfad)
{
    Abbild a;
    dao::DatabasePtr db = ws.OpenDatabase(pfad, false, true);
    try {
        for (const auto& t : db->GetTableDefs()) {
            if (t->Attributes() & (dao::dbSystemObject | dao::dbAttachedTable | dao::dbAttachedODBC))
                continue;
            if (!t->Connect().isEmpty())
                continue;
            a.tabellen << t->Name();
            a.zeilen << t->RecordCount();
        }
        for (const auto& q : db->GetQueryDefs())
            a.abfragen << q->Name();
        a.beziehungen = db->GetRelations().Count();
    } catch (...) {
        db->Close();
        throw;
    }
    db->Close();
    return a;
}

// Empty when the copy holds what the original holds, else what differs.
QString abbildVergleichen(const Abbild& alt, const Abbild& neu)
{
    if (alt.tabellen != neu.tabellen)
        return QStringLiteral("Die Tabellen der komprimierten Datei weichen vom Original ab.");
    for (int i = 0; i < alt.tabellen.size(); ++i)
        if (alt.zeilen.at(i) != neu.zeilen.at(i))
            return QStringLiteral("Tabelle %1: %2 statt %3 Datensätze.").arg(alt.tabellen.at(i)).arg(neu.zeilen.at(i)).arg(alt.zeilen.at(i));
    if (alt.abfragen != neu.abfragen)
        return QStringLiteral("Die Abfragen der komprimierten Datei weichen vom Original ab.");
    if (alt.beziehungen != neu.beziehungen)
        return QStringLiteral("Die Beziehungen der komprimierten Datei weichen vom Original ab.");
    return QString();
}

struct Stand {
    qint64 groesse = -1;
    qint64 geaendert = 0;
    bool operator==(const Stand&) const = default;
};
Stand standVon(const QString& pfad)
{
    const QFileInfo fi(pfad);
    if (!fi.exists())
        return {};
    return {fi.size(), fi.lastModified().toMSecsSinceEpoch()};
}

// The file's bytes reach the disk before it takes the old name.
bool aufPlatteSchreiben(const QString& pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    const int ordner = ::open(QFile::encodeName(QFileInfo(pfad).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (ordner >= 0) {
        ::fsync(ordner);
        ::close(ordner);
    }
    return ok;
}

QString zahl(qint64 wert)
{
    return VbZahlFormat(double(wert), gZahlenformate.value(1, QStringLiteral("#,##0")));
}

void fehlerSetzen(KomprimierungsErgebnis& e, const QString& kopf, int nummer, const QString& text)
{
    e.ok = false;
    e.meldungsKopf = kopf;
    e.fehlerNummer = nummer;
    e.fehlerText = text;
}
QString resteText(const QStringList& reste)
{
    if (reste.isEmpty())
        return QString();
    return kCR + kCR + QStringLiteral("Entfernt wurde, was ein abgebrochener Lauf zurückgelassen hatte:") + kCR + reste.join(kCR);
}
} // namespace

QString KopieStrukturPruefen(const QString& pfad)
{
    // VACUUM writes the copy afresh from the rows and index entries it has just read, on one
    // connection in one transaction; what can still go wrong lies below SQLite (a write the disk
    // lost or changed). That breaks pages, b-trees, records or the free list, which the quick
    // check walks on every page of the file. It does not cross-check each index entry against its
    // row (the full check, which costs four times as much): those were copied from the original
    // in order and are no worse there. The values' own rules are not evaluated again (the copy
    // holds them byte for byte), and the copy, a file of our own, is read through a mapping.
    sqlite3* h = nullptr;
    QString befund;
    if (sqlite3_open_v2(QFile::encodeName(pfad).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_exec(h, "PRAGMA ignore_check_constraints = 1; PRAGMA mmap_size = 17179869184", nullptr, nullptr, nullptr)
               == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString zeile = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                if (zeile != QLatin1String("ok"))
                    befund += (befund.isEmpty() ? QString() : QStringLiteral("\n")) + zeile;
                else if (befund.isEmpty())
                    befund = QStringLiteral("ok");
            }
            if (befund.isEmpty())
                befund = QString::fromUtf8(sqlite3_errmsg(h));
        } else {
            befund = QString::fromUtf8(sqlite3_errmsg(h));
        }
        sqlite3_finalize(st);
    } else {
        befund = QString::fromUtf8(sqlite3_errmsg(h));
    }
    sqlite3_close_v2(h);
    return befund == QLatin1String("ok") ? QString() : befund;
}

QString FreierKomprimierungsname(const QString& alt)
{
    QString neu = alt;
    do {
        neu = TextHochzaehlen(neu);
    } while (QFileInfo::exists(neu) && neu != alt);
    return neu;
}

bool DateiVonProzessGeoeffnet(const QString& pfad)
{
    // Every open descriptor of every process is compared by device and inode with the file
    // (an open descriptor still names a file that was renamed since).
    struct stat ziel {};
    if (::stat(QFile::encodeName(pfad).constData(), &ziel) != 0)
        return false;
    DIR* prozesse = ::opendir("/proc");
    if (!prozesse)
        return false;
    bool offen = false;
    while (!offen) {
        const dirent* p = ::readdir(prozesse);
        if (!p)
            break;
        if (p->d_name[0] < '1' || p->d_name[0] > '9')
            continue;
        const int fdOrdner = ::openat(::dirfd(prozesse), (std::string(p->d_name) + "/fd").c_str(), O_RDONLY | O_DIRECTORY);
        if (fdOrdner < 0)
            continue;  // gone, or another user's
        DIR* fds = ::fdopendir(fdOrdner);
        if (!fds) {
            ::close(fdOrdner);
            continue;
        }
        while (const dirent* f = ::readdir(fds)) {
            if (f->d_name[0] == '.')
                continue;
            struct stat st {};
            if (::fstatat(fdOrdner, f->d_name, &st, 0) == 0 && st.st_dev == ziel.st_dev && st.st_ino == ziel.st_ino) {
                offen = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(prozesse);
    return offen;
}

QStringList AbgebrocheneResteEntfernen(const QString& datei, bool komprimierung)
{
    const QFileInfo info(datei);
    QStringList anfaenge;
    if (komprimierung) {
        // The engine writes each copy as "<free name>.komprimieren" first.
        QString name = datei;
        for (int i = 0; i < 100; ++i) {
            const QString frei = TextHochzaehlen(name);
            if (frei == datei || frei == name)
                break;
            anfaenge << QFileInfo(frei).fileName() + QStringLiteral(".komprimieren");
            if (!QFileInfo::exists(frei))
                break;
            name = frei;
        }
    } else {
        anfaenge << info.fileName() + QStringLiteral(".reparatur");
    }
    QStringList entfernt;
    const QFileInfoList dateien = info.dir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : dateien) {
        bool unserer = false;
        for (const QString& anfang : std::as_const(anfaenge))
            unserer = unserer || f.fileName().startsWith(anfang);
        if (unserer && !DateiVonProzessGeoeffnet(f.filePath()) && QFile::remove(f.filePath()))
            entfernt << f.fileName();
    }
    return entfernt;
}

KomprimierungsErgebnis DateiKomprimieren(dao::DBEngine& engine, const QString& alt, const WartungAbbruch& abbruch)
{
    KomprimierungsErgebnis e;
    const QString kopf = QStringLiteral("Fehler bei der Komprimierung von:");
    e.neuerPfad = FreierKomprimierungsname(alt);
    e.alteGroesse = QFileInfo(alt).size();
    if (DateiVonProzessGeoeffnet(alt)) {
        fehlerSetzen(e, kopf, 3045, dao::DBEngine::ErrorText(3045).arg(alt));
        return e;
    }
    e.entfernteReste = AbgebrocheneResteEntfernen(alt, true);
    engine.SetProgressHandler(2000, abbruch ? abbruch : WartungAbbruch([] { return false; }));
    try {
        // Synced here, beside the copy's check, before it takes the old name.
        engine.CompactDatabase(alt, e.neuerPfad, QString(), dao::dbCompactUnsynced);
    } catch (const DaoError& f) {
        engine.SetProgressHandler(0, {});
        e.abgebrochen = f.Number == 3426;
        fehlerSetzen(e, kopf, f.Number, f.Description);
        return e;
    }
    engine.SetProgressHandler(0, {});

    // The copy must hold what the original holds, and the original must not change until the
    // copy takes its place.
    const Stand vorher = standVon(alt);
    QString pruefung;
    // The copy's pages are checked on a connection of its own while both catalogs are read.
    QString struktur;
    std::thread strukturpruefung([&] { struktur = KopieStrukturPruefen(e.neuerPfad); });
    bool aufPlatte = false;
    std::thread schreiben([&] { aufPlatte = aufPlatteSchreiben(e.neuerPfad); });
    try {
        const Abbild neu = abbildLesen(engine.Workspaces(0), e.neuerPfad);
        pruefung = abbildVergleichen(abbildLesen(engine.Workspaces(0), alt), neu);
    } catch (const DaoError& f) {
        pruefung = f.Description;
    }
    strukturpruefung.join();
    schreiben.join();
    if (!struktur.isEmpty())
        pruefung = QStringLiteral("Die komprimierte Datei ist nicht in Ordnung: ") + struktur;
    // A journal beside the old file belongs to its contents (the engine has played back one that
    // was left by a crash); under the old name it would be played back into the new file.
    const QFileInfo journal(alt + QStringLiteral("-journal"));
    if (pruefung.isEmpty() && ((journal.exists() && journal.size() > 0) || QFileInfo::exists(alt + QStringLiteral("-wal"))))
        pruefung = dao::DBEngine::ErrorText(3045).arg(alt);
    if (pruefung.isEmpty() && !(standVon(alt) == vorher))
        pruefung = QStringLiteral("Die Datenbank wurde während der Komprimierung von einem anderen Programm geändert.");
    if (pruefung.isEmpty() && DateiVonProzessGeoeffnet(alt))
        pruefung = dao::DBEngine::ErrorText(3045).arg(alt);
    if (pruefung.isEmpty() && !aufPlatte)
        pruefung = QStringLiteral("Die komprimierte Datei konnte nicht auf den Datenträger geschrieben werden.");
    if (!pruefung.isEmpty()) {
        QFile::remove(e.neuerPfad);
        fehlerSetzen(e, kopf, 3049, pruefung);
        return e;
    }

    // One rename puts the new file in the old one's place: at every moment the old name holds
    // either the old or the new, complete database.
    if (std::rename(QFile::encodeName(e.neuerPfad).constData(), QFile::encodeName(alt).constData()) != 0) {
        const QString grund = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(e.neuerPfad);
        fehlerSetzen(e, QStringLiteral("Fehler beim Umbenennen der neuen Datenbank: "), 3044, grund);
        return e;
    }
    aufPlatteSchreiben(alt);
    e.neueGroesse = QFileInfo(alt).size();
    e.ok = true;
    return e;
}

QString KomprimierungsMeldung(const QString& alt, const KomprimierungsErgebnis& e)
{
    if (e.ok) {
        QString text = QStringLiteral("Das Komprimieren wurde erfolgreich beendet!");
        if (e.neueGroesse < e.alteGroesse)
            text += kCR + kCR + QStringLiteral("Die Datei wurde von ") + zahl(e.alteGroesse) + QStringLiteral(" Bytes auf ")
                  + zahl(e.neueGroesse) + QStringLiteral(" Bytes komprimiert.");
        return text + resteText(e.entfernteReste);
    }
    if (e.abgebrochen)
        return QStringLiteral("Die Komprimierung wurde abgebrochen.") + kCR + kCR + QStringLiteral("Die Datenbank ist unverändert:")
             + kCR + alt;
    const QString datei = e.meldungsKopf.startsWith(QLatin1String("Fehler beim Umbenennen")) ? e.neuerPfad : alt;
    return e.meldungsKopf + kCR + kCR + datei + kCR + kCR + QStringLiteral("Fehler: ") + QString::number(e.fehlerNummer) + kCR
         + QStringLiteral("Beschreibung: ") + e.fehlerText + kCR + kCR
         + QStringLiteral("Die Datenbank ist unverändert.");
}

ReparaturErgebnis DateiReparieren(dao::DBEngine& engine, const QString& datei, const WartungAbbruch& abbruch)
{
    ReparaturErgebnis e;
    if (DateiVonProzessGeoeffnet(datei)) {
        e.fehlerNummer = 3045;
        e.fehlerText = dao::DBEngine::ErrorText(3045).arg(datei);
        return e;
    }
    e.entfernteReste = AbgebrocheneResteEntfernen(datei, false);
    engine.SetProgressHandler(2000, abbruch ? abbruch : WartungAbbruch([] { return false; }));
    try {
        const dao::RepairResult r = engine.RepairDatabase(datei);
        e.ok = true;
        e.beschaedigt = r.Damaged;
        e.aufbewahrtAls = r.KeptAs;
        e.verloren = r.Lost;
    } catch (const DaoError& f) {
        e.fehlerNummer = f.Number;
        e.fehlerText = f.Description;
    }
    engine.SetProgressHandler(0, {});
    return e;
}

QString ReparaturMeldung(const QString& datei, const ReparaturErgebnis& e)
{
    if (!e.ok)
        return QStringLiteral("Fehler bei der Reparatur von:") + kCR + kCR + datei + kCR + kCR + QStringLiteral("Fehler: ")
             + QString::number(e.fehlerNummer) + kCR + QStringLiteral("Beschreibung: ") + e.fehlerText;
    if (!e.beschaedigt)
        return QStringLiteral("Die Reparatur wurde erfolgreich beendet!") + kCR + kCR
             + QStringLiteral("Die Datenbank ist in Ordnung; es war nichts zu reparieren.") + resteText(e.entfernteReste);
    QString text = QStringLiteral("Die Reparatur wurde erfolgreich beendet!") + kCR + kCR
                 + QStringLiteral("Die reparierte Datenbank:") + kCR + datei + kCR + kCR
                 + QStringLiteral("Die beschädigte Datei wurde aufbewahrt als:") + kCR + e.aufbewahrtAls;
    if (e.verloren.isEmpty())
        text += kCR + kCR + QStringLiteral("Alle Daten konnten gerettet werden.");
    else
        text += kCR + kCR + QStringLiteral("Nicht gerettet werden konnte:") + kCR + e.verloren.join(kCR);
    return text + resteText(e.entfernteReste);
}

struct WartungsFortschritt::Daten {
    QProgressDialog* dialog = nullptr;
    QElapsedTimer uhr;
    bool abgebrochen = false;
    bool erster = true;
    QString beobachtet;
    qint64 erwartet = 0;
    QString text;
};

void WartungsFortschritt::DateiBeobachten(const QString& pfad, qint64 erwartet)
{
    d->beobachtet = pfad;
    d->erwartet = erwartet;
    d->dialog->setRange(0, 100);
}

QProgressDialog* WartungsFortschritt::Dialog() const { return d->dialog; }

WartungsFortschritt::WartungsFortschritt(const QString& text)
    : d(new Daten)
{
    d->dialog = new QProgressDialog(text, QStringLiteral("Abbrechen"), 0, 0, QApplication::activeWindow());
    d->dialog->setObjectName(QStringLiteral("WartungsFortschritt"));
    d->dialog->setWindowTitle(AnwendungsTitel());
    d->dialog->setWindowModality(Qt::ApplicationModal);
    d->dialog->setMinimumDuration(500);
    d->dialog->setAutoClose(false);
    d->dialog->setAutoReset(false);
    d->text = text;
    d->uhr.start();
}

WartungsFortschritt::~WartungsFortschritt()
{
    delete d->dialog;
    delete d;
}

WartungAbbruch WartungsFortschritt::abbruch()
{
    return [this] {
        // The engine calls this often; the window is served about twenty times a second.
        if (d->erster || d->uhr.elapsed() >= 50) {
            d->erster = false;
            d->uhr.restart();
            if (!d->beobachtet.isEmpty() && d->erwartet > 0) {
                const QFileInfo ziel(d->beobachtet);
                qint64 geschrieben = 0;
                const QFileInfoList dateien = ziel.dir().entryInfoList({ziel.fileName() + QLatin1Char('*')}, QDir::Files);
                for (const QFileInfo& f : dateien)
                    geschrieben = qMax(geschrieben, f.size());
                d->dialog->setValue(int(qMin<qint64>(99, geschrieben * 100 / d->erwartet)));
                d->dialog->setLabelText(d->text + QStringLiteral("\n") + QLocale().toString(double(geschrieben) / 1e6, 'f', 1)
                                        + QStringLiteral(" MB geschrieben"));
            } else {
                d->dialog->setValue(0);
            }
            QApplication::processEvents();
            if (d->dialog->wasCanceled())
                d->abgebrochen = true;
        }
        return d->abgebrochen;
    };
}
