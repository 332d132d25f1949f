/*
 * Converts between 32-bit OLE colour values and QColor. OleFarbeZuQColor looks at the top bit
 * first: when it is set, the low byte is a system index that systemRolle turns into a palette
 * group and role; when it is clear, the three low bytes are the colour itself. An invalid QColor
 * is the sign for a value that names no colour, and OleFarbeOder swaps it for the caller's
 * fallback. Nothing is cached here, so a system colour follows the palette at the time of the
 * call.
 */
#include "Farben.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// Windows system colour indices and the palette role that plays their part here.
bool systemRolle(int index, QPalette::ColorGroup* gruppe, QPalette::ColorRole* rolle)
{
    *gruppe = QPalette::Active;
    switch (index) {
    case 0: *rolle = QPalette::Mid; return true;             // scroll bar
    case 1: *rolle = QPalette::Window; return true;          // desktop
    case 2: *rolle = QPalette::Highlight; return true;       // active caption
    case 3: *gruppe = QPalette::Inactive; *rolle = QPalette::Highlight; return true;
    case 4: *rolle = QPalette::Window; return true;          // menu
    case 5: *rolle = QPalette::Base; return true;            // window
    case 6: *rolle = QPalette::Shadow; return true;          // window frame
    case 7: *rolle = QPalette::WindowText; return true;      // menu text
    case 8: *rolle = QPalette::Text; return true;            // window text
    case 9: *rolle = QPalette::HighlightedText; return true; // caption text
    case 10:
    case 11: *rolle = QPalette::Button; return true;         // borders
    case 12: *rolle = QPalette::Dark; return true;           // MDI background
    case 13: *rolle = QPalette::Highlight; return true;
    case 14: *rolle = QPalette::HighlightedText; return true;
    case 15: *rolle = QPalette::Button; return true;         // button face
    case 16: *rolle = QPalette::Dark; return true;           // button shadow
    case 17: *gruppe = QPalette::Disabled; *rolle = QPalette::Text; return true; // grey text
    case 18: *rolle = QPalette::ButtonText; return true;
    case 19: *gruppe = QPalette::Inactive; *rolle = QPalette::HighlightedText; return true;
    case 20: *rolle = QPalette::Light; return true;          // button highlight
    case 21: *rolle = QPalette::Shadow; return true;         // 3D dark shadow
    case 22: *rolle = QPalette::Midlight; return true;       // 3D light
    case 23: *rolle = QPalette::ToolTipText; return true;
    case 24: *rolle = QPalette::ToolTipBase; return true;
    case 26: *rolle = QPalette::Link; return true;           // hot light
    case 27: *rolle = QPalette::Highlight; return true;      // gradient captions
    case 28: *gruppe = QPalette::Inactive; *rolle = QPalette::Highlight; return true;
    case 29: *rolle = QPalette::Highlight; return true;      // menu highlight
    case 30: *rolle = QPalette::Window; return true;         // menu bar
    // Index 25 and those above 30 land here with the role left unset, so the caller must test the
    // result before using the role.
    default: return false;
    }
}
} // namespace

QColor OleFarbeZuQColor(quint32 ole)
{
    if (ole & 0x80000000u) {
        // Only the low byte may hold an index: 0x8000000F passes as 15, while 0x80000105 is
        // refused instead of being read as 5.
        if ((ole & 0x7FFFFF00u) != 0)
            return QColor();
        QPalette::ColorGroup gruppe;
        QPalette::ColorRole rolle;
        if (!systemRolle(int(ole & 0xFF), &gruppe, &rolle))
            return QColor();
        // Without a QGuiApplication, as in a console program, a default-built palette stands in
        // for the application's.
        const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                     ? QGuiApplication::palette() : QPalette();
        return palette.color(gruppe, rolle);
    }
    // High bytes 0, 1 and 2 are accepted and then ignored: 0x020000FF gives the same red as
    // 0x000000FF.
    if ((ole >> 24) > 2)
        return QColor();
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

quint32 QColorZuOleFarbe(const QColor& f)
{
    // Alpha is dropped, and an invalid colour comes out as 0, which is black.
    return quint32(f.red()) | (quint32(f.green()) << 8) | (quint32(f.blue()) << 16);
}

QColor OleFarbeOder(quint32 ole, const QColor& sonst)
{
    const QColor c = OleFarbeZuQColor(ole);
    return c.isValid() ? c : sonst;
}
