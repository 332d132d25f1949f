/*
 * Turns mouse events into column resizing, row marking, filter editing and moves of the current
 * cell. A press is sorted by height into heading band, filter bar or data rows, and within the
 * rows by whether it hit the record selector. Dragging a heading edge spans three handlers: the
 * press stores column, start x and start width, the move derives the new width from them, and the
 * release ends the drag and lets ColResize take it back. Hit tests work in pixels, while the
 * signals carry twips.
 */
#include "TDBGrid.h"

#include "GridIntern.h"
#include "Tasten.h"
#include "Oberflaeche.h"
#include "Wert.h"
#include "Zeilenquelle.h"
#include "Zelleditor.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

using namespace grid;

// ---- mouse ------------------------------------------------------------------------------------

void TDBGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    emit MouseDown(MausKnopfCode(e->button()), UmschaltCode(e->modifiers()), pos.x() * double(kTwipsProPixel),
                   pos.y() * double(kTwipsProPixel));
    // Tested after the signal, because a MouseDown handler may have disabled the grid.
    if (!isEnabled())
        return;
    if (!hasFocus() && !(m_editor && m_editor->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    const int capH = captionHoehe();
    const int kopfH = kopfHoehe();
    if (pos.y() >= capH && pos.y() < capH + kopfH) {
        const int rand = kopfRandBei(pos.x());
        if (rand >= 0 && e->button() == Qt::LeftButton) {
            m_ziehSpalte = rand;
            m_ziehStartX = pos.x();
            m_ziehStartBreite = spaltenBreitePx(rand);
        }
        // A press in the heading never reaches the rows; HeadClick waits for the release, so a
        // drag on an edge does not count as one.
        return;
    }
    if (m_filterBar && pos.y() >= capH + kopfH && pos.y() < capH + kopfH + zeilenHoehePx()) {
        const int s = spalteBei(pos.x());
        // zeileVerlassen() stands last, so the row is left only for a left click on a real column.
        // If it refuses, the filter editor stays closed.
        if (s >= 0 && e->button() == Qt::LeftButton && zeileVerlassen())
            filterEditorOeffnen(s);
        return;
    }
    if (pos.y() < datenOben() || pos.y() >= datenOben() + datenHoehe())
        return;
    // Example: with m_oben 20, the data starting at y 60 and rows 18 high, a click at y 100 gives
    // 20 + 40 / 18 = row 22.
    const qint64 zeile = m_oben + (pos.y() - datenOben()) / zeilenHoehePx();
    if (zeile >= zeilenGesamt() || e->button() != Qt::LeftButton)
        return;
    const bool selektor = pos.x() < selektorBreite();
    const QVariant lesezeichen = m_quelle ? m_quelle->lesezeichen(zeile) : QVariant();
    if (selektor) {
        if (zeile >= m_quelle->zeilenBekannt())
            return;
        if (e->modifiers() & Qt::ControlModifier) {
            const int i = int(m_selBookmarks.m_liste.indexOf(lesezeichen));
            if (i >= 0)
                m_selBookmarks.Remove(i);
            else
                m_selBookmarks.Add(lesezeichen);
        } else if ((e->modifiers() & Qt::ShiftModifier) && !IstEmpty(m_markAnker)) {
            // Marks the span in either direction: with the anchor on row 7, a Shift click on row 4
            // marks 4 to 7 and one on row 9 adds 7 to 9. Shift leaves the anchor alone, so the
            // next span starts at the same row. An anchor that is no longer found marks nothing,
            // but the current row still moves.
            const qint64 anker = m_quelle->zeileVon(m_markAnker);
            if (anker >= 0)
                for (qint64 z = std::min(anker, zeile); z <= std::max(anker, zeile); ++z)
                    m_selBookmarks.Add(m_quelle->lesezeichen(z));
        } else {
            m_selBookmarks.Clear();
            m_selBookmarks.Add(lesezeichen);
            m_markAnker = lesezeichen;
        }
        if (!(e->modifiers() & Qt::ShiftModifier))
            m_markAnker = lesezeichen;
        geheZu(zeile, m_spalte, false);
        emit SelChange();
        return;
    }
    const int spalte = spalteBei(pos.x());
    // A plain click into a cell drops the row marks; Ctrl or Shift keeps them.
    if (m_selBookmarks.Count() > 0 && !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        m_selBookmarks.Clear();
        emit SelChange();
    }
    if (m_filterActive)
        setFilterActive(false);
    // Both comparisons must come before geheZu(), which changes m_zeile and m_spalte. They make
    // the first click on a cell select it and a click on the already current cell open its editor.
    const bool warAktuell = zeile == m_zeile && spalte == m_spalte;
    const bool andereZeile = zeile != m_zeile;
    if (!geheZu(zeile, spalte >= 0 && spalteBetretbar(spalte) ? spalte : m_spalte))
        return;
    // A window may open cells by the row (RowColChange): the clicked cell, locked while the
    // old row was current, becomes the current cell once its own row is.
    if (andereZeile && spalte >= 0 && spalte != m_spalte && spalteBetretbar(spalte) && !geheZu(m_zeile, spalte))
        return;
    if (warAktuell && spalte >= 0) {
        if (m_spalten[size_t(spalte)]->m_valueItems.Presentation == dbgCheckBox)
            kontrollkaestchenUmschalten();
        else if (m_marqueeStyle != 3 && !EditActive())
            editorOeffnen(nullptr, false);
    } else if (spalte >= 0 && m_spalten[size_t(spalte)]->m_valueItems.Presentation == dbgCheckBox && m_spalte == spalte) {
        // A check box toggles on the very first click, but only if the move really made its column
        // the current one.
        kontrollkaestchenUmschalten();
    }
}

void TDBGrid::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (m_ziehSpalte >= 0) {
        Column* s = m_spalten[size_t(m_ziehSpalte)].get();
        // Measured from the press and not from the last move, so steps do not add up errors. Start
        // width 100, pressed at x 240, now at 225: 85 pixels. Below 8 pixels the edge could hardly
        // be grabbed again.
        s->m_width = std::max(8, m_ziehStartBreite + pos.x() - m_ziehStartX) * double(kTwipsProPixel);
        layoutAktualisieren();
        return;
    }
    const bool amRand = pos.y() >= captionHoehe() && pos.y() < captionHoehe() + kopfHoehe() && kopfRandBei(pos.x()) >= 0;
    setCursor(amRand ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (m_ziehSpalte >= 0) {
        const int spalte = m_ziehSpalte;
        // Ended before ColResize goes out, so code run by a handler finds no drag in progress.
        m_ziehSpalte = -1;
        bool abbrechen = false;
        emit ColResize(spalte, abbrechen);
        if (abbrechen) {
            m_spalten[size_t(spalte)]->m_width = m_ziehStartBreite * double(kTwipsProPixel);
            layoutAktualisieren();
        }
    } else if (e->button() == Qt::LeftButton && pos.y() >= captionHoehe() && pos.y() < captionHoehe() + kopfHoehe()) {
        const int spalte = spalteBei(pos.x());
        if (spalte >= 0)
            emit HeadClick(spalte);
    }
    emit MouseUp(MausKnopfCode(e->button()), UmschaltCode(e->modifiers()), pos.x() * double(kTwipsProPixel),
                 pos.y() * double(kTwipsProPixel));
    if (e->button() == Qt::LeftButton && rect().contains(pos))
        emit Click();
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    emit DblClick();
    const QPoint pos = e->position().toPoint();
    // The first press of the double click has already moved the cursor. If that move was refused,
    // the clicked column differs from m_spalte and no editor opens; if the press opened one
    // itself, EditActive() keeps it from being opened twice.
    if (pos.y() >= datenOben() && pos.y() < datenOben() + datenHoehe() && spalteBei(pos.x()) == m_spalte
        && m_marqueeStyle != 3 && !EditActive())
        editorOeffnen(nullptr, true);
}

void TDBGrid::wheelEvent(QWheelEvent* e)
{
    // A usual wheel notch reports 120, which makes 3 steps. Turning away from the user is positive
    // and must lower the scroll value, hence the minus.
    const int schritte = e->angleDelta().y() / 40;
    m_vScroll->setValue(m_vScroll->value() - schritte);
    e->accept();
}

