// The formats through the frame's virtual tables: SQL reads, joins and copies, and the writes
// each format takes or refuses, inside SQLite's transactions.
#include "Formate.h"
#include "Intern.h"
#include "Isam.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace isam;

namespace {

// A Jet database expected at this path on the test machine. The values in jetThroughSql are taken
// from its contents and hold for this file only.
const QString kJet4 = QStringLiteral("/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb");

// An in-memory SQLite connection with the virtual table module registered, closed on destruction.
// A second Db shares nothing with the first, so whatever it sees of a table must have come from
// the file on disk.
struct Db {
    sqlite3* db = nullptr;
    Db() { sqlite3_open(":memory:", &db); registerModule(db); }
    ~Db() { sqlite3_close(db); }
    // Runs SQL; the error message ("" when it worked).
    QString exec(const QString& sql) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
        const QString m = rc == SQLITE_OK ? QString() : QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        return m;
    }
    // Each row becomes one string with its cells joined by a bar. A query that does not compile
    // gives a single ERROR row, so the comparison in the test shows SQLite's message.
    QStringList rows(const QString& sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("ERROR ") + QString::fromUtf8(sqlite3_errmsg(db))};
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            // The type is checked first because a null has no text and would otherwise look like
            // an empty string.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << (sqlite3_column_type(st, i) == SQLITE_NULL ? QStringLiteral("NULL")
                                                                    : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out << cells.join(u'|');
        }
        sqlite3_finalize(st);
        return out;
    }
};

const QList<Column> kCols = {{QStringLiteral("Nr"), kLong, 0}, {QStringLiteral("Name"), kText, 20},
                             {QStringLiteral("Preis"), kCurrency, 0}, {QStringLiteral("Tag"), kDate, 0}};

// Makes 250 rows. Row 1 is 1, Name 1, 12345, 2020-01-02, and row 250 has the date 2020-09-07. The
// sums and dates expected in the tests follow from this formula.
const char* const kRows = "WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 250) "
                          "SELECT n, 'Name ' || n, n * 12345, date('2020-01-01', '+' || n || ' days') FROM r";

} // namespace

class TstSql : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once before the other slots, so the formats are registered before
    // a table is opened.
    void initTestCase() { registerFormate(); }
    void paradoxThroughSql();
    void excelThroughSql();
    void jetThroughSql();
    void libraryReadsInAChild();
};

void TstSql::paradoxThroughSql() {
    QTemporaryDir dir;
    Db d;
    createExternalTable(d.db, QStringLiteral("temp"), QStringLiteral("px"), 11, dir.path(), QStringLiteral("Artikel"), kCols);
    // Without BEGIN the insert is its own transaction, so the file must exist as soon as it
    // returns.
    QCOMPARE(d.exec(QStringLiteral("INSERT INTO temp.px ") + QLatin1String(kRows)), QString());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Artikel.DB"))));
    // a failing statement takes its rows back, the rows before it stay
    QCOMPARE(d.exec(QStringLiteral("BEGIN; DELETE FROM temp.px WHERE Nr > 200; UPDATE temp.px SET Name = 'neu' WHERE Nr = 1; COMMIT")), QString());
    // The name is longer than the 20 characters of the column. The statement must fail, and row
    // 999 must be missing from the count below.
    QVERIFY(!d.exec(QStringLiteral("INSERT INTO temp.px VALUES (999, 'viel zu langer Name, mehr als zwanzig', 0, NULL)")).isEmpty());
    d.exec(QStringLiteral("DROP TABLE temp.px"));
    // A new connection reads the table back from the folder, independent of what d still holds.
    Db e;
    createVirtualTable(e.db, QStringLiteral("temp"), QStringLiteral("a"), 11, dir.path(), QStringLiteral("artikel"));
    // Rows 1 to 200 remain, and 20100 times 12345 is 248134500. The highest name is neu because a
    // small n sorts after the capital N in SQLite's default binary order, which also proves the
    // update.
    QCOMPARE(e.rows(QStringLiteral("SELECT count(*), sum(Preis), min(Tag), max(Name) FROM temp.a")),
             QStringList{QStringLiteral("200|248134500|2020-01-02|neu")});
    e.exec(QStringLiteral("CREATE TABLE main.k (nr INTEGER, s TEXT); INSERT INTO main.k VALUES (2, 'zwei'), (3, 'drei')"));
    QCOMPARE(e.rows(QStringLiteral("SELECT k.s, a.Name FROM main.k JOIN temp.a ON a.Nr = k.nr ORDER BY k.nr")),
             (QStringList{QStringLiteral("zwei|Name 2"), QStringLiteral("drei|Name 3")}));
}

void TstSql::excelThroughSql() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Export.xls"));
    Db d;
    // SELECT ... INTO a new workbook, in a transaction; then a second sheet into the same file
    createExternalTable(d.db, QStringLiteral("temp"), QStringLiteral("x1"), 14, file, QStringLiteral("Artikel"), kCols);
    QCOMPARE(d.exec(QStringLiteral("BEGIN; INSERT INTO temp.x1 ") + QLatin1String(kRows) + QStringLiteral("; COMMIT")), QString());
    createExternalTable(d.db, QStringLiteral("temp"), QStringLiteral("x2"), 14, file, QStringLiteral("Leer"), kCols);
    // Without an insert nothing would write the sheet, so an empty result needs this call to
    // create it.
    commitNewTable(14, file, QStringLiteral("Leer"));  // a make-table query that copied no row
    // an existing sheet takes no DELETE or INSERT; nothing changes
    createVirtualTable(d.db, QStringLiteral("temp"), QStringLiteral("s"), 14, file, QStringLiteral("Artikel"));
    const QString del = d.exec(QStringLiteral("DELETE FROM temp.s"));
    QVERIFY2(del.startsWith(QStringLiteral("jet:3027:")), qPrintable(del));
    QVERIFY(d.exec(QStringLiteral("INSERT INTO temp.s VALUES (1, 'x', 1, NULL)")).startsWith(QStringLiteral("jet:3027:")));
    // All 250 rows must still be there after the refused statements; 31375 is the sum of 1 to 250.
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*), sum(Nr), max(Tag) FROM temp.s")), QStringList{QStringLiteral("250|31375|2020-09-07")});
    QProcess p;
    // A separate script reads the workbook and prints it as JSON, so the check does not depend on
    // the engine's own reader. XLS_DUMP must be a string literal, since QStringLiteral takes
    // nothing else.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLS_DUMP), file});
    QVERIFY(p.waitForFinished(60000));
    const QJsonArray sheets = QJsonDocument::fromJson(p.readAllStandardOutput()).object()[QStringLiteral("sheets")].toArray();
    QCOMPARE(sheets.size(), 2);
    // 251 is the heading row plus 250 data rows. The empty sheet below has its heading row alone.
    QCOMPARE(sheets[0].toObject()[QStringLiteral("rows")].toArray().size(), 251);
    QCOMPARE(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Leer"));
    QCOMPARE(sheets[1].toObject()[QStringLiteral("rows")].toArray().size(), 1);
    // a rolled-back make-table leaves no file
    const QString none = dir.filePath(QStringLiteral("nie.xls"));
    createExternalTable(d.db, QStringLiteral("temp"), QStringLiteral("x3"), 12, none, QStringLiteral("X"), kCols);
    QCOMPARE(d.exec(QStringLiteral("BEGIN; INSERT INTO temp.x3 ") + QLatin1String(kRows) + QStringLiteral("; ROLLBACK")), QString());
    // The file is looked for after the drop, so that removing the table must not write it either.
    d.exec(QStringLiteral("DROP TABLE temp.x3"));
    QVERIFY(!QFile::exists(none));
}

void TstSql::jetThroughSql() {
    Db d;
    createVirtualTable(d.db, QStringLiteral("temp"), QStringLiteral("m"), kJetKind, kJet4, QStringLiteral("monitor_authenticate"), true);
    QCOMPARE(d.rows(QStringLiteral("SELECT ID, LineSpeed, LastVisit, Graph_Day FROM temp.m ORDER BY ID LIMIT 1")),
             QStringList{QStringLiteral("1|33600.0|2000-06-17 20:36:24|-1")});
    // copied into a table of the database
    QCOMPARE(d.exec(QStringLiteral("CREATE TABLE main.kopie AS SELECT * FROM temp.m")), QString());
    // Comparing the two counts, instead of a fixed number, checks that the copy took every row.
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM main.kopie")), d.rows(QStringLiteral("SELECT count(*) FROM temp.m")));
    QVERIFY(d.exec(QStringLiteral("DELETE FROM temp.m")).startsWith(QStringLiteral("jet:3027:")));
    // The list holds the name as the file spells it, while the table above was opened in lower
    // case.
    QCOMPARE(attachDatabase(d.db, QStringLiteral("alt"), kJetKind, kJet4, true), QStringList{QStringLiteral("Monitor_Authenticate")});
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) > 0 FROM alt.Monitor_Authenticate")), QStringList{QStringLiteral("1")});
}

// The child process that the library reads run in: a crash, a hang and an error of the work.
void TstSql::libraryReadsInAChild() {
    // Shortens the time limit to one second so that the hanging child below ends quickly.
    qputenv("DATORA_ISAM_LIMIT_SECONDS", "1");
    auto errorOf = [](const std::function<QByteArray()>& work) {
        // Packs two facts into one number: the error number times 1000, plus 1 if the text is the
        // fallback given to isolated. So 3049001 is error 3049 with the fallback text, and 3078000
        // is error 3078 with its own.
        try { intern::isolated(work, QStringLiteral("kaputt")); } catch (const DaoError& e) { return e.Number * 1000 + int(e.Description == u"kaputt"); }
        return 0;
    };
    QCOMPARE(intern::isolated([] { return QByteArray(100000, 'x'); }, QStringLiteral("kaputt")), QByteArray(100000, 'x'));
    QCOMPARE(errorOf([]() -> QByteArray { std::abort(); }), 3049001);
    // pause returns after a handled signal, so the loop keeps the child waiting until the time
    // limit ends it.
    QCOMPARE(errorOf([]() -> QByteArray { for (;;) ::pause(); }), 3049001);
    // An error thrown by the work itself must reach the caller with its own number and text, not
    // as the fallback.
    QCOMPARE(errorOf([]() -> QByteArray { throw DaoError(3078, QStringLiteral("keine")); }), 3078000);
    // Asks for 16 GiB and fills it, so the memory is really touched. This must end as error 3049
    // in the caller, like a crash.
    QCOMPARE(errorOf([]() -> QByteArray { std::vector<char> v(size_t(16) << 30, 'x'); return QByteArray(1, v[1]); }), 3049001);
    qunsetenv("DATORA_ISAM_LIMIT_SECONDS");
    // what a library writes to stderr in the child (its words on a damaged file, a crash
    // handler's report) does not reach the program's stderr
    QTemporaryDir dir;
    const QString caught = dir.filePath(QStringLiteral("stderr.txt"));
    // Keeps a copy of the real stderr so that it can be put back after the redirection.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(QFile::encodeName(caught).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(saved >= 0 && file >= 0);
    ::dup2(file, STDERR_FILENO);
    // The result is only stored here and checked after stderr is restored. A failing QCOMPARE
    // returns at once and would leave stderr pointing at the file.
    const int n = errorOf([]() -> QByteArray { std::fputs("Unable to read page 2\n", stderr); std::fflush(stderr); std::abort(); });
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    QCOMPARE(n, 3049001);
    QFile f(caught);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file caught this process's stderr during the call, so an empty file shows that the
    // child's line went elsewhere.
    QCOMPARE(f.readAll(), QByteArray());
}

// A main of its own lets a DaoError that gets out of a test be printed with number and
// description, and the program ends with code 1.
int main(int argc, char** argv) {
    TstSql t;
    try {
        return QTest::qExec(&t, argc, argv);
    } catch (const DaoError& e) {
        qCritical().noquote() << "DaoError" << e.Number << e.Description;
        return 1;
    }
}
#include "tst_sql.moc"
