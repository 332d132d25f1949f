// The data sheet's keys and the events of its grid and navigator: type checks, new rows, heading
// sort, the filter bar, the status text, data errors and deleting marked rows.
#include "frmTabelle.h"

#include "ActiveBar2.h"
#include "Dao.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "RecordsetQuelle.h"
#include "SSDBData.h"
#include "TDBGrid.h"
#include "VbFormat.h"
#include "mainwindow/frmMain.h"
#include "startup/Fenster.h"
#include "startup/GridProzeduren.h"
#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"
#include "startup/Start.h"
#include "startup/Symbolleiste.h"

#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <limits>

namespace {

// Single bits that can be combined: Shift with Ctrl gives 3. Handlers test one key with & or ask
// for "no modifier" with 0.
constexpr int kUmschalt = 1, kStrg = 2, kAlt = 4;
// Virtual-key codes, as the grid reports its keys.
constexpr int vkReturn = 13, vkEscape = 27, vkLeft = 37, vkRight = 39, vkDelete = 46, vkR = 82, vkF5 = 116, vkF6 = 117,
              vkF7 = 118, vkF8 = 119, vkF11 = 122;

// Translates just the keys that Form_KeyUp handles. The result 0 stands for any other key, and
// keyReleaseEvent then leaves it alone.
int virtuelleTaste(int qtTaste)
{
    switch (qtTaste) {
    case Qt::Key_F5: return vkF5;
    case Qt::Key_F8: return vkF8;
    case Qt::Key_F11: return vkF11;
    case Qt::Key_R: return vkR;
    default: return 0;
    }
}
// Number of the message the grid posts to itself when the filter bar changes; TDBGrid1_PostEvent
// reacts to this one only.
constexpr int kFilterNachricht = 1;

int umschaltBits(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? kUmschalt : 0) | (m & Qt::ControlModifier ? kStrg : 0) | (m & Qt::AltModifier ? kAlt : 0);
}

// A database default as the value a new row starts with: a text literal without its quotes, a
// number, today or now; other expressions are left to the engine when the row is saved.
QVariant vorgabewert(const QString& ausdruck)
{
    // Quotes are tested first, so a quoted "Date()" stays text. The length check keeps a lone
    // quote character from counting as both opening and closing quote.
    const QString a = ausdruck.trimmed();
    if (a.size() >= 2 && ((a.startsWith(QLatin1Char('"')) && a.endsWith(QLatin1Char('"'))) ||
                          (a.startsWith(QLatin1Char('\'')) && a.endsWith(QLatin1Char('\'')))))
        return a.mid(1, a.size() - 2);
    if (a.compare(QLatin1String("Date()"), Qt::CaseInsensitive) == 0)
        return QDateTime(QDate::currentDate(), QTime(0, 0));
    if (a.compare(QLatin1String("Now()"), Qt::CaseInsensitive) == 0)
        return QDateTime::currentDateTime();
    if (a.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || a.compare(QLatin1String("Wahr"), Qt::CaseInsensitive) == 0)
        return true;
    if (a.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || a.compare(QLatin1String("Falsch"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double zahl = a.toDouble(&ok);
    if (ok)
        return zahl;
    return QVariant();
}

} // namespace

void frmTabelle::gridVerbinden()
{
    connect(m_grid, &TDBGrid::KeyDown, this, &frmTabelle::TDBGrid1_KeyDown);
    connect(m_grid, &TDBGrid::KeyUp, this, &frmTabelle::Form_KeyUp);
    connect(m_grid, &TDBGrid::BeforeColUpdate, this,
            [this](int spalte, const QVariant&, bool& abbrechen) { TDBGrid1_BeforeColUpdate(spalte, abbrechen); });
    connect(m_grid, &TDBGrid::OnAddNew, this, &frmTabelle::TDBGrid1_OnAddNew);
    connect(m_grid, &TDBGrid::OnInit, this, &frmTabelle::TDBGrid1_OnInit);
    connect(m_grid, &TDBGrid::HeadClick, this, &frmTabelle::TDBGrid1_HeadClick);
    // The filter is not applied inside the event itself. Doing so re-binds the grid, so the work
    // is posted and runs in TDBGrid1_PostEvent once the grid has finished with the keystroke.
    connect(m_grid, &TDBGrid::FilterChange, this, [this] { m_grid->PostMsg(kFilterNachricht); });
    connect(m_grid, &TDBGrid::PostEvent, this, &frmTabelle::TDBGrid1_PostEvent);
    connect(m_grid, &TDBGrid::RowColChange, this, [this] { TDBGrid1_RowColChange(); });
    connect(m_grid, &TDBGrid::Error, this, &frmTabelle::TDBGrid1_Error);
    connect(m_grid, &TDBGrid::AfterDelete, this, [this] { FunktionenAktualisieren(); });
    // The grid reads large tables bit by bit; each new count refreshes the caption until the ">"
    // can go.
    connect(m_grid, &TDBGrid::AnzahlGeaendert, this, &frmTabelle::Data1_Reposition);
    connect(m_grid, &TDBGrid::AfterUpdate, this, [this] {
        SummenspaltenBerechnen();
        Data1_Reposition();
    });
    // Number formats depend on the fields of the recordset, so they are applied again whenever the
    // grid gets a new source.
    connect(m_grid, &TDBGrid::DataSourceChanged, this, [this] {
        if (m_rs)
            ZahlenspaltenFormatieren(*m_grid, *m_rs);
    });
    connect(m_grid, &TDBGrid::FetchScrollTips, this,
            [this](int spalte, const QVariant& lesezeichen, int leiste, QString& tip) {
                // The tip stays empty unless leiste is 2 and the column index is valid. It then
                // shows the column's caption and its text in the row the bookmark names, for
                // example "Ort: Berlin".
                tip.clear();
                Column* s = spalte >= 0 && spalte < m_grid->columns().Count() ? m_grid->columns()[spalte] : nullptr;
                if (leiste == 2 && s)
                    tip = s->Caption() + QStringLiteral(": ") + s->CellText(lesezeichen);
            });
}

void frmTabelle::navigatorVerbinden()
{
    auto seite = [this](int richtung) {
        // A page is one row less than is visible, so one row of the old page stays in view, and at
        // least 1 so that a tiny window still moves. With 20 visible rows, position 30 leads to 49
        // forwards and 11 backwards; position 5 backwards stops at 0.
        const qint64 schritt = std::max(1, m_grid->VisibleRows() - 1);
        const qint64 jetzt = m_rs ? m_rs->AbsolutePosition() : 0;
        qint64 ziel = std::max<qint64>(0, jetzt + richtung * schritt);
        QVariant lz = m_grid->LesezeichenVonPosition(ziel);
        // No bookmark for the target means the page would reach past the end, so the last row is
        // taken instead.
        if (lz.isNull() && richtung > 0)
            m_grid->MoveLast();
        else
            m_grid->setBookmark(lz);
        Data1_Reposition();
    };
    connect(m_navigator, &SSDBData::MoveFirst, this, [this] { m_grid->MoveFirst(); Data1_Reposition(); });
    connect(m_navigator, &SSDBData::MoveLast, this, [this] { m_grid->MoveLast(); Data1_Reposition(); });
    connect(m_navigator, &SSDBData::MovePrevious, this, [this] { bewegen(-1); });
    connect(m_navigator, &SSDBData::MoveNext, this, [this] { bewegen(1); });
    connect(m_navigator, &SSDBData::MovePreviousPage, this, [seite] { seite(-1); });
    connect(m_navigator, &SSDBData::MoveNextPage, this, [seite] { seite(1); });
    connect(m_navigator, &SSDBData::AddNew, this, [this] {
        if (m_nurLesen)
            return;
        // The mode changes only if the grid really started a row, as in neuerDatensatz.
        if (m_grid->NeueZeileBeginnen())
            EingabeModusSetzen(false);
    });
    connect(m_navigator, &SSDBData::CancelUpdate, this, [this] {
        // Discards the edit in either mode. Only a row being added also needs the toolbar switched
        // back.
        m_grid->setDataChanged(false);
        if (m_eingabemodus) {
            EingabeModusSetzen(true);
            FunktionenAktualisieren();
        }
    });
    connect(m_navigator, &SSDBData::Update, this, [this] {
        if (m_eingabemodus)
            neuenDatensatzSpeichern();
        else
            zeileSpeichernWennGeaendert();
    });
    // The navigator asks nothing of its own: it deletes the current record.
    connect(m_navigator, &SSDBData::Delete, this, [this] {
        if (m_nurLesen || m_grid->AddNewMode() != 0)
            return;
        // With the marks cleared, DeleteSelected takes the current row; otherwise it would go for
        // the marked ones.
        m_grid->selBookmarks().Clear();
        m_grid->DeleteSelected();
        FunktionenAktualisieren();
        Data1_Reposition();
    });
    connect(m_navigator, &SSDBData::MouseMove, this,
            [this](int, int, double x, double y) { NavigationsTexte(*m_navigator, float(x), float(y)); });
}

void frmTabelle::keyReleaseEvent(QKeyEvent* ereignis)
{
    // The grid reports its own keys through KeyUp; this takes those of the other controls.
    QWidget* fokus = QApplication::focusWidget();
    int taste = virtuelleTaste(ereignis->key());
    if (taste && !(fokus && (fokus == m_grid || m_grid->isAncestorOf(fokus))))
        Form_KeyUp(taste, umschaltBits(ereignis->modifiers()));
    // Passed on in every case, so the base class still sees keys the sheet has handled.
    QWidget::keyReleaseEvent(ereignis);
}

// Handles the sheet's function keys on release, both from the grid and from keyReleaseEvent.
// Setting taste to 0 tells the caller that the key is used up; a return without it leaves the key
// to the grid.
void frmTabelle::Form_KeyUp(int& taste, int umschalt)
{
    const int bearbeitung = m_rs ? m_rs->EditMode() : dao::dbEditNone;
    switch (taste) {
    case vkF5:
        // No search list while a row is being added: jumping to another record would leave the
        // unfinished row.
        if (bearbeitung == dao::dbEditAdd)
            return;
        taste = 0;
        suchlisteZeigen();
        return;
    case vkF8:
        // Sorting re-opens the recordset, so it is refused while an edit is pending in the
        // recordset or in the grid.
        if (bearbeitung != dao::dbEditNone || m_grid->DataChanged())
            return;
        taste = 0;
        sortierungEinstellen();
        m_grid->setFocus();
        return;
    case vkF11:
        FensterAktivieren(this);
        taste = 0;
        return;
    case vkR:
        if (!(umschalt & kAlt))
            return;
        taste = 0;
        // Alt+R throws away the changes to the current row and reads it again. In add mode there
        // is no stored row to read, so the key is consumed without effect.
        if (!m_eingabemodus) {
            m_grid->setDataChanged(false);
            m_grid->RefetchRow();
        }
        return;
    default:
        return;
    }
}

// Handles keys before the grid does; taste = 0 keeps the grid from acting on the key as well.
// loeschen() also calls this with the Delete key and reads taste afterwards as the user's answer,
// so the Delete branch must keep that meaning.
void frmTabelle::TDBGrid1_KeyDown(int& taste, int umschalt)
{
    Column* spalte = m_grid->Col() >= 0 && m_grid->Col() < m_grid->columns().Count() ? m_grid->columns()[m_grid->Col()] : nullptr;
    switch (taste) {
    case vkLeft:
    case vkRight:
        // An arrow key on a filled, unlocked cell opens it for editing instead of moving on: Left
        // puts the caret before the text, Right behind it, at 6 for "Berlin". In all other cases
        // the key keeps its normal effect in the grid.
        if (spalte && !m_grid->EditActive() && !spalte->Locked() && !m_grid->FilterActive() && !spalte->Text().isEmpty()) {
            const int laenge = int(spalte->Text().size());
            m_grid->setEditActive(true);
            m_grid->setSelLength(0);
            m_grid->setSelStart(taste == vkLeft ? 0 : laenge);
            taste = 0;
        }
        return;
    case vkDelete:
        // In the filter bar Delete belongs to the filter text. The marks are cleared so that no
        // rows can be meant by it.
        if (m_grid->FilterActive()) {
            m_grid->selBookmarks().Clear();
            return;
        }
        if (m_grid->AddNewMode() != 0 || m_nurLesen)
            return;
        if (umschalt != 0) {
            // Shift, Ctrl or Alt: the current row alone, at once.
            m_grid->selBookmarks().Clear();
            m_grid->selBookmarks().Add(m_grid->Bookmark());
            m_grid->DeleteSelected();
            taste = 0;
            return;
        }
        // Several rows go only after a question. On "no" the key is swallowed; on "yes" it is
        // passed on, and TDBGrid1_Error answers the grid's error 6159 by calling
        // markierteLoeschen.
        if (!m_grid->EditActive() && m_grid->selBookmarks().Count() >= 2) {
            const int antwort = MsgBox(QStringLiteral("Möchten Sie die markierten Datensätze löschen?\r\rMarkierte Datensätze: ") +
                                           QString::number(m_grid->selBookmarks().Count()),
                                       vbYesNo | vbQuestion, QStringLiteral("Daten löschen"));
            if (antwort != vbYes) {
                taste = 0;
                m_grid->setFocus();
            }
        }
        return;
    case vkF6:
        if (m_grid->FilterActive() || !spalte) {
            taste = 0;
            return;
        }
        // F6 takes over the value of the cell above. The first visible row has none above it, and
        // a locked column is left as it is.
        if (m_grid->Row() > 0) {
            const QVariant darueber = m_grid->RowBookmark(m_grid->Row() - 1);
            if (!darueber.isNull() && !spalte->Locked())
                spalte->setValue(spalte->CellValue(darueber));
        }
        QApplication::processEvents();
        taste = 0;
        return;
    case vkF7:
        // F7 enters today's date, with the time at midnight, and only in an unlocked date column.
        if (!m_grid->FilterActive() && spalte && !spalte->Locked() && feldTyp(spalte->DataField()) == dao::dbDate)
            spalte->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        return;
    case vkEscape:
        // Escape works in stages. Changed data is discarded first, which also ends add mode. With
        // nothing changed and neither a cell nor the filter bar open, it acts like "Schließen",
        // which discards a new row in add mode and otherwise closes the window.
        if (m_grid->DataChanged()) {
            m_grid->setDataChanged(false);
            if (m_eingabemodus) {
                EingabeModusSetzen(true);
                FunktionenAktualisieren();
                taste = 0;
            }
        } else if (!m_grid->EditActive() && !m_grid->FilterActive()) {
            taste = 0;
            ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
        }
        return;
    case vkReturn:
        // Shift+Return inserts a line break into an open cell. TDBGrid1_RowColChange sets marquee
        // style 2 for memo columns and 6 for the others, so the test for 6 limits this to memo
        // fields.
        if ((umschalt & kUmschalt) && m_grid->MarqueeStyle() != 6 && m_grid->EditActive())
            m_grid->setSelText(QStringLiteral("\r\n"));
        return;
    default:
        return;
    }
}

// The Part's message for an entry that is no number or no date: the grid refuses such text before
// it is written (error 3421) and keeps it in the cell; the window names what was expected.
bool frmTabelle::eingabeFehlerMelden(Column* spalte, const QString& text)
{
    const int typ = feldTyp(spalte->DataField());
    QString kopf, bereich;
    // The range tests rely on the order of the DAO type constants, with Byte, Integer and Long in
    // a row and Double closing the number types. An entry of 300 in a Byte column reads as a
    // number and gets the range 0 to 255; "abc" falls through to the "no number" message.
    if (typ >= dao::dbByte && typ <= dao::dbLong && VbZahlLesen(text.trimmed(), VbGebiet(), spalte->NumberFormat())) {
        // A number the field cannot hold: said with the field's range, not as "no number".
        const QLocale de;
        const qint64 von = typ == dao::dbByte ? 0 : typ == dao::dbInteger ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 bis = typ == dao::dbByte ? 255 : typ == dao::dbInteger ? 32767 : std::numeric_limits<qint32>::max();
        kopf = QStringLiteral("Die Zahl liegt außerhalb des Wertebereichs des Feldes!");
        bereich = QStringLiteral("\rErlaubt: ganze Zahlen von ") + de.toString(von) + QStringLiteral(" bis ") + de.toString(bis);
    } else if (typ >= dao::dbByte && typ <= dao::dbDouble)
        kopf = QStringLiteral("Es wurde kein numerischer Wert eingegeben!");
    else if (typ == dao::dbDate)
        kopf = QStringLiteral("Es wurde kein Datumswert eingegeben!");
    else
        return false;
    MsgBox(kopf + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!\r\rEingabesspalte: ") + spalte->Caption() +
               QStringLiteral("\rEingabewert:") + text + bereich,
           vbOKOnly, gAnwendungsTitel);
    // True means the user has been told, so the caller suppresses the grid's own message or
    // cancels the update. For other field types the function returns false without showing
    // anything.
    return true;
}

void frmTabelle::TDBGrid1_BeforeColUpdate(int index, bool& abbrechen)
{
    Column* spalte = m_grid->columns()[index];
    if (!spalte)
        return;
    const QVariant wert = spalte->Value();
    // The grid has converted the entry by the field's type; a text that reached a number or date
    // column here did not convert.
    if (wert.typeId() != QMetaType::QString || wert.toString().isEmpty())
        return;
    // Empty text was let through above, so a cell can be cleared. Text that can still be read as a
    // number or date passes too; the update is cancelled only when eingabeFehlerMelden has shown
    // its message.
    const int typ = feldTyp(spalte->DataField());
    const bool zahl = typ >= dao::dbByte && typ <= dao::dbDouble;
    if ((zahl && !VbZahlLesen(wert.toString().trimmed())) ||
        (typ == dao::dbDate && !VbDatumLesen(wert.toString().trimmed(), KurzesDatumsmuster())))
        abbrechen = eingabeFehlerMelden(spalte, wert.toString());
}

void frmTabelle::TDBGrid1_OnAddNew()
{
    // The grid can also start a new row on its own, when the user types in the empty last row, so
    // the mode is switched here if no command has done it.
    if (!m_eingabemodus)
        EingabeModusSetzen(false);
    if (!m_datenbankVorgaben || !gDatenbank || !m_rs)
        return;
    for (int i = 0; i < m_grid->columns().Count(); ++i) {
        Column* s = m_grid->columns()[i];
        // One try per column: a field whose default cannot be read is skipped, and the remaining
        // columns still get theirs.
        try {
            if (!m_rs->GetFields().Contains(s->DataField()))
                continue;
            const dao::Field& feld = m_rs->GetFields()[s->DataField()];
            // Defaults belong to the table behind the query, so the field is traced back to its
            // source. A calculated column has no source table and gets no default.
            if (feld.SourceTable().isEmpty() || feld.SourceField().isEmpty())
                continue;
            const QString vorgabe =
                gDatenbank->GetTableDefs()[feld.SourceTable()].GetFields()[feld.SourceField()].DefaultValue();
            if (vorgabe.isEmpty() || s->Locked())
                continue;
            const QVariant wert = vorgabewert(vorgabe);
            if (wert.isValid())
                s->setValue(wert);
        } catch (const DaoError&) {
        }
    }
}

// Creates the two heading styles that TDBGrid1_HeadClick assigns by name, so the names must match
// there. They inherit from "Heading" and add the picture, for example SortAufsteigend.bmp; if the
// file is not found, the style exists without an arrow.
void frmTabelle::TDBGrid1_OnInit()
{
    for (const char* name : {"Aufsteigend", "Absteigend"}) {
        Style stil = m_grid->AddStyle(QLatin1String(name));
        stil.setParent(QStringLiteral("Heading"));
        const QString datei = DateiOhneGrossKleinFinden(gGrafikPfad, QStringLiteral("Sort") + QLatin1String(name) + QStringLiteral(".bmp"));
        if (!datei.isEmpty())
            stil.setForegroundPicture(QPixmap(datei));
        stil.setForegroundPicturePosition(3);
        stil.setTransparentForegroundPicture(true);
    }
}

void frmTabelle::TDBGrid1_HeadClick(int index)
{
    Column* spalte = m_grid->columns()[index];
    // Memo columns are not sorted; a click on their heading does nothing.
    if (!spalte || !m_rs || feldTyp(spalte->DataField()) == dao::dbMemo)
        return;
    // The current row is saved first, because re-opening would lose its changes. If the save fails
    // and the changes are still there, the sort is called off.
    if (!m_grid->Update() && m_grid->DataChanged())
        return;
    // A second click on the same heading reverses the direction, while another column keeps the
    // last one used. With no direction set before, clicking A, A, B, B sorts ASC, DESC, DESC, ASC.
    if (spalte->DataField() != m_sortFeld) {
        m_sortFeld = spalte->DataField();
        if (m_sortRichtung.isEmpty())
            m_sortRichtung = QStringLiteral("ASC");
    } else {
        m_sortRichtung = m_sortRichtung == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    }
    QString sql;
    SqlSortierungSetzen(m_aktuellesSql, sql, m_sortFeld, m_sortRichtung);
    // Binding a new recordset can scroll the grid back to the left, so the first visible column is
    // noted here and restored below.
    const int links = m_grid->LeftCol();
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            auto rs = dynasetOeffnen(sql);
            // The columns are to be kept (true): spalte is used again below for the arrow, and the
            // user's layout stays.
            anbinden(rs, true);
            m_aktuellesSql = sql;
            // All headings go back to the plain style first, so that only the sorted column shows
            // an arrow.
            for (int i = 0; i < m_grid->columns().Count(); ++i)
                m_grid->columns()[i]->setHeadingStyle(QStringLiteral("Heading"));
            spalte->setHeadingStyle(m_sortRichtung == QLatin1String("ASC") ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend"));
        } catch (const DaoError& e) {
            QGuiApplication::restoreOverrideCursor();
            MsgBox(QStringLiteral("Fehler beim Sortieren!\r\rFehler: ") + QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") +
                       e.Description,
                   vbOKOnly, gAnwendungsTitel);
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
        QGuiApplication::restoreOverrideCursor();
    }
    m_grid->setLeftCol(links);
    FunktionenAktualisieren();
    Data1_Reposition();
}

void frmTabelle::TDBGrid1_PostEvent(int nachricht)
{
    if (nachricht != kFilterNachricht || !m_rs)
        return;
    const int spalte = m_grid->Col();
    Column* s = spalte >= 0 && spalte < m_grid->columns().Count() ? m_grid->columns()[spalte] : nullptr;
    const QString filtertext = s ? s->FilterText() : QString();
    const QString bedingung = FilterAusDatensatz(*m_grid, *m_rs, false);
    // An unchanged condition needs no new query. This also ends the round if restoring the filter
    // text below raises another change message.
    if (bedingung == m_filterBedingung)
        return;
    m_filterBedingung = bedingung;
    // SuchbedingungAnwenden returns at once unless this is set; normally a search started by the
    // user does that.
    m_suchStatus.Aktion = true;
    SuchbedingungAnwenden();
    // Re-binding takes the user out of the filter cell, so column, filter mode and text are put
    // back and typing can go on.
    if (s && m_grid->FilterBar()) {
        m_grid->setCol(spalte);
        m_grid->setFilterActive(true);
        s->setFilterText(filtertext);
        // Aims well past the last character, 103 for a text of three, to leave the caret at the
        // end. It is set again after the waiting events have run, since those can move it.
        m_grid->setSelStart(int(filtertext.size()) + 100);
        QApplication::processEvents();
        m_grid->setSelStart(int(filtertext.size()) + 100);
    }
}

void frmTabelle::statusTextSetzen(const QString& text)
{
    // A sheet with a status line of its own writes there and leaves the main window alone.
    // Otherwise the text goes to the main window without its ampersands, which mark shortcut
    // letters in captions.
    if (m_statuszeile) {
        if (ABTool* t = m_toolbar->tool(kBandStatusleiste, kToolHilfstext)) {
            t->setCaption(text);
            if (t->band())
                t->band()->refresh();
        }
        return;
    }
    if (frmMain* haupt = frmMain::Instanz())
        haupt->Hilfe(QString(text).remove(QLatin1Char('&')));
}

void frmTabelle::TDBGrid1_RowColChange()
{
    Column* s = m_grid->Col() >= 0 && m_grid->Col() < m_grid->columns().Count() ? m_grid->columns()[m_grid->Col()] : nullptr;
    if (s) {
        // A sheet that takes no input says why.
        const QString grund = NurLesenGrund();
        statusTextSetzen((s->Locked() || m_nurLesen ? QStringLiteral("Anzeige") : QStringLiteral("Eingabe")) + QStringLiteral(" Spalte: ") +
                         s->Caption() + QStringLiteral(" Datenfeld: ") + s->DataField() +
                         (grund.isEmpty() ? QString() : QString::fromUtf8(" \u2013 schreibgeschützt: ") + grund));
        // The marquee style is more than looks: the Return branch of TDBGrid1_KeyDown reads it to
        // recognise memo columns.
        m_grid->setMarqueeStyle(feldTyp(s->DataField()) == dao::dbMemo ? 2 : 6);
    }
    // The grid has left the new row although the sheet is still in add mode, for instance because
    // the user moved to another row. The toolbar follows here.
    if (m_grid->AddNewMode() == 0 && m_eingabemodus) {
        EingabeModusSetzen(true);
        FunktionenAktualisieren();
    }
    Data1_Reposition();
}

void frmTabelle::TDBGrid1_Error(int fehler, int& antwort)
{
    // Error 6159 with two or more marks hands the deletion to markierteLoeschen; an answer of 0
    // suppresses the grid's own message. With fewer marks the grid reports the error itself.
    if (fehler == 6159) {
        if (m_grid->selBookmarks().Count() >= 2) {
            antwort = 0;
            markierteLoeschen();
        }
        return;
    }
    if (fehler == TDBGrid::kUmwandlungsfehler) {
        Column* spalte = m_grid->Col() >= 0 && m_grid->Col() < m_grid->columns().Count() ? m_grid->columns()[m_grid->Col()] : nullptr;
        // The grid's message is suppressed only if the window has shown its own. For a field that
        // is neither number nor date the answer stays unchanged.
        if (spalte && eingabeFehlerMelden(spalte, spalte->Text()))
            antwort = 0;
        return;
    }
    antwort = 0;
    QString text = QStringLiteral("Fehler beim Speichern der Datenzeile!\r");
    // For this number the grid's text alone is shown. Other errors are described by the first
    // entry of the engine's error list, if there is one, followed by the grid's text.
    if (fehler == 16389) {
        text += QStringLiteral("Nr: ") + QString::number(fehler) + QStringLiteral("\rBeschreibung: ") + m_grid->ErrorText();
    } else {
        const QList<DaoError>& fehlerliste = dao::DBEngine::Errors();
        if (!fehlerliste.isEmpty())
            text += QStringLiteral("Nr: ") + QString::number(fehlerliste.first().Number) + QStringLiteral("\rBeschreibung: ") +
                    fehlerliste.first().Description + QLatin1Char('\r');
        else
            text += QStringLiteral("Nr: ") + QString::number(fehler) + QLatin1Char('\r');
        text += m_grid->ErrorText();
    }
    MsgBox(text, vbOKOnly, gAnwendungsTitel);
    m_grid->setCol(m_grid->Col());
    m_grid->setFocus();
}

// Deletes exactly the marked rows, one by one; rows that could not be deleted are reported.
void frmTabelle::markierteLoeschen()
{
    // Counted now because the marks are cleared before the closing message needs the number.
    const int markiert = m_grid->selBookmarks().Count();
    int geloescht = 0;
    int fehlgeschlagen = 0;
    DaoError ersterFehler(0, QString());
    // A clone has its own current record but shares bookmarks with the original, so the marks fit
    // it and the sheet's recordset does not move while rows are deleted.
    auto klon = m_rs ? m_rs->Clone() : nullptr;
    if (!klon)
        return;
    for (const QVariant& lesezeichen : m_grid->selBookmarks().liste()) {
        try {
            klon->SetBookmark(lesezeichen.toByteArray());
            klon->Delete();
            ++geloescht;
        } catch (const DaoError& e) {
            // Only the first error is kept for the message; later ones just raise the count, and
            // the loop goes on with the next row.
            if (fehlgeschlagen++ == 0)
                ersterFehler = e;
        }
    }
    try {
        // The clone still stands on the last row handled, so it moves to a neighbour that remains.
        // With the last two of five rows deleted, MoveNext runs off the end and MoveLast lands on
        // the third. If no row is left, the move raises an error, which is swallowed, and ziel
        // stays invalid.
        klon->MoveNext();
        if (klon->Eof())
            klon->MoveLast();
        if (klon->BOF())
            klon->MoveFirst();
    } catch (const DaoError&) {
    }
    QVariant ziel;
    try {
        if (!klon->Eof() && !klon->BOF())
            ziel = klon->Bookmark();
    } catch (const DaoError&) {
    }
    klon->Close();
    // The marks name rows that may be gone, so they are cleared before the grid reads its source
    // again. HoldFields carries the column layout over, and setting the same source anew makes the
    // grid reload.
    m_grid->selBookmarks().Clear();
    m_grid->HoldFields();
    m_grid->setDatenquelle(std::static_pointer_cast<Zeilenquelle>(m_quelle));
    if (ziel.isValid())
        m_grid->setBookmark(ziel);
    // Shown once for all failures, for example "2 von 5", with the first error as the explanation.
    if (fehlgeschlagen > 0)
        MsgBox(QString::number(fehlgeschlagen) + QStringLiteral(" von ") + QString::number(markiert) +
                   QStringLiteral(" markierten Datensätzen konnten nicht gelöscht werden!\r\rNr: ") + QString::number(ersterFehler.Number) +
                   QStringLiteral("\rBeschreibung: ") + ersterFehler.Description,
               vbOKOnly | vbExclamation, gAnwendungsTitel);
    Q_UNUSED(geloescht);
    FunktionenAktualisieren();
    Data1_Reposition();
    m_grid->setFocus();
}
