// The data centre's commands on a customer database: a double click opens the data sheet of a
// table and of a table view, a placeholder row explains itself, and the context menu deletes a
// view file and a stored query after their questions (checked on disk and in the database).
#include "Kundendatenbank.h"

#include "Dateien.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ZentraleBefehle.h"
#include "mainwindow/frmZentrale.h"
#include "queries/frmAbfrage.h"
#include "startup/Definitionsdateien.h"
#include "tableview/frmTabelle.h"

#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

// Drives the data centre's list through a real main window and checks what a double click or menu
// command leaves behind. Before a test, init builds a fresh database, a view file and the window;
// cleanup takes them down afterwards. A test finds its row by kind and display text, makes it
// current and triggers the command. An Antwortskript must hold its expected dialogs before the
// trigger, because they come up while the command runs, and is asked afterwards whether it was
// fulfilled.
class TestZentraleBefehle : public QObject {
    Q_OBJECT
    std::unique_ptr<Kundendatenbank> m_db;
    std::unique_ptr<frmMain> m_haupt;
    QString m_ansicht;

    // The first match from the top counts, and a fragment is enough: "Kundenliste" finds
    // "Kundenliste Bonn". No match gives -1, which doppelklick refuses and kontextmenueLoescht
    // uses to show that a row has gone.
    int zeileVon(const QString& art, const QString& anzeigeEnthaelt)
    {
        frmZentrale* z = frmZentrale::Instanz();
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            if (z->Art(i) == art && z->Anzeige(i).contains(anzeigeEnthaelt))
                return i;
        return -1;
    }
    // A failed QVERIFY returns from this helper but not from the calling test, which runs on with
    // the failure recorded. The row must be current before the signal goes out, since DblClick
    // carries no row number.
    void doppelklick(int zeile)
    {
        frmZentrale* z = frmZentrale::Instanz();
        QVERIFY(zeile >= 0);
        QVERIFY(z->setAktuelleZeile(zeile));
        emit z->Grid()->DblClick();
    }
    QList<frmTabelle*> datenblaetter() const { return m_haupt->MDIBereich()->findChildren<frmTabelle*>(); }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_db = std::make_unique<Kundendatenbank>();
        m_ansicht = m_db->ordner.filePath(QStringLiteral("Firma_DATORA_Liste.TSK"));
        // The filter on Bonn is why this view shows 3 records where the plain table shows 6; the
        // caption Kunde is read back from column 0. The file has to exist before ListenRefresh for
        // its row to be found.
        QVERIFY(AnsiDateiSchreiben(m_ansicht, QStringLiteral("ZT-Tabelle: Kundenliste Bonn\r\nSQL: SELECT * FROM Kunden WHERE Ort = 'Bonn'\r\n"
                                                             "Spalte: ;Kunde;Name;2000;0;1;;;0\r\n")));
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        QVERIFY(frmZentrale::Laden());
        frmZentrale::Instanz()->ListenRefresh();
    }
    void cleanup()
    {
        // subWindowList returns a list of its own, so deleting windows does not disturb the loop.
        // The sheets with their recordsets go before the main window, and the database goes last.
        for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
            delete s;
        m_haupt.reset();
        m_db.reset();
    }

    void doppelklickOeffnetDatenblaetter()
    {
        doppelklick(zeileVon(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden")));
        QCOMPARE(datenblaetter().size(), 1);
        frmTabelle* standard = datenblaetter().first();
        QCOMPARE(standard->windowTitle(), QStringLiteral("Standard-Tabelle Kunden"));
        QCOMPARE(standard->Recordset()->RecordCount(), 6LL);

        doppelklick(zeileVon(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Kundenliste Bonn")));
        QCOMPARE(datenblaetter().size(), 2);
        // The order of findChildren is not relied on: the view's sheet is whichever of the two is
        // not the standard one.
        frmTabelle* entwurf = datenblaetter().last() == standard ? datenblaetter().first() : datenblaetter().last();
        QCOMPARE(entwurf->windowTitle(), QStringLiteral("Kundenliste Bonn"));
        QCOMPARE(entwurf->Recordset()->RecordCount(), 3LL);
        QCOMPARE(entwurf->Grid()->columns()[0]->Caption(), QStringLiteral("Kunde"));

        // A stored query opens in the query window, its parameter waiting in the parameter grid.
        Antwortskript skript;
        doppelklick(zeileVon(QStringLiteral("Tabellen-Abfrage"), QStringLiteral("NachOrt")));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // Still 2, because a query opens a frmAbfrage and adds no data sheet.
        QCOMPARE(datenblaetter().size(), 2);
        QCOMPARE(m_haupt->MDIBereich()->findChildren<frmAbfrage*>().size(), 1);
    }

    void platzhalterErklaertSich()
    {
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("indem Sie eine Standard-Maske-Zeile\naktivieren und dann den Schalter 'Neu' betätigen."));
        doppelklick(zeileVon(QStringLiteral("Benutzer-Maske"), QStringLiteral("<noch keine")));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(datenblaetter().size(), 0);
    }

    void kontextmenueLoescht()
    {
        frmZentrale* z = frmZentrale::Instanz();
        // No on the question keeps the file.
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QStringLiteral("Benutzer-Tabelle Löschen"));
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Möchten Sie diese Datei löschen?"));
            QVERIFY(z->setAktuelleZeile(zeileVon(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Kundenliste"))));
            ZentraleObjektMenueZeigen(*z);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QVERIFY(QFile::exists(m_ansicht));
        }
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QStringLiteral("Benutzer-Tabelle Löschen"));
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("\n\nBitte nochmal bestätigen!"));
            QVERIFY(z->setAktuelleZeile(zeileVon(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Kundenliste"))));
            ZentraleObjektMenueZeigen(*z);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QVERIFY(!QFile::exists(m_ansicht));
            // The test does not refresh the list itself, so the command must have removed the row
            // along with the file.
            QCOMPARE(zeileVon(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Kundenliste")), -1);
        }
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QStringLiteral("Abfrage Löschen"));
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Möchten Sie diese Abfrage löschen?\n\nNachOrt\n\nBitte nochmal bestätigen!"));
            QVERIFY(z->setAktuelleZeile(zeileVon(QStringLiteral("Tabellen-Abfrage"), QStringLiteral("NachOrt"))));
            ZentraleObjektMenueZeigen(*z);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        // The program's own connection is closed first; the two checks below go through m_db and
        // so see what is stored, not what the program holds in memory.
        gDatenbank->Close();
        // Searching the stored SQL for the parameter's text, not the query's name, would also find
        // a copy left under another name.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE sql LIKE '%Welcher Ort%'")), QStringLiteral("0"));
        QVERIFY(!m_db->engine.Workspaces(0).OpenDatabase(m_db->pfad)->GetQueryDefs().Contains(QStringLiteral("NachOrt")));
    }

    void platzhalterMenueOhneLoeschen()
    {
        frmZentrale* z = frmZentrale::Instanz();
        Antwortskript skript;
        skript.erwarte(QStringLiteral("Popup"), QStringLiteral("Zurück"));
        QVERIFY(z->setAktuelleZeile(zeileVon(QStringLiteral("Benutzer-Maske"), QStringLiteral("<noch keine"))));
        ZentraleObjektMenueZeigen(*z);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // The check of erfuellt() comes first because first() needs a non-empty list, and a
        // fulfilled script means the popup was shown.
        QVERIFY(!skript.gezeigt().first().text.contains(QStringLiteral("Löschen")));
    }
};

QTEST_MAIN(TestZentraleBefehle)
#include "tst_zentrale_befehle.moc"
