/*
 * Paints the grid in a single pass. paintEvent builds a Maler, whose constructor opens the painter
 * and takes colours, heights and the column order from the grid; its parts are then painted one
 * after the other over the dead-area fill. They share one painter, so a font, pen, brush or clip
 * left behind by one part is in force for the next until that sets its own. zeilen works out the
 * state and colours of each row once and hands them to zelle and selektor. Frozen columns are
 * painted after the scrolled ones, and the clip keeps the two apart.
 */
#include "TDBGrid.h"

#include "GridIntern.h"
#include "Farben.h"
#include "Wert.h"
#include "Zeilenquelle.h"
#include "Zelleditor.h"

#include <QComboBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTextLayout>
#include <QTimer>

using namespace grid;

namespace {

// The text broken into lines at the width (at its line breaks and between words), at most
// `hoechstens` of them; when the text goes on, the last line shown ends with "…".
QStringList umbrocheneZeilen(const QString& text, const QFont& schrift, int breite, int hoechstens)
{
    const QFontMetrics fm(schrift);
    const QChar ellipse(0x2026);
    // An empty text still splits into one empty paragraph, so it yields one empty line and not an
    // empty list.
    const QStringList absaetze = zeilenumbrueche(text).split(QLatin1Char('\n'));
    QStringList zeilen;
    bool weiter = false;
    for (const QString& absatz : absaetze) {
        // Another paragraph is waiting but the room is used up: the last line must then show that
        // text is missing.
        if (zeilen.size() == hoechstens) {
            weiter = true;
            break;
        }
        // A paragraph that fits is taken as it stands, without a layout. An empty one fits too, so
        // blank lines in the text stay blank lines in the cell.
        if (fm.horizontalAdvance(absatz) <= breite) {
            zeilen << absatz;
            continue;
        }
        QTextLayout satz(absatz, schrift);
        satz.beginLayout();
        // A line knows its share of the text only after setLineWidth, so textStart and textLength
        // are read after it. The line beyond the limit is created just to learn that text is left
        // over.
        for (QTextLine z = satz.createLine(); z.isValid(); z = satz.createLine()) {
            z.setLineWidth(breite);
            if (zeilen.size() == hoechstens) {
                weiter = true;
                break;
            }
            zeilen << absatz.mid(z.textStart(), z.textLength()).trimmed();
        }
        satz.endLayout();
    }
    // With `hoechstens` at 0 nothing was collected, and last() needs at least one entry.
    if (zeilen.isEmpty())
        return zeilen;
    QString& letzte = zeilen.last();
    if (weiter) {
        // Cut to the width less one ellipsis, so that a line short enough to stay uncut still has
        // room for the "…" appended below. With a width of 100 and an ellipsis of 10, a line of 85
        // stays whole and ends at 95.
        letzte = fm.elidedText(letzte, Qt::ElideRight, breite - fm.horizontalAdvance(ellipse));
        if (!letzte.endsWith(ellipse))
            letzte += ellipse;
    } else {
        // Word wrap does not break inside a word, so even a complete last line can be wider than
        // the column.
        letzte = fm.elidedText(letzte, Qt::ElideRight, breite);
    }
    return zeilen;
}

} // namespace

// ---- painting ----------------------------------------------------------------------------------
// One paint of the grid: the colours and measures every part needs, then the parts in order,
// caption, headings, filter bar, rows (cells and record selectors), footers.

struct TDBGrid::Maler {
    // Held by reference and read throughout the paint; the grid must outlive the Maler, which it
    // does as a local of paintEvent.
    const TDBGrid& g;
    QPainter p;
    QPalette pal;
    QColor normalHg, normalText, kopfHg, kopfText, linie;
    // Pixels: h is the height of a data row and also of the filter bar and the footers, rechts is
    // where the columns end before the scroll bar, scrollLinks is where the scrolled columns
    // begin.
    int h = 0, capH = 0, kopfH = 0, rechts = 0, scrollLinks = 0;
    QList<int> reihenfolge; // the scrolled columns first, the frozen ones over them

    // Opens the painter on the grid. It is closed when the Maler is destroyed, so an instance may
    // exist only within a paint event.
    explicit Maler(TDBGrid& grid) : g(grid), p(&grid)
    {
        pal = g.palette();
        normalHg = stilFarbe("normal", false, pal.color(QPalette::Base));
        normalText = stilFarbe("normal", true, pal.color(g.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        kopfHg = stilFarbe("heading", false, pal.color(QPalette::Button));
        kopfText = stilFarbe("heading", true, pal.color(QPalette::ButtonText));
        linie = pal.color(QPalette::Mid);
        h = g.zeilenHoehePx();
        capH = g.captionHoehe();
        kopfH = g.kopfHoehe();
        rechts = g.width() - (g.m_vScroll->isVisible() ? g.m_vScroll->width() : 0);
        int fixiertBreite = 0;
        // The frozen count may exceed the number of columns, hence the min. Hidden columns take no
        // width.
        for (int i = 0; i < std::min<int>(g.m_fixiert, int(g.m_spalten.size())); ++i)
            if (g.m_spalten[size_t(i)]->m_visible)
                fixiertBreite += g.spaltenBreitePx(i);
        // Example: a selector of 20 and frozen columns of 50 and 70 put the scrolled columns at
        // 140.
        scrollLinks = g.selektorBreite() + fixiertBreite;
        // With five visible columns, two of them frozen, the order becomes 2, 3, 4, 0, 1.
        for (int i = g.m_fixiert; i < int(g.m_spalten.size()); ++i)
            if (g.m_spalten[size_t(i)]->m_visible)
                reihenfolge << i;
        for (int i = 0; i < std::min<int>(g.m_fixiert, int(g.m_spalten.size())); ++i)
            if (g.m_spalten[size_t(i)]->m_visible)
                reihenfolge << i;
    }

    // An unknown style name yields a default Style from value(); the given default colour is
    // returned whenever the style has no colour of its own.
    QColor stilFarbe(const char* name, bool vorder, const QColor& vorgabe) const
    {
        const Style s = g.m_styles.value(QString::fromLatin1(name));
        if (vorder)
            return s.HatForeColor() ? OleFarbeOder(s.ForeColor(), vorgabe) : vorgabe;
        return s.HatBackColor() ? OleFarbeOder(s.BackColor(), vorgabe) : vorgabe;
    }

    // Limits painting to the area a column may use: a frozen one from the selector on, a scrolled
    // one from scrollLinks on, so a half scrolled-out column cannot paint over the frozen ones.
    // With a selector of 20, scrollLinks 140 and rechts 600, that is 580 or 460 pixels of width.
    void spaltenClip(int i, int oben, int hoehe)
    {
        const int links = i < g.m_fixiert ? g.selektorBreite() : scrollLinks;
        p.setClipRect(QRect(links, oben, rechts - links, hoehe));
    }

    void textZeichnen(const QRect& r, const QString& text, int ausrichtung, bool zahl, bool umbruch)
    {
        // 1 is right, 2 centred, 3 right for numbers and left for everything else; other values
        // mean left.
        int flags = Qt::AlignVCenter;
        if (ausrichtung == 1 || (ausrichtung == 3 && zahl))
            flags |= Qt::AlignRight;
        else if (ausrichtung == 2)
            flags |= Qt::AlignHCenter;
        else
            flags |= Qt::AlignLeft;
        const QRect innen = r.adjusted(3, 0, -3, 0);
        if (umbruch) {
            // As many whole lines as the row has room for, the last cut with "…"; never half a line.
            const int platz = std::max(1, innen.height() / std::max(1, p.fontMetrics().lineSpacing()));
            p.drawText(innen, flags, umbrocheneZeilen(text, p.font(), innen.width(), platz).join(QLatin1Char('\n')));
            return;
        }
        // Without wrapping, line breaks become spaces so that the whole text stands in one line
        // before it is cut.
        const QString einzeilig = zeilenumbrueche(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        p.drawText(innen, flags, p.fontMetrics().elidedText(einzeilig, Qt::ElideRight, innen.width()));
    }

    // Draws the picture at the side of `r` and takes its room from `r`.
    void bildZeichnen(QRect& r, const QPixmap& bild, int position)
    {
        if (bild.isNull())
            return;
        QPixmap b = bild;
        // Pictures are only ever made smaller, in proportion, leaving one pixel free above and
        // below.
        if (b.height() > r.height() - 2)
            b = b.scaledToHeight(std::max(1, r.height() - 2), Qt::SmoothTransformation);
        // Positions 1 and 3 put the picture at the right, the others at the left; the text keeps
        // the remaining side.
        const bool rechtsDavon = position == 1 || position == 3;
        const int x = rechtsDavon ? r.right() - b.width() - 2 : r.left() + 2;
        p.drawPixmap(x, r.top() + (r.height() - b.height()) / 2, b);
        if (rechtsDavon)
            r.setRight(x - 1);
        else
            r.setLeft(x + b.width() - 1);
    }

    void selektorFeld(int y, int hoehe)
    {
        const QRect r(0, y, g.selektorBreite(), hoehe);
        p.fillRect(r, kopfHg);
        p.setPen(linie);
        // drawRect with a thin pen covers one pixel more than the rectangle's width and height, so
        // it is shrunk to stay inside the field.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    void beschriftung()
    {
        // A height of 0 means the grid shows no caption.
        if (capH <= 0)
            return;
        const QRect r(0, 0, g.width(), capH);
        p.fillRect(r, stilFarbe("caption", false, pal.color(QPalette::Button)));
        QFont f = g.font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(stilFarbe("caption", true, pal.color(QPalette::ButtonText)));
        p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, g.m_caption);
        p.setPen(linie);
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }

    // Headings as the desktop style draws header sections, with the sort indicator of the
    // column's order; a heading style with a colour of its own fills the section with it.
    void koepfe()
    {
        // Replaces the bold caption font, which would otherwise carry over into the headings.
        p.setFont(g.kopfSchrift());
        for (int i : reihenfolge) {
            const Column* s = g.m_spalten[size_t(i)].get();
            spaltenClip(i, capH, kopfH);
            const QRect r(g.spaltenX(i), capH, g.spaltenBreitePx(i), kopfH);
            // A column may name a heading style of its own, looked up in lower case; without one
            // it uses the common "heading" style.
            const Style kopfStil = g.m_styles.value(s->m_headingStyle.isEmpty() ? QStringLiteral("heading") : s->m_headingStyle.toLower());
            const QColor text = kopfStil.HatForeColor() ? OleFarbeOder(kopfStil.ForeColor(), kopfText) : kopfText;
            QStyleOptionHeader opt;
            // initFrom overwrites rectangle, state, palette and font metrics with those of the
            // widget, so it must come before the settings below.
            opt.initFrom(&g);
            opt.rect = r;
            opt.section = i;
            opt.orientation = Qt::Horizontal;
            opt.position = QStyleOptionHeader::Middle;
            opt.state |= QStyle::State_Raised | QStyle::State_Horizontal;
            if (g.isEnabled())
                opt.state |= QStyle::State_Enabled;
            // Ascending maps to SortDown, the same pairing Qt's own header view uses.
            opt.sortIndicator = s->m_sortIndicator == dbgSortAscending ? QStyleOptionHeader::SortDown
                              : s->m_sortIndicator == dbgSortDescending ? QStyleOptionHeader::SortUp
                                                                        : QStyleOptionHeader::None;
            opt.fontMetrics = QFontMetrics(g.kopfSchrift());
            opt.palette.setColor(QPalette::ButtonText, text);
            // The button colour is replaced only when a style asks for one; otherwise the section
            // keeps the look of the desktop.
            if (kopfStil.HatBackColor() || g.m_styles.value(QStringLiteral("heading")).HatBackColor())
                opt.palette.setColor(QPalette::Button, kopfHg);
            g.style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, &g);
            // Filled over the section as well, because native styles may ignore the palette. The
            // right and bottom pixels stay free, so the divider drawn by the style remains
            // visible.
            if (kopfStil.HatBackColor())
                p.fillRect(r.adjusted(0, 0, -1, -1), OleFarbeOder(kopfStil.BackColor(), kopfHg));
            // The room is handed out in turn: first the picture takes its side, then the sort
            // arrow the right end of what is left, and the caption gets the rest.
            QRect textRaum = r.adjusted(1, 1, -1, -1);
            bildZeichnen(textRaum, kopfStil.ForegroundPicture(), kopfStil.ForegroundPicturePosition());
            if (opt.sortIndicator != QStyleOptionHeader::None) {
                QStyleOptionHeader pfeil = opt;
                // The arrow grows with the heading up to 12 pixels: a heading of 14 gives 10, one
                // of 20 gives 12.
                const int k = std::min(kopfH - 4, 12);
                pfeil.rect = QRect(textRaum.right() - k - 2, r.top() + (r.height() - k) / 2, k, k);
                g.style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &pfeil, &p, &g);
                textRaum.setRight(pfeil.rect.left() - 1);
            }
            p.setPen(text);
            // Each line of the heading within the section, cut with "…" where it is too long.
            const QRect innen = textRaum.adjusted(3, 0, -3, 0);
            QStringList zeilen = zeilenumbrueche(s->m_caption).split(QLatin1Char('\n'));
            // Each line is cut on its own, so one long line does not cost the lines after it. The
            // max keeps the width from going negative in very narrow columns.
            for (QString& z : zeilen)
                z = p.fontMetrics().elidedText(z, Qt::ElideRight, std::max(0, innen.width()));
            p.drawText(innen, Qt::AlignCenter, zeilen.join(QLatin1Char('\n')));
        }
        // The last column clip begins right of the selector and would cut away the corner field
        // drawn next.
        p.setClipping(false);
        if (g.selektorBreite() > 0)
            selektorFeld(capH, kopfH);
    }

    void filterleiste()
    {
        // Set before the early return on purpose: rows and footers draw with the painter's current
        // font, which is still the heading font here.
        p.setFont(g.font());
        if (!g.m_filterBar)
            return;
        const int y = capH + kopfH;
        // The palette's tooltip colours: a light yellow on light desktops, readable on dark ones.
        const QColor hg = stilFarbe("filterbar", false, pal.color(QPalette::ToolTipBase));
        const QColor fg = stilFarbe("filterbar", true, pal.color(QPalette::ToolTipText));
        for (int i : reihenfolge) {
            spaltenClip(i, y, h);
            const QRect r = g.filterRect(i);
            p.fillRect(r, hg);
            p.setPen(linie);
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.setPen(fg);
            // Filter text stands at the left on one line, whatever alignment or wrapping the
            // column has for its values.
            textZeichnen(r, g.m_spalten[size_t(i)]->m_filterText, 0, false, false);
        }
        p.setClipping(false);
        if (g.selektorBreite() > 0)
            selektorFeld(y, h);
    }

    // What a row shows, worked out once for all its cells.
    struct Zeile {
        // Row position in the source, counted from 0 and independent of scrolling.
        qint64 pos;
        int y;
        // neu marks a position behind the rows the source knows, aktuell the grid's current row,
        // markiert a row whose bookmark is among the selected ones.
        bool neu, aktuell, markiert;
        QColor hg, fg;
    };

    // Colours and focus shared by the cells and selectors of one paint; zeilen fills them before
    // it calls zelle or selektor.
    struct Zeilenfarben {
        QColor markHg, markText, zeileHg, zeileText, geradeHg, geradeText, ungeradeHg, ungeradeText;
        bool fokus;
    } f;

    void zeilen()
    {
        const int oben = g.datenOben();
        const int hoehe = g.datenHoehe();
        const qint64 gesamt = g.zeilenGesamt();
        // Without a source no row is known, so every row painted counts as new and the source is
        // never asked.
        const qint64 bekannt = g.m_quelle ? g.m_quelle->zeilenBekannt() : 0;
        // One more than fits whole, for the row cut off at the bottom: 100 pixels at 18 per row
        // give 5 + 1, and the sixth shows its upper 10 pixels.
        const int sichtbar = hoehe / std::max(1, h) + 1;
        f.markHg = stilFarbe("selected", false, pal.color(QPalette::Highlight));
        f.markText = stilFarbe("selected", true, pal.color(QPalette::HighlightedText));
        f.zeileHg = stilFarbe("highlightrow", false, pal.color(QPalette::Highlight));
        f.zeileText = stilFarbe("highlightrow", true, pal.color(QPalette::HighlightedText));
        f.geradeHg = stilFarbe("evenrow", false, pal.color(QPalette::AlternateBase));
        f.geradeText = stilFarbe("evenrow", true, normalText);
        f.ungeradeHg = stilFarbe("oddrow", false, normalHg);
        f.ungeradeText = stilFarbe("oddrow", true, normalText);
        // An open editor with the focus counts as the grid having it, so the current cell keeps
        // its look during typing.
        f.fokus = g.hasFocus() || (g.offenerEditor() && g.offenerEditor()->hasFocus());
        p.setClipRect(QRect(0, oben, rechts, hoehe));
        for (int z = 0; z < sichtbar; ++z) {
            const qint64 pos = g.m_oben + z;
            if (pos >= gesamt)
                break;
            Zeile zeile{pos, oben + z * h, pos >= bekannt, pos == g.m_zeile, false, normalHg, normalText};
            // The order of the tests matters: a row that is not new implies a source, so m_quelle
            // may be used, and with an empty selection no bookmark is fetched at all.
            zeile.markiert = !zeile.neu && g.m_selBookmarks.Count() > 0 && g.m_selBookmarks.Contains(g.m_quelle->lesezeichen(pos));
            // Even and odd go by the position in the source, not by the line on the screen, so a
            // row keeps its colour while scrolling. The first row, position 0, is even.
            if (g.m_alternating) {
                zeile.hg = pos % 2 == 0 ? f.geradeHg : f.ungeradeHg;
                zeile.fg = pos % 2 == 0 ? f.geradeText : f.ungeradeText;
            }
            // Selection outranks the current-row highlight, and both replace the alternating
            // colours.
            if (zeile.markiert) {
                zeile.hg = f.markHg;
                zeile.fg = f.markText;
            } else if (zeile.aktuell && g.m_marqueeStyle == 3) {
                zeile.hg = f.zeileHg;
                zeile.fg = f.zeileText;
            }
            for (int i : reihenfolge) {
                // The clip spans the data area only, so the cut-off last row does not run into the
                // footers.
                const int links = i < g.m_fixiert ? g.selektorBreite() : scrollLinks;
                p.setClipRect(QRect(links, oben, rechts - links, hoehe));
                zelle(zeile, i);
            }
            if (g.selektorBreite() > 0) {
                p.setClipRect(QRect(0, oben, g.selektorBreite(), hoehe));
                selektor(zeile);
            }
        }
        p.setClipping(false);
    }

    void zelle(const Zeile& zeile, int i)
    {
        const Column* s = g.m_spalten[size_t(i)].get();
        const QRect r(g.spaltenX(i), zeile.y, g.spaltenBreitePx(i), h);
        // The source has no record for the new row; a value is asked for there only while it is
        // the current row and its buffer is loaded.
        const QVariant wert = zeile.neu && !(zeile.aktuell && g.m_pufferGeladen) ? QVariant() : g.zellWert(s, zeile.pos);
        const QString text = g.anzeigeText(s, wert);
        // Marquee style 3 highlights the whole row, so no single cell counts as current then.
        const bool aktuelleZelle = zeile.aktuell && i == g.m_spalte && g.m_marqueeStyle != 3;
        QColor zHg = zeile.hg, zFg = zeile.fg;
        // Style 2 fills the current cell with the highlight colours, but only while the grid has
        // the focus.
        if (aktuelleZelle && g.m_marqueeStyle == 2 && f.fokus) {
            zHg = f.zeileHg;
            zFg = f.zeileText;
        }
        QPixmap bild;
        int bildPosition = 0;
        // Matching styles are applied in list order, each replacing only what it sets: if the
        // first gives a background and the second a text colour, the cell gets both; if both give
        // a background, the later one wins.
        for (const Column::Zellstil& stil : s->m_zellstile) {
            // All-cells and normal-cell are compared as whole values; the other conditions are
            // bits that may be combined, and one that holds is enough.
            const bool passt = stil.bedingung == dbgAllCells
                || (stil.bedingung == dbgNormalCell && !aktuelleZelle && !zeile.markiert)
                || ((stil.bedingung & dbgCurrentCell) && aktuelleZelle)
                || ((stil.bedingung & dbgSelectedRow) && zeile.markiert)
                || ((stil.bedingung & dbgMarqueeRow) && zeile.aktuell);
            // The pattern is matched against the displayed text, not the stored value. Without a
            // pattern the condition alone decides.
            if (!passt || (!stil.muster.isEmpty() && !stil.regex.match(text).hasMatch()))
                continue;
            if (stil.style.HatForeColor())
                zFg = OleFarbeOder(stil.style.ForeColor(), zFg);
            if (stil.style.HatBackColor())
                zHg = OleFarbeOder(stil.style.BackColor(), zHg);
            if (!stil.style.ForegroundPicture().isNull()) {
                bild = stil.style.ForegroundPicture();
                bildPosition = stil.style.ForegroundPicturePosition();
            }
        }
        p.fillRect(r, zHg);
        p.setPen(linie);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        // Leaves out the grid lines at the right and the bottom, so that picture and content do
        // not cover them.
        QRect innen = r.adjusted(0, 0, -1, -1);
        bildZeichnen(innen, bild, bildPosition);
        if (s->m_valueItems.Presentation == dbgCheckBox && zeile.neu && IstEmpty(wert)) {
            // nothing typed on the new-row line yet: no box
        } else if (s->m_valueItems.Presentation == dbgCheckBox) {
            QStyleOptionButton opt;
            opt.initFrom(&g);
            // In a row of 20 the inner height is 19, which gives a box of 13 placed 3 pixels below
            // the top.
            const int k = std::min(innen.height() - 2, 13);
            opt.rect = QRect(innen.left() + (s->m_alignment == 2 ? (innen.width() - k) / 2 : 3), innen.top() + (innen.height() - k) / 2, k, k);
            // The box has two states only, on or off.
            opt.state = (wahr(wert) ? QStyle::State_On : QStyle::State_Off) | (g.isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
            g.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, &g);
        } else if (!(zeile.aktuell && i == g.m_spalte && (g.m_editor || g.m_combo) && !g.m_editorImFilter)) {
            // Reached only when no editor lies over the cell; otherwise the old text would show
            // beneath it. An editor open in the filter bar does not count.
            p.setPen(zFg);
            // The value's type decides, not its look: digits held as text stay at the left under
            // alignment 3.
            const bool zahl = wert.typeId() == QMetaType::Int || wert.typeId() == QMetaType::LongLong
                || wert.typeId() == QMetaType::Double || wert.typeId() == QMetaType::Float;
            // The callback is optional and is asked by bookmark, which the new row does not have.
            const bool fett = g.m_fetteZeilen && !zeile.neu && g.m_fetteZeilen(g.LesezeichenVonPosition(zeile.pos));
            const QFont vorher = p.font();
            if (fett) {
                QFont dick = vorher;
                dick.setBold(true);
                p.setFont(dick);
            }
            // A password column shows one dot per character in place of the text.
            textZeichnen(innen, s->m_passwort ? QString(text.size(), QChar(0x25CF)) : text, s->m_alignment, zahl, s->m_wrapText);
            if (fett)
                p.setFont(vorher);
        }
        // Drawn after the text and over it, as a square at the right edge. Under marquee style 3
        // no cell is current, so no button appears.
        if (s->m_button && aktuelleZelle) {
            QStyleOptionButton knopf;
            knopf.initFrom(&g);
            knopf.rect = QRect(r.right() - h + 1, r.top() + 1, h - 2, h - 2);
            g.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &knopf, &p, &g);
        }
        // The frame of style 6 comes last so that nothing covers it, and is left out while the
        // filter bar is in use.
        if (aktuelleZelle && g.m_marqueeStyle == 6 && f.fokus && !g.m_filterActive) {
            p.setPen(QPen(pal.color(QPalette::Text), 2));
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
    }

    void selektor(const Zeile& zeile)
    {
        const QRect r(0, zeile.y, g.selektorBreite(), h);
        p.fillRect(r, zeile.markiert ? f.markHg : kopfHg);
        p.setPen(linie);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(zeile.markiert ? f.markText : kopfText);
        // The first matching case wins: a star for a new row nobody has begun, the pencil for a
        // current row with changes, the triangle for any other current row. A new row already
        // begun takes part in the last two.
        if (zeile.neu && !(zeile.aktuell && g.m_neueZeile)) {
            p.drawText(r, Qt::AlignCenter, QStringLiteral("*"));
        } else if (zeile.aktuell && (g.m_dataChanged || g.m_editiert)) {
            p.drawText(r, Qt::AlignCenter, QStringLiteral("\u270E"));
        } else if (zeile.aktuell) {
            const QPointF m = QRectF(r).center();
            QPolygonF dreieck;
            // Points to the right around the centre: with the centre at (10, 9) the corners are
            // (7, 4), (13, 9) and (7, 14).
            dreieck << QPointF(m.x() - 3, m.y() - 5) << QPointF(m.x() + 3, m.y()) << QPointF(m.x() - 3, m.y() + 5);
            p.setBrush(zeile.markiert ? f.markText : kopfText);
            p.setPen(Qt::NoPen);
            p.drawPolygon(dreieck);
            // With the brush left set, the next drawRect, of a selector or a cell frame, would
            // fill its rectangle instead of outlining it.
            p.setBrush(Qt::NoBrush);
        }
    }

    void fuesse()
    {
        if (!g.m_columnFooters)
            return;
        const int y = g.datenOben() + g.datenHoehe();
        const QColor hg = stilFarbe("footing", false, pal.color(QPalette::Button));
        const QColor fg = stilFarbe("footing", true, pal.color(QPalette::ButtonText));
        for (int i : reihenfolge) {
            spaltenClip(i, y, h);
            const Column* s = g.m_spalten[size_t(i)].get();
            const QRect r(g.spaltenX(i), y, g.spaltenBreitePx(i), h);
            p.fillRect(r, hg);
            p.setPen(linie);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topRight(), r.bottomRight());
            p.setPen(fg);
            // A negative footer alignment means that of the column. A footer has no value whose
            // type could decide, so 3 becomes 1, right.
            const int ausrichtung = s->m_footerAlignment >= 0 ? s->m_footerAlignment : s->m_alignment;
            textZeichnen(r, s->m_footerText, ausrichtung == 3 ? 1 : ausrichtung, true, false);
        }
        p.setClipping(false);
        if (g.selektorBreite() > 0)
            p.fillRect(QRect(0, y, g.selektorBreite(), h), hg);
    }
};

void TDBGrid::paintEvent(QPaintEvent*)
{
    Maler m(*this);
    // Fills the whole widget first; whatever columns and rows do not cover keeps this colour.
    m.p.fillRect(rect(), OleFarbeOder(m_deadAreaBackColor, m.pal.color(QPalette::Dark).lighter(160)));
    m.beschriftung();
    m.koepfe();
    m.filterleiste();
    m.zeilen();
    m.fuesse();
    // Once the first page shows, the rest of the keyset is read in slices while the user works.
    zaehlungNachBild();
}
