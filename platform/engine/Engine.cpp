// DBEngine and Workspace: opening and creating databases, transactions, compaction, repair.
#include "DaoIntern.h"
#include "JetSql.h"
#include "Katalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#if __has_include("Isam.h")
#include "Isam.h"
#define DATORA_WITH_ISAM 1
#endif
#if __has_include("Formate.h")
#include "Formate.h"
#define DATORA_WITH_FORMATE 1
#endif

namespace dao {

DBEngine::DBEngine() : m_workspace(std::make_unique<Workspace>())
{
#ifdef DATORA_WITH_FORMATE
    isam::registerFormate();
#endif
}
DBEngine::~DBEngine() = default;

Workspace& DBEngine::Workspaces(int index)
{
    if (index != 0)
        fail(3265, {QString::number(index)});
    return *m_workspace;
}

void DBEngine::SetProgressHandler(int steps, std::function<bool()> callback)
{
    m_progressSteps = steps;
    m_progress = std::move(callback);
}

// ---------------------------------------------------------------------------------------------
namespace {
// SQLite counts the memory it takes under a lock of its own for every allocation; nothing here
// asks for those figures. Switched off while the library loads, before SQLite starts.
const int kOhneSpeicherstatistik = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

enum class FileKind { Missing, Folder, Empty, Sqlite, Jet, Other };

FileKind kindOf(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return FileKind::Missing;
    if (fi.isDir())
        return FileKind::Folder;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Other;
    const QByteArray head = f.read(32);
    if (head.isEmpty())
        return FileKind::Empty;
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return FileKind::Sqlite;
    if (head.size() >= 19 && (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") || head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB")))
        return FileKind::Jet;
    return FileKind::Other;
}

sqlite3* openHandle(const QString& path, int flags)
{
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        const DaoError e = sqliteError(h, rc);
        sqlite3_close_v2(h);
        failWith(e);
    }
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, 5000);
    return h;
}

// The file's bytes are on the disk.
bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

int progressOf(void* p)
{
    auto* f = static_cast<std::function<bool()>*>(p);
    return (*f && (*f)()) ? 1 : 0;
}

void checkReadable(const QString& path)
{
    switch (kindOf(path)) {
    case FileKind::Missing: fail(3024, {path});
    case FileKind::Folder: fail(3044, {path});
    case FileKind::Jet:
        // Opened read-only through the external formats (OpenDatabase); without them, refused.
        failWith(DaoError(3343, QStringLiteral("Die Datei '%1' ist eine Datenbank im alten Jet-Format. Sie kann in dieser "
                                               "Version noch nicht geöffnet werden.").arg(path)));
    case FileKind::Empty:
    case FileKind::Other: fail(3343, {path});
    case FileKind::Sqlite: break;
    }
}

// A file of the same folder that does not exist yet.
QString siblingName(const QString& path, const QString& tag)
{
    const QFileInfo fi(path);
    for (int n = 1;; ++n) {
        const QString name = fi.dir().filePath(QStringLiteral("%1.%2%3").arg(fi.fileName(), tag, n > 1 ? QString::number(n) : QString()));
        if (!QFileInfo::exists(name))
            return name;
    }
}

// A write that was cut off (a crash, a power cut) leaves its rollback journal beside the file.
// SQLite restores the file from it on the first read of a connection that may write; a
// read-only connection cannot, and would answer "read-only". Reading the file once through a
// connection that may write brings it back to its last committed state; the journal is
// SQLite's own business and is never removed by hand.
void restoreInterruptedWrite(const QString& path)
{
    const QFileInfo journal(path + QStringLiteral("-journal"));
    if (!journal.exists() || journal.size() == 0)
        return;
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    int readRc = rc;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(h, 5000);
        readRc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    const bool cannotWrite = rc != SQLITE_OK || sqlite3_db_readonly(h, "main") == 1 || (readRc & 0xff) == SQLITE_READONLY;
    sqlite3_close_v2(h);
    if (cannotWrite && QFileInfo::exists(journal.filePath()))
        failWith(DaoError(3051, QStringLiteral("Die Datenbank '%1' wurde mitten in einem Schreibvorgang unterbrochen. Sie muss einmal "
                                               "mit Schreibrecht geöffnet werden, damit ihr letzter gesicherter Stand wiederhergestellt "
                                               "wird.").arg(path)));
}
} // namespace

DatabasePtr Workspace::OpenDatabase(const QString& name, bool exclusive, bool readOnly, const QString& connect)
{
    return OpenDatabase(name, exclusive, readOnly, connect, QString());
}

DatabasePtr Workspace::OpenDatabase(const QString& name, bool exclusive, bool readOnly, const QString& connect,
                                    const QString& password)
{
    return guarded([&] {
        // "dBASE IV;", "Excel 5.0;" ...: the external formats come with their own drivers.
        const QString c = connect.trimmed();
        if (!c.isEmpty() && !c.startsWith(QLatin1Char(';')))
            return openExternal(name, readOnly, connect);
#ifdef DATORA_WITH_FORMATE
        // A legacy Jet file: read-only through mdbtools; a protected one answers 3031 until
        // ";pwd=" gives its password.
        if (kindOf(name) == FileKind::Jet) {
            isam::openJetFile(name, password.isEmpty() ? isam::passwordFromConnect(connect) : password);
            return openExternal(name, true, connect);
        }
#endif
        checkReadable(name);
        if (readOnly)
            restoreInterruptedWrite(name);
        auto db = std::make_shared<Database>();
        db->m_name = name;
        db->m_connect = connect;
        db->m_readOnly = readOnly;
        // A connection is used by one thread at a time: no locking inside SQLite.
        db->m_sqlite = openHandle(name, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX);
        try {
            if (exclusive)
                exec(db->m_sqlite, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            // One file: the rollback journal, never a write-ahead log.
            if (!readOnly)
                sqlite3_exec(db->m_sqlite, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
            jetsql::registerJetSql(db->m_sqlite);
            db->loadCatalog();
        } catch (const DaoError& e) {
            sqlite3_close_v2(db->m_sqlite);
            db->m_sqlite = nullptr;
            // A file whose schema cannot be read is damaged: say so with the file's name.
            if (e.Number == 3049 || e.Number == 3343)
                fail(e.Number, {name});
            throw;
        }
        if (!readOnly && sqlite3_db_readonly(db->m_sqlite, "main") == 1)
            db->m_readOnly = true;
        db->m_workspace = this;
        // Transactions already open in this workspace take in the new database.
        for (int level = 1; level <= m_level; ++level)
            exec(db->m_sqlite, QStringLiteral("SAVEPOINT datora_trans_%1").arg(level));
        m_databases.m_items.push_back(db);
        return db;
    });
}

// A folder (dBASE, FoxPro, Paradox) or a workbook (Excel) as the database: an in-memory
// connection whose tables are the external tables; statements run on them as on our own.
DatabasePtr Workspace::openExternal(const QString& name, bool readOnly, const QString& connect)
{
#ifdef DATORA_WITH_ISAM
    isam::ConnectInfo info = isam::parseConnect(connect);
#ifdef DATORA_WITH_FORMATE
    if (info.kind <= 1 && kindOf(name) == FileKind::Jet)
        info.kind = isam::kJetKind;
#endif
    const QString location = info.database.isEmpty() ? name : info.database;
    auto db = std::make_shared<Database>();
    db->m_name = name;
    db->m_connect = connect;
    db->m_readOnly = readOnly || info.readOnly;
    db->m_external = true;
    db->m_sqlite = openHandle(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    try {
        jetsql::registerJetSql(db->m_sqlite);
        isam::attachAsMain(db->m_sqlite, info.kind, location, db->m_readOnly);
        db->loadCatalog();
    } catch (...) {
        isam::forgetConnection(db->m_sqlite);
        sqlite3_close_v2(db->m_sqlite);
        db->m_sqlite = nullptr;
        throw;
    }
    db->m_workspace = this;
    for (int level = 1; level <= m_level; ++level)
        exec(db->m_sqlite, QStringLiteral("SAVEPOINT datora_trans_%1").arg(level));
    m_databases.m_items.push_back(db);
    return db;
#else
    Q_UNUSED(name);
    Q_UNUSED(readOnly);
    Q_UNUSED(connect);
    fail(3170);
#endif
}

DatabasePtr Workspace::CreateDatabase(const QString& name, const QString& locale, int options)
{
    return guarded([&] {
        if (QFileInfo::exists(name))
            fail(3204, {name});
        const QFileInfo fi(name);
        if (!fi.dir().exists())
            fail(3044, {fi.path()});
        // Made under a temporary name and renamed: a failed creation leaves no file behind.
        const QString tmp = siblingName(name, QStringLiteral("neu"));
        {
            sqlite3* h = openHandle(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            try {
                exec(h, QStringLiteral("PRAGMA journal_mode = DELETE"));
                exec(h, QStringLiteral("BEGIN"));
                Internal::createCatalog(h);
                int version = options & (dbVersion10 | dbVersion11 | dbVersion20 | dbVersion30);
                if (!version)
                    version = dbVersion30;
                exec(h, QStringLiteral("INSERT INTO \"datora.meta\"(key, value) VALUES('locale', %1), ('version', %2), ('created', %3)")
                            .arg(qs(locale)).arg(version).arg(qs(nowText())));
                exec(h, QStringLiteral("COMMIT"));
            } catch (...) {
                sqlite3_close_v2(h);
                QFile::remove(tmp);
                throw;
            }
            sqlite3_close_v2(h);
        }
        if (!QFile::rename(tmp, name)) {
            QFile::remove(tmp);
            fail(3044, {name});
        }
        return OpenDatabase(name);
    });
}

Workspace::~Workspace()
{
    for (const auto& db : m_databases.m_items)
        db->m_workspace = nullptr;
}

void Workspace::forget(Database* db)
{
    auto& items = m_databases.m_items;
    items.erase(std::remove_if(items.begin(), items.end(), [&](const DatabasePtr& p) { return p.get() == db; }), items.end());
}

void Workspace::Close()
{
    const auto items = m_databases.m_items;
    for (const auto& db : items)
        db->Close();
    m_level = 0;
}

void Workspace::BeginTrans()
{
    guarded([&] {
        const int level = m_level + 1;
        for (const auto& db : m_databases.m_items)
            exec(db->m_sqlite, QStringLiteral("SAVEPOINT datora_trans_%1").arg(level));
        m_level = level;
    });
}

void Workspace::CommitTrans()
{
    guarded([&] {
        if (m_level == 0)
            fail(3034);
        // An inner commit only ends its level; the outermost one writes to the file. A commit
        // that fails is reported and the transaction stays open.
        for (const auto& db : m_databases.m_items) {
            exec(db->m_sqlite, QStringLiteral("RELEASE datora_trans_%1").arg(m_level));
        }
        --m_level;
    });
}

void Workspace::Rollback()
{
    guarded([&] {
        if (m_level == 0)
            fail(3034);
        for (const auto& db : m_databases.m_items) {
            // The outermost level ends the file's transaction without writing: ROLLBACK TO and
            // RELEASE would commit the restored pages anew (the file's change counter moves).
            if (m_level == 1)
                exec(db->m_sqlite, QStringLiteral("ROLLBACK"));
            else
                exec(db->m_sqlite, QStringLiteral("ROLLBACK TO datora_trans_%1; RELEASE datora_trans_%1").arg(m_level));
            // Catalog changes went back with the data: the objects are read again.
            db->reloadCatalog();
            ++db->m_rollbacks;
            Internal::forgetReads(*db);
        }
        --m_level;
    });
}

// ---------------------------------------------------------------------------------------------
void DBEngine::CompactDatabase(const QString& source, const QString& target, const QString& locale, int options,
                               const QString& password)
{
    Q_UNUSED(password);
    guarded([&] {
        checkReadable(source);
        if (QFileInfo::exists(target))
            fail(3204, {target});
        if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).absoluteFilePath())
            fail(3204, {target});
        const QFileInfo ti(target);
        if (!ti.dir().exists())
            fail(3044, {ti.path()});
        // VACUUM INTO a temporary name of the target's folder, then rename: the target is
        // complete or not there, and the source is only read.
        restoreInterruptedWrite(source);
        const QString tmp = siblingName(target, QStringLiteral("komprimieren"));
        // The source is only read, through a connection that may write: SQLite's VACUUM INTO
        // from a read-only connection takes twice the processor time.
        sqlite3* h = openHandle(source, SQLITE_OPEN_READWRITE);
        if (m_progress)
            sqlite3_progress_handler(h, m_progressSteps > 0 ? m_progressSteps : 1000, progressOf, &m_progress);
        // The source is checked for damage while it is copied, on a connection of its own: its
        // pages, b-trees and records (the fields' CHECK constraints are not evaluated again for
        // every row: a rule a row breaks is no damage of the file, and VACUUM copies the values
        // as they are). A damaged source stops the copy; a stopped copy stops the check.
        sqlite3* pruefer = nullptr;
        try {
            pruefer = openHandle(source, SQLITE_OPEN_READONLY);
        } catch (...) {
            sqlite3_close_v2(h);
            throw;
        }
        std::atomic<int> befund{0};  // 0 running, 1 sound, 2 damaged or unreadable, 3 stopped
        std::atomic<bool> gestoppt{false};
        std::thread pruefung([&] {
            bool heil = false;
            try {
                exec(pruefer, QStringLiteral("PRAGMA ignore_check_constraints = 1"));
                Stmt check(pruefer, QStringLiteral("PRAGMA quick_check"));
                heil = check.step() && check.text(0) == QLatin1String("ok");
            } catch (const DaoError&) {
            }
            befund = heil ? 1 : gestoppt ? 3 : 2;
            if (befund == 2)
                sqlite3_interrupt(h);
        });
        const auto pruefungBeenden = [&] {
            gestoppt = true;
            if (befund == 0)
                sqlite3_interrupt(pruefer);
            pruefung.join();
            sqlite3_close_v2(pruefer);
        };
        try {
            try {
                // The copy is a new file under a name of its own: it is written without a sync
                // after every step and synced once, whole, before it takes the target's name.
                exec(h, QStringLiteral("PRAGMA synchronous = OFF"));
                exec(h, QStringLiteral("VACUUM INTO ") + qs(tmp));
            } catch (const DaoError&) {
                pruefungBeenden();
                if (befund == 2)
                    fail(3049, {source});
                throw;
            }
            pruefung.join();  // the copy is done; the check runs to its end
            sqlite3_close_v2(pruefer);
            if (befund != 1)
                fail(3049, {source});
        } catch (...) {
            sqlite3_close_v2(h);
            QFile::remove(tmp);
            QFile::remove(tmp + QStringLiteral("-journal"));
            throw;
        }
        sqlite3_close_v2(h);
        const bool syncen = !(options & dbCompactUnsynced);
        options &= ~dbCompactUnsynced;
        if (!locale.isEmpty() || options) {
            sqlite3* t = openHandle(tmp, SQLITE_OPEN_READWRITE);
            try {
                Internal::createCatalog(t);
                if (!locale.isEmpty())
                    exec(t, QStringLiteral("INSERT OR REPLACE INTO \"datora.meta\"(key, value) VALUES('locale', %1)").arg(qs(locale)));
                const int version = options & (dbVersion10 | dbVersion11 | dbVersion20 | dbVersion30);
                if (version)
                    exec(t, QStringLiteral("INSERT OR REPLACE INTO \"datora.meta\"(key, value) VALUES('version', %1)").arg(version));
            } catch (...) {
                sqlite3_close_v2(t);
                QFile::remove(tmp);
                throw;
            }
            sqlite3_close_v2(t);
        }
        if ((syncen && !syncFile(tmp)) || !QFile::rename(tmp, target)) {
            QFile::remove(tmp);
            fail(3044, {target});
        }
    });
}

RepairResult DBEngine::RepairDatabase(const QString& file)
{
    return guarded([&] {
        checkReadable(file);
        // An interrupted write is no damage: the file is first brought back to its last
        // committed state, then checked.
        restoreInterruptedWrite(file);
        RepairResult result;
        bool ok = false;
        {
            sqlite3* h = nullptr;
            try {
                h = openHandle(file, SQLITE_OPEN_READONLY);
                Stmt check(h, QStringLiteral("PRAGMA integrity_check"));
                ok = check.step() && check.text(0) == QLatin1String("ok") && !check.step();
            } catch (const DaoError&) {
                ok = false;
            }
            sqlite3_close_v2(h);
        }
        if (ok)
            return result;
        result.Damaged = true;
        // Rebuilt table by table into a new file: every row that can still be read.
        const QString tmp = siblingName(file, QStringLiteral("reparatur"));
        sqlite3* src = openHandle(file, SQLITE_OPEN_READONLY);
        sqlite3* dst = nullptr;
        try {
            dst = openHandle(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            exec(dst, QStringLiteral("PRAGMA journal_mode = DELETE"));
            exec(dst, QStringLiteral("BEGIN"));
            struct Obj { QString type, name, table, sql; };
            QList<Obj> objects;
            int tables = 0, tablesRead = 0;
            try {
                Stmt s(src, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"));
                while (s.step())
                    objects.append({s.text(0), s.text(1), s.text(2), s.text(3)});
            } catch (const DaoError&) {
                result.Lost << QStringLiteral("Der Aufbau der Datenbank ist nicht mehr lesbar.");
            }
            for (const auto& o : objects) {
                if (o.type != QLatin1String("table") || o.name.startsWith(QLatin1String("sqlite_")))
                    continue;
                ++tables;
                try {
                    exec(dst, o.sql);
                } catch (const DaoError& e) {
                    result.Lost << QStringLiteral("Tabelle %1: %2").arg(o.name, e.Description);
                    continue;
                }
                // Rows are read in rowid order; after a damaged page the reading goes on behind it.
                long long copied = 0, total = -1;
                {
                    sqlite3_stmt* cnt = nullptr;
                    if (sqlite3_prepare_v2(src, ("SELECT max(rowid) FROM " + qi(o.name)).toUtf8().constData(), -1, &cnt, nullptr) == SQLITE_OK
                        && sqlite3_step(cnt) == SQLITE_ROW)
                        total = sqlite3_column_int64(cnt, 0);
                    sqlite3_finalize(cnt);
                }
                const QStringList cols = [&] {
                    QStringList c;
                    sqlite3_stmt* info = nullptr;
                    if (sqlite3_prepare_v2(dst, QStringLiteral("SELECT name FROM pragma_table_info(%1)").arg(qs(o.name)).toUtf8().constData(), -1,
                                           &info, nullptr) == SQLITE_OK)
                        while (sqlite3_step(info) == SQLITE_ROW)
                            c << qi(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0))));
                    sqlite3_finalize(info);
                    return c;
                }();
                Stmt ins(dst, QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (?1, %3)")
                                  .arg(qi(o.name), cols.join(QStringLiteral(", ")), [&] {
                                      QStringList p;
                                      for (int i = 0; i < cols.size(); ++i)
                                          p << QStringLiteral("?%1").arg(i + 2);
                                      return p.join(QStringLiteral(", "));
                                  }()));
                long long after = std::numeric_limits<long long>::min();
                int failures = 0;
                bool damaged = false;
                bool anyRead = false;
                long long refused = 0;  // rows the rebuilt table's constraints did not take
                while (failures < 64) {
                    sqlite3_stmt* rd = nullptr;
                    const QByteArray q = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?1 ORDER BY rowid")
                                             .arg(cols.join(QStringLiteral(", ")), qi(o.name))
                                             .toUtf8();
                    if (sqlite3_prepare_v2(src, q.constData(), -1, &rd, nullptr) != SQLITE_OK) {
                        sqlite3_finalize(rd);
                        damaged = true;
                        break;
                    }
                    sqlite3_bind_int64(rd, 1, after);
                    int rc;
                    while ((rc = sqlite3_step(rd)) == SQLITE_ROW) {
                        anyRead = true;
                        after = sqlite3_column_int64(rd, 0);
                        ins.reset();
                        ins.bindInt(1, after);
                        for (int i = 0; i < cols.size(); ++i)
                            sqlite3_bind_value(ins.get(), i + 2, sqlite3_column_value(rd, i + 1));
                        if (sqlite3_step(ins.get()) == SQLITE_DONE)
                            ++copied;
                        else
                            ++refused;
                        ins.reset();
                    }
                    sqlite3_finalize(rd);
                    if (rc == SQLITE_DONE) {
                        anyRead = true;
                        break;
                    }
                    damaged = true;
                    ++failures;
                    // Skip ahead past the damaged part.
                    after = after == std::numeric_limits<long long>::min() ? 0 : after + 1 + failures * 64;
                    if (total >= 0 && after > total)
                        break;
                }
                if (anyRead)
                    ++tablesRead;
                if (damaged)
                    result.Lost << QStringLiteral("Tabelle %1: nur %2 Datensätze konnten gerettet werden").arg(o.name).arg(copied);
                if (refused)
                    result.Lost << QStringLiteral("Tabelle %1: %2 Datensätze verletzen eine Regel der Tabelle und wurden nicht übernommen")
                                       .arg(o.name).arg(refused);
            }
            // A rebuild that saved nothing does not take the original's place.
            if (objects.isEmpty() || (tables > 0 && tablesRead == 0))
                failWith(DaoError(3049, QStringLiteral("Die Datenbank '%1' ist so beschädigt, dass keine ihrer Tabellen mehr gelesen "
                                                       "werden kann. Sie bleibt unverändert.").arg(file)));
            for (const auto& o : objects) {
                if ((o.type != QLatin1String("index") && o.type != QLatin1String("trigger") && o.type != QLatin1String("view")))
                    continue;
                try {
                    exec(dst, o.sql);
                } catch (const DaoError& e) {
                    result.Lost << QStringLiteral("%1 %2: %3").arg(o.type == QLatin1String("index") ? QStringLiteral("Index")
                                                                   : o.type == QLatin1String("view") ? QStringLiteral("Sicht")
                                                                                                     : QStringLiteral("Trigger"),
                                                                   o.name, e.Description);
                }
            }
            exec(dst, QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_close_v2(src);
            sqlite3_close_v2(dst);
            QFile::remove(tmp);
            throw;
        }
        sqlite3_close_v2(src);
        sqlite3_close_v2(dst);
        // The damaged original is kept under a new name; the rebuilt file takes the old one.
        result.KeptAs = siblingName(file, QStringLiteral("defekt"));
        // A journal SQLite left (not hot, so not applied) goes with the original it belongs to:
        // beside the rebuilt file it could be mistaken for one of its own.
        const QString journal = file + QStringLiteral("-journal");
        const bool hadJournal = QFileInfo::exists(journal);
        if (hadJournal && !QFile::rename(journal, result.KeptAs + QStringLiteral("-journal"))) {
            QFile::remove(tmp);
            fail(3044, {file});
        }
        if (!QFile::rename(file, result.KeptAs)) {
            if (hadJournal)
                QFile::rename(result.KeptAs + QStringLiteral("-journal"), journal);
            QFile::remove(tmp);
            fail(3044, {file});
        }
        if (!QFile::rename(tmp, file)) {
            QFile::rename(result.KeptAs, file);
            if (hadJournal)
                QFile::rename(result.KeptAs + QStringLiteral("-journal"), journal);
            QFile::remove(tmp);
            fail(3044, {file});
        }
        return result;
    });
}

} // namespace dao
