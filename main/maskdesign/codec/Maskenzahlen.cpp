/*
 * Converts number texts to floating-point or whole values and formats numbers back to text.
 * Reading takes one of two paths: a tolerant scan that yields 0 when it finds no number, or a
 * strict conversion of the whole text in the default locale that yields nothing. The whole-number
 * readers run one of these first and then share one rounding and range check, so both paths round
 * alike. No state is kept here, but the locale readers and the writer follow whatever default
 * QLocale is set when they are called.
 */
#include "Maskenzahlen.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

template <typename T>
std::optional<T> ganzzahl(double wert)
{
    if (!std::isfinite(wert))
        return std::nullopt;
    const double gerundet = std::nearbyint(wert);  // the default rounding mode: half to even
    // The range is tested after rounding: 32767.4 becomes 32767 and fits qint16, while 32767.5
    // becomes 32768 and gives nothing. The test must precede the cast, because converting an
    // out-of-range double to an integer is undefined.
    if (gerundet < double(std::numeric_limits<T>::min()) || gerundet > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(gerundet);
}

bool ziffer(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

double ZahlEinfach(const QString& text)
{
    QString t;
    t.reserve(text.size());
    // Blanks go everywhere, not just at the ends, so "1 234" reads 1234.
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            t.append(c);
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const qsizetype zahlAnfang = i;
    while (i < n && ziffer(t[i]))
        ++i;
    bool ziffern = i > zahlAnfang;
    if (i < n && t[i] == QLatin1Char('.')) {
        const qsizetype nachPunkt = ++i;
        while (i < n && ziffer(t[i]))
            ++i;
        // Digits on one side of the point are enough: "5." and ".5" count, a lone "." gives 0.
        ziffern = ziffern || i > nachPunkt;
    }
    if (!ziffern)
        return 0;
    qsizetype ende = i;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E') || t[i] == QLatin1Char('d') || t[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            ++j;
        const qsizetype exponentAnfang = j;
        while (j < n && ziffer(t[j]))
            ++j;
        // The exponent counts only if it has a digit; "12e" and "12e+" both read 12.
        if (j > exponentAnfang)
            ende = j;
    }
    QString zahl = t.left(ende);
    if (ende > i)
        zahl[i] = QLatin1Char('e');
    bool ok = false;
    const double wert = zahl.toDouble(&ok);
    return ok && std::isfinite(wert) ? wert : 0;
}

std::optional<qint16> Ganzzahl16Einfach(const QString& text) { return ganzzahl<qint16>(ZahlEinfach(text)); }
std::optional<qint32> Ganzzahl32Einfach(const QString& text) { return ganzzahl<qint32>(ZahlEinfach(text)); }

std::optional<double> ZahlLokal(const QString& text)
{
    bool ok = false;
    const double wert = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(wert))
        return std::nullopt;
    return wert;
}

std::optional<float> EinfachgenauLokal(const QString& text)
{
    const auto wert = ZahlLokal(text);
    if (!wert || std::abs(*wert) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*wert);
}

std::optional<qint16> Ganzzahl16Lokal(const QString& text)
{
    const auto wert = ZahlLokal(text);
    return wert ? ganzzahl<qint16>(*wert) : std::nullopt;
}

std::optional<int> GanzzahlLokal(const QString& text)
{
    const auto wert = ZahlLokal(text);
    return wert ? ganzzahl<qint32>(*wert) : std::nullopt;
}

QString MaskenZahlText(double wert, int stellen)
{
    if (!std::isfinite(wert))
        return QStringLiteral("0");
    // The 'g' format drops trailing zeros and changes to exponent form for very large or small
    // values: with 7 digits 123456789 gives "1.234568e+08".
    QString text = QString::number(wert, 'g', stellen);
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // The exponent form as the old program wrote it: "1,234568E+08".
        QString exponent = text.mid(e + 1);
        const QChar vorzeichen = exponent.front() == QLatin1Char('-') ? QLatin1Char('-') : QLatin1Char('+');
        if (exponent.front() == QLatin1Char('-') || exponent.front() == QLatin1Char('+'))
            exponent.remove(0, 1);
        while (exponent.size() < 2)
            exponent.prepend(QLatin1Char('0'));
        text = text.left(e) + QLatin1Char('E') + vorzeichen + exponent;
    }
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}
