/*
 * Builds the SELECT statement, value lists, join and sort entries and single search conditions as
 * plain text from what the user picked or typed. SqlTextErstellen adds its clauses in a fixed
 * order; VerknuepfungsEintrag and SortEintrag write the strings it expects in the draft's join and
 * sort lists. BedingungBilden turns one typed value into a literal for the field's type, and
 * SelektionErweitern chains such conditions. No state is kept between calls. Typed input that
 * cannot be read comes back as an empty optional or, for TOP, as no clause.
 */
#include "Abfragetexte.h"

#include "VbFormat.h"
#include "startup/SqlTexte.h"
#include "startup/Texte.h"

#include <cmath>
#include <limits>

namespace {

// "x, y, " loses its last two characters.
QString ohneLetztes(QString text, int zeichen)
{
    // The cut is limited to the text's length, so a list without entries stays empty.
    text.chop(std::min<qsizetype>(zeichen, text.size()));
    return text;
}

QString tabellenname(const QString& name)
{
    return name.contains(QLatin1Char(' ')) ? QLatin1Char('[') + name + QLatin1Char(']') : name;
}

// Empty, unreadable, zero and negative entries all give no TOP part. The result starts with a
// blank and ends without one, so the callers add the blank that follows.
QString topTeil(const QString& topN, bool prozent)
{
    const std::optional<int> n = TopNLesen(topN);
    if (!n || *n < 1)
        return QString();
    return QStringLiteral(" TOP ") + QString::number(*n) + (prozent ? QStringLiteral(" PERCENT") : QString());
}

QString textLiteral(const QString& wert)
{
    // Doubling the quote keeps it inside the literal: O'Neil becomes 'O''Neil'.
    return QLatin1Char('\'') + QString(wert).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Text that matches neither list, an empty one included, is no value rather than False, so the
// caller can report it.
std::optional<bool> wahrheitswertLesen(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* ja : {"Ja", "Wahr", "True", "-1", "1", "An", "On", "Yes"})
        if (t.compare(QLatin1String(ja), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* nein : {"Nein", "Falsch", "False", "0", "Aus", "Off", "No"})
        if (t.compare(QLatin1String(nein), Qt::CaseInsensitive) == 0)
            return false;
    return std::nullopt;
}

// kByte and kDouble are used as the ends of a range: codes 2 through 7 all count as numbers.
constexpr int kBoolean = 1, kByte = 2, kDouble = 7, kDate = 8, kText = 10, kMemo = 12;

} // namespace

std::optional<int> TopNLesen(const QString& text)
{
    const std::optional<double> zahl = VbZahlLesen(text.trimmed());
    if (!zahl)
        return std::nullopt;
    // Half-way values go to the even neighbour, as the conversion to an integer always did.
    const double gerundet = std::nearbyint(*zahl);
    // Tested after rounding and before the cast: 32767.4 passes as 32767, while 32767.5 rounds to
    // 32768 and gives no value.
    if (gerundet < std::numeric_limits<qint16>::min() || gerundet > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return int(gerundet);
}

QString SqlTextErstellen(const SelectEntwurf& e)
{
    QString sql = QStringLiteral("SELECT ");
    // topTeil brings its own leading blank, hence the two blanks after SELECT.
    const QString top = topTeil(e.TopN, e.TopProzent);
    if (!top.isEmpty())
        sql += top + QLatin1Char(' ');

    QString spalten;
    if (!e.Felder.isEmpty()) {
        for (const QString& feld : e.Felder)
            spalten += SortfeldKlammern(feld) + QStringLiteral(", ");
    } else {
        for (const QString& tabelle : e.Tabellen)
            spalten += SortfeldKlammern(tabelle) + QStringLiteral(".*, ");
    }
    sql += ohneLetztes(spalten, 2);

    QString von;
    for (const QString& tabelle : e.Tabellen)
        von += tabellenname(tabelle) + QStringLiteral(", ");
    sql += QStringLiteral(" FROM ") + ohneLetztes(von, 2);

    const QString bedingungen = e.Bedingungen.trimmed();
    // The free conditions get their own parentheses so that an OR among them cannot take in the
    // joins: (a OR b) AND (A.x = B.y).
    if (!bedingungen.isEmpty() || !e.Verknuepfungen.isEmpty()) {
        sql += QStringLiteral(" WHERE ");
        if (!bedingungen.isEmpty())
            sql += QLatin1Char('(') + bedingungen + QLatin1Char(')');
        if (!e.Verknuepfungen.isEmpty()) {
            if (!bedingungen.isEmpty())
                sql += QStringLiteral(" AND ");
            // Each join is followed by a blank and only the last one is cut, so two joins read
            // (A.x = B.y  AND B.z = C.w) with two blanks before AND.
            QString teil = QStringLiteral("(");
            for (qsizetype i = 0; i < e.Verknuepfungen.size(); ++i)
                teil += (i > 0 ? QStringLiteral(" AND ") : QString()) + e.Verknuepfungen[i] + QLatin1Char(' ');
            sql += ohneLetztes(teil, 1) + QLatin1Char(')');
        }
    }

    if (!e.Sortierung.isEmpty()) {
        QString ordnung;
        for (const QString& eintrag : e.Sortierung) {
            // The blank after the sign makes SortfeldKlammern bracket table and field. The sign
            // stays in front and mid(1) drops it, so "+ Kunden.Name" ends as " [Kunden].[Name]
            // ASC". An entry without a plus sorts descending.
            const QString geklammert = SortfeldKlammern(eintrag);
            ordnung += geklammert.mid(1) + (geklammert.startsWith(QLatin1Char('+')) ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) +
                       QStringLiteral(", ");
        }
        sql += QStringLiteral(" ORDER BY ") + ohneLetztes(ordnung, 2);
    }
    return sql;
}

QString WertelisteSql(const QString& feldeintrag, const QString& topN, bool topProzent)
{
    // Split at the first dot: Kunden.Ort with TOP 5 gives SELECT DISTINCT TOP 5 [Ort] From Kunden.
    const qsizetype punkt = feldeintrag.indexOf(QLatin1Char('.'));
    const QString feld = punkt >= 0 ? feldeintrag.mid(punkt + 1) : feldeintrag;
    const QString tabelle = punkt >= 0 ? feldeintrag.left(punkt) : QString();
    // A table whose name holds a blank is bracketed, so its value list can be read too.
    return QStringLiteral("SELECT DISTINCT") + topTeil(topN, topProzent) + QLatin1Char(' ') + NameInKlammern(feld) +
           QStringLiteral(" From ") + tabellenname(tabelle);
}

QString VerknuepfungsEintrag(const QString& tabelle1, const QString& feld1, const QString& tabelle2, const QString& feld2)
{
    return SortfeldKlammern(tabelle1 + QLatin1Char('.') + feld1) + QStringLiteral(" = ") + SortfeldKlammern(tabelle2 + QLatin1Char('.') + feld2);
}

QString SortEintrag(bool aufsteigend, const QString& feldeintrag)
{
    // The sign must be the first character and one blank must follow: SqlTextErstellen and
    // SortierungSetzen choose the direction by the sign, and the latter skips exactly two
    // characters.
    return (aufsteigend ? QStringLiteral("+ ") : QStringLiteral("- ")) + feldeintrag;
}

std::optional<QString> BedingungBilden(const QString& feldname, int typ, const QString& suchoperator, const QString& wert,
                                       QString* fehler)
{
    QString text;
    // Like is tested ahead of the type, so a pattern such as 12* on a number field is quoted
    // instead of being refused as no number.
    const bool muster = suchoperator.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0;
    if (typ == kText || typ == kMemo || muster) {
        text = textLiteral(wert);
    } else if (typ == kDate) {
        const std::optional<QDate> datum = VbDatumLesen(wert.trimmed(), KurzesDatumsmuster());
        if (!datum) {
            if (fehler)
                *fehler = QStringLiteral("Es wurde kein Datumswert eingegeben!");
            return std::nullopt;
        }
        text = QLatin1Char('#') + datum->toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#');
    } else if (typ >= kByte && typ <= kDouble) {
        const std::optional<double> zahl = VbZahlLesen(wert.trimmed());
        if (!zahl) {
            if (fehler)
                *fehler = QStringLiteral("Es wurde kein numerischer Wert eingegeben!");
            return std::nullopt;
        }
        // QString::number ignores the locale, so 3,5 typed under German settings is written 3.5,
        // as SQL needs it.
        text = QString::number(*zahl, 'g', 15);
    } else if (typ == kBoolean) {
        const std::optional<bool> ja = wahrheitswertLesen(wert);
        if (!ja) {
            if (fehler)
                *fehler = QStringLiteral("Es wurde kein Wahrheitswert (Ja/Nein) eingegeben!");
            return std::nullopt;
        }
        text = *ja ? QStringLiteral("True") : QStringLiteral("False");
    } else {
        text = textLiteral(wert);
    }
    return (QLatin1Char('(') + SortfeldKlammern(feldname) + QLatin1Char(' ') + suchoperator + QLatin1Char(' ') + text + QLatin1Char(')'))
        .trimmed();
}

QString SelektionErweitern(const QString& selektion, const QString& bedingung, bool oder)
{
    // The first condition stands alone. Later ones are appended as they are, so SQL's precedence
    // decides: a OR b AND c means a OR (b AND c).
    if (selektion.isEmpty())
        return bedingung;
    return selektion + (oder ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + bedingung;
}

QStringList Suchoperatoren()
{
    return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
            QStringLiteral("<="), QStringLiteral("Like")};
}
