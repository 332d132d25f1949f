// The data sheet's commands: the toolbar, the browse and add modes, the totals in the footers,
// re-opening under a search condition, the record counter, copying a record.
#include "reports/Reportbefehl.h"
#include "reports/TabelleDrucken.h"
#include "frmTabelle.h"
#include "frmSortierung.h"
#include "queries/SuchlisteF5.h"

#include "ActiveBar2.h"
#include "Dao.h"
#include "Meldungen.h"
#include "RecordsetQuelle.h"
#include "SSDBData.h"
#include "TDBGrid.h"
#include "VbFormat.h"
#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"
#include "startup/Symbolleiste.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

// The hourglass while long work runs, put back however the work ends.
struct Sanduhr {
    // Override cursors form a stack in Qt, so each set needs exactly one restore. Tying the pair
    // to an object's lifetime keeps it balanced on early returns and when an exception leaves the
    // block.
    Sanduhr() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void frmTabelle::ActiveBar21_ToolClick(const QString& werkzeug)
{
    // Names are compared in lower case, so the Escape key can send "Schließen" through the same
    // path as a click. "Neu" and "Schließen" have two meanings: in add mode they save or discard
    // the new row, otherwise they start one or close the window. A name that matches no branch
    // does nothing.
    const QString befehl = werkzeug.toLower();
    if (befehl == QLatin1String("neu") || befehl == QLatin1String("neukopie")) {
        if (m_eingabemodus)
            neuenDatensatzSpeichern();
        else
            neuerDatensatz(befehl == QLatin1String("neukopie"));
    } else if (befehl == QString::fromUtf8("schließen")) {
        if (m_eingabemodus)
            neuenDatensatzVerwerfen();
        else
            rahmen()->close();
    } else if (befehl == QString::fromUtf8("löschen")) {
        loeschen();
    } else if (befehl == QLatin1String("vor")) {
        bewegen(1);
    } else if (befehl == QString::fromUtf8("zurück")) {
        bewegen(-1);
    } else if (befehl == QLatin1String("suchen")) {
        suchen();
    } else if (befehl == QLatin1String("kopie")) {
        kopieren();
    } else if (befehl == QLatin1String("druckentabelle")) {
        TabelleDrucken(*m_grid, windowTitle());
    } else if (befehl == QLatin1String("druckenreport")) {
        // The pending edit is written first so that the report can read it from the database. The
        // recordset is handed over as a function, which yields whatever m_rs holds at the moment
        // of the call, even after a search or sort has replaced it.
        zeileSpeichernWennGeaendert();
        GridReportDrucken(this, *m_grid, [this] { return m_rs; }, ReportSchluessel(m_rs.get(), m_reportDateiFilter), m_reportfelder);
    }
}

QWidget* frmTabelle::rahmen()
{
    // Inside the main window the sheet sits in an MDI subwindow, and closing has to go to that
    // frame. Standalone, the sheet is its own frame.
    if (auto* p = parentWidget(); p && p->inherits("QMdiSubWindow"))
        return p;
    return this;
}

// Switches the sheet between browsing (true) and adding a row (false). In add mode "Neu" becomes
// "Speichern" and "Schließen" becomes "Abbruch", and the tools that act on existing rows
// disappear. The tool names stay the same, so ActiveBar21_ToolClick tells the two meanings apart
// by m_eingabemodus alone.
void frmTabelle::EingabeModusSetzen(bool blaettern)
{
    ABBand* band = m_toolbar->band(kBandMaskenfunktionen);
    if (band && band->visible()) {
        ABTool* neu = Werkzeug(QStringLiteral("Neu"));
        ABTool* schliessen = Werkzeug(QString::fromUtf8("Schließen"));
        if (neu) {
            neu->setCaption(blaettern ? QStringLiteral("Neu") : QStringLiteral("Speichern"));
            neu->setToolTipText(blaettern ? QStringLiteral("Neuen Datensatz erzeugen") : QStringLiteral("Speichert den neuen Datensatz"));
        }
        if (schliessen) {
            schliessen->setCaption(blaettern ? QString::fromUtf8("Schließen") : QStringLiteral("Abbruch"));
            schliessen->setToolTipText(blaettern ? QStringLiteral("Arbeitsfenster schließen")
                                                 : QStringLiteral("Eingabe abbrechen ohne Speicherung"));
        }
        const int m = m_funktionsleistenModus;
        auto zeigen = [this](const char* name, bool an) {
            if (ABTool* t = Werkzeug(QString::fromUtf8(name)))
                t->setVisible(an);
        };
        // The view's toolbar mode decides what comes back when browsing: modes 1 and 3 show the
        // copy and table print tools, and mode 3 alone adds "Vor" and "Zurück". A read-only sheet
        // never shows "Neukopie" or "Löschen". In mode 1 with a writable sheet, for example,
        // "Neukopie" is visible but "Vor" is not.
        const bool mitKopie = blaettern && (m == 1 || m == 3);
        zeigen("Neukopie", mitKopie && !m_nurLesen);
        zeigen("Kopie", mitKopie);
        zeigen("DruckenTabelle", mitKopie);
        zeigen("Löschen", blaettern && !m_nurLesen);
        zeigen("Suchen", blaettern);
        zeigen("DruckenReport", blaettern);
        zeigen("Vor", blaettern && m == 3);
        zeigen("Zurück", blaettern && m == 3);
        // These are fixed positions in the band, not names, so inserting or moving a tool there
        // means adjusting the numbers.
        for (int position : {2, 6, 11})
            if (ABTool* trenner = band->tool(position))
                trenner->setVisible(blaettern);
        m_toolbar->RecalcLayout();
    }
    if (!m_grid->isAncestorOf(QApplication::focusWidget()))
        m_grid->setFocus();
    // Set even when the band is hidden or missing, because the keys and the navigator depend on
    // the mode too.
    m_eingabemodus = !blaettern;
}

void frmTabelle::FunktionenAktualisieren()
{
    // Without rows, the commands that need a current record are greyed out. Every call also
    // recalculates the totals, so callers need not do that separately.
    const bool mitDaten = m_rs && m_grid->ApproxCount() > 0;
    ABBand* band = m_toolbar->band(kBandMaskenfunktionen);
    if (band && band->visible()) {
        for (const char* name : {"Vor", "Zurück", "Neukopie", "DruckenReport", "DruckenTabelle", "Löschen", "Kopie"})
            if (ABTool* t = Werkzeug(QString::fromUtf8(name)))
                t->setEnabled(mitDaten);
        // Searching needs only an open recordset, not rows. A search that found nothing must still
        // be replaceable by another one.
        if (ABTool* t = Werkzeug(QStringLiteral("Suchen")))
            t->setEnabled(m_rs != nullptr);
        m_toolbar->RecalcLayout();
    }
    SummenspaltenBerechnen();
}

// Totals of the sum columns. The engine sums over the SQL the sheet shows, so the user's row,
// marks and scroll position stay as they are and no row passes through the window.
void frmTabelle::SummenspaltenBerechnen()
{
    if (!m_geladen || m_summenspalten < 1 || !m_rs || !gDatenbank)
        return;
    Sanduhr sanduhr;
    QStringList ausdruecke;
    QList<int> spalten;
    for (int i = 0; i < m_spalten.size(); ++i) {
        // Columns whose field type is unknown (0) are left out, since one bad name would make the
        // whole totals query fail. The index i serves both m_spalten and the grid's columns, so
        // the two lists must keep the same order.
        if (!m_spalten[i].Summenspalte || feldTyp(m_spalten[i].Datenfeld) == 0)
            continue;
        ausdruecke << QStringLiteral("Sum(") + FeldnameInKlammern(m_spalten[i].Datenfeld) + QStringLiteral(") AS s") +
                          QString::number(i);
        // Runs parallel to ausdruecke: result field k belongs to grid column spalten[k]. With sum
        // columns 1 and 3 the query returns the fields s1 and s3, and k = 1 leads back to column
        // 3.
        spalten << i;
    }
    QList<QVariant> summen;
    if (!spalten.isEmpty()) {
        try {
            // The sheet's SQL becomes a subquery, so its sort is cut off, being useless for a sum,
            // and a closing semicolon has to go because it would end the statement inside the
            // parentheses.
            QString basis = m_aktuellesSql.trimmed();
            const qsizetype ordnung = SqlSchluesselwortFinden(basis, QStringLiteral("ORDER BY"));
            if (ordnung >= 0)
                basis = basis.left(ordnung).trimmed();
            if (basis.endsWith(QLatin1Char(';')))
                basis.chop(1);
            auto abfrage = gDatenbank->CreateQueryDef(QString(), QStringLiteral("SELECT ") + ausdruecke.join(QStringLiteral(", ")) +
                                                                      QStringLiteral(" FROM (") + basis + QStringLiteral(")"));
            // A parameter query would fail without its values, so those kept for the sheet are set
            // again. The keys of m_parameterWerte are in lower case.
            for (int p = 0; p < abfrage->GetParameters().Count(); ++p)
                abfrage->GetParameters()[p].SetValue(m_parameterWerte.value(abfrage->GetParameters()[p].Name().toLower()));
            auto rs = abfrage->OpenRecordset(dao::dbOpenSnapshot);
            for (int k = 0; k < spalten.size(); ++k)
                summen << (rs->Eof() ? QVariant() : rs->GetFields()[k].Value());
        } catch (const DaoError&) {
            // Partial results are dropped as well, so after an error the loop below empties all
            // the sum footers instead of leaving old totals standing.
            summen.clear();
        }
    }
    const bool leer = m_grid->ApproxCount() == 0;
    for (int k = 0; k < spalten.size(); ++k) {
        const int i = spalten[k];
        Column* spalte = m_grid->columns()[i];
        if (!spalte)
            continue;
        spalte->setAlignment(m_spalten[i].Ausrichtung);
        if (leer || k >= summen.size()) {
            spalte->setFooterText(QString());
            continue;
        }
        // Sum gives Null when no row holds a value. With rows present that is shown as 0, while an
        // empty sheet gets blank footers above.
        const QVariant summe = summen[k].isNull() ? QVariant(0) : summen[k];
        spalte->setFooterText(m_spalten[i].Formatierung.isEmpty() ? VbFormat(summe, QString())
                                                                  : VbFormat(summe, m_spalten[i].Formatierung));
    }
}

// Re-opens the sheet under the search condition and the filter bar's condition together. With
// neither of them set, it goes back to the view's own SQL, which also drops a sort chosen since.
// Nothing happens unless m_suchStatus.Aktion is set.
void frmTabelle::SuchbedingungAnwenden()
{
    if (!m_suchStatus.Aktion)
        return;
    dao::DBEngine::ClearErrors();
    QString sql = m_sqlText;
    if (!m_filterBedingung.isEmpty() || m_suchStatus.SuchArt > 0) {
        QString bedingung = m_suchStatus.SuchArt > 0 ? m_suchStatus.Bedingung : QString();
        if (!m_filterBedingung.isEmpty()) {
            // The parentheses keep an Or in the search from escaping the filter: "A = 1 Or B = 2"
            // with the filter "C = 3" becomes "(A = 1 Or B = 2) And C = 3".
            if (!bedingung.isEmpty())
                bedingung = QLatin1Char('(') + bedingung + QStringLiteral(") And ");
            bedingung += m_filterBedingung;
        }
        SqlZerlegen(m_aktuellesSql, bedingung, sql);
    }
    {
        Sanduhr sanduhr;
        try {
            auto rs = dynasetOeffnen(sql);
            anbinden(rs, true);
            // Taken over only after opening and binding succeeded. If either throws, the SQL on
            // record is still that of the last successful binding, and totals and later sorts
            // build on it.
            m_aktuellesSql = sql;
        } catch (const DaoError& e) {
            MsgBox(QStringLiteral("Bei der Umsetzung der Suchbedingung ist ein Fehler aufgetreten!\r\rNr: ") + QString::number(e.Number) +
                       QStringLiteral("\rBeschreibung: ") + e.Description,
                   vbOKOnly, gAnwendungsTitel);
        }
    }
    FunktionenAktualisieren();
    Data1_Reposition();
}

// Writes the navigator's caption: the value of the view's navigator field if one is set, otherwise
// the record counter. Outside the rows the field text is empty, and an error while reading is
// swallowed because this runs after nearly every move.
void frmTabelle::Data1_Reposition()
{
    if (!m_geladen)
        return;
    if (!m_navigatorFeld.isEmpty()) {
        QString text;
        try {
            if (m_rs && !m_rs->Eof() && !m_rs->BOF())
                text = m_rs->GetFields()[m_navigatorFeld].Value().toString();
        } catch (const DaoError&) {
        }
        m_navigator->setCaption(text);
        return;
    }
    long long position = 0;
    long long anzahl = 0;
    try {
        if (m_rs) {
            anzahl = m_rs->RecordCount();
            // AbsolutePosition counts from 0, the caption from 1: position 4 of 120 rows reads
            // "Datensatz: 5 von 120".
            position = m_rs->AbsolutePosition() + 1;
        }
    } catch (const DaoError&) {
    }
    // Without a current row in the grid, as on a new row or in an empty sheet, the counter shows 0
    // whatever the recordset's position is.
    if (!m_grid->Bookmark().isValid() || m_grid->Bookmark().isNull())
        position = 0;
    // While the grid still reads the table to its end, the count is a lower bound: "von >65536".
    const QString von = m_grid->AnzahlVollstaendig() ? QStringLiteral(" von ") : QStringLiteral(" von >");
    m_navigator->setCaption(QStringLiteral("Datensatz: ") + QString::number(position) + von + QString::number(anzahl));
}

void frmTabelle::neuerDatensatz(bool alsKopie)
{
    if (m_nurLesen)
        return;
    // The copy takes the values of the current record, not their display texts, so a formatted
    // number or date goes in unchanged.
    QList<QPair<int, QVariant>> werte;
    // Collected before the new row begins, while the grid's bookmark still names the row to copy.
    // Locked columns are left out, and Null values are skipped further down so that those cells
    // stay untouched.
    if (alsKopie) {
        const QVariant lesezeichen = m_grid->Bookmark();
        for (int i = 0; i < m_grid->columns().Count(); ++i) {
            Column* s = m_grid->columns()[i];
            if (!s->Locked() && !lesezeichen.isNull())
                werte.append({i, s->CellValue(lesezeichen)});
        }
    }
    if (m_grid->FilterActive())
        m_grid->setFilterActive(false);
    // The grid may refuse to start a row; the sheet then stays in browse mode.
    if (!m_grid->NeueZeileBeginnen())
        return;
    for (const auto& [spalte, wert] : std::as_const(werte)) {
        if (!wert.isNull()) {
            m_grid->setCol(spalte);
            m_grid->columns()[spalte]->setValue(wert);
        }
    }
    m_grid->setCol(0);
    EingabeModusSetzen(false);
}

void frmTabelle::neuenDatensatzSpeichern()
{
    if (m_grid->Update()) {
        EingabeModusSetzen(true);
        try {
            if (m_rs)
                m_rs->SetBookmark(m_rs->LastModified());
            m_grid->setBookmark(QVariant(m_rs->LastModified()));
        } catch (const DaoError&) {
        }
    }
    FunktionenAktualisieren();
    Data1_Reposition();
}

void frmTabelle::neuenDatensatzVerwerfen()
{
    m_grid->setDataChanged(false);
    try {
        if (m_rs && m_rs->EditMode() != dao::dbEditNone)
            m_rs->CancelUpdate();
    } catch (const DaoError&) {
    }
    // The grid's edit and the recordset's pending one are both dropped before the mode changes
    // back.
    EingabeModusSetzen(true);
    FunktionenAktualisieren();
}

// Deletes the marked rows (after the grid's question when there are several) or, when none is
// marked, the current row. A single marked row is that row, wherever the cursor stands.
void frmTabelle::loeschen()
{
    if (m_nurLesen)
        return;
    // While a new row is being entered nothing is deleted, only focus and display are refreshed.
    // Otherwise a half-finished edit is discarded first, so that the grid does not try to save a
    // row about to go.
    if (m_grid->AddNewMode() == 0) {
        if (m_grid->DataChanged())
            m_grid->setDataChanged(false);
        if (m_grid->selBookmarks().Count() > 1) {
            m_grid->setFocus();
            int taste = 46;  // the Delete key
            // Borrows the question from the key handler. It sets taste to 0 when the user
            // declines, so a value left at 46 means the marked rows may go.
            TDBGrid1_KeyDown(taste, 0);
            if (taste != 0)
                markierteLoeschen();
            FunktionenAktualisieren();
        } else {
            m_grid->DeleteSelected();
        }
    }
    m_grid->setFocus();
    if (m_rs && m_grid->ApproxCount() == 0) {
        // HoldFields keeps the present column layout, which ReBind would otherwise rebuild from
        // the fields of the recordset.
        m_grid->HoldFields();
        m_grid->ReBind();
    }
    FunktionenAktualisieren();
    Data1_Reposition();
}

void frmTabelle::bewegen(int schritt)
{
    if (schritt > 0)
        m_grid->MoveNext();
    else
        m_grid->MovePrevious();
    Data1_Reposition();
}

void frmTabelle::zeileSpeichernWennGeaendert()
{
    if (m_grid->DataChanged())
        m_grid->Update();
}

void frmTabelle::suchen()
{
    zeileSpeichernWennGeaendert();
    // Checked after the pending row was saved: if the recordset is still adding, the save did not
    // go through, and re-opening would lose the entry.
    if (!m_rs || m_rs->EditMode() == dao::dbEditAdd)
        return;
    F3SucheStarten(m_suchStatus, this, *m_rs);
    SuchbedingungAnwenden();
}

void frmTabelle::kopieren()
{
    zeileSpeichernWennGeaendert();
    if (!m_rs)
        return;
    try {
        const QVariant lesezeichen = m_grid->Bookmark();
        if (lesezeichen.isNull())
            return;
        // The copy is taken from the recordset, so that is moved to the grid's current row first.
        m_rs->SetBookmark(lesezeichen.toByteArray());
        DatensatzKopieren(m_zwischenablageformat, *m_rs);
    } catch (const DaoError&) {
    }
}

void frmTabelle::sortierungEinstellen()
{
    if (!m_rs)
        return;
    m_grid->RefetchRow();
    QString sql;
    {
        // The inner block destroys the dialog before the sheet is bound to a new recordset, since
        // the dialog was given the present one. An empty SQL text afterwards means there is
        // nothing to sort.
        frmSortierung dialog(this);
        dialog.RecSet(*m_rs, m_aktuellesSql);
        dialog.exec();
        sql = dialog.RecSource();
    }
    if (sql.isEmpty())
        return;
    Sanduhr sanduhr;
    try {
        auto rs = dynasetOeffnen(sql);
        anbinden(rs, true);
        m_aktuellesSql = sql;
    } catch (const DaoError& e) {
        // The hourglass is lifted for the message and set again afterwards, because the destructor
        // of Sanduhr restores it once more at the end.
        QGuiApplication::restoreOverrideCursor();
        MsgBox(QStringLiteral("Fehler beim Sortieren!\r\rFehler: ") + QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") +
                   e.Description,
               vbOKOnly, gAnwendungsTitel);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    FunktionenAktualisieren();
    Data1_Reposition();
}

void frmTabelle::suchlisteZeigen()
{
    if (!m_rs)
        return;
    if (m_rs->EditMode() == dao::dbEditNone) {
        m_grid->setDataChanged(false);
        m_grid->RefetchRow();
    }
    QByteArray ziel;
    {
        SuchlisteF5 liste(this);
        liste.setFensterTitel(windowTitle());
        liste.RecSet(*m_rs, m_navigatorFeld, m_suchStatus.Vorgabe);
        liste.exec();
        // The search field is remembered even when the list was cancelled, so the next F5 starts
        // with it. Only a confirmed choice yields a bookmark to jump to.
        m_suchStatus.Vorgabe = liste.LetztesSuchfeld();
        if (!liste.Abbruch())
            ziel = liste.GetSuchBookmark();
    }
    if (!ziel.isEmpty())
        m_grid->setBookmark(QVariant(ziel));
    QApplication::processEvents();
    Data1_Reposition();
}
