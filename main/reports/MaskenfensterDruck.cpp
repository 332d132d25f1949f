/*
 * Connects an open mask window with the print preview. Fensterquelle reads the window's main page,
 * tab strip and controls into a MaskenDruckBild whenever Druckbild is called, and elementLesen
 * turns each control into a print element according to its widget class. MaskenfensterDrucken
 * hands such a source to the preview's one instance and shows it; DruckdiensteAnmelden enters this
 * function and the report print as the mask windows' commands.
 */
#include "reports/MaskenfensterDruck.h"

#include "maskwindow/MaskenElemente.h"
#include "maskwindow/frmMaske.h"
#include "reports/DruckVorschau.h"
#include "reports/MaskenDruck.h"
#include "reports/Reportbefehl.h"

#include "C1Elastic.h"
#include "C1Tab.h"
#include "Eingabe.h"
#include "Element.h"
#include "Mh3dCheck.h"
#include "Mh3dLabel.h"
#include "SSDBOptSet.h"
#include "TDBCombo.h"
#include "TDBGrid.h"

namespace {
// Names not listed here count as text.
MaskenDruckElement::Art artVon(const QString& name)
{
    if (name == QLatin1String("EingabeZahl") || name == QLatin1String("EingabeGanzzahl"))
        return MaskenDruckElement::Zahl;
    if (name == QLatin1String("EingabeDatum"))
        return MaskenDruckElement::Datum;
    return MaskenDruckElement::Text;
}

// The element as the print reads it; false for kinds that print nothing.
bool elementLesen(const MaskenElementInfo& info, MaskenDruckElement& e)
{
    QWidget* w = info.Steuerelement;
    if (!w)
        return false;
    e.name = w->objectName();
    e.sichtbar = info.Sichtbar;
    e.schrift = w->font();
    e.links = info.Platz.left();
    e.oben = info.Platz.top();
    e.breite = info.Platz.width();
    e.hoehe = info.Platz.height();
    e.seite = info.Seite;
    e.tag = ElementTag(w);
    // The widget class decides the kind. Only input frames also need info.Art, because text,
    // numbers and dates share the class EingabeRahmen.
    if (auto* c = qobject_cast<Mh3dCheck*>(w)) {
        e.art = MaskenDruckElement::Checkbox;
        e.beschriftung = c->Caption();
        e.kastenSeite = c->BoxAlignment();
        e.wert = QString::number(c->Value());
    } else if (auto* o = qobject_cast<SSDBOptSet*>(w)) {
        e.art = MaskenDruckElement::Optionen;
        for (int i = 0; i < o->ButtonsCount(); ++i)
            e.optionen.append(o->ButtonCaption(i));
        e.gewaehlt = o->IndexSelected();
        e.optionenRechts = o->Alignment();
    } else if (auto* l = qobject_cast<Mh3dLabel*>(w)) {
        e.art = MaskenDruckElement::Anzeige;
        e.beschriftung = l->AnzeigeText(); // as the mask shows it, through its format
        e.ausrichtungH = l->Alignment();
        e.ausrichtungV = l->VAlignment();
    } else if (auto* k = qobject_cast<TDBCombo*>(w)) {
        e.art = MaskenDruckElement::Combo;
        e.text = k->Text();
    } else if (auto* g = qobject_cast<TDBGrid*>(w)) {
        e.art = MaskenDruckElement::Untertabelle;
        e.grid = g;
    } else if (auto* b = qobject_cast<C1Elastic*>(w)) {
        // Only the C1Elastic named "Bild1" is printed as a picture; others are left out.
        if (b->objectName() != QLatin1String("Bild1"))
            return false;
        e.art = MaskenDruckElement::Bild;
        e.bild = b->Picture().toImage();
        e.bildPosition = b->PicturePos();
    } else if (auto* t = qobject_cast<EingabeRahmen*>(w)) {
        e.art = artVon(info.Art);
        e.text = t->Text();
        e.ausrichtungH = t->AlignHorizontal();
        e.ausrichtungV = t->AlignVertical();
    } else {
        return false;
    }
    return true;
}

// Holds the window through a QPointer, so once the window is destroyed Druckbild returns an empty
// MaskenDruckBild instead of reading a dead object.
class Fensterquelle : public MaskenDruckQuelle {
public:
    explicit Fensterquelle(frmMaske& maske) : m_maske(&maske) {}

    MaskenDruckBild Druckbild() const override
    {
        MaskenDruckBild b;
        if (!m_maske)
            return b;
        // Without a main page the defaults stay, among them tagBreite 0, which turns the captions
        // off.
        if (C1Elastic* seite = m_maske->Hauptseite()) {
            b.hintergrund = seite->Picture().toImage();
            b.hintergrundPosition = seite->PicturePos();
            b.seitenBreite = ElementBreite(seite);
            b.seitenHoehe = ElementHoehe(seite);
            b.beschriftungsSchrift = seite->font();
            b.tagBreite = seite->TagWidth();
            b.tagPosition = seite->TagPosition();
            b.abstandPixel = seite->ChildSpacing();
            b.beschriftungsPosition = seite->CaptionPos();
        }
        if (C1Tab* reiter = m_maske->Karteikarte()) {
            b.mitReitern = true;
            // Element pages count from 1 because 0 means the main page, so the first tab (CurrTab
            // 0) becomes 1.
            b.aktuellerReiter = reiter->CurrTab() + 1;
            b.reiterLinks = ElementLinks(reiter);
            b.reiterOben = ElementOben(reiter);
            b.reiterHoehe = ElementHoehe(reiter);
            b.reiterInnenhoehe = reiter->ClientHeight();
        }
        // Keeps the order of the enumeration, which settles the print order of elements at the
        // same place.
        for (const MaskenElementInfo& info : MaskenElementeAufzaehlen(*m_maske)) {
            MaskenDruckElement e;
            if (elementLesen(info, e))
                b.elemente.append(e);
        }
        return b;
    }

private:
    QPointer<frmMaske> m_maske;
};
} // namespace

std::unique_ptr<MaskenDruckQuelle> MaskenfensterQuelle(frmMaske& maske) { return std::make_unique<Fensterquelle>(maske); }

// The preview gets only a raw pointer to the source. The source lives until this function returns,
// and Zeigen is modal, so it outlasts the building of the document.
void MaskenfensterDrucken(frmMaske& maske)
{
    const std::unique_ptr<MaskenDruckQuelle> quelle = MaskenfensterQuelle(maske);
    DruckVorschau* v = DruckVorschau::Instanz();
    // Must come before Zeigen, because the document is built while the window loads.
    v->Daten(maske.DruckOhneBeschriftung(), maske.DruckMitFeldumrandung(), quelle.get());
    v->Zeigen();
}

// A command that is already set is kept, so an earlier entry wins and a second call changes
// nothing.
void DruckdiensteAnmelden()
{
    if (!MaskenDruck().DruckenMaske)
        MaskenDruck().DruckenMaske = MaskenfensterDrucken;
    if (!MaskenDruck().DruckenReport)
        MaskenDruck().DruckenReport = MaskenReportDrucken;
}
