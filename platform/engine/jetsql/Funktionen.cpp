// The Jet functions, Jet LIKE and the German collation as SQLite functions.
#include "Internal.h"
#include "JetSql.h"
#include "JetWerte.h"

#include <QLocale>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QRandomGenerator>
#include <sqlite3.h>
#include <ctime>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace jetsql {

namespace {
// Guards g_clock, since setClock may replace the function on one thread while SQL functions on
// another are reading it.
QMutex g_clockMutex;
std::function<QDateTime()> g_clock;

// The one source of the current time for jet_date, jet_now and jet_time, so a clock given to
// setClock changes all three together. The clock runs with the mutex held; QMutex is not
// recursive, so a clock function must not itself call setClock or it would lock itself out.
QDateTime now()
{
    QMutexLocker l(&g_clockMutex);
    if (g_clock) return g_clock();
    return QDateTime::currentDateTime();
}
} // namespace

// Replaces the time source for the whole process, not for one connection. An empty function goes
// back to the system clock, because now() tests g_clock before calling it.
void setClock(std::function<QDateTime()> clock)
{
    QMutexLocker l(&g_clockMutex);
    g_clock = std::move(clock);
}

namespace detail {

// ---- German collation ----------------------------------------------------------------------

namespace {
// ASCII lower case by table, filled by g_lowerInit during static initialisation. The index must be
// below 128, so callers test the high bit first.
unsigned char g_lower[128];
struct LowerInit {
    LowerInit() { for (int i = 0; i < 128; ++i) g_lower[i] = (i >= 'A' && i <= 'Z') ? i + 32 : i; }
} g_lowerInit;

// Latin-1 letters U+00C0..U+00FF: base letter(s) and accent weight.
struct Fold { char a; char b; unsigned char accent; };
// Indexed by code point minus 0xC0. Capitals fill the first 32 entries and small letters the last
// 32, with equal weights for both cases, so case never decides: Ä (0xC4, entry 4) and ä (0xE4,
// entry 36) both give 'a' with weight 4. The two entries with a zero letter are the signs × and ÷,
// which next() returns as their own code point.
const Fold kLatin1[64] = {
    {'a', 0, 1}, {'a', 0, 2}, {'a', 0, 3}, {'a', 0, 4}, {'a', 0, 5}, {'a', 0, 6}, {'a', 'e', 7}, {'c', 0, 1},
    {'e', 0, 1}, {'e', 0, 2}, {'e', 0, 3}, {'e', 0, 5}, {'i', 0, 1}, {'i', 0, 2}, {'i', 0, 3}, {'i', 0, 5},
    {'d', 0, 1}, {'n', 0, 4}, {'o', 0, 1}, {'o', 0, 2}, {'o', 0, 3}, {'o', 0, 4}, {'o', 0, 5}, {0, 0, 0},
    {'o', 0, 6}, {'u', 0, 1}, {'u', 0, 2}, {'u', 0, 3}, {'u', 0, 5}, {'y', 0, 2}, {'t', 'h', 7}, {'s', 's', 8},
    {'a', 0, 1}, {'a', 0, 2}, {'a', 0, 3}, {'a', 0, 4}, {'a', 0, 5}, {'a', 0, 6}, {'a', 'e', 7}, {'c', 0, 1},
    {'e', 0, 1}, {'e', 0, 2}, {'e', 0, 3}, {'e', 0, 5}, {'i', 0, 1}, {'i', 0, 2}, {'i', 0, 3}, {'i', 0, 5},
    {'d', 0, 1}, {'n', 0, 4}, {'o', 0, 1}, {'o', 0, 2}, {'o', 0, 3}, {'o', 0, 4}, {'o', 0, 5}, {0, 0, 0},
    {'o', 0, 6}, {'u', 0, 1}, {'u', 0, 2}, {'u', 0, 3}, {'u', 0, 5}, {'y', 0, 2}, {'t', 'h', 7}, {'y', 0, 5},
};

// Reads primary units from UTF-8 text: folded code points, expansions one by one.
struct Units {
    // The unread rest of the text. The reader only borrows the bytes, so the text must outlive it.
    const unsigned char* p;
    const unsigned char* end;
    // The second letter of an expansion, still to be handed out, or -1 for none. ß is read as 's'
    // with weight 8 and then as 's' with weight 0, so it equals "ss" in its letters and differs
    // from it only in the accents.
    int pending = -1;
    unsigned char pendingAccent = 0;

    // Returns -1 at the end; accent is the secondary weight of the unit.
    int next(unsigned char& accent)
    {
        // This comes before the end test; otherwise the second letter of an ß or æ that ends the
        // text would be lost.
        if (pending >= 0) { int c = pending; pending = -1; accent = pendingAccent; return c; }
        if (p >= end) return -1;
        unsigned c = *p;
        if (c < 0x80) { ++p; accent = 0; return g_lower[c]; }
        unsigned cp;
        int len;
        // The lead byte tells the length and gives the top bits, and each further byte adds six.
        // For Ä, the bytes C3 84 give 3, then 3 << 6 | 4 = 0xC4.
        if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { ++p; accent = 0; return int(0x110000 + c); }  // a stray byte sorts after all letters
        // A sequence cut off by the end of the text becomes one last unit just above the highest
        // code point 0x10FFFF, and the reader is then at its end. Without this test the loop below
        // would read past the text.
        if (end - p < len) { p = end; accent = 0; return 0x110000; }
        for (int i = 1; i < len; ++i) cp = (cp << 6) | (p[i] & 0x3F);
        p += len;
        accent = 0;
        if (cp >= 0xC0 && cp <= 0xFF) {
            const Fold& f = kLatin1[cp - 0xC0];
            if (f.a) {
                accent = f.accent;
                // The second letter carries no weight of its own; the weight on the first one
                // already marks the whole expansion.
                if (f.b) { pending = f.b; pendingAccent = 0; }
                return f.a;
            }
            return int(cp);
        }
        // Letters outside Latin-1 that fold to a base letter in the same way. Ÿ (0x178) has to
        // carry weight 5, the weight of ÿ in kLatin1, or the two cases of that letter would
        // compare as different.
        switch (cp) {
        case 0x152: case 0x153: accent = 7; pending = 'e'; pendingAccent = 0; return 'o';
        case 0x160: case 0x161: accent = 7; return 's';
        case 0x17D: case 0x17E: accent = 7; return 'z';
        case 0x178: accent = 5; return 'y';
        default: break;
        }
        // QChar holds a single UTF-16 unit, so only code points below 0x10000 are case folded
        // here; higher ones sort by their plain code point.
        if (cp < 0x10000) return int(QChar(char16_t(cp)).toCaseFolded().unicode());
        return int(cp);
    }
};
} // namespace

// Compares two UTF-8 texts on two levels: the folded letters decide first, and only if they are
// all equal does the first accent that differs. "Muller" comes before "Müller" (weight 0 against
// 5), but "Müller" comes before "Mullerx", because there the letters already differ. Only the sign
// of the result has a meaning: the fast path returns a letter distance, not just -1 or 1.
int germanCompare(const char* a0, int na, const char* b0, int nb)
{
    const auto* a = reinterpret_cast<const unsigned char*>(a0);
    const auto* b = reinterpret_cast<const unsigned char*>(b0);
    // Fast path over ASCII: case folded byte comparison.
    int i = 0;
    const int n = na < nb ? na : nb;
    while (i < n) {
        const unsigned ca = a[i], cb = b[i];
        // One non-ASCII byte on either side ends the fast path. Everything before i was equal
        // ASCII without accents, so the slow path can start at i with nothing carried over, and i
        // is a character boundary in both texts.
        if ((ca | cb) & 0x80) break;
        // Equal bytes need no table lookup; differing ones may still be the same letter in another
        // case.
        if (ca != cb) {
            const int d = int(g_lower[ca]) - int(g_lower[cb]);
            if (d) return d;
        }
        ++i;
    }
    // The loop ran to the end of the shorter text without a difference. What is left of the longer
    // one cannot change the result, even if it is not ASCII, because a text that ends sorts before
    // every further unit.
    if (i == n && ((i == na || i == nb))) {
        if (i == na && i == nb) return 0;
        // One is a prefix of the other (so far only ASCII was seen).
        if (i == na) return -1;
        return 1;
    }
    Units ua{a + i, a + na}, ub{b + i, b + nb};
    int secondary = 0;
    while (true) {
        unsigned char xa = 0, xb = 0;
        const int ca = ua.next(xa), cb = ub.next(xb);
        if (ca != cb) {
            // A text whose units run out first sorts first, whatever accents were seen before.
            if (ca < 0) return -1;
            if (cb < 0) return 1;
            return ca < cb ? -1 : 1;
        }
        // Both texts ended on the same units, so now the accents decide; 0 means fully equal.
        if (ca < 0) return secondary;
        // Only the first accent difference is kept, and it has to wait, because a later letter
        // difference still outranks it.
        if (!secondary && xa != xb) secondary = xa < xb ? -1 : 1;
    }
}

// The sort key of a text: its bytes compare (memcmp, shorter first) as germanCompare compares
// the texts, and two texts give the same key exactly when germanCompare finds them equal.
// Every byte lies in 0x01..0x7F, so the key is plain ASCII text in any database encoding.
// The primary units first, each in a code that keeps their order and is never the start of a
// longer one: units 32..127 (the usual letters, digits and signs) one byte 0x03..0x62, units
// below 32 as 0x02 and 0x02 + unit, all others as 0x63 and three digits of base 126
// (0x02..0x7F). Then 0x01, which sorts before every unit, and the accent weight of every unit
// as 0x01 + weight, so that the first accent that differs decides, as there.
size_t germanSortKey(const char* text, int n, char* key)
{
    // Reads through the same Units as germanCompare. Folding rules belong in that reader, so that
    // keys and comparisons cannot drift apart.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // The caller's buffer has to hold 5 * n + 8 bytes: up to four for the code of each input byte,
    // and from offset 4 * n + 8 up to one weight for each.
    char* out = key;
    // An input byte gives at most one unit of at most four bytes: the weights are gathered
    // behind that room and moved up to the units at the end.
    char* accents = key + 4 * size_t(n) + 8;
    char* accent = accents;
    bool anyAccent = false;
    Units u{p, p + n};
    for (;;) {
        unsigned char weight = 0;
        const int c = u.next(weight);
        if (c < 0) break;
        const unsigned v = unsigned(c);
        // The common case costs one byte: 'a' (97) becomes 0x03 + 65 = 0x44. The range ends at
        // 0x62, just below the 0x63 that opens the long form, which keeps the order between the
        // two.
        if (v >= 32 && v < 128) {
            *out++ = char(0x03 + (v - 32));
        } else if (v < 32) {
            *out++ = 0x02;
            *out++ = char(0x02 + v);
        } else {
            // The sign € (U+20AC, 8364) gives w = 8236, that is 0, 65 and 46 in base 126, and so
            // the bytes 63 02 43 30. The fixed length of three digits is what makes byte order
            // equal to number order.
            const unsigned w = v - 128;  // at most 0x110000 - 128 + 0xFF, below 126^3
            *out++ = 0x63;
            *out++ = char(0x02 + w / (126 * 126));
            *out++ = char(0x02 + w / 126 % 126);
            *out++ = char(0x02 + w % 126);
        }
        *accent++ = char(0x01 + weight);
        // One weight other than zero is enough to make the whole row of weights necessary.
        anyAccent = anyAccent || weight;
    }
    *out++ = 0x01;
    // Without any accent the weights are all equal and as many as the units: left out, such a
    // key is a prefix of the keys of the same units with accents, and so sorts before them.
    if (anyAccent) {
        // The two areas can overlap when many units take four bytes each, so memcpy would not do.
        // For "ß" the key becomes 56 56 01 09 01, while "ss" stops after 56 56 01 and therefore
        // sorts just before it.
        std::memmove(out, accents, size_t(accent - accents));
        out += accent - accents;
    }
    // The length is the only mark of the key's end; no zero byte is written.
    return size_t(out - key);
}

// ---- LIKE ----------------------------------------------------------------------------------

namespace {
// One step of a compiled pattern. Each kind but Star consumes exactly one UTF-16 unit of the text;
// Star is handled in matchTokens.
struct LikeToken {
    enum Kind { Lit, Any, Star, Digit, Class } kind;
    QChar ch;                          // Lit (case folded)
    bool negate = false;               // Class
    std::vector<std::pair<QString, QString>> ranges;  // Class: single chars have first == second
    LikeToken(Kind k, QChar c = {}) : kind(k), ch(c) {}
};

// Translates a Jet pattern once so that many texts can be matched without reading it again:
// "M[ae]*r" becomes Lit m, Class, Star, Lit r. Returns false for a '[' without its ']'; out is
// then only partly filled and must not be used.
bool compileLike(QStringView p, std::vector<LikeToken>& out)
{
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('*')) {
            // Several stars in a row mean the same as one, so only the first is kept.
            if (!out.empty() && out.back().kind == LikeToken::Star) continue;
            out.emplace_back(LikeToken::Star);
        } else if (c == QLatin1Char('?')) out.emplace_back(LikeToken::Any);
        else if (c == QLatin1Char('#')) out.emplace_back(LikeToken::Digit);
        else if (c == QLatin1Char('[')) {
            qsizetype j = i + 1;
            LikeToken t(LikeToken::Class);
            // The '!' negates only directly after the '['; anywhere later in the brackets it is an
            // ordinary member of the set.
            if (j < p.size() && p[j] == QLatin1Char('!')) { t.negate = true; ++j; }
            const qsizetype start = j;
            // A ']' in first place closes the set at once instead of being a member, so "[]" and
            // "[!]" both end up with no ranges.
            while (j < p.size() && (p[j] != QLatin1Char(']') || j == start)) {
                if (p[j] == QLatin1Char(']') && j == start) {
                    // "[]" is an empty set in Jet; "[!]" ... treated the same.
                    break;
                }
                QString lo(p[j]);
                QString hi = lo;
                // A '-' forms a range only with a character on both sides, and a closing ']' does
                // not count as one: "[a-f]" is a range, "[a-]" means 'a' or '-'. Moving j by two
                // here and one below steps over the whole range.
                if (j + 2 < p.size() && p[j + 1] == QLatin1Char('-') && p[j + 2] != QLatin1Char(']')) { hi = QString(p[j + 2]); j += 2; }
                t.ranges.push_back({lo, hi});
                ++j;
            }
            // The text ended inside the brackets. likeFunction turns this into an SQL error,
            // likeMatch into "no match".
            if (j >= p.size()) return false;
            // Only the plain "[]" is dropped. An empty "[!]" stays as a negated class without
            // members, which any one character satisfies.
            if (t.ranges.empty() && !t.negate) {
                // "[]" matches the empty string in Jet: drop it.
                i = j;
                continue;
            }
            out.push_back(std::move(t));
            i = j;
        } else {
            // The literal is folded here, once, so tokenMatches only has to fold the character of
            // the text. Outside brackets the characters ']', '!' and '-' are literals too.
            out.emplace_back(LikeToken::Lit, c.toCaseFolded());
        }
    }
    return true;
}

// Puts two characters in the order of the German collation, for the range limits of a class.
int charCompare(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return germanCompare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

// Tests one character against one token that is not a Star; for Star the answer is false, because
// matchTokens has to deal with it before it comes here.
bool tokenMatches(const LikeToken& t, QChar c)
{
    switch (t.kind) {
    case LikeToken::Any: return true;
    case LikeToken::Digit: return c.unicode() < 0x80 ? (c.unicode() >= '0' && c.unicode() <= '9') : c.isDigit();
    // Literals ignore case but not accents: 'u' does not match 'ü', although germanCompare sees
    // the same base letter in both. ASCII goes through the table to save the Unicode lookup.
    case LikeToken::Lit: {
        const char16_t u = c.unicode();
        return (u < 0x80 ? QChar(char16_t(g_lower[u])) : c.toCaseFolded()) == t.ch;
    }
    case LikeToken::Class: {
        bool in = false;
        const QString s(c);
        for (const auto& r : t.ranges) {
            // A single member compares like a literal, but a range follows the collation. So "[a]"
            // does not match 'ä', while "[a-z]" does, since 'ä' sorts after 'a' and before 'z'.
            if (r.first == r.second) { if (c.toCaseFolded() == r.first.at(0).toCaseFolded()) { in = true; break; } }
            else if (charCompare(r.first, s) <= 0 && charCompare(s, r.second) <= 0) { in = true; break; }
        }
        // For a negated class the result is turned round, after all ranges have been tried.
        return in != t.negate;
    }
    case LikeToken::Star: return false;
    }
    return false;
}

// Matches the whole text without recursion. Only the last Star seen is remembered, because
// whatever an earlier one could take, a later one can take as well. With "a*bc" on "abxbc" the
// Star first takes nothing, "b" fits but "c" fails at 'x'; then it takes 'b', then "bx", and "bc"
// fits the rest.
bool matchTokens(const std::vector<LikeToken>& toks, QStringView text)
{
    size_t ti = 0;
    qsizetype si = 0;
    size_t starTok = size_t(-1);
    qsizetype starSi = 0;
    while (si < text.size()) {
        // The Star starts with the empty string; the place in the text is kept so that it can grow
        // from there.
        if (ti < toks.size() && toks[ti].kind == LikeToken::Star) {
            starTok = ti++;
            starSi = si;
            continue;
        }
        if (ti < toks.size() && tokenMatches(toks[ti], text[si])) { ++ti; ++si; continue; }
        // On a mismatch, or when the tokens run out before the text does, the last Star takes one
        // character more and the tokens after it start again.
        if (starTok != size_t(-1)) { ti = starTok + 1; si = ++starSi; continue; }
        return false;
    }
    while (ti < toks.size() && toks[ti].kind == LikeToken::Star) ++ti;
    // The text is used up, and trailing stars match nothing more. Any other token left over means
    // failure: "*" matches an empty text, "?" does not, and an empty pattern matches only an empty
    // text.
    return ti == toks.size();
}
} // namespace

// For single tests from program code: the pattern is compiled on every call, and a malformed one
// simply does not match.
bool likeMatch(QStringView pattern, QStringView text)
{
    std::vector<LikeToken> toks;
    if (!compileLike(pattern, toks)) return false;
    return matchTokens(toks, text);
}

// Rewrites a Jet pattern for SQLite's own LIKE, or returns nothing where that could not give the
// same answer. '#' and '[' have no counterpart there. Letters beyond ASCII that have two cases are
// refused too, because the built-in LIKE folds only ASCII by default.
std::optional<QString> sqliteLikePattern(const QString& jet, bool& escape)
{
    QString out;
    escape = false;
    // Characters that are special only to SQLite get a backslash, and escape tells the caller that
    // the statement needs ESCAPE '\\'. So "10%*" becomes "10\\%%" with escape set, while "M?ier*"
    // becomes "M_ier%" without it.
    for (const QChar c : jet) {
        if (c == QLatin1Char('*')) out += QLatin1Char('%');
        else if (c == QLatin1Char('?')) out += QLatin1Char('_');
        else if (c == QLatin1Char('#') || c == QLatin1Char('[')) return std::nullopt;
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) { out += QLatin1Char('\\'); out += c; escape = true; }
        else if (c.unicode() >= 0x80 && (c.toLower() != c || c.toUpper() != c || c.isSurrogate())) return std::nullopt;
        else out += c;
    }
    return out;
}

} // namespace detail

// ---- SQL functions -------------------------------------------------------------------------

namespace {
using detail::functionError;

// A view of one SQL argument. It does not own the value, which is valid only while the SQL
// function is being called.
struct Arg {
    sqlite3_value* v;
    bool null() const { return sqlite3_value_type(v) == SQLITE_NULL; }
    int stype() const { return sqlite3_value_type(v); }
    // The text a user would see: floating point numbers go through numberText instead of SQLite's
    // own conversion, everything else is read as UTF-8.
    QString text() const
    {
        const int t = sqlite3_value_type(v);
        if (t == SQLITE_FLOAT) return detail::numberText(sqlite3_value_double(v));
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
    // The value by its SQLite type alone. A date therefore comes back as text and a currency
    // amount as its scaled whole number; programValue turns them into program values once the Jet
    // type is known.
    QVariant stored() const
    {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return NullWert();
        case SQLITE_INTEGER: return qint64(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return sqlite3_value_double(v);
        case SQLITE_BLOB: return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        }
    }
    int64_t i64() const { return sqlite3_value_int64(v); }
};

void resultText(sqlite3_context* c, const QString& s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is gone when this
    // function returns.
    sqlite3_result_text64(c, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}
// Ends the SQL function with the message for a Jet error number. The caller must return afterwards
// without setting another result, which would take the error's place.
void resultError(sqlite3_context* c, int number, const QStringList& args = {})
{
    const QByteArray m = functionError(number, args);
    sqlite3_result_error(c, m.constData(), int(m.size()));
}
// The counterpart of Arg::stored: hands a storage value to SQLite under the matching type. Types
// not listed go out as text.
void resultStored(sqlite3_context* c, const QVariant& v)
{
    if (IstNull(v) || !v.isValid()) { sqlite3_result_null(c); return; }
    switch (v.typeId()) {
    case QMetaType::LongLong: case QMetaType::Int: sqlite3_result_int64(c, v.toLongLong()); return;
    case QMetaType::Double: sqlite3_result_double(c, v.toDouble()); return;
    case QMetaType::QByteArray: { const QByteArray b = v.toByteArray(); sqlite3_result_blob64(c, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT); return; }
    default: resultText(c, v.toString()); return;
    }
}

// A number from an SQL value: text is read in the user's form or the program's ("1,5", "1.5").
std::optional<double> number(const Arg& a)
{
    switch (a.stype()) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(a.v));
    case SQLITE_FLOAT: return sqlite3_value_double(a.v);
    case SQLITE_NULL: return std::nullopt;
    default: {
        // The order of the attempts matters. The user's locale comes first, so with a German one
        // "1,5" is 1.5 and "1.234" is 1234. Only what it rejects is read with a decimal point, and
        // last of all a stored date counts as its OLE day number, which lets arithmetic work on
        // date columns.
        const QString s = a.text().trimmed();
        bool ok = false;
        double d = QLocale().toDouble(s, &ok);
        if (ok) return d;
        d = QLocale::c().toDouble(s, &ok);
        if (ok) return d;
        if (auto dt = textToDate(s)) return dateToOle(*dt);
        return std::nullopt;
    }
    }
}

// The date of an SQL value (storage text, locale text or OLE number).
std::optional<QDateTime> dateOf(const Arg& a)
{
    if (a.null()) return std::nullopt;
    // Numbers are OLE dates: days since 30 December 1899 with the time as the fraction, so 1.5 is
    // 31 December 1899, 12:00.
    if (a.stype() == SQLITE_INTEGER || a.stype() == SQLITE_FLOAT) {
        const QDateTime d = oleToDate(sqlite3_value_double(a.v));
        if (!d.isValid()) return std::nullopt;
        return d;
    }
    const QString s = a.text();
    // The storage form is tried first; only other texts take the longer way through the reading of
    // typed input.
    if (auto d = textToDate(s)) return d;
    try {
        const QVariant st = toStorage(s, dbDate);
        return textToDate(st.toString());
    } catch (const DaoError&) {
        // A text that is no date is an ordinary answer here, and the callers choose the error
        // number. The exception also has to be caught on this side, as it must not pass through
        // SQLite's C code.
        return std::nullopt;
    }
}

// A small whole argument (first day of the week, decimal places); `fallback` for Null.
int smallInt(const Arg& a, int fallback)
{
    if (a.null()) return fallback;
    auto n = number(a);
    if (!n) return fallback;
    // When wholeNumber gives no value, 1000000 takes its place. That lies outside what the callers
    // accept: weekday falls back to Sunday and fnRound answers with error 5.
    return int(detail::wholeNumber(*n, -1e6, 1e6).value_or(1000000));
}

// The Jet type that the SQL text passes along with a value, or 0 for unknown when the call leaves
// it out.
int typeArg(int argc, sqlite3_value** argv, int i) { return i < argc ? sqlite3_value_int(argv[i]) : 0; }

// The fixed parameter names ctx, argc and argv are what ARG and NULL_IF rely on, so these macros
// work only in functions that use the same names.
#define FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)
#define ARG(i) Arg{argv[i]}
// Null in, Null out. The macro returns from the surrounding function, and the do-while makes it a
// single statement that takes a semicolon.
#define NULL_IF(i) do { if (ARG(i).null()) { sqlite3_result_null(ctx); return; } } while (0)

// Removes only the space character, not tabs or line ends, which is why QString::trimmed is not
// used. A text of nothing but spaces becomes empty.
QString trimSpaces(const QString& s, bool left, bool right)
{
    qsizetype b = 0, e = s.size();
    if (left) while (b < e && s[b] == QLatin1Char(' ')) ++b;
    if (right) while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

FN(fnTrim) { NULL_IF(0); resultText(ctx, trimSpaces(ARG(0).text(), true, true)); }
FN(fnLTrim) { NULL_IF(0); resultText(ctx, trimSpaces(ARG(0).text(), true, false)); }
FN(fnRTrim) { NULL_IF(0); resultText(ctx, trimSpaces(ARG(0).text(), false, true)); }
FN(fnUCase) { NULL_IF(0); resultText(ctx, ARG(0).text().toUpper()); }
FN(fnLCase) { NULL_IF(0); resultText(ctx, ARG(0).text().toLower()); }
// Counts the UTF-16 units of the text form, so the number 123 has length 3.
FN(fnLen) { NULL_IF(0); sqlite3_result_int64(ctx, ARG(0).text().size()); }

std::optional<qint64> count(sqlite3_context* ctx, const Arg& a)
{
    auto n = number(a);
    if (!n || *n < 0 || *n > 2147483647.0) { resultError(ctx, 5); return std::nullopt; }
    return qint64(std::nearbyint(*n));
}
FN(fnLeft)
{
    NULL_IF(0); NULL_IF(1);
    auto n = count(ctx, ARG(1)); if (!n) return;
    // A count beyond the length returns the whole text; no error is raised.
    resultText(ctx, ARG(0).text().left(*n));
}
FN(fnRight)
{
    NULL_IF(0); NULL_IF(1);
    auto n = count(ctx, ARG(1)); if (!n) return;
    resultText(ctx, ARG(0).text().right(*n));
}
FN(fnMid)
{
    NULL_IF(0); NULL_IF(1);
    auto start = count(ctx, ARG(1)); if (!start) return;
    // Positions count from 1, while count() also lets 0 through, so that has to be refused
    // separately.
    if (*start < 1) { resultError(ctx, 5); return; }
    const QString s = ARG(0).text();
    // A missing or Null length means "up to the end". A start behind the end gives an empty text.
    if (argc > 2 && !ARG(2).null()) {
        auto len = count(ctx, ARG(2)); if (!len) return;
        resultText(ctx, s.mid(*start - 1, *len));
    } else {
        resultText(ctx, s.mid(*start - 1));
    }
}
FN(fnInstr)
{
    NULL_IF(1); NULL_IF(2);
    auto start = count(ctx, ARG(0)); if (!start) return;
    if (*start < 1) { resultError(ctx, 5); return; }
    const QString s = ARG(1).text(), f = ARG(2).text();
    // Only the compare mode 0 tells upper from lower case; every other value, Null included,
    // ignores it.
    const auto cs = number(ARG(3)).value_or(1) == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // This test stands before the one for an empty search text, so a start behind the end gives 0
    // even then.
    if (*start > s.size()) { sqlite3_result_int(ctx, 0); return; }
    if (f.isEmpty()) { sqlite3_result_int64(ctx, *start); return; }
    // The search runs from 0 and SQL from 1. Looking for "an" in "Banane" from position 3 finds
    // index 3 and returns 4, and the -1 for "not found" becomes 0 by the same addition.
    sqlite3_result_int64(ctx, s.indexOf(f, *start - 1, cs) + 1);
}
// Longer results than the connection allows are refused before they are built.
bool tooLong(sqlite3_context* ctx, qint64 n)
{
    // Passing -1 only asks for the limit and leaves it unchanged. A UTF-16 unit takes at most
    // three bytes in UTF-8, so a quarter of the byte limit as the largest count keeps the result
    // within it.
    if (n <= sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1) / 4) return false;
    sqlite3_result_error_toobig(ctx);
    return true;
}
FN(fnSpace) { NULL_IF(0); auto n = count(ctx, ARG(0)); if (!n || tooLong(ctx, *n)) return; resultText(ctx, QString(*n, QLatin1Char(' '))); }
FN(fnString)
{
    NULL_IF(0); NULL_IF(1);
    auto n = count(ctx, ARG(0)); if (!n || tooLong(ctx, *n)) return;
    QChar c;
    // A number stands for the character with that code, cut to 16 bits: 65 repeats 'A'. From a
    // text only the first character is used, and an empty one is error 5.
    if (ARG(1).stype() == SQLITE_INTEGER || ARG(1).stype() == SQLITE_FLOAT) c = QChar(char16_t(ARG(1).i64() & 0xFFFF));
    else { const QString s = ARG(1).text(); if (s.isEmpty()) { resultError(ctx, 5); return; } c = s[0]; }
    resultText(ctx, QString(*n, c));
}
FN(fnReplace)
{
    NULL_IF(0);
    QString s = ARG(0).text();
    // A Null or empty search text leaves the text unchanged, while a Null replacement deletes
    // every occurrence. Only a Null in the first argument makes the result Null.
    const QString f = ARG(1).null() ? QString() : ARG(1).text();
    if (!f.isEmpty()) s.replace(f, ARG(2).null() ? QString() : ARG(2).text(), Qt::CaseInsensitive);
    resultText(ctx, s);
}
FN(fnStrReverse) { NULL_IF(0); QString s = ARG(0).text(); std::reverse(s.begin(), s.end()); resultText(ctx, s); }
FN(fnStrComp)
{
    NULL_IF(0); NULL_IF(1);
    const QByteArray a = ARG(0).text().toUtf8(), b = ARG(1).text().toUtf8();
    int r;
    // Mode 0 compares the UTF-8 bytes, which is code point order with case and accents counting;
    // every other mode uses the collation of the database.
    if (argc > 2 && number(ARG(2)).value_or(1) == 0) r = a < b ? -1 : (a == b ? 0 : 1);
    else r = detail::germanCompare(a.constData(), int(a.size()), b.constData(), int(b.size()));
    // germanCompare may return a letter distance such as -2 for "a" and "c", but SQL expects just
    // -1, 0 or 1.
    sqlite3_result_int(ctx, r < 0 ? -1 : (r > 0 ? 1 : 0));
}
FN(fnAsc)
{
    NULL_IF(0);
    const QString s = ARG(0).text();
    if (s.isEmpty()) { resultError(ctx, 5); return; }
    QStringEncoder enc("windows-1252");
    const QByteArray b = enc.encode(s.left(1));
    // The code in the Windows code page, so '€' gives 128; the cast to unsigned char keeps such
    // codes positive. A character the code page lacks yields its Unicode value instead.
    sqlite3_result_int(ctx, b.isEmpty() || enc.hasError() ? int(s[0].unicode()) : int(static_cast<unsigned char>(b[0])));
}
FN(fnChr)
{
    NULL_IF(0);
    auto n = number(ARG(0));
    // One byte of the Windows code page, so the range is 0 to 255. The fraction is cut off, not
    // rounded: 65.9 still gives 'A'.
    if (!n || *n < 0 || *n > 255) { resultError(ctx, 5); return; }
    QStringDecoder dec("windows-1252");
    const char byte = char(int(*n));
    resultText(ctx, dec.decode(QByteArray(1, byte)));
}
// Reads the number at the start of a text and stops at the first character that does not belong to
// it, without ever raising an error. Only the point is a decimal sign here, whatever the locale:
// "12 34abc" gives 1234 and "1,5" gives 1.
FN(fnVal)
{
    NULL_IF(0);
    const QString s = ARG(0).text();
    QString digits;
    qsizetype i = 0;
    auto skip = [&] { while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t') || s[i] == QLatin1Char('\n') || s[i] == QLatin1Char('\r'))) ++i; };
    skip();
    // The hexadecimal form has its own loop, because its digits include letters such as E and D
    // that mark an exponent below: "&HFF" gives 255.
    if (i + 1 < s.size() && s[i] == QLatin1Char('&') && (s[i + 1] == QLatin1Char('H') || s[i + 1] == QLatin1Char('h'))) {
        i += 2;
        qint64 v = 0;
        while (i < s.size() && isxdigit(s[i].toLatin1())) { v = v * 16 + QString(s[i]).toInt(nullptr, 16); ++i; }
        sqlite3_result_double(ctx, double(v));
        return;
    }
    bool seenDot = false, seenExp = false, seenDigit = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) { digits += s[i]; ++i; }
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // Blanks between the digits are skipped, not taken as the end.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
        if (c.isDigit()) { digits += c; seenDigit = true; }
        else if (c == QLatin1Char('.') && !seenDot && !seenExp) { digits += c; seenDot = true; }
        else if ((c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') || c == QLatin1Char('D')) && seenDigit && !seenExp) {
            seenExp = true;
            QString rest = QStringLiteral("e");
            qsizetype j = i + 1;
            if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) rest += s[j++];
            // An exponent counts only if a digit follows its sign, so "12e" and "12e+" both stay
            // 12. D is accepted like E and written as 'e' for the conversion: "1d3" becomes "1e3".
            // Setting i to j - 1 lets the loop go on with the first exponent digit.
            if (j < s.size() && s[j].isDigit()) { digits += rest; i = j - 1; }
            else break;
        } else break;
    }
    bool ok = false;
    double v = QLocale::c().toDouble(digits, &ok);
    // A text that holds no number at all ends here with 0.
    sqlite3_result_double(ctx, ok ? v : 0.0);
}
FN(fnStr)
{
    NULL_IF(0);
    auto n = number(ARG(0));
    if (!n) { resultError(ctx, 3464); return; }
    // Whole numbers below 1e15 are written out in full; the others get up to 15 significant digits
    // and a capital E where an exponent is needed.
    QString s = (std::isfinite(*n) && *n == std::floor(*n) && std::fabs(*n) < 1e15) ? QString::number(qint64(*n)) : QString::number(*n, 'g', 15).toUpper();
    // The space holds the place of the sign: 5 gives " 5" and -5 gives "-5".
    if (*n >= 0) s.prepend(QLatin1Char(' '));
    resultText(ctx, s);
}
FN(fnHex)
{
    NULL_IF(0);
    auto n = number(ARG(0));
    if (!n) { resultError(ctx, 3464); return; }
    // The limits stay inside the range of a 64-bit integer, so the conversion cannot overflow;
    // beyond them the answer is error 6.
    const auto whole = detail::wholeNumber(std::nearbyint(*n), -9e18, 9e18);
    if (!whole) { resultError(ctx, 6); return; }
    const qint64 v = *whole;
    // Negative numbers show their low 32 bits as two's complement: -1 gives FFFFFFFF.
    resultText(ctx, QString::number(v < 0 ? quint32(v) : quint64(v), 16).toUpper());
}
// CStr and the text form of & (jet_text: Null as "").
FN(fnCStr) { NULL_IF(0); resultText(ctx, valueAsText(ARG(0).stored(), typeArg(argc, argv, 1))); }
FN(fnText) { if (ARG(0).null()) { resultText(ctx, QString()); return; } resultText(ctx, valueAsText(ARG(0).stored(), typeArg(argc, argv, 1))); }

// A program value from (value, type): the stored form read back.
QVariant programValue(int argc, sqlite3_value** argv)
{
    const int type = typeArg(argc, argv, 1);
    const QVariant st = Arg{argv[0]}.stored();
    // Only these three types have a stored form that differs from the program's. Currency, for
    // one, is kept in ten-thousandths, so 125000 has to become 12.5 before it is converted to
    // another type.
    if (type == dbCurrency || type == dbBoolean || type == dbDate) return fromStorage(st, type);
    return st;
}

// The common body of the conversion functions: the stored value becomes a program value and then
// the storage form of the target type. A DaoError is turned into an SQL error here, because an
// exception must not travel through SQLite's C code.
void convert(sqlite3_context* ctx, int argc, sqlite3_value** argv, int type)
{
    if (ARG(0).null()) { sqlite3_result_null(ctx); return; }
    try {
        resultStored(ctx, toStorage(programValue(argc, argv), type));
    } catch (const DaoError& e) {
        resultError(ctx, e.Number);
    }
}
FN(fnCInt) { convert(ctx, argc, argv, dbInteger); }
FN(fnCLng) { convert(ctx, argc, argv, dbLong); }
FN(fnCByte) { convert(ctx, argc, argv, dbByte); }
FN(fnCSng) { convert(ctx, argc, argv, dbSingle); }
FN(fnCCur) { convert(ctx, argc, argv, dbCurrency); }
FN(fnCBool) { convert(ctx, argc, argv, dbBoolean); }
// The date test has to come before the general conversion, which would otherwise see only the text
// of the date.
FN(fnCDbl)
{
    if (ARG(0).null()) { sqlite3_result_null(ctx); return; }
    // A date (storage text) becomes its OLE number.
    if (ARG(0).stype() == SQLITE_TEXT && (argc < 2 || typeArg(argc, argv, 1) == dbDate || typeArg(argc, argv, 1) == 0)) {
        if (auto d = textToDate(ARG(0).text())) { sqlite3_result_double(ctx, dateToOle(*d)); return; }
    }
    // Text that is not a date also arrives here and is converted as a number.
    convert(ctx, argc, argv, dbDouble);
}
FN(fnCDate) { convert(ctx, argc, argv, dbDate); }
FN(fnDateValue)
{
    if (ARG(0).null()) { sqlite3_result_null(ctx); return; }
    auto d = dateOf(ARG(0));
    if (!d) { resultError(ctx, 3421); return; }
    // Midnight stands for "no time of day".
    resultText(ctx, dateToText(QDateTime(d->date(), QTime(0, 0))));
}
FN(fnTimeValue)
{
    if (ARG(0).null()) { sqlite3_result_null(ctx); return; }
    auto d = dateOf(ARG(0));
    if (!d) { resultError(ctx, 3421); return; }
    // A time without a date lies on 30 December 1899, day zero of OLE dates, so its number is just
    // the fraction of the day.
    resultText(ctx, dateToText(QDateTime(QDate(1899, 12, 30), d->time())));
}
// Storage form for a field: jet_tofield(value, fromType, toType, size)
FN(fnToField)
{
    if (ARG(0).null()) { sqlite3_result_null(ctx); return; }
    const int to = sqlite3_value_int(argv[2]);
    const int size = sqlite3_value_int(argv[3]);
    try {
        // The 2 lets programValue see the value and its own type; the target type and the size are
        // used only here.
        const QVariant v = toStorage(programValue(2, argv), to);
        // The length is checked after the conversion, on the text that would really be stored. A
        // size of 0 means no limit, and types other than dbText are not limited.
        if ((to == dbText) && size > 0 && v.toString().size() > size) { resultError(ctx, 3163); return; }
        resultStored(ctx, v);
    } catch (const DaoError& e) {
        resultError(ctx, e.Number);
    }
}
// A text in the storage form of a field of `toType`, read as typed input is read (German date
// and decimal comma): jet_fromtext(value, toType). What does not read stays as it is, so the
// field's check refuses it and names the record.
FN(fnFromText)
{
    // Null, numbers and blobs are not typed input and pass through unchanged.
    if (ARG(0).stype() != SQLITE_TEXT) { sqlite3_result_value(ctx, argv[0]); return; }
    try {
        resultStored(ctx, toStorage(ARG(0).text().trimmed(), sqlite3_value_int(argv[1])));
    } catch (const DaoError&) {
        sqlite3_result_value(ctx, argv[0]);
    }
}
FN(fnIsDate)
{
    if (ARG(0).null()) { sqlite3_result_int(ctx, 0); return; }
    const int type = typeArg(argc, argv, 1);
    // -1 is the Jet value for True.
    if (type == dbDate) { sqlite3_result_int(ctx, -1); return; }
    // dateOf would read a plain number as an OLE date, but a number does not count as a date here,
    // so it is turned away first.
    if (ARG(0).stype() != SQLITE_TEXT) { sqlite3_result_int(ctx, 0); return; }
    sqlite3_result_int(ctx, dateOf(ARG(0)) ? -1 : 0);
}
FN(fnIsNumeric)
{
    if (ARG(0).null()) { sqlite3_result_int(ctx, 0); return; }
    const int type = typeArg(argc, argv, 1);
    if (type == dbDate) { sqlite3_result_int(ctx, 0); return; }
    if (ARG(0).stype() == SQLITE_INTEGER || ARG(0).stype() == SQLITE_FLOAT) { sqlite3_result_int(ctx, -1); return; }
    // number() is not used here because it also accepts a stored date; the two locales are tried
    // directly instead.
    bool ok = false;
    const QString s = ARG(0).text().trimmed();
    QLocale().toDouble(s, &ok);
    if (!ok) QLocale::c().toDouble(s, &ok);
    sqlite3_result_int(ctx, ok ? -1 : 0);
}

// ---- dates ---------------------------------------------------------------------------------
void resultDate(sqlite3_context* ctx, const QDateTime& d)
{
    // Every calculated date passes this gate: only the years 100 to 9999 are accepted, and an
    // invalid result, such as one too large for a date, ends in error 3349 too.
    if (!d.isValid() || d.date().year() < 100 || d.date().year() > 9999) { resultError(ctx, 3349); return; }
    resultText(ctx, dateToText(d));
}
FN(fnDate) { resultText(ctx, dateToText(QDateTime(now().date(), QTime(0, 0)))); }
// Stored dates are compared as values, so the milliseconds are dropped to leave whole seconds.
FN(fnNow) { QDateTime n = now(); n.setTime(QTime(n.time().hour(), n.time().minute(), n.time().second())); resultText(ctx, dateToText(n)); }
FN(fnTime) { const QTime t = now().time(); resultText(ctx, dateToText(QDateTime(QDate(1899, 12, 30), QTime(t.hour(), t.minute(), t.second())))); }

// One body for six SQL functions; Part runs from 0 for the year to 5 for the second, as registered
// in registerJetSql.
template <int Part>
FN(fnDatePartOf)
{
    auto d = dateOf(ARG(0));
    // dateOf gives nothing both for Null and for unreadable input; only the second is an error.
    if (!d) { if (ARG(0).null()) sqlite3_result_null(ctx); else resultError(ctx, 3464); return; }
    int v = 0;
    switch (Part) {
    case 0: v = d->date().year(); break;
    case 1: v = d->date().month(); break;
    case 2: v = d->date().day(); break;
    case 3: v = d->time().hour(); break;
    case 4: v = d->time().minute(); break;
    case 5: v = d->time().second(); break;
    }
    sqlite3_result_int(ctx, v);
}
int weekday(const QDate& d, int firstDay)
{
    // Jet: 1 = Sunday unless firstDay (1 Sunday .. 7 Saturday) says otherwise.
    const int sundayBased = d.dayOfWeek() % 7 + 1;  // Sunday 1 .. Saturday 7
    if (firstDay < 1 || firstDay > 7) firstDay = 1;
    // Adding 7 keeps the remainder from going negative. With Monday as the first day (2), a Monday
    // gives (2 - 2 + 7) % 7 + 1 = 1 and a Sunday (1 - 2 + 7) % 7 + 1 = 7.
    return (sundayBased - firstDay + 7) % 7 + 1;
}
FN(fnWeekday)
{
    auto d = dateOf(ARG(0));
    if (!d) { if (ARG(0).null()) sqlite3_result_null(ctx); else resultError(ctx, 3464); return; }
    sqlite3_result_int(ctx, weekday(d->date(), argc > 1 ? smallInt(ARG(1), 1) : 1));
}
FN(fnDateSerial)
{
    NULL_IF(0); NULL_IF(1); NULL_IF(2);
    // The limit of ten million for each part keeps the additions below and the later conversion to
    // int far from overflow.
    auto part = [&](int i) { auto n = number(ARG(i)); return n ? detail::wholeNumber(*n, -1e7, 1e7) : std::nullopt; };
    const auto py = part(0), pm = part(1), pd = part(2);
    if (!py || !pm || !pd) { resultError(ctx, 5); return; }
    const qint64 y0 = *py, m0 = *pm, d0 = *pd;
    // Two-digit years are completed: 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to
    // 1999.
    qint64 y = y0 < 30 && y0 >= 0 ? 2000 + y0 : (y0 < 100 && y0 >= 0 ? 1900 + y0 : y0);
    qint64 m = m0 - 1;
    // Months outside 1 to 12 carry into the year. C++ division rounds towards zero, so negative
    // values need the extra -11: month 0 gives m = -1, (-1 - 11) / 12 = -1, and thus December of
    // the year before. Month 14 gives February of the next year.
    y += m >= 0 ? m / 12 : (m - 11) / 12;
    m = ((m % 12) + 12) % 12;
    if (y < 100 || y > 9999) { resultError(ctx, 5); return; }
    const QDate base(int(y), int(m) + 1, 1);
    // The day is counted from the first of the month, so it may lie outside the month as well: day
    // 0 of March 2024 is 29 February 2024.
    resultDate(ctx, QDateTime(base.addDays(d0 - 1), QTime(0, 0)));
}
FN(fnTimeSerial)
{
    NULL_IF(0); NULL_IF(1); NULL_IF(2);
    const double secs = *number(ARG(0)) * 3600 + *number(ARG(1)) * 60 + *number(ARG(2));
    // The total becomes a fraction of a day: an hour and a half is 5400 / 86400 = 0.0625. More
    // than 24 hours run on into the following date.
    resultDate(ctx, oleToDate(secs / 86400.0));
}
FN(fnDatePlus)
{
    NULL_IF(0); NULL_IF(1);
    auto d = dateOf(ARG(0));
    auto n = number(ARG(1));
    if (!d || !n) { resultError(ctx, 3464); return; }
    // Adds days, and a fraction adds time: 0.5 is twelve hours.
    resultDate(ctx, oleToDate(dateToOle(*d) + *n));
}

// Interval names are compared in this form, so upper case and surrounding blanks make no
// difference.
QString interval(const Arg& a) { return a.text().trimmed().toLower(); }

FN(fnDateAdd)
{
    NULL_IF(0); NULL_IF(1); NULL_IF(2);
    auto d = dateOf(ARG(2));
    auto n0 = number(ARG(1));
    if (!d || !n0) { resultError(ctx, 3464); return; }
    // Only whole steps are added, and the bound keeps n * 3 for quarters within an int.
    const auto whole = detail::wholeNumber(*n0, -1e7, 1e7);
    if (!whole) { resultError(ctx, 6); return; }
    const qint64 n = *whole;
    const QString iv = interval(ARG(0));
    QDateTime r;
    // Years, quarters and months move along the calendar, and a day the target month lacks becomes
    // its last one: 31 January plus one month is the end of February. The intervals "y", "d" and
    // "w" all add single days; "ww" adds seven for each step.
    if (iv == QLatin1String("yyyy")) r = d->addYears(int(n));
    else if (iv == QLatin1String("q")) r = d->addMonths(int(n * 3));
    else if (iv == QLatin1String("m")) r = d->addMonths(int(n));
    else if (iv == QLatin1String("y") || iv == QLatin1String("d") || iv == QLatin1String("w")) r = d->addDays(n);
    else if (iv == QLatin1String("ww")) r = d->addDays(n * 7);
    else if (iv == QLatin1String("h")) r = d->addSecs(n * 3600);
    else if (iv == QLatin1String("n")) r = d->addSecs(n * 60);
    else if (iv == QLatin1String("s")) r = d->addSecs(n);
    else { resultError(ctx, 5); return; }
    resultDate(ctx, r);
}
// Mostly counts the calendar borders between two dates rather than the time that has passed: from
// 31 December to 1 January is one "yyyy", and from 10:59 to 11:00 is one "h". The result is
// negative when the second date is the earlier one.
FN(fnDateDiff)
{
    NULL_IF(0); NULL_IF(1); NULL_IF(2);
    auto a = dateOf(ARG(1)), b = dateOf(ARG(2));
    if (!a || !b) { resultError(ctx, 3464); return; }
    const QString iv = interval(ARG(0));
    const int firstDay = argc > 3 ? smallInt(ARG(3), 1) : 1;
    qint64 r;
    // The day numbers are floating point, so the difference in seconds is rounded to the nearest
    // whole one.
    auto secs = [&] { return qint64(std::llround((dateToOle(*b) - dateToOle(*a)) * 86400.0)); };
    if (iv == QLatin1String("yyyy")) r = b->date().year() - a->date().year();
    else if (iv == QLatin1String("q")) r = (b->date().year() * 4 + (b->date().month() - 1) / 3) - (a->date().year() * 4 + (a->date().month() - 1) / 3);
    else if (iv == QLatin1String("m")) r = (b->date().year() * 12 + b->date().month()) - (a->date().year() * 12 + a->date().month());
    else if (iv == QLatin1String("y") || iv == QLatin1String("d")) r = a->date().daysTo(b->date());
    else if (iv == QLatin1String("w")) r = a->date().daysTo(b->date()) / 7;
    else if (iv == QLatin1String("ww")) {
        // Number of week starts (firstDay) between the two dates.
        auto weekStart = [&](const QDate& d) { return d.addDays(-(weekday(d, firstDay) - 1)); };
        // Both dates move back to the start of their week, so the distance is a multiple of seven.
        // From Saturday, 6 January 2024 to the Sunday after it, with weeks starting on Sunday,
        // this gives 1, where "w" gives 1 / 7 = 0.
        r = weekStart(a->date()).daysTo(weekStart(b->date())) / 7;
    }
    else if (iv == QLatin1String("h")) {
        // Numbers the hours through from day zero, so the difference counts changes of the hour
        // and ignores minutes.
        auto hours = [](const QDateTime& d) { return QDate(1899, 12, 30).daysTo(d.date()) * 24 + d.time().hour(); };
        r = hours(*b) - hours(*a);
    } else if (iv == QLatin1String("n")) {
        auto mins = [](const QDateTime& d) { return (QDate(1899, 12, 30).daysTo(d.date()) * 24 + d.time().hour()) * 60 + d.time().minute(); };
        r = mins(*b) - mins(*a);
    } else if (iv == QLatin1String("s")) r = secs();
    else { resultError(ctx, 5); return; }
    sqlite3_result_int64(ctx, r);
}
FN(fnDatePart)
{
    NULL_IF(0); NULL_IF(1);
    auto d = dateOf(ARG(1));
    if (!d) { resultError(ctx, 3464); return; }
    const QString iv = interval(ARG(0));
    const int firstDay = argc > 2 ? smallInt(ARG(2), 1) : 1;
    const QDate dt = d->date();
    int r;
    if (iv == QLatin1String("yyyy")) r = dt.year();
    else if (iv == QLatin1String("q")) r = (dt.month() - 1) / 3 + 1;
    else if (iv == QLatin1String("m")) r = dt.month();
    else if (iv == QLatin1String("y")) r = dt.dayOfYear();
    else if (iv == QLatin1String("d")) r = dt.day();
    else if (iv == QLatin1String("w")) r = weekday(dt, firstDay);
    else if (iv == QLatin1String("ww")) {
        const QDate jan1(dt.year(), 1, 1);
        const QDate start = jan1.addDays(-(weekday(jan1, firstDay) - 1));
        // Week 1 is the one that contains 1 January, and the count starts at that week's first
        // day. In 2024 with weeks from Sunday that is 31 December 2023, so 7 January is 7 days on
        // and lies in week 7 / 7 + 1 = 2.
        r = int(start.daysTo(dt) / 7) + 1;
    }
    else if (iv == QLatin1String("h")) r = d->time().hour();
    else if (iv == QLatin1String("n")) r = d->time().minute();
    else if (iv == QLatin1String("s")) r = d->time().second();
    else { resultError(ctx, 5); return; }
    sqlite3_result_int(ctx, r);
}

// ---- Format --------------------------------------------------------------------------------
QString formatNumber(double v, const QString& fmt0)
{
    const QLocale loc;
    const QString f = fmt0.trimmed();
    const QString lf = f.toLower();
    // The named formats are settled first, because their letters would otherwise be copied out as
    // literals of a pattern.
    if (lf == QLatin1String("general number")) return detail::numberText(v);
    if (lf == QLatin1String("currency")) return loc.toCurrencyString(v);
    // toString groups thousands in the user's locale; "fixed" must not show them, so the
    // separators are taken out again.
    if (lf == QLatin1String("fixed")) return loc.toString(v, 'f', 2).remove(loc.groupSeparator());
    if (lf == QLatin1String("standard")) return loc.toString(v, 'f', 2);
    if (lf == QLatin1String("percent")) return loc.toString(v * 100, 'f', 2).remove(loc.groupSeparator()) + QLatin1Char('%');
    // QString::number writes a decimal point whatever the locale, hence the replacement.
    if (lf == QLatin1String("scientific")) return QString::number(v, 'E', 2).replace(QLatin1Char('.'), loc.decimalPoint());
    if (lf == QLatin1String("yes/no")) return v != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
    if (lf == QLatin1String("true/false")) return v != 0 ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    if (lf == QLatin1String("on/off")) return v != 0 ? QStringLiteral("Ein") : QStringLiteral("Aus");
    // Sections: positive;negative;zero
    const QStringList sections = f.split(QLatin1Char(';'));
    QString sec = sections[0];
    bool negSection = false;
    // A negative section is expected to show the sign itself, so the value goes in without its
    // minus: "0;(0)" turns -5 into "(5)". An empty or missing section falls back to the first one,
    // and the minus is added at the end.
    if (v < 0 && sections.size() > 1 && !sections[1].isEmpty()) { sec = sections[1]; negSection = true; }
    if (v == 0 && sections.size() > 2 && !sections[2].isEmpty()) sec = sections[2];
    double x = negSection ? -v : v;
    // A percent sign in the section scales the value, and the sign itself is copied below as a
    // literal: "0%" shows 0.25 as "25%".
    if (sec.contains(QLatin1Char('%'))) x *= 100;
    // Digits: count decimals and whether grouping is asked.
    const qsizetype dot = sec.indexOf(QLatin1Char('.'));
    int minDec = 0, maxDec = 0;
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < sec.size(); ++i) {
            // A '0' is a decimal that is shown in any case, a '#' one that is shown only if
            // needed: "0.0#" gives at least one and at most two.
            if (sec[i] == QLatin1Char('0')) { ++minDec; ++maxDec; }
            else if (sec[i] == QLatin1Char('#')) ++maxDec;
            else break;
        }
    }
    const bool group = sec.contains(QLatin1Char(','));
    int minInt = 0;
    for (qsizetype i = 0; i < (dot >= 0 ? dot : sec.size()); ++i) if (sec[i] == QLatin1Char('0')) ++minInt;
    // Rounds to the largest number of decimals; zeros beyond the required ones are cut off again
    // below.
    QString digits = QString::number(std::fabs(x), 'f', maxDec);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    QString decPart = digits.section(QLatin1Char('.'), 1, 1);
    while (decPart.size() > minDec && decPart.endsWith(QLatin1Char('0'))) decPart.chop(1);
    // Without a '0' before the point a lone zero disappears, so "#.00" shows 0.5 as ",50" in a
    // German locale.
    if (intPart == QLatin1String("0") && minInt == 0) intPart.clear();
    while (intPart.size() < minInt) intPart.prepend(QLatin1Char('0'));
    if (group) {
        // Works from right to left, so the separators already set do not shift the places still to
        // come: 1234567 gets one at 4, then one at 1.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, loc.groupSeparator());
    }
    QString num = intPart;
    // The decimal sign appears only with decimals behind it: "0.##" shows 5 as "5", and in a
    // German locale "#,##0.00" shows 1234.5 as "1.234,50".
    if (!decPart.isEmpty() || (dot >= 0 && minDec > 0)) num += loc.decimalPoint() + decPart;
    else if (dot >= 0 && maxDec > 0 && decPart.isEmpty()) {}
    // Put the number where the digit placeholders are, keep literals around it.
    QString out;
    bool placed = false;
    bool inQuote = false;
    for (qsizetype i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        // Text in quotes is copied without the quotes, so digits and points in it do not count as
        // placeholders.
        if (c == QLatin1Char('"')) { inQuote = !inQuote; continue; }
        if (inQuote) { out += c; continue; }
        if (c == QLatin1Char('\\') && i + 1 < sec.size()) { out += sec[++i]; continue; }
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // The finished number goes in at the first placeholder; the others have already done
            // their work in the counts above and are skipped.
            if (!placed) { out += num; placed = true; }
            continue;
        }
        out += c;
    }
    if (!placed) out += num;
    // The minus stands before the whole text, literals included, unless a negative section was
    // used.
    if (x < 0 && !negSection) out.prepend(QLatin1Char('-'));
    return out;
}

QString formatDate(const QDateTime& d, const QString& fmt0)
{
    const QLocale loc;
    const QString lf = fmt0.trimmed().toLower();
    // An empty format means the general one. These names too have to be recognised before the
    // pattern loop, which would read their letters as tokens.
    if (lf == QLatin1String("general date") || lf.isEmpty()) return valueAsText(dateToText(d), dbDate);
    if (lf == QLatin1String("long date")) return loc.toString(d.date(), QLocale::LongFormat);
    if (lf == QLatin1String("medium date")) return loc.toString(d.date(), QStringLiteral("dd. MMM yy"));
    if (lf == QLatin1String("short date")) return valueAsText(dateToText(QDateTime(d.date(), QTime(0, 0))), dbDate);
    if (lf == QLatin1String("long time")) return d.time().toString(QStringLiteral("HH:mm:ss"));
    if (lf == QLatin1String("medium time")) return loc.toString(d.time(), QStringLiteral("hh:mm AP"));
    if (lf == QLatin1String("short time")) return d.time().toString(QStringLiteral("HH:mm"));
    // VB tokens: d dd ddd dddd m mm mmm mmmm (minutes after h) yy yyyy h hh n nn s ss q w ww y
    const QString f = fmt0;
    QString out;
    qsizetype i = 0;
    // The letter m means month or minute depending on what came before. In "hh:mm" the h sets this
    // flag and the colon leaves it, so minutes follow; in "dd.mm.yyyy" the month is meant.
    bool lastWasHour = false;
    // The length of the run of one letter from i on, which tells "d" from "dd" and "ddd".
    auto run = [&](QChar c) { qsizetype j = i; while (j < f.size() && f[j].toLower() == c) ++j; return int(j - i); };
    while (i < f.size()) {
        const QChar c = f[i].toLower();
        // Quoted text is copied as it is. If the closing quote is missing, everything up to the
        // end counts as quoted.
        if (f[i] == QLatin1Char('"')) { qsizetype j = f.indexOf(QLatin1Char('"'), i + 1); if (j < 0) j = f.size(); out += f.mid(i + 1, j - i - 1); i = j + 1; continue; }
        if (f[i] == QLatin1Char('\\') && i + 1 < f.size()) { out += f[i + 1]; i += 2; continue; }
        const int n = run(c);
        if (c == QLatin1Char('d')) {
            if (n == 1) out += QString::number(d.date().day());
            else if (n == 2) out += QStringLiteral("%1").arg(d.date().day(), 2, 10, QLatin1Char('0'));
            else if (n == 3) out += loc.dayName(d.date().dayOfWeek(), QLocale::ShortFormat);
            else out += loc.dayName(d.date().dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            // Three or more m are a month name even straight after an hour.
            if (lastWasHour && n <= 2) out += QStringLiteral("%1").arg(d.time().minute(), n, 10, QLatin1Char('0'));
            else if (n == 1) out += QString::number(d.date().month());
            else if (n == 2) out += QStringLiteral("%1").arg(d.date().month(), 2, 10, QLatin1Char('0'));
            else if (n == 3) out += loc.monthName(d.date().month(), QLocale::ShortFormat);
            else out += loc.monthName(d.date().month(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (c == QLatin1Char('y')) {
            // A single y is the day of the year, two give the short year, and three or more the
            // full one.
            if (n >= 3) out += QString::number(d.date().year());
            else if (n == 2) out += QStringLiteral("%1").arg(d.date().year() % 100, 2, 10, QLatin1Char('0'));
            else out += QString::number(d.date().dayOfYear());
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            out += QStringLiteral("%1").arg(d.time().hour(), n >= 2 ? 2 : 1, 10, QLatin1Char('0'));
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            out += QStringLiteral("%1").arg(d.time().minute(), n >= 2 ? 2 : 1, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (c == QLatin1Char('s')) {
            out += QStringLiteral("%1").arg(d.time().second(), n >= 2 ? 2 : 1, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (c == QLatin1Char('q')) {
            out += QString::number((d.date().month() - 1) / 3 + 1);
        } else if (c == QLatin1Char('w')) {
            // "ww" takes the ISO week of QDate, while a single w is the weekday counted from
            // Sunday as 1.
            out += QString::number(n >= 2 ? d.date().weekNumber() : weekday(d.date(), 1));
        } else if (c == QLatin1Char('/')) {
            // The slash stands for the date separator of the user's locale, so a German one shows
            // "dd/mm/yyyy" with points.
            out += loc.dateFormat(QLocale::ShortFormat).contains(QLatin1Char('.')) ? QStringLiteral(".") : QStringLiteral("/");
            i += 1;
            continue;
        } else {
            out += f.mid(i, n);
            // Only a colon or a blank may stand between the hour and its minutes; any other
            // literal clears the flag.
            if (c != QLatin1Char(':') && c != QLatin1Char(' ')) lastWasHour = lastWasHour && c == QLatin1Char(':');
        }
        i += n;
    }
    return out;
}

// Chooses between date, number and text in that order: the Jet type decides if it is known,
// otherwise the value itself. A type of 0 with a text that reads as a stored date is formatted as
// a date.
FN(fnFormat)
{
    NULL_IF(0);
    const int type = typeArg(argc, argv, 1);
    const QString fmt = argc > 2 && !ARG(2).null() ? ARG(2).text() : QString();
    const QVariant st = ARG(0).stored();
    if (fmt.isEmpty()) { resultText(ctx, valueAsText(st, type)); return; }
    if (type == dbDate || (type == 0 && st.typeId() == QMetaType::QString && textToDate(st.toString()))) {
        if (auto d = dateOf(ARG(0))) { resultText(ctx, formatDate(*d, fmt)); return; }
    }
    if (type == dbText || type == dbMemo || st.typeId() == QMetaType::QString) {
        // A text that reads as a number is formatted as one, so "12" with "0.00" gets its
        // decimals.
        auto n = number(ARG(0));
        if (!n) {
            // Text with @ placeholders or as it is.
            QString s = st.toString();
            // For other texts only the case signs of the format have an effect: '>' makes capitals
            // and '<' small letters.
            if (fmt.contains(QLatin1Char('>'))) s = s.toUpper();
            else if (fmt.contains(QLatin1Char('<'))) s = s.toLower();
            resultText(ctx, s);
            return;
        }
        resultText(ctx, formatNumber(*n, fmt));
        return;
    }
    double v = st.toDouble();
    // Currency is stored in ten-thousandths: 125000 stands for 12.5.
    if (type == dbCurrency) v /= 10000.0;
    // Date tokens on a number: treat it as a date.
    const QString lf = fmt.toLower();
    if (lf.contains(QLatin1String("yy")) || lf.contains(QLatin1String("dd")) || lf.contains(QLatin1String("date")) || lf.contains(QLatin1String("time"))) {
        const QDateTime d = oleToDate(v);
        // A number outside the range of dates is still shown as a number.
        if (d.isValid()) { resultText(ctx, formatDate(d, fmt)); return; }
    }
    resultText(ctx, formatNumber(v, fmt));
}

// ---- numbers -------------------------------------------------------------------------------
template <double (*F)(double)>
FN(fnMath)
{
    NULL_IF(0);
    auto n = number(ARG(0));
    if (!n) { resultError(ctx, 3464); return; }
    const double r = F(*n);
    // Not a number means the argument lies outside the function's domain, an infinite result means
    // overflow; each has its own error number.
    if (std::isnan(r)) { resultError(ctx, 5); return; }
    if (std::isinf(r)) { resultError(ctx, 6); return; }
    // Int, Fix and Abs of an integer remain an SQL integer, so 5 does not turn into 5.0. Below
    // 9e15 a double still holds every whole number exactly, which makes the cast exact.
    if (r == std::floor(r) && std::fabs(r) < 9e15 && (F == static_cast<double (*)(double)>(std::floor) || F == static_cast<double (*)(double)>(std::trunc) || F == static_cast<double (*)(double)>(std::fabs)) && sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        sqlite3_result_int64(ctx, qint64(r));
    else
        sqlite3_result_double(ctx, r);
}
double sgn(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
// NAN is the signal that fnMath turns into error 5.
double sqrChecked(double v) { return v < 0 ? NAN : std::sqrt(v); }
// Zero is caught here as well; std::log would return minus infinity for it, which fnMath would
// report as an overflow.
double logChecked(double v) { return v <= 0 ? NAN : std::log(v); }
FN(fnSgn) { NULL_IF(0); auto n = number(ARG(0)); if (!n) { resultError(ctx, 3464); return; } sqlite3_result_int(ctx, int(sgn(*n))); }
FN(fnRound)
{
    NULL_IF(0);
    auto n = number(ARG(0));
    if (!n) { resultError(ctx, 3464); return; }
    const int places = argc > 1 ? smallInt(ARG(1), 0) : 0;
    // Also catches the 1000000 that smallInt returns for an unusable number of places.
    if (places < 0 || places > 15) { resultError(ctx, 5); return; }
    const double f = std::pow(10.0, places);
    // Exact halves go to the even digit: 2.5 becomes 2, and 1.125 with two places becomes 112.5,
    // then 112, then 1.12.
    sqlite3_result_double(ctx, std::nearbyint(*n * f) / f);
}
// A value from 0 up to but not including 1; an argument is accepted and ignored.
FN(fnRnd) { sqlite3_result_double(ctx, QRandomGenerator::global()->generateDouble()); }
FN(fnDiv)
{
    NULL_IF(0); NULL_IF(1);
    auto a = number(ARG(0)), b = number(ARG(1));
    if (!a || !b) { resultError(ctx, 3464); return; }
    // SQLite's own division by zero gives Null; here it is error 11.
    if (*b == 0) { resultError(ctx, 11); return; }
    sqlite3_result_double(ctx, *a / *b);
}
// Reads both operands for jet_intdiv and jet_mod and sets the error itself, so the caller only
// returns on false. Rounding comes before the calculation: 7.5 divided by 2 is worked out as 8 / 2
// = 4.
bool integerOperands(sqlite3_context* ctx, sqlite3_value** argv, qint64& a, qint64& b)
{
    auto x = number(ARG(0)), y = number(ARG(1));
    if (!x || !y) { resultError(ctx, 3464); return false; }
    const double rx = std::nearbyint(*x), ry = std::nearbyint(*y);
    // 9e18 is just inside the 64-bit range, so the casts below are defined.
    if (std::fabs(rx) > 9e18 || std::fabs(ry) > 9e18) { resultError(ctx, 6); return false; }
    a = qint64(rx);
    b = qint64(ry);
    // Tested after rounding, because a divisor such as 0.4 has only now become zero.
    if (b == 0) { resultError(ctx, 11); return false; }
    return true;
}
FN(fnIntDiv)
{
    NULL_IF(0); NULL_IF(1);
    qint64 a, b;
    if (!integerOperands(ctx, argv, a, b)) return;
    // The one quotient that does not fit into 64 bits.
    if (a == std::numeric_limits<qint64>::min() && b == -1) { resultError(ctx, 6); return; }
    sqlite3_result_int64(ctx, a / b);
}
FN(fnMod)
{
    NULL_IF(0); NULL_IF(1);
    qint64 a, b;
    if (!integerOperands(ctx, argv, a, b)) return;
    // Everything divides by -1 without a remainder, and answering here avoids the one % operation
    // that can overflow.
    if (b == -1) { sqlite3_result_int64(ctx, 0); return; }
    // The remainder takes the sign of the first operand: -7 and 3 give -1.
    sqlite3_result_int64(ctx, a % b);
}
FN(fnPow)
{
    NULL_IF(0); NULL_IF(1);
    auto a = number(ARG(0)), b = number(ARG(1));
    if (!a || !b) { resultError(ctx, 3464); return; }
    const double r = std::pow(*a, *b);
    // For example a negative base with a fractional exponent, which has no real result.
    if (std::isnan(r)) { resultError(ctx, 5); return; }
    if (std::isinf(r)) { resultError(ctx, 6); return; }
    sqlite3_result_double(ctx, r);
}

// ---- LIKE ----------------------------------------------------------------------------------


void freePattern(void* p) { delete static_cast<std::vector<detail::LikeToken>*>(p); }
} // namespace

namespace detail {
// The pattern compiled once per statement (auxdata of the pattern argument).
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The arguments are the pattern, the value and optionally the value's Jet type. As in other
    // comparisons, Null on either side gives Null.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // SQLite keeps this data from row to row as long as the pattern is constant, but may drop it
    // at any time; then it is simply compiled again.
    auto* toks = static_cast<std::vector<LikeToken>*>(sqlite3_get_auxdata(ctx, 0));
    if (!toks) {
        auto* fresh = new std::vector<LikeToken>;
        const QString p = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
        if (!compileLike(p, *fresh)) {
            // The list has not been handed to SQLite yet, so it must be freed here.
            delete fresh;
            const QByteArray m = functionError(3075, {p});
            sqlite3_result_error(ctx, m.constData(), int(m.size()));
            return;
        }
        // From here on SQLite owns the list and frees it through freePattern. It may do so even
        // during this call, which is why the pointer is fetched again and fresh is not used any
        // more.
        sqlite3_set_auxdata(ctx, 0, fresh, freePattern);
        toks = static_cast<std::vector<LikeToken>*>(sqlite3_get_auxdata(ctx, 0));
        if (!toks) return;  // out of memory: SQLite freed it and reports the error
    }
    const int type = argc > 2 ? sqlite3_value_int(argv[2]) : dbText;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT && (type == dbText || type == dbMemo || type == 0)) {
        // Text is decoded into a buffer kept per thread: no allocation per row.
        thread_local std::vector<char16_t> buffer;
        const auto* p = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[1]));
        const int n = sqlite3_value_bytes(argv[1]);
        // Each UTF-8 byte yields at most one UTF-16 unit, four bytes at most two, so n is enough.
        // The one extra keeps the buffer from being empty for an empty text.
        buffer.resize(size_t(n) + 1);
        size_t len = 0;
        for (int i = 0; i < n;) {
            const unsigned c = p[i];
            if (c < 0x80) { buffer[len++] = char16_t(c); ++i; continue; }
            // The number of continuation bytes the lead byte announces, or -1 if it cannot begin a
            // character.
            int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
            unsigned cp = extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
            bool ok = extra > 0;
            for (int k = 1; ok && k <= extra; ++k) {
                if (i + k >= n || (p[i + k] & 0xC0) != 0x80) ok = false;
                else cp = (cp << 6) | (p[i + k] & 0x3F);
            }
            // An invalid byte becomes the replacement character and only that byte is skipped, so
            // the reading finds its way back at the next valid one.
            if (!ok) { buffer[len++] = char16_t(0xFFFD); ++i; continue; }
            i += extra + 1;
            if (cp >= 0x10000) {
                // Code points beyond 16 bits become two units: U+1F600 leaves 0xF600 and gives
                // D83D and DE00, the same units that QString holds for the pattern.
                cp -= 0x10000;
                buffer[len++] = char16_t(0xD800 + (cp >> 10));
                buffer[len++] = char16_t(0xDC00 + (cp & 0x3FF));
            } else {
                buffer[len++] = char16_t(cp);
            }
        }
        sqlite3_result_int(ctx, matchTokens(*toks, QStringView(buffer.data(), qsizetype(len))) ? 1 : 0);
        return;
    }
    // Dates, numbers and other types are matched in the form the user sees, so a pattern for a
    // date follows its displayed text.
    const QString text = valueAsText(Arg{argv[1]}.stored(), type);
    sqlite3_result_int(ctx, matchTokens(*toks, text) ? 1 : 0);
}
} // namespace detail

namespace {
// ---- aggregates ----------------------------------------------------------------------------
struct FirstLast { sqlite3_value* v; bool set; };
// One step function for both aggregates. SQLite zeroes the memory on the first row, so set starts
// as false; v is a copy that the aggregate owns until its end.
template <bool Last>
void firstLastStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (!s) return;
    // First keeps the value of the first row, even if it is Null; that is why set is tested and
    // not v.
    if (s->set && !Last) return;
    if (s->set) sqlite3_value_free(s->v);
    // The argument is valid only during this call, so it has to be copied; for Last the copy from
    // the row before was freed just above.
    s->v = sqlite3_value_dup(argv[0]);
    s->set = true;
}
void firstLastFinal(sqlite3_context* ctx)
{
    // A size of 0 allocates nothing, so without any row the pointer is null and the result is
    // Null.
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->set) { sqlite3_result_null(ctx); return; }
    if (s->v) sqlite3_result_value(ctx, s->v); else sqlite3_result_null(ctx);
    // Freed only after the result has been set, since SQLite copies from it; a null pointer does
    // no harm here.
    sqlite3_value_free(s->v);
    s->v = nullptr;
}
// The running state of the variance: count, mean and sum of squared deviations, all starting at
// zero. It is updated value by value, so nothing has to be kept from earlier rows.
struct Variance { qint64 n; double mean; double m2; };
void varianceStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    auto* s = static_cast<Variance*>(sqlite3_aggregate_context(ctx, sizeof(Variance)));
    if (!s) return;
    auto x = number(Arg{argv[0]});
    // Texts that are no numbers are left out just like Null, before the count goes up.
    if (!x) return;
    ++s->n;
    const double d = *x - s->mean;
    s->mean += d / double(s->n);
    // One factor uses the old mean and the other the new one; that keeps the sum exact. For 2 and
    // 4 the mean goes to 2 and then 3, and m2 becomes 2 * 1 = 2, so the sample variance is 2 / 1 =
    // 2 and the population variance 2 / 2 = 1.
    s->m2 += d * (*x - s->mean);
}
// Sample divides by n - 1 and so needs two values, the population form only one; below that the
// result is Null. Root turns the variance into the standard deviation.
template <bool Sample, bool Root>
void varianceFinal(sqlite3_context* ctx)
{
    auto* s = static_cast<Variance*>(sqlite3_aggregate_context(ctx, 0));
    const qint64 n = s ? s->n : 0;
    if (n < (Sample ? 2 : 1)) { sqlite3_result_null(ctx); return; }
    const double v = s->m2 / double(Sample ? n - 1 : n);
    sqlite3_result_double(ctx, Root ? std::sqrt(v) : v);
}

// jet_sortkey(x): the German sort key of a text, for grouping and sorting by plain binary
// comparison (see germanSortKey); every other value stays as it is.
void fnSortKey(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // The room must cover what germanSortKey writes, including the weights it gathers behind the
    // units, not just the length of the finished key.
    const size_t room = detail::kSortKeyRoom * size_t(n) + 16;
    char small[1024];
    std::unique_ptr<char[]> large;
    // Short texts use the stack and save an allocation per row; large owns the buffer for longer
    // ones until the function returns.
    char* key = room <= sizeof small ? small : (large = std::make_unique<char[]>(room)).get();
    const size_t size = detail::germanSortKey(text, n, key);
    // The key has no zero byte at its end, so the length is passed, and SQLite copies it because
    // the buffer ends with this call.
    sqlite3_result_text(ctx, key, int(size), SQLITE_TRANSIENT);
}

// The adapter for SQLite's collation interface. Its order must stay that of jet_sortkey, so that
// sorting by collation and sorting by key agree.
int collate(void*, int na, const void* a, int nb, const void* b)
{
    return detail::germanCompare(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
// One row of the registration table. With nArg -1 SQLite does not check the number of arguments,
// so the SQL text has to supply those the function reads without testing argc.
struct Reg { const char* name; int nArg; Fn fn; bool deterministic; };

} // namespace

namespace {
// Dates are read as local times. Without TZ the C library looks at the zone file again for
// every local time it works out (a third of reading a table of dates); named once, it is read
// once. ":/etc/localtime" is the file the C library takes when TZ is not set.
void settleLocalZone()
{
    // A static local is initialised once per process, even if several threads open connections at
    // the same time. A TZ that is already set is left alone.
    static const bool settled = [] {
        if (!qEnvironmentVariableIsSet("TZ")) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
        return true;
    }();
    (void)settled;
}
} // namespace

// Has to run on each connection before a statement on it uses these functions or the collation,
// because SQLite keeps both per connection.
void registerJetSql(sqlite3* db)
{
    settleLocalZone();
    const Reg regs[] = {
        {"jet_trim", 1, fnTrim, true}, {"jet_ltrim", 1, fnLTrim, true}, {"jet_rtrim", 1, fnRTrim, true},
        {"jet_ucase", 1, fnUCase, true}, {"jet_lcase", 1, fnLCase, true}, {"jet_len", 1, fnLen, true},
        {"jet_left", 2, fnLeft, true}, {"jet_right", 2, fnRight, true}, {"jet_mid", -1, fnMid, true},
        {"jet_instr", 4, fnInstr, true}, {"jet_space", 1, fnSpace, true}, {"jet_string", 2, fnString, true},
        {"jet_replace", 3, fnReplace, true}, {"jet_strreverse", 1, fnStrReverse, true}, {"jet_strcomp", -1, fnStrComp, true},
        {"jet_asc", 1, fnAsc, true}, {"jet_chr", 1, fnChr, true}, {"jet_val", 1, fnVal, true}, {"jet_str", 1, fnStr, true},
        {"jet_hex", 1, fnHex, true},
        {"jet_cstr", -1, fnCStr, true}, {"jet_text", -1, fnText, true},
        {"jet_cint", -1, fnCInt, true}, {"jet_clng", -1, fnCLng, true}, {"jet_cbyte", -1, fnCByte, true},
        {"jet_csng", -1, fnCSng, true}, {"jet_cdbl", -1, fnCDbl, true}, {"jet_ccur", -1, fnCCur, true},
        {"jet_cbool", -1, fnCBool, true}, {"jet_cdate", -1, fnCDate, true},
        {"jet_datevalue", -1, fnDateValue, true}, {"jet_timevalue", -1, fnTimeValue, true},
        {"jet_tofield", 4, fnToField, true}, {"jet_fromtext", 2, fnFromText, true}, {"jet_isdate", -1, fnIsDate, true}, {"jet_isnumeric", -1, fnIsNumeric, true},
        {"jet_date", 0, fnDate, false}, {"jet_now", 0, fnNow, false}, {"jet_time", 0, fnTime, false},
        {"jet_year", 1, fnDatePartOf<0>, true}, {"jet_month", 1, fnDatePartOf<1>, true}, {"jet_day", 1, fnDatePartOf<2>, true},
        {"jet_hour", 1, fnDatePartOf<3>, true}, {"jet_minute", 1, fnDatePartOf<4>, true}, {"jet_second", 1, fnDatePartOf<5>, true},
        {"jet_weekday", -1, fnWeekday, true}, {"jet_dateserial", 3, fnDateSerial, true}, {"jet_timeserial", 3, fnTimeSerial, true},
        {"jet_dateplus", 2, fnDatePlus, true}, {"jet_dateadd", 3, fnDateAdd, true}, {"jet_datediff", -1, fnDateDiff, true},
        {"jet_datepart", -1, fnDatePart, true}, {"jet_format", -1, fnFormat, true},
        {"jet_int", 1, fnMath<std::floor>, true}, {"jet_fix", 1, fnMath<std::trunc>, true}, {"jet_abs", 1, fnMath<std::fabs>, true},
        {"jet_sgn", 1, fnSgn, true}, {"jet_sqr", 1, fnMath<sqrChecked>, true}, {"jet_exp", 1, fnMath<std::exp>, true},
        {"jet_log", 1, fnMath<logChecked>, true}, {"jet_sin", 1, fnMath<std::sin>, true}, {"jet_cos", 1, fnMath<std::cos>, true},
        {"jet_tan", 1, fnMath<std::tan>, true}, {"jet_atn", 1, fnMath<std::atan>, true}, {"jet_round", -1, fnRound, true},
        {"jet_rnd", -1, fnRnd, false},
        {"jet_div", 2, fnDiv, true}, {"jet_intdiv", 2, fnIntDiv, true}, {"jet_mod", 2, fnMod, true}, {"jet_pow", 2, fnPow, true},
        {"jet_like", -1, detail::likeFunction, true}, {"jet_sortkey", 1, fnSortKey, true},
    };
    for (const Reg& r : regs) {
        // Deterministic functions may be worked out once for constant arguments and used in
        // indexes. The clock functions and jet_rnd must not carry this flag, or SQLite could reuse
        // an old value. SQLITE_INNOCUOUS allows the use in views and triggers even where the
        // schema is not trusted.
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0) | SQLITE_INNOCUOUS;
        sqlite3_create_function_v2(db, r.name, r.nArg, flags, nullptr, r.fn, nullptr, nullptr, nullptr);
    }
    // An aggregate has no plain function, only a step and a final one. The template arguments
    // choose the variant, so First and Last share their final function.
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, firstLastStep<false>, firstLastFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, firstLastStep<true>, firstLastFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_stdev", 1, SQLITE_UTF8, nullptr, nullptr, varianceStep, varianceFinal<true, true>, nullptr);
    sqlite3_create_function_v2(db, "jet_stdevp", 1, SQLITE_UTF8, nullptr, nullptr, varianceStep, varianceFinal<false, true>, nullptr);
    sqlite3_create_function_v2(db, "jet_var", 1, SQLITE_UTF8, nullptr, nullptr, varianceStep, varianceFinal<true, false>, nullptr);
    sqlite3_create_function_v2(db, "jet_varp", 1, SQLITE_UTF8, nullptr, nullptr, varianceStep, varianceFinal<false, false>, nullptr);
    // The encoding given here makes SQLite pass UTF-8 to collate, which germanCompare requires.
    sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace jetsql
