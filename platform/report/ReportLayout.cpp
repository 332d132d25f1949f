// Laying out pages: the list's page objects, heading, rows and footers; labels in their grid;
// one card a page.
#include "ReportJob.h"

#include "ReportFormeln.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <PrintDocument.h>

using namespace Report;

namespace {

// Turns print, printFields and printFieldsEnd into pages of placed objects and, beside them, a
// record of texts and rows for the exports. A list page begins with its fixed objects and the
// table heading; rows then move m_tabelleY down until one no longer fits. That call answers
// kWiederholen, and print opens the page on which it can be repeated. For labels and cards print
// does the placing itself. seiteOeffnen and seiteSchliessen frame a page, and the closed page goes
// on to seiteAusgeben.
const QColor kKopfFarbe(0xE8, 0xE8, 0xE8);
const QColor kLinienFarbe(0x80, 0x80, 0x80);

int textcode(int ausrichtung)
{
    // 0 left, 1 right, 2 centred → the print document's codes for the top row of a box.
    return ausrichtung == 1 ? 2 : ausrichtung == 2 ? 1 : 0;
}

// The reference points into the cache: use it before the next call, because an insert for a new
// font may move the entries.
const QFontMetricsF& metrik(const QFont& schrift)
{
    static QHash<QString, QFontMetricsF> cache;
    const QString schluessel = schrift.key();
    auto it = cache.find(schluessel);
    if (it == cache.end())
        it = cache.insert(schluessel, QFontMetricsF(PrintDocument::TwipsSchrift(schrift)));
    return *it;
}

// The part of `text` whose wrapped lines fit into `hoehe` (a row placed clipped).
QString bisHoehe(const QString& text, const QFont& schrift, double breite, double hoehe)
{
    const QFont twips = PrintDocument::TwipsSchrift(schrift);
    if (PrintDocument::TextGroesse(text, twips, breite).height() <= hoehe)
        return text;
    QTextLayout layout(text, twips);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    int ende = 0;
    for (QTextLine zeile = layout.createLine(); zeile.isValid(); zeile = layout.createLine()) {
        zeile.setLineWidth(breite);
        y += zeile.height();
        if (y > hoehe)
            break;
        ende = zeile.textStart() + zeile.textLength();
    }
    layout.endLayout();
    return text.left(ende).trimmed();
}

} // namespace

// The first two refusals counted answer kWiederholen; the third sets the count back to 0 and
// answers kDruckfehler.
int ReportJob::wiederholen()
{
    // Nothing placed since the last repeats: the caller would loop for ever.
    if (++m_wiederholungen >= 3) {
        m_wiederholungen = 0;
        return kDruckfehler;
    }
    return kWiederholen;
}

void ReportJob::objektSetzen(const Projektobjekt& o, QPointF ursprung)
{
    const QRectF box = o.rechteck.translated(ursprung);
    Seitenobjekt s;
    s.box = box;
    switch (o.art) {
    case Objektart::Text: {
        // Frame and filling become a rectangle of their own, appended before the text because
        // SeiteEinfuegen draws in list order and the filling would otherwise cover it. Without a
        // frame the outline takes the filling's colour.
        if (o.rahmen || o.fuellung.isValid()) {
            Seitenobjekt r;
            r.art = Seitenobjekt::Art::Rechteck;
            r.box = box;
            r.farbe = o.rahmen ? o.farbe : o.fuellung;
            r.fuellung = o.fuellung;
            m_seite.objekte.append(r);
        }
        s.text = m_formeln->vorlage(o.text);
        s.schrift = o.schrift;
        s.code = textcode(o.ausrichtung);
        s.farbe = o.farbe;
        m_ausgabe->zeilen.append({Ausgabezeile::Art::Text, m_seitennummer, {s.text}, {}, {}});
        break;
    }
    case Objektart::Linie:
        s.art = Seitenobjekt::Art::Linie;
        s.farbe = o.farbe;
        break;
    case Objektart::Rechteck:
        s.art = Seitenobjekt::Art::Rechteck;
        s.farbe = o.farbe;
        s.fuellung = o.fuellung;
        break;
    case Objektart::Bild: {
        s.art = Seitenobjekt::Art::Bild;
        s.code = 10;
        const QStringList namen = BenutzteNamen(o.text);
        // A name in the object's text takes precedence over its file. If that name is not found,
        // the file is not tried and the object is dropped below.
        if (!namen.isEmpty()) {
            if (const Eintrag* e = nachschlagen(namen.first()))
                s.bild = e->bild;
        } else if (!o.datei.isEmpty()) {
            QString pfad = o.datei;
            if (QFileInfo(pfad).isRelative())
                pfad = QFileInfo(m_projektpfad).absolutePath() + u'/' + pfad;
            s.bild = QImage(pfad);
        }
        if (s.bild.isNull())
            return;
        break;
    }
    case Objektart::Tabelle:
        return;
    }
    m_seite.objekte.append(s);
}

// With alle set nurBereich is ignored: page objects are taken, and first-page ones while the page
// number is 1. Without it exactly the objects of nurBereich are taken, which ausgabeBeenden uses
// for the last page.
void ReportJob::seitenobjekteSetzen(Bereich nurBereich, bool alle)
{
    const QPointF ursprung = m_projekt->koerper().topLeft();
    for (const Projektobjekt& o : m_projekt->objekte) {
        if (o.art == Objektart::Tabelle)
            continue;
        const bool passt = alle ? (o.bereich == Bereich::Seite || (o.bereich == Bereich::ErsteSeite && m_seitennummer == 1))
                                : o.bereich == nurBereich;
        if (passt)
            objektSetzen(o, ursprung);
    }
}

// The tallest cell plus the space above and below it, with at least one line even if the cells are
// empty. A column 2000 wide leaves 1880 for text; cells measuring 240 and 480 high give 480 + 60 =
// 540.
double ReportJob::zeilenhoehe(const QStringList& zellen, const QFont& schrift) const
{
    const Projektobjekt* t = m_projekt->tabelle();
    const QFontMetricsF& m = metrik(schrift);
    const QFont twips = PrintDocument::TwipsSchrift(schrift);
    double hoehe = m.height();
    for (int i = 0; i < t->spalten.size() && i < zellen.size(); ++i) {
        const QString& text = zellen[i];
        const double breite = std::max(1.0, t->spalten[i].breite - 2 * kZellrandH);
        // A text without a line break that fits the width needs one line, which hoehe already
        // covers, so the wrapping measurement is spared.
        if (text.isEmpty() || (!text.contains(u'\n') && m.horizontalAdvance(text) <= breite))
            continue;
        hoehe = std::max(hoehe, PrintDocument::TextGroesse(text, twips, breite).height());
    }
    return hoehe + 2 * kZellrandV;
}

int ReportJob::zeileSetzen(const QStringList& zellen, const QFont& schrift, bool fuss, const QVariantList& werte)
{
    const Projektobjekt* t = m_projekt->tabelle();
    const QRectF koerper = m_projekt->koerper();
    const double unten = koerper.top() + t->rechteck.bottom();
    double hoehe = zeilenhoehe(zellen, schrift);
    bool gekappt = false;
    if (m_tabelleY + hoehe > unten) {
        // Refused before the page or the record has been touched, so the same row can be passed
        // again after print has opened a new page.
        if (!m_tabelleLeer)
            return wiederholen();
        // Taller than the whole table area: placed as far as it goes, its texts cut there.
        hoehe = std::max(0.0, unten - m_tabelleY);
        gekappt = true;
    }
    double x = koerper.left() + t->rechteck.left();
    if (fuss) {
        Seitenobjekt grund;
        grund.art = Seitenobjekt::Art::Rechteck;
        grund.box = QRectF(x, m_tabelleY, t->rechteck.width(), hoehe);
        grund.farbe = kKopfFarbe;
        grund.fuellung = kKopfFarbe;
        m_seite.objekte.append(grund);
    }
    for (int i = 0; i < t->spalten.size(); ++i) {
        const double breite = t->spalten[i].breite;
        QString text = zellen.value(i);
        const QRectF box(x + kZellrandH, m_tabelleY + kZellrandV, std::max(1.0, breite - 2 * kZellrandH),
                         std::max(1.0, hoehe - 2 * kZellrandV));
        // zellen itself stays uncut, so the record appended below keeps the full text for exports.
        if (gekappt)
            text = bisHoehe(text, schrift, box.width(), box.height());
        if (!text.isEmpty()) {
            Seitenobjekt s;
            s.box = box;
            s.text = text;
            s.schrift = schrift;
            s.code = textcode(t->spalten[i].ausrichtung);
            m_seite.objekte.append(s);
        }
        // Moved on for empty cells too, or the columns to their right would slip left.
        x += breite;
    }
    Seitenobjekt linie;
    linie.art = Seitenobjekt::Art::Linie;
    linie.farbe = kLinienFarbe;
    linie.box = QRectF(koerper.left() + t->rechteck.left(), m_tabelleY + hoehe, t->rechteck.width(), 0);
    m_seite.objekte.append(linie);
    // After a clipped row this reaches the table's bottom, so the next row is refused and has to
    // go to a new page.
    m_tabelleY += hoehe;
    m_tabelleLeer = false;
    fortschritt();
    m_ausgabe->zeilen.append({fuss ? Ausgabezeile::Art::Fuss : Ausgabezeile::Art::Zeile, m_seitennummer, zellen, werte, {}});
    return kOk;
}

double ReportJob::tabellenkopfSetzen()
{
    const Projektobjekt* t = m_projekt->tabelle();
    const QRectF koerper = m_projekt->koerper();
    m_tabelleY = koerper.top() + t->rechteck.top();
    QStringList kopf;
    for (const Tabellenspalte& s : t->spalten)
        kopf << m_formeln->vorlage(s.kopf);
    const double hoehe = zeilenhoehe(kopf, t->kopfSchrift);
    Seitenobjekt grund;
    grund.art = Seitenobjekt::Art::Rechteck;
    grund.box = QRectF(koerper.left() + t->rechteck.left(), m_tabelleY, t->rechteck.width(), hoehe);
    grund.farbe = kLinienFarbe;
    grund.fuellung = kKopfFarbe;
    m_seite.objekte.append(grund);
    double x = grund.box.left();
    for (int i = 0; i < t->spalten.size(); ++i) {
        Seitenobjekt s;
        s.box = QRectF(x + kZellrandH, m_tabelleY + kZellrandV, std::max(1.0, t->spalten[i].breite - 2 * kZellrandH),
                       hoehe - 2 * kZellrandV);
        s.text = kopf[i];
        s.schrift = t->kopfSchrift;
        s.code = textcode(t->spalten[i].ausrichtung);
        m_seite.objekte.append(s);
        x += t->spalten[i].breite;
    }
    m_tabelleY += hoehe;
    // The heading does not count as a row. zeileSetzen reads this flag to decide whether a row
    // that does not fit is refused or clipped.
    m_tabelleLeer = true;
    m_ausgabe->zeilen.append({Ausgabezeile::Art::Kopf, m_seitennummer, kopf, {}, {}});
    return hoehe;
}

// The number is raised first because the placed objects, the recorded lines and the first-page
// check read it.
int ReportJob::seiteOeffnen()
{
    ++m_seitennummer;
    m_seite = Reportseite{m_seitennummer, {}};
    m_seiteOffen = true;
    m_etikett = 0;
    // exportdaten starts its pages by the page number in the recorded lines, so this line makes a
    // page count even if nothing else is recorded on it.
    if (m_seitennummer > 1)
        m_ausgabe->zeilen.append({Ausgabezeile::Art::Seitenwechsel, m_seitennummer, {}, {}, {}});
    if (m_seitennummer == 1) {
        const int ergebnis = druckerOeffnen();
        if (ergebnis != kOk)
            return ergebnis;
    }
    if (m_art == kArtListe) {
        seitenobjekteSetzen(Bereich::Seite, true);
        tabellenkopfSetzen();
    }
    return kOk;
}

int ReportJob::seiteSchliessen()
{
    m_seiteOffen = false;
    m_ausgabe->seiten.append(std::move(m_seite));
    m_seite = {};
    return seiteAusgeben(m_ausgabe->seiten.last());
}

// Opens a page when none is open or the grid is full. seiteOeffnen sets m_etikett back to 0, so
// the cell has to be worked out after it.
int ReportJob::etikettSetzen()
{
    const Etikettenraster& r = m_projekt->raster;
    if (!m_seiteOffen || m_etikett >= r.spalten * r.zeilen) {
        if (m_seiteOffen) {
            const int ergebnis = seiteSchliessen();
            if (ergebnis != kOk)
                return ergebnis;
        }
        const int ergebnis = seiteOeffnen();
        if (ergebnis != kOk)
            return ergebnis;
    }
    // Cells fill row by row: with 3 columns, m_etikett 7 goes to column 1, row 2, both counted
    // from 0.
    const int spalte = m_etikett % r.spalten, reihe = m_etikett / r.spalten;
    const QPointF ursprung = m_projekt->koerper().topLeft()
        + QPointF(r.versatzX + spalte * (r.breite + r.abstandH), r.versatzY + reihe * (r.hoehe + r.abstandV));
    // The label's texts stay in the export's page content (RTF, XML), beside its record.
    for (const Projektobjekt& o : m_projekt->objekte)
        objektSetzen(o, ursprung);
    datensatzFesthalten();
    ++m_etikett;
    fortschritt();
    return kOk;
}

// For an export a label or card is one record of the variables its project uses.
void ReportJob::datensatzFesthalten()
{
    Ausgabezeile z{Ausgabezeile::Art::Zeile, m_seitennummer, {}, {}, {}};
    for (const Eintrag& e : m_variablen)
        if (e.typ != kTypBild && m_benutzt.contains(e.name.toLower())) {
            z.namen << e.name;
            z.zellen << Formelwerk::anzeige({e.text, e.typ}, {});
        }
    m_ausgabe->zeilen.append(z);
}

int ReportJob::karteSetzen()
{
    if (m_seiteOffen) {
        const int ergebnis = seiteSchliessen();
        if (ergebnis != kOk)
            return ergebnis;
    }
    int ergebnis = seiteOeffnen();
    if (ergebnis != kOk)
        return ergebnis;
    seitenobjekteSetzen(Bereich::Seite, true);
    datensatzFesthalten();
    fortschritt();
    return kOk;
}

int ReportJob::print()
{
    int ergebnis = pruefen(false);
    if (ergebnis != kOk)
        return ergebnis;
    if (m_art == kArtEtikett)
        return etikettSetzen();
    if (m_art == kArtKarte)
        return karteSetzen();
    // For a list print places no row: it ends the open page and begins the next one with an empty
    // table.
    if (m_seiteOffen) {
        ergebnis = seiteSchliessen();
        if (ergebnis != kOk)
            return ergebnis;
    }
    return seiteOeffnen();
}

int ReportJob::printFields()
{
    int ergebnis = pruefen(true);
    if (ergebnis != kOk || m_art != kArtListe)
        return ergebnis;
    if (!m_seiteOffen) {
        ergebnis = seiteOeffnen();
        if (ergebnis != kOk)
            return ergebnis;
    }
    const Projektobjekt* t = m_projekt->tabelle();
    QStringList zellen;
    QVariantList werte;
    for (int i = 0; i < t->spalten.size(); ++i) {
        zellen << m_formeln->zelle(i);
        werte << m_formeln->zellwert(i);
    }
    ergebnis = zeileSetzen(zellen, t->zeilenSchrift, false, werte);
    // Counted once the row is placed; a refused row comes here again and would otherwise count
    // twice.
    if (ergebnis == kOk)
        m_formeln->zeileZaehlen();
    return ergebnis;
}

int ReportJob::printFieldsEnd()
{
    int ergebnis = pruefen(true);
    if (ergebnis != kOk || m_art != kArtListe)
        return ergebnis;
    if (!m_seiteOffen) {
        ergebnis = seiteOeffnen();
        if (ergebnis != kOk)
            return ergebnis;
    }
    if (!m_formeln->hatFuss())
        return kOk;
    const Projektobjekt* t = m_projekt->tabelle();
    QStringList zellen;
    for (int i = 0; i < t->spalten.size(); ++i)
        zellen << m_formeln->fuss(i);
    ergebnis = zeileSetzen(zellen, t->fussSchrift, true);
    // A refused footer must keep its values for the repeat on the next page, so they are reset
    // after success alone.
    if (ergebnis == kOk)
        m_formeln->fussZuruecksetzen();
    return ergebnis;
}
