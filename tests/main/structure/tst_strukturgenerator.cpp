// The structure generator reached from the main window and the data centre: its list, its
// deletions, the relation dialog, and the structure editor's external connections and field
// import.
#include "StrukturTestHilfe.h"
#include "../../dialogs/classes/DateidialogBedienen.h"

#include "mainwindow/ZentraleBefehle.h"
#include "structure/frmExtTabelle.h"
#include "structure/frmRelation.h"
#include "structure/frmTabellenStruktur.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using F = frmTabellenStruktur;

// Drives the structure generator, its relation dialog and the structure editor through their real
// windows against a real database. Each test builds its tables first, starts the program on them,
// queues the message boxes and file dialogs it expects in an Antwortskript, and then clicks
// through the windows. A handler for a window has to be registered with wennOffen before the click
// that opens it. At the end the script must be used up, and the tests that change something look
// into the database itself, not only at the grid.
class TestStrukturgenerator : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function, so engine errors one test provokes on purpose,
    // such as the refused deletion, are not still listed when the next one starts.
    void init() { dao::DBEngine::ClearErrors(); }
    void listeUndKnoepfe();
    void loeschen();
    void relationAnlegenAendernLoeschen();
    void verknuepfenUeberTabelleMitDaten();
    void dbaseVerknuepfenUndAufheben();
    void excelBlattVerknuepfen();
    void strukturImportieren();
};

namespace {
// Customers are numbered from 1 to zeilen, while Rechnungen stays empty. The count matters to
// callers: it appears in the list and in the warning before a table with data is linked.
void kunden(OffeneDatenbank& d, int zeilen)
{
    d.tabelle(T("Kunden"), {{T("KdNr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 40}});
    // The relation tests need this index, because the engine enforces a relation only if the field
    // on the primary side is uniquely indexed.
    d.index(T("Kunden"), T("PrimaryKey"), {T("+KdNr")}, true);
    d.tabelle(T("Rechnungen"), {{T("RNr"), dao::dbLong, 0}, {T("KdNr"), dao::dbLong, 0}});
    // arg() replaces both places marked %1, so i = 3 inserts (3, 'Kunde 3'). Without dbFailOnError
    // a rejected row would be dropped silently and the later counts would be wrong.
    for (int i = 1; i <= zeilen; ++i)
        d.db().Execute(QStringLiteral("INSERT INTO Kunden (KdNr, Name) VALUES (%1, 'Kunde %1')").arg(i), dao::dbFailOnError);
}

// Runs tun inside the editor, opened from the generator on the row of the given table. The handler
// holds its own copy of tun and is registered before button 1 opens the window.
void imEditor(const QString& tabelle, std::function<void(F&)> tun)
{
    imGenerator([&](frmStruktur& g) {
        QVERIFY(g.TDBGrid1->setBookmark(generatorZeile(g, tabelle)));
        wennOffen<F>([tun](F& f) {
            tun(f);
            // tun may have closed the editor itself. A failed QVERIFY inside tun returns only from
            // tun, so this line is still reached and the editor does not stay open.
            if (f.isVisible())
                f.close();
        });
        g.Command1_Click(1);
    });
}

// Answer for the file dialog when the chosen filter counts as well as the path; where the path
// alone is enough, the tests queue a plain string.
QVariantMap datei(const QString& pfad, int filter)
{
    return {{T("Pfad"), pfad}, {T("Filter"), filter}};
}
} // namespace

void TestStrukturgenerator::listeUndKnoepfe()
{
    OffeneDatenbank d;
    kunden(d, 12);
    d.tabelle(T("Artikel"), {{T("Nr"), dao::dbLong, 0}});
    d.programmStarten();
    Antwortskript skript;
    imGenerator([](frmStruktur& g) {
        QCOMPARE(g.windowTitle(), T("Struktur-Generator"));
        QCOMPARE(g.TDBGrid1->Caption(), T("Datenbankobjekte aus: daten.mdb  \u00c4nderbar: Ja  Format: Access 7.0/8.0"));
        XArrayDB* a = g.Objektliste();
        QCOMPARE(a->Value(generatorZeile(g, T("Kunden")), 2).toLongLong(), 12LL);
        // Its seven columns only, the dates whole.
        QCOMPARE(g.TDBGrid1->columns().Count(), 7);
        // Dividing by 15 brings the column width to pixels, the unit of horizontalAdvance: a width
        // of 2400 gives 160. The sample is a full date with time in the program's own font, so a
        // change of font moves the limit with it.
        const int zeit = QFontMetrics(gFensterSchrift).horizontalAdvance(T("27.12.2026 07:31:12"));
        QVERIFY(g.TDBGrid1->columns()[3]->Width() / 15 > zeit);
        // No query and no relation yet: one placeholder row each, on which nothing can be done.
        const int q = generatorZeile(g, T("<noch keine Abfrage vorhanden>"));
        // The two comparisons also fix the order of the groups: the query placeholder is not the
        // first row, and the relation placeholder stands below it.
        QVERIFY(q > 0);
        QVERIFY(generatorZeile(g, T("<noch keine Relation vorhanden>")) > q);
        QVERIFY(g.TDBGrid1->setBookmark(q));
        QVERIFY(!g.Command1[1]->isEnabled() && !g.Command1[2]->isEnabled() && !g.Command1[3]->isEnabled());
        QVERIFY(g.TDBGrid1->setBookmark(generatorZeile(g, T("Kunden"))));
        QVERIFY(g.Command1[1]->isEnabled() && g.Command1[2]->isEnabled() && g.Command1[3]->isEnabled());
        // Type-ahead by the first letter, from the row after the current one, wrapping round.
        g.TDBGrid1->setFocus();
        QTest::keyClick(g.TDBGrid1, Qt::Key_A);
        // The bookmark is the row number in the array, so it can index Value directly; column 1
        // holds the object name and column 2 the record count.
        QCOMPARE(a->Value(g.TDBGrid1->Bookmark().toInt(), 1).toString(), T("Artikel"));
        QTest::keyClick(g.TDBGrid1, Qt::Key_K);
        QCOMPARE(a->Value(g.TDBGrid1->Bookmark().toInt(), 1).toString(), T("Kunden"));
        QTest::keyClick(g.TDBGrid1, Qt::Key_K);  // wraps round to the same row
        QCOMPARE(a->Value(g.TDBGrid1->Bookmark().toInt(), 1).toString(), T("Kunden"));
    });
    SKRIPT_ERFUELLT(skript);
    // The data centre's way to it opens the same window.
    bool gesehen = false;
    // The checks in a handler count for nothing if the window never appears, hence the flag that
    // is tested after the call.
    wennOffen<frmStruktur>([&](frmStruktur& g) {
        gesehen = true;
        g.close();
    });
    ZentraleFenster().StrukturGenerator();
    QVERIFY(gesehen);
}

void TestStrukturgenerator::loeschen()
{
    OffeneDatenbank d;
    kunden(d, 2);
    d.relation(T("KundenRechnungen"), T("Kunden"), T("KdNr"), T("Rechnungen"), T("KdNr"));
    d.db().CreateQueryDef(T("Liste"), T("SELECT * FROM Kunden"));
    d.programmStarten();
    Antwortskript skript;
    // The answers are used in this order by three deletions: Liste is declined, Kunden is
    // confirmed and then refused with an error because of the relation, and Liste is confirmed.
    // The third argument need only be a part of the message.
    skript.erwarte(T("MsgBox"), vbNo, T("M\u00f6chten Sie das interne Abfrage-Objekt wirklich l\u00f6schen?\nObjektname: Liste"));
    skript.erwarte(T("MsgBox"), vbYes, T("Eine L\u00f6schung kann nicht mehr r\u00fcckg\u00e4ngig gemacht werden!"));
    skript.erwarte(T("MsgBox"), vbOK, T("Fehler: 3303"));  // a table of a relation: refused and reported
    skript.erwarte(T("MsgBox"), vbYes, T("Abfrage-Objekt"));
    imGenerator([](frmStruktur& g) {
        QVERIFY(g.TDBGrid1->setBookmark(generatorZeile(g, T("Liste"))));
        g.Command1_Click(3);
        QVERIFY(generatorZeile(g, T("Liste")) >= 0);
        QVERIFY(g.TDBGrid1->setBookmark(generatorZeile(g, T("Kunden"))));
        g.Command1_Click(3);
        QVERIFY(generatorZeile(g, T("Kunden")) >= 0);
        const int zeile = generatorZeile(g, T("Liste"));
        QVERIFY(g.TDBGrid1->setBookmark(zeile));
        g.Command1_Click(3);
        // The only query went: its placeholder row stands at its place and is current.
        QCOMPARE(g.Objektliste()->Value(g.TDBGrid1->Bookmark().toInt(), 1).toString(), T("<noch keine Abfrage vorhanden>"));
    });
    SKRIPT_ERFUELLT(skript);
    QVERIFY(!d.db().GetQueryDefs().Contains(T("Liste")));
    QVERIFY(d.db().GetTableDefs().Contains(T("Kunden")));
    d.dateiPruefen();
}

// Creates a relation, fails to change it and deletes it. Only the failed change and the deletion
// bring up a message; creating one asks nothing.
void TestStrukturgenerator::relationAnlegenAendernLoeschen()
{
    OffeneDatenbank d;
    kunden(d, 2);
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbOK, T("Fehler beim Hinzuf\u00fcgen der Beziehung!"));
    skript.erwarte(T("MsgBox"), vbYes, T("Relation-Objekt"));
    imGenerator([](frmStruktur& g) {
        QVERIFY(g.TDBGrid1->setBookmark(generatorZeile(g, T("<noch keine Relation vorhanden>"))));
        // Unlike the query placeholder, this row leaves button 2 enabled, since the first relation
        // could not be created from here otherwise.
        QVERIFY(g.Command1[2]->isEnabled());
        wennOffen<frmRelation>([](frmRelation& r) {
            QCOMPARE(r.windowTitle(), T("Relation (Beziehung) neu erstellen"));
            r.Text1->setText(T("KundenRechnungen"));
            // Combo boxes 0 and 1 name the table and field of the primary side, 2 and 3 those of
            // the foreign side.
            r.Combo1[0]->setCurrentText(T("Kunden"));
            r.Combo1[1]->setCurrentText(T("KdNr"));
            r.Combo1[2]->setCurrentText(T("Rechnungen"));
            r.Combo1[3]->setCurrentText(T("KdNr"));
            r.Check1[0]->setChecked(true);
            r.Check1[1]->setChecked(true);
            // An exact comparison: both ticks together must give the delete cascade and no further
            // bit, such as dbRelationDontEnforce or the update cascade.
            QCOMPARE(r.Attribute(), long(dao::dbRelationDeleteCascade));
            // In this dialog button 1 applies and button 0 leaves. In frmExtTabelle it is the
            // other way round: 0 accepts and 1 is Abbruch.
            r.Command1_Click(1);
        });
        g.Command1_Click(2);
        const int zeile = generatorZeile(g, T("KundenRechnungen"));
        QVERIFY(zeile >= 0);
        QVERIFY(g.TDBGrid1->setBookmark(zeile));
        // Changed to a foreign field that does not exist: the append fails, the old relation comes back.
        wennOffen<frmRelation>([](frmRelation& r) {
            QCOMPARE(r.windowTitle(), T("Relation (Beziehung) bearbeiten"));
            QVERIFY(r.Check1[1]->isChecked());
            QVERIFY(r.Option1[1]->isChecked() && r.Option1[2]->isChecked());
            r.Text1->setText(T("Neu"));
            // setCurrentText takes a text missing from the list only if the combo box is editable.
            // In a fixed list KdNr would stay selected and the append would have no reason to
            // fail.
            r.Combo1[3]->setCurrentText(T("Fehlt"));
            r.Command1_Click(1);
            QVERIFY(r.isVisible());  // stays open for a correction
            // DAO cannot alter the fields of an appended relation, so a change means deleting and
            // appending again. This checks, with the dialog still open, that the failure in
            // between did not cost the old relation.
            QVERIFY(gDatenbank->GetRelations().Contains(T("KundenRechnungen")));
            r.Command1_Click(0);
        });
        g.Command1_Click(1);
        QVERIFY(g.TDBGrid1->setBookmark(generatorZeile(g, T("KundenRechnungen"))));
        g.Command1_Click(3);
    });
    SKRIPT_ERFUELLT(skript);
    // Zero also rules out a leftover under the name Neu from the failed change.
    QCOMPARE(d.db().GetRelations().Count(), 0);
    d.dateiPruefen();
}

// Clicks the link button three times on a table with 12 records: the warning is declined, then
// accepted with the file dialog cancelled, then accepted with an unusable file. None of these ways
// out may touch the local table.
void TestStrukturgenerator::verknuepfenUeberTabelleMitDaten()
{
    OffeneDatenbank d;
    kunden(d, 12);
    QFile kaputt(d.ordner.filePath(T("kaputt.mdb")));  // no database at all
    QVERIFY(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Datenbankinhalt");
    kaputt.close();
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbNo, T("Tabelle: Kunden\nDatens\u00e4tze: 12"));
    skript.erwarte(T("MsgBox"), vbYes, T("Datens\u00e4tze: 12"));
    skript.erwarte(T("OpenSaveDLG"), QString());  // the file dialog cancelled
    skript.erwarte(T("MsgBox"), vbYes, T("Datens\u00e4tze: 12"));
    skript.erwarte(T("OpenSaveDLG"), datei(kaputt.fileName(), 1));
    skript.erwarte(T("MsgBox"), vbOK, T("Fehler beim \u00d6ffnen der zu verkn\u00fcpfenden Datenbank"));
    imEditor(T("Kunden"), [](F& f) {
        f.Command1_Click(7);
        f.Command1_Click(7);
        // A file that is no database: the chooser says so and offers only Abbruch.
        wennOffen<frmExtTabelle>([](frmExtTabelle& x) {
            QCOMPARE(x.List1->count(), 0);
            QVERIFY(!x.Command1[0]->isEnabled());
            x.Command1_Click(1);
        });
        f.Command1_Click(7);
        // The caption tells the state: it would read "Externe Verbindung aufheben" if the table
        // had been linked.
        QCOMPARE(f.Command1[7]->text(), T("Externe Verbindung festlegen"));
    });
    SKRIPT_ERFUELLT(skript);
    QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden")), T("12"));
    QVERIFY(!(d.db().GetTableDefs()[T("Kunden")].Attributes() & dao::dbAttachedTable));
    d.dateiPruefen();
}

void TestStrukturgenerator::dbaseVerknuepfenUndAufheben()
{
    OffeneDatenbank d;
    kunden(d, 3);
    const QString ordner = d.ordner.filePath(T("dbf"));
    QDir().mkpath(ordner);
    // For dBASE the folder is the database and each file in it a table, so the folder must exist
    // before this statement writes Adressen into it.
    d.db().Execute(QStringLiteral("SELECT KdNr, Name INTO Adressen IN '%1' [dBASE IV;] FROM Kunden").arg(ordner), dao::dbFailOnError);
    // Left empty on purpose: without records there is no warning before linking, and the script
    // starts directly with the file dialog.
    d.tabelle(T("Extern"), {{T("x"), dao::dbLong, 0}});
    // The extension may be written in either case. value(0) gives an empty string when nothing
    // matches, which the next check catches.
    const QString dbf = QDir(ordner).entryList({T("*.dbf"), T("*.DBF")}).value(0);
    QVERIFY(!dbf.isEmpty());
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("OpenSaveDLG"), Antwortskript::echtesFenster());
    skript.erwarte(T("MsgBox"), vbYes, T("aufheben?"));
    imEditor(T("Extern"), [&](F& f) {
        // Must be set up before the click, because the script hands this dialog over to the real
        // window and something has to operate it while it is open.
        auto dialog = dateidialogBedienen(3, ordner + T("/") + dbf);  // dBase IV
        // A real mouse click, unlike a direct call of Command1_Click, has an effect only if the
        // button is enabled.
        QTest::mouseClick(f.Command1[7], Qt::LeftButton);
        QVERIFY(dialog->gesehen);
        QCOMPARE(dialog->titel, T("Datenbank als verkn\u00fcpfte Tabelle einf\u00fcgen"));
        QVERIFY(f.Tabelle() && (f.Tabelle()->Attributes() & dao::dbAttachedTable));
        QCOMPARE(f.Tabelle()->SourceTableName(), T("ADRESSEN"));
        // DATABASE= names the folder here and the table name comes from the file. With Excel it
        // names the workbook, and the sheet is the table.
        QCOMPARE(f.Tabelle()->Connect(), T("dBASE IV;DATABASE=") + ordner + T("/;"));
        QCOMPARE(f.Command1[7]->text(), T("Externe Verbindung aufheben"));
        QVERIFY(!f.Command1[1]->isEnabled());
        QVERIFY(f.InfoanzeigeExtern->text().startsWith(T("Tabelle: ADRESSEN Verbindung: dBASE IV;")));
        QCOMPARE(f.TDBGrid1[0]->Array()->Count(1), 2);  // the fields come from the file
        // Extern had no records of its own, so the three rows can only come through the link.
        QCOMPARE(gDatenbank->OpenRecordset(T("SELECT count(*) AS n FROM Extern"))->GetFields()[0].Value().toInt(), 3);
        f.Command1_Click(7);  // detach
        // Detaching removes the table definition, so the editor has nothing left to edit and turns
        // to creating a new table.
        QCOMPARE(f.windowTitle(), T("Tabellenstruktur neu erstellen"));
        QVERIFY(f.NeueTabelle());
        QVERIFY(!gDatenbank->GetTableDefs().Contains(T("Extern")));
    });
    SKRIPT_ERFUELLT(skript);
    QVERIFY(!d.db().GetTableDefs().Contains(T("Extern")));
    QVERIFY(QFile::exists(ordner + T("/") + dbf));  // the external data stay
    d.dateiPruefen();
}

void TestStrukturgenerator::excelBlattVerknuepfen()
{
    OffeneDatenbank d;
    kunden(d, 4);
    const QString xls = d.ordner.filePath(T("liste.xls"));
    d.db().Execute(QStringLiteral("SELECT KdNr, Name INTO Blatt1 IN '%1' [Excel 5.0;] FROM Kunden").arg(xls), dao::dbFailOnError);
    d.tabelle(T("Liste"), {{T("x"), dao::dbLong, 0}});
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("OpenSaveDLG"), Antwortskript::echtesFenster());
    imEditor(T("Liste"), [&](F& f) {
        auto dialog = dateidialogBedienen(14, xls);  // Excel 5.0/95
        // The sheet chooser comes up once the file dialog has closed.
        wennOffen<frmExtTabelle>([](frmExtTabelle& x) {
            // At least one and not exactly one, because the engine can list a sheet and a named
            // range of the same data as separate tables.
            QVERIFY(x.List1->count() >= 1);
            QVERIFY(x.Command1[0]->isEnabled());
            x.List1->setCurrentRow(0);
            x.Command1_Click(0);
        });
        QTest::mouseClick(f.Command1[7], Qt::LeftButton);
        QVERIFY(dialog->gesehen);
        QVERIFY(f.Tabelle() && (f.Tabelle()->Attributes() & dao::dbAttachedTable));
        QCOMPARE(f.Tabelle()->Connect(), T("Excel 5.0;DATABASE=") + xls + T(";"));
        QVERIFY(!f.Tabelle()->SourceTableName().isEmpty());
    });
    SKRIPT_ERFUELLT(skript);
    auto rs = d.db().OpenRecordset(T("Liste"));
    // A DAO recordset on a linked table counts only the records visited so far, so RecordCount is
    // complete only after moving to the last one.
    rs->MoveLast();
    QCOMPARE(rs->RecordCount(), 4LL);
    d.dateiPruefen();
}

// Imports the fields of Quelle (A, B, C) into Ziel (A, D). A exists already and is not added
// twice; B and C go to the end, which gives A, D, B, C.
void TestStrukturgenerator::strukturImportieren()
{
    OffeneDatenbank d;
    d.tabelle(T("Ziel"), {{T("A"), dao::dbText, 10}, {T("D"), dao::dbLong, 0}});
    const QString andere = d.ordner.filePath(T("andere.mdb"));
    {
        auto db = gArbeitsbereich->CreateDatabase(andere);
        auto td = db->CreateTableDef(T("Quelle"));
        td->GetFields().Append(td->CreateField(T("A"), dao::dbText, 10));
        td->GetFields().Append(td->CreateField(T("B"), dao::dbDate));
        td->GetFields().Append(td->CreateField(T("C"), dao::dbText, 20));
        // The fields have to be in place first, as the engine refuses to append a table without
        // any.
        db->GetTableDefs().Append(td);
        db->Close();
    }
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("OpenSaveDLG"), andere);
    imEditor(T("Ziel"), [](F& f) {
        wennOffen<frmExtTabelle>([](frmExtTabelle& x) {
            // Only the user's table is offered, although an mdb file also contains the engine's
            // own system tables.
            QCOMPARE(x.List1->count(), 1);
            // The first entry is already selected, so the dialog can be accepted without choosing
            // a row.
            QCOMPARE(x.List1->currentItem()->text(), T("Quelle"));
            x.Command1_Click(0);
        });
        f.Command1_Click(5);
    });
    SKRIPT_ERFUELLT(skript);
    // DAO collections are cached; without refreshing the tables and then the fields, the check
    // could still see the old structure.
    d.db().GetTableDefs().Refresh();
    auto& ziel = d.db().GetTableDefs()[T("Ziel")];
    ziel.GetFields().Refresh();
    QStringList namen;
    for (const auto& f : ziel.GetFields())
        namen << f->Name();
    QCOMPARE(namen, (QStringList{T("A"), T("D"), T("B"), T("C")}));
    QCOMPARE(ziel.GetFields()[T("B")].Type(), int(dao::dbDate));
    QCOMPARE(ziel.GetFields()[T("C")].Size(), 20);
    d.dateiPruefen();
}

// The tests open widgets, so a QApplication must exist before they run. qExec returns the number
// of failed tests, which makes the exit code 0 only when all pass.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestStrukturgenerator t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_strukturgenerator.moc"
