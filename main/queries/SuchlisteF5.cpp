/*
 * Runs a modal pick list over a clone of the caller's recordset and hands back a bookmark for the
 * chosen record. RecSet has to come before the first show, because showEvent binds the clone just
 * once and then places the cursor. Filter input and heading clicks lead to another recordset,
 * which anbinden puts into the grid; m_sql, the filter condition and the sort state follow only
 * when that has worked. The rows shown may therefore come from a different recordset than the
 * clone, so lesezeichenImKlon translates the chosen row back before the dialog hides.
 */
#include "SuchlisteF5.h"

#include "Dao.h"
#include "Ordner.h"
#include "RecordsetQuelle.h"
#include "TDBGrid.h"
#include "startup/Fenster.h"
#include "startup/GridProzeduren.h"
#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int vkReturn = 13, vkEscape = 27;
constexpr int kFilterNachricht = 1;
const QString kAuswahlText = QStringLiteral("Vorhandene Daten, Auswahl per<Enter>/Doppelklick");

// The hourglass while a list is re-opened, put back however that ends.
struct Sanduhr {
    Sanduhr() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QGuiApplication::restoreOverrideCursor(); }
};

// Compares the current records field by field in position order, so both recordsets must stand on
// a record. A different number of fields counts as unequal.
bool gleicheWerte(dao::Recordset& a, dao::Recordset& b)
{
    const int n = a.GetFields().Count();
    if (n != b.GetFields().Count())
        return false;
    for (int i = 0; i < n; ++i)
        if (a[i].Value() != b[i].Value())
            return false;
    return true;
}

} // namespace

SuchlisteF5::SuchlisteF5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SuchlisteF5"));
    setModal(true);
    const QString icon = DateiOhneGrossKleinFinden(gGrafikPfad, QStringLiteral("Suchen32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));
    auto* l = new QVBoxLayout(this);
    m_grid = new TDBGrid;
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setFilterBar(true);
    m_grid->setAllowAddNew(false);
    m_grid->setAllowDelete(false);
    m_grid->setAllowUpdate(false);
    m_grid->setAlternatingRowStyle(true);
    m_grid->setMarqueeStyle(3);
    l->addWidget(m_grid, 1);
    m_statusbar = new QLabel;
    m_statusbar->setObjectName(QStringLiteral("Statusbar"));
    m_statusbar->setFrameShape(QFrame::StyledPanel);
    l->addWidget(m_statusbar);

    // filtern gives the grid a new source, so it is not called from within the grid's own change
    // event: the message is posted and filtern runs when PostEvent delivers it.
    connect(m_grid, &TDBGrid::FilterChange, this, [this] { m_grid->PostMsg(kFilterNachricht); });
    connect(m_grid, &TDBGrid::PostEvent, this, [this](int nachricht) {
        if (nachricht == kFilterNachricht)
            filtern();
    });
    connect(m_grid, &TDBGrid::HeadClick, this, &SuchlisteF5::kopfSortieren);
    connect(m_grid, &TDBGrid::RowColChange, this, [this] { zeileGewechselt(); });
    connect(m_grid, &TDBGrid::FilterColChange, this, [this] { zeileGewechselt(); });
    connect(m_grid, &TDBGrid::GotFocus, this, [this] {
        if (!m_grid->FilterActive())
            m_statusbar->setText(kAuswahlText);
    });
    connect(m_grid, &TDBGrid::DblClick, this, [this] { AuswahlUebernehmen(true); });
    // Enter takes a row only outside the filter bar; Esc leaves the list from either place.
    connect(m_grid, &TDBGrid::KeyDown, this, [this](int& taste, int) {
        if (taste == vkReturn && !m_grid->FilterActive())
            AuswahlUebernehmen(true);
        else if (taste == vkEscape)
            AuswahlUebernehmen(false);
    });
    resize(720, 460);
}

SuchlisteF5::~SuchlisteF5()
{
    // Only a dialog that was shown has been through the matching FensterPosition call in
    // Form_Load.
    if (m_geladen)
        FensterPosition(this, true);
    // The grid is a child widget and is destroyed by the base class, after the members of this
    // class. It is detached here so that it does not work on a source whose recordset is going
    // away.
    m_grid->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
}

void SuchlisteF5::RecSet(dao::Recordset& recordset, const QString& navigatorFeld, const QString& letztesSuchfeld)
{
    m_navigatorFeld = navigatorFeld;
    m_letztesSuchfeld = letztesSuchfeld;
    m_sql = recordset.SQL();
    // If Clone throws, m_klon stays null and the list opens without rows. A bookmark is read only
    // while the caller stands on a record; otherwise m_start stays empty.
    try {
        m_klon = recordset.Clone();
        if (!recordset.Eof() && !recordset.BOF())
            m_start = recordset.Bookmark();
    } catch (const DaoError&) {
    }
    // Until a choice is made, GetSuchBookmark gives the caller's own record.
    m_lesezeichen = m_start;
}

void SuchlisteF5::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Loading happens on the first show only. Form_Load must precede Form_Activate, which needs
    // the bound columns.
    if (m_geladen)
        return;
    Form_Load();
    Form_Activate();
}

void SuchlisteF5::Form_Load()
{
    m_geladen = true;
    Sanduhr sanduhr;
    setWindowTitle(QStringLiteral("Suchliste ") + m_titel);
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
    if (m_klon)
        anbinden(m_klon);
}

void SuchlisteF5::anbinden(std::shared_ptr<dao::Recordset> rs)
{
    // Must be read before m_gezeigt is replaced. From the second binding on, HoldFields keeps the
    // column layout, which is why the formats are set only once.
    const bool erstesMal = !m_gezeigt;
    if (!erstesMal)
        m_grid->HoldFields();
    m_gezeigt = std::move(rs);
    m_quelle = std::make_shared<RecordsetQuelle>(m_gezeigt);
    m_grid->setDatenquelle(std::static_pointer_cast<Zeilenquelle>(m_quelle));
    if (erstesMal)
        spaltenFormatieren();
}

void SuchlisteF5::spaltenFormatieren()
{
    for (int i = 0; i < m_grid->columns().Count(); ++i) {
        Column* s = m_grid->columns()[i];
        // A column whose data field is not in the recordset keeps its default format; looking up
        // its type would have no field to find.
        if (!m_gezeigt->GetFields().Contains(s->DataField()))
            continue;
        switch (m_gezeigt->GetFields()[s->DataField()].Type()) {
        case dao::dbDate: s->setNumberFormat(QStringLiteral("Short Date")); s->setAlignment(0); break;
        case dao::dbCurrency: s->setNumberFormat(QStringLiteral("Currency")); s->setAlignment(1); break;
        case dao::dbByte: case dao::dbInteger: case dao::dbLong: case dao::dbSingle: case dao::dbDouble:
            s->setNumberFormat(QStringLiteral("General Number"));
            s->setAlignment(1);
            break;
        case dao::dbMemo: s->setAlignment(0); s->setWrapText(true); break;
        case dao::dbBoolean: s->valueItems().Presentation = dbgCheckBox; break;
        default: s->setAlignment(0); break;
        }
    }
}

void SuchlisteF5::Form_Activate()
{
    QApplication::processEvents();
    if (!m_start.isEmpty())
        m_grid->setBookmark(QVariant(m_start));
    // An empty m_letztesSuchfeld, or one that no column carries, leaves the grid's column as it
    // is.
    for (int i = 0; i < m_grid->columns().Count(); ++i)
        if (!m_letztesSuchfeld.isEmpty() && m_grid->columns()[i]->DataField() == m_letztesSuchfeld)
            m_grid->setCol(i);
    // The grid takes the focus first, so the filter bar's editor keeps it and the first Tab
    // reaches the next filter column.
    m_grid->setFocus();
    m_grid->setFilterActive(true);
    m_grid->setMarqueeStyle(6);
    const QVariant aktuell = m_grid->Bookmark();
    if (!aktuell.isNull())
        m_grid->selBookmarks().Add(aktuell);
    zeileGewechselt();
}

void SuchlisteF5::filtern()
{
    if (!m_gezeigt || !gDatenbank)
        return;
    // Column and typed text are read before the grid is bound again and put back afterwards, so
    // the user can go on typing.
    const int spalte = m_grid->Col();
    Column* s = spalte >= 0 && spalte < m_grid->columns().Count() ? m_grid->columns()[spalte] : nullptr;
    const QString filtertext = s ? s->FilterText() : QString();
    if (s)
        m_letztesSuchfeld = s->DataField();
    const QString bedingung = FilterAusDatensatz(*m_grid, *m_gezeigt, false);
    // An unchanged condition opens nothing, and neither cursor nor text is touched.
    if (bedingung == m_filterBedingung)
        return;
    {
        // The inner block ends the hourglass before the filter bar is restored and events are
        // processed.
        Sanduhr sanduhr;
        try {
            if (bedingung.isEmpty()) {
                // All of the caller's rows again, in the caller's order.
                anbinden(m_klon);
                m_sql = m_klon->SQL();
            } else {
                QString sql;
                SqlZerlegen(m_sql, bedingung, sql);
                // A failing OpenRecordset throws before anbinden is entered, so the grid, m_sql
                // and m_filterBedingung still belong together.
                anbinden(gDatenbank->OpenRecordset(sql, dao::dbOpenDynaset));
                m_sql = sql;
            }
            m_filterBedingung = bedingung;
        } catch (const DaoError&) {
            // A filter that cannot be opened leaves the rows shown before.
        }
    }
    if (s) {
        m_grid->setCol(spalte);
        m_grid->setFilterActive(true);
        s->setFilterText(filtertext);
        // The position lies well past the last character: for Bo it is 102. It is set again after
        // the pending events, which may have moved the cursor.
        m_grid->setSelStart(int(filtertext.size()) + 100);
        QApplication::processEvents();
        m_grid->setSelStart(int(filtertext.size()) + 100);
    }
}

void SuchlisteF5::kopfSortieren(int index)
{
    Column* spalte = m_grid->columns()[index];
    if (!spalte || !m_gezeigt || !gDatenbank)
        return;
    if (m_gezeigt->GetFields().Contains(spalte->DataField()) && m_gezeigt->GetFields()[spalte->DataField()].Type() == dao::dbMemo)
        return;
    // Works on copies, so a sort that fails to open leaves the remembered field and direction
    // alone.
    QString feld = m_sortFeld, richtung = m_sortRichtung;
    // A new column takes over the current direction, the same column reverses it. Clicking Name,
    // Name, Ort, Ort gives Name ASC, Name DESC, Ort DESC, Ort ASC.
    if (spalte->DataField() != feld) {
        feld = spalte->DataField();
        if (richtung.isEmpty())
            richtung = QStringLiteral("ASC");
    } else {
        richtung = richtung == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    }
    QString sql;
    SqlSortierungSetzen(m_sql, sql, feld, richtung);
    Sanduhr sanduhr;
    try {
        anbinden(gDatenbank->OpenRecordset(sql, dao::dbOpenDynaset));
        m_sql = sql;
        m_sortFeld = feld;
        m_sortRichtung = richtung;
        // Only one column is sorted at a time, so the old mark goes before the new one is set.
        for (int i = 0; i < m_grid->columns().Count(); ++i)
            m_grid->columns()[i]->setSortIndicator(0);
        spalte->setSortIndicator(richtung == QLatin1String("ASC") ? dbgSortAscending : dbgSortDescending);
    } catch (const DaoError&) {
        // A sort that cannot be opened leaves the rows as they were.
    }
}

void SuchlisteF5::zeileGewechselt()
{
    Column* s = m_grid->Col() >= 0 && m_grid->Col() < m_grid->columns().Count() ? m_grid->columns()[m_grid->Col()] : nullptr;
    if (m_grid->FilterActive()) {
        m_statusbar->setText(QStringLiteral("Sucheingabe für: ") + (s ? s->Caption() : QString()));
        if (m_grid->MarqueeStyle() != 6)
            m_grid->setMarqueeStyle(6);
        // While the cursor is in the filter bar the selection follows the current record, so the
        // old mark is removed first and exactly one row stays marked.
        m_grid->selBookmarks().Clear();
        const QVariant aktuell = m_grid->Bookmark();
        if (!aktuell.isNull())
            m_grid->selBookmarks().Add(aktuell);
    } else {
        m_statusbar->setText(kAuswahlText);
        if (m_grid->MarqueeStyle() != 3)
            m_grid->setMarqueeStyle(3);
    }
}

// The chosen row's record in the clone: its own bookmark when the clone is shown; after a
// filter or sort the list's rows carry the keys of the same table, checked by the row's values;
// rows of a copy without such keys are found by their stored values.
QByteArray SuchlisteF5::lesezeichenImKlon() const
{
    const QVariant zeile = m_grid->Bookmark();
    if (zeile.isNull() || !m_klon || !m_gezeigt)
        return {};
    const QByteArray lesezeichen = zeile.toByteArray();
    if (m_gezeigt == m_klon)
        return lesezeichen;
    try {
        // Puts the shown recordset on the chosen row, since gleicheWerte reads current records.
        m_gezeigt->SetBookmark(lesezeichen);
        // The inner try catches a bookmark the clone does not accept, so that the search by values
        // below still runs.
        try {
            m_klon->SetBookmark(lesezeichen);
            if (gleicheWerte(*m_gezeigt, *m_klon))
                return lesezeichen;
        } catch (const DaoError&) {
        }
        // Reads the clone from the start and takes the first record with equal values; among
        // identical records that is the earliest. The clone is not on display here, so moving it
        // does not disturb the grid.
        for (m_klon->MoveFirst(); !m_klon->Eof(); m_klon->MoveNext())
            if (gleicheWerte(*m_gezeigt, *m_klon))
                return m_klon->Bookmark();
    } catch (const DaoError&) {
    }
    return {};
}

void SuchlisteF5::AuswahlUebernehmen(bool gewaehlt)
{
    m_gewaehlt = gewaehlt;
    m_lesezeichen = lesezeichenImKlon();
    // Without a matching record there is nothing to hand back, so even Enter then counts as a
    // cancel.
    if (m_lesezeichen.isEmpty())
        m_gewaehlt = false;
    // Hiding ends a running exec() without setting a result code. The caller has to ask Abbruch,
    // and ask it first, because after Esc m_lesezeichen can still hold the current row.
    hide();
}

void SuchlisteF5::reject()
{
    // m_lesezeichen is left as it was; only Abbruch tells that nothing was taken.
    m_gewaehlt = false;
    QDialog::reject();
}
