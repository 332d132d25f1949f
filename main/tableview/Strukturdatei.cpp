/*
 * Converts view definitions between text and Tabellenansicht and stores them beside the database.
 * Reading splits the text into lines, sends each header line through kopfzeileAnwenden and each
 * column line through spalteLesen; writing builds the same lines in a fixed order with
 * TabellenansichtText. Both directions share the key tables and the column part positions, so a
 * change on one side needs its counterpart on the other. StrukturdateiSchreiben checks names,
 * separators and characters before it touches the disk, so a refused view leaves no trace there.
 */
#include "Strukturdatei.h"
#include "Dateien.h"
#include "Meldungen.h"
#include "startup/Hochzaehlen.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace {

const QString kKennung = QStringLiteral("_DATORA_");
const QString kEndung = QStringLiteral(".TSK");
const QString kCrLf = QStringLiteral("\r\n");

// Indexed by Farbfeld, for reading as well as writing: the order must match the enum, or colours
// land in the wrong slot.
const char* const kFarbSchluessel[FarbfeldAnzahl] = {
    "FarbeHintergrundAllgemein", "FarbeHintergrundAuswahlzeile", "FarbeHintergrundZebramuster",
    "FarbeHintergrundNormalzeile", "FarbeHintergrundSuchzeile", "FarbeHintergrundFusszeile",
    "FarbeTextAllgemein", "FarbeTextAuswahlzeile", "FarbeTextZebramuster", "FarbeTextNormalzeile",
    "FarbeTextSuchzeile", "FarbeTextFusszeile",
};
// Indexed by Schalter in the same way; the order must match that enum.
const char* const kSchalterSchluessel[SchalterAnzahl] = {
    "Suchzeile", "Zebramuster", "RechteSpalteExpandieren", "ProportionaleSpaltenbreiten",
    "DatenbankVorgabenUmsetzen", "FensterMitStatuszeile",
};

// Upper case character by character, so "ß" stays "ß" ("SCHRIFTGRÖßE").
QString schluesselGross(const QString& text)
{
    // QString::toUpper would turn "ß" into "SS", and the key would no longer equal the constant in
    // kopfzeileAnwenden.
    QString gross = text;
    for (QChar& c : gross)
        c = c.toUpper();
    return gross;
}

// The leading number of a text with "." as the decimal point (blanks skipped, the rest ignored);
// empty when the text does not begin with one.
std::optional<double> fuehrendeZahl(const QString& text)
{
    const QString t = text.trimmed();
    // " -12.5 pt" gives -12.5 and ".5" gives 0.5, but "12,5" gives 12, because the comma ends the
    // match.
    static const QRegularExpression zahl(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto treffer = zahl.match(t);
    if (!treffer.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double wert = treffer.captured(0).toDouble(&ok);
    return ok ? std::optional<double>(wert) : std::nullopt;
}

std::optional<int> fuehrendeGanzzahl(const QString& text)
{
    // The range is checked before the conversion to int, which could not hold a larger number.
    // Fractions are rounded, so "2.5" becomes 3.
    const auto z = fuehrendeZahl(text);
    if (!z || std::abs(*z) > 2147483647.0)
        return std::nullopt;
    return int(std::lround(*z));
}

// A number in the user's locale ("9,75" on a German system).
std::optional<float> lokaleZahl(const QString& text)
{
    bool ok = false;
    // Unlike fuehrendeZahl, the whole text must be a number: "9,75 pt" yields nothing.
    const float wert = QLocale().toFloat(text.trimmed(), &ok);
    return ok ? std::optional<float>(wert) : std::nullopt;
}

QString lokaleZahlText(float wert)
{
    char puffer[64];
    // Writes the shortest digits that read back as the same float, never with an exponent. There
    // are no group separators, so under a German locale 9.75 becomes "9,75" and lokaleZahl gets
    // the same value back.
    const auto ergebnis = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed);
    QString text = QString::fromLatin1(puffer, ergebnis.ptr - puffer);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

// A flag of a column part: on for a number other than 0 or the word for true.
bool spaltenSchalter(const QString& teil)
{
    // A number decides first, so "-1" is on and "0" is off; the words are compared only when the
    // text is no number.
    if (const auto z = lokaleZahl(teil))
        return *z != 0;
    return teil.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           teil.compare(QLatin1String("Wahr"), Qt::CaseInsensitive) == 0;
}

TabellenSpalte spalteLesen(const QString& wert, Leseprofil profil)
{
    // TextZerlegen's parts are used from index 1, so the placeholder at 0 is dropped. The value
    // itself starts with ";": " ;Titel;Feld;1200;1;0;;;1" then gives teile[0] = " ", the title at
    // 1, the field at 2, the width 1200 at 3, the alignment at 4 and the total flag at 8.
    QStringList teile(1);
    TextZerlegen(wert, QStringLiteral(";"), teile);
    teile.removeFirst();
    // A short line is filled up with empty parts, so the fixed indexes below stay in range and the
    // fields concerned keep their defaults.
    while (teile.size() < 9)
        teile.append(QString());
    TabellenSpalte s;
    s.Spaltentitel = teile[1];
    s.Datenfeld = teile[2];
    if (const auto b = lokaleZahl(teile[3]))
        s.Breite = *b;
    bool ok = false;
    const int ausrichtung = teile[4].toInt(&ok);
    // Values outside the 16-bit range would change in the cast, so they leave the default 0.
    if (ok && ausrichtung >= -32768 && ausrichtung <= 32767)
        s.Ausrichtung = qint16(ausrichtung);
    // The designer offers just three alignments and shows any other as left; the data sheet
    // profile keeps the number from the file.
    if (profil == Leseprofil::Designer && (s.Ausrichtung < 0 || s.Ausrichtung > 2))
        s.Ausrichtung = 0;
    s.Editiersperre = spaltenSchalter(teile[5]);
    s.Formatierung = teile[6];
    s.Summenspalte = spaltenSchalter(teile[8]);
    return s;
}

// Applies one header line; false when the key is not a header key.
bool kopfzeileAnwenden(Tabellenansicht& a, const QString& schluessel, const QString& wert, Leseprofil profil)
{
    const bool designer = profil == Leseprofil::Designer;
    // For a value outside 0..hoechster, or no number at all, the designer takes 1. The data sheet
    // takes whatever number stands there and otherwise leaves the field as it is.
    // "VideoleisteAnzeige: 7" is thus 1 for the designer and 7 for the data sheet.
    auto listenwert = [&](std::optional<int>& ziel, int hoechster) {
        auto z = fuehrendeGanzzahl(wert);
        if (designer && (!z || *z < 0 || *z > hoechster))
            z = 1;
        if (z)
            ziel = *z;
    };
    auto zahl = [&](std::optional<float>& ziel) {
        if (const auto z = lokaleZahl(wert))
            ziel = *z;
    };
    if (schluessel == QLatin1String("ZT-TABELLE"))
        a.Titel = wert.trimmed();
    else if (schluessel == QLatin1String("BEDIENELEMENTE"))
        a.Oben = schluesselGross(wert.trimmed()) == QLatin1String("OBEN");
    else if (schluessel == QLatin1String("TABELLENTITEL"))
        a.TabellenTitel = wert.trimmed();
    else if (schluessel == QLatin1String("VIDEOLEISTEANZEIGE"))
        listenwert(a.Videoleiste, 2);
    else if (schluessel == QLatin1String("FUNKTIONSLEISTEANZEIGE"))
        listenwert(a.Funktionsleiste, 3);
    else if (schluessel == QLatin1String("SQL"))
        a.Sql = designer ? wert.trimmed() : wert;
    else if (schluessel == QString::fromUtf8("HÖHE"))
        zahl(a.Hoehe);
    else if (schluessel == QLatin1String("BREITE"))
        zahl(a.Breite);
    else if (schluessel == QLatin1String("LINKS"))
        zahl(a.Links);
    else if (schluessel == QLatin1String("OBEN"))
        zahl(a.ObenKante);
    else if (schluessel == QLatin1String("VIDEOLEISTEDATENFELD"))
        a.VideoleisteDatenfeld = wert.trimmed();
    else if (schluessel == QLatin1String("EDITIERSPERRE")) {
        // The designer wants exactly "1"; the data sheet goes by the leading number, so "1.0"
        // locks as well.
        if (designer)
            a.Editiersperre = wert.trimmed() == QLatin1String("1");
        else
            a.Editiersperre = fuehrendeZahl(wert).value_or(0) == 1;
    } else if (schluessel == QLatin1String("ZWISCHENABLAGEFORMAT"))
        a.Zwischenablageformat = wert;
    else if (schluessel == QString::fromUtf8("SCHRIFTGRÖßE"))
        zahl(a.Schriftgroesse);
    else if (schluessel == QLatin1String("REPORTFELDER"))
        a.Reportfelder = wert.trimmed();
    else if (schluessel == QString::fromUtf8("ZEILENHÖHE"))
        zahl(a.Zeilenhoehe);
    else if (schluessel == QLatin1String("TABELLEREPORTDATEIFILTER"))
        a.TabelleReportDateiFilter = wert.trimmed();
    else {
        for (int i = 0; i < FarbfeldAnzahl; ++i) {
            if (schluessel != schluesselGross(QLatin1String(kFarbSchluessel[i])))
                continue;
            const auto z = fuehrendeZahl(wert);
            // 0 counts as no colour and leaves the slot empty. System colours have the top bit set
            // and appear as negative numbers: 0x80000005 is stored as -2147483643, which is why
            // the lower bound reaches down to the smallest 32-bit value.
            if (z && *z != 0 && *z >= -2147483648.0 && *z <= 2147483647.0)
                a.Farben[i] = qint32(std::llround(*z));
            // The key was recognised even if its value was not usable, so the result is still
            // true.
            return true;
        }
        for (int i = 0; i < SchalterAnzahl; ++i) {
            if (schluessel != schluesselGross(QLatin1String(kSchalterSchluessel[i])))
                continue;
            a.Schalter[i] = wert.trimmed() == QLatin1String("1");
            return true;
        }
        return false;
    }
    return true;
}

// A value stands on one line: line breaks and tabs (pasted SQL) become blanks.
QString einzeilig(QString wert)
{
    // A line break inside a value would start a new line in the file, and the reader would take
    // the rest for a key or drop it. The length stays the same: CR LF becomes two blanks.
    for (QChar& c : wert)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return wert;
}

QString zeile(const char* schluessel, const QString& wert)
{
    return QString::fromUtf8(schluessel) + QStringLiteral(": ") + einzeilig(wert) + kCrLf;
}

QString schalterText(bool an) { return an ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

Tabellenansicht TabellenansichtLesen(const QString& text, Leseprofil profil)
{
    QString einheitlich = text;
    // CR LF is replaced first; the other way round each CR LF would turn into two line ends.
    einheitlich.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen(1);
    TextZerlegen(einheitlich, QStringLiteral("\n"), zeilen);
    zeilen.removeFirst();

    Tabellenansicht ansicht;
    QStringList spaltenwerte;
    for (const QString& z : std::as_const(zeilen)) {
        // Only the first colon separates, so a colon inside an SQL text stays in the value. The
        // key is not trimmed: "SQL :" would not be recognised.
        const qsizetype doppelpunkt = z.indexOf(QLatin1Char(':'));
        if (doppelpunkt < 0)
            continue;
        const QString schluessel = schluesselGross(z.left(doppelpunkt));
        const QString wert = z.mid(doppelpunkt + 1);
        if (schluessel == QLatin1String("SPALTE"))
            spaltenwerte.append(wert);
        else
            kopfzeileAnwenden(ansicht, schluessel, wert, profil);
    }
    // The columns keep the order of their lines, wherever those stand among the header lines.
    for (const QString& wert : std::as_const(spaltenwerte))
        ansicht.Spalten.append(spalteLesen(wert, profil));
    return ansicht;
}

QString TabellenansichtText(const Tabellenansicht& a)
{
    QString t;
    t += zeile("ZT-Tabelle", a.Titel.value_or(QString()));
    t += zeile("Bedienelemente", a.Oben.value_or(false) ? QStringLiteral("Oben") : QStringLiteral("Unten"));
    t += zeile("TabellenTitel", a.TabellenTitel.value_or(QString()));
    t += zeile("VideoleisteAnzeige", QString::number(a.Videoleiste.value_or(0)));
    t += zeile("FunktionsleisteAnzeige", QString::number(a.Funktionsleiste.value_or(0)));
    t += zeile("SQL", a.Sql.value_or(QString()));
    t += zeile("Höhe", lokaleZahlText(a.Hoehe.value_or(0)));
    t += zeile("Breite", lokaleZahlText(a.Breite.value_or(0)));
    t += zeile("Links", lokaleZahlText(a.Links.value_or(0)));
    t += zeile("Oben", lokaleZahlText(a.ObenKante.value_or(0)));
    t += zeile("VideoleisteDatenfeld", a.VideoleisteDatenfeld.value_or(QString()));
    t += zeile("Editiersperre", schalterText(a.Editiersperre.value_or(false)));
    // Without a blank after the colon, because the reader keeps this value untrimmed: a blank
    // written here would become part of the template and grow with each save.
    if (!a.Zwischenablageformat.value_or(QString()).isEmpty())
        t += QStringLiteral("Zwischenablageformat:") + einzeilig(*a.Zwischenablageformat) + kCrLf;
    // Sizes up to 5 count as no size of their own and are left out; the reader then finds no
    // value.
    if (a.Schriftgroesse.value_or(0) > 5)
        t += zeile("Schriftgröße", lokaleZahlText(*a.Schriftgroesse));
    if (!a.Reportfelder.value_or(QString()).isEmpty())
        t += zeile("Reportfelder", *a.Reportfelder);
    if (a.Zeilenhoehe.value_or(0) > 0)
        t += zeile("Zeilenhöhe", lokaleZahlText(*a.Zeilenhoehe));
    if (!a.TabelleReportDateiFilter.value_or(QString()).isEmpty())
        t += zeile("TabelleReportDateiFilter", *a.TabelleReportDateiFilter);
    // A missing colour is written as 0, which the reader turns back into an empty slot.
    for (int i = 0; i < FarbfeldAnzahl; ++i)
        t += zeile(kFarbSchluessel[i], QString::number(a.Farben[i].value_or(0)));
    for (int i = 0; i < SchalterAnzahl; ++i)
        t += zeile(kSchalterSchluessel[i], schalterText(a.Schalter[i].value_or(false)));
    for (const TabellenSpalte& s : a.Spalten) {
        // The first and the eighth part stay empty. They hold the positions that spalteLesen
        // expects: the title at index 1, the total flag at index 8.
        const QStringList teile{QString(), s.Spaltentitel, s.Datenfeld, lokaleZahlText(s.Breite),
                                QString::number(s.Ausrichtung), schalterText(s.Editiersperre), s.Formatierung,
                                QString(), schalterText(s.Summenspalte)};
        t += QStringLiteral("Spalte: ") + einzeilig(teile.join(QLatin1Char(';'))) + kCrLf;
    }
    return t + kCrLf;
}

QString StrukturdateiPfad(const QString& datenbankPfad, const QString& kurzname)
{
    QString name = DateinameOhneEndung(datenbankPfad, true) + kKennung + kurzname.trimmed();
    // A short name typed with its ending, in upper or lower case, does not get a second one.
    if (!name.endsWith(kEndung, Qt::CaseInsensitive))
        name += kEndung;
    return name;
}

QString KurznamePruefen(const QString& kurzname)
{
    // An empty name passes; StrukturdateiSchreiben puts a default name in its place.
    const QString name = kurzname.trimmed();
    static const QRegularExpression verboten(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    if (name.contains(verboten) || name.contains(QLatin1String("..")))
        return QStringLiteral("Der Name darf keines der Zeichen \\ / : * ? \" < > | und kein \"..\" enthalten!");
    return QString();
}

QString StrukturdateiSchreiben(const Tabellenansicht& ansicht, const QString& kurznameEingabe, bool neu)
{
    auto melden = [](const QString& kopf, const QString& beschreibung) {
        MsgBox(kopf + QStringLiteral("\r\rNr: 75\rBeschreibung: ") + beschreibung, vbOKOnly, gAnwendungsTitel);
    };
    QString kurzname = kurznameEingabe.trimmed();
    const QString ungueltig = KurznamePruefen(kurzname);
    if (!ungueltig.isEmpty()) {
        melden(QStringLiteral("Fehler beim Öffnen der Strukturdatei!"), ungueltig);
        return QString();
    }
    // A ";" inside a column's part would shift the parts behind it when the file is read.
    for (const TabellenSpalte& sp : ansicht.Spalten) {
        for (const QString& teil : {sp.Spaltentitel, sp.Datenfeld, sp.Formatierung}) {
            if (teil.contains(QLatin1Char(';'))) {
                melden(QStringLiteral("Fehler beim Schreiben der Strukturdatei!"),
                       QStringLiteral("Die Spalte \"%1\" enthält ein \";\", das in der Datei nicht gespeichert werden kann.")
                           .arg(sp.Spaltentitel.isEmpty() ? sp.Datenfeld : sp.Spaltentitel));
                return QString();
            }
        }
    }
    // The ending comes off so that the counting below changes the name and not the ending;
    // StrukturdateiPfad appends it again.
    if (kurzname.endsWith(kEndung, Qt::CaseInsensitive))
        kurzname.chop(kEndung.size());
    if (kurzname.isEmpty())
        kurzname = QStringLiteral("OhneNamen0001");
    QString pfad = StrukturdateiPfad(gDatenbankPfad, kurzname);
    if (neu || kurznameEingabe.trimmed().isEmpty()) {
        QString basis = pfad.left(pfad.size() - kEndung.size());
        int versuche = 0;
        while (DateiVorhanden(basis + kEndung)) {
            // Bounds the search, so it ends with a message even if no counted name is free.
            if (++versuche > 9999) {
                melden(QStringLiteral("Fehler beim Öffnen der Strukturdatei!"),
                       QStringLiteral("Es konnte kein freier Dateiname gefunden werden!"));
                return QString();
            }
            // Only the file name is counted up, so digits in the folder path stay untouched.
            const QString ordner = QFileInfo(basis).path() + QLatin1Char('/');
            basis = ordner + TextHochzaehlen(QFileInfo(basis).fileName());
        }
        pfad = basis + kEndung;
    }
    const QString text = TabellenansichtText(ansicht);
    // Checked one character at a time so that the message can name the one windows-1252 cannot
    // hold, and before writing, so an existing file is not replaced by a damaged text.
    for (const QChar c : text) {
        bool darstellbar = true;
        TextZuAnsi(QString(c), &darstellbar);
        if (!darstellbar) {
            melden(QStringLiteral("Fehler beim Schreiben der Strukturdatei!"),
                   QStringLiteral("Das Zeichen \"%1\" kann in der Datei nicht gespeichert werden.").arg(c));
            return QString();
        }
    }
    QString fehler;
    if (!AnsiDateiSchreiben(pfad, text, &fehler)) {
        melden(QStringLiteral("Fehler beim Schreiben der Strukturdatei!"), fehler);
        return QString();
    }
    return pfad;
}

QString StandardansichtText(const QString& tabelle)
{
    // Holds a few header keys and no column lines; for all the others the reader finds no value
    // and its own defaults apply.
    return QStringLiteral("ZT-Tabelle: Standard-Tabelle ") + tabelle + kCrLf + QStringLiteral("TabellenTitel: ") +
           tabelle + kCrLf + QStringLiteral("VideoleisteAnzeige: 1") + kCrLf + QStringLiteral("Suchzeile: 1") + kCrLf +
           QStringLiteral("FunktionsleisteAnzeige: 1") + kCrLf + QStringLiteral("SQL: SELECT * From ") +
           NameInKlammern(tabelle) + kCrLf;
}
