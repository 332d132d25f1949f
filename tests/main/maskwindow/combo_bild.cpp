// Not a test: opens the demo database's order mask from the data centre of a copy of the demo
// folder, opens the customer list with F4 and saves a picture of the main window with the open
// list drawn where it stands (combo_bild <program folder> <output folder>).
#include "DataControl.h"
#include "TDBCombo.h"
#include "TDBGrid.h"
#include "Dao.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "maskwindow/frmMaske.h"
#include "startup/Programmzustand.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QPainter>
#include <QTemporaryDir>
#include <QKeyEvent>

namespace {
// Repeated because windows that are opening or being laid out post new events while the old ones
// are handled.
void warten()
{
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString programm = QString::fromLocal8Bit(argv[1]);
    gGrafikPfad = programm + QStringLiteral("/Grafik/");
    gFensterSchrift = QApplication::font();
    const QString ziel = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir ordner;
    const QDir demo(programm + QStringLiteral("/Demo"));
    // Works on a copy, so nothing the mask writes reaches the demo folder. Only files directly in
    // the folder are copied, not subfolders.
    for (const QString& name : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(name), ordner.filePath(name));
    const QString pfad = ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;

    frmMain haupt;
    haupt.resize(1100, 760);
    haupt.show();
    haupt.activateWindow();
    QApplication::setActiveWindow(&haupt);
    frmZentrale::Laden();
    frmZentrale* z = frmZentrale::Instanz();
    // The list has to be filled before the loop below can search its rows.
    z->ListenRefresh();
    warten();
    for (int i = 0; i < z->Zeilenanzahl(); ++i)
        if (z->Art(i) == QLatin1String("Benutzer-Maske") && z->Anzeige(i).contains(QLatin1String("Bestellungen"))) {
            // DblClick carries no row, so the row must be made current before the signal is
            // emitted.
            z->setAktuelleZeile(i);
            emit z->Grid()->DblClick();
            break;
        }
    warten();
    const auto masken = haupt.MDIBereich()->findChildren<frmMaske*>();
    // Calling first() on an empty list is not allowed, so both lists are checked before they are
    // used below.
    if (masken.isEmpty() || masken.first()->ComboBoxen().isEmpty())
        return 1;
    frmMaske* f = masken.first();
    f->Data1()->MoveNext();
    warten();
    TDBCombo* kunde = f->ComboBoxen().first();
    kunde->setFocus();
    warten();
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(kunde, &f4);
    warten();
    // view() is only the list inside the popup; window() gives the popup itself, including its
    // frame.
    QWidget* liste = kunde->view()->window();
    QPixmap bild = haupt.grab();
    {
        // The block ends the painter before the pixmap is saved. The list is its own window and is
        // missing from haupt.grab(), hence the drawing at its screen position converted to the
        // window's coordinates.
        QPainter maler(&bild);
        maler.drawPixmap(haupt.mapFromGlobal(liste->mapToGlobal(QPoint(0, 0))), liste->grab());
    }
    // maske_bild saves a picture under the same name, so with a shared output folder the later run
    // replaces the earlier one.
    bild.save(ziel + QStringLiteral("/maske_bestellungen_kundenliste.png"));
    return 0;
}
