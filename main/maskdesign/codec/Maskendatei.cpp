/*
 * Turns the text of a mask file into a MaskenDefinition and back, and checks whether a text is a
 * mask file. Reading takes two passes over the same list of lines: the first applies and empties
 * the header lines, the second turns the rest into elements or leftover lines. The second pass
 * needs the page count, which is settled only once the first is done. The key, kind and part-count
 * tables are indexed by enum value or type number, so their order has to match the enums in the
 * header. The writer uses the same key and kind tables.
 */
#include "Maskendatei.h"
#include "Maskenzahlen.h"

#include "Dateien.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Lines past this count are dropped by zeilenTeilen before either pass sees them.
constexpr int kHoechsteZeilen = 32767;

// Indexed by type - 1: an option box (type 7) keeps 10 parts, a table (type 13) keeps 19. A count
// must lie between 9 and 20, because elementAusTeilen reads parts 1 to 9 unchecked and Zusatz ends
// at index 20.
const int kTeile[MaskenartAnzahl] = {14, 14, 18, 18, 18, 13, 10, 18, 11, 11, 11, 14, 19};

// The position is the numeric value of MaskenSchluessel, so a new key goes at the same place in
// both lists, and MaskenSchluesselAnzahl grows with them.
const char16_t* const kSchluessel[MaskenSchluesselAnzahl] = {
    u"ZT-Maske", u"Virtuell", u"SQL", u"Bedienelemente", u"Höhe", u"Breite", u"VirtuelleHöhe",
    u"VirtuelleBreite", u"Links", u"Oben", u"Karteikarte", u"Feldbeschriftung",
    u"Videoleisteanzeige", u"Videoleistedatenfeld", u"Funktionsleisteanzeige", u"Editiersperre",
    u"Proportional", u"Zwischenablageformat", u"Schriftgröße", u"Reportfelder",
    u"MaskeReportDateiFilter", u"HintergrundbildDatei", u"HintergrundbildAusrichtung",
    u"FarbeMaskeHintergrund", u"FarbeMaskeText", u"FarbeElementHintergrund", u"FarbeElementText",
    u"MaskenDruckOhneBeschriftung", u"MaskenDruckMitFeldumrandung", u"FensterMitStatuszeile",
};

// Upper case character by character, so "ß" stays "ß".
QString gross(const QString& text)
{
    QString g = text;
    for (QChar& c : g)
        c = c.toUpper();
    return g;
}

// Blanks only, as the old text routines trimmed.
QString blankTrimmen(const QString& text)
{
    // A text of blanks only ends with a == e and gives an empty text. Tabs are not blanks here and
    // stay.
    qsizetype a = 0, e = text.size();
    while (a < e && text[a] == QLatin1Char(' '))
        ++a;
    while (e > a && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(a, e - a);
}

// Parts 1..n of a text split at the separator, each trimmed; index 0 stays empty.
QStringList zerlegen(const QString& text, QChar trenner)
{
    // The empty entry in front makes the index equal the part number: "3;;abc" gives part 1 "3",
    // part 2 empty, part 3 "abc". An empty text still yields an empty part 1.
    QStringList teile{QString()};
    for (const QString& t : text.split(trenner))
        teile.append(blankTrimmen(t));
    return teile;
}

// The table is built once, with its keys put through gross. A lookup must use the same conversion,
// which schluesselTeilen does.
const QHash<QString, MaskenSchluessel>& schluesselTabelle()
{
    static const QHash<QString, MaskenSchluessel> tabelle = [] {
        QHash<QString, MaskenSchluessel> t;
        for (int i = 0; i < MaskenSchluesselAnzahl; ++i)
            t.insert(gross(QString::fromUtf16(kSchluessel[i])), MaskenSchluessel(i));
        return t;
    }();
    return tabelle;
}

QStringList zeilenTeilen(const QString& text)
{
    // "\r\n" has to stand first: otherwise a CR LF pair would match as two line ends, and the
    // extra empty line would shift the line numbers reported for leftover lines.
    static const QRegularExpression zeilenende(QStringLiteral("\r\n|\r|\n"));
    QStringList zeilen = text.split(zeilenende);
    if (zeilen.size() > kHoechsteZeilen)
        zeilen.erase(zeilen.begin() + kHoechsteZeilen, zeilen.end());
    // Trimming here also removes blanks at the end of values later taken "as written". Only their
    // leading blanks, after the colon, survive.
    for (QString& z : zeilen)
        z = blankTrimmen(z);
    return zeilen;
}

// An empty optional leaves the target alone, which is how a value that does not convert keeps the
// default or what an earlier line set.
template <typename T, typename Q>
void setzen(T& ziel, const std::optional<Q>& wert)
{
    if (wert)
        ziel = T(*wert);
}

// Works on the header as the lines before have left it, so calling it in file order is what lets
// the last of several equal keys win.
void kopfzeileAnwenden(MaskenKopf& k, MaskenSchluessel s, const QString& wert, const MaskenLeseoptionen& o)
{
    using S = MaskenSchluessel;
    const QString getrimmt = blankTrimmen(wert);
    switch (s) {
    case S::ZTMaske: k.Titel = getrimmt; break;
    case S::Virtuell: k.Virtuell = ZahlEinfach(wert) == 1; break;
    case S::Sql: k.Sql = o.SqlTrimmen ? getrimmt : wert; break;
    case S::Bedienelemente:
        // Whatever is not "OBEN" in any case, an empty value included, becomes "UNTEN". The field
        // stays empty only if neither a line nor the defaults set it.
        k.Bedienelemente = gross(getrimmt) == QLatin1String("OBEN") ? QStringLiteral("OBEN") : QStringLiteral("UNTEN");
        break;
    case S::Hoehe: setzen(k.Hoehe, EinfachgenauLokal(wert)); break;
    case S::Breite: setzen(k.Breite, EinfachgenauLokal(wert)); break;
    case S::VirtuelleHoehe: setzen(k.VirtuelleHoehe, EinfachgenauLokal(wert)); break;
    case S::VirtuelleBreite: setzen(k.VirtuelleBreite, EinfachgenauLokal(wert)); break;
    case S::Links: setzen(k.Links, EinfachgenauLokal(wert)); break;
    case S::Oben: setzen(k.Oben, EinfachgenauLokal(wert)); break;
    case S::Karteikarte: {
        QStringList t = zerlegen(wert, QLatin1Char(';'));
        // Padding up to index 5 makes the accesses below valid for short lines. The line's mere
        // presence switches the tab strip on, and parts after the fifth are ignored, so a ";" in
        // the titles ends them.
        while (t.size() < 6)
            t.append(QString());
        k.MitKarteikarte = true;
        setzen(k.KarteiLinks, Ganzzahl16Lokal(t[1]));
        setzen(k.KarteiOben, Ganzzahl16Lokal(t[2]));
        setzen(k.KarteiBreite, Ganzzahl16Lokal(t[3]));
        setzen(k.KarteiHoehe, Ganzzahl16Lokal(t[4]));
        k.KarteiTitel = t[5];
        break;
    }
    case S::Feldbeschriftung: {
        QStringList t = zerlegen(wert, QLatin1Char(';'));
        while (t.size() < 4)
            t.append(QString());
        k.MitFeldbeschriftung = true;
        setzen(k.BeschriftungPosition, Ganzzahl16Lokal(t[1]));
        setzen(k.BeschriftungGroesse, Ganzzahl16Lokal(t[2]));
        setzen(k.BeschriftungAusrichtung, Ganzzahl16Lokal(t[3]));
        break;
    }
    case S::Videoleisteanzeige: setzen(k.Videoleisteanzeige, Ganzzahl16Einfach(wert)); break;
    case S::Videoleistedatenfeld: k.Videoleistedatenfeld = getrimmt; break;
    case S::Funktionsleisteanzeige: setzen(k.Funktionsleisteanzeige, Ganzzahl16Einfach(wert)); break;
    case S::Editiersperre: setzen(k.Editiersperre, Ganzzahl16Einfach(wert)); break;
    case S::Proportional: setzen(k.Proportional, Ganzzahl16Einfach(wert)); break;
    case S::Zwischenablageformat: k.Zwischenablageformat = wert; break;
    case S::Schriftgroesse: setzen(k.Schriftgroesse, EinfachgenauLokal(wert)); break;
    case S::Reportfelder: k.Reportfelder = getrimmt; break;
    case S::MaskeReportDateiFilter: k.MaskeReportDateiFilter = getrimmt; break;
    case S::HintergrundbildDatei: k.HintergrundbildDatei = getrimmt; break;
    case S::HintergrundbildAusrichtung: setzen(k.HintergrundbildAusrichtung, Ganzzahl16Einfach(wert)); break;
    case S::FarbeMaskeHintergrund: setzen(k.FarbeMaskeHintergrund, Ganzzahl32Einfach(wert)); break;
    case S::FarbeMaskeText: setzen(k.FarbeMaskeText, Ganzzahl32Einfach(wert)); break;
    case S::FarbeElementHintergrund: setzen(k.FarbeElementHintergrund, Ganzzahl32Einfach(wert)); break;
    case S::FarbeElementText: setzen(k.FarbeElementText, Ganzzahl32Einfach(wert)); break;
    // Any number but 0 switches this on, while "Virtuell" takes only 1: a 2 would count here but
    // not there.
    case S::MaskenDruckOhneBeschriftung: k.DruckOhneBeschriftung = ZahlEinfach(wert) != 0; break;
    case S::MaskenDruckMitFeldumrandung: k.DruckMitFeldumrandung = ZahlEinfach(wert) != 0; break;
    case S::FensterMitStatuszeile:
        k.FensterMitStatuszeile = o.StatuszeileNurBeiEins ? getrimmt == QLatin1String("1") : ZahlEinfach(wert) != 0;
        break;
    }
}

// The key of a line: the text before its first ":", in upper case, not trimmed.
bool schluesselTeilen(const QString& zeile, QString* schluessel, QString* wert)
{
    // Only the first colon separates, so a value may contain more of them. Without a colon the
    // outputs are left untouched.
    const qsizetype p = zeile.indexOf(QLatin1Char(':'));
    if (p < 0)
        return false;
    *schluessel = gross(zeile.left(p));
    *wert = zeile.mid(p + 1);
    return true;
}

MaskenElement elementAusTeilen(int typ, QStringList teile, qint16 seite, const MaskenLeseoptionen& o)
{
    const int anzahl = MaskenartTeile(typ);
    // The list needs anzahl + 1 entries because index 0 is unused: an option box line ends up with
    // 11 entries, whether it was shorter or longer in the file.
    while (teile.size() <= anzahl)
        teile.append(QString());
    teile.erase(teile.begin() + anzahl + 1, teile.end());
    // "(ohne)" was stored by an older element dialog for "no field"; it names no field.
    if (teile[2] == QLatin1String("(ohne)"))
        teile[2].clear();

    MaskenElement e;
    e.Elementart = MaskenartName(typ);
    e.Seite = seite;
    // For a table, part 2 remains readable in Teile only. The writer takes Datenfeld, so it writes
    // that part empty.
    if (typ != EingabeTabelle)
        e.Datenfeld = teile[2];
    e.Beschriftung = teile[3];
    e.Links = GanzzahlLokal(teile[4]).value_or(o.VorgabeLinks);
    e.Oben = GanzzahlLokal(teile[5]).value_or(o.VorgabeOben);
    e.Breite = GanzzahlLokal(teile[6]).value_or(o.VorgabeBreite);
    e.Hoehe = GanzzahlLokal(teile[7]).value_or(o.VorgabeHoehe);
    e.Sperre = Ganzzahl16Lokal(teile[8]).value_or(0);
    e.Tooltip = teile[9];
    // Parts beyond the kind's count stay empty in Zusatz: an option box fills index 10 only.
    for (int k = 10; k <= anzahl; ++k)
        e.Zusatz[k] = teile[k];
    e.Teile = teile;
    return e;
}

// A value as the writer puts it into a line: line breaks become blanks.
QString zeilenwert(const QString& wert)
{
    QString w = wert;
    w.replace(QLatin1Char('\r'), QLatin1Char(' '));
    w.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return w;
}

QString ganz(qint64 wert) { return QString::number(wert); }

} // namespace

// The order is that of Maskenart, starting with type 1. MaskenartName and MaskenartNummer convert
// by position alone.
const QStringList& MaskenFeldarten()
{
    static const QStringList arten = {
        QStringLiteral("EingabeText"), QStringLiteral("EingabeTextMemo"), QStringLiteral("EingabeGanzzahl"),
        QStringLiteral("EingabeZahl"), QStringLiteral("EingabeDatum"), QStringLiteral("EingabeCheckbox"),
        QStringLiteral("EingabeOptionbox"), QStringLiteral("AnzeigeText"), QStringLiteral("AnzeigeBild"),
        QStringLiteral("AnzeigeStatikbild"), QStringLiteral("AnzeigeOLE"), QStringLiteral("EingabeCombobox"),
        QStringLiteral("EingabeTabelle"),
    };
    return arten;
}

QString MaskenartName(int typ)
{
    return typ >= 1 && typ <= MaskenartAnzahl ? MaskenFeldarten().at(typ - 1) : QString();
}

int MaskenartNummer(const QString& name)
{
    const QString g = gross(name);
    for (int i = 0; i < MaskenartAnzahl; ++i)
        if (gross(MaskenFeldarten().at(i)) == g)
            return i + 1;
    return 0;
}

int MaskenartTeile(int typ) { return typ >= 1 && typ <= MaskenartAnzahl ? kTeile[typ - 1] : 0; }

QString MaskenSchluesselName(MaskenSchluessel schluessel)
{
    return QString::fromUtf16(kSchluessel[int(schluessel)]);
}

int MaskenKopf::Seitenzahl() const
{
    // Empty titles count too: "A|B|C" gives 3, "A||C" also 3, and an empty title text with a tab
    // strip gives 1.
    return MitKarteikarte ? int(KarteiTitel.count(QLatin1Char('|'))) + 1 : 0;
}

MaskenLeseoptionen MaskenLeseoptionen::Designer() { return MaskenLeseoptionen(); }

MaskenLeseoptionen MaskenLeseoptionen::Maskenfenster()
{
    MaskenLeseoptionen o;
    o.SqlTrimmen = false;
    o.StatuszeileNurBeiEins = true;
    // Without a tab strip only page 0 is accepted here, while the designer's default also lets
    // elements on page 1 through.
    o.SeitenOhneKarteikarte = 0;
    return o;
}

MaskenDefinition MaskentextLesen(const QString& text, const MaskenLeseoptionen& optionen, const MaskenKopf& vorgabe)
{
    MaskenDefinition d;
    d.Kopf = vorgabe;
    QStringList zeilen = zeilenTeilen(text);
    const auto& tabelle = schluesselTabelle();

    // Header pass: a header line counts wherever it stands; applied, it is emptied.
    for (QString& zeile : zeilen) {
        QString schluessel, wert;
        if (!schluesselTeilen(zeile, &schluessel, &wert))
            continue;
        const auto it = tabelle.constFind(schluessel);
        if (it == tabelle.constEnd())
            continue;
        // Recorded before the line is applied, so VirtuellBisher holds the state before it, even
        // when this line is "Virtuell" itself.
        d.Kopfzeilen.append({*it, wert, d.Kopf.Virtuell});
        kopfzeileAnwenden(d.Kopf, *it, wert, optionen);
        ++d.BekannteZeilen;
        // Emptied rather than removed: the element pass skips it, and n + 1 remains the line
        // number in the file.
        zeile.clear();
    }
    // Must follow the whole header pass, since "Karteikarte" may stand after the elements. With
    // titles "A|B|C" and HoechsteSeiten 2 the result is 2.
    d.Seitenzahl = d.Kopf.MitKarteikarte ? d.Kopf.Seitenzahl() : optionen.SeitenOhneKarteikarte;
    if (optionen.HoechsteSeiten > 0)
        d.Seitenzahl = std::min(d.Seitenzahl, optionen.HoechsteSeiten);

    // Element pass over the lines left.
    qint16 letzteSeite = 0;
    for (qsizetype n = 0; n < zeilen.size(); ++n) {
        const QString& zeile = zeilen[n];
        if (zeile.isEmpty())
            continue;
        QString art, wert;
        if (!schluesselTeilen(zeile, &art, &wert)) {
            d.Fremdzeilen.append({zeile, int(n + 1), true, 0});
            continue;
        }
        const QStringList teile = zerlegen(wert, QLatin1Char(';'));
        // A page part that does not convert takes the page of the line before. This runs ahead of
        // the kind check, so a line of unknown kind also passes its page on: after "Foo: 2;x", an
        // element with an unreadable page lands on page 2.
        letzteSeite = Ganzzahl16Lokal(teile.value(1)).value_or(letzteSeite);
        const int typ = MaskenartNummer(art);
        if (typ == KeineMaskenart) {
            d.Fremdzeilen.append({zeile, int(n + 1), true, 0});
            continue;
        }
        // Counted before the page check, so a text whose elements all name missing pages still
        // passes MaskentextFehler as a mask.
        ++d.BekannteZeilen;
        // Page 0 is the main page, so both ends are allowed: with 3 tab pages, 0 to 3 are valid.
        if (letzteSeite < 0 || letzteSeite > d.Seitenzahl) {
            d.Fremdzeilen.append({zeile, int(n + 1), false, letzteSeite});
            continue;
        }
        d.Elemente.append(elementAusTeilen(typ, teile, letzteSeite, optionen));
    }
    return d;
}

QString MaskentextFehler(const QString& text, const QString& dateiname)
{
    // A path without a file part, such as one ending in "/", is shown whole instead of as an empty
    // name.
    const QString name = QFileInfo(dateiname).fileName().isEmpty() ? dateiname : QFileInfo(dateiname).fileName();
    if (text.contains(QChar(0)))
        return QStringLiteral("Die Datei \"%1\" ist keine Maskendatei: sie enthält Nullzeichen.\r\rDatei: %2")
            .arg(name, dateiname);
    // The choice of reader does not matter here: the options change values and page limits, not
    // which lines are counted.
    if (MaskentextLesen(text, MaskenLeseoptionen::Designer()).BekannteZeilen == 0)
        return QStringLiteral("Die Datei \"%1\" ist keine Maskendatei: keine ihrer Zeilen ist eine Masken-Angabe.\r\rDatei: %2")
            .arg(name, dateiname);
    return QString();
}

QString MaskentextSchreiben(const MaskenKopf& k, const QList<MaskenElement>& elemente, const QStringList& fremdzeilen)
{
    QString text;
    const auto zeile = [&text](MaskenSchluessel s, const QString& wert) {
        text += MaskenSchluesselName(s);
        // The reader keeps this value with its leading blanks, so a blank added here would grow
        // the value by one with each save and load.
        text += s == MaskenSchluessel::Zwischenablageformat ? QStringLiteral(":") : QStringLiteral(": ");
        text += zeilenwert(wert);
        text += kCrLf;
    };
    using S = MaskenSchluessel;
    const auto flagge = [](bool an) { return an ? QStringLiteral("1") : QStringLiteral("0"); };
    zeile(S::ZTMaske, k.Titel);
    zeile(S::Virtuell, flagge(k.Virtuell));
    zeile(S::Sql, k.Sql);
    zeile(S::Bedienelemente, k.Bedienelemente);
    zeile(S::Hoehe, MaskenZahlText(k.Hoehe));
    zeile(S::Breite, MaskenZahlText(k.Breite));
    zeile(S::VirtuelleHoehe, MaskenZahlText(k.VirtuelleHoehe, 15));
    zeile(S::VirtuelleBreite, MaskenZahlText(k.VirtuelleBreite, 15));
    zeile(S::Links, MaskenZahlText(k.Links));
    zeile(S::Oben, MaskenZahlText(k.Oben));
    // The line itself is the flag for the tab strip, so writing it for a mask without one would
    // give that mask a page when read back.
    if (k.MitKarteikarte)
        zeile(S::Karteikarte, QStringList{ganz(k.KarteiLinks), ganz(k.KarteiOben), ganz(k.KarteiBreite),
                                          ganz(k.KarteiHoehe), k.KarteiTitel}.join(QLatin1Char(';')));
    zeile(S::Feldbeschriftung, QStringList{ganz(k.BeschriftungPosition), ganz(k.BeschriftungGroesse),
                                           ganz(k.BeschriftungAusrichtung)}.join(QLatin1Char(';')));
    zeile(S::Videoleisteanzeige, ganz(k.Videoleisteanzeige));
    zeile(S::Videoleistedatenfeld, k.Videoleistedatenfeld);
    zeile(S::Funktionsleisteanzeige, ganz(k.Funktionsleisteanzeige));
    zeile(S::Editiersperre, ganz(k.Editiersperre));
    zeile(S::Proportional, ganz(k.Proportional));
    zeile(S::Zwischenablageformat, k.Zwischenablageformat);
    if (k.Schriftgroesse > 0)
        zeile(S::Schriftgroesse, MaskenZahlText(k.Schriftgroesse));
    if (!k.Reportfelder.isEmpty())
        zeile(S::Reportfelder, k.Reportfelder);
    if (!k.MaskeReportDateiFilter.isEmpty())
        zeile(S::MaskeReportDateiFilter, k.MaskeReportDateiFilter);
    zeile(S::HintergrundbildDatei, k.HintergrundbildDatei);
    zeile(S::HintergrundbildAusrichtung, ganz(k.HintergrundbildAusrichtung));
    zeile(S::FarbeMaskeHintergrund, ganz(k.FarbeMaskeHintergrund));
    zeile(S::FarbeMaskeText, ganz(k.FarbeMaskeText));
    zeile(S::FarbeElementHintergrund, ganz(k.FarbeElementHintergrund));
    zeile(S::FarbeElementText, ganz(k.FarbeElementText));
    zeile(S::MaskenDruckOhneBeschriftung, flagge(k.DruckOhneBeschriftung));
    zeile(S::MaskenDruckMitFeldumrandung, flagge(k.DruckMitFeldumrandung));
    zeile(S::FensterMitStatuszeile, flagge(k.FensterMitStatuszeile));

    for (const MaskenElement& e : elemente) {
        // These nine parts and the eleven from Zusatz make 20 for every kind. The order is the
        // part numbering elementAusTeilen reads by.
        QStringList teile{ganz(e.Seite), e.Datenfeld, e.Beschriftung, MaskenZahlText(e.Links),
                          MaskenZahlText(e.Oben), MaskenZahlText(e.Breite), MaskenZahlText(e.Hoehe),
                          ganz(e.Sperre), e.Tooltip};
        for (int k = 10; k <= 20; ++k)
            teile.append(e.Zusatz[k]);
        for (QString& t : teile)
            t = zeilenwert(t);
        // Restores the table's spelling, so "eingabetext" is written as "EingabeText". A name
        // outside the table is written as it is held.
        const QString art = MaskenartName(MaskenartNummer(e.Elementart));
        text += (art.isEmpty() ? e.Elementart : art) + QStringLiteral(": ") + teile.join(QLatin1Char(';')) + kCrLf;
    }
    // Leftover lines move behind the elements, so their old place among them is not kept.
    for (const QString& z : fremdzeilen)
        text += zeilenwert(z) + kCrLf;
    text += kCrLf;
    return text;
}

// Both output pointers may be null, for instance to test a file only. *text is set on success
// alone, *fehler on failure alone.
bool MaskendateiLesen(const QString& pfad, QString* text, QString* fehler)
{
    QString inhalt;
    if (!AnsiDateiLesen(pfad, &inhalt)) {
        if (fehler)
            *fehler = QStringLiteral("Die Maskendatei kann nicht gelesen werden.\r\rDatei: ") + pfad;
        return false;
    }
    const QString grund = MaskentextFehler(inhalt, pfad);
    if (!grund.isEmpty()) {
        if (fehler)
            *fehler = grund;
        return false;
    }
    if (text)
        *text = inhalt;
    return true;
}

bool MaskendateiSpeichern(const QString& pfad, const QString& text, QString* fehler, Schreibschritt* schritt)
{
    // The text is written without a check by MaskentextFehler, and the outcome is passed on
    // unchanged.
    return AnsiDateiSchreiben(pfad, text, fehler, schritt);
}
