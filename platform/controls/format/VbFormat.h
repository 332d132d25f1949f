#pragma once
// VB's Format patterns for numbers, dates and texts, in the user's locale, and the reading
// back of what a user typed. QtCore only; every control and window formats through here.
//
// Number patterns: "#" optional digit, "0" required digit, "," thousands grouping (a comma
// directly before the decimal point or at the end of the digits divides by 1000), "." decimal
// point, "%" percent (value times 100), "E+0"/"E-0" exponent, ";" separates up to four
// sections (positive; negative; zero; Null). An empty section takes the positive one, and the
// value then keeps its minus sign; a negative section of its own shows no sign unless it holds
// one. "\x" and "quoted text" are literal, and so is every other character, so "#0.0 Pt" and
// "##0 mm" show their units. Values are rounded half away from zero on their 15 significant
// digits, as VB does. "," and "." are replaced by the separators of the region.
// Named number formats (case does not matter): "General Number", "Currency", "Fixed",
// "Standard", "Percent", "Scientific", "Yes/No", "True/False", "On/Off".
//
// Date patterns (case does not matter): d dd ddd dddd ddddd (short date) dddddd (long date),
// w ww, m mm mmm mmmm (m right after h, or right before s, is the minute), q, y (day of the
// year), yy yyyy, h hh, n nn, s ss, ttttt, c, AM/PM am/pm A/P a/p AMPM, "/" and ":" the
// region's separators. Named: "General Date", "Long Date", "Medium Date", "Short Date",
// "Long Time", "Medium Time", "Short Time". "Short Date" shows the four-digit year.
//
// Text patterns: "<" lower case, ">" upper case, "@" a character or a space, "&" a character
// or nothing, filled from the right ("!" fills from the left).
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

// The region a text is formatted for: the locale gives names, words and the currency form;
// the two separators can be set apart from it (an input control with its own characters).
struct VbGebiet {
    VbGebiet(const QLocale& l = QLocale());
    QLocale locale;
    QChar dezimal;         // decimal separator
    QChar tausender;       // thousands separator; a null QChar groups without a character
    QString waehrung;      // currency symbol
    QChar datumsTrenner;   // what "/" in a date pattern stands for
    QChar zeitTrenner;     // what ":" stands for
};

// The general formatting function. Empty values give the empty text, Null the Null section of
// a four-section number pattern or else the empty text. Numbers held as text are formatted as
// numbers when the pattern is one, dates held as text as dates.
QString VbFormat(const QVariant& wert, const QString& muster, const VbGebiet& gebiet = VbGebiet());
QString VbZahlFormat(double wert, const QString& muster, const VbGebiet& gebiet = VbGebiet());
QString VbDatumFormat(const QDateTime& wert, const QString& muster, const VbGebiet& gebiet = VbGebiet());
QString VbTextFormat(const QString& wert, const QString& muster);

// Whether a pattern formats dates (a named date format, or date tokens and no digit
// placeholder), numbers (a named number format or digit placeholders), or texts (< > @ &).
bool IstDatumsmuster(const QString& muster);
bool IstZahlenmuster(const QString& muster);
bool IstTextmuster(const QString& muster);

// Reads a number as a user types it in the region: sign in front or behind or parentheses,
// the decimal separator, thousands separators only between groups of three digits, the
// currency symbol, "%" (divides by 100), and the literal text of `muster` (" mm", " Pt")
// around it. No value for an empty text or anything else.
std::optional<double> VbZahlLesen(const QString& text, const VbGebiet& gebiet = VbGebiet(),
                                  const QString& muster = QString());

// Reads a date as a user types it, taking day, month and year in the order of the pattern
// ("dd.mm.yyyy" or "m/d/yyyy"); any non-digit separates. Two-digit years 0-29 are 2000-2029,
// 30-99 are 1930-1999; a missing year is the year of `heute`; six or eight digits without a
// separator are split by the pattern (010304, 01032004); month names of the region are taken
// too. No value for an empty text or an impossible date (31.2.).
std::optional<QDate> VbDatumLesen(const QString& text, const QString& muster,
                                  const VbGebiet& gebiet = VbGebiet(), const QDate& heute = QDate::currentDate());

// The locale's short date pattern in these terms, with a four-digit year ("dd.mm.yyyy").
QString KurzesDatumsmuster(const QLocale& l = QLocale());

// OLE dates: days since 30 December 1899, the time as the fraction.
double DatumZuOle(const QDateTime& d);
QDateTime OleZuDatum(double tage);
