#include "Zellformat.h"

#include "VbFormat.h"
#include "Wert.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

QString ZellText(const QVariant& wert)
{
    if (IstNull(wert) || IstEmpty(wert))
        return {};
    switch (wert.typeId()) {
    case QMetaType::Bool: return wert.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(wert.toDouble(), 'g', 15);
    }
    case QMetaType::QDate: return QLocale().toString(wert.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = wert.toDateTime();
        if (dt.time() == QTime(0, 0))
            return QLocale().toString(dt.date(), QLocale::ShortFormat);
        return QLocale().toString(dt, QLocale::ShortFormat);
    }
    case QMetaType::QByteArray: return QStringLiteral("(Binär)");
    default: return wert.toString();
    }
}

QString ZellFormatieren(const QVariant& wert, const QString& format)
{
    if (format.isEmpty() || IstNull(wert) || IstEmpty(wert))
        return ZellText(wert);
    return VbFormat(wert, format);
}
