/*
 * Turns typed values into SQL text and works out the values of a count-up run, without keeping any
 * state. RegelHinzufuegen takes a SET value from aenderungswert or a start value from
 * startwertText, depending on the mode, and appends it to the rules. Aktionsanweisung wraps a SET
 * list into a statement, while HochzaehlregelnLesen cuts count-up lines apart again by character
 * position, so the line written and the offsets read have to change together. HochzaehlStartwert
 * and HochzaehlFolgewert then supply the first value and the ones after it. Input that cannot be
 * read comes back as an empty optional.
 */
#include "globalchange/Aktionstexte.h"

#include "startup/Hochzaehlen.h"
#include "startup/SqlTexte.h"
#include "startup/Texte.h"

#include "VbFormat.h"
#include "Wert.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {
// The range checks below rely on the numeric types lying without a gap between kByte and kDouble;
// the types 4 to 6 have no name here but count as numbers.
constexpr int kBoolean = 1, kByte = 2, kInteger = 3, kDouble = 7, kDate = 8, kText = 10, kMemo = 12;

const QString kZeilenende = QStringLiteral("\r\n");

// Doubling keeps a quote in the value from ending the literal. The copy is needed because replace
// changes the string it is called on.
QString textLiteral(const QString& wert)
{
    return QLatin1Char('\'') + QString(wert).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Anything outside the two lists, such as "2" or an empty text, gives no value instead of counting
// as No.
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

std::optional<QDate> datumLesen(const QString& text) { return VbDatumLesen(text.trimmed(), KurzesDatumsmuster()); }

// HochzaehlStartwert reads this form back at fixed positions, so the pattern must keep its ten
// characters between the signs.
QString datumLiteral(const QDate& d) { return QLatin1Char('#') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#'); }

bool istZahl(int typ) { return typ >= kByte && typ <= kDouble; }

// Lets a caller report and return in one expression; the message is dropped when fehler is null.
std::optional<QString> abgelehnt(QString* fehler, const char* meldung)
{
    if (fehler)
        *fehler = QString::fromUtf8(meldung);
    return std::nullopt;
}

// The value of a change rule as the statement takes it.
std::optional<QString> aenderungswert(int typ, const QString& wert, QString* fehler)
{
    // Tested before the type, so the word typed for a text field gives the SQL value Null and not
    // the quoted text 'Null'.
    if (wert.trimmed().compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Null");
    if (typ == kText || typ == kMemo)
        return textLiteral(wert);
    if (typ == kDate) {
        const std::optional<QDate> d = datumLesen(wert);
        if (!d)
            return abgelehnt(fehler, "Es wurde kein Datumswert eingegeben!");
        return datumLiteral(*d);
    }
    if (istZahl(typ)) {
        const std::optional<double> z = VbZahlLesen(wert.trimmed());
        if (!z)
            return abgelehnt(fehler, "Es wurde kein numerischer Wert eingegeben!");
        // QString::number writes a decimal point whatever the locale, as SQL needs it; 15 digits
        // are kept.
        return QString::number(*z, 'g', 15);
    }
    if (typ == kBoolean) {
        const std::optional<bool> ja = wahrheitswertLesen(wert);
        if (!ja)
            return abgelehnt(fehler, "Es wurde kein Wahrheitswert (Ja/Nein) eingegeben!");
        return *ja ? QStringLiteral("True") : QStringLiteral("False");
    }
    return textLiteral(wert);
}

// The start value of a count-up line: as typed, a date as #yyyy-mm-dd#. A number or date that
// does not read is refused here already, so a run never meets it.
std::optional<QString> startwertText(int typ, const QString& wert, QString* fehler)
{
    if (typ == kDate) {
        const std::optional<QDate> d = datumLesen(wert);
        if (!d)
            return abgelehnt(fehler, "Es wurde kein Datumswert eingegeben!");
        return datumLiteral(*d);
    }
    if (istZahl(typ) && !VbZahlLesen(wert.trimmed()))
        return abgelehnt(fehler, "Es wurde kein numerischer Wert eingegeben!");
    // Numbers and texts stay as typed, without quotes, because they go into a count-up line and
    // not into a statement. HochzaehlStartwert converts them later.
    return wert;
}

std::optional<double> zahlLesen(const QString& text)
{
    const QString t = text.trimmed();
    if (const std::optional<double> z = VbZahlLesen(t))
        return z;
    // A start value written with a decimal point, as another locale or the rules box may hold it.
    bool ok = false;
    const double z = t.toDouble(&ok);
    return ok ? std::optional<double>(z) : std::nullopt;
}
} // namespace

std::optional<QString> RegelHinzufuegen(Aktionsart art, const QString& regeln, const QString& feld, int typ, const QString& wert,
                                        QString* fehler)
{
    const bool hochzaehlen = art == Aktionsart::Hochzaehlen;
    const std::optional<QString> v = hochzaehlen ? startwertText(typ, wert, fehler) : aenderungswert(typ, wert, fehler);
    if (!v)
        return std::nullopt;
    QString text = regeln;
    if (!text.isEmpty())
        text += hochzaehlen ? kZeilenende : QStringLiteral(", ");
    const QString name = SortfeldKlammern(feld).trimmed();
    // "Hochzählen:" fills the positions 0 to 10 and the blank position 11; HochzaehlregelnLesen
    // counts on exactly this prefix.
    if (hochzaehlen)
        text += QStringLiteral("Hochz\u00e4hlen: ") + name + QStringLiteral(" > Startwert: ") + *v;
    else
        text += name + QStringLiteral(" = ") + *v;
    return text;
}

QString Aktionsanweisung(Aktionsart art, const QString& tabelle, const QString& regeln, const QString& selektion)
{
    QString sql = art == Aktionsart::Loeschen ? QStringLiteral("DELETE * FROM ") + NameInKlammern(tabelle)
                                              : QStringLiteral("UPDATE ") + NameInKlammern(tabelle) + QStringLiteral(" SET ") + regeln;
    if (!selektion.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + selektion;
    return sql;
}

QList<Hochzaehlregel> HochzaehlregelnLesen(const QString& regeln)
{
    QList<Hochzaehlregel> out;
    // The pair stands first in the pattern, otherwise CR LF would count as two line ends. A text
    // edit hands its lines back with LF alone, so that form has to work too.
    static const QRegularExpression zeilenende(QStringLiteral("\r\n|\n|\r"));
    for (const QString& zeile : regeln.split(zeilenende)) {
        const QString l = zeile.trimmed();
        Hochzaehlregel r;
        // The field stands from the 12th character (the blank after "Hochzählen:") up to the
        // first ">" after it; the start value behind the first ":" from the 13th character on.
        const qsizetype pfeil = l.indexOf(QLatin1Char('>'), 11);
        QString feld = pfeil >= 0 ? l.mid(11, pfeil - 11).trimmed() : l.mid(11).trimmed();
        // The length test keeps a lone bracket from being cut as if it were a pair.
        if (feld.size() >= 2 && feld.startsWith(QLatin1Char('[')) && feld.endsWith(QLatin1Char(']')))
            feld = feld.mid(1, feld.size() - 2);
        r.Feld = feld;
        const qsizetype doppelpunkt = l.indexOf(QLatin1Char(':'), 12);
        r.Startwert = doppelpunkt >= 0 ? l.mid(doppelpunkt + 1).trimmed() : QString();
        out.append(r);
    }
    return out;
}

// The range starts at kInteger, so byte fields are left out here although istZahl takes them as
// numbers.
bool HochzaehlTypGespeichert(int typ) { return (typ >= kInteger && typ <= kDouble) || typ == kDate || typ == kText || typ == kMemo; }

std::optional<QVariant> HochzaehlStartwert(int typ, const QString& startwert)
{
    if (typ >= kInteger && typ <= kDouble) {
        const std::optional<double> z = zahlLesen(startwert);
        if (!z)
            return std::nullopt;
        return QVariant(*z);
    }
    if (typ == kDate) {
        const QString t = startwert.trimmed();
        const QDate d = QDate::fromString(t.mid(1, 10), QStringLiteral("yyyy-MM-dd"));
        if (!t.startsWith(QLatin1Char('#')) || !d.isValid())
            return std::nullopt;
        return QVariant(QDateTime(d, QTime(0, 0)));
    }
    if (typ == kText || typ == kMemo)
        return QVariant(startwert);
    return std::nullopt;
}

QVariant HochzaehlFolgewert(int typ, const QVariant& gespeichert, const QVariant& zugewiesen)
{
    if (typ == kText || typ == kMemo) {
        if (!zugewiesen.isValid() || IstNull(zugewiesen))
            return zugewiesen;
        return QVariant(TextHochzaehlen(zugewiesen.toString()));
    }
    if (!gespeichert.isValid() || IstNull(gespeichert))
        return gespeichert;
    if (typ == kDate) {
        const QDate d = gespeichert.toDateTime().date();
        // addDays carries over the ends of months and years, and the time of day is set back to
        // midnight.
        return QVariant(QDateTime(d.addDays(1), QTime(0, 0)));
    }
    if (typ >= kInteger && typ <= kDouble)
        return QVariant(gespeichert.toDouble() + 1);
    return gespeichert;
}
