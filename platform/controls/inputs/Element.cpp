/*
 * Gives widgets a position in twips, a tag, a readable name and OLE colours, without needing a
 * common base class. Twips and tag are kept as dynamic properties on the widget: ElementBewegen
 * writes the geometry, and the four getters read it back through twips(), which checks it against
 * the real pixels. The naming functions build on each other, from tag label to buddy label, data
 * field and object name.
 */
#include "Element.h"

#include "Farben.h"
#include "Oberflaeche.h"

#include <QLabel>
#include <QRectF>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>

namespace {
const char* const kTwips = "datora_twips";
const char* const kTag = "Tag";

QRectF twips(const QWidget* w)
{
    // Once a layout or a direct setGeometry has moved the widget, the stored twips no longer match
    // and the pixels are converted instead. At 15 twips a pixel, say, a left edge of 100 shows at
    // pixel 7 and still reads back as 100, not 105.
    const QRect px = w->geometry();
    const QVariant v = w->property(kTwips);
    if (v.isValid()) {
        const QRectF t = v.toRectF();
        // Valid while the widget still stands where the twips put it.
        if (QRect(TwipsZuPixel(t.x()), TwipsZuPixel(t.y()), TwipsZuPixel(t.width()), TwipsZuPixel(t.height())) == px)
            return t;
    }
    return QRectF(PixelZuTwips(px.x()), PixelZuTwips(px.y()), PixelZuTwips(px.width()), PixelZuTwips(px.height()));
}
} // namespace

// A cross cast between two unrelated bases: it gives null for a widget without a binding, and for
// a null pointer.
GebundenesElement* Bindung(QWidget* w) { return dynamic_cast<GebundenesElement*>(w); }

int TwipsZuPixel(double t) { return int(std::lround(t / kTwipsProPixel)); }
double PixelZuTwips(int p) { return double(p) * kTwipsProPixel; }

bool ElementBewegen(QWidget* w, double links, double oben, double breite, double hoehe)
{
    if (!w || breite < 0 || hoehe < 0)
        return false;
    const QRectF t(std::round(links), std::round(oben), std::round(breite), std::round(hoehe));
    // If the widget's minimum or maximum size restrains this call, the twips stored next don't
    // match the pixels, and the getters report the size it really has.
    w->setGeometry(TwipsZuPixel(t.x()), TwipsZuPixel(t.y()), TwipsZuPixel(t.width()), TwipsZuPixel(t.height()));
    w->setProperty(kTwips, t);
    return true;
}

double ElementLinks(const QWidget* w) { return twips(w).x(); }
double ElementOben(const QWidget* w) { return twips(w).y(); }
double ElementBreite(const QWidget* w) { return twips(w).width(); }
double ElementHoehe(const QWidget* w) { return twips(w).height(); }

QString ElementTag(const QWidget* w) { return w->property(kTag).toString(); }
void ElementTagSetzen(QWidget* w, const QString& tag)
{
    w->setProperty(kTag, tag);
    // The label made from the tag is drawn by the parent, so the parent has to be repainted, not
    // the widget.
    if (w->parentWidget())
        w->parentWidget()->update();
}

QString TagBeschriftung(const QString& tag)
{
    const int bar = int(tag.indexOf(u'|'));
    return bar < 0 ? tag : tag.left(bar);
}

namespace {
QString ohneKuerzel(QString text)
{
    // The doubled "&" is parked under a control character while the mnemonic marks are removed:
    // "&Preis && Rabatt" becomes "Preis & Rabatt".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}
} // namespace

QString ElementBezeichnung(const QWidget* w)
{
    if (!w)
        return QString();
    // A label ends in ":" on the mask ("Preis:"); a message names the field without it.
    if (const QString tag = ohneKuerzel(TagBeschriftung(ElementTag(w))).remove(QRegularExpression(QStringLiteral(":$"))); !tag.isEmpty())
        return tag;
    // Without a label in the tag, the first label of the window that has this widget as buddy and
    // a text that isn't empty supplies the name.
    if (const QWidget* fenster = w->window())
        for (const QLabel* l : fenster->findChildren<QLabel*>())
            if (l->buddy() == w && !ohneKuerzel(l->text()).isEmpty())
                return ohneKuerzel(l->text()).remove(QRegularExpression(QStringLiteral(":$")));
    if (const GebundenesElement* b = dynamic_cast<const GebundenesElement*>(w); b && !b->DataField().isEmpty())
        return b->DataField();
    return w->objectName();
}

QString ElementBenennung(QWidget* w)
{
    const QString name = ElementBezeichnung(w);
    const GebundenesElement* b = Bindung(w);
    if (!b || b->DataField().isEmpty() || b->DataField() == name)
        return name;
    return name + QStringLiteral(" (Datenfeld: ") + b->DataField() + QLatin1Char(')');
}

QWidget* ElementVon(QWidget* w)
{
    // The climb starts at the widget itself and ends at its window, which is still tested. The two
    // containers are recognised by class name, as they count as elements even without a binding.
    for (QWidget* v = w; v; v = v->parentWidget()) {
        if (Bindung(v) || v->inherits("C1Tab") || v->inherits("MhStretch"))
            return v;
        if (v->isWindow())
            break;
    }
    return w;
}

QString ElementTypName(const QWidget* w) { return QString::fromLatin1(w->metaObject()->className()); }

void OleFarbeSetzen(QWidget* w, QPalette::ColorRole rolle, quint32 ole)
{
    const QColor c = OleFarbeZuQColor(ole);
    if (!c.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(rolle, c);
    w->setPalette(p);
    // Many child widgets don't paint their own background, so a background colour would not show
    // without this.
    if (rolle == QPalette::Window || rolle == QPalette::Base)
        w->setAutoFillBackground(true);
}

quint32 OleFarbe(const QWidget* w, QPalette::ColorRole rolle) { return QColorZuOleFarbe(w->palette().color(rolle)); }

Qt::Alignment AusrichtungAusCodes(int h, int v)
{
    Qt::Alignment a = h == 1 ? Qt::AlignRight : h == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= v == 0 ? Qt::AlignTop : v == 1 ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

Qt::Alignment AusrichtungNeun(int code)
{
    // Other codes are treated as 0 because the code indexes the tables below: 5 gives column 5 / 3
    // = 1 and row 5 % 3 = 2, centre bottom.
    if (code < 0 || code > 8)
        code = 0;
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertikal[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[code / 3] | vertikal[code % 3];
}
