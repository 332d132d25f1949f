// Excel workbooks: sheets read through freexl (BIFF2 to BIFF8), new sheets written by our own
// BIFF writers (Biff.cpp).
#include "Biff.h"
#include "Formate.h"
#include "Intern.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>
#include <cstring>

#include <freexl.h>

namespace isam {
namespace {

using intern::fail;

QString native(const QString& p) { return QDir::toNativeSeparators(p); }

// A freexl handle that closes itself.
struct Xl {
    // Set by openXl through its address and still null when nothing was opened. One Xl owns the
    // handle and is handed on by reference; a copy would close the same handle a second time.
    const void* h = nullptr;
    ~Xl() { if (h) freexl_close(h); }
};

// What freexl's error numbers mean, for the message.
QString xlProblem(int ret) {
    // Codes with the same meaning for the user share a text. The result is put after a colon in
    // openXl's message, so the texts start in lower case and carry no full stop; an unlisted code
    // keeps its number.
    switch (ret) {
    case FREEXL_INVALID_CFBF_HEADER: case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("die Datei ist keine Excel-Datei");
    case FREEXL_CFBF_READ_ERROR: case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("die Datei ist kürzer, als ihr Inhaltsverzeichnis angibt");
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: case FREEXL_CFBF_EMPTY_FAT_CHAIN: case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM: case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
        return QStringLiteral("das Inhaltsverzeichnis der Datei ist beschädigt");
    case FREEXL_BIFF_INVALID_BOF: return QStringLiteral("der Anfang der Arbeitsmappe ist beschädigt");
    case FREEXL_BIFF_INVALID_SST: case FREEXL_BIFF_ILLEGAL_SST_INDEX:
        return QStringLiteral("die Liste der Texte der Arbeitsmappe ist beschädigt");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("die Datei enthält keine Arbeitsmappe");
    case FREEXL_INVALID_CHARACTER: case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("die Datei ist in einer Codepage geschrieben, die sich nicht lesen lässt");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("es ist nicht genug Arbeitsspeicher frei");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("die Datei ist schwer beschädigt");
    default: return QStringLiteral("die Datei ist beschädigt oder in einem unbekannten Format (Fehler %1 der Lesebibliothek)").arg(ret);
    }
}

// Opens the workbook; 3024 when it is missing, 3274 when freexl cannot read it.
void openXl(const QString& path, Xl& xl) {
    // Tested before freexl sees the path, so that a missing file gives 3024 and not the 3274 of an
    // unreadable one. A folder fails isFile too and is reported the same way.
    if (!QFileInfo(path).isFile()) fail(3024, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(native(path)));
    const QByteArray p = QFile::encodeName(path);
    // freexl writes the handle straight into xl, so whatever it has set there is closed by the
    // destructor even when the failure below leaves this function.
    const int ret = freexl_open(p.constData(), &xl.h);
    if (ret != FREEXL_OK) {
        // A workbook behind a password is told apart from a broken one: it gets 3031, and its
        // message needs no reason from xlProblem.
        const bool pw = ret == FREEXL_BIFF_OBFUSCATED;
        fail(pw ? 3031 : 3274, pw ? QStringLiteral("Die Excel-Arbeitsmappe '%1' ist durch ein Kennwort geschützt.").arg(native(path))
                                  : QStringLiteral("Die Datei '%1' ist keine lesbare Excel-Arbeitsmappe: %2.").arg(native(path), xlProblem(ret)));
    }
}

unsigned int xlInfo(const Xl& xl, unsigned short what) {
    // The start value is also the answer when freexl supplies nothing, as its return code is not
    // looked at. bookInfo relies on this and takes version 0 as unreadable.
    unsigned int v = 0;
    freexl_get_info(xl.h, what, &v);
    return v;
}

// The sheet names of a workbook; a worksheet file of BIFF2 to BIFF4 has one sheet, named after the file.
QStringList sheetNames(const QString& path, Xl& xl) {
    QStringList names;
    const unsigned int version = xlInfo(xl, FREEXL_BIFF_VERSION);
    const unsigned int count = xlInfo(xl, FREEXL_BIFF_SHEET_COUNT);
    if (version < 5) return {QFileInfo(path).completeBaseName()};
    // The place of a name in the list is the sheet's index for freexl, and openTable passes it on
    // as such. So a sheet whose name cannot be had gets a substitute ("Tabelle1" for index 0) and
    // is not left out, which would shift the sheets after it.
    for (unsigned short i = 0; i < count; ++i) {
        const char* n = nullptr;
        if (freexl_get_worksheet_name(xl.h, i, &n) == FREEXL_OK && n) names << QString::fromUtf8(n);
        else names << QStringLiteral("Tabelle%1").arg(i + 1);
    }
    return names;
}

// What freexl does not give, read from the record stream itself, per worksheet (in the order
// freexl counts them), keyed by (row << 16 | column): the results of formula cells (which freexl
// leaves empty), and the numbers of number cells (freexl gives a date cell only as text, without
// the time of day its format hides, and not at all before 1900). Damaged or encrypted streams
// give nothing (freexl read the rest).
struct FormulaResult {
    // Uses freexl's own cell type constants, so that cellAt can copy it into a FreeXL_CellValue
    // unchanged. FREEXL_CELL_NULL means that there is no result to store.
    int type = FREEXL_CELL_NULL;
    // Holds the boolean results as well, as 0 or 1 with the type FREEXL_CELL_INT.
    double d = 0;
    // In UTF-8, like the texts of freexl. cellAt hands out a pointer into these bytes, so the
    // records must outlive the cell value.
    QByteArray text;
};
using FormulaMap = QHash<quint32, FormulaResult>;
struct SheetRecords {
    FormulaMap formulas;
    QHash<quint32, double> numbers;
};
struct BookRecords {
    // One entry for each start position found, even when no cell could be read from it, so that
    // the index of a sheet fits. The list stays empty when the stream cannot be followed.
    QList<SheetRecords> sheets;
    bool date1904 = false;
};

// An RK value: a 30-bit integer or the top 30 bits of a double, perhaps times 100.
double rkValue(quint32 rk) {
    double v;
    // Bit 1 marks an integer, bit 0 a value stored times 100. 123.45 can stand as 12345 with both
    // bits set, 0xC0E7: shifted right by 2 it is 12345, divided by 100 it is 123.45.
    if (rk & 2) {
        // The shift must be done on the signed type to keep the sign: 0xFFFFFFFE is -2 as a qint32
        // and gives -1.
        v = double(qint32(rk) >> 2);
    } else {
        // The two flag bits are no part of the number and are cleared; the lower 32 bits of the
        // double are zero. 0x3FF00000 becomes 0x3FF0000000000000, which is 1.0.
        const quint64 bits = quint64(rk & 0xfffffffcu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100.0 : v;
}

BookRecords bookRecords(const QString& path) {
    // Filled in two passes: the records at the start of the stream give the code page, the date
    // system and the sheet positions, then each sheet is walked from its position. The early
    // returns happen before the second pass and so hand back no sheets, for which openSheet
    // returns null.
    BookRecords book;
    QList<SheetRecords>& out = book.sheets;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return book;
    const QByteArray file = f.readAll();
    QByteArray s;
    // The eight bytes are the signature of a compound document. A file without them is a bare
    // worksheet file, and its bytes are the record stream itself.
    bool compound = file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"));
    if (compound) {
        try {
            const auto entries = biff::readCompound(file);
            // BIFF8 names its stream "Workbook", BIFF5 names it "Book". The newer one is taken
            // when a file holds both; isNull tells a missing stream from one that is merely empty.
            s = biff::streamOf(entries, QStringLiteral("Workbook"));
            if (s.isNull()) s = biff::streamOf(entries, QStringLiteral("Book"));
        } catch (const DaoError&) {
            return book;
        }
    } else {
        s = file;
    }
    // These readers take little-endian values at any offset and check no bounds: the caller must
    // have compared the record's length with the stream's size first.
    auto u16 = [&](qint64 at) { return quint16(quint8(s[at]) | quint8(s[at + 1]) << 8); };
    auto u32 = [&](qint64 at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    auto f64 = [&](qint64 at) { double d; std::memcpy(&d, s.constData() + at, 8); return d; };
    bool biff8 = false;
    int codePage = 1252;
    QList<qint64> starts;
    if (compound) {
        qint64 at = 0;
        // Every record is a two-byte id and a two-byte length followed by that many bytes. A
        // length that runs past the end means the positions after it cannot be relied on, so the
        // walk gives up without sheets.
        while (at + 4 <= s.size()) {
            const quint16 id = u16(at), len = u16(at + 2);
            if (at + 4 + len > s.size()) return book;
            // The version in the first BOF record decides how the STRING records below are laid
            // out: 0x0600 is BIFF8, with a flag byte before the characters.
            if (id == 0x0809 && at == 0 && len >= 2) biff8 = u16(at + 4) == 0x0600;
            if (id == 0x002f) return book;  // encrypted
            if (id == 0x0042 && len >= 2) codePage = u16(at + 4);
            if (id == 0x0022 && len >= 2) book.date1904 = u16(at + 4) == 1;
            // A BOUNDSHEET record begins with the stream position of the sheet's own BOF; its
            // sixth byte is the sheet type. Only type 0, a worksheet, is taken, since charts and
            // macro sheets hold no table.
            if (id == 0x0085 && len >= 6 && quint8(s[at + 4 + 5]) == 0) starts << qint64(u32(at + 4));
            at += 4 + len;
            // The EOF record closes the workbook's own part. Without the stop the walk would run
            // on into the records of the first sheet.
            if (id == 0x000a) break;
        }
    } else {
        // A worksheet file has no sheet list: its one sheet begins with the file.
        starts << 0;
    }
    if (!compound)
        for (qint64 at = 0; at + 6 <= s.size() && at < 4096; at += 4 + u16(at + 2)) {
            // The loop condition asks for six bytes, the header and one value, so this read stays
            // inside the stream. Only records that begin in the first 4096 bytes are looked at.
            if (u16(at) == 0x0042) codePage = u16(at + 4);
            if (u16(at) == 0x0022) book.date1904 = u16(at + 4) == 1;
        }
    // Code page 1200 is UTF-16, which is no encoding for the byte strings this decoder is used on,
    // so 1252 stands in for it. The BIFF8 texts below are decoded without the decoder.
    QStringDecoder dec(biff::codecName(codePage == 1200 ? 1252 : codePage).constData());
    for (qint64 start : starts) {
        SheetRecords sheet;
        FormulaMap& map = sheet.formulas;
        // The cell of the last formula whose result is a text. The text comes in a STRING record
        // of its own that does not name the cell, so the key is kept here while waitString is set.
        quint32 pending = 0;
        bool waitString = false;
        for (qint64 at = start; at + 4 <= s.size();) {
            const quint16 id = u16(at), len = u16(at + 2);
            const qint64 p = at + 4;
            // A cut-off record ends this sheet only: what was read before it is kept and the other
            // sheets are still walked.
            if (p + len > s.size()) break;
            // Cell records start with row and column, both from 0: row 2, column 3 gives
            // 0x00020003. For records of other kinds the value means nothing and is not used.
            const quint32 key = len >= 4 ? quint32(u16(p)) << 16 | u16(p + 2) : 0;
            // FORMULA has the id 0x0006 in BIFF2, BIFF5 and BIFF8, 0x0206 in BIFF3 and 0x0406 in
            // BIFF4. In a bare file 0x0006 can only be BIFF2, whose result lies one byte further
            // on (compare the two NUMBER offsets below), so it is not read with this layout.
            if ((id == 0x0006 || id == 0x0206 || id == 0x0406) && len >= 14 && !(id == 0x0006 && !compound)) {
                FormulaResult r;
                waitString = false;
                // The result is eight bytes from p + 6. Its last two being 0xFFFF would make it no
                // number, and marks another kind, named by the first byte: 0 text, 1 boolean, 3
                // empty text. An error value matches none of these and leaves the cell empty.
                if (u16(p + 12) == 0xffff) {
                    const int t = quint8(s[p + 6]);
                    if (t == 0) { waitString = true; pending = key; }
                    else if (t == 1) { r.type = FREEXL_CELL_INT; r.d = quint8(s[p + 8]) ? 1 : 0; }
                    else if (t == 3) { r.type = FREEXL_CELL_TEXT; r.text = ""; }
                } else {
                    r.type = FREEXL_CELL_DOUBLE;
                    r.d = f64(p + 6);
                }
                if (r.type != FREEXL_CELL_NULL) map.insert(key, r);
            } else if (id == 0x0207 && waitString && len >= 2) {
                // A count of characters, not bytes: a wide BIFF8 text of 5 characters takes 10
                // bytes. Narrow BIFF8 characters are UTF-16 units without their zero high byte,
                // which is exactly Latin-1, whatever the code page.
                const int n = u16(p);
                FormulaResult r;
                r.type = FREEXL_CELL_TEXT;
                if (biff8 && len >= 3) {
                    const bool wide = quint8(s[p + 2]) & 1;
                    const QByteArray raw = s.mid(p + 3, wide ? n * 2 : n);
                    r.text = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2).toUtf8()
                                  : QString::fromLatin1(raw).toUtf8();
                } else {
                    r.text = QString(dec.decode(s.mid(p + 2, n))).toUtf8();
                }
                map.insert(pending, r);
                waitString = false;
            } else if (id == 0x04bc || id == 0x0221 || id == 0x0236 || id == 0x003c) {
                // a shared formula, an array or a data table stands between a formula and its
                // text result (SHRFMLA, ARRAY, TABLE; CONTINUE): the text still follows
            } else {
                // Any other record ends the wait, so that a later STRING cannot be credited to a
                // formula it does not belong to.
                waitString = false;
                // Row, column and format index take six bytes before the double. BIFF2 has three
                // attribute bytes in place of the two-byte index, hence p + 7 and one byte more of
                // length in the next case.
                if (id == 0x0203 && len >= 14) sheet.numbers.insert(key, f64(p + 6));
                else if (id == 0x0003 && !compound && len >= 15) sheet.numbers.insert(key, f64(p + 7));
                else if (id == 0x027e && len >= 10) sheet.numbers.insert(key, rkValue(u32(p + 6)));
                else if (id == 0x00bd && len >= 6) {
                    // MULRK holds a run of neighbouring cells: row and first column, then a format
                    // index and an RK value per cell, then the last column. The fixed parts are 6
                    // bytes and each cell takes 6, so a length of 24 gives 3 cells; the RK of the
                    // second is at p + 12.
                    const int first = u16(p + 2), count = (len - 6) / 6;
                    for (int i = 0; i < count; ++i)
                        sheet.numbers.insert(quint32(u16(p)) << 16 | quint16(first + i), rkValue(u32(p + 4 + i * 6 + 2)));
                }
            }
            at = p + len;
            if (id == 0x000a) break;
        }
        // Added even when nothing was found, as the sheets are looked up by position.
        out << sheet;
    }
    return book;
}

// An Excel date number as an OLE date number. Excel counts 29 February 1900, which never was,
// so its numbers before March 1900 are one less; the 1904 system starts 1462 days later.
// Excel has no dates before 1900; a negative number is taken as the OLE number it is.
double excelToOle(double serial, bool date1904) {
    // In the 1904 system 0 is 1 January 1904, which is OLE day 1462.
    if (date1904) return serial + 1462;
    // Serial 1 is 1 January 1900 and becomes OLE day 2; 59 is 28 February and becomes 60. From 61,
    // 1 March 1900, both counts agree. Values from 0 up to 1 are a time of day alone and stay on
    // OLE day 0.
    if (serial >= 1 && serial < 60) return serial + 1;
    return serial;
}

// The cell at (row, col), with a formula's result where freexl has none.
bool cellAt(const Xl& xl, const SheetRecords* records, unsigned int row, unsigned short col, FreeXL_CellValue& v) {
    // A cell that freexl refuses counts as empty and can still get its value from the records.
    // What freexl does return has precedence over them.
    if (freexl_get_cell_value(xl.h, row, col, &v) != FREEXL_OK) v.type = FREEXL_CELL_NULL;
    // The key has 16 bits for the row, so a higher row would be taken for another cell.
    if (v.type == FREEXL_CELL_NULL && records && row <= 0xffff) {
        const auto it = records->formulas.constFind(quint32(row) << 16 | col);
        if (it != records->formulas.constEnd()) {
            v.type = it->type;
            if (it->type == FREEXL_CELL_INT) v.value.int_value = int(it->d);
            else if (it->type == FREEXL_CELL_DOUBLE) v.value.double_value = it->d;
            else v.value.text_value = it->text.constData();
        }
    }
    return v.type != FREEXL_CELL_NULL;
}

// The BIFF version and sheet names, read in a child process (freexl may crash on a damaged file).
struct BookInfo {
    // As freexl reports it. createTable compares it with 5 before a sheet may be added to an
    // existing file.
    int version = 0;
    QStringList names;
};

QString damagedText(const QString& path) {
    return QStringLiteral("Die Excel-Arbeitsmappe '%1' ist beschädigt und kann nicht gelesen werden.").arg(native(path));
}

BookInfo bookInfo(const QString& path) {
    if (!QFileInfo(path).isFile()) fail(3024, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(native(path)));
    // Only a byte array comes back from the child, so version and names are packed into a stream
    // there and unpacked below in the same order and with the same types.
    const QByteArray b = intern::isolated([&] {
        Xl xl;
        openXl(path, xl);
        QByteArray out;
        QDataStream ds(&out, QIODevice::WriteOnly);
        const unsigned int version = xlInfo(xl, FREEXL_BIFF_VERSION);
        if (version == 0)
            fail(3274, QStringLiteral("Die Tabellenblätter der Excel-Arbeitsmappe '%1' können nicht gelesen werden: die Datei nennt keine "
                                      "Excel-Version, die sich lesen lässt (oft fehlt ihr die Angabe der Codepage, die andere Programme "
                                      "als Excel weglassen). Öffnen Sie die Datei in Excel und speichern Sie sie neu.").arg(native(path)));
        ds << qint32(version) << sheetNames(path, xl);
        return out;
    }, damagedText(path));
    BookInfo info;
    QDataStream ds(b);
    qint32 v = 0;
    ds >> v >> info.names;
    info.version = v;
    return info;
}

bool validSheetName(const QString& n) {
    // The length is counted in UTF-16 units. A name of blanks alone is refused as well.
    if (n.trimmed().isEmpty() || n.size() > 31) return false;
    for (QChar c : n)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32) return false;
    return true;
}

// A table is in one of two states. An existing sheet is filled by readSheet and refuses every
// change; a new one starts with setNew, collects rows in memory and reaches the file in store,
// after which it counts as existing.
class ExcelTable final : public intern::MemoryTable {
public:
    ExcelTable(int kind, QString path, QString name, int sheetIndex, bool readOnly)
        : m_kind(kind), m_path(std::move(path)), m_sheet(sheetIndex), m_readOnly(readOnly) {
        m_name = std::move(name);
    }

    // Reads an existing sheet (in a child process): the columns, names from the first row and
    // types from the cells below, and the rows.
    void readSheet() {
        const QByteArray b = intern::isolated([this] {
            // Must run before load, which reads as many columns as m_fields has and converts each
            // cell to the type found here.
            readColumns();
            m_state = {};
            load();
            QByteArray out;
            QDataStream ds(&out, QIODevice::WriteOnly);
            ds << intern::packFields(m_fields) << intern::packRows(m_state.rows);
            return out;
        }, damagedText(m_path));
        QDataStream ds(b);
        QByteArray fields, rows;
        ds >> fields >> rows;
        // Fields and state are assigned anew from the bytes and not added to, so nothing left over
        // in this process can mix with the result.
        m_fields = intern::unpackFields(fields);
        m_state = {};
        m_state.rows = intern::unpackRows(rows);
        // Gives every row exactly one cell per field, since other code uses the same index for a
        // row and for m_fields.
        for (auto& r : m_state.rows) r.resize(m_fields.size());
        // One flag per row, kept as long as the rows; store leaves out the rows whose flag is 0.
        m_state.live.assign(m_state.rows.size(), 1);
        m_loaded = true;
    }

    void setNew(QList<FieldInfo> fields) {
        // Nothing is written yet: the sheet exists only in this object until store is called.
        // Being loaded and dirty from the start, it needs no read from a file that may not even
        // exist.
        m_fields = std::move(fields);
        m_new = true;
        m_unborn = true;
        m_loaded = true;
        m_state.dirty = true;
    }
    bool isNew() const { return m_new; }

protected:
    QString refuse(char op) const override {
        // The order decides which reason the user sees: read-only comes before everything, and
        // deleting is refused even in a new sheet. The empty text at the end, for a new sheet, is
        // the one answer without an objection.
        if (m_readOnly)
            return QStringLiteral("Die Excel-Arbeitsmappe ist schreibgeschützt geöffnet; das Tabellenblatt '%1' kann nicht geändert werden.").arg(m_name);
        if (op == 'd')
            return QStringLiteral("Datensätze in einem Excel-Tabellenblatt können nicht gelöscht werden.");
        if (!m_new)
            return QStringLiteral("Das vorhandene Excel-Tabellenblatt '%1' kann nicht geändert werden; Datora schreibt nur neue Tabellenblätter (SELECT ... INTO).").arg(m_name);
        return {};
    }

    Row prepare(const QList<Cell>& values) const override {
        // The 2 stands for the row about to be added and the row of field names. With 16382 rows
        // present the sum is 16384 and passes; with 16383 it fails, so a sheet takes at most 16383
        // records.
        if (qint64(m_state.rows.size()) + 2 > excelMaxRows(m_kind))
            fail(3436, QStringLiteral("Das Tabellenblatt '%1' ist voll: ein Blatt von Excel %2 fasst höchstens %3 Zeilen (mit der Zeile der Feldnamen).")
                           .arg(m_name, m_kind == 12 ? u"3.0" : m_kind == 13 ? u"4.0" : u"5.0").arg(excelMaxRows(m_kind)));
        // The checks below look at the values as the base class has prepared them, not at what the
        // caller passed.
        Row r = MemoryTable::prepare(values);
        for (int i = 0; i < r.size(); ++i) {
            const Cell& c = r[i];
            if (c.kind == CellKind::Blob)
                fail(3421, QStringLiteral("Binärdaten (Feld '%1') können nicht in ein Excel-Tabellenblatt geschrieben werden.").arg(m_fields[i].column.name));
            if (c.kind == CellKind::Text && m_fields[i].column.type == kDate) {
                QDate d; QTime t;
                // 30 December 1899 is OLE day 0, the day of a time without a date, and is let
                // through. A text that does not parse as a date passes too, and toBiff writes it
                // as text.
                if (intern::parseDateText(c.bytes, d, t) && d < QDate(1900, 1, 1) && d != QDate(1899, 12, 30))
                    fail(3421, QStringLiteral("Excel kennt keine Daten vor 1900 (Feld '%1': %2).").arg(m_fields[i].column.name, QString::fromUtf8(c.bytes)));
            }
            // Measured in characters, not in the UTF-8 bytes of the cell: 200 umlauts are 400
            // bytes and still fit.
            if (c.kind == CellKind::Text && QString::fromUtf8(c.bytes).size() > biff::kMaxText)
                fail(3163, QStringLiteral("Der Text im Feld '%1' ist länger als die %2 Zeichen, die eine Excel-Zelle fasst.")
                               .arg(m_fields[i].column.name).arg(biff::kMaxText));
        }
        return r;
    }

    void load() override {
        // A new sheet has nothing in the file to read; its rows are the ones in memory.
        if (m_new) return;
        Xl xl;
        unsigned int rows = 0;
        unsigned short cols = 0;
        BookRecords book;
        // fm points into book, and texts of cells point into xl or book, so both must live until
        // the loop is done.
        const SheetRecords* fm = openSheet(xl, rows, cols, book);
        // Row 0 holds the field names, which readColumns has dealt with.
        for (unsigned int r = 1; r < rows; ++r) {
            Row row;
            bool any = false;
            for (int c = 0; c < m_fields.size(); ++c) {
                FreeXL_CellValue v;
                Cell cell;
                if (cellAt(xl, fm, r, quint16(c), v)) {
                    // The lookup happens only when there are records and the row fits the key.
                    // `known` repeats that test first, so the default iterator of the other case
                    // is not compared or read.
                    const auto number = fm && r <= 0xffff ? fm->numbers.constFind(quint32(r) << 16 | quint16(c)) : QHash<quint32, double>::const_iterator();
                    const bool known = fm && r <= 0xffff && number != fm->numbers.constEnd();
                    cell = convert(v, m_fields[c].column.type, known ? &*number : nullptr, book.date1904);
                }
                any |= !cell.isNull();
                row.append(cell);
            }
            // Blank rows in the middle are kept as records of nulls. Only the last row can be
            // dropped here; blank ones before it fall to the loop below, once it is known that
            // nothing follows.
            if (any || r + 1 < rows) m_state.rows.push_back(std::move(row));
        }
        // rows after the last one with a value are not part of the table
        while (!m_state.rows.empty()) {
            bool any = false;
            for (const Cell& c : m_state.rows.back()) any |= !c.isNull();
            if (any) break;
            m_state.rows.pop_back();
        }
    }

    void store() override;

private:
    void readColumns();
    // Opens the table's sheet: its size, and the stored results of its formulas (null when the
    // sheet has none).
    const SheetRecords* openSheet(Xl& xl, unsigned int& rows, unsigned short& cols, BookRecords& book) const;
    static QString dateFromXl(int type, const char* text) {
        QString s = QString::fromUtf8(text);
        // A bare time such as "12:30:00" (8 characters) gets the OLE day 0 in front.
        if (type == FREEXL_CELL_TIME) return s.size() == 8 ? QStringLiteral("1899-12-30 ") + s : s;
        // Midnight is left out: "2001-05-06 00:00:00" loses its last 9 characters and becomes
        // "2001-05-06".
        if (s.endsWith(QStringLiteral(" 00:00:00"))) s.chop(9);
        return s;
    }

    // A cell in the storage form of the column's type; `serial` is the number of a date cell
    // (taken as it is, with its time of day), when the record stream gave it.
    static Cell convert(const FreeXL_CellValue& v, int type, const double* serial, bool date1904) {
        switch (v.type) {
        case FREEXL_CELL_INT:
            // A column of mixed kinds has a text type, so its numbers are turned into text here;
            // elsewhere they become a real number.
            if (type == kText || type == kMemo) return Cell::text(QString::number(v.value.int_value));
            return Cell::real(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            // 15 significant digits are what a double holds reliably; more would show its
            // rounding, as in 0.30000000000000004 for 0.3.
            if (type == kText || type == kMemo) return Cell::text(QString::number(v.value.double_value, 'g', 15));
            if (type == kDate) return Cell::text(intern::oleDateText(v.value.double_value));
            return Cell::real(v.value.double_value);
        case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT:
            // QByteArray copies the characters, which the cell needs because freexl's memory goes
            // away with the handle.
            return Cell::text(QByteArray(v.value.text_value));
        case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME: case FREEXL_CELL_TIME:
            // The number comes before freexl's text in columns of any type, as it has the time of
            // day that the text may lack. The two cases below apply only when the records gave
            // none.
            if (serial) return Cell::text(intern::oleDateText(excelToOle(*serial, date1904)));
            if (type == kText || type == kMemo) return Cell::text(QByteArray(v.value.text_value));
            return Cell::text(dateFromXl(v.type, v.value.text_value));
        default:
            return Cell::null();
        }
    }

    // 12 is a worksheet file of Excel 3.0, 13 one of Excel 4.0; other values are handled as a
    // workbook of Excel 5.0.
    int m_kind;
    QString m_path;
    // The sheet's place in the workbook, the same for freexl and for BookRecords::sheets; -1 for a
    // sheet made by createTable.
    int m_sheet;
    bool m_readOnly;
    // True from setNew until store has written the file. Rows can be added only while it is set.
    bool m_new = false;
};

const SheetRecords* ExcelTable::openSheet(Xl& xl, unsigned int& rows, unsigned short& cols, BookRecords& book) const {
    openXl(m_path, xl);
    // freexl reads cells and dimensions from the sheet selected on the handle, so this has to come
    // before both.
    if (freexl_select_active_worksheet(xl.h, quint16(m_sheet)) != FREEXL_OK)
        fail(3274, QStringLiteral("Das Tabellenblatt '%1' kann nicht gelesen werden.").arg(m_name));
    freexl_worksheet_dimensions(xl.h, &rows, &cols);
    book = bookRecords(m_path);
    // The pointer goes into the caller's book and is good as long as that is neither changed nor
    // destroyed. It is null when the record stream gave no sheets, and the callers then work with
    // freexl's values alone.
    return m_sheet < book.sheets.size() ? &book.sheets[m_sheet] : nullptr;
}

void ExcelTable::readColumns() {
    Xl xl;
    unsigned int rows = 0;
    unsigned short cols = 0;
    BookRecords book;
    const SheetRecords* fm = openSheet(xl, rows, cols, book);
    // columns after the last one with a name or a value are not part of the table
    int used = 0;
    FreeXL_CellValue v;
    // The inner loop stops at the first value in a column, and the outer one goes on, so `used`
    // ends as one past the last column with content. Empty columns before that stay in the table.
    for (unsigned short c = 0; c < cols; ++c)
        for (unsigned int r = 0; r < rows; ++r)
            if (cellAt(xl, fm, r, c, v)) { used = c + 1; break; }
    cols = quint16(used);
    QStringList taken;
    for (unsigned short c = 0; c < cols; ++c) {
        // a heading of text as Jet takes it ("." becomes "#"); a number keeps its text
        QString name;
        if (rows > 0 && cellAt(xl, fm, 0, c, v)) {
            if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT) {
                // "Betrag.netto" becomes "Betrag#netto"; the characters ! [ ] ` are dropped. If
                // nothing is left, the column is named like one without a heading.
                name = QString::fromUtf8(v.value.text_value).trimmed().replace(u'.', u'#');
                name.remove(u'!').remove(u'[').remove(u']').remove(u'`');
            } else if (v.type == FREEXL_CELL_INT) {
                name = QString::number(v.value.int_value);
            } else if (v.type == FREEXL_CELL_DOUBLE) {
                name = QString::number(v.value.double_value, 'g', 15);
            } else if (v.type != FREEXL_CELL_NULL) {
                name = QString::fromUtf8(v.value.text_value);
            }
        }
        if (name.isEmpty()) name = QStringLiteral("F%1").arg(c + 1);  // as Jet names a column without a name
        const QString base = name.left(64);
        // Names must differ without regard to case. The headings Name, name, NAME become Name,
        // name1, NAME2: for the third, NAME1 is already taken by name1, so the count goes on.
        for (int i = 1; taken.contains(name, Qt::CaseInsensitive); ++i) name = base + QString::number(i);
        taken << name;
        // the column's type: numbers, dates or text; a column of mixed kinds is text
        bool num = false, date = false, text = false, longText = false;
        for (unsigned int r = 1; r < rows; ++r) {
            // Empty cells say nothing about the type, so a column of numbers with gaps remains a
            // column of numbers.
            if (!cellAt(xl, fm, r, c, v)) continue;
            switch (v.type) {
            case FREEXL_CELL_INT: case FREEXL_CELL_DOUBLE: num = true; break;
            case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME: case FREEXL_CELL_TIME: date = true; break;
            case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT:
                text = true;
                // One text over 255 characters is enough to make the whole column a memo field.
                longText |= QString::fromUtf8(v.value.text_value).size() > 255;
                break;
            default: break;
            }
        }
        FieldInfo fi;
        fi.column.name = name;
        // The order matters: any text outweighs numbers and dates, and numbers together with dates
        // also give text, as neither type could hold both. A column with a heading but no values
        // ends in the last case and is a number.
        if (longText) { fi.column.type = kMemo; fi.nativeType = QStringLiteral("Text"); }
        else if (text || (num && date)) { fi.column.type = kText; fi.column.size = 255; fi.nativeType = QStringLiteral("Text"); }
        else if (date) { fi.column.type = kDate; fi.nativeType = QStringLiteral("Datum"); }
        else { fi.column.type = kDouble; fi.nativeType = QStringLiteral("Zahl"); }
        if (text && (num || date)) fi.column.type = longText ? kMemo : kText;
        m_fields.append(fi);
    }
    if (m_fields.isEmpty()) {
        // an empty sheet is a table without rows, with the one field Jet gives it
        FieldInfo fi;
        fi.column = {QStringLiteral("F1"), kText, 255};
        fi.nativeType = QStringLiteral("Text");
        m_fields.append(fi);
    }
}

// The way back from convert: turns a stored cell into what the BIFF writer takes, guided by the
// column's type. The default CellValue is Blank, which is what a null becomes.
biff::CellValue toBiff(const Cell& c, int type) {
    biff::CellValue v;
    switch (c.kind) {
    case CellKind::Null: return v;
    case CellKind::Blob: return v;  // refused before
    case CellKind::Text: {
        if (type == kDate) {
            QDate d; QTime t;
            if (intern::parseDateText(c.bytes, d, t)) {
                // Midnight counts as a date without a time, so a date stored with 00:00 is written
                // as a plain date.
                v.kind = t == QTime(0, 0) ? biff::CellValue::Date : biff::CellValue::DateTime;
                // Excel counts 29 February 1900, which never was: its numbers before March 1900 are
                // one less than the OLE numbers; it has no dates before 1900 (a time alone is on day 0)
                v.number = intern::oleDateNumber(d, t);
                // 1 January 1900 is OLE day 2 and is written as 1, 28 February goes from 60 to 59;
                // excelToOle undoes the same step on reading. Day 0 is left out, or a time alone
                // would become negative.
                if (d < QDate(1900, 3, 1) && d != QDate(1899, 12, 30)) v.number -= 1;
                return v;
            }
        }
        v.kind = biff::CellValue::Text;
        v.text = QString::fromUtf8(c.bytes);
        return v;
    }
    case CellKind::Integer:
        if (type == kBoolean) { v.kind = biff::CellValue::Boolean; v.boolean = c.i != 0; return v; }
        v.kind = biff::CellValue::Number;
        // A currency value is kept as an integer of ten-thousandths: 123456 is 12.3456.
        v.number = type == kCurrency ? double(c.i) / 10000.0 : double(c.i);
        // In a text column the number is written as its digits; kind decides what counts, so the
        // number set before does no harm.
        if (type == kText || type == kMemo) { v.kind = biff::CellValue::Text; v.text = QString::number(c.i); }
        return v;
    case CellKind::Real:
        v.kind = biff::CellValue::Number;
        v.number = c.d;
        if (type == kText || type == kMemo) { v.kind = biff::CellValue::Text; v.text = QString::number(c.d, 'g', 15); }
        return v;
    }
    return v;
}

void ExcelTable::store() {
    biff::Sheet sheet;
    sheet.name = m_name;
    for (const FieldInfo& f : m_fields) sheet.header << f.column.name;
    size_t next = 0;
    // The writer pulls the rows through this function, which keeps its own position and ignores
    // the row index: deleted rows are skipped, so the two can differ. It refers to `next` and to
    // this table, and so may be called only while store runs.
    sheet.nextRow = [&](int, QList<biff::CellValue>& cells) {
        while (next < m_state.rows.size() && !m_state.live[next]) ++next;
        if (next >= m_state.rows.size()) return false;
        const Row& r = m_state.rows[next++];
        cells.clear();
        for (int i = 0; i < r.size(); ++i) cells << toBiff(r[i], m_fields[i].column.type);
        return true;
    };
    QByteArray bytes;
    // Looked up again at the time of writing, as the file may have appeared or gone since
    // createTable checked it.
    const bool exists = QFileInfo::exists(m_path);
    if (m_kind == 12 || m_kind == 13) {
        if (exists)
            fail(3027, QStringLiteral("Die Datei '%1' ist schon vorhanden; eine Datei von Excel %2 fasst nur ein Tabellenblatt.")
                           .arg(native(m_path), m_kind == 12 ? u"3.0" : u"4.0"));
        bytes = biff::worksheetFile(m_kind == 12 ? 3 : 4, sheet);
    } else if (exists) {
        // Closed at the end of this block, before the same path is written below.
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) fail(3051, QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(native(m_path)));
        bytes = biff::addSheet5(f.readAll(), sheet);
    } else {
        bytes = biff::workbook5({sheet});
    }
    // All bytes are ready before the file is touched, so a failure while building them leaves an
    // existing workbook as it was.
    intern::writeFileAtomically(m_path, bytes);
    // Only after the write has succeeded. From here on refuse turns down further rows, and
    // tableNames takes the sheet's name from the file.
    m_new = false;
}

// Sheet names are read afresh from the file when needed; sheets not yet written are known only
// through m_open. The two together make up the list of tables.
class ExcelDatabase final : public Database {
public:
    ExcelDatabase(int kind, QString path, bool readOnly) : m_kind(kind), m_path(std::move(path)), m_readOnly(readOnly) {}
    int kind() const override { return m_kind; }
    QString location() const override { return m_path; }
    bool readOnly() const override { return m_readOnly; }

    QStringList tableNames() override {
        QStringList names;
        if (QFileInfo::exists(m_path)) names = bookInfo(m_path).names;
        // Adds the new sheets that are not in the file yet. A table that nobody holds any more
        // gives a null lock and is passed over.
        for (auto it = m_open.begin(); it != m_open.end(); ++it)
            if (auto t = it.value().lock(); t && static_cast<ExcelTable*>(t.get())->isNew()) names << t->name();
        names.removeDuplicates();
        return names;
    }

    std::shared_ptr<Table> openTable(const QString& name) override {
        const QString key = name.toCaseFolded();
        // While someone still holds the table, a further request for the same name gets the same
        // object and so sees the same rows.
        if (auto t = m_open.value(key).lock()) return t;
        QStringList names;
        if (QFileInfo::exists(m_path)) names = bookInfo(m_path).names;
        // Jet names a sheet "Name$"; both spellings are taken
        QString wanted = name;
        if (wanted.endsWith(u'$')) wanted.chop(1);
        int index = -1;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(wanted, Qt::CaseInsensitive) == 0) index = i;
        if (index < 0)
            fail(3078, QStringLiteral("Das Tabellenblatt '%1' wurde in der Arbeitsmappe '%2' nicht gefunden.").arg(name, native(m_path)));
        // Takes the name as the workbook spells it, not as the caller wrote it.
        auto t = std::make_shared<ExcelTable>(m_kind, m_path, names[index], index, m_readOnly);
        t->readSheet();
        // Entered only after the sheet was read, so a failed read leaves nothing behind that a
        // later call could return.
        m_open.insert(key, t);
        return t;
    }

    QList<FieldInfo> mapColumns(const QList<Column>& columns) override {
        QList<FieldInfo> out;
        // createTable comes through here too, so a sheet that is too wide is refused before a row
        // is collected.
        if (columns.size() > biff::kMaxColumns)
            fail(3190, QStringLiteral("Ein Excel-Tabellenblatt fasst höchstens %1 Spalten.").arg(biff::kMaxColumns));
        for (const Column& c : columns) {
            FieldInfo fi;
            fi.column = c;
            switch (c.type) {
            case kText: case kMemo: fi.nativeType = QStringLiteral("Text"); break;
            case kBoolean: fi.nativeType = QStringLiteral("Wahrheitswert"); break;
            case kDate: fi.nativeType = QStringLiteral("Datum"); break;
            case kByte: case kInteger: case kLong: case kCurrency: case kSingle: case kDouble:
                fi.nativeType = QStringLiteral("Zahl");
                break;
            default:
                fail(3421, QStringLiteral("Das Feld '%1' (Binärdaten) kann nicht in ein Excel-Tabellenblatt geschrieben werden.").arg(c.name));
            }
            out << fi;
        }
        return out;
    }

    std::shared_ptr<Table> createTable(const QString& name, const QList<Column>& columns) override {
        // Everything is checked before the table is made, as the file itself is written only in
        // ExcelTable::store.
        if (m_readOnly) intern::readOnlyError(QStringLiteral("Die Excel-Arbeitsmappe ist schreibgeschützt geöffnet."));
        QString sheetName = name.endsWith(u'$') ? name.chopped(1) : name;
        if (!validSheetName(sheetName))
            fail(3125, QStringLiteral("'%1' ist kein gültiger Name für ein Excel-Tabellenblatt (höchstens 31 Zeichen, ohne [ ] : * ? / \\).").arg(name));
        const QList<FieldInfo> fields = mapColumns(columns);
        if (fields.isEmpty()) fail(3283, QStringLiteral("Ein Tabellenblatt braucht mindestens ein Feld."));
        const bool exists = QFileInfo::exists(m_path);
        QStringList names = exists ? tableNames() : QStringList();
        // tableNames was not asked when there is no file, but new sheets may already wait in
        // memory; their names must count too. With a file they are listed twice, which does not
        // matter for the comparison.
        for (auto it = m_open.begin(); it != m_open.end(); ++it)
            if (auto t = it.value().lock(); t && static_cast<ExcelTable*>(t.get())->isNew()) names << t->name();
        for (const QString& n : names)
            if (n.compare(sheetName, Qt::CaseInsensitive) == 0) fail(3010, QStringLiteral("Die Tabelle '%1' ist bereits vorhanden.").arg(sheetName));
        // A file of these versions is a single sheet, so both an existing file and a sheet waiting
        // to be written rule out another.
        if ((m_kind == 12 || m_kind == 13) && (exists || !names.isEmpty()))
            fail(3027, QStringLiteral("Eine Datei von Excel %1 fasst nur ein Tabellenblatt; '%2' hat schon eines.")
                           .arg(m_kind == 12 ? u"3.0" : u"4.0", native(m_path)));
        // addSheet5 can extend only a BIFF5 workbook. Asking now spares the user from collecting
        // all rows and failing when they are written.
        if (m_kind == 14 && exists) {
            const int v = bookInfo(m_path).version;
            if (v != 5)
                fail(3027, QStringLiteral("Datora fügt Tabellenblätter nur Arbeitsmappen von Excel 5.0 hinzu; '%1' ist eine Datei von Excel %2.")
                               .arg(native(m_path), v == 8 ? QStringLiteral("97 oder später") : QString::number(v) + QStringLiteral(".0")));
        }
        auto t = std::make_shared<ExcelTable>(m_kind, m_path, sheetName, -1, false);
        t->setNew(fields);
        m_open.insert(sheetName.toCaseFolded(), t);
        return t;
    }

private:
    int m_kind;
    QString m_path;
    bool m_readOnly;
    // Keyed by the case-folded name. The pointers are weak, so the database does not keep a table
    // and its rows in memory once its users have let go.
    QHash<QString, std::weak_ptr<Table>> m_open;
};

} // namespace

// The kind makes no difference, since BIFF3, BIFF4 and BIFF5 share the limit of 16384 rows.
int excelMaxRows(int) { return biff::kMaxRows; }

std::shared_ptr<Database> openExcelWorkbook(int kind, const QString& file, bool readOnly) {
    const QString path = nativePath(file);
    const QFileInfo fi(path);
    if (fi.isDir()) fail(3044, QStringLiteral("'%1' ist ein Ordner, keine Excel-Arbeitsmappe.").arg(native(path)));
    // A file that does not exist is accepted if its folder does: the first new sheet creates it.
    // Only a read-only opening insists on the file, as there would be nothing to read.
    if (!fi.exists() && !fi.absoluteDir().exists())
        fail(3044, QStringLiteral("'%1' ist kein gültiger Pfad.").arg(native(fi.absolutePath())));
    if (fi.exists()) {
        bookInfo(fi.absoluteFilePath());  // a file that is no workbook fails here, not at the first table
    } else if (readOnly) {
        fail(3024, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(native(path)));
    }
    // The absolute path is kept, so a later change of the working directory does not lead to
    // another file.
    return std::make_shared<ExcelDatabase>(kind, fi.absoluteFilePath(), readOnly);
}

} // namespace isam
