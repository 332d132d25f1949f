// Not a test: opens the Kunden data sheet of a copy of the demo database from the data centre
// and saves pictures of the F3 search dialog on its from-to and selection pages, of the sort
// dialog and of the F5 search list (suche_bild <Grafik folder> <demo database> <output folder>).
#include "C1Tab.h"
#include "Dao.h"
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "queries/SuchlisteF5.h"
#include "queries/frmF3Suche.h"
#include "startup/Programmzustand.h"
#include "tableview/frmSortierung.h"
#include "tableview/frmTabelle.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// One pass handles what is pending at that moment; the repeats also catch the events which those
// handlers post, such as layouts and repaints.
void warten()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}
// Selects like a user: setCurrentIndex alone does not send activated, so it is sent by hand for
// the dialog to react. A text not in the list gives index -1 and clears the selection.
void waehlen(QComboBox* c, const QString& text)
{
    c->setCurrentIndex(c->findText(text));
    emit c->activated(c->currentIndex());
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    gGrafikPfad = QString::fromLocal8Bit(argv[1]);
    if (!gGrafikPfad.endsWith(QLatin1Char('/')))
        gGrafikPfad += QLatin1Char('/');
    const QString ziel = QString::fromLocal8Bit(argv[3]);
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
    // Everything below works on this copy, so the demo database passed in stays as it was.
    QFile::copy(QString::fromLocal8Bit(argv[2]), pfad);
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;

    frmMain haupt;
    haupt.resize(1100, 720);
    haupt.show();
    frmZentrale::Laden();
    frmZentrale::Instanz()->ListenRefresh();
    frmTabelle* f = TabelleOeffnen(QStringLiteral("Kunden"), QString());
    warten();

    // The dialog is modal and the call that opens it does not return while it is open. The timer
    // is therefore started first and fires within the dialog's own event loop. If another window
    // or none is active, the pictures are left out.
    QTimer::singleShot(200, [&] {
        auto* d = qobject_cast<frmF3Suche*>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->Seiten()->setCurrTab(1);
        XArrayDB* t = d->VonBisTabelle();
        // UpperBound is the last valid row, hence "<=". Column 0 holds the field name, 1 the lower
        // and 2 the upper limit: PLZ gets 50000 to 59999, Geburtstag a lower limit alone.
        for (int r = t->LowerBound(1); r <= t->UpperBound(1); ++r) {
            if (t->Value(r, 0).toString() == QLatin1String("Kunden.PLZ")) {
                t->setValue(r, 1, QStringLiteral("50000"));
                t->setValue(r, 2, QStringLiteral("59999"));
            }
            if (t->Value(r, 0).toString() == QLatin1String("Kunden.Geburtstag"))
                t->setValue(r, 1, QStringLiteral("01.01.1980"));
        }
        // The values went straight into the array, so the grid has to bind again to show them.
        d->Grid()->ReBind();
        warten();
        d->grab().save(ziel + QStringLiteral("/f3_vonbis.png"));
        d->Seiten()->setCurrTab(2);
        waehlen(d->Suchfeld(), QStringLiteral("Ort"));
        d->Suchtext()->setEditText(QString::fromUtf8("Köln"));
        d->commask(3)->click();
        // Checked between the two clicks on commask(3), so it is in force when the second field
        // and text are taken.
        d->Suchkombination(1)->setChecked(true);
        waehlen(d->Suchfeld(), QStringLiteral("Nachname"));
        // A name with an apostrophe, the character that also delimits texts in SQL.
        d->Suchtext()->setEditText(QStringLiteral("O'Brien"));
        d->commask(3)->click();
        warten();
        d->grab().save(ziel + QStringLiteral("/f3_selektion.png"));
        d->commask(0)->click();
    });
    f->ActiveBar21_ToolClick(QStringLiteral("Suchen"));
    warten();

    // Again set up before the key event: sendEvent runs the handler directly and comes back after
    // the dialog has been closed.
    QTimer::singleShot(200, [&] {
        auto* d = qobject_cast<frmSortierung*>(QApplication::activeModalWidget());
        if (!d)
            return;
        waehlen(d->SortFeld(), QStringLiteral("Kunden.Ort"));
        d->Command1(2)->click();
        warten();
        d->grab().save(ziel + QStringLiteral("/sortierung.png"));
        d->Command1(0)->click();
    });
    // The key is sent as a release without a press, straight to the grid, so it does not depend on
    // which widget has the focus.
    QKeyEvent druck(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(f->Grid(), &druck);
    warten();

    QTimer::singleShot(200, [&] {
        auto* l = qobject_cast<SuchlisteF5*>(QApplication::activeModalWidget());
        if (!l)
            return;
        warten();
        l->grab().save(ziel + QStringLiteral("/suchliste.png"));
        // Ends the modal list, so that the sendEvent below can return and the program can finish.
        l->close();
    });
    QKeyEvent f5(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(f->Grid(), &f5);
    warten();
    return 0;
}
