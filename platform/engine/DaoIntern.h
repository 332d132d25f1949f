#pragma once
// Internals shared by the engine's source files: statements, error mapping, the keyset.
#include "Dao.h"

#include <sqlite3.h>

#include <QHash>
#include <chrono>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace dao {

// Records the error in DBEngine::Errors() and throws it.
[[noreturn]] void fail(int number, const QStringList& args = {});
[[noreturn]] void failWith(const DaoError& error);
void recordError(const DaoError& error);
// A failed SQLite call as an engine error: our constraint names and trigger messages carry
// Jet's number ("3201:..."), the rest is mapped by SQLite's condition.
DaoError sqliteError(sqlite3* db, int rc);
QString errorText(int number, const QStringList& args = {});

// Runs `body`; a DaoError escaping it is recorded in the Errors collection first.
template <class F>
auto guarded(F&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const DaoError& e) {
        recordError(e);
        throw;
    }
}

// "name" for SQLite.
QString qi(const QString& name);
// 'text' for SQLite.
QString qs(const QString& text);

class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, const QString& sql) { prepare(db, sql); }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt(Stmt&& o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt) { o.m_stmt = nullptr; }
    void prepare(sqlite3* db, const QString& sql);
    bool step();  // true: a row; false: done; throws on error
    void reset() { sqlite3_reset(m_stmt); }
    void bind(int slot, const QVariant& storageValue);
    void bindText(int slot, const QString& text);
    void bindInt(int slot, qint64 v) { sqlite3_bind_int64(m_stmt, slot, v); }
    QString text(int col) const;
    qint64 int64(int col) const { return sqlite3_column_int64(m_stmt, col); }
    bool isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    QVariant value(int col) const;  // the stored value as it is
    int columns() const { return sqlite3_column_count(m_stmt); }
    sqlite3_stmt* get() const { return m_stmt; }
    sqlite3_stmt* release() { auto s = m_stmt; m_stmt = nullptr; return s; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// Binds a value in storage form (integer, real, text, blob or Null) as it is.
void bindStorage(sqlite3_stmt* stmt, int slot, const QVariant& storageValue);
void exec(sqlite3* db, const QString& sql);
// Runs `body` inside its own savepoint: released on success, rolled back on any exception.
void inSavepoint(Database& db, const std::function<void()>& body);

// The row keys of a keyset in their order, in fixed blocks: growing never copies the keys read
// so far, nor holds twice their room. The rows of a forward-only read are numbered 1, 2, 3 ...
// in the order read: those keys are counted, not kept.
class KeyList {
public:
    size_t size() const { return m_numbered ? m_count : m_keys.size(); }
    bool empty() const { return size() == 0; }
    qint64 operator[](size_t i) const { return m_numbered ? qint64(i) + 1 : m_keys[i]; }
    void push_back(qint64 key)
    {
        Q_ASSERT(!m_numbered);
        m_keys.push_back(key);
    }
    void erase(size_t i)
    {
        Q_ASSERT(!m_numbered);
        m_keys.erase(m_keys.begin() + std::ptrdiff_t(i));
    }
    void numberRows()
    {
        m_keys.clear();
        m_count = 0;
        m_numbered = true;
    }
    qint64 nextNumber() { return qint64(++m_count); }  // the key of a forward-only read's next row
    size_t bytesHeld() const { return m_keys.size() * sizeof(qint64); }

private:
    std::deque<qint64> m_keys;
    size_t m_count = 0;
    bool m_numbered = false;
};

// The row keys of a recordset and its clones, collected lazily (8 bytes a row).
// Keys are read in blocks by a statement that is reset before every call returns, so an open
// recordset holds no read lock between calls: other programs and this connection write freely.
// A block continues after the last key read: by key for keysets in key order, by position
// (found again through the last keys read) for keysets in the order of an index. A query that
// has to sort has read all its rows with its first one: its keys are then read to the end at once.
struct Keyset {
    ~Keyset();
    sqlite3* db = nullptr;
    KeyList keys;
    sqlite3_stmt* keyQuery = nullptr;  // the keys from where the last block ended (reset between calls)
    sqlite3_stmt* values = nullptr;    // one row's values by key (bound at keySlot)
    int keySlot = 1;
    int joinKeys = 0;        // over a join: the rowids of the other tables after the key column
    // The rowids of the other tables in the row of `key` (false when the row is gone).
    bool readJoinKeys(qint64 key, QList<qint64>& out);
    bool complete = false;
    quint64 generation = 0;  // grows when keys are removed: one entry of `erasures` each
    std::vector<long long> erasures;  // indexes removed, in order
    long long reached = 0;   // records reached so far (Jet's RecordCount)
    QString tempTable;       // a snapshot's copy of its rows (dropped with the keyset)
    QList<QVariant> params;  // storage values bound at 1..n of both queries
    QList<int> paramTypes;
    QList<int> types;        // DAO types of the columns
    QHash<QString, sqlite3_stmt*> writes;
    QHash<quint64, sqlite3_stmt*> updates;  // the same UPDATE statements by the set of changed columns (owned by `writes`)  // prepared UPDATE/INSERT/DELETE of the recordsets by SQL text
    sqlite3_stmt* writeStatement(const QString& sql);
    // Prepares the key query over `source`, a SELECT with the key as column "datora.key" and the
    // parameters at 1..n; `ordered`: the source has an ORDER BY of its own (else keys come in
    // key order). False when SQLite cannot prepare it.
    bool prepareKeys(const QString& source, bool ordered);
    void detach();  // the database closes: statements finalized, no further reading
    bool fetch(size_t count);  // reads until at least `count` keys are known; false when shorter
    void finish() { fetch(size_t(-1)); }
    // Reads on for about `budget` and returns whether the keyset is complete (Vorauslesen.cpp).
    // A keyset in key order with a known key span (`spanSql`) reads it range by range, each range
    // sized to take a few milliseconds, so a query that matches few rows of a big table never
    // scans far past the budget; other keysets read blocks sized by the time the last one took.
    bool readFor(std::chrono::microseconds budget);
    // The least and the greatest rowid of the table the keys are rowids of; empty: no ranges.
    QString spanSql;
    long long indexOf(qint64 key);  // completes the keyset as far as needed; -1 when absent
    void bindParams(sqlite3_stmt* stmt) const;
    bool readRow(qint64 key, QList<QVariant>& out);  // false when the row is gone
    // A forward-only result: the rows come straight from `sql` (no copy, no keys of the base
    // table); the statement holds SQLite's read lock until the last row is read or the
    // recordset closes. Moving back to a row more than a few rows behind fails with 3219.
    void prepareStream(const QString& sql);
    bool streaming = false;
    // A forward-only read on to its next row, the row's values left in the statement (`keyQuery`)
    // and not kept; false at the end.
    bool stepStream();
    const QList<QVariant>* streamedRow(qint64 number) const;  // a row of those kept, or null
    // The rows as recordsets of this keyset last read them (the latest kReadsKept), for the
    // write-conflict check of Update and Delete; kept for updatable recordsets only.
    static constexpr size_t kReadsKept = 1024;
    bool keepReads = false;
    void rememberRead(qint64 key, const QList<QVariant>& values);
    const QList<QVariant>* asRead(qint64 key) const;
    void forgetRead(qint64 key) { reads.erase(key); }
    void forgetReads() { reads.clear(); readOrder.clear(); }
    // A row added through the recordset: at the end of the keyset once it is read to its end.
    void add(qint64 key);
    long long addedCount() const { return (long long)addedInOrder.size(); }

private:
    void readBlock(size_t want);
    void readRange(qint64 after, qint64 upTo);  // key order: every key in (after, upTo]
    bool readSpan();                            // rangeMin/rangeMax from spanSql; false without
    qint64 resumeKey() const;                   // key order: the keys up to it are all known
    QString keySource;               // the source of prepareKeys
    sqlite3_stmt* rangeQuery = nullptr;
    bool spanRead = false, hasSpan = false;
    qint64 rangeMin = 0, rangeMax = 0;
    bool hasScanned = false;
    qint64 scannedTo = 0;            // key order: every key up to it has been read
    qint64 rangeWidth = 4096;        // keys of the next range, adapted to the time ranges take
    size_t timedBlock = 256;         // keys of the next timed block without ranges
    void readStream(size_t count);
    std::deque<std::pair<qint64, QList<QVariant>>> streamed;  // the last rows read, by their number
    bool ordered = false;
    int resumeSlot = 0, limitSlot = 0;  // key order: after key ?resumeSlot; index order: offset ?resumeSlot
    bool hasLastKey = false;
    qint64 lastKey = 0;          // key order: the last key the query gave
    long long consumed = 0;      // index order: rows of the query read so far
    std::deque<qint64> recent;   // index order: the last keys read, to find the place again
    std::unordered_set<qint64> added;
    std::vector<qint64> addedInOrder;
    struct ReadRow {
        QList<QVariant> values;
        quint64 stamp = 0;
    };
    std::unordered_map<qint64, ReadRow> reads;
    std::deque<std::pair<qint64, quint64>> readOrder;  // oldest first; an entry whose stamp differs was read again since
    quint64 readStamp = 0;
};

// Field type helpers.
bool isTextType(int type);
int impliedSize(int type);
int typeFromDeclared(const QString& declared, int* size);
QString declaredType(int type, int size);
// Converts a program value for a field; throws 3421 when it does not convert, 3163 when a text
// is too long for its field.
QVariant toStorageChecked(const QVariant& value, int type, int size, const QString& fieldName);
QVariant fromStorage(const QVariant& stored, int type);

// Jet object-name rules (3125).
void checkName(const QString& name);
QString nowText();
QDateTime fromStoredTime(const QString& text);

// Finds the top-level FROM of a SQLite SELECT (the offset of the keyword) or -1.
int topLevelFrom(const QString& sql);

} // namespace dao
