#pragma once
// Jet SQL on SQLite: one Jet SQL statement in, one SQLite statement out.
//
//   registerJetSql(db)            Jet functions, Jet LIKE and the German collation on a connection
//   translate(sql, schema)        lexer -> syntax tree -> SQLite text, with what the caller needs to
//                                 bind parameters, create an INTO target and decide updatability
//
// Names are resolved through Schema, which the caller implements (the engine over its catalog,
// the tests and the command-line runner over SQLite's own schema). Every failure is a DaoError
// with Jet's number and a German description. The value representation in SQLite is described
// in JetWerte.h.
#include "DaoError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace jetsql {

// DAO field type codes.
enum DaoType : int {
    dbBoolean = 1, dbByte = 2, dbInteger = 3, dbLong = 4, dbCurrency = 5, dbSingle = 6,
    dbDouble = 7, dbDate = 8, dbText = 10, dbLongBinary = 11, dbMemo = 12,
};

// The collation every translated text comparison and ORDER BY uses (registered by registerJetSql).
inline constexpr const char* kCollation = "JETDE";

// An "IN '<path>' [connect]" clause: the other database a table lives in (or is written to).
struct External {
    QString path;     // as written; "" is allowed (bracket form: IN '' [dBASE IV;DATABASE=...])
    QString connect;  // "dBASE IV;" or "dBASE IV;DATABASE=/data/" or "" for a SQLite database
    bool present = false;
    bool operator==(const External&) const = default;
};

struct Column {
    QString name;
    int type = dbText;  // DaoType
    int size = 0;       // Text: maximum length (0 = not checked); writing a longer text fails with 3163
};

// What the schema answers for one table or stored query.
struct TableInfo {
    // The SQL text to put into FROM for this table, already quoted, e.g. "\"Kunden Alt\"" or
    // "ext1.\"kunden\"". Empty for a stored query that the translator is to expand itself.
    QString sqliteName;
    QList<Column> columns;  // in order; for a stored query with empty sqliteName it may be empty
    bool isQuery = false;
    QString querySql;       // Jet SQL of a stored query (expanded as a sub-select when sqliteName is empty)
};

class Schema {
public:
    virtual ~Schema() = default;
    // Looks up a table or stored query by its Jet name, without regard to case. `external` is
    // the IN clause that names another database for it (nullptr for the own database).
    // Returns std::nullopt when there is no such table or query.
    virtual std::optional<TableInfo> findTable(const QString& name, const External* external) const = 0;
};

enum class StatementKind { Select, SelectInto, Insert, Update, Delete };

// A parameter of the statement. In the SQLite text it is "?N" with N = its index + 1, however
// often it occurs; bind its value with bindValue (JetWerte.h) using `type`.
struct Parameter {
    QString name;         // as written, without brackets
    int type = 0;         // DaoType of a PARAMETERS declaration; 0 for an implicit parameter (any value)
    bool declared = false;
};

struct ResultColumn {
    QString name;          // the field name Jet gives it ("Name", "Summe", "Ausdr1001")
    int type = dbText;     // DaoType of the values (read them with readValue using this type)
    QString sourceTable;   // Jet name of the base table for a plain column, else empty
    QString sourceField;   // field name in that table, else empty
    int size = 0;          // a plain text column: the size of its field (0 when not known)
};

struct Translation {
    StatementKind kind = StatementKind::Select;
    // The SQLite statement. For SelectInto it is only the SELECT part: the caller creates the
    // target from `columns` (the source's types) and inserts the rows. For Insert and Update it
    // writes the target table as the schema named it.
    QString sql;
    QList<Parameter> parameters;   // declared first in declaration order, then implicit in text order
    QString targetTable;           // Jet name of the INTO / UPDATE / DELETE target; "" for Select
    External targetExternal;       // IN clause of the target (SelectInto, Insert)
    QList<External> sourceExternals;  // IN clauses of sources, in text order
    QList<ResultColumn> columns;   // output columns of Select and SelectInto
    QStringList baseTables;        // Jet names of the tables in FROM (after expanding stored queries)
    bool snapshotOnly = false;     // DISTINCT, GROUP BY or aggregates, UNION, no FROM, a sub-select or stored query in FROM
    // UPDATE through a join: the row keys of every joined row (the target's first). `sql` then
    // updates one joined row, its keys bound after the parameters; run it with runJoinedUpdate.
    QString joinedRowsSql;
    int joinedKeys = 0;
    bool hasOrderBy = false;
    bool setOperation = false;     // a Select whose parts are joined by UNION
    // A Select over a JOIN of base tables (no sub-select or stored query in FROM): the tables in
    // FROM order with the SQL name their rowid is read by, and the equalities column = column
    // between two of them that the inner joins' ON conditions hold at their top (joined by AND).
    struct JoinedTable {
        QString table;     // Jet name
        QString sqlAlias;  // e.g. "\"Kunden\"" or the alias as quoted for SQLite
    };
    struct JoinEquality {
        int left = 0, right = 0;  // indexes into joinedTables
        QString leftField, rightField;
    };
    QList<JoinedTable> joinedTables;
    QList<JoinEquality> joinEqualities;
    bool outerJoin = false;        // a LEFT or RIGHT JOIN in FROM

    bool isAction() const { return kind != StatementKind::Select; }
    // QueryDef.Type: 0 select, 32 delete, 48 update, 64 append, 80 make-table, 128 union.
    int queryDefType() const;
};

// Translates exactly one Jet SQL statement (a trailing ";" allowed). Throws DaoError.
Translation translate(const QString& jetSql, const Schema& schema);

// Translates `selectSql` with `criteria` (a Jet expression, as FindFirst and filters take it)
// added to its WHERE by AND. The criteria may name the select's fields and its source tables.
Translation translateWithCriteria(const QString& selectSql, const QString& criteria, const Schema& schema);

// Only the parameters of a statement (QueryDef.Parameters): declared, then implicit ones.
QList<Parameter> parametersOf(const QString& jetSql, const Schema& schema);

// Registers the Jet functions, jet_like() and the collation JETDE on a connection. Call once
// per connection (and again after ATTACH is not needed: functions are per connection).
void registerJetSql(sqlite3* db);

// The clock of Date(), Now() and Time(). The program sets its own clock here; by default the
// system time.
void setClock(std::function<QDateTime()> clock);

// A Schema over SQLite's own schema of one connection (tables and views of "main", and of an
// attached database when `external` names one attached under the file name given by its
// path, see attachName). Declared column types map to DAO types by daoTypeFromDeclared.
class SqliteSchema : public Schema {
public:
    explicit SqliteSchema(sqlite3* db) : m_db(db) {}
    std::optional<TableInfo> findTable(const QString& name, const External* external) const override;
    // The schema name under which an external SQLite file is attached ("" when it is not).
    std::function<QString(const External&)> attachName;
private:
    sqlite3* m_db;
};
int daoTypeFromDeclared(const QString& declaredType);
QString declaredTypeFor(int daoType);   // "BIT", "BYTE", ..., "CURRENCY", "DATETIME", "TEXT", "MEMO"

// Runs one translated statement on a plain connection (the command-line runner and tests;
// the engine has its own recordsets). Parameters are bound by index. A Select calls onRow
// with the program values of each row (onColumns first); SelectInto creates the target with
// the source's types and copies the rows; every action runs inside a savepoint that is rolled
// back when it fails. Returns the number of records affected (rows for a Select).
struct RunCallbacks {
    std::function<void(const QList<ResultColumn>&)> onColumns;
    std::function<bool(const QVariantList&)> onRow;  // false stops
};
qint64 runStatement(sqlite3* db, const Schema& schema, const QString& jetSql,
                    const QVariantList& parameterValues = {}, const RunCallbacks& callbacks = {});

// An UPDATE through a join as Jet runs it: each joined row applied in turn (a customer with two
// orders gets both amounts added) and counted. `bind` binds the parameters of a statement.
// Returns the records affected. Run it inside the statement's savepoint.
qint64 runJoinedUpdate(sqlite3* db, const Translation& t, const std::function<void(sqlite3_stmt*)>& bind);

// German description for a Jet error number ("" when unknown); %1.. are filled from args.
QString errorText(int number, const QStringList& args = {});
// Every number the table holds a text for.
QList<int> errorNumbers();
DaoError makeError(int number, const QStringList& args = {});

// Turns a failed SQLite call into a DaoError: errors raised by our functions keep their Jet
// number, SQLite's own conditions are mapped (constraint -> 3022/3314, busy/locked -> 3260/3218,
// read-only -> 3027, ...).
DaoError errorFromSqlite(sqlite3* db, int rc);

// Quoting for SQL that the program builds: a name in brackets, a value as a Jet literal.
QString quoteName(const QString& name);
QString quoteText(const QString& text);

} // namespace jetsql
