// The mask window's record commands: the toolbar band, entry mode, the tool states, re-opening
// after a search, what follows a change of the current record, and the record navigator.
#include "frmMaske.h"
#include "MaskenElemente.h"
#include "MaskenUntertabelle.h"

#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "Dao.h"
#include "DataControl.h"
#include "Meldungen.h"
#include "SSDBData.h"
#include "mainwindow/frmMain.h"
#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"
#include "startup/Symbolleiste.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <algorithm>
#include <QGuiApplication>

namespace {

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to a
// scope keeps it balanced when an exception leaves the block.
struct Sanduhr {
    Sanduhr() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QGuiApplication::restoreOverrideCursor(); }
};

// Accepts a null recordset, and an error while asking counts as dbEditNone, so callers can compare
// the result without a check of their own.
int bearbeitungsmodus(const std::shared_ptr<dao::Recordset>& rs)
{
    try {
        return rs ? rs->EditMode() : dao::dbEditNone;
    } catch (const DaoError&) {
        return dao::dbEditNone;
    }
}

// Jet's RecordCount counts the records reached so far, so any record makes it above 0.
bool hatDatensaetze(const std::shared_ptr<dao::Recordset>& rs)
{
    try {
        // Outside of adding, only BOF and Eof together mean an empty recordset; one alone just
        // means the position stands before the first or after the last record. A null recordset or
        // a DAO error counts as having no records.
        return rs && (rs->EditMode() == dao::dbEditAdd ? rs->RecordCount() > 0 : !(rs->BOF() && rs->Eof()));
    } catch (const DaoError&) {
        return false;
    }
}

} // namespace

// Dispatches by lower-cased tool name, not by caption: EingabeModusSetzen relabels "Neu" to
// "Speichern" and "Schließen" to "Abbruch" while the names stay. What those two tools do is
// therefore decided by the recordset's edit mode. An unknown name does nothing.
void frmMaske::ActiveBar21_ToolClick(const QString& werkzeug)
{
    const QString befehl = werkzeug.toLower();
    const auto rs = m_data->Recordset();
    if (befehl == QString::fromUtf8("schließen")) {
        // With anything pending, the tool cancels the edit and leaves the window open; only with
        // no edit pending does it close the frame.
        if (bearbeitungsmodus(rs) == dao::dbEditNone)
            Rahmen()->close();
        else
            abbrechen();
    } else if (befehl == QLatin1String("neu") || befehl == QLatin1String("neukopie")) {
        // While a new record is pending, both names save it instead of starting another one.
        if (bearbeitungsmodus(rs) == dao::dbEditAdd)
            neuenDatensatzSpeichern();
        else
            neuerDatensatz(befehl == QLatin1String("neukopie"));
    } else if (befehl == QString::fromUtf8("löschen")) {
        loeschen();
    } else if (befehl == QLatin1String("suchen")) {
        suchen();
    } else if (befehl == QLatin1String("vor")) {
        m_data->MoveNext();
    } else if (befehl == QString::fromUtf8("zurück")) {
        m_data->MovePrevious();
    } else if (befehl == QLatin1String("kopie")) {
        kopieren();
    } else if (befehl == QLatin1String("druckenmaske") || befehl == QLatin1String("druckenreport")) {
        const bool maske = befehl == QLatin1String("druckenmaske");
        // A pending new record goes to the print without being saved. Otherwise the edits are
        // written first, and a refused save ends the command, so the printout does not differ from
        // the stored record.
        if (bearbeitungsmodus(rs) != dao::dbEditAdd && !lesezeichenAufSichSelbst())
            return;
        // The services are looked up at each click; one that is not set leads to the message
        // instead of a call.
        const auto& dienst = maske ? MaskenDruck().DruckenMaske : MaskenDruck().DruckenReport;
        if (dienst)
            dienst(*this);
        else
            MsgBox(maske ? QStringLiteral("Der Maskendruck ist in dieser Version noch nicht verfügbar.")
                         : QStringLiteral("Der Reportdruck ist in dieser Version noch nicht verfügbar."),
                   vbOKOnly | vbInformation, gAnwendungsTitel);
        activateWindow();
    }
}

// Saves the pending changes of the current record by setting its bookmark to itself; false
// when the save was refused (the message has been shown, the edits stay).
bool frmMaske::lesezeichenAufSichSelbst()
{
    const auto rs = m_data->Recordset();
    if (!rs)
        return false;
    try {
        // Without a current record there is nothing to save, which counts as success, so callers
        // carry on. Only a missing recordset or a refused save gives false.
        if (rs->BOF() || rs->Eof())
            return true;
        // The bookmark is set on the data control, not on the recordset, because the input
        // elements are bound to the control and are written through it.
        return m_data->SetBookmark(rs->Bookmark());
    } catch (const DaoError&) {
        return true;
    }
}

// Drops the pending edit or new record and brings the window back to browsing. The steps depend on
// their order: the recordset gives up its edit first, then the elements are filled again from it,
// then tools and dependent displays follow.
void frmMaske::abbrechen()
{
    const auto rs = m_data->Recordset();
    try {
        if (rs && rs->EditMode() != dao::dbEditNone)
            rs->CancelUpdate();
    } catch (const DaoError&) {
    }
    // The changed flag is what makes a later move or close save the record, so it has to go
    // together with the cancelled edit.
    m_data->setDatensatzGeaendert(false);
    m_data->UpdateControls();
    // This must precede FunktionenAktualisieren: it enables the main page regardless of the data,
    // and the next call disables it again when the table has no records.
    EingabeModusSetzen(true);
    FunktionenAktualisieren();
    Data1_Reposition();
}

// Starts a new record, empty or filled from the current one, and switches the window to entry
// mode. The record stays pending until it is saved, cancelled or left. A locked mask ignores the
// call, whichever tool or navigator button it came from.
void frmMaske::neuerDatensatz(bool alsKopie)
{
    const auto rs = m_data->Recordset();
    if (!rs || m_editiersperre)
        return;
    QList<QVariant> werte;
    if (alsKopie) {
        try {
            if (rs->BOF() || rs->Eof())
                return;
            // The saved values: pending changes go into the record first.
            if (!lesezeichenAufSichSelbst())
                return;
            // The values are collected before AddNew, because afterwards the same Fields object
            // shows the new record's buffer instead of the source record.
            for (int i = 0; i < rs->GetFields().Count(); ++i)
                werte << rs->GetFields()[i].Value();
        } catch (const DaoError&) {
            return;
        }
    }
    if (!m_data->AddNew())
        return;
    if (alsKopie) {
        dao::Fields& felder = rs->GetFields();
        for (int i = 0; i < werte.size() && i < felder.Count(); ++i) {
            try {
                // Counter fields are skipped so the copy gets its own number, and fields that
                // cannot be written are left alone.
                if (!(felder[i].Attributes() & dao::dbAutoIncrField) && felder[i].DataUpdatable())
                    felder[i].SetValue(werte[i]);
            } catch (const DaoError&) {
                // A field that does not take the copied value keeps its default.
            }
        }
        // The values were set in the recordset directly, behind the elements, so the elements have
        // to be filled from it. Pictures, computed texts and the navigator caption are refreshed
        // below for the same reason.
        m_data->UpdateControls();
        // The copy holds data: leaving it or closing the window saves it as a typed new
        // record is saved; Esc and "Abbruch" drop it.
        m_data->setDatensatzGeaendert(true);
        if (m_bilderVorhanden)
            BilderAktualisieren();
        AnzeigeFormelnBerechnen(false);
        navigatorBeschriften();
    }
    EingabeModusSetzen(false);
}

// Success runs the same sequence as abbrechen, ending in Data1_Reposition, so sub-tables and
// computed texts show the stored record.
void frmMaske::neuenDatensatzSpeichern()
{
    if (m_data->UpdateRecord()) {
        EingabeModusSetzen(true);
        FunktionenAktualisieren();
        Data1_Reposition();
    } else {
        // The message has been shown; the new record stays pending with what was typed.
        EingabeModusSetzen(false);
    }
}

// Deletes the current record and chooses which one is shown next. An empty recordset skips the
// deletion and goes straight to nachLoeschen, which also runs when the deletion was refused.
void frmMaske::loeschen()
{
    const auto rs = m_data->Recordset();
    if (!rs || m_editiersperre)
        return;
    if (hatDatensaetze(rs)) {
        // -1 stands for "no stored record to delete": a pending new record, a position outside the
        // records, or an error while reading the position. In that case only the tool states are
        // refreshed.
        long long vorher = -1;
        try {
            if (rs->EditMode() != dao::dbEditAdd && !rs->BOF() && !rs->Eof())
                vorher = rs->AbsolutePosition();
        } catch (const DaoError&) {
        }
        if (vorher < 0) {
            FunktionenAktualisieren();
            return;
        }
        if (datensatzLoeschen()) {
            // The record before the deleted one becomes current; after the first, the new first.
            try {
                // The step back is taken only if the position did not change by itself. Deleting
                // position 4 and still reading 4 moves to 3; if 3 is read already, a further step
                // would skip a record. At position 0 no step is taken.
                if (hatDatensaetze(rs) && vorher > 0 && rs->AbsolutePosition() == vorher)
                    m_data->MovePrevious();
            } catch (const DaoError&) {
            }
        }
    }
    nachLoeschen();
}

// Deletes the current record and, before it, the rows its sub-tables list, all in one
// savepoint: when the record cannot be deleted, its rows come back.
bool frmMaske::datensatzLoeschen()
{
    // Without sub-tables there is just one record to delete, so no transaction is needed; without
    // a workspace none can be started.
    if (m_untertabellen->Anzahl() == 0 || !gArbeitsbereich)
        return m_data->Delete();
    // Remembers whether BeginTrans succeeded. If it failed, the deletion still goes ahead, but
    // neither CommitTrans nor Rollback may be called, as they would have no matching transaction.
    bool sicherung = false;
    try {
        gArbeitsbereich->BeginTrans();
        sicherung = true;
    } catch (const DaoError&) {
    }
    // Data1_Validate deletes the sub-table rows when it sees the delete action, so the transaction
    // has to be open before this call.
    const bool geloescht = m_data->Delete();
    if (sicherung) {
        try {
            if (geloescht)
                gArbeitsbereich->CommitTrans();
            else
                gArbeitsbereich->Rollback();
        } catch (const DaoError&) {
        }
    }
    // The grids are loaded again after the rollback so that they list the restored rows.
    if (!geloescht)
        m_untertabellen->UntertabellenLaden();
    return geloescht;
}

void frmMaske::nachLoeschen()
{
    // Only a recordset without records is refreshed; otherwise the position that loeschen arrived
    // at is left as it is.
    if (!hatDatensaetze(m_data->Recordset()))
        m_data->Refresh();
    FunktionenAktualisieren();
    navigatorBeschriften();
}

// Pending edits are written before the search starts, because applying its result closes the
// present recordset. A refused save therefore ends the search, and while a new record is being
// entered the command is ignored.
void frmMaske::suchen()
{
    const auto rs = m_data->Recordset();
    if (!rs || bearbeitungsmodus(rs) == dao::dbEditAdd)
        return;
    if (!lesezeichenAufSichSelbst())
        return;
    F3SucheStarten(m_suchStatus, this, *rs);
    SuchbedingungAnwenden();
}

// Saves first, so what is copied are the stored values; nothing is copied when the save is refused
// or no record is current.
void frmMaske::kopieren()
{
    const auto rs = m_data->Recordset();
    if (!rs || !lesezeichenAufSichSelbst())
        return;
    try {
        if (!rs->BOF() && !rs->Eof())
            DatensatzKopieren(m_zwischenablageformat, *rs);
    } catch (const DaoError&) {
    }
}

// True means browsing and false means entering a new record, the reverse of what the method name
// suggests. Besides the tools it switches the sub-tables and makes sure the main page can be used.
void frmMaske::EingabeModusSetzen(bool normalmodus)
{
    ABBand* band = m_toolbar->band(kBandMaskenfunktionen);
    if (band && band->visible()) {
        if (ABTool* neu = Werkzeug(QStringLiteral("Neu"))) {
            neu->setCaption(normalmodus ? QStringLiteral("Neu") : QStringLiteral("Speichern"));
            neu->setToolTipText(normalmodus ? QStringLiteral("Neuen Datensatz erzeugen") : QStringLiteral("Speichert den neuen Datensatz"));
        }
        if (ABTool* schliessen = Werkzeug(QString::fromUtf8("Schließen"))) {
            schliessen->setCaption(normalmodus ? QString::fromUtf8("Schließen") : QStringLiteral("Abbruch"));
            schliessen->setToolTipText(normalmodus ? QStringLiteral("Arbeitsfenster schließen")
                                                   : QStringLiteral("Eingabe abbrechen ohne Speicherung"));
        }
        // The toolbar variant decides which tools browsing offers. With 1, the copy and mask print
        // tools appear but "Vor" and "Zurück" do not; with 3, both groups appear; with other
        // values, neither. In entry mode all of them are hidden.
        const int m = m_funktionsleiste;
        const auto zeigen = [this](const char* name, bool an) {
            if (ABTool* t = Werkzeug(QString::fromUtf8(name)))
                t->setVisible(an);
        };
        const bool mitKopie = normalmodus && (m == 1 || m == 3);
        // A locked mask never shows the tools that change records.
        zeigen("Neukopie", mitKopie && !m_editiersperre);
        zeigen("Kopie", mitKopie);
        zeigen("DruckenMaske", mitKopie);
        zeigen("Löschen", normalmodus && !m_editiersperre);
        zeigen("Suchen", normalmodus);
        zeigen("DruckenReport", normalmodus);
        zeigen("Vor", normalmodus && m == 3);
        zeigen("Zurück", normalmodus && m == 3);
        for (int position : {2, 6, 11})
            if (ABTool* trenner = band->tool(position))
                trenner->setVisible(normalmodus);
    }
    m_toolbar->RecalcLayout();
    FokusZurueckgeben();
    // Sub-tables are locked while a new record is entered and show its rows afterwards.
    if (m_untertabellen->Anzahl() > 0)
        m_untertabellen->EingabeModus(normalmodus);
    // An empty table leaves the page disabled by FunktionenAktualisieren; without this line its
    // first record could not be typed in.
    if (!m_seite->isEnabled())
        m_seite->setEnabled(true);
}

void frmMaske::FunktionenAktualisieren()
{
    const auto rs = m_data->Recordset();
    const bool daten = hatDatensaetze(rs);
    // The page stays usable for a pending new record even when the table has no records yet.
    m_seite->setEnabled(daten || bearbeitungsmodus(rs) == dao::dbEditAdd);
    ABBand* band = m_toolbar->band(kBandMaskenfunktionen);
    if (band && band->visible()) {
        for (const char* name : {"Vor", "Zurück", "Neukopie", "DruckenReport", "DruckenMaske", "Löschen", "Kopie"})
            if (ABTool* t = Werkzeug(QString::fromUtf8(name)))
                t->setEnabled(daten);
        // Searching needs only a recordset, not records, so a search that found nothing can be
        // followed by another one.
        if (ABTool* t = Werkzeug(QStringLiteral("Suchen")))
            t->setEnabled(rs != nullptr);
    }
    m_toolbar->RecalcLayout();
}

void frmMaske::SuchbedingungAnwenden()
{
    if (!m_suchStatus.Aktion)
        return;
    dao::DBEngine::ClearErrors();
    {
        Sanduhr sanduhr;
        // The mask's own statement is the default, so SuchArt 0 reopens the mask without the
        // search. Above 0, SqlZerlegen is given the statement currently in use, which may already
        // carry an earlier condition.
        QString sql = m_sql;
        if (m_suchStatus.SuchArt > 0)
            SqlZerlegen(m_aktuellesSql, m_suchStatus.Bedingung, sql);
        try {
            // The new dynaset is opened before recordsetSetzen runs. If opening throws, the old
            // recordset and m_aktuellesSql are untouched and the window goes on with them.
            recordsetSetzen(dynasetOeffnen(sql), sql);
        } catch (const DaoError& e) {
            // Takes the wait cursor off while the message is shown. It is set again afterwards,
            // because the destructor of Sanduhr will restore once more.
            QGuiApplication::restoreOverrideCursor();
            MsgBox(QStringLiteral("Bei der Umsetzung der Suchbedingung ist ein Fehler aufgetreten!\r\rNr: ") + QString::number(e.Number) +
                       QStringLiteral("\rBeschreibung: ") + e.Description,
                   vbOKOnly, gAnwendungsTitel);
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    FunktionenAktualisieren();
}

// Swaps the recordset and keeps m_aktuellesSql in step with it, as the next search builds on that
// text. The old one is closed unless it is the very same object, which would otherwise be closed
// just before use.
void frmMaske::recordsetSetzen(std::shared_ptr<dao::Recordset> rs, const QString& sql)
{
    if (auto alt = m_data->Recordset(); alt && alt != rs) {
        try {
            alt->Close();
        } catch (const DaoError&) {
        }
    }
    m_aktuellesSql = sql;
    m_data->setRecordSource(sql);
    m_data->setRecordset(std::move(rs));
}

void frmMaske::Data1_Reposition()
{
    // Moves made while the window is still loading are ignored until it has been activated.
    if (!m_aktiviert)
        return;
    // Pictures, sub-tables and computed display texts follow the record here, in this order.
    if (m_bilderVorhanden)
        BilderAktualisieren();
    if (m_untertabellen->Anzahl() > 0)
        m_untertabellen->UntertabellenLaden();
    AnzeigeFormelnBerechnen(false);
    navigatorBeschriften();
    // A new record dropped by a move (nothing typed into it) ends entry mode.
    if (ABTool* neu = Werkzeug(QStringLiteral("Neu")); neu && neu->caption() == QLatin1String("Speichern") &&
                                                      bearbeitungsmodus(m_data->Recordset()) != dao::dbEditAdd)
        EingabeModusSetzen(true);
}

// Before the current record is left, saved or deleted. The check boxes, option sets and
// emptied numbers and dates are written by their binding together with the other elements,
// in every edit mode; an untouched check box (grey for a field without a value) is not
// written.
void frmMaske::Data1_Validate(int* aktion, int*)
{
    if (!m_aktiviert)
        return;
    const auto rs = m_data->Recordset();
    if (!rs)
        return;
    // The sub-tables: a deleted master takes its rows along (taken back with it when it stays);
    // otherwise a grid's unsaved row is written first, and one that cannot be stops the action,
    // so the row is not lost by a reload.
    if (m_untertabellen->Anzahl() > 0) {
        const bool ok = *aktion == DataControl::vbDataActionDelete ? m_untertabellen->DetailsLoeschen()
                                                                    : m_untertabellen->ZeilenSpeichern();
        if (!ok) {
            *aktion = DataControl::vbDataActionCancel;
            return;
        }
    }
    try {
        if (ABTool* vor = Werkzeug(QStringLiteral("Vor")))
            vor->setEnabled(!rs->Eof());
        if (ABTool* zurueck = Werkzeug(QString::fromUtf8("Zurück")))
            zurueck->setEnabled(!rs->BOF());
    } catch (const DaoError&) {
    }
}

// The caption stays empty when no navigator field is set, the recordset lacks it, no record is
// current or reading fails. A pending new record is read too, so a copy shows its text at once.
// lesezeichenSetzen reuses the caption as the bookmark's text.
void frmMaske::navigatorBeschriften()
{
    QString text;
    const auto rs = m_data->Recordset();
    try {
        if (rs && !m_navigatorFeld.isEmpty() && rs->GetFields().Contains(m_navigatorFeld) &&
            (rs->EditMode() == dao::dbEditAdd || (!rs->BOF() && !rs->Eof())))
            text = rs->GetFields()[m_navigatorFeld].Value().toString();
    } catch (const DaoError&) {
    }
    m_navigator->setCaption(text);
}

void frmMaske::navigatorVerbinden()
{
    // Pages by ten records and stops at the ends. With 100 records, going forward from position 95
    // overshoots and lands on 99; going back from 3 lands on 0.
    const auto seite = [this](int richtung) {
        const auto rs = m_data->Recordset();
        if (!rs)
            return;
        try {
            if (rs->BOF() || rs->Eof())
                return;
            // The distance is walked on a clone, so the data control makes a single move to the
            // target and the window reloads pictures and sub-tables just for that record.
            auto klon = rs->Clone();
            klon->SetBookmark(rs->Bookmark());
            klon->Move(10 * richtung);
            if (klon->Eof())
                klon->MoveLast();
            else if (klon->BOF())
                klon->MoveFirst();
            m_data->SetBookmark(klon->Bookmark());
        } catch (const DaoError&) {
        }
    };
    connect(m_navigator, &SSDBData::MoveFirst, this, [this] { m_data->MoveFirst(); });
    connect(m_navigator, &SSDBData::MoveLast, this, [this] { m_data->MoveLast(); });
    connect(m_navigator, &SSDBData::MovePrevious, this, [this] { m_data->MovePrevious(); });
    connect(m_navigator, &SSDBData::MoveNext, this, [this] { m_data->MoveNext(); });
    // The lambda is captured by copy because the local variable is gone once this method returns,
    // while the connection lives on.
    connect(m_navigator, &SSDBData::MovePreviousPage, this, [seite] { seite(-1); });
    connect(m_navigator, &SSDBData::MoveNextPage, this, [seite] { seite(1); });
    connect(m_navigator, &SSDBData::AddNew, this, [this] { neuerDatensatz(false); });
    // Without an edit in the recordset there is nothing to cancel, and the elements are simply
    // filled again from the record.
    connect(m_navigator, &SSDBData::CancelUpdate, this, [this] {
        if (bearbeitungsmodus(m_data->Recordset()) != dao::dbEditNone)
            abbrechen();
        else
            m_data->UpdateControls();
    });
    connect(m_navigator, &SSDBData::Update, this, [this] {
        if (bearbeitungsmodus(m_data->Recordset()) == dao::dbEditAdd)
            neuenDatensatzSpeichern();
        else
            m_data->Speichern();
    });
    // The navigator asks nothing of its own: it deletes the current record.
    connect(m_navigator, &SSDBData::Delete, this, [this] { loeschen(); });
    connect(m_navigator, &SSDBData::BookmarkSet, this, [this] { lesezeichenSetzen(); });
    connect(m_navigator, &SSDBData::BookmarkDelete, this, [this] { lesezeichenLoeschen(); });
    connect(m_navigator, &SSDBData::BookmarkGoto, this, [this] { lesezeichenWaehlen(); });
    connect(m_navigator, &SSDBData::MouseMove, this,
            [this](int, int, double x, double y) { NavigationsTexte(*m_navigator, float(x), float(y)); });
}

// The texts keep the order of m_lesezeichen, so an index into this list can be passed to
// LesezeichenAnspringen.
QStringList frmMaske::Lesezeichen() const
{
    QStringList texte;
    for (const auto& [lesezeichen, text] : m_lesezeichen)
        texte << text;
    return texte;
}

void frmMaske::lesezeichenSetzen()
{
    const auto rs = m_data->Recordset();
    try {
        if (!rs || rs->EditMode() == dao::dbEditAdd || rs->BOF() || rs->Eof())
            return;
        const QByteArray lesezeichen = rs->Bookmark();
        // A record is marked once; marking it again keeps the first entry and its text.
        for (const auto& eintrag : std::as_const(m_lesezeichen))
            if (eintrag.first == lesezeichen)
                return;
        QString text = m_navigator->caption();
        // AbsolutePosition counts from 0, so position 6 gives "Datensatz 7".
        if (text.isEmpty())
            text = QStringLiteral("Datensatz ") + QString::number(rs->AbsolutePosition() + 1);
        m_lesezeichen.append({lesezeichen, text});
    } catch (const DaoError&) {
    }
}

void frmMaske::lesezeichenLoeschen()
{
    const auto rs = m_data->Recordset();
    try {
        if (!rs || rs->BOF() || rs->Eof())
            return;
        const QByteArray lesezeichen = rs->Bookmark();
        m_lesezeichen.erase(std::remove_if(m_lesezeichen.begin(), m_lesezeichen.end(),
                                           [&](const auto& e) { return e.first == lesezeichen; }),
                            m_lesezeichen.end());
    } catch (const DaoError&) {
    }
}

void frmMaske::lesezeichenWaehlen()
{
    if (m_lesezeichen.isEmpty())
        return;
    QStringList eintraege;
    // The replacement works on a copy for the menu; the stored text keeps its semicolons.
    for (const auto& [lesezeichen, text] : std::as_const(m_lesezeichen))
        eintraege << QString(text).replace(QLatin1Char(';'), QLatin1Char(','));
    // 0 means nothing was chosen and entries count from 1. In the QMenu branch, the first action
    // has index 0 and gives 1, and a dismissed menu leaves 0.
    int wahl = 0;
    if (frmMain* haupt = frmMain::Instanz()) {
        wahl = haupt->PopupAuswahl(eintraege);
    } else {
        QMenu menue(this);
        for (const QString& e : std::as_const(eintraege))
            menue.addAction(e);
        if (QAction* a = menue.exec(QCursor::pos()))
            wahl = int(menue.actions().indexOf(a)) + 1;
    }
    if (wahl >= 1 && wahl <= m_lesezeichen.size())
        LesezeichenAnspringen(wahl - 1);
}

bool frmMaske::LesezeichenAnspringen(int index)
{
    if (index < 0 || index >= m_lesezeichen.size())
        return false;
    const QByteArray lesezeichen = m_lesezeichen[index].first;
    const auto rs = m_data->Recordset();
    bool gueltig = false;
    try {
        // A record deleted since it was marked: its bookmark is dropped.
        auto klon = rs ? rs->Clone() : nullptr;
        // The bookmark is tried on a clone, so a stale one fails there without moving the window
        // off its current record.
        if (klon) {
            klon->SetBookmark(lesezeichen);
            gueltig = !klon->BOF() && !klon->Eof();
        }
    } catch (const DaoError&) {
    }
    if (!gueltig) {
        // Later entries move up by one, so indexes taken from Lesezeichen before this call no
        // longer fit.
        m_lesezeichen.removeAt(index);
        return false;
    }
    // This can still give false when the current record's edits cannot be saved; the bookmark is
    // kept then.
    return m_data->SetBookmark(lesezeichen);
}
