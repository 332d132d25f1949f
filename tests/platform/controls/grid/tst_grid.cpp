// The grid in array mode: the data array, bookmarks, editing with the row buffer and the order of
// the cancellable events the windows rely on.
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "Zeilenquelle.h"
#include "Meldungen.h"
#include "Wert.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
// Keys go to the cell editor when one is open, else to the grid.
QWidget* ziel(TDBGrid& g)
{
    // The target is looked up once per tippen or taste call, so a whole text goes to the widget
    // found before its first key. With no editor open, both letters of "xy" are sent to the grid
    // itself, even though the first one already opens the cell editor. A hidden grid has no
    // visible editor either, so its keys go to the grid.
    for (QLineEdit* e : g.findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return &g;
}
void tippen(TDBGrid& g, const QString& text) { QTest::keyClicks(ziel(g), text); }
void taste(TDBGrid& g, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(ziel(g), k, m); }

// rows x columns of texts "r<z>c<s>"
XArrayDB liste(int zeilen, int spalten, int untereZeile = 0)
{
    // Both bounds are inclusive, hence the minus ones: liste(20, 2, 1) makes rows 1 to 20 and
    // columns 0 to 1. The texts carry the array index, not the position, so the first row of that
    // array reads "r1c0".
    XArrayDB a(untereZeile, untereZeile + zeilen - 1, 0, spalten - 1);
    for (int z = untereZeile; z < untereZeile + zeilen; ++z)
        for (int s = 0; s < spalten; ++s)
            a.setValue(z, s, QStringLiteral("r%1c%2").arg(z).arg(s));
    return a;
}

// Binds the grid to the array, sized, and shows it unless told not to.
void binden(TDBGrid& g, XArrayDB& a, QSize groesse, bool zeigen = true)
{
    g.resize(groesse);
    // The grid gets the address of the caller's array, which lets the tests look into the array
    // afterwards to tell a saved row from one that is still in the row buffer.
    g.setArray(&a);
    g.ReBind();
    if (zeigen)
        g.show();
}

// Writes each connected event into one list, so that a test can compare the order across different
// signals, which separate QSignalSpy objects could not show. The lambdas capture this without a
// context object, so the log must stay where it is as long as the grid can emit.
struct Protokoll {
    QStringList eintraege;
    void verbinden(TDBGrid& g)
    {
        QObject::connect(&g, &TDBGrid::OnAddNew, [this] { eintraege << "OnAddNew"; });
        // The cancel arguments here and in BeforeUpdate and BeforeDelete are left unnamed and
        // untouched, so logging does not change the course of the events it records.
        QObject::connect(&g, &TDBGrid::BeforeColUpdate, [this](int c, const QVariant&, bool&) { eintraege << QStringLiteral("BeforeColUpdate %1").arg(c); });
        QObject::connect(&g, &TDBGrid::AfterColUpdate, [this](int c) { eintraege << QStringLiteral("AfterColUpdate %1").arg(c); });
        QObject::connect(&g, &TDBGrid::BeforeUpdate, [this](bool&) { eintraege << "BeforeUpdate"; });
        QObject::connect(&g, &TDBGrid::AfterUpdate, [this] { eintraege << "AfterUpdate"; });
        QObject::connect(&g, &TDBGrid::AfterInsert, [this] { eintraege << "AfterInsert"; });
        // The bookmark belongs to the row being left, not the one being entered. Null is spelled
        // out because the new-row line has a Null bookmark, whose string would be empty and hard
        // to tell from a missing value.
        QObject::connect(&g, &TDBGrid::RowColChange, [this](const QVariant& b, int c) { eintraege << QStringLiteral("RowColChange %1 %2").arg(IstNull(b) ? QStringLiteral("Null") : b.toString()).arg(c); });
        QObject::connect(&g, &TDBGrid::BeforeDelete, [this](bool&) { eintraege << "BeforeDelete"; });
        QObject::connect(&g, &TDBGrid::AfterDelete, [this] { eintraege << "AfterDelete"; });
    }
};

// A source whose writes fail, for the grid's error path.
class SperrendeQuelle : public ArrayQuelle {
public:
    using ArrayQuelle::ArrayQuelle;
    // Refuses each change without looking at the row or the values, and leaves number and text in
    // the error record. Only the changing of rows is overridden; everything else still works as in
    // ArrayQuelle.
    bool zeileAendern(qint64, const QMap<int, QVariant>&, QuellFehler* f) override
    {
        *f = {3022, QStringLiteral("Doppelter Wert im eindeutigen Index.")};
        return false;
    }
};
} // namespace

// QtTest runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name. Each test builds its own array and grid, so
// none depends on what another left behind.
class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void arrayBounds_data();
    void arrayBounds();
    void arrayReDimKeepsOverlap();
    void bookmarkIsArrayRow();
    void valueListsAndCheckBoxes();
    void eventOrderOfANewRow();
    void cancelledColumnUpdateKeepsCellInEdit();
    void cancelledRowUpdateKeepsRowAndBuffer();
    void escDiscardsTheRow();
    void keyDownCanConsume();
    void marksComeBackInMarkingOrder();
    void deleteSelectedInMarkingOrderAndCancel();
    void deleteKeyWithSeveralMarksRaises6159();
    void failedSaveRaises16389();
    void filterBarAndPostedMessages();
    void cellStylesReplaceByPattern();
    void cellStylesShowInThePaintedCells();
    void programWritesJoinThePendingRow();
    void headingTipsAndPermissions();
    void headingCutShortShowsItselfWhole();
    void columnResizeAndFrozenColumns();
    void focusStaysWhileEditing();
};

void TestGrid::arrayBounds_data()
{
    // The order of the columns must match the order of the streamed values below, and names and
    // types must match the QFETCH lines in arrayBounds.
    QTest::addColumn<int>("dimension");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("einfuegen");
    QTest::addColumn<bool>("erfolg");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<QString>("erster");
    // An empty erster means that the inserted row or column now holds cell (0, 0) and has no value
    // yet. Inserting at 3 into rows 0 to 2 counts as appending and succeeds, whereas 5 would leave
    // a gap and is refused with the array unchanged.
    QTest::newRow("insert row at start") << 1 << 0 << true << true << 4 << QString();
    QTest::newRow("append row") << 1 << 3 << true << true << 4 << QString("r0c0");
    QTest::newRow("insert row beyond end") << 1 << 5 << true << false << 3 << QString("r0c0");
    QTest::newRow("delete first row") << 1 << 0 << false << true << 2 << QString("r1c0");
    QTest::newRow("delete missing row") << 1 << 3 << false << false << 3 << QString("r0c0");
    QTest::newRow("insert column at start") << 2 << 0 << true << true << 3 << QString();
    QTest::newRow("delete first column") << 2 << 0 << false << true << 3 << QString("r0c1");
}

void TestGrid::arrayBounds()
{
    QFETCH(int, dimension);
    QFETCH(int, index);
    QFETCH(bool, einfuegen);
    QFETCH(bool, erfolg);
    QFETCH(int, anzahl);
    QFETCH(QString, erster);
    XArrayDB a = liste(3, 2);
    QCOMPARE(einfuegen ? a.Insert(dimension, index) : a.Delete(dimension, index), erfolg);
    // For dimension 2 the row count has to stay 3 whatever happens to the columns, so anzahl
    // matters only for the row cases.
    QCOMPARE(a.Count(1), dimension == 1 ? anzahl : 3);
    QCOMPARE(a.Value(0, 0).toString(), erster);
    QCOMPARE(a.UpperBound(1), a.Count(1) - 1);
    // Outside the bounds the array does not grow: a write one past the last row returns false, and
    // a read gives Empty.
    QVERIFY(!a.setValue(a.UpperBound(1) + 1, 0, 1));
    QVERIFY(IstEmpty(a.Value(-1, 0)));
}

void TestGrid::arrayReDimKeepsOverlap()
{
    XArrayDB a = liste(3, 3);
    // Values keep their index, not their position. Going from rows and columns 0 to 2 to rows 1 to
    // 4 and columns 0 to 1, the overlap is rows 1 and 2 with two columns. Rows 3 and 4 are new and
    // empty, and row 0 is now outside the bounds, which also reads as Empty.
    a.ReDim(1, 4, 0, 1);
    QCOMPARE(a.LowerBound(1), 1);
    QCOMPARE(a.Count(1), 4);
    QCOMPARE(a.Value(1, 1).toString(), QString("r1c1"));
    QCOMPARE(a.Value(2, 0).toString(), QString("r2c0"));
    QVERIFY(IstEmpty(a.Value(3, 0)));
    QVERIFY(IstEmpty(a.Value(0, 0)));
    a.ReDim(0, -1, 0, 2); // no rows, three columns
    QCOMPARE(a.Count(1), 0);
    QCOMPARE(a.Count(2), 3);
    // The appended row gets the lower bound as its index when there were no rows, so the result is
    // an index and not a count.
    QCOMPARE(a.AppendRow(), 0);
}

void TestGrid::bookmarkIsArrayRow()
{
    XArrayDB a = liste(20, 2, 1); // rows 1..20, as the password table has them
    TDBGrid g;
    binden(g, a, QSize(300, 200), false);
    QCOMPARE(g.columns().Count(), 2);
    // With a lower bound of 1 the first row has bookmark 1. This is what separates an array index
    // from a zero-based position; an array starting at 0 could not show the difference.
    QCOMPARE(g.Bookmark().toInt(), 1);
    QVERIFY(g.setBookmark(17));
    QCOMPARE(g.Bookmark().toInt(), 17);
    QCOMPARE(g.columns()[1]->Text(), QString("r17c1"));
    // CellText reads row 3 by its bookmark while row 17 stays current, whereas Text on the line
    // before follows the current row.
    QCOMPARE(g.columns()[0]->CellText(3), QString("r3c0"));
    QVERIFY(!g.setBookmark(21));
    QVERIFY(g.MoveLast());
    QCOMPARE(g.Bookmark().toInt(), 20);
    g.ReBind();
    QCOMPARE(g.Bookmark().toInt(), 1); // the first row is current after a rebind
}

void TestGrid::valueListsAndCheckBoxes()
{
    XArrayDB a(0, 1, 0, 1);
    a.setValue(0, 0, -1);
    a.setValue(0, 1, true);
    a.setValue(1, 0, 0);
    a.setValue(1, 1, false);
    TDBGrid g;
    binden(g, a, QSize(300, 200), false);
    Column* groesse = g.columns()[0];
    groesse->valueItems().Add(-1, "Fix");
    groesse->valueItems().Add(0, "Var.");
    groesse->valueItems().Translate = true;
    g.columns()[1]->valueItems().Presentation = dbgCheckBox;
    QCOMPARE(groesse->CellText(0), QString("Fix"));
    QCOMPARE(groesse->CellText(1), QString("Var."));
    groesse->setText("Var."); // a shown text is stored as its value
    QCOMPARE(groesse->Value().toInt(), 0);
    QVERIFY(g.setCol(1));
    // The key is sent straight to the grid, since the check box is toggled by the space bar
    // without a cell editor. The stored value goes from true to false.
    QTest::keyClick(&g, Qt::Key_Space);
    QCOMPARE(g.columns()[1]->Value().toBool(), false);
    QVERIFY(g.Update());
    QCOMPARE(a.Value(0, 0).toInt(), 0);
    QCOMPARE(a.Value(0, 1).toBool(), false);
}

void TestGrid::eventOrderOfANewRow()
{
    XArrayDB a = liste(2, 2);
    TDBGrid g;
    g.setAllowAddNew(true);
    binden(g, a, QSize(300, 200));
    QVERIFY(g.MoveLast());
    // Connected only after MoveLast, so that moving to row 1 does not appear in the log.
    Protokoll p;
    p.verbinden(g);
    taste(g, Qt::Key_Down); // onto the new-row line
    // Mode 1 means standing on the new-row line with nothing entered, and mode 2 means that a new
    // row is pending. The first typed letter makes the step from 1 to 2 and raises OnAddNew;
    // merely arriving on the line does not.
    QCOMPARE(g.AddNewMode(), 1);
    QVERIFY(IstNull(g.Bookmark()));
    tippen(g, "neu");
    QCOMPARE(g.AddNewMode(), 2);
    QVERIFY(g.DataChanged());
    taste(g, Qt::Key_Up); // leaving the row saves it
    // The cell is finished before the row is saved, and the move is reported last. The final entry
    // names row 2 because the new row has been saved by then and has a bookmark of its own: rows 0
    // and 1 existed, so it became row 2, and Up leads from there to row 1.
    QCOMPARE(p.eintraege, QStringList({"RowColChange 1 0", "OnAddNew", "BeforeColUpdate 0", "AfterColUpdate 0",
                                       "BeforeUpdate", "AfterUpdate", "AfterInsert", "RowColChange 2 0"}));
    QCOMPARE(a.Count(1), 3);
    QCOMPARE(a.Value(2, 0).toString(), QString("neu"));
    QCOMPARE(g.Bookmark().toInt(), 1);
    QVERIFY(!g.DataChanged());
}

void TestGrid::cancelledColumnUpdateKeepsCellInEdit()
{
    XArrayDB a = liste(3, 2);
    TDBGrid g;
    binden(g, a, QSize(300, 200));
    bool ablehnen = true;
    QVariant alterWert;
    QString neuerText;
    connect(&g, &TDBGrid::BeforeColUpdate, [&](int c, const QVariant& alt, bool& cancel) {
        alterWert = alt;
        // During the event the old value comes only through the argument; the column's Text
        // already gives what was typed. A handler that checks the input relies on this.
        neuerText = g.columns()[c]->Text();
        cancel = ablehnen;
    });
    tippen(g, "xy");
    QVERIFY(g.EditActive());
    taste(g, Qt::Key_Tab);
    QCOMPARE(alterWert.toString(), QString("r0c0"));
    QCOMPARE(neuerText, QString("xy"));
    QVERIFY(g.EditActive());
    QCOMPARE(g.Col(), 0);
    QCOMPARE(g.columns()[0]->Text(), QString("xy"));
    QVERIFY(g.DataChanged());
    taste(g, Qt::Key_Down); // a row move is refused too while the cell is rejected
    QCOMPARE(g.Bookmark().toInt(), 0);
    QCOMPARE(a.Value(0, 0).toString(), QString("r0c0"));
    // Once the handler agrees, the same Tab goes through with the text kept from the refused
    // attempts. Accepting the cell only moves "xy" to the row buffer; the array changes with
    // Update.
    ablehnen = false;
    taste(g, Qt::Key_Tab);
    QVERIFY(!g.EditActive());
    QCOMPARE(g.Col(), 1);
    QCOMPARE(a.Value(0, 0).toString(), QString("r0c0")); // still in the row buffer
    QVERIFY(g.Update());
    QCOMPARE(a.Value(0, 0).toString(), QString("xy"));
}

void TestGrid::cancelledRowUpdateKeepsRowAndBuffer()
{
    XArrayDB a = liste(3, 2);
    TDBGrid g;
    binden(g, a, QSize(300, 200));
    bool ablehnen = true;
    int anfragen = 0;
    connect(&g, &TDBGrid::BeforeUpdate, [&](bool& cancel) { ++anfragen; cancel = ablehnen; });
    QSignalSpy zeilenwechsel(&g, &TDBGrid::RowColChange);
    tippen(g, "abc");
    taste(g, Qt::Key_Tab);
    g.columns()[1]->setValue("zweite");
    taste(g, Qt::Key_Down);
    // Tab finishes a cell but stays in the row, so BeforeUpdate is first asked when Down tries to
    // leave it.
    QCOMPARE(anfragen, 1);
    QCOMPARE(g.Bookmark().toInt(), 0);
    QVERIFY(g.DataChanged());
    QCOMPARE(g.columns()[0]->Text(), QString("abc"));
    QCOMPARE(g.columns()[1]->Text(), QString("zweite"));
    QCOMPARE(a.Value(0, 0).toString(), QString("r0c0"));
    // Update and setBookmark meet the same refusal as the arrow key and report it by returning
    // false. None of the refused moves emits RowColChange, which is why the count below is still
    // 1.
    QVERIFY(!g.Update());
    QVERIFY(!g.setBookmark(2));
    QCOMPARE(zeilenwechsel.count(), 1); // only the Tab's column change
    ablehnen = false;
    // With the refusal lifted, moving by bookmark saves the buffered row on its way. Both cells
    // arrive together, the typed one and the one set by the program.
    QVERIFY(g.setBookmark(2));
    QCOMPARE(a.Value(0, 0).toString(), QString("abc"));
    QCOMPARE(a.Value(0, 1).toString(), QString("zweite"));
    QCOMPARE(g.Bookmark().toInt(), 2);
}

void TestGrid::escDiscardsTheRow()
{
    XArrayDB a = liste(2, 2);
    TDBGrid g;
    g.setAllowAddNew(true);
    binden(g, a, QSize(300, 200));
    tippen(g, "weg");
    taste(g, Qt::Key_Tab);
    QVERIFY(g.DataChanged());
    // Tab has already closed the cell editor, so a single Esc is enough to drop the whole row.
    // Further down the editor is still open, and there it takes two.
    taste(g, Qt::Key_Escape);
    QVERIFY(!g.DataChanged());
    QCOMPARE(g.columns()[0]->Text(), QString("r0c0"));
    // Unlike the arrow key, this opens the cell editor at once. An open editor alone does not make
    // the row pending, so the mode is still 1 until something is typed.
    QVERIFY(g.NeueZeileBeginnen());
    QVERIFY(g.EditActive());
    QCOMPARE(g.AddNewMode(), 1);
    tippen(g, "n");
    QCOMPARE(g.AddNewMode(), 2);
    taste(g, Qt::Key_Escape); // the cell's edit
    taste(g, Qt::Key_Escape); // the pending new row
    QCOMPARE(g.AddNewMode(), 1);
    QVERIFY(!g.DataChanged());
    QVERIFY(g.MoveFirst());
    QCOMPARE(a.Count(1), 2);
}

void TestGrid::keyDownCanConsume()
{
    XArrayDB a = liste(3, 2);
    TDBGrid g;
    binden(g, a, QSize(300, 200));
    QList<int> oben, gedrueckt;
    // The key code is passed by reference, and setting it to 0 consumes the key. It is logged
    // first, so the list holds 40 for Down although the grid no longer sees it. The release is a
    // separate event and still arrives with 40.
    connect(&g, &TDBGrid::KeyDown, [&](int& k, int) { gedrueckt << k; if (k == 40) k = 0; });
    connect(&g, &TDBGrid::KeyUp, [&](int& k, int) { oben << k; });
    taste(g, Qt::Key_Down);
    QCOMPARE(g.Bookmark().toInt(), 0);
    taste(g, Qt::Key_Right);
    QCOMPARE(g.Col(), 1);
    QCOMPARE(gedrueckt, QList<int>({40, 39}));
    QCOMPARE(oben, QList<int>({40, 39}));
}

void TestGrid::marksComeBackInMarkingOrder()
{
    XArrayDB a = liste(6, 2);
    TDBGrid g;
    binden(g, a, QSize(300, 300));
    QSignalSpy auswahl(&g, &TDBGrid::SelChange);
    auto selektor = [&](int zeile, Qt::KeyboardModifiers m) {
        // the record selector of a visible row
        int yPx = -1;
        // RowContaining takes twips, 15 to the pixel. The loop finds the first pixel line of the
        // row, and the click goes 2 pixels below it to be clear of the border.
        for (int py = 0; py < g.height(); ++py)
            if (g.RowContaining(py * 15.0) == zeile) {
                yPx = py + 2;
                break;
            }
        QVERIFY(yPx >= 0);
        QTest::mouseClick(&g, Qt::LeftButton, m, QPoint(4, yPx));
    };
    selektor(4, Qt::NoModifier);
    selektor(1, Qt::ControlModifier);
    selektor(3, Qt::ControlModifier);
    QCOMPARE(g.selBookmarks().liste(), QList<QVariant>({4, 1, 3}));
    selektor(1, Qt::ControlModifier); // unmarks
    QCOMPARE(g.selBookmarks().liste(), QList<QVariant>({4, 3}));
    // Four clicks, four signals: unmarking counts as a change just like marking. The click that
    // unmarks row 1 still makes it the current row.
    QCOMPARE(auswahl.count(), 4);
    QCOMPARE(g.Bookmark().toInt(), 1);
}

void TestGrid::deleteSelectedInMarkingOrderAndCancel()
{
    XArrayDB a = liste(5, 1);
    TDBGrid g;
    g.setAllowDelete(true);
    binden(g, a, QSize(300, 300), false);
    QStringList gesehen;
    int ablehnenBei = -1;
    connect(&g, &TDBGrid::BeforeDelete, [&](bool& cancel) {
        // The handler reads the text of the current row, so DeleteSelected must make each row
        // current before asking about it. Windows that name the record in their question need
        // this.
        gesehen << g.columns()[0]->Text();
        cancel = gesehen.size() == ablehnenBei;
    });
    g.selBookmarks().Add(3);
    g.selBookmarks().Add(0);
    g.selBookmarks().Add(4);
    ablehnenBei = 3; // the third row's handler says no: it and the rest stay
    // The marks must follow the rows as they shift. Deleting 3 moves "r4c0" to index 3, and
    // deleting 0 moves it on to 2; the third question still has to be about that row. It is
    // refused, which leaves "r1c0", "r2c0" and "r4c0", and the result counts only the two rows
    // deleted.
    QCOMPARE(g.DeleteSelected(), 2);
    QCOMPARE(gesehen, QStringList({"r3c0", "r0c0", "r4c0"}));
    QCOMPARE(a.Count(1), 3);
    QCOMPARE(a.Value(0, 0).toString(), QString("r1c0"));
    QCOMPARE(a.Value(2, 0).toString(), QString("r4c0"));
    ablehnenBei = 100;
    gesehen.clear();
    g.selBookmarks().Clear();
    QVERIFY(g.setBookmark(1));
    QCOMPARE(g.DeleteSelected(), 1); // no marks: the current row
    QCOMPARE(gesehen, QStringList({"r2c0"}));
    g.setAllowDelete(false);
    QCOMPARE(g.DeleteSelected(), 0);
    QCOMPARE(a.Count(1), 2);
}

void TestGrid::deleteKeyWithSeveralMarksRaises6159()
{
    XArrayDB a = liste(4, 1);
    TDBGrid g;
    g.setAllowDelete(true);
    binden(g, a, QSize(300, 300));
    // Captured by reference, so the one handler answers 0 in the first round and 1 in the second.
    int antwortSetzen = 0;
    QList<int> fehler;
    connect(&g, &TDBGrid::Error, [&](int nummer, int& antwort) { fehler << nummer; antwort = antwortSetzen; });
    g.selBookmarks().Add(1);
    g.selBookmarks().Add(2);
    {
        Antwortskript skript; // response 0: no box of the grid's own
        taste(g, Qt::Key_Delete);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    }
    QCOMPARE(fehler, QList<int>({6159}));
    QCOMPARE(a.Count(1), 4);
    antwortSetzen = 1;
    {
        Antwortskript skript;
        skript.erwarte("MsgBox", vbOK, "markierte Zeilen");
        taste(g, Qt::Key_Delete);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    }
    g.selBookmarks().Clear();
    taste(g, Qt::Key_Delete); // one row: deleted without a question
    // Going from 4 rows to 3 also shows that neither round with two marks deleted anything. The
    // Delete key handles one row, while several marked rows need DeleteSelected.
    QCOMPARE(a.Count(1), 3);
}

void TestGrid::failedSaveRaises16389()
{
    XArrayDB a = liste(2, 1);
    SperrendeQuelle quelle(&a);
    TDBGrid g;
    g.resize(300, 200);
    // The source is set directly instead of through binden, so that the grid saves through the
    // overridden zeileAendern.
    g.setDatenquelle(&quelle);
    g.show();
    QList<int> fehler;
    connect(&g, &TDBGrid::Error, [&](int nummer, int& antwort) { fehler << nummer; antwort = 0; });
    QSignalSpy gespeichert(&g, &TDBGrid::AfterUpdate);
    tippen(g, "doppelt");
    taste(g, Qt::Key_Down);
    // The grid raises its own number for a failed save; the 3022 of the source does not appear
    // here, and only its text is passed on through ErrorText. As with a refused BeforeUpdate, row
    // and buffer stay as they were.
    QCOMPARE(fehler, QList<int>({16389}));
    QCOMPARE(g.ErrorText(), QString("Doppelter Wert im eindeutigen Index."));
    QCOMPARE(g.Bookmark().toInt(), 0);
    QVERIFY(g.DataChanged());
    QCOMPARE(g.columns()[0]->Text(), QString("doppelt"));
    QCOMPARE(gespeichert.count(), 0);
}

void TestGrid::filterBarAndPostedMessages()
{
    XArrayDB a = liste(3, 2);
    TDBGrid g;
    g.setFilterBar(true);
    binden(g, a, QSize(300, 200));
    QSignalSpy aenderung(&g, &TDBGrid::FilterChange);
    QList<int> nachrichten;
    // Each typed letter changes the filter and posts one message, so "Mu" gives two. They wait for
    // the event loop, which lets a handler rebuild the grid's data after the key has been fully
    // processed rather than in the middle of it.
    connect(&g, &TDBGrid::FilterChange, [&] { g.PostMsg(1); });
    connect(&g, &TDBGrid::PostEvent, [&](int n) { nachrichten << n; });
    QVERIFY(g.setCol(1));
    g.setFilterActive(true);
    QVERIFY(g.FilterActive());
    tippen(g, "Mu");
    QCOMPARE(aenderung.count(), 2);
    QCOMPARE(g.columns()[1]->FilterText(), QString("Mu"));
    QVERIFY(nachrichten.isEmpty()); // posted, not yet delivered
    QCoreApplication::processEvents();
    QCOMPARE(nachrichten, QList<int>({1, 1}));
    g.setSelStart(100); // clamped to the end
    QCOMPARE(g.SelStart(), 2);
    QVERIFY(!g.EditActive());
    // The posted handler re-opens the data (as the data sheet does): the cursor stays in the
    // filter bar and typing goes on there.
    connect(&g, &TDBGrid::PostEvent, [&](int) { g.HoldFields(); g.setArray(&a); });
    // Sent in two calls with the messages delivered in between, so "r" is typed into the grid as
    // it is after the data was set again. "Mu", "e" and "r" must add up to "Muer".
    tippen(g, "e");
    QCoreApplication::processEvents();
    QVERIFY(g.FilterActive());
    QCOMPARE(g.Col(), 1);
    tippen(g, "r");
    QCOMPARE(g.columns()[1]->FilterText(), QString("Muer"));
    taste(g, Qt::Key_Return); // leaves the filter bar
    QVERIFY(!g.FilterActive());
    QCOMPARE(g.columns()[1]->FilterText(), QString("Muer"));
}

void TestGrid::cellStylesReplaceByPattern()
{
    TDBGrid g;
    Column* c = g.columns().Add(0);
    Style rot;
    rot.setForeColor(255);
    c->AddRegexCellStyle(dbgNormalCell, rot, "-");
    c->AddRegexCellStyle(dbgAllCells, Style(), "^Standard-Maske");
    c->AddRegexCellStyle(dbgAllCells, Style(), "^Standard-Maske"); // a rebuild adds it again
    // Same cell status and same pattern replace the earlier entry, so three calls leave two
    // styles. Without this, each rebuild would make the list longer.
    QCOMPARE(c->CellStyleCount(), 2);
    c->ClearRegexCellStyle(dbgAllCells);
    QCOMPARE(c->CellStyleCount(), 1);
}

void TestGrid::cellStylesShowInThePaintedCells()
{
    // Row 0 current, row 1 marked, row 2 normal; texts "-5", "7", "-3" in column 0.
    XArrayDB a(0, 2, 0, 1);
    const QStringList werte = {"-5", "7", "-3"};
    for (int z = 0; z < 3; ++z) {
        a.setValue(z, 0, werte[z]);
        a.setValue(z, 1, QStringLiteral("x"));
    }
    TDBGrid g;
    binden(g, a, QSize(400, 200));
    g.setMarqueeStyle(2);
    Column* c = g.columns()[0];
    // 100 pixels in twips, matching the width of 100 that zelle assumes below.
    c->setWidth(100 * 15);
    Style gelb, gruen, rot, blau;
    gelb.setBackColor(0x0000FFFF);  // OLE colours are 0x00BBGGRR
    gruen.setBackColor(0x0000FF00);
    rot.setForeColor(0x000000FF);
    blau.setBackColor(0x00FF0000);
    c->AddCellStyle(dbgNormalCell, gelb);
    c->AddCellStyle(dbgCurrentCell, gruen);
    c->AddCellStyle(dbgSelectedRow, blau);
    c->AddRegexCellStyle(dbgAllCells, rot, "^-");
    g.selBookmarks().Add(1);
    g.setFocus();
    QTRY_VERIFY(g.hasFocus());
    const QImage bild = g.grab().toImage();
    auto zelle = [&](int zeile) {
        const int h = int(g.RowHeight() / 15);
        // Left of the first column are 18 pixels of record selector, above the first row the
        // heading with the font height plus 6. The rectangle is then shrunk to keep grid lines out
        // of the samples.
        return QRect(18, QFontMetrics(g.HeadFont()).height() + 6 + zeile * h, 100, h).adjusted(1, 1, -2, -2);
    };
    auto zaehlen = [&](const QRect& r, auto passt) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += passt(bild.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // Sampled near the right edge, where the short texts do not reach.
    auto hintergrund = [&](int zeile) { return bild.pixelColor(zelle(zeile).right() - 2, zelle(zeile).center().y()); };
    auto roteSchrift = [&](int zeile) {
        // The limits are loose because smoothed letters blend with the background. None of the
        // three backgrounds passes: yellow and green have too much green, blue has no red.
        return zaehlen(zelle(zeile), [](const QColor& f) { return f.red() > 150 && f.green() < 100 && f.blue() < 100; });
    };
    QCOMPARE(hintergrund(0), QColor(0, 255, 0));   // current cell
    QCOMPARE(hintergrund(1), QColor(0, 0, 255));   // marked row
    QCOMPARE(hintergrund(2), QColor(255, 255, 0)); // normal cell
    QVERIFY(roteSchrift(0) > 3);                   // "-5" matches the pattern
    QVERIFY(roteSchrift(2) > 3);                   // "-3"
    QCOMPARE(roteSchrift(1), 0);                   // "7" does not
    // The style's colours go with the style: a change shows on the next paint.
    gelb.setBackColor(0x00FF00FF);
    g.update();
    const QImage danach = g.grab().toImage();
    QCOMPARE(danach.pixelColor(zelle(2).right() - 2, zelle(2).center().y()), QColor(255, 0, 255));
}

void TestGrid::programWritesJoinThePendingRow()
{
    // A handler that fills other cells of the row being edited (the type change of the structure
    // editor) makes them part of the same save.
    XArrayDB a = liste(2, 3);
    TDBGrid g;
    binden(g, a, QSize(400, 200));
    connect(&g, &TDBGrid::BeforeColUpdate, [&](int c, const QVariant&, bool&) {
        // The typed column alone triggers the write, and the handler runs before the cell is
        // accepted. The value therefore sits in the row buffer ahead of the save, as the unchanged
        // array shows after Tab.
        if (c == 0)
            g.columns()[2]->setValue(QStringLiteral("folgt"));
    });
    tippen(g, "T");
    taste(g, Qt::Key_Tab);
    QCOMPARE(g.columns()[2]->Text(), QString("folgt"));
    QCOMPARE(a.Value(0, 2).toString(), QString("r0c2"));
    taste(g, Qt::Key_Down);
    QCOMPARE(a.Value(0, 0).toString(), QString("T"));
    QCOMPARE(a.Value(0, 2).toString(), QString("folgt"));
}

void TestGrid::headingTipsAndPermissions()
{
    XArrayDB a = liste(3, 2);
    TDBGrid g;
    binden(g, a, QSize(300, 200), false);
    g.columns()[0]->setCaption("Automatik\r\nwert");
    g.setCellTips(1);
    g.show();
    QList<int> zeilen, spalten;
    connect(&g, &TDBGrid::FetchCellTips, [&](int, int spalte, int zeile, QString& tip, bool) {
        spalten << spalte;
        zeilen << zeile;
        tip = "In dieser Spalte\r\nkönnen Sie";
    });
    // The x position skips the 18 pixels of record selector and one column width, landing 12
    // pixels inside the second column if both are equally wide. At y 10 the pointer is in the
    // heading, which the event reports as row -1.
    QHelpEvent kopf(QEvent::ToolTip, QPoint(g.columns()[1]->Width() / 15 + 30, 10), g.mapToGlobal(QPoint(0, 10)));
    QCoreApplication::sendEvent(&g, &kopf);
    QCOMPARE(zeilen, QList<int>({-1}));
    QCOMPARE(spalten, QList<int>({1}));
    QVERIFY(g.HeadLines() == 1 && g.RowHeight() > 0);
    // Without permission to change, typing opens no editor and changes nothing.
    g.setAllowUpdate(false);
    tippen(g, "x");
    QVERIFY(!g.EditActive());
    QVERIFY(!g.DataChanged());
    g.setAllowUpdate(true);
    g.columns()[0]->setLocked(true);
    tippen(g, "x");
    QVERIFY(!g.EditActive());
    QVERIFY(g.setCol(1));
    tippen(g, "x");
    QVERIFY(g.EditActive());
    // An empty selection at 0 makes setSelText insert instead of replace: "vor" goes in front of
    // "x", and the caret ends up behind it, at 3.
    g.setSelStart(0);
    g.setSelLength(0);
    g.setSelText("vor");
    QCOMPARE(g.columns()[1]->Text(), QString("vorx"));
    QCOMPARE(g.SelStart(), 3);
}

void TestGrid::headingCutShortShowsItselfWhole()
{
    XArrayDB a = liste(2, 2);
    TDBGrid g;
    binden(g, a, QSize(400, 200), false);
    const QString lang = QStringLiteral("Voraussichtlicher Liefertermin");
    g.columns()[0]->setCaption(lang);
    g.columns()[0]->setWidth(60 * 15);
    g.columns()[1]->setCaption(QStringLiteral("Ort"));
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    auto tipBei = [&](int x) {
        QHelpEvent kopf(QEvent::ToolTip, QPoint(x, 8), g.mapToGlobal(QPoint(x, 8)));
        QCoreApplication::sendEvent(&g, &kopf);
    };
    // The heading without a tip comes first, as a tip still showing from the other one would spoil
    // the check. The first column is 60 pixels wide, so this x lies 20 pixels into the second.
    tipBei(18 + 60 + 20); // "Ort" fits: no tip
    QTest::qWait(20);
    QVERIFY(!QToolTip::isVisible());
    tipBei(18 + 30);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), lang);
    // Drawn cut within its section: nothing of it on the next heading.
    QImage bild = g.grab().toImage();
    const QColor grund = bild.pixelColor(18 + 60 + 3, 3);
    int fremd = 0;
    // Looks at an 8 pixel strip just right of the border and counts pixels clearly darker than the
    // heading's background, which is how overflowing letters would show.
    for (int x = 18 + 61; x < 18 + 61 + 8; ++x)
        for (int y = 2; y < QFontMetrics(g.HeadFont()).height() + 4; ++y)
            fremd += bild.pixelColor(x, y).lightness() < grund.lightness() - 60 ? 1 : 0;
    QCOMPARE(fremd, 0);
    QToolTip::hideText();
}

void TestGrid::columnResizeAndFrozenColumns()
{
    XArrayDB a = liste(3, 6);
    TDBGrid g;
    binden(g, a, QSize(400, 200));
    for (int i = 0; i < 6; ++i)
        g.columns()[i]->setWidth(1500); // 100 pixels
    bool ablehnen = false;
    QList<int> geaendert;
    connect(&g, &TDBGrid::ColResize, [&](int c, bool& cancel) { geaendert << c; cancel = ablehnen; });
    // Drag the right edge of the first heading 40 pixels to the right: the width reads in twips.
    const int rand = int(g.columns()[0]->Width() / 15) + 18;
    auto ziehen = [&](int um) {
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, QPoint(rand, 5));
        QTest::mouseMove(&g, QPoint(rand + um, 5));
        QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, QPoint(rand + um, 5));
    };
    ziehen(40);
    QCOMPARE(geaendert, QList<int>({0}));
    QCOMPARE(g.columns()[0]->Width(), 2100.0);
    ablehnen = true;
    ziehen(-60);
    QCOMPARE(g.columns()[0]->Width(), 2100.0); // the handler said no: the width is back
    // Split 0 (the first column) stands still while the others scroll.
    g.setFixierteSpalten(1);
    QCOMPARE(g.SplitColumns(0).size(), 1);
    QCOMPARE(g.SplitColumns(1).size(), 5);
    g.setLeftCol(3);
    QCOMPARE(g.LeftCol(), 3);
    QCOMPARE(g.ColContaining(30 * 15), 0);
    // With column 3 as the left one, the scrolling part begins after the selector and the frozen
    // 140 pixels. 10 pixels further on is column 3, while 30 pixels from the left is still column
    // 0.
    QCOMPARE(g.ColContaining((18 + 140 + 10) * 15), 3);
    QVERIFY(g.setCol(1)); // moving to a scrolled-away column brings it into view
    QCOMPARE(g.LeftCol(), 1);
}

void TestGrid::focusStaysWhileEditing()
{
    QWidget fenster;
    XArrayDB a = liste(3, 2);
    auto* g = new TDBGrid(&fenster);
    auto* anderes = new QLineEdit(&fenster);
    anderes->move(0, 250);
    binden(*g, a, QSize(300, 200), false);
    fenster.resize(320, 300);
    int bekommen = 0, verloren = 0;
    connect(g, &TDBGrid::GotFocus, [&] { ++bekommen; });
    connect(g, &TDBGrid::LostFocus, [&] { ++verloren; });
    fenster.show();
    fenster.activateWindow();
    // Focus events reach only an active window, so the counts would mean nothing before this.
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    g->setFocus();
    QCoreApplication::processEvents();
    // For Qt the grid itself loses the focus to its own child here. GotFocus and LostFocus must
    // treat grid and cell editor as one, or handlers would run on every edit.
    tippen(*g, "x"); // the focus goes to the cell editor: still the grid's
    QCoreApplication::processEvents();
    QVERIFY(g->EditActive());
    QCOMPARE(bekommen, 1);
    QCOMPARE(verloren, 0);
    anderes->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(verloren, 1);
    QVERIFY(g->EditActive()); // leaving the grid keeps the pending cell
    QCOMPARE(g->columns()[0]->Text(), QString("x"));
}

// Supplies main with the application object that widgets need. The moc file has to be included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
