// The main window's toolbar settings: the German texts of the menu and toolbar control, the
// entries the program adds to its system popups, and re-applying icons, check marks and the
// visibility of the main toolbar and status band.
#include "frmMain.h"

#include "HauptfensterLayout.h"

#include "Oberflaeche.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include "ActiveBar2.h"

#include <QLocale>

namespace {
// Pairs a text number of the control with its German wording. AnpassenTexteSetzen reads the
// wording with fromUtf8, so the literals must be compiled as UTF-8.
struct Text {
    int nummer;
    const char* text;
};

// The control's built-in texts, in the order they are given (23 and 42 keep the control's own).
constexpr Text kTexte[] = {
    {0, "Anpassen"}, {1, "Symbolleiste"}, {2, "Neu"}, {3, "Neue Symbolleiste anlegen"}, {4, "Name der Symbolleiste"},
    {5, "Umbenennen"}, {6, "Symbolleiste umbenennen"}, {7, "L\u00f6schen"}, {8, "Symbolleiste l\u00f6schen"},
    {9, "Sind Sie sicher, dass Sie die Symbolleiste l\u00f6schen wollen?"}, {10, "Zur\u00fccksetzen"}, {11, "Befehle"},
    {12, "Optionen"}, {13, "Symbole vergr\u00f6\u00dfern"}, {14, "Quickinfo anzeigen"},
    {15, "Tastenkombinationen in Quickinfo anzeigen"}, {16, "Men\u00fcanimation"}, {17, "(Keine)"}, {18, "Abwechselnd"},
    {19, "Entfalten"}, {20, "Abrollen"}, {21, "Tastatur..."}, {22, "Schlie\u00dfen"}, {24, "Abbruch"}, {25, "Kategorien"},
    {26, "Befehle"}, {27, "Neue Tastenkombination dr\u00fccken"}, {28, "Momentane Tastenkombination"}, {29, "Zuweisen"},
    {30, "Entfernen"}, {31, "Alle zur\u00fccksetzen"}, {32, "Beschreibung"}, {33, "Anpassen.."},
    {34, "Tastenkombinationen anpassen"}, {35, "Men\u00fcs zeigen zuletzt verwendete Befehle zuerst an"},
    {36, "Nach kurzer Verz\u00f6gerung vollst\u00e4ndige Men\u00fcs anzeigen"}, {37, "Zur\u00fccksetzen"},
    {38, "Weitere Optionen"}, {39, "Personalisierte Men\u00fcs"}, {40, "Befehlsbeschreibung"},
    {41, "Weitere Schaltfl\u00e4chen"}, {45, "Auswahl \u00e4ndern"}, {43, "Strg+"}, {44, "Umschalt+"}, {46, "Minimieren"},
    {47, "Wiederherstellen"}, {48, "Schlie\u00dfen"},
};

// Treats the tools of a band like a group of radio buttons: the tool at the given position is
// checked and the others are unchecked. With position 2 the third tool gets the mark; a position
// outside the band clears every mark.
void haken(ABBand* band, int position)
{
    // A control without this band is left alone, so callers can pass the result of band()
    // unchecked.
    if (!band)
        return;
    for (int i = 0; i < band->toolCount(); ++i)
        band->tool(i)->setChecked(i == position);
}

// Uses the default locale for the size, so 8.25 points reads "(8,25)" after the family name on a
// German system.
QString schriftText(const QFont& schrift)
{
    return schrift.family() + QStringLiteral(" (") + QLocale().toString(schrift.pointSizeF()) + QLatin1Char(')');
}
} // namespace

// Brings the control in line with the program-wide values and can be run repeatedly. Bands or
// tools the control does not have are skipped. anpassenBeendet calls it again after the user has
// changed something.
void frmMain::AnpassenTexteSetzen(ActiveBar2& leiste, bool klein, bool ueberspringeTexte)
{
    ToolbarIconsZuweisen(leiste, klein);
    haken(leiste.band(QString::fromUtf8(kBandAnpassenText)), gToolbarTextanzeige);
    // The order of the tools in this band matters: the first stands for small icons, the second
    // for large ones.
    haken(leiste.band(QString::fromUtf8(kBandAnpassenGroesse)), klein ? 0 : 1);
    if (!ueberspringeTexte)
        for (const Text& t : kTexte)
            leiste.setLocalizedText(t.nummer, QString::fromUtf8(t.text));
    // The entries of this band mirror global values: the two font captions are rebuilt from the
    // fonts and the check marks follow the visibility flags.
    if (ABBand* ansicht = leiste.band(QString::fromUtf8(kBandAnsicht))) {
        if (leiste.personalizedMenus() != 0)
            if (ABTool* t = ansicht->tool(QStringLiteral("ansichtmen\u00fcpersonalisiert")))
                t->setChecked(true);
        if (ABTool* t = ansicht->tool(QStringLiteral("ansichtschriftfenster")))
            t->setCaption(QStringLiteral("Schrift Arbeitsfenster: ") + schriftText(gFensterSchrift));
        if (ABTool* t = ansicht->tool(QStringLiteral("ansichtschriftsymbolleiste")))
            t->setCaption(QStringLiteral("Schrift Symbolleisten: ") + schriftText(gMenueSchrift));
        if (ABTool* t = ansicht->tool(QStringLiteral("ansichtsymbolleiste")))
            t->setChecked(gHauptSymbolleisteAnzeigen);
        if (ABTool* t = ansicht->tool(QStringLiteral("ansichtstatusleiste")))
            t->setChecked(gHauptStatusleisteAnzeigen);
    }
    if (ABBand* b = leiste.band(QString::fromUtf8(kBandHauptleiste)))
        b->setVisible(gHauptSymbolleisteAnzeigen);
    if (ABBand* b = leiste.band(QString::fromUtf8(kBandStatus)))
        b->setVisible(gHauptStatusleisteAnzeigen);
    // Comes last, because icons, captions and band visibility set above all change the space the
    // bands need.
    leiste.RecalcLayout();
}

// Adjusts the control's own popups by band name just before they are used. Each branch that
// switches the system popups off needs its band name in bandSchliesst as well, otherwise they stay
// off after the popup closes.
void frmMain::bandOeffnet(ABBand* band)
{
    const QString name = band->name();
    if (name == QStringLiteral("popupMoreTools")) {
        m_leiste->setSystemPopupsEnabled(false);
        // The last tool is the one renamed; the count check keeps an empty band from being asked
        // for tool -1.
        if (band->toolCount() > 0)
            band->tool(band->toolCount() - 1)->setCaption(QStringLiteral("Schaltfl\u00e4chen hinzuf\u00fcgen/entfernen"));
    } else if (name == QStringLiteral("DDpopupAllToolsDD")) {
        // Hides the last tool but one: of five tools that is index 3. This branch leaves the
        // system popups on, so bandSchliesst does not list the name.
        if (band->toolCount() > 1)
            band->tool(band->toolCount() - 2)->setVisible(false);
    } else if (name == QStringLiteral("SysCustomize")) {
        m_leiste->setSystemPopupsEnabled(false);
        ABTool* text = band->addTool(8001, QStringLiteral("Textanzeige"));
        text->setCaption(QStringLiteral("Textanzeige"));
        // The submenu is the same band whose marks haken sets from gToolbarTextanzeige, so it
        // opens with the current choice checked.
        text->setSubBand(QString::fromUtf8(kBandAnpassenText));
        ABTool* groesse = band->addTool(8002, QStringLiteral("Symbolgr\u00f6\u00dfe"));
        groesse->setCaption(QStringLiteral("Symbolgr\u00f6\u00dfe"));
        groesse->setSubBand(QString::fromUtf8(kBandAnpassenGroesse));
        band->addTool(8003, QStringLiteral("mTextanpassen"))->setCaption(QStringLiteral("Texte \u00e4ndern..."));
    } else if (name == QStringLiteral("SysMDI")) {
        m_leiste->setSystemPopupsEnabled(false);
        // Captions are assigned by position. The null entry leaves the sixth tool's caption alone,
        // and the 7 in the loop must match the length of this array.
        const char* const captions[] = {"Wiederherstellen", "Verschieben", "Gr\u00f6\u00dfe \u00e4ndern", "Minimieren", "Maximieren",
                                        nullptr, "Schlie\u00dfen"};
        for (int i = 0; i < 7 && i < band->toolCount(); ++i)
            if (captions[i])
                band->tool(i)->setCaption(QString::fromUtf8(captions[i]));
        if (band->toolCount() > 6) {
            ABTool* schliessen = band->tool(6);
            // The old shortcuts are cleared first so that Control+F4 is the only one left on this
            // tool.
            schliessen->setShortcuts({});
            schliessen->addShortcut(QStringLiteral("Control+F4"));
        }
        // The entry is added from three loaded windows up; with two it is left out. Its id 8003 is
        // also used for "mTextanpassen" in SysCustomize, so the id alone does not tell the two
        // tools apart.
        if (GeladeneFenster().size() > 2) {
            ABTool* naechstes = band->addTool(8003, QStringLiteral("N\u00e4chstes Fenster"));
            naechstes->setCaption(QStringLiteral("N\u00e4chstes Fenster"));
            naechstes->addShortcut(QStringLiteral("Control+F6"));
        }
    }
}

void frmMain::bandSchliesst(ABBand* band)
{
    const QString name = band->name();
    if (name == QStringLiteral("popupMoreTools") || name == QStringLiteral("SysCustomize") || name == QStringLiteral("SysMDI"))
        m_leiste->setSystemPopupsEnabled(true);
}

// Runs the other way round from AnpassenTexteSetzen: it first takes the control's state over into
// the program, then re-applies the settings if something was changed.
void frmMain::anpassenBeendet(bool geaendert)
{
    if (ABTool* t = m_leiste->tool(QString::fromUtf8(kBandAnsicht), QStringLiteral("ansichtmen\u00fcpersonalisiert")))
        t->setChecked(m_leiste->personalizedMenus() != 0);
    // Must be read before AnpassenTexteSetzen runs, which sets the band's visibility from this
    // flag and would otherwise undo the user's choice. The status band is not read back.
    if (ABBand* b = m_leiste->band(QString::fromUtf8(kBandHauptleiste)))
        gHauptSymbolleisteAnzeigen = b->visible();
    if (geaendert)
        AnpassenTexteSetzen(*m_leiste, gIconToolbarKlein, false);
}

void frmMain::direkthilfe(ABBand*, ABTool* tool)
{
    // A missing tool, or one with an id of zero or less, brings up no help topic.
    if (tool && tool->id() > 0)
        HilfeThemaZeigen(tool->id(), tool->name());
}
