/*
 * Draws and runs a one-row record navigation bar: movement buttons on both sides of a sunken
 * caption box, followed by the groups for editing, searching and bookmarks. layoutParts() turns
 * the visibility flags and the caption width into one rectangle per button, and painting, hit
 * testing and the size hint all read those rectangles, so it must run again after a change to
 * either. Mouse events go through ButtonFromPoint(), and a left click completed on one enabled
 * button ends in press(), which only emits signals. The widget touches no data itself; whoever
 * connects to the signals moves the record and sets caption, tooltip and enabled states in return.
 */
#include "SSDBData.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QToolTip>

namespace {
// Sizes in pixels. A button is a square of kButton, so the bar is 22 + 2 * 1 = 24 high;
// kCaptionWidth is a minimum, not a fixed width.
constexpr int kButton = 22;
constexpr int kGroupGap = 6;
constexpr int kCaptionWidth = 150;
constexpr int kFrame = 1;

// The buttons left of the caption, right of it, then the groups behind.
const int kOrder[][4] = {
    {SSDBData::ButtonFirst, SSDBData::ButtonPreviousPage, SSDBData::ButtonPrevious, 0},
    {SSDBData::ButtonNext, SSDBData::ButtonNextPage, SSDBData::ButtonLast, 0},
    {SSDBData::ButtonAddNew, SSDBData::ButtonUpdate, SSDBData::ButtonCancel, SSDBData::ButtonDelete},
    {SSDBData::ButtonFind, SSDBData::ButtonFindPrevious, SSDBData::ButtonFindNext, 0},
    {SSDBData::ButtonBookmarkSet, SSDBData::ButtonBookmarkDelete, SSDBData::ButtonBookmarkGoto, 0},
};
} // namespace

SSDBData::SSDBData(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SSDBData1"));
    // Without tracking, move events would come only while a mouse button is held, and neither the
    // hover highlight nor MouseMove would follow a free pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // Slots below kFirstButton belong to no button and stay invisible. The flags must be set
    // before layoutParts() below, which reads them.
    for (int i = 0; i <= kLastButton; ++i) {
        m_visible[i] = i >= kFirstButton;
        m_enabled[i] = true;
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layoutParts();
}

// Relayout is needed only when the box width changes. Texts up to 140 pixels wide all give the
// minimum of 150, so switching between them repaints just the box; a text of 170 gives 180 and
// moves everything to the right of it. A shorter text later shrinks the box again.
void SSDBData::setCaption(const QString& text)
{
    m_caption = text;
    if (captionWidth() != m_captionRect.width()) {
        layoutParts();
        updateGeometry();
        // Placed by its window rather than a layout: it grows itself.
        if (!parentWidget() || !parentWidget()->layout())
            resize(sizeHint().width(), height());
        update();
    } else {
        update(m_captionRect);
    }
}

// The extra 10 pixels cover the 4 that paintEvent() keeps free on either side of the text, plus 2
// to spare, so a caption laid out with the current font is not elided.
int SSDBData::captionWidth() const
{
    // At least the designed width; a longer text ("Datensatz 1 von 1.000.000") widens it.
    return std::max(kCaptionWidth, fontMetrics().horizontalAdvance(m_caption) + 10);
}

void SSDBData::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The caption width is measured with the widget's font, so a new font can shift every part
    // after the box.
    if (e->type() == QEvent::FontChange) {
        layoutParts();
        updateGeometry();
    }
}

void SSDBData::setToolTipText(const QString& text)
{
    if (toolTip() == text)
        return;
    setToolTip(text);
    // A tip already on screen would keep the old text until the pointer rests again, so it is
    // replaced or hidden at once.
    if (QToolTip::isVisible() && underMouse()) {
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, this);
    }
}

// Hiding a button closes its gap, so later parts move left and the size hint shrinks. Numbers
// outside the button range are ignored.
void SSDBData::setButtonVisible(int button, bool on)
{
    if (button < kFirstButton || button > kLastButton)
        return;
    m_visible[button] = on;
    layoutParts();
    updateGeometry();
    update();
}

bool SSDBData::buttonVisible(int button) const
{
    return button >= kFirstButton && button <= kLastButton && m_visible[button];
}

// Enabling changes no geometry, so repainting the one button is enough; for a hidden button the
// rectangle is null and nothing is repainted.
void SSDBData::setButtonEnabled(int button, bool on)
{
    if (button < kFirstButton || button > kLastButton)
        return;
    m_enabled[button] = on;
    update(m_rects[button]);
}

bool SSDBData::buttonEnabled(int button) const
{
    return button >= kFirstButton && button <= kLastButton && m_enabled[button];
}

// Places the parts from left to right. With all buttons visible and the minimum caption, the first
// three buttons cover x = 1 to 66, the caption 69 to 218, the next three 221 to 286, and the
// groups behind start at 293, 387 and 459.
void SSDBData::layoutParts()
{
    // A null rectangle marks a hidden button for painting, hit testing and sizeHint(), so old
    // positions have to be cleared before placing.
    for (QRect& r : m_rects)
        r = QRect();
    int x = kFrame;
    const int y = kFrame;
    auto group = [&](const int* buttons) {
        bool any = false;
        // A 0 ends a shorter row, so no button may have the number 0; the full row of four has no
        // end mark and relies on the bound.
        for (int i = 0; i < 4 && buttons[i]; ++i)
            if (m_visible[buttons[i]]) {
                m_rects[buttons[i]] = QRect(x, y, kButton, kButton);
                x += kButton;
                any = true;
            }
        return any;
    };
    group(kOrder[0]);
    const int breite = captionWidth();
    m_captionRect = QRect(x + 2, y, breite, kButton);
    x += breite + 4;
    group(kOrder[1]);
    for (int g = 2; g < 5; ++g) {
        const int start = x;
        // The gap is added on trial and taken back when the group placed nothing, so a wholly
        // hidden group leaves no double gap.
        x += kGroupGap;
        if (!group(kOrder[g]))
            x = start;
    }
}

// QRect::right() is the last pixel inside, hence the + 1 before the frame. With everything visible
// and the minimum caption this is 524 + 1 + 1 = 526 by 24; with no button right of the caption,
// the box itself sets the width.
QSize SSDBData::sizeHint() const
{
    int right = m_captionRect.right();
    for (int i = kFirstButton; i <= kLastButton; ++i)
        if (!m_rects[i].isNull())
            right = qMax(right, m_rects[i].right());
    return QSize(right + 1 + kFrame, kButton + 2 * kFrame);
}

QRect SSDBData::buttonRect(int button) const
{
    return button >= kFirstButton && button <= kLastButton ? m_rects[button] : QRect();
}

QRect SSDBData::captionRect() const { return m_captionRect; }

// Maps a widget position to a button number or a part code. In the full layout (30.7, 5.2) becomes
// pixel (30, 5) and hits ButtonPreviousPage, x = 100 hits the caption, and x = 67, between button
// and box, counts as frame. The callers tell buttons from other parts by comparing with
// kFirstButton, so the part codes must stay below it.
int SSDBData::ButtonFromPoint(double x, double y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return PartNone;
    const QPoint p(int(std::floor(x)), int(std::floor(y)));
    for (int i = kFirstButton; i <= kLastButton; ++i)
        if (!m_rects[i].isNull() && m_rects[i].contains(p))
            return i;
    if (m_captionRect.contains(p))
        return PartCaption;
    return PartFrame;
}

// Emits the general ButtonClicked first, then the signal of the particular button. It does not
// look at the enabled state; mouseReleaseEvent() does that before calling.
void SSDBData::press(int button)
{
    emit ButtonClicked(button);
    switch (button) {
    case ButtonFirst: emit MoveFirst(); break;
    case ButtonLast: emit MoveLast(); break;
    case ButtonPreviousPage: emit MovePreviousPage(); break;
    case ButtonNextPage: emit MoveNextPage(); break;
    case ButtonPrevious: emit MovePrevious(); break;
    case ButtonNext: emit MoveNext(); break;
    case ButtonAddNew: emit AddNew(); break;
    case ButtonCancel: emit CancelUpdate(); break;
    case ButtonUpdate: emit Update(); break;
    case ButtonDelete: emit Delete(); break;
    case ButtonFindNext: emit FindNext(); break;
    case ButtonFindPrevious: emit FindPrevious(); break;
    case ButtonFind: emit Find(); break;
    case ButtonBookmarkSet: emit BookmarkSet(); break;
    case ButtonBookmarkDelete: emit BookmarkDelete(); break;
    case ButtonBookmarkGoto: emit BookmarkGoto(); break;
    default: break;
    }
}

void SSDBData::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    const int part = ButtonFromPoint(p.x(), p.y());
    // Repaints only when the pointer crosses into another part, not on every move.
    if (part != m_hover) {
        m_hover = part;
        update();
    }
    // Modifiers are packed as Shift 1, Control 2, Alt 4, so Shift with Control gives 3.
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (event->modifiers() & Qt::AltModifier)
        shift |= 4;
    // Held buttons are packed as left 1, right 2, middle 4. The order differs from the modifiers'
    // meaning, so the two masks must not be swapped in the signal.
    int buttons = 0;
    if (event->buttons() & Qt::LeftButton)
        buttons |= 1;
    if (event->buttons() & Qt::RightButton)
        buttons |= 2;
    if (event->buttons() & Qt::MiddleButton)
        buttons |= 4;
    emit MouseMove(buttons, shift, p.x(), p.y());
}

void SSDBData::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int part = ButtonFromPoint(event->position().x(), event->position().y());
    // The part is tested first because m_enabled may be indexed only with a button number.
    // Caption, frame and disabled buttons leave nothing pressed.
    m_pressed = part >= kFirstButton && m_enabled[part] ? part : PartNone;
    update();
}

void SSDBData::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int part = ButtonFromPoint(event->position().x(), event->position().y());
    // The pressed state is cleared before press() emits, so a slot that opens a dialog or repaints
    // the bar does not find the button still held down.
    const int pressed = m_pressed;
    m_pressed = PartNone;
    update();
    // Sliding off before letting go cancels the click. The enabled state is checked again because
    // it may have changed since the press.
    if (pressed != PartNone && part == pressed && m_enabled[part])
        press(part);
}

void SSDBData::leaveEvent(QEvent* event)
{
    // No move event follows once the pointer is outside, so the highlight has to be dropped here.
    m_hover = PartNone;
    update();
    QWidget::leaveEvent(event);
}

// The whole bar shares one tooltip text, but over a button the tip is tied to that button's
// rectangle, so it closes when the pointer leaves the button. Elsewhere it stays valid across the
// widget.
bool SSDBData::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int part = ButtonFromPoint(help->pos().x(), help->pos().y());
        if (toolTip().isEmpty()) {
            QToolTip::hideText();
        } else {
            const QRect area = part >= kFirstButton ? m_rects[part] : rect();
            QToolTip::showText(help->globalPos(), toolTip(), this, area);
        }
        return true;
    }
    return QWidget::event(event);
}

void SSDBData::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QStyleOption frame;
    frame.initFrom(this);
    p.fillRect(rect(), palette().button());
    for (int i = kFirstButton; i <= kLastButton; ++i) {
        const QRect r = m_rects[i];
        if (r.isNull())
            continue;
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = r;
        // Assigned rather than added to: initFrom() sets the state of the whole widget, and its
        // mouse-over flag would otherwise light up all buttons together.
        opt.state = QStyle::State_Raised;
        if (m_enabled[i] && isEnabled()) {
            opt.state |= QStyle::State_Enabled;
            if (i == m_hover)
                opt.state |= QStyle::State_MouseOver;
            // A held button looks sunken only while the pointer is over it, which shows whether
            // letting go would still count as a click.
            if (i == m_pressed && i == m_hover)
                opt.state |= QStyle::State_Sunken;
        }
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
        // Five pixels off each side leave a 12 by 12 square for the symbol.
        drawGlyph(p, i, r.adjusted(5, 5, -5, -5), m_enabled[i] && isEnabled());
    }
    QStyleOptionFrame box;
    box.initFrom(this);
    box.rect = m_captionRect;
    box.lineWidth = 1;
    box.state |= QStyle::State_Sunken;
    p.fillRect(m_captionRect, palette().base());
    style()->drawPrimitive(QStyle::PE_Frame, &box, &p, this);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(m_captionRect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(m_caption, Qt::ElideRight, m_captionRect.width() - 8));
}

// Draws the symbols as vectors scaled mostly from the rectangle, in the palette's text colour.
// save() and restore() keep pen and brush changes from reaching the caption drawn afterwards.
void SSDBData::drawGlyph(QPainter& p, int button, const QRect& r, bool enabled) const
{
    const QColor ink = enabled ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Disabled, QPalette::ButtonText);
    p.save();
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    const QRectF f(r);
    // The tip lies on the side it points to, at half height, and the base on the other. For
    // ButtonPrevious with a width of 12, left + 4 and width 6 put the tip at 4 and the base at 10.
    auto triangle = [&](double left, double width, bool pointsLeft) {
        QPainterPath path;
        const double tip = pointsLeft ? left : left + width;
        const double base = pointsLeft ? left + width : left;
        path.moveTo(tip, f.center().y());
        path.lineTo(base, f.top() + 1);
        path.lineTo(base, f.bottom() - 1);
        path.closeSubpath();
        p.drawPath(path);
    };
    // The lens takes 65 percent of the area and the handle runs to the lower right corner. The
    // filled brush is set again at the end because the find buttons draw a solid arrow after it.
    auto magnifier = [&](const QRectF& m) {
        p.setBrush(Qt::NoBrush);
        const QRectF lens(m.left(), m.top(), m.width() * 0.65, m.height() * 0.65);
        p.drawEllipse(lens);
        p.drawLine(lens.bottomRight() - QPointF(1, 1), m.bottomRight());
        p.setBrush(ink);
    };
    // The path stays open, but filling closes it implicitly, which gives a solid pennant on a
    // pole.
    auto flag = [&](const QRectF& m) {
        QPainterPath path;
        path.moveTo(m.left() + 1, m.bottom());
        path.lineTo(m.left() + 1, m.top());
        path.lineTo(m.right() - 2, m.top() + m.height() * 0.25);
        path.lineTo(m.left() + 1, m.top() + m.height() * 0.5);
        p.drawPath(path);
    };
    const double w = f.width();
    const double third = w / 3;
    switch (button) {
    case ButtonFirst:
        p.drawLine(QPointF(f.left() + 1, f.top()), QPointF(f.left() + 1, f.bottom()));
        triangle(f.left() + 3, w - 4, true);
        break;
    case ButtonLast:
        p.drawLine(QPointF(f.right() - 1, f.top()), QPointF(f.right() - 1, f.bottom()));
        triangle(f.left() + 1, w - 4, false);
        break;
    case ButtonPreviousPage:
        triangle(f.left(), w / 2, true);
        triangle(f.left() + w / 2, w / 2, true);
        break;
    case ButtonNextPage:
        triangle(f.left(), w / 2, false);
        triangle(f.left() + w / 2, w / 2, false);
        break;
    case ButtonPrevious:
        triangle(f.left() + third, third * 1.5, true);
        break;
    case ButtonNext:
        triangle(f.left() + third * 0.5, third * 1.5, false);
        break;
    case ButtonAddNew:
        p.drawLine(QPointF(f.center().x(), f.top()), QPointF(f.center().x(), f.bottom()));
        p.drawLine(QPointF(f.left(), f.center().y()), QPointF(f.right(), f.center().y()));
        break;
    case ButtonCancel:
        // The red, like the green of ButtonUpdate, is used only when enabled; a disabled button
        // keeps the grey of the palette.
        p.setPen(QPen(enabled ? QColor(0xb0, 0x20, 0x20) : ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(f.topLeft(), f.bottomRight());
        p.drawLine(f.topRight(), f.bottomLeft());
        break;
    case ButtonUpdate: {
        p.setPen(QPen(enabled ? QColor(0x20, 0x80, 0x20) : ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QPointF pts[3] = {{f.left(), f.center().y()}, {f.left() + w * 0.4, f.bottom()}, {f.right(), f.top()}};
        p.drawPolyline(pts, 3);
        break;
    }
    case ButtonDelete:
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(f.left() + 2, f.top() + 3, w - 4, f.height() - 3));
        p.drawLine(QPointF(f.left(), f.top() + 2), QPointF(f.right(), f.top() + 2));
        p.drawLine(QPointF(f.center().x(), f.top() + 5), QPointF(f.center().x(), f.bottom() - 2));
        break;
    case ButtonFind:
        magnifier(f);
        break;
    case ButtonFindPrevious:
        magnifier(QRectF(f.left() + 3, f.top(), w - 3, f.height()));
        triangle(f.left() - 1, 3, true);
        break;
    case ButtonFindNext:
        magnifier(QRectF(f.left(), f.top(), w - 3, f.height()));
        triangle(f.right() - 3, 3, false);
        break;
    case ButtonBookmarkSet:
        flag(f);
        break;
    case ButtonBookmarkDelete:
        // The flag is narrowed to 70 percent to leave room at the right for the small cross, and
        // likewise for the arrow of ButtonBookmarkGoto.
        flag(QRectF(f.left(), f.top(), w * 0.7, f.height()));
        p.drawLine(QPointF(f.right() - 4, f.bottom() - 4), f.bottomRight());
        p.drawLine(QPointF(f.right(), f.bottom() - 4), QPointF(f.right() - 4, f.bottom()));
        break;
    case ButtonBookmarkGoto:
        flag(QRectF(f.left(), f.top(), w * 0.7, f.height()));
        triangle(f.right() - 4, 4, false);
        break;
    default:
        break;
    }
    p.restore();
}
