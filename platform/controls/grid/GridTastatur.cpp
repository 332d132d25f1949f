/*
 * Handles keys for the grid, whether the focus is on the grid or in its open cell editor. Keys at
 * the grid enter through keyPressEvent(), keys of the editor are caught by eventFilter() before
 * the editor sees them. Both send KeyDown and KeyPress first, and a handler that sets the code to
 * 0 ends the key there. Then tasteBehandeln() does moves and commands and returns true if the key
 * is used up; what remains is typed text, which opens an editor or is left to the open one.
 */
#include "TDBGrid.h"

#include "GridIntern.h"
#include "Tasten.h"
#include "Zeilenquelle.h"
#include "Zelleditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>

using namespace grid;

// ---- keys --------------------------------------------------------------------------------------

bool TDBGrid::tasteBehandeln(QKeyEvent* e, bool imEditor)
{
    const bool strg = e->modifiers() & Qt::ControlModifier;
    const bool umschalt = e->modifiers() & Qt::ShiftModifier;
    const bool alt = e->modifiers() & Qt::AltModifier;
    // A page keeps one row in view: 10 visible rows move by 9. At least 1, so the key still moves
    // in a very low grid.
    const int seite = std::max(1, VisibleRows() - 1);
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape undoes one level per press: first the filter editor, then the cell editor, and
        // only the next press discards the changes of the row.
        if (m_editorImFilter) {
            setFilterActive(false);
            return true;
        }
        if (imEditor) {
            editorSchliessen();
            // Closing the cell undoes the row's change mark only if no other field was changed and
            // the row is not new; otherwise there is still something to save or discard.
            if (m_geaenderteFelder.isEmpty() && !m_neueZeile)
                m_dataChanged = false;
            return true;
        }
        if (m_dataChanged) {
            zeileVerwerfen();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (m_editorImFilter) {
            setFilterActive(false);
            return true;
        }
        // Enter goes to the next column that can be entered, then to the first one of the next
        // row. naechsteSpalte(-1, 1) starts before the first column and so finds the first usable
        // one.
        const int weiter = naechsteSpalte(m_spalte, 1);
        if (weiter >= 0)
            geheZu(m_zeile, weiter);
        else if (m_zeile + 1 < zeilenGesamt() || !AnzahlVollstaendig())
            geheZu(m_zeile + 1, naechsteSpalte(-1, 1));
        else if (!letzteZeileAbschliessen(naechsteSpalte(-1, 1)))
            zelleVerlassen();
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Shift+Tab usually arrives as Key_Backtab; a Tab with Shift held is treated the same.
        const int richtung = (e->key() == Qt::Key_Backtab || umschalt) ? -1 : 1;
        if (m_editorImFilter) {
            // In the filter bar Tab stays in the bar: past its last or first column the key is
            // swallowed.
            const int s = naechsteSpalte(m_spalte, richtung);
            if (s >= 0)
                setCol(s);
            return true;
        }
        const int s = naechsteSpalte(m_spalte, richtung);
        if (s >= 0) {
            geheZu(m_zeile, s);
            return true;
        }
        const qint64 ziel = m_zeile + richtung;
        // While the row count is not complete, a row past zeilenGesamt() may still turn up, so the
        // move is tried. Forwards it lands on the first usable column, backwards on the last.
        if (ziel >= 0 && (ziel < zeilenGesamt() || !AnzahlVollstaendig())) {
            geheZu(ziel, richtung > 0 ? naechsteSpalte(-1, 1) : naechsteSpalte(int(m_spalten.size()), -1));
            return true;
        }
        // At either end the focus moves on to the next control, once the row is saved; a grid
        // that keeps Tab goes on from a new row just typed to the next new row instead.
        const bool neuGetippt = m_neueZeile && m_dataChanged;
        // neuGetippt is read before this call, because leaving the row can change both of its
        // flags. If the row is refused, focus and cursor stay.
        if (!zeileVerlassen())
            return true;
        // Say the typed row was 5 and saving it brings the total to 7: 6 < 7 holds, and the cursor
        // goes to row 6, the new last one.
        if (m_tabImGrid && richtung > 0 && neuGetippt && m_zeile + 1 < zeilenGesamt())
            geheZu(zeilenGesamt() - 1, naechsteSpalte(-1, 1));
        else
            focusNextPrevChild(richtung > 0);
        return true;
    }
    case Qt::Key_Up:
        if (m_editorImFilter)
            return true;
        // Left to the combo box, which handles Alt+Up itself.
        if (m_combo && alt)
            return false;
        if (imEditor && m_editor && m_editor->zeileInnerhalb(-1))
            return false; // the caret goes up a line of the memo text
        // Above row 0 lies the filter bar, entered only if the current row can be left.
        if (m_zeile > 0)
            geheZu(m_zeile - 1, m_spalte);
        else if (m_filterBar && m_zeile == 0 && zeileVerlassen())
            filterEditorOeffnen(m_spalte);
        return true;
    case Qt::Key_Down:
        if (m_combo && alt) {
            m_combo->showPopup();
            return true;
        }
        if (imEditor && m_editor && m_editor->zeileInnerhalb(1))
            return false; // the caret goes down a line of the memo text
        if (m_editorImFilter) {
            setFilterActive(false);
            // Without a current row, going down from the filter bar starts at the first row.
            if (zeilenGesamt() > 0 && m_zeile < 0)
                geheZu(0, m_spalte);
            return true;
        }
        if (alt && !imEditor && m_spalte < int(m_spalten.size()) && m_spalten[size_t(m_spalte)]->m_valueItems.Count() > 0) {
            editorOeffnen(nullptr, false);
            // Checked again, because editorOeffnen() need not have produced a combo box.
            if (m_combo)
                m_combo->showPopup();
            return true;
        }
        // Only in the last row of a complete count. A true result ends the key even if saving was
        // refused, so the cursor does not leave a faulty row.
        if (m_zeile + 1 >= zeilenGesamt() && AnzahlVollstaendig() && letzteZeileAbschliessen(m_spalte))
            return true;
        geheZu(m_zeile + 1, m_spalte);
        return true;
    case Qt::Key_PageUp:
        if (m_editorImFilter)
            return true;
        geheZu(std::max<qint64>(0, m_zeile - seite), m_spalte);
        return true;
    case Qt::Key_PageDown:
        if (m_editorImFilter)
            return true;
        geheZu(m_zeile + seite, m_spalte);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Inside an editor these keys move the caret, so they are not used for cells.
        if (imEditor || m_combo)
            return false;
        const int s = naechsteSpalte(m_spalte, e->key() == Qt::Key_Left ? -1 : 1);
        if (s >= 0)
            geheZu(m_zeile, s);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (imEditor)
            return false;
        if (strg) {
            if (e->key() == Qt::Key_Home)
                MoveFirst();
            else
                MoveLast();
        } else {
            const int s = e->key() == Qt::Key_Home ? naechsteSpalte(-1, 1) : naechsteSpalte(int(m_spalten.size()), -1);
            if (s >= 0)
                geheZu(m_zeile, s);
        }
        return true;
    case Qt::Key_Delete:
        if (imEditor)
            return false;
        return loeschenTaste();
    case Qt::Key_F2:
        if (!imEditor)
            editorOeffnen(nullptr, true);
        return true;
    case Qt::Key_F4:
        if (imEditor && !m_combo)
            return false;
        if (!m_combo)
            editorOeffnen(nullptr, false);
        if (m_combo)
            m_combo->showPopup();
        return true;
    case Qt::Key_Space:
        if (!imEditor && m_spalte < int(m_spalten.size())
            && m_spalten[size_t(m_spalte)]->m_valueItems.Presentation == dbgCheckBox) {
            kontrollkaestchenUmschalten();
            return true;
        }
        // In other cells the space is an ordinary character and goes on to be typed.
        return false;
    default:
        return false;
    }
}

// Shift or Ctrl with Enter breaks the line in a multi-line editor. In single-line editors and the
// filter bar it returns false, and tasteBehandeln() treats the key as a plain Enter.
bool TDBGrid::zeilenumbruchTaste(QKeyEvent* e, const QString& textVorher)
{
    const bool eingabe = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!eingabe || !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) || !m_editor
        || !m_editor->mehrzeilig() || m_editorImFilter)
        return false;
    // A window's key handler may have put the line break in already (the data sheet does).
    if (m_editor->text() == textVorher)
        m_editor->zeilenumbruchEinfuegen();
    return true;
}

// Saves a changed row and, where adding is allowed, moves on to the last row. The result says
// whether the key is dealt with, not whether saving worked: false comes back only when there is no
// row or nothing to save.
bool TDBGrid::letzteZeileAbschliessen(int spalte)
{
    if (m_zeile < 0 || (!m_dataChanged && !m_editiert))
        return false;
    // A refused row stays as it is, with its message shown.
    if (zeileVerlassen() && m_allowAddNew)
        geheZu(zeilenGesamt() - 1, spalte);
    return true;
}

void TDBGrid::zeichenEingeben(QKeyEvent* e)
{
    const QString text = e->text();
    // Control characters and Delete (127) are not text.
    if (text.isEmpty() || text[0].unicode() < 32 || text[0] == QChar(127))
        return;
    int zeichen = text[0].unicode();
    emit KeyPress(zeichen);
    if (zeichen == 0)
        return;
    // Built from zeichen and not from the event, since a KeyPress handler may have exchanged the
    // character: if it turns "a" into "A", "A" is typed.
    const QString getippt = QString(QChar(zeichen));
    if (m_filterBar && m_filterActive) {
        filterEditorOeffnen(m_spalte);
        if (m_editor)
            m_editor->insert(getippt);
        return;
    }
    if (m_spalte < int(m_spalten.size()) && m_spalten[size_t(m_spalte)]->m_valueItems.Presentation == dbgCheckBox)
        return;
    // The typed character starts the edit; the calls that pass nullptr open the editor without
    // one.
    if (bearbeitbar(m_spalte))
        editorOeffnen(&getippt, false);
}

bool TDBGrid::anEditorWeiterleiten(QKeyEvent* e)
{
    // While the editor is open every key is its key, also one that reached the grid itself.
    QWidget* editor = offenerEditor();
    if (!editor)
        return false;
    // A key the editor leaves unhandled comes back to the grid as its parent: the grid takes it
    // then, instead of handing it to the editor again without end.
    static bool weiterleitend = false;
    if (weiterleitend)
        return false;
    // The editor gets a copy, so accepting or ignoring it does not alter the event the grid is
    // still handling.
    QKeyEvent kopie(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
    weiterleitend = true;
    QCoreApplication::sendEvent(editor, &kopie);
    weiterleitend = false;
    // True even if the editor had no use for the key: in that case it came back to the grid during
    // sendEvent() and was handled there.
    return true;
}

void TDBGrid::keyPressEvent(QKeyEvent* e)
{
    if (anEditorWeiterleiten(e))
        return;
    int code = VirtuellerTastencode(e->key());
    if (code) {
        // A key without a virtual code sends no KeyDown. The second test for 0 is therefore the
        // handler's veto, not a missing code.
        emit KeyDown(code, UmschaltCode(e->modifiers()));
        if (code == 0)
            return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape
        || e->key() == Qt::Key_Backspace) {
        // A handler can only cancel these keys, not change them: if 13 becomes 9, tasteBehandeln()
        // still sees Enter. Printable characters get their KeyPress in zeichenEingeben(), so none
        // is reported twice.
        int zeichen = e->key() == Qt::Key_Escape ? 27 : e->key() == Qt::Key_Backspace ? 8 : 13;
        emit KeyPress(zeichen);
        if (zeichen == 0)
            return;
    }
    if (tasteBehandeln(e, false))
        return;
    zeichenEingeben(e);
}

void TDBGrid::keyReleaseEvent(QKeyEvent* e)
{
    if (anEditorWeiterleiten(e))
        return;
    int code = VirtuellerTastencode(e->key());
    // A held key also repeats its releases; only the real one is reported.
    if (code && !e->isAutoRepeat())
        emit KeyUp(code, UmschaltCode(e->modifiers()));
}

bool TDBGrid::eventFilter(QObject* o, QEvent* e)
{
    // The open list of the combo box is a widget of its own, so its keys do not come through the
    // editor.
    if (e->type() == QEvent::KeyPress && m_combo && qobject_cast<QAbstractItemView*>(o) && o == m_combo->view())
        return offeneListeTaste(static_cast<QKeyEvent*>(e));
    const bool editor = o && o == offenerEditor();
    if (!editor)
        return QWidget::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Must be taken before the signals: zeilenumbruchTaste() compares it to see whether a
        // handler has already inserted the line break.
        const QString textVorher = m_editor ? m_editor->text() : QString();
        int code = VirtuellerTastencode(k->key());
        if (code) {
            emit KeyDown(code, UmschaltCode(k->modifiers()));
            if (code == 0)
                return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
            int zeichen = k->key() == Qt::Key_Escape ? 27 : 13;
            emit KeyPress(zeichen);
            if (zeichen == 0)
                return true;
        }
        if (!m_editor && !m_combo)
            return true; // a handler closed the editor
        if (zeilenumbruchTaste(k, textVorher))
            return true;
        if (tasteBehandeln(k, true))
            return true;
        const QString text = k->text();
        if (m_editor && !text.isEmpty() && text[0].unicode() >= 32) {
            int zeichen = text[0].unicode();
            emit KeyPress(zeichen);
            if (zeichen == 0)
                return true;
            // An unchanged character is left to the editor. A changed one is inserted here and the
            // original swallowed, so the edit marks must be set here too. m_editor is tested again
            // because the handler may have closed it.
            if (zeichen != text[0].unicode() && m_editor) {
                m_editor->insert(QString(QChar(zeichen)));
                if (!m_editorImFilter) {
                    m_editiert = true;
                    m_dataChanged = true;
                }
                return true;
            }
        }
        return false;
    }
    // Grid and editor count as one control: once GotFocus was sent, moving the focus into the
    // editor does not send it again.
    if (e->type() == QEvent::FocusIn && !m_fokusGemeldet) {
        m_fokusGemeldet = true;
        emit GotFocus();
    }
    if (e->type() == QEvent::FocusOut)
        fokusVerlustPruefen();
    if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        int code = VirtuellerTastencode(k->key());
        if (code && !k->isAutoRepeat())
            emit KeyUp(code, UmschaltCode(k->modifiers()));
        return false;
    }
    return QWidget::eventFilter(o, e);
}

