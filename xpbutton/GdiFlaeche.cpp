/*
 * Draws rectangles, ellipses, pixels and lines on a borrowed image through one painter held open
 * for the object's life. Straight shapes are built from fillRect calls with antialiasing off, so
 * whole logical pixels are set. Lines run from a pen position that MoveTo sets and LineTo
 * advances; DrawLine and DrawFrame are chains of those two calls. Colours arrive with red in the
 * low byte and pass through RgbFarbe on their way to the painter.
 */
#include "GdiFlaeche.h"

#include <cstdlib>

// Bits above the blue byte are ignored: 0xFF0000 gives red 0, green 0, blue 255.
QColor RgbFarbe(quint32 rgb)
{
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// Alpha is dropped: opaque red, 0xFFFF0000 as a QRgb, becomes 0x0000FF.
quint32 RgbWert(QRgb pixel)
{
    return quint32(qRed(pixel)) | (quint32(qGreen(pixel)) << 8) | (quint32(qBlue(pixel)) << 16);
}

// Holds the image by reference: it must outlive this object, and no second painter can be opened
// on it meanwhile.
GdiFlaeche::GdiFlaeche(QImage& bild)
    : m_bild(bild), m_painter(&bild)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

QImage GdiFlaeche::ausschnitt(int left, int top, int width, int height) const
{
    const qreal f = m_bild.devicePixelRatio();
    if (f == 1.0)
        return m_bild.copy(left, top, width, height).convertToFormat(QImage::Format_ARGB32);
    // QImage::copy counts in device pixels: at ratio 2 a 10 by 8 area at (3,4) is read as 20 by 16
    // at (6,8), then shrunk without blending.
    const QImage gross = m_bild.copy(qRound(left * f), qRound(top * f), qRound(width * f), qRound(height * f));
    return gross.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

void GdiFlaeche::einsetzen(int left, int top, const QImage& stueck)
{
    m_painter.save();
    // Source mode overwrites what lay there, alpha included, where the default mode would blend;
    // save and restore keep the setting from later drawing.
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(QRect(left, top, stueck.width(), stueck.height()), stueck);
    m_painter.restore();
}

void GdiFlaeche::DrawRectangle(int left, int top, int width, int height, quint32 colour, bool frameOnly)
{
    if (width <= 0 || height <= 0)
        return;
    const QColor f = RgbFarbe(colour);
    if (!frameOnly) {
        m_painter.fillRect(QRect(left, top, width, height), f);
        return;
    }
    m_painter.fillRect(QRect(left, top, width, 1), f);
    m_painter.fillRect(QRect(left, top + height - 1, width, 1), f);
    m_painter.fillRect(QRect(left, top, 1, height), f);
    m_painter.fillRect(QRect(left + width - 1, top, 1, height), f);
}

void GdiFlaeche::DrawEllipse(int left, int top, int width, int height, quint32 penColour, quint32 fillColour)
{
    if (width <= 0 || height <= 0)
        return;
    QPen stift(RgbFarbe(penColour));
    stift.setWidth(2);
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(stift);
    m_painter.setBrush(RgbFarbe(fillColour));
    // The pen lies on the path, half of it outside: the path sits one pixel inside the box.
    m_painter.drawEllipse(QRectF(left + 1, top + 1, width - 2, height - 2));
    m_painter.restore();
}

void GdiFlaeche::DrawPixel(int x, int y, quint32 colour)
{
    m_painter.fillRect(QRect(x, y, 1, 1), RgbFarbe(colour));
}

void GdiFlaeche::DrawLine(int x1, int y1, int x2, int y2, quint32 colour)
{
    MoveTo(x1, y1);
    LineTo(x2, y2, colour);
}

void GdiFlaeche::LineTo(int x2, int y2, quint32 colour)
{
    // The pen moves before the early returns, so the next call goes on from the end point, which
    // this one leaves unpainted.
    const int x1 = m_stiftX, y1 = m_stiftY;
    m_stiftX = x2;
    m_stiftY = y2;
    const QColor f = RgbFarbe(colour);
    if (y1 == y2) {
        // Backwards from x 5 to 2 the rectangle starts at 3 and is 3 wide: 5, 4 and 3 are painted,
        // 2 is not.
        if (x1 != x2)
            m_painter.fillRect(x1 < x2 ? QRect(x1, y1, x2 - x1, 1) : QRect(x2 + 1, y1, x1 - x2, 1), f);
        return;
    }
    if (x1 == x2) {
        m_painter.fillRect(y1 < y2 ? QRect(x1, y1, 1, y2 - y1) : QRect(x1, y2 + 1, 1, y1 - y2), f);
        return;
    }
    // Bresenham from the start towards the end, the end point left out.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // From (0,0) to (3,1) fehler starts at 2, and (0,0), (1,0) and (2,1) are painted.
    int fehler = dx + dy, x = x1, y = y1;
    while (x != x2 || y != y2) {
        m_painter.fillRect(QRect(x, y, 1, 1), f);
        const int e2 = 2 * fehler;
        if (e2 >= dy) {
            fehler += dy;
            x += sx;
        }
        if (e2 <= dx) {
            fehler += dx;
            y += sy;
        }
    }
}

void GdiFlaeche::DrawFrame(quint32 c1, quint32 c2, quint32 c3, quint32 c4, bool inset, bool outerOnly)
{
    const int k = inset ? 1 : 0;
    const int w = breite(), h = hoehe();
    // The order settles the corners. On 10 by 6 without inset the last outer line runs to x = -1,
    // so (0,5), first painted in c1, ends in c2.
    MoveTo(k, h - 1 - k);
    LineTo(k, k, c1);
    LineTo(w - 1 - k, k, c1);
    LineTo(w - 1 - k, h - 1 - k, c2);
    LineTo(k - 1, h - 1 - k, c2);
    if (outerOnly)
        return;
    MoveTo(k + 1, h - 2 - k);
    LineTo(k + 1, k + 1, c3);
    LineTo(w - 2 - k, k + 1, c3);
    LineTo(w - 2 - k, h - 2 - k, c4);
    LineTo(k, h - 2 - k, c4);
}

void GdiFlaeche::DrawDottedRectangle(const QRect& r, quint32 colour)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QColor f = RgbFarbe(colour);
    // A pixel is set when its distances from the left and top edges add up to an even number: 5 by
    // 4 gets columns 0, 2, 4 on top and 1, 3 at the bottom.
    const int l = r.left(), t = r.top(), re = r.left() + r.width() - 1, u = r.top() + r.height() - 1;
    // Every other pixel, counted from the top-left corner, as the dotted focus frame lies.
    for (int x = l; x <= re; ++x) {
        if ((x - l) % 2 == 0) {
            m_painter.fillRect(QRect(x, t, 1, 1), f);
            if ((x - l + u - t) % 2 == 0)
                m_painter.fillRect(QRect(x, u, 1, 1), f);
        } else if ((x - l + u - t) % 2 == 0) {
            m_painter.fillRect(QRect(x, u, 1, 1), f);
        }
    }
    for (int y = t + 1; y < u; ++y) {
        if ((y - t) % 2 == 0)
            m_painter.fillRect(QRect(l, y, 1, 1), f);
        if ((re - l + y - t) % 2 == 0)
            m_painter.fillRect(QRect(re, y, 1, 1), f);
    }
}
