// Not a test: shows the table-view designer on the demo database's view Lagerbestand and saves
// a picture of each of its pages (generator_bild <Grafik folder> <Demo folder> <output folder>).
#include "Dao.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Definitionsdateien.h"
#include "startup/Programmzustand.h"
#include "tableview/TabellenGenerator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    gGrafikPfad = QString::fromLocal8Bit(argv[1]);
    if (!gGrafikPfad.endsWith(QLatin1Char('/')))
        gGrafikPfad += QLatin1Char('/');
    const QDir demo(QString::fromLocal8Bit(argv[2]));
    const QString ziel = QString::fromLocal8Bit(argv[3]);
    QTemporaryDir ordner;
    // Copies the whole folder and not just the database, because the .TSK definition of the view
    // lies beside it. The work is then done on the copy.
    for (const QString& name : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(name), ordner.filePath(name));
    const QString pfad = ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
    dao::DBEngine engine;
    // The main window and the data centre work on these globals, so the database is opened before
    // they are created.
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;

    frmMain haupt;
    haupt.resize(1200, 800);
    haupt.show();
    frmZentrale::Laden();
    const QString ansicht = ordner.filePath(QStringLiteral("Datora-Demo_DATORA_Lagerbestand.TSK"));
    TabellenGenerator* g = TabellenGeneratorOeffnen(QString(), DefinitionsdateiLesen(ansicht), ansicht);
    // The position and size belong to the surrounding MDI window; without such a frame the
    // designer stays as it opened.
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(g->parentWidget())) {
        rahmen->move(200, 10);
        rahmen->resize(900, 640);
    }
    // The names follow the order of the tabs: entry i names the picture of page i.
    const char* seiten[] = {"allgemein", "spalten", "farben", "report"};
    for (int i = 0; i < 4; ++i) {
        g->Register()->setCurrentIndex(i);
        // Events handled in one pass can post further ones, so several passes let the page finish
        // its layout before the grab.
        for (int k = 0; k < 20; ++k)
            QApplication::processEvents();
        haupt.grab().save(ziel + QStringLiteral("/generator_%1.png").arg(QLatin1String(seiten[i])));
    }
    // The child windows go first, while the database they show is still open. findChildren returns
    // a list of its own, so deleting within the loop does not disturb it.
    for (QMdiSubWindow* s : haupt.findChildren<QMdiSubWindow*>())
        delete s;
    gDatenbank->Close();
    gDatenbank.reset();
    return 0;
}
