// The mask definition file: reading by the rules, writing back, number forms, file handling.
#include "Maskendatei.h"
#include "Maskenzahlen.h"

#include "Dateien.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives the raw bytes, so that comparisons also cover line ends and encoding.
QByteArray dateiBytes(const QString& name)
{
    QFile f(QStringLiteral(DATORA_TEST_SOURCE_DIR "/main/maskcodec/masken/") + name);
    // Ends the whole run: the check macros return without a value and cannot be used in a function
    // that returns one, and no test here makes sense without its fixture.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", qPrintable(name));
    return f.readAll();
}

QString dateiText(const QString& name) { return AnsiZuText(dateiBytes(name)); }

MaskenDefinition lesen(const QString& text, const MaskenLeseoptionen& o = MaskenLeseoptionen::Designer())
{
    return MaskentextLesen(text, o);
}

// Many tests compare this written form instead of single fields: two definitions that write the
// same text count as equal.
QString zurueck(const MaskenDefinition& d) { return MaskentextSchreiben(d.Kopf, d.Elemente); }

// The smallest header the tests build on; they append the line under test to it.
const QString kKopf = QStringLiteral("ZT-Maske: T\r\nSQL: Kunden\r\n");

} // namespace

class TestMaskendatei : public QObject {
    Q_OBJECT
private slots:
    // Number reading and writing follow the default locale, so the decimal comma in the test data
    // holds only with this set. It has to happen before the first test reads a file.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void designerDateiKommtByteFuerByteZurueck()
    {
        const QByteArray original = dateiBytes(QStringLiteral("a_designer.MSK"));
        const MaskenDefinition d = lesen(AnsiZuText(original));
        // The fixture holds one element of every kind in the order of their numbers; kinds count
        // from 1, list positions from 0.
        QCOMPARE(d.Elemente.size(), 13);
        for (int typ = 1; typ <= MaskenartAnzahl; ++typ)
            QCOMPARE(d.Elemente[typ - 1].Typ(), typ);
        QCOMPARE(d.Kopf.Schriftgroesse, 8.25f);
        QCOMPARE(d.Kopf.FarbeMaskeHintergrund, SystemfarbeSchaltflaeche);
        QCOMPARE(d.Kopf.Seitenzahl(), 2);
        QCOMPARE(d.Kopf.VirtuelleBreite, 15000.5);
        QCOMPARE(TextZuAnsi(zurueck(d)), original);
    }

    void nurLfLiestWieCrLf()
    {
        // LF alone, CR LF and, further down, CR alone must all end a line.
        const MaskenDefinition a = lesen(dateiText(QStringLiteral("a_designer.MSK")));
        const MaskenDefinition d = lesen(dateiText(QStringLiteral("d_nur_lf.MSK")));
        QCOMPARE(zurueck(d), zurueck(a));
        const MaskenDefinition cr = lesen(dateiText(QStringLiteral("a_designer.MSK")).replace(QStringLiteral("\r\n"), QStringLiteral("\r")));
        QCOMPARE(zurueck(cr), zurueck(a));
    }

    void vonHandBearbeitetNachDenRegeln()
    {
        const MaskenDefinition d = lesen(dateiText(QStringLiteral("b_von_hand.MSK")));
        const MaskenKopf& k = d.Kopf;
        QCOMPARE(k.Titel, QStringLiteral("Von Hand bearbeitet"));
        QVERIFY(k.Virtuell);                             // "1,5": the plain reading stops at the comma
        QCOMPARE(k.Sql, QStringLiteral("Kunden"));
        QCOMPARE(k.Bedienelemente, QStringLiteral("OBEN"));
        QCOMPARE(k.Hoehe, 4321.f);                       // the later line wins; "Höhe :" is no key
        QCOMPARE(k.Breite, 1234.5f);                     // locale reading
        QCOMPARE(k.Schriftgroesse, 10.f);                // "schriftgröße" is the key
        QCOMPARE(k.Zwischenablageformat, QStringLiteral(" {Name}"));
        QCOMPARE(k.FarbeMaskeText, 255);
        QVERIFY(k.MitKarteikarte);
        QCOMPARE(k.KarteiBreite, qint16(0));             // 40000 does not fit: the value before stays
        QCOMPARE(k.KarteiHoehe, qint16(300));
        QVERIFY(k.DruckOhneBeschriftung);
        QVERIFY(k.FensterMitStatuszeile);                // the designer: any number but 0

        QCOMPARE(d.Elemente.size(), 4);
        const MaskenElement& text = d.Elemente[0];
        QCOMPARE(text.Elementart, QStringLiteral("EingabeText"));
        // One entry more than there are parts, because part n stands at index n: 14 parts give a
        // size of 15.
        QCOMPARE(text.Teile.size(), 15);
        QCOMPARE(text.Sperre, qint16(0));
        const MaskenElement& box = d.Elemente[1];
        QCOMPARE(box.Seite, qint16(2));
        QCOMPARE(box.Teile.size(), 14);                  // 13 parts kept
        QCOMPARE(box.Zusatz[13], QStringLiteral("1"));
        QVERIFY(box.Zusatz[14].isEmpty());
        const MaskenElement& tabelle = d.Elemente[2];
        QCOMPARE(tabelle.Seite, qint16(0));              // "abc": the page of the line before
        QVERIFY(tabelle.Datenfeld.isEmpty());
        const MaskenElement& zahl = d.Elemente[3];
        QVERIFY(zahl.Datenfeld.isEmpty());               // "(ohne)" names no field
        QCOMPARE(QList<int>({zahl.Links, zahl.Oben, zahl.Breite, zahl.Hoehe}), QList<int>({1, 2, 4, 300}));

        // Compared with a fixture of its own, since hand-edited input is not written back as it
        // was: dropped lines, corrected numbers and key spellings take their regular form.
        QCOMPARE(TextZuAnsi(zurueck(d)), dateiBytes(QStringLiteral("b_erwartet.MSK")));
    }

    void zahlformen_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("erwartet");  // the line as written back
        QTest::newRow("Breite lokal") << "Breite: 1234,5" << "Breite: 1234,5";
        // The width is read as a whole by the German locale, where the decimal sign is the comma.
        // "1234.5" is refused and the width stays at its preset 0.
        QTest::newRow("Breite Punkt") << "Breite: 1234.5" << "Breite: 0";
        QTest::newRow("Breite Text") << "Breite: breit" << "Breite: 0";
        // Colours use the plain reading, which stops at the first character that does not fit:
        // 1234 is left of "1234,5", and "rot" gives 0. Only a number too large for the field, as
        // in "zu gross", leaves the preset colour.
        QTest::newRow("Farbe einfach") << "FarbeElementText: 1234,5" << "FarbeElementText: 1234";
        QTest::newRow("Farbe Text") << "FarbeElementText: rot" << "FarbeElementText: 0";
        QTest::newRow("Farbe negativ") << "FarbeElementText: -2147483643" << "FarbeElementText: -2147483643";
        QTest::newRow("Farbe zu gross") << "FarbeElementText: 99999999999" << "FarbeElementText: -2147483640";
        // Virtuell is on only if the number read is 1: "1,5" stops at the comma and counts, 2 does
        // not. MaskenDruckMitFeldumrandung below also accepts -1 and is written back as 1.
        QTest::newRow("Virtuell 1,5") << "Virtuell: 1,5" << "Virtuell: 1";
        QTest::newRow("Virtuell 2") << "Virtuell: 2" << "Virtuell: 0";
        QTest::newRow("Virtuell Blanks") << "Virtuell:  1 " << "Virtuell: 1";
        // 40000 is beyond the 32767 of a qint16, so this one field keeps its 0 while its
        // neighbours are taken over.
        QTest::newRow("Kartei 40000") << "Karteikarte: 1;2;40000;4;A" << "Karteikarte: 1;2;0;4;A";
        // Halves go to the even neighbour: 1,5 and 2,5 both become 2.
        QTest::newRow("Kartei gerundet") << "Karteikarte: 1,5;2,5;3;4;A|B" << "Karteikarte: 2;2;3;4;A|B";
        QTest::newRow("Druck -1") << "MaskenDruckMitFeldumrandung: -1" << "MaskenDruckMitFeldumrandung: 1";
        // A font size of 0 means that none is set, and the writer leaves the line out; the empty
        // text expects exactly that.
        QTest::newRow("Schrift 0") << "Schriftgröße: 0" << "";
        QTest::newRow("Schrift klein") << "Schriftgröße: 7,5" << "Schriftgröße: 7,5";
        QTest::newRow("Editiersperre 2") << "Editiersperre: 2" << "Editiersperre: 2";
        QTest::newRow("Videoleiste 1e1") << "Videoleisteanzeige: 1e1" << "Videoleisteanzeige: 10";
    }

    void zahlformen()
    {
        QFETCH(QString, zeile);
        QFETCH(QString, erwartet);
        MaskenKopf vorgabe;
        // Different from 0, so that a value kept from the preset can be told from one read as 0.
        vorgabe.FarbeElementText = -2147483640;
        const MaskenDefinition d = MaskentextLesen(kKopf + zeile + QStringLiteral("\r\n"), MaskenLeseoptionen::Designer(), vorgabe);
        const QStringList geschrieben = zurueck(d).split(QStringLiteral("\r\n"));
        // The key including its colon, "Breite:" for example. If the writer leaves the line out,
        // gefunden stays empty.
        const QString schluessel = zeile.left(zeile.indexOf(QLatin1Char(':')) + 1);
        QString gefunden;
        for (const QString& z : geschrieben)
            if (z.startsWith(schluessel))
                gefunden = z;
        QCOMPARE(gefunden, erwartet);
    }

    void schluesselfaelle_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<float>("schrift");
        QTest::addColumn<float>("hoehe");
        QTest::newRow("klein mit ß") << "schriftgröße: 9" << 9.f << 0.f;
        QTest::newRow("gross mit ß") << "SCHRIFTGRÖßE: 9" << 9.f << 0.f;
        QTest::newRow("SS ist nicht ß") << "SCHRIFTGROESSE: 9" << 0.f << 0.f;
        QTest::newRow("HÖHE") << "HÖHE: 77" << 0.f << 77.f;
        // The key is everything before the colon, so a blank there makes it unknown, while blanks
        // at the ends of the line, as in the next row, do no harm.
        QTest::newRow("Blank vor Doppelpunkt") << "Höhe : 77" << 0.f << 0.f;
        QTest::newRow("Blank davor") << "   Höhe: 77   " << 0.f << 77.f;
    }

    void schluesselfaelle()
    {
        QFETCH(QString, zeile);
        QFETCH(float, schrift);
        QFETCH(float, hoehe);
        // The line is appended without a line end, so the last line of a text must count without
        // one too.
        const MaskenDefinition d = lesen(kKopf + zeile);
        QCOMPARE(d.Kopf.Schriftgroesse, schrift);
        QCOMPARE(d.Kopf.Hoehe, hoehe);
    }

    void teilezahlen_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("teile");
        // Number of parts the reader keeps for each kind, in the order of the kind numbers. The
        // kind is given in capitals, so the test also shows that its case does not matter.
        const QList<int> erwartet = {14, 14, 18, 18, 18, 13, 10, 18, 11, 11, 11, 14, 19};
        for (int typ = 1; typ <= MaskenartAnzahl; ++typ)
            QTest::newRow(qPrintable(MaskenartName(typ))) << MaskenartName(typ).toUpper() << erwartet[typ - 1];
    }

    void teilezahlen()
    {
        QFETCH(QString, art);
        QFETCH(int, teile);
        QStringList viele;
        // 25 parts are more than the 19 of the longest kind, so every kind has something to cut
        // off. The first part is the page and must be a number; the others carry their position,
        // which shows where the cut was made.
        for (int k = 1; k <= 25; ++k)
            viele.append(k == 1 ? QStringLiteral("0") : QStringLiteral("t%1").arg(k));
        const MaskenDefinition d = lesen(kKopf + art + QStringLiteral(": ") + viele.join(QLatin1Char(';')));
        QCOMPARE(d.Elemente.size(), 1);
        const MaskenElement& e = d.Elemente[0];
        QCOMPARE(e.Teile.size() - 1, teile);
        QCOMPARE(e.Teile.last(), QStringLiteral("t%1").arg(teile));
        // Zusatz holds the parts from 10 on under their own number. A kind with 13 parts fills 10
        // to 13 and leaves 14 to 20 empty.
        for (int k = 10; k <= 20; ++k)
            QCOMPARE(e.Zusatz[k].isEmpty(), k > teile);
        // Written back: 20 parts, the kind as the table spells it.
        const QStringList zeilen = zurueck(d).split(QStringLiteral("\r\n"));
        // Splitting gives 26 header lines (0 to 25), the element at 26, the empty line, and one
        // more empty piece after the last line end.
        QCOMPARE(zeilen.size(), 26 + 3);  // header, the element, the empty line and the end
        const QString zeile = zeilen.at(26);
        QVERIFY(zeile.startsWith(MaskenartName(MaskenartNummer(art)) + QStringLiteral(": ")));
        // 19 semicolons separate 20 parts; kinds with fewer are filled up with empty ones.
        QCOMPARE(zeile.count(QLatin1Char(';')), 19);
    }

    void seitenfilter_data()
    {
        QTest::addColumn<QString>("kartei");
        QTest::addColumn<bool>("maskenfenster");
        QTest::addColumn<QString>("seiten");  // the pages of the elements kept
        const QString ohne;
        const QString zwei = QStringLiteral("Karteikarte: 0;0;100;100;A|B\r\n");
        // Without a tab card the designer still keeps page 1, while the mask window shows page 0
        // alone. With two tabs both keep 0 to 2.
        QTest::newRow("Designer ohne Karteikarte") << ohne << false << "0,1";
        QTest::newRow("Fenster ohne Karteikarte") << ohne << true << "0";
        QTest::newRow("Designer zwei Seiten") << zwei << false << "0,1,2";
        QTest::newRow("Fenster zwei Seiten") << zwei << true << "0,1,2";
    }

    void seitenfilter()
    {
        QFETCH(QString, kartei);
        QFETCH(bool, maskenfenster);
        QFETCH(QString, seiten);
        QString text = kKopf + kartei;
        // Covers both sides of the allowed range, and with 40000 a page that fits no qint16. Pages
        // outside drop the whole element, not just its page number.
        for (int s : {-1, 0, 1, 2, 3, 40000})
            text += QStringLiteral("EingabeText: %1;F;F:;0;0;10;10\r\n").arg(s);
        const MaskenDefinition d = lesen(text, maskenfenster ? MaskenLeseoptionen::Maskenfenster() : MaskenLeseoptionen::Designer());
        QStringList gelesen;
        for (const MaskenElement& e : d.Elemente)
            gelesen.append(QString::number(e.Seite));
        QCOMPARE(gelesen.join(QLatin1Char(',')), seiten);
    }

    void leserunterschiede()
    {
        // Two lines on which the readers differ. The designer trims the SQL value and takes "01"
        // as a number other than 0; the window keeps the blanks after the colon and does not
        // accept "01" as on.
        const QString text = QStringLiteral("ZT-Maske: T\r\nSQL:  SELECT * FROM X  \r\nFensterMitStatuszeile: 01\r\n");
        const MaskenDefinition designer = lesen(text);
        const MaskenDefinition fenster = lesen(text, MaskenLeseoptionen::Maskenfenster());
        QCOMPARE(designer.Kopf.Sql, QStringLiteral("SELECT * FROM X"));
        QCOMPARE(fenster.Kopf.Sql, QStringLiteral("  SELECT * FROM X"));  // the line itself is trimmed
        QVERIFY(designer.Kopf.FensterMitStatuszeile);
        QVERIFY(!fenster.Kopf.FensterMitStatuszeile);
    }

    void kopfzeilenInDateifolge()
    {
        // Header lines are also kept in the order of the file, repeats included, and one after an
        // element still counts. VirtuellBisher tells whether Virtuell was on before the line: not
        // for the first "Höhe", but for the second, which follows "Virtuell: 1". The value keeps
        // its blank after the colon.
        const MaskenDefinition d = lesen(QStringLiteral("Höhe: 100\r\nVirtuell: 1\r\nHöhe: 200\r\nEingabeText: 0;A\r\nBreite: 5"));
        QCOMPARE(d.Kopfzeilen.size(), 4);
        QCOMPARE(d.Kopfzeilen[0].Schluessel, MaskenSchluessel::Hoehe);
        QVERIFY(!d.Kopfzeilen[0].VirtuellBisher);
        QVERIFY(d.Kopfzeilen[2].VirtuellBisher);
        QCOMPARE(d.Kopfzeilen[3].Wert, QStringLiteral(" 5"));
        QCOMPARE(d.Elemente.size(), 1);
    }

    void ohneElementeNurKopf()
    {
        const QString text = zurueck(lesen(kKopf));
        // The empty line that closes the element list is written even without elements. Keys for
        // tabs, report fields and the file filter are left out when unused, whereas
        // Zwischenablageformat is written even when empty.
        QVERIFY(text.endsWith(QStringLiteral("FensterMitStatuszeile: 0\r\n\r\n")));
        QVERIFY(!text.contains(QStringLiteral("Karteikarte:")));
        QVERIFY(!text.contains(QStringLiteral("Reportfelder:")));
        QVERIFY(!text.contains(QStringLiteral("MaskeReportDateiFilter:")));
        QVERIFY(text.contains(QStringLiteral("\r\nZwischenablageformat:\r\n")));
    }

    void schreiberMachtZeilenumbruecheZuBlanks()
    {
        // Filled by hand, since no text that was read can contain a line break inside a value.
        // Written as it is, a break would split the line and the rest would be read as a line of
        // its own. Each character becomes one blank, so CR LF leaves two.
        MaskenKopf k;
        k.Titel = QStringLiteral("Zwei\r\nZeilen");
        MaskenElement e;
        e.Elementart = QStringLiteral("eingabetext");
        e.Beschriftung = QStringLiteral("a\nb");
        // Zusatz[10] must come out as the tenth part, after nine semicolons; ten more follow for
        // the empty parts 11 to 20.
        e.Zusatz[10] = QStringLiteral("c\rd");
        const QString text = MaskentextSchreiben(k, {e});
        QVERIFY(text.startsWith(QStringLiteral("ZT-Maske: Zwei  Zeilen\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\nEingabeText: 0;;a b;0;0;0;0;0;;c d;;;;;;;;;;\r\n")));
        const MaskenDefinition d = lesen(text);
        QCOMPARE(d.Elemente.size(), 1);
        QCOMPARE(d.Kopf.Titel, QStringLiteral("Zwei  Zeilen"));
    }

    void zahltexte_data()
    {
        QTest::addColumn<double>("wert");
        QTest::addColumn<int>("stellen");
        QTest::addColumn<QString>("text");
        QTest::newRow("ganz") << 1234.0 << 7 << "1234";
        QTest::newRow("bruch") << 1234.5 << 7 << "1234,5";
        QTest::newRow("negativ") << -15.25 << 7 << "-15,25";
        // As a double, 0.1f is about 0.10000000149; limiting it to the seven digits a float can
        // hold brings back "0,1".
        QTest::newRow("einfach 0.1") << double(0.1f) << 7 << "0,1";
        QTest::newRow("sieben Stellen") << 1234.5678 << 7 << "1234,568";
        QTest::newRow("fuenfzehn") << 1234.5678 << 15 << "1234,5678";
        // The nine digits before the comma do not fit into seven, so the number is rounded to
        // 1,234568 and written with an exponent.
        QTest::newRow("gross") << 123456789.0 << 7 << "1,234568E+08";
        QTest::newRow("null negativ") << -0.0 << 7 << "0";
    }

    void zahltexte()
    {
        QFETCH(double, wert);
        QFETCH(int, stellen);
        QFETCH(QString, text);
        QCOMPARE(MaskenZahlText(wert, stellen), text);
    }

    void einfacheZahl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("wert");
        QTest::newRow("leer") << "" << 0.0;
        // The plain reading knows only the point as decimal sign, whatever the locale, so the
        // comma ends the number.
        QTest::newRow("komma") << "1234,5" << 1234.0;
        QTest::newRow("punkt") << " 12.5x" << 12.5;
        // Blanks are skipped even between digits, while any other character that does not fit ends
        // the number, like the "x" above.
        QTest::newRow("blanks innen") << "1 2 3" << 123.0;
        QTest::newRow("minus") << "-7" << -7.0;
        QTest::newRow("exponent") << "2E3" << 2000.0;
        // An exponent without digits is ignored and does not spoil the number before it.
        QTest::newRow("exponent ohne ziffer") << "2E" << 2.0;
        QTest::newRow("nur punkt") << "." << 0.0;
        QTest::newRow("text") << "abc" << 0.0;
    }

    void einfacheZahl()
    {
        QFETCH(QString, text);
        QFETCH(double, wert);
        QCOMPARE(ZahlEinfach(text), wert);
    }

    void keineMaske()
    {
        QVERIFY(MaskentextFehler(dateiText(QStringLiteral("a_designer.MSK")), QStringLiteral("/x/a.MSK")).isEmpty());
        // An empty result means the text is accepted. The title line is not required: one element
        // line is enough to count as a mask.
        QVERIFY(MaskentextFehler(QStringLiteral("EingabeText: 0;Name"), QStringLiteral("a.MSK")).isEmpty());
        // A single null character makes the text unusable. The message names the file without its
        // folder.
        const QString nul = MaskentextFehler(QStringLiteral("ZT-Maske: A") + QChar(0), QStringLiteral("/x/Kaputt.MSK"));
        QVERIFY(nul.contains(QStringLiteral("\"Kaputt.MSK\"")));
        QVERIFY(nul.contains(QStringLiteral("Nullzeichen")));
        QVERIFY(!MaskentextFehler(QStringLiteral("Spalte: A;B\r\nirgendwas"), QStringLiteral("a.MSK")).isEmpty());
        QVERIFY(!MaskentextFehler(QString(), QStringLiteral("a.MSK")).isEmpty());
    }

    void dateiLesenUndSpeichern()
    {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(QStringLiteral("Firma_DATORA_Kunden.MSK"));
        const QString text = dateiText(QStringLiteral("a_designer.MSK"));
        QString fehler;
        QVERIFY2(MaskendateiSpeichern(pfad, text, &fehler), qPrintable(fehler));
        QString gelesen;
        QVERIFY(MaskendateiLesen(pfad, &gelesen, &fehler));
        QCOMPARE(gelesen, text);

        // A failed write leaves the old file as it was.
        SchreibFehlerHakenSetzen([](const QString&) { return QStringLiteral("Datenträger voll"); });
        // Saves a different text while the hook reports an error, so a file overwritten in spite
        // of it would show in the comparison below.
        QVERIFY(!MaskendateiSpeichern(pfad, QStringLiteral("ZT-Maske: neu\r\n"), &fehler));
        // Removed right after the failed save, so that no later write runs into the simulated
        // error.
        SchreibFehlerHakenSetzen(nullptr);
        QVERIFY(MaskendateiLesen(pfad, &gelesen, &fehler));
        QCOMPARE(gelesen, text);

        QFile kaputt(ordner.filePath(QStringLiteral("kaputt.MSK")));
        QVERIFY(kaputt.open(QIODevice::WriteOnly));
        // The length is given because the bytes contain zeros, at which the constructor would
        // otherwise stop: 11 characters, CR LF and three zeros make 16.
        kaputt.write(QByteArray("ZT-Maske: x\r\n\0\0\0", 16));
        // Closed before reading, so that the bytes have left the buffer and are in the file.
        kaputt.close();
        QVERIFY(!MaskendateiLesen(kaputt.fileName(), &gelesen, &fehler));
        QVERIFY(fehler.contains(QStringLiteral("kaputt.MSK")));
        QVERIFY(!MaskendateiLesen(ordner.filePath(QStringLiteral("fehlt.MSK")), &gelesen, &fehler));
    }
};

// Reader and writer need no windows, so the test runs with a core application and without a
// display.
QTEST_GUILESS_MAIN(TestMaskendatei)
#include "tst_maskendatei.moc"
