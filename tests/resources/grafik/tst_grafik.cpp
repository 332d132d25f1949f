// The icon folder the build lays out: every picture the program loads by name is there, in the
// size its name promises, and readable by the image loader the program uses.
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

// Checks the built icon folder and the map file, whose paths come from the build. The first test
// looks up a fixed list of names and loads each picture; the second reads the map for names that
// differ only in case, since a lookup ignoring case could not tell them apart.
class TstGrafik : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips the whole class, so a machine without the icon theme
        // reports a skip and no failures.
        if (!QDir(QStringLiteral("/usr/share/icons/Tango")).exists())
            QSKIP("Symbolthema fehlt (scripts/setup installiert es)");
    }

    void namesTheProgramLoads_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("groesse");
        // Start-up check, the main window's tags, the window toolbars' icons, window icons,
        // popup entries, and the data centre's and data sheet's bitmaps.
        const QStringList icons = {
            "Abbruch", "dateineu", "dateiöffnen", "dateischließen", "dateispeichern", "dateispeichernunter", "reparatur",
            "sichern", "rücksichern", "Ende", "struktur", "import", "export", "GlobalesÄndern", "GlobalesLöschen",
            "Hochzählautomatik", "schrift", "Optionen", "FensterGestapelt", "FensterUntereinander", "FensterNebeneinander",
            "Hilfe", "Direkthilfe", "webupdate", "transaktion", "Update", "rollback", "Abfragen", "Löschen", "Drucken",
            "DruckenTabelle", "DruckenMaske", "Summen", "Schließen", "Pfeillinks", "Pfeilrechts", "Neu", "NeuKopie",
            "Suchen", "Zwischenablage", "Kartei", "Gestalten", "Reihenfolge", "Generator", "Brieftext", "Grafikanzeige",
            "TabelleStandard", "TabelleBenutzer", "MaskeStandard", "MaskeBenutzer"};
        // Each name stands for two files: "Neu" gives Neu16.ico and Neu32.ico, 16 and 32 pixels
        // square. A name added to the list is tested in both sizes.
        for (const QString& name : icons) {
            QTest::addRow("%s16.ico", qPrintable(name)) << name + QStringLiteral("16.ico") << 16;
            QTest::addRow("%s32.ico", qPrintable(name)) << name + QStringLiteral("32.ico") << 32;
        }
        for (const char* name : {"TabelleStandard", "TabelleBenutzer", "MaskeStandard", "MaskeBenutzer", "TabelleAbfragen"}) {
            QTest::addRow("%s16.bmp", name) << QString::fromLatin1(name) + QStringLiteral("16.bmp") << 16;
            QTest::addRow("%s32.bmp", name) << QString::fromLatin1(name) + QStringLiteral("32.bmp") << 32;
        }
        // The sort arrows carry no size in their names, so their 12 pixels are given here.
        QTest::newRow("SortAufsteigend.bmp") << "SortAufsteigend.bmp" << 12;
        QTest::newRow("SortAbsteigend.bmp") << "SortAbsteigend.bmp" << 12;
    }
    void namesTheProgramLoads()
    {
        QFETCH(QString, datei);
        QFETCH(int, groesse);
        // Looked up without regard to case, as the program does.
        const QDir ordner(QStringLiteral(DATORA_GRAFIK_ORDNER));
        QString gefunden;
        // Qt compares case by Unicode rules, so umlauts match as well: "dateiöffnen16.ico" finds
        // DateiÖffnen16.ICO.
        for (const QString& f : ordner.entryList(QDir::Files))
            if (f.compare(datei, Qt::CaseInsensitive) == 0)
                gefunden = ordner.filePath(f);
        QVERIFY2(!gefunden.isEmpty(), qPrintable(datei));
        const QImage bild(gefunden);
        QVERIFY(!bild.isNull());
        QCOMPARE(bild.size(), QSize(groesse, groesse));
        // Not an empty picture.
        int farbig = 0;
        // The top left pixel serves as background. Pixels that are not fully transparent and
        // differ from it are counted, and more than one side length is required: at least 17 of
        // the 256 in a 16-pixel icon.
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (qAlpha(bild.pixel(x, y)) > 0 && bild.pixel(x, y) != bild.pixel(0, 0))
                    ++farbig;
        QVERIFY(farbig > groesse);
    }

    void mapNamesAreUniqueIgnoringCase()
    {
        QFile karte(QStringLiteral(DATORA_GRAFIK_KARTE));
        QVERIFY(karte.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&karte);
        QSet<QString> namen;
        while (!in.atEnd()) {
            const QString zeile = in.readLine().trimmed();
            if (zeile.isEmpty() || zeile.startsWith(u'#'))
                continue;
            // The name is the first column, ended by white space. Lower case makes "Neu" and "neu"
            // collide in the set.
            const QString name = zeile.split(QRegularExpression(QStringLiteral("\\s+"))).first().toLower();
            QVERIFY2(!namen.contains(name), qPrintable(name));
            namen.insert(name);
        }
        // An empty or cut-off map has no duplicates and would pass otherwise.
        QVERIFY(namen.size() > 40);
    }
};

QTEST_MAIN(TstGrafik)
#include "tst_grafik.moc"
