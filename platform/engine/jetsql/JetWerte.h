#pragma once
// How Jet values are stored in SQLite, and their conversion both ways.
//
//   Boolean   INTEGER -1 (True) / 0 (False)
//   Byte, Integer, Long   INTEGER
//   Currency  INTEGER scaled by 10,000 (12.5 -> 125000), exact
//   Single, Double        REAL
//   Date      TEXT "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"; a time alone is on 1899-12-30
//   Text, Memo            TEXT
//   LongBinary            BLOB
//   Null      NULL
// QVariant values follow Wert.h: Null is QVariant::fromValue(nullptr), Empty an invalid QVariant.
#include "Wert.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3_stmt;
struct sqlite3_value;

namespace jetsql {

// Date <-> storage text. Whole seconds; a date without time is written without " 00:00:00".
QString dateToText(const QDateTime& dt);
// Reads the storage text (also "YYYY-MM-DDTHH:MM:SS" and a bare "HH:MM:SS"); nullopt when it is none.
std::optional<QDateTime> textToDate(const QString& text);
// OLE date (days since 1899-12-30, fraction = time) <-> QDateTime.
double dateToOle(const QDateTime& dt);
QDateTime oleToDate(double ole);

// Converts a program value to the storage form of a field of DAO type `type` (0: by the
// value's own type). Throws DaoError 3421 when it does not convert.
QVariant toStorage(const QVariant& value, int type);
// Converts a stored value back (QDateTime for dates, bool for Booleans, double for Currency ...).
QVariant fromStorage(const QVariant& stored, int type);

// Binds `value` (program form) at `slot` in the storage form of `type`; Empty and Null bind NULL.
void bindValue(sqlite3_stmt* stmt, int slot, const QVariant& value, int type);
// Reads column `col` of the current row in program form for DAO type `type`.
QVariant readValue(sqlite3_stmt* stmt, int col, int type);
// A date stored in its usual form ("YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", a T for the blank,
// nothing around it): its date and time, which readValue gives as they are (no zone moves
// them). False for every other text, which readValue reads the long way.
bool storedDateParts(const char* p, int n, QDate& date, QTime& time);

// The text form Jet uses for & and LIKE on a non-text value: numbers with the default locale's
// decimal separator (QLocale()), no group separators; dates in the locale's short date form
// with the time when there is one; Booleans "-1"/"0"; Null "".
QString valueAsText(const QVariant& stored, int type);

} // namespace jetsql
