// The engine against the sqlite3 shell on the same file (medians of several runs):
//   dynaset_movelast        open a dynaset over 1,000,000 rows x 8 columns and move to the last
//                           record, against "SELECT rowid FROM t" in the shell
//   dynaset_peak            peak resident size of a process that does only that
//   renumber_records        count-up of all rows record by record (Edit/Update) in one
//                           transaction, against one UPDATE doing the same in the shell
//   dynaset_open_10m/_1k    opening a dynaset over 10,000,000 and over 1,000 rows
//   sort_top100/_full       German order through the engine (TOP 100 as a snapshot, all rows
//                           forward-only), against the shell's NOCASE order (".timer")
//   runner_select_all       the jetsql runner printing every row, against the shell doing so
//   edit_one_record         one record changed with and without a dynaset over 10,000,000 rows
//                           open
// Prints "name value unit" lines.
#include "Dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace dao;

namespace {
QString cacheDir()
{
    QString dir = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (dir.isEmpty())
        dir = QStringLiteral(DATORA_BENCH_DEFAULT_CACHE);
    QDir().mkpath(dir);
    return dir;
}

void print(const char* name, double value, const char* unit) { std::printf("%s %.3f %s\n", name, value, unit); std::fflush(stdout); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A table of the engine (catalog and typed columns), filled by one statement.
QString fixture(const QString& name, long long rows, bool wide)
{
    const QString path = cacheDir() + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return path;
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(tmp);
    auto td = db->CreateTableDef(QStringLiteral("t"));
    td->GetFields().Append(td->CreateField(QStringLiteral("nr"), dbLong));
    td->GetFields().Append(td->CreateField(QStringLiteral("name"), dbText, 50));
    if (wide) {
        td->GetFields().Append(td->CreateField(QStringLiteral("ort"), dbText, 30));
        td->GetFields().Append(td->CreateField(QStringLiteral("plz"), dbText, 5));
        td->GetFields().Append(td->CreateField(QStringLiteral("betrag"), dbCurrency));
        td->GetFields().Append(td->CreateField(QStringLiteral("datum"), dbDate));
        td->GetFields().Append(td->CreateField(QStringLiteral("aktiv"), dbBoolean));
        td->GetFields().Append(td->CreateField(QStringLiteral("wert"), dbDouble));
    }
    db->GetTableDefs().Append(td);
    const QString cols = wide ? QStringLiteral("nr, name, ort, plz, betrag, datum, aktiv, wert") : QStringLiteral("nr, name");
    const QString vals = wide ? QStringLiteral("x, 'Kunde ' || x, 'Ort ' || (x % 997), substr('0000' || (x % 99999), -5), x * 125, "
                                               "date('2000-01-01', '+' || (x % 9000) || ' days'), -(x % 2), x * 0.5")
                              : QStringLiteral("x, 'Kunde ' || x");
    const QString sql = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                       "INSERT INTO t (%2) SELECT %3 FROM c")
                            .arg(rows)
                            .arg(cols, vals);
    sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr);
    char* err = nullptr;
    if (sqlite3_exec(db->handle(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "fixture: %s\n", err);
        std::exit(1);
    }
    sqlite3_exec(db->handle(), "COMMIT", nullptr, nullptr, nullptr);
    db->Close();
    QFile::rename(tmp, path);
    return path;
}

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

// The shell's own timing of one statement (".timer on"), its output to /dev/null.
double shellTimerMs(const QString& path, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path});
    p.write(QStringLiteral(".output /dev/null\n.timer on\n%1;\n").arg(sql).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QByteArray out = p.readAllStandardOutput() + p.readAllStandardError();
    const int at = out.indexOf("Run Time: real ");
    return at < 0 ? -1 : out.mid(at + 15).split(' ').value(0).toDouble() * 1000.0;
}

double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// A whole program run with its output to /dev/null: its wall time, and in `cpuMs` the
// processor time it used (less sensitive to other work on the machine).
double processMs(const QString& program, const QStringList& args, double* cpuMs = nullptr)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    const double cpuBefore = childrenCpuMs();
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(-1);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (cpuMs)
        *cpuMs = childrenCpuMs() - cpuBefore;
    return ms;
}

// Opens `sql` as a recordset of `type` and reads every value of every row.
double readAllMs(Database& db, const QString& sql, int type)
{
    QElapsedTimer t;
    t.start();
    auto rs = db.OpenRecordset(sql, type);
    const int n = rs->GetFields().Count();
    long long rows = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++rows)
        for (int i = 0; i < n; ++i)
            (void)rs->GetFields()[i].Value();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (rows == 0)
        std::exit(1);
    return ms;
}

// One record changed (Edit, a value, Update), as a data sheet's edit does.
double editMs(Recordset& rs, const QString& name)
{
    QElapsedTimer t;
    t.start();
    rs.Edit();
    rs["name"].SetValue(name);
    rs.Update();
    return double(t.nsecsElapsed()) / 1e6;
}

double vmHwmMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double openAndMoveLast(Database& db)
{
    QElapsedTimer t;
    t.start();
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM t"));
    rs->MoveLast();
    (void)rs->GetFields()[1].Value();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (rs->RecordCount() < 1)
        std::exit(1);
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--peak")) {
        // Only the dynaset: open, move to the last record, report the peak.
        DBEngine engine;
        auto db = engine.Workspaces(0).OpenDatabase(args.value(2), false, true);
        openAndMoveLast(*db);
        std::printf("%.3f\n", vmHwmMb());
        return 0;
    }
    const QString million = fixture(QStringLiteral("engine-1m.mdb"), 1000000, true);
    // "--only renumber" (or movelast, peak, open) runs one part, for profiling.
    const QString only = args.value(1) == QLatin1String("--only") ? args.value(2) : QString();
    auto part = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    const int runs = only.isEmpty() ? 3 : 1;
    if (part("movelast")) {
        DBEngine engine;
        auto db = engine.Workspaces(0).OpenDatabase(million, false, true);
        openAndMoveLast(*db);  // warm the page cache
        shellMs(million, QStringLiteral("SELECT rowid FROM t"));
        std::vector<double> mine, shell;
        for (int i = 0; i < 5; ++i) {
            mine.push_back(openAndMoveLast(*db));
            shell.push_back(shellMs(million, QStringLiteral("SELECT rowid FROM t")));
        }
        print("dynaset_movelast_1m", median(mine), "ms");
        print("shell_rowid_scan_1m", median(shell), "ms");
        print("dynaset_movelast_ratio", median(mine) / median(shell), "x");
    }
    if (part("peak")) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), million});
        p.waitForFinished(-1);
        print("dynaset_peak_1m", p.readAllStandardOutput().trimmed().toDouble(), "MB");
    }
    if (part("renumber")) {
        // Count-up renumbering on a copy of the file, record by record in one transaction.
        std::vector<double> mine, shell, floor;
        const QString copy = cacheDir() + QStringLiteral("/engine-1m-work.mdb");
        for (int i = 0; i < runs; ++i) {
            QFile::remove(copy);
            QFile::copy(million, copy);
            {
                DBEngine engine;
                auto& ws = engine.Workspaces(0);
                auto db = ws.OpenDatabase(copy);
                QElapsedTimer t;
                t.start();
                auto preview = db->OpenRecordset(QStringLiteral("SELECT * FROM t"));
                auto walker = preview->Clone();
                walker->MoveFirst();
                ws.BeginTrans();
                for (int n = 5; !walker->Eof(); ++n) {
                    walker->Edit();
                    (*walker)["nr"].SetValue(n);
                    walker->Update();
                    walker->MoveNext();
                }
                ws.CommitTrans();
                mine.push_back(double(t.nsecsElapsed()) / 1e6);
                db->Close();
            }
            QFile::remove(copy);
            QFile::copy(million, copy);
            shell.push_back(shellMs(copy, QStringLiteral("UPDATE t SET nr = rowid + 4")));
            // SQLite's own floor for the same record-by-record work: one prepared UPDATE by rowid
            // a row, in one transaction, straight on the C interface.
            QFile::remove(copy);
            QFile::copy(million, copy);
            sqlite3* h = nullptr;
            sqlite3_open_v2(copy.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, "UPDATE t SET nr = ?1 WHERE rowid = ?2", -1, &st, nullptr);
            QElapsedTimer t;
            t.start();
            sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
            for (qint64 r = 1; r <= 1000000; ++r) {
                sqlite3_bind_int64(st, 1, r + 4);
                sqlite3_bind_int64(st, 2, r);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            floor.push_back(double(t.nsecsElapsed()) / 1e6);
            sqlite3_finalize(st);
            sqlite3_close(h);
        }
        QFile::remove(copy);
        print("renumber_records_1m", median(mine), "ms");
        print("shell_update_1m", median(shell), "ms");
        print("renumber_records_ratio", median(mine) / median(shell), "x");
        print("sqlite_row_updates_1m", median(floor), "ms");
        print("sqlite_row_updates_ratio", median(floor) / median(shell), "x");
    }
    if (part("sort")) {
        // German order through the engine (a snapshot, every value read) against the shell's
        // NOCASE order of the same rows.
        DBEngine engine;
        auto db = engine.Workspaces(0).OpenDatabase(million, false, true);
        std::vector<double> top, topShell, full, fullShell;
        readAllMs(*db, QStringLiteral("SELECT TOP 100 * FROM t ORDER BY name"), dbOpenSnapshot);  // warm the page cache
        for (int i = 0; i < 5; ++i) {
            top.push_back(readAllMs(*db, QStringLiteral("SELECT TOP 100 * FROM t ORDER BY name"), dbOpenSnapshot));
            topShell.push_back(shellTimerMs(million, QStringLiteral("SELECT * FROM t ORDER BY name COLLATE NOCASE LIMIT 100")));
        }
        for (int i = 0; i < runs; ++i) {
            full.push_back(readAllMs(*db, QStringLiteral("SELECT * FROM t ORDER BY name"), dbOpenForwardOnly));
            fullShell.push_back(shellTimerMs(million, QStringLiteral("SELECT * FROM t ORDER BY name COLLATE NOCASE")));
        }
        print("sort_top100_german_1m", median(top), "ms");
        print("shell_sort_top100_nocase_1m", median(topShell), "ms");
        print("sort_top100_ratio", median(top) / median(topShell), "x");
        print("sort_full_german_1m", median(full), "ms");
        print("shell_sort_full_nocase_1m", median(fullShell), "ms");
        print("sort_full_ratio", median(full) / median(fullShell), "x");
    }
    if (part("runner")) {
        // SELECT * of every row printed by the jetsql runner against the shell printing them.
        const QString runner = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/jetsql");
        std::vector<double> mine, shell, mineCpu, shellCpu;
        for (int i = 0; i < std::max(runs, 3); ++i) {
            double cpu = 0;
            mine.push_back(processMs(runner, {million, QStringLiteral("SELECT * FROM t")}, &cpu));
            mineCpu.push_back(cpu);
            shell.push_back(processMs(QStringLiteral("sqlite3"), {million, QStringLiteral("SELECT * FROM t")}, &cpu));
            shellCpu.push_back(cpu);
        }
        print("runner_select_all_1m", median(mine), "ms");
        print("shell_select_all_1m", median(shell), "ms");
        print("runner_select_all_ratio", median(mine) / median(shell), "x");
        print("runner_select_all_cpu_1m", median(mineCpu), "ms");
        print("shell_select_all_cpu_1m", median(shellCpu), "ms");
        print("runner_select_all_cpu_ratio", median(mineCpu) / median(shellCpu), "x");
    }
    if (part("edit")) {
        // An edit of one record while a dynaset over 10,000,000 rows stands open (not read to
        // its end), against the same edit with no other recordset open.
        const QString big = fixture(QStringLiteral("engine-10m.mdb"), 10000000, false);
        DBEngine engine;
        auto db = engine.Workspaces(0).OpenDatabase(big);
        std::vector<double> alone, beside;
        auto editor = db->OpenRecordset(QStringLiteral("SELECT * FROM t WHERE nr = 5000000"));
        for (int i = 0; i < 21; ++i)
            alone.push_back(editMs(*editor, QStringLiteral("allein %1").arg(i)));
        auto grid = db->OpenRecordset(QStringLiteral("SELECT * FROM t"));
        grid->Move(2000);
        for (int i = 0; i < 21; ++i)
            beside.push_back(editMs(*editor, QStringLiteral("neben %1").arg(i)));
        (void)grid->GetFields()[0].Value();
        print("edit_one_record", median(alone), "ms");
        print("edit_one_record_dynaset_10m_open", median(beside), "ms");
        print("edit_one_record_ratio", median(beside) / median(alone), "x");
    }
    if (part("open")) {
        const QString big = fixture(QStringLiteral("engine-10m.mdb"), 10000000, false);
        const QString small = fixture(QStringLiteral("engine-1k.mdb"), 1000, false);
        auto openMs = [](const QString& path) {
            DBEngine engine;
            auto db = engine.Workspaces(0).OpenDatabase(path, false, true);
            std::vector<double> v;
            for (int i = 0; i < 21; ++i) {
                QElapsedTimer t;
                t.start();
                auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM t"));
                (void)rs->GetFields()[0].Value();
                v.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            return median(v);
        };
        const double b = openMs(big), s = openMs(small);
        print("dynaset_open_10m", b, "ms");
        print("dynaset_open_1k", s, "ms");
        print("dynaset_open_10m_vs_1k", b / s, "x");
    }
    return 0;
}
