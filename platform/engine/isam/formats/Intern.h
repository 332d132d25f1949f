#pragma once
// Shared by the formats of this folder: a table held in memory with transactions over
// snapshots, and small helpers.
#include "IsamFormat.h"

#include <QDateTime>
#include <functional>
#include <vector>

namespace isam::intern {

[[noreturn]] void fail(int number, const QString& text);
[[noreturn]] void readOnlyError(const QString& why);

// Storage-form date text of a date and time ("YYYY-MM-DD" or with " HH:MM:SS").
QString dateText(const QDate& d, const QTime& t = {});
// Parses the storage text of a date; false when it is none.
bool parseDateText(const QByteArray& text, QDate& d, QTime& t);
// OLE date number (days since 1899-12-30) <-> storage text.
QString oleDateText(double ole);
double oleDateNumber(const QDate& d, const QTime& t);

// Writes `data` to `path` through a temporary file in the same folder that is renamed over it.
void writeFileAtomically(const QString& path, const QByteArray& data);

// Runs `work` in a child process and gives back what it returned. The libraries that read the
// foreign formats (mdbtools, freexl, pxlib) can crash, loop or allocate without end on a damaged
// file; in the child that costs the child only: a crash, a limit reached (time, memory) or a
// killed child is DaoError 3049 with `failure` as its text. A DaoError thrown by `work` comes
// back as it was.
QByteArray isolated(const std::function<QByteArray()>& work, const QString& failure);

// Rows of cells to and from bytes (to carry them out of the child).
QByteArray packRows(const std::vector<QList<Cell>>& rows);
std::vector<QList<Cell>> unpackRows(const QByteArray& bytes);
QByteArray packFields(const QList<FieldInfo>& fields, const QStringList& extra = {});
QList<FieldInfo> unpackFields(const QByteArray& bytes, QStringList* extra = nullptr);

// A table whose rows live in memory once loaded (row id = position + 1). Writes change the
// rows; the transaction's commit hands the whole table to store(), which writes the file.
// Savepoints are snapshots of the row list (the rows themselves are shared, not copied).
class MemoryTable : public Table {
public:
    QString name() const override { return m_name; }
    const QList<FieldInfo>& fields() const override { return m_fields; }
    bool writable(QString* why) const override;

    qint64 nextRow(qint64 after) override;
    bool hasRow(qint64 rowid) override;
    void read(qint64 rowid, int col, Cell& out) override;
    qint64 rowEstimate() const override;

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

protected:
    using Row = QList<Cell>;
    struct State {
        std::vector<Row> rows;
        std::vector<char> live;
        bool dirty = false;
    };

    // Fills m_state.rows (all live) from the file. Called once, before the first row is used.
    virtual void load() = 0;
    // Writes the table as m_state holds it. Throws DaoError and then has written nothing.
    virtual void store() = 0;
    // Why a write of this kind is refused ("" when it is allowed); op is 'a', 'u' or 'd'.
    virtual QString refuse(char op) const = 0;
    // Checks and converts one row for the format; throws DaoError (3163 too long, 3421 ...).
    virtual Row prepare(const QList<Cell>& values) const;

    void ensureLoaded();
    // Writes the table when it changed (store); on failure the rows go back to the last state
    // the file holds.
    void flush(bool inTransaction);
    qint64 liveCount() const;

    QString m_name;
    QList<FieldInfo> m_fields;
    State m_state;
    bool m_loaded = false;
    bool m_inTransaction = false;
    // a table made in this transaction and not yet written: a rollback gives it up
    bool m_unborn = false;
    bool m_givenUp = false;
    State m_begin;
    std::vector<std::pair<int, State>> m_savepoints;
};

} // namespace isam::intern
