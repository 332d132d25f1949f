// The version file as the server writes it, and as it may be written wrongly.
#include "Versionsdatei.h"

#include "Dateien.h"

#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestVersionsdatei : public QObject {
    Q_OBJECT
private slots:
    void werte_data();
    void werte();
    void hinweise();
    void paketnamen_data();
    void paketnamen();
    void ansiDatei();
};

// A row holds one version file and the five values that must come out of it. An empty text means
// that the key was absent or its value was refused.
void TestVersionsdatei::werte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("paket");
    QTest::addColumn<bool>("folge");
    QTest::addColumn<bool>("setup");
    // A correct remainder for the rows that vary only the start of the file: 9 and datora709.zip
    // must still come out when the Version line is unusable.
    const QString rest = QStringLiteral("Release: 9\r\nReleaseDatei: datora709.zip\r\n");
    QTest::newRow("Version: 8") << QStringLiteral("Version: 8\r\n") + rest << "8" << "9" << "datora709.zip" << false << false;
    QTest::newRow("Version: 12") << QStringLiteral("Version: 12\r\n") + rest << "12" << "9" << "datora709.zip" << false << false;
    QTest::newRow("Version: 123") << QStringLiteral("Version: 123\r\n") + rest << "123" << "9" << "datora709.zip" << false << false;
    QTest::newRow("Version:8") << QStringLiteral("Version:8\r\n") + rest << "8" << "9" << "datora709.zip" << false << false;
    // The value is normalised as a number, so 07 comes out as 7.
    QTest::newRow("Version: 07") << QStringLiteral("Version: 07\r\n") + rest << "7" << "9" << "datora709.zip" << false << false;
    QTest::newRow("keine Zahl") << QStringLiteral("Version: sieben\r\n") + rest << "" << "9" << "datora709.zip" << false << false;
    // With case ignored, "Folgeversion:" ends in "version:", so a plain text search would stop at
    // the first line and find no number there. The key carries no value; its presence alone sets
    // the flag.
    QTest::newRow("Folgeversion vor Version")
        << QStringLiteral("Folgeversion:\r\nVersion: 8\r\n") + rest << "8" << "9" << "datora709.zip" << true << false;
    QTest::newRow("kleine Schl\u00fcssel")
        << QStringLiteral("version: 7\r\nrelease: 9\r\nreleasedatei: datora709.zip\r\nsetupneu:\r\n") << "7" << "9"
        << "datora709.zip" << false << true;
    QTest::newRow("nur LF") << QStringLiteral("Version: 7\nRelease: 10\nReleaseDatei: d710.zip\n") << "7" << "10" << "d710.zip"
                            << false << false;
    // The name is complete and well formed, yet it is refused because no line end follows it: a
    // file cut off in transfer could stop in the middle of a name.
    QTest::newRow("ReleaseDatei zuletzt ohne Zeilenende")
        << QStringLiteral("Version: 7\r\nRelease: 9\r\nReleaseDatei: datora709.zip") << "7" << "9" << "" << false << false;
    // In this row and the next three a refused package name comes out empty, while version 7 and
    // release 9 are kept.
    QTest::newRow("ReleaseDatei mit ..") << QStringLiteral("Version: 7\r\nRelease: 9\r\nReleaseDatei: ..datora.zip\r\n") << "7"
                                         << "9" << "" << false << false;
    QTest::newRow("ReleaseDatei mit /") << QStringLiteral("Version: 7\r\nRelease: 9\r\nReleaseDatei: ../../home/x.zip\r\n")
                                        << "7" << "9" << "" << false << false;
    QTest::newRow("ReleaseDatei mit C:") << QStringLiteral("Version: 7\r\nRelease: 9\r\nReleaseDatei: C:datora.zip\r\n") << "7"
                                         << "9" << "" << false << false;
    QTest::newRow("ReleaseDatei ohne .zip")
        << QStringLiteral("Version: 7\r\nRelease: 9\r\nReleaseDatei: DATORA.INI\r\n") << "7" << "9" << "" << false << false;
    // A key counts only at the start of a line: 9 and 12 are ignored here, and version 7 comes
    // from the second line.
    QTest::newRow("Schl\u00fcssel mitten in der Zeile")
        << QStringLiteral("Neu: Version: 9 und Release: 12\r\nVersion: 7\r\n") << "7" << "" << "" << false << false;
    // Lines between the start and end keys are notes, so neither 99 nor SetupNeu is taken from
    // them; reading of keys resumes after the end key.
    QTest::newRow("Schl\u00fcssel in den Hinweisen")
        << QStringLiteral("ReleaseHinweiseStart:\r\nVersion: 99\r\nSetupNeu:\r\nReleaseHinweiseEnde:\r\nVersion: 7\r\n") << "7"
        << "" << "" << false << false;
    QTest::newRow("Fehlerseite") << QStringLiteral("<html><body>404 Not Found</body></html>") << "" << "" << "" << false
                                 << false;
}

void TestVersionsdatei::werte()
{
    QFETCH(QString, text);
    QFETCH(QString, version);
    QFETCH(QString, release);
    QFETCH(QString, paket);
    QFETCH(bool, folge);
    QFETCH(bool, setup);
    const Versionsangaben a = VersionsdateiAuswerten(text);
    QCOMPARE(a.version, version);
    QCOMPARE(a.release, release);
    QCOMPARE(a.releaseDatei, paket);
    QCOMPARE(a.folgeversion, folge);
    QCOMPARE(a.setupNeu, setup);
}

void TestVersionsdatei::hinweise()
{
    // The notes are the text between the two key lines, without those lines and with their CRLF
    // line ends unchanged.
    const Versionsangaben a = VersionsdateiAuswerten(
        QStringLiteral("Version: 7\r\nReleaseHinweiseStart:\r\n- \u201eSchnellere\u201c Suche\r\n- Preise in \u20ac\r\n"
                       "ReleaseHinweiseEnde:\r\n"));
    QVERIFY(a.hinweiseGefunden);
    QCOMPARE(a.hinweise, QStringLiteral("- \u201eSchnellere\u201c Suche\r\n- Preise in \u20ac\r\n"));
    // Without an end key there are no notes (the window keeps its text), and the lines after the
    // start key are read as keys again.
    const Versionsangaben b = VersionsdateiAuswerten(QStringLiteral("ReleaseHinweiseStart:\r\nNeu\r\nVersion: 7\r\n"));
    QVERIFY(!b.hinweiseGefunden);
    QCOMPARE(b.version, QStringLiteral("7"));
}

void TestVersionsdatei::paketnamen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("gueltig");
    QTest::newRow("schlicht") << QStringLiteral("datora709.zip") << true;
    // The .zip ending is compared without regard to case.
    QTest::newRow("Gro\u00dfschreibung") << QStringLiteral("Datora709.ZIP") << true;
    QTest::newRow("Ordner") << QStringLiteral("sub/datora.zip") << false;
    // A backslash is refused as well, although Linux allows it in a file name.
    QTest::newRow("Backslash") << QStringLiteral("..\\datora.zip") << false;
    QTest::newRow("versteckt") << QStringLiteral(".datora.zip") << false;
    QTest::newRow("Programm") << QStringLiteral("Datora") << false;
    QTest::newRow("leer") << QString() << false;
}

void TestVersionsdatei::paketnamen()
{
    QFETCH(QString, name);
    QFETCH(bool, gueltig);
    QCOMPARE(PaketnameGueltig(name), gueltig);
}

void TestVersionsdatei::ansiDatei()
{
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("datora7.txt"));
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The bytes are Windows-1252: 84 and 93 are the quotation marks and 80 is the euro sign. The
    // letter e is written as \x65 because a hex escape takes in all hex digits that follow, so an
    // e straight after \xdf would become part of that escape.
    f.write("ReleaseHinweiseStart:\r\n\x84Gr\xfc\xdf\x65\x93 \x80\r\nReleaseHinweiseEnde:\r\n");
    f.close();
    const Versionsangaben a = VersionsdateiAuswerten(DateiInhaltLesen(pfad));
    QCOMPARE(a.hinweise, QStringLiteral("\u201eGr\u00fc\u00dfe\u201c \u20ac\r\n"));
    // A file that does not exist reads as empty text; QCOMPARE treats a null and an empty QString
    // as equal.
    QCOMPARE(DateiInhaltLesen(ordner.filePath(QStringLiteral("fehlt.txt"))), QString());
}

QTEST_MAIN(TestVersionsdatei)
#include "tst_versionsdatei.moc"
