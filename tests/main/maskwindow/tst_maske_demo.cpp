// The mask window on a copy of the demo database, reached as a user reaches it: the data centre
// lists the standard masks and the designed mask Kunden, a double click opens them. The
// designed mask has two tab pages, help texts in its own status band and an option set.
#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "C1Tab.h"
#include "Mh3dLabel.h"
#include "Dao.h"
#include "DataControl.h"
#include "Eingabe.h"
#include "Meldungen.h"
#include "SSDBData.h"
#include "SSDBOptSet.h"
#include "TDBGrid.h"
#include "mainwindow/ZentraleBefehle.h"
#include "mainwindow/frmMain.h"
#include "maskdesign/MaskenGenerator.h"
#include "mainwindow/frmZentrale.h"
#include "maskwindow/MaskenElemente.h"
#include "maskwindow/MaskenUntertabelle.h"
#include "maskwindow/frmMaske.h"
#include "startup/Programmzustand.h"
#include "startup/Symbolleiste.h"

#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// Each test gets a fresh copy of the demo database, since several of them write to it. init fills
// a temporary folder, and the test itself calls datenbankOeffnen, which sets the global database,
// builds the main window and loads the data centre. Masks are then opened through the rows of the
// data centre, and results are compared with values that ausDatei reads by SQL. cleanup takes
// everything down in the opposite order, also after a failed test.
class TestMaskeDemo : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_ordner;
    // Opens the database for a test; cleanup closes and releases that database while the engine
    // still exists.
    dao::DBEngine m_engine;
    std::unique_ptr<frmMain> m_haupt;
    QString m_pfad;

    // Looks for a row whose kind equals art and whose text contains anzeige, opens it and returns
    // the new window. A matching row that opens no new mask does not end the search. Null means no
    // row led to a new window.
    frmMaske* oeffnenUeberZentrale(const QString& art, const QString& anzeige)
    {
        frmZentrale* z = frmZentrale::Instanz();
        for (int i = 0; i < z->Zeilenanzahl(); ++i) {
            if (z->Art(i) == art && z->Anzeige(i).contains(anzeige)) {
                z->setAktuelleZeile(i);
                // The masks that are already open are noted first, so that the search after the
                // double click returns the new one and not an older window.
                const auto vorher = m_haupt->MDIBereich()->findChildren<frmMaske*>();
                // The signal is emitted directly, without a mouse event. The search follows at
                // once, with no waiting, so the window has to exist when the signal returns.
                emit z->Grid()->DblClick();
                for (frmMaske* f : m_haupt->MDIBereich()->findChildren<frmMaske*>())
                    if (!vorher.contains(f))
                        return f;
            }
        }
        return nullptr;
    }
    template <class T>
    T* element(frmMaske* f, const char* feld)
    {
        // Both conditions must hold: the control has the type T and its binding names the field.
        // Asking for the wrong type gives null even if the field is on the mask.
        for (const MaskenSteuerelement& e : f->Elemente())
            if (auto* w = qobject_cast<T*>(e.Steuerelement); w && Bindung(w)->DataField() == QLatin1String(feld))
                return w;
        return nullptr;
    }
    QString ausDatei(const QString& sql)
    {
        // Returns the first column of the first record as text, so queries need their own TOP 1,
        // WHERE or aggregate to pick the value. Without a record the result is an empty string.
        auto rs = gDatenbank->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->Eof() ? QString() : rs->GetFields()[0].Value().toString();
    }
    void datenbankOeffnen(bool nurLesen)
    {
        // The database and its path and read-only flag are set before the main window is created
        // and the data centre loaded, so code that runs from there on finds them in place.
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(m_pfad, false, nurLesen);
        gDatenbankPfad = m_pfad;
        gDatenbankNurLesen = nurLesen;
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        QVERIFY(frmZentrale::Laden());
        frmZentrale::Instanz()->ListenRefresh();
    }

private slots:
    // Runs before each test function. The German locale is needed for the expected texts with a
    // decimal comma, such as 1,49.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_ordner = std::make_unique<QTemporaryDir>();
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        // Copies the files lying directly in the demo folder; QDir::Files leaves subfolders out.
        // The mask files come along with the database this way.
        for (const QString& name : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), m_ordner->filePath(name)));
        m_pfad = m_ordner->filePath(QStringLiteral("Datora-Demo.mdb"));
    }
    void cleanup()
    {
        // The test may have ended before the main window existed, hence the check. The mask
        // windows go first, then the main window, so no form is left when the database is closed.
        if (m_haupt)
            for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
                delete s;
        m_haupt.reset();
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
        gDatenbankNurLesen = false;
        // The folder is removed last, after the database in it has been closed.
        m_ordner.reset();
    }

    void standardmaskeAmErstenDatensatz()
    {
        datenbankOeffnen(false);
        frmMaske* f = oeffnenUeberZentrale(QStringLiteral("Standard-Maske"), QStringLiteral("Artikel"));
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Standard-Maske Artikel"));
        // The window stands on its first record after opening, so the value is compared with the
        // first row of the table.
        QCOMPARE(element<TDBText>(f, "ArtikelNr")->Text(), ausDatei(QStringLiteral("SELECT TOP 1 ArtikelNr FROM Artikel")));
        QCOMPARE(element<TDBText>(f, "Preis")->Text(), QStringLiteral("1,49"));
        // A price typed in German notation is stored as the number.
        f->Data1()->MoveFirst();
        // Setting the text in code is followed by the changed flag, which marks the box as edited.
        // MoveNext then writes the record on leaving it.
        element<TDBText>(f, "Preis")->setText(QStringLiteral("2,25"));
        element<TDBText>(f, "Preis")->setDataChanged(true);
        QVERIFY(f->Data1()->MoveNext());
        // The file value comes back through a QVariant, whose text form of a number has a point
        // whatever the locale: 2,25 on the screen is 2.25 here.
        QCOMPARE(ausDatei(QStringLiteral("SELECT Preis FROM Artikel WHERE ArtikelNr = 'A-0001'")), QStringLiteral("2.25"));
    }

    void entworfeneMaskeMitKarteikarten()
    {
        datenbankOeffnen(false);
        frmMaske* f = oeffnenUeberZentrale(QStringLiteral("Benutzer-Maske"), QStringLiteral("Kunden"));
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Kunden"));
        QCOMPARE(f->Karteikarte()->NumTabs(), 2);
        QVERIFY(f->MitStatuszeile());
        // Sorted by name: the first customer by the mask's ORDER BY.
        QCOMPARE(element<TDBText>(f, "Nachname")->Text(),
                 ausDatei(QStringLiteral("SELECT TOP 1 Nachname FROM Kunden ORDER BY Nachname, Vorname")));
        // The navigator's caption shows the same name as the bound field of the current record.
        QCOMPARE(f->Navigator()->caption(), element<TDBText>(f, "Nachname")->Text());
        ABTool* status = f->Symbolleiste()->tool(kBandStatusleiste, kToolHilfstext);
        QVERIFY(status);
        // The focus goes to the inner line edit of the control. Focus events may arrive later, so
        // the caption is waited for.
        element<TDBText>(f, "Ort")->Zeile()->setFocus();
        // Ort shows the general text built from the field name, while Vorname below has a help
        // text of its own.
        QTRY_COMPARE(status->caption(), QStringLiteral("Eingabe Datenfeld: Ort"));
        element<TDBText>(f, "Vorname")->Zeile()->setFocus();
        QTRY_COMPARE(status->caption(), QStringLiteral("Vorname des Kunden"));
        // The second page, its elements shown once its tab is chosen.
        TDBText* bemerkung = element<TDBText>(f, "Bemerkung");
        QVERIFY(!bemerkung->isVisible());
        // Tabs count from 0 here, so 1 is the second page.
        f->Karteikarte()->setCurrTab(1);
        QTRY_VERIFY(bemerkung->isVisible());
        // The option set stores the data value of the chosen button; the file has it.
        SSDBOptSet* anrede = element<SSDBOptSet>(f, "Anrede");
        f->Karteikarte()->setCurrTab(0);
        // The customer number is read before the record is left, because afterwards the control
        // may show another customer.
        const QString kunde = element<EingabeRahmen>(f, "KundenNr")->Text();
        // Picks a button that is not the selected one: 0 becomes 1, and 1, 2 or no selection
        // becomes 0. The click is therefore a real change.
        const int anders = anrede->IndexSelected() == 0 ? 1 : 0;
        anrede->Button(anders)->click();
        // Leaving the record through the toolbar writes it, so the query below already finds the
        // new value.
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QCOMPARE(ausDatei(QStringLiteral("SELECT Anrede FROM Kunden WHERE KundenNr = ") + kunde), anrede->ButtonValue(anders));
    }

    // The designer moves an element and saves; the window opens the file with every element at
    // the designer's place, on its page, in the file's order.
    void rundreiseAusDemGenerator()
    {
        datenbankOeffnen(false);
        frmZentrale* z = frmZentrale::Instanz();
        MaskenGenerator* g = nullptr;
        // The loop stops as soon as a designer is found; g stays null if no row leads to one.
        for (int i = 0; i < z->Zeilenanzahl() && !g; ++i) {
            if (z->Art(i) == QStringLiteral("Benutzer-Maske") && z->Anzeige(i).contains(QStringLiteral("Kunden"))) {
                z->setAktuelleZeile(i);
                // This button acts on the current row of the data centre, so the row has to be set
                // first. Here it brings up the designer for the mask.
                ZentraleKnopfGedrueckt(*z, 2);
                const auto generatoren = m_haupt->MDIBereich()->findChildren<MaskenGenerator*>();
                g = generatoren.isEmpty() ? nullptr : generatoren.first();
            }
        }
        QVERIFY(g);
        // Stays at -1 if no element is bound to Ort, which the check below catches before the
        // index is used.
        int ort = -1;
        for (int i = 0; i < g->ElementAnzahl(); ++i)
            if (g->Elemente()[i].Datenfeld == QLatin1String("Ort"))
                ort = i;
        QVERIFY(ort >= 0);
        // The click takes the ImageIndex of the element, which need not equal its position in the
        // list. The arrow keys afterwards move the element selected here.
        g->Image1_Click(g->Elemente()[ort].ImageIndex);
        for (int i = 0; i < 3; ++i)
            QVERIFY(g->PfeiltasteVerarbeiten(Qt::Key_Down, 2));  // 100 twips a step
        // Three steps of 100 twips add 300, so the element started at 2500.
        QCOMPARE(g->Elemente()[ort].Oben, 2800);
        QVERIFY(g->MaskendateiSchreiben());
        // Holds what is compared later by value, because the designer and its boxes no longer
        // exist when the mask window is opened.
        struct Platz {
            QString feld;
            int seite;
            QRect rechteck;
        };
        QList<Platz> entwurf;
        for (const MaskenElement& e : g->Elemente())
            entwurf << Platz{e.Datenfeld, e.Seite, g->Box(e.ImageIndex)->geometry()};
        // Deleting the surrounding subwindow deletes the designer with it. From here on g must not
        // be used.
        delete g->parentWidget();

        frmMaske* f = oeffnenUeberZentrale(QStringLiteral("Benutzer-Maske"), QStringLiteral("Kunden"));
        QVERIFY(f);
        // The sizes are compared first, since the loop uses the same index in both lists.
        QCOMPARE(f->Elemente().size(), entwurf.size());
        for (int i = 0; i < entwurf.size(); ++i) {
            const MaskenSteuerelement& e = f->Elemente()[i];
            QCOMPARE(Bindung(e.Steuerelement)->DataField(), entwurf[i].feld);
            QCOMPARE(e.Seite, entwurf[i].seite);
            // Page 0 is the main page; tab pages are numbered from 1 but stored from 0, so Seite 2
            // is Karteiseiten()[1].
            QWidget* seite = e.Seite == 0 ? static_cast<QWidget*>(f->Hauptseite()) : f->Karteiseiten()[e.Seite - 1];
            // A widget's geometry is relative to its parent, so the rectangles can be compared
            // only if the parent is the right page.
            QCOMPARE(e.Steuerelement->parentWidget(), seite);
            const QRect ist = e.Steuerelement->geometry(), soll = entwurf[i].rechteck;
            // One pixel of difference is allowed for position and size: a designed left of 100
            // accepts 99 to 101. The field name is printed on failure to tell which element is
            // off.
            QVERIFY2(std::abs(ist.left() - soll.left()) <= 1 && std::abs(ist.top() - soll.top()) <= 1 &&
                         std::abs(ist.width() - soll.width()) <= 1 && std::abs(ist.height() - soll.height()) <= 1,
                     qPrintable(entwurf[i].feld));
        }
    }

    // The orders mask through the designer: the sub-table moved down and saved; the window opens
    // the file with the grid at the designer's place, its settings as written, and the rows and
    // totals of the first order as the file holds them.
    void rundreiseBestellmaske()
    {
        datenbankOeffnen(false);
        frmZentrale* z = frmZentrale::Instanz();
        MaskenGenerator* g = nullptr;
        for (int i = 0; i < z->Zeilenanzahl() && !g; ++i) {
            if (z->Art(i) == QStringLiteral("Benutzer-Maske") && z->Anzeige(i).contains(QStringLiteral("Bestellungen"))) {
                z->setAktuelleZeile(i);
                ZentraleKnopfGedrueckt(*z, 2);
                const auto generatoren = m_haupt->MDIBereich()->findChildren<MaskenGenerator*>();
                g = generatoren.isEmpty() ? nullptr : generatoren.first();
            }
        }
        QVERIFY(g);
        // The sub-table is found by its element kind, not by a data field.
        int tabelle = -1;
        for (int i = 0; i < g->ElementAnzahl(); ++i)
            if (g->Elemente()[i].Elementart == QLatin1String("EingabeTabelle"))
                tabelle = i;
        QVERIFY(tabelle >= 0);
        g->Image1_Click(g->Elemente()[tabelle].ImageIndex);
        QVERIFY(g->PfeiltasteVerarbeiten(Qt::Key_Down, 2));
        // Checks that the table now lies below 2250; the exact position is compared through the
        // rectangle further down.
        QVERIFY(g->Elemente()[tabelle].Oben > 2250);
        QVERIFY(g->MaskendateiSchreiben());
        // The rectangle is copied while the designer still exists; the next line deletes it.
        const QRect entwurf = g->Box(g->Elemente()[tabelle].ImageIndex)->geometry();
        delete g->parentWidget();

        frmMaske* f = oeffnenUeberZentrale(QStringLiteral("Benutzer-Maske"), QStringLiteral("Bestellungen"));
        QVERIFY(f);
        MaskenUntertabellen& u = f->Untertabellen();
        QCOMPARE(u.Anzahl(), 1);
        // Sub-tables are counted from 1, while the columns of a grid are counted from 0.
        TDBGrid* grid = u.Grid(1);
        const QRect ist = grid->geometry();
        QVERIFY2(std::abs(ist.left() - entwurf.left()) <= 1 && std::abs(ist.top() - entwurf.top()) <= 1 &&
                     std::abs(ist.width() - entwurf.width()) <= 1 && std::abs(ist.height() - entwurf.height()) <= 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ist.left()).arg(ist.top()).arg(ist.width()).arg(ist.height())));
        QCOMPARE(u.Eintrag(1).Sortierung, QStringLiteral("PositionNr"));
        QCOMPARE(u.ReportUntertabelle(), 1);
        QCOMPARE(grid->Caption(), QStringLiteral("Positionen"));
        QVERIFY(!grid->columns()[0]->Visible() && !grid->columns()[1]->Visible());
        // The column marked SUM is the one whose footer is checked against Sum(Menge) below.
        QCOMPARE(grid->columns()[3]->Tag(), QStringLiteral("SUM"));
        // The number of the order now shown goes unquoted into the queries below, so it must be a
        // numeric field.
        const QString nr = (*f->Recordset())[QStringLiteral("BestellNr")].Value().toString();
        // The rows loaded in the grid's array are counted and compared with the positions of this
        // order in the file.
        QCOMPARE(QString::number(grid->Array()->Count(1)),
                 ausDatei(QStringLiteral("SELECT Count(*) FROM Bestellpositionen WHERE BestellNr = ") + nr));
        QCOMPARE(grid->columns()[3]->FooterText(),
                 ausDatei(QStringLiteral("SELECT Sum(Menge) FROM Bestellpositionen WHERE BestellNr = ") + nr));
        // The expected text is formatted as the German locale writes it, with two decimals and the
        // currency sign: 1234.5 gives 1.234,50 €.
        QCOMPARE(grid->columns()[5]->FooterText(),
                 QLocale().toString(ausDatei(QStringLiteral("SELECT Sum(Menge*Einzelpreis) FROM Bestellpositionen WHERE BestellNr = ") + nr).toDouble(), 'f', 2) +
                     QStringLiteral(" €"));
    }

    // What the mask print and the journeys read of the order mask: each element with the label
    // the page paints beside it (the combo, the grid and the display text too) and the value it
    // shows.
    void elementeMitIhrenBeschriftungen()
    {
        datenbankOeffnen(false);
        frmMaske* f = oeffnenUeberZentrale(QStringLiteral("Benutzer-Maske"), QStringLiteral("Bestellungen"));
        QVERIFY(f);
        QStringList beschriftungen;
        for (const MaskenElementInfo& e : MaskenElementeAufzaehlen(*f)) {
            beschriftungen << e.Beschriftung;
            // The order stores the customer's number, but the combo shows the surname, so the
            // expected value comes from a join. Order 1 has to be the record the mask opens on.
            if (e.Art == QLatin1String("EingabeCombobox"))
                QCOMPARE(e.Wert, ausDatei(QStringLiteral("SELECT k.Nachname FROM Bestellungen b INNER JOIN Kunden k ON k.KundenNr = b.KundenNr "
                                                         "WHERE b.BestellNr = 1")));
            if (e.Art == QLatin1String("AnzeigeText"))
                QCOMPARE(e.Wert, static_cast<Mh3dLabel*>(e.Steuerelement)->AnzeigeText());
        }
        // The list is compared as a whole, so the number of elements and their order count as well
        // as the labels.
        QCOMPARE(beschriftungen, (QStringList{QStringLiteral("Bestell-Nr.:"), QStringLiteral("Kunde:"), QStringLiteral("Bestellt am:"),
                                              QStringLiteral("Geliefert am:"), QStringLiteral("Bezahlt"), QStringLiteral("Positionen"),
                                              QStringLiteral("Gesamt brutto:"), QStringLiteral("Lieferschein:")}));
    }

    // With the file opened read-only the mask must lock its inputs and hide the tools that add or
    // delete records, while moving between records still works.
    void schreibgeschuetzteDatei()
    {
        datenbankOeffnen(true);
        frmMaske* f = oeffnenUeberZentrale(QStringLiteral("Benutzer-Maske"), QStringLiteral("Kunden"));
        QVERIFY(f);
        QVERIFY(f->Editiersperre());
        QVERIFY(!element<TDBText>(f, "Nachname")->isEnabled());
        for (const char* t : {"Neu", "Neukopie", "Löschen"})
            QVERIFY(!f->Werkzeug(QString::fromUtf8(t))->visible());
        const QString erster = element<TDBText>(f, "Nachname")->Text();
        // The navigator's signal is emitted as a click on its last button would do. The first and
        // last customers need different surnames for the check to mean something.
        emit f->Navigator()->MoveLast();
        QVERIFY(element<TDBText>(f, "Nachname")->Text() != erster);
    }
};

// Supplies main with a QApplication. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(TestMaskeDemo)
#include "tst_maske_demo.moc"
