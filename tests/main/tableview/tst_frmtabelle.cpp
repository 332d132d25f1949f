// The data sheet opened on a customer database: the standard and a designed view, adding,
// saving, copying and deleting records, the filter bar, the heading sort, type checks, failures
// of the record source, and a query with a parameter. Every change is checked in the file.
#include "Kundendatenbank.h"

#include "ActiveBar2.h"
#include "Meldungen.h"
#include "SSDBData.h"
#include "TDBGrid.h"
#include "tableview/frmTabelle.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

namespace {

const QString kEntwurf = QString::fromUtf8(
    "ZT-Tabelle: Kundenliste\r\n"
    "TabellenTitel: Unsere Kunden\r\n"
    "FunktionsleisteAnzeige: 3\r\n"
    "VideoleisteAnzeige: 1\r\n"
    "SQL: SELECT * FROM [Kunden] ORDER BY [Nr]\r\n"
    "Zwischenablageformat:Kunde: {Name}<crlf>Ort: {Ort}\r\n"
    "FarbeHintergrundSuchzeile: 255\r\n"
    "FarbeTextFusszeile: 65280\r\n"
    "FarbeHintergrundFusszeile: 0\r\n"
    "Suchzeile: 1\r\n"
    "Spalte: ;Kunde;Name;2000;0;1;;;0\r\n"
    "Spalte: ;Wohnort;Ort\r\n"
    "Spalte: ;Punkte;Punkte;1200;1;0;;;1\r\n"
    "Spalte: ;Umsatz;Umsatz;1500;1;0;#,##0.00;;1\r\n");

// Keys go to the cell editor when one is open (one line, or several in a memo cell), else to
// the grid.
QWidget* ziel(QWidget* grid)
{
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    for (QPlainTextEdit* e : grid->findChildren<QPlainTextEdit*>())
        if (e->isVisible())
            return e;
    return grid;
}

// The pixel rows of `r` in which the grid's picture holds text (darker than the cell's
// background): first and last, -1 when there is none.
QPair<int, int> tintenZeilen(QWidget* grid, const QRect& r)
{
    const QImage bild = grid->grab().toImage();
    int oben = -1, unten = -1;
    for (int y = r.top() + 1; y < r.bottom(); ++y)
        for (int x = r.left() + 2; x < r.right() - 1; ++x)
            if (qGray(bild.pixel(x, y)) < 110) {
                if (oben < 0)
                    oben = y;
                unten = y;
                break;
            }
    return {oben, unten};
}
void tippen(QWidget* grid, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, ziel(grid), c.unicode() < 128 ? Qt::Key(QKeySequence(QString(c.toUpper()))[0].key()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}
void taste(QWidget* grid, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(ziel(grid), k, m); }

// The values of one field in the order the sheet shows its records.
QStringList spalteLesen(frmTabelle* f, const char* feld)
{
    QStringList texte;
    auto rs = f->Recordset()->Clone();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        texte << (*rs)[QLatin1String(feld)].Value().toString();
    return texte;
}

} // namespace

class TestFrmTabelle : public QObject {
    Q_OBJECT
    std::unique_ptr<Kundendatenbank> m_db;
    QPointer<frmTabelle> m_fenster;

    frmTabelle* oeffnen(const QString& tabelle, const QString& text)
    {
        m_fenster = TabelleOeffnen(tabelle, text);
        return m_fenster;
    }

    int spalteVon(frmTabelle* f, const char* feld)
    {
        for (int i = 0; i < f->Grid()->columns().Count(); ++i)
            if (f->Grid()->columns()[i]->DataField() == QLatin1String(feld))
                return i;
        return -1;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_db = std::make_unique<Kundendatenbank>();
    }
    void cleanup()
    {
        delete m_fenster;
        m_db.reset();
    }

    void standardansicht()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        QCOMPARE(f->windowTitle(), QStringLiteral("Standard-Tabelle Kunden"));
        QCOMPARE(f->Grid()->Caption(), QStringLiteral("Kunden"));
        QCOMPARE(f->AktuellesSql(), QStringLiteral(" SELECT * From [Kunden]"));
        QVERIFY(f->Grid()->FilterBar());
        QVERIFY(f->Grid()->AlternatingRowStyle());
        QVERIFY(!f->Werkzeug(QStringLiteral("Vor"))->visible());
        QVERIFY(!f->Werkzeug(QString::fromUtf8("Zurück"))->visible());
        QVERIFY(f->Werkzeug(QStringLiteral("Neukopie"))->visible());
        QVERIFY(!f->Symbolleiste()->systemCustomizePopup(QPoint()));  // no customising here
        QCOMPARE(f->Grid()->columns().Count(), 6);
        QVERIFY(f->Grid()->columns()[0]->Locked());                        // the counter
        QVERIFY(!f->Grid()->columns()[1]->Locked());
        QCOMPARE(f->Grid()->columns()[4]->NumberFormat(), QStringLiteral("Currency"));
        QVERIFY(f->Grid()->columns()[5]->WrapText());                      // memo
        QCOMPARE(f->Navigator()->caption(), QStringLiteral("Datensatz: 1 von 6"));
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QCOMPARE(f->Navigator()->caption(), QStringLiteral("Datensatz: 2 von 6"));
    }

    // A large table shows its first page before it is counted: the record counter says it is
    // still counting, the keys work meanwhile, and the count ends exact from the event loop or at
    // once with Ctrl+End.
    void grosseTabelleZaehltImHintergrund()
    {
        m_db->zeilenAnhaengen(300000);
        const QString gesamt = QStringLiteral("300006");
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        QVERIFY(f->Navigator()->caption().startsWith(QStringLiteral("Datensatz: 1 von >")));
        taste(f->Grid(), Qt::Key_Down);
        QVERIFY(f->Navigator()->caption().startsWith(QStringLiteral("Datensatz: 2 von ")));
        QTRY_COMPARE_WITH_TIMEOUT(f->Navigator()->caption(), QStringLiteral("Datensatz: 2 von ") + gesamt, 20000);
        delete f;

        f = oeffnen(QStringLiteral("Kunden"), QString());
        QVERIFY(f->Navigator()->caption().contains(QLatin1Char('>')));
        taste(f->Grid(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f->Navigator()->caption(), QStringLiteral("Datensatz: ") + gesamt + QStringLiteral(" von ") + gesamt);
        delete f;

        // A sort while the count runs: the sorted sheet from its first record, counted.
        f = oeffnen(QStringLiteral("Kunden"), QString());
        QVERIFY(f->Navigator()->caption().contains(QLatin1Char('>')));
        emit f->Grid()->HeadClick(spalteVon(f, "Punkte"));
        QTRY_COMPARE_WITH_TIMEOUT(f->Navigator()->caption(), QStringLiteral("Datensatz: 1 von ") + gesamt, 20000);
        QCOMPARE(f->Grid()->columns()[spalteVon(f, "Punkte")]->Text(), QStringLiteral("1"));
    }

    void entworfeneAnsicht()
    {
        frmTabelle* f = oeffnen(QString(), kEntwurf);
        TDBGrid* g = f->Grid();
        QCOMPARE(f->windowTitle(), QStringLiteral("Kundenliste"));
        QCOMPARE(g->columns().Count(), 4);
        QCOMPARE(g->columns()[0]->Caption(), QStringLiteral("Kunde"));
        QVERIFY(g->columns()[0]->Locked());
        QVERIFY(qAbs(g->columns()[0]->Width() - 2000.0) < 15);  // whole pixels
        QCOMPARE(g->columns()[1]->Caption(), QStringLiteral("Wohnort"));
        QVERIFY(!g->columns()[1]->Locked());
        QVERIFY(g->ColumnFooters());
        QCOMPARE(g->columns()[2]->FooterText(), QStringLiteral("210"));
        QCOMPARE(g->columns()[3]->FooterText(), QStringLiteral("360,50"));
        QCOMPARE(g->Styles(QStringLiteral("FilterBar")).BackColor(), quint32(255));
        QCOMPARE(g->Styles(QStringLiteral("Footing")).ForeColor(), quint32(65280));
        QVERIFY(!g->Styles(QStringLiteral("Footing")).HatBackColor());     // 0 leaves the design colour
        QVERIFY(f->Werkzeug(QStringLiteral("Vor"))->visible());             // mode 3
        QCOMPARE(spalteLesen(f, "Name").first(), QString::fromUtf8("Müller"));
    }

    void hinzufuegenUndSpeichern()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        TDBGrid* g = f->Grid();
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QVERIFY(f->Eingabemodus());
        QCOMPARE(f->Werkzeug(QStringLiteral("Neu"))->caption(), QStringLiteral("Speichern"));
        QCOMPARE(f->Werkzeug(QString::fromUtf8("Schließen"))->caption(), QStringLiteral("Abbruch"));
        QVERIFY(!f->Werkzeug(QStringLiteral("Neukopie"))->visible());
        QVERIFY(!f->Werkzeug(QString::fromUtf8("Löschen"))->visible());
        g->setCol(spalteVon(f, "Name"));
        tippen(g, QStringLiteral("Neumann"));
        taste(g, Qt::Key_Tab);
        // The database's default went into the new row.
        QCOMPARE(g->columns()[spalteVon(f, "Ort")]->Text(), QStringLiteral("Bonn"));
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QVERIFY(!f->Eingabemodus());
        QVERIFY(f->Werkzeug(QStringLiteral("Neukopie"))->visible());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Kunden WHERE Name = 'Neumann'")), QStringLiteral("Bonn"));
        QCOMPARE(f->Navigator()->caption(), QStringLiteral("Datensatz: 7 von 7"));

        // A copy of the current record takes its values.
        f->ActiveBar21_ToolClick(QStringLiteral("Neukopie"));
        QVERIFY(f->Eingabemodus());
        f->ActiveBar21_ToolClick(QStringLiteral("Neukopie"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Kunden WHERE Name = 'Neumann' AND Ort = 'Bonn'")), QStringLiteral("2"));

        // Abbruch drops the row being entered.
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        tippen(g, QStringLiteral("Verworfen"));
        f->ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
        QVERIFY(!f->Eingabemodus());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Kunden")), QStringLiteral("8"));
    }

    void fehlgeschlagenesSpeichernBleibtInEingabe()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        TDBGrid* g = f->Grid();
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        g->setCol(spalteVon(f, "Punkte"));
        tippen(g, QStringLiteral("7"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Speichern der Datenzeile!\nNr: 16389\nBeschreibung: Das Feld 'Name' kann keinen Nullwert enthalten"));
            f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QVERIFY(f->Eingabemodus());
        QCOMPARE(g->AddNewMode(), 2);
        QCOMPARE(g->columns()[spalteVon(f, "Punkte")]->Text(), QStringLiteral("7"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Kunden")), QStringLiteral("6"));
        // Esc with the changes drops them and goes back to browsing; Esc again closes the window.
        taste(g, Qt::Key_Escape);
        taste(g, Qt::Key_Escape);
        QVERIFY(!f->Eingabemodus());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Kunden")), QStringLiteral("6"));
        taste(g, Qt::Key_Escape);
        QTRY_VERIFY(m_fenster.isNull() || !m_fenster->isVisible());
    }

    // The search windows are tested in tst_suchen, the table print in tst_tabellendruck.
    void umschaltEntfLoeschtNurDieAktuelleZeile()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        TDBGrid* g = f->Grid();
        g->selBookmarks().Add(g->LesezeichenVonPosition(3));
        g->selBookmarks().Add(g->LesezeichenVonPosition(4));
        g->setBookmark(g->LesezeichenVonPosition(1));
        taste(g, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(m_db->wert(QStringLiteral("SELECT group_concat(Name, ',') FROM (SELECT Name FROM Kunden ORDER BY Nr)")),
                 QString::fromUtf8("Müller,Adler,Ärger,Maier,Zorn"));
    }

    void wertDerZeileDarueberUndRuecknahme()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        f->resize(900, 500);
        TDBGrid* g = f->Grid();
        QTRY_VERIFY(g->VisibleRows() > 2);
        const int ort = spalteVon(f, "Ort");
        g->setBookmark(g->LesezeichenVonPosition(1));
        g->setCol(ort);
        taste(g, Qt::Key_F6);
        QCOMPARE(g->columns()[ort]->Text(), QStringLiteral("Bonn"));  // from Müller, the row above
        QVERIFY(g->DataChanged());
        // Alt+R takes the row's change back before it is written.
        taste(g, Qt::Key_R, Qt::AltModifier);
        QVERIFY(!g->DataChanged());
        QCOMPARE(g->columns()[ort]->Text(), QString::fromUtf8("Köln"));
        g->setBookmark(g->LesezeichenVonPosition(2));
        QCOMPARE(m_db->wert(QString::fromUtf8("SELECT Ort FROM Kunden WHERE Name = 'MÜLLER'")), QString::fromUtf8("Köln"));
    }

    void zahlenzelleLehntBuchstabenAb()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        TDBGrid* g = f->Grid();
        const int punkte = spalteVon(f, "Punkte");
        g->setCol(punkte);
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Es wurde kein numerischer Wert eingegeben!\n\nBitte korrigieren Sie die Eingabe!\n\nEingabesspalte: Punkte\nEingabewert:12a"));
        tippen(g, QStringLiteral("12a"));
        taste(g, Qt::Key_Tab);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(g->Col(), punkte);
        QCOMPARE(g->columns()[punkte]->Text(), QStringLiteral("12a"));
        // A number too large for the field is said to be one, with the field's range.
        taste(g, Qt::Key_A, Qt::ControlModifier);
        tippen(g, QStringLiteral("3000000000"));
        {
            Antwortskript zuGross;
            zuGross.erwarte(QStringLiteral("MsgBox"), vbOK,
                            QStringLiteral("Die Zahl liegt außerhalb des Wertebereichs des Feldes!\n\nBitte korrigieren Sie die Eingabe!\n\n"
                                           "Eingabesspalte: Punkte\nEingabewert:3000000000\nErlaubt: ganze Zahlen von -2.147.483.648 bis 2.147.483.647"));
            taste(g, Qt::Key_Tab);
            QVERIFY2(zuGross.erfuellt(), qPrintable(zuGross.bericht()));
        }
        QCOMPARE(g->Col(), punkte);
        QCOMPARE(g->columns()[punkte]->Text(), QStringLiteral("3000000000"));
        // An emptied number cell passes.
        taste(g, Qt::Key_A, Qt::ControlModifier);
        taste(g, Qt::Key_Backspace);
        taste(g, Qt::Key_Tab);
        QVERIFY(g->Update());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Coalesce(Punkte, 'leer') FROM Kunden WHERE Name = 'Müller'")), QStringLiteral("leer"));
    }

    // A memo cell takes several lines by keys: Shift+Enter and Ctrl+Enter put a line break in and
    // the cell stays in edit; Down on its last line leaves the row. The file holds the lines with
    // CR LF; the cell shows one whole line (ending in "…"), its tip the whole text.
    void memozelleMitZeilenumbruch()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        TDBGrid* g = f->Grid();
        g->resize(900, 400);
        const int notiz = spalteVon(f, "Notiz");
        const QString name = g->columns()[spalteVon(f, "Name")]->Text();
        g->setFocus();
        g->setCol(notiz);
        taste(g, Qt::Key_F2);
        taste(g, Qt::Key_A, Qt::ControlModifier);
        tippen(g, QStringLiteral("Alpha"));
        taste(g, Qt::Key_Return, Qt::ShiftModifier);
        tippen(g, QStringLiteral("Beta"));
        taste(g, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        tippen(g, QStringLiteral("Gamma"));
        QVERIFY(g->EditActive());
        QCOMPARE(g->Col(), notiz);
        QCOMPARE(g->columns()[notiz]->Text(), QStringLiteral("Alpha\r\nBeta\r\nGamma"));
        // The editor shows the three lines whole, over the rows below.
        auto* memo = g->findChild<QPlainTextEdit*>();
        QVERIFY(memo && memo->isVisible());
        QVERIFY(memo->height() > 2 * g->CellRect(notiz, 0).height());
        QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
        // Up goes to the line above inside the text, not to the row above.
        taste(g, Qt::Key_Up);
        tippen(g, QStringLiteral("!"));
        QCOMPARE(g->columns()[notiz]->Text(), QStringLiteral("Alpha\r\nBeta!\r\nGamma"));
        taste(g, Qt::Key_Down);
        taste(g, Qt::Key_Down);
        QVERIFY(!g->EditActive());
        QCOMPARE(g->Row(), 1);
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Notiz FROM Kunden WHERE Name = '%1'").arg(name)),
                 QStringLiteral("Alpha\r\nBeta!\r\nGamma"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Kunden WHERE Name Like 'Gamma%' OR Ort Like 'Gamma%'")), QStringLiteral("0"));

        // What the cell shows: one line of ink, well inside the row.
        QTest::qWait(20);
        const QRect zelle = g->CellRect(notiz, 0);
        const auto [oben, unten] = tintenZeilen(g, zelle);
        QVERIFY(oben > zelle.top() + 1 && unten < zelle.bottom() - 1);
        QVERIFY2(unten - oben < QFontMetrics(g->font()).height(), qPrintable(QStringLiteral("%1..%2 in %3").arg(oben).arg(unten).arg(zelle.height())));
        QHelpEvent tip(QEvent::ToolTip, zelle.center(), g->mapToGlobal(zelle.center()));
        QApplication::sendEvent(g, &tip);
        QCOMPARE(QToolTip::text(), QStringLiteral("Alpha\nBeta!\nGamma"));

        // Enter alone is the grid's Enter: the next cell (here the first of the next row).
        taste(g, Qt::Key_Up);
        taste(g, Qt::Key_F2);
        taste(g, Qt::Key_Return);
        QVERIFY(!g->EditActive());
        QCOMPARE(g->Row(), 1);
    }

    // Another program stored the row since the sheet read it: leaving the row asks; Nein shows
    // the stored value and writes nothing, Ja writes the typed value over it.
    void schreibkonflikt()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        TDBGrid* g = f->Grid();
        const int ort = spalteVon(f, "Ort");
        g->setFocus();
        QVERIFY(g->setBookmark(g->LesezeichenVonPosition(0)));
        g->setCol(ort);
        const QString name = g->columns()[spalteVon(f, "Name")]->Text();
        // Abbrechen: the typed text stays in the row, nothing is written; the fields not typed
        // show the record as now stored, and Esc then gives up the edit and shows it whole.
        {
            m_db->ausfuehren(QStringLiteral("UPDATE Kunden SET Ort = 'Fremdort', Punkte = 4711 WHERE Name = '%1'").arg(name));
            taste(g, Qt::Key_F2);
            taste(g, Qt::Key_A, Qt::ControlModifier);
            tippen(g, QStringLiteral("Meinort"));
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbCancel, QStringLiteral("Der Datensatz wurde geändert, seit er gelesen wurde"));
            taste(g, Qt::Key_Down);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Kunden WHERE Name = '%1'").arg(name)), QStringLiteral("Fremdort"));
            QVERIFY(g->DataChanged());
            QCOMPARE(g->columns()[ort]->Text(), QStringLiteral("Meinort"));
            QCOMPARE(g->columns()[spalteVon(f, "Punkte")]->Text(), QStringLiteral("4711"));
            taste(g, Qt::Key_Escape);
            QVERIFY(!g->DataChanged());
            QCOMPARE(g->columns()[ort]->Text(), QStringLiteral("Fremdort"));
        }
        for (int antwort : {int(vbNo), int(vbYes)}) {
            const QString fremd = QStringLiteral("Fremdort%1").arg(antwort);
            m_db->ausfuehren(QStringLiteral("UPDATE Kunden SET Ort = '%1' WHERE Name = '%2'").arg(fremd, name));
            taste(g, Qt::Key_F2);
            taste(g, Qt::Key_A, Qt::ControlModifier);
            tippen(g, QStringLiteral("Meinort"));
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), antwort, QStringLiteral("Der Datensatz wurde geändert, seit er gelesen wurde"));
            taste(g, Qt::Key_Down);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            const QString stand = m_db->wert(QStringLiteral("SELECT Ort FROM Kunden WHERE Name = '%1'").arg(name));
            QCOMPARE(stand, antwort == vbNo ? fremd : QStringLiteral("Meinort"));
            if (antwort == vbNo) {
                QCOMPARE(g->columns()[ort]->Text(), fremd);
                QVERIFY(!g->DataChanged());
            }
        }
    }

    void kopieNachVorlage()
    {
        frmTabelle* f = oeffnen(QString(), kEntwurf);
        f->ActiveBar21_ToolClick(QStringLiteral("Kopie"));
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("Kunde: Müller\r\nOrt: Bonn"));
    }

    void loeschenMarkierterZeilen()
    {
        frmTabelle* f = oeffnen(QString(), kEntwurf);
        TDBGrid* g = f->Grid();
        auto markieren = [g](std::initializer_list<int> zeilen) {
            g->selBookmarks().Clear();
            for (int z : zeilen)
                g->selBookmarks().Add(g->LesezeichenVonPosition(z));
        };
        // One marked row that is not the current one: that row goes, without a question.
        g->setBookmark(g->LesezeichenVonPosition(0));
        markieren({2});
        f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Kunden WHERE Name = 'Adler'")), QStringLiteral("0"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Kunden")), QStringLiteral("5"));

        // Three marked rows ask first; No keeps them all.
        markieren({0, 2, 3});
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Markierte Datensätze: 3"));
            f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Kunden")), QStringLiteral("5"));
        // Yes deletes exactly the marked rows, also after the rows were sorted anew.
        g->setFocus();
        emit g->HeadClick(0);  // by name: Ärger, Maier, Müller, MÜLLER, Zorn
        markieren({0, 4});
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Markierte Datensätze: 2"));
            taste(g, Qt::Key_Delete);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->wert(QStringLiteral("SELECT group_concat(Name, ',') FROM (SELECT Name FROM Kunden ORDER BY Nr)")),
                 QString::fromUtf8("Müller,MÜLLER,Maier"));
        QCOMPARE(g->ApproxCount(), 3);
        QCOMPARE(g->selBookmarks().Count(), 0);
    }

    void filterleiste()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        TDBGrid* g = f->Grid();
        g->setCol(spalteVon(f, "Name"));
        g->setFilterActive(true);
        tippen(g, QString::fromUtf8("Mü*"));
        QTRY_COMPARE(g->ApproxCount(), 2);
        QCOMPARE(spalteLesen(f, "Name"), (QStringList{QString::fromUtf8("Müller"), QString::fromUtf8("MÜLLER")}));
        QVERIFY2(f->AktuellesSql().contains(QString::fromUtf8("WHERE (Name LIKE 'Mü**')")), qPrintable(f->AktuellesSql()));
        QVERIFY(g->FilterActive());
        // A quote is a character of the value, never SQL.
        taste(g, Qt::Key_A, Qt::ControlModifier);
        tippen(g, QStringLiteral("x' OR 'a'='a"));
        QTRY_COMPARE(g->ApproxCount(), 0);
        // An empty filter bar brings back the view's own SQL.
        taste(g, Qt::Key_A, Qt::ControlModifier);
        taste(g, Qt::Key_Backspace);
        QTRY_COMPARE(g->ApproxCount(), 6);
        QCOMPARE(f->AktuellesSql(), QStringLiteral(" SELECT * From [Kunden]"));
    }

    void sortierungPerSpaltenkopf()
    {
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), QString());
        TDBGrid* g = f->Grid();
        const int name = spalteVon(f, "Name");
        emit g->HeadClick(name);
        QCOMPARE(spalteLesen(f, "Name").mid(0, 3), QString::fromUtf8("Adler,Ärger,Maier").split(QLatin1Char(',')));
        QCOMPARE(spalteLesen(f, "Name").last(), QStringLiteral("Zorn"));
        QCOMPARE(g->columns()[name]->HeadingStyle(), QStringLiteral("Aufsteigend"));
        QVERIFY(f->AktuellesSql().endsWith(QStringLiteral(" Order By [Name] ASC")));
        emit g->HeadClick(name);
        QCOMPARE(spalteLesen(f, "Name").first(), QStringLiteral("Zorn"));
        QCOMPARE(spalteLesen(f, "Name").mid(4), QString::fromUtf8("Ärger,Adler").split(QLatin1Char(',')));
        QCOMPARE(g->columns()[name]->HeadingStyle(), QStringLiteral("Absteigend"));
        // Another column keeps the direction; a memo heading does nothing.
        emit g->HeadClick(spalteVon(f, "Punkte"));
        QCOMPARE(spalteLesen(f, "Punkte").first(), QStringLiteral("60"));
        const QString vorher = f->AktuellesSql();
        emit g->HeadClick(spalteVon(f, "Notiz"));
        QCOMPARE(f->AktuellesSql(), vorher);
    }

    void fehlerDerDatenquelle()
    {
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Bei der Einstellung der Datenquelle ist ein Fehler aufgetreten!\n\nNr: 3078"));
        frmTabelle* f = oeffnen(QString(), QStringLiteral("ZT-Tabelle: Alt\r\nFunktionsleisteAnzeige: 1\r\nSQL: SELECT * FROM Fehlt\r\nSpalte: ;;Name\r\n"));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY(f->isVisible());
        QVERIFY(!f->Recordset());
        QVERIFY(!f->Werkzeug(QString::fromUtf8("Löschen"))->enabled());
        QVERIFY(!f->Werkzeug(QStringLiteral("Suchen"))->enabled());
        QVERIFY(f->Werkzeug(QStringLiteral("Neu"))->enabled() || !f->Werkzeug(QStringLiteral("Neu"))->visible());
    }

    void beschaedigteAnsicht()
    {
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Definition der Tabellenansicht ist beschädigt"));
        const QString muell = QString::fromLatin1(QByteArray("\x00\x01PK\x03\x04\xff\xfe garbage; ;;\r\n\x1a", 25));
        frmTabelle* f = oeffnen(QStringLiteral("Kunden"), muell);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(f->windowTitle(), QStringLiteral("Standard-Tabelle Kunden"));
        QCOMPARE(f->Recordset()->RecordCount(), 6LL);
    }

    void fehlendesFeldDerAnsicht()
    {
        frmTabelle* f = oeffnen(QString(), QStringLiteral("SQL: SELECT * FROM Kunden\r\nSpalte: ;Weg;Gibtsnicht\r\nSpalte: ;;Name\r\n"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Tabelle"));
        QCOMPARE(f->Grid()->columns().Count(), 2);
        QVERIFY(f->Grid()->columns()[0]->Locked());
        QCOMPARE(spalteLesen(f, "Name").size(), 6);
    }

    void abfrageMitParameter()
    {
        Antwortskript skript;
        skript.erwarte(QStringLiteral("InputBox"), QStringLiteral("Köln"), QStringLiteral("Welcher Ort"));
        frmTabelle* f = oeffnen(QStringLiteral("NachOrt"), QString());
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        const int name = spalteVon(f, "Name");
        QCOMPARE(spalteLesen(f, "Name"), (QStringList{QString::fromUtf8("MÜLLER"), QStringLiteral("Maier")}));
        // Sorting keeps the value; nothing is asked again.
        emit f->Grid()->HeadClick(name);
        QCOMPARE(spalteLesen(f, "Name"), (QStringList{QStringLiteral("Maier"), QString::fromUtf8("MÜLLER")}));
    }

    void nurLesen()
    {
        frmTabelle* f = oeffnen(QString(), QString::fromUtf8("ZT-Tabelle: Gesperrt\r\nEditiersperre: 1\r\nFunktionsleisteAnzeige: 1\r\n"
                                                             "VideoleisteAnzeige: 1\r\nVideoleisteDatenfeld: Name\r\nSchriftgröße: 11\r\n"
                                                             "SQL: SELECT * FROM Kunden\r\n"));
        // The navigator shows the field instead of the counter; the view's font size reaches the grid.
        QCOMPARE(f->Navigator()->caption(), QString::fromUtf8("Müller"));
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QCOMPARE(f->Navigator()->caption(), QString::fromUtf8("MÜLLER"));
        QCOMPARE(f->Grid()->font().pointSizeF(), 11.0);
        QVERIFY(!f->Grid()->font().bold());
        QVERIFY(f->NurLesen());
        QVERIFY(!f->Grid()->AllowAddNew());
        QVERIFY(!f->Grid()->AllowUpdate());
        QVERIFY(!f->Werkzeug(QStringLiteral("Neu"))->visible());
        QVERIFY(!f->Werkzeug(QString::fromUtf8("Löschen"))->visible());
        QVERIFY(!f->Navigator()->buttonVisible(SSDBData::ButtonAddNew));
        QVERIFY(f->Navigator()->buttonVisible(SSDBData::ButtonNext));
    }
};

QTEST_MAIN(TestFrmTabelle)
#include "tst_frmtabelle.moc"
