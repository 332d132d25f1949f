/*
 * Compares and converts cell values of mixed types, going by number where a value reads as one and
 * by text otherwise.
 */
#include "GridIntern.h"

#include "Farben.h"
#include "Wert.h"


namespace grid {
bool gleicheWerte(const QVariant& a, const QVariant& b)
{
    // An empty value equals only another empty one, so Null and 0 differ.
    if (IstNull(a) || IstEmpty(a) || IstNull(b) || IstEmpty(b))
        return (IstNull(a) || IstEmpty(a)) && (IstNull(b) || IstEmpty(b));
    bool okA = false, okB = false;
    const double da = a.typeId() == QMetaType::Bool ? (a.toBool() ? -1 : 0) : a.toDouble(&okA);
    const double db = b.typeId() == QMetaType::Bool ? (b.toBool() ? -1 : 0) : b.toDouble(&okB);
    // Text that reads as a number is compared as one: "5" equals 5.0, and "-1" equals True.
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
        // Text that is neither a known word nor a number counts as false, as does "0"; "-1" is
        // true.
        return ok && d != 0;
    }
    return v.toBool() || v.toDouble() != 0;
}

QString zeilenumbrueche(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace grid
