/*
 * Lays out texts, frames, pictures and tables on pages measured in twips and later replays them
 * onto a painter, a printer or a PDF. Drawing calls do not paint: they append objects to the last
 * page, while m_y keeps the place where the next paragraph or table starts. A long table can be
 * set one page at a time: its remainder waits in m_lauf, Weitersetzen continues it, and a call
 * that adds other content finishes it first through laufBeenden. SeiteMalen paints a page from its
 * stored objects, and Drucken and AlsPdfSpeichern complete the layout before they start.
 */
#include "PrintDocument.h"

#include "PdfDatei.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
// An inch has 1440 twips and 25.4 mm, so a millimetre is about 56.69 twips; a sheet 210 mm wide
// comes to about 11906.
constexpr double kTwipsProMillimeter = 1440.0 / 25.4;
constexpr double kZellrandX = 60;  // inner space of a table cell, left and right
constexpr double kZellrandY = 30;  // above and below
constexpr double kLinienbreite = 10;
constexpr double kKopfAbstand = 120; // between an automatic header or footer and the body

// The pair is replaced before the single "\r". In the other order "a\r\nb" would become "a\n\nb"
// and gain an empty line.
QString zeilenumbrueche(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A text laid out as the document prints it: lines broken at word boundaries, and inside a
// word only where the word alone is wider than the box, so nothing of it is cut off. A line
// break ("\n") starts a new line. Measuring and painting lay out the same way, so a box made as
// high as TextGroesse says holds every line.
class Textsatz {
public:
    // QTextLayout does not break at "\n"; it needs the Unicode line separator, so the text is
    // copied and converted before the layout gets it.
    Textsatz(const QString& text, const QFont& schrift, double breite)
        : m_layout(QString(text).replace(u'\n', QChar::LineSeparator), schrift)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        for (QTextLine zeile = m_layout.createLine(); zeile.isValid(); zeile = m_layout.createLine()) {
            // A narrow cell can leave a negative width once its padding is taken off: a column of
            // 100 twips gives 100 - 120 = -20. The lower limit of 1 keeps the line width positive.
            zeile.setLineWidth(std::max(1.0, breite));
            zeile.setPosition(QPointF(0, m_hoehe));
            m_hoehe += zeile.height();
            // The natural width is what the text really takes up, so m_breite ends as the widest
            // line and not as the box width.
            m_breite = std::max(m_breite, zeile.naturalTextWidth());
        }
        m_layout.endLayout();
    }
    QSizeF groesse() const { return {m_breite, m_hoehe}; }
    // Each line placed in `box` by the alignment flags; lines below the box are cut at its edge.
    void malen(QPainter& maler, const QRectF& box, int flags) const
    {
        // y is the top of the whole block. With bottom or middle alignment, text higher than the
        // box starts above it and is cut there as well.
        double y = box.top();
        if (flags & Qt::AlignBottom)
            y = box.bottom() - m_hoehe;
        else if (flags & Qt::AlignVCenter)
            y = box.top() + (box.height() - m_hoehe) / 2;
        // Half a twip of tolerance keeps rounding in the measured height from switching on
        // clipping for text that fits.
        const bool kappen = m_hoehe > box.height() + 0.5;
        if (kappen) {
            maler.save();
            maler.setClipRect(box, Qt::IntersectClip);
        }
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine zeile = m_layout.lineAt(i);
            double x = box.left();
            if (flags & Qt::AlignRight)
                x = box.right() - zeile.naturalTextWidth();
            else if (flags & Qt::AlignHCenter)
                x = box.left() + (box.width() - zeile.naturalTextWidth()) / 2;
            // draw adds the position the line was given in the constructor, so y is not advanced
            // in this loop. The line's own x is subtracted because x here is already the final
            // one.
            zeile.draw(&maler, QPointF(x, y) - QPointF(zeile.x(), 0));
        }
        if (kappen)
            maler.restore();
    }

private:
    QTextLayout m_layout;
    double m_hoehe = 0;
    double m_breite = 0;
};

// Takes the font from the painter, so callers must set it beforehand, and it must be the font the
// text was measured with.
void textImKasten(QPainter& maler, const QRectF& box, int flags, const QString& text)
{
    if (!text.isEmpty())
        Textsatz(text, maler.font(), box.width()).malen(maler, box, flags);
}

// Left, centre and right repeat in steps of three: codes 0 to 2 are at the top, 3 to 5 at the
// bottom, 6 to 8 in the middle. Code 5 is thus right and bottom. Unknown codes count as 0.
// Pictures use the same table for the codes bildMalen does not handle itself.
int textFlags(int code)
{
    switch (code) {
    case 1: return Qt::AlignHCenter | Qt::AlignTop;
    case 2: return Qt::AlignRight | Qt::AlignTop;
    case 3: return Qt::AlignLeft | Qt::AlignBottom;
    case 4: return Qt::AlignHCenter | Qt::AlignBottom;
    case 5: return Qt::AlignRight | Qt::AlignBottom;
    case 6: return Qt::AlignLeft | Qt::AlignVCenter;
    case 7: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

// Not the numbering of textFlags: here 1 is right and 2 is centre, there it is the reverse. Cell
// text starts at the top of the cell in each case.
int spaltenFlags(int ausrichtung)
{
    switch (ausrichtung) {
    case 1: return Qt::AlignRight | Qt::AlignTop;
    case 2: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

// A length as the control takes it: a number with "mm", "cm", "in", "pt" or twips without unit.
bool laengeLesen(const QString& text, double* twips)
{
    // The pattern admits no sign, so a length read here is never negative. HeaderHeight and
    // FooterHeight depend on that, as a negative value means automatic height to them. Decimal
    // comma and decimal point both work: "2,5 cm" gives 2.5 * 10 * 56.69, about 1417 twips.
    static const QRegularExpression muster(QStringLiteral("^\\s*([0-9]+(?:[.,][0-9]*)?)\\s*(mm|cm|in|pt|tw)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = muster.match(text);
    // On failure *twips keeps its old value, so a height that cannot be read leaves the previous
    // setting in force.
    if (!m.hasMatch())
        return false;
    const double zahl = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    const QString einheit = m.captured(2).toLower();
    if (einheit == QLatin1String("mm"))
        *twips = zahl * kTwipsProMillimeter;
    else if (einheit == QLatin1String("cm"))
        *twips = zahl * 10 * kTwipsProMillimeter;
    else if (einheit == QLatin1String("in"))
        *twips = zahl * 1440;
    else if (einheit == QLatin1String("pt"))
        *twips = zahl * 20;
    else
        *twips = zahl;
    return true;
}

// The size in twips at the image's own resolution, with 96 dots per inch where it carries none. An
// image 300 pixels wide at 11811 dots per metre has 300 dots per inch and so becomes 1440 twips
// wide.
QSizeF natuerlicheGroesse(const QImage& bild)
{
    const double px = bild.dotsPerMeterX() > 0 ? bild.dotsPerMeterX() * 0.0254 : 96.0;
    const double py = bild.dotsPerMeterY() > 0 ? bild.dotsPerMeterY() * 0.0254 : 96.0;
    return {bild.width() / px * 1440.0, bild.height() / py * 1440.0};
}

// Serves rows held in memory through the same interface as a running source, so AddTable can share
// the layout of AddTableFortlaufend. False tells the layout that the rows have ended.
class ZeilenListe : public TabellenDaten {
public:
    explicit ZeilenListe(QList<QStringList> zeilen) : m_zeilen(std::move(zeilen)) {}
    bool zeileLesen(qint64 zeile, QStringList& zellen) override
    {
        if (zeile < 0 || zeile >= m_zeilen.size())
            return false;
        zellen = m_zeilen.at(zeile);
        return true;
    }

private:
    QList<QStringList> m_zeilen;
};
} // namespace

// The columns of a table as laid out: their left edges and widths, and what every piece of the
// table on every page shares.
struct Druckform {
    Tabelle tabelle;          // without its rows
    // Both lists run parallel to tabelle.spalten; painting uses one index for all three.
    QList<double> x, breite;  // per column, twips
    double links = 0, gesamt = 0;
    QFont schrift;            // twips font
};

// The part of a table that stands on one page. It keeps row heights but no cell text: painting and
// SeitenTexte fetch the rows again by number, so the source must still deliver the same rows after
// the layout.
struct PrintDocument::Tabellenstueck {
    std::shared_ptr<const Druckform> form;
    std::shared_ptr<TabellenDaten> daten;
    double oben = 0;
    double titelHoehe = 0, kopfHoehe = 0, fussHoehe = 0;
    qint64 von = 0;
    QList<double> hoehen; // rows von, von + 1, ...
    bool fuss = false;
};

// The page holds its own copy of header and footer with their heights, so changing them later
// leaves finished pages as they were.
struct PrintDocument::Seite {
    QList<Objekt> objekte;
    Seitentext kopf, fuss;
    double kopfHoehe = 0, fussHoehe = 0;
};

// The state of a table between two pages. It lives in m_lauf while rows are still to be set, and
// tabelleSetzen picks up from it where it stopped.
struct PrintDocument::Satzlauf {
    std::shared_ptr<Druckform> form;
    std::shared_ptr<TabellenDaten> daten;
    // The row to be set next, counted over the whole table and not per page.
    qint64 naechste = 0;
    // Set once the source has reported its end, after which it is not asked for further rows
    // during layout. The footer row may still be due then.
    bool ende = false;
    double titelHoehe = 0, kopfHoehe = 0, fussHoehe = 0;
    bool seiteVoll = false; // the current page is full: the next piece starts a new one
};

// --- Tables ---------------------------------------------------------------------------------

QList<Druckspalte> Tabelle::SpaltenAusFormat(const QString& format)
{
    // "<2000|>25%|^1500" gives a left column of 2000 twips, a right one of 25 percent and a
    // centred one of 1500 twips.
    QList<Druckspalte> spalten;
    if (format.isEmpty())
        return spalten;
    for (QString teil : format.split(QLatin1Char('|'))) {
        Druckspalte s;
        teil = teil.trimmed();
        if (teil.startsWith(QLatin1Char('<'))) {
            s.ausrichtung = 0;
            teil.remove(0, 1);
        } else if (teil.startsWith(QLatin1Char('>'))) {
            s.ausrichtung = 1;
            teil.remove(0, 1);
        } else if (teil.startsWith(QLatin1Char('^'))) {
            s.ausrichtung = 2;
            teil.remove(0, 1);
        }
        if (teil.endsWith(QLatin1Char('%'))) {
            s.prozent = true;
            teil.chop(1);
        }
        // A width that is no number becomes 0. The column is still appended, so the following
        // columns keep their index and stay matched to their cells.
        s.breite = teil.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        spalten.append(s);
    }
    return spalten;
}

QList<QStringList> Tabelle::ZeilenAusText(const QString& text)
{
    QList<QStringList> zeilen;
    // "@" ends a row and "|" parts its cells. "a|b@c|d@" splits into three pieces, and the empty
    // last one is dropped, leaving two rows. Empty text gives no rows for the same reason, while
    // an empty row in the middle is kept.
    QStringList teile = text.split(QLatin1Char('@'));
    if (!teile.isEmpty() && teile.last().isEmpty())
        teile.removeLast();
    for (const QString& z : teile)
        zeilen.append(z.split(QLatin1Char('|')));
    return zeilen;
}

// --- Document -------------------------------------------------------------------------------

PrintDocument::PrintDocument()
{
    m_schrift = QFont(QStringLiteral("Arial"));
    m_schrift.setPointSizeF(10);
    m_kopfSchrift = m_schrift;
}

PrintDocument::~PrintDocument() = default;

// Landscape only swaps the two sides here and in PageHeight; m_papier itself stays upright.
double PrintDocument::PageWidth() const
{
    const QSizeF mm = m_papier.size(QPageSize::Millimeter);
    return (m_querformat ? mm.height() : mm.width()) * kTwipsProMillimeter;
}

double PrintDocument::PageHeight() const
{
    const QSizeF mm = m_papier.size(QPageSize::Millimeter);
    return (m_querformat ? mm.width() : mm.height()) * kTwipsProMillimeter;
}

QString PrintDocument::PageText() const
{
    return m_drucker + QLatin1Char('|') + QPageSize::key(m_papier.id());
}

void PrintDocument::setPageText(const QString& text)
{
    m_drucker = text.section(QLatin1Char('|'), 0, 0);
    // Takes everything after the first "|". Text without one changes the printer and leaves the
    // paper alone, and so does a key that matches no known size.
    const QString schluessel = text.section(QLatin1Char('|'), 1);
    if (schluessel.isEmpty())
        return;
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        if (QPageSize::key(QPageSize::PageSizeId(id)) == schluessel) {
            m_papier = QPageSize(QPageSize::PageSizeId(id));
            return;
        }
    }
}

bool PrintDocument::setHeaderHeight(const QString& hoehe) { return laengeLesen(hoehe, &m_kopfHoehe); }
bool PrintDocument::setFooterHeight(const QString& hoehe) { return laengeLesen(hoehe, &m_fussHoehe); }

namespace {
// The width of 1e7 twips is far beyond a page, so long text does not wrap and only explicit line
// breaks add height. The tallest of the three parts counts, as they stand side by side. The result
// is 0 when all are empty.
double textHoehe(const QString (&teile)[3], const QFont& schrift)
{
    double h = 0;
    const QFont f = PrintDocument::TwipsSchrift(schrift);
    for (const QString& t : teile)
        if (!t.isEmpty())
            h = std::max(h, PrintDocument::TextGroesse(t, f, 1e7).height());
    return h;
}
} // namespace

double PrintDocument::HeaderHeight() const
{
    // A height set by the caller, 0 included, wins over measuring. Below zero, the height follows
    // the text plus the gap to the body, and without text no room is taken.
    if (m_kopfHoehe >= 0)
        return m_kopfHoehe;
    const double h = textHoehe(m_kopf.teile, m_kopf.schrift);
    return h > 0 ? h + kKopfAbstand : 0;
}

double PrintDocument::FooterHeight() const
{
    if (m_fussHoehe >= 0)
        return m_fussHoehe;
    const double h = textHoehe(m_fuss.teile, m_fuss.schrift);
    return h > 0 ? h + kKopfAbstand : 0;
}

void PrintDocument::StartDoc()
{
    // Old pages, a waiting table and the page source go first. The output area must be cleared
    // before neueSeite, which takes the starting m_y from koerper.
    m_seiten.clear();
    m_lauf.reset();
    m_seitenquelle = nullptr;
    m_ausgabe = QRectF();
    m_offen = true;
    neueSeite();
}

void PrintDocument::EndDoc()
{
    // A table still being laid out goes on page by page (Weitersetzen).
    m_offen = false;
}

PrintDocument::Seite& PrintDocument::aktuelleSeite()
{
    // A waiting table is set to its end first, so the new object lands on the page where the table
    // ends and not on the one where it paused.
    laufBeenden();
    if (m_seiten.isEmpty())
        neueSeite();
    return *m_seiten.last();
}

// Does not finish a waiting table, because tabelleSetzen itself calls this for each further page.
// Calls from outside go through NewPage, which does.
void PrintDocument::neueSeite()
{
    auto s = std::make_shared<Seite>();
    s->kopf = m_kopf;
    s->fuss = m_fuss;
    s->kopfHoehe = HeaderHeight();
    s->fussHoehe = FooterHeight();
    m_seiten.append(s);
    // Comes after the header is settled, since the top of the body depends on its height.
    m_y = koerper().top();
}

void PrintDocument::NewPage()
{
    laufBeenden();
    neueSeite();
}

// The area paragraphs and tables flow in. An output area replaces margins, header and footer
// entirely; one without width or height counts as not set.
QRectF PrintDocument::koerper() const
{
    if (!m_ausgabe.isEmpty())
        return m_ausgabe;
    const double oben = MarginTop() + HeaderHeight();
    const double unten = PageHeight() - MarginBottom() - FooterHeight();
    return QRectF(MarginLeft(), oben, PageWidth() - MarginLeft() - MarginRight(), std::max(0.0, unten - oben));
}

void PrintDocument::setOutputArea(double links, double oben, double rechts, double unten)
{
    // Normalizing accepts the corners in either order.
    m_ausgabe = QRectF(QPointF(links, oben), QPointF(rechts, unten)).normalized();
}

void PrintDocument::setHeader(const QString& links, const QString& mitte, const QString& rechts)
{
    m_kopf.teile[0] = links;
    m_kopf.teile[1] = mitte;
    m_kopf.teile[2] = rechts;
    m_kopf.schrift = m_kopfSchrift;
    // A page that has no objects yet takes the new header at once. Once something stands on it,
    // its body has been placed under the old header, so the new one starts with the next page.
    if (!m_seiten.isEmpty() && m_seiten.last()->objekte.isEmpty()) {
        m_seiten.last()->kopf = m_kopf;
        m_seiten.last()->kopfHoehe = HeaderHeight();
        // m_y only moves down, to make room for a higher header; a lower one does not pull the
        // position back up.
        m_y = std::max(m_y, koerper().top());
    }
}

void PrintDocument::setFooter(const QString& links, const QString& mitte, const QString& rechts)
{
    m_fuss.teile[0] = links;
    m_fuss.teile[1] = mitte;
    m_fuss.teile[2] = rechts;
    m_fuss.schrift = m_kopfSchrift;
    if (!m_seiten.isEmpty()) {
        // The footer is printed when a page ends, so the current page takes it too.
        m_seiten.last()->fuss = m_fuss;
        m_seiten.last()->fussHoehe = FooterHeight();
    }
}

namespace {
// "Report|Page %d" puts the first part left and the second in the middle. Any further "|" belongs
// to the right part: "a|b|c|d" gives "c|d" there. "%d" becomes the mark that aufgeloest later
// replaces with the page number.
void teileAusText(const QString& text, QString* links, QString* mitte, QString* rechts)
{
    QString t = text;
    t.replace(QLatin1String("%d"), QString(PrintDocument::kSeitennummer));
    const QStringList teile = t.split(QLatin1Char('|'));
    *links = teile.value(0);
    *mitte = teile.value(1);
    *rechts = teile.mid(2).join(QLatin1Char('|'));
}
} // namespace

void PrintDocument::setHeaderText(const QString& text)
{
    QString l, m, r;
    teileAusText(text, &l, &m, &r);
    setHeader(l, m, r);
}

void PrintDocument::setFooterText(const QString& text)
{
    QString l, m, r;
    teileAusText(text, &l, &m, &r);
    setFooter(l, m, r);
}

// One font pixel stands for one twip, so 10 points become 200 pixels and the layout does not
// depend on the device resolution. A font sized in pixels is first converted at 96 dots per inch,
// 16 pixels being 12 points. Without hinting the glyph widths scale evenly, so lines break alike
// on screen and on paper.
QFont PrintDocument::TwipsSchrift(const QFont& schrift)
{
    QFont f = schrift;
    const double punkte = schrift.pointSizeF() > 0 ? schrift.pointSizeF() : schrift.pixelSize() * 0.75;
    f.setPixelSize(std::max(1, int(std::lround(punkte * 20))));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QSizeF PrintDocument::TextGroesse(const QString& text, const QFont& schrift, double breite)
{
    const QFontMetricsF m(schrift);
    // Empty text is still one line high, which keeps empty paragraphs and empty cells from
    // collapsing.
    if (text.isEmpty())
        return {0, m.height()};
    // One line that fits needs no layout (the grid print asks this for every cell).
    if (!text.contains(u'\n') && !text.contains(u'\r')) {
        const double weite = m.horizontalAdvance(text);
        if (weite <= breite)
            return {weite, m.height()};
    }
    return Textsatz(zeilenumbrueche(text), schrift, breite).groesse();
}

// Font, alignment and colour are stored as they are now; later changes to the settings do not
// touch this text. The box is absolute on the page and m_y stays where it is.
void PrintDocument::TextBox(const QString& text, double links, double oben, double breite, double hoehe)
{
    aktuelleSeite().objekte.append(
        Textobjekt{QRectF(links, oben, breite, hoehe), zeilenumbrueche(text), TwipsSchrift(m_schrift), m_ausrichtung,
                   m_textfarbe});
}

void PrintDocument::DrawRectangle(double links, double oben, double rechts, double unten)
{
    aktuelleSeite().objekte.append(
        Rechteck{QRectF(QPointF(links, oben), QPointF(rechts, unten)).normalized(), m_linie, m_fuellung});
}

void PrintDocument::DrawPicture(const QImage& bild, double links, double oben, double breite, double hoehe, int code)
{
    // Returns before aktuelleSeite, so a null image does not force a waiting table to be
    // completed.
    if (bild.isNull())
        return;
    aktuelleSeite().objekte.append(Bildobjekt{QRectF(links, oben, breite, hoehe), bild, code});
}

// A paragraph is not split. If it does not fit below m_y it moves to a new page as a whole: with
// the body ending at 15000, m_y at 14900 and a height of 230, 15130 is too far down.
void PrintDocument::Paragraph(const QString& text)
{
    laufBeenden();
    const QRectF k = koerper();
    const QFont f = TwipsSchrift(m_schrift);
    const double h = TextGroesse(text, f, k.width()).height();
    // The second condition stops a paragraph higher than the body from leaving an empty page
    // behind: at the top of a page it is placed even if it runs over.
    if (m_y + h > k.bottom() && m_y > k.top() + 1)
        neueSeite();
    const QRectF box(k.left(), m_y, k.width(), h);
    if (!text.isEmpty())
        m_seiten.last()->objekte.append(Textobjekt{box, zeilenumbrueche(text), f, 0, m_textfarbe});
    // Also happens for empty text, which is how an empty paragraph leaves a blank line.
    m_y += h;
}

// --- Table layout ---------------------------------------------------------------------------

void PrintDocument::AddTable(const Tabelle& tabelle)
{
    // The source keeps its own copy of the rows, which the pieces need again when they are
    // painted.
    AddTableFortlaufend(tabelle, std::make_shared<ZeilenListe>(tabelle.zeilen));
    laufBeenden();
}

void PrintDocument::AddTableFortlaufend(const Tabelle& tabelle, std::shared_ptr<TabellenDaten> daten)
{
    laufBeenden();
    if (m_seiten.isEmpty())
        neueSeite();
    auto form = std::make_shared<Druckform>();
    form->tabelle = tabelle;
    // Rows come from the source, so the shared form does not hold them a second time.
    form->tabelle.zeilen.clear();
    form->schrift = TwipsSchrift(m_schrift);
    const QRectF k = koerper();
    form->links = k.left() + tabelle.einzug;
    const double verfuegbar = std::max(0.0, k.right() - form->links);
    double x = form->links;
    for (const Druckspalte& s : tabelle.spalten) {
        // Percentages refer to the width right of the indent: 25 percent of 9000 twips is 2250.
        // Fixed widths are taken as they are, so the columns together may be narrower or wider
        // than the body.
        const double b = std::max(0.0, s.prozent ? verfuegbar * s.breite / 100.0 : s.breite);
        form->x.append(x);
        form->breite.append(b);
        x += b;
    }
    form->gesamt = x - form->links;

    auto lauf = std::make_unique<Satzlauf>();
    lauf->form = form;
    lauf->daten = std::move(daten);
    if (!tabelle.titel.isEmpty())
        lauf->titelHoehe = TextGroesse(tabelle.titel, form->schrift, form->gesamt - 2 * kZellrandX).height()
                           + 2 * kZellrandY;
    // zeilenHoehe reads font and column widths from the form, so the form must be complete by now.
    lauf->kopfHoehe = tabelle.kopf.isEmpty() ? 0 : zeilenHoehe(*lauf, tabelle.kopf);
    if (tabelle.mitFuss)
        lauf->fussHoehe = zeilenHoehe(*lauf, tabelle.fuss);
    // The first page of the table is laid out now; the rest when it is asked for.
    if (!tabelleSetzen(*lauf, true))
        m_lauf = std::move(lauf);
}

// The tallest cell decides, with one text line as the minimum. Each cell is measured at its width
// less the padding, the same width zellenMalen paints it in. Three lines of 230 give 690 + 60 =
// 750. Cells beyond the last column are ignored.
double PrintDocument::zeilenHoehe(const Satzlauf& lauf, const QStringList& zellen) const
{
    const Druckform& f = *lauf.form;
    double h = QFontMetricsF(f.schrift).height();
    for (int i = 0; i < f.breite.size() && i < zellen.size(); ++i) {
        if (f.tabelle.spalten.at(i).kontrollkaestchen)
            continue;
        h = std::max(h, TextGroesse(zellen.at(i), f.schrift, f.breite.at(i) - 2 * kZellrandX).height());
    }
    return h + 2 * kZellrandY;
}

// Sets one piece of the table per pass, each on one page with title and heading repeated. Returns
// true when the table including its footer row is placed, and false when nurEineSeite stops it
// after a full page; the next call then continues from lauf.
bool PrintDocument::tabelleSetzen(Satzlauf& lauf, bool nurEineSeite)
{
    for (;;) {
        // The new page is opened only when another piece is really due, so a paused table leaves
        // no empty page behind it.
        if (lauf.seiteVoll) {
            neueSeite();
            lauf.seiteVoll = false;
        }
        const QRectF k = koerper();
        const double kopf = lauf.titelHoehe + lauf.kopfHoehe;
        // Heading and one row must fit, or the table starts on the next page.
        if (m_y + kopf + QFontMetricsF(lauf.form->schrift).height() + 2 * kZellrandY > k.bottom()
            && !m_seiten.last()->objekte.isEmpty())
            neueSeite();
        auto stueck = std::make_shared<Tabellenstueck>();
        stueck->form = lauf.form;
        stueck->daten = lauf.daten;
        stueck->oben = m_y;
        stueck->titelHoehe = lauf.titelHoehe;
        stueck->kopfHoehe = lauf.kopfHoehe;
        stueck->von = lauf.naechste;
        double y = m_y + kopf;
        QStringList zellen;
        while (!lauf.ende) {
            zellen.clear();
            // The row is read before it is known to fit. If it does not, naechste stays put and
            // the next piece reads the same row again, so the source must allow repeated reading.
            if (!lauf.daten || !lauf.daten->zeileLesen(lauf.naechste, zellen)) {
                lauf.ende = true;
                break;
            }
            const double h = zeilenHoehe(lauf, zellen);
            // The first row of a piece is accepted even when it is higher than the page. Otherwise
            // no page could ever take it and the loop would not end.
            if (y + h > k.bottom() && !stueck->hoehen.isEmpty())
                break;
            stueck->hoehen.append(h);
            y += h;
            ++lauf.naechste;
        }
        // The footer row must fit below the last row. With the body ending at 15000, rows ending
        // at 14900 and a footer of 290, it moves to the next page under a repeated heading. That
        // piece has no rows, so the footer is then accepted in any case. A table without any rows
        // ends here too.
        if (lauf.ende && (!lauf.form->tabelle.mitFuss || y + lauf.fussHoehe <= k.bottom() || stueck->hoehen.isEmpty())) {
            stueck->fuss = lauf.form->tabelle.mitFuss;
            stueck->fussHoehe = stueck->fuss ? lauf.fussHoehe : 0;
            y += stueck->fussHoehe;
            m_seiten.last()->objekte.append(stueck);
            m_y = y;
            return true;
        }
        m_seiten.last()->objekte.append(stueck);
        m_y = y;
        lauf.seiteVoll = true;
        if (nurEineSeite)
            return false;
    }
}

void PrintDocument::laufBeenden()
{
    if (!m_lauf)
        return;
    // The state is taken out of the member first, so m_lauf is already empty while the remaining
    // pages are being made.
    auto lauf = std::move(m_lauf);
    tabelleSetzen(*lauf, false);
}

bool PrintDocument::Fertig() const { return !m_lauf && !m_seitenquelle; }

// Stores the source without calling it; Weitersetzen runs it once per call for as long as it
// returns true.
void PrintDocument::SeitenFortlaufend(std::function<bool(PrintDocument&)> naechsteSeite)
{
    laufBeenden();
    m_seitenquelle = std::move(naechsteSeite);
}

bool PrintDocument::Weitersetzen()
{
    if (!m_lauf && m_seitenquelle) {
        // The source draws through the ordinary calls; it is set aside while it does.
        auto quelle = std::move(m_seitenquelle);
        // A moved-from std::function has no defined content, so it is emptied explicitly.
        m_seitenquelle = nullptr;
        if (quelle(*this))
            m_seitenquelle = std::move(quelle);
        // Tests the member and not the result of the call, so a new source set by the callback
        // itself counts as well.
        return bool(m_seitenquelle);
    }
    if (!m_lauf)
        return false;
    if (tabelleSetzen(*m_lauf, true)) {
        m_lauf.reset();
        return false;
    }
    return true;
}

void PrintDocument::AllesSetzen()
{
    while (Weitersetzen()) {
    }
}

// Pages already laid out stay, and a table that was still running ends with its last finished
// piece, without its footer row.
void PrintDocument::SetzenAbbrechen()
{
    m_lauf.reset();
    m_seitenquelle = nullptr;
}

// --- Painting -------------------------------------------------------------------------------

const QList<PrintDocument::Objekt>& PrintDocument::Objekte(int seite) const
{
    // Static, so the reference returned for a page number out of range stays valid.
    static const QList<Objekt> leer;
    if (seite < 0 || seite >= m_seiten.size())
        return leer;
    return m_seiten.at(seite)->objekte;
}

QString PrintDocument::aufgeloest(const QString& text, int nummer) const
{
    QString t = text;
    t.replace(kSeitennummer, QString::number(nummer));
    // Counts the pages laid out so far. While a table or source is still running the total can
    // grow, so it is final only after AllesSetzen.
    t.replace(kSeitenanzahl, QString::number(m_seiten.size()));
    return t;
}

void PrintDocument::textMalen(QPainter& maler, const Textobjekt& t)
{
    maler.setFont(t.schrift);
    maler.setPen(t.farbe.isValid() ? t.farbe : QColor(Qt::black));
    textImKasten(maler, t.box, textFlags(t.code), t.text);
}

void PrintDocument::kopfFussMalen(QPainter& maler, const Seite& seite, int nummer) const
{
    // All three parts share one box over the full width and differ only in alignment, so long
    // parts can overlap.
    const double links = MarginLeft(), breite = PageWidth() - MarginLeft() - MarginRight();
    const int flags[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    if (seite.kopfHoehe > 0) {
        const QRectF box(links, MarginTop(), breite, seite.kopfHoehe);
        maler.setFont(TwipsSchrift(seite.kopf.schrift));
        maler.setPen(Qt::black);
        for (int i = 0; i < 3; ++i)
            if (!seite.kopf.teile[i].isEmpty())
                maler.drawText(box, flags[i] | Qt::AlignTop, zeilenumbrueche(aufgeloest(seite.kopf.teile[i], nummer)));
    }
    if (seite.fussHoehe > 0) {
        // The box ends at the bottom margin and the text sits at its lower edge, which leaves the
        // automatic gap between footer and body. The header is placed the other way round, at the
        // top of its box.
        const QRectF box(links, PageHeight() - MarginBottom() - seite.fussHoehe, breite, seite.fussHoehe);
        maler.setFont(TwipsSchrift(seite.fuss.schrift));
        maler.setPen(Qt::black);
        for (int i = 0; i < 3; ++i)
            if (!seite.fuss.teile[i].isEmpty())
                maler.drawText(box, flags[i] | Qt::AlignBottom,
                               zeilenumbrueche(aufgeloest(seite.fuss.teile[i], nummer)));
    }
}

namespace {
// Relies on the caller for font, pen and an empty brush. A row with fewer cells than columns still
// gets all its frames, with the missing cells blank. kaestchen is false for heading and footer, so
// their text is printed in check box columns too.
void zellenMalen(QPainter& maler, const Druckform& f, const QStringList& zellen, double y, double h,
                 const QColor& hintergrund, bool kaestchen)
{
    for (int i = 0; i < f.x.size(); ++i) {
        const QRectF zelle(f.x.at(i), y, f.breite.at(i), h);
        if (hintergrund.isValid())
            maler.fillRect(zelle, hintergrund);
        maler.drawRect(zelle);
        const Druckspalte& s = f.tabelle.spalten.at(i);
        const QString text = zellen.value(i);
        // With a line height of 230 in a row of 290 the side is min(200, 210, 230) = 200. A cell
        // text of "1" is drawn as a cross, and anything else leaves the box empty.
        if (kaestchen && s.kontrollkaestchen) {
            // As high as a line of text, whatever the row's height.
            const double seite = std::min({200.0, QFontMetricsF(f.schrift).height() - 20, h - 2 * kZellrandY});
            double x = zelle.left() + kZellrandX;
            if (s.ausrichtung == 1)
                x = zelle.right() - kZellrandX - seite;
            else if (s.ausrichtung == 2)
                x = zelle.center().x() - seite / 2;
            const QRectF box(x, y + kZellrandY, seite, seite);
            maler.drawRect(box);
            if (text == QLatin1String("1")) {
                maler.drawLine(box.topLeft(), box.bottomRight());
                maler.drawLine(box.bottomLeft(), box.topRight());
            }
            continue;
        }
        textImKasten(maler, zelle.adjusted(kZellrandX, kZellrandY, -kZellrandX, -kZellrandY), spaltenFlags(s.ausrichtung),
                     zeilenumbrueche(text));
    }
}
} // namespace

void PrintDocument::tabellenstueckMalen(QPainter& maler, const Tabellenstueck& stueck) const
{
    const Druckform& f = *stueck.form;
    maler.setFont(f.schrift);
    QPen stift(Qt::black);
    stift.setWidthF(kLinienbreite);
    maler.setPen(stift);
    maler.setBrush(Qt::NoBrush);
    // y passes through title, heading, rows and footer in the order and with the heights
    // tabelleSetzen added up, so the painted piece ends exactly where the layout put m_y.
    double y = stueck.oben;
    if (stueck.titelHoehe > 0) {
        const QRectF zeile(f.links, y, f.gesamt, stueck.titelHoehe);
        maler.fillRect(zeile, f.tabelle.kopfFarbe);
        maler.drawRect(zeile);
        textImKasten(maler, zeile.adjusted(kZellrandX, kZellrandY, -kZellrandX, -kZellrandY), Qt::AlignCenter,
                     zeilenumbrueche(f.tabelle.titel));
        y += stueck.titelHoehe;
    }
    if (stueck.kopfHoehe > 0) {
        zellenMalen(maler, f, f.tabelle.kopf, y, stueck.kopfHoehe, f.tabelle.kopfFarbe, false);
        y += stueck.kopfHoehe;
    }
    QStringList zellen;
    for (int i = 0; i < stueck.hoehen.size(); ++i) {
        // Cleared for each row, so a row the source does not fill shows empty cells and not those
        // of the row before.
        zellen.clear();
        if (stueck.daten)
            stueck.daten->zeileLesen(stueck.von + i, zellen);
        zellenMalen(maler, f, zellen, y, stueck.hoehen.at(i), QColor(), true);
        y += stueck.hoehen.at(i);
    }
    if (stueck.fuss)
        zellenMalen(maler, f, f.tabelle.fuss, y, stueck.fussHoehe, f.tabelle.fussFarbe, false);
}

namespace {
void bildMalen(QPainter& maler, const PrintDocument::Bildobjekt& b)
{
    const QRectF box = b.box;
    maler.save();
    // Aligned and tiled pictures can reach beyond the box; the clip cuts them at its edges.
    maler.setClipRect(box, Qt::IntersectClip);
    const QSizeF natur = natuerlicheGroesse(b.bild);
    switch (b.code) {
    case 10: {
        // A picture of 1440 by 720 in a box of 2880 by 2880 grows to 2880 by 1440 and is centred,
        // leaving 720 free above and below.
        const QSizeF s = natur.scaled(box.size(), Qt::KeepAspectRatio);
        maler.drawImage(QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(),
                               s.height()),
                        b.bild);
        break;
    }
    case 11:
        maler.drawImage(box, b.bild);
        break;
    case 12:
        // The steps are at least 1 twip, so the loops come to an end even for a picture of almost
        // no size.
        for (double y = box.top(); y < box.bottom(); y += std::max(1.0, natur.height()))
            for (double x = box.left(); x < box.right(); x += std::max(1.0, natur.width()))
                maler.drawImage(QRectF(QPointF(x, y), natur), b.bild);
        break;
    default: {
        const int f = textFlags(b.code);
        double x = box.left(), y = box.top();
        if (f & Qt::AlignHCenter)
            x = box.center().x() - natur.width() / 2;
        else if (f & Qt::AlignRight)
            x = box.right() - natur.width();
        if (f & Qt::AlignVCenter)
            y = box.center().y() - natur.height() / 2;
        else if (f & Qt::AlignBottom)
            y = box.bottom() - natur.height();
        maler.drawImage(QRectF(QPointF(x, y), natur), b.bild);
        break;
    }
    }
    maler.restore();
}
} // namespace

void PrintDocument::SeiteMalen(int seite, QPainter& maler) const
{
    if (seite < 0 || seite >= m_seiten.size())
        return;
    const Seite& s = *m_seiten.at(seite);
    maler.save();
    maler.setRenderHint(QPainter::Antialiasing, true);
    maler.setRenderHint(QPainter::TextAntialiasing, true);
    maler.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Objects are painted in the order they were added, so later ones cover earlier ones. Header
    // and footer come last and lie on top.
    for (const Objekt& o : s.objekte) {
        if (const auto* t = std::get_if<Textobjekt>(&o)) {
            textMalen(maler, *t);
        } else if (const auto* r = std::get_if<Rechteck>(&o)) {
            QPen stift(r->linie.isValid() ? r->linie : QColor(Qt::black));
            stift.setWidthF(kLinienbreite);
            maler.setPen(stift);
            maler.setBrush(r->fuellung.isValid() ? QBrush(r->fuellung) : QBrush(Qt::NoBrush));
            maler.drawRect(r->box);
        } else if (const auto* b = std::get_if<Bildobjekt>(&o)) {
            bildMalen(maler, *b);
        } else if (const auto* st = std::get_if<std::shared_ptr<Tabellenstueck>>(&o)) {
            tabellenstueckMalen(maler, **st);
        }
    }
    kopfFussMalen(maler, s, seite + 1);
    maler.restore();
}

// Returns the texts in reading order of the layout: header, objects, footer. Frames and pictures
// add nothing. Page number marks are resolved in header and footer alone, as in painting.
QStringList PrintDocument::SeitenTexte(int seite) const
{
    QStringList texte;
    if (seite < 0 || seite >= m_seiten.size())
        return texte;
    const Seite& s = *m_seiten.at(seite);
    for (const QString& t : s.kopf.teile)
        if (s.kopfHoehe > 0 && !t.isEmpty())
            texte.append(aufgeloest(t, seite + 1));
    for (const Objekt& o : s.objekte) {
        if (const auto* t = std::get_if<Textobjekt>(&o)) {
            texte.append(t->text);
        } else if (const auto* st = std::get_if<std::shared_ptr<Tabellenstueck>>(&o)) {
            const Tabellenstueck& stueck = **st;
            if (stueck.titelHoehe > 0)
                texte.append(stueck.form->tabelle.titel);
            if (stueck.kopfHoehe > 0)
                texte.append(stueck.form->tabelle.kopf);
            QStringList zellen;
            for (int i = 0; i < stueck.hoehen.size(); ++i) {
                zellen.clear();
                if (stueck.daten)
                    stueck.daten->zeileLesen(stueck.von + i, zellen);
                texte.append(zellen);
            }
            if (stueck.fuss)
                texte.append(stueck.form->tabelle.fuss);
        }
    }
    for (const QString& t : s.fuss.teile)
        if (s.fussHoehe > 0 && !t.isEmpty())
            texte.append(aufgeloest(t, seite + 1));
    return texte;
}

bool PrintDocument::Drucken(QPagedPaintDevice& geraet, double dpi, int von, int bis,
                            const std::function<bool(int, int)>& fortschritt)
{
    // Must come first: the page range and the total printed in headers depend on the finished
    // number of pages.
    AllesSetzen();
    // Page numbers count from 1 here, and bis of 0 or less means up to the last page.
    von = std::max(1, von);
    bis = std::min(PageCount(), bis <= 0 ? PageCount() : bis);
    QPainter maler;
    if (!maler.begin(&geraet))
        return false;
    // Converts twips to device dots: at 600 dots per inch the factor is about 0.417, so 1440 twips
    // become 600 dots.
    const double faktor = dpi / 1440.0;
    for (int seite = von; seite <= bis; ++seite) {
        // The callback is asked before each page; false from it ends the job, and Drucken then
        // reports failure.
        if (fortschritt && !fortschritt(seite, bis)) {
            maler.end();
            return false;
        }
        // Beginning the painter already opens the first page, so a new one is requested only from
        // the second on.
        if (seite > von && !geraet.newPage()) {
            maler.end();
            return false;
        }
        maler.save();
        maler.scale(faktor, faktor);
        SeiteMalen(seite - 1, maler);
        maler.restore();
    }
    return maler.end();
}

bool PrintDocument::AlsPdfSpeichern(const QString& pfad, QString* fehler)
{
    AllesSetzen();
    // The page layout has no margins of its own, because the document's margins are already part
    // of the object positions.
    const QPageLayout seite(m_papier, m_querformat ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    // At 1440 dots per inch the factor in Drucken is 1, so positions reach the PDF as plain twips.
    return PdfDateiSchreiben(pfad, seite, m_name, [this](QPdfWriter& pdf) { return Drucken(pdf, 1440, 1, PageCount()); },
                             fehler);
}
