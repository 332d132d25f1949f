/*
 * Keeps named settings in one UTF-8 text file per application, as [section] lines followed by
 * key=value lines. No state is held between calls: each read parses the whole file with laden, and
 * each change loads it, edits the list in memory and writes everything back with speichern. The
 * escaping in maskieren and the parsing in laden, trennerPosition and demaskieren depend on each
 * other and must be changed together. Section and key names are matched without regard to case.
 */
#include "Einstellungen.h"

#include "Dateien.h"
#include "Ordner.h"

#include <QFile>

namespace {

// One section with its key and value pairs, unescaped and in file order. A list rather than a map
// keeps that order when the file is rewritten.
struct Abschnitt {
    QString name;
    QList<QPair<QString, QString>> werte;
};
using Speicher = QList<Abschnitt>;

// Values may hold any character, control characters and NUL included; the file escapes them.
QString maskieren(const QString& text, bool istName)
{
    // Line ends have to be escaped because laden splits the file at each one. Names also escape
    // the equals sign and brackets: the key "a=b" is stored as a\=b, so the separator stays
    // recognisable, and a key starting with "[" begins with a backslash in the file and is not
    // taken for a section line. Values need neither, since only the first unescaped equals sign
    // separates.
    QString aus;
    aus.reserve(text.size());
    for (QChar z : text) {
        const char16_t u = z.unicode();
        if (u == '\\')
            aus += QStringLiteral("\\\\");
        else if (u == '\n')
            aus += QStringLiteral("\\n");
        else if (u == '\r')
            aus += QStringLiteral("\\r");
        else if (u == '\t')
            aus += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7F)
            aus += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (istName && (u == '=' || u == ']' || u == '['))
            aus += QLatin1Char('\\') + z;
        else
            aus += z;
    }
    return aus;
}

QString demaskieren(const QString& text)
{
    QString aus;
    aus.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar z = text.at(i);
        // A lone backslash at the very end has nothing to escape and is kept as it stands.
        if (z != QLatin1Char('\\') || i + 1 >= text.size()) {
            aus += z;
            continue;
        }
        const QChar n = text.at(++i);
        if (n == QLatin1Char('n'))
            aus += QLatin1Char('\n');
        else if (n == QLatin1Char('r'))
            aus += QLatin1Char('\r');
        else if (n == QLatin1Char('t'))
            aus += QLatin1Char('\t');
        else if (n == QLatin1Char('x') && i + 2 < text.size()) {
            // Two hex digits must follow: \x1f becomes character 31. If they are no number, just
            // the x is kept and the digits are read as ordinary text.
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                aus += QChar(code);
                i += 2;
            } else {
                aus += n;
            }
        } else
            aus += n;
    }
    return aus;
}

// Position of the first unescaped '=' in a key line.
int trennerPosition(const QString& zeile)
{
    for (int i = 0; i < zeile.size(); ++i) {
        // Skips the escaped character as well, so in a\=b=c the result is 4, the second equals
        // sign.
        if (zeile.at(i) == QLatin1Char('\\'))
            ++i;
        else if (zeile.at(i) == QLatin1Char('='))
            return i;
    }
    return -1;
}

Speicher laden(const QString& anwendung)
{
    Speicher speicher;
    QFile datei(EinstellungsDatei(anwendung));
    // A file that cannot be opened, such as one not yet created, reads as having no settings.
    if (!datei.open(QIODevice::ReadOnly))
        return speicher;
    const QStringList zeilen = QString::fromUtf8(datei.readAll()).split(QLatin1Char('\n'));
    for (const QString& roh : zeilen) {
        if (roh.isEmpty() || roh.startsWith(QLatin1Char('#')))
            continue;
        if (roh.startsWith(QLatin1Char('[')) && roh.endsWith(QLatin1Char(']'))) {
            speicher.append({demaskieren(roh.mid(1, roh.size() - 2)), {}});
            continue;
        }
        // Lines without a separator, and keys that come before the first section, are ignored.
        const int p = trennerPosition(roh);
        if (p < 0 || speicher.isEmpty())
            continue;
        speicher.last().werte.append({demaskieren(roh.left(p)), demaskieren(roh.mid(p + 1))});
    }
    return speicher;
}

bool speichern(const QString& anwendung, const Speicher& speicher)
{
    QString text = QStringLiteral("# Datora-Einstellungen: %1\n").arg(maskieren(anwendung, false));
    for (const Abschnitt& a : speicher) {
        text += QLatin1Char('[') + maskieren(a.name, true) + QStringLiteral("]\n");
        for (const auto& [k, v] : a.werte)
            text += maskieren(k, true) + QLatin1Char('=') + maskieren(v, false) + QLatin1Char('\n');
    }
    return DateiAtomarSchreiben(EinstellungsDatei(anwendung), text.toUtf8());
}

int abschnittIndex(const Speicher& s, const QString& name)
{
    // The first match wins, so if a file repeats a section, the later one is not reached by name.
    for (int i = 0; i < s.size(); ++i)
        if (s[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int schluesselIndex(const Abschnitt& a, const QString& name)
{
    for (int i = 0; i < a.werte.size(); ++i)
        if (a.werte[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString EinstellungsDatei(const QString& anwendung)
{
    QString name = anwendung;
    // A slash would otherwise lead into a subfolder: "A/B" is stored in A_B.einstellungen.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return KonfigurationsOrdner() + QLatin1Char('/') + name + QStringLiteral(".einstellungen");
}

QString GetSetting(const QString& anwendung, const QString& abschnitt, const QString& schluessel, const QString& vorgabe)
{
    const Speicher s = laden(anwendung);
    const int a = abschnittIndex(s, abschnitt);
    if (a < 0)
        return vorgabe;
    const int k = schluesselIndex(s[a], schluessel);
    // The default is used only when the key is absent; a key stored with an empty value returns
    // the empty text.
    return k < 0 ? vorgabe : s[a].werte[k].second;
}

bool SaveSetting(const QString& anwendung, const QString& abschnitt, const QString& schluessel, const QString& wert)
{
    // Empty names are refused; in DeleteSetting an empty key stands for the whole section.
    if (schluessel.isEmpty() || abschnitt.isEmpty())
        return false;
    Speicher s = laden(anwendung);
    int a = abschnittIndex(s, abschnitt);
    if (a < 0) {
        s.append({abschnitt, {}});
        a = s.size() - 1;
    }
    // An existing key has only its value replaced, so it keeps its place and the spelling it was
    // first saved with.
    const int k = schluesselIndex(s[a], schluessel);
    if (k < 0)
        s[a].werte.append({schluessel, wert});
    else
        s[a].werte[k].second = wert;
    return speichern(anwendung, s);
}

QList<QPair<QString, QString>> GetAllSettings(const QString& anwendung, const QString& abschnitt)
{
    const Speicher s = laden(anwendung);
    const int a = abschnittIndex(s, abschnitt);
    return a < 0 ? QList<QPair<QString, QString>>() : s[a].werte;
}

bool DeleteSetting(const QString& anwendung, const QString& abschnitt, const QString& schluessel)
{
    Speicher s = laden(anwendung);
    const int a = abschnittIndex(s, abschnitt);
    // Something that does not exist counts as deleted, and the file is not rewritten.
    if (a < 0)
        return true;
    if (schluessel.isEmpty()) {
        s.removeAt(a);
    } else {
        const int k = schluesselIndex(s[a], schluessel);
        if (k < 0)
            return true;
        // Removing the last key leaves its section behind, empty.
        s[a].werte.removeAt(k);
    }
    return speichern(anwendung, s);
}

QString FlagText(bool wert) { return wert ? QStringLiteral("True") : QStringLiteral("False"); }

// Reads what FlagText writes, plus the German words and numbers: "-1" is true and "0" is false.
// Any other text, the empty one included, returns false with *ok set to false, so a caller has to
// pass ok to tell it from a real false.
bool FlagAusText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    bool gueltig = true;
    bool wert = false;
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || t.compare(QStringLiteral("Wahr"), Qt::CaseInsensitive) == 0)
        wert = true;
    else if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || t.compare(QStringLiteral("Falsch"), Qt::CaseInsensitive) == 0)
        wert = false;
    else {
        bool zahl = false;
        const double d = t.toDouble(&zahl);
        if (zahl)
            wert = d != 0;
        else
            gueltig = false;
    }
    if (ok)
        *ok = gueltig;
    return wert;
}
