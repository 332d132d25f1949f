// The web update as the user reaches it: the main window's command and the question at start
// when the automatic check is due; the window checks against a loopback update server and
// keeps what it found in DATORA.INI, where the next start reads it.
#include "../../platform/net/Testserver.h"
#include "Umgebung.h"

#include "mainwindow/HauptfensterLayout.h"

#include "Hilfefenster.h"
#include "IniDatei.h"
#include "TDBNumber.h"
#include "WebUpdate.h"
#include "ZTXPButton.h"

#include <QLabel>
#include <QTextBrowser>
#include <QTimer>

using namespace umgebung;

namespace {
// Once the web update window is open, runs the steps in it and closes it.
void imUpdatefenster(std::function<void(WebUpdate*)> schritte, bool* gesehen)
{
    // The steps are queued before the window exists: while it is open modally, the call that
    // opened it does not return, so only a timer running in the window's own event loop can act on
    // it. Call this before the click or start that opens the window.
    auto* uhr = new QTimer;
    uhr->setInterval(20);
    // Captures by value, so the callback keeps its own copy of the steps; the bool behind gesehen
    // still belongs to the caller and must outlive the timer.
    QObject::connect(uhr, &QTimer::timeout, [=] {
        auto* w = qobject_cast<WebUpdate*>(QApplication::activeModalWidget());
        if (!w)
            return;
        // Stopped before the steps run, because they may wait in an event loop themselves and a
        // further tick would start them a second time.
        uhr->stop();
        uhr->deleteLater();
        *gesehen = true;
        schritte(w);
        QTest::mouseClick(w->Knopf(0), Qt::LeftButton);
    });
    uhr->start();
}

QString iniWert(const QString& schluessel)
{
    // The default text tells a missing entry from one that is present but empty.
    return PrivateProfileLesen(ProgrammIniPfad(), QStringLiteral("WebUpdate"), schluessel, QStringLiteral("<fehlt>"));
}
} // namespace

class TestWebUpdateHauptfenster : public QObject {
    Q_OBJECT
    QTemporaryDir m_basis;
    int m_lauf = 0;
private slots:
    // One object serves all test functions, so the counter gives each its own folder (1, 2, ...)
    // and no test reads the INI of another.
    void init() { vorbereiten(m_basis.filePath(QString::number(++m_lauf))); }
    void cleanup() { beenden(); }

    void befehlPrueftUndMerkt()
    {
        Testserver server;
        server.setze(QStringLiteral("/html/download/datora7-linux.txt"),
                     TestAntwort::ok("Version: 7\r\nRelease: 9\r\nReleaseDatei: datora709.zip\r\n"));
        starten();
        PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("UpdateServer"), server.basis());
        bool gesehen = false;
        QString status, programm, hilfeseite;
        imUpdatefenster(
            [&](WebUpdate* w) {
                // Results are only copied out here and compared after the window has closed: a
                // failing check macro inside the lambda would return from the lambda alone, not
                // from the test.
                QTest::mouseClick(w->Knopf(1), Qt::LeftButton);
                // "Not running" is also true before a download has begun, so the visible progress
                // is required as well.
                QTRY_VERIFY(!w->DownloadLaeuft() && w->FortschrittSichtbar());
                status = w->Statuszeile();
                programm = w->findChild<QLabel*>(QStringLiteral("ProgName_0"))->text();
                w->AutoPruefung()->setValue(7);
                QTest::keyClick(w->Knopf(0), Qt::Key_F1);
                hilfeseite = Hilfefenster::Instanz()->Browser()->source().fileName();
                Hilfefenster::Instanz()->close();
            },
            &gesehen);
        klicken(kBandHilfe, QStringLiteral("Webupdate"));
        QVERIFY(gesehen);
        QCOMPARE(programm, QStringLiteral("Programm: Datora"));
        QCOMPARE(hilfeseite, QStringLiteral("webupdate.html"));
        QCOMPARE(status, QStringLiteral("Pr\u00fcfung durchgef\u00fchrt! Ein neues Update ist verf\u00fcgbar und kann jetzt heruntergeladen werden."));
        QCOMPARE(iniWert(QStringLiteral("LetztesRelease")), QStringLiteral("9"));
        QCOMPARE(iniWert(QStringLiteral("Zuletztgepr\u00fcftam")), QStringLiteral("26.12.2026"));
        QCOMPARE(iniWert(QStringLiteral("AutoPr\u00fcfung")), QStringLiteral("7"));

        // The next start reads the date the window wrote: due after seven days, not before.
        beenden();
        // Six days after 26.12.2026, one short of the interval of 7 set above. The clock is moved
        // between the runs because the question belongs to the start.
        UhrSetzen(QDateTime(QDate(2027, 1, 1), QTime(9, 0)));
        Antwortskript still;
        starten();
        QVERIFY2(still.erfuellt(), qPrintable(still.bericht()));
        beenden();
        UhrSetzen(QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("die letzte Pr\u00fcfung war am: 26.12.2026"));
        gesehen = false;
        // Has to be in place before starten(): the question is answered with yes during the start,
        // and the window opens from there.
        imUpdatefenster([](WebUpdate*) {}, &gesehen);
        starten();
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(gesehen);
    }

    void startfrageNeinOeffnetNichts()
    {
        PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("3"));
        PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("Zuletztgepr\u00fcftam"), QStringLiteral("01.12.2026"));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("M\u00f6chten Sie jetzt nach einem neuen Update suchen?"));
        bool gesehen = false;
        imUpdatefenster([](WebUpdate*) {}, &gesehen);
        starten();
        // Five times the watcher's interval of 20 ms, so a window opened in spite of the "no"
        // would have been noticed.
        QTest::qWait(100);
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(!gesehen);
        QCOMPARE(iniWert(QStringLiteral("Zuletztgepr\u00fcftam")), QStringLiteral("01.12.2026"));
    }
};

QTEST_MAIN(TestWebUpdateHauptfenster)
#include "tst_webupdate_hauptfenster.moc"
