#include "Intern.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <QDataStream>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace isam::intern {

void fail(int number, const QString& text) { throw DaoError(number, text); }

void readOnlyError(const QString& why) { throw DaoError(3027, why); }

QString dateText(const QDate& d, const QTime& t) {
    QString s = d.toString(QStringLiteral("yyyy-MM-dd"));
    if (t.isValid() && t != QTime(0, 0)) s += u' ' + t.toString(QStringLiteral("HH:mm:ss"));
    return s;
}

bool parseDateText(const QByteArray& text, QDate& d, QTime& t) {
    const QString s = QString::fromUtf8(text).trimmed();
    t = QTime(0, 0);
    if (s.size() >= 10 && s[4] == u'-') {
        d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) return false;
        if (s.size() > 10) {
            t = QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss"));
            if (!t.isValid()) return false;
        }
        return true;
    }
    t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) return false;
    d = QDate(1899, 12, 30);
    return true;
}

QString oleDateText(double ole) {
    // before 30 December 1899 the day counts back and the time of day still forward: -1.25 is
    // 29 December 1899, 06:00
    double days = std::trunc(ole);
    double frac = std::fabs(ole - days);
    qint64 secs = qint64(std::llround(frac * 86400.0));
    if (secs >= 86400) { days += 1; secs -= 86400; }
    const QDate d = QDate(1899, 12, 30).addDays(qint64(days));
    return dateText(d, QTime(0, 0).addSecs(int(secs)));
}

double oleDateNumber(const QDate& d, const QTime& t) {
    return double(QDate(1899, 12, 30).daysTo(d)) + (t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

void writeFileAtomically(const QString& path, const QByteArray& data) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        fail(3051, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    if (f.write(data) != data.size() || !f.commit())
        fail(3051, QStringLiteral("Die Datei '%1' konnte nicht vollständig geschrieben werden: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
}

// ---- work in a child process ----

namespace {
constexpr int kChildSeconds = 120;                       // a read that takes longer is taken as hung
constexpr rlim_t kChildMemory = rlim_t(4) << 30;          // address space of the child

int childSeconds() {
    // DATORA_ISAM_LIMIT_SECONDS: a shorter limit for the fuzz runs
    const int s = qEnvironmentVariableIntValue("DATORA_ISAM_LIMIT_SECONDS");
    return s > 0 ? s : kChildSeconds;
}

bool writeAll(int fd, const char* p, qint64 n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= w;
    }
    return true;
}
} // namespace

QByteArray isolated(const std::function<QByteArray()>& work, const QString& failure) {
    int fds[2];
    if (::pipe(fds) != 0) return work();  // no pipe: read in this process
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return work();
    }
    if (pid == 0) {
        ::close(fds[0]);
        // The libraries talk on stderr about what they find wrong; the error that comes back
        // says it for them (DATORA_ISAM_CHILD_STDERR keeps their words, to look into a file).
        if (qEnvironmentVariableIsEmpty("DATORA_ISAM_CHILD_STDERR")) {
            const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (quiet >= 0) {
                ::dup2(quiet, STDERR_FILENO);
                ::close(quiet);
            }
        }
        // a crash is the child's end, not a case for the program's crash handlers
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(sig, SIG_DFL);
        rlimit lim{kChildMemory, kChildMemory};
        ::setrlimit(RLIMIT_AS, &lim);
        rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        ::signal(SIGALRM, SIG_DFL);
        sigset_t alarmSet;
        sigemptyset(&alarmSet);
        sigaddset(&alarmSet, SIGALRM);
        ::sigprocmask(SIG_UNBLOCK, &alarmSet, nullptr);
        ::alarm(unsigned(childSeconds()));
        QByteArray out;
        try {
            out = 'O' + work();
        } catch (const DaoError& e) {
            QDataStream ds(&out, QIODevice::WriteOnly);
            ds << qint8('E') << qint32(e.Number) << e.Description;
        } catch (...) {
            ::_exit(3);
        }
        const qint64 n = out.size();
        const bool ok = writeAll(fds[1], reinterpret_cast<const char*>(&n), sizeof n) && writeAll(fds[1], out.constData(), n);
        ::_exit(ok ? 0 : 4);
    }
    ::close(fds[1]);
    QByteArray in;
    char buf[65536];
    for (;;) {
        const ssize_t r = ::read(fds[0], buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        in.append(buf, r);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    qint64 n = -1;
    if (in.size() >= qsizetype(sizeof n)) std::memcpy(&n, in.constData(), sizeof n);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || n < 1 || in.size() != qsizetype(sizeof n) + n)
        fail(3049, failure);
    const QByteArray out = in.mid(sizeof n);
    if (out[0] == 'E') {
        QDataStream ds(out);
        qint8 tag;
        qint32 number;
        QString text;
        ds >> tag >> number >> text;
        throw DaoError(number, text);
    }
    return out.mid(1);
}

QByteArray packRows(const std::vector<QList<Cell>>& rows) {
    QByteArray out;
    QDataStream ds(&out, QIODevice::WriteOnly);
    ds << quint64(rows.size());
    for (const auto& r : rows) {
        ds << qint32(r.size());
        for (const Cell& c : r) {
            ds << quint8(c.kind);
            switch (c.kind) {
            case CellKind::Null: break;
            case CellKind::Integer: ds << qint64(c.i); break;
            case CellKind::Real: ds << c.d; break;
            default: ds << c.bytes; break;
            }
        }
    }
    return out;
}

std::vector<QList<Cell>> unpackRows(const QByteArray& bytes) {
    std::vector<QList<Cell>> rows;
    QDataStream ds(bytes);
    quint64 n = 0;
    ds >> n;
    rows.reserve(size_t(std::min<quint64>(n, 1u << 20)));
    for (quint64 k = 0; k < n && ds.status() == QDataStream::Ok; ++k) {
        qint32 m = 0;
        ds >> m;
        QList<Cell> r;
        r.reserve(m);
        for (qint32 j = 0; j < m && ds.status() == QDataStream::Ok; ++j) {
            quint8 kind = 0;
            ds >> kind;
            Cell c;
            c.kind = CellKind(kind);
            switch (c.kind) {
            case CellKind::Null: break;
            case CellKind::Integer: { qint64 v; ds >> v; c.i = v; break; }
            case CellKind::Real: ds >> c.d; break;
            default: ds >> c.bytes; break;
            }
            r.append(c);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

QByteArray packFields(const QList<FieldInfo>& fields, const QStringList& extra) {
    QByteArray out;
    QDataStream ds(&out, QIODevice::WriteOnly);
    ds << qint32(fields.size());
    for (const FieldInfo& f : fields) ds << f.column.name << qint32(f.column.type) << qint32(f.column.size) << f.nativeType;
    ds << extra;
    return out;
}

QList<FieldInfo> unpackFields(const QByteArray& bytes, QStringList* extra) {
    QList<FieldInfo> fields;
    QDataStream ds(bytes);
    qint32 n = 0;
    ds >> n;
    for (qint32 i = 0; i < n && ds.status() == QDataStream::Ok; ++i) {
        FieldInfo f;
        qint32 type = 0, size = 0;
        ds >> f.column.name >> type >> size >> f.nativeType;
        f.column.type = type;
        f.column.size = size;
        fields.append(f);
    }
    QStringList e;
    ds >> e;
    if (extra) *extra = e;
    return fields;
}

// ---- MemoryTable ----

bool MemoryTable::writable(QString* why) const {
    const QString r = refuse('a');
    if (why) *why = r;
    return r.isEmpty();
}

void MemoryTable::ensureLoaded() {
    if (m_loaded) return;
    m_state = {};
    load();
    m_state.live.assign(m_state.rows.size(), 1);
    m_state.dirty = false;
    m_loaded = true;
}

qint64 MemoryTable::nextRow(qint64 after) {
    ensureLoaded();
    for (qint64 i = std::max<qint64>(after, 0); i < qint64(m_state.rows.size()); ++i)
        if (m_state.live[size_t(i)]) return i + 1;
    return 0;
}

bool MemoryTable::hasRow(qint64 rowid) {
    ensureLoaded();
    return rowid >= 1 && rowid <= qint64(m_state.rows.size()) && m_state.live[size_t(rowid - 1)];
}

void MemoryTable::read(qint64 rowid, int col, Cell& out) {
    if (!hasRow(rowid)) { out = Cell::null(); return; }
    const Row& r = m_state.rows[size_t(rowid - 1)];
    out = col >= 0 && col < r.size() ? r[col] : Cell::null();
}

qint64 MemoryTable::liveCount() const {
    qint64 n = 0;
    for (char c : m_state.live) n += c ? 1 : 0;
    return n;
}

qint64 MemoryTable::rowEstimate() const { return m_loaded ? liveCount() : 1000; }

MemoryTable::Row MemoryTable::prepare(const QList<Cell>& values) const {
    Row r = values;
    while (r.size() < m_fields.size()) r.append(Cell::null());
    r.resize(m_fields.size());
    return r;
}

qint64 MemoryTable::append(const QList<Cell>& values) {
    if (m_givenUp) fail(3420, QStringLiteral("Die Tabelle '%1' wurde nicht angelegt; ihre Anweisung wurde zurückgenommen.").arg(m_name));
    if (const QString why = refuse('a'); !why.isEmpty()) readOnlyError(why);
    ensureLoaded();
    Row r = prepare(values);
    m_state.rows.push_back(std::move(r));
    m_state.live.push_back(1);
    m_state.dirty = true;
    const qint64 id = qint64(m_state.rows.size());
    if (!m_inTransaction) flush(false);
    return id;
}

void MemoryTable::update(qint64 rowid, const QList<Cell>& values) {
    if (const QString why = refuse('u'); !why.isEmpty()) readOnlyError(why);
    if (!hasRow(rowid)) fail(3167, QStringLiteral("Der Datensatz ist gelöscht."));
    m_state.rows[size_t(rowid - 1)] = prepare(values);
    m_state.dirty = true;
    if (!m_inTransaction) flush(false);
}

void MemoryTable::remove(qint64 rowid) {
    if (const QString why = refuse('d'); !why.isEmpty()) readOnlyError(why);
    if (!hasRow(rowid)) fail(3167, QStringLiteral("Der Datensatz ist gelöscht."));
    m_state.live[size_t(rowid - 1)] = 0;
    m_state.rows[size_t(rowid - 1)] = Row();
    m_state.dirty = true;
    if (!m_inTransaction) flush(false);
}

void MemoryTable::begin() {
    if (m_inTransaction) return;
    ensureLoaded();
    m_begin = m_state;
    m_savepoints.clear();
    m_inTransaction = true;
}

void MemoryTable::commit() {
    // SQLite also commits a virtual table that took part in a statement without a transaction
    // of its own (the CREATE VIRTUAL TABLE): nothing was begun, so nothing is written
    if (!m_inTransaction) return;
    m_inTransaction = false;
    m_savepoints.clear();
    flush(true);
}

void MemoryTable::flush(bool inTransaction) {
    if (!m_state.dirty || m_givenUp) return;
    try {
        store();
    } catch (...) {
        // nothing was written: the table goes back to what the file holds
        if (inTransaction) m_state = m_begin; else m_loaded = false;
        m_begin = {};
        throw;
    }
    m_state.dirty = false;
    m_unborn = false;
    m_begin = {};
}

void MemoryTable::rollback() {
    if (m_unborn) {
        // a new table whose first transaction is taken back never existed
        m_givenUp = true;
        m_state = {};
        m_begin = {};
        m_savepoints.clear();
        m_inTransaction = false;
        return;
    }
    if (!m_inTransaction) return;
    m_state = m_begin;
    m_begin = {};
    m_savepoints.clear();
    m_inTransaction = false;
}

void MemoryTable::savepoint(int n) {
    if (!m_inTransaction) begin();
    while (!m_savepoints.empty() && m_savepoints.back().first >= n) m_savepoints.pop_back();
    m_savepoints.emplace_back(n, m_state);
}

void MemoryTable::release(int n) {
    while (!m_savepoints.empty() && m_savepoints.back().first >= n) m_savepoints.pop_back();
}

void MemoryTable::rollbackTo(int n) {
    for (auto it = m_savepoints.rbegin(); it != m_savepoints.rend(); ++it) {
        if (it->first == n) {
            m_state = it->second;
            // the savepoint itself stays; later ones go
            while (!m_savepoints.empty() && m_savepoints.back().first > n) m_savepoints.pop_back();
            return;
        }
    }
    // older than every savepoint of this table: back to where the table joined the transaction
    if (m_inTransaction && (m_savepoints.empty() || m_savepoints.front().first > n)) {
        m_state = m_begin;
        m_savepoints.clear();
    }
}

void MemoryTable::rollbackToStart() {
    if (m_unborn) {
        rollback();
        return;
    }
    if (!m_inTransaction) return;
    m_state = m_begin;
    m_savepoints.clear();
}

} // namespace isam::intern
