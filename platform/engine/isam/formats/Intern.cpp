#include "Intern.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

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
    double days = std::floor(ole);
    double frac = ole - days;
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
    if (!m_state.dirty) return;
    try {
        store();
    } catch (...) {
        // nothing was written: the table goes back to what the file holds
        if (inTransaction) m_state = m_begin; else m_loaded = false;
        m_begin = {};
        throw;
    }
    m_state.dirty = false;
    m_begin = {};
}

void MemoryTable::rollback() {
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
}

} // namespace isam::intern
