// The main window as the user reaches it: its menus, toolbar and status band, opening,
// creating, saving and closing databases of every kind through its commands (file dialogs and
// message boxes answered by the script), the recently used list, closing the other windows,
// window positions and the layout files.
#include "Umgebung.h"
#include "../../dialogs/classes/DateidialogBedienen.h"

#include "mainwindow/GrfAnz.h"
#include "mainwindow/HauptfensterLayout.h"
#include "mainwindow/TexteSymbolleiste.h"
#include "mainwindow/about.h"
#include "startup/Fenster.h"
#include "startup/Historie.h"
#include "startup/SqlTexte.h"
#include "startup/Texte.h"

#include "ABWidgets.h"
#include "TDBGrid.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QVariantMap>
#include <sqlite3.h>

using namespace umgebung;

namespace {
// Builds the map with which a script answers OpenSaveDLG. The path and the read-only flag are in
// it each time, the file type only when given: wahl(datei, 3) carries Filter 3, wahl(kopie) has no
// Filter key at all.
QVariantMap wahl(const QString& pfad, int filter = 0, bool schreibschutz = false)
{
    QVariantMap m{{QStringLiteral("Pfad"), pfad}, {QStringLiteral("Schreibschutz"), schreibschutz}};
    // File types count from 1, so 0 is free to stand for "no type chosen" and the key is left out
    // instead of being sent as 0.
    if (filter > 0)
        m.insert(QStringLiteral("Filter"), filter);
    return m;
}

// A window of the program besides the main window and the data centre.
QWidget* weiteresFenster(const QString& name, bool verweigert = false)
{
    // A class inside a function cannot carry Q_OBJECT. It needs none here, as it overrides one
    // virtual method and declares no signals or slots.
    class Fenster : public QWidget {
    public:
        bool verweigern = false;
        // An ignored close event leaves the window open, and WA_DeleteOnClose then does not act
        // either. A refusing window therefore outlives close() and has to be deleted by the test
        // that made it.
        void closeEvent(QCloseEvent* e) override
        {
            if (verweigern)
                e->ignore();
            else
                e->accept();
        }
    };
    auto* w = new Fenster;
    w->verweigern = verweigert;
    w->setObjectName(name);
    // An accepted close destroys the window. A test that closes one must hold it in a QPointer,
    // which turns null; a plain pointer would dangle.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(200, 120);
    // The window is made known to the program first and then shown as a child of the main window.
    // The tests rely on both: the close question deals with such windows, and F11 walks through
    // them in the order they were made.
    FensterAnmelden(w);
    frmMain::Instanz()->KindfensterZeigen(w);
    return w;
}
} // namespace

// QtTest runs the private slots in the order they are declared, with init() before and cleanup()
// after every run; a slot with a _data partner runs once per row. The program's state lies in
// globals such as gDatenbank, gDatenbankPfad, gDatenbankTyp and gHistorie, so each run starts the
// program itself and cleanup() ends it. A test that needs files or settings at start must write
// them before starten().
class TestHauptfenster : public QObject {
    Q_OBJECT

    // Alt and the menu's letter, pressed in `an`, open the menu `band`; Esc closes it again.
    static void altOeffnetMenue(Qt::Key taste, const char* band, QWidget* an)
    {
        // The key goes to the widget that holds the focus, as a user's would, and not to the menu
        // bar. This way a child widget that swallows Alt combinations makes the check fail.
        QTest::keyClick(an, taste, Qt::AltModifier);
        // Read directly after the key, without waiting: the menu has to be open by the time
        // keyClick returns.
        QWidget* offen = QApplication::activePopupWidget();
        // QVERIFY2 returns from this helper alone, not from the test that called it. Callers
        // therefore ask QTest::currentTestFailed() after each call and leave by themselves.
        QVERIFY2(offen && offen->objectName() == QString::fromUtf8(band), band);
        QTest::keyClick(offen, Qt::Key_Escape);
        // One Esc need not clear the screen of popups. A second goes to whatever popup is still
        // there, since an open popup would catch the next key meant for the focus widget.
        if (QApplication::activePopupWidget())
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // Root of the test files, removed with the test object. Every run works in a numbered folder
    // below it, so files left by one run cannot meet those of the next.
    QTemporaryDir m_basis;
    // Raised before use, so the first run gets folder "1". Data rows count as runs of their own:
    // two rows of one test never share a folder.
    int m_lauf = 0;
    QString m_ordner;

    // Joins the name to the folder of the current run without creating anything. In the third run
    // pfad("a.mdb") is the file a.mdb in folder "3".
    QString pfad(const QString& name) const { return m_ordner + QLatin1Char('/') + name; }

private slots:
    void init()
    {
        // The folder must be set before vorbereiten() gets it, and before a test calls pfad(),
        // which reads the same member.
        m_ordner = m_basis.filePath(QString::number(++m_lauf));
        vorbereiten(m_ordner);
    }
    // Runs after a failed check as well, because a failing QVERIFY merely returns from the test.
    // Whatever state the test stopped in, the program is ended here, so that the next run does not
    // find an open database.
    void cleanup()
    {
        Antwortskript still; // an open transaction is rolled back without a question
        beenden();
    }

    void menuesSymbolleisteUndStatusband()
    {
        frmMain* f = starten();
        QVERIFY(f && f->isVisible());
        ActiveBar2* leiste = f->Leiste();
        QStringList menues;
        // Collected in the order of the band, so the comparison checks the order of the menus
        // along with their captions.
        for (ABTool* t : leiste->band(QString::fromUtf8(kBandMenueleiste))->tools())
            menues << t->caption();
        // The letter behind "&" is the access key. "A&nsicht" opens with Alt+N, which leaves Alt+A
        // unused; menuesPerAltTaste presses the same five keys.
        QCOMPARE(menues, (QStringList{"&Datei", "&Bearbeiten", "A&nsicht", "&Fenster", "&?"}));
        QCOMPARE(leiste->band(QString::fromUtf8(kBandDatei))->toolCount(), 13);
        QCOMPARE(tool(kBandDatei, QStringLiteral("dateispeichernunter"))->description(),
                 QStringLiteral("Datenbank unter einem anderen Dateinamen speichern"));
        QCOMPARE(leiste->band(QString::fromUtf8(kBandHauptleiste))->caption(), QStringLiteral("Funktionsleiste"));
        // Icons by tag: the toolbar's small ones, the menus' tags ending in "32" whole.
        QVERIFY(!tool(kBandHauptleiste, QStringLiteral("dateineu"))->picture().isNull());
        QVERIFY(!tool(kBandDatei, QStringLiteral("dateineu"))->picture().isNull());
        QVERIFY(tool(kBandDatei, QStringLiteral("dateikomprimieren"))->picture().isNull());
        // Status band: help text, database, and today's date as a German date.
        QCOMPARE(f->Hilfe(), QStringLiteral("Bereit"));
        // The status band shows plain text: the "&" of a menu caption is taken out, so that a
        // caption can be handed over as it is.
        f->Hilfe(QStringLiteral("&Neu anlegen"));
        QCOMPARE(f->Hilfe(), QStringLiteral("Neu anlegen"));
        // Clearing the help text does not leave the band blank but brings back the resting text.
        f->Hilfe(QString());
        QCOMPARE(f->Hilfe(), QStringLiteral("Bereit"));
        QCOMPARE(f->AktiveDatenbank(), QStringLiteral("<keine aktive Datenbank>"));
        // The expected day is a literal. The check holds as long as the program started by the
        // test takes this day for today, whatever the clock of the machine says.
        QCOMPARE(tool(kBandStatus, QStringLiteral("Datum"))->caption(), QStringLiteral("26.12.2026"));
        // Without a database the commands that need one are disabled. The two tools that follow
        // are samples from the menu and from the toolbar.
        QVERIFY(!f->DatenbankToolsAktiv());
        QVERIFY(!tool(kBandDatei, QStringLiteral("dateikomprimieren"))->enabled());
        QVERIFY(!tool(kBandHauptleiste, QStringLiteral("transaktionupdate"))->enabled());
        QCOMPARE(frmMain::Instanz()->Leiste()->localizedText(22), QStringLiteral("Schlie\u00dfen"));
    }

    // Started on a database, the window is whole once it shows: the toolbar with its pictures,
    // the data centre's list, the database in the status band and, as the user opens the menu
    // at once, in the Datei menu's recently used list.
    void startAufDatenbankIstGleichVollstaendig()
    {
        // The file has to exist before starten(), because the start opens the database named in
        // its argument.
        const QString datei = pfad(QStringLiteral("a.mdb"));
        datenbankAnlegen(datei);
        // The argument carries the kind in front of the path, separated by a colon; opening it
        // leaves the file name without its folder in the status band.
        frmMain* f = starten({QStringLiteral("MDB:") + datei});
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // Alt+D further down is sent to that widget.
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(f->AktiveDatenbank(), QStringLiteral("a.mdb"));
        frmZentrale* z = frmZentrale::Instanz();
        QVERIFY(z && z->isVisible());
        QStringList liste;
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            liste << z->Anzeige(i);
        QVERIFY2(liste.contains(QStringLiteral("Kunden")), qPrintable(liste.join(QLatin1Char('|'))));
        for (const char* name : {"dateineu", "datei\u00f6ffnen", "dateispeichern", "Ende"}) {
            // widgetForTool gives the widget that really stands in the toolbar. Asking the tool
            // for its picture would not show whether the button displays it.
            auto* knopf = qobject_cast<ABToolWidget*>(f->Leiste()->widgetForTool(tool(kBandHauptleiste, QString::fromUtf8(name))));
            QVERIFY2(knopf && knopf->isVisible() && knopf->showsPicture(), name);
        }

        // No wait and no event loop turn before this key: the recently used list must already be
        // in the menu when the start is done.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texte;
        for (const QAction* a : menu->actions())
            texte << a->text();
        // The entry shows the full path behind its number, while the status band shows the name
        // alone. On failure the whole menu is printed, joined by "|".
        QVERIFY2(texte.contains(QStringLiteral("&1. ") + datei), qPrintable(texte.join(QLatin1Char('|'))));
        QTest::keyClick(menu, Qt::Key_Escape);
        if (QApplication::activePopupWidget())
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void menuesPerAltTaste_data()
    {
        // With the data centre open the focus lies in its grid, without it in the bare main
        // window. The menus have to open from both.
        QTest::addColumn<bool>("mitZentrale");
        QTest::newRow("leer") << false;
        QTest::newRow("Datenzentrale") << true;
    }
    void menuesPerAltTaste()
    {
        QFETCH(bool, mitZentrale);
        const QString datei = pfad(QStringLiteral("a.mdb"));
        datenbankAnlegen(datei);
        frmMain* f = mitZentrale ? starten({QStringLiteral("MDB:") + datei}) : starten();
        QVERIFY(QTest::qWaitForWindowActive(f));
        // The widget that takes the focus back after each menu: the main window, or the data
        // centre's grid in the second row.
        QWidget* ziel = f;
        if (mitZentrale) {
            ziel = frmZentrale::Instanz()->findChild<TDBGrid*>();
            ziel->setFocus();
            // Focus moves through the event loop when windows have just been activated, so the
            // test waits for it before it sends keys to "whoever has the focus".
            QTRY_COMPARE(QApplication::focusWidget(), ziel);
        }
        // Pairs of key and band; altOeffnetMenue compares the band with the object name of the
        // popup. The last menu has no letter, its key is the question mark itself.
        const std::pair<Qt::Key, const char*> menues[] = {{Qt::Key_D, kBandDatei},
                                                          {Qt::Key_B, kBandBearbeiten},
                                                          {Qt::Key_N, kBandAnsicht},
                                                          {Qt::Key_F, kBandFenster},
                                                          {Qt::Key_Question, kBandHilfe}};
        for (const auto& [taste, band] : menues) {
            altOeffnetMenue(taste, band, QApplication::focusWidget());
            // The helper's failed check has ended the helper only. Without this return the loop
            // would go on typing into a state already known to be wrong and bury the first message
            // under others.
            if (QTest::currentTestFailed())
                return;
            // Closing a menu may leave the focus elsewhere, and the next round asks focusWidget()
            // for the receiver of its key.
            ziel->setFocus();
        }
        // The open menu's letters choose its entries: Alt+D, N is "Neu".
        Antwortskript s;
        // The answer holds no path, so the dialog ends without a database being made. The test
        // wants to know just which command was reached, and reads that from the dialog's title.
        s.erwarte(QStringLiteral("OpenSaveDLG"), QVariantMap{});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        // The second key goes to the open popup, without Alt, as within a menu the letter alone
        // chooses.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
        // Waits, because the menu closes first and the command may follow from the event loop. The
        // shortcuts further down are checked without waiting.
        QTRY_VERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(s.gezeigt().first().titel, QStringLiteral("Neue Datenbank erstellen"));
        // Strg+O opens, Strg+N creates, from wherever the focus is.
        Antwortskript o;
        // Answers are used in the order they were laid down: the first is for Strg+O, the second
        // for Strg+N. This is why gezeigt().first() is the dialog for opening.
        o.erwarte(QStringLiteral("OpenSaveDLG"), QVariantMap{});
        o.erwarte(QStringLiteral("OpenSaveDLG"), QVariantMap{});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY2(o.erfuellt(), qPrintable(o.bericht()));
        QCOMPARE(o.gezeigt().first().titel, QStringLiteral("Datenbank \u00f6ffnen"));
    }

    void eigeneTasteVorMenue()
    {
        // A child window's own Alt+D (printing in a data sheet) comes first; the Datei menu
        // drops its access key while that window has the focus, and gets it back after.
        frmMain* f = starten();
        QWidget* fenster = weiteresFenster(QStringLiteral("Datenblatt"));
        // The shortcut below works while the focus is in the window or in one of its children, so
        // the window needs a child that can take the focus.
        auto* zeile = new QLineEdit(fenster);
        zeile->show();
        int gedruckt = 0;
        auto* drucken = new QAction(fenster);
        drucken->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
        // Limits the shortcut to this window and its children. A shortcut for the whole main
        // window would take Alt+D away from the Datei menu everywhere.
        drucken->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        fenster->addAction(drucken);
        connect(drucken, &QAction::triggered, this, [&] { ++gedruckt; });
        QVERIFY(QTest::qWaitForWindowActive(f));
        zeile->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), zeile);
        QMenuBar* leiste = f->findChild<QMenuBar*>();
        // The "&" has to be gone while the child window has the focus. If menu and action both
        // claimed Alt+D, Qt would treat the key as ambiguous and trigger neither.
        QCOMPARE(leiste->actions().first()->text(), QStringLiteral("Datei"));
        QTest::keyClick(zeile, Qt::Key_D, Qt::AltModifier);
        // Exactly one: the key reached the action once and did not open the menu besides.
        QCOMPARE(gedruckt, 1);
        QVERIFY(!QApplication::activePopupWidget());
        // Unloading the window takes the focus out of it, which is the moment the menu gets its
        // access key back; that comes through the event loop, hence the waiting comparison.
        FensterEntladen(fenster);
        QTRY_COMPARE(leiste->actions().first()->text(), QStringLiteral("&Datei"));
    }

    void befehleNachGenauemNamen()
    {
        starten();
        {
            // The name reaches its command: the web update opens its window.
            Antwortskript s;
            QString gesehen;
            // Set up before the click, since klicken() does not return while the modal window is
            // open. The timer fires inside that window's own event loop, notes its name and closes
            // it, which lets the click return.
            QTimer::singleShot(200, [&] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    gesehen = w->objectName();
                    w->close();
                }
            });
            klicken(kBandHilfe, QStringLiteral("Webupdate"));
            // Stays empty when no modal window was up at the time of the timer, so a command that
            // was not reached fails here.
            QCOMPARE(gesehen, QStringLiteral("WebUpdate"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        // A name in another case matches nothing: no box, no effect.
        Antwortskript s;
        ABBand* band = frmMain::Instanz()->Leiste()->band(QString::fromUtf8(kBandDatei));
        // Differs from the real tool "Ende" in its first letter alone. If names were compared
        // without regard to case, the click would end the program.
        ABTool* fremd = band->addTool(9999, QStringLiteral("ende"));
        frmMain::Instanz()->Leiste()->clickTool(fremd);
        QVERIFY(frmMain::Instanz()->isVisible());
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
    }

    void oeffnenNachArt_data()
    {
        // The columns are the sample to prepare, the number of the file type in the dialog,
        // whether the database can be changed, the name expected in the first row of the data
        // centre, and whether the real dialog is driven.
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("aenderbar");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<bool>("echterDialog");  // the file type chosen in the real dialog
        QTest::newRow("Access") << "mdb" << 1 << true << "Kunden" << false;
        // The table is called "KUNDEN" and not "Kunden", because in a dBase folder the table takes
        // its name from the file.
        QTest::newRow("dBase-Ordner") << "dbf" << 3 << true << "KUNDEN" << true;
        QTest::newRow("Excel 5") << "xls" << 14 << true << "" << true;
        // Chosen under the same type number 1 as the first row. Whether the database can be
        // changed thus follows from the file, not from the type the user picked.
        QTest::newRow("alte Jet-Datei") << "jet" << 1 << false << "" << false;
    }
    void oeffnenNachArt()
    {
        QFETCH(QString, art);
        QFETCH(int, filter);
        QFETCH(bool, aenderbar);
        QFETCH(QString, tabelle);
        QFETCH(bool, echterDialog);
        QString datei;
        if (art == QStringLiteral("mdb")) {
            datei = pfad(QStringLiteral("Adressen.mdb"));
            datenbankAnlegen(datei);
        } else if (art == QStringLiteral("dbf")) {
            const QString quelle = pfad(QStringLiteral("quelle.mdb"));
            datenbankAnlegen(quelle);
            // The folder is the database the export writes to, so it is made before the statement
            // that names it.
            QDir().mkpath(pfad(QStringLiteral("dbf")));
            dao::DBEngine e;
            // Opened with an engine of the test's own, before the program starts. It is closed
            // again so that the files are complete when the program reads them.
            auto db = e.Workspaces(0).OpenDatabase(quelle);
            db->Execute(QStringLiteral("SELECT * INTO KUNDEN IN '' [dBASE IV;DATABASE=%1/] FROM Kunden").arg(pfad(QStringLiteral("dbf"))));
            db->Close();
            // The user picks one table file, though the database is the whole folder around it.
            datei = pfad(QStringLiteral("dbf/KUNDEN.dbf"));
        } else if (art == QStringLiteral("xls")) {
            datei = pfad(QStringLiteral("Liste.xls"));
            // Works on a copy, as the sample is shared by the tests.
            QVERIFY(QFile::copy(kExcel95, datei));
        } else {
            datei = pfad(QStringLiteral("Monitor.mdb"));
            QVERIFY(QFile::copy(kJet4, datei));
        }
        frmMain* f = starten();
        Antwortskript s;
        // Stays null in the rows answered by script. The block that checks the real dialog uses
        // this to know whether there was one.
        QSharedPointer<GesehenerDateidialog> dialog;
        if (echterDialog) {
            s.erwarte(QStringLiteral("OpenSaveDLG"), Antwortskript::echtesFenster());
            // Must be called before the click: the real dialog is modal, so what operates it has
            // to be waiting when it opens.
            dialog = dateidialogBedienen(filter, datei);
        } else {
            s.erwarte(QStringLiteral("OpenSaveDLG"), wahl(datei, filter));
        }
        klicken(kBandDatei, QStringLiteral("datei\u00f6ffnen"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        if (dialog) {
            QVERIFY(dialog->gesehen);
            QCOMPARE(dialog->dateitypen.size(), 14);
            // DateiFilter(-1) gives captions and patterns in turn, separated by NUL. Type 3 is the
            // third entry in the dialog, index 2, and its caption stands at index 4 of the split
            // list; for type 14 the two are 13 and 26.
            QCOMPARE(dialog->dateitypen.value(filter - 1), DateiFilter(-1).split(QChar(0)).value(2 * (filter - 1)));
            // Size, type and date of the file stand whole beside its name.
            QVERIFY(dialog->spaltenGesehen);
            QVERIFY2(dialog->abgeschnitten.isEmpty(), qPrintable(dialog->abgeschnitten.join(QStringLiteral(", "))));
        }
        QCOMPARE(s.gezeigt().first().titel, QStringLiteral("Datenbank \u00f6ffnen"));
        QVERIFY(s.gezeigt().first().text.startsWith(QStringLiteral("Access (*.MDB)\ndBase III (*.DBF)")));
        QVERIFY(gDatenbank);
        // A file of the old format opens for reading. What cannot be changed also gets no
        // transaction, so the tool for beginning one follows the same value below.
        QCOMPARE(gDatenbank->Updatable(), aenderbar);
        QCOMPARE(gDatenbankTyp, filter);
        QCOMPARE(f->AktiveDatenbank(), DateinameVonPfad(datei));
        QVERIFY(f->DatenbankToolsAktiv());
        QCOMPARE(tool(kBandHauptleiste, QStringLiteral("transaktionbeginnen"))->enabled(), aenderbar);
        // A successful open stores path and type at once, not at exit.
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("Datenbank")), datei);
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("DatenbankTyp")), QString::number(filter));
        // Entries count from 1 and slot 0 stays unused, so a list with one database has size 2 and
        // an empty one size 1.
        QCOMPARE(gHistorie.size(), 2);
        QCOMPARE(gHistorie[1].Pfad, datei);
        // The data centre lists the database's tables.
        frmZentrale* z = frmZentrale::Instanz();
        QVERIFY(z && z->isVisible());
        QCOMPARE(z->Art(0), QStringLiteral("Standard-Maske"));
        if (!tabelle.isEmpty())
            QCOMPARE(z->Anzeige(0), tabelle);
        // An empty database shows a placeholder in row 0. Here the row must be a real table.
        QVERIFY(!z->IstPlatzhalter(0));
    }

    void artAusserhalbUndBeschaedigteDatei()
    {
        const QString kaputt = pfad(QStringLiteral("kaputt.mdb"));
        {
            // The block ends the life of the QFile, which closes it and writes out its buffer.
            // Otherwise the contents read just below could be short.
            QFile f(kaputt);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Begins like a real database and goes on with filler, 4015 bytes in all. A look at
            // the first characters alone would accept it; the error has to come from really
            // opening it.
            f.write(QByteArray("SQLite format 3") + QByteArray(4000, '\x17'));
        }
        // Compared byte for byte at the end: a failed open must not write to the file, not even to
        // repair it.
        const QByteArray vorher = inhalt(kaputt);
        starten();
        // Written after the start, or the program could find it there and try to open it. It
        // stands for the last good database, which a failed open must not overwrite.
        SaveSetting(kApp, kS, QStringLiteral("Datenbank"), QStringLiteral("/alt/letzte.mdb"));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("nicht zwischen 1 und 14"));
        gDatenbankPfad = kaputt;
        // One above the highest kind. It is set directly, past the dialog; the refusal names the
        // range in its own message.
        gDatenbankTyp = 15;
        DatenbankOeffnen();
        QVERIFY(!gDatenbank);
        QVERIFY(!frmMain::Instanz()->DatenbankToolsAktiv());

        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));

        Antwortskript genau;
        // The same file again, now with a valid kind, so that the open gets as far as the file and
        // fails on its contents.
        genau.erwarte(QStringLiteral("OpenSaveDLG"), wahl(kaputt, 1));
        genau.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim \u00d6ffnen der Datenbank:"));
        klicken(kBandDatei, QStringLiteral("datei\u00f6ffnen"));
        QVERIFY2(genau.erfuellt(), qPrintable(genau.bericht()));
        // The box is the last thing shown; the dialog for opening came before it.
        const QString text = genau.gezeigt().last().text;
        QVERIFY2(text.contains(kaputt) && text.contains(QStringLiteral("Fehler:")) && text.contains(QStringLiteral("Beschreibung: ")), qPrintable(text));
        // The description names the file as well: no "Das Datenbankformat von wird nicht erkannt."
        QVERIFY2(text.section(QStringLiteral("Beschreibung: "), 1).contains(QStringLiteral("'") + kaputt + QStringLiteral("'")), qPrintable(text));
        QVERIFY(!gDatenbank);
        // Neither the file, nor the stored path, nor the recently used list has taken notice of
        // the attempt. Size 1 is the list with nothing but its unused slot.
        QCOMPARE(inhalt(kaputt), vorher);
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("Datenbank")), QStringLiteral("/alt/letzte.mdb"));
        QCOMPARE(gHistorie.size(), 1);
    }

    // A file that cannot be opened under the chosen type: the database that was open stays
    // open, with its windows, and the message names the file.
    void abgelehntesOeffnenBehaeltDieOffeneDatenbank_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("grund");
        // The last column is a piece of text the message must contain: here the error number, in
        // the next row the name of the file.
        QTest::newRow("besch\u00e4digt") << "kaputt.mdb" << 1 << "3343";
        QTest::newRow("dBase-Datei als Excel") << "KUNDEN.DBF" << 14 << "KUNDEN.DBF";
        QTest::newRow("Art nicht 1 bis 14") << "kaputt.mdb" << 15 << "";
    }
    void abgelehntesOeffnenBehaeltDieOffeneDatenbank()
    {
        QFETCH(QString, datei);
        QFETCH(int, filter);
        QFETCH(QString, grund);
        const QString offen = pfad(QStringLiteral("Adressen.mdb"));
        datenbankAnlegen(offen);
        const QString falsch = pfad(datei);
        {
            QFile f(falsch);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One content serves all rows: it is neither a database nor a spreadsheet, so the
            // outcome depends on the kind it is opened as.
            f.write(QByteArray("kein Datenbankformat") + QByteArray(600, '\x17'));
        }
        frmMain* f = starten({QStringLiteral("MDB:") + offen});
        QVERIFY(gDatenbank);
        // An open that succeeds would close the other windows. The QPointer turns null if that
        // happens, which is checked at the end.
        QPointer<QWidget> fenster = weiteresFenster(QStringLiteral("frmTabelle"));
        Antwortskript s;
        s.erwarte(QStringLiteral("OpenSaveDLG"), wahl(falsch, filter));
        // Kinds 1 to 14 get as far as the file, and the message begins with its path. Kind 15 is
        // refused with the message about the range.
        if (filter <= 14)
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim \u00d6ffnen der Datenbank:\n\n") + falsch + QStringLiteral("\n\nFehler:"));
        else
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("nicht zwischen 1 und 14"));
        klicken(kBandDatei, QStringLiteral("datei\u00f6ffnen"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY2(s.gezeigt().last().text.contains(grund), qPrintable(s.gezeigt().last().text));
        // The text of the refusal is whole: it names what it is about.
        QVERIFY2(!s.gezeigt().last().text.contains(QStringLiteral("''")), qPrintable(s.gezeigt().last().text));
        QVERIFY(gDatenbank);
        // Path, kind and read-only flag describe the open database. The attempt needs them for the
        // new file, so after a refusal they must be back at the old values, or a later save would
        // go by the wrong ones.
        QCOMPARE(gDatenbankPfad, offen);
        QCOMPARE(gDatenbankTyp, 1);
        QVERIFY(!gDatenbankNurLesen);
        // A query, because a handle that is merely not null could still be closed.
        // datenbankAnlegen() puts three customers into the table.
        QCOMPARE(gDatenbank->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Kunden"))->GetFields()[0].Value().toInt(), 3);
        QCOMPARE(f->AktiveDatenbank(), QStringLiteral("Adressen.mdb"));
        QVERIFY(f->DatenbankToolsAktiv());
        QVERIFY(fenster && fenster->isVisible());
        QVERIFY(frmZentrale::Instanz() && frmZentrale::Instanz()->isVisible());
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("Datenbank")), offen);
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("DatenbankTyp")), QStringLiteral("1"));
    }

    void passwortSchleife_data()
    {
        // One entry per password box, in order, and whether the database is open after the last
        // one.
        QTest::addColumn<QStringList>("antworten");
        QTest::addColumn<bool>("offen");
        QTest::newRow("richtig") << QStringList{"geheim"} << true;
        // A wrong password does not end the attempt but asks again; an empty entry or a cancelled
        // box ends it.
        QTest::newRow("falsch, dann richtig") << QStringList{"falsch", "geheim"} << true;
        QTest::newRow("leer") << QStringList{""} << false;
        QTest::newRow("Abbruch") << QStringList{QString()} << false;
    }
    void passwortSchleife()
    {
        QFETCH(QStringList, antworten);
        QFETCH(bool, offen);
        const QString datei = pfad(QStringLiteral("zu.mdb"));
        QProcess p;
        // A script makes the protected file from the sample, so python3 has to be on the path. The
        // exit code is checked, since without the file the test would report a wrong error.
        p.start(QStringLiteral("python3"), {QStringLiteral(DATORA_TEST_SOURCE_DIR "/platform/engine/isam_formats/jet_protect.py"), kJet4, datei,
                                             QStringLiteral("geheim")});
        QVERIFY(p.waitForFinished() && p.exitCode() == 0);
        starten();
        Antwortskript s;
        for (const QString& a : antworten) {
            // The file is tried first and the box follows from the failure, so every answer has a
            // message before it. A wrong password followed by the right one makes four boxes:
            // message, input, message, input.
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler:3031"));
            // isNull and not isEmpty: a null string stands for a cancelled box and becomes an
            // invalid QVariant, while an empty entry is passed on as a string.
            s.erwarte(QStringLiteral("InputBox"), a.isNull() ? QVariant() : QVariant(a), QStringLiteral("Passwort"));
        }
        // Sets the globals a file dialog would fill and opens directly, which keeps the dialog out
        // of the script.
        gDatenbankPfad = datei;
        gDatenbankTyp = 1;
        DatenbankOeffnen();
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(bool(gDatenbank), offen);
        QCOMPARE(frmMain::Instanz()->DatenbankToolsAktiv(), offen);
        // Index 1 is the first password box; index 0 is the message in front of it.
        QCOMPARE(s.gezeigt()[1].titel, QStringLiteral("Passworteingabe"));
        // The password is stored nowhere.
        QVERIFY(!inhalt(EinstellungsDatei(kApp)).contains("geheim"));
    }

    void schliessenMitOffenerTransaktion_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<int>("zeilen");
        // Three customers from the start and the one inserted in the transaction: Yes leaves 4 in
        // the file, No leaves 3.
        QTest::newRow("Ja speichert") << int(vbYes) << 4;
        QTest::newRow("Nein nimmt zur\u00fcck") << int(vbNo) << 3;
    }
    void schliessenMitOffenerTransaktion()
    {
        QFETCH(int, antwort);
        QFETCH(int, zeilen);
        const QString datei = pfad(QStringLiteral("t.mdb"));
        datenbankAnlegen(datei);
        starten({QStringLiteral("MDB:") + datei});
        QVERIFY(gDatenbank);
        Antwortskript s;
        klicken(kBandHauptleiste, QStringLiteral("transaktionbeginnen"));
        QVERIFY(TransaktionOffen());
        // A second transaction cannot be begun within the first, so the tool goes off while one is
        // open.
        QVERIFY(!tool(kBandHauptleiste, QStringLiteral("transaktionbeginnen"))->enabled());
        gDatenbank->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Name) VALUES (4, 'Neu')"));
        // Laid down after the transaction was begun; until then the script holds no answer, and a
        // box at the beginning would count as unexpected.
        s.erwarte(QStringLiteral("MsgBox"), antwort, QStringLiteral("Eine begonnene Transaktion ist noch nicht abgeschlossen!"));
        klicken(kBandDatei, QStringLiteral("dateischlie\u00dfen"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(s.gezeigt().last().titel, QStringLiteral("Transaktion beenden"));
        QVERIFY(!gDatenbank);
        QVERIFY(!TransaktionOffen());
        QVERIFY(!tool(kBandHauptleiste, QStringLiteral("transaktionrollback"))->enabled());
        // Counts in the file itself and not through the program, which shows what was really
        // stored.
        QCOMPARE(zahlAusDatei(datei, QStringLiteral("SELECT COUNT(*) FROM Kunden")), qint64(zeilen));
        // Closing forgets the stored path, so the next start does not open this database by
        // itself.
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("Datenbank")), QString());
        QVERIFY(!frmZentrale::Instanz());

        // Without a transaction nothing is asked.
        Antwortskript ruhig;
        gDatenbankPfad = datei;
        gDatenbankTyp = 1;
        DatenbankOeffnen();
        klicken(kBandDatei, QStringLiteral("dateischlie\u00dfen"));
        QVERIFY2(ruhig.erfuellt(), qPrintable(ruhig.bericht()));
    }

    // A close whose commit fails (another program holds the file): the message, then the
    // handle is let go entirely (the change taken back, no lock left on the file), the status
    // band and the tools say that no database is open.
    void schliessenScheitert()
    {
        const QString datei = pfad(QStringLiteral("gesperrt.mdb"));
        datenbankAnlegen(datei);
        starten({QStringLiteral("MDB:") + datei});
        QVERIFY(gDatenbank);
        klicken(kBandHauptleiste, QStringLiteral("transaktionbeginnen"));
        gDatenbank->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Name) VALUES (4, 'Neu')"));
        // SQLite waits up to this many milliseconds for a lock. 50 is enough to reach the error
        // without holding up the test.
        sqlite3_busy_timeout(gDatenbank->handle(), 50);  // the other program does not let go
        QProcess anderer;
        // A process of its own, as another program would be, so that the lock is a real one
        // between processes.
        anderer.start(QStringLiteral("sqlite3"), {datei});
        QVERIFY(anderer.waitForStarted());
        // BEGIN alone locks nothing in SQLite. The SELECT takes the shared lock, and the open
        // transaction keeps it until COMMIT, which is what stops the commit on our side.
        anderer.write(".timeout 0\nBEGIN; SELECT count(*) FROM Kunden;\n");
        // The answer shows that the lock is held. Closing before that would be a race which the
        // commit could win.
        QVERIFY(anderer.waitForReadyRead(5000));
        // Three and not four: the row inserted by the program is not committed, so the other
        // process does not see it.
        QCOMPARE(anderer.readAllStandardOutput().trimmed(), QByteArray("3"));

        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), int(vbYes), QStringLiteral("Eine begonnene Transaktion ist noch nicht abgeschlossen!"));
        // The user wanted to save, the commit fails, and this second box says so. The close still
        // goes through to the end.
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Schlie\u00dfen der Datenbank!"));
        klicken(kBandDatei, QStringLiteral("dateischlie\u00dfen"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY2(s.gezeigt().last().text.contains(QStringLiteral("Nr: 3260\nBeschreibung: ")), qPrintable(s.gezeigt().last().text));
        QVERIFY(!gDatenbank);
        // Asks the workspace and not the program's own flag: the transaction really has been taken
        // back, not merely forgotten.
        QCOMPARE(gArbeitsbereich->TransactionLevel(), 0);
        QVERIFY(!TransaktionOffen());
        QCOMPARE(frmMain::Instanz()->AktiveDatenbank(), QStringLiteral("<keine aktive Datenbank>"));
        QVERIFY(!frmMain::Instanz()->DatenbankToolsAktiv());
        QVERIFY(!tool(kBandHauptleiste, QStringLiteral("transaktionrollback"))->enabled());

        // The other program gets the file to itself: no handle of ours holds it any more.
        anderer.write("COMMIT; BEGIN EXCLUSIVE; SELECT 'frei'; ROLLBACK;\n");
        QVERIFY(anderer.waitForReadyRead(5000));
        QCOMPARE(anderer.readAllStandardOutput().trimmed(), QByteArray("frei"));
        // The end of its input ends the shell, which gives up the file before it is counted and
        // opened again.
        anderer.closeWriteChannel();
        anderer.waitForFinished();
        QCOMPARE(zahlAusDatei(datei, QStringLiteral("SELECT COUNT(*) FROM Kunden")), qint64(3));
        // and opens again as before
        gDatenbankPfad = datei;
        gDatenbankTyp = 1;
        DatenbankOeffnen();
        QVERIFY(gDatenbank);
        QVERIFY(frmMain::Instanz()->DatenbankToolsAktiv());
    }

    void transaktionsWerkzeuge()
    {
        const QString datei = pfad(QStringLiteral("t.mdb"));
        datenbankAnlegen(datei);
        starten({QStringLiteral("MDB:") + datei});
        Antwortskript s;
        klicken(kBandHauptleiste, QStringLiteral("transaktionbeginnen"));
        // An empty transaction: nothing was changed between the two clicks. It is committed
        // without a question.
        klicken(kBandHauptleiste, QStringLiteral("transaktionupdate"));
        QVERIFY(tool(kBandHauptleiste, QStringLiteral("transaktionbeginnen"))->enabled());
        QVERIFY(!tool(kBandHauptleiste, QStringLiteral("transaktionrollback"))->enabled());
        QVERIFY(!tool(kBandHauptleiste, QStringLiteral("transaktionupdate"))->enabled());
        QCOMPARE(gArbeitsbereich->TransactionLevel(), 0);
        // A commit the workspace refuses leaves the tools as they are and says why.
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler: "));
        // No transaction is open, so the tool is off and a click could not reach the commit.
        // Switching it on by hand provokes the refusal.
        tool(kBandHauptleiste, QStringLiteral("transaktionupdate"))->setEnabled(true);
        klicken(kBandHauptleiste, QStringLiteral("transaktionupdate"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(tool(kBandHauptleiste, QStringLiteral("transaktionupdate"))->enabled());
        // Puts the tool back to the state that fits a program without an open transaction.
        tool(kBandHauptleiste, QStringLiteral("transaktionupdate"))->setEnabled(false);
    }

    void neueDatenbank()
    {
        const QString vorhanden = pfad(QStringLiteral("da.mdb"));
        datenbankAnlegen(vorhanden, 2);
        // Kept to show that the existing file is not touched, although the user answers Yes to the
        // question about it.
        const QByteArray vorher = inhalt(vorhanden);
        starten();
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("OpenSaveDLG"), wahl(vorhanden, 1));
            // Two boxes follow each other: the dialog's question about the existing file, answered
            // with Yes, and then the refusal of the command, which does not overwrite a database.
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Die angegebene Datei ist bereits vorhanden!"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die gew\u00e4hlte Datenbank ist bereits vorhanden!"));
            klicken(kBandDatei, QStringLiteral("dateineu"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QCOMPARE(s.gezeigt().first().titel, QStringLiteral("Neue Datenbank erstellen"));
            QVERIFY(!gDatenbank);
            QCOMPARE(inhalt(vorhanden), vorher);
        }
        const QString neu = pfad(QStringLiteral("neu.mdb"));
        Antwortskript s;
        // Chosen under type 2, yet the new database is of kind 1 afterwards: the kind comes from
        // what was created and not from the entry in the dialog.
        s.erwarte(QStringLiteral("OpenSaveDLG"), wahl(neu, 2));
        klicken(kBandDatei, QStringLiteral("dateineu"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(gDatenbank && gDatenbank->Updatable());
        QCOMPARE(gDatenbankTyp, 1);
        QVERIFY(!gDatenbankNurLesen);
        QCOMPARE(gDatenbank->Version(), QStringLiteral("2.0"));
        frmZentrale* z = frmZentrale::Instanz();
        QVERIFY(z);
        // With no tables yet, row 0 shows the placeholder, which TabellenVorhanden() must not take
        // for a table.
        QCOMPARE(z->Anzeige(0), frmZentrale::PlatzhalterText(QStringLiteral("Standard-Maske")));
        QVERIFY(!z->TabellenVorhanden());
    }

    void speichernUnterEinerAltenJetDatei()
    {
        const QString jet = pfad(QStringLiteral("Monitor.mdb"));
        QVERIFY(QFile::copy(kJet4, jet));
        starten({QStringLiteral("MDB:") + jet});
        QVERIFY(gDatenbank && !gDatenbank->Updatable());
        // Fetched while the old file is open. gDatenbank points to another database after the
        // save, and the name is needed for the statements on the copy.
        const QString tabelle = gDatenbank->GetTableDefs()[0].Name();
        const QString kopie = pfad(QStringLiteral("Monitor neu.mdb"));
        Antwortskript s;
        // Without a file type: saving a database of this kind offers a single one, as the text of
        // the dialog shows below.
        s.erwarte(QStringLiteral("OpenSaveDLG"), wahl(kopie));
        klicken(kBandDatei, QStringLiteral("dateispeichernunter"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(s.gezeigt().first().text, QStringLiteral("Access (*.MDB)"));
        // The program goes on working in the copy, not in the file it came from.
        QCOMPARE(gDatenbankPfad, kopie);
        QVERIFY(gDatenbank && gDatenbank->Updatable());
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("Datenbank")), kopie);
        // The saved copy is a database of our own: it can be changed.
        const qint64 vorher = zahlAusDatei(kopie, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabelle));
        gDatenbank->Execute(QStringLiteral("DELETE FROM [%1]").arg(tabelle));
        QVERIFY(vorher > 0);
        // No transaction is open, so the deletion must be in the file straight away.
        QCOMPARE(zahlAusDatei(kopie, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabelle)), qint64(0));
        // Compared with the sample: neither reading, saving nor deleting in the copy has changed
        // the old file.
        QCOMPARE(inhalt(jet), inhalt(kJet4));
    }

    void speichernUnterScheitert()
    {
        const QString datei = pfad(QStringLiteral("a.mdb"));
        datenbankAnlegen(datei);
        // A file where the folder should be: the target cannot be written.
        QFile sperre(pfad(QStringLiteral("kein Ordner")));
        QVERIFY(sperre.open(QIODevice::WriteOnly));
        sperre.close();
        // Names the plain file as if it were a folder. No such path can be created, whatever
        // rights the test runs with.
        const QString ziel = pfad(QStringLiteral("kein Ordner/b.mdb"));
        starten({QStringLiteral("MDB:") + datei});
        Antwortskript s;
        s.erwarte(QStringLiteral("OpenSaveDLG"), wahl(ziel));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Speichern der Datenbank unter:"));
        klicken(kBandDatei, QStringLiteral("dateispeichernunter"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(s.gezeigt().last().text.contains(ziel));
        QVERIFY(!QFile::exists(ziel));
        // After the failure the program still stands on the old database, path and handle alike,
        // and the text shown while saving has left the status band.
        QCOMPARE(gDatenbankPfad, datei);
        QVERIFY(gDatenbank);
        QCOMPARE(frmMain::Instanz()->Hilfe(), QStringLiteral("Bereit"));

        // Under the same path nothing happens.
        Antwortskript gleich;
        gleich.erwarte(QStringLiteral("OpenSaveDLG"), wahl(datei));
        gleich.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("bereits vorhanden"));
        // The address of the open database, compared after the command: a close and reopen would
        // put another object there.
        const dao::Database* offen = gDatenbank.get();
        klicken(kBandDatei, QStringLiteral("dateispeichernunter"));
        QVERIFY2(gleich.erfuellt(), qPrintable(gleich.bericht()));
        QCOMPARE(gDatenbank.get(), offen);
    }

    void speichernUnterEinesOrdners()
    {
        const QString quelle = pfad(QStringLiteral("q.mdb"));
        datenbankAnlegen(quelle);
        for (const char* ordner : {"alt", "neu"})
            QDir().mkpath(pfad(QString::fromUtf8(ordner)));
        {
            dao::DBEngine e;
            auto db = e.Workspaces(0).OpenDatabase(quelle);
            // Two tables in the same folder: one to be saved under a new name, the other to show
            // that it stays behind.
            for (const char* tabelle : {"KUNDEN", "ANDERE"})
                db->Execute(QStringLiteral("SELECT * INTO %1 IN '' [dBASE IV;DATABASE=%2/] FROM Kunden").arg(QString::fromUtf8(tabelle), pfad(QStringLiteral("alt"))));
            db->Close();
        }
        // A file beside the table with the same base name. It belongs to the table and has to go
        // along under the new name.
        QFile begleit(pfad(QStringLiteral("alt/KUNDEN.inf")));
        QVERIFY(begleit.open(QIODevice::WriteOnly));
        begleit.write("Begleitdatei");
        begleit.close();
        starten();
        // Opened through the globals and without a dialog, so that the scripts below deal with the
        // saving alone.
        gDatenbankPfad = pfad(QStringLiteral("alt/KUNDEN.dbf"));
        gDatenbankTyp = 3;
        DatenbankOeffnen();
        QVERIFY(gDatenbank);
        const QString ziel = pfad(QStringLiteral("neu/KOPIE.dbf"));
        {
            // Cancelled after the explanation: nothing is copied.
            Antwortskript s;
            s.erwarte(QStringLiteral("OpenSaveDLG"), wahl(ziel));
            // The box explains before anything is written, which is why Cancel can still leave the
            // target folder empty.
            s.erwarte(QStringLiteral("MsgBox"), vbCancel, QStringLiteral("die \u00fcbrigen Tabellen des Ordners werden nicht kopiert"));
            klicken(kBandDatei, QStringLiteral("dateispeichernunter"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QVERIFY(!QFile::exists(ziel));
            QVERIFY(gDatenbank);
        }
        Antwortskript s;
        s.erwarte(QStringLiteral("OpenSaveDLG"), wahl(ziel));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("die \u00fcbrigen Tabellen des Ordners werden nicht kopiert"));
        klicken(kBandDatei, QStringLiteral("dateispeichernunter"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(QFile::exists(ziel));
        // KUNDEN.inf has become KOPIE.inf: companions follow the new base name, or the copied
        // table would not find them.
        QCOMPARE(inhalt(pfad(QStringLiteral("neu/KOPIE.inf"))), QByteArray("Begleitdatei"));
        QVERIFY(!QFile::exists(pfad(QStringLiteral("neu/ANDERE.dbf"))));
        QCOMPARE(gDatenbankPfad, ziel);
        QVERIFY(gDatenbank);
        // The database is now the folder "neu", and it holds the copied table alone.
        QCOMPARE(gDatenbank->GetTableDefs().Count(), 1);
        // The table is opened under its new name, again taken from the file.
        auto zeilen = gDatenbank->OpenRecordset(QStringLiteral("KOPIE"));
        // A DAO recordset counts the rows it has visited so far, so RecordCount is final only
        // after the move to the last one.
        zeilen->MoveLast();
        QCOMPARE(zeilen->RecordCount(), 3);
    }

    void systemPopupsUndHaken()
    {
        // Read when the program starts, so it must be stored before starten().
        SaveSetting(kApp, kS, QStringLiteral("ToolbarTextanzeige"), QStringLiteral("2"));
        frmMain* f = starten();
        QStringList haken;
        // An unchecked entry gives an empty string and keeps its place. The list shows at once
        // which entry is checked and that no other is.
        for (ABTool* t : f->Leiste()->band(QString::fromUtf8(kBandAnpassenText))->tools())
            haken << (t->checked() ? t->caption() : QString());
        // The setting counts from 0: "2" checks the third of the five entries, and the same number
        // is the tools' caption position below.
        QCOMPARE(haken, (QStringList{"", "", "Rechts", "", ""}));
        QVERIFY(f->Leiste()->band(QString::fromUtf8(kBandAnpassenGroesse))->tool(0)->checked()); // small icons
        QCOMPARE(tool(kBandHauptleiste, QStringLiteral("dateineu"))->captionPosition(), 2);
        // The control's own popup carries the program's three entries after its own.
        Antwortskript s;
        // Answers the popup without choosing. The wanted thing is its text, which the script keeps
        // with one entry per line.
        s.erwarte(QStringLiteral("Popup"), QString());
        f->Leiste()->systemCustomizePopup(QPoint(10, 10));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        const QStringList zeilen = s.gezeigt().first().text.split(QLatin1Char('\n'));
        QVERIFY2(zeilen.size() >= 3, qPrintable(zeilen.join(QLatin1Char('|'))));
        // The last three lines, whatever number of its own entries the control puts in front: of
        // seven lines these are 5 to 7.
        QCOMPARE(zeilen.mid(zeilen.size() - 3),
                 (QStringList{"Textanzeige", "Symbolgr\u00f6\u00dfe", "Texte \u00e4ndern..."}));
        QVERIFY(f->Leiste()->systemPopupsEnabled());
        // Opened again: the entries come once per opening.
        s.erwarte(QStringLiteral("Popup"), QString());
        f->Leiste()->systemCustomizePopup(QPoint(10, 10));
        // Entries that were added at every opening and not taken out again would be found twice
        // here.
        QCOMPARE(s.gezeigt().last().text.count(QStringLiteral("Textanzeige")), 1);
    }

    void zuletztVerwendet()
    {
        starten();
        QString liste;
        // 25 entries, more than the list takes. Each has the form path, kind, flag and ends with a
        // semicolon, the same form in which the list is stored at exit.
        for (int i = 1; i <= 25; ++i)
            liste += pfad(QStringLiteral("db%1.mdb").arg(i)) + QStringLiteral(",1,False;");
        HistorieVerwalten(1, liste);
        // Twenty entries and the unused slot 0: db21 to db25 were dropped when the list was read.
        QCOMPARE(gHistorie.size(), 21);
        QCOMPARE(tool(kBandDatei, QStringLiteral("Historie01"))->caption(), QStringLiteral("&1. ") + pfad(QStringLiteral("db1.mdb")));
        // The tenth number has two digits and gets no access key, as a single letter or digit is
        // all that "&" can mark.
        QCOMPARE(tool(kBandDatei, QStringLiteral("Historie10"))->caption(), QStringLiteral("10. ") + pfad(QStringLiteral("db10.mdb")));
        // A 21st database drops the oldest; one already listed moves to the top with its kind.
        HistorieVerwalten(3, pfad(QStringLiteral("neu.mdb")) + QStringLiteral(",1,False"));
        QCOMPARE(gHistorie.size(), 21);
        QCOMPARE(gHistorie[1].Pfad, pfad(QStringLiteral("neu.mdb")));
        QCOMPARE(gHistorie[20].Pfad, pfad(QStringLiteral("db19.mdb")));
        // Before this call neu.mdb, db1 and db2 stand at 1, 2 and 3. db2 goes to the top and the
        // two others move down.
        HistorieVerwalten(3, pfad(QStringLiteral("db2.mdb")) + QStringLiteral(",3,True"));
        QCOMPARE(gHistorie[1].Pfad, pfad(QStringLiteral("db2.mdb")));
        // The call said kind 3 and the entry keeps 1: for a path already listed the stored kind
        // wins.
        QCOMPARE(gHistorie[1].DatenbankTyp, 1);
        QCOMPARE(gHistorie[2].Pfad, pfad(QStringLiteral("neu.mdb")));
        QCOMPARE(gHistorie[3].Pfad, pfad(QStringLiteral("db1.mdb")));

        // Clicking an entry whose file is gone removes it and hides the last tool.
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die angegebene Datei ist nicht mehr vorhanden!"));
        // A setting filed under the database's path. It must go together with the entry.
        SaveSetting(kApp, QStringLiteral("LetzterReport_") + pfad(QStringLiteral("neu.mdb")), QStringLiteral("x"), QStringLiteral("1"));
        // The second entry is neu.mdb, which was never created on disk, so the click finds no
        // file.
        klicken(kBandDatei, QStringLiteral("Historie02"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(gHistorie.size(), 20);
        QCOMPARE(gHistorie[2].Pfad, pfad(QStringLiteral("db1.mdb")));
        // 19 entries are left. The tools after the last entry are hidden, not removed, and come
        // back when the list grows.
        QVERIFY(!tool(kBandDatei, QStringLiteral("Historie20"))->visible());
        QVERIFY(GetAllSettings(kApp, QStringLiteral("LetzterReport_") + pfad(QStringLiteral("neu.mdb"))).isEmpty());

        // An existing entry opens with its stored kind; the list is stored at exit.
        const QString da = pfad(QStringLiteral("db1.mdb"));
        // Until now db1.mdb was a name in the list. Created here, it makes the same click succeed,
        // as it has moved up to second place.
        datenbankAnlegen(da);
        klicken(kBandDatei, QStringLiteral("Historie02"));
        QVERIFY(gDatenbank);
        QCOMPARE(gHistorie[1].Pfad, da);
        // Ended within the test, because the list is written at exit. The one in cleanup() would
        // come too late to look at the result.
        beenden();
        const QString gespeichert = GetSetting(kApp, kS, QStringLiteral("MRUListe"));
        QVERIFY(gespeichert.startsWith(da + QStringLiteral(",1,False;") + pfad(QStringLiteral("db2.mdb")) + QStringLiteral(",1,False;")));
        // One semicolon per entry, the last included, so 19 entries. The unused slot 0 is not
        // written.
        QCOMPARE(gespeichert.count(QLatin1Char(';')), 19);
        // Read back at the next start.
        starten();
        QCOMPARE(gHistorie.size(), 20);
        QVERIFY(tool(kBandDatei, QStringLiteral("Historie19"))->visible());
        QVERIFY(!tool(kBandDatei, QStringLiteral("Historie20"))->visible());
    }

    void andereFensterSchliessen()
    {
        const QString datei = pfad(QStringLiteral("a.mdb"));
        datenbankAnlegen(datei);
        starten({QStringLiteral("MDB:") + datei});
        {
            Antwortskript s; // main window and data centre only: no question
            // Returns true when nothing has to be closed. Callers read the result as "go on", not
            // as "windows were closed".
            QVERIFY(FensterSchliessenFragen());
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QPointer<QWidget> eins = weiteresFenster(QStringLiteral("frmEins"));
        QPointer<QWidget> zwei = weiteresFenster(QStringLiteral("frmZwei"));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Sollen alle Fenster jetzt geschlossen werden?"));
        // No means that the action is called off, and both windows are still there.
        QVERIFY(!FensterSchliessenFragen());
        QVERIFY(eins && zwei);
        s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Sollen alle Fenster jetzt geschlossen werden?"));
        QVERIFY(FensterSchliessenFragen());
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // The windows are deleted from the event loop after their close, so the pointers turn null
        // a little later.
        QTRY_VERIFY(!eins && !zwei);
        // The main window and the data centre, which the question leaves out.
        QCOMPARE(GeladeneFenster().size(), 2);
        QVERIFY(frmZentrale::Instanz());
        QVERIFY(gDatenbank);

        // A window that refuses to close stops the action that needed them closed.
        QPointer<QWidget> stur = weiteresFenster(QStringLiteral("frmStur"), true);
        s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Sollen alle Fenster jetzt geschlossen werden?"));
        // The user said Yes, but one window is still open: the result goes by what really
        // happened.
        QVERIFY(!FensterSchliessenFragen());
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(stur);
        // Deleting does not ask closeEvent. Left in place, the window would refuse again when
        // cleanup() ends the program.
        delete stur.data();
    }

    void f11Reihenfolge()
    {
        const QString datei = pfad(QStringLiteral("a.mdb"));
        datenbankAnlegen(datei);
        starten({QStringLiteral("MDB:") + datei});
        QWidget* zentrale = frmZentrale::Instanz();
        QWidget* eins = weiteresFenster(QStringLiteral("frmEins"));
        QWidget* zwei = weiteresFenster(QStringLiteral("frmZwei"));
        QMdiArea* mdi = frmMain::Instanz()->MDIBereich();
        // Gives the content of the active frame, as the tests compare windows and not the frames
        // the MDI area puts around them. Null when none is active.
        auto aktiv = [&] { return mdi->activeSubWindow() ? mdi->activeSubWindow()->widget() : nullptr; };
        // The argument is the window to start from; the one after it becomes active. The order is
        // the one in which the windows were made.
        FensterAktivieren(zentrale);
        QCOMPARE(aktiv(), eins);
        FensterAktivieren(eins);
        QCOMPARE(aktiv(), zwei);
        FensterAktivieren(zwei); // the last one: back to the first child, never the main window
        QCOMPARE(aktiv(), zentrale);
        // F11 in the data centre does the same.
        QTest::keyClick(zentrale, Qt::Key_F11);
        QCOMPARE(aktiv(), eins);
    }

    void fensterpositionen()
    {
        const QString datei = pfad(QStringLiteral("a.mdb"));
        datenbankAnlegen(datei);
        starten({QStringLiteral("MDB:") + datei});
        frmZentrale* z = frmZentrale::Instanz();
        // Inside the MDI area the position belongs to the frame. FensterPosition is given the
        // window and stores or moves its frame.
        auto* rahmen = qobject_cast<QMdiSubWindow*>(z->parentWidget());
        QVERIFY(rahmen);
        // Nothing stored: the data centre stands in the top-left corner.
        QCOMPARE(rahmen->pos(), QPoint(0, 0));
        rahmen->setGeometry(30, 20, 400, 300);
        FensterPosition(z, true);
        // Left, top, width and height, stored at 15 units per pixel: 30, 20, 400 and 300 become
        // 450, 300, 6000 and 4500.
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("frmZentrale")), QStringLiteral("450;300;6000;4500"));
        rahmen->showMaximized();
        FensterPosition(z, true);
        // A fifth part marks the maximised window.
        QVERIFY(GetSetting(kApp, kS, QStringLiteral("frmZentrale")).endsWith(QStringLiteral(";1")));
        rahmen->showMinimized();
        // A value no real window would have. It shows that saving a minimised window writes
        // nothing, since its small geometry would be useless at the next start.
        SaveSetting(kApp, kS, QStringLiteral("frmZentrale"), QStringLiteral("1;2;3;4"));
        FensterPosition(z, true);
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("frmZentrale")), QStringLiteral("1;2;3;4"));
        rahmen->showNormal();

        // Restored: maximised by a fifth part, moved into sight when it lies off the area.
        SaveSetting(kApp, kS, QStringLiteral("frmZentrale"), QStringLiteral("99000;88000;6000;4500"));
        FensterPosition(z, false);
        QVERIFY2(rahmen->geometry().intersects(frmMain::Instanz()->MDIBereich()->rect()),
                 qPrintable(QStringLiteral("%1,%2").arg(rahmen->x()).arg(rahmen->y())));
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("frmZentrale")), QStringLiteral("99000;88000;6000;4500"));
        // Two of the four numbers are missing: such a value is ignored as a whole and the window
        // stays where it is.
        SaveSetting(kApp, kS, QStringLiteral("frmZentrale"), QStringLiteral("150;150"));
        const QRect vorher = rahmen->geometry();
        FensterPosition(z, false);
        QCOMPARE(rahmen->geometry(), vorher);
        // The fifth part is not "1" here. Having a fifth part with text in it is enough for the
        // window to be maximised.
        SaveSetting(kApp, kS, QStringLiteral("frmZentrale"), QStringLiteral("150;150;3000;3000;ja"));
        FensterPosition(z, false);
        QVERIFY(rahmen->isMaximized());

        // A dialog of the main window, nothing stored: centred over the main window on the
        // screen at the size it shows with, wherever the main window stands.
        frmMain* haupt = frmMain::Instanz();
        haupt->setGeometry(300, 200, 800, 600);
        QDialog dialog(haupt);
        // Positions are stored under the object name. None has been stored under this one, so the
        // dialog is centred.
        dialog.setObjectName(QStringLiteral("frmSortierung"));
        auto* inhalt = new QVBoxLayout(&dialog);
        auto* feld = new QLabel(QStringLiteral("Sortierung"), &dialog);
        // Gives the dialog a size that its layout works out, larger than an empty one. Centring
        // with any earlier size would miss the middle.
        feld->setMinimumSize(300, 160);
        inhalt->addWidget(feld);
        // Called before show(), when the layout has not yet been applied by showing. The size has
        // to be worked out for the centring to be right.
        FensterPosition(&dialog, false);
        dialog.show();
        // Horizontal and vertical distance of the two centres together. A few pixels are allowed
        // for rounding and the window frame.
        QVERIFY2((dialog.geometry().center() - haupt->geometry().center()).manhattanLength() <= 8, qPrintable(QStringLiteral("%1,%2 %3x%4 / %5,%6 %7x%8").arg(dialog.x()).arg(dialog.y()).arg(dialog.width()).arg(dialog.height()).arg(haupt->x()).arg(haupt->y()).arg(haupt->width()).arg(haupt->height())));
    }

    void hauptfensterZustandUndLayoutdateien()
    {
        // A damaged layout file counts as missing: the designed layout stands.
        QDir().mkpath(KonfigurationsOrdner());
        {
            QFile f(MenueLayoutPfad());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{ kaputt");
        }
        frmMain* f = starten();
        QCOMPARE(f->Leiste()->band(QString::fromUtf8(kBandDatei))->toolCount(), 13);
        // Exit writes both files and the window state; the next start reads them.
        tool(kBandHauptleiste, QStringLiteral("dateineu"))->setCaption(QStringLiteral("Anlegen"));
        f->showMaximized();
        beenden();
        // 2 is maximised and 0, used further down, is a normal window.
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("MainState")), QStringLiteral("2"));
        QVERIFY(QFile::exists(MenueLayoutPfad()) && QFile::exists(MenueAenderungenPfad()));
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("SchriftartMen\u00fc")), QStringLiteral("MS Sans Serif"));
        f = starten();
        QCOMPARE(tool(kBandHauptleiste, QStringLiteral("dateineu"))->caption(), QStringLiteral("Anlegen"));
        QVERIFY(f->isMaximized());

        // A position on a screen that is gone is moved onto this one; the stored value stays.
        beenden();
        SaveSetting(kApp, kS, QStringLiteral("MainState"), QStringLiteral("0"));
        // 90000 by 15 is 6000 pixels, beyond the screen to the right and, with the next value,
        // below it.
        SaveSetting(kApp, kS, QStringLiteral("MainLeft"), QStringLiteral("90000"));
        SaveSetting(kApp, kS, QStringLiteral("MainTop"), QStringLiteral("90000"));
        SaveSetting(kApp, kS, QStringLiteral("MainWidth"), QStringLiteral("6000"));
        SaveSetting(kApp, kS, QStringLiteral("MainHeight"), QStringLiteral("4500"));
        f = starten();
        const QRect schirm = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(schirm.contains(f->geometry().topLeft()), qPrintable(QStringLiteral("%1,%2").arg(f->x()).arg(f->y())));
        // 6000 by 15: the size is taken over unchanged, only the position is corrected.
        QCOMPARE(f->width(), 400);
        // Keeping the stored value lets the window return to its old place once the other screen
        // is there again.
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("MainLeft")), QStringLiteral("90000"));
    }

    void alteMenuelayoutsBekommenZugriffstasten()
    {
        // A layout saved before "Fenster" and "?" had access keys, with a caption of the
        // user's own for "Datei".
        frmMain* f = starten();
        ABBand* menue = f->Leiste()->band(QString::fromUtf8(kBandMenueleiste));
        // The tool in the menu bar is named after its menu's band with an "m" in front. The band
        // is captured by reference, so the lambda follows the variable.
        const auto werkzeug = [&menue](const char* band) { return menue->tool(QStringLiteral("m") + QString::fromUtf8(band)); };
        werkzeug(kBandFenster)->setCaption(QStringLiteral("Fenster"));
        werkzeug(kBandHilfe)->setCaption(QStringLiteral("?"));
        werkzeug(kBandDatei)->setCaption(QStringLiteral("Date&ien"));
        // The exit writes these captions into the layout file, which makes it look like one from
        // before the access keys.
        beenden();
        // The next start is meant to read this file. If it were missing, the designed layout would
        // have the right captions and the test would pass for nothing.
        QVERIFY(QFile(MenueLayoutPfad()).open(QIODevice::ReadOnly));

        f = starten();
        // Fetched again, because the first band belonged to the program instance that has ended.
        menue = f->Leiste()->band(QString::fromUtf8(kBandMenueleiste));
        QStringList titel;
        for (ABTool* t : menue->tools())
            titel << t->caption();
        // The two plain captions have received their keys. The user's "Date&ien" stays as it is,
        // as it is a text of their own.
        QCOMPARE(titel, (QStringList{"Date&ien", "&Bearbeiten", "A&nsicht", "&Fenster", "&?"}));
        QVERIFY(QTest::qWaitForWindowActive(f));
        for (const auto& [taste, band] : {std::pair{Qt::Key_F, kBandFenster}, std::pair{Qt::Key_Question, kBandHilfe}}) {
            // Without a focused child widget focusWidget() may be null; the key then goes to the
            // main window itself.
            altOeffnetMenue(taste, band, QApplication::focusWidget() ? QApplication::focusWidget() : f);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void popupAuswahl_data()
    {
        // The text the script chooses and the number PopupAuswahl must return for it.
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<int>("ergebnis");
        QTest::newRow("erster Eintrag") << "&Reihenfolge \u00e4ndern" << 1;
        // Separators count too: the entry is the third of the list, after "Reihenfolge" and the
        // blank line, and gives 3 and not 2.
        QTest::newRow("nach dem Trenner") << "Zur\u00fcck" << 3;
        QTest::newRow("nichts gew\u00e4hlt") << "" << 0;
        // Stands fourth in the list but is disabled, so choosing it counts as choosing nothing.
        QTest::newRow("gesperrt") << "Gesperrt" << 0;
    }
    void popupAuswahl()
    {
        QFETCH(QString, antwort);
        QFETCH(int, ergebnis);
        frmMain* f = starten();
        Antwortskript s;
        s.erwarte(QStringLiteral("Popup"), antwort);
        // An entry is text with further parts after semicolons. A "1" in the third part disables
        // it, and an entry of blanks is a separator.
        const int wahl = f->PopupAuswahl({QStringLiteral("&Reihenfolge \u00e4ndern;Reihenfolge"), QStringLiteral("  "),
                                          QStringLiteral("Zur\u00fcck;Abbruch"), QStringLiteral("Gesperrt;;1"),
                                          QStringLiteral("Markiert;;0;1;f\u00fcnfter Teil")},
                                         false, nullptr, QStringLiteral("Feldeigenschaften"));
        QCOMPARE(wahl, ergebnis);
        const QString zeilen = s.gezeigt().first().text;
        QVERIFY2(zeilen.contains(QStringLiteral("Feldeigenschaften")), qPrintable(zeilen));
        // The band is emptied after the choice, so the next popup does not begin with the entries
        // of this one.
        QCOMPARE(f->Popupleiste()->band(QString::fromUtf8(kBandPopup))->toolCount(), 0);
    }

    void symbolleistentexteAendern()
    {
        starten();
        ABTool* neu = tool(kBandHauptleiste, QStringLiteral("dateineu"));
        ABTool* oeffnen = tool(kBandHauptleiste, QStringLiteral("datei\u00f6ffnen"));
        QStringList liste;
        // Set in the last line of the lambda. A failed check in there returns from the lambda
        // alone, and this shows that it did not get to the end or did not run.
        bool geprueft = false;
        // One plain toolbar: the window opens at once, without a choice.
        QTimer::singleShot(0, [&] {
            auto* fenster = qobject_cast<TexteSymbolleiste*>(QApplication::activeModalWidget());
            QVERIFY(fenster);
            QCOMPARE(fenster->windowTitle(), QStringLiteral("Texte f\u00fcr Symbolleiste \u00e4ndern"));
            for (int i = 0; i < fenster->List1()->count(); ++i)
                liste << fenster->List1()->item(i)->text();
            QCOMPARE(fenster->MskInp(0)->text(), QStringLiteral("Neu"));
            // Field 0 is the caption and field 1 the tooltip of the tool selected in the list.
            // Both write to the live tool without being confirmed.
            fenster->MskInp(0)->setText(QStringLiteral("Neue DB"));
            QCOMPARE(neu->caption(), QStringLiteral("Neue DB")); // at once, keystroke by keystroke
            fenster->MskInp(1)->clear();
            QCOMPARE(neu->toolTipText(), QString());
            // Selecting another tool refills the fields. The refill must not be written back to
            // the tool that was selected before, hence the second look at its caption.
            fenster->List1()->setCurrentRow(1);
            QCOMPARE(fenster->MskInp(0)->text(), QStringLiteral("\u00d6ffnen"));
            QCOMPARE(neu->caption(), QStringLiteral("Neue DB"));
            // Closes the window. Without it the click on the menu entry would not return.
            fenster->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            geprueft = true;
        });
        Antwortskript s;
        klicken(kBandAnsicht, QStringLiteral("ansichttextanpassen"));
        QVERIFY(geprueft);
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(liste.size(), 11); // the toolbar's tools without its separators
        QCOMPARE(liste.first(), QStringLiteral("dateineu"));
        // This tool was only looked at, so its caption has to be unchanged.
        QCOMPARE(oeffnen->caption(), QStringLiteral("\u00d6ffnen"));
        QVERIFY(!GetSetting(kApp, kS, QStringLiteral("TexteSymbolleiste")).isEmpty());

        // With a second plain toolbar the user chooses; no choice ends the command.
        ABBand* zweite = frmMain::Instanz()->Leiste()->addBand(QStringLiteral("Eigene"));
        zweite->setCaption(QStringLiteral("Meine Leiste"));
        zweite->addTool(1, QStringLiteral("x"))->setCaption(QStringLiteral("X"));
        // Nothing is chosen, so no window follows. If one opened, it would be modal and the test
        // would hang at the click.
        s.erwarte(QStringLiteral("Popup"), QString(), QStringLiteral("Name der Funktionsleiste: Meine Leiste"));
        klicken(kBandAnsicht, QStringLiteral("ansichttextanpassen"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
    }

    void infoboxUndBildfenster()
    {
        starten();
        QVERIFY(about::InfoText().startsWith(QStringLiteral("Datora Version: 7  Release: 8\n")));
        QCOMPARE(about::InfoText().count(QLatin1Char('\n')), 4);
        bool weiter = false;
        // The box is modal, so its button is pressed from a timer set before the click that opens
        // it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<about*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(box->Weiter()->isVisible());
            box->Weiter()->click();
            weiter = true;
        });
        klicken(kBandHilfe, QStringLiteral("Info\u00fcber"));
        QVERIFY(weiter);
        // The splash has no button.
        about startbild;
        // The splash is not shown here, and isVisible() would be false for any button in it.
        // isVisibleTo asks whether the button would appear if the window did.
        QVERIFY(!startbild.Weiter()->isVisibleTo(&startbild));

        // The picture window: Esc closes it, and it opens again where it was closed.
        QRect zuletzt;
        // Each round makes a new window object, so the position can come back only from what was
        // kept when the first one closed.
        for (int lauf = 0; lauf < 2; ++lauf) {
            GrfAnz fenster(frmMain::Instanz());
            QImage bild(40, 20, QImage::Format_RGB32);
            bild.fill(Qt::red);
            fenster.BildSetzen(QPixmap::fromImage(bild), 1);
            fenster.StatusSetzen(QStringLiteral("Foto.jpg"));
            // Compared before exec(): the old place is taken on while the window is set up, not
            // when it is shown. The first round has nothing to compare with.
            if (lauf == 1)
                QCOMPARE(fenster.geometry(), zuletzt);
            QTimer::singleShot(0, [&] {
                fenster.setGeometry(60, 50, 300, 200);
                // Read back from the window and not taken from the numbers above, as the window
                // system may change what was asked for.
                zuletzt = fenster.geometry();
                QTest::keyClick(&fenster, Qt::Key_Escape);
            });
            fenster.exec();
            // The status text survives the closing, as the object lives until the end of the
            // round.
            QCOMPARE(fenster.Statuszeile()->text(), QStringLiteral("Foto.jpg"));
            QVERIFY(!fenster.isVisible());
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The class is declared in a .cpp file,
// so its moc output has to be included after it.
QTEST_MAIN(TestHauptfenster)
#include "tst_hauptfenster.moc"
