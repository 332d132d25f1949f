/*
 * Draws a table of rows from a Zeilenquelle and lets the user move, select, filter, edit, add and
 * delete in it. Keys, mouse and the Move methods lead to geheZu, which settles the open cell
 * editor (zelleVerlassen) and, on a row change, the row (zeileVerlassen) before the cursor moves.
 * Typed values gather in m_puffer, a copy of the current row, and reach the source when the row is
 * left. Painting reads rows through m_cache. Whatever changes sizes, columns or row count must
 * call layoutAktualisieren, which renews the cached geometry and the scroll ranges. Signal
 * handlers can veto steps through reference arguments.
 */
#include "TDBGrid.h"

#include "Farben.h"
#include "Meldungen.h"
#include "Oberflaeche.h"
#include "Wert.h"
#include "XArrayDB.h"
#include "Zeilenquelle.h"
#include "Zellformat.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolTip>
#include <cmath>

// ---- Style -------------------------------------------------------------------------------------

struct Style::Daten {
    QString name, parent;
    // 0xFFFFFFFF marks a colour that was not set. HatForeColor and HatBackColor test for it, and
    // paintEvent then keeps the colour it had before, so a style can change the text colour alone.
    quint32 fore = 0xFFFFFFFFu, back = 0xFFFFFFFFu;
    QPixmap bild;
    int bildPosition = 0;
    bool transparent = false;
};

// Both constructors make their own Daten block, so two styles built separately share nothing, even
// under the same name.
Style::Style() : d(std::make_shared<Daten>()) {}
Style::Style(const QString& name) : d(std::make_shared<Daten>()) { d->name = name; }
QString Style::Name() const { return d->name; }
QString Style::Parent() const { return d->parent; }
void Style::setParent(const QString& name) { d->parent = name; }
quint32 Style::ForeColor() const { return d->fore; }
void Style::setForeColor(quint32 ole) { d->fore = ole; }
quint32 Style::BackColor() const { return d->back; }
void Style::setBackColor(quint32 ole) { d->back = ole; }
bool Style::HatForeColor() const { return d->fore != 0xFFFFFFFFu; }
bool Style::HatBackColor() const { return d->back != 0xFFFFFFFFu; }
QPixmap Style::ForegroundPicture() const { return d->bild; }
void Style::setForegroundPicture(const QPixmap& bild) { d->bild = bild; }
int Style::ForegroundPicturePosition() const { return d->bildPosition; }
void Style::setForegroundPicturePosition(int position) { d->bildPosition = position; }
bool Style::TransparentForegroundPicture() const { return d->transparent; }
void Style::setTransparentForegroundPicture(bool an) { d->transparent = an; }

// ---- ValueItems --------------------------------------------------------------------------------

namespace {
// Compares as a cell value, not by type. Null and empty equal each other and nothing else; two
// numbers, or texts that read as numbers, compare as doubles; the rest compares as text with case.
// True counts as -1, so it matches a list entry with -1 or "-1" but not one with 1.
bool gleicheWerte(const QVariant& a, const QVariant& b)
{
    if (IstNull(a) || IstEmpty(a) || IstNull(b) || IstEmpty(b))
        return (IstNull(a) || IstEmpty(a)) && (IstNull(b) || IstEmpty(b));
    bool okA = false, okB = false;
    const double da = a.typeId() == QMetaType::Bool ? (a.toBool() ? -1 : 0) : a.toDouble(&okA);
    const double db = b.typeId() == QMetaType::Bool ? (b.toBool() ? -1 : 0) : b.toDouble(&okB);
    if ((okA || a.typeId() == QMetaType::Bool) && (okB || b.typeId() == QMetaType::Bool))
        return da == db;
    return a.toString() == b.toString();
}

// Reads a cell value as a check box state. Text is true for "wahr", "true" and "ja" in any case
// and with blanks around, or for a number other than 0; other text such as "nein" is false. Null
// and empty are false.
bool wahr(const QVariant& v)
{
    if (IstNull(v) || IstEmpty(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("wahr") || t == QLatin1String("true") || t == QLatin1String("ja"))
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0;
    }
    return v.toBool() || v.toDouble() != 0;
}

// Maps a Qt key to the code passed to KeyDown and KeyUp. Qt gives letters and digits the codes of
// their capital characters, so these pass unchanged; F5 becomes 112 + 4 = 116. A key without a
// mapping gives 0, and the callers then emit no KeyDown or KeyUp for it.
int vbTaste(const QKeyEvent* e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as a key of its own. Handlers get 9 for both and tell them apart by the
    // shift bit from vbShift.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

// Adds up one bit per modifier: Shift 1, Ctrl 2, Alt 4. Ctrl+Shift gives 3.
int vbShift(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

int vbKnopf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The pair must be replaced before the single carriage return. In the other order "a\r\nb" would
// become two line breaks instead of one, and headings and tips would show a blank line.
QString zeilenumbrueche(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Falls back to the given colour when the OLE value does not convert to a valid one.
QColor farbe(quint32 ole, const QColor& vorgabe)
{
    const QColor c = OleFarbeZuQColor(ole);
    return c.isValid() ? c : vorgabe;
}
} // namespace

// The first entry with an equal value wins, so later duplicates are not reached. Without a match
// the value's own text is returned and *gefunden is false. The pointer may be null.
QString ValueItems::Anzeige(const QVariant& wert, bool* gefunden) const
{
    for (const ValueItem& e : m_eintraege)
        if (gleicheWerte(e.Value, wert)) {
            if (gefunden)
                *gefunden = true;
            return e.DisplayValue;
        }
    if (gefunden)
        *gefunden = false;
    return ZellText(wert);
}

// The way back from Anzeige: finds the value for a shown text, ignoring case. Without a match the
// text itself comes back as the value, so a caller who must know the difference has to look at
// *gefunden, as eingabeWert does.
QVariant ValueItems::Wert(const QString& anzeige, bool* gefunden) const
{
    for (const ValueItem& e : m_eintraege)
        if (e.DisplayValue.compare(anzeige, Qt::CaseInsensitive) == 0) {
            if (gefunden)
                *gefunden = true;
            return e.Value;
        }
    if (gefunden)
        *gefunden = false;
    return anzeige;
}

// ---- Column ------------------------------------------------------------------------------------

void Column::setCaption(const QString& text) { m_caption = text; m_grid->layoutAktualisieren(); }
// The field number has to be looked up again at once, because zellWert and pufferWertSetzen use
// m_feld and not the name.
void Column::setDataField(const QString& feld)
{
    m_dataField = feld;
    m_grid->spaltenZuordnen();
    m_grid->update();
}
// Returns the width in use, in twips, and not the stored m_width: a column with automatic width or
// one stretched to the right edge reports what is on screen. A hidden column gives 0.
double Column::Width() const { return double(m_grid->spaltenBreitePx(ColIndex())) * kTwipsProPixel; }
// Negative widths become 0, and 0 means automatic width in geometrieBerechnen. To make a column
// vanish, use setVisible.
void Column::setWidth(double twips) { m_width = std::max(0.0, twips); m_grid->layoutAktualisieren(); }
void Column::setLocked(bool an) { m_locked = an; m_grid->update(); }
void Column::setVisible(bool an) { m_visible = an; m_grid->layoutAktualisieren(); }
void Column::setAllowFocus(bool an) { m_allowFocus = an; }
void Column::setAlignment(int a) { m_alignment = a; m_grid->update(); }
void Column::setButton(bool an) { m_button = an; m_grid->update(); }
void Column::setNumberFormat(const QString& format) { m_numberFormat = format; m_grid->update(); }
void Column::setFooterText(const QString& text) { m_footerText = text; m_grid->update(); }
void Column::setWrapText(bool an) { m_wrapText = an; m_grid->update(); }
void Column::setHeadingStyle(const QString& name) { m_headingStyle = name; m_grid->update(); }
void Column::setPasswort(bool an) { m_passwort = an; m_grid->update(); }

void Column::setFilterText(const QString& text)
{
    // The text is stored before the editor gets it. The editor's textChanged handler then finds it
    // unchanged and emits no FilterChange, so a handler of FilterChange can set filter texts
    // without calling itself again.
    m_filterText = text;
    if (m_grid->m_editor && m_grid->m_editorImFilter && m_grid->m_spalte == ColIndex()
        && m_grid->m_editor->text() != text)
        m_grid->m_editor->setText(text);
    m_grid->update();
}

// Searches for the position instead of storing it, so inserting and removing columns need no
// renumbering. Gives -1 for a column that is not in the grid.
int Column::ColIndex() const
{
    for (size_t i = 0; i < m_grid->m_spalten.size(); ++i)
        if (m_grid->m_spalten[i].get() == this)
            return int(i);
    return -1;
}

// Looks for the newest state of the cell in the current row: first the value under decision in
// BeforeColUpdate, then the text typed in an open editor, then the row buffer or the source
// through zellWert. Without a current row the result is empty.
QVariant Column::Value() const
{
    TDBGrid* g = m_grid;
    const int index = ColIndex();
    if (g->m_imSpaltenUpdate && index == g->m_kandidatSpalte)
        return g->m_kandidat;
    // Only an edited editor counts. Its untouched text is the formatted display, and turning that
    // back into a value would replace the stored number or date by a string.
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
    // Unlike Value, this takes the editor's text even before anything was typed. While
    // BeforeColUpdate runs the editor is passed over, so a handler that has replaced the value
    // reads back its own value, formatted.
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
    // Inside BeforeColUpdate the handler changes the value about to be written; zelleVerlassen or
    // kontrollkaestchenUmschalten stores m_kandidat after the handler returns. Writing to the
    // buffer here would be overwritten by that.
    if (g->m_imSpaltenUpdate && index == g->m_kandidatSpalte) {
        g->m_kandidat = wert;
        return;
    }
    // With the editor open on this column the value goes into the editor and is settled when the
    // cell is left. QLineEdit sends no textEdited for setText, so both flags are set by hand;
    // without m_editiert zelleVerlassen would close the editor and drop the value.
    if (g->m_editor && !g->m_editorImFilter && g->m_spalte == index) {
        g->m_editor->setText(g->anzeigeText(this, wert));
        g->m_editiert = true;
        g->m_dataChanged = true;
        return;
    }
    // Without an editor the value goes straight into the row buffer. No BeforeColUpdate or
    // AfterColUpdate is emitted on this way.
    g->pufferWertSetzen(this, wert);
}

// Takes display text. In an open editor it stays text until the cell is left; otherwise
// eingabeWert turns it into a value first, so a translated list entry is stored with its value.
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

// A null or empty bookmark stands for the new-row line, as Bookmark returns null there. The
// current row is answered by Value, so that edits not yet saved are seen; other rows come from the
// cache or the source. An unknown bookmark gives an empty value.
QVariant Column::CellValue(const QVariant& lesezeichen) const
{
    TDBGrid* g = m_grid;
    if (!g->m_quelle)
        return {};
    if (IstNull(lesezeichen) || IstEmpty(lesezeichen))
        return g->aufNeuerZeile() ? Value() : QVariant();
    const qint64 pos = g->m_quelle->zeileVon(lesezeichen);
    if (pos < 0)
        return {};
    if (pos == g->m_zeile)
        return Value();
    return g->zellWert(this, pos);
}

QString Column::CellText(const QVariant& lesezeichen) const
{
    if (!m_grid->m_quelle)
        return {};
    if (!IstNull(lesezeichen) && !IstEmpty(lesezeichen) && m_grid->m_quelle->zeileVon(lesezeichen) == m_grid->m_zeile)
        return Text();
    return m_grid->anzeigeText(this, CellValue(lesezeichen));
}

void Column::AddCellStyle(int bedingung, const Style& style) { AddRegexCellStyle(bedingung, style, QString()); }

// An entry with the same condition and pattern is replaced in its place. The place matters:
// paintEvent applies the list from front to back and a later entry overrides the colours of an
// earlier one. An empty pattern means that the cell text is not tested.
void Column::AddRegexCellStyle(int bedingung, const Style& style, const QString& muster)
{
    for (Zellstil& z : m_zellstile)
        if (z.bedingung == bedingung && z.muster == muster) {
            z.style = style;
            m_grid->update();
            return;
        }
    m_zellstile.append({bedingung, style, muster, QRegularExpression(muster)});
    m_grid->update();
}

// Removes the entry without a pattern; those with one stay until ClearRegexCellStyle.
void Column::ClearCellStyle(int bedingung)
{
    m_zellstile.removeIf([&](const Zellstil& z) { return z.bedingung == bedingung && z.muster.isEmpty(); });
    m_grid->update();
}

// An empty pattern removes every pattern entry of this condition, a given one just its own entry.
// Entries without a pattern stay.
void Column::ClearRegexCellStyle(int bedingung, const QString& muster)
{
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

// Captions go first, over the whole list, and data fields second. If column 0 has the field "Nr"
// and column 3 the caption "Nr", Item("Nr") returns column 3. Case is ignored; null when neither
// matches.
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

// The index is limited to the valid range: 99 in a grid of three columns appends at 3. The
// returned column belongs to the grid and lives until it is removed or the columns are rebuilt.
Column* Columns::Add(int index)
{
    index = std::clamp(index, 0, Count());
    // The open editor is tied to its column by m_spalte alone, and an insertion shifts the columns
    // under that number. Closing drops text that was typed but not settled.
    m_grid->editorSchliessen();
    auto spalte = std::unique_ptr<Column>(new Column(m_grid));
    Column* roh = spalte.get();
    m_grid->m_spalten.insert(m_grid->m_spalten.begin() + index, std::move(spalte));
    // The new column needs its field, and in array mode the position is the field, so the columns
    // to the right of it now show the next field of the array.
    m_grid->spaltenZuordnen();
    m_grid->layoutAktualisieren();
    return roh;
}

// Destroys the column, so pointers from Item or Add to it are invalid afterwards. The cursor
// column is pulled back into the range that is left, to 0 when no column remains.
void Columns::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_grid->editorSchliessen();
    m_grid->m_spalten.erase(m_grid->m_spalten.begin() + index);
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

// ---- SelBookmarks ------------------------------------------------------------------------------

QByteArray SelBookmarks::schluessel(const QVariant& lesezeichen)
{
    // The first letter keeps kinds of bookmarks apart: the bytes "5" give "b5", the number 5 gives
    // "n5". Bytes are tested first because a byte array made of digits would also convert to a
    // number.
    if (lesezeichen.typeId() == QMetaType::QByteArray)
        return "b" + lesezeichen.toByteArray();
    bool ok = false;
    const qlonglong n = lesezeichen.toLongLong(&ok);
    if (ok)
        return "n" + QByteArray::number(n);
    return "t" + lesezeichen.toString().toUtf8();
}

// Keeps m_liste, the order in which rows were marked, and m_schluessel, the lookup for Contains,
// in step. A null bookmark, as on the new-row line, and a row already marked are ignored.
void SelBookmarks::Add(const QVariant& lesezeichen)
{
    if (IstNull(lesezeichen) || IstEmpty(lesezeichen))
        return;
    const QByteArray k = schluessel(lesezeichen);
    if (m_schluessel.contains(k))
        return;
    m_schluessel.insert(k);
    m_liste.append(lesezeichen);
    m_grid->update();
}

void SelBookmarks::Remove(int index)
{
    if (index < 0 || index >= m_liste.size())
        return;
    m_schluessel.remove(schluessel(m_liste.takeAt(index)));
    m_grid->update();
}

void SelBookmarks::Clear()
{
    m_liste.clear();
    m_schluessel.clear();
    m_grid->update();
}

bool SelBookmarks::Contains(const QVariant& lesezeichen) const
{
    // Painting asks this for the visible rows, so with nothing marked no key is built at all.
    return !m_schluessel.isEmpty() && m_schluessel.contains(schluessel(lesezeichen));
}

// ---- TDBGrid: data -----------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget* parent)
    : QWidget(parent), m_columnsObjekt(this), m_selBookmarks(this), m_cache(4096)
{
    setObjectName(QStringLiteral("TDBGrid1"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting with this attribute. In return paintEvent
    // must cover the whole widget, which its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouse moves arrive only with a button held, and the split cursor over a
    // heading edge would not appear.
    setMouseTracking(true);
    m_headFont = font();
    // Style names are stored in lower case. Styles and AddStyle convert what they are given; the
    // names written in paintEvent must be lower case themselves.
    for (const char* name : {"Normal", "Heading", "Footing", "Selected", "HighlightRow", "EvenRow", "OddRow",
                             "FilterBar", "Caption", "Inactive", "Editor"})
        m_styles.insert(QString::fromLatin1(name).toLower(), Style(QString::fromLatin1(name)));
    m_styles[QStringLiteral("evenrow")].setBackColor(0x00F7EFE6u); // a light blue-grey band
    m_styles[QStringLiteral("filterbar")].setBackColor(0x00E1FFFFu);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    // The scroll bars take no focus, so scrolling with the mouse does not pull it away from an
    // open cell editor.
    m_vScroll->setFocusPolicy(Qt::NoFocus);
    m_hScroll->setFocusPolicy(Qt::NoFocus);
    // The scroll bar's value is the way to scroll: m_oben follows it here, missing rows are read
    // and the editor moves along with its cell. layoutAktualisieren blocks this signal while it
    // sets the range.
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_oben = v;
        nachlesen();
        editorPlatzieren();
        update();
    });
    connect(m_vScroll, &QScrollBar::sliderMoved, this, [this](int) { scrollTipZeigen(); });
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_xVersatz = v;
        editorPlatzieren();
        update();
    });
    m_nachlesenTimer = new QTimer(this);
    m_nachlesenTimer->setSingleShot(true);
    // An interval of 0 fires once the event loop gets to it, so input and painting run between two
    // slices of reading.
    m_nachlesenTimer->setInterval(0);
    connect(m_nachlesenTimer, &QTimer::timeout, this, [this] {
        // Reads the rest of the keyset in slices while the user already sees the first page.
        if (!m_quelle || m_quelle->anzahlVollstaendig())
            return;
        // One slice is 65536 rows beyond those known. The timer is single shot and starts itself
        // again until the source has reported its end.
        m_quelle->lesenBis(m_quelle->zeilenBekannt() + 65536);
        layoutAktualisieren();
        if (!m_quelle->anzahlVollstaendig())
            m_nachlesenTimer->start();
    });
    layoutAktualisieren();
}

TDBGrid::~TDBGrid()
{
    // The editor's focus-out must not run grid logic while the grid goes away.
    if (m_editor)
        m_editor->removeEventFilter(this);
    if (m_combo)
        m_combo->removeEventFilter(this);
}

void TDBGrid::setArray(XArrayDB* array)
{
    // The old source stays alive until the grid has let go of it.
    auto neu = std::make_unique<ArrayQuelle>(array);
    auto alt = std::move(m_arrayQuelle);
    auto altGeteilt = std::move(m_geteilteQuelle);
    // The mode is set before quelleSetzen, which uses it to decide how columns are made and
    // matched to fields. The old owners, moved to locals above, are released at the end of this
    // method, after quelleSetzen has read the old bookmark.
    m_arrayModus = true;
    quelleSetzen(neu.get());
    m_arrayQuelle = std::move(neu);
}

XArrayDB* TDBGrid::Array() const
{
    return m_arrayModus && m_arrayQuelle ? static_cast<ArrayQuelle*>(m_arrayQuelle.get())->array() : nullptr;
}

// The grid keeps a bare pointer here. The caller owns the source and must keep it alive until
// another source, or null, has been set.
void TDBGrid::setDatenquelle(Zeilenquelle* quelle)
{
    auto alt = std::move(m_arrayQuelle);
    auto altGeteilt = std::move(m_geteilteQuelle);
    m_arrayModus = false;
    quelleSetzen(quelle);
}

// Here the grid shares the ownership. The new pointer is stored after quelleSetzen, while the
// previous source is held by the locals until the end.
void TDBGrid::setDatenquelle(std::shared_ptr<Zeilenquelle> quelle)
{
    auto alt = std::move(m_arrayQuelle);
    auto altGeteilt = std::move(m_geteilteQuelle);
    m_arrayModus = false;
    quelleSetzen(quelle.get());
    m_geteilteQuelle = std::move(quelle);
}

// Changes to a new source, or to the same one again when called by ReBind. Pending edits of the
// old row are dropped without BeforeUpdate, and marks and cache are emptied, since bookmarks and
// positions refer to the old rows. The cursor goes to the first line, or to none (-1) when there
// is no line.
void TDBGrid::quelleSetzen(Zeilenquelle* quelle)
{
    // The old bookmark and column are read first, because RowColChange reports them and m_quelle
    // is replaced below.
    const QVariant altesLesezeichen = m_quelle ? Bookmark() : QVariant();
    const int alteSpalte = m_spalte;
    // A new data source while the user types a filter (the filter re-opens the recordset after
    // every keystroke): the cursor stays in the filter bar.
    const bool imFilter = m_filterActive && m_filterBar;
    editorSchliessen();
    m_quelle = quelle;
    cacheLeeren();
    m_selBookmarks.Clear();
    m_dataChanged = false;
    m_neueZeile = false;
    m_pufferGeladen = false;
    m_geaenderteFelder.clear();
    // Columns are built from the fields only when not one was made by the program. The test stays
    // true for an empty list, so a grid without columns gets one for each field of the source.
    // ReBind skips this block through m_holdFields.
    if (!m_holdFields && quelle && !m_arrayModus) {
        // Columns made from an earlier source's fields give way to this source's fields;
        // columns the program made stay.
        bool nurAutomatische = true;
        for (const auto& s : m_spalten)
            nurAutomatische = nurAutomatische && s->m_automatisch;
        if (nurAutomatische) {
            m_spalten.clear();
            for (int f = 0; f < quelle->feldAnzahl(); ++f) {
                auto s = std::unique_ptr<Column>(new Column(this));
                s->m_caption = quelle->feldName(f);
                s->m_dataField = quelle->feldName(f);
                s->m_automatisch = true;
                m_spalten.push_back(std::move(s));
            }
        }
    }
    // In array mode existing columns stay, whatever their origin. Only a grid without columns gets
    // one for each array column, without caption and data field, since the position decides.
    if (m_arrayModus && m_spalten.empty() && quelle)
        for (int f = 0; f < quelle->feldAnzahl(); ++f) {
            auto s = std::unique_ptr<Column>(new Column(this));
            s->m_automatisch = true;
            m_spalten.push_back(std::move(s));
        }
    // Holding the columns applies to one change of source and is used up here.
    m_holdFields = false;
    spaltenZuordnen();
    m_oben = 0;
    // The second test covers a source without rows where adding is allowed: the cursor then stands
    // on the new-row line at position 0.
    m_zeile = quelle && quelle->zeilenBekannt() > 0 ? 0 : (quelle && zeilenGesamt() > 0 ? 0 : -1);
    m_spalte = std::clamp(m_spalte, 0, std::max(0, int(m_spalten.size()) - 1));
    if (!spalteBetretbar(m_spalte))
        m_spalte = std::max(0, naechsteSpalte(-1, 1));
    layoutAktualisieren();
    update();
    // editorSchliessen has ended filter mode, so the filter editor is opened again in the column
    // where the user was typing. No RowColChange is sent in this case, as the cursor has not gone
    // to a row.
    if (imFilter)
        filterEditorOeffnen(std::clamp(alteSpalte, 0, std::max(0, int(m_spalten.size()) - 1)));
    emit DataSourceChanged();
    if (m_zeile >= 0 && !imFilter)
        emit RowColChange(altesLesezeichen, alteSpalte);
}

// Gives each column its field number. In array mode column 2 shows field 2; otherwise the data
// field name is searched without regard to case and the first match counts. Without a match m_feld
// is -1: the cell shows no value and bearbeitbar refuses it.
void TDBGrid::spaltenZuordnen()
{
    for (size_t i = 0; i < m_spalten.size(); ++i) {
        Column* s = m_spalten[i].get();
        s->m_feld = -1;
        if (!m_quelle)
            continue;
        if (m_arrayModus) {
            s->m_feld = int(i) < m_quelle->feldAnzahl() ? int(i) : -1;
            continue;
        }
        for (int f = 0; f < m_quelle->feldAnzahl(); ++f)
            if (m_quelle->feldName(f).compare(s->m_dataField, Qt::CaseInsensitive) == 0) {
                s->m_feld = f;
                break;
            }
    }
}

// Sets the same source again. For a recordset the present columns are held, so their widths,
// formats and styles survive; in array mode quelleSetzen leaves existing columns alone anyway.
void TDBGrid::ReBind()
{
    if (m_arrayModus) {
        Zeilenquelle* q = m_quelle;
        quelleSetzen(q);
        return;
    }
    m_holdFields = true;
    quelleSetzen(m_quelle);
}

void TDBGrid::Refresh()
{
    cacheLeeren();
    // A row with unsaved edits keeps its buffer; otherwise it is read again like the others.
    if (!m_dataChanged)
        m_pufferGeladen = false;
    layoutAktualisieren();
    update();
}

void TDBGrid::RefetchRow(const QVariant& lesezeichen)
{
    if (!m_quelle)
        return;
    // An empty bookmark means the current row. Its buffer is dropped too, unless it holds edits,
    // because zellWert prefers the buffer to the cache.
    const qint64 pos = IstEmpty(lesezeichen) ? m_zeile : m_quelle->zeileVon(lesezeichen);
    if (pos < 0)
        return;
    m_cache.remove(pos);
    if (pos == m_zeile && !m_dataChanged)
        m_pufferGeladen = false;
    update();
}

void TDBGrid::cacheLeeren() { m_cache.clear(); }

qint64 TDBGrid::ApproxCount() const { return m_quelle ? m_quelle->zeilenBekannt() : 0; }
bool TDBGrid::AnzahlVollstaendig() const { return !m_quelle || m_quelle->anzahlVollstaendig(); }

QVariant TDBGrid::LesezeichenVonPosition(qint64 position) const
{
    if (!m_quelle)
        return NullWert();
    // Reads the source on when the position lies behind the rows known so far, as when the scroll
    // tip asks for a distant row.
    if (position >= m_quelle->zeilenBekannt() && !m_quelle->anzahlVollstaendig())
        m_quelle->lesenBis(position + 1);
    return m_quelle->lesezeichen(position);
}

// Counts lines on screen: the rows known plus the new-row line. That line stands at the position
// after the last row, so it appears only when the source has been read to its end. With 100 rows
// and adding allowed there are 101 lines, and position 100 is the new one.
qint64 TDBGrid::zeilenGesamt() const
{
    if (!m_quelle)
        return 0;
    const qint64 n = m_quelle->zeilenBekannt();
    const bool neueZeileZeigen = (m_allowAddNew || m_neueZeile) && m_quelle->anzahlVollstaendig();
    return n + (neueZeileZeigen ? 1 : 0);
}

// Tells where the cursor stands, not whether input has begun; the latter is m_neueZeile. The
// position equal to the row count is taken for the new row only when that count is final.
bool TDBGrid::aufNeuerZeile() const
{
    return m_quelle && m_zeile >= 0 && m_zeile == m_quelle->zeilenBekannt() && m_quelle->anzahlVollstaendig();
}

// Returns the row's values from the cache, reading them on a miss, or null without a source, for a
// negative position or when reading fails. The cache owns the result: a later insert, remove or
// clear may delete it, so take what is needed at once and do not keep the pointer.
const QVector<QVariant>* TDBGrid::zeileHolen(qint64 position) const
{
    if (!m_quelle || position < 0)
        return nullptr;
    if (QVector<QVariant>* z = m_cache.object(position))
        return z;
    if (position >= m_quelle->zeilenBekannt())
        m_quelle->lesenBis(position + 1);
    auto* werte = new QVector<QVariant>;
    if (!m_quelle->zeileLesen(position, *werte)) {
        delete werte;
        return nullptr;
    }
    // Inserted without a cost, a row counts as 1, so the 4096 given in the constructor is a number
    // of rows. QCache deletes an object it does not accept; therefore the pointer is asked for
    // again instead of returning the local one.
    m_cache.insert(position, werte);
    return m_cache.object(position);
}

// The current row is read from the buffer once that is loaded, so edits show before they are
// saved. The new-row line has no record behind it and stays empty until its buffer exists. A
// column without a field gives an empty value.
QVariant TDBGrid::zellWert(const Column* spalte, qint64 position) const
{
    if (!spalte || spalte->m_feld < 0)
        return {};
    if (position == m_zeile && (m_pufferGeladen || aufNeuerZeile())) {
        if (!m_pufferGeladen)
            return {};
        return m_puffer.value(spalte->m_feld);
    }
    const QVector<QVariant>* z = zeileHolen(position);
    return z ? z->value(spalte->m_feld) : QVariant();
}

QString TDBGrid::anzeigeText(const Column* spalte, const QVariant& wert) const
{
    if (!spalte)
        return {};
    const ValueItems& liste = spalte->valueItems();
    // The value list replaces the text only with Translate on; otherwise the number format of the
    // column applies.
    if (liste.Count() > 0 && liste.Translate)
        return liste.Anzeige(wert);
    return ZellFormatieren(wert, spalte->NumberFormat());
}

// Turns typed text into a value to store: the value of a matching list entry, else null for empty
// text from a recordset, else the text itself. An array keeps the empty string. Numbers and dates
// are not converted here; they go on as text.
QVariant TDBGrid::eingabeWert(const Column* spalte, const QString& text) const
{
    const ValueItems& liste = spalte->valueItems();
    if (liste.Count() > 0 && liste.Translate) {
        bool gefunden = false;
        const QVariant w = liste.Wert(text, &gefunden);
        if (gefunden)
            return w;
    }
    if (!m_arrayModus && text.isEmpty())
        return NullWert();
    return text;
}

// Copies the current row into the buffer once; further calls do nothing until the flag is cleared
// by a move, a save or a discard. Calling it again must not read the row anew, since that would
// wipe out edits already made in other cells.
void TDBGrid::pufferLaden()
{
    if (m_pufferGeladen || !m_quelle || m_zeile < 0)
        return;
    m_geaenderteFelder.clear();
    if (aufNeuerZeile()) {
        m_puffer.fill(QVariant(), m_quelle->feldAnzahl());
    } else {
        const QVector<QVariant>* z = zeileHolen(m_zeile);
        // A copy, because the cached row may be thrown out while the user is still editing. If the
        // row cannot be read, the buffer has empty values for its fields.
        m_puffer = z ? *z : QVector<QVariant>(m_quelle->feldAnzahl());
    }
    m_pufferGeladen = true;
}

// Puts a value into the row buffer and notes the field as changed; nothing is written to the
// source yet. Without a current row, or for a column without a field, nothing happens.
void TDBGrid::pufferWertSetzen(const Column* spalte, const QVariant& wert)
{
    if (!spalte || spalte->m_feld < 0 || m_zeile < 0)
        return;
    // On the new-row line the row has to be started first, because neueZeileAnfangen loads a fresh
    // buffer and lets OnAddNew fill in defaults. Done after the assignment, it would wipe the
    // value.
    if (aufNeuerZeile() && !m_neueZeile && !neueZeileAnfangen())
        return;
    pufferLaden();
    if (spalte->m_feld >= m_puffer.size())
        m_puffer.resize(spalte->m_feld + 1);
    m_puffer[spalte->m_feld] = wert;
    m_geaenderteFelder.insert(spalte->m_feld);
    m_dataChanged = true;
    update();
}

// ---- TDBGrid: moving, editing, saving ------------------------------------------------------------

QVariant TDBGrid::Bookmark() const
{
    // Null when there is no current row and on the new-row line, which has no bookmark until it is
    // saved.
    if (!m_quelle || m_zeile < 0 || aufNeuerZeile())
        return NullWert();
    return m_quelle->lesezeichen(m_zeile);
}

// Moves like a user would: a pending edit is settled and saved first, and the result is false when
// a handler refuses it, the save fails or the bookmark is unknown.
bool TDBGrid::setBookmark(const QVariant& lesezeichen)
{
    if (!m_quelle)
        return false;
    const qint64 pos = m_quelle->zeileVon(lesezeichen);
    if (pos < 0)
        return false;
    return geheZu(pos, m_spalte);
}

bool TDBGrid::setCol(int spalte)
{
    if (spalte < 0 || spalte >= int(m_spalten.size()))
        return false;
    if (spalte == m_spalte) {
        update();
        return true;
    }
    // While a handler of BeforeColUpdate decides about the cell, the cursor stays where it is;
    // geheZu refuses for the same reason.
    if (m_imSpaltenUpdate)
        return false;
    if (m_editorImFilter) {
        // The cursor moves along the filter bar.
        editorSchliessen();
        m_spalte = spalte;
        filterEditorOeffnen(spalte);
        return true;
    }
    if (m_zeile < 0) {
        m_spalte = spalte;
        update();
        return true;
    }
    return geheZu(m_zeile, spalte);
}

// Counts from the first visible row, and gives -1 when the current row is scrolled out of view.
int TDBGrid::Row() const
{
    if (m_zeile < 0 || m_zeile < m_oben || m_zeile >= m_oben + VisibleRows())
        return -1;
    return int(m_zeile - m_oben);
}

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
    // The scroll bar's handler takes the value over into m_oben. Near the end the maximum limits
    // it, so the wanted row then stands further down than the first line.
    if (pos >= 0)
        m_vScroll->setValue(int(std::min<qint64>(pos, m_vScroll->maximum())));
}

bool TDBGrid::MoveFirst() { return geheZu(0, m_spalte); }

bool TDBGrid::MoveLast()
{
    if (!m_quelle)
        return false;
    // The last row is known only after the whole source has been read, which can take time with a
    // large table. The target is the last record, not the new-row line behind it.
    m_quelle->allesLesen();
    layoutAktualisieren();
    const qint64 n = m_quelle->zeilenBekannt();
    if (n == 0)
        return false;
    return geheZu(n - 1, m_spalte);
}

// At the last line geheZu limits the target to the line it is on and returns true, so a true
// result alone does not prove that the cursor moved.
bool TDBGrid::MoveNext() { return m_zeile >= 0 && geheZu(m_zeile + 1, m_spalte); }
bool TDBGrid::MovePrevious() { return m_zeile > 0 && geheZu(m_zeile - 1, m_spalte); }

bool TDBGrid::spalteBetretbar(int spalte) const
{
    if (spalte < 0 || spalte >= int(m_spalten.size()))
        return false;
    const Column* s = m_spalten[size_t(spalte)].get();
    return s->m_visible && s->m_allowFocus;
}

// Starts beside the given column, so -1 with direction 1 finds the first column the cursor may
// enter, and the column count with direction -1 finds the last. Hidden columns and those without
// focus are skipped; -1 when there is none.
int TDBGrid::naechsteSpalte(int spalte, int richtung) const
{
    for (int s = spalte + richtung; s >= 0 && s < int(m_spalten.size()); s += richtung)
        if (spalteBetretbar(s))
            return s;
    return -1;
}

// Collects the conditions for input: grid enabled, a current line, a column that can be entered
// and is not locked, and a field the source lets change. Existing rows then need AllowUpdate and
// the new-row line needs AllowAddNew.
bool TDBGrid::bearbeitbar(int spalte) const
{
    if (!isEnabled() || !m_quelle || m_zeile < 0 || !spalteBetretbar(spalte))
        return false;
    const Column* s = m_spalten[size_t(spalte)].get();
    if (s->m_locked || s->m_feld < 0 || !m_quelle->feldAenderbar(s->m_feld))
        return false;
    return aufNeuerZeile() ? m_allowAddNew : m_allowUpdate;
}

// Sets the cursor without asking, saving or signalling. On a change of row the buffer is dropped,
// so callers must have settled the edits before, as geheZu does. The source is told the new
// position, except for the new-row line, where it has no row.
void TDBGrid::aktuellSetzen(qint64 position, int spalte)
{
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

// The central move. It reads on if needed, limits the target to the lines present, settles the
// cell or the whole row, and then emits RowColChange. False means that the cursor did not move
// because there is no line, a handler refused or the save failed.
bool TDBGrid::geheZu(qint64 position, int spalte, bool sichtbar)
{
    if (!m_quelle || m_imSpaltenUpdate)
        return false;
    if (position >= zeilenGesamt() && !m_quelle->anzahlVollstaendig()) {
        m_quelle->lesenBis(position + 1);
        layoutAktualisieren();
    }
    const qint64 gesamt = zeilenGesamt();
    if (gesamt == 0)
        return false;
    // Targets beyond either end land on the first or last line, so paging need not check the end:
    // from row 95 of 100 lines, 19 further gives 99.
    position = std::clamp<qint64>(position, 0, gesamt - 1);
    // A column that cannot be entered is replaced by the present one or, failing that, by the
    // first that can.
    if (!spalteBetretbar(spalte))
        spalte = spalteBetretbar(m_spalte) ? m_spalte : naechsteSpalte(-1, 1);
    if (spalte < 0)
        spalte = 0;
    // Taken before anything is saved, because saving and moving change both.
    QVariant altesLesezeichen = Bookmark();
    const int alteSpalte = m_spalte;
    if (position != m_zeile) {
        const bool warNeu = m_neueZeile;
        if (!zeileVerlassen())
            return false;
        // Saving a new row may also change the number of lines, so the target is limited once
        // more.
        if (warNeu && !m_neueZeile) {
            // The row left is a record now: its bookmark is the one reported.
            altesLesezeichen = Bookmark();
            position = std::min(position, zeilenGesamt() - 1);
        }
    } else if (spalte != m_spalte) {
        // Within the row only the cell is settled: its value goes into the buffer, and the record
        // is saved when the row is left.
        if (!zelleVerlassen())
            return false;
    } else {
        // The target is the present cell: it is scrolled into view, an open editor stays open and
        // no signal is sent.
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

// Settles the open editor. Typed text is turned into a value and offered to BeforeColUpdate; if
// accepted it goes into the row buffer and AfterColUpdate follows. Returns false when the handler
// cancels or when called from within that handler. An editor without edits just closes.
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
    if (m_imSpaltenUpdate)
        return false;
    const int index = m_spalte;
    Column* s = m_spalten[size_t(index)].get();
    const QString text = m_editor ? m_editor->text() : m_combo->currentText();
    pufferLaden();
    const QVariant alt = s->m_feld >= 0 ? m_puffer.value(s->m_feld) : QVariant();
    m_kandidat = eingabeWert(s, text);
    m_kandidatSpalte = index;
    // While this flag is set, Column::Value and setValue work on m_kandidat, so the handler can
    // read and replace the new value. geheZu refuses to move meanwhile, which keeps the column
    // index fixed.
    m_imSpaltenUpdate = true;
    bool abbrechen = false;
    emit BeforeColUpdate(index, alt, abbrechen);
    m_imSpaltenUpdate = false;
    m_kandidatSpalte = -1;
    const QVariant wert = m_kandidat;
    if (abbrechen) {
        // The typed text stays in the cell for correction.
        if (QWidget* e = m_editor ? static_cast<QWidget*>(m_editor) : m_combo)
            e->setFocus();
        return false;
    }
    // The editor is closed first, so that the pending text is gone when the value arrives in the
    // buffer. The column is then fetched again by its index, since a handler may have changed the
    // columns and the earlier pointer need not be valid.
    editorSchliessen();
    if (index < int(m_spalten.size()))
        pufferWertSetzen(m_spalten[size_t(index)].get(), wert);
    emit AfterColUpdate(index);
    return true;
}

// Saves the current row if it has edits: settle the cell, ask BeforeUpdate, write, then emit
// AfterUpdate and, for a new row, AfterInsert. On false the buffer and its flags are kept, so the
// user can correct the row or discard it with Escape.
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
    // Just the changed fields are written, so the others keep what the source holds, even if this
    // copy of the row is older.
    QMap<int, QVariant> werte;
    for (int f : std::as_const(m_geaenderteFelder))
        werte.insert(f, m_puffer.value(f));
    QuellFehler fehler;
    const bool neu = m_neueZeile;
    bool ok = false;
    qint64 position = m_zeile;
    if (neu) {
        position = m_quelle->zeileAnfuegen(werte, &fehler);
        ok = position >= 0;
    } else {
        ok = m_quelle->zeileAendern(m_zeile, werte, &fehler);
    }
    // The source's text is kept in m_errorText before the Error signal goes out, so a handler can
    // already read it.
    if (!ok) {
        m_errorText = fehler.text;
        fehlerMelden(16389, QStringLiteral("Die Datenzeile konnte nicht gespeichert werden.\r\r") + fehler.text);
        return false;
    }
    // An appended row gets the position the source returns, which need not be the line where it
    // was typed. Both positions leave the cache, and the cursor follows the record.
    m_cache.remove(m_zeile);
    m_cache.remove(position);
    m_zeile = position;
    m_dataChanged = false;
    m_neueZeile = false;
    m_geaenderteFelder.clear();
    m_pufferGeladen = false;
    // Buffer, flags and layout are brought up to date before the signals, so handlers of
    // AfterUpdate see the saved row and the new row count.
    layoutAktualisieren();
    emit AfterUpdate();
    if (neu)
        emit AfterInsert();
    return true;
}

// Also covers text still in an open editor. True when there was nothing to save.
bool TDBGrid::Update()
{
    if (!m_dataChanged && !m_editiert)
        return true;
    return zeileVerlassen();
}

// Drops the typed text and the buffer without asking; the source is not touched. On the new-row
// line the cursor stays there, and the line is empty again.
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

// Setting false discards the edits of the row. A BeforeUpdate handler can use this; zeileVerlassen
// then finds nothing left to save and lets the cursor move on.
void TDBGrid::setDataChanged(bool an)
{
    if (an)
        m_dataChanged = true;
    else
        zeileVerwerfen();
    update();
}

// 0 on a record or without a row, 1 on the new-row line before input, 2 once the new row has been
// started.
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
    // The flag is set and the empty buffer loaded before OnAddNew. Defaults that a handler sets
    // through Column::setValue then land in this buffer, and they do not start the row a second
    // time.
    m_neueZeile = true;
    m_pufferGeladen = false;
    pufferLaden();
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
    // The new-row line exists only behind a source that has been read to its end.
    m_quelle->allesLesen();
    layoutAktualisieren();
    const int erste = spalteBetretbar(0) ? 0 : naechsteSpalte(0, 1);
    if (!geheZu(zeilenGesamt() - 1, std::max(0, erste)))
        return false;
    // geheZu may have landed on a record, for example when the source does not have the line; no
    // editor is opened then.
    if (!aufNeuerZeile())
        return false;
    editorOeffnen(nullptr, false);
    return true;
}

void TDBGrid::fehlerMelden(int nummer, const QString& eigeneMeldung)
{
    // The handler of Error can set the answer to 0 to suppress the message box, for instance to
    // show a text of its own.
    int antwort = 1;
    emit Error(nummer, antwort);
    if (antwort != 0)
        MsgBox(eigeneMeldung, vbExclamation);
}

// Deletes the marked rows or, if none is marked, the current one, and returns how many were
// deleted. BeforeDelete is asked for each row; a refusal or an error ends the loop, and rows
// deleted up to then stay deleted. On the new-row line without marks the input is just discarded.
int TDBGrid::DeleteSelected()
{
    if (!m_quelle || !m_allowDelete)
        return 0;
    QList<qint64> ziele;
    for (const QVariant& lz : m_selBookmarks.liste()) {
        const qint64 pos = m_quelle->zeileVon(lz);
        if (pos >= 0)
            ziele.append(pos);
    }
    if (ziele.isEmpty()) {
        if (aufNeuerZeile()) {
            zeileVerwerfen();
            return 0;
        }
        if (m_zeile < 0)
            return 0;
        ziele.append(m_zeile);
    }
    // A pending change of a row that is deleted is dropped; one of another row is saved first.
    if (m_dataChanged || m_editiert) {
        if (m_neueZeile || ziele.contains(m_zeile))
            zeileVerwerfen();
        else if (!zeileVerlassen())
            return 0;
    }
    editorSchliessen();
    const QVariant altesLesezeichen = Bookmark();
    const int alteSpalte = m_spalte;
    int geloescht = 0;
    for (int i = 0; i < ziele.size(); ++i) {
        const qint64 pos = ziele[i];
        // Read before deleting, since afterwards the position belongs to the next row. It serves
        // to find the row's mark below.
        const QVariant lesezeichen = m_quelle->lesezeichen(pos);
        // The handlers read the row's cells: it is the current row while they run.
        aktuellSetzen(pos, m_spalte);
        bool abbrechen = false;
        emit BeforeDelete(abbrechen);
        if (abbrechen || !m_quelle)
            break;
        QuellFehler fehler;
        if (!m_quelle->zeileLoeschen(pos, &fehler)) {
            m_errorText = fehler.text;
            fehlerMelden(fehler.nummer ? fehler.nummer : 16389,
                         QStringLiteral("Die Datenzeile konnte nicht gelöscht werden.\r\r") + fehler.text);
            break;
        }
        ++geloescht;
        // The rows behind the deleted one move up by one, so every cached position after it would
        // show the wrong row.
        cacheLeeren();
        m_pufferGeladen = false;
        const int markiert = int(m_selBookmarks.m_liste.indexOf(lesezeichen));
        if (markiert >= 0)
            m_selBookmarks.Remove(markiert);
        // Remaining targets behind the deleted row move up too. With the targets 3, 7 and 5,
        // deleting 3 turns the others into 6 and 4.
        for (int j = i + 1; j < ziele.size(); ++j)
            if (ziele[j] > pos)
                --ziele[j];
        if (m_arrayModus)
            m_selBookmarks.Clear(); // array bookmarks are row numbers: the rest moved
        emit AfterDelete();
    }
    const qint64 gesamt = zeilenGesamt();
    // The cursor goes to a record that still exists. With none left it stands on the new-row line
    // at 0 if there is one, else nowhere (-1).
    m_zeile = gesamt == 0 ? -1 : std::clamp<qint64>(m_zeile, 0, std::max<qint64>(0, m_quelle->zeilenBekannt() - 1));
    if (m_quelle->zeilenBekannt() == 0 && gesamt > 0)
        m_zeile = 0;
    m_pufferGeladen = false;
    layoutAktualisieren();
    if (m_zeile >= 0)
        sichtbarMachen(m_zeile, m_spalte);
    if (geloescht > 0)
        emit RowColChange(altesLesezeichen, alteSpalte);
    update();
    return geloescht;
}

// False leaves the key to others, as when deleting is not allowed or the cursor is on the new-row
// line. Two or more marked rows are refused with an error; the program can still delete them
// through DeleteSelected.
bool TDBGrid::loeschenTaste()
{
    if (!m_allowDelete || !m_quelle || aufNeuerZeile() || m_zeile < 0)
        return false;
    if (m_selBookmarks.Count() >= 2) {
        fehlerMelden(6159, QStringLiteral("Mehrere markierte Zeilen können nicht auf einmal gelöscht werden."));
        return true;
    }
    DeleteSelected();
    return true;
}

// Toggles the cell without an editor, but with the same steps as zelleVerlassen: BeforeColUpdate
// can cancel or replace m_kandidat, and the accepted value goes into the row buffer. A null or
// empty cell counts as unchecked and becomes true.
void TDBGrid::kontrollkaestchenUmschalten()
{
    if (!bearbeitbar(m_spalte))
        return;
    Column* s = m_spalten[size_t(m_spalte)].get();
    if (aufNeuerZeile() && !m_neueZeile && !neueZeileAnfangen())
        return;
    // The old value is read from m_puffer, so the buffer must be loaded, after a new row has been
    // started and not before.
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

// Switching off settles the cell as if it were left, so BeforeColUpdate may keep the editor open.
// To drop the text use setDataChanged(false), which also discards the other edits of the row.
void TDBGrid::setEditActive(bool an)
{
    if (an) {
        if (!EditActive())
            editorOeffnen(nullptr, false);
    } else if (EditActive()) {
        zelleVerlassen();
    }
}

int TDBGrid::SelStart() const { return m_editor ? m_editor->cursorPosition() : 0; }

void TDBGrid::setSelStart(int position)
{
    if (!m_editor)
        return;
    m_editor->setCursorPosition(std::clamp(position, 0, int(m_editor->text().size())));
}

int TDBGrid::SelLength() const { return m_editor ? int(m_editor->selectedText().size()) : 0; }

// Selects forward from the cursor, so the start has to be set first; setting the cursor clears a
// selection. The length is limited to the text: with five characters and the cursor at 3, a length
// of 10 selects two.
void TDBGrid::setSelLength(int laenge)
{
    if (!m_editor)
        return;
    const int start = m_editor->cursorPosition();
    if (laenge <= 0)
        m_editor->setCursorPosition(start);
    else
        m_editor->setSelection(start, std::min(laenge, int(m_editor->text().size()) - start));
}

QString TDBGrid::SelText() const { return m_editor ? m_editor->selectedText() : QString(); }

// Replaces the selected text or, without a selection, inserts at the cursor. Text in the filter
// bar does not mark the row as changed, since it is not row data.
void TDBGrid::setSelText(const QString& text)
{
    if (!m_editor)
        return;
    m_editor->insert(text);
    if (!m_editorImFilter) {
        m_editiert = true;
        m_dataChanged = true;
    }
}

// Opens a combo box or a line editor over the current cell. startText is the character that opened
// it and replaces the old content; null keeps the content, selected if allesMarkieren is set.
// Nothing happens if an editor is open already, the cell cannot be edited or it is a check box.
void TDBGrid::editorOeffnen(const QString* startText, bool allesMarkieren)
{
    if (m_editor || m_combo || !bearbeitbar(m_spalte))
        return;
    Column* s = m_spalten[size_t(m_spalte)].get();
    if (s->m_valueItems.Presentation == dbgCheckBox)
        return;
    pufferLaden();
    const QString text = anzeigeText(s, zellWert(s, m_zeile));
    m_editStartText = text;
    m_editorImFilter = false;
    const ValueItems& liste = s->m_valueItems;
    // A combo box needs entries in the list, and either one of the two combo presentations or the
    // column's button.
    if (liste.Count() > 0 && (liste.Presentation == dbgComboBox || liste.Presentation == dbgSortedComboBox || s->m_button)) {
        m_combo = new QComboBox(this);
        m_combo->setFont(font());
        QStringList eintraege;
        for (int i = 0; i < liste.Count(); ++i)
            eintraege << (liste.Translate ? liste.Item(i).DisplayValue : ZellText(liste.Item(i).Value));
        // After sorting, an index in the combo box no longer matches the one in the value list.
        // Therefore the choice is read back as text and looked up by eingabeWert.
        if (liste.Presentation == dbgSortedComboBox)
            eintraege.sort(Qt::CaseInsensitive);
        m_combo->addItems(eintraege);
        m_combo->setMaxVisibleItems(std::max(1, liste.MaxComboItems));
        m_combo->setCurrentIndex(int(eintraege.indexOf(text)));
        // QComboBox sends activated on a choice by the user but not for setCurrentIndex, so
        // preselecting the present entry does not mark the row as changed.
        connect(m_combo, &QComboBox::activated, this, [this](int) {
            m_editiert = true;
            m_dataChanged = true;
            if (aufNeuerZeile() && !m_neueZeile)
                neueZeileAnfangen();
            update();
        });
        m_combo->installEventFilter(this);
        editorPlatzieren();
        m_combo->show();
        m_combo->setFocus();
        if (startText) {
            const int i = int(eintraege.indexOf(*startText));
            if (i >= 0)
                m_combo->setCurrentIndex(i);
        }
        return;
    }
    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    m_editor->setFont(font());
    if (s->m_dataWidth > 0)
        m_editor->setMaxLength(s->m_dataWidth);
    if (s->m_passwort)
        m_editor->setEchoMode(QLineEdit::Password);
    m_editor->setText(startText ? *startText : text);
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString&) {
        if (m_editorImFilter)
            return;
        m_editiert = true;
        m_dataChanged = true;
        // The new row starts with the first real input and not with the opening of the editor, so
        // visiting the new-row line and leaving it again creates no record.
        if (aufNeuerZeile() && !m_neueZeile)
            neueZeileAnfangen();
        update();
    });
    m_editor->installEventFilter(this);
    editorPlatzieren();
    m_editor->show();
    m_editor->setFocus();
    // setText does not send textEdited, so the typed first character is marked as an edit here,
    // and the cursor goes behind it for the next one.
    if (startText) {
        m_editiert = true;
        m_dataChanged = true;
        m_editor->end(false);
        if (aufNeuerZeile() && !m_neueZeile)
            neueZeileAnfangen();
    } else if (allesMarkieren) {
        m_editor->selectAll();
    } else {
        m_editor->end(false);
    }
    update();
}

// Opens a line editor in the filter bar. Any other editor is closed without settling its text, so
// callers coming from a cell run zeileVerlassen first.
void TDBGrid::filterEditorOeffnen(int spalte)
{
    if (!m_filterBar || spalte < 0 || spalte >= int(m_spalten.size()))
        return;
    editorSchliessen();
    // Set after editorSchliessen, which ends filter mode when it closes a filter editor. The text
    // is filled in before the connection below, so opening sends no FilterChange.
    m_filterActive = true;
    m_spalte = spalte;
    m_editorImFilter = true;
    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    m_editor->setFont(font());
    m_editor->setText(m_spalten[size_t(spalte)]->m_filterText);
    connect(m_editor, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_editorImFilter || m_spalte >= int(m_spalten.size()))
            return;
        Column* s = m_spalten[size_t(m_spalte)].get();
        // The text already stored means that setFilterText made the change, and the program need
        // not be told about it.
        if (s->m_filterText == text)
            return;
        s->m_filterText = text;
        // A handler may set a new data source here. That closes this editor and opens another one,
        // so nothing after the signal may use the editor or the column.
        emit FilterChange();
    });
    m_editor->installEventFilter(this);
    editorPlatzieren();
    m_editor->show();
    m_editor->setFocus();
    m_editor->end(false);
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
        // Before the cursor leaves for the filter bar the row is saved; if that is refused, it
        // stays in the cell.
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

// Closes the editor and drops its text; zelleVerlassen is the way that keeps it. Callable without
// an open editor.
void TDBGrid::editorSchliessen()
{
    QWidget* e = m_editor ? static_cast<QWidget*>(m_editor) : static_cast<QWidget*>(m_combo);
    const bool filter = m_editorImFilter;
    // The members are cleared before the widget is touched. Moving the focus and hiding send
    // events, and code that runs then must find no open editor.
    m_editor = nullptr;
    m_combo = nullptr;
    m_editiert = false;
    m_editorImFilter = false;
    if (filter)
        m_filterActive = false;
    if (e) {
        const bool hatteFokus = e->hasFocus();
        e->removeEventFilter(this);
        e->disconnect(this);
        // The focus is taken over before hiding, because Qt would otherwise pass the focus of a
        // hidden widget on to another one and the grid would report LostFocus.
        if (hatteFokus)
            setFocus();
        e->hide();
        // Deleted later, since this can run inside a signal or key event of the editor itself, as
        // when a FilterChange handler sets a new source.
        e->deleteLater();
    }
    update();
}

// The signal comes from the event loop after the running handlers have returned, so a program can
// do things there that are refused during BeforeColUpdate, such as moving the cursor.
void TDBGrid::PostMsg(int nachricht)
{
    QMetaObject::invokeMethod(this, [this, nachricht] { emit PostEvent(nachricht); }, Qt::QueuedConnection);
}

// ---- keys --------------------------------------------------------------------------------------

bool TDBGrid::tasteBehandeln(QKeyEvent* e, bool imEditor)
{
    // Carries out the keys that move or edit. True means used up; false passes the key on, to the
    // editor widget when one is open, else to zeichenEingeben. imEditor tells which of the two the
    // key came from.
    const bool strg = e->modifiers() & Qt::ControlModifier;
    const bool umschalt = e->modifiers() & Qt::ShiftModifier;
    const bool alt = e->modifiers() & Qt::AltModifier;
    // A page is one row less than is visible, so one row of the old page stays in sight: 20
    // visible rows move by 19.
    const int seite = std::max(1, VisibleRows() - 1);
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape undoes one step at a time: first the filter bar is left, then the open editor is
        // closed, and the next press discards the edits of the row.
        if (m_editorImFilter) {
            setFilterActive(false);
            return true;
        }
        if (imEditor) {
            editorSchliessen();
            // Typing has set m_dataChanged. It is taken back only if no other field was changed
            // and no new row was started; otherwise those edits would no longer be saved.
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
        // Enter goes to the next column and from the last one to the first column of the next
        // line, which may be the new-row line. At the very end just the cell is settled.
        const int weiter = naechsteSpalte(m_spalte, 1);
        if (weiter >= 0)
            geheZu(m_zeile, weiter);
        else if (m_zeile + 1 < zeilenGesamt() || !AnzahlVollstaendig())
            geheZu(m_zeile + 1, naechsteSpalte(-1, 1));
        else
            zelleVerlassen();
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const int richtung = (e->key() == Qt::Key_Backtab || umschalt) ? -1 : 1;
        if (m_editorImFilter) {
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
        // Past the last column Tab goes on in the next line, and Shift+Tab before the first goes
        // to the last column of the line above. While the source is still being read, a next line
        // is assumed and geheZu reads on.
        const qint64 ziel = m_zeile + richtung;
        if (ziel >= 0 && (ziel < zeilenGesamt() || !AnzahlVollstaendig())) {
            geheZu(ziel, richtung > 0 ? naechsteSpalte(-1, 1) : naechsteSpalte(int(m_spalten.size()), -1));
            return true;
        }
        // At either end the focus moves on to the next control, once the row is saved.
        if (zeileVerlassen())
            focusNextPrevChild(richtung > 0);
        return true;
    }
    case Qt::Key_Up:
        if (m_editorImFilter)
            return true;
        // Alt+Up is left to the combo box; without Alt, Up moves the cursor even while its list is
        // the editor.
        if (m_combo && alt)
            return false;
        // From the first row Up goes into the filter bar, provided the row can be saved.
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
        if (m_editorImFilter) {
            // Leaving the filter bar downwards returns to the row that was current. A first row is
            // chosen only if there was none.
            setFilterActive(false);
            if (zeilenGesamt() > 0 && m_zeile < 0)
                geheZu(0, m_spalte);
            return true;
        }
        if (alt && !imEditor && m_spalte < int(m_spalten.size()) && m_spalten[size_t(m_spalte)]->m_valueItems.Count() > 0) {
            editorOeffnen(nullptr, false);
            if (m_combo)
                m_combo->showPopup();
            return true;
        }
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
        // In an editor the left and right arrows move the caret or the choice and not the grid's
        // cursor. Home, End and Delete are left to the editor in the same way.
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
        // F4 belongs to a line editor if one is open. Otherwise it opens the cell's editor and
        // drops down the list, if the column has one.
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
        return false;
    default:
        return false;
    }
}

// Starts input with a typed character. Control characters and Delete are skipped. KeyPress gets
// the code by reference: a handler can change it, such as "a" (97) to "A" (65), or set 0 to drop
// it.
void TDBGrid::zeichenEingeben(QKeyEvent* e)
{
    const QString text = e->text();
    if (text.isEmpty() || text[0].unicode() < 32 || text[0] == QChar(127))
        return;
    int zeichen = text[0].unicode();
    emit KeyPress(zeichen);
    if (zeichen == 0)
        return;
    const QString getippt = QString(QChar(zeichen));
    // Reached when filter mode is on but the editor does not have the key. The editor is opened
    // again with the stored filter text and the character is added to it.
    if (m_filterBar && m_filterActive) {
        filterEditorOeffnen(m_spalte);
        if (m_editor)
            m_editor->insert(getippt);
        return;
    }
    if (m_spalte < int(m_spalten.size()) && m_spalten[size_t(m_spalte)]->m_valueItems.Presentation == dbgCheckBox)
        return;
    if (bearbeitbar(m_spalte))
        editorOeffnen(&getippt, false);
}

// Sends the key to the open editor, where eventFilter reports and handles it. True tells the
// caller to stop, so that the signals are not emitted a second time. A copy is sent because the
// original event is still being delivered to the grid.
bool TDBGrid::anEditorWeiterleiten(QKeyEvent* e)
{
    // While the editor is open every key is its key, also one that reached the grid itself.
    QWidget* editor = m_editor ? static_cast<QWidget*>(m_editor) : static_cast<QWidget*>(m_combo);
    if (!editor)
        return false;
    QKeyEvent kopie(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
    QCoreApplication::sendEvent(editor, &kopie);
    return true;
}

// Decides a moment later, when Qt has set the new focus widget. m_fokusGemeldet pairs the signals:
// GotFocus comes once, and LostFocus follows when the focus has left the grid and its children.
void TDBGrid::fokusVerlustPruefen()
{
    // Focus that goes to the grid's own editor stays in the grid.
    QTimer::singleShot(0, this, [this] {
        QWidget* f = QApplication::focusWidget();
        if (m_fokusGemeldet && f != this && !(f && isAncestorOf(f))) {
            m_fokusGemeldet = false;
            emit LostFocus();
        }
    });
}

// The order is fixed: an open editor gets the key first, then come KeyDown, KeyPress, the grid's
// own key actions and last the input of characters. A handler that sets the code to 0 ends the
// chain. Another code has no effect on the action, which is chosen from the Qt event.
void TDBGrid::keyPressEvent(QKeyEvent* e)
{
    if (anEditorWeiterleiten(e))
        return;
    int code = vbTaste(e);
    if (code) {
        emit KeyDown(code, vbShift(e->modifiers()));
        if (code == 0)
            return;
    }
    // These keys carry control characters, which zeichenEingeben passes over, so their KeyPress is
    // sent here, before the key takes effect.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape
        || e->key() == Qt::Key_Backspace) {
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
    int code = vbTaste(e);
    if (code && !e->isAutoRepeat())
        emit KeyUp(code, vbShift(e->modifiers()));
}

// Sees the keys of the open editor before the editor does and runs the same chain as
// keyPressEvent. True swallows the key; false lets the editor process it.
bool TDBGrid::eventFilter(QObject* o, QEvent* e)
{
    const bool editor = (m_editor && o == m_editor) || (m_combo && o == m_combo);
    if (!editor)
        return QWidget::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int code = vbTaste(k);
        if (code) {
            emit KeyDown(code, vbShift(k->modifiers()));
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
        if (tasteBehandeln(k, true))
            return true;
        const QString text = k->text();
        if (m_editor && !text.isEmpty() && text[0].unicode() >= 32) {
            int zeichen = text[0].unicode();
            emit KeyPress(zeichen);
            if (zeichen == 0)
                return true;
            // An unchanged character is left to the editor. A replaced one must be inserted here,
            // because the event still carries the original; the handler may have closed the
            // editor, hence the second test of m_editor.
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
    // A click can give the focus to the editor directly, so GotFocus is reported from here as
    // well. The flag prevents a second one when the focus changes between grid and editor.
    if (e->type() == QEvent::FocusIn && !m_fokusGemeldet) {
        m_fokusGemeldet = true;
        emit GotFocus();
    }
    if (e->type() == QEvent::FocusOut)
        fokusVerlustPruefen();
    if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        int code = vbTaste(k);
        if (code && !k->isAutoRepeat())
            emit KeyUp(code, vbShift(k->modifiers()));
        return false;
    }
    return QWidget::eventFilter(o, e);
}

void TDBGrid::focusInEvent(QFocusEvent* e)
{
    if (!m_fokusGemeldet) {
        m_fokusGemeldet = true;
        emit GotFocus();
    }
    QWidget::focusInEvent(e);
    update();
}

void TDBGrid::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    fokusVerlustPruefen();
    update();
}

// ---- looks -------------------------------------------------------------------------------------

void TDBGrid::setCaption(const QString& text) { m_caption = text; layoutAktualisieren(); }
void TDBGrid::setHeadFont(const QFont& schrift) { m_headFont = schrift; layoutAktualisieren(); }
double TDBGrid::RowHeight() const { return double(zeilenHoehePx()) * kTwipsProPixel; }
// 0 or less means automatic height, taken from the font in geometrieBerechnen.
void TDBGrid::setRowHeight(double twips) { m_rowHeightTwips = twips; layoutAktualisieren(); }
void TDBGrid::setHeadLines(int zeilen) { m_headLines = std::max(1, zeilen); layoutAktualisieren(); }
void TDBGrid::setRecordSelectors(bool an) { m_recordSelectors = an; layoutAktualisieren(); }
void TDBGrid::setColumnFooters(bool an) { m_columnFooters = an; layoutAktualisieren(); }
void TDBGrid::setAlternatingRowStyle(bool an) { m_alternating = an; update(); }
void TDBGrid::setExtendRightColumn(bool an) { m_extendRight = an; layoutAktualisieren(); }
// Takes effect with the next change of the grid's width; present widths stay as they are.
void TDBGrid::setProportionaleSpaltenbreiten(bool an) { m_proportional = an; }
void TDBGrid::setMarqueeStyle(int stil) { m_marqueeStyle = stil; update(); }
void TDBGrid::setFixierteSpalten(int anzahl) { m_fixiert = std::max(0, anzahl); layoutAktualisieren(); }
void TDBGrid::setAllowAddNew(bool an)
{
    // A new row already started is discarded before adding is switched off, since its line goes
    // away.
    if (!an && m_neueZeile)
        zeileVerwerfen();
    m_allowAddNew = an;
    layoutAktualisieren();
}
void TDBGrid::setAllowUpdate(bool an)
{
    // Closes the editor and drops its text. Edits already in the row buffer stay.
    if (!an && EditActive())
        editorSchliessen();
    m_allowUpdate = an;
    update();
}

// Split 0 is the frozen part, any other number the scrolled part. With two frozen columns of five,
// split 0 gives columns 0 and 1, and split 1 gives columns 2 to 4.
QList<Column*> TDBGrid::SplitColumns(int split) const
{
    QList<Column*> liste;
    for (int i = 0; i < int(m_spalten.size()); ++i)
        if ((split == 0) == (i < m_fixiert))
            liste << m_spalten[size_t(i)].get();
    return liste;
}

// An unknown name gives a new style that is not in the grid's table; use AddStyle for one that
// paintEvent can find.
Style TDBGrid::Styles(const QString& name) const
{
    return m_styles.value(name.toLower(), Style());
}

Style TDBGrid::AddStyle(const QString& name)
{
    auto it = m_styles.find(name.toLower());
    if (it != m_styles.end())
        return it.value();
    Style s(name);
    m_styles.insert(name.toLower(), s);
    return s;
}

// ---- geometry ----------------------------------------------------------------------------------

void TDBGrid::geometrieBerechnen() const
{
    // Computed on first use after geometrieUngueltig. It runs from const getters, so it must not
    // call one of those that start with geometrieBerechnen, as the flag is set only at the end.
    if (m_geometrieGueltig)
        return;
    m_zeilenHoehe = m_rowHeightTwips > 0 ? std::max(4, int(std::lround(m_rowHeightTwips / kTwipsProPixel)))
                                         : QFontMetrics(font()).height() + 4;
    m_captionHoehe = m_caption.isEmpty() ? 0 : QFontMetrics(font()).height() + 8;
    int zeilen = m_headLines;
    // The heading is as high as the tallest visible caption needs: two line breaks make three
    // lines, even if HeadLines is less. Hidden columns do not count.
    for (const auto& s : m_spalten)
        if (s->m_visible)
            zeilen = std::max(zeilen, int(zeilenumbrueche(s->m_caption).count(QLatin1Char('\n'))) + 1);
    const QFontMetrics kopf(m_headFont);
    m_kopfHoehe = zeilen * kopf.height() + 6;
    const size_t n = m_spalten.size();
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
            // Automatic width follows the first line of the caption, with 88 pixels as the least:
            // a text of 60 pixels gives 74 and so 88, one of 100 gives 114.
            const QString erste = zeilenumbrueche(s->m_caption).section(QLatin1Char('\n'), 0, 0);
            m_breiten[i] = std::max(kopf.horizontalAdvance(erste) + 14, 88);
        }
        summe += m_breiten[i];
        letzte = int(i);
    }
    // The last visible column takes the space left over and is not made narrower: with 520 pixels
    // available and 400 used it grows by 120. isVisibleTo gives the scroll bar's own state even
    // while the grid itself is not shown yet.
    if (m_extendRight && letzte >= 0) {
        const int verfuegbar = width() - selektorBreite() - (m_vScroll && m_vScroll->isVisibleTo(this) ? m_vScroll->sizeHint().width() : 0);
        m_breiten[size_t(letzte)] += std::max(0, verfuegbar - summe);
    }
    // Frozen columns from the record selectors on, the others behind them.
    int x = selektorBreite();
    // m_links holds the places without scrolling. spaltenX subtracts the scroll offset for the
    // columns that are not frozen, so scrolling does not need a new calculation.
    for (size_t i = 0; i < n && int(i) < m_fixiert; ++i) {
        m_links[i] = x;
        x += m_breiten[i];
    }
    for (size_t i = size_t(std::max(0, m_fixiert)); i < n; ++i) {
        m_links[i] = x;
        x += m_breiten[i];
    }
    m_geometrieGueltig = true;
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

// The first pixel row of the data: below caption, heading and, if shown, the filter bar, which is
// as high as a data row.
int TDBGrid::datenOben() const { return captionHoehe() + kopfHoehe() + (m_filterBar ? zeilenHoehePx() : 0); }

int TDBGrid::datenHoehe() const
{
    const int fuss = m_columnFooters ? zeilenHoehePx() : 0;
    const int hs = m_hScroll->isVisibleTo(this) ? m_hScroll->sizeHint().height() : 0;
    return std::max(0, height() - datenOben() - fuss - hs);
}

int TDBGrid::selektorBreite() const { return m_recordSelectors ? 18 : 0; }

// Counts whole rows. One cut off at the bottom edge is not included, which is why painting and
// reading ahead add one.
int TDBGrid::VisibleRows() const { return datenHoehe() / std::max(1, zeilenHoehePx()); }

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
    return m_links[size_t(spalte)] - (spalte < m_fixiert ? 0 : m_xVersatz);
}

// Rows scrolled off give a rectangle above or below the data area; the caller clips or hides, as
// editorPlatzieren does.
QRect TDBGrid::zellRect(int spalte, qint64 position) const
{
    const int h = zeilenHoehePx();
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
            if (!m_spalten[size_t(i)]->m_visible || (pass == 0) != (i < m_fixiert))
                continue;
            const int l = spaltenX(i);
            if (x >= l && x < l + spaltenBreitePx(i))
                return i;
        }
    return -1;
}

// Finds the column whose right edge is within 3 pixels of x, for dragging its width. With several
// matches the leftmost counts.
int TDBGrid::kopfRandBei(int x) const
{
    for (int i = 0; i < int(m_spalten.size()); ++i) {
        if (!m_spalten[size_t(i)]->m_visible)
            continue;
        const int r = spaltenX(i) + spaltenBreitePx(i);
        if (std::abs(x - r) <= 3)
            return i;
    }
    return -1;
}

// Gives the row relative to the first visible one, including a row cut off at the bottom, and -1
// outside the data area or below the last line.
int TDBGrid::RowContaining(double yTwips) const
{
    const int y = int(yTwips / kTwipsProPixel);
    if (y < datenOben() || y >= datenOben() + datenHoehe())
        return -1;
    const qint64 pos = m_oben + (y - datenOben()) / zeilenHoehePx();
    if (pos >= zeilenGesamt())
        return -1;
    return int(pos - m_oben);
}

int TDBGrid::ColContaining(double xTwips) const { return spalteBei(int(xTwips / kTwipsProPixel)); }

// Finds the first scrolled column that is at least partly in view. With widths 100 and 80 behind
// the frozen ones and an offset of 120, the first ends at 100 and is gone; the second reaches 180
// and is returned.
int TDBGrid::LeftCol() const
{
    int links = 0;
    for (int i = m_fixiert; i < int(m_spalten.size()); ++i) {
        if (!m_spalten[size_t(i)]->m_visible)
            continue;
        const int breite = spaltenBreitePx(i);
        if (links + breite > m_xVersatz)
            return i;
        links += breite;
    }
    return m_fixiert;
}

void TDBGrid::setLeftCol(int spalte)
{
    if (spalte < m_fixiert || spalte >= int(m_spalten.size())) {
        m_hScroll->setValue(0);
        return;
    }
    int versatz = 0;
    for (int i = m_fixiert; i < spalte; ++i)
        if (m_spalten[size_t(i)]->m_visible)
            versatz += spaltenBreitePx(i);
    m_hScroll->setValue(std::min(versatz, m_hScroll->maximum()));
}

// Brings geometry, scroll bars, first row and editor position into line with the present state.
// Called after changes to size, columns, fonts and row count. The order matters: bars are shown or
// hidden first, as the visible rows and the right column depend on them.
void TDBGrid::layoutAktualisieren()
{
    geometrieUngueltig();
    // Calls that come before the constructor has made the scroll bars stop here; the constructor
    // calls again at its end.
    if (!m_vScroll)
        return;
    const int sbBreite = m_vScroll->sizeHint().width();
    const int sbHoehe = m_hScroll->sizeHint().height();
    int fixiertBreite = 0, scrollBreite = 0;
    for (int i = 0; i < int(m_spalten.size()); ++i)
        if (m_spalten[size_t(i)]->m_visible)
            (i < m_fixiert ? fixiertBreite : scrollBreite) += spaltenBreitePx(i);
    const qint64 gesamt = zeilenGesamt();
    const int h = std::max(1, zeilenHoehePx());
    bool vNoetig = false, hNoetig = false;
    // Each bar takes space the other one counts on, so the test runs twice. With 500 pixels for
    // columns of 490 and a bar of 17, the first round needs no horizontal bar; once the vertical
    // one is needed, 483 are left and the second round adds it.
    for (int runde = 0; runde < 2; ++runde) {
        const int verfuegbar = width() - selektorBreite() - fixiertBreite - (vNoetig ? sbBreite : 0);
        hNoetig = scrollBreite > verfuegbar && !m_extendRight;
        const int fuss = m_columnFooters ? h : 0;
        const int zeilen = std::max(0, height() - datenOben() - fuss - (hNoetig ? sbHoehe : 0)) / h;
        // While the source has not been read to its end, the vertical bar is shown even if the
        // known rows fit.
        vNoetig = gesamt > zeilen || !AnzahlVollstaendig();
    }
    m_vScroll->setVisible(vNoetig);
    m_hScroll->setVisible(hNoetig);
    geometrieUngueltig(); // the right column may widen to the scroll bar's edge
    m_vScroll->setGeometry(width() - sbBreite, captionHoehe(), sbBreite, height() - captionHoehe() - (hNoetig ? sbHoehe : 0));
    m_hScroll->setGeometry(0, height() - sbHoehe, width() - (vNoetig ? sbBreite : 0), sbHoehe);
    const int zeilen = VisibleRows();
    const qint64 max = std::max<qint64>(0, gesamt - zeilen);
    {
        // Without the blocker the new range or value would call the scroll handler, which reads
        // rows and can come back into this method.
        const QSignalBlocker sperre(m_vScroll);
        // A scroll bar counts in int while positions are 64 bits wide, so the range is cut at the
        // largest int.
        m_vScroll->setRange(0, int(std::min<qint64>(max, std::numeric_limits<int>::max())));
        m_vScroll->setPageStep(std::max(1, zeilen));
        m_vScroll->setSingleStep(1);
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

// Scrolls as little as possible. With row 10 on top and 20 visible, row 35 brings row 16 to the
// top and is itself the last one; a row above the top becomes the first.
void TDBGrid::sichtbarMachen(qint64 position, int spalte)
{
    const int zeilen = std::max(1, VisibleRows());
    if (position < m_oben)
        m_oben = position;
    else if (position >= m_oben + zeilen)
        m_oben = position - zeilen + 1;
    // The scroll range may be older than the row count, and setValue would then stop too early.
    // Afterwards m_oben is read back from the bar, so the two agree even if the value was limited.
    if (m_oben > m_vScroll->maximum())
        layoutAktualisieren();
    m_vScroll->setValue(int(m_oben));
    m_oben = m_vScroll->value();
    if (spalte >= m_fixiert && spalte < int(m_spalten.size())) {
        int links = 0;
        for (int i = m_fixiert; i < spalte; ++i)
            if (m_spalten[size_t(i)]->m_visible)
                links += spaltenBreitePx(i);
        const int breite = spaltenBreitePx(spalte);
        // The page step was set by layoutAktualisieren to the width left for scrolled columns.
        // Frozen columns are in view without scrolling and skip this block.
        const int sicht = m_hScroll->pageStep();
        if (links < m_xVersatz)
            m_hScroll->setValue(links);
        else if (links + breite > m_xVersatz + sicht)
            m_hScroll->setValue(std::min(links, links + breite - sicht));
    }
    editorPlatzieren();
    update();
}

// Keeps the editor over its cell. If the row scrolls out of view the editor is hidden but stays
// open with its text, and it appears again when the row comes back. The frame is one pixel smaller
// than the cell, so the grid lines remain.
void TDBGrid::editorPlatzieren()
{
    QWidget* e = m_editor ? static_cast<QWidget*>(m_editor) : static_cast<QWidget*>(m_combo);
    if (!e)
        return;
    QRect r = m_editorImFilter ? filterRect(m_spalte) : zellRect(m_spalte, m_zeile);
    r.adjust(1, 1, -1, -1);
    const bool sichtbar = m_editorImFilter || (m_zeile >= m_oben && m_zeile < m_oben + VisibleRows() + 1);
    e->setGeometry(r);
    e->setVisible(sichtbar);
}

void TDBGrid::nachlesen()
{
    if (!m_quelle || m_quelle->anzahlVollstaendig())
        return;
    const qint64 bis = m_oben + VisibleRows() + 1;
    if (bis > m_quelle->zeilenBekannt()) {
        // Reads 256 rows more than the view needs, so that scrolling on by single rows does not
        // read each time.
        m_quelle->lesenBis(bis + 256);
        layoutAktualisieren();
    }
}

// While the slider is dragged, the FetchScrollTips handler can name the row under it. Finding its
// bookmark may read the source up to that row. An empty tip shows nothing.
void TDBGrid::scrollTipZeigen()
{
    QString tip;
    emit FetchScrollTips(m_spalte, LesezeichenVonPosition(m_vScroll->sliderPosition()), 2, tip);
    if (tip.isEmpty())
        return;
    const QPoint p = m_vScroll->mapToGlobal(QPoint(0, m_vScroll->height() / 2));
    QToolTip::showText(p, zeilenumbrueche(tip), this);
}

void TDBGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Columns with a width of their own grow with the grid: from 800 to 1000 pixels the factor is
    // 1.25, and 120 becomes 150. The first resize has no earlier width and scales nothing;
    // automatic widths are left alone.
    if (m_proportional && m_breiteVorher > 0 && width() != m_breiteVorher) {
        const double faktor = double(width()) / m_breiteVorher;
        for (auto& s : m_spalten)
            if (s->m_width > 0)
                s->m_width *= faktor;
    }
    m_breiteVorher = width();
    layoutAktualisieren();
    nachlesen();
}

void TDBGrid::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        layoutAktualisieren();
}

void TDBGrid::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // OnInit comes once, with the first showing, and before the layout, so that columns set up by
    // the handler are laid out right away.
    if (!m_initGemeldet) {
        m_initGemeldet = true;
        emit OnInit();
    }
    layoutAktualisieren();
}

// ---- painting ----------------------------------------------------------------------------------

void TDBGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    const bool aktiv = isEnabled();
    // A colour from the named style if it sets one, else the given default. The name is looked up
    // as it is, so it must be lower case.
    auto stilFarbe = [&](const char* name, bool vorder, const QColor& vorgabe) {
        const Style s = m_styles.value(QString::fromLatin1(name));
        if (vorder)
            return s.HatForeColor() ? farbe(s.ForeColor(), vorgabe) : vorgabe;
        return s.HatBackColor() ? farbe(s.BackColor(), vorgabe) : vorgabe;
    };
    const QColor normalHg = stilFarbe("normal", false, pal.color(QPalette::Base));
    const QColor normalText = stilFarbe("normal", true, pal.color(aktiv ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const QColor kopfHg = stilFarbe("heading", false, pal.color(QPalette::Button));
    const QColor kopfText = stilFarbe("heading", true, pal.color(QPalette::ButtonText));
    const QColor linie = pal.color(QPalette::Mid);
    // Covers the whole widget first, since Qt does not erase it; the areas behind the last column
    // and below the last row keep this colour.
    p.fillRect(rect(), pal.color(QPalette::Dark).lighter(160));

    const int h = zeilenHoehePx();
    const int capH = captionHoehe();
    const int kopfH = kopfHoehe();
    const int rechts = width() - (m_vScroll->isVisible() ? m_vScroll->width() : 0);
    int fixiertBreite = 0;
    for (int i = 0; i < std::min<int>(m_fixiert, int(m_spalten.size())); ++i)
        if (m_spalten[size_t(i)]->m_visible)
            fixiertBreite += spaltenBreitePx(i);
    const int scrollLinks = selektorBreite() + fixiertBreite;

    // caption bar
    if (capH > 0) {
        const QRect r(0, 0, width(), capH);
        p.fillRect(r, stilFarbe("caption", false, pal.color(QPalette::Button)));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(stilFarbe("caption", true, pal.color(QPalette::ButtonText)));
        p.drawText(r, Qt::AlignCenter, m_caption);
        p.setPen(linie);
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }

    // The columns in drawing order: the scrolled ones first, the frozen ones over them.
    QList<int> reihenfolge;
    // The frozen columns are painted last and so cover scrolled ones that have moved beneath them.
    for (int i = m_fixiert; i < int(m_spalten.size()); ++i)
        if (m_spalten[size_t(i)]->m_visible)
            reihenfolge << i;
    for (int i = 0; i < std::min<int>(m_fixiert, int(m_spalten.size())); ++i)
        if (m_spalten[size_t(i)]->m_visible)
            reihenfolge << i;
    // Limits painting to the area the column may use. A scrolled column starts right of the frozen
    // ones, so it can cover neither them nor the record selectors.
    auto spaltenClip = [&](int i, int oben, int hoehe) {
        const int links = i < m_fixiert ? selektorBreite() : scrollLinks;
        p.setClipRect(QRect(links, oben, rechts - links, hoehe));
    };
    // Alignment 1 is right and 2 centred; 3 puts numbers right and text left; other values are
    // left. Without wrapping, line breaks become blanks, and text that is too long ends in an
    // ellipsis.
    auto textZeichnen = [&](const QRect& r, const QString& text, int ausrichtung, bool zahl, bool umbruch) {
        int flags = Qt::AlignVCenter;
        if (ausrichtung == 1 || (ausrichtung == 3 && zahl))
            flags |= Qt::AlignRight;
        else if (ausrichtung == 2)
            flags |= Qt::AlignHCenter;
        else
            flags |= Qt::AlignLeft;
        const QRect innen = r.adjusted(3, 0, -3, 0);
        if (umbruch) {
            p.drawText(innen, flags | Qt::TextWordWrap, text);
            return;
        }
        const QString einzeilig = zeilenumbrueche(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        p.drawText(innen, flags, p.fontMetrics().elidedText(einzeilig, Qt::ElideRight, innen.width()));
    };
    // Draws a style's picture at the left or right and takes its width off r, which is passed by
    // reference, so that the text drawn next stays beside it. Pictures too high for the cell are
    // shrunk; small ones are not enlarged.
    auto bildZeichnen = [&](QRect& r, const QPixmap& bild, int position) {
        if (bild.isNull())
            return;
        QPixmap b = bild;
        if (b.height() > r.height() - 2)
            b = b.scaledToHeight(std::max(1, r.height() - 2), Qt::SmoothTransformation);
        const bool rechtsDavon = position == 1 || position == 3;
        const int x = rechtsDavon ? r.right() - b.width() - 2 : r.left() + 2;
        p.drawPixmap(x, r.top() + (r.height() - b.height()) / 2, b);
        if (rechtsDavon)
            r.setRight(x - 1);
        else
            r.setLeft(x + b.width() - 1);
    };

    // headings
    p.setFont(m_headFont);
    for (int i : reihenfolge) {
        const Column* s = m_spalten[size_t(i)].get();
        spaltenClip(i, capH, kopfH);
        QRect r(spaltenX(i), capH, spaltenBreitePx(i), kopfH);
        p.fillRect(r, kopfHg);
        p.setPen(linie);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        const Style kopfStil = m_styles.value(s->m_headingStyle.isEmpty() ? QStringLiteral("heading") : s->m_headingStyle.toLower());
        QRect text = r.adjusted(1, 1, -1, -1);
        bildZeichnen(text, kopfStil.ForegroundPicture(), kopfStil.ForegroundPicturePosition());
        p.setPen(kopfStil.HatForeColor() ? farbe(kopfStil.ForeColor(), kopfText) : kopfText);
        p.drawText(text.adjusted(3, 0, -3, 0), Qt::AlignCenter, zeilenumbrueche(s->m_caption));
    }
    p.setClipping(false);
    if (selektorBreite() > 0) {
        const QRect r(0, capH, selektorBreite(), kopfH);
        p.fillRect(r, kopfHg);
        p.setPen(linie);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    // filter bar
    p.setFont(font());
    if (m_filterBar) {
        const int y = capH + kopfH;
        const QColor hg = stilFarbe("filterbar", false, QColor(255, 255, 225));
        const QColor fg = stilFarbe("filterbar", true, normalText);
        for (int i : reihenfolge) {
            spaltenClip(i, y, h);
            const QRect r = filterRect(i);
            p.fillRect(r, hg);
            p.setPen(linie);
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.setPen(fg);
            textZeichnen(r, m_spalten[size_t(i)]->m_filterText, 0, false, false);
        }
        p.setClipping(false);
        if (selektorBreite() > 0) {
            const QRect r(0, y, selektorBreite(), h);
            p.fillRect(r, kopfHg);
            p.setPen(linie);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    // rows
    const int oben = datenOben();
    const int hoehe = datenHoehe();
    const qint64 gesamt = zeilenGesamt();
    const qint64 bekannt = m_quelle ? m_quelle->zeilenBekannt() : 0;
    // One more than fits, for the row cut off at the bottom; the clip rectangle keeps it out of
    // the footer.
    const int sichtbar = hoehe / std::max(1, h) + 1;
    const QColor markHg = stilFarbe("selected", false, pal.color(QPalette::Highlight));
    const QColor markText = stilFarbe("selected", true, pal.color(QPalette::HighlightedText));
    const QColor zeileHg = stilFarbe("highlightrow", false, pal.color(QPalette::Highlight));
    const QColor zeileText = stilFarbe("highlightrow", true, pal.color(QPalette::HighlightedText));
    const QColor geradeHg = stilFarbe("evenrow", false, normalHg);
    const QColor geradeText = stilFarbe("evenrow", true, normalText);
    const QColor ungeradeHg = stilFarbe("oddrow", false, normalHg);
    const QColor ungeradeText = stilFarbe("oddrow", true, normalText);
    const bool fokus = hasFocus() || (m_editor && m_editor->hasFocus()) || (m_combo && m_combo->hasFocus());
    p.setClipRect(QRect(0, oben, rechts, hoehe));
    for (int z = 0; z < sichtbar; ++z) {
        const qint64 pos = m_oben + z;
        if (pos >= gesamt)
            break;
        const int y = oben + z * h;
        const bool neueZeile = pos >= bekannt;
        const bool aktuell = pos == m_zeile;
        // Bookmarks are asked for only if something is marked. The new-row line has none and
        // cannot be marked.
        const bool markiert = !neueZeile && m_selBookmarks.Count() > 0 && m_selBookmarks.Contains(m_quelle->lesezeichen(pos));
        QColor hg = normalHg, fg = normalText;
        if (m_alternating) {
            // The band follows the row's position in the source and not the line on screen, so the
            // stripes move with the rows when scrolling.
            hg = pos % 2 == 0 ? geradeHg : ungeradeHg;
            fg = pos % 2 == 0 ? geradeText : ungeradeText;
        }
        // A marked row wins over the highlighted current row, and both win over the stripes.
        if (markiert) {
            hg = markHg;
            fg = markText;
        } else if (aktuell && m_marqueeStyle == 3) {
            hg = zeileHg;
            fg = zeileText;
        }
        for (int i : reihenfolge) {
            const Column* s = m_spalten[size_t(i)].get();
            p.setClipRect(QRect(i < m_fixiert ? selektorBreite() : scrollLinks, oben, rechts - (i < m_fixiert ? selektorBreite() : scrollLinks), hoehe));
            const QRect r(spaltenX(i), y, spaltenBreitePx(i), h);
            // The new-row line is shown empty until it is the current row and has a loaded buffer;
            // only then are there values to show.
            const QVariant wert = neueZeile && !(aktuell && m_pufferGeladen) ? QVariant() : zellWert(s, pos);
            const QString text = anzeigeText(s, wert);
            const bool aktuelleZelle = aktuell && i == m_spalte && m_marqueeStyle != 3;
            QColor zHg = hg, zFg = fg;
            if (aktuelleZelle && m_marqueeStyle == 2 && fokus) {
                zHg = zeileHg;
                zFg = zeileText;
            }
            QPixmap bild;
            int bildPosition = 0;
            // Entries are applied in list order, so a later match overrides colour or picture of
            // an earlier one, and a colour it does not set stays. The pattern is tested against
            // the shown text, after the value list and the number format.
            for (const Column::Zellstil& stil : s->m_zellstile) {
                const bool passt = stil.bedingung == dbgAllCells
                    || (stil.bedingung == dbgNormalCell && !aktuelleZelle && !markiert)
                    || ((stil.bedingung & dbgCurrentCell) && aktuelleZelle)
                    || ((stil.bedingung & dbgSelectedRow) && markiert)
                    || ((stil.bedingung & dbgMarqueeRow) && aktuell);
                if (!passt || (!stil.muster.isEmpty() && !stil.regex.match(text).hasMatch()))
                    continue;
                if (stil.style.HatForeColor())
                    zFg = farbe(stil.style.ForeColor(), zFg);
                if (stil.style.HatBackColor())
                    zHg = farbe(stil.style.BackColor(), zHg);
                if (!stil.style.ForegroundPicture().isNull()) {
                    bild = stil.style.ForegroundPicture();
                    bildPosition = stil.style.ForegroundPicturePosition();
                }
            }
            p.fillRect(r, zHg);
            p.setPen(linie);
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            QRect innen = r.adjusted(0, 0, -1, -1);
            bildZeichnen(innen, bild, bildPosition);
            if (s->m_valueItems.Presentation == dbgCheckBox && neueZeile && IstEmpty(wert)) {
                // nothing typed on the new-row line yet: no box
            } else if (s->m_valueItems.Presentation == dbgCheckBox) {
                QStyleOptionButton opt;
                opt.initFrom(this);
                const int k = std::min(innen.height() - 2, 13);
                opt.rect = QRect(innen.left() + (s->m_alignment == 2 ? (innen.width() - k) / 2 : 3), innen.top() + (innen.height() - k) / 2, k, k);
                opt.state = (wahr(wert) ? QStyle::State_On : QStyle::State_Off) | (isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
                style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
            } else if (!(aktuell && i == m_spalte && (m_editor || m_combo) && !m_editorImFilter)) {
                p.setPen(zFg);
                // These types count as numbers for alignment 3. Digits that come as a string, as
                // typed text does until the row is read again, are aligned left.
                const bool zahl = wert.typeId() == QMetaType::Int || wert.typeId() == QMetaType::LongLong
                    || wert.typeId() == QMetaType::Double || wert.typeId() == QMetaType::Float;
                // One dot for each character of the shown text. While an editor is open on the
                // cell no text is drawn under it.
                textZeichnen(innen, s->m_passwort ? QString(text.size(), QChar(0x25CF)) : text, s->m_alignment, zahl, s->m_wrapText);
            }
            if (s->m_button && aktuelleZelle) {
                QStyleOptionButton knopf;
                knopf.initFrom(this);
                knopf.rect = QRect(r.right() - h + 1, r.top() + 1, h - 2, h - 2);
                style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &knopf, &p, this);
            }
            if (aktuelleZelle && m_marqueeStyle == 6 && fokus && !m_filterActive) {
                p.setPen(QPen(pal.color(QPalette::Text), 2));
                p.drawRect(r.adjusted(1, 1, -1, -1));
            }
        }
        if (selektorBreite() > 0) {
            p.setClipRect(QRect(0, oben, selektorBreite(), hoehe));
            const QRect r(0, y, selektorBreite(), h);
            p.fillRect(r, markiert ? markHg : kopfHg);
            p.setPen(linie);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(markiert ? markText : kopfText);
            // The selector shows the state of the row: a star on the new-row line until input
            // begins, a pencil with unsaved edits and a triangle for the current row.
            if (neueZeile && !(aktuell && m_neueZeile)) {
                p.drawText(r, Qt::AlignCenter, QStringLiteral("*"));
            } else if (aktuell && (m_dataChanged || m_editiert)) {
                p.drawText(r, Qt::AlignCenter, QStringLiteral("\u270E"));
            } else if (aktuell) {
                const QPointF m = QRectF(r).center();
                QPolygonF dreieck;
                dreieck << QPointF(m.x() - 3, m.y() - 5) << QPointF(m.x() + 3, m.y()) << QPointF(m.x() - 3, m.y() + 5);
                p.setBrush(markiert ? markText : kopfText);
                p.setPen(Qt::NoPen);
                p.drawPolygon(dreieck);
                p.setBrush(Qt::NoBrush);
            }
        }
    }
    p.setClipping(false);

    // footers
    if (m_columnFooters) {
        const int y = oben + hoehe;
        const QColor hg = stilFarbe("footing", false, pal.color(QPalette::Button));
        const QColor fg = stilFarbe("footing", true, pal.color(QPalette::ButtonText));
        for (int i : reihenfolge) {
            spaltenClip(i, y, h);
            const Column* s = m_spalten[size_t(i)].get();
            const QRect r(spaltenX(i), y, spaltenBreitePx(i), h);
            p.fillRect(r, hg);
            p.setPen(linie);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topRight(), r.bottomRight());
            p.setPen(fg);
            // General alignment (3) is turned into right alignment, since a footer is text and
            // would otherwise depend on a value type it does not have.
            textZeichnen(r, s->m_footerText, s->m_alignment == 3 ? 1 : s->m_alignment, true, false);
        }
        p.setClipping(false);
        if (selektorBreite() > 0)
            p.fillRect(QRect(0, y, selektorBreite(), h), hg);
    }
    // Once the first page shows, the rest of the keyset is read in slices while the user works.
    if (m_quelle && !m_quelle->anzahlVollstaendig() && !m_nachlesenTimer->isActive())
        m_nachlesenTimer->start();
}

// ---- mouse and tips ------------------------------------------------------------------------------

void TDBGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // Handlers get the position in twips, and they get it before the grid reacts to the click.
    emit MouseDown(vbKnopf(e->button()), vbShift(e->modifiers()), pos.x() * double(kTwipsProPixel),
                   pos.y() * double(kTwipsProPixel));
    if (!isEnabled())
        return;
    if (!hasFocus() && !(m_editor && m_editor->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    const int capH = captionHoehe();
    const int kopfH = kopfHoehe();
    if (pos.y() >= capH && pos.y() < capH + kopfH) {
        const int rand = kopfRandBei(pos.x());
        // A press near a heading edge starts dragging the width. The starting place and width are
        // kept, so that mouseMoveEvent can compute from them and mouseReleaseEvent can restore
        // them.
        if (rand >= 0 && e->button() == Qt::LeftButton) {
            m_ziehSpalte = rand;
            m_ziehStartX = pos.x();
            m_ziehStartBreite = spaltenBreitePx(rand);
        }
        return;
    }
    if (m_filterBar && pos.y() >= capH + kopfH && pos.y() < capH + kopfH + zeilenHoehePx()) {
        const int s = spalteBei(pos.x());
        // The edited row must be saved before the cursor goes to the filter bar; if that is
        // refused, the click has no effect.
        if (s >= 0 && e->button() == Qt::LeftButton && zeileVerlassen())
            filterEditorOeffnen(s);
        return;
    }
    if (pos.y() < datenOben() || pos.y() >= datenOben() + datenHoehe())
        return;
    const qint64 zeile = m_oben + (pos.y() - datenOben()) / zeilenHoehePx();
    if (zeile >= zeilenGesamt() || e->button() != Qt::LeftButton)
        return;
    const bool selektor = pos.x() < selektorBreite();
    const QVariant lesezeichen = m_quelle ? m_quelle->lesezeichen(zeile) : QVariant();
    // On the record selector a plain click marks one row, Ctrl adds or removes a row, and Shift
    // adds the rows from the anchor to here. Shift without an anchor acts as a plain click. The
    // new-row line cannot be marked.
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
            const qint64 anker = m_quelle->zeileVon(m_markAnker);
            if (anker >= 0)
                for (qint64 z = std::min(anker, zeile); z <= std::max(anker, zeile); ++z)
                    m_selBookmarks.Add(m_quelle->lesezeichen(z));
        } else {
            m_selBookmarks.Clear();
            m_selBookmarks.Add(lesezeichen);
            m_markAnker = lesezeichen;
        }
        // A Ctrl click also moves the anchor, so a following Shift click starts from the row last
        // clicked. Shift itself leaves it, so the range can be extended from the same row.
        if (!(e->modifiers() & Qt::ShiftModifier))
            m_markAnker = lesezeichen;
        geheZu(zeile, m_spalte, false);
        emit SelChange();
        return;
    }
    const int spalte = spalteBei(pos.x());
    if (m_selBookmarks.Count() > 0 && !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        m_selBookmarks.Clear();
        emit SelChange();
    }
    if (m_filterActive)
        setFilterActive(false);
    // Noted before the move, which changes both. The first click on a cell only makes it current;
    // a click on the current cell opens its editor.
    const bool warAktuell = zeile == m_zeile && spalte == m_spalte;
    // Beside the columns, or on one that cannot be entered, the row changes and the column stays.
    // If the move is refused, the click ends here.
    if (!geheZu(zeile, spalte >= 0 && spalteBetretbar(spalte) ? spalte : m_spalte))
        return;
    if (warAktuell && spalte >= 0) {
        if (m_spalten[size_t(spalte)]->m_valueItems.Presentation == dbgCheckBox)
            kontrollkaestchenUmschalten();
        else if (m_marqueeStyle != 3 && !EditActive())
            editorOeffnen(nullptr, false);
    } else if (spalte >= 0 && m_spalten[size_t(spalte)]->m_valueItems.Presentation == dbgCheckBox && m_spalte == spalte) {
        // A check box is toggled by the very click that enters the cell, provided the cursor
        // really went to that column.
        kontrollkaestchenUmschalten();
    }
}

void TDBGrid::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (m_ziehSpalte >= 0) {
        Column* s = m_spalten[size_t(m_ziehSpalte)].get();
        // Measured from the start of the drag and at least 8 pixels: a column of 100 dragged 50 to
        // the left gets 50, dragged 150 to the left it gets 8. The result is a fixed width and
        // ends the automatic one.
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
        m_ziehSpalte = -1;
        bool abbrechen = false;
        // The new width has been shown during the drag; a handler that cancels gets the starting
        // width back.
        emit ColResize(spalte, abbrechen);
        if (abbrechen) {
            m_spalten[size_t(spalte)]->m_width = m_ziehStartBreite * double(kTwipsProPixel);
            layoutAktualisieren();
        }
    } else if (e->button() == Qt::LeftButton && pos.y() >= captionHoehe() && pos.y() < captionHoehe() + kopfHoehe()) {
        // A release in the heading counts as HeadClick only if no width was being dragged, so
        // resizing a column does not also trigger an action such as sorting.
        const int spalte = spalteBei(pos.x());
        if (spalte >= 0)
            emit HeadClick(spalte);
    }
    emit MouseUp(vbKnopf(e->button()), vbShift(e->modifiers()), pos.x() * double(kTwipsProPixel),
                 pos.y() * double(kTwipsProPixel));
    // Comes after MouseUp, and only if the button is released over the grid; pulling the mouse
    // away before letting go avoids the click.
    if (e->button() == Qt::LeftButton && rect().contains(pos))
        emit Click();
}

// Opens the cell for editing with its whole content selected. If the first click of the pair has
// opened the editor already, it is left as it is.
void TDBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    emit DblClick();
    const QPoint pos = e->position().toPoint();
    if (pos.y() >= datenOben() && pos.y() < datenOben() + datenHoehe() && spalteBei(pos.x()) == m_spalte
        && m_marqueeStyle != 3 && !EditActive())
        editorOeffnen(nullptr, true);
}

void TDBGrid::wheelEvent(QWheelEvent* e)
{
    // A usual wheel notch reports 120, which gives three rows. Movements below 40 give 0 in the
    // integer division and do not scroll.
    const int schritte = e->angleDelta().y() / 40;
    m_vScroll->setValue(m_vScroll->value() - schritte);
    e->accept();
}

bool TDBGrid::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* hilfe = static_cast<QHelpEvent*>(e);
        const QPoint pos = hilfe->pos();
        const int spalte = spalteBei(pos.x());
        QString tip;
        if (spalte >= 0 && pos.y() >= captionHoehe() && pos.y() < captionHoehe() + kopfHoehe()) {
            // Row -1 tells the handler that the tip is for the heading. The first argument is 0
            // for frozen and 1 for scrolled columns, as in SplitColumns.
            if (m_cellTips != 0)
                emit FetchCellTips(spalte < m_fixiert ? 0 : 1, spalte, -1, tip, true);
        } else if (spalte >= 0 && pos.y() >= datenOben() && pos.y() < datenOben() + datenHoehe()) {
            const qint64 zeile = m_oben + (pos.y() - datenOben()) / zeilenHoehePx();
            if (zeile < zeilenGesamt()) {
                const Column* s = m_spalten[size_t(spalte)].get();
                const QString text = anzeigeText(s, zellWert(s, zeile));
                // Compares the text width plus the margins of textZeichnen, 3 pixels on each side,
                // with the column width. The handler learns the result and can give its own tip;
                // without one, cut-off text is shown in full, but not for a password column, where
                // the tip would reveal it.
                const bool passt = QFontMetrics(font()).horizontalAdvance(text) + 6 <= spaltenBreitePx(spalte);
                if (m_cellTips != 0)
                    emit FetchCellTips(spalte < m_fixiert ? 0 : 1, spalte, int(zeile - m_oben), tip, passt);
                if (tip.isEmpty() && !passt && !s->m_passwort)
                    tip = text;
            }
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(hilfe->globalPos(), zeilenumbrueche(tip), this);
        return true;
    }
    return QWidget::event(e);
}
