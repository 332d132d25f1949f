// The report engine's file exports end to end: a list and labels laid out by ReportJob, written
// as RTF, XML and XLS, and read back by unrtf, xmllint and xlrd.
#include "ReportTesthilfe.h"

#include "Gebietsschema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Report;
using namespace Testhilfe;

namespace {

// Runs ReportJob as a report caller would and checks the files it leaves behind. Each export
// follows the same path: projekt saves a project file, printWithBoxStart opens it, exportNach
// directs the output to a file, the records are printed, and printEnd comes before the file is
// read. Project files and exports share the folder m_ordner. This helper only logs a failing
// program and returns its trimmed output, so the comparisons have to notice the failure.
QString lauf(const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) qWarning("%s failed", qPrintable(programm));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString rtfText(const QString& datei) { return lauf(QStringLiteral("/usr/bin/python3"), {QStringLiteral(RTF_TEXT), datei}); }

// Whether `teile` occur in `text` in this order.
bool inFolge(const QString& text, const QStringList& teile) {
    // `bei` moves behind each match, so a text that occurs once cannot satisfy two entries. An
    // empty list counts as found.
    qsizetype bei = 0;
    for (const QString& t : teile) {
        bei = text.indexOf(t, bei);
        if (bei < 0) return false;
        bei += t.size();
    }
    return true;
}

} // namespace

class TstReportExportJob : public QObject {
    Q_OBJECT
    QTemporaryDir m_ordner;

    // Saving under a name used before replaces that project, as happens when the list is exported
    // once per format.
    QString projekt(const Reportprojekt& p, const QString& name) {
        const QString pfad = m_ordner.filePath(name);
        if (!p.speichern(pfad)) qFatal("project not written");
        return pfad;
    }
    // Called after printWithBoxStart and before the first print. The folder and the file name are
    // passed separately, and the parameters are filed under the format, which therefore has to
    // match the one chosen as export format.
    void exportNach(ReportJob& job, const QString& format, const QString& datei) {
        job.printSetOption(kOptZiel, kZielDatei);
        job.printSetOptionString(kOptExportformat, format);
        job.xSetParameter(kErweiterungExport, format, QLatin1String(kExportPfad), m_ordner.path());
        job.xSetParameter(kErweiterungExport, format, QLatin1String(kExportDatei), datei);
        job.xSetParameter(kErweiterungExport, format, QLatin1String(kExportStill), QStringLiteral("1"));
    }
    // The test list (a heading that names a variable) with 45 customers, exported as `format`.
    QString listeExportieren(const QString& format, int* seiten) {
        // The height of 3000 twips is too small for 45 rows, so the list has to break across
        // pages. objekte[1] is the table behind the title text, and its spalten[1] is the name
        // column.
        Reportprojekt p = liste(3000);
        p.objekte[1].spalten[1].kopf = QStringLiteral("Name ({Ort})");
        ReportJob job;
        definitionen(job);
        job.printWithBoxStart(kArtListe, projekt(p, QStringLiteral("liste.lst")), kDruckoptionen, 0, nullptr, "T");
        const QString datei = QStringLiteral("liste.") + format.toLower();
        exportNach(job, format, datei);
        // Replaces the placeholder value "Ort" from the definition pass. It has to happen before
        // the first print, because the first page's title and table heading already use it.
        job.defineVariable(QStringLiteral("Ort"), QStringLiteral("Köln & <Bonn>"), kTypText);
        if (job.print() != kOk) return {};
        for (int i = 1; i <= 45; ++i) {
            // The amount equals the record number, so the footer must show 45 * 46 / 2 = 1035. The
            // braces in the name are data and must not be worked out as an expression.
            felderDefinieren(job, i, QStringLiteral("Kunde %1 {ü}").arg(i), QString::number(i));
            if (zeileDrucken(job).letztes != kOk) return {};
        }
        if (fussDrucken(job) != kOk) return {};
        *seiten = job.getCurrentPage();
        // An empty path stands for any failed step, and the callers check for it before they read
        // the file.
        if (job.printEnd(0) != kOk) return {};
        return m_ordner.filePath(datei);
    }

private slots:
    void initTestCase() {
        // The checks expect the sum as "1.035,00", with German separators, so the locale is set up
        // before any list is laid out.
        GebietsschemaEinrichten();
        QVERIFY(m_ordner.isValid());
    }

    // RTF: the title and the worked-out heading on each page, every row once and in order,
    // the footer, a page break between pages.
    void listeAlsRtf() {
        int seiten = 0;
        const QString datei = listeExportieren(QStringLiteral("RTF"), &seiten);
        QVERIFY(!datei.isEmpty());
        QVERIFY(seiten >= 2);
        const QString text = rtfText(datei);
        QCOMPARE(text.count(QStringLiteral("Kundenliste Köln & <Bonn>")), seiten);
        QCOMPARE(text.count(QStringLiteral("Nummer[CELL]Name (Köln & <Bonn>)[CELL]Betrag[CELL][ROW]")), seiten);
        QCOMPARE(text.count(QStringLiteral("[PAGE]")), seiten - 1);
        QStringList zeilen;
        for (int i = 1; i <= 45; ++i) zeilen << QStringLiteral("[CELL]Kunde %1 {ü}[CELL]").arg(i);
        // The footer has the count 45, an empty cell under the name and the sum.
        zeilen << QStringLiteral("45[CELL][CELL]1.035,00[CELL][ROW]");
        QVERIFY2(inFolge(text, zeilen), qPrintable(text));
        // A row that does not fit is printed again after the page break; it must still be exported
        // just once.
        QCOMPARE(text.count(QStringLiteral("Kunde 7 {ü}")), 1);
    }

    // XLS: the heading as printed, the 45 rows with their numbers, the footer last.
    void listeAlsXls() {
        int seiten = 0;
        const QString datei = listeExportieren(QStringLiteral("XLS"), &seiten);
        QVERIFY(!datei.isEmpty());
        const QJsonArray blaetter = QJsonDocument::fromJson(lauf(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLS_DUMP), datei}).toUtf8())
                                        .object()[QStringLiteral("sheets")].toArray();
        QCOMPARE(blaetter.size(), 1);
        const QJsonArray zeilen = blaetter[0][QStringLiteral("rows")].toArray();
        // One heading, 45 records and the footer, however many pages the list had.
        QCOMPARE(zeilen.size(), 1 + 45 + 1);
        QCOMPARE(zeilen[0].toArray()[1].toArray()[1].toString(), QStringLiteral("Name (Köln & <Bonn>)"));
        // The heading is row 0, so row 7 is customer 7. The indexes are row, column, and then 1
        // for the value in the pair of type and value.
        QCOMPARE(zeilen[7].toArray()[1].toArray()[1].toString(), QStringLiteral("Kunde 7 {ü}"));
        const QJsonArray betrag = zeilen[7].toArray()[2].toArray();
        QCOMPARE(betrag[0].toString(), QStringLiteral("number"));
        QCOMPARE(betrag[1].toDouble(), 7.0);
        const QJsonArray fuss = zeilen[46].toArray();
        // Accepts the sum as text or as a number: without dots, "1.035,00" and 1035 both start
        // with "1035".
        QCOMPARE(fuss[2].toArray()[1].toVariant().toString().remove(QLatin1Char('.')).left(4), QStringLiteral("1035"));
    }

    // Labels: their texts on the pages of the RTF and XML files, one XML record a label.
    void etikettenAlsRtfUndXml() {
        Reportprojekt p;
        p.art = kArtEtikett;
        // Three by eight labels fill a page, so 30 labels give 24 on the first page and 6 on the
        // second. The page mark and text counts below rest on this.
        p.raster = Etikettenraster{3000, 1500, 3, 8, 0, 0, 0, 0};
        p.objekte << text(QStringLiteral("{Name}\n{Ort}"), QRectF(100, 100, 2800, 1300));
        const QString pfad = projekt(p, QStringLiteral("etiketten.lbl"));
        for (const char* f : {"RTF", "XML"}) {
            const QString format = QString::fromLatin1(f);
            ReportJob job;
            job.defineVariable(QStringLiteral("Name"), QStringLiteral("Name"), kTypText);
            job.defineVariable(QStringLiteral("Ort"), QStringLiteral("Ort"), kTypText);
            job.printWithBoxStart(kArtEtikett, pfad, kDruckoptionen, 0, nullptr, "T");
            // The name has no ending here, and the file is found as "etiketten.RTF" or
            // "etiketten.XML": the engine appends the format.
            exportNach(job, format, QStringLiteral("etiketten"));
            for (int i = 1; i <= 30; ++i) {
                job.defineVariable(QStringLiteral("Name"), QStringLiteral("Kunde %1").arg(i), kTypText);
                job.defineVariable(QStringLiteral("Ort"), QStringLiteral("Ulm"), kTypText);
                QCOMPARE(job.print(), kOk);
            }
            QCOMPARE(job.printEnd(0), kOk);
            const QString datei = m_ordner.filePath(QStringLiteral("etiketten.") + format);
            if (format == QLatin1String("RTF")) {
                const QString text = rtfText(datei);
                QStringList etiketten;
                // The line break after the number keeps "Kunde 1" from matching inside "Kunde 10".
                for (int i = 1; i <= 30; ++i) etiketten << QStringLiteral("Kunde %1\nUlm").arg(i);
                QVERIFY2(inFolge(text, etiketten), qPrintable(text));
                QCOMPARE(text.count(QStringLiteral("[PAGE]")), 1);
            } else {
                QCOMPARE(lauf(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("count(//Row)"), datei}), QStringLiteral("30"));
                QCOMPARE(lauf(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("count(//Page[1]/Text)"), datei}), QStringLiteral("24"));
                // The records stand under Data and are numbered across pages, so label 30 is
                // Row[30] although it was printed on page 2.
                QCOMPARE(lauf(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(//Data/Row[30]/Field[@name='Name'])"), datei}),
                         QStringLiteral("Kunde 30"));
                // The content holds no positions or fonts, so none is claimed.
                QCOMPARE(lauf(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("count(//*[@x or @y or @w or @h or @font])"), datei}),
                         QStringLiteral("0"));
            }
        }
    }
};

// Laying out text needs QFont and font metrics, which require a GUI application object.
QTEST_MAIN(TstReportExportJob)
#include "tst_report_export_job.moc"
