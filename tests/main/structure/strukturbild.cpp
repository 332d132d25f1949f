// Not a test: starts the program on a database, opens the structure editor on one of its tables
// through the main window and the structure generator, and saves the window as a picture
// (strukturbild <database> <table> <file.png>).
#include "mainwindow/HauptfensterLayout.h"
#include "mainwindow/frmMain.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"
#include "structure/frmStruktur.h"
#include "structure/frmTabellenStruktur.h"

#include "ActiveBar2.h"
#include "Ordner.h"
#include "XArrayDB.h"
#include "TDBGrid.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "strukturbild <Datenbank> <Tabelle> <Bild.png>\n");
        return 2;
    }
    const QString datenbank = QString::fromLocal8Bit(argv[1]);
    const QString tabelle = QString::fromLocal8Bit(argv[2]);
    const QString bild = QString::fromLocal8Bit(argv[3]);
    ProgrammOrdnerSetzen(QStringLiteral(DATORA_BIN_DIR));
    Dienste().InfoboxZeigen = [] {};
    Dienste().InfoboxEntladen = [] {};
    Main({QStringLiteral("MDB:") + datenbank});
    int rc = 1;
    QTimer::singleShot(300, [&] {
        // The generator is modal: the editor is opened from inside it, then pictured.
        QTimer::singleShot(300, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* g = qobject_cast<frmStruktur*>(w); g && g->isVisible()) {
                    for (int z = 0; z <= g->Objektliste()->UpperBound(1); ++z)
                        if (g->Objektliste()->Value(z, 1).toString() == tabelle)
                            g->TDBGrid1->setBookmark(z);
                    QTimer::singleShot(500, [&, g] {
                        for (QWidget* e : QApplication::topLevelWidgets())
                            if (auto* f = qobject_cast<frmTabellenStruktur*>(e); f && f->isVisible()) {
                                f->resize(1100, 640);
                                QApplication::processEvents();
                                rc = f->grab().save(bild) ? 0 : 1;
                                f->close();
                            }
                        g->close();
                        QTimer::singleShot(0, [] { QApplication::quit(); });
                    });
                    g->Command1_Click(1);
                }
        });
        frmMain* m = frmMain::Instanz();
        m->Leiste()->clickTool(m->Leiste()->tool(QString::fromUtf8(kBandBearbeiten), QStringLiteral("bearbeitenstrukturgenerator")));
    });
    app.exec();
    if (frmMain* m = frmMain::Instanz()) {
        m->close();
        delete m;
    }
    gDatenbank.reset();
    return rc;
}
