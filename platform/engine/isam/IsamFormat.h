#pragma once
// The frame every external table format plugs into: a database (a folder or a workbook) that
// lists, opens and creates tables, and a table with typed columns, a row cursor and writes.
// One SQLite virtual-table module (VirtualTable.cpp) sits on top of this interface, so a new
// format (Paradox, Excel, legacy .mdb) only implements these two classes and registers a
// factory for its kinds (registerFormat).
//
// Values cross the interface in the engine's storage form (see jetsql/JetWerte.h): Boolean
// -1/0, whole numbers and Currency (scaled by 10,000) as integers, Single/Double as reals, Date
// as ISO text, Text/Memo as UTF-8 text, LongBinary as a blob.
#include "DaoError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace isam {

// DAO type codes (the same numbers as jetsql::DaoType).
enum : int {
    kBoolean = 1, kByte = 2, kInteger = 3, kLong = 4, kCurrency = 5, kSingle = 6,
    kDouble = 7, kDate = 8, kText = 10, kLongBinary = 11, kMemo = 12,
};

enum class CellKind : unsigned char { Null, Integer, Real, Text, Blob };

// One value in storage form. `bytes` holds UTF-8 text or the blob.
struct Cell {
    CellKind kind = CellKind::Null;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes;

    static Cell null() { return {}; }
    static Cell integer(qint64 v) { Cell c; c.kind = CellKind::Integer; c.i = v; return c; }
    static Cell real(double v) { Cell c; c.kind = CellKind::Real; c.d = v; return c; }
    static Cell text(const QByteArray& utf8) { Cell c; c.kind = CellKind::Text; c.bytes = utf8; return c; }
    static Cell text(const QString& s) { return text(s.toUtf8()); }
    static Cell blob(const QByteArray& b) { Cell c; c.kind = CellKind::Blob; c.bytes = b; return c; }
    bool isNull() const { return kind == CellKind::Null; }
};

// A column as the engine sees it.
struct Column {
    QString name;
    int type = kText;   // DAO type code
    int size = 0;       // Text: the maximum length; otherwise the DAO field size (0 = default)
};

// A column as the format stores it, with the column the engine sees.
struct FieldInfo {
    Column column;
    QString nativeType;  // e.g. "C(20)", "N(11,0)", "M" - for messages and the structure window
};

// An open table. Row ids are positive and stable while the table is open. Several cursors may
// read the same table at once; a cursor is only a row id kept by the caller.
class Table {
public:
    virtual ~Table() = default;

    virtual QString name() const = 0;
    virtual const QList<FieldInfo>& fields() const = 0;
    // Whether the table takes writes; when not, *why says why in German.
    virtual bool writable(QString* why = nullptr) const = 0;

    // Cursor: the first live row id after `after` (0 for the first row), or 0 at the end.
    virtual qint64 nextRow(qint64 after) = 0;
    // Whether a live row with this id exists.
    virtual bool hasRow(qint64 rowid) = 0;
    // The value of column `col` of row `rowid` (which hasRow/nextRow gave).
    virtual void read(qint64 rowid, int col, Cell& out) = 0;
    // Several columns of one row at once (how a scan reads): the columns whose bit is set in
    // `columns` (bit 63 stands for column 63 and every column after it) into out[col], `out`
    // holding a cell for every column. Returns the bits of the columns read; a format may leave
    // costly ones (memos) to read(). The default reads column by column.
    virtual quint64 readRow(qint64 rowid, quint64 columns, Cell* out);
    // The number of rows, or an upper estimate (for the query planner).
    virtual qint64 rowEstimate() const = 0;

    // Writes. Values are given for every column (storage form). Each throws DaoError and then
    // has changed nothing.
    virtual qint64 append(const QList<Cell>& values) = 0;
    virtual void update(qint64 rowid, const QList<Cell>& values) = 0;
    virtual void remove(qint64 rowid) = 0;

    // Transactions: begin before the first write, commit makes the writes durable, rollback
    // takes them all back. Savepoints are numbered from 0 as SQLite numbers them; rollbackTo(n)
    // takes back what was written since savepoint(n), release(n) merges n and later into the
    // level before.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void savepoint(int n) = 0;
    virtual void release(int n) = 0;
    virtual void rollbackTo(int n) = 0;
    // Back to a savepoint older than the table's first one in the transaction: everything the
    // transaction wrote to the table goes, and a table made in the transaction is given up (it
    // never comes to exist, nothing of it is written). The transaction itself goes on.
    virtual void rollbackToStart() = 0;
};

// A database of one kind: a folder of table files, or a workbook.
class Database {
public:
    virtual ~Database() = default;
    virtual int kind() const = 0;
    virtual QString location() const = 0;
    // Table names (file names without extension, as they are spelt on disk), sorted.
    virtual QStringList tableNames() = 0;
    // Opens a table by name without regard to case. Throws DaoError 3078 when there is none.
    // The same object is returned while it is open somewhere; it is closed (and a DBF with
    // deleted rows packed) when the last holder lets it go.
    virtual std::shared_ptr<Table> openTable(const QString& name) = 0;
    // Creates a new table. The file appears under its name only when the first transaction on
    // the returned table commits; a rollback leaves no file behind. Throws DaoError (3010 when
    // a table of that name exists, 3163/3421-like errors when a column cannot be stored).
    virtual std::shared_ptr<Table> createTable(const QString& name, const QList<Column>& columns) = 0;
    // How a column would be stored, without creating anything (for the structure window and
    // messages); throws DaoError when the type cannot be stored in this format.
    virtual QList<FieldInfo> mapColumns(const QList<Column>& columns) = 0;
    virtual bool readOnly() const = 0;
};

// Kinds 2 to 14 as the program numbers them, and their connect prefixes.
QString connectPrefix(int kind);           // "dBASE IV;" for 3, "" for 1 and unknown kinds
struct ConnectInfo {
    int kind = 1;        // 1 = a SQLite database (no prefix)
    QString database;    // the DATABASE= part, "" when missing
    bool readOnly = false;
};
// Parses "dBASE IV;DATABASE=/x/;" (prefix case-insensitive, extra key=value parts allowed).
// An unknown prefix throws DaoError 3170.
ConnectInfo parseConnect(const QString& connect);

// Opens a database of kind `kind` at `location` (a folder for kinds 2 to 11, a file for 12 to
// 14; Windows paths with "\" are taken). Throws DaoError 3170 for a kind without a format,
// 3044 for a folder that does not exist.
std::shared_ptr<Database> openDatabase(int kind, const QString& location, bool readOnly = false);

// Whether a format serves the kind (kinds 2 to 8 always; others once registered).
bool hasFormat(int kind);

// Formats register a factory for the kinds they serve.
using DatabaseFactory = std::function<std::shared_ptr<Database>(int kind, const QString& location, bool readOnly)>;
void registerFormat(QList<int> kinds, DatabaseFactory factory);

// "jet:<number>:<text>": how a failure travels through SQLite's error message, the same form
// that jetsql::errorFromSqlite turns back into a DaoError.
QByteArray errorMessage(const DaoError& e);

// The folder-side helpers every folder format shares.
QString nativePath(const QString& location);  // "\" -> "/", no trailing "/" except the root
// The file in `folder` whose name equals `fileName` without regard to case ("" when none).
QString findFileNoCase(const QString& folder, const QString& fileName);

} // namespace isam
