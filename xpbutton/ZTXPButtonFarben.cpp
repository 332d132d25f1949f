// Colours, window shape and the layout of caption and picture.
#include "ZTXPButton.h"

#include "Farben.h"

#include <QFontMetrics>

namespace {
// The system colours of the desktop palette the Windows scheme draws with.
constexpr quint32 SysHighlight = 0x8000000D;
// The set high bit marks an OLE system colour index rather than an RGB value, so these must pass
// through TranslateColor before any channel arithmetic.
constexpr quint32 SysButtonFace = 0x8000000F;
constexpr quint32 SysButtonShadow = 0x80000010;
constexpr quint32 SysButtonText = 0x80000012;
constexpr quint32 SysButtonHighlight = 0x80000014;
constexpr quint32 Sys3DDarkShadow = 0x80000015;
constexpr quint32 Sys3DLight = 0x80000016;
} // namespace

quint32 ShiftColorValue(quint32 colour, int delta, bool blueRule, bool soft)
{
    // Halving drops the fraction towards zero: 31 becomes 15 and -64 becomes -32.
    if (soft)
        delta /= 2;
    int red = int(colour & 0xFF) + delta;
    int green = int((colour >> 8) & 0xFF) + delta;
    int blue = int((colour >> 16) & 0xFF);
    // With the blue rule a blue of 96 and a delta of 48 give 96 + 96 * 48 / 192 = 120 instead of
    // 144. Multiplying before dividing keeps the integer division from losing the shift.
    blue += blueRule ? blue * delta / 192 : delta;
    // Channels start within 0 to 255 and move one way only, so checking the bound in the direction
    // of delta is enough.
    auto clamp = [delta](int c) {
        if (delta > 0 && c > 255)
            return 255;
        if (delta < 0 && c < 0)
            return 0;
        return c;
    };
    return quint32(clamp(red)) + quint32(clamp(green)) * 256u + quint32(clamp(blue)) * 65536u;
}

quint32 BlendColor(quint32 colour, int amount)
{
    quint32 result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = int((colour >> shift) & 0xFF);
        // Scales the channel into the range left above amount: with 176, 0 becomes 176, 128
        // becomes 176 + 39 = 215 and 255 stays 255.
        const int blended = std::min(255, amount + c * (255 - amount) / 255);
        result |= quint32(blended) << shift;
    }
    return result;
}

quint32 ZTXPButton::ShiftColor(quint32 colour, int delta, bool blueRule) const
{
    return ShiftColorValue(colour, delta, blueRule, m_softBevel);
}

// Returns a fresh set and leaves m_colors alone, so a set for another background can be derived
// without disturbing the current one. Only the Custom scheme reads backColor.
ZTXPColors ZTXPButton::colorsFor(quint32 backColor) const
{
    ZTXPColors c;
    // Reads c.F, so the face must be set first. A face channel of 192 gives 223, 239, 128 and 0;
    // with m_softBevel the shifts are halved.
    auto derivedFromFace = [this, &c] {
        c.L = ShiftColor(c.F, 31);
        c.HL = ShiftColor(c.F, 47);
        c.S = ShiftColor(c.F, -64);
        c.DS = ShiftColor(c.F, -192);
    };
    switch (m_colorScheme) {
    case Custom:
        c.F = TranslateColor(backColor);
        derivedFromFace();
        c.T = TranslateColor(m_foreColor);
        c.TH = TranslateColor(m_foreOver);
        c.OF = ShiftColor(c.F, -128);
        c.OX = c.F;
        break;
    case ForceStandard:
        c.F = 0xC0C0C0;
        c.L = 0xDFDFDF;
        c.HL = 0xFFFFFF;
        c.S = 0x808080;
        c.DS = 0x000000;
        c.T = 0x000000;
        c.TH = 0x000000;
        c.OF = 0x800000;
        c.OX = 0xD1ADAD;
        break;
    case UseContainer: {
        // The container's background and text colour.
        const QWidget* container = parentWidget() ? parentWidget() : this;
        const QPalette& pal = container->palette();
        c.F = QColorZuOleFarbe(pal.color(container->backgroundRole()));
        derivedFromFace();
        c.T = QColorZuOleFarbe(pal.color(container->foregroundRole()));
        c.TH = c.T;
        c.OF = TranslateColor(SysHighlight);
        c.OX = BlendColor(c.OF, 176);
        break;
    }
    // Also takes scheme values outside the list.
    default:
        c.F = TranslateColor(SysButtonFace);
        c.L = TranslateColor(Sys3DLight);
        c.HL = TranslateColor(SysButtonHighlight);
        c.S = TranslateColor(SysButtonShadow);
        c.DS = TranslateColor(Sys3DDarkShadow);
        c.T = TranslateColor(SysButtonText);
        c.TH = c.T;
        c.OF = TranslateColor(SysHighlight);
        c.OX = BlendColor(c.OF, 176);
        break;
    }
    c.M = TranslateColor(m_maskColor);
    // Has to follow the switch because it builds on the face colour just chosen. It also depends
    // on the button type, through the blue rule.
    c.X = ShiftColor(c.F, 48, m_buttonType == WindowsXP);
    return c;
}

// m_colors is a snapshot: it does not follow later changes to the scheme, colours, button type or
// bevel until this runs again.
void ZTXPButton::SetColors() { m_colors = colorsFor(m_backColor); }

QRegion ZTXPButton::MakeRegion() const
{
    const int w = width(), h = height();
    QRegion r(0, 0, w, h);
    // Subtracting a pixel outside the region changes nothing, so very small sizes need no special
    // case.
    auto cut = [&r](int x, int y) { r -= QRegion(x, y, 1, 1); };
    switch (m_buttonType) {
    case Windows16Bit:
    case KDE2:
        cut(0, 0);
        cut(w - 1, 0);
        cut(0, h - 1);
        cut(w - 1, h - 1);
        break;
    case JavaMetal:
        cut(0, h - 1);
        cut(w - 1, 0);
        break;
    case WindowsXP:
    case Mac:
        // Three pixels go at each corner: the corner itself and its neighbour along either edge.
        for (const QPoint& p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(w - 2, 0), QPoint(w - 1, 0),
                                QPoint(w - 1, 1), QPoint(0, h - 1), QPoint(1, h - 1), QPoint(0, h - 2),
                                QPoint(w - 2, h - 1), QPoint(w - 1, h - 1), QPoint(w - 1, h - 2)})
            cut(p.x(), p.y());
        break;
    case OvalFlat:
        return QRegion(0, 0, w, h, QRegion::Ellipse);
    default:
        break;
    }
    return r;
}

QFont ZTXPButton::captionFont() const
{
    QFont f = font();
    if (m_boldOverride)
        f.setBold(true);
    return f;
}

void ZTXPButton::GetPictureSize()
{
    if (m_pictureNormal.isNull()) {
        m_picWidth = m_picHeight = 0;
        return;
    }
    // Counts in logical pixels: a 32 pixel image with a pixel ratio of 2 takes 16.
    const QSizeF s = m_pictureNormal.deviceIndependentSize();
    m_picWidth = qRound(s.width());
    m_picHeight = qRound(s.height());
}

// Measures the wrapped text from a provisional corner, then shifts it to centre caption and
// picture. It uses the stored picture size, so GetPictureSize must have run after a picture
// change. With width 100, a 16 wide picture on the left and text 40 wide: left is 17, right 57, dx
// 21, so the caption starts at 38 and the picture at 18.
void ZTXPButton::CalcCaptionRect()
{
    const int w = width(), h = height();
    const int pw = m_picWidth, ph = m_picHeight;
    // Windows rectangles: left and top inside, right and bottom just outside.
    // Only the width limits the measuring, so the bottom edges of the start do not matter.
    int left = 1, top = 1, right = w - 2;
    switch (m_picturePosition) {
    case cbLeft: left = pw + 1; break;
    case cbRight: right = w - pw - 2; break;
    case cbTop: top = ph + 1; break;
    case cbBottom:
    case cbBackground: break;
    // A position outside the list keeps the previous corner and wraps within the previous width;
    // no centring shift follows.
    default:
        left = m_captionRect.x();
        top = m_captionRect.y();
        right = left + m_captionWidth;
        break;
    }
    // Measured as the text wraps within the rectangle's width.
    const QFontMetrics fm(captionFont(), this);
    // An empty caption yields a rectangle of zero size. The width is held at 0 or more because a
    // picture can be wider than the button.
    const QRect text = m_caption.isEmpty()
        ? QRect()
        : fm.boundingRect(QRect(0, 0, std::max(0, right - left), 100000),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, m_caption);
    right = left + text.width();
    const int bottom = top + text.height();
    m_captionWidth = right - left;
    m_captionHeight = bottom - top;
    int dx = 0, dy = 0;
    if (m_picturePosition >= cbLeft && m_picturePosition <= cbBackground) {
        // On the right, the picture's width and its gap of 4 are taken off before halving, leaving
        // room for it after the text.
        dx = m_picturePosition == cbRight ? (w - right - pw - 4) / 2 : (w - right) / 2;
        dy = m_picturePosition == cbBottom ? (h - bottom - ph - 4) / 2 : (h - bottom) / 2;
    }
    m_captionRect = QRect(left + dx, top + dy, m_captionWidth, m_captionHeight);
    m_captionRectPressed = m_captionRect.translated(1, 1);
    // Must come last, as the picture is placed from the caption rectangle just stored.
    CalcPicturePosition();
}

void ZTXPButton::CalcPicturePosition()
{
    // Without pictures the old position stays as it was.
    if (m_pictureNormal.isNull() && m_pictureOver.isNull())
        return;
    const int w = width(), h = height();
    const int pw = m_picWidth, ph = m_picHeight;
    const int capLeft = m_captionRect.x(), capTop = m_captionRect.y();
    const int capRight = capLeft + m_captionWidth, capBottom = capTop + m_captionHeight;
    // A caption of blanks counts as none, so the picture is then centred on the button as in the
    // background position.
    if (!m_caption.trimmed().isEmpty() && m_picturePosition != cbBackground) {
        switch (m_picturePosition) {
        case cbLeft: m_picLeft = capLeft - pw - 4; m_picTop = (h - ph) / 2; break;
        case cbRight: m_picLeft = capRight + 4; m_picTop = (h - ph) / 2; break;
        case cbTop: m_picLeft = (w - pw) / 2; m_picTop = capTop - ph - 2; break;
        case cbBottom: m_picLeft = (w - pw) / 2; m_picTop = capBottom + 2; break;
        default: break;
        }
        return;
    }
    m_picLeft = (w - pw) / 2;
    m_picTop = (h - ph) / 2;
}
