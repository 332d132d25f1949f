// The import and export window on 1,000,000 records, driven as a user drives it (the other
// database chosen through the file dialog, the statement question and the count message
// answered by the message-box script), against the sqlite3 shell importing the same rows from
// a CSV file into a new database (".import --csv", process start included). Two files:
//   import_dbase3_1m       a dBASE III table of 1,000,000 records with 8 fields (N, C, D, L;
//                          about 250 MB) into a new table of a Datora database
//                          (SELECT * INTO ... IN '<folder>' 'dBASE III;'), in pairs with the
//                          shell's import of the same rows, the order changing from pair to pair
//   import_dbase3_ratio    the median of the pairs' ratios, with _min and _max
//   import_dbase_1m        a dBASE IV table of 1,000,000 rows with 5 fields, the same way
//   export_dbase_1m        those rows from a Datora database into a new dBASE IV table
//   shell_import_csv_1m    the shell's CSV import of the 5-field rows
//   import_ratio, export_ratio  the window's time over the shell's (medians of the pairs)
//   *_cpu                  the same in processor time (this process for the window, the
//                          shell's process for the shell), steadier on a busy machine
// The number of pairs is the first argument (default 5); a second argument "dbase3" or "dbase4"
// runs only that file's figures. Prints "name value unit" lines.
#include "Meldungen.h"
#include "startup/Programmzustand.h"
#include "structure/frmImportTabellen.h"

#include "Dao.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <string>
#include <vector>

namespace {
constexpr long long kZeilen = 1000000;

QString cacheDir()
{
    QString dir = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (dir.isEmpty())
        dir = QStringLiteral(DATORA_BENCH_DEFAULT_CACHE);
    dir += QStringLiteral("/importexport");
    QDir().mkpath(dir);
    return dir;
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

// Processor time (ms) of this process or of its ended children.
double cpu(int wer)
{
    rusage r{};
    getrusage(wer, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}
double gCpu = 0;  // processor time of the last run

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long long zaehlen(const QString& datei, const QString& tabelle)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(datei.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(h, ("SELECT count(*) FROM \"" + tabelle + "\"").toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return n;
}

// The source rows in a Datora database, the same rows as a DBF table `ordner`/dbf/<TABELLE>.dbf
// and as a CSV file.
struct Vorlage {
    QString datenbank, dbf, csv;
    QString dbfTabelle;   // as the window lists it
    int art = 3;          // the file dialog's kind (2 dBASE III, 3 dBASE IV)
    QString shellTabelle; // CREATE TABLE for the shell
};

struct Feld {
    const char* name;
    int typ;
    int groesse;
};

Vorlage vorlageMachen(const QString& name, const QString& dbfTabelle, int art, const QString& connect,
                      const std::vector<Feld>& felder, const QString& werte, const QString& shellTabelle)
{
    const QString ordner = cacheDir() + QLatin1Char('/') + name;
    Vorlage v{ordner + QStringLiteral("/quelle.mdb"), ordner + QStringLiteral("/dbf/") + dbfTabelle + QStringLiteral(".dbf"),
              ordner + QStringLiteral("/quelle.csv"), dbfTabelle, art, shellTabelle};
    if (QFileInfo::exists(v.datenbank) && QFileInfo::exists(v.dbf) && QFileInfo::exists(v.csv))
        return v;
    QDir(ordner).removeRecursively();
    QDir().mkpath(ordner + QStringLiteral("/dbf"));
    QStringList namen;
    {
        dao::DBEngine engine;
        auto db = engine.Workspaces(0).CreateDatabase(v.datenbank);
        auto td = db->CreateTableDef(QStringLiteral("Kunden"));
        for (const Feld& f : felder) {
            td->GetFields().Append(td->CreateField(QString::fromLatin1(f.name), f.typ, f.groesse));
            namen << QString::fromLatin1(f.name);
        }
        db->GetTableDefs().Append(td);
        const QString sql = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                           "INSERT INTO Kunden (%2) SELECT %3 FROM c")
                                .arg(kZeilen)
                                .arg(namen.join(QStringLiteral(", ")), werte);
        sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db->handle(), "COMMIT", nullptr, nullptr, nullptr);
        db->Execute(QStringLiteral("SELECT * INTO [%1] IN '%2/dbf/' '%3' FROM Kunden").arg(dbfTabelle, ordner, connect), dao::dbFailOnError);
        db->Close();
    }
    QProcess p;
    p.setStandardOutputFile(v.csv);
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), v.datenbank, QStringLiteral("SELECT %1 FROM Kunden").arg(namen.join(QStringLiteral(", ")))});
    p.waitForFinished(-1);
    return v;
}

// Kunden: Nr, Name, Ort, Seit, Betrag as a dBASE IV table KUNDEN.
Vorlage vorlage5()
{
    return vorlageMachen(QStringLiteral("dbase4"), QStringLiteral("KUNDEN"), 3, QStringLiteral("dBASE IV;"),
                         {{"Nr", dao::dbLong, 0}, {"Name", dao::dbText, 40}, {"Ort", dao::dbText, 30}, {"Seit", dao::dbDate, 0},
                          {"Betrag", dao::dbDouble, 0}},
                         QStringLiteral("x, 'Kunde M\u00fcller ' || x, 'Stra\u00dfburg ' || (x % 500), "
                                        "date('2000-01-01', '+' || (x % 9000) || ' days'), (x % 100000) / 4.0"),
                         QStringLiteral("CREATE TABLE Kunden (Nr INTEGER, Name TEXT, Ort TEXT, Seit TEXT, Betrag REAL)"));
}

// An address list of 8 fields (about 250 bytes a record) as a dBASE III table ADRESSEN; a few
// fields are left empty now and then, as in real lists.
Vorlage vorlage8()
{
    return vorlageMachen(
        QStringLiteral("dbase3"), QStringLiteral("ADRESSEN"), 2, QStringLiteral("dBASE III;"),
        {{"Nr", dao::dbLong, 0}, {"Name", dao::dbText, 60}, {"Vorname", dao::dbText, 40}, {"Strasse", dao::dbText, 60},
         {"Ort", dao::dbText, 50}, {"Seit", dao::dbDate, 0}, {"Betrag", dao::dbDouble, 0}, {"Aktiv", dao::dbBoolean, 0}},
        QStringLiteral("x, 'M\u00fcller-L\u00fcdenscheidt ' || x, CASE WHEN x % 7 = 0 THEN NULL ELSE 'J\u00fcrgen' END, "
                       "'Hauptstra\u00dfe ' || (x % 300), 'K\u00f6ln ' || (x % 500), "
                       "CASE WHEN x % 11 = 0 THEN NULL ELSE date('1950-01-01', '+' || (x % 25000) || ' days') END, "
                       "(x % 100000) / 4.0, CASE WHEN x % 3 = 0 THEN -1 ELSE 0 END"),
        QStringLiteral("CREATE TABLE Kunden (Nr INTEGER, Name TEXT, Vorname TEXT, Strasse TEXT, Ort TEXT, Seit TEXT, Betrag REAL, "
                       "Aktiv INTEGER)"));
}

// The open database as the program holds it.
void oeffnen(const QString& pfad, bool neu)
{
    gDatenbank = neu ? gArbeitsbereich->CreateDatabase(pfad) : gArbeitsbereich->OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    gDatenbankTyp = 1;
}

void schliessen()
{
    gDatenbank->Close();
    gDatenbank.reset();
}

// One run of the window: chooses `andere` (kind `art`), source table `quelle`, new target
// `ziel`; returns the time of "Importieren"/"Exportieren" until the count message.
double fensterLauf(bool import, const QString& andere, int art, const QString& quelle, const QString& ziel)
{
    frmImportTabellen w(import);
    Antwortskript s;
    s.erwarte(QStringLiteral("OpenSaveDLG"), QVariantMap{{QStringLiteral("Pfad"), andere}, {QStringLiteral("Filter"), art}});
    w.Command1_Click(2);
    const auto treffer = w.List1[0]->findItems(quelle, Qt::MatchFixedString);
    if (treffer.isEmpty()) {
        std::fprintf(stderr, "source table %s not listed\n", qPrintable(quelle));
        return 0;
    }
    w.List1[0]->setCurrentItem(treffer.first());
    w.Text1->setText(ziel);
    w.Check1->setChecked(false);
    s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Automatik hat diesen SQL-Befehl generiert"));
    s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Es wurden %1 Datens\u00e4tze hinzugef\u00fcgt!").arg(kZeilen));
    QElapsedTimer t;
    const double cpuVorher = cpu(RUSAGE_SELF);
    t.start();
    w.Command1_Click(1);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    gCpu = cpu(RUSAGE_SELF) - cpuVorher;
    if (!s.erfuellt())
        std::fprintf(stderr, "%s\n", qPrintable(s.bericht()));
    return ms;
}

double importLauf(const Vorlage& v)
{
    const QString ziel = cacheDir() + QStringLiteral("/ziel.mdb");
    QFile::remove(ziel);
    oeffnen(ziel, true);
    const double ms = fensterLauf(true, v.dbf, v.art, v.dbfTabelle, QStringLiteral("Kunden"));
    schliessen();
    if (zaehlen(ziel, QStringLiteral("Kunden")) != kZeilen)
        std::fprintf(stderr, "import: wrong row count\n");
    QFile::remove(ziel);
    return ms;
}

double exportLauf(const Vorlage& v)
{
    const QString ordner = cacheDir() + QStringLiteral("/export");
    QDir(ordner).removeRecursively();
    QDir().mkpath(ordner);
    oeffnen(v.datenbank, false);
    // The folder is chosen by a table already in it, as a user does.
    gDatenbank->Execute(QStringLiteral("SELECT Nr INTO [LEER] IN '%1/' 'dBASE IV;' FROM Kunden WHERE Nr = 0").arg(ordner), dao::dbFailOnError);
    const double ms = fensterLauf(false, ordner + QStringLiteral("/LEER.dbf"), 3, QStringLiteral("Kunden"), QStringLiteral("EXPORT"));
    schliessen();
    const qint64 groesse = QFileInfo(ordner + QStringLiteral("/EXPORT.dbf")).size();
    if (groesse < kZeilen * 100)
        std::fprintf(stderr, "export: file too small (%lld bytes)\n", static_cast<long long>(groesse));
    QDir(ordner).removeRecursively();
    return ms;
}

double shellLauf(const Vorlage& v)
{
    const QString ziel = cacheDir() + QStringLiteral("/shell.db");
    QFile::remove(ziel);
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    const double cpuVorher = cpu(RUSAGE_CHILDREN);
    t.start();
    p.start(QStringLiteral("sqlite3"), {ziel});
    p.waitForStarted();
    p.write(QStringLiteral("%1;\n.import --csv '%2' Kunden\n").arg(v.shellTabelle, v.csv).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    gCpu = cpu(RUSAGE_CHILDREN) - cpuVorher;
    if (zaehlen(ziel, QStringLiteral("Kunden")) != kZeilen)
        std::fprintf(stderr, "shell: wrong row count\n");
    QFile::remove(ziel);
    return ms;
}

// Runs of the window and of the shell in pairs, the shell first in every other pair.
struct Paare {
    std::vector<double> wir, shell, wirCpu, shellCpu, verhaeltnis, verhaeltnisCpu;
    void lauf(const Vorlage& v, int i)
    {
        double w, wc, s, sc;
        if (i % 2) {
            s = shellLauf(v), sc = gCpu;
            w = importLauf(v), wc = gCpu;
        } else {
            w = importLauf(v), wc = gCpu;
            s = shellLauf(v), sc = gCpu;
        }
        wir.push_back(w), wirCpu.push_back(wc), shell.push_back(s), shellCpu.push_back(sc);
        verhaeltnis.push_back(w / s), verhaeltnisCpu.push_back(wc / sc);
    }
};

void printSpanne(const std::string& name, const std::vector<double>& v)
{
    print(name.c_str(), median(v), "x");
    print((name + "_min").c_str(), *std::min_element(v.begin(), v.end()), "x");
    print((name + "_max").c_str(), *std::max_element(v.begin(), v.end()), "x");
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int paare = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QString nur = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    gIsamTypen = {QString(), QStringLiteral("dBASE III;"), QStringLiteral("dBASE IV;"), QStringLiteral("dBASE 5;"),
                  QStringLiteral("FoxPro 2.0;"), QStringLiteral("FoxPro 2.5;"), QStringLiteral("FoxPro 2.6;"),
                  QStringLiteral("FoxPro 3.0;"), QStringLiteral("Paradox 3.x;"), QStringLiteral("Paradox 4.x;"),
                  QStringLiteral("Paradox 5.x;"), QStringLiteral("Excel 3.0;"), QStringLiteral("Excel 4.0;"),
                  QStringLiteral("Excel 5.0;")};

    if (nur != QStringLiteral("dbase4")) {
        const Vorlage v8 = vorlage8();
        Paare acht;
        for (int i = 0; i < paare; ++i)
            acht.lauf(v8, i);
        print("import_dbase3_1m", median(acht.wir), "ms");
        print("shell_import_csv_dbase3_1m", median(acht.shell), "ms");
        printSpanne("import_dbase3_ratio", acht.verhaeltnis);
        print("import_dbase3_1m_cpu", median(acht.wirCpu), "ms");
        print("shell_import_csv_dbase3_1m_cpu", median(acht.shellCpu), "ms");
        printSpanne("import_dbase3_ratio_cpu", acht.verhaeltnisCpu);
    }
    if (nur == QStringLiteral("dbase3"))
        return 0;

    const Vorlage v5 = vorlage5();
    Paare fuenf;
    std::vector<double> exporte, exporteCpu;
    for (int i = 0; i < paare; ++i) {
        fuenf.lauf(v5, i);
        exporte.push_back(exportLauf(v5));
        exporteCpu.push_back(gCpu);
    }
    print("import_dbase_1m", median(fuenf.wir), "ms");
    print("export_dbase_1m", median(exporte), "ms");
    print("shell_import_csv_1m", median(fuenf.shell), "ms");
    printSpanne("import_ratio", fuenf.verhaeltnis);
    print("export_ratio", median(exporte) / median(fuenf.shell), "x");
    print("import_dbase_1m_cpu", median(fuenf.wirCpu), "ms");
    print("export_dbase_1m_cpu", median(exporteCpu), "ms");
    print("shell_import_csv_1m_cpu", median(fuenf.shellCpu), "ms");
    printSpanne("import_ratio_cpu", fuenf.verhaeltnisCpu);
    print("export_ratio_cpu", median(exporteCpu) / median(fuenf.shellCpu), "x");
    return 0;
}
