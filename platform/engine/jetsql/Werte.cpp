// Value representation, conversions and error texts.
#include "Internal.h"
#include "JetSql.h"
#include "JetWerte.h"

#include <QHash>
#include <QLocale>
#include <sqlite3.h>
#include <cmath>
#include <limits>
#include <vector>

namespace jetsql {

namespace {
// Converts field values between program values, the form kept in SQLite, and text. Writing goes
// through toStorage, which bindValue calls before handing the result to a statement; reading
// starts in readValue, which takes the common pairings directly and leaves the others to
// fromStorage. Dates are stored as ISO-like text, currency as an integer of ten-thousandths and
// Booleans as -1 or 0. Writing throws a Jet error when a value doesn't fit its field, while
// fromStorage hands an odd value back largely as it is. Day 0 of numeric dates is kOleBase, which
// also carries times that have no date.
const QDate kOleBase(1899, 12, 30);

// The user's locale goes first, so the same text can mean different numbers: with a German locale
// "1,5" is 1.5 and "1.234" is 1234, its point being a group separator. The C locale is tried only
// when the first reading fails. Blank text is no number, not zero.
std::optional<double> parseNumber(const QString& raw)
{
    const QString s = raw.trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    double v = QLocale().toDouble(s, &ok);
    if (ok) return v;
    v = QLocale::c().toDouble(s, &ok);
    if (ok) return v;
    return std::nullopt;
}

[[noreturn]] void conversionError() { throw makeError(3421); }

qint64 toInteger(double v, int type)
{
    const double r = std::nearbyint(v);  // Jet rounds half to even
    // The default limits are those of dbLong; the two smaller types narrow them.
    double lo = -2147483648.0, hi = 2147483647.0;
    if (type == dbByte) { lo = 0; hi = 255; }
    else if (type == dbInteger) { lo = -32768; hi = 32767; }
    // Checked after rounding, so for dbByte 255.4 passes as 255 and 255.5 becomes 256 and is
    // refused. NaN compares false with both limits and needs its own test, because casting it to
    // qint64 would be undefined.
    if (r < lo || r > hi || std::isnan(r)) throw makeError(3349);
    return qint64(r);
}
} // namespace

namespace {
// Writes `v` as `width` digits at `out`.
void putDigits(char16_t* out, int v, int width)
{
    // Fills from the right and pads with zeros: 7 at width 4 gives "0007". Digits beyond the width
    // are dropped, so the caller must make sure the value fits.
    for (int i = width; i-- > 0; v /= 10) out[i] = char16_t(u'0' + v % 10);
}
} // namespace

QString dateToText(const QDateTime& dt)
{
    const QDate date = dt.date();
    const QTime t = dt.time();
    // Midnight is written as the date alone. Milliseconds are not looked at, so a time of
    // 00:00:00.500 is lost as well.
    const bool withTime = t.isValid() && (t.hour() != 0 || t.minute() != 0 || t.second() != 0);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);  // all three from one conversion (invalid: zeros)
    // The digit writer below has exactly four places for the year.
    if (year < 1 || year > 9999) {
        // Outside the years Jet knows (or no date at all): as Qt writes it.
        const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
        return withTime ? d + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss")) : d;
    }
    // Written digit by digit: a SELECT of many dates writes one text a value.
    QString text(withTime ? 19 : 10, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    putDigits(out, year, 4);
    out[4] = u'-';
    putDigits(out + 5, month, 2);
    out[7] = u'-';
    putDigits(out + 8, day, 2);
    if (withTime) {
        out[10] = u' ';
        putDigits(out + 11, t.hour(), 2);
        out[13] = u':';
        putDigits(out + 14, t.minute(), 2);
        out[16] = u':';
        putDigits(out + 17, t.second(), 2);
    }
    return text;
}

// Reads back what dateToText writes, plus a 'T' separator and a bare HH:mm:ss. Returns nullopt for
// other forms, so callers can try something else or keep the text.
std::optional<QDateTime> textToDate(const QString& raw)
{
    const QString s = raw.trimmed();
    // Clears ok on a missing or non-digit character and never sets it again, so several calls can
    // share one flag and be tested once, whatever order the arguments are evaluated in.
    auto num = [&](int from, int len, bool& ok) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            if (i >= s.size() || !s[i].isDigit()) { ok = false; return 0; }
            v = v * 10 + s[i].digitValue();
        }
        return v;
    };
    bool ok = true;
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
        QDate d(num(0, 4, ok), num(5, 2, ok), num(8, 2, ok));
        if (!ok || !d.isValid()) return std::nullopt;
        if (s.size() == 10) return QDateTime(d, QTime(0, 0));
        // Lengths 11 to 18 are refused because the time must include seconds. Text after position
        // 19 is ignored: "2024-01-02 03:04:05.678" loses its fraction.
        if (s.size() < 19 || (s[10] != QLatin1Char(' ') && s[10] != QLatin1Char('T'))) return std::nullopt;
        QTime t(num(11, 2, ok), num(14, 2, ok), num(17, 2, ok));
        if (!ok || !t.isValid() || s[13] != QLatin1Char(':') || s[16] != QLatin1Char(':')) return std::nullopt;
        return QDateTime(d, t);
    }
    if (s.size() == 8 && s[2] == QLatin1Char(':') && s[5] == QLatin1Char(':')) {
        QTime t(num(0, 2, ok), num(3, 2, ok), num(6, 2, ok));
        if (!ok || !t.isValid()) return std::nullopt;
        // A time without a date is placed on day 0, the day valueAsText recognizes when it shows
        // the time alone.
        return QDateTime(kOleBase, t);
    }
    return std::nullopt;
}

double dateToOle(const QDateTime& dt)
{
    const qint64 days = kOleBase.daysTo(dt.date());
    const double frac = (dt.time().isValid() ? dt.time().msecsSinceStartOfDay() : 0) / 86400000.0;
    // The fraction counts away from zero on negative days: 29 December 1899 06:00 is day -1 with
    // fraction 0.25, giving -1.25 and not -0.75. oleToDate undoes this by taking the absolute
    // fraction.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime oleToDate(double ole)
{
    // Years 100 to 9999, as Jet allows; anything else is no date.
    if (!(ole >= -657434.0 && ole < 2958466.0)) return {};
    const double days = std::trunc(ole);
    const double frac = std::fabs(ole - days);
    qint64 secs = qint64(std::llround(frac * 86400.0));
    QDate d = kOleBase.addDays(qint64(days));
    // Rounding to whole seconds can reach 24:00:00, which QTime::addSecs would wrap to midnight
    // without moving the date. For 1.999999 the fraction gives 86399.9 seconds, rounded to 86400,
    // so the result is 1 January 1900 00:00.
    if (secs >= 86400) { secs -= 86400; d = d.addDays(ole < 0 ? -1 : 1); }
    return QDateTime(d, QTime(0, 0).addSecs(int(secs)));
}

namespace detail {
QString numberText(double v)
{
    // Whole numbers below 1e15 are written in full, without exponent or decimal point. The others
    // get 15 significant digits, which hides binary noise: 0.1 + 0.2 gives 0.3, with the locale's
    // decimal sign.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15).toUpper();
    const QChar dp = QLocale().decimalPoint().at(0);
    s.replace(QLatin1Char('.'), dp);
    return s;
}

QByteArray functionError(int number, const QStringList& args)
{
    return "jet:" + QByteArray::number(number) + ':' + makeError(number, args).Description.toUtf8();
}
} // namespace detail

namespace {
// Date, time and date-time variants always produce a value here, and callers that have already
// checked for those types rely on it when they dereference the result directly.
std::optional<QDateTime> parseAnyDate(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(kOleBase, v.toTime());
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt: case QMetaType::ULongLong: {
        const QDateTime d = oleToDate(v.toDouble());
        if (!d.isValid()) return std::nullopt;
        return d;
    }
    case QMetaType::Bool: return oleToDate(v.toBool() ? -1 : 0);
    default: break;
    }
    const QString s = v.toString().trimmed();
    // The stored form is tried before the locale's forms, so its meaning doesn't depend on the
    // user's settings.
    if (auto d = textToDate(s)) return d;
    const QLocale loc;
    // The first match wins, and the locale's own format leads: "3/4/2024" is 4 March under a US
    // locale. Reordering the list changes how ambiguous dates are read.
    const QStringList dateForms = {loc.dateFormat(QLocale::ShortFormat), QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yy"),
                                   QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy/M/d")};
    const QStringList timeForms = {QString(), QStringLiteral(" H:mm:ss"), QStringLiteral(" H:mm")};
    for (const QString& tf : timeForms) {
        for (const QString& df : dateForms) {
            QDateTime dt = QDateTime::fromString(s, df + tf);
            if (dt.isValid()) {
                // Qt puts two-digit years in the 1900s. Years before 1930 move up a century:
                // "1.2.25" becomes 2025, while "1.2.31" stays 1931.
                if (!df.contains(QLatin1String("yyyy")) && dt.date().year() < 1930) dt = dt.addYears(100);
                return dt;
            }
        }
    }
    for (const char* tf : {"H:mm:ss", "H:mm"}) {
        QTime t = QTime::fromString(s, QLatin1String(tf));
        if (t.isValid()) return QDateTime(kOleBase, t);
    }
    return std::nullopt;
}

std::optional<double> anyNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? -1.0 : 0.0;
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
        return v.toDouble();
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
        return dateToOle(*parseAnyDate(v));
    default: break;
    }
    return parseNumber(v.toString());
}

// Gives -1 or 0, the stored form of a Boolean. Words are tried before numbers, and any nonzero
// number counts as true. On nullopt toStorage raises an error, but fromStorage takes it as false.
std::optional<int> boolFromText(const QString& raw)
{
    const QString s = raw.trimmed();
    for (const char* t : {"True", "Wahr", "Ja", "Yes", "On", "Ein"})
        if (s.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return -1;
    for (const char* f : {"False", "Falsch", "Nein", "No", "Off", "Aus"})
        if (s.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return 0;
    if (auto n = parseNumber(s)) return *n != 0 ? -1 : 0;
    return std::nullopt;
}
} // namespace

QVariant toStorage(const QVariant& value, int type)
{
    if (IstNull(value) || IstEmpty(value)) return NullWert();
    switch (type) {
    case dbBoolean: {
        if (value.typeId() == QMetaType::Bool) return qint64(value.toBool() ? -1 : 0);
        if (value.typeId() == QMetaType::QString) {
            if (auto b = boolFromText(value.toString())) return qint64(*b);
            conversionError();
        }
        if (auto n = anyNumber(value)) return qint64(*n != 0 ? -1 : 0);
        conversionError();
    }
    case dbByte: case dbInteger: case dbLong: {
        auto n = anyNumber(value);
        if (!n) conversionError();
        return toInteger(*n, type);
    }
    case dbCurrency: {
        auto n = anyNumber(value);
        if (!n) conversionError();
        // Keeps four decimals: 12.34567 becomes 123457, read back as 12.3457.
        const double scaled = std::nearbyint(*n * 10000.0);
        // The limit lies just below 2^63, about 9.22e18, so the cast to qint64 can't overflow. The
        // negated test also refuses NaN.
        if (!(std::fabs(scaled) <= 9.2e18)) throw makeError(3349);
        return qint64(scaled);
    }
    case dbSingle: case dbDouble: {
        auto n = anyNumber(value);
        if (!n) conversionError();
        // The detour through float cuts the value to single precision before it is stored as a
        // double.
        return type == dbSingle ? double(float(*n)) : *n;
    }
    case dbDate: {
        auto d = parseAnyDate(value);
        if (!d) conversionError();
        return dateToText(*d);
    }
    case dbText: case dbMemo: {
        switch (value.typeId()) {
        case QMetaType::QString: return value.toString();
        case QMetaType::Bool: return QString::fromLatin1(value.toBool() ? "-1" : "0");
        case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
            // A date put in a text field takes the user's short date format, not the stored one;
            // valueAsText expects the stored form, hence the conversion to text first.
            return valueAsText(dateToText(*parseAnyDate(value)), dbDate);
        case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
        default:
            if (auto n = anyNumber(value)) return detail::numberText(*n);
            return value.toString();
        }
    }
    case dbLongBinary:
        if (value.typeId() == QMetaType::QString) return value.toString().toUtf8();
        return value.toByteArray();
    default:
        switch (value.typeId()) {
        case QMetaType::Bool: return qint64(value.toBool() ? -1 : 0);
        case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime: return dateToText(*parseAnyDate(value));
        default: return value;
        }
    }
}

QVariant fromStorage(const QVariant& stored, int type)
{
    if (IstNull(stored) || IstEmpty(stored) || stored.isNull()) return NullWert();
    switch (type) {
    case dbBoolean: {
        if (stored.typeId() == QMetaType::QString) return boolFromText(stored.toString()).value_or(0) != 0;
        return stored.toDouble() != 0;
    }
    case dbByte: case dbInteger: case dbLong:
        // Converting to int would drop the fraction.
        if (stored.typeId() == QMetaType::Double) return stored;  // not an integer: as it is
        return int(stored.toLongLong());
    case dbCurrency:
        // Text was never scaled by 10000, so it must not be divided.
        if (stored.typeId() == QMetaType::QString) return stored;
        return stored.toDouble() / 10000.0;
    case dbSingle: case dbDouble: {
        bool ok = false;
        double d = stored.toDouble(&ok);
        return ok ? QVariant(d) : stored;
    }
    case dbDate: {
        if (stored.typeId() == QMetaType::QString) {
            if (auto d = textToDate(stored.toString())) return *d;
            return stored;
        }
        const QDateTime d = oleToDate(stored.toDouble());
        return d.isValid() ? QVariant(d) : stored;
    }
    case dbText: case dbMemo:
        if (stored.typeId() == QMetaType::QByteArray) return QString::fromUtf8(stored.toByteArray());
        if (stored.typeId() == QMetaType::QString) return stored;
        if (stored.typeId() == QMetaType::Double) return detail::numberText(stored.toDouble());
        return stored.toString();
    case dbLongBinary:
        return stored.toByteArray();
    default:
        return stored;
    }
}

void bindValue(sqlite3_stmt* stmt, int slot, const QVariant& value, int type)
{
    // May throw on a value that can't be converted, in which case nothing has been bound to the
    // slot.
    const QVariant s = toStorage(value, type);
    if (IstNull(s) || !s.isValid()) { sqlite3_bind_null(stmt, slot); return; }
    switch (s.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::UChar:
        sqlite3_bind_int64(stmt, slot, s.toLongLong()); return;
    case QMetaType::ULongLong:
        // An unsigned 64-bit value can exceed SQLite's signed integer range, so it is bound as a
        // double, at the cost of exactness for large values.
        sqlite3_bind_double(stmt, slot, s.toDouble()); return;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(stmt, slot, s.toDouble()); return;
    case QMetaType::QByteArray: {
        const QByteArray b = s.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local buffer is gone before the
        // statement runs. The same holds for the text below.
        sqlite3_bind_blob64(stmt, slot, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray u = s.toString().toUtf8();
        sqlite3_bind_text64(stmt, slot, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    }
}

// Stricter than textToDate: no trimming, ASCII digits only, and exactly 10 or 19 bytes. The
// outputs stay untouched when the shape is wrong, but are overwritten with an invalid value for
// something like "2024-02-30", so use them only after true.
bool storedDateParts(const char* p, int n, QDate& date, QTime& time)
{
    // Must come first: the fixed offsets below are read without further bounds checks.
    if (n != 10 && n != 19) return false;
    auto num = [p](int from, int len, bool& ok) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            // Characters below '0' wrap to large unsigned values, so one comparison catches both
            // sides.
            const unsigned d = unsigned(p[i]) - '0';
            if (d > 9) ok = false;
            v = v * 10 + int(d);
        }
        return v;
    };
    bool ok = p[4] == '-' && p[7] == '-';
    const int y = num(0, 4, ok), m = num(5, 2, ok), d = num(8, 2, ok);
    int h = 0, mi = 0, s = 0;
    if (n == 19) {
        ok = ok && (p[10] == ' ' || p[10] == 'T') && p[13] == ':' && p[16] == ':';
        h = num(11, 2, ok);
        mi = num(14, 2, ok);
        s = num(17, 2, ok);
    }
    if (!ok) return false;
    date = QDate(y, m, d);
    time = QTime(h, mi, s);
    return date.isValid() && time.isValid();
}

namespace {
// A date stored in its usual form read straight from the stored bytes; nullopt for every other
// text (read the long way).
std::optional<QDateTime> storedDate(const char* p, int n)
{
    QDate date;
    QTime time;
    if (!storedDateParts(p, n, date, time)) return std::nullopt;
    // Making a local date and time asks the C library for the zone's offset, which costs more
    // than everything else here; the values of a column repeat, so the last ones are kept (as
    // many as there are days in 44 years, about 400 KB).
    struct Kept {
        // No real date has this day number, so an unused slot never matches.
        qint64 day = std::numeric_limits<qint64>::min();
        int msecs = 0;
        QDateTime value;
    };
    constexpr size_t kSlots = 16384;
    // One table per thread, so no lock is needed.
    thread_local std::vector<Kept> kept(kSlots);
    const qint64 day = date.toJulianDay();
    const int msecs = time.msecsSinceStartOfDay();
    // 31 shares no factor with 16384, so that many consecutive days at midnight all get different
    // slots. Other values can collide: 00:00:31 on one day and 00:00:00 on the next share a slot.
    Kept& slot = kept[size_t(quint64(day * 31 + msecs / 1000) % kSlots)];
    // Both parts of the key are compared because of such collisions; the newer value replaces the
    // older.
    if (slot.day != day || slot.msecs != msecs) {
        slot.day = day;
        slot.msecs = msecs;
        slot.value = QDateTime(date, time);
    }
    return slot.value;
}
} // namespace

QVariant readValue(sqlite3_stmt* stmt, int col, int type)
{
    // The stored form of each type read straight into its program value; every other pairing
    // (a text in a number field, a number in a date field ...) goes through fromStorage.
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL: return NullWert();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, col);
        switch (type) {
        case dbBoolean: return QVariant(v != 0);
        case dbByte: case dbInteger: case dbLong: return QVariant(int(v));
        case dbCurrency: return QVariant(double(v) / 10000.0);
        case dbSingle: case dbDouble: return QVariant(double(v));
        default: return fromStorage(QVariant(v), type);
        }
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt, col);
        if (type == dbSingle || type == dbDouble) return QVariant(v);
        return fromStorage(QVariant(v), type);
    }
    case SQLITE_BLOB:
        // QByteArray copies the bytes, which SQLite keeps valid only until the statement moves on.
        return fromStorage(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col)), type);
    default: {
        // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        const int n = sqlite3_column_bytes(stmt, col);
        if (type == dbText || type == dbMemo) return QVariant(QString::fromUtf8(p, n));
        if (type == dbDate)
            if (auto d = storedDate(p, n)) return QVariant(*d);
        return fromStorage(QString::fromUtf8(p, n), type);
    }
    }
}

// Expects the stored form, not a program value: currency 123457 is shown as 12.3457, so an already
// divided amount would come out 10000 times too small.
QString valueAsText(const QVariant& stored, int type)
{
    if (IstNull(stored) || IstEmpty(stored) || stored.isNull()) return {};
    const bool numeric = stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int || stored.typeId() == QMetaType::Double;
    switch (type) {
    case dbBoolean:
        if (numeric) return stored.toDouble() != 0 ? QStringLiteral("-1") : QStringLiteral("0");
        break;
    case dbCurrency:
        if (numeric) return detail::numberText(stored.toDouble() / 10000.0);
        break;
    case dbDate: {
        std::optional<QDateTime> d;
        if (stored.typeId() == QMetaType::QString) d = textToDate(stored.toString());
        else if (numeric) d = oleToDate(stored.toDouble());
        // A date that can't be read falls through to the plain text or number below.
        if (!d || !d->isValid()) break;
        QString fmt = QLocale().dateFormat(QLocale::ShortFormat);
        // Shows the full century even where the locale's short format has two year digits.
        if (!fmt.contains(QLatin1String("yyyy"))) fmt.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        const QTime t = d->time();
        const bool hasTime = t != QTime(0, 0);
        // Day 0 with a time is shown as the time alone; day 0 at midnight still appears as a date.
        if (d->date() == kOleBase && hasTime) return t.toString(QStringLiteral("HH:mm:ss"));
        QString s = QLocale().toString(d->date(), fmt);
        if (hasTime) s += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    default: break;
    }
    if (stored.typeId() == QMetaType::Double) return detail::numberText(stored.toDouble());
    if (stored.typeId() == QMetaType::QByteArray) return QString::fromUtf8(stored.toByteArray());
    return stored.toString();
}

} // namespace jetsql
