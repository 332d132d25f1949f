// Paradox tables (.DB with memo and BLOb fields in the .MB file) through pxlib.
//
// A table is read into memory when it is first used; a transaction that wrote to it rewrites the
// whole table (and its .MB file) under temporary names through pxlib and renames them over the
// old files, so a failed write leaves the table as it was. Tables with a primary index are not
// written: pxlib does not maintain the .PX file, and a stale index damages the table for
// Paradox itself.
#include "Formate.h"
#include "Intern.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <paradox.h>
}

namespace isam {
namespace {

using intern::fail;

// Converts in both directions: load adds it before PX_SdnToGregorian, store subtracts it after
// PX_GregorianToSdn. A stored 1 becomes serial day 1721426, which is 1 January of year 1. Both
// sides must use the same value or dates shift on each rewrite.
constexpr long kSdnOffset = 1721425;  // pxlib's day numbers start at 1 January of year 1

// Holds the latest pxlib message so that an exception text can quote it. store() clears it before
// the calls it reports on, so that the message belongs to the call that failed.
struct PxErrors {
    QString last;
};

// pxlib calls this from C code, so it records the message and never throws. Warnings are dropped,
// and the failing pxlib call still has to be noticed by its return value.
void pxErrorHandler(pxdoc_t*, int type, const char* msg, void* data) {
    if (type == PX_Warning || !data) return;
    static_cast<PxErrors*>(data)->last = QString::fromUtf8(msg);
}

// A pxlib document that closes itself.
struct PxDoc {
    PxErrors errors;
    pxdoc_t* doc = nullptr;
    // pxlib keeps the address of `errors` as its callback data, so the object must stay where it
    // was built. This is why copying is deleted below. `doc` is null when pxlib cannot allocate
    // the document.
    PxDoc() { doc = PX_new3(pxErrorHandler, nullptr, nullptr, nullptr, &errors); }
    ~PxDoc() {
        if (doc) {
            // For a file being written, closing is also what writes the final header, so the end
            // of a PxDoc's scope is a real step in store() and not just tidying up.
            PX_close(doc);
            PX_delete(doc);
        }
    }
    PxDoc(const PxDoc&) = delete;
    PxDoc& operator=(const PxDoc&) = delete;
};

// Turns the code page number of the header into a converter name. A header with 0 is treated as
// 1252; 1251 gives "windows-1251" and 737 gives "IBM737". The name may be one Qt has no converter
// for, so the reading code tests isValid() and falls back to Latin-1.
QByteArray codecName(int codePage) {
    switch (codePage) {
    case 0: case 1252: return "windows-1252";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 865: return "IBM865";
    case 866: return "IBM866";
    default:
        if (codePage >= 1250 && codePage <= 1258) return "windows-" + QByteArray::number(codePage);
        return "IBM" + QByteArray::number(codePage);
    }
}

// Builds the native type text shown for a field. Memo and BLOb lengths include the 10 byte pointer
// into the .MB file, so that is taken off: a stored length of 11 appears as "M1". A BCD field
// shows its decimals instead of its length.
QString typeName(const pxfield_t& f) {
    switch (f.px_ftype) {
    case pxfAlpha: return QStringLiteral("A%1").arg(f.px_flen);
    case pxfDate: return QStringLiteral("D");
    case pxfShort: return QStringLiteral("S");
    case pxfLong: return QStringLiteral("I");
    case pxfCurrency: return QStringLiteral("$");
    case pxfNumber: return QStringLiteral("N");
    case pxfLogical: return QStringLiteral("L");
    case pxfMemoBLOb: return QStringLiteral("M%1").arg(f.px_flen - 10);
    case pxfBLOb: return QStringLiteral("B%1").arg(f.px_flen - 10);
    case pxfFmtMemoBLOb: return QStringLiteral("F%1").arg(f.px_flen - 10);
    case pxfOLE: return QStringLiteral("O%1").arg(f.px_flen - 10);
    case pxfGraphic: return QStringLiteral("G%1").arg(f.px_flen - 10);
    case pxfTime: return QStringLiteral("T");
    case pxfTimestamp: return QStringLiteral("@");
    case pxfAutoInc: return QStringLiteral("+");
    case pxfBCD: return QStringLiteral("#%1").arg(f.px_fdc);
    case pxfBytes: return QStringLiteral("Y%1").arg(f.px_flen);
    default: return QStringLiteral("?%1").arg(int(f.px_ftype));
    }
}

// Gives the Jet type under which a field is offered to the engine. The default takes the binary
// kinds, BLOb, OLE, graphic and plain bytes, as well as type codes not listed here. load and store
// still work from the Paradox type, because several of them share one Jet type.
int jetType(char t) {
    switch (t) {
    case pxfAlpha: return kText;
    case pxfDate: case pxfTime: case pxfTimestamp: return kDate;
    case pxfShort: return kInteger;
    case pxfLong: case pxfAutoInc: return kLong;
    case pxfCurrency: return kCurrency;
    case pxfNumber: case pxfBCD: return kDouble;
    case pxfLogical: return kBoolean;
    case pxfMemoBLOb: case pxfFmtMemoBLOb: return kMemo;
    default: return kLongBinary;
    }
}

// A field as the file stores it.
struct PxField {
    QByteArray name;  // in the file's code page
    char type = pxfAlpha;
    int len = 0;
    int dc = 0;
};

// Tells which fields may keep data in the .MB file. load uses it to decide whether to read that
// file, and store to decide whether to create a new one.
bool isBlobType(char t) {
    return t == pxfMemoBLOb || t == pxfBLOb || t == pxfFmtMemoBLOb || t == pxfOLE || t == pxfGraphic;
}

// The Paradox field for a Jet column, by the table level of the kind (3.x: A N $ D S; 4.x adds
// memo and BLOb fields; 5.x adds logical, long integer and timestamp fields).
PxField mapColumn(int kind, const Column& c, QString* why) {
    PxField f;
    auto cannot = [&](const QString& t) { *why = t; return f; };
    switch (c.type) {
    case kText: {
        // A text column without a size gets the largest Paradox allows: size 0 becomes A255, while
        // 256 is refused.
        const int n = c.size > 0 ? c.size : 255;
        if (n > 255) return cannot(QStringLiteral("Ein Textfeld einer Paradox-Tabelle fasst höchstens 255 Zeichen."));
        f.type = pxfAlpha; f.len = n; return f;
    }
    case kBoolean:
        if (kind >= 11) { f.type = pxfLogical; f.len = 1; } else { f.type = pxfShort; f.len = 2; }
        return f;
    case kByte: case kInteger: f.type = pxfShort; f.len = 2; return f;
    case kLong:
        // Before 5.x there is no long integer field, so the value goes into an 8 byte number. A
        // double holds each 32 bit integer exactly, so nothing is lost.
        if (kind >= 11) { f.type = pxfLong; f.len = 4; } else { f.type = pxfNumber; f.len = 8; }
        return f;
    case kCurrency: f.type = pxfCurrency; f.len = 8; return f;
    case kSingle: case kDouble: f.type = pxfNumber; f.len = 8; return f;
    case kDate:
        // Below kind 11 the column can keep only the day. prepare() therefore refuses a value with
        // a time of day for such a field instead of cutting it off.
        if (kind >= 11) { f.type = pxfTimestamp; f.len = 8; } else { f.type = pxfDate; f.len = 4; }
        return f;
    case kMemo:
        if (kind < 10) return cannot(QStringLiteral("Paradox 3.x kennt keine Memofelder."));
        // One leader byte in the record plus the 10 byte pointer. A value longer than that one
        // byte has to live in the .MB file.
        f.type = pxfMemoBLOb; f.len = 10 + 1; return f;
    case kLongBinary:
        if (kind < 10) return cannot(QStringLiteral("Paradox 3.x kennt keine Binärfelder (BLOb)."));
        f.type = pxfBLOb; f.len = 10 + 1; return f;
    default:
        return cannot(QStringLiteral("Der Feldtyp %1 kann in einer Paradox-Tabelle nicht gespeichert werden.").arg(c.type));
    }
}

// Reads a little-endian number byte by byte, so the pointer needs no alignment. The cast to quint8
// comes first because a plain char of 0x80 or above could otherwise be sign-extended and spoil the
// higher bytes.
quint32 le32(const char* p) {
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 | quint32(quint8(p[3])) << 24;
}

// The value of a memo or BLOb field: `len` bytes in the record, of which the last 10 point into
// the .MB file (offset with the slot in its low byte, length, modification number). Gives a null
// array for an empty field; false when the value cannot be read.
bool readBlob(const char* field, int len, const QByteArray* mb, QByteArray& out) {
    out = QByteArray();
    if (len < 10) return false;
    const int leader = len - 10;
    const char* ptr = field + leader;
    const quint32 offset = le32(ptr);
    const quint32 size = le32(ptr + 4);
    if (size == 0) return true;
    // A value that fits the leader and has no offset is stored wholly in the record, so it can be
    // read even without a .MB file. With a field length of 11 the leader is 1 byte, so only
    // one-byte values take this path.
    if (size <= quint32(leader) && offset == 0) {
        out = QByteArray(field, int(size));
        return true;
    }
    if (!mb) return false;
    // The offset packs two things: the low byte is the slot and the rest is the start of the
    // block. 0x1003 means slot 3 of the block at 0x1000, and 0x10FF means the value has the block
    // at 0x1000 to itself.
    const quint32 index = offset & 0xff;
    const qint64 block = offset & ~quint32(0xff);
    // The size must fit an int and the block must not start behind the end of the file. Both come
    // from the file and are checked before they are used as an index or a length; the branches
    // below add the exact bounds for their layout.
    if (size > 0x7fffffff || block + 4096 > mb->size() + 4096LL) return false;
    const char* m = mb->constData();
    if (index == 0xff) {  // a block (or run of blocks) of its own
        // Such a block is marked 2 and has 9 bytes of header before the data. Header and value
        // together must lie inside the file.
        if (block + 9 + qint64(size) > mb->size() || quint8(m[block]) != 2) return false;
        out = QByteArray(m + block + 9, int(size));
        return true;
    }
    // a slot in a block shared by small values
    if (block + 4096 > mb->size() || quint8(m[block]) != 3 || index >= 64) return false;
    // Slot entries are 5 bytes each behind a 12 byte header, and their first byte gives the start
    // of the data in units of 16. For slot 3 of the block at 0x1000 the entry is at 0x101B; a
    // first byte of 21 puts the data at 0x1000 + 336 = 0x1150. A first byte of 0 marks an unused
    // slot.
    const char* e = m + block + 12 + index * 5;
    const qint64 start = block + qint64(quint8(e[0])) * 16;
    if (quint8(e[0]) == 0 || start + qint64(size) > block + 4096) return false;
    out = QByteArray(m + start, int(size));
    return true;
}

// One table held in memory by the base class. openTable() supplies fields and flags, load() the
// rows on first use, prepare() checks values on their way in, and store() writes everything out
// again. A new table starts with setNewFields() in place of openTable().
class ParadoxTable final : public intern::MemoryTable {
public:
    // `created` says that there is no file behind the table yet. It makes load() return at once
    // and lets fileVersion() choose the version from the kind.
    ParadoxTable(int kind, QString folder, QString path, QString name, bool readOnly, bool created)
        : m_kind(kind), m_folder(std::move(folder)), m_path(std::move(path)), m_readOnly(readOnly), m_created(created) {
        m_name = std::move(name);
    }

    // Reads the header of an existing table (fields, key, code page) in a child process (pxlib
    // loops or crashes on some damaged files); the rows follow in load().
    void openTable() {
        // What openHeader() sets in the child process does not reach this object, so the results
        // travel back as bytes. The stream operators below must read exactly the same items, in
        // the same order and widths, as they are written here; a new header member needs a place
        // in both.
        const QByteArray b = intern::isolated([this] {
            openHeader();
            QByteArray out;
            QDataStream ds(&out, QIODevice::WriteOnly);
            ds << intern::packFields(m_fields) << qint32(m_codePage) << m_keyed << qint64(m_records) << qint8(m_versionByte) << m_unwritable;
            ds << qint32(m_pxFields.size());
            for (const PxField& f : m_pxFields) ds << f.name << qint8(f.type) << qint32(f.len) << qint32(f.dc);
            return out;
        }, damagedText());
        QDataStream ds(b);
        QByteArray fields;
        qint32 cp = 0, n = 0;
        qint64 records = 0;
        qint8 version = 0;
        ds >> fields >> cp >> m_keyed >> records >> version >> m_unwritable >> n;
        // Only now does this process know the fields. The ones openHeader() appended belong to the
        // child's copy of the object.
        m_fields = intern::unpackFields(fields);
        m_codePage = cp;
        m_records = records;
        m_versionByte = char(version);
        m_pxFields.clear();
        // The status test ends the loop when the data runs short, so a wrong count cannot add
        // endless empty fields.
        for (qint32 i = 0; i < n && ds.status() == QDataStream::Ok; ++i) {
            PxField f;
            qint8 type = 0;
            qint32 len = 0, dc = 0;
            ds >> f.name >> type >> len >> dc;
            f.type = char(type);
            f.len = len;
            f.dc = dc;
            m_pxFields.push_back(f);
        }
    }

    // The header of an existing table (fields, key, code page).
    void openHeader() {
        PxDoc px;
        if (!px.doc) fail(3049, QStringLiteral("Die Paradox-Bibliothek konnte nicht gestartet werden."));
        const QByteArray p = QFile::encodeName(m_path);
        if (!QFileInfo::exists(m_path))
            fail(3024, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(QDir::toNativeSeparators(m_path)));
        // The plain byte check runs first, so a file that is obviously no table never reaches
        // pxlib.
        if (!plausibleHeader() || PX_open_file(px.doc, p.constData()) < 0)
            fail(3049, QStringLiteral("Die Datei '%1' ist keine lesbare Paradox-Tabelle.").arg(QDir::toNativeSeparators(m_path)));
        pxhead_t* h = px.doc->px_head;
        // pxlib also opens index files, which have a similar header. Only the two data table types
        // are accepted, with or without a primary index.
        if (h->px_filetype != pxfFileTypIndexDB && h->px_filetype != pxfFileTypNonIndexDB)
            fail(3049, QStringLiteral("Die Datei '%1' ist keine Paradox-Datentabelle.").arg(QDir::toNativeSeparators(m_path)));
        if (h->px_encryption)
            fail(3031, QStringLiteral("Die Paradox-Tabelle '%1' ist verschlüsselt.").arg(m_name));
        m_codePage = h->px_doscodepage;
        // Any of three signs makes the table count as keyed: the file type, a number of key fields
        // in the header, or a .PX file of the same base name beside it. refuse() then blocks
        // changes, since a rewrite would leave that index out of step.
        m_keyed = h->px_filetype == pxfFileTypIndexDB || h->px_primarykeyfields > 0
                  || !findFileNoCase(m_folder, QFileInfo(m_path).completeBaseName() + QStringLiteral(".px")).isEmpty();
        QStringDecoder dec(codecName(m_codePage).constData());
        const int n = PX_get_num_fields(px.doc);
        for (int i = 0; i < n; ++i) {
            const pxfield_t* pf = PX_get_field(px.doc, i);
            PxField f;
            // The name is kept as raw bytes beside the decoded one, so a rewrite puts back exactly
            // the same bytes whatever the decoder made of them.
            f.name = pf->px_fname ? QByteArray(pf->px_fname) : QByteArray();
            f.type = pf->px_ftype;
            f.len = pf->px_flen;
            f.dc = pf->px_fdc;
            m_pxFields.push_back(f);
            FieldInfo fi;
            fi.column.name = dec.isValid() ? dec.decode(f.name) : QString::fromLatin1(f.name);
            fi.column.type = jetType(f.type);
            fi.column.size = f.type == pxfAlpha ? f.len : 0;
            fi.nativeType = typeName(*pf);
            m_fields.append(fi);
        }
        // Taken from the header, so rowEstimate() has an answer before any row is read.
        m_records = PX_get_num_records(px.doc);
        for (const PxField& f : m_pxFields)
            if (f.type == pxfBCD || f.type == pxfGraphic || f.type == pxfOLE || f.type == pxfFmtMemoBLOb) {
                // typeName() does not look at the name, so a temporary description with a null
                // name is enough. With several such fields the message names the last of them.
                pxfield_t pf{nullptr, f.type, f.len, f.dc};
                m_unwritable = QStringLiteral("Die Paradox-Tabelle '%1' hat ein Feld vom Typ %2, das Datora nicht schreiben kann; sie ist nur lesbar.")
                                   .arg(m_name, typeName(pf));
            }
        QFile raw(m_path);
        // The version byte is fetched from the file itself because a rewrite carries it over. If
        // it cannot be read, the member keeps its initial 12.
        if (raw.open(QIODevice::ReadOnly) && raw.seek(0x39)) raw.getChar(&m_versionByte);
    }

    // Used in place of openTable() for a table that has no file yet. The code page must stay 1252
    // because mapAll() has already encoded the field names in it. Setting m_loaded keeps the base
    // class from looking for rows to read.
    void setNewFields(QList<FieldInfo> fields, std::vector<PxField> px) {
        m_fields = std::move(fields);
        m_pxFields = std::move(px);
        m_codePage = 1252;
        m_loaded = true;
        m_unborn = true;
        m_state.dirty = true;  // the file appears at the first commit, with or without rows
    }

    // Before loading, this is the record count of the header, which costs no file access.
    // Afterwards the base class counts what is in memory, including changes not yet written.
    qint64 rowEstimate() const override { return m_loaded ? MemoryTable::rowEstimate() : m_records; }

    // A counter field (+) left empty gets the next number, as Paradox gives it.
    qint64 append(const QList<Cell>& values) override {
        QList<Cell> v = values;
        for (size_t i = 0; i < m_pxFields.size(); ++i) {
            // A field is skipped unless it is a counter whose value is null or lies beyond the end
            // of the given list. A number supplied by the caller is kept.
            if (m_pxFields[i].type != pxfAutoInc || (int(i) < v.size() && !v[int(i)].isNull())) continue;
            // The highest number can be found only when the rows are in memory, so an append to a
            // table with an empty counter forces the load.
            ensureLoaded();
            qint64 top = 0;
            // Looks through the live rows for the highest number: with 1, 2 and 5 present the next
            // is 6, and in an empty table it is 1. Each append with an empty counter makes this
            // pass, so its cost grows with the table.
            for (size_t r = 0; r < m_state.rows.size(); ++r)
                if (m_state.live[r] && m_state.rows[r][int(i)].kind == CellKind::Integer) top = std::max(top, m_state.rows[r][int(i)].i);
            while (v.size() <= int(i)) v.append(Cell::null());
            v[int(i)] = Cell::integer(top + 1);
        }
        return MemoryTable::append(v);
    }

protected:
    // Gives the reason why the table cannot be changed. The kind of change does not matter,
    // because any of them ends in a rewrite of the whole table. m_unwritable is set by
    // openHeader() and stays empty for a table whose field types can all be written.
    QString refuse(char) const override {
        if (m_readOnly)
            return QStringLiteral("Die Datenbank ist schreibgeschützt geöffnet; die Paradox-Tabelle '%1' kann nicht geändert werden.").arg(m_name);
        if (m_keyed)
            return QStringLiteral("Die Paradox-Tabelle '%1' hat einen Primärindex (.PX). Datora ändert nur Paradox-Tabellen ohne Primärindex, weil der Index sonst nicht mehr zu den Daten passt.").arg(m_name);
        return m_unwritable;
    }

    // Checks and converts a row before it is kept in memory, so that bad values are reported at
    // the statement that caused them and not later when store() writes the table. store() relies
    // on this: it encodes text without testing for errors again.
    Row prepare(const QList<Cell>& values) const override {
        Row r = MemoryTable::prepare(values);
        for (int i = 0; i < r.size(); ++i) {
            const PxField& f = m_pxFields[size_t(i)];
            Cell& c = r[i];
            if (c.isNull()) continue;
            // A new encoder for each cell starts without an error flag, so hasError() speaks about
            // this value alone.
            QStringEncoder enc(codecName(m_codePage).constData());
            // Memo text is encoded here only as a test and the result is thrown away. The cell
            // stays UTF-8 in memory, and store() encodes it again when it writes.
            if ((f.type == pxfMemoBLOb || f.type == pxfFmtMemoBLOb) && c.kind == CellKind::Text) {
                (void)enc.encode(QString::fromUtf8(c.bytes));
                if (enc.hasError())
                    fail(3421, QStringLiteral("Der Text im Feld '%1' enthält Zeichen, die die Codepage %2 der Paradox-Tabelle nicht kennt.")
                                   .arg(m_fields[i].column.name).arg(m_codePage));
            }
            if (f.type == pxfAlpha) {
                const QString s = c.kind == CellKind::Text ? QString::fromUtf8(c.bytes) : cellText(c);
                const QByteArray b = enc.encode(s);
                if (enc.hasError())
                    fail(3421, QStringLiteral("Der Text '%1' (Feld '%2') enthält Zeichen, die die Codepage %3 der Paradox-Tabelle nicht kennt.")
                                   .arg(s.left(40), m_fields[i].column.name).arg(m_codePage));
                // The limit counts bytes in the table's code page and not characters, so it has to
                // be tested on the encoded text.
                if (b.size() > f.len)
                    fail(3163, QStringLiteral("Der Wert für das Feld '%1' ist länger als die Feldgröße %2.").arg(m_fields[i].column.name).arg(f.len));
                // Numbers put into a text field become text here, so that store() can take the
                // bytes of the cell as UTF-8 without looking at its kind.
                c = Cell::text(s);
            } else if (f.type == pxfDate && c.kind == CellKind::Text) {
                QDate d; QTime t;
                if (!intern::parseDateText(c.bytes, d, t))
                    fail(3421, QStringLiteral("'%1' ist kein Datum (Feld '%2').").arg(QString::fromUtf8(c.bytes), m_fields[i].column.name));
                // The field stores a day number and nothing else. Midnight passes, since a date
                // without a time is that; any other time would be lost without notice.
                if (t != QTime(0, 0))
                    fail(3421, QStringLiteral("Ein Datumsfeld von Paradox %1 hält keine Uhrzeit (Feld '%2').").arg(m_kind == 9 ? u"3.x" : u"4.x", m_fields[i].column.name));
            } else if ((f.type == pxfNumber || f.type == pxfCurrency || f.type == pxfShort || f.type == pxfLong || f.type == pxfAutoInc
                        || f.type == pxfLogical) && (c.kind == CellKind::Text || c.kind == CellKind::Blob)) {
                bool ok = false;
                const double v = QString::fromUtf8(c.bytes).trimmed().toDouble(&ok);
                // A binary value is refused even if its bytes happen to spell a number.
                if (!ok || c.kind == CellKind::Blob)
                    fail(3421, QStringLiteral("'%1' ist keine Zahl (Feld '%2').").arg(QString::fromUtf8(c.bytes).left(40), m_fields[i].column.name));
                // A currency amount has two forms in memory: a real is the plain amount, an
                // integer counts ten-thousandths. Text such as "12.5" becomes the real 12.5 here,
                // while the same amount read from the file is the integer 125000. store() tells
                // them apart by the kind of the cell.
                c = f.type == pxfNumber ? Cell::real(v) : f.type == pxfCurrency ? Cell::real(v) : Cell::integer(qint64(std::llround(v)));
            } else if (f.type == pxfShort && c.kind == CellKind::Integer && (c.i < -32767 || c.i > 32767)) {
                fail(3421, QStringLiteral("Der Wert %1 passt nicht in das Feld '%2' (kurze Ganzzahl).").arg(c.i).arg(m_fields[i].column.name));
            }
        }
        return r;
    }

    // The rows, read in a child process.
    void load() override {
        // A new table has no file to read before its first store().
        if (m_created) return;
        const QByteArray b = intern::isolated([this] {
            // This clears the child's copy only. The rows come back packed and are unpacked into
            // this object's state below, so anything else that loadInProcess() might set would be
            // lost.
            m_state = {};
            loadInProcess();
            return intern::packRows(m_state.rows);
        }, damagedText());
        m_state.rows = intern::unpackRows(b);
        // Brings each row to the number of fields, so later code can index a row by field number
        // without a range check.
        for (auto& r : m_state.rows) r.resize(m_fields.size());
    }
    void store() override;

private:
    void loadInProcess();
    char fileVersion() const;
    // Called by store() once pxlib has closed the file. It patches the header in place, so it has
    // to run before verifyWritten() reads the file back.
    bool finishHeader(const QString& path, char version) const;
    void verifyWritten(const QString& path) const;
    QString damagedText() const {
        return QStringLiteral("Die Paradox-Tabelle '%1' ist beschädigt und kann nicht gelesen werden.").arg(QDir::toNativeSeparators(m_path));
    }
    static QString cellText(const Cell& c) {
        switch (c.kind) {
        case CellKind::Integer: return QString::number(c.i);
        // 15 significant digits keep a double readable: 0.1 becomes "0.1", where 17 digits would
        // give 0.10000000000000001.
        case CellKind::Real: return QString::number(c.d, 'g', 15);
        default: return QString::fromUtf8(c.bytes);
        }
    }

    // A cheap test on the raw bytes, made before pxlib sees the file. Header bytes 00 08 at offset
    // 2 give 0x0800 = 2048, a multiple of 0x800, and pass; 2000 fails. The file must also be at
    // least as long as the header it claims.
    bool plausibleHeader() const {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray h = f.read(0x58);
        if (h.size() < 0x58) return false;
        const int recordSize = quint8(h[0]) | quint8(h[1]) << 8;
        const int headerSize = quint8(h[2]) | quint8(h[3]) << 8;
        const int blockSize = quint8(h[5]);
        const int numFields = quint8(h[0x21]) | quint8(h[0x22]) << 8;
        return recordSize > 0 && headerSize >= 0x58 && headerSize % 0x800 == 0 && blockSize >= 1 && blockSize <= 32
               && numFields > 0 && numFields <= 255 && f.size() >= headerSize;
    }

    int m_kind;
    // Kept apart from m_path because the .PX and .MB files are searched here by base name without
    // regard to case.
    QString m_folder;
    QString m_path;
    bool m_readOnly;
    bool m_created;
    bool m_keyed = false;
    // Empty, or the complete message to show when a field type cannot be written.
    QString m_unwritable;
    int m_codePage = 1252;
    char m_versionByte = 12;
    qint64 m_records = 0;
    std::vector<PxField> m_pxFields;
};

// Runs in the child process started by load(). It walks through the records in file order and
// turns each field into the cell form the engine uses: text for dates, integers for logical and
// currency values.
void ParadoxTable::loadInProcess() {
    PxDoc px;
    const QByteArray p = QFile::encodeName(m_path);
    if (PX_open_file(px.doc, p.constData()) < 0)
        fail(3049, QStringLiteral("Die Datei '%1' ist keine lesbare Paradox-Tabelle.").arg(QDir::toNativeSeparators(m_path)));
    // The memo file is read here rather than through pxlib, whose reader of .MB block lists
    // overruns its stack on some files (among them files pxlib wrote itself).
    bool hasBlobs = false;
    // Without such a field the .MB file is not looked for, so a missing one cannot stop the table
    // from being read.
    for (const PxField& f : m_pxFields) hasBlobs |= isBlobType(f.type);
    QByteArray mbData;
    bool hasMb = false;
    if (hasBlobs) {
        const QString mb = findFileNoCase(m_folder, QFileInfo(m_path).completeBaseName() + QStringLiteral(".mb"));
        QFile mf(mb);
        // A missing memo file is no error yet. readBlob() fails only for a value that really
        // points into it, so empty fields and values held in the record stay readable.
        if (!mb.isEmpty() && mf.open(QIODevice::ReadOnly)) {
            mbData = mf.readAll();
            hasMb = true;
        }
    }
    QStringDecoder dec(codecName(m_codePage).constData());
    const int recSize = PX_get_recordsize(px.doc);
    const int n = PX_get_num_records(px.doc);
    QByteArray buf(recSize, '\0');
    for (int r = 0; r < n; ++r) {
        int deleted = 0;
        pxdatablockinfo_t info;
        if (!PX_get_record2(px.doc, r, buf.data(), &deleted, &info))
            fail(3049, QStringLiteral("Der Datensatz %1 der Paradox-Tabelle '%2' kann nicht gelesen werden.").arg(r + 1).arg(m_name));
        // Records marked as deleted are left out here, so the next rewrite drops them from the
        // file for good.
        if (deleted) continue;
        Row row;
        row.reserve(int(m_pxFields.size()));
        int off = 0;
        for (size_t i = 0; i < m_pxFields.size(); ++i) {
            const PxField& f = m_pxFields[i];
            char* d = buf.data() + off;
            off += f.len;
            // The field lengths were read by openHeader() and the record size comes from pxlib. If
            // they disagree, this stops the walk before a field is read beyond the buffer.
            if (off > recSize)
                fail(3049, QStringLiteral("Der Kopf der Paradox-Tabelle '%1' passt nicht zu ihren Datensätzen.").arg(m_name));
            Cell c;
            // a field of only zero bytes is blank (pxlib reads some of them as numbers)
            bool blank = true;
            // A real zero is not mistaken for a blank, because Paradox sets the top bit of
            // non-negative numbers: the short 0 is stored as 80 00 and a logical false as 80. Only
            // a field that was never filled has nothing but zero bytes.
            for (int k = 0; k < f.len && blank; ++k) blank = d[k] == 0;
            if (blank) {
                row.append(c);
                continue;
            }
            switch (f.type) {
            case pxfAlpha: {
                char* v = nullptr;
                // pxlib allocates the text, so it has to be given back through the document's own
                // free. When the call reports no value the cell stays null; the cases below follow
                // the same pattern.
                if (PX_get_data_alpha(px.doc, d, f.len, &v) > 0 && v) {
                    c = Cell::text(dec.isValid() ? dec.decode(QByteArray(v)) : QString::fromLatin1(v));
                    px.doc->free(px.doc, v);
                }
                break;
            }
            case pxfDate: {
                long v = 0;
                if (PX_get_data_long(px.doc, d, 4, &v) > 0) {
                    int y, m, dd;
                    // The file counts days from year 1 while pxlib's calendar function wants a
                    // serial day number, hence the offset. 730120 becomes 2451545, which is 1
                    // January 2000.
                    PX_SdnToGregorian(v + kSdnOffset, &y, &m, &dd);
                    c = Cell::text(intern::dateText(QDate(y, m, dd)));
                }
                break;
            }
            case pxfTime: {
                long v = 0;
                if (PX_get_data_long(px.doc, d, 4, &v) > 0)
                    c = Cell::text(intern::dateText(QDate(1899, 12, 30), QTime(0, 0).addMSecs(int(v))));
                break;
            }
            case pxfTimestamp: {
                double v = 0;
                if (PX_get_data_double(px.doc, d, 8, &v) > 0) {
                    // A timestamp is a double that counts milliseconds from the same origin as the
                    // day numbers. It is rounded first, so that the division into days and the
                    // rest works on whole numbers.
                    const qint64 ms = qint64(std::llround(v));
                    const long days = long(ms / 86400000);
                    int y, m, dd;
                    PX_SdnToGregorian(days + kSdnOffset, &y, &m, &dd);
                    // The part below a second is cut off. A rest of 45296789 ms becomes 45296000,
                    // which is 12:34:56.
                    c = Cell::text(intern::dateText(QDate(y, m, dd), QTime(0, 0).addMSecs(int((ms % 86400000) / 1000 * 1000))));
                }
                break;
            }
            case pxfShort: {
                short v = 0;
                if (PX_get_data_short(px.doc, d, 2, &v) > 0) c = Cell::integer(v);
                break;
            }
            case pxfLong: case pxfAutoInc: {
                long v = 0;
                if (PX_get_data_long(px.doc, d, 4, &v) > 0) c = Cell::integer(v);
                break;
            }
            case pxfLogical: {
                char v = 0;
                // True is -1 in Jet, not 1. store() turns any value other than zero back into 1.
                if (PX_get_data_byte(px.doc, d, 1, &v) > 0) c = Cell::integer(v ? -1 : 0);
                break;
            }
            case pxfCurrency: {
                double v = 0;
                // The file has a double, the engine an integer in ten-thousandths. Rounding
                // instead of cutting matters because an amount such as 12.34 has no exact binary
                // form; it must come out as 123400 and not one less.
                if (PX_get_data_double(px.doc, d, 8, &v) > 0) c = Cell::integer(std::llround(v * 10000.0));
                break;
            }
            case pxfNumber: {
                double v = 0;
                if (PX_get_data_double(px.doc, d, 8, &v) > 0) c = Cell::real(v);
                break;
            }
            case pxfBCD: {
                char* v = nullptr;
                if (PX_get_data_bcd(px.doc, reinterpret_cast<unsigned char*>(d), f.dc, &v) > 0 && v) {
                    // pxlib gives the packed decimal number as text. It goes through a double, so
                    // digits beyond the precision of a double are not kept.
                    c = Cell::real(QByteArray(v).toDouble());
                    px.doc->free(px.doc, v);
                }
                break;
            }
            case pxfBytes: {
                char* v = nullptr;
                if (PX_get_data_bytes(px.doc, d, f.len, &v) > 0 && v) {
                    // The length is given explicitly because the bytes may contain zeros, at which
                    // a plain C string would end.
                    c = Cell::blob(QByteArray(v, f.len));
                    px.doc->free(px.doc, v);
                }
                break;
            }
            default: {  // memo and BLOb fields: the leader in the record, the rest in the .MB file
                QByteArray b;
                if (!readBlob(d, f.len, hasMb ? &mbData : nullptr, b))
                    fail(3049, QStringLiteral("Das Memo- oder Binärfeld '%1' der Paradox-Tabelle '%2' kann nicht gelesen werden (die .MB-Datei fehlt oder ist beschädigt).")
                                   .arg(m_fields[int(i)].column.name, m_name));
                // A null array means that the field is empty, and the cell stays null.
                if (b.isNull()) break;
                if (jetType(f.type) == kMemo) c = Cell::text(dec.isValid() ? dec.decode(b) : QString::fromLatin1(b));
                else c = Cell::blob(b);
                break;
            }
            }
            row.append(c);
        }
        m_state.rows.push_back(std::move(row));
    }
}

// The version byte of the file written: a new table gets that of its kind, a rewritten one keeps
// its own. pxlib writes the header layouts of Paradox 4 to 7 only, so a table of the 3.x kind
// (new or old) is written as a 4.x table, the oldest version with that layout.
char ParadoxTable::fileVersion() const {
    const char v = m_created ? (m_kind == 11 ? 11 : 9) : m_versionByte;
    return v < 5 ? 9 : v > 12 ? 12 : v;
}

// pxlib writes the header twice (when the file is made and when it is closed), the second time
// in the layout of the version asked for; what is left of the first behind the real header is
// cleared. Versions 4.x and 5.x share a layout and differ in their version numbers only.
bool ParadoxTable::finishHeader(const QString& path, char version) const {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray head = f.read(0x800);
    // 0x78 bytes are needed so that the changes below, the last at 0x5b, lie inside what was read.
    if (head.size() < 0x78) return false;
    const int headerSize = quint8(head[2]) | quint8(head[3]) << 8;
    const int realSize = quint8(head[0x51]) | quint8(head[0x52]) << 8;
    // The header must fit into the 2048 bytes read, and its used part, named at 0x51, must lie
    // within it. Anything else returns false, and store() gives up before the old file is touched.
    if (headerSize > head.size() || realSize < 0x78 || realSize > headerSize) return false;
    head.resize(headerSize);
    // Clears from the end of the used part to the end of the header. With a header of 2048 bytes
    // of which 300 are used, that is bytes 300 to 2047.
    std::memset(head.data() + realSize, 0, size_t(headerSize - realSize));
    head[0x39] = version;
    if (version != 12) {
        // The version is repeated in two words, low byte first: version 9 gives 09 01 and version
        // 11 gives 0B 01 at both places. For version 12 the words stay as pxlib wrote them.
        for (int at : {0x58, 0x5a}) {
            head[at] = version;
            head[at + 1] = 1;
        }
    }
    return f.seek(0) && f.write(head) == head.size() && f.flush();
}

// Reads the written file back through pxlib (in a child process) before it replaces the old
// one: the field names, types and sizes and the number of records must be those written.
void ParadoxTable::verifyWritten(const QString& path) const {
    qint64 live = 0;
    // store() writes live rows only, so the count to expect in the file is that of the live flags
    // and not the size of the row list.
    for (char l : m_state.live) live += l ? 1 : 0;
    const QString broken = QStringLiteral("Die neu geschriebene Paradox-Tabelle '%1' liest sich nicht so zurück, wie sie geschrieben wurde; "
                                          "die alte Datei bleibt unverändert.").arg(m_name);
    // A crash of pxlib on the new file ends the child only, and the caller gets the same message
    // as for a mismatch. The empty array returned is of no interest; coming back at all means
    // success.
    intern::isolated([&] {
        PxDoc px;
        const QByteArray p = QFile::encodeName(path);
        if (!px.doc || PX_open_file(px.doc, p.constData()) < 0 || PX_get_num_fields(px.doc) != int(m_pxFields.size())
            || PX_get_num_records(px.doc) != live)
            fail(3051, broken);
        for (int i = 0; i < int(m_pxFields.size()); ++i) {
            const pxfield_t* f = PX_get_field(px.doc, i);
            const PxField& want = m_pxFields[size_t(i)];
            // Names are compared as bytes in the code page, just as they were written, so no
            // decoder can hide a difference.
            if (!f || !f->px_fname || QByteArray(f->px_fname) != want.name || f->px_ftype != want.type || f->px_flen != want.len)
                fail(3051, broken);
        }
        return QByteArray();
    }, broken);
}

// Writes the table as it is now into new files and renames them over the old ones.
void ParadoxTable::store() {
    const QFileInfo fi(m_path);
    // The temporary files stand in the folder of the table, so the rename stays within one file
    // system. The leading dot keeps a leftover from appearing as a table, because tableNames()
    // skips such names.
    const QString tmpDb = fi.absolutePath() + QStringLiteral("/.%1.datora-neu.db").arg(fi.completeBaseName());
    const QString tmpMb = fi.absolutePath() + QStringLiteral("/.%1.datora-neu.mb").arg(fi.completeBaseName());
    bool hasBlobs = false;
    for (const PxField& f : m_pxFields) hasBlobs |= isBlobType(f.type);
    auto cleanup = [&] { QFile::remove(tmpDb); QFile::remove(tmpMb); };
    const char version = fileVersion();
    QStringEncoder enc(codecName(m_codePage).constData());
    {
        PxDoc px;
        std::vector<QByteArray> names;
        std::vector<pxfield_t> defs(m_pxFields.size());
        names.reserve(m_pxFields.size());
        for (size_t i = 0; i < m_pxFields.size(); ++i) {
            names.push_back(m_pxFields[i].name);
            // pxlib frees the field list with the document: it must come from its allocator
            defs[i].px_fname = nullptr;
            defs[i].px_ftype = m_pxFields[i].type;
            defs[i].px_flen = m_pxFields[i].len;
            defs[i].px_fdc = m_pxFields[i].dc;
        }
        auto* fields = static_cast<pxfield_t*>(px.doc->malloc(px.doc, sizeof(pxfield_t) * defs.size(), "fields"));
        for (size_t i = 0; i < defs.size(); ++i) {
            fields[i] = defs[i];
            // The names are copied with pxlib's allocator for the same reason as the list. `names`
            // holds only the source bytes and may go at the end of the block.
            fields[i].px_fname = PX_strdup(px.doc, names[i].constData());
        }
        const QByteArray tp = QFile::encodeName(tmpDb);
        px.errors.last.clear();
        // The file is always made without an index. This fits because refuse() lets no keyed table
        // get this far.
        if (PX_create_file(px.doc, fields, int(defs.size()), tp.constData(), pxfFileTypNonIndexDB) < 0) {
            cleanup();
            fail(3051, QStringLiteral("Die Paradox-Tabelle '%1' kann nicht geschrieben werden: %2").arg(m_name, px.errors.last));
        }
        // The header structure exists only after PX_create_file, and pxlib writes it out when the
        // document is closed. Code page, version and table name therefore have to be set between
        // the two.
        px.doc->px_head->px_doscodepage = m_codePage;
        // the header layout the version byte names: Paradox 7 has a longer table name field
        // than the versions before it, and readers find the field names by the version
        px.doc->px_head->px_fileversion = version == 12 ? 70 : 50;
        const QByteArray tn = QFileInfo(m_path).fileName().toLatin1();
        PX_set_tablename(px.doc, tn.constData());
        if (hasBlobs) {
            pxblob_t* blob = PX_new_blob(px.doc);
            const QByteArray mp = QFile::encodeName(tmpMb);
            if (!blob || PX_create_blob_file(blob, mp.constData()) < 0) {
                cleanup();
                fail(3051, QStringLiteral("Die Memodatei der Paradox-Tabelle '%1' kann nicht angelegt werden.").arg(m_name));
            }
            // PX_put_data_blob is given only the document, so the memo file has to be attached to
            // it before the first row is written.
            px.doc->px_blob = blob;
        }
        const int recSize = PX_get_recordsize(px.doc);
        QByteArray buf(recSize, '\0');
        for (size_t r = 0; r < m_state.rows.size(); ++r) {
            // Deleted rows are left out, so the new file has no gaps.
            if (!m_state.live[r]) continue;
            const Row& row = m_state.rows[r];
            // The buffer is used again for each row. Without clearing it, a null field would take
            // over the value of the row before.
            buf.fill('\0');
            int off = 0;
            for (size_t i = 0; i < m_pxFields.size(); ++i) {
                const PxField& f = m_pxFields[i];
                char* d = buf.data() + off;
                off += f.len;
                const Cell& c = row[int(i)];
                if (c.isNull()) continue;  // a zeroed field is a blank one
                switch (f.type) {
                case pxfAlpha: {
                    // The text was checked in prepare(), so it fits the field and the code page.
                    // The array is not const because pxlib takes a plain char pointer.
                    QByteArray b = enc.encode(QString::fromUtf8(c.bytes));
                    PX_put_data_alpha(px.doc, d, f.len, b.data());
                    break;
                }
                case pxfDate: {
                    QDate dd; QTime t;
                    if (intern::parseDateText(c.bytes, dd, t))
                        PX_put_data_long(px.doc, d, 4, int(PX_GregorianToSdn(dd.year(), dd.month(), dd.day()) - kSdnOffset));
                    break;
                }
                case pxfTime: {
                    QDate dd; QTime t;
                    // Only the time of day is stored, as milliseconds; 12:34:56 gives 45296000.
                    // The date part of the value is dropped, and reading puts 30 December 1899 in
                    // its place.
                    if (intern::parseDateText(c.bytes, dd, t)) PX_put_data_long(px.doc, d, 4, t.msecsSinceStartOfDay());
                    break;
                }
                case pxfTimestamp: {
                    QDate dd; QTime t;
                    if (intern::parseDateText(c.bytes, dd, t)) {
                        const double days = double(PX_GregorianToSdn(dd.year(), dd.month(), dd.day()) - kSdnOffset);
                        // The product is far beyond 32 bits, so it is formed as a double: 1
                        // January 2000 at midnight is 730120 * 86400000 = 63082368000000, which a
                        // double holds exactly.
                        PX_put_data_double(px.doc, d, 8, days * 86400000.0 + t.msecsSinceStartOfDay());
                    }
                    break;
                }
                case pxfShort: PX_put_data_short(px.doc, d, 2, short(c.kind == CellKind::Real ? std::lround(c.d) : c.i)); break;
                case pxfLong: case pxfAutoInc:
                    PX_put_data_long(px.doc, d, 4, int(c.kind == CellKind::Real ? std::lround(c.d) : c.i));
                    break;
                // Any value other than zero counts as true, so the engine's -1 is stored as 1.
                case pxfLogical: PX_put_data_byte(px.doc, d, 1, char((c.kind == CellKind::Real ? c.d != 0 : c.i != 0) ? 1 : 0)); break;
                case pxfCurrency:
                    // A real is the amount itself, an integer is in ten-thousandths: 125000 is
                    // written as 12.5. Dividing both would make amounts given as text ten thousand
                    // times too small.
                    PX_put_data_double(px.doc, d, 8, c.kind == CellKind::Real ? c.d : double(c.i) / 10000.0);
                    break;
                case pxfNumber:
                    PX_put_data_double(px.doc, d, 8, c.kind == CellKind::Real ? c.d : c.kind == CellKind::Integer ? double(c.i) : c.bytes.toDouble());
                    break;
                case pxfBytes: {
                    // The field has a fixed width. A longer value is cut to it and a shorter one
                    // is filled with zeros: 3 bytes in a Y8 field get 5 zeros, which come back as
                    // part of the value when it is read.
                    QByteArray b = c.bytes.left(f.len);
                    b.resize(f.len, '\0');
                    PX_put_data_bytes(px.doc, d, f.len, b.data());
                    break;
                }
                default: {
                    // Memo text goes into the file in the table's code page, other values byte for
                    // byte.
                    QByteArray b = f.type == pxfMemoBLOb || f.type == pxfFmtMemoBLOb ? enc.encode(QString::fromUtf8(c.bytes)) : c.bytes;
                    // An empty value leaves the field zeroed, so it reads back as null and not as
                    // empty text.
                    if (b.isEmpty()) break;
                    px.errors.last.clear();
                    // pxlib stores the value in the memo file and fills the field in the record
                    // with the pointer to it, so this has to come before PX_put_record for the
                    // same row.
                    if (PX_put_data_blob(px.doc, d, f.len, b.data(), int(b.size())) < 0) {
                        cleanup();
                        fail(3051, QStringLiteral("Das Memofeld '%1' kann nicht geschrieben werden: %2").arg(m_fields[int(i)].column.name, px.errors.last));
                    }
                    break;
                }
                }
            }
            px.errors.last.clear();
            if (PX_put_record(px.doc, buf.data()) < 0) {
                cleanup();
                fail(3051, QStringLiteral("Ein Datensatz der Paradox-Tabelle '%1' kann nicht geschrieben werden: %2").arg(m_name, px.errors.last));
            }
        }
    }  // closes the files (pxlib writes the header on close)
    if (!finishHeader(tmpDb, version)) {
        cleanup();
        fail(3051, QStringLiteral("Die Paradox-Tabelle '%1' kann nicht geschrieben werden.").arg(m_name));
    }
    // verifyWritten() reports a bad file by throwing. The exception is caught only to remove the
    // temporary files and then goes on to the caller unchanged.
    try {
        verifyWritten(tmpDb);
    } catch (const DaoError&) {
        cleanup();
        throw;
    }
    const QString mbTarget = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".MB");
    // An existing memo file keeps its spelling. On a file system that respects case, a fixed ".MB"
    // could otherwise leave an old ".mb" beside the new file, and a later search might find the
    // wrong one.
    const QString oldMb = findFileNoCase(fi.absolutePath(), fi.completeBaseName() + QStringLiteral(".mb"));
    const QString mbPath = oldMb.isEmpty() ? mbTarget : oldMb;
    if (hasBlobs && std::rename(QFile::encodeName(tmpMb).constData(), QFile::encodeName(mbPath).constData()) != 0) {
        cleanup();
        fail(3051, QStringLiteral("Die Memodatei '%1' kann nicht ersetzt werden.").arg(QDir::toNativeSeparators(mbPath)));
    }
    if (std::rename(QFile::encodeName(tmpDb).constData(), QFile::encodeName(m_path).constData()) != 0) {
        cleanup();
        fail(3051, QStringLiteral("Die Paradox-Tabelle '%1' kann nicht ersetzt werden.").arg(QDir::toNativeSeparators(m_path)));
    }
    // The table now has a file, so a later load() must read it instead of returning at once.
    m_created = false;
}

// A folder acts as the database and each .DB file in it as a table. Table objects are shared
// through m_open, and columns are mapped in mapAll(), both for a mere query and for a real table.
class ParadoxDatabase final : public Database {
public:
    ParadoxDatabase(int kind, QString folder, bool readOnly) : m_kind(kind), m_folder(std::move(folder)), m_readOnly(readOnly) {}

    int kind() const override { return m_kind; }
    QString location() const override { return m_folder; }
    bool readOnly() const override { return m_readOnly; }

    // The list comes from the folder each time. A table just made by createTable() is missing from
    // it until its first store() has written the file.
    QStringList tableNames() override {
        QStringList names;
        const QStringList files = QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& f : files)
            if (f.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) && !f.startsWith(u'.')) names << QFileInfo(f).completeBaseName();
        return names;
    }

    std::shared_ptr<Table> openTable(const QString& name) override {
        const QString key = name.toCaseFolded();
        // Callers that open the same table while it is in use get the same object and so see the
        // same rows and pending changes. The key ignores case, as the search for the file does.
        if (auto t = m_open.value(key).lock()) return t;
        const QString path = findFileNoCase(m_folder, name + QStringLiteral(".db"));
        if (path.isEmpty())
            fail(3078, QStringLiteral("Die Tabelle '%1' wurde im Paradox-Ordner '%2' nicht gefunden.").arg(name, QDir::toNativeSeparators(m_folder)));
        auto t = std::make_shared<ParadoxTable>(m_kind, m_folder, path, QFileInfo(path).completeBaseName(), m_readOnly, false);
        // The header is read before the table is entered in m_open, so a table that fails to open
        // is not remembered and the next attempt starts afresh.
        t->openTable();
        m_open.insert(key, t);
        return t;
    }

    // Shows what createTable() would make of the columns, with names and types as they would be
    // stored, but creates nothing. It throws for a column that cannot be mapped.
    QList<FieldInfo> mapColumns(const QList<Column>& columns) override {
        QList<FieldInfo> out;
        std::vector<PxField> px;
        mapAll(columns, out, px);
        return out;
    }

    std::shared_ptr<Table> createTable(const QString& name, const QList<Column>& columns) override {
        if (m_readOnly) intern::readOnlyError(QStringLiteral("Die Datenbank ist schreibgeschützt geöffnet."));
        // The name becomes a file name. Separators would lead out of the folder, and a leading dot
        // would hide the table from tableNames().
        if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.') || name.size() > 64)
            fail(3125, QStringLiteral("'%1' ist kein gültiger Name für eine Paradox-Tabelle.").arg(name));
        // Two tests are needed, because a table created but not yet stored has no file and is
        // known only through m_open.
        if (!findFileNoCase(m_folder, name + QStringLiteral(".db")).isEmpty() || m_open.value(name.toCaseFolded()).lock())
            fail(3010, QStringLiteral("Die Tabelle '%1' ist bereits vorhanden.").arg(name));
        if (columns.isEmpty()) fail(3283, QStringLiteral("Eine Paradox-Tabelle braucht mindestens ein Feld."));
        QList<FieldInfo> out;
        std::vector<PxField> px;
        mapAll(columns, out, px);
        // Nothing is written here. Read-only was ruled out above, hence the false; the true marks
        // the table as having no file yet.
        auto t = std::make_shared<ParadoxTable>(m_kind, m_folder, m_folder + u'/' + name + QStringLiteral(".DB"), name, false, true);
        t->setNewFields(out, px);
        m_open.insert(name.toCaseFolded(), t);
        return t;
    }

private:
    // Fills both descriptions of the columns in step: `out` for the engine and `px` for the file.
    // Position i must mean the same field in both, since the table class indexes them together.
    void mapAll(const QList<Column>& columns, QList<FieldInfo>& out, std::vector<PxField>& px) const {
        QStringEncoder enc("windows-1252");
        QStringList taken;
        for (const Column& c : columns) {
            QString why;
            PxField f = mapColumn(m_kind, c, &why);
            if (!why.isEmpty()) fail(3421, QStringLiteral("Feld '%1': %2").arg(c.name, why));
            // field names: at most 25 characters, unique without regard to case
            QString n = c.name.left(25);
            // A name already taken gets a number, and the stem is shortened to stay within 25
            // characters. If two long names share their first 25 characters, the second becomes 23
            // of them plus "_1"; from number 10 on the stem has 22.
            for (int i = 1; taken.contains(n, Qt::CaseInsensitive); ++i) n = c.name.left(25 - 1 - int(QString::number(i).size())) + u'_' + QString::number(i);
            taken << n;
            f.name = enc.encode(n);
            FieldInfo fi;
            fi.column.name = n;
            // The type is derived from the Paradox field and not copied from the request, so the
            // caller sees what the file can hold: a long integer column of kind 10 comes back as a
            // double.
            fi.column.type = jetType(f.type);
            if (c.type == kBoolean && f.type == pxfShort) fi.column.type = kInteger;
            fi.column.size = f.type == pxfAlpha ? f.len : 0;
            pxfield_t pf{nullptr, f.type, f.len, f.dc};
            fi.nativeType = typeName(pf);
            out.append(fi);
            px.push_back(f);
        }
    }

    int m_kind;
    QString m_folder;
    bool m_readOnly;
    // Weak pointers, so the database does not keep a table and its rows in memory once nobody uses
    // it. An expired entry stays until the name is opened again and then gets replaced.
    QHash<QString, std::weak_ptr<Table>> m_open;
};

} // namespace

// Only the existence of the folder is checked; the tables in it are opened on demand. The path is
// made absolute so that a later change of the working directory does not affect it.
std::shared_ptr<Database> openParadoxFolder(int kind, const QString& folder, bool readOnly) {
    const QString path = nativePath(folder);
    const QFileInfo fi(path);
    if (!fi.isDir())
        fail(3044, QStringLiteral("'%1' ist kein gültiger Pfad. Der Paradox-Ordner ist nicht vorhanden.").arg(QDir::toNativeSeparators(path)));
    return std::make_shared<ParadoxDatabase>(kind, fi.absoluteFilePath(), readOnly);
}

} // namespace isam
