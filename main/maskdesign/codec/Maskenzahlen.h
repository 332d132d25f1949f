#pragma once
// The number forms of the mask definition file.
//
// Two readings, as the file's values demand them:
//   plain  - the leading number of the text with "." as the only decimal point; blanks are
//            skipped, reading stops at the first character that cannot continue the number,
//            a text without a number gives 0 ("1234,5" reads 1234). Flags, codes, colours.
//   locale - the whole text as a number in the program's locale (QLocale's default, German
//            where the environment names none); a text that is no number, or a value outside
//            the target's range, gives nothing, and the caller keeps its previous value.
//            Sizes, positions, pages, element geometry.
// Written, every number uses the locale's decimal separator and no digit grouping.
#include <QString>
#include <QtGlobal>
#include <optional>

double ZahlEinfach(const QString& text);
// Plain reading held as a whole number (rounded half to even); nothing when out of range.
std::optional<qint16> Ganzzahl16Einfach(const QString& text);
std::optional<qint32> Ganzzahl32Einfach(const QString& text);

std::optional<double> ZahlLokal(const QString& text);
std::optional<float> EinfachgenauLokal(const QString& text);
std::optional<qint16> Ganzzahl16Lokal(const QString& text);
std::optional<int> GanzzahlLokal(const QString& text);

// A number as the file writes it: at most `stellen` significant digits (7 for single precision,
// 15 for the virtual sizes), whole values without decimals, "1234,5" under a German locale.
QString MaskenZahlText(double wert, int stellen = 7);
