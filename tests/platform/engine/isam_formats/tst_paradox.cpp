// Paradox tables: round trips through pxlib per kind, writes and their refusals, bad files.
#include "Formate.h"
#include "Zeilen.h"

#include <QCryptographicHash>
#include <cstring>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

extern "C" {
#include <paradox.h>
}

using namespace isam;

namespace {

// An unreadable file gives an empty array. A SHA-1 hash has 20 bytes, so a file that has vanished
// cannot pass for the unchanged one it is compared with.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Gives a cell as text in which its kind stays visible: integer 7 shows as 7, text 7 as "7" in
// quotes, and a null as NULL. Seventeen significant digits are enough to tell any two different
// doubles apart, so comparing these strings also compares reals exactly.
QString show(const Cell& c) {
    switch (c.kind) {
    case CellKind::Null: return QStringLiteral("NULL");
    case CellKind::Integer: return QString::number(c.i);
    case CellKind::Real: return QString::number(c.d, 'g', 17);
    case CellKind::Text: return u'"' + QString::fromUtf8(c.bytes) + u'"';
    case CellKind::Blob: return QStringLiteral("x'") + QString::fromLatin1(c.bytes.toHex()) + u'\'';
    }
    return {};
}

// Turning whole rows into string lists lets QCOMPARE print the first differing cell in readable
// form when a test fails.
QStringList show(const QList<Cell>& r) {
    QStringList s;
    for (const Cell& c : r) s << show(c);
    return s;
}

// Runs f and returns the number of the DaoError it throws, or 0 when it returns normally. An
// exception of another type passes through to the caller.
template <class F>
int daoErrorOf(F&& f) {
    try { f(); } catch (const DaoError& e) { return e.Number; }
    return 0;
}

// A keyed table written with pxlib directly (one key field), as Paradox itself makes them.
void writeKeyedTable(const QString& path) {
    pxdoc_t* doc = PX_new();
    // The field array and its names come from the document's own allocator because pxlib keeps
    // them as part of the document and frees them with it. They must not be freed here.
    auto* f = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "t"));
    f[0] = {PX_strdup(doc, "Nr"), pxfLong, 4, 0};
    f[1] = {PX_strdup(doc, "Name"), pxfAlpha, 20, 0};
    // A failing QVERIFY records the failure and leaves this helper only, so the calling test goes
    // on with its next line.
    QVERIFY(PX_create_file(doc, f, 2, QFile::encodeName(path).constData(), pxfFileTypIndexDB) == 0);
    // This makes the first field, Nr, the primary key. The keyed header is what
    // keyedTableIsReadOnly expects the engine to detect.
    PX_set_value(doc, "numprimkeys", 1);
    // A record is a flat buffer with the fields packed in order: the 4-byte long at offset 0, the
    // 20-byte name at offset 4.
    QByteArray rec(PX_get_recordsize(doc), '\0');
    PX_put_data_long(doc, rec.data(), 4, 7);
    char name[] = "Sieben";
    PX_put_data_alpha(doc, rec.data() + 4, 20, name);
    PX_put_record(doc, rec.data());
    PX_close(doc);
    PX_delete(doc);
}

// A table made by pxlib with a counter field, and one with a BCD field.
void writeForeignTables(const QString& dir) {
    // Both tables have the same shape and differ only in the first field: a 4-byte counter, or a
    // 17-byte BCD number with 2 decimals.
    for (const char* name : {"ZAEHLER.DB", "BCD.DB"}) {
        const bool bcd = std::strcmp(name, "BCD.DB") == 0;
        pxdoc_t* doc = PX_new();
        auto* f = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "t"));
        // The type is picked at run time, and brace initialisation refuses to narrow such a value
        // to char without the cast.
        f[0] = {PX_strdup(doc, "Nr"), char(bcd ? pxfBCD : pxfAutoInc), bcd ? 17 : 4, bcd ? 2 : 0};
        f[1] = {PX_strdup(doc, "Name"), pxfAlpha, 10, 0};
        QVERIFY(PX_create_file(doc, f, 2, QFile::encodeName(dir + u'/' + QLatin1String(name)).constData(), pxfFileTypNonIndexDB) == 0);
        QByteArray rec(PX_get_recordsize(doc), '\0');
        // The counter starts at 41, so the next number tablesOfOthers expects is 42. The BCD field
        // keeps its zero bytes.
        if (!bcd) PX_put_data_long(doc, rec.data(), 4, 41);
        char text[] = "alt";
        // The name follows directly after the first field, so its offset is that field's length: 4
        // for the counter, 17 for BCD.
        PX_put_data_alpha(doc, rec.data() + f[0].px_flen, 10, text);
        PX_put_record(doc, rec.data());
        PX_close(doc);
        PX_delete(doc);
    }
}

// A table in the DOS code page 850, as the DOS versions of Paradox wrote them.
void writeDosTable(const QString& path) {
    pxdoc_t* doc = PX_new();
    auto* f = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t), "t"));
    f[0] = {PX_strdup(doc, "Name"), pxfAlpha, 10, 0};
    QVERIFY(PX_create_file(doc, f, 1, QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) == 0);
    // Only the header field is changed. Nothing here asks pxlib to convert text, so the bytes
    // below must already be in code page 850 to agree with the header.
    doc->px_head->px_doscodepage = 850;
    QByteArray rec(PX_get_recordsize(doc), '\0');
    char text[] = "\x8e\x81\xe1";  // "Äüß" in code page 850
    PX_put_data_alpha(doc, rec.data(), 10, text);
    PX_put_record(doc, rec.data());
    PX_close(doc);
    PX_delete(doc);
}

} // namespace

// QtTest runs the private slots in the order declared and feeds roundTrip from the rows of
// roundTrip_data. Each test works in a temporary folder of its own, so none depends on files left
// by another.
class TstParadox : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void updateDeleteAndTransactions();
    void keyedTableIsReadOnly();
    void tablesOfOthers();
    void refusals();
    void badFiles();
};

// Kinds 9 and 10 are expected to carry the same version byte, 9. What sets them apart in roundTrip
// is that kind 10 also gets memo and binary columns.
void TstParadox::roundTrip_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("version");  // the version byte the new file carries
    QTest::newRow("Paradox 3.x") << 9 << 9;
    QTest::newRow("Paradox 4.x") << 10 << 9;
    QTest::newRow("Paradox 5.x") << 11 << 11;
}

void TstParadox::roundTrip() {
    QFETCH(int, kind);
    QFETCH(int, version);
    QTemporaryDir dir;
    QList<Column> cols = {
        {QStringLiteral("Name"), kText, 30}, {QStringLiteral("Aktiv"), kBoolean, 0},
        {QStringLiteral("Menge"), kInteger, 0}, {QStringLiteral("Nummer"), kLong, 0},
        {QStringLiteral("Preis"), kCurrency, 0}, {QStringLiteral("Gewicht"), kDouble, 0},
        {QStringLiteral("Datum"), kDate, 0},
    };
    // Memo and binary columns start at kind 10; refusals checks that kind 9 turns a memo column
    // down.
    if (kind >= 10) cols += {{QStringLiteral("Notiz"), kMemo, 0}, {QStringLiteral("Bild"), kLongBinary, 0}};
    // The memo has 803 characters: three ß and 40 repeats of a 20-character phrase. The umlauts
    // also send non-ASCII text through the memo file.
    const QString memo = QString(u'ß').repeated(3) + QStringLiteral(" Eine längere Notiz ").repeated(40);
    // Only kind 11 is given a time of day here. At kind 9 such a value is an error, as refusals
    // shows. The leap day checks the date conversion as well.
    const QString date = kind >= 11 ? QStringLiteral("2024-02-29 13:45:10") : QStringLiteral("2024-02-29");
    // The first row holds large values, the second an empty text, zeros and negative values, the
    // third only nulls. Currency cells are integers here and must come back as the same integers.
    QList<QList<Cell>> rows = {
        {Cell::text(QStringLiteral("Müller, Jürgen")), Cell::integer(-1), Cell::integer(-32000), Cell::integer(2000000000),
         Cell::integer(123456789), Cell::real(0.1), Cell::text(date)},
        {Cell::text(QStringLiteral("")), Cell::integer(0), Cell::integer(0), Cell::integer(-5),
         Cell::integer(-12345), Cell::real(-1e300), Cell::text(QStringLiteral("1899-12-30"))},
        {Cell::null(), Cell::null(), Cell::null(), Cell::null(), Cell::null(), Cell::null(), Cell::null()},
    };
    if (kind >= 10) {
        // The explicit length of 10 is needed because the data begins with a zero byte; without it
        // QByteArray would stop there and be empty.
        rows[0] += {Cell::text(memo), Cell::blob(QByteArray("\x00\x01\xff binary", 10))};
        rows[1] += {Cell::text(QStringLiteral("kurz")), Cell::null()};
        rows[2] += {Cell::null(), Cell::null()};
    }
    {
        // The block ends the life of the writing table and database before the files are inspected
        // and opened again, so what follows reads from disk.
        auto db = openParadoxFolder(kind, dir.path(), false);
        auto t = db->createTable(QStringLiteral("Kunden"), cols);
        t->begin();
        for (const auto& r : rows) t->append(r);
        t->commit();
    }
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Kunden.DB"))));
    // The .MB file holds the memo and binary contents, so it must exist exactly when those columns
    // were added.
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("Kunden.MB"))), kind >= 10);
    QFile raw(dir.filePath(QStringLiteral("Kunden.DB")));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The version byte sits at offset 0x39 of the table header. It is read from the raw file so
    // that the check does not rely on the engine's own reader.
    QCOMPARE(int(raw.readAll().at(0x39)), version);

    auto db = openParadoxFolder(kind, dir.path(), true);
    // Just one name is expected, so the .MB file beside the table must not be listed as a table.
    QCOMPARE(db->tableNames(), QStringList{QStringLiteral("Kunden")});
    // The name differs in case from the one the table was created with, so the lookup has to
    // ignore case.
    auto t = db->openTable(QStringLiteral("KUNDEN"));
    QCOMPARE(t->fields().size(), cols.size());
    for (int i = 0; i < cols.size(); ++i) QCOMPARE(t->fields()[i].column.name, cols[i].name);
    QCOMPARE(t->fields()[0].column.size, 30);
    QCOMPARE(t->fields()[4].column.type, int(kCurrency));
    QCOMPARE(t->fields()[6].column.type, int(kDate));
    const auto back = readAll(*t);
    QCOMPARE(back.size(), rows.size());
    // Paradox keeps no empty text apart from a blank field, and Booleans of the older kinds are
    // short integers
    rows[1][0] = Cell::null();
    if (kind >= 10) rows[1][7] = Cell::text(QStringLiteral("kurz"));
    for (int i = 0; i < rows.size(); ++i) QCOMPARE(show(back[i]), show(rows[i]));
}

void TstParadox::updateDeleteAndTransactions() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Artikel.DB"));
    {
        auto db = openParadoxFolder(11, dir.path(), false);
        auto t = db->createTable(QStringLiteral("Artikel"), {{QStringLiteral("Nr"), kLong, 0}, {QStringLiteral("Text"), kText, 10}});
        t->begin();
        for (int i = 1; i <= 5; ++i) t->append({Cell::integer(i), Cell::text(QStringLiteral("A%1").arg(i))});
        t->commit();
    }
    // This hash is the reference for the rollback below, taken after the writer's block has
    // closed.
    const QByteArray before = fileHash(file);
    auto db = openParadoxFolder(11, dir.path(), false);
    auto t = db->openTable(QStringLiteral("artikel"));
    // a rolled-back transaction leaves the file as it was
    t->begin();
    t->remove(2);
    t->append({Cell::integer(9), Cell::text(QStringLiteral("neu"))});
    t->rollback();
    QCOMPARE(fileHash(file), before);
    // The same table object must also show its five old rows again, not just the file.
    QCOMPARE(readAll(*t).size(), 5);
    // savepoints: the part after the savepoint goes, the part before stays
    t->begin();
    // Record numbers count from 1 and stay put during the transaction: after record 1 is removed,
    // update(5) below still reaches the row with Nr 5.
    t->remove(1);
    t->savepoint(0);
    t->remove(3);
    t->update(4, {Cell::integer(40), Cell::text(QStringLiteral("vier"))});
    // This undoes the removal of record 3 and the update of record 4, but not the removal of
    // record 1. The commit then leaves Nr 2, 3, 4 and 50.
    t->rollbackTo(0);
    t->update(5, {Cell::integer(50), Cell::text(QStringLiteral("fünf"))});
    t->commit();
    // A fresh opening reads what the commit put on disk instead of asking the object that made the
    // changes.
    auto again = openParadoxFolder(11, dir.path(), true)->openTable(QStringLiteral("Artikel"));
    QStringList seen;
    for (const auto& r : readAll(*again)) seen << show(r).join(u',');
    QCOMPARE(seen, (QStringList{QStringLiteral("2,\"A2\""), QStringLiteral("3,\"A3\""), QStringLiteral("4,\"A4\""),
                                QStringLiteral("50,\"fünf\"")}));
    // a write outside a transaction is written at once
    t->append({Cell::integer(6), Cell::text(QStringLiteral("sechs"))});
    // Four rows were left by the commit, and the append without begin or commit makes five.
    QCOMPARE(readAll(*openParadoxFolder(11, dir.path(), true)->openTable(QStringLiteral("Artikel"))).size(), 5);
}

void TstParadox::keyedTableIsReadOnly() {
    QTemporaryDir dir;
    writeKeyedTable(dir.filePath(QStringLiteral("SCHLUES.DB")));
    const QByteArray before = fileHash(dir.filePath(QStringLiteral("SCHLUES.DB")));
    // The folder is opened for writing, so the refusal must come from the table's key and not from
    // the mode of the database.
    auto t = openParadoxFolder(10, dir.path(), false)->openTable(QStringLiteral("schlues"));
    QString why;
    QVERIFY(!t->writable(&why));
    QVERIFY2(why.contains(QStringLiteral("Primärindex")), qPrintable(why));
    // A keyed table is closed to writes but can still be read.
    QCOMPARE(show(readAll(*t).value(0)), (QStringList{QStringLiteral("7"), QStringLiteral("\"Sieben\"")}));
    QCOMPARE(daoErrorOf([&] { t->append({Cell::integer(8), Cell::text(QStringLiteral("Acht"))}); }), 3027);
    QCOMPARE(daoErrorOf([&] { t->remove(1); }), 3027);
    // The refused append and remove must leave the file byte for byte as it was.
    QCOMPARE(fileHash(dir.filePath(QStringLiteral("SCHLUES.DB"))), before);
}

void TstParadox::tablesOfOthers() {
    QTemporaryDir dir;
    writeForeignTables(dir.path());
    auto db = openParadoxFolder(11, dir.path(), false);
    // an empty counter field gets the next number
    auto z = db->openTable(QStringLiteral("Zaehler"));
    // The native type is Paradox's own type sign: + for a counter, and # for BCD further down.
    QCOMPARE(z->fields()[0].nativeType, QStringLiteral("+"));
    z->begin();
    // A null in the counter column asks for a number. The highest one present is 41, so the new
    // row gets 42.
    z->append({Cell::null(), Cell::text(QStringLiteral("neu"))});
    z->commit();
    QStringList seen;
    for (const auto& r : readAll(*openParadoxFolder(11, dir.path(), true)->openTable(QStringLiteral("ZAEHLER")))) seen << show(r).join(u',');
    QCOMPARE(seen, (QStringList{QStringLiteral("41,\"alt\""), QStringLiteral("42,\"neu\"")}));
    // a field type we cannot write makes the table read-only
    auto b = db->openTable(QStringLiteral("bcd"));
    QString why;
    QVERIFY(!b->writable(&why));
    // The reason must name the type sign of the field that blocks writing.
    QVERIFY2(why.contains(QStringLiteral("#")), qPrintable(why));
    QCOMPARE(daoErrorOf([&] { b->append({Cell::null(), Cell::null()}); }), 3027);
    // The BCD table must still be readable, with its one row.
    QCOMPARE(readAll(*b).size(), 1);
    // text in the table's own code page, both ways
    writeDosTable(dir.filePath(QStringLiteral("DOS.DB")));
    auto d = db->openTable(QStringLiteral("DOS"));
    QCOMPARE(show(readAll(*d).value(0)), QStringList{QStringLiteral("\"Äüß\"")});
    d->begin();
    d->append({Cell::text(QStringLiteral("Öl"))});
    // Code page 850 has no euro sign, so the append fails instead of storing a substitute. The
    // transaction stays usable, and the commit still writes the row before it.
    QCOMPARE(daoErrorOf([&] { d->append({Cell::text(QStringLiteral("€"))}); }), 3421);
    d->commit();
    QFile raw(dir.filePath(QStringLiteral("DOS.DB")));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(raw.readAll().contains(QByteArray("\x99l")));  // "Öl" in code page 850
    // Two rows: the one from pxlib and "Öl". The refused row has left nothing behind.
    QCOMPARE(readAll(*openParadoxFolder(11, dir.path(), true)->openTable(QStringLiteral("dos"))).size(), 2);
}

void TstParadox::refusals() {
    QTemporaryDir dir;
    auto db = openParadoxFolder(9, dir.path(), false);
    // what the 3.x level cannot hold
    QCOMPARE(daoErrorOf([&] { db->createTable(QStringLiteral("M"), {{QStringLiteral("Notiz"), kMemo, 0}}); }), 3421);
    // An alpha field holds at most 255 bytes, so a width of 300 cannot be created.
    QCOMPARE(daoErrorOf([&] { db->createTable(QStringLiteral("T"), {{QStringLiteral("Lang"), kText, 300}}); }), 3421);
    auto t = db->createTable(QStringLiteral("Daten"), {{QStringLiteral("Kurz"), kText, 3}, {QStringLiteral("Tag"), kDate, 0},
                                                        {QStringLiteral("Zahl"), kInteger, 0}});
    t->begin();
    // Each refused append breaks one rule: text wider than the column, a time of day in a date
    // column, 70000 beyond the 16-bit range that ends at 32767, and a word in a number column.
    QCOMPARE(daoErrorOf([&] { t->append({Cell::text(QStringLiteral("viel zu lang")), Cell::null(), Cell::null()}); }), 3163);
    QCOMPARE(daoErrorOf([&] { t->append({Cell::null(), Cell::text(QStringLiteral("2020-01-01 10:00:00")), Cell::null()}); }), 3421);
    QCOMPARE(daoErrorOf([&] { t->append({Cell::null(), Cell::null(), Cell::integer(70000)}); }), 3421);
    QCOMPARE(daoErrorOf([&] { t->append({Cell::null(), Cell::null(), Cell::text(QStringLiteral("zwölf"))}); }), 3421);
    // Three umlauts fill the width of 3 exactly. They take six bytes in UTF-8, so the width must
    // be checked against the text as stored, one byte per letter.
    t->append({Cell::text(QStringLiteral("äöü")), Cell::text(QStringLiteral("2020-01-01")), Cell::integer(1)});
    t->commit();
    // One row shows that the four refused appends added nothing to the transaction.
    QCOMPARE(readAll(*openParadoxFolder(9, dir.path(), true)->openTable(QStringLiteral("Daten"))).size(), 1);
    // The name differs from the existing table in case only and must count as taken.
    QCOMPARE(daoErrorOf([&] { db->createTable(QStringLiteral("daten"), {{QStringLiteral("X"), kLong, 0}}); }), 3010);
    // read-only database
    auto ro = openParadoxFolder(9, dir.path(), true);
    QCOMPARE(daoErrorOf([&] { ro->openTable(QStringLiteral("Daten"))->append({Cell::null(), Cell::null(), Cell::null()}); }), 3027);
    QCOMPARE(daoErrorOf([&] { ro->createTable(QStringLiteral("Neu"), {{QStringLiteral("X"), kLong, 0}}); }), 3027);
}

void TstParadox::badFiles() {
    QTemporaryDir dir;
    // A missing folder is reported when it is opened (3044), a missing table only when the table
    // is asked for (3078).
    QCOMPARE(daoErrorOf([&] { openParadoxFolder(10, dir.filePath(QStringLiteral("fehlt")), true); }), 3044);
    auto db = openParadoxFolder(10, dir.path(), true);
    QCOMPARE(daoErrorOf([&] { db->openTable(QStringLiteral("Keine")); }), 3078);
    // garbage, an empty file, and a real table cut short
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("MUELL.DB"), QByteArray(5000, 'x'));
    write(QStringLiteral("LEER.DB"), {});
    {
        auto w = openParadoxFolder(10, dir.path(), false);
        auto t = w->createTable(QStringLiteral("Ganz"), {{QStringLiteral("Nr"), kLong, 0}, {QStringLiteral("Notiz"), kMemo, 0}});
        t->begin();
        // The memos grow from 100 to 299 characters, which gives the table 200 records and a well
        // filled memo file.
        for (int i = 0; i < 200; ++i) t->append({Cell::integer(i), Cell::text(QString(u'x').repeated(100 + i))});
        t->commit();
    }
    QFile whole(dir.filePath(QStringLiteral("Ganz.DB")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    write(QStringLiteral("KURZ.DB"), whole.read(whole.size() / 2));
    for (const QString& name : {QStringLiteral("MUELL"), QStringLiteral("LEER"), QStringLiteral("KURZ")}) {
        // Opening and reading share one call because damage may show at either step. Both must end
        // in the same error, 3049.
        const int n = daoErrorOf([&] {
            auto t = openParadoxFolder(10, dir.path(), true)->openTable(name);
            readAll(*t);
        });
        QVERIFY2(n == 3049, qPrintable(name + QStringLiteral(": %1").arg(n)));
    }
    // the memo file gone: the memo field cannot be read, the error says so
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("Ganz.MB")), dir.filePath(QStringLiteral("weg.bin"))));
    const int n = daoErrorOf([&] { readAll(*openParadoxFolder(10, dir.path(), true)->openTable(QStringLiteral("Ganz"))); });
    QCOMPARE(n, 3049);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstParadox)
#include "tst_paradox.moc"
