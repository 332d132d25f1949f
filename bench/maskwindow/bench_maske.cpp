// The mask window (standard mask) on tables of 100 and 1,000,000 rows:
//   maske_oeffnen_<n>        from the command to the first painted page with the first record (ms)
//   maske_vor_1000_<n>       1,000 times the tool "Vor", each record shown in the elements (ms);
//                            on 100 rows most of them stay on the last record
//   maske_vor_wechsel_1000_<n> 1,000 times "Vor" that each reach another record: on 100 rows the
//                            mask goes back to the first record (not timed) when it is at the last
//   maske_letzter_<n>        the navigator's "Letzter Datensatz" until the last record is shown (ms)
//   engine_movelast_<n>      the engine alone: MoveLast on a fresh dynaset of the same SQL (ms),
//                            the baseline of "Letzter"
// and the ratios 1,000,000 : 100 of opening and of "Vor". Times are medians of several runs.
#include "C1Elastic.h"
#include "Dao.h"
#include "DataControl.h"
#include "SSDBData.h"
#include "maskwindow/frmMaske.h"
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

QString fixture(qint64 n)
{
    const QString pfad = cacheOrdner() + QStringLiteral("/maske_%1.mdb").arg(n);
    if (QFileInfo::exists(pfad))
        return pfad;
    const QString neu = pfad + QStringLiteral(".neu");
    QFile::remove(neu);
    sqlite3* db = nullptr;
    sqlite3_open(neu.toUtf8().constData(), &db);
    const QByteArray sql = QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE Mitglieder (Nr INTEGER PRIMARY KEY, Name VARCHAR(50), Ort VARCHAR(50), Beitrag DOUBLE,"
        " Eintritt DATETIME, Aktiv BOOLEAN, Notiz LONGTEXT);"
        "BEGIN;"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
        " INSERT INTO Mitglieder SELECT x, 'Name ' || x, 'Ort ' || (x % 100), (x * 7919) % 10007 / 100.0,"
        " '2020-01-01 00:00:00', x % 2, CASE x % 7 WHEN 0 THEN 'Notiz ' || x END FROM c;"
        "COMMIT;").arg(n).toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(neu, pfad);
    return pfad;
}

double median(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.isEmpty() ? 0 : werte[werte.size() / 2];
}

// Notes the first paint of the mask's main page.
struct Malzaehler : QObject {
    bool gemalt = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            gemalt = true;
        return false;
    }
};

struct Werte {
    double oeffnen = 0, vor = 0, wechsel = 0, letzter = 0, engine = 0;
};

Werte messen(qint64 n)
{
    const QString pfad = fixture(n);
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    QList<double> oeffnen, vor, wechsel, letzter, basis;
    for (int lauf = 0; lauf < 5; ++lauf) {
        Malzaehler zaehler;
        QElapsedTimer uhr;
        uhr.start();
        frmMaske* f = new frmMaske;
        f->resize(700, 500);
        f->show();
        f->DefText(QStringLiteral("Mitglieder"), QString());
        f->Hauptseite()->installEventFilter(&zaehler);
        f->Form_Load();
        while (!zaehler.gemalt)
            QApplication::processEvents();
        oeffnen << double(uhr.nsecsElapsed()) / 1e6;

        uhr.restart();
        for (int i = 0; i < 1000; ++i)
            f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QApplication::processEvents();
        vor << double(uhr.nsecsElapsed()) / 1e6;

        f->Data1()->MoveFirst();
        qint64 summe = 0;
        for (int i = 0; i < 1000; ++i) {
            auto rs = f->Recordset();
            if (rs->AbsolutePosition() + 1 >= n)
                f->Data1()->MoveFirst();
            uhr.restart();
            f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
            summe += uhr.nsecsElapsed();
        }
        wechsel << double(summe) / 1e6;

        uhr.restart();
        emit f->Navigator()->MoveLast();
        QApplication::processEvents();
        letzter << double(uhr.nsecsElapsed()) / 1e6;
        delete f;

        uhr.restart();
        auto rs = gDatenbank->OpenRecordset(QStringLiteral("SELECT * From [Mitglieder]"), dao::dbOpenDynaset);
        rs->MoveLast();
        basis << double(uhr.nsecsElapsed()) / 1e6;
        rs->Close();
    }
    gDatenbank->Close();
    gDatenbank.reset();
    return {median(oeffnen), median(vor), median(wechsel), median(letzter), median(basis)};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Werte klein = messen(100);
    const Werte gross = messen(1000000);
    for (const auto& [n, w] : {std::pair{100, klein}, std::pair{1000000, gross}}) {
        std::printf("maske_oeffnen_%d %.1f ms\n", n, w.oeffnen);
        std::printf("maske_vor_1000_%d %.1f ms\n", n, w.vor);
        std::printf("maske_vor_wechsel_1000_%d %.1f ms\n", n, w.wechsel);
        std::printf("maske_letzter_%d %.1f ms\n", n, w.letzter);
        std::printf("engine_movelast_%d %.1f ms\n", n, w.engine);
    }
    std::printf("maske_oeffnen_verhaeltnis %.2f x\n", gross.oeffnen / std::max(0.001, klein.oeffnen));
    std::printf("maske_vor_verhaeltnis %.2f x\n", gross.vor / std::max(0.001, klein.vor));
    std::printf("maske_vor_wechsel_verhaeltnis %.2f x\n", gross.wechsel / std::max(0.001, klein.wechsel));
    std::printf("maske_letzter_ueber_engine_1000000 %.1f ms\n", gross.letzter - gross.engine);
    return 0;
}
