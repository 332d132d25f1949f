// Not a test: opens the demo database's masks Kunden and Bestellungen and the standard mask of
// Artikel from the data centre of a copy of the demo folder and saves pictures of the main window
// (maske_bild <program folder> <output folder>).
#include "C1Tab.h"
#include "TDBCombo.h"
#include "TDBGrid.h"
#include "Dao.h"
#include "DataControl.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "maskwindow/frmMaske.h"
#include "reports/MaskenfensterDruck.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Many short passes, since each may post events for the next one; no time is waited for.
void warten()
{
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}
// Opens the first row whose kind equals art and whose caption contains anzeige, as a double click
// in the data centre would. Returns the new mask, or nullptr if no row matches or none brings up a
// mask.
frmMaske* oeffnen(frmMain& haupt, const QString& art, const QString& anzeige)
{
    frmZentrale* z = frmZentrale::Instanz();
    for (int i = 0; i < z->Zeilenanzahl(); ++i) {
        if (z->Art(i) == art && z->Anzeige(i).contains(anzeige)) {
            z->setAktuelleZeile(i);
            // The signal returns nothing, so the new mask is found by comparison: with Kunden open
            // before and Kunden and Bestellungen after, the one not in vorher is returned. No
            // events are processed in between, so the mask must come into being during the emit
            // itself. If none does, the search goes on with the next row.
            const auto vorher = haupt.MDIBereich()->findChildren<frmMaske*>();
            emit z->Grid()->DblClick();
            for (frmMaske* f : haupt.MDIBereich()->findChildren<frmMaske*>())
                if (!vorher.contains(f))
                    return f;
        }
    }
    return nullptr;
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
    gFensterSchrift = QApplication::font();  // as the start-up sets it
    const QString ziel = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir ordner;
    const QDir demo(programm + QStringLiteral("/Demo"));
    for (const QString& name : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(name), ordner.filePath(name));
    const QString pfad = ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;

    DruckdiensteAnmelden();
    frmMain haupt;
    haupt.resize(1100, 760);
    haupt.show();
    haupt.activateWindow();
    QApplication::setActiveWindow(&haupt);
    frmZentrale::Laden();
    frmZentrale::Instanz()->ListenRefresh();
    warten();

    if (frmMaske* f = oeffnen(haupt, QStringLiteral("Benutzer-Maske"), QStringLiteral("Kunden"))) {
        warten();
        haupt.grab().save(ziel + QStringLiteral("/maske_kunden_seite1.png"));
        // Tabs count from 0 but Seite counts from 1, so tab 1 belongs to the elements with Seite
        // == 2.
        f->Karteikarte()->setCurrTab(1);
        warten();
        for (const MaskenSteuerelement& e : f->Elemente())
            if (e.Seite == 2) {
                // A control gets the keyboard focus only in the active window, so the main window
                // is made active first. The loop stops at the first element of the page.
                QApplication::setActiveWindow(&haupt);
                e.Steuerelement->setFocus();
                break;
            }
        warten();
        haupt.grab().save(ziel + QStringLiteral("/maske_kunden_seite2.png"));
        // This timer hides the function warten() until the end of the block, which is why the
        // lambda spells out its own processEvents loop.
        QTimer warten;
        warten.setInterval(50);
        // Looks every 50 ms for a visible modal dialog. It has to run before the print command is
        // called, since a modal dialog keeps that call from returning. If no dialog appears, the
        // timer ends with the block and no picture is saved.
        QObject::connect(&warten, &QTimer::timeout, [&] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d || !d->isVisible())
                return;
            // Stopped before events are processed; otherwise the next tick would enter this lambda
            // again from within the loop.
            warten.stop();
            for (int i = 0; i < 40; ++i)
                QApplication::processEvents();
            d->grab().save(ziel + QStringLiteral("/maske_kunden_druck.png"));
            // Closing the dialog lets the ActiveBar21_ToolClick call below return.
            d->close();
        });
        warten.start();
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenMaske"));
    }
    // The Kunden mask is still open here; oeffnen leaves it out because it was there before the
    // double click.
    if (frmMaske* f = oeffnen(haupt, QStringLiteral("Benutzer-Maske"), QStringLiteral("Bestellungen"))) {
        warten();
        // An order with a few lines and one line marked.
        f->Data1()->MoveNext();
        f->Data1()->MoveNext();
        warten();
        if (TDBGrid* g = f->findChild<TDBGrid*>(QStringLiteral("TDBGrid1"))) {
            g->setFocus();
            g->setCol(3);
            warten();
        }
        haupt.grab().save(ziel + QStringLiteral("/maske_bestellungen.png"));
        // The customer list open (a popup of its own: the screen is taken).
        if (auto* kunde = f->findChild<TDBCombo*>()) {
            kunde->setFocus();
            kunde->showPopup();
            warten();
            if (QScreen* s = QGuiApplication::primaryScreen())
                s->grabWindow(0).save(ziel + QStringLiteral("/maske_bestellungen_kundenliste.png"));
            // Called through the base class, where hidePopup is public. It is virtual, so an
            // override in TDBCombo would still be the one to run.
            static_cast<QComboBox*>(kunde)->hidePopup();
            warten();
        }
        // Closes the widget that holds the mask in the MDI area, not just the mask inside it.
        f->parentWidget()->close();
        warten();
    }
    // A mask that does not open is no error in this program: its pictures are missing and the exit
    // code stays 0.
    if (oeffnen(haupt, QStringLiteral("Standard-Maske"), QStringLiteral("Artikel"))) {
        warten();
        haupt.grab().save(ziel + QStringLiteral("/maske_standard_artikel.png"));
    }
    return 0;
}
