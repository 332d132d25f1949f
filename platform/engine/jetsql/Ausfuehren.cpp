// SQLite's own schema as a Schema, and a plain statement runner on a connection.
#include "JetSql.h"
#include "JetWerte.h"

#include <sqlite3.h>

namespace jetsql {

namespace {
// Runs one Jet SQL statement on an SQLite connection and answers the translator's questions about
// tables from SQLite's own catalogue. runStatement translates the text first, and that step is
// given the Schema, for which SqliteSchema::findTable reads names and columns. Declared column
// types become DAO types on the way in, and DAO types become declared types again when SELECT INTO
// creates a table. A SELECT streams its rows to the callbacks, while every other statement runs
// inside one savepoint, with joined updates handed to runJoinedUpdate. Failures travel as
// exceptions built from the connection's last error, so they must be built before another call on
// that connection replaces it.
QString quoteIdent(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Owns a prepared statement and finalizes it when the scope ends, also when an exception passes
// through. sqlite3_finalize does nothing on null, so a Stmt whose prepare failed needs no special
// case.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

// ROW and DONE are results of a step, not errors, so they pass along with OK.
void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) throw errorFromSqlite(db, rc);
}

// The error text pointer is null because check reads the message from the connection itself.
void exec(sqlite3* db, const char* sql)
{
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}
} // namespace

// Only the part before the bracket counts: " varchar(50) " becomes "VARCHAR" and gives dbText. A
// column without a declared type, such as a computed view column, counts as text.
int daoTypeFromDeclared(const QString& declared)
{
    const QString t = declared.trimmed().toUpper().section(QLatin1Char('('), 0, 0).trimmed();
    if (t.isEmpty()) return dbText;
    // Must be searched before the substring rules below, which would give other answers: "TINYINT"
    // contains INT and would become dbLong instead of dbByte, and "LONGTEXT" contains TEXT and
    // would become dbText instead of dbMemo.
    static const struct { const char* name; int type; } exact[] = {
        {"BIT", dbBoolean}, {"BOOLEAN", dbBoolean}, {"BOOL", dbBoolean}, {"YESNO", dbBoolean}, {"LOGICAL", dbBoolean},
        {"BYTE", dbByte}, {"TINYINT", dbByte},
        {"SHORT", dbInteger}, {"SMALLINT", dbInteger},
        {"LONG", dbLong}, {"INT", dbLong}, {"INTEGER", dbLong}, {"COUNTER", dbLong}, {"AUTOINCREMENT", dbLong}, {"BIGINT", dbLong},
        {"CURRENCY", dbCurrency}, {"MONEY", dbCurrency},
        {"SINGLE", dbSingle}, {"FLOAT4", dbSingle},
        {"DOUBLE", dbDouble}, {"FLOAT", dbDouble}, {"REAL", dbDouble}, {"NUMERIC", dbDouble}, {"DECIMAL", dbDouble}, {"NUMBER", dbDouble},
        {"DATETIME", dbDate}, {"DATE", dbDate}, {"TIME", dbDate}, {"TIMESTAMP", dbDate},
        {"TEXT", dbText}, {"CHAR", dbText}, {"VARCHAR", dbText}, {"STRING", dbText},
        {"MEMO", dbMemo}, {"LONGTEXT", dbMemo}, {"CLOB", dbMemo},
        {"BLOB", dbLongBinary}, {"BINARY", dbLongBinary}, {"LONGBINARY", dbLongBinary}, {"OLEOBJECT", dbLongBinary},
    };
    for (const auto& e : exact)
        if (t == QLatin1String(e.name)) return e.type;
    // SQLite's affinity rules for anything else.
    if (t.contains(QLatin1String("INT"))) return dbLong;
    // INT has been tested before this, as in SQLite's own order, so a name that holds both INT and
    // CHAR is a dbLong.
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"))) return dbText;
    if (t.contains(QLatin1String("BLOB"))) return dbLongBinary;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))) return dbDouble;
    // Stands in for SQLite's NUMERIC affinity, the last of its rules.
    return dbDouble;
}

// Each name returned here is in the exact table of daoTypeFromDeclared and maps back to the same
// type, so a table made by SELECT INTO reads back with the types of its query. Keep both in step
// when adding a type. No size is written, so a text column is created as plain TEXT.
QString declaredTypeFor(int type)
{
    switch (type) {
    case dbBoolean: return QStringLiteral("BIT");
    case dbByte: return QStringLiteral("BYTE");
    case dbInteger: return QStringLiteral("SHORT");
    case dbLong: return QStringLiteral("LONG");
    case dbCurrency: return QStringLiteral("CURRENCY");
    case dbSingle: return QStringLiteral("SINGLE");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
    case dbMemo: return QStringLiteral("MEMO");
    case dbLongBinary: return QStringLiteral("LONGBINARY");
    default: return QStringLiteral("TEXT");
    }
}

// Returns nullopt when the table is missing, the external database has no attached name or a
// catalogue query can't be prepared. With an External, only the schema that attachName returns for
// it is searched.
std::optional<TableInfo> SqliteSchema::findTable(const QString& name, const External* external) const
{
    QString schemaName = QStringLiteral("main");
    if (external) {
        if (!attachName) return std::nullopt;
        schemaName = attachName(*external);
        if (schemaName.isEmpty()) return std::nullopt;
    }
    Stmt st;
    const QByteArray q = "SELECT name, type FROM " + quoteIdent(schemaName).toUtf8()
                       + ".sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE";
    if (sqlite3_prepare_v2(m_db, q.constData(), -1, &st.s, nullptr) != SQLITE_OK) return std::nullopt;
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st.s, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    // SQLite's NOCASE folds only the letters A to Z, so "KUNDEN" finds "Kunden" here, but "ÄRZTE"
    // doesn't find "Ärzte". The scan below lets Qt compare such names by Unicode rules.
    if (sqlite3_step(st.s) != SQLITE_ROW) {
        // ASCII-only NOCASE: names with umlauts in another case.
        sqlite3_reset(st.s);
        Stmt all;
        const QByteArray qa = "SELECT name, type FROM " + quoteIdent(schemaName).toUtf8() + ".sqlite_schema WHERE type IN ('table','view')";
        if (sqlite3_prepare_v2(m_db, qa.constData(), -1, &all.s, nullptr) != SQLITE_OK) return std::nullopt;
        while (sqlite3_step(all.s) == SQLITE_ROW) {
            const QString cand = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(all.s, 0)));
            if (cand.compare(name, Qt::CaseInsensitive) == 0 && !cand.startsWith(QLatin1String("sqlite_"))) {
                // The candidate is spelled exactly as stored, so the second call finds it with its
                // first query and the recursion ends there. For an external table attachName is
                // called once more.
                return findTable(cand, external);
            }
        }
        return std::nullopt;
    }
    const QString real = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)));
    // SQLite's internal tables are treated as not found, so Jet SQL can't name them.
    if (real.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) return std::nullopt;
    TableInfo info;
    info.isQuery = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1))) == "view";
    // A local table is just "Kunden" in quotes, an external one gets its schema in front, as in
    // "x"."Kunden". The name is already quoted, so it goes into SQL text as it is.
    info.sqliteName = (external ? quoteIdent(schemaName) + QLatin1Char('.') : QString()) + quoteIdent(real);
    Stmt cols;
    const QByteArray qc = "SELECT name, type FROM pragma_table_info(?1, ?2)";
    if (sqlite3_prepare_v2(m_db, qc.constData(), -1, &cols.s, nullptr) != SQLITE_OK) return std::nullopt;
    const QByteArray rn = real.toUtf8(), sn = schemaName.toUtf8();
    sqlite3_bind_text(cols.s, 1, rn.constData(), int(rn.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(cols.s, 2, sn.constData(), int(sn.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(cols.s) == SQLITE_ROW) {
        Column c;
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols.s, 0)));
        const QString declared = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols.s, 1)));
        c.type = daoTypeFromDeclared(declared);
        if (c.type == dbText) {
            // TEXT(50), VARCHAR(50): the size is checked on write
            const qsizetype open = declared.indexOf(QLatin1Char('('));
            // "TEXT(50)" leaves "50)" after the bracket and "50" before the closing one, which
            // gives 50. Text that isn't a whole number, such as "10,2", gives 0.
            if (open >= 0) c.size = declared.mid(open + 1).section(QLatin1Char(')'), 0, 0).trimmed().toInt();
        }
        info.columns << c;
    }
    return info;
}

qint64 runJoinedUpdate(sqlite3* db, const Translation& t, const std::function<void(sqlite3_stmt*)>& bind)
{
    auto prepared = [&](const QString& sql, Stmt& st) {
        const QByteArray u = sql.toUtf8();
        check(db, sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st.s, nullptr));
        bind(st.s);
    };
    // The joined rows are all read before the first change: no read runs across the writes.
    std::vector<qint64> keys;
    {
        Stmt rows;
        prepared(t.joinedRowsSql, rows);
        for (;;) {
            const int rc = sqlite3_step(rows.s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw errorFromSqlite(db, rc);
            // The keys lie flat, joinedKeys of them for each row. With two keys, the rows (7, 3)
            // and (8, 3) are stored as 7, 3, 8, 3, and the update loop moves on by two.
            for (int k = 0; k < t.joinedKeys; ++k) keys.push_back(sqlite3_column_int64(rows.s, k));
        }
    }
    Stmt update;
    prepared(t.sql, update);
    // The keys follow the statement's own parameters, and SQLite counts from 1: with one parameter
    // and two keys, the keys are bound to 2 and 3.
    const int first = int(t.parameters.size()) + 1;
    qint64 affected = 0;
    for (size_t at = 0; at < keys.size(); at += size_t(t.joinedKeys)) {
        // A statement must be reset before it can be bound and run again. The reset keeps the
        // bindings, so the parameter values bound once by prepared stay in place and only the keys
        // change.
        sqlite3_reset(update.s);
        for (int k = 0; k < t.joinedKeys; ++k) sqlite3_bind_int64(update.s, first + k, keys[at + size_t(k)]);
        const int rc = sqlite3_step(update.s);
        if (rc != SQLITE_DONE) throw errorFromSqlite(db, rc);
        // sqlite3_changes64 counts the last finished statement alone, so the counts are added up.
        // A row that is updated for two sets of keys counts twice.
        affected += sqlite3_changes64(db);
    }
    return affected;
}

// Returns the number of rows read for a SELECT and the number of rows changed for an action.
qint64 runStatement(sqlite3* db, const Schema& schema, const QString& jetSql, const QVariantList& values, const RunCallbacks& cb)
{
    const Translation tr = translate(jetSql, schema);
    // Error 3061 names how many values are lacking: three parameters and one value give 2. Surplus
    // values are ignored.
    if (values.size() < tr.parameters.size()) throw makeError(3061, {QString::number(tr.parameters.size() - values.size())});
    // Used for each statement built from the one translation, since SELECT INTO needs two. The
    // CREATE TABLE text has no parameters, so the values are bound only up to the count the
    // statement itself reports.
    auto prepare = [&](const QString& sql, Stmt& st) {
        const QByteArray u = sql.toUtf8();
        const char* tail = nullptr;
        check(db, sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st.s, &tail));
        for (int i = 0; i < tr.parameters.size(); ++i)
            if (i + 1 <= sqlite3_bind_parameter_count(st.s)) bindValue(st.s, i + 1, values[i], tr.parameters[i].type);
    };
    if (tr.kind == StatementKind::Select) {
        Stmt st;
        prepare(tr.sql, st);
        // Called before the first step, so the caller learns the columns even if there are no
        // rows.
        if (cb.onColumns) cb.onColumns(tr.columns);
        qint64 rows = 0;
        while (true) {
            const int rc = sqlite3_step(st.s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw errorFromSqlite(db, rc);
            ++rows;
            if (cb.onRow) {
                QVariantList row;
                for (int c = 0; c < tr.columns.size(); ++c) row << readValue(st.s, c, tr.columns[c].type);
                // A false from onRow ends the reading without an error. The row just delivered is
                // already counted, so stopping at the third returns 3.
                if (!cb.onRow(row)) break;
            }
        }
        return rows;
    }
    // Actions: one savepoint, rolled back on failure.
    exec(db, "SAVEPOINT jet_statement");
    try {
        qint64 affected = 0;
        if (tr.kind == StatementKind::SelectInto) {
            if (tr.targetExternal.present) throw makeError(3044, {tr.targetExternal.path});
            // Views are found too, so a query of the same name also blocks the new table.
            if (schema.findTable(tr.targetTable, nullptr)) throw makeError(3010, {tr.targetTable});
            QStringList defs, names;
            for (const ResultColumn& c : tr.columns) {
                defs << quoteIdent(c.name) + QLatin1Char(' ') + declaredTypeFor(c.type);
                names << quoteIdent(c.name);
            }
            Stmt create;
            prepare(QStringLiteral("CREATE TABLE ") + quoteIdent(tr.targetTable) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'), create);
            if (sqlite3_step(create.s) != SQLITE_DONE) throw errorFromSqlite(db, sqlite3_errcode(db));
            Stmt ins;
            // Can only be prepared after the CREATE has run, because SQLite resolves the table
            // name while preparing.
            prepare(QStringLiteral("INSERT INTO ") + quoteIdent(tr.targetTable) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") ") + tr.sql, ins);
            const int rc = sqlite3_step(ins.s);
            if (rc != SQLITE_DONE) throw errorFromSqlite(db, rc);
            affected = sqlite3_changes64(db);
        } else if (!tr.joinedRowsSql.isEmpty()) {
            affected = runJoinedUpdate(db, tr, [&](sqlite3_stmt* st) {
                for (int i = 0; i < tr.parameters.size(); ++i)
                    if (i + 1 <= sqlite3_bind_parameter_count(st)) bindValue(st, i + 1, values[i], tr.parameters[i].type);
            });
        } else {
            Stmt st;
            prepare(tr.sql, st);
            const int rc = sqlite3_step(st.s);
            if (rc != SQLITE_DONE) throw errorFromSqlite(db, rc);
            affected = sqlite3_changes64(db);
        }
        // The statements above are finalized by now, as their blocks have ended. If no transaction
        // was open before the savepoint, this release is the commit; should it fail, the catch
        // below rolls back.
        exec(db, "RELEASE jet_statement");
        return affected;
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it must also be
        // released. Both results are ignored so that the first error reaches the caller; its text
        // was taken from the connection before these calls could replace it.
        sqlite3_exec(db, "ROLLBACK TO jet_statement", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE jet_statement", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace jetsql
