/*
 * Turns the flat strings a mask stores into lists the settings dialog can edit, joins them again,
 * and builds the German messages that refuse bad input. Splitting and joining must use the same
 * separators, ";" and "," for report fields and "|" for titles. Joining escapes nothing, so a
 * separator inside a value has to be refused earlier, which ZellzeichenFehler can do. The checks
 * return an empty string for acceptable input.
 */
#include "MaskenAllgemeinTexte.h"

#include <QDir>
#include <QLocale>

namespace {
const QString kKennung = QStringLiteral("_DATORA_");
const QString kEndung = QStringLiteral(".MSK");
}

QList<Reportfeld> ReportfelderZerlegen(const QString& text)
{
    QList<Reportfeld> felder;
    if (text.isEmpty())
        return felder;
    // An empty piece still gives an entry: "A,B;" yields a second field with both parts empty.
    for (const QString& paar : text.split(QLatin1Char(';'))) {
        // Only the first comma separates, so "Bild,Foto,alt" becomes "Bild" and "Foto,alt".
        const int komma = paar.indexOf(QLatin1Char(','));
        if (komma < 0)
            felder.append({paar.trimmed(), QString()});
        else
            felder.append({paar.left(komma).trimmed(), paar.mid(komma + 1).trimmed()});
    }
    return felder;
}

QString ReportfelderText(const QList<Reportfeld>& felder)
{
    QStringList paare;
    for (const Reportfeld& f : felder)
        paare.append(f.Feld + QLatin1Char(',') + f.Name.trimmed());
    return paare.join(QLatin1Char(';'));
}

QStringList SeitentitelZerlegen(const QString& text)
{
    // Splitting an empty string would give one empty title instead of none.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

QString SeitentitelText(const QStringList& titel) { return titel.join(QLatin1Char('|')); }

QString KurznameFehler(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("Bitte geben Sie einen Dateinamen für die Maske ein.");
    static const QString verboten = QStringLiteral("\\/:*?\"<>|;");
    for (const QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return QStringLiteral("Der Dateiname darf keine Steuerzeichen enthalten.");
        if (verboten.contains(c))
            return QStringLiteral("Der Dateiname darf keines der Zeichen \\ / : * ? \" < > | ; enthalten.");
    }
    if (name.contains(QStringLiteral("..")))
        return QStringLiteral("Der Dateiname darf nicht \"..\" enthalten.");
    return QString();
}

QString KurznameAusPfad(const QString& pfad)
{
    // The last marker counts, so one in a folder name does no harm. Without a marker the result is
    // empty.
    const int anfang = pfad.lastIndexOf(kKennung, -1, Qt::CaseInsensitive);
    QString rest = anfang < 0 ? QString() : pfad.mid(anfang + kKennung.size());
    if (rest.endsWith(kEndung, Qt::CaseInsensitive))
        rest.chop(kEndung.size());
    return rest;
}

QString MaskenpfadAusKurzname(const QString& datenbankPfad, const QString& kurzname)
{
    QString basis = datenbankPfad;
    const int punkt = basis.lastIndexOf(QLatin1Char('.'));
    // A dot counts only behind the last separator: "C:\Daten.alt\Kunden" stays whole,
    // "C:\Daten\Kunden.mdb" loses ".mdb".
    const int trenner = std::max(basis.lastIndexOf(QLatin1Char('/')), basis.lastIndexOf(QLatin1Char('\\')));
    if (punkt > trenner)
        basis.truncate(punkt);
    return basis + kKennung + kurzname + kEndung;
}

QString ZellzeichenFehler(const QString& text, const QString& verboten)
{
    for (const QChar c : verboten)
        if (text.contains(c)) {
            QStringList zeichen;
            for (const QChar v : verboten)
                zeichen.append(QStringLiteral("\"") + v + QStringLiteral("\""));
            return QStringLiteral("Die Zeichen ") + zeichen.join(QStringLiteral(", ")) +
                   QStringLiteral(" sind hier nicht zulässig!\r\rBitte korrigieren Sie die Eingabe!");
        }
    return QString();
}

QString KopftextEinzeilig(const QString& text)
{
    QString t = text;
    // The pair goes first, so that it becomes one blank and not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t')})
        t.replace(c, QLatin1Char(' '));
    return t;
}

QString ZentimeterText(double twips)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(twips / 567.0, 'f', 2) + QStringLiteral(" cm");
}
