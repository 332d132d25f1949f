#pragma once
// External tables on a SQLite connection: every table of a dBASE/FoxPro folder (and, through
// the same frame, of the other external kinds) becomes a SQLite virtual table over the real
// file, so that all SQL works on it, joins with the database's own tables, and copies stream
// rows without holding them. See README.md in this folder.
#include "IsamFormat.h"

struct sqlite3;

namespace isam {

// The module name the virtual tables use: CREATE VIRTUAL TABLE t USING datora_isam(...).
inline constexpr const char* kModuleName = "datora_isam";

// Registers the module on a connection (once per connection; repeated calls do nothing).
void registerModule(sqlite3* db);

// Makes one external table visible as the virtual table `schema`.`sqlName` ("temp" or the
// name of an attached schema). `table` is looked up without regard to case. With readOnly the
// virtual table refuses every write with 3027. Throws DaoError (3078 no such table, 3024 file
// missing, 3049 damaged file, 3170 kind without a format, 3044 folder missing, 3010 name taken).
// With keepDamaged a table that exists but cannot be opened is made all the same: every use of
// it then fails with the error that says what is wrong with its file.
void createVirtualTable(sqlite3* db, const QString& schema, const QString& sqlName, int kind,
                        const QString& location, const QString& table, bool readOnly = false,
                        bool keepDamaged = false);

// Creates a new table in the external database and makes it visible as `schema`.`sqlName`.
// The file appears when the first transaction that writes to it commits (an INSERT in
// autocommit mode, or the COMMIT of the transaction around it); when that transaction rolls
// back, or the virtual table is dropped before any commit, no file is left. Column names are
// made to fit the format (DBF: 10 characters, upper case, unique); the result gives the fields
// as created, in the order of `columns`. Throws DaoError (3010 table exists, 3421 a type the
// format cannot hold, 3125 invalid name, 3027 read-only database).
QList<FieldInfo> createExternalTable(sqlite3* db, const QString& schema, const QString& sqlName,
                                     int kind, const QString& location, const QString& table,
                                     const QList<Column>& columns);

// Materialises an empty table made by createExternalTable without rows (SELECT INTO with no
// rows still creates the table): writes it out under its name.
void commitNewTable(int kind, const QString& location, const QString& table);

// ATTACHes an in-memory schema `schema` and creates one virtual table per table of the external
// database in it ("main" or "temp": no ATTACH, the tables go into that schema, e.g. of an
// in-memory connection that stands for an opened dBASE folder), named as the table is spelt on disk (without extension). Returns the names.
// A damaged table file is attached all the same (using it gives the error that names the file
// and what is wrong, 3049 or 3024 for a missing memo file) and named in *skipped (name: German
// reason), when given.
QStringList attachDatabase(sqlite3* db, const QString& schema, int kind, const QString& location,
                           bool readOnly = false, QStringList* skipped = nullptr);
// DETACHes it again (the virtual tables go with the schema).
void detachDatabase(sqlite3* db, const QString& schema);

// ---- The other databases of a statement or of an attached table ----
// Attaches the database that an IN clause ("IN '<path>' '<connect>'", also the bracket form with
// DATABASE= in the connect text and an empty path) or a TableDef.Connect names, once per
// connection and location, and returns its schema name (ext_1, ext_2, ...). Kind 1 (no prefix):
// a SQLite file is ATTACHed as it is (a missing file gives 3024); another file goes, read only, to
// the legacy Jet format (frame kind 101) when the formats library has registered it, else 3049. Kinds 2 to 11 take a folder
// (a file names its folder); 12 to 14 a workbook file. Throws DaoError.
QString attachExternal(sqlite3* db, const QString& path, const QString& connect, bool readOnly = false);
// The kind and location attachExternal used for a schema it made (kind 0 for other schemas).
int externalKind(sqlite3* db, const QString& schema, QString* location = nullptr);
// An attached table (TableDef.Connect + SourceTableName): attaches its database and returns the
// quoted SQL name of the source table there ("ext_1"."KUNDEN"), the table looked up without
// regard to case; 3078 when the source has no such table. With refresh the database is attached
// anew (RefreshLink: files changed by another program, tables added to the folder).
QString linkTable(sqlite3* db, const QString& connect, const QString& sourceTable, bool readOnly = false,
                  bool refresh = false);
// A make-table target in a schema attachExternal made: creates the table (ISAM kinds: the new file
// of createExternalTable, visible in that schema; kind 1: CREATE TABLE with Jet's declared types)
// and returns its quoted SQL name. The created fields are given in *made (names as stored).
QString createTableIn(sqlite3* db, const QString& schema, const QString& table, const QList<Column>& columns,
                      QList<FieldInfo>* made = nullptr);
// Opens an external database as the connection's own: its tables become virtual tables in
// "main" (use an in-memory connection), and createTableIn(db, "main", ...) makes new files in it.
// This is how a dBASE folder or a workbook is opened as the database (OpenDatabase with a connect
// prefix). Returns the table names; damaged files are named in *skipped.
QStringList attachAsMain(sqlite3* db, int kind, const QString& location, bool readOnly = false,
                         QStringList* skipped = nullptr);
// Brings a schema that attachExternal or attachAsMain made up to date with its database: a
// table written into the folder or workbook since (by another connection or program) gets its
// virtual table, and one whose file is gone loses it (outside transactions only). Returns the
// names added; damaged files are named in *skipped. A schema of kind 1 or unknown: nothing.
QStringList refreshAttached(sqlite3* db, const QString& schema, QStringList* skipped = nullptr);
// Detaches every schema attachExternal made on this connection.
void detachExternals(sqlite3* db);
// Forgets everything known about a connection that is being closed, "main" of an opened folder
// included: its address may come back for another connection.
void forgetConnection(sqlite3* db);

// The columns of an external table, as the engine sees them (Jet types), without a connection.
QList<FieldInfo> describeTable(int kind, const QString& location, const QString& table);
// The table names of an external database (file names without extension).
QStringList listTables(int kind, const QString& location);

// The SQLite declared type for a DAO type, in Jet's DDL names ("TEXT(20)", "DOUBLE", "DATETIME",
// "MEMO", ...), as the virtual tables declare their columns.
QString declaredType(const Column& column);

} // namespace isam
