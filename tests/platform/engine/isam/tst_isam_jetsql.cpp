// The import and export statements of Jet SQL over dBASE folders: the IN forms resolved through
// the external tables, run by the Jet SQL translator on a SQLite database.
#include "Dbf.h"
#include "Formate.h"
#include "Isam.h"
#include "IsamTestUtil.h"
#include "JetSql.h"
#include "Wert.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace isamtest;

namespace {

// Sends Jet SQL statements with IN clauses to a SQLite connection and checks what arrives in the
// dBASE, FoxPro, Paradox and Excel files they name. A statement goes from run or rows to
// jetsql::runStatement, which asks the schema's attachName callback for the external database;
// makeTable instead creates and fills an external SELECT INTO target itself, under a savepoint.
// The results are read back through SQL, by an independent reader such as dbfread or pxlib, or
// compared byte for byte with an earlier copy. Tests that touch Jet, Paradox or Excel files call
// registerFormate before they open a connection.
struct Connection {
    sqlite3* db = nullptr;
    // Starts on a null handle because db is opened only in the constructor body; it is replaced
    // there once the connection exists.
    jetsql::SqliteSchema schema{nullptr};
    explicit Connection(const QString& file = QStringLiteral(":memory:")) {
        sqlite3_open(file.toUtf8().constData(), &db);
        jetsql::registerJetSql(db);
        schema = jetsql::SqliteSchema(db);
        // The callback must be set after the assignment above, which replaces the whole schema
        // object. It captures this, so a Connection has to stay where it was built: a copied or
        // moved one would still attach through the old object's handle.
        schema.attachName = [this](const jetsql::External& e) { return isam::attachExternal(db, e.path, e.connect); };
    }
    ~Connection() {
        // The attached databases are let go while the handle is still open, since detaching needs
        // a live connection. The tests rely on this point too: a block around a Connection decides
        // when its external files are closed and can be read by another program.
        isam::detachExternals(db);
        sqlite3_close_v2(db);
    }
    // Returns the number of rows the statement wrote, which the tests compare directly. A failure
    // arrives as a DaoError exception, not as a return value.
    qint64 run(const QString& sql) { return jetsql::runStatement(db, schema, sql); }
    QStringList rows(const QString& sql) {
        QStringList out;
        jetsql::RunCallbacks cb;
        cb.onRow = [&](const QVariantList& row) {
            QStringList cells;
            // A null cell becomes the word NULL so that it differs from an empty text in the
            // joined row; a text that really reads NULL would look the same.
            for (const QVariant& v : row) cells << (IstNull(v) ? QStringLiteral("NULL") : v.toString());
            out << cells.join(u'|');
            return true;
        };
        jetsql::runStatement(db, schema, sql, {}, cb);
        return out;
    }
    // A make-table statement whose target lies in another database, as the engine runs it.
    qint64 makeTable(const QString& sql) {
        const jetsql::Translation tr = jetsql::translate(sql, schema);
        // Only SELECT INTO with an external target is handled below. For everything else the
        // translation is dropped and run starts again from the original text.
        if (tr.kind != jetsql::StatementKind::SelectInto || !tr.targetExternal.present) return run(sql);
        QList<isam::Column> cols;
        // Only name and type come from the query, and the width is passed as 0. That is why the
        // Paradox test expects its Name field to be 255 wide although the source column is
        // TEXT(20).
        for (const jetsql::ResultColumn& c : tr.columns) cols << isam::Column{c.name, c.type, 0};
        QList<isam::FieldInfo> made;
        char* msg = nullptr;
        // Creating the table and filling it must succeed or fail together. A savepoint does this
        // in both situations the tests use: with no transaction open it starts one, and after a
        // BEGIN it nests, leaving the final decision to the outer COMMIT or ROLLBACK.
        sqlite3_exec(db, "SAVEPOINT jet_statement", nullptr, nullptr, nullptr);
        try {
            const QString target = isam::createTableIn(db, isam::attachExternal(db, tr.targetExternal.path, tr.targetExternal.connect),
                                                       tr.targetTable, cols, &made);
            QStringList names;
            // The insert uses the field names the new table really got, as reported in made,
            // because a format may change them: dBASE turns Kundenname into KUNDENNAME. Values are
            // matched by position, so the order of made has to follow the order of the selected
            // columns.
            for (const isam::FieldInfo& f : made) names << QLatin1Char('"') + f.column.name + QLatin1Char('"');
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) %3").arg(target, names.join(u','), tr.sql);
            if (sqlite3_exec(db, insert.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
                sqlite3_free(msg);
                // The exception is built from the connection's last error, so this has to happen
                // before the handler below runs its ROLLBACK, which would replace that error.
                throw jetsql::errorFromSqlite(db, sqlite3_errcode(db));
            }
            // Read straight after the INSERT, before another statement can change the counter.
            const qint64 n = sqlite3_changes64(db);
            sqlite3_exec(db, "RELEASE jet_statement", nullptr, nullptr, nullptr);
            return n;
        } catch (...) {
            // ROLLBACK TO undoes the work but leaves the savepoint itself on the stack. Without
            // the RELEASE that follows, a transaction started by the savepoint would stay open and
            // hold up the next statement.
            sqlite3_exec(db, "ROLLBACK TO jet_statement; RELEASE jet_statement", nullptr, nullptr, nullptr);
            throw;
        }
    }
};

// Makes a path into an SQL string literal by doubling its apostrophes: /tmp/o'x becomes
// '/tmp/o''x'.
QString quoted(const QString& path) {
    QString p = path;
    return QLatin1Char('\'') + p.replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
}

void makeKunden(const QString& folder) {
    // The rows are chosen for the counts used later: two customers in Bonn, one in Köln, and the
    // Köln row has no memo. They are written through the dBASE layer itself, so a test starts from
    // a file that no SQL statement has touched.
    auto db = isam::openDbfFolder(3, folder, false);
    auto t = db->createTable(QStringLiteral("KUNDEN"), {{QStringLiteral("Nr"), isam::kLong, 4}, {QStringLiteral("Name"), isam::kText, 20},
                                                        {QStringLiteral("Ort"), isam::kText, 20}, {QStringLiteral("Notiz"), isam::kMemo, 0}});
    t->begin();
    t->append({isam::Cell::integer(1), isam::Cell::text(QStringLiteral("Müller")), isam::Cell::text(QStringLiteral("Bonn")), isam::Cell::text(QStringLiteral("erster"))});
    t->append({isam::Cell::integer(2), isam::Cell::text(QStringLiteral("Schmidt")), isam::Cell::text(QStringLiteral("Köln")), isam::Cell::null()});
    t->append({isam::Cell::integer(3), isam::Cell::text(QStringLiteral("Weiß")), isam::Cell::text(QStringLiteral("Bonn")), isam::Cell::text(QStringLiteral("dritter"))});
    t->commit();
}

} // namespace

// QTest runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table of cases first, and its namesake then runs once per row. Each test makes its own
// temporary folder, so they share no files.
class TstIsamJetSql : public QObject {
    Q_OBJECT

private slots:
    void importAndExport();
    void everyTypeOutAndBack();
    void legacyJetFileIsReadOnly();
    void paradoxTableReadsBackAfterEveryWrite();
    void failedMakeTableLeavesNothing_data();
    void failedMakeTableLeavesNothing();
    void damagedTableIsNamedAsDamaged_data();
    void damagedTableIsNamedAsDamaged();
};

// The statements the import and export window builds, on both sides, with a Windows-style path.
void TstIsamJetSql::importAndExport() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Dbf"));
    QDir().mkpath(folder);
    makeKunden(folder);
    // Turns the Linux path into the Windows spelling with a closing backslash, so /tmp/a/Dbf is
    // written as '\tmp\a\Dbf\'. The statements below work only if the external lookup accepts that
    // form.
    const QString in = QStringLiteral(" IN %1 'dBASE IV;'").arg(quoted(QString(folder).replace(u'/', u'\\') + u'\\'));
    {
        Connection c(dir.filePath(QStringLiteral("Daten.db")));
        // import into a new table, with the source's types
        QCOMPARE(c.run(QStringLiteral("SELECT * INTO [Kunden2] FROM [KUNDEN]") + in), 3);
        QCOMPARE(c.rows(QStringLiteral("SELECT NAME, ORT FROM Kunden2 WHERE NR = 3")), QStringList{QStringLiteral("Weiß|Bonn")});
        // import into an existing table
        QCOMPARE(c.run(QStringLiteral("INSERT INTO [Kunden2] SELECT * FROM [KUNDEN]") + in), 3);
        // export into the existing dBASE table
        QCOMPARE(c.run(QStringLiteral("INSERT INTO [KUNDEN]") + in + QStringLiteral(" SELECT * FROM [Kunden2] WHERE NR = 2")), 2);
        // Kunden2 holds each customer twice by now, so NR = 2 exported two rows and KUNDEN grew
        // from 3 to 5. Köln counts 3: the original row and the two exported ones.
        QCOMPARE(c.rows(QStringLiteral("SELECT Count(*) FROM [KUNDEN]") + in + QStringLiteral(" WHERE [KUNDEN].Ort = 'Köln'")), QStringList{QStringLiteral("3")});
        // the bracket form of stored queries
        QCOMPARE(c.rows(QStringLiteral("SELECT Count(*) FROM [KUNDEN] IN '' [dBASE IV;DATABASE=%1/]").arg(folder)), QStringList{QStringLiteral("5")});
        // a refused value takes back the whole statement
        QVERIFY_THROWS_EXCEPTION(DaoError, c.run(QStringLiteral("INSERT INTO [KUNDEN]") + in + QStringLiteral(" SELECT NR, NAME & ' mit einem viel zu langen Zusatz' AS NAME, ORT, NOTIZ FROM [Kunden2]")));
        // The added text alone has 32 characters and NAME holds 20, so the INSERT fails on its
        // length; the count must still be the 5 from before.
        QCOMPARE(c.rows(QStringLiteral("SELECT Count(*) FROM [KUNDEN]") + in), QStringList{QStringLiteral("5")});
    }
    {
        // clearing the export target: the folder opened as the database
        Connection f;
        isam::attachAsMain(f.db, 3, folder);
        // Removes the three Köln rows and leaves Müller and Weiß. No IN clause is needed, since
        // the folder's tables now belong to the connection's main schema.
        QCOMPARE(f.run(QStringLiteral("DELETE * FROM [KUNDEN] WHERE [Ort] = 'Köln'")), 3);
        QCOMPARE(f.rows(QStringLiteral("SELECT Count(*) FROM [KUNDEN]")), QStringList{QStringLiteral("2")});
    }
    // closed: the deleted rows are packed out, and dbfread reads what is left
    const QJsonArray rows = dbfreadJson(folder + QStringLiteral("/KUNDEN.dbf"))[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 2);
    // Index 1 is the second remaining record and then its second field, Name. Weiß in this place
    // shows that the surviving records kept their order.
    QCOMPARE(rows[1].toArray()[1].toString(), QStringLiteral("Weiß"));
}

// A table with every field type goes out into a new DBF with SELECT ... INTO ... IN and comes
// back in with SELECT ... INTO ... FROM ... IN, with the same values.
void TstIsamJetSql::everyTypeOutAndBack() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Fox"));
    QDir().mkpath(folder);
    Connection c(dir.filePath(QStringLiteral("Daten.db")));
    char* msg = nullptr;
    // The first row holds upper or lower limits of the integer types, the second zeros, negatives
    // and nulls. Currency is stored as an integer scaled by 10000, so 123456789 means 12345.6789
    // and -5 means -0.0005.
    QCOMPARE(sqlite3_exec(c.db,
                          "CREATE TABLE Alle(Ja BIT, Klein BYTE, Mittel SHORT, Lang LONG, Geld CURRENCY, Einfach SINGLE, Doppelt DOUBLE,"
                          " Datum DATETIME, Name TEXT(40), Notiz MEMO, Bild LONGBINARY);"
                          "INSERT INTO Alle VALUES(-1, 255, -32768, 2147483647, 123456789, 1.5, 0.1, '2004-03-01', 'Grüße', 'lang', x'00ff10');"
                          "INSERT INTO Alle VALUES(0, 0, 7, -2147483648, -5, -0.25, 1e13, '1899-12-30', 'O''Neil', NULL, NULL);",
                          nullptr, nullptr, &msg),
             SQLITE_OK);
    const QString in = QStringLiteral(" IN %1 'FoxPro 2.6;'").arg(quoted(folder));
    QCOMPARE(c.makeTable(QStringLiteral("SELECT * INTO [ALLE]") + in + QStringLiteral(" FROM [Alle]")), 2);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/ALLE.dbf")));
    // The second export must be refused because ALLE.dbf exists by now; a make-table statement
    // does not overwrite its target.
    QVERIFY_THROWS_EXCEPTION(DaoError, c.makeTable(QStringLiteral("SELECT * INTO [ALLE]") + in + QStringLiteral(" FROM [Alle]")));

    // A second connection on a fresh database, so the values compared below can only have come
    // from the DBF file.
    Connection back(dir.filePath(QStringLiteral("Zurueck.db")));
    QCOMPARE(back.run(QStringLiteral("SELECT * INTO [Zurueck] FROM [ALLE]") + in), 2);
    // Shows the scaled Currency values as numbers, with -5 appearing as -5e-04. The binary column
    // is checked by its length, 3 for the bytes 00 ff 10, and stays NULL where nothing was stored.
    QCOMPARE(back.rows(QStringLiteral("SELECT JA, KLEIN, MITTEL, LANG, GELD, EINFACH, DOPPELT, DATUM, NAME, NOTIZ, Len(BILD) FROM Zurueck")),
             (QStringList{QStringLiteral("true|255|-32768|2147483647|12345.6789|1.5|0.1|2004-03-01T00:00:00.000|Grüße|lang|3"),
                          QStringLiteral("false|0|7|-2147483648|-5e-04|-0.25|1e+13|1899-12-30T00:00:00.000|O'Neil|NULL|NULL")}));
    // The same file is read by our reader and by dbfread. compareJson gives back the difference as
    // text, and an empty text means that both agree.
    const QString diff = compareJson(ourJson(*isam::openDbfFile(folder + QStringLiteral("/ALLE.dbf"), 7, true)),
                                     dbfreadJson(folder + QStringLiteral("/ALLE.dbf")));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// IN '<file.mdb>' naming a legacy Jet file (from a Debian package): read through the formats
// library, never written.
void TstIsamJetSql::legacyJetFileIsReadOnly() {
    const QString mdb = QStringLiteral("/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb");
    // A missing sample file fails the test with a hint instead of skipping it.
    QVERIFY2(QFileInfo::exists(mdb), "run scripts/setup");
    isam::registerFormate();
    QTemporaryDir dir;
    Connection c(dir.filePath(QStringLiteral("Daten.db")));
    const QString in = QStringLiteral(" IN ") + quoted(mdb);
    // The expected number is counted from the source itself, so the test doesn't depend on how
    // many rows the sample holds.
    QCOMPARE(c.run(QStringLiteral("SELECT * INTO [Kopie] FROM [Monitor_Authenticate]") + in),
             c.rows(QStringLiteral("SELECT Count(*) FROM [Monitor_Authenticate]") + in).value(0).toLongLong());
    // A plain try block is used where the error number matters, because QVERIFY_THROWS_EXCEPTION
    // checks only the type. If the DELETE went through, QFAIL would end the test.
    try {
        c.run(QStringLiteral("DELETE * FROM [Monitor_Authenticate]") + in);
        QFAIL("wrote to a Jet file");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3027);
    }
}

namespace {

// The table as pxlib alone reads it (the field lines, "--", the records).
QStringList pxlibReads(const QString& file) {
    QProcess p;
    p.start(QStringLiteral(PX_LESEN), {file});
    p.waitForFinished();
    QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // A failing reader adds its exit code and error text as one more line, so the caller's
    // comparison fails and shows the reason. Blank lines were dropped above, which removes the
    // empty piece after the last line feed.
    if (p.exitCode() != 0) lines << QStringLiteral("exit %1: ").arg(p.exitCode()) + QString::fromLatin1(p.readAllStandardError());
    return lines;
}

} // namespace

// A Paradox table made by SELECT ... INTO, then changed by UPDATE, INSERT and DELETE: after each
// statement pxlib alone reads the field names, types and values we wrote.
void TstIsamJetSql::paradoxTableReadsBackAfterEveryWrite() {
    // Paradox is reachable only after this registration; tst_vtab.cpp, which doesn't call it,
    // expects error 3170 for the same kind.
    isam::registerFormate();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Px"));
    QDir().mkpath(folder);
    Connection c(dir.filePath(QStringLiteral("Daten.db")));
    QCOMPARE(sqlite3_exec(c.db,
                          "CREATE TABLE Artikel(Nr SHORT, Name TEXT(20), Preis DOUBLE, Tag DATETIME);"
                          "INSERT INTO Artikel VALUES(1, 'Schraube', 0.25, '2026-12-26');"
                          "INSERT INTO Artikel VALUES(2, 'Mutter', 0.1, NULL);"
                          "INSERT INTO Artikel VALUES(3, NULL, 12.5, '1999-01-31');",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    const QString in = QStringLiteral(" IN %1 'Paradox 4.x;'").arg(quoted(folder));
    const QString file = folder + QStringLiteral("/Artikel.DB");
    const QStringList heading = {QStringLiteral("Nr 3 2"), QStringLiteral("Name 1 255"), QStringLiteral("Preis 6 8"),
                                 QStringLiteral("Tag 2 4"), QStringLiteral("--")};
    QCOMPARE(c.makeTable(QStringLiteral("SELECT * INTO [Artikel]") + in + QStringLiteral(" FROM [Artikel]")), 3);
    QCOMPARE(pxlibReads(file), heading + QStringList({QStringLiteral("1|Schraube|0.25|2026-12-26"), QStringLiteral("2|Mutter|0.1|NULL"),
                                                      QStringLiteral("3|NULL|12.5|1999-01-31")}));
    QCOMPARE(c.run(QStringLiteral("UPDATE [Artikel]") + in + QStringLiteral(" SET [Name] = 'Mutter M8', [Preis] = 0.15 WHERE [Nr] = 2")), 1);
    // Two tables named Artikel are involved. The IN clause belongs to the INSERT target, the
    // Paradox file, while the SELECT reads the local SQLite table, where row 1 still has its first
    // values. Nr + 10 gives the new record number 11.
    QCOMPARE(c.run(QStringLiteral("INSERT INTO [Artikel]") + in + QStringLiteral(" SELECT Nr + 10 AS Nr, Name, Preis, Tag FROM Artikel WHERE Nr = 1")), 1);
    QCOMPARE(c.run(QStringLiteral("DELETE * FROM [Artikel]") + in + QStringLiteral(" WHERE [Nr] = 3")), 1);
    // Row 2 carries the changed name and price, row 3 is gone, and row 11 follows at the end.
    QCOMPARE(pxlibReads(file), heading + QStringList({QStringLiteral("1|Schraube|0.25|2026-12-26"), QStringLiteral("2|Mutter M8|0.15|NULL"),
                                                      QStringLiteral("11|Schraube|0.25|2026-12-26")}));
    QCOMPARE(c.rows(QStringLiteral("SELECT [Name] FROM [Artikel]") + in + QStringLiteral(" WHERE [Nr] = 11")), QStringList{QStringLiteral("Schraube")});
    // a table of one field keeps its heading too
    QCOMPARE(c.makeTable(QStringLiteral("SELECT Name INTO [Namen]") + in + QStringLiteral(" FROM [Artikel] WHERE Nr = 1")), 1);
    QCOMPARE(pxlibReads(folder + QStringLiteral("/Namen.DB")), (QStringList{QStringLiteral("Name 1 255"), QStringLiteral("--"), QStringLiteral("Schraube")}));
    QCOMPARE(c.rows(QStringLiteral("SELECT * FROM [Namen]") + in), QStringList{QStringLiteral("Schraube")});
}

void TstIsamJetSql::failedMakeTableLeavesNothing_data() {
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("target");    // folder or workbook, under the test folder
    QTest::addColumn<QString>("existing");  // a workbook that is there before ("" = none)
    QTest::newRow("dBASE IV") << "dBASE IV;" << "Ziel" << "";
    QTest::newRow("FoxPro 2.6") << "FoxPro 2.6;" << "Ziel" << "";
    QTest::newRow("FoxPro 3.0") << "FoxPro 3.0;" << "Ziel" << "";
    QTest::newRow("Paradox 5.x") << "Paradox 5.x;" << "Ziel" << "";
    // For the Excel cases the target is a workbook inside Ziel, while the cases above name the
    // folder itself. Either way new files show up in the listing of Ziel.
    QTest::newRow("Excel 5.0, new workbook") << "Excel 5.0;" << "Ziel/Neu.xls" << "";
    QTest::newRow("Excel 4.0, new workbook") << "Excel 4.0;" << "Ziel/Neu.xls" << "";
    QTest::newRow("Excel 5.0, existing workbook") << "Excel 5.0;" << "Ziel/Test95.xls"
                                                  << "/usr/share/doc/libspreadsheet-parseexcel-perl/examples/sample/Excel/Test95.xls";
}

// A make-table statement that fails on its second row, or copies nothing, in a transaction that
// is then taken back, leaves no file and no sheet behind, and a workbook as it was.
void TstIsamJetSql::failedMakeTableLeavesNothing() {
    QFETCH(QString, connect);
    QFETCH(QString, target);
    QFETCH(QString, existing);
    isam::registerFormate();
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Ziel")));
    const QString path = dir.filePath(target);
    if (!existing.isEmpty()) QVERIFY2(QFile::copy(existing, path), "run scripts/setup");
    const QByteArray before = readAll(path);
    // Hidden files are listed as well, so a temporary file left under a dotted name would be
    // noticed.
    auto folderFiles = [&] { return QDir(dir.filePath(QStringLiteral("Ziel"))).entryList(QDir::Files | QDir::Hidden); };
    const QStringList filesBefore = folderFiles();
    Connection c(dir.filePath(QStringLiteral("Daten.db")));
    // hex(zeroblob(150)) yields 300 characters. SQLite doesn't enforce TEXT(255) and stores them,
    // but the export target refuses them. The short first row makes sure the failure comes after a
    // row has already been accepted.
    QCOMPARE(sqlite3_exec(c.db, "CREATE TABLE Quelle(Nr LONG, Text TEXT(255)); INSERT INTO Quelle VALUES(1, 'kurz');"
                                "INSERT INTO Quelle VALUES(2, hex(zeroblob(150)));", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString in = QStringLiteral(" IN %1 '%2'").arg(quoted(path), connect);
    try {
        c.makeTable(QStringLiteral("SELECT Nr, Text INTO [Neu]") + in + QStringLiteral(" FROM [Quelle]"));
        QFAIL("a value too long was written");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3163);
    }
    QCOMPARE(folderFiles(), filesBefore);
    QVERIFY(readAll(path) == before);
    // the same statement inside a transaction that is taken back afterwards
    QCOMPARE(sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    // Only Nr is copied this time, so both rows fit. The same table name can be used again only
    // because the failed attempt left nothing behind. The savepoint's RELEASE inside makeTable
    // commits nothing here, as BEGIN opened the outer transaction.
    QCOMPARE(c.makeTable(QStringLiteral("SELECT Nr INTO [Neu]") + in + QStringLiteral(" FROM [Quelle]")), 2);
    QCOMPARE(sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(folderFiles(), filesBefore);
    QVERIFY(readAll(path) == before);
}

void TstIsamJetSql::damagedTableIsNamedAsDamaged_data() {
    // A keyword that the test turns into one change to T.dbf or its memo file. The paradox case
    // instead writes an empty T.db and makes no dBASE table.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("names");  // the file the message names
    const QString dbase = QStringLiteral("dBASE IV;");
    QTest::newRow("zero bytes") << "empty" << dbase << 3049 << "T.dbf";
    QTest::newRow("cut in the header") << "header" << dbase << 3049 << "T.dbf";
    QTest::newRow("cut in a record") << "cut" << dbase << 3049 << "T.dbf";
    QTest::newRow("record count past the end") << "count" << dbase << 3049 << "T.dbf";
    QTest::newRow("wrong header length") << "headerlen" << dbase << 3049 << "T.dbf";
    QTest::newRow("wrong record length") << "reclen" << dbase << 3049 << "T.dbf";
    QTest::newRow("random bytes") << "random" << dbase << 3049 << "T.dbf";
    QTest::newRow("memo file missing") << "nomemo" << dbase << 3024 << "T.dbt";
    QTest::newRow("memo file empty") << "emptymemo" << dbase << 3049 << "T.dbt";
    QTest::newRow("Paradox table of zero bytes") << "paradox" << QStringLiteral("Paradox 5.x;") << 3049 << "T.db";
}

// A damaged table of an external folder is listed and, when used, answers with an error that
// names its file and says what is wrong (never "not found"), and the file stays as it was.
void TstIsamJetSql::damagedTableIsNamedAsDamaged() {
    QFETCH(QString, damage);
    QFETCH(QString, connect);
    QFETCH(int, error);
    QFETCH(QString, names);
    isam::registerFormate();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Ext"));
    QDir().mkpath(folder);
    const QString dbf = folder + QStringLiteral("/T.dbf"), dbt = folder + QStringLiteral("/T.dbt");
    if (damage == u"paradox") {
        writeAll(folder + QStringLiteral("/T.db"), {});
    } else {
        makeKunden(folder);
        QVERIFY(QFile::rename(folder + QStringLiteral("/KUNDEN.dbf"), dbf));
        QVERIFY(QFile::rename(folder + QStringLiteral("/KUNDEN.dbt"), dbt));
        QByteArray b = readAll(dbf);
        // The DBF header stores both lengths with the low byte first, so the bytes A1 00 mean 161.
        // The casts keep a byte above 127 from turning negative before it is combined.
        const int headerLen = quint8(b[8]) | quint8(b[9]) << 8, recLen = quint8(b[10]) | quint8(b[11]) << 8;
        // Cutting to 20 bytes ends inside the fixed 32-byte header, and cut keeps one and a half
        // of the three records. count puts 0x70, or 112, into the low byte of the record count.
        // random uses a formula, starting 13, 151, so each run sees the same bytes.
        if (damage == u"empty") b.clear();
        else if (damage == u"header") b.truncate(20);
        else if (damage == u"cut") b.truncate(headerLen + recLen + recLen / 2);
        else if (damage == u"count") b[4] = char(0x70);
        else if (damage == u"headerlen") b[8] = char(b[8] + 5);
        else if (damage == u"reclen") b[10] = char(b[10] - 3);
        else if (damage == u"random") for (int i = 0; i < b.size(); ++i) b[i] = char((i * 7919 + 13) % 251);
        else if (damage == u"nomemo") QVERIFY(QFile::remove(dbt));
        else if (damage == u"emptymemo") writeAll(dbt, {});
        writeAll(dbf, b);
    }
    const QString file = folder + u'/' + names;
    const QByteArray before = readAll(file);
    Connection c(dir.filePath(QStringLiteral("Daten.db")));
    const QString in = QStringLiteral(" IN %1 '%2'").arg(quoted(folder), connect);
    // Reading and deleting are both tried, because each has to report the damage by itself. rows
    // can run the DELETE too; it simply gets no rows back.
    for (const QString& sql : {QStringLiteral("SELECT * FROM [T]") + in, QStringLiteral("DELETE * FROM [T]") + in}) {
        try {
            c.rows(sql);
            QFAIL(qPrintable(QStringLiteral("a damaged table was read: ") + sql));
        } catch (const DaoError& e) {
            QVERIFY2(e.Number == error && e.Description.contains(names, Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("%1 %2").arg(e.Number).arg(e.Description)));
        }
    }
    // After both errors the folder must still list T, so a user sees the damaged table instead of
    // an unexplained gap.
    QCOMPARE(isam::listTables(connect == u"dBASE IV;" ? 3 : 11, folder), QStringList{QStringLiteral("T")});
    QVERIFY(readAll(file) == before);
}

// This main creates only a QCoreApplication, so the tests run without a display. The moc file has
// to be included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstIsamJetSql)
#include "tst_isam_jetsql.moc"
