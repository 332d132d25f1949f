// The report selection with its output dialog and report file list: the files of a key and
// their descriptions, the stored choices per key, the new report's name, the export target,
// the dialog's controls and buttons, and deleting a report file with its companions. The
// dialog is driven while it is shown modally; message boxes, popups and file dialogs are
// answered by their test scripts.
#include "reports/DruckLL.h"
#include "reports/ReportAusgabeParameter.h"
#include "reports/ReportAuswahl.h"

#include "C1Elastic.h"
#include "Eingabe.h"
#include "Einstellungen.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "TDBDate.h"
#include "TDBNumber.h"
#include "mainwindow/frmMain.h"
#include "startup/Programmzustand.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <functional>

namespace {
// Settings section in which the dialog keeps its choices per report key. init() deletes the
// section as a whole, so that a value stored by one test can't preselect anything in the next.
const QString kAbschnitt = QStringLiteral("Druckausgaben");

// The default "<fehlt>" tells a key that was not written from one stored with empty text; the
// tests for "not stored" compare with it.
QString einstellung(const QString& schluessel) { return GetSetting(gAnwendungsTitel, kAbschnitt, schluessel, QStringLiteral("<fehlt>")); }
} // namespace

// Dialog tests run through auswahl(), whose callback acts inside the modal call. QVERIFY and
// QCOMPARE in such a callback return from the callback only, so most results are copied into
// captured locals and checked after the dialog has closed.
class TestReportAuswahl : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_ordner;
    // One main window serves the whole run: built in initTestCase() and destroyed in
    // cleanupTestCase(), whereas m_ordner is replaced before each test.
    std::unique_ptr<frmMain> m_haupt;

    // Joins the name to the test folder without checking that the file exists; the name may hold a
    // subfolder. Some tests declare a local variable `datei`, which hides this method there.
    QString datei(const QString& name) const { return m_ordner->filePath(name); }
    // Without `inhalt` the file gets a [Project] section but no description, so the list shows it
    // as "ohne Beschreibung". A failed open marks the test as failed but returns only from here;
    // the calling test runs on.
    void schreiben(const QString& name, const QByteArray& inhalt = "[Project]\r\nFormat=DatoraReport/1\r\n")
    {
        // The destructor closes the file on return, so its contents are written before the dialog
        // reads the folder.
        QFile f(datei(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    // Runs the selection for `schluessel`; `handeln` acts on the shown dialog (it must close
    // it). Returns whether the selection was cancelled.
    bool auswahl(const QString& schluessel, const std::function<void(DruckLL&)>& handeln)
    {
        bool lief = false;
        // The timer has to be queued before the call of ReportAuswahlDialog, which blocks until
        // the dialog closes. It fires in the event loop of the modal dialog, and this is the only
        // point at which the test can reach the controls.
        QTimer::singleShot(0, this, [&] {
            DruckLL* d = DruckLL::Instanz();
            // Leaving here keeps `lief` false, which leads to the warning after the modal call.
            if (!d || !d->isVisible())
                return;
            lief = true;
            // Activation runs the destination step once more; the test acts after it.
            if (!QTest::qWaitForWindowActive(d))
                qWarning("the dialog did not become active");
            handeln(*d);
            // A callback that only reads values, or that a failed check ended early, leaves the
            // dialog open. The cancel button then closes it; otherwise the modal call would not
            // return. Such a run counts as cancelled and stores nothing.
            if (d->isVisible())
                d->commask[0]->click();
        });
        bool abgebrochen = false;
        ReportAuswahlDialog(schluessel, abgebrochen);
        // This is only a warning. The test fails through its own checks, which is why captured
        // variables start with values that differ from the expected ones where that matters.
        if (!lief)
            qWarning("the dialog was not shown");
        return abgebrochen;
    }
    // Copies the texts in display order, each as "file : description". The copy stays usable after
    // entries are deleted or the dialog is closed.
    static QStringList eintraege(const DruckLL& d)
    {
        QStringList e;
        for (int i = 0; i < d.List1->count(); ++i)
            e << d.List1->item(i)->text();
        return e;
    }
    // The calling window's part of the record, as the data sheet sets it.
    static void aufrufVorbereiten()
    {
        // Replacing the whole record also clears what an earlier run wrote into it, such as the
        // report file, target and mail fields. Tests that open the dialog several times call this
        // again when a run must not start from the previous result.
        ReportAusgabeParameter = ReportParameter{};
        ReportAusgabeParameter.AlleArten = true;
        ReportAusgabeParameter.NeueReportArt = kReportListe;
        ReportAusgabeParameter.AlleDatensaetze = true;
    }

private slots:
    void initTestCase()
    {
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
    }
    void init()
    {
        // Assigning the new folder deletes the previous test's folder with its files. It must come
        // first, because datei() below reads m_ordner.
        m_ordner = std::make_unique<QTemporaryDir>();
        // The trailing slash belongs to the value: the export tests expect ExportPfad to equal
        // this string exactly.
        gDatenbankOrdner = m_ordner->path() + QLatin1Char('/');
        // Only the path is set; no database file is created.
        gDatenbankPfad = datei(QStringLiteral("Firma.mdb"));
        // With false the stored output target is not restored, while copies and file type still
        // are. vorgabenWerdenWiederhergestellt() switches it per row.
        gReportausgabeZielSpeichern = false;
        // Note the direction: true turns the buttons for changing and creating reports off, as the
        // end of okUebernimmtEintragDatumUndKopien() checks. False leaves them usable.
        gReportDateiAenderbar = false;
        DeleteSetting(gAnwendungsTitel, kAbschnitt);
        aufrufVorbereiten();
    }
    void cleanupTestCase() { m_haupt.reset(); }

    void listeMitBeschreibungenUndVorauswahl()
    {
        // Of the seven files and one folder made here, five files may appear in the list for
        // "ADR".
        schreiben(QStringLiteral("ADR1.LST"), "[Description]\r\nText=Adressen\r\n[Project]\r\nKind=List\r\n");
        schreiben(QStringLiteral("ADR.CRD"), "[Project]\r\nKind=Card\r\n");
        // Section and key in lower case, blanks around "=", quotes around the value and a two-byte
        // UTF-8 letter: the description must still read as plain text without the quotes.
        schreiben(QStringLiteral("adrEtikett.lbl"), "[description]\r\ntext = \"Etiketten f\xc3\xbcr Briefe\"\r\n");
        // The text "? (default)" counts as no description.
        schreiben(QStringLiteral("ADR2.LST"), "[Description]\r\nText=? (default)\r\n");
        schreiben(QStringLiteral("adr10.lst"));
        // This file has another key, and the next one has an extension that is not a report's;
        // both must stay out of the list.
        schreiben(QStringLiteral("KUNDEN1.LST"));
        schreiben(QStringLiteral("ADR1.LSV"));
        // A folder named like a report must not be listed.
        QVERIFY(QDir(m_ordner->path()).mkdir(QStringLiteral("ADR9.LST")));
        // The stored name is in lower case and the file in upper case, so the preselection has to
        // compare without regard to case.
        SaveSetting(gAnwendungsTitel, kAbschnitt, QStringLiteral("VorgabeRPTADR"), QStringLiteral("adr1.lst"));
        QStringList liste;
        QString rahmen, titel, gewaehlt;
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            liste = eintraege(d);
            rahmen = d.VideoSoftElastic2->Caption();
            titel = d.windowTitle();
            gewaehlt = d.List1->currentItem() ? d.List1->currentItem()->text() : QString();
        });
        // Lists first, then cards, then labels; within a kind by name, numbers by value.
        QCOMPARE(liste.size(), 5);
        // adr10.lst follows ADR2.LST because 10 is greater than 2; a plain text comparison would
        // put "10" before "2". The lower-case name does not affect its place either.
        QCOMPARE(liste.mid(0, 3), QStringList({QStringLiteral("ADR1.LST : Adressen"), QStringLiteral("ADR2.LST : ohne Beschreibung"),
                                               QStringLiteral("adr10.lst : ohne Beschreibung")}));
        QCOMPARE(liste[3], QStringLiteral("ADR.CRD : ohne Beschreibung"));
        QCOMPARE(liste[4], QStringLiteral("adrEtikett.lbl : Etiketten f\u00fcr Briefe"));
        QCOMPARE(rahmen, QStringLiteral("Reportdateien  (Dateimaske: ADR*.)"));
        QCOMPARE(titel, rahmen);
        QCOMPARE(gewaehlt, QStringLiteral("ADR1.LST : Adressen"));

        // One kind only: the kind of a new report.
        ReportAusgabeParameter.AlleArten = false;
        // With AlleArten off, NeueReportArt also filters the list, so of the five files only the
        // .CRD one remains.
        ReportAusgabeParameter.NeueReportArt = kReportKarte;
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) { liste = eintraege(d); });
        QCOMPARE(liste, QStringList{QStringLiteral("ADR.CRD : ohne Beschreibung")});

        // No file of the key: an empty list, nothing selected, the key still in the caption.
        aufrufVorbereiten();
        // Both start as true, so the check for disabled buttons also fails if the callback did not
        // run.
        bool okAn = true, aendernAn = true;
        auswahl(QStringLiteral("Lager"), [&](DruckLL& d) {
            liste = eintraege(d);
            rahmen = d.VideoSoftElastic2->Caption();
            okAn = d.commask[1]->isEnabled();
            aendernAn = d.commask[2]->isEnabled();
        });
        QVERIFY(liste.isEmpty());
        QCOMPARE(rahmen, QStringLiteral("Reportdateien  (Dateimaske: Lager*.)"));
        QVERIFY(!okAn && !aendernAn);
    }

    void neuerReportNimmtDenNaechstenFreienNamen()
    {
        schreiben(QStringLiteral("ADR1.LST"));
        // The name is in lower case but must still count as taken. Otherwise the new report would
        // become ADR2.LST, which on a case-sensitive file system would stand beside adr2.lst.
        schreiben(QStringLiteral("adr2.lst"));
        Antwortskript skript;
        // The answers must be registered before the dialog opens, because the popup appears during
        // the click on commask[3] and has to be answered there.
        skript.erwarte(QStringLiteral("Popup"), QStringLiteral("&Listen-Report anlegen"), QStringLiteral("&Karteikarten-Report anlegen"));
        const bool abgebrochen = auswahl(QStringLiteral("ADR"), [](DruckLL& d) { d.commask[3]->click(); });
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY(!abgebrochen);
        const ReportParameter& p = ReportAusgabeParameter;
        QCOMPARE(p.GedrueckteSchaltflaeche, qint16(3));
        // The numbers 1 and 2 are in use, so the first free one is 3. The record gets the full
        // path, while the stored preselection below holds the bare file name.
        QCOMPARE(p.Reportdatei, datei(QStringLiteral("ADR3.LST")));
        QCOMPARE(p.ReportArt, kReportListe);
        // A new report goes straight to the designer, just as changing an existing one does.
        QVERIFY(p.Designmodus);
        QCOMPARE(einstellung(QStringLiteral("VorgabeRPTADR")), QStringLiteral("ADR3.LST"));

        // Every number taken up to 1000 and beyond: counted on.
        for (int n = 1; n <= 1001; ++n)
            schreiben(QStringLiteral("K%1.CRD").arg(n));
        // K1.CRD to K1001.CRD exist, so 1002 is the first free number.
        QCOMPARE(FreierReportname(m_ordner->path(), QStringLiteral("K"), kReportKarte), QStringLiteral("K1002.CRD"));
        // Numbers are counted per extension: the 1001 cards do not block any label name, so
        // counting starts at 1.
        QCOMPARE(FreierReportname(m_ordner->path(), QStringLiteral("K"), kReportEtikett), QStringLiteral("K1.LBL"));
    }

    void kindPopupDesNeuenReports()
    {
        schreiben(QStringLiteral("ADR1.LST"));
        // The preset kind differs from the one chosen in the popup, which shows that the choice
        // overwrites NeueReportArt.
        ReportAusgabeParameter.NeueReportArt = kReportKarte;
        Antwortskript skript;
        // "Abbruch" keeps the dialog open; a kind then closes it.
        skript.erwarte(QStringLiteral("Popup"), QStringLiteral("Abbruch"))
            .erwarte(QStringLiteral("Popup"), QStringLiteral("&Etiketten-Report anlegen"));
        bool offenNachAbbruch = false;
        QString listenTag;
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            d.commask[3]->click();
            offenNachAbbruch = d.isVisible();
            d.commask[3]->click();
            // Read after the dialog has closed; the instance still exists while the callback runs.
            // The tag holds the number of the pressed button as text.
            listenTag = d.ListenTag();
        });
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY(offenNachAbbruch);
        QCOMPARE(listenTag, QStringLiteral("3"));
        QCOMPARE(ReportAusgabeParameter.NeueReportArt, kReportEtikett);
        // ADR1.LST does not stand in the way of ADR1.LBL, because the extension differs.
        QCOMPARE(ReportAusgabeParameter.Reportdatei, datei(QStringLiteral("ADR1.LBL")));
        QCOMPARE(ReportAusgabeParameter.ReportArt, kReportEtikett);
    }

    void exportzielUndGespeicherteVorgaben_data()
    {
        QTest::addColumn<QString>("text");
        // Index into DateiArt. The rows show 0 as PDF, 2 as RTF and 3 as XLS.
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("pfad");  // "*" the database folder
        // A missing extension is added in upper case, and a name without a folder goes to the
        // database folder.
        QTest::newRow("Name ohne Endung") << "Liste" << 0 << "Liste.PDF" << "*";
        // The extension already fits when case is ignored, so it stays as typed. The path is cut
        // after the last slash, which remains with the folder part.
        QTest::newRow("Pfad mit Endung") << "/export/liste.pdf" << 0 << "liste.pdf" << "/export/";
        QTest::newRow("Rueckstrich wird Schraegstrich") << "\\export\\liste.rtf" << 2 << "liste.rtf" << "/export/";
        // An extension of another type is not replaced on OK: the type's own is appended, giving
        // "bericht.rtf.XLS".
        QTest::newRow("andere Endung") << "bericht.rtf" << 3 << "bericht.rtf.XLS" << "*";
        // An empty name stays empty and does not turn into a bare extension.
        QTest::newRow("leer") << "" << 1 << "" << "*";
    }
    void exportzielUndGespeicherteVorgaben()
    {
        QFETCH(QString, text);
        QFETCH(int, art);
        QFETCH(QString, datei);
        QFETCH(QString, pfad);
        schreiben(QStringLiteral("ADR1.LST"));
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            // The order matters. The file target enables the type buttons, and choosing a type
            // replaces the extension of a name already entered. Were the text set first,
            // "bericht.rtf" would become "bericht.XLS" and the appending on OK would not be
            // tested.
            d.Art[3]->setChecked(true);
            d.DateiArt[art]->setChecked(true);
            d.Exportdatei->setText(text);
            d.EmailAusgabe->setValue(1);
            d.EMailAdresse->setText(QStringLiteral("info@example.org"));
            d.commask[1]->click();
        });
        const ReportParameter& p = ReportAusgabeParameter;
        QCOMPARE(p.Ausgabeziel, kZielDatei);
        QCOMPARE(p.ExportFormat, DruckLL::Endung(art));
        QCOMPARE(p.ExportDatei, datei);
        QCOMPARE(p.ExportPfad, pfad == QLatin1String("*") ? gDatenbankOrdner : pfad);
        QVERIFY(p.MailSenden);
        QCOMPARE(p.MailAn, QStringLiteral("info@example.org"));
        QCOMPARE(einstellung(QStringLiteral("VorgabeRPTEinstellungenADR")),
                 QStringLiteral("3,1,%1,info@example.org,,,%2").arg(text, DruckLL::Endung(art)));
    }

    void vorgabenWerdenWiederhergestellt_data()
    {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<bool>("zielSpeichern");
        QTest::addColumn<int>("ziel");
        QTest::addColumn<int>("kopien");
        QTest::addColumn<int>("dateiArt");
        QTest::addColumn<QString>("exportdatei");
        // The defaults when nothing is stored: first target, one copy, first file type, no file
        // name.
        QTest::newRow("nichts gespeichert") << "" << true << 0 << 1 << 0 << "";
        // The export type step runs again when the dialog is activated: the type's extension.
        QTest::newRow("Datei RTF") << "3,5,Liste.rtf,a@b.de,x,y,RTF" << true << 3 << 5 << 2 << "Liste.RTF";
        // The stored target 1 is ignored and 0 stays chosen, while 5 copies and type XLS are still
        // taken over.
        QTest::newRow("Ziel nicht wiederhergestellt") << "1,5,,,,,XLS" << false << 0 << 5 << 3 << "";
        // 2.5 lies halfway between two numbers and goes to the even one, 2; rounding up would
        // select target 3. The missing parts keep their defaults.
        QTest::newRow("halbes Ziel zur geraden Zahl") << "2.5,1" << true << 2 << 1 << 0 << "";
        // Target 9 is outside 0 to 4 and falls back to 0; a copy count of 0 becomes 1.
        QTest::newRow("Ziel ausserhalb") << "9,0" << true << 0 << 1 << 0 << "";
        QTest::newRow("zu wenige Teile") << "1" << true << 1 << 1 << 0 << "";
    }
    // No report file is written here: the stored output settings depend on the key alone and are
    // restored with an empty list too.
    void vorgabenWerdenWiederhergestellt()
    {
        QFETCH(QString, gespeichert);
        QFETCH(bool, zielSpeichern);
        QFETCH(int, ziel);
        QFETCH(int, kopien);
        QFETCH(int, dateiArt);
        QFETCH(QString, exportdatei);
        gReportausgabeZielSpeichern = zielSpeichern;
        // Skipping the call leaves the key absent, which is a different state from a key stored
        // with empty text.
        if (!gespeichert.isEmpty())
            SaveSetting(gAnwendungsTitel, kAbschnitt, QStringLiteral("VorgabeRPTEinstellungenADR"), gespeichert);
        // -1 stands for "no button checked" and can't match an expected index.
        int gewaehlt = -1, gewaehltArt = -1, wert = 0;
        QString datei, betreff, text;
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            for (int i = 0; i < 5; ++i)
                if (d.Art[i]->isChecked())
                    gewaehlt = i;
            for (int i = 0; i < 4; ++i)
                if (d.DateiArt[i]->isChecked())
                    gewaehltArt = i;
            wert = d.Kopien->Value().toInt();
            datei = d.Exportdatei->Text();
            betreff = d.EMailBetreff->Text();
            text = d.EMailText->Text();
        });
        QCOMPARE(gewaehlt, ziel);
        QCOMPARE(gewaehltArt, dateiArt);
        QCOMPARE(wert, kopien);
        QCOMPARE(datei, exportdatei);
        // The row "Datei RTF" has "x" and "y" in its fifth and sixth part. They must not turn up
        // as subject or body, which are stored under the separate key for e-mail settings.
        QVERIFY(betreff.isEmpty() && text.isEmpty());
    }

    // Commas, "%" and the separator of subject and body come back as typed.
    void trennzeichenUeberstehenDieSpeicherung()
    {
        schreiben(QStringLiteral("ADR1.LST"));
        // The subject holds a comma, the separator character itself and "%2C", which looks like an
        // encoded comma. It survives only if "%" is encoded as well; otherwise "100%2C" would come
        // back as "100,".
        const QString betreff = QStringLiteral("Hallo, Welt \u00ff 100%2C");
        const QString text = QStringLiteral("Zeile eins, Zeile zwei");
        const QString datei = QStringLiteral("Liste,neu.pdf");
        // This first run stores the values by OK. The second one only reads them and is then
        // cancelled.
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            d.Art[3]->setChecked(true);
            d.Exportdatei->setText(datei);
            d.EMailAdresse->setText(QStringLiteral("a,b@example.org"));
            d.EMailBetreff->setText(betreff);
            d.EMailText->setText(text);
            d.commask[1]->click();
        });
        QCOMPARE(ReportAusgabeParameter.ExportDatei, datei);
        QString b, t, e, a;
        int dateiArt = -1;
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            b = d.EMailBetreff->Text();
            t = d.EMailText->Text();
            e = d.Exportdatei->Text();
            a = d.EMailAdresse->Text();
            for (int i = 0; i < 4; ++i)
                if (d.DateiArt[i]->isChecked())
                    dateiArt = i;
        });
        QCOMPARE(b, betreff);
        QCOMPARE(t, text);
        // The extension stays ".pdf" here, with the target not restored. In the row "Datei RTF",
        // where the file target is restored, the name comes back with the extension in upper case.
        QCOMPARE(e, datei);
        QCOMPARE(a, QStringLiteral("a,b@example.org"));
        QCOMPARE(dateiArt, 0);
        // Values stored before, without the encoding, read as they stand.
        QCOMPARE(EinstellungsteilDekodieren(QStringLiteral("50% Rabatt %41")), QStringLiteral("50% Rabatt %41"));
    }

    void abfragenAbbruchUndDrucker()
    {
        schreiben(QStringLiteral("ADR1.LST"));
        // "Abfragen": the report's name is stored, the output settings are not.
        auswahl(QStringLiteral("ADR"), [](DruckLL& d) {
            d.Art[4]->setChecked(true);
            d.commask[1]->click();
        });
        QCOMPARE(ReportAusgabeParameter.Ausgabeziel, kZielAbfragen);
        QCOMPARE(einstellung(QStringLiteral("VorgabeRPTADR")), QStringLiteral("ADR1.LST"));
        // init() has emptied the section, so "<fehlt>" proves that this run wrote neither of the
        // two keys.
        QCOMPARE(einstellung(QStringLiteral("VorgabeRPTEinstellungenADR")), QStringLiteral("<fehlt>"));
        QCOMPARE(einstellung(QStringLiteral("VorgabeRPTEmailEinstellungenADR")), QStringLiteral("<fehlt>"));

        // Cancel, Esc and the close box: nothing stored, export and mail fields empty.
        for (const QString& weg : {QStringLiteral("Abbruch"), QStringLiteral("Esc"), QStringLiteral("Schliessen")}) {
            // Each pass starts with an empty section and with old mail values in the record, so
            // that both a stored setting and an uncleared field would be noticed.
            DeleteSetting(gAnwendungsTitel, kAbschnitt);
            ReportAusgabeParameter.MailAn = QStringLiteral("alt@example.org");
            ReportAusgabeParameter.MailSenden = true;
            const bool abgebrochen = auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
                // Target and file name are filled in before cancelling, so there is something that
                // could wrongly be stored or handed over.
                d.Art[3]->setChecked(true);
                d.Exportdatei->setText(QStringLiteral("x.pdf"));
                if (weg == QLatin1String("Abbruch"))
                    d.commask[0]->click();
                else if (weg == QLatin1String("Esc"))
                    QTest::keyClick(&d, Qt::Key_Escape);
                else
                    d.close();
            });
            QVERIFY2(abgebrochen, qPrintable(weg));
            // The whole section must be empty: not even the chosen report's name may be remembered
            // after a cancel.
            QVERIFY(GetAllSettings(gAnwendungsTitel, kAbschnitt).isEmpty());
            QVERIFY(ReportAusgabeParameter.MailAn.isEmpty() && !ReportAusgabeParameter.MailSenden);
            QVERIFY(ReportAusgabeParameter.ExportDatei.isEmpty() && ReportAusgabeParameter.ExportPfad.isEmpty());
        }

        // Printer: copies above one are taken.
        for (int kopien : {1, 3}) {
            auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
                // The printer target enables the copies field, which is off for file output.
                d.Art[1]->setChecked(true);
                d.Kopien->setValue(kopien);
                d.commask[1]->click();
            });
            QCOMPARE(ReportAusgabeParameter.Ausgabeziel, kZielDrucker);
            // The cast is needed because QCOMPARE wants both sides to have the same type.
            QCOMPARE(ReportAusgabeParameter.Kopienzahl, qint16(kopien));
        }
    }

    void welcheDatensaetzeUndTabelle()
    {
        schreiben(QStringLiteral("ADR1.LST"));
        // The first three values go into the record before the call; `text` and `zweiteGewaehlt`
        // are the expected label and state of the second option button.
        struct Fall {
            bool alle, auswahl, tabelleSichtbar;
            const char* text;
            bool zweiteGewaehlt;
        } faelle[] = {{false, false, false, "Aktu&eller Datensatz", true},
                      {true, false, false, "Marki&erte Datens\u00e4tze", false},
                      {true, true, true, "Marki&erte Datens\u00e4tze", true}};
        // Without "all records" the second button means the current record and is chosen. With it
        // the button means the marked records, and it is chosen only if a selection exists.
        for (const Fall& f : faelle) {
            // OK in the previous pass has rewritten AlleDatensaetze and TabelleEinbinden, so each
            // case needs a fresh record.
            aufrufVorbereiten();
            ReportAusgabeParameter.AlleDatensaetze = f.alle;
            ReportAusgabeParameter.AuswahlVorhanden = f.auswahl;
            ReportAusgabeParameter.TabelleEinbindenSichtbar = f.tabelleSichtbar;
            QString text;
            bool zweite = false, tabelle = false;
            auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
                text = d.Option2[1]->text();
                zweite = d.Option2[1]->isChecked();
                // Has to be read before the click on OK, because isVisible() is false for controls
                // of a closed dialog.
                tabelle = d.MitTabelle->isVisible() && d.MitTabelle->isChecked();
                d.commask[1]->click();
            });
            QCOMPARE(text, QString::fromUtf8(f.text));
            QCOMPARE(zweite, f.zweiteGewaehlt);
            QCOMPARE(tabelle, f.tabelleSichtbar);
            QCOMPARE(ReportAusgabeParameter.TabelleEinbinden, f.tabelleSichtbar);
            // The record field is input and output: in the third case it goes in as true and comes
            // back as false, because the marked records are chosen.
            QCOMPARE(ReportAusgabeParameter.AlleDatensaetze, !f.zweiteGewaehlt);
        }
    }

    void okUebernimmtEintragDatumUndKopien()
    {
        schreiben(QStringLiteral("ADR1.LST"), "[Description]\r\nText=Adressen\r\n");
        // A fixed start time makes the proposed report date independent of the day the test runs
        // on.
        gStartzeit = QDateTime(QDate(2026, 12, 26), QTime(9, 30));
        QString tag;
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            QCOMPARE(d.Reportdatum->Value().toDate(), QDate(2026, 12, 26));
            d.Reportdatum->setValue(QDate(2027, 1, 15));
            // Empties the copies field. OK must put 1 into it, which is read back from the closed
            // dialog below.
            d.Kopien->setValue(QVariant());
            d.commask[1]->click();
            tag = d.Tag();
            QCOMPARE(d.Kopien->Value().toInt(), 1);
        });
        QCOMPARE(tag, QStringLiteral("ADR1.LST : Adressen"));
        // OK writes the edited report date back into the global start time.
        QCOMPARE(gStartzeit.date(), QDate(2027, 1, 15));
        QCOMPARE(ReportAusgabeParameter.Reportdatei, datei(QStringLiteral("ADR1.LST")));
        QCOMPARE(ReportAusgabeParameter.Ausgabeziel, kZielVorschau);
        QCOMPARE(ReportAusgabeParameter.GedrueckteSchaltflaeche, qint16(1));
        QVERIFY(!ReportAusgabeParameter.Designmodus);

        // No entry chosen: no report file at all, not the folder.
        auswahl(QStringLiteral("ADR"), [](DruckLL& d) {
            // clearSelection() removes the selection but leaves the current item of the list set,
            // so the dialog has to go by what is selected.
            d.List1->clearSelection();
            d.commask[1]->click();
        });
        QVERIFY(ReportAusgabeParameter.Reportdatei.isEmpty());

        // "Report ändern" opens the designer on the chosen file.
        auswahl(QStringLiteral("ADR"), [](DruckLL& d) { d.commask[2]->click(); });
        QCOMPARE(ReportAusgabeParameter.GedrueckteSchaltflaeche, qint16(2));
        QVERIFY(ReportAusgabeParameter.Designmodus);
        QCOMPARE(ReportAusgabeParameter.Reportdatei, datei(QStringLiteral("ADR1.LST")));

        // Reports that may not be changed: change and new report are off at every activation.
        gReportDateiAenderbar = true;
        // The start values are the opposite of the expected ones, so the check fails if the
        // callback did not run.
        bool aendern = true, neu = true, ok = false;
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            aendern = d.commask[2]->isEnabled();
            neu = d.commask[3]->isEnabled();
            ok = d.commask[1]->isEnabled();
        });
        QVERIFY(!aendern && !neu && ok);
    }

    void zielSteuertDieFelder()
    {
        schreiben(QStringLiteral("ADR1.LST"));
        ReportAusgabeParameter.MailAusgabeGesperrt = false;
        auswahl(QStringLiteral("ADR"), [](DruckLL& d) {
            // "Bildschirm": the e-mail box is off and drawn as an empty box, its light inside
            // standing out from the dialog (only a sunken frame on the face colour reads as a tick).
            QVERIFY(!d.EmailAusgabe->isEnabled() && d.EmailAusgabe->Value() == 0);
            // grab() renders the control into an image, so its drawing can be checked by pixels.
            const QImage bild = d.EmailAusgabe->grab().toImage();
            const int b = d.EmailAusgabe->BoxSize();
            // One point lies in the middle of the box, the other near the top right corner on the
            // plain face. With a box size of 13, for example, the first one is at x = 1 + 6 = 7.
            const QColor innen = bild.pixelColor(1 + b / 2, bild.height() / 2), flaeche = bild.pixelColor(bild.width() - 2, 1);
            QVERIFY2(qGray(innen.rgb()) > qGray(flaeche.rgb()) + 8, qPrintable(innen.name() + QStringLiteral(" on ") + flaeche.name()));
            // An exclusive radio button can't be unchecked by itself, so exclusivity is lifted for
            // a moment. With no type chosen, selecting the file target below has to fall back to
            // the first one.
            for (QRadioButton* a : d.DateiArt)
                a->setAutoExclusive(false), a->setChecked(false), a->setAutoExclusive(true);
            d.Exportdatei->setText(QStringLiteral("Bericht.xml"));
            d.Art[3]->setChecked(true);
            QCOMPARE(d.AusgabeZielRpt, 3);
            QVERIFY(d.DateiArt[0]->isChecked());
            // Choosing the type also replaced the unknown extension "xml"; the part before the dot
            // is kept.
            QCOMPARE(d.Exportdatei->Text(), QStringLiteral("Bericht.PDF"));
            QVERIFY(d.C1Elastic2->isEnabled() && d.Exportdatei->isEnabled() && d.commask[4]->isEnabled());
            QVERIFY(d.EmailAusgabe->isEnabled());
            QVERIFY(!d.Kopien->isEnabled());
            // Without the e-mail box the mail fields stay off.
            QVERIFY(!d.EMailAdresse->isEnabled() && !d.EMailBetreff->isEnabled() && !d.commask[6]->isEnabled());
            d.EmailAusgabe->setValue(1);
            // Called directly because no mouse click takes place here; this handler enables the
            // mail fields.
            d.EmailAusgabe_Click();
            QVERIFY(d.EMailAdresse->isEnabled() && d.EMailBetreff->isEnabled() && d.commask[6]->isEnabled());
            // Changing from file to printer must undo the enabling: export frame and type buttons
            // go off, copies come on.
            d.Art[1]->setChecked(true);
            QVERIFY(!d.C1Elastic2->isEnabled());
            for (QRadioButton* a : d.DateiArt)
                QVERIFY(!a->isEnabled());
            QVERIFY(d.Kopien->isEnabled());
        });
        // The lock wins over the target: even with file output the e-mail box stays off.
        ReportAusgabeParameter.MailAusgabeGesperrt = true;
        auswahl(QStringLiteral("ADR"), [](DruckLL& d) {
            d.Art[3]->setChecked(true);
            QVERIFY(!d.EmailAusgabe->isEnabled());
        });
    }

    void endungDerExportdatei_data()
    {
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("nachher");
        QTest::newRow("Endung getauscht") << "Bericht.pdf" << "Bericht.RTF";
        // Unlike the completion on OK, this step adds nothing to a name without an extension.
        QTest::newRow("ohne Punkt") << "Bericht" << "Bericht";
        QTest::newRow("Punkt im Ordner") << "Daten.2004/Bericht.pdf" << "Daten.2004/Bericht.RTF";
        // Only a dot after the last slash counts; otherwise the folder name would be cut and the
        // path would become "Daten.RTF".
        QTest::newRow("Punkt im Ordner, Name ohne") << "Daten.2004/Bericht" << "Daten.2004/Bericht";
        // Only the last extension is exchanged, so "2004" stays part of the name.
        QTest::newRow("zwei Punkte") << "Bericht.2004.pdf" << "Bericht.2004.RTF";
    }
    void endungDerExportdatei()
    {
        QFETCH(QString, vorher);
        QFETCH(QString, nachher);
        QCOMPARE(DruckLL::EndungErsetzen(vorher, QStringLiteral("RTF")), nachher);
    }

    void vorschlagDesDateidialogs()
    {
        const QString db = gDatenbankOrdner;
        // Each case gives the typed text and type, then the folder and name proposed to the file
        // dialog. A typed path stays in the name as well, with slashes instead of backslashes, and
        // a missing extension is added.
        const struct {
            const char* text;
            int art;
            const char* ordner;  // "*" the database folder
            const char* name;
        } faelle[] = {{"Bericht", 0, "*", "Bericht.PDF"},
                      {"/export/Bericht.pdf", 0, "/export/", "/export/Bericht.pdf"},
                      {"\\export\\Bericht", 3, "/export/", "/export/Bericht.XLS"},
                      {"", 1, "*", ""}};
        for (const auto& f : faelle) {
            QString ordner, name;
            DruckLL::ExportdateiVorschlag(QString::fromUtf8(f.text), f.art, ordner, name);
            // qstrcmp compares the characters; "==" on two char pointers would compare addresses.
            QCOMPARE(ordner, qstrcmp(f.ordner, "*") == 0 ? db : QString::fromUtf8(f.ordner));
            QCOMPARE(name, QString::fromUtf8(f.name));
        }
        // The button: title and filter of the type, the chosen path taken.
        schreiben(QStringLiteral("ADR1.LST"));
        Antwortskript skript;
        skript.erwarte(QStringLiteral("OpenSaveDLG"), QStringLiteral("/tmp/Ausgabe.XLS"), QStringLiteral("Excel-Dateien"));
        QString genommen;
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            // The file target enables the button commask[4], and the type must be chosen before
            // the click because the dialog's filter depends on it.
            d.Art[3]->setChecked(true);
            d.DateiArt[3]->setChecked(true);
            d.commask[4]->click();
            genommen = d.Exportdatei->Text();
        });
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(genommen, QStringLiteral("/tmp/Ausgabe.XLS"));
    }

    void emailTextWirdAnOrtBearbeitet()
    {
        schreiben(QStringLiteral("ADR1.LST"));
        bool nachEnterOffen = false;
        auswahl(QStringLiteral("ADR"), [&](DruckLL& d) {
            // The memo closes when it loses the focus, and focus changes are reported reliably
            // only in an active window.
            d.activateWindow();
            d.Art[3]->setChecked(true);
            // The button that opens the mail text is enabled only while the e-mail box is on.
            d.EmailAusgabe->setValue(1);
            d.EmailAusgabe_Click();
            d.commask[6]->click();
            QVERIFY(d.EMailText->isVisible());
            // While the memo is open OK must not be the default button, or Return would close the
            // dialog instead of starting a new line.
            QVERIFY(!d.commask[1]->isDefault());
            QCOMPARE(d.C1Elastic2->Caption(), QStringLiteral("EMail-Text eingeben"));
            // EMailText is a wrapper around this editor; the simulated keys have to go to the
            // inner control.
            auto* memo = d.EMailText->findChild<QPlainTextEdit*>();
            QVERIFY(memo);
            memo->setFocus();
            QTest::keyClicks(memo, QStringLiteral("Guten Tag"));
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, QStringLiteral("Gruss"));
            nachEnterOffen = d.isVisible();
            // Moving the focus to the list ends the editing: the memo is hidden, OK becomes the
            // default button again and the frame gets its usual caption back.
            d.List1->setFocus();
            QVERIFY(d.EMailText->isHidden());
            QVERIFY(d.commask[1]->isDefault());
            QCOMPARE(d.C1Elastic2->Caption(), QStringLiteral("Optionen f\u00fcr Dateiausgabe"));
            d.commask[1]->click();
        });
        QVERIFY(nachEnterOffen);
        // The Return key arrives as a single line feed between the two lines.
        QCOMPARE(ReportAusgabeParameter.MailText, QStringLiteral("Guten Tag\nGruss"));
    }

    void entfLoeschtReportMitBegleitdateien()
    {
        // Bericht.lst is in lower case while its companions are in upper case, so they must be
        // found without regard to case. Bericht.CRV and Anderer.LSV each match in one half only,
        // name or extension.
        for (const char* name : {"Bericht.lst", "Bericht.LSV", "Bericht.~LST", "Bericht.CRV", "Anderer.LSV", "ADR.LST", "Z.LST"})
            schreiben(QString::fromUtf8(name));
        Antwortskript skript;
        // The answers are used in order: the first Del is refused, the second confirmed. The
        // confirmed question must also name the full path of the file.
        skript.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("M\u00f6chten Sie diese Reportdatei l\u00f6schen?"))
            .erwarte(QStringLiteral("MsgBox"), vbYes, datei(QStringLiteral("Bericht.lst")));
        QStringList vorher, nachher;
        QString danach;
        auswahl(QString(), [&](DruckLL& d) {
            vorher = eintraege(d);
            // The entry is found by its file name because the description follows it in the text
            // and the row depends on the sorting.
            const int zeile = int(vorher.indexOf(QRegularExpression(QStringLiteral("^Bericht\\.lst.*"))));
            d.List1->setCurrentRow(zeile);
            // Other keys and No change nothing.
            d.List1_KeyUp(Qt::Key_Backspace);
            d.List1_KeyUp(Qt::Key_Delete);
            QCOMPARE(eintraege(d), vorher);
            // The confirmed deletion goes through a real key release, so the link from the list to
            // List1_KeyUp is tested too.
            QTest::keyRelease(d.List1, Qt::Key_Delete);
            nachher = eintraege(d);
            danach = d.List1->currentItem() ? d.List1->currentItem()->text() : QString();
            // The selection stays on the same row, which now holds the next entry, or moves to the
            // new last row. Here row 1 of three is deleted, two entries remain, and min(1, 1)
            // selects Z.LST.
            QCOMPARE(d.List1->currentRow(), std::min<int>(zeile, int(nachher.size()) - 1));
        });
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(nachher.size(), vorher.size() - 1);
        QVERIFY(!danach.isEmpty());
        // Read from the disk, not from the list. The sort goes by character code, so "ADR.LST"
        // comes before "Anderer.LSV".
        QStringList bleiben = QDir(m_ordner->path()).entryList(QDir::Files);
        bleiben.sort();
        // The card's companion and another report's are no companions of a list.
        QCOMPARE(bleiben, QStringList({QStringLiteral("ADR.LST"), QStringLiteral("Anderer.LSV"), QStringLiteral("Bericht.CRV"),
                                       QStringLiteral("Z.LST")}));
    }

    void auswahlNachDemLoeschen()
    {
        // Second of three, then the last, then the only one left.
        for (const char* name : {"A.LST", "B.LST", "C.LST"})
            schreiben(QString::fromUtf8(name));
        Antwortskript skript;
        // One "Yes" for each of the three files. A further question would find no answer left in
        // the script.
        for (int i = 0; i < 3; ++i)
            skript.erwarte(QStringLiteral("MsgBox"), vbYes);
        auswahl(QString(), [&](DruckLL& d) {
            // Sorting fixes the rows: A is 0, B is 1 and C is 2, so row 1 is the middle entry.
            d.List1->sortItems();
            d.List1->setCurrentRow(1);
            d.List1_KeyUp(Qt::Key_Delete);
            // C has moved up into row 1. After it is deleted too, row 1 no longer exists and the
            // selection goes back to A in row 0.
            QCOMPARE(d.List1->currentItem()->text(), QStringLiteral("C.LST : ohne Beschreibung"));
            d.List1_KeyUp(Qt::Key_Delete);
            QCOMPARE(d.List1->currentItem()->text(), QStringLiteral("A.LST : ohne Beschreibung"));
            QVERIFY(d.commask[1]->isEnabled() && d.commask[2]->isEnabled());
            d.List1_KeyUp(Qt::Key_Delete);
            QCOMPARE(d.List1->count(), 0);
            QVERIFY(!d.List1->currentItem());
            // OK and change need a report to work on, so both go off with the last entry.
            QVERIFY(!d.commask[1]->isEnabled() && !d.commask[2]->isEnabled());
            // Del on an empty list does nothing.
            d.List1_KeyUp(Qt::Key_Delete);
        });
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY(QDir(m_ordner->path()).entryList(QDir::Files).isEmpty());
    }

    void loeschenScheitertOhneBegleiterZuBeruehren()
    {
        schreiben(QStringLiteral("Fest.LST"));
        schreiben(QStringLiteral("Fest.LSV"));
        // The immutable flag makes the deletion fail even for the superuser. Taking away write
        // permission would not do, because on Unix deleting depends on the rights of the folder.
        // Setting the flag needs privileges and a suitable file system, hence the skip.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), datei(QStringLiteral("Fest.LST"))}) != 0)
            QSKIP("chattr +i is not available here");
        Antwortskript skript;
        // Two messages are expected: the question, answered with Yes, and then the error text with
        // its number.
        skript.erwarte(QStringLiteral("MsgBox"), vbYes).erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim L\u00f6schen der Reportdatei!\nNr: "));
        int anzahl = 0;
        auswahl(QString(), [&](DruckLL& d) {
            d.List1_KeyUp(Qt::Key_Delete);
            anzahl = d.List1->count();
        });
        // The flag has to go before the checks. A failed check leaves the test at once, and the
        // temporary folder could then not be removed.
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), datei(QStringLiteral("Fest.LST"))});
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(anzahl, 1);
        // Companions may be deleted only after the report itself is gone; here both files must
        // still exist.
        QVERIFY(QFile::exists(datei(QStringLiteral("Fest.LST"))) && QFile::exists(datei(QStringLiteral("Fest.LSV"))));
    }

    // A database folder whose name holds ".LST" keeps what lies beside it.
    void ordnerMitEndungImNamen()
    {
        QDir wurzel(m_ordner->path());
        // The two folders differ only in the extension within their names, just as a report and
        // its companion do.
        QVERIFY(wurzel.mkdir(QStringLiteral("Daten.LST")) && wurzel.mkdir(QStringLiteral("Daten.LSV")));
        // Overrides the folder set by init(); the trailing slash is part of the value here as
        // well.
        gDatenbankOrdner = datei(QStringLiteral("Daten.LST/"));
        schreiben(QStringLiteral("Daten.LST/Bericht.LST"));
        schreiben(QStringLiteral("Daten.LST/bericht.lsv"));
        // If ".LST" were replaced in the whole path, the companion of the report would resolve to
        // this file. The replacement must touch the file name only.
        schreiben(QStringLiteral("Daten.LSV/Bericht.LSV"));
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbYes);
        auswahl(QString(), [](DruckLL& d) { d.List1_KeyUp(Qt::Key_Delete); });
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY(QDir(datei(QStringLiteral("Daten.LST"))).entryList(QDir::Files).isEmpty());
        QVERIFY(QFile::exists(datei(QStringLiteral("Daten.LSV/Bericht.LSV"))));
    }

    void doppelklickIstOk()
    {
        schreiben(QStringLiteral("A.LST"));
        schreiben(QStringLiteral("B.LST"));
        QString gewaehlt;
        const bool abgebrochen = auswahl(QString(), [&](DruckLL& d) {
            d.List1->setCurrentRow(1);
            // The text is kept because the double click closes the dialog.
            gewaehlt = d.List1->item(1)->text();
            // visualItemRect() gives viewport coordinates, so the mouse events are sent to the
            // viewport and not to the list.
            const QRect r = d.List1->visualItemRect(d.List1->item(1));
            QTest::mouseClick(d.List1->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(d.List1->viewport(), Qt::LeftButton, {}, r.center());
        });
        QVERIFY(!abgebrochen);
        QCOMPARE(ReportAusgabeParameter.GedrueckteSchaltflaeche, qint16(1));
        // The expected file name is taken from the entry's text, the part before the description,
        // so the test does not depend on which file stands in row 1.
        QCOMPARE(ReportAusgabeParameter.Reportdatei, datei(ReportdateiAusEintrag(gewaehlt)));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The .moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestReportAuswahl)
#include "tst_reportauswahl.moc"
