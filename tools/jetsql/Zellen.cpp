// How the jetsql runner writes a cell (see Zellen.h).
#include "Zellen.h"

#include "JetWerte.h"
#include "Wert.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zellen {

namespace {
void appendNumber(Buffer& line, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, size_t(r.ptr - buf));
}

// A number as printf's "%.15g" writes it. Values with at most four decimals and at most 15
// digits in all (amounts, halves, whole numbers) are written digit by digit; such a value is
// nearer to its short decimal form than half a unit of the 15th digit, so "%.15g" gives
// exactly that form. Every other value goes through the library.
void appendDouble(Buffer& line, double v)
{
    if (v != 0 && std::fabs(v) < 1e11) {
        double scaled = v;
        for (int decimals = 0; decimals <= 4; ++decimals, scaled *= 10) {
            if (std::nearbyint(scaled) != scaled)
                continue;
            long long whole = (long long)std::fabs(scaled);
            char buf[24];
            char* end = buf + sizeof buf;
            char* p = end;
            int written = 0;
            bool significant = false;  // trailing zeros of the decimals are left out
            for (; written < decimals; ++written, whole /= 10) {
                const int digit = int(whole % 10);
                if (digit || significant) {
                    *--p = char('0' + digit);
                    significant = true;
                }
            }
            if (significant)
                *--p = '.';
            do {
                *--p = char('0' + whole % 10);
                whole /= 10;
            } while (whole);
            if (v < 0)
                *--p = '-';
            line.append(p, size_t(end - p));
            return;
        }
    }
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    line.append(buf, size_t(r.ptr - buf));
}

// A date as it is stored ("2026-12-26" or "2026-12-26 10:30:00"), of the years 1 to 9999.
void appendDate(Buffer& line, QDate date, QTime t)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    char buf[20];
    auto put = [&buf](int at, int v, int width) {
        for (int i = width; i-- > 0; v /= 10) buf[at + i] = char('0' + v % 10);
    };
    put(0, year, 4);
    buf[4] = buf[7] = '-';
    put(5, month, 2);
    put(8, day, 2);
    size_t n = 10;
    if (t.isValid() && (t.hour() || t.minute() || t.second())) {
        buf[10] = ' ';
        put(11, t.hour(), 2);
        buf[13] = buf[16] = ':';
        put(14, t.minute(), 2);
        put(17, t.second(), 2);
        n = 19;
    }
    line.append(buf, n);
}

void appendDate(Buffer& line, const QDateTime& dt)
{
    const int year = dt.date().year();
    if (year < 1 || year > 9999)
        line += jetsql::dateToText(dt).toStdString();
    else
        appendDate(line, dt.date(), dt.time());
}

// The length of the UTF-8 sequence at `p` (a letter beyond ASCII), 0 when it is not one: too
// short, overlong, a surrogate or beyond U+10FFFF.
size_t sequenceLength(const unsigned char* p, size_t left)
{
    auto follows = [&](size_t k, unsigned char lo, unsigned char hi) { return k < left && p[k] >= lo && p[k] <= hi; };
    const unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF)
        return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return follows(1, lo, hi) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return follows(1, lo, hi) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

} // namespace

// Text in UTF-8 with tabs and line breaks as blanks (a cell stays on its line).
void appendText(Buffer& line, const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const size_t n = size_t(text.size());
    size_t i = 0;
    const size_t at = line.size();
    line.resize(at + n);
    char* out = line.data() + at;
    for (; i < n && p[i] < 0x80; ++i)
        out[i] = (p[i] == u'\t' || p[i] == u'\n' || p[i] == u'\r') ? ' ' : char(p[i]);
    if (i == n)
        return;
    line.resize(at + i);  // the rest holds letters beyond ASCII: Qt's own conversion
    const QByteArray rest = QStringView(text).mid(qsizetype(i)).toUtf8();
    const size_t from = line.size();
    line.append(rest.constData(), size_t(rest.size()));
    for (char* c = line.data() + from; c != line.data() + line.size(); ++c)
        if (*c == '\t' || *c == '\n' || *c == '\r')
            *c = ' ';
}

void appendStoredText(Buffer& line, std::string_view utf8)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    const size_t at = line.size();
    line.resize(at + n);
    char* out = line.data() + at;
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out[i++] = (c == '\t' || c == '\n' || c == '\r') ? ' ' : char(c);
            continue;
        }
        const size_t length = sequenceLength(p + i, n - i);
        const bool byteOrderMark = i == 0 && length == 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
        if (length == 0 || byteOrderMark) {
            line.resize(at);  // as the conversion to a program value leaves it
            appendText(line, QString::fromUtf8(utf8.data(), qsizetype(n)));
            return;
        }
        std::memcpy(out + i, p + i, length);
        i += length;
    }
}

// One cell as the runner prints it (UTF-8): no tabs or line breaks inside a cell.
void appendCell(Buffer& line, const QVariant& v)
{
    if (IstNull(v) || !v.isValid()) return;
    switch (v.typeId()) {
    case QMetaType::QString: appendText(line, *static_cast<const QString*>(v.constData())); return;
    case QMetaType::QDateTime: appendDate(line, *static_cast<const QDateTime*>(v.constData())); return;
    case QMetaType::Bool: line += v.toBool() ? "-1" : "0"; return;
    case QMetaType::Double: appendDouble(line, v.toDouble()); return;
    case QMetaType::LongLong: appendNumber(line, v.toLongLong()); return;
    case QMetaType::Int: appendNumber(line, v.toInt()); return;
    case QMetaType::QByteArray: line += QStringLiteral("<%1 Bytes>").arg(v.toByteArray().size()).toStdString(); return;
    default: break;
    }
    appendText(line, v.toString());
}
bool appendStoredDate(Buffer& line, std::string_view stored)
{
    QDate date;
    QTime time;
    if (!jetsql::storedDateParts(stored.data(), int(stored.size()), date, time))
        return false;
    appendDate(line, date, time);
    return true;
}

} // namespace zellen
