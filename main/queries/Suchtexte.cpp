/*
 * Writes and takes apart the SQL text used for searching: full-text and from/to conditions, sort
 * clauses and the queries behind value lists. User input passes through vonBisWert, which makes a
 * literal by field type, and names pass through SuchnameKlammern or are bracketed in place.
 * VonBisEingabe packs the from/to rows into one string, and VonBisStueck gets a single row back
 * out of it. Existing statements are cut at keywords located by SqlSchluesselwortFinden. The
 * functions share no state and can be called in any order.
 */
#include "Suchtexte.h"

#include "VbFormat.h"
#include "startup/SqlTexte.h"

#include <QDate>

namespace {

constexpr int kBoolean = 1, kDouble = 7, kDate = 8, kLongBinary = 11, kMemo = 12;

QString textLiteral(const QString& wert)
{
    return QLatin1Char('\'') + QString(wert).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

std::optional<bool> wahrheitswertLesen(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* ja : {"Ja", "Wahr", "True", "-1", "1", "An", "Yes"})
        if (t.compare(QLatin1String(ja), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* nein : {"Nein", "Falsch", "False", "0", "Aus", "No"})
        if (t.compare(QLatin1String(nein), Qt::CaseInsensitive) == 0)
            return false;
    return std::nullopt;
}

// One from or to value as SQL, by the field's type; no value (and the message) when it does
// not read as that type.
std::optional<QString> vonBisWert(const QString& eingabe, int typ, const QString& feld, QString* fehler)
{
    // Numbers, dates and Yes/No values are read without outer blanks. The error message and the
    // quoted text use the input exactly as typed.
    const QString text = eingabe.trimmed();
    // Returns the empty optional itself, so a branch can report and leave in one statement. The
    // message names field and input, because several rows may have been filled in.
    auto abgelehnt = [&](const QString& erwartet) -> std::optional<QString> {
        if (fehler)
            *fehler = erwartet + QStringLiteral("\r\rFeld: ") + feld + QStringLiteral("\rEingabewert: ") + eingabe;
        return std::nullopt;
    };
    if (typ >= 3 && typ <= kDouble) {
        const std::optional<double> zahl = VbZahlLesen(text);
        if (!zahl)
            return abgelehnt(QStringLiteral("Es wurde kein numerischer Wert eingegeben!"));
        return QString::number(*zahl, 'g', 15);
    }
    if (typ == kDate) {
        const std::optional<QDate> datum = VbDatumLesen(text, KurzesDatumsmuster());
        if (!datum)
            return abgelehnt(QStringLiteral("Es wurde kein Datumswert eingegeben!"));
        // Jet reads a date between # signs month first, so 3 April 2024 must be written
        // #04-03-2024#, whatever the user's regional settings are.
        return QLatin1Char('#') + datum->toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char('#');
    }
    if (typ == kBoolean) {
        const std::optional<bool> ja = wahrheitswertLesen(text);
        if (!ja)
            return abgelehnt(QStringLiteral("Es wurde kein Wahrheitswert (Ja/Nein) eingegeben!"));
        return *ja ? QStringLiteral("True") : QStringLiteral("False");
    }
    // Type codes not handled above are compared as text.
    return textLiteral(eingabe);
}

// Letters are meant in the Unicode sense, so Straße_2 is simple. 2Wahl, Plz-Ort and an empty name
// are not and get brackets.
bool istEinfacherName(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

} // namespace

QString SuchnameKlammern(const QString& name)
{
    // A name already in brackets is returned unchanged, so bracketing twice does no harm.
    if (istEinfacherName(name) || (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))))
        return name;
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString QualifizierterSuchname(const QString& tabelleFeld)
{
    // Only the first dot separates, and each part is bracketed by its own need: Kunden.Plz Ort
    // becomes Kunden.[Plz Ort]. With nothing before the dot, the field stands alone.
    const qsizetype punkt = tabelleFeld.indexOf(QLatin1Char('.'));
    if (punkt < 0)
        return SuchnameKlammern(tabelleFeld);
    const QString tabelle = tabelleFeld.left(punkt);
    const QString feld = tabelleFeld.mid(punkt + 1);
    if (tabelle.isEmpty())
        return SuchnameKlammern(feld);
    return SuchnameKlammern(tabelle) + QLatin1Char('.') + SuchnameKlammern(feld);
}

QString VolltextBedingung(const QStringList& feldnamen, const QString& begriff)
{
    // An empty term would match everything and an empty field list would leave empty parentheses,
    // so both give no condition.
    if (begriff.isEmpty() || feldnamen.isEmpty())
        return QString();
    QStringList teile;
    for (const QString& name : feldnamen)
        teile << SuchnameKlammern(name);
    const QString muster = QString(begriff).replace(QLatin1Char('\''), QStringLiteral("''"));
    // The fields are joined with &, which in Jet treats Null as empty text, so one empty field
    // does not hide hits in the others. Name and Ort with O'Neil give (Name&Ort) LIKE '*O''Neil*'
    // and a closing blank.
    return QLatin1Char('(') + teile.join(QLatin1Char('&')) + QStringLiteral(") LIKE '*") + muster + QStringLiteral("*' ");
}

std::optional<QString> VonBisBedingung(const QList<VonBisZeile>& zeilen, QString* fehler)
{
    QStringList teile;
    for (const VonBisZeile& z : zeilen) {
        const QString name = QualifizierterSuchname(z.Feld);
        // Each side is optional: 10 and 20 for Umsatz give Umsatz >= 10 AND Umsatz <= 20, while a
        // blank cell adds nothing.
        for (const bool von : {true, false}) {
            const QString& zelle = von ? z.Von : z.Bis;
            if (zelle.trimmed().isEmpty())
                continue;
            const std::optional<QString> wert = vonBisWert(zelle, z.Typ, z.Feld, fehler);
            // One unreadable value rejects the whole condition, so no search runs on half of the
            // input. Rows that are all blank give an empty text instead, which is a valid result.
            if (!wert)
                return std::nullopt;
            teile << name + (von ? QStringLiteral(" >= ") : QStringLiteral(" <= ")) + *wert;
        }
    }
    return teile.join(QStringLiteral(" AND "));
}

QString VonBisEingabe(const QList<VonBisZeile>& zeilen)
{
    QStringList stuecke;
    // Blank rows are written too, as a lone semicolon, so that a row's position stays its index
    // for VonBisStueck. Two rows can read 10;20@;5.
    for (const VonBisZeile& z : zeilen)
        stuecke << z.Von + QLatin1Char(';') + z.Bis;
    return stuecke.join(QLatin1Char('@'));
}

QPair<QString, QString> VonBisStueck(const QString& eingabe, int n)
{
    const QStringList stuecke = eingabe.split(QLatin1Char('@'));
    // An index out of range and an empty piece both give two empty texts. From 10;20@;5 index 1
    // yields an empty start and 5.
    if (eingabe.isEmpty() || n < 0 || n >= stuecke.size() || stuecke[n].isEmpty())
        return {};
    const QString& s = stuecke[n];
    const qsizetype p = s.indexOf(QLatin1Char(';'));
    if (p < 0)
        return {s, QString()};
    return {s.left(p), s.mid(p + 1)};
}

std::optional<QString> SelektionAusAbfrage(const QString& sql)
{
    qsizetype ende = 0;
    // No WHERE gives no value, which differs from a WHERE with nothing behind it. On a hit, ende
    // marks where the condition text begins.
    if (SqlSchluesselwortFinden(sql, QStringLiteral("WHERE"), &ende) < 0)
        return std::nullopt;
    QString rest = sql.mid(ende);
    // A sort or grouping of the stored query would stand inside the data window's WHERE.
    for (const char* wort : {"ORDER BY", "GROUP BY", "HAVING"}) {
        const qsizetype p = SqlSchluesselwortFinden(rest, QLatin1String(wort));
        // Each pass shortens what the next one searches, so the text ends at the earliest of the
        // three words in whatever order they stand.
        if (p >= 0)
            rest.truncate(p);
    }
    return rest.remove(QLatin1Char(';')).trimmed();
}

QString SortierungSetzen(const QString& sql, const QStringList& eintraege)
{
    // An old sort clause is cut off first, so the statement never ends up with two. Without
    // entries the result is the statement unsorted.
    const qsizetype o = SqlSchluesselwortFinden(sql, QStringLiteral("ORDER BY"));
    QString basis = (o >= 0 ? sql.left(o) : sql).trimmed();
    if (eintraege.isEmpty())
        return basis;
    QStringList teile;
    for (const QString& eintrag : eintraege) {
        const bool absteigend = eintrag.startsWith(QLatin1Char('-'));
        // Skips the sign and its blank: "- Kunden.Name" becomes [Kunden].[Name] DESC. Entries
        // without a minus sort ascending.
        const QString feld = eintrag.mid(2);
        const qsizetype punkt = feld.indexOf(QLatin1Char('.'));
        const QString tabelle = punkt >= 0 ? feld.left(punkt) : QString();
        const QString name = punkt >= 0 ? feld.mid(punkt + 1) : feld;
        const QString geklammert = tabelle.isEmpty() ? QLatin1Char('[') + name + QLatin1Char(']')
                                                     : QLatin1Char('[') + tabelle + QStringLiteral("].[") + name + QLatin1Char(']');
        teile << QLatin1Char(' ') + geklammert + (absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    return basis + QStringLiteral(" Order By ") + teile.join(QStringLiteral(", "));
}

QString AlteSortierung(const QString& sql)
{
    qsizetype ende = 0;
    if (SqlSchluesselwortFinden(sql, QStringLiteral("ORDER BY"), &ende) < 0)
        return QString();
    // Gives only what follows the keyword, directions included, so the keyword has to be added
    // again for reuse.
    return sql.mid(ende).trimmed();
}

QString SuchwerteSql(const QString& tabelle, const QString& feld)
{
    // The brackets are always added here, so both names must come in without them.
    return QStringLiteral("SELECT DISTINCT [") + feld + QStringLiteral("] From [") + tabelle + QLatin1Char(']');
}

QString F6WerteSql(const QString& tabelle, const QString& feld, int typ)
{
    // An empty statement tells the caller that there is no value list for these types.
    if (typ == kBoolean || typ == kLongBinary)
        return QString();
    const QString f = QLatin1Char('[') + feld + QLatin1Char(']');
    // Drops blank values and also Null, because Trim of Null stays Null and the comparison is then
    // not true.
    const QString w = QStringLiteral(" FROM [") + tabelle + QStringLiteral("] WHERE Trim(") + f + QStringLiteral(") <> ''");
    // Under DISTINCT Jet cuts memo text to 255 characters, so memos are listed in full, unsorted
    // and possibly repeated.
    if (typ == kMemo)
        return QStringLiteral("SELECT ") + f + w;
    return QStringLiteral("SELECT DISTINCT ") + f + w + QStringLiteral(" ORDER BY ") + f;
}
