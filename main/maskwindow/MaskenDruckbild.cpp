// The mask print's view of an open mask window: the main page, the tab strip and the elements
// with what they show now, handed to the print preview by the tool "DruckenMaske".
#include "MaskenElemente.h"
#include "frmMaske.h"

#include "C1Elastic.h"
#include "C1Tab.h"
#include "Eingabe.h"
#include "Element.h"
#include "Mh3dCheck.h"
#include "SSDBOptSet.h"
#include "reports/DruckVorschau.h"
#include "reports/MaskenDruck.h"

namespace {

// Holds only a reference to the window and reads it anew at each call of Druckbild, so the picture
// shows what the mask holds at that moment, typed but unsaved values included. The window must
// outlive the object.
class Druckquelle : public MaskenDruckQuelle {
public:
    explicit Druckquelle(frmMaske& maske) : m_maske(maske) {}

    MaskenDruckBild Druckbild() const override
    {
        MaskenDruckBild bild;
        C1Elastic* seite = m_maske.Hauptseite();
        bild.hintergrund = seite->Picture().toImage();
        bild.hintergrundPosition = seite->PicturePos();
        // The page is measured in pixels and turned into twips, the unit in which the elements'
        // places come as well. The child spacing below is the exception and stays in pixels.
        bild.seitenBreite = PixelZuTwips(seite->width());
        bild.seitenHoehe = PixelZuTwips(seite->height());
        bild.beschriftungsSchrift = seite->font();
        bild.tagBreite = seite->TagWidth();
        bild.tagPosition = seite->TagPosition();
        bild.abstandPixel = seite->ChildSpacing();
        bild.beschriftungsPosition = seite->CaptionPos();
        C1Tab* kartei = m_maske.Karteikarte();
        // There may be no tab strip at all. Otherwise it must have at least one tab and must not
        // itself be hidden; only then are the tab fields below filled, so a reader has to test
        // mitReitern before using them.
        bild.mitReitern = kartei && !kartei->isHidden() && kartei->NumTabs() > 0;
        if (bild.mitReitern) {
            bild.aktuellerReiter = kartei->CurrTab() + 1;  // the tab page shown, numbered as the elements' pages
            bild.reiterLinks = ElementLinks(kartei);
            bild.reiterOben = ElementOben(kartei);
            bild.reiterHoehe = ElementHoehe(kartei);
            bild.reiterInnenhoehe = kartei->ClientHeight();
        }
        // The elements of all pages go in, not only those of the tab in front; each carries its
        // page number and its visibility for the print to choose by.
        for (const MaskenElementInfo& info : MaskenElementeAufzaehlen(m_maske))
            bild.elemente << element(info);
        return bild;
    }

private:
    // Fills place, font, tag and page for each element, then the casts add what only one kind has.
    // A widget that matches none of them keeps the default kind of MaskenDruckElement and gets no
    // value here.
    static MaskenDruckElement element(const MaskenElementInfo& info)
    {
        MaskenDruckElement e;
        QWidget* w = info.Steuerelement;
        e.name = w->objectName();
        e.sichtbar = info.Sichtbar;
        e.schrift = w->font();
        e.links = info.Platz.left();
        e.oben = info.Platz.top();
        e.breite = info.Platz.width();
        e.hoehe = info.Platz.height();
        e.seite = info.Seite;
        e.tag = ElementTag(w);
        if (auto* c = qobject_cast<Mh3dCheck*>(w)) {
            e.art = MaskenDruckElement::Checkbox;
            e.beschriftung = c->Caption();
            e.kastenSeite = c->BoxAlignment();
            e.wert = QString::number(c->Value());
        } else if (auto* o = qobject_cast<SSDBOptSet*>(w)) {
            e.art = MaskenDruckElement::Optionen;
            for (int i = 0; i < o->ButtonsCount(); ++i)
                e.optionen << o->ButtonCaption(i);
            e.gewaehlt = o->IndexSelected();
            e.optionenRechts = o->Alignment();
        } else if (auto* t = qobject_cast<EingabeRahmen*>(w)) {
            // One cast covers all the input boxes, so the kind named in the definition decides:
            // dates and the two number kinds have their own, and any other input box prints as
            // text.
            e.art = info.Art == QLatin1String("EingabeDatum")                                          ? MaskenDruckElement::Datum
                    : info.Art == QLatin1String("EingabeZahl") || info.Art == QLatin1String("EingabeGanzzahl") ? MaskenDruckElement::Zahl
                                                                                                            : MaskenDruckElement::Text;
            e.text = t->Text();
            e.ausrichtungH = t->AlignHorizontal();
            e.ausrichtungV = t->AlignVertical();
        }
        return e;
    }

    frmMaske& m_maske;
};

} // namespace

MaskenDruckDienste& MaskenDruck()
{
    // Built once, at the first call. Only DruckenMaske is set here; DruckenReport stays an empty
    // function, which a caller must test for before calling it.
    static MaskenDruckDienste dienste = [] {
        MaskenDruckDienste d;
        d.DruckenMaske = [](frmMaske& maske) {
            // The source lives on the stack of this call, so the pointer handed to Daten is valid
            // only until Zeigen has returned.
            Druckquelle quelle(maske);
            DruckVorschau* vorschau = DruckVorschau::Instanz();
            vorschau->Daten(maske.DruckOhneBeschriftung(), maske.DruckMitFeldumrandung(), &quelle);
            vorschau->Zeigen();
        };
        return d;
    }();
    return dienste;
}
