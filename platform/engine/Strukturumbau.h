#pragma once
// Pieces of the structure changes that rebuild a table (Strukturumbau.cpp), for the engine
// and its tests.
#include "DaoIntern.h"

namespace dao {

// The SQL expression that converts a stored value of DAO type `from` into type `to`.
QString conversionSql(const QString& column, int from, int to);
// A record of table `td` (stored under `sqlTable`) as a message names it: its key, else its place.
QString recordName(Database& db, const TableDef& td, const QString& sqlTable, qint64 rowid);
// The Jet SQL text with every use of table `oldName` naming `newName` instead.
QString renameTableInSql(const QString& sql, const QString& oldName, const QString& newName);

} // namespace dao
