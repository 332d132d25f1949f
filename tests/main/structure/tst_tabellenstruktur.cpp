// The structure editor through its window, reached from the structure generator: new tables,
// field changes in place and by rebuild, deletions, indexes, renames, attaching and importing.
#include "StrukturTestHilfe.h"

#include "structure/frmExtTabelle.h"
#include "structure/frmIndexNeu.h"
#include "structure/frmTabellenStruktur.h"

#include "XArrayDB.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

using F = frmTabellenStruktur;

class TestTabellenstruktur : public QObject {
    Q_OBJECT
private slots:
    void init();
    void neueTabelleBekommtFreienNamen();
    void aenderungenOhneFrage();
    void textNachLongBeiHunderttausendZeilen();
    void umbauMitNichtWandelbaremWert();
    void textfeldEnger();
    void loeschenVonFeldernUndIndizes();
    void indexMitAufUndAbsteigendenFeldern();
    void tabelleUmbenennen();
    void zellpruefungen();
    void gitterMitMausUndTasten();
    void abgelehnterUmbauZeigtDasFeld();
};

namespace {
// The editor as the generator's button opens it on the row of a table.
void imEditor(const QString& tabelle, int knopf, std::function<void(F&)> tun)
{
    imGenerator([&](frmStruktur& generator) {
        QVERIFY(generator.TDBGrid1->setBookmark(generatorZeile(generator, tabelle)));
        wennOffen<F>([tun](F& f) {
            f.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&f, 30000));  // slow on a busy machine
            tun(f);
            if (f.isVisible())
                f.close();
        });
        generator.Command1_Click(knopf);
    });
}

// A click into a cell as the user makes it, found by the grid's own hit test.
void zelleKlicken(TDBGrid* g, int zeile, int spalte)
{
    int x = -1, y = -1;
    for (int px = 0; px < g->width() && x < 0; ++px)
        if (g->ColContaining(px * 15.0) == spalte)
            x = px + 4;
    for (int py = 0; py < g->height() && y < 0; ++py)
        if (g->RowContaining(py * 15.0) == zeile)
            y = py + 3;
    QVERIFY(x >= 0 && y >= 0);
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

// The open drop-down list of the grid's current cell.
QComboBox* offeneListe(TDBGrid* g)
{
    for (QComboBox* c : g->findChildren<QComboBox*>())
        if (c->isVisible() && c->view()->isVisible())
            return c;
    return nullptr;
}

int feldZeile(F& f, const QString& name)
{
    XArrayDB* a = f.TDBGrid1[0]->Array();
    for (int z = 0; z <= a->UpperBound(1); ++z)
        if (a->Value(z, F::spName).toString() == name)
            return z;
    return -1;
}

void kundenMitAuftraegen(OffeneDatenbank& d, int zeilen)
{
    d.tabelle(T("Kunden"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 40}, {T("PLZ"), dao::dbText, 10}});
    d.index(T("Kunden"), T("PrimaryKey"), {T("+Nr")}, true);
    d.index(T("Kunden"), T("PLZName"), {T("-PLZ"), T("+Name")}, false);
    d.tabelle(T("Auftraege"), {{T("ANr"), dao::dbLong, 0}, {T("KdNr"), dao::dbLong, 0}});
    d.tabelle(T("Gebiete"), {{T("Gebiet"), dao::dbLong, 0}, {T("Bezeichnung"), dao::dbText, 30}});
    d.index(T("Gebiete"), T("PrimaryKey"), {T("+Gebiet")}, true);
    d.db().Execute(T("INSERT INTO Gebiete (Gebiet, Bezeichnung) VALUES (1, 'Nord')"), dao::dbFailOnError);
    // Kunden is the base side of one relation and the foreign side of another.
    d.relation(T("KundenAuftraege"), T("Kunden"), T("Nr"), T("Auftraege"), T("KdNr"), dao::dbRelationDeleteCascade);
    sqlite3* h = d.db().handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(h,
                 QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO Kunden (Nr, Name, PLZ) SELECT i, 'Kunde ' || i, CAST(10000 + i AS TEXT) FROM n")
                     .arg(zeilen)
                     .toUtf8()
                     .constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(h, "INSERT INTO Auftraege (ANr, KdNr) SELECT Nr, Nr FROM Kunden WHERE Nr % 10 = 0", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}
} // namespace

void TestTabellenstruktur::init() { dao::DBEngine::ClearErrors(); }

void TestTabellenstruktur::neueTabelleBekommtFreienNamen()
{
    OffeneDatenbank d;
    d.tabelle(T("Kunden"), {{T("Nr"), dao::dbLong, 0}});
    d.tabelle(T("Kunden1"), {{T("Nr"), dao::dbLong, 0}});
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbOK, T("Neuer Tabellenname: Kunden2"));
    imEditor(T("Kunden"), 2, [](F& f) {
        QCOMPARE(f.windowTitle(), T("Tabellenstruktur neu erstellen"));
        QVERIFY(!f.Command1[1]->isEnabled());
        QVERIFY(!f.TDBGrid1[0]->isEnabled());
        f.Text1_0->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(f.Text1_0->hasFocus(), 20000);
        QTest::keyClicks(f.Text1_0, T("Kunden"));
        QTest::keyClick(f.Text1_0, Qt::Key_Return);  // Enter moves on: the name is taken
        QTRY_COMPARE(f.Text1_0->text(), T("Kunden2"));
        QTRY_VERIFY(f.TDBGrid1[0]->AddNewMode() == 2);  // the first field row has begun
        QCOMPARE(f.TDBGrid1[0]->columns()[F::spName]->Value().toString(), T("Neufeld0"));
        QVERIFY(!gDatenbank->GetTableDefs().Contains(T("Kunden2")));
        QVERIFY(f.TDBGrid1[0]->Update());
        QVERIFY(!f.NeueTabelle());
    });
    SKRIPT_ERFUELLT(skript);
    auto& td = d.db().GetTableDefs()[T("Kunden2")];
    QCOMPARE(td.GetFields().Count(), 1);
    QCOMPARE(td.GetFields()[0].Name(), T("Neufeld0"));
    QCOMPARE(td.GetFields()[0].Type(), int(dao::dbText));
    QCOMPARE(td.GetFields()[0].Size(), 50);
    QVERIFY(td.GetFields()[0].AllowZeroLength());
    d.dateiPruefen();
}

void TestTabellenstruktur::aenderungenOhneFrage()
{
    OffeneDatenbank d;
    d.tabelle(T("Kunden"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 40}});
    d.db().Execute(T("INSERT INTO Kunden (Nr, Name) VALUES (1, 'Meier')"), dao::dbFailOnError);
    d.programmStarten();
    Antwortskript skript;  // no box at all
    imEditor(T("Kunden"), 1, [](F& f) {
        QCOMPARE(f.windowTitle(), T("Tabellenstruktur \u00e4ndern"));
        TDBGrid* g = f.TDBGrid1[0];
        const int z = feldZeile(f, T("Name"));
        zelleTippen(g, z, F::spName, T("Nachname"));
        zelleTippen(g, z, F::spVorgabe, T("\"unbekannt\""));
        zelleTippen(g, z, F::spPruefung, T("<> 'x'"));
        zelleTippen(g, z, F::spFehlertext, T("Kein x"));
        QVERIFY(g->setCol(F::spErforderlich));
        QTest::keyClick(g, Qt::Key_Space);
        QVERIFY(g->Update());
    });
    SKRIPT_ERFUELLT(skript);
    d.db().GetTableDefs().Refresh();
    auto& f = d.db().GetTableDefs()[T("Kunden")].GetFields()[T("Nachname")];
    QCOMPARE(f.DefaultValue(), T("\"unbekannt\""));
    QCOMPARE(f.ValidationRule(), T("<> 'x'"));
    QCOMPARE(f.ValidationText(), T("Kein x"));
    QVERIFY(f.Required());
    QCOMPARE(f.Type(), int(dao::dbText));
    QCOMPARE(d.roh(T("SELECT Nachname FROM Kunden")), T("Meier"));
    d.dateiPruefen();
}

void TestTabellenstruktur::textNachLongBeiHunderttausendZeilen()
{
    OffeneDatenbank d;
    kundenMitAuftraegen(d, 100000);
    // Kunden also is the foreign side of a relation to Gebiete, so it has relations on both sides.
    d.db().GetTableDefs()[T("Kunden")].GetFields().Append(d.db().CreateField(T("Gebiet"), dao::dbLong));
    d.relation(T("GebietKunden"), T("Gebiete"), T("Gebiet"), T("Kunden"), T("Gebiet"));
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbYes, T("grundlegende Eigenschaften"));
    imEditor(T("Kunden"), 1, [](F& f) {
        TDBGrid* g = f.TDBGrid1[0];
        const int z = feldZeile(f, T("PLZ"));
        zelleTippen(g, z, F::spTyp, T("Long"));
        QVERIFY(g->setCol(F::spVorgabe));
        // The type cell set what a Long implies.
        QCOMPARE(g->columns()[F::spGroesse]->Value().toInt(), 4);
        QCOMPARE(g->columns()[F::spFeldgroesse]->Value().toInt(), -1);
        QCOMPARE(g->columns()[F::spNullwert]->Value().toBool(), false);
        QVERIFY(g->Update());
    });
    SKRIPT_ERFUELLT(skript);
    d.db().GetTableDefs().Refresh();
    auto& kd = d.db().GetTableDefs()[T("Kunden")];
    QCOMPARE(kd.GetFields()[T("PLZ")].Type(), int(dao::dbLong));
    QCOMPARE(kd.GetFields().Count(), 4);
    QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden")), T("100000"));
    QCOMPARE(d.roh(T("SELECT typeof(PLZ) || ' ' || sum(PLZ) FROM Kunden")), T("integer 6000050000"));
    QCOMPARE(kd.GetIndexes()[T("PLZName")].FieldsText(), T("-PLZ;+Name"));
    QVERIFY(kd.GetIndexes()[T("PrimaryKey")].Primary());
    QCOMPARE(d.db().GetRelations().Count(), 2);
    // Both relations still hold: a customer of an unknown region is refused, a deleted customer takes its orders along.
    QVERIFY(d.roh(T("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'Kunden'")).toInt() >= 4);
    bool abgelehnt = false;
    try {
        d.db().Execute(T("UPDATE Kunden SET Gebiet = 9 WHERE Nr = 1"), dao::dbFailOnError);
    } catch (const DaoError& e) {
        abgelehnt = e.Number == 3201;
    }
    QVERIFY(abgelehnt);
    d.db().Execute(T("DELETE FROM Kunden WHERE Nr = 10"), dao::dbFailOnError);
    QCOMPARE(d.roh(T("SELECT count(*) FROM Auftraege WHERE KdNr = 10")), T("0"));
    d.dateiPruefen();
}

// A narrower text field: the question names how many values are too long and the first one's
// record; No keeps the field, Yes cuts them to the new size.
void TestTabellenstruktur::textfeldEnger()
{
    OffeneDatenbank d;
    kundenMitAuftraegen(d, 50);
    const QByteArray vorher = d.pruefsumme();
    d.programmStarten();
    Antwortskript skript;
    const QString frage = T("41 Werte sind l\u00e4nger als 7 Zeichen, z. B. Nr 10.\n\nSollen diese Werte auf 7 Zeichen gek\u00fcrzt werden?");
    skript.erwarte(T("MsgBox"), vbYes, T("grundlegende"));
    skript.erwarte(T("MsgBox"), vbNo, frage);
    skript.erwarte(T("MsgBox"), vbYes, T("grundlegende"));
    skript.erwarte(T("MsgBox"), vbYes, frage);
    imEditor(T("Kunden"), 1, [&](F& f) {
        TDBGrid* g = f.TDBGrid1[0];
        zelleTippen(g, feldZeile(f, T("Name")), F::spGroesse, T("7"));
        QVERIFY(g->setCol(F::spVorgabe));
        QVERIFY(!g->Update());  // No: the row stays in editing, the table as it was
        QCOMPARE(d.pruefsumme(), vorher);
        QVERIFY(g->Update());
    });
    SKRIPT_ERFUELLT(skript);
    d.db().GetTableDefs().Refresh();
    QCOMPARE(d.db().GetTableDefs()[T("Kunden")].GetFields()[T("Name")].Size(), 7);
    QCOMPARE(d.roh(T("SELECT Name FROM Kunden WHERE Nr = 10")), T("Kunde 1"));
    QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden WHERE length(Name) = 7")), T("50"));
    d.dateiPruefen();
}

void TestTabellenstruktur::umbauMitNichtWandelbaremWert()
{
    OffeneDatenbank d;
    kundenMitAuftraegen(d, 50);
    d.db().Execute(T("UPDATE Kunden SET PLZ = 'D-5300' WHERE Nr = 7"), dao::dbFailOnError);
    const QByteArray vorher = d.pruefsumme();
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbYes, T("grundlegende"));
    // The message names the field and the record that holds the value.
    skript.erwarte(T("MsgBox"), vbOK,
                   T("Fehler bei der Struktur\u00e4nderung!\n\nFehler: 3421\nBeschreibung: Datentypkonvertierungsfehler im Feld 'PLZ'. "
                     "Erster betroffener Datensatz: Nr 7 (Wert 'D-5300')."));
    imEditor(T("Kunden"), 1, [](F& f) {
        TDBGrid* g = f.TDBGrid1[0];
        zelleTippen(g, feldZeile(f, T("PLZ")), F::spTyp, T("Long"));
        QVERIFY(!g->Update());  // the save is cancelled, the row stays in editing
        QVERIFY(g->DataChanged());
        g->setDataChanged(false);
    });
    SKRIPT_ERFUELLT(skript);
    QCOMPARE(d.pruefsumme(), vorher);
    QCOMPARE(d.db().GetTableDefs()[T("Kunden")].GetFields()[T("PLZ")].Type(), int(dao::dbText));
    d.dateiPruefen();
}

void TestTabellenstruktur::loeschenVonFeldernUndIndizes()
{
    OffeneDatenbank d;
    kundenMitAuftraegen(d, 5);
    d.db().GetTableDefs()[T("Kunden")].GetFields().Append(d.db().CreateField(T("Notiz"), dao::dbMemo));
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbYes, T("M\u00f6chten Sie das Feld:\n\nNr\n\nwirklich l\u00f6schen?"));
    skript.erwarte(T("MsgBox"), vbOK, T("Fehler beim L\u00f6schen des Feldes!"));
    skript.erwarte(T("MsgBox"), vbNo, T("Notiz"));
    skript.erwarte(T("MsgBox"), vbNo, T("Notiz"));
    skript.erwarte(T("MsgBox"), vbYes, T("Notiz"));
    skript.erwarte(T("MsgBox"), vbYes, T("M\u00f6chten Sie den Index:\n\nPLZName"));
    imEditor(T("Kunden"), 1, [](F& f) {
        TDBGrid* g = f.TDBGrid1[0];
        QVERIFY(g->setBookmark(feldZeile(f, T("Nr"))));
        f.Command1_Click(2);  // a field of a relation and the primary key: refused
        QVERIFY(g->setBookmark(feldZeile(f, T("Notiz"))));
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Delete);  // the grid's own deletion asks as well: No keeps it
        QTest::keyClick(g, Qt::Key_Delete, Qt::ShiftModifier);  // No again
        QVERIFY(feldZeile(f, T("Notiz")) >= 0);
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);  // Yes deletes it
        QCOMPARE(feldZeile(f, T("Notiz")), -1);
        TDBGrid* ix = f.TDBGrid1[1];
        for (int z = 0; z <= ix->Array()->UpperBound(1); ++z)
            if (ix->Array()->Value(z, 0).toString() == T("PLZName"))
                ix->setBookmark(z);
        f.Command1_Click(4);
    });
    SKRIPT_ERFUELLT(skript);
    auto& kd = d.db().GetTableDefs()[T("Kunden")];
    QVERIFY(kd.GetFields().Contains(T("Nr")));
    QVERIFY(!kd.GetFields().Contains(T("Notiz")));
    QVERIFY(!kd.GetIndexes().Contains(T("PLZName")));

    // The foreign key of a relation is refused at the foreign table.
    Antwortskript fremd;
    fremd.erwarte(T("MsgBox"), vbOK, T("Ein Fremdschl\u00fcssel kann leider nicht"));
    imEditor(T("Auftraege"), 1, [](F& f) {
        TDBGrid* ix = f.TDBGrid1[1];
        QVERIFY(ix->setBookmark(0));
        QCOMPARE(ix->Array()->Value(0, 0).toString(), T("KundenAuftraege"));
        f.Command1_Click(4);
    });
    SKRIPT_ERFUELLT(fremd);
    QVERIFY(d.db().GetTableDefs()[T("Auftraege")].GetIndexes().Contains(T("KundenAuftraege")));
    d.dateiPruefen();
}

void TestTabellenstruktur::indexMitAufUndAbsteigendenFeldern()
{
    OffeneDatenbank d;
    d.tabelle(T("Termine"), {{T("Name"), dao::dbText, 30}, {T("Datum"), dao::dbDate, 0}, {T("Notiz"), dao::dbMemo, 0}});
    d.index(T("Termine"), T("PrimaryKey"), {T("+Name"), T("+Datum")}, true);
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbOK, T("Fehler beim Hinzuf\u00fcgen des Index!\n\nFehler: 3283"));
    imEditor(T("Termine"), 1, [](F& f) {
        wennOffen<frmIndexNeu>([](frmIndexNeu& x) {
            QCOMPARE(x.List1->count(), 2);  // the memo is not offered
            QVERIFY(!x.Command1[1]->isEnabled());
            QTest::keyClicks(x.Text1[0], T("NameDatum"));
            x.List1->setCurrentRow(0);
            x.List1->setFocus();
            QTest::keyClick(x.List1, Qt::Key_Return);
            x.List1->setCurrentRow(1);
            QTest::keyClick(x.List1, Qt::Key_Return);
            QCOMPARE(x.Text1[1]->text(), T("+Name;+Datum"));
            x.Text1[1]->setText(T("+Name; - Datum"));
            QVERIFY(x.Command1[1]->isEnabled());
            x.Command1_Click(1);
        });
        f.Command1_Click(3);
        QCOMPARE(f.TDBGrid1[1]->Array()->Value(1, 1).toString(), T("+Name;-Datum"));
        wennOffen<frmIndexNeu>([](frmIndexNeu& x) {
            x.Text1[0]->setText(T("Zweiter"));
            x.Text1[1]->setText(T("+Datum"));
            x.Check1[3]->setChecked(true);
            QVERIFY(x.Check1[4]->isChecked() && x.Check1[5]->isChecked());
            x.Command1_Click(1);
        });
        f.Command1_Click(3);
        QCOMPARE(f.TDBGrid1[1]->Array()->Count(1), 2);
    });
    SKRIPT_ERFUELLT(skript);
    d.db().GetTableDefs().Refresh();
    auto& ix = d.db().GetTableDefs()[T("Termine")].GetIndexes()[T("NameDatum")];
    QCOMPARE(ix.FieldsText(), T("+Name;-Datum"));
    QVERIFY(d.roh(T("SELECT sql FROM sqlite_master WHERE name LIKE 'Termine.NameDatum%'")).contains(T("DESC")));
    d.dateiPruefen();
}

void TestTabellenstruktur::tabelleUmbenennen()
{
    OffeneDatenbank d;
    kundenMitAuftraegen(d, 3);
    d.db().CreateQueryDef(T("Orte"), T("SELECT Kunden.Name, PLZ FROM Kunden WHERE Nr > 1"));
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbOK, T("Fehler bei der Vergabe des Tabellennamens!\n\nFehler: 3010"));
    imEditor(T("Kunden"), 1, [](F& f) {
        f.Text1_0->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(f.Text1_0->hasFocus(), 20000);
        f.Text1_0->setText(T("Auftraege"));  // another table's name: refused, the old name returns
        f.TDBGrid1[0]->setFocus();
        QTRY_COMPARE(f.Text1_0->text(), T("Kunden"));
        QTRY_VERIFY_WITH_TIMEOUT(f.Text1_0->hasFocus(), 20000);  // the box takes the focus back
        f.Text1_0->setText(T("Kundschaft"));
        f.TDBGrid1[0]->setFocus();
        QTRY_VERIFY(gDatenbank->GetTableDefs().Contains(T("Kundschaft")));
    });
    SKRIPT_ERFUELLT(skript);
    QVERIFY(d.db().GetTableDefs().Contains(T("Kundschaft")));
    QCOMPARE(d.db().GetRelations()[T("KundenAuftraege")].Table(), T("Kundschaft"));
    QCOMPARE(d.db().GetQueryDefs()[T("Orte")].SQL(), T("SELECT [Kundschaft].Name, PLZ FROM [Kundschaft] WHERE Nr > 1"));
    auto rs = d.db().OpenRecordset(T("Orte"));
    rs->MoveLast();
    QCOMPARE(rs->RecordCount(), 2LL);
    d.dateiPruefen();
}

void TestTabellenstruktur::zellpruefungen()
{
    OffeneDatenbank d;
    d.tabelle(T("T"), {{T("A"), dao::dbText, 20}});
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbOK, T("Eine Leereingabe ist nicht zul\u00e4ssig!"));
    skript.erwarte(T("MsgBox"), vbOK, T("Die Eingabe muss numerisch sein!"));
    skript.erwarte(T("MsgBox"), vbOK, T("zwischen 0 und 255"));
    skript.erwarte(T("MsgBox"), vbYes, T("grundlegende"));
    imEditor(T("T"), 1, [](F& f) {
        TDBGrid* g = f.TDBGrid1[0];
        zelleTippen(g, 0, F::spGroesse, QString());
        QVERIFY(!g->setCol(F::spVorgabe));
        zelleTippen(g, 0, F::spGroesse, T("256"));
        QVERIFY(!g->setCol(F::spVorgabe));
        zelleTippen(g, 0, F::spGroesse, T("255"));
        QVERIFY(g->setCol(F::spVorgabe));
        QVERIFY(g->Update());
        // A Memo type locks the size cells and opens zero-length and validation.
        f.SpaltenSperren(dao::dbMemo);
        QVERIFY(g->columns()[F::spGroesse]->Locked());
        QVERIFY(g->columns()[F::spFeldgroesse]->Locked());
        QVERIFY(g->columns()[F::spAutomatik]->Locked());
        QVERIFY(!g->columns()[F::spNullwert]->Locked());
        QVERIFY(!g->columns()[F::spPruefung]->Locked());
        QCOMPARE(f.FeldnameEindeutig(T("A")), T("A0"));
    });
    SKRIPT_ERFUELLT(skript);
    QCOMPARE(d.db().GetTableDefs()[T("T")].GetFields()[T("A")].Size(), 255);
}

// The fields grid by mouse and keys: a click makes the clicked cell current also where the
// old row locked its column, and Enter and Tab in the open type list take the entry and move on.
void TestTabellenstruktur::gitterMitMausUndTasten()
{
    OffeneDatenbank d;
    d.tabelle(T("Kunden"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 40}, {T("PLZ"), dao::dbText, 10}});
    d.programmStarten();
    Antwortskript skript;  // no box at all
    imEditor(T("Kunden"), 1, [](F& f) {
        TDBGrid* g = f.TDBGrid1[0];
        // The grids hold their own columns only (no empty ones behind the scroll bar).
        QCOMPARE(g->columns().Count(), 11);
        QCOMPARE(f.TDBGrid1[1]->columns().Count(), 7);
        QCOMPARE(g->Bookmark().toInt(), 0);  // Nr, a Long: its size cell is locked
        QVERIFY(g->columns()[F::spGroesse]->Locked());
        zelleKlicken(g, 1, F::spGroesse);
        QCOMPARE(g->Bookmark().toInt(), 1);
        QCOMPARE(g->Col(), int(F::spGroesse));
        QTest::keyClicks(g, T("20"));
        QCOMPARE(g->columns()[F::spGroesse]->Text(), T("20"));
        QCOMPARE(g->columns()[F::spName]->Text(), T("Name"));
        QTest::keyClick(g, Qt::Key_Escape);  // the typing taken back
        QVERIFY(!g->DataChanged());

        // A new field: its type chosen in the open list, taken by Enter, then by Tab.
        struct Fall {
            Qt::Key taste;
            const char* typ;
            int groesse;
        };
        // Keys go where the user's keys go: to the control with the focus.
        auto taste = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        for (const Fall& fall : {Fall{Qt::Key_Return, "Long", 4}, Fall{Qt::Key_Tab, "Datum/Zeit", 8}}) {
            // (offscreen, a closed list leaves no window active; a desktop gives it back)
            f.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&f));
            taste(Qt::Key_F9);
            QTRY_COMPARE(g->AddNewMode(), 2);
            taste(Qt::Key_Tab);
            QCOMPARE(g->Col(), int(F::spTyp));
            taste(Qt::Key_F4);
            QComboBox* liste = offeneListe(g);
            QVERIFY(liste);
            const int ziel = liste->findText(T(fall.typ));
            while (liste->view()->currentIndex().row() != ziel)
                QTest::keyClick(liste->view(), liste->view()->currentIndex().row() < ziel ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(liste->view(), fall.taste);
            QVERIFY(!offeneListe(g));
            QCOMPARE(g->Col(), int(F::spGroesse));
            QCOMPARE(g->columns()[F::spTyp]->Text(), T(fall.typ));
            QCOMPARE(g->columns()[F::spGroesse]->Value().toInt(), fall.groesse);
            QVERIFY(g->isAncestorOf(f.focusWidget()) || f.focusWidget() == g);
            // Tab on the grid itself goes on in the row too.
            taste(Qt::Key_Tab);
            QCOMPARE(g->Col(), int(F::spPosition));
            QVERIFY(g->isAncestorOf(f.focusWidget()) || f.focusWidget() == g);
            QVERIFY(g->Update());
        }
    });
    SKRIPT_ERFUELLT(skript);
    auto& td = d.db().GetTableDefs()[T("Kunden")];
    td.GetFields().Refresh();
    QCOMPARE(td.GetFields()[T("Name")].Size(), 40);
    QCOMPARE(td.GetFields().Count(), 5);
    QCOMPARE(td.GetFields()[3].Type(), int(dao::dbLong));
    QCOMPARE(td.GetFields()[4].Type(), int(dao::dbDate));
    d.dateiPruefen();
}

// Name and type changed in one row, the rebuild question answered No: the name is already
// the field's (it is applied in place), and after Esc the row shows the field as the table has it.
void TestTabellenstruktur::abgelehnterUmbauZeigtDasFeld()
{
    OffeneDatenbank d;
    d.tabelle(T("Kunden"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 40}});
    d.db().Execute(T("INSERT INTO Kunden (Nr, Name) VALUES (1, 'Meier')"), dao::dbFailOnError);
    d.programmStarten();
    Antwortskript skript;
    skript.erwarte(T("MsgBox"), vbNo, T("grundlegende Eigenschaften"));
    imEditor(T("Kunden"), 1, [](F& f) {
        TDBGrid* g = f.TDBGrid1[0];
        const int z = feldZeile(f, T("Name"));
        zelleTippen(g, z, F::spName, T("Nachname"));
        zelleTippen(g, z, F::spTyp, T("Long"));
        QVERIFY(!g->Update());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(g), Qt::Key_Escape);
        const QString tabelle = f.Tabelle()->GetFields()[1].Name();
        QCOMPARE(g->Array()->Value(z, F::spName).toString(), tabelle);
        QCOMPARE(g->columns()[F::spName]->CellText(z), tabelle);
        QCOMPARE(g->columns()[F::spTyp]->CellValue(z).toInt(), int(dao::dbText));
    });
    SKRIPT_ERFUELLT(skript);
    QCOMPARE(d.roh(T("SELECT group_concat(name) FROM pragma_table_info('Kunden')")), T("Nr,Nachname"));
    QCOMPARE(d.roh(T("SELECT Nachname FROM Kunden")), T("Meier"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestTabellenstruktur t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_tabellenstruktur.moc"
