// The locale the program chooses at start-up, and what follows it: the status band's date,
// numbers, the date format of the inputs, the calendar and Qt's standard buttons.
#include "mainwindow/frmMain.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include "Gebietsschema.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "TDBDate.h"
#include "Uhr.h"
#include "VbFormat.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class TestGebietsschema : public QObject {
    Q_OBJECT

private slots:
    void ausUmgebung_data()
    {
        QTest::addColumn<QStringList>("variablen");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<bool>("keinGebiet");  // the environment names no locale of its own
        QTest::newRow("nichts gesetzt") << QStringList{} << "de_DE" << true;
        QTest::newRow("C") << QStringList{"LANG=C"} << "de_DE" << true;
        QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << "de_DE" << true;
        // LC_ALL outranks LANG even when it names no locale: the result is de_DE, not en_GB.
        QTest::newRow("POSIX über LC_ALL") << QStringList{"LC_ALL=POSIX", "LANG=en_GB.UTF-8"} << "de_DE" << true;
        // An empty LC_ALL is treated as not set, so LANG decides.
        QTest::newRow("leeres LC_ALL zählt nicht") << QStringList{"LC_ALL=", "LANG=de_CH.UTF-8"} << "de_CH" << false;
        QTest::newRow("Österreich") << QStringList{"LANG=de_AT.UTF-8"} << "de_AT" << false;
        QTest::newRow("mit Modifikator") << QStringList{"LANG=de_AT@euro"} << "de_AT" << false;
        QTest::newRow("England") << QStringList{"LANG=en_GB.UTF-8"} << "en_GB" << false;
        QTest::newRow("LC_ALL vor LANG") << QStringList{"LC_ALL=en_GB.UTF-8", "LANG=de_DE.UTF-8"} << "en_GB" << false;
        QTest::newRow("LC_TIME vor LANG") << QStringList{"LC_TIME=de_CH.UTF-8", "LANG=C.UTF-8"} << "de_CH" << false;
        // Falls back to German like the first rows, yet the flag is false: the environment did
        // name something, it just is not a known locale.
        QTest::newRow("unbekannter Name") << QStringList{"LANG=xx_YY"} << "de_DE" << false;
    }
    void ausUmgebung()
    {
        QFETCH(QStringList, variablen);
        QFETCH(QString, erwartet);
        // Starts empty, so the variables of the test's own process cannot influence a row.
        QProcessEnvironment umgebung;
        // Splits at the first "=" and keeps the rest as the value. "LC_ALL=" therefore inserts the
        // variable with an empty value, which is different from leaving it out.
        for (const QString& v : variablen)
            umgebung.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
        QCOMPARE(GebietsschemaAusUmgebung(umgebung).name(), erwartet);
        QFETCH(bool, keinGebiet);
        QCOMPARE(UmgebungNenntKeinGebiet(umgebung), keinGebiet);
    }

    // A locale of the user's own is honoured in dates and numbers; the buttons stay German.
    void eigenesGebietsschemaGilt()
    {
        const QByteArray vorher = qgetenv("LANG");
        // Runs on leaving the function, also when a check fails and returns early. The variable is
        // restored first, because GebietsschemaEinrichten then reads it again.
        auto zurueck = qScopeGuard([vorher] {
            qputenv("LANG", vorher);
            GebietsschemaEinrichten();
        });
        qputenv("LANG", "en_GB.UTF-8");
        // The new LANG takes effect only through this call, so it follows each qputenv.
        GebietsschemaEinrichten();
        QCOMPARE(QLocale().name(), QStringLiteral("en_GB"));
        // Day 26 cannot be a month, so the expected text settles the order of day and month beyond
        // doubt.
        QCOMPARE(VbFormat(QDate(2026, 12, 26), QStringLiteral("Short Date")), QStringLiteral("26/12/2026"));
        QCOMPARE(VbFormat(1234.5, QStringLiteral("Standard")), QStringLiteral("1,234.50"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
        qputenv("LANG", "de_CH.UTF-8");
        GebietsschemaEinrichten();
        QCOMPARE(VbFormat(QDate(2026, 12, 26), QStringLiteral("Short Date")), QStringLiteral("26.12.2026"));
    }

    // ctest runs the program's tests with LANG=C.UTF-8, as many Linux systems start programs.
    void mainUnterCLocale()
    {
        // These are conditions for the test, not results: a filled LC_ALL would outrank LANG and
        // decide the outcome instead.
        QCOMPARE(qgetenv("LANG"), QByteArray("C.UTF-8"));
        QVERIFY(qEnvironmentVariableIsEmpty("LC_ALL"));
        // Puts Qt's default locale to C, so that German formats found later must have been set by
        // Main.
        QLocale::setDefault(QLocale::c());
        QTemporaryDir basis;
        // Moves the configuration into the temporary folder, so stored settings of the person
        // running the test play no part.
        qputenv("XDG_CONFIG_HOME", basis.filePath(QStringLiteral("config")).toUtf8());
        const QString programm = basis.filePath(QStringLiteral("programm"));
        QDir().mkpath(programm + QStringLiteral("/Grafik"));
        QFile icon(programm + QStringLiteral("/Grafik/Abbruch16.ico"));
        QVERIFY(icon.open(QIODevice::WriteOnly));
        icon.close();
        ProgrammOrdnerSetzen(programm);
        // State left by earlier tests in this process is cleared before Main; the services are
        // replaced after the reset, which would otherwise undo them.
        ProgrammzustandZuruecksetzen();
        StartDiensteZuruecksetzen();
        // Showing and unloading the info box do nothing here, so no extra window takes part in the
        // start.
        Dienste().InfoboxZeigen = [] {};
        Dienste().InfoboxEntladen = [] {};
        UhrSetzen(QDateTime(QDate(2026, 12, 26), QTime(9, 30)));

        Antwortskript skript;
        Main({});
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // Takes ownership of the main window, so it is deleted even when a check below fails.
        std::unique_ptr<QMainWindow> fenster(StartHauptfenster());
        QVERIFY(fenster);

        auto* datum = fenster->findChild<QLabel*>(QStringLiteral("Datum"));
        QVERIFY(datum);
        QCOMPARE(datum->text(), QStringLiteral("26.12.2026"));
        // Month and day are lower case in this VB-style format; Qt's own date formats write the
        // month as MM.
        QCOMPARE(gDatumsformat, QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(VbFormat(1234567.5, QStringLiteral("Standard")), QStringLiteral("1.234.567,50"));
        QCOMPARE(QLocale().toString(2.5), QStringLiteral("2,5"));

        TDBDate eingabe;
        // Single-digit day and month show that the input fills up with zeros.
        eingabe.setValue(QDate(2026, 3, 1));
        QCOMPARE(eingabe.Text(), QStringLiteral("01.03.2026"));
        QCOMPARE(eingabe.Kalender()->locale().monthName(3), QStringLiteral("März"));
        QCOMPARE(eingabe.Kalender()->locale().standaloneMonthName(12), QStringLiteral("Dezember"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));

        // Clock and program folder are held outside this test, so the fixed time and the temporary
        // folder, which is about to be deleted, are taken back.
        UhrSetzen(QDateTime());
        ProgrammOrdnerSetzen(QString());
    }
};

QTEST_MAIN(TestGebietsschema)
#include "tst_gebietsschema.moc"
