// The report designer reached as a user reaches it: "Neuer Report" in the report selection of
// the customers' data sheet opens it on a new list with every field; the description and a
// text written there are saved, and the selection that comes back lists the new report with
// its description.
#include "mainwindow/frmMain.h"
#include "reports/DruckLL.h"
#include "reports/MaskenfensterDruck.h"
#include "reports/ReportAusgabeParameter.h"
#include "reports/ReportAusgeben.h"
#include "startup/Programmzustand.h"
#include "tableview/frmTabelle.h"

#include "Dao.h"
#include "Einstellungen.h"
#include "Feldliste.h"
#include "Meldungen.h"
#include "ReportDesigner.h"
#include "ReportJob.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <functional>

using namespace Report;

// Walks through creating a report with nobody at the screen. The timer answers the report
// selection from m_antworten, a script answers the popup menu, and a callback set on
// ReportDesigner plays the user in the designer. All three are prepared before the one tool click
// that runs the whole chain and returns after the second selection closes. The saved project is
// then loaded from disk to confirm what was written.
class TestReportdesignerWeg : public QObject {
    Q_OBJECT
    std::unique_ptr<frmMain> m_haupt;
    // One folder for the whole run, as there is a single test; the database in it is closed at the
    // end of that test.
    QTemporaryDir m_ordner;
    std::unique_ptr<dao::DBEngine> m_engine;
    QList<std::function<void(DruckLL&)>> m_antworten;
    QTimer m_waechter;
    // Blocks a second entry while waiting for the window lets the timer fire again.
    bool m_handelt = false;

    void antworten()
    {
        DruckLL* d = DruckLL::Instanz();
        if (m_handelt || !d || !d->isVisible() || m_antworten.isEmpty())
            return;
        m_handelt = true;
        if (!QTest::qWaitForWindowActive(d))
            qWarning("the report dialog did not become active");
        // Removed from the queue before it runs, so the selection that returns after the designer
        // gets the second answer.
        m_antworten.takeFirst()(*d);
        // Ends a selection that the answer has only read, as the second one here does; otherwise
        // the tool click would never return.
        if (d->isVisible())
            d->commask[0]->click();
        m_handelt = false;
    }

private slots:
    void initTestCase()
    {
        // Needed for the German date format expected in the field list, and set before any window
        // is built.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(m_ordner.isValid());
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        DruckdiensteAnmelden();
        m_waechter.setInterval(20);
        connect(&m_waechter, &QTimer::timeout, this, &TestReportdesignerWeg::antworten);
        m_waechter.start();
        gReportausgabeZielSpeichern = false;
        gReportDateiAenderbar = false;
        // The test expects this very day as 26.12.2026 in the designer's field list.
        gStartzeit = QDateTime(QDate(2026, 12, 26), QTime(9, 0));
        DeleteSetting(gAnwendungsTitel, QStringLiteral("Druckausgaben"));
        ReportAusgabeParameter = ReportParameter();
    }
    void cleanupTestCase() { m_haupt.reset(); }

    void neuerReportAusDerAuswahl()
    {
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        for (const char* name : {"Datora-Demo.mdb", "Kunden1.LST", "Kunden1.LBL"})
            QVERIFY(QFile::copy(demo.filePath(QLatin1String(name)), m_ordner.filePath(QLatin1String(name))));
        const QString pfad = m_ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
        m_engine = std::make_unique<dao::DBEngine>();
        gDatenbankPfad = pfad;
        gDatenbankOrdner = m_ordner.path() + QLatin1Char('/');
        gDatenbank = m_engine->Workspaces(0).OpenDatabase(pfad);
        ReportJob job;
        ReportjobSetzen(&job);
        QPointer<frmTabelle> f = TabelleOeffnen(QStringLiteral("Kunden"), QString());
        QVERIFY(f);

        QString neu;
        QStringList felder;
        // Runs when the designer opens during the tool click. It notes the path of the new report
        // for the checks after the designer is gone.
        ReportDesigner::setTestlauf([&](ReportDesigner& d) {
            neu = d.pfad();
            QVERIFY(d.windowTitle().startsWith(f->windowTitle()));
            // Collects the table fields that the designer's list lacks, so that a failure names
            // them together instead of stopping at the first.
            auto rs = gDatenbank->OpenRecordset(QStringLiteral("Kunden"));
            for (int i = 0; i < rs->GetFields().Count(); ++i)
                if (!d.feldliste()->eintragVon(rs->GetFields()[i].Name()))
                    felder << rs->GetFields()[i].Name();
            QTreeWidgetItem* datum = d.feldliste()->eintragVon(QStringLiteral("Allgemeines.AusgabeReportDatum"));
            QVERIFY(datum);
            QCOMPARE(datum->text(1), QStringLiteral("26.12.2026"));
            d.feldEinfuegen(QStringLiteral("Nachname"));
            d.beschreibungsfeld()->setText(QStringLiteral("Kunden aus dem Designer"));
            // Saving comes before closing, since the returning selection shows the description
            // from the saved report.
            QVERIFY(d.speichern());
            d.close();
        });
        Antwortskript skript;
        // The third button brings up a popup menu; the script picks the entry for a list report
        // there.
        skript.erwarte(QStringLiteral("Popup"), QStringLiteral("&Listen-Report anlegen"));
        QString eintrag;
        // The first answer asks for a new report. The second only looks for the entry with the new
        // description and leaves closing to antworten().
        m_antworten << [](DruckLL& d) { d.commask[3]->click(); } << [&](DruckLL& d) {
            for (int i = 0; i < d.List1->count(); ++i)
                if (d.List1->item(i)->text().contains(QStringLiteral("Kunden aus dem Designer")))
                    eintrag = d.List1->item(i)->text();
        };
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenReport"));
        // The callback refers to locals of this test and must not stay set beyond it.
        ReportDesigner::setTestlauf({});
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY2(felder.isEmpty(), qPrintable(felder.join(u',')));
        QVERIFY(!neu.isEmpty());
        // Also fails when no entry was found, because an empty text does not begin with the file
        // name.
        QVERIFY2(eintrag.startsWith(QFileInfo(neu).fileName()), qPrintable(eintrag + u'|' + neu));
        Reportprojekt p;
        QCOMPARE(p.laden(neu), Reportprojekt::Laden::Geladen);
        // The field inserted in the designer is expected as the last object, with its name in
        // braces.
        QCOMPARE(p.objekte.last().text, QStringLiteral("{Nachname}"));
        // The window is deleted while its database is still open, and the local job is unset
        // before it goes out of scope.
        delete f;
        ReportjobSetzen(nullptr);
        gDatenbank->Close();
        gDatenbank.reset();
    }
};

QTEST_MAIN(TestReportdesignerWeg)
#include "tst_reportdesignerweg.moc"
