// The web update window against a loopback update server: what it shows after a check, how
// cancelling and closing leave it, and what it keeps in the INI file.
#include "../../platform/net/Testserver.h"
#include "WebUpdate.h"

#include "IniDatei.h"
#include "Meldungen.h"
#include "TDBNumber.h"
#include "Uhr.h"
#include "ZTXPButton.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// All lower case, although daten() names the file Datora7-Linux.Txt: the request must arrive with
// the name in lower case.
const QString kPfad = QStringLiteral("/html/download/datora7-linux.txt");
const QString kVerfuegbar = QStringLiteral(
    "Pr\u00fcfung durchgef\u00fchrt! Ein neues Update ist verf\u00fcgbar und kann jetzt heruntergeladen werden.");
const QString kNichtVerfuegbar = QStringLiteral("Pr\u00fcfung durchgef\u00fchrt! Ein neues Update ist nicht verf\u00fcgbar.");

// Builds a version file for major version 7 in Windows-1252. The package name is simply joined
// together, so release "9" gives datora79.zip. `mehr` is placed after the end key of the notes,
// where its lines are read as keys again.
QByteArray versionsdatei(const QByteArray& release, const QByteArray& mehr = QByteArray())
{
    return "Version: 7\r\nRelease: " + release + "\r\nReleaseDatei: datora7" + release +
           ".zip\r\nReleaseHinweiseStart:\r\n\x84Schneller\x93 suchen, Preise in \x80\r\nReleaseHinweiseEnde:\r\n" + mehr;
}

// The surroundings of one test: a temporary folder with its own INI file and program folder, and a
// server that the INI file points to. Values a window should find must be set before its Daten()
// call.
struct Umgebung {
    // Must stay the first member: `ini` and `programm` are initialised from it, and members are
    // initialised in the order of their declaration.
    QTemporaryDir ordner;
    Testserver server;
    QString ini = ordner.filePath(QStringLiteral("DATORA.INI"));
    QString programm = ordner.filePath(QStringLiteral("programm"));

    Umgebung()
    {
        QDir().mkpath(programm);
        setze(QStringLiteral("UpdateServer"), server.basis());
    }
    void setze(const QString& schluessel, const QString& wert)
    {
        PrivateProfileSchreiben(ini, QStringLiteral("WebUpdate"), schluessel, wert);
    }
    // The default "<fehlt>" keeps a missing key apart from one that was written with an empty
    // value; ersteOeffnung relies on this for the date of the last check.
    QString wert(const QString& schluessel) const
    {
        return PrivateProfileLesen(ini, QStringLiteral("WebUpdate"), schluessel, QStringLiteral("<fehlt>"));
    }
    WebUpdateDaten daten() const
    {
        WebUpdateDaten d;
        d.mAppName = QStringLiteral("Datora");
        d.mAppVerzeichnis = programm;
        d.mAppExeName = QStringLiteral("Datora");
        d.mAppProductName = QStringLiteral("Datora");
        // The installed program is version 7, release 8. The tests measure against this: release 9
        // is newer, release 8 is nothing new, and version 8 is a successor.
        d.mAppMajor = 7;
        d.mAppRevision = 8;
        d.mUrlPruefDatei = QStringLiteral("Datora7-Linux.Txt");
        d.mIniDatei = ini;
        d.mMDIHeight = 9000;
        // Not in pixels: ersteOeffnung expects 12000 * 8 / 10 = 9600, and 9600 / 15 = 640 pixels
        // for the width of the window.
        d.mMDIWidth = 12000;
        d.mModaleFensterPositionen = true;
        d.mHilfeContextId = 488;
        return d;
    }
};

// Clicks a button by its index: 0 closes the window, 1 starts the check, 2 starts the package
// download and 3 cancels the check. Button 4 is the one shown while a package is downloading.
void klicken(WebUpdate& w, int index)
{
    // A failure here leaves only this helper: the click is not made and the test is marked as
    // failed, but the calling test function runs on.
    QVERIFY2(w.Knopf(index)->isVisible() && w.Knopf(index)->isEnabled(), qPrintable(QString::number(index)));
    QTest::mouseClick(w.Knopf(index), Qt::LeftButton);
}

// Waits up to ten seconds for the download to end, keeping the event loop running meanwhile. It
// also returns true if no download ever began, so the tests go on to check the status line or the
// message box.
bool pruefungEnde(WebUpdate& w)
{
    QElapsedTimer uhr;
    uhr.start();
    // Time for a download that is started from the event loop; without it the loop below could
    // find nothing running and end too early.
    QTest::qWait(20);
    while (w.DownloadLaeuft() && uhr.elapsed() < 10000)
        QTest::qWait(10);
    return !w.DownloadLaeuft();
}

// Hidden entries are listed too, because the name of the working folder begins with a dot and a
// leftover one would otherwise go unnoticed.
QStringList dateienIn(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
} // namespace

class TestWebUpdate : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. The fixed day is the one neueresRelease
    // expects as the date of the check.
    void init() { UhrSetzen(QDateTime(QDate(2026, 12, 26), QTime(10, 0))); }
    void cleanup() { UhrSetzen(QDateTime()); }
    void ersteOeffnung();
    void gespeicherteWerteFaerben_data();
    void gespeicherteWerteFaerben();
    void neueresRelease();
    void nichtsNeuesUndFolgeversion();
    void pruefungFehlgeschlagen();
    void pruefungAbbrechen();
    void zweitePruefungBeginntNeu();
    void schliessenWaehrendDesDownloads();
    void programmordnerNichtBeschreibbar();
};

// The INI file holds only the update server here, so the window has to show its defaults and write
// them when it closes.
void TestWebUpdate::ersteOeffnung()
{
    Umgebung u;
    WebUpdate w;
    w.Daten(u.daten(), false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Web-Update"));
    QCOMPARE(w.ZuletztGeprueft(), QStringLiteral("Zuletzt gepr\u00fcft am: "));
    QCOMPARE(w.ServerVersion(), QString());
    QCOMPARE(w.ServerRelease(), QString());
    QCOMPARE(w.AutoPruefung()->Value().toDouble(), 0.0);
    QVERIFY(!w.Knopf(2)->isEnabled());
    QVERIFY(w.Knopf(1)->isEnabled());
    QVERIFY(!w.Knopf(3)->isVisible() && !w.Knopf(4)->isVisible());
    QVERIFY(!w.FortschrittSichtbar());
    QVERIFY(w.Hinweise().startsWith(QStringLiteral("Noch keine aktuellen Release-Hinweise geladen.")));
    // 80 per cent of the main window, centred on it.
    QCOMPARE(w.width(), 12000 * 8 / 10 / 15);
    w.close();
    QCOMPARE(u.wert(QStringLiteral("AutoPr\u00fcfung")), QStringLiteral("0"));
    // The key is written with an empty value; a key left out would read as "<fehlt>".
    QCOMPARE(u.wert(QStringLiteral("Zuletztgepr\u00fcftam")), QString());
    QVERIFY(PrivateProfileLesen(u.ini, QStringLiteral("WebUpdate"), QStringLiteral("Position"), QString()).contains(QLatin1Char(';')));
}

// The stored values are compared with the installed 7 and 8, and only greater ones are shown in
// red.
void TestWebUpdate::gespeicherteWerteFaerben_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("release");
    QTest::addColumn<bool>("versionRot");
    QTest::addColumn<bool>("releaseRot");
    QTest::newRow("neuer") << "8" << "9" << true << true;
    QTest::newRow("gleich") << "7" << "8" << false << false;
    QTest::newRow("\u00e4lter") << "6" << "3" << false << false;
    // Text that is not entirely a number is never red: "9a" does not count as 9. The version is
    // still shown as it was stored.
    QTest::newRow("keine Zahl") << "acht" << "9a" << false << false;
}

void TestWebUpdate::gespeicherteWerteFaerben()
{
    QFETCH(QString, version);
    QFETCH(QString, release);
    QFETCH(bool, versionRot);
    QFETCH(bool, releaseRot);
    Umgebung u;
    u.setze(QStringLiteral("LetzteVersion"), version);
    u.setze(QStringLiteral("LetztesRelease"), release);
    u.setze(QStringLiteral("Zuletztgepr\u00fcftam"), QStringLiteral("01.12.2026"));
    u.setze(QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("14"));
    WebUpdate w;
    // The window is not shown in this test; Daten() alone has to read the INI file and set the
    // colours.
    w.Daten(u.daten(), false);
    QCOMPARE(w.ServerVersion(), version);
    QCOMPARE(w.ServerVersionRot(), versionRot);
    QCOMPARE(w.ServerReleaseRot(), releaseRot);
    QCOMPARE(w.ZuletztGeprueft(), QStringLiteral("Zuletzt gepr\u00fcft am: 01.12.2026"));
    QCOMPARE(w.AutoPruefung()->Value().toDouble(), 14.0);
}

// Follows a successful check from the click to the saved values: release 9 against the installed 8
// enables the download, and closing the window leaves the result in the INI file.
void TestWebUpdate::neueresRelease()
{
    Umgebung u;
    u.setze(QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("7"));
    u.server.setze(kPfad, TestAntwort::ok(versionsdatei("9")));
    WebUpdate w;
    w.Daten(u.daten(), false);
    w.show();
    // The window must be active, not merely visible, because hasFocus() below is false in an
    // inactive window.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    klicken(w, 1);
    QVERIFY(pruefungEnde(w));
    // One request only: the check fetches the version file and does not touch the package.
    QCOMPARE(u.server.anfragen(), QStringList{kPfad});
    QCOMPARE(w.Statuszeile(), kVerfuegbar);
    QVERIFY(w.Knopf(2)->isEnabled());
    QVERIFY(w.Knopf(2)->hasFocus());
    QVERIFY(!w.Knopf(1)->isEnabled());
    QVERIFY(!w.Knopf(3)->isVisible());
    QCOMPARE(w.ServerVersion(), QStringLiteral("7"));
    QCOMPARE(w.ServerRelease(), QStringLiteral("9"));
    QVERIFY(w.ServerReleaseRot());
    QCOMPARE(w.ZuletztGeprueft(), QStringLiteral("Zuletzt gepr\u00fcft am: 26.12.2026"));
    // The server sent CRLF, but the window gives its text back with a plain line feed. The
    // quotation marks and the euro sign show that the bytes were decoded as Windows-1252.
    QCOMPARE(w.Hinweise(), QStringLiteral("\u201eSchneller\u201c suchen, Preise in \u20ac\n"));
    // The version file does not stay anywhere.
    QVERIFY(dateienIn(u.programm).isEmpty());
    klicken(w, 0);
    QCOMPARE(u.wert(QStringLiteral("LetzteVersion")), QStringLiteral("7"));
    QCOMPARE(u.wert(QStringLiteral("LetztesRelease")), QStringLiteral("9"));
    QCOMPARE(u.wert(QStringLiteral("Zuletztgepr\u00fcftam")), QStringLiteral("26.12.2026"));
    QCOMPARE(u.wert(QStringLiteral("AutoPr\u00fcfung")), QStringLiteral("7"));
}

// Two cases that leave the download button disabled. Each block has its own Umgebung, so no INI
// value or server reply of the first reaches the second.
void TestWebUpdate::nichtsNeuesUndFolgeversion()
{
    {
        Umgebung u;
        u.server.setze(kPfad, TestAntwort::ok(versionsdatei("8")));
        WebUpdate w;
        w.Daten(u.daten(), false);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        klicken(w, 1);
        QVERIFY(pruefungEnde(w));
        QCOMPARE(w.Statuszeile(), kNichtVerfuegbar);
        QVERIFY(!w.Knopf(2)->isEnabled());
        QVERIFY(w.Knopf(1)->isEnabled());
        QVERIFY(w.Knopf(0)->hasFocus());
    }
    {
        // Another major version is a successor: told about, never downloaded here.
        Umgebung u;
        u.server.setze(kPfad, TestAntwort::ok("Version: 8\r\nRelease: 1\r\nReleaseDatei: datora801.zip\r\n"));
        Antwortskript skript;
        // Set before the click, because the box comes up while the check is still being waited
        // for.
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Eine neue Version ist verf\u00fcgbar."));
        WebUpdate w;
        w.Daten(u.daten(), false);
        w.show();
        klicken(w, 1);
        QVERIFY(pruefungEnde(w));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(w.Statuszeile(), kNichtVerfuegbar);
        // The package name in the reply is valid, so it is the different major version that keeps
        // the button disabled.
        QVERIFY(!w.Knopf(2)->isEnabled());
        QVERIFY(w.ServerVersionRot());
    }
}

void TestWebUpdate::pruefungFehlgeschlagen()
{
    Umgebung u;
    u.setze(QStringLiteral("Zuletztgepr\u00fcftam"), QStringLiteral("01.12.2026"));
    u.server.setze(kPfad, TestAntwort::status(404, "Not Found"));
    Antwortskript skript;
    skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Status 404"));
    WebUpdate w;
    w.Daten(u.daten(), false);
    w.show();
    klicken(w, 1);
    QVERIFY(pruefungEnde(w));
    QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    QCOMPARE(skript.gezeigt().first().knoepfe, vbOKOnly + vbCritical);
    QCOMPARE(w.Statuszeile(), QStringLiteral("Updatepr\u00fcfung mit Fehler beendet!"));
    QVERIFY(w.Knopf(1)->isEnabled());
    QVERIFY(!w.Knopf(3)->isVisible());
    // A failed check does not count as a check: the earlier date stays instead of becoming
    // 26.12.2026.
    QCOMPARE(w.ZuletztGeprueft(), QStringLiteral("Zuletzt gepr\u00fcft am: 01.12.2026"));
    QVERIFY(dateienIn(u.programm).isEmpty());
}

void TestWebUpdate::pruefungAbbrechen()
{
    Umgebung u;
    // The header promises 500 bytes and the body brings 12, so the check is still waiting for the
    // other 488 when it is cancelled.
    u.server.setze(kPfad, TestAntwort{{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\nVersion: 7\r\n"}, 0, true});
    WebUpdate w;
    w.Daten(u.daten(), false);
    w.show();
    klicken(w, 1);
    QTRY_VERIFY(w.Knopf(3)->isVisible());
    QVERIFY(!w.Knopf(1)->isEnabled());
    QVERIFY(w.FortschrittSichtbar());
    klicken(w, 3);
    // Nothing waits between the click and these checks, so cancelling has to take effect within
    // the click itself.
    QCOMPARE(w.Statuszeile(), QStringLiteral("Updatepr\u00fcfung abgebrochen!"));
    QVERIFY(w.Knopf(1)->isEnabled());
    QVERIFY(!w.Knopf(3)->isVisible());
    QVERIFY(!w.Knopf(2)->isEnabled());
    QVERIFY(!w.DownloadLaeuft());
    // "Version: 7" had already been sent, but an incomplete file must not be evaluated.
    QCOMPARE(w.ServerVersion(), QString());
    u.server.alleSchliessen();
}

// Release 9 is newer both times, but the second file names no package. The download button must go
// back to disabled and not live on the name from the first file.
void TestWebUpdate::zweitePruefungBeginntNeu()
{
    Umgebung u;
    u.server.setze(kPfad, TestAntwort::ok(versionsdatei("9", "SetupNeu:\r\n")));
    WebUpdate w;
    w.Daten(u.daten(), false);
    w.show();
    klicken(w, 1);
    QVERIFY(pruefungEnde(w));
    QVERIFY(w.Knopf(2)->isEnabled());
    // The server now offers nothing to download: nothing of the first file is left.
    u.server.setze(kPfad, TestAntwort::ok("Version: 7\r\nRelease: 9\r\n"));
    // A check that finds an update leaves this button disabled, as neueresRelease shows, so it is
    // enabled by hand; otherwise klicken() would refuse the second click.
    w.Knopf(1)->setEnabled(true);
    klicken(w, 1);
    QVERIFY(pruefungEnde(w));
    QCOMPARE(w.Statuszeile(), kNichtVerfuegbar);
    QVERIFY(!w.Knopf(2)->isEnabled());
    QCOMPARE(u.server.anfragen().size(), 2);
}

void TestWebUpdate::schliessenWaehrendDesDownloads()
{
    Umgebung u;
    u.server.setze(kPfad, TestAntwort::ok(versionsdatei("9")));
    // A slow package: 40 parts of 50 bytes make up the announced 2000, and with 100 ms between
    // parts it takes about four seconds, long enough to close the window in the middle.
    TestAntwort tropfen;
    tropfen.teile << "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n";
    for (int i = 0; i < 40; ++i)
        tropfen.teile << QByteArray(50, 'z');
    tropfen.pauseMs = 100;
    // The name that versionsdatei("9") puts together.
    u.server.setze(QStringLiteral("/html/download/datora79.zip"), tropfen);
    WebUpdate w;
    w.Daten(u.daten(), false);
    w.show();
    klicken(w, 1);
    QVERIFY(pruefungEnde(w));
    klicken(w, 2);
    QTRY_VERIFY(w.Knopf(4)->isVisible());
    QVERIFY(!w.Knopf(2)->isEnabled());
    // Remembered before closing, so that the same path can be looked for afterwards.
    const QString arbeit = w.Arbeitsordner();
    QVERIFY(arbeit.startsWith(u.programm + QStringLiteral("/.datora-update-")));
    QTRY_VERIFY(w.Statuszeile().startsWith(QStringLiteral("Dateigr\u00f6\u00dfe: ")));
    // The size comes from the Content-Length of 2000, so it can be shown long before the package
    // is complete.
    QCOMPARE(w.Statuszeile(), QStringLiteral("Dateigr\u00f6\u00dfe: 2 KB"));
    // As with cancelling, the following checks do not wait: closing must stop the download and
    // remove the working folder before the click returns.
    klicken(w, 0);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.DownloadLaeuft());
    QVERIFY(!QFile::exists(arbeit));
    QVERIFY(dateienIn(u.programm).isEmpty());
    // The result of the finished check is saved even though the download after it was broken off.
    QCOMPARE(u.wert(QStringLiteral("LetztesRelease")), QStringLiteral("9"));
    QVERIFY(PrivateProfileLesen(u.ini, QStringLiteral("WebUpdate"), QStringLiteral("Position"), QString()).contains(QLatin1Char(';')));
}

void TestWebUpdate::programmordnerNichtBeschreibbar()
{
    Umgebung u;
    u.server.setze(kPfad, TestAntwort::ok(versionsdatei("9")));
    // A "folder" below a file: nothing can be created there, as in a folder of the system's.
    QFile datei(u.ordner.filePath(QStringLiteral("datei")));
    // The file has to exist, since the path below it fails because a part of it is no folder.
    // Unlike missing write permission, this also holds for a test run as root.
    QVERIFY(datei.open(QIODevice::WriteOnly));
    datei.close();
    WebUpdateDaten d = u.daten();
    d.mAppVerzeichnis = datei.fileName() + QStringLiteral("/programm");
    Antwortskript skript;
    skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Paketverwaltung"));
    WebUpdate w;
    w.Daten(d, false);
    w.show();
    klicken(w, 1);
    QVERIFY(pruefungEnde(w));
    klicken(w, 2);
    QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    // Still only the version file: the folder is found unusable before the package is requested.
    QCOMPARE(u.server.anfragen(), QStringList{kPfad});
    QVERIFY(w.Knopf(2)->isEnabled());
}

QTEST_MAIN(TestWebUpdate)
#include "tst_webupdate.moc"
