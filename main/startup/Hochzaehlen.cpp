#include "Hochzaehlen.h"

#include "Dateien.h"
#include "Wert.h"

#include <QLocale>

namespace {
const QString kTrenner = QStringLiteral(" -/.,+;:_#");

int code(QChar z)
{
    const int c = AnsiCode(z);
    return c < 0 ? 256 : c; // characters outside windows-1252 count as above "z"
}

bool groesser(const QString& a, const QString& b)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        const int ca = code(a.at(i));
        const int cb = code(b.at(i));
        if (ca != cb)
            return ca > cb;
    }
    return a.size() > b.size();
}

bool alsZahlLesbar(const QVariant& v, double* zahl)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        *zahl = v.toDouble();
        return true;
    case QMetaType::QString: {
        bool ok = false;
        const QString t = v.toString().trimmed();
        *zahl = QLocale().toDouble(t, &ok);
        if (!ok)
            *zahl = QLocale::c().toDouble(t, &ok);
        return ok;
    }
    default:
        return false;
    }
}
} // namespace

QString TextHochzaehlen(const QString& text)
{
    QString t = text;
    const QString alt = text;
    for (int i = t.size() - 1; i >= 0; --i) {
        const QChar z = t.at(i);
        if (!kTrenner.contains(z)) {
            const int c = code(z);
            const int grenze = (c >= '0' && c <= '9') ? '9' : 'z';
            t[i] = c >= grenze ? QLatin1Char('0') : AnsiZeichen(c + 1);
        }
        if (groesser(t, alt))
            break;
    }
    return t;
}

QVariant WertHochzaehlen(QVariant& wert, bool numerisch)
{
    double zahl = 0;
    if (numerisch && alsZahlLesbar(wert, &zahl)) {
        // The value is read in the user's locale, so 3,5 counts up to 4,5 whatever the
        // decimal separator.
        wert = QVariant(zahl + 1);
        return wert;
    }
    switch (wert.typeId()) {
    case QMetaType::Short: {
        const int neu = wert.toInt() + 1;
        wert = neu > 32767 ? QVariant(int(neu)) : QVariant(qint16(neu));
        break;
    }
    case QMetaType::Int: {
        const qint64 neu = qint64(wert.toInt()) + 1;
        wert = neu > 2147483647LL ? QVariant(double(neu)) : QVariant(int(neu));
        break;
    }
    case QMetaType::Float: wert = QVariant(float(wert.toFloat() + 1.0f)); break;
    case QMetaType::Double: wert = QVariant(wert.toDouble() + 1.0); break;
    case QMetaType::LongLong: wert = QVariant(wert.toLongLong() + 1); break;
    case QMetaType::QString: wert = TextHochzaehlen(wert.toString()); break;
    default: break; // Empty, Null, dates, Booleans, bytes and others stay as they are
    }
    return wert;
}
