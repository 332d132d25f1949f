// The field rebuild against SQLite's own copy of the table: a Text field of a table of
// 1,000,000 rows becomes a Long (the engine's in-place change: the table built anew with the
// values converted, its indexes and triggers made again, all in one transaction) next to the
// sqlite3 shell copying the same rows into a new table (INSERT INTO new SELECT ... FROM old),
// once bare and once with the same indexes made afterwards. Medians of five runs on fresh
// copies of the file.
#include "Dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace dao;

namespace {
// A set DATORA_BENCH_CACHE wins over the compiled-in default, and an empty one counts as unset.
// The folder is made on each call, so callers can append a file name straight away.
QString cacheDir()
{
    QString dir = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (dir.isEmpty())
        dir = QStringLiteral(DATORA_BENCH_DEFAULT_CACHE);
    QDir().mkpath(dir);
    return dir;
}

void print(const char* name, double value, const char* unit) { std::printf("%s %.3f %s\n", name, value, unit); std::fflush(stdout); }

// Takes the list by value, so sorting leaves the caller's runs in their order. Five runs give
// index 2, the third smallest; an even count gives the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Kunden(nr Long primary key, name Text 50, plz Text 10 holding numbers) with an index over
// plz descending and name.
QString fixture(long long rows)
{
    const QString path = cacheDir() + QStringLiteral("/umbau_1m.mdb");
    // An existing file is taken as it is, so a change to the table or rows built below shows only
    // after the cached file is deleted.
    if (QFileInfo::exists(path))
        return path;
    // Built under a temporary name and renamed last, so an interrupted build is never mistaken for
    // a finished fixture.
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(tmp);
    auto td = db->CreateTableDef(QStringLiteral("t"));
    td->GetFields().Append(td->CreateField(QStringLiteral("nr"), dbLong));
    td->GetFields().Append(td->CreateField(QStringLiteral("name"), dbText, 50));
    td->GetFields().Append(td->CreateField(QStringLiteral("plz"), dbText, 10));
    db->GetTableDefs().Append(td);
    // plz runs from 10000 to 99998 and then repeats: x = 1 gives '10001', x = 89999 gives '10000'.
    // Every value is numeric text that fits a Long.
    const QString sql = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                       "INSERT INTO t (nr, name, plz) SELECT x, 'Kunde ' || x, CAST(10000 + x % 89999 AS TEXT) FROM c")
                            .arg(rows);
    sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db->handle(), "COMMIT", nullptr, nullptr, nullptr);
    auto& t = db->GetTableDefs()[QStringLiteral("t")];
    auto pk = t.CreateIndex(QStringLiteral("PrimaryKey"));
    pk->SetPrimary(true);
    pk->GetFields().Append(pk->CreateField(QStringLiteral("nr")));
    t.GetIndexes().Append(pk);
    auto ix = t.CreateIndex(QStringLiteral("PlzName"));
    auto f = ix->CreateField(QStringLiteral("plz"));
    f->SetAttributes(dbDescending);
    ix->GetFields().Append(f);
    ix->GetFields().Append(ix->CreateField(QStringLiteral("name")));
    t.GetIndexes().Append(ix);
    db->Close();
    QFile::rename(tmp, path);
    return path;
}

// Every run reuses one work file. QFile::copy does not overwrite, so the old file has to go first,
// or the run would start on an already converted table.
QString freshCopy(const QString& fixturePath)
{
    const QString copy = cacheDir() + QStringLiteral("/umbau_lauf.mdb");
    QFile::remove(copy);
    QFile::copy(fixturePath, copy);
    return copy;
}

// Times only the span from BeginTrans to the end of CommitTrans; opening, the field lookup and
// closing stay outside.
double engineRebuildMs(const QString& path)
{
    DBEngine engine;
    Workspace& ws = engine.Workspaces(0);
    auto db = ws.OpenDatabase(path);
    auto& field = db->GetTableDefs()[QStringLiteral("t")].GetFields()[QStringLiteral("plz")];
    // SQLite passes the statement in p and its run time in nanoseconds behind x: 25,000,000
    // becomes 25.0 ms and is printed, while 20 ms or less is dropped.
    if (qEnvironmentVariableIsSet("UMBAU_PROFIL"))
        sqlite3_trace_v2(db->handle(), SQLITE_TRACE_PROFILE, [](unsigned, void*, void* p, void* x) {
            const double ms = double(*static_cast<sqlite3_int64*>(x)) / 1e6;
            if (ms > 20)
                std::fprintf(stderr, "%8.1f ms  %.120s\n", ms, sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
            return 0;
        }, nullptr);
    QElapsedTimer t;
    t.start();
    ws.BeginTrans();
    field.SetType(dbLong);
    ws.CommitTrans();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    db->Close();
    return ms;
}

// Unlike the engine's figure, this one includes starting the process and opening and closing the
// file. The -1 lifts QProcess's default time limit of 30 seconds.
double shellMs(const QString& path, const QString& sql)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {path, sql});
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString fix = fixture(1000000);
    // The INTEGER column turns the text '10001' into a number on insert, so the shell converts plz
    // too.
    const QString copyOnly = QStringLiteral(
        "BEGIN; CREATE TABLE n (nr INTEGER, name VARCHAR(50), plz INTEGER); "
        "INSERT INTO n (rowid, nr, name, plz) SELECT rowid, nr, name, plz FROM t; COMMIT;");
    const QString copyAndIndexes = QStringLiteral(
        "BEGIN; CREATE TABLE n (nr INTEGER, name VARCHAR(50), plz INTEGER); "
        "INSERT INTO n (rowid, nr, name, plz) SELECT rowid, nr, name, plz FROM t; "
        "CREATE UNIQUE INDEX n_pk ON n (nr); CREATE INDEX n_plz ON n (plz DESC, name COLLATE NOCASE); COMMIT;");
    // A profile run does one rebuild for its trace and prints no medians.
    if (qEnvironmentVariableIsSet("UMBAU_PROFIL")) {
        engineRebuildMs(freshCopy(fix));
        return 0;
    }
    std::vector<double> mine, shell, shellIdx;
    // The three measurements alternate, so a slow phase of the machine touches them all.
    for (int i = 0; i < 5; ++i) {
        mine.push_back(engineRebuildMs(freshCopy(fix)));
        shell.push_back(shellMs(freshCopy(fix), copyOnly));
        shellIdx.push_back(shellMs(freshCopy(fix), copyAndIndexes));
    }
    QFile::remove(cacheDir() + QStringLiteral("/umbau_lauf.mdb"));
    print("field_rebuild_text_to_long_1m", median(mine), "ms");
    print("shell_insert_select_1m", median(shell), "ms");
    print("shell_insert_select_with_indexes_1m", median(shellIdx), "ms");
    // A ratio of the two medians, not a median of per-run ratios; above 1 the engine is slower.
    print("field_rebuild_ratio", median(mine) / median(shell), "x");
    print("field_rebuild_ratio_with_indexes", median(mine) / median(shellIdx), "x");
    return 0;
}
