/*
 * Fills an ActiveBar2 with menus, toolbar, status band and window list from tables written in the
 * code. Each table row goes through bandAnlegen to werkzeugAnlegen, which numbers the tool from
 * the shared counter naechsteId and copies the row's strings into it. What a row cannot express,
 * such as a sub-band, a control type or a shortcut, is set afterwards on the tool found by its
 * name, so the band has to be built first and the names have to agree exactly.
 * AlteMenuetitelNachfuehren instead works on a bar that already has its menu band and adjusts two
 * captions there.
 */
#include "HauptfensterLayout.h"

#include "ActiveBar2.h"

#include <initializer_list>

namespace {
// One designed tool: name, caption, description (menus) or tooltip (toolbars), tag (icon name).
struct Entwurf {
    // Later lookups through band->tool() use this name, so a change here has to be made there as
    // well.
    const char* name;
    const char* caption;
    const char* text;
    const char* tag;
};

// Numbers the tools made from table rows and the menu bar titles; the text display tools have
// numbers of their own. Separators use up a number too.
int naechsteId = 1;

ABTool* werkzeugAnlegen(ABBand* band, const Entwurf& e, bool beschreibung)
{
    const QString name = QString::fromUtf8(e.name);
    ABTool* tool = band->addTool(naechsteId++, name);
    // A separator is recognised by its name alone, in the menu or the toolbar spelling, and
    // returns before caption, text and tag are set.
    if (name == QStringLiteral("miSeparator") || name == QStringLiteral("mcSeparator")) {
        tool->setControlType(AB::ToolSeparator);
        return tool;
    }
    tool->setCaption(QString::fromUtf8(e.caption));
    if (beschreibung)
        tool->setDescription(QString::fromUtf8(e.text));
    else
        tool->setToolTipText(QString::fromUtf8(e.text));
    tool->setTag(QString::fromUtf8(e.tag));
    return tool;
}

// Tools are added in the order of the rows. An empty list gives a band whose tools the caller adds
// itself, as for the menu bar.
ABBand* bandAnlegen(ActiveBar2& leiste, const char* name, const char* caption, int art,
                    std::initializer_list<Entwurf> werkzeuge, bool beschreibung = true)
{
    ABBand* band = leiste.addBand(QString::fromUtf8(name));
    band->setCaption(QString::fromUtf8(caption));
    band->setType(art);
    for (const Entwurf& e : werkzeuge)
        werkzeugAnlegen(band, e, beschreibung);
    return band;
}

constexpr Entwurf kTrenner{"miSeparator", "", "", ""};

// Leaves the tool without a shortcut from here when the band lacks the name or setValue() returns
// false for the key text.
void tasteSetzen(ABBand* band, const char* name, const char* taste)
{
    ABShortCut s;
    if (ABTool* t = band->tool(QString::fromUtf8(name)); t && s.setValue(QString::fromUtf8(taste)))
        t->setShortcuts({s});
}
} // namespace

void AlteMenuetitelNachfuehren(ActiveBar2& leiste)
{
    ABBand* menue = leiste.band(QString::fromUtf8(kBandMenueleiste));
    if (!menue)
        return;
    const struct {
        const char* band;
        const char* alt;
        const char* neu;
    } titel[] = {{kBandFenster, "Fenster", "&Fenster"}, {kBandHilfe, "?", "&?"}};
    // The title's tool name is "m" plus the band name, as HauptfensterLayoutAufbauen forms it:
    // "mi?" gives "mmi?". The whole caption is compared, so "?" becomes "&?" and a second run
    // finds "&?" and changes nothing.
    for (const auto& t : titel)
        if (ABTool* tool = menue->tool(QStringLiteral("m") + QString::fromUtf8(t.band)); tool && tool->caption() == QString::fromUtf8(t.alt))
            tool->setCaption(QString::fromUtf8(t.neu));
}

void HauptfensterLayoutAufbauen(ActiveBar2& leiste)
{
    // Restarting at 1 gives the same numbers on every build: the menu titles get 1 to 5, the
    // thirteen rows of the Datei band 6 to 18, and the Bearbeiten band starts at 19. A row
    // inserted in one table shifts the numbers of the rows after it.
    naechsteId = 1;
    // No rows here, because a menu title needs a sub-band and Entwurf has no column for one; the
    // loop below adds the titles.
    ABBand* menue = bandAnlegen(leiste, kBandMenueleiste, "Men\u00fcleiste", AB::BandMenuBar, {});
    const std::initializer_list<std::pair<const char*, const char*>> menues = {
        {"&Datei", kBandDatei}, {"&Bearbeiten", kBandBearbeiten}, {"A&nsicht", kBandAnsicht},
        {"&Fenster", kBandFenster}, {"&?", kBandHilfe}};
    for (const auto& [caption, band] : menues) {
        ABTool* t = menue->addTool(naechsteId++, QStringLiteral("m") + QString::fromUtf8(band));
        t->setCaption(QString::fromUtf8(caption));
        // Links the title to its popup by name; the popup bands themselves are created after this
        // loop.
        t->setSubBand(QString::fromUtf8(band));
    }

    ABBand* datei = bandAnlegen(leiste, kBandDatei, "Datei", AB::BandPopup, {
        {"dateineu", "&Neu", "Neue Datenbank erzeugen", "dateineu32"},
        {"datei\u00f6ffnen", "\u00d6&ffnen", "Vorhandene Datenbank \u00f6ffnen", "datei\u00f6ffnen32"},
        {"dateischlie\u00dfen", "S&chlie\u00dfen", "Aktuelle Datenbank schlie\u00dfen", "dateischlie\u00dfen32"},
        kTrenner,
        {"dateispeichern", "&Speichern", "Aktuelle Datenbank speichern", "dateispeichern32"},
        {"dateispeichernunter", "Speichern unter...", "Datenbank unter einem anderen Dateinamen speichern", "dateispeichernunter32"},
        kTrenner,
        {"dateikomprimieren", "&Komprimieren...", "Datenbank komprimieren", ""},
        {"dateireparieren", "Reparieren...", "Reparaturversuch durchf\u00fchren", "reparatur32"},
        {"dateisichern", "Sichern...", "Datensicherung durchf\u00fchren", "sichern32"},
        {"dateir\u00fccksichern", "R\u00fccksichern...", "Datenr\u00fccksicherung durchf\u00fchren", "r\u00fccksichern32"},
        kTrenner,
        {"Ende", "&Ende", "Programm beenden", "Ende"},
    });
    tasteSetzen(datei, "dateineu", "Control+N");
    tasteSetzen(datei, "datei\u00f6ffnen", "Control+O");
    bandAnlegen(leiste, kBandBearbeiten, "Bearbeiten", AB::BandPopup, {
        {"bearbeitendatenzentrale", "Datenzentrale", "Datenzentrale anzeigen", ""},
        {"bearbeitenstrukturgenerator", "Struktur-Generator", "Struktur-Generator zur Bearbeitung der Datenstrukturen aufrufen", "struktur32"},
        kTrenner,
        {"bearbeitenimport", "Import...", "Datenimport aufrufen", "import32"},
        {"bearbeitenexport", "Export...", "Datenexport aufrufen", "export32"},
        kTrenner,
        {"bearbeitenglobales\u00e4ndern", "Globales \u00c4ndern", "Globales \u00c4ndern aufrufen", "Globales\u00c4ndern32"},
        {"bearbeitenglobalesl\u00f6schen", "Globales L\u00f6schen", "Globales L\u00f6schen aufrufen", "GlobalesL\u00f6schen32"},
        {"bearbeitenhochz\u00e4hlautomatik", "Hochz\u00e4hlautomatik", "Hochz\u00e4hlautomatik aufrufen", "Hochz\u00e4hlautomatik32"},
    });
    ABBand* ansicht = bandAnlegen(leiste, kBandAnsicht, "Ansicht", AB::BandPopup, {
        {"ansichtmen\u00fcanpassen", "&Men\u00fcsystem anpassen...", "Men\u00fcsystem anpassen, Symbolleisten erzeugen etc.", ""},
        {"ansichtsymbolleiste", "Symbolleiste anzeigen", "Symbolleiste im Hauptfenster ein/ausschalten", ""},
        {"ansichtstatusleiste", "Statusleiste anzeigen", "Statusleiste im Hauptfenster ein/ausschalten", ""},
        {"ansichtmen\u00fcpersonalisiert", "Reduziertes Men\u00fcsystem", "Reduziertes Men\u00fcsystem (personalsiert) ein/ausschalten", ""},
        {"ansichttextanpassen", "Texte \u00e4ndern...", "Texte der Hauptsymbolleiste \u00e4ndern", ""},
        {"ansichttextanzeige", "Textanzeige", "Einstellung, wie Texte in der Symbolleiste angezeigt werden sollen", ""},
        {"ansichtsymbolgr\u00f6\u00dfe", "Symbolgr\u00f6\u00dfe", "Einstellung, wie Symbole in der Symbolleiste angezeigt werden sollen", ""},
        kTrenner,
        {"ansichtschriftfenster", "Schrift Arbeitsfenster", "Schriftart f\u00fcr Arbeitsfenster einstellen", "schrift32"},
        {"ansichtschriftsymbolleiste", "Schrift Symbolleisten", "Schriftart f\u00fcr Symbolleisten einstellen", "schrift32"},
        kTrenner,
        {"ansichtoptionen", "Optionen", "Weitere Einstelloptionen anzeigen", "Optionen32"},
    });
    // These two entries open popups that are created near the end of this function. The result of
    // tool() is used unchecked, so both names must match rows of the table above.
    ansicht->tool(QStringLiteral("ansichttextanzeige"))->setSubBand(QString::fromUtf8(kBandAnpassenText));
    ansicht->tool(QStringLiteral("ansichtsymbolgr\u00f6\u00dfe"))->setSubBand(QString::fromUtf8(kBandAnpassenGroesse));

    ABBand* fenster = bandAnlegen(leiste, kBandFenster, "Fenster", AB::BandPopup, {
        {"mi\u00dcberlappend", "\u00dcberlappend", "Ge\u00f6ffnete Arbeitsfenster \u00fcberlappend anordnen", "FensterGestapelt"},
        {"miUntereinander", "Untereinander", "Ge\u00f6ffnete Arbeitsfenster untereinander anordnen", "FensterUntereinander"},
        {"miNebeneinander", "Nebeneinander", "Ge\u00f6ffnete Arbeitsfenster nebeneinander anordnen", "FensterNebeneinander"},
        {"miSymboleanordnen", "Symbole anordnen", "Minimierte Arbeitsfenstersymbole neu anordnen", ""},
        {"miAlleschlie\u00dfen", "Alle schlie\u00dfen", "Alle offenen Fenster schlie\u00dfen", ""},
        {"miFensterliste", "Fensterliste", "", ""},
    });
    fenster->tool(QStringLiteral("miFensterliste"))->setControlType(AB::ToolWindowList);

    bandAnlegen(leiste, kBandHilfe, "?", AB::BandPopup, {
        {"Hilfethemen", "&Hilfethemen...", "Hilfs\u00fcbersicht anzeigen", "Hilfe32"},
        {"SucheninderHilfe", "&Suchen in der Hilfe...", "Suchen in der Hilfe", ""},
        {"Direkthilfe", "&Direkthilfe", "Direkthilfe", "Direkthilfe32"},
        kTrenner,
        {"Webupdate", "Update im Web suchen", "Im Internet nach einem Release-Update suchen", "webupdate32"},
        {"Info\u00fcber", "Info \u00fcber...", "Infofenster anzeigen", ""},
    });

    // The main toolbar: tools without a tooltip of their own carry their menu description.
    constexpr Entwurf kLeistenTrenner{"mcSeparator", "", "", ""};
    // Many names repeat those of the menus, but each is a separate tool: "dateineu" has number 6
    // and tag "dateineu32" in the menu, 52 and "dateineu" here. The closing false sends the text
    // column to the tooltip.
    ABBand* haupt = bandAnlegen(leiste, kBandHauptleiste, "Funktionsleiste", AB::BandNormal, {
        {"dateineu", "Neu", "Neue Datenbank erzeugen", "dateineu"},
        {"datei\u00f6ffnen", "\u00d6ffnen", "Vorhandene Datenbank \u00f6ffnen", "datei\u00f6ffnen"},
        {"dateispeichern", "Speichern", "Aktuelle Datenbank speichern", "dateispeichern"},
        kLeistenTrenner,
        {"transaktionbeginnen", "Transaktion", "Transaktion beginnen", "transaktion"},
        {"transaktionupdate", "Update", "Transaktion speichern und beenden ", "Update"},
        {"transaktionrollback", "Rollback", "Transaktion zur\u00fccknehmen und beenden", "rollback"},
        kLeistenTrenner,
        {"bearbeitenstrukturgenerator", "Strukturen", "Struktur-Generator zur Bearbeitung der Datenstrukturen aufrufen", "struktur"},
        {"dateisichern", "Sichern", "Datensicherung", "Sichern"},
        {"ansichtschriftfenster", "Schrift", "Schriftart f\u00fcr Arbeitsfenster einstellen", "schrift"},
        {"ansichtoptionen", "Optionen", "Allgemeine Einstellungen", "Optionen"},
        kLeistenTrenner,
        {"Ende", "Ende", "Programm beenden", "abbruch"},
    }, false);
    haupt->setDockingArea(AB::DockTop);
    haupt->setDockLine(0);

    ABBand* status = bandAnlegen(leiste, kBandStatus, "Statuszeile", AB::BandStatusBar, {
        {"Hilfstext", "Bereit", "", ""},
        {"AktiveDatenbank", "<keine aktive Datenbank>", "Momentan ist keine Datenbank ge\u00f6ffnet (Auswahl per Mausklick)", ""},
        {"Datum", "", "Aktuelles Tagesdatum", ""},
    }, false);
    // werkzeugAnlegen sets a control type for separators alone, so the status fields are made
    // labels here, once the band exists.
    status->tool(QStringLiteral("Hilfstext"))->setControlType(AB::ToolLabel);
    status->tool(QStringLiteral("AktiveDatenbank"))->setControlType(AB::ToolLabel);
    // Today's date, written by the main window through the program's date format.
    status->tool(QStringLiteral("Datum"))->setControlType(AB::ToolLabel);
    status->setDockingArea(AB::DockBottom);

    ABBand* text = bandAnlegen(leiste, kBandAnpassenText, "Textanzeige Symbolleiste", AB::BandPopup, {});
    const char* const textNamen[] = {"mpTextaus", "mpTextlinks", "mpTextrechts", "mpTextoben", "mpTextunten"};
    const char* const textCaptions[] = {"Aus", "Links", "Rechts", "Oben", "Unten"};
    // These tools bypass the counter: i runs from 1100 for "mpTextaus" to 1104 for "mpTextunten",
    // whatever rows are added elsewhere. Both arrays are read with the same index, so a new entry
    // needs a place in each and a higher loop limit.
    for (int i = 0; i < 5; ++i)
        text->addTool(1100 + i, QString::fromUtf8(textNamen[i]))->setCaption(QString::fromUtf8(textCaptions[i]));
    bandAnlegen(leiste, kBandAnpassenGroesse, "Symbolgr\u00f6\u00dfe", AB::BandPopup, {
        {"mpklein", "Klein", "", ""},
        {"mpgross", "Gro\u00df", "", ""},
    });
    ABBand* liste = bandAnlegen(leiste, kBandMdiListe, "Fensterliste", AB::BandNormal, {
        {"OffeneMDIFenster", "", "", ""},
    });
    liste->tool(QStringLiteral("OffeneMDIFenster"))->setControlType(AB::ToolWindowList);
    liste->setDockingArea(AB::DockTop);
    liste->setDockLine(1);
    // The band is built with its window list but starts hidden; the Fenster menu has a window list
    // tool of its own.
    liste->setVisible(false);
}
