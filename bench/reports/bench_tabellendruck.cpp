// The grid print of the data sheet (standard view) on tables of 1,000 and 200,000 rows:
//   tabellendruck_erste_seite_<n>   from the print tool to the first page painted in the
//                                   preview (ms)
//   tabellendruck_alle_seiten_<n>   from there until every page is laid out (ms), and the pages
//   tabellendruck_verhaeltnis       first page of 200,000 rows over first page of 1,000 (x);
//                                   the goal is at most 1.5
// Times are medians of several runs.
#include "Dao.h"
#include "PreviewWindow.h"
#include "reports/TabelleDrucken.h"
#include "startup/Programmzustand.h"
#include "tableview/frmTabelle.h"

#include <QAbstractScrollArea>
#include <QAction>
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

// Builds the table once per n and reuses the file in later runs. An existing file is taken as it
// is, so after a change to the schema or the row formula the cached file has to be deleted by
// hand.
QString fixture(qint64 n)
{
    const QString pfad = cacheOrdner() + QStringLiteral("/tabellendruck_%1.mdb").arg(n);
    if (QFileInfo::exists(pfad))
        return pfad;
    // Built under a temporary name and renamed at the end, so a run broken off half-way leaves no
    // file under the final name. A leftover is removed first, because CREATE TABLE would fail on
    // it.
    const QString neu = pfad + QStringLiteral(".neu");
    QFile::remove(neu);
    sqlite3* db = nullptr;
    sqlite3_open(neu.toUtf8().constData(), &db);
    // Rows are computed from x alone, so each build gives the same data: x = 2 becomes 'Kunde 2',
    // 'Ort 2', 58.31 (15838 % 10007 = 5831, divided by 100.0) and 0. Journal and syncing are off
    // for speed, as an unfinished file is simply built anew.
    const QByteArray sql = QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE Kunden (Nr INTEGER PRIMARY KEY, Name VARCHAR(50), Ort VARCHAR(50), Umsatz DOUBLE, Aktiv BOOLEAN);"
        "BEGIN;"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
        " INSERT INTO Kunden SELECT x, 'Kunde ' || x, 'Ort ' || (x % 100), (x * 7919) % 10007 / 100.0, x % 2 FROM c;"
        "COMMIT;").arg(n).toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(neu, pfad);
    return pfad;
}

double median(QList<double> werte)
{
    // Sorts its own copy. With an even count this takes the upper of the two middle values; an
    // empty list gives 0.
    std::sort(werte.begin(), werte.end());
    return werte.isEmpty() ? 0 : werte[werte.size() / 2];
}

void zeile(const QString& name, double wert, const char* einheit)
{
    std::printf("%s %.2f %s\n", name.toUtf8().constData(), wert, einheit);
    std::fflush(stdout);
}

// Returns the median first-page time, which main() needs for the ratio; the other figures are only
// printed. The fixture is made before any clock starts.
double messen(qint64 n, int laeufe)
{
    const QString pfad = fixture(n);
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    frmTabelle* f = new frmTabelle;
    f->resize(900, 600);
    f->DefText(QStringLiteral("Kunden"), QString());
    f->Form_Load();
    f->show();
    QCoreApplication::processEvents();
    QList<double> erste, alle;
    int seiten = 0;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        QElapsedTimer uhr;
        // Set anew in each lap because the lambda holds references to this lap's uhr. It must be
        // in place before the tool click that opens the preview.
        TabellenDruckBeobachten([&](PreviewWindow& v) {
            // The first page as the preview paints it.
            static_cast<QAbstractScrollArea*>(v.Ansicht())->viewport()->repaint();
            // Read before AllesSetzen(), so laying out the remaining pages does not count towards
            // the first page; that part has a clock of its own.
            erste << uhr.nsecsElapsed() / 1e6;
            QElapsedTimer rest;
            rest.start();
            v.Dokument()->AllesSetzen();
            alle << rest.nsecsElapsed() / 1e6;
            seiten = v.PageCount();
            // Closing comes after both times are taken and is in neither of them.
            v.Aktion(QStringLiteral("Schliessen"))->trigger();
        });
        uhr.start();
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenTabelle"));
    }
    // Replaces the last observer, whose reference to uhr is dangling once the loop has ended.
    TabellenDruckBeobachten({});
    const double e = median(erste);
    zeile(QStringLiteral("tabellendruck_erste_seite_%1").arg(n), e, "ms");
    zeile(QStringLiteral("tabellendruck_alle_seiten_%1").arg(n), median(alle), "ms");
    zeile(QStringLiteral("tabellendruck_seiten_%1").arg(n), seiten, "pages");
    // The window goes first, while the database is still open. The global is then reset before the
    // local engine is destroyed at the end of the function.
    delete f;
    gDatenbank->Close();
    gDatenbank.reset();
    return e;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const double klein = messen(1000, 5);
    const double gross = messen(200000, 3);
    // The guard also covers a median of 0 from an empty list, printing 0 instead of dividing by
    // it. 20 ms against 25 ms would print 1.25.
    zeile(QStringLiteral("tabellendruck_verhaeltnis"), klein > 0 ? gross / klein : 0, "x");
    return 0;
}
