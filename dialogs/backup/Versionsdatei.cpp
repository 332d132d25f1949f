/*
 * Turns the text of a version file into a Versionsangaben record. The text is cut into lines, the
 * notes block is located first, and only the lines outside it are searched for keys. Numbers and
 * the package name are validated on the way: a bad value ends as an empty text while its found
 * flag is still set.
 */
#include "Versionsdatei.h"

#include "Dateien.h"

#include <QFile>
#include <QStringList>

namespace {
struct Zeile {
    QString text;
    // False only for a last line that no newline closes.
    bool mitZeilenende = false;
};

// Empty text gives an empty list, and a closing newline adds no empty line: "a\r\nb" gives "a"
// with and "b" without a line end.
QList<Zeile> zeilen(const QString& text)
{
    QList<Zeile> liste;
    qsizetype anfang = 0;
    while (anfang < text.size()) {
        const qsizetype ende = text.indexOf(QLatin1Char('\n'), anfang);
        if (ende < 0) {
            liste << Zeile{text.mid(anfang), false};
            break;
        }
        QString z = text.mid(anfang, ende - anfang);
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
        liste << Zeile{z, true};
        anfang = ende + 1;
    }
    return liste;
}

// The rest of the line after the key, or a null text when the line does not start with it.
QString wertNachSchluessel(const QString& zeile, const QString& schluessel)
{
    const QString t = zeile.trimmed();
    if (!t.startsWith(schluessel, Qt::CaseInsensitive))
        return QString();
    QString wert = t.mid(schluessel.size()).trimmed();
    // Null is reserved for "key not there", so a key with nothing behind it must give a text that
    // is empty but not null.
    if (wert.isNull())
        wert = QLatin1String("");
    return wert;
}

bool hatSchluessel(const QString& zeile, const QString& schluessel)
{
    return zeile.trimmed().startsWith(schluessel, Qt::CaseInsensitive);
}

QString zahlText(const QString& wert)
{
    bool ok = false;
    // The digit check refuses signs, which toInt would accept; "32768" and an empty value give no
    // number either.
    for (const QChar c : wert)
        if (!c.isDigit())
            return QString();
    const int zahl = wert.toInt(&ok);
    return ok && zahl <= 32767 ? QString::number(zahl) : QString();
}
} // namespace

bool PaketnameGueltig(const QString& name)
{
    if (name.isEmpty() || name.size() > 200 || !name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        return false;
    // The name later becomes part of a local path and of the server address; "a..zip" is refused
    // as well.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
        name.contains(QStringLiteral("..")) || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

Versionsangaben VersionsdateiAuswerten(const QString& text)
{
    Versionsangaben a;
    const QList<Zeile> liste = zeilen(text);
    const QString start = QStringLiteral("ReleaseHinweiseStart:");
    const QString ende = QStringLiteral("ReleaseHinweiseEnde:");

    // The notes block: from the first start line to the first end line after it.
    int hinweisVon = -1, hinweisBis = -1;
    for (int i = 0; i < liste.size() && hinweisVon < 0; ++i)
        if (hatSchluessel(liste.at(i).text, start))
            hinweisVon = i;
    if (hinweisVon >= 0)
        for (int i = hinweisVon + 1; i < liste.size() && hinweisBis < 0; ++i)
            if (hatSchluessel(liste.at(i).text, ende))
                hinweisBis = i;
    if (hinweisBis > hinweisVon) {
        a.hinweiseGefunden = true;
        for (int i = hinweisVon + 1; i < hinweisBis; ++i)
            a.hinweise += liste.at(i).text + QStringLiteral("\r\n");
    }

    for (int i = 0; i < liste.size(); ++i) {
        // Without an end line no block counts, and the lines after the start line are read as keys
        // like the others.
        if (a.hinweiseGefunden && i > hinweisVon && i < hinweisBis)
            continue;
        const Zeile& z = liste.at(i);
        QString wert;
        // The colon belongs to the key, so "ReleaseDatei:" is not taken for "Release:".
        if (!a.versionGefunden && !(wert = wertNachSchluessel(z.text, QStringLiteral("Version:"))).isNull()) {
            a.versionGefunden = true;
            a.version = zahlText(wert);
        } else if (!a.releaseGefunden && !(wert = wertNachSchluessel(z.text, QStringLiteral("Release:"))).isNull()) {
            a.releaseGefunden = true;
            a.release = zahlText(wert);
        } else if (!a.releaseDateiGefunden && !(wert = wertNachSchluessel(z.text, QStringLiteral("ReleaseDatei:"))).isNull()) {
            a.releaseDateiGefunden = true;
            // A last line without its line end may be cut off: it names no package.
            a.releaseDatei = z.mitZeilenende && PaketnameGueltig(wert) ? wert : QString();
        } else if (hatSchluessel(z.text, QStringLiteral("Folgeversion:"))) {
            a.folgeversion = true;
        } else if (hatSchluessel(z.text, QStringLiteral("SetupNeu:"))) {
            a.setupNeu = true;
        }
    }
    return a;
}

QString DateiInhaltLesen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return AnsiZuText(f.readAll());
}
