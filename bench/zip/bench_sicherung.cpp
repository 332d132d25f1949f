// Backup of a 200 MB database as the backup window runs it (its run button, one archive
// written through the ZIP layer at deflate level 6) against `zip -6` on the same file, and
// the restore of it against `unzip -o`; medians of three runs each:
//   sicherung_200mb        the window's backup of the main set
//   zip6_200mb             zip -q -6 archive file
//   sicherung_ratio        the first over the second (goal: at most 1.2)
//   ruecksicherung_200mb   the window's restore of that archive (safety copy off)
//   unzip_200mb            unzip -q -o archive
//   ruecksicherung_ratio   the first over the second
// Prints "name value unit" lines.
#include "BrantorAllgemein.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "Sichern.h"
#include "ZTXPButton.h"
#include "ZipSicherung.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// About 200 MB of customer rows: names, towns and numbers, partly random, as real data
// compress (about 3:1).
QString fixture()
{
    const QString path = cacheDir() + QStringLiteral("/sicherung_200mb/Kunden.mdb");
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(QFileInfo(path).path());
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(tmp).constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                 "CREATE TABLE Kunden(Nr INTEGER PRIMARY KEY, Name TEXT, Ort TEXT, Strasse TEXT, Notiz TEXT);"
                 "WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 1780000) "
                 "INSERT INTO Kunden SELECT i, printf('Kunde %d Müller-Lüdenscheidt', i), "
                 "substr('Bonn  Köln  Essen Trier Mainz Kiel  ', (i % 6) * 6 + 1, 6), "
                 "printf('Hauptstraße %d', i % 997), hex(randomblob(24)) FROM z;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(tmp, path);
    return path;
}

double laufen(const QString& programm, const QStringList& argumente, const QString& ordner)
{
    QProcess p;
    p.setWorkingDirectory(ordner);
    QElapsedTimer t;
    t.start();
    p.start(programm, argumente);
    p.waitForFinished(-1);
    return t.elapsed() / 1000.0;
}

double fensterLauf(const QString& daten, const QString& sicherung, bool sichern)
{
    SichernArgumente a;
    a.mAktuellesDatenlaufwerk = daten;
    a.mReportVerzeichnis = daten;
    a.mSichernFlag = sichern;
    a.mHauptDatei = daten + QStringLiteral("Kunden.mdb");
    a.mSicherungsMaske = daten + QStringLiteral("*.MDB;") + daten + QStringLiteral("*.TSK");
    a.mZipDateiname = QStringLiteral("DatoraSicherung");
    a.mIniDatei = sicherung + QStringLiteral("DATORA.INI");
    a.mIniAbschnitt = QStringLiteral("Datensicherung");
    brantor::IniWertSchreiben(a.mIniAbschnitt, QStringLiteral("SicherungsLaufwerk"), sicherung, a.mIniDatei);
    brantor::IniWertSchreiben(a.mIniAbschnitt, QStringLiteral("RückSichernOptionen"), QStringLiteral("0"), a.mIniDatei);
    ZipSicherung w;
    w.SicherungOptionen(a, false, false, QString());
    w.show();
    if (!sichern)
        w.SicherungssatzClick(1);
    Antwortskript s;
    if (!sichern)
        s.erwarte(QStringLiteral("MsgBox"), vbOK);
    QElapsedTimer t;
    t.start();
    emit w.commask(1)->Click();
    const double sekunden = t.elapsed() / 1000.0;
    if (!w.letzteFehler().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(w.letzteFehler().join(u'\n')));
    w.close();
    return sekunden;
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString datei = fixture();
    const QString daten = QFileInfo(datei).path() + u'/';
    QTemporaryDir arbeit(cacheDir() + QStringLiteral("/sicherung-XXXXXX"));
    const QString sicherung = arbeit.path() + u'/';
    const QString archiv = sicherung + QStringLiteral("DatoraSicherungHaupt.ZIP");
    const QString zipArchiv = sicherung + QStringLiteral("zip6.zip");
    std::vector<double> unsere, zip, zurueck, unzip;
    for (int i = 0; i < 3; ++i) {
        QFile::remove(archiv);
        unsere.push_back(fensterLauf(daten, sicherung, true));
        QFile::remove(zipArchiv);
        zip.push_back(laufen(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-6"), zipArchiv,
                                                     QStringLiteral("Kunden.mdb")}, daten));
        zurueck.push_back(fensterLauf(daten, sicherung, false));
        const QString ziel = sicherung + QStringLiteral("entpackt");
        QDir().mkpath(ziel);
        unzip.push_back(laufen(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), zipArchiv,
                                                         QStringLiteral("-d"), ziel}, daten));
    }
    print("sicherung_datei_mb", QFileInfo(datei).size() / 1048576.0, "MB");
    print("sicherung_archiv_mb", QFileInfo(archiv).size() / 1048576.0, "MB");
    print("zip6_archiv_mb", QFileInfo(zipArchiv).size() / 1048576.0, "MB");
    print("sicherung_200mb", median(unsere), "s");
    print("zip6_200mb", median(zip), "s");
    print("sicherung_ratio", median(unsere) / median(zip), "x");
    print("ruecksicherung_200mb", median(zurueck), "s");
    print("unzip_200mb", median(unzip), "s");
    print("ruecksicherung_ratio", median(zurueck) / median(unzip), "x");
    return 0;
}
