// Errors, statements, savepoints, names and values shared by the engine.
#include "DaoIntern.h"
#include "JetSql.h"
#include "JetWerte.h"
#include "Katalog.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace dao {

namespace {
// The list is built on first use and shared by the whole engine. DBEngine::Errors hands out a
// reference to it, so a caller that keeps the reference sees the contents change with the next
// failure.
QList<DaoError>& errorList()
{
    static QList<DaoError> list;
    return list;
}

} // namespace

QString errorText(int number, const QStringList& args) { return jetsql::errorText(number, args); }

void recordError(const DaoError& error)
{
    auto& list = errorList();
    // A new error replaces the previous one, so the list holds one entry at most.
    list.clear();
    list.append(error);
}

void failWith(const DaoError& error)
{
    // Recorded before the throw, so that the error list still has the error after a handler has
    // swallowed the exception.
    recordError(error);
    throw error;
}

void fail(int number, const QStringList& args)
{
    failWith(DaoError(number, errorText(number, args)));
}

void failItemNotFound(const QString& name) { fail(3265, {name}); }

const QList<DaoError>& DBEngine::Errors() { return errorList(); }
void DBEngine::ClearErrors() { errorList().clear(); }
QString DBEngine::ErrorText(int number) { return errorText(number); }

DaoError sqliteError(sqlite3* db, int rc) { return jetsql::errorFromSqlite(db, rc); }

// Quotes an SQL identifier by doubling the quotes inside it: a"b becomes "a""b". qs does the same
// for text literals with single quotes.
QString qi(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); }
QString qs(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }

QString QuoteName(const QString& name) { return jetsql::quoteName(name); }
QString QuoteText(const QString& text) { return jetsql::quoteText(text); }

void Stmt::prepare(sqlite3* db, const QString& sql)
{
    // The old statement goes first and the pointer is cleared, so a failed prepare leaves no stale
    // statement behind. Finalizing a null pointer does nothing.
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_db = db;
    const QByteArray u = sql.toUtf8();
    const char* tail = nullptr;
    // Only the first statement in the text is compiled; what tail points to afterwards is ignored.
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK)
        failWith(sqliteError(db, rc));
}

bool Stmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is taken from the connection before any further call on it. The reset then ends
    // the failed run, so that the statement can be bound and stepped again.
    const DaoError e = sqliteError(m_db, rc);
    sqlite3_reset(m_stmt);
    failWith(e);
}

// Chooses the SQLite storage class from the type the QVariant holds, not from the type of a field.
// Slots count from 1, and an invalid or Null value becomes SQL NULL.
void bindStorage(sqlite3_stmt* stmt, int slot, const QVariant& v)
{
    if (!v.isValid() || IstNull(v)) {
        sqlite3_bind_null(stmt, slot);
        return;
    }
    switch (v.typeId()) {
    // True is stored as -1, the Jet form of a Boolean, so comparing a stored value with 1 would
    // miss it.
    case QMetaType::Bool: sqlite3_bind_int64(stmt, slot, v.toBool() ? -1 : 0); break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Long:
        sqlite3_bind_int64(stmt, slot, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(stmt, slot, v.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the byte array
        // dies at the end of this block.
        sqlite3_bind_blob64(stmt, slot, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text64(stmt, slot, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

void Stmt::bind(int slot, const QVariant& v) { bindStorage(m_stmt, slot, v); }

void Stmt::bindText(int slot, const QString& text)
{
    const QByteArray u = text.toUtf8();
    sqlite3_bind_text64(m_stmt, slot, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

QString Stmt::text(int col) const
{
    // The text is asked for before its length: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then counts the bytes of the UTF-8 form. SQL NULL gives a null QString.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col)) : QString();
}

// Follows the storage class of this one value, not the declared type of the column, so the same
// column can give different QVariant types from row to row.
static QVariant columnValue(sqlite3_stmt* s, int col)
{
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, col));
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(s, col)));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(s, col)));
    }
    default: return NullWert();
    }
}

QVariant Stmt::value(int col) const { return columnValue(m_stmt, col); }

void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // SQLite's own message is freed unread, because sqliteError gets the error from the
    // connection.
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        failWith(sqliteError(db, rc));
}

// Runs body so that its changes happen completely or not at all. Calls can nest: the counter gives
// each open level its own name, datora_op_1 outside and datora_op_2 within it, and it goes back
// down when a level ends. Exceptions from body are passed on after the rollback.
void inSavepoint(Database& db, const std::function<void()>& body)
{
    sqlite3* h = db.handle();
    const QString name = QStringLiteral("datora_op_%1").arg(++Internal::opCounter(db));
    exec(h, QStringLiteral("SAVEPOINT ") + name);
    // An interrupted write (a cancel through the progress handler) or a full disk makes SQLite
    // end the connection's whole transaction. The workspace's levels are opened again, so that
    // its CommitTrans and Rollback still match the connection, and the error says what was lost.
    const auto afterFailure = [&] {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it must be released as
        // well. The result is ignored, since the savepoint no longer exists if SQLite has already
        // ended the transaction.
        sqlite3_exec(h, ("ROLLBACK TO " + name + "; RELEASE " + name).toUtf8().constData(), nullptr, nullptr, nullptr);
        --Internal::opCounter(db);
        const Workspace* ws = db.workspace();
        // Autocommit being on means that no transaction is open. Together with a workspace level
        // above 0, this shows that the workspace's transaction was lost and not just this
        // savepoint.
        if (!ws || ws->TransactionLevel() == 0 || !sqlite3_get_autocommit(h))
            return false;
        Internal::forgetReads(db);
        // The levels are opened from 1 upwards, so that the nesting is the same as before and
        // datora_trans_1 is the outermost again.
        for (int level = 1; level <= ws->TransactionLevel(); ++level)
            sqlite3_exec(h, QStringLiteral("SAVEPOINT datora_trans_%1").arg(level).toUtf8().constData(), nullptr, nullptr, nullptr);
        return true;
    };
    try {
        body();
    } catch (DaoError& e) {
        if (afterFailure())
            e.Description += QStringLiteral(" Die \u00c4nderungen der offenen Transaktion wurden ebenfalls zur\u00fcckgenommen.");
        // Rethrows the same object, which was caught by reference, so the added sentence reaches
        // the caller.
        throw;
    } catch (...) {
        afterFailure();
        throw;
    }
    // Releasing the outermost savepoint commits, so this can fail even though body succeeded, for
    // example when another connection holds a lock.
    const int rc = sqlite3_exec(h, ("RELEASE " + name).toUtf8().constData(), nullptr, nullptr, nullptr);
    --Internal::opCounter(db);
    if (rc != SQLITE_OK) {
        // Read before the rollback, whose own result would replace the error on the connection.
        const DaoError e = sqliteError(h, rc);
        sqlite3_exec(h, ("ROLLBACK TO " + name + "; RELEASE " + name).toUtf8().constData(), nullptr, nullptr, nullptr);
        failWith(e);
    }
}

// ---------------------------------------------------------------------------------------------
bool isTextType(int type) { return type == dbText || type == dbMemo; }

// The size in bytes that follows from the type alone, except for dbText, where 255 is the greatest
// length in characters. Types without a fixed size, such as dbMemo, give 0.
int impliedSize(int type)
{
    switch (type) {
    case dbBoolean:
    case dbByte: return 1;
    case dbInteger: return 2;
    case dbLong:
    case dbSingle: return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate: return 8;
    case dbText: return 255;
    default: return 0;
    }
}

// Declared types of the columns this engine makes; they read back to the same DAO type and
// give the SQLite affinity that the stored form needs.
QString declaredType(int type, int size)
{
    switch (type) {
    case dbBoolean: return QStringLiteral("BOOLEAN");
    case dbByte: return QStringLiteral("TINYINT");
    case dbInteger: return QStringLiteral("SMALLINT");
    case dbLong: return QStringLiteral("INTEGER");
    case dbCurrency: return QStringLiteral("CURRENCY");
    case dbSingle: return QStringLiteral("FLOAT");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
    // A size of 0 or less means that none was given, and the column gets the full 255 characters.
    case dbText: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
    case dbLongBinary: return QStringLiteral("LONGBLOB");
    case dbMemo: return QStringLiteral("LONGTEXT");
    default: return QString();
    }
}

// Finds the DAO type by looking for parts of the declared name, so the order of the tests matters:
// TINYINT and SMALLINT contain INT and must be tried before it. VARCHAR(40) gives dbText with size
// 40, while VARCHAR(300), or TEXT without a length, gives dbMemo with size 0. Unknown names also
// end as dbMemo.
int typeFromDeclared(const QString& declared, int* size)
{
    const QString d = declared.toUpper();
    // Takes the first number after an opening parenthesis, so DECIMAL(10,2) gives 10; without one
    // the fallback counts.
    auto sizeIn = [&](int fallback) {
        static const QRegularExpression re(QStringLiteral("\\((\\d+)"));
        const auto m = re.match(d);
        return m.hasMatch() ? m.captured(1).toInt() : fallback;
    };
    int type = dbMemo, sz = 0;
    if (d.contains(QLatin1String("BOOL")) || d == QLatin1String("BIT") || d.contains(QLatin1String("YESNO")))
        type = dbBoolean;
    else if (d.contains(QLatin1String("TINYINT")) || d == QLatin1String("BYTE"))
        type = dbByte;
    else if (d.contains(QLatin1String("SMALLINT")))
        type = dbInteger;
    else if (d.contains(QLatin1String("INT")) || d.contains(QLatin1String("COUNTER"))
             || (d.contains(QLatin1String("LONG")) && !d.contains(QLatin1String("LONGTEXT")) && !d.contains(QLatin1String("LONGBLOB"))
                 && !d.contains(QLatin1String("LONGBINARY"))))
        type = dbLong;
    else if (d.contains(QLatin1String("CURRENCY")) || d.contains(QLatin1String("MONEY")))
        type = dbCurrency;
    else if (d.contains(QLatin1String("FLOAT")) && !d.contains(QLatin1String("DOUBLE")) && sizeIn(53) <= 24)
        type = dbSingle;
    else if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB"))
             || d.contains(QLatin1String("NUMERIC")) || d.contains(QLatin1String("DECIMAL")))
        type = dbDouble;
    else if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        type = dbDate;
    else if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BINARY")) || d.contains(QLatin1String("OLE")))
        type = dbLongBinary;
    else if ((d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT"))) && sizeIn(0) > 0 && sizeIn(0) <= 255) {
        type = dbText;
        sz = sizeIn(0);
    } else
        type = dbMemo;
    // The caller may pass a null pointer when it only wants the type.
    if (size)
        *size = type == dbText ? sz : impliedSize(type);
    return type;
}

// Converts a value to its stored form and then checks it against the limits of the field. The
// checks come after the conversion because they apply to what will be stored. Null passes
// unchecked.
QVariant toStorageChecked(const QVariant& value, int type, int size, const QString& fieldName)
{
    if (!value.isValid() || IstNull(value))
        return NullWert();
    QVariant v;
    try {
        v = jetsql::toStorage(value, type);
    } catch (const DaoError& e) {
        // The conversion does not know the field, so its error 3421 is raised again with the field
        // name. Other errors pass unchanged.
        if (e.Number == 3421 && !fieldName.isEmpty())
            fail(3421, {fieldName});
        throw;
    }
    // The conversion itself can yield Null, which has no range or length to check.
    if (IstNull(v))
        return v;
    switch (type) {
    case dbByte:
    case dbInteger:
    case dbLong: {
        const qint64 n = v.toLongLong();
        // The limits are inclusive: a dbByte takes 0 to 255, so 256 fails with 3349, and a
        // dbInteger takes 32767 but not 32768.
        const qint64 lo = type == dbByte ? 0 : type == dbInteger ? -32768 : -2147483648LL;
        const qint64 hi = type == dbByte ? 255 : type == dbInteger ? 32767 : 2147483647LL;
        if (n < lo || n > hi)
            fail(3349);
        break;
    }
    case dbText:
        // A size of 0 switches the length check off. The length counts UTF-16 units, so a
        // character outside the basic plane counts as two.
        if (size > 0 && v.toString().size() > size)
            fail(3163, {fieldName});
        break;
    default: break;
    }
    return v;
}

QVariant fromStorage(const QVariant& stored, int type)
{
    if (!stored.isValid() || IstNull(stored))
        return NullWert();
    return jetsql::fromStorage(stored, type);
}

void checkName(const QString& name)
{
    // Overlong names are caught first, to give a message that states the actual length and the
    // limit.
    if (name.size() > 64)
        failWith(DaoError(3125, QStringLiteral("Der Name '%1' ist nicht zul\u00e4ssig: Er hat %2 Zeichen, ein Name darf h\u00f6chstens 64 haben.")
                                    .arg(name)
                                    .arg(name.size())));
    // A name must not be empty or start with a space, nor contain a dot, exclamation mark,
    // backtick, square bracket or control character. Kunden.Nr is refused, while a space inside or
    // at the end is accepted.
    bool bad = name.isEmpty() || name.size() > 64 || name.startsWith(QLatin1Char(' '));
    for (QChar c : name)
        if (c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`') || c == QLatin1Char('[')
            || c == QLatin1Char(']') || c.unicode() < 32)
            bad = true;
    if (bad)
        fail(3125, {name});
}

// Local time to the second, without a zone. fromStoredTime reads exactly this pattern and gives an
// invalid QDateTime for other text, so the two formats must change together.
QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QDateTime fromStoredTime(const QString& text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Returns the index of the first FROM that stands outside quotes, brackets, comments and
// parentheses, or -1. In SELECT (SELECT a FROM b) FROM c the inner FROM is at depth 1 and is
// passed over, and the result is 25.
int topLevelFrom(const QString& sql)
{
    int depth = 0;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n; ++i) {
                if (sql[i] == close) {
                    // A doubled quote stands for one quote inside the text, as in 'it''s', and
                    // does not end it. A bracketed name has no such form and ends at the first
                    // closing bracket.
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && (c == QLatin1Char('F') || c == QLatin1Char('f')) && i + 4 <= n
                   && sql.mid(i, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0
                   && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_')))
                   && (i + 4 == n || !(sql[i + 4].isLetterOrNumber() || sql[i + 4] == QLatin1Char('_')))) {
            // The neighbours on both sides were checked, so valid_from and FROMAGE do not count as
            // the keyword.
            return i;
        }
    }
    return -1;
}

QString TypeName(int type)
{
    switch (type) {
    case dbBoolean: return QStringLiteral("Ja/Nein");
    case dbByte: return QStringLiteral("Zahl (Byte)");
    case dbInteger: return QStringLiteral("Zahl (Integer)");
    case dbLong: return QStringLiteral("Zahl (Long)");
    case dbCurrency: return QStringLiteral("Währung");
    case dbSingle: return QStringLiteral("Zahl (Single)");
    case dbDouble: return QStringLiteral("Zahl (Double)");
    case dbDate: return QStringLiteral("Datum/Uhrzeit");
    case dbBinary: return QStringLiteral("Binär");
    case dbText: return QStringLiteral("Text");
    case dbLongBinary: return QStringLiteral("OLE-Objekt");
    case dbMemo: return QStringLiteral("Memo");
    default: return QStringLiteral("Unbekannt");
    }
}

// ---------------------------------------------------------------------------------------------
void Keyset::detach()
{
    // The statements are finalized before the temporary table is dropped, because SQLite refuses
    // to drop a table that an unfinished statement is still reading.
    for (sqlite3_stmt* w : std::as_const(writes))
        sqlite3_finalize(w);
    writes.clear();
    updates.clear();
    sqlite3_finalize(keyQuery);
    sqlite3_finalize(rangeQuery);
    sqlite3_finalize(values);
    keyQuery = rangeQuery = values = nullptr;
    // Keeps fetch and stepStream from touching the key query, which is now null. The keys read so
    // far stay in place.
    complete = true;
    if (!tempTable.isEmpty() && db)
        sqlite3_exec(db, ("DROP TABLE IF EXISTS temp." + qi(tempTable)).toUtf8().constData(), nullptr, nullptr, nullptr);
    // With the name and the connection cleared, the destructor finds nothing left to release or
    // drop.
    tempTable.clear();
    db = nullptr;
}

Keyset::~Keyset()
{
    // The same release as in detach, in the same order; after a detach these calls have no effect.
    for (sqlite3_stmt* w : std::as_const(writes))
        sqlite3_finalize(w);
    sqlite3_finalize(keyQuery);
    sqlite3_finalize(rangeQuery);
    sqlite3_finalize(values);
    if (!tempTable.isEmpty() && db)
        sqlite3_exec(db, ("DROP TABLE IF EXISTS temp." + qi(tempTable)).toUtf8().constData(), nullptr, nullptr, nullptr);
}

// The parameters take slots 1 to n. prepareKeys puts its own slots directly behind them, so params
// must be filled before it is called.
void Keyset::bindParams(sqlite3_stmt* stmt) const
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        if (!v.isValid() || IstNull(v))
            sqlite3_bind_null(stmt, i + 1);
        else
            jetsql::bindValue(stmt, i + 1, v, paramTypes.value(i));
    }
}

// Keeps one prepared statement for each SQL text. The keyset owns it and finalizes it later, so
// callers must not. Preparing uses the connection in db and therefore cannot work after detach.
sqlite3_stmt* Keyset::writeStatement(const QString& sql)
{
    // A reference into the map, so that the prepare below fills the entry itself.
    sqlite3_stmt*& s = writes[sql];
    if (!s) {
        const QByteArray u = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &s, nullptr);
        if (rc != SQLITE_OK) {
            const DaoError e = sqliteError(db, rc);
            // Without this, a null statement would stay in the map under this text.
            writes.remove(sql);
            failWith(e);
        }
    }
    sqlite3_reset(s);
    // A reset alone keeps the old bindings, and values from the last write could slip into this
    // one.
    sqlite3_clear_bindings(s);
    return s;
}

// Prepares the query that readBlock continues block by block. A source in its own order can only
// be resumed by position, with OFFSET; otherwise the keys come in ascending order and reading
// resumes after a key. SQL that cannot be prepared gives false instead of an exception, and the
// old key query stays.
bool Keyset::prepareKeys(const QString& source, bool inOwnOrder)
{
    ordered = inOwnOrder;
    // With two parameters the resume value goes to slot 3 and the block limit to slot 4.
    resumeSlot = int(params.size()) + 1;
    limitSlot = resumeSlot + 1;
    // All values go into a single arg call, which replaces the markers in one pass; a %2 inside
    // the source, as in a LIKE pattern, stays as it is.
    const QString sql = ordered
        ? QStringLiteral("SELECT \"datora.key\" FROM (%1) LIMIT -1 OFFSET ?%2").arg(source, QString::number(resumeSlot))
        : QStringLiteral("SELECT \"datora.key\" FROM (%1) WHERE \"datora.key\" > ?%2 ORDER BY \"datora.key\" LIMIT ?%3")
              .arg(source, QString::number(resumeSlot), QString::number(limitSlot));
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    sqlite3_finalize(keyQuery);
    keyQuery = s;
    bindParams(keyQuery);
    keySource = source;
    sqlite3_finalize(rangeQuery);
    rangeQuery = nullptr;
    spanRead = hasSpan = false;
    return true;
}

// Keeps the values of the rows read last, at most kReadsKept of them. Each read gets a new stamp,
// and readOrder lists the reads from oldest to newest.
void Keyset::rememberRead(qint64 key, const QList<QVariant>& values)
{
    if (!keepReads)
        return;
    const quint64 stamp = ++readStamp;
    reads[key] = ReadRow{values, stamp};
    readOrder.emplace_back(key, stamp);
    while (reads.size() > kReadsKept && !readOrder.empty()) {
        const auto [oldest, at] = readOrder.front();
        readOrder.pop_front();
        const auto it = reads.find(oldest);
        // Only the entry of the latest read may remove the row. If key 7 was read at stamps 1 and
        // 5, the entry with stamp 1 is dropped without effect and the row stays until stamp 5
        // comes up.
        if (it != reads.end() && it->second.stamp == at)
            reads.erase(it);
    }
    // Rows read again and again leave stale entries behind: dropped now and then.
    if (readOrder.size() > 4 * kReadsKept) {
        std::deque<std::pair<qint64, quint64>> live;
        for (const auto& entry : readOrder) {
            const auto it = reads.find(entry.first);
            if (it != reads.end() && it->second.stamp == entry.second)
                live.push_back(entry);
        }
        readOrder.swap(live);
    }
}

// The pointer leads into the stored reads and holds only until rememberRead replaces or evicts
// that row. Null means that the row is not kept.
const QList<QVariant>* Keyset::asRead(qint64 key) const
{
    const auto it = reads.find(key);
    return it == reads.end() ? nullptr : &it->second.values;
}

void Keyset::add(qint64 key)
{
    if (complete) {
        keys.push_back(key);
    } else {
        // The key query may still deliver this key by itself. The set lets readBlock skip it
        // there, and the list puts it behind all the queried keys at the end, in the order of
        // adding.
        added.insert(key);
        addedInOrder.push_back(key);
    }
}

// Blocks grow with the keys read: reading to row n costs a few blocks however far n is, and
// a block by position (which steps over the rows before it again) costs no more than those.
static size_t blockFor(size_t needed, size_t known)
{
    // With nothing known a block has at least 256 keys; with 1000 known, a request for 10 more
    // reads 1000. The value size_t(-1) stands for all rows and passes through.
    const size_t least = std::max<size_t>(256, known);
    return needed == size_t(-1) ? needed : std::max(needed, least);
}

// Switches to forward-only reading: the query delivers the values themselves, and rows go by
// number instead of by key.
void Keyset::prepareStream(const QString& sql)
{
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        const DaoError e = sqliteError(db, rc);
        sqlite3_finalize(st);
        failWith(e);
    }
    sqlite3_finalize(keyQuery);
    keyQuery = st;
    streaming = true;
    keys.numberRows();
    bindParams(keyQuery);
}

bool Keyset::stepStream()
{
    if (complete)
        return false;
    const int rc = sqlite3_step(keyQuery);
    if (rc == SQLITE_ROW) {
        keys.nextNumber();
        return true;
    }
    const DaoError e = rc == SQLITE_DONE ? DaoError(0, QString()) : sqliteError(db, rc);
    sqlite3_reset(keyQuery);  // the read lock goes with the last row
    // Set on failure too: stepping the statement after the reset would start again at the first
    // row.
    complete = true;
    if (rc != SQLITE_DONE)
        failWith(e);
    return false;
}

// Reads on until count rows have been passed and keeps the values of the last eight. Older rows
// are gone, and readRow fails for them.
void Keyset::readStream(size_t count)
{
    constexpr size_t kKept = 8;
    while (keys.size() < count && stepStream()) {
        // The oldest kept row's list takes the new row (no list made a row).
        QList<QVariant> row;
        if (streamed.size() >= kKept) {
            row = std::move(streamed.front().second);
            streamed.pop_front();
        }
        row.resize(types.size());
        QVariant* cell = row.data();
        for (int i = 0; i < types.size(); ++i)
            cell[i] = jetsql::readValue(keyQuery, i, types[i]);
        streamed.emplace_back(qint64(keys.size()), std::move(row));
    }
}

// Makes sure that at least count keys are known, and tells whether there are that many. Called
// with size_t(-1) it reads everything and returns false, so that result says nothing there.
bool Keyset::fetch(size_t count)
{
    if (streaming) {
        readStream(count);
        return keys.size() >= count;
    }
    // One block may bring fewer new keys than asked for, since keys that were added by hand are
    // skipped, hence the loop.
    while (!complete && keys.size() < count)
        readBlock(blockFor(count == size_t(-1) ? count : count - keys.size(), keys.size()));
    return keys.size() >= count;
}

void Keyset::readBlock(size_t want)
{
    constexpr size_t kRecent = 32;
    sqlite3_stmt* q = keyQuery;
    // Resets the query on every way out, exceptions included, so that no read lock stays open
    // between blocks.
    struct ResetOnReturn {
        sqlite3_stmt* s;
        ~ResetOnReturn() { sqlite3_reset(s); }
    } resetOnReturn{q};
    if (ordered) {
        // Starts early enough to see the last known rows again: with 1000 rows consumed and 32
        // recent keys, the offset is 968.
        const long long from = std::max<long long>(0, consumed - (long long)recent.size());
        sqlite3_bind_int64(q, resumeSlot, from);
    } else {
        sqlite3_bind_int64(q, resumeSlot, resumeKey());
        sqlite3_bind_int64(q, limitSlot, want == size_t(-1) ? -1 : (long long)want);
    }
    // Index order: the rows before `consumed` are stepped over again; the last of them that
    // is still a known key marks the place (rows deleted or added before it move it).
    std::vector<qint64> window;
    // Twice the number of recent keys, so that the last known key is still within the window after
    // up to 32 rows were inserted before it.
    const size_t windowSize = ordered ? recent.size() * 2 : 0;
    size_t taken = 0;
    bool readAll = want == size_t(-1);
    auto takeKey = [&](qint64 k) {
        if (ordered) {
            recent.push_back(k);
            if (recent.size() > kRecent)
                recent.pop_front();
        }
        lastKey = k;
        hasLastKey = true;
        // Counts rows of the query, including those skipped as already added, because the limit of
        // the block counts them too.
        ++taken;
        if (!added.count(k))
            keys.push_back(k);
    };
    auto placeFound = [&] {
        // The rows after the last known key in the window are new.
        size_t start = recent.size();
        // Searched from the back, for the last row already known. If none is found, start keeps
        // its first value and reading goes on from the old position.
        for (size_t i = window.size(); i-- > 0;)
            if (std::find(recent.begin(), recent.end(), window[i]) != recent.end()) {
                start = i + 1;
                break;
            }
        // Computed before takeKey changes recent. With consumed at 1000, 32 recent keys and one
        // earlier row deleted, the last known key is at window index 30: start is 31, consumed
        // becomes 999, and the 33 rows left in a window of 64 bring it to 1032.
        const long long from = std::max<long long>(0, consumed - (long long)recent.size());
        consumed = from + (long long)start;
        for (size_t i = start; i < window.size(); ++i) {
            takeKey(window[i]);
            ++consumed;
        }
        window.clear();
    };
    bool first = true;
    // Without recent keys, as on the first block, there is no place to look for and rows are taken
    // directly.
    bool placed = windowSize == 0;
    for (;;) {
        if (!readAll && placed && taken >= want)
            return;
        const int rc = sqlite3_step(q);
        if (rc == SQLITE_ROW) {
            // A sorted result was read whole to give its first row: its keys are taken at once.
            if (first && sqlite3_stmt_status(q, SQLITE_STMTSTATUS_SORT, 0) > 0 && !readAll) {
                readAll = true;
                if (!ordered) {  // the block's limit goes: the same rows again, to their end
                    // SQLite does not accept a new binding on a running statement, so the reset
                    // has to come first.
                    sqlite3_reset(q);
                    sqlite3_bind_int64(q, limitSlot, -1);
                    continue;
                }
            }
            first = false;
            const qint64 k = sqlite3_column_int64(q, 0);
            if (!placed) {
                window.push_back(k);
                if (window.size() >= windowSize) {
                    placeFound();
                    placed = true;
                }
                continue;
            }
            takeKey(k);
            if (ordered)
                ++consumed;
            continue;
        }
        if (rc != SQLITE_DONE) {
            const DaoError e = sqliteError(db, rc);
            failWith(e);
        }
        // The result ended before the window was full, so the place is looked for among the rows
        // that did come.
        if (!placed)
            placeFound();
        if (!ordered && !readAll && taken >= want)
            return;  // a full block: there may be more
        // From here on add appends directly to keys, so the added keys are moved over and the
        // helper lists emptied.
        complete = true;
        for (qint64 k : addedInOrder)
            keys.push_back(k);
        added.clear();
        addedInOrder.clear();
        recent.clear();
        return;
    }
}

// Returns the position counted from 0, reading further keys in steps of 4096 as needed. A key that
// does not exist therefore costs reading the whole result before -1 comes back.
long long Keyset::indexOf(qint64 key)
{
    size_t from = 0;
    for (;;) {
        for (size_t i = from; i < keys.size(); ++i)
            if (keys[i] == key)
                return (long long)i;
        if (complete)
            return -1;
        // Keys are only appended, so the part already searched need not be searched again.
        from = keys.size();
        fetch(keys.size() + 4096);
    }
}

// Fetches the join keys of one row into out. Without join keys the answer is true with an empty
// list; false means that the row is gone or that the keyset is streaming.
bool Keyset::readJoinKeys(qint64 key, QList<qint64>& out)
{
    out.clear();
    if (joinKeys == 0 || streaming)
        return joinKeys == 0;
    sqlite3_reset(values);
    sqlite3_bind_int64(values, keySlot, key);
    const int rc = sqlite3_step(values);
    if (rc == SQLITE_ROW)
        for (int i = 0; i < joinKeys; ++i)
            out << sqlite3_column_int64(values, int(types.size()) + 1 + i);
    sqlite3_reset(values);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        failWith(sqliteError(db, rc));
    return rc == SQLITE_ROW;
}

const QList<QVariant>* Keyset::streamedRow(qint64 number) const
{
    for (const auto& [kept, row] : streamed)
        if (kept == number)
            return &row;
    return nullptr;
}

// When streaming, key is the row number and only the last eight rows can be had. Otherwise the row
// is read afresh from the database, and false means that it no longer exists; out is then left as
// it was.
bool Keyset::readRow(qint64 key, QList<QVariant>& out)
{
    if (streaming) {
        const QList<QVariant>* row = streamedRow(key);
        if (!row)
            fail(3219);  // a forward-only recordset does not go back
        out = *row;
        return true;
    }
    // A statement still in the middle of a run would refuse the new key.
    sqlite3_reset(values);
    sqlite3_bind_int64(values, keySlot, key);
    const int rc = sqlite3_step(values);
    if (rc == SQLITE_ROW) {
        const int n = types.size();
        out.resize(n);
        for (int i = 0; i < n; ++i)
            out[i] = sqlite3_column_type(values, i) == SQLITE_NULL ? NullWert() : jetsql::readValue(values, i, types[i]);
        sqlite3_reset(values);
        return true;
    }
    sqlite3_reset(values);
    if (rc != SQLITE_DONE)
        failWith(sqliteError(db, rc));
    return false;
}

} // namespace dao
