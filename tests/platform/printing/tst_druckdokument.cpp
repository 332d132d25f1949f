// The print document: boxed text, pictures, tables across pages, page header and footer, the
// page set-up text, as the written PDF shows them.
#include "Dateisystem.h"
#include "Malprotokoll.h"
#include "PdfProbe.h"
#include "PrintDocument.h"
#include "Seitenaufbau.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Rows made on demand, counting how far the layout read.
class Zaehlzeilen : public TabellenDaten {
public:
    // Rows are numbered from 0, so 500 rows are asked for as 0 to 499 and show the numbers 1 to
    // 500 in their first cell.
    explicit Zaehlzeilen(qint64 anzahl) : m_anzahl(anzahl) {}
    // The false for a row at or past the end is how the layout learns that the table is over. It
    // comes before the counter and the cells are touched, so asking one row too far changes
    // neither.
    bool zeileLesen(qint64 zeile, QStringList& zellen) override
    {
        if (zeile >= m_anzahl)
            return false;
        hoechste = std::max(hoechste, zeile);
        zellen = {QString::number(zeile + 1), QStringLiteral("Wert %1").arg(zeile + 1)};
        return true;
    }
    // Stays -1 until a row has been handed out. The test reads it to prove that layout stopped
    // early instead of running through the source.
    qint64 hoechste = -1;

private:
    qint64 m_anzahl;
};

// The limit itself still counts as near. The callers pass twips, so a tolerance of 100 is 5
// points.
bool nahe(double a, double b, double toleranz) { return std::abs(a - b) <= toleranz; }
} // namespace

// Each test builds its own PrintDocument between StartDoc and EndDoc and then judges the result
// from outside: through the words or pixels of the saved PDF, through a painting record, or
// through SeitenTexte. The tests share only the temporary folder, so those saving into it use
// different file names. Positions are twips from the top left corner of the page.
class TestDruckdokument : public QObject {
    Q_OBJECT

    QTemporaryDir m_ordner;
    QString pdf(const QString& name) const { return m_ordner.filePath(name + QStringLiteral(".pdf")); }

private slots:
    void ausrichtungImKasten()
    {
        // Nine boxes in a grid of three by three, one for each alignment code, each with a word of
        // its own so that it can be found again in the PDF.
        PrintDocument d;
        d.StartDoc();
        QList<QRectF> kaesten;
        for (int code = 0; code <= 8; ++code) {
            // Code 5 gives column 2 and row 1, so its box starts at 1500 + 6400 = 7900 and 2000 +
            // 2500 = 4500. The boxes are 200 twips apart sideways and 500 downwards, so none
            // overlap.
            const QRectF box(1500 + (code % 3) * 3200, 2000 + (code / 3) * 2500, 3000, 2000);
            kaesten.append(box);
            d.setTextAlign(code);
            d.TextBox(QStringLiteral("Ziel%1").arg(code), box.left(), box.top(), box.width(), box.height());
        }
        d.EndDoc();
        QVERIFY(d.AlsPdfSpeichern(pdf(QStringLiteral("ausrichtung"))));
        const PdfInhalt inhalt = PdfLesen(pdf(QStringLiteral("ausrichtung")));
        // Horizontal: 0 left, 1 centre, 2 right; vertical: 0 top, 1 bottom, 2 middle.
        const int waagrecht[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
        // Read together with the row above by code: code 5 is 2 and 1, right and bottom, while
        // code 7 is 1 and 2, centred both ways.
        const int senkrecht[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
        for (int code = 0; code <= 8; ++code) {
            const QList<PdfWort> w = inhalt.suche(QStringLiteral("Ziel%1").arg(code));
            // Exactly one hit is needed before first() may be called, and a word that was lost,
            // split or drawn twice is reported here with its code.
            QVERIFY2(w.size() == 1, qPrintable(QString::number(code)));
            const QRectF t = w.first().box, k = kaesten.at(code);
            // Measures only the edge the alignment should touch, or the distance of the centres.
            // Left-aligned text may end anywhere, so its right edge says nothing.
            const double x = waagrecht[code] == 0 ? t.left() - k.left()
                             : waagrecht[code] == 2 ? t.right() - k.right() : t.center().x() - k.center().x();
            const double y = senkrecht[code] == 0 ? t.top() - k.top()
                             : senkrecht[code] == 1 ? t.bottom() - k.bottom() : t.center().y() - k.center().y();
            // The vertical limit is a little wider, 6 points against 5, because the word's box is
            // that of its line and not of the visible letters.
            QVERIFY2(nahe(x, 0, 100) && nahe(y, 0, 120),
                     qPrintable(QStringLiteral("code %1: dx %2 dy %3").arg(code).arg(x).arg(y)));
        }
    }

    void bilderGezoomtGestrecktGekachelt()
    {
        // 20 x 10 pixels at 96 dpi (300 x 150 twips): left half red, right half blue.
        QImage bild(20, 10, QImage::Format_RGB32);
        // 3780 dots per metre times 0.0254 is about 96 dpi, so one pixel is 15 twips. The tile
        // size and the unscaled picture checked below depend on this.
        bild.setDotsPerMeterX(3780);
        bild.setDotsPerMeterY(3780);
        QPainter m(&bild);
        m.fillRect(0, 0, 10, 10, Qt::red);
        m.fillRect(10, 0, 10, 10, Qt::blue);
        // The painter has to let go of the image before the document uses it.
        m.end();
        PrintDocument d;
        d.StartDoc();
        // The last argument picks the placement: 11 stretches to the box, 10 keeps the
        // proportions, 12 tiles, and 8 puts the picture unscaled at the right, halfway down.
        d.DrawPicture(bild, 1000, 3000, 3000, 3000, 11);
        d.DrawPicture(bild, 5000, 3000, 3000, 3000, 10);
        d.DrawPicture(bild, 1000, 7000, 3000, 1000, 12);
        d.DrawPicture(bild, 5000, 7000, 3000, 1000, 8);
        d.EndDoc();
        QVERIFY(d.AlsPdfSpeichern(pdf(QStringLiteral("bilder"))));
        // The drawing is checked on the rendered page, where a pixel is 20 twips. Half a tile, 150
        // twips, is therefore only 7.5 pixels wide, and the probe points keep away from the colour
        // edges.
        const QImage seite = PdfBild(pdf(QStringLiteral("bilder")), 1);
        QVERIFY(!seite.isNull());
        struct Probe {
            double x, y;
            QColor farbe;
            const char* was;
        };
        // The points follow from the boxes. Zoomed, the 2:1 picture becomes 3000 x 1500 and lies
        // from y 3750 to 5250, so 3200 is paper and 4500 is picture. Tiles start every 300 twips
        // from 1000, so 1370 is in the red half of the second and 3930 in the blue half of the
        // tenth. At the right, the picture covers x 7700 to 8000 and y 7425 to 7575.
        const Probe proben[] = {
            {1750, 3100, Qt::red, "stretched: red from the top"},
            {3250, 5900, Qt::blue, "stretched: blue to the bottom right"},
            {5750, 3200, Qt::white, "zoomed: free above"},
            {5750, 4500, Qt::red, "zoomed: red in the middle"},
            {7250, 4500, Qt::blue, "zoomed: blue in the middle"},
            {1070, 7070, Qt::red, "tiled: first tile red"},
            {1230, 7070, Qt::blue, "tiled: first tile blue"},
            {1370, 7070, Qt::red, "tiled: second tile red"},
            {1370, 7230, Qt::red, "tiled: second row"},
            {3930, 7500, Qt::blue, "tiled: the last tile's blue half"},
            {7930, 7500, Qt::blue, "right middle: blue at the right edge"},
            {7780, 7500, Qt::red, "right middle: red left of it"},
            {7500, 7100, Qt::white, "right middle: free above"},
            {5300, 7500, Qt::white, "right middle: free at the left"},
        };
        for (const Probe& p : proben) {
            const QColor c = PdfFarbe(seite, p.x, p.y);
            // Rendering may shift a colour slightly. A limit of 40 per channel still tells red,
            // blue and white apart, as any two of them differ by 255 in at least one channel.
            const bool gleich = std::abs(c.red() - p.farbe.red()) < 40 && std::abs(c.green() - p.farbe.green()) < 40
                                && std::abs(c.blue() - p.farbe.blue()) < 40;
            QVERIFY2(gleich, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(p.was), c.name())));
        }
        // The tiled box ends at 4000: from there on the page is white.
        QCOMPARE(PdfFarbe(seite, 4100, 7070), QColor(Qt::white));
    }

    void tabelleUeberSeitenMitKopf()
    {
        PrintDocument d;
        // The bar ends the empty left part, so the text lands in the centre, and %d becomes the
        // number of the page.
        d.setFooterText(QStringLiteral("|Seite %d"));
        d.StartDoc();
        Tabelle t;
        t.spalten = Tabelle::SpaltenAusFormat(QStringLiteral(">20%|80%"));
        t.kopf = {QStringLiteral("Nummer"), QStringLiteral("Text")};
        t.titel = QStringLiteral("Liste");
        t.mitFuss = true;
        t.fuss = {QStringLiteral("Summe"), QStringLiteral("200")};
        t.fussFarbe = QColor(Qt::yellow);
        // Enough rows for at least three pages, so there is also an inner page that neither starts
        // nor ends the table.
        for (int i = 1; i <= 200; ++i)
            t.zeilen.append({QString::number(i), QStringLiteral("Wert%1").arg(i)});
        d.AddTable(t);
        d.Paragraph(QStringLiteral("Danach"));
        d.EndDoc();
        QVERIFY(d.PageCount() >= 3);
        QVERIFY(d.AlsPdfSpeichern(pdf(QStringLiteral("tabelle"))));
        const PdfInhalt inhalt = PdfLesen(pdf(QStringLiteral("tabelle")));
        QCOMPARE(inhalt.seiten.size(), d.PageCount());
        // Runs on across the pages and is not reset, so it checks the order of the rows over the
        // page breaks as well.
        int zeile = 0;
        for (int s = 1; s <= d.PageCount(); ++s) {
            const QStringList w = inhalt.woerterDerSeite(s);
            // Column heads and caption have to be repeated on each page the table reaches, not
            // just on the first.
            QVERIFY2(w.contains(QStringLiteral("Nummer")) && w.contains(QStringLiteral("Liste")),
                     qPrintable(QStringLiteral("heading on page %1").arg(s)));
            QVERIFY(w.contains(QString::number(s)));
            // Each "Wert" word must carry the next number. If row 57 were lost or drawn twice at a
            // page break, the comparison would fail right there.
            for (const QString& wort : w)
                if (wort.startsWith(QLatin1String("Wert")))
                    QCOMPARE(wort, QStringLiteral("Wert%1").arg(++zeile));
        }
        // Catches rows missing at the very end, which the running comparison cannot notice.
        QCOMPARE(zeile, 200);
        // The footer row on the last page, on its colour; the paragraph below the table.
        const QList<PdfWort> summe = inhalt.suche(QStringLiteral("Summe"));
        QCOMPARE(summe.size(), 1);
        QCOMPARE(summe.first().seite, d.PageCount());
        const QImage letzte = PdfBild(pdf(QStringLiteral("tabelle")), d.PageCount());
        // Taken 200 twips to the right of the word, halfway up the row, so that the pixel shows
        // the background and not a letter.
        QCOMPARE(PdfFarbe(letzte, summe.first().box.right() + 200, summe.first().box.center().y()), QColor(Qt::yellow));
        const QList<PdfWort> danach = inhalt.suche(QStringLiteral("Danach"));
        QCOMPARE(danach.size(), 1);
        // Text after a table has to continue below its footer row, on the same page here.
        QVERIFY(danach.first().box.top() > summe.first().box.bottom());
        // The caption spans the table, centred over it.
        const PdfWort liste = inhalt.suche(QStringLiteral("Liste")).first();
        // The middle of the page stands for the middle of the table, which holds as long as the
        // table fills the space between equal left and right margins.
        QVERIFY(nahe(liste.box.center().x(), d.PageWidth() / 2, 100));
        // "Seite n" centred at the foot of every page.
        const QList<PdfWort> seite = inhalt.suche(QStringLiteral("Seite"));
        QCOMPARE(seite.size(), d.PageCount());
        for (const PdfWort& w : seite) {
            // The word's lower edge may lie at most 400 twips above the bottom margin.
            QVERIFY(w.box.bottom() > d.PageHeight() - d.MarginBottom() - 400);
            // The box covers only the word "Seite", without the number behind it, so the centre of
            // the line is estimated as 150 twips from its left edge, with a wide tolerance.
            QVERIFY(nahe(w.box.left() + 150, d.PageWidth() / 2, 300));
        }
    }

    void kopfbereichHaeltKoerperFrei()
    {
        PrintDocument d;
        // A length with a unit is accepted: 15 mm are 15 * 1440 / 25.4, about 850 twips. Text that
        // is no length is refused with false.
        QVERIFY(d.setHeaderHeight(QStringLiteral("15mm")));
        QVERIFY(!d.setFooterHeight(QStringLiteral("x")));
        d.setHeaderText(QStringLiteral("Kopf"));
        d.StartDoc();
        d.Paragraph(QStringLiteral("Koerper"));
        d.EndDoc();
        QVERIFY(d.AlsPdfSpeichern(pdf(QStringLiteral("kopf"))));
        const PdfInhalt inhalt = PdfLesen(pdf(QStringLiteral("kopf")));
        // value(0) yields an empty word if nothing was found, so a missing word fails the
        // comparison below instead of reading past the end of the list.
        const PdfWort kopf = inhalt.suche(QStringLiteral("Kopf")).value(0);
        const PdfWort koerper = inhalt.suche(QStringLiteral("Koerper")).value(0);
        QVERIFY(nahe(kopf.box.top(), d.MarginTop(), 80));
        // The body starts below the reserved header height even though the header's one line needs
        // less. The 10 twips allow for rounding.
        QVERIFY2(koerper.box.top() >= d.MarginTop() + 15 * 1440 / 25.4 - 10, qPrintable(QString::number(koerper.box.top())));
    }

    void trennzeichenInZellenBleibenGanz()
    {
        PrintDocument d;
        d.StartDoc();
        Tabelle t;
        t.spalten = Tabelle::SpaltenAusFormat(QStringLiteral("50%|50%"));
        t.kopf = {QStringLiteral("Name|Teil"), QStringLiteral("Adresse")};
        // Cells handed over as lists are taken as they are. The bar and the @ have a meaning only
        // in the text form of a table.
        t.zeilen = {{QStringLiteral("x|y"), QStringLiteral("a@b.de")}};
        d.AddTable(t);
        d.EndDoc();
        QVERIFY(d.AlsPdfSpeichern(pdf(QStringLiteral("zeichen"))));
        const PdfInhalt inhalt = PdfLesen(pdf(QStringLiteral("zeichen")));
        for (const char* wort : {"Name|Teil", "x|y", "a@b.de"})
            QVERIFY2(inhalt.suche(QString::fromUtf8(wort)).size() == 1, wort);
        // The text form splits them, as it always did.
        QCOMPARE(Tabelle::ZeilenAusText(QStringLiteral("a|b@c|d@")),
                 (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}}));
    }

    // A word wider than its cell or box breaks inside the word instead of being cut at the
    // edge: every drawn piece lies within its cell, and the pieces make up the whole value.
    void nichtsWirdAbgeschnitten()
    {
        PrintDocument d;
        d.StartDoc();
        Tabelle t;
        // The first three columns are too narrow for their contents and force breaks, while the
        // last leaves room for its word.
        t.spalten = Tabelle::SpaltenAusFormat(QStringLiteral("^500|>600|700|6000"));
        t.kopf = {QStringLiteral("KundenNr"), QStringLiteral("Geburtstag"), QStringLiteral("PLZ"), QStringLiteral("Name")};
        t.zeilen = {{QStringLiteral("150"), QStringLiteral("17.04.1964"), QStringLiteral("60311"), QStringLiteral("Hoffmann")}};
        d.AddTable(t);
        d.TextBox(QStringLiteral("Frankfurt am Main"), 1134, 5000, 500, 2000);
        d.EndDoc();
        Malprotokoll m;
        // Painting into a record gives the exact box of each drawn piece, which the words of a PDF
        // would not. Pages count from 0 here.
        m.seiteMalen(d, 0);
        QVERIFY(!m.texte.isEmpty());
        QList<QRectF> kaesten = m.rechtecke;
        // The text box is added by hand so that its pieces have a box to be measured against as
        // well.
        kaesten << QRectF(1134, 5000, 500, 2000);
        for (const GemalterText& g : m.texte) {
            // The smallest box the piece starts in.
            QRectF box;
            // Rectangles can lie inside one another, so the smallest match is the cell. The point
            // is moved half a twip inwards because contains() counts the edge, and a piece
            // starting on a shared border would otherwise match the neighbouring cell too.
            for (const QRectF& r : kaesten)
                if (r.contains(g.box.topLeft() + QPointF(0.5, g.box.height() / 2))
                    && (box.isNull() || r.width() * r.height() < box.width() * box.height()))
                    box = r;
            QVERIFY2(!box.isNull(), qPrintable(g.text));
            QVERIFY2(g.box.right() <= box.right() + 1 && g.box.left() >= box.left() - 1,
                     qPrintable(QStringLiteral("\"%1\" reaches %2 in a box ending at %3").arg(g.text).arg(g.box.right()).arg(box.right())));
        }
        QString alles;
        // Joined in the order of drawing, the pieces of a broken word must stand next to each
        // other again. Spaces are dropped because a line break may swallow them.
        for (const GemalterText& g : m.texte)
            alles += g.text;
        alles.remove(u' ');
        for (const char* ganz : {"KundenNr", "Geburtstag", "150", "17.04.1964", "60311", "Hoffmann", "FrankfurtamMain"})
            QVERIFY2(alles.contains(QLatin1String(ganz)), qPrintable(alles));
        // The row is as high as its broken lines.
        QVERIFY(PrintDocument::TextGroesse(QStringLiteral("60311"), PrintDocument::TwipsSchrift(d.Font()), 200).height()
                > 1.5 * PrintDocument::TextGroesse(QStringLiteral("6"), PrintDocument::TwipsSchrift(d.Font()), 200).height());
    }

    // A PDF that cannot be written, on a full disk or into a read-only folder: false with a
    // reason, the earlier file of that name as it was and nothing half-written beside it.
    void pdfDasNichtGehtLaesstDieAlteDatei_data()
    {
        // The kind of failure travels as an int and is turned back into the enum when the file
        // system is made.
        QTest::addColumn<int>("art");
        QTest::newRow("voll") << int(Testdateisystem::Art::Voll);
        QTest::newRow("schreibgeschützt") << int(Testdateisystem::Art::NurLesen);
    }
    void pdfDasNichtGehtLaesstDieAlteDatei()
    {
        QFETCH(int, art);
        const QByteArray alt("%PDF-1.4 die gute alte Ausgabe");
        Testdateisystem fs(Testdateisystem::Art(art), {{QStringLiteral("Liste.pdf"), alt}});
        // Where such a file system cannot be set up, the test is skipped with the reason and does
        // not fail.
        if (!fs.bereit())
            QSKIP(qPrintable(fs.grund()));
        // A picture of noise makes the file larger than the space left.
        QImage rauschen(120, 120, QImage::Format_RGB32);
        // A fixed start value gives the same noise on each run. The unsigned arithmetic wraps
        // around by definition, and the resulting pixels hardly compress.
        quint32 zahl = 12345;
        for (int y = 0; y < rauschen.height(); ++y)
            for (int x = 0; x < rauschen.width(); ++x)
                rauschen.setPixel(x, y, zahl = zahl * 1103515245u + 12345u);
        PrintDocument d;
        d.StartDoc();
        d.Paragraph(QStringLiteral("Liste"));
        d.DrawPicture(rauschen, 1134, 2000, 3000, 3000, 11);
        d.EndDoc();
        QString fehler;
        QVERIFY(!d.AlsPdfSpeichern(fs.datei(QStringLiteral("Liste.pdf")), &fehler));
        QVERIFY(!fehler.isEmpty());
        // The old bytes must be unchanged, so a failed save may not have opened the target for
        // writing and emptied it.
        QCOMPARE(fs.inhalt(QStringLiteral("Liste.pdf")), alt);
        // The listing shows that no temporary file stays behind.
        QCOMPARE(fs.namen(), QStringList({QStringLiteral("Liste.pdf")}));
        // A name that did not exist before must not appear after the failure either. The error
        // text is optional and left out here.
        QVERIFY(!d.AlsPdfSpeichern(fs.datei(QStringLiteral("Neu.pdf"))));
        QCOMPARE(fs.namen(), QStringList({QStringLiteral("Liste.pdf")}));
    }

    void fortlaufendeTabelleSeitenweise()
    {
        // Shared with the document, so the test can look at the counter while the layout is still
        // reading from it.
        auto daten = std::make_shared<Zaehlzeilen>(500);
        PrintDocument d;
        // Page number and page total go in as placeholders, because the total is not known while
        // the pages are being laid out.
        d.setFooter(QString(), QStringLiteral("Seite %1 von %2").arg(PrintDocument::kSeitennummer).arg(PrintDocument::kSeitenanzahl),
                    QString());
        d.StartDoc();
        Tabelle t;
        t.spalten = Tabelle::SpaltenAusFormat(QStringLiteral("1440|2880"));
        t.kopf = {QStringLiteral("Nummer"), QStringLiteral("Text")};
        d.AddTableFortlaufend(t, daten);
        d.EndDoc();
        // Only the first page is laid out, and only its rows were read (and the one that did not fit).
        QCOMPARE(d.PageCount(), 1);
        QVERIFY(!d.Fertig());
        // With 500 rows in the source, a highest row below 80 shows that the layout stopped after
        // the first page.
        QVERIFY(daten->hoechste < 80);
        // The total counts the pages laid out so far, so the same footer reads "von 1" now and the
        // full number later.
        QVERIFY(d.SeitenTexte(0).contains(QStringLiteral("Seite 1 von 1")));
        // Each call lays out one more page and returns true if it did.
        QVERIFY(d.Weitersetzen());
        QCOMPARE(d.PageCount(), 2);
        d.AllesSetzen();
        QVERIFY(d.Fertig());
        const int n = d.PageCount();
        QVERIFY(n > 5);
        // The total is resolved when a page is painted.
        QVERIFY(d.SeitenTexte(0).contains(QStringLiteral("Seite 1 von %1").arg(n)));
        QVERIFY(d.SeitenTexte(n - 1).contains(QStringLiteral("500")));

        // Stopping the layout keeps the pages laid out so far.
        PrintDocument halb;
        halb.StartDoc();
        halb.AddTableFortlaufend(t, std::make_shared<Zaehlzeilen>(500));
        halb.EndDoc();
        halb.Weitersetzen();
        // Afterwards the document counts as finished although most rows were never read. The full
        // table of the same length takes more than 5 pages, so 2 shows the stop.
        halb.SetzenAbbrechen();
        QVERIFY(halb.Fertig());
        QCOMPARE(halb.PageCount(), 2);
    }

    // Pages from a source are made as the document is asked for them; a print takes them all.
    void seitenAusQuelle()
    {
        PrintDocument d;
        d.StartDoc();
        d.TextBox(QStringLiteral("Seite eins"), 1000, 1000, 3000, 400);
        // Starts at 1 because the first page was already drawn directly, without the source.
        int gemacht = 1;
        // Called once for each further page: the first call makes "Seite 2", the third "Seite 4".
        // The fourth finds the counter at 4 and returns false, which ends the document.
        d.SeitenFortlaufend([&gemacht](PrintDocument& dok) {
            if (gemacht == 4)
                return false;
            dok.NewPage();
            dok.TextBox(QStringLiteral("Seite %1").arg(++gemacht), 1000, 1000, 3000, 400);
            return true;
        });
        d.EndDoc();
        QCOMPARE(d.PageCount(), 1);
        QVERIFY(!d.Fertig());
        QVERIFY(d.Weitersetzen());
        QCOMPARE(d.SeitenTexte(1), QStringList({QStringLiteral("Seite 2")}));
        QTemporaryDir ordner;
        // Saving asks the source for the remaining pages first, so the file does not stop at the
        // two made so far.
        QVERIFY(d.AlsPdfSpeichern(ordner.filePath(QStringLiteral("q.pdf"))));
        QVERIFY(d.Fertig());
        QCOMPARE(d.PageCount(), 4);
        QCOMPARE(d.SeitenTexte(3), QStringList({QStringLiteral("Seite 4")}));
    }

    void seitenaufbauText_data()
    {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QList<int>>("zahlen");
        QTest::addColumn<QString>("text");
        // The order is left, right, top and bottom margin, the setting, then the text, which is
        // missing in the older-looking short form of the next row and stays empty there.
        QTest::newRow("six parts") << "567;850;1134;1417;1;HP|A4" << QList<int>{567, 850, 1134, 1417, 1} << "HP|A4";
        QTest::newRow("five parts") << "1;2;3;4;1" << QList<int>{1, 2, 3, 4, 1} << "";
        // Text without a number gives 0, and a unit or blanks around the number are ignored.
        // Halves go to the even neighbour: 12.5 becomes 12, 13.5 becomes 14 and 2.5 becomes 2.
        QTest::newRow("numbers") << "x;12.5;13.5; 7mm ;2.5" << QList<int>{0, 12, 14, 7, 2} << "";
        // Parts after the sixth are dropped, here the 7.
        QTest::newRow("more than six") << "1;2;3;4;0;A4;7" << QList<int>{1, 2, 3, 4, 0} << "A4";
        // Only %3B and %25 are decoded, to the semicolon and the percent sign. Other sequences
        // such as %41 stay as they are.
        QTest::newRow("encoded text") << "1;2;3;4;0;a%3Bb%25c%41" << QList<int>{1, 2, 3, 4, 0} << "a;b%c%41";
        QTest::newRow("empty") << "" << QList<int>{0, 0, 0, 0, 0} << "";
    }

    void seitenaufbauText()
    {
        QFETCH(QString, gespeichert);
        QFETCH(QList<int>, zahlen);
        QFETCH(QString, text);
        const Seitenaufbau s = Seitenaufbau::AusText(gespeichert);
        QCOMPARE((QList<int>{s.RandLinks, s.RandRechts, s.RandOben, s.RandUnten, s.Einstellung}), zahlen);
        QCOMPARE(s.Text, text);
        // Written and read again, the values stay.
        QCOMPARE(Seitenaufbau::AusText(s.AlsText()), s);
    }

    void seitenaufbauImDokument()
    {
        PrintDocument d;
        Seitenaufbau::AusText(QStringLiteral("500;600;700;800;1;Buero|A5")).Anwenden(d);
        QCOMPARE(d.MarginLeft(), 500);
        QCOMPARE(d.MarginRight(), 600);
        QCOMPARE(d.MarginTop(), 700);
        QCOMPARE(d.MarginBottom(), 800);
        QVERIFY(d.PageWidth() > d.PageHeight()); // landscape A5
        // A5 is 148 x 210 mm, so in landscape the width is the 210 mm side, about 11906 twips.
        QVERIFY(nahe(d.PageWidth(), 210 * 1440 / 25.4, 2));
        // Reading the set-up back from the document must give the text it was made from.
        QCOMPARE(Seitenaufbau::Von(d).AlsText(), QStringLiteral("500;600;700;800;1;Buero|A5"));
        // A semicolon in the printer's name survives being stored.
        d.setPageText(QStringLiteral("Drucker;2|A4"));
        // The semicolon also separates the parts, so it has to be encoded when written. Otherwise
        // the name would end at "Drucker".
        QCOMPARE(Seitenaufbau::AusText(Seitenaufbau::Von(d).AlsText()).Text, QStringLiteral("Drucker;2|A4"));
    }
};

QTEST_MAIN(TestDruckdokument)
#include "tst_druckdokument.moc"
