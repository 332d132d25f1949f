// The main window's own commands, clicked as the user clicks them in the running program:
// compaction and repair, transactions, the options dialog behind its password, the view,
// window and help commands, and the entry points of windows still to come.
#include "Umgebung.h"
#include "mainwindow/HauptfensterLayout.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Aktionspasswoerter.h"
#include "startup/Datenbank.h"
#include "tableview/frmTabelle.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include "ActiveBar2.h"
#include "Dao.h"
#include "Einstellungen.h"
#include "Hilfefenster.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "TDBGrid.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTextBrowser>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <sqlite3.h>

using namespace dao;

namespace {
const QString kApp = gAnwendungsTitel;
const QString kS = QStringLiteral("Settings");

// Works on the file directly through SQLite, past the program's own database layer. Errors are not
// reported; a test notices them by the missing data.
void roh(const QString& pfad, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(pfad).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// Reads through a connection of its own, so it sees what has been committed to the file and not
// the changes of a transaction still open in the program. A failed statement or a result without
// rows gives an empty string.
QString rohWert(const QString& pfad, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(pfad).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    QString wert;
    // The text is copied into the QString here because SQLite's pointer is no longer valid once
    // the statement is finalized.
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        wert = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    // The statement goes before the connection: sqlite3_close() refuses to close while one is
    // left. Finalizing a null statement does nothing.
    sqlite3_finalize(s);
    sqlite3_close(h);
    return wert;
}

// A database with "Kunden" of `zeilen` rows, every second one deleted.
void datenbankAnlegen(const QString& pfad, int zeilen)
{
    {
        DBEngine engine;
        DatabasePtr db = engine.Workspaces(0).CreateDatabase(pfad);
        auto td = db->CreateTableDef(QStringLiteral("Kunden"));
        td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dbLong));
        td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dbText, 200));
        db->GetTableDefs().Append(td);
        // Closed, and the engine gone with the block, before the rows are written through a second
        // connection.
        db->Close();
    }
    // The recursion counts from 1 to `zeilen`, and each name carries the number padded to 150
    // digits to make the file large. With 3000 rows the even numbers are deleted and 1500 odd ones
    // stay; the room they leave is what the compaction test expects to win back.
    const QByteArray sql = "WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < " + QByteArray::number(zeilen)
                         + ") INSERT INTO Kunden(Nr, Name) SELECT i, printf('Kunde %d %0150d', i, i) FROM z; "
                           "DELETE FROM Kunden WHERE Nr % 2 = 0;";
    roh(pfad, sql.constData());
}

// Equal hashes before and after a command show that it left the file unchanged byte for byte,
// which size or time could not.
QByteArray hashVon(const QString& pfad)
{
    QFile f(pfad);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

using umgebung::werkzeug;

void klicken(const QString& name)
{
    ABTool* t = werkzeug(name);
    // A failed check returns from this helper only; the calling test records the failure and runs
    // on.
    QVERIFY2(t, qPrintable(name));
    frmMain::Instanz()->Leiste()->clickTool(t);
}

// Once the modal window of that name is open, presses its button of that name.
void wennModalOffen(const QString& fenster, const QString& knopf, QString* gesehen, QString* knopfText = nullptr)
{
    // Has to be called before the command that opens the window, because that command does not
    // return while the window is open. The timer has no parent and goes away once it has met its
    // window.
    auto* uhr = new QTimer;
    uhr->setInterval(20);
    // The strings are copied, but the two result pointers are written later, so the variables
    // behind them must live until the window has been seen.
    QObject::connect(uhr, &QTimer::timeout, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != fenster)
            return;
        // Stopped before the click, which may run events and let the timer fire again on the same
        // window.
        uhr->stop();
        uhr->deleteLater();
        *gesehen = w->objectName();
        if (auto* k = w->findChild<QPushButton*>(knopf)) {
            // Read before the click, since the window may be gone after it.
            if (knopfText)
                *knopfText = k->text();
            k->click();
        } else if (auto* d = qobject_cast<QDialog*>(w)) {
            // Without a button of that name the dialog is cancelled. A caller that only wants to
            // see the window open passes a name no button has, such as "-".
            d->reject();
        }
    });
    uhr->start();
}

void passwortSetzen(int slot, const QString& text)
{
    // The password is brought to exactly five characters: "kp" is filled up with three spaces, and
    // anything longer is cut.
    AktionPasswortKodieren(slot, (text + QStringLiteral("     ")).left(5));
}
} // namespace

// Each test starts the program on a new database of 1500 rows and clicks its tools by name.
// Prompts and message boxes are answered by an Antwortskript, which is told beforehand what will
// be asked, in order, and what to reply; erfuellt() then shows whether it all came. Real modal
// windows are handled by timers set up before the click.
class TestHauptbefehle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_pfad;

private slots:
    void init()
    {
        // Comes before any use of the settings, so that a path derived from it lies in the
        // temporary folder and not in the user's own.
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toUtf8());
        QFile::remove(EinstellungsDatei(kApp));
        ProgrammOrdnerSetzen(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin"));
        ProgrammzustandZuruecksetzen();
        StartDiensteZuruecksetzen();
        // Replaced after the reset above, which would otherwise undo it.
        Dienste().InfoboxZeigen = [] {};
        Dienste().InfoboxEntladen = [] {};
        m_pfad = m_dir.filePath(QStringLiteral("Kunden.mdb"));
        // The file of the test before is removed, so that the new database is created on an empty
        // place.
        QFile::remove(m_pfad);
        datenbankAnlegen(m_pfad, 3000);
        Main({QStringLiteral("MDB:") + m_pfad});
        QVERIFY(frmMain::Instanz());
        QVERIFY(gDatenbank);
    }

    void cleanup()
    {
        if (frmMain* f = frmMain::Instanz()) {
            Antwortskript s; // an open transaction's question is answered No
            f->close();
            delete f;
        }
        gDatenbank.reset();
        // The workspace outlives the single test. A transaction left open, at whatever depth,
        // would otherwise carry over into the next one.
        while (gArbeitsbereich->TransactionLevel() > 0)
            gArbeitsbereich->Rollback();
        if (Hilfefenster::Vorhanden())
            delete Hilfefenster::Instanz();
    }

    void komprimierenMitPasswortUndFrage()
    {
        // Slot 6 is the password asked for before compaction. The tests that set none are not
        // asked.
        passwortSetzen(6, QStringLiteral("kp"));
        // The size with the deleted rows still taking up room, for both comparisons below.
        const qint64 vorher = QFileInfo(m_pfad).size();
        {
            // Wrong password, then the close box: nothing happens.
            Antwortskript s;
            s.erwarte(QStringLiteral("passwort"), QStringLiteral("xx"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("falsche Passwort"));
            klicken(QStringLiteral("dateikomprimieren"));
            // An invalid QVariant stands for the prompt closed without an answer; it is refused
            // with the same message as a wrong password.
            s.erwarte(QStringLiteral("passwort"), QVariant());
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("falsche Passwort"));
            klicken(QStringLiteral("dateikomprimieren"));
            // Right password, No to the question: the database stays open and untouched.
            s.erwarte(QStringLiteral("passwort"), QStringLiteral("kp"));
            s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("jetzt komprimieren?"));
            klicken(QStringLiteral("dateikomprimieren"));
            // One script covers all three attempts, so this also proves that no expected prompt
            // was left out along the way.
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QCOMPARE(QFileInfo(m_pfad).size(), vorher);
        // Holding the old object keeps its address from being used again, so a different pointer
        // further down really means a new database object.
        DatabasePtr offen = gDatenbank;
        QVERIFY(offen);
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("passwort"), QStringLiteral("kp"));
            // The expected text includes the file name, which shows that the question is about the
            // open database.
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Kunden.mdb\n\njetzt komprimieren?"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Datei wurde von "));
            klicken(QStringLiteral("dateikomprimieren"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            // The boxes are counted from 0: the password prompt is 0, the question 1 and the
            // closing message 2.
            QCOMPARE(s.gezeigt().value(1).titel, QStringLiteral("Datenbank komprimieren"));
        }
        // The room of the 1500 deleted rows has been given back.
        QVERIFY(QFileInfo(m_pfad).size() < vorher);
        QVERIFY(gDatenbank && gDatenbank != offen); // opened again
        QCOMPARE(gDatenbankPfad, m_pfad);
        // 3000 rows were written and the even half deleted, so 1500 must have survived the
        // compaction.
        QCOMPARE(rohWert(m_pfad, "SELECT count(*) FROM Kunden"), QStringLiteral("1500"));
        // The status line has gone back to its resting text after the work.
        QCOMPARE(frmMain::Instanz()->Hilfe(), QStringLiteral("Bereit"));
    }

    void komprimierenScheitertOhneVerlust()
    {
        // Another program holds the file open: the compaction is refused, the database reopened.
        const QByteArray vorher = hashVon(m_pfad);
        // A second handle in the test itself plays the part of the other program.
        QFile anderer(m_pfad);
        QVERIFY(anderer.open(QIODevice::ReadOnly));
        Antwortskript s;
        // No password is expected here, because none was set in this test.
        s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("jetzt komprimieren?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler bei der Komprimierung von:"));
        klicken(QStringLiteral("dateikomprimieren"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // Box 1 is the second one, the error message after the question.
        QVERIFY(s.gezeigt().value(1).text.contains(QStringLiteral("Fehler: 3045")));
        anderer.close();
        QVERIFY(gDatenbank);
        // Closed before the hash is taken, so that the file is at rest and the comparison covers
        // the file alone.
        gDatenbank->Close();
        gDatenbank.reset();
        QCOMPARE(hashVon(m_pfad), vorher);
    }

    void reparaturEinerAnderenDatei()
    {
        const QString kaputt = m_dir.filePath(QStringLiteral("Kopie.mdb"));
        // QFile::copy() does not overwrite, so an earlier copy has to go first.
        QFile::remove(kaputt);
        QVERIFY(QFile::copy(m_pfad, kaputt));
        {
            QFile f(kaputt);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites 8192 bytes from the middle and leaves the start of the file as it was. In
            // a file of 400000 bytes, bytes 200000 to 208191 are destroyed.
            f.seek(f.size() / 2);
            f.write(QByteArray(8192, '\x5A'));
        }
        // Kept to show by the pointer whether the program's own database was closed and opened
        // again.
        DatabasePtr offen = gDatenbank;
        passwortSetzen(7, QStringLiteral("rp"));
        Antwortskript s;
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("rp"));
        // The reply to the file dialog is the path the user would have picked.
        s.erwarte(QStringLiteral("OpenSaveDLG"), kaputt, QStringLiteral("Access"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die beschädigte Datei wurde aufbewahrt als:"));
        klicken(QStringLiteral("dateireparieren"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // Box 0 is the password prompt, 1 the file dialog and 2 the result.
        QCOMPARE(s.gezeigt().value(1).titel, QStringLiteral("Datenbank im Access-Format reparieren"));
        const QString meldung = s.gezeigt().value(2).text;
        QVERIFY(meldung.contains(kaputt));
        QVERIFY(gDatenbank == offen); // the open database was not touched
        // A cancelled file dialog does nothing more.
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("rp"));
        // An empty path stands for the cancelled dialog. The script is used on from above, so its
        // expectations continue after those already met.
        s.erwarte(QStringLiteral("OpenSaveDLG"), QString());
        klicken(QStringLiteral("dateireparieren"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(gDatenbank == offen);
        // The open database is closed for the check and opened again.
        const QByteArray vorher = hashVon(m_pfad);
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("rp"));
        s.erwarte(QStringLiteral("OpenSaveDLG"), m_pfad);
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("es war nichts zu reparieren"));
        klicken(QStringLiteral("dateireparieren"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // Unlike the repair of the other file, this one has to replace the database object,
        // because the open file itself was checked.
        QVERIFY(gDatenbank && gDatenbank != offen);
        // Closed first, so that the hash is taken from a file at rest.
        gDatenbank->Close();
        QCOMPARE(hashVon(m_pfad), vorher); // a sound file is never rewritten
    }

    void transaktionen()
    {
        // The three tools are held throughout, because their enabled state is how the window shows
        // whether a transaction is open: either "begin" is available or the other two are.
        ABTool* beginnen = werkzeug(QStringLiteral("transaktionbeginnen"));
        ABTool* update = werkzeug(QStringLiteral("transaktionupdate"));
        ABTool* rollback = werkzeug(QStringLiteral("transaktionrollback"));
        QVERIFY(beginnen && update && rollback);
        QVERIFY(beginnen->enabled() && !update->enabled() && !rollback->enabled());
        klicken(QStringLiteral("transaktionbeginnen"));
        QVERIFY(!beginnen->enabled() && update->enabled() && rollback->enabled());
        // A change typed into a data sheet, saved with its row.
        {
            // The QPointer turns null if the window is destroyed by someone else, so the delete at
            // the end of the block stays harmless.
            QPointer<frmTabelle> blatt = TabelleOeffnen(QStringLiteral("Kunden"), QString());
            QVERIFY(blatt);
            TDBGrid* g = blatt->Grid();
            int name = -1;
            // The column is looked up by its field, so the test does not depend on the order of
            // the columns.
            for (int i = 0; i < g->columns().Count(); ++i)
                if (g->columns()[i]->DataField() == QLatin1String("Name"))
                    name = i;
            QVERIFY(name >= 0);
            // Position 0 is the first row, expected to be customer 1; the query after the save
            // confirms it.
            g->setBookmark(g->LesezeichenVonPosition(0));
            g->setCol(name);
            g->setFocus();
            g->setEditActive(true);
            QLineEdit* e = nullptr;
            // The cell editor is the line edit that is visible once editing is active; others in
            // the grid may exist hidden.
            for (QLineEdit* z : g->findChildren<QLineEdit*>())
                if (z->isVisible())
                    e = z;
            QVERIFY(e);
            // With the old text selected, the typed text replaces it instead of being added to it.
            e->selectAll();
            QTest::keyClicks(e, QStringLiteral("Geaendert"));
            QVERIFY(g->Update());
            // Asked through the program's own connection, which sees its uncommitted change. This
            // proves that there is something for the rollback to undo.
            QCOMPARE(gDatenbank->OpenRecordset(QStringLiteral("SELECT [Name] FROM [Kunden] WHERE [Nr] = 1"))->GetFields()[0].Value().toString(),
                     QStringLiteral("Geaendert"));
            // The sheet goes before the rollback, so that no window stands on the data being taken
            // back.
            delete blatt;
        }
        klicken(QStringLiteral("transaktionrollback"));
        QVERIFY(beginnen->enabled() && !update->enabled() && !rollback->enabled());
        // The file has the old name again. The space after the number matters: "Kunde 1 " does not
        // match "Kunde 11 ...".
        QVERIFY(rohWert(m_pfad, "SELECT Name FROM Kunden WHERE Nr = 1").startsWith(QStringLiteral("Kunde 1 ")));

        klicken(QStringLiteral("transaktionbeginnen"));
        // Number 3 is odd and so among the rows that were kept. The value is read back from the
        // file by another connection, which can see it only after the commit.
        gDatenbank->Execute(QStringLiteral("UPDATE [Kunden] SET [Name] = 'Neu' WHERE [Nr] = 3"));
        klicken(QStringLiteral("transaktionupdate"));
        QVERIFY(beginnen->enabled() && !update->enabled() && !rollback->enabled());
        QCOMPARE(rohWert(m_pfad, "SELECT Name FROM Kunden WHERE Nr = 3"), QStringLiteral("Neu"));

        // A call the engine refuses leaves the tools as they were and says why.
        klicken(QStringLiteral("transaktionbeginnen"));
        // The transaction is ended behind the window's back: the tools still show one open, and
        // the next command finds none to commit.
        gArbeitsbereich->Rollback();
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler: 3034"));
        klicken(QStringLiteral("transaktionupdate"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // The tools change only when the engine has agreed, so they still show an open
        // transaction.
        QVERIFY(!beginnen->enabled() && update->enabled() && rollback->enabled());
    }

    void optionenHinterPasswort()
    {
        // Slot 15 guards the options dialog.
        passwortSetzen(15, QStringLiteral("op"));
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("passwort"), QStringLiteral("no"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("falsche Passwort"));
            klicken(QStringLiteral("ansichtoptionen"));
            QVERIFY(s.erfuellt());
        }
        QString geoeffnet;
        // Set up before the click below, which does not return until the dialog has been closed.
        wennModalOffen(QStringLiteral("frmOptions"), QStringLiteral("Command1_1"), &geoeffnet);
        Antwortskript s;
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("op"));
        klicken(QStringLiteral("ansichtoptionen"));
        QVERIFY(s.erfuellt());
        // With the wrong password above the dialog never came up; now its name has been recorded.
        QCOMPARE(geoeffnet, QStringLiteral("frmOptions"));
        // The options store this setting in the form of the number's text.
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("IconFensterToolbarTextanzeige")), QString::number(gIconFensterToolbarTextanzeige));
    }

    void seitenaufbauUeberNeustart()
    {
        // Like wennModalOffen(), but presses several buttons of the options dialog one after the
        // other. It too has to be set up before the command.
        auto optionenBedienen = [](QStringList knoepfe) {
            auto* uhr = new QTimer;
            uhr->setInterval(20);
            QObject::connect(uhr, &QTimer::timeout, [uhr, knoepfe] {
                QWidget* w = QApplication::activeModalWidget();
                if (!w || w->objectName() != QLatin1String("frmOptions"))
                    return;
                uhr->stop();
                uhr->deleteLater();
                // The order counts: Command1_2 brings up the page setup, which the script answers,
                // and Command1_0 then ends the dialog. A click returns only after the box it
                // opened has been answered.
                for (const QString& k : knoepfe)
                    if (auto* b = w->findChild<QPushButton*>(k))
                        b->click();
            });
            uhr->start();
        };
        {
            Antwortskript s;
            // The reply is the page setup in the text form in which it is handed over and saved.
            // The test compares it as a whole.
            s.erwarte(QStringLiteral("Seitenaufbau"), QStringLiteral("850;850;567;567;1;|A4"));
            optionenBedienen({QStringLiteral("Command1_2"), QStringLiteral("Command1_0")});
            klicken(QStringLiteral("ansichtoptionen"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        // The program ends and starts again.
        cleanup();
        ProgrammzustandZuruecksetzen();
        Main({QStringLiteral("MDB:") + m_pfad});
        QVERIFY(frmMain::Instanz());
        Antwortskript s;
        // The reply false cancels the page setup; what matters is the text it was offered.
        s.erwarte(QStringLiteral("Seitenaufbau"), false);
        optionenBedienen({QStringLiteral("Command1_2"), QStringLiteral("Command1_0")});
        klicken(QStringLiteral("ansichtoptionen"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // The first box of the second run was opened with the value chosen before the restart.
        QCOMPARE(s.gezeigt().value(0).text, QStringLiteral("850;850;567;567;1;|A4"));
    }

    void leistenUndTextposition()
    {
        ABBand* haupt = frmMain::Instanz()->Leiste()->band(QString::fromUtf8(kBandHauptleiste));
        QVERIFY(haupt && haupt->visible());
        // The command is a switch: the first click hides the bar, the second brings it back. Both
        // times the saved setting has to follow.
        klicken(QStringLiteral("ansichtsymbolleiste"));
        QVERIFY(!haupt->visible());
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("HauptSymbolleisteAnzeigen")), FlagText(false));
        // The check mark in the menu goes with the bar.
        QVERIFY(!werkzeug(QStringLiteral("ansichtsymbolleiste"))->checked());
        klicken(QStringLiteral("ansichtsymbolleiste"));
        QVERIFY(haupt->visible());
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("HauptSymbolleisteAnzeigen")), FlagText(true));

        klicken(QStringLiteral("ansichtstatusleiste"));
        QVERIFY(!frmMain::Instanz()->Leiste()->band(QString::fromUtf8(kBandStatus))->visible());
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("HauptStatusleisteAnzeigen")), FlagText(false));

        ABBand* datei = frmMain::Instanz()->Leiste()->band(QString::fromUtf8(kBandDatei));
        // Confirms that this band is not an ordinary toolbar, so that it can stand for the menus
        // below.
        QVERIFY(datei->type() != AB::BandNormal);
        // Noted before the change, to show afterwards that the text position reaches the toolbar
        // and leaves the menus alone.
        const int dateiPosition = datei->tool(0)->captionPosition();
        const int dateiStil = datei->tool(0)->style();
        klicken(QStringLiteral("mpTextlinks"));
        QCOMPARE(gToolbarTextanzeige, 1);
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("ToolbarTextanzeige")), QStringLiteral("1"));
        for (ABTool* t : haupt->tools()) {
            QCOMPARE(t->captionPosition(), 1);
            QCOMPARE(t->style(), int(AB::StylePictureCaption));
        }
        // The menus keep theirs.
        QCOMPARE(datei->tool(0)->captionPosition(), dateiPosition);
        QCOMPARE(datei->tool(0)->style(), dateiStil);
        // The text positions exclude one another, so choosing one has to take the mark from the
        // other.
        QVERIFY(werkzeug(QStringLiteral("mpTextlinks"))->checked());
        QVERIFY(!werkzeug(QStringLiteral("mpTextaus"))->checked());

        // Small and large icons are the two ends of one setting; the marks checked at the end have
        // to change over together.
        klicken(QStringLiteral("mpklein"));
        QVERIFY(gIconToolbarKlein);
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("IconToolbarKlein")), FlagText(true));
        klicken(QStringLiteral("mpgross"));
        QVERIFY(!gIconToolbarKlein);
        QVERIFY(werkzeug(QStringLiteral("mpgross"))->checked() && !werkzeug(QStringLiteral("mpklein"))->checked());
    }

    void fensterschrift()
    {
        // A known starting font with a fraction in its size, so that the rounding in the font
        // dialog can be seen.
        gFensterSchrift = QFont(QStringLiteral("Arial"));
        gFensterSchrift.setPointSizeF(8.25);
        QFont neu(QStringLiteral("Liberation Serif"));
        neu.setPointSize(11);
        {
            Antwortskript s;
            // The reply is the font the user would have chosen. The dialog's title, checked below,
            // carries the size it was offered.
            s.erwarte(QStringLiteral("FontViewDLG"), neu);
            klicken(QStringLiteral("ansichtschriftfenster"));
            QVERIFY(s.erfuellt());
            QCOMPARE(s.gezeigt().value(0).titel, QStringLiteral("8")); // 8.25 is offered as 8
        }
        QCOMPARE(gFensterSchrift.family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(gFensterSchrift.pointSize(), 11);
        // The menu entry names the font in use, so its caption has to change too.
        QVERIFY(werkzeug(QStringLiteral("ansichtschriftfenster"))->caption().contains(QStringLiteral("Liberation Serif")));
        // A window opened afterwards takes the new font.
        if (frmZentrale* z = frmZentrale::Instanz())
            delete z;
        klicken(QStringLiteral("bearbeitendatenzentrale"));
        QVERIFY(frmZentrale::Instanz());
        const QList<TDBGrid*> listen = frmZentrale::Instanz()->findChildren<TDBGrid*>();
        QVERIFY(!listen.isEmpty());
        QCOMPARE(listen.first()->font().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(listen.first()->font().pointSize(), 11);
        // Cancelled: nothing changes.
        Antwortskript s;
        // The reply false stands for the cancelled dialog.
        s.erwarte(QStringLiteral("FontViewDLG"), false);
        klicken(QStringLiteral("ansichtschriftsymbolleiste"));
        QCOMPARE(gFensterSchrift.pointSize(), 11);
    }

    void spaetereFensterFragenPasswortUndSchliessen()
    {
        // Slot 9 guards the structure generator.
        passwortSetzen(9, QStringLiteral("sg"));
        Antwortskript s;
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("falsch"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("falsche Passwort"));
        klicken(QStringLiteral("bearbeitenstrukturgenerator"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // With another window open, the close question comes after the password.
        auto* anderes = new QWidget;
        anderes->setObjectName(QStringLiteral("Probe"));
        // Registered so that GeladeneFenster() lists it and the command finds a window it has to
        // ask about.
        FensterAnmelden(anderes);
        frmMain::Instanz()->KindfensterZeigen(anderes);
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("sg"));
        // With No the command ends and the window stays; the check below looks for it in the list.
        s.erwarte(QStringLiteral("MsgBox"), vbNo);
        klicken(QStringLiteral("bearbeitenstrukturgenerator"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(GeladeneFenster().contains(anderes));
        // Right password, windows closed: the structure generator opens.
        QString geoeffnet;
        // No button is called "-", so wennModalOffen() cancels the window as soon as it has
        // recorded its name.
        wennModalOffen(QStringLiteral("frmStruktur"), QStringLiteral("-"), &geoeffnet);
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("sg"));
        s.erwarte(QStringLiteral("MsgBox"), vbYes);
        klicken(QStringLiteral("bearbeitenstrukturgenerator"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(geoeffnet, QStringLiteral("frmStruktur"));
        // The window may have been destroyed by now, so its pointer is only compared and must not
        // be used.
        QVERIFY(!GeladeneFenster().contains(anderes));
        // The global change asks its own password; its window comes up with the caption of
        // the mode, closed here by "Abbruch".
        passwortSetzen(14, QStringLiteral("gl"));
        QString knopfText;
        wennModalOffen(QStringLiteral("frmGlobal"), QStringLiteral("Command1_0"), &geoeffnet, &knopfText);
        // Still holds "frmStruktur" from above. Clearing it after the timer is set up does no
        // harm, since the timer cannot fire before the click lets events run.
        geoeffnet.clear();
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("gl"));
        klicken(QStringLiteral("bearbeitenhochz\u00e4hlautomatik"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(geoeffnet, QStringLiteral("frmGlobal"));
        QCOMPARE(knopfText, QStringLiteral("Abbruch"));
    }

    void fensterAnordnen()
    {
        QMdiArea* mdi = frmMain::Instanz()->MDIBereich();
        for (int i = 0; i < 2; ++i) {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("Probe%1").arg(i));
            frmMain::Instanz()->KindfensterZeigen(w);
        }
        // A fixed size, with its events handled, so that the widths below are measured against a
        // settled area.
        frmMain::Instanz()->resize(1000, 700);
        QApplication::processEvents();
        klicken(QStringLiteral("miNebeneinander"));
        QList<int> breiten;
        // Hidden child windows take no part in the arranging and are left out of the count.
        for (QMdiSubWindow* w : mdi->subWindowList())
            if (w->isVisible())
                breiten << w->width();
        QVERIFY(breiten.size() >= 2);
        // The width is shared out in whole pixels, so one of tolerance is needed: with 1000 pixels
        // and three windows the share is 333, and one window may be 334 wide.
        for (int b : breiten)
            QVERIFY(qAbs(b - mdi->viewport()->width() / int(breiten.size())) <= 1);
        klicken(QStringLiteral("miUntereinander"));
        // One above the other, each visible window takes the full width.
        for (QMdiSubWindow* w : mdi->subWindowList())
            if (w->isVisible())
                QCOMPARE(w->width(), mdi->viewport()->width());
        // "Alle schließen" keeps the main window and the data centre.
        QVERIFY(frmZentrale::Instanz());
        // Probe windows still listed are unloaded, so that the count below starts from the main
        // window and the data centre.
        for (QWidget* w : GeladeneFenster())
            if (w && w->objectName().startsWith(QLatin1String("Probe")))
                FensterEntladen(w);
        for (int i = 0; i < 2; ++i) {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("Probe%1").arg(i));
            FensterAnmelden(w);
            frmMain::Instanz()->KindfensterZeigen(w);
        }
        // The main window, the data centre and the two new probes make four.
        QVERIFY(GeladeneFenster().size() >= 4);
        klicken(QStringLiteral("miAlleschlie\u00dfen"));
        QCOMPARE(GeladeneFenster().size(), 2);
        QVERIFY(GeladeneFenster().contains(frmZentrale::Instanz()));
        // With nothing left to close, a second click must leave the same two windows.
        klicken(QStringLiteral("miAlleschlie\u00dfen"));
        QCOMPARE(GeladeneFenster().size(), 2);
    }

    void hilfeUndInfo()
    {
        klicken(QStringLiteral("Hilfethemen"));
        QVERIFY(Hilfefenster::Vorhanden() && Hilfefenster::Instanz()->isVisible());
        QCOMPARE(Hilfefenster::Instanz()->Browser()->source().fileName(), QStringLiteral("index.html"));
        klicken(QStringLiteral("SucheninderHilfe"));
        // The second command uses the same help window and brings its search field into view.
        QVERIFY(Hilfefenster::Instanz()->Suchfeld()->isVisible());

        QString geoeffnet, knopf;
        // Presses the button of the about window after noting its text, so both the window and its
        // caption can be checked once the command has returned.
        wennModalOffen(QStringLiteral("about"), QStringLiteral("Command1_0"), &geoeffnet, &knopf);
        klicken(QStringLiteral("Info\u00fcber"));
        QCOMPARE(geoeffnet, QStringLiteral("about"));
        QCOMPARE(knopf, QStringLiteral("Weiter"));
    }
};

// Supplies main() with a QApplication and runs the tests in the order they are declared, each
// between init() and cleanup().
QTEST_MAIN(TestHauptbefehle)
#include "tst_hauptbefehle.moc"
