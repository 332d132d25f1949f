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
#include <charconv>
#include <cstdio>

namespace {
// One cell as the runner prints it (UTF-8): no tabs or line breaks inside a cell.
void appendCell(QByteArray& line, const QVariant& v)
{
    if (IstNull(v) || !v.isValid()) return;
    switch (v.typeId()) {
    case QMetaType::QDateTime: line += jetsql::dateToText(v.toDateTime()).toUtf8(); return;
    case QMetaType::Bool: line += v.toBool() ? "-1" : "0"; return;
    case QMetaType::Double: {
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble(), std::chars_format::general, 15);
        line.append(buf, int(r.ptr - buf));
        return;
    }
    case QMetaType::LongLong: line += QByteArray::number(v.toLongLong()); return;
    case QMetaType::Int: line += QByteArray::number(v.toInt()); return;
    case QMetaType::QByteArray: line += QStringLiteral("<%1 Bytes>").arg(v.toByteArray().size()).toUtf8(); return;
    default: break;
    }
    QByteArray text = v.toString().toUtf8();
    if (text.contains('\t') || text.contains('\n') || text.contains('\r'))
        text.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
    line += text;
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
            dao::RecordsetPtr rs = abfrage->OpenRecordset(dao::dbOpenForwardOnly);
            const dao::Fields& felder = rs->GetFields();
            QStringList namen;
            for (int i = 0; i < felder.Count(); ++i) namen << felder[i].Name();
            out << namen.join(QLatin1Char('\t')) << '\n';
            out.flush();
            QByteArray zeile;
            for (; !rs->Eof(); rs->MoveNext()) {
                zeile.clear();
                for (int i = 0; i < felder.Count(); ++i) {
                    if (i) zeile += '\t';
                    appendCell(zeile, felder[i].Value());
                }
                zeile += '\n';
                std::fwrite(zeile.constData(), 1, size_t(zeile.size()), stdout);
            }
            std::fflush(stdout);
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
