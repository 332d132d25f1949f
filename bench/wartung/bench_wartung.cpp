// Compaction as the main window runs it (copy written beside the file, checked against it,
// moved over it) against `sqlite3 file "VACUUM INTO 'copy'"` on the same file, medians of
// three runs each:
//   komprimieren_200mb      DateiKomprimieren on a 200 MB database with a quarter of its rows
//                           deleted
//   shell_vacuum_into_200mb the shell writing the compacted copy only
//   komprimieren_ratio      the first over the second
//   komprimieren_cpu_ratio  the same for processor time (ours counts every thread, the
//                           source's damage check that runs beside the copy included)
// Prints "name value unit" lines.
#include "mainwindow/DatenbankWartung.h"

#include "Dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

using namespace dao;

namespace {
QString cacheDir()
{
    QString dir = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (dir.isEmpty())
        dir = QStringLiteral(DATORA_BENCH_DEFAULT_CACHE);
    QDir().mkpath(dir);
    return dir;
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

double eigeneCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double kinderCpuMs()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// About 200 MB: 1,000,000 customers of some 200 bytes, an index, every fourth row deleted.
QString fixture()
{
    const QString path = cacheDir() + QStringLiteral("/komprimieren_200mb.mdb");
    if (QFileInfo::exists(path))
        return path;
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(tmp);
    auto td = db->CreateTableDef(QStringLiteral("Kunden"));
    td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dbLong));
    td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dbText, 60));
    td->GetFields().Append(td->CreateField(QStringLiteral("Ort"), dbText, 40));
    td->GetFields().Append(td->CreateField(QStringLiteral("Notiz"), dbMemo));
    auto ix = td->CreateIndex(QStringLiteral("NameIndex"));
    ix->GetFields().Append(ix->CreateField(QStringLiteral("Name")));
    td->GetIndexes().Append(ix);
    db->GetTableDefs().Append(td);
    const char* sql =
        "BEGIN;"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000) "
        "INSERT INTO Kunden (Nr, Name, Ort, Notiz) SELECT x, 'Kunde ' || x, 'Ort ' || (x % 997), "
        "printf('%0120d', x) FROM c;"
        "DELETE FROM Kunden WHERE Nr % 4 = 0;"
        "COMMIT;";
    char* err = nullptr;
    if (sqlite3_exec(db->handle(), sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "fixture: %s\n", err);
        std::exit(1);
    }
    db->Close();
    QFile::rename(tmp, path);
    return path;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString vorlage = fixture();
    const QString arbeit = cacheDir() + QStringLiteral("/komprimieren_arbeit.mdb");
    const QString kopie = cacheDir() + QStringLiteral("/komprimieren_kopie.mdb");
    std::vector<double> unsere, shell, unsereCpu, shellCpu;
    for (int lauf = 0; lauf < 3; ++lauf) {
        QFile::remove(arbeit);
        QFile::copy(vorlage, arbeit);
        QFile::remove(kopie);
        QElapsedTimer uhr;
        const double kinder = kinderCpuMs();
        uhr.start();
        QProcess::execute(QStringLiteral("sqlite3"), {arbeit, QStringLiteral("VACUUM INTO '%1'").arg(kopie)});
        shell.push_back(double(uhr.nsecsElapsed()) / 1e6);
        shellCpu.push_back(kinderCpuMs() - kinder);
        QFile::remove(kopie);

        DBEngine engine;
        const double eigene = eigeneCpuMs();
        uhr.restart();
        const KomprimierungsErgebnis e = DateiKomprimieren(engine, arbeit);
        unsere.push_back(double(uhr.nsecsElapsed()) / 1e6);
        unsereCpu.push_back(eigeneCpuMs() - eigene);
        if (!e.ok) {
            std::fprintf(stderr, "komprimieren: %s\n", qPrintable(e.fehlerText));
            return 1;
        }
    }
    QFile::remove(arbeit);
    print("komprimieren_200mb", median(unsere), "ms");
    print("shell_vacuum_into_200mb", median(shell), "ms");
    print("komprimieren_ratio", median(unsere) / median(shell), "x");
    print("komprimieren_cpu_ratio", median(unsereCpu) / median(shellCpu), "x");
    print("komprimieren_datei_200mb", double(QFileInfo(vorlage).size()) / 1e6, "MB");
    return 0;
}
