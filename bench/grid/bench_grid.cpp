// The grid in bound mode on tables of 1,000 and 10,000,000 rows (rowids with gaps), through the
// engine's recordset and through the plain SQLite keyset:
//   grid_<quelle>_erste_anzeige_<n>  open, bind, show until the first page is painted (ms; the
//                                    row count is not known yet then)
//   grid_<quelle>_ende_<n>           MoveLast of the grid and the paint of the last page (ms)
//   grid_engine_movelast_<n>         the engine's own MoveLast on the same table (ms), the baseline
//   grid_<quelle>_speicher_<n>       peak resident memory after scrolling through the whole
//                                    table, minus what the process held before opening (MB)
//   grid_<quelle>_speicher_je_keyset_<n>  that memory over the keyset's 8 bytes a row (x)
//   grid_<quelle>_erste_anzeige_10m_1k_ratio  the first paint at 10,000,000 rows against 1,000,
//                                    opened by turns: the median of the pair ratios, min and max
//                                    beside it (--erste-anzeige runs only this)
// Each measurement of time is the median of several runs; memory is measured in a child process
// of its own, so that other runs do not raise the peak.
#include "Dao.h"
#include "RecordsetQuelle.h"
#include "SqliteQuelle.h"
#include "TDBGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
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

// n rows: ids 1 .. n * 11 / 10 without every 11th.
QString fixture(qint64 n)
{
    const QString pfad = cacheOrdner() + QStringLiteral("/grid_%1.db").arg(n);
    if (QFileInfo::exists(pfad))
        return pfad;
    const QString neu = pfad + QStringLiteral(".neu");
    QFile::remove(neu);
    sqlite3* db = nullptr;
    sqlite3_open(neu.toUtf8().constData(), &db);
    const qint64 hoechste = n / 10 * 11; // n a multiple of 10
    const QByteArray sql = QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE kunden (id INTEGER PRIMARY KEY, name TEXT, ort TEXT, wert INTEGER);"
        "BEGIN;"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
        " INSERT INTO kunden SELECT x, 'Name' || x, 'Ort' || (x % 100), (x * 7919) % 11000027 FROM c WHERE x % 11 <> 0;"
        "COMMIT;").arg(hoechste).toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(neu, pfad);
    return pfad;
}

qint64 statusKb(const char* schluessel)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith(schluessel))
            return zeile.mid(int(qstrlen(schluessel))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Counts the paints of the grid, so a measurement ends when the page is on screen.
struct Malzaehler : QObject {
    int anzahl = 0;
    QElapsedTimer uhr;       // when started: the time of the first paint after it
    double erstesBild = -1;
    // The grid paints inside the filter, so the time taken is that of the finished paint.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        o->event(e);
        ++anzahl;
        if (erstesBild < 0 && uhr.isValid())
            erstesBild = uhr.nsecsElapsed() / 1e6;
        return true;
    }
};

void bisGemalt(TDBGrid& g, Malzaehler& z, int vorher)
{
    g.update();
    while (z.anzahl <= vorher)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Offen {
    dao::DatabasePtr db;
    sqlite3* roh = nullptr;
    std::shared_ptr<Zeilenquelle> quelle;
    ~Offen()
    {
        quelle.reset();
        if (db)
            db->Close();
        if (roh)
            sqlite3_close(roh);
    }
};

void oeffnen(Offen& o, dao::DBEngine& engine, const QString& pfad, bool ueberEngine)
{
    if (ueberEngine) {
        o.db = engine.Workspaces(0).OpenDatabase(pfad);
        o.quelle = std::make_shared<RecordsetQuelle>(o.db->OpenRecordset(QStringLiteral("SELECT * FROM kunden"), dao::dbOpenDynaset));
    } else {
        sqlite3_open(pfad.toUtf8().constData(), &o.roh);
        o.quelle = SqliteKeysetQuelle::oeffnen(o.roh, QStringLiteral("kunden"));
    }
}

// Opens the table into `g`, shows it and waits for its first page; returns the time of that
// paint (ms). What the event loop runs after it (the first step of the count behind the page)
// does not delay the page.
double oeffnenBisGemalt(Offen& o, TDBGrid& g, Malzaehler& z, dao::DBEngine& engine, const QString& pfad, bool ueberEngine)
{
    g.resize(900, 600);
    g.installEventFilter(&z);
    z.uhr.start();
    oeffnen(o, engine, pfad, ueberEngine);
    g.setDatenquelle(o.quelle);
    g.show();
    bisGemalt(g, z, 0);
    return z.erstesBild;
}

QMap<QString, double>& werte()
{
    static QMap<QString, double> w;
    return w;
}

void zeile(const QString& name, double wert, const char* einheit)
{
    werte().insert(name, wert);
    std::printf("%s %.2f %s\n", name.toUtf8().constData(), wert, einheit);
    std::fflush(stdout);
}

// The runs of the engine's MoveLast and of the grid alternate, so that both meet the same
// state of the machine and of the file cache.
void zeitenMessen(qint64 n, const QString& pfad)
{
    dao::DBEngine engine;
    QList<double> moveLast;
    QMap<QString, QList<double>> erste, ende;
    for (int lauf = 0; lauf < 5; ++lauf) {
        {
            auto db = engine.Workspaces(0).OpenDatabase(pfad);
            auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM kunden"), dao::dbOpenDynaset);
            QElapsedTimer t;
            t.start();
            rs->MoveLast();
            moveLast << t.nsecsElapsed() / 1e6;
            rs.reset();
            db->Close();
        }
        for (bool ueberEngine : {true, false}) {
            const QString art = ueberEngine ? QStringLiteral("engine") : QStringLiteral("keyset");
            Offen o;
            TDBGrid g;
            Malzaehler z;
            erste[art] << oeffnenBisGemalt(o, g, z, engine, pfad, ueberEngine);
            QElapsedTimer t;
            t.start();
            g.MoveLast();
            bisGemalt(g, z, z.anzahl);
            ende[art] << t.nsecsElapsed() / 1e6;
        }
    }
    zeile(QStringLiteral("grid_engine_movelast_%1").arg(n), median(moveLast), "ms");
    for (const QString& art : {QStringLiteral("engine"), QStringLiteral("keyset")}) {
        zeile(QStringLiteral("grid_%1_erste_anzeige_%2").arg(art).arg(n), median(erste[art]), "ms");
        zeile(QStringLiteral("grid_%1_ende_%2").arg(art).arg(n), median(ende[art]), "ms");
    }
}

// One opening until the first page is painted (ms).
double ersteAnzeige(dao::DBEngine& engine, const QString& pfad, bool ueberEngine)
{
    Offen o;
    TDBGrid g;
    Malzaehler z;
    return oeffnenBisGemalt(o, g, z, engine, pfad, ueberEngine);
}

void ersteAnzeigePaarweise(int paare)
{
    const QString klein = fixture(1000), gross = fixture(10000000);
    dao::DBEngine engine;
    for (bool ueberEngine : {true, false}) {
        const char* art = ueberEngine ? "engine" : "keyset";
        const Paare p = paarweiseMessen(paare, [&] { return ersteAnzeige(engine, klein, ueberEngine); },
                                        [&] { return ersteAnzeige(engine, gross, ueberEngine); });
        std::printf("grid_%s_erste_anzeige_1000_gepaart %.2f ms\ngrid_%s_erste_anzeige_10000000_gepaart %.2f ms\n", art,
                    median(p.klein), art, median(p.gross));
        verhaeltnisZeile(qPrintable(QStringLiteral("grid_%1_erste_anzeige_10m_1k_ratio").arg(QLatin1String(art))), p.verhaeltnis);
    }
}

void speicherMessen(qint64 n, const QString& pfad, bool ueberEngine)
{
    const QString art = ueberEngine ? QStringLiteral("engine") : QStringLiteral("keyset");
    dao::DBEngine engine;
    TDBGrid g;
    g.resize(900, 600);
    g.show();
    QCoreApplication::processEvents();
    const qint64 vorher = statusKb("VmRSS:");
    Offen o;
    oeffnen(o, engine, pfad, ueberEngine);
    g.setDatenquelle(o.quelle);
    Malzaehler z;
    g.installEventFilter(&z);
    bisGemalt(g, z, 0);
    // Through the whole table from top to bottom: 500 jumps, each page painted.
    g.MoveLast();
    const qint64 gesamt = g.ApproxCount();
    for (int i = 0; i <= 500; ++i) {
        g.setBookmark(g.LesezeichenVonPosition(gesamt * i / 500 - (i == 500 ? 1 : 0)));
        bisGemalt(g, z, z.anzahl);
    }
    const double mb = (statusKb("VmHWM:") - vorher) / 1024.0;
    zeile(QStringLiteral("grid_%1_speicher_%2").arg(art).arg(n), mb, "MB");
    zeile(QStringLiteral("grid_%1_speicher_je_keyset_%2").arg(art).arg(n), mb * 1024 * 1024 / (8.0 * double(n)), "x");
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args[1] == QLatin1String("--speicher")) {
        speicherMessen(args[2].toLongLong(), args[3], args[4] == QLatin1String("engine"));
        return 0;
    }
    if (args.contains(QStringLiteral("--erste-anzeige"))) {
        ersteAnzeigePaarweise(9);
        return 0;
    }
    QList<qint64> groessen = {1000, 10000000};
    if (args.contains(QStringLiteral("--klein")))
        groessen = {1000, 1000000};
    for (qint64 n : groessen) {
        const QString pfad = fixture(n);
        zeitenMessen(n, pfad);
        for (const char* art : {"engine", "keyset"}) {
            QProcess kind;
            kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            kind.start(app.applicationFilePath(), {QStringLiteral("--speicher"), QString::number(n), pfad, QString::fromLatin1(art)});
            kind.waitForFinished(-1);
            std::fputs(kind.readAllStandardOutput().constData(), stdout);
            std::fflush(stdout);
        }
    }
    // The goals: first paint on the large table at most 1.5 x the small one; the jump to the end
    // at most the engine's MoveLast plus 50 ms.
    const qint64 klein = groessen.first(), gross = groessen.last();
    for (const char* art : {"engine", "keyset"}) {
        const double a = werte().value(QStringLiteral("grid_%1_erste_anzeige_%2").arg(art).arg(klein));
        const double b = werte().value(QStringLiteral("grid_%1_erste_anzeige_%2").arg(art).arg(gross));
        if (a > 0)
            zeile(QStringLiteral("grid_%1_erste_anzeige_%2_je_%3").arg(art).arg(gross).arg(klein), b / a, "x");
        zeile(QStringLiteral("grid_%1_ende_ueber_movelast_%2").arg(art).arg(gross),
              werte().value(QStringLiteral("grid_%1_ende_%2").arg(art).arg(gross))
                  - werte().value(QStringLiteral("grid_engine_movelast_%1").arg(gross)), "ms");
    }
    ersteAnzeigePaarweise(9);
    return 0;
}
