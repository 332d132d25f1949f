// Start-up and opening databases:
//   start_leer                 process start to an empty QMainWindow painted (ms), the baseline
//   start_leer_text            the same window with one line of text in it (ms): what the first
//                              text costs (the font configuration and a font), for comparison
//   start_datora_demo          process start to the main window on the demo database with the
//                              data centre's list painted for the first time and the start-up
//                              sequence ended (ms), the same executable and libraries
//   start_verhaeltnis          program / empty window (x): the median of the ratios of the
//                              starts made in pairs, with the smallest and largest ratio in
//                              start_verhaeltnis_min and _max; the goal is at most 1.5
//   start_verhaeltnis_text     program / window with text (x), median of the pairs
//   start_geruest              process start to the same parts as the program's first picture,
//                              built from Qt alone (ms): a splash with a picture and two texts,
//                              a main window with five menus, a tool bar of eleven pictures, a
//                              status bar of three panes and a workspace window with five check
//                              boxes, a bold heading, a list of thirteen rows with pictures read
//                              from the database's catalogue and four buttons; the fonts the
//                              program asks for; ends when the list has painted
//   start_verhaeltnis_geruest  Qt-alone window / empty window (x): what the parts themselves
//                              cost, measured against the same baseline
//   start_verhaeltnis_programm_geruest  program / Qt-alone window (x): what the program adds
//   oeffnen_3_tabellen         DatenbankOeffnen of a database of 3 tables, data centre refreshed (ms)
//   oeffnen_1000_tabellen      the same for 1,000 tables (ms)
//   oeffnen_verhaeltnis        the two as a ratio (x)
//   start_*_cpu                the same starts in processor time (ms, ratio x), steadier on a
//                              busy machine
// Times are medians of 11 rounds; each round starts the three in turn, each as a process of its
// own (this program, called with --kind). The platform is the one QT_QPA_PLATFORM names
// (scripts/bench: offscreen); under a real X server the empty window also pays for the
// connection.
#include "Dao.h"
#include "Ordner.h"
#include "Schriftvorbereitung.h"
#include "TDBGrid.h"
#include "Uhr.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Datenbank.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QTimer>
#include <algorithm>
#include <sqlite3.h>
#include <sys/resource.h>
#include <cstdio>

namespace {

QString cacheOrdner()
{
    QString o = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (o.isEmpty())
        o = QStringLiteral(DATORA_BENCH_DEFAULT_CACHE);
    QDir().mkpath(o);
    return o;
}

double median(std::vector<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

// Prints the median of the ratios a[i] / b[i] of the pairs, with the smallest and the largest.
void verhaeltnisDrucken(const char* name, const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] > 0 && b[i] > 0)
            r.push_back(a[i] / b[i]);
    if (r.empty())
        return;
    std::printf("%s %.2f x\n", name, median(r));
    std::printf("%s_min %.2f x\n", name, *std::min_element(r.begin(), r.end()));
    std::printf("%s_max %.2f x\n", name, *std::max_element(r.begin(), r.end()));
}

// Ends the process once the watched widget has painted.
class NachDemMalen : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        return false;
    }
};

// Ends the process at the next turn of the event loop after the data centre's list has painted
// for the first time; the start-up sequence may still be running then and ends first.
class ZentraleGemalt : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !m_gemalt && frmZentrale::Instanz() && o == frmZentrale::Instanz()->Grid()) {
            m_gemalt = true;
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool m_gemalt = false;
};

int kindLeer(int argc, char** argv, bool mitText)
{
    QApplication app(argc, argv);
    QMainWindow fenster;
    fenster.resize(800, 600);
    if (mitText)
        fenster.setCentralWidget(new QLabel(QStringLiteral("Bereit")));
    NachDemMalen beobachter;
    QWidget* beobachtet = mitText ? fenster.centralWidget() : &fenster;
    beobachtet->installEventFilter(&beobachter);
    fenster.show();
    return app.exec();
}

// The names of the tables in the database's own catalogue, read as a list would be filled.
QStringList katalogLesen(const QString& datenbank)
{
    QStringList namen;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(datenbank.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* abfrage = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &abfrage, nullptr) == SQLITE_OK) {
            while (sqlite3_step(abfrage) == SQLITE_ROW)
                namen << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(abfrage, 0)));
            sqlite3_finalize(abfrage);
        }
    }
    sqlite3_close(db);
    return namen;
}

QDialog* startbildZeigen(const QString& grafik)
{
    auto* bild = new QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* aussen = new QHBoxLayout(bild);
    auto* symbol = new QLabel(bild);
    symbol->setPixmap(QIcon(grafik + QStringLiteral("Kartei32.ico")).pixmap(48, 48));
    aussen->addWidget(symbol);
    auto* spalte = new QVBoxLayout;
    auto* titel = new QLabel(QStringLiteral("Datora"), bild);
    QFont gross = titel->font();
    gross.setPointSizeF(gross.pointSizeF() * 1.8);
    gross.setBold(true);
    titel->setFont(gross);
    spalte->addWidget(titel);
    spalte->addWidget(new QLabel(QStringLiteral("Version 1  Release 0\nCopyright \u00a9 die Entwickler"), bild));
    aussen->addLayout(spalte, 1);
    bild->adjustSize();
    bild->show();
    return bild;
}

QWidget* zentraleBauen(const QString& grafik, const QString& datenbank)
{
    auto* fenster = new QWidget;
    auto* spalte = new QVBoxLayout(fenster);
    auto* auswahl = new QHBoxLayout;
    for (const char* art : {"Masken", "Tabellen", "Abfragen", "Standard", "Benutzer"}) {
        auto* feld = new QCheckBox(QString::fromLatin1(art), fenster);
        feld->setChecked(true);
        auswahl->addWidget(feld);
    }
    spalte->addLayout(auswahl);
    auto* kopf = new QLabel(QStringLiteral("Datenbankobjekte aus: Datora-Demo.mdb  \u00c4nderbar: Ja"), fenster);
    QFont fett = kopf->font();
    fett.setBold(true);
    kopf->setFont(fett);
    spalte->addWidget(kopf);
    const QStringList namen = katalogLesen(datenbank);
    auto* liste = new QTableWidget(13, 2, fenster);
    liste->setHorizontalHeaderLabels({QStringLiteral("Objektart"), QStringLiteral("Bezeichnung")});
    liste->verticalHeader()->hide();
    liste->verticalHeader()->setDefaultSectionSize(liste->fontMetrics().height() + 4);
    liste->setWordWrap(false);
    liste->setColumnWidth(0, 150);
    liste->horizontalHeader()->setStretchLastSection(true);
    const char* bilder[] = {"MaskeStandard16.bmp", "TabelleStandard16.bmp", "MaskeBenutzer16.bmp", "TabelleBenutzer16.bmp",
                            "TabelleAbfragen16.bmp"};
    for (int zeile = 0; zeile < 13; ++zeile) {
        const QPixmap bild(grafik + QString::fromLatin1(bilder[zeile % 5]));
        liste->setItem(zeile, 0, new QTableWidgetItem(QIcon(bild), QStringLiteral("Standard-Tabelle")));
        liste->setItem(zeile, 1, new QTableWidgetItem(namen.value(zeile, QStringLiteral("Kunden"))));
    }
    spalte->addWidget(liste);
    auto* knoepfe = new QHBoxLayout;
    for (const char* text : {"&\u00d6ffnen", "N&eu", "Bea&rbeiten", "Schlie\u00dfen"})
        knoepfe->addWidget(new QPushButton(QString::fromUtf8(text), fenster));
    spalte->addLayout(knoepfe);
    return fenster;
}

// The same parts as the program's first picture, from Qt alone (see start_geruest above).
int kindGeruest(int argc, char** argv, const QString& datenbank)
{
    QApplication app(argc, argv);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    const QString grafik = QStringLiteral(DATORA_BENCH_PROGRAMMORDNER "/Grafik/");
    QDialog* bild = startbildZeigen(grafik);
    QCoreApplication::processEvents();

    QMainWindow fenster;
    fenster.setFont(QFont(QStringLiteral("Arial"), 8));
    fenster.menuBar()->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    for (const char* titel : {"&Datei", "&Bearbeiten", "A&nsicht", "&Fenster", "&?"}) {
        QMenu* menue = fenster.menuBar()->addMenu(QString::fromUtf8(titel));
        for (int i = 1; i <= 12; ++i)
            menue->addAction(QStringLiteral("Eintrag %1 ...").arg(i));
    }
    QToolBar* leiste = fenster.addToolBar(QStringLiteral("Symbolleiste"));
    for (const char* name : {"dateineu16.ico", "dateiöffnen16.ico", "dateispeichern16.ico", "rollback16.ico", "transaktion16.ico",
                             "Abbruch16.ico", "struktur16.ico", "Optionen16.ico", "schrift16.ico", "Update16.ico", "Ende16.ico"})
        leiste->addAction(QIcon(grafik + QString::fromUtf8(name)), QString::fromUtf8(name));
    fenster.statusBar()->addWidget(new QLabel(QStringLiteral("Bereit")), 1);
    fenster.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Datora-Demo.mdb")));
    fenster.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("27.12.2026")));
    auto* arbeitsflaeche = new QMdiArea;
    fenster.setCentralWidget(arbeitsflaeche);
    fenster.resize(1120, 800);
    fenster.show();
    QCoreApplication::processEvents();

    QWidget* zentrale = zentraleBauen(grafik, datenbank);
    zentrale->setWindowTitle(QStringLiteral("Datenzentrale: Datora-Demo.mdb"));
    QMdiSubWindow* unterfenster = arbeitsflaeche->addSubWindow(zentrale);
    unterfenster->resize(560, 400);
    unterfenster->setWindowIcon(QIcon(grafik + QStringLiteral("Kartei16.ico")));
    NachDemMalen beobachter;
    zentrale->findChild<QTableWidget*>()->viewport()->installEventFilter(&beobachter);
    unterfenster->show();
    bild->close();
    return app.exec();
}

int kindDatora(int argc, char** argv, const QString& datenbank)
{
    SchriftkonfigurationVorladen();  // as the program's main() does
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Datora"));
    ProgrammOrdnerSetzen(QStringLiteral(DATORA_BENCH_PROGRAMMORDNER));
    // The first picture of the data centre's list ends the run, also when it is painted while
    // the start-up sequence still runs.
    ZentraleGemalt beobachter;
    app.installEventFilter(&beobachter);
    Main({QStringLiteral("MDB:") + datenbank});
    if (!frmZentrale::Instanz())
        return 1;
    return app.exec();
}

double cpuKinder()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// Wall time of one start (ms); *cpu receives the process's processor time (ms), which the load
// of other work on the machine disturbs less.
double prozessZeit(const QString& programm, const QStringList& argumente, double* cpu = nullptr)
{
    const double cpuVorher = cpuKinder();
    QProcess p;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("XDG_CONFIG_HOME"), cacheOrdner() + QStringLiteral("/start-config"));
    p.setProcessEnvironment(umgebung);
    QElapsedTimer uhr;
    uhr.start();
    p.start(programm, argumente);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_start: Lauf gescheitert: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    const double wand = double(uhr.nsecsElapsed()) / 1e6;
    if (cpu)
        *cpu = cpuKinder() - cpuVorher;
    return wand;
}

QString datenbankMitTabellen(int anzahl)
{
    const QString pfad = cacheOrdner() + QStringLiteral("/tabellen_%1.mdb").arg(anzahl);
    if (QFile::exists(pfad))
        return pfad;
    const QString neu = pfad + QStringLiteral(".neu");
    QFile::remove(neu);
    dao::DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(neu);
    engine.Workspaces(0).BeginTrans();
    for (int i = 1; i <= anzahl; ++i) {
        auto td = db->CreateTableDef(QStringLiteral("Tabelle %1").arg(i, 4, 10, QLatin1Char('0')));
        td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
        td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 40));
        db->GetTableDefs().Append(td);
    }
    engine.Workspaces(0).CommitTrans();
    db->Close();
    QFile::rename(neu, pfad);
    return pfad;
}

double oeffnenZeit(const QString& pfad)
{
    std::vector<double> zeiten;
    for (int lauf = 0; lauf < 5; ++lauf) {
        gDatenbankPfad = pfad;
        gDatenbankTyp = 1;
        QElapsedTimer uhr;
        uhr.start();
        DatenbankOeffnen();
        QCoreApplication::processEvents();
        zeiten.push_back(double(uhr.nsecsElapsed()) / 1e6);
    }
    return median(zeiten);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--kind") {
        if (QByteArray(argv[2]) == "leer" || QByteArray(argv[2]) == "text")
            return kindLeer(argc, argv, QByteArray(argv[2]) == "text");
        if (QByteArray(argv[2]) == "geruest" && argc >= 4)
            return kindGeruest(argc, argv, QString::fromLocal8Bit(argv[3]));
        if (argc >= 4)
            return kindDatora(argc, argv, QString::fromLocal8Bit(argv[3]));
        return 2;
    }
    QApplication app(argc, argv);
    const QString selbst = QCoreApplication::applicationFilePath();
    const QString demo = cacheOrdner() + QStringLiteral("/Datora-Demo.mdb");
    QFile::remove(demo);
    QFile::copy(QStringLiteral(DATORA_BENCH_PROGRAMMORDNER "/Demo/Datora-Demo.mdb"), demo);

    // The four kinds of start, each started in turn in every round.
    enum Art { Leer, Text, Geruest, Datora, Arten };
    const QStringList argumente[Arten] = {
        {QStringLiteral("--kind"), QStringLiteral("leer")},
        {QStringLiteral("--kind"), QStringLiteral("text")},
        {QStringLiteral("--kind"), QStringLiteral("geruest"), demo},
        {QStringLiteral("--kind"), QStringLiteral("datora"), demo},
    };
    std::vector<double> wand[Arten], cpu[Arten];
    for (const QStringList& a : argumente)
        prozessZeit(selbst, a); // warm the caches
    for (int lauf = 0; lauf < 11; ++lauf) {
        for (int art = 0; art < Arten; ++art) {
            double c = 0;
            wand[art].push_back(prozessZeit(selbst, argumente[art], &c));
            cpu[art].push_back(c);
        }
    }
    // The same lines for wall time and, with "_cpu" behind each name, for processor time.
    auto drucken = [](const std::vector<double>* z, const char* endung) {
        const auto name = [endung](const char* stamm) { return QByteArray(stamm) + endung; };
        std::printf("%s %.1f ms\n", name("start_leer").constData(), median(z[Leer]));
        std::printf("%s %.1f ms\n", name("start_leer_text").constData(), median(z[Text]));
        std::printf("%s %.1f ms\n", name("start_geruest").constData(), median(z[Geruest]));
        std::printf("%s %.1f ms\n", name("start_datora_demo").constData(), median(z[Datora]));
        verhaeltnisDrucken(name("start_verhaeltnis").constData(), z[Datora], z[Leer]);
        verhaeltnisDrucken(name("start_verhaeltnis_text").constData(), z[Datora], z[Text]);
        verhaeltnisDrucken(name("start_verhaeltnis_geruest").constData(), z[Geruest], z[Leer]);
        verhaeltnisDrucken(name("start_verhaeltnis_programm_geruest").constData(), z[Datora], z[Geruest]);
    };
    drucken(wand, "");
    drucken(cpu, "_cpu");
    std::fflush(stdout);

    // Opening in this process, with the main window and the data centre.
    qputenv("XDG_CONFIG_HOME", (cacheOrdner() + QStringLiteral("/oeffnen-config")).toUtf8());
    ProgrammOrdnerSetzen(QStringLiteral(DATORA_BENCH_PROGRAMMORDNER));
    Dienste().InfoboxZeigen = [] {};
    Dienste().InfoboxEntladen = [] {};
    Main({});
    const double drei = oeffnenZeit(datenbankMitTabellen(3));
    const double tausend = oeffnenZeit(datenbankMitTabellen(1000));
    std::printf("oeffnen_3_tabellen %.1f ms\n", drei);
    std::printf("oeffnen_1000_tabellen %.1f ms\n", tausend);
    std::printf("oeffnen_verhaeltnis %.1f x\n", tausend / drei);
    std::fflush(stdout);
    std::_Exit(0);
}
