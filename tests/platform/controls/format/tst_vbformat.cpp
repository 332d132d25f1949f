// Format patterns as the windows use them, German and English, and reading back what a user
// types. Expected texts follow VB's documented rules and the examples the program shows.
#include "VbFormat.h"

#include <QTest>

// Checks VB-style patterns in both directions: values to text through VbFormat and VbZahlFormat,
// and typed text back to numbers and dates through VbZahlLesen and VbDatumLesen. The table tests
// name a region per row and set it as the default locale before the call, because the functions
// fall back on it; this setting outlives the row. A refused input is an empty optional or an
// invalid date, not 0. The metatype declared here lets an optional number serve as a table column.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// "de" gives Germany; whatever else is passed gives US English.
QLocale gebiet(const QString& kurz)
{
    return kurz == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany)
                                       : QLocale(QLocale::English, QLocale::UnitedStates);
}
// The second section applies to negative numbers and brings its own minus. Comma and point in a
// pattern mark the places of the grouping and decimal signs; which characters are written depends
// on the region.
const QString kStandard = QStringLiteral("##,###,###,##0.00;-##,###,###,##0.00");
} // namespace

class TstVbFormat : public QObject {
    Q_OBJECT
private slots:
    void zahlen_data();
    void zahlen();
    void daten_data();
    void daten();
    void texteUndLeeres();
    void zahlLesen_data();
    void zahlLesen();
    void datumLesen_data();
    void datumLesen();
    void eigeneTrennzeichen();
    void musterArten();
};

void TstVbFormat::zahlen_data()
{
    QTest::addColumn<QString>("land");
    QTest::addColumn<double>("wert");
    QTest::addColumn<QString>("muster");
    QTest::addColumn<QString>("erwartet");

    // The standard pattern of the program's number table, and the 1-decimal to 9-decimal rows.
    QTest::newRow("standard") << "de" << 1234.5 << kStandard << "1.234,50";
    // The minus comes from the second section and the number in it is written without a sign, so
    // there is one minus and not two.
    QTest::newRow("standard negativ") << "de" << -1234.5 << kStandard << "-1.234,50";
    // Zero takes the first section when there is no third one, and the 0 places force "0,00".
    QTest::newRow("standard null") << "de" << 0.0 << kStandard << "0,00";
    QTest::newRow("standard millionen") << "de" << 1234567.891 << kStandard << "1.234.567,89";
    QTest::newRow("standard englisch") << "en" << 1234.5 << kStandard << "1,234.50";
    QTest::newRow("ohne dezimalen") << "de" << -3.0 << "###,###,###,###,##0;-###,###,###,###,##0" << "-3";
    // With a single section the value is grouped in threes as far as it has digits; unused #
    // places leave nothing behind.
    QTest::newRow("ohne negativabschnitt") << "de" << 1234567.0 << "##,###,###,##0" << "1.234.567";
    QTest::newRow("eine dezimale") << "de" << 7.25 << "##,###,###,###,##0.0;-##,###,###,###,##0.0" << "7,3";
    QTest::newRow("fuenf dezimalen") << "de" << 1234.5 << "#,###,###,##0.00000;-#,###,###,##0.00000" << "1.234,50000";
    QTest::newRow("neun dezimalen") << "de" << -0.5 << "###,##0.000000000;-###,##0.000000000" << "-0,500000000";
    QTest::newRow("waehrungsmuster") << "de" << 1234.5 << "##,###,###,##0.00 €;-##,###,###,##0.00 €" << "1.234,50 €";
    QTest::newRow("waehrungsmuster negativ") << "de" << -2.0 << "##,###,###,##0.00 €;-##,###,###,##0.00 €" << "-2,00 €";
    // Separators from the sample 9999.99 with "#,###.00".
    QTest::newRow("trennerprobe") << "de" << 9999.99 << "#,###.00" << "9.999,99";
    QTest::newRow("trennerprobe englisch") << "en" << 9999.99 << "#,###.00" << "9,999.99";
    // # writes no digit for a zero, so nothing stands before the decimal sign. A 0 in that place
    // would give "0,50".
    QTest::newRow("raute vor dem komma") << "de" << 0.5 << "#,###.00" << ",50";
    // Rounding: half away from zero, on the value's 15 significant digits.
    QTest::newRow("runden halb") << "de" << 0.125 << "0.00" << "0,13";
    // Halves move away from zero here, so 2.5 becomes 3 and, in the next row, -2.5 becomes -3. The
    // Round function of the expressions behaves differently and goes to the even neighbour.
    QTest::newRow("runden 2,5") << "de" << 2.5 << "0" << "3";
    QTest::newRow("runden -2,5") << "de" << -2.5 << "0" << "-3";
    // As a double, 1.005 lies slightly below its written value, and rounding the raw binary number
    // would give 1,00. Going by 15 significant digits first restores 1.005 and yields 1,01.
    QTest::newRow("runden 1,005") << "de" << 1.005 << "0.00" << "1,01";
    // The carry runs through all the nines and adds an integer digit for which the pattern has no
    // place.
    QTest::newRow("runden uebertrag") << "de" << 9.999 << "0.00" << "10,00";
    // Units and literal text of the dialogs.
    QTest::newRow("punkt") << "de" << 12.34 << "#0.0 Pt" << "12,3 Pt";
    QTest::newRow("punkt ganz") << "de" << 5.0 << "#0.0 Pt" << "5,0 Pt";
    QTest::newRow("punkt englisch") << "en" << 12.34 << "#0.0 Pt" << "12.3 Pt";
    QTest::newRow("mm") << "de" << 15.0 << "##0 mm" << "15 mm";
    QTest::newRow("mm null") << "de" << 0.0 << "##0 mm" << "0 mm";
    // The integer places are a minimum and not a width: further digits are written out and not cut
    // off.
    QTest::newRow("mm mehr stellen") << "de" << 12345.0 << "##0 mm" << "12345 mm";
    QTest::newRow("pixel") << "de" << 7.0 << "## Pixel" << "7 Pixel";
    // With # places alone a zero has no digits at all, while the literal text remains together
    // with its blank.
    QTest::newRow("pixel null") << "de" << 0.0 << "## Pixel" << " Pixel";
    QTest::newRow("cm") << "de" << 2.5 << "#####0.00 cm" << "2,50 cm";
    QTest::newRow("punkte") << "de" << 12.0 << "### Punkte" << "12 Punkte";
    QTest::newRow("sechs stellen") << "de" << 1234.5 << "###,##0.00" << "1.234,50";
    QTest::newRow("vier dezimalen") << "de" << 1.23456 << "##,###,###,##0.0000" << "1,2346";
    QTest::newRow("bytes") << "de" << 1234567890.0 << "#,###,###,###" << "1.234.567.890";
    QTest::newRow("bytes gross") << "de" << 123456789012.0 << "###,###,###,###,##0" << "123.456.789.012";
    QTest::newRow("kilobyte") << "de" << 2048.0 << "###,###,##0" << "2.048";
    // Sections: an empty one takes the positive section with the sign; a negative section of
    // its own shows no sign of its own.
    QTest::newRow("tage") << "de" << 5.0 << "#0 Tage;;" << "5 Tage";
    // The negative section is there but empty, so the first one is used and the sign is put in
    // front by the formatter.
    QTest::newRow("tage negativ") << "de" << -5.0 << "#0 Tage;;" << "-5 Tage";
    QTest::newRow("tage null") << "de" << 0.0 << "#0 Tage;;" << "0 Tage";
    // Sections two and three are empty, and the fourth is for Null. So 42 goes by "###0", and so
    // does 0 in the next row.
    QTest::newRow("mandant") << "de" << 42.0 << "###0;;;0" << "42";
    QTest::newRow("mandant null") << "de" << 0.0 << "###0;;;0" << "0";
    // A negative section without a minus shows none: the brackets alone mark the value as
    // negative.
    QTest::newRow("klammern") << "de" << -7.0 << "0;(0)" << "(7)";
    // A backslash makes the next character literal; it is doubled here for the C++ string. Quotes,
    // as in the next row, do the same for a whole word.
    QTest::newRow("nullabschnitt") << "de" << 0.0 << "0.00;-0.00;\\Z\\e\\r\\o" << "Zero";
    QTest::newRow("nullabschnitt zitiert") << "de" << 0.0 << "0;-0;\"keine\"" << "keine";
    // Guards the choice of section: the third one belongs to zero, and 1 must not end up there.
    QTest::newRow("nullabschnitt nicht bei eins") << "de" << 1.0 << "0;-0;\"keine\"" << "1";
    // Other pattern characters.
    QTest::newRow("prozentzeichen") << "de" << 0.5 << "0%" << "50%";
    // A comma after the last digit place divides by 1000, so 1500000 becomes 1500; the comma
    // inside the pattern then groups it to "1.500".
    QTest::newRow("skaliert") << "de" << 1500000.0 << "#,##0," << "1.500";
    QTest::newRow("optionale dezimale") << "de" << 1234.5678 << "0.0#" << "1234,57";
    // The # in the second decimal place drops out when its digit would be zero, while the 0 before
    // it would always be written.
    QTest::newRow("optionale dezimale weg") << "de" << 1234.5 << "0.0#" << "1234,5";
    // The decimal sign belongs to the pattern and stays even when no decimal follows it.
    QTest::newRow("punkt bleibt") << "de" << 5.0 << "#.##" << "5,";
    // 1234.5 is 1,2345 times 10^3, and two decimals leave 1,23.
    QTest::newRow("exponent") << "de" << 1234.5 << "0.00E+00" << "1,23E+03";
    // With E- a sign is written for negative exponents; the zeros set the minimum number of
    // exponent digits, hence 04.
    QTest::newRow("exponent klein") << "en" << 0.00012 << "0.0E-00" << "1.2E-04";
    // Named formats.
    QTest::newRow("Standard") << "de" << 1234.5 << "Standard" << "1.234,50";
    QTest::newRow("Standard englisch") << "en" << 1234.5 << "Standard" << "1,234.50";
    // Fixed differs from Standard in having no grouping.
    QTest::newRow("Fixed") << "de" << 1234.5 << "Fixed" << "1234,50";
    QTest::newRow("General Number") << "de" << 1234.5 << "General Number" << "1234,5";
    QTest::newRow("General Number ganz") << "de" << 1234567.0 << "General Number" << "1234567";
    // Names of formats are found without regard to case.
    QTest::newRow("General Number englisch") << "en" << -0.25 << "general number" << "-0.25";
    // Percent multiplies by 100 before it rounds to two decimals: 0.1235 becomes 12,35.
    QTest::newRow("Percent") << "de" << 0.1235 << "Percent" << "12,35%";
    QTest::newRow("Currency") << "de" << 1234.5 << "Currency" << "1.234,50 €";
    QTest::newRow("Currency negativ") << "de" << -1234.5 << "Currency" << "-1.234,50 €";
    // The region decides the place of the currency sign as well as the character: in front in
    // English, behind with a blank in German.
    QTest::newRow("Currency englisch") << "en" << 1234.5 << "Currency" << "$1,234.50";
    QTest::newRow("Scientific") << "de" << 1234.5 << "Scientific" << "1,23E+03";
    // Anything but zero counts as yes, so 1 does as well as VB's own True, which is -1. The words
    // follow the region.
    QTest::newRow("Yes/No") << "de" << 1.0 << "Yes/No" << "Ja";
    QTest::newRow("yes/no nein") << "de" << 0.0 << "yes/no" << "Nein";
    QTest::newRow("Yes/No englisch") << "en" << -1.0 << "Yes/No" << "Yes";
    QTest::newRow("True/False") << "de" << -1.0 << "True/False" << "Wahr";
    QTest::newRow("On/Off") << "en" << 0.0 << "On/Off" << "Off";
}

void TstVbFormat::zahlen()
{
    QFETCH(QString, land);
    QFETCH(double, wert);
    QFETCH(QString, muster);
    QFETCH(QString, erwartet);
    // Has to come before both calls, as neither of them is given a region.
    QLocale::setDefault(gebiet(land));
    QCOMPARE(VbFormat(QVariant(wert), muster), erwartet);
    // The call with a plain double must agree with the one that takes a QVariant, so both run on
    // the same row.
    QCOMPARE(VbZahlFormat(wert, muster), erwartet);
}

void TstVbFormat::daten_data()
{
    QTest::addColumn<QString>("land");
    QTest::addColumn<QVariant>("wert");
    QTest::addColumn<QString>("muster");
    QTest::addColumn<QString>("erwartet");

    const QDateTime m1(QDate(2004, 3, 1), QTime(14, 5, 9)); // a Monday
    // A QDate without a time, while m1 carries one; General Date and its kind depend on this
    // difference.
    const QVariant tag = QDate(2004, 3, 1);
    QTest::newRow("programmformat") << "de" << tag << "dd.mm.yyyy" << "01.03.2004";
    QTest::newRow("hilfebeispiel lang") << "de" << QVariant(QDate(2006, 1, 1)) << "dd.mm.yyyy" << "01.01.2006";
    QTest::newRow("hilfebeispiel kurz") << "de" << QVariant(QDate(2006, 1, 1)) << "d.m.yy" << "1.1.06";
    QTest::newRow("grossbuchstaben") << "de" << tag << "DD.MM.YYYY" << "01.03.2004";
    QTest::newRow("Short Date") << "de" << tag << "Short Date" << "01.03.2004";
    QTest::newRow("Short Date englisch") << "en" << tag << "Short Date" << "3/1/2004";
    QTest::newRow("Long Date") << "de" << tag << "Long Date" << "Montag, 1. März 2004";
    QTest::newRow("namen") << "de" << tag << "dddd, d. mmmm yyyy" << "Montag, 1. März 2004";
    QTest::newRow("kurznamen") << "de" << tag << "ddd mmm" << "Mo Mär";
    QTest::newRow("kurznamen englisch") << "en" << tag << "ddd mmm" << "Mon Mar";
    QTest::newRow("namen englisch") << "en" << tag << "dddd mmmm" << "Monday March";
    // The slash stands for the region's date separator and becomes a point in German. The order of
    // month and day stays as the pattern has it.
    QTest::newRow("schraegstrich ist trenner") << "de" << tag << "mm/dd/yyyy" << "03.01.2004";
    QTest::newRow("schraegstrich englisch") << "en" << tag << "mm/dd/yyyy" << "03/01/2004";
    QTest::newRow("zeit") << "de" << QVariant(m1) << "hh:nn:ss" << "14:05:09";
    QTest::newRow("mm nach h ist minute") << "de" << QVariant(m1) << "h:mm" << "14:05";
    // The same letters mean two things in one pattern: mm after the year is the month 03, mm after
    // hh is the minute 05.
    QTest::newRow("datum und zeit") << "de" << QVariant(m1) << "yyyy-mm-dd hh:mm:ss" << "2004-03-01 14:05:09";
    // The AM/PM marker switches the hours to the 12-hour clock, so 14 becomes 02.
    QTest::newRow("am/pm") << "en" << QVariant(m1) << "hh:nn AM/PM" << "02:05 PM";
    QTest::newRow("a/p klein") << "en" << QVariant(QDateTime(QDate(2004, 3, 1), QTime(9, 0))) << "h a/p" << "9 a";
    QTest::newRow("Short Time") << "de" << QVariant(m1) << "Short Time" << "14:05";
    QTest::newRow("Long Time") << "de" << QVariant(m1) << "Long Time" << "14:05:09";
    // Without a time of day the time part is left out; the next row has one and shows both.
    QTest::newRow("General Date ohne zeit") << "de" << tag << "General Date" << "01.03.2004";
    QTest::newRow("General Date mit zeit") << "de" << QVariant(m1) << "General Date" << "01.03.2004 14:05:09";
    QTest::newRow("Medium Date") << "en" << tag << "Medium Date" << "01-Mar-04";
    // The first of March is day 31 + 29 + 1 = 61 in the leap year 2004, and Monday is weekday 2
    // because the count starts with Sunday as 1.
    QTest::newRow("quartal, jahrestag, wochentag, woche") << "de" << tag << "q y w ww" << "1 61 2 10";
    QTest::newRow("literal") << "de" << tag << "\"Tag\" d" << "Tag 1";
    // A number pattern shows a date as its day count from 30.12.1899; the next row goes the same
    // way back.
    QTest::newRow("datum als zahl") << "de" << tag << "0" << "38047";
    QTest::newRow("zahl als datum") << "de" << QVariant(38047.0) << "dd.mm.yyyy" << "01.03.2004";
    // The half is 12 noon; a pure date format leaves it out and does not round up to the next day.
    QTest::newRow("zahl als Short Date") << "de" << QVariant(38047.5) << "Short Date" << "01.03.2004";
    // The text is first read as a date by the German rules and then formatted.
    QTest::newRow("text als datum") << "de" << QVariant(QStringLiteral("1.3.2004")) << "Long Date" << "Montag, 1. März 2004";
}

void TstVbFormat::daten()
{
    QFETCH(QString, land);
    QFETCH(QVariant, wert);
    QFETCH(QString, muster);
    QFETCH(QString, erwartet);
    QLocale::setDefault(gebiet(land));
    QCOMPARE(VbFormat(wert, muster), erwartet);
}

void TstVbFormat::texteUndLeeres()
{
    QLocale::setDefault(gebiet("de"));
    QCOMPARE(VbFormat(QStringLiteral("Meier"), ">"), QStringLiteral("MEIER"));
    QCOMPARE(VbFormat(QStringLiteral("Meier"), "<"), QStringLiteral("meier"));
    // Each @ takes one character and the hyphen is inserted between them.
    QCOMPARE(VbFormat(QStringLiteral("12345"), "@@@-@@"), QStringLiteral("123-45"));
    // With more places than characters, @ fills up with blanks on the left; the exclamation mark
    // in the next row moves them to the right, and & leaves them out.
    QCOMPARE(VbFormat(QStringLiteral("ab"), "@@@@"), QStringLiteral("  ab"));
    QCOMPARE(VbFormat(QStringLiteral("ab"), "!@@@@"), QStringLiteral("ab  "));
    QCOMPARE(VbFormat(QStringLiteral("ab"), "&&&&"), QStringLiteral("ab"));
    // A number held as text is formatted as a number; a text that is none stays as it is.
    QCOMPARE(VbFormat(QStringLiteral("1234,5"), "Standard"), QStringLiteral("1.234,50"));
    // A number format does not turn text into 0 or an error; it comes back unchanged.
    QCOMPARE(VbFormat(QStringLiteral("Meier"), "Standard"), QStringLiteral("Meier"));
    QCOMPARE(VbFormat(QStringLiteral("Meier"), ""), QStringLiteral("Meier"));
    // Empty and Null: nothing, unless the pattern has a Null section.
    QCOMPARE(VbFormat(QVariant(), kStandard), QString());
    QCOMPARE(VbFormat(QVariant::fromValue(nullptr), kStandard), QString());
    // Null picks the fourth section. With kStandard, which has two, the same value gives an empty
    // text.
    QCOMPARE(VbFormat(QVariant::fromValue(nullptr), "###0;;;0"), QStringLiteral("0"));
    QCOMPARE(VbFormat(QVariant::fromValue(nullptr), "0;-0;0;\"leer\""), QStringLiteral("leer"));
    // Booleans are -1 and 0.
    QCOMPARE(VbFormat(QVariant(true), "Yes/No"), QStringLiteral("Ja"));
    QCOMPARE(VbFormat(QVariant(true), "0"), QStringLiteral("-1"));
    // No pattern: the plain number in the locale.
    QCOMPARE(VbFormat(QVariant(1234.5), ""), QStringLiteral("1234,5"));
    QCOMPARE(VbFormat(QVariant(3), ""), QStringLiteral("3"));
}

void TstVbFormat::zahlLesen_data()
{
    QTest::addColumn<QString>("land");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("muster");
    QTest::addColumn<std::optional<double>>("erwartet");
    // The empty optional marks input that must be refused, which is different from a valid 0.
    const std::optional<double> keine;

    QTest::newRow("gruppiert") << "de" << "1.234,50" << "" << std::optional<double>(1234.5);
    QTest::newRow("schlicht") << "de" << "1234,5" << "" << std::optional<double>(1234.5);
    QTest::newRow("ohne null vorn") << "de" << ",5" << "" << std::optional<double>(0.5);
    QTest::newRow("minus vorn") << "de" << "-12,3" << "" << std::optional<double>(-12.3);
    QTest::newRow("minus hinten") << "de" << "12,3-" << "" << std::optional<double>(-12.3);
    QTest::newRow("klammern") << "de" << "(7)" << "" << std::optional<double>(-7);
    QTest::newRow("leerzeichen") << "de" << "  42  " << "" << std::optional<double>(42);
    // The unit is accepted because it is the literal text of the pattern. In the last row "cm" is
    // refused for the same pattern, so a wrong unit is not silently dropped.
    QTest::newRow("einheit mm") << "de" << "15 mm" << "##0 mm" << std::optional<double>(15);
    QTest::newRow("einheit Pt") << "de" << "12,5 Pt" << "#0.0 Pt" << std::optional<double>(12.5);
    QTest::newRow("tage") << "de" << "30 Tage" << "#0 Tage;;" << std::optional<double>(30);
    QTest::newRow("waehrung") << "de" << "1.234,50 €" << "" << std::optional<double>(1234.5);
    // The percent sign divides by 100 even when no pattern is given.
    QTest::newRow("prozent") << "de" << "50%" << "" << std::optional<double>(0.5);
    QTest::newRow("englisch") << "en" << "1,234.50" << "" << std::optional<double>(1234.5);
    QTest::newRow("englisch punkt") << "en" << "1.5" << "" << std::optional<double>(1.5);
    // A point in a German number is a thousands separator only between groups of three, so
    // "1.5" is refused rather than read as 15.
    QTest::newRow("punkt deutsch") << "de" << "1.5" << "" << keine;
    // The English counterpart: the comma would need three digits after it to count as grouping.
    QTest::newRow("komma englisch") << "en" << "1,5" << "" << keine;
    QTest::newRow("zwei kommas") << "de" << "1,2,3" << "" << keine;
    QTest::newRow("buchstaben") << "de" << "abc" << "" << keine;
    // An empty input is no number and does not become 0.
    QTest::newRow("leer") << "de" << "" << "" << keine;
    QTest::newRow("nur minus") << "de" << "-" << "" << keine;
    QTest::newRow("fremde einheit") << "de" << "15 cm" << "##0 mm" << keine;
}

void TstVbFormat::zahlLesen()
{
    QFETCH(QString, land);
    QFETCH(QString, text);
    QFETCH(QString, muster);
    QFETCH(std::optional<double>, erwartet);
    QLocale::setDefault(gebiet(land));
    const auto z = VbZahlLesen(text, VbGebiet(), muster);
    // Compared first because QCOMPARE leaves the test on a mismatch; below, a value in z then
    // guarantees one in erwartet.
    QCOMPARE(z.has_value(), erwartet.has_value());
    if (z)
        QCOMPARE(*z, *erwartet);
}

void TstVbFormat::datumLesen_data()
{
    QTest::addColumn<QString>("land");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("muster");
    QTest::addColumn<QDate>("erwartet");
    // The pattern tells which part is the day and which the month: "1.3.04" is the first of March
    // here, and with the English pattern below "3/1/04" gives the same day.
    const QString de = QStringLiteral("dd.mm.yyyy");
    const QString en = QStringLiteral("m/d/yyyy");

    QTest::newRow("kurz") << "de" << "1.3.04" << de << QDate(2004, 3, 1);
    QTest::newRow("voll") << "de" << "01.03.2004" << de << QDate(2004, 3, 1);
    // The missing year comes from the reference day that datumLesen passes in, which lies in 2026.
    QTest::newRow("ohne jahr") << "de" << "1.3." << de << QDate(2026, 3, 1);
    QTest::newRow("ohne jahr und punkt") << "de" << "1.3" << de << QDate(2026, 3, 1);
    // Digits without separators are split by the pattern's order: 01, 03 and 04. Eight digits
    // carry the full year, four have none and take that of the reference day.
    QTest::newRow("sechs ziffern") << "de" << "010304" << de << QDate(2004, 3, 1);
    QTest::newRow("acht ziffern") << "de" << "01032004" << de << QDate(2004, 3, 1);
    QTest::newRow("vier ziffern") << "de" << "0103" << de << QDate(2026, 3, 1);
    // Two-digit years up to 29 belong to the 2000s; from 30 on, as in the next row, they belong to
    // the 1900s.
    QTest::newRow("jahr 29") << "de" << "1.3.29" << de << QDate(2029, 3, 1);
    QTest::newRow("jahr 30") << "de" << "1.3.30" << de << QDate(1930, 3, 1);
    QTest::newRow("monatsname") << "de" << "1. März 2004" << de << QDate(2004, 3, 1);
    QTest::newRow("andere trenner") << "de" << "1-3-2004" << de << QDate(2004, 3, 1);
    QTest::newRow("englisch") << "en" << "3/1/04" << en << QDate(2004, 3, 1);
    QTest::newRow("englisch ohne jahr") << "en" << "3/1" << en << QDate(2026, 3, 1);
    QTest::newRow("englisch monatsname") << "en" << "March 1, 2004" << en << QDate(2004, 3, 1);
    // A day that does not exist is refused and not carried over into March. The invalid QDate
    // stands for the refusal.
    QTest::newRow("31. februar") << "de" << "31.2.2004" << de << QDate();
    QTest::newRow("monat 13") << "de" << "1.13.2004" << de << QDate();
    QTest::newRow("leer") << "de" << "" << de << QDate();
    QTest::newRow("buchstaben") << "de" << "abc" << de << QDate();
    QTest::newRow("vier teile") << "de" << "1.2.3.4" << de << QDate();
}

void TstVbFormat::datumLesen()
{
    QFETCH(QString, land);
    QFETCH(QString, text);
    QFETCH(QString, muster);
    QFETCH(QDate, erwartet);
    QLocale::setDefault(gebiet(land));
    // A fixed reference day keeps the rows without a year independent of the day the test runs.
    const auto d = VbDatumLesen(text, muster, VbGebiet(), QDate(2026, 12, 21));
    QCOMPARE(d.value_or(QDate()), erwartet);
}

void TstVbFormat::eigeneTrennzeichen()
{
    // An input control may have its own characters; a region without grouping character
    // writes the digits plainly.
    VbGebiet g(QLocale(QLocale::German, QLocale::Germany));
    // The characters are replaced after construction, so they win over those of the German locale,
    // while the pattern keeps its comma and point as mere place marks.
    g.dezimal = u'.';
    g.tausender = u'\'';
    QCOMPARE(VbZahlFormat(1234567.5, kStandard, g), QStringLiteral("1'234'567.50"));
    // -1 stands for a refusal, so that the comparison fails visibly.
    QCOMPARE(VbZahlLesen(QStringLiteral("1'234.5"), g).value_or(-1), 1234.5);
    // A null character switches grouping off although the pattern still asks for it.
    g.tausender = QChar();
    QCOMPARE(VbZahlFormat(1234567.5, kStandard, g), QStringLiteral("1234567.50"));
}

void TstVbFormat::musterArten()
{
    QVERIFY(IstZahlenmuster("#0.0 Pt"));
    QVERIFY(IstZahlenmuster("Currency"));
    // The letters mm would be a month in a date pattern; next to digit places they are a unit.
    // Taking them for a month would break the millimetre fields.
    QVERIFY(!IstDatumsmuster("##0 mm"));
    QVERIFY(IstDatumsmuster("dd.mm.yyyy"));
    QVERIFY(IstDatumsmuster("short date"));
    QVERIFY(IstTextmuster(">"));
    QVERIFY(!IstTextmuster("Standard"));
    // Six o'clock is 0.25 of a day and exact in binary, so the way there and back loses nothing.
    QCOMPARE(OleZuDatum(DatumZuOle(QDateTime(QDate(2004, 3, 1), QTime(6, 0)))), QDateTime(QDate(2004, 3, 1), QTime(6, 0)));
    // Day 0 is 30.12.1899, which leaves just the half day for 12 noon.
    QCOMPARE(DatumZuOle(QDateTime(QDate(1899, 12, 30), QTime(12, 0))), 0.5);
}

QTEST_GUILESS_MAIN(TstVbFormat)
#include "tst_vbformat.moc"
