// Excel workbooks: the sheets we write are read back by freexl and by xlrd (a reader no one here
// wrote) with the same cells; a sheet added to a workbook leaves the other sheets' bytes alone;
// what a format cannot hold is refused; sample workbooks from Debian packages are read as xlrd
// reads them.
#include "Biff.h"
#include "Formate.h"
#include "Zeilen.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace isam;

namespace {

const QString kSamples = QStringLiteral("/usr/share/doc/libspreadsheet-parseexcel-perl/examples/sample/Excel/");
const QString kBiff4Sample = QStringLiteral("/usr/share/doc/astap/examples/star_database_creation/1476 areas.xls");

QJsonObject xlrd(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLS_DUMP), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QString show(const Cell& c) {
    switch (c.kind) {
    case CellKind::Null: return QStringLiteral("NULL");
    case CellKind::Integer: return QString::number(c.i);
    case CellKind::Real: return QString::number(c.d, 'g', 15);
    case CellKind::Text: return u'"' + QString::fromUtf8(c.bytes) + u'"';
    case CellKind::Blob: return QStringLiteral("blob");
    }
    return {};
}

QStringList show(const QList<Cell>& r) {
    QStringList s;
    for (const Cell& c : r) s << show(c);
    return s;
}

// An xlrd cell in the same notation.
QString show(const QJsonValue& cell) {
    const QJsonArray a = cell.toArray();
    const QString t = a[0].toString();
    if (t == u"empty") return QStringLiteral("NULL");
    if (t == u"number") return QString::number(a[1].toDouble(), 'g', 15);
    if (t == u"bool") return a[1].toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (t == u"date") return QStringLiteral("#") + a[1].toString() + u'#';
    return u'"' + a[1].toString() + u'"';
}

template <class F>
int daoErrorOf(F&& f) {
    try { f(); } catch (const DaoError& e) { return e.Number; }
    return 0;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QList<Column> kColumns = {
    {QStringLiteral("Name"), kText, 40}, {QStringLiteral("Menge"), kLong, 0}, {QStringLiteral("Preis"), kCurrency, 0},
    {QStringLiteral("Anteil"), kDouble, 0}, {QStringLiteral("Bezahlt"), kBoolean, 0}, {QStringLiteral("Datum"), kDate, 0},
    {QStringLiteral("Notiz"), kMemo, 0},
};

QList<QList<Cell>> sampleRows() {
    return {
        {Cell::text(QStringLiteral("Müller & Söhne")), Cell::integer(12), Cell::integer(123450), Cell::real(0.25),
         Cell::integer(-1), Cell::text(QStringLiteral("2024-02-29")), Cell::text(QString(u'ä').repeated(255))},
        {Cell::text(QStringLiteral("Øre")), Cell::integer(-7), Cell::integer(-5), Cell::real(1e-10),
         Cell::integer(0), Cell::text(QStringLiteral("1999-12-31 23:59:58")), Cell::null()},
        {Cell::null(), Cell::null(), Cell::null(), Cell::null(), Cell::null(), Cell::null(), Cell::text(QStringLiteral("nur Notiz"))},
    };
}

// Writes rows (the sample rows when none are given) as a new sheet.
void writeSheet(int kind, const QString& file, const QString& sheet, const QList<Column>& columns = kColumns,
                QList<QList<Cell>> rows = {}) {
    if (rows.isEmpty()) rows = sampleRows();
    auto db = openExcelWorkbook(kind, file, false);
    auto t = db->createTable(sheet, columns);
    t->begin();
    for (const auto& r : rows) t->append(r);
    t->commit();
}

// The sheet substreams of a BIFF5 workbook, by name, with the stream positions in their INDEX
// records taken back to sheet-relative ones (they are the only bytes that move with a sheet).
QMap<QString, QByteArray> sheetStreams(const QByteArray& file) {
    const QByteArray book = biff::streamOf(biff::readCompound(file), QStringLiteral("Book"));
    QMap<QString, QByteArray> out;
    auto u16 = [&](qint64 at) { return quint16(quint8(book[at]) | quint8(book[at + 1]) << 8); };
    auto u32 = [&](const QByteArray& b, qint64 at) { return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24; };
    QList<QPair<QString, quint32>> sheets;
    for (qint64 at = 0; at + 4 <= book.size();) {
        const quint16 id = u16(at), len = u16(at + 2);
        if (id == 0x0085) sheets.append({QString::fromLatin1(book.mid(at + 4 + 7, quint8(book[at + 4 + 6]))), u32(book, at + 4)});
        at += 4 + len;
        if (id == 0x000a) break;
    }
    for (const auto& [name, pos] : sheets) {
        QByteArray s;
        for (qint64 at = pos; at + 4 <= book.size();) {
            const quint16 id = u16(at), len = u16(at + 2);
            QByteArray rec = book.mid(at, 4 + len);
            if (id == 0x020b)
                for (qint64 q = 12; q + 4 <= rec.size(); q += 4) {
                    const quint32 v = u32(rec, q);
                    if (v) { const quint32 rel = v - pos; std::memcpy(rec.data() + q, &rel, 4); }
                }
            s += rec;
            at += 4 + len;
            if (id == 0x000a) break;
        }
        out.insert(name, s);
    }
    return out;
}

} // namespace

class TstExcel : public QObject {
    Q_OBJECT
private slots:
    void writtenSheetsReadBack_data();
    void writtenSheetsReadBack();
    void addSheetKeepsTheOthers();
    void refusals();
    void largeWorkbook();
    void samplesReadAsXlrdReadsThem_data();
    void samplesReadAsXlrdReadsThem();
    void badFiles();
    void dateCellsKeepTheirNumber_data();
    void dateCellsKeepTheirNumber();
    void formulaTextAfterSharedFormula_data();
    void formulaTextAfterSharedFormula();
    void unlistableWorkbookAndEmptySheet();
    void headingsAsJetNamesThem();
};

void TstExcel::writtenSheetsReadBack_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("biff");  // as xlrd names the version
    QTest::newRow("Excel 3.0") << 12 << 30;
    QTest::newRow("Excel 4.0") << 13 << 40;
    QTest::newRow("Excel 5.0") << 14 << 50;
}

void TstExcel::writtenSheetsReadBack() {
    QFETCH(int, kind);
    QFETCH(int, biff);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Export.xls"));
    writeSheet(kind, file, QStringLiteral("Kunden"));

    // xlrd sees the same cells, dates as dates
    const QJsonObject x = xlrd(file);
    QCOMPARE(x.value(QStringLiteral("biff")).toInt(), biff);
    const QJsonArray rows = x[QStringLiteral("sheets")].toArray()[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 4);
    QStringList got;
    for (const QJsonValue& r : rows) {
        QStringList cells;
        for (const QJsonValue& c : r.toArray()) cells << show(c);
        got << cells.join(u'|');
    }
    const QStringList expected = {
        QStringLiteral("\"Name\"|\"Menge\"|\"Preis\"|\"Anteil\"|\"Bezahlt\"|\"Datum\"|\"Notiz\""),
        QStringLiteral("\"Müller & Söhne\"|12|12.345|0.25|TRUE|#2024-02-29#|\"") + QString(u'ä').repeated(255) + u'"',
        QStringLiteral("\"Øre\"|-7|-0.0005|1e-10|FALSE|#1999-12-31 23:59:58#|NULL"),
        QStringLiteral("NULL|NULL|NULL|NULL|NULL|NULL|\"nur Notiz\""),
    };
    QCOMPARE(got, expected);
    if (kind == 14) QCOMPARE(x[QStringLiteral("sheets")].toArray()[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Kunden"));

    // and our own reader (freexl) gives the rows back in storage form
    auto db = openExcelWorkbook(kind, file, true);
    const QString table = kind == 14 ? QStringLiteral("Kunden") : QStringLiteral("Export");
    QCOMPARE(db->tableNames(), QStringList{table});
    auto t = db->openTable(table);
    QStringList names;
    for (const FieldInfo& f : t->fields()) names << f.column.name;
    QCOMPARE(names, (QStringList{QStringLiteral("Name"), QStringLiteral("Menge"), QStringLiteral("Preis"), QStringLiteral("Anteil"),
                                 QStringLiteral("Bezahlt"), QStringLiteral("Datum"), QStringLiteral("Notiz")}));
    QCOMPARE(t->fields()[5].column.type, int(kDate));
    QCOMPARE(t->fields()[1].column.type, int(kDouble));
    const auto back = readAll(*t);
    QCOMPARE(back.size(), 3);
    QCOMPARE(show(back[1]), (QStringList{QStringLiteral("\"Øre\""), QStringLiteral("-7"), QStringLiteral("-0.0005"), QStringLiteral("1e-10"),
                                         QStringLiteral("0"), QStringLiteral("\"1999-12-31 23:59:58\""), QStringLiteral("NULL")}));
    QCOMPARE(show(back[0][5]), QStringLiteral("\"2024-02-29\""));
}

void TstExcel::addSheetKeepsTheOthers() {
    QTemporaryDir dir;
    // a workbook no one here wrote (Excel 95, two sheets) and one of our own
    const QString foreign = dir.filePath(QStringLiteral("Test95.xls"));
    QVERIFY(QFile::copy(kSamples + QStringLiteral("Test95.xls"), foreign));
    const QString own = dir.filePath(QStringLiteral("Eigen.xls"));
    writeSheet(14, own, QStringLiteral("Erstes"));
    // the foreign workbook is in code page 932: the new sheet's texts are written in it, and a
    // text it cannot show is refused with the file left as it was
    const QByteArray original = readFile(foreign);
    QCOMPARE(daoErrorOf([&] { writeSheet(14, foreign, QStringLiteral("Umlaute")); }), 3421);
    QCOMPARE(readFile(foreign), original);
    const QList<Column> cols = {{QStringLiteral("Name"), kText, 20}, {QStringLiteral("Zahl"), kDouble, 0}, {QStringLiteral("Tag"), kDate, 0}};
    for (const QString& file : {foreign, own}) {
        const QString text = file == foreign ? QStringLiteral("漢字 ok") : QStringLiteral("Grüße ok");
        const QList<QList<Cell>> rows = {{Cell::text(text), Cell::real(1.5), Cell::text(QStringLiteral("2001-02-03"))},
                                         {Cell::text(QStringLiteral("abc")), Cell::null(), Cell::null()},
                                         {Cell::null(), Cell::real(-2), Cell::null()}};
        const QByteArray before = readFile(file);
        const QJsonObject xBefore = xlrd(file);
        const auto streamsBefore = sheetStreams(before);
        QVERIFY(!streamsBefore.isEmpty());
        writeSheet(14, file, QStringLiteral("Neu"), cols, rows);
        const QByteArray after = readFile(file);
        // every old sheet byte for byte, the other streams of the document unchanged
        const auto streamsAfter = sheetStreams(after);
        for (auto it = streamsBefore.begin(); it != streamsBefore.end(); ++it) QCOMPARE(streamsAfter.value(it.key()), it.value());
        QCOMPARE(streamsAfter.size(), streamsBefore.size() + 1);
        const auto ea = biff::readCompound(after), eb = biff::readCompound(before);
        QCOMPARE(ea.size(), eb.size());
        for (int i = 1; i < eb.size(); ++i)
            if (eb[i].name != u"Book") QCOMPARE(ea[i].data, eb[i].data);
        // xlrd reads the old sheets as before and the new one with its rows
        const QJsonObject xAfter = xlrd(file);
        const QJsonArray sb = xBefore[QStringLiteral("sheets")].toArray(), sa = xAfter[QStringLiteral("sheets")].toArray();
        QCOMPARE(sa.size(), sb.size() + 1);
        for (int i = 0; i < sb.size(); ++i) QCOMPARE(sa[i], sb[i]);
        QCOMPARE(sa.last().toObject()[QStringLiteral("name")].toString(), QStringLiteral("Neu"));
        const QJsonArray newRows = sa.last().toObject()[QStringLiteral("rows")].toArray();
        QCOMPARE(newRows.size(), 4);
        QCOMPARE(show(newRows[1].toArray()[0]), u'"' + text + u'"');
        QCOMPARE(show(newRows[1].toArray()[2]), QStringLiteral("#2001-02-03#"));
        // and freexl lists the new sheet with the old ones
        QVERIFY(openExcelWorkbook(14, file, true)->tableNames().contains(QStringLiteral("Neu")));
        QCOMPARE(readAll(*openExcelWorkbook(14, file, true)->openTable(QStringLiteral("Neu"))).size(), 3);
    }
}

void TstExcel::refusals() {
    QTemporaryDir dir;
    const QString b3 = dir.filePath(QStringLiteral("drei.xls"));
    writeSheet(12, b3, QStringLiteral("Eins"));
    const QByteArray b3bytes = readFile(b3);
    // a second sheet in a BIFF3/4 file, into a BIFF8 workbook, a sheet name taken
    QCOMPARE(daoErrorOf([&] { openExcelWorkbook(12, b3, false)->createTable(QStringLiteral("Zwei"), kColumns); }), 3027);
    const QString b8 = dir.filePath(QStringLiteral("acht.xls"));
    QVERIFY(QFile::copy(kSamples + QStringLiteral("Test97.xls"), b8));
    QCOMPARE(daoErrorOf([&] { openExcelWorkbook(14, b8, false)->createTable(QStringLiteral("Neu"), kColumns); }), 3027);
    const QString b5 = dir.filePath(QStringLiteral("fuenf.xls"));
    writeSheet(14, b5, QStringLiteral("Daten"));
    QCOMPARE(daoErrorOf([&] { openExcelWorkbook(14, b5, false)->createTable(QStringLiteral("DATEN"), kColumns); }), 3010);
    QCOMPARE(daoErrorOf([&] { openExcelWorkbook(14, b5, false)->createTable(QStringLiteral("a/b"), kColumns); }), 3125);
    QCOMPARE(daoErrorOf([&] { openExcelWorkbook(14, b5, false)->createTable(QStringLiteral("Bild"), {{QStringLiteral("B"), kLongBinary, 0}}); }), 3421);
    // an existing sheet: no delete, no new or changed rows
    auto t = openExcelWorkbook(14, b5, false)->openTable(QStringLiteral("Daten"));
    QVERIFY(!t->writable());
    QCOMPARE(daoErrorOf([&] { t->remove(1); }), 3027);
    QCOMPARE(daoErrorOf([&] { t->append(sampleRows()[0]); }), 3027);
    QCOMPARE(daoErrorOf([&] { t->update(1, sampleRows()[0]); }), 3027);
    // a text longer than a cell holds; more rows than the format holds
    auto n = openExcelWorkbook(13, dir.filePath(QStringLiteral("lang.xls")), false)->createTable(QStringLiteral("X"), {{QStringLiteral("T"), kMemo, 0}});
    n->begin();
    QCOMPARE(daoErrorOf([&] { n->append({Cell::text(QString(u'x').repeated(256))}); }), 3163);
    for (int i = 1; i < excelMaxRows(13); ++i) n->append({Cell::text(QString::number(i))});
    QCOMPARE(daoErrorOf([&] { n->append({Cell::text(QStringLiteral("eine zu viel"))}); }), 3436);
    n->commit();
    QCOMPARE(xlrd(dir.filePath(QStringLiteral("lang.xls")))[QStringLiteral("sheets")].toArray()[0].toObject()[QStringLiteral("rows")].toArray().size(), 16384);
    // a rolled-back new sheet leaves no file; nothing touched the refused file
    auto r = openExcelWorkbook(14, dir.filePath(QStringLiteral("nie.xls")), false)->createTable(QStringLiteral("X"), kColumns);
    r->begin();
    r->append(sampleRows()[0]);
    r->rollback();
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nie.xls"))));
    QCOMPARE(readFile(b3), b3bytes);
    // dates: Excel's day numbers before March 1900 (it counts a 29 February 1900), none before 1900
    // (xlrd refuses to read the numbers before March 1900, as ambiguous: freexl reads them)
    const QString dates = dir.filePath(QStringLiteral("daten.xls"));
    writeSheet(14, dates, QStringLiteral("D"), {{QStringLiteral("Tag"), kDate, 0}},
               {{Cell::text(QStringLiteral("1900-03-01 12:00:00"))}, {Cell::text(QStringLiteral("1999-12-31"))}});
    const QJsonArray dr = xlrd(dates)[QStringLiteral("sheets")].toArray()[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(dr.size(), 3);
    QCOMPARE(show(dr[1].toArray()[0]), QStringLiteral("#1900-03-01 12:00:00#"));
    QCOMPARE(show(dr[2].toArray()[0]), QStringLiteral("#1999-12-31#"));
    const QString early = dir.filePath(QStringLiteral("frueh.xls"));
    writeSheet(14, early, QStringLiteral("D"), {{QStringLiteral("Tag"), kDate, 0}},
               {{Cell::text(QStringLiteral("1900-01-15"))}, {Cell::text(QStringLiteral("1900-02-28 06:00:00"))}});
    const auto back = readAll(*openExcelWorkbook(14, early, true)->openTable(QStringLiteral("D")));
    QCOMPARE(back.size(), 2);
    QCOMPARE(show(back[0][0]), QStringLiteral("\"1900-01-15\""));
    QCOMPARE(show(back[1][0]), QStringLiteral("\"1900-02-28 06:00:00\""));
    auto old = openExcelWorkbook(14, dir.filePath(QStringLiteral("alt.xls")), false)->createTable(QStringLiteral("D"), {{QStringLiteral("Tag"), kDate, 0}});
    old->begin();
    QCOMPARE(daoErrorOf([&] { old->append({Cell::text(QStringLiteral("1850-06-01"))}); }), 3421);
    old->rollback();
    // read-only workbook
    QCOMPARE(daoErrorOf([&] { openExcelWorkbook(14, b5, true)->createTable(QStringLiteral("Y"), kColumns); }), 3027);
}

// A full sheet of more than 7 MB: the compound document needs more FAT sectors than its header
// lists (DIFAT sectors), when written and when a sheet is added.
void TstExcel::largeWorkbook() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gross.xls"));
    QList<Column> cols;
    for (int c = 0; c < 30; ++c) cols.append({QStringLiteral("Spalte%1").arg(c), kText, 50});
    QList<QList<Cell>> rows;
    for (int r = 1; r < excelMaxRows(14); ++r) {
        QList<Cell> row;
        for (int c = 0; c < 30; ++c) row.append(Cell::text(QStringLiteral("Zeile %1 Spalte %2").arg(r).arg(c)));
        rows.append(row);
    }
    writeSheet(14, file, QStringLiteral("Gross"), cols, rows);
    QVERIFY(QFileInfo(file).size() > 8 * 1024 * 1024);
    const QByteArray before = readFile(file);
    writeSheet(14, file, QStringLiteral("Klein"), {{QStringLiteral("A"), kDouble, 0}}, {{Cell::real(1.5)}});
    QCOMPARE(sheetStreams(readFile(file)).value(QStringLiteral("Gross")), sheetStreams(before).value(QStringLiteral("Gross")));
    const QJsonArray sheets = xlrd(file)[QStringLiteral("sheets")].toArray();
    QCOMPARE(sheets.size(), 2);
    const QJsonArray big = sheets[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(big.size(), excelMaxRows(14));
    QCOMPARE(show(big.last().toArray().last()), QStringLiteral("\"Zeile 16383 Spalte 29\""));
    QCOMPARE(show(sheets[1].toObject()[QStringLiteral("rows")].toArray()[1].toArray()[0]), QStringLiteral("1.5"));
}

void TstExcel::samplesReadAsXlrdReadsThem_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("biff");
    QTest::newRow("BIFF4 worksheet") << kBiff4Sample << 40;
    QTest::newRow("BIFF5 (Excel 95)") << kSamples + QStringLiteral("Test95.xls") << 70;
    QTest::newRow("BIFF5 with 1904 dates") << kSamples + QStringLiteral("Test1904_95.xls") << 70;
    QTest::newRow("BIFF8") << kSamples + QStringLiteral("Test97.xls") << 80;
    QTest::newRow("BIFF8 with 1904 dates") << kSamples + QStringLiteral("Test1904.xls") << 80;
    QTest::newRow("BIFF5 Japanese names") << kSamples + QStringLiteral("Test95J.xls") << 70;
}

// Every sheet: the field names are xlrd's first row, and each cell below is xlrd's cell in the
// storage form of its column (numbers in a text column as text).
void TstExcel::samplesReadAsXlrdReadsThem() {
    QFETCH(QString, file);
    QFETCH(int, biff);
    QVERIFY2(QFile::exists(file), qPrintable(file + QStringLiteral(" is missing: run scripts/setup")));
    const QJsonObject x = xlrd(file);
    QCOMPARE(x[QStringLiteral("biff")].toInt(), biff);
    auto db = openExcelWorkbook(14, file, true);
    const QStringList tables = db->tableNames();
    const QJsonArray sheets = x[QStringLiteral("sheets")].toArray();
    QCOMPARE(tables.size(), sheets.size());
    int cellsCompared = 0;
    for (int s = 0; s < sheets.size(); ++s) {
        const QJsonArray rows = sheets[s].toObject()[QStringLiteral("rows")].toArray();
        if (biff >= 50) QCOMPARE(tables[s], sheets[s].toObject()[QStringLiteral("name")].toString());
        auto t = db->openTable(tables[s]);
        const auto back = readAll(*t);
        if (rows.isEmpty()) { QVERIFY(back.isEmpty()); continue; }
        const QJsonArray head = rows[0].toArray();
        QCOMPARE(t->fields().size(), head.size());
        for (int c = 0; c < head.size(); ++c) {
            const QJsonArray h = head[c].toArray();
            if (h[0].toString() == u"text" && !h[1].toString().trimmed().isEmpty() && !h[1].toString().contains(u'.'))
                QCOMPARE(t->fields()[c].column.name, h[1].toString().trimmed());
        }
        QVERIFY(back.size() <= rows.size() - 1);
        for (int r = 0; r < back.size(); ++r) {
            const QJsonArray xr = rows[r + 1].toArray();
            for (int c = 0; c < xr.size(); ++c) {
                const QJsonArray xc = xr[c].toArray();
                const Cell& ours = back[r][c];
                const int type = t->fields()[c].column.type;
                const QString kind = xc[0].toString();
                QString want;
                if (kind == u"empty") want = QStringLiteral("NULL");
                else if (kind == u"text") want = u'"' + xc[1].toString() + u'"';
                else if (kind == u"date") want = u'"' + xc[1].toString() + u'"';
                else if (kind == u"number" || kind == u"bool")
                    want = type == kText || type == kMemo ? u'"' + QString::number(xc[1].toDouble(), 'g', 15) + u'"'
                                                          : QString::number(xc[1].toDouble(), 'g', 15);
                // a cell shown as a time alone comes as its time of day (freexl gives no more), on
                // Jet's day zero in a date column
                if (kind == u"date" && ours.kind == CellKind::Text) {
                    const QString o = QString::fromUtf8(ours.bytes);
                    if (o.size() == 8 || o.startsWith(u"1899-12-30 ")) {
                        QCOMPARE(o.right(8), xc[1].toString().right(8));
                        continue;
                    }
                }
                QCOMPARE(show(ours), want);
                ++cellsCompared;
            }
        }
        // rows that xlrd has beyond ours are empty
        for (int r = back.size() + 1; r < rows.size(); ++r)
            for (const QJsonValue& c : rows[r].toArray()) QCOMPARE(c.toArray()[0].toString(), QStringLiteral("empty"));
    }
    QVERIFY(cellsCompared > 5);
}

void TstExcel::badFiles() {
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("gut.xls"));
    writeSheet(14, own, QStringLiteral("Blatt"));
    const QByteArray good = readFile(own);
    auto write = [&](const QString& name, const QByteArray& b) -> QString {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(b);
        return dir.filePath(name);
    };
    const QStringList bad = {
        write(QStringLiteral("leer.xls"), {}),
        write(QStringLiteral("muell.xls"), QByteArray(3000, 'x')),
        write(QStringLiteral("halb.xls"), good.left(good.size() / 2)),
        write(QStringLiteral("kopf.xls"), good.left(512)),
    };
    for (const QString& f : bad) {
        const int n = daoErrorOf([&] {
            auto db = openExcelWorkbook(14, f, false);
            for (const QString& t : db->tableNames()) readAll(*db->openTable(t));
            db->createTable(QStringLiteral("Neu"), kColumns);
            auto t = db->openTable(QStringLiteral("Neu"));
            t->begin();
            t->append(sampleRows()[0]);
            t->commit();
        });
        QVERIFY2(n == 3274 || n == 3049, qPrintable(f + QStringLiteral(": %1").arg(n)));
    }
    // the compound-document reader on damaged documents: an error, never a crash
    QByteArray broken = good;
    for (int i = 0x4c; i < 0x4c + 8; ++i) broken[i] = char(0x7f);
    QCOMPARE(daoErrorOf([&] { biff::readCompound(broken); }), 3049);
    QCOMPARE(daoErrorOf([&] { biff::addSheet5(good.left(1024), biff::Sheet{}); }), 3049);
    QCOMPARE(daoErrorOf([&] { openExcelWorkbook(14, dir.filePath(QStringLiteral("fehlt/x.xls")), false); }), 3044);
    // four bytes changed in a sample that freexl itself crashes on (found by mutating the file):
    // the read runs apart from the program, which gets an engine error
    QByteArray crash = readFile(kSamples + QStringLiteral("Test97.xls"));
    QVERIFY(crash.size() > 8452);
    crash[515] = char(0x5a);
    crash[2150] = char(0x2c);
    crash[4970] = char(0x78);
    crash[8452] = char(0x87);
    const QString crashing = write(QStringLiteral("absturz.xls"), crash);
    QString text;
    try {
        openExcelWorkbook(14, crashing, true);
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3049);
        text = e.Description;
    }
    QVERIFY2(text.contains(QStringLiteral("beschädigt")), qPrintable(text));
}

void TstExcel::dateCellsKeepTheirNumber_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("Excel 4.0") << 13;
    QTest::newRow("Excel 5.0") << 14;
}

// A date cell reads as its number says, with the time of day a date-only format hides, before
// March 1900 and below zero too; in a column of mixed kinds as the same date text.
void TstExcel::dateCellsKeepTheirNumber() {
    QFETCH(int, kind);
    auto date = [](double n) { biff::CellValue v; v.kind = biff::CellValue::Date; v.number = n; return v; };
    auto text = [](const QString& t) { biff::CellValue v; v.kind = biff::CellValue::Text; v.text = t; return v; };
    const QList<QList<biff::CellValue>> rows = {
        {date(12345.6789), text(QStringLiteral("Text"))}, {date(-1.25), date(12345.6789)}, {date(30), date(45000.5)}, {date(61), date(1)},
    };
    biff::Sheet sheet;
    sheet.name = QStringLiteral("Daten");
    sheet.header = {QStringLiteral("Datum"), QStringLiteral("Gemischt")};
    sheet.nextRow = [&](int r, QList<biff::CellValue>& cells) {
        if (r >= rows.size()) return false;
        cells = rows[r];
        return true;
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Daten.xls"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kind == 13 ? biff::worksheetFile(4, sheet) : biff::workbook5({sheet}));
    f.close();
    auto t = openExcelWorkbook(kind, file, true)->openTable(QStringLiteral("Daten"));
    QCOMPARE(t->fields()[0].column.type, int(kDate));
    QCOMPARE(t->fields()[1].column.type, int(kText));
    QStringList seen;
    for (const auto& r : readAll(*t)) seen << show(r).join(u'|');
    QCOMPARE(seen, (QStringList{QStringLiteral("\"1933-10-18 16:17:37\"|\"Text\""),
                                QStringLiteral("\"1899-12-29 06:00:00\"|\"1933-10-18 16:17:37\""),
                                QStringLiteral("\"1900-01-30\"|\"2023-03-15 12:00:00\""),
                                QStringLiteral("\"1900-03-01\"|\"1900-01-01\"")}));
}

void TstExcel::formulaTextAfterSharedFormula_data() {
    QTest::addColumn<int>("between");  // the record between FORMULA and STRING (0: none)
    QTest::newRow("nothing between") << 0;
    QTest::newRow("shared formula") << 0x04bc;
    QTest::newRow("array formula") << 0x0221;
    QTest::newRow("data table") << 0x0236;
}

// The text result of a formula follows its FORMULA record in a STRING record, after the shared
// formula, array or data table record that a filled-down formula brings.
void TstExcel::formulaTextAfterSharedFormula() {
    QFETCH(int, between);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Formel.xls"));
    biff::Sheet sheet;
    sheet.name = QStringLiteral("Blatt");
    sheet.header = {QStringLiteral("Ergebnis")};
    sheet.nextRow = [](int r, QList<biff::CellValue>& cells) {
        biff::CellValue v;
        v.kind = biff::CellValue::Number;
        v.number = 7;
        cells = {v};
        return r == 0;
    };
    auto entries = biff::readCompound(biff::workbook5({sheet}));
    for (auto& e : entries) {
        if (e.name.compare(QStringLiteral("Book"), Qt::CaseInsensitive) != 0) continue;
        // the NUMBER record of row 1 becomes a formula with a text result
        QByteArray number("\x03\x02\x0e\x00\x01\x00\x00\x00", 8);
        const int at = int(e.data.indexOf(number));
        QVERIFY(at > 0);
        const QByteArray xf = e.data.mid(at + 8, 2);
        QByteArray formula = QByteArray("\x06\x00\x16\x00\x01\x00\x00\x00", 8) + xf
                             + QByteArray("\x00\x00\x00\x00\x00\x00\xff\xff", 8) + QByteArray(8, '\0');
        if (between) formula += char(between & 0xff) + QByteArray(1, char(between >> 8)) + QByteArray("\x04\x00\x00\x00\x00\x00", 6);
        formula += QByteArray("\x07\x02\x0a\x00\x08\x00", 6) + QByteArray("Ergebnis");
        e.data.replace(at, 18, formula);
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(biff::writeCompound(entries));
    f.close();
    auto t = openExcelWorkbook(14, file, true)->openTable(QStringLiteral("Blatt"));
    QCOMPARE(show(readAll(*t).value(0)), QStringList{QStringLiteral("\"Ergebnis\"")});
}

// A workbook whose sheets freexl cannot list (a BIFF5 file without a CODEPAGE record, as other
// programs write them) is an error that says so, not an empty database; an empty sheet is a
// table without rows.
void TstExcel::unlistableWorkbookAndEmptySheet() {
    QTemporaryDir dir;
    biff::Sheet sheet;
    sheet.name = QStringLiteral("Liste");
    sheet.header = {QStringLiteral("Name")};
    sheet.nextRow = [](int, QList<biff::CellValue>&) { return false; };
    auto entries = biff::readCompound(biff::workbook5({sheet}));
    for (auto& e : entries) {
        if (e.name.compare(QStringLiteral("Book"), Qt::CaseInsensitive) != 0) continue;
        QByteArray& b = e.data;
        const int cp = int(b.indexOf(QByteArray("\x42\x00\x02\x00", 4)));
        QVERIFY(cp > 0);
        b.remove(cp, 6);
        // the sheets' stream positions in the BOUNDSHEET records move with it
        for (int at = 0; at + 4 <= b.size();) {
            const int id = quint8(b[at]) | quint8(b[at + 1]) << 8, len = quint8(b[at + 2]) | quint8(b[at + 3]) << 8;
            if (id == 0x0085) {
                quint32 pos;
                std::memcpy(&pos, b.constData() + at + 4, 4);
                pos -= 6;
                std::memcpy(b.data() + at + 4, &pos, 4);
            }
            at += 4 + len;
            if (id == 0x000a) break;
        }
    }
    const QString file = dir.filePath(QStringLiteral("Fremd.xls"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(biff::writeCompound(entries));
    f.close();
    try {
        openExcelWorkbook(14, file, true);
        QFAIL("opened a workbook whose sheets cannot be read");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3274);
        QVERIFY2(e.Description.contains(QStringLiteral("Tabellenblätter")) && e.Description.contains(QStringLiteral("Fremd.xls")),
                 qPrintable(e.Description));
    }
    // an empty sheet (as Excel writes an empty workbook) beside one with rows
    biff::Sheet empty;
    empty.name = QStringLiteral("Leer");
    empty.nextRow = [](int, QList<biff::CellValue>&) { return false; };
    const QString both = dir.filePath(QStringLiteral("Zwei.xls"));
    QFile g(both);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(biff::workbook5({empty, sheet}));
    g.close();
    auto db = openExcelWorkbook(14, both, true);
    QCOMPARE(db->tableNames(), (QStringList{QStringLiteral("Leer"), QStringLiteral("Liste")}));
    auto t = db->openTable(QStringLiteral("Leer"));
    QCOMPARE(t->fields().size(), 1);
    QCOMPARE(readAll(*t).size(), 0);
    QCOMPARE(readAll(*db->openTable(QStringLiteral("Liste$"))).size(), 0);
}

// A "." in a heading becomes "#", as Jet names such a field; a number as heading keeps its text.
void TstExcel::headingsAsJetNamesThem() {
    biff::Sheet sheet;
    sheet.name = QStringLiteral("Iris");
    sheet.header = {QStringLiteral("Sepal.Length"), QStringLiteral("X")};
    sheet.nextRow = [](int r, QList<biff::CellValue>& cells) {
        biff::CellValue v;
        v.kind = biff::CellValue::Number;
        v.number = 5.1;
        cells = {v, v};
        return r == 0;
    };
    QByteArray bytes = biff::worksheetFile(4, sheet);
    // the heading "X" becomes the number -36.76667
    const QByteArray label("\x04\x02\x09\x00\x00\x00\x01\x00", 8);
    const int at = int(bytes.indexOf(label));
    QVERIFY(at > 0);
    QByteArray number = QByteArray("\x03\x02\x0e\x00\x00\x00\x01\x00", 8) + bytes.mid(at + 8, 2);
    const double v = -36.76667;
    number += QByteArray(reinterpret_cast<const char*>(&v), 8);
    bytes.replace(at, 4 + 9, number);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Iris.xls"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    auto t = openExcelWorkbook(13, file, true)->openTable(QStringLiteral("Iris"));
    QCOMPARE(t->fields().size(), 2);
    QCOMPARE(t->fields()[0].column.name, QStringLiteral("Sepal#Length"));
    QCOMPARE(t->fields()[1].column.name, QStringLiteral("-36.76667"));
}

QTEST_GUILESS_MAIN(TstExcel)
#include "tst_excel.moc"
