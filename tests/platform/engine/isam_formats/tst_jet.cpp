// Legacy Jet files: the packaged samples read cell for cell as mdb-export prints them, writes
// refused as read-only, the database password (3031 until it is given), the conversion into a
// SQLite database, and damaged files.
#include "Formate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <glib.h>
#include <mdbtools.h>

using namespace isam;

namespace {

// This file is read where it is installed. Tests that need a changed or protected file write a
// copy into a temporary directory instead.
const QString kJet4 = QStringLiteral("/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb");
const QString kJet3Gz = QStringLiteral("/usr/share/doc/fp-units-db/3.2.2/examples/odbc/testodbc.mdb.gz");

// A failed or timed-out program only logs its error output, and the caller still gets whatever
// reached standard output. The caller's next comparison therefore has to catch the failure.
QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) qWarning().noquote() << program << p.readAllStandardError();
    return p.readAllStandardOutput();
}

// The Jet 3 sample comes compressed.
QString jet3(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("testodbc.mdb"));
    // Both data functions ask for this sample, so it is unpacked on the first call and found in
    // place on the second.
    if (!QFile::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(run(QStringLiteral("gzip"), {QStringLiteral("-dc"), kJet3Gz}));
    }
    return path;
}

// Renders a cell as the text mdb-export would print, so that whole rows can be compared as
// strings. Null becomes an empty cell. Fifteen significant digits keep 0.1 as 0.1, where seventeen
// would give 0.10000000000000001.
QString show(const Cell& c) {
    switch (c.kind) {
    case CellKind::Null: return QString();
    case CellKind::Integer: return QString::number(c.i);
    case CellKind::Real: return QString::number(c.d, 'g', 15);
    case CellKind::Text: return QString::fromUtf8(c.bytes);
    case CellKind::Blob: return QString::fromLatin1(c.bytes.toHex());
    }
    return {};
}

// Walks the table by row id: passing 0 asks for the first row and getting 0 back ends the loop, so
// 0 can't be a row's id. Cells are joined by tabs, the delimiter that mdb-export is given below.
QStringList rowsOf(Table& t) {
    QStringList out;
    Cell c;
    for (qint64 id = t.nextRow(0); id; id = t.nextRow(id)) {
        QStringList cells;
        for (int i = 0; i < t.fields().size(); ++i) {
            t.read(id, i, c);
            cells << show(c);
        }
        out << cells.join(u'\t');
    }
    return out;
}

// Turns a thrown DaoError into its number, with 0 meaning that nothing was thrown. The text is
// filled only on an error, and other exception types pass through and fail the test.
template <class F>
int daoErrorOf(F&& f, QString* text = nullptr) {
    try { f(); } catch (const DaoError& e) { if (text) *text = e.Description; return e.Number; }
    return 0;
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order declared here. A slot ending in
// _data supplies the rows for the test of the same name.
class TstJet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void samplesReadAsMdbExportPrintsThem_data();
    void samplesReadAsMdbExportPrintsThem();
    void writesAreRefused();
    void databasePassword_data();
    void databasePassword();
    void conversionToSqlite();
    void throughTheFrame();
    void badFiles();

private:
    // Shared by the tests for as long as the object lives, so each file put here needs its own
    // name.
    QTemporaryDir m_dir;
};

void TstJet::initTestCase() {
    // A failure in initTestCase makes Qt Test skip the test functions, so missing samples are
    // reported once.
    QVERIFY2(QFile::exists(kJet4) && QFile::exists(kJet3Gz), "sample databases missing: run scripts/setup");
    registerFormate();
}

void TstJet::samplesReadAsMdbExportPrintsThem_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("tables");
    QTest::newRow("Jet 3") << jet3(m_dir) << QStringList{QStringLiteral("FPdev")};
    QTest::newRow("Jet 4") << kJet4 << QStringList{QStringLiteral("Monitor_Authenticate")};
}

// mdb-export formats every value as text; we read numbers and dates from their bytes: both must agree.
void TstJet::samplesReadAsMdbExportPrintsThem() {
    QFETCH(QString, file);
    QFETCH(QStringList, tables);
    QVERIFY(isJetFile(file));
    auto db = openJetFile(file);
    QCOMPARE(db->tableNames(), tables);
    QVERIFY(db->readOnly());
    for (const QString& name : tables) {
        // The upper-case name checks that table lookup ignores case; mdb-export below gets the
        // name as listed.
        auto t = db->openTable(name.toUpper());
        // The options drop the header row, separate cells by tabs, leave text unquoted and fix the
        // date format. Skipping empty parts removes the empty string after the final newline,
        // which would otherwise count as an extra row.
        QStringList expected = QString::fromUtf8(run(QStringLiteral("mdb-export"),
                                                     {QStringLiteral("-H"), QStringLiteral("-d"), QStringLiteral("\t"), QStringLiteral("-Q"),
                                                      QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), file, name}))
                                   .split(u'\n', Qt::SkipEmptyParts);
        // a time of midnight is not written in storage form, and True is -1
        for (QString& line : expected) {
            // For example, "2000-06-17 00:00:00" becomes "2000-06-17".
            line.replace(QStringLiteral(" 00:00:00"), QString());
            QStringList cells = line.split(u'\t');
            // The column type decides, so a 1 in a numeric column stays 1 and only a Boolean 1
            // becomes -1.
            for (int i = 0; i < cells.size() && i < t->fields().size(); ++i)
                if (t->fields()[i].column.type == kBoolean && cells[i] == u"1") cells[i] = QStringLiteral("-1");
            line = cells.join(u'\t');
        }
        QCOMPARE(rowsOf(*t), expected);
        // Two empty lists would compare equal, for instance if mdb-export failed to run, so at
        // least one row is required.
        QVERIFY(!expected.isEmpty());
    }
}

void TstJet::writesAreRefused() {
    auto db = openJetFile(kJet4);
    auto t = db->openTable(QStringLiteral("Monitor_Authenticate"));
    QString why;
    QVERIFY(!t->writable(&why));
    QVERIFY2(why.contains(QStringLiteral("schreibgeschützt")), qPrintable(why));
    // One cell per field, so the refusal can't be put down to a wrong number of cells.
    QList<Cell> row(t->fields().size());
    QString text;
    QCOMPARE(daoErrorOf([&] { t->append(row); }, &text), 3027);
    QVERIFY(text.contains(QStringLiteral("Speichern unter")));
    QCOMPARE(daoErrorOf([&] { t->update(1, row); }), 3027);
    QCOMPARE(daoErrorOf([&] { t->remove(1); }), 3027);
    QCOMPARE(daoErrorOf([&] { db->createTable(QStringLiteral("Neu"), {{QStringLiteral("X"), kLong, 0}}); }), 3027);
    // These positions follow the column order of the sample table. The casts give both sides the
    // same type, which QCOMPARE needs.
    QCOMPARE(t->fields()[10].column.type, int(kDate));
    QCOMPARE(t->fields()[0].column.type, int(kLong));
    QCOMPARE(t->fields()[1].column.type, int(kDouble));
    QCOMPARE(t->fields()[5].column.type, int(kBoolean));
    QCOMPARE(t->fields()[2].column.type, int(kText));
}

void TstJet::databasePassword_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    // The passwords contain lower-case letters so that the upper-cased attempt below really
    // differs, and the second also has a character outside ASCII.
    QTest::newRow("Jet 3") << jet3(m_dir) << QStringLiteral("Geheim1");
    QTest::newRow("Jet 4") << kJet4 << QStringLiteral("Schlüssel");
}

void TstJet::databasePassword() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QCOMPARE(jetDatabasePassword(file), QString());  // the samples have none
    // The row's tag goes into the name, giving geschuetzt-Jet_3.mdb and geschuetzt-Jet_4.mdb, so
    // the two runs don't share a file.
    const QString locked = m_dir.filePath(QStringLiteral("geschuetzt-%1.mdb").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(JET_PROTECT), file, locked, password});
    QCOMPARE(jetDatabasePassword(locked), password);
    // The refusals come before the first successful open, because a password once given is
    // remembered in the process, as throughTheFrame checks.
    QCOMPARE(daoErrorOf([&] { openJetFile(locked); }), 3031);
    QCOMPARE(daoErrorOf([&] { openJetFile(locked, password.toUpper()); }), 3031);
    QCOMPARE(daoErrorOf([&] { openJetFile(locked, passwordFromConnect(QStringLiteral(";pwd=falsch"))); }), 3031);
    // This succeeds only if the password comes out of the connect string with its case intact, as
    // the upper-cased one was refused above. Reading rows then shows that the data is readable
    // too, not just the header.
    auto db = openJetFile(locked, passwordFromConnect(QStringLiteral(";PWD=") + password));
    QVERIFY(!rowsOf(*db->openTable(db->tableNames().value(0))).isEmpty());
    // mdbtools reads the Jet 3 password itself (its first 14 bytes): the header is the one Access writes
    if (QByteArray(QTest::currentDataTag()) == "Jet 3") {
        MdbHandle* mdb = mdb_open(QFile::encodeName(locked).constData(), MDB_NOFLAGS);
        QVERIFY(mdb);
        // The length is capped at 14 because a password filling the field need not end in a zero
        // byte.
        QCOMPARE(QString::fromLatin1(mdb->f->db_passwd, int(strnlen(mdb->f->db_passwd, 14))), password.left(14));
        mdb_close(mdb);
    }
}

void TstJet::conversionToSqlite() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Monitor.datora"));
    QCOMPARE(convertJetToSqlite(kJet4, target), QStringList{QStringLiteral("Monitor_Authenticate")});
    // Hidden files are listed too, since the working file of a conversion has a name starting with
    // a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Monitor.datora")});
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT LineNumber, LastVisit, typeof(ID), Comment FROM Monitor_Authenticate ORDER BY ID LIMIT 1", -1, &st, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int64(st, 0), 1234567890);
    // SQLite's text pointer is valid only until the statement is stepped or finalized, so it is
    // copied into a QByteArray at once.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))), QByteArray("2000-06-17 20:36:24"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))), QByteArray("integer"));
    sqlite3_finalize(st);
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master", -1, &st, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    const QByteArray ddl(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    QVERIFY2(ddl.contains("\"LastVisit\" DATETIME") && ddl.contains("\"ID\" LONG") && ddl.contains("\"LinePassword\" TEXT("), ddl.constData());
    sqlite3_finalize(st);
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT count(*) FROM Monitor_Authenticate", -1, &st, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(st, 0), rowsOf(*openJetFile(kJet4)->openTable(QStringLiteral("Monitor_Authenticate"))).size());
    sqlite3_finalize(st);
    // Each statement is finalized before this, since sqlite3_close refuses to close a connection
    // that still has one open.
    sqlite3_close(db);
    // a target that cannot be written leaves nothing behind
    QCOMPARE(daoErrorOf([&] { convertJetToSqlite(kJet4, dir.filePath(QStringLiteral("fehlt/x.db"))); }), 3044);
    // A plain file stands where the target path needs a directory. Only some error is required
    // here, not a particular number.
    QFile blocker(dir.filePath(QStringLiteral("Datei")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(daoErrorOf([&] { convertJetToSqlite(kJet4, dir.filePath(QStringLiteral("Datei/x.db"))); }) != 0);
    // a protected file converts only with its password
    const QString locked = dir.filePath(QStringLiteral("zu.mdb"));
    run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(JET_PROTECT), kJet4, locked, QStringLiteral("pw")});
    QCOMPARE(daoErrorOf([&] { convertJetToSqlite(locked, dir.filePath(QStringLiteral("zu.datora"))); }), 3031);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("zu.datora"))));
    QCOMPARE(convertJetToSqlite(locked, dir.filePath(QStringLiteral("zu.datora")), QStringLiteral("pw")).size(), 1);
    // progress, and a cancel that leaves no file
    QList<qint64> seen;
    // Each call appends done and total, so calls of (5, 10) and (10, 10) give 5, 10, 10, 10. The
    // last two entries must match, meaning that the final report is at 100 percent. Returning true
    // lets the conversion go on, and false cancels it with 3059.
    convertJetToSqlite(kJet4, dir.filePath(QStringLiteral("p.datora")), {}, [&](qint64 done, qint64 total) { seen << done << total; return true; });
    QVERIFY(seen.size() >= 2 && seen[seen.size() - 2] == seen.last() && seen.last() > 0);
    QCOMPARE(daoErrorOf([&] { convertJetToSqlite(kJet4, dir.filePath(QStringLiteral("ab.datora")), {}, [](qint64, qint64) { return false; }); }), 3059);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ab.datora"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral(".ab.datora.datora-neu"))));
}

void TstJet::throughTheFrame() {
    auto db = openDatabase(kJetKind, kJet4, true);
    QCOMPARE(db->tableNames(), QStringList{QStringLiteral("Monitor_Authenticate")});
    // a protected file opens through the frame once its password was given in this process
    const QString locked = m_dir.filePath(QStringLiteral("rahmen.mdb"));
    run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(JET_PROTECT), kJet4, locked, QStringLiteral("pw")});
    QCOMPARE(daoErrorOf([&] { openDatabase(kJetKind, locked, true); }), 3031);
    // The returned database is dropped at once, so the next open relies on the remembered password
    // and not on a handle still in use.
    openJetFile(locked, QStringLiteral("pw"));
    QCOMPARE(openDatabase(kJetKind, locked, true)->tableNames().size(), 1);
}

void TstJet::badFiles() {
    QTemporaryDir dir;
    QFile whole(kJet4);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // Returns the path so that a damaged copy can be written and opened in one expression.
    auto write = [&](const QString& name, const QByteArray& b) -> QString {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(b);
        return dir.filePath(name);
    };
    QCOMPARE(daoErrorOf([&] { openJetFile(dir.filePath(QStringLiteral("fehlt.mdb"))); }), 3024);
    QCOMPARE(daoErrorOf([&] { openJetFile(write(QStringLiteral("text.mdb"), QByteArray("kein Access"))); }), 3343);
    QVERIFY(!isJetFile(dir.filePath(QStringLiteral("text.mdb"))));
    // Only one byte differs from the good sample, so the refusal must come from that byte.
    QByteArray ace = bytes;
    ace[0x14] = 3;
    QCOMPARE(daoErrorOf([&] { openJetFile(write(QStringLiteral("neu.accdb"), ace)); }), 3343);
    // cut short, and with the catalog pages overwritten: an engine error or fewer rows, never a crash
    QByteArray scrambled = bytes;
    // The first 4096 bytes stay intact, so the damage lies behind the file's head. Every seventh
    // byte after them gets the low eight bits of i * 31: 0 at 4096, 217 at 4103, 178 at 4110. The
    // pattern is the same on each run, so a failure can be repeated.
    for (qsizetype i = 4096; i < scrambled.size(); i += 7) scrambled[i] = char(i * 31);
    for (const QString& f : {write(QStringLiteral("kopf.mdb"), bytes.left(4096)), write(QStringLiteral("halb.mdb"), bytes.left(bytes.size() / 2)),
                             write(QStringLiteral("wirr.mdb"), scrambled)}) {
        // Every table is read to the end, because damage may show only once rows are fetched and
        // not on opening.
        const int n = daoErrorOf([&] {
            auto db = openJetFile(f);
            for (const QString& t : db->tableNames()) rowsOf(*db->openTable(t));
        });
        QVERIFY2(n == 0 || n == 3049 || n == 3343, qPrintable(f + QStringLiteral(": %1").arg(n)));
    }
}

// Provides a QCoreApplication without needing a display. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstJet)
#include "tst_jet.moc"
