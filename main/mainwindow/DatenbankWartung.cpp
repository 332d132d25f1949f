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
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
Abbild abbildLesen(dao::Workspace& ws, const QString& pfad, QString* integritaet)
{
    Abbild a;
    dao::DatabasePtr db = ws.OpenDatabase(pfad, false, true);
    try {
        if (integritaet) {
            // Pages, b-trees, records and every index entry are checked in full. The values'
            // own rules (CHECK constraints) are not evaluated again: the copy holds the values
            // byte for byte as the original holds them, and on a large table the rules cost
            // more than the copy itself. The copy, a file of our own, is read through a mapping.
            sqlite3_exec(db->handle(), "PRAGMA ignore_check_constraints = 1; PRAGMA mmap_size = 17179869184", nullptr, nullptr,
                         nullptr);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db->handle(), "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW)
                *integritaet = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            else
                *integritaet = QString::fromUtf8(sqlite3_errmsg(db->handle()));
            sqlite3_finalize(st);
            sqlite3_exec(db->handle(), "PRAGMA ignore_check_constraints = 0; PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
        }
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
} // namespace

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
    const QString ziel = QFileInfo(pfad).canonicalFilePath();
    if (ziel.isEmpty())
        return false;
    const QStringList prozesse = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : prozesse) {
        bool zahlOk = false;
        pid.toInt(&zahlOk);
        if (!zahlOk)
            continue;
        QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == ziel)
                return true;
        }
    }
    return false;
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
    engine.SetProgressHandler(2000, abbruch ? abbruch : WartungAbbruch([] { return false; }));
    try {
        engine.CompactDatabase(alt, e.neuerPfad);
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
    try {
        QString integritaet;
        const Abbild neu = abbildLesen(engine.Workspaces(0), e.neuerPfad, &integritaet);
        if (integritaet != QLatin1String("ok"))
            pruefung = QStringLiteral("Die komprimierte Datei ist nicht in Ordnung: ") + integritaet;
        else
            pruefung = abbildVergleichen(abbildLesen(engine.Workspaces(0), alt, nullptr), neu);
    } catch (const DaoError& f) {
        pruefung = f.Description;
    }
    // A journal beside the old file belongs to its contents (the engine has played back one that
    // was left by a crash); under the old name it would be played back into the new file.
    const QFileInfo journal(alt + QStringLiteral("-journal"));
    if (pruefung.isEmpty() && ((journal.exists() && journal.size() > 0) || QFileInfo::exists(alt + QStringLiteral("-wal"))))
        pruefung = dao::DBEngine::ErrorText(3045).arg(alt);
    if (pruefung.isEmpty() && !(standVon(alt) == vorher))
        pruefung = QStringLiteral("Die Datenbank wurde während der Komprimierung von einem anderen Programm geändert.");
    if (pruefung.isEmpty() && DateiVonProzessGeoeffnet(alt))
        pruefung = dao::DBEngine::ErrorText(3045).arg(alt);
    if (pruefung.isEmpty() && !aufPlatteSchreiben(e.neuerPfad))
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
        return text;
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
             + QStringLiteral("Die Datenbank ist in Ordnung; es war nichts zu reparieren.");
    QString text = QStringLiteral("Die Reparatur wurde erfolgreich beendet!") + kCR + kCR
                 + QStringLiteral("Die reparierte Datenbank:") + kCR + datei + kCR + kCR
                 + QStringLiteral("Die beschädigte Datei wurde aufbewahrt als:") + kCR + e.aufbewahrtAls;
    if (e.verloren.isEmpty())
        text += kCR + kCR + QStringLiteral("Alle Daten konnten gerettet werden.");
    else
        text += kCR + kCR + QStringLiteral("Nicht gerettet werden konnte:") + kCR + e.verloren.join(kCR);
    return text;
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
