// The looks of the styles, the caption with its relief and the pictures.
#include "GdiFlaeche.h"
#include "ZTXPButton.h"

#include <cmath>

namespace {
// The values are private to drawStyle and its helpers and differ from the other two state codes in
// use. paintLook translates between them: button state 2 becomes LookPressed and picture state 1,
// while a disabled button becomes LookDisabled (1) and picture state 2.
enum Look { LookNormal = 0, LookDisabled = 1, LookPressed = 2 };

// Rounds to the nearest integer, halves to even.
int roundEven(double v) { return int(std::nearbyint(v)); }
} // namespace

// Paints nothing itself. It records the state, caption and hover to be shown and asks Qt for a
// repaint; paintLook later works from the recorded state and hover.
void ZTXPButton::DrawButton(int state, bool force)
{
    // A checked button stays down whatever state the caller asks for. This comes before the
    // comparison below, so a repeated request for a checked button counts as unchanged.
    if (m_checkBoxBehaviour && m_value)
        state = 2;
    // Hover is not part of the comparison, so a change of hover alone gets through only with
    // force. A height of zero or disabled drawing stops even a forced call, and the recorded state
    // then stays as it was.
    if ((!force && m_caption == m_lastCaption && state == m_lastState) || height() == 0 || !m_drawingEnabled)
        return;
    m_lastState = state;
    m_lastCaption = m_caption;
    // Freezes the hover for painting: a repaint that comes between two accepted calls still shows
    // the hover of the last one, in step with m_lastState.
    m_drawnHover = m_hover;
    // Counts accepted requests, not paints; Qt may merge several update() calls into one paint
    // event.
    ++m_redrawCount;
    update();
}

// Renders the button into an image of its own. The image has size() times pixelRatio pixels but
// keeps the ratio, so drawing goes on in button coordinates: a 100 x 30 button at ratio 2 gives
// 200 x 60 pixels and is still drawn from 0 to 100 and 0 to 30.
QImage ZTXPButton::Abbild(qreal pixelRatio)
{
    QImage bild(size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    bild.setDevicePixelRatio(pixelRatio);
    bild.fill(Qt::transparent);
    // Leaves before any drawing, which also keeps a height of zero away from the divisions by h in
    // drawXP and drawKDE.
    if (width() <= 0 || height() <= 0)
        return bild;
    GdiFlaeche g(bild);
    paintLook(g);
    return bild;
}

void ZTXPButton::paintLook(GdiFlaeche& g)
{
    // Hover, state and colours are fixed here once per picture, and the helpers read m_paintHover,
    // m_paintState and m_pc. m_pc is a working copy that drawMac alters, so it has to be loaded
    // afresh each time, before anything is drawn.
    m_paintHover = m_drawnHover;
    m_paintState = m_lastState;
    // A hovered button of the Custom scheme is drawn with BackOver as its face.
    m_pc = m_paintHover && m_colorScheme == Custom ? colorsFor(m_backOver) : m_colors;
    // The Transparent style leaves its face open: the container shows beneath it.
    if (m_buttonType != Transparent)
        g.DrawRectangle(0, 0, width(), height(), m_pc.F);
    // Being disabled outranks the recorded state. The pictures come after the style because they
    // lie on top of its fills. An enabled button in a state other than 0 or 2 shows just the face.
    if (!Enabled()) {
        drawStyle(g, LookDisabled);
        DrawPictures(g, 2);
    } else if (m_paintState == 0) {
        drawStyle(g, LookNormal);
        DrawPictures(g, 0);
    } else if (m_paintState == 2) {
        drawStyle(g, LookPressed);
        DrawPictures(g, 1);
    }
}

// ---------------------------------------------------------------------------------------
// Primitives that depend on the button's state

void ZTXPButton::DrawFocusRectangle(GdiFlaeche& g)
{
    // Needs both the option and the focus. The disabled looks do not call it.
    if (m_showFocusRect && m_focus)
        g.DrawDottedRectangle(m_focusRect, m_pc.T);
}

// Frames the caption instead of the button, with two pixels to spare at the left and right and one
// above and below: a 40 x 13 caption gets a 44 x 15 frame.
void ZTXPButton::drawCaptionFocusFrame(GdiFlaeche& g)
{
    if (m_focus && m_showFocusRect)
        g.DrawRectangle(m_captionRect.x() - 2, m_captionRect.y() - 1, m_captionWidth + 4, m_captionHeight + 2, 0xCC9999, true);
}

// Draws one line per row, and the shift grows more negative by step with each i. Normally i = 1
// lands on row 1 and i = h just below the button, so row 0 is left to the outline the callers draw
// afterwards. Reversed, i = 1 lands on row h - 1 and the strongest shift on row 0.
void ZTXPButton::drawGradient(GdiFlaeche& g, quint32 base, float step, bool blueRule, bool reversed)
{
    const int w = width(), h = height();
    for (int i = 1; i <= h; ++i) {
        const float shift = -(step * float(i));
        const int row = reversed ? h - i : i;
        // The fraction is rounded per row and not accumulated, so errors do not add up. With step
        // 0.5 the shifts for i = 1 to 5 are 0, -1, -2, -2, -2, as halves go to the even number.
        g.DrawLine(0, row, w, row, ShiftColor(base, roundEven(shift), blueRule));
    }
}

// ---------------------------------------------------------------------------------------
// Looks

void ZTXPButton::drawStyle(GdiFlaeche& g, int look)
{
    // The order of calls within a look matters: fills come before the caption, or they would cover
    // it, and most frames come after it so that the edge stays whole where a long caption reaches
    // it.
    const int w = width(), h = height();
    const ZTXPColors& c = m_pc;
    auto outline = [&g, w, h](quint32 colour) { g.DrawRectangle(0, 0, w, h, colour, true); };
    switch (m_buttonType) {
    case Windows16Bit:
        if (look == LookNormal) {
            DrawCaption(g, captionByHover());
            g.DrawFrame(c.HL, c.S, c.HL, c.S, true, false);
            outline(c.DS);
            DrawFocusRectangle(g);
        } else if (look == LookPressed) {
            DrawCaption(g, 2);
            // The same frame with light and shadow exchanged, which makes the edge look sunken.
            g.DrawFrame(c.S, c.HL, c.S, c.HL, true, false);
            outline(c.DS);
            DrawFocusRectangle(g);
        } else {
            DrawCaption(g, 3);
            g.DrawFrame(c.HL, c.S, c.HL, c.S, true, false);
            outline(c.DS);
        }
        break;
    case Windows32Bit: {
        // The heavier default border depends on the focus option as well. In this style the focus
        // rectangle is drawn just in the asDefault branches, so a focused button that is not the
        // default shows none.
        const bool asDefault = m_showFocusRect && m_isDefault;
        if (look == LookNormal) {
            DrawCaption(g, captionByHover());
            if (asDefault) {
                g.DrawFrame(c.HL, c.DS, c.L, c.S, true, false);
                DrawFocusRectangle(g);
                outline(c.DS);
            } else {
                g.DrawFrame(c.HL, c.DS, c.L, c.S, false, false);
            }
        } else if (look == LookPressed) {
            DrawCaption(g, 2);
            if (asDefault) {
                outline(c.DS);
                // A pressed default button gets two flat nested outlines, DS outside and S inside,
                // in place of the bevel.
                g.DrawRectangle(1, 1, w - 2, h - 2, c.S, true);
                DrawFocusRectangle(g);
            } else {
                g.DrawFrame(c.DS, c.HL, c.S, c.L, false, false);
            }
        } else {
            DrawCaption(g, 3);
            g.DrawFrame(c.HL, c.DS, c.L, c.S, false, false);
        }
        break;
    }
    case WindowsXP: drawXP(g, look); break;
    case Mac: drawMac(g, look); break;
    case JavaMetal:
        if (look == LookNormal) {
            g.DrawRectangle(1, 1, w - 1, h - 1, ShiftColor(c.F, 12));
            DrawCaption(g, captionByHover());
            g.DrawRectangle(1, 1, w - 1, h - 1, c.HL, true);
            // This outline covers 0 to w - 2 and the light one before it 1 to w - 1. The offset of
            // one pixel gives the etched edge, and the dark lines win where the two cross because
            // they come second.
            g.DrawRectangle(0, 0, w - 1, h - 1, ShiftColor(c.S, -26), true);
            // These two pixels are where the light and the dark outline cross, at the lower left
            // and upper right. They take a colour between the two and must therefore follow both
            // outlines.
            g.DrawPixel(1, h - 2, ShiftColor(c.S, 26));
            g.DrawPixel(w - 2, 1, ShiftColor(c.S, 26));
            drawCaptionFocusFrame(g);
        } else if (look == LookPressed) {
            g.DrawRectangle(1, 1, w - 2, h - 2, ShiftColor(c.S, 16));
            g.DrawRectangle(0, 0, w - 1, h - 1, ShiftColor(c.S, -26), true);
            g.DrawLine(w - 1, 1, w - 1, h, c.HL);
            g.DrawLine(1, h - 1, w - 1, h - 1, c.HL);
            // Goes straight to drawText with the normal rectangle: in this style the pressed
            // caption neither moves nor gets a relief, and the focus frame around m_captionRect
            // still fits it.
            drawText(g, m_captionRect, c.TH);
            drawCaptionFocusFrame(g);
        } else {
            DrawCaption(g, 4);
            outline(c.S);
        }
        break;
    case Netscape6: {
        const quint32 n = ShiftColor(c.L, 8);
        if (look == LookNormal) {
            DrawCaption(g, captionByHover());
            g.DrawFrame(n, c.S, n, c.S, false, false);
            DrawFocusRectangle(g);
        } else if (look == LookPressed) {
            DrawCaption(g, 2);
            g.DrawFrame(c.S, n, c.S, n, false, false);
            DrawFocusRectangle(g);
        } else {
            DrawCaption(g, 4);
            g.DrawFrame(n, c.S, n, c.S, false, false);
        }
        break;
    }
    // The three styles differ in when the edge appears. SimpleFlat has it in each look,
    // FlatHighlight and Hover3D when hovered or pressed. Hover3D uses the two-layer frame, the
    // others a single line.
    case SimpleFlat:
    case FlatHighlight:
    case Hover3D:
        if (look == LookNormal) {
            DrawCaption(g, captionByHover());
            if (m_buttonType == SimpleFlat || (m_buttonType == FlatHighlight && m_paintHover))
                g.DrawFrame(c.HL, c.S, 0, 0, false, true);
            if (m_buttonType == Hover3D && m_paintHover)
                g.DrawFrame(c.HL, c.DS, c.L, c.S, false, false);
            DrawFocusRectangle(g);
        } else if (look == LookPressed) {
            DrawCaption(g, 2);
            if (m_buttonType == Hover3D)
                g.DrawFrame(c.DS, c.HL, c.S, c.L, false, false);
            else
                g.DrawFrame(c.S, c.HL, 0, 0, false, true);
            DrawFocusRectangle(g);
        } else {
            DrawCaption(g, 3);
            if (m_buttonType == SimpleFlat)
                g.DrawFrame(c.HL, c.S, 0, 0, false, true);
        }
        break;
    case OfficeXP:
        if (look == LookNormal) {
            // The hover fill has to precede the caption and the outline has to follow it, hence
            // the two separate tests of the same flag.
            if (m_paintHover)
                g.DrawRectangle(1, 1, w - 1, h - 1, c.OX);
            DrawCaption(g, captionByHover());
            if (m_paintHover)
                outline(c.OF);
            DrawFocusRectangle(g);
        } else if (look == LookPressed) {
            // Pressed without hover, for instance a checked button with the pointer elsewhere,
            // keeps the plain face and gets just the outline.
            if (m_paintHover)
                g.DrawRectangle(0, 0, w, h, m_colorScheme == Custom ? ShiftColor(c.OX, -32) : BlendColor(c.OF, 128));
            DrawCaption(g, 2);
            outline(c.OF);
            DrawFocusRectangle(g);
        } else {
            DrawCaption(g, 4);
        }
        break;
    case Transparent:
        // No frame in any look; a press shows through the displaced caption and picture alone.
        if (look == LookNormal) {
            DrawCaption(g, captionByHover());
            DrawFocusRectangle(g);
        } else if (look == LookPressed) {
            DrawCaption(g, 2);
            DrawFocusRectangle(g);
        } else {
            DrawCaption(g, 3);
        }
        break;
    case OvalFlat:
        if (look == LookNormal) {
            // Without hover both colours are F, the colour paintLook has already given the face,
            // so the oval does not stand out until the pointer is over it. The disabled look can
            // therefore leave it out.
            g.DrawEllipse(0, 0, w, h, m_paintHover ? c.S : c.F, c.F);
            DrawCaption(g, captionByHover());
        } else if (look == LookPressed) {
            g.DrawEllipse(0, 0, w, h, c.DS, ShiftColor(c.F, -32));
            DrawCaption(g, 2);
        } else {
            DrawCaption(g, 3);
        }
        break;
    case KDE2: drawKDE(g, look); break;
    default:
        // 10 and values outside the list show only the face (and the pictures).
        break;
    }
}

// Draws the coloured band inside the outline. The colours are, in order: the rectangle, the row at
// the bottom, the row at the top, the second row, and the two inner sides. The second row
// overwrites the top edge of the rectangle, so the rectangle must come first.
void ZTXPButton::drawXPInnerBorder(GdiFlaeche& g, const quint32 (&c)[5])
{
    const int w = width(), h = height();
    g.DrawRectangle(1, 2, w - 2, h - 4, c[0], true);
    g.DrawLine(2, h - 2, w - 2, h - 2, c[1]);
    g.DrawLine(2, 1, w - 2, 1, c[2]);
    g.DrawLine(1, 2, w - 1, 2, c[3]);
    g.DrawLine(2, 3, 2, h - 3, c[4]);
    g.DrawLine(w - 3, 3, w - 3, h - 3, c[4]);
}

void ZTXPButton::drawXP(GdiFlaeche& g, int look)
{
    const int w = width(), h = height();
    const quint32 x = m_pc.X;
    auto xs = [this](quint32 colour, int delta) { return ShiftColor(colour, delta, true); };
    // One pixel in from each corner of the outline, which makes the corners look rounded. The
    // lines drawn later in rows 1 and h - 2 start at x = 2 and so spare the left ones.
    auto corners = [&g, w, h](quint32 colour) {
        g.DrawPixel(1, 1, colour);
        g.DrawPixel(1, h - 2, colour);
        g.DrawPixel(w - 2, 1, colour);
        g.DrawPixel(w - 2, h - 2, colour);
    };
    // Spreads a total shift of 25 over the height, whatever the height is: 1 per row at 25 rows,
    // 0.5 at 50.
    const float step = 25.0f / float(h);
    if (look == LookNormal) {
        drawGradient(g, x, step, true, false);
        DrawCaption(g, captionByHover());
        g.DrawRectangle(0, 0, w, h, 0x733C00, true);
        corners(0x7B4D10);
        // Hover takes precedence over focus and default. With the focus option off, a focused or
        // default button falls through to the plain shading below.
        if (m_paintHover) {
            drawXPInnerBorder(g, {0x31B2FF, 0x0096E7, 0xCEF3FF, 0x8CDBFF, 0x6BCBFF});
        } else if (m_showFocusRect && (m_focus || m_isDefault)) {
            drawXPInnerBorder(g, {0xE7AE8C, 0xEF826B, 0xFFE7CE, 0xF7D7BD, 0xF0D1B5});
        } else {
            // Edge shading derived from X, so that it follows the colour scheme: negative shifts
            // at the bottom and right, positive ones at the top. It overwrites the ends of the
            // gradient rows, which run the full width.
            g.DrawLine(2, h - 2, w - 2, h - 2, xs(x, -48));
            g.DrawLine(1, h - 3, w - 2, h - 3, xs(x, -32));
            g.DrawLine(w - 2, 2, w - 2, h - 2, xs(x, -36));
            g.DrawLine(w - 3, 3, w - 3, h - 3, xs(x, -24));
            g.DrawLine(2, 1, w - 2, 1, xs(x, 16));
            g.DrawLine(1, 2, w - 2, 2, xs(x, 10));
            g.DrawLine(1, 2, 1, h - 2, xs(x, -5));
            g.DrawLine(2, 3, 2, h - 3, xs(x, -10));
        }
    } else if (look == LookPressed) {
        const quint32 p = xs(x, -32);
        // The gradient is turned round from a base already shifted by -32, so the strongest shift
        // lies at the top and the face looks hollow.
        drawGradient(g, p, step, true, true);
        DrawCaption(g, 2);
        g.DrawRectangle(0, 0, w, h, 0x733C00, true);
        corners(0x7B4D10);
        g.DrawLine(2, h - 2, w - 2, h - 2, xs(p, 16));
        g.DrawLine(1, h - 3, w - 2, h - 3, xs(p, 10));
        g.DrawLine(w - 2, 2, w - 2, h - 2, xs(p, 5));
        g.DrawLine(w - 3, 3, w - 3, h - 3, x);
        g.DrawLine(2, 1, w - 2, 1, xs(p, -32));
        g.DrawLine(1, 2, w - 2, 2, xs(p, -24));
        g.DrawLine(1, 2, 1, h - 2, xs(p, -32));
        g.DrawLine(2, 2, 2, h - 2, xs(p, -22));
    } else {
        // A flat fill instead of the gradient. Fill, corners, outline and caption are all shifts
        // of X (-24, -72, -84 and, in caption state 5, -104), so they keep their order of contrast
        // in any scheme.
        g.DrawRectangle(0, 0, w, h, xs(x, -24));
        DrawCaption(g, 5);
        g.DrawRectangle(0, 0, w, h, xs(x, -84), true);
        corners(xs(x, -72));
    }
}

// Shared by the normal and disabled looks, after the fill with L and the caption. Later lines
// overwrite pixels of earlier ones, above all at the corners, so the order is part of the picture.
void ZTXPButton::drawMacFrame(GdiFlaeche& g)
{
    const int w = width(), h = height();
    const ZTXPColors& c = m_pc;
    g.DrawRectangle(0, 0, w, h, c.DS, true);
    g.DrawPixel(1, 1, c.DS);
    g.DrawPixel(1, h - 2, c.DS);
    g.DrawPixel(w - 2, 1, c.DS);
    g.DrawPixel(w - 2, h - 2, c.DS);
    g.DrawLine(1, 2, 2, 0, c.F);
    g.DrawLine(3, 2, w - 3, 2, c.HL);
    g.DrawLine(2, 2, 2, h - 3, c.HL);
    g.DrawPixel(3, 3, c.HL);
    g.DrawLine(w - 3, 1, w - 3, h - 3, c.F);
    g.DrawLine(1, h - 3, w - 3, h - 3, c.F);
    g.DrawPixel(w - 4, h - 4, c.F);
    g.DrawLine(w - 2, 2, w - 2, h - 2, c.S);
    g.DrawLine(2, h - 2, w - 2, h - 2, c.S);
    g.DrawPixel(w - 3, h - 3, c.S);
}

void ZTXPButton::drawMac(GdiFlaeche& g, int look)
{
    const int w = width(), h = height();
    const ZTXPColors& c = m_pc;
    if (look == LookNormal) {
        g.DrawRectangle(1, 1, w - 2, h - 2, c.L);
        DrawCaption(g, captionByHover());
        drawMacFrame(g);
    } else if (look == LookPressed) {
        const quint32 fill = ShiftColor(c.S, -16);
        g.DrawRectangle(1, 1, w - 2, h - 2, fill);
        // The caption's relief is taken from the pressed fill.
        m_pc.X = fill;
        // DrawCaptionEffect takes its base from m_pc.X for this style, so X has to be changed
        // before this call.
        DrawCaption(g, 2);
        // Not a restored old value: X now holds F shifted by 48, and a caption that DrawPictures
        // repeats over a background picture takes its relief from that. It lasts until paintLook
        // loads m_pc again.
        m_pc.X = ShiftColor(c.F, 48);
        g.DrawRectangle(0, 0, w, h, c.DS, true);
        g.DrawRectangle(1, 1, w - 2, h - 2, ShiftColor(c.S, -64), true);
        g.DrawRectangle(2, 2, w - 4, h - 4, ShiftColor(c.S, -32), true);
        g.DrawPixel(2, 2, ShiftColor(c.S, -64));
        g.DrawPixel(3, 3, ShiftColor(c.S, -32));
        g.DrawPixel(1, 1, c.DS);
        g.DrawPixel(1, h - 2, c.DS);
        g.DrawPixel(w - 2, 1, c.DS);
        g.DrawPixel(w - 2, h - 2, c.DS);
        // The lines from here on overwrite the right and bottom sides of the two inner outlines,
        // at w - 3 and w - 2 and at h - 3 and h - 2. The dark steps remain at the top and left,
        // which makes the button look pressed in.
        g.DrawLine(w - 3, 1, w - 3, h - 3, c.S);
        g.DrawLine(1, h - 3, w - 2, h - 3, c.S);
        g.DrawPixel(w - 4, h - 4, c.S);
        g.DrawLine(w - 2, 3, w - 2, h - 2, fill);
        g.DrawLine(3, h - 2, w - 2, h - 2, fill);
        g.DrawLine(w - 2, h - 3, w - 4, h - 1, ShiftColor(c.S, -32));
        g.DrawPixel(2, h - 2, ShiftColor(c.S, -32));
        g.DrawPixel(w - 2, 2, ShiftColor(c.S, -32));
    } else {
        g.DrawRectangle(1, 1, w - 2, h - 2, c.L);
        DrawCaption(g, 3);
        drawMacFrame(g);
    }
}

void ZTXPButton::drawKDE(GdiFlaeche& g, int look)
{
    const int w = width(), h = height();
    const ZTXPColors& c = m_pc;
    // A total shift of 58 over the height, for example 2 per row at 29 rows.
    const float step = 58.0f / float(h);
    // Two nested outlines and a light bar two pixels thick along the top and left. The left bar
    // starts at row 4, below the top bar, and with h - 6 rows ends at h - 3, just inside the inner
    // outline.
    auto frameAndBars = [&] {
        g.DrawRectangle(0, 0, w, h, ShiftColor(c.S, -50), true);
        g.DrawRectangle(1, 1, w - 2, h - 2, ShiftColor(c.F, -9), true);
        g.DrawRectangle(2, 2, w - 4, 2, c.HL);
        g.DrawRectangle(2, 4, 2, h - 6, c.HL);
    };
    if (look == LookNormal) {
        if (m_paintHover)
            g.DrawRectangle(0, 0, w, h, c.L);
        else
            drawGradient(g, c.HL, step, false, false);
        // The window's default button shows its caption in bold.
        if (m_isDefault) {
            // The flag must be set before measuring, so that rectangle and font match while the
            // caption is drawn. The second CalcCaptionRect, after the flag is cleared, brings the
            // stored rectangles back to the regular font for later users.
            m_boldOverride = true;
            CalcCaptionRect();
            DrawCaption(g, captionByHover());
            m_boldOverride = false;
            CalcCaptionRect();
        } else {
            DrawCaption(g, captionByHover());
        }
        frameAndBars();
        DrawFocusRectangle(g);
    } else if (look == LookPressed) {
        g.DrawRectangle(1, 1, w - 1, h - 1, ShiftColor(c.F, -9));
        g.DrawRectangle(0, 0, w, h, ShiftColor(c.S, -48), true);
        g.DrawLine(2, h - 2, w - 2, h - 2, c.HL);
        g.DrawLine(w - 2, 2, w - 2, h - 1, c.HL);
        DrawCaption(g, 7);
        DrawFocusRectangle(g);
    } else {
        // Here the bars come before the caption, while the normal look draws them after it.
        drawGradient(g, c.HL, step, false, false);
        frameAndBars();
        DrawCaption(g, 6);
    }
}

// ---------------------------------------------------------------------------------------
// Caption

void ZTXPButton::drawText(GdiFlaeche& g, const QRect& r, quint32 colour)
{
    QPainter& p = g.painter();
    p.setPen(RgbFarbe(colour));
    // The font as it measures on the button, whatever the surface's resolution.
    p.setFont(QFont(captionFont(), this));
    // The text is aligned to the top, so its vertical place comes wholly from the rectangle passed
    // in. An ampersand marks the underlined letter: "&Save" shows Save with the S underlined.
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, m_caption);
}

// Maps a caption state to positions and colours: 0 and 1 for the normal looks, 2 for pressed, 3 to
// 6 for the disabled looks of the various styles, 7 for pressed KDE2. Another number draws
// nothing.
void ZTXPButton::DrawCaption(GdiFlaeche& g, int captionState)
{
    // Kept because DrawPictures repeats this caption when the picture lies behind it.
    m_lastCaptionState = captionState;
    const ZTXPColors& c = m_pc;
    const QRect& r = m_captionRect;
    const QRect& rp = m_captionRectPressed;
    switch (captionState) {
    case 0:
        DrawCaptionEffect(g, r);
        drawText(g, r, c.T);
        break;
    case 1:
        DrawCaptionEffect(g, r);
        drawText(g, r, c.TH);
        break;
    case 2:
        DrawCaptionEffect(g, rp);
        // The text is moved by the same pixel as the first relief copy and covers it, so of a
        // relief the copy at the upper left is what remains visible.
        drawText(g, rp.translated(1, 1), m_buttonType == Mac ? c.L : c.TH);
        break;
    case 3:
        // A light copy at the pressed position first, then the shadow colour over it at the normal
        // one; together they look etched. The other way round the light copy would cover the text.
        drawText(g, rp, c.HL);
        drawText(g, r, c.S);
        break;
    case 4: drawText(g, r, c.S); break;
    case 5: drawText(g, r, ShiftColor(c.X, -104, true)); break;
    case 6:
        drawText(g, rp, c.HL);
        drawText(g, r, c.F);
        break;
    case 7:
        // The reverse of the etched captions: a dark copy underneath and the light text on top.
        drawText(g, rp, ShiftColor(c.S, -50));
        drawText(g, r, c.HL);
        break;
    default: break;
    }
}

// Draws shifted copies of the caption, which the caller then covers with the text itself. Embossed
// puts dark at the lower right and light at the upper left, engraved exchanges them, and any other
// positive effect gets just the dark copy as a shadow.
void ZTXPButton::DrawCaptionEffect(GdiFlaeche& g, const QRect& r)
{
    if (m_specialEffect <= 0)
        return;
    const ZTXPColors& c = m_pc;
    // The relief is derived from the surface under the text, so that it matches the fill: X for
    // the styles that paint their own body, OX on a hovered, unpressed OfficeXP button unless the
    // scheme is Custom.
    quint32 base = c.F;
    if (m_buttonType == WindowsXP || m_buttonType == Mac || m_buttonType == KDE2)
        base = c.X;
    else if (m_buttonType == OfficeXP && m_paintState == 0 && m_paintHover && m_colorScheme != Custom)
        base = c.OX;
    const quint32 light = ShiftColor(base, 40), dark = ShiftColor(base, -40);
    drawText(g, r.translated(1, 1), m_specialEffect == cbEngraved ? light : dark);
    if (m_specialEffect == cbEmbossed || m_specialEffect == cbEngraved)
        drawText(g, r.translated(-1, -1), m_specialEffect == cbEmbossed ? light : dark);
}

// ---------------------------------------------------------------------------------------
// Pictures

void ZTXPButton::DrawPictures(GdiFlaeche& g, int pictureState)
{
    // The normal picture is the precondition for the rest: without it a hover picture is not shown
    // either.
    if (m_pictureNormal.isNull())
        return;
    const int px = m_picLeft, py = m_picTop;
    const bool hasOver = !m_pictureOver.isNull();
    const quint32 m = m_pc.M;
    // A tint of -1 means the picture's own colours. The type is wider than a colour so that black,
    // which is 0, can still be asked for as a tint.
    auto draw = [&](int x, int y, const QImage& picture, qint64 tint = -1, bool darkOnly = false, bool grey = false,
                    bool blend = false) {
        DrawPictureMasked(g, x, y, m_picWidth, m_picHeight, picture, m, tint, darkOnly, grey, blend);
    };
    const QImage& normal = m_pictureNormal;
    switch (pictureState) {
    case 0:
        if (!m_paintHover) {
            DrawPictureEffect(g, 0, normal);
            // Without hover the picture may be muted: grey if the option is set, otherwise mixed
            // with the background in the OfficeXP style. Hovering brings back the full colours.
            draw(px, py, normal, -1, false, m_useGreyscale, !m_useGreyscale && m_buttonType == OfficeXP);
        } else if (m_buttonType == OfficeXP) {
            // The picture lifts by one pixel towards the upper left over a silhouette in S one
            // pixel to the lower right, and the relief moves along by -1. This branch comes before
            // the test for a hover picture, so this style stays with the normal one.
            DrawPictureEffect(g, -1, normal);
            draw(px + 1, py + 1, normal, m_pc.S);
            draw(px - 1, py - 1, normal);
        } else if (!hasOver) {
            DrawPictureEffect(g, 0, normal);
            draw(px, py, normal);
        } else {
            DrawPictureEffect(g, 0, m_pictureOver);
            draw(px, py, m_pictureOver);
        }
        break;
    case 1:
        if ((m_buttonType == JavaMetal && !hasOver) || m_buttonType == OfficeXP) {
            DrawPictureEffect(g, 0, normal);
            draw(px, py, normal);
        } else if (!hasOver) {
            // The relief moves by 1 and the picture by 2. With m_picLeft at 10 the relief copies
            // land at x = 12 and 10 and the picture at 12, hiding the first, much as with the
            // pressed caption.
            DrawPictureEffect(g, 1, normal);
            draw(px + 2, py + 2, normal);
        } else if (m_buttonType == JavaMetal) {
            draw(px, py, m_pictureOver);
        } else {
            draw(px + 1, py + 1, m_pictureOver);
        }
        break;
    case 2:
        if (m_buttonType == WindowsXP) {
            draw(px + 1, py + 1, normal, -1, false, true);
        } else if (m_buttonType == JavaMetal || m_buttonType == Netscape6 || m_buttonType == OfficeXP) {
            // A flat silhouette: just the dark pixels are tinted, and light areas of the picture
            // let the button show through.
            draw(px, py, normal, m_buttonType == OfficeXP ? ShiftColor(m_pc.S, 13) : m_pc.S, true);
        } else {
            // The light copy goes first and the shadow copy over it, one pixel up and to the left,
            // which matches the etched disabled caption.
            draw(px + 1, py + 1, normal, m_pc.HL, true);
            draw(px, py, normal, m_pc.S, true);
        }
        break;
    default: break;
    }
    // A picture behind the caption: the caption once more over it.
    if (m_picturePosition == cbBackground)
        DrawCaption(g, m_lastCaptionState);
}

// The picture's counterpart to DrawCaptionEffect, using tinted silhouettes. The offset must follow
// the picture; -1 also marks the hovered OfficeXP picture and selects OX as the base.
void ZTXPButton::DrawPictureEffect(GdiFlaeche& g, int offset, const QImage& picture)
{
    if (m_specialEffect <= 0)
        return;
    quint32 base = m_pc.F;
    if (m_buttonType == WindowsXP)
        base = m_pc.X;
    else if (offset == -1 && m_colorScheme != Custom)
        base = m_pc.OX;
    const quint32 light = ShiftColor(base, 40), dark = ShiftColor(base, -40);
    const int px = m_picLeft + offset, py = m_picTop + offset;
    DrawPictureMasked(g, px + 1, py + 1, m_picWidth, m_picHeight, picture, m_pc.M,
                      m_specialEffect == cbEngraved ? light : dark, false, false, false);
    if (m_specialEffect == cbEmbossed || m_specialEffect == cbEngraved)
        DrawPictureMasked(g, px - 1, py - 1, m_picWidth, m_picHeight, picture, m_pc.M,
                          m_specialEffect == cbEmbossed ? light : dark, false, false, false);
}

// Mixes the picture pixel by pixel into a copy of what is already on the surface and puts the
// result back. Of the modes the first that applies wins: tint, then grey, then blend, then plain;
// darkOnly matters just with a tint.
void ZTXPButton::DrawPictureMasked(GdiFlaeche& g, int left, int top, int width, int height, const QImage& picture,
                                   quint32 maskColour, qint64 tint, bool darkOnly, bool grey, bool blend) const
{
    if (width == 0 || height == 0 || picture.isNull())
        return;
    // A negative width or height stands for the picture's natural size, each on its own; zero
    // means draw nothing.
    if (width < 0)
        width = qRound(picture.deviceIndependentSize().width());
    if (height < 0)
        height = qRound(picture.deviceIndependentSize().height());

    // The picture on its own: a picture with transparent parts (an icon) is laid on the mask
    // colour, so that those parts take it; a bitmap is taken as it is.
    QImage source(width, height, QImage::Format_RGB32);
    source.fill(picture.hasAlphaChannel() ? RgbFarbe(maskColour) : QColor(Qt::black));
    {
        // The inner block ends the painter before the pixels of source are read below.
        QPainter p(&source);
        // Drawn at natural size from the upper left, not stretched: a picture of 16 x 16 in an
        // area of 24 x 24 leaves the fill colour in the rest, and a larger one is cut off.
        p.drawImage(QRect(0, 0, qRound(picture.deviceIndependentSize().width()),
                          qRound(picture.deviceIndependentSize().height())),
                    picture);
    }
    // Starting from the existing surface means that skipped pixels go back unchanged and that the
    // blend has something to mix with.
    QImage background = g.ausschnitt(left, top, width, height);

    // Without a mask colour, -1 matches no pixel value, so nothing is skipped.
    const qint64 skip = m_useMaskColor ? qint64(maskColour) : -1;
    const QRgb tintPixel = tint >= 0 ? RgbFarbe(quint32(tint)).rgb() : 0;
    for (int y = 0; y < height; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(background.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = src[x];
            if (qint64(RgbWert(pixel)) == skip)
                continue;
            const int r = qRed(pixel), gr = qGreen(pixel), b = qBlue(pixel);
            if (tint >= 0) {
                // 384 is three times 128, so a pixel counts as dark up to a mean of 128: (200,
                // 150, 34) is tinted, (200, 150, 35) leaves the background.
                if (!darkOnly || r + gr + b <= 384)
                    dst[x] = tintPixel;
            } else if (grey) {
                // The red share is rounded on its own before the sum is rounded, which can change
                // the result: (9, 1, 0) gives 3 + 0.59, so 4, where a single rounding of 3.29
                // would give 3.
                const int v = roundEven(roundEven(0.3 * r) + 0.59 * gr + 0.11 * b);
                dst[x] = qRgb(v, v, v);
            } else if (blend) {
                const QRgb under = dst[x];
                // Two parts picture to one part background, in whole numbers: 200 over 80 gives
                // 480 / 3 = 160.
                dst[x] = qRgb((2 * r + qRed(under)) / 3, (2 * gr + qGreen(under)) / 3, (2 * b + qBlue(under)) / 3);
            } else {
                dst[x] = qRgb(r, gr, b);
            }
        }
    }
    g.einsetzen(left, top, background);
}
