// Not a test: starts the program on a database, opens the global change window through the
// main window's command, chooses a table, a selection and a rule, and saves the definition and
// preview pages as pictures (globalbild <database> <mode 0-2> <table> <selection> <field>
// <value> <picture prefix> [lauf]); with "lauf" the action then runs (the question answered
// Yes) and its progress window is pictured after a second and a half.
#include "globalchange/frmGlobal.h"
#include "mainwindow/HauptfensterLayout.h"
#include "mainwindow/frmMain.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include "ActiveBar2.h"
#include "Meldungen.h"
#include "Ordner.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

// Drives the global change window without a user and saves what it shows as PNG files. Main starts
// the program on the database, then two nested timers do the work once the event loop runs: the
// outer one clicks the command in the main window, the inner one fills in the window, takes the
// pictures and closes it. The exit code is 2 for too few arguments, 0 when the definition and
// preview pictures were saved, otherwise 1.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 8) {
        std::fprintf(stderr, "globalbild <Datenbank> <Modus> <Tabelle> <Selektion> <Feld> <Wert> <Bildpr\u00e4fix>\n");
        return 2;
    }
    const QString datenbank = QString::fromLocal8Bit(argv[1]);
    // Text that is no number gives 0, the first command.
    const int modus = QByteArray(argv[2]).toInt();
    const QString tabelle = QString::fromLocal8Bit(argv[3]);
    const QString selektion = QString::fromLocal8Bit(argv[4]);
    const QString feld = QString::fromLocal8Bit(argv[5]);
    const QString wert = QString::fromLocal8Bit(argv[6]);
    const QString praefix = QString::fromLocal8Bit(argv[7]);
    const bool lauf = argc > 8 && qstrcmp(argv[8], "lauf") == 0;
    ProgrammOrdnerSetzen(QStringLiteral(DATORA_BIN_DIR));
    Dienste().InfoboxZeigen = [] {};
    Dienste().InfoboxEntladen = [] {};
    Main({QStringLiteral("MDB:") + datenbank});
    // Counts as failed until the definition picture is saved; a failed preview sets it back to 1.
    // The progress picture has no influence on it.
    int rc = 1;
    static const char* befehle[3] = {"bearbeitenglobales\u00e4ndern", "bearbeitenglobalesl\u00f6schen", "bearbeitenhochz\u00e4hlautomatik"};
    QTimer::singleShot(300, [&] {
        // Started before the click below, so that it still fires if the command does not return
        // while its window is open.
        QTimer::singleShot(300, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* g = qobject_cast<frmGlobal*>(w); g && g->isVisible()) {
                    const int t = g->Tabelle->findText(tabelle);
                    g->Tabelle->setCurrentIndex(t);
                    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the
                    // user, so it is emitted by hand.
                    emit g->Tabelle->activated(t);
                    g->SuchVorschrift->setPlainText(selektion);
                    // Setting the text moves no focus, so the handler for leaving the field is
                    // called directly.
                    g->SuchVorschrift_LostFocus();
                    const int f = g->UpdateFeld->findText(feld);
                    // Skips a field that is not found (-1) and also the first entry (0). The
                    // pictures are then taken without a rule.
                    if (f > 0) {
                        g->UpdateFeld->setCurrentIndex(f);
                        emit g->UpdateFeld->activated(f);
                        g->UpdateText->setEditText(wert);
                        g->Command1_Click(2);
                    }
                    g->resize(820, 600);
                    // Lets the new size and contents take effect before the window is grabbed.
                    QApplication::processEvents();
                    rc = g->grab().save(praefix + QStringLiteral("-definition.png")) ? 0 : 1;
                    g->VideoSoftIndexTab1->setCurrentIndex(1);
                    QApplication::processEvents();
                    if (!g->grab().save(praefix + QStringLiteral("-vorschau.png")))
                        rc = 1;
                    if (lauf) {
                        // Both answers are queued before the run starts: Yes for the question,
                        // then OK for the message after it.
                        Antwortskript s;
                        s.erwarte(QStringLiteral("MsgBox"), vbYes);
                        s.erwarte(QStringLiteral("MsgBox"), vbOK);
                        // Has to be set before the run. If no progress window is visible when it
                        // fires, no picture is written.
                        QTimer::singleShot(1500, [&] {
                            for (QWidget* f : QApplication::topLevelWidgets())
                                if (auto* d = qobject_cast<QProgressDialog*>(f); d && d->isVisible())
                                    d->grab().save(praefix + QStringLiteral("-fortschritt.png"));
                        });
                        g->Command1_Click(1);
                    }
                    g->close();
                    // Posted instead of called, so this handler finishes before the event loop is
                    // ended.
                    QTimer::singleShot(0, [] { QApplication::quit(); });
                }
        });
        frmMain* m = frmMain::Instanz();
        // A mode out of range is brought to the nearest command: 7 becomes 2, -1 becomes 0.
        m->Leiste()->clickTool(m->Leiste()->tool(QString::fromUtf8(kBandBearbeiten), QString::fromUtf8(befehle[qBound(0, modus, 2)])));
    });
    app.exec();
    if (frmMain* m = frmMain::Instanz()) {
        m->close();
        delete m;
    }
    // The database is let go only after the main window is deleted.
    gDatenbank.reset();
    return rc;
}
