// Not a test: shows the mask designer on the demo database's customer mask with the box "Ort"
// selected and saves pictures of both tab pages, then one of the standard mask of the articles
// (maskengenerator_bild <Grafik folder> <Demo folder> <output folder>).
#include "C1Tab.h"
#include "Dao.h"
#include "Meldungen.h"
#include "maskdesign/MaskenGenerator.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Definitionsdateien.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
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
    for (const QString& name : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(name), ordner.filePath(name));
    const QString pfad = ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;

    frmMain haupt;
    haupt.resize(1280, 860);
    haupt.show();
    frmZentrale::Laden();
    const QString maske = ordner.filePath(QStringLiteral("Datora-Demo_DATORA_Kunden.MSK"));
    MaskenGenerator* g = MaskenGeneratorOeffnen(QString(), DefinitionsdateiLesen(maske), maske);
    auto* rahmen = qobject_cast<QMdiSubWindow*>(g->parentWidget());
    if (rahmen)
        haupt.MDIBereich()->setActiveSubWindow(rahmen);
    for (int k = 0; k < 20; ++k)
        QApplication::processEvents();
    g->Form_Activate();
    for (int i = 0; i < g->ElementAnzahl(); ++i)
        if (g->Elemente()[i].Datenfeld == QStringLiteral("Ort"))
            g->Image1_Click(g->Elemente()[i].ImageIndex);
    for (int seite = 0; seite < 2; ++seite) {
        g->Karteikarte()->setCurrTab(seite);
        for (int k = 0; k < 20; ++k)
            QApplication::processEvents();
        haupt.grab().save(ziel + QStringLiteral("/maskengenerator_seite%1.png").arg(seite + 1));
    }
    // The standard mask of the articles: a virtual mask in its viewport.
    if (rahmen)
        rahmen->showMinimized();
    MaskenGenerator* s = MaskenGeneratorOeffnen(QStringLiteral("Artikel"), QString(), QString());
    if (auto* r = qobject_cast<QMdiSubWindow*>(s->parentWidget()))
        r->move(560, 60);
    for (int k = 0; k < 20; ++k)
        QApplication::processEvents();
    haupt.grab().save(ziel + QStringLiteral("/maskengenerator_standard.png"));
    // A tab strip of two pages set up in it, with the tab strip selected.
    {
        Antwortskript skript;
        skript.erwarte(QStringLiteral("InputBox"), QStringLiteral("2"));
        s->ActiveBar21_ToolClick(QStringLiteral("KarteiNeu"));
    }
    s->Form_Activate();
    s->VideoSoftIndexTab1_DblClick();
    for (int k = 0; k < 20; ++k)
        QApplication::processEvents();
    haupt.grab().save(ziel + QStringLiteral("/maskengenerator_kartei.png"));
    for (QMdiSubWindow* w : haupt.findChildren<QMdiSubWindow*>())
        delete w;
    gDatenbank->Close();
    gDatenbank.reset();
    return 0;
}
