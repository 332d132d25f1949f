/*
 * Moves the cursor through the grid, runs the cell editor and brings typed values back to the row
 * source. A text goes from the open editor through zelleVerlassen into the row buffer m_puffer,
 * and zeileVerlassen hands the fields listed in m_geaenderteFelder to m_quelle when the row is
 * left or Update is called. geheZu is the gate for moves: it leaves the cell or the row first and
 * stays where it is when that is refused. The filter bar shares m_editor with the cells, and
 * m_editorImFilter tells the two uses apart.
 */
#include "TDBGrid.h"

#include "GridIntern.h"
#include "Meldungen.h"
#include "Wert.h"
#include "Zeilenquelle.h"
#include "Zelleditor.h"
#include "Zellformat.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>

using namespace grid;

// ---- TDBGrid: moving, editing, saving ------------------------------------------------------------

QVariant TDBGrid::Bookmark() const
{
    // The new row has no record behind it yet, so it reports Null just as a grid without a current
    // row does.
    if (!m_quelle || m_zeile < 0 || aufNeuerZeile())
        return NullWert();
    return m_quelle->lesezeichen(m_zeile);
}

bool TDBGrid::setBookmark(const QVariant& lesezeichen)
{
    if (!m_quelle)
        return false;
    const qint64 pos = m_quelle->zeileVon(lesezeichen);
    if (pos < 0)
        return false;
    // Finding the record is not enough: geheZu still returns false when the row being left cannot
    // be saved.
    return geheZu(pos, m_spalte);
}

bool TDBGrid::setCol(int spalte)
{
    if (spalte < 0 || spalte >= int(m_spalten.size()))
        return false;
    // The current column counts as reached even during BeforeColUpdate, because this test comes
    // before the m_imSpaltenUpdate lock.
    if (spalte == m_spalte) {
        update();
        return true;
    }
    if (m_imSpaltenUpdate)
        return false;
    if (m_editorImFilter) {
        // The cursor moves along the filter bar.
        editorSchliessen();
        m_spalte = spalte;
        filterEditorOeffnen(spalte);
        emit FilterColChange(spalte);
        return true;
    }
    // Without a current row the column is only remembered; nothing is left and no RowColChange is
    // sent.
    if (m_zeile < 0) {
        m_spalte = spalte;
        update();
        return true;
    }
    return geheZu(m_zeile, spalte);
}

// Counts from the top visible row and gives -1 when the current row is scrolled out of view. With
// m_oben 20 and ten visible rows, row 23 gives 3 and row 30 gives -1.
int TDBGrid::Row() const
{
    if (m_zeile < 0 || m_zeile < m_oben || m_zeile >= m_oben + VisibleRows())
        return -1;
    return int(m_zeile - m_oben);
}

// A number outside the rows is not refused, since geheZu clamps the position to the existing ones.
bool TDBGrid::setRow(int sichtbareZeile) { return geheZu(m_oben + sichtbareZeile, m_spalte); }

QVariant TDBGrid::RowBookmark(int sichtbareZeile) const
{
    const qint64 pos = m_oben + sichtbareZeile;
    if (!m_quelle || sichtbareZeile < 0 || pos >= m_quelle->zeilenBekannt())
        return NullWert();
    return m_quelle->lesezeichen(pos);
}

QVariant TDBGrid::FirstRow() const { return RowBookmark(0); }

void TDBGrid::setFirstRow(const QVariant& lesezeichen)
{
    if (!m_quelle)
        return;
    const qint64 pos = m_quelle->zeileVon(lesezeichen);
    // The position is cut to the scroll bar's maximum while still 64 bits wide, so the conversion
    // to int cannot overflow. Only the view scrolls; the current row stays.
    if (pos >= 0)
        m_vScroll->setValue(int(std::min<qint64>(pos, m_vScroll->maximum())));
}

bool TDBGrid::MoveFirst() { return geheZu(0, m_spalte); }

bool TDBGrid::MoveLast()
{
    if (!m_quelle)
        return false;
    // The last record is known only once the source has been read to its end. zeilenBekannt leaves
    // out the new row, so with 10 records the cursor goes to position 9 even if a new row is shown
    // below.
    m_quelle->allesLesen();
    layoutAktualisieren();
    const qint64 n = m_quelle->zeilenBekannt();
    if (n == 0)
        return false;
    return geheZu(n - 1, m_spalte);
}

// On the last row geheZu clamps the target back to the same cell and reports success, so a loop on
// MoveNext alone does not end there. MovePrevious does return false on row 0.
bool TDBGrid::MoveNext() { return m_zeile >= 0 && geheZu(m_zeile + 1, m_spalte); }
bool TDBGrid::MovePrevious() { return m_zeile > 0 && geheZu(m_zeile - 1, m_spalte); }

bool TDBGrid::spalteBetretbar(int spalte) const
{
    if (spalte < 0 || spalte >= int(m_spalten.size()))
        return false;
    const Column* s = m_spalten[size_t(spalte)].get();
    return s->m_visible && s->m_allowFocus;
}

// The search starts beside the given column, so -1 with direction 1 begins at column 0. The
// direction has to be 1 or -1, as 0 would test the same column without end. -1 means none was
// found.
int TDBGrid::naechsteSpalte(int spalte, int richtung) const
{
    for (int s = spalte + richtung; s >= 0 && s < int(m_spalten.size()); s += richtung)
        if (spalteBetretbar(s))
            return s;
    return -1;
}

bool TDBGrid::bearbeitbar(int spalte) const
{
    if (!isEnabled() || !m_quelle || m_zeile < 0 || !spalteBetretbar(spalte))
        return false;
    const Column* s = m_spalten[size_t(spalte)].get();
    if (s->m_locked || s->m_feld < 0 || !m_quelle->feldAenderbar(s->m_feld))
        return false;
    // The new row depends on the permission to add, an existing record on the permission to
    // change.
    return aufNeuerZeile() ? m_allowAddNew : m_allowUpdate;
}

void TDBGrid::aktuellSetzen(qint64 position, int spalte)
{
    // The buffer and the list of changed fields belong to one row, so both lapse when the row
    // changes. geheZu gets here only after zeileVerlassen has settled unsaved values.
    if (position != m_zeile) {
        m_pufferGeladen = false;
        m_geaenderteFelder.clear();
    }
    m_zeile = position;
    if (spalte >= 0 && spalte < int(m_spalten.size()))
        m_spalte = spalte;
    if (m_quelle && !aufNeuerZeile())
        m_quelle->aktuelleZeileGesetzt(position);
    update();
}

// Leaves the old cell or row, sets the new one and sends RowColChange with the old bookmark and
// column. False means that the cursor has not moved to the target: no source, no rows, a running
// BeforeColUpdate, or a cell or row that could not be left.
bool TDBGrid::geheZu(qint64 position, int spalte, bool sichtbar)
{
    if (!m_quelle || m_imSpaltenUpdate)
        return false;
    // While the source is still being counted the target may lie beyond the known rows, so it is
    // read that far before the total is taken.
    if (position >= zeilenGesamt() && !m_quelle->anzahlVollstaendig()) {
        m_quelle->lesenBis(position + 1);
        layoutAktualisieren();
    }
    const qint64 gesamt = zeilenGesamt();
    if (gesamt == 0)
        return false;
    // With 100 records and a new row the total is 101, so a request for position 500 ends at 100,
    // the new row.
    position = std::clamp<qint64>(position, 0, gesamt - 1);
    // A hidden or focusless column is replaced by the current one, then by the first that can be
    // entered, and by column 0 when there is none.
    if (!spalteBetretbar(spalte))
        spalte = spalteBetretbar(m_spalte) ? m_spalte : naechsteSpalte(-1, 1);
    if (spalte < 0)
        spalte = 0;
    // Taken before the row is left, because saving or moving changes what Bookmark returns.
    QVariant altesLesezeichen = Bookmark();
    const int alteSpalte = m_spalte;
    if (position != m_zeile) {
        const bool warNeu = m_neueZeile;
        if (!zeileVerlassen())
            return false;
        if (warNeu && !m_neueZeile) {
            // The row left is a record now: its bookmark is the one reported.
            altesLesezeichen = Bookmark();
            // The total used for the first clamp dates from before the new row was stored or
            // dropped, so the target is limited again.
            position = std::min(position, zeilenGesamt() - 1);
        }
    } else if (spalte != m_spalte) {
        if (!zelleVerlassen())
            return false;
    } else {
        // The target is the current cell: an open editor stays open and no event is sent.
        if (sichtbar)
            sichtbarMachen(position, spalte);
        return true;
    }
    aktuellSetzen(position, spalte);
    if (sichtbar)
        sichtbarMachen(position, spalte);
    emit RowColChange(altesLesezeichen, alteSpalte);
    return true;
}

// Takes over the text of the open editor. Filter editors and untouched cells simply close; an
// edited text is read, offered to BeforeColUpdate and put into the row buffer, not yet into the
// source. On false the editor stays open and the caller must not move on.
bool TDBGrid::zelleVerlassen()
{
    if (m_editorImFilter) {
        editorSchliessen();
        return true;
    }
    if (!m_editor && !m_combo)
        return true;
    if (!m_editiert) {
        editorSchliessen();
        return true;
    }
    // A BeforeColUpdate handler that tries to leave the cell ends here; otherwise the event would
    // be sent again from within itself.
    if (m_imSpaltenUpdate)
        return false;
    const int index = m_spalte;
    Column* s = m_spalten[size_t(index)].get();
    const QString text = m_editor ? m_editor->text() : m_combo->currentText();
    bool gelesen = true;
    QString erwartet;
    const QVariant getippt = eingabeLesen(s, text, &gelesen, &erwartet);
    if (!gelesen)
        return eingabeAblehnen(s, text, erwartet);
    pufferLaden();
    const QVariant alt = s->m_feld >= 0 ? m_puffer.value(s->m_feld) : QVariant();
    // The value waits in m_kandidat while the event runs and is read back afterwards, so a value
    // put there during the event is the one stored.
    m_kandidat = getippt;
    m_kandidatSpalte = index;
    m_imSpaltenUpdate = true;
    bool abbrechen = false;
    emit BeforeColUpdate(index, alt, abbrechen);
    m_imSpaltenUpdate = false;
    m_kandidatSpalte = -1;
    const QVariant wert = m_kandidat;
    if (abbrechen) {
        // The typed text stays in the cell for correction.
        if (QWidget* e = offenerEditor())
            e->setFocus();
        return false;
    }
    editorSchliessen();
    // The handlers may have changed the columns, so the index is checked and the column looked up
    // again instead of using the earlier pointer.
    if (index < int(m_spalten.size()))
        pufferWertSetzen(m_spalten[size_t(index)].get(), wert);
    emit AfterColUpdate(index);
    return true;
}

// Returns false in every case, which zelleVerlassen passes on as its own refusal to leave.
bool TDBGrid::eingabeAblehnen(const Column* spalte, const QString& text, const QString& erwartet)
{
    // The cell stays in edit with the text as typed, for correction.
    const QString name = spalte->m_caption.isEmpty() ? spalte->m_dataField : spalte->m_caption;
    m_errorText = QStringLiteral("Die Eingabe \"%1\" passt nicht in die Spalte \"%2\".\r\rErwartet wird %3.")
                      .arg(text, zeilenumbrueche(name).replace(QLatin1Char('\n'), QLatin1Char(' ')), erwartet);
    fehlerMelden(kUmwandlungsfehler, m_errorText);
    if (QWidget* e = offenerEditor())
        e->setFocus();
    return false;
}

// Saves the current row if it has changes. The open cell comes first, since its text must be in
// the buffer before the fields are collected. False keeps the cursor on the row: the cell was
// refused, BeforeUpdate cancelled, or the source did not store the values.
bool TDBGrid::zeileVerlassen()
{
    if (!zelleVerlassen())
        return false;
    if (!m_dataChanged)
        return true;
    bool abbrechen = false;
    emit BeforeUpdate(abbrechen);
    if (abbrechen || !m_quelle)
        return false;
    if (!m_dataChanged)
        return true; // the handler discarded the changes itself
    // Only changed fields are handed over; the source is not given the buffered values of the
    // others.
    QMap<int, QVariant> werte;
    for (int f : std::as_const(m_geaenderteFelder))
        werte.insert(f, m_puffer.value(f));
    QuellFehler fehler;
    // Remembered here because m_neueZeile is cleared before AfterInsert is decided.
    const bool neu = m_neueZeile;
    bool ok = false;
    qint64 position = m_zeile;
    if (neu) {
        position = m_quelle->zeileAnfuegen(werte, &fehler);
        ok = position >= 0;
    } else {
        ok = m_quelle->zeileAendern(m_zeile, werte, &fehler);
        // Changed since it was read: the user decides. The source has read the record again, so
        // writing once more puts the typed values over it.
        while (!ok && fehler.nummer == 3197) {
            // Yes writes again and may meet a further conflict, which asks again. No drops the
            // typed values. Any other answer keeps them and refreshes the remaining fields. The
            // last two return false, so the cursor stays on the row.
            const int antwort = SchreibkonfliktFragen();
            if (antwort == vbYes) {
                ok = m_quelle->zeileAendern(m_zeile, werte, &fehler);
                continue;
            }
            // The cached copy has to go first: ungetippteFelderNeuLesen reads through the cache
            // and would otherwise get the old values back.
            m_cache.remove(m_zeile);
            if (antwort == vbNo)
                zeileVerwerfen();
            else
                ungetippteFelderNeuLesen();
            update();
            return false;
        }
    }
    if (!ok) {
        m_errorText = fehler.text;
        fehlerMelden(16389, QStringLiteral("Die Datenzeile konnte nicht gespeichert werden.\r\r") + fehler.text);
        return false;
    }
    m_cache.remove(m_zeile);
    m_cache.remove(position);
    // Position and flags are settled before the events, so handlers see a stored record: Bookmark
    // gives its bookmark, and a call to Update finds nothing to save.
    m_zeile = position;
    m_dataChanged = false;
    m_neueZeile = false;
    m_geaenderteFelder.clear();
    m_pufferGeladen = false;
    layoutAktualisieren();
    emit AfterUpdate();
    if (neu)
        emit AfterInsert();
    return true;
}

bool TDBGrid::Update()
{
    // m_editiert is tested too, so that a text still in the editor is taken over and not only
    // values already in the buffer.
    if (!m_dataChanged && !m_editiert)
        return true;
    return zeileVerlassen();
}

// Drops the typed text and the buffered values without asking or sending an update event. The next
// pufferLaden fetches the row again, and a begun new row goes back to being an untouched one.
void TDBGrid::zeileVerwerfen()
{
    editorSchliessen();
    m_dataChanged = false;
    m_geaenderteFelder.clear();
    m_pufferGeladen = false;
    m_neueZeile = false;
    layoutAktualisieren();
    update();
}

// Setting false is more than clearing a flag: it discards all unsaved values of the row. Setting
// true only marks the row, so leaving it will save even without a changed field.
void TDBGrid::setDataChanged(bool an)
{
    if (an)
        m_dataChanged = true;
    else
        zeileVerwerfen();
    update();
}

// 0 on a record, 1 on the new row while nothing has been entered, 2 once its entry has begun.
int TDBGrid::AddNewMode() const
{
    if (!aufNeuerZeile())
        return 0;
    return m_neueZeile ? 2 : 1;
}

bool TDBGrid::neueZeileAnfangen()
{
    if (!aufNeuerZeile() || !m_allowAddNew)
        return false;
    if (m_neueZeile)
        return true;
    // Set before OnAddNew, because a handler that writes a value comes through pufferWertSetzen,
    // which would otherwise begin the row a second time.
    m_neueZeile = true;
    m_pufferGeladen = false;
    pufferLaden();
    // From here on the row counts as changed, so leaving it appends a record even if no field was
    // filled.
    m_dataChanged = true;
    emit OnAddNew();
    update();
    return true;
}

bool TDBGrid::NeueZeileBeginnen()
{
    if (!m_quelle || !m_allowAddNew || !isEnabled())
        return false;
    if (m_filterActive)
        setFilterActive(false);
    // zeilenGesamt includes the new row only when the source is counted to its end; without this
    // the last position would be an ordinary record.
    m_quelle->allesLesen();
    layoutAktualisieren();
    const int erste = spalteBetretbar(0) ? 0 : naechsteSpalte(0, 1);
    if (!geheZu(zeilenGesamt() - 1, std::max(0, erste)))
        return false;
    if (!aufNeuerZeile())
        return false;
    editorOeffnen(nullptr, false);
    return true;
}

void TDBGrid::fehlerMelden(int nummer, const QString& eigeneMeldung)
{
    // Answer 1 shows the message box; a handler of Error that sets 0 suppresses it.
    int antwort = 1;
    emit Error(nummer, antwort);
    if (antwort != 0)
        MsgBox(eigeneMeldung, vbExclamation);
}



// Changes a check box cell without an editor, through the same BeforeColUpdate and AfterColUpdate
// pair as zelleVerlassen. The result goes into the row buffer and is saved when the row is left.
void TDBGrid::kontrollkaestchenUmschalten()
{
    if (!bearbeitbar(m_spalte))
        return;
    Column* s = m_spalten[size_t(m_spalte)].get();
    if (aufNeuerZeile() && !m_neueZeile && !neueZeileAnfangen())
        return;
    pufferLaden();
    const QVariant alt = s->m_feld >= 0 ? m_puffer.value(s->m_feld) : QVariant();
    m_kandidat = !wahr(alt);
    m_kandidatSpalte = m_spalte;
    m_imSpaltenUpdate = true;
    bool abbrechen = false;
    const int index = m_spalte;
    emit BeforeColUpdate(index, alt, abbrechen);
    m_imSpaltenUpdate = false;
    m_kandidatSpalte = -1;
    if (abbrechen)
        return;
    pufferWertSetzen(s, m_kandidat);
    emit AfterColUpdate(index);
}

// ---- the cell editor -----------------------------------------------------------------------------

bool TDBGrid::EditActive() const { return (m_editor && !m_editorImFilter) || m_combo; }

void TDBGrid::setEditActive(bool an)
{
    if (an) {
        if (!EditActive())
            editorOeffnen(nullptr, false);
    } else if (EditActive()) {
        // Switching off takes the text over as leaving the cell does, so the editor can remain
        // open when the input is refused.
        zelleVerlassen();
    }
}

int TDBGrid::SelStart() const { return m_editor ? m_editor->cursorPosition() : 0; }

void TDBGrid::setSelStart(int position)
{
    if (m_editor)
        m_editor->setCursorPosition(position);
}

int TDBGrid::SelLength() const { return m_editor ? int(m_editor->selectedText().size()) : 0; }

void TDBGrid::setSelLength(int laenge)
{
    if (!m_editor)
        return;
    const int start = m_editor->cursorPosition();
    if (laenge <= 0)
        m_editor->setCursorPosition(start);
    else
        m_editor->setSelection(start, std::min(laenge, m_editor->laenge() - start));
}

QString TDBGrid::SelText() const { return m_editor ? m_editor->selectedText() : QString(); }

void TDBGrid::setSelText(const QString& text)
{
    if (!m_editor)
        return;
    m_editor->insert(text);
    // Text inserted by the program counts as typed, so zelleVerlassen will read it; in the filter
    // bar there is no row to mark.
    if (!m_editorImFilter) {
        m_editiert = true;
        m_dataChanged = true;
    }
}

// Opens a list or a text field on the current cell. A start text replaces the cell's content and
// counts as typed in a text field; with nullptr the present value is shown, either selected or
// with the cursor at its end.
void TDBGrid::editorOeffnen(const QString* startText, bool allesMarkieren)
{
    if (m_editor || m_combo || !bearbeitbar(m_spalte))
        return;
    Column* s = m_spalten[size_t(m_spalte)].get();
    // Check box cells have no editor; kontrollkaestchenUmschalten changes them.
    if (s->m_valueItems.Presentation == dbgCheckBox)
        return;
    // With the buffer loaded, zellWert returns the row's unsaved values, so a reopened cell shows
    // what was entered last.
    pufferLaden();
    const QString text = anzeigeText(s, zellWert(s, m_zeile));
    m_editStartText = text;
    m_editorImFilter = false;
    const ValueItems& liste = s->m_valueItems;
    if (liste.Count() > 0 && (liste.Presentation == dbgComboBox || liste.Presentation == dbgSortedComboBox || s->m_button)) {
        m_combo = new QComboBox(this);
        m_combo->setFont(font());
        QStringList eintraege;
        for (int i = 0; i < liste.Count(); ++i)
            eintraege << (liste.Translate ? liste.Item(i).DisplayValue : ZellText(liste.Item(i).Value));
        // Sorting breaks the link between list index and value item, which does no harm because
        // zelleVerlassen goes by the entry's text.
        if (liste.Presentation == dbgSortedComboBox)
            eintraege.sort(Qt::CaseInsensitive);
        m_combo->addItems(eintraege);
        m_combo->setMaxVisibleItems(std::max(1, liste.MaxComboItems));
        // A value missing from the list gives -1, which leaves the box without a selection.
        m_combo->setCurrentIndex(int(eintraege.indexOf(text)));
        connect(m_combo, &QComboBox::activated, this, [this](int) { listenwahlUebernommen(); });
        m_combo->installEventFilter(this);
        // Enter and Tab in the open list take the entry and move on, as in the closed cell.
        m_combo->view()->installEventFilter(this);
        editorPlatzieren();
        m_combo->show();
        m_combo->setFocus();
        // Only a start text equal to a whole entry selects something, and even then the cell is
        // not marked as edited.
        if (startText) {
            const int i = int(eintraege.indexOf(*startText));
            if (i >= 0)
                m_combo->setCurrentIndex(i);
        }
        return;
    }
    m_editor = std::make_unique<Zelleditor>(this, memoSpalte(s));
    QWidget* feld = m_editor->widget();
    feld->setFont(font());
    if (s->m_dataWidth > 0)
        m_editor->setMaxLength(s->m_dataWidth);
    if (s->m_passwort)
        m_editor->setPasswort();
    m_editor->setText(startText ? *startText : text);
    m_editor->beiEingabe([this] {
        if (m_editorImFilter)
            return;
        m_editiert = true;
        m_dataChanged = true;
        if (aufNeuerZeile() && !m_neueZeile)
            neueZeileAnfangen();
        editorPlatzieren(); // a memo editor grows with its lines
        update();
    });
    feld->installEventFilter(this);
    editorPlatzieren();
    feld->show();
    feld->setFocus();
    // The input callback was attached after setText, so the start text has to be marked as an edit
    // here.
    if (startText) {
        m_editiert = true;
        m_dataChanged = true;
        m_editor->end();
        if (aufNeuerZeile() && !m_neueZeile)
            neueZeileAnfangen();
    } else if (allesMarkieren) {
        m_editor->selectAll();
    } else {
        m_editor->end();
    }
    update();
}

// At most one of the two editors exists, as opening one requires or makes sure that none is open.
// Null when no cell is being edited.
QWidget* TDBGrid::offenerEditor() const
{
    if (m_editor)
        return m_editor->widget();
    return m_combo;
}

bool TDBGrid::memoSpalte(const Column* spalte) const { return feldTypVon(spalte) == zfMemo; }

// Only marks the choice; its value is read from the box when zelleVerlassen runs.
void TDBGrid::listenwahlUebernommen()
{
    m_editiert = true;
    m_dataChanged = true;
    if (aufNeuerZeile() && !m_neueZeile)
        neueZeileAnfangen();
    update();
}

bool TDBGrid::offeneListeTaste(QKeyEvent* e)
{
    const int taste = e->key();
    if (taste != Qt::Key_Return && taste != Qt::Key_Enter && taste != Qt::Key_Tab && taste != Qt::Key_Backtab)
        return false;
    const QModelIndex eintrag = m_combo->view()->currentIndex();
    m_combo->hidePopup();
    m_combo->setFocus();
    // Confirming the entry already shown also counts as an edit if nothing was chosen before.
    // setCurrentIndex does not emit activated, hence the direct call.
    if (eintrag.isValid() && (eintrag.row() != m_combo->currentIndex() || !m_editiert)) {
        m_combo->setCurrentIndex(eintrag.row());
        listenwahlUebernommen();
    }
    QKeyEvent weiter(QEvent::KeyPress, taste, e->modifiers(), e->text());
    tasteBehandeln(&weiter, true);
    return true;
}

void TDBGrid::filterEditorOeffnen(int spalte)
{
    if (!m_filterBar || spalte < 0 || spalte >= int(m_spalten.size()))
        return;
    editorSchliessen();
    // The flags are set after editorSchliessen, which clears them.
    m_filterActive = true;
    m_spalte = spalte;
    m_editorImFilter = true;
    m_editor = std::make_unique<Zelleditor>(this, false);
    QWidget* feld = m_editor->widget();
    feld->setFont(font());
    m_editor->setText(m_spalten[size_t(spalte)]->m_filterText);
    m_editor->beiAenderung([this](const QString& text) {
        if (!m_editorImFilter || m_spalte >= int(m_spalten.size()))
            return;
        Column* s = m_spalten[size_t(m_spalte)].get();
        if (s->m_filterText == text)
            return;
        // Stored before the event: a handler may set a new source, and quelleSetzen then reopens
        // the filter editor with this text.
        s->m_filterText = text;
        emit FilterChange();
    });
    feld->installEventFilter(this);
    editorPlatzieren();
    feld->show();
    feld->setFocus();
    m_editor->end();
    update();
}

void TDBGrid::setFilterBar(bool an)
{
    if (!an && m_filterActive)
        setFilterActive(false);
    m_filterBar = an;
    layoutAktualisieren();
}

void TDBGrid::setFilterActive(bool an)
{
    if (an == m_filterActive)
        return;
    if (an) {
        // Unsaved row changes must be stored before the filter can be entered; if that fails, the
        // filter stays inactive.
        if (!m_filterBar || !zeileVerlassen())
            return;
        filterEditorOeffnen(std::max(0, m_spalte));
        return;
    }
    if (m_editorImFilter)
        editorSchliessen();
    m_filterActive = false;
    setFocus();
    update();
}

// Closes without taking the text over, which is the task of zelleVerlassen. Closing a filter
// editor also ends the filter mode, so setCol opens it anew for the next column.
void TDBGrid::editorSchliessen()
{
    QWidget* e = offenerEditor();
    const bool filter = m_editorImFilter;
    // The members are cleared before the widget is touched, so calls set off by the focus change
    // already find no open editor.
    m_editor.reset();
    m_combo = nullptr;
    m_editiert = false;
    m_editorImFilter = false;
    if (filter)
        m_filterActive = false;
    if (e) {
        const bool hatteFokus = e->hasFocus();
        e->removeEventFilter(this);
        if (auto* liste = qobject_cast<QComboBox*>(e))
            liste->view()->removeEventFilter(this);
        e->disconnect();
        // The focus goes to the grid before the field is hidden, or Qt would pass it to another
        // widget.
        if (hatteFokus)
            setFocus();
        e->hide();
        // Deletion is postponed because this can run inside one of the editor's own signals or key
        // events.
        e->deleteLater();
    }
    update();
}

