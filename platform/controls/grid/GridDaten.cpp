/*
 * Connects the grid to its row source and keeps the values between source and cells. setArray,
 * ReBind and both setDatenquelle forms end in quelleSetzen, which resets cursor, buffer, cache and
 * counting and matches columns to fields. Cells get their values through zellWert: from m_puffer
 * for the current row once it is loaded, otherwise from m_cache, which zeileHolen fills on demand.
 * Positions below zeilenBekannt are records, and the new row follows directly after them once the
 * count is complete. A source not yet read to its end is counted in short timer steps.
 */
#include "TDBGrid.h"

#include "GridIntern.h"
#include "Wert.h"
#include "XArrayDB.h"
#include "Zeilenquelle.h"
#include "Zelleditor.h"
#include "Zellformat.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTimer>

using namespace grid;

namespace {
// One step of the count behind the first page: short enough that keys and clicks between the
// steps stay prompt. Between two steps the event loop gets a millisecond of its own, so that
// input and paints go first.
constexpr int kNachlesenMillisekunden = 15;
constexpr int kNachlesenPause = 1;
// The count starts after the first page is painted; a grid that is not painted (covered by
// another window) starts it after this long.
constexpr int kNachlesenOhneBild = 50;
} // namespace

// ---- TDBGrid: data -----------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget* parent)
    : QWidget(parent), m_columnsObjekt(this), m_selBookmarks(this), m_cache(4096)
{
    setObjectName(QStringLiteral("TDBGrid1"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background with this attribute, so painting has to cover the whole
    // exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_headFont = font();
    // The styles are filed under lower-case names, so a lookup needs a lower-case key.
    for (const char* name : {"Normal", "Heading", "Footing", "Selected", "HighlightRow", "EvenRow", "OddRow",
                             "FilterBar", "Caption", "Inactive", "Editor"})
        m_styles.insert(QString::fromLatin1(name).toLower(), Style(QString::fromLatin1(name)));
    // Even rows and the filter bar take their colours from the palette unless a style sets them.
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    // Without a focus policy, using a scroll bar does not take the focus from the cell editor.
    m_vScroll->setFocusPolicy(Qt::NoFocus);
    m_hScroll->setFocusPolicy(Qt::NoFocus);
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int v) {
        // The scroll bar's value is the position of the top row, so scrolling by program works by
        // setting the bar. An open editor has to be moved along with its cell.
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
    // Each step starts the next one itself, so steps cannot pile up when reading or painting is
    // slow.
    m_nachlesenTimer->setSingleShot(true);
    m_nachlesenTimer->setInterval(0);
    connect(m_nachlesenTimer, &QTimer::timeout, this, [this] {
        // Reads the rest of the keyset in short steps while the user already sees the first page.
        if (!ZaehltNoch())
            return;
        m_quelle->weiterLesen(kNachlesenMillisekunden);
        layoutAktualisieren();
        if (!m_quelle->anzahlVollstaendig())
            m_nachlesenTimer->start(kNachlesenPause);
        // Also sent after the last step, so that a listener learns that the count is complete.
        emit AnzahlGeaendert();
    });
    layoutAktualisieren();
}

TDBGrid::~TDBGrid()
{
    // The editor's focus-out must not run grid logic while the grid goes away.
    if (QWidget* e = offenerEditor())
        e->removeEventFilter(this);
}

void TDBGrid::setArray(XArrayDB* array)
{
    // The old source stays alive until the grid has let go of it.
    auto neu = std::make_unique<ArrayQuelle>(array);
    neu->setFeldtypen(m_arrayFeldtypen);
    auto alt = std::move(m_arrayQuelle);
    auto altGeteilt = std::move(m_geteilteQuelle);
    m_arrayModus = true;
    quelleSetzen(neu.get());
    m_arrayQuelle = std::move(neu);
}

void TDBGrid::setArrayFeldtypen(const QVector<int>& typen)
{
    m_arrayFeldtypen = typen;
    // The cast holds because setArray is what sets m_arrayModus and puts an ArrayQuelle here.
    if (m_arrayModus && m_arrayQuelle)
        static_cast<ArrayQuelle*>(m_arrayQuelle.get())->setFeldtypen(typen);
    update();
}

XArrayDB* TDBGrid::Array() const
{
    return m_arrayModus && m_arrayQuelle ? static_cast<ArrayQuelle*>(m_arrayQuelle.get())->array() : nullptr;
}

// The grid does not own this source: the caller has to keep it alive until another one is set. The
// shared_ptr form holds on to it instead.
void TDBGrid::setDatenquelle(Zeilenquelle* quelle)
{
    auto alt = std::move(m_arrayQuelle);
    auto altGeteilt = std::move(m_geteilteQuelle);
    m_arrayModus = false;
    quelleSetzen(quelle);
}

void TDBGrid::setDatenquelle(std::shared_ptr<Zeilenquelle> quelle)
{
    auto alt = std::move(m_arrayQuelle);
    auto altGeteilt = std::move(m_geteilteQuelle);
    m_arrayModus = false;
    quelleSetzen(quelle.get());
    m_geteilteQuelle = std::move(quelle);
}

// Switches to another source, or restarts the same one for ReBind. Unsaved values and a text in
// the editor are dropped without an update event, so they must be saved beforehand if they matter.
void TDBGrid::quelleSetzen(Zeilenquelle* quelle)
{
    // This still asks the old source, which is why the callers destroy it only after this method
    // returns.
    const QVariant altesLesezeichen = m_quelle ? Bookmark() : QVariant();
    const int alteSpalte = m_spalte;
    // A new data source while the user types a filter (the filter re-opens the recordset after
    // every keystroke): the cursor stays in the filter bar.
    const bool imFilter = m_filterActive && m_filterBar;
    // Closing the editor clears m_filterActive, so the filter state had to be read before.
    editorSchliessen();
    m_quelle = quelle;
    m_zaehlungAngehalten = false;
    cacheLeeren();
    m_selBookmarks.Clear();
    m_dataChanged = false;
    m_neueZeile = false;
    m_pufferGeladen = false;
    m_geaenderteFelder.clear();
    // m_holdFields holds for one call: ReBind sets it to keep the columns, and it is cleared
    // below.
    if (!m_holdFields && quelle && !m_arrayModus) {
        // Columns made from an earlier source's fields give way to this source's fields;
        // columns the program made stay.
        bool nurAutomatische = true;
        // One column made by the program is enough to keep them all. Without any columns the flag
        // stays true, so the fields supply them.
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
    // An array has its columns made only when there are none, one for each field and without a
    // caption.
    if (m_arrayModus && m_spalten.empty() && quelle)
        for (int f = 0; f < quelle->feldAnzahl(); ++f) {
            auto s = std::unique_ptr<Column>(new Column(this));
            s->m_automatisch = true;
            m_spalten.push_back(std::move(s));
        }
    m_holdFields = false;
    spaltenZuordnen();
    m_oben = 0;
    // An empty source still gets row 0 when its new row can be shown; otherwise -1 means no
    // current row.
    m_zeile = quelle && quelle->zeilenBekannt() > 0 ? 0 : (quelle && zeilenGesamt() > 0 ? 0 : -1);
    m_spalte = std::clamp(m_spalte, 0, std::max(0, int(m_spalten.size()) - 1));
    if (!spalteBetretbar(m_spalte))
        m_spalte = std::max(0, naechsteSpalte(-1, 1));
    layoutAktualisieren();
    update();
    // This longer wait is only the fallback; zaehlungNachBild shortens it.
    if (ZaehltNoch())
        m_nachlesenTimer->start(kNachlesenOhneBild);
    if (imFilter)
        filterEditorOeffnen(std::clamp(alteSpalte, 0, std::max(0, int(m_spalten.size()) - 1)));
    emit DataSourceChanged();
    // While a filter is being typed the cursor stays in the filter bar, so no row change is
    // reported.
    if (m_zeile >= 0 && !imFilter)
        emit RowColChange(altesLesezeichen, alteSpalte);
}

// Sets each column's field number. Arrays go by position, other sources by field name without
// regard to case, where the first match wins. -1 stands for no field: such a column shows no value
// and cannot be edited.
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

void TDBGrid::ReBind()
{
    // In array mode quelleSetzen leaves existing columns alone, so they need no holding.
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
    // Unsaved values stay in the buffer; only an unchanged row is read again.
    if (!m_dataChanged)
        m_pufferGeladen = false;
    layoutAktualisieren();
    update();
}

void TDBGrid::RefetchRow(const QVariant& lesezeichen)
{
    if (!m_quelle)
        return;
    // An Empty bookmark means the current row.
    const qint64 pos = IstEmpty(lesezeichen) ? m_zeile : m_quelle->zeileVon(lesezeichen);
    if (pos < 0)
        return;
    m_cache.remove(pos);
    if (pos == m_zeile && !m_dataChanged)
        m_pufferGeladen = false;
    update();
}

void TDBGrid::cacheLeeren() { m_cache.clear(); }

// Rows known so far; the number grows while the source is still being counted.
qint64 TDBGrid::ApproxCount() const { return m_quelle ? m_quelle->zeilenBekannt() : 0; }
bool TDBGrid::AnzahlVollstaendig() const { return !m_quelle || m_quelle->anzahlVollstaendig(); }
bool TDBGrid::ZaehltNoch() const { return !AnzahlVollstaendig() && !m_zaehlungAngehalten; }

void TDBGrid::zaehlungNachBild()
{
    // Cuts the longer first wait down to the short pause. A timer already on the short pause is
    // left alone, so frequent repaints do not keep putting the step off.
    if (ZaehltNoch() && (!m_nachlesenTimer->isActive() || m_nachlesenTimer->interval() > kNachlesenPause))
        m_nachlesenTimer->start(kNachlesenPause);
}

// Stops only the counting in the background, until a source is set again. Rows further down are
// still read when geheZu or zeileHolen asks for them.
void TDBGrid::ZaehlungAnhalten()
{
    if (!ZaehltNoch())
        return;
    m_zaehlungAngehalten = true;
    m_nachlesenTimer->stop();
    emit AnzahlGeaendert();
}

QVariant TDBGrid::LesezeichenVonPosition(qint64 position) const
{
    if (!m_quelle)
        return NullWert();
    if (position >= m_quelle->zeilenBekannt() && !m_quelle->anzahlVollstaendig())
        m_quelle->lesenBis(position + 1);
    return m_quelle->lesezeichen(position);
}

// With 10 records and adding allowed the result is 11, but 10 while the count is incomplete,
// because the place of the new row is not yet certain.
qint64 TDBGrid::zeilenGesamt() const
{
    if (!m_quelle)
        return 0;
    const qint64 n = m_quelle->zeilenBekannt();
    const bool neueZeileZeigen = (m_allowAddNew || m_neueZeile) && m_quelle->anzahlVollstaendig();
    return n + (neueZeileZeigen ? 1 : 0);
}

bool TDBGrid::aufNeuerZeile() const
{
    return m_quelle && m_zeile >= 0 && m_zeile == m_quelle->zeilenBekannt() && m_quelle->anzahlVollstaendig();
}

// The returned row belongs to m_cache and may be deleted by the next insert, remove or clear, so
// it must not be kept. Null when the source cannot read the position.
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
    // The cache takes ownership and drops rows not used recently when it is full.
    m_cache.insert(position, werte);
    return m_cache.object(position);
}

QVariant TDBGrid::zellWert(const Column* spalte, qint64 position) const
{
    if (!spalte || spalte->m_feld < 0)
        return {};
    // The current row shows its buffer, including unsaved values. A new row without a buffer is
    // empty, as the source has no record to ask.
    if (position == m_zeile && (m_pufferGeladen || aufNeuerZeile())) {
        if (!m_pufferGeladen)
            return {};
        return m_puffer.value(spalte->m_feld);
    }
    const QVector<QVariant>* z = zeileHolen(position);
    return z ? z->value(spalte->m_feld) : QVariant();
}

int TDBGrid::feldTypVon(const Column* spalte) const
{
    if (!spalte || !m_quelle || spalte->m_feld < 0)
        return 0;
    return m_quelle->feldTyp(spalte->m_feld);
}

// A translating value list comes first, then Ja/Nein, then the number format. A Boolean column
// with a format of its own therefore follows that format.
QString TDBGrid::anzeigeText(const Column* spalte, const QVariant& wert) const
{
    if (!spalte)
        return {};
    const ValueItems& liste = spalte->valueItems();
    if (liste.Count() > 0 && liste.Translate)
        return liste.Anzeige(wert);
    // A Yes/No field without a check box reads as German data sheets show it.
    if (spalte->NumberFormat().isEmpty() && !IstNull(wert) && !IstEmpty(wert)
        && (feldTypVon(spalte) == zfBoolean || wert.typeId() == QMetaType::Bool))
        return wahr(wert) ? QStringLiteral("Ja") : QStringLiteral("Nein");
    return ZellFormatieren(wert, spalte->NumberFormat());
}

// Turns typed text into the value to store. A text not found in the value list goes on to the
// field type. Both pointers may be null, as eingabeWert shows.
QVariant TDBGrid::eingabeLesen(const Column* spalte, const QString& text, bool* gelesen, QString* erwartet) const
{
    if (gelesen)
        *gelesen = true;
    const ValueItems& liste = spalte->valueItems();
    if (liste.Count() > 0 && liste.Translate) {
        bool gefunden = false;
        const QVariant w = liste.Wert(text, &gefunden);
        if (gefunden)
            return w;
    }
    const int typ = feldTypVon(spalte);
    // An array without a field type keeps the text as typed, even when empty, whereas another
    // untyped source gets Null for an empty text.
    if (m_arrayModus && typ == 0)
        return text;
    if (typ == 0)
        return text.isEmpty() ? NullWert() : QVariant(text);
    return ZellEingabeLesen(text, typ, spalte->NumberFormat(), gelesen, erwartet);
}

QVariant TDBGrid::eingabeWert(const Column* spalte, const QString& text) const
{
    return eingabeLesen(spalte, text, nullptr, nullptr);
}

void TDBGrid::pufferLaden()
{
    // A loaded buffer is left as it is, so calling this again does not overwrite unsaved values.
    if (m_pufferGeladen || !m_quelle || m_zeile < 0)
        return;
    m_geaenderteFelder.clear();
    if (aufNeuerZeile()) {
        m_puffer.fill(QVariant(), m_quelle->feldAnzahl());
    } else {
        const QVector<QVariant>* z = zeileHolen(m_zeile);
        // A row that cannot be read gives empty values, one for each field, so the buffer still
        // has its full size.
        m_puffer = z ? *z : QVector<QVariant>(m_quelle->feldAnzahl());
    }
    m_pufferGeladen = true;
}

// Brings the buffer up to the stored record but keeps the fields the user changed. The caller has
// to remove the row from the cache first, or the old values come back.
void TDBGrid::ungetippteFelderNeuLesen()
{
    if (!m_pufferGeladen || m_zeile < 0 || aufNeuerZeile())
        return;
    const QVector<QVariant>* gespeichert = zeileHolen(m_zeile);
    if (!gespeichert)
        return;
    for (qsizetype f = 0; f < gespeichert->size() && f < m_puffer.size(); ++f)
        if (!m_geaenderteFelder.contains(int(f)))
            m_puffer[f] = gespeichert->at(f);
}

void TDBGrid::pufferWertSetzen(const Column* spalte, const QVariant& wert)
{
    if (!spalte || spalte->m_feld < 0 || m_zeile < 0)
        return;
    // The new row is begun before the value is written, because beginning it reloads the buffer
    // and would wipe the value out.
    if (aufNeuerZeile() && !m_neueZeile && !neueZeileAnfangen())
        return;
    pufferLaden();
    if (spalte->m_feld >= m_puffer.size())
        m_puffer.resize(spalte->m_feld + 1);
    m_puffer[spalte->m_feld] = wert;
    // The field is marked even when the value equals the old one, so it will be written with the
    // row.
    m_geaenderteFelder.insert(spalte->m_feld);
    m_dataChanged = true;
    update();
}
