// Database: statements, stored queries, opening recordsets, the schema for Jet SQL.
#include "DaoIntern.h"
#include "JetSql.h"
#include "JetWerte.h"
#include "Katalog.h"
#include "Regelpruefung.h"

#if __has_include("Isam.h")
#include "Isam.h"
// Defined when the build finds Isam.h. Without it, whatever needs a file outside this database (an
// IN clause, an attached table, a make-table target elsewhere) ends in error 3170.
#define DATORA_WITH_ISAM 1
#endif

namespace dao {

// ---------------------------------------------------------------------------------------------
// The schema that Jet SQL resolves names against: tables and stored queries of the catalog.
class EngineSchema : public jetsql::Schema {
public:
    // Keeps a reference to the database, no copy of its catalog: a lookup sees tables and queries
    // as they are at that moment, and the schema must not outlive the database.
    explicit EngineSchema(const Database& db) : m_db(db) {}
    std::optional<jetsql::TableInfo> findTable(const QString& name, const jetsql::External* external) const override
    {
        // An IN clause decides alone: a name missing in the other database is not looked for in
        // this one.
        if (external && external->present)
            return externalTable(name, *external);
        for (const auto& td : Internal::tables(m_db)) {
            if (td->Name().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            jetsql::TableInfo info;
            // A local table is named by its quoted name. An attached one resolves to the place of
            // its source, which may attach the source's database as a side effect of a mere
            // lookup.
            info.sqliteName = td->Connect().isEmpty() ? qi(td->Name()) : Internal::linkedName(m_db, *td, false);
            for (const auto& f : td->GetFields())
                info.columns.append({f->Name(), f->Type()});
            return info;
        }
        for (const auto& qd : Internal::queries(m_db)) {
            if (qd->Name().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            jetsql::TableInfo info;
            info.isQuery = true;
            // For a stored query the SQL text is handed back and the columns stay empty; the names
            // inside that text have to be resolved in turn.
            info.querySql = qd->SQL();
            return info;
        }
        // An empty result means the name is neither a table nor a query here; what that means for
        // the statement is left to the caller.
        return std::nullopt;
    }

private:
    // A table of another database named by an IN clause: that database is attached to the
    // connection (once per location) and the table is looked up in it without regard to case.
    std::optional<jetsql::TableInfo> externalTable(const QString& name, const jetsql::External& external) const
    {
#ifdef DATORA_WITH_ISAM
        sqlite3* h = m_db.handle();
        // The last argument passes on that this database is not updatable, so the other one is
        // attached under the same restriction.
        const QString schema = isam::attachExternal(h, external.path, external.connect, !m_db.Updatable());
        const bool isamKind = isam::externalKind(h, schema) > 1;
        QString real;
        {
            Stmt s(h, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE").arg(qi(schema)));
            s.bindText(1, name);
            if (!s.step())
                return std::nullopt;
            // From here on the spelling stored in the other database is used, not the one in the
            // SQL text.
            real = s.text(0);
        }
        jetsql::TableInfo info;
        info.sqliteName = qi(schema) + QLatin1Char('.') + qi(real);
        Stmt cols(h, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"));
        cols.bindText(1, real);
        cols.bindText(2, schema);
        while (cols.step()) {
            int size = 0;
            int type = typeFromDeclared(cols.text(1), &size);
            if (isamKind && cols.text(1).compare(QLatin1String("REAL"), Qt::CaseInsensitive) == 0)
                type = dbSingle;  // the external formats declare Single as REAL
            // The size is passed on for text columns alone. A make-table query needs it, because
            // sourceTextSize finds no TableDef here for a table of another file.
            info.columns.append({cols.text(0), type, type == dbText ? size : 0});
        }
        return info;
#else
        Q_UNUSED(name);
        Q_UNUSED(external);
        fail(3170);
#endif
    }

    const Database& m_db;
};

std::unique_ptr<jetsql::Schema> Internal::schema(const Database& db) { return std::make_unique<EngineSchema>(db); }

// A snapshot's copy as one table (its fields), for Find on it; other names as the database has them.
class SnapshotSchema : public EngineSchema {
public:
    // Rebuilds the column names of the snapshot's copy from its fields. The numbering must stay
    // the same as the one in Internal::open, which names the columns of the temporary table; if
    // they differ, criteria name columns that do not exist.
    SnapshotSchema(const Database& db, const QString& temp, const Fields& fields) : EngineSchema(db), m_temp(temp)
    {
        QSet<QString> taken;
        for (const auto& f : fields) {
            QString n = f->Name();
            // Compares in lower case, as SQLite does not tell column names apart by ASCII case:
            // the fields "Ort", "ort", "Ort" become "Ort", "ort1", "Ort2".
            for (int i = 1; taken.contains(n.toLower()); ++i)
                n = f->Name() + QString::number(i);
            taken.insert(n.toLower());
            m_columns.append({n, f->Type()});
        }
    }
    std::optional<jetsql::TableInfo> findTable(const QString& name, const jetsql::External* external) const override
    {
        // The reserved name wins over a table or query of the same name, but only without an IN
        // clause.
        if (!external && name.compare(QLatin1String(kName), Qt::CaseInsensitive) == 0) {
            jetsql::TableInfo info;
            info.sqliteName = QStringLiteral("temp.") + qi(m_temp);
            info.columns = m_columns;
            return info;
        }
        // Criteria with subqueries can still reach the tables and queries of the database.
        return EngineSchema::findTable(name, external);
    }
    // The name by which the SQL from snapshotSchema addresses the copy; the real name of the
    // temporary table stays inside findTable.
    static constexpr const char* kName = "Momentaufnahme";

private:
    QString m_temp;
    QList<jetsql::Column> m_columns;
};

// Returns two things that belong together: the schema, and in `select` the Jet SQL that reads the
// copy. That SQL resolves to the copy only through this schema.
std::unique_ptr<jetsql::Schema> Internal::snapshotSchema(const Database& db, const QString& temp, const Fields& fields, QString* select)
{
    *select = QStringLiteral("SELECT * FROM ") + jetsql::quoteName(QLatin1String(SnapshotSchema::kName));
    return std::make_unique<SnapshotSchema>(db, temp, fields);
}
const std::vector<TableDefPtr>& Internal::tables(const Database& db) { return db.m_tableDefs.m_items; }
const std::vector<QueryDefPtr>& Internal::queries(const Database& db) { return db.m_queryDefs.m_items; }

// ---------------------------------------------------------------------------------------------
Database::~Database()
{
    // After Close the handle is null and there is nothing left to release.
    if (!m_sqlite)
        return;
#ifdef DATORA_WITH_ISAM
    isam::forgetConnection(m_sqlite);
#endif
    // The v2 form accepts statements that are still open: SQLite then frees the connection when
    // the last of them is finalized.
    sqlite3_close_v2(m_sqlite);
}

QString Database::Version() const
{
    // Formats other than the three listed, unknown values included, report "3.0".
    switch (m_formatVersion) {
    case dbVersion10: return QStringLiteral("1.0");
    case dbVersion11: return QStringLiteral("1.1");
    case dbVersion20: return QStringLiteral("2.0");
    default: return QStringLiteral("3.0");
    }
}

TableDefs& Database::GetTableDefs() { return m_tableDefs; }
QueryDefs& Database::GetQueryDefs() { return m_queryDefs; }
Relations& Database::GetRelations() { return m_relations; }

TableDefPtr Database::CreateTableDef(const QString& name, long attributes, const QString& source, const QString& connect)
{
    // The definition exists in memory only; the table is made when it is appended to TableDefs, as
    // execute does for a make-table query.
    auto td = std::make_shared<TableDef>();
    td->m_name = name;
    // The caller cannot set the attached flag: whether a table is attached is told by its connect
    // string, which is what the code here tests.
    td->m_attributes = attributes & ~dbAttachedTable;
    td->m_sourceTable = source;
    td->m_connect = connect;
    return td;
}

FieldPtr Database::CreateField(const QString& name, int type, int size) { return Internal::newField(name, type, size); }

RelationPtr Database::CreateRelation(const QString& name, const QString& table, const QString& foreignTable, long attributes)
{
    // Filled without checking the names, and not yet part of the Relations collection.
    auto r = std::make_shared<Relation>();
    r->m_name = name;
    r->m_table = table;
    r->m_foreignTable = foreignTable;
    r->m_attributes = attributes;
    return r;
}

void Database::Close()
{
    // A second Close does nothing.
    if (!m_sqlite)
        return;
    // Recordsets that outlive the database let go of their statements now.
    for (auto& weak : m_keysets)
        if (auto k = weak.lock())
            k->detach();
    // The keysets themselves belong to their recordsets; only the weak references are dropped
    // here.
    m_keysets.clear();
#ifdef DATORA_WITH_ISAM
    // A database that cannot be detached must not keep this one from closing, so the error ends
    // here.
    try {
        isam::detachExternals(m_sqlite);
    } catch (const DaoError&) {
    }
    isam::forgetConnection(m_sqlite);
#endif
    // An open transaction of this database is taken back (statements still open make the
    // handle a zombie that SQLite closes with the last of them).
    if (!sqlite3_get_autocommit(m_sqlite))
        sqlite3_exec(m_sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
    // Comes after the keysets have let go and the transaction is rolled back; the null handle then
    // marks the database as closed for the checks that report 3420.
    sqlite3_close_v2(m_sqlite);
    m_sqlite = nullptr;
    // The workspace must drop its entry while this object still exists; the pointer is cleared
    // afterwards so it cannot be told twice.
    if (m_workspace)
        m_workspace->forget(this);
    m_workspace = nullptr;
}

static int progressTrampoline(void* p)
{
    auto* db = static_cast<Database*>(p);
    // SQLite calls this during a running statement. A non-zero result interrupts that statement,
    // which then fails; without a callback it carries on.
    return Internal::progress(*db) && Internal::progress(*db)() ? 1 : 0;
}

std::function<bool()>& Internal::progress(Database& db) { return db.m_progress; }

void Database::SetProgressHandler(int steps, std::function<bool()> callback)
{
    // Stored before the handler is registered, because the trampoline reads the callback from the
    // database. An empty callback removes the handler.
    m_progress = std::move(callback);
    if (m_sqlite)
        sqlite3_progress_handler(m_sqlite, m_progress ? steps : 0, m_progress ? progressTrampoline : nullptr, this);
}

// ---------------------------------------------------------------------------------------------
// Execute.
static void bindAll(sqlite3_stmt* stmt, const jetsql::Translation& t, const QList<QVariant>& params)
{
    // Parameters are matched by position: the value at index 0 goes to ?1. Missing trailing values
    // come back from value(i) as invalid and are bound as NULL, though execute has already refused
    // them.
    for (int i = 0; i < t.parameters.size(); ++i) {
        const QVariant v = params.value(i);
        if (!v.isValid() || IstNull(v))
            sqlite3_bind_null(stmt, i + 1);
        else
            jetsql::bindValue(stmt, i + 1, v, t.parameters[i].type);
    }
}

// The size of a text field of a make-table target: that of the field it copies (in this
// database or, as the statement's translation gives it, in another file), else 255.
static int sourceTextSize(Database& db, const jetsql::ResultColumn& c)
{
    // The source field's own size is preferred: a column copied from a Text(30) field becomes
    // Text(30) again. A computed column has no source table and takes the translation's size or
    // 255.
    if (!c.sourceTable.isEmpty() && db.GetTableDefs().Contains(c.sourceTable)) {
        const auto src = db.GetTableDefs().Item(c.sourceTable);
        if (src->GetFields().Contains(c.sourceField))
            return src->GetFields().Item(c.sourceField)->Size();
    }
    return c.size > 0 ? c.size : 255;
}

void Internal::execute(Database& db, const QString& sql, const QList<QVariant>& params, int options, long long* affected)
{
    Q_UNUSED(options);
    // Checked before translating, so a read-only database refuses every statement that comes this
    // way.
    db.requireWritable();
    auto schema = Internal::schema(db);
    const jetsql::Translation t = jetsql::translate(sql, *schema);
    // A SELECT returns rows and has to be opened as a recordset; here it fails with 3065. A
    // make-table query is a kind of its own and passes.
    if (t.kind == jetsql::StatementKind::Select)
        failWith(jetsql::makeError(3065));
    // Only an invalid QVariant counts as missing. With three parameters and one value given, 3061
    // reports 2.
    int missing = 0;
    for (int i = 0; i < t.parameters.size(); ++i)
        if (!params.value(i).isValid())
            ++missing;
    if (missing)
        failWith(jetsql::makeError(3061, {QString::number(missing)}));
    // The other database of a make-table target is attached before the statement's savepoint
    // (SQLite attaches outside transactions only); the new table is made inside it.
    QString externalSchema;
    if (t.kind == jetsql::StatementKind::SelectInto && t.targetExternal.present) {
#ifdef DATORA_WITH_ISAM
        externalSchema = isam::attachExternal(db.handle(), t.targetExternal.path, t.targetExternal.connect);
#else
        fail(3170);
#endif
    }
    long long changes = 0;
    // Built from the translation before the savepoint opens; its two checks run inside it, around
    // the change.
    StatementRules rules(db, t);
    // One statement, all or nothing: a savepoint of its own, inside any open transaction.
    // Without dbFailOnError Jet skipped failing rows; a change that fails is reported and
    // taken back here as well, so no half-done statement stays unnoticed.
    try {
        // Everything that alters data or schema happens in this body, so an exception from any
        // step, rules.after() included, takes all of it back.
        inSavepoint(db, [&] {
            sqlite3* h = db.handle();
            QString runSql = t.sql;
            if (t.kind == jetsql::StatementKind::SelectInto && !externalSchema.isEmpty()) {
    #ifdef DATORA_WITH_ISAM
                QList<isam::Column> columns;
                // Columns without a known type become memo fields, which can take text of any
                // length.
                for (const auto& c : t.columns)
                    columns.append({c.name, c.type ? c.type : dbMemo, c.type == dbText ? sourceTextSize(db, c) : 0});
                QList<isam::FieldInfo> made;
                // The table may be made with other column names than those asked for, so the
                // INSERT list is built from what createTableIn reports in `made`.
                const QString target = isam::createTableIn(h, externalSchema, t.targetTable, columns, &made);
                QStringList cols;
                for (const auto& m : made)
                    cols << qi(m.column.name);
                runSql = QStringLiteral("INSERT INTO %1 (%2) %3").arg(target, cols.join(QStringLiteral(", ")), t.sql);
    #endif
            } else if (t.kind == jetsql::StatementKind::SelectInto) {
                // An existing table is not replaced: the statement fails with 3010 before anything
                // is created.
                if (db.GetTableDefs().Contains(t.targetTable))
                    fail(3010, {t.targetTable});
                auto td = db.CreateTableDef(t.targetTable);
                QSet<QString> names;
                QStringList cols;
                for (const auto& c : t.columns) {
                    QString name = c.name;
                    // A table cannot have two columns of one name, but a SELECT may return them:
                    // "Nr" and "NR" become "Nr" and "NR1". The order stays that of the SELECT,
                    // which the INSERT relies on.
                    for (int n = 1; names.contains(name.toLower()); ++n)
                        name = c.name + QString::number(n);
                    names.insert(name.toLower());
                    auto f = db.CreateField(name, c.type ? c.type : dbMemo);
                    if (c.type == dbText)
                        f->SetSize(sourceTextSize(db, c));
                    // The copied rows may hold empty strings, so the text fields of the new table
                    // have to admit them.
                    f->SetAllowZeroLength(isTextType(f->Type()));
                    td->GetFields().Append(f);
                    cols << qi(name);
                }
                // Appending creates the table, so it must come before the INSERT is prepared:
                // SQLite refuses to prepare a statement that names an unknown table.
                db.GetTableDefs().Append(td);
                runSql = QStringLiteral("INSERT INTO %1 (%2) %3").arg(qi(td->Name()), cols.join(QStringLiteral(", ")), t.sql);
            }
            // Runs after a make-table target exists and before the first row changes.
            rules.before();
            if (!t.joinedRowsSql.isEmpty()) {
                // An update over a join runs through a helper with its own statements. The
                // callback gives the helper the parameter binding for the statements it prepares.
                changes = jetsql::runJoinedUpdate(h, t, [&](sqlite3_stmt* st) { bindAll(st, t, params); });
            } else {
                Stmt s(h, runSql);
                bindAll(s.get(), t, params);
                while (s.step()) {
                }
                // Must be read right after the statement, before rules.after() can run statements
                // of its own and change the count.
                changes = sqlite3_changes64(h);
            }
            // Still inside the savepoint: a rule broken by the new state throws and the change is
            // rolled back.
            rules.after();
        });
    } catch (const DaoError&) {
        // A make-table that failed took its new table back with it.
        if (t.kind == jetsql::StatementKind::SelectInto)
            db.reloadCatalog();
        throw;
    }
    *affected = changes;
}

void Database::Execute(const QString& sql, int options)
{
    guarded([&] {
        if (!m_sqlite)
            fail(3420);
        long long affected = 0;
        Internal::execute(*this, sql, {}, options, &affected);
        // Reached on success only: after a failed statement the count of the previous one stays.
        m_recordsAffected = affected;
    });
}

// ---------------------------------------------------------------------------------------------
// Stored queries.
QueryDef::QueryDef() = default;

DatabasePtr QueryDef::database() const
{
    // The query holds its database weakly and so does not keep it alive. A database that is gone
    // and one that is closed both give 3420.
    auto db = m_db.lock();
    if (!db || db->isClosed())
        fail(3420);
    return db;
}

QueryDefPtr Database::CreateQueryDef(const QString& name, const QString& sql)
{
    return guarded([&] {
        if (!m_sqlite)
            fail(3420);
        auto qd = std::make_shared<QueryDef>();
        // Set before SetSQL, which needs the database to translate the text. weak_from_this
        // requires that the Database is held by a shared_ptr.
        qd->m_db = weak_from_this();
        qd->m_name = name;
        if (!sql.isEmpty())
            qd->SetSQL(sql);
        // A query without a name is a temporary one: it works with this database but is not
        // stored. With a name it is appended after its SQL is set, so the saved row already has
        // text and type.
        if (!name.isEmpty())
            m_queryDefs.Append(qd);
        return qd;
    });
}

void QueryDef::refreshParameters()
{
    auto db = database();
    auto schema = Internal::schema(*db);
    // The old parameters are kept aside so that one whose name still occurs keeps its object, and
    // with it the value set by the program. Changing the SQL therefore loses the values of dropped
    // parameters only.
    const auto old = m_parameters.m_items;
    m_parameters.m_items.clear();
    for (const auto& p : jetsql::parametersOf(m_sql, *schema)) {
        auto param = std::make_shared<Parameter>();
        for (const auto& o : old)
            if (o->m_name.compare(p.name, Qt::CaseInsensitive) == 0)
                param = o;
        // Written for reused objects too: the spelling and type follow the current SQL.
        param->m_name = p.name;
        param->m_type = p.type;
        m_parameters.m_items.push_back(param);
    }
    // Set last: if resolving the parameters throws, the texts still differ and ensureParameters
    // tries again.
    m_parametersSql = m_sql;
}

void QueryDef::ensureParameters()
{
    // The text the collection was built from serves as the mark; equal texts save a translation.
    if (m_parametersSql == m_sql)
        return;
    try {
        refreshParameters();
    } catch (const DaoError&) {
        // A closed database: the collection stays as it was; opening the query reports it.
    }
}

QList<QVariant> QueryDef::parameterValues() const
{
    QList<QVariant> out;
    // The order is that of the collection, since the values are later bound by position. A
    // parameter not yet set yields an invalid value, which is reported as missing.
    for (const auto& p : m_parameters.m_items)
        out.append(p->m_value);
    return out;
}

static void saveQueryRow(Database& db, const QueryDef& q)
{
    // Writes the whole row for a new query as well as for changed SQL; run inside Internal::change
    // by both callers. The dates are kept as text to the second.
    Stmt s(db.handle(), QStringLiteral("INSERT OR REPLACE INTO \"datora.queries\"(name, sql, type, created, updated) VALUES(?1,?2,?3,?4,?5)"));
    s.bindText(1, q.Name());
    s.bindText(2, q.SQL());
    s.bindInt(3, q.Type());
    s.bindText(4, q.DateCreated().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    s.bindText(5, q.LastUpdated().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    s.step();
}

void QueryDef::SetSQL(const QString& sql)
{
    guarded([&] {
        auto db = database();
        auto schema = Internal::schema(*db);
        // Translated before anything is changed: text that does not translate throws here, and the
        // query keeps its old SQL.
        const jetsql::Translation t = jetsql::translate(sql, *schema);
        if (m_stored) {
            Internal::change(*db, [&] {
                m_sql = sql;
                m_type = t.queryDefType();
                m_updated = QDateTime::currentDateTime();
                saveQueryRow(*db, *this);
            });
        } else {
            // A query not yet stored changes in memory only; Append writes it later.
            m_sql = sql;
            m_type = t.queryDefType();
        }
        refreshParameters();
        // The fields described the old SQL. Emptied here, they are built again by the next
        // GetFields.
        m_fields.m_items.clear();
    });
}

void QueryDef::SetName(const QString& name)
{
    guarded([&] {
        checkName(name);
        // Without a stored row there is nothing to compare or update; a clash of names is found
        // when the query is appended.
        if (!m_stored) {
            m_name = name;
            return;
        }
        auto db = database();
        // The query itself is left out of the comparison, so its name can be changed in case
        // alone, say from "kunden" to "Kunden". Tables and queries share one set of names.
        for (const auto& q : db->m_queryDefs.m_items)
            if (q.get() != this && q->m_name.compare(name, Qt::CaseInsensitive) == 0)
                fail(3012, {name});
        if (db->m_tableDefs.Contains(name))
            fail(3012, {name});
        Internal::change(*db, [&] {
            // The WHERE clause needs the old name, so m_name is changed only after the UPDATE.
            exec(db->handle(), QStringLiteral("UPDATE \"datora.queries\" SET name = %1 WHERE name = %2").arg(qs(name), qs(m_name)));
            m_name = name;
        });
    });
}

Fields& QueryDef::GetFields()
{
    guarded([&] {
        // Built on first use and kept until the SQL changes. Action queries have no result columns
        // and return an empty collection.
        if (m_fields.m_items.empty() && !m_sql.isEmpty() && (m_type == dbQSelect || m_type == dbQSetOperation)) {
            auto db = database();
            auto schema = Internal::schema(*db);
            const jetsql::Translation t = jetsql::translate(m_sql, *schema);
            for (const auto& c : t.columns) {
                auto f = std::make_shared<Field>();
                f->m_name = c.name;
                f->m_type = c.type;
                f->m_sourceTable = c.sourceTable;
                f->m_sourceField = c.sourceField;
                f->m_size = impliedSize(c.type);
                f->m_kind = Field::Kind::Recordset;
                // These fields describe the result of the query without a recordset behind them,
                // so there is no row to write to.
                f->m_updatable = false;
                m_fields.m_items.push_back(f);
            }
        }
    });
    return m_fields;
}

RecordsetPtr QueryDef::OpenRecordset(int type, int options)
{
    return guarded([&] {
        auto db = database();
        const QList<QVariant> values = parameterValues();
        // The query's name goes along so that the recordset is known by it and not by its SQL
        // text.
        return Internal::open(*db, m_sql, type, options, &values, m_name);
    });
}

void QueryDef::Execute(int options)
{
    guarded([&] {
        auto db = database();
        long long affected = 0;
        Internal::execute(*db, m_sql, parameterValues(), options, &affected);
        m_recordsAffected = affected;
        // The count is shown on the query and on the database, as if the database had run the
        // statement itself.
        db->m_recordsAffected = affected;
    });
}

void QueryDefs::Append(const QueryDefPtr& q)
{
    if (!m_db)
        fail(3420);
    Database& db = *m_db;
    guarded([&] {
        // A null pointer and a query already stored are both refused with 3367, the former with an
        // empty name.
        if (!q || q->m_stored)
            fail(3367, {q ? q->m_name : QString()});
        checkName(q->m_name);
        if (Contains(q->m_name) || db.m_tableDefs.Contains(q->m_name))
            fail(3012, {q->m_name});
        Internal::change(db, [&] {
            q->m_db = db.weak_from_this();
            // Set before the row is written; from then on SetSQL and SetName also write to the
            // database.
            q->m_stored = true;
            q->m_created = q->m_updated = QDateTime::currentDateTime();
            saveQueryRow(db, *q);
            m_items.push_back(q);
        });
        // Keeps the collection in name order without regard to case, since the new query was added
        // at the end.
        std::sort(m_items.begin(), m_items.end(), [](const QueryDefPtr& a, const QueryDefPtr& b) {
            return a->m_name.compare(b->m_name, Qt::CaseInsensitive) < 0;
        });
    });
}

void QueryDefs::Delete(const QString& name)
{
    if (!m_db)
        fail(3420);
    Database& db = *m_db;
    guarded([&] {
        // Holds the query beyond its removal from the collection, as the lines below still use it.
        QueryDefPtr q = Item(name);
        Internal::change(db, [&] {
            exec(db.handle(), QStringLiteral("DELETE FROM \"datora.queries\" WHERE name = %1").arg(qs(q->m_name)));
        });
        m_items.erase(std::find(m_items.begin(), m_items.end(), q));
        q->m_stored = false;
        // A program may still hold the object. Without its database, opening or executing it now
        // fails with 3420.
        q->m_db.reset();
    });
}

void QueryDefs::Refresh()
{
    if (m_db)
        guarded([&] { m_db->loadCatalog(); });
}

// ---------------------------------------------------------------------------------------------
// Opening recordsets.
RecordsetPtr Database::OpenRecordset(const QString& source, int type, int options)
{
    return guarded([&] {
        if (!m_sqlite)
            fail(3420);
        const QString s = source.trimmed();
        // A table name is tried first, then a stored query; anything else is taken as SQL text.
        if (m_tableDefs.Contains(s)) {
            const TableDefPtr td = m_tableDefs.Item(s);
            try {
                return Internal::openTable(*this, *td, type, options);
            } catch (const DaoError&) {
                // A table without rowids (WITHOUT ROWID, made by another tool) opens as a copy.
                if (!td->Connect().isEmpty())
                    throw;
                // The copy needs no rowid from the table, as the temporary table supplies its own.
                // Its rows cannot be edited.
                return Internal::open(*this, QStringLiteral("SELECT * FROM ") + jetsql::quoteName(td->Name()), dbOpenSnapshot, options, nullptr, td->Name());
            }
        }
        if (m_queryDefs.Contains(s)) {
            auto q = m_queryDefs.Item(s);
            // A query has no table of its own to open, so the table type is turned into a dynaset.
            // Parameter values set on the stored query take effect here as well.
            return q->OpenRecordset(type == dbOpenTable ? dbOpenDynaset : type, options);
        }
        // Neither a table nor a query: a table-type open cannot fall back on SQL text and ends
        // with 3078.
        if (type == dbOpenTable)
            fail(3078, {s});
        return Internal::open(*this, s, type, options, nullptr, QString());
    });
}

void Internal::track(Database& db, const std::shared_ptr<Keyset>& k)
{
    auto& all = db.m_keysets;
    // Clears out keysets whose recordsets are gone, so the list does not grow with every recordset
    // opened.
    all.erase(std::remove_if(all.begin(), all.end(), [](const std::weak_ptr<Keyset>& w) { return w.expired(); }), all.end());
    all.push_back(k);
}

void Internal::forgetReads(Database& db)
{
    // Drops the remembered row values that Update and Delete compare against, for the recordsets
    // still open on this database.
    for (const auto& weak : db.m_keysets)
        if (const auto keys = weak.lock())
            keys->forgetReads();
}

// The span of a table's rowids, for reading a keyset of them range by range. Each in a query of
// its own: SQLite looks a lone min() or max() up in the b-tree, but scans the table for both.
static QString spanOf(const QString& table)
{
    return QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(table);
}

// A table opened by name: the keyset is its rowids in rowid order.
// The SQL name of an attached table's source ("ext_1"."KUNDEN"): its database is attached to
// the connection once (again with refresh).
QString Internal::linkedName(const Database& db, const TableDef& td, bool refresh)
{
#ifdef DATORA_WITH_ISAM
    // The fourth argument is set when this database is not updatable, so that the source is
    // attached read-only too.
    return isam::linkTable(db.handle(), td.Connect(), td.SourceTableName(), !db.Updatable(), refresh);
#else
    Q_UNUSED(db);
    Q_UNUSED(td);
    Q_UNUSED(refresh);
    fail(3170);
#endif
}

// The columns of an attached table's source, described by preparing a read of it.
QList<FieldPtr> Internal::linkedFields(Database& db, const QString& from)
{
    QList<FieldPtr> out;
    // LIMIT 0 reads no rows: the column names and declared types are known once the statement is
    // prepared.
    Stmt s(db.handle(), QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(from));
    for (int i = 0; i < s.columns(); ++i) {
        // Null for a column without a declared type, such as an expression in a view; an empty
        // text is then mapped to a type.
        const char* decl = sqlite3_column_decltype(s.get(), i);
        const QString declared = decl ? QString::fromUtf8(decl) : QString();
        int size = 0;
        int type = typeFromDeclared(declared, &size);
        if (declared.compare(QLatin1String("REAL"), Qt::CaseInsensitive) == 0)
            type = dbSingle;  // the external formats declare Single as REAL
        auto f = newField(QString::fromUtf8(sqlite3_column_name(s.get(), i)), type, type == dbText ? size : 0);
        f->m_allowZeroLength = isTextType(type);
        out.append(f);
    }
    return out;
}

RecordsetPtr Internal::openTable(Database& db, TableDef& td, int type, int options)
{
    // An attached table goes through the translator, which resolves its source. A table-type open
    // becomes a dynaset here, since the direct path below works on a local table.
    if (!td.Connect().isEmpty())
        return open(db, QStringLiteral("SELECT * FROM ") + jetsql::quoteName(td.Name()), type == dbOpenSnapshot ? type : dbOpenDynaset,
                    options, nullptr, td.Name());
    auto rs = std::make_shared<Recordset>();
    auto keys = std::make_shared<Keyset>();
    keys->db = db.handle();
    // Columns and types are gathered in the same loop: readRow takes the values by position, so
    // both lists must keep one order.
    QStringList cols;
    for (const auto& f : td.GetFields()) {
        cols << qi(f->Name());
        keys->types.append(f->Type());
    }
    Stmt v(db.handle(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(cols.join(QStringLiteral(", ")), qi(td.Name())));
    // No ORDER BY of its own, so the keys come in rowid order and can be read in ranges. A table
    // without a rowid fails here, and OpenRecordset falls back to a copy.
    if (!keys->prepareKeys(QStringLiteral("SELECT rowid AS \"datora.key\" FROM ") + qi(td.Name()), false))
        failWith(sqliteError(db.handle(), sqlite3_errcode(db.handle())));
    keys->spanSql = spanOf(qi(td.Name()));
    // release() hands the statement over; otherwise the destructor of `v` would finalize it while
    // the keyset still uses it.
    keys->values = v.release();
    keys->keySlot = 1;
    // Any one of the three is enough to bar writing: the option, a database that is not updatable,
    // or the snapshot type.
    const bool readOnly = (options & dbReadOnly) || !db.Updatable() || type == dbOpenSnapshot;
    initRecordset(db, *rs, keys, type, options, td.Name(), QStringLiteral("SELECT * FROM ") + jetsql::quoteName(td.Name()), td.Name(),
                  !readOnly);
    rs->m_readOnlyReason = openingReason(db, type, options);
    int col = 0;
    for (const auto& tf : td.GetFields()) {
        // A copy of the table's field, so that the recordset can bind it to itself and its column
        // without touching the definition in the TableDef.
        auto f = std::make_shared<Field>(*tf);
        f->m_kind = Field::Kind::Recordset;
        f->m_table.reset();
        f->m_recordset = rs.get();
        f->m_column = col++;
        // The engine assigns counter values, so such a field stays closed to writes even in an
        // updatable recordset.
        f->m_updatable = !(tf->Attributes() & dbAutoIncrField);
        addField(*rs, f);
    }
    return rs;
}

RecordsetPtr Internal::open(Database& db, const QString& sql, int type, int options, const QList<QVariant>* params,
                          const QString& queryName)
{
    auto schema = Internal::schema(db);
    const jetsql::Translation t = jetsql::translate(sql, *schema);
    // A statement that changes data returns no rows to open.
    if (t.isAction())
        fail(3219);
    QList<QVariant> values;
    if (params)
        values = *params;
    int missing = 0;
    // Opened without a parameter list, each parameter of the SQL counts as missing, and 3061 names
    // how many.
    for (int i = 0; i < t.parameters.size(); ++i)
        if (!values.value(i).isValid())
            ++missing;
    if (missing)
        failWith(jetsql::makeError(3061, {QString::number(missing)}));
    auto keys = std::make_shared<Keyset>();
    keys->db = db.handle();
    for (int i = 0; i < t.parameters.size(); ++i) {
        keys->params.append(values.value(i));
        keys->paramTypes.append(t.parameters[i].type);
    }
    for (const auto& c : t.columns)
        keys->types.append(c.type);

    // The one table rows are written to; over a join, the table each row is a row of.
    QString base;
    QString baseSql;
    QString reason = readOnlyReason(db, t, type, options);
    JoinPlan join;
    // Editing needs rows that can be traced back to a stored record. Results the translator marks
    // as snapshot-only, requested snapshots and tables named by an IN clause cannot offer that and
    // are copied.
    const bool keyable = !t.snapshotOnly && type != dbOpenSnapshot && t.sourceExternals.isEmpty();
    if (keyable && t.baseTables.size() == 1 && db.GetTableDefs().Contains(t.baseTables[0])) {
        const auto td = db.GetTableDefs().Item(t.baseTables[0]);
        base = td->Name();
        baseSql = td->Connect().isEmpty() ? qi(base) : linkedName(db, *td, false);
    } else if (keyable && t.baseTables.size() > 1) {
        join = planJoin(db, t);
        // A root is the table of which each result row is exactly one row, so its rowid can serve
        // as the key. Without one the plan's reason explains why the recordset is read-only.
        if (join.root >= 0) {
            base = db.GetTableDefs().Item(t.joinedTables[join.root].table)->Name();
            baseSql = qi(base);
        } else if (reason.isEmpty()) {
            reason = join.reason;
        }
    }

    bool keyed = false;
    const bool forwardOnly = type == dbOpenForwardOnly;
    if (forwardOnly) {
        // Read once from start to end: straight from the statement, no copy and no keys.
        base.clear();
        keys->prepareStream(t.sql);
    }
    const int from = base.isEmpty() ? -1 : topLevelFrom(t.sql);
    if (from > 0) {
        // The rowid of the base table rides along as the last column; over a join, the rowids
        // of the other tables after it.
        QString keyColumns = QStringLiteral(", rowid AS \"datora.key\" ");
        if (join.root >= 0) {
            keyColumns = QStringLiteral(", %1.rowid AS \"datora.key\"").arg(t.joinedTables[join.root].sqlAlias);
            for (int i = 0; i < t.joinedTables.size(); ++i)
                if (i != join.root) {
                    // Numbered by joinKeys, not by i, so there is no gap at the root. With tables
                    // a, b, c and root b: b.rowid as key, a.rowid as "datora.row.0", c.rowid as
                    // "datora.row.1". m_joined is filled in the same order further down.
                    keyColumns += QStringLiteral(", %1.rowid AS \"datora.row.%2\"").arg(t.joinedTables[i].sqlAlias).arg(keys->joinKeys);
                    ++keys->joinKeys;
                }
            keyColumns += QLatin1Char(' ');
        }
        // The key columns go in just before the FROM: "SELECT Ort FROM T" becomes "SELECT Ort ,
        // rowid AS "datora.key" FROM T". Placed last, they leave the positions of the visible
        // columns unchanged.
        const QString withKey = t.sql.left(from) + keyColumns + t.sql.mid(from);
        // The key takes the slot after the query's parameters: with two parameters it is ?3.
        const int slot = int(t.parameters.size()) + 1;
        sqlite3_stmt* v = nullptr;
        const QByteArray vs = QStringLiteral("SELECT * FROM (%1) WHERE \"datora.key\" = ?%2").arg(withKey, QString::number(slot)).toUtf8();
        // SQLite may refuse the extended text, for instance where a source has no rowid. That is
        // no error for the caller: the result is copied below instead.
        if (keys->prepareKeys(withKey, t.hasOrderBy) && sqlite3_prepare_v2(db.handle(), vs.constData(), -1, &v, nullptr) == SQLITE_OK) {
            keys->values = v;
            keys->keySlot = slot;
            // The parameters stay bound for the life of the statement; only the key at keySlot
            // changes from row to row.
            keys->bindParams(v);
            keyed = true;
            // The keys are rowids of the base table (over a join, of its root table).
            if (!base.isEmpty() && db.GetTableDefs().Item(base)->Connect().isEmpty())
                keys->spanSql = spanOf(qi(base));
        } else {
            // Does nothing when `v` was not prepared.
            sqlite3_finalize(v);
        }
    }
    if (!keyed && !forwardOnly) {
        // A snapshot: the rows are copied once into a temporary table; its rowids are the keys.
        base.clear();
        // The attempt above may have counted join keys, but the copy has no such columns.
        keys->joinKeys = 0;
        if (reason.isEmpty())
            reason = QStringLiteral("Die Zeilen der Abfrage lassen sich keinem gespeicherten Datensatz zuordnen.");
        static int counter = 0;
        // The counter gives each copy its own name, so several snapshots can exist on one
        // connection.
        keys->tempTable = QStringLiteral("datora.snapshot.%1").arg(++counter);
        {
            // Columns named as the fields (made unique), so criteria can name them (Find).
            QStringList cols;
            QSet<QString> taken;
            for (const auto& c : t.columns) {
                QString n = c.name;
                for (int i = 1; taken.contains(n.toLower()); ++i)
                    n = c.name + QString::number(i);
                taken.insert(n.toLower());
                cols << qi(n);
            }
            // CREATE TABLE ... AS SELECT: SQLite runs a sorted or limited SELECT at full speed in
            // this form (as INSERT ... SELECT it sorts several times slower).
            Stmt c(db.handle(), QStringLiteral("CREATE TEMP TABLE %1 AS %2").arg(qi(keys->tempTable), t.sql));
            keys->bindParams(c.get());
            // Runs the whole query at once. Later changes to the tables no longer show in this
            // recordset.
            c.step();
            // Names SQLite made unique its own way ("Name:1") take the names of the fields.
            QStringList made;
            {
                Stmt names(db.handle(), QStringLiteral("SELECT name FROM pragma_table_info(%1, 'temp')").arg(qs(keys->tempTable)));
                while (names.step())
                    made << qi(names.text(0));
            }
            // Two fields "Name" come out of SQLite as "Name" and "Name:1", while the list has
            // "Name" and "Name1"; only the second is renamed. Both lists are quoted, so they can
            // be compared as they are.
            for (int i = 0; i < made.size() && i < cols.size(); ++i)
                if (made[i] != cols[i])
                    exec(db.handle(), QStringLiteral("ALTER TABLE temp.%1 RENAME COLUMN %2 TO %3").arg(qi(keys->tempTable), made[i], cols[i]));
        }
        Stmt v(db.handle(), QStringLiteral("SELECT * FROM temp.%1 WHERE rowid = ?1").arg(qi(keys->tempTable)));
        // Passed as unordered even if the query sorts: the copy was filled in the query's order,
        // so ascending rowids already give that order.
        if (!keys->prepareKeys(QStringLiteral("SELECT rowid AS \"datora.key\" FROM temp.") + qi(keys->tempTable), false))
            failWith(sqliteError(db.handle(), sqlite3_errcode(db.handle())));
        keys->values = v.release();
        keys->keySlot = 1;
    }
    auto rs = std::make_shared<Recordset>();
    if (base.isEmpty() && reason.isEmpty())
        reason = QStringLiteral("Die Zeilen der Abfrage lassen sich keinem gespeicherten Datensatz zuordnen.");
    // Both are needed: a table to write to and no reason against writing.
    const bool updatable = !base.isEmpty() && reason.isEmpty();
    // The type follows what was achieved, not what was asked for: a dynaset whose rows could not
    // be keyed is reported as a snapshot.
    initRecordset(db, *rs, keys, forwardOnly ? dbOpenForwardOnly : keyed ? dbOpenDynaset : dbOpenSnapshot, options,
                  queryName.isEmpty() ? sql : queryName, sql, base, updatable);
    rs->m_baseSql = baseSql;
    rs->m_readOnlyReason = reason;
    // The names stand in the order of the "datora.row.N" columns, so that entry N belongs to the
    // rowid at N.
    if (join.root >= 0 && keyed)
        for (int i = 0; i < t.joinedTables.size(); ++i)
            if (i != join.root)
                rs->m_joined << db.GetTableDefs().Item(t.joinedTables[i].table)->Name();
    int col = 0;
    TableDefPtr baseDef = base.isEmpty() ? nullptr : db.GetTableDefs().Item(base);
    for (const auto& c : t.columns) {
        auto f = std::make_shared<Field>();
        f->m_name = c.name;
        f->m_type = c.type;
        f->m_sourceTable = c.sourceTable;
        f->m_sourceField = c.sourceField;
        f->m_kind = Field::Kind::Recordset;
        f->m_recordset = rs.get();
        f->m_column = col++;
        f->m_size = impliedSize(c.type);
        // The default for computed columns and those without a known source field; the block below
        // opens a field only when it finds its table.
        f->m_updatable = false;
        TableDefPtr src = !c.sourceTable.isEmpty() && db.GetTableDefs().Contains(c.sourceTable) ? db.GetTableDefs().Item(c.sourceTable) : nullptr;
        if (src && src->GetFields().Contains(c.sourceField)) {
            const auto tf = src->GetFields().Item(c.sourceField);
            f->m_size = tf->Size();
            // The flag is taken out of the copied attributes because whether the field can be
            // written depends on this recordset, not on the table.
            f->m_attributes = tf->Attributes() & ~dbUpdatableField;
            f->m_required = tf->Required();
            f->m_allowZeroLength = tf->AllowZeroLength();
            f->m_defaultValue = tf->DefaultValue();
            f->m_validationRule = tf->ValidationRule();
            f->m_validationText = tf->ValidationText();
            f->m_ordinal = tf->OrdinalPosition();
            f->m_sourceField = tf->Name();
            f->m_sourceTable = src->Name();
            // A column can be written if it comes from the base table or from another table of the
            // keyed join. Counter fields and those the join plan locks stay closed.
            const bool written = baseDef == src || rs->m_joined.contains(src->Name());
            f->m_updatable = written && !(tf->Attributes() & dbAutoIncrField) && !join.locked(src->Name(), tf->Name());
        }
        addField(*rs, f);
    }
    return rs;
}

} // namespace dao
