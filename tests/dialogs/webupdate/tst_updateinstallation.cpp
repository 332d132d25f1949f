// Update packages from the download to the installed program: only a package signed with a
// trusted key, for this product, platform and major version, newer than the installed release,
// with every file as listed, is staged; everything else leaves the program folder as it was.
// End to end through the window: the installer replaces the program once the program has ended.
#include "../../platform/net/Testserver.h"
#include "PaketSignieren.h"
#include "Signatur.h"
#include "UpdateInstallation.h"
#include "WebUpdate.h"
#include "ZipLayer.h"

#include "IniDatei.h"
#include "Meldungen.h"
#include "ZTXPButton.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <zip.h>

namespace {
using Bestand = QMap<QString, QByteArray>;

// Writes a file for a test and creates its parent folders first. The mode is set explicitly
// afterwards, so it does not depend on the umask: 0755 for programs, 0644 for the rest. A file
// that cannot be opened is reported as a test failure and ends this helper, not the calling test.
void schreiben(const QString& pfad, const QByteArray& inhalt, bool ausfuehrbar = false)
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
    f.close();
    ::chmod(QFile::encodeName(pfad).constData(), ausfuehrbar ? 0755 : 0644);
}

QByteArray lesen(const QString& pfad)
{
    // A file that cannot be opened gives the marker "<fehlt>" and not an empty array, so a missing
    // file and an empty one stay different in comparisons.
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Takes a snapshot of a folder: the relative path of each file found, with its content and its
// permissions. Comparing two snapshots shows changed, added and removed files as well as changed
// modes. Folders have no entry of their own, so an empty folder left behind is not noticed.
Bestand bestand(const QString& ordner)
{
    Bestand b;
    // Hidden files are included so that leftovers with a leading dot count as a change too.
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        b[QDir(ordner).relativeFilePath(pfad)] = lesen(pfad) + " mode " + QByteArray::number(QFileInfo(pfad).permissions(), 16);
    }
    return b;
}

// Entries written straight with libzip, for archives the ZIP layer would never write.
void rohesArchiv(const QString& pfad, const QList<QPair<QByteArray, QByteArray>>& eintraege, const QByteArray& verweis = {})
{
    int fehler = 0;
    zip_t* z = zip_open(QFile::encodeName(pfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    QVERIFY(z);
    auto hinzu = [&](const QByteArray& name, const QByteArray& inhalt) {
        // libzip reads the buffer only in zip_close, long after this lambda has returned, so it
        // needs a copy of its own. The last argument 1 makes libzip free it, hence malloc and not
        // new. The extra byte keeps the request above zero for empty content.
        auto* kopie = static_cast<char*>(malloc(size_t(inhalt.size()) + 1));
        memcpy(kopie, inhalt.constData(), size_t(inhalt.size()));
        zip_source_t* q = zip_source_buffer(z, kopie, zip_uint64_t(inhalt.size()), 1);
        return zip_file_add(z, name.constData(), q, ZIP_FL_OVERWRITE);
    };
    for (const auto& [name, inhalt] : eintraege)
        QVERIFY(hinzu(name, inhalt) >= 0);
    // A symbolic link in a ZIP is an ordinary entry whose content is the link's target. What makes
    // it a link is the Unix mode in the upper 16 bits of the attributes: 0120000 for the type,
    // 0777 for the rights.
    if (!verweis.isEmpty()) {
        const zip_int64_t i = hinzu(verweis, "/etc/passwd");
        zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    // The archive is written to disk here; until then the entries are only noted.
    QVERIFY(zip_close(z) == 0);
}

// The test bench for packages: a temporary folder with the new files (quelle), an installed
// program (programm) and two key pairs, of which just hersteller is trusted. The trusted keys are
// a setting shared by the whole process, put in place by the constructor and emptied by the
// destructor, so two objects must not live at the same time. ordner has to stay the first member,
// since quelle and programm are built from it.
struct Paketwerkstatt {
    QTemporaryDir ordner;
    signatur::Schluesselpaar hersteller = signatur::SchluesselpaarErzeugen();
    signatur::Schluesselpaar fremd = signatur::SchluesselpaarErzeugen();
    QString quelle = ordner.filePath(QStringLiteral("quelle"));
    // The space and the umlauts are there on purpose: the whole path from staging to installation
    // has to cope with such a folder name.
    QString programm = ordner.filePath(QStringLiteral("Mein Programm \u00c4\u00f6\u00fc"));

    Paketwerkstatt()
    {
        signatur::VertrauteSchluesselSetzen({hersteller.oeffentlich});
        schreiben(quelle + QStringLiteral("/Datora"), "neues Programm", true);
        schreiben(quelle + QStringLiteral("/Hilfe/neu.html"), "neue Seite");
        // Datora exists in both folders with different content, Hilfe/index.html only here and
        // Hilfe/neu.html only in quelle. That covers a replaced, an untouched and an added file.
        schreiben(programm + QStringLiteral("/Datora"), "altes Programm", true);
        schreiben(programm + QStringLiteral("/Hilfe/index.html"), "alte Hilfe");
    }
    ~Paketwerkstatt() { signatur::VertrauteSchluesselSetzen({}); }

    // Builds a package from quelle, signed by hersteller or, on request, by fremd. A version or
    // release of 0 means "not given" and becomes 7 or 9, which fits an installed 7 with release 8;
    // a test changes just the value it is about. If the building fails, a warning is printed and
    // the path is returned all the same, so the failure shows in the caller's checks.
    QString paket(const QString& name, PaketAngaben angaben = {}, bool fremderSchluessel = false)
    {
        if (angaben.version == 0)
            angaben.version = 7;
        if (angaben.release == 0)
            angaben.release = 9;
        const QString pfad = ordner.filePath(name);
        QString fehler;
        if (!PaketErstellen(quelle, angaben, fremderSchluessel ? fremd.geheim : hersteller.geheim, pfad, &fehler))
            qWarning() << fehler;
        return pfad;
    }
    // The manifest text that belongs to quelle, for archives put together by hand with
    // rohesArchiv, where a test signs it or leaves the signature out.
    QByteArray manifestText(int release = 9)
    {
        PaketAngaben a;
        a.version = 7;
        a.release = release;
        return ManifestFuerOrdner(quelle, a).alsText();
    }
};
} // namespace

// Tests in two layers. The first four call PaketPruefenUndBereitstellen directly with packages
// from Paketwerkstatt and look at the staged files and the error text. The last two run the same
// check through the WebUpdate window against a local test server, and the first of these lets the
// real installer program do its work.
class TestUpdateInstallation : public QObject {
    Q_OBJECT
private slots:
    void gueltigesPaketWirdBereitgestellt();
    void abgewiesenePakete_data();
    void abgewiesenePakete();
    void ohneEingebautenSchluessel();
    void vonDerPruefungBisZurInstallation();
    void abgewiesenesPaketImFenster();
};

void TestUpdateInstallation::gueltigesPaketWirdBereitgestellt()
{
    Paketwerkstatt w;
    const QString paket = w.paket(QStringLiteral("datora79.zip"));
    // An entry the manifest does not list is not staged.
    datora::zip::ZipLayer zip;
    zip.ArchivePath = paket;
    schreiben(w.ordner.filePath(QStringLiteral("extra")), "nicht aufgef\u00fchrt");
    // The finished, signed package is opened again and gets one more file; manifest and signature
    // stay as they were.
    QCOMPARE(zip.Open(), 0);
    QCOMPARE(zip.AddFileAs(w.ordner.filePath(QStringLiteral("extra")), QStringLiteral("extra.txt")), 0);
    QCOMPARE(zip.Close(), 0);

    UpdateArbeitsordner arbeit;
    QVERIFY(arbeit.Anlegen(w.programm, nullptr));
    // 0x0070 are the group's rights and 0x0007 those of others. Both have to be empty, so only the
    // owner gets into the work folder.
    QCOMPARE(QFileInfo(arbeit.Pfad()).permissions() & 0x0077, QFileDevice::Permissions());
    UpdateManifest m;
    QString fehler;
    // The braces hold what is installed: product, major version 7 and release 8. The package's
    // release 9 is newer, so it is accepted.
    QVERIFY2(PaketPruefenUndBereitstellen(paket, arbeit.Pfad(), {QStringLiteral("Datora"), 7, 8}, &m, &fehler), qPrintable(fehler));
    QCOMPARE(m.release, 9);
    QCOMPARE(m.dateien.size(), 2);
    // The staged files lie below "neu" with their relative paths. The comparison is exact, so a
    // staged extra.txt would fail it.
    QCOMPARE(bestand(arbeit.Pfad() + QStringLiteral("/neu")).keys(), (QStringList{QStringLiteral("Datora"), QStringLiteral("Hilfe/neu.html")}));
    QCOMPARE(lesen(arbeit.Pfad() + QStringLiteral("/neu/Datora")), QByteArray("neues Programm"));
    // The path is kept before the removal, to look for the folder afterwards.
    const QString pfad = arbeit.Pfad();
    arbeit.Entfernen();
    QVERIFY(!QFile::exists(pfad));
}

// The table for abgewiesenePakete: "fall" picks the branch that builds the package, "grund" is a
// piece of the error text the user would see. A new case needs a row here and a branch there with
// the same word.
void TestUpdateInstallation::abgewiesenePakete_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QString>("grund");
    QTest::newRow("ver\u00e4nderte Datei") << "datei" << "Pr\u00fcfsumme";
    QTest::newRow("gekipptes Byte") << "byte" << "";
    QTest::newRow("unsigniert") << "unsigniert" << "nicht signiert";
    QTest::newRow("anderer Schl\u00fcssel") << "fremd" << "Signatur";
    QTest::newRow("andere Plattform") << "plattform" << "Plattform";
    QTest::newRow("anderes Produkt") << "produkt" << "bestimmt";
    QTest::newRow("andere Version") << "version" << "Version 8";
    // The installed release is 8, so this row is the border case: equal is not newer.
    QTest::newRow("gleiches Release") << "release8" << "bereits das Release 8";
    QTest::newRow("\u00e4lteres Release") << "release5" << "Release 5";
    QTest::newRow("Eintrag zur\u00fcck") << "zurueck" << "unzul\u00e4ssigen Eintrag";
    QTest::newRow("absoluter Eintrag") << "absolut" << "unzul\u00e4ssigen Eintrag";
    QTest::newRow("Verweis") << "verweis" << "unzul\u00e4ssigen Eintrag";
    QTest::newRow("kein ZIP") << "keinzip" << "kein lesbares ZIP-Archiv";
}

void TestUpdateInstallation::abgewiesenePakete()
{
    QFETCH(QString, fall);
    QFETCH(QString, grund);
    Paketwerkstatt w;
    // The snapshot is taken before anything is checked and compared at the very end.
    const Bestand vorher = bestand(w.programm);
    QString paket = w.ordner.filePath(QStringLiteral("datora79.zip"));
    // The signature fits the manifest below only if both calls return the same bytes, so quelle
    // must not change between them.
    const QByteArray sig = signatur::Signieren(w.manifestText(), w.hersteller.geheim);
    const QByteArray manifest = w.manifestText();
    // Version and release stay 0 here and are filled in by paket(), so each branch departs from a
    // valid package in one point.
    PaketAngaben a;
    if (fall == QLatin1String("datei")) {
        paket = w.paket(QStringLiteral("datora79.zip"));
        datora::zip::ZipLayer zip;
        zip.ArchivePath = paket;
        schreiben(w.ordner.filePath(QStringLiteral("boese")), "untergeschoben");
        QCOMPARE(zip.Open(), 0);
        // Puts other content under a name the manifest lists. The manifest itself is untouched and
        // its signature still holds, so the file's checksum has to reveal the change.
        QCOMPARE(zip.AddFileAs(w.ordner.filePath(QStringLiteral("boese")), QStringLiteral("Datora")), 0);
        QCOMPARE(zip.Close(), 0);
    } else if (fall == QLatin1String("byte")) {
        paket = w.paket(QStringLiteral("datora79.zip"));
        QFile f(paket);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // A local header has 30 bytes and the name "datora-update.manifest" 22, so without an
        // extra field the data starts at byte 52 and byte 60 is the ninth of it.
        QByteArray inhalt = f.readAll();
        // A byte inside the first entry's data, the manifest's.
        inhalt[60] = char(inhalt[60] ^ 0x01);
        // Reading has moved the position to the end, so it goes back to the start. The length is
        // unchanged and the old content is fully overwritten; f closes with this branch, before
        // the package is checked.
        f.seek(0);
        f.write(inhalt);
    } else if (fall == QLatin1String("unsigniert")) {
        // Manifest and program file are right; just the signature entry is left out.
        rohesArchiv(paket, {{"datora-update.manifest", manifest}, {"Datora", "neues Programm"}});
    } else if (fall == QLatin1String("fremd")) {
        // Correctly built and signed, but with the key pair that is not among the trusted ones.
        paket = w.paket(QStringLiteral("datora79.zip"), a, true);
    } else if (fall == QLatin1String("plattform")) {
        // Signed with the trusted key, like the next cases: a valid signature alone must not be
        // enough.
        a.plattform = QStringLiteral("windows-x86");
        paket = w.paket(QStringLiteral("datora79.zip"), a);
    } else if (fall == QLatin1String("produkt")) {
        a.produkt = QStringLiteral("Andora");
        paket = w.paket(QStringLiteral("datora79.zip"), a);
    } else if (fall == QLatin1String("version")) {
        a.version = 8;
        paket = w.paket(QStringLiteral("datora79.zip"), a);
    } else if (fall.startsWith(QLatin1String("release"))) {
        // "release" has seven letters, so mid(7) leaves the number: 8 from "release8", 5 from
        // "release5".
        a.release = fall.mid(7).toInt();
        paket = w.paket(QStringLiteral("datora79.zip"), a);
    } else if (fall == QLatin1String("zurueck") || fall == QLatin1String("absolut")) {
        // The signature is genuine and the bad name is in no manifest. Hilfe/neu.html, which the
        // manifest lists, is missing as well, yet the expected text is the one about the entry, so
        // that complaint has to come first.
        rohesArchiv(paket, {{"datora-update.manifest", manifest},
                            {"datora-update.sig", sig},
                            {"Datora", "neues Programm"},
                            {fall == QLatin1String("zurueck") ? "../Datora" : "/tmp/Datora", "x"}});
    } else if (fall == QLatin1String("verweis")) {
        // The link takes the name of a file the manifest lists, so the name gives no reason for
        // refusal; the entry's type has to.
        rohesArchiv(paket, {{"datora-update.manifest", manifest}, {"datora-update.sig", sig}, {"Datora", "neues Programm"}},
                    "Hilfe/neu.html");
    } else if (fall == QLatin1String("keinzip")) {
        // What a download holds when a server answers with an error page instead of the package.
        schreiben(paket, "<html>404</html>");
    }
    UpdateArbeitsordner arbeit;
    QVERIFY(arbeit.Anlegen(w.programm, nullptr));
    QString fehler;
    QVERIFY(!PaketPruefenUndBereitstellen(paket, arbeit.Pfad(), {QStringLiteral("Datora"), 7, 8}, nullptr, &fehler));
    QVERIFY2(fehler.contains(grund), qPrintable(fehler));
    // Nothing may be staged, not even the files that were in order before the bad one was found.
    QVERIFY2(bestand(arbeit.Pfad() + QStringLiteral("/neu")).isEmpty(), qPrintable(fall));
    // The work folder goes first, since the snapshot also sees hidden files below the program
    // folder and would count its content as a change.
    arbeit.Entfernen();
    QCOMPARE(bestand(w.programm), vorher);
}

// A package that would be accepted is refused once no key is trusted: an empty list means "accept
// nothing", not "skip the check".
void TestUpdateInstallation::ohneEingebautenSchluessel()
{
    Paketwerkstatt w;
    // Built while the manufacturer's key is still set, so the missing trust is the one thing
    // wrong.
    const QString paket = w.paket(QStringLiteral("datora79.zip"));
    signatur::VertrauteSchluesselSetzen({});
    // Emptying the list may leave keys that are built in; then the situation cannot be produced
    // and the test is skipped.
    if (!signatur::VertrauteSchluessel().isEmpty())
        QSKIP("this build trusts built-in keys");
    UpdateArbeitsordner arbeit;
    QVERIFY(arbeit.Anlegen(w.programm, nullptr));
    QString fehler;
    QVERIFY(!PaketPruefenUndBereitstellen(paket, arbeit.Pfad(), {QStringLiteral("Datora"), 7, 8}, nullptr, &fehler));
    QVERIFY2(fehler.contains(QStringLiteral("keinen Schl\u00fcssel")), qPrintable(fehler));
}

namespace {
// The surroundings for a run through the window: test server, INI file, installer program and a
// process that plays the running program. The installer's path and the process to wait for are
// settings shared by the whole process; the destructor resets them so the next test starts without
// them.
struct Ablauf {
    Paketwerkstatt werkstatt;
    Testserver server;
    QString ini = werkstatt.ordner.filePath(QStringLiteral("DATORA.INI"));
    QProcess eltern;

    Ablauf()
    {
        // Leads the window to the local test server by way of the INI file.
        PrivateProfileSchreiben(ini, QStringLiteral("WebUpdate"), QStringLiteral("UpdateServer"), server.basis());
        server.setze(QStringLiteral("/html/download/datora7-linux.txt"),
                     TestAntwort::ok("Version: 7\r\nRelease: 9\r\nReleaseDatei: Datora79.zip\r\n"));
        InstallationsprogrammSetzen(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/datora-update"));
        // sleep stands for the running program, because the test cannot end itself. It ends on its
        // own after 60 seconds, so the part before the kill has to be done by then.
        eltern.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        // The process id is known only once the process has started.
        eltern.waitForStarted();
        WarteProzessSetzen(eltern.processId());
    }
    ~Ablauf()
    {
        // Ended before the temporary folder and the server are taken down, as this body runs
        // before the members are destroyed.
        eltern.kill();
        eltern.waitForFinished();
        WarteProzessSetzen(0);
        InstallationsprogrammSetzen(QString());
    }
    // Offers a package file under the name in the release file, in lower case as the window
    // requests it. The content is read now, so later changes to the file have no effect.
    void paketAnbieten(const QString& datei)
    {
        server.setze(QStringLiteral("/html/download/datora79.zip"), TestAntwort::ok(lesen(datei)));
    }
    WebUpdateDaten daten() const
    {
        WebUpdateDaten d;
        d.mAppName = QStringLiteral("Datora");
        d.mAppVerzeichnis = werkstatt.programm;
        d.mAppExeName = QStringLiteral("Datora");
        d.mAppProductName = QStringLiteral("Datora");
        d.mAppMajor = 7;
        // Installed is release 8 and the server announces 9, so the check finds an update.
        d.mAppRevision = 8;
        d.mUrlPruefDatei = QStringLiteral("Datora7-Linux.Txt");
        d.mIniDatei = ini;
        d.mMDIHeight = 9000;
        d.mMDIWidth = 12000;
        return d;
    }
    // Check and download in the window, as the user does it.
    void durchklicken(WebUpdate& w)
    {
        w.Daten(daten(), false);
        w.show();
        QTest::mouseClick(w.Knopf(1), Qt::LeftButton);
        // The check runs in the background; the download button becomes usable once it has found
        // the newer release.
        QTRY_VERIFY(w.Knopf(2)->isEnabled());
        QTest::mouseClick(w.Knopf(2), Qt::LeftButton);
        // Returns when the download has ended, whether the package was accepted or refused; the
        // callers tell the two apart.
        QTRY_VERIFY_WITH_TIMEOUT(!w.DownloadLaeuft(), 10000);
    }
};
} // namespace

// Follows a good package all the way: download, staging, waiting for the program to end, replacing
// the files and the cleaning up at the next start.
void TestUpdateInstallation::vonDerPruefungBisZurInstallation()
{
    Ablauf a;
    a.paketAnbieten(a.werkstatt.paket(QStringLiteral("quelle.zip")));
    // The script is set up before the clicks because the message appears during the download step.
    Antwortskript skript;
    skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Das Update wird abgeschlossen, wenn das Programm beendet wird!"));
    WebUpdate w;
    a.durchklicken(w);
    QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    QCOMPARE(w.Statuszeile(), QStringLiteral("Download durchgef\u00fchrt und entpackt!"));
    // After success both buttons are off, so the same update cannot be fetched a second time.
    QVERIFY(!w.Knopf(1)->isEnabled() && !w.Knopf(2)->isEnabled());
    QCOMPARE(a.server.anfragen().last(), QStringLiteral("/html/download/datora79.zip"));
    // While the program runs, the program folder keeps its files.
    QTest::qWait(500);
    QCOMPARE(lesen(a.werkstatt.programm + QStringLiteral("/Datora")), QByteArray("altes Programm"));
    w.close();

    a.eltern.kill();
    // Besides waiting, this collects the ended child. Until then it would remain in the process
    // table, and its id would still look alive to a process waiting for it.
    a.eltern.waitForFinished();
    UebergebeneArbeitsordnerFreigeben();
    // The installer is a process of its own, so its result can only be polled; 15 seconds leave
    // room for slow machines.
    QTRY_COMPARE_WITH_TIMEOUT(lesen(a.werkstatt.programm + QStringLiteral("/Datora")), QByteArray("neues Programm"), 15000);
    QTRY_COMPARE(lesen(a.werkstatt.programm + QStringLiteral("/Hilfe/neu.html")), QByteArray("neue Seite"));
    // The replaced program is kept beside the new one until the cleaning up below.
    QCOMPARE(lesen(a.werkstatt.programm + QStringLiteral("/Datora.old")), QByteArray("altes Programm"));
    // The execute right has to survive packing, staging and installing, or the new program could
    // not be started.
    QVERIFY(QFileInfo(a.werkstatt.programm + QStringLiteral("/Datora")).isExecutable());
    // The next start finishes it: the old file and the work folder go.
    QTRY_VERIFY(UpdateResteAufraeumen(a.werkstatt.programm) == 0 &&
                QDir(a.werkstatt.programm).entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).filter(QStringLiteral(".datora-update")).isEmpty());
    QVERIFY(!QFile::exists(a.werkstatt.programm + QStringLiteral("/Datora.old")));
}

// The counterpart to the test before: a refused package leads to one error message, and nothing is
// installed.
void TestUpdateInstallation::abgewiesenesPaketImFenster()
{
    Ablauf a;
    PaketAngaben fremdePlattform;
    // The package is signed by the trusted manufacturer and newer than the installed release; just
    // its platform is wrong.
    fremdePlattform.plattform = QStringLiteral("windows-x86");
    a.paketAnbieten(a.werkstatt.paket(QStringLiteral("quelle.zip"), fremdePlattform));
    // Taken before the clicks, so anything the window leaves in the program folder shows up in the
    // last comparison.
    const Bestand vorher = bestand(a.werkstatt.programm);
    Antwortskript skript;
    skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Plattform"));
    WebUpdate w;
    a.durchklicken(w);
    QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    // The user sees an error box with OK as its single button, not the friendly note of a finished
    // download.
    QCOMPARE(skript.gezeigt().first().knoepfe, vbOKOnly + vbCritical);
    QVERIFY(skript.gezeigt().first().text.contains(QStringLiteral("Das Programm bleibt unver\u00e4ndert.")));
    // Unlike after a success, the download stays available, so the user can try again.
    QVERIFY(w.Knopf(2)->isEnabled());
    QCOMPARE(bestand(a.werkstatt.programm), vorher);
}

QTEST_MAIN(TestUpdateInstallation)
#include "tst_updateinstallation.moc"
