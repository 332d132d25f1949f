// Not a test: opens "Maskendaten" from the designer on the demo customer mask and saves a
// picture of each of its four pages, then "Maskenelement" on the box "Ort" (maskenallgemein_bild <Grafik folder> <Demo folder> <output folder>).
#include "C1Tab.h"
#include "Dao.h"
#include "maskdesign/MaskenAllgemein.h"
#include "maskdesign/MaskenFelddaten.h"
#include "maskdesign/MaskenGenerator.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Definitionsdateien.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

// Copies the demo database and its masks into a temporary folder, opens the copy as the global
// database, shows the main window with the data centre and opens the customer mask in the
// designer. Each dialog is operated by a zero timer queued just before the tool click that shows
// it: the click does not return while the dialog is open, so the timer's steps run inside it. They
// find the dialog as a child of the designer, save its picture and close it. The windows are
// deleted before the database is closed.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication takes the options it knows, such as -platform, out of argc first, so only the
    // program's own arguments are counted here.
    if (argc < 4)
        return 2;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    gGrafikPfad = QString::fromLocal8Bit(argv[1]);
    if (!gGrafikPfad.endsWith(QLatin1Char('/')))
        gGrafikPfad += QLatin1Char('/');
    const QDir demo(QString::fromLocal8Bit(argv[2]));
    const QString ziel = QString::fromLocal8Bit(argv[3]);
    QTemporaryDir ordner;
    // Only copies are opened, so the demo folder stays as it is; subfolders are not copied. The
    // temporary folder goes when main returns.
    for (const QString& name : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(name), ordner.filePath(name));
    const QString pfad = ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    // A background picture for the preview.
    QImage bild(240, 160, QImage::Format_RGB32);
    // A colour gradient from (200, 220, 255) at the top left to (121, 161, 255) at the bottom
    // right: 200 - 159 / 2 = 121 and 220 - 239 / 4 = 161.
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            bild.setPixel(x, y, qRgb(200 - y / 2, 220 - x / 4, 255));
    const QString bildpfad = ordner.filePath(QStringLiteral("Hintergrund.png"));
    bild.save(bildpfad);

    frmMain haupt;
    haupt.resize(1280, 860);
    haupt.show();
    frmZentrale::Laden();
    const QString maske = ordner.filePath(QStringLiteral("Datora-Demo_DATORA_Kunden.MSK"));
    MaskenGenerator* g = MaskenGeneratorOeffnen(QString(), DefinitionsdateiLesen(maske), maske);
    for (int k = 0; k < 20; ++k)
        QApplication::processEvents();
    g->Form_Activate();
    QTimer::singleShot(0, g, [g, ziel, bildpfad] {
        auto* d = g->findChild<MaskenAllgemein*>();
        if (!d)
            return;
        d->HintergrundbildDatei->setText(bildpfad);
        d->Combo1_Click(7);
        d->Standardfarbe[0]->click();
        for (int seite = 0; seite < 4; ++seite) {
            d->VideoSoftIndexTab1->setCurrTab(seite);
            for (int k = 0; k < 10; ++k)
                QApplication::processEvents();
            d->grab().save(ziel + QStringLiteral("/maskendaten_seite%1.png").arg(seite + 1));
        }
        // Without closing the dialog here the tool click below would not come back.
        d->Command1_Click(0);
    });
    g->ActiveBar21_ToolClick(QStringLiteral("Maske"));
    // The designer is told the ImageIndex of the element, not its position in the list.
    for (int i = 0; i < g->ElementAnzahl(); ++i)
        if (g->Elemente()[i].Datenfeld == QStringLiteral("Ort"))
            g->Image1_Click(g->Elemente()[i].ImageIndex);
    QTimer::singleShot(0, g, [g, ziel] {
        auto* d = g->findChild<MaskenFelddaten*>();
        if (!d)
            return;
        for (int k = 0; k < 10; ++k)
            QApplication::processEvents();
        d->grab().save(ziel + QStringLiteral("/maskenelement.png"));
        d->Command1_Click(0);
    });
    g->ActiveBar21_ToolClick(QStringLiteral("Feld"));
    for (QMdiSubWindow* w : haupt.findChildren<QMdiSubWindow*>())
        delete w;
    gDatenbank->Close();
    gDatenbank.reset();
    return 0;
}
