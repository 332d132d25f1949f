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
void createVirtualTable(sqlite3* db, const QString& schema, const QString& sqlName, int kind,
                        const QString& location, const QString& table, bool readOnly = false);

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
// database in it, named as the table is spelt on disk (without extension). Returns the names.
// A damaged table file is skipped and named in *skipped (name: German reason), when given.
QStringList attachDatabase(sqlite3* db, const QString& schema, int kind, const QString& location,
                           bool readOnly = false, QStringList* skipped = nullptr);
// DETACHes it again (the virtual tables go with the schema).
void detachDatabase(sqlite3* db, const QString& schema);

// The columns of an external table, as the engine sees them (Jet types), without a connection.
QList<FieldInfo> describeTable(int kind, const QString& location, const QString& table);
// The table names of an external database (file names without extension).
QStringList listTables(int kind, const QString& location);

// The SQLite declared type for a DAO type ("VARCHAR(20)", "DOUBLE", "DATETIME", ...), as the
// virtual tables declare their columns.
QString declaredType(const Column& column);

} // namespace isam
