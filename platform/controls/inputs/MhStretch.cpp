/*
 * Lays a frame with handles around a linked widget and turns drags and arrow keys into a new
 * geometry for it. The frame is a sibling of its target, and an event filter makes it follow when
 * the target moves by other means. A drag sets both in pixels while it runs and hands the final
 * twips to ElementBewegen on release. m_griff holds the state: -1 no drag, 0 the body, 1 to 8 a
 * handle.
 */
#include "MhStretch.h"

#include "Oberflaeche.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>


MhStretch::MhStretch(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a pressed button are needed to show the cursor shape of the handle under the
    // pointer.
    setMouseTracking(true);
    hide();
}

void MhStretch::AutoLink(QWidget* ziel)
{
    // m_ziel is a QPointer: a target deleted in the meantime reads as null and is not touched
    // here.
    if (m_ziel)
        m_ziel->removeEventFilter(this);
    m_ziel = ziel;
    if (!ziel) {
        hide();
        return;
    }
    // Geometry counts from the parent, so aufZielSetzen needs both widgets in the same one.
    // setParent hides the frame, hence the show() further down.
    if (parentWidget() != ziel->parentWidget())
        setParent(ziel->parentWidget());
    ziel->installEventFilter(this);
    aufZielSetzen();
    show();
    raise();
}

void MhStretch::aufZielSetzen()
{
    if (!m_ziel)
        return;
    // The handles lie outside the target: one at (20, 10) sized 100 x 40 gets a frame at (15, 5)
    // sized 110 x 50.
    setGeometry(m_ziel->geometry().adjusted(-kGriff, -kGriff, kGriff, kGriff));
}

void MhStretch::Refresh()
{
    aufZielSetzen();
    raise();
    update();
}

bool MhStretch::eventFilter(QObject* o, QEvent* e)
{
    // During a drag mouseMoveEvent places the frame itself, so the filter keeps out until m_griff
    // is -1 again.
    if (o == m_ziel && (e->type() == QEvent::Move || e->type() == QEvent::Resize) && m_griff < 0)
        aufZielSetzen();
    return QWidget::eventFilter(o, e);
}

// Without a target the four values come from the frame itself, less the margin for the handles.
double MhStretch::Left() const { return m_ziel ? ElementLinks(m_ziel) : PixelZuTwips(x() + kGriff); }
double MhStretch::Top() const { return m_ziel ? ElementOben(m_ziel) : PixelZuTwips(y() + kGriff); }
double MhStretch::Width() const { return m_ziel ? ElementBreite(m_ziel) : PixelZuTwips(width() - 2 * kGriff); }
double MhStretch::Height() const { return m_ziel ? ElementHoehe(m_ziel) : PixelZuTwips(height() - 2 * kGriff); }

bool MhStretch::Bewegen(double links, double oben, double breite, double hoehe)
{
    if (!m_ziel || !ElementBewegen(m_ziel, links, oben, breite, hoehe))
        return false;
    aufZielSetzen();
    return true;
}

QRect MhStretch::griffRechteck(int griff) const
{
    const QRect r = rect();
    const int g = kGriff;
    // Centres the middle handles: at width 110, mx is 55 - 2 = 53 and the handle covers pixels 53
    // to 57.
    const int mx = r.width() / 2 - g / 2, my = r.height() / 2 - g / 2;
    switch (griff) {
    case 1: return QRect(0, 0, g, g);
    case 2: return QRect(mx, 0, g, g);
    case 3: return QRect(r.width() - g, 0, g, g);
    case 4: return QRect(r.width() - g, my, g, g);
    case 5: return QRect(r.width() - g, r.height() - g, g, g);
    case 6: return QRect(mx, r.height() - g, g, g);
    case 7: return QRect(0, r.height() - g, g, g);
    case 8: return QRect(0, my, g, g);
    default: return QRect();
    }
}

int MhStretch::griffBei(const QPoint& p) const
{
    // Each handle catches one pixel more all round. Where handles overlap on a tiny frame, the
    // lower number wins.
    for (int g = 1; g <= 8; ++g)
        if (griffRechteck(g).adjusted(-1, -1, 1, 1).contains(p))
            return g;
    return 0;
}

void MhStretch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect innen = rect().adjusted(kGriff / 2, kGriff / 2, -(kGriff / 2) - 1, -(kGriff / 2) - 1);
    QPen stift(palette().color(QPalette::Highlight));
    stift.setStyle(Qt::DashLine);
    p.setPen(stift);
    p.drawRect(innen);
    for (int g = 1; g <= 8; ++g) {
        const QRect r = griffRechteck(g);
        p.fillRect(r, hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Dark));
        p.setPen(palette().color(QPalette::Base));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void MhStretch::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    // Another button takes the focus but starts no drag.
    if (e->button() != Qt::LeftButton || !m_ziel)
        return;
    m_griff = griffBei(e->position().toPoint());
    // Global, because the frame moves along under the pointer and a local position would shift
    // with it.
    m_start = e->globalPosition().toPoint();
    // Each step of the drag is worked out from this starting state, so rounding does not add up.
    m_startZiel = m_ziel->geometry();
    m_startTwips = QRectF(ElementLinks(m_ziel), ElementOben(m_ziel), ElementBreite(m_ziel), ElementHoehe(m_ziel));
    m_bewegt = false;
}

void MhStretch::mouseMoveEvent(QMouseEvent* e)
{
    if (m_griff < 0 || !m_ziel) {
        // Indexed by the result of griffBei: 0 is the body, and opposite handles share a shape.
        static const Qt::CursorShape formen[] = {Qt::SizeAllCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor};
        setCursor(formen[griffBei(e->position().toPoint())]);
        return;
    }
    const QPoint d = e->globalPosition().toPoint() - m_start;
    QRect r = m_startZiel;
    switch (m_griff) {
    case 0: r.translate(d); break;
    // The setters of QRect move the named corner or edge and leave the opposite one where it is.
    case 1: r.setTopLeft(r.topLeft() + d); break;
    case 2: r.setTop(r.top() + d.y()); break;
    case 3: r.setTopRight(r.topRight() + d); break;
    case 4: r.setRight(r.right() + d.x()); break;
    case 5: r.setBottomRight(r.bottomRight() + d); break;
    case 6: r.setBottom(r.bottom() + d.y()); break;
    case 7: r.setBottomLeft(r.bottomLeft() + d); break;
    case 8: r.setLeft(r.left() + d.x()); break;
    }
    // A step that would turn the target inside out is skipped; the last good geometry stays.
    if (r.width() < 1 || r.height() < 1)
        return;
    if (r != m_ziel->geometry()) {
        m_ziel->setGeometry(r);
        setGeometry(r.adjusted(-kGriff, -kGriff, kGriff, kGriff));
        // Set on a real change, so a plain click raises no Resize.
        m_bewegt = true;
    }
}

void MhStretch::mouseReleaseEvent(QMouseEvent* e)
{
    const bool bewegt = m_bewegt && m_griff >= 0;
    // The drag ends before ElementBewegen is called, so the filter can seat the frame again if the
    // target's pixels change.
    m_griff = -1;
    m_bewegt = false;
    if (bewegt && m_ziel) {
        // Each edge moves by the pixels it was dragged, from its twips before: a move keeps the
        // size, a handle changes only the values it moves.
        const QRect r = m_ziel->geometry();
        const QRect& s = m_startZiel;
        // Dragging the right edge by 10 pixels leaves links and oben as they were and adds
        // PixelZuTwips(10) to the width.
        const double links = m_startTwips.x() + PixelZuTwips(r.left() - s.left());
        const double oben = m_startTwips.y() + PixelZuTwips(r.top() - s.top());
        const double rechts = m_startTwips.x() + m_startTwips.width() + PixelZuTwips(r.right() - s.right());
        const double unten = m_startTwips.y() + m_startTwips.height() + PixelZuTwips(r.bottom() - s.bottom());
        ElementBewegen(m_ziel, links, oben, rechts - links, unten - oben);
        emit Resize();
    }
    const QPointF p = e->position();
    emit MouseUp(MausKnopfCode(e->button()), UmschaltCode(e->modifiers()), PixelZuTwips(int(p.x())), PixelZuTwips(int(p.y())));
}

void MhStretch::keyPressEvent(QKeyEvent* e)
{
    if (!m_tasten || !m_ziel) {
        QWidget::keyPressEvent(e);
        return;
    }
    const double px = kTwipsProPixel;
    double l = Left(), t = Top(), b = Width(), h = Height();
    const bool groesse = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    // With Shift the left and top edges stay and the size changes.
    case Qt::Key_Left: groesse ? b -= px : l -= px; break;
    case Qt::Key_Right: groesse ? b += px : l += px; break;
    case Qt::Key_Up: groesse ? h -= px : t -= px; break;
    case Qt::Key_Down: groesse ? h += px : t += px; break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    // Neither side may go below one pixel, so shrinking by keys stops there.
    if (b < px || h < px)
        return;
    if (Bewegen(l, t, b, h))
        emit Resize();
}

void MhStretch::focusInEvent(QFocusEvent*)
{
    // The handles change colour with the focus.
    update();
    emit GotFocus();
}
