/*
 * Holds the looks of a named style and translates between a cell's value and the text shown for
 * it. A Style has only a shared pointer to its Daten, so copies see each other's changes.
 * ValueItems searches its entries in order in both directions and, if none fits, falls back to the
 * plain value or text.
 */
#include "TDBGrid.h"

#include "GridIntern.h"
#include "Zellformat.h"

using namespace grid;

// ---- Style -------------------------------------------------------------------------------------

struct Style::Daten {
    QString name, parent;
    // All bits set means "no colour chosen", which HatForeColor() and HatBackColor() test. Black
    // is 0 and so remains a real colour.
    quint32 fore = 0xFFFFFFFFu, back = 0xFFFFFFFFu;
    QPixmap bild;
    int bildPosition = 0;
    bool transparent = false;
};

Style::Style() : d(std::make_shared<Daten>()) {}
Style::Style(const QString& name) : d(std::make_shared<Daten>()) { d->name = name; }
QString Style::Name() const { return d->name; }
QString Style::Parent() const { return d->parent; }
void Style::setParent(const QString& name) { d->parent = name; }
quint32 Style::ForeColor() const { return d->fore; }
void Style::setForeColor(quint32 ole) { d->fore = ole; }
quint32 Style::BackColor() const { return d->back; }
void Style::setBackColor(quint32 ole) { d->back = ole; }
bool Style::HatForeColor() const { return d->fore != 0xFFFFFFFFu; }
bool Style::HatBackColor() const { return d->back != 0xFFFFFFFFu; }
QPixmap Style::ForegroundPicture() const { return d->bild; }
void Style::setForegroundPicture(const QPixmap& bild) { d->bild = bild; }
int Style::ForegroundPicturePosition() const { return d->bildPosition; }
void Style::setForegroundPicturePosition(int position) { d->bildPosition = position; }
bool Style::TransparentForegroundPicture() const { return d->transparent; }
void Style::setTransparentForegroundPicture(bool an) { d->transparent = an; }


// ---- ValueItems --------------------------------------------------------------------------------



QString ValueItems::Anzeige(const QVariant& wert, bool* gefunden) const
{
    // The first matching entry wins, so the order matters when a value occurs twice. Callers not
    // interested in whether an entry matched may pass null for gefunden.
    for (const ValueItem& e : m_eintraege)
        if (gleicheWerte(e.Value, wert)) {
            if (gefunden)
                *gefunden = true;
            return e.DisplayValue;
        }
    if (gefunden)
        *gefunden = false;
    return ZellText(wert);
}

QVariant ValueItems::Wert(const QString& anzeige, bool* gefunden) const
{
    for (const ValueItem& e : m_eintraege)
        if (e.DisplayValue.compare(anzeige, Qt::CaseInsensitive) == 0) {
            if (gefunden)
                *gefunden = true;
            return e.Value;
        }
    if (gefunden)
        *gefunden = false;
    // Text outside the list comes back as it is; only gefunden tells it from a listed value.
    return anzeige;
}
