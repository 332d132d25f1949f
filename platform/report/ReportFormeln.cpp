/*
 * Fills the placeholders in braces of a report project with values and expression results, and
 * keeps the running totals for table footers. uebersetzen comes first: it checks the project's
 * texts and builds the lists of columns and totals that the cell, footer and counting calls use.
 * Values come through the lookup given to the constructor and are asked for anew each time, so a
 * result belongs to the row the lookup stands on. An error found in translation stops it with a
 * reason, while one met in calculation is printed in place of the value.
 */
#include "ReportFormeln.h"

#include "Ausdruck.h"
#include "Reportprojekt.h"
#include "VbFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace Report {

// A column has either direkt or ausdruck, or neither when its expression is empty. fuss stays null
// without a footer text, which is how the method fuss tells.
struct Formelwerk::Spalte {
    QString format;
    QString direkt;                  // the name when the expression is a single "{Name}"
    std::shared_ptr<Ausdruck> ausdruck;
    std::shared_ptr<Ausdruck> fuss;  // with Sum and Count replaced by "{#n}"
    QString fussFormat;              // the column's pattern, not for a count
};

// Both totals run along for each entry; zaehlen just decides which of them a reference "{#n}"
// reads.
struct Formelwerk::Summe {
    bool zaehlen = false;
    std::shared_ptr<Ausdruck> argument;
    double summe = 0;
    qint64 anzahl = 0;
};

namespace {

// The piece between the "{" at `anfang` and its matching "}"; -1 when it is not closed.
qsizetype schliessendeKlammer(const QString& text, qsizetype anfang)
{
    // Counts the depth, so inner braces are passed over: in "{{a}+{b}}" the brace at 0 is closed
    // by the last one, at index 8.
    int tiefe = 0;
    for (qsizetype i = anfang; i < text.size(); ++i) {
        if (text[i] == u'{')
            ++tiefe;
        else if (text[i] == u'}' && --tiefe == 0)
            return i;
    }
    return -1;
}

const QRegularExpression& nameMuster()
{
    // Letters of other scripts and umlauts count as word characters through the Unicode option.
    // "Page()" fails because of its parentheses and is therefore treated as an expression.
    static const QRegularExpression muster(QStringLiteral("^[\\w .\\-]+$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    return muster;
}

bool istName(const QString& text) { return nameMuster().match(text).hasMatch(); }

std::optional<double> zahlLesen(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The user's locale is tried first, then the plain form with a decimal point. The order
    // decides for a text that both can read but read differently.
    bool ok = false;
    double z = QLocale().toDouble(t, &ok);
    if (!ok)
        z = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return z;
}

std::optional<double> tageLesen(const QString& text)
{
    bool ok = false;
    const double z = text.trimmed().toDouble(&ok);
    if (!ok || std::abs(z) >= 1e99)
        return std::nullopt;
    return z;
}

bool istWahr(const QString& text)
{
    const QString t = text.trimmed();
    return t.compare(u"Wahr", Qt::CaseInsensitive) == 0 || t.compare(u"True", Qt::CaseInsensitive) == 0
        || t == u"T" || t == u"-1" || t == u"1" || t.compare(u"Ja", Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList BenutzteNamen(const QString& text)
{
    // Matches innermost braces alone, so "{{a}+{b}}" yields a and b. A name that differs only in
    // case is listed once, in the spelling met first.
    static const QRegularExpression muster(QStringLiteral("\\{([^{}]*)\\}"));
    QStringList namen;
    for (auto it = muster.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1).trimmed();
        if (!name.isEmpty() && istName(name) && !namen.contains(name, Qt::CaseInsensitive))
            namen << name;
    }
    return namen;
}

Formelwerk::Formelwerk(Nachschlagen nachschlagen, std::function<int()> seite)
    : m_nachschlagen(std::move(nachschlagen)), m_seite(std::move(seite)),
      m_umgebung(std::make_unique<Ausdruckumgebung>())
{
    umgebungEinrichten();
}

Formelwerk::~Formelwerk() = default;

// The functions set here hold a pointer to this object, so it must stay at its address as long as
// the environment is used.
void Formelwerk::umgebungEinrichten()
{
    m_umgebung->locale = QLocale();
    m_umgebung->namen = [this](const QString& name) -> std::optional<AusdruckWert> {
        if (name.startsWith(u'#')) {
            bool ok = false;
            const int n = name.mid(1).toInt(&ok);
            // A reference to a total resolves only while ergebnisText has switched m_mitSummen on
            // for a footer; elsewhere it counts as an unknown name.
            if (!ok || n < 0 || n >= m_summen.size() || !m_mitSummen)
                return std::nullopt;
            const Summe& s = m_summen[n];
            return AusdruckWert::Zahl(s.zaehlen ? double(s.anzahl) : s.summe);
        }
        const std::optional<Namenswert> n = m_nachschlagen(name);
        if (!n)
            return std::nullopt;
        return wert(*n);
    };
    m_umgebung->FunktionSetzen(QStringLiteral("Page"), 0, 0, [this](const QList<AusdruckWert>&, int&) {
        return AusdruckWert::Zahl(m_seite ? m_seite() : 0);
    });
    // Added only if the environment has no such function yet. The value counts days from
    // 30.12.1899, so 1.1.1900 is 2.
    if (!m_umgebung->FunktionSuchen(QStringLiteral("Today")))
        m_umgebung->FunktionSetzen(QStringLiteral("Today"), 0, 0, [](const QList<AusdruckWert>&, int&) {
            return AusdruckWert::Datum(double(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
        });
}

// Turns the text of a name into a typed value to calculate with. An empty number or an unreadable
// date becomes null, an unreadable number stays text, and true is -1.
AusdruckWert Formelwerk::wert(const Namenswert& n) const
{
    switch (n.typ) {
    case kTypZahl: {
        const std::optional<double> z = zahlLesen(n.text);
        if (z)
            return AusdruckWert::Zahl(*z);
        return n.text.trimmed().isEmpty() ? AusdruckWert::Null() : AusdruckWert::Text(n.text);
    }
    case kTypDatum: {
        const std::optional<double> t = tageLesen(n.text);
        return t ? AusdruckWert::Datum(*t) : AusdruckWert::Null();
    }
    case kTypBoolesch:
        return AusdruckWert::Zahl(istWahr(n.text) ? -1 : 0);
    default:
        return AusdruckWert::Text(n.text);
    }
}

// Formats for display without going through an expression. A number without a pattern keeps its
// text exactly, and a date shows its time only when that is not midnight.
QString Formelwerk::anzeige(const Namenswert& n, const QString& format)
{
    switch (n.typ) {
    case kTypZahl: {
        if (format.isEmpty())
            return n.text;
        const std::optional<double> z = zahlLesen(n.text);
        return z ? VbZahlFormat(*z, format) : n.text;
    }
    case kTypDatum: {
        const std::optional<double> t = tageLesen(n.text);
        if (!t)
            return {};
        const QDateTime d = OleZuDatum(*t);
        if (!format.isEmpty())
            return VbDatumFormat(d, format);
        const QLocale l;
        QString text = d.date().toString(QStringLiteral("dd.MM.yyyy"));
        if (d.time() != QTime(0, 0))
            text += u' ' + d.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    default:
        return format.isEmpty() ? n.text : VbTextFormat(n.text, format);
    }
}

// The same text gives the same object, so uebersetzen and the later calls for each row share one
// translation.
std::shared_ptr<Ausdruck> Formelwerk::ausdruck(const QString& text)
{
    auto it = m_cache.find(text);
    if (it != m_cache.end())
        return *it;
    auto a = std::make_shared<Ausdruck>(text);
    m_cache.insert(text, a);
    return a;
}

// Returns kOk, or kProjektfehler at the first fault with the reason in fehler, if given. The lists
// then hold just what was handled before the fault.
int Formelwerk::uebersetzen(const Reportprojekt& projekt, QString* fehler)
{
    m_spalten.clear();
    m_summen.clear();
    m_hatFuss = false;
    auto scheitern = [&](const QString& grund) {
        if (fehler)
            *fehler = grund;
        return kProjektfehler;
    };
    // Names with "#" pass because the footer texts checked below already contain references to
    // totals.
    auto bekannt = [this](const QString& name) { return name.startsWith(u'#') || m_nachschlagen(name).has_value(); };
    auto ausdruckPruefen = [&](const std::shared_ptr<Ausdruck>& a) -> QString {
        if (a->Uebersetzungsfehler() != 0)
            return QStringLiteral("\"%1\": %2").arg(a->text(), AusdruckFehleranzeige(a->Uebersetzungsfehler()));
        for (const QString& name : a->Namen())
            if (!bekannt(name))
                return QStringLiteral("\"%1\": das Feld {%2} ist nicht definiert").arg(a->text(), name);
        return {};
    };
    auto vorlagePruefen = [&](const QString& text) -> QString {
        for (qsizetype i = text.indexOf(u'{'); i >= 0; i = text.indexOf(u'{', i + 1)) {
            const qsizetype ende = schliessendeKlammer(text, i);
            if (ende < 0)
                break;
            const QString stueck = text.mid(i + 1, ende - i - 1).trimmed();
            i = ende;
            if (bekannt(stueck))
                continue;
            // What looks like a name but is unknown gets this plainer message; anything else is
            // checked as an expression.
            if (istName(stueck))
                return QStringLiteral("das Feld {%1} ist nicht definiert").arg(stueck);
            const QString grund = ausdruckPruefen(ausdruck(stueck));
            if (!grund.isEmpty())
                return grund;
        }
        return {};
    };

    for (const Projektobjekt& o : projekt.objekte) {
        QString grund = vorlagePruefen(o.text);
        if (!grund.isEmpty())
            return scheitern(grund);
        if (o.art != Objektart::Tabelle)
            continue;
        for (const Tabellenspalte& s : o.spalten) {
            grund = vorlagePruefen(s.kopf);
            if (!grund.isEmpty())
                return scheitern(grund);
            Spalte sp;
            sp.format = s.format;
            const QString expr = s.ausdruck.trimmed();
            // A known name that fills the whole expression skips the calculation, so its text
            // reaches the cell through anzeige and zellwert can supply a typed value. "{a}+{b}"
            // fails here, as its first brace closes before the end.
            if (expr.startsWith(u'{') && schliessendeKlammer(expr, 0) == expr.size() - 1
                && bekannt(expr.mid(1, expr.size() - 2).trimmed()))
                sp.direkt = expr.mid(1, expr.size() - 2).trimmed();
            else if (!expr.isEmpty()) {
                sp.ausdruck = ausdruck(expr);
                grund = ausdruckPruefen(sp.ausdruck);
                if (!grund.isEmpty())
                    return scheitern(grund);
            }
            if (!s.fuss.trimmed().isEmpty()) {
                // Sum(x) and Count(x) become references to their running totals.
                static const QRegularExpression aufruf(QStringLiteral("\\b(Sum|Count)\\s*\\("),
                                                       QRegularExpression::CaseInsensitiveOption);
                QString text = s.fuss.trimmed();
                bool zaehlt = false;
                // Searches from the start again after each replacement, since the positions have
                // moved; it ends because the inserted reference contains no call.
                for (auto m = aufruf.match(text); m.hasMatch(); m = aufruf.match(text)) {
                    int tiefe = 1;
                    qsizetype i = m.capturedEnd();
                    for (; i < text.size() && tiefe > 0; ++i)
                        tiefe += text[i] == u'(' ? 1 : text[i] == u')' ? -1 : 0;
                    if (tiefe != 0)
                        return scheitern(QStringLiteral("\"%1\": %2").arg(s.fuss, AusdruckFehleranzeige(8)));
                    Summe summe;
                    summe.zaehlen = m.captured(1).compare(u"Count", Qt::CaseInsensitive) == 0;
                    zaehlt = zaehlt || summe.zaehlen;
                    summe.argument = ausdruck(text.mid(m.capturedEnd(), i - 1 - m.capturedEnd()));
                    grund = ausdruckPruefen(summe.argument);
                    if (!grund.isEmpty())
                        return scheitern(grund);
                    // The number is the index the total gets in the next line, so the two belong
                    // together. "Sum({Preis})/Count({Preis})" becomes "{#0}/{#1}".
                    text.replace(m.capturedStart(), i - m.capturedStart(), QStringLiteral("{#%1}").arg(m_summen.size()));
                    m_summen.append(summe);
                }
                sp.fuss = ausdruck(text);
                sp.fussFormat = zaehlt ? QString() : s.format;
                grund = ausdruckPruefen(sp.fuss);
                if (!grund.isEmpty())
                    return scheitern(grund);
                m_hatFuss = true;
            }
            // The index runs on across the tables of the project, in the order of its objects.
            m_spalten.append(sp);
        }
    }
    return kOk;
}

QString Formelwerk::ergebnisText(const Ausdruck& a, const QString& format, bool mitSummen)
{
    // Switched on for this one calculation and off again before the result is looked at, so cells
    // and counting cannot read the totals.
    m_mitSummen = mitSummen;
    const AusdruckErgebnis e = a.Berechnen(*m_umgebung);
    m_mitSummen = false;
    if (!e.ok())
        return AusdruckFehleranzeige(e.fehler);
    if (!format.isEmpty() && !e.wert.istNull())
        return VbFormat(e.wert.alsVariant(), format);
    return e.wert.alsText(m_umgebung->locale);
}

QString Formelwerk::vorlage(const QString& text)
{
    QString aus;
    qsizetype pos = 0;
    for (qsizetype i = text.indexOf(u'{'); i >= 0; i = text.indexOf(u'{', pos)) {
        const qsizetype ende = schliessendeKlammer(text, i);
        // A brace that is never closed ends the search, and the rest is printed as it stands.
        if (ende < 0)
            break;
        aus += text.mid(pos, i - pos);
        const QString stueck = text.mid(i + 1, ende - i - 1).trimmed();
        // A defined name wins over an expression of the same spelling; both print without a
        // pattern.
        if (const std::optional<Namenswert> n = m_nachschlagen(stueck))
            aus += anzeige(*n, {});
        else
            aus += ergebnisText(*ausdruck(stueck), {}, false);
        pos = ende + 1;
    }
    aus += text.mid(pos);
    return aus;
}

QString Formelwerk::zelle(int spalte)
{
    if (spalte < 0 || spalte >= m_spalten.size())
        return {};
    const Spalte& s = m_spalten[spalte];
    if (!s.direkt.isEmpty()) {
        const std::optional<Namenswert> n = m_nachschlagen(s.direkt);
        return n ? anzeige(*n, s.format) : QString();
    }
    return s.ausdruck ? ergebnisText(*s.ausdruck, s.format, false) : QString();
}

// Gives a cell's value as a number or date where its column is a single name. For calculated
// columns, other types and unreadable texts it is invalid, and the caller has just the text from
// zelle.
QVariant Formelwerk::zellwert(int spalte)
{
    if (spalte < 0 || spalte >= m_spalten.size() || m_spalten[spalte].direkt.isEmpty())
        return {};
    const std::optional<Namenswert> n = m_nachschlagen(m_spalten[spalte].direkt);
    if (!n)
        return {};
    if (n->typ == kTypZahl) {
        if (const std::optional<double> z = zahlLesen(n->text))
            return *z;
    } else if (n->typ == kTypDatum) {
        if (const std::optional<double> t = tageLesen(n->text)) {
            const QDateTime d = OleZuDatum(*t);
            return d.time() == QTime(0, 0) ? QVariant(d.date()) : QVariant(d);
        }
    }
    return {};
}

QString Formelwerk::fuss(int spalte)
{
    if (spalte < 0 || spalte >= m_spalten.size() || !m_spalten[spalte].fuss)
        return {};
    return ergebnisText(*m_spalten[spalte].fuss, m_spalten[spalte].fussFormat, true);
}

// Has to run once per printed row, while the lookup still gives that row's values. Errors, nulls
// and empty texts are passed over; other text raises the count but adds to the sum only if it
// converts to a number.
void Formelwerk::zeileZaehlen()
{
    for (Summe& s : m_summen) {
        const AusdruckErgebnis e = s.argument->Berechnen(*m_umgebung);
        if (!e.ok() || e.wert.istNull() || (e.wert.istText() && e.wert.alsText().isEmpty()))
            continue;
        ++s.anzahl;
        if (const std::optional<double> z = e.wert.alsZahl())
            s.summe += *z;
    }
}

// Clears the amounts but keeps the entries, as the translated footers refer to them by index.
void Formelwerk::fussZuruecksetzen()
{
    for (Summe& s : m_summen) {
        s.summe = 0;
        s.anzahl = 0;
    }
}

} // namespace Report
