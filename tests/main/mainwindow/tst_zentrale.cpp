// The data centre's list as it appears when a database opens: its order and placeholder rows,
// definition files beside the database with their titles, the filter boxes kept across a
// restart, type-ahead, and the refresh after something new appears.
#include "Umgebung.h"

#include "Dateien.h"
#include "startup/Fenster.h"

#include <QCheckBox>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "TDBGrid.h"

using namespace umgebung;

namespace {
// Joins kind and display text of each row, so one comparison covers the order, the grouping and
// the wording of the whole list.
QStringList zeilen(const frmZentrale& z)
{
    QStringList liste;
    for (int i = 0; i < z.Zeilenanzahl(); ++i)
        liste << z.Art(i) + QStringLiteral(" | ") + z.Anzeige(i);
    return liste;
}

// The first line is the keyword directly followed by the title; the second is there to show that
// it stays out of the title. A failed write is recorded as a test failure but returns only from
// this helper, so the calling test goes on.
void definitionSchreiben(const QString& pfad, const QString& kennwort, const QString& titel)
{
    QVERIFY(AnsiDateiSchreiben(pfad, kennwort + titel + QStringLiteral("\r\nZeile 2\r\n")));
}
} // namespace

// Each test lays down its files in a fresh folder, starts the program on a database and looks at
// the one frmZentrale instance. That pointer holds for one window only: after a restart or a
// reopened database it has to be fetched again through Instanz().
class TestZentrale : public QObject {
    Q_OBJECT

    QTemporaryDir m_basis;
    int m_lauf = 0;
    QString m_ordner;

    QString pfad(const QString& name) const { return m_ordner + QLatin1Char('/') + name; }

    // A database with the tables Kunden and Artikel, one select and one action query.
    QString beispiel()
    {
        // The file name matters: definition files belong to a database by the prefix made of its
        // base name, here "Kunden_DATORA_".
        const QString datei = pfad(QStringLiteral("Kunden.mdb"));
        datenbankAnlegen(datei);
        dao::DBEngine engine;
        auto db = engine.Workspaces(0).OpenDatabase(datei);
        // datenbankAnlegen() brings the table Kunden; Artikel is made as a copy of it. Creating it
        // second lets the tests see that the list sorts by name and not by creation.
        db->Execute(QStringLiteral("SELECT * INTO Artikel FROM Kunden"));
        db->CreateQueryDef(QStringLiteral("Alle Kunden"), QStringLiteral("SELECT * FROM Kunden"));
        // Never run; it exists so that the list can be seen to leave action queries out.
        db->CreateQueryDef(QStringLiteral("Aufr\u00e4umen"), QStringLiteral("DELETE FROM Artikel"));
        db->Close();
        return datei;
    }

private slots:
    void init()
    {
        // Set before vorbereiten() and before any call of pfad(), which builds every path of a
        // test from it.
        m_ordner = m_basis.filePath(QString::number(++m_lauf));
        vorbereiten(m_ordner);
    }
    void cleanup()
    {
        // Declared before beenden() so that a script is in place while the program shuts down,
        // often with a database still open.
        Antwortskript still;
        beenden();
    }

    void reihenfolgeUndPlatzhalter()
    {
        const QString datei = beispiel();
        // The part after "_DATORA_" becomes the name in the list and the title from the file
        // follows it: "Adressen : Umsätze 2003". The second file has the same form but the prefix
        // of another database, so it must not appear.
        definitionSchreiben(pfad(QStringLiteral("Kunden_DATORA_Adressen.msk")), QStringLiteral("ZT-Maske:"), QStringLiteral("Ums\u00e4tze 2003"));
        definitionSchreiben(pfad(QStringLiteral("Andere_DATORA_Fremd.MSK")), QStringLiteral("ZT-Maske:"), QStringLiteral("nicht dabei"));
        starten({QStringLiteral("MDB:") + datei});
        frmZentrale* z = frmZentrale::Instanz();
        QVERIFY(z && z->isVisible());
        QCOMPARE(z->windowTitle(), QStringLiteral("Datenzentrale: Kunden.mdb"));
        // Both tables appear twice, as mask and as table, which makes four rows; then come one
        // user mask, one placeholder for the group without files, and the select query.
        // "Aufräumen" is missing because it deletes.
        QCOMPARE(zeilen(*z), (QStringList{
                                 "Standard-Maske | Artikel", "Standard-Maske | Kunden", "Standard-Tabelle | Artikel",
                                 "Standard-Tabelle | Kunden", "Benutzer-Maske | Adressen : Ums\u00e4tze 2003",
                                 "Benutzer-Tabelle | <noch keine Benutzer-Tabelle vorhanden>", "Tabellen-Abfrage | Alle Kunden"}));
        // The key depends on the kind of row: the table name for a standard row, the full path for
        // a definition file, and nothing for a placeholder.
        QCOMPARE(z->Schluessel(1), QStringLiteral("Kunden"));
        QCOMPARE(z->Schluessel(4), pfad(QStringLiteral("Kunden_DATORA_Adressen.msk")));
        QVERIFY(z->IstPlatzhalter(5) && z->Schluessel(5).isEmpty());
        QVERIFY(!z->IstPlatzhalter(6));
        QVERIFY(z->TabellenVorhanden());
        QCOMPARE(z->Grid()->Caption(), QStringLiteral("Datenbankobjekte aus: Kunden.mdb  \u00c4nderbar: Ja  Format: Access 7.0/8.0"));
        QCOMPARE(z->AktuelleZeile(), 0);
        // Each group's rows carry its picture from the first list on (one style per group).
        QCOMPARE(z->Grid()->columns()[0]->CellStyleCount(), 5);
    }

    void leereDatenbankUndNurAktionsabfragen()
    {
        const QString datei = pfad(QStringLiteral("leer.mdb"));
        {
            // The inner block releases the engine and its objects before the program opens the
            // same file.
            dao::DBEngine engine;
            auto db = engine.Workspaces(0).CreateDatabase(datei);
            // A helper table, so that the action query is created while its table exists. It is
            // deleted again below, which leaves a database with no table and only a DELETE query.
            // DAO takes a table definition only with at least one field, hence the field before
            // the append.
            auto td = db->CreateTableDef(QStringLiteral("Weg"));
            td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
            db->GetTableDefs().Append(td);
            db->CreateQueryDef(QStringLiteral("Leeren"), QStringLiteral("DELETE FROM Weg"));
            db->GetTableDefs().Delete(QStringLiteral("Weg"));
            db->Close();
        }
        starten({QStringLiteral("MDB:") + datei});
        frmZentrale* z = frmZentrale::Instanz();
        QVERIFY(z);
        // Five groups, five placeholders: the action query does not count as an entry, so the
        // query group shows its placeholder too.
        QCOMPARE(zeilen(*z), (QStringList{"Standard-Maske | <noch keine Standard-Maske vorhanden>",
                                          "Standard-Tabelle | <noch keine Standard-Tabelle vorhanden>",
                                          "Benutzer-Maske | <noch keine Benutzer-Maske vorhanden>",
                                          "Benutzer-Tabelle | <noch keine Benutzer-Tabelle vorhanden>",
                                          "Tabellen-Abfrage | <noch keine Tabellen-Abfrage vorhanden>"}));
        QVERIFY(!z->TabellenVorhanden());
    }

    void filterBleibenUeberNeustart()
    {
        const QString datei = beispiel();
        starten({QStringLiteral("MDB:") + datei});
        frmZentrale* z = frmZentrale::Instanz();
        // Of the seven rows the four standard ones go, which leaves two user placeholders and the
        // query; switching off the queries as well leaves two.
        z->Filter(3)->click(); // "Standard" off
        QCOMPARE(zeilen(*z).first(), QStringLiteral("Benutzer-Maske | <noch keine Benutzer-Maske vorhanden>"));
        z->Filter(2)->click(); // "Abfragen" off
        QCOMPARE(z->Zeilenanzahl(), 2);
        beenden();
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("ZentraleAnzeigenStandard")), QStringLiteral("0"));
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("ZentraleAnzeigenMasken")), QStringLiteral("1"));

        starten({QStringLiteral("MDB:") + datei});
        z = frmZentrale::Instanz();
        // Boxes 2 and 3 come back unchecked, so the loop below clicks just 0, 1 and 4; a click on
        // the other two would switch them on again.
        QVERIFY(!z->Filter(3)->isChecked() && !z->Filter(2)->isChecked() && z->Filter(0)->isChecked());
        QCOMPARE(z->Zeilenanzahl(), 2);
        // With every box off the list is empty, and the caption still names the database.
        for (int i : {0, 1, 4})
            z->Filter(i)->click();
        QCOMPARE(z->Zeilenanzahl(), 0);
        QVERIFY(z->Grid()->Caption().startsWith(QStringLiteral("Datenbankobjekte aus: Kunden.mdb")));
    }

    void tippenSuchtUndSpringtUm()
    {
        const QString datei = pfad(QStringLiteral("a.mdb"));
        {
            dao::DBEngine engine;
            auto db = engine.Workspaces(0).CreateDatabase(datei);
            for (const char* name : {"Adressen", "Artikel", "Kunden"}) {
                auto td = db->CreateTableDef(QString::fromUtf8(name));
                td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
                db->GetTableDefs().Append(td);
            }
            db->Close();
        }
        // Written before the start, since the list takes its filters from the settings. With
        // tables, user definitions and queries off, the standard masks remain: three rows, one for
        // each table.
        SaveSetting(kApp, kS, QStringLiteral("ZentraleAnzeigenTabellen"), QStringLiteral("0"));
        SaveSetting(kApp, kS, QStringLiteral("ZentraleAnzeigenBenutzer"), QStringLiteral("0"));
        SaveSetting(kApp, kS, QStringLiteral("ZentraleAnzeigenAbfragen"), QStringLiteral("0"));
        starten({QStringLiteral("MDB:") + datei});
        frmZentrale* z = frmZentrale::Instanz();
        QCOMPARE(z->Zeilenanzahl(), 3);
        TDBGrid* grid = z->Grid();
        grid->setFocus();
        // The search begins below the current row and ignores case: from "Adressen" in row 0 an
        // "a" finds "Artikel". The next "a" passes "Kunden", wraps round and lands on "Adressen"
        // again. A letter without a match, like "x" below, leaves the row where it is.
        QTest::keyClicks(grid, QStringLiteral("a"));
        QCOMPARE(z->Anzeige(z->AktuelleZeile()), QStringLiteral("Artikel"));
        QTest::keyClicks(grid, QStringLiteral("a"));
        QCOMPARE(z->Anzeige(z->AktuelleZeile()), QStringLiteral("Adressen"));
        QTest::keyClicks(grid, QStringLiteral("K"));
        QCOMPARE(z->Anzeige(z->AktuelleZeile()), QStringLiteral("Kunden"));
        QTest::keyClicks(grid, QStringLiteral("x"));
        QCOMPARE(z->Anzeige(z->AktuelleZeile()), QStringLiteral("Kunden"));
    }

    void auffrischenNachNeuerDatei()
    {
        const QString datei = beispiel();
        starten({QStringLiteral("MDB:") + datei});
        frmZentrale* z = frmZentrale::Instanz();
        QCOMPARE(z->Zeilenanzahl(), 7);
        // Two files take the place of the one user table placeholder, so seven rows become 7 - 1 +
        // 2 = 8. The running program takes them in with ListenRefresh().
        definitionSchreiben(pfad(QStringLiteral("Kunden_DATORA_Liste.TSK")), QStringLiteral("ZT-Tabelle:"), QStringLiteral("Alle Kunden"));
        // The wrong keyword does not keep the file out of the list; it only costs the title, and
        // the row reads "kein Titel vorhanden".
        definitionSchreiben(pfad(QStringLiteral("Kunden_DATORA_Ohne.tsk")), QStringLiteral("Falsch:"), QString());
        // Row 6 is the query now and "Ohne" after the refresh: what is kept is the row number, not
        // the entry.
        QVERIFY(z->setAktuelleZeile(6));
        z->ListenRefresh();
        QCOMPARE(z->Zeilenanzahl(), 8);
        QCOMPARE(z->Anzeige(5), QStringLiteral("Liste : Alle Kunden"));
        QCOMPARE(z->Anzeige(6), QStringLiteral("Ohne : kein Titel vorhanden"));
        QCOMPARE(z->AktuelleZeile(), 6);
        // A shorter list keeps the last row.
        z->Filter(3)->click();
        // Without the four standard rows four are left, so 3 is the last. Once both files are gone
        // the placeholder returns, three rows remain, and the current row moves back to 2.
        QVERIFY(z->setAktuelleZeile(3));
        QFile::remove(pfad(QStringLiteral("Kunden_DATORA_Liste.TSK")));
        QFile::remove(pfad(QStringLiteral("Kunden_DATORA_Ohne.tsk")));
        z->ListenRefresh();
        QCOMPARE(z->Zeilenanzahl(), 3);
        QCOMPARE(z->AktuelleZeile(), 2);
    }

    void ueberschriftNachFormat()
    {
        starten();
        // For dBASE the folder is the database and each table a file in it, so the folder must
        // exist before the export writes KUNDEN there.
        QDir().mkpath(pfad(QStringLiteral("dbf")));
        const QString quelle = pfad(QStringLiteral("q.mdb"));
        datenbankAnlegen(quelle);
        {
            dao::DBEngine e;
            auto db = e.Workspaces(0).OpenDatabase(quelle);
            db->Execute(QStringLiteral("SELECT * INTO KUNDEN IN '' [dBASE IV;DATABASE=%1/] FROM Kunden").arg(pfad(QStringLiteral("dbf"))));
            db->Close();
        }
        // DatenbankOeffnen() takes no arguments; path and type are handed over in these two
        // globals and must both be set first. Type 3 goes with the dBASE file here, type 1 with
        // the .mdb files in the other tests.
        gDatenbankPfad = pfad(QStringLiteral("dbf/KUNDEN.dbf"));
        gDatenbankTyp = 3;
        DatenbankOeffnen();
        frmZentrale* z = frmZentrale::Instanz();
        QVERIFY(z);
        QVERIFY2(z->Grid()->Caption().endsWith(QStringLiteral("Format: dBASE IV")), qPrintable(z->Grid()->Caption()));
        QCOMPARE(z->Anzeige(0), QStringLiteral("KUNDEN"));
    }

    void schliessfeldSchliesstDieDatenbank()
    {
        const QString datei = beispiel();
        starten({QStringLiteral("MDB:") + datei});
        frmZentrale* z = frmZentrale::Instanz();
        QVERIFY(gDatenbank);
        // Closes the frame around the form, as its close box does, and not the form itself. The
        // form disappears through the event loop, hence the waiting check that follows.
        qobject_cast<QMdiSubWindow*>(z->parentWidget())->close();
        QTRY_VERIFY(!frmZentrale::Instanz());
        QVERIFY(!gDatenbank);
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("Datenbank")), QString());
        QVERIFY(!GetSetting(kApp, kS, QStringLiteral("frmZentrale")).isEmpty());
        // Shown again by the main window's command, on the database opened anew.
        gDatenbankPfad = datei;
        gDatenbankTyp = 1;
        DatenbankOeffnen();
        QVERIFY(frmZentrale::Instanz());
        // The counterpart to the close above: there the database went with the window, here only
        // the window goes, and the menu command can bring it back.
        FensterEntladen(frmZentrale::Instanz());
        QVERIFY(gDatenbank); // unloading by the program leaves the database open
        klicken("Bearbeiten", QStringLiteral("bearbeitendatenzentrale"));
        QVERIFY(frmZentrale::Instanz() && frmZentrale::Instanz()->isVisible());
    }

    void ueberschriftBeiGrosserSchrift()
    {
        // At a 12 pt window font in a narrow window the caption line wraps instead of being cut.
        starten({QStringLiteral("MDB:") + beispiel()});
        frmZentrale* z = frmZentrale::Instanz();
        TDBGrid* g = z->findChild<TDBGrid*>();
        QFont schrift = g->font();
        schrift.setPointSize(12);
        g->setFont(schrift);
        // First measured wide, where the caption has room, then narrow with the same font and
        // height. A caption that wraps pushes the first row down, so only the two positions are
        // compared and no pixel value depends on the installed font.
        g->resize(1400, g->height());
        const double breit = g->RowTop(0);
        g->resize(260, g->height());
        QVERIFY2(g->RowTop(0) > breit, qPrintable(QStringLiteral("%1 / %2").arg(g->RowTop(0)).arg(breit)));
    }

    void knopfSchliessenNimmtDenRahmenMit()
    {
        const QString datei = beispiel();
        starten({QStringLiteral("MDB:") + datei});
        QMdiArea* bereich = frmMain::Instanz()->findChild<QMdiArea*>();
        QVERIFY(bereich);
        // The second round closes a window that was reopened after the first close, so a frame
        // left behind would show in the count of subwindows.
        for (int runde = 0; runde < 2; ++runde) {
            // Must exist before the click, because the question is asked and answered while the
            // click is being handled.
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QString::fromUtf8("Möchten Sie die aktuelle Datenbank schließen?"));
            QTest::mouseClick(frmZentrale::Instanz()->Knopf(3), Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QVERIFY(!gDatenbank);
            // The database is closed as soon as the click returns, but the frame may need the
            // event loop to go, so this check waits.
            QTRY_COMPARE(bereich->subWindowList().size(), 0);
            QCOMPARE(frmMain::Instanz()->Hilfe(), QStringLiteral("Bereit"));
            gDatenbankPfad = datei;
            gDatenbankTyp = 1;
            DatenbankOeffnen();
            QCOMPARE(bereich->subWindowList().size(), 1);
            QCOMPARE(bereich->subWindowList().first()->widget(), frmZentrale::Instanz());
        }
    }
};

QTEST_MAIN(TestZentrale)
#include "tst_zentrale.moc"
