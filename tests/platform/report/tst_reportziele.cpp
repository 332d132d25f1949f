// Where the report engine's pages go: PDF, preview, printer, the options dialog and the
// progress box, and the project written for a report that does not exist yet.
#include "ReportTesthilfe.h"
#include "../printing/Dateisystem.h"

#include "Gebietsschema.h"
#include "MailTransport.h"
#include "Meldungen.h"

#include <QDir>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QEventLoop>
#include <sqlite3.h>

using namespace Report;
using namespace Testhilfe;

// Runs report jobs to their end and examines what comes out: files, preview, printer pages,
// dialogs and mail. A test stores a project, starts a job on it, chooses the destination, prints
// the rows and ends the job, which is when an export succeeds or is refused. Written files are
// read back from outside, as PDF text or through xmllint and xlrd. Where a dialog will open, an
// Antwortskript with its title and answer is set up first and asked at the end whether it was met.
class TestReportZiele : public QObject {
    Q_OBJECT
    QTemporaryDir m_ordner;

    // Returns the path that starts the job and later names its preview. qFatal stands in for a
    // check macro, which cannot be used in a function with a result.
    QString projekt(const Reportprojekt& p, const QString& name)
    {
        const QString pfad = m_ordner.filePath(name);
        if (!p.speichern(pfad))
            qFatal("project not written");
        return pfad;
    }
    // Called after printWithBoxStart. The parameters are stored under PDF, even where a test
    // changes the format afterwards.
    void exportNach(ReportJob& job, const QString& datei)
    {
        job.printSetOption(kOptZiel, kZielDatei);
        job.printSetOptionString(kOptExportformat, QStringLiteral("PDF"));
        job.xSetParameter(kErweiterungExport, QStringLiteral("PDF"), QLatin1String(kExportPfad), m_ordner.path());
        job.xSetParameter(kErweiterungExport, QStringLiteral("PDF"), QLatin1String(kExportDatei), datei);
        job.xSetParameter(kErweiterungExport, QStringLiteral("PDF"), QLatin1String(kExportStill), QStringLiteral("1"));
    }
    // A list of `anzahl` rows as a run prints it: one print, the rows, the footer.
    void listeDrucken(ReportJob& job, int anzahl)
    {
        // A failed check returns from this helper only, so the calling test still goes on to
        // printEnd.
        QCOMPARE(job.print(), kOk);
        for (int i = 1; i <= anzahl; ++i) {
            felderDefinieren(job, i, QStringLiteral("Kunde%1").arg(i), QStringLiteral("%1").arg(i));
            // zeileDrucken deals with a full page itself. Only the answer after a possible repeat
            // counts here.
            QCOMPARE(zeileDrucken(job).letztes, kOk);
        }
        QCOMPARE(fussDrucken(job), kOk);
    }

private slots:
    void initTestCase()
    {
        // Amounts go into the job and come out of it in German notation, so the locale is set
        // before the first test.
        GebietsschemaEinrichten();
        QVERIFY(m_ordner.isValid());
        // A temporary folder of its own, so that files of tests running beside it do not count.
        QVERIFY(QDir(m_ordner.path()).mkpath(QStringLiteral("tmp")));
        // On Unix QDir::temp follows TMPDIR, so vorschauFreigeben lists this folder. The folder is
        // made first and the variable set before any test runs.
        qputenv("TMPDIR", QFile::encodeName(m_ordner.filePath(QStringLiteral("tmp"))));
    }

    // 10,000 rows with Count and Sum footers to PDF: as many pages as the job counted, every
    // row once and in order, the heading on each page, and the sum SQLite computes.
    void zehntausendZeilenAlsPdf()
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The amount is the row number plus (i*37 % 1000)/100, so row 1 has 1.37. As 37 shares no
        // factor with 1000, each remainder from 0 to 999 comes ten times in 10,000 rows and
        // together they add 49,950. With 50,005,000 for the row numbers the total is 50,054,950.
        sqlite3_exec(db, "CREATE TABLE k(nr INTEGER, betrag REAL);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10000)"
                         "INSERT INTO k SELECT i, (i*37 % 1000)/100.0 + i FROM n;",
                     nullptr, nullptr, nullptr);
        ReportJob job;
        definitionen(job);
        QCOMPARE(job.printWithBoxStart(kArtListe, projekt(liste(14000), QStringLiteral("gross.lst")), kDruckoptionen, 0,
                                       nullptr, "T"),
                 kOk);
        exportNach(job, QStringLiteral("gross.pdf"));
        job.defineVariable(QStringLiteral("Ort"), QStringLiteral("Bonn"), kTypText);
        QCOMPARE(job.print(), kOk);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT nr, betrag FROM k ORDER BY nr", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int nr = sqlite3_column_int(st, 0);
            // Fifteen digits keep the cents of each amount, and QLocale writes them with the
            // decimal comma that the other tests also pass in.
            felderDefinieren(job, nr, QStringLiteral("Kunde%1").arg(nr), QLocale().toString(sqlite3_column_double(st, 1), 'g', 15));
            QCOMPARE(zeileDrucken(job).letztes, kOk);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT printf('%.2f', sum(betrag)) FROM k", -1, &st, nullptr);
        sqlite3_step(st);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // into a QString first.
        QString summe = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        QCOMPARE(fussDrucken(job), kOk);
        // Read while the run is still open and compared below with the pages of the finished PDF.
        const int seiten = job.getCurrentPage();
        QCOMPARE(job.printEnd(0), kOk);
        const QString pdf = m_ordner.filePath(QStringLiteral("gross.pdf"));
        QCOMPARE(job.exportdatei(), pdf);
        QVERIFY(seiten > 100);
        QCOMPARE(pdfSeiten(pdf), seiten);
        const QString text = pdfText(pdf);
        QCOMPARE(text.count(QStringLiteral("Kundenname")), seiten);
        QCOMPARE(text.count(QStringLiteral("Kundenliste Bonn")), seiten);
        qsizetype pos = 0;
        for (int nr = 1; nr <= 10000; ++nr) {
            // The blank keeps Kunde1 from matching Kunde10. The search starts at the hit of the
            // row before, so a row that comes too early is not found, and a second hit further on
            // means that it was printed twice.
            const QString name = QStringLiteral("Kunde%1 ").arg(nr);
            const qsizetype hier = text.indexOf(name, pos);
            QVERIFY2(hier >= 0, qPrintable(name));
            QVERIFY2(text.indexOf(name, hier + 1) < 0, qPrintable(name));
            pos = hier;
        }
        // "1234567.89" as the list shows it: "1.234.567,89".
        const QString deutsch = QLocale().toString(summe.toDouble(), 'f', 2);
        QVERIFY2(text.contains(deutsch), qPrintable(deutsch));
        QVERIFY(text.contains(QStringLiteral("10000")));
    }

    // An export that cannot be written, on a full disk or into a read-only folder, in every
    // format: -10 naming the file, the earlier export of that name as it was, nothing
    // half-written beside it, and no mail with a file that is not there.
    void exportDasNichtGeht_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("art");
        // Four formats and two obstacles give eight runs.
        for (const char* format : {"PDF", "RTF", "XML", "XLS"}) {
            QTest::addRow("%s voll", format) << QString::fromLatin1(format) << int(Testdateisystem::Art::Voll);
            QTest::addRow("%s schreibgeschützt", format) << QString::fromLatin1(format) << int(Testdateisystem::Art::NurLesen);
        }
    }
    void exportDasNichtGeht()
    {
        QFETCH(QString, format);
        QFETCH(int, art);
        const QString name = QStringLiteral("Liste.") + format;
        const QByteArray alt("die gute alte Ausgabe");
        // The file system starts with one file under the export's own name. Its old content has to
        // survive the failed export.
        Testdateisystem fs(Testdateisystem::Art(art), {{name, alt}});
        // Where such a file system cannot be set up, the test is skipped and the reason shown.
        if (!fs.bereit())
            QSKIP(qPrintable(fs.grund()));
        // The transport reports success, so a mail sent by mistake shows in the counter. It is
        // declared before the job and so destroyed after it; the job is given a pointer to it.
        struct Post : MailTransport {
            int gesendet = 0;
            bool senden(const MailNachricht&, QString*) override { return ++gesendet, true; }
        } post;
        ReportJob job;
        job.setMailTransport(&post);
        definitionen(job);
        job.printWithBoxStart(kArtListe, projekt(liste(14000), QStringLiteral("voll.lst")), kDruckoptionen, 0, nullptr, "T");
        job.printSetOption(kOptZiel, kZielDatei);
        job.printSetOptionString(kOptExportformat, format);
        // The file comes with its full path, without a separate folder. Mail is switched on too,
        // so that the failed export has a message to hold back.
        for (const auto& [schluessel, wert] : {std::pair{kExportDatei, fs.datei(name)}, std::pair{kExportStill, QStringLiteral("1")},
                                               std::pair{kExportAlsMail, QStringLiteral("1")}, std::pair{kMailAn, QStringLiteral("a@b.de")}})
            job.xSetParameter(kErweiterungExport, format, QLatin1String(schluessel), wert);
        // All 600 rows and the footer are expected to answer kOk. The failure first shows at
        // printEnd.
        listeDrucken(job, 600);
        QCOMPARE(job.printEnd(0), kExportFehler);
        QCOMPARE(job.fehlerGegenstand(), fs.datei(name));
        QVERIFY(MeldungsText(kExportFehler, job.fehlerGegenstand()).contains(fs.datei(name)));
        QCOMPARE(fs.inhalt(name), alt);
        QCOMPARE(fs.namen(), QStringList({name}));
        QCOMPARE(post.gesendet, 0);
    }

    // The file exports get the list's rows and footer; labels give one record a label; a
    // file sent as mail goes to the transport with its settings.
    void exporte()
    {
        // Keeps the whole message, so that attachment, recipients and subject can be compared
        // after the run.
        struct Aufzeichnung : MailTransport {
            QList<MailNachricht> gesendet;
            bool senden(const MailNachricht& n, QString*) override
            {
                gesendet << n;
                return true;
            }
        } post;
        ReportJob job;
        job.setMailTransport(&post);
        definitionen(job);
        job.printWithBoxStart(kArtListe, projekt(liste(3000), QStringLiteral("export.lst")), kDruckoptionen, 0, nullptr, "T");
        exportNach(job, QStringLiteral("export.xml"));
        // Replaces the PDF that exportNach has just set. Folder and file name were stored under
        // PDF, and the file is still expected there.
        job.printSetOptionString(kOptExportformat, QStringLiteral("XML"));
        job.xSetParameter(kErweiterungExport, QStringLiteral("XML"), QLatin1String(kExportAlsMail), QStringLiteral("1"));
        job.xSetParameter(kErweiterungExport, QStringLiteral("XML"), QLatin1String(kMailAn), QStringLiteral("a@b.de"));
        job.xSetParameter(kErweiterungExport, QStringLiteral("XML"), QLatin1String(kMailBetreff), QStringLiteral("Liste"));
        listeDrucken(job, 45);
        // Makes sure that the 45 rows run over a page break. The count in the XML then shows that
        // a break neither drops nor repeats a row.
        QVERIFY(job.getCurrentPage() > 1);
        QCOMPARE(job.printEnd(0), kOk);
        const QString xml = m_ordner.filePath(QStringLiteral("export.xml"));
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("count(//Row)"), xml});
        // waitForFinished is also false when the program could not be started, so a missing
        // xmllint fails here and not in the comparison.
        QVERIFY(xmllint.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed(), QStringLiteral("45"));
        QCOMPARE(post.gesendet.size(), 1);
        QCOMPARE(post.gesendet[0].anhang, xml);
        QCOMPARE(post.gesendet[0].an, QStringList({QStringLiteral("a@b.de")}));
        QCOMPARE(post.gesendet[0].betreff, QStringLiteral("Liste"));

        // Labels to XLS: a header of the variables, one row a label.
        Reportprojekt p;
        p.art = kArtEtikett;
        p.raster = Etikettenraster{3000, 1500, 3, 8, 0, 0, 0, 0};
        p.objekte << text(QStringLiteral("{Name}\n{Ort}"), QRectF(100, 100, 2800, 1300));
        ReportJob etiketten;
        etiketten.defineVariable(QStringLiteral("Name"), QStringLiteral("Name"), kTypText);
        etiketten.defineVariable(QStringLiteral("Ort"), QStringLiteral("Ort"), kTypText);
        etiketten.printWithBoxStart(kArtEtikett, projekt(p, QStringLiteral("export.lbl")), kDruckoptionen, 0, nullptr, "T");
        // The name has no extension, and the file is looked for as etiketten.XLS: the format is
        // added as it is written, in capitals. A name that has one, such as gross.pdf, stays as it
        // is.
        exportNach(etiketten, QStringLiteral("etiketten"));
        etiketten.printSetOptionString(kOptExportformat, QStringLiteral("XLS"));
        // Ort is not set again and keeps its value, which is why the last row reads "Kunde
        // 30|Ort".
        for (int i = 1; i <= 30; ++i) {
            etiketten.defineVariable(QStringLiteral("Name"), QStringLiteral("Kunde %1").arg(i), kTypText);
            QCOMPARE(etiketten.print(), kOk);
        }
        QCOMPARE(etiketten.printEnd(0), kOk);
        QProcess xlrd;
        xlrd.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import sys,xlrd; s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                                   "print(s.nrows); print('|'.join(s.row_values(0))); print('|'.join(s.row_values(30)))"),
                    m_ordner.filePath(QStringLiteral("etiketten.XLS"))});
        QVERIFY(xlrd.waitForFinished(30000));
        // The script prints the number of rows, the header and row 30 counted from 0. The header
        // and 30 labels make 31 rows, so that last row is label 30. mid(0, 3) drops the empty
        // piece after the final line break.
        QCOMPARE(QString::fromUtf8(xlrd.readAllStandardOutput()).split(u'\n').mid(0, 3),
                 QStringList({QStringLiteral("31"), QStringLiteral("Name|Ort"), QStringLiteral("Kunde 30|Ort")}));
    }

    // A page range: only those pages go out.
    void seitenbereich()
    {
        ReportJob job;
        definitionen(job);
        job.printWithBoxStart(kArtListe, projekt(liste(3000), QStringLiteral("bereich.lst")), kDruckoptionen, 0, nullptr, "T");
        exportNach(job, QStringLiteral("bereich"));
        // First and last page are both included, so 2 to 2 is exactly one page.
        job.printSetOption(kOptErsteSeite, 2);
        job.printSetOption(kOptLetzteSeite, 2);
        listeDrucken(job, 40);
        // The job counts all pages, whatever the range. A third page is needed so that the range
        // leaves something out on both sides.
        QVERIFY(job.getCurrentPage() >= 3);
        QCOMPARE(job.printEnd(0), kOk);
        const QString pdf = m_ordner.filePath(QStringLiteral("bereich.PDF"));
        QCOMPARE(job.exportdatei(), pdf);
        QCOMPARE(pdfSeiten(pdf), 1);
        const QString text = pdfText(pdf);
        const auto& a = job.ausgabe();
        QStringList zweite;
        // ausgabe() still has the rows of all pages. The names for page 2 are taken from it by
        // page number, with cell 1 as the Name column, so the test needs no row heights.
        for (const Ausgabezeile& z : a.zeilen)
            if (z.art == Ausgabezeile::Art::Zeile && z.seite == 2)
                zweite << z.zellen[1];
        QVERIFY(!zweite.isEmpty());
        for (const QString& name : zweite)
            QVERIFY2(text.contains(name + u' ') || text.contains(name + u'\n'), qPrintable(name));
        // Row 1 stands on page 1 and must be missing from the file.
        QVERIFY(!text.contains(QStringLiteral("Kunde1 ")));
    }

    // The preview keeps the pages until they are freed, and leaves no file behind.
    void vorschauFreigeben()
    {
        // Listed before the job exists, so the comparison at the end covers the whole run.
        const QStringList vorher = QDir::temp().entryList(QDir::Files | QDir::NoDotAndDotDot);
        Antwortskript skript;
        // Set up before previewDisplay opens the window, because nobody else is there to close it.
        skript.erwarte(QStringLiteral("Reportvorschau"), true, QStringLiteral("vorschau.lst"));
        ReportJob job;
        definitionen(job);
        const QString pfad = projekt(liste(9000), QStringLiteral("vorschau.lst"));
        job.printWithBoxStart(kArtListe, pfad, kDruckoptionen, 0, nullptr, "T");
        job.printSetOption(kOptZiel, kZielVorschau);
        listeDrucken(job, 3);
        QCOMPARE(job.printEnd(0), kOk);
        QCOMPARE(job.printEnd(0), kOk);
        // The pages stay available under the project's path after the end, and the second printEnd
        // does not drop them either.
        QVERIFY(job.vorschau(pfad));
        QCOMPARE(job.previewDisplay(pfad, QString(), nullptr), kOk);
        QCOMPARE(job.previewDeleteFiles(pfad, QString()), kOk);
        QVERIFY(!job.vorschau(pfad));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(QDir::temp().entryList(QDir::Files | QDir::NoDotAndDotDot), vorher);
    }

    // The options dialog: cancelled gives -99; "Datei" there exports like destination 8.
    void optionsdialog()
    {
        ReportJob job;
        definitionen(job);
        job.printWithBoxStart(kArtListe, projekt(liste(9000), QStringLiteral("dialog.lst")), kDruckoptionen, 0, nullptr, "T");
        {
            // The inner block ends this script before the next one is set up, so the two do not
            // overlap. The value false cancels the dialog.
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Ausgabeeinstellungen"), false, QStringLiteral("Datenquelle: Kunden"));
            QCOMPARE(job.printOptionsDialogTitle(nullptr, QStringLiteral("Ausgabeeinstellungen"),
                                                 QStringLiteral("Datenquelle: Kunden")),
                     kAbbruch);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        Antwortskript skript;
        // The map gives values for the dialog's settings by name. Ziel and Kopien are read back
        // from the job's options below.
        skript.erwarte(QStringLiteral("Ausgabeeinstellungen"),
                       QVariantMap{{QStringLiteral("Ziel"), kZielDatei}, {QStringLiteral("Format"), QStringLiteral("PDF")},
                                   {QStringLiteral("Kopien"), 2}});
        skript.erwarte(QStringLiteral("Speichern unter"), m_ordner.filePath(QStringLiteral("gewaehlt.pdf")));
        // Cancelling did not use up the job: the same one asks again and then prints.
        QCOMPARE(job.printOptionsDialogTitle(nullptr, QStringLiteral("Ausgabeeinstellungen"), QStringLiteral("Datenquelle: Kunden")),
                 kOk);
        QCOMPARE(job.printGetOption(kOptZiel), kZielDatei);
        QCOMPARE(job.printGetOption(kOptKopien), 2);
        listeDrucken(job, 5);
        QCOMPARE(job.printEnd(0), kOk);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // Five rows fit on one page. The two copies chosen above do not double it, so copies are
        // not repeated in the file.
        QCOMPARE(pdfSeiten(m_ordner.filePath(QStringLiteral("gewaehlt.pdf"))), 1);
    }

    // A printer that cannot be reached answers -11 at the first page, inside the loop.
    void druckerNichtErreichbar()
    {
        ReportJob job;
        definitionen(job);
        job.printWithBoxStart(kArtListe, projekt(liste(9000), QStringLiteral("drucker.lst")), kDruckoptionen, 0, nullptr, "T");
        job.printSetOption(kOptZiel, kZielDrucker);
        job.setDruckername(QStringLiteral("Gibt es nicht 4711"));
        // Destination and printer name are set only after the start, so the first print() is the
        // call that has to report the printer.
        QCOMPARE(job.print(), kDruckerNichtErreichbar);
        job.printEnd(0);
    }

    // The printer takes the copies; each page is printed as it is closed.
    void druckerKopien()
    {
        Antwortskript skript;
        const QString pdf = m_ordner.filePath(QStringLiteral("drucker.pdf"));
        // The answer is a file path: the printer's output goes into a PDF, whose pages can be
        // counted.
        skript.erwarte(QStringLiteral("Drucker"), pdf);
        ReportJob job;
        definitionen(job);
        job.printWithBoxStart(kArtListe, projekt(liste(3000), QStringLiteral("kopien.lst")), kDruckoptionen, 0, nullptr, "T");
        job.printSetOption(kOptZiel, kZielDrucker);
        job.printSetOption(kOptKopien, 3);
        QCOMPARE(job.printGetOption(kOptKopienMoeglich), 1);
        listeDrucken(job, 30);
        // The printer is looked at while the run is open, before printEnd closes it.
        QVERIFY(job.drucker());
        QCOMPARE(job.drucker()->copyCount(), 3);
        const int seiten = job.getCurrentPage();
        QCOMPARE(job.printEnd(0), kOk);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // The file has the pages of a single copy, as QPrinter just carries the number. A job that
        // also repeated the pages itself would give 3 x 3 = 9 copies.
        QCOMPARE(pdfSeiten(pdf), seiten);
    }

    // A run shorter than the box's delay, run from an event loop as a command is and followed by
    // a modal window as the preview is: the box does not show up over that window.
    void fortschrittNachDemEnde()
    {
        QWidget fenster;
        fenster.show();
        ReportJob job;
        definitionen(job);
        const QString pfad = projekt(liste(3), QStringLiteral("kurz.lst"));
        bool sichtbar = false, lauf = false;
        QEventLoop befehl;
        // With a delay of 0 the lambda runs from inside the loop of befehl.
        QTimer::singleShot(0, &befehl, [&] {
            // The chain stops at the first call that fails, and the result is checked outside. A
            // check macro in here would leave only the lambda, skip befehl.quit() and keep the
            // outer loop running for ever.
            lauf = job.printWithBoxStart(kArtListe, pfad, kDruckoptionen, 0, &fenster, QStringLiteral("Datora Reportausgabe")) == kOk
                   && job.setBoxText(QStringLiteral("Datenquelle: Kunden"), 0) == kOk && job.printEnd(0) == kOk;
            QEventLoop vorschau;  // stands for the modal preview
            // For 700 ms events are handled, so a box whose delay is still running would get its
            // chance to show.
            QTimer::singleShot(700, &vorschau, &QEventLoop::quit);
            vorschau.exec();
            // Searches all top-level windows, so a box that the job no longer hands out would be
            // found too.
            for (QWidget* w : QApplication::topLevelWidgets())
                sichtbar = sichtbar || (qobject_cast<QProgressDialog*>(w) && w->isVisible());
            befehl.quit();
        });
        befehl.exec();
        QVERIFY(lauf);
        QVERIFY2(!sichtbar, "the progress box showed after the end of the run");
    }

    // "Abbruch" in the progress box: -99 from then on, and the pages are dropped.
    void fortschrittAbbrechen()
    {
        ReportJob job;
        definitionen(job);
        const QString pfad = projekt(liste(9000), QStringLiteral("abbruch.lst"));
        job.printWithBoxStart(kArtListe, pfad, kDruckoptionen, 0, nullptr, QStringLiteral("Datora Reportausgabe"));
        // The start alone does not create the box. It has to be there after setBoxText at the
        // latest.
        QVERIFY(!job.fortschrittsbox());
        QCOMPARE(job.print(), kOk);
        QCOMPARE(job.setBoxText(QStringLiteral("Datenquelle: Kunden"), 10), kOk);
        QVERIFY(job.fortschrittsbox());
        QCOMPARE(job.fortschrittsbox()->windowTitle(), QStringLiteral("Datora Reportausgabe"));
        // cancel() stands for the click on the button. The job notices it at its next call.
        job.fortschrittsbox()->cancel();
        QCOMPARE(job.setBoxText(QStringLiteral("Datenquelle: Kunden"), 20), kAbbruch);
        QCOMPARE(job.printFields(), kAbbruch);
        QCOMPARE(job.printEnd(0), kAbbruch);
        // A cancelled run keeps its answer when it is ended again, just as a finished one keeps
        // kOk in vorschauFreigeben.
        QCOMPARE(job.printEnd(0), kAbbruch);
        QVERIFY(!job.vorschau(pfad));
    }

    // The layout of a project that does not exist yet: the designer opens on a list with every
    // field as a column; saved as it is, it prints at once.
    void neuesProjekt()
    {
        const QString pfad = m_ordner.filePath(QStringLiteral("NEU1.LST"));
        Antwortskript skript;
        skript.erwarte(QStringLiteral("Report-Designer"), true, QStringLiteral("NEU1.LST"));
        ReportJob job;
        definitionen(job);
        // The refused start does not spoil the job: the same one then makes the layout and prints
        // it, and its definitions are not repeated.
        QCOMPARE(job.printWithBoxStart(kArtListe, pfad, kDruckoptionen, 0, nullptr, "T"), kProjektFehlt);
        QCOMPARE(job.defineLayout(nullptr, QStringLiteral("Kunden"), kArtListe, pfad), kOk);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        Reportprojekt p;
        QCOMPARE(p.laden(pfad), Reportprojekt::Laden::Geladen);
        QCOMPARE(p.beschreibung, QStringLiteral("Kunden"));
        QStringList koepfe;
        // Each heading is the name of its field, in the order listed below.
        for (const Tabellenspalte& s : p.tabelle()->spalten)
            koepfe << s.kopf;
        QCOMPARE(koepfe, QStringList({QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Betrag")}));
        // The new project prints this variable, so it is defined before the start. Its value is a
        // number from Datumszahl that has to come out as a German date. The day is above twelve,
        // so day and month in the wrong order would be noticed.
        job.defineVariable(QStringLiteral("Allgemeines.AusgabeReportDatum"), Datumszahl(QDateTime(QDate(2026, 12, 26), QTime())),
                           kTypDatum);
        QCOMPARE(job.printWithBoxStart(kArtListe, pfad, kDruckoptionen, 0, nullptr, "T"), kOk);
        listeDrucken(job, 2);
        QCOMPARE(job.printEnd(0), kOk);
        QStringList alle;
        // Gathers the cells of lines of every kind, because the date and the page number are not
        // among the three columns.
        for (const Ausgabezeile& z : job.vorschau(pfad)->zeilen)
            alle << z.zellen;
        QVERIFY2(alle.contains(QStringLiteral("26.12.2026")), qPrintable(alle.join(u'|')));
        QVERIFY(alle.contains(QStringLiteral("Kunde2")));
        QVERIFY(alle.contains(QStringLiteral("Seite 1")));
    }
};

// With the Widgets module this macro creates a QApplication, which the windows and dialogs above
// need. The moc output follows because the class is declared in this source file.
QTEST_MAIN(TestReportZiele)
#include "tst_reportziele.moc"
