// The import and export window on 1,000,000 records, driven as a user drives it (the other
// database chosen through the file dialog, the statement question and the count message
// answered by the message-box script), against the sqlite3 shell importing the same rows from
// a CSV file into a new database (".import --csv", process start included). Medians of three
// runs on fresh targets:
//   import_dbase_1m        a dBASE IV table of 1,000,000 rows into a new table of a Datora
//                          database (SELECT * INTO ... IN '<folder>' 'dBASE IV;')
//   export_dbase_1m        the same rows from a Datora database into a new dBASE IV table
//   shell_import_csv_1m    the shell's CSV import
//   import_ratio, export_ratio  the window's time over the shell's
//   *_cpu                  the same in processor time (this process for the window, the
//                          shell's process for the shell), steadier on a busy machine
// Prints "name value unit" lines.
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

// The source rows in a Datora database (Kunden: Nr, Name, Ort, Seit, Betrag), the same rows as
// a dBASE IV table dbf/KUNDEN.dbf and as kunden.csv.
struct Vorlage {
    QString datenbank, dbf, csv;
};

Vorlage vorlage()
{
    const QString ordner = cacheDir();
    Vorlage v{ordner + QStringLiteral("/quelle.mdb"), ordner + QStringLiteral("/dbf/KUNDEN.dbf"), ordner + QStringLiteral("/kunden.csv")};
    if (QFileInfo::exists(v.datenbank) && QFileInfo::exists(v.dbf) && QFileInfo::exists(v.csv))
        return v;
    QFile::remove(v.datenbank);
    QDir(ordner + QStringLiteral("/dbf")).removeRecursively();
    QDir().mkpath(ordner + QStringLiteral("/dbf"));
    {
        dao::DBEngine engine;
        auto db = engine.Workspaces(0).CreateDatabase(v.datenbank);
        auto td = db->CreateTableDef(QStringLiteral("Kunden"));
        td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
        td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 40));
        td->GetFields().Append(td->CreateField(QStringLiteral("Ort"), dao::dbText, 30));
        td->GetFields().Append(td->CreateField(QStringLiteral("Seit"), dao::dbDate));
        td->GetFields().Append(td->CreateField(QStringLiteral("Betrag"), dao::dbDouble));
        db->GetTableDefs().Append(td);
        const QString sql = QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "INSERT INTO Kunden (Nr, Name, Ort, Seit, Betrag) SELECT x, 'Kunde M\u00fcller ' || x, "
            "'Stra\u00dfburg ' || (x % 500), date('2000-01-01', '+' || (x % 9000) || ' days'), (x % 100000) / 4.0 FROM c")
                                .arg(kZeilen);
        sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db->handle(), "COMMIT", nullptr, nullptr, nullptr);
        db->Execute(QStringLiteral("SELECT * INTO [KUNDEN] IN '%1/dbf/' 'dBASE IV;' FROM Kunden").arg(ordner), dao::dbFailOnError);
        db->Close();
    }
    QProcess p;
    p.setStandardOutputFile(v.csv);
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), v.datenbank, QStringLiteral("SELECT Nr, Name, Ort, Seit, Betrag FROM Kunden")});
    p.waitForFinished(-1);
    return v;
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
    const double ms = fensterLauf(true, v.dbf, 3, QStringLiteral("KUNDEN"), QStringLiteral("Kunden"));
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
    p.write(QStringLiteral("CREATE TABLE Kunden (Nr INTEGER, Name TEXT, Ort TEXT, Seit TEXT, Betrag REAL);\n"
                           ".import --csv '%1' Kunden\n")
                .arg(v.csv)
                .toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    gCpu = cpu(RUSAGE_CHILDREN) - cpuVorher;
    if (zaehlen(ziel, QStringLiteral("Kunden")) != kZeilen)
        std::fprintf(stderr, "shell: wrong row count\n");
    QFile::remove(ziel);
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gIsamTypen = {QString(), QStringLiteral("dBASE III;"), QStringLiteral("dBASE IV;"), QStringLiteral("dBASE 5;"),
                  QStringLiteral("FoxPro 2.0;"), QStringLiteral("FoxPro 2.5;"), QStringLiteral("FoxPro 2.6;"),
                  QStringLiteral("FoxPro 3.0;"), QStringLiteral("Paradox 3.x;"), QStringLiteral("Paradox 4.x;"),
                  QStringLiteral("Paradox 5.x;"), QStringLiteral("Excel 3.0;"), QStringLiteral("Excel 4.0;"),
                  QStringLiteral("Excel 5.0;")};
    const Vorlage v = vorlage();
    std::vector<double> importe, exporte, shell, importeCpu, exporteCpu, shellCpu;
    for (int i = 0; i < 3; ++i) {
        importe.push_back(importLauf(v));
        importeCpu.push_back(gCpu);
        exporte.push_back(exportLauf(v));
        exporteCpu.push_back(gCpu);
        shell.push_back(shellLauf(v));
        shellCpu.push_back(gCpu);
    }
    print("import_dbase_1m", median(importe), "ms");
    print("export_dbase_1m", median(exporte), "ms");
    print("shell_import_csv_1m", median(shell), "ms");
    print("import_ratio", median(importe) / median(shell), "x");
    print("export_ratio", median(exporte) / median(shell), "x");
    print("import_dbase_1m_cpu", median(importeCpu), "ms");
    print("export_dbase_1m_cpu", median(exporteCpu), "ms");
    print("shell_import_csv_1m_cpu", median(shellCpu), "ms");
    print("import_ratio_cpu", median(importeCpu) / median(shellCpu), "x");
    print("export_ratio_cpu", median(exporteCpu) / median(shellCpu), "x");
    return 0;
}
