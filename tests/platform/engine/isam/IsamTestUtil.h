/*
 * Turns a table into a JSON object of field names and rows, once through isam::Table and once
 * through a Python script, so that two independent readings can be compared. cellJson() fixes how
 * each kind of cell is written, and compareJson() walks both results using sameValue() and stops
 * at the first difference. The remaining helpers hash, read or write whole files.
 */
#pragma once
// Helpers of the external-table tests: reading a table through our reader and through the
// independent reader (python3-dbfread) into the same JSON form, and file snapshots.
#include "IsamFormat.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <cmath>

namespace isamtest {

// Currency cells share the Integer kind and are told apart only by the column type: 12345 becomes
// 1.2345 for currency and stays 12345 otherwise.
inline QJsonValue cellJson(const isam::Cell& c, int type) {
    switch (c.kind) {
    case isam::CellKind::Null: return QJsonValue::Null;
    case isam::CellKind::Integer:
        if (type == isam::kCurrency) return double(c.i) / 10000.0;
        return double(c.i);
    case isam::CellKind::Real: return c.d;
    // Empty text becomes null, so a blank field and a Null cell compare as equal.
    case isam::CellKind::Text: return c.bytes.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromUtf8(c.bytes));
    // The prefix keeps binary data distinct from text with the same digits: bytes 41 00 give
    // "hex:4100".
    case isam::CellKind::Blob: return c.bytes.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QStringLiteral("hex:") + QString::fromLatin1(c.bytes.toHex()));
    }
    return QJsonValue::Null;
}

// All live rows of a table in the JSON form of dbf_to_json.py.
inline QJsonObject ourJson(isam::Table& t) {
    QJsonArray fields;
    for (const auto& f : t.fields()) fields << f.column.name;
    QJsonArray rows;
    isam::Cell c;
    // Row number 0 is both the start value and the end mark, so no live row can have it.
    for (qint64 r = t.nextRow(0); r; r = t.nextRow(r)) {
        QJsonArray row;
        for (int i = 0; i < t.fields().size(); ++i) {
            t.read(r, i, c);
            row << cellJson(c, t.fields()[i].column.type);
        }
        rows << row;
    }
    return QJsonObject{{QStringLiteral("fields"), fields}, {QStringLiteral("rows"), rows}};
}

// The same through dbfread; `encoding` ("" = what dbfread derives from the file).
inline QJsonObject dbfreadJson(const QString& path, const QString& encoding = {}) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(DATORA_TEST_SOURCE_DIR "/platform/engine/isam/dbf_to_json.py"), path, encoding});
    // Failure or a timeout after 60 seconds gives an empty object, which compareJson() reports as
    // a differing field count as long as our table has fields.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("dbfread failed: %s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The tolerance is relative: near 1000 a gap of about 0.000001 still passes, while zero only
// equals zero.
inline bool sameValue(const QJsonValue& a, const QJsonValue& b) {
    if (a.isDouble() && b.isDouble()) {
        const double x = a.toDouble(), y = b.toDouble();
        return x == y || std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y));
    }
    return a == b;
}

// Compares row by row; returns "" or the first difference.
inline QString compareJson(const QJsonObject& ours, const QJsonObject& theirs) {
    const QJsonArray a = ours.value(QStringLiteral("rows")).toArray();
    const QJsonArray b = theirs.value(QStringLiteral("rows")).toArray();
    // Only the number of fields is compared; differing names go unreported.
    if (ours.value(QStringLiteral("fields")).toArray().size() != theirs.value(QStringLiteral("fields")).toArray().size())
        return QStringLiteral("field count differs");
    if (a.size() != b.size()) return QStringLiteral("row count %1 vs %2").arg(a.size()).arg(b.size());
    for (int r = 0; r < a.size(); ++r) {
        // Values are wrapped in an array for the message because a JSON document needs an array or
        // object at the top. Row and column count from 0.
        const QJsonArray x = a[r].toArray(), y = b[r].toArray();
        for (int c = 0; c < x.size(); ++c)
            if (!sameValue(x[c], y[c]))
                return QStringLiteral("row %1 column %2: %3 vs %4")
                    .arg(r).arg(c)
                    .arg(QString::fromUtf8(QJsonDocument(QJsonArray{x[c]}).toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(QJsonDocument(QJsonArray{y[c]}).toJson(QJsonDocument::Compact)));
    }
    return {};
}

// "missing" can never equal a 64-digit hash, so an absent file differs from an empty one;
// readAll() returns empty bytes for both.
inline QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "missing";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY leaves only this helper; the calling test runs on, although it is marked as
// failed.
inline void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace isamtest
