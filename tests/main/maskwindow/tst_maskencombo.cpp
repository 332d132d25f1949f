// The combo elements of a designed mask on the members' database, opened from the data centre
// as a user opens it: columns and drop-down width, the list rows from fixed values or the
// list SQL, what a chosen, typed or cleared box stores in the file, and the mismatch rule.
#include "Maskendatenbank.h"

#include "DataControl.h"
#include "Element.h"
#include "Meldungen.h"
#include "TDBCombo.h"
#include "TDBGrid.h"
#include "mainwindow/frmMain.h"
#include "tableview/F6Kopie.h"
#include "mainwindow/frmZentrale.h"
#include "maskwindow/MaskenCombo.h"
#include "maskwindow/frmMaske.h"
#include "startup/Symbolleiste.h"
#include "ActiveBar2.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// One line per element, with fields split by semicolons. In a combo the third field may carry a
// status text after a bar, the eighth is the read-only flag, and the last five are columns, bound
// column, shown column, fixed rows and list SQL. Columns and rows are split by slashes, and their
// parts by @. The expected values in the data tables below are derived from this text, so a
// changed width, flag or row has to be changed there too.
const QString kMaske = QString::fromUtf8(
    "ZT-Maske: Auswahllisten\r\n"
    "SQL: SELECT * FROM Mitglieder ORDER BY Nr\r\n"
    "FunktionsleisteAnzeige: 3\r\n"
    "VideoleisteAnzeige: 1\r\n"
    "FensterMitStatuszeile: 1\r\n"
    "EingabeText: 0;Name;Name;1500;100;3000;300\r\n"
    // The list SQL's 25 places; the bound column is shown, Kreis is hidden.
    "EingabeCombobox: 0;Ort;Ort|Wohnort des Mitglieds;1500;500;3000;300;0;;PLZ@0@Text@800/Ort@@text@2000/"
    "Kreis@1@Text@1500;Ort;;;SELECT PLZ, Ort, Kreis FROM Orte ORDER BY PLZ\r\n"
    // Fixed values beat the SQL; a fourth row's surplus cell is dropped.
    "EingabeCombobox: 0;Anrede;Anrede;1500;900;3000;300;0;;Anrede@@Text@1500/Kurz@-1@Text@500;Anrede;Anrede;"
    "Frau@F/Herr@H/Frau Professorin Doktor@P/Divers@D@zuviel;SELECT PLZ, Ort FROM Orte\r\n"
    // Bound to the points, showing the level; a non-number and a row without its second cell.
    "EingabeCombobox: 0;Punkte;Punkte;1500;1300;3000;300;0;;Punkte@@zahl@800/Stufe@@Text@1500/Notiz@@n.v.@4000;"
    "Punkte;Stufe;10@Bronze/20@Silber/30@Gold/viel@Unendlich/40\r\n"
    // Wider than the window.
    "EingabeCombobox: 0;Eintritt;Eintritt;1500;1700;3000;300;0;;Datum@@Datum@1200/Anlass@@Text@20000;Datum;Anlass;"
    "01.03.2020@Gründung/15.06.2021@Sommerfest\r\n"
    // Read-only, no list at all.
    "EingabeCombobox: 0;Beitrag;Beitrag;1500;2100;3000;300;1;;Betrag@@Währung@1200/Bezahlt@@Boolean@600;Betrag;;;\r\n"
    "EingabeCombobox: 0;Aktiv;Aktiv;1500;2500;3000;300;0;;Wert@1@Zahl@500/Aktiv@@Boolean@800/Text@@Text@1500;"
    "Wert;Text;-1@-1@Ja/0@0@Nein\r\n"
    // A list SQL that cannot run.
    "EingabeCombobox: 0;Notiz;Notiz;1500;2900;3000;300;0;;Text@@Text@2000;Text;;;SELECT Gibtsnicht FROM Nirgends\r\n"
    "EingabeText: 0;Name;Name;1500;3300;3000;300\r\n");

} // namespace

// Each test function, and each data row of it, runs on its own database: init makes it, oeffnen
// adds the place table and the mask file and opens the mask, and cleanup takes everything down
// again. The storing tests work a box by keyboard, move to the next record with the tool Vor so
// that the change is saved, and then read the value back from the database rather than from the
// box.
class TestMaskenCombo : public QObject {
    Q_OBJECT
    std::unique_ptr<Maskendatenbank> m_db;
    // Declared after the database so that it is destroyed first even without cleanup, since
    // members go in reverse order.
    std::unique_ptr<frmMain> m_haupt;

    // Builds the data, writes the mask file, starts the main window and opens the mask by a double
    // click in the data centre. Returns nullptr if the file cannot be written, the data centre
    // does not load or no mask window appears, so callers check the result first. Call it once per
    // test, after init, because it adds the table Orte to the database.
    frmMaske* oeffnen()
    {
        // The table has to exist before the mask opens, because the list SQL of the Ort box reads
        // it.
        auto td = gDatenbank->CreateTableDef(QStringLiteral("Orte"));
        for (const char* name : {"PLZ", "Ort", "Kreis"})
            td->GetFields().Append(td->CreateField(QLatin1String(name), dao::dbText, 50));
        gDatenbank->GetTableDefs().Append(td);
        // Gives the codes 50001 to 50025, more rows than the 20 the drop-down shows. Row 3 is
        // Bonn, the place the first member has, and row 7 is Köln, which a storing test picks.
        // Kreis is the remainder by 4, so row 25 ends in Kreis 1, as the list test expects of the
        // last row.
        for (int i = 1; i <= 25; ++i)
            gDatenbank->Execute(QStringLiteral("INSERT INTO Orte VALUES ('%1', '%2', 'Kreis %3')")
                                    .arg(50000 + i)
                                    .arg(i == 3 ? QStringLiteral("Bonn") : i == 7 ? QString::fromUtf8("Köln") : QStringLiteral("Ort %1").arg(i))
                                    .arg(i % 4));
        // Ort takes an empty text, Anrede and Notiz do not.
        gDatenbank->GetTableDefs()[QStringLiteral("Mitglieder")].GetFields()[QStringLiteral("Ort")].SetAllowZeroLength(true);
        // The file goes into the database's own folder and must be there before the data centre
        // refreshes its lists. The row is later found by the title inside the file, Auswahllisten,
        // which the file name does not contain.
        QFile datei(m_db->ordner.filePath(QStringLiteral("Verein_DATORA_Auswahl.MSK")));
        if (!datei.open(QIODevice::WriteOnly))
            return nullptr;
        // Latin-1 serves here because the umlauts in the mask text have the same codes in both
        // sets. A character that only windows-1252 has, such as the euro sign, would be lost.
        datei.write(kMaske.toLatin1());  // the files are windows-1252
        datei.close();
        m_haupt = std::make_unique<frmMain>();
        // The window has to be visible, as the tests wait for real keyboard focus in its boxes.
        m_haupt->show();
        if (!frmZentrale::Laden())
            return nullptr;
        frmZentrale* z = frmZentrale::Instanz();
        z->ListenRefresh();
        for (int i = 0; i < z->Zeilenanzahl(); ++i) {
            if (z->Art(i) == QLatin1String("Benutzer-Maske") && z->Anzeige(i).contains(QLatin1String("Auswahllisten"))) {
                // The double click signal carries no row, so the current row is set before it is
                // emitted.
                z->setAktuelleZeile(i);
                emit z->Grid()->DblClick();
                const auto masken = m_haupt->MDIBereich()->findChildren<frmMaske*>();
                return masken.isEmpty() ? nullptr : masken.first();
            }
        }
        return nullptr;
    }
    // Finds a box by its data field. This is unambiguous while each combo of the mask has a field
    // of its own; Name occurs twice, but as text boxes. Returns nullptr if no combo has the field.
    static TDBCombo* combo(frmMaske* f, const QString& feld)
    {
        for (TDBCombo* c : f->ComboBoxen())
            if (c->DataField() == feld)
                return c;
        return nullptr;
    }
    // Searches the column the box displays, not the bound one, and compares exactly, including
    // case. The first match counts; -1 means that no row shows the text.
    static int zeileMitText(TDBCombo* c, const QString& text)
    {
        for (int r = 0; r < c->model()->rowCount(); ++r)
            if (c->model()->index(r, c->modelColumn()).data().toString() == text)
                return r;
        return -1;
    }
    // Opens the list with the keyboard, goes to the row and takes it with Enter.
    static void waehlen(TDBCombo* c, const QString& text)
    {
        // Looked up before the list opens, so that a missing text fails with that text in the
        // message.
        const int zeile = zeileMitText(c, text);
        QVERIFY2(zeile >= 0, qPrintable(text));
        // Focus can arrive only after events have run, hence the wait before the key is sent.
        c->setFocus();
        QTRY_VERIFY(c->hasFocus());
        QTest::keyClick(c, Qt::Key_F4);
        QTRY_VERIFY(c->view()->isVisible());
        // This only moves the highlight; the Return sent to the list itself is what takes the row.
        c->view()->setCurrentIndex(c->model()->index(zeile, c->modelColumn()));
        QTest::keyClick(c->view(), Qt::Key_Return);
        QTRY_VERIFY(!c->view()->isVisible());
    }
    // Replaces the whole content of the box and leaves it with Tab, because typed text is matched
    // against the list when the box is left.
    static void tippen(TDBCombo* c, const QString& text)
    {
        c->setFocus();
        QTRY_VERIFY(c->hasFocus());
        c->lineEdit()->selectAll();
        // Typing an empty string would send no key at all, so the selected text is removed with
        // Backspace instead.
        if (text.isEmpty())
            QTest::keyClick(c->lineEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(c->lineEdit(), text);
        QTest::keyClick(c, Qt::Key_Tab);
    }

private slots:
    // The German locale is set before any window exists, as the expected texts use the decimal
    // comma, for example 12,5. The read-only switch is global and outlives a test, so it is reset
    // here for the tests that write.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_db = std::make_unique<Maskendatenbank>();
        gDatenbankNurLesen = false;
    }
    // Qt Test runs this after a failed test too, so the main window may not exist yet. The order
    // matters: first the mask windows, while main window and database are still there, then the
    // main window, and the database last.
    void cleanup()
    {
        if (m_haupt)
            for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
                delete s;
        m_haupt.reset();
        m_db.reset();
    }

    // The factor 1.2 is applied after the comparison with the limit. A sum of 4500 is under 5000
    // and gives 5400, beyond the limit, while a sum of 6000 is over it and gives just 5000.
    void klappbreite_data()
    {
        QTest::addColumn<double>("summe");
        QTest::addColumn<double>("grenze");
        QTest::addColumn<double>("breite");
        QTest::newRow("schmal: 1,2fach") << 1000.0 << 5000.0 << 1200.0;
        QTest::newRow("genau die Grenze: 1,2fach") << 5000.0 << 5000.0 << 6000.0;
        QTest::newRow("knapp darunter: 1,2fach über die Grenze") << 4500.0 << 5000.0 << 5400.0;
        QTest::newRow("breiter: die Grenze") << 6000.0 << 5000.0 << 5000.0;
    }
    void klappbreite()
    {
        QFETCH(double, summe);
        QFETCH(double, grenze);
        QFETCH(double, breite);
        QCOMPARE(ComboKlappbreite(summe, grenze), breite);
    }

    // The strings hold one digit per column. Visibility is 1 for shown; alignment is 0 for text
    // and dates, 1 for numbers and currency and 2 for Boolean columns. The expected width is the
    // sum of the shown columns in twips times 1.2, so Ort counts 800 + 2000 and leaves out the
    // 1500 of the hidden Kreis.
    void spalten_data()
    {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("sichtbar");
        QTest::addColumn<QString>("ausrichtung");
        QTest::addColumn<QString>("formate");
        QTest::addColumn<double>("breite");  // -1: the window's limit
        // "0" and "" show, "1" and "-1" hide; n.v. hides whatever the flag says.
        QTest::newRow("Ort") << "Ort" << "PLZ,Ort,Kreis" << "110" << "000" << ",," << 2800 * 1.2;
        QTest::newRow("Anrede") << "Anrede" << "Anrede,Kurz" << "10" << "00" << "," << 1500 * 1.2;
        // Notiz is 4000 wide but hidden by its format n.v., so only 800 + 1500 count.
        QTest::newRow("Punkte, n.v. nicht in der Breite") << "Punkte" << "Punkte,Stufe,Notiz" << "110" << "100"
                                                          << "General Number,," << 2300 * 1.2;
        // The columns add up to 21200 twips, which is over the window's limit, so no fixed number
        // can be expected here.
        QTest::newRow("Eintritt, breiter als das Fenster") << "Eintritt" << "Datum,Anlass" << "11" << "00" << "," << -1.0;
        QTest::newRow("Beitrag") << "Beitrag" << "Betrag,Bezahlt" << "11" << "12" << "Currency," << 1800 * 1.2;
    }
    // Collects the properties of all columns, hidden ones included, into strings, so that one
    // comparison covers the whole set and a failure shows every column at once.
    void spalten()
    {
        QFETCH(QString, feld);
        QFETCH(QString, titel);
        QFETCH(QString, sichtbar);
        QFETCH(QString, ausrichtung);
        QFETCH(QString, formate);
        QFETCH(double, breite);
        frmMaske* f = oeffnen();
        QVERIFY(f);
        TDBCombo* c = combo(f, feld);
        QVERIFY(c);
        QStringList t, a, nf;
        QString s;
        for (int i = 0; i < c->ColumnsCount(); ++i) {
            t << c->Column(i).Caption;
            s += c->Column(i).Visible ? u'1' : u'0';
            a << QString::number(c->Column(i).Alignment);
            nf << c->Column(i).NumberFormat;
        }
        QCOMPARE(t.join(u','), titel);
        QCOMPARE(s, sichtbar);
        QCOMPARE(a.join(QString()), ausrichtung);
        QCOMPARE(nf.join(u','), formate);
        // The drop-down shows the hidden columns hidden.
        auto* liste = qobject_cast<QTreeView*>(c->view());
        QVERIFY(liste);
        for (int i = 0; i < c->ColumnsCount(); ++i)
            QCOMPARE(!liste->isColumnHidden(i), c->Column(i).Visible);
        // The limit is 95 percent of the frame's width, which depends on the window on screen. It
        // is therefore worked out here and compared with a tolerance of one twip.
        if (breite < 0)
            QVERIFY(qAbs(c->DropdownWidth() - PixelZuTwips(f->Rahmen()->width()) * 0.95) < 1);
        else
            QCOMPARE(c->DropdownWidth(), breite);
    }

    // Lists from SQL count rows and columns from 0, fixed lists from 1. An empty list has the
    // upper row bound 0 below the lower bound 1. The visible row count expected is one more than
    // the rows, 5 for the four of Anrede, but 20 for the 25 rows of Ort.
    void listen_data()
    {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("untereZeile");
        QTest::addColumn<int>("obereZeile");
        QTest::addColumn<int>("untereSpalte");
        QTest::addColumn<int>("obereSpalte");
        QTest::addColumn<int>("maxZeilen");
        QTest::addColumn<QString>("ersteZeile");
        QTest::addColumn<QString>("letzteZeile");
        QTest::newRow("SQL: ab 0, höchstens 20") << "Ort" << 0 << 24 << 0 << 2 << 20 << "50001|Ort 1|Kreis 1" << "50025|Ort 25|Kreis 1";
        // The SQL of this box would give 25 rows, so four rows prove that the fixed values won.
        // The box has two columns, so the third cell of the last row has no place.
        QTest::newRow("feste Werte vor SQL, überzählige Zelle fällt weg")
            << "Anrede" << 1 << 4 << 1 << 2 << 5 << "Frau|F" << "Divers|D";
        // The row 40 has one cell for three columns, and the other two come out empty.
        QTest::newRow("fehlende Zellen leer") << "Punkte" << 1 << 5 << 1 << 3 << 6 << "10|Bronze|" << "40||";
        QTest::newRow("ohne Liste") << "Beitrag" << 1 << 0 << 1 << 2 << 1 << "" << "";
        // A failing SQL leaves the same empty list as no list at all; the column bounds still
        // follow the one defined column.
        QTest::newRow("SQL scheitert") << "Notiz" << 1 << 0 << 1 << 1 << 1 << "" << "";
    }
    void listen()
    {
        QFETCH(QString, feld);
        QFETCH(int, untereZeile);
        QFETCH(int, obereZeile);
        QFETCH(int, untereSpalte);
        QFETCH(int, obereSpalte);
        QFETCH(int, maxZeilen);
        QFETCH(QString, ersteZeile);
        QFETCH(QString, letzteZeile);
        Antwortskript skript;  // no box, not even for the SQL that fails
        frmMaske* f = oeffnen();
        QVERIFY(f);
        TDBCombo* c = combo(f, feld);
        QVERIFY(c);
        // The lists are kept by element number counted from 1, the boxes in a list counted from 0.
        const int index = int(f->ComboBoxen().indexOf(c)) + 1;
        const XArrayDB& liste = f->ComboListen().at(index);
        QCOMPARE(liste.LowerBound(1), untereZeile);
        QCOMPARE(liste.UpperBound(1), obereZeile);
        QCOMPARE(liste.LowerBound(2), untereSpalte);
        QCOMPARE(liste.UpperBound(2), obereSpalte);
        QCOMPARE(c->MaxComboItems(), maxZeilen);
        const auto zeile = [&](int r) {
            QStringList z;
            for (int k = liste.LowerBound(2); k <= liste.UpperBound(2); ++k)
                z << liste.Value(r, k).toString();
            return z.join(u'|');
        };
        // An empty list has no first or last row to read.
        if (obereZeile >= untereZeile) {
            QCOMPARE(zeile(untereZeile), ersteZeile);
            QCOMPARE(zeile(obereZeile), letzteZeile);
        }
        // Also holds for the empty list: 0 - 1 + 1 gives 0 rows.
        QCOMPARE(c->Rows(), obereZeile - untereZeile + 1);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    }

    // Checks the way from the stored value to the shown text, on the first record and again after
    // moving on to the third, where Anrede and Eintritt show nothing.
    void anzeige()
    {
        frmMaske* f = oeffnen();
        QVERIFY(f);
        // The field's value chooses its row, which shows its list text.
        QCOMPARE(combo(f, "Ort")->Text(), QStringLiteral("Bonn"));
        QCOMPARE(combo(f, "Anrede")->Text(), QStringLiteral("Frau"));
        QCOMPARE(combo(f, "Punkte")->Text(), QStringLiteral("Bronze"));
        QCOMPARE(combo(f, "Eintritt")->Text(), QString::fromUtf8("Gründung"));
        QCOMPARE(combo(f, "Aktiv")->Text(), QStringLiteral("Ja"));
        // A value in no row shows as itself, in German notation.
        QCOMPARE(combo(f, "Beitrag")->Text(), QStringLiteral("12,5"));
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QCOMPARE(combo(f, "Punkte")->Text(), QStringLiteral("Gold"));
        QCOMPARE(combo(f, "Anrede")->Text(), QString());
        QCOMPARE(combo(f, "Eintritt")->Text(), QString());
        // Filling the boxes from a record must not count as a user's change, or merely paging
        // through would write to the file.
        for (TDBCombo* c : f->ComboBoxen())
            QVERIFY(!c->DataChanged());
    }

    // Each row names the box, the way of entry, the text and what the database must hold
    // afterwards; <Null> is how the helper reports a Null.
    void speichern_data()
    {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("aktion");  // "wählen" a row by its text, "tippen" a text
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gespeichert");
        QTest::newRow("gewählte Zeile: gebundene Spalte") << "Punkte" << "wählen" << "Silber" << "20";
        // The typed text matches Gold despite the small g, and the bound value 30 is stored.
        QTest::newRow("getippter Listentext") << "Punkte" << "tippen" << "gold" << "30";
        // The row Unendlich has viel in its bound column, which a number field cannot take.
        QTest::newRow("keine Zahl: Null") << "Punkte" << "wählen" << "Unendlich" << "<Null>";
        QTest::newRow("Zahl geleert: Null") << "Punkte" << "tippen" << "" << "<Null>";
        // The field keeps ten characters: four for Frau, the space and five more.
        QTest::newRow("Text auf die Feldgröße gekürzt") << "Anrede" << "wählen" << "Frau Professorin Doktor" << "Frau Profe";
        // Ort was set to allow an empty text in oeffnen; Anrede was not, so clearing it stores
        // Null in the next row.
        QTest::newRow("Text geleert: leerer Text") << "Ort" << "tippen" << "" << "";
        QTest::newRow("Text ohne leeren Text geleert: Null") << "Anrede" << "tippen" << "" << "<Null>";
        QTest::newRow("Datum") << "Eintritt" << "wählen" << "Sommerfest" << "2021-06-15";
        QTest::newRow("Datum geleert: Null") << "Eintritt" << "tippen" << "" << "<Null>";
        QTest::newRow("aus der SQL-Liste") << "Ort" << "wählen" << QString::fromUtf8("Köln") << QString::fromUtf8("Köln");
        // The box shows the column Text but is bound to the hidden column Wert, where Nein has 0.
        QTest::newRow("Ja/Nein") << "Aktiv" << "wählen" << "Nein" << "0";
    }
    // Enters the value, checks that the box reports a change, and lets the move to the next record
    // save it. The script expects no message, so a box popping up during the save fails the test.
    void speichern()
    {
        QFETCH(QString, feld);
        QFETCH(QString, aktion);
        QFETCH(QString, text);
        QFETCH(QString, gespeichert);
        frmMaske* f = oeffnen();
        QVERIFY(f);
        TDBCombo* c = combo(f, feld);
        QVERIFY(c);
        if (aktion == QString::fromUtf8("wählen"))
            waehlen(c, text);
        else
            tippen(c, text);
        QVERIFY(c->DataChanged());
        Antwortskript skript;
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QString wert = m_db->wert(QStringLiteral("SELECT %1 FROM Mitglieder WHERE Nr = 1").arg(feld));
        // Only the date part, the first ten characters, is compared.
        if (feld == QLatin1String("Eintritt"))
            wert = wert.left(10);
        QCOMPARE(wert, gespeichert);
        // The other fields kept their values.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Name FROM Mitglieder WHERE Nr = 1")), QStringLiteral("Adler"));
        // The rows that change Ort itself are left out of this check.
        if (feld != QLatin1String("Ort"))
            QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Mitglieder WHERE Nr = 1")), QStringLiteral("Bonn"));
    }

    // Covers a box with rows, none of which is Platin, and a box whose SQL failed and whose list
    // is therefore empty, so that no text can match.
    void textInKeinerZeile()
    {
        frmMaske* f = oeffnen();
        QVERIFY(f);
        TDBCombo* punkte = combo(f, "Punkte");
        tippen(punkte, QStringLiteral("Platin"));
        // Thrown away when the box is left; the field is then emptied as the box is.
        QTRY_COMPARE(punkte->Text(), QString());
        QVERIFY(!punkte->hasFocus());
        tippen(combo(f, "Notiz"), QStringLiteral("frei"));
        QTRY_COMPARE(combo(f, "Notiz")->Text(), QString());
        Antwortskript skript;
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Punkte FROM Mitglieder WHERE Nr = 1")), QStringLiteral("<Null>"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Notiz FROM Mitglieder WHERE Nr = 1")), QStringLiteral("<Null>"));
        // A box left alone writes nothing.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Anrede FROM Mitglieder WHERE Nr = 1")), QStringLiteral("Frau"));
    }

    // Follows the focus from Ort by Enter, then checks the locked box, which still takes the focus
    // and shows its value but cannot be changed.
    void tastenUndSperre()
    {
        frmMaske* f = oeffnen();
        QVERIFY(f);
        TDBCombo* ort = combo(f, "Ort");
        ort->setFocus();
        QTRY_VERIFY(ort->hasFocus());
        // This is the part after the bar in the mask line. Beitrag has none there and gets a text
        // built from its field name further down.
        QTRY_COMPARE(f->Statustext(), QStringLiteral("Wohnort des Mitglieds"));
        // Enter moves on like Tab.
        QTest::keyClick(ort, Qt::Key_Return);
        QTRY_VERIFY(combo(f, "Anrede")->hasFocus());
        // The read-only box neither opens nor takes typing.
        TDBCombo* beitrag = combo(f, "Beitrag");
        QVERIFY(beitrag->Locked());
        beitrag->setFocus();
        QTRY_VERIFY(beitrag->hasFocus());
        QTRY_COMPARE(f->Statustext(), QStringLiteral("Anzeige Datenfeld: Beitrag"));
        QTest::keyClick(beitrag, Qt::Key_F4);
        QVERIFY(!beitrag->view()->isVisible());
        QTest::keyClicks(beitrag, QStringLiteral("99"));
        QCOMPARE(beitrag->Text(), QStringLiteral("12,5"));
    }

    void werteliste()
    {
        // F6 lists the field's values; the one taken chooses its row and is stored.
        frmMaske* f = oeffnen();
        QVERIFY(f);
        TDBCombo* punkte = combo(f, "Punkte");
        punkte->setFocus();
        QTRY_VERIFY(punkte->hasFocus());
        bool gezeigt = false;
        // Works the value list from a timer, because the key press that opens a modal window need
        // not return until that window closes. If the list is not up yet, it tries again every 10
        // ms, up to 200 times, about two seconds.
        std::function<void(int)> bedienen = [&](int versuche) {
            auto* liste = qobject_cast<F6Kopie*>(QApplication::activeModalWidget());
            if (!liste && versuche > 0) {
                QTimer::singleShot(10, this, [&bedienen, versuche] { bedienen(versuche - 1); });
                return;
            }
            QVERIFY(liste);
            gezeigt = true;
            // Position 2 holds the value 30, which the box then shows as Gold and which is stored.
            liste->Grid()->setBookmark(liste->Grid()->LesezeichenVonPosition(2));
            QTest::keyClick(liste->Grid(), Qt::Key_Return);
        };
        // Has to be started before F6 is pressed. The function is captured by reference, so the
        // test waits below until it has run.
        QTimer::singleShot(0, this, [&bedienen] { bedienen(200); });
        QTest::keyClick(punkte, Qt::Key_F6);
        QTRY_VERIFY(gezeigt);
        QTRY_COMPARE(punkte->Text(), QStringLiteral("Gold"));
        Antwortskript skript;
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Punkte FROM Mitglieder WHERE Nr = 1")), QStringLiteral("30"));
    }

    // Looks at the model for the check boxes, then at the opened list for its real size on screen.
    void kaestchenUndKlappliste()
    {
        frmMaske* f = oeffnen();
        QVERIFY(f);
        TDBCombo* aktiv = combo(f, "Aktiv");
        // The Boolean column shows check boxes, no text.
        const QModelIndex ja = aktiv->model()->index(0, 1), nein = aktiv->model()->index(1, 1);
        // Column 1 is Aktiv, after the hidden Wert; its cell is -1 in the first row, which is
        // checked, and 0 in the second.
        QCOMPARE(ja.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(nein.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(ja.data().toString().isEmpty());
        // The open list: as wide as set, MaxComboItems rows under the titles.
        TDBCombo* ort = combo(f, "Ort");
        ort->setFocus();
        QTest::keyClick(ort, Qt::Key_F4);
        QTRY_VERIFY(ort->view()->isVisible());
        auto* liste = qobject_cast<QTreeView*>(ort->view());
        QVERIFY(liste->header()->isVisible());
        // 2800 twips are the shown columns PLZ and Ort; times 1.2 they give 3360, converted to
        // pixels for the window.
        QCOMPARE(liste->window()->width(), TwipsZuPixel(2800 * 1.2));
        // Whole-number division, so a leftover strip lower than one row does not change the
        // result. The viewport excludes the header.
        const int zeilen = liste->viewport()->height() / liste->sizeHintForRow(0);
        QCOMPARE(zeilen, 20);
        QTest::keyClick(liste, Qt::Key_Escape);
        QTRY_VERIFY(!liste->isVisible());
    }
};

// Supplies main with an application object for widgets. The include after it is needed because the
// class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestMaskenCombo)
#include "tst_maskencombo.moc"
