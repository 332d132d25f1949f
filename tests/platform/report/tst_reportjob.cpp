// The report engine's projects, codes and page layout, driven the way a report run drives it.
#include "ReportTesthilfe.h"

#include "Gebietsschema.h"
#include "Meldungen.h"

#include <PrintDocument.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Report;
using namespace Testhilfe;

// Runs report jobs call by call and compares their answers and the pages they lay out. A typical
// test writes a project into the shared temporary folder, defines the names, starts the job on
// that file, prints by row or by record and ends the job. It then asks the job for the preview
// under the same path and reads texts, positions and output lines from it. Names are defined
// before the start, and their values are set before the print call that uses them.
class TestReportJob : public QObject {
    Q_OBJECT
    QTemporaryDir m_ordner;

    // Hands back the full path, under which the job's preview is asked for later. A failed write
    // ends the program, because the check macros of QtTest leave with a plain return and do not
    // compile in a function with a result.
    QString speichern(const Reportprojekt& p, const QString& name)
    {
        const QString pfad = m_ordner.filePath(name);
        if (!p.speichern(pfad))
            qFatal("project not written");
        return pfad;
    }
    // Takes raw bytes, so that a test can make files a Reportprojekt would not write. An existing
    // file is emptied first, which lets each row of startcodes reuse code.lst. The file is flushed
    // and closed when f leaves scope, before the caller opens the path.
    QString schreiben(const QString& name, const QByteArray& inhalt)
    {
        const QString pfad = m_ordner.filePath(name);
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(inhalt);
        return pfad;
    }
    // Starts a list job on `p` with the definitions of the helpers.
    void starten(ReportJob& job, const Reportprojekt& p, const QString& name = QStringLiteral("liste.lst"))
    {
        // The definitions come before the start. A failed QCOMPARE returns from this helper alone:
        // the test counts as failed but goes on, with a job that has no destination set.
        definitionen(job);
        QCOMPARE(job.printWithBoxStart(p.art, speichern(p, name), kDruckoptionen, 0, nullptr, "Test"), kOk);
        job.printSetOption(kOptZiel, kZielVorschau);
        job.defineVariable(QStringLiteral("Ort"), QStringLiteral("Köln"), kTypText);
    }
    QList<int> zeilenJeSeite(const Reportausgabe& a) const
    {
        QList<int> anzahl;
        for (const Ausgabezeile& z : a.zeilen)
            if (z.art == Ausgabezeile::Art::Zeile) {
                // Pages count from 1, the list from 0. Zeros are added up to the page of the line,
                // so a page without rows keeps its place: one row on page 1 and one on page 3 give
                // 1, 0, 1. Pages after the last row get no entry.
                while (anzahl.size() < z.seite)
                    anzahl << 0;
                ++anzahl[z.seite - 1];
            }
        return anzahl;
    }
    // Keeps the order of the objects on the page, so that karten and etikettenNachListe can
    // compare whole lists.
    static QStringList texte(const Reportseite& s)
    {
        QStringList t;
        for (const Seitenobjekt& o : s.objekte)
            if (o.art == Seitenobjekt::Art::Text)
                t << o.text;
        return t;
    }

private slots:
    void initTestCase()
    {
        // Expected texts such as "5.075,00" need the German point and comma, so the locale is set
        // before the first test. QtTest calls this slot once, ahead of the others.
        GebietsschemaEinrichten();
        QVERIFY(m_ordner.isValid());
    }

    // Saved and read again: the description, the layout, and keys of a later version.
    void projektdatei()
    {
        // The unknown entries stand in three places: Zukunft in the project, Schatten in an
        // object, and Designer as a section of its own. The doubled backslash puts a backslash and
        // an n into the file, so the heading stays on one line there.
        const QString pfad = schreiben(QStringLiteral("alt.lst"),
                                       "[Description]\nText=\"Adressliste nach Ort\"\n[Project]\nFormat=DatoraReport/1\n"
                                       "Kind=List\nPaper=A5\nMargins=500,600,700,800\nZukunft=42\n[Object1]\nType=Table\n"
                                       "Rect=0,0,9000,8000\nColumns=1\nSchatten=ja\n[Object1.Column1]\nHeader=Zeile\\nzwei\n"
                                       "Expr={Name}\nFooter=Count({Name})\n[Designer]\nRaster=120\n");
        Reportprojekt p;
        QCOMPARE(p.laden(pfad), Reportprojekt::Laden::Geladen);
        QCOMPARE(p.beschreibung, QStringLiteral("Adressliste nach Ort"));
        QCOMPARE(p.papier.id(), QPageSize::A5);
        // Index 1 is the second number of Margins=500,600,700,800.
        QCOMPARE(p.raender[1], 600.0);
        // Loading turns the escape into a real line break; the saved text is expected to have the
        // escape again.
        QCOMPARE(p.tabelle()->spalten.value(0).kopf, QStringLiteral("Zeile\nzwei"));
        // One known value changes before the file is written over itself. The checks below thus
        // show that new values and unknown entries end up together in one file.
        p.beschreibung = QStringLiteral("Neu");
        QVERIFY(p.speichern(pfad));
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const char* erhalten : {"Zukunft=42", "Schatten=ja", "[Designer]\nRaster=120", "Header=Zeile\\nzwei"})
            QVERIFY2(text.contains(QLatin1String(erhalten)), erhalten);
        Reportprojekt wieder;
        QCOMPARE(wieder.laden(pfad), Reportprojekt::Laden::Geladen);
        QCOMPARE(wieder.beschreibung, QStringLiteral("Neu"));
        QCOMPARE(wieder.tabelle()->spalten.value(0).fuss, QStringLiteral("Count({Name})"));
        // No temporary file stays beside it.
        QCOMPARE(QDir(m_ordner.path()).entryList({QStringLiteral("alt*")}, QDir::Files).size(), 1);
    }

    // Column start is the answer of printWithBoxStart, druck that of the print calls after it. A
    // file that does not read as a project of the right kind fails in both. One that reads well
    // but lacks a table or has a bad expression starts with kOk and fails only when printing.
    void startcodes_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("druck");
        const QByteArray kopf = "[Project]\nFormat=DatoraReport/1\nKind=List\n";
        QTest::newRow("kein Projektformat") << QByteArray("[Project]\nKind=List\n") << kDateiDefekt << kDateiDefekt;
        QTest::newRow("Zeile ohne Schluessel") << kopf + "Unsinn\n" << kDateiDefekt << kDateiDefekt;
        QTest::newRow("Rechteck keine Zahlen") << kopf + "[Object1]\nType=Text\nRect=a,b,c,d\n" << kDateiDefekt << kDateiDefekt;
        // The file is well formed but says Label, while startcodes starts it as a list. That
        // mismatch counts as a defective file.
        QTest::newRow("falsche Art") << QByteArray("[Project]\nFormat=DatoraReport/1\nKind=Label\n") << kDateiDefekt << kDateiDefekt;
        QTest::newRow("keine Tabelle") << kopf + "[Object1]\nType=Text\nRect=0,0,100,100\nText=x\n" << kOk << kKeinListenobjekt;
        QTest::newRow("unbekanntes Feld") << kopf + "[Object1]\nType=Table\nRect=0,0,9000,9000\nColumns=1\n"
                                                    "[Object1.Column1]\nExpr={Telefon}\n" << kOk << kProjektfehler;
        QTest::newRow("Syntaxfehler") << kopf + "[Object1]\nType=Table\nRect=0,0,9000,9000\nColumns=1\n"
                                                "[Object1.Column1]\nExpr=({Name}\n" << kOk << kProjektfehler;
        // Object2 supplies the table, so the answer is not kKeinListenobjekt but comes from {Wer}
        // in the text object.
        QTest::newRow("Text mit unbekanntem Feld") << kopf + "[Object1]\nType=Text\nRect=0,0,100,100\nText=Hallo {Wer}\n"
                                                              "[Object2]\nType=Table\nRect=0,0,9000,9000\nColumns=1\n"
                                                         << kOk << kProjektfehler;
        // The length is given because the literal holds a zero byte. Without it the array would
        // end after DatoraReport/1 and the byte to be tested would be lost.
        QTest::newRow("binaer") << QByteArray("[Project]\nFormat=DatoraReport/1\0\nKind=List\n", 44) << kDateiDefekt
                                << kDateiDefekt;
    }
    // A defective file answers -24 at the start and on every print call until the end.
    void startcodes()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(int, start);
        QFETCH(int, druck);
        ReportJob job;
        definitionen(job);
        const QString pfad = schreiben(QStringLiteral("code.lst"), inhalt);
        QCOMPARE(job.printWithBoxStart(kArtListe, pfad, kDruckoptionen, 0, nullptr, "T"), start);
        QCOMPARE(job.print(), druck);
        QCOMPARE(job.printFields(), druck);
        if (druck == kDateiDefekt) {
            QCOMPARE(job.printFieldsEnd(), kDateiDefekt);
            QCOMPARE(job.print(), kDateiDefekt);
        }
        job.printEnd(0);
        // The message of -4 names what is wrong, also after the end of the job.
        if (druck == kProjektfehler) {
            const QString meldung = Meldung(druck, job.fehlerGegenstand());
            QVERIFY2(meldung.contains(QStringLiteral("Ursache: ")), qPrintable(meldung));
            // Only a file that has the name in braces is held to this text; the row with the
            // syntax error has just the "Ursache: " check.
            for (const char* name : {"Telefon", "Wer"})
                if (inhalt.contains(QByteArray("{") + name + "}"))
                    QVERIFY2(meldung.contains(QStringLiteral("{%1} ist nicht definiert").arg(QLatin1String(name))), qPrintable(meldung));
        }
        // The same job starts again after the failed run, on a path where no file was written. It
        // has to answer for the new path and not with the earlier error.
        QCOMPARE(job.printWithBoxStart(kArtListe, m_ordner.filePath(QStringLiteral("fehlt.lst")), kDruckoptionen, 0, nullptr,
                                       "T"),
                 kProjektFehlt);
    }

    // The project is asked exactly for the names its texts reference.
    void benutzteNamen()
    {
        Reportprojekt p = liste(9000);
        // A name inside a function call, a call without a name, and a name with blanks inside its
        // braces: Straße and PLZ have to be found in this.
        p.objekte << text(QStringLiteral("{Left$({Straße};3)} {Page()} {  PLZ }"), QRectF(0, 9500, 3000, 300));
        ReportJob job;
        // Before a project is loaded, no name counts as used.
        QCOMPARE(job.isFieldUsed(QStringLiteral("Name")), 0);
        definitionen(job);
        job.printWithBoxStart(kArtListe, speichern(p, QStringLiteral("namen.lst")), kDruckoptionen, 0, nullptr, "T");
        // Upper and lower case do not matter, so name and BETRAG match. Both queries answer 1 for
        // each of these names.
        for (const char* name : {"Nr", "name", "BETRAG", "Ort", "Straße", "PLZ"})
            QVERIFY2(job.isFieldUsed(QString::fromUtf8(name)) == 1 && job.isVariableUsed(QString::fromUtf8(name)) == 1, name);
        // Page and Left$ are functions and Str is just the start of Straße. A plain search for
        // parts of the text would report them wrongly.
        for (const char* name : {"Telefon", "Page", "Left$", "Kunden", "Str"})
            QVERIFY2(job.isFieldUsed(QString::fromUtf8(name)) == 0, name);
    }

    // 100 rows with room for 40 a page: -998 at rows 41 and 81, three pages, each with the page
    // objects and the heading; the footer sums all rows.
    void seitenumbruch()
    {
        // The heights of the heading and a row, measured on a tall table.
        double kopf = 0, zeile = 0;
        {
            ReportJob job;
            starten(job, liste(12000), QStringLiteral("mass.lst"));
            QCOMPARE(job.print(), kOk);
            for (int i = 1; i <= 2; ++i) {
                felderDefinieren(job, i, QStringLiteral("Kunde"), QStringLiteral("1"));
                QCOMPARE(job.printFields(), kOk);
            }
            QCOMPARE(job.printEnd(0), kOk);
            QList<double> linien;
            for (const Seitenobjekt& o : job.vorschau(m_ordner.filePath(QStringLiteral("mass.lst")))->seiten[0].objekte)
                if (o.art == Seitenobjekt::Art::Linie)
                    linien << o.box.top();
            // Two lines for two rows mean that the heading draws none. With a line of its own,
            // linien[0] would not be the end of row 1 and both heights below would be wrong.
            QCOMPARE(linien.size(), 2);
            // Each row ends in a line, so the distance between the lines is one row. The first
            // line lies below the margin of 1134, the table's offset of 400, the heading and one
            // row. With lines at 2084 and 2334 a row is 250 and the heading 2084 - 250 - 1534 =
            // 300.
            zeile = linien[1] - linien[0];
            kopf = linien[0] - zeile - (1134 + 400);
            QVERIFY(zeile > 100 && kopf > 100);
        }
        ReportJob job;
        // The extra half row keeps rounding from deciding the break: row 40 fits with half a row
        // to spare, and row 41 lacks half a row.
        starten(job, liste(kopf + 40 * zeile + zeile / 2));
        QCOMPARE(job.print(), kOk);
        QList<int> wiederholt;
        double summe = 0;
        for (int i = 1; i <= 100; ++i) {
            felderDefinieren(job, i, QStringLiteral("Kunde %1").arg(i), QStringLiteral("%1,25").arg(i));
            summe += i + 0.25;
            // The result has the first answer for the row and the last one after a repeat. A row
            // that met a full page has kWiederholen in erstes and kOk in letztes.
            const Zeilenergebnis e = zeileDrucken(job);
            QCOMPARE(e.letztes, kOk);
            if (e.erstes == kWiederholen)
                wiederholt << i;
        }
        QCOMPARE(wiederholt, QList<int>({41, 81}));
        // Page 3 holds 20 rows where 40 would fit, so the footer needs no fourth page.
        QCOMPARE(fussDrucken(job), kOk);
        QCOMPARE(job.getCurrentPage(), 3);
        QCOMPARE(job.printEnd(0), kOk);
        const auto a = job.vorschau(m_ordner.filePath(QStringLiteral("liste.lst")));
        QVERIFY(a);
        QCOMPARE(a->seiten.size(), 3);
        QCOMPARE(zeilenJeSeite(*a), QList<int>({40, 40, 20}));
        for (const Reportseite& s : a->seiten) {
            QVERIFY(texte(s).contains(QStringLiteral("Kundenliste Köln")));
            QVERIFY(texte(s).contains(QStringLiteral("Kundenname")));
        }
        const QStringList letzte = texte(a->seiten[2]);
        QVERIFY2(letzte.contains(QStringLiteral("100")), qPrintable(letzte.join(u'|')));
        // 1 to 100 add up to 5050, and a hundred times 0.25 adds 25.
        QCOMPARE(summe, 5075.0);
        QVERIFY(letzte.contains(QStringLiteral("5.075,00")));
    }

    // A row taller than the whole table area is placed clipped on its empty page and answers 0;
    // on a page with rows it asks for a page break first.
    void uebergrosseZeile()
    {
        Reportprojekt p = liste(1500);
        ReportJob job;
        starten(job, p);
        QCOMPARE(job.print(), kOk);
        const QString lang = QStringLiteral("sehr langer Name ").repeated(60);
        // The short row makes the page non-empty, which is what lets the tall row ask for a break.
        felderDefinieren(job, 1, QStringLiteral("kurz"), QStringLiteral("1"));
        QCOMPARE(job.printFields(), kOk);
        felderDefinieren(job, 2, lang, QStringLiteral("2"));
        QCOMPARE(job.printFields(), kWiederholen);
        QCOMPARE(job.print(), kOk);
        // The values of row 2 are still set and the row now stands alone on its page. It is
        // accepted although it does not fit, since another page would give it no more room.
        QCOMPARE(job.printFields(), kOk);
        // The clipped row has used up the area, so nothing more fits. The test does not follow
        // this answer with a print(), and the run ends on page 2.
        QCOMPARE(job.printFields(), kWiederholen);
        QCOMPARE(job.getCurrentPage(), 2);
        QCOMPARE(job.printEnd(0), kOk);
        const auto a = job.vorschau(m_ordner.filePath(QStringLiteral("liste.lst")));
        double unten = 0;
        // Without this flag the loop would also pass if no text began with the long name.
        bool gekappt = false;
        for (const Seitenobjekt& o : a->seiten[1].objekte) {
            // Later lines overwrite earlier ones, so unten ends as the last line in object order.
            // It is expected at 1134 + 400 + 1500 = 3034, the lower edge of the table.
            if (o.art == Seitenobjekt::Art::Linie)
                unten = o.box.top();
            // The long name is cut where the table ends.
            if (o.art == Seitenobjekt::Art::Text && o.text.startsWith(QStringLiteral("sehr langer"))) {
                QVERIFY(o.text.size() < lang.trimmed().size());
                // Measured again with its own font and width, the shortened text has to fit its
                // box. This shows that the text itself was cut and not just the box.
                QVERIFY(PrintDocument::TextGroesse(o.text, PrintDocument::TwipsSchrift(o.schrift), o.box.width()).height()
                        <= o.box.height());
                QVERIFY(o.box.bottom() <= 1134.0 + 400 + 1500);
                gekappt = true;
            }
        }
        QVERIFY(gekappt);
        QCOMPARE(unten, 1134.0 + 400 + 1500);
    }

    // Without anything placed, the third repeat in a row becomes a print failure.
    void wiederholungOhneFortschritt()
    {
        Reportprojekt p = liste(1500);
        ReportJob job;
        starten(job, p);
        QCOMPARE(job.print(), kOk);
        felderDefinieren(job, 1, QStringLiteral("sehr langer Name ").repeated(60), QStringLiteral("1"));
        // Replaces the long name before anything is printed, so the row placed here is the short
        // one.
        felderDefinieren(job, 1, QStringLiteral("x"), QStringLiteral("1"));
        QCOMPARE(job.printFields(), kOk);
        felderDefinieren(job, 2, QStringLiteral("sehr langer Name ").repeated(60), QStringLiteral("1"));
        // A caller that repeats without the page break it was asked for.
        QCOMPARE(job.printFields(), kWiederholen);
        // No row lands between these calls, so the refusals add up. With a print() in between, as
        // in uebergrosseZeile, the row would get an empty page. The limit ends a loop that would
        // otherwise repeat for ever.
        QCOMPARE(job.printFields(), kWiederholen);
        QCOMPARE(job.printFields(), kDruckfehler);
        job.printEnd(0);
    }

    // 50 labels on a 3 x 8 sheet: 24, 24 and 2 a page, row by row, with gaps and offsets.
    void etiketten()
    {
        Reportprojekt p;
        p.art = kArtEtikett;
        // In order: width and height of a label, columns, rows, gaps across and down, offsets
        // across and down. Columns thus start 3200 apart and rows 1600 apart.
        p.raster = Etikettenraster{3000, 1500, 3, 8, 200, 100, 50, 70};
        p.objekte << text(QStringLiteral("{Name}\n{Ort}"), QRectF(100, 100, 2800, 1300));
        const QString pfad = speichern(p, QStringLiteral("adressen.lbl"));
        ReportJob job;
        job.defineVariableStart();
        job.defineVariable(QStringLiteral("Name"), QStringLiteral("Name"), kTypText);
        job.defineVariable(QStringLiteral("Ort"), QStringLiteral("Ort"), kTypText);
        QCOMPARE(job.printWithBoxStart(kArtEtikett, pfad, kDruckoptionen, 0, nullptr, "T"), kOk);
        for (int i = 1; i <= 50; ++i) {
            // Only Name gets a new value. Ort keeps the one from before the start, as the expected
            // text of label 5 shows.
            job.defineVariable(QStringLiteral("Name"), QStringLiteral("Kunde %1").arg(i), kTypText);
            QCOMPARE(job.print(), kOk);
        }
        QCOMPARE(job.getCurrentPage(), 3);
        QCOMPARE(job.printEnd(0), kOk);
        // No destination was set in this run, and the pages are still found in the preview.
        const auto a = job.vorschau(pfad);
        QCOMPARE(a->seiten.size(), 3);
        QCOMPARE(zeilenJeSeite(*a), QList<int>({24, 24, 2}));
        // Label 5 is the second of the second row.
        const Seitenobjekt& fuenf = a->seiten[0].objekte[4];
        QCOMPARE(fuenf.text, QStringLiteral("Kunde 5\nOrt"));
        QCOMPARE(fuenf.box.topLeft(), QPointF(1134 + 50 + 3200 + 100, 1134 + 70 + 1600 + 100));
    }

    // One job, as the program keeps it: a list run, then labels over two records. The label
    // run defines only variables (as a run does for its kind); each label shows its own record,
    // not the list's last row.
    void etikettenNachListe()
    {
        ReportJob job;
        starten(job, liste(9000), QStringLiteral("vorher.lst"));
        QCOMPARE(job.print(), kOk);
        // Leaves Hartmann in the job as a value for Name. If the label run still used it, both
        // labels would show this name.
        felderDefinieren(job, 7, QStringLiteral("Hartmann"), QStringLiteral("1"));
        QCOMPARE(zeileDrucken(job).letztes, kOk);
        QCOMPARE(fussDrucken(job), kOk);
        QCOMPARE(job.printEnd(0), kOk);
        // Ending a finished run once more is allowed and answers kOk again.
        QCOMPARE(job.printEnd(0), kOk);

        Reportprojekt p;
        p.art = kArtEtikett;
        p.raster = Etikettenraster{3000, 1500, 3, 8, 0, 0, 0, 0};
        p.objekte << text(QStringLiteral("{Anrede}\n{Name}"), QRectF(100, 100, 2800, 1300));
        const QString pfad = speichern(p, QStringLiteral("nachher.lbl"));
        job.defineVariableStart();
        job.defineVariable(QStringLiteral("Anrede"), QStringLiteral("Anrede"), kTypText);
        job.defineVariable(QStringLiteral("Name"), QStringLiteral("Name"), kTypText);
        QCOMPARE(job.printWithBoxStart(kArtEtikett, pfad, kDruckoptionen, 0, nullptr, "T"), kOk);
        job.printSetOption(kOptZiel, kZielVorschau);
        for (const auto& [anrede, name] : {std::pair{"Frau", "Adler"}, std::pair{"Herr", "Zander"}}) {
            // The name has to count as used before the second label too, so that a caller can ask
            // for each record.
            QCOMPARE(job.isVariableUsed(QStringLiteral("Name")), 1);
            job.defineVariable(QStringLiteral("Anrede"), QString::fromLatin1(anrede), kTypText);
            job.defineVariable(QStringLiteral("Name"), QString::fromLatin1(name), kTypText);
            QCOMPARE(job.print(), kOk);
        }
        QCOMPARE(job.printEnd(0), kOk);
        const auto a = job.vorschau(pfad);
        QVERIFY(a);
        QCOMPARE(texte(a->seiten[0]), QStringList({QStringLiteral("Frau\nAdler"), QStringLiteral("Herr\nZander")}));
    }

    // Cards: one record a page; an object of the first page only there.
    void karten()
    {
        Reportprojekt p;
        p.art = kArtKarte;
        p.objekte << text(QStringLiteral("Karteikarte {Name}"), QRectF(0, 0, 6000, 400))
                  << text(QStringLiteral("Deckblatt"), QRectF(0, 500, 6000, 400), Bereich::ErsteSeite);
        const QString pfad = speichern(p, QStringLiteral("karten.crd"));
        ReportJob job;
        // The extension can be asked of a job that has not been started.
        QCOMPARE(job.getOptionString(kOptEndungKarte), QStringLiteral("crd"));
        job.defineVariable(QStringLiteral("Name"), QStringLiteral("Name"), kTypText);
        QCOMPARE(job.printWithBoxStart(kArtKarte, pfad, kDruckoptionen, 0, nullptr, "T"), kOk);
        for (const char* name : {"Anna", "Bert", "Cleo"}) {
            job.defineVariable(QStringLiteral("Name"), QString::fromLatin1(name), kTypText);
            QCOMPARE(job.print(), kOk);
        }
        QCOMPARE(job.printEnd(0), kOk);
        const auto a = job.vorschau(pfad);
        QCOMPARE(a->seiten.size(), 3);
        QCOMPARE(texte(a->seiten[0]), QStringList({QStringLiteral("Karteikarte Anna"), QStringLiteral("Deckblatt")}));
        // An object left out on a page leaves no empty text behind: the list has one entry, not
        // two.
        QCOMPARE(texte(a->seiten[2]), QStringList({QStringLiteral("Karteikarte Cleo")}));
    }

    // Master and details: every master starts a page, and the footer at the end sums the
    // details of all masters.
    void stammUndDetails()
    {
        ReportJob job;
        starten(job, liste(9000), QStringLiteral("details.lst"));
        double gesamt = 0;
        int zeilen = 0;
        for (int m = 1; m <= 3; ++m) {
            job.defineVariable(QStringLiteral("Ort"), QStringLiteral("Ort %1").arg(m), kTypText);
            // Ort is set before print(), which starts the master's page, so the heading of page 2
            // reads Ort 2.
            QCOMPARE(job.print(), kOk);
            // Master m gets m + 1 details of 10.5, 20.5 and so on. That makes 31, 61.5 and 102,
            // together 194.5, in 2 + 3 + 4 = 9 rows. As the counts differ, a row on the wrong page
            // is noticed.
            for (int d = 1; d <= m + 1; ++d) {
                felderDefinieren(job, ++zeilen, QStringLiteral("Posten %1.%2").arg(m).arg(d), QStringLiteral("%1,5").arg(d * 10));
                gesamt += d * 10 + 0.5;
                QCOMPARE(zeileDrucken(job).letztes, kOk);
            }
        }
        QCOMPARE(fussDrucken(job), kOk);
        QCOMPARE(job.printEnd(0), kOk);
        const auto a = job.vorschau(m_ordner.filePath(QStringLiteral("details.lst")));
        QCOMPARE(a->seiten.size(), 3);
        QCOMPARE(zeilenJeSeite(*a), QList<int>({2, 3, 4}));
        QVERIFY(texte(a->seiten[1]).contains(QStringLiteral("Kundenliste Ort 2")));
        const Ausgabezeile fuss = a->zeilen.last();
        QCOMPARE(fuss.art, Ausgabezeile::Art::Fuss);
        QCOMPARE(gesamt, 194.5);
        // The Name column has no footer and gives an empty cell, so the sum stays in the third
        // place.
        QCOMPARE(fuss.zellen, QStringList({QStringLiteral("9"), QString(), QStringLiteral("194,50")}));
    }
};

// The class is declared in this source file, so the moc output is included after it; without that
// the meta-object code is missing at link time.
QTEST_MAIN(TestReportJob)
#include "tst_reportjob.moc"
