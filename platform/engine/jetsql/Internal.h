#pragma once
// Shared internals of the Jet SQL library.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <string>

struct sqlite3_value;

namespace jetsql::detail {

// Jet LIKE on text (case-insensitive, umlauts included). Returns false for a malformed pattern
// (an unclosed "[").
bool likeMatch(QStringView pattern, QStringView text);
// The pattern in SQLite's LIKE form when SQLite's LIKE gives the same result on text ("*" and
// "?" only, no letters outside ASCII); escape is set to true when the result needs ESCAPE '\'.
std::optional<QString> sqliteLikePattern(const QString& jetPattern, bool& escape);

// German collation on UTF-8 text: case-insensitive, ä as a, ö as o, ü as u, ß as ss; an
// accented letter sorts after its plain letter when everything else is equal.
int germanCompare(const char* a, int na, const char* b, int nb);
// The key whose bytes compare as germanCompare compares the text; written to `key`, which
// holds kSortKeyRoom * n + 16 bytes; returns its length.
inline constexpr size_t kSortKeyRoom = 6;
size_t germanSortKey(const char* text, int n, char* key);

// A whole number from a double when it lies within [lo, hi] (truncated); nullopt for NaN and
// values outside, so no conversion ever overflows.
inline std::optional<qint64> wholeNumber(double v, double lo, double hi)
{
    if (!(v >= lo && v <= hi)) return std::nullopt;
    return qint64(v);
}

// Number text in the default locale, without group separators ("1,5"; integers without decimals).
QString numberText(double v);

// Error raised from inside an SQL function: "jet:<number>:<text>".
QByteArray functionError(int number, const QStringList& args = {});

} // namespace jetsql::detail
