/*
 * Turns a definition text into the bands and tools of a window toolbar and supplies the tooltips
 * for the record navigator. The builder splits the definition with TextZerlegen, first into
 * entries and then each entry into fields, and makes one tool or separator per entry. Icon size,
 * caption display and font come from program-wide settings that are read during the build, so a
 * later change to them does not reach a toolbar already built. The tooltip part is separate: it
 * maps the button code under the mouse to a fixed German text.
 */
#include "Symbolleiste.h"

#include "ActiveBar2.h"
#include "Ordner.h"
#include "Programmzustand.h"
#include "SSDBData.h"
#include "Texte.h"

// After a build this points to the status text tool if there is one, otherwise to the video tool,
// otherwise to the last tool or separator of the definition.
ABTool* gToolObjekt = nullptr;

namespace {

// TextZerlegen puts the fields at 1 to n, so n is counted from 1 here. Entries may leave out
// trailing fields: for "Neu;&Neu", field 4 comes back empty and not as an index error.
QString feld(const QStringList& felder, int n)
{
    return n < felder.size() ? felder.at(n) : QString();
}

ABBand* leisteAnlegen(ActiveBar2& toolbar, const QString& name, bool oben, int zeileOben, int zeileUnten)
{
    ABBand* band = toolbar.addBand(name);
    band->setCaption(name);
    band->setType(AB::BandNormal);
    band->setDockingArea(oben ? AB::DockTop : AB::DockBottom);
    band->setDockLine(oben ? zeileOben : zeileUnten);
    // Fixed in place, not closable, hidden while empty.
    band->setFlags(band->flags() | AB::FlagHideOnEmpty | AB::FlagNoClose | AB::FlagNoMove);
    return band;
}

} // namespace

void SymbolleisteAufbauen(ActiveBar2& toolbar, QWidget* navigator, qint16 funktionsleistenModus, bool oben,
                          qint16 navigationsleistenModus, const QString& definition, bool status)
{
    const QString endung = gIconFensterToolbarKlein ? QStringLiteral("16.ico") : QStringLiteral("32.ico");
    const QString modus = QString::number(funktionsleistenModus);

    ABBand* funktionen = leisteAnlegen(toolbar, kBandMaskenfunktionen, oben, 0, 1);
    funktionen->setVisible(funktionsleistenModus > 0);

    QStringList eintraege;
    TextZerlegen(definition, QStringLiteral("|"), eintraege);
    // Starts at 1 because index 0 of a split list holds no part. An empty definition still yields
    // one empty part and so one separator.
    for (int i = 1; i < eintraege.size(); ++i) {
        QStringList felder;
        TextZerlegen(eintraege.at(i), QStringLiteral(";"), felder);
        const QString name = feld(felder, 1);
        if (name.isEmpty()) {
            // The separator uses up its position as identifier, so in "A||B" the tool B gets 3,
            // not 2.
            gToolObjekt = funktionen->addTool(i, kToolTrennlinie);
            gToolObjekt->setControlType(AB::ToolSeparator);
            continue;
        }
        ABTool* tool = funktionen->addTool(i, name);
        gToolObjekt = tool;
        const QString icon = feld(felder, 3).isEmpty() ? name : feld(felder, 3);
        tool->setTag(icon);
        // The size ending is added to the icon name: an entry "Neu" without an icon field looks
        // for "Neu32.ico", or "Neu16.ico" with small icons. The tag holds the name without this
        // ending.
        const QString datei = DateiOhneGrossKleinFinden(gGrafikPfad, icon + endung);
        if (!datei.isEmpty())
            tool->loadPicture(datei);
        tool->setCaption(feld(felder, 2).isEmpty() ? name : feld(felder, 2));
        tool->setToolTipText(feld(felder, 4));
        tool->setCaptionPosition(gIconFensterToolbarTextanzeige);
        tool->setStyle(gIconFensterToolbarTextanzeige <= 0 ? AB::StylePicture : AB::StylePictureCaption);
        if (!feld(felder, 5).isEmpty()) {
            QStringList tasten;
            TextZerlegen(feld(felder, 5), QStringLiteral(","), tasten);
            QList<ABShortCut> liste;
            for (int k = 1; k < tasten.size(); ++k) {
                ABShortCut taste;
                // Only texts that setValue accepts enter the list, so one unreadable shortcut does
                // not cost the tool its others.
                if (taste.setValue(tasten.at(k)))
                    liste << taste;
            }
            tool->setShortcuts(liste);
        }
        if (!feld(felder, 6).isEmpty())
            tool->setVisible(feld(felder, 6).contains(modus));
    }

    if (navigationsleistenModus > 0) {
        ABBand* video = leisteAnlegen(toolbar, kBandVideoleiste, oben, 1, 0);
        ABTool* tool = video->addTool(kToolIdVideo, kToolVideo);
        gToolObjekt = tool;
        tool->setControlType(AB::ToolControl);
        tool->setCustom(navigator);
        tool->setCaption(tool->name());
        tool->setStyle(AB::StylePictureCaption);
    }

    if (status) {
        // Built without leisteAnlegen because this band has its own type and gets neither a dock
        // line nor the fixed-band flags.
        ABBand* leiste = toolbar.addBand(kBandStatusleiste);
        leiste->setCaption(kBandStatusleiste);
        leiste->setType(AB::BandStatusBar);
        leiste->setDockingArea(oben ? AB::DockTop : AB::DockBottom);
        ABTool* tool = leiste->addTool(kToolIdHilfstext, kToolHilfstext);
        gToolObjekt = tool;
        tool->setControlType(AB::ToolLabel);
        tool->setCaption(QString());
        tool->setCaptionPosition(AB::CaptionNone);
        tool->setStyle(AB::StylePictureCaption);
    }

    toolbar.setLocalizedText(43, QStringLiteral("Strg+"));
    toolbar.setLocalizedText(44, QStringLiteral("Umschalt+"));
    toolbar.setFont(gMenueSchrift);
    // Comes last so that the layout is computed with the finished bands and the font set just
    // before.
    toolbar.RecalcLayout();
}

QString NavigationsText(int code, bool* bekannt)
{
    // The position in this table is the navigator's button code, so entries must not be moved or
    // removed. Codes 0 to 2 are known but have empty texts, which is what clears the tooltip; code
    // 3 gives "Erster Datensatz". The texts are read as UTF-8, so the compiler must store the
    // literals in that encoding.
    static const char* const texte[] = {
        "", "", "",
        "Erster Datensatz",
        "Letzter Datensatz",
        "Vorherige Seite",
        "N\u00e4chste Seite",
        "Vorheriger Datensatz",
        "N\u00e4chster Datensatz",
        "Neuen Datensatz erzeugen",
        "Eingaben / \u00c4nderungen zur\u00fccksetzen",
        "Eingaben / \u00c4nderungen speichern",
        "Aktuellen Datensatz l\u00f6schen",
        "Zu n\u00e4chstem Datensatz gem. Suchfunktion springen",
        "Zu vorherigem Datensatz gem. Suchfunktion springen",
        "Interne Suchfunktion aufrufen",
        "Lesezeichen setzen",
        "Lesezeichen l\u00f6schen",
        "Zu einem Lesezeichen springen",
    };
    const bool gilt = code >= 0 && code < int(std::size(texte));
    if (bekannt)
        *bekannt = gilt;
    return gilt ? QString::fromUtf8(texte[code]) : QString();
}

void NavigationsTexte(SSDBData& navigator, float x, float y)
{
    bool bekannt = false;
    const QString text = NavigationsText(navigator.ButtonFromPoint(x, y), &bekannt);
    // Without this check an unknown code would also clear the tooltip, since its text is empty
    // too.
    if (bekannt)
        navigator.setToolTipText(text);
}
