// The query window reached through the data centre: a parameter query opens without a message,
// the wizard's statement runs, edits reach the stored query only by saving, saving under an
// existing name asks first and is safe when the engine refuses, totals by column type, the
// translator's syntax errors, and cancelling a long query.
#include "Auftragsdatenbank.h"

#include "ActiveBar2.h"
#include "C1Tab.h"
#include "Einstellungen.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "mainwindow/ZentraleBefehle.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "queries/frmAbfrage.h"
#include "queries/frmAbfrageGenerator.h"
#include "SSDBData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>

namespace {

// QVERIFY2 returns from this helper only: a missing entry marks the test as failed, but the caller
// carries on with its next line.
void waehlen(QListWidget* liste, const QString& text)
{
    const auto treffer = liste->findItems(text, Qt::MatchExactly);
    QVERIFY2(!treffer.isEmpty(), qPrintable(text));
    treffer.first()->setSelected(true);
}

// setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user. It is
// emitted by hand so that code connected to it runs as well.
void auswaehlen(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// Keys go to the cell editor when one is open (one line, or several in a memo cell), else to
// the grid.
QWidget* ziel(QWidget* grid)
{
    // An editor may exist as a hidden child of the grid, so only a visible one counts as open.
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    for (QPlainTextEdit* e : grid->findChildren<QPlainTextEdit*>())
        if (e->isVisible())
            return e;
    return grid;
}

// Sends the text one character at a time and looks up the receiver anew for each, because the
// first key can open a cell editor that must then get the rest. The key code comes from the
// upper-case letter, while the text sent keeps its case.
void tippen(QWidget* grid, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, ziel(grid), Qt::Key(QKeySequence(QString(c.toUpper()))[0].key()), QString(c), Qt::NoModifier);
}

} // namespace

// Every test starts with a fresh database and main window from init and opens query windows
// through oeffnen. Expected message boxes are announced to an Antwortskript beforehand, each with
// its answer and a part of its text; a script with nothing announced checks that no message came.
// What was stored is read from the file by a second connection, not from the window.
class TestFrmAbfrage : public QObject {
    Q_OBJECT
    std::unique_ptr<Auftragsdatenbank> m_db;
    // Declared after m_db so that the main window is also destroyed first when the members go
    // without cleanup.
    std::unique_ptr<frmMain> m_haupt;

    // Finds the first query row in the data centre whose display contains the text, or -1. Since a
    // part of the name is enough, the name of a stored query mustn't be contained in that of an
    // earlier one.
    int zeileVon(const QString& anzeigeEnthaelt)
    {
        frmZentrale* z = frmZentrale::Instanz();
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            if (z->Art(i) == QLatin1String("Tabellen-Abfrage") && z->Anzeige(i).contains(anzeigeEnthaelt))
                return i;
        return -1;
    }
    QList<frmAbfrage*> fenster() const { return m_haupt->MDIBereich()->findChildren<frmAbfrage*>(); }
    // An empty name opens a new, unnamed query: the cursor is put on a row of the query kind
    // before button 1 is pressed. Any other name is opened by a double click on its row. The new
    // window is found by comparing the windows before and after; nullptr means that none was
    // added, so a query mustn't still be open from an earlier step.
    frmAbfrage* oeffnen(const QString& name)
    {
        frmZentrale* z = frmZentrale::Instanz();
        const QList<frmAbfrage*> vorher = fenster();
        if (name.isEmpty()) {
            z->setAktuelleZeile(zeileVon(QStringLiteral("NachOrt")));
            ZentraleKnopfGedrueckt(*z, 1);
        } else {
            z->setAktuelleZeile(zeileVon(name));
            emit z->Grid()->DblClick();
        }
        for (frmAbfrage* f : fenster())
            if (!vorher.contains(f))
                return f;
        return nullptr;
    }
    // Setting the text from code moves no focus, so the handler that runs the statement is called
    // directly. Any error message therefore appears during this call, and the script expecting it
    // must already exist.
    static void sqlEingeben(frmAbfrage* f, const QString& sql)
    {
        f->AbfrageText()->setPlainText(sql);
        f->AbfrageText_LostFocus();
    }
    static void schliessen(frmAbfrage* f) { f->ActiveBar21_ToolClick(QString::fromUtf8("Schließen")); }
    // Types the statement into the SQL box as the user does and leaves it with Tab, which runs it.
    static void sqlTippen(frmAbfrage* f, const QString& sql)
    {
        // The previous recordset is kept so that the new one can be told from it. The wait below
        // ends only when a recordset is there and it is a different one.
        const auto vorher = f->Recordset();
        f->AbfrageText()->setFocus();
        // Selects the old statement first, so that the typed one replaces it.
        QTest::keyClick(f->AbfrageText(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->AbfrageText(), sql);
        QTest::keyClick(f->AbfrageText(), Qt::Key_Tab);
        QTRY_VERIFY(f->Recordset() && f->Recordset() != vorher);
    }
    static void gridTaste(frmAbfrage* f, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        f->Grid(0)->setFocus();
        QTest::keyClick(f->Grid(0), k, m);
    }
    // Shows the column's text for the row the grid's cursor is on.
    static QString zelle(frmAbfrage* f, int spalte) { return f->Grid(0)->columns()[spalte]->Text(); }

private slots:
    // The order counts: the locale is set before anything reads or formats a value, and the
    // database is in the globals before the main window and the data centre are loaded. If a check
    // fails here, Qt skips the test function.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_db = std::make_unique<Auftragsdatenbank>();
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        QVERIFY(frmZentrale::Laden());
        frmZentrale::Instanz()->ListenRefresh();
    }
    void cleanup()
    {
        // Takes everything down in the reverse order of init: query windows, main window, then the
        // database they were reading from.
        for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
            delete s;
        m_haupt.reset();
        m_db.reset();
    }

    void parameterabfrageOeffnetOhneMeldung()
    {
        Antwortskript skript;
        frmAbfrage* f = oeffnen(QStringLiteral("NachOrt"));
        QVERIFY(f);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(f->windowTitle(), QStringLiteral("Tabellen-Abfrage [NachOrt]"));
        QVERIFY(f->ParameterSichtbar());
        // A parameter without a value keeps the query from running, so there is no recordset yet
        // and no error either.
        QVERIFY(!f->Recordset());
        XArrayDB* werte = f->Grid(1)->Array();
        // Column 0 of the parameter array holds the name and column 1 the value.
        QCOMPARE(werte->Value(0, 0).toString(), QStringLiteral("Welcher Ort"));

        // A value typed into the grid runs the query when the grid is left.
        werte->setValue(0, 1, QStringLiteral("köln"));
        f->Parameter_LostFocus();
        QVERIFY(f->Recordset());
        // köln finds both Köln and KÖLN, that is customers 1 and 3.
        QCOMPARE(f->Recordset()->RecordCount(), 2LL);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));

        // The value stays with its parameter when the text changes around it.
        sqlEingeben(f, QStringLiteral("SELECT Name FROM Kunden WHERE KdNr > [Ab Nummer] AND Ort = [Welcher Ort]"));
        // The new statement names Ab Nummer first, so Welcher Ort moves from row 0 to row 1. Its
        // value has to move along, which shows that values are matched by name and not by
        // position.
        QCOMPARE(werte->Value(1, 0).toString(), QStringLiteral("Welcher Ort"));
        QCOMPARE(werte->Value(1, 1).toString(), QStringLiteral("köln"));
        // Ab Nummer has no value yet, so the changed statement is held back.
        QVERIFY(!f->Recordset());
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    }

    void assistentBautLaufendeAbfrage()
    {
        frmAbfrage* f = oeffnen(QString());
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Tabellen-Abfrage [Unbenannt]"));
        bool bedient = false;
        // The wizard is modal and blocks the ToolClick call further down, so the steps are queued
        // first and run inside the wizard's own event loop. A failed check leaves only this
        // lambda, which is why the flag bedient is checked afterwards.
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<frmAbfrageGenerator*>(QApplication::activeModalWidget());
            QVERIFY(w);
            // The button that leads on stays disabled until a table has been chosen.
            QVERIFY(!w->Knopf(1)->isEnabled());
            waehlen(w->Liste(0), QStringLiteral("Kunden"));
            waehlen(w->Liste(0), QStringLiteral("Auftraege"));
            for (const char* feld : {"Kunden.Name", "Auftraege.Datum", "Auftraege.Betrag"})
                waehlen(w->Liste(1), QString::fromUtf8(feld));
            // A memo field can be searched but not sorted by: it is offered in the search list and
            // missing from the sort list. An index above 0 also means that it isn't the first
            // entry.
            QVERIFY(w->Suchfeld()->findText(QStringLiteral("Kunden.Notiz")) > 0);
            QCOMPARE(w->SortFeld()->findText(QStringLiteral("Kunden.Notiz")), -1);
            w->Knopf(1)->click();
            QCOMPARE(w->Knopf(1)->text(), QStringLiteral("OK"));

            auswaehlen(w->Suchfeld(), QStringLiteral("Kunden.Ort"));
            // The value list: each place once, Köln and KÖLN being one.
            w->Suchtext_DropDown();
            QCOMPARE(w->Suchtext()->count(), 2);
            w->Suchtext()->clear();
            w->Suchtext()->setEditText(QStringLiteral("Köln"));
            w->Knopf(3)->click();
            auswaehlen(w->Suchfeld(), QStringLiteral("Auftraege.Datum"));
            auswaehlen(w->Suchoperator(), QStringLiteral(">="));
            w->Suchtext()->setEditText(QStringLiteral("1.3.2024"));
            w->Knopf(3)->click();
            // The German date 1.3.2024 has become an ISO literal between # signs, and the two
            // conditions are joined by AND.
            QCOMPARE(w->SelText()->text(), QStringLiteral("(Kunden.Ort = 'Köln') AND (Auftraege.Datum >= #2024-03-01#)"));
            auswaehlen(w->SortFeld(), QStringLiteral("Auftraege.Datum"));
            w->SortRichtung(1)->setChecked(true);
            w->Knopf(2)->click();
            // A field already used for sorting disappears from the choice, so it can't be added
            // twice.
            QCOMPARE(w->SortFeld()->findText(QStringLiteral("Auftraege.Datum")), -1);

            // Page 2 builds the joins. Liste(5) supplies the left side and Liste(6) the right side
            // of the equation, and the memo field Notiz isn't offered for joining.
            w->Seiten()->setCurrTab(2);
            waehlen(w->Liste(2), QStringLiteral("Auftraege"));
            waehlen(w->Liste(2), QStringLiteral("Kunden"));
            QCOMPARE(w->Liste(5)->findItems(QStringLiteral("KdNr"), Qt::MatchExactly).size(), 1);
            QCOMPARE(w->Liste(6)->findItems(QStringLiteral("Notiz"), Qt::MatchExactly).size(), 0);
            waehlen(w->Liste(5), QStringLiteral("KdNr"));
            waehlen(w->Liste(6), QStringLiteral("KdNr"));
            QVERIFY(w->Knopf(4)->isEnabled());
            w->Knopf(4)->click();
            // Set before the last click, because that click closes the wizard and ends its event
            // loop.
            bedient = true;
            w->Knopf(1)->click();
        });
        Antwortskript skript;
        f->ActiveBar21_ToolClick(QStringLiteral("Assistent"));
        QVERIFY(bedient);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        const QString sql = f->AbfrageText()->toPlainText();
        QVERIFY2(sql.contains(QStringLiteral(" WHERE ((Kunden.Ort = 'Köln') AND (Auftraege.Datum >= #2024-03-01#)) AND "
                                             "(Auftraege.KdNr = Kunden.KdNr) ORDER BY  [Auftraege].[Datum] DESC")),
                 qPrintable(sql));
        QVERIFY(f->Recordset());
        // Köln and KÖLN leave orders 10, 11, 13 and 14, and the date from 1 March 2024 on leaves
        // 11 and 13. Sorted by descending date, order 13 of 1 April comes first, and it belongs to
        // Ärger.
        QCOMPARE(f->Recordset()->RecordCount(), 2LL);
        f->Recordset()->MoveFirst();
        QCOMPARE(f->Recordset()->GetFields()[QStringLiteral("Name")].Value().toString(), QStringLiteral("Ärger"));
        QCOMPARE(f->Grid(0)->columns().Count(), 3);
    }

    void assistentAbbruchUndSeiteDrei()
    {
        QTimer::singleShot(0, this, [] {
            auto* w = qobject_cast<frmAbfrageGenerator*>(QApplication::activeModalWidget());
            QVERIFY(w);
            waehlen(w->Liste(0), QStringLiteral("Kunden"));
            w->Seiten()->setCurrTab(3);
            QCOMPARE(w->AbfrageGesamt()->toPlainText(), QStringLiteral("SELECT Kunden.* FROM Kunden"));
            // Text written by hand on the SQL page doesn't survive a change of page: returning to
            // page 3 composes the statement again from the choices.
            w->AbfrageGesamt()->setPlainText(QStringLiteral("eigener Text"));
            w->Seiten()->setCurrTab(1);
            w->Seiten()->setCurrTab(3);
            QCOMPARE(w->AbfrageGesamt()->toPlainText(), QStringLiteral("SELECT Kunden.* FROM Kunden"));
            w->close();
        });
        // Closing the wizard instead of confirming gives an empty string, by which the caller can
        // tell a cancelled run from a finished one.
        QCOMPARE(AbfrageGeneratorZeigen(nullptr), QString());
    }

    void bearbeitenAendertGespeicherteErstBeimSpeichern()
    {
        const QString vorher = m_db->gespeichertesSql(QStringLiteral("AlleKunden"));
        frmAbfrage* f = oeffnen(QStringLiteral("AlleKunden"));
        QVERIFY(f);
        QCOMPARE(f->Recordset()->RecordCount(), 3LL);
        sqlEingeben(f, QStringLiteral("SELECT Name\nFROM Kunden WHERE Ort = 'Bonn'"));
        QCOMPARE(f->Recordset()->RecordCount(), 1LL);
        // The changed statement has already run in the window, as the single row shows, yet the
        // file still holds the old text.
        QCOMPARE(m_db->gespeichertesSql(QStringLiteral("AlleKunden")), vorher);
        {
            // The block ends the script before the next one is created, so each message is checked
            // against its own expectation.
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Die Abfrage wurde geändert!"));
            schliessen(f);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->gespeichertesSql(QStringLiteral("AlleKunden")), vorher);

        f = oeffnen(QStringLiteral("AlleKunden"));
        sqlEingeben(f, QStringLiteral("SELECT Name\nFROM Kunden WHERE Ort = 'Bonn'"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Möchten Sie die Änderungen speichern?"));
            schliessen(f);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        // The line break typed after Name has become a blank in the stored statement.
        QCOMPARE(m_db->gespeichertesSql(QStringLiteral("AlleKunden")), QStringLiteral("SELECT Name FROM Kunden WHERE Ort = 'Bonn'"));
    }

    void speichernErsetztNachFrage()
    {
        frmAbfrage* f = oeffnen(QString());
        QVERIFY(f);
        f->AbfrageName()->setText(QStringLiteral("Kölner"));
        sqlEingeben(f, QStringLiteral("SELECT * FROM Kunden WHERE Ort = 'Köln'"));
        QVERIFY(f->Werkzeug(QStringLiteral("Speichern"))->enabled());
        {
            Antwortskript skript;  // a new name: no question
            f->ActiveBar21_ToolClick(QStringLiteral("Speichern"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QVERIFY(zeileVon(QStringLiteral("Kölner")) >= 0);
        // Saving leaves nothing unsaved, so the tool is disabled again.
        QVERIFY(!f->Werkzeug(QStringLiteral("Speichern"))->enabled());

        // Another query's name: replaced only after Yes.
        f->AbfrageName()->setText(QStringLiteral("AlleKunden"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("\"AlleKunden\" ist bereits vorhanden"));
            f->ActiveBar21_ToolClick(QStringLiteral("Speichern"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        // After No the existing query is untouched, while the window keeps its text and can be
        // asked to save a second time below.
        QCOMPARE(m_db->gespeichertesSql(QStringLiteral("AlleKunden")), QStringLiteral("SELECT * FROM Kunden"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Möchten Sie die vorhandene Abfrage ersetzen?"));
            f->ActiveBar21_ToolClick(QStringLiteral("Speichern"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->gespeichertesSql(QStringLiteral("AlleKunden")), QStringLiteral("SELECT * FROM Kunden WHERE Ort = 'Köln'"));
        QVERIFY(zeileVon(QStringLiteral("AlleKunden")) >= 0);

        // A statement the engine refuses keeps the old query and the window's text.
        f->AbfrageText()->setPlainText(QStringLiteral("SELECT FROM WHERE"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Speichern der Abfrage!\n\nFehler: "));
            f->ActiveBar21_ToolClick(QStringLiteral("Speichern"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->gespeichertesSql(QStringLiteral("AlleKunden")), QStringLiteral("SELECT * FROM Kunden WHERE Ort = 'Köln'"));
        QCOMPARE(f->AbfrageText()->toPlainText(), QStringLiteral("SELECT FROM WHERE"));
        // The file alone isn't enough as proof: replacing a query could also drop it from the open
        // database's collection, so this is checked too.
        QVERIFY(gDatenbank->GetQueryDefs().Contains(QStringLiteral("AlleKunden")));
    }

    void summenNachSpaltentyp()
    {
        frmAbfrage* f = oeffnen(QString());
        QVERIFY(f);
        // Every order has a customer, so the join keeps all five rows and the totals cover the
        // whole table.
        sqlEingeben(f, QStringLiteral("SELECT Auftraege.AufNr, Auftraege.Betrag, Auftraege.Datum, Kunden.Name, Auftraege.Bezahlt, "
                                      "Auftraege.Stufe FROM Auftraege INNER JOIN Kunden ON Auftraege.KdNr = Kunden.KdNr"));
        QVERIFY(f->Recordset());
        f->ActiveBar21_ToolClick(QStringLiteral("Summenspalten"));
        QVERIFY(f->Grid(0)->ColumnFooters());
        Columns& s = f->Grid(0)->columns();
        QCOMPARE(s.Count(), 6);
        // 10 + 11 + 12 + 13 + 14 = 60 for the order numbers, and 100.5 + 200 + 50 + 25.25 + 10 =
        // 385.75 for the amounts, shown as German currency. Date, text, Yes/No and Byte columns
        // get no total.
        QCOMPARE(s[0]->FooterText(), QStringLiteral("60"));
        QCOMPARE(s[1]->FooterText(), QStringLiteral("385,75 €"));
        for (int i : {2, 3, 4, 5})
            QVERIFY2(s[i]->FooterText().isEmpty(), qPrintable(s[i]->FooterText()));
        QCOMPARE(s[2]->NumberFormat(), QStringLiteral("Short Date"));
        QCOMPARE(s[4]->valueItems().Presentation, int(dbgCheckBox));
        // Switched off: the footer row goes.
        f->ActiveBar21_ToolClick(QStringLiteral("Summenspalten"));
        QVERIFY(!f->Grid(0)->ColumnFooters());
    }

    // One click on the window's "Summen" switches the footers, and the tool's state follows
    // them; the parameter grid names its columns; the result takes the larger part of a window
    // opened for the first time; a failed run leaves neither rows nor headings.
    void summenKnopfParameterkopfUndFehllauf()
    {
        // Emptying the setting makes the window open as if for the first time. Another test stores
        // a value under the same key, which would otherwise decide the split here.
        SaveSetting(gAnwendungsTitel, QStringLiteral("Settings"), QString::fromUtf8("AbfrageFensterElasticGridZeile0Höhe"), QString());
        frmAbfrage* f = oeffnen(QStringLiteral("NachOrt"));
        QVERIFY(f);
        QTRY_VERIFY(f->isVisible());
        QCOMPARE(f->Grid(1)->columns().Count(), 2);
        QCOMPARE(f->Grid(1)->columns()[0]->Caption(), QStringLiteral("Parameter"));
        QCOMPARE(f->Grid(1)->columns()[1]->Caption(), QStringLiteral("Wert"));
        // The sizes are final only after the layout has run in the event loop, so the comparison
        // is retried.
        QTRY_VERIFY2(f->Grid(0)->height() > f->AbfrageText()->height(),
                     qPrintable(QStringLiteral("%1 %2").arg(f->Grid(0)->height()).arg(f->AbfrageText()->height())));

        sqlEingeben(f, QStringLiteral("SELECT Auftraege.AufNr, Auftraege.Betrag FROM Auftraege"));
        QVERIFY(f->Recordset());
        ABTool* summen = f->Werkzeug(QStringLiteral("Summenspalten"));
        // The real toolbar button is clicked, not the handler called. If one click switched the
        // footers twice, they would end up unchanged and the first round would fail.
        QWidget* knopf = f->Symbolleiste()->widgetForTool(summen);
        QVERIFY(knopf && knopf->isVisible());
        for (bool an : {true, false, true}) {
            QTest::mouseClick(knopf, Qt::LeftButton);
            QCOMPARE(f->Grid(0)->ColumnFooters(), an);
            QCOMPARE(summen->checked(), an);
        }
        QCOMPARE(f->Grid(0)->columns()[1]->FooterText(), QStringLiteral("385,75 €"));

        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Ausführen der Abfrage!"));
            // The open bracket after an unknown function makes the statement fail. The earlier
            // result must not stay on show beside the new text.
            sqlEingeben(f, QStringLiteral("SELECT Gibtsnicht( FROM Auftraege"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QVERIFY(!f->Recordset());
        QCOMPARE(f->Grid(0)->columns().Count(), 0);
    }

    void loeschenUndZelleingabe()
    {
        frmAbfrage* f = oeffnen(QString());
        QVERIFY(f);
        sqlEingeben(f, QStringLiteral("SELECT * FROM Auftraege ORDER BY AufNr"));
        TDBGrid* g = f->Grid(0);
        QVERIFY(g->AllowDelete());
        // Marks the first three rows, orders 10, 11 and 12. After the deletion 13 and 14 are left,
        // which the count and the minimum below confirm.
        for (int i = 0; i < 3; ++i)
            g->selBookmarks().Add(g->LesezeichenVonPosition(i));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Markierte Datensätze: 3"));
            f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Auftraege")), QStringLiteral("5"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Möchten Sie die markierten Datensätze löschen?"));
            f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Auftraege")), QStringLiteral("2"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Min(AufNr) FROM Auftraege")), QStringLiteral("13"));

        // One marked row goes without a question, wherever the cursor stands.
        g->MoveFirst();
        // The cursor stands on order 13 and the mark on order 14. Only 13 may remain, so the
        // deletion has to follow the mark and not the cursor.
        g->selBookmarks().Add(g->LesezeichenVonPosition(1));
        {
            Antwortskript skript;
            f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Group_Concat(AufNr) FROM Auftraege")), QStringLiteral("13"));

        // A number column refuses a text with the Part's message.
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Es wurde kein numerischer Wert eingegeben!"));
        g->MoveFirst();
        // Column 3 is Betrag, after AufNr, KdNr and Datum.
        QVERIFY(g->setCol(3));
        g->setFocus();
        tippen(g, QStringLiteral("12a"));
        // The text is checked only on leaving the cell, so the message comes with Tab and not
        // while typing.
        QTest::keyClick(ziel(g), Qt::Key_Tab);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY(skript.gezeigt().first().text.contains(QStringLiteral("Eingabewert:12a")));
        // The file holds currency as a whole number of ten-thousandths: 25.25 is stored as 252500.
        // The refused entry hasn't changed it.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Betrag FROM Auftraege")), QStringLiteral("252500"));
    }

    // Another program stored a result row since the query read it: leaving the row by keys
    // asks. Abbrechen keeps the typed text, Nein shows the stored record, Ja writes over it.
    void schreibkonfliktImErgebnis()
    {
        frmAbfrage* f = oeffnen(QString());
        QVERIFY(f);
        sqlEingeben(f, QStringLiteral("SELECT * FROM Kunden ORDER BY KdNr"));
        TDBGrid* g = f->Grid(0);
        const int ort = 2;
        QCOMPARE(g->columns()[ort]->DataField(), QStringLiteral("Ort"));
        // Each round repeats the conflict on customer 1 with another answer. The foreign value
        // carries the number of the answer, so a value left over from an earlier round can't pass
        // for the new one.
        for (int antwort : {int(vbCancel), int(vbNo), int(vbYes)}) {
            g->setFocus();
            QVERIFY(g->setBookmark(g->LesezeichenVonPosition(0)));
            QVERIFY(g->setCol(ort));
            QVERIFY(!g->columns()[ort]->Text().isEmpty()); // what the user reads before another program writes
            const QString fremd = QStringLiteral("Fremdort%1").arg(antwort);
            m_db->ausfuehren(QStringLiteral("UPDATE Kunden SET Ort = '%1' WHERE KdNr = 1").arg(fremd));
            // F2 opens the editor on the existing text and Ctrl+A selects it, so the typed word
            // replaces the place instead of being added to it.
            QTest::keyClick(ziel(g), Qt::Key_F2);
            QTest::keyClick(ziel(g), Qt::Key_A, Qt::ControlModifier);
            tippen(g, QStringLiteral("Meinort"));
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), antwort, QStringLiteral("Der Datensatz wurde geändert, seit er gelesen wurde"));
            // Leaving the row is what writes it, so the conflict question appears during this key
            // press.
            QTest::keyClick(ziel(g), Qt::Key_Down);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            // Only Yes writes the typed text. After Cancel and after No the file keeps the other
            // program's value.
            QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Kunden WHERE KdNr = 1")), antwort == vbYes ? QStringLiteral("Meinort") : fremd);
            if (antwort == vbCancel) {
                QCOMPARE(g->Row(), 0);
                QCOMPARE(g->columns()[ort]->Text(), QStringLiteral("Meinort"));
                // After Cancel the edit is still pending. Escape drops it, so the next round
                // starts from an unchanged row.
                QTest::keyClick(ziel(g), Qt::Key_Escape);
                QVERIFY(!g->DataChanged());
            } else if (antwort == vbNo) {
                QCOMPARE(g->Row(), 0);
                QCOMPARE(g->columns()[ort]->Text(), fremd);
                QVERIFY(!g->DataChanged());
            }
        }
    }

    // A memo cell of the result takes a line break by Shift+Enter (the grid puts it in; the
    // query window has no handler of its own for it); a memo with bare LF breaks keeps them.
    void memozelleImErgebnis()
    {
        // char(10) stores a bare line feed, which lets the second half of the test tell a kept
        // break from a converted one.
        m_db->ausfuehren(QStringLiteral("UPDATE Kunden SET Notiz = 'eins' || char(10) || 'zwei' WHERE KdNr = 2"));
        frmAbfrage* f = oeffnen(QString());
        QVERIFY(f);
        sqlEingeben(f, QStringLiteral("SELECT * FROM Kunden ORDER BY KdNr"));
        TDBGrid* g = f->Grid(0);
        const int notiz = 3;
        QCOMPARE(g->columns()[notiz]->DataField(), QStringLiteral("Notiz"));
        g->setFocus();
        QVERIFY(g->setCol(notiz));
        QTest::keyClick(ziel(g), Qt::Key_F2);
        QTest::keyClick(ziel(g), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ziel(g), QStringLiteral("Erste"));
        QTest::keyClick(ziel(g), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(ziel(g), QStringLiteral("Zweite"));
        QVERIFY(g->EditActive());
        QTest::keyClick(ziel(g), Qt::Key_Down);
        // Comparing the hex form makes the break visible byte by byte: Shift+Enter has put in CR
        // and LF, so 0D0A stands between the two words.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT hex(Notiz) FROM Kunden WHERE KdNr = 1")),
                 QString::fromLatin1(QByteArray("Erste\r\nZweite").toHex().toUpper()));
        // The next row: its LF stays LF.
        QCOMPARE(g->Row(), 1);
        QTest::keyClick(ziel(g), Qt::Key_F2);
        // Ctrl+End goes to the end of the whole memo, not just of its line, so the mark is added
        // after zwei.
        QTest::keyClick(ziel(g), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(ziel(g), QStringLiteral("!"));
        QTest::keyClick(ziel(g), Qt::Key_Tab);
        // Tab leaves only the cell. Update writes the row while the cursor stays on it.
        QVERIFY(g->Update());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT hex(Notiz) FROM Kunden WHERE KdNr = 2")),
                 QString::fromLatin1(QByteArray("eins\nzwei!").toHex().toUpper()));
    }

    void teilungAusDenEinstellungen()
    {
        const QString schluessel = QString::fromUtf8("AbfrageFensterElasticGridZeile0Höhe");
        // The upper part's share of the splitter in percent, handle included. The lower limit of 1
        // avoids a division by zero as long as all sizes are 0.
        auto anteil = [](frmAbfrage* f) {
            const QList<int> g = f->Teilung()->sizes();
            return g.value(0) * 100.0 / std::max(1, g.value(0) + g.value(1) + f->Teilung()->handleWidth());
        };
        // 15 and 85 are already outside the accepted range and abc isn't a number, so in all three
        // cases the window must fall back on a split between 20 and 80 percent.
        for (const char* wert : {"15", "85", "abc"}) {
            SaveSetting(gAnwendungsTitel, QStringLiteral("Settings"), schluessel, QString::fromUtf8(wert));
            frmAbfrage* f = oeffnen(QStringLiteral("AlleKunden"));
            QVERIFY(f);
            const double a = anteil(f);
            QVERIFY2(a > 20 && a < 80, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(wert)).arg(a)));
            // Removes the whole subwindow without going through the Schließen tool. It has to be
            // gone before the next round, as oeffnen only finds a window that is newly added.
            delete f->parentWidget();
        }
        SaveSetting(gAnwendungsTitel, QStringLiteral("Settings"), schluessel, QStringLiteral("84,9"));
        frmAbfrage* f = oeffnen(QStringLiteral("AlleKunden"));
        // 84,9 lies just inside the limit and is taken. The tolerance of 3 points covers
        // whole-pixel sizes and the handle.
        QVERIFY2(std::abs(anteil(f) - 84.9) < 3, qPrintable(QString::number(anteil(f))));
        // Closing writes the split back, in the German number form.
        schliessen(f);
        const QString gespeichert = GetSetting(gAnwendungsTitel, QStringLiteral("Settings"), schluessel);
        // QLocale() is the German default set in init. A number written with a dot as decimal sign
        // or a text would not come back as a value near 84,9.
        QVERIFY2(QLocale().toDouble(gespeichert) > 80, qPrintable(gespeichert));
    }

    void syntaxfehlerMitNummerUndStelle()
    {
        frmAbfrage* f = oeffnen(QString());
        QVERIFY(f);
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Ausführen der Abfrage!\n\nFehler: 3075\nBeschreibung: "));
        sqlEingeben(f, QStringLiteral("SELECT Name FROM Kunden WHERE Ort = = 'Bonn'"));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY(!f->Recordset());
        // Counted from 0, the first equals sign is at position 34 and the second at 36. The cursor
        // must land in this span, so the user sees where the statement breaks off.
        const int stelle = f->AbfrageText()->textCursor().position();
        QVERIFY2(stelle >= 34 && stelle <= 36, qPrintable(QString::number(stelle)));
    }

    // A result of a million rows shows its first page at once and is counted behind it: the
    // counter says "von >n" meanwhile, keys work, the count ends exact; Esc stops it (the window
    // stays), Ctrl+End then counts all. A query that matches the first rows and one at the end.
    void grosseAbfrageZaehltImHintergrund()
    {
        // The new customers get KdNr 4 to 1000003, which together with the three fixed ones makes
        // 1000003 rows.
        m_db->kundenAnhaengen(1000000);
        const QString gesamt = QStringLiteral("1000003");
        frmAbfrage* f = oeffnen(QString());
        QVERIFY(f);
        // Every name contains an e, Müller, Adler and Ärger as well as each Kunde, so the
        // condition has to be tested row by row and still lets all rows through.
        const QString alle = QStringLiteral("SELECT * FROM Kunden WHERE Name Like '*e*'");
        sqlTippen(f, alle);
        QVERIFY2(f->Navigator()->caption().startsWith(QStringLiteral("Datensatz: 1 von >")), qPrintable(f->Navigator()->caption()));
        QCOMPARE(zelle(f, 1), QString::fromUtf8("Müller"));
        QVERIFY(f->Hilfstext().contains(QStringLiteral("gezählt")));
        gridTaste(f, Qt::Key_Down);
        QVERIFY2(f->Navigator()->caption().startsWith(QStringLiteral("Datensatz: 2 von >")), qPrintable(f->Navigator()->caption()));
        QCOMPARE(zelle(f, 1), QStringLiteral("Adler"));
        // The cursor must still be on row 2 when the count ends: counting in the background may
        // not move it.
        QTRY_COMPARE_WITH_TIMEOUT(f->Navigator()->caption(), QStringLiteral("Datensatz: 2 von ") + gesamt, 60000);
        QVERIFY(!f->Hilfstext().contains(QStringLiteral("gezählt")));

        // The added blank changes the text but not the result, so leaving the box starts a new run
        // and with it a new count.
        sqlTippen(f, alle + QLatin1Char(' '));
        QVERIFY(f->Navigator()->caption().contains(QLatin1Char('>')));
        gridTaste(f, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QVERIFY(f->Hilfstext().contains(QStringLiteral("angehalten")));
        const QString angehalten = f->Navigator()->caption();
        // The caption is compared again after a pause. A count still running would have raised the
        // number in the meantime.
        QTest::qWait(300);
        QCOMPARE(f->Navigator()->caption(), angehalten);
        // Compared without waiting, since the jump to the end must finish the count before it
        // returns.
        gridTaste(f, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f->Navigator()->caption(), QStringLiteral("Datensatz: ") + gesamt + QStringLiteral(" von ") + gesamt);
        QVERIFY(!f->Hilfstext().contains(QStringLiteral("angehalten")));

        // KdNr 1 to 1000 fill the first page at once. The only other match is Kunde 1000000 at the
        // very end of the table, which makes 1001 rows and forces the count to read everything.
        sqlTippen(f, QStringLiteral("SELECT KdNr, Name FROM Kunden WHERE KdNr <= 1000 OR Name Like '*e 1000000'"));
        QCOMPARE(zelle(f, 1), QString::fromUtf8("Müller"));
        QTRY_COMPARE_WITH_TIMEOUT(f->Navigator()->caption(), QStringLiteral("Datensatz: 1 von 1001"), 60000);
        gridTaste(f, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(zelle(f, 1), QStringLiteral("Kunde 1000000"));
    }

    void langeAbfrageAbbrechen()
    {
        // SELECT INTO creates the table Ziffern with the single row 0, because the condition picks
        // exactly one customer. The loop adds 1 to 9.
        gDatenbank->Execute(QStringLiteral("SELECT 0 AS D INTO Ziffern FROM Kunden WHERE KdNr = 1"));
        for (int d = 1; d < 10; ++d)
            gDatenbank->Execute(QStringLiteral("INSERT INTO Ziffern (D) VALUES (%1)").arg(d));
        // Four digits crossed with each other give each number from 0 to 9999 once, 10000 rows in
        // all.
        gDatenbank->Execute(QStringLiteral("SELECT a.D * 1000 + b.D * 100 + c.D * 10 + d.D AS N INTO Zahlen "
                                           "FROM Ziffern AS a, Ziffern AS b, Ziffern AS c, Ziffern AS d"));
        const QString vorher = m_db->wert(QStringLiteral("SELECT Count(*) FROM Zahlen"));
        QCOMPARE(vorher, QStringLiteral("10000"));
        frmAbfrage* f = oeffnen(QString());
        QVERIFY(f);
        bool abgebrochen = false;
        QTimer abbrecher;
        // Looks every 300 ms for a progress dialog among the top-level windows and cancels it
        // once. This works only because events are still handled while the query runs.
        connect(&abbrecher, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QProgressDialog*>(w); d && !abgebrochen) {
                    d->cancel();
                    abgebrochen = true;
                }
        });
        abbrecher.start(300);
        // Nothing is expected here: cancelling must end quietly, without an error message.
        Antwortskript skript;
        QElapsedTimer uhr;
        uhr.start();
        // Crossing Zahlen with itself gives 100 million pairs, and grouping yields no row until
        // all are read. The query therefore runs long enough to be cancelled.
        sqlEingeben(f, QStringLiteral("SELECT a.N Mod 7 AS Rest, Count(*) AS Anzahl FROM Zahlen AS a, Zahlen AS b GROUP BY a.N Mod 7"));
        abbrecher.stop();
        QVERIFY(abgebrochen);
        // The limit shows that the cancel stopped the query, and not that it merely ran to its
        // end.
        QVERIFY2(uhr.elapsed() < 20000, qPrintable(QString::number(uhr.elapsed())));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY(!f->Recordset());
        QVERIFY(f->Hilfstext().contains(QStringLiteral("abgebrochen")));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Zahlen")), vorher);
        // The window works on afterwards.
        sqlEingeben(f, QStringLiteral("SELECT * FROM Kunden"));
        // A later statement must run normally, so the cancel may not stay in force for the
        // connection.
        QVERIFY(f->Recordset());
    }
};

// Creates a full QApplication, which the windows, key presses and mouse clicks of these tests
// need.
QTEST_MAIN(TestFrmAbfrage)
#include "tst_frmabfrage.moc"
