/*
 * Turns cell values into display text and typed text back into values of the field's type. For
 * display, ZellFormatieren uses the column format and falls back to ZellText when there is none or
 * the value is Null or Empty. For input, ZellEingabeLesen chooses a reader by field type, and each
 * of its exits goes through one lambda that sets both output parameters together. Rejected input
 * comes back as the typed text with a hint of what would be accepted.
 */
#include "Zellformat.h"

#include "Uhr.h"
#include "VbFormat.h"
#include "Wert.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

QString ZellText(const QVariant& wert)
{
    if (IstNull(wert) || IstEmpty(wert))
        return {};
    switch (wert.typeId()) {
    case QMetaType::Bool: return wert.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case QMetaType::Double:
    // Numbers and dates go through the format engine because QVariant's own toString would not
    // follow the locale.
    case QMetaType::Float: return VbFormat(wert, QStringLiteral("General Number"));
    case QMetaType::QDate:
    case QMetaType::QDateTime: return VbFormat(wert, QStringLiteral("General Date"));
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

bool IstZahlenfeldTyp(int feldTyp)
{
    switch (feldTyp) {
    case zfByte: case zfInteger: case zfLong: case zfCurrency: case zfSingle: case zfDouble:
    case zfBigInt: case zfNumeric: case zfDecimal: case zfFloat: return true;
    default: return false;
    }
}

namespace {
std::optional<bool> wahrheitswertLesen(const QString& text)
{
    static const QStringList ja = {"ja", "wahr", "an", "yes", "true", "on", "-1", "1"};
    static const QStringList nein = {"nein", "falsch", "aus", "no", "false", "off", "0"};
    // Case and outer blanks do not matter. A number such as "2" is in neither list and counts as
    // unreadable, not as true.
    const QString t = text.trimmed().toLower();
    if (ja.contains(t))
        return true;
    if (nein.contains(t))
        return false;
    return std::nullopt;
}

std::optional<QTime> uhrzeitLesen(const QString& text)
{
    // The whole text must fit a pattern; the later ones take minutes and seconds without a leading
    // zero, as in "8:5".
    for (const char* f : {"H:mm:ss", "H:mm", "H:m:s", "H:m"}) {
        const QTime t = QTime::fromString(text, QString::fromLatin1(f));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// A date, a date with a time of day, or a time alone (on Jet's day zero, 30.12.1899).
std::optional<QVariant> datumLesen(const QString& text)
{
    const QString t = text.trimmed();
    const QString muster = KurzesDatumsmuster();
    // The last blank separates date and time: "26.12.2026 8:30" splits into "26.12.2026" and
    // "8:30". A colon is what marks a time, so a text without one is read as a date alone.
    const qsizetype blank = t.lastIndexOf(QLatin1Char(' '));
    if (t.contains(QLatin1Char(':'))) {
        const QString datumTeil = blank > 0 ? t.left(blank).trimmed() : QString();
        const auto zeit = uhrzeitLesen(blank > 0 ? t.mid(blank + 1) : t);
        if (!zeit)
            return std::nullopt;
        // No blank means the text was a time alone, which still needs a date to be stored as a
        // QDateTime.
        if (datumTeil.isEmpty())
            return QVariant(QDateTime(QDate(1899, 12, 30), *zeit));
        const auto d = VbDatumLesen(datumTeil, muster, VbGebiet(), Heute());
        if (!d)
            return std::nullopt;
        return QVariant(QDateTime(*d, *zeit));
    }
    const auto d = VbDatumLesen(t, muster, VbGebiet(), Heute());
    if (!d)
        return std::nullopt;
    return QVariant(*d);
}

QString ganzzahlBereich(qint64 von, qint64 bis)
{
    const QLocale l;
    return QStringLiteral("eine ganze Zahl von %1 bis %2").arg(l.toString(von), l.toString(bis));
}
} // namespace

QVariant ZellEingabeLesen(const QString& text, int feldTyp, const QString& format, bool* gelesen, QString* erwartet)
{
    auto ergebnis = [&](bool ok, const QVariant& wert, const QString& hinweis = QString()) {
        if (gelesen)
            *gelesen = ok;
        if (erwartet)
            *erwartet = ok ? QString() : hinweis;
        return ok ? wert : QVariant(text);
    };
    // Blank input clears number, date and Boolean fields. Text fields are left out on purpose of
    // this test, so an empty or blank text stays a text there and does not become Null.
    if (text.trimmed().isEmpty() && (IstZahlenfeldTyp(feldTyp) || feldTyp == zfDate || feldTyp == zfBoolean))
        return ergebnis(true, NullWert());
    if (feldTyp == zfBoolean) {
        const auto b = wahrheitswertLesen(text);
        return b ? ergebnis(true, *b) : ergebnis(false, {}, QStringLiteral("Ja oder Nein"));
    }
    if (feldTyp == zfDate) {
        const auto d = datumLesen(text);
        return d ? ergebnis(true, *d)
                 : ergebnis(false, {}, QStringLiteral("ein Datum (zum Beispiel %1)").arg(VbFormat(Heute(), QStringLiteral("Short Date"))));
    }
    if (!IstZahlenfeldTyp(feldTyp))
        return ergebnis(true, text);
    const auto z = VbZahlLesen(text, VbGebiet(), format);
    const QString zahlHinweis = QStringLiteral("eine Zahl (zum Beispiel %1)").arg(QLocale().toString(1234.5, 'f', 2));
    // Infinity and NaN are refused here, before the rounding and range checks below, where NaN
    // would pass both comparisons.
    if (!z || !std::isfinite(*z))
        return ergebnis(false, {}, feldTyp == zfByte ? ganzzahlBereich(0, 255)
                                   : feldTyp == zfInteger ? ganzzahlBereich(-32768, 32767)
                                   : feldTyp == zfLong ? ganzzahlBereich(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
                                   : zahlHinweis);
    auto ganz = [&](qint64 von, qint64 bis) {
        const double r = std::round(*z); // half away from zero
        // The range is checked after rounding: in a byte field 255.4 becomes 255 and is accepted,
        // while 255.5 becomes 256 and is refused.
        if (r < double(von) || r > double(bis))
            return ergebnis(false, {}, ganzzahlBereich(von, bis));
        return ergebnis(true, QVariant(qlonglong(r)));
    };
    switch (feldTyp) {
    case zfByte: return ganz(0, 255);
    case zfInteger: return ganz(-32768, 32767);
    case zfLong: return ganz(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    // The limit is 2 to the power of 53, up to which a double holds every whole number exactly;
    // the number was read as a double, so larger ones could already have changed.
    case zfBigInt: return ganz(-9007199254740992LL, 9007199254740992LL);
    // The remaining number types, currency and decimal among them, keep their fraction and get no
    // range check.
    default: return ergebnis(true, *z);
    }
}
