// The query window's commands (close, delete, save, print, wizard, totals) and the events of
// its two grids and its record navigator.
#include "reports/Reportbefehl.h"
#include "reports/TabelleDrucken.h"
#include "frmAbfrage.h"
#include "frmAbfrageGenerator.h"

#include "ActiveBar2.h"
#include "Dao.h"
#include "Meldungen.h"
#include "RecordsetQuelle.h"
#include "SSDBData.h"
#include "TDBGrid.h"
#include "VbFormat.h"
#include "XArrayDB.h"
#include "mainwindow/frmZentrale.h"
#include "startup/GridProzeduren.h"
#include "startup/Programmzustand.h"
#include "startup/Symbolleiste.h"
#include "startup/Tastensimulation.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The Shift bit of the modifier mask that KeyDown delivers. Return tests this bit alone, while
// Delete reacts to any nonzero mask.
constexpr int kUmschalt = 1;
constexpr int vkReturn = 13, vkEscape = 27, vkLeft = 37, vkRight = 39, vkDelete = 46, vkF6 = 117;

// Range-checked column lookup: -1 or an index equal to the column count gives null instead of
// reaching into columns(), so callers have to test the result before using it.
Column* spalteVon(TDBGrid* grid, int index)
{
    return index >= 0 && index < grid->columns().Count() ? grid->columns()[index] : nullptr;
}

} // namespace

// The tool name is compared in lower case, so the "Schließen" that the Escape handler passes in
// meets the same branch as the toolbar's own tool. A name without a branch does nothing.
void frmAbfrage::ActiveBar21_ToolClick(const QString& werkzeug)
{
    const QString befehl = werkzeug.toLower();
    if (befehl == QString::fromUtf8("schließen")) {
        schliessen();
    } else if (befehl == QString::fromUtf8("löschen")) {
        loeschen();
    } else if (befehl == QLatin1String("speichern")) {
        // With an empty name or empty text the command ends silently. The return value can be
        // ignored here because speichern shows its own message on failure.
        if (!m_name->text().isEmpty() && !m_text->toPlainText().isEmpty())
            speichern(m_name->text());
    } else if (befehl == QLatin1String("druckentabelle")) {
        TabelleDrucken(*m_ergebnis, windowTitle());
    } else if (befehl == QLatin1String("druckenreport")) {
        // The row being edited is written first, so that the report can read the edited values
        // from the recordset.
        if (m_ergebnis->DataChanged())
            m_ergebnis->Update();
        // The lambda hands out m_rs at the moment it is called, not the recordset that was current
        // when the command started.
        GridReportDrucken(this, *m_ergebnis, [this] { return m_rs; },
                          QStringLiteral("Abfrage") + ReportSchluessel(m_rs.get(), QString(), true), QString());
    } else if (befehl == QLatin1String("assistent")) {
        assistent();
    } else if (befehl == QLatin1String("summenspalten")) {
        summenspalten(Werkzeug(QStringLiteral("Summenspalten")));
    }
}

// Closing takes two steps while a row is being edited: the first call discards the edit and
// returns, the next one finds nothing pending and closes the frame.
void frmAbfrage::schliessen()
{
    // AddNewMode is asked as well as EditMode, so a new row begun in the grid counts as pending
    // even if the recordset itself is not in an edit.
    if (m_rs && (m_rs->EditMode() != dao::dbEditNone || m_ergebnis->AddNewMode() == 2)) {
        if (m_ergebnis->ApproxCount() > 0) {
            // A pending edit is taken back first; the window stays.
            m_ergebnis->setDataChanged(false);
            try {
                // EditMode is read again because resetting the grid may already have ended the
                // edit. A failing CancelUpdate is ignored; the window stays open either way.
                if (m_rs->EditMode() != dao::dbEditNone)
                    m_rs->CancelUpdate();
            } catch (const DaoError&) {
            }
            return;
        }
    }
    // Also reached with an edit pending when the grid reports no rows: an empty result does not
    // hold the window open.
    rahmen()->close();
}

// Stores the SQL text under the name. An existing query of another name is replaced after a
// question; replacing runs in one transaction, so a statement the engine refuses leaves the
// old query as it was.
bool frmAbfrage::speichern(const QString& name)
{
    if (!gDatenbank)
        return false;
    // Read once, so that the text given to the engine and the text remembered in m_sqlBeimOeffnen
    // after success are the same string.
    const QString sql = einzeilig();
    dao::QueryDefs& abfragen = gDatenbank->GetQueryDefs();
    bool vorhanden = false;
    // If the lookup itself fails, the name counts as new and CreateQueryDef decides whether it can
    // be used.
    try {
        vorhanden = abfragen.Contains(name);
    } catch (const DaoError&) {
    }
    // Saving again under the name last stored asks nothing, and case does not matter: with
    // "Umsatz" stored, "UMSATZ" replaces it without a question. Any answer other than Yes ends the
    // save with nothing changed.
    if (vorhanden && name.compare(m_gespeicherterName, Qt::CaseInsensitive) != 0 &&
        MsgBox(QStringLiteral("Eine Abfrage mit dem Namen \"") + name + QStringLiteral("\" ist bereits vorhanden!\r\r"
                                                                                        "Möchten Sie die vorhandene Abfrage ersetzen?"),
               vbYesNo | vbQuestion, QStringLiteral("Abfrage speichern")) != vbYes)
        return false;
    dao::Workspace* arbeitsbereich = gDatenbank->workspace();
    // Empties the engine's error list, so that entries from earlier operations are not mixed with
    // those of this attempt.
    dao::DBEngine::ClearErrors();
    try {
        if (arbeitsbereich)
            arbeitsbereich->BeginTrans();
        try {
            // The old definition has to go first, since the new one is created under the same
            // name.
            if (vorhanden)
                abfragen.Delete(name);
            gDatenbank->CreateQueryDef(name, sql);
            if (arbeitsbereich)
                arbeitsbereich->CommitTrans();
        } catch (const DaoError&) {
            // The inner handler just rolls back and passes the error on. The transaction is
            // therefore over before the outer handler opens its message box and waits for the
            // user.
            if (arbeitsbereich)
                arbeitsbereich->Rollback();
            throw;
        }
    } catch (const DaoError& e) {
        MsgBox(QStringLiteral("Fehler beim Speichern der Abfrage!\r\rFehler: ") + QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") +
                   e.Description,
               vbOKOnly, gAnwendungsTitel);
        return false;
    }
    // Reached on success alone: the stored name and text become the new reference, so the next
    // save under this name goes through without the question, and the save tool is switched off.
    m_gespeicherterName = name;
    m_sqlBeimOeffnen = sql;
    if (ABTool* t = Werkzeug(QStringLiteral("Speichern")))
        t->setEnabled(false);
    // The main window may not exist; if it does, its lists are refreshed to take in the saved
    // query.
    if (frmZentrale* zentrale = frmZentrale::Instanz())
        zentrale->ListenRefresh();
    return true;
}

// Toolbar deletion. It shares the question with the Delete key by calling the key handler
// directly, then does the deleting itself.
void frmAbfrage::loeschen()
{
    // Nothing is deleted while a new row is being entered, because that row is not yet a stored
    // record.
    if (!m_rs || !m_ergebnis->AllowDelete() || m_ergebnis->AddNewMode() != 0)
        return;
    // Unsaved changes in the current row are dropped before deleting, so they are not written on
    // the way.
    if (m_ergebnis->DataChanged())
        m_ergebnis->setDataChanged(false);
    if (m_ergebnis->selBookmarks().Count() >= 2) {
        m_ergebnis->setFocus();
        // The key code goes in by reference and serves as the answer: it comes back as 0 if the
        // user declined and still as 46 if the deletion may go ahead. The modifier mask is 0,
        // because any modifier would delete the current row at once.
        int taste = vkDelete;
        TDBGrid1_KeyDown(0, taste, 0);
        if (taste != 0)
            markierteLoeschen();
    } else {
        // One marked row is deleted wherever the cursor stands; without marks the current row.
        m_ergebnis->DeleteSelected();
        m_ergebnis->selBookmarks().Clear();
    }
    m_ergebnis->update();
    m_ergebnis->setFocus();
    SpaltenEinrichten();
}

// Deletes exactly the marked rows, one by one; rows that could not be deleted are reported.
void frmAbfrage::markierteLoeschen()
{
    // Taken before the deletion, since the marks are cleared afterwards and the message needs the
    // original count.
    const int markiert = m_ergebnis->selBookmarks().Count();
    const int geloescht = m_ergebnis->DeleteSelected();
    m_ergebnis->selBookmarks().Clear();
    // With 5 rows marked and 3 deleted, the message speaks of 2 out of 5. The engine's first error
    // supplies number and description; if its list is empty, the number stays blank and the grid's
    // own error text is shown.
    if (geloescht < markiert) {
        const QList<DaoError>& fehler = dao::DBEngine::Errors();
        MsgBox(QString::number(markiert - geloescht) + QStringLiteral(" von ") + QString::number(markiert) +
                   QStringLiteral(" markierten Datensätzen konnten nicht gelöscht werden!\r\rNr: ") +
                   (fehler.isEmpty() ? QString() : QString::number(fehler.first().Number)) + QStringLiteral("\rBeschreibung: ") +
                   (fehler.isEmpty() ? m_ergebnis->ErrorText() : fehler.first().Description),
               vbOKOnly | vbExclamation, gAnwendungsTitel);
    }
    SpaltenEinrichten();
    m_ergebnis->setFocus();
}

void frmAbfrage::assistent()
{
    const QString text = AbfrageGeneratorZeigen(this);
    // An empty text means the wizard was cancelled; the current query and its result stay as they
    // are.
    if (text.isEmpty())
        return;
    m_text->setPlainText(text);
    m_sqlBeimFokus = text;
    // The query runs only if sqlSetzen takes the text. The parameter grid is brought up to date in
    // both cases, and before the run in the first.
    if (sqlSetzen(einzeilig())) {
        ParameterAnzeigen();
        ausfuehren(true);
    } else {
        ParameterAnzeigen();
    }
    SpaltenEinrichten();
}

void frmAbfrage::summenspalten(ABTool* werkzeug)
{
    if (!werkzeug)
        return;
    // The tool's checked state is what decides: it is flipped first and the footers follow it. A
    // null tool, from a failed lookup, has already ended the call.
    werkzeug->setChecked(!werkzeug->checked());
    m_ergebnis->setColumnFooters(werkzeug->checked());
    SummenspaltenBerechnen();
}

// Hands the values of the parameter grid to the query and runs it again. It is called from the
// event queue after the parameter grid has lost the focus.
void frmAbfrage::Parameter_LostFocus()
{
    // The result grid's column is remembered because running the query and setting up the columns
    // can move it; the last line puts it back.
    const int spalte = m_ergebnis->Col();
    // An open cell edit has to be committed before the loop below reads the array behind the grid.
    if (m_parameterGrid->DataChanged())
        m_parameterGrid->Update();
    if (m_abfrage && m_parameterArray) {
        // UpperBound is the last valid row, hence the <=: with three parameters it is 2 and rows 0
        // to 2 are read. Column 0 holds the name, column 1 the value.
        for (int i = 0; i <= m_parameterArray->UpperBound(1); ++i) {
            const QString name = m_parameterArray->Value(i, 0).toString();
            const QVariant wert = m_parameterArray->Value(i, 1);
            // The handler sits inside the loop, so one value that the engine refuses does not keep
            // the later ones from being set. An invalid variant, meaning no value at all, leaves
            // the parameter untouched.
            try {
                if (m_abfrage->GetParameters().Contains(name) && wert.isValid())
                    m_abfrage->GetParameters()[name].SetValue(wert.toString());
            } catch (const DaoError&) {
            }
        }
    }
    ausfuehren(true);
    SpaltenEinrichten();
    m_ergebnis->setCol(spalte);
}

// Index 0 stands for the result grid and 1 for the parameter grid; the shared handlers get the
// index and branch on it.
void frmAbfrage::gridsVerbinden()
{
    for (int index : {0, 1}) {
        TDBGrid* grid = Grid(index);
        connect(grid, &TDBGrid::KeyDown, this, [this, index](int& taste, int umschalt) { TDBGrid1_KeyDown(index, taste, umschalt); });
        connect(grid, &TDBGrid::BeforeColUpdate, this,
                [this, index](int spalte, const QVariant&, bool& abbrechen) { TDBGrid1_BeforeColUpdate(index, spalte, abbrechen); });
        connect(grid, &TDBGrid::RowColChange, this, [this, index] { TDBGrid1_RowColChange(index); });
        connect(grid, &TDBGrid::Click, this, [grid] {
            if (!grid->hasFocus())
                grid->setFocus();
        });
    }
    // Passes a finished parameter cell to the query at once. Column 1 alone holds values, and the
    // grid's bookmark is used as the row number in the parameter array.
    connect(m_parameterGrid, &TDBGrid::AfterColUpdate, this, [this](int spalte) {
        if (spalte != 1 || !m_abfrage || !m_parameterArray)
            return;
        const int zeile = m_parameterGrid->Bookmark().toInt();
        const QString name = m_parameterArray->Value(zeile, 0).toString();
        try {
            if (m_abfrage->GetParameters().Contains(name))
                m_abfrage->GetParameters()[name].SetValue(m_parameterGrid->columns()[1]->Value().toString());
        } catch (const DaoError&) {
        }
    });
    connect(m_parameterGrid, &TDBGrid::LostFocus, this, [this] {
        // Queued so that the query runs after the focus change is complete, not in the middle of
        // it. The window may be unloading by then, which is why m_entladen is tested inside the
        // queued call and not before it.
        QMetaObject::invokeMethod(
            this, [this] {
                if (!m_entladen)
                    Parameter_LostFocus();
            },
            Qt::QueuedConnection);
    });
    connect(m_parameterGrid, &TDBGrid::GotFocus, this, [this] { TDBGrid1_RowColChange(1); });
    connect(m_ergebnis, &TDBGrid::Error, this, &frmAbfrage::TDBGrid1_Error);
    connect(m_ergebnis, &TDBGrid::AfterDelete, this, [this] { SummenspaltenBerechnen(); });
    connect(m_ergebnis, &TDBGrid::AfterUpdate, this, [this] {
        SummenspaltenBerechnen();
        Data1_Reposition();
    });
    // A new data source brings new columns, so number formats are applied again. The signal can
    // also come without a recordset.
    connect(m_ergebnis, &TDBGrid::DataSourceChanged, this, [this] {
        if (m_rs)
            ZahlenspaltenFormatieren(*m_ergebnis, *m_rs);
    });
    connect(m_ergebnis, &TDBGrid::FetchScrollTips, this, [this](int spalte, const QVariant& lesezeichen, int leiste, QString& tip) {
        Column* s = spalteVon(m_ergebnis, spalte);
        // Shows caption and cell text of the row at the bookmark, such as "Ort: Kiel". For other
        // values of leiste, or a column out of range, the tip is emptied.
        tip = leiste == 2 && s ? s->Caption() + QStringLiteral(": ") + s->CellText(lesezeichen) : QString();
    });
}

// Navigator buttons act through the grid, not on the recordset directly; the move handlers then
// call Data1_Reposition to follow the new position.
void frmAbfrage::navigatorVerbinden()
{
    connect(m_navigator, &SSDBData::MoveFirst, this, [this] { m_ergebnis->MoveFirst(); Data1_Reposition(); });
    connect(m_navigator, &SSDBData::MoveLast, this, [this] { m_ergebnis->MoveLast(); Data1_Reposition(); });
    connect(m_navigator, &SSDBData::MovePrevious, this, [this] { m_ergebnis->MovePrevious(); Data1_Reposition(); });
    connect(m_navigator, &SSDBData::MoveNext, this, [this] { m_ergebnis->MoveNext(); Data1_Reposition(); });
    // A page is the rows the grid shows, less one.
    auto seite = [this](int richtung) {
        // With 10 visible rows the step is 9, so from position 20 a page leads to 29 or 11. It is
        // at least 1, so a very low grid still moves.
        const qint64 schritt = std::max(1, m_ergebnis->VisibleRows() - 1);
        const qint64 jetzt = m_rs ? m_rs->AbsolutePosition() : 0;
        // Going back stops at 0: from position 4 with a step of 9 the target is 0, not -5. Going
        // forward past the end yields a null bookmark, which is turned into a move to the last
        // row.
        const QVariant ziel = m_ergebnis->LesezeichenVonPosition(std::max<qint64>(0, jetzt + richtung * schritt));
        if (ziel.isNull() && richtung > 0)
            m_ergebnis->MoveLast();
        else
            m_ergebnis->setBookmark(ziel);
        Data1_Reposition();
    };
    connect(m_navigator, &SSDBData::MovePreviousPage, this, [seite] { seite(-1); });
    connect(m_navigator, &SSDBData::MoveNextPage, this, [seite] { seite(1); });
    connect(m_navigator, &SSDBData::AddNew, this, [this] {
        if (m_ergebnis->AllowAddNew())
            m_ergebnis->NeueZeileBeginnen();
    });
    connect(m_navigator, &SSDBData::CancelUpdate, this, [this] { m_ergebnis->setDataChanged(false); });
    connect(m_navigator, &SSDBData::Update, this, [this] {
        // The order of the tests matters: Update runs only if something changed, and the jump to
        // the record just written only if it succeeded. This makes a newly added record the
        // current one. If LastModified fails, the position stays.
        if (m_ergebnis->DataChanged() && m_ergebnis->Update() && m_rs) {
            try {
                m_ergebnis->setBookmark(QVariant(m_rs->LastModified()));
            } catch (const DaoError&) {
            }
        }
        Data1_Reposition();
    });
    // The navigator asks nothing of its own: it deletes the current record.
    connect(m_navigator, &SSDBData::Delete, this, [this] {
        if (!m_ergebnis->AllowDelete() || m_ergebnis->AddNewMode() != 0)
            return;
        // Marks are removed first, because DeleteSelected would otherwise take a marked row in
        // place of the current one.
        m_ergebnis->selBookmarks().Clear();
        m_ergebnis->DeleteSelected();
        SpaltenEinrichten();
    });
    connect(m_navigator, &SSDBData::MouseMove, this,
            [this](int, int, double x, double y) { NavigationsTexte(*m_navigator, float(x), float(y)); });
    connect(m_ergebnis, &TDBGrid::RowColChange, this, [this] {
        Data1_Reposition();
        zaehlungAnzeigen();
    });
    connect(m_ergebnis, &TDBGrid::AnzahlGeaendert, this, [this] {
        Data1_Reposition();
        zaehlungAnzeigen();
    });
}

// Key handling for both grids. Setting taste to 0 consumes the key; leaving it unchanged lets the
// grid carry on with its own handling.
void frmAbfrage::TDBGrid1_KeyDown(int index, int& taste, int umschalt)
{
    TDBGrid* grid = Grid(index);
    Column* spalte = spalteVon(grid, grid->Col());
    const bool letzteSpalte = grid->Col() == grid->columns().Count() - 1;
    switch (taste) {
    case vkLeft:
    case vkRight:
        // On a filled, editable cell the arrow opens the editor instead of moving on: for "Kiel",
        // Left puts the caret at 0 and Right at 4. Empty or locked cells, and an editor already
        // open, keep the grid's normal behaviour.
        if (grid->AllowUpdate() && spalte && !spalte->Locked() && !grid->EditActive() && !spalte->Text().isEmpty()) {
            grid->setEditActive(true);
            grid->setSelLength(0);
            grid->setSelStart(taste == vkLeft ? 0 : int(spalte->Text().size()));
            taste = 0;
        }
        return;
    case vkDelete:
        if (index != 0 || !grid->AllowDelete() || grid->AddNewMode() != 0)
            return;
        if (umschalt != 0) {
            // Shift, Ctrl or Alt: the current row alone, at once.
            grid->selBookmarks().Clear();
            grid->DeleteSelected();
            SpaltenEinrichten();
            taste = 0;
            return;
        }
        // The question comes only for two or more marked rows outside the cell editor. After Yes
        // the key keeps its value, which lets the grid, or loeschen as the caller, go on deleting.
        if (!grid->EditActive() && grid->selBookmarks().Count() >= 2 &&
            MsgBox(QStringLiteral("Möchten Sie die markierten Datensätze löschen?\r\rMarkierte Datensätze: ") +
                       QString::number(grid->selBookmarks().Count()),
                   vbYesNo | vbQuestion, QStringLiteral("Daten löschen")) != vbYes) {
            taste = 0;
            grid->setFocus();
        }
        return;
    case vkF6:
        // F6 copies the value from the row above into the current cell. Row 0 is excluded because
        // there is no displayed row above it.
        if (grid->AllowUpdate() && spalte && !spalte->Locked() && grid->Row() > 0) {
            const QVariant darueber = grid->RowBookmark(grid->Row() - 1);
            if (!darueber.isNull())
                spalte->setValue(spalte->CellValue(darueber));
        }
        QApplication::processEvents();
        taste = 0;
        return;
    case vkReturn:
        if (umschalt & kUmschalt)
            return;
        // Three places where Enter leaves the grid like Tab, each in the last column: a new row
        // being entered, the last record of a result without adding, and the last parameter. For
        // 40 records the last position is 39. Elsewhere Enter stays with the grid.
        if ((grid->AllowAddNew() && grid->AddNewMode() != 0 && letzteSpalte) ||
            (index == 0 && !grid->AllowAddNew() && letzteSpalte && m_rs && grid->Bookmark() == grid->RowBookmark(grid->Row()) &&
             grid->LesezeichenVonPosition(grid->ApproxCount() - 1) == grid->Bookmark()) ||
            (index == 1 && letzteSpalte && m_parameterArray && grid->Bookmark().toInt() == m_parameterArray->UpperBound(1))) {
            TabTasteSenden();
            taste = 0;
        }
        return;
    // Escape works in stages: a changed row is reset first, an open but unchanged editor is left
    // to the grid, and with neither the key goes to the count or the window.
    case vkEscape:
        if (grid->DataChanged()) {
            grid->setDataChanged(false);
            if (m_neueAbfrage)
                taste = 0;
        } else if (!grid->EditActive()) {
            taste = 0;
            // While the result is counted, Esc stops the count; the next one closes.
            if (!zaehlungAnhalten())
                ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
        }
        return;
    default:
        return;
    }
}

// Checks typed text before it reaches a number or date column of the result grid. Values already
// converted, empty input and the parameter grid pass unchecked.
void frmAbfrage::TDBGrid1_BeforeColUpdate(int index, int nummer, bool& abbrechen)
{
    if (index != 0)
        return;
    Column* spalte = spalteVon(m_ergebnis, nummer);
    if (!spalte)
        return;
    const QVariant wert = spalte->Value();
    if (wert.typeId() != QMetaType::QString || wert.toString().isEmpty())
        return;
    const int typ = feldTyp(nummer);
    // Relies on DAO numbering the types from dbByte to dbDouble without a gap, with currency in
    // between; dbDate comes right after and is tested separately.
    const bool zahl = typ >= dao::dbByte && typ <= dao::dbDouble;
    const QString text = wert.toString();
    QString kopf;
    // Blanks around the input are ignored for the check, so " 12 " passes and "12a" does not. The
    // message shows the text as it was typed.
    if (zahl && !VbZahlLesen(text.trimmed()))
        kopf = QStringLiteral("Es wurde kein numerischer Wert eingegeben!");
    else if (typ == dao::dbDate && !VbDatumLesen(text.trimmed(), KurzesDatumsmuster()))
        kopf = QStringLiteral("Es wurde kein Datumswert eingegeben!");
    if (kopf.isEmpty())
        return;
    MsgBox(kopf + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!\r\rEingabesspalte: ") + spalte->Caption() +
               QStringLiteral("\rEingabewert:") + text,
           vbOKOnly, gAnwendungsTitel);
    // Refuses the update of this cell, so the wrong text does not reach the column.
    abbrechen = true;
}

// Replaces the grid's messages with the window's own. antwort is set to 0 where this handler has
// dealt with the error and left alone where the grid should go on.
void frmAbfrage::TDBGrid1_Error(int fehler, int& antwort)
{
    // With two or more rows marked, the deletion is done here row by row. With fewer, antwort
    // keeps its value and the grid continues.
    if (fehler == 6159) {
        if (m_ergebnis->selBookmarks().Count() >= 2) {
            antwort = 0;
            markierteLoeschen();
        }
        return;
    }
    if (fehler == TDBGrid::kUmwandlungsfehler) {
        // A typed text the column's type does not take: the cell check's message.
        Column* spalte = spalteVon(m_ergebnis, m_ergebnis->Col());
        bool abbrechen = false;
        if (spalte) {
            // Only number and date columns get the specific message; a conversion error in a
            // column of another type falls through to the general one below.
            const int typ = feldTyp(m_ergebnis->Col());
            if ((typ >= dao::dbByte && typ <= dao::dbDouble) || typ == dao::dbDate) {
                MsgBox((typ == dao::dbDate ? QStringLiteral("Es wurde kein Datumswert eingegeben!") : QStringLiteral("Es wurde kein numerischer Wert eingegeben!")) +
                           QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!\r\rEingabesspalte: ") + spalte->Caption() +
                           QStringLiteral("\rEingabewert:") + spalte->Text(),
                       vbOKOnly, gAnwendungsTitel);
                antwort = 0;
                abbrechen = true;
            }
        }
        if (abbrechen)
            return;
    }
    antwort = 0;
    QString text = QStringLiteral("Fehler beim Speichern der Datenzeile!\r");
    if (fehler == 16389) {
        text += QStringLiteral("Nr: 16389\rBeschreibung: ") + m_ergebnis->ErrorText();
    } else {
        const QList<DaoError>& liste = dao::DBEngine::Errors();
        // The first engine error is preferred for number and description. If there is none, the
        // grid's error code is shown with an empty description, followed by the grid's text.
        text += QStringLiteral("Nr: ") + QString::number(liste.isEmpty() ? fehler : liste.first().Number) + QStringLiteral("\rBeschreibung: ") +
                (liste.isEmpty() ? QString() : liste.first().Description) + QLatin1Char('\r') + m_ergebnis->ErrorText();
    }
    MsgBox(text, vbOKOnly, gAnwendungsTitel);
    m_ergebnis->setCol(m_ergebnis->Col());
    m_ergebnis->setFocus();
}

void frmAbfrage::TDBGrid1_RowColChange(int index)
{
    TDBGrid* grid = Grid(index);
    Column* s = spalteVon(grid, grid->Col());
    if (!s)
        return;
    // In the parameter grid the lock of the single column decides, in the result grid the update
    // right of the whole grid. An editable column reads "Eingabe Spalte: Wert", a read-only one
    // "Spalte: Wert".
    const bool aenderbar = index == 1 ? !s->Locked() : grid->AllowUpdate();
    HilfstextAnzeigen((aenderbar ? QStringLiteral("Eingabe ") : QString()) + QStringLiteral("Spalte: ") + s->Caption());
}
