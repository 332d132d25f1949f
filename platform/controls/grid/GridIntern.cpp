#include "GridIntern.h"

#include "Farben.h"
#include "Wert.h"

#include <QKeyEvent>

namespace grid {
bool gleicheWerte(const QVariant& a, const QVariant& b)
{
    if (IstNull(a) || IstEmpty(a) || IstNull(b) || IstEmpty(b))
        return (IstNull(a) || IstEmpty(a)) && (IstNull(b) || IstEmpty(b));
    bool okA = false, okB = false;
    const double da = a.typeId() == QMetaType::Bool ? (a.toBool() ? -1 : 0) : a.toDouble(&okA);
    const double db = b.typeId() == QMetaType::Bool ? (b.toBool() ? -1 : 0) : b.toDouble(&okB);
    if ((okA || a.typeId() == QMetaType::Bool) && (okB || b.typeId() == QMetaType::Bool))
        return da == db;
    return a.toString() == b.toString();
}

bool wahr(const QVariant& v)
{
    if (IstNull(v) || IstEmpty(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("wahr") || t == QLatin1String("true") || t == QLatin1String("ja"))
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0;
    }
    return v.toBool() || v.toDouble() != 0;
}

int vbTaste(const QKeyEvent* e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

int vbShift(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

int vbKnopf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

QString zeilenumbrueche(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QColor farbe(quint32 ole, const QColor& vorgabe)
{
    const QColor c = OleFarbeZuQColor(ole);
    return c.isValid() ? c : vorgabe;
}
} // namespace grid
