// Not a test: the grid print preview of the demo database's customers at "Ganze Seite", saved
// as a picture for looking at it, and the print as a PDF beside it (tabellendruck_bild <program
// folder> <output file> [quer]: the columns are wider than the page; "quer" answers the question
// with landscape, else they are fitted to the page).
#include "Dao.h"
#include "Meldungen.h"
#include "PreviewWindow.h"
#include "reports/TabelleDrucken.h"
#include "startup/Programmzustand.h"
#include "tableview/frmTabelle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString programm = QString::fromLocal8Bit(argv[1]);
    gGrafikPfad = programm + QStringLiteral("/Grafik/");
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
    QFile::copy(programm + QStringLiteral("/Demo/Datora-Demo.mdb"), pfad);
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    frmTabelle* f = TabelleOeffnen(QStringLiteral("Kunden"), QString());
    if (!f)
        return 3;
    f->show();
    bool ok = false;
    const bool quer = argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("quer");
    Antwortskript frage;
    frage.erwarte(QStringLiteral("MsgBox"), quer ? int(vbYes) : int(vbNo));
    TabellenDruckBeobachten([&](PreviewWindow& v) {
        v.window()->resize(1000, 760);
        v.setZoomMode(PreviewWindow::GanzeSeite);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        ok = v.window()->grab().save(QString::fromLocal8Bit(argv[2]));
        Antwortskript datei;
        datei.erwarte(QStringLiteral("Speichern unter"), QString::fromLocal8Bit(argv[2]) + QStringLiteral(".pdf"));
        ok = ok && v.AlsPdfSpeichern();
        v.Aktion(QStringLiteral("Schliessen"))->trigger();
    });
    f->ActiveBar21_ToolClick(QStringLiteral("DruckenTabelle"));
    delete f;
    gDatenbank->Close();
    return ok ? 0 : 1;
}
