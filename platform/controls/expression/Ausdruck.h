#pragma once
// The expression evaluator of computed fields and report expressions. QtCore only.
//
// An expression is parsed once (`Ausdruck`) and evaluated as often as needed against an
// `Ausdruckumgebung`, which resolves "{Name}" references and may add functions. A failure is
// one of the error numbers below, shown as "Fehler: 6 Syntaxfehler". The language is described
// in README.md beside this file.
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// Error numbers of the evaluator; 0 is success.
namespace AusdruckFehler {
constexpr int Keiner = 0;
constexpr int Syntax = 6;          // "Syntaxfehler"
constexpr int Undefiniert = 7;     // "Undefinierte Variable"
constexpr int Klammer = 8;         // "Klammerfehler"
constexpr int DivisionDurchNull = 9;
constexpr int Ueberlauf = 12;
constexpr int ZuKlein = 15;        // "Wert ist zu klein": Sqr(-1), Log(0), underflow
constexpr int Typ = 13;            // a text where a number is needed (no text of its own)
}

// The text of an error number, empty for numbers without one.
QString AusdruckFehlertext(int nummer);
// "Fehler: " + number + " " + text, e.g. "Fehler: 6 Syntaxfehler" or "Fehler: 10 ".
QString AusdruckFehleranzeige(int nummer);

// A number as the general number text of the locale: up to 15 significant digits, the
// locale's decimal separator, no grouping, "1,5E+20" and "1E-05" beyond that range, never "-0".
QString AllgemeinerZahltext(double wert, const QLocale& locale = QLocale());

// A value inside an expression. Dates are day numbers since 30.12.1899 (the time the
// fraction), kept apart from plain numbers so that they show as dates; truth values are
// numbers, -1 true and 0 false.
class AusdruckWert {
public:
    enum class Art { Null, Zahl, Text, Datum };

    AusdruckWert() = default;
    static AusdruckWert Null() { return {}; }
    static AusdruckWert Zahl(double z);
    static AusdruckWert Datum(double tage);
    static AusdruckWert Text(const QString& t);
    // From the program's variants: Null or Empty, numbers, bool (-1/0), QDate/QDateTime, text.
    static AusdruckWert AusVariant(const QVariant& v);

    Art art() const { return m_art; }
    bool istNull() const { return m_art == Art::Null; }
    bool istText() const { return m_art == Art::Text; }
    bool istDatum() const { return m_art == Art::Datum; }
    // The number of a number or a date; Null gives 0; a text its number when it reads as one.
    std::optional<double> alsZahl() const;
    // Numbers as the general number text, dates as "dd.MM.yyyy" (with " hh:mm:ss" when they
    // hold a time), Null as "".
    QString alsText(const QLocale& locale = QLocale()) const;
    // Null, a double, a QDateTime (a QDate when there is no time) or a QString.
    QVariant alsVariant() const;

private:
    Art m_art = Art::Null;
    double m_zahl = 0;
    QString m_text;
};

struct AusdruckErgebnis {
    AusdruckWert wert;
    int fehler = AusdruckFehler::Keiner;

    bool ok() const { return fehler == AusdruckFehler::Keiner; }
    // The number of the value (0 on an error, for a Null or a text that is no number).
    double zahl() const;
    // What a display shows: the value as text (alsText) or the error as "Fehler: n text".
    QString anzeige(const QLocale& locale = QLocale()) const;
};

// What an evaluation sees besides the expression itself.
class Ausdruckumgebung {
public:
    // Resolves the trimmed text of a "{...}" reference; no value: the name is unknown (7).
    using Namensquelle = std::function<std::optional<AusdruckWert>(const QString& name)>;
    // A function gets its evaluated arguments; it sets `fehler` to report an error.
    using Funktion = std::function<AusdruckWert(const QList<AusdruckWert>& argumente, int& fehler)>;

    Namensquelle namen;
    QLocale locale; // texts of numbers (Str$, "&") and of the patterns of Format

    // Adds a function or replaces a built-in one of the same name (case does not matter);
    // a call with fewer or more arguments than allowed is a syntax error (6). maxArgumente -1
    // takes any number.
    void FunktionSetzen(const QString& name, int minArgumente, int maxArgumente, Funktion f);

    struct Eintrag { int min = 0, max = 0; Funktion f; };
    const Eintrag* FunktionSuchen(const QString& name) const;

private:
    QHash<QString, Eintrag> m_funktionen; // lower-case names
};

class Ausdruck {
public:
    explicit Ausdruck(const QString& text = QString());

    const QString& text() const { return m_text; }
    // 0 when the text parsed; else 8 (unbalanced parentheses) or 6.
    int Uebersetzungsfehler() const { return m_fehler; }
    // The "{...}" references of the expression (trimmed), each once, in the order of the text.
    QStringList Namen() const;

    AusdruckErgebnis Berechnen(const Ausdruckumgebung& umgebung = Ausdruckumgebung()) const;
    // Parses and evaluates in one step.
    static AusdruckErgebnis Berechnen(const QString& text, const Ausdruckumgebung& umgebung = Ausdruckumgebung());

    struct Knoten;

private:
    QString m_text;
    int m_fehler = 0;
    std::shared_ptr<const Knoten> m_wurzel;
};
