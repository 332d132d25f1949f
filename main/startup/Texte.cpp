/*
 * Small helpers for splitting and replacing text, replacing null values, checking files and taking
 * paths apart. Split lists count their parts from 1, a convention callers rely on. The path
 * functions recognise "/" as folder separator and not the backslash, and they work on the text
 * alone without looking at the disk.
 */
#include "Texte.h"

#include "Programmzustand.h"
#include "Wert.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Upper limit for the parts of one split; text behind the last allowed part is dropped.
constexpr int kMaxTeile = 32767;

// Removes only spaces; tabs and line breaks at the ends stay, which QString::trimmed would also
// remove.
QString leerzeichenTrimmen(const QString& t)
{
    int a = 0;
    int e = t.size();
    while (a < e && t.at(a) == QLatin1Char(' '))
        ++a;
    while (e > a && t.at(e - 1) == QLatin1Char(' '))
        --e;
    return t.mid(a, e - a);
}

bool istVariantText(const QVariant& v) { return v.typeId() == QMetaType::QString; }
} // namespace

// True only for files: an existing folder gives false. With a pattern, one matching file is
// enough.
bool DateiVorhanden(const QString& pfad)
{
    if (pfad.isEmpty())
        return false;
    if (!pfad.contains(QLatin1Char('*')) && !pfad.contains(QLatin1Char('?'))) {
        const QFileInfo info(pfad);
        return info.exists() && info.isFile();
    }
    // A search pattern: the wild cards stand in the file name and match without regard to case.
    const QFileInfo info(pfad);
    QDir ordner = info.dir();
    ordner.setNameFilters({info.fileName()});
    ordner.setFilter(QDir::Files);
    return !ordner.entryList().isEmpty();
}

void TextZerlegen(const QString& text, const QString& trenner, QStringList& ziel)
{
    // The array keeps index 0; parts stand at 1..n.
    const auto setzen = [&ziel](int n, const QString& teil) {
        while (ziel.size() <= n)
            ziel.append(QString());
        ziel[n] = teil;
        // Cuts off what an earlier, longer split left behind, so the list ends at the newest part.
        ziel.erase(ziel.begin() + n + 1, ziel.end());
    };
    // An existing element 0 is kept as it is. Example: "a; b;" split at ";" into an empty list
    // gives an empty element 0, then "a", "b" and an empty third part. The text must not be an
    // element of the target list, which changes while the text is read.
    if (ziel.isEmpty())
        ziel.append(QString());
    if (trenner.isEmpty()) {
        setzen(1, leerzeichenTrimmen(text));
        return;
    }
    int n = 0;
    qsizetype s = 0;
    while (true) {
        const qsizetype p = text.indexOf(trenner, s, Qt::CaseSensitive);
        ++n;
        if (p < 0) {
            setzen(n, leerzeichenTrimmen(text.mid(s)));
            return;
        }
        setzen(n, leerzeichenTrimmen(text.mid(s, p - s)));
        s = p + trenner.size();
        if (n >= kMaxTeile)
            return;
    }
}

void TextErsetzen(QString& wert, const QString& suche, const QString& ersatz)
{
    if (suche.isEmpty())
        return;
    qsizetype s = 0;
    while (true) {
        const qsizetype p = wert.indexOf(suche, s, Qt::CaseInsensitive);
        if (p < 0)
            return;
        wert = wert.left(p) + ersatz + wert.mid(p + suche.size());
        // Goes on behind the inserted text, so a replacement that contains the search text cannot
        // loop: "a" by "aa" turns "Abba" into "aabbaa".
        s = p + ersatz.size();
    }
}

void TextErsetzen(QVariant& wert, const QString& suche, const QString& ersatz)
{
    if (IstNull(wert) || suche.isEmpty())
        return;
    const QString text = wert.toString();
    // Without a match the variant keeps its type. With one it becomes text: the number 105 with
    // "0" replaced by "1" ends as the string "115".
    if (!text.contains(suche, Qt::CaseInsensitive))
        return;
    QString neu = text;
    TextErsetzen(neu, suche, ersatz);
    wert = neu;
}

// Replaces only values for which IstNull holds; LeerAlsNull also covers IstEmpty values and empty
// text.
QVariant NullAlsNull(const QVariant& wert)
{
    return IstNull(wert) ? QVariant(qint16(0)) : wert;
}

QVariant LeerAlsNull(const QVariant& wert)
{
    if (IstNull(wert) || IstEmpty(wert) || (istVariantText(wert) && wert.toString().isEmpty()))
        return QVariant(qint16(0));
    return wert;
}

void Leerprozedur(const QVariant&) {}

QString PfadVonDatei(const QString& pfad, const QString& vorgabeOrdner)
{
    QString ergebnis;
    // Searches from the end for "/" or ":", so "/daten/a.mdb" gives "/daten/" and "C:a.mdb" gives
    // "C:/". A bare file name gets the given default folder or, if that is empty, the program
    // folder.
    for (qsizetype i = pfad.size() - 1; i >= 0; --i) {
        if (pfad.at(i) == QLatin1Char('/') || pfad.at(i) == QLatin1Char(':')) {
            ergebnis = pfad.left(i + 1);
            break;
        }
    }
    if (ergebnis.isEmpty())
        ergebnis = vorgabeOrdner.isEmpty() ? gProgrammPfad : vorgabeOrdner;
    return PfadMitBackslash(ergebnis);
}

// A path without "/" gives an empty text, not the name itself. DateinameOhneEndung inherits this
// when called without the folder.
QString DateinameVonPfad(const QString& pfad)
{
    const qsizetype p = pfad.lastIndexOf(QLatin1Char('/'));
    return p < 0 ? QString() : pfad.mid(p + 1);
}

QString DateinameOhneEndung(const QString& pfad, bool mitOrdner)
{
    const QString arbeit = mitOrdner ? pfad : DateinameVonPfad(pfad);
    // Only the last ending goes: "archiv.tar.gz" becomes "archiv.tar".
    const qsizetype p = arbeit.lastIndexOf(QLatin1Char('.'));
    return p < 0 ? arbeit : arbeit.left(p);
}

// Appends "/", despite the name, unless it is already there. An empty path becomes "/".
QString PfadMitBackslash(const QString& pfad)
{
    return pfad.endsWith(QLatin1Char('/')) ? pfad : pfad + QLatin1Char('/');
}

QString NameInKlammern(const QString& name)
{
    return name.isEmpty() ? QString() : QLatin1Char('[') + name + QLatin1Char(']');
}

QString BisNullzeichen(const QString& text)
{
    const qsizetype p = text.indexOf(QChar(0));
    return p < 0 ? text : text.left(p);
}

// With a dot, the part behind the first one is bracketed even without spaces: "Kunden.Name"
// becomes "Kunden.[Name]". Without a dot only names with a space are: "Erster Name" becomes
// "[Erster Name]". Existing brackets are not detected, so pass the plain name.
QString FeldnameInKlammern(const QString& name)
{
    const qsizetype p = name.indexOf(QLatin1Char('.'));
    if (p >= 0)
        return name.left(p + 1) + QLatin1Char('[') + name.mid(p + 1) + QLatin1Char(']');
    if (name.contains(QLatin1Char(' ')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    return name;
}
