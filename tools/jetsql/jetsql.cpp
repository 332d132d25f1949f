// jetsql [--connect PREFIX] PATH SQL
// Runs one Jet SQL statement on a database file: a SELECT prints a header line of field names
// and the rows as tab-separated text; an action prints the number of records affected; an
// error prints its number and German text and exits with 1.
#include "Dao.h"
#include "JetSql.h"
#include "Zellen.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <vector>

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
            for (int i = 0; i < felder.Count(); ++i)
                namen << felder[i].Name();
            out << namen.join(QLatin1Char('\t')) << '\n';
            out.flush();
            // Texts go out as the file holds them, dates in their usual stored form straight
            // from it, the other values as the engine reads them.
            const int spalten = felder.Count();
            std::vector<int> typen;
            for (int i = 0; i < spalten; ++i)
                typen.push_back(felder[i].Type());
            zellen::Buffer zeilen;
            zeilen.reserve(70000);
            rs->ReadRows([&](const dao::StoredRow& zeile) {
                for (int i = 0; i < spalten; ++i) {
                    if (i) zeilen += '\t';
                    const int typ = typen[size_t(i)];
                    std::string_view text;
                    const bool stored = zeile.StoredText(i, text);
                    if (stored && (typ == dao::dbText || typ == dao::dbMemo))
                        zellen::appendStoredText(zeilen, text);
                    else if (!stored || typ != dao::dbDate || !zellen::appendStoredDate(zeilen, text))
                        zellen::appendCell(zeilen, zeile.Value(i));
                }
                zeilen += '\n';
                if (zeilen.size() >= 65536) {
                    std::fwrite(zeilen.data(), 1, zeilen.size(), stdout);
                    zeilen.clear();
                }
            });
            std::fwrite(zeilen.data(), 1, zeilen.size(), stdout);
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
