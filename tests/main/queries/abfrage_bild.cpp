// Not a test: shows the query window over a copy of the demo database with the totals row on,
// and the SELECT wizard on its search page and its SQL page, and saves each as a PNG file
// (abfrage_bild <Grafik folder> <demo database> <output folder>).
#include "C1Tab.h"
#include "Dao.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "queries/frmAbfrage.h"
#include "queries/frmAbfrageGenerator.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Adds to the selection, so several calls on a multi-selection list pick several entries. A text
// that isn't in the list changes nothing.
void waehlen(QListWidget* liste, const QString& text)
{
    for (QListWidgetItem* i : liste->findItems(text, Qt::MatchExactly))
        i->setSelected(true);
}
// Gives layout, painting and posted events a bounded number of rounds before a picture is taken.
// It doesn't wait for time to pass, so timers that aren't due yet stay pending.
void warten()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}
} // namespace

// Runs straight down except for the wizard, which is operated by a timer callback while the call
// that opened it is still waiting. Returns 2 when one of the three arguments is missing.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    gGrafikPfad = QString::fromLocal8Bit(argv[1]);
    // The path is kept with a trailing slash, so file names can be appended to it directly.
    if (!gGrafikPfad.endsWith(QLatin1Char('/')))
        gGrafikPfad += QLatin1Char('/');
    const QString ziel = QString::fromLocal8Bit(argv[3]);
    // The program works on a copy in a temporary folder, so the demo database passed in stays as
    // it was.
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
    QFile::copy(QString::fromLocal8Bit(argv[2]), pfad);
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;

    frmMain haupt;
    haupt.resize(1100, 720);
    haupt.show();
    frmZentrale::Laden();
    frmZentrale::Instanz()->ListenRefresh();
    frmAbfrage* f = AbfrageOeffnen(QStringLiteral("Umsatz je Kunde"));
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
        rahmen->move(180, 20);
        rahmen->resize(900, 560);
    }
    f->ActiveBar21_ToolClick(QStringLiteral("Summenspalten"));
    warten();
    haupt.grab().save(ziel + QStringLiteral("/abfrage_summen.png"));

    // The timer must be armed before the Assistent call below, since that call returns only when
    // the modal wizard is closed. If no wizard is the active modal window after 200 ms, the
    // callback leaves without touching anything.
    QTimer::singleShot(200, [&] {
        auto* w = qobject_cast<frmAbfrageGenerator*>(QApplication::activeModalWidget());
        if (!w)
            return;
        waehlen(w->Liste(0), QStringLiteral("Kunden"));
        waehlen(w->Liste(0), QStringLiteral("Bestellungen"));
        waehlen(w->Liste(1), QStringLiteral("Kunden.Nachname"));
        waehlen(w->Liste(1), QStringLiteral("Kunden.Ort"));
        waehlen(w->Liste(1), QStringLiteral("Bestellungen.Bestelldatum"));
        // Knopf(1) leads on to the search page here; on the last page the same button accepts the
        // statement and closes the wizard. Knopf(3) adds the condition and Knopf(2) the sort
        // field.
        w->Knopf(1)->click();
        w->Suchfeld()->setCurrentIndex(w->Suchfeld()->findText(QStringLiteral("Kunden.Ort")));
        w->Suchtext()->setEditText(QStringLiteral("München"));
        w->Knopf(3)->click();
        w->SortFeld()->setCurrentIndex(w->SortFeld()->findText(QStringLiteral("Kunden.Nachname")));
        w->Knopf(2)->click();
        warten();
        w->grab().save(ziel + QStringLiteral("/assistent_suchen.png"));
        w->Seiten()->setCurrTab(3);
        warten();
        w->grab().save(ziel + QStringLiteral("/assistent_sql.png"));
        w->Knopf(1)->click();
    });
    f->ActiveBar21_ToolClick(QStringLiteral("Assistent"));
    warten();
    haupt.grab().save(ziel + QStringLiteral("/abfrage_assistent_ergebnis.png"));
    // The query windows go before the database is closed, so none of them outlives the connection
    // its rows came from. findChildren returns a list of its own, which the deletions don't
    // disturb.
    for (QMdiSubWindow* s : haupt.findChildren<QMdiSubWindow*>())
        delete s;
    gDatenbank->Close();
    gDatenbank.reset();
    return 0;
}
