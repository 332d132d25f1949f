// Kinds, connect strings, the format registry and shared database objects.
#include "Dbf.h"
#include "IsamFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace isam {

namespace {

// The position is the kind minus 2: kind 3 is "dBASE IV", 9 is "Paradox 3.x", 14 is "Excel 5.0".
// The order must not change, and the bounds 2 and 14 are written out where the table is used.
const char* const kPrefixes[] = {
    "dBASE III", "dBASE IV", "dBASE 5", "FoxPro 2.0", "FoxPro 2.5", "FoxPro 2.6", "FoxPro 3.0",
    "Paradox 3.x", "Paradox 4.x", "Paradox 5.x", "Excel 3.0", "Excel 4.0", "Excel 5.0",
};

// The weak pointers let callers share an open database without the registry keeping it alive. A
// dead entry stays until the same key is opened again and overwrites it.
struct Registry {
    QMutex mutex;
    QHash<int, DatabaseFactory> factories;
    QHash<QString, std::weak_ptr<Database>> open;  // "kind|path"
};

Registry& registry() {
    static Registry r;
    return r;
}

// Call with the registry's mutex held. Kind 2 serves as the mark that the built-in factories are
// in. Every entry point calls this first, so a format registered later for kinds 2 to 8 replaces
// the built-in one and is not overwritten by it.
void ensureBuiltins(Registry& r) {
    if (r.factories.contains(2)) return;
    for (int k = 2; k <= 8; ++k) r.factories.insert(k, [](int kind, const QString& loc, bool ro) { return openDbfFolder(kind, loc, ro); });
}

// A table seen through a read-only database: reads pass, writes are refused.
class ReadOnlyTable final : public Table {
public:
    ReadOnlyTable(std::shared_ptr<Table> t, QString why) : m_t(std::move(t)), m_why(std::move(why)) {}
    QString name() const override { return m_t->name(); }
    const QList<FieldInfo>& fields() const override { return m_t->fields(); }
    bool writable(QString* why) const override { if (why) *why = m_why; return false; }
    qint64 nextRow(qint64 after) override { return m_t->nextRow(after); }
    bool hasRow(qint64 rowid) override { return m_t->hasRow(rowid); }
    void read(qint64 rowid, int col, Cell& out) override { m_t->read(rowid, col, out); }
    // Passed on explicitly; the inherited version would read column by column and bypass the
    // format's own row reader.
    quint64 readRow(qint64 rowid, quint64 columns, Cell* out) override { return m_t->readRow(rowid, columns, out); }
    qint64 rowEstimate() const override { return m_t->rowEstimate(); }
    qint64 append(const QList<Cell>&) override { throw DaoError(3027, m_why); }
    void update(qint64, const QList<Cell>&) override { throw DaoError(3027, m_why); }
    void remove(qint64) override { throw DaoError(3027, m_why); }
    // The wrapped table may be shared with a writable holder that is in a transaction, so none of
    // these calls may reach it. There is nothing to commit or take back on this side.
    void begin() override {}
    void commit() override {}
    void rollback() override {}
    void savepoint(int) override {}
    void release(int) override {}
    void rollbackTo(int) override {}
    void rollbackToStart() override {}

private:
    std::shared_ptr<Table> m_t;
    QString m_why;
};

// A thin layer over the shared database object: names, column mapping and reads pass through,
// while createTable throws 3027. Holding the shared pointer keeps the inner database open as long
// as the view lives.
class ReadOnlyDatabase final : public Database {
public:
    explicit ReadOnlyDatabase(std::shared_ptr<Database> d) : m_d(std::move(d)) {}
    int kind() const override { return m_d->kind(); }
    QString location() const override { return m_d->location(); }
    QStringList tableNames() override { return m_d->tableNames(); }
    std::shared_ptr<Table> openTable(const QString& name) override {
        auto t = m_d->openTable(name);
        // Each call makes a new wrapper, so two opens of one table give different objects here
        // even when the table inside is the same.
        return std::make_shared<ReadOnlyTable>(t, why());
    }
    std::shared_ptr<Table> createTable(const QString&, const QList<Column>&) override { throw DaoError(3027, why()); }
    QList<FieldInfo> mapColumns(const QList<Column>& c) override { return m_d->mapColumns(c); }
    bool readOnly() const override { return true; }

private:
    QString why() const { return QStringLiteral("Die Datenbank '%1' ist schreibgeschützt geöffnet.").arg(m_d->location()); }
    std::shared_ptr<Database> m_d;
};

} // namespace

quint64 Table::readRow(qint64 rowid, quint64 columns, Cell* out) {
    const int n = int(fields().size());
    quint64 done = 0;
    for (int col = 0; col < n; ++col) {
        // Columns from 63 on share the last bit. In a table of 70 columns, asking for bit 63 reads
        // columns 63 to 69; a mask of 5 reads columns 0 and 2 and returns 5.
        const quint64 bit = quint64(1) << qMin(col, 63);
        if (!(columns & bit)) continue;
        read(rowid, col, out[col]);
        done |= bit;
    }
    return done;
}

QString connectPrefix(int kind) {
    // Keeps the index inside the table: kind 1 and the frame's own kind 101 have no prefix.
    if (kind < 2 || kind > 14) return {};
    return QString::fromLatin1(kPrefixes[kind - 2]) + u';';
}

// Walks the parts between semicolons: key=value parts are taken wherever they stand, and the first
// plain word is the prefix. ";DATABASE=/x" stays kind 1, "dBASE IV;DATABASE=/x" gives kind 3. If
// DATABASE= occurs twice the last one counts, and other keys are ignored.
ConnectInfo parseConnect(const QString& connect) {
    ConnectInfo info;
    const QStringList parts = connect.split(u';');
    bool prefixSeen = false;
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        const int eq = part.indexOf(u'=');
        if (eq > 0) {
            const QString key = part.left(eq).trimmed();
            const QString value = part.mid(eq + 1).trimmed();
            if (key.compare(u"DATABASE", Qt::CaseInsensitive) == 0) info.database = value;
            continue;
        }
        // An empty first part means "no prefix" and closes that place, so a plain word after it is
        // ignored and not refused as an unknown format.
        if (part.isEmpty()) { if (i == 0) prefixSeen = true; continue; }
        if (prefixSeen)
            continue;  // further words (Jet allows e.g. "HDR=NO" forms) carry nothing for us
        prefixSeen = true;
        int kind = 0;
        for (int k = 2; k <= 14; ++k)
            if (part.compare(QLatin1String(kPrefixes[k - 2]), Qt::CaseInsensitive) == 0) kind = k;
        // Jet also takes the short spellings of the versions ("dBASE 3", "Paradox 5.0")
        if (!kind) {
            // simplified() also reduces inner runs of blanks to one. The Paradox tests look only
            // at the start, so "Paradox 3.5" is kind 9 as well.
            QString p = part.simplified().toLower();
            if (p == u"dbase 3") kind = 2;
            else if (p == u"dbase 4") kind = 3;
            else if (p == u"dbase 5.0") kind = 4;
            else if (p == u"foxpro 3.0" || p == u"foxpro 3") kind = 8;
            else if (p.startsWith(u"paradox 3")) kind = 9;
            else if (p.startsWith(u"paradox 4")) kind = 10;
            else if (p.startsWith(u"paradox 5")) kind = 11;
        }
        // An unknown word must fail here; otherwise kind would stay 1 and the location would be
        // opened as a SQLite file.
        if (!kind)
            throw DaoError(3170, QStringLiteral("Installierbares ISAM für '%1' nicht gefunden.").arg(part));
        info.kind = kind;
    }
    return info;
}

QString nativePath(const QString& location) {
    // "C:\data\" becomes "C:/data", while "/" stays as it is. Empty input stays empty, which
    // attachExternal relies on for its 3044.
    QString p = location;
    p.replace(u'\\', u'/');
    while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
    return p;
}

QString findFileNoCase(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    // The exact spelling goes first, so where KUNDEN.DBF and kunden.dbf lie side by side the one
    // asked for wins. A folder of that name does not count.
    if (dir.exists(fileName) && QFileInfo(dir.filePath(fileName)).isFile()) return dir.filePath(fileName);
    // entryList leaves out hidden and system files unless they are asked for.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    // umlauts and other letters outside ASCII: compare by Unicode case folding
    const QString folded = fileName.toCaseFolded();
    for (const QString& e : entries)
        if (e.toCaseFolded() == folded) return dir.filePath(e);
    return {};
}

void registerFormat(QList<int> kinds, DatabaseFactory factory) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    ensureBuiltins(r);
    // A later registration replaces an earlier one for the same kind; databases already open keep
    // the object they have.
    for (int k : kinds) r.factories.insert(k, factory);
}

bool hasFormat(int kind) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    ensureBuiltins(r);
    // value() gives an empty function for an unknown kind, which converts to false.
    return bool(r.factories.value(kind));
}

std::shared_ptr<Database> openDatabase(int kind, const QString& location, bool readOnly) {
    Registry& r = registry();
    std::shared_ptr<Database> db;
    {
        // Held while the factory runs, so two threads cannot open the same database twice. QMutex
        // is not recursive by default, so a factory must not call openDatabase, hasFormat or
        // registerFormat itself.
        QMutexLocker lock(&r.mutex);
        ensureBuiltins(r);
        const auto f = r.factories.value(kind);
        if (!f)
            throw DaoError(3170, kind >= 9 && kind <= 14
                                     ? QStringLiteral("Installierbares ISAM für '%1' nicht gefunden.").arg(connectPrefix(kind))
                                     : QStringLiteral("Die Datenbankart %1 ist unbekannt.").arg(kind));
        QString path = nativePath(location);
        const QFileInfo fi(path);
        // Different spellings of one path lead to one key and so to one shared object. A path that
        // does not exist keeps its given text.
        if (fi.exists()) path = fi.canonicalFilePath();
        const QString key = QString::number(kind) + u'|' + path;
        db = r.open.value(key).lock();
        if (!db) {
            // Opened as writable even for a read-only request, because the object is shared with
            // later callers; the restriction is laid over it below. If the factory throws, nothing
            // is entered.
            db = f(kind, path, false);
            r.open.insert(key, db);
        }
    }
    if (readOnly) return std::make_shared<ReadOnlyDatabase>(db);
    return db;
}

// run() in External.cpp reads this form back. It splits at the first colon after the number, so
// the description may contain colons.
QByteArray errorMessage(const DaoError& e) {
    return "jet:" + QByteArray::number(e.Number) + ':' + e.Description.toUtf8();
}

} // namespace isam
