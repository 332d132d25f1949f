#pragma once
// Display text of a cell value: without a format the plain text of the value, with one the
// column's number format (named formats such as "Currency" and "Short Date", or VB patterns).
#include <QString>
#include <QVariant>

// Numbers with the locale's decimal separator, dates in the short date form, Booleans as
// "Wahr"/"Falsch", Null and Empty as the empty text.
QString ZellText(const QVariant& wert);
QString ZellFormatieren(const QVariant& wert, const QString& format);
