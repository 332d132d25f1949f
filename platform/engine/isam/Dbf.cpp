// DBF reader and writer.
//
// File layout: a 32-byte header (version, date of last change, record count, header length,
// record length, flags, language driver), 32-byte field descriptors ended by 0x0D (Visual
// FoxPro adds a 263-byte backlink), then fixed-length records, each with a leading delete flag
// (" " live, "*" deleted), and an end-of-file byte 0x1A.
//
// Writes go into the file in place; every overwritten record is kept in an undo log until the
// transaction ends, so a rollback (or a write that fails half-way) restores the file. A new
// table is written under a temporary name and renamed when its first transaction commits. Rows
// deleted in this session are packed out when the table is closed.
#include "Dbf.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTime>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace isam {

namespace {

// Returns the error instead of throwing it, so that each caller writes `throw err(...)` and the
// end of that path stays visible where it happens.
DaoError err(int number, const QString& text) { return DaoError(number, text, QStringLiteral("DBF")); }

// Declared apart from its definition because GCC takes the format attribute in this place only on
// a declaration. The attribute lets the compiler check the arguments against the format string.
QByteArray bytesf(const char* format, ...) __attribute__((format(printf, 1, 2)));
QByteArray bytesf(const char* format, ...) {
    char buf[128];
    va_list ap;
    va_start(ap, format);
    const int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    // vsnprintf returns the length the whole text would have had, or a negative number on failure.
    // The bound turns a failure into an empty result and cuts a longer text to the 127 characters
    // that the buffer really holds.
    return QByteArray(buf, qBound(0, n, int(sizeof buf) - 1));
}

// "-123.45" and the like with at most 15 digits: the digits as a whole number and the power of
// ten are both exact doubles, so one division rounds as strtod does. Anything else (more
// digits, an exponent, other characters) is left to strtod.
bool exactDecimal(const char* s, int n, double* out) {
    // A whole number of 15 digits lies below 2^53 and powers of ten up to 10^22 are exact doubles,
    // so both operands of the division are exact and only its result is rounded.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int i = 0;
    const bool neg = n > 0 && s[0] == '-';
    if (neg) ++i;
    qint64 mant = 0;
    // -1 means that no decimal point has been seen yet; from the point on the variable counts the
    // digits behind it. A second point therefore fails the test for decimals < 0 and ends in
    // false.
    int digits = 0, decimals = -1;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros count as digits too, so a number padded with zeros beyond 15 places
            // takes the way through strtod.
            if (++digits > 15) return false;
            mant = mant * 10 + (c - '0');
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    // An empty text, a lone sign or a lone point has no digit and is refused; *out is then left
    // untouched.
    if (digits == 0) return false;
    // For "-123.45" mant is 12345 and decimals is 2, so v is 12345 / 100 = 123.45 and the sign is
    // put on last.
    const double v = decimals > 0 ? double(mant) / kPow10[decimals] : double(mant);
    *out = neg ? -v : v;
    return true;
}

// The fixed-point text of d with `decimals` places, when d times the power of ten is a whole
// number of at most 15 digits that divides back to d: then it is the text printf would give
// and reads back as d. Otherwise false.
bool fixedDigits(double d, int decimals, QByteArray* out) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Negative zero is refused because the sign below comes from d < 0, which is false for it: the
    // text would lose the sign that printf writes.
    if (decimals < 0 || decimals > 15 || !std::isfinite(d) || (d == 0 && std::signbit(d))) return false;
    const double m = std::fabs(d) * kPow10[decimals];
    // The first test is negated so that it also catches a product that is not a number. The last
    // one makes sure that the digits, read back, give d itself and not a neighbour of it.
    if (!(m < 1e15) || m != std::floor(m) || m / kPow10[decimals] != std::fabs(d)) return false;
    char digits[24];
    int len = 0;
    quint64 v = quint64(m);
    // The digits come out lowest first. For 12.5 with two decimals m is 1250 and the array holds
    // 0, 5, 2, 1; for 0.05 it holds 5 and is filled up to 5, 0, 0.
    do { digits[len++] = char('0' + v % 10); v /= 10; } while (v);
    while (len <= decimals) digits[len++] = '0';  // at least one digit before the point
    char buf[32];
    int k = 0;
    if (d < 0) buf[k++] = '-';
    // Walks back from the highest digit and sets the point after the digit with index `decimals`:
    // 0, 5, 2, 1 with two decimals becomes "12.50", and 5, 0, 0 becomes "0.05".
    for (int i = len - 1; i >= 0; --i) {
        buf[k++] = digits[i];
        if (i == decimals && decimals > 0) buf[k++] = '.';
    }
    *out = QByteArray(buf, k);
    return true;
}

// These helpers put numbers together byte by byte, so they depend neither on the byte order of the
// machine nor on the alignment of the pointer. The table file and the DBT memo files are read low
// byte first, the FPT memo file high byte first.
quint16 le16(const unsigned char* p) { return quint16(p[0] | (p[1] << 8)); }
// Each byte is widened to quint32 before its shift; as an int, a top byte of 0x80 or more would be
// shifted into the sign bit.
quint32 le32(const unsigned char* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }
quint32 be32(const unsigned char* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]); }
quint16 be16(const unsigned char* p) { return quint16((p[0] << 8) | p[1]); }
void putLe16(unsigned char* p, quint32 v) { p[0] = v & 0xff; p[1] = (v >> 8) & 0xff; }
void putLe32(unsigned char* p, quint32 v) { for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xff; }
void putBe32(unsigned char* p, quint32 v) { for (int i = 0; i < 4; ++i) p[i] = (v >> (24 - 8 * i)) & 0xff; }
void putBe16(unsigned char* p, quint32 v) { p[0] = (v >> 8) & 0xff; p[1] = v & 0xff; }

// A file opened with POSIX calls; positioned reads and writes, no buffering of our own.
class RawFile {
public:
    // The object owns its descriptor and closes it here, so it must not be copied: a copy would
    // close the same descriptor a second time.
    ~RawFile() { close(); }
    bool open(const QString& path, bool write, bool create = false) {
        int flags = write ? O_RDWR : O_RDONLY;
        // With O_EXCL creating fails when the name exists already, so an existing file is not
        // overwritten. The callers remove leftovers of their temporary names first.
        if (create) flags |= O_CREAT | O_EXCL;
        // O_CLOEXEC keeps programs started by this process from inheriting the descriptor. When
        // opening fails errno still holds the cause, which some callers put into their message.
        m_fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644);
        return m_fd >= 0;
    }
    void close() { if (m_fd >= 0) ::close(m_fd); m_fd = -1; }
    bool isOpen() const { return m_fd >= 0; }
    // -1 stands for a failed fstat, as on a file that is not open; callers that may have no memo
    // file ask isOpen() first.
    qint64 size() const { struct stat st; return ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : -1; }
    // All or nothing: reaching the end of the file before n bytes counts as failure, and the
    // buffer may then be filled in part.
    bool readAt(qint64 pos, void* buf, qint64 n) const {
        char* p = static_cast<char*>(buf);
        while (n > 0) {
            ssize_t r = ::pread(m_fd, p, size_t(n), off_t(pos));
            // A signal may interrupt the call before any byte was moved; that is no error, and the
            // same piece is asked for again.
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            p += r; pos += r; n -= r;
        }
        return true;
    }
    // Unlike readAt, this returns how many bytes there were up to the end of the file or an error.
    // Callers use it where a short result is expected, as for the last block of records or the
    // last piece of a memo.
    qint64 readSome(qint64 pos, void* buf, qint64 n) const {
        qint64 done = 0;
        char* p = static_cast<char*>(buf);
        while (done < n) {
            ssize_t r = ::pread(m_fd, p + done, size_t(n - done), off_t(pos + done));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            done += r;
        }
        return done;
    }
    // Writing behind the end makes the file longer. After a failure part of the bytes may already
    // stand in the file, so the callers put the old bytes back or cut the file.
    bool writeAt(qint64 pos, const void* buf, qint64 n) {
        const char* p = static_cast<const char*>(buf);
        while (n > 0) {
            ssize_t r = ::pwrite(m_fd, p, size_t(n), off_t(pos));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            p += r; pos += r; n -= r;
        }
        return true;
    }
    bool truncate(qint64 n) { return ::ftruncate(m_fd, off_t(n)) == 0; }
    // fdatasync waits for the data and for the file size needed to read it, but not for time
    // stamps. commit relies on it before it gives a new file its name.
    bool sync() { return ::fdatasync(m_fd) == 0; }

private:
    int m_fd = -1;
};

// The kinds differ in how a memo's end is known: Dbt3 ends the text with 0x1A, Dbt4 has an 8-byte
// header whose low-byte-first length includes the header, and Fpt has an 8-byte header whose
// high-byte-first length does not.
enum class MemoKind { None, Dbt3, Dbt4, Fpt };

// A field as it lies in the record. Hidden system fields are kept as well, because the offsets of
// the others depend on them; what callers see is the list of columns in fields().
struct NativeField {
    QByteArray name;
    char type = 'C';
    int offset = 0;     // within the record, after the delete flag
    int length = 0;
    int decimals = 0;
    // parseHeader tests two bits: 0x01 marks a system field, which gets no column, and 0x02 a
    // field that can be Null, which gets a bit in _NullFlags.
    int flags = 0;      // Visual FoxPro field flags
    int nullBit = -1;   // bit in _NullFlags (Visual FoxPro), -1 when not nullable
    int column = -1;    // index in fields(), -1 for hidden system fields
};

// Days since 1 January 4713 BC (Julian day number), as Visual FoxPro keeps dates.
qint64 julianDay(const QDate& d) { return d.toJulianDay(); }

// The length of a field without the blanks (spaces or NULs) at its end, eight bytes at a time:
// a byte is a blank exactly when it has no bit outside 0x20.
int trimmedLength(const unsigned char* p, int n) {
    // Each byte of the mask is the complement of 0x20, so both 0x00 and 0x20 give zero under it
    // and one test covers eight bytes.
    constexpr quint64 kNotBlank = 0xDFDFDFDFDFDFDFDFull;
    // "AB" followed by 14 spaces, n = 16: the last eight bytes are blank and n becomes 8. The next
    // word contains 'A', so the loop stops there and the byte loop below takes off the remaining
    // six, which leaves 2.
    while (n >= 8) {
        quint64 w;
        // memcpy rather than a cast pointer, because a field may begin at any address within the
        // record.
        memcpy(&w, p + n - 8, 8);
        if (w & kNotBlank) break;
        n -= 8;
    }
    while (n > 0 && (p[n - 1] & 0xDF) == 0) --n;
    return n;
}

// For a field filled with blanks nothing is left, and the decoder reads such a field as Null.
bool isBlank(const unsigned char* p, int n) { return trimmedLength(p, n) == 0; }

// Tests the high bit of eight bytes at once and of the remaining bytes singly. Text that passes is
// the same in UTF-8 and can be copied as it is.
bool isAscii(const unsigned char* p, int n) {
    constexpr quint64 kHigh = 0x8080808080808080ull;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        memcpy(&w, p + i, 8);
        if (w & kHigh) return false;
    }
    for (; i < n; ++i)
        if (p[i] & 0x80) return false;
    return true;
}

// Cell setters that keep the cell's text buffer for the next value (a cursor reads one cell
// per column over and over).
void setNull(Cell& c) { c.kind = CellKind::Null; }
// The number's meaning depends on the column: a currency is an integer in ten-thousandths (12.5 is
// 125000), a boolean is -1 or 0.
void setInteger(Cell& c, qint64 v) { c.kind = CellKind::Integer; c.i = v; }
void setReal(Cell& c, double v) { c.kind = CellKind::Real; c.d = v; }
void setText(Cell& c, const void* p, int n) {
    c.kind = CellKind::Text;
    c.bytes.resize(n);
    memcpy(c.bytes.data(), p, size_t(n));
}

// Parses a decimal number text exactly into an integer scaled by 10^scale.
bool parseScaled(QByteArray t, int scale, qint64* out) {
    // A decimal comma is accepted like a point, but exponents and inner blanks are not: any other
    // character makes the whole text invalid.
    t = t.trimmed();
    t.replace(',', '.');
    if (t.isEmpty()) return false;
    bool neg = false;
    int i = 0;
    if (t[0] == '-' || t[0] == '+') { neg = t[0] == '-'; i = 1; }
    // The 128 bits leave room for the steps below: v is at most 2^100 before it is multiplied by
    // ten again, and the scaling by at most 10^4 at the end stays far below 2^127.
    __int128 v = 0;
    int decimals = -1;
    bool any = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c == '.') { if (decimals >= 0) return false; decimals = 0; continue; }
        if (c < '0' || c > '9') return false;
        any = true;
        if (decimals >= 0) {
            if (decimals >= scale) continue;  // digits past the scale: dropped (the field cannot hold them anyway)
            ++decimals;
        }
        v = v * 10 + (c - '0');
        if (v > (__int128(1) << 100)) return false;
    }
    if (!any) return false;
    // Fills up the missing decimals. "12.5" with scale 4 arrives as 125 with one decimal and is
    // multiplied three times, which gives 125000; "12.34567" had its last digit dropped and stays
    // 123456.
    for (int d = decimals < 0 ? 0 : decimals; d < scale; ++d) v *= 10;
    // The limit is tested on the magnitude, before the sign is put on, so negating cannot
    // overflow. The lowest qint64 value is refused along with everything larger.
    if (v > std::numeric_limits<qint64>::max()) return false;
    *out = qint64(neg ? -v : v);
    return true;
}

QString fieldLabel(const NativeField& f) {
    return QString::fromLatin1(f.name);
}

} // namespace

// Turns the language driver byte of the header into the name of a converter. A byte that is not
// listed, zero included, reads as IBM850. Whether Qt has a converter for the name depends on its
// build, so callers check for that.
QByteArray codePageOfLanguageDriver(unsigned char ldid) {
    switch (ldid) {
    case 0x01: case 0x09: case 0x0b: case 0x0d: case 0x0f: case 0x11: case 0x15: case 0x18:
    case 0x19: case 0x1b:
        return "IBM437";
    case 0x02: case 0x0a: case 0x0e: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1a:
    case 0x1d: case 0x25: case 0x37:
        return "IBM850";
    case 0x03: case 0x57: case 0x58: case 0x59: case 0x5a: case 0x5b: case 0x5c: case 0x5d:
    case 0x5e: case 0x5f:
        return "windows-1252";
    case 0x04: return "macintosh";
    case 0x08: case 0x17: case 0x66: return "IBM865";
    case 0x1c: case 0x6c: return "IBM863";
    case 0x1f: case 0x22: case 0x23: case 0x40: case 0x64: return "IBM852";
    case 0x24: return "IBM860";
    case 0x26: case 0x65: return "IBM866";
    case 0x67: return "IBM861";
    case 0x6a: case 0x86: return "IBM737";
    case 0x6b: case 0x87: return "IBM857";
    case 0x13: case 0x7b: return "Shift_JIS";
    case 0x4d: case 0x7a: return "GBK";
    case 0x4e: case 0x79: return "windows-949";
    case 0x4f: case 0x78: return "Big5";
    case 0x50: case 0x7c: return "windows-874";
    case 0x7d: return "windows-1255";
    case 0x7e: return "windows-1256";
    case 0xc8: return "windows-1250";
    case 0xc9: return "windows-1251";
    case 0xca: return "windows-1254";
    case 0xcb: return "windows-1253";
    case 0xcc: return "windows-1257";
    default: return "IBM850";
    }
}

// Makes a name of at most ten characters from A-Z, 0-9 and _, beginning with a letter. "Länge
// (cm)" becomes "LAENGE__CM", and a second column of that name "LAENGE__C1". `taken` carries the
// names already given from one call to the next.
QString dbfFieldName(const QString& jetName, QStringList& taken) {
    QString up = jetName.trimmed().toUpper();
    // Runs after toUpper, so the three capital umlauts are enough; without it they would become
    // underscores in the loop below.
    up.replace(QChar(0xC4), QLatin1String("AE")).replace(QChar(0xD6), QLatin1String("OE"))
      .replace(QChar(0xDC), QLatin1String("UE"));
    QString base;
    for (QChar c : up) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_') base += c;
        else base += u'_';
    }
    // A name that would begin with a digit or an underscore, or that is empty, gets an F in front:
    // "2024" becomes "F2024". This comes before the cut to ten characters, so the F counts towards
    // them.
    if (base.isEmpty() || !(base[0] >= u'A' && base[0] <= u'Z')) base.prepend(u'F');
    base = base.left(10);
    QString name = base;
    for (int n = 1; taken.contains(name); ++n) {
        const QString suffix = QString::number(n);
        // The base gives way to the number, so the name stays within ten characters even when the
        // suffix has two digits.
        name = base.left(10 - suffix.size()) + suffix;
    }
    taken << name;
    return name;
}

namespace {

// --------------------------------------------------------------------------------------------
class DbfTable final : public Table {
public:
    // Opens an existing file.
    DbfTable(const QString& path, int kind, bool readOnly);
    // Creates a new file under a temporary name (renamed on the first commit).
    DbfTable(const QString& folder, const QString& name, int kind, const QList<FieldInfo>& layout,
             const QList<Column>& columns);
    ~DbfTable() override;

    QString name() const override { return m_name; }
    const QList<FieldInfo>& fields() const override { return m_fields; }
    // An empty reason means that the table can be written; the same text is what checkWritable
    // throws.
    bool writable(QString* why) const override {
        if (why) *why = m_readOnlyReason;
        return m_readOnlyReason.isEmpty();
    }
    qint64 nextRow(qint64 after) override;
    bool hasRow(qint64 rowid) override;
    void read(qint64 rowid, int col, Cell& out) override;
    quint64 readRow(qint64 rowid, quint64 columns, Cell* out) override;
    // Counts deleted rows too, because they keep their place in the file until it is packed.
    qint64 rowEstimate() const override { return m_count; }

    qint64 append(const QList<Cell>& values) override;
    void update(qint64 rowid, const QList<Cell>& values) override;
    void remove(qint64 rowid) override;

    void begin() override;
    void commit() override;
    void rollback() override;
    void savepoint(int n) override;
    void release(int n) override;
    void rollbackTo(int n) override;
    void rollbackToStart() override;

    QString path() const { return m_finalPath; }
    // false once a new table's first transaction was rolled back (the file never came to be)
    bool alive() const { QMutexLocker lock(&m_mutex); return !m_dead; }

private:
    // A state to which restoreTo can go back: the length of the undo log, the row count and the
    // end of the memo file at that moment.
    struct Mark { qsizetype undo; qint64 count; qint64 memoSize; quint32 memoNext; };
    // The bytes that stood at `pos` before a write, in the memo file when `memo` is set and in the
    // table file otherwise. Entries must be put back newest first.
    struct Undo { qint64 pos; QByteArray old; bool memo = false; };
    // The file as it was before the transaction's first write: what a rollback puts back around
    // the records (the header's counts and date, whatever follows the last record, the sizes).
    struct Original {
        // `head` holds the first 32 bytes of the table file and `memoHead` the first 8 of the memo
        // file, which cover everything writeHeaderCounts changes. `tail` holds what followed the
        // last record, from `tailPos` on.
        QByteArray head, memoHead, tail;
        qint64 size = 0, tailPos = 0, memoSize = 0;
        bool deletedAny = false;
    };

    void parseHeader();
    void openMemo();
    const unsigned char* record(qint64 rowid);
    QByteArray readMemo(quint32 block, bool* ok);
    void decode(const unsigned char* rec, qint64 rowid, int col, Cell& out);
    bool isMemo(int col) const;
    void encodeRecord(const QList<Cell>& values, QByteArray& rec, QList<QPair<int, QByteArray>>& memos);
    void encodeField(const NativeField& f, int type, const Cell& v, unsigned char* dst,
                     QList<QPair<int, QByteArray>>& memos, int fieldIndex);
    quint32 writeMemo(const QByteArray& data, bool binary);
    void writeRecord(qint64 rowid, const QByteArray& rec, bool existing);
    void patchCache(qint64 pos, const char* data, qint64 n);
    void store(qint64 rowid, QByteArray& rec, const QList<QPair<int, QByteArray>>& memos, bool existing);
    void checkWritable() const;
    void autoBegin(bool& began);
    void writeHeaderCounts();
    void restoreTo(const Mark& m);
    void keepOriginal();
    void restoreOriginalEnd();
    void failWrite(const QString& what);
    void pack();
    QByteArray encodeText(const QString& s, const NativeField& f);
    QString decodeText(const unsigned char* p, int n);
    void decodeTextUtf8(const unsigned char* p, int n, QByteArray& out);

    QString m_name;
    QString m_finalPath, m_path;         // m_path differs while a new file lives under its temporary name
    QString m_memoFinalPath, m_memoPath;
    // Decides how a new table is made: 8 gives the Visual FoxPro layout, 5 and above an FPT memo
    // file, 2 the dBASE III memo form. An existing file is read by its version byte instead.
    int m_kind = 3;
    RawFile m_file, m_memo;
    MemoKind m_memoKind = MemoKind::None;
    quint32 m_memoBlock = 512;
    quint32 m_memoNext = 1;             // next free memo block
    // The end of the memo data as readMemo sees it: a block number that points at or behind it is
    // treated as damage.
    qint64 m_memoSize = 0;
    unsigned char m_version = 0x03;
    int m_headerLen = 0, m_recLen = 0;
    // All records in the file, deleted ones included. A row id is the record's place, from 1 to
    // this number, so ids stay valid while the table is open and change only when it is packed.
    qint64 m_count = 0;
    QList<NativeField> m_native;
    QList<FieldInfo> m_fields;
    QList<int> m_columnField;           // column -> index in m_native
    // Index of the hidden _NullFlags field in m_native, -1 when the file has none; then no null
    // bits are read or written.
    int m_nullFlagsField = -1;
    bool m_vfp = false;
    // Empty while the table can be written. Reasons found later are stored only when none is there
    // yet, so the first one is what the user gets to read.
    QString m_readOnlyReason;
    QByteArray m_codePage;
    // The decoder is there from the start, because the column names need it. The encoder is made
    // when a text first needs it, and again after an error.
    std::optional<QStringDecoder> m_decoder;
    std::optional<QStringEncoder> m_encoder;
    // the bytes 0x80-0xFF that stand for one character of their own, straight through a table
    struct ByteTable {
        bool built = false;
        char16_t high[128] = {};         // 0: not a character alone, ask the converter
        quint8 utf8Length[128] = {};     // its UTF-8 form: 1 to 3 bytes of utf8[]
        char utf8[128][3] = {};
        std::vector<quint8> back;        // character -> byte, 0: ask the converter
    };
    ByteTable m_table;
    void buildTable();

    // read cache: a block of consecutive records
    QByteArray m_block;
    // Row id of the first cached record and the number of whole records behind it. A count of 0
    // means that the cache is empty and the next access reads the file.
    qint64 m_blockFirst = 0, m_blockCount = 0;

    // transactions
    bool m_inTx = false;
    Mark m_begin{};
    // Old bytes in the order in which they were overwritten; a Mark remembers only the length of
    // this list.
    QList<Undo> m_undo;
    QList<Mark> m_marks;                // by savepoint number
    // m_isNew holds while the files live under their temporary names. m_dead is set once they have
    // been removed by a rollback: from then on reading finds no rows and writing throws.
    bool m_isNew = false, m_dead = false;
    // Set by a deletion and read by the destructor, which packs the file only when rows were
    // deleted while the table was open.
    bool m_deletedAny = false;
    // Tells commit that the header's count and date have to be written; a transaction that changed
    // nothing leaves the file untouched.
    bool m_dirtyHeader = false;
    bool m_touched = false;             // written to since the transaction began
    Original m_original;
    // several connections (threads) may share the table; one call at a time
    mutable QRecursiveMutex m_mutex;
};

DbfTable::DbfTable(const QString& path, int kind, bool readOnly)
    : m_finalPath(path), m_path(path), m_kind(kind) {
    m_name = QFileInfo(path).completeBaseName();
    const bool canWrite = !readOnly && QFileInfo(path).isWritable();
    if (!m_file.open(path, canWrite)) {
        // A missing file and one that may not be written are told apart here: the first is an
        // error, the second is opened again for reading only.
        if (!QFileInfo::exists(path))
            throw err(3024, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(path));
        if (!m_file.open(path, false))
            throw err(3051, QStringLiteral("Die Datei '%1' kann nicht geöffnet werden.").arg(path));
        readOnly = true;
    }
    // The reason is set before the header is read, because parseHeader adds its own reasons only
    // when there is none yet and openMemo opens the memo file according to it.
    if (readOnly || !canWrite)
        m_readOnlyReason = QStringLiteral("Die Tabelle '%1' ist schreibgeschützt geöffnet.").arg(m_name);
    // The order matters: parseHeader finds out whether there are memo fields and of which kind,
    // and openMemo does nothing without that.
    parseHeader();
    openMemo();
}

// Reads the field descriptors into m_native, checks them against the record length and the file
// size, and then derives the columns from them. A contradiction throws before any record is read,
// so the later code can rely on the offsets and counts.
void DbfTable::parseHeader() {
    const QString where = QFileInfo(m_path).fileName();
    auto damaged = [&](const QString& why) {
        return err(3049, QStringLiteral("Die dBASE-Datei '%1' ist beschädigt oder hat kein bekanntes Format: %2.").arg(where, why));
    };
    const qint64 fileSize = m_file.size();
    unsigned char h[32];
    // 33 bytes are the 32 of the header and at least one for the end of the field list.
    if (fileSize < 33 || !m_file.readAt(0, h, 32)) throw damaged(QStringLiteral("der Dateikopf fehlt"));
    m_version = h[0];
    switch (m_version) {
    case 0x02: case 0x03: case 0x83: case 0x8b: case 0x8e: case 0xf5: case 0xfb: case 0x43: case 0x63: case 0xcb:
        break;
    case 0x30: case 0x31: case 0x32:
        m_vfp = true;
        break;
    case 0x04: case 0x8c:
        throw err(3049, QStringLiteral("Die Datei '%1' ist im Format dBASE 7, das nicht unterstützt wird.").arg(where));
    default:
        throw damaged(QStringLiteral("unbekannte Kennung 0x%1").arg(m_version, 2, 16, QLatin1Char('0')));
    }
    // This version passes the switch above as a known one only to get a message of its own here
    // instead of being reported as damaged.
    if (m_version == 0x02)
        throw err(3049, QStringLiteral("Die Datei '%1' ist im Format FoxBASE, das nicht unterstützt wird.").arg(where));
    if (h[15] != 0)
        throw err(3049, QStringLiteral("Die Datei '%1' ist verschlüsselt.").arg(where));
    m_count = le32(h + 4);
    m_headerLen = le16(h + 8);
    m_recLen = le16(h + 10);
    const unsigned char flags = h[28];
    m_codePage = codePageOfLanguageDriver(h[29]);
    // Made before the fields are read, because the column names are decoded with it.
    m_decoder.emplace(m_codePage.constData());
    // Only reading falls back to IBM850. m_codePage keeps its name, so encodeText refuses text
    // beyond ASCII for such a table instead of writing it in another code page.
    if (!m_decoder->isValid()) m_decoder.emplace("IBM850");

    if (m_headerLen < 33 || m_headerLen > fileSize) throw damaged(QStringLiteral("ungültige Kopflänge"));
    if (m_recLen < 1) throw damaged(QStringLiteral("ungültige Satzlänge"));
    QByteArray hdr(m_headerLen, Qt::Uninitialized);
    if (!m_file.readAt(0, hdr.data(), m_headerLen)) throw damaged(QStringLiteral("der Dateikopf ist unvollständig"));
    const auto* u = reinterpret_cast<const unsigned char*>(hdr.constData());

    int pos = 32;
    // Counted from the first byte behind the delete flag; this is why 1 is added wherever an
    // offset meets a record or its length.
    int offset = 0;
    int nullBits = 0;
    bool terminated = false;
    while (pos + 1 <= m_headerLen) {
        if (u[pos] == 0x0d) { terminated = true; break; }
        if (pos + 32 > m_headerLen) { terminated = true; break; }  // some writers put another byte than 0x0D there
        NativeField f;
        int nameLen = 0;
        while (nameLen < 11 && u[pos + nameLen] != 0) ++nameLen;
        // A name ends at its first NUL or after 11 bytes, whichever comes first.
        f.name = QByteArray(reinterpret_cast<const char*>(u + pos), nameLen).trimmed();
        f.type = char(u[pos + 11]);
        f.length = u[pos + 16];
        f.decimals = u[pos + 17];
        f.flags = m_vfp ? u[pos + 18] : 0;
        f.offset = offset;
        offset += f.length;
        // A field without bytes could hold no value, and the decoder reads the first byte of some
        // types without asking for the length.
        if (f.length == 0) throw damaged(QStringLiteral("Feld '%1' hat die Länge 0").arg(QString::fromLatin1(f.name)));
        m_native << f;
        pos += 32;
        if (m_native.size() > 2048) throw damaged(QStringLiteral("zu viele Felder"));
    }
    if (!terminated) throw damaged(QStringLiteral("das Ende der Feldliste fehlt"));
    if (m_native.isEmpty()) throw damaged(QStringLiteral("keine Felder"));
    // The fields and the delete flag must fill the record exactly; a difference of one byte would
    // shift the values of every following field.
    if (offset + 1 != m_recLen) {
        // Clipper and FoxPro keep the high byte of a character field longer than 255 in its
        // decimals; take that reading only when it is the one that fits the record length
        int longOffset = 0;
        // A character field of length 44 with 1 in its decimals is read as 44 + 256 = 300 bytes.
        // Visual FoxPro files are left out of this reading.
        for (const NativeField& f : m_native)
            longOffset += (f.type == 'C' && !m_vfp) ? f.length + f.decimals * 256 : f.length;
        if (longOffset + 1 != m_recLen) throw damaged(QStringLiteral("die Satzlänge passt nicht zu den Feldern"));
        offset = 0;
        for (NativeField& f : m_native) {
            // The decimals are cleared once they have gone into the length. The offsets are
            // counted anew for all fields, because a longer field moves those behind it.
            if (f.type == 'C' && !m_vfp) f.length += f.decimals * 256, f.decimals = 0;
            f.offset = offset;
            offset += f.length;
        }
    }
    // The division counts whole records only. Refusing a count beyond them keeps record() from
    // being asked for rows that the file does not contain.
    if (m_count > (fileSize - m_headerLen) / m_recLen)
        throw damaged(QStringLiteral("der Kopf nennt %1 Datensätze, die Datei enthält nur %2")
                          .arg(m_count).arg((fileSize - m_headerLen) / m_recLen));

    // Columns, with Jet's reading of the field types.
    bool hasMemoField = false;
    QStringList seen;
    for (int i = 0; i < m_native.size(); ++i) {
        NativeField& f = m_native[i];
        // A system field keeps its entry in m_native and its place in the record, but gets no
        // column, so callers do not see it.
        if (m_vfp && (f.flags & 0x01)) {  // system field
            if (f.name.toUpper() == "_NULLFLAGS") m_nullFlagsField = i;
            continue;
        }
        if (m_vfp && (f.type == 'V' || f.type == 'Q')) ++nullBits;  // their length bit comes first
        // Bits are handed out in field order. When a nullable C field comes first it gets bit 0; a
        // nullable V field after it has its length bit at 1 and its null bit at 2.
        if (m_vfp && (f.flags & 0x02)) f.nullBit = nullBits++;
        Column c;
        c.name = m_decoder->decode(f.name);
        QString native = QStringLiteral("%1(%2)").arg(QLatin1Char(f.type)).arg(f.length);
        switch (f.type) {
        case 'C':  // Jet's text holds 255 characters: a longer character field reads as a memo
            c.type = f.length > 255 ? kMemo : kText;
            c.size = f.length > 255 ? 0 : f.length;
            break;
        case 'N': case 'F':
            c.type = kDouble; c.size = 8;
            native = QStringLiteral("%1(%2,%3)").arg(QLatin1Char(f.type)).arg(f.length).arg(f.decimals);
            break;
        case 'D': c.type = kDate; c.size = 8; break;
        case 'L': c.type = kBoolean; c.size = 1; break;
        case 'M': c.type = kMemo; hasMemoField = true; native = QStringLiteral("M"); break;
        case 'G': case 'P': c.type = kLongBinary; hasMemoField = true; native = QString(QLatin1Char(f.type)); break;
        // The same letter means two things: an 8-byte double in Visual FoxPro, and a binary memo
        // in the other formats.
        case 'B':
            if (m_vfp) { c.type = kDouble; c.size = 8; }
            else { c.type = kLongBinary; hasMemoField = true; }
            native = QStringLiteral("B");
            break;
        case 'I': c.type = kLong; c.size = 4; native = QStringLiteral("I"); break;
        case 'Y': c.type = kCurrency; c.size = 8; native = QStringLiteral("Y"); break;
        case 'T': c.type = kDate; c.size = 8; native = QStringLiteral("T"); break;
        // An unknown type is shown as text but makes the whole table read-only, because
        // encodeField could not write the field back when any other column of the row changes.
        default:
            c.type = kText; c.size = f.length;
            if (m_readOnlyReason.isEmpty())
                m_readOnlyReason = QStringLiteral("Die Tabelle '%1' enthält das Feld '%2' vom Typ '%3', der nicht geschrieben werden kann.")
                                       .arg(m_name, c.name, QString(QLatin1Char(f.type)));
            break;
        }
        // The decoder reads four or eight bytes for these types whatever the length says, so
        // another length is refused here.
        if (f.type == 'I' && f.length != 4) throw damaged(QStringLiteral("Feld '%1' hat eine falsche Länge").arg(c.name));
        if ((f.type == 'Y' || f.type == 'T' || (f.type == 'B' && m_vfp)) && f.length != 8)
            throw damaged(QStringLiteral("Feld '%1' hat eine falsche Länge").arg(c.name));
        // A repeated name gets its place in the field list: a second NAME that is the third field
        // becomes NAME_3.
        if (seen.contains(c.name, Qt::CaseInsensitive)) c.name += QStringLiteral("_%1").arg(i + 1);
        seen << c.name;
        // The two directions of the same link: m_native[i].column leads to the column,
        // m_columnField[column] back to the field.
        f.column = int(m_fields.size());
        m_fields << FieldInfo{c, native};
        m_columnField << i;
    }
    if (m_fields.isEmpty()) throw damaged(QStringLiteral("keine Felder"));
    if (hasMemoField) {
        if (m_version == 0x83) m_memoKind = MemoKind::Dbt3;
        else if (m_version == 0x8b || m_version == 0x8e || m_version == 0xcb) m_memoKind = MemoKind::Dbt4;
        else if (m_version == 0xf5 || m_vfp) m_memoKind = MemoKind::Fpt;
        else m_memoKind = MemoKind::Dbt4;  // memo fields in a file that does not say: look for either
    }
    // A structural index (.MDX for dBASE, .CDX for FoxPro) would go stale with our writes.
    if ((flags & 0x01) && m_readOnlyReason.isEmpty()) {
        // Decides only which file extension the message names; either kind of index makes the
        // table read-only.
        const bool fox = m_vfp || m_version == 0xf5 || m_version == 0xfb;
        m_readOnlyReason = QStringLiteral("Die Tabelle '%1' hat einen strukturellen Index (%2); Änderungen würden ihn "
                                          "veralten lassen und werden deshalb nicht ausgeführt.")
                               .arg(m_name, fox ? QStringLiteral(".CDX") : QStringLiteral(".MDX"));
    }
    if (m_vfp && (flags & 0x04) && m_readOnlyReason.isEmpty())
        m_readOnlyReason = QStringLiteral("Die Tabelle '%1' gehört zu einem FoxPro-Datenbankcontainer und wird nur gelesen.").arg(m_name);
}

void DbfTable::openMemo() {
    if (m_memoKind == MemoKind::None) return;
    const QFileInfo fi(m_path);
    QStringList exts;
    // Which extensions are tried follows from the version byte. Where it does not settle the
    // matter, DBT is tried before FPT, and an FPT file that is found switches the memo kind.
    if (m_memoKind == MemoKind::Fpt) exts << QStringLiteral("fpt");
    else if (m_version == 0x83 || m_version == 0x8b) exts << QStringLiteral("dbt");
    else exts << QStringLiteral("dbt") << QStringLiteral("fpt");
    QString memoPath;
    for (const QString& e : exts) {
        memoPath = findFileNoCase(fi.absolutePath(), fi.completeBaseName() + u'.' + e);
        if (!memoPath.isEmpty()) {
            if (e == u"fpt") m_memoKind = MemoKind::Fpt;
            break;
        }
    }
    if (memoPath.isEmpty())
        throw err(3024, QStringLiteral("Die Memodatei '%1' zur Tabelle '%2' wurde nicht gefunden.")
                            .arg(fi.completeBaseName() + u'.' + exts.first().toUpper(), m_name));
    m_memoPath = m_memoFinalPath = memoPath;
    if (!m_memo.open(memoPath, m_readOnlyReason.isEmpty()) && !m_memo.open(memoPath, false))
        throw err(3051, QStringLiteral("Die Memodatei '%1' kann nicht geöffnet werden.").arg(memoPath));
    m_memoSize = m_memo.size();
    unsigned char h[32];
    if (m_memoSize < 32 || !m_memo.readAt(0, h, 32))
        throw err(3049, QStringLiteral("Die Memodatei '%1' ist beschädigt: der Dateikopf fehlt.").arg(memoPath));
    // The FPT header is read high byte first with the block size at byte 6, the DBT header low
    // byte first with the size at byte 20.
    if (m_memoKind == MemoKind::Fpt) {
        m_memoNext = be32(h);
        m_memoBlock = be16(h + 6);
        if (m_memoBlock == 0) m_memoBlock = 64;       // very old files leave it open
    } else {
        m_memoNext = le32(h);
        m_memoBlock = 512;
        if (m_memoKind == MemoKind::Dbt4) {
            const quint16 bs = le16(h + 20);
            // A size that is not a multiple of 32 is not believed; the block size then stays at
            // 512.
            if (bs >= 32 && bs % 32 == 0) m_memoBlock = bs;
        }
    }
    // Each memo in a block begins with an 8-byte header in two of the three kinds, so a smaller
    // block could not hold it.
    if (m_memoBlock < 8)
        throw err(3049, QStringLiteral("Die Memodatei '%1' ist beschädigt: ungültige Blockgröße.").arg(memoPath));
    // Rounded up: 1300 bytes in blocks of 512 are 3 blocks, numbered 0 to 2. When the header names
    // a next block below that, it is raised to 3, so that a new memo does not overwrite data at
    // the end of the file. A higher number is kept.
    const qint64 blocks = (m_memoSize + m_memoBlock - 1) / m_memoBlock;
    if (m_memoNext < 1 || qint64(m_memoNext) < blocks) m_memoNext = quint32(qMax<qint64>(blocks, 1));
}

DbfTable::DbfTable(const QString& folder, const QString& name, int kind, const QList<FieldInfo>& layout,
                   const QList<Column>& columns)
    : m_name(name), m_kind(kind) {
    // The constructor builds the header and descriptors in memory, writes them under a temporary
    // name and leaves an empty table. The file gets its real name in the first commit.
    m_vfp = kind == 8;
    bool memo = false;
    for (const FieldInfo& fi : layout) {
        const QChar t = fi.nativeType.at(0);
        if (t == u'M' || t == u'G') memo = true;
    }
    const QString stem = name;
    m_finalPath = QDir(folder).filePath(stem + QStringLiteral(".dbf"));
    // It lies in the same folder as the final name, so that a rename can put it in place in one
    // step, and its leading dot keeps it out of tableNames().
    m_path = QDir(folder).filePath(QStringLiteral(".") + stem + QStringLiteral(".dbf~new"));
    if (memo) {
        m_memoKind = (kind >= 5) ? MemoKind::Fpt : (kind == 2 ? MemoKind::Dbt3 : MemoKind::Dbt4);
        const QString ext = m_memoKind == MemoKind::Fpt ? QStringLiteral(".fpt") : QStringLiteral(".dbt");
        m_memoFinalPath = QDir(folder).filePath(stem + ext);
        m_memoPath = QDir(folder).filePath(QStringLiteral(".") + stem + ext + QStringLiteral("~new"));
    }
    // The version byte has to match m_memoKind, because parseHeader derives the kind from it when
    // the file is opened again: 0x83 gives Dbt3, 0x8b Dbt4, 0xf5 and 0x30 Fpt.
    if (m_vfp) m_version = 0x30;
    else if (!memo) m_version = 0x03;
    else if (kind == 2) m_version = 0x83;
    else if (kind <= 4) m_version = 0x8b;
    else m_version = 0xf5;
    // Both numbers stand for windows-1252 in codePageOfLanguageDriver.
    const unsigned char ldid = kind >= 5 ? 0x03 : 0x57;
    m_codePage = codePageOfLanguageDriver(ldid);
    m_decoder.emplace(m_codePage.constData());

    // descriptors
    int offset = 0;
    QByteArray hdr(32, '\0');
    for (int i = 0; i < layout.size(); ++i) {
        const FieldInfo& fi = layout[i];
        NativeField f;
        f.name = fi.column.name.toLatin1();
        f.type = fi.nativeType.at(0).toLatin1();
        // Takes the numbers out of the native type: "N(20,4)" gives "20,4" and so length 20 with 4
        // decimals. For "M" the text is empty, and the length comes from the switch.
        const QString args = fi.nativeType.mid(2).chopped(fi.nativeType.endsWith(u')') ? 1 : 0);
        const QStringList parts = args.split(u',');
        switch (f.type) {
        case 'C': case 'N': f.length = parts.value(0).toInt(); f.decimals = parts.value(1).toInt(); break;
        case 'D': f.length = 8; break;
        case 'L': f.length = 1; break;
        // A memo field holds just a block number: four binary bytes in Visual FoxPro, up to ten
        // decimal digits elsewhere.
        case 'M': case 'G': f.length = m_vfp ? 4 : 10; break;
        case 'I': f.length = 4; break;
        case 'Y': case 'B': case 'T': f.length = 8; break;
        }
        f.offset = offset;
        f.column = i;
        offset += f.length;
        m_native << f;
        m_columnField << i;
        // The shown type can differ from what the file says. An integer column kept as N(6,0)
        // stays an integer while this object lives, but reads as a double once the file is opened
        // anew through parseHeader.
        FieldInfo shown = fi;
        shown.column.type = columns[i].type;  // while open, the engine keeps the types it created
        shown.column.size = columns[i].type == kText ? f.length : columns[i].size;
        m_fields << shown;
        QByteArray d(32, '\0');
        auto* du = reinterpret_cast<unsigned char*>(d.data());
        // At most ten bytes are copied, so the eleventh byte of the name stays NUL and ends it.
        memcpy(d.data(), f.name.constData(), qMin<qsizetype>(10, f.name.size()));
        d[11] = f.type;
        // This position counts from the start of the record, delete flag included, hence the 1
        // added to the offset.
        if (m_vfp || m_version == 0xf5) putLe32(du + 12, quint32(f.offset + 1));
        du[16] = quint8(f.length);
        du[17] = quint8(f.decimals);
        if (m_vfp) {
            // every field takes Null, as a Jet field does; the bits live in _NullFlags
            f.nullBit = i;
            // f was copied into the list further up, so the bit has to be set on the copy as well.
            m_native.last().nullBit = i;
            du[18] = 0x02 | ((f.type == 'M' || f.type == 'G') ? 0x04 : 0x00);
        }
        hdr += d;
    }
    if (m_vfp) {
        NativeField nf;
        nf.name = "_NullFlags";
        nf.type = '0';
        // One bit for each column, rounded up to whole bytes: 8 columns take 1 byte, 9 take (9 +
        // 7) / 8 = 2.
        nf.length = int((layout.size() + 7) / 8);
        nf.offset = offset;
        nf.flags = 0x05;
        offset += nf.length;
        // The hidden field goes behind all columns and gets no entry in m_columnField, so the
        // column numbers stay the same as in the layout.
        m_nullFlagsField = int(m_native.size());
        m_native << nf;
        QByteArray d(32, '\0');
        auto* du = reinterpret_cast<unsigned char*>(d.data());
        memcpy(d.data(), nf.name.constData(), 10);
        d[11] = '0';
        putLe32(du + 12, quint32(nf.offset + 1));
        du[16] = quint8(nf.length);
        du[18] = 0x05;
        hdr += d;
    }
    hdr += char(0x0d);
    if (m_vfp) hdr += QByteArray(263, '\0');
    m_headerLen = int(hdr.size());
    m_recLen = offset + 1;
    // The header has only two bytes for the record length.
    if (m_recLen > 65535) throw err(3047, QStringLiteral("Der Datensatz ist zu groß für eine dBASE-Tabelle (%1 Bytes).").arg(m_recLen));
    auto* hu = reinterpret_cast<unsigned char*>(hdr.data());
    hu[0] = m_version;
    const QDate today = QDate::currentDate();
    // The year is kept in one byte as the years since 1900: 2024 is written as 124.
    hu[1] = quint8(today.year() - 1900);
    hu[2] = quint8(today.month());
    hu[3] = quint8(today.day());
    putLe32(hu + 4, 0);
    putLe16(hu + 8, quint32(m_headerLen));
    putLe16(hu + 10, quint32(m_recLen));
    hu[28] = (m_vfp && memo) ? 0x02 : 0x00;
    hu[29] = ldid;

    // A leftover from an earlier run would make the exclusive creation fail.
    QFile::remove(m_path);
    if (!m_file.open(m_path, true, true))
        throw err(3051, QStringLiteral("Die Datei '%1' kann nicht angelegt werden: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno))));
    // Added after m_headerLen was taken, because the end mark is not part of the header: the first
    // record will overwrite it.
    hdr += char(0x1a);
    if (!m_file.writeAt(0, hdr.constData(), hdr.size())) {
        m_file.close();
        QFile::remove(m_path);
        throw err(3051, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(m_path));
    }
    if (memo) {
        m_memoBlock = m_memoKind == MemoKind::Fpt ? 64 : 512;
        QByteArray mh(512, '\0');
        auto* mu = reinterpret_cast<unsigned char*>(mh.data());
        m_memoNext = m_memoKind == MemoKind::Fpt ? 8 : 1;  // FoxPro: the 512-byte header is 8 blocks of 64
        if (m_memoKind == MemoKind::Fpt) {
            putBe32(mu, m_memoNext);
            putBe16(mu + 6, m_memoBlock);
        } else {
            putLe32(mu, m_memoNext);
            if (m_memoKind == MemoKind::Dbt4) {
                const QByteArray stemBytes = stem.toLatin1().left(8);
                memcpy(mh.data() + 8, stemBytes.constData(), stemBytes.size());
                putLe16(mu + 20, m_memoBlock);
            } else {
                mu[16] = 0x03;
            }
        }
        QFile::remove(m_memoPath);
        // When the memo file cannot be made, the table file goes too; one without the other could
        // not be opened.
        if (!m_memo.open(m_memoPath, true, true) || !m_memo.writeAt(0, mh.constData(), mh.size())) {
            m_file.close();
            QFile::remove(m_path);
            m_memo.close();
            QFile::remove(m_memoPath);
            throw err(3051, QStringLiteral("Die Memodatei '%1' kann nicht angelegt werden.").arg(m_memoPath));
        }
        m_memoSize = 512;
    }
    // Set last. When the constructor throws, no destructor runs, which is why the failing paths
    // above remove the files themselves; from here on the destructor does it.
    m_isNew = true;
}

// An open transaction is taken back first, then an uncommitted new table is removed, and only
// otherwise are deleted rows packed out. Packing gives rows new numbers, so it has to wait until
// nobody holds a row id of this object.
DbfTable::~DbfTable() {
    if (m_inTx) {
        // An exception must not leave a destructor: during another exception it would end the
        // program.
        try { rollback(); } catch (...) {}
    }
    if (m_isNew && !m_dead) {
        // never committed: nothing may be left behind
        m_file.close();
        m_memo.close();
        QFile::remove(m_path);
        if (!m_memoPath.isEmpty()) QFile::remove(m_memoPath);
        return;
    }
    if (m_deletedAny && !m_dead) {
        try { pack(); } catch (...) {}
    }
}

// Returns a pointer into the read cache, valid until the next call that loads another block or
// drops the cache. The row id must lie between 1 and m_count. Reading forward is cheap, since the
// requested record becomes the first of a new block.
const unsigned char* DbfTable::record(qint64 rowid) {
    if (rowid >= m_blockFirst && rowid < m_blockFirst + m_blockCount)
        return reinterpret_cast<const unsigned char*>(m_block.constData()) + (rowid - m_blockFirst) * m_recLen;
    // About 256 KB at a time: with records of 100 bytes that is 2621 rows.
    const qint64 per = qMax<qint64>(1, (256 * 1024) / m_recLen);
    const qint64 n = qMin<qint64>(per, m_count - rowid + 1);
    m_block.resize(n * m_recLen);
    const qint64 got = m_file.readSome(m_headerLen + (rowid - 1) * qint64(m_recLen), m_block.data(), n * m_recLen);
    // A short read is accepted as long as the requested record is complete. Otherwise the cache is
    // marked empty, because its buffer has already been overwritten.
    if (got < m_recLen) {
        m_blockCount = 0;
        throw err(3049, QStringLiteral("Der Datensatz %1 der Tabelle '%2' kann nicht gelesen werden.").arg(rowid).arg(m_name));
    }
    m_blockFirst = rowid;
    m_blockCount = got / m_recLen;
    return reinterpret_cast<const unsigned char*>(m_block.constData());
}

// Returns the first live row behind `after`, skipping deleted ones. A scan starts with 0 and ends
// when 0 comes back, which is no row id.
qint64 DbfTable::nextRow(qint64 after) {
    QMutexLocker lock(&m_mutex);
    if (m_dead) return 0;
    for (qint64 r = after + 1; r <= m_count; ++r) {
        if (*record(r) != '*') return r;
    }
    return 0;
}

bool DbfTable::hasRow(qint64 rowid) {
    QMutexLocker lock(&m_mutex);
    // The range is tested before record() is called, which does not check it.
    return !m_dead && rowid >= 1 && rowid <= m_count && *record(rowid) != '*';
}

// Each byte 0x80-0xFF asked of the converter once: the ones it reads as a single character
// alone go through the table, and a character goes back through it only when exactly one byte
// stands for it and the converter writes it as that byte. Texts with any other byte or
// character take the converter's way, so both ways give the same bytes and characters.
void DbfTable::buildTable() {
    ByteTable& t = m_table;
    t.built = true;
    // The same fallback as in parseHeader, so that the table and m_decoder read the bytes alike.
    const QByteArray name = QStringDecoder(m_codePage.constData()).isValid() ? m_codePage : QByteArray("IBM850");
    QHash<char16_t, int> uses;
    for (int b = 0x80; b <= 0xff; ++b) {
        // A new converter for each byte, so that an unfinished sequence, as the first byte of a
        // two-byte character, cannot reach into the next trial.
        QStringDecoder dec(name.constData(), QStringConverter::Flag::Stateless);
        const char byte = char(b);
        const QString s = dec.decode(QByteArrayView(&byte, 1));
        if (dec.hasError() || s.size() != 1 || s[0].isSurrogate() || s[0] == QChar::ReplacementCharacter || s[0].unicode() == 0)
            continue;
        const QByteArray u = s.toUtf8();
        if (u.size() > 3) continue;
        t.high[b - 0x80] = s[0].unicode();
        t.utf8Length[b - 0x80] = quint8(u.size());
        memcpy(t.utf8[b - 0x80], u.constData(), size_t(u.size()));
        // Counts how many bytes read as this character; the loop further down leaves out those
        // with more than one, since the table could not tell which byte the converter writes.
        ++uses[s[0].unicode()];
    }
    // Uses the code page's own name without the fallback. When it has no converter, `back` stays
    // empty, and encodeText takes that as a sign not to use the table.
    QStringEncoder enc(m_codePage.constData(), QStringConverter::Flag::Stateless);
    if (!enc.isValid()) return;
    // One entry for each possible char16_t, so the look-up needs no range test. Zero can mark a
    // missing entry, because only bytes from 0x80 on are stored.
    t.back.assign(0x10000, 0);
    for (int b = 0x80; b <= 0xff; ++b) {
        const char16_t c = t.high[b - 0x80];
        if (c == 0 || c < 0x80 || uses.value(c) != 1) continue;
        QStringEncoder one(m_codePage.constData(), QStringConverter::Flag::Stateless);
        const QByteArray got = one.encode(QStringView(&c, 1));
        if (!one.hasError() && got.size() == 1 && quint8(got[0]) == b) t.back[c] = quint8(b);
    }
}

QString DbfTable::decodeText(const unsigned char* p, int n) {
    bool ascii = true;
    for (int i = 0; i < n; ++i) if (p[i] >= 0x80) { ascii = false; break; }
    // For pure ASCII neither the table nor the converter is needed.
    if (ascii) return QString::fromLatin1(reinterpret_cast<const char*>(p), n);
    if (!m_table.built) buildTable();
    QString s(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    int i = 0;
    for (; i < n; ++i) {
        if (p[i] < 0x80) d[i] = p[i];
        else if (!(d[i] = m_table.high[p[i] - 0x80])) break;
    }
    // The loop ended early when a byte had no entry. It may be part of a longer sequence, so the
    // whole text goes to the converter and what was filled in so far is dropped.
    if (i == n) return s;
    return m_decoder->decode(QByteArrayView(reinterpret_cast<const char*>(p), n));
}

// Into `out`, whose buffer is kept for the next text. A character takes at most three bytes,
// so whole words of ASCII and three-byte characters are written without checking the room.
void DbfTable::decodeTextUtf8(const unsigned char* p, int n, QByteArray& out) {
    constexpr quint64 kHigh = 0x8080808080808080ull;
    if (!m_table.built) buildTable();
    // Room for the worst case, three bytes for each byte read; the real length is set at the end.
    out.resize(qsizetype(n) * 3);
    char* d = out.data();
    int i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            quint64 w;
            memcpy(&w, p + i, 8);
            // Eight ASCII bytes are the same in UTF-8 and are moved in one step.
            if (!(w & kHigh)) {
                memcpy(d, &w, 8);
                d += 8, i += 8;
                continue;
            }
        }
        const unsigned char c = p[i++];
        if (c < 0x80) {
            *d++ = char(c);
            continue;
        }
        const int len = m_table.utf8Length[c - 0x80];
        if (!len) {
            // A byte without an entry sends the whole text from its beginning through decodeText;
            // the part already written is replaced.
            out = decodeText(p, n).toUtf8();
            return;
        }
        // Three bytes are copied whatever the length, but d moves on by `len` only. For 0xE9 in
        // windows-1252 that is C3 A9 with length 2: the third byte is overwritten by the next
        // character or cut off below.
        memcpy(d, m_table.utf8[c - 0x80], 3);
        d += len;
    }
    out.resize(d - out.constData());
}

// Returns the data of the memo that begins at `block`. *ok tells an empty memo from a damaged one:
// it is false when the block or its length points outside the file or cannot be read.
QByteArray DbfTable::readMemo(quint32 block, bool* ok) {
    *ok = true;
    const qint64 pos = qint64(block) * m_memoBlock;
    if (block == 0 || pos >= m_memoSize) { *ok = block == 0; return {}; }
    if (m_memoKind == MemoKind::Fpt) {
        unsigned char h[8];
        if (!m_memo.readAt(pos, h, 8)) { *ok = false; return {}; }
        const quint32 len = be32(h + 4);
        // The length is checked against the file size before memory is taken for it, so a damaged
        // length cannot ask for up to 4 GB.
        if (pos + 8 + qint64(len) > m_memoSize) { *ok = false; return {}; }
        QByteArray data(len, Qt::Uninitialized);
        if (len && !m_memo.readAt(pos + 8, data.data(), len)) { *ok = false; return {}; }
        return data;
    }
    if (m_memoKind == MemoKind::Dbt4) {
        unsigned char h[8];
        if (m_memo.readAt(pos, h, 8) && h[0] == 0xff && h[1] == 0xff && h[2] == 0x08 && h[3] == 0x00) {
            // This length includes the 8 bytes of the block header: a text of 5 bytes has 13 here.
            quint32 len = le32(h + 4);
            if (len < 8 || pos + qint64(len) > m_memoSize) { *ok = false; return {}; }
            QByteArray data(len - 8, Qt::Uninitialized);
            if (len > 8 && !m_memo.readAt(pos + 8, data.data(), len - 8)) { *ok = false; return {}; }
            return data;
        }
        // no block header: a dBASE III style memo in a dBASE IV file
    }
    // dBASE III: text up to 0x1A
    QByteArray data;
    qint64 at = pos;
    char buf[512];
    // Reads in pieces until the first 0x1A. Without an end mark the text reaches to the end of the
    // file.
    while (at < m_memoSize) {
        const qint64 got = m_memo.readSome(at, buf, sizeof buf);
        if (got <= 0) break;
        const void* end = memchr(buf, 0x1a, size_t(got));
        if (end) {
            data.append(buf, static_cast<const char*>(end) - buf);
            return data;
        }
        data.append(buf, got);
        at += got;
        // Stops at 64 MB without an end mark and reports the memo as damaged.
        if (data.size() > (64 << 20)) { *ok = false; return {}; }
    }
    return data;
}

void DbfTable::read(qint64 rowid, int col, Cell& out) {
    QMutexLocker lock(&m_mutex);
    // The cell is Null from the start, so decode can simply return for a missing or unreadable
    // value. A column number outside the table gives Null as well.
    setNull(out);
    if (col < 0 || col >= m_columnField.size()) return;
    decode(record(rowid), rowid, col, out);
}

// True for fields whose record bytes are only a block number, so that their value costs an access
// to the memo file.
bool DbfTable::isMemo(int col) const {
    const char t = m_native[m_columnField[col]].type;
    return t == 'M' || t == 'G' || t == 'P' || (t == 'B' && !m_vfp);
}

// One lock and one look-up of the record for the whole row; memo fields are read on demand.
quint64 DbfTable::readRow(qint64 rowid, quint64 columns, Cell* out) {
    QMutexLocker lock(&m_mutex);
    const unsigned char* rec = record(rowid);
    quint64 done = 0;
    for (int col = 0; col < m_columnField.size(); ++col) {
        // Columns from 63 on share the highest bit of the mask.
        const quint64 bit = quint64(1) << qMin(col, 63);
        // The returned mask lacks the bits of memo columns; the caller has to fetch those with
        // read().
        if (!(columns & bit) || isMemo(col)) continue;
        setNull(out[col]);
        decode(rec, rowid, col, out[col]);
        done |= bit;
    }
    // a bit stands for several columns from 63 on: it is done only when all of them are
    if (m_columnField.size() > 63 && (columns & (quint64(1) << 63))) {
        for (int col = 63; col < m_columnField.size(); ++col)
            if (isMemo(col)) done &= ~(quint64(1) << 63);
    }
    return done;
}

// The value of column `col` from the record `rec` (the caller holds the lock; `out` is Null).
void DbfTable::decode(const unsigned char* rec, qint64 rowid, int col, Cell& out) {
    const NativeField& f = m_native[m_columnField[col]];
    const int type = m_fields[col].column.type;
    if (f.nullBit >= 0 && m_nullFlagsField >= 0) {
        const NativeField& nf = m_native[m_nullFlagsField];
        const int byte = f.nullBit / 8;
        // Bit 10 is bit 2 of byte 1, tested with the mask 4. A set bit means Null whatever the
        // field's own bytes say.
        if (byte < nf.length && (rec[1 + nf.offset + byte] & (1 << (f.nullBit % 8)))) return;
    }
    const unsigned char* p = rec + 1 + f.offset;
    const int n = f.length;
    switch (f.type) {
    case 'C': {
        const int end = trimmedLength(p, n);
        // A field of blanks reads as Null, so an empty text and Null cannot be told apart here.
        // Blanks at the end of a text are lost as well.
        if (end == 0) return;
        if (isAscii(p, end)) {
            setText(out, p, end);  // already UTF-8
        } else {
            out.kind = CellKind::Text;
            decodeTextUtf8(p, end, out.bytes);
        }
        return;
    }
    case 'N': case 'F': {
        if (isBlank(p, n)) return;
        if (type == kDouble || type == kSingle || type == kBoolean) {
            // the common case, a number standing to the right: read where it stands
            int from = 0;
            while (from < n && (p[from] == ' ' || p[from] == 0)) ++from;
            // At least one character stands between `from` and `to`, because a blank field has
            // already returned.
            const int to = trimmedLength(p, n);
            double v;
            if (exactDecimal(reinterpret_cast<const char*>(p) + from, to - from, &v)) {
                if (type == kBoolean) setInteger(out, v != 0 ? -1 : 0);
                else setReal(out, type == kSingle ? double(float(v)) : v);
                return;
            }
            // otherwise without allocations: copy into a terminated buffer and parse
            char buf[256];
            int len = 0;
            // Leaves out blanks wherever they stand and turns a decimal comma into a point, so "-
            // 12,5" is read as -12.5.
            for (int i = 0; i < n && len < 255; ++i) {
                const char ch = char(p[i]);
                if (ch == ' ' || ch == 0) continue;
                buf[len++] = ch == ',' ? '.' : ch;
            }
            buf[len] = 0;
            // A field that begins with an asterisk holds no number and reads as Null.
            if (len == 0 || buf[0] == '*') return;
            if (!exactDecimal(buf, len, &v)) {
                char* endp = nullptr;
                v = strtod(buf, &endp);
                // Null when no number stands at the beginning or the result is not finite.
                // Characters behind a valid number are ignored: "12abc" reads as 12.
                if (endp == buf || !std::isfinite(v)) return;
            }
            if (type == kBoolean) setInteger(out, v != 0 ? -1 : 0);
            else setReal(out, type == kSingle ? double(float(v)) : v);
            return;
        }
        QByteArray t(reinterpret_cast<const char*>(p), n);
        t = t.trimmed();
        if (t.isEmpty() || t.startsWith('*')) return;
        qint64 scaled;
        if (type == kCurrency) {
            // Goes from text to ten-thousandths without a double in between, so every digit the
            // type can hold is kept: "12.5" gives 125000.
            if (parseScaled(t, 4, &scaled)) setInteger(out, scaled);
            return;
        }
        if (type == kByte || type == kInteger || type == kLong) {
            // Scale 0 drops decimals rather than rounding them: "12.9" gives 12.
            if (parseScaled(t, 0, &scaled)) setInteger(out, scaled);
            return;
        }
        t.replace(',', '.');
        char* endp = nullptr;
        const double v = strtod(t.constData(), &endp);
        if (endp == t.constData() || !std::isfinite(v)) return;
        if (type == kBoolean) setInteger(out, v != 0 ? -1 : 0);
        else setReal(out, type == kSingle ? double(float(v)) : v);
        return;
    }
    case 'D': {
        if (isBlank(p, n) || n < 8) return;
        int y = 0, m = 0, d = 0;
        for (int i = 0; i < 8; ++i) {
            if (p[i] < '0' || p[i] > '9') return;
        }
        y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
        m = (p[4] - '0') * 10 + (p[5] - '0');
        d = (p[6] - '0') * 10 + (p[7] - '0');
        // A day that does not exist, such as 20230230, reads as Null.
        if (!QDate::isValid(y, m, d)) return;
        // "20240305" becomes "2024-03-05", the text form in which dates travel through the cells.
        const char iso[10] = {char(p[0]), char(p[1]), char(p[2]), char(p[3]), '-', char(p[4]), char(p[5]), '-', char(p[6]), char(p[7])};
        setText(out, iso, 10);
        return;
    }
    case 'L': {
        const unsigned char c = p[0];
        // J is accepted as true besides T and Y. Any other character, such as a blank, leaves the
        // cell Null.
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == 'J' || c == 'j') setInteger(out, -1);
        else if (c == 'F' || c == 'f' || c == 'N' || c == 'n') setInteger(out, 0);
        return;
    }
    case 'I': {
        const qint32 v = qint32(le32(p));
        setInteger(out, type == kBoolean ? (v ? -1 : 0) : v);
        return;
    }
    case 'Y': {
        // The amount is a 64-bit whole number of ten-thousandths, put together from two halves
        // with the low one first.
        qint64 v = qint64(quint64(le32(p)) | (quint64(le32(p + 4)) << 32));
        if (type == kCurrency) setInteger(out, v);
        else setReal(out, double(v) / 10000.0);
        return;
    }
    case 'T': {
        // The first four bytes are the day as a Julian day number, the next four the milliseconds
        // since midnight. Both being zero stands for an empty field.
        const qint32 jd = qint32(le32(p));
        const qint32 ms = qint32(le32(p + 4));
        if (jd == 0 && ms == 0) return;
        const QDate date = QDate::fromJulianDay(jd);
        if (!date.isValid() || ms < 0 || ms >= 86400000) return;
        // Rounds to whole seconds: 43199999 ms becomes 43200000, that is 12:00:00 instead of
        // 11:59:59.
        const QTime time = QTime::fromMSecsSinceStartOfDay((ms + 500) / 1000 * 1000 % 86400000);
        QByteArray t = date.toString(Qt::ISODate).toLatin1();
        // Midnight is left out, so a pure date reads as "2024-03-05" and encodeField takes it back
        // in that form.
        if (time != QTime(0, 0)) t += ' ' + time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
        out = Cell::text(t);
        return;
    }
    case 'B':
        if (m_vfp) {
            double v;
            memcpy(&v, p, 8);
            setReal(out, v);
            return;
        }
        // Outside Visual FoxPro the field holds the number of a memo block, read like the other
        // memo types below.
        [[fallthrough]];
    case 'M': case 'G': case 'P': {
        quint32 block = 0;
        // Four bytes hold the number in binary; a wider field holds it as decimal digits, mostly
        // with blanks in front of them.
        if (n == 4) block = le32(p);
        else {
            if (isBlank(p, n)) return;
            QByteArray t(reinterpret_cast<const char*>(p), n);
            bool okNum = false;
            block = t.trimmed().toUInt(&okNum);
            if (!okNum) return;
        }
        // Block 0 is the memo file's header, so this number stands for a field without a memo.
        if (block == 0) return;
        bool ok = true;
        QByteArray data = readMemo(block, &ok);
        // A broken reference is reported with field and row instead of reading as Null; an update
        // of the row would otherwise write the loss into the file.
        if (!ok)
            throw err(3049, QStringLiteral("Die Memodatei der Tabelle '%1' ist beschädigt (Feld '%2', Datensatz %3).")
                                .arg(m_name, m_fields[col].column.name).arg(rowid));
        if (type == kMemo || type == kText) {
            out.kind = CellKind::Text;
            out.bytes = decodeText(reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())).toUtf8();
        } else {
            out = Cell::blob(data);
        }
        return;
    }
    default:
        // The bytes of an unknown type are shown as they stand, without cutting blanks.
        out.kind = CellKind::Text;
        out.bytes = decodeText(p, n).toUtf8();
        return;
    }
}

// ---------------------------------------------------------------------------------- writing

void DbfTable::checkWritable() const {
    // Runs before anything is encoded or written. A table that was taken back is reported first,
    // since its files no longer exist.
    if (m_dead) throw err(3420, QStringLiteral("Die Tabelle '%1' ist nicht mehr gültig.").arg(m_name));
    if (!m_readOnlyReason.isEmpty()) throw err(3027, m_readOnlyReason);
}

// Tries three ways, from the cheapest on: ASCII as it is, single bytes through the table, and the
// converter. Text that the code page cannot hold throws instead of being stored with replacement
// characters.
QByteArray DbfTable::encodeText(const QString& s, const NativeField& f) {
    // ASCII is the same in every code page a DBF names
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() >= 0x80 || c.unicode() == 0) { ascii = false; break; }
    if (ascii) return s.toLatin1();
    if (!m_table.built) buildTable();
    if (!m_table.back.empty()) {
        QByteArray out(s.size(), Qt::Uninitialized);
        qsizetype i = 0;
        for (; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            if (c < 0x80 && c != 0) out[i] = char(c);
            else if (quint8 b = m_table.back[c]) out[i] = char(b);
            else break;
        }
        // Reached only when every character had an entry; otherwise the partial result is dropped
        // and the converter does the whole text.
        if (i == s.size()) return out;
    }
    if (!m_encoder) m_encoder.emplace(m_codePage.constData(), QStringConverter::Flag::Stateless);
    QStringEncoder& enc = *m_encoder;
    if (!enc.isValid())
        throw err(3421, QStringLiteral("Die Codepage %1 der Tabelle '%2' kann nicht geschrieben werden.").arg(QString::fromLatin1(m_codePage), m_name));
    QByteArray out = enc.encode(s);
    const bool failed = enc.hasError();
    if (failed) m_encoder.reset();  // the error flag stays with the converter
    // A NUL is refused too: at the end of a field it would count as a blank when read back.
    if (failed || out.contains('\0')) {
        // find the first character the code page cannot hold, for the message
        for (QChar c : s) {
            QStringEncoder one(m_codePage.constData());
            const QByteArray b = one.encode(QString(c));
            if (one.hasError() || (b == "?" && c != u'?')) {
                throw err(3421, QStringLiteral("Das Zeichen '%1' im Feld '%2' kann in der Codepage %3 der Tabelle '%4' nicht gespeichert werden.")
                                    .arg(c).arg(fieldLabel(f), QString::fromLatin1(m_codePage), m_name));
            }
        }
        throw err(3421, QStringLiteral("Der Text für das Feld '%1' kann in der Codepage %2 nicht gespeichert werden.")
                            .arg(fieldLabel(f), QString::fromLatin1(m_codePage)));
    }
    // ICU replaces what it cannot map by a substitution byte without always flagging it
    if (out.contains('?') && !s.contains(u'?')) {
        for (QChar c : s) {
            QStringEncoder one(m_codePage.constData());
            if (QByteArray(one.encode(QString(c))) == "?")
                throw err(3421, QStringLiteral("Das Zeichen '%1' im Feld '%2' kann in der Codepage %3 der Tabelle '%4' nicht gespeichert werden.")
                                    .arg(c).arg(fieldLabel(f), QString::fromLatin1(m_codePage), m_name));
        }
    }
    return out;
}

namespace {
QString cellAsText(const Cell& v) {
    switch (v.kind) {
    case CellKind::Integer: return QString::number(v.i);
    // The shortest text that reads back as the same double.
    case CellKind::Real: return QString::number(v.d, 'g', QLocale::FloatingPointShortest);
    case CellKind::Text: return QString::fromUtf8(v.bytes);
    case CellKind::Blob: return QString::fromUtf8(v.bytes);
    default: return {};
    }
}
// The column type matters for integers: 125000 is 12.5 in a currency column and 125000 in others.
// A text must be a number to its last character. Null and binary cells give false.
bool cellAsDouble(const Cell& v, int type, double* d) {
    switch (v.kind) {
    case CellKind::Integer: *d = type == kCurrency ? double(v.i) / 10000.0 : double(v.i); return true;
    case CellKind::Real: *d = v.d; return true;
    case CellKind::Text: {
        QByteArray t = v.bytes.trimmed();
        t.replace(',', '.');
        char* end = nullptr;
        *d = strtod(t.constData(), &end);
        return !t.isEmpty() && end == t.constData() + t.size() && std::isfinite(*d);
    }
    default: return false;
    }
}
} // namespace

// Writes exactly the field's length at `dst`, or throws. Memo data is only collected in `memos`;
// store writes it later and fills in the block number, so nothing has reached the files when a
// later field of the row is refused.
void DbfTable::encodeField(const NativeField& f, int type, const Cell& v, unsigned char* dst,
                           QList<QPair<int, QByteArray>>& memos, int fieldIndex) {
    const int n = f.length;
    auto conversion = [&](const QString& what) {
        return err(3421, QStringLiteral("Der Wert '%1' kann nicht in das Feld '%2' (%3) der Tabelle '%4' geschrieben werden: %5.")
                             .arg(cellAsText(v).left(60), fieldLabel(f), m_fields[f.column].nativeType, m_name, what));
    };
    auto tooSmall = [&]() {
        return err(3163, QStringLiteral("Das Feld '%1' (%2) der Tabelle '%3' ist zu klein für den Wert '%4'.")
                             .arg(fieldLabel(f), m_fields[f.column].nativeType, m_name, cellAsText(v).left(60)));
    };
    // First gives the field its empty form: zeros for binary types, blanks for those kept as text.
    // For Null this is all that is written.
    memset(dst, f.type == 'I' || f.type == 'Y' || f.type == 'B' || f.type == 'T' || (n == 4 && (f.type == 'M' || f.type == 'G')) ? 0 : ' ', n);
    if (v.isNull()) return;
    switch (f.type) {
    case 'C': {
        const QByteArray b = encodeText(cellAsText(v), f);
        // Compares bytes after encoding. A text that is too long is refused, not cut.
        if (b.size() > n) throw tooSmall();
        memcpy(dst, b.constData(), b.size());
        return;
    }
    case 'N': case 'F': {
        QByteArray t;
        if (v.kind == CellKind::Integer && type == kCurrency) {
            const qint64 a = v.i < 0 ? -v.i : v.i;
            // 125000 gives 12 and 5000, so "12.5000"; the sign is written apart because the parts
            // come from the magnitude.
            t = bytesf("%s%lld.%04lld", v.i < 0 ? "-" : "", a / 10000, a % 10000);
            if (f.decimals < 4) {
                // the field keeps fewer decimals: only exact values fit
                qint64 scale = 1;
                for (int i = f.decimals; i < 4; ++i) scale *= 10;
                // With two decimals the scale is 100. 125000 has no remainder and becomes "12" and
                // ".50"; 125050, which is 12.505, leaves 50 and is refused rather than rounded.
                if (a % scale != 0) throw tooSmall();
                t = bytesf("%s%lld", v.i < 0 ? "-" : "", a / 10000);
                if (f.decimals > 0) t += bytesf(".%0*lld", f.decimals, (a % 10000) / scale);
            }
        } else if (v.kind == CellKind::Integer && type != kDouble && type != kSingle) {
            t = QByteArray::number(v.i);
            if (f.decimals > 0) t += '.' + QByteArray(f.decimals, '0');
            // The zeros behind the point carry nothing, so they are given up when the number does
            // not fit with them.
            if (t.size() > n) t = QByteArray::number(v.i);
        } else {
            double d;
            if (!cellAsDouble(v, type, &d)) throw conversion(QStringLiteral("keine Zahl"));
            // Rounds to float first, so that the text is chosen for the value the column can hold.
            if (type == kSingle) d = double(float(d));
            // exact fixed-point text when it fits, else the shortest exact text
            if (fixedDigits(d, f.decimals, &t) && t.size() <= n) {
                // Numbers stand to the right: 12.5 in N(20,6) is "12.500000", nine characters
                // behind eleven blanks.
                memcpy(dst + (n - t.size()), t.constData(), t.size());
                return;
            }
            t = QByteArray::number(d, 'f', f.decimals);
            // When the field's decimals do not give back d, more are written than the field
            // declares: 0.1234567 in N(20,6) would become 0.123457, so the shortest exact text is
            // taken instead, and the exponent form when even that is too long.
            if (strtod(t.constData(), nullptr) != d || t.size() > n) {
                t = QString::number(d, 'f', QLocale::FloatingPointShortest).toLatin1();
                if (t.size() > n) t = QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
            }
            if (t == "-0") t = "0";
        }
        if (t.size() > n) throw tooSmall();
        memcpy(dst + (n - t.size()), t.constData(), t.size());
        return;
    }
    case 'D': case 'T': {
        QByteArray t;
        if (v.kind == CellKind::Text) t = v.bytes.trimmed();
        else throw conversion(QStringLiteral("kein Datum"));
        // This shortcut only avoids QDateTime for the usual form. Whatever does not pass its
        // checks goes on to the parsing below, which also finds the message for a wrong date.
        if (f.type == 'D' && t.size() == 10 && t[4] == '-' && t[7] == '-') {
            // the common "yyyy-MM-dd": the digits go over as they are
            const char* c = t.constData();
            bool digits = true;
            for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) digits = digits && c[i] >= '0' && c[i] <= '9';
            if (digits) {
                const int y = (c[0] - '0') * 1000 + (c[1] - '0') * 100 + (c[2] - '0') * 10 + (c[3] - '0');
                const int m = (c[5] - '0') * 10 + (c[6] - '0'), d = (c[8] - '0') * 10 + (c[9] - '0');
                if (y >= 1 && QDate::isValid(y, m, d)) {
                    // Leaves out the two hyphens: "2024-03-05" becomes "20240305".
                    const char s[8] = {c[0], c[1], c[2], c[3], c[5], c[6], c[8], c[9]};
                    memcpy(dst, s, 8);
                    return;
                }
            }
        }
        // Tries the ISO form, then date and time with a blank between them, and last a date alone,
        // which gets midnight as its time.
        QDateTime dt = QDateTime::fromString(QString::fromLatin1(t), Qt::ISODate);
        if (!dt.isValid()) dt = QDateTime::fromString(QString::fromLatin1(t), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(QString::fromLatin1(t.left(10)), Qt::ISODate);
            if (t.size() == 10 && d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid()) throw conversion(QStringLiteral("kein Datum"));
        if (f.type == 'D') {
            // The time would be lost without notice, so a value that has one is refused.
            if (dt.time() != QTime(0, 0))
                throw conversion(QStringLiteral("ein dBASE-Datumsfeld kann keine Uhrzeit aufnehmen"));
            const QDate d = dt.date();
            if (d.year() < 1 || d.year() > 9999) throw conversion(QStringLiteral("das Jahr liegt außerhalb von 1 bis 9999"));
            const QByteArray s = bytesf("%04d%02d%02d", d.year(), d.month(), d.day());
            memcpy(dst, s.constData(), 8);
        } else {
            // The day goes in as its Julian day number, 2451545 for 2000-01-01, followed by the
            // milliseconds since midnight.
            putLe32(dst, quint32(qint32(julianDay(dt.date()))));
            putLe32(dst + 4, quint32(dt.time().msecsSinceStartOfDay()));
        }
        return;
    }
    case 'L': {
        bool b;
        if (v.kind == CellKind::Integer) b = v.i != 0;
        else if (v.kind == CellKind::Real) b = v.d != 0;
        else {
            // Text is accepted as an English or German word or as -1, 1 and 0, whatever its case.
            const QString s = cellAsText(v).trimmed().toLower();
            if (s == u"true" || s == u"wahr" || s == u"ja" || s == u"-1" || s == u"1") b = true;
            else if (s == u"false" || s == u"falsch" || s == u"nein" || s == u"0") b = false;
            else throw conversion(QStringLiteral("kein Wahrheitswert"));
        }
        dst[0] = b ? 'T' : 'F';
        return;
    }
    case 'I': {
        qint64 i;
        if (v.kind == CellKind::Integer) i = type == kCurrency ? v.i / 10000 : v.i;
        else {
            double d;
            if (!cellAsDouble(v, type, &d) || d != std::floor(d)) throw conversion(QStringLiteral("keine ganze Zahl"));
            i = qint64(d);
        }
        if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max()) throw tooSmall();
        putLe32(dst, quint32(qint32(i)));
        return;
    }
    case 'Y': {
        qint64 s;
        if (v.kind == CellKind::Integer && type == kCurrency) s = v.i;
        else {
            double d;
            // The bound keeps the product below the qint64 limit: 9.2e14 * 10000 is 9.2e18, and
            // the limit is about 9.22e18.
            if (!cellAsDouble(v, type, &d) || std::fabs(d) > 9.2e14) throw conversion(QStringLiteral("kein Währungsbetrag"));
            s = qint64(std::llround(d * 10000.0));
        }
        putLe32(dst, quint32(quint64(s) & 0xffffffffu));
        putLe32(dst + 4, quint32(quint64(s) >> 32));
        return;
    }
    case 'B': {
        double d;
        if (!cellAsDouble(v, type, &d)) throw conversion(QStringLiteral("keine Zahl"));
        memcpy(dst, &d, 8);
        return;
    }
    case 'M': case 'G': {
        QByteArray data;
        if (f.type == 'M') {
            if (v.kind == CellKind::Blob) throw conversion(QStringLiteral("Binärdaten passen nicht in ein Memofeld"));
            data = encodeText(cellAsText(v), f);
            if (m_memoKind == MemoKind::Dbt3 && data.contains('\x1a'))
                throw conversion(QStringLiteral("der Text enthält das Endezeichen 0x1A der Memodatei"));
        } else {
            data = v.kind == CellKind::Blob || v.kind == CellKind::Text ? v.bytes : cellAsText(v).toUtf8();
        }
        if (!data.isEmpty()) memos << qMakePair(fieldIndex, data);  // an empty memo takes no block (reads back as Null)
        return;
    }
    default:
        throw conversion(QStringLiteral("der Feldtyp kann nicht geschrieben werden"));
    }
}

// Builds the whole record anew, so columns missing from `values` become Null, on an update as
// well. The blanks it starts with also set the delete flag to live.
void DbfTable::encodeRecord(const QList<Cell>& values, QByteArray& rec, QList<QPair<int, QByteArray>>& memos) {
    rec = QByteArray(m_recLen, ' ');
    auto* u = reinterpret_cast<unsigned char*>(rec.data());
    if (m_nullFlagsField >= 0) {
        const NativeField& nf = m_native[m_nullFlagsField];
        // The flag bytes must start at zero: the blanks of the empty record are 0x20 and would
        // mark every sixth field of eight as Null.
        memset(u + 1 + nf.offset, 0, nf.length);
    }
    for (int c = 0; c < m_columnField.size(); ++c) {
        const int fi = m_columnField[c];
        const NativeField& f = m_native[fi];
        const Cell& v = c < values.size() ? values[c] : Cell{};
        encodeField(f, m_fields[c].column.type, v, u + 1 + f.offset, memos, fi);
        if (f.nullBit >= 0 && m_nullFlagsField >= 0) {
            const NativeField& nf = m_native[m_nullFlagsField];
            if (f.nullBit / 8 < nf.length) {
                unsigned char& bits = u[1 + nf.offset + f.nullBit / 8];
                if (v.isNull()) bits |= quint8(1 << (f.nullBit % 8));
                else bits &= quint8(~(1 << (f.nullBit % 8)));
            }
        }
    }
}

// Appends a memo at the next free block and returns its number. A changed memo gets new blocks too
// and its old ones stay unused, so the data that a rollback needs is still in the file.
quint32 DbfTable::writeMemo(const QByteArray& data, bool binary) {
    QByteArray blockData;
    if (m_memoKind == MemoKind::Fpt) {
        blockData.resize(8);
        auto* u = reinterpret_cast<unsigned char*>(blockData.data());
        putBe32(u, binary ? 2 : 1);
        putBe32(u + 4, quint32(data.size()));
        blockData += data;
    } else if (m_memoKind == MemoKind::Dbt4) {
        blockData.resize(8);
        auto* u = reinterpret_cast<unsigned char*>(blockData.data());
        u[0] = 0xff; u[1] = 0xff; u[2] = 0x08; u[3] = 0x00;
        putLe32(u + 4, quint32(data.size() + 8));
        blockData += data;
    } else {
        blockData = data;
        // Two end marks close the text; the reader stops at the first.
        blockData += "\x1a\x1a";
    }
    // Rounds up to whole blocks and fills the rest with zeros: 608 bytes in blocks of 512 take 2
    // blocks, or 1024 bytes.
    const qint64 blocks = (blockData.size() + m_memoBlock - 1) / m_memoBlock;
    blockData.resize(blocks * m_memoBlock, '\0');
    const quint32 block = m_memoNext;
    // Keeps the byte position of the memo's end within 32 bits; with blocks of 512 the numbers end
    // at 8388607.
    if (qint64(block) + blocks > 0xffffffffLL / m_memoBlock)
        throw err(3047, QStringLiteral("Die Memodatei der Tabelle '%1' ist voll.").arg(m_name));
    // Must come before the first byte is changed, since it saves the state that a rollback returns
    // to.
    keepOriginal();
    const qint64 at = qint64(block) * m_memoBlock;
    const qint64 memoFileSize = m_memo.size();
    if (at < memoFileSize) {
        // blocks past the header's next-block number are free, but their bytes come back on a rollback
        QByteArray old(qMin<qint64>(blockData.size(), memoFileSize - at), Qt::Uninitialized);
        old.resize(m_memo.readSome(at, old.data(), old.size()));
        m_undo << Undo{at, old, true};
    }
    if (!m_memo.writeAt(at, blockData.constData(), blockData.size()))
        throw err(3051, QStringLiteral("Die Memodatei der Tabelle '%1' kann nicht geschrieben werden: %2")
                            .arg(m_name, QString::fromLocal8Bit(strerror(errno))));
    // The next free block moves on in memory only; commit writes it into the memo header.
    m_memoNext = quint32(block + blocks);
    m_memoSize = qMax(m_memoSize, qint64(m_memoNext) * m_memoBlock);
    return block;
}

// Does not return. It reads errno for its message, so it belongs right behind the failed call.
void DbfTable::failWrite(const QString& what) {
    throw err(3051, QStringLiteral("Die Tabelle '%1' kann nicht geschrieben werden (%2): %3")
                        .arg(m_name, what, QString::fromLocal8Bit(strerror(errno))));
}

void DbfTable::writeRecord(qint64 rowid, const QByteArray& rec, bool existing) {
    keepOriginal();
    const qint64 pos = m_headerLen + (rowid - 1) * qint64(m_recLen);
    if (existing) {
        // the old bytes come from the read cache, which a scan over the table has filled
        const QByteArray old(reinterpret_cast<const char*>(record(rowid)), m_recLen);
        // Goes into the log before the write. If the write fails half-way, the old bytes are put
        // back at once and the entry is taken out again.
        m_undo << Undo{pos, old};
        if (!m_file.writeAt(pos, rec.constData(), rec.size())) {
            m_file.writeAt(pos, old.constData(), old.size());
            m_undo.removeLast();
            failWrite(QStringLiteral("ändern"));
        }
    } else {
        // The end mark is written together with the record, so the file has a proper end after
        // each row. The next appended record overwrites it.
        QByteArray withEof = rec;
        withEof += char(0x1a);
        if (!m_file.writeAt(pos, withEof.constData(), withEof.size())) {
            // Cuts off whatever part of the record was written and sets the end mark where it
            // stood before.
            m_file.truncate(pos);
            m_file.writeAt(pos, "\x1a", 1);
            failWrite(QStringLiteral("anfügen"));
        }
    }
    patchCache(pos, rec.constData(), rec.size());  // the read cache may hold the old bytes
}

void DbfTable::patchCache(qint64 pos, const char* data, qint64 n) {
    const qint64 start = m_headerLen + (m_blockFirst - 1) * qint64(m_recLen);
    const qint64 end = start + m_blockCount * qint64(m_recLen);
    // Nothing to do when the cache is empty or the written bytes lie outside it. An appended row
    // is not added to the cache; record() loads it when it is asked for.
    if (m_blockCount <= 0 || pos + n <= start || pos >= end) return;
    // Only the part common to both ranges is copied, which for a deletion is the single flag byte.
    const qint64 from = qMax(pos, start), to = qMin(pos + n, end);
    memcpy(m_block.data() + (from - start), data + (from - pos), size_t(to - from));
}

// `began` tells the caller that the transaction is its own, to be committed or rolled back by it;
// in a transaction opened from outside both are left to the outer caller.
void DbfTable::autoBegin(bool& began) {
    began = !m_inTx;
    if (began) begin();
}

// Writes a new record's memos and the record itself (an existing row, or the next one), all or
// nothing; outside a transaction it is a transaction of its own.
void DbfTable::store(qint64 rowid, QByteArray& rec, const QList<QPair<int, QByteArray>>& memos, bool existing) {
    bool began;
    autoBegin(began);
    // Remembered so that a failure in the middle of an outer transaction can take back the memos
    // of this row alone.
    const qint64 memoSize = m_memoSize;
    const quint32 memoNext = m_memoNext;
    try {
        for (const auto& [fi, data] : memos) {
            const NativeField& f = m_native[fi];
            // Memos go first, because the record needs their block numbers. A record therefore
            // does not point to a memo that has not been written.
            const quint32 block = writeMemo(data, f.type != 'M');
            auto* u = reinterpret_cast<unsigned char*>(rec.data()) + 1 + f.offset;
            if (f.length == 4) putLe32(u, block);
            else {
                // The number is right-justified in the field: block 12 in ten bytes is eight
                // blanks and "12".
                const QByteArray t = QByteArray::number(block).rightJustified(f.length, ' ');
                memcpy(u, t.constData(), f.length);
            }
        }
        if (!existing && m_count >= 0xffffffffLL) throw err(3047, QStringLiteral("Die Tabelle '%1' ist voll.").arg(m_name));
        writeRecord(rowid, rec, existing);
    } catch (...) {
        // Cuts off this row's memo blocks and frees their numbers again. An outer transaction
        // stays open with its earlier changes; one begun here is rolled back entirely.
        m_memo.truncate(memoSize);
        m_memoSize = memoSize;
        m_memoNext = memoNext;
        if (began) { try { rollback(); } catch (...) {} }
        throw;
    }
    // The count grows only after the record is in the file, so a failed append leaves it as it
    // was.
    if (!existing) ++m_count;
    m_dirtyHeader = true;
    if (began) commit();
}

qint64 DbfTable::append(const QList<Cell>& values) {
    QMutexLocker lock(&m_mutex);
    checkWritable();
    QByteArray rec;
    QList<QPair<int, QByteArray>> memos;
    encodeRecord(values, rec, memos);
    store(m_count + 1, rec, memos, false);
    // store has raised the count by one, so it is now the id of the new row.
    return m_count;
}

void DbfTable::update(qint64 rowid, const QList<Cell>& values) {
    QMutexLocker lock(&m_mutex);
    checkWritable();
    // hasRow, and read further down, lock the mutex again; this works because it is recursive.
    if (!hasRow(rowid)) throw err(3167, QStringLiteral("Der Datensatz ist gelöscht."));
    QByteArray rec;
    QList<QPair<int, QByteArray>> memos;
    encodeRecord(values, rec, memos);
    // unchanged memos keep their blocks
    const QByteArray oldRec(reinterpret_cast<const char*>(record(rowid)), m_recLen);
    // Runs backwards, because removing an entry moves those behind it forward.
    for (int i = int(memos.size()) - 1; i >= 0; --i) {
        const NativeField& f = m_native[memos[i].first];
        Cell cur;
        read(rowid, f.column, cur);
        // Compares in the form that would be written: the old text is encoded again, since `memos`
        // already holds bytes in the table's code page.
        if (!cur.isNull() && (cur.kind == CellKind::Text ? encodeText(QString::fromUtf8(cur.bytes), f) : cur.bytes) == memos[i].second) {
            // Takes the old block number over into the new record; with its entry gone, store
            // writes no new memo for this field.
            memcpy(rec.data() + 1 + f.offset, oldRec.constData() + 1 + f.offset, f.length);
            memos.removeAt(i);
        }
    }
    store(rowid, rec, memos, true);
}

void DbfTable::remove(qint64 rowid) {
    QMutexLocker lock(&m_mutex);
    checkWritable();
    if (!hasRow(rowid)) throw err(3167, QStringLiteral("Der Datensatz ist bereits gelöscht."));
    bool began;
    autoBegin(began);
    try {
        // only the delete flag changes, so only its old byte goes into the undo log
        keepOriginal();
        const qint64 pos = m_headerLen + (rowid - 1) * qint64(m_recLen);
        m_undo << Undo{pos, QByteArray(1, ' ')};
        if (!m_file.writeAt(pos, "*", 1)) {
            m_undo.removeLast();
            failWrite(QStringLiteral("löschen"));
        }
        // The flag changes in the cache too, or nextRow and hasRow would go on showing the row.
        patchCache(pos, "*", 1);
    } catch (...) {
        if (began) { try { rollback(); } catch (...) {} }
        throw;
    }
    // Set after the write. keepOriginal has saved the earlier value, which a rollback brings back.
    m_deletedAny = true;
    m_dirtyHeader = true;
    if (began) commit();
}

void DbfTable::begin() {
    QMutexLocker lock(&m_mutex);
    // A second begin within a transaction does nothing, so the state to return to stays that of
    // the first.
    if (m_inTx) return;
    if (m_dead) throw err(3420, QStringLiteral("Die Tabelle '%1' ist nicht mehr gültig.").arg(m_name));
    m_inTx = true;
    m_begin = Mark{0, m_count, m_memoSize, m_memoNext};
    m_undo.clear();
    m_marks.clear();
    m_touched = false;
}

// Saves, once in each transaction and before its first write, what the undo log does not cover. A
// new table needs none of it, because its rollback removes the files.
void DbfTable::keepOriginal() {
    if (m_touched || !m_inTx || m_isNew) return;
    m_touched = true;
    Original& o = m_original;
    o.size = m_file.size();
    o.head = QByteArray(32, '\0');
    o.head.resize(m_file.readSome(0, o.head.data(), 32));
    const qint64 end = m_headerLen + m_count * qint64(m_recLen);
    // Where the records end. The smaller value guards against a file that ends before that point.
    o.tailPos = qMin(end, o.size);
    // At most 64 MB of what follows the records are kept; normally it is the one-byte end mark.
    o.tail = QByteArray(qMin<qint64>(o.size - o.tailPos, 64 << 20), Qt::Uninitialized);
    o.tail.resize(m_file.readSome(o.tailPos, o.tail.data(), o.tail.size()));
    o.memoSize = m_memo.isOpen() ? m_memo.size() : 0;
    o.memoHead = QByteArray(8, '\0');
    o.memoHead.resize(m_memo.isOpen() ? m_memo.readSome(0, o.memoHead.data(), 8) : 0);
    o.deletedAny = m_deletedAny;
}

// The end of the file as it was: the records of the transaction's start, then the bytes that
// followed them (an end mark, none, or other bytes), nothing more.
void DbfTable::restoreOriginalEnd() {
    const Original& o = m_original;
    // Cuts first and then writes the tail, because appended records have overwritten it: with 10
    // rows at the start, row 11 stands where the end mark was.
    if (m_file.size() > o.size) m_file.truncate(o.size);
    if (!o.tail.isEmpty()) m_file.writeAt(o.tailPos, o.tail.constData(), o.tail.size());
    if (m_memo.isOpen() && m_memo.size() > o.memoSize) m_memo.truncate(o.memoSize);
}

// Rewrites only the first eight bytes: version, date of change and record count.
void DbfTable::writeHeaderCounts() {
    unsigned char h[8];
    const QDate today = QDate::currentDate();
    h[0] = m_version;
    h[1] = quint8(today.year() - 1900);
    h[2] = quint8(today.month());
    h[3] = quint8(today.day());
    putLe32(h + 4, quint32(m_count));
    if (!m_file.writeAt(0, h, 8)) failWrite(QStringLiteral("Dateikopf"));
    // The memo header is left alone when the transaction added no memo.
    if (m_memo.isOpen() && m_memoNext != m_begin.memoNext) {
        unsigned char m[4];
        if (m_memoKind == MemoKind::Fpt) putBe32(m, m_memoNext);
        else putLe32(m, m_memoNext);
        if (!m_memo.writeAt(0, m, 4)) failWrite(QStringLiteral("Kopf der Memodatei"));
    }
}

void DbfTable::commit() {
    QMutexLocker lock(&m_mutex);
    if (!m_inTx) return;
    if (m_dirtyHeader || m_isNew) {
        try {
            keepOriginal();
            writeHeaderCounts();
            // rows added: a new end mark after them; otherwise the end stays as it was
            if (m_count != m_begin.count || m_isNew) {
                const qint64 end = m_headerLen + m_count * qint64(m_recLen);
                // Anything behind the new end mark is cut off, such as other bytes that followed
                // the records before.
                if (m_file.size() > end + 1) m_file.truncate(end + 1);
                if (!m_file.writeAt(end, "\x1a", 1)) failWrite(QStringLiteral("Dateiende"));
            }
        } catch (...) {
            // A failed commit takes back the whole transaction before the error goes on to the
            // caller.
            rollback();
            throw;
        }
    }
    if (m_isNew) {
        // the new file appears under its name only now, complete: memo first, then the table
        if (!m_file.sync() || (m_memo.isOpen() && !m_memo.sync())) {
            rollback();
            failWrite(QStringLiteral("sichern"));
        }
        // Checked again here because rename would replace a file that has appeared under the name
        // since the table was made.
        if (QFileInfo::exists(m_finalPath) || (!m_memoFinalPath.isEmpty() && QFileInfo::exists(m_memoFinalPath))) {
            rollback();
            throw err(3010, QStringLiteral("Die Tabelle '%1' ist bereits vorhanden.").arg(m_name));
        }
        if (!m_memoPath.isEmpty() && ::rename(QFile::encodeName(m_memoPath).constData(), QFile::encodeName(m_memoFinalPath).constData()) != 0) {
            rollback();
            failWrite(QStringLiteral("umbenennen"));
        }
        if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_finalPath).constData()) != 0) {
            // Gives the memo file its temporary name back, because rollback removes it under that
            // name.
            if (!m_memoPath.isEmpty()) ::rename(QFile::encodeName(m_memoFinalPath).constData(), QFile::encodeName(m_memoPath).constData());
            rollback();
            failWrite(QStringLiteral("umbenennen"));
        }
        m_path = m_finalPath;
        m_memoPath = m_memoFinalPath;
        m_isNew = false;
    }
    m_inTx = false;
    m_dirtyHeader = false;
    m_touched = false;
    m_undo.clear();
    m_marks.clear();
}

void DbfTable::restoreTo(const Mark& m) {
    // Newest first: when a record was changed twice, the bytes from before the first change are
    // written last and stay.
    while (m_undo.size() > m.undo) {
        const Undo u = m_undo.takeLast();
        (u.memo ? m_memo : m_file).writeAt(u.pos, u.old.constData(), u.old.size());
    }
    m_count = m.count;
    // No rows lie between the start and this mark, so the original bytes behind the last record
    // belong there again.
    if (m_touched && m.count == m_begin.count) {
        restoreOriginalEnd();
    } else if (m_touched || m_isNew) {
        // back to rows this transaction appended: they end with our own end mark
        const qint64 end = m_headerLen + m_count * qint64(m_recLen);
        if (m_file.size() > end + 1) m_file.truncate(end + 1);
        m_file.writeAt(end, "\x1a", 1);
        if (m_memo.isOpen() && m_memoSize > m.memoSize) m_memo.truncate(m.memoSize);
    }
    // The undone memo blocks count as free again, and the next memo will take their numbers.
    m_memoSize = m.memoSize;
    m_memoNext = m.memoNext;
    // The cache may hold records that have just been undone, so it is dropped as a whole.
    m_blockCount = 0;
}

void DbfTable::rollback() {
    QMutexLocker lock(&m_mutex);
    if (!m_inTx) return;
    // Comes before the flags are cleared, because restoreTo looks at m_touched to decide how the
    // end of the file is put back.
    restoreTo(m_begin);
    if (m_touched) {
        m_file.writeAt(0, m_original.head.constData(), m_original.head.size());
        if (m_memo.isOpen()) m_memo.writeAt(0, m_original.memoHead.constData(), m_original.memoHead.size());
        m_deletedAny = m_original.deletedAny;  // nothing to pack out on close
    }
    m_inTx = false;
    m_dirtyHeader = false;
    m_touched = false;
    m_undo.clear();
    m_marks.clear();
    if (m_isNew) {
        // a new table whose first transaction is taken back never existed
        m_file.close();
        m_memo.close();
        QFile::remove(m_path);
        if (!m_memoPath.isEmpty()) QFile::remove(m_memoPath);
        // The object may still be held by others. With this mark it answers as an empty table, and
        // openTable no longer hands it out.
        m_dead = true;
        m_count = 0;
    }
}

void DbfTable::savepoint(int n) {
    QMutexLocker lock(&m_mutex);
    if (n < 0) return;
    // A table may join when the numbering is already further on: savepoint(2) on an untouched
    // table makes the marks 0, 1 and 2 with the same state, which is right because it has not
    // changed since the earlier ones. A number used again gets a new mark.
    if (!m_inTx) begin();
    while (m_marks.size() > n) m_marks.removeLast();
    while (m_marks.size() <= n) m_marks << Mark{m_undo.size(), m_count, m_memoSize, m_memoNext};
}

void DbfTable::release(int n) {
    // Drops mark n and those after it but keeps the changes; they now belong to the savepoint
    // before, or to the transaction.
    QMutexLocker lock(&m_mutex);
    while (m_marks.size() > qMax(n, 0)) m_marks.removeLast();
}

void DbfTable::rollbackTo(int n) {
    QMutexLocker lock(&m_mutex);
    if (!m_inTx) return;
    if (n < 0 || n >= m_marks.size()) {
        // a savepoint older than this table's part in the transaction: take back all of it
        restoreTo(m_begin);
        m_marks.clear();
        return;
    }
    // Mark n itself stays, so the same savepoint can be returned to again; only the later ones are
    // dropped.
    restoreTo(m_marks[n]);
    while (m_marks.size() > n + 1) m_marks.removeLast();
}

void DbfTable::rollbackToStart() {
    QMutexLocker lock(&m_mutex);
    // rollback does nothing outside a transaction, so one is opened here just to be taken back.
    // That removes the files and marks the table as dead.
    if (m_isNew) {
        // made in this transaction: it never was
        if (!m_inTx) begin();
        rollback();
        return;
    }
    if (!m_inTx) return;
    // Undoes the changes but leaves the transaction open, unlike rollback, so further writes still
    // belong to it.
    restoreTo(m_begin);
    m_marks.clear();
}

// Memo block numbers are copied along with the records, so the memo file stays as it is. Any
// failure leaves the old file in place, with its deleted rows still flagged.
void DbfTable::pack() {
    // copy the live rows into a new file and rename it over the old one
    const QString tmp = QFileInfo(m_path).absolutePath() + QStringLiteral("/.") + QFileInfo(m_path).fileName() + QStringLiteral("~pack");
    RawFile out;
    QFile::remove(tmp);
    if (!out.open(tmp, true, true)) return;
    QByteArray hdr(m_headerLen, Qt::Uninitialized);
    bool ok = m_file.readAt(0, hdr.data(), m_headerLen);
    qint64 pos = m_headerLen;
    qint64 live = 0;
    for (qint64 r = 1; ok && r <= m_count; ++r) {
        const unsigned char* rec = record(r);
        if (*rec == '*') continue;
        // Live rows move up into the gaps: with row 2 deleted, row 3 becomes row 2.
        ok = out.writeAt(pos, rec, m_recLen);
        pos += m_recLen;
        ++live;
    }
    if (ok) {
        // Only the count changes in the header; the field descriptors are copied unchanged.
        putLe32(reinterpret_cast<unsigned char*>(hdr.data()) + 4, quint32(live));
        ok = out.writeAt(0, hdr.constData(), m_headerLen) && out.writeAt(pos, "\x1a", 1) && out.sync();
    }
    out.close();
    // The rename swaps the files in one step, so the table's name leads either to the old file or
    // to the finished new one.
    if (!ok || ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(m_path).constData()) != 0)
        QFile::remove(tmp);
}

// --------------------------------------------------------------------------------------------
class DbfFolder final : public Database {
public:
    DbfFolder(int kind, const QString& folder, bool readOnly) : m_kind(kind), m_folder(folder), m_readOnly(readOnly) {}
    int kind() const override { return m_kind; }
    QString location() const override { return m_folder; }
    bool readOnly() const override { return m_readOnly; }

    // Each .dbf file of the folder is a table, named without its extension. Names with a leading
    // dot are left out, which hides tables that are not committed yet.
    QStringList tableNames() override {
        QStringList names;
        const QFileInfoList list = QDir(m_folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& fi : list)
            if (fi.suffix().compare(u"dbf", Qt::CaseInsensitive) == 0 && !fi.fileName().startsWith(u'.'))
                names << fi.completeBaseName();
        return names;
    }

    std::shared_ptr<Table> openTable(const QString& name) override {
        QMutexLocker lock(&m_mutex);
        const QString key = name.toUpper();
        // A table already open is shared, so that all its users have the same cache, undo log and
        // lock. This also finds a new table before its commit. The cast holds because only
        // DbfTable objects are put into m_open.
        if (auto t = m_open.value(key).lock())
            if (static_cast<DbfTable*>(t.get())->alive()) return t;
        QString file = findFileNoCase(m_folder, name + QStringLiteral(".dbf"));
        // The caller may have given the file name with its extension; this is tried only when no
        // file fits the plain name.
        if (file.isEmpty() && name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive))
            file = findFileNoCase(m_folder, name);
        if (file.isEmpty())
            throw err(3078, QStringLiteral("Die Tabelle '%1' wurde im Ordner '%2' nicht gefunden.").arg(name, m_folder));
        auto t = std::make_shared<DbfTable>(file, m_kind, m_readOnly);
        // A weak reference: the table closes, and packs its deleted rows, when its last user lets
        // go of it, not when the folder does.
        m_open.insert(key, t);
        return t;
    }

    QList<FieldInfo> mapColumns(const QList<Column>& columns) override {
        QList<FieldInfo> out;
        QStringList taken;
        const bool vfp = m_kind == 8;
        const bool fox = m_kind >= 5;
        for (const Column& c : columns) {
            FieldInfo fi;
            fi.column.name = dbfFieldName(c.name, taken);
            fi.column.type = c.type;
            switch (c.type) {
            case kBoolean: fi.nativeType = QStringLiteral("L"); break;
            // The widths hold the widest value with its sign: "255" takes 3 places, "-32768" 6 and
            // "-2147483648" 11.
            case kByte: fi.nativeType = vfp ? QStringLiteral("I") : QStringLiteral("N(3,0)"); break;
            case kInteger: fi.nativeType = vfp ? QStringLiteral("I") : QStringLiteral("N(6,0)"); break;
            case kLong: fi.nativeType = vfp ? QStringLiteral("I") : QStringLiteral("N(11,0)"); break;
            case kCurrency: fi.nativeType = vfp ? QStringLiteral("Y") : QStringLiteral("N(20,4)"); break;
            case kSingle: fi.nativeType = vfp ? QStringLiteral("B") : QStringLiteral("N(20,6)"); break;
            case kDouble: fi.nativeType = vfp ? QStringLiteral("B") : QStringLiteral("N(20,6)"); break;
            // Outside Visual FoxPro a date column becomes a pure date field, and encodeField then
            // refuses values with a time.
            case kDate: fi.nativeType = vfp ? QStringLiteral("T") : QStringLiteral("D"); break;
            case kText: {
                // A text without a size counts as 255 and so becomes C(254), the widest field made
                // here. A longer text is refused when it is written.
                const int size = c.size > 0 ? c.size : 255;
                fi.nativeType = QStringLiteral("C(%1)").arg(qMin(size, 254));
                break;
            }
            case kMemo: fi.nativeType = QStringLiteral("M"); break;
            case kLongBinary:
                if (!fox)
                    throw err(3421, QStringLiteral("Das Feld '%1' (OLE-Objekt/Binär) kann nicht in einer dBASE-Tabelle gespeichert werden.").arg(c.name));
                fi.nativeType = QStringLiteral("G");
                break;
            default:
                throw err(3421, QStringLiteral("Das Feld '%1' hat den Typ %2, der nicht in einer DBF-Tabelle gespeichert werden kann.").arg(c.name).arg(c.type));
            }
            out << fi;
        }
        if (out.size() > 255)
            throw err(3190, QStringLiteral("Eine DBF-Tabelle kann höchstens 255 Felder aufnehmen (%1 angegeben).").arg(out.size()));
        if (out.isEmpty()) throw err(3192, QStringLiteral("Eine Tabelle braucht mindestens ein Feld."));
        return out;
    }

    std::shared_ptr<Table> createTable(const QString& name, const QList<Column>& columns) override {
        if (m_readOnly) throw err(3027, QStringLiteral("Die Datenbank '%1' ist schreibgeschützt geöffnet.").arg(m_folder));
        const QString n = name.trimmed();
        // The name becomes a file name, so path separators and a leading dot are refused. 240
        // bytes leave room for the additions of the temporary names within the usual limit of 255:
        // a dot and ".dbf~new" make 249.
        if (n.isEmpty() || n.contains(u'/') || n.contains(u'\\') || n.contains(QChar(0)) || n.startsWith(u'.') || n.toUtf8().size() > 240)
            throw err(3125, QStringLiteral("'%1' ist kein gültiger Tabellenname für eine DBF-Datei.").arg(name));
        if (!findFileNoCase(m_folder, n + QStringLiteral(".dbf")).isEmpty())
            throw err(3010, QStringLiteral("Die Tabelle '%1' ist bereits vorhanden.").arg(n));
        const QList<FieldInfo> layout = mapColumns(columns);
        QMutexLocker lock(&m_mutex);
        // Such a table has no file under its final name yet, so the look into the folder above
        // does not find it.
        if (auto pending = m_open.value(n.toUpper()).lock())  // made, not yet committed
            if (static_cast<DbfTable*>(pending.get())->alive())
                throw err(3010, QStringLiteral("Die Tabelle '%1' ist bereits vorhanden.").arg(n));
        auto t = std::make_shared<DbfTable>(m_folder, n, m_kind, layout, columns);
        // From here on openTable finds the table by its name, although it has not been committed.
        m_open.insert(n.toUpper(), t);
        return t;
    }

private:
    int m_kind;
    QString m_folder;
    bool m_readOnly;
    QMutex m_mutex;
    // Keyed by the name in capitals, so that different spellings lead to the same object; m_mutex
    // guards it.
    QHash<QString, std::weak_ptr<Table>> m_open;
};

} // namespace

// Opens the file outside any folder object. Two calls for one path give two tables that share
// neither cache nor undo log.
std::shared_ptr<Table> openDbfFile(const QString& path, int kind, bool readOnly) {
    return std::make_shared<DbfTable>(path, kind, readOnly);
}

std::shared_ptr<Database> openDbfFolder(int kind, const QString& folder, bool readOnly) {
    const QString f = nativePath(folder);
    // Checks only that the folder is there; its files are read when a table is opened.
    if (!QFileInfo(f).isDir())
        throw err(3044, QStringLiteral("'%1' ist kein gültiger Pfad (der Ordner ist nicht vorhanden).").arg(folder));
    return std::make_shared<DbfFolder>(kind, f, readOnly);
}

} // namespace isam
