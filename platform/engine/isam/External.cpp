// The other databases of a connection: IN clauses and attached tables, attached once per
// location and looked up again by the schema name they were given.
#include "Isam.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <sqlite3.h>

namespace isam {

namespace {

// The frame's kind for a legacy Jet file (the program's kind 1 with a Jet header), served by the
// formats library when it is loaded.
constexpr int kLegacyJetKind = 101;

// One attached database as the register remembers it. The kind, location and readOnly together are
// what a repeated request is matched on, so the same folder asked for once writable and once
// read-only gets two schemas. The location is the canonical path when it exists and the absolute
// path otherwise, so two spellings of one folder compare equal.
struct Attached {
    QString schema;
    int kind = 1;
    QString location;
    bool readOnly = false;
};

// Shared by the whole process and keyed by the bare handle, so an entry says nothing about whether
// the handle is still the same connection. The mutex guards both the lists and the counter. The
// counter runs across all connections: one of them may own ext_1 and ext_4 while another owns
// ext_2 and ext_3.
struct Connections {
    QMutex mutex;
    QHash<sqlite3*, QList<Attached>> byDb;
    int counter = 0;
};

Connections& connections() {
    static Connections c;
    return c;
}

// SQLite binds values but not names, so schema, table and column names pass through here before
// they are joined into SQL. An inner quote is doubled: a"b becomes "a""b".
QByteArray ident(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return "\"" + n.toUtf8() + "\"";
}

// Asks SQLite and not the register, because an entry can outlive its schema. A statement that
// cannot be prepared counts as "not there".
bool schemaExists(sqlite3* db, const QString& schema) {
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_database_list WHERE name = ?1", -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray s = schema.toUtf8();
        sqlite3_bind_text(st, 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    // Finalizing a null statement is a harmless no-op, so the failed prepare needs no branch of
    // its own.
    sqlite3_finalize(st);
    return found;
}

// Runs one statement with a single step and turns a failure into a DaoError. The text is bound to
// ?1 unless it is a null QString; an empty string that is not null is still bound.
void run(sqlite3* db, const QByteArray& sql, const QString& bind = {}) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        if (!bind.isNull()) {
            const QByteArray b = bind.toUtf8();
            sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        rc = sqlite3_step(st);
        // A statement that yields a row has worked too; the row itself is not read.
        if (rc == SQLITE_ROW) rc = SQLITE_DONE;
    }
    // Copied before the finalize, since SQLite may overwrite its message buffer on the next call.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        // Undoes errorMessage(): in "jet:3010:Text" the second colon is at index 8, so the number
        // is the four characters from 4 and the text starts at 9. Errors raised inside the virtual
        // tables keep their own number this way; if the number does not parse, the message falls
        // through to 3049.
        if (msg.startsWith(u"jet:")) {
            const int colon = msg.indexOf(u':', 4);
            bool ok = false;
            const int n = msg.mid(4, colon - 4).toInt(&ok);
            if (ok) throw DaoError(n, msg.mid(colon + 1));
        }
        throw DaoError(3049, msg);
    }
}

// The real name of a table in a schema, found without regard to case ("" when none).
QString tableIn(sqlite3* db, const QString& schema, const QString& table) {
    sqlite3_stmt* st = nullptr;
    const QByteArray q = "SELECT name FROM " + ident(schema) + ".sqlite_schema WHERE type IN ('table','view')";
    QString found;
    // An unknown schema makes the prepare fail and gives the same "" as a table that is not found.
    if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString n = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            // Compared here and not in SQL because SQLite's NOCASE folds ASCII letters only and
            // would keep "Ü" and "ü" apart.
            if (n.compare(table, Qt::CaseInsensitive) == 0 || n.toCaseFolded() == table.toCaseFolded()) {
                found = n;
                break;
            }
        }
    }
    sqlite3_finalize(st);
    return found;
}

// Tells by the first 16 bytes, the header text with its closing zero, hence the explicit length.
// An empty file passes as well, because SQLite takes a zero-byte file as a new database. A file
// that cannot be opened gives false.
bool isSqliteFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3\0", 16);
}

} // namespace

// Settles the location, looks for a live schema with the same kind, path and access, and only then
// attaches under a new name. The entry is written last, so an attach that throws leaves none
// behind. A path that is not blank wins over DATABASE= in the connect text.
QString attachExternal(sqlite3* db, const QString& path, const QString& connect, bool readOnly) {
    const ConnectInfo info = parseConnect(connect);
    QString location = path.trimmed().isEmpty() ? info.database : path;
    location = nativePath(location);
    if (location.isEmpty()) throw DaoError(3044, QStringLiteral("Es ist kein Pfad für die externe Datenbank angegeben."));
    const int kind = info.kind;
    // a folder kind given a file (whatever the case of its name): its folder
    if (kind >= 2 && kind <= 11 && !QFileInfo(location).isDir() && !QFileInfo(location).suffix().isEmpty()
        && QFileInfo(QFileInfo(location).absolutePath()).isDir())
        location = QFileInfo(location).absolutePath();
    // For kind 3, "/data/KUNDEN.DBF" has become "/data" by now, even if that file does not exist,
    // since only the folder above it is tested. A name without a suffix is left as given.
    const QFileInfo fi(location);
    // canonicalFilePath() is empty for a path that does not exist, so the absolute path stands in
    // for it.
    const QString key = fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();

    Connections& c = connections();
    {
        QMutexLocker lock(&c.mutex);
        QList<Attached>& list = c.byDb[db];
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].kind == kind && list[i].location == key && list[i].readOnly == readOnly) {
                if (schemaExists(db, list[i].schema)) return list[i].schema;
                list.removeAt(i);  // a connection that was closed and whose address came back
                break;
            }
        }
    }
    QString schema;
    {
        // The lock covers only the counter, so the file work of the attach does not hold up other
        // connections. A failed attach uses up its number.
        QMutexLocker lock(&c.mutex);
        schema = QStringLiteral("ext_%1").arg(++c.counter);
    }
    if (kind == 1) {
        // Must come before the ATTACH, which can create an empty database at a missing path
        // instead of failing.
        if (!fi.exists()) throw DaoError(3024, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(location));
        if (isSqliteFile(key)) {
            run(db, "ATTACH DATABASE ?1 AS " + ident(schema), key);
        } else if (hasFormat(kLegacyJetKind)) {
            attachDatabase(db, schema, kLegacyJetKind, key, true);  // legacy Jet files are read only
        } else {
            throw DaoError(3049, QStringLiteral("Die Datei '%1' hat kein bekanntes Datenbankformat.").arg(location));
        }
    } else {
        attachDatabase(db, schema, kind, key, readOnly);
    }
    QMutexLocker lock(&c.mutex);
    // Keeps the kind the caller asked for: a legacy Jet file is entered as kind 1, so the next
    // request with the same connect text finds it.
    c.byDb[db] << Attached{schema, kind, key, readOnly};
    return schema;
}

// The tables are made first and the entry after them, so a throw keeps the previous "main" entry.
// The old entry is replaced, leaving one "main" per connection.
QStringList attachAsMain(sqlite3* db, int kind, const QString& location, bool readOnly, QStringList* skipped) {
    const QStringList names = attachDatabase(db, QStringLiteral("main"), kind, location, readOnly, skipped);
    const QFileInfo fi(nativePath(location));
    Connections& c = connections();
    QMutexLocker lock(&c.mutex);
    QList<Attached>& list = c.byDb[db];
    // Runs backwards so that a removal does not shift the indexes still to be visited.
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (list[i].schema == u"main") list.removeAt(i);
    list << Attached{QStringLiteral("main"), kind, fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath(), readOnly};
    return names;
}

// Reads a copy of the list through value(), so asking about an unknown connection adds no entry.
// *location is written only on a hit.
int externalKind(sqlite3* db, const QString& schema, QString* location) {
    Connections& c = connections();
    QMutexLocker lock(&c.mutex);
    for (const Attached& a : c.byDb.value(db))
        if (a.schema.compare(schema, Qt::CaseInsensitive) == 0) {
            if (location) *location = a.location;
            return a.kind;
        }
    return 0;
}

QString linkTable(sqlite3* db, const QString& connect, const QString& sourceTable, bool readOnly, bool refresh) {
    const ConnectInfo info = parseConnect(connect);
    if (refresh) {
        QString loc = nativePath(info.database);
        const QFileInfo fi(loc);
        const QString key = fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
        Connections& c = connections();
        // Entries are moved here under the lock and detached after it, so no SQL runs while the
        // mutex is held.
        QList<Attached> drop;
        {
            QMutexLocker lock(&c.mutex);
            QList<Attached>& list = c.byDb[db];
            for (int i = int(list.size()) - 1; i >= 0; --i)
                if (list[i].location == key || (info.kind >= 2 && info.kind <= 11 && key.startsWith(list[i].location)))
                    drop << list.takeAt(i);
        }
        for (const Attached& a : drop) {
            // SQLite refuses to detach a schema that is in use. The link goes on regardless,
            // because the entry is already out of the register and attachExternal below makes a
            // fresh schema.
            try { run(db, "DETACH DATABASE " + ident(a.schema)); } catch (const DaoError&) {}
        }
    }
    const QString schema = attachExternal(db, QString(), connect, readOnly);
    const QString real = tableIn(db, schema, sourceTable);
    if (real.isEmpty())
        throw DaoError(3078, QStringLiteral("Die Tabelle '%1' wurde in '%2' nicht gefunden.").arg(sourceTable, info.database));
    return QString::fromUtf8(ident(schema)) + u'.' + QString::fromUtf8(ident(real));
}

QString createTableIn(sqlite3* db, const QString& schema, const QString& table, const QList<Column>& columns,
                      QList<FieldInfo>* made) {
    QString location;
    const int kind = externalKind(db, schema, &location);
    // Checked for both branches before anything is created, and without regard to case, so
    // "kunden" is refused where "KUNDEN" exists.
    if (!tableIn(db, schema, table).isEmpty())
        throw DaoError(3010, QStringLiteral("Die Tabelle '%1' ist bereits vorhanden.").arg(table));
    if (kind >= 2) {
        const QList<FieldInfo> fields = createExternalTable(db, schema, table, kind, location, table, columns);
        if (made) *made = fields;
        return QString::fromUtf8(ident(schema)) + u'.' + QString::fromUtf8(ident(table));
    }
    // Kinds 0 and 1 come here, 0 being a schema the register does not know. One text column gives
    // CREATE TABLE "ext_1"."T" ("Name" TEXT(20)).
    QByteArray ddl = "CREATE TABLE " + ident(schema) + '.' + ident(table) + " (";
    QList<FieldInfo> fields;
    for (int i = 0; i < columns.size(); ++i) {
        if (i) ddl += ", ";
        ddl += ident(columns[i].name) + ' ' + declaredType(columns[i]).toUtf8();
        fields << FieldInfo{columns[i], declaredType(columns[i])};
    }
    ddl += ')';
    run(db, ddl);
    if (made) *made = fields;
    return QString::fromUtf8(ident(schema)) + u'.' + QString::fromUtf8(ident(table));
}

// Compares the tables on disk with the virtual tables in the schema. With A and B on disk and B
// and C in the schema, A is created, C is dropped and the result is A.
QStringList refreshAttached(sqlite3* db, const QString& schema, QStringList* skipped) {
    Attached entry;
    bool found = false;
    {
        Connections& c = connections();
        QMutexLocker lock(&c.mutex);
        for (const Attached& a : c.byDb.value(db))
            if (a.schema.compare(schema, Qt::CaseInsensitive) == 0) {
                entry = a;
                found = true;
            }
    }
    if (!found || entry.kind < 2) return {};
    const QStringList names = openDatabase(entry.kind, entry.location, entry.readOnly)->tableNames();
    QStringList present;
    {
        sqlite3_stmt* st = nullptr;
        // Picks out virtual tables by the module in their CREATE text, so an ordinary table in the
        // schema never reaches the DROP below.
        const QByteArray q = "SELECT name FROM " + ident(schema) + ".sqlite_schema WHERE type = 'table' AND sql LIKE '%USING "
                             + QByteArray(kModuleName) + "(%'";
        if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    const auto contains = [](const QStringList& list, const QString& name) {
        for (const QString& n : list)
            if (n.compare(name, Qt::CaseInsensitive) == 0 || n.toCaseFolded() == name.toCaseFolded()) return true;
        return false;
    };
    QStringList added;
    for (const QString& n : names) {
        if (contains(present, n)) continue;
        try {
            createVirtualTable(db, schema, n, entry.kind, entry.location, n, entry.readOnly);
        } catch (const DaoError& e) {
            if (skipped) *skipped << n + QStringLiteral(": ") + e.Description;
            // 3010 means the name is taken in the schema, which keepDamaged cannot change, so
            // there is no second attempt.
            if (e.Number == 3010) continue;
            try {
                createVirtualTable(db, schema, n, entry.kind, entry.location, n, entry.readOnly, true);
            } catch (const DaoError&) {
                continue;
            }
        }
        // Entered at once, so a second file whose name differs only in case is passed over.
        present << n;
        added << n;
    }
    // A table whose file is gone loses its link, but not inside a transaction: a table made in
    // it has no file until the commit.
    if (sqlite3_get_autocommit(db))
        for (const QString& n : present)
            if (!contains(names, n)) {
                try { run(db, "DROP TABLE " + ident(schema) + '.' + ident(n)); } catch (const DaoError&) {}
            }
    return added;
}

// Empties the list under the lock and detaches outside it. "main" cannot be detached in SQLite, so
// its entry is put back and stays until forgetConnection.
void detachExternals(sqlite3* db) {
    Connections& c = connections();
    QList<Attached> list;
    {
        QMutexLocker lock(&c.mutex);
        list = c.byDb.take(db);
    }
    for (const Attached& a : list) {
        if (a.schema == u"main") {
            QMutexLocker lock(&c.mutex);
            c.byDb[db] << a;
            continue;
        }
        if (schemaExists(db, a.schema)) {
            // One schema that refuses to go does not keep the others from being detached.
            try { run(db, "DETACH DATABASE " + ident(a.schema)); } catch (const DaoError&) {}
        }
    }
}

// Touches the register only and runs no SQL. detachExternals takes its list from the same
// register, so it has to run before this.
void forgetConnection(sqlite3* db) {
    Connections& c = connections();
    QMutexLocker lock(&c.mutex);
    c.byDb.remove(db);
}

} // namespace isam
