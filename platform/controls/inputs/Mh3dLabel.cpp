/*
 * Paints a caption or a bound field value as a framed, optionally raised or lowered text.
 * setCaption and BindWertZeigen each fill both the text and the value, so the later call decides
 * what shows. AnzeigeText chooses between the two and formats at paint time, which is why the
 * setters just store a setting and ask for a repaint. Mouse events are passed on as signals.
 */
#include "Mh3dLabel.h"

#include "Farben.h"
#include "VbFormat.h"
#include "Wert.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>


Mh3dLabel::Mh3dLabel(QWidget* parent)
    : QFrame(parent)
{
}

void Mh3dLabel::setCaption(const QString& caption)
{
    m_caption = caption;
    // A value left here would win over the new caption in AnzeigeText.
    m_wert = QVariant();
    update();
}

void Mh3dLabel::setFormatString(const QString& format) { m_format = format; update(); }
// A code outside 0 to 2 leaves the former border in place.
void Mh3dLabel::setBorderStyle(int code) { if (code >= 0 && code <= 2) { m_rand = code; update(); } }
void Mh3dLabel::setAlignment(int code) { if (code >= 0 && code <= 2) { m_h = code; update(); } }
void Mh3dLabel::setVAlignment(int code) { if (code >= 0 && code <= 2) { m_v = code; update(); } }
void Mh3dLabel::setFontStyle(int code) { if (code >= 0 && code <= 4) { m_stil = code; update(); } }
void Mh3dLabel::setMultiline(bool an) { m_mehrzeilig = an; update(); }
void Mh3dLabel::setTextColor(quint32 ole) { m_textFarbe = ole; update(); }
void Mh3dLabel::setBackColor(quint32 ole) { m_back = ole; update(); }
void Mh3dLabel::setForeColor(quint32 ole) { m_vorder = ole; update(); }
void Mh3dLabel::setFillColor(quint32 ole) { m_fill = ole; update(); }
void Mh3dLabel::setFontSize(double punkte)
{
    // Qt does not accept a point size of 0 or less.
    if (punkte <= 0)
        return;
    QFont f = font();
    f.setPointSizeF(punkte);
    setFont(f);
}

QString Mh3dLabel::AnzeigeText() const
{
    // Without a format, texts pass unchanged and Null gives an empty text; with one, texts and
    // Null go through VbFormat too.
    const QVariant v = m_wert.isValid() ? m_wert : QVariant(m_caption);
    if (m_format.isEmpty() && (IstNull(v) || v.typeId() == QMetaType::QString))
        return IstNull(v) ? QString() : v.toString();
    // A bound number or date without a format shows in the user's notation ("12,5").
    return VbFormat(v, m_format);
}

void Mh3dLabel::BindWertZeigen(const QVariant& wert)
{
    // Empty is stored as Null. The caption is emptied with it, so no earlier text stays on show.
    m_wert = IstEmpty(wert) ? NullWert() : wert;
    m_caption = IstNull(m_wert) ? QString() : m_wert.toString();
    setDataChanged(false);
    update();
}

void Mh3dLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QColor innen = OleFarbeOder(m_back, pal.color(QPalette::Button));
    const QRect r = rect();
    if (m_rand == 2) {
        // The rounded path leaves the four corners free, so they get their colour first.
        p.fillRect(r, OleFarbeOder(m_fill, pal.color(QPalette::Window)));
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pfad;
        // Half a pixel inwards puts the one pixel border on pixel centres, which keeps it sharp
        // and inside the widget.
        pfad.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.fillPath(pfad, innen);
        p.setPen(OleFarbeOder(m_vorder, pal.color(QPalette::WindowText)));
        p.drawPath(pfad);
        p.setRenderHint(QPainter::Antialiasing, false);
    } else {
        p.fillRect(r, innen);
        if (m_rand == 1) {
            p.setPen(OleFarbeOder(m_vorder, pal.color(QPalette::WindowText)));
            // drawRect reaches one pixel beyond the given width and height, so the right and
            // bottom lines would otherwise be cut off.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    const QRect text = r.adjusted(3, 2, -3, -2);
    int flags = Qt::TextShowMnemonic;
    flags |= m_h == 1 ? Qt::AlignRight : m_h == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= m_v == 0 ? Qt::AlignTop : m_v == 1 ? Qt::AlignBottom : Qt::AlignVCenter;
    if (m_mehrzeilig)
        flags |= Qt::TextWordWrap;
    QString t = AnzeigeText();
    // The pair goes first; replacing single carriage returns before it would make two line breaks
    // out of one.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    if (m_stil != 0) {
        // Raised text: light above left, shadow below right; lowered the other way round.
        const bool hoch = m_stil <= 2;
        const int d = m_stil == 2 || m_stil == 4 ? 2 : 1;
        p.setPen(hoch ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
        p.drawText(text.translated(-d, -d), flags, t);
        p.setPen(hoch ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
        p.drawText(text.translated(d, d), flags, t);
    }
    // Painted last, so that the text itself lies over its two shifted copies.
    p.setPen(isEnabled() ? OleFarbeOder(m_textFarbe, pal.color(QPalette::WindowText)) : pal.color(QPalette::Disabled, QPalette::Text));
    p.drawText(text, flags, t);
}

void Mh3dLabel::mousePressEvent(QMouseEvent* e)
{
    emit MouseDown(MausKnopfCode(e->button()), UmschaltCode(e->modifiers()), PixelZuTwips(int(e->position().x())),
                   PixelZuTwips(int(e->position().y())));
}

void Mh3dLabel::mouseReleaseEvent(QMouseEvent* e)
{
    // Letting go outside the label is no click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}

// The second press of a double click arrives here and not in mousePressEvent, so it raises no
// MouseDown.
void Mh3dLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit DblClick();
}
