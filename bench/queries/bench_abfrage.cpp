// The query window (frmAbfrage) running a GROUP BY over 1,000,000 rows, against the same
// statement in the sqlite3 shell on the same file (medians of five runs):
//   abfrage_groupby_1m        from leaving the SQL box to the result in the grid, record count
//                             complete and the first page painted (ms)
//   shell_groupby_1m          the sqlite3 shell, output to /dev/null (ms)
//   abfrage_groupby_ratio     the two divided (goal: at most 1.5)
//   engine_groupby_1m         the engine alone: the same statement opened and counted (ms), to
//                             tell the window's share from the engine's
//   abfrage_summen_1m         the totals row switched on over a 1,000,000-row result (ms)
//   abfrage_erste_seite_10m_1k_ratio  "SELECT * FROM Umsaetze" over 10,000,000 rows against 1,000,
//                             run by turns, from leaving the SQL box to the full first page
//                             painted (rows and the navigator's record text; the count goes on
//                             behind it): the median of the pair ratios, min and max beside it
//                             (--erste-seite runs only this)
//   abfrage_zaehlen_<art>_10m   the count behind the first page of a query over 10,000,000 rows,
//                             until "Datensatz: 1 von n" is exact (ms); <art> "alle" every row,
//                             "selten" one row in a thousand and the last one
//   abfrage_zaehlschritt_max_<art>_10m  the longest of its steps, from one new count to the next
//                             (ms: what a key pressed meanwhile may wait at most)
//   engine_movelast_<art>_10m   the engine alone: the same statement opened and MoveLast (ms), the
//                             count in one piece
#include "Dao.h"
#include "SSDBData.h"
#include "TDBGrid.h"
#include "queries/frmAbfrage.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

#include "../Paarweise.h"

namespace {

QString cacheOrdner()
{
    QString o = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (o.isEmpty())
        o = QStringLiteral(DATORA_BENCH_DEFAULT_CACHE);
    QDir().mkpath(o);
    return o;
}

// n sales in 100 places, made through the engine so the catalog knows the types.
QString fixture(qint64 n = 1000000)
{
    const QString pfad = cacheOrdner() + (n == 1000000 ? QStringLiteral("/abfrage_1m.mdb") : QStringLiteral("/abfrage_%1.mdb").arg(n));
    if (QFileInfo::exists(pfad))
        return pfad;
    const QString neu = pfad + QStringLiteral(".neu");
    QFile::remove(neu);
    {
        dao::DBEngine engine;
        auto db = engine.Workspaces(0).CreateDatabase(neu);
        auto td = db->CreateTableDef(QStringLiteral("Umsaetze"));
        td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
        td->GetFields().Append(td->CreateField(QStringLiteral("Ort"), dao::dbText, 50));
        td->GetFields().Append(td->CreateField(QStringLiteral("Betrag"), dao::dbDouble));
        db->GetTableDefs().Append(td);
        sqlite3_exec(db->handle(),
                     QStringLiteral("BEGIN; WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
                                    " INSERT INTO Umsaetze SELECT x, 'Ort ' || (x % 100), (x * 7919) % 10007 / 100.0 FROM c; COMMIT;")
                         .arg(n)
                         .toUtf8()
                         .constData(),
                     nullptr, nullptr, nullptr);
        db->Close();
    }
    QFile::rename(neu, pfad);
    return pfad;
}

double shellMs(const QString& pfad, const QString& sql)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {pfad, sql});
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}

void zeile(const char* name, double wert, const char* einheit)
{
    std::printf("%s %.2f %s\n", name, wert, einheit);
    std::fflush(stdout);
}

// Notes when the result grid first paints rows of a recordset.
struct Malzaehler : QObject {
    QElapsedTimer uhr;
    double ersteZeilen = -1;
    // The grid paints inside the filter, so the time taken is that of the finished paint.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        o->event(e);
        if (ersteZeilen < 0 && static_cast<TDBGrid*>(o)->Datenquelle())
            ersteZeilen = uhr.nsecsElapsed() / 1e6;
        return true;
    }
};

// The database opened as the program's current one and a new, empty query window shown on it.
frmAbfrage* leeresAbfragefenster(dao::DBEngine& engine, const QString& pfad)
{
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    auto* f = AbfrageOeffnen(QString());
    f->resize(900, 600);
    f->show();
    QCoreApplication::processEvents();
    return f;
}

// One run of "SELECT * FROM Umsaetze" in a new query window, from leaving the SQL box until the
// first page is painted (ms); the window is closed afterwards.
double ersteSeite(dao::DBEngine& engine, const QString& pfad)
{
    auto* f = leeresAbfragefenster(engine, pfad);
    Malzaehler z;
    f->Grid(0)->installEventFilter(&z);
    z.uhr.start();
    f->AbfrageText()->setPlainText(QStringLiteral("SELECT * FROM Umsaetze"));
    f->AbfrageText_LostFocus();
    while (z.ersteZeilen < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = z.ersteZeilen;
    if (!f->Navigator()->caption().startsWith(QStringLiteral("Datensatz: 1 von ")))
        std::fprintf(stderr, "Navigator unerwartet: %s\n", qPrintable(f->Navigator()->caption()));
    f->Grid(0)->removeEventFilter(&z);
    f->close();
    QCoreApplication::processEvents();
    gDatenbank->Close();
    gDatenbank.reset();
    return ms;
}

void ersteSeitePaarweise(int paare)
{
    const QString klein = fixture(1000), gross = fixture(10000000);
    dao::DBEngine engine;
    const Paare p = paarweiseMessen(paare, [&] { return ersteSeite(engine, klein); }, [&] { return ersteSeite(engine, gross); });
    zeile("abfrage_erste_seite_10000000", median(p.gross), "ms");
    zeile("abfrage_erste_seite_1000_gepaart", median(p.klein), "ms");
    verhaeltnisZeile("abfrage_erste_seite_10m_1k_ratio", p.verhaeltnis);
}

// A query over 10,000,000 rows counted behind its first page: the whole count and its longest
// step, taken from the grid's signal after each step.
void zaehlen(const char* art, const QString& sql)
{
    const QString pfad = fixture(10000000);
    dao::DBEngine engine;
    auto* f = leeresAbfragefenster(engine, pfad);
    QElapsedTimer gesamt, schritt;
    double laengster = 0;
    QObject::connect(f->Grid(0), &TDBGrid::AnzahlGeaendert, f, [&] {
        laengster = std::max(laengster, schritt.nsecsElapsed() / 1e6);
        schritt.restart();
    });
    gesamt.start();
    f->AbfrageText()->setPlainText(sql);
    f->AbfrageText_LostFocus();
    schritt.start();
    while (!f->Grid(0)->AnzahlVollstaendig())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    zeile(qPrintable(QStringLiteral("abfrage_zaehlen_%1_10m").arg(QLatin1String(art))), gesamt.nsecsElapsed() / 1e6, "ms");
    zeile(qPrintable(QStringLiteral("abfrage_zaehlschritt_max_%1_10m").arg(QLatin1String(art))), laengster, "ms");
    f->close();
    QCoreApplication::processEvents();
    gesamt.restart();
    {
        auto rs = gDatenbank->OpenRecordset(sql, dao::dbOpenDynaset);
        rs->MoveLast();
    }
    zeile(qPrintable(QStringLiteral("engine_movelast_%1_10m").arg(QLatin1String(art))), gesamt.nsecsElapsed() / 1e6, "ms");
    gDatenbank->Close();
    gDatenbank.reset();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (app.arguments().contains(QStringLiteral("--erste-seite"))) {
        ersteSeitePaarweise(7);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--zaehlen"))) {
        zaehlen("alle", QStringLiteral("SELECT * FROM Umsaetze"));
        zaehlen("selten", QStringLiteral("SELECT * FROM Umsaetze WHERE Nr Mod 1000 = 7 OR Nr = 10000000"));
        return 0;
    }
    const QString pfad = fixture();
    const QString sql = QStringLiteral("SELECT Ort, Count(*) AS Anzahl, Sum(Betrag) AS Summe FROM Umsaetze GROUP BY Ort");
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    QList<double> fenster, shell, summen, motor;
    shellMs(pfad, sql);  // the file in the page cache for both
    for (int lauf = 0; lauf < 5; ++lauf) {
        auto* f = AbfrageOeffnen(QString());
        f->resize(900, 600);
        f->show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        f->AbfrageText()->setPlainText(sql);
        f->AbfrageText_LostFocus();
        f->Grid(0)->repaint();
        fenster << t.nsecsElapsed() / 1e6;
        if (!f->Recordset() || f->Recordset()->RecordCount() != 100)
            std::fprintf(stderr, "Ergebnis unerwartet\n");
        shell << shellMs(pfad, sql);
        t.restart();
        {
            auto rs = gDatenbank->OpenRecordset(sql, dao::dbOpenDynaset);
            rs->MoveLast();
        }
        motor << t.nsecsElapsed() / 1e6;

        f->AbfrageText()->setPlainText(QStringLiteral("SELECT Nr, Betrag FROM Umsaetze"));
        f->AbfrageText_LostFocus();
        t.restart();
        f->ActiveBar21_ToolClick(QStringLiteral("Summenspalten"));
        summen << t.nsecsElapsed() / 1e6;
        f->close();
        QCoreApplication::processEvents();
    }
    zeile("abfrage_groupby_1m", median(fenster), "ms");
    zeile("shell_groupby_1m", median(shell), "ms");
    zeile("abfrage_groupby_ratio", median(fenster) / median(shell), "x");
    zeile("engine_groupby_1m", median(motor), "ms");
    zeile("abfrage_summen_1m", median(summen), "ms");
    gDatenbank->Close();
    gDatenbank.reset();
    ersteSeitePaarweise(7);
    zaehlen("alle", QStringLiteral("SELECT * FROM Umsaetze"));
    zaehlen("selten", QStringLiteral("SELECT * FROM Umsaetze WHERE Nr Mod 1000 = 7 OR Nr = 10000000"));
    return 0;
}
