/*
 * Turns numbers, dates and text into strings by VB-style format patterns, and reads numbers and
 * dates back from typed text. VbFormat picks the formatter by the type of the variant. The number
 * and date formatters hand a value to each other when the pattern belongs to the other kind,
 * converting it through a count of days from 30 December 1899. A pattern is looked up as a named
 * format first; otherwise it is cut into tokens, and the output grows by walking these in order.
 * The readers use the same tokenizers, to drop a pattern's unit text or to learn its order of day,
 * month and year. Separators, currency sign and locale travel along in a VbGebiet, and no call
 * leaves state behind for the next.
 */
#include "VbFormat.h"

#include <QStringList>
#include <cmath>

namespace {

QString norm(const QString& s) { return s.trimmed().toLower(); }

// Named formats, compared without regard to case.
enum class Name { Keiner, GeneralNumber, Currency, Fixed, Standard, Percent, Scientific, YesNo, TrueFalse, OnOff,
                  GeneralDate, LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime };

// Matches the whole pattern after trimming and lower-casing, so " Fixed " is a named format but
// "Fixed 0" is not. Keiner tells the caller to read the pattern character by character.
Name benannt(const QString& muster)
{
    const QString n = norm(muster);
    static const struct { const char* text; Name name; } namen[] = {
        {"general number", Name::GeneralNumber}, {"currency", Name::Currency}, {"fixed", Name::Fixed},
        {"standard", Name::Standard}, {"percent", Name::Percent}, {"scientific", Name::Scientific},
        {"yes/no", Name::YesNo}, {"true/false", Name::TrueFalse}, {"on/off", Name::OnOff},
        {"general date", Name::GeneralDate}, {"long date", Name::LongDate}, {"medium date", Name::MediumDate},
        {"short date", Name::ShortDate}, {"long time", Name::LongTime}, {"medium time", Name::MediumTime},
        {"short time", Name::ShortTime},
    };
    for (const auto& e : namen)
        if (n == QLatin1String(e.text))
            return e.name;
    return Name::Keiner;
}

// This test and the next rely on the order in Name: Keiner first, then the number formats, then
// the date formats from GeneralDate on. A new name has to go into the half it belongs to.
bool istDatumsname(Name n) { return n >= Name::GeneralDate; }
bool istZahlenname(Name n) { return n != Name::Keiner && n < Name::GeneralDate; }
bool deutsch(const QLocale& l) { return l.language() == QLocale::German; }

// Splits a pattern at ";" outside quotes and escapes.
QStringList abschnitte(const QString& muster)
{
    QStringList teile;
    QString akt;
    // A backslash inside quotes is plain text here, so only the closing quote ends the quoted
    // part.
    bool zitat = false;
    for (int i = 0; i < muster.size(); ++i) {
        const QChar c = muster[i];
        if (c == u'"') {
            zitat = !zitat;
        } else if (!zitat && c == u'\\' && i + 1 < muster.size()) {
            // Backslash and escaped character are both copied, and quotes are kept as well,
            // because each part is tokenized again later and must still show what is literal.
            akt += c;
            akt += muster[++i];
            continue;
        } else if (!zitat && c == u';') {
            teile << akt;
            akt.clear();
            continue;
        }
        akt += c;
    }
    // The last part is added even when empty, so the result has at least one entry and callers may
    // read index 0 unchecked. "0;" gives "0" and "".
    teile << akt;
    return teile;
}

// Whether the pattern holds one of `zeichen` outside quotes and escapes.
bool enthaeltOffen(const QString& muster, const QString& zeichen)
{
    // Follows the same quoting rules as abschnitte: in "0 \d" the "d" does not count, and neither
    // does anything between quotes.
    bool zitat = false;
    for (int i = 0; i < muster.size(); ++i) {
        const QChar c = muster[i];
        if (c == u'"')
            zitat = !zitat;
        else if (!zitat && c == u'\\')
            ++i;
        else if (!zitat && zeichen.contains(c, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A number as its decimal digits: value = 0.d1d2d3... * 10^punkt. Taken from 15 significant
// digits, as VB does, so that 1.005 stays 1.005 and does not become 1.00499999.
struct Ziffern {
    QString ziffern;  // without leading and trailing zeros; empty for zero
    // Place of the decimal point counted from the first digit: 1234.5 is "12345" with 4, and 0.05
    // is "5" with -1.
    int punkt = 0;
};

// Drops the sign, which callers add back themselves. Zero, infinity and not-a-number come back
// without digits, so they are all shown like zero.
Ziffern zerlegen(double betrag)
{
    Ziffern z;
    if (betrag == 0 || !std::isfinite(betrag))
        return z;
    // One digit before the point and 14 after it make the 15 digits. 1234.5 becomes
    // "1.23450000000000e+03"; without the point and the trailing zeros that is "12345", and
    // exponent 3 gives punkt 4.
    const QString e = QString::number(std::fabs(betrag), 'e', 14);
    const int ePos = e.indexOf(u'e');
    QString m = e.left(ePos);
    m.remove(u'.');
    const int exp = e.mid(ePos + 1).toInt();
    while (m.endsWith(u'0'))
        m.chop(1);
    z.ziffern = m;
    z.punkt = exp + 1;
    return z;
}

// Rounds to `stellen` decimals, half away from zero: integer digits (no leading zeros, empty
// for zero) and exactly `stellen` fraction digits.
void runden(const Ziffern& z, int stellen, QString* ganz, QString* bruch)
{
    // Works on the digit text, not on the double, so no binary error can creep in while rounding.
    // For 0.05 with one decimal, "5" and punkt -1 become "05" and 0; one digit is kept, the
    // dropped "5" rounds it up, and the fraction is "1".
    QString d = z.ziffern;
    int punkt = z.punkt;
    // Here the value is below a tenth of the last place shown, so it rounds to zero. When the sum
    // is exactly 0, the first digit still decides, which is why that case goes on: 0.5 with no
    // decimals becomes 1.
    if (d.isEmpty() || punkt + stellen < 0) {
        ganz->clear();
        *bruch = QString(stellen, u'0');
        return;
    }
    // Writes out the zeros between the point and the first digit, so that the point falls inside
    // or at the edge of the text and the indexes below cannot turn negative.
    if (punkt < 0) {
        d = QString(-punkt, u'0') + d;
        punkt = 0;
    }
    const int behalten = punkt + stellen;
    bool aufrunden = false;
    if (d.size() > behalten) {
        aufrunden = d[behalten] >= u'5';
        d.truncate(behalten);
    }
    // Fills missing integer places as well as decimals: 1200 is held as "12" with punkt 4 and
    // becomes "1200" here.
    while (d.size() < behalten)
        d += u'0';
    if (aufrunden) {
        // Carries from the right through the nines. 9.996 with two decimals keeps "999", which
        // turns into "000"; the carry runs off the front, a "1" is put there and the point moves
        // on, giving 10.00. An empty text, as for 0.5 with no decimals, takes the same way and
        // becomes "1".
        int i = int(d.size()) - 1;
        for (; i >= 0; --i) {
            if (d[i] == u'9') {
                d[i] = u'0';
            } else {
                d[i] = QChar(d[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            d.prepend(u'1');
            ++punkt;
        }
    }
    QString g = d.left(punkt);
    while (g.startsWith(u'0'))
        g.remove(0, 1);
    *ganz = g;
    *bruch = d.mid(punkt);
}

// Puts the separator before each block of three counted from the right: "1234567" becomes
// "1,234,567". A null separator means that the region does not group.
QString gruppieren(const QString& ziffern, QChar trenner)
{
    if (trenner.isNull())
        return ziffern;
    QString r;
    const int n = int(ziffern.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            r += trenner;
        r += ziffern[i];
    }
    return r;
}

// One piece of a number section, in pattern order. Ziffer0 shows a zero where the value has no
// digit, ZifferRaute shows nothing there. What a comma means depends on its position and is
// settled in abschnittFormat.
struct Token {
    enum Art { Ziffer0, ZifferRaute, Punkt, Komma, Prozent, Exponent, Literal } art;
    QString text; // literal text; for Exponent "E+" or "E-" as written
};

QList<Token> zahlTokens(const QString& abschnitt)
{
    QList<Token> t;
    for (int i = 0; i < abschnitt.size(); ++i) {
        const QChar c = abschnitt[i];
        if (c == u'"') {
            // A quote that is not closed takes the rest of the section as text.
            const int ende = int(abschnitt.indexOf(u'"', i + 1));
            t.append(Token{Token::Literal, ende < 0 ? abschnitt.mid(i + 1) : abschnitt.mid(i + 1, ende - i - 1)});
            i = ende < 0 ? int(abschnitt.size()) : ende;
        } else if (c == u'\\') {
            // A backslash at the very end has nothing to escape and is dropped.
            if (i + 1 < abschnitt.size())
                t.append(Token{Token::Literal, QString(abschnitt[++i])});
        } else if (c == u'0') {
            t.append(Token{Token::Ziffer0, {}});
        } else if (c == u'#') {
            t.append(Token{Token::ZifferRaute, {}});
        } else if (c == u'.') {
            t.append(Token{Token::Punkt, {}});
        } else if (c == u',') {
            t.append(Token{Token::Komma, {}});
        } else if (c == u'%') {
            t.append(Token{Token::Prozent, {}});
        } else if ((c == u'E' || c == u'e') && i + 1 < abschnitt.size()
                   && (abschnitt[i + 1] == u'+' || abschnitt[i + 1] == u'-')) {
            // Only an "E" with a sign right behind it is an exponent, so the "E" in "0 EUR" stays
            // literal. The letter is kept as written, because the output repeats its case.
            t.append(Token{Token::Exponent, abschnitt.mid(i, 2)});
            ++i;
        } else {
            t.append(Token{Token::Literal, QString(c)});
        }
    }
    return t;
}

bool istZiffer(const Token& t) { return t.art == Token::Ziffer0 || t.art == Token::ZifferRaute; }

// Formats a value of one sign with one section; the sign is the caller's. *nullErgebnis is set
// when every digit shown is zero.
QString abschnittFormat(double betrag, const QString& abschnitt, const VbGebiet& g, bool* nullErgebnis)
{
    // Expects an amount that is not negative. The pattern is walked several times: to find its
    // parts, to count places and commas, and last to write the output.
    const QList<Token> t = zahlTokens(abschnitt);
    const int n = int(t.size());
    // The first point before the exponent divides the number. Further points are neither used nor
    // shown.
    int punktIdx = -1, expIdx = -1;
    bool prozent = false, ziffernDa = false;
    for (int i = 0; i < n; ++i) {
        if (t[i].art == Token::Punkt && punktIdx < 0 && expIdx < 0)
            punktIdx = i;
        else if (t[i].art == Token::Exponent && expIdx < 0)
            expIdx = i;
        else if (t[i].art == Token::Prozent)
            prozent = true;
        if (istZiffer(t[i]))
            ziffernDa = true;
    }
    *nullErgebnis = true;
    // *nullErgebnis stays true on this way out, so vorzeichenFormat puts no minus before pure
    // text.
    if (!ziffernDa && punktIdx < 0) {
        // Literal text only ("\Z\e\r\o"): shown as it stands.
        QString r;
        for (const Token& k : t)
            r += k.art == Token::Literal ? k.text : k.art == Token::Prozent ? QStringLiteral("%") : QString();
        return r;
    }
    // The integer part runs up to ganzEnde, the fraction from behind the point to mantEnde, and
    // the exponent from expIdx on. Without a point or exponent the ends fall together.
    const int mantEnde = expIdx >= 0 ? expIdx : n;
    const int ganzEnde = punktIdx >= 0 ? punktIdx : mantEnde;

    int ganzStellen = 0, ersteZiffer = -1, letzteZiffer = -1;
    for (int i = 0; i < ganzEnde; ++i)
        if (istZiffer(t[i])) {
            ++ganzStellen;
            if (ersteZiffer < 0)
                ersteZiffer = i;
            letzteZiffer = i;
        }
    // Commas between the first and last integer placeholder turn on grouping; each one behind the
    // last divides by 1000; those before the first have no effect. "0,.0" therefore shows 1500 as
    // 1.5, and "#,##0,," shows 12345678 as 12.
    bool gruppe = false;
    int skalierung = 0;
    for (int i = 0; i < ganzEnde; ++i) {
        if (t[i].art != Token::Komma || ersteZiffer < 0)
            continue;
        if (i > letzteZiffer)
            ++skalierung;
        else if (i > ersteZiffer)
            gruppe = true;
    }
    int bruchStellen = 0;
    if (punktIdx >= 0)
        for (int i = punktIdx + 1; i < mantEnde; ++i)
            if (istZiffer(t[i]))
                ++bruchStellen;

    // Scaling comes before rounding, so the decimals apply to the number as shown: 0.125 with "0%"
    // becomes 12.5 and then 13%. Several percent signs still multiply only once.
    double x = betrag;
    if (prozent)
        x *= 100;
    for (int i = 0; i < skalierung; ++i)
        x /= 1000;

    int exponent = 0;
    QString ganz, bruch;
    if (expIdx >= 0 && x != 0) {
        // The mantissa gets as many integer digits as the pattern has integer places, but at least
        // one. With "0.00E+00", 12345 has punkt 5, so the exponent is 4 and the mantissa 1.23;
        // "##0.0E+0" gives 123.5E+2. Zero skips this branch and keeps exponent 0.
        const int vorne = std::max(1, ganzStellen);
        exponent = zerlegen(x).punkt - vorne;
        Ziffern z = zerlegen(x);
        z.punkt -= exponent;
        runden(z, bruchStellen, &ganz, &bruch);
        if (ganz.size() > vorne) { // 9.999 rounded to 10.00: one place on
            ++exponent;
            // Rounds again from the unrounded digits with the point moved one place: 9.999 is now
            // taken as 0.9999 and becomes 1.00, with the exponent one higher.
            z.punkt -= 1;
            runden(z, bruchStellen, &ganz, &bruch);
        }
    } else {
        runden(zerlegen(x), bruchStellen, &ganz, &bruch);
    }
    *nullErgebnis = ganz.isEmpty() && bruch.count(u'0') == bruch.size();

    QString r;
    // Integer part: digits right-aligned under the placeholders; more digits than
    // placeholders all go to the first one.
    const int ueber = std::max(0, int(ganz.size()) - ganzStellen);
    // Returns what one integer placeholder shows. 12345 under "000" has two digits too many, so
    // the first place gives "123", then follow "4" and "5". 7 under "#00" gives nothing, "0" and
    // "7". The left digits have to come out at place 0, or they would be lost.
    auto zifferFuer = [&](int platz /* 0-based from the left */, bool null) {
        const int vonRechts = ganzStellen - 1 - platz;
        QString s;
        if (platz == 0)
            s = ganz.left(ueber);
        if (vonRechts < ganz.size())
            s += ganz[ganz.size() - 1 - vonRechts];
        else if (null)
            s += u'0';
        return s;
    };
    if (gruppe) {
        // With grouping, all digits are gathered first, since separators are counted from the
        // right end of the finished number. Zeros from placeholders are grouped too: 5 with
        // "0,000" shows as "0,005".
        QString ziffern;
        int platz = 0;
        for (int i = 0; i < ganzEnde; ++i)
            if (istZiffer(t[i]))
                ziffern += zifferFuer(platz++, t[i].art == Token::Ziffer0);
        // Text standing between or behind the placeholders waits here until the number is written,
        // so it cannot split the groups. Text before the first placeholder goes out at once.
        QString nachher;
        for (int i = 0; i < ganzEnde; ++i) {
            const Token& k = t[i];
            if (i == ersteZiffer)
                r += gruppieren(ziffern, g.tausender);
            if (k.art == Token::Literal)
                (i < ersteZiffer ? r : nachher) += k.text;
            else if (k.art == Token::Prozent)
                (i < ersteZiffer ? r : nachher) += u'%';
        }
        r += nachher;
    } else {
        // Without grouping, literals keep their place among the digits: 5551234567 with "(000)
        // 000-0000" becomes "(555) 123-4567".
        int platz = 0;
        if (ganzStellen == 0)
            r += ganz; // ".00": the integer digits still show
        for (int i = 0; i < ganzEnde; ++i) {
            const Token& k = t[i];
            if (istZiffer(k))
                r += zifferFuer(platz++, k.art == Token::Ziffer0);
            else if (k.art == Token::Literal)
                r += k.text;
            else if (k.art == Token::Prozent)
                r += u'%';
        }
    }
    // Fraction: "0" always, "#" only while a non-zero digit follows.
    if (punktIdx >= 0) {
        // The separator is written whenever the pattern has a point, even if no digit follows: 5
        // with "#.##" gives "5.".
        r += g.dezimal;
        int stelle = 0;
        for (int i = punktIdx + 1; i < mantEnde; ++i) {
            const Token& k = t[i];
            if (istZiffer(k)) {
                // True when only zeros are left from this place on. With "0.0##", 1.2 has the
                // fraction "200" and stops after the "2", while 1.203 has "203" and keeps its
                // inner zero.
                const bool restNull = bruch.mid(stelle).count(u'0') == bruch.size() - stelle;
                if (k.art == Token::Ziffer0 || !restNull)
                    r += bruch[stelle];
                ++stelle;
            } else if (k.art == Token::Literal) {
                r += k.text;
            } else if (k.art == Token::Prozent) {
                r += u'%';
            }
        }
    }
    if (expIdx >= 0) {
        // A minus is shown for either form of the exponent, a plus only when the pattern says
        // "E+".
        const QString e = t[expIdx].text;
        r += e[0];
        if (exponent < 0)
            r += u'-';
        else if (e[1] == u'+')
            r += u'+';
        // Only the "0" placeholders directly behind the exponent set its least width: with "E+00",
        // 4 becomes "04". A longer exponent is not cut, and placeholders after other text show
        // nothing.
        int mindest = 0, i = expIdx + 1;
        for (; i < n && istZiffer(t[i]); ++i)
            if (t[i].art == Token::Ziffer0)
                ++mindest;
        QString ez = QString::number(std::abs(exponent));
        while (ez.size() < mindest)
            ez.prepend(u'0');
        r += ez;
        for (; i < n; ++i)
            r += t[i].art == Token::Literal ? t[i].text : t[i].art == Token::Prozent ? QStringLiteral("%") : QString();
    }
    return r;
}

QString vorzeichenFormat(double wert, const QString& abschnitt, const VbGebiet& g)
{
    // The minus goes before the whole section, literals included: -5 with "$0.00" gives "-$5.00".
    // It is left out when rounding leaves only zeros, so -0.004 with "0.00" shows "0.00" and not
    // "-0.00".
    bool null = false;
    const QString r = abschnittFormat(std::fabs(wert), abschnitt, g, &null);
    return (wert < 0 && !null) ? QStringLiteral("-") + r : r;
}

QString allgemeineZahl(double wert, const VbGebiet& g)
{
    const Ziffern z = zerlegen(wert);
    if (z.ziffern.isEmpty())
        return QStringLiteral("0");
    const QString vz = wert < 0 ? QStringLiteral("-") : QString();
    const int exp = z.punkt - 1;
    // Plain digits are used from 1E-10 up to 15 integer digits; outside that range the number is
    // written with an exponent. 123456789012345 stays in full, while 1000000000000000 becomes
    // "1E+15".
    if (exp >= 15 || exp < -10) {
        QString r = vz + z.ziffern[0];
        if (z.ziffern.size() > 1)
            r += g.dezimal + z.ziffern.mid(1);
        QString ez = QString::number(std::abs(exp));
        if (ez.size() < 2)
            ez.prepend(u'0');
        return r + u'E' + (exp < 0 ? u'-' : u'+') + ez;
    }
    QString ganz, bruch;
    // As many decimals as there are digits behind the point, so runden only splits the text here
    // and cuts nothing: "12345" with punkt 4 needs one. For 1200 the difference is negative and
    // becomes 0.
    const int stellen = std::max(0, int(z.ziffern.size()) - z.punkt);
    runden(z, stellen, &ganz, &bruch);
    QString r = vz + (ganz.isEmpty() ? QStringLiteral("0") : ganz);
    if (!bruch.isEmpty())
        r += g.dezimal + bruch;
    return r;
}

// Replaces the locale's own separators in a text it formatted by those of the region.
QString zeichenTauschen(const QString& text, const VbGebiet& g)
{
    // The group separator is tested before the no-break spaces. In a locale that groups with such
    // a space it would otherwise become a plain space instead of the region's own separator.
    const QString dez = g.locale.decimalPoint();
    const QString tsd = g.locale.groupSeparator();
    QString r;
    for (int i = 0; i < text.size(); ++i) {
        const QString c = text.mid(i, 1);
        if (c == dez)
            r += g.dezimal;
        else if (c == tsd)
            r += g.tausender.isNull() ? QString() : QString(g.tausender);
        else if (c == QChar(0x00A0) || c == QChar(0x202F))
            r += u' ';
        else
            r += c;
    }
    return r;
}

QString benannteZahl(double wert, Name name, const VbGebiet& g)
{
    // Only German has its own words for the truth formats; other languages get the English ones.
    // Any value but zero counts as true, which covers the -1 that VbFormat passes for a true
    // boolean.
    const bool de = deutsch(g.locale);
    switch (name) {
    case Name::GeneralNumber: return allgemeineZahl(wert, g);
    case Name::Currency: return zeichenTauschen(g.locale.toCurrencyString(wert, g.waehrung, 2), g);
    // The formats written as patterns go through vorzeichenFormat and so share its rounding and
    // its rule for negative zero.
    case Name::Fixed: return vorzeichenFormat(wert, QStringLiteral("0.00"), g);
    case Name::Standard: return vorzeichenFormat(wert, QStringLiteral("#,##0.00"), g);
    case Name::Percent: return vorzeichenFormat(wert, QStringLiteral("0.00%"), g);
    case Name::Scientific: return vorzeichenFormat(wert, QStringLiteral("0.00E+00"), g);
    case Name::YesNo: return wert != 0 ? (de ? QStringLiteral("Ja") : QStringLiteral("Yes")) : (de ? QStringLiteral("Nein") : QStringLiteral("No"));
    case Name::TrueFalse: return wert != 0 ? (de ? QStringLiteral("Wahr") : QStringLiteral("True")) : (de ? QStringLiteral("Falsch") : QStringLiteral("False"));
    case Name::OnOff: return wert != 0 ? (de ? QStringLiteral("Ein") : QStringLiteral("On")) : (de ? QStringLiteral("Aus") : QStringLiteral("Off"));
    default: return QString();
    }
}

// ---- dates ----

struct DToken {
    enum Art { Literal, Tag, Wochentag, Woche, Monat, Minute, Quartal, Jahrestag, Jahr2, Jahr4, Stunde, Sekunde,
               KurzDatum, LangDatum, LangZeit, Allgemein, AmPm } art;
    int laenge = 0;
    QString text; // literal; for AmPm the pattern text
};

QList<DToken> datumTokens(const QString& m, const VbGebiet& g)
{
    QList<DToken> t;
    // Length of the run of one letter from i on, without regard to case. c must already be lower
    // case.
    auto lauf = [&](int i, QChar c) {
        int j = i;
        while (j < m.size() && m[j].toLower() == c)
            ++j;
        return j - i;
    };
    for (int i = 0; i < m.size();) {
        const QChar c = m[i];
        const QChar k = c.toLower();
        if (c == u'"') {
            const int ende = int(m.indexOf(u'"', i + 1));
            t.append(DToken{DToken::Literal, 0, ende < 0 ? m.mid(i + 1) : m.mid(i + 1, ende - i - 1)});
            i = ende < 0 ? int(m.size()) : ende + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < m.size())
                t.append(DToken{DToken::Literal, 0, QString(m[i + 1])});
            i += 2;
            continue;
        }
        // The AM/PM markers are tested before single letters, because the "m" in them would
        // otherwise be read as a month.
        if (m.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            t.append(DToken{DToken::AmPm, 5, m.mid(i, 5)});
            i += 5;
            continue;
        }
        if (m.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            t.append(DToken{DToken::AmPm, 3, m.mid(i, 3)});
            i += 3;
            continue;
        }
        if (m.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            t.append(DToken{DToken::AmPm, 4, m.mid(i, 4)});
            i += 4;
            continue;
        }
        int n = 1;
        switch (k.unicode()) {
        case 'd':
            n = lauf(i, k);
            t.append(DToken{n <= 2 ? DToken::Tag : n <= 4 ? DToken::Wochentag : n == 5 ? DToken::KurzDatum : DToken::LangDatum, n, {}});
            break;
        case 'w':
            // At most two letters are taken at a time, so "www" is a week number followed by a
            // weekday number.
            n = std::min(lauf(i, k), 2);
            t.append(DToken{n == 1 ? DToken::Wochentag : DToken::Woche, n == 1 ? 0 : 2, {}});
            break;
        case 'm': n = lauf(i, k); t.append(DToken{DToken::Monat, n, {}}); break;
        case 'q': t.append(DToken{DToken::Quartal, 1, {}}); break;
        case 'y':
            n = lauf(i, k);
            t.append(DToken{n == 1 ? DToken::Jahrestag : n == 2 ? DToken::Jahr2 : DToken::Jahr4, n, {}});
            break;
        case 'h': n = lauf(i, k); t.append(DToken{DToken::Stunde, n, {}}); break;
        case 'n': n = lauf(i, k); t.append(DToken{DToken::Minute, n, {}}); break;
        case 's': n = lauf(i, k); t.append(DToken{DToken::Sekunde, n, {}}); break;
        case 'c': t.append(DToken{DToken::Allgemein, 1, {}}); break;
        case 't':
            // Five letters stand for the long time. In a shorter run each "t" is ordinary text.
            if (lauf(i, k) >= 5) {
                n = 5;
                t.append(DToken{DToken::LangZeit, 5, {}});
            } else {
                t.append(DToken{DToken::Literal, 0, QString(c)});
            }
            break;
        // "/" and ":" stand for the region's separators. To get the character itself, a pattern
        // has to quote or escape it.
        case '/': t.append(DToken{DToken::Literal, 0, QString(g.datumsTrenner)}); break;
        case ':': t.append(DToken{DToken::Literal, 0, QString(g.zeitTrenner)}); break;
        default: t.append(DToken{DToken::Literal, 0, QString(c)}); break;
        }
        i += n;
    }
    // "m" right after an hour, or right before a second, is the minute.
    for (int i = 0; i < t.size(); ++i) {
        // A month given as a name (three letters or more) cannot be meant as a minute.
        if (t[i].art != DToken::Monat || t[i].laenge > 2)
            continue;
        // Literals are skipped on both sides, so the ":" in "h:mm" does not hide the hour. In
        // "dd.mm.yyyy hh:mm" the first "mm" stands between day and year and stays a month; the
        // second follows the hour and becomes the minute.
        int v = i - 1;
        while (v >= 0 && t[v].art == DToken::Literal)
            --v;
        int w = i + 1;
        while (w < t.size() && t[w].art == DToken::Literal)
            ++w;
        if ((v >= 0 && t[v].art == DToken::Stunde) || (w < t.size() && t[w].art == DToken::Sekunde))
            t[i].art = DToken::Minute;
    }
    return t;
}

QString kurzesDatumsmuster(const QLocale& l)
{
    // Qt writes the month as "M" and keeps "m" for minutes. In lower case the pattern fits
    // datumTokens, which takes "m" as the month.
    QString f = l.dateFormat(QLocale::ShortFormat).toLower();
    // The year is widened to four digits, "dd.mm.yy" to "dd.mm.yyyy". "yyyy" has to be ruled out
    // first, since it contains "yy" and would be doubled.
    if (!f.contains(QLatin1String("yyyy"))) {
        if (f.contains(QLatin1String("yy")))
            f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        else if (f.contains(u'y'))
            f.replace(QLatin1String("y"), QLatin1String("yyyy"));
    }
    // Qt quotes literal text with apostrophes; VB with double quotes.
    f.replace(u'\'', u'"');
    return f;
}

bool zwoelfStunden(const QLocale& l)
{
    // Qt marks a twelve-hour clock in its time patterns with "AP" or "ap".
    return l.timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
}

QString langeZeitMuster(const QLocale& l)
{
    return zwoelfStunden(l) ? QStringLiteral("h:nn:ss AMPM") : QStringLiteral("hh:nn:ss");
}

QString zwei(int z) { return QStringLiteral("%1").arg(z, 2, 10, QLatin1Char('0')); }

// Declared ahead because the functions call each other: a token such as "c" or "ddddd" stands for
// a whole pattern of its own, which is formatted from inside datumAusTokens.
QString datumAusTokens(const QDateTime& wert, const QList<DToken>& t, const VbGebiet& g);

QString datumMitMuster(const QDateTime& wert, const QString& muster, const VbGebiet& g)
{
    return datumAusTokens(wert, datumTokens(muster, g), g);
}

QString allgemeinesDatum(const QDateTime& wert, const VbGebiet& g)
{
    const bool zeit = wert.time() != QTime(0, 0);
    // Day zero of the day count marks a value that is only a time, so its date is left out.
    // Midnight on that day has no time to show either and comes out as the date.
    const bool nurZeit = wert.date() == QDate(1899, 12, 30);
    if (nurZeit && zeit)
        return datumMitMuster(wert, langeZeitMuster(g.locale), g);
    QString r = datumMitMuster(wert, kurzesDatumsmuster(g.locale), g);
    if (zeit)
        r += u' ' + datumMitMuster(wert, langeZeitMuster(g.locale), g);
    return r;
}

QString datumAusTokens(const QDateTime& wert, const QList<DToken>& t, const VbGebiet& g)
{
    const QDate d = wert.date();
    const QTime z = wert.time();
    // A marker anywhere switches all hours to the twelve-hour clock. It mostly stands behind the
    // hour, so it has to be found before the output starts.
    bool ampm = false;
    for (const DToken& k : t)
        if (k.art == DToken::AmPm)
            ampm = true;
    QString r;
    for (const DToken& k : t) {
        switch (k.art) {
        case DToken::Literal: r += k.text; break;
        case DToken::Tag: r += k.laenge == 1 ? QString::number(d.day()) : zwei(d.day()); break;
        case DToken::Wochentag:
            if (k.laenge == 0) // "w": 1 Sunday to 7 Saturday
                r += QString::number(d.dayOfWeek() % 7 + 1);
            else if (k.laenge == 3)
                r += g.locale.dayName(d.dayOfWeek(), QLocale::ShortFormat).remove(u'.');
            else
                r += g.locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            break;
        case DToken::Woche: {
            // Weeks begin on Sunday; week 1 holds 1 January.
            const QDate jan1(d.year(), 1, 1);
            // Qt counts Monday as 1 and Sunday as 7, so the remainder gives 0 for Sunday. 1
            // January 2025 is a Wednesday, offset 3: Saturday the 4th gives (3 + 3) / 7 + 1 = 1,
            // and Sunday the 5th gives (4 + 3) / 7 + 1 = 2.
            const int versatz = jan1.dayOfWeek() % 7; // days of week 1 before 1 January
            r += QString::number((jan1.daysTo(d) + versatz) / 7 + 1);
            break;
        }
        // The short name loses its dot and is cut to three letters, so a locale's "Sept." is shown
        // as "Sep".
        case DToken::Monat:
            if (k.laenge == 1)
                r += QString::number(d.month());
            else if (k.laenge == 2)
                r += zwei(d.month());
            else if (k.laenge == 3)
                r += g.locale.standaloneMonthName(d.month(), QLocale::ShortFormat).remove(u'.').left(3);
            else
                r += g.locale.monthName(d.month(), QLocale::LongFormat);
            break;
        case DToken::Minute: r += k.laenge == 1 ? QString::number(z.minute()) : zwei(z.minute()); break;
        case DToken::Quartal: r += QString::number((d.month() - 1) / 3 + 1); break;
        case DToken::Jahrestag: r += QString::number(d.dayOfYear()); break;
        case DToken::Jahr2: r += zwei(d.year() % 100); break;
        case DToken::Jahr4: r += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')); break;
        case DToken::Stunde: {
            int h = z.hour();
            if (ampm) {
                // Midnight and noon both leave 0 here and are shown as 12.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            r += k.laenge == 1 ? QString::number(h) : zwei(h);
            break;
        }
        case DToken::Sekunde: r += k.laenge == 1 ? QString::number(z.second()) : zwei(z.second()); break;
        case DToken::KurzDatum: r += datumMitMuster(wert, kurzesDatumsmuster(g.locale), g); break;
        case DToken::LangDatum: r += g.locale.toString(d, QLocale::LongFormat); break;
        case DToken::LangZeit: r += datumMitMuster(wert, langeZeitMuster(g.locale), g); break;
        case DToken::Allgemein: r += allgemeinesDatum(wert, g); break;
        case DToken::AmPm: {
            const bool pm = z.hour() >= 12;
            // The length tells the markers apart. "AMPM" takes the locale's words; "AM/PM" and
            // "A/P" take their half from the pattern itself, so its upper or lower case carries
            // over.
            if (k.laenge == 4) {
                r += pm ? g.locale.pmText() : g.locale.amText();
            } else if (k.laenge == 5) {
                const QString s = pm ? k.text.mid(3, 2) : k.text.left(2);
                r += s;
            } else {
                r += pm ? k.text[2] : k.text[0];
            }
            break;
        }
        }
    }
    return r;
}

} // namespace

VbGebiet::VbGebiet(const QLocale& l)
    : locale(l)
{
    // Only the first character of a separator is kept, because formatting and reading work with
    // single characters. An empty decimal point falls back to ".".
    dezimal = l.decimalPoint().isEmpty() ? QChar(u'.') : l.decimalPoint()[0];
    tausender = l.groupSeparator().isEmpty() ? QChar() : l.groupSeparator()[0];
    // No-break spaces become a plain space, the same as zeichenTauschen does in currency text.
    if (tausender == QChar(0x00A0) || tausender == QChar(0x202F))
        tausender = u' ';
    waehrung = l.currencySymbol(QLocale::CurrencySymbol);
    // The first character in the locale's short date that is neither a letter nor a quoting
    // apostrophe is taken as the separator, "." for "dd.MM.yy". The slash stays if there is none.
    datumsTrenner = u'/';
    for (QChar c : l.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && c != u'\'') {
            datumsTrenner = c;
            break;
        }
    zeitTrenner = u':';
}

bool IstDatumsmuster(const QString& muster)
{
    const Name n = benannt(muster);
    if (n != Name::Keiner)
        return istDatumsname(n);
    // An open "#" or "0" decides for a number even if date letters occur, as in "0 days".
    // IstZahlenmuster makes the same test, so a pattern cannot be both kinds; this keeps
    // VbZahlFormat and VbDatumFormat from handing a value back and forth without end.
    if (enthaeltOffen(muster, QStringLiteral("#0")))
        return false;
    return enthaeltOffen(muster, QStringLiteral("dmyhnswqc"));
}

bool IstZahlenmuster(const QString& muster)
{
    const Name n = benannt(muster);
    if (n != Name::Keiner)
        return istZahlenname(n);
    return enthaeltOffen(muster, QStringLiteral("#0"));
}

bool IstTextmuster(const QString& muster)
{
    // Digit placeholders win over text placeholders, and a named format is not a text pattern.
    return benannt(muster) == Name::Keiner && !enthaeltOffen(muster, QStringLiteral("#0"))
           && enthaeltOffen(muster, QStringLiteral("@&<>!"));
}

QString VbZahlFormat(double wert, const QString& muster, const VbGebiet& g)
{
    const Name name = benannt(muster);
    if (istZahlenname(name))
        return benannteZahl(wert, name, g);
    // The number is taken as a count of days, its fraction as the time of day.
    if (istDatumsname(name) || (!muster.trimmed().isEmpty() && IstDatumsmuster(muster)))
        return VbDatumFormat(OleZuDatum(wert), muster, g);
    if (muster.isEmpty())
        return allgemeineZahl(wert, g);
    // The sections are for positive, negative and zero values, in this order. A missing or empty
    // one falls back to the first.
    const QStringList s = abschnitte(muster);
    if (s[0].isEmpty() && s.size() == 1)
        return allgemeineZahl(wert, g);
    // A negative section gets the bare amount and no minus is added, because the section brings
    // its own sign: -3.5 with "0.00;(0.00)" gives "(3.50)". With an empty second section, the
    // first one is used and a minus is put in front.
    if (wert < 0 && s.size() >= 2 && !s[1].isEmpty()) {
        bool null = false;
        return abschnittFormat(-wert, s[1], g, &null);
    }
    if (wert == 0 && s.size() >= 3 && !s[2].isEmpty()) {
        bool null = false;
        return abschnittFormat(0, s[2], g, &null);
    }
    if (s[0].isEmpty())
        return allgemeineZahl(wert, g);
    return vorzeichenFormat(wert, s[0], g);
}

QString VbDatumFormat(const QDateTime& wert, const QString& muster, const VbGebiet& g)
{
    if (!wert.isValid())
        return QString();
    switch (benannt(muster)) {
    case Name::GeneralDate: return allgemeinesDatum(wert, g);
    case Name::LongDate: return g.locale.toString(wert.date(), QLocale::LongFormat);
    case Name::MediumDate: return datumMitMuster(wert, QStringLiteral("dd-mmm-yy"), g);
    case Name::ShortDate: return datumMitMuster(wert, kurzesDatumsmuster(g.locale), g);
    case Name::LongTime: return datumMitMuster(wert, langeZeitMuster(g.locale), g);
    case Name::MediumTime: return datumMitMuster(wert, QStringLiteral("hh:nn AM/PM"), g);
    case Name::ShortTime: return datumMitMuster(wert, QStringLiteral("hh:nn"), g);
    case Name::Keiner: break;
    // The named number formats end up here and are applied to the day count.
    default: return VbZahlFormat(DatumZuOle(wert), muster, g);
    }
    if (muster.trimmed().isEmpty())
        return allgemeinesDatum(wert, g);
    // Placeholders such as "0.00" show the date as its day count. This has to come before the date
    // tokens, which would copy them as text.
    if (IstZahlenmuster(muster))
        return VbZahlFormat(DatumZuOle(wert), muster, g);
    return datumMitMuster(wert, muster, g);
}

QString VbTextFormat(const QString& wert, const QString& muster)
{
    QString text = wert;
    bool vonLinks = false;
    QList<QPair<QChar, QString>> t; // placeholder ('@', '&') or literal (null char, text)
    int plaetze = 0;
    for (int i = 0; i < muster.size(); ++i) {
        const QChar c = muster[i];
        if (c == u'"') {
            const int ende = int(muster.indexOf(u'"', i + 1));
            t.append({QChar(), ende < 0 ? muster.mid(i + 1) : muster.mid(i + 1, ende - i - 1)});
            i = ende < 0 ? int(muster.size()) : ende;
        } else if (c == u'\\') {
            if (i + 1 < muster.size())
                t.append({QChar(), QString(muster[++i])});
        } else if (c == u'<') {
            // "<", ">" and "!" act on the whole text wherever they stand in the pattern, and they
            // leave nothing in the output.
            text = text.toLower();
        } else if (c == u'>') {
            text = text.toUpper();
        } else if (c == u'!') {
            vonLinks = true;
        } else if (c == u'@' || c == u'&') {
            t.append({c, {}});
            ++plaetze;
        } else {
            t.append({QChar(), QString(c)});
        }
    }
    // Without placeholders the literals come first and then the whole text, so ">" alone just
    // turns it to upper case.
    if (plaetze == 0) {
        QString r;
        for (const auto& k : t)
            r += k.second;
        return r + text;
    }
    // One entry for each placeholder, empty where the text does not reach.
    QStringList zeichen(plaetze);
    const int n = int(text.size());
    if (vonLinks) {
        // Filled from the left, the last placeholder takes all that is left over: "abcde" with
        // "!@@@" gives "a", "b" and "cde".
        for (int p = 0; p < plaetze; ++p)
            if (p < n)
                zeichen[p] = text.mid(p, p == plaetze - 1 ? -1 : 1);
    } else {
        // Filled from the right, the first placeholder takes the surplus: "12345" with "@@@" gives
        // "123", "4" and "5". A short text leaves the left places empty, so "12" with "@@@"
        // becomes " 12".
        for (int p = 0; p < plaetze; ++p) {
            const int vonRechts = plaetze - 1 - p;
            if (p == 0 && n > plaetze)
                zeichen[p] = text.left(n - plaetze + 1);
            else if (vonRechts < n)
                zeichen[p] = text.mid(n - 1 - vonRechts, 1);
        }
    }
    QString r;
    int p = 0;
    for (const auto& k : t) {
        if (k.first.isNull()) {
            r += k.second;
        } else {
            // An empty "@" holds its place with a space, an empty "&" shows nothing.
            r += zeichen[p].isEmpty() && k.first == u'@' ? QStringLiteral(" ") : zeichen[p];
            ++p;
        }
    }
    return r;
}

QString VbFormat(const QVariant& wert, const QString& muster, const VbGebiet& g)
{
    if (!wert.isValid())
        return QString();
    const int typ = wert.typeId();
    if (typ == QMetaType::Nullptr) {
        // A null value is shown only by a fourth section of a number pattern: 0;-0;0;"none" gives
        // "none". In other cases the result is empty.
        const QStringList s = abschnitte(muster);
        if (s.size() >= 4 && IstZahlenmuster(muster)) {
            bool null = false;
            return abschnittFormat(0, s[3], g, &null);
        }
        return QString();
    }
    if (typ == QMetaType::Bool)
        return VbZahlFormat(wert.toBool() ? -1 : 0, muster, g);
    if (typ == QMetaType::QDate)
        return VbDatumFormat(QDateTime(wert.toDate(), QTime(0, 0)), muster, g);
    if (typ == QMetaType::QDateTime)
        return VbDatumFormat(wert.toDateTime(), muster, g);
    // A bare time is put on day zero, so that the general format shows it without a date.
    if (typ == QMetaType::QTime)
        return VbDatumFormat(QDateTime(QDate(1899, 12, 30), wert.toTime()), muster, g);
    if (typ == QMetaType::QString) {
        const QString text = wert.toString();
        // Text is tried as a text pattern, then as a number, then as a date. If it cannot be read
        // as the pattern's kind, it comes back unchanged.
        if (muster.isEmpty())
            return text;
        if (IstTextmuster(muster))
            return VbTextFormat(text, muster);
        if (IstZahlenmuster(muster)) {
            if (const auto z = VbZahlLesen(text, g))
                return VbZahlFormat(*z, muster, g);
            return text;
        }
        if (IstDatumsmuster(muster)) {
            // The text is read in the locale's short order, not in that of the pattern, which only
            // says how the date is to be shown.
            if (const auto d = VbDatumLesen(text, kurzesDatumsmuster(g.locale), g))
                return VbDatumFormat(QDateTime(*d, QTime(0, 0)), muster, g);
            return text;
        }
        return text;
    }
    bool ok = false;
    const double z = wert.toDouble(&ok);
    if (ok)
        return VbZahlFormat(z, muster, g);
    return wert.toString();
}

std::optional<double> VbZahlLesen(const QString& text, const VbGebiet& g, const QString& muster)
{
    // Works down a copy: unit text, currency sign, percent sign and spaces come off first, then
    // the sign, and what is left must be digits with valid separators. Anything else gives no
    // value rather than a partial one.
    QString s = text;
    // The pattern's literal text (units such as " mm") is not part of the number.
    if (!muster.isEmpty() && benannt(muster) == Name::Keiner) {
        for (const QString& abschnitt : abschnitte(muster)) {
            QString lauf;
            // Removes the gathered literal from the input. The tokenizer gives unquoted text one
            // character at a time, so " mm" has to be put together again before it can be found as
            // a unit.
            auto weg = [&]() {
                const QString l = lauf.trimmed();
                lauf.clear();
                // A run made up only of signs, brackets and spaces is kept in the input, since it
                // may tell that the number is negative, as the brackets in "(0.00)" do.
                bool nurZeichen = true;
                for (QChar c : l)
                    if (!QStringLiteral("-+() ").contains(c))
                        nurZeichen = false;
                if (!l.isEmpty() && !nurZeichen)
                    s.replace(l, QString());
            };
            for (const Token& k : zahlTokens(abschnitt)) {
                if (k.art == Token::Literal)
                    lauf += k.text;
                else
                    weg();
            }
            // A unit at the end of the section has no token behind it that would trigger the
            // removal.
            weg();
        }
    }
    if (!g.waehrung.isEmpty())
        s.replace(g.waehrung, QString());
    bool prozent = false;
    if (s.contains(u'%')) {
        prozent = true;
        s.remove(u'%');
    }
    // All spaces go, so "1 234" reads as 1234 whichever group separator the region has.
    QString k;
    for (QChar c : s)
        if (!c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F))
            k += c;
    if (k.isEmpty())
        return std::nullopt;
    bool negativ = false;
    // Brackets, a leading sign or a trailing minus are accepted, but only one of them is taken
    // off. In "(-5)" the minus is left over and fails the digit test below.
    if (k.startsWith(u'(') && k.endsWith(u')')) {
        negativ = true;
        k = k.mid(1, k.size() - 2);
    } else if (k.startsWith(u'-') || k.startsWith(u'+')) {
        negativ = k[0] == u'-';
        k.remove(0, 1);
    } else if (k.endsWith(u'-')) {
        negativ = true;
        k.chop(1);
    }
    if (k.isEmpty())
        return std::nullopt;
    // A second decimal separator makes the text unreadable.
    const int dp = int(k.indexOf(g.dezimal));
    if (dp >= 0 && k.indexOf(g.dezimal, dp + 1) >= 0)
        return std::nullopt;
    QString ganz = dp >= 0 ? k.left(dp) : k;
    const QString bruch = dp >= 0 ? k.mid(dp + 1) : QString();
    for (QChar c : bruch)
        if (!c.isDigit())
            return std::nullopt;
    // Groups must be complete: one to three digits in the first and exactly three in the others.
    // With "." as group separator "1.234" reads as 1234, while "1.5" is refused instead of being
    // taken for 15.
    if (!g.tausender.isNull() && g.tausender != g.dezimal && ganz.contains(g.tausender)) {
        const QStringList gruppen = ganz.split(g.tausender);
        for (int i = 0; i < gruppen.size(); ++i) {
            const int l = int(gruppen[i].size());
            if ((i == 0 && (l < 1 || l > 3)) || (i > 0 && l != 3))
                return std::nullopt;
        }
        ganz = gruppen.join(QString());
    }
    for (QChar c : ganz)
        if (!c.isDigit())
            return std::nullopt;
    if (ganz.isEmpty() && bruch.isEmpty())
        return std::nullopt;
    bool ok = false;
    double z = (QStringLiteral("0") + ganz + QStringLiteral(".") + bruch + QStringLiteral("0")).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (prozent)
        z /= 100;
    return negativ ? -z : z;
}

std::optional<QDate> VbDatumLesen(const QString& text, const QString& muster, const VbGebiet& g, const QDate& heute)
{
    // Order of day, month and year in the pattern.
    QString reihe;
    {
        // A named, empty or non-date pattern says nothing of the order, so the locale's short date
        // is used for it.
        const QString m = muster.trimmed().isEmpty() || IstDatumsmuster(muster) == false || benannt(muster) != Name::Keiner
                              ? kurzesDatumsmuster(g.locale) : muster;
        for (const DToken& k : datumTokens(m, g)) {
            QChar c;
            if (k.art == DToken::Tag)
                c = u'd';
            else if (k.art == DToken::Monat)
                c = u'm';
            else if (k.art == DToken::Jahr2 || k.art == DToken::Jahr4)
                c = u'y';
            if (!c.isNull() && !reihe.contains(c))
                reihe += c;
        }
        // Fields the pattern lacks are put at the end, so reihe holds each of the three letters
        // exactly once: "mm/yyyy" gives "myd". The indexing below depends on this.
        for (QChar c : QStringLiteral("dmy"))
            if (!reihe.contains(c))
                reihe += c;
    }
    QStringList zahlen;
    int monatName = 0;
    QString lauf;
    bool buchstaben = false;
    // Closes the current run of digits or letters. Digits go to zahlen; letters must begin a month
    // name with at least three characters, or the whole text is refused. An empty run is fine, so
    // separators may follow one another.
    auto ende = [&]() -> bool {
        if (lauf.isEmpty())
            return true;
        if (buchstaben) {
            const QString n = lauf.toLower();
            for (int m = 1; m <= 12 && monatName == 0; ++m) {
                const QString lang = g.locale.monthName(m, QLocale::LongFormat).toLower();
                const QString allein = g.locale.standaloneMonthName(m, QLocale::LongFormat).toLower();
                if (n.size() >= 3 && (lang.startsWith(n) || allein.startsWith(n)))
                    monatName = m;
            }
            lauf.clear();
            return monatName != 0;
        }
        zahlen << lauf;
        lauf.clear();
        return true;
    };
    for (QChar c : text.trimmed()) {
        const bool b = c.isLetter();
        if (c.isDigit() || b) {
            // A change between digits and letters ends a run as a separator does, so "5mar2024"
            // falls into 5, mar and 2024.
            if (!lauf.isEmpty() && b != buchstaben && !ende())
                return std::nullopt;
            buchstaben = b;
            lauf += c;
        } else if (!ende()) {
            return std::nullopt;
        }
    }
    if (!ende())
        return std::nullopt;

    // The year of heute stands in when the text gives none. Day and month stay 0 if not found,
    // which the date check at the end refuses.
    int tag = 0, monat = 0, jahr = heute.year();
    bool jahrDa = false;
    QString jahrText;
    if (monatName) {
        monat = monatName;
        // The name has settled the month, so the numbers fill the other two fields in their order:
        // "5 March 2024" with "dmy" gives day 5 and year 2024.
        QString rest = reihe;
        rest.remove(u'm');
        if (zahlen.isEmpty() || zahlen.size() > 2)
            return std::nullopt;
        for (int i = 0; i < zahlen.size(); ++i) {
            if (rest[i] == u'd')
                tag = zahlen[i].toInt();
            else {
                jahrText = zahlen[i];
                jahrDa = true;
            }
        }
    } else {
        const int laenge = zahlen.size() == 1 ? int(zahlen[0].size()) : 0;
        if (laenge == 4 || laenge == 6 || laenge == 8) {
            // Digits without separators: two for day and month each, the rest for the year.
            const QString z = zahlen[0];
            // "0503" has no year and is split by day and month only. In the order "dmy", "050324"
            // gives 05, 03 and 24; in "ymd", "20240305" gives 2024, 03 and 05.
            QString r = reihe;
            if (laenge == 4)
                r.remove(u'y');
            QStringList teile;
            int pos = 0;
            for (QChar c : r) {
                const int l = c == u'y' ? laenge - 4 : 2;
                teile << z.mid(pos, l);
                pos += l;
            }
            zahlen = teile;
        }
        if (zahlen.size() < 2 || zahlen.size() > 3)
            return std::nullopt;
        // Two numbers are day and month in the given order, without a year.
        QString r = reihe;
        if (zahlen.size() == 2)
            r.remove(u'y');
        for (int i = 0; i < zahlen.size(); ++i) {
            if (r[i] == u'd')
                tag = zahlen[i].toInt();
            else if (r[i] == u'm')
                monat = zahlen[i].toInt();
            else {
                jahrText = zahlen[i];
                jahrDa = true;
            }
        }
    }
    if (jahrDa) {
        jahr = jahrText.toInt();
        // Years written with one or two digits fall between 1930 and 2029: 29 becomes 2029, 30
        // becomes 1930.
        if (jahrText.size() <= 2)
            jahr += jahr < 30 ? 2000 : 1900;
    }
    // The calendar check refuses days such as 30 February. Years below 100 can still arrive from
    // longer text such as "050", and they are refused too.
    const QDate d(jahr, monat, tag);
    if (!d.isValid() || jahr < 100)
        return std::nullopt;
    return d;
}

QString KurzesDatumsmuster(const QLocale& l) { return kurzesDatumsmuster(l); }

double DatumZuOle(const QDateTime& d)
{
    static const QDate basis(1899, 12, 30);
    const double tage = double(basis.daysTo(d.date()));
    const double bruch = d.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the fraction is taken away, because it counts the time of day forward
    // whatever the sign: 29 December 1899 at 6:00 is -1.25. OleZuDatum undoes this by splitting
    // off the whole days first.
    return tage >= 0 ? tage + bruch : tage - bruch;
}

QDateTime OleZuDatum(double tage)
{
    static const QDate basis(1899, 12, 30);
    const double ganz = std::trunc(tage);
    const double bruch = std::fabs(tage - ganz);
    qint64 ms = qint64(std::llround(bruch * 86400000.0));
    QDate d = basis.addDays(qint64(ganz));
    // Rounding to milliseconds can reach a full 24 hours, which QTime cannot hold. 1.9999999999
    // therefore becomes midnight of day 2.
    if (ms >= 86400000) {
        ms -= 86400000;
        d = d.addDays(tage >= 0 ? 1 : -1);
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
