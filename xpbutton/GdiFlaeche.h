#pragma once
// A drawing surface with the pixel rules of the classic Windows drawing calls, on a QImage:
// rectangles cover their left and top edge but not their right and bottom edge, lines leave
// out their end point, frames are one pixel wide. Colours are RGB values 0x00BBGGRR.
// Coordinates are logical pixels; an image with a device pixel ratio above 1 (a high-resolution
// screen) takes each logical pixel as a block of its pixels, and text at its full resolution.
#include <QImage>
#include <QPainter>

QColor RgbFarbe(quint32 rgb);
quint32 RgbWert(QRgb pixel);

class GdiFlaeche {
public:
    explicit GdiFlaeche(QImage& bild);

    int breite() const { return qRound(m_bild.deviceIndependentSize().width()); }
    int hoehe() const { return qRound(m_bild.deviceIndependentSize().height()); }
    // What lies on the surface in (left,top)-(left+width,top+height), one pixel a logical
    // pixel (areas outside the surface are transparent black).
    QImage ausschnitt(int left, int top, int width, int height) const;
    // Puts such an image back in place of what lay there.
    void einsetzen(int left, int top, const QImage& stueck);
    QPainter& painter() { return m_painter; }

    // Fills (left,top)-(left+width,top+height), or draws its one-pixel outline.
    void DrawRectangle(int left, int top, int width, int height, quint32 colour, bool frameOnly = false);
    // An ellipse in (left,top)-(left+width,top+height): a pen two pixels wide and a solid fill.
    void DrawEllipse(int left, int top, int width, int height, quint32 penColour, quint32 fillColour);
    // A line from (x1,y1) towards (x2,y2), without the end point.
    void DrawLine(int x1, int y1, int x2, int y2, quint32 colour);
    void DrawPixel(int x, int y, quint32 colour);
    // The two-ring bevel over the whole surface: left and top edges of the outer ring in c1,
    // right and bottom in c2; the inner ring one pixel further in with c3 and c4. With inset
    // both rings move one pixel inwards.
    void DrawFrame(quint32 c1, quint32 c2, quint32 c3, quint32 c4, bool inset, bool outerOnly);
    // The dotted focus rectangle: every other pixel of the outline of r.
    void DrawDottedRectangle(const QRect& r, quint32 colour);

    // Continues a line already drawn to (x,y) on to (x2,y2) (the pen position of the classic calls).
    void LineTo(int x2, int y2, quint32 colour);
    void MoveTo(int x, int y) { m_stiftX = x; m_stiftY = y; }

private:
    QImage& m_bild;
    QPainter m_painter;
    int m_stiftX = 0, m_stiftY = 0;
};
