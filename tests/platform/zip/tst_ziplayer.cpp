// The ZIP layer against the zip, unzip and python3 programs as independent readers and writers.
#include "ZipLayer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace datora::zip;

namespace {

// Fills n bytes from a generator with a fixed seed, so the same seed gives the same bytes in each
// run and a test can build its expected content again. The generator writes whole 32-bit words,
// 200000 bytes being 50000 words, so n must be a multiple of 4 or the last bytes stay
// uninitialized. Random bytes hardly compress, which keeps the archives about as large as their
// input.
QByteArray zufall(qint64 n, quint32 saat)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(saat);
    g.fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
    return b;
}

// QVERIFY and QCOMPARE work by returning from the function they stand in. A failure here marks the
// test as failed but by default returns to the caller, which goes on running.
void schreibe(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(inhalt), inhalt.size());
}

// A file that can't be opened yields the marker "<fehlt>" instead of an empty array, so a
// comparison can tell a missing file from an empty one.
QByteArray lies(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Runs a program to its end and returns its exit code. A program that does not start, crashes or
// takes longer than 120 seconds gives -1, so a comparison with 0 covers those cases too.
int lauf(const QString& programm, const QStringList& argumente, QByteArray* ausgabe = nullptr)
{
    QProcess p;
    // Error output goes into the same buffer as normal output, so that ausgabe also holds what the
    // program complains about.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programm, argumente);
    if (!p.waitForFinished(120000))
        return -1;
    if (ausgabe)
        *ausgabe = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Passes the script as one argument without a shell, so its quotes and line breaks arrive
// unchanged. A failed assert in the script ends python with a nonzero code. Its traceback is
// logged here because the caller's QCOMPARE shows just the number.
int python(const QString& skript)
{
    QByteArray aus;
    const int rc = lauf(QStringLiteral("python3"), {QStringLiteral("-c"), skript}, &aus);
    if (rc != 0)
        qWarning() << aus;
    return rc;
}

// Records the events of a run.
struct Protokoll : ZipListener {
    QStringList ereignisse;
    QList<int> fehler;
    QList<ZipEintrag> liste;
    int abbruchNach = -1;   // cancel at the n-th question
    int fragen = 0;
    void fileStartedCompressing(const QString& n) override { ereignisse << QStringLiteral("start ") + n; }
    // The compressed size is reduced to 1 or 0, since the exact figure depends on the compressor
    // and would tie the tests to one zlib build.
    void fileCompressed(const QString& n, qint64 s, qint64 c) override
    { ereignisse << QStringLiteral("fertig %1 %2 %3").arg(n).arg(s).arg(c > 0 ? 1 : 0); }
    void fileStartedDecompressing(const QString& n) override { ereignisse << QStringLiteral("entpacke ") + n; }
    void fileDecompressed(const QString& n) override { ereignisse << QStringLiteral("entpackt ") + n; }
    void fileInfo(const ZipEintrag& e) override { liste << e; }
    void onError(int code) override { fehler << code; }
    void processMessages(bool& cancel) override
    {
        ++fragen;
        // The counter goes up before the comparison: with abbruchNach at 2, questions 1 and 2 pass
        // and the third sets cancel, as does every later one. 0 cancels at the first question, and
        // -1 switches cancelling off.
        if (abbruchNach >= 0 && fragen > abbruchNach)
            cancel = true;
    }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the test of the same name. The tests share one temporary folder, which goes away
// with this object, and keep apart by using different names below it. A new test needs a folder
// name of its own, because files of earlier tests are still there.
class TestZipLayer : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QString pfad(const QString& name) const { return mDir.filePath(name); }

    // Creates missing parents as well: "rund/quelle" also makes "rund", where the test then puts
    // its archive. A folder that exists already is kept with its content.
    QString neuerOrdner(const QString& name)
    {
        QDir(mDir.path()).mkpath(name);
        return pfad(name);
    }

private slots:
    void dateiListen_data();
    void dateiListen();
    void eintragsnamen_data();
    void eintragsnamen();
    void rundreiseMitUnzip();
    void ersetztGleichnamigeOhneGrossKlein();
    void fremdeArchiveLesen();
    void cp437NamenLesen();
    void feindlichesArchiv_data();
    void feindlichesArchiv();
    void zielAusserhalbDesOrdners();
    void fehlercodes();
    void abbruchLaesstArchivUnveraendert();
    void abbruchBeimEntpacken();
    void getoeteteRuecksicherung();
    void schreibfehlerBeiDateigrenze();
    void testUndReparatur();
    void reparaturOhneVerzeichnis();
    void texteNieLeer();
};

// Each row gives a file specification, a name to try against it, whether the name matches, and how
// many patterns the specification splits into.
void TestZipLayer::dateiListen_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passt");
    QTest::addColumn<int>("anzahl");
    // "*.*" has to take names without a dot too, as under DOS. A literal reading of the pattern
    // would leave such files out of a backup.
    QTest::newRow("alles") << "*.*" << "OHNEPUNKT" << true << 1;
    // A blank inside quotes belongs to the name, a blank between quoted parts separates them, so
    // this text holds two patterns and not three.
    QTest::newRow("quoted blank") << "\"Mein Bericht.LST\" \"B.MSK\"" << "mein bericht.lst" << true << 2;
    // The pattern must cover the name to its end: "*.DB" stops before the F of DBF and so does not
    // match.
    QTest::newRow("whole name") << "\"*.DB\"" << "KUNDEN.DBF" << false << 1;
    QTest::newRow("two-letter ending") << "\"*.DB\"" << "kunden.db" << true << 1;
    QTest::newRow("four-letter") << "\"*.TSK\"" << "a.tsk" << true << 1;
    QTest::newRow("question mark") << "\"A?.MDB\"" << "AB.mdb" << true << 1;
    QTest::newRow("no partial") << "\"KUNDEN.MDB\"" << "ALTKUNDEN.MDB" << false << 1;
    // Plus sign, parentheses and dot stand for themselves. If the matching is built on regular
    // expressions, they have to be escaped first.
    QTest::newRow("regex chars") << "\"a+b(1).txt\"" << "A+B(1).TXT" << true << 1;
}

void TestZipLayer::dateiListen()
{
    QFETCH(QString, spec);
    QFETCH(QString, name);
    QFETCH(bool, passt);
    QFETCH(int, anzahl);
    const QStringList liste = dateiListeAusSpec(spec);
    QCOMPARE(liste.size(), anzahl);
    QCOMPARE(passtZuSpec(name, liste), passt);
}

// Names are judged by their path parts. Two dots count as a step upwards when they are a whole
// part, so "a..b.txt" passes while "a/../../x" does not. Backslashes, drive letters, empty names
// and empty parts are refused as well.
void TestZipLayer::eintragsnamen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sicher");
    QTest::newRow("plain") << "KUNDEN.MDB" << true;
    QTest::newRow("subfolder") << "Hilfe/index.html" << true;
    QTest::newRow("dots in name") << "a..b.txt" << true;
    QTest::newRow("parent") << "../x" << false;
    QTest::newRow("parent inside") << "a/../../x" << false;
    QTest::newRow("absolute") << "/etc/x" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("drive") << "C:x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("double slash") << "a//b" << false;
}

void TestZipLayer::eintragsnamen()
{
    QFETCH(QString, name);
    QFETCH(bool, sicher);
    QCOMPARE(ZipLayer::isSafeEntryName(name), sicher);
}

// Packs a folder, has unzip and python check the result, then unpacks it with the same ZipLayer
// object and lists it. The three files cover a name with umlauts and a blank, an empty file, and 5
// MiB that hardly compress.
void TestZipLayer::rundreiseMitUnzip()
{
    const QString quelle = neuerOrdner(QStringLiteral("rund/quelle"));
    const QByteArray gross = zufall(5 * 1024 * 1024, 7);
    schreibe(quelle + QStringLiteral("/Größe Übersicht.LST"), "äöü ÄÖÜ ß\r\n");
    schreibe(quelle + QStringLiteral("/leer.txt"), QByteArray());
    schreibe(quelle + QStringLiteral("/zufall.bin"), gross);

    ZipLayer zip;
    Protokoll p;
    zip.setListener(&p);
    zip.ArchivePath = pfad(QStringLiteral("rund/Sicherung.ZIP"));
    zip.SourceFolder = quelle;
    QCOMPARE(zip.Compress(), 0);
    QVERIFY(p.fehler.isEmpty());
    QVERIFY(p.ereignisse.contains(QStringLiteral("start zufall.bin")));
    // The size in the expected event is 5 * 1024 * 1024 = 5242880. The final 1 says that a
    // compressed size above zero was reported.
    QVERIFY(p.ereignisse.contains(QStringLiteral("fertig zufall.bin %1 1").arg(gross.size())));

    QByteArray aus;
    QCOMPARE(lauf(QStringLiteral("unzip"), {QStringLiteral("-t"), zip.ArchivePath}, &aus), 0);
    QVERIFY2(aus.contains("No errors detected"), aus.constData());
    // python reads the UTF-8 names back as they were.
    QCOMPARE(python(QStringLiteral("import zipfile,sys; n=sorted(zipfile.ZipFile('%1').namelist());"
                                   "assert n==['Größe Übersicht.LST','leer.txt','zufall.bin'], n").arg(zip.ArchivePath)), 0);

    const QString ziel = neuerOrdner(QStringLiteral("rund/ziel"));
    zip.Mode = ZipLayer::Entpacken;
    zip.TargetFolder = ziel;
    QCOMPARE(zip.Extract(), 0);
    QCOMPARE(lies(ziel + QStringLiteral("/zufall.bin")), gross);
    QCOMPARE(lies(ziel + QStringLiteral("/Größe Übersicht.LST")), QByteArray("äöü ÄÖÜ ß\r\n"));
    // Existence is checked apart from the size, because QFileInfo also reports size 0 for a file
    // that is not there.
    QVERIFY(QFileInfo::exists(ziel + QStringLiteral("/leer.txt")));
    QCOMPARE(QFileInfo(ziel + QStringLiteral("/leer.txt")).size(), 0);
    // ZIP keeps times in steps of two seconds. A file changed at 12:00:07 comes back as 12:00:06,
    // and halving both second counts makes them equal.
    QCOMPARE(QFileInfo(ziel + QStringLiteral("/zufall.bin")).lastModified().toSecsSinceEpoch() / 2,
             QFileInfo(quelle + QStringLiteral("/zufall.bin")).lastModified().toSecsSinceEpoch() / 2);
    // Temporary files carry ".datora" in their names. QDir::Hidden is needed to see those that
    // begin with a dot.
    QVERIFY(QDir(ziel).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".datora")).isEmpty());

    zip.Mode = ZipLayer::Auflisten;
    QCOMPARE(zip.Extract(), 0);
    // The listener's list is not cleared between the runs, so a count of 3 also requires that
    // packing and unpacking reported nothing through fileInfo.
    QCOMPARE(p.liste.size(), 3);
}

void TestZipLayer::ersetztGleichnamigeOhneGrossKlein()
{
    const QString quelle = neuerOrdner(QStringLiteral("ersetzen/q"));
    schreibe(quelle + QStringLiteral("/KUNDEN.MDB"), "alt");
    schreibe(quelle + QStringLiteral("/bleibt.txt"), "bleibt");
    ZipLayer zip;
    zip.ArchivePath = pfad(QStringLiteral("ersetzen/a.zip"));
    zip.SourceFolder = quelle;
    QCOMPARE(zip.Compress(), 0);

    // The old spelling has to leave the source folder, or both would be found by the second run.
    // bleibt.txt goes too, so that it can be in the archive afterwards only if Compress() carried
    // it over from the old one.
    QFile::remove(quelle + QStringLiteral("/KUNDEN.MDB"));
    QFile::remove(quelle + QStringLiteral("/bleibt.txt"));
    schreibe(quelle + QStringLiteral("/Kunden.mdb"), "neu");
    zip.FileSpec = QStringLiteral("\"kunden.MDB\"");
    QCOMPARE(zip.Compress(), 0);
    // Compress() merges into an existing archive: the entry is replaced and takes the new
    // spelling, and entries outside the specification stay.
    QCOMPARE(zip.EntryNames(), (QStringList{QStringLiteral("Kunden.mdb"), QStringLiteral("bleibt.txt")}));

    // Restore into a folder holding the other spelling keeps that file's spelling.
    const QString ziel = neuerOrdner(QStringLiteral("ersetzen/z"));
    schreibe(ziel + QStringLiteral("/KUNDEN.MDB"), "vorher");
    zip.TargetFolder = ziel;
    zip.Mode = ZipLayer::Entpacken;
    zip.FileSpec = QStringLiteral("\"KUNDEN.MDB\"");
    QCOMPARE(zip.Extract(), 0);
    // Exactly one file may be there. On a file system that respects case, writing under the
    // entry's own name would leave Kunden.mdb beside the old KUNDEN.MDB.
    QCOMPARE(QDir(ziel).entryList(QDir::Files), QStringList{QStringLiteral("KUNDEN.MDB")});
    QCOMPARE(lies(ziel + QStringLiteral("/KUNDEN.MDB")), QByteArray("neu"));

    // The session form: one open, many files, one close.
    zip.SourceFolder = quelle;
    schreibe(quelle + QStringLiteral("/c.txt"), "c");
    QCOMPARE(zip.Open(), 0);
    // AddFile() takes a name relative to SourceFolder, AddFileAs() a full path with the entry name
    // and time to store. FileSpec still holds "KUNDEN.MDB" at this point and does not keep c.txt
    // out.
    QCOMPARE(zip.AddFile(QStringLiteral("c.txt")), 0);
    QCOMPARE(zip.AddFileAs(quelle + QStringLiteral("/c.txt"), QStringLiteral("c_(Kopie_1).txt"),
                           QDateTime(QDate(2026, 12, 26), QTime(10, 0))), 0);
    // A missing file is reported with 341 but does not spoil the session: Close() still succeeds
    // and the two files added before are kept.
    QCOMPARE(zip.AddFile(QStringLiteral("fehlt.txt")), 341);
    QCOMPARE(zip.Close(), 0);
    const QList<ZipEintrag> e = zip.Entries();
    // Two entries from before, Kunden.mdb and bleibt.txt, plus c.txt and its copy under the other
    // name.
    QCOMPARE(e.size(), 4);
    QCOMPARE(e.last().name, QStringLiteral("c_(Kopie_1).txt"));
    // The time given has even seconds, so it survives ZIP's two-second steps and can be compared
    // exactly.
    QCOMPARE(e.last().zeit, QDateTime(QDate(2026, 12, 26), QTime(10, 0)));
}

// Reads archives made by zip and by python's zipfile module. The long run of x compresses
// strongly, and the different text at its end shows that the stream was unpacked to its last byte.
void TestZipLayer::fremdeArchiveLesen()
{
    const QString q = neuerOrdner(QStringLiteral("fremd/q"));
    schreibe(q + QStringLiteral("/daten.txt"), QByteArray(100000, 'x') + "ende");
    schreibe(q + QStringLiteral("/Müller.txt"), "ü");
    // Both programs store the names as given on the command line. Started inside the source
    // folder, they write plain names without a path. The working directory belongs to the whole
    // process, so it is moved away again afterwards.
    QDir::setCurrent(q);
    QCOMPARE(lauf(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-9"), pfad(QStringLiteral("fremd/zip.zip")),
                                           QStringLiteral("daten.txt"), QStringLiteral("Müller.txt")}), 0);
    QCOMPARE(lauf(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("zipfile"), QStringLiteral("-c"),
                                               pfad(QStringLiteral("fremd/py.zip")), QStringLiteral("daten.txt"),
                                               QStringLiteral("Müller.txt")}), 0);
    QDir::setCurrent(mDir.path());
    for (const char* archiv : {"fremd/zip.zip", "fremd/py.zip"}) {
        ZipLayer zip;
        zip.ArchivePath = pfad(QString::fromLatin1(archiv));
        zip.Mode = ZipLayer::Entpacken;
        zip.TargetFolder = neuerOrdner(QString::fromLatin1(archiv) + QStringLiteral(".aus"));
        QCOMPARE(zip.Test(zip.ArchivePath), 0);
        QCOMPARE(zip.Extract(), 0);
        QCOMPARE(lies(zip.TargetFolder + QStringLiteral("/daten.txt")), QByteArray(100000, 'x') + "ende");
        QCOMPARE(lies(zip.TargetFolder + QStringLiteral("/Müller.txt")), QByteArray("ü"));
    }
}

void TestZipLayer::cp437NamenLesen()
{
    // A name in the old DOS code page, without the UTF-8 flag: "Größe.txt" as 47 72 94 E1 65.
    const QString archiv = pfad(QStringLiteral("cp437.zip"));
    // python would set the UTF-8 flag for a name with umlauts, so the archive is written with the
    // plain name GrABe and patched afterwards. A and B each become one byte, which leaves lengths
    // and offsets valid, and replace() changes the local header and the central directory alike.
    // The checksum covers the content, not the name.
    QCOMPARE(python(QStringLiteral("import zipfile\n"
                                   "z=zipfile.ZipFile('%1','w'); z.writestr('GrABe.txt','x'); z.close()\n"
                                   "b=open('%1','rb').read().replace(b'GrABe',b'Gr\\x94\\xe1e'); open('%1','wb').write(b)\n").arg(archiv)), 0);
    ZipLayer zip;
    zip.ArchivePath = archiv;
    QCOMPARE(zip.EntryNames(), QStringList{QStringLiteral("Größe.txt")});
}

// Each row is a piece of python that fills an open archive z. gut.txt comes first, so an extractor
// that checks names one by one while writing would already have left it behind when it reaches the
// bad entry.
void TestZipLayer::feindlichesArchiv_data()
{
    QTest::addColumn<QString>("python");
    QTest::newRow("parent") << "z.writestr('gut.txt','g'); z.writestr('../x','boese')";
    QTest::newRow("absolute") << "z.writestr('gut.txt','g'); z.writestr('%1/abs_x','boese')";
    // Two levels of escaping: the four backslashes are two in the python source and one in the
    // entry name, ..\x.
    QTest::newRow("backslash") << "z.writestr('gut.txt','g'); z.writestr('..\\\\x','boese')";
    // System 3 is Unix, and the upper 16 bits of external_attr then hold the file mode. 0o120777
    // marks a symbolic link, whose target is the entry's content, here the folder outside the
    // target.
    QTest::newRow("symlink") << "i=zipfile.ZipInfo('link'); i.create_system=3; i.external_attr=0o120777<<16; "
                                "z.writestr('gut.txt','g'); z.writestr(i,'%1')";
}

void TestZipLayer::feindlichesArchiv()
{
    QFETCH(QString, python);
    const QString aussen = neuerOrdner(QStringLiteral("feind/%1").arg(QTest::currentDataTag()));
    // The target lies inside aussen, so an entry ../x would land in aussen, where the listing
    // below would show it.
    const QString ziel = neuerOrdner(QStringLiteral("feind/%1/ziel").arg(QTest::currentDataTag()));
    const QString archiv = aussen + QStringLiteral("/a.zip");
    // The leading :: is needed because the fetched variable python hides the function of that
    // name. Only rows with a %1 go through arg() first, since Qt warns when there is no marker to
    // replace.
    QCOMPARE(::python(QStringLiteral("import zipfile\nz=zipfile.ZipFile('%1','w')\n%2\nz.close()")
                          .arg(archiv, python.contains(QStringLiteral("%1")) ? python.arg(aussen) : python)), 0);
    ZipLayer zip;
    Protokoll p;
    zip.setListener(&p);
    zip.ArchivePath = archiv;
    zip.TargetFolder = ziel;
    zip.Mode = ZipLayer::Entpacken;
    QCOMPARE(zip.Extract(), int(UnzulaessigerName));
    // Exactly one error is reported for the whole archive, with the same code that Extract()
    // returns.
    QCOMPARE(p.fehler, QList<int>{UnzulaessigerName});
    QVERIFY(!zip.lastErrorDetail().isEmpty());
    // Nothing written, neither inside nor outside the target folder.
    QCOMPARE(QDir(ziel).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(aussen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("a.zip"), QStringLiteral("ziel")}));
    QVERIFY(!QFileInfo::exists(aussen + QStringLiteral("/abs_x")));
    // The one sound entry asked for by name is refused as well: the archive is refused whole.
    QCOMPARE(zip.ExtractEntryTo(QStringLiteral("gut.txt"), ziel + QStringLiteral("/gut.txt")), int(UnzulaessigerName));
    QCOMPARE(QDir(ziel).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Here the archive is harmless and the caller's own target path leads out of TargetFolder.
// ExtractEntryTo() has to judge where a path really ends up, not just how its text begins.
void TestZipLayer::zielAusserhalbDesOrdners()
{
    const QString aussen = neuerOrdner(QStringLiteral("zielpfad"));
    const QString ziel = neuerOrdner(QStringLiteral("zielpfad/ziel"));
    QDir().mkpath(ziel + QStringLiteral("/unter"));
    // The link sits inside the target but points back to its parent, so ziel/verweis/x.txt starts
    // with the right folder and would still be written outside.
    QVERIFY(QFile::link(aussen, ziel + QStringLiteral("/verweis")));
    schreibe(aussen + QStringLiteral("/q.txt"), "inhalt");
    ZipLayer zip;
    zip.ArchivePath = aussen + QStringLiteral("/a.zip");
    zip.SourceFolder = aussen;
    zip.FileSpec = QStringLiteral("\"q.txt\"");
    QCOMPARE(zip.Compress(), 0);
    // With q.txt gone, a.zip is the one file left in aussen, and a file written there by mistake
    // shows up in the listing.
    QFile::remove(aussen + QStringLiteral("/q.txt"));
    zip.TargetFolder = ziel;
    for (const QString& pfad : {ziel + QStringLiteral("/../x.txt"), ziel + QStringLiteral("/verweis/x.txt"),
                                aussen + QStringLiteral("/x.txt"), ziel + QStringLiteral("/..")})
        QCOMPARE(zip.ExtractEntryTo(QStringLiteral("q.txt"), pfad), int(UnzulaessigerName));
    QCOMPARE(QDir(aussen).entryList(QDir::Files), QStringList{QStringLiteral("a.zip")});
    // The counterpart to the refusals: a real subfolder of the target is accepted.
    QCOMPARE(zip.ExtractEntryTo(QStringLiteral("q.txt"), ziel + QStringLiteral("/unter/x.txt")), 0);
    QCOMPARE(lies(ziel + QStringLiteral("/unter/x.txt")), QByteArray("inhalt"));
}

// Pins the numeric result for each kind of failure. One ZipLayer object serves all cases, so each
// step changes only the properties its case needs and the rest carry over from the step before.
void TestZipLayer::fehlercodes()
{
    const QString ordner = neuerOrdner(QStringLiteral("codes"));
    schreibe(ordner + QStringLiteral("/keinzip.zip"), "Dies ist kein Archiv, sondern Text, lang genug fuer den Kopf.");
    ZipLayer zip;
    zip.Mode = ZipLayer::Entpacken;
    zip.TargetFolder = ordner;
    struct Fall { QString archiv; int code; };
    const QList<Fall> entpacken = {
        {ordner + QStringLiteral("/fehlt.zip"), 9},
        {ordner + QStringLiteral("/kein/ordner.zip"), 99},
        {QString(), 99},
        {ordner + QStringLiteral("/keinzip.zip"), 376},
    };
    // A missing file in an existing folder gives 9, a missing folder or an empty path 99, and a
    // file that is no archive 376. Extract() and Test() must agree on each.
    for (const Fall& f : entpacken) {
        zip.ArchivePath = f.archiv;
        QCOMPARE(zip.Extract(), f.code);
        QCOMPARE(zip.Test(f.archiv), f.code);
    }
    schreibe(ordner + QStringLiteral("/a.txt"), "a");
    zip.ArchivePath = ordner + QStringLiteral("/gut.zip");
    zip.SourceFolder = ordner;
    zip.FileSpec = QStringLiteral("\"a.txt\"");
    zip.Spanning = true;
    QCOMPARE(zip.Compress(), int(MehrereDisketten));
    zip.Spanning = false;
    // A plain name that is not found gives 341, while a pattern without a match has a code of its
    // own.
    zip.FileSpec = QStringLiteral("\"fehlt.txt\"");
    QCOMPARE(zip.Compress(), 341);
    zip.FileSpec = QStringLiteral("\"*.xyz\"");
    QCOMPARE(zip.Compress(), int(KeinePassendenDateienKomprimieren));
    zip.SourceFolder.clear();
    QCOMPARE(zip.Compress(), 341);
    zip.SourceFolder = ordner;
    zip.FileSpec = QStringLiteral("\"a.txt\"");
    zip.ArchivePath = ordner + QStringLiteral("/kein/ordner.zip");
    QCOMPARE(zip.Compress(), 103);
    zip.ArchivePath = ordner + QStringLiteral("/keinzip.zip");
    // Compress() opens an existing file in order to merge into it, so a file that is no archive is
    // reported and not overwritten.
    QCOMPARE(zip.Compress(), 376);
    zip.ArchivePath = ordner + QStringLiteral("/gut.zip");
    QCOMPARE(zip.Compress(), 0);
    zip.FileSpec = QStringLiteral("\"b.txt\"");
    // The archive now holds a.txt, and a specification that matches none of its entries gives 11.
    QCOMPARE(zip.Extract(), 11);
    zip.FileSpec = QStringLiteral("*.*");
    zip.TargetFolder = ordner + QStringLiteral("/kein");
    // A missing target folder is reported, not created.
    QCOMPARE(zip.Extract(), int(ZielverzeichnisFehlt));

    // A spanned archive: the end record names another disk.
    QByteArray b = lies(ordner + QStringLiteral("/gut.zip"));
    // The end record stands at the end of the archive, hence the search from behind. Without a hit
    // the index would be -1, so it is checked before it is used.
    const qsizetype eocd = b.lastIndexOf("PK\x05\x06");
    QVERIFY(eocd > 0);
    // The disk number follows the four signature bytes. Disks count from 0, so a 1 here says that
    // this is the second disk of a set.
    b[eocd + 4] = 1;
    schreibe(ordner + QStringLiteral("/gespannt.zip"), b);
    zip.ArchivePath = ordner + QStringLiteral("/gespannt.zip");
    QCOMPARE(zip.Extract(), int(MehrereDisketten));
}

void TestZipLayer::abbruchLaesstArchivUnveraendert()
{
    const QString q = neuerOrdner(QStringLiteral("abbruch"));
    schreibe(q + QStringLiteral("/a.bin"), zufall(1 << 20, 1));
    ZipLayer zip;
    zip.ArchivePath = q + QStringLiteral("/a.zip");
    zip.SourceFolder = q;
    QCOMPARE(zip.Compress(), 0);
    const QByteArray vorher = lies(zip.ArchivePath);

    // Eight MiB that hardly compress keep the second run busy long enough for a third question,
    // the one that cancels.
    schreibe(q + QStringLiteral("/b.bin"), zufall(8 << 20, 2));
    Protokoll p;
    p.abbruchNach = 2;
    zip.setListener(&p);
    QCOMPARE(zip.Compress(), AbbruchKomprimieren);
    QCOMPARE(p.fehler, QList<int>{AbbruchKomprimieren});
    QCOMPARE(lies(zip.ArchivePath), vorher);
    // The three files are a.bin, b.bin and a.zip.
    QCOMPARE(QDir(q).entryList(QDir::Files | QDir::Hidden).size(), 3);   // no temporary file left
}

void TestZipLayer::abbruchBeimEntpacken()
{
    const QString q = neuerOrdner(QStringLiteral("abbruch2/q"));
    schreibe(q + QStringLiteral("/a.bin"), zufall(4 << 20, 3));
    schreibe(q + QStringLiteral("/b.bin"), zufall(4 << 20, 4));
    ZipLayer zip;
    zip.ArchivePath = pfad(QStringLiteral("abbruch2/a.zip"));
    zip.SourceFolder = q;
    QCOMPARE(zip.Compress(), 0);
    const QString ziel = neuerOrdner(QStringLiteral("abbruch2/z"));
    schreibe(ziel + QStringLiteral("/a.bin"), "alt");
    Protokoll p;
    // The fourth question cancels, which has to come before the 4 MiB of a.bin are complete. The
    // old a.bin keeps its content because an entry replaces its target only once it is fully
    // unpacked.
    p.abbruchNach = 3;
    zip.setListener(&p);
    zip.Mode = ZipLayer::Entpacken;
    zip.TargetFolder = ziel;
    QCOMPARE(zip.Extract(), AbbruchEntpacken);
    QCOMPARE(lies(ziel + QStringLiteral("/a.bin")), QByteArray("alt"));
    // b.bin must be missing as well, and no hidden temporary file may remain.
    QCOMPARE(QDir(ziel).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.bin")});
}

// Kills a restoring process in the middle of a large file. The file being replaced must still be
// whole, and the next restore has to clear away what the dead process left.
void TestZipLayer::getoeteteRuecksicherung()
{
    const QString q = neuerOrdner(QStringLiteral("kill/q"));
    schreibe(q + QStringLiteral("/GROSS.MDB"), zufall(32 << 20, 5));
    ZipLayer zip;
    zip.ArchivePath = pfad(QStringLiteral("kill/a.zip"));
    zip.SourceFolder = q;
    QCOMPARE(zip.Compress(), 0);

    const QString ziel = neuerOrdner(QStringLiteral("kill/z"));
    const QByteArray original = zufall(3 << 20, 6);
    schreibe(ziel + QStringLiteral("/GROSS.MDB"), original);
    QProcess kind;
    // ZIP_KIND is the helper program's path, set by the build. The helper unpacks the first MiB,
    // prints MITTE and then waits without end, so the kill hits a known point and not a random
    // one. If a check fails before that, the destructor of kind ends the helper.
    kind.start(QStringLiteral(ZIP_KIND), {zip.ArchivePath, ziel});
    QVERIFY(kind.waitForStarted());
    QVERIFY(kind.waitForReadyRead(60000));
    QCOMPARE(kind.readAll().trimmed(), QByteArray("MITTE"));
    // The temporary name follows from the target's name alone. That lets this test find the file,
    // and lets a later run recognize it as a leftover.
    const QString rest = ZipLayer::temporaryNameFor(ziel + QStringLiteral("/GROSS.MDB"));
    QVERIFY(QFileInfo::exists(rest));
    // kill() sends SIGKILL, which a process can't catch, so no cleanup code runs in the helper.
    kind.kill();
    QVERIFY(kind.waitForFinished());
    QCOMPARE(lies(ziel + QStringLiteral("/GROSS.MDB")), original);

    // The next run removes the leftover.
    zip.Mode = ZipLayer::Entpacken;
    zip.TargetFolder = ziel;
    zip.FileSpec = QStringLiteral("\"nichtda\"");
    QCOMPARE(zip.Extract(), 11);
    QVERIFY(QFileInfo::exists(rest));   // nothing to do: the folder is not touched
    zip.FileSpec = QStringLiteral("*.*");
    QCOMPARE(zip.Extract(), 0);
    QVERIFY(!QFileInfo::exists(rest));
    QCOMPARE(lies(ziel + QStringLiteral("/GROSS.MDB")), lies(q + QStringLiteral("/GROSS.MDB")));
}

// A file size limit stands in for a full disk: writes beyond 1 MiB fail while the archive and the
// unpacked file both need more.
void TestZipLayer::schreibfehlerBeiDateigrenze()
{
    const QString q = neuerOrdner(QStringLiteral("grenze/q"));
    schreibe(q + QStringLiteral("/zufall.bin"), zufall(4 << 20, 8));
    ZipLayer zip;
    zip.ArchivePath = pfad(QStringLiteral("grenze/a.zip"));
    zip.SourceFolder = q;
    QCOMPARE(zip.Compress(), 0);
    const QByteArray vorher = lies(zip.ArchivePath);
    // This file has to be written before the limit is set, as its own 4 MiB exceed it.
    schreibe(q + QStringLiteral("/zweite.bin"), zufall(4 << 20, 9));

    const QString ziel = neuerOrdner(QStringLiteral("grenze/z"));
    rlimit alt {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &alt) == 0);
    // The default action of SIGXFSZ ends the process. Once it is ignored, the write fails with an
    // error that ZipLayer can report.
    auto* vorherigerHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit eng = alt;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    eng.rlim_cur = 1 << 20;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &eng) == 0);
    // The results are kept and checked after the limit is lifted. A failing QCOMPARE here would
    // return at once and leave the limit in force for the tests that follow.
    const int komprimieren = zip.Compress();
    zip.Mode = ZipLayer::Entpacken;
    zip.TargetFolder = ziel;
    const int entpacken = zip.Extract();
    setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, vorherigerHandler);

    QCOMPARE(komprimieren, 14);
    QCOMPARE(entpacken, 50);
    // The failed run leaves the old archive as it was, byte for byte, and the failed extraction
    // leaves no partial file.
    QCOMPARE(lies(zip.ArchivePath), vorher);
    QCOMPARE(QDir(ziel).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestZipLayer::testUndReparatur()
{
    const QString q = neuerOrdner(QStringLiteral("rep/q"));
    schreibe(q + QStringLiteral("/a.txt"), QByteArray(50000, 'a'));
    schreibe(q + QStringLiteral("/b.bin"), zufall(200000, 10));
    schreibe(q + QStringLiteral("/c.txt"), QByteArray(50000, 'c'));
    ZipLayer zip;
    zip.ArchivePath = pfad(QStringLiteral("rep/a.zip"));
    zip.SourceFolder = q;
    QCOMPARE(zip.Compress(), 0);
    QCOMPARE(zip.Test(zip.ArchivePath), 0);
    QCOMPARE(zip.Repair(zip.ArchivePath), 0);   // sound: left alone
    QVERIFY(zip.repairedOriginal().isEmpty());

    // One byte of b.bin's data flipped.
    QByteArray b = lies(zip.ArchivePath);
    const qsizetype kopf = b.indexOf("b.bin");
    // The first "b.bin" is the name in that entry's local header, and 5000 bytes further on lies
    // well within its roughly 200000 bytes of data. XOR with a nonzero value changes the byte
    // whatever it was, so the checksum can't match.
    b[kopf + 5000] = char(b[kopf + 5000] ^ 0x55);
    schreibe(zip.ArchivePath, b);
    QCOMPARE(zip.Test(zip.ArchivePath), 3);
    // Repair() returns the same 3 as Test() although it leaves a usable archive: the code tells
    // the caller that an entry was lost.
    QCOMPARE(zip.Repair(zip.ArchivePath), 3);
    QCOMPARE(lies(zip.repairedOriginal()), b);   // the original kept beside, unchanged
    QVERIFY(zip.repairedOriginal().endsWith(QStringLiteral("a.defekt.zip")));
    QCOMPARE(zip.Test(zip.ArchivePath), 0);
    // The damaged entry is dropped, and the sound ones before and after it are kept.
    QCOMPARE(zip.EntryNames(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("c.txt")}));
    QByteArray aus;
    QCOMPARE(lauf(QStringLiteral("unzip"), {QStringLiteral("-t"), zip.ArchivePath}, &aus), 0);
}

void TestZipLayer::reparaturOhneVerzeichnis()
{
    // An archive cut short within its central directory, written by zip with data descriptors
    // (streamed from a pipe).
    const QString q = neuerOrdner(QStringLiteral("rep2"));
    schreibe(q + QStringLiteral("/x.txt"), QByteArray(30000, 'x') + "Ende");
    schreibe(q + QStringLiteral("/y.bin"), zufall(100000, 11));
    ZipLayer zip;
    zip.ArchivePath = q + QStringLiteral("/a.zip");
    zip.SourceFolder = q;
    QCOMPARE(zip.Compress(), 0);
    QByteArray b = lies(zip.ArchivePath);
    // The cut keeps 20 bytes of the first directory header and loses the rest along with the end
    // record. The local headers and all data lie before it and stay whole.
    b.truncate(b.indexOf("PK\x01\x02") + 20);
    schreibe(zip.ArchivePath, b);
    QCOMPARE(zip.Test(zip.ArchivePath), 376);
    // Unlike the case with a damaged entry, this returns 0: every entry is recovered from its
    // local header and none is lost.
    QCOMPARE(zip.Repair(zip.ArchivePath), 0);
    QCOMPARE(zip.Test(zip.ArchivePath), 0);
    zip.Mode = ZipLayer::Entpacken;
    zip.TargetFolder = neuerOrdner(QStringLiteral("rep2/z"));
    QCOMPARE(zip.Extract(), 0);
    QCOMPARE(lies(zip.TargetFolder + QStringLiteral("/x.txt")), lies(q + QStringLiteral("/x.txt")));
    QCOMPARE(lies(zip.TargetFolder + QStringLiteral("/y.bin")), lies(q + QStringLiteral("/y.bin")));

    // python writes data descriptors when it streams.
    const QString strom = q + QStringLiteral("/strom.zip");
    // The script cuts its own archive ten bytes into the central directory, so s.txt can be found
    // only through its local header.
    QCOMPARE(python(QStringLiteral("import zipfile\nz=zipfile.ZipFile('%1','w',zipfile.ZIP_DEFLATED)\n"
                                   "with z.open('s.txt','w') as f: f.write(b'strom'*1000)\nz.close()\n"
                                   "b=open('%1','rb').read(); open('%1','wb').write(b[:b.index(b'PK\\x01\\x02')+10])").arg(strom)), 0);
    QCOMPARE(zip.Repair(strom), 0);
    zip.ArchivePath = strom;
    QCOMPARE(zip.EntryNames(), QStringList{QStringLiteral("s.txt")});

    // Garbage with header signatures and absurd sizes in it: nothing saved, nothing changed.
    QByteArray muell = zufall(200000, 12);
    // Places a local header signature every 997 bytes, 201 in all. In every third one the two size
    // fields, at offset 18, become 0xFFFFFFFF, or 4294967295 bytes, far beyond the file. A repair
    // that trusts them would read past the end or ask for huge buffers. The margin of 64 keeps the
    // changes inside the array.
    for (qsizetype i = 0; i + 64 < muell.size(); i += 997) {
        muell.replace(i, 4, "PK\x03\x04");
        if (i % 3 == 0)
            muell.replace(i + 18, 8, QByteArray(8, char(0xff)));
    }
    const QString muellPfad = q + QStringLiteral("/muell.zip");
    schreibe(muellPfad, muell);
    QCOMPARE(zip.Repair(muellPfad), 376);
    QCOMPARE(lies(muellPfad), muell);
    // The same object has repaired other archives before, so a path kept from an earlier call must
    // not show up here.
    QVERIFY(zip.repairedOriginal().isEmpty());
}

void TestZipLayer::texteNieLeer()
{
    // Covers unknown numbers as well as the defined codes: a message box must not come up blank
    // for any of them.
    for (int code = 0; code < 1000; ++code) {
        QVERIFY(!ZipLayer::CompressErrorText(code).isEmpty());
        QVERIFY(!ZipLayer::ExtractErrorText(code).isEmpty());
    }
    // The text compared is 25 characters long, with ä counting as one because QString holds
    // UTF-16.
    QCOMPARE(ZipLayer::ExtractErrorText(UnzulaessigerName).left(25), QStringLiteral("Unzulässiger Dateiname im"));
}

// Starts a QCoreApplication without a graphical part, so the test runs on machines without a
// display.
QTEST_GUILESS_MAIN(TestZipLayer)
#include "tst_ziplayer.moc"
