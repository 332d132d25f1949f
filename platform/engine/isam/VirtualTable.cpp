// The SQLite virtual-table module over the table-format interface.
//
//   CREATE VIRTUAL TABLE temp.kunden USING datora_isam(<kind>, '<location>', '<table>' [, 'ro'] [, 'damaged'])
//
// 'damaged' (how a folder is attached): a table that cannot be opened is made all the same and
// answers every use with the error that says why, so that a damaged file is reported as damaged
// rather than missing.
// xCreate and xConnect open the table (through the shared database objects, so that two
// virtual tables over one file share one open table); dropping a virtual table only drops the
// link, never the file. Rows are read live from the file; the row id is the format's row id.
#include "Isam.h"

#include <QHash>
#include <QMutex>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace isam {

namespace {

struct IsamVtab {
    sqlite3_vtab base{};
    sqlite3* db = nullptr;
    bool inTransaction = false;
    // the first savepoint number the table saw in the current transaction (a ROLLBACK TO an
    // older one goes back to before the table took part, or before it was made)
    int firstSavepoint = std::numeric_limits<int>::min();
    std::shared_ptr<Database> database;
    std::shared_ptr<Table> table;
    bool readOnly = false;
    int columns = 0;
    std::optional<DaoError> damaged;  // why the table cannot be used
};

struct IsamCursor {
    sqlite3_vtab_cursor base{};
    qint64 row = 0;     // 0 = at the end
    qint64 last = 0;    // the highest row id the plan asks for
    bool single = false;
    Cell cell;
    // The columns the plan reads (bit 63: 63 and after) are read a row at a time into `cells`;
    // `filled` says which the table gave, for row `cachedRow` as of write `writes`.
    quint64 wanted = ~quint64(0);
    quint64 filled = 0;
    qint64 cachedRow = 0;
    quint64 writes = 0;
    std::vector<Cell> cells;
};

// Counts the writes through every virtual table of the process: a row a cursor holds is read
// again after any write.
std::atomic<quint64> g_writes{0};
void noteWrite() { g_writes.fetch_add(1, std::memory_order_relaxed); }

void setError(sqlite3_vtab* vt, const QByteArray& msg) {
    sqlite3_free(vt->zErrMsg);
    vt->zErrMsg = sqlite3_mprintf("%s", msg.constData());
}

int fail(sqlite3_vtab* vt, const DaoError& e) {
    setError(vt, errorMessage(e));
    return e.Number == 3027 ? SQLITE_READONLY : SQLITE_ERROR;
}

QString unquote(const char* arg) {
    QString s = QString::fromUtf8(arg).trimmed();
    if (s.size() >= 2 && (s.front() == u'\'' || s.front() == u'"') && s.back() == s.front()) {
        const QChar q = s.front();
        s = s.mid(1, s.size() - 2);
        s.replace(QString(2, q), QString(q));
    }
    return s;
}

QByteArray quoteIdent(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return "\"" + n.toUtf8() + "\"";
}

QByteArray quoteLiteral(const QString& text) {
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return "'" + t.toUtf8() + "'";
}

int connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char** errOut) {
    auto failConnect = [&](const QByteArray& m) {
        *errOut = sqlite3_mprintf("%s", m.constData());
        return SQLITE_ERROR;
    };
    if (argc < 6)
        return failConnect(errorMessage(DaoError(3001, QStringLiteral("Zu wenige Angaben für eine externe Tabelle."))));
    try {
        const int kind = unquote(argv[3]).toInt();
        const QString location = unquote(argv[4]);
        const QString table = unquote(argv[5]);
        bool ro = false, keepDamaged = false;
        for (int i = 6; i < argc; ++i) {
            ro |= unquote(argv[i]).compare(u"ro", Qt::CaseInsensitive) == 0;
            keepDamaged |= unquote(argv[i]).compare(u"damaged", Qt::CaseInsensitive) == 0;
        }
        auto vt = std::make_unique<IsamVtab>();
        vt->readOnly = ro;
        vt->db = db;
        vt->database = openDatabase(kind, location, ro);
        try {
            vt->table = vt->database->openTable(table);
        } catch (const DaoError& e) {
            if (!keepDamaged || e.Number == 3078 || e.Number == 3010) throw;
            vt->damaged = e;
        }
        QByteArray ddl = "CREATE TABLE x(";
        if (vt->damaged) {
            // no field can be read; SQLite wants a column (and SELECT * a visible one)
            ddl += "\"(beschädigt)\"";
        } else {
            const QList<FieldInfo>& fields = vt->table->fields();
            vt->columns = int(fields.size());
            for (int i = 0; i < fields.size(); ++i) {
                if (i) ddl += ", ";
                ddl += quoteIdent(fields[i].column.name) + ' ' + declaredType(fields[i].column).toUtf8();
            }
        }
        ddl += ")";
        const int rc = sqlite3_declare_vtab(db, ddl.constData());
        if (rc != SQLITE_OK) return failConnect(QByteArray("jet:3049:") + sqlite3_errmsg(db));
        *out = &vt.release()->base;
        return SQLITE_OK;
    } catch (const DaoError& e) {
        return failConnect(errorMessage(e));
    } catch (const std::exception& e) {
        return failConnect(QByteArray("jet:3049:") + e.what());
    }
}

void leaveTransaction(IsamVtab* v);

int disconnect(sqlite3_vtab* vt) {
    leaveTransaction(reinterpret_cast<IsamVtab*>(vt));
    delete reinterpret_cast<IsamVtab*>(vt);
    return SQLITE_OK;
}

// Plans: a row id lookup (rowid = ?), a row id range (rowid >/>=/</<= ?, how the engine pages
// through a keyset), or a full scan; rows always come in row id order.
enum : int { kEq = 1, kLower = 2, kLowerIncl = 4, kUpper = 8, kUpperIncl = 16 };

int bestIndex(sqlite3_vtab* vt, sqlite3_index_info* info) {
    auto* v = reinterpret_cast<IsamVtab*>(vt);
    if (v->damaged) return fail(vt, *v->damaged);
    int eq = -1, lower = -1, upper = -1;
    int flags = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.iColumn != -1) continue;
        switch (c.op) {
        case SQLITE_INDEX_CONSTRAINT_EQ: if (eq < 0) eq = i; break;
        case SQLITE_INDEX_CONSTRAINT_GT: case SQLITE_INDEX_CONSTRAINT_GE:
            if (lower < 0) { lower = i; flags |= kLower | (c.op == SQLITE_INDEX_CONSTRAINT_GE ? kLowerIncl : 0); }
            break;
        case SQLITE_INDEX_CONSTRAINT_LT: case SQLITE_INDEX_CONSTRAINT_LE:
            if (upper < 0) { upper = i; flags |= kUpper | (c.op == SQLITE_INDEX_CONSTRAINT_LE ? kUpperIncl : 0); }
            break;
        default: break;
        }
    }
    const qint64 n = qMax<qint64>(1, v->table->rowEstimate());
    if (eq >= 0) {
        info->idxNum = kEq;
        info->aConstraintUsage[eq].argvIndex = 1;
        info->aConstraintUsage[eq].omit = 1;
        info->estimatedCost = 1;
        info->estimatedRows = 1;
        info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    } else {
        int arg = 0;
        if (lower >= 0) { info->aConstraintUsage[lower].argvIndex = ++arg; info->aConstraintUsage[lower].omit = 1; }
        if (upper >= 0) { info->aConstraintUsage[upper].argvIndex = ++arg; info->aConstraintUsage[upper].omit = 1; }
        info->idxNum = flags;
        const qint64 rows = (lower >= 0 || upper >= 0) ? qMax<qint64>(1, n / 4) : n;
        info->estimatedRows = rows;
        info->estimatedCost = double(rows) * 2;
    }
    // rows come in row id order: an ORDER BY rowid needs no sorting
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == -1 && !info->aOrderBy[0].desc) info->orderByConsumed = 1;
    // the columns the statement reads, for the cursor to read a row at a time
    info->idxStr = sqlite3_mprintf("%llx", static_cast<unsigned long long>(info->colUsed));
    info->needToFreeIdxStr = 1;
    return SQLITE_OK;
}

int open(sqlite3_vtab* vt, sqlite3_vtab_cursor** out) {
    auto* c = new IsamCursor;
    c->cells.resize(size_t(reinterpret_cast<IsamVtab*>(vt)->columns));
    *out = &c->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* c) {
    delete reinterpret_cast<IsamCursor*>(c);
    return SQLITE_OK;
}

IsamVtab* vtabOf(sqlite3_vtab_cursor* c) { return reinterpret_cast<IsamVtab*>(c->pVtab); }

// A row id bound from a constraint value; false when the value can match no row id.
bool rowidBound(sqlite3_value* v, bool lower, bool inclusive, qint64* out) {
    const int t = sqlite3_value_numeric_type(v);
    if (t == SQLITE_NULL) return false;
    if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) {
        // text and blobs sort after every number: no row is above one, every row below one
        if (lower) return false;
        *out = std::numeric_limits<qint64>::max();
        return true;
    }
    const double d = sqlite3_value_double(v);
    if (t == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v);
        *out = lower ? (inclusive ? i : i + 1) : (inclusive ? i : i - 1);
    } else {
        const double r = lower ? (inclusive ? std::ceil(d) : std::floor(d) + 1) : (inclusive ? std::floor(d) : std::ceil(d) - 1);
        *out = r > 9e18 ? std::numeric_limits<qint64>::max() : (r < -9e18 ? std::numeric_limits<qint64>::min() : qint64(r));
    }
    return true;
}

int filter(sqlite3_vtab_cursor* cur, int idxNum, const char* idxStr, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<IsamCursor*>(cur);
    auto* v = vtabOf(cur);
    try {
        c->wanted = idxStr ? std::strtoull(idxStr, nullptr, 16) : ~quint64(0);
        c->cachedRow = 0;
        c->single = false;
        c->last = std::numeric_limits<qint64>::max();
        if (idxNum == kEq && argc == 1) {
            c->single = true;
            const int t = sqlite3_value_numeric_type(argv[0]);
            qint64 id = 0;
            if (t == SQLITE_INTEGER) id = sqlite3_value_int64(argv[0]);
            else if (t == SQLITE_FLOAT && sqlite3_value_double(argv[0]) == double(qint64(sqlite3_value_double(argv[0]))))
                id = qint64(sqlite3_value_double(argv[0]));
            c->row = (id > 0 && v->table->hasRow(id)) ? id : 0;
            return SQLITE_OK;
        }
        qint64 first = 1;
        int arg = 0;
        if (idxNum & kLower) {
            if (!rowidBound(argv[arg++], true, idxNum & kLowerIncl, &first)) { c->row = 0; return SQLITE_OK; }
        }
        if (idxNum & kUpper) {
            if (!rowidBound(argv[arg++], false, idxNum & kUpperIncl, &c->last)) { c->row = 0; return SQLITE_OK; }
        }
        c->row = first > c->last ? 0 : v->table->nextRow(qMax<qint64>(first, 1) - 1);
        if (c->row > c->last) c->row = 0;
        return SQLITE_OK;
    } catch (const DaoError& e) {
        return fail(cur->pVtab, e);
    }
}

int next(sqlite3_vtab_cursor* cur) {
    auto* c = reinterpret_cast<IsamCursor*>(cur);
    try {
        c->row = c->single ? 0 : vtabOf(cur)->table->nextRow(c->row);
        if (c->row > c->last) c->row = 0;
        return SQLITE_OK;
    } catch (const DaoError& e) {
        return fail(cur->pVtab, e);
    }
}

int eof(sqlite3_vtab_cursor* cur) { return reinterpret_cast<IsamCursor*>(cur)->row == 0; }

// The cell of column `col` of the cursor's row: from the row read at once for the plan's
// columns, or read alone.
const Cell& cellOf(IsamCursor* c, Table* table, int col) {
    const quint64 bit = quint64(1) << qMin(col, 63);
    const quint64 writes = g_writes.load(std::memory_order_relaxed);
    bool current = c->cachedRow == c->row && c->writes == writes;
    if (!current && (c->wanted & bit) && size_t(col) < c->cells.size()) {
        c->cachedRow = 0;
        c->filled = table->readRow(c->row, c->wanted, c->cells.data());
        c->cachedRow = c->row;
        c->writes = writes;
        current = true;
    }
    if (current && (c->filled & bit)) return c->cells[size_t(col)];
    table->read(c->row, col, c->cell);
    return c->cell;
}

int column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
    auto* c = reinterpret_cast<IsamCursor*>(cur);
    const Cell* cell = nullptr;
    try {
        cell = &cellOf(c, vtabOf(cur)->table.get(), col);
    } catch (const DaoError& e) {
        const QByteArray m = errorMessage(e);
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
        return SQLITE_ERROR;
    }
    const Cell& v = *cell;
    switch (v.kind) {
    case CellKind::Null: sqlite3_result_null(ctx); break;
    case CellKind::Integer: sqlite3_result_int64(ctx, v.i); break;
    case CellKind::Real: sqlite3_result_double(ctx, v.d); break;
    case CellKind::Text: sqlite3_result_text(ctx, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT); break;
    case CellKind::Blob: sqlite3_result_blob(ctx, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT); break;
    }
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out) {
    *out = reinterpret_cast<IsamCursor*>(cur)->row;
    return SQLITE_OK;
}

Cell toCell(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Cell::integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Cell::real(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return Cell::text(QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return Cell::blob(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return {};
    }
}

int update(sqlite3_vtab* vt, int argc, sqlite3_value** argv, sqlite3_int64* newRowid) {
    auto* v = reinterpret_cast<IsamVtab*>(vt);
    if (v->damaged) return fail(vt, *v->damaged);
    noteWrite();
    try {
        QString why;
        if (v->readOnly || !v->table->writable(&why))
            throw DaoError(3027, why.isEmpty() ? QStringLiteral("Die Tabelle '%1' ist schreibgeschützt.").arg(v->table->name()) : why);
        if (argc == 1) {
            v->table->remove(sqlite3_value_int64(argv[0]));
            return SQLITE_OK;
        }
        QList<Cell> values;
        values.reserve(argc - 2);
        for (int i = 2; i < argc; ++i) values << toCell(argv[i]);
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            *newRowid = v->table->append(values);
            return SQLITE_OK;
        }
        const qint64 old = sqlite3_value_int64(argv[0]);
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL && sqlite3_value_int64(argv[1]) != old)
            throw DaoError(3027, QStringLiteral("Die Satznummer einer externen Tabelle kann nicht geändert werden."));
        v->table->update(old, values);
        return SQLITE_OK;
    } catch (const DaoError& e) {
        return fail(vt, e);
    }
}

template <typename F>
int guarded(sqlite3_vtab* vt, F f) {
    try {
        auto* v = reinterpret_cast<IsamVtab*>(vt);
        if (v->damaged) return SQLITE_OK;  // never written
        f(v->table.get());
        return SQLITE_OK;
    } catch (const DaoError& e) {
        return fail(vt, e);
    }
}

// A table open on several connections (the database itself and a statement's IN clause) takes
// the transaction of one connection at a time; the other gets "locked" until it ends.
struct Writer { sqlite3* db = nullptr; int vtabs = 0; };
QMutex g_writersMutex;
QHash<Table*, Writer> g_writers;

void leaveTransaction(IsamVtab* v) {
    v->firstSavepoint = std::numeric_limits<int>::min();
    if (!v->inTransaction) return;
    v->inTransaction = false;
    QMutexLocker lock(&g_writersMutex);
    auto it = g_writers.find(v->table.get());
    if (it != g_writers.end() && --it->vtabs <= 0) g_writers.erase(it);
}

int xBegin(sqlite3_vtab* vt) {
    auto* v = reinterpret_cast<IsamVtab*>(vt);
    {
        QMutexLocker lock(&g_writersMutex);
        Writer& w = g_writers[v->table.get()];
        if (w.db && w.db != v->db) {
            setError(vt, errorMessage(DaoError(3260, QStringLiteral("Die Tabelle '%1' wird gerade in einer anderen Transaktion geändert.")
                                                         .arg(v->table->name()))));
            return SQLITE_BUSY;
        }
        w.db = v->db;
        if (!v->inTransaction) ++w.vtabs;
        v->inTransaction = true;
    }
    const int rc = guarded(vt, [](Table* t) { t->begin(); });
    if (rc != SQLITE_OK) leaveTransaction(v);
    return rc;
}
int xSync(sqlite3_vtab* vt) { return guarded(vt, [](Table* t) { t->commit(); }); }
int xCommit(sqlite3_vtab* vt) {
    const int rc = guarded(vt, [](Table* t) { t->commit(); });
    leaveTransaction(reinterpret_cast<IsamVtab*>(vt));
    return rc;
}
int xRollback(sqlite3_vtab* vt) {
    noteWrite();
    const int rc = guarded(vt, [](Table* t) { t->rollback(); });
    leaveTransaction(reinterpret_cast<IsamVtab*>(vt));
    return rc;
}
int xSavepoint(sqlite3_vtab* vt, int n) {
    auto* v = reinterpret_cast<IsamVtab*>(vt);
    if (v->firstSavepoint == std::numeric_limits<int>::min()) v->firstSavepoint = n;
    return guarded(vt, [n](Table* t) { t->savepoint(n); });
}
int xRelease(sqlite3_vtab* vt, int n) { return guarded(vt, [n](Table* t) { t->release(n); }); }
// A table made inside a savepoint (SELECT ... INTO in the engine's statement savepoint) joins
// the transaction without xBegin, at its first savepoint; rolling back to the savepoint it was
// made in gives it up.
int xRollbackTo(sqlite3_vtab* vt, int n) {
    auto* v = reinterpret_cast<IsamVtab*>(vt);
    noteWrite();
    if (v->firstSavepoint != std::numeric_limits<int>::min() && n < v->firstSavepoint)
        return guarded(vt, [](Table* t) { t->rollbackToStart(); });
    return guarded(vt, [n](Table* t) { t->rollbackTo(n); });
}

sqlite3_module makeModule() {
    sqlite3_module m;
    memset(&m, 0, sizeof m);
    m.iVersion = 2;
    m.xCreate = connect;
    m.xConnect = connect;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnect;
    m.xDestroy = disconnect;
    m.xOpen = open;
    m.xClose = close;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    m.xUpdate = update;
    m.xBegin = xBegin;
    m.xSync = xSync;
    m.xCommit = xCommit;
    m.xRollback = xRollback;
    m.xSavepoint = xSavepoint;
    m.xRelease = xRelease;
    m.xRollbackTo = xRollbackTo;
    return m;
}

const sqlite3_module kModule = makeModule();

void exec(sqlite3* db, const QByteArray& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        QString text = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        // our own errors come back as "jet:<n>:<text>"
        if (text.startsWith(u"jet:")) {
            const int colon = text.indexOf(u':', 4);
            bool ok = false;
            const int n = text.mid(4, colon - 4).toInt(&ok);
            if (ok && colon > 0) throw DaoError(n, text.mid(colon + 1));
        }
        if (text.contains(u"already exists"))
            throw DaoError(3010, QStringLiteral("Die Tabelle ist bereits vorhanden: %1").arg(text));
        throw DaoError(3049, text);
    }
}

} // namespace

void registerModule(sqlite3* db) {
    // sqlite3_create_module replaces an existing registration, which would invalidate nothing
    // but costs a schema reset; look first.
    sqlite3_stmt* st = nullptr;
    bool present = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_module_list WHERE name = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, kModuleName, -1, SQLITE_STATIC);
        present = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    if (!present) sqlite3_create_module(db, kModuleName, &kModule, nullptr);
}

QString declaredType(const Column& c) {
    // the Jet DDL names, as the engine and Jet SQL read declared types
    switch (c.type) {
    case kBoolean: return QStringLiteral("BIT");
    case kByte: return QStringLiteral("BYTE");
    case kInteger: return QStringLiteral("SHORT");
    case kLong: return QStringLiteral("LONG");
    case kCurrency: return QStringLiteral("CURRENCY");
    case kSingle: return QStringLiteral("SINGLE");
    case kDouble: return QStringLiteral("DOUBLE");
    case kDate: return QStringLiteral("DATETIME");
    case kText: return QStringLiteral("TEXT(%1)").arg(c.size > 0 ? c.size : 255);
    case kMemo: return QStringLiteral("MEMO");
    case kLongBinary: return QStringLiteral("LONGBINARY");
    default: return QStringLiteral("TEXT");
    }
}

void createVirtualTable(sqlite3* db, const QString& schema, const QString& sqlName, int kind,
                        const QString& location, const QString& table, bool readOnly, bool keepDamaged) {
    registerModule(db);
    QByteArray sql = "CREATE VIRTUAL TABLE " + quoteIdent(schema) + '.' + quoteIdent(sqlName) + " USING " + kModuleName + '('
                     + QByteArray::number(kind) + ", " + quoteLiteral(nativePath(location)) + ", " + quoteLiteral(table);
    if (readOnly) sql += ", 'ro'";
    if (keepDamaged) sql += ", 'damaged'";
    sql += ')';
    exec(db, sql);
}

QList<FieldInfo> createExternalTable(sqlite3* db, const QString& schema, const QString& sqlName, int kind,
                                     const QString& location, const QString& table, const QList<Column>& columns) {
    auto database = openDatabase(kind, location, false);
    auto t = database->createTable(table, columns);
    const QList<FieldInfo> fields = t->fields();
    try {
        createVirtualTable(db, schema, sqlName, kind, location, t->name());
    } catch (...) {
        t.reset();  // never committed: the temporary file goes with it
        throw;
    }
    // keep the new table open as long as the virtual table lives (it holds its own reference)
    return fields;
}

void commitNewTable(int kind, const QString& location, const QString& table) {
    auto t = openDatabase(kind, location, false)->openTable(table);
    t->begin();
    t->commit();
}

QStringList attachDatabase(sqlite3* db, const QString& schema, int kind, const QString& location,
                           bool readOnly, QStringList* skipped) {
    auto database = openDatabase(kind, location, readOnly);
    const QStringList names = database->tableNames();
    const bool own = schema.compare(u"main", Qt::CaseInsensitive) == 0 || schema.compare(u"temp", Qt::CaseInsensitive) == 0;
    if (!own) exec(db, "ATTACH DATABASE ':memory:' AS " + quoteIdent(schema));
    QStringList made;
    try {
        for (const QString& n : names) {
            try {
                createVirtualTable(db, schema, n, kind, location, n, readOnly);
                made << n;
            } catch (const DaoError& e) {
                // a second file whose name differs only in case is left out; a damaged one is
                // there, and says what is wrong when it is used
                if (skipped) *skipped << n + QStringLiteral(": ") + e.Description;
                if (e.Number == 3010) continue;
                try {
                    createVirtualTable(db, schema, n, kind, location, n, readOnly, true);
                    made << n;
                } catch (const DaoError&) {
                }
            }
        }
    } catch (...) {
        if (!own) { try { exec(db, "DETACH DATABASE " + quoteIdent(schema)); } catch (...) {} }
        throw;
    }
    return made;
}

void detachDatabase(sqlite3* db, const QString& schema) {
    exec(db, "DETACH DATABASE " + quoteIdent(schema));
}

QList<FieldInfo> describeTable(int kind, const QString& location, const QString& table) {
    return openDatabase(kind, location, true)->openTable(table)->fields();
}

QStringList listTables(int kind, const QString& location) {
    return openDatabase(kind, location, true)->tableNames();
}

} // namespace isam
