#pragma once
// The database engine's object model: DBEngine, Workspace, Database, TableDefs/TableDef,
// Fields/Field, Indexes/Index, Relations/Relation, QueryDefs/QueryDef/Parameters, Recordset.
// Members carry DAO's names (getter `Name()`, setter `SetName()`); collections are indexable
// by number and by name (without regard to case); every failure throws DaoError with Jet's
// number and a German description and is recorded in DBEngine::Errors().
//
// Objects are shared: keep them in the *Ptr types. An object made by a Create* call is
// unattached until it is appended; an appended object writes every change to the database
// at once, in the workspace's current transaction.
#include "DaoError.h"
#include "Wert.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// Recordset types and options.
enum : int { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4, dbOpenForwardOnly = 8 };
enum : int { dbDenyWrite = 1, dbDenyRead = 2, dbReadOnly = 4, dbAppendOnly = 8, dbFailOnError = 128, dbSeeChanges = 512 };
// Field types.
enum : int {
    dbBoolean = 1, dbByte = 2, dbInteger = 3, dbLong = 4, dbCurrency = 5, dbSingle = 6, dbDouble = 7,
    dbDate = 8, dbBinary = 9, dbText = 10, dbLongBinary = 11, dbMemo = 12, dbBigInt = 16, dbNumeric = 19,
    dbDecimal = 20, dbFloat = 21,
};
// Field and index field attributes.
enum : int { dbFixedField = 1, dbVariableField = 2, dbAutoIncrField = 16, dbUpdatableField = 32, dbDescending = 1 };
// TableDef attributes.
inline constexpr long dbHiddenObject = 1;
inline constexpr long dbSystemObject = 0x80000002L;
inline constexpr long dbAttachedTable = 0x40000000L;
inline constexpr long dbAttachedODBC = 0x20000000L;
// Relation attributes.
enum : long {
    dbRelationUnique = 1, dbRelationDontEnforce = 2, dbRelationInherited = 4, dbRelationUpdateCascade = 256,
    dbRelationDeleteCascade = 4096, dbRelationLeft = 0x1000000, dbRelationRight = 0x2000000,
};
// EditMode.
enum : int { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };
// Update's type.
enum : int { dbUpdateRegular = 1 };
// QueryDef types.
enum : int {
    dbQSelect = 0, dbQCrosstab = 16, dbQDelete = 32, dbQUpdate = 48, dbQAppend = 64, dbQMakeTable = 80,
    dbQDDL = 96, dbQSQLPassThrough = 112, dbQSetOperation = 128,
};
// CreateDatabase format versions and the default locale string.
enum : int { dbVersion10 = 1, dbVersion11 = 8, dbVersion20 = 16, dbVersion30 = 32 };
// CompactDatabase: the target is not synced to the disk; the caller syncs it before relying on it.
enum : int { dbCompactUnsynced = 0x10000 };
inline const char* const dbLangGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";


class DBEngine;
class Workspace;
class Database;
class TableDef;
class Field;
class Index;
class Relation;
class QueryDef;
class Parameter;
class Recordset;
struct Keyset;
using DatabasePtr = std::shared_ptr<Database>;
using WorkspacePtr = std::shared_ptr<Workspace>;
using TableDefPtr = std::shared_ptr<TableDef>;
using FieldPtr = std::shared_ptr<Field>;
using IndexPtr = std::shared_ptr<Index>;
using RelationPtr = std::shared_ptr<Relation>;
using QueryDefPtr = std::shared_ptr<QueryDef>;
using ParameterPtr = std::shared_ptr<Parameter>;
using RecordsetPtr = std::shared_ptr<Recordset>;

// One property of an object's Properties collection.
struct Property {
    QString Name;
    QVariant Value;
    bool ReadOnly = false;
};

// A collection by number (0-based) and by name (case-insensitive, umlauts included).
// A missing item throws 3265.
template <class T>
class Collection {
public:
    int Count() const { return int(m_items.size()); }
    std::shared_ptr<T> Item(int index) const;
    std::shared_ptr<T> Item(const QString& name) const;
    T& operator[](int index) const { return *at(index); }  // no share taken: reached for every value read
    T& operator[](const QString& name) const { return *Item(name); }
    T& operator[](const char* name) const { return *Item(QString::fromUtf8(name)); }
    bool Contains(const QString& name) const { return find(name) >= 0; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    int find(const QString& name) const;
    const std::shared_ptr<T>& at(int index) const;
    std::vector<std::shared_ptr<T>> m_items;
    friend struct Internal; friend class Database; friend class Field; friend class Index;
    friend class QueryDef; friend class Recordset; friend class Relation; friend class TableDef;
    friend class Workspace; friend class Fields; friend class Indexes; friend class Relations;
    friend class TableDefs;
};

// ---------------------------------------------------------------------------------------------
class Field {
public:
    // Name; renaming an appended table field renames the column at once.
    QString Name() const;
    void SetName(const QString& name);
    int Type() const { return m_type; }
    // Type, Size and Attributes of an appended table field change in place: the table is
    // rebuilt with its data converted, indexes and relations kept; a value that does not
    // convert refuses the change (3421, 3163) and nothing changes.
    void SetType(int type);
    int Size() const;
    void SetSize(int size);
    long Attributes() const;
    void SetAttributes(long attributes);
    // The three at once, in one rebuild.
    void Redefine(int type, int size, long attributes);
    // A text field of a table: how many of its values are longer than `size` characters;
    // `first` names the first such record by its key ("KundenNr 58"), else by its place.
    long long CountLonger(int size, QString* first = nullptr) const;
    int OrdinalPosition() const { return m_ordinal; }
    void SetOrdinalPosition(int position);
    bool Required() const { return m_required; }
    void SetRequired(bool required);
    bool AllowZeroLength() const { return m_allowZeroLength; }
    void SetAllowZeroLength(bool allow);  // Text and Memo only (3219 otherwise)
    QString DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const QString& expression);
    QString ValidationRule() const { return m_validationRule; }
    void SetValidationRule(const QString& rule);
    QString ValidationText() const { return m_validationText; }
    void SetValidationText(const QString& text);
    QString Description() const { return m_description; }
    void SetDescription(const QString& text);
    QString SourceTable() const { return m_sourceTable; }
    QString SourceField() const { return m_sourceField; }
    bool DataUpdatable() const;
    // Index fields: Attributes 1 = descending. Relation fields: ForeignName.
    QString ForeignName() const { return m_foreignName; }
    void SetForeignName(const QString& name);

    // Recordset fields: the value of the current record (or of the edit buffer).
    QVariant Value() const;
    void SetValue(const QVariant& value);
    QVariant OriginalValue() const;

    // The properties in a fixed order (Name, Type, Size, Attributes, ...); SetProperty refuses
    // a read-only one with 3219 and an unknown name with 3270.
    QList<Property> Properties() const;
    void SetProperty(const QString& name, const QVariant& value);

    enum class Kind { Free, Table, Index, Relation, Recordset };
    Kind kind() const { return m_kind; }

private:
    friend struct Internal; friend class Database; friend class Index; friend class QueryDef;
    friend class Recordset; friend class Relation; friend class TableDef; friend class Fields;
    friend class Indexes; friend class Relations; friend class TableDefs;
    void requireFree(const char* what) const;
    bool inTable() const;  // a field of an appended table
    void refuseBrokenRelations(Database& db, const TableDef& td, int type) const;
    void changeInTable(const std::function<void()>& apply);

    Kind m_kind = Kind::Free;
    QString m_name;
    int m_type = 0;
    int m_size = 0;
    long m_attributes = 0;
    int m_ordinal = 0;
    bool m_required = false;
    bool m_allowZeroLength = false;
    QString m_defaultValue, m_validationRule, m_validationText, m_description;
    QString m_sourceTable, m_sourceField, m_foreignName;
    bool m_updatable = true;
    std::weak_ptr<TableDef> m_table;   // Table fields
    Recordset* m_recordset = nullptr;  // Recordset fields
    int m_column = -1;                 // Recordset fields: column in the result
};

class Fields : public Collection<Field> {
public:
    void Append(const FieldPtr& field);
    void Delete(const QString& name);
    void Refresh();

private:
    friend struct Internal; friend class Database; friend class Index; friend class Recordset;
    friend class Relation; friend class TableDef;
    enum class Owner { None, Table, Index, Relation, Recordset } m_owner = Owner::None;
    TableDef* m_table = nullptr;
    Index* m_index = nullptr;
    Relation* m_relation = nullptr;
};

// ---------------------------------------------------------------------------------------------
class Index {
public:
    Index();
    QString Name() const { return m_name; }
    void SetName(const QString& name);  // an appended index is renamed at once (3284 when taken)
    bool Primary() const { return m_primary; }
    void SetPrimary(bool v);
    bool Unique() const { return m_unique || m_primary; }
    void SetUnique(bool v);
    bool Required() const { return m_required || m_primary; }
    void SetRequired(bool v);
    bool IgnoreNulls() const { return m_ignoreNulls; }
    void SetIgnoreNulls(bool v);
    bool Foreign() const { return m_foreign; }
    bool Clustered() const { return false; }
    Fields& GetFields() { return m_fields; }
    const Fields& GetFields() const { return m_fields; }
    FieldPtr CreateField(const QString& name = {}, int type = 0, int size = 0);
    QList<Property> Properties() const;
    void SetProperty(const QString& name, const QVariant& value);
    // The fields as Jet writes them: "+a;-b".
    QString FieldsText() const;

private:
    friend struct Internal; friend class Database; friend class Field; friend class Relation;
    friend class TableDef; friend class Fields; friend class Indexes; friend class Relations;
    friend class TableDefs;
    void requireFree() const;
    QString m_name, m_sqlName;
    bool m_primary = false, m_unique = false, m_required = false, m_ignoreNulls = false, m_foreign = false;
    bool m_fromSqlite = false;  // described from SQLite's schema (no catalog entry)
    Fields m_fields;
    std::weak_ptr<TableDef> m_table;
};

class Indexes : public Collection<Index> {
public:
    void Append(const IndexPtr& index);
    void Delete(const QString& name);
    void Refresh();

private:
    friend struct Internal; friend class Database; friend class TableDef;
    TableDef* m_table = nullptr;
};

// ---------------------------------------------------------------------------------------------
class TableDef : public std::enable_shared_from_this<TableDef> {
public:
    TableDef();
    QString Name() const { return m_name; }
    void SetName(const QString& name);  // renames an appended table at once (3010 when taken)
    long Attributes() const;
    void SetAttributes(long attributes);
    QString Connect() const { return m_connect; }
    void SetConnect(const QString& connect);
    QString SourceTableName() const { return m_sourceTable; }
    void SetSourceTableName(const QString& name);
    QString ValidationRule() const { return m_validationRule; }
    void SetValidationRule(const QString& rule);
    QString ValidationText() const { return m_validationText; }
    void SetValidationText(const QString& text);
    QDateTime DateCreated() const { return m_created; }
    QDateTime LastUpdated() const { return m_updated; }
    long long RecordCount() const;
    bool Updatable() const;
    Fields& GetFields() { return m_fields; }
    const Fields& GetFields() const { return m_fields; }
    Indexes& GetIndexes() { return m_indexes; }
    const Indexes& GetIndexes() const { return m_indexes; }
    FieldPtr CreateField(const QString& name = {}, int type = 0, int size = 0);
    IndexPtr CreateIndex(const QString& name = {});
    RecordsetPtr OpenRecordset(int type = dbOpenTable, int options = 0);
    void RefreshLink();
    QList<Property> Properties() const;
    bool isAppended() const { return !m_db.expired(); }

private:
    friend struct Internal; friend class Database; friend class Field; friend class Index;
    friend class Recordset; friend class Relation; friend class Fields; friend class Indexes;
    friend class Relations; friend class TableDefs;
    DatabasePtr database() const;  // throws 3420 for an unappended or closed table
    QString m_name;
    long m_attributes = 0;
    QString m_connect, m_sourceTable, m_validationRule, m_validationText, m_description;
    QDateTime m_created;
    mutable QDateTime m_updated;  // follows every change of the structure
    bool m_known = false;  // has an entry in the catalog
    Fields m_fields;
    Indexes m_indexes;
    std::weak_ptr<Database> m_db;
};

class TableDefs : public Collection<TableDef> {
public:
    void Append(const TableDefPtr& table);
    void Delete(const QString& name);
    void Refresh();

private:
    friend struct Internal; friend class Database;
    Database* m_db = nullptr;
};

// ---------------------------------------------------------------------------------------------
class Relation {
public:
    Relation();
    QString Name() const { return m_name; }
    void SetName(const QString& name);
    QString Table() const { return m_table; }
    void SetTable(const QString& name);
    QString ForeignTable() const { return m_foreignTable; }
    void SetForeignTable(const QString& name);
    long Attributes() const { return m_attributes; }
    void SetAttributes(long attributes);
    Fields& GetFields() { return m_fields; }
    const Fields& GetFields() const { return m_fields; }
    FieldPtr CreateField(const QString& name = {}, int type = 0, int size = 0);
    QList<Property> Properties() const;
    void SetProperty(const QString& name, const QVariant& value);

private:
    friend struct Internal; friend class Database; friend class Field; friend class Index;
    friend class TableDef; friend class Fields; friend class Indexes; friend class Relations;
    friend class TableDefs;
    void requireFree() const;
    QString m_name, m_table, m_foreignTable;
    long m_attributes = 0;
    Fields m_fields;
    std::weak_ptr<Database> m_db;
};

class Relations : public Collection<Relation> {
public:
    void Append(const RelationPtr& relation);
    void Delete(const QString& name);
    void Refresh();

private:
    friend struct Internal; friend class Database;
    Database* m_db = nullptr;
};

// ---------------------------------------------------------------------------------------------
class Parameter {
public:
    QString Name() const { return m_name; }
    int Type() const { return m_type; }
    QVariant Value() const { return m_value; }
    void SetValue(const QVariant& value) { m_value = value; }

private:
    friend struct Internal; friend class QueryDef;
    QString m_name;
    int m_type = 0;
    QVariant m_value;  // Empty until set
};

class Parameters : public Collection<Parameter> {
    friend struct Internal;
};

class QueryDef : public std::enable_shared_from_this<QueryDef> {
public:
    QueryDef();
    QString Name() const { return m_name; }
    void SetName(const QString& name);
    QString SQL() const { return m_sql; }
    void SetSQL(const QString& sql);  // a stored query is rewritten at once
    int Type() const { return m_type; }
    QDateTime DateCreated() const { return m_created; }
    QDateTime LastUpdated() const { return m_updated; }
    // Read from the SQL text when first asked for (also for a query read from the file).
    Parameters& GetParameters() { ensureParameters(); return m_parameters; }
    const Parameters& GetParameters() const { const_cast<QueryDef*>(this)->ensureParameters(); return m_parameters; }
    // Fields of the result, described without fetching.
    Fields& GetFields();
    RecordsetPtr OpenRecordset(int type = dbOpenDynaset, int options = 0);
    void Execute(int options = 0);
    long long RecordsAffected() const { return m_recordsAffected; }
    bool isStored() const { return m_stored; }
    void Close() {}

private:
    friend struct Internal; friend class Database; friend class QueryDefs;
    DatabasePtr database() const;
    void refreshParameters();
    void ensureParameters();
    QList<QVariant> parameterValues() const;
    QString m_name, m_sql;
    int m_type = 0;
    QDateTime m_created, m_updated;
    bool m_stored = false;
    Parameters m_parameters;
    std::optional<QString> m_parametersSql; // the SQL text the parameters were read from
    Fields m_fields;
    long long m_recordsAffected = 0;
    std::weak_ptr<Database> m_db;
};

class QueryDefs : public Collection<QueryDef> {
public:
    void Append(const QueryDefPtr& query);
    void Delete(const QString& name);
    void Refresh();

private:
    friend struct Internal; friend class Database;
    Database* m_db = nullptr;
};

// One row of a forward-only read handed out by Recordset::ReadRows, valid during the call only.
// Nothing is made until asked for; a text can be had as the UTF-8 bytes the file holds.
class StoredRow {
public:
    QVariant Value(int column) const;  // as Field::Value gives it
    // A value stored as text, as the file holds it: UTF-8 unchecked (a file of another program
    // may hold any bytes), and in a field of another type (a date) its stored form, which Value
    // converts. False when it is Null or stored as anything but text (Value gives those).
    bool StoredText(int column, std::string_view& text) const;

private:
    friend class Recordset;
    sqlite3_stmt* m_stmt = nullptr;            // on the row, or:
    const QList<QVariant>* m_values = nullptr; // a row read before, kept
    const QList<int>* m_types = nullptr;
};

// ---------------------------------------------------------------------------------------------
class Recordset : public std::enable_shared_from_this<Recordset> {
public:
    Recordset() = default;
    ~Recordset();
    int Type() const { return m_type; }
    QString Name() const { return m_name; }
    QString SQL() const { return m_sql; }  // the text the recordset was opened from
    bool Updatable() const { return m_updatable; }
    // Why the records cannot be changed through this recordset, in German ("" when they can):
    // a snapshot, a read-only open, a query that groups or joins what cannot be written back.
    QString ReadOnlyReason() const { return m_readOnlyReason; }
    Fields& GetFields() { return m_fields; }
    const Fields& GetFields() const { return m_fields; }
    Field& operator[](int index) const { return m_fields[index]; }
    Field& operator[](const QString& name) const { return m_fields[name]; }
    Field& operator[](const char* name) const { return m_fields[name]; }

    bool BOF() const;
    bool Eof() const;  // DAO's EOF (a C macro name)
    // Jet's count: the records reached so far, exact after MoveLast.
    long long RecordCount() const;
    long long AbsolutePosition() const;  // -1 without a current record
    void SetAbsolutePosition(long long position);
    double PercentPosition() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long long rows, const QByteArray& start = {});
    QByteArray Bookmark() const;  // 3021 without a current record
    void SetBookmark(const QByteArray& bookmark);  // 3159 for a bookmark that is not valid here
    bool Bookmarkable() const { return true; }
    QByteArray LastModified() const;
    bool NoMatch() const { return m_noMatch; }
    void FindFirst(const QString& criteria);
    void FindLast(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindPrevious(const QString& criteria);
    int EditMode() const { return m_editMode; }
    void AddNew();
    void Edit();
    // Writes the edit buffer. Optimistic locking: when a field being written was changed by
    // another connection (or another recordset) since this recordset or a clone of it read the
    // record, nothing is written and Update fails with 3197; the record's stored values are read
    // again (Value of the fields not typed, OriginalValue of every field), the typed values stay
    // in the edit buffer. Then CancelUpdate takes the stored record, and Update again (or
    // Update(dbUpdateRegular, true) at any time) writes the typed values over it. A record deleted
    // meanwhile fails with 3167. See docs/Schreibkonflikte.md.
    void Update(int type = dbUpdateRegular, bool force = false);
    void CancelUpdate();
    // Deletes the current record; 3197 when any of its fields changed since it was read (the
    // stored values are read again, and a second Delete deletes it), 3167 when it is gone.
    void Delete();
    // Reads the current record's stored values again (changes of other connections included);
    // they are what the next write compares against.
    void RefreshRecord();
    void Requery();
    RecordsetPtr Clone();
    QList<QList<QVariant>> GetRows(int rows);
    // A forward-only recordset read from its current record to its end, each row handed to
    // `row` as it is stored, for writing many rows out: no values made but those asked for, no
    // row kept to go back to. The recordset then stands at its end. Other types fail with 3251.
    void ReadRows(const std::function<void(const StoredRow&)>& row);
    // The memory held for the keys of the rows reached so far, in bytes (shared with the clones):
    // 8 a row for a table, dynaset or snapshot; none for a forward-only read, which counts its rows.
    long long KeyBytes() const;
    // Reads further records for about `milliseconds` without moving, so that a window can count
    // them in steps from its event loop; what was read counts as reached (RecordCount). True
    // once all are read and RecordCount is exact. One step stays near its time also for a query
    // that matches few rows of a big table.
    bool ReadAhead(int milliseconds);
    void Close();

private:
    friend struct Internal; friend class Field;
    DatabasePtr database() const;
    void load() const;  // values of the current record
    bool fetchTo(long long index) const;  // completes the keyset up to index; false when it is shorter
    void resync() const;
    long long key() const;
    void setCurrent(long long index);
    void findIn(const QString& criteria, bool forward, long long start);
    struct Rule {
        QString criteria;
        int number;
        QString text, object, rule;
        QString table;  // the table whose row the rule is checked on
    };
    QList<Rule> validationRules(Database& db, const QString& table, const QList<int>& changed, bool adding) const;
    bool writesTo(int column, const QString& table) const;
    QList<int> otherTablesColumns(const QList<int>& columns) const;
    void writeJoinedRows(Database& db, qint64 key, const QList<int>& changed);
    void requireJoinedValues(qint64 key, const QList<int>& columns);
    void checkRules(Database& db, const QList<Rule>& rules, qint64 key) const;
    void ensureOpen() const;
    QVariant fieldValue(int column) const;
    void setFieldValue(int column, const QVariant& value);
    bool readStored(qint64 key, QList<QVariant>& out) const;  // false when the row is gone
    void requireUnchanged(qint64 key, const QList<QVariant>& asRead, const QList<int>& columns);
    QList<int> ownColumns() const;  // the columns that hold fields of the base table

    int m_type = dbOpenDynaset;
    int m_options = 0;
    QString m_name, m_sql;
    bool m_updatable = false;
    bool m_closed = false;
    QString m_baseTable;  // Jet name of the table rows are written to
    QString m_baseSql;    // its name in SQL (an attached table's source: "ext_1"."KUNDEN")
    QStringList m_joined; // over a join: the other tables whose fields are written (their rowids ride along)
    QString m_readOnlyReason;
    Fields m_fields;
    std::shared_ptr<Keyset> m_keys;
    mutable long long m_pos = -1;      // index in the keyset; -1 before first, size() after last
    mutable long long m_posKey = 0;
    mutable quint64 m_generation = 0;
    mutable bool m_currentDeleted = false;
    mutable bool m_valuesLoaded = false;
    mutable qint64 m_valuesVersion = 0;
    mutable QList<QVariant> m_values;
    QList<QVariant> m_buffer;   // AddNew: every value; Edit: the changed ones
    QList<QVariant> m_stored;   // the changed values in storage form
    QList<bool> m_changed;
    QList<QVariant> m_asRead;   // Edit: the record as it was read, for the write-conflict check
    bool m_hasAsRead = false;
    int m_editMode = dbEditNone;
    bool m_noMatch = false;
    long long m_lastModified = 0;
    bool m_hasLastModified = false;
    std::weak_ptr<Database> m_db;
    Database* m_database = nullptr;  // m_db's object, for as long as m_db has not expired
    const Database* openDatabase() const;  // m_database while open, else null (no share taken)
};

// ---------------------------------------------------------------------------------------------
// What RepairDatabase found and did.
struct RepairResult {
    bool Damaged = false;
    QString KeptAs;         // the damaged original's new name ("" when nothing was damaged)
    QStringList Lost;       // what could not be saved ("Tabelle Kunden: 12 Datensätze" ...)
};

class Database : public std::enable_shared_from_this<Database> {
public:
    Database() = default;
    ~Database();
    QString Name() const { return m_name; }
    QString Connect() const { return m_connect; }
    QString Version() const;
    bool Updatable() const { return !m_readOnly; }
    bool Transactions() const { return true; }
    QString CollatingOrder() const { return m_locale; }
    TableDefs& GetTableDefs();
    QueryDefs& GetQueryDefs();
    Relations& GetRelations();
    TableDefPtr CreateTableDef(const QString& name = {}, long attributes = 0, const QString& source = {},
                               const QString& connect = {});
    FieldPtr CreateField(const QString& name = {}, int type = 0, int size = 0);
    RelationPtr CreateRelation(const QString& name = {}, const QString& table = {},
                               const QString& foreignTable = {}, long attributes = 0);
    QueryDefPtr CreateQueryDef(const QString& name = {}, const QString& sql = {});
    // Source: a table name, a stored query's name or a Jet SQL statement.
    RecordsetPtr OpenRecordset(const QString& source, int type = dbOpenDynaset, int options = 0);
    void Execute(const QString& sql, int options = 0);
    long long RecordsAffected() const { return m_recordsAffected; }
    void Close();
    bool isClosed() const { return m_sqlite == nullptr; }

    // Long work: `callback` is called about every `steps` SQLite instructions while a
    // statement runs; returning true interrupts it (the statement's changes are taken back).
    void SetProgressHandler(int steps, std::function<bool()> callback);
    // The connection, for benchmarks and tests of the file itself.
    sqlite3* handle() const { return m_sqlite; }
    Workspace* workspace() const { return m_workspace; }

private:
    friend struct Internal; friend class Field; friend class Index; friend class QueryDef;
    friend class Recordset; friend class Relation; friend class TableDef; friend class Workspace;
    friend class Fields; friend class Indexes; friend class QueryDefs; friend class Relations;
    friend class TableDefs;
    void loadCatalog();
    void reloadCatalog();  // after a rollback: the same objects, re-read
    void ensureCatalog();
    void requireWritable() const;

    sqlite3* m_sqlite = nullptr;
    QString m_name, m_connect, m_locale;
    int m_formatVersion = dbVersion30;
    bool m_readOnly = false;
    bool m_hasCatalog = false;
    bool m_external = false;  // a folder or workbook of an external format
    long long m_recordsAffected = 0;
    TableDefs m_tableDefs;
    QueryDefs m_queryDefs;
    Relations m_relations;
    Workspace* m_workspace = nullptr;
    std::vector<std::weak_ptr<Keyset>> m_keysets;
    std::function<bool()> m_progress;
    int m_opCounter = 0;
    qint64 m_rollbacks = 0;
};

class Databases : public Collection<Database> {
    friend struct Internal;
};

class Workspace {
public:
    Workspace() = default;
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    QString Name() const { return m_name; }
    // connect: "" for a Datora (SQLite) database; ";pwd=..." is accepted (a SQLite database has
    // no password). A legacy Jet file or an external format gives an engine error for now.
    DatabasePtr OpenDatabase(const QString& name, bool exclusive = false, bool readOnly = false,
                             const QString& connect = {});
    // The same with the database password as its own argument (any characters, ";" included);
    // it takes the place of a ";pwd=" in the connect string.
    DatabasePtr OpenDatabase(const QString& name, bool exclusive, bool readOnly, const QString& connect,
                             const QString& password);
    DatabasePtr CreateDatabase(const QString& name, const QString& locale = QString::fromLatin1(dbLangGeneral),
                               int options = 0);
    Databases& GetDatabases() { return m_databases; }
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionLevel() const { return m_level; }
    void Close();

private:
    friend struct Internal; friend class Database;
    void forget(Database* db);
    DatabasePtr openExternal(const QString& name, bool readOnly, const QString& connect);
    QString m_name = QStringLiteral("#Default Workspace#");
    Databases m_databases;
    int m_level = 0;
};

class DBEngine {
public:
    DBEngine();
    ~DBEngine();
    Workspace& Workspaces(int index = 0);
    QString Version() const { return QStringLiteral("3.6"); }
    // The errors of the last failing call, most detailed first.
    static const QList<DaoError>& Errors();
    static void ClearErrors();
    // German text for an engine error number (Error$(n)); "" when unknown.
    static QString ErrorText(int number);
    // Writes a compacted copy of `source` to `target` (which must not exist); the source is
    // never touched. The target is on the disk when the call returns, unless options hold
    // dbCompactUnsynced.
    void CompactDatabase(const QString& source, const QString& target, const QString& locale = {},
                         int options = 0, const QString& password = {});
    // Checks the file; a damaged file is rebuilt into a new file under the old name and the
    // original is kept under a new name.
    RepairResult RepairDatabase(const QString& file);
    // Sets a progress callback for compaction and repair (true interrupts; nothing changes).
    void SetProgressHandler(int steps, std::function<bool()> callback);

private:
    std::unique_ptr<Workspace> m_workspace;
    std::function<bool()> m_progress;
    int m_progressSteps = 0;
};

// Quoting for SQL the program builds: a name in brackets, a text as a Jet literal.
QString QuoteName(const QString& name);
QString QuoteText(const QString& text);
// The German name of a DAO field type ("Text", "Zahl (Long)", ...).
QString TypeName(int type);

// ---------------------------------------------------------------------------------------------
template <class T>
int Collection<T>::find(const QString& name) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

[[noreturn]] void failItemNotFound(const QString& name);

template <class T>
const std::shared_ptr<T>& Collection<T>::at(int index) const
{
    if (index < 0 || index >= Count())
        failItemNotFound(QString::number(index));
    return m_items[size_t(index)];
}

template <class T>
std::shared_ptr<T> Collection<T>::Item(int index) const
{
    return at(index);
}

template <class T>
std::shared_ptr<T> Collection<T>::Item(const QString& name) const
{
    const int i = find(name);
    if (i < 0)
        failItemNotFound(name);
    return m_items[size_t(i)];
}

} // namespace dao
