/*
 * Turns a formula text into a tree once and evaluates that tree as often as needed. The Ausdruck
 * constructor checks the parentheses, cuts the text into tokens with Zerleger and has Leser build
 * Knoten nodes by recursive descent; a failure in one of these steps is kept as an error number
 * instead of a tree. Berechnen() then walks the tree with a fresh Rechner, which takes references
 * and extra functions from the Ausdruckumgebung and falls back on a built-in function table.
 * Values travel as AusdruckWert, which is null, number, date or text, and convert on demand.
 * Errors are plain numbers passed by reference, and 0 means none, so code that calls a helper has
 * to test the number before using the value.
 */
#include "Ausdruck.h"

#include "VbFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace F = AusdruckFehler;

// ---------------------------------------------------------------------------------------------
// Texts

QString AusdruckFehlertext(int nummer)
{
    switch (nummer) {
    case F::Syntax: return QStringLiteral("Syntaxfehler");
    case F::Undefiniert: return QStringLiteral("Undefinierte Variable");
    case F::Klammer: return QStringLiteral("Klammerfehler");
    case F::DivisionDurchNull: return QStringLiteral("Division durch 0");
    case F::Ueberlauf: return QStringLiteral("Überlauffehler");
    case F::ZuKlein: return QStringLiteral("Wert ist zu klein");
    default: return QString();
    }
}

QString AusdruckFehleranzeige(int nummer)
{
    return QStringLiteral("Fehler: %1 %2").arg(nummer).arg(AusdruckFehlertext(nummer));
}

QString AllgemeinerZahltext(double wert, const QLocale& locale)
{
    // Zero is handled apart so that a negative zero also prints as "0". Infinity and NaN leave
    // here as well, because the replacements below are meant for digits.
    if (wert == 0 || !std::isfinite(wert))
        return wert == 0 ? QStringLiteral("0") : QString::number(wert);
    // 'g' with 15 digits switches to the exponent form below 1E-04 and from 1E+15 on, and
    // writes the exponent with at least two digits, as the general number text does.
    QString s = QString::number(wert, 'g', 15);
    s.replace(u'e', u'E');
    s.replace(u'.', locale.decimalPoint());
    return s;
}

// ---------------------------------------------------------------------------------------------
// Values

AusdruckWert AusdruckWert::Zahl(double z)
{
    AusdruckWert w;
    w.m_art = Art::Zahl;
    w.m_zahl = z;
    return w;
}

// A date is held as a day count in the same field as a number, with the time of day as the
// fraction. Only the kind tells the two apart, which is what lets date arithmetic run on plain
// doubles.
AusdruckWert AusdruckWert::Datum(double tage)
{
    AusdruckWert w;
    w.m_art = Art::Datum;
    w.m_zahl = tage;
    return w;
}

AusdruckWert AusdruckWert::Text(const QString& t)
{
    AusdruckWert w;
    w.m_art = Art::Text;
    w.m_text = t;
    return w;
}

// Text stays text even if it looks like a number, so a string "5" joins with another text under
// "+" instead of being added. Types without a case of their own are tried as a number first and
// become text if that fails.
AusdruckWert AusdruckWert::AusVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::Nullptr)
        return Null();
    switch (v.typeId()) {
    // True has to be -1, as in the comparisons and the constant Wahr: Not works on the bits, and
    // only -1 turns into 0 there. The general conversion below would give 1, and Not 1 is -2,
    // which still counts as true.
    case QMetaType::Bool: return Zahl(v.toBool() ? -1 : 0);
    case QMetaType::QDate: return Datum(DatumZuOle(QDateTime(v.toDate(), QTime(0, 0))));
    case QMetaType::QDateTime: return Datum(DatumZuOle(v.toDateTime()));
    case QMetaType::QString: return Text(v.toString());
    case QMetaType::QByteArray: return Null();
    default: break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? Zahl(d) : Text(v.toString());
}

namespace {

// A number as a user or a substituted value writes it: either separator, an exponent, a sign.
std::optional<double> textAlsZahl(const QString& text)
{
    static const QRegularExpression zahl(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    QString t = text.trimmed();
    if (!zahl.match(t).hasMatch())
        return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    // A number that fits the pattern but not a double, such as 1E999, fails here and yields no
    // value.
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

// Null counts as 0, while text that does not read as a number yields no value. Callers must tell
// these apart; zahlVon() turns the missing value into the type error.
std::optional<double> AusdruckWert::alsZahl() const
{
    switch (m_art) {
    case Art::Null: return 0.0;
    case Art::Zahl:
    case Art::Datum: return m_zahl;
    case Art::Text: return textAlsZahl(m_text);
    }
    return std::nullopt;
}

QString AusdruckWert::alsText(const QLocale& locale) const
{
    switch (m_art) {
    case Art::Null: return QString();
    case Art::Zahl: return AllgemeinerZahltext(m_zahl, locale);
    case Art::Text: return m_text;
    case Art::Datum: {
        const QDateTime d = OleZuDatum(m_zahl);
        // A time of exactly midnight is taken as "no time", so a date value at 00:00:00 prints
        // without its time. alsVariant() draws the same line between QDate and QDateTime.
        if (d.time() == QTime(0, 0))
            return d.date().toString(QStringLiteral("dd.MM.yyyy"));
        return d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    }
    return QString();
}

QVariant AusdruckWert::alsVariant() const
{
    switch (m_art) {
    // A null pointer variant stands for Null, and AusVariant() maps it back to Null, so the value
    // survives the round trip.
    case Art::Null: return QVariant::fromValue(nullptr);
    case Art::Zahl: return m_zahl;
    case Art::Text: return m_text;
    case Art::Datum: {
        const QDateTime d = OleZuDatum(m_zahl);
        return d.time() == QTime(0, 0) ? QVariant(d.date()) : QVariant(d);
    }
    }
    return QVariant();
}

// Gives 0 after an error and also for text that is no number, so a caller who must tell these from
// a real 0 has to look at ok() and the value itself.
double AusdruckErgebnis::zahl() const
{
    if (!ok())
        return 0;
    return wert.alsZahl().value_or(0);
}

QString AusdruckErgebnis::anzeige(const QLocale& locale) const
{
    return ok() ? wert.alsText(locale) : AusdruckFehleranzeige(fehler);
}

// ---------------------------------------------------------------------------------------------
// Environment

namespace {
// Lower case without a closing "$" makes "Left$", "LEFT" and "left" the same key "left". Storing
// and searching must both go through here, and the keys of the built-in table have to be written
// in this form.
QString funktionsschluessel(const QString& name)
{
    QString k = name.toLower();
    if (k.endsWith(u'$'))
        k.chop(1);
    return k;
}
} // namespace

// A negative maxArgumente means no upper limit, as the count check in Rechner::aufruf() reads it.
// With minArgumente 0 the function can also be written without parentheses, so it must cope with
// an empty argument list.
void Ausdruckumgebung::FunktionSetzen(const QString& name, int minArgumente, int maxArgumente, Funktion f)
{
    m_funktionen.insert(funktionsschluessel(name), Eintrag{minArgumente, maxArgumente, std::move(f)});
}

// The pointer leads into the stored entry and is null if the name is unknown. Use it at once and
// do not keep it across a later FunktionSetzen().
const Ausdruckumgebung::Eintrag* Ausdruckumgebung::FunktionSuchen(const QString& name) const
{
    const auto it = m_funktionen.constFind(funktionsschluessel(name));
    return it == m_funktionen.constEnd() ? nullptr : &it.value();
}

// ---------------------------------------------------------------------------------------------
// Tokens

namespace {

// The kind decides which field counts. A default token is Ende, which zerlegen() appends as the
// last one, and the parser relies on that end marker instead of checking the vector's size.
struct Token {
    enum Art { Ende, Wert, Verweis, Name, Zeichen } art = Ende;
    AusdruckWert wert;  // Wert
    QString text;       // Verweis: the trimmed name; Name: the identifier; Zeichen: the operator
};

// Parentheses outside texts and references must pair up; this is judged before the syntax.
bool klammernPaaren(const QString& s)
{
    int tiefe = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            // Skips to the closing quote so that parentheses inside a text do not count. A doubled
            // quote belongs to the text and both characters are passed over: in "a"")" the
            // parenthesis is still inside. An unclosed text runs to the end here and is refused
            // later by the tokenizer.
            for (++i; i < s.size(); ++i)
                if (s[i] == u'"' && !(i + 1 < s.size() && s[i + 1] == u'"'))
                    break;
                else if (s[i] == u'"')
                    ++i;
        } else if (c == u'{') {
            const int zu = s.indexOf(u'}', i + 1);
            // An unclosed brace is left for the tokenizer to report as a syntax error; here
            // counting simply goes on behind it.
            if (zu < 0)
                continue;
            i = zu;
        } else if (c == u'(') {
            ++tiefe;
        } else if (c == u')') {
            // Falling below zero ends the check at once, because ")(" has equal counts and would
            // pass on the final total alone.
            if (--tiefe < 0)
                return false;
        }
    }
    return tiefe == 0;
}

bool istNamenszeichen(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Cuts the text from left to right, with m_i at the next unread character. The text is held by
// reference and must outlive the object; the Ausdruck constructor uses it within one statement.
class Zerleger {
public:
    explicit Zerleger(const QString& s) : m_s(s) {}

    // All tokens, or no value on a character that starts none.
    std::optional<std::vector<Token>> zerlegen()
    {
        std::vector<Token> t;
        for (;;) {
            while (m_i < m_s.size() && m_s[m_i].isSpace())
                ++m_i;
            if (m_i >= m_s.size()) {
                t.push_back(Token{});
                return t;
            }
            auto n = naechstes();
            if (!n)
                return std::nullopt;
            t.push_back(std::move(*n));
        }
    }

private:
    // The caller has skipped blanks and checked the end, so there is a character at m_i. The
    // readers move m_i only on success, which lets one reader try and leave the same spot to the
    // next.
    std::optional<Token> naechstes()
    {
        const QChar c = m_s[m_i];
        if (c.isDigit() || ((c == u',' || c == u'.') && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit())) {
            // Dates go first because their beginning also reads as a number: 01.02.2024 would
            // otherwise split into 01.02 and .2024. A date that does not exist, such as
            // 31.02.2024, does split that way, and the parser then refuses the two values in a
            // row.
            if (auto d = datum())
                return d;
            return zahl();
        }
        if (c == u'"')
            return text();
        // Anything up to the next "}" is the name, so blanks and operators are allowed in it, but
        // a closing brace is not. Outer blanks are dropped: { Menge } looks up "Menge".
        if (c == u'{') {
            const int zu = m_s.indexOf(u'}', m_i + 1);
            if (zu < 0)
                return std::nullopt;
            Token t;
            t.art = Token::Verweis;
            t.text = m_s.mid(m_i + 1, zu - m_i - 1).trimmed();
            m_i = zu + 1;
            return t;
        }
        if (c.isLetter() || c == u'_') {
            const int anfang = m_i;
            while (m_i < m_s.size() && istNamenszeichen(m_s[m_i]))
                ++m_i;
            // A single "$" may end the identifier, as in Left$. It stays in the token and is
            // removed only when the function is looked up.
            if (m_i < m_s.size() && m_s[m_i] == u'$')
                ++m_i;
            Token t;
            t.art = Token::Name;
            t.text = m_s.mid(anfang, m_i - anfang);
            return t;
        }
        // The two-character operators must be tried before the single ones, or "<=" would arrive
        // as "<" followed by "=".
        static const QStringList zweier = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        for (const QString& z : zweier)
            if (QStringView(m_s).mid(m_i, 2) == z) {
                m_i += 2;
                return zeichen(z);
            }
        // Comma and point are absent because they only occur inside numbers and dates. Arguments
        // are separated by ";", so Max(1,5;2) has the two arguments 1.5 and 2.
        if (QStringLiteral("+-*/^\\&=<>();").contains(c)) {
            ++m_i;
            return zeichen(QString(c));
        }
        return std::nullopt;
    }

    static Token zeichen(const QString& z)
    {
        Token t;
        t.art = Token::Zeichen;
        t.text = z;
        return t;
    }

    std::optional<Token> zahl()
    {
        // "12," with nothing after the separator is no number: the separator stays a stray
        // character.
        static const QRegularExpression muster(QStringLiteral("\\G(\\d+([.,]\\d+)?|[.,]\\d+)([eE][+-]?\\d+)?"));
        const auto m = muster.match(m_s, m_i);
        QString z = m.captured(0);
        if (z.isEmpty())
            return std::nullopt;
        m_i += z.size();
        z.replace(u',', u'.');
        bool ok = false;
        const double d = z.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        Token t;
        t.art = Token::Wert;
        t.wert = AusdruckWert::Zahl(d);
        return t;
    }

    // dd.mm.yyyy (or dd.mm.yy), optionally followed by hh:mm[:ss].
    std::optional<Token> datum()
    {
        // The lookahead after the year rejects a longer run of digits or another separator, so
        // 1.2.20245 is no date. If the part behind the date does not fit as a time, the date is
        // taken alone and the rest becomes further tokens.
        static const QRegularExpression muster(QStringLiteral(
            "\\G(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})(?![\\d.,])(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?!\\d))?"));
        const auto m = muster.match(m_s, m_i);
        if (!m.hasMatch())
            return std::nullopt;
        int jahr = m.captured(3).toInt();
        // Two-digit years below 30 belong to 2000, the others to 1900: 29 gives 2029, 30 gives
        // 1930.
        if (m.captured(3).size() == 2)
            jahr += jahr < 30 ? 2000 : 1900;
        const QDate d(jahr, m.captured(2).toInt(), m.captured(1).toInt());
        QTime zeit(0, 0);
        // Missing seconds leave an empty capture, which toInt() turns into 0.
        if (!m.captured(4).isEmpty())
            zeit = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!d.isValid() || !zeit.isValid())
            return std::nullopt;
        m_i += m.capturedLength(0);
        Token t;
        t.art = Token::Wert;
        t.wert = AusdruckWert::Datum(DatumZuOle(QDateTime(d, zeit)));
        return t;
    }

    // "text" with "" for a quote inside.
    std::optional<Token> text()
    {
        QString inhalt;
        for (int i = m_i + 1; i < m_s.size(); ++i) {
            if (m_s[i] == u'"') {
                if (i + 1 < m_s.size() && m_s[i + 1] == u'"') {
                    inhalt += u'"';
                    ++i;
                    continue;
                }
                m_i = i + 1;
                Token t;
                t.art = Token::Wert;
                t.wert = AusdruckWert::Text(inhalt);
                return t;
            }
            inhalt += m_s[i];
        }
        // The end was reached without a closing quote, so the whole expression becomes a syntax
        // error.
        return std::nullopt;
    }

    const QString& m_s;
    int m_i = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The tree

struct Ausdruck::Knoten {
    enum Art { Konstante, Verweis, Name, Aufruf, Unaer, Binaer } art = Konstante;
    AusdruckWert wert;
    QString text; // reference, name, function or operator (operators in lower case)
    std::vector<std::shared_ptr<const Knoten>> kinder;
};

namespace {

using KnotenPtr = std::shared_ptr<const Ausdruck::Knoten>;
using K = Ausdruck::Knoten;

// Recursive descent with one method per precedence level, from oder(), the weakest, down to
// atom(). Each level asks the next stronger one for its operands, so 1+2*3 groups as 1+(2*3). A
// null node means a syntax error and passes up unchanged. m_i only moves past a token that was
// just recognised, so it never passes the Ende token.
class Leser {
public:
    explicit Leser(std::vector<Token> t) : m_t(std::move(t)) {}

    KnotenPtr lesen()
    {
        KnotenPtr k = oder();
        // Tokens left over after a complete expression are an error: "1 2" would otherwise quietly
        // evaluate to 1.
        if (k && m_t[m_i].art != Token::Ende)
            return nullptr;
        return k;
    }

private:
    const Token& jetzt() const { return m_t[m_i]; }
    bool istZeichen(const char* z) const { return jetzt().art == Token::Zeichen && jetzt().text == QLatin1String(z); }
    bool istWort(const char* w) const
    {
        return jetzt().art == Token::Name && jetzt().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    static KnotenPtr binaer(const QString& op, KnotenPtr a, KnotenPtr b)
    {
        if (!a || !b)
            return nullptr;
        auto k = std::make_shared<K>();
        k->art = K::Binaer;
        // Evaluation compares operators with lower-case words, so "AND" or "Mod" must be folded
        // here or it would not be recognised there.
        k->text = op.toLower();
        k->kinder = {std::move(a), std::move(b)};
        return k;
    }
    static KnotenPtr unaer(const QString& op, KnotenPtr a)
    {
        if (!a)
            return nullptr;
        auto k = std::make_shared<K>();
        k->art = K::Unaer;
        k->text = op.toLower();
        k->kinder = {std::move(a)};
        return k;
    }

    // One level of left-associative binary operators.
    template <typename Naechste, typename Passt>
    KnotenPtr links(Naechste naechste, Passt passt)
    {
        KnotenPtr a = (this->*naechste)();
        // What has been read so far becomes the left child of the next operator, so 10-3-2 is
        // (10-3)-2 = 5. If the right operand is missing, binaer() returns null and the loop ends
        // with that failure.
        while (a && passt()) {
            const QString op = jetzt().text;
            ++m_i;
            a = binaer(op, a, (this->*naechste)());
        }
        return a;
    }

    KnotenPtr oder() { return links(&Leser::und, [this] { return istWort("or"); }); }
    KnotenPtr und() { return links(&Leser::nicht, [this] { return istWort("and"); }); }
    // Not sits between And and the comparisons: Not 1 = 2 is Not (1 = 2). It is reached only
    // through und(), so directly after a stronger operator, as in 1 + Not 2, it needs parentheses.
    KnotenPtr nicht()
    {
        if (istWort("not")) {
            ++m_i;
            return unaer(QStringLiteral("not"), nicht());
        }
        return vergleich();
    }
    // Comparisons chain from the left on their results: 3 > 2 > 1 first gives -1 for 3 > 2, and -1
    // > 1 is then 0.
    KnotenPtr vergleich()
    {
        return links(&Leser::verkettung, [this] {
            return istZeichen("=") || istZeichen("<>") || istZeichen("<") || istZeichen(">") || istZeichen("<=")
                || istZeichen(">=");
        });
    }
    // Joining binds less tightly than adding, so 1 & 2 + 3 is the text "15".
    KnotenPtr verkettung() { return links(&Leser::summe, [this] { return istZeichen("&"); }); }
    KnotenPtr summe() { return links(&Leser::modulo, [this] { return istZeichen("+") || istZeichen("-"); }); }
    KnotenPtr modulo() { return links(&Leser::ganzteilung, [this] { return istWort("mod"); }); }
    KnotenPtr ganzteilung() { return links(&Leser::produkt, [this] { return istZeichen("\\"); }); }
    KnotenPtr produkt() { return links(&Leser::vorzeichen, [this] { return istZeichen("*") || istZeichen("/"); }); }

    // Unary signs bind less tightly than "^": -2^2 is -(2^2).
    KnotenPtr vorzeichen()
    {
        if (istZeichen("-") || istZeichen("+")) {
            const QString op = jetzt().text;
            ++m_i;
            return unaer(op, vorzeichen());
        }
        return potenz();
    }
    // "^" is right-associative and takes a signed exponent: 2^-1, 2^3^2 = 2^9.
    KnotenPtr potenz()
    {
        KnotenPtr basis = atom();
        if (basis && istZeichen("^")) {
            ++m_i;
            // The base is a bare atom while the right side goes back through potenz(), which is
            // what groups from the right. With 2^-3^2 the sign covers the whole power, giving
            // 2^(-(3^2)) = 2^-9.
            return binaer(QStringLiteral("^"), basis, exponent());
        }
        return basis;
    }
    KnotenPtr exponent()
    {
        if (istZeichen("-") || istZeichen("+")) {
            const QString op = jetzt().text;
            ++m_i;
            return unaer(op, exponent());
        }
        return potenz();
    }

    KnotenPtr atom()
    {
        const Token& t = jetzt();
        auto k = std::make_shared<K>();
        switch (t.art) {
        case Token::Wert:
            k->art = K::Konstante;
            k->wert = t.wert;
            ++m_i;
            return k;
        case Token::Verweis:
            k->art = K::Verweis;
            k->text = t.text;
            ++m_i;
            return k;
        case Token::Name:
            // The operator words are reserved and cannot serve as names. Refusing them here makes
            // an operator with a missing operand, such as "1 + And 2", a syntax error.
            if (istWort("and") || istWort("or") || istWort("not") || istWort("mod"))
                return nullptr;
            k->text = t.text;
            ++m_i;
            // A name without a parenthesis may still be a constant or a function without
            // arguments; which of them is decided only at evaluation.
            if (!istZeichen("(")) {
                k->art = K::Name;
                return k;
            }
            ++m_i;
            k->art = K::Aufruf;
            if (istZeichen(")")) {
                ++m_i;
                return k;
            }
            for (;;) {
                // Every argument is a full expression and must be present: f(1;) and f(;1) fail
                // because oder() finds no operand there.
                KnotenPtr arg = oder();
                if (!arg)
                    return nullptr;
                k->kinder.push_back(arg);
                if (istZeichen(";")) {
                    ++m_i;
                    continue;
                }
                if (!istZeichen(")"))
                    return nullptr;
                ++m_i;
                return k;
            }
        case Token::Zeichen:
            if (istZeichen("(")) {
                ++m_i;
                KnotenPtr innen = oder();
                if (!innen || !istZeichen(")"))
                    return nullptr;
                ++m_i;
                // No node is made for parentheses; the shape of the tree already holds the
                // grouping.
                return innen;
            }
            return nullptr;
        case Token::Ende:
            return nullptr;
        }
        return nullptr;
    }

    std::vector<Token> m_t;
    size_t m_i = 0;
};

} // namespace

Ausdruck::Ausdruck(const QString& text)
    : m_text(text)
{
    // Running this check first means "(1+" is reported as a bracket error and not as the syntax
    // error the parser would find.
    if (!klammernPaaren(text)) {
        m_fehler = F::Klammer;
        return;
    }
    auto tokens = Zerleger(text).zerlegen();
    if (!tokens) {
        m_fehler = F::Syntax;
        return;
    }
    // From here on there is either a tree or an error number. Berechnen() depends on this, as it
    // follows m_wurzel without a check once m_fehler is 0.
    m_wurzel = Leser(std::move(*tokens)).lesen();
    if (!m_wurzel)
        m_fehler = F::Syntax;
}

// Collects the names written in braces, in order of first appearance and with their first
// spelling. Bare names and function names are left out. The whole tree is walked, so both branches
// of an If contribute, including the one a calculation would skip. After a failed parse the list
// is empty.
QStringList Ausdruck::Namen() const
{
    QStringList namen;
    std::function<void(const Knoten&)> sammeln = [&](const Knoten& k) {
        if (k.art == Knoten::Verweis && !namen.contains(k.text, Qt::CaseInsensitive))
            namen << k.text;
        for (const auto& kind : k.kinder)
            sammeln(*kind);
    };
    if (m_wurzel)
        sammeln(*m_wurzel);
    return namen;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

namespace {

using Liste = QList<AusdruckWert>;

// Checks a numeric result: infinite or not a number is an overflow, a subnormal value too
// small to hold.
AusdruckWert geprueft(double z, int& fehler, bool alsDatum = false)
{
    // DBL_MIN is the smallest normal double, about 2.2E-308, so 1E-300 / 1E10 is reported as too
    // small. An exact 0 passes.
    if (!std::isfinite(z))
        fehler = F::Ueberlauf;
    else if (z != 0 && std::fabs(z) < DBL_MIN)
        fehler = F::ZuKlein;
    // An error that was already set also drops the value, so nothing calculated after a failure
    // gets through. Below, a negative zero is turned into a plain 0.
    if (fehler)
        return {};
    return alsDatum ? AusdruckWert::Datum(z) : AusdruckWert::Zahl(z == 0 ? 0.0 : z);
}

std::optional<double> zahlVon(const AusdruckWert& w, int& fehler)
{
    auto z = w.alsZahl();
    if (!z)
        fehler = F::Typ;
    return z;
}

// Whole numbers for Mod, "\" and the logical operators: rounded half to even, as the
// integer conversions do.
std::optional<qint64> ganzzahlVon(const AusdruckWert& w, int& fehler)
{
    auto z = zahlVon(w, fehler);
    if (!z)
        return std::nullopt;
    // Assumes the default rounding mode, where 2.5 becomes 2 and 3.5 becomes 4. So 7.5 Mod 3 is 8
    // Mod 3 = 2.
    const double r = std::nearbyint(*z);
    // The bound lies just under 2^63, about 9.223E18, so the cast below stays in range. It also
    // keeps out the lowest qint64, which divided by -1 would overflow.
    if (std::fabs(r) > 9.2e18) {
        fehler = F::Ueberlauf;
        return std::nullopt;
    }
    return qint64(r);
}

double rundenAufStellen(double x, int stellen)
{
    const double faktor = std::pow(10.0, stellen);
    const double skaliert = x * faktor;
    // If scaling leaves the range of a double, the number is returned unrounded.
    if (!std::isfinite(skaliert))
        return x;
    // Re-read the scaled value on 15 digits so 2.5 and 0.125*100 land on their halves.
    const double sauber = QString::number(skaliert, 'g', 15).toDouble();
    return std::nearbyint(sauber) / faktor;
}

using Einbau = std::function<AusdruckWert(const Liste&, int&, const Ausdruckumgebung&)>;
// A negative max means any number of arguments. The evaluator checks the count before it calls f,
// so f may index the arguments up to min without asking for the size.
struct Eingebaut { int min, max; Einbau f; };

// One-argument numeric functions.
Eingebaut zahlfunktion(double (*f)(double))
{
    return {1, 1, [f](const Liste& a, int& fehler, const Ausdruckumgebung&) {
                auto z = zahlVon(a[0], fehler);
                return z ? geprueft(f(*z), fehler) : AusdruckWert();
            }};
}

Eingebaut textfunktion(QString (*f)(const QString&))
{
    return {1, 1, [f](const Liste& a, int&, const Ausdruckumgebung& u) { return AusdruckWert::Text(f(a[0].alsText(u.locale))); }};
}

// Reads argument i as a count or position; i must exist, so optional arguments need a size check
// first. Fractions are cut off, 2.9 to 2, and the upper limit keeps the value within an int.
std::optional<int> ganzesArgument(const Liste& a, int i, int& fehler)
{
    auto z = zahlVon(a[i], fehler);
    if (!z)
        return std::nullopt;
    if (*z < 0 || *z > 1e9) {
        fehler = F::Syntax;
        return std::nullopt;
    }
    return int(std::floor(*z));
}

// The table is built once, on first use, and then only read. To add a function, use a lower-case
// key without "$", since that is the form the lookup produces.
const QHash<QString, Eingebaut>& eingebauteFunktionen()
{
    static const QHash<QString, Eingebaut> tabelle = [] {
        QHash<QString, Eingebaut> t;
        t.insert(QStringLiteral("abs"), zahlfunktion([](double x) { return std::fabs(x); }));
        t.insert(QStringLiteral("int"), zahlfunktion([](double x) { return std::floor(x); }));
        t.insert(QStringLiteral("fix"), zahlfunktion([](double x) { return std::trunc(x); }));
        t.insert(QStringLiteral("sgn"), zahlfunktion([](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }));
        t.insert(QStringLiteral("exp"), zahlfunktion([](double x) { return std::exp(x); }));
        t.insert(QStringLiteral("sqr"), {1, 1, [](const Liste& a, int& fehler, const Ausdruckumgebung&) {
                     auto z = zahlVon(a[0], fehler);
                     if (!z)
                         return AusdruckWert();
                     if (*z < 0) {
                         // Arguments outside the domain get their own error here; the NaN from
                         // std::sqrt would otherwise be reported as an overflow.
                         fehler = F::ZuKlein;
                         return AusdruckWert();
                     }
                     return geprueft(std::sqrt(*z), fehler);
                 }});
        t.insert(QStringLiteral("log"), {1, 1, [](const Liste& a, int& fehler, const Ausdruckumgebung&) {
                     auto z = zahlVon(a[0], fehler);
                     if (!z)
                         return AusdruckWert();
                     if (*z <= 0) {
                         fehler = F::ZuKlein;
                         return AusdruckWert();
                     }
                     return geprueft(std::log(*z), fehler);
                 }});
        t.insert(QStringLiteral("round"), {1, 2, [](const Liste& a, int& fehler, const Ausdruckumgebung&) {
                     auto z = zahlVon(a[0], fehler);
                     int stellen = 0;
                     if (z && a.size() > 1) {
                         auto s = ganzesArgument(a, 1, fehler);
                         if (!s || *s > 15) {
                             // Keeps an error that ganzesArgument() has already set, such as the
                             // type error, and reports a syntax error only for a count above 15.
                             // The other functions with optional arguments follow the same
                             // pattern.
                             fehler = fehler ? fehler : F::Syntax;
                             return AusdruckWert();
                         }
                         stellen = *s;
                     }
                     return z ? geprueft(rundenAufStellen(*z, stellen), fehler) : AusdruckWert();
                 }});
        auto extrem = [](bool groesstes) {
            return Eingebaut{1, -1, [groesstes](const Liste& a, int& fehler, const Ausdruckumgebung&) {
                                 std::optional<double> best;
                                 for (const auto& w : a) {
                                     auto z = zahlVon(w, fehler);
                                     if (!z)
                                         return AusdruckWert();
                                     if (!best || (groesstes ? *z > *best : *z < *best))
                                         best = z;
                                 }
                                 // The minimum of one argument guarantees that best is set. The
                                 // result is a plain number even if the arguments were dates, and
                                 // Null takes part as 0.
                                 return AusdruckWert::Zahl(*best);
                             }};
        };
        t.insert(QStringLiteral("min"), extrem(false));
        t.insert(QStringLiteral("max"), extrem(true));

        // Texts
        t.insert(QStringLiteral("len"), {1, 1, [](const Liste& a, int&, const Ausdruckumgebung& u) {
                     return AusdruckWert::Zahl(a[0].alsText(u.locale).size());
                 }});
        t.insert(QStringLiteral("left"), {2, 2, [](const Liste& a, int& fehler, const Ausdruckumgebung& u) {
                     auto n = ganzesArgument(a, 1, fehler);
                     return n ? AusdruckWert::Text(a[0].alsText(u.locale).left(*n)) : AusdruckWert();
                 }});
        t.insert(QStringLiteral("right"), {2, 2, [](const Liste& a, int& fehler, const Ausdruckumgebung& u) {
                     auto n = ganzesArgument(a, 1, fehler);
                     return n ? AusdruckWert::Text(a[0].alsText(u.locale).right(*n)) : AusdruckWert();
                 }});
        t.insert(QStringLiteral("mid"), {2, 3, [](const Liste& a, int& fehler, const Ausdruckumgebung& u) {
                     auto start = ganzesArgument(a, 1, fehler);
                     // Without a third argument the length is -1, which QString::mid() reads as
                     // "up to the end".
                     std::optional<int> laenge = a.size() > 2 ? ganzesArgument(a, 2, fehler) : std::optional<int>(-1);
                     if (!start || !laenge || *start < 1) {
                         fehler = fehler ? fehler : F::Syntax;
                         return AusdruckWert();
                     }
                     // Positions count from 1 in expressions and from 0 in QString: Mid("abcdef";
                     // 2; 3) becomes mid(1, 3) and gives "bcd". A start of 0 was refused above.
                     return AusdruckWert::Text(a[0].alsText(u.locale).mid(*start - 1, *laenge));
                 }});
        t.insert(QStringLiteral("trim"), textfunktion([](const QString& s) { return s.trimmed(); }));
        t.insert(QStringLiteral("ltrim"), textfunktion([](const QString& s) {
                     int i = 0;
                     while (i < s.size() && s[i].isSpace())
                         ++i;
                     return s.mid(i);
                 }));
        t.insert(QStringLiteral("rtrim"), textfunktion([](const QString& s) {
                     int i = s.size();
                     while (i > 0 && s[i - 1].isSpace())
                         --i;
                     return s.left(i);
                 }));
        t.insert(QStringLiteral("upper"), textfunktion([](const QString& s) { return s.toUpper(); }));
        // Copies the entry stored just before, so "upper" has to be inserted first; otherwise the
        // alias would hold an empty function. The same goes for "lcase".
        t.insert(QStringLiteral("ucase"), t.value(QStringLiteral("upper")));
        t.insert(QStringLiteral("lower"), textfunktion([](const QString& s) { return s.toLower(); }));
        t.insert(QStringLiteral("lcase"), t.value(QStringLiteral("lower")));
        // Str$(x) the general number text; Str$(x; length; places) fixed places, right-aligned.
        t.insert(QStringLiteral("str"), {1, 3, [](const Liste& a, int& fehler, const Ausdruckumgebung& u) {
                     auto z = zahlVon(a[0], fehler);
                     if (!z)
                         return AusdruckWert();
                     if (a.size() == 1)
                         return AusdruckWert::Text(AllgemeinerZahltext(*z, u.locale));
                     auto laenge = ganzesArgument(a, 1, fehler);
                     // With a length but no places the number is written without decimals:
                     // Str$(3.7; 5) is "4" behind four blanks.
                     auto stellen = a.size() > 2 ? ganzesArgument(a, 2, fehler) : std::optional<int>(0);
                     if (!laenge || !stellen || *stellen > 15)
                         return fehler = fehler ? fehler : F::Syntax, AusdruckWert();
                     QString s = QString::number(*z, 'f', *stellen);
                     s.replace(u'.', u.locale.decimalPoint());
                     // The length is a minimum width; a longer text is kept whole and not cut.
                     return AusdruckWert::Text(s.rightJustified(*laenge, u' '));
                 }});
        auto format = Eingebaut{2, 2, [](const Liste& a, int&, const Ausdruckumgebung& u) {
                                    // The value goes on as a variant, so a date arrives as a date
                                    // and not as its day count.
                                    return AusdruckWert::Text(VbFormat(a[0].alsVariant(), a[1].alsText(u.locale), VbGebiet(u.locale)));
                                }};
        t.insert(QStringLiteral("format"), format);
        t.insert(QStringLiteral("fstr"), format);

        // Dates
        auto datumVon = [](const AusdruckWert& w, int& fehler) -> std::optional<QDateTime> {
            if (w.istText()) {
                if (auto d = VbDatumLesen(w.alsText(), QStringLiteral("dd.mm.yyyy")))
                    return QDateTime(*d, QTime(0, 0));
                fehler = F::Typ;
                return std::nullopt;
            }
            auto z = zahlVon(w, fehler);
            return z ? std::optional<QDateTime>(OleZuDatum(*z)) : std::nullopt;
        };
        // The result is text and not a date value. To calculate with a date, use the date itself,
        // as in Today + 1.
        t.insert(QStringLiteral("date"), {1, 2, [datumVon](const Liste& a, int& fehler, const Ausdruckumgebung& u) {
                     auto d = datumVon(a[0], fehler);
                     if (!d)
                         return AusdruckWert();
                     const QString muster = a.size() > 1 ? a[1].alsText(u.locale) : QStringLiteral("dd.mm.yyyy");
                     return AusdruckWert::Text(VbDatumFormat(*d, muster, VbGebiet(u.locale)));
                 }});
        t.insert(QStringLiteral("today"), {0, 0, [](const Liste&, int&, const Ausdruckumgebung&) {
                     return AusdruckWert::Datum(DatumZuOle(QDateTime(QDate::currentDate(), QTime(0, 0))));
                 }});
        t.insert(QStringLiteral("now"), {0, 0, [](const Liste&, int&, const Ausdruckumgebung&) {
                     return AusdruckWert::Datum(DatumZuOle(QDateTime::currentDateTime()));
                 }});
        auto teil = [datumVon](int welcher) {
            return Eingebaut{1, 1, [datumVon, welcher](const Liste& a, int& fehler, const Ausdruckumgebung&) {
                                 auto d = datumVon(a[0], fehler);
                                 if (!d)
                                     return AusdruckWert();
                                 const QDate t = d->date();
                                 return AusdruckWert::Zahl(welcher == 0 ? t.year() : welcher == 1 ? t.month() : t.day());
                             }};
        };
        t.insert(QStringLiteral("year"), teil(0));
        t.insert(QStringLiteral("month"), teil(1));
        t.insert(QStringLiteral("day"), teil(2));
        return t;
    }();
    return tabelle;
}

// Evaluates one tree for one calculation. The first error stays in fehler and makes werten()
// return at once from then on, so a new calculation needs a new object.
class Rechner {
public:
    explicit Rechner(const Ausdruckumgebung& u) : m_u(u) {}
    int fehler = 0;

    AusdruckWert werten(const K& k)
    {
        if (fehler)
            return {};
        switch (k.art) {
        case K::Konstante: return k.wert;
        case K::Verweis: return verweis(k.text);
        case K::Name: return name(k);
        case K::Aufruf: return aufruf(k);
        case K::Unaer: return unaer(k);
        case K::Binaer: return binaer(k);
        }
        return {};
    }

private:
    AusdruckWert verweis(const QString& name)
    {
        std::optional<AusdruckWert> w;
        if (m_u.namen)
            w = m_u.namen(name);
        // Undefined means that there is no lookup function or that it returned nothing. A name
        // that exists with a Null value is no error.
        if (!w)
            fehler = F::Undefiniert;
        return w.value_or(AusdruckWert());
    }

    AusdruckWert name(const K& k)
    {
        // The constants are checked first, so neither the environment nor the table can redefine
        // Wahr, Falsch or Pi written without parentheses.
        const QString n = k.text.toLower();
        if (n == QLatin1String("wahr") || n == QLatin1String("true"))
            return AusdruckWert::Zahl(-1);
        if (n == QLatin1String("falsch") || n == QLatin1String("false"))
            return AusdruckWert::Zahl(0);
        if (n == QLatin1String("pi"))
            return AusdruckWert::Zahl(std::numbers::pi);
        // A function without arguments may be written without parentheses ("Today").
        if (const auto* e = m_u.FunktionSuchen(k.text); e && e->min == 0)
            return e->f({}, fehler);
        const auto& ein = eingebauteFunktionen();
        if (auto it = ein.constFind(funktionsschluessel(k.text)); it != ein.constEnd() && it->min == 0)
            return it->f({}, fehler, m_u);
        fehler = F::Undefiniert;
        return {};
    }

    AusdruckWert aufruf(const K& k)
    {
        const QString schluessel = funktionsschluessel(k.text);
        const int anzahl = int(k.kinder.size());
        auto passt = [&](int min, int max) { return anzahl >= min && (max < 0 || anzahl <= max); };
        // If must not evaluate both branches: in If({n} = 0; 0; 1 / {n}) with n = 0 the condition
        // is -1, the second child is taken and the division never runs. If the environment defines
        // a function of that name, it is called like any other and receives evaluated arguments.
        if (schluessel == QLatin1String("if") || schluessel == QLatin1String("iif")) {
            if (!m_u.FunktionSuchen(k.text)) {
                if (anzahl != 3)
                    return fehler = F::Syntax, AusdruckWert();
                auto c = zahlVon(werten(*k.kinder[0]), fehler);
                // A failed condition comes back as an empty value, so the error number has to be
                // tested here and not just the conversion.
                if (fehler || !c)
                    return {};
                return werten(*k.kinder[*c != 0 ? 1 : 2]);
            }
        }
        // Arguments are evaluated before the function is looked up or its count checked, so an
        // error inside an argument is reported ahead of an unknown name.
        Liste argumente;
        for (const auto& kind : k.kinder) {
            argumente << werten(*kind);
            if (fehler)
                return {};
        }
        // The environment goes first and can therefore replace a built-in function of the same
        // name.
        if (const auto* e = m_u.FunktionSuchen(k.text)) {
            if (!passt(e->min, e->max))
                return fehler = F::Syntax, AusdruckWert();
            return pruefen(e->f(argumente, fehler));
        }
        const auto& ein = eingebauteFunktionen();
        const auto it = ein.constFind(schluessel);
        if (it == ein.constEnd())
            return fehler = F::Undefiniert, AusdruckWert();
        if (!passt(it->min, it->max))
            return fehler = F::Syntax, AusdruckWert();
        return pruefen(it->f(argumente, fehler, m_u));
    }

    // Applies the range check to function results too, including those of the environment, and
    // keeps a date a date. Numbers and dates always convert, so reading the optional directly is
    // fine once text and Null are gone.
    AusdruckWert pruefen(const AusdruckWert& w)
    {
        if (fehler || w.istText() || w.istNull())
            return w;
        return geprueft(*w.alsZahl(), fehler, w.istDatum());
    }

    AusdruckWert unaer(const K& k)
    {
        const AusdruckWert a = werten(*k.kinder[0]);
        if (fehler)
            return {};
        if (k.text == QLatin1String("not")) {
            auto g = ganzzahlVon(a, fehler);
            // Not flips the bits: Not 0 is -1, Not -1 is 0 and Not 5 is -6.
            return g ? AusdruckWert::Zahl(double(~*g)) : AusdruckWert();
        }
        auto z = zahlVon(a, fehler);
        if (!z)
            return {};
        // Negating 0 gives a plain 0, so no negative zero arises. A date loses its kind here and
        // becomes a number.
        return AusdruckWert::Zahl(k.text == QLatin1String("-") ? (*z == 0 ? 0.0 : -*z) : *z);
    }

    AusdruckWert binaer(const K& k)
    {
        // Both sides are evaluated before the operator is looked at. And and Or do not stop early:
        // {n} <> 0 And 1 / {n} > 2 still divides by zero when n is 0; only If avoids that.
        const AusdruckWert a = werten(*k.kinder[0]);
        if (fehler)
            return {};
        const AusdruckWert b = werten(*k.kinder[1]);
        if (fehler)
            return {};
        const QString& op = k.text;
        if (op == QLatin1String("&"))
            return AusdruckWert::Text(a.alsText(m_u.locale) + b.alsText(m_u.locale));
        if (op == QLatin1String("+") && (a.istText() || b.istText())) {
            // Two texts are joined; a text that reads as a number adds to a number.
            if ((a.istText() || a.istNull()) && (b.istText() || b.istNull()))
                return AusdruckWert::Text(a.alsText(m_u.locale) + b.alsText(m_u.locale));
        }
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">")
            || op == QLatin1String("<=") || op == QLatin1String(">="))
            return vergleich(op, a, b);
        if (op == QLatin1String("and") || op == QLatin1String("or") || op == QLatin1String("mod") || op == QLatin1String("\\"))
            return ganzzahlig(op, a, b);

        auto x = zahlVon(a, fehler);
        auto y = zahlVon(b, fehler);
        if (!x || !y)
            return {};
        // A date plus or minus a number stays a date. The difference of two dates is a plain
        // number of days, and so is a sum of two dates.
        if (op == QLatin1String("+"))
            return geprueft(*x + *y, fehler, a.istDatum() != b.istDatum());
        if (op == QLatin1String("-"))
            return geprueft(*x - *y, fehler, a.istDatum() && !b.istDatum());
        if (op == QLatin1String("*"))
            return geprueft(*x * *y, fehler);
        if (op == QLatin1String("/")) {
            // Tested beforehand because the quotient would be infinite or NaN and be reported as
            // an overflow. The power below does the same for 0 with a negative exponent.
            if (*y == 0)
                return fehler = F::DivisionDurchNull, AusdruckWert();
            return geprueft(*x / *y, fehler);
        }
        if (op == QLatin1String("^")) {
            if (*x == 0 && *y < 0)
                return fehler = F::DivisionDurchNull, AusdruckWert();
            const double r = std::pow(*x, *y);
            if (std::isnan(r)) // a negative base with a broken exponent
                return fehler = F::ZuKlein, AusdruckWert();
            return geprueft(r, fehler);
        }
        fehler = F::Syntax;
        return {};
    }

    AusdruckWert vergleich(const QString& op, const AusdruckWert& a, const AusdruckWert& b)
    {
        int c = 0;
        const auto x = a.alsZahl();
        const auto y = b.alsZahl();
        // Two texts are always compared as text, so "10" < "9" is true. Text against another kind
        // is compared as a number if it reads as one, so "10" < 9 is false, and otherwise as text
        // without regard to case.
        const bool alsText = (a.istText() || b.istText()) && !(x && y && !(a.istText() && b.istText()));
        if (alsText) {
            c = QString::compare(a.alsText(m_u.locale), b.alsText(m_u.locale), Qt::CaseInsensitive);
        } else {
            // Both numbers are present here: values that are not text always convert, and a mixed
            // pair only gets this far if its text converted.
            c = *x < *y ? -1 : (*x > *y ? 1 : 0);
        }
        bool r = false;
        if (op == QLatin1String("="))
            r = c == 0;
        else if (op == QLatin1String("<>"))
            r = c != 0;
        else if (op == QLatin1String("<"))
            r = c < 0;
        else if (op == QLatin1String(">"))
            r = c > 0;
        else if (op == QLatin1String("<="))
            r = c <= 0;
        else
            r = c >= 0;
        return AusdruckWert::Zahl(r ? -1 : 0);
    }

    AusdruckWert ganzzahlig(const QString& op, const AusdruckWert& a, const AusdruckWert& b)
    {
        auto x = ganzzahlVon(a, fehler);
        auto y = ganzzahlVon(b, fehler);
        if (!x || !y)
            return {};
        if (op == QLatin1String("and"))
            return AusdruckWert::Zahl(double(*x & *y));
        if (op == QLatin1String("or"))
            return AusdruckWert::Zahl(double(*x | *y));
        // The test runs on the rounded divisor, so 5 Mod 0.4 is a division by zero as well.
        // Dividing integers by 0 is undefined in C++ and must not be reached.
        if (*y == 0)
            return fehler = F::DivisionDurchNull, AusdruckWert();
        return AusdruckWert::Zahl(double(op == QLatin1String("mod") ? *x % *y : *x / *y));
    }

    const Ausdruckumgebung& m_u;
};

} // namespace

// Leaves the tree unchanged, so one parsed Ausdruck can be evaluated repeatedly with different
// environments. A parse error is returned before the environment is used.
AusdruckErgebnis Ausdruck::Berechnen(const Ausdruckumgebung& umgebung) const
{
    AusdruckErgebnis e;
    if (m_fehler) {
        e.fehler = m_fehler;
        return e;
    }
    Rechner r(umgebung);
    e.wert = r.werten(*m_wurzel);
    e.fehler = r.fehler;
    // A partial value may remain from before the failure; it is cleared so that an error never
    // comes with a result.
    if (e.fehler)
        e.wert = AusdruckWert();
    return e;
}

// Parses the text on each call. For repeated evaluation, keep an Ausdruck and call the other
// overload.
AusdruckErgebnis Ausdruck::Berechnen(const QString& text, const Ausdruckumgebung& umgebung)
{
    return Ausdruck(text).Berechnen(umgebung);
}
