// "Maskenelement" with its kind pages: per kind an element line filled into the dialog, changed
// and read back; the page of each type, the hints, the keys and the buttons with their dialogs;
// and "Feld" from the data centre through the designer, checking the saved mask file.
#include "C1Tab.h"
#include "Dao.h"
#include "Maskendatei.h"
#include "Meldungen.h"
#include "Mh3dLabel.h"
#include "TDBDate.h"
#include "TDBGrid.h"
#include "TDBNumber.h"
#include "clsTooltip.h"
#include "XArrayDB.h"
#include "maskdesign/MaskenAllgemein.h"
#include "maskdesign/MaskenFeldartSchritte.h"
#include "maskdesign/MaskenFelddaten.h"
#include "maskdesign/MaskenFeldlisten.h"
#include "maskdesign/MaskenGenerator.h"
#include "mainwindow/ZentraleBefehle.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "queries/frmAbfrageGenerator.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>

namespace {

using Aenderung = std::function<void(MaskenFelddaten&)>;

// Wraps one element line into a minimal mask text, heading line first, and parses it with the
// designer's read options. value(0) yields a default-built element when the reader found none, so
// a bad line shows up as a wrong type, not as a crash.
MaskenElement elementAus(const QString& zeile)
{
    const MaskenDefinition m = MaskentextLesen(QStringLiteral("ZT-Maske: T\r\n") + zeile + QStringLiteral("\r\n"), MaskenLeseoptionen::Designer());
    return m.Elemente.value(0);
}

// Returns a null string when the file cannot be opened, so a later contains() check simply fails.
// The bytes are decoded as Latin-1, which matters once a mask text holds umlauts.
QString lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The parts 10 to 20 of an element joined by ";", as the file holds them.
QString zusatz(const MaskenElement& e)
{
    QStringList t;
    for (int i = 10; i <= 20; ++i)
        t.append(e.Zusatz[size_t(i)]);
    // Empty parts at the end are cut and inner ones kept. Parts 10 to 14 holding "", "", "", "0",
    // "2" give ";;;0;2", and an element with nothing in these parts gives an empty string.
    // Expected values therefore end at the last filled part.
    while (!t.isEmpty() && t.last().isEmpty())
        t.removeLast();
    return t.join(QLatin1Char(';'));
}

// Type numbers start at 1 and the list at 0, hence the minus one. Choosing the type that is
// already set changes no index, so Qt reports no change and the dialog does not set up a new page.
void typWaehlen(MaskenFelddaten& d, int typ) { d.Combo1[0]->setCurrentIndex(typ - 1); }

// Writes into the grid's current row, so callers first choose the row with setBookmark() or open
// one with NeueZeileBeginnen().
void zelleSetzen(TDBGrid* grid, int spalte, const QString& text)
{
    grid->setCol(spalte);
    grid->columns()[spalte]->setText(text);
    // Marks the row as having a pending edit, as typing would. The first Esc in tasten() has
    // something to drop only because of this.
    grid->setDataChanged(true);
}

} // namespace

// Each test turns a line into an element, lets FelddatenFuellen put it into the dialog, works the
// dialog and takes the result back with FelddatenLesen. The database, its global pointer and the
// source recordset are built anew by init() and torn down by cleanup(), so no test sees the
// changes of another.
class TestMaskenelement : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_ordner;
    // Lives as long as the test object, so the workspace is there for each init() that creates and
    // opens a database in it.
    dao::DBEngine m_engine;
    // Open recordset on "Kunden" that supplies the data fields the dialog offers. Tests lend it
    // out as a raw pointer; it stays owned here and must be released before the database closes.
    dao::RecordsetPtr m_quelle;

    // Gives a path inside the temporary folder, so it may be called only between init() and
    // cleanup().
    QString datei(const QString& name) const { return m_ordner->filePath(name); }

    // Fills the dialog from the line, shows it (its first activation), applies the change and
    // confirms; the element as read back. `bestaetigt` false: Abbruch instead of OK.
    MaskenElement bearbeiten(MaskenElement e, const Aenderung& aendern, bool bestaetigt = true)
    {
        MaskenFelddaten d;
        // The element came in by value, so the defaults that the fill writes into empty parts
        // reach the caller only through the returned copy. That is how abbruchBehaeltVorgaben()
        // can see them after a cancel.
        FelddatenFuellen(e, d, m_quelle.get());
        d.show();
        // Lets the first activation run before the change is applied. Otherwise the page set-up of
        // that activation would come after the test's own inputs.
        QApplication::processEvents();
        if (aendern)
            aendern(d);
        // Button 1 is OK and button 0 is Abbruch. The handler is called directly, so neither focus
        // nor a visible button plays a part here.
        d.Command1_Click(bestaetigt ? 1 : 0);
        // After Abbruch nothing is read back; the element then differs from the input only by what
        // the fill changed.
        if (d.OKStatus())
            FelddatenLesen(e, d);
        return e;
    }

private slots:
    void initTestCase()
    {
        // Dates and decimals in the expected parts are German, such as "31.12.2020" and "99,25".
        // Without a fixed locale the results would depend on the machine running the test.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        gDezimalTrenner = QStringLiteral(",");
    }

    // Qt Test calls this before each test function and also before each data row, so every row of
    // artenLesenZurueck() starts with a new, empty database.
    void init()
    {
        m_ordner = std::make_unique<QTemporaryDir>();
        const QString pfad = datei(QStringLiteral("Firma.mdb"));
        auto db = m_engine.Workspaces(0).CreateDatabase(pfad);
        auto td = db->CreateTableDef(QStringLiteral("Kunden"));
        // The order counts: the formula test expects the offered fields as Betrag, Anzahl, Preis,
        // just as they stand here. "Klein" is the byte field that okRegeln() binds to a
        // whole-number input to provoke the type question.
        const std::pair<const char*, int> felder[] = {{"Name", dao::dbText},      {"Betrag", dao::dbCurrency}, {"Anzahl", dao::dbLong},
                                                      {"Datum", dao::dbDate},     {"Aktiv", dao::dbBoolean},   {"Foto", dao::dbLongBinary},
                                                      {"Klein", dao::dbByte},     {"Notiz", dao::dbMemo},      {"Preis", dao::dbDouble}};
        // Only the text field gets a length, 40 characters; the others pass 0 because their type
        // fixes the size.
        for (const auto& [name, typ] : felder)
            td->GetFields().Append(td->CreateField(QString::fromLatin1(name), typ, typ == dao::dbText ? 40 : 0));
        db->GetTableDefs().Append(td);
        auto posten = db->CreateTableDef(QStringLiteral("Posten"));
        posten->GetFields().Append(posten->CreateField(QStringLiteral("Nr"), dao::dbLong));
        posten->GetFields().Append(posten->CreateField(QStringLiteral("Kunde"), dao::dbText, 40));
        posten->GetFields().Append(posten->CreateField(QStringLiteral("Menge"), dao::dbLong));
        posten->GetFields().Append(posten->CreateField(QStringLiteral("Bild"), dao::dbLongBinary));
        db->GetTableDefs().Append(posten);
        // The handle used for building is closed first, then the file is opened again as the
        // global database that the dialogs work on.
        db->Close();
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(pfad);
        gDatenbankPfad = pfad;
        // The table has no rows. The tests need only its field names and types.
        m_quelle = gDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Kunden"));
    }

    // Runs after a failed test too. The order is recordset, database, folder: the recordset
    // depends on the open database, and the folder can only be removed cleanly once the file in it
    // is closed.
    void cleanup()
    {
        // feldAusDerZentrale() has already released the recordset itself; a second reset on an
        // empty pointer does nothing.
        m_quelle.reset();
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
        m_ordner.reset();
    }

    // Per kind: a line, what the user changes, the parts 10 on as read back (and part 2, 3, 8).
    void artenLesenZurueck_data()
    {
        QTest::addColumn<QString>("zeile");
        // Index into the table of steps in artenLesenZurueck(); 0 means the dialog is confirmed
        // without a change.
        QTest::addColumn<int>("aenderung");
        QTest::addColumn<QString>("teile");
        QTest::addColumn<QString>("beschriftung");
        QTest::addColumn<QString>("datenfeld");
        // Builds one row from plain literals. The strings are read as UTF-8, and their order must
        // match the columns added above.
        const auto fall = [](const char* name, const char* zeile, int aenderung, const char* teile, const char* beschriftung,
                             const char* datenfeld) {
            QTest::newRow(name) << QString::fromUtf8(zeile) << aenderung << QString::fromUtf8(teile) << QString::fromUtf8(beschriftung)
                                << QString::fromUtf8(datenfeld);
        };
        // Defaults of empty parts; the label gets its "|", split at the first.
        fall("text defaults", "EingabeText: 0;Name;Name:;0;0;100;100;0;;;;;;", 0, ";;;0;2", "Name:|", "Name");
        // Unlike a one-line text, a memo gets 0 and not 2 as its default in part 14. Parts 11 and
        // 12 ("a", "b") pass through, and a caption that already has a "|" stays as it is, second
        // "|" included.
        fall("memo defaults", "EingabeTextMemo: 0;Notiz;Notiz|Hilfe|mehr;0;0;100;100;0;;;a;b;;", 0, ";a;b;0;0", "Notiz|Hilfe|mehr", "Notiz");
        // Part 13 holds 7 and part 14 holds "x". Neither is usable, so both fall back to the
        // defaults 0 and 2 that empty parts would get, while the input format "A9" stays.
        fall("text code out of range", "EingabeText: 0;Name;;0;0;100;100;0;;A9;;;7;x", 0, "A9;;;0;2", "|", "Name");
        // Part 13 keeps its 1 across the type change, but part 14 goes from 2 to 0 with the memo.
        // The next row does the reverse and gets the 2 back.
        fall("text to memo", "EingabeText: 0;Notiz;;0;0;100;100;0;;;;;1;2", 1, ";;;1;0", "|", "Notiz");
        fall("memo to text", "EingabeTextMemo: 0;Notiz;;0;0;100;100;0;;;;;1;0", 2, ";;;1;2", "|", "Notiz");
        fall("input format typed", "EingabeText: 0;Name;;0;0;100;100;0;;;;;;", 3, "AA9;;;0;2", "|", "Name");
        fall("number defaults", "EingabeZahl: 0;Betrag;;0;0;100;100;0;;;;;;;;;;", 0, "0;;;1;2;;0;0", "|", "Betrag");
        // The line comes with limits 1 and 2. Setting both to 0 is read back as "no limits", so
        // parts 11 and 12 end up empty; the two rows below show that a single 0 beside another
        // value is kept.
        fall("limits 0/0 none", "EingabeZahl: 0;Betrag;;0;0;100;100;0;;0;1;2;0;0;2;1;0;#,##0", 4, "0;;;0;0;2;1;0;#,##0", "|", "Betrag");
        fall("limits 0/100", "EingabeGanzzahl: 0;Anzahl;;0;0;100;100;0;;;;;;;;;;", 5, "0;0;100;1;2;;0;0", "|", "Anzahl");
        fall("limits -5/0", "EingabeZahl: 0;Preis;;0;0;100;100;0;;;;;;;;;;", 6, "0;-5;0;1;2;;0;0", "|", "Preis");
        // Limits are written with the decimal comma, so 1,5 and 99,25 must survive the way into
        // the number boxes and out again.
        fall("limits decimal", "EingabeZahl: 0;Preis;;0;0;100;100;0;;2;1,5;99,25;2;1;3;1;1;", 0, "2;1,5;99,25;2;1;3;1;1", "|", "Preis");
        // The first date comes from the line, the second is entered in the step. Parts 16 and 17
        // ("x", "y") have no input on the page and must still come back unchanged.
        fall("date shown and kept", "EingabeDatum: 0;Datum;;0;0;100;100;0;;4;31.12.2020;;;;0;x;y;dd.mm.yy", 7, "4;31.12.2020;01.02.2021;1;2;1;x;y;dd.mm.yy", "|", "Datum");
        // "gestern" cannot be read as a date, so part 11 comes back empty and the other parts get
        // the normal date defaults.
        fall("date not a date", "EingabeDatum: 0;Datum;;0;0;100;100;0;;;gestern;;;;;;;", 0, "0;;;1;2;0", "|", "Datum");
        fall("check box defaults", "EingabeCheckbox: 0;Aktiv;Aktiv;0;0;100;100;0;;;;;", 0, "0;0;15;0", "Aktiv|", "Aktiv");
        // Emptying the size stores an empty part 12. The default 15 from the row above belongs to
        // the fill, so it does not come back on OK.
        fall("check box size emptied", "EingabeCheckbox: 0;Aktiv;;0;0;100;100;0;;2;1;20;1", 8, "2;1;;1", "|", "Aktiv");
        fall("display defaults", "AnzeigeText: 0;Name;;0;0;100;100;-1;;;;;;;;;;", 0, "0;2;0;;0;0", "|", "Name");
        // A line break in the text box is a "|" in the file: "a|b" is shown as two lines, and the
        // third line typed makes it "a|b|c".
        fall("static text two lines", "AnzeigeText: 0;;;0;0;100;100;1;;1;0;2;>;1;3;a|b;;10,5", 9, "1;0;2;>;1;3;a|b|c;;10,5", "|", "");
        // With the formula page in front on OK, part 17 holds the formula and part 16 is emptied,
        // although the line came with the static text "a|b".
        fall("formula tab", "AnzeigeText: 0;;;0;0;100;100;0;;;;;;;;a|b;;", 10, "0;2;0;;0;0;;{Betrag}*2", "|", "");
        // A data field wins over the static text "fest", which is dropped from part 16. The
        // formula in part 17 stays.
        fall("bound field drops static text", "AnzeigeText: 0;Name;;0;0;100;100;0;;;;;;;;fest;{Anzahl};", 0, "0;2;0;;0;0;;{Anzahl}", "|", "Name");
        fall("(ohne) stores no field", "AnzeigeText: 0;Name;;0;0;100;100;0;;;;;;;;;;", 11, "0;2;0;;0;0", "|", "");
        // For option boxes the caption part holds the options as text@value joined by "/", with
        // the help text after the "|". The new third row is appended and "Hilfe" survives.
        fall("option rows", "EingabeOptionbox: 0;Name;Ja@1/Nein@0|Hilfe;0;0;100;100;0;;0", 12, "1", "Ja@1/Nein@0/Vielleicht@2|Hilfe", "Name");
        // "Nein" has no value in the line; it is written back with its "@" and an empty value, and
        // the absent help text leaves just the "|".
        fall("option without help", "EingabeOptionbox: 0;Name;Ja@1/Nein;0;0;100;100;0;;1", 0, "1", "Ja@1/Nein@|", "Name");
        fall("picture defaults", "AnzeigeBild: 0;Foto;;0;0;100;100;0;;;", 0, "9;3", "|", "Foto");
        // A static picture keeps its file path in the place where other kinds keep their data
        // field, so the path must come back through the same part.
        fall("static picture keeps its file", "AnzeigeStatikbild: 0;/bilder/a.png;;0;0;100;100;0;;2;5", 0, "2;5", "|", "/bilder/a.png");
        fall("combo fixed values", "EingabeCombobox: 0;Name;;0;0;100;100;0;;Kurz@0@Text@900/Lang@-1@Text@1800;Kurz;Lang;a@Anton/b@Berta;",
             0, "Kurz@0@Text@900/Lang@-1@Text@1800;Kurz;Lang;a@Anton/b@Berta", "|", "Name");
        // Fixed values and a list SQL exclude each other: with part 14 filled, the values "a/b" in
        // part 13 are dropped on OK.
        fall("combo with SQL drops values", "EingabeCombobox: 0;Name;;0;0;100;100;0;;Kurz@@Text@900;Kurz;Kurz;a/b;SELECT Name FROM Kunden",
             0, "Kurz@@Text@900;Kurz;Kurz;;SELECT Name FROM Kunden", "|", "Name");
        fall("combo SQL typed", "EingabeCombobox: 0;Name;;0;0;100;100;0;;Kurz@@Text@900;Kurz;Kurz;a/b;", 13,
             "Kurz@@Text@900;Kurz;Kurz;;SELECT Name FROM Kunden", "|", "Name");
        // Field names take the spelling of the source ("kunde" becomes "Kunde") and the unknown
        // "fehlt" is left out. Of the widths 900/0/x/1200, the zero and the "x" are replaced by
        // 1320. The data field "Name" is dropped, since a sub-table stores none.
        fall("sub-table", "EingabeTabelle: 0;Name;;0;0;100;100;0;;Name;kunde;SELECT * FROM Posten;Nr DESC;MENGE/fehlt;900/0/x/1200;Kopf;1;0;menge",
             0, "Name;Kunde;SELECT * FROM Posten;Nr DESC;Menge;900/1320/1320/1200;Kopf;1;0;Menge", "|", "");
        // The check box rewrites parts 10 to 13, where the old text values do not fit. It has no
        // part 14, so the 2 left by the text type stays.
        fall("text to check box keeps part 14", "EingabeText: 0;Aktiv;;0;0;100;100;0;;A;b;c;1;2", 14, "0;0;;0;2", "|", "Aktiv");
    }

    void artenLesenZurueck()
    {
        QFETCH(QString, zeile);
        QFETCH(int, aenderung);
        QFETCH(QString, teile);
        QFETCH(QString, beschriftung);
        QFETCH(QString, datenfeld);
        const MaskenElement vorher = elementAus(zeile);
        // Stops a row whose line was not recognised as an element, before a wrong type makes the
        // comparisons below hard to read.
        QVERIFY(vorher.Typ() != 0);
        // The "aenderung" column counts through this list from 0, so a new step belongs at the
        // end; inserted in the middle it would shift the steps of the later rows. A check that
        // fails inside a step leaves only that step: the test is marked as failed, but
        // bearbeiten() still goes on to OK.
        const Aenderung schritte[] = {
            nullptr,
            [](MaskenFelddaten& d) { typWaehlen(d, EingabeTextMemo); },
            [](MaskenFelddaten& d) { typWaehlen(d, EingabeText); },
            [](MaskenFelddaten& d) { d.Text1[9]->setText(QStringLiteral("AA9")); },
            [](MaskenFelddaten& d) {
                d.MskZahl[0]->setValue(0.0);
                d.MskZahl[1]->setValue(0.0);
            },
            [](MaskenFelddaten& d) {
                d.MskZahl[0]->setValue(0.0);
                d.MskZahl[1]->setValue(100.0);
            },
            [](MaskenFelddaten& d) {
                d.MskZahl[0]->setValue(-5.0);
                d.MskZahl[1]->setValue(0.0);
            },
            [](MaskenFelddaten& d) {
                QCOMPARE(d.MskDate[0]->Value().toDate(), QDate(2020, 12, 31));
                // An empty part 12 must show as an empty date box and not as some default date.
                QVERIFY(d.MskDate[1]->ValueIsNull());
                d.MskDate[1]->setValue(QDate(2021, 2, 1));
                d.Check1[2]->setChecked(true);
            },
            [](MaskenFelddaten& d) {
                QCOMPARE(d.MskZahl[3]->Value().toDouble(), 20.0);
                // An invalid QVariant empties the number box, which is not the same as entering 0.
                d.MskZahl[3]->setValue(QVariant());
            },
            [](MaskenFelddaten& d) {
                QCOMPARE(d.Text1_4->toPlainText(), QStringLiteral("a\nb"));
                // Without a formula in the line the dialog opens on the static text page, number
                // 0.
                QCOMPARE(d.C1Tab1->CurrTab(), 0);
                d.Text1_4->setPlainText(QStringLiteral("a\nb\nc"));
            },
            [](MaskenFelddaten& d) {
                // The input help offers the number fields only.
                QStringList hilfe;
                for (int i = 0; i < d.Combo1[20]->count(); ++i)
                    hilfe << d.Combo1[20]->itemText(i);
                // The byte field "Klein" is not among the offered number fields, although it holds
                // numbers.
                QCOMPARE(hilfe, QStringList({QStringLiteral("(ohne)"), QStringLiteral("Betrag"), QStringLiteral("Anzahl"), QStringLiteral("Preis")}));
                d.C1Tab1->setCurrTab(1);
                d.Combo1[20]->setCurrentIndex(d.Combo1[20]->findText(QStringLiteral("Betrag")));
                // Setting the index in code is not a user's choice for Qt, so the click handler is
                // called by hand. It puts "{Betrag}" at the cursor, and the "*2" typed next
                // completes "{Betrag}*2".
                d.Combo1_Click(20);
                d.Text1_6->insertPlainText(QStringLiteral("*2"));
            },
            [](MaskenFelddaten& d) { d.Combo1[1]->setCurrentIndex(0); },
            [](MaskenFelddaten& d) {
                // The options live in the grid, so the caption box starts empty. What is typed
                // into it two lines below is lost because OK rebuilds the caption from the grid
                // rows.
                QCOMPARE(d.Text1[0]->text(), QString());
                QCOMPARE(d.TDBGrid1[0]->Array()->Count(1), 2);
                d.Text1[0]->setText(QStringLiteral("geht verloren"));
                d.Check1[8]->setChecked(true);
                // Opens the new last row and makes it current; the two cells set next would
                // otherwise overwrite an existing option.
                QVERIFY(d.TDBGrid1[0]->NeueZeileBeginnen());
                zelleSetzen(d.TDBGrid1[0], 0, QStringLiteral("Vielleicht"));
                zelleSetzen(d.TDBGrid1[0], 1, QStringLiteral("2"));
            },
            [](MaskenFelddaten& d) {
                QVERIFY(d.TDBGrid1[2]->AllowUpdate());
                // The closing ";" is dropped on the way back, as the expected parts of this row
                // show.
                d.Text1[11]->setText(QStringLiteral("SELECT Name FROM Kunden;"));
                QVERIFY(!d.TDBGrid1[2]->AllowUpdate());  // fixed values only without a list SQL
            },
            [](MaskenFelddaten& d) { typWaehlen(d, EingabeCheckbox); },
        };
        // A script without expected answers stands for "no message box". It must exist before the
        // dialog is worked and is checked only afterwards.
        Antwortskript keine;
        const MaskenElement e = bearbeiten(vorher, schritte[aenderung]);
        QVERIFY2(keine.erfuellt(), qPrintable(keine.bericht()));
        QCOMPARE(zusatz(e), teile);
        QCOMPARE(e.Beschriftung, beschriftung);
        QCOMPARE(e.Datenfeld, datenfeld);
    }

    // Abbruch keeps the element but for the defaults the fill gave its empty parts.
    void abbruchBehaeltVorgaben()
    {
        // These lists are shorter than those after OK. A check box gets "0;0;15" from the fill,
        // while the fourth value "0" appears only when OK reads the page back.
        const struct {
            const char* zeile;
            const char* teile;
        } faelle[] = {
            {"EingabeText: 0;Name;;0;0;100;100;0;;;;;;", ";;;0;2"},
            {"EingabeGanzzahl: 0;Anzahl;;0;0;100;100;0;;;;;;;;;;", "0;;;1;2"},
            {"EingabeCheckbox: 0;Aktiv;;0;0;100;100;0;;;;;", "0;0;15"},
            {"AnzeigeText: 0;;;0;0;100;100;-3;;;;;;;;a|b;;", "0;2;0;;;0;a|b"},
            {"AnzeigeBild: 0;Foto;;0;0;100;100;0;;;", "9;3"},
            {"EingabeCombobox: 0;Name;x;0;0;100;100;0;;A@@Text@900;A;A;1/2;", "A@@Text@900;A;A;1/2"},
        };
        for (const auto& f : faelle) {
            const MaskenElement vorher = elementAus(QString::fromUtf8(f.zeile));
            // Changes the tip text and then cancels, so the tip comparison below proves that
            // nothing typed was taken over.
            const MaskenElement e = bearbeiten(vorher, [](MaskenFelddaten& d) { d.Text1[2]->setText(QStringLiteral("weg")); }, false);
            QCOMPARE(zusatz(e), QString::fromUtf8(f.teile));
            QCOMPARE(e.Beschriftung, vorher.Beschriftung);
            QCOMPARE(e.Tooltip, vorher.Tooltip);
            // The fill raises a negative value to 0, so the line with -3 comes back with 0 even
            // after Abbruch.
            QCOMPARE(e.Sperre, qint16(std::max<int>(0, vorher.Sperre)));
        }
    }

    // Only the page of the chosen type can be reached; the inputs of the number page by type.
    void seitenNachTyp()
    {
        MaskenElement e = elementAus(QStringLiteral("EingabeText: 0;Name;;0;0;100;100;0;;;;;;"));
        MaskenFelddaten d;
        FelddatenFuellen(e, d, m_quelle.get());
        d.show();
        QApplication::processEvents();
        // Page by type number; entry 0 is unused and -1 means no page. Type 12, the combo box,
        // leads to page 5, while types 3, 4 and 5 share page 1.
        const int seiten[14] = {-1, 0, 0, 1, 1, 1, 3, 7, 2, 4, 4, -1, 5, 6};
        for (int typ = 1; typ <= 13; ++typ) {
            typWaehlen(d, typ);
            // All eight pages are checked for each type. With -1 the comparison is false for each
            // page, so none may be enabled.
            for (int s = 0; s < 8; ++s)
                QCOMPARE(d.VideoSoftIndexTab1->TabEnabled(s), s == seiten[typ]);
            if (seiten[typ] >= 0)
                QCOMPARE(d.VideoSoftIndexTab1->CurrTab(), seiten[typ]);
            QCOMPARE(d.VideoSoftIndexTab1->isVisible(), typ != AnzeigeOLE);
            QCOMPARE(d.Text1[2]->isVisible(), typ != AnzeigeOLE);
            // Without the pages the general area keeps its place at the top.
            QApplication::processEvents();
            QVERIFY(d.Combo1[0]->mapTo(&d, QPoint()).y() < 80);
            // A static picture shows a file, so there is no data field to choose and the list is
            // locked.
            QCOMPARE(d.Combo1[1]->isEnabled(), typ != AnzeigeStatikbild);
            QCOMPARE(d.Check1[5]->isEnabled(), typ != AnzeigeText);
        }
        QCOMPARE(d.Combo1[20]->count(), 0);  // built only for an element that is a display text
        typWaehlen(d, EingabeGanzzahl);
        // Whole number, number and date share a page, so it is the visible inputs that tell them
        // apart: the third number box and the first check box appear only for the number with
        // decimals, the date boxes only for the date.
        QVERIFY(d.Check1[1]->isVisible() && d.MskZahl[0]->isVisible() && !d.MskZahl[2]->isVisible() && !d.Check1[0]->isVisible());
        typWaehlen(d, EingabeZahl);
        QVERIFY(d.MskZahl[2]->isVisible() && d.Check1[0]->isVisible() && !d.MskDate[0]->isVisible());
        typWaehlen(d, EingabeDatum);
        QVERIFY(d.MskDate[0]->isVisible() && d.Check1[2]->isVisible() && !d.MskZahl[0]->isVisible() && !d.Check1[1]->isVisible());
        typWaehlen(d, AnzeigeBild);
        // Both picture kinds share a page as well; the file box and its button belong to the
        // static picture alone.
        QVERIFY(!d.Command1[2]->isVisible() && !d.Text1[3]->isVisible());
        typWaehlen(d, AnzeigeStatikbild);
        QVERIFY(d.Command1[2]->isVisible() && d.Text1[3]->isVisible());
        // A list chosen before keeps its entry; the defaults only fill empty lists.
        d.Combo1[7]->setCurrentIndex(2);
        typWaehlen(d, AnzeigeBild);
        QCOMPARE(d.Combo1[7]->currentIndex(), 2);
        // The neighbouring list was not touched by the test and still stands on its default, index
        // 3.
        QCOMPARE(d.Combo1[8]->currentIndex(), 3);
    }

    // Filled grids survive the first activation; a later type change empties the new kind's.
    void typwechselLeertGrids()
    {
        MaskenElement e = elementAus(QStringLiteral(
            "EingabeCombobox: 0;Name;;0;0;100;100;0;;Kurz@0@Text@900/Lang@@Text@1800;Kurz;Lang;a@b;"));
        MaskenFelddaten d;
        FelddatenFuellen(e, d, m_quelle.get());
        d.show();
        QApplication::processEvents();
        // The grids were filled before the dialog was shown. This fails if the first activation
        // treats the initial type as a type change and empties them.
        QCOMPARE(d.Listen->ComboDatenAuslesenSpalten(), QStringLiteral("Kurz@0@Text@900/Lang@@Text@1800"));
        QCOMPARE(d.Combo1[16]->currentText(), QStringLiteral("Kurz"));
        // Leaving the type and coming back counts as a real change. The column list, the two
        // column choices and the value grid then start empty and do not show the old combo box
        // again.
        typWaehlen(d, EingabeText);
        typWaehlen(d, EingabeCombobox);
        QCOMPARE(d.Listen->ComboDatenAuslesenSpalten(), QString());
        QCOMPARE(d.Combo1[16]->count(), 0);
        QCOMPARE(d.TDBGrid1[2]->columns().Count(), 0);
        // Re-activating (after a file or query dialog) does not set the page up again.
        d.Listen->ComboBoxDaten(QStringLiteral("x"), QStringLiteral("Neu@@Text@900"));
        // Stands in for the activation the window gets when a dialog opened from it closes.
        QEvent aktiv(QEvent::WindowActivate);
        QApplication::sendEvent(&d, &aktiv);
        QCOMPARE(d.Listen->ComboDatenAuslesenSpalten(), QStringLiteral("Neu@@Text@900"));
    }

    // The hints: 29 at load, the display format's by number or date type, one at a time.
    void hinweise()
    {
        MaskenFelddaten d;
        int angebracht = 0;
        for (int i = 0; i < 30; ++i)
            angebracht += d.HinweisTooltip(i) ? 1 : 0;
        QCOMPARE(angebracht, 29);
        // Slot 10 is the hint for the display format. Its text depends on the type, so it does not
        // exist before the dialog has been filled.
        QVERIFY(!d.HinweisTooltip(10));
        MaskenElement e = elementAus(QStringLiteral("EingabeDatum: 0;Datum;;0;0;100;100;0;;;;;;;;;;"));
        FelddatenFuellen(e, d, m_quelle.get());
        d.show();
        QApplication::processEvents();
        // Collects the texts of the labels in the hint's window. The hint is fetched anew on each
        // call, so no pointer is kept across a type change, and an absent window gives an empty
        // string that fails the checks below.
        const auto hinweistext = [&d] {
            clsTooltip* t = d.HinweisTooltip(10);
            if (!t || !t->Fenster())
                return QString();
            QStringList texte;
            for (QLabel* l : t->Fenster()->findChildren<QLabel*>())
                texte << l->text();
            return texte.join(QLatin1Char('\n'));
        };
        QVERIFY(hinweistext().contains(QStringLiteral("Datumswert")));
        typWaehlen(d, EingabeZahl);
        QVERIFY(hinweistext().contains(QStringLiteral("numerische Wert")));
        typWaehlen(d, EingabeDatum);
        QVERIFY(hinweistext().contains(QStringLiteral("Datumswert")));
        QVERIFY(hinweistext().contains(QStringLiteral("yyyy\tJahreszahl 4 Stellen")));
    }

    // Keys: Enter moves on also in a multi-line box; Esc outside a grid cancels, inside a grid
    // it first drops the pending edit.
    void tasten()
    {
        MaskenElement e = elementAus(QStringLiteral("EingabeOptionbox: 0;Name;Ja@1|h;0;0;100;100;0;;0"));
        MaskenFelddaten d;
        FelddatenFuellen(e, d, m_quelle.get());
        d.show();
        QApplication::processEvents();
        d.activateWindow();
        d.Text1_4->setFocus();
        // Enter must leave the box empty and move the focus on. As plain text input it would have
        // added a line break.
        QTest::keyClick(d.Text1_4, Qt::Key_Return);
        QCOMPARE(d.Text1_4->toPlainText(), QString());
        QVERIFY(!d.Text1_4->hasFocus());
        // The ";" separates the parts of an element line, so the box does not take it.
        QTest::keyClick(d.Text1_4, Qt::Key_Semicolon);
        QCOMPARE(d.Text1_4->toPlainText(), QString());
        TDBGrid* g = d.TDBGrid1[0];
        g->setFocus();
        g->setBookmark(0);
        zelleSetzen(g, 0, QStringLiteral("Nein"));
        // Two Esc presses are needed here: the first drops the pending "Nein" and leaves the
        // dialog open, the second finds nothing pending and cancels.
        QTest::keyClick(g, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        QVERIFY(!g->DataChanged());
        QTest::keyClick(g, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.OKStatus());
        // The same dialog is shown again after the cancel, now to check Esc from a plain text box,
        // where one press is enough.
        d.show();
        d.Text1[2]->setFocus();
        QTest::keyClick(d.Text1[2], Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.OKStatus());
    }

    // The grid keys of both dialogs: Right and Left start editing at the end or start of the
    // text, Enter leaves the grid from its last column on the new row (the title grid of
    // "Maskendaten": on its last title), Esc with nothing pending cancels.
    void gridTasten()
    {
        MaskenElement e = elementAus(QStringLiteral("EingabeOptionbox: 0;Name;Ja@1/Nein@0|h;0;0;100;100;0;;0"));
        MaskenFelddaten d;
        FelddatenFuellen(e, d, m_quelle.get());
        d.show();
        // Focus checks need an active window; without one hasFocus() would be false whatever the
        // keys do.
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        TDBGrid* g = d.TDBGrid1[0];
        g->setFocus();
        g->setBookmark(1);
        g->setCol(0);
        QTest::keyClick(g, Qt::Key_Right);
        QVERIFY(g->EditActive());
        // Row 1 holds "Nein", four characters, so editing started with Right puts the cursor at
        // position 4. Left puts it at 0.
        QCOMPARE(g->SelStart(), 4);
        // While a cell is edited the focus lies on its editor and not on the grid, so Esc is sent
        // to whatever holds the focus. It ends the edit and leaves the dialog open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!g->EditActive());
        QVERIFY(d.isVisible());
        QTest::keyClick(g, Qt::Key_Left);
        QVERIFY(g->EditActive());
        QCOMPARE(g->SelStart(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        g->setFocus();
        QVERIFY(g->NeueZeileBeginnen());
        // Column 1 is the last one of the option grid. Together with the new row this is the spot
        // where Enter leaves the grid instead of going to a next cell.
        g->setCol(1);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        QApplication::processEvents();
        QVERIFY(!g->hasFocus());
        QVERIFY(d.isVisible());

        MaskenAllgemein a;
        // The titles are set before the dialog is shown. "Eins|Zwei" makes two title rows, so row
        // 1 below is the last one.
        a.Text1[4]->setText(QStringLiteral("Eins|Zwei"));
        a.show();
        QApplication::setActiveWindow(&a);
        QApplication::processEvents();
        TDBGrid* titel = a.TDBGrid1[1];
        titel->setFocus();
        titel->setBookmark(1);
        titel->setCol(1);
        QTest::keyClick(titel, Qt::Key_Return);
        QApplication::processEvents();
        QVERIFY(!titel->hasFocus());
        titel->setFocus();
        QTest::keyClick(titel, Qt::Key_Escape);
        QVERIFY(!a.isVisible());
        QVERIFY(!a.OKStatus());
    }

    // Shift+Delete deletes the current option row; an empty option cell stops OK.
    void optionZeilen()
    {
        MaskenElement e = elementAus(QStringLiteral("EingabeOptionbox: 0;Name;Ja@1/Nein@0/Kann@2|h;0;0;100;100;0;;0"));
        const MaskenElement neu = bearbeiten(e, [](MaskenFelddaten& d) {
            TDBGrid* g = d.TDBGrid1[0];
            g->setFocus();
            g->setBookmark(1);
            QTest::keyClick(g, Qt::Key_Delete, Qt::ShiftModifier);
            // "Nein" in row 1 is gone; "Ja" and "Kann" remain.
            QCOMPARE(g->Array()->Count(1), 2);
            QVERIFY(g->NeueZeileBeginnen());
            zelleSetzen(g, 0, QStringLiteral("Leer"));
            Antwortskript s;
            // The answer is registered before OK is pressed, because the message box comes up
            // while the click is still being handled.
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Leereingabe ist nicht zulässig"));
            d.Command1_Click(1);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QVERIFY(d.isVisible());
            // The cursor is put on the empty value cell that stopped OK, so the user can type
            // there at once.
            QCOMPARE(g->Col(), 1);
            // With the value filled in, the OK that bearbeiten() presses after this step goes
            // through and gives "Leer@9" as the last option.
            zelleSetzen(g, 1, QStringLiteral("9"));
        });
        QCOMPARE(neu.Beschriftung, QStringLiteral("Ja@1/Kann@2/Leer@9|h"));
    }

    // The type question on OK; an element SQL with a ";" inside is refused.
    void okRegeln()
    {
        MaskenElement zahl = elementAus(QStringLiteral("EingabeGanzzahl: 0;Klein;;0;0;100;100;0;;;;;;;;;;"));
        {
            Antwortskript s;
            // Answering No to the type question keeps the dialog open. Only one question is
            // scripted, so the second OK, with "Betrag" chosen, must pass without asking.
            s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("scheint nicht zu passen"));
            const MaskenElement e = bearbeiten(zahl, [](MaskenFelddaten& d) {
                d.Command1_Click(1);
                QVERIFY(d.isVisible());
                d.Combo1[1]->setCurrentIndex(d.Combo1[1]->findText(QStringLiteral("Betrag")));
            });
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QCOMPARE(e.Datenfeld, QStringLiteral("Betrag"));
        }
        MaskenElement kombi = elementAus(QStringLiteral("EingabeCombobox: 0;Name;;0;0;100;100;0;;A@@Text@900;A;A;;"));
        Antwortskript s;
        // A ";" inside the statement would split the element line into false parts. One at the
        // very end is harmless: the second attempt drops it together with the blank before it.
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("kein Semikolon"));
        const MaskenElement e = bearbeiten(kombi, [](MaskenFelddaten& d) {
            d.Text1[11]->setText(QStringLiteral("SELECT Name FROM Kunden; DELETE FROM Kunden"));
            d.Command1_Click(1);
            QVERIFY(d.isVisible());
                d.Text1[11]->setText(QStringLiteral("SELECT Name FROM Kunden ;"));
        });
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(e.Zusatz[14], QStringLiteral("SELECT Name FROM Kunden"));
    }

    // The buttons: the picture file from the file dialog, the SQL of the combo box and of the
    // sub-table from the SELECT wizard (both answered here).
    void knoepfe()
    {
        const QString bild = datei(QStringLiteral("Logo.png"));
        // Writes a real small picture, so the path handed out by the file dialog points to an
        // existing file.
        QImage(8, 8, QImage::Format_RGB32).save(bild, "PNG");
        MaskenElement statik = elementAus(QStringLiteral("AnzeigeStatikbild: 0;/alt/x.png;;0;0;100;100;0;;;"));
        const MaskenElement e = bearbeiten(statik, [&bild](MaskenFelddaten& d) {
            Antwortskript s;
            // Answers are used up in order: an empty path first, which means the user cancelled,
            // then the picture.
            s.erwarte(QStringLiteral("OpenSaveDLG"), QString(), QStringLiteral("Bilder"));
            s.erwarte(QStringLiteral("OpenSaveDLG"), bild, QStringLiteral("Bilder"));
            d.Command1_Click(2);
            QCOMPARE(d.Text1[3]->text(), QStringLiteral("/alt/x.png"));  // cancelled: kept
            d.Command1_Click(2);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        });
        QCOMPARE(e.Datenfeld, bild);

        // The wizard's last page edited and confirmed, as soon as it shows.
        const auto assistent = [](MaskenFelddaten& d, const QString& sql) {
            // The button handler returns only when the wizard is done, so the wizard must be
            // worked from a timer that is started before the click and fires while the wizard is
            // open.
            auto* uhr = new QTimer(&d);
            QObject::connect(uhr, &QTimer::timeout, &d, [&d, sql, uhr] {
                auto* a = d.findChild<frmAbfrageGenerator*>();
                // Until the wizard is visible the timer just tries again, every 10 milliseconds.
                if (!a || !a->isVisible())
                    return;
                // Stops the timer so that the wizard is answered once only. It is deleted later
                // because its own signal is still being handled here.
                uhr->deleteLater();
                uhr->stop();
                // A table chosen opens the other pages; the statement as typed on the last.
                a->Liste(0)->item(0)->setSelected(true);
                a->Seiten()->setCurrTab(3);
                a->AbfrageGesamt()->setPlainText(sql);
                a->Knopf(1)->click();
            });
            uhr->start(10);
        };
        // The line uses "Name" and "Alt" as its two chosen columns. The new SQL has only "Name",
        // so that choice is kept and the other one falls back to no selection.
        MaskenElement kombi = elementAus(QStringLiteral("EingabeCombobox: 0;Name;;0;0;100;100;0;;Alt@@Text@900/Name@@Text@900;Name;Alt;x@y;"));
        const MaskenElement k = bearbeiten(kombi, [&assistent](MaskenFelddaten& d) {
            assistent(d, QStringLiteral("SELECT Name, Betrag, Foto FROM Kunden"));
            d.Command1_Click(3);
            QCOMPARE(d.Combo1[16]->currentText(), QStringLiteral("Name"));
            QCOMPARE(d.Combo1[17]->currentIndex(), -1);  // "Alt" is gone
        });
        QCOMPARE(k.Zusatz[14], QStringLiteral("SELECT Name, Betrag, Foto FROM Kunden"));
        // The widths are left out of the comparison; only the column name and type are fixed by
        // this test.
        QVERIFY(k.Zusatz[10].startsWith(QStringLiteral("Name@@Text@")));
        QVERIFY(k.Zusatz[10].contains(QStringLiteral("/Betrag@@Währung@")));
        QVERIFY(k.Zusatz[10].contains(QStringLiteral("/Foto@-1@n.v.@")));
        // The fixed value "x@y" is dropped because the combo box now has an SQL.
        QCOMPARE(k.Zusatz[13], QString());

        MaskenElement tabelle = elementAus(QStringLiteral(
            "EingabeTabelle: 0;;;0;0;100;100;0;;Name;Kunde;SELECT Kunde, Menge FROM Posten;;Menge;900/900;;0;0;Menge"));
        const MaskenElement t = bearbeiten(tabelle, [&assistent](MaskenFelddaten& d) {
            assistent(d, QStringLiteral("SELECT * FROM Posten"));
            d.Command1_Click(4);
        });
        // The link field "Kunde" exists in the new source and is kept. The hidden column in part
        // 14 and the entry in part 19, both "Menge", are cleared, and the widths are rebuilt for
        // four columns, hence three slashes.
        QCOMPARE(t.Zusatz[12], QStringLiteral("SELECT * FROM Posten"));
        QCOMPARE(t.Zusatz[11], QStringLiteral("Kunde"));
        QCOMPARE(t.Zusatz[14], QString());
        QCOMPARE(t.Zusatz[19], QString());
        QCOMPARE(t.Zusatz[15].count(QLatin1Char('/')), 3);
    }

    // "Feld" reached as a user reaches it: the data centre opens the designer on the mask, the
    // tool runs on each selected box; the saved file holds the parts, the boxes their texts.
    void feldAusDerZentrale()
    {
        // The designer opens the source by the mask's own SQL, so the fixture's recordset is not
        // needed here.
        m_quelle.reset();
        const QString pfad = datei(QStringLiteral("Firma_DATORA_Arten.MSK"));
        QString fehler;
        // Four elements, in the order in which feld() addresses them: display text, combo box,
        // sub-table and number. Their kind-specific parts are empty, so what the saved file holds
        // later comes from the dialog or its defaults.
        QVERIFY(MaskendateiSpeichern(pfad,
                                     QStringLiteral("ZT-Maske: Arten\r\nSQL: SELECT * FROM Kunden\r\n"
                                                    "AnzeigeText: 0;;;10;20;1500;300;0;;;;;;;;;;\r\n"
                                                    "EingabeCombobox: 0;Name;Kunde;10;400;1500;300;0;;;;;;\r\n"
                                                    "EingabeTabelle: 0;;;10;800;4000;1500;0;;;;;;;;;;;\r\n"
                                                    "EingabeZahl: 0;Preis;Preis;10;2400;1500;300;0;;;;;;;;;;\r\n"),
                                     &fehler));
        auto haupt = std::make_unique<frmMain>();
        haupt->show();
        QVERIFY(frmZentrale::Laden());
        frmZentrale* z = frmZentrale::Instanz();
        // The mask file has just been written, so the lists are read again before its row is
        // searched by kind and name.
        z->ListenRefresh();
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            if (z->Art(i) == QStringLiteral("Benutzer-Maske") && z->Anzeige(i).contains(QStringLiteral("Arten")))
                z->setAktuelleZeile(i);
        ZentraleKnopfGedrueckt(*z, 2);
        const auto alle = haupt->MDIBereich()->findChildren<MaskenGenerator*>();
        QCOMPARE(alle.size(), 1);
        MaskenGenerator* g = alle.first();
        QApplication::processEvents();
        // Runs "Feld" on one element: selects its box, opens the dialog, applies the steps and
        // presses OK. The designer pointer is captured by reference because it is set anew after
        // the mask has been reopened further down.
        const auto feld = [&g](int element, const Aenderung& schritte) {
            // The click expects the number of the box, which the element stores as its ImageIndex,
            // and not the position in the element list.
            g->Image1_Click(g->Elemente()[element].ImageIndex);
            // The tool keeps control while the dialog is open. The steps are therefore queued
            // first and run from the dialog's own event loop.
            QTimer::singleShot(0, g, [g, schritte] {
                auto* d = g->findChild<MaskenFelddaten*>();
                QVERIFY(d);
                schritte(*d);
                d->Command1_Click(1);
            });
            g->ActiveBar21_ToolClick(QStringLiteral("Feld"));
        };
        feld(0, [](MaskenFelddaten& d) {
            QCOMPARE(d.VideoSoftIndexTab1->CurrTab(), 2);
            d.Text1_4->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
            d.Combo1[13]->setCurrentIndex(1);
            d.MskZahl[4]->setValue(10.5);
        });
        feld(1, [](MaskenFelddaten& d) {
            // The columns must exist before the two lists below can choose among them.
            d.Listen->ComboBoxDaten(QString(), QStringLiteral("Kurz@@Text@900/Lang@@Text@1800"));
            d.Combo1[16]->setCurrentIndex(0);
            d.Combo1[17]->setCurrentIndex(1);
            QVERIFY(d.TDBGrid1[2]->NeueZeileBeginnen());
            zelleSetzen(d.TDBGrid1[2], 0, QStringLiteral("a"));
            zelleSetzen(d.TDBGrid1[2], 1, QStringLiteral("Anton"));
        });
        feld(2, [](MaskenFelddaten& d) {
            // Fills the field lists from the statement. Searching for "Kunde" before this would
            // find nothing.
            d.Listen->TabellenSqlUebernehmen(QStringLiteral("SELECT * FROM Posten"));
            d.Combo1[18]->setCurrentIndex(d.Combo1[18]->findText(QStringLiteral("Name")));
            d.Combo1[19]->setCurrentIndex(d.Combo1[19]->findText(QStringLiteral("Kunde")));
            // Hides "Nr", puts "Menge" into part 19 and gives only one width. The other three
            // columns get 1320, which makes "600/1320/1320/1320" in the file.
            d.Listen->TabelleSpaltenEinstellungen(QStringLiteral("Nr"), QStringLiteral("Menge"), QStringLiteral("600"));
            d.Text1[14]->setText(QStringLiteral("Posten"));
            d.Check1[7]->setChecked(true);
        });
        feld(3, [](MaskenFelddaten& d) {
            // Rebinds the element from "Preis" to "Betrag"; the status line checked below must
            // name the new field.
            d.Combo1[1]->setCurrentIndex(d.Combo1[1]->findText(QStringLiteral("Betrag")));
            d.Combo1[2]->setCurrentIndex(4);
            d.MskZahl[0]->setValue(-5.0);
            d.MskZahl[1]->setValue(0.0);
            d.MskZahl[2]->setValue(2.0);
            d.Check1[0]->setChecked(true);
        });
        QVERIFY(g->Geaendert());
        // The status line follows the element as the dialog left it.
        QCOMPARE(g->Statustext(), QStringLiteral("Maskenelement: EingabeZahl - Betrag (10,2400 : 1500,300)"));
        QCOMPARE(g->Box(g->Elemente()[0].ImageIndex)->Caption(), QStringLiteral("Zeile 1|Zeile 2"));
        // A sub-table has no data field, so its box shows the name of its kind.
        QCOMPARE(g->Box(g->Elemente()[2].ImageIndex)->Caption(), QStringLiteral("EingabeTabelle"));
        QVERIFY(g->MaskendateiSchreiben());
        const QString text = lesen(pfad);
        // Compares the raw line, since the separators count too: "|" for the line break, the comma
        // in "10,5" and the empty parts up to the end.
        QVERIFY(text.contains(QStringLiteral("AnzeigeText: 0;;|;10;20;1500;300;0;;0;2;0;;0;1;Zeile 1|Zeile 2;;10,5;;\r\n")));
        QVERIFY(text.contains(QStringLiteral("EingabeCombobox: 0;Name;Kunde|;10;400;1500;300;0;;Kurz@@Text@900/Lang@@Text@1800;Kurz;Lang;a@Anton;;;;;;;\r\n")));
        const MaskenDefinition m = MaskentextLesen(text, MaskenLeseoptionen::Designer());
        QCOMPARE(m.Elemente.size(), 4);
        QCOMPARE(zusatz(m.Elemente[2]), QStringLiteral("Name;Kunde;SELECT * FROM Posten;;Nr;600/1320/1320/1320;Posten;0;1;Menge"));
        QCOMPARE(zusatz(m.Elemente[3]), QStringLiteral("4;-5;0;1;2;2;1;0"));
        // Closed and opened again from the data centre: the dialog shows what was saved.
        g->parentWidget()->close();
        QApplication::processEvents();
        QVERIFY(haupt->MDIBereich()->findChildren<MaskenGenerator*>().isEmpty());
        z->ListenRefresh();
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            if (z->Art(i) == QStringLiteral("Benutzer-Maske") && z->Anzeige(i).contains(QStringLiteral("Arten")))
                z->setAktuelleZeile(i);
        ZentraleKnopfGedrueckt(*z, 2);
        // value(0) gives a null pointer for an empty list, which the next check catches. From here
        // on feld() works on this new designer.
        g = haupt->MDIBereich()->findChildren<MaskenGenerator*>().value(0);
        QVERIFY(g);
        QApplication::processEvents();
        QCOMPARE(g->Box(g->Elemente()[0].ImageIndex)->Caption(), QStringLiteral("Zeile 1|Zeile 2"));
        feld(1, [](MaskenFelddaten& d) {
            QCOMPARE(d.VideoSoftIndexTab1->CurrTab(), 5);
            QCOMPARE(d.Combo1[16]->currentText(), QStringLiteral("Kurz"));
            QCOMPARE(d.Combo1[17]->currentText(), QStringLiteral("Lang"));
            QCOMPARE(d.Listen->ComboDatenAuslesenWerte(), QStringLiteral("a@Anton"));
        });
        feld(2, [](MaskenFelddaten& d) {
            QCOMPARE(d.Combo1[19]->currentText(), QStringLiteral("Kunde"));
            QCOMPARE(d.Listen->TabelleAuslesenSpaltenUnsichtbar(), QStringLiteral("Nr"));
            QVERIFY(d.Check1[7]->isChecked());
        });
        // The sub-table went through the dialog once more without a change, so its parts must
        // equal those parsed from the saved file.
        QCOMPARE(zusatz(g->Elemente()[2]), zusatz(m.Elemente[2]));
        {
            // Answers No to up to five questions about unsaved changes while the windows close.
            // Whether all five are used is not checked, as their number does not matter.
            Antwortskript nein;
            for (int i = 0; i < 5; ++i)
                nein.erwarte(QStringLiteral("MsgBox"), vbNo);
            for (QMdiSubWindow* s : haupt->MDIBereich()->subWindowList())
                s->close();
            QApplication::processEvents();
        }
        // Removes windows that are still listed after closing before the main window goes.
        // subWindowList() returns a copy, so deleting inside the loop does not disturb it.
        for (QMdiSubWindow* s : haupt->MDIBereich()->subWindowList())
            delete s;
    }

    // A stored field the data source does not list stays bound through OK (the list shows it as
    // missing); choosing "(ohne)" is what removes it. Likewise the sub-table's link fields, and
    // every field of a mask whose source did not open.
    void fehlendesFeldBleibtGebunden()
    {
        const struct {
            const char* zeile;
            // True passes a null pointer as source, as for a mask whose data source did not open.
            bool ohneQuelle;
            const char* gezeigt;  // Combo1(1) ("Datenfeld"), or Combo1(19) for the sub-table
            const char* zusatz;
        } faelle[] = {
            {"EingabeText: 0;GibtEsNicht;Weg:;10;20;1500;300;0;;", false, "GibtEsNicht (fehlt in der Datenquelle)", ";;;0;2"},
            {"EingabeZahl: 0;Umbenannt;;10;20;1500;300;0;;", false, "Umbenannt (fehlt in der Datenquelle)", "0;;;1;2;;0;0"},
            {"EingabeText: 0;Name;;10;20;1500;300;0;;", true, "Name (fehlt in der Datenquelle)", ";;;0;2"},
            {"EingabeTabelle: 0;;;10;20;4000;1500;0;;Name;Alt;SELECT * FROM Posten;;;;;;;", false, "Alt (fehlt in der Datenquelle)",
             "Name;Alt;SELECT * FROM Posten;;;1320/1320/1320/1320;;0;0"},
        };
        for (const auto& f : faelle) {
            MaskenElement e = elementAus(QString::fromUtf8(f.zeile));
            // Remembered before the fill, so the comparison after OK is made with the name as it
            // stood in the line.
            const QString feld = e.Datenfeld;
            MaskenFelddaten d;
            FelddatenFuellen(e, d, f.ohneQuelle ? nullptr : m_quelle.get());
            d.show();
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            QComboBox* liste = e.Typ() == EingabeTabelle ? d.Combo1[19] : d.Combo1[1];
            QCOMPARE(liste->currentText(), QString::fromUtf8(f.gezeigt));
            // Typed key by key, and found again in the element below. This proves that OK did read
            // the dialog and the field was not kept merely because nothing was taken over.
            QTest::keyClicks(d.Text1[2], QStringLiteral("Neuer Tipp"));
            // OK asks nothing: a missing field has no type to compare with the kind.
            Antwortskript keine;
            QTest::mouseClick(d.Command1[1], Qt::LeftButton);
            QVERIFY2(keine.erfuellt(), qPrintable(keine.bericht()));
            QVERIFY(d.OKStatus());
            FelddatenLesen(e, d);
            // Only the plain name may be stored; the note "(fehlt in der Datenquelle)" belongs to
            // the list. For the sub-table this value is empty, and its link field "Alt" is covered
            // by the comparison of the parts.
            QCOMPARE(e.Datenfeld, feld);
            QCOMPARE(e.Tooltip, QStringLiteral("Neuer Tipp"));
            QCOMPARE(zusatz(e), QString::fromUtf8(f.zusatz));
        }
        // Choosing "(ohne)" removes the binding.
        MaskenElement e = elementAus(QStringLiteral("EingabeText: 0;GibtEsNicht;Weg:;10;20;1500;300;0;;"));
        MaskenFelddaten d;
        FelddatenFuellen(e, d, m_quelle.get());
        d.show();
        QApplication::processEvents();
        d.Combo1[1]->setFocus();
        // Home goes to the first entry of the list, which is "(ohne)".
        QTest::keyClick(d.Combo1[1], Qt::Key_Home);
        QCOMPARE(d.Combo1[1]->currentText(), QStringLiteral("(ohne)"));
        QTest::mouseClick(d.Command1[1], Qt::LeftButton);
        FelddatenLesen(e, d);
        QCOMPARE(e.Datenfeld, QString());
    }

    // An SQL typed into the sub-table's or the combo box's box and left with Tab fills the lists
    // as the SELECT wizard does; one that does not open leaves them. Esc on the still empty
    // link-field list does not cancel the dialog.
    void getippteSqlWirdUebernommen()
    {
        MaskenElement t = elementAus(QStringLiteral("EingabeTabelle: 0;;;10;20;4000;1500;0;;;;;;;;;;;"));
        MaskenFelddaten d;
        FelddatenFuellen(t, d, m_quelle.get());
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        QCOMPARE(d.Combo1[19]->count(), 0);
        d.Combo1[19]->setFocus();
        QTest::keyClick(d.Combo1[19], Qt::Key_Escape);
        QVERIFY(d.isVisible());
        d.Text1[12]->setFocus();
        QTest::keyClicks(d.Text1[12], QStringLiteral("SELECT Nr, Kunde, Menge FROM Posten"));
        // The statement is taken over when the box loses the focus, so Tab is what triggers the
        // filling.
        QTest::keyClick(d.Text1[12], Qt::Key_Tab);
        QStringList felder;
        for (int i = 0; i < d.Combo1[19]->count(); ++i)
            felder << d.Combo1[19]->itemText(i);
        QCOMPARE(felder, QStringList({"Nr", "Kunde", "Menge"}));
        QCOMPARE(d.TDBGrid1[3]->columns().Count(), 4);
        // Chooses "Kunde", the second field, whose survival is checked after the SQL has been
        // changed twice.
        d.Combo1[19]->setCurrentIndex(1);
        // A typo leaves the lists as they are; the corrected text keeps the chosen link field.
        d.Text1[12]->setFocus();
        // Adds an "x" to the statement, so it names a table "Postenx" that does not exist. The
        // three fields must stay in the list.
        QTest::keyClicks(d.Text1[12], QStringLiteral("x"));
        QTest::keyClick(d.Text1[12], Qt::Key_Tab);
        QCOMPARE(d.Combo1[19]->count(), 3);
        d.Text1[12]->setFocus();
        // Selects the whole text so that the typing below replaces it.
        QTest::keyClick(d.Text1[12], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.Text1[12], QStringLiteral("SELECT Nr, Kunde, Menge, Bild FROM Posten"));
        QTest::keyClick(d.Text1[12], Qt::Key_Tab);
        QCOMPARE(d.Combo1[19]->count(), 4);
        // The list was rebuilt with four fields, and the choice was found again by its name.
        QCOMPARE(d.Combo1[19]->currentText(), QStringLiteral("Kunde"));
        QTest::mouseClick(d.Command1[1], Qt::LeftButton);
        FelddatenLesen(t, d);
        // Part 10 is empty because no field of the mask was chosen as counterpart, and each of the
        // four columns has the default width 1320.
        QCOMPARE(zusatz(t), QStringLiteral(";Kunde;SELECT Nr, Kunde, Menge, Bild FROM Posten;;;1320/1320/1320/1320;;0;0"));

        MaskenElement c = elementAus(QStringLiteral("EingabeCombobox: 0;Name;;0;0;100;100;0;;;;;;"));
        MaskenFelddaten k;
        FelddatenFuellen(c, k, m_quelle.get());
        k.show();
        QApplication::setActiveWindow(&k);
        QApplication::processEvents();
        k.Text1[11]->setFocus();
        QTest::keyClicks(k.Text1[11], QStringLiteral("SELECT Name, Betrag FROM Kunden"));
        QTest::keyClick(k.Text1[11], Qt::Key_Tab);
        QCOMPARE(k.Combo1[16]->count(), 2);
        // Takes the first column and cuts off its width: "Name@@Text@" plus a number becomes
        // "Name@@Text".
        QCOMPARE(k.Listen->ComboDatenAuslesenSpalten().section(QLatin1Char('/'), 0, 0).section(QLatin1Char('@'), 0, 2),
                 QStringLiteral("Name@@Text"));
        k.Combo1[16]->setCurrentIndex(0);
        k.Combo1[17]->setCurrentIndex(1);
        QTest::mouseClick(k.Command1[1], Qt::LeftButton);
        FelddatenLesen(c, k);
        QCOMPARE(c.Zusatz[11], QStringLiteral("Name"));
        QCOMPARE(c.Zusatz[12], QStringLiteral("Betrag"));
        QCOMPARE(c.Zusatz[14], QStringLiteral("SELECT Name, Betrag FROM Kunden"));
    }

    // A ";" typed into a text box is refused with a beep and a tip that says why.
    void semikolonSichtbarAbgelehnt()
    {
        MaskenElement e = elementAus(QStringLiteral("EingabeText: 0;Name;;0;0;100;100;0;;"));
        MaskenFelddaten d;
        FelddatenFuellen(e, d, m_quelle.get());
        d.show();
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        // The casts give the two box classes one common type, which the list in the loop needs.
        for (QWidget* feld : {static_cast<QWidget*>(d.Text1[0]), static_cast<QWidget*>(d.Text1[2]), static_cast<QWidget*>(d.Text1_4)}) {
            QToolTip::hideText();
            // Hiding a tip can take a moment. Without the wait, the tip of the previous box could
            // pass for the one expected now.
            QTRY_VERIFY(!QToolTip::isVisible());
            feld->setFocus();
            QTest::keyClicks(feld, QStringLiteral("Gruppe; mit"));
            QVERIFY(QToolTip::isVisible());
            QVERIFY(QToolTip::text().contains(QStringLiteral("\";\" ist hier nicht zulässig")));
        }
        // Only the ";" is refused. The characters after it, the blank included, still arrive.
        QCOMPARE(d.Text1[0]->text(), QStringLiteral("Gruppe mit"));
    }

    // Needs no dialog: it checks which text the box in the designer gets for an element. The first
    // four lines show the order for a display text: the data field comes first, then the static
    // text, then a fixed word for a formula, and with none of these the box keeps its text.
    void boxtext()
    {
        const struct {
            const char* zeile;
            const char* text;  // nullptr: the box keeps its text
        } faelle[] = {
            {"AnzeigeText: 0;Name;;0;0;1;1;0;;;;;;;;fest;x;", "Name"},  {"AnzeigeText: 0;;;0;0;1;1;0;;;;;;;;a|b;x;", "a|b"},
            {"AnzeigeText: 0;;;0;0;1;1;0;;;;;;;;;x;", "Rechenformel"},  {"AnzeigeText: 0;;;0;0;1;1;0;;;;;;;;;;", nullptr},
            {"AnzeigeStatikbild: 0;/a.png;;0;0;1;1;0;;;", "Bildanzeige"}, {"EingabeTabelle: 0;;;0;0;1;1;0;;;;;", "EingabeTabelle"},
            {"EingabeCombobox: 0;Name;;0;0;1;1;0;;;;;;", "Name"},
        };
        for (const auto& f : faelle) {
            const std::optional<QString> t = BoxtextNachDialog(elementAus(QString::fromUtf8(f.zeile)));
            // Compared first because a failed check leaves the function here, so the optional is
            // read below only when it holds a value.
            QCOMPARE(t.has_value(), f.text != nullptr);
            if (f.text)
                QCOMPARE(*t, QString::fromUtf8(f.text));
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMaskenelement)
#include "tst_maskenelement.moc"
