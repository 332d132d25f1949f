/*
 * Turns the elements of an open mask window into plain records that need no knowledge of the
 * widget classes. Each placed element gives one record in the order of the window's own list:
 * place, page and label are read in the same way for all, then a chain of casts picks the value by
 * widget class. Nothing is kept between calls, so a list is a snapshot, while its widget pointers
 * stay valid only as long as the mask.
 */
#include "MaskenElemente.h"
#include "frmMaske.h"

#include "C1Elastic.h"
#include "C1Tab.h"
#include "Eingabe.h"
#include "Element.h"
#include "Mh3dCheck.h"
#include "Mh3dLabel.h"
#include "SSDBOptSet.h"
#include "TDBCombo.h"

#include <QTabBar>

QList<MaskenElementInfo> MaskenElementeAufzaehlen(frmMaske& maske)
{
    QList<MaskenElementInfo> liste;
    for (const MaskenSteuerelement& e : maske.Elemente()) {
        MaskenElementInfo info;
        info.Art = MaskenartName(e.Typ);
        QWidget* w = e.Steuerelement;
        info.Steuerelement = w;
        info.Platz = QRectF(ElementLinks(w), ElementOben(w), ElementBreite(w), ElementHoehe(w));
        info.Seite = e.Seite;
        // Pages count from 1 and tabs from 0, so page 1 takes the text of tab 0. The "&" marking
        // the shortcut letter is dropped: "&Adresse" gives "Adresse".
        if (e.Seite > 0 && maske.Karteikarte())
            info.Seitentitel = maske.Karteikarte()->Reiter()->tabText(e.Seite - 1).remove(QLatin1Char('&'));
        // Only the first bar separates: "Name|Bitte a|b" gives "Bitte a|b", and a text without a
        // bar gives no help text.
        const qsizetype strich = e.Beschriftung.indexOf(QLatin1Char('|'));
        info.Hilfstext = strich >= 0 ? e.Beschriftung.mid(strich + 1).trimmed() : QString();
        if (GebundenesElement* b = Bindung(w))
            info.Datenfeld = b->DataField();
        // What the page paints beside the element; a check box carries its own caption.
        info.Beschriftung = TagBeschriftung(ElementTag(w));
        if (auto* c = qobject_cast<Mh3dCheck*>(w)) {
            info.Beschriftung = c->Caption();
            info.Wert = QString::number(c->Value());
        } else if (auto* o = qobject_cast<SSDBOptSet*>(w)) {
            // A negative index means that no button is chosen; the value is then empty.
            const int i = o->IndexSelected();
            info.Wert = i >= 0 ? o->ButtonCaption(i) : QString();
        } else if (auto* t = qobject_cast<EingabeRahmen*>(w)) {
            info.Wert = t->Text();
        } else if (auto* k = qobject_cast<TDBCombo*>(w)) {
            info.Wert = k->Text();
        } else if (auto* l = qobject_cast<Mh3dLabel*>(w)) {
            info.Wert = l->AnzeigeText();
        }
        // isHidden looks at the widget's own state, not at its parents', so an element is not
        // reported invisible merely because its parent is hidden.
        info.Sichtbar = !w->isHidden();
        liste << info;
    }
    return liste;
}

MaskenDruckDienste& MaskenDruck()
{
    static MaskenDruckDienste dienste;
    return dienste;
}
