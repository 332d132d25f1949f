/*
 * Builds old Excel files in memory and takes them apart: plain record streams for BIFF3 and BIFF4,
 * and for BIFF5 a "Book" stream packed into a compound document. The writers assemble
 * little-endian records in byte arrays; the cells come from the sheet's row callback, and texts go
 * through a code page that the writer sets for the thread before it encodes the first one. BIFF5
 * finds its sheets by byte position within the stream, so sizes are settled before positions are
 * written, and adding a sheet moves the stored positions of those already there. The compound
 * reader turns sector chains into a flat list of directory entries with their data, and the
 * compound writer lays such a list out again from scratch. Errors leave as DaoError, and results
 * are returned only when complete.
 */
#include "Biff.h"

#include "DaoError.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace isam::biff {
namespace {

// Throws in every case, so a check can call it and the code after it may rely on the condition.
[[noreturn]] void damaged(const QString& what) {
    throw DaoError(3049, QStringLiteral("Die Excel-Arbeitsmappe ist beschädigt: %1").arg(what));
}

// Keeps the low 16 bits only: 0x12345 is written as 45 23. Callers have to keep values in range.
void put16(QByteArray& b, quint32 v) { char c[2]; qToLittleEndian<quint16>(quint16(v), c); b.append(c, 2); }
void put32(QByteArray& b, quint32 v) { char c[4]; qToLittleEndian<quint32>(v, c); b.append(c, 4); }
// The bits are copied into an integer first, so that the byte order can be fixed as little-endian
// on any host.
void putDouble(QByteArray& b, double v) { quint64 u; std::memcpy(&u, &v, 8); char c[8]; qToLittleEndian<quint64>(u, c); b.append(c, 8); }
// The readers check no bounds; the caller has to make sure that the bytes are there.
quint16 get16(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 get32(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void set32(QByteArray& b, qint64 at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

// The head is four bytes, id and payload length, which is where the "+ 4" in the position
// arithmetic further down comes from. The length has 16 bits and nothing is split here, so a
// payload must stay below 65536 bytes.
void record(QByteArray& out, quint16 id, const QByteArray& payload) {
    put16(out, id);
    put16(out, quint32(payload.size()));
    out += payload;
}

// The code page that texts are written in (set while one workbook is written).
thread_local int t_codePage = 1252;

QByteArray encode(const QString& s) {
    // codecName also makes up names for pages it does not list, so whether the converter exists
    // shows only here.
    QStringEncoder enc(codecName(t_codePage).constData());
    if (!enc.isValid())
        throw DaoError(3274, QStringLiteral("Die Codepage %1 der Arbeitsmappe wird nicht unterstützt.").arg(t_codePage));
    // The conversion runs when the result is assigned to a QByteArray; hasError() below would say
    // nothing yet if the result were kept as `auto`.
    QByteArray b = enc.encode(s);
    if (enc.hasError())
        throw DaoError(3421, QStringLiteral("Der Text '%1' lässt sich in der Codepage %2 der Arbeitsmappe nicht darstellen.").arg(s.left(40)).arg(t_codePage));
    return b;
}

// A string with a one-byte length in front.
QByteArray byteString(const QString& s) {
    // Cut after encoding, because the length byte counts bytes, not characters.
    QByteArray b = encode(s).left(255);
    return char(quint8(b.size())) + b;
}

// Sets the code page for the life of the object and puts the former one back, also when an
// exception leaves the writer. Otherwise the next workbook written on this thread would inherit
// it.
struct CodePageScope {
    int old;
    explicit CodePageScope(int cp) : old(t_codePage) { t_codePage = cp; }
    ~CodePageScope() { t_codePage = old; }
};

// Record ids. Digits at the end of a name tell the BIFF versions that use the id: kFormat45 serves
// 4 and 5, while kFormat3 serves 3 alone.
enum : quint16 {
    kBof3 = 0x0209, kBof4 = 0x0409, kBof5 = 0x0809, kEof = 0x000a, kCodepage = 0x0042,
    kDimensions = 0x0200, kLabel = 0x0204, kNumber = 0x0203, kBoolErr = 0x0205,
    kFont34 = 0x0231, kFont5 = 0x0031, kFormat3 = 0x001e, kFormat45 = 0x041e,
    kXf3 = 0x0243, kXf4 = 0x0443, kXf5 = 0x00e0, kStyle = 0x0293, kBoundSheet = 0x0085,
    kIndex = 0x020b, kDateMode = 0x0022, kWindow1 = 0x003d,
};

const char* const kDateFormat = "DD.MM.YYYY";
const char* const kDateTimeFormat = "DD.MM.YYYY hh:mm:ss";

// XF indexes of the cells we write, by kind of value.
struct XfSet {
    // An index is the place of the XF record among all XF records of the file, style XFs included;
    // the values must follow the order in which the caller writes them.
    quint16 general = 0, date = 0, dateTime = 0;
};

// The records of one sheet after its BOF: dimensions, the cells, EOF.
QByteArray sheetBody(const Sheet& sheet, const XfSet& xf) {
    // Refused before any row is fetched.
    if (sheet.header.size() > kMaxColumns)
        throw DaoError(3190, QStringLiteral("Ein Excel-Tabellenblatt fasst höchstens %1 Spalten.").arg(kMaxColumns));
    // Gathered apart from the output: the dimensions record comes before the cells but needs the
    // row count, which is known only after the last row.
    QByteArray cells;
    auto cellHead = [&](QByteArray& p, int row, int col, quint16 x) { put16(p, quint32(row)); put16(p, quint32(col)); put16(p, x); };
    auto label = [&](int row, int col, const QString& text) {
        const QByteArray b = encode(text);
        if (text.size() > kMaxText)
            throw DaoError(3163, QStringLiteral("Eine Zelle eines Excel-Tabellenblatts fasst höchstens %1 Zeichen (Zeile %2, Spalte %3).")
                                     .arg(kMaxText).arg(row + 1).arg(col + 1));
        QByteArray p;
        cellHead(p, row, col, xf.general);
        // The length counts encoded bytes, not characters, and has two bytes here, unlike the one
        // of byteString.
        put16(p, quint32(b.size()));
        p += b;
        record(cells, kLabel, p);
    };
    // The field names take row 0, so data row r lands in sheet row r + 1.
    for (int c = 0; c < sheet.header.size(); ++c) label(0, c, sheet.header[c]);
    int rows = 1;
    QList<CellValue> values;
    // Without a callback the sheet holds the field names only. The same list is passed for each
    // row, so values a callback leaves in it are written again.
    for (int r = 0; sheet.nextRow && sheet.nextRow(r, values); ++r) {
        const int row = r + 1;
        // The row of field names counts too: with a limit of N, data row N - 2 fills the last
        // sheet row and data row N - 1 throws.
        if (row >= kMaxRows)
            throw DaoError(3436, QStringLiteral("Ein Excel-Tabellenblatt dieses Formats fasst höchstens %1 Zeilen (mit der Zeile der Feldnamen).").arg(kMaxRows));
        for (int c = 0; c < values.size() && c < kMaxColumns; ++c) {
            const CellValue& v = values[c];
            QByteArray p;
            switch (v.kind) {
            // An empty cell is simply a cell without a record. `continue` here goes on with the
            // next column, not the next row.
            case CellValue::Blank: continue;
            case CellValue::Text: label(row, c, v.text); continue;
            case CellValue::Number: case CellValue::Date: case CellValue::DateTime:
                // A date is stored as a plain number; only the XF makes it show as a date, so
                // v.number must already be Excel's day count.
                cellHead(p, row, c, v.kind == CellValue::Date ? xf.date : v.kind == CellValue::DateTime ? xf.dateTime : xf.general);
                putDouble(p, v.number);
                record(cells, kNumber, p);
                continue;
            case CellValue::Boolean:
                cellHead(p, row, c, xf.general);
                p.append(char(v.boolean ? 1 : 0));
                // The second byte tells a truth value (0) from an error code, as both share this
                // record.
                p.append(char(0));
                record(cells, kBoolErr, p);
                continue;
            }
        }
        // One past the last row used, as the dimensions record wants it: field names and three
        // data rows give 4. A row of blanks counts as well.
        rows = row + 1;
    }
    QByteArray out;
    QByteArray dim;
    put16(dim, 0);
    put16(dim, quint32(rows));
    put16(dim, 0);
    // Also one past the end, and at least 1 for a sheet without fields.
    put16(dim, quint32(std::max<qsizetype>(sheet.header.size(), 1)));
    put16(dim, 0);
    record(out, kDimensions, dim);
    out += cells;
    record(out, kEof, {});
    return out;
}

// `type` tells the workbook globals (0x0005) from a sheet (0x0010). The payload has 8 bytes in
// BIFF5 and 6 in the older versions, whose callers pass 0 as the version because the record id
// already says it.
QByteArray bof(quint16 id, quint16 version, quint16 type) {
    QByteArray p;
    put16(p, version);
    put16(p, type);
    if (id == kBof5) { put16(p, 0x096c); put16(p, 0x07c9); }
    else put16(p, 0);
    QByteArray out;
    record(out, id, p);
    return out;
}

// XF records of BIFF3 and BIFF4: a style XF and the three cell XFs (general, date, date and time).
QByteArray xf34(int version, int font, int format, bool style) {
    // Both layouts come to 12 bytes but place their fields differently. `format` is the position
    // of a FORMAT record in the file, counted from 0, not a number stored in that record. Style
    // XFs have the upper twelve bits of their parent word set, where cell XFs have 0 and so point
    // to XF 0.
    QByteArray p;
    p.append(char(font));
    p.append(char(format));
    if (version == 3) {
        p.append(char(style ? 0x05 : 0x01));
        p.append(char(style ? 0x00 : 0x04));
        put16(p, style ? 0xfff0 : 0x0000);
        put16(p, 0);
        put32(p, 0);
    } else {
        put16(p, style ? 0xfff5 : 0x0001);
        p.append(char(0x20));
        p.append(char(style ? 0x00 : 0x04));
        put16(p, 0);
        put32(p, 0);
    }
    return p;
}

// 16 bytes. Unlike in xf34, `format` is the number stored in the FORMAT record itself, such as
// 164, and font and format take two bytes each.
QByteArray xf5(int font, int format, bool style) {
    QByteArray p;
    put16(p, quint32(font));
    put16(p, quint32(format));
    put16(p, style ? 0xfff5 : 0x0001);
    p.append(char(0x20));
    p.append(char(style ? 0x00 : 0x04));
    put32(p, 0x000020c0);
    put32(p, 0);
    return p;
}

QByteArray font5() {
    QByteArray p;
    put16(p, 200);      // 10 points
    put16(p, 0);
    put16(p, 0x7fff);
    put16(p, 400);
    put16(p, 0);
    p.append(char(0)); p.append(char(0)); p.append(char(0)); p.append(char(0));
    p += byteString(QStringLiteral("Arial"));
    return p;
}

// BIFF5 formats carry their own number, and xf5 must be given the same one.
QByteArray format5(int index, const char* code) {
    QByteArray p;
    put16(p, quint32(index));
    p += byteString(QString::fromLatin1(code));
    return p;
}

} // namespace

// Does not check that a converter exists. 1251 gives "windows-1251", and an unlisted 866 gives
// "IBM866"; callers ask isValid() on the converter they make from the name.
QByteArray codecName(int codePage) {
    switch (codePage) {
    case 367: return "US-ASCII";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000: case 0x8000: return "macintosh";
    case 1200: return "UTF-16LE";
    case 0x8001: case 1252: return "windows-1252";
    default:
        if (codePage >= 1250 && codePage <= 1258) return "windows-" + QByteArray::number(codePage);
        return "IBM" + QByteArray::number(codePage);
    }
}

// The file is the bare record stream, without a compound document around it. `version` must be 3
// or 4, and the sheet's name is not used because nothing in this stream holds it.
QByteArray worksheetFile(int version, const Sheet& sheet) {
    const CodePageScope scope(1252);
    QByteArray out = bof(version == 3 ? kBof3 : kBof4, 0, 0x0010);
    QByteArray cp;
    put16(cp, 1252);
    record(out, kCodepage, cp);
    QByteArray font;
    put16(font, 200);
    put16(font, 0);
    put16(font, 0x7fff);
    font += byteString(QStringLiteral("Arial"));
    record(out, kFont34, font);
    // The order sets the format numbers 0, 1 and 2 that the XF records below refer to.
    const char* formats[] = {"General", kDateFormat, kDateTimeFormat};
    for (const char* f : formats) {
        QByteArray p;
        // BIFF4 has a word in front of the format text that BIFF3 lacks.
        if (version == 4) put16(p, 0);
        p += byteString(QString::fromLatin1(f));
        record(out, version == 3 ? kFormat3 : kFormat45, p);
    }
    const quint16 xfId = version == 3 ? kXf3 : kXf4;
    // The style XF takes index 0, so the three cell XFs become 1, 2 and 3, as passed to sheetBody.
    // Adding or moving one here means changing the XfSet too.
    record(out, xfId, xf34(version, 0, 0, true));
    record(out, xfId, xf34(version, 0, 0, false));
    record(out, xfId, xf34(version, 0, 1, false));
    record(out, xfId, xf34(version, 0, 2, false));
    out += sheetBody(sheet, XfSet{1, 2, 3});
    return out;
}

namespace {

// The globals of a new BIFF5 workbook without its BOUNDSHEET records and EOF.
QByteArray globals5Head() {
    // BOUNDSHEET and EOF are left to workbook5, because the sheet positions depend on the size of
    // what is built here.
    QByteArray out = bof(kBof5, 0x0500, 0x0005);
    QByteArray cp;
    put16(cp, 1252);
    record(out, kCodepage, cp);
    QByteArray win;
    put16(win, 0); put16(win, 0); put16(win, 0x3000); put16(win, 0x2000);
    put16(win, 0x0038); put16(win, 0); put16(win, 0); put16(win, 1); put16(win, 0x0258);
    record(out, kWindow1, win);
    QByteArray dm;
    put16(dm, 0);
    record(out, kDateMode, dm);
    for (int i = 0; i < 4; ++i) record(out, kFont5, font5());
    // Numbers below 164 belong to Excel's built-in formats; custom ones start here.
    record(out, kFormat45, format5(164, kDateFormat));
    record(out, kFormat45, format5(165, kDateTimeFormat));
    // Fifteen style XFs take the indexes 0 to 14, which is why the cell XFs start at 15. workbook5
    // relies on these numbers.
    for (int i = 0; i < 15; ++i) record(out, kXf5, xf5(0, 0, true));
    record(out, kXf5, xf5(0, 0, false));    // 15 general
    record(out, kXf5, xf5(0, 164, false));  // 16 date
    record(out, kXf5, xf5(0, 165, false));  // 17 date and time
    QByteArray style;
    put16(style, 0x8000);
    style.append(char(0));
    style.append(char(0xff));
    record(out, kStyle, style);
    return out;
}

// The position comes first in the payload, at byte 4 of the record, where addSheet5 patches it.
// The length of the name is at payload byte 6 and its text from byte 7. The record's size does not
// depend on `pos`, so it can be measured with 0.
QByteArray boundSheet(quint32 pos, const QString& name) {
    QByteArray p;
    put32(p, pos);
    p.append(char(0));
    p.append(char(0));
    p += byteString(name);
    QByteArray out;
    record(out, kBoundSheet, p);
    return out;
}

// Each sheet is a stretch of records with its own BOF and EOF inside the Book stream.
QByteArray sheetStream5(const Sheet& sheet, const XfSet& xf) {
    return bof(kBof5, 0x0500, 0x0010) + sheetBody(sheet, xf);
}

QList<CompoundEntry> newDocument(const QByteArray& book) {
    CompoundEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = 5;
    // The number of the "Book" entry in the list returned below; the two have to stay in this
    // order.
    root.child = 1;
    CompoundEntry s;
    s.name = QStringLiteral("Book");
    s.type = 2;
    s.data = book;
    return {root, s};
}

} // namespace

QByteArray workbook5(const QList<Sheet>& sheets) {
    const CodePageScope scope(1252);
    const QByteArray head = globals5Head();
    QList<QByteArray> bodies;
    // Built before the globals are finished, since the position of a sheet depends on the sizes of
    // those before it.
    for (const Sheet& s : sheets) bodies << sheetStream5(s, XfSet{15, 16, 17});
    // The globals must be measured in full first, as the first sheet starts right behind them.
    // With 1000 bytes of globals and a first sheet of 300, the positions become 1000 and 1300.
    qint64 globalsSize = head.size() + 4;  // + EOF
    for (const Sheet& s : sheets) globalsSize += boundSheet(0, s.name).size();
    QByteArray book = head;
    qint64 pos = globalsSize;
    for (int i = 0; i < sheets.size(); ++i) {
        book += boundSheet(quint32(pos), sheets[i].name);
        pos += bodies[i].size();
    }
    record(book, kEof, {});
    for (const QByteArray& b : bodies) book += b;
    return writeCompound(newDocument(book));
}

// Splices one sheet into a BIFF5 workbook. Existing records keep their order and, apart from
// stored stream positions, their bytes; the new formats and XFs are placed so that the numbers the
// old sheets use stay valid. The new sheet goes to the end of the stream.
QByteArray addSheet5(const QByteArray& existing, const Sheet& sheet) {
    QList<CompoundEntry> entries = readCompound(existing);
    int bookIndex = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].type == 2 && entries[i].name.compare(QStringLiteral("Book"), Qt::CaseInsensitive) == 0) bookIndex = i;
    if (bookIndex < 0) {
        for (const CompoundEntry& e : entries)
            if (e.type == 2 && e.name.compare(QStringLiteral("Workbook"), Qt::CaseInsensitive) == 0)
                throw DaoError(3274, QStringLiteral("Die Arbeitsmappe ist eine Datei von Excel 97 oder später; Datora fügt Tabellenblätter nur Arbeitsmappen von Excel 5.0 hinzu."));
        throw DaoError(3274, QStringLiteral("Die Datei ist keine Arbeitsmappe von Excel 5.0."));
    }
    const QByteArray book = entries[bookIndex].data;
    // the globals: every record up to the first EOF
    struct Rec { qint64 at; quint16 id; quint16 len; };
    QList<Rec> globals;
    qint64 at = 0;
    for (;;) {
        // Must come before the head is read, as get16 does not check; the next test does the same
        // for the payload.
        if (at + 4 > book.size()) damaged(QStringLiteral("die globalen Daten enden vor ihrem Ende-Satz"));
        Rec r{at, get16(book, at), get16(book, at + 2)};
        if (at + 4 + r.len > book.size()) damaged(QStringLiteral("ein Satz reicht über das Ende des Datenstroms"));
        globals.append(r);
        at += 4 + r.len;
        if (r.id == kEof) break;
    }
    // Later Excel versions use the same BOF id, so the version word has to decide.
    if (globals.isEmpty() || globals[0].id != kBof5 || get16(book, globals[0].at + 4) != 0x0500)
        throw DaoError(3274, QStringLiteral("Die Datei ist keine Arbeitsmappe von Excel 5.0."));
    const qint64 globalsEnd = at;
    int xfCount = 0, firstXf = -1, lastXf = -1, lastBound = -1, fontCount = 0;
    // One below the first custom number, so that a workbook without custom formats gets 164 and
    // 165.
    int maxFormat = 163;
    int codePage = 1252;
    // A pass of its own, because the sheet names in the next loop can be decoded only once the
    // page is known.
    for (const Rec& r : globals)
        if (r.id == kCodepage && r.len >= 2) codePage = get16(book, r.at + 4);
    if (codePage == 1200) codePage = 1252;  // BIFF5 keeps 8-bit texts; 1200 is not meant for them
    // From here on the new sheet's texts are written in the workbook's own code page, not in 1252;
    // a text that does not fit it makes encode throw.
    const CodePageScope scope(codePage);
    QStringDecoder dec(codecName(codePage).constData());
    QStringList names;
    for (int i = 0; i < globals.size(); ++i) {
        const Rec& r = globals[i];
        // firstXf, lastXf and lastBound are places in `globals`, not byte positions. xfCount ends
        // as the first free XF index.
        if (r.id == kXf5) { ++xfCount; if (firstXf < 0) firstXf = i; lastXf = i; }
        if (r.id == kFont5) ++fontCount;
        if (r.id == kFormat45 && r.len >= 2) maxFormat = std::max<int>(maxFormat, get16(book, r.at + 4));
        if (r.id == kBoundSheet) {
            lastBound = i;
            const int n = quint8(book[r.at + 4 + 6]);
            const QByteArray raw = book.mid(r.at + 4 + 7, n);
            names << (dec.isValid() ? dec.decode(raw) : QString::fromLatin1(raw));
        }
    }
    // Sheet names must differ by more than case.
    for (const QString& n : names)
        if (n.compare(sheet.name, Qt::CaseInsensitive) == 0)
            throw DaoError(3010, QStringLiteral("Die Tabelle '%1' ist bereits vorhanden.").arg(sheet.name));
    // The new records need these as anchors: formats go before the first XF, the sheet entry goes
    // after the last BOUNDSHEET, and the new XFs use font 0.
    if (firstXf < 0 || lastBound < 0 || fontCount == 0) damaged(QStringLiteral("es fehlen Formate oder Tabellenblätter"));
    // Above the highest number in use, so that no existing format is redefined: 167 gives 168 and
    // 169.
    const int fmtDate = maxFormat + 1, fmtDateTime = maxFormat + 2;
    const QByteArray formats = [&] { QByteArray b; record(b, kFormat45, format5(fmtDate, kDateFormat)); record(b, kFormat45, format5(fmtDateTime, kDateTimeFormat)); return b; }();
    const QByteArray xfs = [&] { QByteArray b; record(b, kXf5, xf5(0, 0, false)); record(b, kXf5, xf5(0, fmtDate, false)); record(b, kXf5, xf5(0, fmtDateTime, false)); return b; }();
    // The new XFs follow the existing ones, so 21 XFs in the workbook give 21, 22 and 23.
    const XfSet xf{quint16(xfCount), quint16(xfCount + 1), quint16(xfCount + 2)};
    const QByteArray body = sheetStream5(sheet, xf);
    const QByteArray bound = boundSheet(0, sheet.name);
    // All insertions fall within the globals, in front of every sheet, so one distance holds for
    // all old positions.
    const qint64 delta = formats.size() + xfs.size() + bound.size();

    // new globals: formats before the first XF, the new XFs after the last, the new sheet's
    // BOUNDSHEET after the last one; every BOUNDSHEET position moves by what was inserted
    QByteArray out;
    qint64 boundAt = -1;
    for (int i = 0; i < globals.size(); ++i) {
        const Rec& r = globals[i];
        if (i == firstXf) out += formats;
        QByteArray rec = book.mid(r.at, 4 + r.len);
        // Only the copied records are moved here; the new entry's position is filled in at the
        // end, once the length of everything before its sheet is known.
        if (r.id == kBoundSheet) set32(rec, 4, quint32(get32(rec, 4) + delta));
        out += rec;
        if (i == lastXf) out += xfs;
        // Noted before appending, so that it points to the head of the new record.
        if (i == lastBound) { boundAt = out.size(); out += bound; }
    }
    // the sheets as they are; their INDEX records hold stream positions, which move by delta
    QByteArray rest = book.mid(globalsEnd);
    for (qint64 p = 0; p + 4 <= rest.size();) {
        const quint16 id = get16(rest, p), len = get16(rest, p + 2);
        if (p + 4 + len > rest.size()) break;
        if (id == kIndex && len >= 12) {
            // Eight payload bytes come before the positions. A position of 0 means there is none
            // and must stay 0.
            for (qint64 q = p + 4 + 8; q + 4 <= p + 4 + len; q += 4)
                if (get32(rest, q)) set32(rest, q, quint32(get32(rest, q) + delta));
        }
        p += 4 + len;
    }
    // The new sheet begins after the globals and all old sheets.
    const qint64 newPos = out.size() + rest.size();
    set32(out, boundAt + 4, quint32(newPos));
    out += rest;
    out += body;
    // Only this stream changes; the other entries of the document are written back with the data
    // read from them.
    entries[bookIndex].data = out;
    return writeCompound(entries);
}

// ---- compound documents ----

namespace {
// Marks in the FAT that are no sector numbers. A chain ends at kEnd or kFree; running into one of
// the other two lies beyond the table and is reported as damage.
constexpr quint32 kFree = 0xffffffff, kEnd = 0xfffffffe, kFatSect = 0xfffffffd, kDifSect = 0xfffffffc;
const char kSignature[8] = {char(0xd0), char(0xcf), char(0x11), char(0xe0), char(0xa1), char(0xb1), char(0x1a), char(0xe1)};
}

// Works from the header to the FAT, from there to the directory and the mini stream, and at last
// to the data of each stream. Entries keep their directory numbers, because left, right and child
// refer to them.
QList<CompoundEntry> readCompound(const QByteArray& file) {
    if (file.size() < 512 || std::memcmp(file.constData(), kSignature, 8) != 0) damaged(QStringLiteral("keine Verbunddatei"));
    const int shift = get16(file, 0x1e);
    if (shift != 9 && shift != 12) damaged(QStringLiteral("unbekannte Sektorgröße"));
    const qint64 sectorSize = qint64(1) << shift;
    // Rounded up, so that a last sector cut short still counts: 1300 bytes with 512-byte sectors
    // give 2 sectors after the header, the second with only 276 bytes.
    const qint64 sectorCount = (file.size() - sectorSize + sectorSize - 1) / sectorSize;
    auto sectorAt = [&](quint32 sid) -> qint64 {
        // Sector 0 comes after the header, which takes up one sector.
        const qint64 off = (qint64(sid) + 1) * sectorSize;
        if (sid >= quint32(sectorCount) || off + sectorSize > file.size() + sectorSize) damaged(QStringLiteral("Sektor außerhalb der Datei"));
        return off;
    };
    auto sectorBytes = [&](quint32 sid) {
        QByteArray s = file.mid(sectorAt(sid), sectorSize);
        // Fills up a last sector that the file cuts short, so the readers can rely on full
        // sectors.
        s.resize(sectorSize, '\0');
        return s;
    };
    // the FAT, from the header's list and the DIFAT sectors
    QList<quint32> fatSectors;
    // The header has room for the first 109 FAT sectors; further ones are listed in the DIFAT
    // sectors.
    for (int i = 0; i < 109; ++i) {
        const quint32 s = get32(file, 0x4c + i * 4);
        if (s != kFree && s != kEnd) fatSectors << s;
    }
    quint32 dif = get32(file, 0x44);
    for (quint32 n = get32(file, 0x48), guard = 0; n && dif != kEnd && dif != kFree; --n) {
        // Stops a chain that runs in a circle when the header's count is too high to end the loop.
        if (++guard > quint32(sectorCount)) damaged(QStringLiteral("DIFAT-Kette"));
        const QByteArray s = sectorBytes(dif);
        // Leaves out the last entry of the sector, which links to the next DIFAT sector.
        for (qint64 i = 0; i + 4 < sectorSize; i += 4) {
            const quint32 v = get32(s, i);
            if (v != kFree && v != kEnd) fatSectors << v;
        }
        dif = get32(s, sectorSize - 4);
    }
    QList<quint32> fat;
    for (quint32 s : fatSectors) {
        const QByteArray b = sectorBytes(s);
        for (qint64 i = 0; i < sectorSize; i += 4) fat << get32(b, i);
    }
    // Follows a chain through the FAT or the mini FAT. `limit` ends a chain that loops back on
    // itself, which would otherwise grow without end.
    auto chain = [&](quint32 start, const QList<quint32>& table, qint64 limit) {
        QList<quint32> out;
        for (quint32 s = start; s != kEnd && s != kFree;) {
            if (s >= quint32(table.size()) || out.size() > limit) damaged(QStringLiteral("Sektorkette"));
            out << s;
            s = table[int(s)];
        }
        return out;
    };
    // A negative size asks for the whole chain, as for the directory and the mini FAT, which are
    // read to the end of their last sector.
    auto readChain = [&](quint32 start, qint64 size) {
        QByteArray out;
        for (quint32 s : chain(start, fat, sectorCount)) out += sectorBytes(s);
        if (size >= 0) {
            if (out.size() < size) damaged(QStringLiteral("Datenstrom kürzer als angegeben"));
            out.truncate(size);
        }
        return out;
    };
    const QByteArray dir = readChain(get32(file, 0x30), -1);
    QList<CompoundEntry> entries;
    QList<quint32> starts;
    QList<quint64> sizes;
    for (qint64 at = 0; at + 128 <= dir.size(); at += 128) {
        CompoundEntry e;
        const int nameLen = get16(dir, at + 0x40);
        e.type = quint8(dir[at + 0x42]);
        if (nameLen > 64) damaged(QStringLiteral("Verzeichniseintrag"));
        // The length counts bytes with the closing zero: "Book" has 10, which gives 10 / 2 - 1 = 4
        // characters. An unused entry with length 0 gives an empty name.
        e.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + at), std::max(0, nameLen / 2 - 1));
        e.left = get32(dir, at + 0x44);
        e.right = get32(dir, at + 0x48);
        e.child = get32(dir, at + 0x4c);
        e.clsid = dir.mid(at + 0x50, 16);
        e.stateBits = get32(dir, at + 0x60);
        e.times = dir.mid(at + 0x64, 16);
        starts << get32(dir, at + 0x74);
        // With 512-byte sectors only the low half of the size is used.
        sizes << (shift == 9 ? get32(dir, at + 0x78) : quint64(get32(dir, at + 0x78)) | quint64(get32(dir, at + 0x7c)) << 32);
        entries << e;
    }
    // The first entry has to be the root, because its chain and size describe the mini stream used
    // below.
    if (entries.isEmpty() || entries[0].type != 5) damaged(QStringLiteral("kein Wurzeleintrag"));
    // trailing unused entries are dropped; the others keep their numbers
    while (!entries.isEmpty() && entries.last().type == 0) { entries.removeLast(); starts.removeLast(); sizes.removeLast(); }
    const quint32 cutoff = get32(file, 0x38);
    const QByteArray mini = sizes[0] ? readChain(starts[0], qint64(sizes[0])) : QByteArray();
    QList<quint32> miniFat;
    if (get32(file, 0x40)) {
        const QByteArray mf = readChain(get32(file, 0x3c), -1);
        for (qint64 i = 0; i + 4 <= mf.size(); i += 4) miniFat << get32(mf, i);
    }
    for (int i = 1; i < entries.size(); ++i) {
        if (entries[i].type != 2 || sizes[i] == 0) continue;
        // Also keeps the conversions to qint64 below from turning negative, which readChain would
        // take as "the whole chain".
        if (sizes[i] > quint64(file.size()) * 2) damaged(QStringLiteral("Datenstrom zu groß"));
        // The size alone decides where a stream lies: below the cutoff its start is a number of
        // 64-byte pieces in the mini stream, otherwise a sector number.
        if (sizes[i] < cutoff) {
            QByteArray out;
            for (quint32 s : chain(starts[i], miniFat, mini.size() / 64 + 1)) {
                if (qint64(s) * 64 + 64 > mini.size()) damaged(QStringLiteral("Mini-Datenstrom"));
                out += mini.mid(qint64(s) * 64, 64);
            }
            if (quint64(out.size()) < sizes[i]) damaged(QStringLiteral("Datenstrom kürzer als angegeben"));
            out.truncate(qint64(sizes[i]));
            entries[i].data = out;
        } else {
            entries[i].data = readChain(starts[i], qint64(sizes[i]));
        }
    }
    return entries;
}

// Searches all entries regardless of the storage they are in; the first match wins. A missing
// stream and an empty one both give an empty array.
QByteArray streamOf(const QList<CompoundEntry>& entries, const QString& name) {
    for (const CompoundEntry& e : entries)
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0) return e.data;
    return {};
}

// Lays the document out anew with 512-byte sectors, whatever the source had: large streams, mini
// stream, mini FAT, directory, FAT, DIFAT. The entry at 0 must be the root. Entries keep their
// places, so their links stay valid.
QByteArray writeCompound(const QList<CompoundEntry>& entriesIn) {
    constexpr qint64 S = 512;
    QList<CompoundEntry> entries = entriesIn;
    QList<quint32> fat;
    QByteArray body;  // the sectors after the header
    // The length of `fat` is at the same time the number of the next sector in `body`, so both
    // must grow together. 1100 bytes added at sector 5 take three sectors: the entries are 6, 7
    // and kEnd, and 5 is returned. Empty data takes no sector.
    auto addChain = [&](const QByteArray& data) -> quint32 {
        if (data.isEmpty()) return kEnd;
        const quint32 first = quint32(fat.size());
        const qint64 n = (data.size() + S - 1) / S;
        for (qint64 i = 0; i < n; ++i) fat << (i + 1 < n ? quint32(first + i + 1) : kEnd);
        QByteArray padded = data;
        padded.resize(n * S, '\0');
        body += padded;
        return first;
    };
    QList<quint32> starts(entries.size(), kEnd);
    QList<quint32> sizes(entries.size(), 0);
    // small streams go into the mini stream
    QByteArray mini;
    QList<quint32> miniFat;
    for (int i = 1; i < entries.size(); ++i) {
        const CompoundEntry& e = entries[i];
        if (e.type != 2) { starts[i] = 0; continue; }
        sizes[i] = quint32(e.data.size());
        if (e.data.isEmpty()) continue;
        // Must equal the cutoff written at 0x38 of the header, since readers choose between FAT
        // and mini FAT by it.
        if (e.data.size() >= 4096) {
            starts[i] = addChain(e.data);
        } else {
            const quint32 first = quint32(miniFat.size());
            const qint64 n = (e.data.size() + 63) / 64;
            // Counted in 64-byte pieces of the mini stream, not in sectors: 100 bytes take two.
            for (qint64 k = 0; k < n; ++k) miniFat << (k + 1 < n ? quint32(first + k + 1) : kEnd);
            QByteArray padded = e.data;
            padded.resize(n * 64, '\0');
            mini += padded;
            starts[i] = first;
        }
    }
    // Only now is the mini stream complete. It is stored as an ordinary chain that belongs to the
    // root entry.
    starts[0] = addChain(mini);
    sizes[0] = quint32(mini.size());
    QByteArray miniFatBytes;
    for (quint32 v : miniFat) put32(miniFatBytes, v);
    const quint32 miniFatStart = addChain(miniFatBytes);
    const quint32 miniFatSectors = quint32((miniFatBytes.size() + S - 1) / S);
    QByteArray dir;
    for (int i = 0; i < entries.size(); ++i) {
        const CompoundEntry& e = entries[i];
        QByteArray d(128, '\0');
        // The name field has 64 bytes, enough for 31 characters and the closing zero that the
        // length below includes.
        const QString name = e.name.left(31);
        std::memcpy(d.data(), name.utf16(), size_t(name.size()) * 2);
        qToLittleEndian<quint16>(quint16((name.size() + 1) * 2), d.data() + 0x40);
        d[0x42] = char(e.type);
        d[0x43] = char(1);  // black
        set32(d, 0x44, e.left);
        set32(d, 0x48, e.right);
        set32(d, 0x4c, e.child);
        std::memcpy(d.data() + 0x50, e.clsid.leftJustified(16, '\0').constData(), 16);
        set32(d, 0x60, e.stateBits);
        std::memcpy(d.data() + 0x64, e.times.leftJustified(16, '\0').constData(), 16);
        set32(d, 0x74, e.type == 1 ? 0 : starts[i]);
        set32(d, 0x78, e.type == 1 ? 0 : sizes[i]);
        dir += d;
    }
    // Fills the last sector with unused entries, four to a sector. Their links must say "none", as
    // 0 would point to the root.
    while (dir.size() % S) {
        QByteArray d(128, '\0');
        set32(d, 0x44, kFree); set32(d, 0x48, kFree); set32(d, 0x4c, kFree);
        dir += d;
    }
    // Has to come after the chains above, whose starts and sizes the directory holds.
    const quint32 dirStart = addChain(dir);
    // FAT and DIFAT sectors: enough to cover every sector, themselves included
    const qint64 dataSectors = fat.size();
    // Each FAT sector covers 128 sectors but is one itself, so the count is raised until it fits:
    // 128 data sectors need two, as one would have to cover 129. From the 110th FAT sector on, a
    // DIFAT sector is added for each 127.
    qint64 fatSectors = 1, difSectors = 0;
    for (;;) {
        difSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
        if (dataSectors + fatSectors + difSectors <= fatSectors * (S / 4)) break;
        ++fatSectors;
    }
    const quint32 firstFat = quint32(dataSectors);
    for (qint64 i = 0; i < fatSectors; ++i) fat << kFatSect;
    const quint32 firstDif = quint32(fat.size());
    for (qint64 i = 0; i < difSectors; ++i) fat << kDifSect;
    while (fat.size() < fatSectors * (S / 4)) fat << kFree;
    QByteArray fatBytes;
    for (quint32 v : fat) put32(fatBytes, v);
    QByteArray difBytes;
    for (qint64 d = 0; d < difSectors; ++d) {
        QByteArray s;
        for (qint64 k = 0; k < 127; ++k) {
            // The first 109 are in the header, so the first DIFAT sector starts with number 109.
            const qint64 idx = 109 + d * 127 + k;
            put32(s, idx < fatSectors ? quint32(firstFat + idx) : kFree);
        }
        put32(s, d + 1 < difSectors ? quint32(firstDif + d + 1) : kEnd);
        difBytes += s;
    }
    QByteArray head(512, '\0');
    std::memcpy(head.data(), kSignature, 8);
    qToLittleEndian<quint16>(0x003e, head.data() + 0x18);
    qToLittleEndian<quint16>(0x0003, head.data() + 0x1a);
    qToLittleEndian<quint16>(0xfffe, head.data() + 0x1c);
    // Sector sizes as powers of two: 2^9 = 512 and 2^6 = 64, matching the sizes used above.
    qToLittleEndian<quint16>(9, head.data() + 0x1e);
    qToLittleEndian<quint16>(6, head.data() + 0x20);
    set32(head, 0x2c, quint32(fatSectors));
    set32(head, 0x30, dirStart);
    set32(head, 0x38, 4096);
    set32(head, 0x3c, miniFatSectors ? miniFatStart : kEnd);
    set32(head, 0x40, miniFatSectors);
    set32(head, 0x44, difSectors ? firstDif : kEnd);
    set32(head, 0x48, quint32(difSectors));
    for (int i = 0; i < 109; ++i) set32(head, 0x4c + i * 4, i < fatSectors ? quint32(firstFat + i) : kFree);
    // The order must match the sector numbers given out above: data first, then the FAT from
    // firstFat, then the DIFAT from firstDif.
    return head + body + fatBytes + difBytes;
}

} // namespace isam::biff
