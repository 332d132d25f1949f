// The data sheet (frmTabelle, standard view) on tables of 1,000 and 1,000,000 rows:
//   datenblatt_oeffnen_<n>       from the command to the first painted page of rows (ms)
//   datenblatt_geladen_<n>       until the full first page is painted: rows, columns, toolbar and
//                                navigator with its record text (the count goes on behind it) (ms)
//   datenblatt_ende_<n>          jump to the last record and its painted page (ms)
//   datenblatt_filter_<n>        a filter-bar change ("Mü" in the name column) until the
//                                filtered page is painted (ms)
//   engine_like_<n>              the engine alone: the same condition opened and counted (ms),
//                                the baseline of the filter
//   datenblatt_speicher_<n>      resident memory after 500 jumps through the whole table, minus
//                                what the open sheet held before scrolling (MB)
//   datenblatt_geladen_10m_1k_ratio  the full first page (rows, columns, toolbar, navigator and
//                                its record text) at 10,000,000 rows against 1,000, opened by turns:
//                                the median of the pair ratios, min and max beside it
// Times are medians of several runs.
#include "Dao.h"
#include "TDBGrid.h"
#include "startup/Programmzustand.h"
#include "tableview/frmTabelle.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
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

// n customers; every fifth is called Müller or MÜLLER, the others Maier.
QString fixture(qint64 n)
{
    const QString pfad = cacheOrdner() + QStringLiteral("/datenblatt_%1.mdb").arg(n);
    if (QFileInfo::exists(pfad))
        return pfad;
    const QString neu = pfad + QStringLiteral(".neu");
    QFile::remove(neu);
    sqlite3* db = nullptr;
    sqlite3_open(neu.toUtf8().constData(), &db);
    const QByteArray sql = QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE Kunden (Nr INTEGER PRIMARY KEY, Name VARCHAR(50), Ort VARCHAR(50), Umsatz DOUBLE);"
        "BEGIN;"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
        " INSERT INTO Kunden SELECT x, CASE x % 10 WHEN 0 THEN 'Müller ' || x WHEN 5 THEN 'MÜLLER ' || x ELSE 'Maier ' || x END,"
        " 'Ort ' || (x % 100), (x * 7919) % 10007 / 100.0 FROM c;"
        "COMMIT;").arg(n).toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(neu, pfad);
    return pfad;
}

qint64 rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith("VmRSS:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Counts the paints of the grid and notes when the first page with rows was painted.
struct Malzaehler : QObject {
    int anzahl = 0;
    QElapsedTimer uhr;
    double ersteZeilen = -1;
    // The grid paints inside the filter, so the time taken is that of the finished paint.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        o->event(e);
        ++anzahl;
        if (ersteZeilen < 0 && static_cast<TDBGrid*>(o)->Datenquelle())
            ersteZeilen = uhr.nsecsElapsed() / 1e6;
        return true;
    }
};

void bisGemalt(TDBGrid& g, Malzaehler& z, int vorher)
{
    g.update();
    while (z.anzahl <= vorher)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void zeile(const QString& name, double wert, const char* einheit)
{
    std::printf("%s %.2f %s\n", name.toUtf8().constData(), wert, einheit);
    std::fflush(stdout);
}

int nameSpalte(TDBGrid& g)
{
    for (int i = 0; i < g.columns().Count(); ++i)
        if (g.columns()[i]->DataField() == QLatin1String("Name"))
            return i;
    return 0;
}

// The standard view of the customers, opened as the data centre opens it, until its first paint.
frmTabelle* standardansichtGemalt(Malzaehler& z)
{
    z.uhr.start();
    frmTabelle* f = new frmTabelle;
    f->resize(900, 600);
    f->Grid()->installEventFilter(&z);
    f->DefText(QStringLiteral("Kunden"), QString());
    f->Form_Load();
    // The window paints once empty before its recordset opens: it is loaded with the first
    // page painted from the recordset.
    while (z.ersteZeilen < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f;
}

void messen(qint64 n, int laeufe)
{
    const QString pfad = fixture(n);
    dao::DBEngine engine;
    QList<double> oeffnen, geladen, ende, filter, like, speicher;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
        gDatenbankPfad = pfad;
        {
            QElapsedTimer t;
            t.start();
            auto rs = gDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM [Kunden] WHERE Name LIKE 'Mü*'"), dao::dbOpenDynaset);
            rs->MoveLast();
            like << t.nsecsElapsed() / 1e6;
        }
        Malzaehler z;
        QElapsedTimer t;
        t.start();
        frmTabelle* f = standardansichtGemalt(z);
        oeffnen << z.ersteZeilen;
        geladen << t.nsecsElapsed() / 1e6;

        TDBGrid& g = *f->Grid();
        t.restart();
        g.MoveLast();
        bisGemalt(g, z, z.anzahl);
        ende << t.nsecsElapsed() / 1e6;

        const qint64 vorher = rssKb();
        const qint64 gesamt = g.ApproxCount();
        for (int i = 0; i <= 500; ++i) {
            g.setBookmark(g.LesezeichenVonPosition(std::max<qint64>(0, gesamt * i / 500 - (i == 500 ? 1 : 0))));
            bisGemalt(g, z, z.anzahl);
        }
        speicher << (rssKb() - vorher) / 1024.0;

        g.MoveFirst();
        const int spalte = nameSpalte(g);
        auto* quelleVorher = g.Datenquelle();
        t.restart();
        g.setCol(spalte);
        g.setFilterActive(true);
        g.columns()[spalte]->setFilterText(QString::fromUtf8("Mü"));
        emit g.FilterChange();
        while (g.Datenquelle() == quelleVorher)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        bisGemalt(g, z, z.anzahl);
        filter << t.nsecsElapsed() / 1e6;
        // The filtered rows are counted behind the painted page.
        while (!g.AnzahlVollstaendig())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (g.ApproxCount() != n / 5)
            std::fprintf(stderr, "Filter fand %lld statt %lld Zeilen\n", g.ApproxCount(), n / 5);

        f->close();
        delete f;
        gDatenbank->Close();
        gDatenbank.reset();
    }
    zeile(QStringLiteral("datenblatt_oeffnen_%1").arg(n), median(oeffnen), "ms");
    zeile(QStringLiteral("datenblatt_geladen_%1").arg(n), median(geladen), "ms");
    zeile(QStringLiteral("datenblatt_ende_%1").arg(n), median(ende), "ms");
    zeile(QStringLiteral("datenblatt_filter_%1").arg(n), median(filter), "ms");
    zeile(QStringLiteral("engine_like_%1").arg(n), median(like), "ms");
    zeile(QStringLiteral("datenblatt_speicher_%1").arg(n), median(speicher), "MB");
}

// One opening of the standard view until its first page is painted (ms); the window is closed.
double ersteSeite(dao::DBEngine& engine, const QString& pfad)
{
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    Malzaehler z;
    frmTabelle* f = standardansichtGemalt(z);
    // The time of the paint itself: what the event loop runs after it (the first step of the
    // count behind the page) does not delay the page.
    const double ms = z.ersteZeilen;
    f->close();
    delete f;
    gDatenbank->Close();
    gDatenbank.reset();
    return ms;
}

void ersteSeitePaarweise(int paare)
{
    const QString klein = fixture(1000), gross = fixture(10000000);
    dao::DBEngine engine;
    const Paare p = paarweiseMessen(paare, [&] { return ersteSeite(engine, klein); }, [&] { return ersteSeite(engine, gross); });
    zeile(QStringLiteral("datenblatt_geladen_10000000"), median(p.gross), "ms");
    zeile(QStringLiteral("datenblatt_geladen_1000_gepaart"), median(p.klein), "ms");
    verhaeltnisZeile("datenblatt_geladen_10m_1k_ratio", p.verhaeltnis);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // --erste-seite: only the paired full first page at 1,000 and 10,000,000 rows.
    if (!app.arguments().contains(QStringLiteral("--erste-seite"))) {
        messen(1000, 5);
        messen(1000000, 3);
    }
    ersteSeitePaarweise(7);
    return 0;
}
