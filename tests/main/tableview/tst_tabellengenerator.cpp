// The table-view designer reached from the data centre: the standard view of a table, a view
// designed through the window and saved (then listed and opened in a data sheet exactly as
// designed), the guide's fixtures saved without a change, the record source typed without
// losing the columns, and a failed write keeping the window and its work.
#include "Kundendatenbank.h"

#include "Dateien.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "mainwindow/ZentraleBefehle.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "tableview/TabellenGenerator.h"
#include "tableview/frmTabelle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// The directory comes in through a macro joined to the literal at compile time, so the fixtures
// are read from the source tree whatever the working directory of the run is.
QString fixtur(const char* name) { return QStringLiteral(DATORA_TEST_SOURCE_DIR "/main/tableview/ansichten/") + QLatin1String(name); }
// Opened without the text flag, so line ends arrive exactly as stored, which the comparisons of CR
// LF below depend on. A file that cannot be opened gives the same empty array as an empty file.
QByteArray bytes(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Each test presses a button of the data centre, works on the designer that opens and then looks
// at the written file or the data sheet. The helpers find widgets by object name, so those names
// are part of what the tests rely on.
class TestTabellenGenerator : public QObject {
    Q_OBJECT
    std::unique_ptr<Kundendatenbank> m_db;
    // Declared after the database, so that even without cleanup() the main window is destroyed
    // first and the database it works on outlives it.
    std::unique_ptr<frmMain> m_haupt;

    QString datei(const QString& name) const { return m_db->ordner.filePath(name); }
    // Returns the first matching row, or -1 when there is none. Since contains() is true for an
    // empty text, an empty second argument picks the first row of that kind. It reads the list as
    // it stands and does not refresh it.
    int zeileVon(const QString& art, const QString& anzeigeEnthaelt)
    {
        frmZentrale* z = frmZentrale::Instanz();
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            if (z->Art(i) == art && z->Anzeige(i).contains(anzeigeEnthaelt))
                return i;
        return -1;
    }
    // Presses "Neu" (1) or "Bearbeiten" (2) of the data centre on a row.
    TabellenGenerator* knopf(const QString& art, const QString& zeile, int index)
    {
        frmZentrale* z = frmZentrale::Instanz();
        // Tests put files into the folder behind the data centre's back; without this refresh
        // zeileVon() would search a list that does not know them yet.
        z->ListenRefresh();
        // A row that was not found arrives here as -1. When the row cannot be made current the
        // caller gets null, which its QVERIFY(g) reports before anything is pressed.
        if (!z->setAktuelleZeile(zeileVon(art, zeile)))
            return nullptr;
        ZentraleKnopfGedrueckt(*z, index);
        // The search is recursive and so finds a designer inside its sub window. Should more than
        // one exist, the last in child order is returned.
        const auto g = m_haupt->MDIBereich()->findChildren<TabellenGenerator*>();
        return g.isEmpty() ? nullptr : g.last();
    }
    // Both the type and the object name have to match; otherwise the result is null.
    template <class T> static T* teil(QWidget* w, const QString& name) { return w->findChild<T*>(name); }
    static QStringList eintraege(QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    // A column row entered through the column grid as the user does.
    static bool spalteEingeben(TDBGrid* g, const QString& feld, const QString& titel, bool sperre)
    {
        if (!g->NeueZeileBeginnen())
            return false;
        // Columns 0, 1 and 2 of the column grid are the data field, the caption and the lock. The
        // first two are set as text, the lock as a boolean value.
        g->columns()[0]->setText(feld);
        g->columns()[1]->setText(titel);
        g->columns()[2]->setValue(sperre);
        // The row only reaches the column definitions here. False means that the grid refused it,
        // and the caller then has to drop the entry itself.
        return g->Update();
    }

private slots:
    // Qt Test calls this before every test function and every data row, so each begins with a
    // database of its own and file names such as OhneNamen0001 are predictable. If a check fails
    // here, the test function is not run.
    void init()
    {
        // Set before the first window is built, so that widgets which take over the default locale
        // do not depend on the machine's settings.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_db = std::make_unique<Kundendatenbank>();
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        QVERIFY(frmZentrale::Laden());
    }
    // Runs after a failed test as well, so it must cope with designers left open and with a write
    // error still switched on.
    void cleanup()
    {
        // The hook is set through a free function and is not tied to a window or database; left in
        // place it would make the writes of the next test fail too.
        SchreibFehlerHakenSetzen({});
        // Deleting a sub window sends it no close event, so a designer with unsaved work cannot
        // stop here with a question. subWindowList() returns a list of its own, which the
        // deletions do not disturb.
        for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
            delete s;
        m_haupt.reset();
        m_db.reset();
    }

    void standardansichtEinerTabelle()
    {
        TabellenGenerator* g = knopf(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden"), 1);
        QVERIFY(g);
        QCOMPARE(g->windowTitle(), QStringLiteral("Tabellen-Struktur neu erstellen"));
        QCOMPARE(teil<QLineEdit>(g, QStringLiteral("FensterTitel"))->text(), QStringLiteral("Standard-Tabelle Kunden"));
        QCOMPARE(teil<QLineEdit>(g, QStringLiteral("SQLText"))->text(), QStringLiteral("SELECT * From [Kunden]"));
        // The database is new and holds no unnamed view yet, so the first number is free.
        QCOMPARE(teil<QLineEdit>(g, QStringLiteral("KurzName"))->text(), QStringLiteral("OhneNamen0001"));
        QVERIFY(teil<QCheckBox>(g, QStringLiteral("Check1_0"))->isChecked());   // Zebramuster
        QVERIFY(teil<QCheckBox>(g, QStringLiteral("Check1_1"))->isChecked());   // Suchzeile
        QVERIFY(!teil<QCheckBox>(g, QStringLiteral("Check1_2"))->isChecked());
        QCOMPARE(teil<QComboBox>(g, QStringLiteral("Videoleiste"))->currentText(), QStringLiteral("Voll anzeigen"));
        QCOMPARE(teil<QComboBox>(g, QStringLiteral("BedienElemente"))->currentText(), QStringLiteral("Unten"));
        // Count(1) is the number of rows in the column definitions. Nothing has been entered, so a
        // new standard view starts without a single one.
        QCOMPARE(g->Spaltendaten()->Count(1), 0);
        // The memo is offered for columns and the copy template, not for the navigator.
        QCOMPARE(eintraege(teil<QComboBox>(g, QStringLiteral("VideoleisteDatenfeld"))),
                 QStringList({"(ohne)", "Nr", "Name", "Ort", "Punkte", "Umsatz"}));
        // Six entries: the five fields the navigator offers after "(ohne)", which are Nr, Name,
        // Ort, Punkte and Umsatz, and in addition the memo Notiz.
        QCOMPARE(g->Grid(0)->columns()[0]->valueItems().Count(), 6);
        QCOMPARE(eintraege(teil<QComboBox>(g, QStringLiteral("Combo1_0"))).last(), QStringLiteral("Notiz"));
        // The zebra colour's default is cyan, converted to RGB.
        QCOMPARE(g->Farbwert(FarbeHintergrundZebramuster), quint32(0x00FFFF00));
    }

    void entworfenGespeichertUndImDatenblatt()
    {
        TabellenGenerator* g = knopf(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden"), 1);
        QVERIFY(g);
        teil<QLineEdit>(g, QStringLiteral("FensterTitel"))->setText(QStringLiteral("Kunden nach Namen"));
        teil<QLineEdit>(g, QStringLiteral("KurzName"))->setText(QStringLiteral("NachNamen"));
        g->Register()->setCurrentIndex(1);
        TDBGrid* spalten = g->Grid(0);
        // Nr gets no caption on purpose: the preview and later the data sheet have to fall back to
        // the field's name.
        QVERIFY(spalteEingeben(spalten, QStringLiteral("Nr"), QString(), true));
        QVERIFY(spalteEingeben(spalten, QStringLiteral("Name"), QStringLiteral("Kunde"), false));
        QVERIFY(spalteEingeben(spalten, QStringLiteral("Ort"), QStringLiteral("Wohnort"), true));
        // The preview follows: the caption, or the field's name without one.
        TDBGrid* vorschau = g->Grid(1);
        QCOMPARE(vorschau->columns().Count(), 3);
        QCOMPARE(vorschau->columns()[0]->Caption(), QStringLiteral("Nr"));
        // Widths are set in the preview, not in the column grid. They must follow their column
        // when it moves and end up in the saved view; Nr gets none.
        vorschau->columns()[1]->setWidth(3000);
        vorschau->columns()[2]->setWidth(1500);
        // "Oben" on row 3 takes its definition and preview width to row 2.
        QVERIFY(spalten->setBookmark(3));
        // Button 5 is "Oben" and acts on the current row, hence the bookmark first. The order Nr,
        // Name, Ort becomes Nr, Ort, Name.
        g->Command1_Click(5);
        // Rows of the definitions count from 1 and preview columns from 0, so row 2 here and
        // columns()[1] below are the same column.
        QCOMPARE(g->Spaltendaten()->Value(2, 0).toString(), QStringLiteral("Ort"));
        QCOMPARE(vorschau->columns()[1]->Caption(), QStringLiteral("Wohnort"));
        // Name had 3000 and Ort 1500 before the move. Had only the definitions changed places,
        // column 1 would still measure 3000.
        QCOMPARE(vorschau->columns()[1]->Width(), 1500.0);
        QCOMPARE(vorschau->columns()[2]->Width(), 3000.0);
        // A row without a data field is refused.
        {
            Antwortskript skript;
            // The script has to exist before the action that raises the message, because the
            // answer is needed while the call is still running. The braces end it before the next
            // dialog is scripted.
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QString::fromUtf8("Eine Leereingabe ist nicht zulässig!"));
            QVERIFY(!spalteEingeben(spalten, QString(), QStringLiteral("leer"), false));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            // The refused row is still being edited; clearing the changed mark keeps it from being
            // offered again when the view is saved.
            spalten->setDataChanged(false);
        }
        // A colour picked for the stripes.
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("ColorViewDLG"), QColor(0x10, 0x20, 0x30));
            g->Farbe(FarbeHintergrundZebramuster)->click();
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QCOMPARE(g->Farbe(FarbeHintergrundZebramuster)->text(), QStringLiteral("Benutzerdefiniert"));
        }
        // Saving closes the designer and g then points to a deleted object. The QPointer turns
        // null at that moment and is what may be asked afterwards.
        QPointer<TabellenGenerator> zeiger = g;
        g->Command1_Click(1);
        // The window does not have to be gone when the click returns, so the check is repeated
        // while events are processed.
        QTRY_VERIFY(!zeiger);
        // The file name is the fixed prefix, the short name typed above and the extension; the
        // window title has no part in it.
        const QString pfad = datei(QStringLiteral("Firma_DATORA_NachNamen.TSK"));
        QVERIFY(QFile::exists(pfad));

        // Listed in the data centre and opened in a data sheet as designed.
        frmZentrale* z = frmZentrale::Instanz();
        // The list is deliberately not refreshed here: the row can only be found if saving has
        // already brought the data centre up to date.
        const int zeile = zeileVon(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Kunden nach Namen"));
        QVERIFY(zeile >= 0);
        QVERIFY(z->setAktuelleZeile(zeile));
        emit z->Grid()->DblClick();
        const auto blaetter = m_haupt->MDIBereich()->findChildren<frmTabelle*>();
        QCOMPARE(blaetter.size(), 1);
        TDBGrid* d = blaetter.first()->Grid();
        QCOMPARE(blaetter.first()->windowTitle(), QStringLiteral("Kunden nach Namen"));
        struct Erwartet {
            const char* titel;
            double breite;
            bool gesperrt;
        };
        // The order is the one after "Oben". A width of -1 means that it is not compared, as none
        // was set for Nr.
        const Erwartet erwartet[] = {{"Nr", -1, true}, {"Wohnort", 1500, true}, {"Kunde", 3000, false}};
        QCOMPARE(d->columns().Count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(d->columns()[i]->Caption(), QString::fromUtf8(erwartet[i].titel));
            QCOMPARE(d->columns()[i]->Locked(), erwartet[i].gesperrt);
            if (erwartet[i].breite > 0)
                QCOMPARE(d->columns()[i]->Width(), erwartet[i].breite);
        }
        // The colour picked was red 10, green 20, blue 30. With red in the lowest byte this is
        // 0x302010.
        QCOMPARE(d->Styles(QStringLiteral("OddRow")).BackColor(), quint32(0x302010));
    }

    void fixturenUnveraendertGespeichert_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("kundenliste") << QStringLiteral("kundenliste.tsk");
        QTest::newRow("kundenliste_lf") << QStringLiteral("kundenliste_lf.tsk");
        QTest::newRow("eigenheiten") << QStringLiteral("eigenheiten.tsk");
    }
    void fixturenUnveraendertGespeichert()
    {
        QFETCH(QString, name);
        const QString pfad = datei(QStringLiteral("Firma_DATORA_Probe.TSK"));
        // QFile::copy() does not overwrite, which is no obstacle in the new database. It takes
        // over the permissions of the source, so a read-only source tree would give a file the
        // designer cannot save; hence the next line.
        QVERIFY(QFile::copy(fixtur(name.toUtf8().constData()), pfad));
        QFile::setPermissions(pfad, QFile::ReadOwner | QFile::WriteOwner);
        // The first save writes the file in the designer's form; from then on a save without a
        // change keeps every byte.
        QByteArray vorher;
        // Round 0 only records what the first save wrote. Rounds 1 and 2 each open the file again
        // and compare with the round before, so a blank line or rounding added per save would
        // show.
        for (int runde = 0; runde < 3; ++runde) {
            // The empty text takes the first user view in the list. The check of the short name
            // below makes sure that it is the copied fixture.
            TabellenGenerator* g = knopf(QStringLiteral("Benutzer-Tabelle"), QStringLiteral(""), 2);
            QVERIFY(g);
            QCOMPARE(g->windowTitle(), QString::fromUtf8("Tabellen-Struktur ändern"));
            QCOMPARE(teil<QLineEdit>(g, QStringLiteral("KurzName"))->text(), QStringLiteral("Probe"));
            g->Command1_Click(1);
            // Read directly after the click, before an event loop runs again: the same click
            // closes the designer in the other tests, so g must not be used any later.
            QCOMPARE(g->GeschriebeneDatei(), pfad);
            if (runde > 0)
                QCOMPARE(bytes(pfad), vorher);
            vorher = bytes(pfad);
        }
        // The file ends with one empty line in CR LF form. The second check finds two bare line
        // feeds in a row, which CR LF pairs never contain.
        QVERIFY(vorher.endsWith("\r\n\r\n"));
        QVERIFY(!vorher.contains("\n\n"));
    }

    // The stored view names a navigator field that the table lacks and has two columns, so both a
    // wrongly cleaned field and lost columns would be visible in the written file.
    void datenquelleTippenBehaeltSpalten()
    {
        QVERIFY(DateiAtomarSchreiben(datei(QStringLiteral("Firma_DATORA_Liste.TSK")),
                                     "ZT-Tabelle: Liste\r\nSQL: SELECT * FROM Kunden\r\nVideoleisteDatenfeld: Gibtsnicht\r\n"
                                     "Spalte: ;Kunde;Name;2000;0;1;;;0\r\nSpalte: ;;Ort;0;0;0;;;0\r\n"));
        TabellenGenerator* g = knopf(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Liste"), 2);
        QVERIFY(g);
        auto* navigator = teil<QComboBox>(g, QStringLiteral("VideoleisteDatenfeld"));
        QCOMPARE(navigator->currentText(), QStringLiteral("(ohne)"));
        QLineEdit* sql = teil<QLineEdit>(g, QStringLiteral("SQLText"));
        sql->setFocus();
        // Moves the cursor to the end without selecting, so the keys extend the stored statement
        // instead of replacing it.
        sql->end(false);
        QTest::keyClicks(sql, QStringLiteral(" WHERE Ort = 'Bonn'"));
        // Still inside the box: typing alone marks the view as changed but must not touch the two
        // columns.
        QCOMPARE(g->Spaltendaten()->Count(1), 2);
        QVERIFY(g->Geaendert());
        // Leaving the box asks; No keeps the columns, the field lists follow the new source.
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QString::fromUtf8("Spalten-Definitionen löschen?"));
            // The signal is emitted by hand, so the question does not depend on the focus really
            // moving to another widget.
            emit sql->editingFinished();
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QCOMPARE(g->Spaltendaten()->Count(1), 2);
        }
        // The stored navigator field the source lacks is written back untouched.
        QPointer<TabellenGenerator> zeiger = g;
        g->Command1_Click(1);
        QTRY_VERIFY(!zeiger);
        const QByteArray text = bytes(datei(QStringLiteral("Firma_DATORA_Liste.TSK")));
        // The line ends on both sides are part of the search, so the line must match as a whole
        // and not merely begin or end this way.
        QVERIFY(text.contains("\r\nVideoleisteDatenfeld: Gibtsnicht\r\n"));
        QVERIFY(text.contains("\r\nSQL: SELECT * FROM Kunden WHERE Ort = 'Bonn'\r\n"));
        QVERIFY(text.contains("\r\nSpalte: ;Kunde;Name;2000;0;1;;;0\r\n"));
    }

    // The key for the height is written with the byte F6, the ö of windows-1252, because the
    // definition files are stored in that encoding and not in UTF-8.
    void kleineGespeicherteGroesse()
    {
        // A view stored with a small window: the designer still shows its option boxes whole.
        QVERIFY(DateiAtomarSchreiben(datei(QStringLiteral("Firma_DATORA_Klein.TSK")),
                                     "ZT-Tabelle: Klein\r\nSQL: SELECT * FROM Kunden\r\nH\xf6he: 600\r\nBreite: 1500\r\n"));
        TabellenGenerator* g = knopf(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Klein"), 2);
        QVERIFY(g);
        // Lets the pending layout and resize events run; before that the heights would not be the
        // ones the user sees.
        QApplication::processEvents();
        for (int i = 0; i < 6; ++i) {
            auto* box = teil<QCheckBox>(g, QStringLiteral("Check1_%1").arg(i));
            QVERIFY(box);
            // A box lower than its size hint would have its text cut off. The text is given as the
            // message, so a failure names the box.
            QVERIFY2(box->height() >= box->sizeHint().height(), qPrintable(box->text()));
        }
    }

    void spaltenzeilenPerTastatur()
    {
        TabellenGenerator* g = knopf(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden"), 1);
        QVERIFY(g);
        g->Register()->setCurrentIndex(1);
        TDBGrid* spalten = g->Grid(0);
        // Only the active window has a focus widget, and the keys below are sent to exactly that
        // one.
        QVERIFY(QTest::qWaitForWindowActive(m_haupt.get()));
        spalten->setFocus();
        // The focus may lie on the grid itself or on an editor inside it; both count.
        QTRY_VERIFY(spalten->hasFocus() || spalten->isAncestorOf(QApplication::focusWidget()));
        // The focus widget is looked up for every key, because moving to another cell can put the
        // focus on another widget.
        auto taste = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); };
        auto tippen = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
        // Enter through a new row (its field picked from the list): on its last column the row
        // is saved and the next new row begins.
        auto feldWaehlen = [&](const QString& feld) {
            // Inside a lambda QVERIFY only leaves the lambda. The failure is recorded, but the
            // test itself goes on.
            QVERIFY(spalten->NeueZeileBeginnen());
            spalten->columns()[0]->setText(feld);
        };
        feldWaehlen(QStringLiteral("Name"));
        taste(Qt::Key_Return);
        tippen(QStringLiteral("Kunde"));
        // The first Enter led from column 0 to column 1, where the caption was typed; four more
        // lead to column 5, the last one.
        for (int i = 0; i < 4; ++i)
            taste(Qt::Key_Return);
        QCOMPARE(spalten->Col(), 5);
        taste(Qt::Key_Return);
        QCOMPARE(g->Spaltendaten()->Count(1), 1);
        QCOMPARE(g->Spaltendaten()->Value(1, 0).toString(), QStringLiteral("Name"));
        QCOMPARE(g->Spaltendaten()->Value(1, 1).toString(), QStringLiteral("Kunde"));
        // The value 1 stands for a new row that has been begun. It is not yet counted in the
        // definitions, so their count is 1 and not 2.
        QCOMPARE(spalten->AddNewMode(), 1);
        QCOMPARE(spalten->Col(), 0);
        // Tab from the last column saves the row too and stays in the grid.
        feldWaehlen(QStringLiteral("Ort"));
        // Five steps from column 0 to column 5, this time with nothing typed in between; only the
        // field is filled.
        for (int i = 0; i < 5; ++i)
            taste(Qt::Key_Tab);
        QCOMPARE(spalten->Col(), 5);
        taste(Qt::Key_Tab);
        QCOMPARE(g->Spaltendaten()->Count(1), 2);
        QCOMPARE(spalten->AddNewMode(), 1);
        QVERIFY(spalten->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == spalten);
        // The button that deletes every column is not reached by Tab and asks first.
        auto* alle = teil<QPushButton>(g, QStringLiteral("Command1_3"));
        QVERIFY(alle);
        // Qt::ClickFocus leaves out Tab, so someone moving through the grid by keyboard cannot
        // land on this button by accident.
        QCOMPARE(alle->focusPolicy(), Qt::ClickFocus);
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QString::fromUtf8("Sollen wirklich alle Spalten-Definitionen gelöscht werden?"));
            QTest::mouseClick(alle, Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            // No leaves both saved rows in place, so the second round with Yes starts from the
            // same state.
            QCOMPARE(g->Spaltendaten()->Count(1), 2);
        }
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QString::fromUtf8("Sollen wirklich alle Spalten-Definitionen gelöscht werden?"));
            QTest::mouseClick(alle, Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QCOMPARE(g->Spaltendaten()->Count(1), 0);
        }
    }

    void fehlgeschlagenesSchreibenHaeltFenster()
    {
        TabellenGenerator* g = knopf(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden"), 1);
        QVERIFY(g);
        QPointer<TabellenGenerator> zeiger = g;
        // Makes the view count as changed, without which closing would have no reason to ask, and
        // gives a text that can be recognised later.
        teil<QLineEdit>(g, QStringLiteral("TabellenTitel"))->setText(QStringLiteral("Meine Kunden"));
        // The hook replaces the result of a write: the text it returns is the error. An empty
        // function switches it off again.
        SchreibFehlerHakenSetzen([](const QString&) { return QStringLiteral("Zugriff verweigert"); });
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Schreiben der Strukturdatei!"));
            g->Command1_Click(1);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QVERIFY(zeiger);
        }
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QString::fromUtf8("Möchten Sie die Änderungen in der Strukturdatei speichern?"));
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Schreiben der Strukturdatei!"));
            // Button 0 closes. Yes leads into the same failing write, so two messages follow one
            // another, and the window has to survive the close it was asked for.
            g->Command1_Click(0);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QVERIFY(zeiger);
            QCOMPARE(teil<QLineEdit>(g, QStringLiteral("TabellenTitel"))->text(), QStringLiteral("Meine Kunden"));
        }
        // With writing possible again, a missing file at the end can only come from the answer No
        // and no longer from the hook.
        SchreibFehlerHakenSetzen({});
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QString::fromUtf8("Möchten Sie die Änderungen"));
            g->Command1_Click(0);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QTRY_VERIFY(!zeiger);
        }
        // Covers both failed attempts and the answer No: none of them may leave a file, not even
        // an empty one.
        QVERIFY(!QFile::exists(datei(QStringLiteral("Firma_DATORA_OhneNamen0001.TSK"))));
    }
};

// Creates the QApplication and runs the private slots. The class is defined in a .cpp file, so its
// moc output has to be included below it.
QTEST_MAIN(TestTabellenGenerator)
#include "tst_tabellengenerator.moc"
