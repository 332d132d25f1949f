// The shared grid procedures on a real database: filter conditions from a grid row and from the
// filter bar, the exact record count, red negative numbers, and the kind pictures of the lists.
#include "Dao.h"
#include "startup/GridProzeduren.h"
#include "startup/Programmzustand.h"
#include "RecordsetQuelle.h"
#include "TDBGrid.h"
#include "XArrayDB.h"

#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Runs the shared grid procedures against a small temporary database and checks the condition
// texts they return, the record counts and the pixels of the drawn grid. The database is built
// once for the whole run, while recordset, source and grid are made anew around each test, so a
// test may clear columns or set filter texts without touching the next one. The tests address rows
// by position and rely on the order of insertion: 0 is O'Brien, 1 is Meier, 2 is Leer. The picture
// test uses its own grid on an array and changes program-wide settings, which it resets at its
// end.
class TestGridProzeduren : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filterFromTheCurrentRow_data();
    void filterFromTheCurrentRow();
    void filterFromTheFilterBar();
    void filterForTheSearchList();
    void recordCountIsExact();
    void negativeNumbersInRed();
    void bitmapChoice_data();
    void bitmapChoice();

private:
    // Declared first and so destroyed last: the folder with the database file must outlast the
    // engine, the database and the recordset below.
    QTemporaryDir m_ordner;
    dao::DBEngine m_engine;
    dao::DatabasePtr m_db;
    dao::RecordsetPtr m_rs;
    std::shared_ptr<RecordsetQuelle> m_quelle;
    std::unique_ptr<TDBGrid> m_grid;
};

void TestGridProzeduren::initTestCase()
{
    // A German locale writes dates with dots and decimals with a comma; the conditions expected
    // below still have to carry the date as 12-24-2020.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(m_ordner.isValid());
    m_db = m_engine.Workspaces(0).CreateDatabase(m_ordner.filePath("kunden.mdb"));
    // The blank in the table name makes the brackets necessary wherever the name stands in SQL.
    auto td = m_db->CreateTableDef("Kunden Alt");
    td->GetFields().Append(td->CreateField("Name", dao::dbText, 50));
    td->GetFields().Append(td->CreateField("Nr", dao::dbLong));
    td->GetFields().Append(td->CreateField("Betrag", dao::dbCurrency));
    td->GetFields().Append(td->CreateField("Datum", dao::dbDate));
    td->GetFields().Append(td->CreateField("Aktiv", dao::dbBoolean));
    m_db->GetTableDefs().Append(td);
    // The doubled quote stores a single one, O'Brien, so a condition built from the row has to
    // double it again. This row also holds the negative amount for the colour test.
    m_db->Execute("INSERT INTO [Kunden Alt] (Name, Nr, Betrag, Datum, Aktiv) VALUES ('O''Brien', 7, -12.5, #03-01-2004#, True)");
    m_db->Execute("INSERT INTO [Kunden Alt] (Name, Nr, Betrag, Datum, Aktiv) VALUES ('Meier', 8, 3, #12-24-2020#, False)");
    // Only the name is set; Nr and Datum stay without a value and serve the case of a row that
    // gives no condition.
    m_db->Execute("INSERT INTO [Kunden Alt] (Name) VALUES ('Leer')");
}

// Qt Test calls this before every test function and again before every data row. The order is
// fixed by the dependencies: the source wraps the recordset, and the grid is bound to the source.
void TestGridProzeduren::init()
{
    m_rs = m_db->OpenRecordset("SELECT * FROM [Kunden Alt]", dao::dbOpenDynaset);
    m_quelle = std::make_shared<RecordsetQuelle>(m_rs);
    m_grid = std::make_unique<TDBGrid>();
    m_grid->resize(500, 300);
    m_grid->setFilterBar(true);
    m_grid->setDatenquelle(m_quelle);
}

// Takes down in the reverse order of init, so the grid goes before the source it shows and the
// source before its recordset.
void TestGridProzeduren::cleanup()
{
    m_grid.reset();
    m_quelle.reset();
    m_rs.reset();
}

void TestGridProzeduren::filterFromTheCurrentRow_data()
{
    QTest::addColumn<int>("zeile");
    QTest::addColumn<bool>("quellnamen");
    QTest::addColumn<QStringList>("spalten"); // the columns shown, in order; empty: all fields
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("a quote in a text is doubled, text and numbers with the wildcard")
        << 0 << false << QStringList({"Name"}) << QString("(Name LIKE 'O''Brien*')");
    QTest::newRow("all fields: numbers, a date in mm-dd-yyyy, no Boolean")
        << 1 << false << QStringList()
        << QString("(Name LIKE 'Meier*' AND Nr LIKE '8*' AND Betrag LIKE '3*' AND Datum = #12-24-2020#)");
    QTest::newRow("source names: the table bracketed")
        << 0 << true << QStringList({"Name"}) << QString("([Kunden Alt].[Name] LIKE 'O''Brien*')");
    // The expected text is wholly empty, without even the outer parentheses, so a caller can test
    // it with isEmpty.
    QTest::newRow("a row of empty cells gives no condition")
        << 2 << false << QStringList({"Nr", "Datum"}) << QString();
}

// Makes the row current, compares the condition built from it, then runs that condition against
// the table as a cross-check of its syntax.
void TestGridProzeduren::filterFromTheCurrentRow()
{
    QFETCH(int, zeile);
    QFETCH(bool, quellnamen);
    QFETCH(QStringList, spalten);
    QFETCH(QString, erwartet);
    if (!spalten.isEmpty()) {
        m_grid->columns().Clear();
        // Adding at index Count appends each column at the end, so the columns stand in the order
        // of the list, and the conditions are expected in that same order.
        for (const QString& feld : spalten)
            m_grid->columns().Add(m_grid->columns().Count())->setDataField(feld);
    }
    QVERIFY(m_grid->setBookmark(m_grid->LesezeichenVonPosition(zeile)));
    QCOMPARE(FilterAusDatensatz(*m_grid, *m_rs, quellnamen), erwartet);
    // An empty condition is left out here because WHERE would have no expression after it.
    if (!erwartet.isEmpty()) // the condition runs in the engine and finds the row
        QVERIFY(m_db->OpenRecordset("SELECT * FROM [Kunden Alt] WHERE " + erwartet)->RecordCount() == 1);
}

// With the filter active the condition comes from the texts of the filter bar and not from the
// current row: no row is chosen here, yet Nr gives '8*'. A text of blanks only counts as empty, so
// Name drops out.
void TestGridProzeduren::filterFromTheFilterBar()
{
    m_grid->columns()["Name"]->setFilterText("  ");
    m_grid->columns()["Nr"]->setFilterText("8");
    m_grid->setFilterActive(true);
    QVERIFY(m_grid->FilterActive());
    QCOMPARE(FilterAusDatensatz(*m_grid, *m_rs, false), QString("(Nr LIKE '8*')"));
}

// The list variant compares whole values: the same row that gives 'Meier*' and '8*' above gives
// 'Meier' and '8' here, without the wildcard.
void TestGridProzeduren::filterForTheSearchList()
{
    m_grid->columns().Clear();
    for (const char* feld : {"Name", "Nr"})
        m_grid->columns().Add(m_grid->columns().Count())->setDataField(feld);
    QVERIFY(m_grid->setBookmark(m_grid->LesezeichenVonPosition(1)));
    QCOMPARE(FilterAusDatensatzListe(*m_grid, *m_rs, false), QString("(Name LIKE 'Meier' AND Nr LIKE '8')"));
}

// A freshly opened dynaset reports fewer than its three rows. DatensatzAnzahl has to make the
// count exact and leave the recordset on its first row, position 0.
void TestGridProzeduren::recordCountIsExact()
{
    auto rs = m_db->OpenRecordset("SELECT * FROM [Kunden Alt]", dao::dbOpenDynaset);
    QVERIFY(rs->RecordCount() < 3);
    DatensatzAnzahl(*rs);
    QCOMPARE(rs->RecordCount(), 3LL);
    QCOMPARE(rs->AbsolutePosition(), 0LL);
    auto leer = m_db->OpenRecordset("SELECT * FROM [Kunden Alt] WHERE Nr = 99", dao::dbOpenDynaset);
    DatensatzAnzahl(*leer); // nothing to count, no error
    QCOMPARE(leer->RecordCount(), 0LL);
}

void TestGridProzeduren::negativeNumbersInRed()
{
    ZahlenspaltenFormatieren(*m_grid, *m_rs);
    // The long and the currency field get exactly one rule each; text, date and Boolean fields get
    // none.
    for (const char* feld : {"Nr", "Betrag"})
        QCOMPARE(m_grid->columns()[feld]->CellStyleCount(), 1);
    for (const char* feld : {"Name", "Datum", "Aktiv"})
        QCOMPARE(m_grid->columns()[feld]->CellStyleCount(), 0);
    ZahlenspaltenFormatieren(*m_grid, *m_rs); // a new data source: the rule is replaced
    QCOMPARE(m_grid->columns()["Betrag"]->CellStyleCount(), 1);
    // The negative amount is drawn red, the positive one is not.
    m_grid->setRecordSelectors(false);
    m_grid->columns()["Betrag"]->setNumberFormat("0.00");
    // The third row becomes the current one, so whatever marks the current row cannot colour rows
    // 0 and 1, which are measured.
    m_grid->setBookmark(m_grid->LesezeichenVonPosition(2));
    const QImage bild = m_grid->grab().toImage();
    // Counts the clearly red pixels in one grid row. RowContaining is given twips, 15 to a pixel,
    // hence y * 15.0. Pure red (255, 0, 0) counts; black fails on red and white fails on green.
    auto rotePunkte = [&](int zeile) {
        int n = 0;
        for (int y = 0; y < bild.height(); ++y)
            if (m_grid->RowContaining(y * 15.0) == zeile)
                for (int x = 0; x < bild.width(); ++x) {
                    const QColor f = bild.pixelColor(x, y);
                    n += f.red() > 150 && f.green() < 80 && f.blue() < 80;
                }
        return n;
    };
    QVERIFY(rotePunkte(0) > 0);
    QCOMPARE(rotePunkte(1), 0);
}

// The cases sit on both sides of the limits: with one row, 36 px still takes the 16 px picture and
// 37 px the 32 px one; two rows take the large one even at 15 px. Small toolbar icons override
// both, even with five rows of 40 px.
void TestGridProzeduren::bitmapChoice_data()
{
    QTest::addColumn<bool>("kleineSymbole");
    QTest::addColumn<int>("zeilen");
    QTest::addColumn<int>("hoehePx");
    QTest::addColumn<int>("erwarteteBreite");
    QTest::newRow("two rows of 15 px: large") << false << 2 << 15 << 32;
    QTest::newRow("one row of 15 px: small") << false << 1 << 15 << 16;
    QTest::newRow("one row of exactly 36 px: small") << false << 1 << 36 << 16;
    QTest::newRow("one row of 37 px: large") << false << 1 << 37 << 32;
    QTest::newRow("small toolbar icons: always small") << true << 5 << 40 << 16;
}

// Writes the picture in both sizes as a plain blue square, so the width of the blue area in the
// drawn grid tells which of the two was chosen.
void TestGridProzeduren::bitmapChoice()
{
    QFETCH(bool, kleineSymbole);
    QFETCH(int, zeilen);
    QFETCH(int, hoehePx);
    QFETCH(int, erwarteteBreite);
    QTemporaryDir grafik;
    for (int groesse : {16, 32}) {
        QImage b(groesse, groesse, QImage::Format_RGB32);
        b.fill(Qt::blue);
        QVERIFY(b.save(grafik.filePath(QStringLiteral("TabelleStandard%1.bmp").arg(groesse))));
    }
    gGrafikPfad = grafik.path() + "/";
    gIconToolbarKlein = kleineSymbole;
    XArrayDB liste(0, 1, 0, 1);
    liste.setValue(0, 0, "Standard-Tabelle");
    liste.setValue(1, 0, "Tabellen-Abfrage");
    TDBGrid g;
    g.setArray(&liste);
    g.ReBind();
    // Row heights are in twips: 37 px become 555.
    g.setRowHeight(hoehePx * 15);
    BitmapLaden(g, zeilen, "TabelleStandard", "Standard-Tabelle");
    BitmapLaden(g, zeilen, "TabelleStandard", "Standard-Tabelle"); // a rebuild replaces the rule
    QCOMPARE(g.columns()[0]->CellStyleCount(), 1);
    // The second rule is counted although its picture does not exist; the last check makes sure
    // that it draws nothing in row 1.
    BitmapLaden(g, zeilen, "Fehlt", "Tabellen.Abfrage"); // no such picture, an unescaped pattern
    QCOMPARE(g.columns()[0]->CellStyleCount(), 2);
    // The picture stands in front of the matching cell only.
    g.resize(300, 200);
    g.setRecordSelectors(false);
    const QImage bild = g.grab().toImage();
    // Returns the largest number of pure blue pixels on one pixel line of the row, looking at the
    // first 60 px, which leaves room for a 32 px picture at the left edge.
    auto blau = [&](int zeile) {
        int breite = 0;
        for (int y = 0; y < bild.height(); ++y)
            if (g.RowContaining(y * 15.0) == zeile) {
                int n = 0;
                for (int x = 0; x < 60; ++x)
                    n += bild.pixelColor(x, y) == QColor(Qt::blue);
                breite = std::max(breite, n);
            }
        return breite;
    };
    const int b = blau(0);
    QVERIFY(b > 0);
    QVERIFY(b <= erwarteteBreite);
    // In lower rows the picture may be shrunk to fit, so a 15 px row has only the upper bound
    // above. The cases of 36, 37 and 40 px must show the full 16 or 32 px.
    if (hoehePx >= 34)
        QCOMPARE(b, erwarteteBreite); // room enough: the picture is not scaled down
    QCOMPARE(blau(1), 0);
    // The picture path points into a folder that vanishes with this function, so the program-wide
    // settings go back to their start values.
    ProgrammzustandZuruecksetzen();
}

QTEST_MAIN(TestGridProzeduren)
#include "tst_gridprozeduren.moc"
