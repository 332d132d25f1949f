/*
 * Gives access to a column's cell contents and looks and manages the list of columns. A column
 * keeps its own settings but asks the grid for anything about rows, so a read depends on the
 * grid's state: the candidate of a running column update comes first, then an open editor or combo
 * box, then the row itself. Setters that can shift sizes call layoutAktualisieren(), those that
 * only alter painting call update(). The grid owns the columns, and m_spalte points into their
 * list by index, so changes to the list close the editor first.
 */
#include "TDBGrid.h"

#include "GridIntern.h"
#include "Oberflaeche.h"
#include "Wert.h"
#include "Zeilenquelle.h"
#include "Zelleditor.h"

#include <QComboBox>

using namespace grid;

// ---- Column ------------------------------------------------------------------------------------

void Column::setCaption(const QString& text) { m_caption = text; m_grid->layoutAktualisieren(); }
void Column::setDataField(const QString& feld)
{
    m_dataField = feld;
    m_grid->spaltenZuordnen();
    m_grid->update();
}
// Reports the width the grid lays out, not m_width, so it can differ from what setWidth() was
// given, as with a width of 0.
double Column::Width() const { return double(m_grid->spaltenBreitePx(ColIndex())) * kTwipsProPixel; }
void Column::setWidth(double twips) { m_width = std::max(0.0, twips); m_grid->layoutAktualisieren(); }
void Column::setLocked(bool an) { m_locked = an; m_grid->update(); }
void Column::setVisible(bool an) { m_visible = an; m_grid->layoutAktualisieren(); }
void Column::setAllowFocus(bool an) { m_allowFocus = an; }
void Column::setAlignment(int a) { m_alignment = a; m_grid->update(); }
void Column::setButton(bool an) { m_button = an; m_grid->update(); }
void Column::setNumberFormat(const QString& format) { m_numberFormat = format; m_grid->update(); }
void Column::setFooterText(const QString& text)
{
    m_footerText = text;
    if (m_width <= 0)
        m_grid->layoutAktualisieren(); // the first width makes room for the footer
    else
        m_grid->update();
}
void Column::setFooterAlignment(int a)
{
    m_footerAlignment = a;
    m_grid->update();
}
// Looks only at fields noted as changed in the row; text still being typed in an open editor does
// not count by itself. A column without a field has a negative m_feld and is never changed.
bool Column::DataChanged() const
{
    return m_feld >= 0 && m_grid->m_geaenderteFelder.contains(m_feld);
}
void Column::setWrapText(bool an) { m_wrapText = an; m_grid->update(); }
void Column::setHeadingStyle(const QString& name) { m_headingStyle = name; m_grid->update(); }
void Column::setPasswort(bool an) { m_passwort = an; m_grid->update(); }
void Column::setSortIndicator(int art)
{
    m_sortIndicator = art == dbgSortAscending || art == dbgSortDescending ? art : dbgSortNone;
    m_grid->update();
}

void Column::setFilterText(const QString& text)
{
    m_filterText = text;
    // Only an editor standing in the filter cell of this very column is brought in line. Equal
    // text is not set again, so a call caused by typing there does not write back into the editor.
    if (m_grid->m_editor && m_grid->m_editorImFilter && m_grid->m_spalte == ColIndex()
        && m_grid->m_editor->text() != text)
        m_grid->m_editor->setText(text);
    m_grid->update();
}

// Searched by address on every call instead of being stored, so the index stays right after
// inserts and removals. A column that is not in the list gives -1.
int Column::ColIndex() const
{
    for (size_t i = 0; i < m_grid->m_spalten.size(); ++i)
        if (m_grid->m_spalten[i].get() == this)
            return int(i);
    return -1;
}

QVariant Column::Value() const
{
    TDBGrid* g = m_grid;
    const int index = ColIndex();
    // During a column update the proposed value hides editor and row, so a handler reads what is
    // about to be stored.
    if (g->m_imSpaltenUpdate && index == g->m_kandidatSpalte)
        return g->m_kandidat;
    // Only edited text is converted back. An editor that was merely opened falls through to the
    // row: a stored 3.14159 shown as 3.14 would otherwise lose its digits just by being looked at.
    if (g->m_editor && !g->m_editorImFilter && g->m_spalte == index && g->m_editiert)
        return g->eingabeWert(this, g->m_editor->text());
    if (g->m_combo && g->m_spalte == index && g->m_editiert)
        return g->eingabeWert(this, g->m_combo->currentText());
    if (g->m_zeile < 0)
        return {};
    return g->zellWert(this, g->m_zeile);
}

QString Column::Text() const
{
    TDBGrid* g = m_grid;
    const int index = ColIndex();
    // While the cursor stands in the filter bar, the row the cells are read from is the filter row.
    if (g->m_filterActive)
        return m_filterText;
    // Unlike Value(), this takes the editor's text even when nothing was typed. During a column
    // update the editor is passed over, so Value() delivers the candidate and the text matches it.
    if (g->m_editor && !g->m_editorImFilter && g->m_spalte == index && !g->m_imSpaltenUpdate)
        return g->m_editor->text();
    if (g->m_combo && g->m_spalte == index && !g->m_imSpaltenUpdate)
        return g->m_combo->currentText();
    return g->anzeigeText(this, Value());
}

void Column::setValue(const QVariant& wert)
{
    TDBGrid* g = m_grid;
    const int index = ColIndex();
    // A handler that assigns a value during the update replaces the candidate only; going through
    // the editor or the row buffer here would bypass the update under way.
    if (g->m_imSpaltenUpdate && index == g->m_kandidatSpalte) {
        g->m_kandidat = wert;
        return;
    }
    if (g->m_editor && !g->m_editorImFilter && g->m_spalte == index) {
        // The value goes into the editor as display text and is marked as edited; without
        // m_editiert, Value() would go on returning the old row value.
        g->m_editor->setText(g->anzeigeText(this, wert));
        g->m_editiert = true;
        g->m_dataChanged = true;
        return;
    }
    g->pufferWertSetzen(this, wert);
}

// Open editors take the text as it is. Otherwise it is converted by eingabeWert() and handed to
// setValue(), which during a column update ends in the candidate.
void Column::setText(const QString& text)
{
    TDBGrid* g = m_grid;
    if (g->m_editor && !g->m_editorImFilter && g->m_spalte == ColIndex() && !g->m_imSpaltenUpdate) {
        g->m_editor->setText(text);
        g->m_editiert = true;
        g->m_dataChanged = true;
        return;
    }
    setValue(g->eingabeWert(this, text));
}

QVariant Column::CellValue(const QVariant& lesezeichen) const
{
    TDBGrid* g = m_grid;
    if (!g->m_quelle)
        return {};
    // A null or empty bookmark stands for the new row, which has a value only while the cursor is
    // on it.
    if (IstNull(lesezeichen) || IstEmpty(lesezeichen))
        return g->aufNeuerZeile() ? Value() : QVariant();
    const qint64 pos = g->m_quelle->zeileVon(lesezeichen);
    if (pos < 0)
        return {};
    // The current row goes through Value(), so input not yet saved is seen here too; other rows
    // are read directly.
    if (pos == g->m_zeile)
        return Value();
    return g->zellWert(this, pos);
}

QString Column::CellText(const QVariant& lesezeichen) const
{
    if (!m_grid->m_quelle)
        return {};
    // Text() is used for the current row because CellValue() would miss the text of an editor that
    // is open but unedited.
    if (!IstNull(lesezeichen) && !IstEmpty(lesezeichen) && m_grid->m_quelle->zeileVon(lesezeichen) == m_grid->m_zeile)
        return Text();
    return m_grid->anzeigeText(this, CellValue(lesezeichen));
}

QString Column::AnzeigeText(const QVariant& wert) const { return m_grid->anzeigeText(this, wert); }

// An empty pattern marks a plain cell style; both Clear methods tell the two kinds apart by it.
void Column::AddCellStyle(int bedingung, const Style& style) { AddRegexCellStyle(bedingung, style, QString()); }

void Column::AddRegexCellStyle(int bedingung, const Style& style, const QString& muster)
{
    // The same condition with the same pattern replaces the style in place, so the entry keeps its
    // position and no duplicate arises.
    for (Zellstil& z : m_zellstile)
        if (z.bedingung == bedingung && z.muster == muster) {
            z.style = style;
            m_grid->update();
            return;
        }
    m_zellstile.append({bedingung, style, muster, QRegularExpression(muster)});
    m_grid->update();
}

void Column::ClearCellStyle(int bedingung)
{
    m_zellstile.removeIf([&](const Zellstil& z) { return z.bedingung == bedingung && z.muster.isEmpty(); });
    m_grid->update();
}

void Column::ClearRegexCellStyle(int bedingung, const QString& muster)
{
    // An empty pattern removes every regex style of the condition, a given one just its own; plain
    // styles stay. With patterns "", "^A" and "^B" under one condition, clearing "^A" leaves ""
    // and "^B", clearing "" leaves only "".
    m_zellstile.removeIf([&](const Zellstil& z) {
        return z.bedingung == bedingung && !z.muster.isEmpty() && (muster.isEmpty() || z.muster == muster);
    });
    m_grid->update();
}


// ---- Columns -----------------------------------------------------------------------------------

int Columns::Count() const { return int(m_grid->m_spalten.size()); }

Column* Columns::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_grid->m_spalten[size_t(index)].get();
}

// Two passes, so a caption anywhere wins over a data field: "Name" finds the fifth column with
// that caption before the second column whose field is called so. No match gives null.
Column* Columns::Item(const QString& name) const
{
    for (const auto& s : m_grid->m_spalten)
        if (s->Caption().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    for (const auto& s : m_grid->m_spalten)
        if (s->DataField().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

Column* Columns::Add(int index)
{
    // Out-of-range positions are moved to the nearest end: with 4 columns, 9 appends and -1
    // inserts at the front.
    index = std::clamp(index, 0, Count());
    m_grid->editorSchliessen();
    auto spalte = std::unique_ptr<Column>(new Column(m_grid));
    // Taken before the move into the list, which empties the unique_ptr. The grid keeps ownership;
    // the pointer is valid until the column is removed or the list cleared.
    Column* roh = spalte.get();
    m_grid->m_spalten.insert(m_grid->m_spalten.begin() + index, std::move(spalte));
    m_grid->spaltenZuordnen();
    m_grid->layoutAktualisieren();
    return roh;
}

void Columns::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_grid->editorSchliessen();
    m_grid->m_spalten.erase(m_grid->m_spalten.begin() + index);
    // Removing the last of 3 columns while it is current takes m_spalte from 2 to 1. Without
    // columns it stays 0, so code using it as an index must still compare it with the size.
    m_grid->m_spalte = std::clamp(m_grid->m_spalte, 0, std::max(0, Count() - 1));
    m_grid->spaltenZuordnen();
    m_grid->layoutAktualisieren();
}

void Columns::Clear()
{
    m_grid->editorSchliessen();
    m_grid->m_spalten.clear();
    m_grid->m_spalte = 0;
    m_grid->layoutAktualisieren();
}


// ---- looks -------------------------------------------------------------------------------------

void TDBGrid::setCaption(const QString& text) { m_caption = text; layoutAktualisieren(); }
void TDBGrid::setHeadFont(const QFont& schrift) { m_headFont = schrift; layoutAktualisieren(); }
double TDBGrid::RowHeight() const { return double(zeilenHoehePx()) * kTwipsProPixel; }
void TDBGrid::setRowHeight(double twips) { m_rowHeightTwips = twips; layoutAktualisieren(); }
void TDBGrid::setHeadLines(int zeilen) { m_headLines = std::max(1, zeilen); layoutAktualisieren(); }
void TDBGrid::setRecordSelectors(bool an) { m_recordSelectors = an; layoutAktualisieren(); }
void TDBGrid::setColumnFooters(bool an) { m_columnFooters = an; layoutAktualisieren(); }
void TDBGrid::setAlternatingRowStyle(bool an) { m_alternating = an; update(); }
void TDBGrid::setExtendRightColumn(bool an) { m_extendRight = an; layoutAktualisieren(); }
void TDBGrid::setProportionaleSpaltenbreiten(bool an) { m_proportional = an; }
void TDBGrid::setMarqueeStyle(int stil) { m_marqueeStyle = stil; update(); }
void TDBGrid::setFixierteSpalten(int anzahl) { m_fixiert = std::max(0, anzahl); layoutAktualisieren(); }
void TDBGrid::setAllowAddNew(bool an)
{
    // An unfinished new row is discarded while adding is still allowed; what was typed into it is
    // lost.
    if (!an && m_neueZeile)
        zeileVerwerfen();
    m_allowAddNew = an;
    layoutAktualisieren();
}
void TDBGrid::setAllowUpdate(bool an)
{
    // The editor closes as it does on Escape. Changes already noted in the row are not touched
    // here.
    if (!an && EditActive())
        editorSchliessen();
    m_allowUpdate = an;
    update();
}

QList<Column*> TDBGrid::SplitColumns(int split) const
{
    QList<Column*> liste;
    // Split 0 holds the fixed columns, any other number the rest: with 5 columns and m_fixiert 2,
    // split 0 gives columns 0 and 1, split 1 gives 2 to 4.
    for (int i = 0; i < int(m_spalten.size()); ++i)
        if ((split == 0) == (i < m_fixiert))
            liste << m_spalten[size_t(i)].get();
    return liste;
}

// A known name returns a Style sharing its data with the stored one, so changing it changes the
// grid's style. An unknown name returns a new one tied to nothing; use AddStyle() to create a
// lasting entry.
Style TDBGrid::Styles(const QString& name) const
{
    return m_styles.value(name.toLower(), Style());
}

Style TDBGrid::AddStyle(const QString& name)
{
    // An existing style is returned with its settings intact, so adding a name twice does no harm.
    // Names are stored in lower case, which makes the lookup ignore case.
    auto it = m_styles.find(name.toLower());
    if (it != m_styles.end())
        return it.value();
    Style s(name);
    m_styles.insert(name.toLower(), s);
    return s;
}
