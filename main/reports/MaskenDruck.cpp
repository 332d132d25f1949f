/*
 * Puts the elements of a mask onto the pages of a PrintDocument. MaskeDrucken draws the
 * background, collects the visible elements with their page positions, sorts them and prints them
 * in that order, carrying one vertical shift from element to element across page breaks. Text-like
 * elements get their text and alignment from textUndCode, pictures are drawn directly, and grids
 * go to UntertabelleDrucken, which lays them out as one table. The two code functions translate
 * positions and alignments of the mask into the numbers the PrintDocument takes.
 */
#include "reports/MaskenDruck.h"

#include "Farben.h"
#include "Oberflaeche.h"
#include "PrintDocument.h"
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "Zellformat.h"

#include <algorithm>
#include <cmath>

// A position outside 0 to 11 yields 10, the same code as position 11.
int BildAusrichtungsCode(int position)
{
    static const int codes[] = {0, 6, 3, 1, 7, 4, 2, 8, 5, 11, 12, 10};
    return position >= 0 && position <= 11 ? codes[position] : 10;
}

// The first index is the horizontal value, the second the vertical one: left and middle (0, 2)
// gives 6, centred and middle (2, 2) gives 7.
int TextAusrichtungsCode(int waagrecht, int senkrecht)
{
    static const int codes[3][3] = {{0, 3, 6}, {2, 5, 8}, {1, 4, 7}};
    if (waagrecht < 0 || waagrecht > 2 || senkrecht < 0 || senkrecht > 2)
        return -1;
    return codes[waagrecht][senkrecht];
}

namespace {
// Falls back to vorgabe both when the style has no back colour of its own and when its colour
// cannot be converted.
QColor stilFarbe(const TDBGrid& grid, const QString& stil, const QColor& vorgabe)
{
    const Style s = grid.Styles(stil);
    if (!s.HatBackColor())
        return vorgabe;
    const QColor c = OleFarbeZuQColor(s.BackColor());
    return c.isValid() ? c : vorgabe;
}

QString ohneKaufmannsUnd(QString text) { return text.remove(QLatin1Char('&')); }

// What one element prints, after its kind step: its text and alignment code.
bool textUndCode(const MaskenDruckElement& e, QString* text, int* code)
{
    switch (e.art) {
    case MaskenDruckElement::Text:
    case MaskenDruckElement::Zahl:
    case MaskenDruckElement::Datum:
        *text = e.text;
        // With an alignment outside the three values *code stays as the caller passed it; in
        // MaskeDrucken that is the code of the last element that set one, or 0 at the start.
        if (const int c = TextAusrichtungsCode(e.ausrichtungH, e.ausrichtungV); c >= 0)
            *code = c;
        return true;
    case MaskenDruckElement::Combo:
        *text = e.text;
        *code = 6;
        return true;
    case MaskenDruckElement::Checkbox: {
        // Only "1" prints an X; a grey box ("2") prints like an empty one.
        const QString zeichen = e.wert == QLatin1String("1") ? QStringLiteral("X ") : QStringLiteral("  ");
        *text = e.beschriftung;
        if (e.kastenSeite == 0) {
            *code = 6;
            *text = zeichen + e.beschriftung;
        } else if (e.kastenSeite == 1) {
            *code = 8;
            *text = e.beschriftung + zeichen;
        }
        return true;
    }
    case MaskenDruckElement::Optionen: {
        QStringList zeilen;
        for (int j = 0; j < e.optionen.size(); ++j) {
            // gewaehlt -1 matches no index, so no button is marked. With the marks on the left, a
            // selected "&Ja" prints as "(X) Ja".
            const QString marke = j == e.gewaehlt ? QStringLiteral("(X)") : QStringLiteral("(  )");
            zeilen.append(e.optionenRechts == 1 ? e.optionen.at(j) + QLatin1Char(' ') + marke
                                                : marke + QLatin1Char(' ') + e.optionen.at(j));
        }
        *text = ohneKaufmannsUnd(zeilen.join(QStringLiteral("\r\n")));
        *code = 0;
        return true;
    }
    case MaskenDruckElement::Anzeige:
        *text = e.beschriftung;
        if (const int c = TextAusrichtungsCode(e.ausrichtungH, e.ausrichtungV); c >= 0)
            *code = c;
        return true;
    default:
        return false;
    }
}

// Check boxes and option sets print their own captions as part of their text, so they get no
// separate one.
bool mitBeschriftung(MaskenDruckElement::Art art)
{
    switch (art) {
    case MaskenDruckElement::Text:
    case MaskenDruckElement::Zahl:
    case MaskenDruckElement::Datum:
    case MaskenDruckElement::Combo:
    case MaskenDruckElement::Anzeige:
    case MaskenDruckElement::Bild: return true;
    default: return false;
    }
}

void beschriftungDrucken(PrintDocument& d, const MaskenDruckBild& b, const MaskenDruckElement& e, double x, double y,
                         double w, double h, int code)
{
    d.setFont(b.beschriftungsSchrift);
    const double t = b.tagBreite;
    QRectF box(x, y, w, h);
    // A negative tagBreite is a share of the element's width here and of its height for top and
    // bottom: -50 with w = 2000 gives a box 1000 twips wide, starting at x - 1000 - gap. A
    // tagPosition outside 0 to 3 leaves the caption on the element's own box.
    if (b.tagPosition == 0 || b.tagPosition == 2) {
        const double s = std::nearbyint(double(kTwipsProPixel) * b.abstandPixel);
        const double cw = t < 0 ? std::abs(t) / 100.0 * w : t;
        box = b.tagPosition == 0 ? QRectF(x - cw - s, y, cw, h) : QRectF(x + w + s, y, cw, h);
    } else if (b.tagPosition == 1 || b.tagPosition == 3) {
        const double s = std::nearbyint(double(kTwipsProPixel) * b.abstandPixel);
        const double ch = t < 0 ? std::abs(t) / 100.0 * h : t;
        box = b.tagPosition == 1 ? QRectF(x, y - ch - s, w, ch) : QRectF(x, y + h + s, w, ch);
    }
    // Outside 0 to 8 the caption keeps the alignment code handed in by the caller.
    if (b.beschriftungsPosition >= 0 && b.beschriftungsPosition <= 8)
        code = BildAusrichtungsCode(b.beschriftungsPosition);
    d.setTextAlign(code);
    d.TextBox(ohneKaufmannsUnd(e.tag.section(QLatin1Char('|'), 0, 0)), box.left(), box.top(), box.width(), box.height());
}
} // namespace

// The visible columns are collected once in spalten, and heading, cells and footers all follow
// that list, so they stay lined up when columns are hidden.
void UntertabelleDrucken(PrintDocument& d, TDBGrid& grid, double x, double y)
{
    Tabelle t;
    QList<Column*> spalten;
    for (int i = 0; i < grid.columns().Count(); ++i) {
        Column* c = grid.columns()[i];
        if (!c->Visible())
            continue;
        spalten.append(c);
        Druckspalte s;
        s.breite = c->Width();
        s.ausrichtung = c->Alignment() >= 0 && c->Alignment() <= 2 ? c->Alignment() : 0;
        t.spalten.append(s);
        t.kopf.append(c->Caption());
    }
    if (XArrayDB* daten = grid.Array()) {
        for (int r = daten->LowerBound(1); r <= daten->UpperBound(1); ++r) {
            QStringList zellen;
            for (Column* c : spalten) {
                // A column without a field index of its own reads the array column at its place in
                // the grid.
                const QVariant wert = daten->Value(r, c->FeldIndex() >= 0 ? c->FeldIndex() : c->ColIndex());
                zellen.append(c->NumberFormat().isEmpty() ? ZellText(wert).trimmed()
                                                          : ZellFormatieren(wert, c->NumberFormat()));
            }
            t.zeilen.append(zellen);
        }
    }
    const QColor grau(0xF0, 0xF0, 0xF0);
    t.kopfFarbe = stilFarbe(grid, QStringLiteral("Heading"), grau);
    t.titel = grid.Caption();
    if (grid.ColumnFooters()) {
        t.mitFuss = true;
        for (Column* c : spalten)
            t.fuss.append(c->FooterText());
        t.fussFarbe = stilFarbe(grid, QStringLiteral("Footing"), grau);
    }
    // x already contains the left margin, while the table's indent counts from that margin.
    t.einzug = x - d.MarginLeft();
    d.setFont(grid.font());
    d.setTextAlign(0);
    d.setCurrentY(y);
    d.AddTable(t);
}

void MaskeDrucken(PrintDocument& d, const MaskenDruckQuelle& maske, bool ohneBeschriftung, bool mitFeldumrandung)
{
    const MaskenDruckBild b = maske.Druckbild();
    const double rl = d.MarginLeft(), ro = d.MarginTop();
    d.setOutputArea(rl, ro, d.PageWidth() - d.MarginRight(), d.PageHeight() - d.MarginBottom());
    const double grenze = d.PageHeight() - d.MarginBottom();
    if (!b.hintergrund.isNull())
        d.DrawPicture(b.hintergrund, rl, ro, b.seitenBreite, b.seitenHoehe, BildAusrichtungsCode(b.hintergrundPosition));

    // The elements of the shown pages with their place on the page (tab page elements moved by
    // the tab strip), walked from top to bottom and left to right, so that a page break only
    // ever moves on downwards.
    struct Platz {
        // Points into b.elemente, which must stay unchanged until the print loop is done.
        const MaskenDruckElement* e;
        double x, y;
    };
    QList<Platz> plaetze;
    for (const MaskenDruckElement& e : b.elemente) {
        if (!e.sichtbar)
            continue;
        double x = e.links + rl, y = e.oben + ro;
        if (e.seite > 0) {
            if (!b.mitReitern || e.seite != b.aktuellerReiter)
                continue;
            // Tab page elements are placed relative to the inside of the strip. A strip at 500
            // with height 4000 and inner height 3600 moves them down by 500 + 400 = 900.
            y += b.reiterOben + (b.reiterHoehe - b.reiterInnenhoehe);
            x += b.reiterLinks;
        }
        plaetze.append({&e, x, y});
    }
    // The stable sort keeps the mask's control order for elements at the same place.
    std::stable_sort(plaetze.begin(), plaetze.end(), [](const Platz& a, const Platz& c) {
        return a.y < c.y || (a.y == c.y && a.x < c.x);
    });

    double versatz = 0;
    int code = 0;
    for (const Platz& p : plaetze) {
        const MaskenDruckElement& e = *p.e;
        d.setFont(e.schrift);
        const double x = p.x, w = e.breite, h = e.hoehe;
        double y = p.y;
        // Page step.
        if (y + h - versatz > grenze) {
            // Shifts the element to the top of the new page: with a top margin of 567 and oben
            // 15000 the shift is 14999 and y becomes 15567 - 14999 = 568. Later elements keep this
            // shift until one crosses the limit again.
            versatz = e.oben - 1;
            d.NewPage();
        }
        y -= versatz;
        if (e.art == MaskenDruckElement::Untertabelle) {
            if (!e.grid)
                continue;
            // Compared after the table is printed. For a table at 3000 with height 2000 that ends
            // at 1200 on a later page the shift becomes 5000 - 1200 = 3800, so an element at 5000
            // prints at 1200.
            const int seiteVorher = d.PageCount();
            UntertabelleDrucken(d, *e.grid, x, y);
            // A table that ran on to later pages: what follows goes on below its end.
            if (d.PageCount() > seiteVorher)
                versatz = p.y + h - d.CurrentY();
            continue;
        }
        if (e.art == MaskenDruckElement::Bild) {
            if (e.name.isEmpty() || e.name == QLatin1String("Bild1"))
                d.DrawPicture(e.bild, x, y, w, h, BildAusrichtungsCode(e.bildPosition));
        } else {
            QString text;
            if (!textUndCode(e, &text, &code))
                continue;
            if (mitFeldumrandung) {
                // The white box reaches 30 twips beyond the element on both sides and is drawn
                // before the text, which would otherwise be covered.
                d.setBrushColor(Qt::white);
                d.DrawRectangle(x - 30, y, x + w + 30, y + h);
            }
            d.setTextAlign(code);
            d.TextBox(text, x, y, w, h);
        }
        if (!ohneBeschriftung && b.tagBreite != 0 && mitBeschriftung(e.art))
            beschriftungDrucken(d, b, e, x, y, w, h, code);
    }
}
