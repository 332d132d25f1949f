// Compaction and repair of database files: the old file is never lost or changed by a failure.
#include "mainwindow/DatenbankWartung.h"
#include "startup/Landeseinstellungen.h"
#include "startup/Programmzustand.h"

#include "Dao.h"
#include "DaoError.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace dao;

namespace {
// Used to show that a file is unchanged byte for byte. A file that cannot be opened gives an empty
// array, which differs from the hash of any file, even an empty one.
QByteArray hashVon(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs SQL directly on the SQLite handle, past the DAO layer. The message is copied before it is
// freed because the text belongs to SQLite. QFAIL ends just this function; the caller runs on with
// the failure recorded.
void roh(sqlite3* h, const char* sql)
{
    char* fehler = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &fehler) != SQLITE_OK) {
        const QString text = QString::fromUtf8(fehler);
        sqlite3_free(fehler);
        QFAIL(qPrintable(text));
    }
}

// A database with a table "Kunden" of `zeilen` rows (every second one deleted when asked), a
// stored query and a second, empty table.
void datenbankAnlegen(const QString& pfad, int zeilen, bool loeschen)
{
    DBEngine engine;
    DatabasePtr db = engine.Workspaces(0).CreateDatabase(pfad);
    auto td = db->CreateTableDef(QStringLiteral("Kunden"));
    td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dbLong));
    td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dbText, 200));
    db->GetTableDefs().Append(td);
    auto leer = db->CreateTableDef(QStringLiteral("Orte"));
    leer->GetFields().Append(leer->CreateField(QStringLiteral("Ort"), dbText, 50));
    db->GetTableDefs().Append(leer);
    db->CreateQueryDef(QStringLiteral("Alle Kunden"), QStringLiteral("SELECT * FROM [Kunden]"));
    // The recursive query counts from 1 to the wanted number and so fills the table in one
    // statement. "%0150d" pads the number to 150 digits, which makes the rows big enough to spread
    // over many pages: the name in row 7 has 158 characters, within the field's 200.
    const QByteArray fuellen = "WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < " + QByteArray::number(zeilen)
                             + ") INSERT INTO Kunden(Nr, Name) SELECT i, printf('Kunde %d %0150d', i, i) FROM z";
    roh(db->handle(), fuellen.constData());
    // Deleting the even numbers leaves half of the rows, 2000 of 4000, and gives the compaction
    // space to win back.
    if (loeschen)
        roh(db->handle(), "DELETE FROM Kunden WHERE Nr % 2 = 0");
    // The file has to be closed before the tests compact, damage or hash it, as an open connection
    // would count as use by someone else.
    db->Close();
}

// Opens the file read-only through an engine of its own, so counting neither changes the file nor
// depends on a connection the test holds. The name is put in brackets as it is.
long long zeilenVon(const QString& pfad, const QString& tabelle)
{
    DBEngine engine;
    DatabasePtr db = engine.Workspaces(0).OpenDatabase(pfad, false, true);
    RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM [%1]").arg(tabelle), dbOpenSnapshot);
    const long long n = (*rs)[0].Value().toLongLong();
    rs->Close();
    db->Close();
    return n;
}

// The child of the kill test: compacts the file it is given and says when the work runs.
int kindKomprimiert(const QString& pfad)
{
    DBEngine engine;
    bool gemeldet = false;
    // The callback is asked again and again during the work, and false means go on. Its first call
    // proves that the work has begun. The line is flushed because output to a pipe is buffered and
    // the parent would otherwise wait for it.
    DateiKomprimieren(engine, pfad, [&] {
        if (!gemeldet) {
            std::fputs("laeuft\n", stdout);
            std::fflush(stdout);
            gemeldet = true;
        }
        // A pause of 200 microseconds per call stretches the work, so that the parent's kill can
        // hit it halfway.
        usleep(200);
        return false;
    });
    return 0;
}
} // namespace

class TestWartung : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. The German locale gives the dot as thousands separator that the
    // size messages are checked for, and it is set before the number formats are built.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ZahlenformateAufbauen();
    }

    void freierName()
    {
        QTemporaryDir dir;
        const QString alt = dir.filePath(QStringLiteral("Kunden.mdb"));
        QCOMPARE(FreierKomprimierungsname(alt), dir.filePath(QStringLiteral("Kunden.mdc")));
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        // With .mdc taken, the last letter moves on by one to .mdd.
        QFile(dir.filePath(QStringLiteral("Kunden.mdc"))).open(QIODevice::WriteOnly);
        QCOMPARE(FreierKomprimierungsname(alt), dir.filePath(QStringLiteral("Kunden.mdd")));
    }

    void komprimiertMitGleichenDaten()
    {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("Kunden.mdb"));
        datenbankAnlegen(pfad, 4000, true);
        const qint64 vorher = QFileInfo(pfad).size();
        DBEngine engine;
        const KomprimierungsErgebnis e = DateiKomprimieren(engine, pfad);
        QVERIFY2(e.ok, qPrintable(e.fehlerText));
        QCOMPARE(e.alteGroesse, vorher);
        QVERIFY(e.neueGroesse < vorher);
        QCOMPARE(QFileInfo(pfad).size(), e.neueGroesse);
        // The compacted copy has taken over the name of the original, so nothing may remain under
        // the name it was to be written to.
        QVERIFY(!QFileInfo::exists(e.neuerPfad));
        QCOMPARE(zeilenVon(pfad, QStringLiteral("Kunden")), 2000);
        DatabasePtr db = engine.Workspaces(0).OpenDatabase(pfad);
        QVERIFY(db->GetTableDefs().Contains(QStringLiteral("Orte")));
        QVERIFY(db->GetQueryDefs().Contains(QStringLiteral("Alle Kunden")));
        db->Close();
        // The sizes in the message carry thousands separators and no decimals.
        const QString meldung = KomprimierungsMeldung(pfad, e);
        QVERIFY(meldung.startsWith(QStringLiteral("Das Komprimieren wurde erfolgreich beendet!\r\rDie Datei wurde von ")));
        QVERIFY2(meldung.contains(QLocale().toString(vorher) + QStringLiteral(" Bytes auf ")), qPrintable(meldung));
        // Guards the check above: a size below 1000 would have no separator and the message would
        // prove nothing about the format.
        QVERIFY(QLocale().toString(vorher).contains(QLatin1Char('.')));

        // Nothing to gain: the success line alone.
        const KomprimierungsErgebnis zweite = DateiKomprimieren(engine, pfad);
        // The file was compacted a moment ago, so a second run saves nothing and the sentence with
        // the two sizes is left out.
        QVERIFY(zweite.ok);
        QCOMPARE(KomprimierungsMeldung(pfad, zweite), QStringLiteral("Das Komprimieren wurde erfolgreich beendet!"));
    }

    // The copy's check finds what a lost or changed write leaves in the file.
    void strukturpruefungDerKopie_data()
    {
        // QTest runs the test of the same name once per row. "schaden" selects the damage and
        // "heil" says whether the file should still pass; the undamaged row shows that the check
        // does not reject a good file.
        QTest::addColumn<QString>("schaden");
        QTest::addColumn<bool>("heil");
        QTest::newRow("unversehrt") << "" << true;
        QTest::newRow("Seiten in der Mitte ueberschrieben") << "ueberschrieben" << false;
        QTest::newRow("Ende abgeschnitten") << "abgeschnitten" << false;
        QTest::newRow("Seiten in der Mitte genullt") << "genullt" << false;
    }
    void strukturpruefungDerKopie()
    {
        QFETCH(QString, schaden);
        QFETCH(bool, heil);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("Kunden.mdb"));
        datenbankAnlegen(pfad, 3000, false);
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (schaden == QLatin1String("ueberschrieben") || schaden == QLatin1String("genullt")) {
            // The integer division rounds the middle down to a multiple of 4096. A file of 602112
            // bytes, 147 blocks, has its middle at 301056 and is written from 299008, block 73.
            // The 8192 bytes then cover two whole blocks.
            f.seek(f.size() / 2 / 4096 * 4096);
            f.write(QByteArray(8192, schaden == QLatin1String("genullt") ? '\0' : '\xA5'));
        } else if (schaden == QLatin1String("abgeschnitten")) {
            // Cuts exactly three blocks of 4096 bytes, so the remaining file still ends on a block
            // boundary and the odd length cannot give the damage away.
            f.resize(f.size() - 3 * 4096);
        }
        // Closing writes out what QFile still buffers; the check opens the file by its path and
        // would otherwise see the old content.
        f.close();
        const QString befund = KopieStrukturPruefen(pfad);
        // An empty finding means sound. The text is printed on failure, so an unexpected finding
        // can be read in the test output.
        QVERIFY2(befund.isEmpty() == heil, qPrintable(befund));
    }

    // Every failure leaves the original byte for byte and no copy behind.
    void fehlschlagLaesstOriginal_data()
    {
        // Four ways to fail, at different points of the run: before the copy can be created, while
        // it is being written, because the file is in use, and on the user's request. The checks
        // at the end of the test are common to them.
        QTest::addColumn<QString>("art");
        QTest::newRow("Ordner nicht beschreibbar") << "ordner";
        QTest::newRow("Schreibfehler auf halbem Weg") << "schreibfehler";
        QTest::newRow("von anderem Prozess geoeffnet") << "anderer";
        QTest::newRow("abgebrochen") << "abbruch";
    }
    void fehlschlagLaesstOriginal()
    {
        QFETCH(QString, art);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("Kunden.mdb"));
        datenbankAnlegen(pfad, 6000, true);
        const QByteArray vorher = hashVon(pfad);
        DBEngine engine;
        KomprimierungsErgebnis e;
        if (art == QLatin1String("ordner")) {
            // The immutable flag keeps even root from creating files in the folder, which plain
            // permissions would not. Setting it needs rights and a file system that supports it,
            // hence the skip.
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir.path()}) != 0)
                QSKIP("chattr +i is not available here");
            e = DateiKomprimieren(engine, pfad);
            // The flag has to go before anything else is checked, otherwise the temporary folder
            // could not be removed.
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir.path()});
        } else if (art == QLatin1String("schreibfehler")) {
            // The file system refuses writes beyond half the database's size.
            std::signal(SIGXFSZ, SIG_IGN);
            // The limit applies to the whole process, so the old one is kept and put back straight
            // after the run. Only the soft limit is lowered, which is why it can be raised again
            // without special rights. With SIGXFSZ ignored, a write beyond the limit returns an
            // error and does not end the process.
            rlimit alt{};
            getrlimit(RLIMIT_FSIZE, &alt);
            rlimit grenze = alt;
            grenze.rlim_cur = rlim_t(QFileInfo(pfad).size() / 4);
            setrlimit(RLIMIT_FSIZE, &grenze);
            e = DateiKomprimieren(engine, pfad);
            setrlimit(RLIMIT_FSIZE, &alt);
        } else if (art == QLatin1String("anderer")) {
            QProcess anderer;
            // The sqlite3 shell plays the other process. Its output is awaited so that it is known
            // to be up and working on the file before the compaction starts.
            anderer.start(QStringLiteral("sqlite3"), {pfad});
            QVERIFY(anderer.waitForStarted());
            anderer.write("SELECT 'bereit';\n");
            QVERIFY(anderer.waitForReadyRead(5000));
            e = DateiKomprimieren(engine, pfad);
            // The end of its input makes the shell quit, and it is waited for so that the file is
            // free for the checks below.
            anderer.closeWriteChannel();
            anderer.waitForFinished();
            QCOMPARE(e.fehlerNummer, 3045);
        } else {
            // The first two calls return false and the third true, so the cancel comes after the
            // work has begun and not before it.
            int aufrufe = 0;
            e = DateiKomprimieren(engine, pfad, [&] { return ++aufrufe > 2; });
            QVERIFY(e.abgebrochen);
            QVERIFY(KomprimierungsMeldung(pfad, e).startsWith(QStringLiteral("Die Komprimierung wurde abgebrochen.")));
        }
        QVERIFY(!e.ok);
        QCOMPARE(hashVon(pfad), vorher);
        // Lists whatever files are in the folder, so a leftover under any name would be noticed,
        // not just one under the expected name of the copy.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kunden.mdb")});
        if (!e.abgebrochen) {
            const QString meldung = KomprimierungsMeldung(pfad, e);
            QVERIFY(meldung.startsWith(QStringLiteral("Fehler bei der Komprimierung von:\r\r") + pfad + QStringLiteral("\r\rFehler: ")));
            QVERIFY(meldung.contains(QStringLiteral("\rBeschreibung: ")));
        }
    }

    // "Abbrechen" in the progress window stops the work; the database stays as it was.
    void abbrechenImFortschrittsfenster()
    {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("Kunden.mdb"));
        datenbankAnlegen(pfad, 6000, true);
        const QByteArray vorher = hashVon(pfad);
        DBEngine engine;
        WartungsFortschritt fortschritt(QStringLiteral("Die Datenbank wird komprimiert..."));
        // The progress window is given the path the copy is going to have and the size of the old
        // file. The path is worked out beforehand with the same function that the compaction's
        // free name comes from in the first test.
        fortschritt.DateiBeobachten(FreierKomprimierungsname(pfad), QFileInfo(pfad).size());
        QProgressDialog* dialog = fortschritt.Dialog();
        QCOMPARE(dialog->maximum(), 100);
        QPushButton* knopf = dialog->findChild<QPushButton*>();
        QVERIFY(knopf);
        QCOMPARE(knopf->text(), QStringLiteral("Abbrechen"));
        // No event loop runs in this test before the compaction, so the click stays queued until
        // events are processed during the work. That also shows that the window reacts while the
        // database is being compacted.
        QTimer::singleShot(0, knopf, [knopf] { knopf->click(); });
        const KomprimierungsErgebnis e = DateiKomprimieren(engine, pfad, fortschritt.abbruch());
        QVERIFY(e.abgebrochen);
        QCOMPARE(hashVon(pfad), vorher);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kunden.mdb")});
    }

    void killWaehrendDerKomprimierung()
    {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("Gross.mdb"));
        datenbankAnlegen(pfad, 60000, true);
        QProcess kind;
        // The child is this same program. The variable makes its main compact the given file and
        // leave without running any tests.
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("DATORA_KIND_KOMPRIMIERT"), pfad);
        kind.setProcessEnvironment(umgebung);
        kind.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(kind.waitForStarted());
        // Waits for the child's line, so that the kill does not come before the work has started.
        // The short wait after it lets the copy grow.
        QVERIFY(kind.waitForReadyRead(20000));
        QTest::qWait(150);
        // QProcess::kill sends SIGKILL to the child alone; a child that has already ended has no
        // process id any more, and kill(0) would end the whole process group of the test run.
        kind.kill();
        kind.waitForFinished();
        // Of 60000 rows the even ones were deleted, so 30000 must still be readable in the
        // original, whatever point the child had reached.
        QCOMPARE(zeilenVon(pfad, QStringLiteral("Kunden")), 30000);
        QVERIFY(!QFileInfo::exists(pfad + QStringLiteral("-journal")));
        // The next compaction removes what the killed one left, and says so; what belongs to
        // another database stays.
        QFile fremd(dir.filePath(QStringLiteral("Gross2.mdc.komprimieren")));
        QVERIFY(fremd.open(QIODevice::WriteOnly));
        fremd.close();
        // The leftovers are listed before the next compaction removes them. The list may be empty
        // if the child was already finished, so the message is checked only when there was
        // something to remove.
        const QStringList reste = QDir(dir.path()).entryList({QStringLiteral("Gross.mdc.komprimieren*")}, QDir::Files);
        DBEngine engine;
        const KomprimierungsErgebnis e = DateiKomprimieren(engine, pfad);
        QVERIFY2(e.ok, qPrintable(e.fehlerText));
        QCOMPARE(zeilenVon(pfad, QStringLiteral("Kunden")), 30000);
        // QDir lists by name, and the reported leftovers have to come in that same order.
        QCOMPARE(e.entfernteReste, reste);
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.komprimieren*")}, QDir::Files) == QStringList{QStringLiteral("Gross2.mdc.komprimieren")});
        if (!reste.isEmpty())
            QVERIFY(KomprimierungsMeldung(pfad, e).contains(QStringLiteral("Entfernt wurde, was ein abgebrochener Lauf")));
    }

    void reparaturBehaeltDasOriginal()
    {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("Kaputt.mdb"));
        datenbankAnlegen(pfad, 3000, false);
        {
            // Pages in the middle of the table overwritten.
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(8192, '\xA5'));
        }
        const QByteArray beschaedigt = hashVon(pfad);
        DBEngine engine;
        const ReparaturErgebnis e = DateiReparieren(engine, pfad);
        QVERIFY2(e.ok, qPrintable(e.fehlerText));
        QVERIFY(e.beschaedigt);
        QVERIFY(!e.aufbewahrtAls.isEmpty());
        // The damaged file is kept under another name with its bytes unchanged, so whatever the
        // repair could not read is still there.
        QCOMPARE(hashVon(e.aufbewahrtAls), beschaedigt);
        const long long gerettet = zeilenVon(pfad, QStringLiteral("Kunden"));
        // The overwritten pages cost some of the 3000 rows but not all. Both limits count: 0 would
        // mean nothing was rescued, 3000 that the damage missed the table.
        QVERIFY(gerettet > 0 && gerettet < 3000);
        const QString meldung = ReparaturMeldung(pfad, e);
        QVERIFY(meldung.contains(pfad));
        QVERIFY(meldung.contains(e.aufbewahrtAls));
        QVERIFY(meldung.contains(QStringLiteral("Nicht gerettet werden konnte:")));

        // A sound file: nothing to repair, nothing renamed; what a killed repair left goes.
        for (const char* rest : {"Kaputt.mdb.reparatur", "Kaputt.mdb.reparatur-journal", "Kaputt2.mdb.reparatur"}) {
            // The leftovers are simulated by empty files. The one starting with "Kaputt2" belongs
            // to another database and must survive, so a match on the beginning "Kaputt" would be
            // too wide.
            QFile f(dir.filePath(QString::fromUtf8(rest)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Taken after the first repair, so this is the hash of the repaired file, which the second
        // run must not touch.
        const QByteArray heil = hashVon(pfad);
        const ReparaturErgebnis zweite = DateiReparieren(engine, pfad);
        QVERIFY(zweite.ok && !zweite.beschaedigt);
        QCOMPARE(hashVon(pfad), heil);
        QCOMPARE(zweite.entfernteReste, (QStringList{QStringLiteral("Kaputt.mdb.reparatur"), QStringLiteral("Kaputt.mdb.reparatur-journal")}));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Kaputt2.mdb.reparatur"))));
        QVERIFY(ReparaturMeldung(pfad, zweite).contains(QStringLiteral("Kaputt.mdb.reparatur-journal")));
    }
};

int main(int argc, char** argv)
{
    // Looked at before QApplication and the tests exist, which is why the file has its own main in
    // place of QTEST_MAIN. Without this branch the child would run the whole test again and start
    // further children.
    const QByteArray kind = qgetenv("DATORA_KIND_KOMPRIMIERT");
    if (!kind.isEmpty())
        return kindKomprimiert(QString::fromLocal8Bit(kind));
    QApplication app(argc, argv);
    TestWartung t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_wartung.moc"
