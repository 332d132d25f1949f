// jetsql [--connect PREFIX] PATH SQL
// Runs one Jet SQL statement on a database file: a SELECT prints a header line of field names
// and the rows as tab-separated text; an action prints the number of records affected; an
// error prints its number and German text and exits with 1.
#include "Dao.h"
#include "JetSql.h"
#include "JetWerte.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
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
    const QString path = args[0], sql = args[1];
    int rc = 0;
    try {
        // The database as the program opens it: our own files, a folder or workbook of an
        // external format by its connect prefix, a legacy Jet file read-only.
        dao::DBEngine engine;
        dao::DatabasePtr db = engine.Workspaces(0).OpenDatabase(path, false, false, connect);
        dao::QueryDefPtr abfrage = db->CreateQueryDef(QString(), sql);
        if (abfrage->GetParameters().Count() > 0)
            throw jetsql::makeError(3061, {QString::number(abfrage->GetParameters().Count())});
        if (abfrage->Type() == 0) {
            dao::RecordsetPtr rs = abfrage->OpenRecordset(dao::dbOpenSnapshot);
            const dao::Fields& felder = rs->GetFields();
            QStringList namen;
            for (int i = 0; i < felder.Count(); ++i) namen << felder[i].Name();
            out << namen.join(QLatin1Char('\t')) << '\n';
            for (; !rs->Eof(); rs->MoveNext()) {
                QStringList zellen;
                for (int i = 0; i < felder.Count(); ++i) zellen << cell(felder[i].Value(), felder[i].Type());
                out << zellen.join(QLatin1Char('\t')) << '\n';
            }
        } else {
            abfrage->Execute(dao::dbFailOnError);
            out << abfrage->RecordsAffected() << '\n';
        }
    } catch (const DaoError& e) {
        out.flush();
        err << "Fehler " << e.Number << ": " << e.Description << '\n';
        rc = 1;
    }
    out.flush();
    return rc;
}
