// The F5 search list opened over a 1,000,000-row table against the same list over 1,000 rows
// (medians of five runs):
//   suchliste_1k        from creating the list to its first page painted, 1,000 rows (ms)
//   suchliste_1m        the same over 1,000,000 rows (ms)
//   suchliste_ratio     the two divided (goal: at most 1.5; the list reads only what it shows)
#include "Dao.h"
#include "TDBGrid.h"
#include "queries/SuchlisteF5.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

QString cacheOrdner()
{
    QString o = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (o.isEmpty())
        o = QStringLiteral(DATORA_BENCH_DEFAULT_CACHE);
    QDir().mkpath(o);
    return o;
}

// Customers in two tables, 1,000 and 1,000,000 rows, made through the engine.
QString fixture()
{
    const QString pfad = cacheOrdner() + QStringLiteral("/suchliste_1m.mdb");
    if (QFileInfo::exists(pfad))
        return pfad;
    const QString neu = pfad + QStringLiteral(".neu");
    QFile::remove(neu);
    {
        dao::DBEngine engine;
        auto db = engine.Workspaces(0).CreateDatabase(neu);
        for (const char* name : {"Klein", "Gross"}) {
            auto td = db->CreateTableDef(QString::fromLatin1(name));
            td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
            td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 50));
            td->GetFields().Append(td->CreateField(QStringLiteral("Ort"), dao::dbText, 50));
            td->GetFields().Append(td->CreateField(QStringLiteral("Umsatz"), dao::dbDouble));
            db->GetTableDefs().Append(td);
        }
        sqlite3_exec(db->handle(),
                     "BEGIN; WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000)"
                     " INSERT INTO Gross SELECT x, 'Kunde ' || x, 'Ort ' || (x % 100), (x * 7919) % 10007 / 100.0 FROM c;"
                     " INSERT INTO Klein SELECT * FROM Gross WHERE Nr <= 1000; COMMIT;",
                     nullptr, nullptr, nullptr);
        db->Close();
    }
    QFile::rename(neu, pfad);
    return pfad;
}

double median(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.isEmpty() ? 0 : werte[werte.size() / 2];
}

// From creating the list on the caller's recordset to its first page painted.
double listeOeffnenMs(const QString& tabelle)
{
    auto rs = gDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM ") + tabelle, dao::dbOpenDynaset);
    rs->MoveFirst();
    QElapsedTimer t;
    t.start();
    {
        SuchlisteF5 liste;
        liste.setFensterTitel(tabelle);
        liste.RecSet(*rs, QString(), QStringLiteral("Name"));
        liste.show();
        QApplication::processEvents();
        liste.Grid()->repaint();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        liste.hide();
        return ms;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString pfad = fixture();
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    QList<double> klein, gross;
    listeOeffnenMs(QStringLiteral("Klein"));  // warm the file cache
    for (int i = 0; i < 5; ++i) {
        klein << listeOeffnenMs(QStringLiteral("Klein"));
        gross << listeOeffnenMs(QStringLiteral("Gross"));
    }
    const double k = median(klein), g = median(gross);
    std::printf("suchliste_1k %.1f ms\n", k);
    std::printf("suchliste_1m %.1f ms\n", g);
    std::printf("suchliste_ratio %.2f x\n", k > 0 ? g / k : 0.0);
    gDatenbank->Close();
    gDatenbank.reset();
    return 0;
}
