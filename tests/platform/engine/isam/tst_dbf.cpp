// The DBF reader and writer on real files: what we write, what others wrote, damaged files.
#include "Dbf.h"
#include "IsamTestUtil.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace isam;
using namespace isamtest;

namespace {

// The column order here is a contract: row() builds its cells in the same order, and roundTrip()
// checks them by position, so index 5 is Betrag and index 9 is Notiz. A new column has to be added
// in all three places.
QList<Column> everyType(bool withBinary) {
    QList<Column> c{
        {QStringLiteral("Nr"), kLong, 4},
        {QStringLiteral("Name"), kText, 30},
        {QStringLiteral("Aktiv"), kBoolean, 1},
        {QStringLiteral("Klein"), kByte, 1},
        {QStringLiteral("Mittel"), kInteger, 2},
        {QStringLiteral("Betrag"), kCurrency, 8},
        {QStringLiteral("Einzel"), kSingle, 4},
        {QStringLiteral("Wert"), kDouble, 8},
        {QStringLiteral("Datum"), kDate, 8},
        {QStringLiteral("Notiz"), kMemo, 0},
    };
    // Bild goes last so that the ten columns before it keep their indexes whether or not the
    // format takes binary data; only then does index 10 exist.
    if (withBinary) c << Column{QStringLiteral("Bild"), kLongBinary, 0};
    return c;
}

// Builds one record for the everyType() columns. Null and empty differ here: a null QString, a
// null datum pointer or a null QByteArray becomes a null cell, while an empty but non-null string
// stays a text cell. betragScaled is the currency value times 10000, so 125000 stands for 12.5.
QList<Cell> row(qint64 nr, const QString& name, bool aktiv, qint64 klein, qint64 mittel, qint64 betragScaled,
                double einzel, double wert, const char* datum, const QString& notiz, const QByteArray& bild = {}) {
    // True is stored as -1, the Jet value for Yes, and roundTrip() expects that same -1 back
    // rather than 1.
    QList<Cell> r{Cell::integer(nr), name.isNull() ? Cell::null() : Cell::text(name), Cell::integer(aktiv ? -1 : 0),
                  Cell::integer(klein), Cell::integer(mittel), Cell::integer(betragScaled), Cell::real(einzel),
                  Cell::real(wert), datum ? Cell::text(QByteArray(datum)) : Cell::null(),
                  notiz.isNull() ? Cell::null() : Cell::text(notiz)};
    r << (bild.isNull() ? Cell::null() : Cell::blob(bild));
    return r;
}

} // namespace

// The tests check files in three ways: read back through our own reader, read by dbfread as an
// independent judge, and compared as raw bytes or hashes. Tests that write do so in a temporary
// folder of their own, so they don't depend on each other's files or order. A slot ending in _data
// supplies the rows for the slot of the same name, and its column names must match the QFETCH
// names there.
class TstDbf : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the first test. Going over RLIMIT_FSIZE raises SIGXFSZ, which by
    // default ends the process; once ignored, the write call returns an error instead, and
    // failedAppendLeavesFileAsItWas() can see how the engine handles it.
    void initTestCase() { ::signal(SIGXFSZ, SIG_IGN); }

    void roundTrip_data();
    void roundTrip();
    void refusedValues_data();
    void refusedValues();
    void fieldNames_data();
    void fieldNames();
    void deleteUpdateAndPack();
    void rollbackRestoresFile();
    void newTableAppearsOnCommitOnly();
    void failedAppendLeavesFileAsItWas();
    void codePageOfDriverByte();
    void textThroughCodePagesAsConverter();
    void numbersReadAsStrtod();
    void numbersWrittenAsPrintf();
    void foreignFiles_data();
    void foreignFiles();
    void structuralIndexIsReadOnly();
    void badFiles_data();
    void badFiles();
    void caseInsensitiveNames();
    void longCharacterField();
};

// The kind number selects the format for openDbfFolder() and openDbfFile(). memoExt is the
// extension the memo file must have: dbt for the dBASE kinds, fpt for the FoxPro ones.
void TstDbf::roundTrip_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("memoExt");
    QTest::newRow("dBASE III") << 2 << "dbt";
    QTest::newRow("dBASE IV") << 3 << "dbt";
    QTest::newRow("dBASE 5") << 4 << "dbt";
    QTest::newRow("FoxPro 2.6") << 7 << "fpt";
    QTest::newRow("FoxPro 3.0") << 8 << "fpt";
}

// Every Jet type written, read back by us after reopening and by dbfread with the same values.
void TstDbf::roundTrip() {
    QFETCH(int, kind);
    QFETCH(QString, memoExt);
    QTemporaryDir dir;
    // Of the kinds tested here, only 7 and 8 pass this, so the Bild column is written for the two
    // FoxPro formats alone.
    const bool binary = kind >= 5;
    // Long enough that the memo can't pass as a short field value, and the umlauts at its very end
    // show that neither the tail nor the code page conversion is lost.
    const QString longMemo = QString(3000, u'x') + QStringLiteral(" Ende äöüß");
    {
        // The inner block matters: table and folder are destroyed at its end, so the checks below
        // look at closed files and a fresh reader, not at anything still held in memory.
        auto db = openDbfFolder(kind, dir.path(), false);
        auto t = db->createTable(QStringLiteral("Kunden"), everyType(binary));
        t->begin();
        // The first row carries limits: 255 is the largest Byte, -32768 the smallest Integer. The
        // binary value starts with a zero byte, so its length of 7 is given outright; taken as a C
        // string it would be empty.
        t->append(row(1, QStringLiteral("Müller, Jürgen"), true, 255, -32768, 125000, 1.5, 3.14159265358979, "2004-03-01",
                      QStringLiteral("kurz"), QByteArray("\x00\x01\xff bin", 7)));
        // The null row: name, date, memo and binary are null while the numbers are not, so the
        // checks on r2 can tell a null from a zero.
        t->append(row(2, QString(), false, 0, 12, -99990000, -0.25, 1e15, nullptr, QString(), QByteArray()));
        t->append(row(3, QStringLiteral("O'Neil \"Zitat\""), true, 7, 0, 0, 0, -123456.789, "1899-12-30", longMemo,
                      QByteArray(5000, 'b')));
        t->commit();
    }
    const QString path = dir.filePath(QStringLiteral("Kunden.dbf"));
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Kunden.") + memoExt)));
    // Hidden files are counted too, so a leftover work file with a leading dot would also raise
    // the count above the table and its memo file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary file left

    auto t = openDbfFile(path, kind, true);
    const QJsonObject ours = ourJson(*t);
    const QJsonArray rows = ours[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 3);
    const QJsonArray r1 = rows[0].toArray(), r2 = rows[1].toArray(), r3 = rows[2].toArray();
    QCOMPARE(r1[1].toString(), QStringLiteral("Müller, Jürgen"));
    QCOMPARE(r1[2].toDouble(), -1.0);
    QCOMPARE(r1[3].toDouble(), 255.0);
    QCOMPARE(r1[4].toDouble(), -32768.0);
    // 125000 was written as a scaled currency and comes back as 12.5, so the division by 10000 has
    // taken place by the time the value is in the JSON.
    QCOMPARE(r1[5].toDouble(), 12.5);
    QCOMPARE(r1[6].toDouble(), 1.5);
    QCOMPARE(r1[7].toDouble(), 3.14159265358979);
    QCOMPARE(r1[8].toString(), QStringLiteral("2004-03-01"));
    QCOMPARE(r1[9].toString(), QStringLiteral("kurz"));
    QVERIFY(r2[1].isNull());
    QCOMPARE(r2[2].toDouble(), 0.0);
    QCOMPARE(r2[5].toDouble(), -9999.0);
    QCOMPARE(r2[7].toDouble(), 1e15);
    QVERIFY(r2[8].isNull());
    QVERIFY(r2[9].isNull());
    QCOMPARE(r3[1].toString(), QStringLiteral("O'Neil \"Zitat\""));
    QCOMPARE(r3[7].toDouble(), -123456.789);
    QCOMPARE(r3[9].toString(), longMemo);
    if (binary) {
        QCOMPARE(r1[10].toString(), QStringLiteral("hex:0001ff2062696e"));
        // Binary values appear in the JSON as "hex:" and two digits per byte: 4 characters of
        // prefix plus 2 × 5000 digits for the 5000 bytes written.
        QCOMPARE(r3[10].toString().size(), 4 + 10000);
    }
    // Jet reads the numeric fields of dBASE and FoxPro 2.x as Double; FoxPro 3.0 keeps its own types
    const int typeOfLong = t->fields()[0].column.type;
    QCOMPARE(typeOfLong, kind == 8 ? int(kLong) : int(kDouble));
    QCOMPARE(t->fields()[5].column.type, kind == 8 ? int(kCurrency) : int(kDouble));

    // The checks above compare with what was written; this one compares our reading with that of
    // dbfread, so an error made alike in our writer and our reader still shows. An empty string
    // means no difference.
    const QString diff = compareJson(ours, dbfreadJson(path));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Each row names a one-column table, a value for it and the error number expected. Two numbers are
// told apart: 3163 where the value is too large for the field, 3421 where it can't be converted to
// the field's type or code page.
void TstDbf::refusedValues_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("value");  // "i:..", "r:..", "t:.."
    QTest::addColumn<int>("error");
    QTest::newRow("text longer than its field") << 3 << int(kText) << 5 << QByteArray("t:sechs!") << 3163;
    // The euro sign has a byte in windows-1252, the code page this kind writes; the check mark
    // after it has none, and that one character is enough to refuse the whole text.
    QTest::newRow("character outside the code page") << 3 << int(kText) << 20 << QByteArray("t:Preis 5 \xe2\x82\xac \xe2\x9c\x93") << 3421;
    QTest::newRow("date with a time of day") << 3 << int(kDate) << 8 << QByteArray("t:2004-03-01 12:30:00") << 3421;
    QTest::newRow("not a date") << 3 << int(kDate) << 8 << QByteArray("t:gestern") << 3421;
    // The value has 12 digits and the field holds 11. Cutting a digit would store a different
    // number, hence an error.
    QTest::newRow("number wider than N(11)") << 3 << int(kLong) << 4 << QByteArray("i:123456789012") << 3163;
    QTest::newRow("text into a number") << 3 << int(kDouble) << 8 << QByteArray("t:zwölf") << 3421;
    QTest::newRow("Long outside I (FoxPro 3.0)") << 8 << int(kLong) << 4 << QByteArray("i:4294967296") << 3163;
    QTest::newRow("binary into a memo") << 3 << int(kMemo) << 0 << QByteArray("b:\x01\x02") << 3421;
}

// What cannot go into the file is an error, never a silent cut, and the file stays as it was.
void TstDbf::refusedValues() {
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QByteArray, value);
    QFETCH(int, error);
    QTemporaryDir dir;
    auto db = openDbfFolder(kind, dir.path(), false);
    auto t = db->createTable(QStringLiteral("T"), {{QStringLiteral("F"), type, size}});
    // An empty transaction is enough to bring the new table into being on disk. Without it there
    // would be no file yet to hash below.
    t->begin();
    t->commit();
    const QString path = dir.filePath(QStringLiteral("T.dbf"));
    const QByteArray before = fileHash(path);
    // Drops the type letter and the colon: "i:4294967296" leaves "4294967296". The letter itself
    // picks the kind of cell in the switch below.
    const QByteArray payload = value.mid(2);
    Cell c;
    switch (value[0]) {
    case 'i': c = Cell::integer(payload.toLongLong()); break;
    case 'r': c = Cell::real(payload.toDouble()); break;
    case 'b': c = Cell::blob(payload); break;
    default: c = Cell::text(payload); break;
    }
    try {
        // No transaction is open, so an accepted value would be committed at once and would change
        // the hash. QFAIL returns from the test, so a value that goes in can't pass unnoticed.
        t->append({c});
        QFAIL("the value was accepted");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, error);
        QVERIFY(!e.Description.isEmpty());
    }
    QCOMPARE(fileHash(path), before);
    // nextRow(0) asks for the first row, and 0 means there is none: the refused record is not left
    // behind in the open table either.
    QCOMPARE(t->nextRow(0), 0);
}

// DBF names hold ten characters. In the second case all three names cut to KUNDENNUMM; the first
// keeps it, the others give up their last letter for a digit, KUNDENNUM1 and KUNDENNUM2. In the
// third, ß and Ü are spelled out, the point and the blank each become an underscore, and a name
// starting with a digit gets an F in front.
void TstDbf::fieldNames_data() {
    QTest::addColumn<QStringList>("jet");
    QTest::addColumn<QStringList>("dbf");
    QTest::newRow("cut and upper case") << QStringList{"Kundennummer", "Ort"} << QStringList{"KUNDENNUMM", "ORT"};
    QTest::newRow("made unique") << QStringList{"Kundennummer1", "Kundennummer2", "KUNDENNUMM"}
                                 << QStringList{"KUNDENNUMM", "KUNDENNUM1", "KUNDENNUM2"};
    QTest::newRow("umlauts and blanks") << QStringList{"Straße", "Über uns", "1. Wert"}
                                        << QStringList{"STRASSE", "UEBER_UNS", "F1__WERT"};
}

void TstDbf::fieldNames() {
    QFETCH(QStringList, jet);
    QFETCH(QStringList, dbf);
    QStringList taken, got;
    // The same list goes into every call and is not filled here: dbfFieldName() has to record the
    // names it gives out, or the second name in the "made unique" case would come out equal to the
    // first.
    for (const QString& n : jet) got << dbfFieldName(n, taken);
    QCOMPARE(got, dbf);
}

// Deleted rows are hidden at once and packed out when the table is closed; an update of a memo
// keeps the other rows' memos.
void TstDbf::deleteUpdateAndPack() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.dbf"));
    {
        auto db = openDbfFolder(3, dir.path(), false);
        auto t = db->createTable(QStringLiteral("T"), {{QStringLiteral("Nr"), kLong, 4}, {QStringLiteral("Text"), kMemo, 0}});
        t->begin();
        for (int i = 1; i <= 5; ++i) t->append({Cell::integer(i), Cell::text(QStringLiteral("Memo %1").arg(i))});
        t->commit();
        // The deletes come after the commit, outside any transaction, so each takes effect by
        // itself and is already in the file when dbfread looks at it further down.
        t->remove(2);
        t->remove(4);
        QVERIFY(!t->hasRow(2));
        // Row numbers do not move while the table is open: row 2 is skipped, and the next one
        // after 1 is still 3. Callers holding a row number can keep using it until the table is
        // closed.
        QCOMPARE(t->nextRow(1), 3);
        t->update(3, {Cell::integer(33), Cell::text(QStringLiteral("neu"))});
        // Deleting a row that is already deleted is an error and not a silent success.
        try { t->remove(2); QFAIL("deleted twice"); } catch (const DaoError& e) { QCOMPARE(e.Number, 3167); }
        // dbfread sees the deleted rows hidden already, before the pack
        QCOMPARE(dbfreadJson(path)[QStringLiteral("rows")].toArray().size(), 3);
    }
    auto t = openDbfFile(path, 3, true);
    // Five rows were appended and two deleted. An estimate of 3 shows that closing removed the two
    // records from the file, and did not just leave them marked.
    QCOMPARE(t->rowEstimate(), 3);  // packed
    const QJsonObject ours = ourJson(*t);
    // The compact text checks order and content in one go: the survivors keep their sequence, and
    // after the pack each still points to its own memo, the updated one included. Nr is read as a
    // Double, but whole numbers are printed without decimals in JSON.
    QCOMPARE(QJsonDocument(ours[QStringLiteral("rows")].toArray()).toJson(QJsonDocument::Compact),
             QByteArray(R"([[1,"Memo 1"],[33,"neu"],[5,"Memo 5"]])"));
    QVERIFY2(compareJson(ours, dbfreadJson(path)).isEmpty(), "dbfread differs after the pack");
}

// A rollback takes back appends, updates and deletes; a savepoint takes back only what came after it.
void TstDbf::rollbackRestoresFile() {
    QTemporaryDir dir;
    auto db = openDbfFolder(7, dir.path(), false);
    auto t = db->createTable(QStringLiteral("T"), {{QStringLiteral("Nr"), kLong, 4}, {QStringLiteral("Text"), kMemo, 0}});
    t->begin();
    for (int i = 1; i <= 3; ++i) t->append({Cell::integer(i), Cell::text(QStringLiteral("Memo %1").arg(i))});
    t->commit();
    const QString path = dir.filePath(QStringLiteral("T.dbf"));
    const QString memo = dir.filePath(QStringLiteral("T.fpt"));
    // Both files are hashed because a record and its memo text live apart; a rollback that
    // restored only the .dbf would leave the memo file changed.
    const QByteArray dbf0 = fileHash(path), memo0 = fileHash(memo);

    t->begin();
    t->append({Cell::integer(4), Cell::text(QStringLiteral("vier"))});
    t->update(1, {Cell::integer(11), Cell::text(QStringLiteral("elf"))});
    // State at the savepoint: row 4 appended, row 1 updated, row 2 still there. The delete of row
    // 2 and the append of row 5 come after it, so only these two may be undone by rollbackTo(0).
    t->savepoint(0);
    t->remove(2);
    t->append({Cell::integer(5), Cell::null()});
    t->rollbackTo(0);
    QVERIFY(t->hasRow(2));
    QVERIFY(t->hasRow(4));
    QVERIFY(!t->hasRow(5));
    Cell c;
    // Rows count from 1 and columns from 0, so this reads the Text column of the first record.
    // "elf" was written before the savepoint and must survive the partial rollback.
    t->read(1, 1, c);
    QCOMPARE(c.bytes, QByteArray("elf"));
    t->rollback();
    QCOMPARE(fileHash(path), dbf0);
    QCOMPARE(fileHash(memo), memo0);
    // The same open table is read again after the full rollback: matching files are not enough,
    // since a value kept in memory could still give "elf".
    t->read(1, 1, c);
    QCOMPARE(c.bytes, QByteArray("Memo 1"));
}

void TstDbf::newTableAppearsOnCommitOnly() {
    QTemporaryDir dir;
    auto db = openDbfFolder(3, dir.path(), false);
    {
        auto t = db->createTable(QStringLiteral("Neu"), {{QStringLiteral("Text"), kMemo, 0}});
        t->begin();
        t->append({Cell::text(QStringLiteral("x"))});
        // The open transaction has a row in it, yet the folder lists no table: other users of the
        // folder never see a half-built one.
        QVERIFY(db->tableNames().isEmpty());
        t->rollback();
    }
    // Checked after the table object is gone, hidden files included, so neither the table nor a
    // work file outlives the rollback.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    {
        // a second table of the same name while the first is not yet written
        auto first = db->createTable(QStringLiteral("Neu"), {{QStringLiteral("Text"), kMemo, 0}});
        // The name is taken from createTable() on, before any file exists, and case does not
        // matter: NEU clashes with Neu. Otherwise two pending tables would later be written to the
        // same file.
        QVERIFY_THROWS_EXCEPTION(DaoError, db->createTable(QStringLiteral("NEU"), {{QStringLiteral("A"), kText, 5}}));
        first->begin();
        first->rollback();
        QVERIFY_THROWS_EXCEPTION(DaoError, db->openTable(QStringLiteral("Neu")));  // never came to be
    }
    {
        auto t = db->createTable(QStringLiteral("Neu"), {{QStringLiteral("Text"), kMemo, 0}});
        t->append({Cell::text(QStringLiteral("x"))});  // a write outside a transaction commits by itself
    }
    QCOMPARE(db->tableNames(), QStringList{QStringLiteral("Neu")});
    // Now the table is on disk, and the clash is found there. Again only the case of the name
    // differs.
    try {
        db->createTable(QStringLiteral("NEU"), {{QStringLiteral("A"), kText, 5}});
        QFAIL("created twice");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3010);
    }
}

// A write that fails on the disk (file size limit) changes nothing.
void TstDbf::failedAppendLeavesFileAsItWas() {
    QTemporaryDir dir;
    auto db = openDbfFolder(3, dir.path(), false);
    auto t = db->createTable(QStringLiteral("T"), {{QStringLiteral("Nr"), kLong, 4}, {QStringLiteral("Text"), kMemo, 0}});
    t->begin();
    t->append({Cell::integer(1), Cell::text(QStringLiteral("eins"))});
    t->commit();
    const QString path = dir.filePath(QStringLiteral("T.dbf"));
    const QString memo = dir.filePath(QStringLiteral("T.dbt"));
    const QByteArray dbf0 = fileHash(path), memo0 = fileHash(memo);

    // The limit holds for the whole process, so the old values are kept to be put back. Only the
    // soft limit is lowered; the hard one stays, which is what allows an unprivileged process to
    // raise it again.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit lim = old;
    // With the limit at the memo file's present size, the 2000 characters below have no room, so
    // the append fails in the middle of its work and not at a check of its arguments.
    lim.rlim_cur = QFileInfo(memo).size();  // the memo file cannot grow
    setrlimit(RLIMIT_FSIZE, &lim);
    int number = 0;
    try {
        t->append({Cell::integer(2), Cell::text(QString(2000, u'z'))});
    } catch (const DaoError& e) {
        // The number is only noted here and compared later: a failing QCOMPARE returns from the
        // function, and the file size limit would then stay in force for the tests that follow. A
        // value still at 0 means no error was raised.
        number = e.Number;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    QCOMPARE(number, 3051);
    QCOMPARE(fileHash(path), dbf0);
    QCOMPARE(fileHash(memo), memo0);
    // No row follows the first one: the open table has dropped the failed record too, and a later
    // append won't build on it.
    QCOMPARE(t->nextRow(1), 0);
}

// The language-driver byte names the code page; 0 means the DOS code page 850.
void TstDbf::codePageOfDriverByte() {
    QCOMPARE(codePageOfLanguageDriver(0x57), QByteArray("windows-1252"));
    QCOMPARE(codePageOfLanguageDriver(0x03), QByteArray("windows-1252"));
    QCOMPARE(codePageOfLanguageDriver(0x02), QByteArray("IBM850"));
    QCOMPARE(codePageOfLanguageDriver(0x01), QByteArray("IBM437"));
    QCOMPARE(codePageOfLanguageDriver(0xc8), QByteArray("windows-1250"));
    QCOMPARE(codePageOfLanguageDriver(0x00), QByteArray("IBM850"));
    // All 256 values are tried, including bytes with no meaning of their own, so a file with an
    // odd driver byte still gets a usable converter.
    for (int b = 0; b < 256; ++b)  // every name the table gives is one the converter knows
        QVERIFY2(QStringDecoder(codePageOfLanguageDriver(uchar(b)).constData()).isValid(), codePageOfLanguageDriver(uchar(b)).constData());

    QTemporaryDir dir;
    {
        auto db = openDbfFolder(3, dir.path(), false);
        auto t = db->createTable(QStringLiteral("CP"), {{QStringLiteral("T"), kText, 10}});
        t->append({Cell::text(QStringLiteral("Grüße"))});
    }
    const QString path = dir.filePath(QStringLiteral("CP.dbf"));
    QByteArray bytes = readAll(path);
    const int rec = bytes.indexOf("Gr");
    // The literal is split before the e because a hex escape takes every hex digit after it;
    // unsplit, the e would become part of the escape for ß.
    QCOMPARE(bytes.mid(rec, 5), QByteArray("Gr\xfc\xdf" "e"));  // windows-1252
    // the same file said to be in code page 850: the bytes 0x81 0xE1 are "üß" there
    bytes[29] = 0x02;
    // Two bytes replace two bytes, so the record keeps its length and the offsets in the header
    // stay right. Only the driver byte and these bytes differ from the file we wrote, and the text
    // must still read as "Grüße".
    bytes.replace(rec + 2, 2, "\x81\xe1");
    writeAll(path, bytes);
    auto t = openDbfFile(path, 3, true);
    Cell c;
    t->read(1, 0, c);
    QCOMPARE(QString::fromUtf8(c.bytes), QStringLiteral("Grüße"));
    QVERIFY(compareJson(ourJson(*t), dbfreadJson(path)).isEmpty());
}

// Every byte 0x80-0xFF of the code pages, read and written, gives what the converter gives:
// the same characters, the same bytes, and a refusal where the converter has no byte.
void TstDbf::textThroughCodePagesAsConverter() {
    for (const unsigned char ldid : {0x57, 0x02, 0x01, 0xc8, 0x26, 0x04, 0x7d, 0x13, 0x4d}) {
        const QByteArray cp = codePageOfLanguageDriver(ldid);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CP.dbf"));
        {
            auto db = openDbfFolder(3, dir.path(), false);
            auto t = db->createTable(QStringLiteral("CP"), {{QStringLiteral("T"), kText, 10}});
            // The rows are only placeholders: one record for each of the 128 byte values, to be
            // overwritten below. Letting the writer make them gives a valid header and record
            // count.
            for (int b = 0x80; b <= 0xff; ++b) t->append({Cell::text(QStringLiteral("x"))});
        }
        QByteArray bytes = readAll(path);
        bytes[29] = char(ldid);
        // The header stores its own length in bytes 8 and 9 and the record length in 10 and 11,
        // low byte first. The bytes go through uchar because a plain char may be negative and
        // would spoil the sum.
        const int headerLen = uchar(bytes[8]) | (uchar(bytes[9]) << 8);
        const int recLen = uchar(bytes[10]) | (uchar(bytes[11]) << 8);
        QList<QByteArray> raw;
        for (int b = 0x80; b <= 0xff; ++b) {
            // In a code page with double-byte characters, a high byte may join the one after it.
            // For 0x80 the row is a, 80, z; for 0x81 it is a, 81, e4, z, so both a high byte
            // before ASCII and one before another high byte are covered.
            raw << (QByteArray("a") + char(b) + (b % 2 ? "\xe4z" : "z"));  // and one more high byte in every other row
            // The + 1 steps over the deletion flag at the start of each record. For byte 0x82 this
            // is headerLen + 2 × recLen + 1. The rest of the ten-character field keeps its padding
            // blanks.
            bytes.replace(headerLen + (b - 0x80) * recLen + 1, raw.last().size(), raw.last());
        }
        writeAll(path, bytes);

        auto t = openDbfFile(path, 3, false);
        QList<QString> texts;
        for (int i = 0; i < raw.size(); ++i) {
            Cell c;
            t->read(i + 1, 0, c);
            // Stateless makes each decode stand alone: an incomplete sequence at the end of one
            // row is settled there and can't affect the text of the next.
            const QString want = QStringDecoder(cp.constData(), QStringConverter::Flag::Stateless).decode(raw[i]);
            QVERIFY2(QString::fromUtf8(c.bytes) == want, qPrintable(cp + " byte " + QByteArray::number(0x80 + i, 16)));
            // What was just decoded is used again as input for the writing half, so every
            // character the code page can yield is also tried in the other direction.
            texts << want;
        }
        // Three more texts that don't come from the code page itself: depending on the page they
        // fit or must be refused, so both outcomes get tested.
        texts << QStringLiteral("Grüße €") << QStringLiteral("中文") << QStringLiteral("üß\u00a0x");
        for (const QString& s : texts) {
            // ASCII goes over as it is in every code page (the converter's Shift_JIS swaps some controls)
            if (std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; })) continue;
            QStringEncoder enc(cp.constData(), QStringConverter::Flag::Stateless);
            const QByteArray want = enc.encode(s);
            // A text fits if the converter reports no error, yields no zero byte and needs at most
            // the ten bytes of the field. A question mark counts as a substitute for a missing
            // character, unless the text had one already.
            const bool fits = !enc.hasError() && !want.contains('\0') && (!want.contains('?') || s.contains(u'?')) && want.size() <= 10;
            bool threw = false;
            qint64 row = 0;
            try { row = t->append({Cell::text(s)}); } catch (const DaoError&) { threw = true; }
            // The two checks on fits work as a pair: a refusal is right only if the text doesn't
            // fit, an acceptance only if it does. Either check alone would let a writer pass that
            // refuses, or accepts, everything.
            if (threw) {
                // the old way's refusal: some character has no byte alone
                QVERIFY2(!fits, qPrintable(cp + ": " + s));
                continue;
            }
            QVERIFY2(fits, qPrintable(cp + ": " + s));
            const QByteArray file = readAll(path);
            // Rows count from 1, so the first text appended after the 128 prepared records is row
            // 129 and starts at headerLen + 128 × recLen. The append has committed by itself, so
            // the bytes are already in the file, followed by blanks up to the field width.
            QByteArray got = file.mid(headerLen + (row - 1) * recLen + 1, 10);
            while (got.endsWith(' ')) got.chop(1);
            QVERIFY2(got == want, qPrintable(cp + ": " + s + " " + got.toHex() + " " + want.toHex()));
        }
    }
}

// Numbers in N fields read to the very double strtod gives, the sign of zero included.
void TstDbf::numbersReadAsStrtod() {
    // Besides plain numbers the list has cases where readers go astray: 9007199254740993 is 2 to
    // the power 53 plus 1 and has no double of its own, "1,25" uses a comma, "-" and "." have no
    // digits, and "*****" is a field filled with stars.
    const QList<QByteArray> texts = {
        "0", "-0", "-0.000000", "0.1", "0.3", "2.675", "123456789012345", "-123456789012345",
        "1234567890123456", "9007199254740993", "0.000001", "99999999.999999", "12.3456789012345",
        "1.7976931348623157", "1e5", "-2.5E-3", ".5", "5.", "-.25", "1,25", "007.50", "-", ".", "+3",
        "1.2.3", "*****"};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("N.dbf"));
    {
        auto db = openDbfFolder(3, dir.path(), false);
        auto t = db->createTable(QStringLiteral("N"), {{QStringLiteral("D"), kDouble, 8}});
        for (qsizetype i = 0; i < texts.size(); ++i) t->append({Cell::real(1)});
    }
    QByteArray bytes = readAll(path);
    const int headerLen = uchar(bytes[8]) | (uchar(bytes[9]) << 8);
    const int recLen = uchar(bytes[10]) | (uchar(bytes[11]) << 8);
    // The table has a single field, so its width is the record length less the deletion flag.
    const int width = recLen - 1;
    for (qsizetype i = 0; i < texts.size(); ++i)
        bytes.replace(headerLen + i * recLen + 1, width, texts[i].rightJustified(width, ' '));
    writeAll(path, bytes);
    auto t = openDbfFile(path, 3, true);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QByteArray c = texts[i];
        // A comma counts as a decimal point, so "1,25" must give 1.25; strtod would stop at the
        // comma and give 1.
        c.replace(',', '.');
        char* end = nullptr;
        const double want = strtod(c.constData(), &end);
        Cell got;
        t->read(i + 1, 0, got);
        // When strtod finds no number it leaves end at the start of the text; such a field must
        // read as null and not as 0. "1.2.3" does not fall under this: strtod takes the leading
        // 1.2, and so must we.
        if (end == c.constData() || c.startsWith('*')) {
            QVERIFY2(got.isNull(), texts[i].constData());
            continue;
        }
        QVERIFY2(got.kind == CellKind::Real, texts[i].constData());
        // Compared byte by byte because == holds 0.0 and -0.0 to be equal and would not notice a
        // lost sign.
        QVERIFY2(memcmp(&got.d, &want, sizeof want) == 0, texts[i].constData());
    }
}

// Doubles written to an N(20,6) field: the fixed-point text printf gives when it reads back as
// the same double, else the shortest exact one.
void TstDbf::numbersWrittenAsPrintf() {
    const QList<double> values = {0.0, -0.0, 1.0, -1.0, 0.25, -3086.75, 0.1, 0.3, 2.675, 1e-6, 5e-7, 1.5e-6,
                                  123456789.123456, 999999999.999999, 1234567890.5, 1e13, 99999999999999.5,
                                  1e14, 123456789012345.0, 1.0 / 3, 24999.75, 4503599627370497.0, 1e19};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("N.dbf"));
    {
        auto db = openDbfFolder(3, dir.path(), false);
        auto t = db->createTable(QStringLiteral("N"), {{QStringLiteral("D"), kDouble, 8}});
        for (double d : values) t->append({Cell::real(d)});
    }
    const QByteArray bytes = readAll(path);
    const int headerLen = uchar(bytes[8]) | (uchar(bytes[9]) << 8);
    const int recLen = uchar(bytes[10]) | (uchar(bytes[11]) << 8);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The expected text is found in steps. 0.25 gives "0.250000" and stays. 5e-7 doesn't
        // survive six decimals and becomes "0.0000005". 1e13 would need 21 characters with its
        // decimals, one more than the field has, so it becomes "10000000000000". The 'g' form is
        // the last resort, for when even the shortest fixed form is wider than 20.
        const double d = values[i];
        QByteArray want = QByteArray::number(d, 'f', 6);
        if (strtod(want.constData(), nullptr) != d || want.size() > 20) {
            want = QString::number(d, 'f', QLocale::FloatingPointShortest).toLatin1();
            if (want.size() > 20) want = QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
        }
        // Numbers are padded with blanks to the field width, so the padding is trimmed before
        // comparing.
        QCOMPARE(bytes.mid(headerLen + i * recLen + 1, recLen - 1).trimmed(), want);
    }
}

// The third column is the expected number of rows; -1 leaves the count unchecked, and the
// comparison with dbfread then has to show any missing record.
void TstDbf::foreignFiles_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("rows");
    const QString biblio = QStringLiteral("/usr/lib/libreoffice/presets/database/biblio/biblio.dbf");
    QTest::newRow("biblio (dBASE III + DBT)") << biblio << 20;
    const QDir glpk(QStringLiteral("/usr/share/doc/glpk-utils/examples/dbf"));
    for (const QString& f : glpk.entryList({QStringLiteral("*.dbf")}, QDir::Files))
        QTest::newRow(qPrintable(QStringLiteral("glpk ") + f)) << glpk.filePath(f) << -1;
    const QString laz = QStringLiteral("/usr/lib/lazarus/2.2.6/");
    QTest::newRow("lazarus disco (MDX)") << laz + QStringLiteral("components/lazreport/samples/editor/db/disco.dbf") << 1560;
    QTest::newRow("lazarus testdata (MDX, windows-1252)") << laz + QStringLiteral("components/dbexport/demo/simple/testdata.dbf") << 30;
    QTest::newRow("lazarus companies") << laz + QStringLiteral("components/lazreport/samples/editor/db/companies.dbf") << -1;
    QTest::newRow("lazarus empty with MDX") << laz + QStringLiteral("examples/address_book/mybook2.dbf") << 0;
}

// Files from Debian packages, written by other programs: we read what dbfread reads.
void TstDbf::foreignFiles() {
    QFETCH(QString, path);
    QFETCH(int, rows);
    // A missing file fails the test and does not skip it, so an incomplete setup can't look like a
    // pass.
    QVERIFY2(QFileInfo::exists(path), qPrintable(path + QStringLiteral(" is missing: run scripts/setup")));
    auto t = openDbfFile(path, 3, true);
    const QJsonObject ours = ourJson(*t);
    if (rows >= 0) QCOMPARE(ours[QStringLiteral("rows")].toArray().size(), rows);
    QVERIFY(ours[QStringLiteral("fields")].toArray().size() > 0);
    // dbfread takes ASCII for files without a driver byte; give it the code page we use
    const unsigned char ldid = uchar(readAll(path).at(29));
    const QString enc = ldid == 0 ? QStringLiteral("cp850") : QString();
    const QString diff = compareJson(ours, dbfreadJson(path, enc));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// A table with a structural index is read, but writes are refused rather than leaving the index stale.
void TstDbf::structuralIndexIsReadOnly() {
    QTemporaryDir dir;
    const QString src = QStringLiteral("/usr/lib/lazarus/2.2.6/components/dbexport/demo/simple/");
    // The test works on a copy, as it attempts writes. The copies get upper-case names while the
    // table is opened as "testdata", so the index has to be found whatever its case.
    QVERIFY(QFile::copy(src + QStringLiteral("testdata.dbf"), dir.filePath(QStringLiteral("TESTDATA.DBF"))));
    QVERIFY(QFile::copy(src + QStringLiteral("testdata.mdx"), dir.filePath(QStringLiteral("TESTDATA.MDX"))));
    auto db = openDbfFolder(3, dir.path(), false);
    auto t = db->openTable(QStringLiteral("testdata"));
    QString why;
    // The reason is handed back through the pointer and has to name the .MDX file, so a user can
    // tell why the table can't be changed.
    QVERIFY(!t->writable(&why));
    QVERIFY(why.contains(QStringLiteral(".MDX")));
    const QByteArray before = fileHash(dir.filePath(QStringLiteral("TESTDATA.DBF")));
    QList<Cell> values;
    // One null per field, so the number of cells matches the table and can't be the cause of the
    // refusal.
    for (int i = 0; i < t->fields().size(); ++i) values << Cell::null();
    // Append, update and delete are tried in turn, since each is an entry point of its own and
    // each has to refuse.
    for (auto write : {0, 1, 2}) {
        try {
            if (write == 0) t->append(values);
            else if (write == 1) t->update(1, values);
            else t->remove(1);
            QFAIL("write accepted");
        } catch (const DaoError& e) {
            QCOMPARE(e.Number, 3027);
        }
    }
    QCOMPARE(fileHash(dir.filePath(QStringLiteral("TESTDATA.DBF"))), before);
    QVERIFY(t->nextRow(0) > 0);
}

// Each row names a kind of damage done in badFiles(), the error number and a word the message must
// contain. The word keeps the cases apart: most share 3049, so the number alone would not show
// that the right fault was found.
void TstDbf::badFiles_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("truncated in a record") << "truncate" << 3049 << "Datensätze";
    QTest::newRow("record count too high") << "count" << 3049 << "Datensätze";
    QTest::newRow("unknown version byte") << "version" << 3049 << "Kennung";
    QTest::newRow("dBASE 7") << "dbase7" << 3049 << "dBASE 7";
    QTest::newRow("header length beyond the file") << "headerlen" << 3049 << "Kopflänge";
    QTest::newRow("record length wrong") << "reclen" << 3049 << "Satzlänge";
    QTest::newRow("no field descriptors") << "nofields" << 3049 << "keine Felder";
    QTest::newRow("field list not ended") << "terminator" << 3049 << "Feldliste";
    QTest::newRow("only a header") << "header" << 3049 << "Dateikopf";
    QTest::newRow("missing memo file") << "nomemo" << 3024 << "T.DBT";
    QTest::newRow("memo file truncated") << "memotrunc" << 3049 << "Memodatei";
    QTest::newRow("memo block past the end") << "memoblock" << 3049 << "Memodatei";
}

// Damaged files give a clear engine error, never a crash.
void TstDbf::badFiles() {
    QFETCH(QString, damage);
    QFETCH(int, error);
    QFETCH(QString, mentions);
    QTemporaryDir dir;
    {
        auto db = openDbfFolder(3, dir.path(), false);
        auto t = db->createTable(QStringLiteral("T"), {{QStringLiteral("Nr"), kLong, 4}, {QStringLiteral("Text"), kMemo, 0}});
        t->begin();
        for (int i = 1; i <= 3; ++i) t->append({Cell::integer(i), Cell::text(QStringLiteral("Memo %1").arg(i))});
        t->commit();
    }
    const QString path = dir.filePath(QStringLiteral("T.dbf"));
    const QString memo = dir.filePath(QStringLiteral("T.dbt"));
    QByteArray b = readAll(path);
    const int headerLen = uchar(b[8]) | (uchar(b[9]) << 8);
    const int recLen = uchar(b[10]) | (uchar(b[11]) << 8);
    // Cuts the file three bytes into the last of its three records, so the header promises more
    // than the file holds. The "count" case reaches the same mismatch from the other side by
    // claiming 9 records where there are 3.
    if (damage == u"truncate") b.truncate(headerLen + recLen * 2 + 3);
    else if (damage == u"count") b[4] = 9;
    else if (damage == u"version") b[0] = char(0x77);
    else if (damage == u"dbase7") b[0] = 0x04;
    else if (damage == u"headerlen") { b[8] = char(0xff); b[9] = char(0x7f); }
    else if (damage == u"reclen") b[10] = char(b[10] + 1);
    else if (damage == u"nofields") { b[8] = 48; b[9] = 0; }
    else if (damage == u"terminator") { b[8] = 96; b[9] = 0; }
    else if (damage == u"header") b.truncate(20);
    else if (damage == u"nomemo") QFile::remove(memo);
    else if (damage == u"memotrunc") { QByteArray m = readAll(memo); m.truncate(600); writeAll(memo, m); }
    else if (damage == u"memoblock") { const int at = headerLen + 1 + 11; /* the memo field follows N(11,0) */ b.replace(at, 10, "     99999"); }
    // The memo cases leave b alone and only touch the memo file, so for them this writes the table
    // back unchanged.
    writeAll(path, b);
    // Opening is inside the try as well, since damage to the header may be found there; a memo
    // block past the end is found only on reading. Either moment is accepted, as long as a
    // DaoError comes.
    try {
        auto t = openDbfFile(path, 3, false);
        // some damage shows only when the rows are read
        Cell c;
        // nextRow() returns 0 after the last row, which ends the loop. Every field is read,
        // because a bad memo reference shows only in the memo column.
        for (qint64 r = t->nextRow(0); r; r = t->nextRow(r))
            for (int i = 0; i < t->fields().size(); ++i) t->read(r, i, c);
        QFAIL("the damaged file was read without an error");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, error);
        QVERIFY2(e.Description.contains(mentions), qPrintable(e.Description));
    }
}

// "KUNDEN" finds kunden.dbf, and its memo is found whatever the case of its name.
void TstDbf::caseInsensitiveNames() {
    QTemporaryDir dir;
    {
        auto db = openDbfFolder(3, dir.path(), false);
        db->createTable(QStringLiteral("kunden"), {{QStringLiteral("Text"), kMemo, 0}})->append({Cell::text(QStringLiteral("m"))});
    }
    // Now the table is kunden.dbf and its memo KUNDEN.DBT. On a file system that tells case apart,
    // joining the table's base name with an extension would miss the memo.
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("kunden.dbt")), dir.filePath(QStringLiteral("KUNDEN.DBT"))));
    // The folder is given with a backslash at its end, as Windows paths are often written, and
    // must still be found.
    auto db = openDbfFolder(3, dir.path() + QStringLiteral("\\"), false);
    auto t = db->openTable(QStringLiteral("KUNDEN"));
    Cell c;
    t->read(t->nextRow(0), 0, c);
    QCOMPARE(c.bytes, QByteArray("m"));
    // The list gives the name as the file has it, not as it was last asked for.
    QCOMPARE(db->tableNames(), QStringList{QStringLiteral("kunden")});
    try {
        db->openTable(QStringLiteral("Lieferanten"));
        QFAIL("found a table that is not there");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3078);
    }
}

// A character field of 300 characters as Clipper and FoxPro write it (high byte in the decimals).
void TstDbf::longCharacterField() {
    QTemporaryDir dir;
    // The file is built by hand to get a layout that doesn't come from our own writer: a 32-byte
    // header, one 32-byte field descriptor, the end mark, one record and the end-of-file byte.
    QByteArray b(32, '\0');
    b[0] = 0x03;
    b[4] = 1;                               // one record
    b[8] = char(65); b[9] = 0;              // header: 32 + 32 + 1
    // 301 is the deletion flag plus 300 characters, stored low byte first: 45 and 1, as 1 × 256 +
    // 45 = 301.
    b[10] = char(301 & 0xff); b[11] = char(301 >> 8);
    b[29] = 0x03;
    QByteArray d(32, '\0');
    d.replace(0, 4, "LANG");
    d[11] = 'C';
    // The length byte holds only 44; the next byte, normally the number of decimals, adds 1 × 256
    // to make 300. A reader that ignored it would see a field of 44 characters that doesn't match
    // the record length.
    d[16] = char(300 - 256);
    d[17] = 1;
    b += d;
    b += '\r';
    // The leading blank marks the record as not deleted. The y is the 300th character, so finding
    // it at the end proves that the whole field was read.
    b += ' ' + QByteArray(299, 'x') + 'y';
    b += '\x1a';
    const QString path = dir.filePath(QStringLiteral("LANG.DBF"));
    writeAll(path, b);
    auto t = openDbfFile(path, 5, true);
    // A Jet text column holds at most 255 characters, so a field of 300 is offered as a memo,
    // while nativeType still tells what it is in the file.
    QCOMPARE(t->fields().first().column.type, int(kMemo));
    QCOMPARE(t->fields().first().nativeType, QStringLiteral("C(300)"));
    Cell c;
    t->read(1, 0, c);
    QCOMPARE(c.bytes.size(), 300);
    QVERIFY(c.bytes.endsWith('y'));
}

QTEST_GUILESS_MAIN(TstDbf)
#include "tst_dbf.moc"
