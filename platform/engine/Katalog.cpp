// The catalog in the database file, the structure objects and their DDL.
#include "DaoIntern.h"
#include "JetSql.h"
#include "JetWerte.h"
#include "Katalog.h"
#if __has_include("Formate.h")
#include "Formate.h"
#endif
#if __has_include("Isam.h")
#include "Isam.h"
// Set only where Isam.h is present. TableDefs::Refresh tests it, so the call to
// isam::refreshAttached is compiled only when its header is there.
#define DATORA_WITH_ISAM 1
#endif

#include <QRegularExpression>

namespace dao {

// ---------------------------------------------------------------------------------------------
// Catalog tables. Their names hold a ".", which no Jet name may, so no user table can take them.
static const char* const kCatalogDdl =
    "CREATE TABLE IF NOT EXISTS \"datora.meta\"(key TEXT PRIMARY KEY, value);"
    "CREATE TABLE IF NOT EXISTS \"datora.tables\"(name TEXT PRIMARY KEY, attributes INTEGER, created TEXT,"
    " updated TEXT, connect TEXT, source TEXT, validation_rule TEXT, validation_text TEXT, description TEXT);"
    "CREATE TABLE IF NOT EXISTS \"datora.fields\"(tbl TEXT, name TEXT, position INTEGER, type INTEGER,"
    " size INTEGER, attributes INTEGER, required INTEGER, allow_zero_length INTEGER, default_value TEXT,"
    " validation_rule TEXT, validation_text TEXT, description TEXT, PRIMARY KEY(tbl, name));"
    "CREATE TABLE IF NOT EXISTS \"datora.indexes\"(tbl TEXT, name TEXT, sqlname TEXT, fields TEXT,"
    " is_primary INTEGER, is_unique INTEGER, required INTEGER, ignore_nulls INTEGER, is_foreign INTEGER,"
    " PRIMARY KEY(tbl, name));"
    "CREATE TABLE IF NOT EXISTS \"datora.relations\"(name TEXT PRIMARY KEY, tbl TEXT, foreign_tbl TEXT,"
    " attributes INTEGER, fields TEXT);"
    "CREATE TABLE IF NOT EXISTS \"datora.queries\"(name TEXT PRIMARY KEY, sql TEXT, type INTEGER,"
    " created TEXT, updated TEXT);"
    "CREATE TABLE IF NOT EXISTS \"datora.counters\"(tbl TEXT PRIMARY KEY COLLATE NOCASE, last INTEGER);";

// May run again on a file that already has the tables: each statement says IF NOT EXISTS, so
// present tables and their rows stay as they are. For the same reason a column added to the text
// above does not reach a catalog table that already exists.
void Internal::createCatalog(sqlite3* db) { exec(db, QString::fromLatin1(kCatalogDdl)); }

// Internal::change() calls this as the first step inside its savepoint, so the catalog tables are
// made together with the first structural change and not when a file is merely opened and read. An
// external database is refused with 3251 before anything is created.
void Database::ensureCatalog()
{
    requireWritable();
    // The structure of an external database is its files': made through statements, not here.
    if (m_external)
        fail(3251);
    // Also on a file of an older version: catalog tables it lacks are added (IF NOT EXISTS).
    Internal::createCatalog(m_sqlite);
    // Set while the caller's savepoint may still be open. If the change fails later,
    // reloadCatalog() runs loadCatalog(), which looks in sqlite_master again and sets the flag to
    // what the file really holds.
    m_hasCatalog = true;
}

// Two different refusals: 3420 when there is no open SQLite handle, 3027 when the database was
// opened read-only. The handle is tested first, as nothing else about a closed database matters.
void Database::requireWritable() const
{
    if (!m_sqlite)
        fail(3420);
    // The error with the longer text for a Jet file has to be raised before the plain 3027 below,
    // because the first failure leaves the method.
    if (m_readOnly) {
#if __has_include("Formate.h")
        // a legacy Jet file: say how to get a database that can be changed
        if (m_external && isam::isJetFile(m_name))
            failWith(DaoError(3027, isam::jetReadOnlyText(m_name)));
#endif
        fail(3027);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading.
namespace {
// Finds the object a former load made for this name, so that pointers the caller still holds go on
// showing the live table, field or index after a reload. A reused object keeps its old members, so
// the code that calls this has to set every one that may have changed. The result is an empty new
// object when no name matches.
template <class T>
std::shared_ptr<T> reuse(const std::vector<std::shared_ptr<T>>& old, const QString& name)
{
    for (const auto& p : old)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return std::make_shared<T>();
}

// Reads the text that Index::FieldsText() writes. "+Name;-Datum" gives (Name, false) and (Datum,
// true), where true means descending. A part without a sign counts as ascending. Only one leading
// sign is taken off, so "+-x" leaves the name "-x".
QList<QPair<QString, bool>> parseIndexFields(const QString& text)
{
    QList<QPair<QString, bool>> out;
    for (QString part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool desc = false;
        if (part.startsWith(QLatin1Char('-'))) {
            desc = true;
            part.remove(0, 1);
        } else if (part.startsWith(QLatin1Char('+'))) {
            part.remove(0, 1);
        }
        out.append({part, desc});
    }
    return out;
}
} // namespace

// Builds the object lists anew from the file: first the catalog rows are gathered in hashes, then
// each table is put together from SQLite's schema and those rows, then relations and stored
// queries follow. Existing objects are filled again rather than replaced, and objects whose table,
// relation or query is gone lose their database. Methods that change the structure call this at
// the end to bring objects and file into line.
void Database::loadCatalog()
{
    sqlite3* db = m_sqlite;
    {
        // The table datora.tables stands for the whole catalog. Without it the file is described
        // from SQLite's schema alone, and relations and stored queries stay empty. The block ends
        // the statement before the others start.
        Stmt s(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='datora.tables'"));
        m_hasCatalog = s.step() && s.int64(0) > 0;
    }
    struct TableRow { QString name; long attributes; QString created, updated, connect, source, rule, text, description; };
    // All three hashes are keyed by the table name in lower case, and the lookups below fold the
    // name in the same way, because the spelling in a catalog row may differ in case from the one
    // in sqlite_master.
    QHash<QString, TableRow> tableRows;
    QHash<QString, QList<FieldPtr>> fieldRows;
    QHash<QString, QList<IndexPtr>> indexRows;
    if (m_hasCatalog) {
        Stmt meta(db, QStringLiteral("SELECT key, value FROM \"datora.meta\""));
        while (meta.step()) {
            if (meta.text(0) == QLatin1String("locale"))
                m_locale = meta.text(1);
            else if (meta.text(0) == QLatin1String("version"))
                m_formatVersion = int(meta.int64(1));
        }
        Stmt t(db, QStringLiteral("SELECT name, attributes, created, updated, connect, source, validation_rule,"
                                  " validation_text, description FROM \"datora.tables\""));
        while (t.step())
            tableRows.insert(t.text(0).toLower(), {t.text(0), long(t.int64(1)), t.text(2), t.text(3), t.text(4), t.text(5),
                                                   t.text(6), t.text(7), t.text(8)});
        Stmt f(db, QStringLiteral("SELECT tbl, name, position, type, size, attributes, required, allow_zero_length,"
                                  " default_value, validation_rule, validation_text, description FROM \"datora.fields\""));
        while (f.step()) {
            auto fd = std::make_shared<Field>();
            fd->m_name = f.text(1);
            fd->m_ordinal = int(f.int64(2));
            fd->m_type = int(f.int64(3));
            fd->m_size = int(f.int64(4));
            fd->m_attributes = long(f.int64(5));
            fd->m_required = f.int64(6) != 0;
            fd->m_allowZeroLength = f.int64(7) != 0;
            fd->m_defaultValue = f.text(8);
            fd->m_validationRule = f.text(9);
            fd->m_validationText = f.text(10);
            fd->m_description = f.text(11);
            fieldRows[f.text(0).toLower()].append(fd);
        }
        // The rowid order is the order in which saveIndexRows() wrote the rows, so the indexes
        // come back in the order of the list they were saved from.
        Stmt i(db, QStringLiteral("SELECT tbl, name, sqlname, fields, is_primary, is_unique, required, ignore_nulls,"
                                  " is_foreign FROM \"datora.indexes\" ORDER BY rowid"));
        while (i.step()) {
            auto ix = std::make_shared<Index>();
            ix->m_name = i.text(1);
            ix->m_sqlName = i.text(2);
            // The fields of an index are small Field objects of kind Index. They carry just a name
            // and the descending bit; type and size are looked up in the table through
            // Internal::tableField().
            for (const auto& [name, desc] : parseIndexFields(i.text(3))) {
                auto f = std::make_shared<Field>();
                f->m_kind = Field::Kind::Index;
                f->m_name = name;
                f->m_attributes = desc ? dbDescending : 0;
                ix->m_fields.m_items.push_back(f);
            }
            ix->m_primary = i.int64(4) != 0;
            ix->m_unique = i.int64(5) != 0;
            ix->m_required = i.int64(6) != 0;
            ix->m_ignoreNulls = i.int64(7) != 0;
            ix->m_foreign = i.int64(8) != 0;
            indexRows[i.text(0).toLower()].append(ix);
        }
    }

    // A copy of the former list. reuse() searches it while the new list grows in "tables", and the
    // loop after the sort uses it to find the tables that no longer exist.
    const auto oldTables = m_tableDefs.m_items;
    std::vector<TableDefPtr> tables;
    auto self = weak_from_this();
    // Makes or refreshes one TableDef. A null row means the catalog does not know the table, so
    // fields and indexes are derived from SQLite. With physical false there is no table in the
    // file itself (an attached one), and the stored field rows are the only source. A known
    // physical table takes its columns from SQLite and their properties from the catalog.
    auto build = [&](const QString& name, const TableRow* row, bool physical) {
        TableDefPtr td = reuse(oldTables, name);
        const auto oldFields = td->m_fields.m_items;
        const auto oldIndexes = td->m_indexes.m_items;
        td->m_name = name;
        td->m_db = self;
        // Remembers whether a catalog row exists. Internal::adopt() uses it to decide whether the
        // table must first be written into the catalog, and syncTriggers() makes number counters
        // only for known tables.
        td->m_known = row != nullptr;
        td->m_fields.m_items.clear();
        td->m_fields.m_owner = Fields::Owner::Table;
        td->m_fields.m_table = td.get();
        td->m_indexes.m_items.clear();
        td->m_indexes.m_table = td.get();
        td->m_attributes = row ? row->attributes : 0;
        td->m_connect = row ? row->connect : QString();
        td->m_sourceTable = row ? row->source : QString();
        td->m_validationRule = row ? row->rule : QString();
        td->m_validationText = row ? row->text : QString();
        td->m_description = row ? row->description : QString();
        td->m_created = row ? fromStoredTime(row->created) : QDateTime();
        td->m_updated = row ? fromStoredTime(row->updated) : QDateTime();
        const QList<FieldPtr> known = fieldRows.value(name.toLower());
        auto knownField = [&](const QString& col) -> FieldPtr {
            for (const auto& f : known)
                if (f->m_name.compare(col, Qt::CaseInsensitive) == 0)
                    return f;
            return nullptr;
        };
        std::vector<FieldPtr> fields;
        if (physical) {
            // SQLite's own column list decides which fields exist. A catalog row for a column that
            // is gone is ignored, and a column that was added outside the catalog still appears,
            // with properties derived from its declaration. The table name is passed as a string
            // value, hence qs() and not qi().
            Stmt info(m_sqlite, QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(%1)").arg(qs(name)));
            int pkCount = 0;
            QString pkType;
            while (info.step()) {
                const QString col = info.text(1);
                FieldPtr f = reuse(oldFields, col);
                // The stored properties are copied into the object already in use, so its address
                // stays the same for whoever holds it. The copy also brings the spelling of the
                // catalog row, so the name is set back to the one the column has in the file.
                if (FieldPtr k = knownField(col)) {
                    const QString keepName = col;
                    *f = *k;
                    f->m_name = keepName;
                } else {
                    *f = Field();
                    f->m_name = col;
                    int size = 0;
                    // From here the field is derived from the column's declaration: type and size
                    // from the declared type, Required from NOT NULL, the position from cid, which
                    // counts columns from 0.
                    f->m_type = typeFromDeclared(info.text(2), &size);
                    if (m_external && info.text(2).compare(QLatin1String("REAL"), Qt::CaseInsensitive) == 0)
                        f->m_type = dbSingle;  // the external formats declare Single as REAL
                    f->m_size = size;
                    f->m_required = info.int64(3) != 0;
                    f->m_defaultValue = info.isNull(4) ? QString() : info.text(4);
                    f->m_ordinal = int(info.int64(0));
                    // SQLite itself does not forbid empty strings, so a text column without a
                    // catalog row is taken as allowing them. With false, a later rebuild would add
                    // the check 3315 and could refuse rows that exist.
                    f->m_allowZeroLength = isTextType(f->m_type);
                    f->m_attributes = isTextType(f->m_type) ? dbVariableField : dbFixedField;
                    // pk is 0 for an ordinary column and otherwise the column's place within the
                    // primary key, counted from 1. The count tells a key of one column from a
                    // composite one, which never is the rowid.
                    if (info.int64(5) > 0) {
                        ++pkCount;
                        pkType = info.text(2).toUpper();
                    }
                }
                fields.push_back(f);
            }
            // An INTEGER PRIMARY KEY of another tool is the rowid: it numbers itself.
            if (!row && pkCount == 1 && pkType == QLatin1String("INTEGER"))
                for (auto& f : fields) {
                    // Asks once more which column is the key. As pkCount is 1 here, a single field
                    // gets the auto-increment bit. A key declared as INT or TEXT does not come
                    // this far, since in SQLite only the exact type INTEGER makes the key an alias
                    // of the rowid.
                    Stmt pk(m_sqlite, QStringLiteral("SELECT pk FROM pragma_table_info(%1) WHERE name=%2").arg(qs(name), qs(f->m_name)));
                    if (pk.step() && pk.int64(0) > 0)
                        f->m_attributes |= dbAutoIncrField;
                }
        } else {
            for (const auto& k : known) {
                FieldPtr f = reuse(oldFields, k->m_name);
                *f = *k;
                fields.push_back(f);
            }
        }
        // The stable sort leaves fields with the same position in the order they were collected,
        // which for a physical table is the order of its columns. So a stored position may be
        // doubled without making the order of the fields change from load to load.
        std::stable_sort(fields.begin(), fields.end(), [](const FieldPtr& a, const FieldPtr& b) { return a->m_ordinal < b->m_ordinal; });
        // Set after the copying above, because assigning a whole Field also overwrites its kind,
        // its table and its source names with those of the catalog row's temporary object.
        for (auto& f : fields) {
            f->m_kind = Field::Kind::Table;
            f->m_table = td;
            f->m_sourceTable = name;
            f->m_sourceField = f->m_name;
        }
        td->m_fields.m_items = fields;
        // Indexes: the catalog's, or SQLite's own for a table the catalog does not know.
        if (row) {
            // Copied member by member and not as a whole: the field list of an index holds a plain
            // pointer back to its index, which must point to ix and not to k, an object that is
            // gone when loading ends.
            for (const auto& k : indexRows.value(name.toLower())) {
                IndexPtr ix = reuse(oldIndexes, k->m_name);
                const QString n = k->m_name;
                ix->m_name = n;
                ix->m_sqlName = k->m_sqlName;
                ix->m_primary = k->m_primary;
                ix->m_unique = k->m_unique;
                ix->m_required = k->m_required;
                ix->m_ignoreNulls = k->m_ignoreNulls;
                ix->m_foreign = k->m_foreign;
                ix->m_fromSqlite = false;
                ix->m_fields.m_items = k->m_fields.m_items;
                ix->m_fields.m_owner = Fields::Owner::Index;
                ix->m_fields.m_index = ix.get();
                ix->m_table = td;
                td->m_indexes.m_items.push_back(ix);
            }
        } else if (physical) {
            // For a table without a catalog row SQLite's index list is used. The origin "pk" marks
            // the index behind a PRIMARY KEY clause. It is shown under the fixed name PrimaryKey,
            // while m_sqlName keeps the name SQLite knows, because DROP INDEX and the tests for
            // "sqlite_autoindex" need that one.
            Stmt list(m_sqlite, QStringLiteral("SELECT name, \"unique\", origin, partial FROM pragma_index_list(%1) ORDER BY seq DESC").arg(qs(name)));
            while (list.step()) {
                const QString sqlName = list.text(0);
                const bool pk = list.text(2) == QLatin1String("pk");
                IndexPtr ix = reuse(oldIndexes, pk ? QStringLiteral("PrimaryKey") : sqlName);
                ix->m_name = pk ? QStringLiteral("PrimaryKey") : sqlName;
                ix->m_sqlName = sqlName;
                ix->m_primary = pk;
                ix->m_unique = list.int64(1) != 0;
                ix->m_required = pk;
                // createIndexSql() expresses IgnoreNulls as a partial index, and here a partial
                // index is read back as IgnoreNulls.
                ix->m_ignoreNulls = list.int64(3) != 0;
                ix->m_foreign = false;
                ix->m_fromSqlite = true;
                ix->m_fields.m_items.clear();
                ix->m_fields.m_owner = Fields::Owner::Index;
                ix->m_fields.m_index = ix.get();
                Stmt cols(m_sqlite, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(%1) WHERE key=1 ORDER BY seqno").arg(qs(sqlName)));
                while (cols.step()) {
                    auto f = std::make_shared<Field>();
                    f->m_kind = Field::Kind::Index;
                    f->m_name = cols.text(0);
                    f->m_attributes = cols.int64(1) ? dbDescending : 0;
                    ix->m_fields.m_items.push_back(f);
                }
                ix->m_table = td;
                td->m_indexes.m_items.push_back(ix);
            }
            // A rowid primary key has no index of its own in SQLite.
            bool hasPk = false;
            for (auto& ix : td->m_indexes.m_items)
                hasPk = hasPk || ix->m_primary;
            // The key column of a rowid table was marked with the auto-increment bit above. It
            // gets a PrimaryKey object made up here, with an empty m_sqlName: that is the sign for
            // Indexes::Delete() and rebuild() that there is no SQL index to drop or create. It
            // goes to the front of the list.
            if (!hasPk)
                for (auto& f : fields)
                    if (f->m_attributes & dbAutoIncrField) {
                        IndexPtr ix = reuse(oldIndexes, QStringLiteral("PrimaryKey"));
                        ix->m_name = QStringLiteral("PrimaryKey");
                        ix->m_sqlName.clear();
                        ix->m_primary = ix->m_unique = ix->m_required = true;
                        ix->m_ignoreNulls = ix->m_foreign = false;
                        ix->m_fromSqlite = true;
                        auto kf = std::make_shared<Field>();
                        kf->m_kind = Field::Kind::Index;
                        kf->m_name = f->m_name;
                        ix->m_fields.m_items = {kf};
                        ix->m_fields.m_owner = Fields::Owner::Index;
                        ix->m_fields.m_index = ix.get();
                        ix->m_table = td;
                        td->m_indexes.m_items.insert(td->m_indexes.m_items.begin(), ix);
                    }
        }
        tables.push_back(td);
    };

    // Names found in the schema, in lower case. A catalog row that is not among them is loaded
    // only when it has a connect text; the row of a table that was dropped outside the engine is
    // passed over.
    QSet<QString> seen;
    // The underscore is a wildcard in LIKE, so it is escaped: without that, a user table named
    // "sqliteXdaten" would be hidden along with SQLite's internal ones. The second pattern hides
    // the catalog tables and also the temporary "datora.rebuild".
    Stmt list(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                                 " AND name NOT LIKE 'datora.%'"));
    while (list.step()) {
        const QString name = list.text(0);
        const auto it = tableRows.constFind(name.toLower());
        build(name, it == tableRows.constEnd() ? nullptr : &*it, true);
        seen.insert(name.toLower());
    }
    // Attached tables live only in the catalog.
    for (auto it = tableRows.cbegin(); it != tableRows.cend(); ++it)
        if (!seen.contains(it.key()) && !it->connect.isEmpty())
            build(it->name, &*it, false);
    // Gives the list a fixed order by name. The attached tables come out of a hash, whose order
    // means nothing.
    std::sort(tables.begin(), tables.end(), [](const TableDefPtr& a, const TableDefPtr& b) {
        return a->m_name.compare(b->m_name, Qt::CaseInsensitive) < 0;
    });
    // Someone may still hold the object of a table that is gone. Without its database,
    // TableDef::database() answers 3420 instead of working on a table that does not exist.
    for (const auto& old : oldTables)
        if (std::find(tables.begin(), tables.end(), old) == tables.end())
            old->m_db.reset();
    m_tableDefs.m_items = tables;
    m_tableDefs.m_db = this;

    // Relations.
    const auto oldRelations = m_relations.m_items;
    m_relations.m_items.clear();
    m_relations.m_db = this;
    if (m_hasCatalog) {
        Stmt r(db, QStringLiteral("SELECT name, tbl, foreign_tbl, attributes, fields FROM \"datora.relations\" ORDER BY rowid"));
        while (r.step()) {
            RelationPtr rel = reuse(oldRelations, r.text(0));
            rel->m_name = r.text(0);
            rel->m_table = r.text(1);
            rel->m_foreignTable = r.text(2);
            rel->m_attributes = long(r.int64(3));
            rel->m_fields.m_items.clear();
            rel->m_fields.m_owner = Fields::Owner::Relation;
            rel->m_fields.m_relation = rel.get();
            // Each pair is "base field=foreign field", as saveRelationRow() writes it. From
            // "ID=KundeID;Jahr=Jahr" come two fields, the first with the name ID and the foreign
            // name KundeID. The second section() call takes all that follows the first equals
            // sign.
            for (const QString& pair : r.text(4).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                auto f = std::make_shared<Field>();
                f->m_kind = Field::Kind::Relation;
                f->m_name = pair.section(QLatin1Char('='), 0, 0);
                f->m_foreignName = pair.section(QLatin1Char('='), 1);
                rel->m_fields.m_items.push_back(f);
            }
            // A set database marks the relation as appended: from then on Relation::requireFree()
            // refuses changes to it.
            rel->m_db = self;
            m_relations.m_items.push_back(rel);
        }
    }
    for (const auto& old : oldRelations)
        if (std::find(m_relations.m_items.begin(), m_relations.m_items.end(), old) == m_relations.m_items.end())
            old->m_db.reset();

    // Stored queries.
    const auto oldQueries = m_queryDefs.m_items;
    m_queryDefs.m_items.clear();
    m_queryDefs.m_db = this;
    if (m_hasCatalog) {
        Stmt q(db, QStringLiteral("SELECT name, sql, type, created, updated FROM \"datora.queries\" ORDER BY name COLLATE NOCASE"));
        while (q.step()) {
            QueryDefPtr qd = reuse(oldQueries, q.text(0));
            qd->m_name = q.text(0);
            qd->m_sql = q.text(1);
            qd->m_type = int(q.int64(2));
            qd->m_created = fromStoredTime(q.text(3));
            qd->m_updated = fromStoredTime(q.text(4));
            qd->m_stored = true;
            qd->m_db = self;
            m_queryDefs.m_items.push_back(qd);
        }
    }
    // Only objects marked as stored are cut off from the database. A query object without that
    // mark keeps its link although it is not in the new list.
    for (const auto& old : oldQueries)
        if (old->m_stored && std::find(m_queryDefs.m_items.begin(), m_queryDefs.m_items.end(), old) == m_queryDefs.m_items.end())
            old->m_db.reset();
}

// Called from the error path of Internal::change(), where the first error is about to be thrown
// again. An exception leaving here would take its place and hide the real cause, so a DaoError is
// swallowed.
void Database::reloadCatalog()
{
    try {
        loadCatalog();
    } catch (const DaoError&) {
        // The objects keep their last state; the next call reports the cause.
    }
}

// ---------------------------------------------------------------------------------------------
// DDL.
namespace {
// Translates a field's default into the text after DEFAULT, or gives an empty string where SQL
// cannot express it. The tests go from the special to the general: known words, quoted text,
// number, bare text. Expressions come back in parentheses, as SQLite demands; Fields::Append()
// recognises them by the opening "(" and then rebuilds the table, because ADD COLUMN does not
// accept them for a table with rows.
QString sqliteDefault(const Field& f)
{
    QString d = f.DefaultValue().trimmed();
    if (d.isEmpty())
        return {};
    const QString low = d.toLower();
    // date() yields 10 characters and datetime() 19, the two lengths that the check for dbDate in
    // columnSql() lets through. "localtime" is needed because SQLite otherwise gives UTC.
    if (low == QLatin1String("date()") || low == QLatin1String("date"))
        return QStringLiteral("(date('now','localtime'))");
    if (low == QLatin1String("now()") || low == QLatin1String("now"))
        return QStringLiteral("(datetime('now','localtime'))");
    // A time alone is stored with Jet's day zero in front, for example "1899-12-30 14:05:00". That
    // makes 19 characters, so it passes the same check as a full date.
    if (low == QLatin1String("time()") || low == QLatin1String("time"))
        return QStringLiteral("('1899-12-30 ' || time('now','localtime'))");
    // True is stored as -1, in the way of Jet, and columnSql() admits only -1 and 0 in a Boolean
    // column; a default of 1 would make every insert that relies on it fail.
    if (low == QLatin1String("true") || low == QLatin1String("ja") || low == QLatin1String("wahr") || low == QLatin1String("yes"))
        return f.Type() == dbBoolean ? QStringLiteral("-1") : QString();
    if (low == QLatin1String("false") || low == QLatin1String("nein") || low == QLatin1String("falsch") || low == QLatin1String("no"))
        return f.Type() == dbBoolean ? QStringLiteral("0") : QString();
    if (low == QLatin1String("null"))
        return {};
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one. Doubled quotes inside are made single again: 'O''Neil' gives O'Neil, which qs()
    // then writes as an SQL literal.
    if ((d.startsWith(QLatin1Char('"')) && d.endsWith(QLatin1Char('"')) && d.size() >= 2)
        || (d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\'')) && d.size() >= 2)) {
        const QChar q = d[0];
        QString inner = d.mid(1, d.size() - 2);
        inner.replace(QString(2, q), QString(q));
        try {
            // The value is turned into the form in which the field's type is stored. A string
            // result is quoted, any other is written as it prints. If the conversion refuses the
            // value, the column simply gets no SQL default, and the text stays in the catalog.
            const QVariant v = toStorageChecked(inner, f.Type(), f.Size(), f.Name());
            return v.typeId() == QMetaType::QString ? qs(v.toString()) : v.toString();
        } catch (const DaoError&) {
            return {};
        }
    }
    bool ok = false;
    const double n = d.toDouble(&ok);
    if (ok) {
        if (isTextType(f.Type()))
            return qs(d);
        try {
            const QVariant v = toStorageChecked(n, f.Type(), f.Size(), f.Name());
            return v.typeId() == QMetaType::QString ? qs(v.toString()) : v.toString();
        } catch (const DaoError&) {
            return {};
        }
    }
    // A bare word on a text field is taken as the text itself. With a "(" in it, it may be a
    // function call, which must not be stored literally in new rows.
    if (isTextType(f.Type()) && !d.contains(QLatin1Char('(')))
        return qs(d);
    return {};  // kept in the catalog; the engine applies it on AddNew where it can
}
} // namespace

QString Internal::sqliteDefaultOf(const Field& f) { return sqliteDefault(f); }

// Writes one column definition: name, type, NOT NULL, DEFAULT and the checks for the type. Each
// check is named "number:field", so the message of a failed constraint carries the error number
// and the field. If checks is given, the same conditions are also collected there.
// Field::changeInTable() compares this text before and after a change to see whether the table
// must be rebuilt, so all that a column's SQL depends on has to show up here.
QString Internal::columnSql(const Field& f, QStringList* checks)
{
    const QString n = qi(f.m_name);
    const bool autoInc = f.m_attributes & dbAutoIncrField;
    QString s = n + QLatin1Char(' ') + declaredType(f.m_type, f.m_size);
    // An auto-increment column may not be NOT NULL. The row is first inserted with NULL in it, and
    // the AFTER INSERT trigger from syncTriggers() fills in the number; NOT NULL would refuse the
    // row before that. A default would likewise keep the trigger from seeing NULL.
    if (f.m_required && !autoInc)
        s += QStringLiteral(" NOT NULL");
    const QString def = sqliteDefault(f);
    if (!def.isEmpty() && !autoInc)
        s += QStringLiteral(" DEFAULT ") + def;
    // NULL passes each check, since whether a value is needed is the business of NOT NULL. For a
    // Byte field Alter the result is a constraint "3421:Alter" with the condition: Alter IS NULL
    // OR (typeof(Alter)='integer' AND Alter BETWEEN 0 AND 255). A number used here must also be in
    // the list of renameConstraintNames(), or renaming a field leaves its old name in the
    // constraint.
    auto check = [&](int number, const QString& cond) {
        s += QStringLiteral(" CONSTRAINT %1 CHECK(%2 IS NULL OR (%3))").arg(qi(QStringLiteral("%1:%2").arg(number).arg(f.m_name)), n, cond);
        if (checks)
            *checks << QStringLiteral("%1:%2 IS NULL OR (%3)").arg(number).arg(n, cond);
    };
    // The type has to be tested as well as the range, because a SQLite column takes values of
    // other types than declared: 1.5 lies between 0 and 255 and is stopped only by typeof.
    const QString t = QStringLiteral("typeof(%1)").arg(n);
    switch (f.m_type) {
    case dbBoolean: check(3421, n + QStringLiteral(" IN (-1, 0)")); break;
    case dbByte: check(3421, t + QStringLiteral("='integer' AND ") + n + QStringLiteral(" BETWEEN 0 AND 255")); break;
    case dbInteger: check(3421, t + QStringLiteral("='integer' AND ") + n + QStringLiteral(" BETWEEN -32768 AND 32767")); break;
    case dbLong: check(3421, t + QStringLiteral("='integer' AND ") + n + QStringLiteral(" BETWEEN -2147483648 AND 2147483647")); break;
    case dbCurrency: check(3421, t + QStringLiteral("='integer'")); break;
    case dbSingle:
    case dbDouble: check(3421, t + QStringLiteral(" IN ('real','integer')")); break;
    case dbDate:
        // A test of the shape: 10 characters for a date, 19 for date and time, beginning with
        // digits in the form yyyy-mm-dd. Dates kept in this form sort and compare correctly as
        // plain text.
        check(3421, t + QStringLiteral("='text' AND length(%1) IN (10, 19) AND %1 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'").arg(n));
        break;
    case dbText:
        check(3421, t + QStringLiteral("='text'"));
        // A separate constraint with its own number, so that text that is too long is told apart
        // from a value of the wrong type. A size of 0 counts as 255, the same as in Field::Size().
        check(3163, QStringLiteral("length(%1) <= %2").arg(n, QString::number(f.m_size > 0 ? f.m_size : 255)));
        break;
    case dbMemo: check(3421, t + QStringLiteral("='text'")); break;
    case dbLongBinary: check(3421, t + QStringLiteral(" IN ('blob','text')")); break;
    default: break;
    }
    if (isTextType(f.m_type) && !f.m_allowZeroLength)
        check(3315, n + QStringLiteral(" <> ''"));
    return s;
}

// The name is a parameter of its own and not taken from td, so that rebuild() can make the new
// table under a temporary name. No PRIMARY KEY clause is written: keys are separate unique indexes
// from createIndexSql().
QString Internal::createTableSql(const QString& sqlName, const TableDef& td)
{
    QStringList cols;
    for (const auto& f : td.m_fields.m_items)
        cols << columnSql(*f);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(qi(sqlName), cols.join(QStringLiteral(", ")));
}

// Looks a field up without regard to case and gives null if there is none. The plain pointer
// belongs to the table's list and must not be kept past a change of that list.
const Field* Internal::tableField(const TableDef& td, const QString& name)
{
    for (const auto& f : td.m_fields.m_items)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

// Needs ix.m_sqlName, which prepareIndex() assigns, so that one has to run first for a new index.
// Field names are written in the table's spelling where the table has them.
QString Internal::createIndexSql(const TableDef& td, const Index& ix)
{
    QStringList cols;
    QStringList notNull;
    for (const auto& f : ix.m_fields.m_items) {
        const Field* tf = Internal::tableField(td, f->m_name);
        QString c = qi(tf ? tf->m_name : f->m_name);
        // Text is compared without regard to case (in SQLite this holds for ASCII letters), so a
        // unique index treats "Meier" and "MEIER" as the same key. The relation triggers and the
        // search for orphans compare with the same collation.
        if (tf && isTextType(tf->m_type))
            c += QStringLiteral(" COLLATE NOCASE");
        c += (f->m_attributes & dbDescending) ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        cols << c;
        notNull << qi(tf ? tf->m_name : f->m_name) + QStringLiteral(" IS NOT NULL");
    }
    QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(ix.Unique() ? QStringLiteral("UNIQUE ") : QString(), qi(ix.m_sqlName), qi(td.m_name),
                           cols.join(QStringLiteral(", ")));
    // Turns IgnoreNulls into a partial index. With two fields the condition is "a IS NOT NULL AND
    // b IS NOT NULL", so a row with a null in just one of them is left out too and does not count
    // for uniqueness. For a Required index the condition would be pointless, as nulls are refused
    // there anyway.
    if (ix.m_ignoreNulls && !ix.Required())
        sql += QStringLiteral(" WHERE ") + notNull.join(QStringLiteral(" AND "));
    return sql;
}

// Triggers that sit on one table: auto-increment numbers, Required indexes, and the sides of
// enforced relations that this table takes part in.
void Internal::syncTriggers(Database& db, const TableDef& td)
{
    // Removes the table's own triggers first and then makes the full set again from the present
    // objects, so it can be called after any change and more than once. The drop is needed since
    // CREATE TRIGGER fails on a name that is taken. Triggers whose names do not start with
    // "datora." are left alone.
    sqlite3* h = db.m_sqlite;
    QStringList drop;
    {
        // The names are collected first and the block ends the query, so that no statement is
        // still reading sqlite_master while the triggers are dropped.
        Stmt s(h, QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger' AND tbl_name=%1 COLLATE NOCASE AND name LIKE 'datora.%'").arg(qs(td.m_name)));
        while (s.step())
            drop << s.text(0);
    }
    for (const QString& t : drop)
        exec(h, QStringLiteral("DROP TRIGGER ") + qi(t));
    const QString T = qi(td.m_name);
    for (const auto& f : td.m_fields.m_items)
        if ((f->m_attributes & dbAutoIncrField) && td.m_known) {
            // The table's counter in the catalog: a number once given out is never given again,
            // not after its row was deleted, nor after compaction. A counter missing (a file of
            // an older version) starts after the highest number in the table.
            const QString F = qi(f->m_name);
            const QString key = qs(td.m_name);
            exec(h, QStringLiteral("CREATE TABLE IF NOT EXISTS \"datora.counters\"(tbl TEXT PRIMARY KEY COLLATE NOCASE, last INTEGER)"));
            // Part of both counter triggers: makes the counter row if it is missing. With 7 as the
            // highest number and no row, it stores 7; the first trigger then counts to 8 and gives
            // 8 to the new row. An empty table starts from 0, so its first number is 1. In the
            // second trigger a given 20 moves a counter of 8 to 20, while a given 5 leaves it at
            // 8.
            const QString start = QStringLiteral("INSERT INTO \"datora.counters\"(tbl, last) SELECT %1, (SELECT ifnull(max(%2), 0) FROM %3) "
                                                 "WHERE NOT EXISTS (SELECT 1 FROM \"datora.counters\" WHERE tbl = %1);")
                                      .arg(key, F, T);
            // Has to run AFTER INSERT, because it updates the inserted row, which it finds by
            // NEW.rowid. The counter is raised before it is read, so "last" is the number most
            // recently given out.
            exec(h, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL BEGIN %4"
                                   "UPDATE \"datora.counters\" SET last = last + 1 WHERE tbl = %5; "
                                   "UPDATE %2 SET %3 = (SELECT last FROM \"datora.counters\" WHERE tbl = %5) WHERE rowid = NEW.rowid; END")
                        .arg(qi(QStringLiteral("datora.auto.%1.%2").arg(td.m_name, f->m_name)), T, F, start, key));
            // A number given explicitly (an append query) moves the counter past it.
            exec(h, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NOT NULL BEGIN %4"
                                   "UPDATE \"datora.counters\" SET last = max(last, NEW.%3) WHERE tbl = %5; END")
                        .arg(qi(QStringLiteral("datora.auto.given.%1.%2").arg(td.m_name, f->m_name)), T, F, start, key));
        }
    for (const auto& ix : td.m_indexes.m_items) {
        // Only Required indexes need triggers, since an SQL index alone accepts nulls. Indexes
        // that came from the table's own SQLite definition are left out.
        if (!ix->Required() || ix->m_fromSqlite)
            continue;
        QStringList ins, upd;
        for (const auto& f : ix->m_fields.m_items) {
            const Field* tf = Internal::tableField(td, f->m_name);
            const QString c = QStringLiteral("NEW.") + qi(f->m_name) + QStringLiteral(" IS NULL");
            upd << c;
            // On INSERT an auto-increment field is still NULL when the BEFORE trigger runs, as its
            // number comes afterwards; testing it would refuse every new row. If the index
            // consists of that field alone, the list is empty and no insert trigger is made. On
            // UPDATE the field is tested like the others.
            if (!tf || !(tf->m_attributes & dbAutoIncrField))
                ins << c;
        }
        // The message has the same "number:name" form as the check constraints, here with the name
        // of the index. The text is fixed when the trigger is made, so renaming an index calls
        // syncTriggers() again.
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1); END").arg(qs(QStringLiteral("3058:") + ix->m_name));
        if (!ins.isEmpty())
            exec(h, QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4")
                        .arg(qi(QStringLiteral("datora.req.i.%1.%2").arg(td.m_name, ix->m_name)), T, ins.join(QStringLiteral(" OR ")), raise));
        exec(h, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW WHEN %3 BEGIN %4")
                    .arg(qi(QStringLiteral("datora.req.u.%1.%2").arg(td.m_name, ix->m_name)), T, upd.join(QStringLiteral(" OR ")), raise));
    }
    // Goes through all enforced relations; those that do not touch this table add nothing, because
    // relationTriggers() compares both sides with the name it is given.
    for (const auto& rel : db.m_relations.m_items)
        if (!(rel->m_attributes & dbRelationDontEnforce))
            relationTriggers(db, *rel, td.m_name);
}

// Writes the triggers of one relation that sit on the table onTable: "fi" and "fu" on the foreign
// side guard inserts and updates, "pd" and "pu" on the base side guard or pass on deletes and key
// changes. A table related to itself gets all four. The caller must have removed the old ones, as
// syncTriggers() does.
void Internal::relationTriggers(Database& db, const Relation& rel, const QString& onTable)
{
    sqlite3* h = db.m_sqlite;
    const QString P = qi(rel.m_table), F = qi(rel.m_foreignTable);
    QStringList fkNotNull, match, fkCols, pkCols, changed, oldMatch, setList;
    for (const auto& f : rel.m_fields.m_items) {
        const QString pk = qi(f->m_name), fk = qi(f->m_foreignName);
        // The conditions are joined with AND, so a foreign key of several fields is checked only
        // when none of them is NULL. A row with a part missing refers to nothing and is accepted.
        fkNotNull << QStringLiteral("NEW.") + fk + QStringLiteral(" IS NOT NULL");
        match << QStringLiteral("%1.%2 = NEW.%3 COLLATE NOCASE").arg(P, pk, fk);
        fkCols << fk;
        pkCols << pk;
        // IS NOT also works with NULL: from NULL to 5 counts as a change, from NULL to NULL does
        // not. With <> both would give NULL, and the first change would go unnoticed.
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(pk);
        oldMatch << QStringLiteral("%1.%2 = OLD.%3 COLLATE NOCASE").arg(F, fk, pk);
        setList << QStringLiteral("%1 = NEW.%2").arg(fk, pk);
    }
    auto name = [&](const char* kind) { return qi(QStringLiteral("datora.rel.%1.%2").arg(QLatin1String(kind), rel.m_name)); };
    const QString and_ = QStringLiteral(" AND ");
    if (rel.m_foreignTable.compare(onTable, Qt::CaseInsensitive) == 0) {
        // True when the foreign key is complete and no base row has it. The message 3201 names the
        // base table, so after a table is renamed the triggers on the related tables have to be
        // written again.
        const QString cond = QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3)").arg(fkNotNull.join(and_), P, match.join(and_));
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1); END").arg(qs(QStringLiteral("3201:") + rel.m_table));
        exec(h, QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4").arg(name("fi"), F, cond, raise));
        exec(h, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5")
                    .arg(name("fu"), fkCols.join(QStringLiteral(", ")), F, cond, raise));
    }
    if (rel.m_table.compare(onTable, Qt::CaseInsensitive) == 0) {
        const QString exists = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(F, oldMatch.join(and_));
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1); END").arg(qs(QStringLiteral("3200:") + rel.m_foreignTable));
        // With cascade the foreign rows are deleted after the base row; without it, a BEFORE
        // trigger refuses the delete as long as such rows exist. Foreign rows with NULL in the key
        // match no OLD value and stay untouched.
        if (rel.m_attributes & dbRelationDeleteCascade)
            exec(h, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN DELETE FROM %3 WHERE %4; END")
                        .arg(name("pd"), P, F, oldMatch.join(and_)));
        else
            exec(h, QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW WHEN %3 BEGIN %4").arg(name("pd"), P, exists, raise));
        // The parentheses matter: the list is joined with OR, and in the trigger that refuses the
        // change it is followed by AND EXISTS, which would otherwise bind only to the last field.
        const QString anyChange = QLatin1Char('(') + changed.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        // The cascade has to run AFTER the update. Writing the foreign rows sets off their own
        // "fu" trigger, which looks for the new key in the base table; in a BEFORE trigger that
        // key would not be there yet and the change would end in 3201.
        if (rel.m_attributes & dbRelationUpdateCascade)
            exec(h, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN UPDATE %5 SET %6 WHERE %7; END")
                        .arg(name("pu"), pkCols.join(QStringLiteral(", ")), P, anyChange, F, setList.join(QStringLiteral(", ")),
                             oldMatch.join(and_)));
        else
            exec(h, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 AND %5 BEGIN %6")
                        .arg(name("pu"), pkCols.join(QStringLiteral(", ")), P, anyChange, exists, raise));
    }
}

// Catalog rows.
void Internal::saveTableRow(Database& db, const TableDef& td)
{
    // Inserts the row or replaces the one with the same name, so it serves new tables as well as
    // changed ones. The times are stored as text to the second, so fractions of a second are gone
    // after the next load.
    Stmt s(db.m_sqlite, QStringLiteral("INSERT OR REPLACE INTO \"datora.tables\"(name, attributes, created, updated, connect, source,"
                                       " validation_rule, validation_text, description) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)"));
    s.bindText(1, td.m_name);
    s.bindInt(2, td.m_attributes);
    s.bindText(3, td.m_created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    s.bindText(4, td.m_updated.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    s.bindText(5, td.m_connect);
    s.bindText(6, td.m_sourceTable);
    s.bindText(7, td.m_validationRule);
    s.bindText(8, td.m_validationText);
    s.bindText(9, td.m_description);
    s.step();
}

// A change of the table's fields or indexes is a change of its structure ("Zuletzt geändert").
void Internal::structureChanged(Database& db, const TableDef& td)
{
    // The table comes in as const because the callers only describe it; m_updated can still be set
    // as it is declared mutable. The UPDATE finds nothing if the table has no catalog row yet, so
    // saveTableRow() comes before the first call.
    td.m_updated = QDateTime::currentDateTime();
    Stmt s(db.m_sqlite, QStringLiteral("UPDATE \"datora.tables\" SET updated = ?1 WHERE name = ?2 COLLATE NOCASE"));
    s.bindText(1, td.m_updated.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    s.bindText(2, td.m_name);
    s.step();
}

// Replaces all field rows of the table instead of comparing them, so that renamed and deleted
// fields leave nothing behind. It finds the old rows by the present name of the table; after a
// renaming the tbl column must already hold the new name, as TableDef::SetName() sees to.
void Internal::saveFieldRows(Database& db, const TableDef& td)
{
    structureChanged(db, td);
    {
        Stmt d(db.m_sqlite, QStringLiteral("DELETE FROM \"datora.fields\" WHERE tbl = ?1 COLLATE NOCASE"));
        d.bindText(1, td.m_name);
        d.step();
    }
    Stmt s(db.m_sqlite, QStringLiteral("INSERT INTO \"datora.fields\"(tbl, name, position, type, size, attributes, required,"
                                       " allow_zero_length, default_value, validation_rule, validation_text, description)"
                                       " VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)"));
    for (const auto& f : td.m_fields.m_items) {
        // One prepared statement serves all rows. SQLite accepts new values only after a reset, so
        // this comes before the binding.
        s.reset();
        s.bindText(1, td.m_name);
        s.bindText(2, f->m_name);
        s.bindInt(3, f->m_ordinal);
        s.bindInt(4, f->m_type);
        // Size() and Attributes() give the values in effect and not the raw members: a text field
        // whose size was never set is stored with 255, and the fixed or variable bit is written
        // out.
        s.bindInt(5, f->Size());
        s.bindInt(6, f->Attributes());
        s.bindInt(7, f->m_required);
        s.bindInt(8, f->m_allowZeroLength);
        s.bindText(9, f->m_defaultValue);
        s.bindText(10, f->m_validationRule);
        s.bindText(11, f->m_validationText);
        s.bindText(12, f->m_description);
        s.step();
    }
}

// Like saveFieldRows(), deletes and writes the whole set. The order of writing is kept, since
// loadCatalog() reads by rowid. The fields of each index go into one text, which
// parseIndexFields() takes apart again.
void Internal::saveIndexRows(Database& db, const TableDef& td)
{
    structureChanged(db, td);
    {
        Stmt d(db.m_sqlite, QStringLiteral("DELETE FROM \"datora.indexes\" WHERE tbl = ?1 COLLATE NOCASE"));
        d.bindText(1, td.m_name);
        d.step();
    }
    Stmt s(db.m_sqlite, QStringLiteral("INSERT INTO \"datora.indexes\"(tbl, name, sqlname, fields, is_primary, is_unique, required,"
                                       " ignore_nulls, is_foreign) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)"));
    for (const auto& ix : td.m_indexes.m_items) {
        s.reset();
        s.bindText(1, td.m_name);
        s.bindText(2, ix->m_name);
        s.bindText(3, ix->m_sqlName);
        s.bindText(4, ix->FieldsText());
        s.bindInt(5, ix->m_primary);
        s.bindInt(6, ix->m_unique);
        s.bindInt(7, ix->m_required);
        s.bindInt(8, ix->m_ignoreNulls);
        s.bindInt(9, ix->m_foreign);
        s.step();
    }
}

// Stores the field pairs in one text, such as "ID=KundeID;Jahr=Jahr", base field first.
// loadCatalog() splits it in the same way. The name is the key, so saving a changed relation
// replaces its row.
void Internal::saveRelationRow(Database& db, const Relation& rel)
{
    QStringList pairs;
    for (const auto& f : rel.m_fields.m_items)
        pairs << f->m_name + QLatin1Char('=') + f->m_foreignName;
    Stmt s(db.m_sqlite, QStringLiteral("INSERT OR REPLACE INTO \"datora.relations\"(name, tbl, foreign_tbl, attributes, fields) VALUES(?1,?2,?3,?4,?5)"));
    s.bindText(1, rel.m_name);
    s.bindText(2, rel.m_table);
    s.bindText(3, rel.m_foreignTable);
    s.bindInt(4, rel.m_attributes);
    s.bindText(5, pairs.join(QLatin1Char(';')));
    s.step();
}

// A table the catalog does not know yet (made by another tool) is described into it before
// the engine changes its structure.
void Internal::adopt(Database& db, TableDef& td)
{
    // For a table that is already known nothing more happens after this, so the methods that
    // change a structure can call adopt() each time without asking first.
    db.ensureCatalog();
    if (td.m_known)
        return;
    const bool fromSqliteIndexes = true;
    td.m_known = true;
    td.m_created = td.m_updated = QDateTime::currentDateTime();
    // The order is needed: saveFieldRows() and saveIndexRows() write the time of change into the
    // table's row, which has to exist by then. If one of them fails, change() loads the objects
    // again and m_known follows the file.
    saveTableRow(db, td);
    saveFieldRows(db, td);
    if (fromSqliteIndexes) {
        // An empty SQL name is a rowid key, "sqlite_autoindex" an index behind a PRIMARY KEY or
        // UNIQUE clause. Both belong to the table's definition and keep the mark. Others were made
        // with CREATE INDEX and are treated from now on like the engine's own.
        for (auto& ix : td.m_indexes.m_items)
            ix->m_fromSqlite = ix->m_sqlName.isEmpty() || ix->m_sqlName.startsWith(QLatin1String("sqlite_autoindex"));
        saveIndexRows(db, td);
    }
}

// In SQLite an index name must be unique in the whole database, while here each table may have its
// own PrimaryKey. So the table's name goes in front: "Kunden.PrimaryKey", and if that is taken
// "Kunden.PrimaryKey.2", then ".3". It can be taken because an index keeps its SQL name when its
// table is renamed and a new table then gets the old name.
QString Internal::uniqueSqlIndexName(Database& db, const QString& table, const QString& index)
{
    QString base = table + QLatin1Char('.') + index;
    QString name = base;
    for (int n = 2;; ++n) {
        Stmt s(db.m_sqlite, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = %1 COLLATE NOCASE").arg(qs(name)));
        if (s.step() && s.int64(0) == 0)
            return name;
        name = base + QLatin1Char('.') + QString::number(n);
    }
}

// Rebuilds a table from its definition: new table, rows copied with their rowids (bookmarks
// stay valid), old table dropped, new one renamed, indexes and triggers made again.
void Internal::rebuild(Database& db, TableDef& td, const QStringList& copyColumns)
{
    // Expects td to hold the new definition already and copyColumns to name columns present in
    // both the old and the new table. It runs inside change(), whose savepoint undoes everything
    // if a step fails halfway, for instance because existing rows break a new check.
    sqlite3* h = db.m_sqlite;
    const QString tmp = QStringLiteral("datora.rebuild");
    exec(h, QStringLiteral("DROP TABLE IF EXISTS ") + qi(tmp));
    exec(h, createTableSql(tmp, td));
    QStringList cols;
    for (const QString& c : copyColumns)
        cols << qi(c);
    // Begins with a comma, as it follows "rowid" in both lists. With no columns to copy it is
    // empty, and the rows are still carried over with their rowids alone. Columns of the new table
    // that are not listed take their default, or NULL.
    const QString list = cols.isEmpty() ? QString() : QStringLiteral(", ") + cols.join(QStringLiteral(", "));
    exec(h, QStringLiteral("INSERT INTO %1 (rowid%2) SELECT rowid%2 FROM %3").arg(qi(tmp), list, qi(td.m_name)));
    // Between DROP and RENAME no table has the old name, yet triggers on related tables still
    // mention it. The modern ALTER TABLE checks and rewrites such references and would fail on
    // them; in the legacy mode they stay as they are and fit again once the new table has the
    // name. The setting belongs to the connection, so it is switched back on the error path too.
    exec(h, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        exec(h, QStringLiteral("DROP TABLE ") + qi(td.m_name));
        exec(h, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(qi(tmp), qi(td.m_name)));
    } catch (...) {
        exec(h, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    exec(h, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    // The indexes went away with the old table. Those without an SQL name and the automatic ones
    // cannot be created by a statement of their own, so they are skipped. Triggers follow last, as
    // they too were dropped with the table.
    for (const auto& ix : td.m_indexes.m_items)
        if (!ix->m_sqlName.isEmpty() && !ix->m_sqlName.startsWith(QLatin1String("sqlite_autoindex"))) {
            ix->m_fromSqlite = false;
            exec(h, createIndexSql(td, *ix));
        }
    syncTriggers(db, td);
}

// Asks SQLite and not the TableDef, because during a change the object may already hold a
// definition the file does not have yet. The result is empty if there is no such table.
QStringList Internal::physicalColumns(Database& db, const QString& table)
{
    QStringList out;
    Stmt s(db.m_sqlite, QStringLiteral("SELECT name FROM pragma_table_info(%1)").arg(qs(table)));
    while (s.step())
        out << s.text(0);
    return out;
}

// A structural change: one savepoint around the SQL and the catalog rows; on failure the
// objects are read again from the file, so they show what is really there.
void Internal::change(Database& db, const std::function<void()>& body)
{
    // Tested before the savepoint, so a read-only or closed database is refused without a reload
    // of the objects.
    db.requireWritable();
    try {
        inSavepoint(db, [&] {
            db.ensureCatalog();
            body();
        });
    } catch (const DaoError& e) {
        // The savepoint takes back only the file. The body has usually changed objects in memory
        // as well, such as names or list entries, and the reload sets these right before the error
        // goes on to the caller. After success the body's caller does the final loadCatalog()
        // where it is needed.
        db.reloadCatalog();
        recordError(e);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// TableDefs.
TableDef::TableDef()
{
    // The lists hold plain pointers to the object they are part of. These stay valid as long as
    // the object lives, since the lists are its members.
    m_fields.m_owner = Fields::Owner::Table;
    m_fields.m_table = this;
    m_indexes.m_table = this;
}

DatabasePtr TableDef::database() const
{
    // The weak pointer is locked so that the database cannot vanish while the caller works with
    // it. A detached table, one never appended and one whose database was closed all end in 3420.
    auto db = m_db.lock();
    if (!db || db->isClosed())
        fail(3420);
    return db;
}

// Adds a table in one of two ways: an attached one stores only its link and the source's fields, a
// table of its own is created in SQLite with fields, indexes and triggers. Names, types and
// duplicates are checked before change(), so that simple mistakes never touch the file.
void TableDefs::Append(const TableDefPtr& td)
{
    if (!m_db)
        fail(3420);
    Database& db = *m_db;
    guarded([&] {
        if (!td || td->isAppended())
            fail(3367, {td ? td->m_name : QString()});
        checkName(td->m_name);
        if (Contains(td->m_name))
            fail(3010, {td->m_name});
        // A connect text or a source name alone is enough to make the table an attached one. Its
        // fields come from the source, and whatever fields and indexes the caller put into the
        // object are thrown away.
        if (!td->m_connect.isEmpty() || !td->m_sourceTable.isEmpty()) {
            // An attached table: the source is checked and its fields taken; only the link is stored.
            const QString from = Internal::linkedName(db, *td, false);
            const QList<FieldPtr> fields = Internal::linkedFields(db, from);
            Internal::change(db, [&] {
                td->m_known = true;
                td->m_created = td->m_updated = QDateTime::currentDateTime();
                td->m_fields.m_items.clear();
                int pos = 0;
                for (const auto& f : fields) {
                    f->m_ordinal = pos++;
                    f->m_kind = Field::Kind::Table;
                    f->m_table = td;
                    td->m_fields.m_items.push_back(f);
                }
                td->m_indexes.m_items.clear();
                Internal::saveTableRow(db, *td);
                Internal::saveFieldRows(db, *td);
                td->m_db = db.weak_from_this();
                m_items.push_back(td);
            });
            db.loadCatalog();
            return;
        }
        if (td->m_fields.Count() == 0)
            fail(3264, {td->m_name});
        QSet<QString> names;
        int pos = 0;
        for (auto& f : td->m_fields.m_items) {
            checkName(f->m_name);
            if (names.contains(f->m_name.toLower()))
                fail(3191, {f->m_name});
            names.insert(f->m_name.toLower());
            // Admits the types 1 to 12 without dbBinary. Fields are collected without this test
            // while the table is not appended, so it has to be made here for all of them.
            if (f->m_type < 1 || f->m_type > 12 || f->m_type == dbBinary)
                fail(3259);
            if ((f->m_attributes & dbAutoIncrField) && f->m_type != dbLong)
                fail(3259);
            // Position 0 counts as not set and is replaced by the field's place in the list. pos
            // runs on for fields with a position of their own too: 0, 5, 0 becomes 0, 5, 2, and
            // the next load sorts the third field before the second.
            if (f->m_ordinal == 0)
                f->m_ordinal = pos;
            ++pos;
        }
        Internal::change(db, [&] {
            td->m_known = true;
            td->m_created = td->m_updated = QDateTime::currentDateTime();
            exec(db.m_sqlite, Internal::createTableSql(td->m_name, *td));
            Internal::saveTableRow(db, *td);
            Internal::saveFieldRows(db, *td);
            bool primary = false;
            for (auto& ix : td->m_indexes.m_items) {
                // Indexes::Append() refuses a second primary key as well, but an index in a table
                // not yet appended can still be made primary afterwards, so it is tested again.
                if (ix->m_primary && primary)
                    fail(3283);
                primary = primary || ix->m_primary;
                // Gives the index its SQL name and checks its fields against the table;
                // createIndexSql() on the next line depends on both.
                Internal::prepareIndex(db, *td, *ix);
                exec(db.m_sqlite, Internal::createIndexSql(*td, *ix));
            }
            Internal::saveIndexRows(db, *td);
            Internal::syncTriggers(db, *td);
            td->m_db = db.weak_from_this();
            // The object has to be in the list before loadCatalog() runs: reuse() then finds it by
            // name and fills this very object, so the pointer the caller appended stays the live
            // one.
            m_items.push_back(td);
        });
        db.loadCatalog();
    });
}

void TableDefs::Delete(const QString& name)
{
    if (!m_db)
        fail(3420);
    Database& db = *m_db;
    guarded([&] {
        TableDefPtr td = Item(name);
        // A table that takes part in any relation, enforced or not, cannot be deleted; the
        // relation has to go first. Otherwise its row and the triggers on the other table would
        // name a table that is gone.
        for (const auto& rel : db.m_relations.m_items)
            if (rel->m_table.compare(td->m_name, Qt::CaseInsensitive) == 0
                || rel->m_foreignTable.compare(td->m_name, Qt::CaseInsensitive) == 0)
                fail(3303, {td->m_name});
        Internal::change(db, [&] {
            bool physical = false;
            {
                // The schema query is finished before DROP TABLE: an open statement locks the table.
                Stmt exists(db.m_sqlite, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=%1").arg(qs(td->m_name)));
                // False for an attached table, which exists only in the catalog. Then no DROP
                // follows, just the deletion of its rows. The indexes and triggers of a physical
                // table vanish with it.
                physical = exists.step() && exists.int64(0) > 0;
            }
            if (physical)
                exec(db.m_sqlite, QStringLiteral("DROP TABLE ") + qi(td->m_name));
            // The counter goes as well, so that a later table of the same name starts numbering
            // from its own rows and not from where this one ended.
            if (Stmt c(db.m_sqlite, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'datora.counters'")); c.step() && c.int64(0) > 0)
                exec(db.m_sqlite, QStringLiteral("DELETE FROM \"datora.counters\" WHERE tbl = %1").arg(qs(td->m_name)));
            for (const char* t : {"datora.tables", "datora.fields", "datora.indexes"}) {
                const QString col = QLatin1String(t) == QLatin1String("datora.tables") ? QStringLiteral("name") : QStringLiteral("tbl");
                exec(db.m_sqlite, QStringLiteral("DELETE FROM %1 WHERE %2 = %3 COLLATE NOCASE").arg(qi(QLatin1String(t)), col, qs(td->m_name)));
            }
        });
        db.loadCatalog();
    });
}

// For an external database the tables found in its files are brought up to date first, because
// loadCatalog() sees only what SQLite's schema holds at that moment.
void TableDefs::Refresh()
{
    if (m_db)
        guarded([&] {
#ifdef DATORA_WITH_ISAM
            // an opened folder or workbook: tables written into it since it was opened
            if (m_db->m_external && m_db->m_sqlite)
                isam::refreshAttached(m_db->m_sqlite, QStringLiteral("main"));
#endif
            m_db->loadCatalog();
        });
}

void TableDef::SetName(const QString& name)
{
    guarded([&] {
        checkName(name);
        if (!isAppended()) {
            m_name = name;
            return;
        }
        auto db = database();
        // The table itself is left out of the comparison, so that changing only the case of its
        // name, such as "kunden" to "Kunden", is possible.
        for (const auto& other : db->m_tableDefs.m_items)
            if (other.get() != this && other->m_name.compare(name, Qt::CaseInsensitive) == 0)
                fail(3010, {name});
        const QString old = m_name;
        if (old == name)
            return;
        Internal::change(*db, [&] {
            Internal::adopt(*db, *this);
            exec(db->m_sqlite, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(qi(old), qi(name)));
            // Lists each catalog column that holds a table name. Relations appear twice, as the
            // table can be on either side. A new catalog table that refers to tables by name has
            // to be added here, or its rows stay with the old name.
            for (const auto& [table, col] : {std::pair{"datora.tables", "name"}, {"datora.fields", "tbl"}, {"datora.indexes", "tbl"},
                                             {"datora.relations", "tbl"}, {"datora.relations", "foreign_tbl"}, {"datora.counters", "tbl"}})
                exec(db->m_sqlite, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = %4 COLLATE NOCASE")
                                       .arg(qi(QLatin1String(table)), QLatin1String(col), qs(name), qs(old)));
            // From here on the objects carry the new name. This must come before
            // structureChanged() and syncTriggers(), which find the row and the triggers by
            // m_name, and the relations must be changed before the triggers, whose text is made
            // from them.
            m_name = name;
            QStringList related;
            for (auto& rel : db->m_relations.m_items) {
                if (rel->m_table.compare(old, Qt::CaseInsensitive) == 0)
                    rel->m_table = name;
                if (rel->m_foreignTable.compare(old, Qt::CaseInsensitive) == 0)
                    rel->m_foreignTable = name;
                // Collects the partners of all relations of this table. The table itself may be
                // among them; it is skipped below because its triggers have just been made.
                if (rel->m_table == name || rel->m_foreignTable == name)
                    related << rel->m_table << rel->m_foreignTable;
            }
            Internal::structureChanged(*db, *this);
            Internal::syncTriggers(*db, *this);
            Internal::renameTableInQueries(*db, old, name);
            // The other tables' relation triggers name this table in their messages.
            related.removeDuplicates();
            for (const QString& other : related)
                if (other != name && db->m_tableDefs.Contains(other))
                    Internal::syncTriggers(*db, *db->m_tableDefs.Item(other));
        });
        db->loadCatalog();
    });
}

// The attached bit is worked out from the connect text. SetAttributes() strips it from what the
// caller passes, so a value read here can be written back without storing the bit.
long TableDef::Attributes() const { return m_attributes | (m_connect.isEmpty() ? 0 : dbAttachedTable); }

void TableDef::SetAttributes(long attributes)
{
    guarded([&] {
        const long keep = attributes & ~dbAttachedTable;
        if (!isAppended()) {
            m_attributes = keep;
            return;
        }
        auto db = database();
        Internal::change(*db, [&] {
            Internal::adopt(*db, *this);
            m_attributes = keep;
            Internal::saveTableRow(*db, *this);
        });
    });
}

// Connect and source can be set only before the table is appended, since TableDefs::Append()
// checks the source and takes its fields just once. RefreshLink() reads the fields again later.
void TableDef::SetConnect(const QString& connect)
{
    guarded([&] {
        if (isAppended())
            fail(3219);
        m_connect = connect;
    });
}

void TableDef::SetSourceTableName(const QString& name)
{
    guarded([&] {
        if (isAppended())
            fail(3219);
        m_sourceTable = name;
    });
}

// Takes the fields of the source anew, for example after columns were added there. The source is
// read before change() starts, so if it cannot be reached the stored description stays as it was.
void TableDef::RefreshLink()
{
    guarded([&] {
        if (m_connect.isEmpty())
            fail(3219);
        auto db = database();
        const QString from = Internal::linkedName(*db, *this, true);
        const QList<FieldPtr> fields = Internal::linkedFields(*db, from);
        Internal::change(*db, [&] {
            m_fields.m_items.clear();
            int pos = 0;
            for (const auto& f : fields) {
                f->m_ordinal = pos++;
                f->m_kind = Field::Kind::Table;
                f->m_table = weak_from_this();
                m_fields.m_items.push_back(f);
            }
            m_updated = QDateTime::currentDateTime();
            Internal::saveTableRow(*db, *this);
            Internal::saveFieldRows(*db, *this);
        });
        db->loadCatalog();
    });
}

// Common body of the two setters for table texts; the member pointer says which text is meant. On
// a table not yet appended it only sets the member, and TableDefs::Append() stores it later.
// Otherwise the table is adopted and its row saved. The text does not become part of the table's
// SQL, so nothing is rebuilt.
void Internal::setTableText(TableDef& td, QString TableDef::*member, const QString& value)
{
    guarded([&] {
        if (!td.isAppended()) {
            td.*member = value;
            return;
        }
        auto db = td.database();
        Internal::change(*db, [&] {
            Internal::adopt(*db, td);
            td.*member = value;
            Internal::saveTableRow(*db, td);
        });
    });
}

void TableDef::SetValidationRule(const QString& rule) { Internal::setTableText(*this, &TableDef::m_validationRule, rule); }
void TableDef::SetValidationText(const QString& text) { Internal::setTableText(*this, &TableDef::m_validationText, text); }

// Counted by SQLite on each call and not kept, so it is always current but takes time on large
// tables. Properties() calls it too. A table not appended has 0.
long long TableDef::RecordCount() const
{
    return guarded([&]() -> long long {
        if (!isAppended())
            return 0;
        auto db = database();
        Stmt s(db->m_sqlite, QStringLiteral("SELECT count(*) FROM ") + qi(m_name));
        return s.step() ? s.int64(0) : 0;
    });
}

bool TableDef::Updatable() const
{
    auto db = m_db.lock();
    return !db || db->Updatable();
}

// An unattached field, as every Create*Field makes it.
FieldPtr Internal::newField(const QString& name, int type, int size)
{
    // The size is set after the type, because SetType() puts in the type's own size for anything
    // but text. It is written straight to the member, without the limits of SetSize(). A type of 0
    // leaves the field without one, to be set later.
    auto f = std::make_shared<Field>();
    f->m_name = name;
    if (type)
        f->SetType(type);
    if (size)
        f->m_size = size;
    return f;
}

FieldPtr TableDef::CreateField(const QString& name, int type, int size) { return Internal::newField(name, type, size); }

IndexPtr TableDef::CreateIndex(const QString& name)
{
    auto ix = std::make_shared<Index>();
    ix->m_name = name;
    return ix;
}

RecordsetPtr TableDef::OpenRecordset(int type, int options)
{
    return database()->OpenRecordset(m_name, type, options);
}

QList<Property> TableDef::Properties() const
{
    // The last value of each entry tells whether the property is read-only. Connect and
    // SourceTableName become so once the table is appended, in step with their setters.
    return {
        {QStringLiteral("Name"), m_name, false},
        {QStringLiteral("Updatable"), Updatable(), true},
        {QStringLiteral("DateCreated"), m_created, true},
        {QStringLiteral("LastUpdated"), m_updated, true},
        {QStringLiteral("Connect"), m_connect, isAppended()},
        {QStringLiteral("Attributes"), QVariant::fromValue(qlonglong(Attributes())), false},
        {QStringLiteral("SourceTableName"), m_sourceTable, isAppended()},
        {QStringLiteral("RecordCount"), RecordCount(), true},
        {QStringLiteral("ValidationRule"), m_validationRule, false},
        {QStringLiteral("ValidationText"), m_validationText, false},
    };
}

// ---------------------------------------------------------------------------------------------
// Fields.
QString Field::Name() const { return m_name; }

// A text field without a size counts as 255; other types without one get the size that belongs to
// the type. So 0 in m_size means "not set" and a caller should ask this method and not the member.
int Field::Size() const
{
    if (m_size > 0 || m_type == dbText)
        return m_type == dbText && m_size <= 0 ? 255 : m_size;
    return impliedSize(m_type);
}

long Field::Attributes() const
{
    // Starts from the stored bits and adds those that follow from the state: fixed or variable
    // from the type, if neither is stored, and the updatable bit from the kind of field. Without a
    // type neither length bit is added.
    long a = m_attributes;
    if (m_kind == Kind::Table || m_kind == Kind::Free) {
        if (!(a & (dbFixedField | dbVariableField)) && m_type)
            a |= isTextType(m_type) || m_type == dbLongBinary ? dbVariableField : dbFixedField;
        if (m_kind == Kind::Table && m_updatable && !(a & dbAutoIncrField))
            a |= dbUpdatableField;
    }
    if (m_kind == Kind::Recordset && DataUpdatable())
        a |= dbUpdatableField;
    return a;
}

// An auto-increment field is never open to data, whatever it belongs to. In a recordset both the
// field and the recordset have to be updatable; index and relation fields answer false.
bool Field::DataUpdatable() const
{
    if (m_attributes & dbAutoIncrField)
        return false;
    if (m_kind == Kind::Recordset)
        return m_updatable && m_recordset && m_recordset->Updatable();
    return m_kind == Kind::Table || m_kind == Kind::Free;
}

// Refuses a field whose table object still lives and any field of a recordset with 3219. The
// setters call it after the case of an appended table, which they handle through Redefine().
void Field::requireFree(const char*) const
{
    if (m_kind == Kind::Table && !m_table.expired())
        fail(3219);
    if (m_kind == Kind::Recordset)
        fail(3219);
}

void Field::SetType(int type)
{
    guarded([&] {
        if (type == m_type)
            return;
        if (inTable()) {
            // The length and updatable bits are taken off because Attributes() derives them again:
            // going from Long to Text, a fixed bit carried along would stay and be wrong. A field
            // that becomes text starts with size 50.
            Redefine(type, type == dbText ? 50 : 0, Attributes() & ~(dbFixedField | dbVariableField | dbUpdatableField));
            return;
        }
        requireFree("Type");
        if (type < 1 || type > 12 || type == dbBinary)
            fail(3259);
        m_type = type;
        // Text keeps the size it had, so size and type can be set in either order. The other types
        // have a size of their own, which replaces the old one.
        if (type != dbText)
            m_size = impliedSize(type);
        if (!isTextType(type))
            m_allowZeroLength = false;
    });
}

void Field::SetSize(int size)
{
    guarded([&] {
        if (size == Size())
            return;
        if (inTable() && m_type == dbText) {
            Redefine(m_type, size, Attributes());
            return;
        }
        requireFree("Size");
        // Only text has a size to choose, from 0 to 255, where 0 means not set. While no type is
        // set yet the size is accepted as it is.
        if (m_type == dbText && (size < 0 || size > 255))
            fail(3219);
        if (m_type != dbText && m_type != 0)
            fail(3219);
        m_size = size;
    });
}

void Field::SetAttributes(long attributes)
{
    guarded([&] {
        if (m_kind == Kind::Index) {
            // For a field of an index only the sort direction has a meaning; any other bit is
            // dropped without an error.
            m_attributes = attributes & dbDescending;
            return;
        }
        if (attributes == Attributes())
            return;
        if (inTable()) {
            Redefine(m_type, Size(), attributes);
            return;
        }
        requireFree("Attributes");
        // Only a Long can number itself. With no type set yet the bit is let through, and
        // TableDefs::Append() tests the pair again.
        if ((attributes & dbAutoIncrField) && m_type && m_type != dbLong)
            fail(3259);
        m_attributes = attributes & ~dbUpdatableField;
    });
}

// Applies a property change to an appended table field: catalog row, and the table rebuilt
// when the column's SQL changes.
void Field::changeInTable(const std::function<void()>& apply)
{
    auto td = m_table.lock();
    if (m_kind != Kind::Table || !td || !td->isAppended()) {
        apply();
        return;
    }
    auto db = td->database();
    // The column's SQL before the change, compared with the one after it. Required,
    // AllowZeroLength and a default that SQL can express change it and lead to a rebuild; a
    // description or validation text does not, and then only the catalog rows are written. All
    // present columns are copied, as no name changes here.
    const QString before = Internal::columnSql(*this);
    Internal::change(*db, [&] {
        Internal::adopt(*db, *td);
        apply();
        if (Internal::columnSql(*this) != before)
            Internal::rebuild(*db, *td, Internal::physicalColumns(*db, td->m_name));
        Internal::saveFieldRows(*db, *td);
    });
}

namespace {
// SQLite keeps a constraint's name through RENAME COLUMN, so the checks of a renamed field
// would still name the old one ("3421:Neufeld0") in their messages. The names are written anew
// in the table's stored statement: a constraint's name is no part of the rows, and this is
// SQLite's documented way for such a change (writable schema, schema version counted up).
void renameConstraintNames(sqlite3* h, const QString& table, const QString& oldName, const QString& newName)
{
    QString sql;
    {
        Stmt s(h, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
        s.bindText(1, table);
        if (!s.step())
            return;
        sql = s.text(0);
    }
    QString renamed = sql;
    // The numbers are those columnSql() uses for its checks. The whole quoted name is replaced,
    // closing quote included, so renaming the field Nr leaves the constraint "3421:Nr2" of another
    // field alone.
    for (int number : {3163, 3315, 3421})
        renamed.replace(qi(QStringLiteral("%1:%2").arg(number).arg(oldName)), qi(QStringLiteral("%1:%2").arg(number).arg(newName)));
    if (renamed == sql)
        return;
    // The present schema version is needed because it has to be counted up by one afterwards. That
    // makes SQLite read the schema again instead of working on with the old statement in memory.
    qint64 version = 0;
    {
        Stmt s(h, QStringLiteral("PRAGMA schema_version"));
        if (s.step())
            version = s.int64(0);
    }
    exec(h, QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        Stmt u(h, QStringLiteral("UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2"));
        u.bindText(1, renamed);
        u.bindText(2, table);
        u.step();
        exec(h, QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    } catch (...) {
        // writable_schema belongs to the connection, so it is switched off on this path as well;
        // left on, any later statement could write to sqlite_master.
        exec(h, QStringLiteral("PRAGMA writable_schema = OFF"));
        throw;
    }
    exec(h, QStringLiteral("PRAGMA writable_schema = OFF"));
}
} // namespace

void Field::SetName(const QString& name)
{
    guarded([&] {
        if (m_kind == Kind::Recordset)
            fail(3219);
        checkName(name);
        auto td = m_table.lock();
        // A field that is free, or belongs to an index, a relation or a table not yet appended,
        // just takes the new name. No test for duplicates is made here; appending the table finds
        // them.
        if (m_kind != Kind::Table || !td || !td->isAppended()) {
            m_name = name;
            return;
        }
        if (name == m_name)
            return;
        for (const auto& f : td->m_fields.m_items)
            if (f.get() != this && f->m_name.compare(name, Qt::CaseInsensitive) == 0)
                fail(3191, {name});
        auto db = td->database();
        const QString old = m_name;
        Internal::change(*db, [&] {
            Internal::adopt(*db, *td);
            // SQLite itself carries the new name into the table's checks, indexes and triggers.
            // The names of the constraints, the catalog rows and the objects in memory do not
            // follow and are changed one by one below.
            exec(db->m_sqlite, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(qi(td->m_name), qi(old), qi(name)));
            renameConstraintNames(db->m_sqlite, td->m_name, old, name);
            m_name = name;
            m_sourceField = name;
            for (auto& ix : td->m_indexes.m_items)
                for (auto& f : ix->m_fields.m_items)
                    if (f->m_name.compare(old, Qt::CaseInsensitive) == 0)
                        f->m_name = name;
            // Both sides are looked at on their own, since in a relation of a table with itself
            // the field can be the base field and the foreign one. Only relations that were
            // touched are saved again.
            for (auto& rel : db->m_relations.m_items) {
                bool touched = false;
                for (auto& f : rel->m_fields.m_items) {
                    if (rel->m_table.compare(td->m_name, Qt::CaseInsensitive) == 0 && f->m_name.compare(old, Qt::CaseInsensitive) == 0) {
                        f->m_name = name;
                        touched = true;
                    }
                    if (rel->m_foreignTable.compare(td->m_name, Qt::CaseInsensitive) == 0
                        && f->m_foreignName.compare(old, Qt::CaseInsensitive) == 0) {
                        f->m_foreignName = name;
                        touched = true;
                    }
                }
                if (touched)
                    Internal::saveRelationRow(*db, *rel);
            }
            Internal::saveFieldRows(*db, *td);
            Internal::saveIndexRows(*db, *td);
            Internal::syncTriggers(*db, *td);  // their names and messages carry the field's name
        });
    });
}

void Field::SetOrdinalPosition(int position)
{
    guarded([&] {
        // The position has no part in the column's SQL, so no rebuild follows. The list is not
        // sorted here; the new order shows after Fields::Refresh() or the next load.
        if (position != m_ordinal)
            changeInTable([&] { m_ordinal = position; });
    });
}

void Field::SetRequired(bool required)
{
    guarded([&] {
        if (required == m_required)
            return;
        changeInTable([&] { m_required = required; });
    });
}

void Field::SetAllowZeroLength(bool allow)
{
    guarded([&] {
        if (allow == m_allowZeroLength)
            return;
        // Only text types know this property. A field without a type is let through, and SetType()
        // clears the flag again if the type turns out not to be text.
        if (m_type && !isTextType(m_type))
            fail(3219);
        changeInTable([&] { m_allowZeroLength = allow; });
    });
}

void Field::SetDefaultValue(const QString& expression)
{
    guarded([&] {
        if (m_kind == Kind::Recordset)
            fail(3219);
        if (expression != m_defaultValue)
            changeInTable([&] { m_defaultValue = expression; });
    });
}

void Field::SetValidationRule(const QString& rule)
{
    guarded([&] {
        if (m_type == dbLongBinary && !rule.isEmpty())
            fail(3219);
        // The rule is kept in the catalog only. It does not enter columnSql(), so changing it
        // never rebuilds the table and does not test the rows already there.
        if (rule != m_validationRule)
            changeInTable([&] { m_validationRule = rule; });
    });
}

void Field::SetValidationText(const QString& text)
{
    guarded([&] {
        if (text != m_validationText)
            changeInTable([&] { m_validationText = text; });
    });
}

void Field::SetDescription(const QString& text)
{
    guarded([&] { changeInTable([&] { m_description = text; }); });
}

void Field::SetForeignName(const QString& name)
{
    guarded([&] {
        if (m_kind != Kind::Relation && m_kind != Kind::Free)
            fail(3219);
        m_foreignName = name;
    });
}

QList<Property> Field::Properties() const
{
    const bool appended = m_kind != Kind::Free;
    QList<Property> p = {
        {QStringLiteral("Name"), m_name, m_kind == Kind::Recordset},
        {QStringLiteral("Type"), m_type, appended},
        {QStringLiteral("Size"), Size(), appended},
        {QStringLiteral("Attributes"), QVariant::fromValue(qlonglong(Attributes())), appended},
        {QStringLiteral("OrdinalPosition"), m_ordinal, m_kind == Kind::Recordset},
        {QStringLiteral("Required"), m_required, m_kind == Kind::Recordset},
        {QStringLiteral("AllowZeroLength"), m_allowZeroLength, m_kind == Kind::Recordset},
        {QStringLiteral("DefaultValue"), m_defaultValue, m_kind == Kind::Recordset},
        {QStringLiteral("ValidationRule"), m_validationRule, m_kind == Kind::Recordset},
        {QStringLiteral("ValidationText"), m_validationText, m_kind == Kind::Recordset},
        {QStringLiteral("SourceTable"), m_sourceTable, true},
        {QStringLiteral("SourceField"), m_sourceField, true},
        {QStringLiteral("DataUpdatable"), DataUpdatable(), true},
        {QStringLiteral("ForeignName"), m_foreignName, m_kind != Kind::Relation && m_kind != Kind::Free},
    };
    if (!m_description.isEmpty())
        p.append({QStringLiteral("Description"), m_description, false});
    return p;
}

void Field::SetProperty(const QString& name, const QVariant& value)
{
    // Names are compared without regard to case and handed to the setters, whose checks thus apply
    // here as well. 3219 means the property is read-only, 3270 that there is none of this name.
    const QString n = name.toLower();
    if (n == QLatin1String("name")) SetName(value.toString());
    else if (n == QLatin1String("type")) SetType(value.toInt());
    else if (n == QLatin1String("size")) SetSize(value.toInt());
    else if (n == QLatin1String("attributes")) SetAttributes(long(value.toLongLong()));
    else if (n == QLatin1String("ordinalposition")) SetOrdinalPosition(value.toInt());
    else if (n == QLatin1String("required")) SetRequired(value.toBool());
    else if (n == QLatin1String("allowzerolength")) SetAllowZeroLength(value.toBool());
    else if (n == QLatin1String("defaultvalue")) SetDefaultValue(value.toString());
    else if (n == QLatin1String("validationrule")) SetValidationRule(value.toString());
    else if (n == QLatin1String("validationtext")) SetValidationText(value.toString());
    else if (n == QLatin1String("description")) SetDescription(value.toString());
    else if (n == QLatin1String("foreignname")) SetForeignName(value.toString());
    else if (n == QLatin1String("sourcetable") || n == QLatin1String("sourcefield") || n == QLatin1String("dataupdatable"))
        fail(3219);
    else
        fail(3270, {name});
}

void Fields::Append(const FieldPtr& field)
{
    guarded([&] {
        if (!field)
            fail(3420);
        if (m_owner == Owner::Recordset)
            fail(3219);
        // A field belongs to one collection at a time. Once appended its kind is no longer Free,
        // and a second append ends in 3367; Delete() on an appended table makes it free again.
        if (field->m_kind != Field::Kind::Free && m_owner != Owner::None)
            fail(3367, {field->m_name});
        if (m_owner == Owner::Index || m_owner == Owner::Relation) {
            // An index that has its table is already a real SQL index, so its fields are fixed.
            // Duplicates are refused for indexes only; in a relation one field may take part in
            // several pairs.
            if (m_owner == Owner::Index && m_index && !m_index->m_table.expired())
                fail(3219);
            if (Contains(field->m_name) && m_owner == Owner::Index)
                fail(3367, {field->m_name});
            field->m_kind = m_owner == Owner::Index ? Field::Kind::Index : Field::Kind::Relation;
            if (field->m_kind == Field::Kind::Index)
                field->m_attributes &= dbDescending;
            m_items.push_back(field);
            return;
        }
        checkName(field->m_name);
        if (Contains(field->m_name))
            fail(3191, {field->m_name});
        // As long as the table itself is not appended, the field is just kept in the list. Its
        // type is tested and its position assigned when TableDefs::Append() creates the table.
        if (m_owner != Owner::Table || !m_table || !m_table->isAppended()) {
            if (m_owner == Owner::Table) {
                field->m_kind = Field::Kind::Table;
                if (m_table)
                    field->m_table = m_table->weak_from_this();
            }
            m_items.push_back(field);
            return;
        }
        if (field->m_type < 1 || field->m_type > 12 || field->m_type == dbBinary)
            fail(3259);
        TableDef& td = *m_table;
        auto db = td.database();
        Internal::change(*db, [&] {
            Internal::adopt(*db, td);
            // Read before the field joins the list: these are the columns that exist in the old
            // table and can be copied if it is rebuilt.
            const QStringList before = Internal::physicalColumns(*db, td.m_name);
            field->m_kind = Field::Kind::Table;
            field->m_table = td.weak_from_this();
            field->m_sourceTable = td.m_name;
            field->m_sourceField = field->m_name;
            // A position of 0 counts as not set, and the field goes to the end: after 0, 1 and 5
            // it gets 6. The start at -1 would give 0 in a list without fields.
            if (field->m_ordinal == 0) {
                int maxPos = -1;
                for (const auto& f : m_items)
                    maxPos = std::max(maxPos, f->m_ordinal);
                field->m_ordinal = maxPos + 1;
            }
            // Has to be in the list before the rebuild, because createTableSql() takes the columns
            // from there.
            m_items.push_back(field);
            const QString def = Internal::sqliteDefaultOf(*field);
            // SQLite's ADD COLUMN does not take a NOT NULL column without a default, nor an
            // expression as default once there are rows. In these cases the table is rebuilt. A
            // required field without a default then still fails if the table has rows, as they
            // would hold NULL in it.
            if (field->m_required || def.startsWith(QLatin1Char('(')))
                Internal::rebuild(*db, td, before);
            else
                exec(db->m_sqlite, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(qi(td.m_name), Internal::columnSql(*field)));
            if (field->m_attributes & dbAutoIncrField) {
                // Rows that already exist get their rowid as number, which is unique. It comes
                // before the triggers are made; a counter that does not exist yet starts from the
                // highest of these numbers at the next insert.
                exec(db->m_sqlite, QStringLiteral("UPDATE %1 SET %2 = rowid").arg(qi(td.m_name), qi(field->m_name)));
                Internal::syncTriggers(*db, td);
            }
            Internal::saveFieldRows(*db, td);
        });
        db->loadCatalog();
    });
}

void Fields::Delete(const QString& name)
{
    guarded([&] {
        const FieldPtr f = Item(name);
        if (m_owner != Owner::Table || !m_table || !m_table->isAppended()) {
            if (m_owner == Owner::Recordset)
                fail(3219);
            if (m_owner == Owner::Index && m_index && !m_index->m_table.expired())
                fail(3219);
            m_items.erase(std::find(m_items.begin(), m_items.end(), f));
            f->m_table.reset();
            return;
        }
        TableDef& td = *m_table;
        // A field used by an index or a relation cannot go; the index (3280) or the relation
        // (3303) has to be deleted first. For relations both sides are tested, with the name the
        // field has on each.
        for (const auto& ix : td.m_indexes.m_items)
            for (const auto& xf : ix->m_fields.m_items)
                if (xf->m_name.compare(f->m_name, Qt::CaseInsensitive) == 0)
                    fail(3280, {f->m_name});
        auto db = td.database();
        for (const auto& rel : db->m_relations.m_items)
            for (const auto& rf : rel->m_fields.m_items)
                if ((rel->m_table.compare(td.m_name, Qt::CaseInsensitive) == 0 && rf->m_name.compare(f->m_name, Qt::CaseInsensitive) == 0)
                    || (rel->m_foreignTable.compare(td.m_name, Qt::CaseInsensitive) == 0
                        && rf->m_foreignName.compare(f->m_name, Qt::CaseInsensitive) == 0))
                    fail(3303, {f->m_name});
        // A table in SQLite needs at least one column, so the last field stays.
        if (m_items.size() == 1)
            fail(3219);
        Internal::change(*db, [&] {
            Internal::adopt(*db, td);
            // The field leaves the list first, so that the rebuilt table lacks it.
            // physicalColumns() still reports it, as the old table is in place, and therefore it
            // is taken out of the list of columns to copy.
            m_items.erase(std::find(m_items.begin(), m_items.end(), f));
            QStringList keep = Internal::physicalColumns(*db, td.m_name);
            keep.removeIf([&](const QString& c) { return c.compare(f->m_name, Qt::CaseInsensitive) == 0; });
            Internal::rebuild(*db, td, keep);
            Internal::saveFieldRows(*db, td);
        });
        // Only after success: the object is cut loose and free, so it can be changed or appended
        // again.
        f->m_table.reset();
        f->m_kind = Field::Kind::Free;
        db->loadCatalog();
    });
}

void Fields::Refresh()
{
    // An appended table is loaded again, which also sorts its fields. For one not yet appended
    // there is nothing to load, and the sort below just applies positions set in the meantime.
    if (m_owner == Owner::Table && m_table && m_table->isAppended())
        guarded([&] { m_table->database()->loadCatalog(); });
    if (m_owner == Owner::Table && m_table)
        std::stable_sort(m_items.begin(), m_items.end(), [](const FieldPtr& a, const FieldPtr& b) { return a->m_ordinal < b->m_ordinal; });
}

// ---------------------------------------------------------------------------------------------
// Indexes.
Index::Index()
{
    m_fields.m_owner = Fields::Owner::Index;
    m_fields.m_index = this;
}

// prepareIndex() sets the table when the SQL index is made. From then on the setters below refuse
// with 3219; to change such a property the index has to be deleted and appended again.
void Index::requireFree() const
{
    if (!m_table.expired())
        fail(3219);
}

void Index::SetPrimary(bool v) { guarded([&] { requireFree(); m_primary = v; }); }
void Index::SetUnique(bool v) { guarded([&] { requireFree(); m_unique = v; }); }
void Index::SetRequired(bool v) { guarded([&] { requireFree(); m_required = v; }); }
void Index::SetIgnoreNulls(bool v) { guarded([&] { requireFree(); m_ignoreNulls = v; }); }

// One text for the catalog and the Fields property: "+" for ascending and "-" for descending
// before each name, joined by semicolons, such as "+Name;-Datum". parseIndexFields() reads it
// back.
QString Index::FieldsText() const
{
    QStringList parts;
    for (const auto& f : m_fields.m_items)
        parts << ((f->m_attributes & dbDescending) ? QStringLiteral("-") : QStringLiteral("+")) + f->m_name;
    return parts.join(QLatin1Char(';'));
}

FieldPtr Index::CreateField(const QString& name, int type, int size) { return Internal::newField(name, type, size); }

QList<Property> Index::Properties() const
{
    const bool appended = !m_table.expired();
    return {
        {QStringLiteral("Name"), m_name, false},
        {QStringLiteral("Primary"), m_primary, appended},
        {QStringLiteral("Unique"), Unique(), appended},
        {QStringLiteral("Clustered"), false, true},
        {QStringLiteral("IgnoreNulls"), m_ignoreNulls, appended},
        {QStringLiteral("Required"), Required(), appended},
        {QStringLiteral("Foreign"), m_foreign, true},
        {QStringLiteral("Fields"), FieldsText(), true},
    };
}

void Index::SetProperty(const QString& name, const QVariant& value)
{
    const QString n = name.toLower();
    if (n == QLatin1String("name")) SetName(value.toString());
    else if (n == QLatin1String("primary")) SetPrimary(value.toBool());
    else if (n == QLatin1String("unique")) SetUnique(value.toBool());
    else if (n == QLatin1String("ignorenulls")) SetIgnoreNulls(value.toBool());
    else if (n == QLatin1String("required")) SetRequired(value.toBool());
    else if (n == QLatin1String("clustered") || n == QLatin1String("foreign") || n == QLatin1String("fields")) fail(3219);
    else fail(3270, {name});
}

// Has to run before createIndexSql(): it checks that the fields exist in the table, takes over the
// table's spelling and assigns the SQL name. Setting m_table also freezes the index against
// further changes.
void Internal::prepareIndex(Database& db, TableDef& td, Index& ix)
{
    checkName(ix.m_name);
    if (ix.m_fields.Count() == 0)
        fail(3264, {ix.m_name});
    for (auto& f : ix.m_fields.m_items) {
        const Field* tf = Internal::tableField(td, f->m_name);
        if (!tf)
            fail(3265, {f->m_name});
        f->m_name = tf->m_name;
    }
    ix.m_sqlName = uniqueSqlIndexName(db, td.m_name, ix.m_name);
    ix.m_table = td.weak_from_this();
    ix.m_fromSqlite = false;
    // The triggers of a Required index act only on later writes, so rows already there are tested
    // here; one null in any of the fields refuses the index with 3058. A table just being created
    // has no rows and skips the query.
    if (ix.Required() && td.isAppended()) {
        QStringList nulls;
        for (const auto& f : ix.m_fields.m_items)
            nulls << qi(f->m_name) + QStringLiteral(" IS NULL");
        Stmt s(db.m_sqlite, QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(qi(td.m_name), nulls.join(QStringLiteral(" OR "))));
        if (s.step() && s.int64(0) > 0)
            fail(3058);
    }
}

void Indexes::Append(const IndexPtr& ix)
{
    guarded([&] {
        if (!ix || !ix->m_table.expired())
            fail(3367, {ix ? ix->m_name : QString()});
        if (Contains(ix->m_name))
            fail(3284, {ix->m_name});
        if (ix->m_primary)
            for (const auto& other : m_items)
                if (other->m_primary)
                    fail(3283);
        // With the table not yet appended the index is only kept. Its own m_table stays empty, so
        // its properties can still be set until TableDefs::Append() prepares it.
        if (!m_table || !m_table->isAppended()) {
            checkName(ix->m_name);
            m_items.push_back(ix);
            return;
        }
        TableDef& td = *m_table;
        auto db = td.database();
        Internal::change(*db, [&] {
            Internal::adopt(*db, td);
            Internal::prepareIndex(*db, td, *ix);
            // If the index is unique and the rows hold duplicates, SQLite refuses this statement
            // and change() takes everything back.
            exec(db->m_sqlite, Internal::createIndexSql(td, *ix));
            m_items.push_back(ix);
            Internal::saveIndexRows(*db, td);
            Internal::syncTriggers(*db, td);
        });
        db->loadCatalog();
    });
}

void Indexes::Delete(const QString& name)
{
    guarded([&] {
        const IndexPtr ix = Item(name);
        if (!m_table || !m_table->isAppended()) {
            m_items.erase(std::find(m_items.begin(), m_items.end(), ix));
            return;
        }
        // The index of a relation on the foreign side goes only together with the relation, in
        // Relations::Delete().
        if (ix->m_foreign)
            fail(3303, {ix->m_name});
        TableDef& td = *m_table;
        auto db = td.database();
        for (const auto& rel : db->m_relations.m_items)
            if (rel->m_table.compare(td.m_name, Qt::CaseInsensitive) == 0 && !(rel->m_attributes & dbRelationDontEnforce)) {
                // The unique index an enforced relation rests on stays while the relation exists.
                QStringList relFields, ixFields;
                for (const auto& f : rel->m_fields.m_items)
                    relFields << f->m_name.toLower();
                for (const auto& f : ix->m_fields.m_items)
                    ixFields << f->m_name.toLower();
                // Both lists are sorted and in lower case, so the order of the fields does not
                // matter: an index over (Nr, Jahr) carries a relation over (Jahr, Nr).
                relFields.sort();
                ixFields.sort();
                if (ix->Unique() && relFields == ixFields)
                    fail(3303, {ix->m_name});
            }
        Internal::change(*db, [&] {
            Internal::adopt(*db, td);
            // Three cases: an index with its own CREATE INDEX is dropped; an automatic one, or a
            // primary key without an SQL name, is part of the table and is refused; an object that
            // is neither is only taken out of the list and the catalog.
            if (!ix->m_sqlName.isEmpty() && !ix->m_sqlName.startsWith(QLatin1String("sqlite_autoindex")))
                exec(db->m_sqlite, QStringLiteral("DROP INDEX IF EXISTS ") + qi(ix->m_sqlName));
            else if (!ix->m_sqlName.isEmpty() || ix->m_primary)
                fail(3219);  // a key of the table's own definition: part of the table itself
            m_items.erase(std::find(m_items.begin(), m_items.end(), ix));
            Internal::saveIndexRows(*db, td);
            Internal::syncTriggers(*db, td);
        });
        ix->m_table.reset();
        db->loadCatalog();
    });
}

void Indexes::Refresh()
{
    if (m_table && m_table->isAppended())
        guarded([&] { m_table->database()->loadCatalog(); });
}

void Index::SetName(const QString& name)
{
    guarded([&] {
        checkName(name);
        auto td = m_table.lock();
        if (!td || !td->isAppended()) {
            m_name = name;
            return;
        }
        for (const auto& other : td->m_indexes.m_items)
            if (other.get() != this && other->m_name.compare(name, Qt::CaseInsensitive) == 0)
                fail(3284, {name});
        // Relations::Delete() finds the index of a relation by the relation's name, so that index
        // must not get another one.
        if (m_foreign)
            fail(3219);
        auto db = td->database();
        Internal::change(*db, [&] {
            Internal::adopt(*db, *td);
            // Only the name in the catalog changes. The SQL index keeps m_sqlName, which nobody
            // outside sees, so nothing is built again. The triggers are, because their names and
            // messages hold the index name.
            m_name = name;
            Internal::saveIndexRows(*db, *td);
            Internal::syncTriggers(*db, *td);
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Relations.
Relation::Relation()
{
    m_fields.m_owner = Fields::Owner::Relation;
    m_fields.m_relation = this;
}

void Relation::requireFree() const
{
    if (!m_db.expired())
        fail(3219);
}

// The setters only fill the object and refuse once the relation has its database. Whether the
// tables and fields exist is tested in Relations::Append(), so the properties can be set in any
// order.
void Relation::SetName(const QString& name) { guarded([&] { requireFree(); checkName(name); m_name = name; }); }
void Relation::SetTable(const QString& name) { guarded([&] { requireFree(); m_table = name; }); }
void Relation::SetForeignTable(const QString& name) { guarded([&] { requireFree(); m_foreignTable = name; }); }
void Relation::SetAttributes(long attributes) { guarded([&] { requireFree(); m_attributes = attributes; }); }

FieldPtr Relation::CreateField(const QString& name, int type, int size) { return Internal::newField(name, type, size); }

QList<Property> Relation::Properties() const
{
    const bool appended = !m_db.expired();
    return {
        {QStringLiteral("Name"), m_name, appended},
        {QStringLiteral("Table"), m_table, appended},
        {QStringLiteral("ForeignTable"), m_foreignTable, appended},
        {QStringLiteral("Attributes"), QVariant::fromValue(qlonglong(m_attributes)), appended},
        {QStringLiteral("PartialReplica"), false, true},
    };
}

void Relation::SetProperty(const QString& name, const QVariant& value)
{
    const QString n = name.toLower();
    if (n == QLatin1String("name")) SetName(value.toString());
    else if (n == QLatin1String("table")) SetTable(value.toString());
    else if (n == QLatin1String("foreigntable")) SetForeignTable(value.toString());
    else if (n == QLatin1String("attributes")) SetAttributes(long(value.toLongLong()));
    else if (n == QLatin1String("partialreplica")) fail(3219);
    else fail(3270, {name});
}

// Checks the relation against the loaded tables, then stores it, makes an index on the foreign
// side and writes the triggers that enforce it. SQLite's own foreign keys are not used. Names are
// taken over in the spelling of the tables and fields they refer to.
void Relations::Append(const RelationPtr& rel)
{
    if (!m_db)
        fail(3420);
    Database& db = *m_db;
    guarded([&] {
        if (!rel || !rel->m_db.expired())
            fail(3367, {rel ? rel->m_name : QString()});
        checkName(rel->m_name);
        if (Contains(rel->m_name))
            fail(3012, {rel->m_name});
        if (!db.m_tableDefs.Contains(rel->m_table))
            fail(3078, {rel->m_table});
        if (!db.m_tableDefs.Contains(rel->m_foreignTable))
            fail(3078, {rel->m_foreignTable});
        TableDefPtr P = db.m_tableDefs.Item(rel->m_table), F = db.m_tableDefs.Item(rel->m_foreignTable);
        rel->m_table = P->m_name;
        rel->m_foreignTable = F->m_name;
        if (rel->m_fields.Count() == 0)
            fail(3368);
        for (auto& f : rel->m_fields.m_items) {
            const Field* pf = Internal::tableField(*P, f->m_name);
            const Field* ff = Internal::tableField(*F, f->m_foreignName);
            if (!pf)
                fail(3265, {f->m_name});
            if (!ff)
                fail(3265, {f->m_foreignName});
            // Types need not be equal, only of one family: the whole numbers from dbByte to dbLong
            // count as one, and so do dbText and dbMemo. An Integer can thus refer to a Long,
            // while a Long against a Text ends in 3368.
            auto family = [](int t) { return (t >= dbByte && t <= dbLong) ? dbLong : t == dbMemo ? dbText : t; };
            if (family(pf->m_type) != family(ff->m_type))
                fail(3368);
            f->m_name = pf->m_name;
            f->m_foreignName = ff->m_name;
            f->m_kind = Field::Kind::Relation;
        }
        const bool enforced = !(rel->m_attributes & dbRelationDontEnforce);
        if (enforced) {
            QStringList relFields;
            for (const auto& f : rel->m_fields.m_items)
                relFields << f->m_name.toLower();
            relFields.sort();
            bool unique = false;
            // An enforced relation needs a unique index on the base table over exactly the fields
            // of the relation, in any order. With more or fewer fields a foreign row could match
            // several base rows, or none would be certain to be the only one.
            for (const auto& ix : P->m_indexes.m_items) {
                QStringList ixFields;
                for (const auto& f : ix->m_fields.m_items)
                    ixFields << f->m_name.toLower();
                ixFields.sort();
                unique = unique || (ix->Unique() && ixFields == relFields);
            }
            if (!unique)
                fail(3173);
        }
        Internal::change(db, [&] {
            Internal::adopt(db, *P);
            Internal::adopt(db, *F);
            if (enforced) {
                // Rows of the foreign table without a base row refuse the relation.
                QStringList notNull, match;
                // The same condition as in the "fi" trigger: foreign rows with a null in the key
                // are exempt, and text is compared without regard to case. Triggers act only on
                // later writes, so the rows present are tested once here.
                for (const auto& f : rel->m_fields.m_items) {
                    notNull << QStringLiteral("f.%1 IS NOT NULL").arg(qi(f->m_foreignName));
                    match << QStringLiteral("p.%1 = f.%2 COLLATE NOCASE").arg(qi(f->m_name), qi(f->m_foreignName));
                }
                Stmt orphans(db.m_sqlite, QStringLiteral("SELECT count(*) FROM %1 AS f WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS p WHERE %4)")
                                              .arg(qi(F->m_name), notNull.join(QStringLiteral(" AND ")), qi(P->m_name),
                                                   match.join(QStringLiteral(" AND "))));
                if (orphans.step() && orphans.int64(0) > 0)
                    fail(3201, {P->m_name});
            }
            // The index on the foreign side, named as the relation.
            if (!F->m_indexes.Contains(rel->m_name)) {
                // Makes looking up foreign rows fast, which the base table's triggers do on each
                // delete or key change. With dbRelationUnique the index is unique, so a base row
                // has at most one foreign row. An index that already bears the relation's name is
                // left as it is and none is made.
                auto ix = std::make_shared<Index>();
                ix->m_name = rel->m_name;
                ix->m_foreign = true;
                ix->m_unique = (rel->m_attributes & dbRelationUnique) != 0;
                for (const auto& f : rel->m_fields.m_items) {
                    auto xf = std::make_shared<Field>();
                    xf->m_kind = Field::Kind::Index;
                    xf->m_name = f->m_foreignName;
                    ix->m_fields.m_items.push_back(xf);
                }
                Internal::prepareIndex(db, *F, *ix);
                exec(db.m_sqlite, Internal::createIndexSql(*F, *ix));
                F->m_indexes.m_items.push_back(ix);
                Internal::saveIndexRows(db, *F);
            }
            rel->m_db = db.weak_from_this();
            // Has to come before syncTriggers(), which reads the relations from this list;
            // otherwise no triggers would be made for the new one.
            m_items.push_back(rel);
            Internal::saveRelationRow(db, *rel);
            // Both tables carry triggers of the relation. If it joins a table to itself, one call
            // writes both sides.
            Internal::syncTriggers(db, *P);
            if (F != P)
                Internal::syncTriggers(db, *F);
        });
        db.loadCatalog();
    });
}


void Relations::Delete(const QString& name)
{
    if (!m_db)
        fail(3420);
    Database& db = *m_db;
    guarded([&] {
        RelationPtr rel = Item(name);
        Internal::change(db, [&] {
            exec(db.m_sqlite, QStringLiteral("DELETE FROM \"datora.relations\" WHERE name = %1 COLLATE NOCASE").arg(qs(rel->m_name)));
            // Taken out of the list before the triggers are made again, so that syncTriggers()
            // drops those of this relation and does not create them anew.
            m_items.erase(std::find(m_items.begin(), m_items.end(), rel));
            if (db.m_tableDefs.Contains(rel->m_foreignTable)) {
                TableDefPtr F = db.m_tableDefs.Item(rel->m_foreignTable);
                // Looks for the index that Append() made: marked as foreign and named as the
                // relation. An ordinary index of that name is not marked and stays. The erase
                // makes the iterator invalid, so the loop ends at once.
                for (auto it = F->m_indexes.m_items.begin(); it != F->m_indexes.m_items.end(); ++it)
                    if ((*it)->m_foreign && (*it)->m_name.compare(rel->m_name, Qt::CaseInsensitive) == 0) {
                        exec(db.m_sqlite, QStringLiteral("DROP INDEX IF EXISTS ") + qi((*it)->m_sqlName));
                        (*it)->m_table.reset();
                        F->m_indexes.m_items.erase(it);
                        break;
                    }
                Internal::saveIndexRows(db, *F);
                Internal::syncTriggers(db, *F);
            }
            if (db.m_tableDefs.Contains(rel->m_table))
                Internal::syncTriggers(db, *db.m_tableDefs.Item(rel->m_table));
        });
        // Without a database the object counts as free again: its setters work, and it can be
        // appended once more.
        rel->m_db.reset();
        db.loadCatalog();
    });
}

void Relations::Refresh()
{
    if (m_db)
        guarded([&] { m_db->loadCatalog(); });
}

} // namespace dao
