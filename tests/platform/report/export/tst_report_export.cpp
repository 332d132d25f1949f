// The report's file exports read back by readers no one here wrote: RTF by unrtf, XML by
// xmllint, XLS by xlrd; the mail hand-over against a stand-in xdg-email that records its
// arguments.
#include "ReportExport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills ReportExportDaten by hand, writes it with reportExportieren and checks what other programs
// find in the file, so the writers are tested without the layout engine. The text, table and label
// tests go through geschrieben and then lauf, xpath or xlsBlaetter. The mail tests hand an
// exported file to mailSenden and read the arguments a shell script logged. This string holds
// characters that RTF or XML treats as markup, plus quotes, an umlaut, a CJK character and an
// emoji that takes two UTF-16 units.
const QString kSchwierig = QStringLiteral("<&> {\\} \"Größe\" 漢 😀");

// A list of two pages: a title text, the table with its heading on each page, a footer.
ReportExportDaten kundenliste() {
    // The expected texts and counts in several tests depend on this content: two pages, four data
    // rows, two headings and one footer. A row added here changes the XLS row count and the row
    // positions checked below.
    ReportExportDaten d;
    d.art = ReportExportDaten::Liste;
    d.titel = QStringLiteral("Kunden nach Ort");
    // The first two columns are titled with field expressions and the third with plain text, so
    // the tests can tell a printed heading from the column's own title.
    const int t = d.neueTabelle(QStringLiteral("Kunden \"A\""),
                                {{QStringLiteral("{Name}"), 3000, ExportAusrichtung::Links},
                                 {QStringLiteral("{Ort}"), 2500, ExportAusrichtung::Zentriert},
                                 {QStringLiteral("Betrag"), 1500, ExportAusrichtung::Rechts}});
    d.neueSeite();
    d.text(QStringLiteral("Liste ") + kSchwierig, {0, 0, 9000, 400}, QStringLiteral("Liberation Serif,14,bold"));
    // Only two texts for three columns: the third heading falls back to the column title "Betrag".
    // The tests expect the same heading on page 2, where kopf is called without texts.
    d.kopf(t, {0, 600, 9638, 12000}, {QStringLiteral("Name"), QStringLiteral("Ort")});  // as printed
    // The last list holds the values behind the texts, column by column. Here 1234.5 reaches XLS
    // as a number, while RTF and XML show "1.234,50". The next row passes no values, so its "0,00"
    // stays text in XLS too.
    d.zeile(t, {QStringLiteral("Müller & Söhne"), QStringLiteral("Köln"), QStringLiteral("1.234,50")}, {{}, {}, 1234.5});
    d.zeile(t, {QStringLiteral("<&>"), QString(), QStringLiteral("0,00")});
    d.neueSeite();
    d.text(QStringLiteral("Seite 2"));
    d.kopf(t);
    d.zeile(t, {QStringLiteral("{\\}"), QStringLiteral("Zwei\r\nZeilen"), QStringLiteral("7")}, {{}, {}, qint64(7)});
    // The tab and the control character part the formats: XML keeps the tab and drops \x01, while
    // XLS keeps both.
    d.zeile(t, {QStringLiteral("漢字 Œuvre €"), QStringLiteral("Tab\there\x01"), QString()});
    d.fuss(t, {QStringLiteral("Summe"), QString(), QStringLiteral("1.241,50")});
    return d;
}

// Returns the program's standard output. With `code` the caller judges the exit code; without it a
// failure is only logged, and the caller's comparison has to catch the wrong output.
QString lauf(const QString& programm, const QStringList& argumente, int* code = nullptr) {
    QProcess p;
    p.start(programm, argumente);
    // waitForFinished also returns false when the program could not be started, so that ends the
    // test run here as well.
    if (!p.waitForFinished(60000)) qFatal("%s hangs", qPrintable(programm));
    if (code) *code = p.exitCode();
    else if (p.exitCode() != 0) qWarning("%s: %s", qPrintable(programm), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The file name depends only on the format, so a second export of the same format into the same
// folder replaces the first. Failure ends the run with qFatal, because QVERIFY returns without a
// value and cannot be used in a function that returns one.
QString geschrieben(const QTemporaryDir& dir, const ReportExportDaten& d, const QString& format) {
    const QString datei = dir.filePath(QStringLiteral("Report.") + format.toLower());
    QString fehler;
    if (!reportExportieren(d, format, datei, &fehler)) qFatal("%s", qPrintable(fehler));
    return datei;
}

// Evaluates one XPath expression. Just one line end is cut off, so line ends that belong to the
// value survive. A missing node and an empty one both give an empty string() result.
QString xpath(const QString& datei, const QString& ausdruck) {
    QString wert = lauf(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), ausdruck, datei});
    if (wert.endsWith(QLatin1Char('\n'))) wert.chop(1);  // xmllint ends the result with a line end
    return wert;
}

// XLS_DUMP has to expand to a string literal for QStringLiteral. The script's output is read as an
// object whose "sheets" each carry a name and rows. Output that is not JSON gives an empty array,
// which the size checks then report.
QJsonArray xlsBlaetter(const QString& datei) {
    return QJsonDocument::fromJson(lauf(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLS_DUMP), datei}).toUtf8())
        .object()[QStringLiteral("sheets")].toArray();
}

// The cells of an xlrd row as texts (numbers as numbers, "" when empty).
QStringList xlsZeile(const QJsonArray& zeilen, int n) {
    // Each cell is a pair of type and value. Numbers go through QString::number, so 1234.5 becomes
    // "1234.5" and 7.0 becomes "7". A row index past the end gives an empty list instead of a
    // crash.
    QStringList out;
    for (const QJsonValue& zelle : zeilen[n].toArray()) {
        const QJsonArray z = zelle.toArray();
        out << (z[0].toString() == QLatin1String("number") ? QString::number(z[1].toDouble()) : z[1].toString());
    }
    return out;
}

} // namespace

// Each test that writes files has its own temporary folder. What outlasts a test is the
// environment: stubAnlegen changes PATH for the whole process and leaves it changed.
class TstReportExport : public QObject {
    Q_OBJECT

private slots:
    // A failure in initTestCase makes Qt Test skip all other tests, so a missing program shows up
    // once by name and not as a row of odd comparison failures.
    void initTestCase() {
        for (const char* programm : {"unrtf", "xmllint"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(programm)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 fehlt (scripts/setup)").arg(QString::fromLatin1(programm))));
    }

    // Checks the raw bytes first and then the text read back, in which cell, row and page ends
    // appear as [CELL], [ROW] and [PAGE].
    void rtfTabellenTexteUndSeiten() {
        QTemporaryDir dir;
        const QString datei = geschrieben(dir, kundenliste(), QStringLiteral("RTF"));
        QFile f(datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray roh = f.readAll();
        for (char c : roh) QVERIFY2(uchar(c) < 0x80, "RTF must be plain ASCII");
        // Two pages need one break between them and none after the last. The search matches every
        // control word that starts with \page, so a word such as \pagebb would raise the count.
        QCOMPARE(roh.count("\\page"), 1);
        QCOMPARE(roh.count("\\trhdr"), 2);  // the heading on each page

        const QString text = lauf(QStringLiteral("/usr/bin/python3"), {QStringLiteral(RTF_TEXT), datei});
        QVERIFY2(text.contains(QStringLiteral("Liste ") + kSchwierig), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Name[CELL]Ort[CELL]Betrag[CELL][ROW]")), 2);
        // The fourth entry stops after "Tab", which leaves open how the reader shows the tab that
        // follows.
        const QStringList zeilen = {
            QStringLiteral("Müller & Söhne[CELL]Köln[CELL]1.234,50[CELL][ROW]"),
            QStringLiteral("<&>[CELL][CELL]0,00[CELL][ROW]"),
            QStringLiteral("{\\}[CELL]Zwei\nZeilen[CELL]7[CELL][ROW]"),
            QStringLiteral("漢字 Œuvre €[CELL]Tab"),
            QStringLiteral("Summe[CELL][CELL]1.241,50[CELL][ROW]"),
        };
        // Each search starts behind the previous match, so the loop proves the order and not just
        // the presence. A missing text gives -1, which is below `bei` and fails.
        qsizetype bei = 0;
        for (const QString& z : zeilen) {
            const qsizetype i = text.indexOf(z, bei);
            QVERIFY2(i >= bei, qPrintable(z + QStringLiteral(" in order in\n") + text));
            bei = i + z.size();
        }
        QVERIFY(!text.contains(QChar(1)));
        // The page mark has to come after text of the first page and before the first text of the
        // second.
        const qsizetype seite = text.indexOf(QStringLiteral("[PAGE]"));
        QVERIFY(seite > text.indexOf(QStringLiteral("<&>")) && seite < text.indexOf(QStringLiteral("Seite 2")));
    }

    // Cell texts must survive an XML parser. A parser turns a raw CR LF into a single LF, so the
    // length 12 (4 for "Zwei", 2 for CR LF, 6 for "Zeilen") is reached only if the CR is written
    // as a character reference.
    void xmlWohlgeformtEineRowJeDatensatz() {
        QTemporaryDir dir;
        const ReportExportDaten d = kundenliste();
        const QString datei = geschrieben(dir, d, QStringLiteral("XML"));
        int code = -1;
        lauf(QStringLiteral("xmllint"), {QStringLiteral("--noout"), datei}, &code);
        QCOMPARE(code, 0);
        // Row stands for data rows alone, here 4. Headings and footers have elements of their own
        // and must not raise this count.
        QCOMPARE(xpath(datei, QStringLiteral("count(//Row)")).toInt(), d.datenZeilen());
        QCOMPARE(xpath(datei, QStringLiteral("count(//Page)")).toInt(), 2);
        QCOMPARE(xpath(datei, QStringLiteral("count(//Header)")).toInt(), 2);
        QCOMPARE(xpath(datei, QStringLiteral("string(/Report/@pages)")), QStringLiteral("2"));
        QCOMPARE(xpath(datei, QStringLiteral("string(//Page[1]/Text)")), QStringLiteral("Liste ") + kSchwierig);
        QCOMPARE(xpath(datei, QStringLiteral("string(//Page[1]/Table/@name)")), QStringLiteral("Kunden \"A\""));
        QCOMPARE(xpath(datei, QStringLiteral("string(//Page[1]/Table/Row[2]/Cell[1])")), QStringLiteral("<&>"));
        QCOMPARE(xpath(datei, QStringLiteral("string(//Page[1]/Table/Row[2]/Cell[2])")), QString());
        QCOMPARE(xpath(datei, QStringLiteral("string(//Page[2]/Table/Row[1]/Cell[1])")), QStringLiteral("{\\}"));
        // CR LF kept; the control character dropped, the tab kept
        QCOMPARE(xpath(datei, QStringLiteral("string-length(//Page[2]/Table/Row[1]/Cell[2])")).toInt(), 12);
        QCOMPARE(xpath(datei, QStringLiteral("string(//Page[2]/Table/Row[2]/Cell[2])")), QStringLiteral("Tab\there"));
        // The footer's second cell is empty. Finding the sum in Cell[3] shows that empty cells are
        // still written and hold their place.
        QCOMPARE(xpath(datei, QStringLiteral("string(//Page[2]/Table/Footer/Cell[3])")), QStringLiteral("1.241,50"));
        QCOMPARE(xpath(datei, QStringLiteral("string(//Page[1]/Table/Header/Cell[3]/@align)")), QStringLiteral("right"));
    }

    void xlsKopfZeilenFuss() {
        QTemporaryDir dir;
        ReportExportDaten d = kundenliste();
        // Table 0 is the one kundenliste created. This row comes after the footer and has 300
        // characters, of which the sheet keeps the first 255.
        d.zeile(0, {QString(300, QLatin1Char('x'))});
        const QJsonArray blaetter = xlsBlaetter(geschrieben(dir, d, QStringLiteral("XLS")));
        QCOMPARE(blaetter.size(), 1);
        QCOMPARE(blaetter[0][QStringLiteral("name")].toString(), QStringLiteral("Kunden \"A\""));
        const QJsonArray zeilen = blaetter[0][QStringLiteral("rows")].toArray();
        // One heading, four rows, the footer and the long row make 7. The heading of page 2 is not
        // repeated, because pages do not divide a sheet.
        QCOMPARE(zeilen.size(), 7);
        QCOMPARE(xlsZeile(zeilen, 0), (QStringList{"Name", "Ort", "Betrag"}));
        QCOMPARE(xlsZeile(zeilen, 1), (QStringList{"Müller & Söhne", "Köln", "1234.5"}));  // the value behind the text
        QCOMPARE(xlsZeile(zeilen, 2), (QStringList{"<&>", "", "0,00"}));
        QCOMPARE(xlsZeile(zeilen, 3), (QStringList{"{\\}", "Zwei\nZeilen", "7"}));
        // The two CJK characters have no place in the sheet's character set and become one "?"
        // each, while Œ and € come through.
        QCOMPARE(xlsZeile(zeilen, 4), (QStringList{"?? Œuvre €", "Tab\there\x01", ""}));
        QCOMPARE(xlsZeile(zeilen, 5), (QStringList{"Summe", "", "1.241,50"}));
        QCOMPARE(xlsZeile(zeilen, 6).value(0), QString(255, QLatin1Char('x')));
    }

    // A sheet takes 16384 rows including its heading, so 16400 records need two. The first holds
    // the heading and records 1 to 16383, the second the heading again, records 16384 to 16400 and
    // the footer.
    void xlsMehrZeilenAlsEinBlattFasst() {
        QTemporaryDir dir;
        ReportExportDaten d;
        const int t = d.neueTabelle(QStringLiteral("Posten"), {{QStringLiteral("Nr")}});
        d.kopf(t);
        for (int i = 1; i <= 16400; ++i) d.zeile(t, {QString::number(i)});
        d.fuss(t, {QStringLiteral("Ende")});
        const QJsonArray blaetter = xlsBlaetter(geschrieben(dir, d, QStringLiteral("XLS")));
        QCOMPARE(blaetter.size(), 2);
        QCOMPARE(blaetter[1][QStringLiteral("name")].toString(), QStringLiteral("Posten (2)"));
        const QJsonArray erstes = blaetter[0][QStringLiteral("rows")].toArray();
        const QJsonArray zweites = blaetter[1][QStringLiteral("rows")].toArray();
        QCOMPARE(erstes.size(), 16384);
        // Index 16383 is the sheet's last row. It holds record 16383, not 16384, because the
        // heading takes index 0.
        QCOMPARE(xlsZeile(erstes, 16383), QStringList{"16383"});
        QCOMPARE(xlsZeile(zweites, 0), QStringList{"Nr"});
        QCOMPARE(xlsZeile(zweites, 1), QStringList{"16384"});
        QCOMPARE(xlsZeile(zweites, zweites.size() - 1), QStringList{"Ende"});
    }

    // Labels and cards: one row a record with its variables, in XML and XLS.
    void etikettenJeDatensatzEineZeile() {
        QTemporaryDir dir;
        ReportExportDaten d;
        d.art = ReportExportDaten::Etikett;
        d.titel = QStringLiteral("Adressetiketten");
        d.neueSeite();
        d.text(QStringLiteral("Anna Meier\nKöln"));
        d.datensatz({QStringLiteral("Name"), QStringLiteral("Ort")}, {QStringLiteral("Anna Meier"), QStringLiteral("Köln")});
        d.text(QStringLiteral("<B&B>"));
        // The lower-case "name" must land in the first record's "Name" field: names match
        // regardless of case, and the first spelling is the one written.
        d.datensatz({QStringLiteral("name")}, {QStringLiteral("<B&B>")});
        // Brings in a field the earlier records lack. The XLS columns are all fields in order of
        // first appearance, and a record without a field gets an empty cell there.
        d.datensatz({QStringLiteral("Ort"), QStringLiteral("PLZ")}, {QStringLiteral("Ulm"), QStringLiteral("89073")});

        const QString xml = geschrieben(dir, d, QStringLiteral("XML"));
        QCOMPARE(xpath(xml, QStringLiteral("count(//Row)")).toInt(), 3);
        QCOMPARE(xpath(xml, QStringLiteral("string(//Data/Row[2]/Field[@name='Name'])")), QStringLiteral("<B&B>"));
        QCOMPARE(xpath(xml, QStringLiteral("string(/Report/@kind)")), QStringLiteral("Label"));

        const QJsonArray blaetter = xlsBlaetter(geschrieben(dir, d, QStringLiteral("XLS")));
        // There is no table to name the sheet after, so it takes the report title.
        QCOMPARE(blaetter[0][QStringLiteral("name")].toString(), QStringLiteral("Adressetiketten"));
        const QJsonArray zeilen = blaetter[0][QStringLiteral("rows")].toArray();
        QCOMPARE(xlsZeile(zeilen, 0), (QStringList{"Name", "Ort", "PLZ"}));
        QCOMPARE(xlsZeile(zeilen, 1), (QStringList{"Anna Meier", "Köln", ""}));
        QCOMPARE(xlsZeile(zeilen, 2), (QStringList{"<B&B>", "", ""}));
        QCOMPARE(xlsZeile(zeilen, 3), (QStringList{"", "Ulm", "89073"}));
    }

    void einstellungenAusDenSchluesseln() {
        // The mixed spelling is deliberate test input: "export.file" has to be found just like
        // "Export.Path".
        const QHash<QString, QString> p = {
            {QStringLiteral("Export.Path"), QStringLiteral("/tmp/ausgabe")},
            {QStringLiteral("export.file"), QStringLiteral("Liste.rtf")},
            {QStringLiteral("Export.Quiet"), QStringLiteral("1")},
            {QStringLiteral("Export.SendAsMail"), QStringLiteral("1")},
            {QStringLiteral("Export.Mail.ShowDialog"), QStringLiteral("0")},
            {QStringLiteral("Export.Mail.TO"), QStringLiteral("a@b.de")},
            {QStringLiteral("Export.Mail.BCC"), QString()},
            {QStringLiteral("Export.Mail.Subject"), QStringLiteral("Liste")},
            {QStringLiteral("Export.Mail.Body"), QString()},
        };
        const ExportEinstellungen e = ExportEinstellungen::aus(QStringLiteral("rtf"), p);
        QCOMPARE(e.format, QStringLiteral("RTF"));
        QVERIFY(e.leise && e.alsMail && !e.mailDialog);
        QCOMPARE(e.mailAn, QStringLiteral("a@b.de"));
        // zielDatei joins folder and file name. The copies below change one part each: no file
        // name gives an empty result, an absolute name ignores the folder, and without a folder
        // the name stays as it is.
        QCOMPARE(e.zielDatei(), QStringLiteral("/tmp/ausgabe/Liste.rtf"));

        ExportEinstellungen ohne = e;
        ohne.datei.clear();
        QCOMPARE(ohne.zielDatei(), QString());  // the engine asks
        ExportEinstellungen absolut = e;
        absolut.datei = QStringLiteral("/srv/x.rtf");
        QCOMPARE(absolut.zielDatei(), QStringLiteral("/srv/x.rtf"));
        ExportEinstellungen ohnePfad = e;
        ohnePfad.pfad.clear();
        QCOMPARE(ohnePfad.zielDatei(), QStringLiteral("Liste.rtf"));
    }

    // The same `fehler` is passed to each call, so a failing export has to replace the text left
    // by the one before.
    void exportFehlerMitDeutschemText() {
        QTemporaryDir dir;
        QString fehler;
        QVERIFY(!reportExportieren(kundenliste(), QStringLiteral("DOC"), dir.filePath(QStringLiteral("a.doc")), &fehler));
        QVERIFY(fehler.contains(QStringLiteral("nicht unterstützt")));
        QVERIFY(!reportExportieren(kundenliste(), QStringLiteral("RTF"), dir.filePath(QStringLiteral("fehlt/a.rtf")), &fehler));
        QVERIFY(fehler.contains(QStringLiteral("konnte nicht geschrieben werden")));
        // The export does not create a missing folder; it fails and leaves the disk as it was.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("fehlt"))));
        QVERIFY(!reportExportieren(kundenliste(), QStringLiteral("XML"), QString(), &fehler));
    }

    void mailUeberDasMailprogramm_data() {
        QTest::addColumn<QString>("an");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("erwartet");  // the arguments after --utf8, the file as "FILE"
        QTest::newRow("alles") << QStringLiteral("anna@example.de") << QStringLiteral("Liste für Köln")
                               << QStringLiteral("Hallo \"Anna\";\nanbei & mehr")
                               << QStringList{"--subject", "Liste für Köln", "--body", "Hallo \"Anna\";\nanbei & mehr",
                                              "--attach", "FILE", "anna@example.de"};
        // Empty subject and body both become "Reportausgabe", and without a recipient the file is
        // the last argument.
        QTest::newRow("leer") << QString() << QString() << QString()
                              << QStringList{"--subject", "Reportausgabe", "--body", "Reportausgabe", "--attach", "FILE"};
        // Recipients are split at semicolons and commas, trimmed, and empty parts dropped, so this
        // input gives two addresses. The shell syntax in subject and body has to arrive as plain
        // characters.
        QTest::newRow("zwei an") << QStringLiteral(" a@b.de; c@d.de ,") << QStringLiteral("$(rm -rf ~)") << QStringLiteral("`x`")
                                 << QStringList{"--subject", "$(rm -rf ~)", "--body", "`x`", "--attach", "FILE", "a@b.de", "c@d.de"};
    }

    void mailUeberDasMailprogramm() {
        QFETCH(QString, an);
        QFETCH(QString, betreff);
        QFETCH(QString, text);
        QFETCH(QStringList, erwartet);
        QTemporaryDir dir;
        // Has to run before mailSenden, since the transport should find the script on PATH and not
        // an installed xdg-email.
        const QString protokoll = stubAnlegen(dir);
        const QString datei = geschrieben(dir, kundenliste(), QStringLiteral("XLS"));
        ExportEinstellungen e;
        e.alsMail = true;
        e.mailAn = an;
        e.betreff = betreff;
        e.text = text;
        XdgEmailTransport transport;
        QString fehler;
        QVERIFY2(mailSenden(e, datei, transport, &fehler), qPrintable(fehler));
        erwartet.prepend(QStringLiteral("--utf8"));
        // The real path is known only now, so it replaces the placeholder. Each data row must
        // contain "FILE", or indexOf gives -1, which is no valid position.
        erwartet.replace(erwartet.indexOf(QStringLiteral("FILE")), datei);
        QCOMPARE(argumenteAus(protokoll), erwartet);
    }

    // The order of the steps matters. The script logs its arguments before it sleeps or exits, so
    // the log can prove "not started" only until the first call that reaches it.
    void mailFehler() {
        QTemporaryDir dir;
        const QString protokoll = stubAnlegen(dir);
        const QString datei = geschrieben(dir, kundenliste(), QStringLiteral("RTF"));
        ExportEinstellungen e;
        XdgEmailTransport transport;
        QString fehler;
        // a recipient that xdg-email would read as an option goes nowhere
        e.mailAn = QStringLiteral("--attach=/etc/passwd");
        QVERIFY(!mailSenden(e, datei, transport, &fehler));
        QVERIFY(fehler.contains(QStringLiteral("ungültig")));
        QVERIFY(!QFile::exists(protokoll));
        // no file, no mail
        e.mailAn = QStringLiteral("a@b.de");
        QVERIFY(!mailSenden(e, dir.filePath(QStringLiteral("fehlt.rtf")), transport, &fehler));
        QVERIFY(!QFile::exists(protokoll));
        // xdg-email finds no mail program
        qputenv("XDG_STUB_EXIT", "3");
        // The script exits with 3, the code xdg-email uses when a tool it needs is not found. The
        // variable is removed right afterwards, because a later call must succeed.
        QVERIFY(!mailSenden(e, datei, transport, &fehler));
        qunsetenv("XDG_STUB_EXIT");
        QCOMPARE(fehler, QStringLiteral("Es ist kein Mailprogramm eingerichtet."));
        // a mail program that stays open does not hold the report up
        qputenv("XDG_STUB_SLEEP", "2");
        QElapsedTimer uhr;
        uhr.start();
        // Waits 200 ms for a script that sleeps 2 seconds. Still running after that counts as
        // success, and the 1500 ms limit lies below the sleep, so waiting for the end would fail
        // the check.
        XdgEmailTransport kurz(QStringLiteral("xdg-email"), 200);
        QVERIFY(mailSenden(e, datei, kurz, &fehler));
        QVERIFY(uhr.elapsed() < 1500);
        qunsetenv("XDG_STUB_SLEEP");
        XdgEmailTransport fehlt(dir.filePath(QStringLiteral("gibt-es-nicht")));
        QVERIFY(!mailSenden(e, datei, fehlt, &fehler));
        QVERIFY(fehler.contains(QStringLiteral("konnte nicht gestartet werden")));
    }

private:
    // An xdg-email first on PATH that writes its arguments, NUL-separated, beside itself.
    static QString stubAnlegen(const QTemporaryDir& dir) {
        const QString stub = dir.filePath(QStringLiteral("xdg-email"));
        const QString protokoll = dir.filePath(QStringLiteral("argumente"));
        QFile f(stub);
        if (!f.open(QIODevice::WriteOnly)) qFatal("stub");
        // Each argument ends with a NUL, so a line break inside the mail body does not look like a
        // new argument. Unset variables mean no sleep and exit code 0.
        f.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/argumente\"\nsleep \"${XDG_STUB_SLEEP:-0}\"\nexit \"${XDG_STUB_EXIT:-0}\"\n");
        // Closed before use, because Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Built from the PATH saved at program start, so folders of earlier tests do not pile up.
        // The old entries have to stay, as the script itself calls dirname and sleep.
        qputenv("PATH", (dir.path() + QLatin1Char(':') + QString::fromLocal8Bit(m_pfad)).toLocal8Bit());
        return protokoll;
    }

    // The NUL after the last argument leaves an empty entry at the end of the split, which is
    // removed. Without a log the result is a marker text, so the comparison shows that nothing was
    // called.
    static QStringList argumenteAus(const QString& protokoll) {
        QFile f(protokoll);
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("(kein Aufruf)")};
        QStringList a = QString::fromUtf8(f.readAll()).split(QChar(0));
        a.removeLast();
        return a;
    }

    // Read during static initialisation, before any test changes PATH.
    static inline const QByteArray m_pfad = qgetenv("PATH");
};

// The exports take fonts as plain strings and draw nothing, so a QCoreApplication without a
// display is enough.
QTEST_GUILESS_MAIN(TstReportExport)
#include "tst_report_export.moc"
