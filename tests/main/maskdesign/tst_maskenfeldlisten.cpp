// The list grids of the element dialog without the dialog: option rows, combo columns and fixed
// values, sub-table settings; loaders and readers round trip, the refusals of cells, and the
// combo's column grid, choice lists and value grid kept in step.
#include "Dao.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "maskdesign/MaskenFeldlisten.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Leaves the edit pending: the cell gets its text and the row is flagged as changed, but nothing
// is committed here. The check of the cell runs later, when the test calls Update() on the grid or
// one of the readers. Rows and columns count from 0, so row 1 of "Ja@1/Nein@0" is the Nein row.
void zelleSetzen(TDBGrid* grid, int zeile, int spalte, const QString& text)
{
    grid->setBookmark(zeile);
    grid->setCol(spalte);
    grid->columns()[spalte]->setText(text);
    grid->setDataChanged(true);
}

// Returns the entries in list order, so a comparison with an expected list covers number, order
// and spelling at once.
QStringList eintraege(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l.append(c->itemText(i));
    return l;
}

QStringList spaltentitel(TDBGrid* g)
{
    QStringList l;
    for (int i = 0; i < g->columns().Count(); ++i)
        l.append(g->columns()[i]->Caption());
    return l;
}

} // namespace

// The database is built once and shared by all tests, while the page and the lists on it are made
// anew for each test function and data row. m_l is created on the page and not deleted here, so it
// must not be used after cleanup() has reset m_seite.
class TestMaskenFeldlisten : public QObject {
    Q_OBJECT
    QTemporaryDir m_ordner;
    // Declared after m_ordner on purpose of order: members are destroyed in reverse, so the engine
    // goes before the temporary folder is removed with the database file in it.
    dao::DBEngine m_engine;
    std::unique_ptr<QWidget> m_seite;
    MaskenFeldlisten* m_l = nullptr;

private slots:
    void initTestCase()
    {
        // Applies to QLocale objects constructed afterwards, so it has to come before any grid or
        // list is made.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString pfad = m_ordner.filePath(QStringLiteral("Firma.mdb"));
        auto db = m_engine.Workspaces(0).CreateDatabase(pfad);
        auto td = db->CreateTableDef(QStringLiteral("Posten"));
        td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
        td->GetFields().Append(td->CreateField(QStringLiteral("Text"), dao::dbText, 40));
        td->GetFields().Append(td->CreateField(QStringLiteral("Betrag"), dao::dbCurrency));
        // The fields are appended first, because DAO does not accept a TableDef without fields
        // into the collection.
        db->GetTableDefs().Append(td);
        auto bilder = db->CreateTableDef(QStringLiteral("Artikel"));
        bilder->GetFields().Append(bilder->CreateField(QStringLiteral("Name"), dao::dbText, 40));
        bilder->GetFields().Append(bilder->CreateField(QStringLiteral("Betrag"), dao::dbCurrency));
        // The long binary field serves the wizard test, which needs a field type that a combo
        // column cannot show and that comes back as "n.v.".
        bilder->GetFields().Append(bilder->CreateField(QStringLiteral("Bild"), dao::dbLongBinary));
        db->GetTableDefs().Append(bilder);
        db->Close();
        // The tests hand the lists SQL text and no database, so the global one must be open before
        // the first test runs. It reopens the file that was just built and closed.
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(pfad);
    }
    // The global would outlive the test object and its engine. Closing and releasing it here ends
    // its use before m_engine and the folder are destroyed.
    void cleanupTestCase()
    {
        gDatenbank->Close();
        gDatenbank.reset();
    }
    // Qt Test calls this before every data row as well, so no row sees grid contents, choices or
    // SQL left by an earlier one.
    void init()
    {
        m_seite = std::make_unique<QWidget>();
        m_l = new MaskenFeldlisten(m_seite.get());
        m_seite->show();
    }
    void cleanup() { m_seite.reset(); }

    // Rows are separated by "/" and cells by "@", with two cells to a row: text and value.
    // "Ja/Nein@0@x" shows both corrections: Ja lacks a value and comes back as "Ja@", Nein has a
    // third cell x that is dropped.
    void optionen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("zurueck");
        QTest::newRow("two rows") << "Ja@1/Nein@0" << "Ja@1/Nein@0";
        QTest::newRow("blanks trimmed") << " Ja @ 1 / Nein@0" << "Ja@1/Nein@0";
        QTest::newRow("missing and extra cells") << "Ja/Nein@0@x" << "Ja@/Nein@0";
        QTest::newRow("none") << "" << "";
    }
    void optionen()
    {
        QFETCH(QString, text);
        QFETCH(QString, zurueck);
        m_l->OptionBoxDaten(text);
        QString gelesen;
        QVERIFY(m_l->OptionBoxEinstellungLesen(&gelesen));
        QCOMPARE(gelesen, zurueck);
    }

    // Rows typed by keys: Enter and Tab on a row's last column go on to the next new row and
    // never leave the grid for the control behind it.
    void optionenPerTastatur()
    {
        // Gives Tab a place to go outside the grid. It is created after the grids and so follows
        // them in the focus chain; if the grid let go of the key, focus would land here and the
        // check further down would fail.
        auto* danach = new QLineEdit(m_seite.get());
        danach->show();
        m_l->OptionBoxDaten(QString());
        TDBGrid* g = m_l->TDBGrid1[0];
        // as the element dialog hands the grid's keys on
        connect(g, &TDBGrid::KeyDown, this, [this](int& code, int shift) { m_l->KeyDown(0, code, shift); });
        // The keys below are sent to QApplication::focusWidget(), which is null as long as the
        // window is not active.
        QVERIFY(QTest::qWaitForWindowActive(m_seite.get()));
        g->setFocus();
        QTRY_VERIFY(g->hasFocus());
        // Types one option row. The key in weiter is pressed twice, first to get from the text to
        // the value, then from the value to the next new row. The focus widget is asked for again
        // before each step, since typing can move the focus to an editor inside the grid.
        auto zeile = [&](const QString& text, const QString& wert, Qt::Key weiter) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), weiter);
            QTest::keyClicks(QApplication::focusWidget(), wert);
            QTest::keyClick(QApplication::focusWidget(), weiter);
        };
        zeile(QStringLiteral("Ja"), QStringLiteral("1"), Qt::Key_Return);
        zeile(QStringLiteral("Nein"), QStringLiteral("0"), Qt::Key_Return);
        // This row is finished with Tab, the two before it with Enter, so both keys are tried on
        // the last column.
        zeile(QStringLiteral("Vielleicht"), QStringLiteral("2"), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() == g || g->isAncestorOf(QApplication::focusWidget()));
        // After the third row the grid stands on a fresh new row. The text read back below shows
        // that this empty row adds no fourth entry.
        QCOMPARE(g->AddNewMode(), 1);
        QString gelesen;
        QVERIFY(m_l->OptionBoxEinstellungLesen(&gelesen));
        QCOMPARE(gelesen, QStringLiteral("Ja@1/Nein@0/Vielleicht@2"));
    }

    // An empty cell and the list separators are refused; reading then stops.
    void optionszelleAbgelehnt_data()
    {
        // Column 0 is the option's text, column 1 its value. The separators must stay out of both:
        // a value "1/2" would be saved as "Ja@1/Nein@1/2" and load again as three rows, Ja, Nein
        // and 2.
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("empty text") << 0 << "" << "Leereingabe";
        QTest::newRow("empty value") << 1 << "" << "Leereingabe";
        QTest::newRow("pipe") << 0 << "a|b" << "nicht zulässig";
        QTest::newRow("slash") << 1 << "1/2" << "nicht zulässig";
        QTest::newRow("at") << 0 << "a@b" << "nicht zulässig";
        QTest::newRow("semicolon") << 1 << "1;2" << "nicht zulässig";
    }
    // The refused text is a pending edit in row 1, and it is the reader that brings up the
    // message. It must then return false, leave the caller's string alone and put the grid on the
    // offending column.
    void optionszelleAbgelehnt()
    {
        QFETCH(int, spalte);
        QFETCH(QString, eingabe);
        QFETCH(QString, meldung);
        m_l->OptionBoxDaten(QStringLiteral("Ja@1/Nein@0"));
        zelleSetzen(m_l->TDBGrid1[0], 1, spalte, eingabe);
        // The script has to exist before the call that raises the message box, since it supplies
        // the answer.
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, meldung);
        // A marker value: it would show if the reader wrote a partial result before refusing.
        QString gelesen = QStringLiteral("unverändert");
        QVERIFY(!m_l->OptionBoxEinstellungLesen(&gelesen));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(gelesen, QStringLiteral("unverändert"));
        QCOMPARE(m_l->TDBGrid1[0]->Col(), spalte);
        // The dialog's OK stops on the same row.
        Antwortskript t;
        t.erwarte(QStringLiteral("MsgBox"), vbOK, meldung);
        QVERIFY(!m_l->GridsUebernehmen());
        QVERIFY2(t.erfuellt(), qPrintable(t.bericht()));
    }

    // A column has four cells: title, a flag, type and width. The value rows are fitted to the
    // number of columns: "1@2" with one column comes back as "1", and "x" with two columns as
    // "x@".
    void kombispalten_data()
    {
        QTest::addColumn<QString>("spalten");
        QTest::addColumn<QString>("werte");
        QTest::addColumn<QString>("spaltenZurueck");  // "#" stands for the default width
        QTest::addColumn<QString>("werteZurueck");
        QTest::newRow("two columns") << "Name@0@Text@1440/Ort@-1@Text@900" << "Meier@Bonn/Schulz@Köln"
                                     << "Name@0@Text@1440/Ort@-1@Text@900" << "Meier@Bonn/Schulz@Köln";
        QTest::newRow("title only") << "Name" << "" << "Name@@@#" << "";
        QTest::newRow("extra cells dropped") << "A@0@Zahl@100@x" << "1@2" << "A@0@Zahl@100" << "1";
        QTest::newRow("short value row padded") << "A@0@Text@10/B@0@Text@20" << "x" << "A@0@Text@10/B@0@Text@20" << "x@";
        // A width of 0 is a real setting for a combo column. The sub-table differs: there 0 is
        // replaced by the default width.
        QTest::newRow("a zero width kept") << "A@0@Text@0" << "" << "A@0@Text@0" << "";
        QTest::newRow("nothing") << "" << "" << "" << "";
    }
    void kombispalten()
    {
        QFETCH(QString, spalten);
        QFETCH(QString, werte);
        QFETCH(QString, spaltenZurueck);
        QFETCH(QString, werteZurueck);
        m_l->ComboBoxDaten(werte, spalten);
        // The default width is measured on a column of an unused grid, so the expected text does
        // not depend on a fixed number.
        TDBGrid probe;
        const QString standard = QString::number(probe.columns().Add(0)->Width());
        QCOMPARE(m_l->ComboDatenAuslesenSpalten(), QString(spaltenZurueck).replace(QLatin1Char('#'), standard));
        QCOMPARE(m_l->ComboDatenAuslesenWerte(), werteZurueck);
        // One more column than there are slashes: "Name@…/Ort@…" has one slash and gives 2. Empty
        // text must be caught separately, or it would count as one column. Both choice lists and
        // the value grid must agree with n.
        const int n = spalten.isEmpty() ? 0 : int(spalten.count(QLatin1Char('/'))) + 1;
        QCOMPARE(m_l->Verknuepfungsfeld->count(), n);
        QCOMPARE(m_l->Anzeigespalte->count(), n);
        QCOMPARE(m_l->TDBGrid1[2]->columns().Count(), n);
    }

    // With a list SQL and no fixed values the value grid takes no new rows. If fixed values are
    // loaded as well it stays open for editing, yet the reader returns nothing while the SQL is
    // there.
    void kombiwerteMitSql()
    {
        m_l->KombiSql->setText(QStringLiteral("SELECT Text FROM Posten"));
        m_l->ComboBoxDaten(QString(), QStringLiteral("Text@0@Text@1000"));
        QVERIFY(!m_l->TDBGrid1[2]->AllowAddNew());
        m_l->ComboBoxDaten(QStringLiteral("a"), QStringLiteral("Text@0@Text@1000"));
        QVERIFY(m_l->TDBGrid1[2]->AllowAddNew());
        // A list SQL replaces the fixed values, even with values in the grid.
        QCOMPARE(m_l->ComboDatenAuslesenWerte(), QString());
        // The SQL is cleared with DialogAktiviert set. The value "a" then reads back again, so the
        // SQL had held it back without deleting it from the grid.
        m_l->DialogAktiviert = true;
        m_l->KombiSql->clear();
        QVERIFY(m_l->TDBGrid1[2]->AllowUpdate());
        QCOMPARE(m_l->ComboDatenAuslesenWerte(), QStringLiteral("a"));
    }

    // Renaming, adding and deleting a column row keeps both choice lists and the value grid
    // in step.
    void kombispaltenImGleichschritt()
    {
        m_l->ComboBoxDaten(QStringLiteral("Meier@Bonn@1/Schulz@Köln@2"), QStringLiteral("Name@0@Text@1440/Ort@0@Text@900/Nr@0@Zahl@500"));
        // Holds no expectation: the valid edits up to its check must get by without a message box.
        Antwortskript keine;
        // Changes the title of the second column from Ort to Stadt. The choice lists and the value
        // grid are compared after Update() has committed the row.
        zelleSetzen(m_l->TDBGrid1[1], 1, 0, QStringLiteral("Stadt"));
        QVERIFY(m_l->TDBGrid1[1]->Update());
        QCOMPARE(eintraege(m_l->Verknuepfungsfeld), QStringList({"Name", "Stadt", "Nr"}));
        QCOMPARE(eintraege(m_l->Anzeigespalte), QStringList({"Name", "Stadt", "Nr"}));
        QCOMPARE(spaltentitel(m_l->TDBGrid1[2]), QStringList({"Name", "Stadt", "Nr"}));

        // Deleting column row 0 also takes the first cell out of each value row: "Meier@Bonn@1"
        // becomes "Bonn@1". The remaining values must stay under their own titles.
        m_l->TDBGrid1[1]->setBookmark(0);
        QCOMPARE(m_l->TDBGrid1[1]->DeleteSelected(), 1);
        QCOMPARE(eintraege(m_l->Verknuepfungsfeld), QStringList({"Stadt", "Nr"}));
        QCOMPARE(spaltentitel(m_l->TDBGrid1[2]), QStringList({"Stadt", "Nr"}));
        QCOMPARE(m_l->ComboDatenAuslesenWerte(), QStringLiteral("Bonn@1/Köln@2"));
        QCOMPARE(m_l->ComboDatenAuslesenSpalten(), QStringLiteral("Stadt@0@Text@900/Nr@0@Zahl@500"));

        // A new column adds an empty cell at the end of the existing value rows, so "Bonn@1"
        // becomes "Bonn@1@". A title is enough to commit the row.
        QVERIFY(m_l->TDBGrid1[1]->NeueZeileBeginnen());
        m_l->TDBGrid1[1]->columns()[0]->setText(QStringLiteral("PLZ"));
        QVERIFY(m_l->TDBGrid1[1]->Update());
        QCOMPARE(eintraege(m_l->Anzeigespalte), QStringList({"Stadt", "Nr", "PLZ"}));
        QCOMPARE(spaltentitel(m_l->TDBGrid1[2]), QStringList({"Stadt", "Nr", "PLZ"}));
        QCOMPARE(m_l->ComboDatenAuslesenWerte(), QStringLiteral("Bonn@1@/Köln@2@"));
        QVERIFY2(keine.erfuellt(), qPrintable(keine.bericht()));

        // An empty title is refused and changes nothing.
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Leereingabe"));
        zelleSetzen(m_l->TDBGrid1[1], 0, 0, QString());
        QVERIFY(!m_l->TDBGrid1[1]->Update());
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(eintraege(m_l->Verknuepfungsfeld), QStringList({"Stadt", "Nr", "PLZ"}));
    }

    // Hidden and summed columns are given by field name, widths by position. Names match in any
    // case and come back as the SQL spells them: "nr/Gibtsnicht/TEXT" yields "Nr/Text", without
    // the unknown name.
    void untertabelle_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("unsichtbar");
        QTest::addColumn<QString>("summen");
        QTest::addColumn<QString>("breiten");
        QTest::addColumn<QString>("unsichtbarZurueck");
        QTest::addColumn<QString>("summenZurueck");
        QTest::addColumn<QString>("breitenZurueck");  // "#" the default width
        QTest::newRow("names in any case, unknown dropped")
            << "SELECT Nr, Text, Betrag FROM Posten" << "nr/Gibtsnicht/TEXT" << "betrag" << "900/1200/1500"
            << "Nr/Text" << "Betrag" << "900/1200/1500";
        // Neither 0 nor text that is no number is taken as a width; both positions fall back to
        // the default.
        QTest::newRow("widths by position, bad ones default")
            << "SELECT Betrag, Nr FROM Posten" << "" << "" << "0/abc" << "" << "" << "#/#";
        QTest::newRow("fewer widths than columns") << "SELECT Nr, Text FROM Posten" << "" << "Nr" << "700" << "" << "Nr" << "700/#";
        // Without columns there is nothing to attach a setting to, so all three readers return
        // empty text whatever was passed in. The same holds when the SQL cannot be opened.
        QTest::newRow("no SQL") << "" << "Nr" << "Nr" << "900" << "" << "" << "";
        QTest::newRow("SQL that does not open") << "SELECT * FROM Weg" << "Nr" << "" << "" << "" << "" << "";
    }
    // TabelleSQL comes first because it supplies the columns to which the names and widths are
    // then matched.
    void untertabelle()
    {
        QFETCH(QString, sql);
        QFETCH(QString, unsichtbar);
        QFETCH(QString, summen);
        QFETCH(QString, breiten);
        QFETCH(QString, unsichtbarZurueck);
        QFETCH(QString, summenZurueck);
        QFETCH(QString, breitenZurueck);
        // Filled before the sub-table is loaded, since FeldHaupttabelle is expected to offer the
        // same entries as Datenfeld.
        m_l->Datenfeld->addItems({QStringLiteral("Kunde"), QStringLiteral("Nr")});
        m_l->TabelleSQL(sql);
        m_l->TabelleSpaltenEinstellungen(unsichtbar, summen, breiten);
        TDBGrid probe;
        const QString standard = QString::number(probe.columns().Add(0)->Width());
        QCOMPARE(m_l->TabelleAuslesenSpaltenUnsichtbar(), unsichtbarZurueck);
        QCOMPARE(m_l->TabelleAuslesenSpaltenSummen(), summenZurueck);
        QCOMPARE(m_l->TabelleAuslesenSpaltenBreite(), QString(breitenZurueck).replace(QLatin1Char('#'), standard));
        QCOMPARE(eintraege(m_l->FeldHaupttabelle), QStringList({"Kunde", "Nr"}));
        QCOMPARE(m_l->TabellenSql->text(), sql);
        // The settings grid lies on its side: row 0 hides, row 1 sums, and column 0 holds the row
        // labels. The fields therefore start at column 1.
        XArrayDB* t = m_l->TDBGrid1[3]->Array();
        QCOMPARE(t->Value(0, 0).toString(), QStringLiteral("Ausblenden"));
        QCOMPARE(t->Value(1, 0).toString(), QStringLiteral("Summenspalte"));
    }

    // A box ticked in the grid reads back by the column's caption.
    void untertabelleAngehakt()
    {
        m_l->TabelleSQL(QStringLiteral("SELECT Nr, Text, Betrag FROM Posten"));
        m_l->TabelleSpaltenEinstellungen(QString(), QString(), QString());
        QCOMPARE(eintraege(m_l->FeldUntertabelle), QStringList({"Nr", "Text", "Betrag"}));
        // Row 1 is the sum row and column 3 the third field, Betrag, because column 0 is the
        // label.
        m_l->TDBGrid1[3]->Array()->setValue(1, 3, true);
        // A tick may be stored as the text "-1" as well as a bool; the reader has to accept both.
        // Column 2 is Text.
        m_l->TDBGrid1[3]->Array()->setValue(0, 2, QStringLiteral("-1"));
        QCOMPARE(m_l->TabelleAuslesenSpaltenSummen(), QStringLiteral("Betrag"));
        QCOMPARE(m_l->TabelleAuslesenSpaltenUnsichtbar(), QStringLiteral("Text"));
    }

    // A SQL from the wizard: the combo's columns come from its fields, the fixed values go, the
    // bound and shown columns stay when the new list has them.
    void kombiSqlAusDemAssistenten()
    {
        // Nr is chosen as bound column and Name as shown column. The new SQL has Name but no Nr,
        // so one choice must survive and the other must be emptied.
        m_l->ComboBoxDaten(QStringLiteral("a@1"), QStringLiteral("Name@0@Text@1000/Nr@0@Zahl@500"));
        m_l->Verknuepfungsfeld->setCurrentIndex(1);
        m_l->Anzeigespalte->setCurrentIndex(0);
        m_l->KombiSqlUebernehmen(QStringLiteral("SELECT Name, Betrag, Bild FROM Artikel"));
        TDBGrid probe;
        const QString b = QString::number(probe.columns().Add(0)->Width());
        // arg() replaces every %1, so b stands for all three widths. The currency field becomes
        // Währung; the binary field gets -1 in its second cell and "n.v." as its type.
        QCOMPARE(m_l->ComboDatenAuslesenSpalten(),
                 QStringLiteral("Name@@Text@%1/Betrag@@Währung@%1/Bild@-1@n.v.@%1").arg(b));
        QCOMPARE(m_l->ComboDatenAuslesenWerte(), QString());
        QCOMPARE(m_l->Anzeigespalte->currentText(), QStringLiteral("Name"));
        QCOMPARE(m_l->Verknuepfungsfeld->currentIndex(), -1);  // "Nr" is gone
        QCOMPARE(m_l->KombiSql->text(), QStringLiteral("SELECT Name, Betrag, Bild FROM Artikel"));
        // The function itself gives no width: "Name@@Text" ends after the type, and the default
        // width seen above is added when the columns are loaded.
        QCOMPARE(KombiSpaltenAusFeldern({{"Name", dao::dbText}, {"Betrag", dao::dbCurrency}, {"Bild", dao::dbLongBinary}}),
                 QStringLiteral("Name@@Text/Betrag@@Währung/Bild@-1@n.v."));
        // Byte is treated like the binary field and becomes "n.v.", while Double becomes Zahl.
        QCOMPARE(KombiSpaltenAusFeldern({{"Tag", dao::dbDate}, {"Ja", dao::dbBoolean}, {"B", dao::dbByte}, {"D", dao::dbDouble}}),
                 QStringLiteral("Tag@@Datum/Ja@@Boolean/B@-1@n.v./D@@Zahl"));
    }

    // Unlike the linked field, which is kept by name, the column settings do not survive a new
    // SQL. Betrag is still in the list, but its sum mark is gone and its width of 900 is back to
    // the default.
    void untertabellenSqlAusDemAssistenten()
    {
        m_l->TabelleSQL(QStringLiteral("SELECT Nr, Text, Betrag FROM Posten"));
        m_l->TabelleSpaltenEinstellungen(QStringLiteral("Nr"), QStringLiteral("Betrag"), QStringLiteral("900/900/900"));
        m_l->FeldUntertabelle->setCurrentIndex(m_l->FeldUntertabelle->findText(QStringLiteral("Text")));
        m_l->TabellenSqlUebernehmen(QStringLiteral("SELECT Text, Betrag FROM Posten"));
        QCOMPARE(m_l->FeldUntertabelle->currentText(), QStringLiteral("Text"));
        QCOMPARE(m_l->TabelleAuslesenSpaltenUnsichtbar(), QString());
        QCOMPARE(m_l->TabelleAuslesenSpaltenSummen(), QString());
        TDBGrid probe;
        const QString b = QString::number(probe.columns().Add(0)->Width());
        QCOMPARE(m_l->TabelleAuslesenSpaltenBreite(), b + QLatin1Char('/') + b);
        // A cancelled wizard changes nothing.
        m_l->TabellenSqlUebernehmen(QString());
        QCOMPARE(m_l->TabellenSql->text(), QStringLiteral("SELECT Text, Betrag FROM Posten"));
    }

    // typ is the element's type number, named at the start of each row, and feldtyp the DAO type
    // of its field, with 0 for no field. Rows with "asks" expect false. Type 6 without a field
    // does not fit, whereas type 12 does.
    void typUndFeldtyp_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("feldtyp");
        QTest::addColumn<bool>("passt");
        QTest::newRow("Datum on Text asks") << 5 << int(dao::dbText) << false;
        QTest::newRow("Datum on Date") << 5 << int(dao::dbDate) << true;
        QTest::newRow("Ganzzahl on Byte asks") << 3 << int(dao::dbByte) << false;
        QTest::newRow("Ganzzahl on Currency") << 3 << int(dao::dbCurrency) << true;
        QTest::newRow("Zahl on Double") << 4 << int(dao::dbDouble) << true;
        QTest::newRow("Memo on Text asks") << 2 << int(dao::dbText) << false;
        QTest::newRow("Checkbox without field asks") << 6 << 0 << false;
        QTest::newRow("Bild on Long Binary") << 9 << int(dao::dbLongBinary) << true;
        QTest::newRow("OLE on Text asks") << 11 << int(dao::dbText) << false;
        QTest::newRow("Text takes anything") << 1 << int(dao::dbDate) << true;
        QTest::newRow("Combobox takes anything") << 12 << 0 << true;
    }
    // Tests a free function that needs neither the page nor the database.
    void typUndFeldtyp()
    {
        QFETCH(int, typ);
        QFETCH(int, feldtyp);
        QFETCH(bool, passt);
        QCOMPARE(TypUndFeldtypPassen(typ, feldtyp), passt);
    }

    // A line break of two characters shrinks to a single blank, and a closing semicolon goes
    // together with the blanks around it. A semicolon with more text behind it is refused, and
    // that SQL is returned unchanged.
    void elementSql_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("bereinigt");
        QTest::addColumn<bool>("abgelehnt");
        QTest::newRow("line breaks and tabs") << "SELECT Nr\r\nFROM\tPosten" << "SELECT Nr FROM Posten" << false;
        QTest::newRow("trailing semicolon") << "SELECT Nr FROM Posten ; " << "SELECT Nr FROM Posten" << false;
        QTest::newRow("second statement") << "SELECT Nr FROM Posten; DROP TABLE Posten" << "SELECT Nr FROM Posten; DROP TABLE Posten" << true;
    }
    // A refusal shows in fehler and not in the returned text, so a caller has to look at fehler
    // before using the result.
    void elementSql()
    {
        QFETCH(QString, sql);
        QFETCH(QString, bereinigt);
        QFETCH(bool, abgelehnt);
        QString fehler;
        QCOMPARE(ElementSqlBereinigen(sql, &fehler), bereinigt);
        QCOMPARE(!fehler.isEmpty(), abgelehnt);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMaskenFeldlisten)
#include "tst_maskenfeldlisten.moc"
