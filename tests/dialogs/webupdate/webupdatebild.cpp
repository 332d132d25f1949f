// Not a test: starts the program, opens the web update through the main window's command,
// checks against a loopback update server that offers a newer release, and saves a picture of
// the window (webupdatebild <picture.png>).
#include "../../platform/net/Testserver.h"
#include "mainwindow/HauptfensterLayout.h"
#include "mainwindow/frmMain.h"
#include "startup/Start.h"

#include "ActiveBar2.h"
#include "IniDatei.h"
#include "Ordner.h"
#include "WebUpdate.h"
#include "ZTXPButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

// Returns 0 when the picture was saved, 1 when it was not and 2 when the file name is missing.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "webupdatebild <Bild.png>\n");
        return 2;
    }
    const QString bild = QString::fromLocal8Bit(argv[1]);
    // Settings of its own, so that the user's DATORA.INI keeps its update server.
    QTemporaryDir konfiguration;
    // Has to be set before ProgrammIniPfad() is used below, so that the values go into the
    // temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfiguration.path()));
    ProgrammOrdnerSetzen(QStringLiteral(DATORA_BIN_DIR));
    Testserver server;
    server.setze(QStringLiteral("/html/download/datora7-linux.txt"),
                 TestAntwort::ok("Version: 7\r\nRelease: 9\r\nReleaseDatei: datora709.zip\r\nReleaseHinweiseStart:\r\n"
                                 "Neu in Release 9:\r\n- \x84Speichern unter\x93 beh\xe4lt die Tabellenansichten\r\n"
                                 "- Schnellere Suche in gro\xdf\x65n Tabellen\r\n- Preise mit \x80-Zeichen im Druck\r\n"
                                 "ReleaseHinweiseEnde:\r\n"));
    PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("UpdateServer"), server.basis());
    PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("14"));
    Dienste().InfoboxZeigen = [] {};
    Dienste().InfoboxEntladen = [] {};
    Main({});
    // Stays 1 unless the picture is saved, so a window that never opens counts as a failure.
    int rc = 1;
    QTimer::singleShot(300, [&] {
        // Set up before the tool is clicked: the web update is modal and holds up that click until
        // it closes, so this timer has to fire from within the window's own event loop.
        QTimer::singleShot(300, [&] {
            auto* w = qobject_cast<WebUpdate*>(QApplication::activeModalWidget());
            if (!w) {
                QApplication::quit();
                return;
            }
            QTest::mouseClick(w->Knopf(1), Qt::LeftButton);
            QElapsedTimer uhr;
            uhr.start();
            // Waiting for the progress display as well keeps the loop from ending before the check
            // has begun. After ten seconds the picture is taken anyway.
            while ((w->DownloadLaeuft() || !w->FortschrittSichtbar()) && uhr.elapsed() < 10000)
                QTest::qWait(20);
            QTest::qWait(200);
            rc = w->grab().save(bild) ? 0 : 1;
            // Closing the modal window lets the click on the tool return; quitting is left to the
            // event loop, after this handler is done.
            w->close();
            QTimer::singleShot(0, [] { QApplication::quit(); });
        });
        frmMain* m = frmMain::Instanz();
        m->Leiste()->clickTool(m->Leiste()->tool(QString::fromUtf8(kBandHilfe), QStringLiteral("Webupdate")));
    });
    app.exec();
    // The main window is deleted here, while the QApplication still exists.
    if (frmMain* m = frmMain::Instanz()) {
        m->close();
        delete m;
    }
    return rc;
}
