// jetsql [--connect PREFIX] PATH SQL
// Runs one Jet SQL statement on a database file: a SELECT prints a header line of field names
// and the rows as tab-separated text; an action prints the number of records affected; an
// error prints its number and German text and exits with 1.
#include "JetSql.h"
#include "JetWerte.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <sqlite3.h>
#include <cstdio>

namespace {
QString cell(const QVariant& v, int type)
{
    if (IstNull(v) || !v.isValid()) return {};
    QString s;
    switch (v.typeId()) {
    case QMetaType::QDateTime: s = jetsql::dateToText(v.toDateTime()); break;
    case QMetaType::Bool: s = v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); break;
    case QMetaType::Double: s = QString::number(v.toDouble(), 'g', 15); break;
    case QMetaType::QByteArray: s = QStringLiteral("<%1 Bytes>").arg(v.toByteArray().size()); break;
    default: s = v.toString(); break;
    }
    Q_UNUSED(type);
    s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString connect;
    if (args.size() >= 2 && args[0] == QLatin1String("--connect")) { connect = args[1]; args = args.mid(2); }
    QTextStream out(stdout), err(stderr);
    if (args.size() != 2) {
        err << "Aufruf: jetsql [--connect PRÄFIX] DATEI SQL\n";
        return 2;
    }
    if (!connect.isEmpty()) {
        err << "Fehler 3170: Der Datenbanktyp '" << connect << "' wird hier nicht unterstützt.\n";
        return 1;
    }
    const QString path = args[0], sql = args[1];
    if (!QFileInfo(path).isFile()) {
        err << "Fehler 3024: " << jetsql::errorText(3024, {path}) << '\n';
        return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        err << "Fehler 3049: " << jetsql::errorText(3049) << '\n';
        sqlite3_close(db);
        return 1;
    }
    sqlite3_busy_timeout(db, 5000);
    jetsql::registerJetSql(db);
    jetsql::SqliteSchema schema(db);
    // IN '<file>' names another SQLite file: attached on first use.
    QHash<QString, QString> attached;
    schema.attachName = [&](const jetsql::External& ext) -> QString {
        if (!ext.connect.isEmpty() || !QFileInfo(ext.path).isFile()) return {};
        const QString file = QFileInfo(ext.path).absoluteFilePath();
        if (attached.contains(file)) return attached.value(file);
        const QString name = QStringLiteral("ext%1").arg(attached.size() + 1);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
        const QByteArray f = file.toUtf8(), n = name.toUtf8();
        sqlite3_bind_text(st, 1, f.constData(), int(f.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return {};
        attached.insert(file, name);
        return name;
    };
    int rc = 0;
    try {
        jetsql::Translation tr = jetsql::translate(sql, schema);
        if (!tr.parameters.isEmpty()) throw jetsql::makeError(3061, {QString::number(tr.parameters.size())});
        QList<jetsql::ResultColumn> cols;
        jetsql::RunCallbacks cb;
        cb.onColumns = [&](const QList<jetsql::ResultColumn>& c) {
            cols = c;
            QStringList names;
            for (const auto& x : c) names << x.name;
            out << names.join(QLatin1Char('\t')) << '\n';
        };
        cb.onRow = [&](const QVariantList& row) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i) cells << cell(row[i], cols[i].type);
            out << cells.join(QLatin1Char('\t')) << '\n';
            return true;
        };
        const qint64 n = jetsql::runStatement(db, schema, sql, {}, cb);
        if (tr.isAction()) out << n << '\n';
    } catch (const DaoError& e) {
        out.flush();
        err << "Fehler " << e.Number << ": " << e.Description << '\n';
        rc = 1;
    }
    out.flush();
    sqlite3_close(db);
    return rc;
}
