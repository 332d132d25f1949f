/*
 * Turns a formula with brace placeholders into plain text and hands that text to the evaluator.
 * Substitution works purely on strings: the leftmost brace pair is looked up through the caller's
 * callbacks, its value is formatted as formula text and written over every occurrence, and the
 * search restarts from the beginning. A placeholder without a value stops the loop, so later ones
 * also stay in the text.
 */
#include "Platzhalter.h"

#include "Ausdruck.h"

#include <QDate>
#include <QDateTime>

namespace {

bool enthaelt(const QString& text, const QString& teil) { return text.contains(teil, Qt::CaseInsensitive); }

void ersetzen(QString& text, const QString& platzhalter, const QString& durch)
{
    text.replace(platzhalter, durch, Qt::CaseInsensitive);
}

// The total of a "@n/Spalte" placeholder, or no value when it ends the substitution.
std::optional<QString> summentext(const QString& name, const Platzhalterquellen& q, const QLocale& locale)
{
    if (q.untertabellen <= 0 || !q.summe)
        return std::nullopt;
    // For "@2/Betrag" the rest is "2/Betrag", giving n = 2 and the column "Betrag". Only the first
    // slash separates, so a column name may itself contain slashes.
    const QString rest = name.mid(1);
    const int strich = rest.indexOf(u'/');
    if (strich < 0)
        return std::nullopt;
    bool ok = false;
    const int n = rest.left(strich).trimmed().toInt(&ok);
    const QString spalte = rest.mid(strich + 1).trimmed();
    if (!ok || n < 1 || n > q.untertabellen || spalte.isEmpty())
        return std::nullopt;
    const std::optional<double> summe = q.summe(n, spalte);
    return summe ? Formelwerttext(*summe, locale) : QString();
}

} // namespace

QString Formelwerttext(const QVariant& wert, const QLocale& locale)
{
    if (!wert.isValid() || wert.isNull() || wert.typeId() == QMetaType::Nullptr)
        return QStringLiteral("0");
    switch (wert.typeId()) {
    case QMetaType::Bool: return wert.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case QMetaType::QString: return wert.toString();
    // Binary data has no formula text, so it becomes empty here and never reaches the numeric
    // fallback below.
    case QMetaType::QByteArray: return QString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong: return wert.toString();
    case QMetaType::Double:
    case QMetaType::Float: return AllgemeinerZahltext(wert.toDouble(), locale);
    case QMetaType::QDate:
    case QMetaType::QDateTime: return AusdruckWert::AusVariant(wert).alsText(locale);
    default: break;
    }
    // Types not listed above count as numbers if they convert to double, otherwise their own
    // string form is used.
    bool ok = false;
    const double d = wert.toDouble(&ok);
    return ok ? AllgemeinerZahltext(d, locale) : wert.toString();
}

QString PlatzhalterErsetzen(const QString& formel, const Platzhalterquellen& q, const QLocale& locale)
{
    QString text = formel;
    // Every round replaces one name everywhere, so there are never more rounds than
    // placeholders in the formula; a value that brings in braces of its own cannot make the
    // substitution run on without end.
    int runden = int(formel.count(u'{'));
    while (runden-- > 0) {
        const int auf = text.indexOf(u'{');
        if (auf < 0)
            break;
        const int zu = text.indexOf(u'}', auf + 1);
        if (zu < 0)
            break;
        const QString roh = text.mid(auf, zu - auf + 1);
        const QString name = text.mid(auf + 1, zu - auf - 1).trimmed();
        // The name is trimmed but the text may read "{ Preis }", so both spellings are replaced:
        // "{Preis}" wherever it occurs, and the form exactly as written here.
        const QString platzhalter = u'{' + name + u'}';
        if (name.startsWith(u'@')) {
            const auto summe = summentext(name, q, locale);
            if (!summe)
                break;
            ersetzen(text, platzhalter, *summe);
            ersetzen(text, roh, *summe);
        } else {
            if (q.element)
                if (const auto w = q.element(name)) {
                    ersetzen(text, platzhalter, Formelwerttext(*w, locale));
                    ersetzen(text, roh, Formelwerttext(*w, locale));
                }
            const auto w = q.feld ? q.feld(name) : std::nullopt;
            if (!w)
                break;
            ersetzen(text, platzhalter, Formelwerttext(*w, locale));
            ersetzen(text, roh, Formelwerttext(*w, locale));
        }
        // If the placeholder is still present, the inserted value contained it, as when field A
        // holds "{a}"; another round would only find it again.
        if (enthaelt(text, roh))
            break;
    }
    return text;
}

QString FormelBerechnen(const QString& formel, const Platzhalterquellen& quellen, const QLocale& locale)
{
    Ausdruckumgebung umgebung;
    umgebung.locale = locale;
    return Ausdruck::Berechnen(PlatzhalterErsetzen(formel, quellen, locale), umgebung).anzeige(locale);
}
