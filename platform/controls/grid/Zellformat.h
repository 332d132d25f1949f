#pragma once
// Display text of a cell value: without a format the plain text of the value, with one the
// column's number format (named formats such as "Currency" and "Short Date", or VB patterns).
// Both go through the format engine, so a date reads the same in a grid cell as in a date input.
#include <QString>
#include <QVariant>

// Numbers with the locale's decimal separator, dates in the short date form with the four-digit
// year ("26.12.2026"), a time of day after the date, Booleans as "Wahr"/"Falsch", Null and
// Empty as the empty text.
QString ZellText(const QVariant& wert);
QString ZellFormatieren(const QVariant& wert, const QString& format);

// The engine's field type codes the grid converts typed text for.
enum ZellFeldTyp { zfBoolean = 1, zfByte = 2, zfInteger = 3, zfLong = 4, zfCurrency = 5, zfSingle = 6,
                   zfDouble = 7, zfDate = 8, zfMemo = 12, zfBigInt = 16, zfNumeric = 19, zfDecimal = 20, zfFloat = 21 };

// What a typed text means in a field of the type: a number read with the locale's decimal comma
// (and the column format's literal text), a date by the rules of the date input (with an
// optional time of day), a Boolean from the words the format engine writes ("Ja"/"Nein",
// "Wahr"/"Falsch", "An"/"Aus", their English forms, -1/1/0). The empty text is Null. Texts of
// other types stay texts. `gelesen` false when the text does not convert; `erwartet` then says
// in German what the field takes ("eine Zahl", "ein Datum (zum Beispiel 26.12.2026)").
QVariant ZellEingabeLesen(const QString& text, int feldTyp, const QString& format, bool* gelesen,
                          QString* erwartet = nullptr);
// Whether values of the type are shown right-aligned as numbers.
bool IstZahlenfeldTyp(int feldTyp);
