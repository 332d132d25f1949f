// Searching and sorting a data sheet on a copy of the demo database, opened from the data
// centre: the F3 search dialog on its three pages, the F8 sort dialog, the F5 search list
// (also among rows whose texts are all equal) and the F6 value list of a bound input.
#include "Dao.h"
#include "Eingabe.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "C1Tab.h"
#include "XArrayDB.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "queries/SuchlisteF5.h"
#include "queries/frmF3Suche.h"
#include "startup/F6WerteAuswahl.h"
#include "startup/Programmzustand.h"
#include "tableview/F6Kopie.h"
#include "tableview/frmSortierung.h"
#include "tableview/frmTabelle.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Returns one field of the window's rows as text, in the order of its recordset. Walking a clone
// leaves the window's current record where it is, which the checks on AbsolutePosition rely on.
QStringList feldLesen(frmTabelle* f, const char* feld)
{
    QStringList texte;
    auto rs = f->Recordset()->Clone();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        texte << (*rs)[QLatin1String(feld)].Value().toString();
    return texte;
}

// Runs `bedienen` on the modal window of type T as soon as it is shown (a key may be pressed
// and released in separate turns of the event loop, so the window can come a little later).
template <class T>
void bedienen(QObject* kontext, std::function<void(T*)> bedienen, int versuche = 200)
{
    // Call this before the action that opens the window: a modal window blocks its caller in an
    // event loop of its own, and the timer fires inside that loop. The first look comes after 0
    // ms, then up to 200 more follow 10 ms apart, about two seconds in all. The count 200 marks
    // the first call, so another starting value begins with a wait of 10 ms.
    QTimer::singleShot(versuche == 200 ? 0 : 10, kontext, [kontext, bedienen, versuche] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        // The leading :: is needed because the parameter of the same name hides the function
        // template here.
        if (!w && versuche > 0)
            return ::bedienen<T>(kontext, bedienen, versuche - 1);
        // A failed check returns from this lambda, not from the test function. The failure is
        // recorded and the test goes on after the call that should have opened the window.
        QVERIFY(w);
        // Keys reach the window once it is active (the window system may activate it a turn
        // after it is shown, and until then the caller keeps the focus).
        if (!QTest::qWaitForWindowActive(w)) {
            // Closed before QFAIL, which returns at once; an open window would keep its event loop
            // running and hold up the test.
            w->close();
            QFAIL("The window did not become active");
        }
        bedienen(w);
        // A failed check inside leaves the window open: close it, so the test reports instead
        // of waiting for the timeout.
        if (QTest::currentTestFailed() && w->isVisible())
            w->close();
    });
}

// Finds the row by the full field name in column 0, such as "Kunden.PLZ". Dimension 1 counts the
// rows and both bounds are inclusive. The result is -1 if the field is missing, so check it before
// using it as a row.
int zeileVon(XArrayDB* a, const QString& feld)
{
    for (int r = a->LowerBound(1); r <= a->UpperBound(1); ++r)
        if (a->Value(r, 0).toString() == feld)
            return r;
    return -1;
}

// Chooses an entry as a user would. QComboBox sends activated for user input but not for
// setCurrentIndex, so the signal is emitted by hand. A text that is not in the list clears the
// choice and reports index -1.
void auswaehlen(QComboBox* c, const QString& text)
{
    c->setCurrentIndex(c->findText(text));
    emit c->activated(c->currentIndex());
}

// Collects the texts of one column as the grid displays them, formatting included. No row count is
// needed: the first position without a bookmark ends the list.
QStringList gridTexte(TDBGrid* g, int spalte)
{
    QStringList texte;
    for (qint64 i = 0;; ++i) {
        const QVariant b = g->LesezeichenVonPosition(i);
        if (b.isNull())
            break;
        texte << g->columns()[spalte]->CellText(b);
    }
    return texte;
}

} // namespace

// Each test works on its own copy of the demo database with a fresh main window, so a test may
// change data or create tables without affecting the next one.
class TestSuchen : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_ordner;
    // The engine stays for the whole run, while databases are opened from its workspace in init
    // and closed again in cleanup.
    dao::DBEngine m_engine;
    std::unique_ptr<frmMain> m_haupt;

    // Opens an entry of the data centre and returns its window, or null if no entry has this type
    // and label or no new window appeared. The new window is found by comparing with those that
    // were there before, so other open data sheets do not get in the way.
    frmTabelle* oeffnen(const QString& art, const QString& anzeige)
    {
        frmZentrale* z = frmZentrale::Instanz();
        for (int i = 0; i < z->Zeilenanzahl(); ++i) {
            if (z->Art(i) == art && z->Anzeige(i) == anzeige) {
                // The double click carries no row, so the current row has to be set first.
                z->setAktuelleZeile(i);
                const auto vorher = m_haupt->MDIBereich()->findChildren<frmTabelle*>();
                emit z->Grid()->DblClick();
                for (frmTabelle* f : m_haupt->MDIBereich()->findChildren<frmTabelle*>())
                    if (!vorher.contains(f))
                        return f;
            }
        }
        return nullptr;
    }
    frmTabelle* kunden() { return oeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden")); }

    // Counts directly in the database, independent of the search being tested. The statement has
    // to return at least one row, since the first field of the current row is read unchecked.
    long long zahl(const QString& sql)
    {
        auto rs = gDatenbank->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->GetFields()[0].Value().toLongLong();
    }

    // The order matters: the operation is scheduled first, then the tool opens the modal dialog.
    // Callers read the result right after this returns, when the dialog has been closed.
    void suchen(frmTabelle* f, std::function<void(frmF3Suche*)> bedienung)
    {
        bedienen<frmF3Suche>(this, std::move(bedienung));
        f->ActiveBar21_ToolClick(QStringLiteral("Suchen"));
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_ordner = std::make_unique<QTemporaryDir>();
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        // Files alone are copied, not subfolders. A failed copy stops the test here, before a
        // database is opened.
        for (const QString& name : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), m_ordner->filePath(name)));
        const QString pfad = m_ordner->filePath(QStringLiteral("Datora-Demo.mdb"));
        // The windows take database and path from these globals, so both are set before the main
        // window is built.
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(pfad);
        gDatenbankPfad = pfad;
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        // The data centre needs the main window, and its list is filled from the open database;
        // oeffnen searches that list.
        QVERIFY(frmZentrale::Laden());
        frmZentrale::Instanz()->ListenRefresh();
    }
    void cleanup()
    {
        // Taken down in reverse: first the data sheets with their recordsets, then the main
        // window, then the database, and last the folder, which can be removed once the file in it
        // is closed. subWindowList returns a copy, so deleting inside the loop is fine.
        for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
            delete s;
        m_haupt.reset();
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
        m_ordner.reset();
    }

    void volltextMitHochkomma()
    {
        frmTabelle* f = kunden();
        QVERIFY(f);
        suchen(f, [](frmF3Suche* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Datensuche"));
            QCOMPARE(d->Seiten()->CurrTab(), 0);  // no search yet: the full-text page
            // Two things are tested at once: the apostrophe must not end the SQL literal, and
            // lower-case input has to find "O'Brien".
            d->Text1()->setText(QStringLiteral("o'brien"));
            QTest::keyClick(d->Text1(), Qt::Key_F9);
        });
        const long long erwartet = zahl(QStringLiteral("SELECT Count(*) FROM Kunden WHERE Nachname = 'O''Brien'"));
        // Without this check, a demo database with no such customer would let the comparison below
        // pass with nothing found.
        QVERIFY(erwartet > 0);
        // Compares number and content together: as many rows as the database counts, and the same
        // name in each.
        QCOMPARE(feldLesen(f, "Nachname"), QStringList(qsizetype(erwartet), QStringLiteral("O'Brien")));
        // The kind of search is one more than the index of its page: 1 for page 0 here, 3 for page
        // 2 in the selection test. 0 means that no search is active. Eingabe keeps the text as
        // typed, not the SQL made from it.
        QCOMPARE(f->Suchzustand().SuchArt, qint16(1));
        QCOMPARE(f->Suchzustand().Eingabe[1], QStringLiteral("o'brien"));

        // Switching the search off shows every row again and keeps what the pages held.
        suchen(f, [](frmF3Suche* d) {
            QCOMPARE(d->Text1()->text(), QStringLiteral("o'brien"));
            // Button 2 switches the search off, button 1 runs it, button 0 cancels, and button 3
            // adds a condition on the selection page.
            d->commask(2)->click();
        });
        QCOMPARE(feldLesen(f, "Nachname").size(), zahl(QStringLiteral("SELECT Count(*) FROM Kunden")));
        QCOMPARE(f->Suchzustand().SuchArt, qint16(0));
        QCOMPARE(f->Suchzustand().Eingabe[1], QStringLiteral("o'brien"));
    }

    void vonBisMitDatumUndZahl()
    {
        frmTabelle* f = kunden();
        QVERIFY(f);
        // A number cell that does not read as a number is refused; the dialog stays open.
        suchen(f, [](frmF3Suche* d) {
            d->Seiten()->setCurrTab(1);
            XArrayDB* t = d->VonBisTabelle();
            const int nr = zeileVon(t, QStringLiteral("Kunden.KundenNr"));
            QVERIFY(nr >= 0);
            t->setValue(nr, 1, QStringLiteral("12a"));
            // The script has to exist before the click, because the message box comes up during
            // it.
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Es wurde kein numerischer Wert eingegeben!"));
            d->commask(1)->click();
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QVERIFY(d->isVisible());
            // Emptied again, or the next click would be refused for the same reason.
            t->setValue(nr, 1, QString());
            t->setValue(zeileVon(t, QStringLiteral("Kunden.Geburtstag")), 1, QStringLiteral("1.1.1980"));
            t->setValue(zeileVon(t, QStringLiteral("Kunden.Geburtstag")), 2, QStringLiteral("31.12.1989"));
            // PLZ is a text field, so the limits are compared as text. "50667" lies between "5"
            // and "6", but "60311" comes after "6" and is left out.
            t->setValue(zeileVon(t, QStringLiteral("Kunden.PLZ")), 1, QStringLiteral("5"));
            t->setValue(zeileVon(t, QStringLiteral("Kunden.PLZ")), 2, QStringLiteral("6"));
            d->commask(1)->click();
        });
        const long long erwartet = zahl(QStringLiteral(
            "SELECT Count(*) FROM Kunden WHERE Geburtstag >= #1/1/1980# AND Geburtstag <= #12/31/1989# AND PLZ >= '5' AND PLZ <= '6'"));
        QVERIFY(erwartet > 0);
        QCOMPARE(feldLesen(f, "Nachname").size(), erwartet);
        // The conditions follow the rows of the table, so PLZ comes first although the birthday
        // was entered first. Dates typed in German order become month first in the literal:
        // 31.12.1989 turns into #12-31-1989#.
        QCOMPARE(f->Suchzustand().Bedingung,
                 QStringLiteral("Kunden.PLZ >= '5' AND Kunden.PLZ <= '6' AND Kunden.Geburtstag >= #01-01-1980# AND Kunden.Geburtstag <= #12-31-1989#"));
        // The cells are remembered as typed, from and to separated by a semicolon, so the dialog
        // can show them again unchanged.
        QVERIFY(f->Suchzustand().Eingabe[2].contains(QStringLiteral("@1.1.1980;31.12.1989@")));

        // The next F3 opens on the from-to page with the cells as they were.
        suchen(f, [](frmF3Suche* d) {
            QCOMPARE(d->Seiten()->CurrTab(), 1);
            XArrayDB* t = d->VonBisTabelle();
            QCOMPARE(t->Value(zeileVon(t, QStringLiteral("Kunden.PLZ")), 2).toString(), QStringLiteral("6"));
            // Cancelling leaves the active search in force, which the unchanged row count after it
            // shows.
            d->commask(0)->click();
        });
        QCOMPARE(feldLesen(f, "Nachname").size(), erwartet);
    }

    // The from-to page, opened by F3 and a click on its tab as the user opens it: every column lies wholly
    // left of the scroll bar and its heading and cell texts fit, at the dialog's first width and
    // at a narrower one.
    void vonBisSpaltenGanzSichtbar_data()
    {
        // The column name has to match the variable in QFETCH, and its type as well.
        QTest::addColumn<int>("breite");
        QTest::newRow("erste Größe") << 620;
        QTest::newRow("schmal") << 460;
    }
    void vonBisSpaltenGanzSichtbar()
    {
        QFETCH(int, breite);
        frmTabelle* f = kunden();
        QVERIFY(f);
        // Scheduled without suchen, because here the F3 key on the grid opens the dialog, not the
        // tool.
        bedienen<frmF3Suche>(this, [breite](frmF3Suche* d) {
            // A failed check leaves the dialog by "Abbrechen", so the test goes on.
            const QScopedPointer<QObject, QScopedPointerDeleteLater> schliessen(new QObject);
            // The guard is destroyed through deleteLater, so the click on "Abbrechen" comes when
            // control is back in the event loop. It closes the dialog after a success too, since
            // nothing else in this lambda does. With d as the context, the connection ends if the
            // dialog goes first.
            connect(schliessen.data(), &QObject::destroyed, d, [d] { if (d->isVisible()) d->commask(0)->click(); });
            d->resize(breite, 300); // lower than the rows need: the grid shows its scroll bar
            auto* reiter = d->Seiten()->findChild<QTabBar*>();
            QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(1).center());
            QCOMPARE(d->Seiten()->CurrTab(), 1);
            TDBGrid* g = d->Grid();
            QTRY_VERIFY(g->isVisible());
            QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(40, g->height() / 2));
            // Von and Bis of the birthday typed through the grid's keys.
            const int geburtstag = zeileVon(d->VonBisTabelle(), QStringLiteral("Kunden.Geburtstag"));
            QVERIFY(geburtstag >= 0);
            // Ctrl+Home goes to the first row, so the number of Down presses equals the row index;
            // Right then leads from the field names to Von.
            QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < geburtstag; ++i)
                QTest::keyClick(g, Qt::Key_Down);
            QTest::keyClick(g, Qt::Key_Right);
            QTest::keyClicks(g, QStringLiteral("01.01.1950"));
            QTest::keyClick(g, Qt::Key_Tab);
            QTest::keyClicks(g, QStringLiteral("31.12.1959"));
            // Leaving the row completes the entry in Bis; the cell has to reach the table before
            // it is read below.
            QTest::keyClick(g, Qt::Key_Up);
            QCOMPARE(d->VonBisTabelle()->Value(geburtstag, 1).toString(), QStringLiteral("01.01.1950"));
            QCOMPARE(d->VonBisTabelle()->Value(geburtstag, 2).toString(), QStringLiteral("31.12.1959"));
            // Bis is the last column: Right stays there, no column hides behind it.
            QTest::keyClick(g, Qt::Key_Right);
            QCOMPARE(g->columns()[g->Col()]->Caption(), QStringLiteral("Bis"));
            // There are four columns although Right stops at Bis, the third. The loop below
            // therefore measures the first three.
            QCOMPARE(g->columns().Count(), 4);

            // The right edge open to columns: the grid's width less the vertical scroll bar, if
            // one is showing.
            int rechts = g->width();
            for (const QScrollBar* leiste : g->findChildren<QScrollBar*>())
                if (leiste->orientation() == Qt::Vertical && leiste->isVisible())
                    rechts -= leiste->width();
            const QFontMetrics kopf(g->HeadFont()), zelle(g->font());
            // Columns begin 18 pixels in when the record selectors are shown, otherwise at the
            // edge.
            int links = g->RecordSelectors() ? 18 : 0;
            for (int i = 0; i < 3; ++i) {
                Column* c = g->columns()[i];
                // Column widths are kept in a finer unit, 15 to the pixel: a width of 1500 is 100
                // pixels.
                const int px = int(c->Width() / 15);
                QVERIFY2(links + px <= rechts, qPrintable(QStringLiteral("%1 endet bei %2 hinter %3").arg(c->Caption()).arg(links + px).arg(rechts)));
                // Heading and cells may use different fonts, so each is measured with its own. The
                // 6 pixels are room beside the text.
                QVERIFY2(px >= kopf.horizontalAdvance(c->Caption()) + 6, qPrintable(c->Caption()));
                for (qint64 z = 0;; ++z) {
                    const QVariant b = g->LesezeichenVonPosition(z);
                    if (b.isNull())
                        break;
                    const QString text = c->CellText(b);
                    QVERIFY2(px >= zelle.horizontalAdvance(text) + 6, qPrintable(text));
                }
                // Moves on to the left edge of the next column, so the test above checks the sum
                // of the widths and not just a single one.
                links += px;
            }
        });
        QTest::keyClick(f->Grid(), Qt::Key_F3);
        // The dialog may still be open when the key call returns; wait until it is gone before
        // cleanup deletes the windows.
        QTRY_VERIFY(!qobject_cast<frmF3Suche*>(QApplication::activeModalWidget()));
    }

    void selektionAusGebautenBedingungen()
    {
        frmTabelle* f = kunden();
        QVERIFY(f);
        suchen(f, [](frmF3Suche* d) {
            d->Seiten()->setCurrTab(2);
            auswaehlen(d->Suchfeld(), QStringLiteral("Ort"));
            // Called directly to fill the list of values, without a popup that would have to be
            // closed again.
            d->Suchtext_DropDown();
            QVERIFY(d->Suchtext()->findText(QString::fromUtf8("Köln")) >= 0);
            d->Suchtext()->setEditText(QString::fromUtf8("Köln"));
            d->commask(3)->click();
            auswaehlen(d->Suchfeld(), QStringLiteral("Stammkunde"));
            d->Suchtext()->setEditText(QStringLiteral("Ja"));
            d->commask(3)->click();
            // The field type decides the literal: text is put in quotes, while "Ja" for a Yes/No
            // field becomes True without them. Each condition gets its own brackets and they are
            // joined by AND.
            QCOMPARE(d->SelText()->text(), QString::fromUtf8("(Ort = 'Köln') AND (Stammkunde = True)"));
            d->commask(1)->click();
        });
        const long long erwartet = zahl(QString::fromUtf8("SELECT Count(*) FROM Kunden WHERE Ort = 'Köln' AND Stammkunde"));
        QVERIFY(erwartet > 0);
        QCOMPARE(feldLesen(f, "Ort"), QStringList(qsizetype(erwartet), QString::fromUtf8("Köln")));
        QCOMPARE(f->Suchzustand().SuchArt, qint16(3));
    }

    void sortierdialog()
    {
        frmTabelle* f = kunden();
        QVERIFY(f);
        const QString vorher = f->AktuellesSql();
        // Button 0 cancels, so the statement must come out exactly as it was.
        bedienen<frmSortierung>(this, [](frmSortierung* d) { d->Command1(0)->click(); });
        QTest::keyClick(f->Grid(), Qt::Key_F8);
        QCOMPARE(f->AktuellesSql(), vorher);

        bedienen<frmSortierung>(this, [](frmSortierung* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Sortierung einstellen"));
            QCOMPARE(d->SortFeld()->findText(QStringLiteral("Kunden.Bemerkung")), -1);  // no memo
            auswaehlen(d->SortFeld(), QStringLiteral("Kunden.Ort"));
            // Button 2 takes the field into the sort list. It then disappears from the choice, so
            // the same field cannot be sorted by twice.
            d->Command1(2)->click();
            QCOMPARE(d->SortFeld()->findText(QStringLiteral("Kunden.Ort")), -1);
            auswaehlen(d->SortFeld(), QStringLiteral("Kunden.Nachname"));
            // Direction 1 is descending; Ort, added without touching the direction, is ascending.
            d->SortRichtung(1)->setChecked(true);
            d->Command1(2)->click();
            QCOMPARE(d->List1()->count(), 2);
            d->Command1(1)->click();
        });
        QTest::keyClick(f->Grid(), Qt::Key_F8);
        QCOMPARE(f->AktuellesSql(), QStringLiteral("SELECT * From [Kunden] Order By  [Kunden].[Ort] ASC,  [Kunden].[Nachname] DESC"));
        const QStringList orte = feldLesen(f, "Ort");
        QCOMPARE(orte.first(), QStringLiteral("Berlin"));
        // German order treats ö like o, so the l in Köln comes before the n in Konstanz. By
        // character code ö would come after o and the two would change places.
        QVERIFY(orte.indexOf(QString::fromUtf8("Köln")) < orte.indexOf(QStringLiteral("Konstanz")));  // German order

        // The label shows the sort there is; an empty list takes it away.
        bedienen<frmSortierung>(this, [](frmSortierung* d) {
            QCOMPARE(d->Mh3dLabel1()->text(), QStringLiteral("[Kunden].[Ort] ASC,  [Kunden].[Nachname] DESC"));
            d->Command1(1)->click();
        });
        QTest::keyClick(f->Grid(), Qt::Key_F8);
        QCOMPARE(f->AktuellesSql(), QStringLiteral("SELECT * From [Kunden]"));
    }

    void suchlisteTrifftGenauDenGewaehltenSatz()
    {
        // Three rows whose texts are all equal, and one other.
        auto td = gDatenbank->CreateTableDef(QStringLiteral("Doppelt"));
        td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 20));
        td->GetFields().Append(td->CreateField(QStringLiteral("Betrag"), dao::dbCurrency));
        gDatenbank->GetTableDefs().Append(td);
        // The rows are at positions 0 to 3, with "Adler" at 2. The three "Meier" rows have the
        // same values and there is no key, so nothing but the bookmark can tell them apart.
        for (const char* zeile : {"'Meier', 1.5", "'Meier', 1.5", "'Adler', 2", "'Meier', 1.5"})
            gDatenbank->Execute(QStringLiteral("INSERT INTO Doppelt (Name, Betrag) VALUES (%1)").arg(QLatin1String(zeile)));
        // The data centre has to read its list again, or oeffnen would not find the new table.
        frmZentrale::Instanz()->ListenRefresh();
        frmTabelle* f = oeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Doppelt"));
        QVERIFY(f);
        // Position 1 is the middle one of the equal rows. A search by value would stop at position
        // 0, so the list opening on 1 shows that the bookmark was used.
        f->Grid()->setBookmark(f->Grid()->LesezeichenVonPosition(1));

        bedienen<SuchlisteF5>(this, [](SuchlisteF5* l) {
            QCOMPARE(l->windowTitle(), QStringLiteral("Suchliste Standard-Tabelle Doppelt"));
            QCOMPARE(l->Grid()->LesezeichenVonPosition(1), l->Grid()->Bookmark());  // starts on the caller's record
            QVERIFY(l->Grid()->FilterActive());
            QCOMPARE(l->Statusbar()->text(), QStringLiteral("Sucheingabe für: Name"));
            // One Tab after opening reaches the next column, and the status line follows it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(l->Grid()->Col(), 1);
            QCOMPARE(l->Statusbar()->text(), QStringLiteral("Sucheingabe für: Betrag"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(l->Statusbar()->text(), QStringLiteral("Sucheingabe für: Name"));
            // Leaves the filter row first, so that Return applies to the chosen record and not to
            // the filter input.
            l->Grid()->setFilterActive(false);
            l->Grid()->setBookmark(l->Grid()->LesezeichenVonPosition(3));
            QTest::keyClick(l->Grid(), Qt::Key_Return);
        });
        QTest::keyClick(f->Grid(), Qt::Key_F5);
        // The chosen row 3 arrives as record 3, although rows 0 and 1 look the same.
        QCOMPARE(f->Recordset()->AbsolutePosition(), 3);

        // After a filter the rows are others, the record is still the very one chosen.
        bedienen<SuchlisteF5>(this, [](SuchlisteF5* l) {
            l->Grid()->columns()[0]->setFilterText(QStringLiteral("Mei"));
            emit l->Grid()->FilterChange();
            // The filter may take effect with a delay, so wait for the condition in the statement
            // before reading the rows.
            QTRY_VERIFY(l->AktuellesSql().contains(QStringLiteral("WHERE")));
            l->Grid()->setFilterActive(false);
            QCOMPARE(gridTexte(l->Grid(), 0), QStringList(3, QStringLiteral("Meier")));
            // The filtered rows 0, 1 and 2 are the records 0, 1 and 3. The window stands on record
            // 3 from before, so ending on 1 proves that the choice was carried over.
            l->Grid()->setBookmark(l->Grid()->LesezeichenVonPosition(1));
            QTest::keyClick(l->Grid(), Qt::Key_Return);
        });
        QTest::keyClick(f->Grid(), Qt::Key_F5);
        QCOMPARE(f->Recordset()->AbsolutePosition(), 1);
        QCOMPARE(f->Suchzustand().Vorgabe, QStringLiteral("Name"));

        // Esc leaves the record where it is.
        bedienen<SuchlisteF5>(this, [](SuchlisteF5* l) {
            // Moves the list off the caller's record first; otherwise a choice wrongly carried
            // over by Esc would not show.
            l->Grid()->setBookmark(l->Grid()->LesezeichenVonPosition(2));
            QTest::keyClick(l->Grid(), Qt::Key_Escape);
        });
        QTest::keyClick(f->Grid(), Qt::Key_F5);
        QCOMPARE(f->Recordset()->AbsolutePosition(), 1);
    }

    void werteliste()
    {
        auto rs = gDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Kunden"), dao::dbOpenDynaset);
        TDBText ort;
        ort.setDataField(QStringLiteral("Ort"));
        ort.setText(QStringLiteral("alt"));
        // Marks the clipboard, so that the checks below notice if choosing from the list writes to
        // it.
        QApplication::clipboard()->setText(QStringLiteral("vorher"));

        bedienen<F6Kopie>(this, [](F6Kopie* l) {
            QCOMPARE(l->windowTitle(), QStringLiteral("Feldinhalt kopieren"));
            const QStringList werte = gridTexte(l->Grid(), 0);
            QCOMPARE(werte.first(), QStringLiteral("Berlin"));
            // The number of values in the demo database; a new town among its customers changes
            // it.
            QCOMPARE(werte.size(), 16);
            // Neighbours in the list, which is stricter than the order alone: Köln directly before
            // Konstanz, and below München directly before Münster.
            QCOMPARE(werte.indexOf(QString::fromUtf8("Köln")) + 1, werte.indexOf(QStringLiteral("Konstanz")));
            QCOMPARE(werte.indexOf(QString::fromUtf8("München")) + 1, werte.indexOf(QString::fromUtf8("Münster")));
            l->Grid()->setBookmark(l->Grid()->LesezeichenVonPosition(werte.indexOf(QString::fromUtf8("Köln"))));
            QTest::keyClick(l->Grid(), Qt::Key_Return);
        });
        // The chosen value comes back as the result and is also put into the input. The substitute
        // text makes an empty result readable in the failure message.
        QCOMPARE(F6WerteAuswahl(&ort, *rs).value_or(QStringLiteral("(nichts)")), QString::fromUtf8("Köln"));
        QCOMPARE(ort.Text(), QString::fromUtf8("Köln"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vorher"));

        bedienen<F6Kopie>(this, [](F6Kopie* l) { QTest::keyClick(l->Grid(), Qt::Key_Escape); });
        // Esc gives no value, and the input keeps the town chosen before.
        QCOMPARE(F6WerteAuswahl(&ort, *rs), std::nullopt);
        QCOMPARE(ort.Text(), QString::fromUtf8("Köln"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vorher"));

        // A Yes/No field shows no list.
        ort.setDataField(QStringLiteral("Stammkunde"));
        // No operation is scheduled here, because no window may open; if one did, nothing would
        // close it and the test would hang until its timeout.
        QCOMPARE(F6WerteAuswahl(&ort, *rs), std::nullopt);
    }
};

QTEST_MAIN(TestSuchen)
#include "tst_suchen.moc"
