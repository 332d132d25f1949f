// Import of a 1,000,000-row DBF file into a SQLite table through the virtual table, against the
// sqlite3 shell importing the same rows from a CSV file in one transaction.
// Prints: isam_import_dbf_1m ms, isam_import_csv_sqlite3_1m ms, isam_import_ratio x,
// isam_scan_dbf_1m ms (a count over the virtual table), isam_page_at_end_1m ms (one keyset page
// of 256 rows at the end), isam_update_all_1m / isam_delete_all_1m ms (one statement over every
// row of a copy, in one transaction), isam_peak_rss MB.
#include "Dbf.h"
#include "Isam.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace isam;

namespace {

// Writes one sequence of rows once as a DBF table and once as a CSV file, then times what can be
// done with the table through SQLite. main calls makeFixture first, since the timing functions
// read or copy its folder. The two imports take turns on one target file, which each removes
// before its clock starts, and both create the table from kCreate. The scan, page and write runs
// attach the folder to an in-memory database instead. Writing comes last and on a copy, so the
// cached fixture stays as it was for the next start.
constexpr int kRows = 1000000;
// makeFixture picks a town with i % 8, so the number of entries and that 8 have to change
// together.
const char* const kOrte[] = {"Bonn", "Köln", "München", "Düsseldorf", "Ulm", "Bad Godesberg", "Würzburg", "Essen"};

// Both files have to exist for the fixture to be reused; if one is missing, the folder is emptied
// and both are written by the same loop. Existing files are not compared with the code, so a
// change to kRows or to the row formulas takes effect only after the cached folder is deleted.
void makeFixture(const QString& folder) {
    if (QFileInfo::exists(folder + "/KUNDEN.dbf") && QFileInfo::exists(folder + "/kunden.csv")) return;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    auto db = openDbfFolder(3, folder, false);
    // The column order counts: append, the CSV line and kCreate follow it by position, and INSERT
    // ... SELECT * matches columns by position, not by name.
    auto t = db->createTable("KUNDEN", {{"Nr", kLong, 4}, {"Name", kText, 30}, {"Ort", kText, 20}, {"PLZ", kText, 5},
                                        {"Betrag", kCurrency, 8}, {"Datum", kDate, 8}, {"Aktiv", kBoolean, 1}});
    QFile csv(folder + "/kunden.csv");
    csv.open(QIODevice::WriteOnly);
    // Declared after csv and so destroyed before it, which flushes the last buffered lines while
    // the file is still open.
    QTextStream out(&csv);
    t->begin();
    for (int i = 1; i <= kRows; ++i) {
        const QString name = QString("Kunde %1 Müller").arg(i);
        const QString ort = QString::fromUtf8(kOrte[i % 8]);
        // Runs from 10000 to 99999, so it fills the five characters of the PLZ field exactly.
        const QString plz = QString::number(10000 + i % 90000);
        // Row 99999 gives 12499875, which the CSV line writes as 1249.9875.
        const qint64 betrag = qint64(i % 100000) * 125;  // scaled by 10,000
        // The day stays within 1 to 28, so every month gets a valid date; row 1000000 gives
        // 2000-05-09.
        const QString datum = QString("20%1-%2-%3").arg(i % 25, 2, 10, QChar('0')).arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'));
        const bool aktiv = i % 3 == 0;
        t->append({Cell::integer(i), Cell::text(name), Cell::text(ort), Cell::text(plz), Cell::integer(betrag), Cell::text(datum),
                   Cell::integer(aktiv ? -1 : 0)});
        // the same row as the program stores it (Double for the numbers Jet reads from dBASE)
        out << i << ',' << name << ',' << ort << ',' << plz << ',' << QString::number(double(betrag) / 10000.0, 'g', 17) << ','
            << datum << ',' << (aktiv ? -1 : 0) << '\n';
    }
    t->commit();
}

// Used by both imports, so that the two sides fill a table of the same declared types.
const char* kCreate = "CREATE TABLE t(NR DOUBLE, NAME VARCHAR(30), ORT VARCHAR(20), PLZ VARCHAR(5), BETRAG DOUBLE, DATUM DATETIME, AKTIV BOOLEAN)";

// The clock covers opening the database, attaching the folder, the insert and the close, as the
// shell's side also pays for its start and end.
double importDbf(const QString& folder, const QString& target) {
    QFile::remove(target);
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open(target.toUtf8().constData(), &db);
    createVirtualTable(db, "temp", "src", 3, folder, "KUNDEN", true);
    char* msg = nullptr;
    std::string sql = std::string(kCreate) + "; BEGIN; INSERT INTO t SELECT * FROM temp.src; COMMIT;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        fprintf(stderr, "import failed: %s\n", msg);
        // The message was allocated by SQLite and has to go back through sqlite3_free.
        sqlite3_free(msg);
    }
    sqlite3_close(db);
    return double(timer.nsecsElapsed()) / 1e6;
}

double importCsv(const QString& folder, const QString& target) {
    QFile::remove(target);
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start("sqlite3", {target});
    p.waitForStarted();
    // The table exists before .import runs, so the shell takes the first CSV line as data and not
    // as column names; the file has no header line.
    const QByteArray script = QByteArray(kCreate) + ";\nBEGIN;\n.import --csv " + folder.toUtf8() + "/kunden.csv t\nCOMMIT;\n";
    p.write(script);
    // End of input makes the shell exit; without it the unlimited wait below would not return.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e6;
}

double scanDbf(const QString& folder) {
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    createVirtualTable(db, "temp", "src", 3, folder, "KUNDEN", true);
    sqlite3_stmt* st = nullptr;
    // No town is 'x', so the condition holds for each row but forces ORT to be read, and the sum
    // does the same for NAME. The aggregate yields one row, so a single step does the whole scan.
    sqlite3_prepare_v2(db, "SELECT count(*), sum(length(NAME)) FROM temp.src WHERE ORT <> 'x'", -1, &st, nullptr);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return double(timer.nsecsElapsed()) / 1e6;
}

// One keyset page at the end of the table, as a dynaset moves to the last rows.
double pageAtEnd(const QString& folder) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    createVirtualTable(db, "temp", "src", 3, folder, "KUNDEN", true);
    // Started after the table is attached, so only preparing, stepping and finalizing the page are
    // timed.
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* st = nullptr;
    // From 999745 to 1000000 there are exactly 256 rowids, so the bound depends on kRows.
    sqlite3_prepare_v2(db, "SELECT rowid, NAME FROM temp.src WHERE rowid >= 999745 ORDER BY rowid LIMIT 256", -1, &st, nullptr);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++n;
    sqlite3_finalize(st);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    // A page of another size gives -1 in place of a time, so a wrong result is not taken for a
    // fast one.
    return n == 256 ? ms : -1;
}

// A global UPDATE and a DELETE of every row on a copy of the file, each in one transaction.
std::pair<double, double> writeAll(const QString& folder, const QString& cache) {
    const QString copy = cache + "/isam-write";
    QDir(copy).removeRecursively();
    QDir().mkpath(copy);
    QFile::copy(folder + "/KUNDEN.dbf", copy + "/KUNDEN.dbf");
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    createVirtualTable(db, "temp", "t", 3, copy, "KUNDEN");
    QElapsedTimer timer;
    timer.start();
    // Outside BEGIN each statement is its own transaction, so the commit falls within the measured
    // time. NR starts at 1, so the condition holds for every row.
    sqlite3_exec(db, "UPDATE t SET ORT = 'Bonn', BETRAG = BETRAG + 1 WHERE NR > 0", nullptr, nullptr, nullptr);
    const double update = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    // Works on the rows just updated. SQLite's shortcut for emptying a whole table does not apply
    // to virtual tables, so the rows are deleted one by one.
    sqlite3_exec(db, "DELETE FROM t", nullptr, nullptr, nullptr);
    const double del = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    QDir(copy).removeRecursively();
    return {update, del};
}

// Needs at least one value. It sorts its own copy and takes the middle one, index 1 of three runs;
// an even count would give the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double peakRssMb() {
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    // VmHWM is the kernel's peak resident size of this process in kB, so the shell's memory is not
    // in it; 204800 kB gives 200 MB.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString cache = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (cache.isEmpty()) cache = QDir::tempPath() + "/datora-bench-cache";
    const QString folder = cache + "/isam";
    makeFixture(folder);
    const QString target = cache + "/isam-import.db";
    std::vector<double> ours, shell;
    // The two sides alternate, so a slow spell of the machine is less likely to fall on one side
    // alone.
    for (int run = 0; run < 3; ++run) {
        ours.push_back(importDbf(folder, target));
        shell.push_back(importCsv(folder, target));
    }
    std::vector<double> scans;
    for (int run = 0; run < 3; ++run) scans.push_back(scanDbf(folder));
    std::vector<double> pages;
    for (int run = 0; run < 5; ++run) pages.push_back(pageAtEnd(folder));
    const auto [update, del] = writeAll(folder, cache);
    QFile::remove(target);
    const double o = median(ours), s = median(shell);
    printf("isam_import_dbf_1m %.0f ms\n", o);
    printf("isam_import_csv_sqlite3_1m %.0f ms\n", s);
    printf("isam_import_ratio %.2f x\n", o / s);
    printf("isam_scan_dbf_1m %.0f ms\n", median(scans));
    printf("isam_page_at_end_1m %.2f ms\n", median(pages));
    printf("isam_update_all_1m %.0f ms\n", update);
    printf("isam_delete_all_1m %.0f ms\n", del);
    printf("isam_peak_rss %.1f MB\n", peakRssMb());
    return 0;
}
