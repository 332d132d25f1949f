// External tables as SQLite virtual tables: reading, joining, writing and copying by SQL.
#include "Dbf.h"
#include "Isam.h"
#include "IsamTestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <tuple>

using namespace isam;
using namespace isamtest;

namespace {

// Drives the isam virtual-table module with plain SQLite SQL, without the Jet SQL translator. Db
// opens an in-memory connection and registers the module; a test then writes a folder through the
// DBF layer, attaches it as a schema, and checks queries, file bytes and dbfread's view of the
// result. Errors raised while SQL runs come back as text beginning with jet: and a number, while
// direct calls such as attachExternal or linkTable throw DaoError. Closing or detaching is part of
// the tests, since deleted records are packed out when a table is closed.
struct Db {
    sqlite3* db = nullptr;
    Db() { sqlite3_open(":memory:", &db); registerModule(db); }
    ~Db() { sqlite3_close_v2(db); }
    // Runs SQL; returns "" or the error message.
    QString exec(const QString& sql) {
        // sqlite3_exec runs the statements in turn and stops at the first that fails, so a text
        // with several of them can leave a transaction open after an error.
        char* msg = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        // The message is copied before it is freed. If SQLite gave none, the connection's last
        // error is used instead.
        QString m = rc == SQLITE_OK ? QString() : QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        return m;
    }
    // The rows of a query, each as "a|b|c".
    QStringList rows(const QString& sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        // A query that can't be prepared becomes a row starting with ERROR, so it can't be
        // mistaken for an empty result. Only the first statement of the text is run, because the
        // rest isn't asked for.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            out << QStringLiteral("ERROR ") + QString::fromUtf8(sqlite3_errmsg(db));
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cols;
            // The type is asked before the text is fetched, since sqlite3_column_text may convert
            // the value and make a later type answer meaningless.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cols << (sqlite3_column_type(st, i) == SQLITE_NULL ? QStringLiteral("NULL")
                                                                    : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out << cols.join(u'|');
        }
        // An error while stepping is added after the rows already read. It has to be fetched here,
        // before the statement is finalized.
        if (rc != SQLITE_DONE) out << QStringLiteral("ERROR ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return out;
    }
};

// A dBASE IV folder with KUNDEN (Nr, Name, Ort, Notiz) and three rows.
void makeKunden(const QString& folder, int kind = 3) {
    auto db = openDbfFolder(kind, folder, false);
    // Nr is created as a Long, but a dBASE number field comes back as a Double, which is why the
    // queries below expect 1.0 and not 1. Schmidt has no memo, and Bonn occurs twice; several
    // tests count on both.
    auto t = db->createTable(QStringLiteral("KUNDEN"), {{QStringLiteral("Nr"), kLong, 4}, {QStringLiteral("Name"), kText, 20},
                                                        {QStringLiteral("Ort"), kText, 20}, {QStringLiteral("Notiz"), kMemo, 0}});
    t->begin();
    t->append({Cell::integer(1), Cell::text(QStringLiteral("Müller")), Cell::text(QStringLiteral("Bonn")), Cell::text(QStringLiteral("erster"))});
    t->append({Cell::integer(2), Cell::text(QStringLiteral("Schmidt")), Cell::text(QStringLiteral("Köln")), Cell::null()});
    t->append({Cell::integer(3), Cell::text(QStringLiteral("Weiß")), Cell::text(QStringLiteral("Bonn")), Cell::text(QStringLiteral("dritter"))});
    t->commit();
}

} // namespace

// Each test builds its own temporary folder and connections, so the slots can run alone or in
// another order. A slot ending in _data supplies the rows for the one with the same name.
class TstVtab : public QObject {
    Q_OBJECT

private slots:
    void connectStrings_data();
    void connectStrings();
    void attachJoinAndLookup();
    void writesBySql();
    void failedStatementChangesNothing();
    void refusedOrFailedWriteKeepsEveryByte_data();
    void refusedOrFailedWriteKeepsEveryByte();
    void copyEveryTypeOutAndBack_data();
    void copyEveryTypeOutAndBack();
    void failedMakeTableLeavesNoFile();
    void readOnlyRefusesWrites();
    void damagedFileIsListedAndSaysSo();
    void otherDatabasesOfAStatement();
    void attachedTables();
    void folderAsTheDatabase();
    void oneWriterAtATime();
    void rollbackToOlderSavepoint();
};

void TstVtab::connectStrings_data() {
    QTest::addColumn<QString>("connect");
    // A negative value is the expected error number with its sign turned: -3170 means that parsing
    // must throw 3170.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("database");
    QTest::newRow("dBASE IV with folder") << "dBASE IV;DATABASE=D:\\Dbf\\;" << 3 << "D:\\Dbf\\";
    QTest::newRow("letter case ignored") << "dbase iii;" << 2 << "";
    QTest::newRow("FoxPro 2.6") << "FoxPro 2.6;DATABASE=/daten/;HDR=NO;" << 7 << "/daten/";
    QTest::newRow("FoxPro 3.0") << "FoxPro 3.0;" << 8 << "";
    QTest::newRow("Paradox 5.x") << "Paradox 5.x;" << 11 << "";
    QTest::newRow("Excel 5.0") << "Excel 5.0;DATABASE=/a/Liste.xls;" << 14 << "/a/Liste.xls";
    QTest::newRow("SQLite database") << ";DATABASE=/a/Alt.mdb;" << 1 << "/a/Alt.mdb";
    QTest::newRow("nothing") << "" << 1 << "";
    QTest::newRow("unknown kind") << "ODBC;DSN=x;" << -3170 << "";
}

void TstVtab::connectStrings() {
    QFETCH(QString, connect);
    QFETCH(int, kind);
    QFETCH(QString, database);
    try {
        const ConnectInfo c = parseConnect(connect);
        QCOMPARE(c.kind, kind);
        QCOMPARE(c.database, database);
        // The way back is checked too: the prefix for the kind must equal the part before the
        // first semicolon, ignoring case, so dbase iii; matches the prefix of kind 2. Kind 1 is
        // left out, as a connect string for SQLite has no name in front.
        if (kind > 1) QVERIFY(connectPrefix(kind).compare(connect.section(u';', 0, 0) + u';', Qt::CaseInsensitive) == 0);
    } catch (const DaoError& e) {
        // One comparison covers both directions. An unexpected error on a good string gives a
        // negative number that can't equal its kind, and a bad string that parses fails in the
        // kind comparison above.
        QCOMPARE(-e.Number, kind);
    }
}

// A folder attached as a schema: its tables join with the database's own, and a row id lookup
// goes straight to the record.
void TstVtab::attachJoinAndLookup() {
    QTemporaryDir dir;
    makeKunden(dir.path());
    Db d;
    QCOMPARE(d.exec(QStringLiteral("CREATE TABLE Orte(Ort TEXT, Land TEXT); INSERT INTO Orte VALUES('Bonn','NRW'),('Köln','NRW'),('Ulm','BW');")), QString());
    QStringList skipped;
    // Returns the names of the attached tables. Tables that can't be read would be reported in
    // skipped, which has to stay empty here.
    QCOMPARE(attachDatabase(d.db, QStringLiteral("ext"), 3, dir.path(), false, &skipped), QStringList{QStringLiteral("KUNDEN")});
    QVERIFY(skipped.isEmpty());
    QCOMPARE(d.rows(QStringLiteral("SELECT k.NAME, o.Land FROM ext.kunden k JOIN Orte o ON o.Ort = k.ORT WHERE k.ORT = 'Bonn' ORDER BY k.NR")),
             (QStringList{QStringLiteral("Müller|NRW"), QStringLiteral("Weiß|NRW")}));
    // The row id is the record's position in the file, so 2 is Schmidt, and 9 lies past the third
    // record and finds nothing.
    QCOMPARE(d.rows(QStringLiteral("SELECT NAME, NOTIZ FROM ext.KUNDEN WHERE rowid = 2")), QStringList{QStringLiteral("Schmidt|NULL")});
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM ext.KUNDEN WHERE rowid = 9")), QStringList{QStringLiteral("0")});
    // row id ranges, as a keyset is paged
    const QList<QPair<QString, QString>> ranges{{"rowid > 1", "2,3"}, {"rowid >= 2 AND rowid < 3", "2"}, {"rowid <= 2.5", "1,2"},
                                                {"rowid > 1.5 AND rowid <= 9", "2,3"}, {"rowid > 3", ""}, {"rowid < 'x'", "1,2,3"},
                                                {"rowid >= 3 AND rowid <= 1", ""}};
    // The fractional and text bounds must follow SQLite's own comparison rules: rowid <= 2.5 keeps
    // 1 and 2, rowid > 1.5 starts at 2, and rowid < 'x' keeps all three, because numbers sort
    // before text. group_concat over no rows gives NULL, which is turned into an empty text to
    // match the expected value.
    for (const auto& [where, ids] : ranges)
        QCOMPARE(d.rows(QStringLiteral("SELECT group_concat(rowid) FROM (SELECT rowid FROM ext.KUNDEN WHERE %1 ORDER BY rowid)").arg(where)).value(0)
                     .replace(QStringLiteral("NULL"), QString()), ids);
    QCOMPARE(d.rows(QStringLiteral("SELECT typeof(NR), NR FROM ext.KUNDEN WHERE rowid = 1")), QStringList{QStringLiteral("real|1.0")});
    // a single table in the temp schema under a name of our choosing
    createVirtualTable(d.db, QStringLiteral("temp"), QStringLiteral("Adressen"), 3, dir.path(), QStringLiteral("Kunden"));
    // The source was named Kunden while the table is KUNDEN, so this also shows that the lookup
    // ignores case.
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM Adressen")), QStringList{QStringLiteral("3")});
    detachDatabase(d.db, QStringLiteral("ext"));
    // Once the schema is gone the name can't be resolved, so the query already fails when it is
    // prepared.
    QVERIFY(d.rows(QStringLiteral("SELECT count(*) FROM ext.KUNDEN")).first().startsWith(QStringLiteral("ERROR")));
}

// INSERT, UPDATE and DELETE by SQL, in transactions, savepoints and rollbacks.
void TstVtab::writesBySql() {
    QTemporaryDir dir;
    makeKunden(dir.path());
    const QString path = dir.filePath(QStringLiteral("KUNDEN.dbf"));
    {
        // The block closes the connection before the file is checked from outside. Until then the
        // deleted record is only marked and still takes up its place.
        Db d;
        attachDatabase(d.db, QStringLiteral("ext"), 3, dir.path());
        // Taken after attaching and before the first write, so the comparison covers only what the
        // rolled back transaction did.
        const QByteArray before = fileHash(path);
        QCOMPARE(d.exec(QStringLiteral("BEGIN; INSERT INTO ext.KUNDEN VALUES(4,'Neu','Ulm','x'); DELETE FROM ext.KUNDEN WHERE NR = 1; ROLLBACK;")), QString());
        QCOMPARE(fileHash(path), before);
        QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM ext.KUNDEN")), QStringList{QStringLiteral("3")});

        // ROLLBACK TO s undoes Berlin for all rows but keeps record 4, which was inserted before
        // the savepoint. The later changes apply to the restored rows, so Müller is still in Bonn
        // at the end.
        QCOMPARE(d.exec(QStringLiteral("BEGIN;"
                                       "INSERT INTO ext.KUNDEN(NR, NAME, ORT) VALUES(4,'Neu','Ulm');"
                                       "SAVEPOINT s;"
                                       "UPDATE ext.KUNDEN SET ORT = 'Berlin';"
                                       "ROLLBACK TO s;"
                                       "UPDATE ext.KUNDEN SET NOTIZ = 'geändert', ORT = 'Bad Godesberg' WHERE NR = 3;"
                                       "DELETE FROM ext.KUNDEN WHERE NR = 2;"
                                       "COMMIT;")), QString());
        QCOMPARE(d.rows(QStringLiteral("SELECT NR, ORT, NOTIZ FROM ext.KUNDEN")),
                 (QStringList{QStringLiteral("1.0|Bonn|erster"), QStringLiteral("3.0|Bad Godesberg|geändert"), QStringLiteral("4.0|Ulm|NULL")}));
    }
    // the table was closed with the connection: the deleted row is packed out, and dbfread agrees
    QCOMPARE(QJsonDocument(dbfreadJson(path)[QStringLiteral("rows")].toArray()).toJson(QJsonDocument::Compact),
             QByteArray(R"([[1,"Müller","Bonn","erster"],[3,"Weiß","Bad Godesberg","geändert"],[4,"Neu","Ulm",null]])"));
    // Byte 4 is the low byte of the record count in the DBF header. Three records plus one
    // inserted less one deleted gives 3; without packing the deleted record would still be counted
    // and the byte would be 4.
    QCOMPARE(uchar(readAll(path).at(4)), 3);
}

// A statement that fails half-way takes back its own rows, in autocommit mode and inside a
// transaction, and reports the engine's error.
void TstVtab::failedStatementChangesNothing() {
    QTemporaryDir dir;
    makeKunden(dir.path());
    const QString path = dir.filePath(QStringLiteral("KUNDEN.dbf"));
    Db d;
    attachDatabase(d.db, QStringLiteral("ext"), 3, dir.path());
    // The name in the second row has 32 characters for a field of 20. It stands between two good
    // rows, so the statement fails after one row has been written and before the last is reached.
    QCOMPARE(d.exec(QStringLiteral("CREATE TABLE Neu(Nr, Name, Ort); INSERT INTO Neu VALUES(10,'gut','Ulm'),(11,'viel zu langer Name für das Feld','Ulm'),(12,'auch gut','Ulm');")), QString());
    const QByteArray before = fileHash(path);
    const QString err = d.exec(QStringLiteral("INSERT INTO ext.KUNDEN(NR, NAME, ORT) SELECT Nr, Name, Ort FROM Neu"));
    // The error number travels inside SQLite's message text as jet:3163:, and the message also has
    // to name the field that was too small.
    QVERIFY2(err.startsWith(QStringLiteral("jet:3163:")), qPrintable(err));
    QVERIFY(err.contains(QStringLiteral("NAME")));
    QCOMPARE(fileHash(path), before);

    // The same failure inside an open transaction. The row with NR 5 belongs to an earlier
    // statement and has to survive when the failing one takes back its own rows.
    QCOMPARE(d.exec(QStringLiteral("BEGIN; INSERT INTO ext.KUNDEN(NR) VALUES(5);")), QString());
    QVERIFY(!d.exec(QStringLiteral("INSERT INTO ext.KUNDEN(NR, NAME, ORT) SELECT Nr, Name, Ort FROM Neu")).isEmpty());
    QCOMPARE(d.exec(QStringLiteral("COMMIT")), QString());
    // Row 10 was accepted before the failure and must be missing, while 5 was committed.
    QCOMPARE(d.rows(QStringLiteral("SELECT NR FROM ext.KUNDEN")),
             (QStringList{QStringLiteral("1.0"), QStringLiteral("2.0"), QStringLiteral("3.0"), QStringLiteral("5.0")}));
}

void TstVtab::refusedOrFailedWriteKeepsEveryByte_data() {
    QTest::addColumn<QString>("file");   // "" = KUNDEN as we write it
    QTest::addColumn<QByteArray>("end"); // what the file ends with instead of our end mark
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("error");
    // A path without its extension; the test adds .dbf and .mdx and copies both files.
    const QString lazarus = QStringLiteral("/usr/lib/lazarus/2.2.6/components/dbexport/demo/simple/testdata");
    const QString tooLong = QStringLiteral("UPDATE ext.T SET NAME = 'ein Name, der nicht in zwanzig Zeichen passt' WHERE NR = 2");
    // Writes a new memo for each row and fails only at NR 3, where the name becomes 60 characters.
    // The memo file has therefore been changed by the time the statement has to be undone.
    const QString memoAndTooLong = QStringLiteral("UPDATE ext.T SET NOTIZ = 'neu ' || NR, NAME = CASE WHEN NR = 3 THEN hex(zeroblob(30)) ELSE NAME END");
    // The first row fits and brings a memo; the second has a name of 60 characters and is refused.
    const QString insertSome = QStringLiteral("INSERT INTO ext.T(NR, NAME, NOTIZ) VALUES(7, 'gut', 'memo'), (8, hex(zeroblob(30)), NULL)");
    // The statement would change no value, yet it must be refused because an index file belongs to
    // the table. The length 2 is given explicitly, since the second byte is a zero that would
    // otherwise end the text.
    QTest::newRow("structural index, byte after the end mark") << lazarus << QByteArray("\x1a\x00", 2)
                                                               << QStringLiteral("UPDATE ext.T SET rowid = rowid") << 3027;
    QTest::newRow("no end mark, value too long") << QString() << QByteArray() << tooLong << 3163;
    QTest::newRow("line feed at the end, value too long") << QString() << QByteArray("\n") << tooLong << 3163;
    QTest::newRow("memo written, then a value too long") << QString() << QByteArray("\x1a") << memoAndTooLong << 3163;
    QTest::newRow("rows appended, then a value too long") << QString() << QByteArray() << insertSome << 3163;
    // abs of the smallest 64-bit integer overflows, and CASE reaches it only at NR 3. The error is
    // SQLite's own and carries no jet: number, so 0 here means that any error message will do.
    QTest::newRow("rows deleted, then an error") << QString() << QByteArray("\x1a\x1a")
                                                << QStringLiteral("DELETE FROM ext.T WHERE CASE WHEN NR = 3 THEN abs(-9223372036854775807 - 1) ELSE 1 END") << 0;
}

// A statement that is refused, or that fails after it wrote some rows, leaves the table and its
// memo file byte for byte as they were, whatever the file holds after its records.
void TstVtab::refusedOrFailedWriteKeepsEveryByte() {
    QFETCH(QString, file);
    QFETCH(QByteArray, end);
    QFETCH(QString, sql);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString dbf = dir.filePath(QStringLiteral("T.dbf"));
    QString memo;
    if (file.isEmpty()) {
        makeKunden(dir.path());
        // The table and its memo file are renamed together, because the memo file is found by the
        // table's base name.
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("KUNDEN.dbf")), dbf));
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("KUNDEN.dbt")), dir.filePath(QStringLiteral("T.dbt"))));
        memo = dir.filePath(QStringLiteral("T.dbt"));
    } else {
        QVERIFY2(QFile::copy(file + QStringLiteral(".dbf"), dbf), "run scripts/setup");
        QVERIFY(QFile::copy(file + QStringLiteral(".mdx"), dir.filePath(QStringLiteral("T.mdx"))));
    }
    QByteArray bytes = readAll(dbf);
    // Makes sure the byte about to be cut off really is the end mark and not part of the last
    // record.
    QCOMPARE(bytes.back(), '\x1a');
    bytes.chop(1);
    // Puts the case's own ending after the records. An empty one leaves a file that stops right
    // after its last record, and the undo must restore exactly that instead of adding an end mark.
    writeAll(dbf, bytes + end);
    const QByteArray before = readAll(dbf);
    const QByteArray memoBefore = memo.isEmpty() ? QByteArray() : readAll(memo);
    Db d;
    attachDatabase(d.db, QStringLiteral("ext"), 3, dir.path());
    const QString err = d.exec(sql);
    if (error) QVERIFY2(err.startsWith(QStringLiteral("jet:%1:").arg(error)), qPrintable(err));
    else QVERIFY(!err.isEmpty());
    QVERIFY(readAll(dbf) == before);
    if (!memo.isEmpty()) QVERIFY(readAll(memo) == memoBefore);
    // Detaching closes the table, and closing must not write either. The bytes are compared again
    // afterwards, because a late header update or end mark would show only then.
    QCOMPARE(d.exec(QStringLiteral("DETACH ext")), QString());
    QVERIFY(readAll(dbf) == before);
}

void TstVtab::copyEveryTypeOutAndBack_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("dBASE IV") << 3;
    QTest::newRow("FoxPro 2.6") << 7;
    QTest::newRow("FoxPro 3.0") << 8;
}

// A table with every field type goes out into a new DBF (make-table) and comes back with the
// same values; the file is read by dbfread with the same values.
void TstVtab::copyEveryTypeOutAndBack() {
    QFETCH(int, kind);
    // The kinds tested are 3, 7 and 8, so this is true for the two FoxPro formats. The binary
    // column is left out for dBASE IV.
    const bool binary = kind >= 5;
    QTemporaryDir dir;
    Db d;
    // The first memo has 905 characters, from the word lang, a space and 900 times x. The third
    // row holds nulls in nearly every column and an empty memo, to tell a missing value from a
    // zero.
    QCOMPARE(d.exec(QStringLiteral(
                 "CREATE TABLE Alle(Ja INTEGER, Klein INTEGER, Mittel INTEGER, Lang INTEGER, Geld INTEGER, Einfach REAL,"
                 " Doppelt REAL, Datum TEXT, Name TEXT, Notiz TEXT, Bild BLOB);"
                 "INSERT INTO Alle VALUES(-1, 255, -32768, 2147483647, 123456789, 1.5, 0.1, '2004-03-01', 'Grüße', 'lang ' || printf('%.*c', 900, 'x'), x'00ff10');"
                 "INSERT INTO Alle VALUES(0, 0, 7, -2147483648, -5, -0.25, 1e300, '1899-12-30', NULL, NULL, NULL);"
                 "INSERT INTO Alle VALUES(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'O''Neil', '', NULL);")),
             QString());
    QList<Column> cols{{QStringLiteral("Ja"), kBoolean, 1}, {QStringLiteral("Klein"), kByte, 1}, {QStringLiteral("Mittel"), kInteger, 2},
                       {QStringLiteral("Lang"), kLong, 4}, {QStringLiteral("Geld"), kCurrency, 8}, {QStringLiteral("Einfach"), kSingle, 4},
                       {QStringLiteral("Doppelt"), kDouble, 8}, {QStringLiteral("Datum"), kDate, 8}, {QStringLiteral("Name"), kText, 50},
                       {QStringLiteral("Notiz"), kMemo, 0}};
    QString select = QStringLiteral("SELECT Ja, Klein, Mittel, Lang, Geld, Einfach, Doppelt, Datum, Name, Notiz");
    if (binary) {
        cols << Column{QStringLiteral("Bild"), kLongBinary, 0};
        select += QStringLiteral(", Bild");
    }
    select += QStringLiteral(" FROM Alle");
    // Creates the file ALLE and, in the temp schema, a virtual table named ziel that writes to it.
    // The returned list describes the fields as they were really made.
    const QList<FieldInfo> made = createExternalTable(d.db, QStringLiteral("temp"), QStringLiteral("ziel"), kind, dir.path(), QStringLiteral("ALLE"), cols);
    // Each requested column must have been made, because the INSERT below names no fields and
    // pairs the values by position.
    QCOMPARE(made.size(), cols.size());
    QCOMPARE(made[0].column.name, QStringLiteral("JA"));
    QCOMPARE(d.exec(QStringLiteral("INSERT INTO ziel ") + select), QString());
    // Drops only the name in SQLite. The rows were written successfully, so the DBF file has to
    // remain, as the next check shows.
    QCOMPARE(d.exec(QStringLiteral("DROP TABLE ziel")), QString());
    const QString path = dir.filePath(QStringLiteral("ALLE.dbf"));
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("ALLE0.dbf"))));

    // back in, on a new connection, as Jet reads the file
    Db back;
    attachDatabase(back.db, QStringLiteral("ext"), kind, dir.path());
    QCOMPARE(back.exec(QStringLiteral("ATTACH ':memory:' AS src")), QString());
    // The original table lives in the other connection's memory and can't be opened from here. The
    // backup copies that database into the attached src, so that one query can compare both sides.
    sqlite3_backup* b = sqlite3_backup_init(back.db, "src", d.db, "main");
    // A step of -1 copies all the remaining pages at once, so no loop is needed.
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    // values equal column by column (numbers as numbers; Currency comes back as a Double of
    // dBASE/FoxPro 2.x or as the FoxPro 3.0 Currency; an empty memo is blank, so Null)
    const QString geld = kind == 8 ? QStringLiteral("e.GELD = a.Geld") : QStringLiteral("e.GELD = a.Geld / 10000.0");
    // The query counts the records in which every column agrees, so 3 means that none differs. IS
    // treats two nulls as equal, which a plain = would not; the Currency test uses = and therefore
    // needs its own null case. The join by row id relies on the records having kept the order in
    // which they were copied.
    const QString cmp = QStringLiteral(
        "SELECT count(*) FROM ext.ALLE e JOIN src.Alle a ON a.rowid = e.rowid WHERE "
        "e.JA IS a.Ja AND e.KLEIN IS a.Klein AND e.MITTEL IS a.Mittel AND e.LANG IS a.Lang AND "
        "(%1 OR (e.GELD IS NULL AND a.Geld IS NULL)) AND e.EINFACH IS a.Einfach AND e.DOPPELT IS a.Doppelt AND "
        "e.DATUM IS a.Datum AND e.NAME IS a.Name AND e.NOTIZ IS nullif(a.Notiz, '')%2").arg(geld, binary ? QStringLiteral(" AND e.BILD IS a.Bild") : QString());
    QCOMPARE(back.rows(cmp), QStringList{QStringLiteral("3")});

    // The SQL comparison above went through our own reader on both ways, so an error made in
    // writing and again in reading could cancel out. Comparing with dbfread rules that out.
    auto t = openDbfFile(path, kind, true);
    const QString diff = compareJson(ourJson(*t), dbfreadJson(path));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TstVtab::failedMakeTableLeavesNoFile() {
    QTemporaryDir dir;
    Db d;
    QCOMPARE(d.exec(QStringLiteral("CREATE TABLE Q(Name TEXT); INSERT INTO Q VALUES('kurz'),('viel zu lang');")), QString());
    // The field takes 5 characters: kurz fits with 4, and viel zu lang fails with 12, after one
    // row has been accepted.
    createExternalTable(d.db, QStringLiteral("temp"), QStringLiteral("z"), 3, dir.path(), QStringLiteral("Z"), {{QStringLiteral("Name"), kText, 5}});
    QVERIFY(d.exec(QStringLiteral("INSERT INTO z SELECT Name FROM Q")).startsWith(QStringLiteral("jet:3163:")));
    QCOMPARE(d.exec(QStringLiteral("DROP TABLE z")), QString());
    // Hidden files count too, so a leftover work file would make this fail as well.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // a make-table with no rows still makes the (empty) table
    createExternalTable(d.db, QStringLiteral("temp"), QStringLiteral("z"), 3, dir.path(), QStringLiteral("Z"), {{QStringLiteral("Name"), kText, 5}});
    QCOMPARE(d.exec(QStringLiteral("INSERT INTO z SELECT Name FROM Q WHERE 0")), QString());
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Z.dbf"))));  // the statement's transaction wrote it
    commitNewTable(3, dir.path(), QStringLiteral("Z"));
    QCOMPARE(d.exec(QStringLiteral("DROP TABLE z")), QString());
    // Z is still listed after the virtual table was dropped, although no row was ever copied.
    QCOMPARE(listTables(3, dir.path()), QStringList{QStringLiteral("Z")});
    try {
        // The name z differs from the existing Z only in case and must be refused, since table
        // names are compared without regard to case.
        createExternalTable(d.db, QStringLiteral("temp"), QStringLiteral("z2"), 3, dir.path(), QStringLiteral("z"), {{QStringLiteral("A"), kText, 5}});
        QFAIL("made a table twice");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3010);
    }
}

void TstVtab::readOnlyRefusesWrites() {
    QTemporaryDir dir;
    makeKunden(dir.path());
    const QString path = dir.filePath(QStringLiteral("KUNDEN.dbf"));
    const QByteArray before = fileHash(path);
    Db d;
    attachDatabase(d.db, QStringLiteral("ext"), 3, dir.path(), true);
    // Each kind of write is tried by itself, since all three have to be refused with the same
    // number, and the hash afterwards shows that none of them touched the file.
    for (const char* sql : {"INSERT INTO ext.KUNDEN(NR) VALUES(9)", "UPDATE ext.KUNDEN SET ORT = 'x'", "DELETE FROM ext.KUNDEN"})
        QVERIFY2(d.exec(QString::fromLatin1(sql)).startsWith(QStringLiteral("jet:3027:")), sql);
    QCOMPARE(fileHash(path), before);
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM ext.KUNDEN")), QStringList{QStringLiteral("3")});
    try {
        // The path leads to an existing file, not a folder, and has to be answered as an invalid
        // path.
        createExternalTable(d.db, QStringLiteral("temp"), QStringLiteral("n"), 3, dir.path() + QStringLiteral("/KUNDEN.dbf"), QStringLiteral("N"),
                            {{QStringLiteral("A"), kText, 5}});
        QFAIL("a file taken as a folder");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3044);
    }
    try {
        // Paradox comes from the formats library, which this program doesn't register, so the kind
        // is known by its number but can't be opened.
        attachDatabase(d.db, QStringLiteral("px"), 11, dir.path());
        QFAIL("Paradox is not there yet");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3170);
    }
}

// A damaged file in the folder does not stop the others; the caller learns which and why.
void TstVtab::damagedFileIsListedAndSaysSo() {
    QTemporaryDir dir;
    makeKunden(dir.path());
    // Four bytes can't hold even the fixed 32-byte DBF header, so the table's structure can't be
    // read.
    writeAll(dir.filePath(QStringLiteral("KAPUTT.DBF")), QByteArray("\x03\x01\x02\x03", 4));
    Db d;
    QStringList skipped;
    QCOMPARE(attachDatabase(d.db, QStringLiteral("ext"), 3, dir.path(), false, &skipped),
             (QStringList{QStringLiteral("KAPUTT"), QStringLiteral("KUNDEN")}));
    // The damaged table stands in both lists: among the attached names, so that it can be
    // addressed, and in skipped as its name followed by the reason.
    QCOMPARE(skipped.size(), 1);
    QVERIFY(skipped.first().startsWith(QStringLiteral("KAPUTT: ")));
    // listed, and every use says what is wrong with which file; the good table is not touched
    for (const char* sql : {"SELECT * FROM ext.KAPUTT", "SELECT Count(*) FROM ext.KAPUTT", "DELETE FROM ext.KAPUTT",
                            "INSERT INTO ext.KAPUTT DEFAULT VALUES"}) {
        // rows reports failures as its first row, and value(0) gives an empty text instead of
        // failing if there is none. That way a statement that wrongly succeeds without rows shows
        // up in the check below.
        const QString err = d.rows(QString::fromLatin1(sql)).value(0);
        QVERIFY2(err.contains(QStringLiteral("jet:3049:")) && err.contains(QStringLiteral("KAPUTT.DBF")), qPrintable(err));
    }
    QCOMPARE(d.rows(QStringLiteral("SELECT Count(*) FROM ext.KUNDEN")), QStringList{QStringLiteral("3")});
    QCOMPARE(readAll(dir.filePath(QStringLiteral("KAPUTT.DBF"))), QByteArray("\x03\x01\x02\x03", 4));
    try {
        // Unlike attaching the whole folder, which keeps the damaged table and reports it on use,
        // asking for this one table must fail at once.
        createVirtualTable(d.db, QStringLiteral("temp"), QStringLiteral("k"), 3, dir.path(), QStringLiteral("kaputt"));
        QFAIL("attached a damaged file");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3049);
    }
}

// IN '<path>' [connect]: the other database is attached once per location, in any of the
// spellings of the clause, and a make-table target goes into it.
void TstVtab::otherDatabasesOfAStatement() {
    QTemporaryDir dir;
    const QString dbf = dir.filePath(QStringLiteral("dbf"));
    QDir().mkpath(dbf);
    makeKunden(dbf);
    const QString other = dir.filePath(QStringLiteral("Alt.mdb"));
    {
        Db o;
        // The in-memory handle is swapped for one on a file, and the destructor then closes the
        // new one. The module isn't registered on it, which is fine because it only creates an
        // ordinary table. Despite its ending, Alt.mdb is a SQLite database.
        sqlite3_close(o.db);
        sqlite3_open(other.toUtf8().constData(), &o.db);
        QCOMPARE(o.exec(QStringLiteral("CREATE TABLE Adressen(Name TEXT); INSERT INTO Adressen VALUES('Alt')")), QString());
    }
    Db d;
    const QString s1 = attachExternal(d.db, dbf + QStringLiteral("\\"), QStringLiteral("dBASE IV;"));
    // The same folder, now given inside the connect string with a forward slash and other letter
    // case. The lookup has to recognise it and return the name it already has; attaching it twice
    // would give one file two separate tables.
    QCOMPARE(attachExternal(d.db, QString(), QStringLiteral("dbase iv;DATABASE=") + dbf + QStringLiteral("/;")), s1);
    // A path to a table file stands for the folder that holds it, even if the file's ending is
    // written in capitals.
    QCOMPARE(attachExternal(d.db, dbf + QStringLiteral("/KUNDEN.DBF"), QStringLiteral("dBASE IV;")), s1);
    QCOMPARE(externalKind(d.db, s1), 3);
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM %1.KUNDEN").arg(s1)), QStringList{QStringLiteral("3")});
    // With an empty connect string the path is taken as a SQLite database and gets a schema name
    // of its own.
    const QString s2 = attachExternal(d.db, other, QString());
    QVERIFY(s2 != s1);
    QCOMPARE(d.rows(QStringLiteral("SELECT Name FROM %1.Adressen").arg(s2)), QStringList{QStringLiteral("Alt")});

    // make-table targets: a new DBF in the folder, a new table in the SQLite file
    QList<FieldInfo> made;
    // Returns the name to use in SQL for the new table. Kundenname has 10 characters, the longest
    // name a DBF field can hold, so it is changed to capitals but not shortened.
    const QString target = createTableIn(d.db, s1, QStringLiteral("Export"), {{QStringLiteral("Kundenname"), kText, 30}}, &made);
    QCOMPARE(made.first().column.name, QStringLiteral("KUNDENNAME"));
    QCOMPARE(d.exec(QStringLiteral("INSERT INTO %1 SELECT NAME FROM %2.KUNDEN").arg(target, s1)), QString());
    QCOMPARE(listTables(3, dbf), (QStringList{QStringLiteral("Export"), QStringLiteral("KUNDEN")}));
    const QString t2 = createTableIn(d.db, s2, QStringLiteral("Kopie"), {{QStringLiteral("Nr"), kLong, 4}, {QStringLiteral("Name"), kText, 20}});
    QCOMPARE(d.exec(QStringLiteral("INSERT INTO %1 SELECT NR, NAME FROM %2.KUNDEN").arg(t2, s1)), QString());
    // In a SQLite target the columns keep their Jet type names and widths, so kText with 20 is
    // declared as TEXT(20).
    QCOMPARE(d.rows(QStringLiteral("SELECT type FROM %1.pragma_table_info('Kopie')").arg(s2)), (QStringList{QStringLiteral("LONG"), QStringLiteral("TEXT(20)")}));
    try {
        createTableIn(d.db, s1, QStringLiteral("kunden"), {{QStringLiteral("A"), kText, 5}});
        QFAIL("made a table that exists");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3010);
    }

    // Four ways a location can be wrong, each with its own number: a missing file is 3024, a DBF
    // opened as a SQLite database is 3049, and a missing folder or no path at all is 3044.
    for (const auto& [path, connect, number] : {std::tuple{dir.filePath(QStringLiteral("fehlt.mdb")), QString(), 3024},
                                                std::tuple{dbf + QStringLiteral("/KUNDEN.dbf"), QString(), 3049},
                                                std::tuple{dir.filePath(QStringLiteral("fehlt")), QStringLiteral("dBASE III;"), 3044},
                                                std::tuple{QString(), QStringLiteral("dBASE III;"), 3044}}) {
        try {
            attachExternal(d.db, path, connect);
            QFAIL(qPrintable(path));
        } catch (const DaoError& e) {
            QCOMPARE(e.Number, number);
        }
    }
    detachExternals(d.db);
    // After detaching, the old schema name is no longer known as external and its kind reads 0.
    QCOMPARE(externalKind(d.db, s1), 0);
    QVERIFY(d.rows(QStringLiteral("SELECT count(*) FROM %1.KUNDEN").arg(s1)).first().startsWith(QStringLiteral("ERROR")));
}

// TableDef.Connect + SourceTableName: the link names the source table in the attached database;
// RefreshLink sees tables added to the folder since.
void TstVtab::attachedTables() {
    QTemporaryDir dir;
    makeKunden(dir.path());
    Db d;
    const QString connect = QStringLiteral("dBASE IV;DATABASE=") + dir.path() + QStringLiteral("/;");
    const QString name = linkTable(d.db, connect, QStringLiteral("KUNDEN"));
    QCOMPARE(d.rows(QStringLiteral("SELECT NAME FROM %1 WHERE ORT = 'Köln'").arg(name)), QStringList{QStringLiteral("Schmidt")});
    // Linking the same table again, in another spelling, must give the same name back and not a
    // second link.
    QCOMPARE(linkTable(d.db, connect, QStringLiteral("kunden")), name);
    {
        auto db = openDbfFolder(3, dir.path(), false);
        // The table is added through the DBF layer while the folder is already attached, so the
        // connection doesn't learn of it by itself.
        db->createTable(QStringLiteral("NEU"), {{QStringLiteral("A"), kText, 5}})->append({Cell::text(QStringLiteral("a"))});
    }
    try {
        linkTable(d.db, connect, QStringLiteral("NEU"));
        QFAIL("a table that was not there when the folder was attached");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3078);
    }
    // The last argument asks for the folder to be read again, and only then is NEU found. The link
    // to KUNDEN is checked afterwards, because reading the folder anew must not break the tables
    // already in use.
    const QString neu = linkTable(d.db, connect, QStringLiteral("NEU"), false, true);
    QCOMPARE(d.rows(QStringLiteral("SELECT A FROM %1").arg(neu)), QStringList{QStringLiteral("a")});
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM %1").arg(linkTable(d.db, connect, QStringLiteral("KUNDEN")))), QStringList{QStringLiteral("3")});
    try {
        linkTable(d.db, QStringLiteral("Paradox 5.x;DATABASE=") + dir.path() + QStringLiteral("/;"), QStringLiteral("KUNDEN"));
        QFAIL("no Paradox format in this test");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3170);
    }
}

// A dBASE folder opened as the database itself: its tables are the connection's own, and a
// make-table target is a new file in the folder.
void TstVtab::folderAsTheDatabase() {
    QTemporaryDir dir;
    makeKunden(dir.path(), 7);
    Db d;
    QCOMPARE(attachAsMain(d.db, 7, dir.path()), QStringList{QStringLiteral("KUNDEN")});
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM KUNDEN WHERE ORT = 'Bonn'")), QStringList{QStringLiteral("2")});
    // NR was created as a Long but is declared DOUBLE, because a FoxPro 2.6 number field is read
    // back as one.
    QCOMPARE(d.rows(QStringLiteral("SELECT name, type FROM pragma_table_info('KUNDEN')")),
             (QStringList{QStringLiteral("NR|DOUBLE"), QStringLiteral("NAME|TEXT(20)"), QStringLiteral("ORT|TEXT(20)"), QStringLiteral("NOTIZ|MEMO")}));
    // Since the folder is the main schema, a table created in main becomes a new file there, not a
    // table in SQLite's memory.
    const QString t = createTableIn(d.db, QStringLiteral("main"), QStringLiteral("BONN"), {{QStringLiteral("Name"), kText, 20}});
    QCOMPARE(d.exec(QStringLiteral("INSERT INTO %1 SELECT NAME FROM KUNDEN WHERE ORT = 'Bonn'").arg(t)), QString());
    detachExternals(d.db);  // leaves the database's own tables
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM BONN")), QStringList{QStringLiteral("2")});
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("BONN.dbf"))));
    // FoxPro keeps its memos in an .fpt file, where the dBASE tests above find a .dbt.
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("KUNDEN.fpt"))));
}

// Two connections over one file: while one has written in an open transaction, the other is
// refused (not mixed into it); after the commit it may write.
void TstVtab::oneWriterAtATime() {
    QTemporaryDir dir;
    makeKunden(dir.path());
    Db a, b;
    attachDatabase(a.db, QStringLiteral("ext"), 3, dir.path());
    attachDatabase(b.db, QStringLiteral("ext"), 3, dir.path());
    // The DELETE leaves the transaction open, which keeps the table reserved for the first
    // connection until ROLLBACK.
    QCOMPARE(a.exec(QStringLiteral("BEGIN; DELETE FROM ext.KUNDEN WHERE NR = 1;")), QString());
    QVERIFY(b.exec(QStringLiteral("INSERT INTO ext.KUNDEN(NR) VALUES(7)")).startsWith(QStringLiteral("jet:3260:")));
    QCOMPARE(a.exec(QStringLiteral("ROLLBACK")), QString());
    // The same INSERT that was just refused now goes through, as the other transaction has ended.
    QCOMPARE(b.exec(QStringLiteral("INSERT INTO ext.KUNDEN(NR) VALUES(7)")), QString());
    // The first connection sees 4 rows without attaching again: its own delete was taken back, and
    // the row written by the second connection has been added.
    QCOMPARE(a.rows(QStringLiteral("SELECT count(*) FROM ext.KUNDEN")), QStringList{QStringLiteral("4")});
}

// A statement that fails inside a savepoint that is older than the table's part in the
// transaction: ROLLBACK TO takes back everything, and nothing else.
void TstVtab::rollbackToOlderSavepoint() {
    QTemporaryDir dir;
    makeKunden(dir.path());
    const QByteArray before = fileHash(dir.filePath(QStringLiteral("KUNDEN.dbf")));
    Db d;
    attachDatabase(d.db, QStringLiteral("ext"), 3, dir.path());
    // The savepoint is opened before the table is used, so the table joins the transaction only
    // later and has no mark of its own for s. Rolling back to s must still return it to its
    // starting state.
    QCOMPARE(d.exec(QStringLiteral("SAVEPOINT s;")), QString());
    // The overflow is SQLite's own error, so its text arrives unchanged and without a jet: number.
    QCOMPARE(d.exec(QStringLiteral("INSERT INTO ext.KUNDEN(NR, NAME) SELECT 1, abs(-9223372036854775808)")), QStringLiteral("integer overflow"));
    // The table must still accept writes after the failed statement; this row is then taken back
    // together with the savepoint.
    QCOMPARE(d.exec(QStringLiteral("INSERT INTO ext.KUNDEN(NR) VALUES(8)")), QString());
    QCOMPARE(d.exec(QStringLiteral("ROLLBACK TO s; RELEASE s;")), QString());
    QCOMPARE(d.rows(QStringLiteral("SELECT count(*) FROM ext.KUNDEN")), QStringList{QStringLiteral("3")});
    QCOMPARE(fileHash(dir.filePath(QStringLiteral("KUNDEN.dbf"))), before);
    // Savepoint t lies inside s. Rolling back to t removes only record 10, and releasing s, the
    // outermost savepoint, commits record 9 and ends t along with it.
    QCOMPARE(d.exec(QStringLiteral("SAVEPOINT s; INSERT INTO ext.KUNDEN(NR) VALUES(9); SAVEPOINT t; INSERT INTO ext.KUNDEN(NR) VALUES(10);"
                                   " ROLLBACK TO t; RELEASE s;")), QString());
    QCOMPARE(d.rows(QStringLiteral("SELECT NR FROM ext.KUNDEN WHERE NR > 3")), QStringList{QStringLiteral("9.0")});
}

QTEST_GUILESS_MAIN(TstVtab)
#include "tst_vtab.moc"
