// Reading a keyset ahead in steps bounded by time: a grid counts the records behind its first
// page from the event loop, and no step may hold the window for long. A step bounded by the keys
// it finds is not enough: a query that matches one row in a hundred thousand scans the whole
// table for a block of 256 keys. So a keyset in key order reads ranges of keys, (after, upTo],
// each range sized by the time the previous one took; the rows a range scans are bounded by its
// width whatever the query matches.
#include "DaoIntern.h"

#include <limits>

namespace dao {

namespace {

using Uhr = std::chrono::steady_clock;

// What one range or block should take: several fit into a step of the grid.
constexpr std::chrono::microseconds kZiel{4000};

// The next width from the last one and the time it took: doubled while well under the goal,
// halved when over it.
template <class T>
T angepasst(T breite, Uhr::duration gedauert, T kleinste, T groesste)
{
    if (gedauert < kZiel / 2 && breite <= groesste / 2)
        return breite * 2;
    if (gedauert > kZiel && breite / 2 >= kleinste)
        return breite / 2;
    return breite;
}

} // namespace

qint64 Keyset::resumeKey() const
{
    const qint64 gelesen = hasLastKey ? lastKey : std::numeric_limits<qint64>::min();
    return hasScanned ? std::max(gelesen, scannedTo) : gelesen;
}

bool Keyset::readSpan()
{
    if (spanRead)
        return hasSpan;
    spanRead = true;
    if (spanSql.isEmpty() || ordered || streaming || !db)
        return false;
    const QByteArray spanne = spanSql.toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, spanne.constData(), int(spanne.size()), &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
        sqlite3_column_type(s, 0) != SQLITE_NULL) {
        rangeMin = sqlite3_column_int64(s, 0);
        rangeMax = sqlite3_column_int64(s, 1);
        hasSpan = true;
    }
    sqlite3_finalize(s);
    if (!hasSpan)
        return false;
    const QByteArray sql = QStringLiteral("SELECT \"datora.key\" FROM (%1) WHERE \"datora.key\" > ?%2 AND \"datora.key\" <= ?%3 "
                                          "ORDER BY \"datora.key\"")
                               .arg(keySource, QString::number(resumeSlot), QString::number(limitSlot))
                               .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &rangeQuery, nullptr) != SQLITE_OK) {
        sqlite3_finalize(rangeQuery);
        rangeQuery = nullptr;
        hasSpan = false;
        return false;
    }
    bindParams(rangeQuery);
    return true;
}

void Keyset::readRange(qint64 after, qint64 upTo)
{
    struct ResetOnReturn {
        sqlite3_stmt* s;
        ~ResetOnReturn() { sqlite3_reset(s); }
    } resetOnReturn{rangeQuery};
    sqlite3_bind_int64(rangeQuery, resumeSlot, after);
    sqlite3_bind_int64(rangeQuery, limitSlot, upTo);
    int rc;
    while ((rc = sqlite3_step(rangeQuery)) == SQLITE_ROW) {
        const qint64 k = sqlite3_column_int64(rangeQuery, 0);
        lastKey = k;
        hasLastKey = true;
        if (!added.count(k))
            keys.push_back(k);
    }
    if (rc != SQLITE_DONE)
        failWith(sqliteError(db, rc));
    scannedTo = upTo;
    hasScanned = true;
}

bool Keyset::readFor(std::chrono::microseconds budget)
{
    const Uhr::time_point ende = Uhr::now() + budget;
    if (!readSpan()) {
        // No ranges: blocks of keys, as many as the last block's time lets fit.
        while (!complete) {
            const Uhr::time_point anfang = Uhr::now();
            fetch(keys.size() + timedBlock);
            timedBlock = angepasst<size_t>(timedBlock, Uhr::now() - anfang, 1, size_t(1) << 20);
            if (Uhr::now() >= ende)
                break;
        }
        return complete;
    }
    // Every call reads at least one range, so that a step makes headway however short.
    while (!complete) {
        const qint64 ab = std::max(resumeKey(), rangeMin - 1);
        if (ab >= rangeMax) {
            // Behind the last key the span knew (rows added since): the rest in blocks.
            readBlock(65536);
            if (Uhr::now() >= ende)
                break;
            continue;
        }
        const qint64 bis = rangeMax - ab <= rangeWidth ? rangeMax : ab + rangeWidth;
        const Uhr::time_point anfang = Uhr::now();
        readRange(ab, bis);
        rangeWidth = angepasst<qint64>(rangeWidth, Uhr::now() - anfang, 64, qint64(1) << 40);
        if (Uhr::now() >= ende)
            break;
    }
    return complete;
}

} // namespace dao
