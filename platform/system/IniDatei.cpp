/*
 * Reads and changes INI files as lists of lines. Each public call loads the whole file, zerlegen
 * sorts its lines into headers, entries and others, and abschnittFinden gives the range of a
 * section. Reading uses the parsed fields, whereas writing changes the list and then joins the raw
 * line texts again, which is why untouched lines keep their wording. No state is held between
 * calls.
 */
#include "IniDatei.h"

#include "Dateien.h"

namespace {

// Only text is written back; the other fields serve the search and need not be kept in step after
// a change.
struct Zeile {
    QString text;
    QString abschnitt; // set for a section header
    QString schluessel;
    QString wert;
    enum Art { Sonstiges, Kopf, Eintrag } art = Sonstiges;
};

QList<Zeile> zerlegen(const QString& inhalt)
{
    QList<Zeile> zeilen;
    QString text = inhalt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList roh = text.split(QLatin1Char('\n'));
    // A closing line break leaves an empty last piece. Kept, it would add a blank line to the file
    // on every write.
    if (!roh.isEmpty() && roh.last().isEmpty())
        roh.removeLast();
    for (const QString& r : roh) {
        Zeile z;
        z.text = r;
        const QString t = r.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const int ende = t.indexOf(QLatin1Char(']'));
            z.art = Zeile::Kopf;
            // A header without "]" takes the rest of the line as its name.
            z.abschnitt = (ende < 0 ? t.mid(1) : t.mid(1, ende - 1)).trimmed();
        } else if (!t.startsWith(QLatin1Char(';')) && t.contains(QLatin1Char('='))) {
            // The first "=" separates, so "a=b=c" gives the key "a" and the value "b=c".
            const int p = t.indexOf(QLatin1Char('='));
            z.art = Zeile::Eintrag;
            z.schluessel = t.left(p).trimmed();
            QString w = t.mid(p + 1).trimmed();
            // The size test keeps a lone quote from being taken as both the opening and the
            // closing one.
            if (w.size() >= 2 && (w.front() == QLatin1Char('"') || w.front() == QLatin1Char('\'')) && w.back() == w.front())
                w = w.mid(1, w.size() - 2);
            z.wert = w;
        }
        zeilen.append(z);
    }
    return zeilen;
}

QList<Zeile> laden(const QString& datei)
{
    QString inhalt;
    if (!AnsiDateiLesen(datei, &inhalt))
        return {};
    return zerlegen(inhalt);
}

bool gleich(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the section header, and the end (exclusive) of the section's lines.
int abschnittFinden(const QList<Zeile>& zeilen, const QString& abschnitt, int* ende)
{
    for (int i = 0; i < zeilen.size(); ++i) {
        if (zeilen[i].art == Zeile::Kopf && gleich(zeilen[i].abschnitt, abschnitt)) {
            int e = i + 1;
            while (e < zeilen.size() && zeilen[e].art != Zeile::Kopf)
                ++e;
            *ende = e;
            return i;
        }
    }
    // The end is left unset here, so callers must test the index before using the range.
    return -1;
}

} // namespace

QString PrivateProfileLesen(const QString& datei, const QString& abschnitt, const QString& schluessel,
                            const QString& vorgabe, int maxLaenge)
{
    const QList<Zeile> zeilen = laden(datei);
    int ende = 0;
    const int kopf = abschnittFinden(zeilen, abschnitt, &ende);
    QString wert = vorgabe;
    if (kopf >= 0) {
        for (int i = kopf + 1; i < ende; ++i) {
            if (zeilen[i].art == Zeile::Eintrag && gleich(zeilen[i].schluessel, schluessel)) {
                wert = zeilen[i].wert;
                break;
            }
        }
    }
    // The cut applies to the default as well as to a stored value.
    return wert.left(maxLaenge);
}

QStringList PrivateProfileSchluessel(const QString& datei, const QString& abschnitt)
{
    const QList<Zeile> zeilen = laden(datei);
    int ende = 0;
    const int kopf = abschnittFinden(zeilen, abschnitt, &ende);
    QStringList namen;
    for (int i = kopf + 1; kopf >= 0 && i < ende; ++i)
        if (zeilen[i].art == Zeile::Eintrag)
            namen.append(zeilen[i].schluessel);
    return namen;
}

bool PrivateProfileSchreiben(const QString& datei, const QString& abschnitt, const QString& schluessel, const QString& wert)
{
    QList<Zeile> zeilen = laden(datei);
    int ende = 0;
    const int kopf = abschnittFinden(zeilen, abschnitt, &ende);
    const QString neueZeile = schluessel + QLatin1Char('=') + wert;

    // Null and empty differ here: a null value deletes the key, while an empty one is written as
    // "key=".
    if (schluessel.isNull()) {
        if (kopf < 0)
            return true;
        // The range reaches to the next header, so comments and blank lines in between go too.
        zeilen.erase(zeilen.begin() + kopf, zeilen.begin() + ende);
    } else if (kopf < 0) {
        if (wert.isNull())
            return true;
        // A blank line sets the new section off, unless the file is empty or already ends in one.
        if (!zeilen.isEmpty() && !zeilen.last().text.trimmed().isEmpty())
            zeilen.append(Zeile{});
        Zeile k;
        k.text = QLatin1Char('[') + abschnitt + QLatin1Char(']');
        zeilen.append(k);
        Zeile e;
        e.text = neueZeile;
        zeilen.append(e);
    } else {
        int gefunden = -1;
        // New keys go after the last entry, ahead of trailing blank lines: with the header at 0,
        // entries at 1 and 2 and a blank at 3, the key is inserted at 3. A section without entries
        // gets it right below the header.
        int letzterEintrag = kopf;
        for (int i = kopf + 1; i < ende; ++i) {
            if (zeilen[i].art == Zeile::Eintrag) {
                letzterEintrag = i;
                // Of duplicate keys only the first is changed or deleted, the same one that
                // reading finds.
                if (gefunden < 0 && gleich(zeilen[i].schluessel, schluessel))
                    gefunden = i;
            }
        }
        if (wert.isNull()) {
            if (gefunden < 0)
                return true;
            zeilen.removeAt(gefunden);
        } else if (gefunden >= 0) {
            zeilen[gefunden].text = neueZeile;
        } else {
            Zeile e;
            e.text = neueZeile;
            zeilen.insert(letzterEintrag + 1, e);
        }
    }

    QString inhalt;
    for (const Zeile& z : zeilen)
        inhalt += z.text + QStringLiteral("\r\n");
    return AnsiDateiSchreiben(datei, inhalt);
}
