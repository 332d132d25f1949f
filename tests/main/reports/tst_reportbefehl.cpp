// The command "DruckenReport" of the data sheet and the mask window, driven through the report
// selection as a user does it: marked customers of the demo database to a PDF in marking
// order, the selection again after the designer, the mask's current record, and a mask whose
// sub-table on a Double link brings its rows into a list.
#include "mainwindow/frmMain.h"
#include "maskwindow/frmMaske.h"
#include "queries/frmAbfrage.h"
#include "reports/DruckLL.h"
#include "reports/MaskenfensterDruck.h"
#include "reports/ReportAusgabeParameter.h"
#include "reports/ReportAusgeben.h"
#include "startup/Programmzustand.h"
#include "tableview/frmTabelle.h"

#include "Dao.h"
#include "Einstellungen.h"
#include "ReportJobAufzeichnung.h"
#include "../../platform/printing/Dateisystem.h"
#include "../../platform/printing/PdfProbe.h"
#include "TDBGrid.h"
#include "Eingabe.h"
#include "Meldungen.h"
#include "C1Elastic.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <numeric>

namespace {

// A list project: the master's name above a table of the detail rows.
const char* kKopfListe =
    "[Description]\r\nText=Köpfe mit Posten\r\n[Project]\r\nFormat=DatoraReport/1\r\nKind=List\r\nUnit=twips\r\n"
    "Paper=A4\r\nOrientation=Portrait\r\nMargins=1000,900,900,900\r\n"
    "[Object1]\r\nType=Text\r\nRegion=Page\r\nRect=0,0,6000,420\r\nFont=Liberation Sans,14,bold\r\nAlign=0\r\n"
    "Text=Kopf {Name}\r\n"
    "[Object2]\r\nType=Table\r\nRegion=Page\r\nRect=0,620,9000,12000\r\nHeaderFont=Liberation Sans,9,bold\r\n"
    "RowFont=Liberation Sans,9\r\nFooterFont=Liberation Sans,9,bold\r\nColumns=2\r\n"
    "[Object2.Column1]\r\nHeader=Posten\r\nExpr={PNr}\r\nWidth=1500\r\nAlign=1\r\n"
    "[Object2.Column2]\r\nHeader=Artikel\r\nExpr={Artikel}\r\nWidth=4000\r\nAlign=0\r\n";

} // namespace

// Drives the report dialog from inside its own event loop. A test opens a window on a scratch copy
// of data, queues one callback per expected dialog in m_antworten and then triggers DruckenReport,
// a call that comes back only when the dialog is done. Meanwhile the timer runs antworten(), which
// hands the visible dialog to the next callback. The callbacks therefore have to be queued before
// the tool click, and what they see is kept in locals and checked afterwards. Results are read
// from the exported PDF or from a recording job. init() and cleanup() renew the folder, the engine
// and the global state around each test.
class TestReportbefehl : public QObject {
    Q_OBJECT
    std::unique_ptr<frmMain> m_haupt;
    // Replaced in init(), which deletes the previous test's folder; cleanup() has closed the
    // database in it by then.
    std::unique_ptr<QTemporaryDir> m_ordner;
    // Owns the workspace that gDatenbank was opened in, so it has to outlive gDatenbank.
    std::unique_ptr<dao::DBEngine> m_engine;
    // The window under test. The guarded pointer turns null if the window has already been
    // destroyed, so the delete in cleanup() cannot hit it twice.
    QPointer<QWidget> m_fenster;
    // One entry per expected dialog, used from the front. The lambdas refer to locals of the test,
    // so init() drops whatever a test that ended early left behind.
    QList<std::function<void(DruckLL&)>> m_antworten;
    // Number of dialogs answered in the current test. Comparing it shows that the dialog really
    // came up, and as often as expected.
    int m_gezeigt = 0;
    // Keeps firing while a dialog runs its own event loop, which is the only time the test can act
    // on it.
    QTimer m_waechter;
    // Set while an answer runs. Waiting for the window processes events, so the timer fires again
    // in between and would otherwise spend the next answer on the same dialog.
    bool m_handelt = false;

    QString datei(const QString& name) const { return m_ordner->filePath(name); }

    // Opens the file through m_engine, so init() must have run. Path, folder and database are set
    // together because the code under test reads them as globals.
    void datenbankOeffnen(const QString& pfad)
    {
        gDatenbankPfad = pfad;
        // absolutePath() ends without a separator, so the slash is added here: /tmp/x/Firma.mdb
        // gives /tmp/x/.
        gDatenbankOrdner = QFileInfo(pfad).absolutePath() + QLatin1Char('/');
        gDatenbank = m_engine->Workspaces(0).OpenDatabase(pfad);
    }
    // Tests work on copies, so reports and exports written beside the database never touch the
    // demo folder. The list and label projects must lie next to the database before the selection
    // opens.
    void demoKopieren()
    {
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        for (const char* name : {"Datora-Demo.mdb", "Kunden1.LST", "Kunden1.LBL"})
            QVERIFY(QFile::copy(demo.filePath(QLatin1String(name)), datei(QLatin1String(name))));
        datenbankOeffnen(datei(QStringLiteral("Datora-Demo.mdb")));
    }
    // The dialog's entry of the report `name`.
    static void reportWaehlen(DruckLL& d, const QString& name)
    {
        // An entry is the file name, a blank and more text. Comparing with the blank keeps a name
        // from matching a longer one that merely begins with it. Without a match the current row
        // stays as it was.
        for (int i = 0; i < d.List1->count(); ++i)
            if (d.List1->item(i)->text().startsWith(name + QLatin1Char(' ')))
                d.List1->setCurrentRow(i);
    }
    static void alsPdf(DruckLL& d, const QString& name)
    {
        // Art[3] selects output to a file and DateiArt[0] the PDF format. A bare name such as
        // "Markiert" is expected as Markiert.PDF in the database folder; a full path is used as
        // given.
        d.Art[3]->setChecked(true);
        d.DateiArt[0]->setChecked(true);
        d.Exportdatei->setText(name);
    }
    // Called by the timer every 20 ms and does nothing unless a dialog is visible, an answer is
    // waiting and no other answer is running.
    void antworten()
    {
        DruckLL* d = DruckLL::Instanz();
        if (m_handelt || !d || !d->isVisible() || m_antworten.isEmpty())
            return;
        m_handelt = true;
        ++m_gezeigt;
        if (!QTest::qWaitForWindowActive(d))
            qWarning("the report dialog did not become active");
        // The answer leaves the queue before it runs, so a dialog that appears later gets the next
        // one.
        m_antworten.takeFirst()(*d);
        // An answer may merely look at the dialog. Cancelling it here lets the blocked tool click
        // return instead of hanging the test.
        if (d->isVisible())
            d->commask[0]->click();
        m_handelt = false;
    }
    // Marks the given customers in the grid in the order of the list and appends their surnames to
    // namen in that same order, ready for comparison with the output. The numbers must exist,
    // since the search result is not checked.
    std::shared_ptr<dao::Recordset> kunden(frmTabelle* f, QList<int> nummern, QStringList& namen)
    {
        // The clone has its own position, so searching in it leaves the sheet's current record
        // alone, while its bookmarks are valid for the original as well.
        auto klon = f->Recordset()->Clone();
        for (int nr : nummern) {
            klon->FindFirst(QStringLiteral("KundenNr = %1").arg(nr));
            f->Grid()->selBookmarks().Add(klon->Bookmark());
            namen << klon->GetFields()[QStringLiteral("Nachname")].Value().toString();
        }
        return klon;
    }

private slots:
    void initTestCase()
    {
        // The default applies to QLocale objects constructed later, so it is set before the main
        // window exists.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        DruckdiensteAnmelden();
        m_waechter.setInterval(20);
        connect(&m_waechter, &QTimer::timeout, this, &TestReportbefehl::antworten);
        m_waechter.start();
    }
    // Globals are shared by the tests of this process and stored settings even outlast it. Both
    // are put back here so that no test depends on an earlier one or on an earlier run.
    void init()
    {
        m_ordner = std::make_unique<QTemporaryDir>();
        m_engine = std::make_unique<dao::DBEngine>();
        gReportausgabeZielSpeichern = false;
        gReportDateiAenderbar = false;  // false: reports can be changed
        // A fixed start time keeps output that uses it independent of the day the test runs.
        gStartzeit = QDateTime(QDate(2026, 12, 26), QTime(9, 0));
        DeleteSetting(gAnwendungsTitel, QStringLiteral("Druckausgaben"));
        ReportAusgabeParameter = ReportParameter();
        m_antworten.clear();
        m_gezeigt = 0;
    }
    void cleanup()
    {
        // The window goes first because its recordset belongs to the database closed below; the
        // engine goes last.
        delete m_fenster;
        // The tests pass the address of a local job that no longer exists here, so the pointer
        // must not survive into the next test.
        ReportjobSetzen(nullptr);
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
        m_engine.reset();
    }
    void cleanupTestCase() { m_haupt.reset(); }

    // Three marked customers of the demo database go through the demo list to a PDF, in the
    // order they were marked, and no other customer with them.
    void markierteKundenAlsPdf()
    {
        demoKopieren();
        auto* f = TabelleOeffnen(QStringLiteral("Kunden"), QString());
        m_fenster = f;
        // Filled by kunden() in marking order: 7, 2, 5 is neither ascending nor descending, so
        // output sorted by number would not pass for marking order.
        QStringList namen;
        kunden(f, {7, 2, 5}, namen);
        QString rahmen;
        bool markiertAngeboten = false;
        // Only records what it sees: a failing check macro in here would leave just the lambda,
        // not the test.
        m_antworten << [&](DruckLL& d) {
            rahmen = d.VideoSoftElastic2->Caption();
            // Read before anything is clicked, so it shows that the dialog itself preselects the
            // marked records when rows are marked.
            markiertAngeboten = d.Option2[1]->isChecked() && d.Option2[1]->text() == QStringLiteral("Marki&erte Datensätze");
            reportWaehlen(d, QStringLiteral("Kunden1.LST"));
            alsPdf(d, QStringLiteral("Markiert"));
            d.commask[1]->click();
        };
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        QCOMPARE(m_gezeigt, 1);
        QCOMPARE(rahmen, QStringLiteral("Reportdateien  (Dateimaske: Kunden*.)"));
        QVERIFY(markiertAngeboten);
        const QString text = PdfGanzerText(datei(QStringLiteral("Markiert.PDF")));
        QVERIFY2(text.contains(QStringLiteral("Kundenliste")), qPrintable(text));
        // Each name must be found behind the previous one. Starting at -1 accepts a hit at
        // position 0, while a missing name also yields -1 and fails because -1 is not greater than
        // -1.
        qsizetype vorher = -1;
        for (const QString& name : namen) {
            const qsizetype stelle = text.indexOf(name);
            QVERIFY2(stelle > vorher, qPrintable(name + QStringLiteral(" in\n") + text));
            vorher = stelle;
        }
        // The footer counts three rows.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b3\\s+Kunden\\b"))), qPrintable(text));
        QVERIFY(ReportAusgabeParameter.ExportDatei.isEmpty());  // the output fields are reset
    }

    // In one program run, the customer list and then the address labels to PDF: every label
    // holds its own customer (the list's last row printed on every label once). An export into
    // a read-only folder then says so, names the file and leaves none there.
    void listeDannEtikettenAlsPdf()
    {
        demoKopieren();
        auto* f = TabelleOeffnen(QStringLiteral("Kunden"), QString());
        m_fenster = f;
        // Two answers for the two tool clicks below. Both runs share one window and one program
        // state, which is what the labels are tested against.
        m_antworten << [&](DruckLL& d) {
            reportWaehlen(d, QStringLiteral("Kunden1.LST"));
            d.Option2[0]->setChecked(true);
            alsPdf(d, QStringLiteral("Liste"));
            d.commask[1]->click();
        } << [&](DruckLL& d) {
            reportWaehlen(d, QStringLiteral("Kunden1.LBL"));
            d.Option2[0]->setChecked(true);
            alsPdf(d, QStringLiteral("Etiketten"));
            d.commask[1]->click();
        };
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        QCOMPARE(m_gezeigt, 2);
        QVERIFY(QFile::exists(datei(QStringLiteral("Liste.PDF"))));
        const QString etiketten = PdfGanzerText(datei(QStringLiteral("Etiketten.PDF")));
        QVERIFY2(!etiketten.contains(QStringLiteral("Anrede")), qPrintable(etiketten.left(2000)));
        // Customers per full name. A name borne by two customers has the value 2 and must appear
        // on the labels at least twice; more hits are allowed, as a name can also be part of a
        // longer one.
        QMap<QString, int> anzahl;
        auto rs = gDatenbank->OpenRecordset(QStringLiteral("SELECT Vorname, Nachname FROM Kunden"));
        for (; !rs->Eof(); rs->MoveNext())
            ++anzahl[rs->GetFields()[0].Value().toString() + u' ' + rs->GetFields()[1].Value().toString()];
        // Adds up customers, not distinct names, and so proves that the query delivered the whole
        // table before the labels are compared with it.
        QCOMPARE(std::accumulate(anzahl.cbegin(), anzahl.cend(), 0), 150);
        for (auto it = anzahl.cbegin(); it != anzahl.cend(); ++it)
            QVERIFY2(etiketten.count(it.key()) >= it.value(), qPrintable(it.key()));

        // Where such a folder cannot be set up, the test is reported as skipped with the reason,
        // although the checks above have already run.
        Testdateisystem fs(Testdateisystem::Art::NurLesen);
        if (!fs.bereit())
            QSKIP(qPrintable(fs.grund()));
        // A full path, because this target lies outside the database folder.
        const QString ziel = fs.datei(QStringLiteral("Etiketten.PDF"));
        m_antworten << [&](DruckLL& d) {
            reportWaehlen(d, QStringLiteral("Kunden1.LBL"));
            d.Option2[0]->setChecked(true);
            alsPdf(d, ziel);
            d.commask[1]->click();
        };
        // Has to exist before the tool click, since the message appears during that call.
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), 0, QStringLiteral("Die Exportdatei \"%1\" konnte nicht geschrieben werden.").arg(ziel));
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        QCOMPARE(m_gezeigt, 3);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // The expectation above covers the part naming the file; this checks how the message
        // begins. With no message shown, value(0) gives an empty entry and the check fails without
        // an invalid access.
        QVERIFY(skript.gezeigt().value(0).text.startsWith(QStringLiteral("Bei der Reportausgabe ist ein Problem entstanden!")));
        QCOMPARE(fs.namen(), QStringList());
    }

    // "Report ändern" opens the designer and brings the selection back; "Alle Datensätze" in
    // the second pass prints every record although rows are marked.
    void nachDemDesignerWiederDieAuswahl()
    {
        demoKopieren();
        // Records the calls of the print run instead of producing output, so that they can be
        // counted below. It is a local, which cleanup() has to unset.
        ReportJobAufzeichnung job;
        job.alleBenutzt = true;
        ReportjobSetzen(&job);
        auto* f = TabelleOeffnen(QStringLiteral("Kunden"), QString());
        m_fenster = f;
        QStringList namen;
        // Two marked rows make the case distinguishable: a run that kept to the marks would print
        // 2 records instead of the whole table.
        kunden(f, {3, 4}, namen);
        // A single tool click shows the dialog twice. The first answer leaves through the
        // designer, the second deals with the selection that returns.
        m_antworten << [&](DruckLL& d) {
            reportWaehlen(d, QStringLiteral("Kunden1.LST"));
            d.commask[2]->click();
        } << [&](DruckLL& d) {
            reportWaehlen(d, QStringLiteral("Kunden1.LST"));
            d.Option2[0]->setChecked(true);
            d.Art[0]->setChecked(true);
            d.commask[1]->click();
        };
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        QCOMPARE(m_gezeigt, 2);
        QCOMPARE(job.namen().count(QStringLiteral("defineLayout")), 1);
        QVERIFY(job.texte().contains(QStringLiteral("defineLayout(%1, 2, %2)").arg(f->windowTitle(), datei(QStringLiteral("Kunden1.LST")))));
        // The expected number comes from the table itself; printFields is recorded once per
        // printed record.
        auto rs = gDatenbank->OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM Kunden"));
        QCOMPARE(job.namen().count(QStringLiteral("printFields")), rs->GetFields()[0].Value().toInt());
        QVERIFY(job.namen().contains(QStringLiteral("previewDisplay")));
    }

    // The query window's key is "Abfrage" and the source table of its first column (or the
    // column's name when it is computed); its marked rows print in marking order.
    void abfragefenster_data()
    {
        // The column names have to match those fetched in abfragefenster(). Both statements return
        // Nachname, which the test reads from the result.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("schluessel");
        QTest::newRow("Tabelle") << QStringLiteral("SELECT * FROM Kunden ORDER BY KundenNr") << QStringLiteral("AbfrageKunden");
        QTest::newRow("berechnet") << QStringLiteral("SELECT KundenNr * 2 AS Doppelt, Nachname FROM Kunden ORDER BY KundenNr")
                                   << QStringLiteral("AbfrageDoppelt");
    }
    void abfragefenster()
    {
        QFETCH(QString, sql);
        QFETCH(QString, schluessel);
        demoKopieren();
        ReportJobAufzeichnung job;
        job.alleBenutzt = true;
        ReportjobSetzen(&job);
        auto* f = AbfrageOeffnen(QString());
        m_fenster = f;
        QVERIFY(f);
        // Setting the text does not run the query. The focus handler is called directly, as when
        // the user leaves the field, and must come before the recordset is used.
        f->AbfrageText()->setPlainText(sql);
        f->AbfrageText_LostFocus();
        auto klon = f->Recordset()->Clone();
        QStringList namen;
        // Move() counts from the current position, so the second mark lies three rows before the
        // first. Marking order thus runs against the order of the query.
        for (int schritt : {4, -3}) {
            klon->Move(schritt);
            f->Grid(0)->selBookmarks().Add(klon->Bookmark());
            namen << klon->GetFields()[QStringLiteral("Nachname")].Value().toString();
        }
        QString rahmen;
        m_antworten << [&](DruckLL& d) {
            rahmen = d.VideoSoftElastic2->Caption();
            reportWaehlen(d, schluessel + QStringLiteral("1.LST"));
            d.Art[0]->setChecked(true);
            d.commask[1]->click();
        };
        // The selection lists files by the window's key, so the customer list is copied under it,
        // for example to AbfrageDoppelt1.LST. This has to happen before the dialog opens.
        QVERIFY(QFile::copy(datei(QStringLiteral("Kunden1.LST")), datei(schluessel + QStringLiteral("1.LST"))));
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        QCOMPARE(m_gezeigt, 1);
        QCOMPARE(rahmen, QStringLiteral("Reportdateien  (Dateimaske: %1*.)").arg(schluessel));
        // Surnames in the order of the recorded printFields calls; comparing the whole list covers
        // number and order at once.
        QStringList gedruckt;
        for (const auto& a : job.ausgaben)
            if (a.value(QString()) == QLatin1String("printFields"))
                gedruckt << a.value(QStringLiteral("Nachname"));
        QCOMPARE(gedruckt, namen);
        QCOMPARE(job.projekt, datei(schluessel + QStringLiteral("1.LST")));
    }

    // The mask prints its current record; without a sub-table marked for reports the dialog
    // does not offer to take one into the list. A cancelled selection prints nothing.
    void maskeDruecktDenAktuellenDatensatz()
    {
        demoKopieren();
        ReportJobAufzeichnung job;
        job.alleBenutzt = true;
        ReportjobSetzen(&job);
        Antwortskript skript;
        auto* m = MaskeOeffnen(QStringLiteral("Kunden"), QString());
        m_fenster = m;
        m->show();
        m->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        m->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        // Read after both tool clicks, so it is the name of the record that is current when
        // printing starts.
        const QString name = m->Recordset()->GetFields()[QStringLiteral("Nachname")].Value().toString();
        // Starts with the value that fails the check, so the test cannot pass unless the answer
        // has run.
        bool tabelleAngeboten = true;
        QString rahmen;
        m_antworten << [&](DruckLL& d) {
            // Visibility has to be read while the dialog is open, because a child of a hidden
            // window counts as not visible.
            tabelleAngeboten = d.MitTabelle->isVisible();
            rahmen = d.VideoSoftElastic2->Caption();
            reportWaehlen(d, QStringLiteral("Kunden1.LST"));
            d.Option2[1]->setChecked(true);
            d.Art[0]->setChecked(true);
            d.commask[1]->click();
        } << [&](DruckLL& d) { d.commask[0]->click(); };
        m->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        QCOMPARE(m_gezeigt, 1);
        QVERIFY(!tabelleAngeboten);
        QCOMPARE(rahmen, QStringLiteral("Reportdateien  (Dateimaske: Kunden*.)"));
        QCOMPARE(job.namen().count(QStringLiteral("printFields")), 1);
        QCOMPARE(job.feldText(QStringLiteral("Nachname")), name);

        // Comparing the total number of calls is stricter than counting printed records: the
        // cancelled run may not reach the job at all.
        const int aufrufe = int(job.aufrufe.size());
        m->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        QCOMPARE(m_gezeigt, 2);
        QCOMPARE(int(job.aufrufe.size()), aufrufe);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    }

    // A mask whose sub-table on a Double link is marked for reports: with "Tabelle in Liste
    // einbinden" each master starts a page with its own detail rows; a master whose link is
    // Null has none.
    void maskeMitUntertabelleAufDoubleVerknuepfung()
    {
        {
            // The block ends this engine and closes the file before datenbankOeffnen() opens it
            // again through m_engine.
            dao::DBEngine engine;
            auto db = engine.Workspaces(0).CreateDatabase(datei(QStringLiteral("Firma.mdb")));
            auto kopf = db->CreateTableDef(QStringLiteral("Kopf"));
            kopf->GetFields().Append(kopf->CreateField(QStringLiteral("Nr"), dao::dbLong));
            kopf->GetFields().Append(kopf->CreateField(QStringLiteral("Name"), dao::dbText, 50));
            kopf->GetFields().Append(kopf->CreateField(QStringLiteral("Gewicht"), dao::dbDouble));
            db->GetTableDefs().Append(kopf);
            auto posten = db->CreateTableDef(QStringLiteral("Posten"));
            posten->GetFields().Append(posten->CreateField(QStringLiteral("PNr"), dao::dbLong));
            posten->GetFields().Append(posten->CreateField(QStringLiteral("Gewicht"), dao::dbDouble));
            posten->GetFields().Append(posten->CreateField(QStringLiteral("Artikel"), dao::dbText, 50));
            db->GetTableDefs().Append(posten);
            // 1.5 and 2.25 are exact in binary, so comparing them as Double is reliable. Gamma
            // carries the Null link.
            for (const char* z : {"(1, 'Alpha', 1.5)", "(2, 'Beta', 2.25)", "(3, 'Gamma', Null)"})
                db->Execute(QStringLiteral("INSERT INTO Kopf (Nr, Name, Gewicht) VALUES ") + QString::fromUtf8(z));
            // Item 14 has the weight 1 as a trap: a link value cut from 1.5 to 1 would bring Niete
            // onto Alpha's page and lose Schraube and Mutter.
            for (const char* z : {"(11, 1.5, 'Schraube')", "(12, 1.5, 'Mutter')", "(13, 2.25, 'Nagel')", "(14, 1, 'Niete')"})
                db->Execute(QStringLiteral("INSERT INTO Posten (PNr, Gewicht, Artikel) VALUES ") + QString::fromUtf8(z));
            db->Close();
        }
        // Named after the master table Kopf so that the selection finds it, and closed before the
        // dialog opens so that the content is on disk.
        QFile projekt(datei(QStringLiteral("Kopf1.LST")));
        QVERIFY(projekt.open(QIODevice::WriteOnly));
        projekt.write(kKopfListe);
        projekt.close();
        datenbankOeffnen(datei(QStringLiteral("Firma.mdb")));
        // The mask is given as text. Its table line links Gewicht to Gewicht and names the detail
        // query, whose columns PNr and Artikel are the ones the list project prints.
        const QString text = QStringLiteral(
            "ZT-Maske: Köpfe\r\nSQL: SELECT * FROM Kopf ORDER BY Nr\r\nFunktionsleisteAnzeige: 3\r\n"
            "EingabeText: 0;Name;Name;1500;100;3000;300\r\n"
            "EingabeTabelle: 0;;Posten;100;600;9000;3000;0;;Gewicht;Gewicht;SELECT PNr, Gewicht, Artikel FROM Posten;PNr;;;Posten;;1;\r\n");
        auto* m = MaskeOeffnen(QString(), text);
        m_fenster = m;
        m->show();
        bool tabelleAngeboten = false;
        m_antworten << [&](DruckLL& d) {
            tabelleAngeboten = d.MitTabelle->isVisible();
            reportWaehlen(d, QStringLiteral("Kopf1.LST"));
            d.MitTabelle->setChecked(true);
            d.Option2[0]->setChecked(true);
            alsPdf(d, QStringLiteral("Koepfe"));
            d.commask[1]->click();
        };
        m->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        QCOMPARE(m_gezeigt, 1);
        QVERIFY(tabelleAngeboten);
        const QString pdf = PdfGanzerText(datei(QStringLiteral("Koepfe.PDF")));
        // The extracted text separates pages by form feeds, so each master's page can be examined
        // by itself.
        const QStringList seiten = pdf.split(QLatin1Char('\f'));
        // Finds a page by its heading, which the project prints as "Kopf " and the name. An empty
        // result means that there is no such page.
        auto seiteVon = [&](const QString& kopf) {
            for (const QString& s : seiten)
                if (s.contains(QStringLiteral("Kopf ") + kopf))
                    return s;
            return QString();
        };
        const QString alpha = seiteVon(QStringLiteral("Alpha")), beta = seiteVon(QStringLiteral("Beta")),
                      gamma = seiteVon(QStringLiteral("Gamma"));
        QVERIFY2(alpha.contains(QStringLiteral("Schraube")) && alpha.contains(QStringLiteral("Mutter")), qPrintable(pdf));
        QVERIFY2(!alpha.contains(QStringLiteral("Nagel")) && !alpha.contains(QStringLiteral("Niete")), qPrintable(pdf));
        QVERIFY2(beta.contains(QStringLiteral("Nagel")) && !beta.contains(QStringLiteral("Schraube")), qPrintable(pdf));
        // Gamma is otherwise checked only for what is absent, which an empty string would satisfy,
        // so the page itself has to be there first.
        QVERIFY2(!gamma.isEmpty() && !gamma.contains(QStringLiteral("Nagel")) && !gamma.contains(QStringLiteral("Niete")), qPrintable(pdf));
        QVERIFY(alpha.indexOf(QStringLiteral("Schraube")) < alpha.indexOf(QStringLiteral("Mutter")));
    }
};

QTEST_MAIN(TestReportbefehl)
#include "tst_reportbefehl.moc"
