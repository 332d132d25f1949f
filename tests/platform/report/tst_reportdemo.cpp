// The demo database's customer list and address labels, printed from the program folder.
#include "ReportDemo.h"

#include "Gebietsschema.h"

#include <QTest>

using namespace Report;
using namespace Testhilfe;

// The printing tests fill a job with demoDrucken() and then let vorschau() lay out the same
// project file, so they check rows, pages and boxes as data instead of comparing pictures.
class TestReportDemo : public QObject {
    Q_OBJECT
    const QString m_ordner = QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo");

    // Joins the cells of a row with "|", so an empty cell remains visible as two adjacent
    // separators.
    static QStringList zeilen(const Reportausgabe& a, Ausgabezeile::Art art)
    {
        QStringList t;
        for (const Ausgabezeile& z : a.zeilen)
            if (z.art == art)
                t << z.zellen.join(u'|');
        return t;
    }

private slots:
    void initTestCase() { GebietsschemaEinrichten(); }

    void beschreibungen()
    {
        for (const auto& [datei, text] : {std::pair{"Kunden1.LST", "Kundenliste nach Namen"},
                                          std::pair{"Kunden1.LBL", "Adressetiketten 3 x 8 (70 x 37 mm)"}}) {
            Reportprojekt p;
            QCOMPARE(p.laden(QDir(m_ordner).filePath(QString::fromLatin1(datei))), Reportprojekt::Laden::Geladen);
            QCOMPARE(p.beschreibung, QString::fromUtf8(text));
        }
    }

    void kundenliste()
    {
        ReportJob job;
        // demoDrucken() returns the number of records printed; the count of data rows below has to
        // agree with it.
        QCOMPARE(demoDrucken(job, m_ordner, QStringLiteral("Kunden1.LST")), 150);
        const auto a = job.vorschau(QDir(m_ordner).filePath(QStringLiteral("Kunden1.LST")));
        QVERIFY(a);
        QVERIFY(a->seiten.size() >= 3);
        QCOMPARE(zeilen(*a, Ausgabezeile::Art::Zeile).size(), 150);
        // Exactly one footer for the whole list, with six cells of which the last four are empty.
        QCOMPARE(zeilen(*a, Ausgabezeile::Art::Fuss), QStringList({QStringLiteral("150|Kunden||||")}));
        // The column heads repeat on each page, so there are as many head rows as pages.
        QCOMPARE(zeilen(*a, Ausgabezeile::Art::Kopf).size(), a->seiten.size());
        const QStringList texte = zeilen(*a, Ausgabezeile::Art::Text);
        QVERIFY(texte.contains(QStringLiteral("Stand: 26.12.2026")));
        // The page text of the last page carries the page count as its number.
        QVERIFY(texte.contains(QStringLiteral("Seite %1").arg(a->seiten.size())));
        // "Nachname, Vorname" in name order.
        const QString erste = zeilen(*a, Ausgabezeile::Art::Zeile).first();
        QVERIFY2(erste.section(u'|', 1, 1).contains(QStringLiteral(", ")), qPrintable(erste));
    }

    void adressetiketten()
    {
        ReportJob job;
        QCOMPARE(demoDrucken(job, m_ordner, QStringLiteral("Kunden1.LBL")), 150);
        const auto a = job.vorschau(QDir(m_ordner).filePath(QStringLiteral("Kunden1.LBL")));
        // A sheet holds 3 x 8 = 24 labels. 150 records fill six sheets with 144 and leave 6 for
        // the seventh.
        QCOMPARE(a->seiten.size(), 7);
        QCOMPARE(a->seiten[0].objekte.size(), 24);
        QCOMPARE(a->seiten[6].objekte.size(), 150 - 6 * 24);
        // Four line breaks mean an address of five lines.
        QCOMPARE(a->seiten[0].objekte[0].text.count(u'\n'), 4);
        // The sheet of 8 rows of 37 mm fits on A4: the last row is not cut at the bottom.
        for (const auto& o : a->seiten[0].objekte)
            QVERIFY2(o.box.bottom() <= a->seitenhoehe, qPrintable(QString::number(o.box.bottom())));
    }
};

QTEST_MAIN(TestReportDemo)
#include "tst_reportdemo.moc"
