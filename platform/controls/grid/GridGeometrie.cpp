/*
 * Works out where the caption, headings, rows, columns and scroll bars sit in pixels, and turns
 * points back into rows and columns. Sizes are computed in one pass and kept until
 * geometrieUngueltig() drops them; the getters start that pass themselves when it is due.
 * layoutAktualisieren() follows a change of size, font or rows: it decides on the scroll bars,
 * brings m_oben and m_xVersatz back into range and then moves the open editor. Column widths are
 * stored in twips, so they are converted on the way in.
 */
#include "TDBGrid.h"

#include "GridIntern.h"
#include "Oberflaeche.h"
#include "Zeilenquelle.h"
#include "Zelleditor.h"
#include "Zellformat.h"

#include <QComboBox>
#include <QDate>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>
#include <limits>

using namespace grid;

// ---- geometry ----------------------------------------------------------------------------------

void TDBGrid::geometrieBerechnen() const
{
    if (m_geometrieGueltig)
        return;
    // A row height that is set comes in twips and gives at least 4 pixels, so divisions by the row
    // height stay defined; otherwise the font decides.
    m_zeilenHoehe = m_rowHeightTwips > 0 ? std::max(4, int(std::lround(m_rowHeightTwips / kTwipsProPixel)))
                                         : QFontMetrics(font()).height() + 4;
    // The caption wraps onto further lines rather than being cut at a narrow width or a large font.
    m_captionHoehe = 0;
    if (!m_caption.isEmpty()) {
        QFont fett = font();
        fett.setBold(true);
        // The 10000 pixels only leave the wrapped text room to grow downwards; the measured height
        // counts, with 8 pixels added.
        const QRect platz(0, 0, std::max(40, width() - 8), 10000);
        m_captionHoehe = QFontMetrics(fett).boundingRect(platz, Qt::AlignCenter | Qt::TextWordWrap, m_caption).height() + 8;
    }
    // The visible heading with the most lines sets the height for all: with m_headLines 1 and one
    // caption holding a line break, two lines are reserved.
    int zeilen = m_headLines;
    for (const auto& s : m_spalten)
        if (s->m_visible)
            zeilen = std::max(zeilen, int(zeilenumbrueche(s->m_caption).count(QLatin1Char('\n'))) + 1);
    const QFontMetrics kopf(kopfSchrift());
    m_kopfHoehe = zeilen * kopf.height() + 6;
    const size_t n = m_spalten.size();
    // Hidden columns keep width 0, so the loops placing the columns can run over them without
    // shifting their neighbours.
    m_breiten.assign(n, 0);
    m_links.assign(n, 0);
    int summe = 0, letzte = -1;
    for (size_t i = 0; i < n; ++i) {
        const Column* s = m_spalten[i].get();
        if (!s->m_visible)
            continue;
        if (s->m_width > 0) {
            m_breiten[i] = std::max(4, int(std::lround(s->m_width / kTwipsProPixel)));
        } else {
            m_breiten[i] = vorgabeBreite(s, kopf);
        }
        summe += m_breiten[i];
        letzte = int(i);
    }
    // The last visible column takes the space left over and is never narrowed: at width 500,
    // selectors 18, no vertical bar and a sum of 400 it gains 82 pixels. This depends on the bar's
    // current visibility, so the geometry has to be dropped after the bar is shown or hidden.
    if (m_extendRight && letzte >= 0) {
        const int verfuegbar = width() - selektorBreite() - (m_vScroll && m_vScroll->isVisibleTo(this) ? m_vScroll->sizeHint().width() : 0);
        m_breiten[size_t(letzte)] += std::max(0, verfuegbar - summe);
    }
    // Frozen columns from the record selectors on, the others behind them.
    int x = selektorBreite();
    for (size_t i = 0; i < n && int(i) < m_fixiert; ++i) {
        m_links[i] = x;
        x += m_breiten[i];
    }
    for (size_t i = size_t(std::max(0, m_fixiert)); i < n; ++i) {
        m_links[i] = x;
        x += m_breiten[i];
    }
    // Set only at the end: nothing called above may use a getter that starts this pass, or it
    // would call itself without end.
    m_geometrieGueltig = true;
}

int TDBGrid::vorgabeBreite(const Column* s, const QFontMetrics& kopf) const
{
    // A column without a width of its own: as wide as its heading and, when bound, as what its
    // field holds (within limits), else the designed 88 pixels.
    const QString erste = zeilenumbrueche(s->m_caption).section(QLatin1Char('\n'), 0, 0);
    const int kopfBreite = kopf.horizontalAdvance(erste) + 14;
    // A footer (a column total) is not cut while the limits leave room for it.
    const int fuss = m_columnFooters && !s->m_footerText.isEmpty()
        ? QFontMetrics(font()).horizontalAdvance(zeilenumbrueche(s->m_footerText).replace(QLatin1Char('\n'), QLatin1Char(' '))) + 10 : 0;
    const int daten = datenBreite(s);
    // Without a data width the heading may go beyond 360 pixels; with one, the clamp below limits
    // the heading too. A heading of 74, data of 120 and no footer give 120.
    if (daten <= 0)
        return std::max({kopfBreite, 88, std::min(fuss, 360)});
    return std::clamp(std::max({kopfBreite, daten, fuss}), 40, 360);
}

bool TDBGrid::kopfGekuerzt(const Column* s, int breite) const
{
    const QFontMetrics kopf(kopfSchrift());
    // The sort mark takes its space from the text: at width 100 and heading height 22, 100 - 8 -
    // (12 + 3) leaves 77 pixels, and each caption line must fit into that by itself.
    const int raum = breite - 8 - (s->m_sortIndicator != dbgSortNone ? std::min(kopfHoehe() - 4, 12) + 3 : 0);
    for (const QString& zeile : zeilenumbrueche(s->m_caption).split(QLatin1Char('\n')))
        if (kopf.horizontalAdvance(zeile) > raum)
            return true;
    return false;
}

int TDBGrid::datenBreite(const Column* s) const
{
    // A result of 0 means there is no data to measure, and vorgabeBreite() then uses its fallback.
    // The type is tested before the check box, so a check-box column without a field type gets 0
    // as well.
    const int typ = feldTypVon(s);
    if (typ == 0)
        return 0;
    const QFontMetrics fm(font());
    // Samples go through anzeigeText(), so the width follows the text as the column displays it,
    // not the raw value.
    auto probe = [&](const QVariant& wert) { return fm.horizontalAdvance(anzeigeText(s, wert)) + 10; };
    if (s->m_valueItems.Presentation == dbgCheckBox)
        return 24;
    switch (typ) {
    case zfBoolean: return std::max(probe(true), probe(false));
    case zfDate: return probe(QDate(2026, 12, 28));
    // Whole numbers as wide as the widest value their type holds, so no count or key is ever
    // cut; fractions as wide as a hundred million with its decimals.
    case zfByte: return probe(qlonglong(255));
    // The minimum is used because its minus sign makes it longer than the maximum: -32768 against
    // 32767.
    case zfInteger: return probe(qlonglong(std::numeric_limits<qint16>::min()));
    case zfLong: return probe(qlonglong(std::numeric_limits<qint32>::min()));
    case zfBigInt: return probe(qlonglong(-9007199254740992LL));
    case zfCurrency:
    case zfSingle:
    case zfDouble:
    case zfFloat:
    case zfNumeric:
    case zfDecimal: return probe(-123456789.99);
    // Texts by their field size up to 25 characters, a memo as 30: wider fields are seldom full.
    case 12: return 30 * fm.averageCharWidth() + 10; // memo
    case 10: { // text
        const int zeichen = m_quelle->feldGroesse(s->m_feld);
        // A size of 10 gives 10 characters; an unknown size counts as 50 and so ends at the limit
        // of 25.
        return std::min(zeichen > 0 ? zeichen : 50, 25) * fm.averageCharWidth() + 10;
    }
    default: return 0;
    }
}

int TDBGrid::zeilenHoehePx() const
{
    geometrieBerechnen();
    return m_zeilenHoehe;
}

int TDBGrid::captionHoehe() const
{
    geometrieBerechnen();
    return m_captionHoehe;
}

int TDBGrid::kopfHoehe() const
{
    geometrieBerechnen();
    return m_kopfHoehe;
}

int TDBGrid::datenOben() const { return captionHoehe() + kopfHoehe() + (m_filterBar ? zeilenHoehePx() : 0); }

int TDBGrid::datenHoehe() const
{
    const int fuss = m_columnFooters ? zeilenHoehePx() : 0;
    const int hs = m_hScroll->isVisibleTo(this) ? m_hScroll->sizeHint().height() : 0;
    // Clamped so that a grid lower than its own headings has no row area instead of a negative
    // one.
    return std::max(0, height() - datenOben() - fuss - hs);
}

int TDBGrid::selektorBreite() const { return m_recordSelectors ? 18 : 0; }

// The horizontal bar is passed in as an assumption, so a layout can be tried before the bars
// change. With 200 pixels for rows of 20, ten rows fit; a bar of 17 leaves 183 and room for nine,
// so a tenth row then needs the vertical bar. While the row count is incomplete the answer is yes
// in any case.
bool TDBGrid::senkrechteLeisteNoetig(bool waagrechteLeiste) const
{
    const int h = std::max(1, zeilenHoehePx());
    const int fuss = m_columnFooters ? h : 0;
    const int unten = waagrechteLeiste && m_hScroll ? m_hScroll->sizeHint().height() : 0;
    const int zeilen = std::max(0, height() - datenOben() - fuss - unten) / h;
    return zeilenGesamt() > zeilen || !AnzahlVollstaendig();
}

double TDBGrid::NutzbareBreite() const
{
    // Asked while the grid is being resized, before its own layout has followed: the scroll bar
    // counts as it will be at this size, not as it was.
    const bool waagrecht = m_hScroll && m_hScroll->isVisibleTo(this) && !m_extendRight;
    const int leiste = m_vScroll && senkrechteLeisteNoetig(waagrecht) ? m_vScroll->sizeHint().width() : 0;
    return std::max(0, width() - selektorBreite() - leiste) * kTwipsProPixel;
}

// Counts whole rows only; callers that also need the row cut off at the bottom add one.
int TDBGrid::VisibleRows() const { return datenHoehe() / std::max(1, zeilenHoehePx()); }

double TDBGrid::RowTop(int zeile) const { return (datenOben() + zeile * zeilenHoehePx()) * kTwipsProPixel; }

int TDBGrid::spaltenBreitePx(int spalte) const
{
    if (spalte < 0 || spalte >= int(m_spalten.size()))
        return 0;
    geometrieBerechnen();
    return m_breiten[size_t(spalte)];
}

int TDBGrid::spaltenX(int spalte) const
{
    if (spalte < 0 || spalte >= int(m_spalten.size()))
        return selektorBreite();
    geometrieBerechnen();
    // Only columns behind the frozen ones move with the scroll offset: a left edge of 300 at
    // offset 120 gives 180. The result may lie beneath the frozen columns or left of the grid.
    return m_links[size_t(spalte)] - (spalte < m_fixiert ? 0 : m_xVersatz);
}

QRect TDBGrid::zellRect(int spalte, qint64 position) const
{
    const int h = zeilenHoehePx();
    // The position counts from the first row of the data, not from the top of the view; a row
    // scrolled out above gets a rectangle above datenOben().
    return QRect(spaltenX(spalte), datenOben() + int(position - m_oben) * h, spaltenBreitePx(spalte), h);
}

QRect TDBGrid::filterRect(int spalte) const
{
    return QRect(spaltenX(spalte), captionHoehe() + kopfHoehe(), spaltenBreitePx(spalte), zeilenHoehePx());
}

int TDBGrid::spalteBei(int x) const
{
    // Frozen columns lie over the scrolled ones.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < int(m_spalten.size()); ++i) {
            // The first pass looks at frozen columns only, the second at the rest, so where both
            // cover a point the frozen one is found.
            if (!m_spalten[size_t(i)]->m_visible || (pass == 0) != (i < m_fixiert))
                continue;
            const int l = spaltenX(i);
            if (x >= l && x < l + spaltenBreitePx(i))
                return i;
        }
    return -1;
}

int TDBGrid::kopfRandBei(int x) const
{
    for (int i = 0; i < int(m_spalten.size()); ++i) {
        if (!m_spalten[size_t(i)]->m_visible)
            continue;
        const int r = spaltenX(i) + spaltenBreitePx(i);
        // The edge can be caught from 3 pixels on either side; where edges lie closer together,
        // the lower column index wins.
        if (std::abs(x - r) <= 3)
            return i;
    }
    return -1;
}

int TDBGrid::RowContaining(double yTwips) const
{
    const int y = int(yTwips / kTwipsProPixel);
    if (y < datenOben() || y >= datenOben() + datenHoehe())
        return -1;
    // With rows starting at 40 and 20 high, y = 85 gives (85 - 40) / 20 = 2. The result counts
    // from the top visible row, and space below the last row gives -1.
    const qint64 pos = m_oben + (y - datenOben()) / zeilenHoehePx();
    if (pos >= zeilenGesamt())
        return -1;
    return int(pos - m_oben);
}

int TDBGrid::ColContaining(double xTwips) const { return spalteBei(int(xTwips / kTwipsProPixel)); }

QRect TDBGrid::CellRect(int spalte, int sichtbareZeile) const { return zellRect(spalte, m_oben + sichtbareZeile); }

int TDBGrid::LeftCol() const
{
    int links = 0;
    for (int i = m_fixiert; i < int(m_spalten.size()); ++i) {
        if (!m_spalten[size_t(i)]->m_visible)
            continue;
        const int breite = spaltenBreitePx(i);
        // The first column reaching past the offset counts, even if partly scrolled away: with
        // widths 100 and 80 at offset 120, the second is returned.
        if (links + breite > m_xVersatz)
            return i;
        links += breite;
    }
    return m_fixiert;
}

void TDBGrid::setLeftCol(int spalte)
{
    // A frozen or unknown column scrolls back to the start.
    if (spalte < m_fixiert || spalte >= int(m_spalten.size())) {
        m_hScroll->setValue(0);
        return;
    }
    int versatz = 0;
    for (int i = m_fixiert; i < spalte; ++i)
        if (m_spalten[size_t(i)]->m_visible)
            versatz += spaltenBreitePx(i);
    // Near the right end the maximum stops the scrolling, so the column asked for may not reach
    // the left edge.
    m_hScroll->setValue(std::min(versatz, m_hScroll->maximum()));
}

void TDBGrid::layoutAktualisieren()
{
    geometrieUngueltig();
    if (!m_vScroll)
        return;
    const int sbBreite = m_vScroll->sizeHint().width();
    const int sbHoehe = m_hScroll->sizeHint().height();
    int fixiertBreite = 0, scrollBreite = 0;
    for (int i = 0; i < int(m_spalten.size()); ++i)
        if (m_spalten[size_t(i)]->m_visible)
            (i < m_fixiert ? fixiertBreite : scrollBreite) += spaltenBreitePx(i);
    const qint64 gesamt = zeilenGesamt();
    bool vNoetig = false, hNoetig = false;
    // Each bar takes space from the other, so the second round tests the width again with the
    // vertical bar found in the first.
    for (int runde = 0; runde < 2; ++runde) {
        const int verfuegbar = width() - selektorBreite() - fixiertBreite - (vNoetig ? sbBreite : 0);
        hNoetig = scrollBreite > verfuegbar && !m_extendRight;
        vNoetig = senkrechteLeisteNoetig(hNoetig);
    }
    m_vScroll->setVisible(vNoetig);
    m_hScroll->setVisible(hNoetig);
    geometrieUngueltig(); // the right column may widen to the scroll bar's edge
    m_vScroll->setGeometry(width() - sbBreite, captionHoehe(), sbBreite, height() - captionHoehe() - (hNoetig ? sbHoehe : 0));
    m_hScroll->setGeometry(0, height() - sbHoehe, width() - (vNoetig ? sbBreite : 0), sbHoehe);
    // Counted only after the bars are switched, because datenHoehe() asks whether the horizontal
    // bar is visible.
    const int zeilen = VisibleRows();
    const qint64 max = std::max<qint64>(0, gesamt - zeilen);
    {
        // Signals stay blocked while range and value change, so no handler acts on a half-updated
        // position.
        const QSignalBlocker sperre(m_vScroll);
        m_vScroll->setRange(0, int(std::min<qint64>(max, std::numeric_limits<int>::max())));
        m_vScroll->setPageStep(std::max(1, zeilen));
        m_vScroll->setSingleStep(1);
        // After rows have gone the view moves up: with 100 rows and 10 visible, the top row can be
        // 90 at most.
        m_oben = std::clamp<qint64>(m_oben, 0, max);
        m_vScroll->setValue(int(m_oben));
    }
    {
        const QSignalBlocker sperre(m_hScroll);
        const int verfuegbar = width() - selektorBreite() - fixiertBreite - (vNoetig ? sbBreite : 0);
        m_hScroll->setRange(0, std::max(0, scrollBreite - verfuegbar));
        m_hScroll->setPageStep(std::max(1, verfuegbar));
        m_hScroll->setSingleStep(20);
        m_xVersatz = std::clamp(m_xVersatz, 0, m_hScroll->maximum());
        m_hScroll->setValue(m_xVersatz);
    }
    editorPlatzieren();
    update();
}

void TDBGrid::sichtbarMachen(qint64 position, int spalte)
{
    const int zeilen = std::max(1, VisibleRows());
    if (position < m_oben)
        m_oben = position;
    else if (position >= m_oben + zeilen)
        m_oben = position - zeilen + 1;
    // The bar's range may be older than the rows now known; the layout renews it and clamps
    // m_oben.
    if (m_oben > m_vScroll->maximum())
        layoutAktualisieren();
    m_vScroll->setValue(int(m_oben));
    // Read back so that m_oben agrees with the value the bar accepted.
    m_oben = m_vScroll->value();
    if (spalte >= m_fixiert && spalte < int(m_spalten.size())) {
        int links = 0;
        for (int i = m_fixiert; i < spalte; ++i)
            if (m_spalten[size_t(i)]->m_visible)
                links += spaltenBreitePx(i);
        const int breite = spaltenBreitePx(spalte);
        // The page step holds the width left for scrolled columns, as set by
        // layoutAktualisieren(). In a view of 250, a column at 300 with width 100 scrolls to 150;
        // one of width 400 scrolls to 300, so its left edge stays in sight.
        const int sicht = m_hScroll->pageStep();
        if (links < m_xVersatz)
            m_hScroll->setValue(links);
        else if (links + breite > m_xVersatz + sicht)
            m_hScroll->setValue(std::min(links, links + breite - sicht));
    }
    editorPlatzieren();
    update();
}

void TDBGrid::editorPlatzieren()
{
    QWidget* e = offenerEditor();
    if (!e)
        return;
    QRect r = m_editorImFilter ? filterRect(m_spalte) : zellRect(m_spalte, m_zeile);
    r.adjust(1, 1, -1, -1);
    if (m_editor && m_editor->mehrzeilig()) {
        // A memo editor shows up to five lines over the rows below it, within the rows' area.
        const int hoehe = m_editor->hoeheFuer(5);
        const int unten = datenOben() + datenHoehe();
        r.setHeight(std::max(r.height(), std::min(hoehe, unten - r.top())));
    }
    // The extra row keeps the editor visible in a row cut off at the bottom. Scrolled out of view
    // it is hidden, not closed.
    const bool sichtbar = m_editorImFilter || (m_zeile >= m_oben && m_zeile < m_oben + VisibleRows() + 1);
    e->setGeometry(r);
    e->setVisible(sichtbar);
}

void TDBGrid::nachlesen()
{
    if (!m_quelle || m_quelle->anzahlVollstaendig())
        return;
    // Reads ahead to save reading at each scroll step: with top row 40 and 20 visible rows, 61 are
    // needed, and if fewer are known, reading goes on to 317.
    const qint64 bis = m_oben + VisibleRows() + 1;
    if (bis > m_quelle->zeilenBekannt()) {
        m_quelle->lesenBis(bis + 256);
        layoutAktualisieren();
    }
}

void TDBGrid::scrollTipZeigen()
{
    QString tip;
    emit FetchScrollTips(m_spalte, LesezeichenVonPosition(m_vScroll->sliderPosition()), 2, tip);
    if (tip.isEmpty())
        return;
    const QPoint p = m_vScroll->mapToGlobal(QPoint(0, m_vScroll->height() / 2));
    QToolTip::showText(p, zeilenumbrueche(tip), this);
}

