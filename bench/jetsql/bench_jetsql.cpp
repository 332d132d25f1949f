// Jet SQL against SQLite's own shell on the same 1,000,000-row file of German addresses (8 columns).
// Prints "name value unit": milliseconds of each side (median of several runs) and the ratio.
//   bench_jetsql [--only PART] [--10m] [--baseline RUNNER]
// PART: like, update, filter, order, translate, runner. The runner part times the command-line
// runner (bin/jetsql) printing SELECT * against the shell doing so, whole processes by turns;
// --10m adds the same at 10,000,000 rows (a fixture of some 700 MB, kept in the cache folder)
// with the peak resident size of both; --baseline times another build of the runner in the same
// turns (before and after a change).
#include "JetSql.h"
#include "JetWerte.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Times equal work on one SQLite file through jetsql and through the sqlite3 shell, and prints
// medians and ratios. main finds or builds the fixture and runs the parts that --only lets
// through. The runner part comes first, before main opens its own connection, and measures whole
// processes with runProgram. The like, filter and order parts hand compare two callbacks, jetMs on
// the shared connection and shellMs on the file's path; the update part gives each run a new copy
// of the file. A statement that fails in jetMs, or a shell answer without a time, ends the program
// with code 1 instead of leaving a false figure.
extern char** environ;

namespace {
constexpr int kRows = 1000000;

// Serves the building of the fixture: an error ends the program before the rename in makeFixture,
// so a half-built file never gets the final name.
void execOrDie(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

// An existing file is taken by its name alone, without a look at its rows. A fixture of another
// size therefore needs another name, as the 10,000,000-row call passes one, and a change to the
// data below needs the cached file deleted.
QString makeFixture(int rows = kRows, const char* name = "jetsql_1m.db")
{
    QString dir = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    if (QFile::exists(path)) return path;
    // Built under a temporary name and renamed when finished, so an interrupted build leaves only
    // the .tmp file, which the next call removes.
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    sqlite3* db = nullptr;
    sqlite3_open(tmp.toUtf8().constData(), &db);
    // Without journal and syncing a crash could ruin the file, which is acceptable for one that is
    // built anew from nothing. The BEGIN at the end puts all inserts into one transaction, closed
    // by the COMMIT below; otherwise each row would be a transaction of its own.
    execOrDie(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                  "CREATE TABLE Kunden (Nr INTEGER PRIMARY KEY, Name TEXT(50), Vorname TEXT(50), Strasse TEXT(50), Ort TEXT(50),"
                  " PLZ TEXT(10), Preis CURRENCY, Datum DATETIME); BEGIN");
    const char* names[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
                           "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
                           "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
                           "Lehmann", "Schmid", "Schulze", "Maier", "Köhler", "Herrmann", "König", "Walter", "Mayer", "Huber"};
    const char* first[] = {"Anna", "Bernd", "Claudia", "Dieter", "Erika", "Frank", "Gisela", "Hans", "Ilse", "Jürgen",
                           "Karin", "Lothar", "Monika", "Norbert", "Ölaf", "Petra", "Rüdiger", "Sabine", "Thomas", "Ursula"};
    const char* streets[] = {"Hauptstraße", "Schulstraße", "Gartenweg", "Bahnhofstraße", "Dorfstraße", "Bergstraße",
                             "Birkenweg", "Lindenstraße", "Kirchstraße", "Waldstraße", "Ringstraße", "Mühlenweg"};
    const char* towns[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt", "Stuttgart", "Düsseldorf", "Leipzig",
                           "Dortmund", "Essen", "Bremen", "Dresden", "Hannover", "Nürnberg", "Duisburg", "Bochum"};
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Kunden VALUES (?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
    // The fixed seed gives the same rows when the same program rebuilds the file. Adding or
    // removing a draw in the loop shifts all values drawn after it.
    QRandomGenerator rng(4711);
    for (int i = 1; i <= rows; ++i) {
        // The bound has to match the number of names, as do those for first names, streets and
        // towns below. About a quarter of the names get a number from 0 to 99, such as Hoffmann42;
        // the like and filter parts search for such names.
        const QByteArray name = QByteArray(names[rng.bounded(40)]) + (rng.bounded(4) == 0 ? QByteArray::number(rng.bounded(100)) : QByteArray());
        const QByteArray vor = first[rng.bounded(20)];
        const QByteArray str = QByteArray(streets[rng.bounded(12)]) + ' ' + QByteArray::number(rng.bounded(1, 200));
        const QByteArray ort = towns[rng.bounded(16)];
        const QByteArray plz = QByteArray::number(10000 + rng.bounded(89999));
        const QByteArray datum = QDate(1950, 1, 1).addDays(rng.bounded(27000)).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        sqlite3_bind_int(ins, 1, i);
        sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, vor.constData(), int(vor.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, str.constData(), int(str.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, ort.constData(), int(ort.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 6, plz.constData(), int(plz.size()), SQLITE_TRANSIENT);
        // Prices are stored as whole numbers with four implied decimals, the last two of them
        // zero: a draw of 12345 is stored as 1234500, which stands for 123.45.
        sqlite3_bind_int64(ins, 7, qint64(rng.bounded(1000000)) * 100);
        sqlite3_bind_text(ins, 8, datum.constData(), int(datum.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        // Makes the statement ready for the next row; values cannot be bound again before the
        // reset.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    execOrDie(db, "COMMIT");
    sqlite3_close(db);
    QFile::rename(tmp, path);
    return path;
}

// Needs at least one value. Sorting works on a copy, so the caller's list keeps its order of runs.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The shell's own timing of one statement (".timer on"), output to /dev/null.
double shellMs(const QString& path, const QString& sql)
{
    // Only the time the shell reports for the statement is returned, so process start and opening
    // the file do not count.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path});
    p.write(QStringLiteral(".output /dev/null\n.timer on\n%1;\n").arg(sql).toUtf8());
    // The closed input tells the shell to exit after the statement, which ends the wait below.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    // Both channels are searched together, so it does not matter on which of them the timer line
    // arrives.
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    const auto m = QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).match(out);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "sqlite3: %s\n", qPrintable(out));
        std::exit(1);
    }
    // The shell reports seconds: "real 0.512" becomes 512 ms.
    return m.captured(1).toDouble() * 1000.0;
}

// Our side: translate, prepare, step and read every column of every row as the engine would.
double jetMs(sqlite3* db, const jetsql::Schema& schema, const QString& jet)
{
    QElapsedTimer t;
    // Translation and preparing lie within the measured time, as part of what a query costs on
    // this side.
    t.start();
    const jetsql::Translation tr = jetsql::translate(jet, schema);
    sqlite3_stmt* st = nullptr;
    const QByteArray u = tr.sql.toUtf8();
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), u.constData());
        std::exit(1);
    }
    qint64 rows = 0;
    int rc;
    // An UPDATE does all its work in the first step and returns SQLITE_DONE, so the body runs only
    // for queries that return rows.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The value is thrown away; reading it charges this side with the conversion to the
        // column's type, which stepping alone would leave out.
        for (int c = 0; c < tr.columns.size(); ++c) (void)jetsql::readValue(st, c, tr.columns[c].type);
        ++rows;
    }
    // The loop also ends on an error, and only SQLITE_DONE shows that all rows were read.
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_finalize(st);
    return double(t.nsecsElapsed()) / 1e6;
}

// One whole program run, its output to /dev/null: wall and processor time, peak resident size.
struct Run {
    double ms = 0, cpuMs = 0, peakMb = 0;
};

// The output goes to /dev/null within the child itself, so no pipe and no reading by this process
// slows the measured program.
Run runProgram(const QString& program, const QStringList& args)
{
    // texts owns the bytes that argv points into, so it is filled completely before the pointers
    // are taken and has to live until the start. The closing null pointer marks the end of the
    // arguments.
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& a : args) texts.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is standard output; standard error stays connected, so the child's messages
    // remain visible.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    // Looks the name up in PATH when it contains no slash, which is how a plain "sqlite3" is
    // found.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // Returns the usage of this one child. getrusage for all children would add up the earlier
    // runs and give the largest peak among them.
    wait4(pid, &status, 0, &usage);
    Run r;
    r.ms = double(t.nsecsElapsed()) / 1e6;
    // User and system time together: 1 s and 250000 microseconds give 1250 ms. With several
    // threads this can exceed the wall time.
    r.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    // Linux reports the peak in kB.
    r.peakMb = double(usage.ru_maxrss) / 1024.0;
    // A program that failed or was ended by a signal may have stopped early, and its short time
    // would look like a good result.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with %d\n", argv[0], status);
        std::exit(1);
    }
    return r;
}

// The first field is the average over the last minute; -1 means that the file could not be opened.
double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// Needs at least one value, as front and back are read. After sorting they are the smallest and
// the largest, printed as the spread.
void printSpread(const char* name, std::vector<double> v, const char* unit)
{
    std::sort(v.begin(), v.end());
    std::printf("%s %.2f %s (%.2f-%.2f, n=%zu)\n", name, median(v), unit, v.front(), v.back(), v.size());
}

// SELECT * of every row printed by the runner and by the shell, whole processes by turns (the
// order turns round each round); the ratio is the median of the rounds' ratios. A baseline
// runner, when given, runs in the same rounds.
void compareRunner(const char* name, const QString& path, int rounds, const QString& baseline)
{
    // Found relative to this program's own folder, so the current directory does not matter.
    const QString runner = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/jetsql");
    const QStringList runnerArgs{path, QStringLiteral("SELECT * FROM Kunden")};
    const QStringList shellArgs{path, QStringLiteral("SELECT * FROM Kunden")};
    struct Side {
        QString program;
        QStringList args;
        std::vector<Run> runs;
    };
    // The positions are fixed: 0 is the runner, 1 the shell and 2 the baseline if there is one.
    // The figures below go by these numbers.
    std::vector<Side> sides{{runner, runnerArgs, {}}, {QStringLiteral("sqlite3"), shellArgs, {}}};
    if (!baseline.isEmpty()) sides.push_back({baseline, runnerArgs, {}});
    const double loadBefore = loadAverage();
    // The results are dropped; without this round the first program would pay for reading the file
    // from disk.
    for (Side& side : sides) runProgram(side.program, side.args);  // the page cache warmed
    for (int round = 0; round < rounds; ++round)
        for (size_t k = 0; k < sides.size(); ++k) {
            // Moves the start on by one side each round. With three sides the orders are 0 1 2,
            // then 1 2 0, then 2 0 1. Every side runs once a round, so runs[i] belongs to the same
            // round on all sides.
            Side& side = sides[(k + size_t(round)) % sides.size()];
            side.runs.push_back(runProgram(side.program, side.args));
        }
    // The member pointer selects which figure of the runs is collected, so one helper serves time
    // and memory.
    auto figures = [&](const Side& side, double Run::*field) {
        std::vector<double> v;
        for (const Run& r : side.runs) v.push_back(r.*field);
        return v;
    };
    auto ratios = [&](const Side& a, const Side& b, double Run::*field) {
        std::vector<double> v;
        // Dividing within a round compares runs made under nearly the same load: 600 ms against
        // 400 ms gives 1.5.
        for (int i = 0; i < rounds; ++i) v.push_back(a.runs[size_t(i)].*field / b.runs[size_t(i)].*field);
        return v;
    };
    const std::string n(name);
    printSpread(("runner_" + n).c_str(), figures(sides[0], &Run::ms), "ms");
    printSpread(("shell_" + n).c_str(), figures(sides[1], &Run::ms), "ms");
    printSpread(("runner_" + n + "_ratio").c_str(), ratios(sides[0], sides[1], &Run::ms), "x");
    printSpread(("runner_" + n + "_cpu_ratio").c_str(), ratios(sides[0], sides[1], &Run::cpuMs), "x");
    printSpread(("runner_" + n + "_peak").c_str(), figures(sides[0], &Run::peakMb), "MB");
    printSpread(("shell_" + n + "_peak").c_str(), figures(sides[1], &Run::peakMb), "MB");
    if (sides.size() > 2) {
        printSpread(("baseline_" + n).c_str(), figures(sides[2], &Run::ms), "ms");
        printSpread(("baseline_" + n + "_ratio").c_str(), ratios(sides[2], sides[1], &Run::ms), "x");
        printSpread(("baseline_" + n + "_peak").c_str(), figures(sides[2], &Run::peakMb), "MB");
    }
    // Load before and after the rounds, by which a reader can tell whether other work disturbed
    // the figures.
    std::printf("runner_%s_load %.1f-%.1f\n", name, loadBefore, loadAverage());
    std::fflush(stdout);
}

// Our side goes first in every round, and the ratio is that of the two medians, unlike in
// compareRunner. With 100, 120, 110 against 50, 60, 40 it gives 110 / 50 = 2.20, where the median
// of the rounds' ratios would be 2.00.
void compare(const char* name, int runs, const std::function<double()>& ours, const std::function<double()>& theirs)
{
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(ours());
        b.push_back(theirs());
    }
    const double ma = median(a), mb = median(b);
    std::printf("jetsql_%s %.1f ms\n", name, ma);
    std::printf("jetsql_%s_sqlite3 %.1f ms\n", name, mb);
    std::printf("jetsql_%s_ratio %.2f x\n", name, ma / mb);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Applies to this process only; the runner and the shell are started as programs of their own.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList args = app.arguments();
    // If --only is the last argument, value() returns an empty string and all parts run.
    const QString only = args.contains(QStringLiteral("--only")) ? args.value(args.indexOf(QStringLiteral("--only")) + 1) : QString();
    const QString baseline = args.contains(QStringLiteral("--baseline")) ? args.value(args.indexOf(QStringLiteral("--baseline")) + 1) : QString();
    auto part = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    const QString path = makeFixture();
    if (part("runner")) {
        compareRunner("select_all_german_1m", path, 7, baseline);
        if (args.contains(QStringLiteral("--10m")))
            compareRunner("select_all_german_10m", makeFixture(10 * kRows, "jetsql_10m.db"), 3, baseline);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // Done before the first statement is prepared, since functions and collations registered with
    // SQLite belong to one connection; the copies in the update part are registered separately.
    jetsql::registerJetSql(db);
    jetsql::SqliteSchema schema(db);

    // About 0.2 % of the rows match, so the search and not the output is measured.
    if (part("like")) {
        // Only names with an added number that begins with 4 can match, such as Hoffmann4 or
        // Neumann42; no first name, street or town contains "mann4". Jet's * is the shell's %.
        const QString four = QStringLiteral("Name LIKE '*mann4*' OR Vorname LIKE '*mann4*' OR Strasse LIKE '*mann4*' OR Ort LIKE '*mann4*'");
        compare("like_four_columns", 5,
                [&] { return jetMs(db, schema, QStringLiteral("SELECT * FROM Kunden WHERE ") + four); },
                [&] { return shellMs(path, QStringLiteral("SELECT * FROM Kunden WHERE Name LIKE '%mann4%' OR Vorname LIKE '%mann4%' OR Strasse LIKE '%mann4%' OR Ort LIKE '%mann4%'")); });
        // With an umlaut SQLite's LIKE would miss upper-case forms, so our own LIKE runs (no target).
        compare("like_four_columns_umlaut", 3,
                [&] { return jetMs(db, schema, QStringLiteral("SELECT * FROM Kunden WHERE Name LIKE '*üller4*' OR Vorname LIKE '*üller4*' OR Strasse LIKE '*üller4*' OR Ort LIKE '*üller4*'")); },
                [&] { return shellMs(path, QStringLiteral("SELECT * FROM Kunden WHERE Name LIKE '%üller4%' OR Vorname LIKE '%üller4%' OR Strasse LIKE '%üller4%' OR Ort LIKE '%üller4%'")); });
    }
    // Updates run on a fresh copy of the fixture each time: every run changes the same data.
    if (part("update")) {
        const QString work = path + QStringLiteral(".work");
        auto freshCopy = [&] {
            // QFile::copy does not overwrite, so without the removal the second run would work on
            // data already changed.
            QFile::remove(work);
            QFile::copy(path, work);
        };
        // Each copy is a new file and needs a connection of its own, closed before the next copy
        // replaces it. Copying, opening and registering stay outside the time, which jetMs takes
        // by itself.
        auto ourUpdate = [&](const QString& jet) {
            freshCopy();
            sqlite3* w = nullptr;
            sqlite3_open(work.toUtf8().constData(), &w);
            jetsql::registerJetSql(w);
            jetsql::SqliteSchema ws(w);
            const double ms = jetMs(w, ws, jet);
            sqlite3_close(w);
            return ms;
        };
        auto shellUpdate = [&](const QString& sql) {
            freshCopy();
            return shellMs(work, sql);
        };
        compare("update_one_column", 3, [&] { return ourUpdate(QStringLiteral("UPDATE Kunden SET Ort = 'Bonn'")); },
                [&] { return shellUpdate(QStringLiteral("UPDATE Kunden SET Ort = 'Bonn'")); });
        // The shell's statement rounds and casts so that the price stays a whole number there too:
        // 1234500 becomes 1357950.
        compare("update_currency_expression", 3, [&] { return ourUpdate(QStringLiteral("UPDATE Kunden SET Preis = Preis * 1.1")); },
                [&] { return shellUpdate(QStringLiteral("UPDATE Kunden SET Preis = CAST(round(Preis * 1.1) AS INTEGER)")); });
        QFile::remove(work);
    }
    // A filter of 1,000 OR terms as the data sheet builds it from marked rows, against the
    // same filter as IN (...) in the shell.
    if (part("filter")) {
        QStringList ors, ins;
        for (int i = 0; i < 1000; ++i) {
            // Spreads the terms over the whole key range without duplicates: 1, 998, 1995 and so
            // on up to 996004. The product stays below kRows, so nothing wraps round.
            const int nr = 1 + (i * 997) % kRows;
            ors << QStringLiteral("[Nr] = %1").arg(nr);
            ins << QString::number(nr);
        }
        compare("filter_1000_or_terms", 9, [&] { return jetMs(db, schema, QStringLiteral("SELECT * FROM Kunden WHERE ") + ors.join(QStringLiteral(" OR "))); },
                [&] { return shellMs(path, QStringLiteral("SELECT * FROM Kunden WHERE Nr IN (%1)").arg(ins.join(QLatin1Char(',')))); });
        QStringList names;
        // 1,000 terms but only 100 different names, Müller0 to Müller99, each of them ten times.
        for (int i = 0; i < 1000; ++i) names << QStringLiteral("Name = 'Müller%1'").arg(i % 100);
        compare("filter_1000_or_text_terms", 3, [&] { return jetMs(db, schema, QStringLiteral("SELECT * FROM Kunden WHERE ") + names.join(QStringLiteral(" OR "))); },
                [&] {
                    // Built anew in each run, but before shellMs starts the shell, so it does not
                    // count. The collation on the left side of IN holds for the whole list.
                    QStringList v;
                    for (int i = 0; i < 1000; ++i) v << QStringLiteral("'Müller%1'").arg(i % 100);
                    return shellMs(path, QStringLiteral("SELECT * FROM Kunden WHERE Name COLLATE NOCASE IN (%1)").arg(v.join(QLatin1Char(','))));
                });
    }
    // Only the times are compared, not the order of the rows: NOCASE folds ASCII letters alone, so
    // the shell sorts umlauts by their bytes, behind z.
    if (part("order"))
        compare("order_by_german", 5,
                [&] { return jetMs(db, schema, QStringLiteral("SELECT Nr, Name FROM Kunden ORDER BY Name")); },
                [&] { return shellMs(path, QStringLiteral("SELECT Nr, Name FROM Kunden ORDER BY Name COLLATE NOCASE")); });
    if (part("translate")) {
        // Translation alone: lexer, parser and translator on a typical statement of the windows.
        const QString sql = QStringLiteral("SELECT  TOP 10 Kunden.Name, Kunden.Ort FROM Kunden WHERE ((Kunden.Ort = 'Bonn') AND (Name&Ort&[Strasse]) LIKE '*Mü*' AND Datum >= #03-01-2004#) ORDER BY  [Kunden].[Name] ASC");
        QElapsedTimer t;
        t.start();
        const int n = 20000;
        // Nothing is prepared or run here. One translation is too short to time alone, so the mean
        // of 20,000 is printed; 400 ms in total would be 0.0200 ms each.
        for (int i = 0; i < n; ++i) (void)jetsql::translate(sql, schema);
        std::printf("jetsql_translate_statement %.4f ms\n", double(t.nsecsElapsed()) / 1e6 / n);
    }
    sqlite3_close(db);
    return 0;
}
