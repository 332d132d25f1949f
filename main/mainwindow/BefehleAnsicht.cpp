// The main window's commands of the view, the child windows, help and tools: options, the
// main toolbar and status band, customisation, icon size, caption position, fonts, window
// arrangement, help and the info box; and the entry points of the windows that come with
// other parts of the program (their password and the close question run here already).
#include "Befehle.h"

#include "HauptfensterLayout.h"
#include "about.h"
#include "frmMain.h"
#include "frmOptions.h"
#include "frmZentrale.h"

#include "ActiveBar2.h"
#include "Einstellungen.h"
#include "Meldungen.h"
#include "Oberflaeche.h"
#include "SchriftFarbDialoge.h"
#include "startup/Datenbank.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These handlers mostly follow one path: a global setting is changed, the live toolbar is brought
// into line with it, and the value is saved under the Settings section. The handlers look up the
// main window at the moment of the click, so registration needs no window. The window arrangement
// works on the MDI area's viewport instead and saves nothing. AnsichtBefehleEinrichten at the end
// ties the handlers to tool names, together with the password slot, the close question and the
// focus rule that the dispatcher applies around them.
const QString kSettings = QStringLiteral("Settings");

// Null while there is no main window. The callers test for that, so a setting can still be changed
// and saved without a toolbar.
ActiveBar2* leiste()
{
    frmMain* f = frmMain::Instanz();
    return f ? f->Leiste() : nullptr;
}

void speichern(const QString& schluessel, const QString& wert) { SaveSetting(gAnwendungsTitel, kSettings, schluessel, wert); }

// Main toolbar or status band shown or hidden; the flag is kept as a word.
void leisteUmschalten(bool& flag, const char* band, const QString& werkzeug, const QString& schluessel)
{
    // flag refers to the global setting itself; it is flipped before the toolbar is looked up, so
    // the setting and its saved word stay in step even when there is no bar to update.
    flag = !flag;
    if (ActiveBar2* l = leiste()) {
        if (ABBand* b = l->band(QString::fromUtf8(band)))
            b->setVisible(flag);
        // The tool with the check mark sits in the view band, not in the band being shown or
        // hidden, so the two are looked up and tested separately.
        if (ABTool* t = l->tool(QString::fromUtf8(kBandAnsicht), werkzeug))
            t->setChecked(flag);
        l->RecalcLayout();
    }
    speichern(schluessel, FlagText(flag));
}

// Makes the tools of a band behave like radio buttons. The chosen tool is checked last because the
// loop may just have cleared it too; clicking the tool that is already checked therefore leaves it
// checked.
void nurDiesesHaken(const char* band, ABTool& gewaehlt)
{
    if (ActiveBar2* l = leiste())
        if (ABBand* b = l->band(QString::fromUtf8(band)))
            for (ABTool* t : b->tools())
                t->setChecked(false);
    gewaehlt.setChecked(true);
}

void symbolgroesse(ABTool& tool)
{
    nurDiesesHaken(kBandAnpassenGroesse, tool);
    // One handler serves both sizes and tells them apart by name: mpklein gives true, mpgross
    // gives false.
    gIconToolbarKlein = tool.name() == QLatin1String("mpklein");
    if (frmMain* f = frmMain::Instanz())
        f->AnpassenTexteSetzen(*f->Leiste(), gIconToolbarKlein, true);
    speichern(QStringLiteral("IconToolbarKlein"), FlagText(gIconToolbarKlein));
    // Without an open database or a loaded data centre there is no list to refresh.
    if (gDatenbank)
        if (frmZentrale* z = frmZentrale::Instanz())
            z->ListenRefresh();
}

void textposition(ABTool& tool)
{
    nurDiesesHaken(kBandAnpassenText, tool);
    // The caption position is the tool's id less 1100: id 1100 gives 0, id 1103 gives 3. The ids
    // of the mpText tools must keep to this numbering, because the result goes straight to
    // setCaptionPosition and into the settings.
    gToolbarTextanzeige = qint16(tool.id() - 1100);
    if (ActiveBar2* l = leiste()) {
        for (ABBand* b : l->bands()) {
            // Only normal bands follow the setting; tools in bands of another type keep their
            // caption and style.
            if (b->type() != AB::BandNormal)
                continue;
            for (ABTool* t : b->tools()) {
                t->setCaptionPosition(gToolbarTextanzeige);
                // Position 0 means no caption at all, so the style drops to the picture alone; any
                // other position shows both.
                t->setStyle(gToolbarTextanzeige == 0 ? AB::StylePicture : AB::StylePictureCaption);
            }
        }
        l->RecalcLayout();
    }
    speichern(QStringLiteral("ToolbarTextanzeige"), QString::number(gToolbarTextanzeige));
}

// Chooses the window font (true) or the menu font (false). The reference points at the global
// font, so nothing may be written to it before the dialog has been confirmed; cancelling leaves it
// as it was.
void schriftWaehlen(bool fensterSchrift)
{
    QFont& schrift = fensterSchrift ? gFensterSchrift : gMenueSchrift;
    FontViewDLG dialog;
    dialog.FontName(schrift.family());
    dialog.FontSize(FontViewDLG::GanzePunkte(schrift.pointSizeF()));
    dialog.Owner(frmMain::Instanz());
    if (!dialog.Show())
        return;
    // Only family and size are taken over, so weight and slant of the global font survive. The
    // size is set in whole points.
    schrift.setFamily(dialog.FontName());
    schrift.setPointSize(dialog.FontSize());
    if (fensterSchrift) {
        const QList<QWidget*> fenster = GeladeneFenster();
        // Starts at the second entry, so an empty or one-element list does nothing. Null entries
        // are passed over, and the main window is left out by its object name.
        for (int i = 1; i < fenster.size(); ++i)
            if (fenster.at(i) && fenster.at(i)->objectName() != QLatin1String("frmMain"))
                SchriftartenZuweisen(fenster.at(i));
        // The data centre's list is built again when the user can see it.
        if (gDatenbank)
            if (frmZentrale* z = frmZentrale::Instanz(); z && z->isVisible())
                z->ListenRefresh();
    }
    // Runs for both fonts, so the toolbar texts are set again after a change of the window font
    // too.
    if (frmMain* f = frmMain::Instanz())
        f->AnpassenTexteSetzen(*f->Leiste(), gIconToolbarKlein, true);
}

// Child windows one below the other (senkrecht false) or side by side, each as wide or as high
// as the area; minimised ones stay where they are.
void kacheln(bool nebeneinander)
{
    frmMain* f = frmMain::Instanz();
    if (!f)
        return;
    QMdiArea* mdi = f->MDIBereich();
    QList<QMdiSubWindow*> offen;
    for (QMdiSubWindow* w : mdi->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            offen << w;
    if (offen.isEmpty())
        return;
    // Child windows are positioned relative to the viewport, so its rectangle is the area to
    // divide, with its origin at 0, 0.
    const QRect flaeche = mdi->viewport()->rect();
    const int n = int(offen.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = offen.at(i);
        // A maximised window has to return to its normal state before it can take a tile's
        // geometry.
        if (w->isMaximized())
            w->showNormal();
        if (nebeneinander) {
            // Both edges are computed from the index, not from a rounded width, so each window
            // starts where the one before it ends and the last reaches the border. With a width of
            // 1000 and three windows the edges are 0, 333, 666 and 1000, giving widths of 333, 333
            // and 334.
            const int x0 = flaeche.width() * i / n, x1 = flaeche.width() * (i + 1) / n;
            w->setGeometry(x0, 0, x1 - x0, flaeche.height());
        } else {
            const int y0 = flaeche.height() * i / n, y1 = flaeche.height() * (i + 1) / n;
            w->setGeometry(0, y0, flaeche.width(), y1 - y0);
        }
    }
}

// Minimised child windows in a row along the bottom edge.
void symboleAnordnen()
{
    frmMain* f = frmMain::Instanz();
    if (!f)
        return;
    QMdiArea* mdi = f->MDIBereich();
    const QRect flaeche = mdi->viewport()->rect();
    // y is the bottom edge of the current row, x the next free position in it.
    int x = 0, y = flaeche.height();
    for (QMdiSubWindow* w : mdi->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize g = w->size();
        // Starts a new row above when the window no longer fits. In an area 500 wide, windows of
        // 200 land at 0 and 200; the third would end at 600 and wraps to 0. The test x > 0 keeps a
        // window wider than the whole area from skipping a row that is still empty.
        if (x > 0 && x + g.width() > flaeche.width()) {
            x = 0;
            y -= g.height();
        }
        // move takes the top left corner, hence the height is subtracted from the row's bottom
        // edge.
        w->move(x, y - g.height());
        x += g.width();
    }
}

void infoZeigen() { InfoUeberZeigen(); }

} // namespace

// The braces fill Befehl in member order: action, password slot, close question, focus. The names
// must match the tools' names exactly, umlauts and case included.
void AnsichtBefehleEinrichten(Befehlsverteiler& v)
{
    // With NachAusfuehren a refused password of slot 15 does not move the focus.
    v.Registrieren(QStringLiteral("ansichtoptionen"), {[](ABTool&) {
                                                          frmOptions dialog(frmMain::Instanz());
                                                          dialog.exec();
                                                      },
                                                      15, false, Fokus::NachAusfuehren});
    v.Registrieren(QStringLiteral("ansichtsymbolleiste"), {[](ABTool&) {
                                                              leisteUmschalten(gHauptSymbolleisteAnzeigen, kBandHauptleiste,
                                                                               QStringLiteral("ansichtsymbolleiste"),
                                                                               QStringLiteral("HauptSymbolleisteAnzeigen"));
                                                          },
                                                          0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("ansichtstatusleiste"), {[](ABTool&) {
                                                              leisteUmschalten(gHauptStatusleisteAnzeigen, kBandStatus,
                                                                               QStringLiteral("ansichtstatusleiste"),
                                                                               QStringLiteral("HauptStatusleisteAnzeigen"));
                                                          },
                                                          0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("ansichtmen\u00fcanpassen"), {[](ABTool&) {
                                                                   if (ActiveBar2* l = leiste())
                                                                       l->Customize(0);
                                                               },
                                                               0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("ansichtmen\u00fcpersonalisiert"), {[](ABTool& tool) {
                                                                         if (ActiveBar2* l = leiste()) {
                                                                             // Any value other than 0 counts as switched on and
                                                                             // goes back to 0. The check mark is read back from
                                                                             // the bar, so it shows the state the bar really
                                                                             // holds.
                                                                             l->setPersonalizedMenus(l->personalizedMenus() == 0 ? 1 : 0);
                                                                             tool.setChecked(l->personalizedMenus() != 0);
                                                                             l->RecalcLayout();
                                                                         }
                                                                     },
                                                                     0, false, Fokus::Nie});
    v.Registrieren({QStringLiteral("mpklein"), QStringLiteral("mpgross")}, {symbolgroesse, 0, false, Fokus::Nie});
    v.Registrieren({QStringLiteral("mpTextaus"), QStringLiteral("mpTextlinks"), QStringLiteral("mpTextrechts"),
                    QStringLiteral("mpTextoben"), QStringLiteral("mpTextunten")},
                   {textposition, 0, false, Fokus::Nie});
    v.Registrieren({QStringLiteral("ansichtschriftfenster"), QStringLiteral("Schriftart")},
                   {[](ABTool&) { schriftWaehlen(true); }, 0, false, Fokus::Immer});
    v.Registrieren(QStringLiteral("ansichtschriftsymbolleiste"), {[](ABTool&) { schriftWaehlen(false); }, 0, false, Fokus::Immer});

    // Builds a command from a QMdiArea member function without arguments. The pointer is captured
    // by value because the command outlives this call, and the main window is looked up only on
    // the click.
    auto mdi = [](void (QMdiArea::*aufruf)()) {
        return Befehl{[aufruf](ABTool&) {
                          if (frmMain* f = frmMain::Instanz())
                              (f->MDIBereich()->*aufruf)();
                      },
                      0, false, Fokus::Nie};
    };
    v.Registrieren(QStringLiteral("mi\u00dcberlappend"), mdi(&QMdiArea::cascadeSubWindows));
    v.Registrieren(QStringLiteral("miUntereinander"), {[](ABTool&) { kacheln(false); }, 0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("miNebeneinander"), {[](ABTool&) { kacheln(true); }, 0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("miSymboleanordnen"), {[](ABTool&) { symboleAnordnen(); }, 0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("miAlleschlie\u00dfen"), {[](ABTool&) { FensterAlleSchliessen(2); }, 0, false, Fokus::Nie});

    v.Registrieren(QStringLiteral("Hilfethemen"), {[](ABTool&) { HilfeZeigen(0); }, 0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("SucheninderHilfe"), {[](ABTool&) { HilfeSucheZeigen(); }, 0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("Direkthilfe"), {[](ABTool&) {
                                                      if (ActiveBar2* l = leiste())
                                                          l->setWhatsThisHelpMode(true);
                                                  },
                                                  0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("Info\u00fcber"), {[](ABTool&) { infoZeigen(); }, 0, false, Fokus::Immer});

    // The windows of other parts: password and close question first, as their commands will
    // (the structure generator and the global change window register their own commands).
    v.Registrieren(QStringLiteral("Webupdate"), {[](ABTool&) { Dienste().UpdateWebStarten(UpdateWebDatenErmitteln()); }, 0, true, Fokus::Immer});
}
