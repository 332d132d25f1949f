// Recordsets over a lazy keyset: navigation, bookmarks, Find, editing.
#include "DaoIntern.h"
#include "JetSql.h"
#include "JetWerte.h"
#include "Katalog.h"
#include "Regelpruefung.h"

#include <QtEndian>

namespace dao {

// Sets up everything but the fields, which addField appends. The database is held twice: the weak
// pointer tells whether it still exists, the raw one lets openDatabase answer without taking a
// share. The fields must be set before the first fetch, as that already places the recordset on
// row 0.
void Internal::initRecordset(Database& db, Recordset& rs, const std::shared_ptr<Keyset>& keys, int type, int options,
                             const QString& name, const QString& sql, const QString& base, bool updatable)
{
    rs.m_db = db.weak_from_this();
    rs.m_database = &db;
    rs.m_type = type;
    rs.m_options = options;
    rs.m_name = name;
    rs.m_sql = sql;
    rs.m_baseTable = base;
    rs.m_baseSql = qi(base);
    rs.m_updatable = updatable;
    rs.m_keys = keys;
    // What was read matters later only to Edit, Update and Delete, which compare it with the
    // stored record, so keeping it is tied to being updatable.
    keys->keepReads = updatable;
    rs.m_fields.m_owner = Fields::Owner::Recordset;
    track(db, keys);
    // Opening reads the first key only.
    if (keys->fetch(1)) {
        rs.setCurrent(0);
    } else {
        // With no row at all the position stays before the first; BOF and Eof both answer true
        // then, because they look at the empty key list before the position.
        rs.m_pos = -1;
    }
}

void Internal::addField(Recordset& rs, const FieldPtr& f) { rs.m_fields.m_items.push_back(f); }


// Fields are shared pointers and may outlive the recordset. With the back pointer cleared, a field
// still held by a caller fails with 3420 instead of reaching into a destroyed object.
Recordset::~Recordset()
{
    for (auto& f : m_fields.m_items)
        f->m_recordset = nullptr;
}

// Gives the caller a share, so the database lives at least as long as the operation that uses it.
// Fails with 3420 if the database or this recordset is closed.
DatabasePtr Recordset::database() const
{
    auto db = m_db.lock();
    if (!db || db->isClosed() || m_closed || !m_keys)
        fail(3420);
    return db;
}

const Database* Recordset::openDatabase() const
{
    // The order of the tests matters: the raw pointer may be followed only after the weak one has
    // shown that the database still exists.
    if (m_closed || !m_keys || m_db.expired() || m_database->isClosed())
        return nullptr;
    return m_database;
}

// Asked by every move and every value read: checks without taking a share of the database.
void Recordset::ensureOpen() const
{
    if (!openDatabase())
        fail(3420);
}

// Gives up this recordset's share of the keys only; a clone holds its own share and goes on
// working.
void Recordset::Close()
{
    m_closed = true;
    m_keys.reset();
}

// Positions of this recordset follow the rows that it or a clone deleted.
void Recordset::resync() const
{
    // A closed recordset has no keys, and AbsolutePosition calls this without checking for that
    // first.
    if (!m_keys)
        return;
    // The key set logs each erased position, and generation counts the log's entries. Every
    // recordset on the keys replays the entries it has not seen, in order, as each position refers
    // to the list as it stood then. At position 5 with erasures 2 and 4 waiting: 2 moves it to 4,
    // then 4 hits it and marks the record deleted.
    while (m_generation < m_keys->generation) {
        const long long removed = m_keys->erasures[size_t(m_generation++)];
        if (removed < m_pos) {
            --m_pos;
        } else if (removed == m_pos) {
            // The position is kept, and the row that followed the deleted one now has this index.
            // MoveNext, Move, Eof and FindNext rely on that.
            m_currentDeleted = true;
            m_valuesLoaded = false;
        }
    }
}

// Makes an already fetched row current; callers fetch it first, since the index is not checked
// here. Waiting erasures are replayed before the position is set, or the next resync would shift
// the new position by deletions that happened earlier.
void Recordset::setCurrent(long long index)
{
    resync();
    m_pos = index;
    m_posKey = m_keys->keys[size_t(index)];
    m_currentDeleted = false;
    m_valuesLoaded = false;
    // Moving to a row drops an edit in progress without writing it.
    m_editMode = dbEditNone;
    // The furthest row visited is shared with the clones and is what RecordCount reports for all
    // types but tables.
    m_keys->reached = std::max(m_keys->reached, index + 1);
}

bool Recordset::ReadAhead(int milliseconds)
{
    return guarded([&] {
        ensureOpen();
        // Zero or a negative time is raised to one millisecond. The result tells whether all keys
        // are read.
        const bool alle = m_keys->readFor(std::chrono::milliseconds(std::max(1, milliseconds)));
        // Keys read ahead count as reached, so RecordCount grows although the current record stays
        // where it is.
        m_keys->reached = std::max(m_keys->reached, (long long)m_keys->keys.size());
        return alle;
    });
}

// Turns a zero-based index into the number of keys needed: index 4 needs 5 keys. A negative index
// is refused without fetching.
bool Recordset::fetchTo(long long index) const { return index >= 0 && m_keys->fetch(size_t(index) + 1); }

long long Recordset::key() const
{
    resync();
    // Tested before the range: once the last of ten rows is deleted, the position is 9 with nine
    // keys left, and the range test would report 3021 for what is a deleted record.
    if (m_currentDeleted)
        fail(3167);
    if (m_pos < 0 || m_pos >= (long long)m_keys->keys.size())
        fail(3021);
    // The copy made by setCurrent; the key list is asked only for its size.
    return m_posKey;
}

bool Recordset::BOF() const
{
    return guarded([&] {
        ensureOpen();
        resync();
        // An empty recordset is at its beginning and its end at once, whatever its position says.
        if (m_keys->keys.empty() && !m_keys->fetch(1))
            return true;
        return m_pos < 0;
    });
}

bool Recordset::Eof() const
{
    return guarded([&] {
        ensureOpen();
        resync();
        if (m_keys->keys.empty() && !m_keys->fetch(1))
            return true;
        // A deleted record's position belongs to the row after it, so this is the end only if no
        // further key can be fetched for that position.
        if (m_currentDeleted)
            return m_pos >= (long long)m_keys->keys.size() && !m_keys->fetch(size_t(m_pos) + 1);
        return m_pos >= (long long)m_keys->keys.size();
    });
}

// A table reads all its keys and reports the full count. Other types report the rows reached so
// far: for a query of 1000 rows, 1 after opening and 1000 after MoveLast.
long long Recordset::RecordCount() const
{
    return guarded([&]() -> long long {
        ensureOpen();
        if (m_type == dbOpenTable) {
            m_keys->finish();
            return (long long)m_keys->keys.size();
        }
        return std::min<long long>(m_keys->reached, (long long)m_keys->keys.size() + m_keys->addedCount());
    });
}

long long Recordset::KeyBytes() const { return m_keys ? (long long)m_keys->keys.bytesHeld() : 0; }

// Zero-based. Answers -1 instead of failing when the recordset is closed, the record is deleted or
// the position lies outside the rows.
long long Recordset::AbsolutePosition() const
{
    resync();
    if (!m_keys || m_currentDeleted || m_pos < 0 || m_pos >= (long long)m_keys->keys.size())
        return -1;
    return m_pos;
}

void Recordset::SetAbsolutePosition(long long position)
{
    guarded([&] {
        ensureOpen();
        // Keys are fetched up to the wanted position. If there are not that many, 3001 is raised
        // and the current record stays.
        if (!fetchTo(position))
            fail(3001);
        setCurrent(position);
    });
}

// Measured against RecordCount, so against the rows reached so far except for tables. Position 4
// of 10 gives 50; a query just opened stands at position 0 of 1 and gives 100.
double Recordset::PercentPosition() const
{
    const long long n = RecordCount();
    const long long p = AbsolutePosition();
    return n <= 0 || p < 0 ? 0.0 : 100.0 * double(p + 1) / double(n);
}

void Recordset::MoveFirst()
{
    guarded([&] {
        ensureOpen();
        if (!m_keys->fetch(1))
            fail(3021);
        setCurrent(0);
    });
}

void Recordset::MoveLast()
{
    guarded([&] {
        ensureOpen();
        // The last row is known only when all keys have been read, so this can take long on a
        // large result.
        m_keys->finish();
        if (m_keys->keys.empty())
            fail(3021);
        setCurrent((long long)m_keys->keys.size() - 1);
    });
}

void Recordset::MoveNext()
{
    guarded([&] {
        ensureOpen();
        resync();
        // After a deletion the following row already has this position, so the move must not skip
        // over it.
        const long long next = m_currentDeleted ? m_pos : m_pos + 1;
        // Stepping from the last row to the end is allowed; a further step from the end is an
        // error.
        if (m_pos >= (long long)m_keys->keys.size() && !m_currentDeleted)
            fail(3021);
        if (m_keys->keys.empty() && !m_keys->fetch(1)) {
            // Deleting the last record leaves the recordset at its end, as moving on from any
            // deleted record does.
            if (!m_currentDeleted)
                fail(3021);
            m_pos = 0;
            m_currentDeleted = false;
            m_valuesLoaded = false;
            m_editMode = dbEditNone;
            return;
        }
        if (!fetchTo(next)) {
            // The end is the position one past the last key. Arriving there is no failure; reading
            // a value there is, as key() raises 3021.
            m_pos = (long long)m_keys->keys.size();
            m_currentDeleted = false;
            m_valuesLoaded = false;
            m_editMode = dbEditNone;
            return;
        }
        setCurrent(next);
    });
}

void Recordset::MovePrevious()
{
    guarded([&] {
        ensureOpen();
        resync();
        if (m_pos < 0 || (m_keys->keys.empty() && !m_keys->fetch(1)))
            fail(3021);
        // Holds for a deleted record too, since the rows before it did not shift. From the end
        // position it leads to the last row.
        const long long prev = m_pos - 1;
        if (prev < 0) {
            m_pos = -1;
            m_currentDeleted = false;
            m_valuesLoaded = false;
            m_editMode = dbEditNone;
            return;
        }
        fetchTo(prev);
        // The index is limited to the last key held, as setCurrent does not check it.
        setCurrent(std::min<long long>(prev, (long long)m_keys->keys.size() - 1));
    });
}

// Moves relative to the current record or, if given, to a bookmark, which is the 8-byte form made
// by Bookmark. A target outside the rows leads to the beginning or the end without an error, but
// moving further out from there fails with 3021.
void Recordset::Move(long long rows, const QByteArray& start)
{
    guarded([&] {
        ensureOpen();
        resync();
        long long from = m_pos;
        if (!start.isEmpty()) {
            if (start.size() != 8)
                fail(3159);
            // A bookmark whose key is not in this key set, such as that of a deleted row, is
            // refused before anything has changed.
            from = m_keys->indexOf(qFromLittleEndian<qint64>(start.constData()));
            if (from < 0)
                fail(3159);
        } else {
            if ((m_pos < 0 && rows < 0) || (m_pos >= (long long)m_keys->keys.size() && rows > 0 && !m_currentDeleted))
                fail(3021);
            // From a deleted record at position 5, Move(1) must land on 5, where the next row now
            // stands, while Move(-1) goes to 4 without correction. A bookmarked start needs none,
            // as its row is still in the list.
            if (m_currentDeleted && rows > 0)
                --rows;
        }
        if (rows == 0) {
            if (from < 0 || !fetchTo(from))
                fail(3021);
            // Moving by zero makes the row current again, which discards the loaded values, so the
            // next read fetches them anew.
            setCurrent(from);
            return;
        }
        const long long target = from + rows;
        if (target < 0) {
            m_pos = -1;
            m_currentDeleted = false;
            m_valuesLoaded = false;
            return;
        }
        if (!fetchTo(target)) {
            m_pos = (long long)m_keys->keys.size();
            m_currentDeleted = false;
            m_valuesLoaded = false;
            return;
        }
        setCurrent(target);
    });
}

// The bookmark is the row's key, not its position, so it stays right when other rows are deleted
// and also fits a clone. It is written low byte first: key 258 begins with the bytes 02 01,
// followed by six zeros.
QByteArray Recordset::Bookmark() const
{
    return guarded([&] {
        ensureOpen();
        const qint64 k = key();
        QByteArray b(8, Qt::Uninitialized);
        qToLittleEndian<qint64>(k, b.data());
        return b;
    });
}

void Recordset::SetBookmark(const QByteArray& bookmark)
{
    guarded([&] {
        ensureOpen();
        if (bookmark.size() != 8)
            fail(3159);
        const long long i = m_keys->indexOf(qFromLittleEndian<qint64>(bookmark.constData()));
        if (i < 0)
            fail(3159);
        setCurrent(i);
    });
}

// Key of the record last written by Update, in the form SetBookmark takes. Update does not move to
// a new record, so this is the way to it. Fails with 3021 before the first successful Update.
QByteArray Recordset::LastModified() const
{
    return guarded([&] {
        if (!m_hasLastModified)
            fail(3021);
        QByteArray b(8, Qt::Uninitialized);
        qToLittleEndian<qint64>(m_lastModified, b.data());
        return b;
    });
}

// ---------------------------------------------------------------------------------------------
void Recordset::load() const
{
    // Values are live: any change on the connection since the last read reads them again.
    const Database* dbv = openDatabase();
    if (!dbv)
        fail(3420);
    // SQLite's counter covers the changes made over this connection, but a rollback restores old
    // values without counting, hence the second term. Writes by other connections do not show in
    // it; RefreshRecord reads in any case.
    const qint64 version = sqlite3_total_changes64(dbv->handle()) + dbv->m_rollbacks;
    if (m_valuesLoaded && m_valuesVersion == version)
        return;
    m_valuesVersion = version;
    const qint64 k = key();
    if (!readStored(k, m_values))
        fail(3167);
    // Becomes the state that a later Edit or Delete, also one through a clone, compares with the
    // stored record.
    m_keys->rememberRead(k, m_values);
    m_valuesLoaded = true;
}

// The record's values as they are stored now.
bool Recordset::readStored(qint64 key, QList<QVariant>& out) const
{
    if (m_keys->readRow(key, out))
        return true;
    // A row that no longer meets the selection (changed since) still shows its values.
    if (m_baseTable.isEmpty())
        return false;
    auto db = database();
    QStringList cols;
    for (int i = 0; i < m_fields.Count(); ++i) {
        const Field& f = *m_fields.m_items[size_t(i)];
        // A column that is not a field of the base table is read as NULL but keeps its place, so
        // that result column i still belongs to field i.
        cols << (f.m_updatable && !f.m_sourceField.isEmpty() && writesTo(i, m_baseTable) ? qi(f.m_sourceField) : QStringLiteral("NULL"));
    }
    Stmt s(db->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(cols.join(QStringLiteral(", ")), m_baseSql));
    s.bindInt(1, key);
    if (!s.step())
        return false;
    out.resize(m_fields.Count());
    for (int i = 0; i < m_fields.Count(); ++i)
        out[i] = s.isNull(i) ? NullWert() : jetsql::readValue(s.get(), i, m_keys->types.value(i));
    return true;
}

namespace {
// A Null matches only a Null and a missing value only a missing one; other values are compared as
// variants.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (IstNull(a) || IstNull(b) || !a.isValid() || !b.isValid())
        return IstNull(a) == IstNull(b) && a.isValid() == b.isValid();
    return a == b;
}

// Runs `body` holding the file's write lock from its start, so that the comparison with the
// stored record and the write see the same record. Inside an open transaction the body runs
// in it as it is.
void underWriteLock(Database& db, const std::function<void()>& body)
{
    sqlite3* h = db.handle();
    // With autocommit off a transaction is already open, and SQLite does not nest BEGIN. Commit or
    // rollback is then left to whoever opened it.
    if (!sqlite3_get_autocommit(h)) {
        body();
        return;
    }
    // IMMEDIATE takes the write lock now. A plain BEGIN would take it at the first write, leaving
    // room for another connection to change the record after the comparison.
    const int rc = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failWith(sqliteError(h, rc));
    try {
        body();
    } catch (...) {
        // After some errors SQLite has already rolled back by itself; there is then no transaction
        // left to end.
        if (!sqlite3_get_autocommit(h))
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    const int done = sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    if (done != SQLITE_OK) {
        // Taken before the ROLLBACK, which would replace the connection's last error.
        const DaoError e = sqliteError(h, done);
        if (!sqlite3_get_autocommit(h))
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        failWith(e);
    }
}
} // namespace

// Optimistic locking: the columns must hold what was read. Else the stored record becomes
// what was read (the caller may show it, and a second write goes over it) and 3197 is thrown.
void Recordset::requireUnchanged(qint64 key, const QList<QVariant>& asRead, const QList<int>& columns)
{
    QList<QVariant> now;
    // The record has been deleted meanwhile, so there is nothing left to compare.
    if (!readStored(key, now))
        fail(3167);
    bool same = true;
    // Only the columns asked for count. Update passes the fields it is about to write, so another
    // user's change to a different field raises no conflict; Delete passes all columns of the base
    // table.
    for (int i : columns)
        same = same && sameValue(asRead.value(i), now.value(i));
    if (same)
        return;
    m_keys->rememberRead(key, now);
    // Edit took its own copy of what was read, so that copy must follow too; otherwise a repeated
    // Update would fail again on the same difference.
    if (m_editMode == dbEditInProgress)
        m_asRead = now;
    m_valuesLoaded = false;
    fail(3197);
}

// The columns Delete compares. In a query, values that come from other tables are left out: a
// change there does not alter the row being deleted.
QList<int> Recordset::ownColumns() const
{
    QList<int> out;
    for (int i = 0; i < m_fields.Count(); ++i) {
        const Field& f = *m_fields.m_items[size_t(i)];
        if (m_type == dbOpenTable || (!f.m_sourceField.isEmpty() && f.m_sourceTable.compare(m_baseTable, Qt::CaseInsensitive) == 0))
            out << i;
    }
    return out;
}

// Reads the record whatever the change counter says, so writes by other connections become
// visible.
void Recordset::RefreshRecord()
{
    guarded([&] {
        ensureOpen();
        const qint64 k = key();
        QList<QVariant> now;
        if (!readStored(k, now))
            fail(3167);
        m_keys->rememberRead(k, now);
        // Values typed so far stay in the buffer; only the basis of comparison moves. The
        // following Update therefore overwrites what was just read without raising 3197.
        if (m_editMode == dbEditInProgress) {
            m_asRead = now;
            m_hasAsRead = true;
        }
        m_values = now;
        m_valuesLoaded = true;
        m_valuesVersion = sqlite3_total_changes64(m_database->handle()) + m_database->m_rollbacks;
    });
}

// Gives the value a caller sees. In AddNew each field comes from the buffer; in Edit only the
// fields already set do, and the others show the stored record.
QVariant Recordset::fieldValue(int column) const
{
    // The usual case first: values of the current record read before, nothing changed since.
    if (m_editMode == dbEditNone && m_valuesLoaded && column >= 0 && column < m_values.size()) {
        // A different generation means that a row was deleted since. It may be this one, so the
        // slower way below has to find out.
        const Database* db = openDatabase();
        if (db && m_generation == m_keys->generation
            && m_valuesVersion == sqlite3_total_changes64(db->handle()) + db->m_rollbacks)
            return m_values.at(column);
    }
    return guarded([&] {
        ensureOpen();
        if (m_editMode == dbEditAdd || (m_editMode == dbEditInProgress && m_changed.value(column)))
            return m_buffer.value(column);
        load();
        return m_values.value(column);
    });
}

void Recordset::setFieldValue(int column, const QVariant& value)
{
    guarded([&] {
        ensureOpen();
        // A value can be set only between Edit or AddNew and Update; otherwise 3020.
        if (m_editMode == dbEditNone)
            fail(3020);
        const Field& f = *m_fields.m_items[size_t(column)];
        if (!f.m_updatable)
            fail(3164, {f.m_name});
        // Converted and checked at the assignment, so an unfit value fails here and names its
        // field, not later in Update. The size limit applies to text only.
        const QVariant stored = toStorageChecked(value, f.m_type, f.m_type == dbText ? f.Size() : 0, f.m_name);
        // The buffer takes the value as it comes back from its stored form, so reading the field
        // before Update already shows what will be kept.
        m_buffer[column] = fromStorage(stored, f.m_type);
        m_stored[column] = stored;
        m_changed[column] = true;
    });
}

// Only a field of a recordset has a value: others fail with 3219, and one whose recordset is gone
// with 3420.
QVariant Field::Value() const
{
    if (m_kind != Kind::Recordset)
        fail(3219);
    if (!m_recordset)
        fail(3420);
    return m_recordset->fieldValue(m_column);
}

void Field::SetValue(const QVariant& value)
{
    if (m_kind != Kind::Recordset)
        fail(3219);
    if (!m_recordset)
        fail(3420);
    m_recordset->setFieldValue(m_column, value);
}

// Passes by the edit buffer, so during an Edit it gives the stored value even of a field that was
// already set.
QVariant Field::OriginalValue() const
{
    if (m_kind != Kind::Recordset || !m_recordset)
        fail(3420);
    return guarded([&] {
        m_recordset->load();
        return m_recordset->m_values.value(m_column);
    });
}

void Recordset::Edit()
{
    guarded([&] {
        auto db = database();
        if (!m_updatable)
            fail(db->Updatable() ? 3027 : 3027);
        const qint64 k = key();  // a current record that is not deleted
        // What this recordset or a clone read of the record is what Update compares against.
        const QList<QVariant>* seen = m_keys->asRead(k);
        // A record that was not read before has no basis for a comparison; Update then writes
        // without one.
        m_hasAsRead = seen != nullptr;
        // A copy, because the remembered values can be replaced while the edit is going on, for
        // instance when a clone reads the record again.
        m_asRead = seen ? *seen : QList<QVariant>();
        const int n = m_fields.Count();
        // Buffers of the right size are used again. Their old contents do not show, as only
        // columns marked as changed are read from them during an Edit.
        if (m_buffer.size() != n) {
            m_buffer = QList<QVariant>(n);
            m_stored = QList<QVariant>(n);
        }
        m_changed.fill(false, n);
        m_editMode = dbEditInProgress;
    });
}

void Recordset::AddNew()
{
    guarded([&] {
        auto db = database();
        if (!m_updatable)
            fail(3027);
        // Fields without a default read as Null until they are set. The position does not move, so
        // the former record is current again after Update or CancelUpdate.
        m_buffer = QList<QVariant>(m_fields.Count(), NullWert());
        m_stored = QList<QVariant>(m_fields.Count());
        m_changed = QList<bool>(m_fields.Count(), false);
        // Default values as the new record will get them.
        if (db->GetTableDefs().Contains(m_baseTable)) {
            const auto td = db->GetTableDefs().Item(m_baseTable);
            for (int i = 0; i < m_fields.Count(); ++i) {
                const auto& f = m_fields.m_items[size_t(i)];
                if (!f->m_updatable || f->m_sourceField.isEmpty() || !writesTo(i, m_baseTable) || !td->GetFields().Contains(f->m_sourceField))
                    continue;
                // The default goes to the buffer for display only. The column is not marked as
                // changed, so the INSERT leaves it out and the database applies the default
                // itself.
                const QString def = Internal::sqliteDefaultOf(*td->GetFields().Item(f->m_sourceField));
                if (def.isEmpty())
                    continue;
                // A default that cannot be evaluated on its own is shown as Null; it must not
                // prevent a new record.
                try {
                    Stmt s(db->handle(), QStringLiteral("SELECT ") + def);
                    if (s.step() && !s.isNull(0))
                        m_buffer[i] = jetsql::readValue(s.get(), 0, f->m_type);
                } catch (const DaoError&) {
                }
            }
        }
        m_editMode = dbEditAdd;
    });
}

// Nothing reaches the file before Update, so forgetting the buffered changes is enough.
void Recordset::CancelUpdate()
{
    guarded([&] {
        if (m_editMode == dbEditNone)
            fail(3020);
        m_editMode = dbEditNone;
        m_changed.fill(false);
        m_hasAsRead = false;
    });
}

// The validation rules that a write of these fields must keep: {criteria, number, text}.
QList<Recordset::Rule> Recordset::validationRules(Database& db, const QString& table, const QList<int>& changed, bool adding) const
{
    QList<Rule> out;
    if (!db.GetTableDefs().Contains(table))
        return out;
    const auto td = db.GetTableDefs().Item(table);
    // A new row touches every field of its table, set or not, since a default or a Null can break
    // a rule as well.
    bool anyTouched = adding;
    for (int i : changed)
        anyTouched = anyTouched || writesTo(i, table);
    if (!anyTouched)
        return out;
    for (const auto& tf : td->GetFields()) {
        if (tf->ValidationRule().trimmed().isEmpty())
            continue;
        bool touched = adding;
        for (int i : changed)
            touched = touched || (writesTo(i, table) && m_fields.m_items[size_t(i)]->m_sourceField.compare(tf->Name(), Qt::CaseInsensitive) == 0);
        if (touched)
            out.append({fieldRuleCondition(tf->Name(), tf->ValidationRule()), 3317, tf->ValidationText(), tf->Name(), tf->ValidationRule(), td->Name()});
    }
    // A table's rule may relate several fields, so it applies to any write that touches the table.
    if (!td->ValidationRule().trimmed().isEmpty())
        out.append({td->ValidationRule(), 3316, td->ValidationText(), td->Name(), td->ValidationRule(), td->Name()});
    return out;
}

// Whether the column writes a field of that table (over a join, the column's own table).
bool Recordset::writesTo(int column, const QString& table) const
{
    const Field& f = *m_fields.m_items[size_t(column)];
    // Without a join every column counts as the base table's, whatever its source table says.
    if (m_joined.isEmpty())
        return table.compare(m_baseTable, Qt::CaseInsensitive) == 0;
    return f.m_sourceTable.compare(table, Qt::CaseInsensitive) == 0;
}

// Over a join: the columns among these that write another table than the base table.
QList<int> Recordset::otherTablesColumns(const QList<int>& columns) const
{
    QList<int> out;
    if (!m_joined.isEmpty())
        for (int i : columns)
            if (!writesTo(i, m_baseTable))
                out << i;
    return out;
}

// Over a join each changed field writes the row of its own table that the record meets.
void Recordset::writeJoinedRows(Database& db, qint64 key, const QList<int>& changed)
{
    if (changed.isEmpty())
        return;
    // One rowid for each joined table, in the order of m_joined; checkRules relies on the same
    // order.
    QList<qint64> rows;
    if (!m_keys->readJoinKeys(key, rows))
        fail(3167);
    // Step -1 stands for the base table, whose rowid is the record's key; from 0 on the joined
    // tables follow. Each table gets at most one UPDATE.
    for (int t = -1; t < m_joined.size(); ++t) {
        const QString table = t < 0 ? m_baseTable : m_joined[t];
        QList<int> columns;
        for (int i : changed)
            if (writesTo(i, table))
                columns << i;
        if (columns.isEmpty())
            continue;
        QStringList sets;
        // Parameters are numbered within this table's columns: two columns take ?1 and ?2, and the
        // rowid then takes ?3.
        for (int i = 0; i < columns.size(); ++i)
            sets << QStringLiteral("%1 = ?%2").arg(qi(m_fields.m_items[size_t(columns[i])]->m_sourceField)).arg(i + 1);
        sqlite3_stmt* st = m_keys->writeStatement(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                                      .arg(t < 0 ? m_baseSql : qi(table), sets.join(QStringLiteral(", ")))
                                                      .arg(columns.size() + 1));
        for (int i = 0; i < columns.size(); ++i)
            bindStorage(st, i + 1, m_stored[columns[i]]);
        sqlite3_bind_int64(st, int(columns.size()) + 1, t < 0 ? key : rows.value(t));
        const int rc = sqlite3_step(st);
        // Reset before the result is examined, so that the statement is not left in mid-run when
        // the failure is thrown.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            failWith(sqliteError(db.handle(), rc));
        // The row is gone. Updates already made to other tables are taken back by the savepoint
        // that Update sets around this call.
        if (sqlite3_changes64(db.handle()) == 0)
            fail(3167);
    }
}

// A new record over a join: what was typed into the other tables' fields must be what the
// new row meets there (a copy of a record); such fields do not make or change those rows.
void Recordset::requireJoinedValues(qint64 key, const QList<int>& columns)
{
    if (columns.isEmpty())
        return;
    QList<QVariant> row;
    // Read through the join after the INSERT, so the row shows what its own link fields lead to.
    // If a customer name was typed that differs from the one the new row meets, 3164 is raised and
    // the savepoint undoes the INSERT.
    const bool met = m_keys->readRow(key, row);
    for (int i : columns)
        if (!met || !sameValue(row.value(i), m_buffer.value(i)))
            fail(3164, {m_fields.m_items[size_t(i)]->m_name});
}

void Recordset::checkRules(Database& db, const QList<Rule>& rules, qint64 key) const
{
    auto schema = Internal::schema(db);
    QList<qint64> rows;
    if (!m_joined.isEmpty())
        m_keys->readJoinKeys(key, rows);
    for (const Rule& r : rules) {
        const int joined = m_joined.indexOf(r.table);
        // The record meets no row in that table, so there is nothing to check.
        if (joined >= 0 && joined >= rows.size())
            continue;
        const qint64 rowKey = joined >= 0 ? rows[joined] : key;
        // Looks for the row among those that break the rule. If the rule evaluates to Null, so
        // does its negation, and the row passes.
        const jetsql::Translation t = jetsql::translateWithCriteria(
            QStringLiteral("SELECT * FROM ") + jetsql::quoteName(joined >= 0 ? r.table : m_baseTable), QStringLiteral("NOT (") + r.criteria + QLatin1Char(')'), *schema);
        const int from = topLevelFrom(t.sql);
        if (from < 0)
            continue;
        // The rowid is inserted as an extra column before the outermost FROM, so that the
        // enclosing query can pick out the one row just written.
        Stmt s(db.handle(), QStringLiteral("SELECT count(*) FROM (%1) WHERE \"datora.key\" = ?1")
                                .arg(t.sql.left(from) + QStringLiteral(", rowid AS \"datora.key\" ") + t.sql.mid(from)));
        s.bindInt(1, rowKey);
        // The rule's own text takes precedence; without one the standard message is filled with
        // the rule and the object's name.
        if (s.step() && s.int64(0) > 0)
            failWith(DaoError(r.number, r.text.isEmpty() ? errorText(r.number, {r.rule, r.object}) : r.text));
    }
}

void Recordset::Update(int type, bool force)
{
    Q_UNUSED(type);
    guarded([&] {
        auto db = database();
        if (m_editMode == dbEditNone)
            fail(3020);
        db->requireWritable();
        QList<int> changed;
        // One bit for each changed field, under which the prepared UPDATE is kept: fields 0 and 3
        // give 1 + 8 = 9. Editing the same fields in row after row then reuses one statement.
        quint64 mask = 0;
        for (int i = 0; i < m_fields.Count(); ++i)
            if (m_changed.value(i)) {
                changed << i;
                mask |= i < 64 ? (quint64(1) << i) : 0;
            }
        // Fields from 64 on have no bit, so in a wider recordset different sets of fields could
        // share a mask and get the wrong statement.
        const bool maskUsable = m_fields.Count() <= 64;
        auto columnsSql = [&] {
            QStringList cols;
            for (int i : changed)
                cols << qi(m_fields.m_items[size_t(i)]->m_sourceField);
            return cols;
        };
        // One statement is atomic by itself (its triggers included): no savepoint needed.
        auto run = [&](sqlite3_stmt* st, qint64 keyAt) {
            for (int i = 0; i < changed.size(); ++i)
                bindStorage(st, i + 1, m_stored[changed[i]]);
            if (keyAt)
                sqlite3_bind_int64(st, int(changed.size()) + 1, keyAt);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE)
                failWith(sqliteError(db->handle(), rc));
        };
        const bool adding = m_editMode == dbEditAdd;
        auto write = [&] {
            if (m_editMode == dbEditInProgress) {
                const qint64 k = key();
                // The caller can force the write over a record that changed since it was read.
                if (m_hasAsRead && !force && !changed.isEmpty())
                    requireUnchanged(k, m_asRead, changed);
                if (!m_joined.isEmpty()) {
                    writeJoinedRows(*db, k, changed);
                } else if (!changed.isEmpty()) {
                    sqlite3_stmt* st = maskUsable ? m_keys->updates.value(mask) : nullptr;
                    if (st) {
                        sqlite3_reset(st);
                    } else {
                        const QStringList cols = columnsSql();
                        QStringList sets;
                        for (int i = 0; i < cols.size(); ++i)
                            sets << QStringLiteral("%1 = ?%2").arg(cols[i]).arg(i + 1);
                        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(m_baseSql, sets.join(QStringLiteral(", "))).arg(cols.size() + 1);
                        st = m_keys->writeStatement(sql);
                        if (maskUsable)
                            m_keys->updates.insert(mask, st);
                    }
                    run(st, k);
                    // No row was hit: the record was deleted after it became current.
                    if (sqlite3_changes64(db->handle()) == 0)
                        fail(3167);
                }
                m_lastModified = k;
            } else {
                // Over a join a new record is a new row of the table each row is a row of.
                const QList<int> others = otherTablesColumns(changed);
                // These columns belong to other tables and cannot go into this INSERT. They are
                // checked once the row exists, and then put back into the list.
                for (int i : others)
                    changed.removeOne(i);
                const QStringList cols = columnsSql();
                QStringList marks;
                for (int i = 0; i < cols.size(); ++i)
                    marks << QStringLiteral("?%1").arg(i + 1);
                // SQLite accepts no empty column list, so a record in which nothing was set needs
                // its own form of INSERT.
                run(m_keys->writeStatement(cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_baseSql)
                                                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                                .arg(m_baseSql, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))),
                    0);
                m_lastModified = sqlite3_last_insert_rowid(db->handle());
                requireJoinedValues(m_lastModified, others);
                changed << others;
            }
        };
        // Validation rules of the fields and of the table: checked on the written row inside a
        // savepoint, so a row that breaks one is taken back.
        QList<Rule> rules = validationRules(*db, m_baseTable, changed, adding);
        // Passed as not adding, even for a new record, because only the base table receives a new
        // row.
        for (const QString& other : m_joined)
            rules << validationRules(*db, other, changed, false);
        auto writeChecked = [&] {
            // A join needs the savepoint even without rules: it may take several UPDATEs, or an
            // INSERT that requireJoinedValues then refuses.
            if (rules.isEmpty() && m_joined.isEmpty()) {
                write();
            } else {
                inSavepoint(*db, [&] {
                    write();
                    checkRules(*db, rules, m_lastModified);
                });
            }
        };
        // A record read before is compared with what is stored under the write lock.
        const bool compare = !adding && !force && m_hasAsRead && !changed.isEmpty();
        // The comparison happens inside the write, so the lock has to enclose the whole of it,
        // savepoint included.
        if (compare)
            underWriteLock(*db, writeChecked);
        else
            writeChecked();
        // The record as written (with what triggers and defaults made of it) is what the next
        // write of it compares against.
        if (!adding && (m_hasAsRead || m_keys->asRead(m_lastModified))) {
            QList<QVariant> now;
            if (readStored(m_lastModified, now))
                m_keys->rememberRead(m_lastModified, now);
        }
        m_hasAsRead = false;
        if (adding) {
            // The new key joins the shared set, so clones can reach the record too; the current
            // record stays the same.
            m_keys->add(m_lastModified);
            ++m_keys->reached;
        }
        // Reached only if everything above succeeded. After a failure the edit mode and the buffer
        // remain, so the caller can correct a value and call Update again.
        m_hasLastModified = true;
        m_editMode = dbEditNone;
        m_changed.fill(false);
        m_valuesLoaded = false;
    });
}

void Recordset::Delete()
{
    guarded([&] {
        auto db = database();
        if (!m_updatable)
            fail(3027);
        if (m_editMode != dbEditNone)
            m_editMode = dbEditNone;
        const qint64 k = key();
        db->requireWritable();
        auto remove = [&] {
            sqlite3_stmt* st = m_keys->writeStatement(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_baseSql));
            sqlite3_bind_int64(st, 1, k);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE)
                failWith(sqliteError(db->handle(), rc));
            if (sqlite3_changes64(db->handle()) == 0)
                fail(3167);
        };
        // A record read before is deleted only while it holds what was read.
        if (const QList<QVariant>* seen = m_keys->asRead(k)) {
            // A copy is needed, because requireUnchanged may replace the remembered values that
            // the pointer refers to.
            const QList<QVariant> asRead = *seen;
            underWriteLock(*db, [&] {
                requireUnchanged(k, asRead, ownColumns());
                remove();
            });
        } else {
            // A record whose values were not read has nothing to be compared with and is deleted
            // directly.
            remove();
        }
        m_keys->forgetRead(k);
        // Brings the position up to date with deletions by clones, so that the index erased is the
        // one the list has now.
        resync();
        const long long i = m_pos;
        m_keys->keys.erase(size_t(i));
        // Log and generation must grow together, as resync uses the generation as an index into
        // the log. The position is logged as it was just before this erasure.
        m_keys->erasures.push_back(i);
        ++m_keys->generation;
        if (i < m_keys->reached)
            --m_keys->reached;
        resync();  // marks this record as deleted
    });
}

// Runs the source again with the same parameters and takes over the new keys. The field objects
// stay, so those held by callers remain valid; clones keep the old keys.
void Recordset::Requery()
{
    guarded([&] {
        auto db = database();
        RecordsetPtr fresh;
        if (m_type == dbOpenTable)
            fresh = Internal::openTable(*db, *db->GetTableDefs().Item(m_name), m_type, m_options);
        else
            fresh = Internal::open(*db, m_sql, m_type, m_options, &m_keys->params, QString());
        m_keys = fresh->m_keys;
        // The old generation belongs to the former keys' log and would make resync replay the
        // wrong entries.
        m_generation = m_keys->generation;
        m_editMode = dbEditNone;
        m_noMatch = false;
        if (m_keys->fetch(1))
            setCurrent(0);
        else
            m_pos = -1;
    });
}

// The clone shares the keys, and with them the bookmarks, deletions, rows reached and values read.
// Its position, edit state and fields are its own.
RecordsetPtr Recordset::Clone()
{
    return guarded([&] {
        ensureOpen();
        auto c = std::make_shared<Recordset>();
        c->m_db = m_db;
        c->m_database = m_database;
        c->m_type = m_type;
        c->m_options = m_options;
        c->m_name = m_name;
        c->m_sql = m_sql;
        c->m_baseTable = m_baseTable;
        c->m_baseSql = m_baseSql;
        c->m_joined = m_joined;
        c->m_readOnlyReason = m_readOnlyReason;
        c->m_updatable = m_updatable;
        c->m_keys = m_keys;
        // Earlier erasures are already contained in the list as it is now, so the clone must not
        // replay them.
        c->m_generation = m_keys->generation;
        c->m_fields.m_owner = Fields::Owner::Recordset;
        for (const auto& f : m_fields.m_items) {
            auto cf = std::make_shared<Field>(*f);
            // The copied field still points to the original recordset; unless redirected, it would
            // read that one's current record.
            cf->m_recordset = c.get();
            c->m_fields.m_items.push_back(cf);
        }
        c->m_pos = -1;  // a clone has no current record until it moves
        return c;
    });
}

// Returns fewer rows if the end comes first and leaves the row after the last one returned as the
// current record. A zero or negative number gives an empty list; a deleted current record fails
// with 3167.
QList<QList<QVariant>> Recordset::GetRows(int rows)
{
    return guarded([&] {
        QList<QList<QVariant>> out;
        while (rows-- > 0 && !Eof()) {
            load();
            out.append(m_values);
            MoveNext();
        }
        return out;
    });
}

// Reads either from the kept values or directly from the running statement, which holds its row
// only until the next step.
QVariant StoredRow::Value(int column) const
{
    if (column < 0 || column >= m_types->size())
        fail(3265);
    return m_values ? m_values->at(column) : jetsql::readValue(m_stmt, column, m_types->at(column));
}

// Gives text without copying it. The view points into SQLite's memory and must not be used after
// the statement moves on. On false, as for a Null or a number, Value is the way to read the
// column.
bool StoredRow::StoredText(int column, std::string_view& text) const
{
    if (!m_stmt || column < 0 || column >= m_types->size() || sqlite3_column_type(m_stmt, column) != SQLITE_TEXT)
        return false;
    // The text is requested before its length, so that the length refers to the UTF-8 form
    // returned here.
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    text = std::string_view(p, size_t(sqlite3_column_bytes(m_stmt, column)));
    return true;
}

// Hands the rows from the current one on to the callback, first those already fetched and then the
// rest as the statement delivers them. Only forward-only recordsets allow this; others fail with
// 3251.
void Recordset::ReadRows(const std::function<void(const StoredRow&)>& row)
{
    guarded([&] {
        ensureOpen();
        if (m_type != dbOpenForwardOnly)
            fail(3251);
        Keyset& keys = *m_keys;
        resync();
        StoredRow stored;
        stored.m_types = &keys.types;
        // The rows reached already, from the current one on: the newest is still in the
        // statement, those before it are kept.
        for (long long at = std::max<long long>(m_pos, 0); at < (long long)keys.keys.size(); ++at) {
            // Makes the row current before the callback runs, so that inside it the recordset's
            // position matches the row handed over.
            setCurrent(at);
            const bool inStatement = at == (long long)keys.keys.size() - 1 && !keys.complete;
            stored.m_stmt = inStatement ? keys.keyQuery : nullptr;
            stored.m_values = inStatement ? nullptr : keys.streamedRow(keys.keys[size_t(at)]);
            // The statement has passed this row and its values were not kept, so it cannot be
            // delivered any more.
            if (!inStatement && !stored.m_values)
                fail(3219);
            row(stored);
        }
        stored.m_stmt = keys.keyQuery;
        stored.m_values = nullptr;
        while (keys.stepStream()) {
            setCurrent((long long)keys.keys.size() - 1);
            row(stored);
        }
        // Leaves the recordset at its end, so Eof is true afterwards.
        m_pos = (long long)keys.keys.size();
        m_valuesLoaded = false;
    });
}

// ---------------------------------------------------------------------------------------------
// Find: the keys that meet the criteria, then the first of them from the start position on.
void Recordset::findIn(const QString& criteria, bool forward, long long start)
{
    auto db = database();
    // A search ends an edit in progress without writing it, even if nothing is found.
    m_editMode = dbEditNone;
    QString select = m_type == dbOpenTable ? QStringLiteral("SELECT * FROM ") + jetsql::quoteName(m_name) : m_sql;
    // A snapshot is searched in its own copy of the rows.
    auto schema = m_keys->tempTable.isEmpty() ? Internal::schema(*db) : Internal::snapshotSchema(*db, m_keys->tempTable, m_fields, &select);
    const jetsql::Translation t = jetsql::translateWithCriteria(select, criteria, *schema);
    const int from = topLevelFrom(t.sql);
    if (from < 0)
        fail(3251);
    const QString withKey = t.sql.left(from) + QStringLiteral(", rowid AS \"datora.key\" ") + t.sql.mid(from);
    Stmt s(db->handle(), QStringLiteral("SELECT \"datora.key\" FROM (%1)").arg(withKey));
    // The recordset's own SQL is part of the search, so its parameters must be given again, with
    // the values it was opened with.
    for (int i = 0; i < t.parameters.size(); ++i) {
        const QVariant v = m_keys->params.value(i);
        if (!v.isValid() || IstNull(v))
            sqlite3_bind_null(s.get(), i + 1);
        else
            jetsql::bindValue(s.get(), i + 1, v, t.parameters[i].type);
    }
    // The search query decides only which rows match; which of them comes first is decided by
    // walking the recordset's own keys. With keys 7, 3, 9 and hits 3 and 9, a forward search from
    // 0 stops at 3, position 1.
    std::unordered_set<qint64> hits;
    while (s.step())
        hits.insert(s.int64(0));
    // Assumed until a hit is reached; without one the current record stays where it was.
    m_noMatch = true;
    if (hits.empty())
        return;
    if (forward) {
        // Keys are fetched only as far as the search gets, so an early hit leaves the rest unread.
        for (long long i = std::max<long long>(start, 0); fetchTo(i); ++i)
            if (hits.count(m_keys->keys[size_t(i)])) {
                setCurrent(i);
                m_noMatch = false;
                return;
            }
    } else {
        m_keys->finish();
        // A start of -1 or less, as from the first row, ends the loop at once and leaves the
        // search without a match.
        for (long long i = std::min<long long>(start, (long long)m_keys->keys.size() - 1); i >= 0; --i)
            if (hits.count(m_keys->keys[size_t(i)])) {
                setCurrent(i);
                m_noMatch = false;
                return;
            }
    }
}

void Recordset::FindFirst(const QString& criteria) { guarded([&] { findIn(criteria, true, 0); }); }

void Recordset::FindLast(const QString& criteria)
{
    guarded([&] {
        ensureOpen();
        m_keys->finish();
        findIn(criteria, false, (long long)m_keys->keys.size() - 1);
    });
}

void Recordset::FindNext(const QString& criteria)
{
    guarded([&] {
        ensureOpen();
        resync();
        // After a deletion the next row already stands at this position and must be searched too.
        findIn(criteria, true, m_currentDeleted ? m_pos : m_pos + 1);
    });
}

void Recordset::FindPrevious(const QString& criteria)
{
    guarded([&] {
        ensureOpen();
        resync();
        findIn(criteria, false, m_pos - 1);
    });
}

} // namespace dao
