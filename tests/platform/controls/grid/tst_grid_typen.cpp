// A bound grid over an engine table with typed fields, under the program's locale: what the cells
// show (dates with four-digit years, Yes/No as "Ja"/"Nein") and how typed text is taken (German
// decimal comma, the date input's rules, refused at the cell with a message naming the column).
#include "Dao.h"
#include "Gebietsschema.h"
#include "Meldungen.h"
#include "RecordsetQuelle.h"
#include "TDBGrid.h"
#include "Uhr.h"
#include "Zellformat.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTemporaryDir>
#include <QTest>

using namespace dao;

// Each test and each data row works on a fresh database with the two records from init(). A grid
// gets its own dynaset from quelle(), tippen() enters text as a user would, and feld() reads
// record 1 back through another recordset, so the checks see what was stored and not what the grid
// holds. Locale and clock are set once for all tests.
class TestGridTypen : public QObject {
    Q_OBJECT

    QTemporaryDir m_ordner;
    std::unique_ptr<DBEngine> m_engine;
    DatabasePtr m_db;
    // Numbers the files typen1.mdb, typen2.mdb and so on: init() runs again for every data row,
    // and all files share one folder.
    int m_lauf = 0;

    // Ordered by Nr, so the grid starts on record 1 of the fixture, the one feld() reads. Each
    // call opens a new recordset; grids do not share a position.
    std::shared_ptr<RecordsetQuelle> quelle()
    {
        return std::make_shared<RecordsetQuelle>(m_db->OpenRecordset(QStringLiteral("SELECT * FROM Posten ORDER BY Nr"), dbOpenDynaset));
    }
    // Needs a record with Nr = 1, as the first field is read without checking for an empty result.
    // The name goes into the SQL as it is, so it has to be a plain field name.
    QVariant feld(const QString& name)
    {
        auto rs = m_db->OpenRecordset(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM Posten WHERE Nr = 1"), dbOpenSnapshot);
        return (*rs)[0].Value();
    }
    // Opens the cell's editor with F2, empties it and types `text` key by key, without saving: the
    // caller decides between Update, Tab and Esc. Returns null when the column cannot be entered
    // or no line editor appears. The editor belongs to the grid and must not be used after it.
    static QLineEdit* tippen(TDBGrid& g, int spalte, const QString& text)
    {
        if (!g.setCol(spalte))
            return nullptr;
        QTest::keyClick(&g, Qt::Key_F2);
        QLineEdit* editor = g.findChild<QLineEdit*>();
        if (!editor)
            return nullptr;
        // Emptied with a key press, so that an empty `text` still counts as an edit; the case that
        // stores Null depends on it.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        for (QChar z : text) {
            if (z.unicode() < 128)
                QTest::keyClick(editor, char(z.unicode()));
            else // umlauts and the euro sign, as a keyboard layout sends them
                QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(z), Qt::NoModifier);
        }
        return editor;
    }

private slots:
    void initTestCase()
    {
        GebietsschemaEinrichten();
        // Fixes today's date, which dates typed without a year are completed from: "5.1." becomes
        // 05.01.2026 on whatever day the test runs.
        UhrSetzen(QDateTime(QDate(2026, 12, 26), QTime(10, 0)));
    }
    void cleanupTestCase() { UhrSetzen(QDateTime()); }

    void init()
    {
        m_engine = std::make_unique<DBEngine>();
        m_db = m_engine->Workspaces(0).CreateDatabase(m_ordner.filePath(QStringLiteral("typen%1.mdb").arg(++m_lauf)));
        // The fields are appended to the definition first; the table comes into being when the
        // finished definition is appended to the database.
        auto td = m_db->CreateTableDef(QStringLiteral("Posten"));
        td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dbLong));
        td->GetFields().Append(td->CreateField(QStringLiteral("Bezeichnung"), dbText, 40));
        td->GetFields().Append(td->CreateField(QStringLiteral("Preis"), dbCurrency));
        td->GetFields().Append(td->CreateField(QStringLiteral("Menge"), dbInteger));
        td->GetFields().Append(td->CreateField(QStringLiteral("Lieferung"), dbDate));
        td->GetFields().Append(td->CreateField(QStringLiteral("Bezahlt"), dbBoolean));
        m_db->GetTableDefs().Append(td);
        // The first date has no time of day and the second has one, True and False both occur, and
        // the prices have one and two decimals: each way a cell can show its value has a record.
        m_db->Execute(QStringLiteral("INSERT INTO Posten VALUES (1, 'Schrauben', 12.5, 3, #2026-12-26#, True)"));
        m_db->Execute(QStringLiteral("INSERT INTO Posten VALUES (2, 'Muttern', 0.75, 100, #2027-01-05 14:30:00#, False)"));
    }
    void cleanup()
    {
        // The tests' grids and recordsets are gone by now. The database is closed and released
        // before the engine it came from.
        m_db->Close();
        m_db.reset();
        m_engine.reset();
    }

    void zellenZeigenDeutsch()
    {
        TDBGrid g;
        g.resize(700, 200);
        g.setDatenquelle(quelle());
        g.show();
        auto* c = &g.columns();
        // A date at midnight shows without a time; record 2, stored with 14:30, shows it until a
        // format drops it.
        QCOMPARE((*c)["Lieferung"]->Text(), QStringLiteral("26.12.2026"));
        // Without a format a currency value shows only the decimals it has, 12.5 as "12,5"; the
        // Currency format fills up to two and adds the euro sign.
        QCOMPARE((*c)["Preis"]->Text(), QStringLiteral("12,5"));
        QCOMPARE((*c)["Bezahlt"]->Text(), QStringLiteral("Ja"));
        (*c)["Preis"]->setNumberFormat(QStringLiteral("Currency"));
        QCOMPARE((*c)["Preis"]->Text(), QStringLiteral("12,50 €"));
        QVERIFY(g.MoveNext());
        QCOMPARE((*c)["Lieferung"]->Text(), QStringLiteral("05.01.2027 14:30:00"));
        QCOMPARE((*c)["Bezahlt"]->Text(), QStringLiteral("Nein"));
        // The named format of the date input reads the same in the grid.
        (*c)["Lieferung"]->setNumberFormat(QStringLiteral("Short Date"));
        QCOMPARE((*c)["Lieferung"]->Text(), QStringLiteral("05.01.2027"));
    }

    // The first widths follow the fields: a text of 40 characters wider than a Yes/No field, no
    // heading cut; the picture is written when DATORA_BILDSCHIRMFOTO names a file.
    void spaltenbreitenNachFeld()
    {
        TDBGrid g;
        g.resize(760, 220);
        g.setDatenquelle(quelle());
        g.setColumnFooters(true);
        g.setFilterBar(true);
        g.setAlternatingRowStyle(true);
        auto& c = g.columns();
        c["Preis"]->setNumberFormat(QStringLiteral("Currency"));
        c["Preis"]->setFooterText(QStringLiteral("13,25 €"));
        c["Bezeichnung"]->setFooterText(QStringLiteral("2 Posten"));
        c["Lieferung"]->setSortIndicator(dbgSortAscending);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        if (const QByteArray ziel = qgetenv("DATORA_BILDSCHIRMFOTO"); !ziel.isEmpty())
            QVERIFY(g.grab().save(QString::fromLocal8Bit(ziel)));
        const QFontMetrics kopf(g.HeadFont());
        // Widths are in twips, 15 to a pixel at 96 dpi (1440 / 96), while font metrics are in
        // pixels, hence the division. The 6 pixels are the room a cell needs beside its text.
        for (int i = 0; i < c.Count(); ++i)
            QVERIFY2(c[i]->Width() / 15 >= kopf.horizontalAdvance(c[i]->Caption()) + 6, qPrintable(c[i]->Caption()));
        QVERIFY(c["Bezeichnung"]->Width() > 2 * c["Bezahlt"]->Width());
        QVERIFY(c["Bezahlt"]->Width() < 88 * 15); // no longer the one width for all
        const QFontMetrics fm(g.font());
        QVERIFY(c["Lieferung"]->Width() / 15 >= fm.horizontalAdvance(QStringLiteral("26.12.2026")) + 6);
        // The records hold no more than 12,50 €, so this width has to come from the field's type
        // and format and not from the values present.
        QVERIFY(c["Preis"]->Width() / 15 >= fm.horizontalAdvance(QStringLiteral("1.234.567,89 €")) + 6);
    }

    // Number columns are as wide as their widest values: the last of ten million customers, the
    // smallest Long and Integer and a sum in the hundred millions show whole, not cut.
    void zahlenspaltenGanzSichtbar()
    {
        // These two records hold the limits of the types: -2147483648 is the smallest Long, -32768
        // and 32767 are the ends of Integer. Lieferung is Null because it plays no part here.
        m_db->Execute(QStringLiteral("INSERT INTO Posten VALUES (10000000, 'Zehn Millionen', 123456789.99, -32768, NULL, False)"));
        m_db->Execute(QStringLiteral("INSERT INTO Posten VALUES (-2147483648, 'Kleinste', -123456789.99, 32767, NULL, False)"));
        TDBGrid g;
        g.resize(900, 220);
        g.setDatenquelle(quelle());
        auto& c = g.columns();
        c["Preis"]->setNumberFormat(QStringLiteral("Currency"));
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QFontMetrics fm(g.font());
        // Text() gives the current row's value, so the rows are visited one by one: Ctrl+Home for
        // the first, then Down three times. Ordered by Nr they are -2147483648, 1, 2 and 10000000,
        // and the loop ends on the last, which the checks after it read.
        for (int zeile = 0; zeile < 4; ++zeile) {
            QTest::keyClick(&g, zeile == 0 ? Qt::Key_Home : Qt::Key_Down, zeile == 0 ? Qt::ControlModifier : Qt::NoModifier);
            for (const char* name : {"Nr", "Menge", "Preis"}) {
                const QString text = c[QLatin1String(name)]->Text();
                QVERIFY2(c[QLatin1String(name)]->Width() / 15 >= fm.horizontalAdvance(text) + 6, qPrintable(text));
            }
        }
        QCOMPARE(c["Nr"]->Text(), QStringLiteral("10000000"));
        QCOMPARE(c["Preis"]->Text(), QStringLiteral("123.456.789,99 €"));
    }

    // A footer longer than its field's values widens the column's first width; one set later too.
    void fussNichtAbgeschnitten()
    {
        TDBGrid g;
        g.resize(900, 220);
        g.setDatenquelle(quelle());
        g.setColumnFooters(true);
        auto* bezahlt = g.columns()["Bezahlt"];
        // Taken before the footer is set, when the column only has to fit its heading and Yes/No.
        // The grid is never shown in this test, so the widening cannot wait for a paint.
        const double vorher = bezahlt->Width();
        const QString fuss = QStringLiteral("1 von 2 bezahlt");
        bezahlt->setFooterText(fuss);
        QVERIFY(bezahlt->Width() > vorher);
        QVERIFY(bezahlt->Width() / 15 >= QFontMetrics(g.font()).horizontalAdvance(fuss) + 6);
        // A width of the program's own stays.
        bezahlt->setWidth(600);
        bezahlt->setFooterText(QStringLiteral("viel zu langer Fuß für vierzig Pixel"));
        // 600 twips are 40 pixels, much less than the footer needs: a width set by the program
        // wins over fitting the text.
        QCOMPARE(bezahlt->Width(), 600.0);
    }

    // Headings come from the desktop style, with the arrow of the order sorted by.
    void kopfMitSortierpfeil()
    {
        TDBGrid g;
        g.resize(700, 160);
        g.setDatenquelle(quelle());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        auto* spalte = g.columns()["Lieferung"];
        // Cuts the heading of Lieferung out of a picture of the whole grid. Its left edge is the
        // 18 pixels of the record selectors plus the widths of the columns before it: column 0 in
        // `links`, columns 1 to 3 in the loop. This holds only while the grid is not scrolled
        // sideways.
        auto kopfBild = [&] {
            const QImage bild = g.grab().toImage();
            const int links = int(g.columns()[0]->Width() / 15) + 18; // record selectors, then the columns
            int l = links;
            for (int i = 1; i < spalte->ColIndex(); ++i)
                l += int(g.columns()[i]->Width() / 15);
            return bild.copy(QRect(l, 0, int(spalte->Width() / 15), QFontMetrics(g.HeadFont()).height() + 6));
        };
        const QImage ohne = kopfBild();
        spalte->setSortIndicator(dbgSortAscending);
        const QImage auf = kopfBild();
        spalte->setSortIndicator(dbgSortDescending);
        const QImage ab = kopfBild();
        QVERIFY(ohne != auf);
        QVERIFY(auf != ab);
        spalte->setSortIndicator(dbgSortNone);
        // Back without an arrow the picture must match the first one pixel for pixel, which also
        // shows that the differences above came from the arrow alone.
        QCOMPARE(kopfBild(), ohne);
        // Drawn by the style: the heading's background is the style's header section.
        QStyleOptionHeader opt;
        opt.initFrom(&g);
        opt.rect = QRect(QPoint(0, 0), ohne.size());
        opt.state |= QStyle::State_Raised | QStyle::State_Horizontal | QStyle::State_Enabled;
        opt.position = QStyleOptionHeader::Middle;
        // Same size and pixel format as the cut-out, so that the colours compare exactly; filled
        // first because a new QImage holds undefined pixels.
        QImage vorbild(ohne.size(), ohne.format());
        vorbild.fill(Qt::black);
        {
            // The painter's own block ends the painting before the picture is read.
            QPainter p(&vorbild);
            g.style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, &g);
        }
        // A corner pixel inside the section, away from text and the grid lines.
        QCOMPARE(ohne.pixelColor(3, 3), vorbild.pixelColor(3, 3));
    }

    // Colours follow the palette: in a dark theme the filter bar and even rows stay readable.
    void dunklesThema()
    {
        QPalette dunkel;
        dunkel.setColor(QPalette::Base, QColor(30, 30, 30));
        dunkel.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
        dunkel.setColor(QPalette::Text, QColor(230, 230, 230));
        dunkel.setColor(QPalette::ToolTipBase, QColor(60, 60, 40));
        dunkel.setColor(QPalette::ToolTipText, QColor(240, 240, 200));
        dunkel.setColor(QPalette::Window, QColor(40, 40, 40));
        dunkel.setColor(QPalette::Button, QColor(50, 50, 50));
        dunkel.setColor(QPalette::ButtonText, QColor(220, 220, 220));
        TDBGrid g;
        g.setPalette(dunkel);
        g.resize(700, 200);
        g.setDatenquelle(quelle());
        g.setFilterBar(true);
        g.setAlternatingRowStyle(true);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QImage bild = g.grab().toImage();
        // From top to bottom come the heading, the filter bar and the rows. The bar and each row
        // are `zeile` pixels high, so the middle of row n is at kopf + (n + 1) * zeile + zeile /
        // 2.
        const int kopf = QFontMetrics(g.HeadFont()).height() + 6;
        const int zeile = int(g.RowHeight() / 15);
        const int x = 18 + int(g.columns()[0]->Width() / 15) + 4; // inside "Bezeichnung", left of its text
        // Each surface has its own palette role: ToolTipBase for the bar, AlternateBase for even
        // rows, Base for odd ones. The three colours differ, so a mix-up shows. The point 120
        // pixels to the right is meant to miss the short names.
        QCOMPARE(bild.pixelColor(x + 120, kopf + zeile / 2), QColor(60, 60, 40));          // filter bar
        QCOMPARE(bild.pixelColor(x + 120, kopf + zeile + zeile / 2), QColor(45, 45, 45));  // row 0 (even)
        QCOMPARE(bild.pixelColor(x + 120, kopf + 2 * zeile + zeile / 2), QColor(30, 30, 30)); // row 1
        g.columns()[1]->setFilterText(QStringLiteral("Schr"));
        const QImage mitText = g.grab().toImage();
        int hell = 0;
        // Lightness is the mean of the largest and smallest colour part: 50 for the bar (60, 60,
        // 40) and 220 for its text (240, 240, 200). The limit of 150 lies between them, so only
        // pixels of the letters count.
        for (int px = x; px < x + 60; ++px)
            for (int py = kopf; py < kopf + zeile; ++py)
                if (mitText.pixelColor(px, py).lightness() > 150)
                    ++hell;
        QVERIFY(hell > 5); // light text on the dark bar
    }

    void getippteWerteImFeldtyp_data()
    {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("text");
        // The type of this value also picks the comparison in the test; an invalid QVariant stands
        // for Null.
        QTest::addColumn<QVariant>("gespeichert");
        QTest::newRow("Dezimalkomma") << "Preis" << "3,5" << QVariant(3.5);
        QTest::newRow("Tausenderpunkt und Währung") << "Preis" << "1.234,56 €" << QVariant(1234.56);
        QTest::newRow("ganze Zahl") << "Menge" << "-12" << QVariant(-12);
        QTest::newRow("Datum zweistellig") << "Lieferung" << "1.3.27" << QVariant(QDate(2027, 3, 1));
        QTest::newRow("Datum ohne Jahr") << "Lieferung" << "5.1." << QVariant(QDate(2026, 1, 5));
        QTest::newRow("Datum mit Uhrzeit") << "Lieferung" << "24.12.2026 18:00" << QVariant(QDateTime(QDate(2026, 12, 24), QTime(18, 0)));
        // Record 1 starts as True, and the other expected values differ from the fixture as well,
        // so a save that does nothing cannot pass.
        QTest::newRow("Nein") << "Bezahlt" << "nein" << QVariant(false);
        QTest::newRow("Falsch") << "Bezahlt" << "Falsch" << QVariant(false);
        QTest::newRow("leer wird Null") << "Preis" << "" << QVariant();
    }
    void getippteWerteImFeldtyp()
    {
        QFETCH(QString, spalte);
        QFETCH(QString, text);
        QFETCH(QVariant, gespeichert);
        {
            TDBGrid g;
            g.resize(700, 200);
            g.setDatenquelle(quelle());
            g.show();
            // No box is announced to the script, because each of these inputs has to be taken
            // without a message.
            Antwortskript skript;
            QVERIFY(tippen(g, g.columns()[spalte]->ColIndex(), text));
            QVERIFY(g.Update());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        const QVariant wert = feld(spalte);
        // The order matters: Null first, then the types that need their own comparison, then
        // numbers as double. A Yes/No value counts as true for anything but 0, and a plain date is
        // compared as midnight because the field holds date and time.
        if (!gespeichert.isValid())
            QVERIFY(IstNull(wert));
        else if (gespeichert.typeId() == QMetaType::Bool)
            QCOMPARE(wert.toInt() != 0, gespeichert.toBool());
        else if (gespeichert.typeId() == QMetaType::QDate)
            QCOMPARE(wert.toDateTime(), QDateTime(gespeichert.toDate(), QTime(0, 0)));
        else if (gespeichert.typeId() == QMetaType::QDateTime)
            QCOMPARE(wert.toDateTime(), gespeichert.toDateTime());
        else
            QCOMPARE(wert.toDouble(), gespeichert.toDouble());
    }

    void falscheEingabeBleibtInDerZelle_data()
    {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("Buchstaben in Zahl") << "Preis" << "zwölf" << "Erwartet wird eine Zahl";
        QTest::newRow("Punkt als Dezimaltrenner") << "Preis" << "3.5" << "Erwartet wird eine Zahl";
        QTest::newRow("unmögliches Datum") << "Lieferung" << "31.2.2026" << "Erwartet wird ein Datum (zum Beispiel 26.12.2026)";
        QTest::newRow("Wort statt Datum") << "Lieferung" << "morgen" << "Erwartet wird ein Datum";
        // 70000 is a valid whole number but beyond the 16 bits of an Integer field, so the message
        // names the range instead of just asking for a number.
        QTest::newRow("Integer zu groß") << "Menge" << "70000" << "Erwartet wird eine ganze Zahl von -32.768 bis 32.767";
        QTest::newRow("kein Ja/Nein") << "Bezahlt" << "vielleicht" << "Erwartet wird Ja oder Nein";
    }
    void falscheEingabeBleibtInDerZelle()
    {
        QFETCH(QString, spalte);
        QFETCH(QString, text);
        QFETCH(QString, erwartet);
        const QVariant vorher = feld(spalte);
        {
            TDBGrid g;
            g.resize(700, 200);
            g.setDatenquelle(quelle());
            g.show();
            int fehler = 0;
            connect(&g, &TDBGrid::Error, &g, [&](int nummer, int&) { fehler = nummer; });
            int spaltenUpdates = 0;
            // Counts how often the program is asked about a new column value. It has to stay 0:
            // text that cannot be converted is refused before there is a value to ask about.
            connect(&g, &TDBGrid::BeforeColUpdate, &g, [&](int, const QVariant&, bool&) { ++spaltenUpdates; });
            const int index = g.columns()[spalte]->ColIndex();
            Antwortskript skript;
            // Two boxes for the same refusal, the first from Update and the second from Tab. The
            // first is checked for the sentence with input and column, the second for the reason
            // in `erwartet`.
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Eingabe \"%1\" passt nicht in die Spalte \"%2\".").arg(text, spalte));
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, erwartet);
            QLineEdit* editor = tippen(g, index, text);
            QVERIFY(editor);
            QVERIFY(!g.Update());
            // Tab does not leave the cell either; the second box is the second refusal.
            QTest::keyClick(editor, Qt::Key_Tab);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QCOMPARE(fehler, int(TDBGrid::kUmwandlungsfehler));
            QCOMPARE(spaltenUpdates, 0);
            // After both refusals the editor is still open in the same cell with the text as
            // typed, so the user can correct it.
            QVERIFY(g.EditActive());
            QCOMPARE(g.Col(), index);
            QCOMPARE(editor->text(), text);
            // Esc takes the typing back; the row is as it was.
            QTest::keyClick(editor, Qt::Key_Escape);
            QVERIFY(!g.EditActive());
            // With the typing taken back there is nothing left to refuse, so Update succeeds and
            // the stored value below is the old one.
            QVERIFY(g.Update());
        }
        QCOMPARE(feld(spalte), vorher);
    }
};

QTEST_MAIN(TestGridTypen)
#include "tst_grid_typen.moc"
