// The menu and toolbar component: bands and tools by name, shortcuts, menus and popups, the
// customisation dialog, and the layout files.
#include "ABCustomizeDialog.h"
#include "ActiveBar2.h"
#include "Dateien.h"
#include "Meldungen.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
// Runs `pruefen` on the modal dialog once it is up. A check that fails inside returns early;
// the dialog is closed then, so the test fails instead of waiting for a dialog no one closes.
template <class F>
void imModalenDialog(QObject* kontext, F pruefen)
{
    // The zero timer fires only once an event loop runs, so this must be called before the call
    // that opens the dialog: that call blocks, and the check then runs inside the dialog's own
    // loop. Lambdas that capture locals by reference are fine here because those locals stay in
    // scope while the call blocks.
    QTimer::singleShot(0, kontext, [pruefen] {
        QWidget* dialog = QApplication::activeModalWidget();
        // QVERIFY and QCOMPARE leave a function with a plain return, so the closing has to hang on
        // scope exit and not on a last statement.
        auto schliessen = qScopeGuard([dialog] {
            // After accept() the dialog is already hidden and is left alone, so its accepted
            // result stands. The pointer is null when no modal dialog came up.
            if (dialog && dialog->isVisible())
                dialog->close();
        });
        // A null dialog is passed on as it is; the check has to test for it before using it.
        pruefen(dialog);
    });
}

// Returns the new tool so that callers can chain one more setter. The caption is set explicitly
// because a tool added without one takes its name as caption, as bandsAndToolsByNameAndPosition
// checks.
ABTool* werkzeug(ABBand* band, int id, const QString& name, const QString& caption, int type = AB::ToolButton)
{
    ABTool* t = band->addTool(id, name);
    t->setCaption(caption);
    t->setControlType(type);
    return t;
}

// A small designed layout in the shape of a main window: menu bar, two menus, a toolbar and a
// status band.
void entwurfAufbauen(ActiveBar2& bar, bool mitImport = true)
{
    // The order of the addBand calls is part of the fixture: Menue is 0, Datei 1, Bearbeiten 2,
    // mtbHauptleiste 3 and msb 4. Tests use band(3) and entry 3 of the saved "bands" array, so a
    // band inserted before the toolbar breaks them.
    ABBand* menue = bar.addBand(QStringLiteral("Menue"));
    menue->setType(AB::BandMenuBar);
    // The submenu is linked by band name, so the band Datei may be added later than the tool that
    // opens it.
    werkzeug(menue, 1, QStringLiteral("mDatei"), QStringLiteral("&Datei"))->setSubBand(QStringLiteral("Datei"));
    werkzeug(menue, 2, QStringLiteral("mBearbeiten"), QStringLiteral("&Bearbeiten"))->setSubBand(QStringLiteral("Bearbeiten"));

    // Six tools at positions 0 to 5, separators included. Several tests rely on these positions
    // and on the count.
    ABBand* datei = bar.addBand(QStringLiteral("Datei"));
    datei->setType(AB::BandPopup);
    // The description comes out as the status tip of the menu entry; the toolbar's tool of the
    // same name gets a tooltip instead.
    werkzeug(datei, 10, QStringLiteral("dateineu"), QStringLiteral("&Neu"))->setDescription(QStringLiteral("Neue Datenbank erzeugen"));
    werkzeug(datei, 11, QStringLiteral("dateiöffnen"), QStringLiteral("Ö&ffnen"));
    // Both separators carry id 0 and the same name, so neither id nor name is unique within a
    // band. Reach them by position.
    werkzeug(datei, 0, QStringLiteral("miSeparator"), QString(), AB::ToolSeparator);
    werkzeug(datei, 12, QStringLiteral("dateisichern"), QStringLiteral("Sichern..."));
    werkzeug(datei, 0, QStringLiteral("miSeparator"), QString(), AB::ToolSeparator);
    werkzeug(datei, 13, QStringLiteral("Ende"), QStringLiteral("&Ende"));

    ABBand* bearbeiten = bar.addBand(QStringLiteral("Bearbeiten"));
    bearbeiten->setType(AB::BandPopup);
    werkzeug(bearbeiten, 20, QStringLiteral("bearbeitenstrukturgenerator"), QStringLiteral("Struktur-Generator"));
    // Without the import tool the band stands for an older design. It sits between two others so
    // that loadedLayoutGainsToolsAddedToTheDesign can check the place where it is put back, not
    // just that it is there.
    if (mitImport)
        werkzeug(bearbeiten, 21, QStringLiteral("bearbeitenimport"), QStringLiteral("Import..."));
    werkzeug(bearbeiten, 22, QStringLiteral("bearbeitenexport"), QStringLiteral("Export..."));

    // The toolbar repeats ids and names from the band Datei, but these are separate tools with
    // captions and states of their own. That is why tests name the band as well as the tool. No
    // type or docking side is set, so the defaults apply; resetBand later gives DockTop again.
    ABBand* leiste = bar.addBand(QStringLiteral("mtbHauptleiste"));
    leiste->setCaption(QStringLiteral("Funktionsleiste"));
    werkzeug(leiste, 10, QStringLiteral("dateineu"), QStringLiteral("Neu"))->setToolTipText(QStringLiteral("Neue Datenbank erzeugen"));
    werkzeug(leiste, 11, QStringLiteral("dateiöffnen"), QStringLiteral("Öffnen"));
    werkzeug(leiste, 0, QStringLiteral("mcSeparator"), QString(), AB::ToolSeparator);
    werkzeug(leiste, 13, QStringLiteral("Ende"), QStringLiteral("Ende"));

    ABBand* status = bar.addBand(QStringLiteral("msb"));
    status->setCaption(QStringLiteral("Statuszeile"));
    status->setType(AB::BandStatusBar);
    status->setDockingArea(AB::DockBottom);
    // A label tool is shown by a QLabel, which statusTextShowsAtOnce casts to.
    werkzeug(status, 30, QStringLiteral("Hilfstext"), QStringLiteral("Bereit"), AB::ToolLabel);
    // Marks the state that resetBand goes back to, so it has to follow the last band and tool. A
    // test that adds further bands to the design calls it again.
    bar.markDesignedLayout();
    bar.RecalcLayout();
}

// Gives the names in band order, with separators and hidden tools included, so that a comparison
// covers both content and order.
QStringList namen(const ABBand* band)
{
    QStringList l;
    for (const ABTool* t : band->tools())
        l << t->name();
    return l;
}

// Turns a menu into a list that can be compared in one go. A separator without text becomes "---",
// one with text becomes "## " plus the text, and other entries keep their mnemonic and, after a
// tab, their shortcut, as in "&Neu\tStrg+Umschalt+N".
QStringList menuTexte(const QMenu* menu)
{
    QStringList l;
    for (const QAction* a : menu->actions())
        l << (a->isSeparator() ? (a->text().isEmpty() ? QStringLiteral("---") : QStringLiteral("## ") + a->text()) : a->text());
    return l;
}

// The hook is static and so shared by all bars. Clearing it in the destructor also covers a test
// that returns early from a failed check; the hook would otherwise keep references to locals that
// are gone. An earlier hook is not restored, so guards must not be nested.
struct PopupHookGuard {
    explicit PopupHookGuard(ActiveBar2::PopupHook hook) { ActiveBar2::setPopupHook(std::move(hook)); }
    ~PopupHookGuard() { ActiveBar2::setPopupHook({}); }
};

} // namespace

// Each slot builds its own bar, so no test depends on the layout another one left. A slot ending
// in _data supplies the rows for the slot of the same name, which then runs once for each row.
class TstActiveBar : public QObject {
    Q_OBJECT
private slots:
    // The "Weitere Schaltflächen" arrow closes its band: after the last tool shown, at the band's
    // end, across and along, also once tools no longer fit.
    void weitereSchaltflaechenAmEnde_data()
    {
        // The docking side (0 is top, 2 is left) and the size of the component along that side, in
        // pixels.
        QTest::addColumn<int>("seite");
        QTest::addColumn<int>("laenge");
        QTest::newRow("oben, alles passt") << 0 << 900;
        QTest::newRow("oben, zu schmal") << 0 << 300;
        QTest::newRow("links, alles passt") << 2 << 600;
        QTest::newRow("links, zu niedrig") << 2 << 150;
    }
    void weitereSchaltflaechenAmEnde()
    {
        QFETCH(int, seite);
        QFETCH(int, laenge);
        // Sides 0 and 1 run across, the others down. All later choices between width and height,
        // right and bottom follow from this.
        const bool waagrecht = seite < 2;
        ActiveBar2 bar;
        ABBand* b = bar.addBand(QStringLiteral("Leiste"));
        b->setDockingArea(seite);
        for (int i = 1; i <= 8; ++i)
            werkzeug(b, i, QStringLiteral("Werkzeug%1").arg(i), QStringLiteral("Werkzeug %1").arg(i));
        bar.markDesignedLayout();
        // The length goes to the axis the band runs along, the other axis gets a fixed size. Side
        // 0 with 300 gives 300 x 200, side 2 with 150 gives 400 x 150.
        bar.resize(waagrecht ? laenge : 400, waagrecht ? 200 : laenge);
        bar.show();
        // Positions are read below, so the window has to be on screen and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QWidget* band = bar.widgetForBand(b);
        auto* weitere = band->findChild<QToolButton*>(QStringLiteral("WeitereSchaltflaechen"));
        QVERIFY(weitere && weitere->isVisible());
        const QRect pfeil = weitere->geometry();
        int letztesEnde = 0, quer = 0;
        for (int i = 0; i < b->toolCount(); ++i)
            if (QWidget* w = bar.widgetForTool(b->tool(i)); w && w->isVisible()) {
                // Tools that did not fit are hidden and are skipped, so this ends as the far edge
                // of the last tool that can be seen.
                letztesEnde = std::max(letztesEnde, waagrecht ? w->geometry().right() : w->geometry().bottom());
                // The bool factors pick one coordinate: across gives y * 1 + x * 0, down gives y *
                // 0 + x * 1. The value is the centre line of the tools, against which the arrow is
                // checked.
                quer = w->geometry().center().y() * waagrecht + w->geometry().center().x() * !waagrecht;
            }
        const int ende = waagrecht ? band->width() : band->height();
        // QRect::right() is left + width - 1, so an arrow flush with a band 900 wide ends at 899.
        // The check allows a small margin and accepts 896 or more.
        QVERIFY2((waagrecht ? pfeil.right() : pfeil.bottom()) >= ende - 4, qPrintable(QStringLiteral("%1 / %2").arg(pfeil.right()).arg(ende)));
        // Both edges are inclusive pixels, so a strict comparison means that arrow and last tool
        // do not share a single one.
        QVERIFY((waagrecht ? pfeil.left() : pfeil.top()) > letztesEnde);
        // Two pixels of play cover the rounding of centres when arrow and tools differ in size.
        QVERIFY(qAbs((waagrecht ? pfeil.center().y() : pfeil.center().x()) - quer) <= 2);
    }

    // Runs before each test function and each data row. Replacing the pointer deletes the previous
    // directory with its files, so no layout file is carried over into the next test.
    void init() { m_dir.reset(new QTemporaryDir); }

    void shortcutsParseAndShowInGerman_data()
    {
        // The text as the program writes it, whether it is accepted, and the German text shown.
        // For a refused text the text shown is empty.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gilt");
        QTest::addColumn<QString>("anzeige");
        QTest::newRow("zwei Umschalter") << "Control+Shift+T" << true << "Strg+Umschalt+T";
        QTest::newRow("Alt+Einfg") << "Alt+Insert" << true << "Alt+Einfg";
        QTest::newRow("Alt+Entf") << "Alt+Delete" << true << "Alt+Entf";
        QTest::newRow("F-Taste") << "F9" << true << "F9";
        QTest::newRow("Umschalt+F9") << "Shift+F9" << true << "Umschalt+F9";
        // A lower case letter is accepted and shown in upper case.
        QTest::newRow("Buchstabe klein") << "Alt+z" << true << "Alt+Z";
        QTest::newRow("Strg+F4") << "Control+F4" << true << "Strg+F4";
        // Blanks around the parts do not count.
        QTest::newRow("Leerzeichen") << " Alt + S " << true << "Alt+S";
        QTest::newRow("leer") << "" << false << "";
        // A modifier needs a key after it; the trailing plus alone is refused.
        QTest::newRow("nur Umschalter") << "Control+" << false << "";
        QTest::newRow("unbekannter Umschalter") << "Hyper+X" << false << "";
        // Naming the same modifier twice is refused rather than folded into one.
        QTest::newRow("doppelt") << "Control+Control+T" << false << "";
        QTest::newRow("unbekannte Taste") << "Alt+Bogus" << false << "";
        QTest::newRow("F99") << "F99" << false << "";
    }
    void shortcutsParseAndShowInGerman()
    {
        QFETCH(QString, text);
        QFETCH(bool, gilt);
        QFETCH(QString, anzeige);
        ActiveBar2 bar;
        ABShortCut s;
        // The return value tells whether the text was understood; the display text below has to
        // agree with it and stay empty after a refusal.
        QCOMPARE(s.setValue(text), gilt);
        QCOMPARE(s.displayText(&bar), anzeige);
        if (gilt) {
            // The texts the program gives for the modifiers are the ones shown.
            bar.setLocalizedText(43, QStringLiteral("Ctrl+"));
            // Text 43 stands for the Control prefix and brings its own plus sign.
            // "Control+Shift+T" now has to start with "Ctrl+", while rows without Control, such as
            // "F9", have nothing to check here.
            if (text.contains(QLatin1String("Control")))
                QVERIFY(s.displayText(&bar).startsWith(QLatin1String("Ctrl+")));
        }
    }

    void bandsAndToolsByNameAndPosition()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        // Names are matched without regard to case, and positions count from 0 in the order the
        // bands were added.
        QCOMPARE(bar.band(QStringLiteral("MTBHAUPTLEISTE")), bar.band(3));
        QCOMPARE(bar.band(QStringLiteral("fehlt")), nullptr);
        QCOMPARE(bar.band(99), nullptr);
        ABBand* datei = bar.band(QStringLiteral("Datei"));
        // Separators count as tools: four commands and two separators.
        QCOMPARE(datei->toolCount(), 6);
        QCOMPARE(datei->tool(0)->name(), QStringLiteral("dateineu"));
        // The case is folded for the umlaut too, so an ASCII-only comparison would fail here.
        QCOMPARE(datei->tool(QStringLiteral("DATEIÖFFNEN"))->id(), 11);
        // The count itself is the first position out of range. This position, like a negative one,
        // gives null.
        QCOMPARE(datei->tool(6), nullptr);
        QCOMPARE(datei->tool(-1), nullptr);
        // An unknown band gives null as well, even though a tool of that name exists in other
        // bands.
        QCOMPARE(bar.tool(QStringLiteral("fehlt"), QStringLiteral("dateineu")), nullptr);
        ABTool* neu = datei->addTool(6501, QStringLiteral("Historie01"));
        // A tool without a caption of its own shows its name.
        QCOMPARE(neu->caption(), QStringLiteral("Historie01"));
        // addTool appends, so after positions 0 to 5 the new tool is at 6.
        QCOMPARE(datei->tool(6), neu);
        datei->removeAllTools();
        QCOMPARE(datei->toolCount(), 0);
        QCOMPARE(datei->tool(QStringLiteral("dateineu")), nullptr);
    }

    void menusShowCaptionsShortcutsStates()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        ABBand* datei = bar.band(QStringLiteral("Datei"));
        datei->tool(QStringLiteral("dateineu"))->addShortcut(QStringLiteral("Control+Shift+N"));
        datei->tool(QStringLiteral("dateisichern"))->setEnabled(false);
        datei->tool(QStringLiteral("dateiöffnen"))->setChecked(true);
        // A hidden tool is left out of the menu, but the separator before it stays. That is why
        // the expected list ends with "---".
        datei->tool(QStringLiteral("Ende"))->setVisible(false);
        // Built without a parent, so the test owns the menu and the unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(bar.buildMenu(datei, nullptr));
        QCOMPARE(menuTexte(menu.get()), QStringList({QStringLiteral("&Neu\tStrg+Umschalt+N"), QStringLiteral("Ö&ffnen"),
                                                      QStringLiteral("---"), QStringLiteral("Sichern..."), QStringLiteral("---")}));
        // Positions in the menu: 0 Neu, 1 Öffnen, 2 separator, 3 Sichern, 4 separator.
        QVERIFY(menu->actions().at(1)->isChecked());
        QVERIFY(!menu->actions().at(3)->isEnabled());
        QCOMPARE(menu->actions().at(0)->statusTip(), QStringLiteral("Neue Datenbank erzeugen"));
    }

    void popupReturnsTheChoiceAndReportsIt()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        ABBand* popup = bar.addBand(QStringLiteral("miPopup"));
        popup->setType(AB::BandPopup);
        // A separator that has a caption becomes a heading in the menu, which menuTexte writes as
        // "## Feldeigenschaften".
        ABTool* titel = werkzeug(popup, -1, QString(), QStringLiteral("Feldeigenschaften"), AB::ToolSeparator);
        Q_UNUSED(titel);
        // Id 0 on an ordinary tool: what makes a separator is the control type, not the id.
        werkzeug(popup, 0, QStringLiteral("&Reihenfolge ändern"), QStringLiteral("&Reihenfolge ändern"));
        ABTool* gesperrt = werkzeug(popup, 1, QStringLiteral("Gesperrt"), QStringLiteral("Gesperrt"));
        gesperrt->setEnabled(false);
        ABTool* zurueck = werkzeug(popup, 2, QStringLiteral("Zurück"), QStringLiteral("Zurück"));

        QStringList gesehen;
        QStringList ereignisse;
        // The three handlers write into one list, so that the order of the signals can be checked
        // and not just their number.
        connect(&bar, &ActiveBar2::BandOpen, this, [&](ABBand* b) { ereignisse << QStringLiteral("open ") + b->name(); });
        connect(&bar, &ActiveBar2::BandClose, this, [&](ABBand* b) { ereignisse << QStringLiteral("close ") + b->name(); });
        connect(&bar, &ActiveBar2::ToolClick, this, [&](ABTool* t) { ereignisse << QStringLiteral("click ") + t->name(); });
        ABTool* wahl = zurueck;
        // The hook gets the finished menu and its return value counts as the user's choice, so no
        // menu waits for input. It reads `wahl` by reference, which lets the later calls change
        // the answer without a new hook.
        PopupHookGuard hook([&](ABBand*, QMenu* menu) {
            gesehen = menuTexte(menu);
            return wahl;
        });
        QCOMPARE(popup->popupMenu(QPoint(10, 10)), zurueck);
        QCOMPARE(gesehen, QStringList({QStringLiteral("## Feldeigenschaften"), QStringLiteral("&Reihenfolge ändern"),
                                       QStringLiteral("Gesperrt"), QStringLiteral("Zurück")}));
        // The click is reported while the popup still counts as open, so a handler of ToolClick
        // runs before BandClose.
        QCOMPARE(ereignisse, QStringList({QStringLiteral("open miPopup"), QStringLiteral("click Zurück"), QStringLiteral("close miPopup")}));
        // A disabled entry cannot be chosen; closing gives no tool.
        ereignisse.clear();
        // The hook returns the disabled tool, and the component itself has to turn that down.
        wahl = gesperrt;
        QCOMPARE(popup->popupMenu(QPoint(10, 10)), nullptr);
        // Null from the hook means that the menu was closed without a choice.
        wahl = nullptr;
        QCOMPARE(popup->popupMenu(), nullptr);
        // The list was cleared before both calls, so neither of them may have reported a click.
        QCOMPARE(ereignisse.filter(QStringLiteral("click")), QStringList());
    }

    void answerScriptStandsForTheUser()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        bar.tool(QStringLiteral("Datei"), QStringLiteral("dateisichern"))->setEnabled(false);
        QSignalSpy klick(&bar, &ActiveBar2::ToolClick);
        QSignalSpy ende(&bar, &ActiveBar2::CustomizeEnd);
        // The script holds the answers in the order in which they are asked for: two popups, then
        // the customisation dialog. "Öffnen" finds the tool whose caption is "Ö&ffnen", so the
        // mnemonic sign does not matter for the match.
        Antwortskript skript;
        skript.erwarte(QStringLiteral("Popup"), QStringLiteral("Öffnen"), QStringLiteral("&Neu"))
            .erwarte(QStringLiteral("Popup"), QStringLiteral("Sichern..."))  // disabled: no choice
            .erwarte(QStringLiteral("Anpassen"), true);
        ABBand* datei = bar.band(QStringLiteral("Datei"));
        // Position 1 is dateiöffnen, the tool the first answer names.
        QCOMPARE(datei->popupMenu(), datei->tool(1));
        QCOMPARE(datei->popupMenu(), nullptr);
        // The third answer stands for the dialog, so this returns without one being operated; its
        // true comes back through CustomizeEnd.
        bar.Customize(0);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(skript.gezeigt().at(0).titel, QStringLiteral("Datei"));
        // The script records a popup with one line per entry, six for the band Datei with its two
        // separators.
        QCOMPARE(skript.gezeigt().at(0).text.split(u'\n').size(), 6);
        // Of the two popups just the first led to a choice, so there is a single click.
        QCOMPARE(klick.count(), 1);
        QCOMPARE(ende.count(), 1);
        QVERIFY(ende.at(0).at(0).toBool());
    }

    void toolbarButtonsFollowCaptionPosition()
    {
        ActiveBar2 bar;
        ABBand* b = bar.addBand(QStringLiteral("Leiste"));
        QPixmap bild(32, 32);
        bild.fill(Qt::darkGreen);
        // The mnemonic caption is set from the start, yet the default style shows the picture
        // alone. The first size hint is therefore the measure for the later ones.
        ABTool* t = werkzeug(b, 1, QStringLiteral("Suchen"), QStringLiteral("&Suchen"));
        t->setPicture(QIcon(bild));
        bar.resize(600, 200);
        bar.RecalcLayout();
        QWidget* knopf = bar.widgetForTool(t);
        QVERIFY(knopf);
        const QSize nurBild = knopf->sizeHint();
        // The sizes below are read straight after the setters, with no RecalcLayout between: the
        // button on show has to follow its tool at once.
        t->setStyle(AB::StylePictureCaption);
        t->setCaptionPosition(AB::CaptionBelow);
        const QSize unten = knopf->sizeHint();
        t->setCaptionPosition(AB::CaptionRight);
        const QSize rechts = knopf->sizeHint();
        t->setCaptionPosition(AB::CaptionNone);
        // Without a caption position the picture-and-caption style takes no more room than the
        // picture alone.
        QCOMPARE(knopf->sizeHint(), nurBild);
        // The caption below adds a line of text, which has to make the button more than 8 pixels
        // taller.
        QVERIFY(unten.height() > nurBild.height() + 8);
        QVERIFY(rechts.width() > unten.width());
        // Beside the picture the caption makes the button wider but not taller than the 32 pixel
        // picture already makes it.
        QCOMPARE(rechts.height(), nurBild.height());
        // Style 0 shows the picture alone whatever the position says.
        t->setStyle(AB::StylePicture);
        t->setCaptionPosition(AB::CaptionBelow);
        QCOMPARE(knopf->sizeHint(), nurBild);
    }

    void menuBarRowAndPictureFiles()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        bar.resize(500, 300);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The menu bar has a row of its own above the toolbar of the same row number.
        const QRect menue = bar.widgetForBand(bar.band(QStringLiteral("Menue")))->geometry();
        const QRect leiste = bar.widgetForBand(bar.band(QStringLiteral("mtbHauptleiste")))->geometry();
        // The bottom edge is an inclusive pixel, so a strict comparison rules out any overlap of
        // the two rows.
        QVERIFY(menue.bottom() < leiste.top());

        QImage bild(16, 16, QImage::Format_ARGB32);
        bild.fill(Qt::red);
        // Saved with a capital A and loaded below with a small one: the picture has to be found
        // even where the file system tells the two apart.
        QVERIFY(bild.save(m_dir->filePath(QStringLiteral("Abbruch16.ico")), "ICO"));
        ABTool* ende = bar.tool(QStringLiteral("mtbHauptleiste"), QStringLiteral("Ende"));
        QVERIFY(ende->loadPicture(m_dir->filePath(QStringLiteral("abbruch16.ico"))));
        QVERIFY(!ende->picture().isNull());
        // A missing file is reported by the return value alone and does not clear the picture
        // loaded before.
        QVERIFY(!ende->loadPicture(m_dir->filePath(QStringLiteral("fehlt16.ico"))));
        QVERIFY(!ende->picture().isNull());  // kept
    }

    void clicksShortcutsAndContextHelp()
    {
        // The bar is a child of a plain window and the input field its sibling, as in a real form.
        // The keys are pressed while the focus is outside the bar.
        QWidget fenster;
        auto* bar = new ActiveBar2(&fenster);
        bar->resize(400, 300);
        ABBand* b = bar->addBand(QStringLiteral("Maskenfunktionen"));
        ABTool* drucken = werkzeug(b, 3, QStringLiteral("DruckenTabelle"), QStringLiteral("Drucken"));
        QVERIFY(drucken->addShortcut(QStringLiteral("Control+Shift+T")));
        ABTool* aus = werkzeug(b, 4, QStringLiteral("Aus"), QStringLiteral("Aus"));
        // F9 belongs to a disabled tool, so pressing it later must not report a click.
        aus->addShortcut(QStringLiteral("F9"));
        aus->setEnabled(false);
        bar->RecalcLayout();
        auto* eingabe = new QLineEdit(&fenster);
        eingabe->move(0, 250);
        fenster.show();
        fenster.activateWindow();
        // Qt matches shortcuts against the active window, so the key presses below would do
        // nothing before this holds.
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        eingabe->setFocus();

        QSignalSpy klick(bar, &ActiveBar2::ToolClick);
        QSignalSpy hilfe(bar, &ActiveBar2::WhatsThisHelp);
        QTest::keyClick(&fenster, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(klick.count(), 1);
        QCOMPARE(klick.at(0).at(0).value<ABTool*>(), drucken);
        QTest::keyClick(&fenster, Qt::Key_F9);
        QCOMPARE(klick.count(), 1);  // disabled tool

        QTest::mouseClick(bar->widgetForTool(drucken), Qt::LeftButton);
        QCOMPARE(klick.count(), 2);
        // In help mode the next click on a tool goes to WhatsThisHelp in place of ToolClick. The
        // mode ends with that one click, which the last check of this block confirms.
        bar->setWhatsThisHelpMode(true);
        QTest::mouseClick(bar->widgetForTool(drucken), Qt::LeftButton);
        QCOMPARE(klick.count(), 2);
        QCOMPARE(hilfe.count(), 1);
        // The tool is the second argument of the signal.
        QCOMPARE(hilfe.at(0).at(1).value<ABTool*>(), drucken);
        QVERIFY(!bar->whatsThisHelpMode());

        // A hidden band's shortcuts are off.
        b->setVisible(false);
        // The change of visibility is put into effect here, before the key is pressed again.
        bar->RecalcLayout();
        QTest::keyClick(&fenster, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(klick.count(), 2);
    }

    // Entries put into a menu while the bars are on show (the recently used databases): the
    // bars stay as they are, the menu shows the entries when it opens, and their keys work.
    void menuEntriesComeWithoutNewBars()
    {
        QWidget fenster;
        auto* bar = new ActiveBar2(&fenster);
        bar->resize(500, 300);
        entwurfAufbauen(*bar);
        auto* eingabe = new QLineEdit(&fenster);
        eingabe->move(0, 250);
        fenster.show();
        fenster.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        // The widgets are remembered so that they can be compared by pointer later; a rebuilt bar
        // would be a different widget.
        auto* menueleiste = qobject_cast<QMenuBar*>(bar->widgetForBand(bar->band(QStringLiteral("Menue"))));
        QWidget* leiste = bar->widgetForBand(bar->band(QStringLiteral("mtbHauptleiste")));
        QVERIFY(menueleiste && leiste);

        ABBand* datei = bar->band(QStringLiteral("Datei"));
        // Position 5 is where Ende stands, so the entry goes in before it. Removing dateisichern
        // from position 3 then moves the entry to 4 and Ende to 5.
        ABTool* eintrag = datei->insertTool(5, 90, QStringLiteral("Historie1"));
        eintrag->setCaption(QStringLiteral("&1 Kunden.mdb"));
        QVERIFY(eintrag->addShortcut(QStringLiteral("Control+Shift+K")));
        datei->removeTool(datei->tool(QStringLiteral("dateisichern")));
        // Lets a layout that was merely queued run now; otherwise the pointer checks below could
        // pass before the bars were replaced.
        QCoreApplication::processEvents();
        QCOMPARE(bar->widgetForBand(bar->band(QStringLiteral("Menue"))), menueleiste);
        QCOMPARE(bar->widgetForBand(bar->band(QStringLiteral("mtbHauptleiste"))), leiste);

        QAction* dateiMenue = menueleiste->actions().at(0);
        // A real click at the middle of the entry, so the menu goes through its own opening and is
        // filled on the way.
        QTest::mouseClick(menueleiste, Qt::LeftButton, {}, menueleiste->actionGeometry(dateiMenue).center());
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The two separators stand side by side because the tool between them was removed; they
        // are not merged.
        QCOMPARE(menuTexte(menu), QStringList({QStringLiteral("&Neu"), QStringLiteral("Ö&ffnen"), QStringLiteral("---"),
                                               QStringLiteral("---"), QStringLiteral("&1 Kunden.mdb\tStrg+Umschalt+K"),
                                               QStringLiteral("&Ende")}));
        // An open popup takes the keyboard, so it has to be gone before the shortcut is tried.
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());

        eingabe->setFocus();
        QSignalSpy klick(bar, &ActiveBar2::ToolClick);
        QTest::keyClick(&fenster, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(klick.count(), 1);
        QCOMPARE(klick.at(0).at(0).value<ABTool*>(), eintrag);
        // The shortcut goes with its tool: the same keys no longer add a click.
        datei->removeTool(eintrag);
        QTest::keyClick(&fenster, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(klick.count(), 1);
    }

    void eachWindowKeepsItsOwnShortcuts()
    {
        // Two data windows in one frame, both with F9: the one with the focus gets it.
        QMdiArea bereich;
        QSignalSpy* spies[2];
        QLineEdit* eingaben[2];
        ActiveBar2* bars[2];
        for (int i = 0; i < 2; ++i) {
            auto* fenster = new QWidget;
            auto* lay = new QVBoxLayout(fenster);
            // Created without a parent; adding it to the layout makes it a child of its window,
            // which owns it from then on.
            bars[i] = new ActiveBar2;
            lay->addWidget(bars[i]);
            eingaben[i] = new QLineEdit;
            lay->addWidget(eingaben[i]);  // beside the component, not inside it
            werkzeug(bars[i]->addBand(QStringLiteral("Maskenfunktionen")), 3, QStringLiteral("Neu"), QStringLiteral("Neu"))
                ->addShortcut(QStringLiteral("F9"));
            bars[i]->RecalcLayout();
            // The area wraps the window in a subwindow and takes ownership, so just the spies are
            // left to delete by hand.
            bereich.addSubWindow(fenster)->show();
            spies[i] = new QSignalSpy(bars[i], &ActiveBar2::ToolClick);
        }
        bereich.show();
        bereich.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bereich));
        for (int i = 0; i < 2; ++i) {
            // subWindowList() gives the order of creation by default, so position i belongs to
            // bars[i] and eingaben[i].
            bereich.setActiveSubWindow(bereich.subWindowList().at(i));
            eingaben[i]->setFocus();
            // The focus can arrive late after the switch of windows. A key pressed too early would
            // go to the other window.
            QTRY_COMPARE(QApplication::focusWidget(), eingaben[i]);
            QTest::keyClick(eingaben[i], Qt::Key_F9);
            QCOMPARE(spies[i]->count(), 1);
            // 1 - i is the other window: 1 for 0 and 0 for 1. It must stay silent although it has
            // the same key.
            QCOMPARE(spies[1 - i]->count(), 0);
            // Back to zero, since the next round expects no click from this window.
            spies[i]->clear();
        }
        for (QSignalSpy* spy : spies)
            delete spy;
    }

    void hostedWidgetSurvivesRelayout()
    {
        ActiveBar2 bar;
        // The QPointer turns null when the widget is deleted, which makes its survival testable
        // without touching freed memory.
        QPointer<QWidget> gast = new QLabel(QStringLiteral("Navigator"));
        ABBand* b = bar.addBand(QStringLiteral("Videoleiste"));
        ABTool* t = werkzeug(b, 7100, QStringLiteral("Video"), QStringLiteral("Video"), AB::ToolControl);
        t->setCustom(gast);
        bar.resize(300, 200);
        bar.show();
        bar.RecalcLayout();
        // Asks for visibility relative to the bar, so the answer does not depend on whether the
        // window is on screen yet.
        QVERIFY(gast->isVisibleTo(&bar));
        b->setVisible(false);
        bar.RecalcLayout();
        // Widgets given to deleteLater() go when their deferred delete events are handled, which
        // is forced here. A guest still sitting inside a discarded band widget would be deleted
        // along with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gast);
        QVERIFY(!gast->isVisibleTo(&bar));
        b->setVisible(true);
        bar.RecalcLayout();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gast);
        // Being alive is not enough: the guest also has to be back in the band now shown.
        QVERIFY(gast->isVisibleTo(&bar));
    }

    void statusTextShowsAtOnce()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        bar.show();
        ABTool* text = bar.tool(QStringLiteral("msb"), QStringLiteral("Hilfstext"));
        text->setCaption(QStringLiteral("Datenbank wird geöffnet"));
        // No event processing follows before the label is read, as when a long operation reports
        // its progress. The refresh itself has to carry the text over.
        bar.band(QStringLiteral("msb"))->refresh();
        auto* label = qobject_cast<QLabel*>(bar.widgetForTool(text));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Datenbank wird geöffnet"));
    }

    void customisationSurvivesSaveAndLoad()
    {
        // The .cb2 file holds the whole layout, the .chg file the changes against the design. Both
        // are written from the same bar and have to lead to the same result.
        const QString cb2 = m_dir->filePath(QStringLiteral("DatoraMenu.cb2"));
        const QString chg = m_dir->filePath(QStringLiteral("DatoraMenu.chg"));
        {
            // The bar goes out of scope after saving, so whatever the later bars show can come
            // only from the files and their design.
            ActiveBar2 bar;
            entwurfAufbauen(bar);
            bar.tool(QStringLiteral("mtbHauptleiste"), QStringLiteral("dateiöffnen"))->setVisible(false);
            bar.band(QStringLiteral("mtbHauptleiste"))->setDockingArea(AB::DockBottom);
            bar.band(QStringLiteral("mtbHauptleiste"))->setDockLine(2);
            bar.tool(QStringLiteral("Datei"), QStringLiteral("dateineu"))->setCaption(QStringLiteral("&Neue Datenbank"));
            bar.setLocalizedText(0, QStringLiteral("Einrichten"));
            QVERIFY(bar.SaveLayoutChanges(chg));
            QVERIFY(bar.SaveLayout(cb2));
        }
        // A failed check in here leaves the lambda, not the test; the failure is still recorded.
        // The neighbouring tool dateineu is checked too, so that hiding one tool is seen not to
        // hide others.
        auto pruefen = [](ActiveBar2& bar) {
            QVERIFY(!bar.tool(QStringLiteral("mtbHauptleiste"), QStringLiteral("dateiöffnen"))->visible());
            QVERIFY(bar.tool(QStringLiteral("mtbHauptleiste"), QStringLiteral("dateineu"))->visible());
            // dockingArea() gives a plain int, and QCOMPARE needs the same type on both sides.
            QCOMPARE(bar.band(QStringLiteral("mtbHauptleiste"))->dockingArea(), int(AB::DockBottom));
            QCOMPARE(bar.band(QStringLiteral("mtbHauptleiste"))->dockLine(), 2);
            QCOMPARE(bar.tool(QStringLiteral("Datei"), QStringLiteral("dateineu"))->caption(), QStringLiteral("&Neue Datenbank"));
            QCOMPARE(namen(bar.band(QStringLiteral("Datei"))),
                     QStringList({"dateineu", "dateiöffnen", "miSeparator", "dateisichern", "miSeparator", "Ende"}));
        };
        {
            ActiveBar2 bar;
            entwurfAufbauen(bar);
            QVERIFY(bar.LoadLayout(cb2));
            pruefen(bar);
            QCOMPARE(bar.localizedText(0), QStringLiteral("Einrichten"));
            // The changes are already in the loaded layout; applying them once more must not alter
            // anything.
            QVERIFY(bar.LoadLayoutChanges(chg));
            pruefen(bar);
        }
        {
            // The change record alone carries the same changes.
            ActiveBar2 bar;
            entwurfAufbauen(bar);
            QVERIFY(bar.LoadLayoutChanges(chg));
            pruefen(bar);
        }
    }

    void loadedLayoutGainsToolsAddedToTheDesign()
    {
        const QString cb2 = m_dir->filePath(QStringLiteral("alt.cb2"));
        {
            ActiveBar2 alt;
            entwurfAufbauen(alt, false);
            // A change by the user in the old layout, which has to win over the caption of the
            // newer design.
            alt.tool(QStringLiteral("Bearbeiten"), QStringLiteral("bearbeitenexport"))->setCaption(QStringLiteral("Ausgabe"));
            QVERIFY(alt.SaveLayout(cb2));
        }
        ActiveBar2 neu;
        entwurfAufbauen(neu, true);
        ABBand* spaeter = neu.addBand(QStringLiteral("Extras"));
        werkzeug(spaeter, 40, QStringLiteral("extrasoptionen"), QStringLiteral("Optionen"));
        // entwurfAufbauen has marked the design already, but before Extras existed. Marking it
        // again makes the new band part of the design.
        neu.markDesignedLayout();
        QPixmap bild(16, 16);
        bild.fill(Qt::red);
        neu.tool(QStringLiteral("Bearbeiten"), QStringLiteral("bearbeitenexport"))->setPicture(QIcon(bild));
        QVERIFY(neu.LoadLayout(cb2));
        // The tools that stay keep what the file does not hold (their pictures).
        QVERIFY(!neu.tool(QStringLiteral("Bearbeiten"), QStringLiteral("bearbeitenexport"))->picture().isNull());
        // The file lists strukturgenerator and export. The import tool known only to the design is
        // put back between them, not at the end.
        QCOMPARE(namen(neu.band(QStringLiteral("Bearbeiten"))),
                 QStringList({"bearbeitenstrukturgenerator", "bearbeitenimport", "bearbeitenexport"}));
        QCOMPARE(neu.tool(QStringLiteral("Bearbeiten"), QStringLiteral("bearbeitenexport"))->caption(), QStringLiteral("Ausgabe"));
        // A band the file does not mention stays as designed.
        QVERIFY(neu.tool(QStringLiteral("Extras"), QStringLiteral("extrasoptionen")));
    }

    void damagedLayoutFilesKeepTheDesign_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("leer") << QByteArray();
        QTest::newRow("Müll") << QByteArray("\x00\x01binary garbage\xff", 18);
        // The format name is right, its ü given as UTF-8 bytes, but the JSON breaks off inside the
        // first band. The rows further down are complete JSON with the right name, so they have to
        // be refused for their structure.
        QTest::newRow("abgeschnitten") << QByteArray("{\"format\": \"Datora-Men\xc3\xbclayout\", \"version\": 1, \"bands\": [{\"name\"");
        // Well formed, but the format name is another one, which is enough to refuse it.
        QTest::newRow("fremdes Format") << QByteArray("{\"format\": \"anderes\", \"version\": 1, \"bands\": []}");
        // The band exists in the design, yet an entry without a list of tools makes the whole file
        // invalid; it is not read as an empty band.
        QTest::newRow("Band ohne Werkzeuge")
            << QByteArray("{\"format\": \"Datora-Men\xc3\xbclayout\", \"version\": 1, \"bands\": [{\"name\": \"Datei\"}]}");
        QTest::newRow("Werkzeug kein Objekt")
            << QByteArray("{\"format\": \"Datora-Men\xc3\xbclayout\", \"version\": 1, \"bands\": [{\"name\": \"Datei\", \"tools\": [1, null]}]}");
        QTest::newRow("Bänder kein Feld") << QByteArray("{\"format\": \"Datora-Men\xc3\xbclayout\", \"version\": 1, \"bands\": 7}");
    }
    void damagedLayoutFilesKeepTheDesign()
    {
        QFETCH(QByteArray, inhalt);
        const QString pfad = m_dir->filePath(QStringLiteral("kaputt.cb2"));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.close();
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        // The whole layout is taken as JSON, so a file applied in part before it was refused would
        // show up in the comparison at the end.
        const QJsonObject vorher = bar.layoutToJson();
        QVERIFY(!bar.LoadLayout(pfad));
        QVERIFY(!bar.LoadLayoutChanges(pfad));
        // A missing file is reported in the same way as a damaged one.
        QVERIFY(!bar.LoadLayout(m_dir->filePath(QStringLiteral("fehlt.cb2"))));
        QCOMPARE(bar.layoutToJson(), vorher);
    }

    void newerFileWithUnknownKeysLoads()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        QJsonObject layout = bar.layoutToJson();
        // Higher than the version 1 used in the rows above: a higher number alone is no reason to
        // refuse a file.
        layout.insert(QStringLiteral("version"), 7);
        layout.insert(QStringLiteral("kuenftig"), QStringLiteral("unbekannt"));
        QJsonArray bands = layout.value(QStringLiteral("bands")).toArray();
        // Position 3 is mtbHauptleiste. toObject() and toArray() give copies, so the changed band
        // has to be put back into the array and the array into the layout before loading.
        QJsonObject leiste = bands.at(3).toObject();
        leiste.insert(QStringLiteral("caption"), QStringLiteral("Hauptleiste"));
        leiste.insert(QStringLiteral("farbe"), 12);
        bands.replace(3, leiste);
        layout.insert(QStringLiteral("bands"), bands);
        QVERIFY(bar.layoutFromJson(layout));
        // The known key next to the unknown ones takes effect, so the band was read and not
        // skipped.
        QCOMPARE(bar.band(QStringLiteral("mtbHauptleiste"))->caption(), QStringLiteral("Hauptleiste"));
    }

    void failedSaveLeavesTheFile()
    {
        const QString pfad = m_dir->filePath(QStringLiteral("DatoraMenu.cb2"));
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        // A good file has to be there first, for the failed save to have something it could
        // destroy.
        QVERIFY(bar.SaveLayout(pfad));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray vorher = f.readAll();
        f.close();
        // Makes the second save differ from the first; with the same content an overwritten file
        // would go unnoticed.
        bar.band(QStringLiteral("msb"))->setVisible(false);
        // Makes writing fail with this text. The hook is set by a free function and outlives the
        // bar, so it is taken out again below for the sake of later tests.
        SchreibFehlerHakenSetzen([](const QString&) { return QStringLiteral("Datenträger voll"); });
        QString fehler;
        QVERIFY(!bar.SaveLayout(pfad, &fehler));
        SchreibFehlerHakenSetzen({});
        QVERIFY(!fehler.isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Opening the file again starts at its beginning, so this reads the full content as it is
        // on disk now.
        QCOMPARE(f.readAll(), vorher);
    }

    void customisationDialogChangesTheLayout()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        QSignalSpy ende(&bar, &ActiveBar2::CustomizeEnd);
        bool gesehen = false;
        // Queued before Customize() is called further down; the body runs while that call blocks.
        // A failed check leaves just this lambda, so the results are checked again after
        // Customize().
        imModalenDialog(this, [&](QWidget* modal) {
            auto* dlg = qobject_cast<ABCustomizeDialog*>(modal);
            QVERIFY(dlg);
            gesehen = true;
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Anpassen"));
            // Bands: hide the status band, move the main toolbar down.
            QListWidget* baender = dlg->bandList();
            const auto treffer = baender->findItems(QStringLiteral("Statuszeile"), Qt::MatchExactly);
            QCOMPARE(treffer.size(), 1);
            treffer.first()->setCheckState(Qt::Unchecked);
            // The docking box applies to the current band, so the band has to be selected before
            // the side is changed.
            baender->setCurrentItem(baender->findItems(QStringLiteral("Funktionsleiste"), Qt::MatchExactly).first());
            auto* seite = dlg->findChild<QComboBox*>(QStringLiteral("cboAndocken"));
            seite->setCurrentIndex(1);
            // setCurrentIndex() does not send activated(), which QComboBox keeps for choices made
            // by the user, so the test sends it itself. Index 1 is the bottom side, as the check
            // after the dialog shows.
            emit seite->activated(1);
            // Commands: hide one, rename another.
            dlg->categoryList()->setCurrentItem(dlg->categoryList()->findItems(QStringLiteral("Funktionsleiste"), Qt::MatchExactly).first());
            QCOMPARE(dlg->commandList()->count(), 3);  // separators are not listed
            // With the separator left out, row 0 is dateineu, row 1 dateiöffnen and row 2 Ende.
            dlg->commandList()->item(1)->setCheckState(Qt::Unchecked);
            dlg->commandList()->setCurrentRow(0);
            auto* text = dlg->findChild<QLineEdit*>(QStringLiteral("txtBeschriftung"));
            QCOMPARE(text->text(), QStringLiteral("Neu"));
            // With the old text selected, typing replaces "Neu" by "Anlegen" and does not add to
            // it. Typed keys also raise the signals of real input, unlike setText().
            text->selectAll();
            QTest::keyClicks(text, QStringLiteral("Anlegen"));
            // Hides the dialog as accepted, so the guard in imModalenDialog finds nothing left to
            // close.
            dlg->accept();
        });
        bar.Customize(0);
        QVERIFY(gesehen);
        QCOMPARE(ende.count(), 1);
        QCOMPARE(ende.at(0).at(0).toBool(), true);
        QVERIFY(!bar.band(QStringLiteral("msb"))->visible());
        QCOMPARE(bar.band(QStringLiteral("mtbHauptleiste"))->dockingArea(), int(AB::DockBottom));
        QVERIFY(!bar.tool(QStringLiteral("mtbHauptleiste"), QStringLiteral("dateiöffnen"))->visible());
        QCOMPARE(bar.tool(QStringLiteral("mtbHauptleiste"), QStringLiteral("dateineu"))->caption(), QStringLiteral("Anlegen"));

        // Reset brings the designed band back.
        QVERIFY(bar.resetBand(QStringLiteral("mtbHauptleiste")));
        // The reset undoes all three kinds of change made in the dialog: side, caption and
        // visibility.
        QCOMPARE(bar.band(QStringLiteral("mtbHauptleiste"))->dockingArea(), int(AB::DockTop));
        QCOMPARE(bar.tool(QStringLiteral("mtbHauptleiste"), QStringLiteral("dateineu"))->caption(), QStringLiteral("Neu"));
        QVERIFY(bar.tool(QStringLiteral("mtbHauptleiste"), QStringLiteral("dateiöffnen"))->visible());

        // Closing without a change reports false.
        imModalenDialog(this, [](QWidget* modal) { QVERIFY(modal); });
        // The lambda does nothing but check, so the guard closes the dialog, which counts as
        // leaving without a change.
        bar.Customize(0);
        QCOMPARE(ende.count(), 2);
        QCOMPARE(ende.at(1).at(0).toBool(), false);
    }

    // A check that fails while the dialog is up closes the dialog: the test goes on and fails
    // rather than hanging in the dialog's event loop.
    void fehlschlagImDialogSchliesstIhn()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        QSignalSpy ende(&bar, &ActiveBar2::CustomizeEnd);
        bool erreicht = false;
        imModalenDialog(this, [&](QWidget* modal) {
            QVERIFY(modal);
            // The comparison below is meant to fail. Continue counts it as expected and lets the
            // lambda go on, so the return has to be made by hand after it.
            QEXPECT_FAIL("", "a check failing on purpose inside the dialog", Continue);
            QCOMPARE(modal->windowTitle(), QStringLiteral("kein solcher Titel"));
            if (modal->windowTitle() != QStringLiteral("kein solcher Titel"))
                return; // as a failed check would: the dialog is still open here
            erreicht = true;
        });
        bar.Customize(0);
        // The lambda was left early, so closing the dialog was up to the guard. Without it
        // Customize() would not have returned.
        QVERIFY(!erreicht);
        QCOMPARE(ende.count(), 1);
        QCOMPARE(ende.at(0).at(0).toBool(), false);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void systemPopupTakesTheProgramsEntries()
    {
        ActiveBar2 bar;
        entwurfAufbauen(bar);
        ABBand* text = bar.addBand(QStringLiteral("mpAnpassenText"));
        text->setType(AB::BandPopup);
        werkzeug(text, 1100, QStringLiteral("mpTextaus"), QStringLiteral("Aus"));
        // The program adds its entries when the popup opens.
        connect(&bar, &ActiveBar2::BandOpen, this, [](ABBand* b) {
            // BandOpen comes for other bands too, and those must not get the extra entries.
            if (b->name() != QLatin1String("SysCustomize"))
                return;
            ABTool* t = b->addTool(8001, QStringLiteral("Textanzeige"));
            t->setCaption(QStringLiteral("Textanzeige"));
            // Gives the entry a submenu by naming the band mpAnpassenText, whose tool is chosen
            // further down.
            t->setSubBand(QStringLiteral("mpAnpassenText"));
            b->addTool(8003, QStringLiteral("mTextanpassen"))->setCaption(QStringLiteral("Texte ändern..."));
        });
        QSignalSpy klick(&bar, &ActiveBar2::ToolClick);
        QStringList gesehen;
        // What the hook picks. A leading "!" means a tool of the submenu band, so "!mpTextaus"
        // leads to mpTextaus there; any other name is looked up in the popup itself.
        QString waehle = QStringLiteral("mTextanpassen");
        PopupHookGuard hook([&](ABBand* b, QMenu* menu) -> ABTool* {
            gesehen = menuTexte(menu);
            if (waehle.startsWith(u'!'))
                return bar.tool(QStringLiteral("mpAnpassenText"), waehle.mid(1));
            return b->tool(waehle);
        });
        bar.systemCustomizePopup(QPoint(5, 5));
        // The bands on show come first, by caption or, as for Menue, by name when there is none.
        // Popup bands such as Datei are not listed. The program's entries follow the component's
        // own, so BandOpen is sent before the menu is filled.
        QCOMPARE(gesehen, QStringList({"Menue", "Funktionsleiste", "Statuszeile", "---", "Anpassen..", "Textanzeige",
                                       "Texte ändern..."}));
        QCOMPARE(klick.count(), 1);
        QCOMPARE(klick.at(0).at(0).value<ABTool*>()->name(), QStringLiteral("mTextanpassen"));
        // An entry of the submenu reaches the program as a click of that band's tool.
        waehle = QStringLiteral("!mpTextaus");
        bar.systemCustomizePopup(QPoint(5, 5));
        QCOMPARE(klick.count(), 2);
        QCOMPARE(klick.at(1).at(0).value<ABTool*>()->id(), 1100);
        // The component's own entries act themselves: a band is hidden, no click reported.
        waehle = QStringLiteral("msb");
        // The band was visible, so choosing its entry switches it off.
        bar.systemCustomizePopup(QPoint(5, 5));
        QCOMPARE(klick.count(), 2);
        QVERIFY(!bar.band(QStringLiteral("msb"))->visible());
    }

    void toolsThatDoNotFitAreInThePopup()
    {
        ActiveBar2 bar;
        ABBand* b = bar.addBand(QStringLiteral("Leiste"));
        for (int i = 1; i <= 8; ++i)
            werkzeug(b, i, QStringLiteral("Werkzeug%1").arg(i), QStringLiteral("Werkzeug %1").arg(i));
        bar.markDesignedLayout();
        bar.resize(900, 200);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Position 7 is the eighth and last tool, the first to lose its place when the bar gets
        // narrower.
        QWidget* letztes = bar.widgetForTool(b->tool(7));
        QVERIFY(letztes->isVisible());
        bar.resize(260, 200);
        // The new size is not laid out at once, so this waits for it.
        QTRY_VERIFY(!letztes->isVisible());
        QVERIFY(bar.widgetForTool(b->tool(0))->isVisible());

        QStringList ereignisse;
        // Stands for the program, which adjusts the component's popups as they open. It finds the
        // entries by counting from the end: the last one of popupMoreTools leads to the list of
        // all tools, and the last but one of that list is the reset entry.
        connect(&bar, &ActiveBar2::BandOpen, this, [&](ABBand* band) {
            ereignisse << QStringLiteral("open ") + band->name();
            if (band->name() == QLatin1String("popupMoreTools"))
                band->tool(band->toolCount() - 1)->setCaption(QStringLiteral("Schaltflächen hinzufügen/entfernen"));
            if (band->name() == QLatin1String("DDpopupAllToolsDD"))
                band->tool(band->toolCount() - 2)->setVisible(false);
        });
        QSignalSpy klick(&bar, &ActiveBar2::ToolClick);
        QStringList gesehen;
        QString wahl = QStringLiteral("Werkzeug8");
        // Picks in two steps: first among the tools that did not fit, and if the name is not
        // there, through the submenu with all tools.
        PopupHookGuard hook([&](ABBand* popup, QMenu* menu) -> ABTool* {
            gesehen = menuTexte(menu);
            if (ABTool* t = popup->tool(wahl))
                return t;
            // An entry of the list of all tools, through the submenu.
            QAction* unter = menu->actions().last();
            // The submenu is never really shown, so the signal that fills it has to be sent by
            // hand. It also sets off BandOpen for that band.
            emit unter->menu()->aboutToShow();
            gesehen << menuTexte(unter->menu());
            // The name of the band has to match too, since the toolbar has a tool of the same name
            // that is not the entry meant here.
            for (ABTool* t : bar.findChildren<ABTool*>())
                if (t->band() && t->band()->name() == QLatin1String("DDpopupAllToolsDD") && t->name() == wahl)
                    return t;
            return nullptr;
        });
        auto* band = bar.widgetForBand(b);
        auto* weitere = band->findChild<QToolButton*>(QStringLiteral("WeitereSchaltflaechen"));
        QVERIFY(weitere && weitere->isVisible());
        QCOMPARE(weitere->toolTip(), QStringLiteral("Weitere Schaltflächen"));
        // The popup runs within the click and the hook answers at once, so the results can be
        // checked on the next line.
        weitere->click();
        QVERIFY(gesehen.contains(QStringLiteral("Werkzeug 8")));
        QVERIFY(!gesehen.contains(QStringLiteral("Werkzeug 1")));
        QCOMPARE(gesehen.last(), QStringLiteral("Schaltflächen hinzufügen/entfernen"));
        QCOMPARE(klick.count(), 1);
        QCOMPARE(klick.at(0).at(0).value<ABTool*>(), b->tool(7));

        // Through the list of all tools: a tool is hidden; the entry the program hid is gone.
        ereignisse.clear();
        // Still visible on the bar and therefore missing from the first popup, which sends the
        // hook into the submenu.
        wahl = QStringLiteral("Werkzeug2");
        weitere->click();
        QVERIFY(!b->tool(1)->visible());
        // Showing or hiding a tool is handled by the component and is not passed on as a click.
        QCOMPARE(klick.count(), 1);
        QVERIFY(ereignisse.contains(QStringLiteral("open DDpopupAllToolsDD")));
        QVERIFY(!gesehen.contains(QStringLiteral("Zurücksetzen")));
        QVERIFY(gesehen.contains(QStringLiteral("Anpassen..")));
    }

    void childWindowSystemMenu()
    {
        QMdiArea bereich;
        ActiveBar2 bar;
        QMdiSubWindow* kind = bereich.addSubWindow(new QLabel(QStringLiteral("Tabelle")));
        bar.installSystemMenu(kind);
        bereich.resize(500, 400);
        bereich.show();
        // The window has to be in its normal state for the restore entry to be disabled below.
        kind->showNormal();
        QStringList ereignisse;
        // Both kinds of change by the program are covered here: renaming a built-in entry by
        // position and adding one of its own.
        connect(&bar, &ActiveBar2::BandOpen, this, [&](ABBand* b) {
            ereignisse << QStringLiteral("open ") + b->name();
            b->tool(1)->setCaption(QStringLiteral("&Verschieben"));
            ABTool* t = b->addTool(8003, QStringLiteral("Nächstes Fenster"));
            t->setCaption(t->name());
            t->addShortcut(QStringLiteral("Control+F6"));
        });
        connect(&bar, &ActiveBar2::BandClose, this, [&](ABBand* b) { ereignisse << QStringLiteral("close ") + b->name(); });
        QSignalSpy klick(&bar, &ActiveBar2::ToolClick);
        QMenu* menu = kind->systemMenu();
        // Sends the signals of opening and closing without showing the menu, which would need
        // input. The texts are read in between, while the menu is open for the component.
        auto oeffnen = [&] {
            emit menu->aboutToShow();
            const QStringList texte = menuTexte(menu);
            emit menu->aboutToHide();
            return texte;
        };
        // Positions used below: 0 restore, 3 minimise, 6 close, and 7 for the entry added by the
        // program.
        QCOMPARE(oeffnen(), QStringList({"Wiederherstellen", "&Verschieben", "Größe ändern", "Minimieren", "Maximieren", "---",
                                         "Schließen\tStrg+F4", "Nächstes Fenster\tStrg+F6"}));
        QCOMPARE(ereignisse, QStringList({"open SysMDI", "close SysMDI"}));
        QVERIFY(!menu->actions().at(0)->isEnabled());  // restore: the window is normal
        QVERIFY(menu->actions().at(1)->isEnabled());    // the window's own keyboard moving is there

        // The component's entries act on the window; the program's reach it as clicks.
        emit menu->aboutToShow();
        menu->actions().at(3)->trigger();
        QVERIFY(kind->isMinimized());
        QCOMPARE(klick.count(), 0);
        // The states of the entries are worked out at each opening, so the menu has to open again
        // before restore can be seen enabled.
        emit menu->aboutToShow();
        QVERIFY(menu->actions().at(0)->isEnabled());
        menu->actions().last()->trigger();
        QCOMPARE(klick.count(), 1);
        QCOMPARE(klick.at(0).at(0).value<ABTool*>()->id(), 8003);
        // The closed window may leave the list later than this call, hence the waiting check that
        // follows.
        menu->actions().at(6)->trigger();
        QTRY_VERIFY(bereich.subWindowList().isEmpty());
    }

private:
    // Replaced by init() before each test; the last directory is deleted together with the test
    // object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TstActiveBar)
#include "tst_activebar.moc"
