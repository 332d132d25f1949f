#pragma once
// The engine's internal operations on the catalog and the schema (friend of the objects).
#include "DaoIntern.h"

#include <QSet>

namespace jetsql { class Schema; struct Translation; }

namespace dao {

struct Internal {
    static void createCatalog(sqlite3* db);
    // With `checks`, the column's rules are also listed as "number:condition".
    static QString columnSql(const Field& f, QStringList* checks = nullptr);
    static QString sqliteDefaultOf(const Field& f);
    static QString createTableSql(const QString& sqlName, const TableDef& td);
    static QString createIndexSql(const TableDef& td, const Index& ix);
    static void syncTriggers(Database& db, const TableDef& td);
    static void relationTriggers(Database& db, const Relation& rel, const QString& onTable);
    static void saveTableRow(Database& db, const TableDef& td);
    static void structureChanged(Database& db, const TableDef& td);  // "LastUpdated" is now
    static void saveFieldRows(Database& db, const TableDef& td);
    static void saveIndexRows(Database& db, const TableDef& td);
    static void saveRelationRow(Database& db, const Relation& rel);
    static void adopt(Database& db, TableDef& td);
    static QString uniqueSqlIndexName(Database& db, const QString& table, const QString& index);
    static void rebuild(Database& db, TableDef& td, const QStringList& copyColumns);
    // Strukturumbau.cpp: a rebuild whose columns are filled from expressions, and the stored
    // queries that follow a renamed table.
    static void rebuildConverting(Database& db, TableDef& td, const QStringList& columns, const QStringList& expressions,
                                  const Field* converted);
    static void renameTableInQueries(Database& db, const QString& oldName, const QString& newName);
    static QStringList physicalColumns(Database& db, const QString& table);
    static void change(Database& db, const std::function<void()>& body);
    static void prepareIndex(Database& db, TableDef& td, Index& ix);
    static QString linkedName(const Database& db, const TableDef& td, bool refresh);
    static QList<FieldPtr> linkedFields(Database& db, const QString& from);
    static FieldPtr newField(const QString& name, int type, int size);
    static const Field* tableField(const TableDef& td, const QString& name);
    static void setTableText(TableDef& td, QString TableDef::*member, const QString& value);
    static int& opCounter(Database& db) { return db.m_opCounter; }

    static std::unique_ptr<jetsql::Schema> schema(const Database& db);
    static std::unique_ptr<jetsql::Schema> snapshotSchema(const Database& db, const QString& temp, const Fields& fields, QString* select);
    static const std::vector<TableDefPtr>& tables(const Database& db);
    static const std::vector<QueryDefPtr>& queries(const Database& db);
    static std::function<bool()>& progress(Database& db);
    static void execute(Database& db, const QString& sql, const QList<QVariant>& params, int options, long long* affected);
    static void track(Database& db, const std::shared_ptr<Keyset>& keys);
    // After a rollback: the rows the recordsets read may hold values that were taken back.
    static void forgetReads(Database& db);
    static RecordsetPtr openTable(Database& db, TableDef& td, int type, int options);
    static RecordsetPtr open(Database& db, const QString& sql, int type, int options, const QList<QVariant>* params,
                             const QString& queryName);
    static void initRecordset(Database& db, Recordset& rs, const std::shared_ptr<Keyset>& keys, int type, int options,
                              const QString& name, const QString& sql, const QString& base, bool updatable);
    static void addField(Recordset& rs, const FieldPtr& f);

    // Verknuepfung.cpp: how the rows of an inner join are written back. `root` is the table (an
    // index into Translation::joinedTables) each row of the result is a row of; -1 with `reason`
    // when there is none. The one sides' fields the join runs over stay read-only.
    struct JoinPlan {
        int root = -1;
        QString reason;
        QSet<QString> lockedFields;
        bool locked(const QString& table, const QString& field) const;
    };
    static JoinPlan planJoin(Database& db, const jetsql::Translation& t);
    static QString readOnlyReason(const Database& db, const jetsql::Translation& t, int type, int options);
    static QString openingReason(const Database& db, int type, int options);
};

} // namespace dao
