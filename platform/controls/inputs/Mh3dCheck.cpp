/*
 * Draws and runs a check box with three states, 0 off, 1 on and 2 undetermined, bound to a data
 * field. A mouse release or the space bar goes through umschalten, which changes the value, sets
 * the changed flag and emits Click; setValue and BindWertZeigen change the value without that
 * signal. The whole look is painted in paintEvent from the stored settings, so the setters just
 * store a value and ask for a repaint.
 */
#include "Mh3dCheck.h"

#include "Farben.h"
#include "Wert.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>


Mh3dCheck::Mh3dCheck(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void Mh3dCheck::setValue(int wert)
{
    // An unknown or unchanged value is dropped without a repaint. The changed flag stays as it is,
    // since this is not a user action.
    if (wert < 0 || wert > 2 || wert == m_wert)
        return;
    m_wert = wert;
    update();
}

void Mh3dCheck::setCaption(const QString& caption) { m_caption = caption; update(); }
void Mh3dCheck::setAlignment(int code) { if (code >= 0 && code <= 2) { m_ausrichtung = code; update(); } }
void Mh3dCheck::setBoxAlignment(int seite) { if (seite == 0 || seite == 1) { m_boxSeite = seite; update(); } }
void Mh3dCheck::setBoxSize(int pixel) { if (pixel > 0 && pixel < 100) { m_boxGroesse = pixel; update(); } }
void Mh3dCheck::setMultiline(bool an) { m_mehrzeilig = an; update(); }
void Mh3dCheck::setBackColor(quint32 ole) { m_back = ole; update(); }
void Mh3dCheck::setFillColor(quint32 ole) { m_fill = ole; update(); }
void Mh3dCheck::setTextColor(quint32 ole) { m_text = ole; update(); }

QRect Mh3dCheck::boxRechteck() const
{
    // The box shrinks when the widget is too small, leaving a pixel at each edge. With size 13 in
    // a widget of 100 by 20 it starts at y = 3, and at x = 1 on the left or x = 86 on the right.
    const int b = std::min({m_boxGroesse, height() - 2, width() - 2});
    const int y = (height() - b) / 2;
    return m_boxSeite == 0 ? QRect(1, y, b, b) : QRect(width() - 1 - b, y, b, b);
}

QSize Mh3dCheck::sizeHint() const
{
    // The caption is measured without word wrap, so a multi-line check box also asks for the full
    // width of its text.
    const QSize t = fontMetrics().size(Qt::TextShowMnemonic, m_caption);
    return QSize(t.width() + m_boxGroesse + 10, std::max(t.height(), m_boxGroesse) + 4);
}

void Mh3dCheck::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), OleFarbeOder(m_back, pal.color(QPalette::Button)));
    const QRect box = boxRechteck();
    const bool an = isEnabled();
    const QColor innen = m_wert == 2 ? pal.color(QPalette::Button) : OleFarbeOder(m_fill, pal.color(QPalette::Base));
    // The sunken frame is 2 pixels thick, which is why the fill after it is inset by 2 on each
    // side.
    qDrawShadePanel(&p, box, pal, true, 2, nullptr);
    // Disabled, the box keeps its light inside: filled with the face colour only its sunken
    // frame showed, which reads as a grey tick.
    p.fillRect(box.adjusted(2, 2, -2, -2), an || m_wert == 2 ? innen : pal.color(QPalette::Active, QPalette::Base));
    if (m_wert != 0) {
        // The check mark, grey for the third state.
        QPen stift(m_wert == 2 || !an ? pal.color(QPalette::Dark) : OleFarbeOder(m_text, pal.color(QPalette::ButtonText)));
        // The line grows with the box but never gets thinner than 1.5: a 14 pixel box gives 2, a 7
        // pixel box 1.5.
        stift.setWidthF(std::max(1.5, box.width() / 7.0));
        p.setPen(stift);
        p.setRenderHint(QPainter::Antialiasing);
        // The mark scales with the box. In a 20 pixel box the inset is 4.4, so the stroke runs
        // from (4.4, 10) down to (8.88, 15.6) and up to (15.6, 4.4), counted from the corner of
        // the box.
        const QRectF r = QRectF(box).adjusted(box.width() * 0.22, box.height() * 0.22, -box.width() * 0.22, -box.height() * 0.22);
        p.drawPolyline(QPolygonF({QPointF(r.left(), r.center().y()), QPointF(r.left() + r.width() * 0.4, r.bottom()),
                                  QPointF(r.right(), r.top())}));
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    QRect text = rect().adjusted(2, 1, -2, -1);
    // QRect::right() is the last pixel inside the box, so adding 5 leaves a gap of 4 pixels.
    if (m_boxSeite == 0)
        text.setLeft(box.right() + 5);
    else
        text.setRight(box.left() - 5);
    int flags = Qt::TextShowMnemonic | Qt::AlignVCenter;
    flags |= m_ausrichtung == 1 ? Qt::AlignRight : m_ausrichtung == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (m_mehrzeilig)
        flags |= Qt::TextWordWrap;
    p.setPen(an ? OleFarbeOder(m_text, pal.color(QPalette::ButtonText)) : pal.color(QPalette::Disabled, QPalette::Text));
    // Receives the area the caption really covers, so that the focus frame encloses the text and
    // not the whole widget.
    QRect belegt;
    p.drawText(text, flags, m_caption, &belegt);
    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = belegt.adjusted(-2, 0, 2, 0).intersected(rect());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

void Mh3dCheck::umschalten()
{
    // Both 0 and 2 turn into 1, so a user leaves the undetermined state with the first click and
    // can't get back to it. Value and flag are set before Click, whose handlers may read them.
    m_wert = m_wert == 1 ? 0 : 1;
    setDataChanged(true);
    update();
    emit Click();
}

void Mh3dCheck::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing outside the widget cancels the click, as with ordinary buttons.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && isEnabled())
        umschalten();
}

void Mh3dCheck::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space && isEnabled())
        umschalten();
    else
        QWidget::keyPressEvent(e);
}

void Mh3dCheck::focusInEvent(QFocusEvent*) { update(); emit GotFocus(); }
void Mh3dCheck::focusOutEvent(QFocusEvent*) { update(); emit LostFocus(); }

QVariant Mh3dCheck::BindWert() const { return QVariant(m_wert != 0); }

void Mh3dCheck::BindWertZeigen(const QVariant& wert)
{
    // Tested first because a Null would otherwise convert to 0 and look like a plain "off".
    if (IstNull(wert) || IstEmpty(wert))
        m_wert = 2;
    else if (wert.typeId() == QMetaType::QString)
        m_wert = (wert.toString().trimmed().isEmpty() || wert.toString() == QLatin1String("0")
                  || wert.toString().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) ? 0 : 1;
    else
        m_wert = wert.toDouble() != 0 ? 1 : 0;
    setDataChanged(false);
    update();
}
