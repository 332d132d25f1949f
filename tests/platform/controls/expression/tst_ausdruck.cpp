// The evaluator of computed fields and report expressions, and the placeholder substitution
// of computed fields, as a German user sees their results.
#include "Ausdruck.h"
#include "Platzhalter.h"

#include <QDate>
#include <QTest>

namespace {
// Checks two ways from an expression to the text a user sees. In the first, PlatzhalterErsetzen
// puts field values and totals into the formula as German text and the evaluator then works on
// that text, which FormelBerechnen does in one go. In the second, the evaluator gets the
// expression with its placeholders and asks the environment for names and functions while it
// calculates. The tables pair an input with its expected text, and Datensatz plays the record and
// its sub-tables.
const QLocale kDeutsch(QLocale::German, QLocale::Germany);

// No names or functions are registered in the environment, so a free name such as "Müller" ends in
// error 7. The locale is given twice: to the evaluation, and to the conversion of the result into
// text.
QString anzeige(const QString& ausdruck)
{
    Ausdruckumgebung u;
    u.locale = kDeutsch;
    return Ausdruck::Berechnen(ausdruck, u).anzeige(kDeutsch);
}

// A record and sub-tables for the substitution: field names without regard to case.
struct Datensatz {
    QList<QPair<QString, QVariant>> felder;
    // Sub-table n of a placeholder is entry n - 1 here. A total of 0 and no value are different
    // cases: "{@2/Betrag}" becomes "0", while "{@3/Betrag}" becomes an empty text.
    QList<std::optional<double>> summen; // per sub-table; no value: no recordset
    // Records the calls of summe in order, so that a test can see which totals were asked for and
    // how often.
    QList<QPair<int, QString>> summenAufrufe;

    // The lambdas keep a pointer to this record, so it must outlive the returned sources. They see
    // later changes to felder and summen, but the number of sub-tables is copied now; summen must
    // therefore be filled before this call.
    Platzhalterquellen quellen()
    {
        Platzhalterquellen q;
        q.feld = [this](const QString& name) -> std::optional<QVariant> {
            for (const auto& f : felder)
                if (f.first.compare(name, Qt::CaseInsensitive) == 0)
                    return f.second;
            // No value means the field does not exist and its placeholder stays in the formula. A
            // field that exists but is Null returns a QVariant instead and counts as 0.
            return std::nullopt;
        };
        q.untertabellen = int(summen.size());
        q.summe = [this](int n, const QString& spalte) {
            summenAufrufe << qMakePair(n, spalte);
            // There is no range check at this point: n has to lie between 1 and untertabellen. The
            // rows with "{@0/Betrag}" and "{@4/Betrag}" expect such placeholders to be left alone.
            return summen[n - 1];
        };
        return q;
    }
};
} // namespace

class TstAusdruck : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. It matters for calls that pass no locale, such as "2*3,5" in
    // fehlertexte, where the comma has to be read as the decimal sign.
    void initTestCase() { QLocale::setDefault(kDeutsch); }
    void rechnen_data();
    void rechnen();
    void fehlertexte();
    void zahltext_data();
    void zahltext();
    void ersetzen_data();
    void ersetzen();
    void summenUnabhaengig();
    void eingetippteWerteVorFeldern();
    void werteMitEigenenKlammern();
    void berichtsausdruecke();
};

// The value or error a display shows for an expression as the window hands it over.
void TstAusdruck::rechnen_data()
{
    // The column names must equal the variable names in the QFETCH lines of rechnen, which look
    // the values up by name.
    QTest::addColumn<QString>("ausdruck");
    QTest::addColumn<QString>("erwartet");
    const QList<QPair<const char*, const char*>> faelle = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"12,5*2", "25"},
        {"12.5*2", "25"},
        {"1.234", "1,234"},
        {"3--5", "8"},
        {"2*-3", "-6"},
        {"-2^2", "-4"},
        {"2^3^2", "512"},
        {"2^-1", "0,5"},
        {" 7 \\ 2 + 10 Mod 4 ", "5"},
        {"1/0", "Fehler: 9 Division durch 0"},
        {"0/0", "Fehler: 9 Division durch 0"},
        {"5 Mod 0", "Fehler: 9 Division durch 0"},
        {"((1)", "Fehler: 8 Klammerfehler"},
        {")1(", "Fehler: 8 Klammerfehler"},
        {"(1+", "Fehler: 8 Klammerfehler"},
        {"1+", "Fehler: 6 Syntaxfehler"},
        {"", "Fehler: 6 Syntaxfehler"},
        {"   ", "Fehler: 6 Syntaxfehler"},
        {"12,", "Fehler: 6 Syntaxfehler"},
        {"1+{Menge", "Fehler: 6 Syntaxfehler"},
        {"A B", "Fehler: 6 Syntaxfehler"},
        {"1 # 2", "Fehler: 6 Syntaxfehler"},
        {"Abs(1;2)", "Fehler: 6 Syntaxfehler"},
        {"Müller", "Fehler: 7 Undefinierte Variable"},
        {"{Foo}*2", "Fehler: 7 Undefinierte Variable"},
        {"{@3/Betrag}*2", "Fehler: 7 Undefinierte Variable"},
        {"Gibtsnicht(1)", "Fehler: 7 Undefinierte Variable"},
        {"10^400", "Fehler: 12 Überlauffehler"},
        {"1E308*10", "Fehler: 12 Überlauffehler"},
        {"Exp(1000)", "Fehler: 12 Überlauffehler"},
        {"Sqr(-1)", "Fehler: 15 Wert ist zu klein"},
        {"Log(0)", "Fehler: 15 Wert ist zu klein"},
        {"1E-160*1E-160", "Fehler: 15 Wert ist zu klein"},
        {"Wahr*1", "-1"},
        {"falsch+True", "-1"},
        {"3>2 And 1=1", "-1"},
        {"Not Wahr", "0"},
        {"21.12.2024-20.12.2024", "1"},
        {"21.12.2024 18:00 - 21.12.2024", "0,75"},
        {"20.12.2024+12", "01.01.2025"},
        {"31.02.2024", "Fehler: 6 Syntaxfehler"},
        {"Round(2,5)+Round(3,5)", "6"},
        {"Round(1,2345;2)", "1,23"},
        {"Int(-1,5) & \"/\" & Fix(-1,5)", "-2/-1"},
        {"Max(1;7;3)-Min(4;2)+Sgn(-9)+Abs(-1)", "5"},
        {"Sqr(16)+Log(Exp(2))", "6"},
        {"If(1>2;1/0;5)", "5"},
        {"1/3", "0,333333333333333"},
        {"1,5E+20", "1,5E+20"},
        {"0,00001", "1E-05"},
        {"-0", "0"},
        {"\"A\"\"B\" & 1,5", "A\"B1,5"},
        {"\"3\"+4", "7"},
        {"\"x\"+4", "Fehler: 13 "},
    };
    // The expression doubles as the row name, so a failure shows it directly. The literals hold
    // umlauts and are therefore decoded as UTF-8.
    for (const auto& [a, e] : faelle)
        QTest::newRow(a) << QString::fromUtf8(a) << QString::fromUtf8(e);
}

void TstAusdruck::rechnen()
{
    QFETCH(QString, ausdruck);
    QFETCH(QString, erwartet);
    QCOMPARE(anzeige(ausdruck), erwartet);
}

void TstAusdruck::fehlertexte()
{
    // A code without a text of its own still gives the number and a trailing space; error 13 in
    // the table above looks the same.
    QCOMPARE(AusdruckFehleranzeige(10), QStringLiteral("Fehler: 10 "));
    QCOMPARE(AusdruckFehleranzeige(15), QStringLiteral("Fehler: 15 Wert ist zu klein"));
    const AusdruckErgebnis e = Ausdruck::Berechnen(QStringLiteral("1/0"));
    QVERIFY(!e.ok());
    // A failed result reads as 0, so a caller that needs to tell it from a real 0 has to ask ok()
    // first.
    QCOMPARE(e.zahl(), 0.0);
    QCOMPARE(Ausdruck::Berechnen(QStringLiteral("2*3,5")).zahl(), 7.0);
}

void TstAusdruck::zahltext_data()
{
    QTest::addColumn<double>("wert");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("Drittel") << 1.0 / 3 << QStringLiteral("0,333333333333333");
    QTest::newRow("gross") << 1.5e20 << QStringLiteral("1,5E+20");
    // Together with the next row this fixes the upper limit of plain notation: 15 digits are
    // written out, 1E+15 with its 16 digits switches to an exponent. At the lower end the switch
    // lies between 0,0001 and 0,00001.
    QTest::newRow("14 Stellen") << 123456789012345.0 << QStringLiteral("123456789012345");
    QTest::newRow("1E+15") << 1e15 << QStringLiteral("1E+15");
    QTest::newRow("klein") << 0.0001 << QStringLiteral("0,0001");
    QTest::newRow("kleiner") << 0.00001 << QStringLiteral("1E-05");
    QTest::newRow("minus null") << -0.0 << QStringLiteral("0");
    QTest::newRow("negativ") << -1234.5 << QStringLiteral("-1234,5");
}

void TstAusdruck::zahltext()
{
    QFETCH(double, wert);
    QFETCH(QString, erwartet);
    QCOMPARE(AllgemeinerZahltext(wert, kDeutsch), erwartet);
}

// Field values go in as German text; what cannot be replaced stays and the evaluator names it.
void TstAusdruck::ersetzen_data()
{
    // ersetzt is the formula after substitution and ergebnis the text after evaluating it, so a
    // failing row shows which of the two steps went wrong.
    QTest::addColumn<QString>("formel");
    QTest::addColumn<QString>("ersetzt");
    QTest::addColumn<QString>("ergebnis");
    QTest::newRow("Name ohne Gross/Klein") << "{menge}*{PREIS}" << "3*12,5" << "37,5";
    QTest::newRow("Null ist 0") << "{Rabatt}+1" << "0+1" << "1";
    // Values go in without brackets, so the evaluator must accept two signs in a row: 2--3 is 2 -
    // (-3) = 5.
    QTest::newRow("negativer Wert") << "2-{Saldo}" << "2--3" << "5";
    QTest::newRow("Wahrheitswert") << "{Aktiv}*2" << "Wahr*2" << "-2";
    // From 20.12. to 31.12. are 11 days, and 5 more to 05.01. make 16.
    QTest::newRow("Tage zwischen Daten") << "{Ende}-{Beginn}" << "05.01.2025-20.12.2024" << "16";
    // Text goes in without quotes, so two words end up side by side with no operator between them.
    QTest::newRow("Text mit Leerzeichen") << "{Name}" << "Anna Müller" << "Fehler: 6 Syntaxfehler";
    // The unknown field also keeps the known {Menge} behind it from being replaced.
    QTest::newRow("unbekanntes Feld") << "{Foo}*{Menge}" << "{Foo}*{Menge}" << "Fehler: 7 Undefinierte Variable";
    QTest::newRow("ohne Klammern") << "2*3" << "2*3" << "6";
    QTest::newRow("Blanks im Namen") << "{ Menge }*2" << "3*2" << "6";
    QTest::newRow("Summe") << "{@1/Betrag}*1,19" << "100*1,19" << "119";
    QTest::newRow("leere Untertabelle") << "{@2/Betrag}*1,19" << "0*1,19" << "0";
    // The empty text leaves "*1,19" without a left operand, hence a syntax error and not 0.
    QTest::newRow("ohne Datensatzgruppe") << "{@3/Betrag}*1,19" << "*1,19" << "Fehler: 6 Syntaxfehler";
    QTest::newRow("Untertabelle zu gross") << "{@4/Betrag}" << "{@4/Betrag}" << "Fehler: 7 Undefinierte Variable";
    QTest::newRow("Untertabelle 0") << "{@0/Betrag}" << "{@0/Betrag}" << "Fehler: 7 Undefinierte Variable";
    QTest::newRow("n keine Zahl") << "{@x/Betrag}" << "{@x/Betrag}" << "Fehler: 7 Undefinierte Variable";
    QTest::newRow("ohne Spalte") << "{@1/}+{Menge}" << "{@1/}+{Menge}" << "Fehler: 7 Undefinierte Variable";
    QTest::newRow("offene Klammer") << "{Menge" << "{Menge" << "Fehler: 6 Syntaxfehler";
}

void TstAusdruck::ersetzen()
{
    QFETCH(QString, formel);
    QFETCH(QString, ersetzt);
    QFETCH(QString, ergebnis);
    Datensatz d;
    d.felder = {{"Menge", 3}, {"Preis", 12.5}, {"Rabatt", QVariant::fromValue(nullptr)}, {"Saldo", -3.0},
                {"Aktiv", true}, {"Beginn", QDate(2024, 12, 20)}, {"Ende", QDate(2025, 1, 5)},
                {"Name", QStringLiteral("Anna Müller")}};
    // Three sub-tables: one with a total, an empty one and one without a recordset. This makes 4
    // the first number that is too large.
    d.summen = {100.0, 0.0, std::nullopt};
    QCOMPARE(PlatzhalterErsetzen(formel, d.quellen(), kDeutsch), ersetzt);
    QCOMPARE(FormelBerechnen(formel, d.quellen(), kDeutsch), ergebnis);
}

// Two totals of the same column in one formula are asked for separately, each of its own
// sub-table; a mask without sub-tables leaves a total as it is.
void TstAusdruck::summenUnabhaengig()
{
    Datensatz d;
    d.summen = {10.5, 4.0};
    QCOMPARE(FormelBerechnen(QStringLiteral("{@1/Betrag}+{@2/Betrag}"), d.quellen(), kDeutsch), QStringLiteral("14,5"));
    const QList<QPair<int, QString>> erwartet = {{1, "Betrag"}, {2, "Betrag"}};
    // Compares the recorded calls: one for each total, from left to right, though both name the
    // same column.
    QCOMPARE(d.summenAufrufe, erwartet);

    Datensatz ohne;
    QCOMPARE(PlatzhalterErsetzen(QStringLiteral("{@1/Betrag}"), ohne.quellen(), kDeutsch), QStringLiteral("{@1/Betrag}"));
}

// With the elements asked first, a typed value counts before the stored one; an element
// value comes as a value, so a number is written as the field values are.
void TstAusdruck::eingetippteWerteVorFeldern()
{
    Datensatz d;
    d.felder = {{"Menge", 3}, {"Preis", 2.0}};
    Platzhalterquellen q = d.quellen();
    // No value from element passes the question on to the fields: Preis takes that way and gives
    // 2, while Menge stops here with 1234,5 and the stored 3 is not used.
    q.element = [](const QString& name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("menge"), Qt::CaseInsensitive) == 0)
            return 1234.5;
        return std::nullopt;
    };
    QCOMPARE(PlatzhalterErsetzen(QStringLiteral("{Menge}*{Preis}"), q, kDeutsch), QStringLiteral("1234,5*2"));
}

// A value that holds a placeholder itself ends the substitution instead of running on.
void TstAusdruck::werteMitEigenenKlammern()
{
    Datensatz d;
    d.felder = {{"A", QStringLiteral("{B}")}, {"B", QStringLiteral("{A}")}, {"C", QStringLiteral("{C}")}};
    QCOMPARE(PlatzhalterErsetzen(QStringLiteral("{C}+1"), d.quellen(), kDeutsch), QStringLiteral("{C}+1"));
    const QString r = PlatzhalterErsetzen(QStringLiteral("{A}"), d.quellen(), kDeutsch);
    // Either text is accepted, because what counts is that the cycle from A to B and back comes to
    // an end, not after how many steps.
    QVERIFY(r == QLatin1String("{A}") || r == QLatin1String("{B}"));
}

// Reports evaluate "{Name}" directly against their fields, with texts, dates and functions
// of their own.
void TstAusdruck::berichtsausdruecke()
{
    Ausdruckumgebung u;
    u.locale = kDeutsch;
    // Names reach this function without their braces and are compared with regard to case here,
    // unlike the fields of Datensatz.
    u.namen = [](const QString& name) -> std::optional<AusdruckWert> {
        if (name == QLatin1String("Name"))
            return AusdruckWert::Text(QStringLiteral("Anna Müller"));
        if (name == QLatin1String("Datum"))
            return AusdruckWert::AusVariant(QDate(2024, 12, 21));
        if (name == QLatin1String("Betrag"))
            return AusdruckWert::AusVariant(QVariant::fromValue(nullptr));
        return std::nullopt;
    };
    int seite = 3;
    // seite is captured by reference, so the function returns the value it has at evaluation and
    // not the one it had when it was registered.
    u.FunktionSetzen(QStringLiteral("Page"), 0, 0, [&seite](const QList<AusdruckWert>&, int&) { return AusdruckWert::Zahl(seite); });

    // Left$ cuts the name to its first 4 characters before Upper$ raises them, which gives ANNA.
    // The date plus 1 is still a date and prints as 22.12.2024.
    const Ausdruck a(QStringLiteral("Upper$(Left$({Name};4)) & \", \" & Date$({Datum}+1) & \" S. \" & Page()"));
    QCOMPARE(a.Uebersetzungsfehler(), 0);
    // The names come in the order of their appearance, and functions such as Page are not among
    // them.
    QCOMPARE(a.Namen(), QStringList({"Name", "Datum"}));
    QCOMPARE(a.Berechnen(u).anzeige(kDeutsch), QStringLiteral("ANNA, 22.12.2024 S. 3"));
    seite = 4;
    // The same translated expression follows the new page number without being built again.
    QCOMPARE(a.Berechnen(u).anzeige(kDeutsch), QStringLiteral("ANNA, 22.12.2024 S. 4"));

    QCOMPARE(Ausdruck::Berechnen(QStringLiteral("{Betrag}+1"), u).anzeige(kDeutsch), QStringLiteral("1"));
    QCOMPARE(Ausdruck::Berechnen(QStringLiteral("Format(1234,5;\"Currency\")"), u).anzeige(kDeutsch),
             QString::fromUtf8("1.234,50 €"));
    QCOMPARE(Ausdruck::Berechnen(QStringLiteral("Year({Datum})*100+Month({Datum})"), u).zahl(), 202412.0);
    const AusdruckErgebnis datum = Ausdruck::Berechnen(QStringLiteral("{Datum}+10"), u);
    // A date plus a number keeps its date type: 21.12. plus 10 days comes back as a QDate and not
    // as a day number.
    QCOMPARE(datum.wert.alsVariant(), QVariant(QDate(2024, 12, 31)));
    QCOMPARE(Ausdruck::Berechnen(QStringLiteral("{Unbekannt} & \"x\""), u).fehler, AusdruckFehler::Undefiniert);
    // A bracket error is known once the expression is built, before any evaluation.
    QCOMPARE(Ausdruck(QStringLiteral("1+(2")).Uebersetzungsfehler(), AusdruckFehler::Klammer);
}

QTEST_GUILESS_MAIN(TstAusdruck)
#include "tst_ausdruck.moc"
