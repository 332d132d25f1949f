// The mask window's sub-table on a master record with 100,000 detail rows:
//   untertabelle_laden_100000      moving the master to that record until its grid lists every
//                                  row with its totals (ms, median)
//   sqlite3_shell_100000           the sqlite3 shell reading the same rows into /dev/null (ms,
//                                  median; the process start included)
//   untertabelle_verhaeltnis       the two against each other (goal at most 2 x)
//   untertabelle_speicher_vorher   resident memory after the first move there (MB)
//   untertabelle_speicher_nachher  after 100 moves back and forth between it and a record with
//                                  ten rows (MB)
//   untertabelle_speicher_zuwachs  the difference (goal: flat)
#include "Dao.h"
#include "DataControl.h"
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "maskwindow/MaskenUntertabelle.h"
#include "maskwindow/frmMaske.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Detail rows of the large master record. The number is also part of the fixture's file name and
// of two printed labels, so another value builds a new file of its own.
constexpr int kZeilen = 100000;

QString cacheOrdner()
{
    QString o = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (o.isEmpty())
        o = QStringLiteral(DATORA_BENCH_DEFAULT_CACHE);
    QDir().mkpath(o);
    return o;
}

// Builds the test database once and reuses it on later runs. An existing file is taken by its name
// alone, so after a change to the SQL below the cached file has to be deleted for the change to
// show.
QString fixture()
{
    const QString pfad = cacheOrdner() + QStringLiteral("/untertabelle_%1.mdb").arg(kZeilen);
    if (QFileInfo::exists(pfad))
        return pfad;
    // The data grows under a temporary name and gets its final name last, so a run broken off
    // halfway leaves nothing that the check above would accept. Removing the leftover first keeps
    // CREATE TABLE from meeting tables that already exist.
    const QString neu = pfad + QStringLiteral(".neu");
    QFile::remove(neu);
    sqlite3* db = nullptr;
    sqlite3_open(neu.toUtf8().constData(), &db);
    // Everything is computed from x, so each build gives the same rows: x = 2 gives Menge 3 and
    // Preis 58.31 (15838 % 10007 = 5831). Notiz stays NULL except in every fifth row. PNr is left
    // out of the inserts and assigned by SQLite as the integer primary key.
    const QByteArray sql = QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE Kopf (Nr INTEGER PRIMARY KEY, Name VARCHAR(40));"
        "CREATE TABLE Posten (PNr INTEGER PRIMARY KEY, KopfNr INTEGER, Artikel VARCHAR(10), Menge INTEGER,"
        " Preis DOUBLE, Notiz VARCHAR(50));"
        "CREATE INDEX Posten_KopfNr ON Posten (KopfNr);"
        "BEGIN;"
        "INSERT INTO Kopf VALUES (1, 'Groß'), (2, 'Klein');"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
        " INSERT INTO Posten (KopfNr, Artikel, Menge, Preis, Notiz) SELECT 1, 'A-' || (x % 1000), 1 + x % 20,"
        " (x * 7919) % 10007 / 100.0, CASE x % 5 WHEN 0 THEN 'Notiz ' || x END FROM c;"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10)"
        " INSERT INTO Posten (KopfNr, Artikel, Menge, Preis) SELECT 2, 'B-' || x, x, x FROM c;"
        "COMMIT;").arg(kZeilen).toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(neu, pfad);
    return pfad;
}

// Takes the list by value, so sorting leaves the caller's order alone. Of seven runs it returns
// the fourth smallest; an even count gives the upper of the two middle values.
double median(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.isEmpty() ? 0 : werte[werte.size() / 2];
}

// The second field of statm counts resident pages, so it is multiplied by the page size: 25600
// pages of 4096 bytes are 100 MB. An unreadable file gives 0.
double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> teile = f.readAll().split(' ');
    return teile.size() > 1 ? teile[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    gFensterSchrift = QApplication::font();
    const QString pfad = fixture();
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    // Points into the local engine, which therefore has to outlive the mask.
    gArbeitsbereich = &engine.Workspaces(0);

    // ORDER BY Nr puts the record with the many rows first and the one with ten rows last; the
    // moves below depend on that order.
    const QString text = QStringLiteral(
        "ZT-Maske: Kopf\r\nSQL: SELECT * FROM Kopf ORDER BY Nr\r\nFunktionsleisteAnzeige: 3\r\n"
        "EingabeText: 0;Name;Name;1500;100;3000;300\r\n"
        "EingabeTabelle: 0;;Posten;100;600;9000;4000;0;;Nr;KopfNr;"
        "SELECT PNr, KopfNr, Artikel, Menge, Preis, Notiz FROM Posten;PNr;PNr/KopfNr;;Posten;;;Menge/Preis\r\n");
    frmMaske* f = MaskeOeffnen(QString(), text);
    f->show();
    f->Form_Activate();
    QApplication::processEvents();
    TDBGrid* grid = f->Untertabellen().Grid(1);
    // Kopf has just two records, so first and last reach either one. repaint() draws at once
    // instead of queuing a paint event, which keeps the drawing inside the measured time.
    const auto zu = [&](bool gross) {
        gross ? f->Data1()->MoveFirst() : f->Data1()->MoveLast();
        grid->repaint();
    };

    QList<double> laden;
    for (int lauf = 0; lauf < 7; ++lauf) {
        // Goes to the small record before the clock starts, so the timed move is a real change of
        // record in each run.
        zu(false);
        QElapsedTimer uhr;
        uhr.start();
        zu(true);
        laden << double(uhr.nsecsElapsed()) / 1e6;
        // A time counts only if the grid's array holds all rows; otherwise the run ends with 1.
        if (grid->Array()->Count(1) != kZeilen) {
            std::fprintf(stderr, "Untertabelle: %d Zeilen statt %d\n", grid->Array()->Count(1), kZeilen);
            return 1;
        }
    }

    QList<double> shell;
    for (int lauf = 0; lauf < 7; ++lauf) {
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/null"));
        QElapsedTimer uhr;
        uhr.start();
        p.start(QStringLiteral("sqlite3"), {pfad, QStringLiteral("SELECT PNr, KopfNr, Artikel, Menge, Preis, Notiz FROM Posten "
                                                                 "WHERE KopfNr = 1 ORDER BY PNr;")});
        // Waits without a limit, as the default would give up after 30 seconds.
        p.waitForFinished(-1);
        shell << double(uhr.nsecsElapsed()) / 1e6;
    }

    // The first reading is taken with the large record loaded and after the timed runs, and the
    // loop ends on the same record. The difference thus shows what 100 round trips leave behind,
    // not the size of the rows themselves.
    zu(true);
    QApplication::processEvents();
    const double vorher = residentMB();
    for (int i = 0; i < 100; ++i) {
        zu(false);
        zu(true);
    }
    QApplication::processEvents();
    const double nachher = residentMB();

    const double l = median(laden), s = median(shell);
    std::printf("untertabelle_laden_%d %.1f ms\n", kZeilen, l);
    std::printf("sqlite3_shell_%d %.1f ms\n", kZeilen, s);
    std::printf("untertabelle_verhaeltnis %.2f x\n", l / std::max(0.001, s));
    std::printf("untertabelle_speicher_vorher %.1f MB\n", vorher);
    std::printf("untertabelle_speicher_nachher %.1f MB\n", nachher);
    std::printf("untertabelle_speicher_zuwachs %.1f MB\n", nachher - vorher);
    // The mask goes while the database is still open, and the global handle is released before the
    // engine leaves scope.
    delete f;
    gDatenbank->Close();
    gDatenbank.reset();
    return 0;
}
