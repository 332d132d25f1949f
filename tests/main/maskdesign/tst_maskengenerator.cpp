// The mask designer reached from the data centre: the standard mask of a table, selecting,
// moving by keys with snapping, dragging, the status band, the commands and menus, the order
// dialog, saving with its names and failures, closing; and the demo customer mask saved after
// one key move.
#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "C1Tab.h"
#include "Dao.h"
#include "Dateien.h"
#include "Element.h"
#include "Maskendatei.h"
#include "Meldungen.h"
#include "Mh3dLabel.h"
#include "MhStretch.h"
#include "VSViewPort.h"
#include "maskdesign/MaskenFeldReihenfolge.h"
#include "maskdesign/MaskenGenerator.h"
#include "mainwindow/ZentraleBefehle.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Programmzustand.h"
#include "startup/Symbolleiste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Yields an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here; tests that need to tell them apart ask QFile::exists as well.
QByteArray bytes(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A table of every kind the standard mask tells apart.
void tabelleAnlegen(dao::Database& db)
{
    // The order of these fields is the order of the elements in the standard mask, and the tests
    // address elements by it: slot 1 is Name, slot 2 Notiz, slot 3 Aktiv. Bild gets no element and
    // so takes no slot. A field added here changes the counts and tops that the tests expect.
    auto td = db.CreateTableDef(QStringLiteral("Kunden"));
    td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 40));
    td->GetFields().Append(td->CreateField(QStringLiteral("Notiz"), dao::dbMemo));
    td->GetFields().Append(td->CreateField(QStringLiteral("Bild"), dao::dbLongBinary));
    td->GetFields().Append(td->CreateField(QStringLiteral("Aktiv"), dao::dbBoolean));
    db.GetTableDefs().Append(td);
}

} // namespace

// Each test works on its own temporary folder and database, set up by init and taken down by
// cleanup, while the open database and the data centre are reached through globals. The designers
// are opened by pressing the data centre's buttons, then driven by commands, keys and frame moves
// and checked through their elements, boxes and files. Slots count from 1, as AktuellesElement
// does; there 0 is no selection and -1 the tab strip.
class TestMaskenGenerator : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_ordner;
    // Kept for the whole run, unlike the folder and the main window, which are made anew for each
    // test. Its workspace 0 both creates and reopens the databases.
    dao::DBEngine m_engine;
    std::unique_ptr<frmMain> m_haupt;
    QString m_pfad;

    QString datei(const QString& name) const { return m_ordner->filePath(name); }

    // The globals are set before the main window is built and the data centre loaded, so both
    // start with the database already open. A failing QVERIFY leaves only this helper, not the
    // method that called it.
    void datenbankOeffnen(const QString& pfad)
    {
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(pfad);
        gDatenbankPfad = pfad;
        m_pfad = pfad;
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        QVERIFY(frmZentrale::Laden());
        frmZentrale::Instanz()->ListenRefresh();
    }
    // Presses "Neu" (1) or "Bearbeiten" (2) of the data centre on a row.
    MaskenGenerator* knopf(const QString& art, const QString& zeile, int index)
    {
        // The list is read again first, so mask files written since the last press are found. The
        // first row whose kind is equal and whose text contains the given piece is pressed, so
        // names within one test must not contain one another. The result is null when no row fits
        // or when no press opens a new designer, which keineMaskendatei relies on.
        frmZentrale* z = frmZentrale::Instanz();
        z->ListenRefresh();
        for (int i = 0; i < z->Zeilenanzahl(); ++i) {
            if (z->Art(i) == art && z->Anzeige(i).contains(zeile)) {
                z->setAktuelleZeile(i);
                // A test may have several designers open at once, and the order of findChildren
                // says nothing about age. The new one is therefore found as the designer that was
                // not there before the press.
                const auto vorher = m_haupt->MDIBereich()->findChildren<MaskenGenerator*>();
                ZentraleKnopfGedrueckt(*z, index);
                for (MaskenGenerator* g : m_haupt->MDIBereich()->findChildren<MaskenGenerator*>())
                    if (!vorher.contains(g)) {
                        // Keys and shortcuts need an active window, so the designer's subwindow
                        // and then the main window are activated. The wait ends after two seconds
                        // with only a warning, because tests that send no keys can still run.
                        m_haupt->MDIBereich()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(g->parentWidget()));
                        QApplication::setActiveWindow(m_haupt.get());
                        if (!QTest::qWaitFor([g] { return g->isActiveWindow(); }, 2000))
                            qWarning("designer window not active");
                        QApplication::processEvents();
                        return g;
                    }
            }
        }
        return nullptr;
    }
    // Every call opens a further designer, also when one for the same table is open already;
    // speichernNeuerMaske uses this to let several new masks compete for file names.
    MaskenGenerator* standardmaske() { return knopf(QStringLiteral("Standard-Maske"), QStringLiteral("Kunden"), 1); }
    // Turns the list index into a slot by adding 1, so the first element gives 1, and 0 means that
    // no element has this field. With two elements on the same field the first one counts.
    static int slotVonFeld(MaskenGenerator* g, const QString& feld)
    {
        for (int i = 0; i < g->ElementAnzahl(); ++i)
            if (g->Elemente()[i].Datenfeld == feld)
                return i + 1;
        return 0;
    }
    // Goes from the slot to the box number, because the two part ways once elements are reordered:
    // in reihenfolgeDannFeldLoeschen the box of the fourth element ends up in slot 1.
    static void waehlen(MaskenGenerator* g, int slot) { g->Image1_Click(g->Elemente()[slot - 1].ImageIndex); }
    // The key goes to the focused widget only if that lies inside this designer. With the focus
    // elsewhere or nowhere it goes to the designer's toolbar, so a second open designer or the
    // data centre cannot swallow it.
    static void taste(MaskenGenerator* g, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* fokus = QApplication::focusWidget();
        QTest::keyClick(fokus && g->isAncestorOf(fokus) ? fokus : g->Toolbar(), k, m);
    }

private slots:
    // Locale and menu font are set for the whole process, so the results do not depend on the
    // machine; the 9 points are checked again in oberflaecheAusDerDatei. The database is created,
    // closed and only then opened by its path, which is how the tests with an existing file begin
    // too.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        gMenueSchrift = QFont(QStringLiteral("DejaVu Sans"), 9);
        m_ordner = std::make_unique<QTemporaryDir>();
        const QString pfad = datei(QStringLiteral("Firma.mdb"));
        auto db = m_engine.Workspaces(0).CreateDatabase(pfad);
        tabelleAnlegen(*db);
        db->Close();
        datenbankOeffnen(pfad);
    }
    // The order matters: hooks, then designers, then main window, then database, then folder. The
    // hooks are static and outlive a test, and the popup service of feldNeuAusDemSeitenmenue holds
    // references to that test's local variables, so it must be gone before anything else can open
    // a menu. The folder goes last because the open database lies in it.
    void cleanup()
    {
        SchreibFehlerHakenSetzen({});
        MaskenGenerator::PopupDienstSetzen({});
        {
            Antwortskript nein;  // a designer still changed is closed without saving
            // Twenty answers are far more than the designers a test opens. The surplus does no
            // harm, since erfuellt is not asked here.
            for (int i = 0; i < 20; ++i)
                nein.erwarte(QStringLiteral("MsgBox"), vbNo);
            for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
                s->close();
            QApplication::processEvents();
        }
        // Windows still present after closing are deleted by hand, before the main window that
        // contains them. The loop runs over a copy of the list, so deleting inside it is allowed.
        for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
            delete s;
        m_haupt.reset();
        // The check lets the teardown pass when no database was opened, for example after an early
        // failure in init.
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
        m_ordner.reset();
    }

    void standardmaskeEinerTabelle()
    {
        MaskenGenerator* g = standardmaske();
        QVERIFY(g);
        QCOMPARE(g->windowTitle(), QStringLiteral("Maske (Neu): Standardmaske Kunden"));
        QCOMPARE(g->ElementAnzahl(), 3);  // the long binary field has none
        const auto& e = g->Elemente();
        // The height is taken from the first element and the rest is calculated from it, with a
        // gap of 100 between elements. With h = 300 the tops are 100, then 100 + 300 + 100 = 500,
        // and after the memo of three heights 500 + 900 + 100 = 1500, which is 300 + 4 * h.
        const int h = e[0].Hoehe;
        // The expected places below are all derived from h, so a height of zero would satisfy them
        // as well. This bound rules that out.
        QVERIFY(h > 100);
        struct Erwartet {
            const char* art;
            const char* feld;
            int oben, hoehe;
        } erwartet[] = {{"EingabeText", "Name", 100, h}, {"EingabeTextMemo", "Notiz", 200 + h, 3 * h},
                        {"EingabeCheckbox", "Aktiv", 300 + 4 * h, h}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(e[i].Elementart, QString::fromLatin1(erwartet[i].art));
            QCOMPARE(e[i].Datenfeld, QString::fromLatin1(erwartet[i].feld));
            QCOMPARE(e[i].Beschriftung, QString::fromLatin1(erwartet[i].feld));
            QCOMPARE(QList<int>({e[i].Links, e[i].Oben, e[i].Breite, e[i].Hoehe}),
                     QList<int>({2500, erwartet[i].oben, 4000, erwartet[i].hoehe}));
            QCOMPARE(g->Box(e[i].ImageIndex)->Caption(), QString::fromLatin1(erwartet[i].feld));
        }
        QVERIFY(g->Kopf().Virtuell);
        QCOMPARE(g->Kopf().Bedienelemente, QStringLiteral("OBEN"));
        QVERIFY(g->Datenquelle());
        // A mask that has just been generated has no file yet but still counts as unchanged; that
        // is why it can be closed below without a question.
        QVERIFY(!g->Geaendert());
        // The tools follow the selection and the tab strip.
        ABTool* feld = g->Toolbar()->tool(kBandMaskenfunktionen, QStringLiteral("Feld"));
        QVERIFY(feld && !feld->enabled());
        waehlen(g, 1);
        QVERIFY(feld->enabled());
        // Without a tab strip there is nothing to delete, so the command is off even though an
        // element is selected. Its counterpart is checked in karteiNeuAntworten.
        QVERIFY(!g->Toolbar()->tool(kBandMaskenfunktionen, QStringLiteral("KarteiLöschen"))->enabled());
        // An unchanged mask closes without a question.
        QPointer<MaskenGenerator> zeiger = g;
        {
            // A script without expectations stands for "no dialog may appear"; erfuellt then
            // confirms it. The window is destroyed only later by the event loop, so the test waits
            // until the QPointer has become null.
            Antwortskript keine;
            g->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
            QTRY_VERIFY(!zeiger);
            QVERIFY2(keine.erfuellt(), qPrintable(keine.bericht()));
        }
    }

    // Shift moves to the next multiple of 10, Strg to the next multiple of 100, and no modifier
    // moves by 1. From 1234, Shift+Links gives 1230 and Strg+Rechts 1300. A value already on the
    // grid takes a whole step, as 1230 to 1220 and 1300 to 1400.
    void tastenSchiebenMitRaster_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("umschalt");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("breite");
        QTest::newRow("Shift+Links") << 1234 << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 1230 << 4000;
        QTest::newRow("Shift+Rechts") << 1234 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 1240 << 4000;
        QTest::newRow("Shift+Links im Raster") << 1230 << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 1220 << 4000;
        QTest::newRow("Strg+Rechts") << 1234 << int(Qt::Key_Right) << int(Qt::ControlModifier) << 1300 << 4000;
        QTest::newRow("Strg+Rechts im Raster") << 1300 << int(Qt::Key_Right) << int(Qt::ControlModifier) << 1400 << 4000;
        QTest::newRow("Rechts") << 1234 << int(Qt::Key_Right) << 0 << 1235 << 4000;
        // Alt alone changes the size instead of the place, here the width from 4000 to 4001.
        // Together with Strg or Shift it has no such effect: the two rows below move just as they
        // would without Alt.
        QTest::newRow("Alt+Rechts") << 1234 << int(Qt::Key_Right) << int(Qt::AltModifier) << 1234 << 4001;
        QTest::newRow("Strg+Alt+Links") << 1234 << int(Qt::Key_Left) << int(Qt::ControlModifier | Qt::AltModifier) << 1200 << 4000;
        QTest::newRow("Shift+Alt+Links") << 1234 << int(Qt::Key_Left) << int(Qt::ShiftModifier | Qt::AltModifier) << 1230 << 4000;
        // The grid must also hold below zero, where integer division in C++ rounds towards zero:
        // -5 / 10 is 0, not -1. The neighbours of -5 are 0 on the right and -10 on the left.
        QTest::newRow("-5 Shift+Rechts") << -5 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 0 << 4000;
        QTest::newRow("-5 Shift+Links") << -5 << int(Qt::Key_Left) << int(Qt::ShiftModifier) << -10 << 4000;
    }
    void tastenSchiebenMitRaster()
    {
        QFETCH(int, start);
        QFETCH(int, taste);
        QFETCH(int, umschalt);
        QFETCH(int, links);
        QFETCH(int, breite);
        MaskenGenerator* g = standardmaske();
        QVERIFY(g);
        waehlen(g, 1);
        // Bewegen places only the selection frame; MhStretch1_Resize then hands the frame's place
        // to the selected element and its box. Without the second call the key would start from
        // the old left of 2500 instead of the row's start value.
        QVERIFY(g->Rahmen()->Bewegen(start, 100, 4000, ElementHoehe(g->Box(1))));
        g->MhStretch1_Resize();
        // The fetched variable taste hides the method of the same name, so the method has to be
        // called through this.
        this->taste(g, Qt::Key(taste), Qt::KeyboardModifiers(umschalt));
        const MaskenElement& e = g->Elemente()[0];
        QCOMPARE(e.Links, links);
        QCOMPARE(e.Breite, breite);
        // The element's stored value and the box on the screen are kept separately, so both are
        // checked after the key.
        QCOMPARE(ElementLinks(g->Box(e.ImageIndex)), double(links));
        QVERIFY(g->Geaendert());
    }

    void ziehenUndStatustext()
    {
        MaskenGenerator* g = standardmaske();
        QVERIFY(g);
        waehlen(g, 1);
        QVERIFY(!g->Geaendert());  // a selection alone changes nothing
        QVERIFY(g->Rahmen()->Bewegen(2500, 100, 4000, 300));
        g->MhStretch1_Resize();
        // The status text gives kind, field and then left, top, width and height in twips. The
        // tool in the status band must show the same text, so a change of the format affects both.
        QCOMPARE(g->Statustext(), QStringLiteral("Maskenelement: EingabeText - Name (2500,100 : 4000,300)"));
        QCOMPARE(g->Toolbar()->tool(kBandStatusleiste, kToolHilfstext)->caption(), g->Statustext());
        // Left of the page with a top inside it is kept; left of and above it at once is refused.
        QVERIFY(g->Rahmen()->Bewegen(-100, 50, 4000, 300));
        g->MhStretch1_Resize();
        QCOMPARE(g->Elemente()[0].Links, -100);
        QVERIFY(g->Rahmen()->Bewegen(-100, -50, 4000, 300));
        g->MhStretch1_Resize();
        // The refused move leaves the last accepted place in force, -100 and 50, and does not take
        // over the left alone. The next check shows that the box has not moved either.
        QCOMPARE(QList<int>({g->Elemente()[0].Links, g->Elemente()[0].Oben}), QList<int>({-100, 50}));
        QCOMPARE(ElementOben(g->Box(1)), 50.0);
        // The tab strip: selected by a double click, moved by keys, its own status text.
        {
            Antwortskript s;
            // An expectation names the kind of dialog, the answer to give and a piece of the text
            // that must appear in it. Other tests look for a different piece of this same prompt.
            s.erwarte(QStringLiteral("InputBox"), QStringLiteral("2"), QStringLiteral("Anzahl der Karteikartenseiten"));
            g->ActiveBar21_ToolClick(QStringLiteral("KarteiNeu"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        ElementBewegen(g->Karteikarte(), 100, 200, 6000, 4000);
        g->VideoSoftIndexTab1_DblClick();
        QCOMPARE(g->AktuellesElement(), -1);
        QCOMPARE(g->Statustext(), QStringLiteral("Karteielement - (100,200 : 6000,4000)"));
        // The strip follows the same grid as the elements: its top of 200 already lies on a
        // multiple of 100, so Strg+Down takes the whole step to 300.
        taste(g, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(g->Statustext(), QStringLiteral("Karteielement - (100,300 : 6000,4000)"));
        // QCOMPARE wants the same type on both sides, and the mask header keeps this value as a
        // qint16.
        QCOMPARE(g->Kopf().KarteiOben, qint16(300));
        // "Feld" on the tab strip does nothing.
        Antwortskript keine;
        g->ActiveBar21_ToolClick(QStringLiteral("Feld"));
        // An unknown command name is passed over as well, without a message.
        g->ActiveBar21_ToolClick(QStringLiteral("gibtEsNicht"));
        QVERIFY2(keine.erfuellt(), qPrintable(keine.bericht()));
    }

    // Only a usable number sets up a strip. The answers "0" and "abc" leave the mask without one
    // and say nothing; 30000 also leaves it without one, but with a message that names the limit
    // of 99.
    void karteiNeuAntworten_data()
    {
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("meldung");
        QTest::newRow("3") << "3" << 3 << false;
        QTest::newRow("0") << "0" << 0 << false;
        QTest::newRow("abc") << "abc" << 0 << false;
        QTest::newRow("30000") << "30000" << 0 << true;
        QTest::newRow("Abbruch") << "" << 0 << false;
    }
    void karteiNeuAntworten()
    {
        QFETCH(QString, antwort);
        QFETCH(int, tabs);
        QFETCH(bool, meldung);
        MaskenGenerator* g = standardmaske();
        QVERIFY(g);
        Antwortskript s;
        s.erwarte(QStringLiteral("InputBox"), antwort, QStringLiteral("Die Anzahl der Seiten kann im nachhinein"));
        if (meldung)
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("höchstens 99"));
        g->ActiveBar21_ToolClick(QStringLiteral("KarteiNeu"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(g->KarteiSichtbar(), tabs > 0);
        // A refused or useless answer must not mark the mask as changed, or closing it would ask
        // about saving.
        QCOMPARE(g->Geaendert(), tabs > 0);
        // Only the row "3" gets here, which is why the titles and counts below are fixed. Another
        // row with a positive count would need its own expected values.
        if (tabs > 0) {
            QCOMPARE(g->Karteikarte()->Caption(), QStringLiteral("&1. Seite|&2. Seite|&3. Seite"));
            QCOMPARE(g->Karteikarte()->NumTabs(), 3);
            QVERIFY(g->Karteiseite(3));
            // A mask holds one strip at most, so the two commands swap: creating is switched off
            // as soon as there is a strip, and deleting is switched on.
            QVERIFY(!g->Toolbar()->tool(kBandMaskenfunktionen, QStringLiteral("KarteiNeu"))->enabled());
            QVERIFY(g->Toolbar()->tool(kBandMaskenfunktionen, QStringLiteral("KarteiLöschen"))->enabled());
        }
    }

    void feldNeuAusDemSeitenmenue()
    {
        MaskenGenerator* g = standardmaske();
        QVERIFY(g);
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("InputBox"), QStringLiteral("2"));
            g->ActiveBar21_ToolClick(QStringLiteral("KarteiNeu"));
        }
        // The service stands in for the popup menu: it records the entries offered and returns the
        // choice. Choice 4 in the menu of the mask properties leads to a new field on the clicked
        // page; any other menu gets 0.
        QStringList gezeigt;
        MaskenGenerator::PopupDienstSetzen([&](const QStringList& eintraege, const QString& titel) {
            gezeigt = eintraege;
            return titel == QStringLiteral("Maskeneigenschaften") ? 4 : 0;
        });
        // Page, left and top of the click are passed on to the new element, which therefore
        // appears on page 2 at 1200, 300 with that page as the parent of its box.
        g->MaskenMenueZeigen(2, 1200, 300);
        QCOMPARE(gezeigt.first(), QStringLiteral("Maskendatei : OhneNamen0001"));
        QCOMPARE(gezeigt.at(4), QStringLiteral("&Karteikarten-Element einfügen;Kartei;1"));
        QCOMPARE(g->ElementAnzahl(), 4);
        const MaskenElement neu = g->Elemente().last();
        QCOMPARE(neu.Elementart, QStringLiteral("EingabeText"));
        QCOMPARE(neu.Seite, qint16(2));
        QCOMPARE(QList<int>({neu.Links, neu.Oben}), QList<int>({1200, 300}));
        QCOMPARE(g->Box(neu.ImageIndex)->Caption(), QStringLiteral("<Neu>"));
        QCOMPARE(g->Box(neu.ImageIndex)->parentWidget(), g->Karteiseite(2));
        QCOMPARE(g->AktuellesElement(), 4);
        // The next one from the toolbar lands on the main page at 0, 0.
        g->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));
        const MaskenElement zweites = g->Elemente().last();
        QCOMPARE(QList<int>({zweites.Seite, zweites.Links, zweites.Oben}), QList<int>({0, 0, 0}));
        QCOMPARE(g->Box(zweites.ImageIndex)->parentWidget(), g->Hauptseite());
        // "KarteiLöschen", Yes: both elements of the tab pages go, the main page keeps its order.
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Karteielement löschen"));
            g->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));  // on the main page too
            // Makes the same choice directly, without the menu, this time for page 1. The mask now
            // has seven elements, four of them on the main page besides one on each tab page and
            // the page 0 field added first; five must be left after the deletion.
            g->MaskenMenueWahl(4, 1, 10, 10);
            g->ActiveBar21_ToolClick(QStringLiteral("KarteiLöschen"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        // Page number and field are joined into one text per element. The two new elements have no
        // field yet, so only their page "0" is left of them.
        QStringList felder;
        for (const MaskenElement& e : g->Elemente())
            felder << QString::number(e.Seite) + e.Datenfeld;
        QCOMPARE(felder, QStringList({"0Name", "0Notiz", "0Aktiv", "0", "0"}));
        QVERIFY(!g->KarteiSichtbar());
    }

    void reihenfolgeDannFeldLoeschen()
    {
        MaskenGenerator* g = standardmaske();
        QVERIFY(g);
        g->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));  // element 4, selected
        // The box number stays with the element while its slot changes, so it identifies the
        // element after the reordering.
        const int box = g->AktuellerImageIndex();
        // In the order dialog the fourth line goes to the top, OK.
        QStringList zeilen;
        // The dialog is modal and the command does not return before it closes. The timer is
        // therefore set beforehand and fires within the dialog's own event loop, where the dialog
        // can be found as the active modal window.
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<MaskenFeldReihenfolge*>(QApplication::activeModalWidget());
            QVERIFY(d);
            for (int i = 0; i < d->List1()->count(); ++i)
                zeilen << d->List1()->item(i)->text();
            // The dialog opens on the line of the element selected in the designer: slot 4 is row
            // 3, counted from 0. Three steps up bring it to row 0.
            QCOMPARE(d->List1()->currentRow(), 3);
            for (int k = 0; k < 3; ++k)
                d->Command1(2)->click();
            d->Command1(2)->click();  // at the top already: nothing
            d->Command1(1)->click();
        });
        g->ActiveBar21_ToolClick(QStringLiteral("Reihenfolge"));
        QCOMPARE(zeilen.first(), QStringLiteral("Nr: 1  Typ: EingabeText  Feld: Name"));
        QCOMPARE(g->Elemente().first().ImageIndex, box);
        QCOMPARE(g->AktuellesElement(), 1);  // the selection followed its element
        QVERIFY(g->Geaendert());
        // FeldLöschen now removes the selected element with its box, without a question.
        Antwortskript keine;
        g->ActiveBar21_ToolClick(QStringLiteral("FeldLöschen"));
        QVERIFY2(keine.erfuellt(), qPrintable(keine.bericht()));
        QCOMPARE(g->ElementAnzahl(), 3);
        QCOMPARE(g->Elemente().first().Datenfeld, QStringLiteral("Name"));
        // The element is out of the list at once, while its box goes only when the event loop gets
        // to it; hence the wait.
        QTRY_VERIFY(!g->Box(box));
        QCOMPARE(g->AktuellesElement(), 0);
        // Cancel keeps the order.
        waehlen(g, 3);
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<MaskenFeldReihenfolge*>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->Command1(2)->click();
            d->reject();
        });
        g->ActiveBar21_ToolClick(QStringLiteral("Reihenfolge"));
        // The moves in the dialog reach the mask only with OK. Aktiv had been moved up by one line
        // before the rejection and is still last.
        QCOMPARE(g->Elemente().last().Datenfeld, QStringLiteral("Aktiv"));
    }

    void speichernNeuerMaske()
    {
        MaskenGenerator* g = standardmaske();
        QVERIFY(g);
        // A mask without a name of its own gets the name of the database, a fixed middle part and
        // a four-digit number, in the folder of the database.
        const QString erste = datei(QStringLiteral("Firma_DATORA_OhneNamen0001.MSK"));
        const QString zweite = datei(QStringLiteral("Firma_DATORA_OhneNamen0002.MSK"));
        taste(g, Qt::Key_S, Qt::AltModifier);  // "Speichern" by its shortcut
        QTRY_VERIFY(QFile::exists(erste));
        // Once it has a file the mask is no longer new: the title changes from "Neu" to "Ändern",
        // and further saves go to the same file.
        QCOMPARE(g->windowTitle(), QStringLiteral("Maske (Ändern): Standardmaske Kunden"));
        QVERIFY(!g->Geaendert());
        // Saved again, the same file is replaced: no second file.
        g->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));
        g->ActiveBar21_ToolClick(QStringLiteral("Speichern"));
        QVERIFY(!QFile::exists(zweite));
        // The file is read back from the disk, so the count of 4, three standard elements and the
        // added one, shows what was written and not what the designer holds in memory.
        QCOMPARE(MaskentextLesen(AnsiZuText(bytes(erste)), MaskenLeseoptionen::Designer()).Elemente.size(), 4);
        // Listed by the data centre under its title.
        frmZentrale* z = frmZentrale::Instanz();
        z->ListenRefresh();
        bool gelistet = false;
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            gelistet = gelistet || (z->Art(i) == QStringLiteral("Benutzer-Maske") && z->Schluessel(i) == erste);
        QVERIFY(gelistet);

        // 0001 taken: a new mask takes 0002; with only 0002 there, it takes 0001.
        MaskenGenerator* h = standardmaske();
        QVERIFY(h && h != g);
        QVERIFY(h->MaskendateiSchreiben());
        QCOMPARE(h->Dateiname(), zweite);
        QVERIFY(QFile::remove(erste));
        MaskenGenerator* i = standardmaske();
        // The lowest free number is taken, not the one after the highest: with 0001 removed and
        // 0002 still there, the third mask gets 0001.
        QVERIFY(i->MaskendateiSchreiben());
        QCOMPARE(i->Dateiname(), erste);
    }

    void fehlschlagBeimSchreiben()
    {
        MaskenGenerator* g = standardmaske();
        QVERIFY(g && g->MaskendateiSchreiben());
        const QString pfad = g->Dateiname();
        // The bytes before the failure are kept because a failed save must leave the old file
        // exactly as it was, not shortened or half replaced.
        const QByteArray vorher = bytes(pfad);
        g->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));
        // While the hook is set, its text is reported as the reason why a write failed. It stays
        // set for both attempts below and is taken away before the last one.
        SchreibFehlerHakenSetzen([](const QString&) { return QStringLiteral("Auf dem Datenträger ist kein Platz mehr."); });
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Schreiben der Maskendatei!\n\nNr: 57\nBeschreibung: Auf dem Datenträger"));
            g->ActiveBar21_ToolClick(QStringLiteral("Speichern"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QCOMPARE(bytes(pfad), vorher);
        QVERIFY(g->Geaendert());
        // Closing, Yes, the write fails again: the window stays open with its work.
        QPointer<MaskenGenerator> zeiger = g;
        {
            Antwortskript s;
            // The order of the expectations is the order of the dialogs: first the question, then,
            // after Yes, the message about the failed write. That failure must stop the closing,
            // otherwise the added element would be lost.
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Möchten Sie die Änderungen in der Maske speichern?"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Schreiben der Maskendatei!"));
            g->Fensterrahmen()->close();
            QApplication::processEvents();
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QVERIFY(zeiger);
        QCOMPARE(g->ElementAnzahl(), 4);
        // Now the disk takes it: Yes saves and closes.
        SchreibFehlerHakenSetzen({});
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Möchten Sie die Änderungen"));
            g->Fensterrahmen()->close();
            QTRY_VERIFY(!zeiger);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QCOMPARE(MaskentextLesen(AnsiZuText(bytes(pfad)), MaskenLeseoptionen::Designer()).Elemente.size(), 4);
    }

    void benutzermaskeNeuUndAendernUndDatenquelle()
    {
        // A mask whose SQL names no table: the data source message with the SQL, then the
        // designer with all its elements.
        const QString pfad = datei(QStringLiteral("Firma_DATORA_Alt.MSK"));
        QString fehler;
        // The lines are written as a mask file by the program's own routine. The table Weg is not
        // in the database, so opening the data source has to fail.
        QVERIFY(MaskendateiSpeichern(pfad, QStringLiteral("ZT-Maske: Alt\r\nSQL: SELECT * FROM Weg\r\n"
                                                        "EingabeText: 0;A;A:;10;20;300;200\r\nEingabeZahl: 0;B;B:;10;400;300;200\r\n"),
                                     &fehler));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Bei der Einstellung der Datenquelle ist ein Fehler aufgetreten!\n\nSELECT * FROM Weg\n\nNr: "));
        MaskenGenerator* g = knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Alt"), 2);
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(g);
        QCOMPARE(g->windowTitle(), QStringLiteral("Maske (Ändern): Alt"));
        QCOMPARE(g->ElementAnzahl(), 2);
        // A missing data source does not prevent editing: the designer opens with both elements,
        // only without fields to offer from a source.
        QVERIFY(!g->Datenquelle());
        // "Neu" on the same mask: the same text without its file, so a new mask.
        Antwortskript t;
        t.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Datenquelle"));
        MaskenGenerator* h = knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Alt"), 1);
        QVERIFY(h);
        QCOMPARE(h->windowTitle(), QStringLiteral("Maske (Neu): Alt"));
        // Escape asks the save question of a changed mask; Cancel keeps it open.
        h->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));
        // The script can be extended after its first expectation has been met, so one script
        // covers both the opening and the closing of this designer.
        t.erwarte(QStringLiteral("MsgBox"), vbCancel, QStringLiteral("Möchten Sie die Änderungen in der Maske speichern?"));
        taste(h, Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY2(t.erfuellt(), qPrintable(t.bericht()));
        QVERIFY(h->isVisible());
    }

    void nurDieEndungMskZaehlt()
    {
        // A folder whose name holds ".msk" does not make the name a mask file's.
        QDir(m_ordner->path()).mkdir(QStringLiteral("alt.msk-kopie"));
        // The path now contains ".msk" in the middle. A search through the whole path would take
        // the first name below as complete and write it without an ending.
        const QString ordner = datei(QStringLiteral("alt.msk-kopie"));
        MaskenGenerator* g = standardmaske();
        QVERIFY(g);
        g->DefTextMaske(QString(), QString(), ordner + QStringLiteral("/Firma_DATORA_Eigen"));
        QVERIFY(g->MaskendateiSchreiben());
        QCOMPARE(g->Dateiname(), ordner + QStringLiteral("/Firma_DATORA_Eigen.MSK"));
        // The ending is recognised in lower case too and is kept as it was given, so no second one
        // is added.
        g->DefTextMaske(QString(), QString(), ordner + QStringLiteral("/Firma_DATORA_Klein.msk"));
        QVERIFY(g->MaskendateiSchreiben());
        QVERIFY(QFile::exists(ordner + QStringLiteral("/Firma_DATORA_Klein.msk")));
        QVERIFY(!QFile::exists(ordner + QStringLiteral("/Firma_DATORA_Klein.msk.MSK")));
    }

    void oberflaecheAusDerDatei()
    {
        const QString pfad = datei(QStringLiteral("Firma_DATORA_Arten.MSK"));
        // The first three AnzeigeText lines show how a box gets its caption: the field if there is
        // one, else the static text, else "Rechenformel" for a line with only a formula. In an
        // element line the first value is the page, 0 being the main page, followed by field,
        // caption, left, top, width and height.
        const QString text = QStringLiteral(
            "ZT-Maske: Arten\r\nVirtuell: 0\r\nSQL: Kunden\r\nHöhe: 90000\r\nKarteikarte: 100;200;6000;4000;A|B|C\r\n"
            "Schriftgröße: 12\r\n"
            "AnzeigeText: 0;Name;;10;10;500;300;0;;;;;;;;Statisch|Text;{Name}\r\n"
            "AnzeigeText: 0;;;10;10;500;300;0;;;;;;;;Statisch|Text;{Name}\r\n"
            "AnzeigeText: 0;;;10;10;500;300;0;;;;;;;;;{Name}\r\n"
            "AnzeigeBild: 1;Bild;;10;10;500;300\r\n"
            "AnzeigeStatikbild: 2;C:\\Bild.bmp;;10;10;500;300\r\n"
            "EingabeTabelle: 3;Weg;;10;10;500;300\r\n"
            "EingabeCheckbox: 0;Aktiv;Aktiv;x;10;500;300\r\n");
        QString fehler;
        QVERIFY(MaskendateiSpeichern(pfad, text, &fehler));
        MaskenGenerator* g = knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Arten"), 2);
        QVERIFY(g);
        QStringList texte;
        for (const MaskenElement& e : g->Elemente())
            texte << g->Box(e.ImageIndex)->Caption();
        // The last box's left did not convert: it keeps the template's place.
        QCOMPARE(texte, QStringList({"Name", "Statisch|Text", "Rechenformel", "Bildanzeige", "Statikbild", "EingabeTabelle", "Aktiv"}));
        // The "x" in the last line is no number, so the element's left counts as 0.
        QCOMPARE(g->Elemente().last().Links, 0);
        QCOMPARE(g->Karteikarte()->NumTabs(), 3);
        QCOMPARE(QList<double>({ElementLinks(g->Karteikarte()), ElementOben(g->Karteikarte()), ElementBreite(g->Karteikarte()),
                                ElementHoehe(g->Karteikarte())}),
                 QList<double>({100, 200, 6000, 4000}));
        // Pages count from 1 in the file and in Karteiseite, while the element list counts from 0:
        // entry 4 is the static picture on page 2, entry 5 the table on page 3.
        QCOMPARE(g->Box(g->Elemente()[4].ImageIndex)->parentWidget(), g->Karteiseite(2));
        QCOMPARE(g->Box(g->Elemente()[5].ImageIndex)->parentWidget(), g->Karteiseite(3));
        // The font size of the file applies to the boxes of the mask; the toolbar keeps the 9
        // points of the menu font from init.
        QCOMPARE(g->Box(g->Elemente()[0].ImageIndex)->font().pointSizeF(), 12.0);
        QCOMPARE(g->Toolbar()->font().pointSizeF(), 9.0);
        // A height far beyond the work area is kept inside it.
        QVERIFY(g->Fensterrahmen()->height() <= m_haupt->MDIBereich()->viewport()->height());
        // Neither the reduced height nor the value that did not convert counts as a change made by
        // the user.
        QVERIFY(!g->Geaendert());
    }

    // Lines the designer cannot place (an element on a page the tab strip lacks, a kind that is
    // no kind) are reported once at load and written back unchanged; so are the pages of a file
    // beyond the 99 that "Kartei" sets up, with their titles and elements.
    void ungezeigteZeilenBleiben()
    {
        const QString seite5 = QStringLiteral("EingabeText: 5;Bestand;X;100;100;3000;300;0;");
        const QString tippfehler = QStringLiteral("EingabeTxt: 0;Name;Name:;10;10;3000;300;0;");
        const QString pfad = datei(QStringLiteral("Firma_DATORA_Rest.MSK"));
        QString fehler;
        QVERIFY(MaskendateiSpeichern(pfad,
                                     QStringLiteral("ZT-Maske: Rest\r\nSQL: Kunden\r\nKarteikarte: 100;200;6000;4000;A|B\r\n"
                                                    "EingabeText: 1;Name;Name:;10;10;3000;300;0;\r\n") +
                                         seite5 + QStringLiteral("\r\n") + tippfehler + QStringLiteral("\r\n"),
                                     &fehler));
        MaskenGenerator* g = nullptr;
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK,
                      QStringLiteral("2 Zeilen der Maskendatei können nicht angezeigt werden, die erste:\nZeile 5: ") + seite5 +
                          QStringLiteral("\nDie Seite 5 gibt es in dieser Maske nicht."));
            g = knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Rest"), 2);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QVERIFY(g);
        QCOMPARE(g->ElementAnzahl(), 1);
        g->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));
        QVERIFY(g->MaskendateiSchreiben());
        QString text = AnsiZuText(bytes(pfad));
        // The line breaks on both sides are part of the search, so the line must come back whole,
        // with nothing put before or after it.
        QVERIFY(text.contains(QStringLiteral("\r\n") + seite5 + QStringLiteral("\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n") + tippfehler + QStringLiteral("\r\n")));
        // The two are the element on page 1 and the one just added. The lines kept aside are in
        // the file but still do not count as elements.
        QCOMPARE(MaskentextLesen(text, MaskenLeseoptionen::Designer()).Elemente.size(), 2);

        // 150 titles: the designer shows 99 pages; the rest of the titles and the element of
        // page 120 come back as they were.
        QStringList titel;
        for (int k = 1; k <= 150; ++k)
            titel << QStringLiteral("S%1").arg(k);
        const QString seite120 = QStringLiteral("EingabeText: 120;Name;Weit:;10;10;3000;300;0;");
        const QString gross = datei(QStringLiteral("Firma_DATORA_Gross.MSK"));
        QVERIFY(MaskendateiSpeichern(gross,
                                     QStringLiteral("ZT-Maske: Gross\r\nSQL: Kunden\r\nKarteikarte: 100;200;6000;4000;") +
                                         titel.join(QLatin1Char('|')) + QStringLiteral("\r\nEingabeText: 3;Name;Nah:;10;10;3000;300;0;\r\n") +
                                         seite120 + QStringLiteral("\r\n"),
                                     &fehler));
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Maske hat 150 Karteiseiten; der Maskengenerator zeigt höchstens 99."));
            g = knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Gross"), 2);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            // Page 120 exists in this file and is merely not shown, so its element must not be
            // reported as a line that cannot be placed. Only the message about the number of pages
            // appears.
            QVERIFY(!s.gezeigt().value(0).text.contains(QStringLiteral("Zeile")));
        }
        QVERIFY(g);
        QCOMPARE(g->Karteikarte()->NumTabs(), 99);
        QCOMPARE(g->ElementAnzahl(), 1);
        g->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));
        QVERIFY(g->MaskendateiSchreiben());
        text = AnsiZuText(bytes(gross));
        // All 150 titles have to return in their order, although the designer's strip holds only
        // the first 99. If they were written from the strip, titles S100 to S150 would be lost.
        QVERIFY(text.contains(QStringLiteral("Karteikarte: 100;200;6000;4000;") + titel.join(QLatin1Char('|')) + QStringLiteral("\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n") + seite120 + QStringLiteral("\r\n")));
        // "Kartei" keeps the same rule.
        g->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Karteielement löschen"));
            g->ActiveBar21_ToolClick(QStringLiteral("KarteiLöschen"));
            // 100 is the first number above the limit, so this checks the exact border, while
            // karteiNeuAntworten uses a number far beyond it.
            s.erwarte(QStringLiteral("InputBox"), QStringLiteral("100"), QStringLiteral("Anzahl der Karteikartenseiten"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("höchstens 99 Karteikartenseiten"));
            g->ActiveBar21_ToolClick(QStringLiteral("KarteiNeu"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QVERIFY(g->MaskendateiSchreiben());
        // With the strip, its pages are given up, including those that were never shown. The line
        // kept for page 120 must therefore go too, or the file would hold an element for a page
        // that no longer exists.
        QVERIFY(!AnsiZuText(bytes(gross)).contains(seite120));
    }

    // A drag of the box by its middle moves it and keeps its size, also a size that is no
    // multiple of a pixel's 15 twips.
    void ziehenBehaeltGroesse()
    {
        MaskenGenerator* g = standardmaske();
        QVERIFY(g);
        waehlen(g, 1);
        const int hoehe = g->Elemente()[0].Hoehe;
        // Two steps to the right and one down give 4002 by hoehe + 1. 4002 twips are 266.8 pixels,
        // so a size read back from whole pixels would turn into 3990 or 4005.
        taste(g, Qt::Key_Right, Qt::AltModifier);
        taste(g, Qt::Key_Right, Qt::AltModifier);
        taste(g, Qt::Key_Down, Qt::AltModifier);
        const auto status = [&](int l, int t, int b, int h) {
            return QStringLiteral("Maskenelement: EingabeText - Name (%1,%2 : %3,%4)").arg(l).arg(t).arg(b).arg(h);
        };
        QCOMPARE(g->Statustext(), status(2500, 100, 4002, hoehe + 1));
        MhStretch* r = g->Rahmen();
        // The press has to hit the middle of the frame, where a drag moves it. The way of 50 by 20
        // pixels is 750 by 300 twips, so 2500, 100 becomes 3250, 400.
        const QPoint mitte = r->rect().center();
        const QPoint ende = mitte + QPoint(50, 20);
        QTest::mousePress(r, Qt::LeftButton, {}, mitte);
        // The move event is built by hand so that it carries the left button as held down; as is
        // usual for a move, the button that caused the event is none.
        QMouseEvent zug(QEvent::MouseMove, QPointF(ende), r->mapToGlobal(QPointF(ende)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(r, &zug);
        QTest::mouseRelease(r, Qt::LeftButton, {}, ende);
        QCOMPARE(g->Statustext(), status(3250, 400, 4002, hoehe + 1));
        QCOMPARE(g->Elemente()[0].Breite, 4002);
        QVERIFY(g->Geaendert());
    }

    // A file that cannot be opened for writing is reported as such, naming the file once.
    void oeffnenFehlschlaegt()
    {
        MaskenGenerator* g = standardmaske();
        QVERIFY(g && g->MaskendateiSchreiben());
        const QString pfad = g->Dateiname();
        QVERIFY(QFile::remove(pfad));
        QVERIFY(QDir().mkdir(pfad));  // where the file was, a folder of its name: no file opens there
        g->ActiveBar21_ToolClick(QStringLiteral("FeldNeu"));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK,
                  QStringLiteral("Fehler beim Öffnen der Maskendatei!\n\nNr: 75\nBeschreibung: Pfad-/Dateizugriffsfehler: ") + pfad);
        g->ActiveBar21_ToolClick(QStringLiteral("Speichern"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // The message is built from a heading and a description with the path, so the file name
        // could easily appear twice.
        QCOMPARE(s.gezeigt().value(0).text.count(QFileInfo(pfad).fileName()), 1);
        // After a failed save the mask stays changed, so closing it would still ask.
        QVERIFY(g->Geaendert());
    }

    // Elements whose lines give no place stand one below the other, each on its own.
    void elementeOhneLageUntereinander()
    {
        // The first three lines give no place, the third with empty values instead of missing
        // ones; both count as no place. They are set 400 apart, at 0, 400 and 800, while the
        // fourth keeps the top of 50 from its line.
        const QString pfad = datei(QStringLiteral("Firma_DATORA_Ohne.MSK"));
        QString fehler;
        QVERIFY(MaskendateiSpeichern(pfad,
                                     QStringLiteral("ZT-Maske: Ohne\r\nSQL: Kunden\r\nEingabeText: 0;Name;Name:\r\n"
                                                    "EingabeTextMemo: 0;Notiz;Notiz:\r\nEingabeCheckbox: 0;Aktiv;Aktiv:;;;;\r\n"
                                                    "EingabeText: 0;Name;Fest:;3000;50;1000;300\r\n"),
                                     &fehler));
        MaskenGenerator* g = knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Ohne"), 2);
        QVERIFY(g);
        QList<int> oben;
        for (const MaskenElement& e : g->Elemente())
            oben << int(ElementOben(g->Box(e.ImageIndex)));
        QCOMPARE(oben, QList<int>({0, 400, 800, 50}));
        QVERIFY(g->MaskendateiSchreiben());
        // The place given at load becomes part of the file on saving: left 0, top 800, width 1200
        // and height 300 now stand where the values were empty.
        QVERIFY(AnsiZuText(bytes(pfad)).contains(QStringLiteral("EingabeCheckbox: 0;Aktiv;Aktiv:;0;800;1200;300;0;")));
    }

    void hoeheVorUndNachVirtuell()
    {
        // "Höhe" before "Virtuell: 1" is applied as for a mask without virtual size.
        QString fehler;
        // The header lines take effect in the order of the file. In the first file "Höhe" comes
        // while the mask is not yet virtual, so the scroll height stays 0; in the second it comes
        // after "Virtuell: 1" and becomes the scroll height of 3000.
        QVERIFY(MaskendateiSpeichern(datei(QStringLiteral("Firma_DATORA_Vor.MSK")),
                                     QStringLiteral("ZT-Maske: Vor\r\nSQL: Kunden\r\nHöhe: 3000\r\nVirtuell: 1\r\n"), &fehler));
        QVERIFY(MaskendateiSpeichern(datei(QStringLiteral("Firma_DATORA_Nach.MSK")),
                                     QStringLiteral("ZT-Maske: Nach\r\nSQL: Kunden\r\nVirtuell: 1\r\nHöhe: 3000\r\n"), &fehler));
        MaskenGenerator* vor = knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Vor"), 2);
        QVERIFY(vor);
        QCOMPARE(vor->Viewport()->ScrollHeight(), 0.0);
        MaskenGenerator* nach = knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Nach"), 2);
        QVERIFY(nach);
        QCOMPARE(nach->Viewport()->ScrollHeight(), 3000.0);
        // A resize after the first activation is a change, and the file takes the window's
        // client height between the bands.
        QVERIFY(!nach->Geaendert());
        nach->Fensterrahmen()->resize(nach->Fensterrahmen()->width() + 30, nach->Fensterrahmen()->height() + 45);
        QApplication::processEvents();
        QVERIFY(nach->Geaendert());
        QVERIFY(nach->MaskendateiSchreiben());
        const MaskenDefinition d = MaskentextLesen(AnsiZuText(bytes(nach->Dateiname())), MaskenLeseoptionen::Designer());
        // Sizes are stored in twips, 15 to the pixel: a client area of 400 pixels is written as
        // 6000. The height is that of the area between the bands, whereas the width is that of the
        // whole window frame.
        QCOMPARE(d.Kopf.Hoehe, float(nach->Toolbar()->clientWidget()->height() * 15));
        QCOMPARE(d.Kopf.Breite, float(nach->Fensterrahmen()->width() * 15));
        // The virtual height belongs to the page inside the window and stays at 3000 when only the
        // window is resized.
        QCOMPARE(d.Kopf.VirtuelleHoehe, 3000.0);
    }

    void keineMaskendatei()
    {
        const QString pfad = datei(QStringLiteral("Firma_DATORA_Kaputt.MSK"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length has to be given because the text would otherwise end at the first zero byte:
        // 16 characters, two for the line break and four zero bytes make 22. The valid title line
        // lets the file appear in the list, yet opening it must be refused.
        f.write(QByteArray("ZT-Maske: Kaputt\r\n\0\0\0\0", 22));
        f.close();
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("\"Firma_DATORA_Kaputt.MSK\" ist keine Maskendatei"));
        QVERIFY(!knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Kaputt"), 2));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
    }

    void demomaskeNachEinerTastenbewegung()
    {
        // The demo test needs another database than the one init has opened, so it takes
        // everything down and builds it up again. The regular cleanup still runs afterwards and
        // needs a main window, which datenbankOeffnen provides.
        cleanup();
        m_ordner = std::make_unique<QTemporaryDir>();
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        // The demo files are copied into the temporary folder because the test saves a mask, and
        // the originals must stay as they are for the next run.
        for (const QString& name : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), m_ordner->filePath(name)));
        datenbankOeffnen(datei(QStringLiteral("Datora-Demo.mdb")));
        const QString pfad = datei(QStringLiteral("Datora-Demo_DATORA_Kunden.MSK"));
        const QByteArray vorher = bytes(pfad);

        MaskenGenerator* g = knopf(QStringLiteral("Benutzer-Maske"), QStringLiteral("Kunden"), 2);
        QVERIFY(g);
        QCOMPARE(g->windowTitle(), QStringLiteral("Maske (Ändern): Kunden"));
        QVERIFY(g->KarteiSichtbar());
        QCOMPARE(g->Karteikarte()->NumTabs(), 2);
        const int ort = slotVonFeld(g, QStringLiteral("Ort"));
        QCOMPARE(g->Box(g->Elemente()[ort - 1].ImageIndex)->parentWidget(), g->Karteiseite(1));
        waehlen(g, ort);
        taste(g, Qt::Key_Right, Qt::ShiftModifier);
        // Shift+Right goes to the next multiple of 10, so the left was between 1680 and 1689
        // before; the other three values are those of the file.
        QCOMPARE(g->Statustext(), QStringLiteral("Maskenelement: EingabeText - Ort (1690,2500 : 3600,315)"));
        QVERIFY(g->MaskendateiSchreiben());

        const QList<QByteArray> alt = vorher.split('\n'), neu = bytes(pfad).split('\n');
        // The loop below uses the same index for both lists, so equal line counts are a condition
        // for it and not only a result.
        QCOMPARE(neu.size(), alt.size());
        QStringList unterschiede;
        for (int i = 0; i < alt.size(); ++i)
            if (alt[i] != neu[i])
                unterschiede << QString::fromLatin1(neu[i]).trimmed();
        // One key press may change one line and nothing else: all other lines, with their order,
        // empty values and number formats, must come back byte for byte. The carriage return left
        // by the split is trimmed off.
        QCOMPARE(unterschiede, QStringList({"EingabeText: 1;Ort;Ort:;1690;2500;3600;315;0;;;;;0;2;;;;;;"}));
    }
};

// The macro supplies main with a QApplication, which the windows need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMaskenGenerator)
#include "tst_maskengenerator.moc"
