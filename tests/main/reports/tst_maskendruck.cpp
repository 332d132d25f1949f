// The mask print: page breaks, tab pages, the printed texts of check boxes and option sets,
// captions, sub-tables, and the print of an open mask window through its tool.
#include "../maskwindow/Maskendatenbank.h"
#include "../structure/StrukturTestHilfe.h"

#include "maskwindow/frmMaske.h"
#include "reports/DruckVorschau.h"
#include "reports/MaskenDruck.h"
#include "reports/MaskenfensterDruck.h"

#include "PreviewWindow.h"
#include "PrintDocument.h"
#include "TDBGrid.h"
#include "XArrayDB.h"

namespace {
// Checks the printed mask by reading back what ends up on the pages of a PrintDocument. Most cases
// fill a MaskenDruckBild by hand, hand it over through Festmaske, print it with drucken() and look
// up the resulting boxes with kaesten() and kasten(). The last case opens a real mask window over
// a test database instead and inspects the preview while the tool call is still running. Expected
// positions are the page margin plus the element's own position, in twips.
class Festmaske : public MaskenDruckQuelle {
public:
    MaskenDruckBild bild;
    MaskenDruckBild Druckbild() const override { return bild; }
};

// The tag is the same for each element made here; its part before "|" is what prints as the
// caption "Name". The tab page keeps its default, so a caller that wants an element on a tab page
// sets `seite` itself.
MaskenDruckElement text(const QString& wert, double links, double oben, double breite = 1500, double hoehe = 300)
{
    MaskenDruckElement e;
    e.art = MaskenDruckElement::Text;
    e.text = wert;
    e.links = links;
    e.oben = oben;
    e.breite = breite;
    e.hoehe = hoehe;
    e.tag = QStringLiteral("&Name|Hilfe zum Namen");
    return e;
}

// The text boxes of a page: text and box.
QList<PrintDocument::Textobjekt> kaesten(const PrintDocument& d, int seite)
{
    QList<PrintDocument::Textobjekt> liste;
    // A page mixes several kinds of objects in a variant; get_if yields null for the other kinds,
    // such as rectangles, so they are skipped and the texts keep their page order.
    for (const PrintDocument::Objekt& o : d.Objekte(seite))
        if (const auto* t = std::get_if<PrintDocument::Textobjekt>(&o))
            liste.append(*t);
    return liste;
}

// Finds the first box whose whole text matches, or nullptr. The pointer leads into `liste`, so
// callers keep the list in a variable for as long as they use the result.
const PrintDocument::Textobjekt* kasten(const QList<PrintDocument::Textobjekt>& liste, const QString& text)
{
    for (const PrintDocument::Textobjekt& t : liste)
        if (t.text == text)
            return &t;
    return nullptr;
}

// Captions are off by default, so that a case sees just the boxes of its elements unless it asks
// for more.
void drucken(PrintDocument& d, const Festmaske& m, bool ohneBeschriftung = true, bool rahmen = false)
{
    d.StartDoc();
    MaskeDrucken(d, m, ohneBeschriftung, rahmen);
    d.EndDoc();
}
} // namespace

class TestMaskendruck : public QObject {
    Q_OBJECT
private slots:
    // The expected texts contain decimal commas such as "12,50", which come from the German
    // locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void seitenumbruchNachUnten()
    {
        PrintDocument d;
        const double grenze = d.PageHeight() - d.MarginBottom();
        // With the default height of 300, an element at `oben` ends at MarginTop + oben + 300,
        // which is exactly `grenze`, and still fits. One twip lower, "Bricht" no longer does.
        const double oben = grenze - d.MarginTop() - 300; // the lower edge lies on the limit
        Festmaske m;
        // Listed out of their order on the page: the walk goes from top to bottom.
        m.bild.elemente = {text(QStringLiteral("Danach"), 100, oben + 400), text(QStringLiteral("Bricht"), 2000, oben + 1),
                           text(QStringLiteral("Bleibt"), 100, oben), text(QStringLiteral("Oben"), 100, 0)};
        drucken(d, m);
        QCOMPARE(d.PageCount(), 2);
        const auto erste = kaesten(d, 0), zweite = kaesten(d, 1);
        QVERIFY(kasten(erste, QStringLiteral("Bleibt")) && kasten(erste, QStringLiteral("Oben")));
        QCOMPARE(kasten(erste, QStringLiteral("Bleibt"))->box.bottom(), grenze);
        QVERIFY(kasten(zweite, QStringLiteral("Bricht")));
        // Both elements on the second page move up by `oben`: oben + 1 becomes 1 and oben + 400
        // becomes 400, so their distance of 399 is kept across the break.
        QCOMPARE(kasten(zweite, QStringLiteral("Bricht"))->box.top(), d.MarginTop() + 1.0);
        QCOMPARE(kasten(zweite, QStringLiteral("Danach"))->box.top(), d.MarginTop() + 400.0);
    }

    void reiterKaestchenOptionenBeschriftung()
    {
        Festmaske m;
        m.bild.mitReitern = true;
        // Elements with `seite` 2 print and those with `seite` 1 are left out, together with their
        // captions.
        m.bild.aktuellerReiter = 2;
        m.bild.reiterLinks = 200;
        m.bild.reiterOben = 1000;
        m.bild.reiterHoehe = 3000;
        m.bild.reiterInnenhoehe = 2600;
        // A negative width is a percentage of the element's width: 50 percent of 1500 gives the
        // 750 checked below.
        m.bild.tagBreite = -50;
        m.bild.tagPosition = 0;
        // Two pixels at 15 twips each make the gap of 30 between caption and element.
        m.bild.abstandPixel = 2;
        MaskenDruckElement gezeigt = text(QStringLiteral("Gezeigt"), 2000, 100);
        gezeigt.seite = 2;
        MaskenDruckElement verborgen = text(QStringLiteral("Verborgen"), 2000, 100);
        verborgen.seite = 1;
        verborgen.tag = QStringLiteral("Versteckt");
        MaskenDruckElement grau;
        grau.art = MaskenDruckElement::Checkbox;
        grau.beschriftung = QStringLiteral("Aktiv");
        grau.wert = QStringLiteral("2");
        grau.links = 100;
        grau.oben = 5000;
        grau.breite = 1500;
        grau.hoehe = 300;
        // Copied from the grey box, so value, side of the mark and top edge are the only
        // differences between the two.
        MaskenDruckElement an = grau;
        an.wert = QStringLiteral("1");
        // Puts the mark behind the caption: "AktivX " here, against "  Aktiv" with the mark in
        // front. The code of the printed box changes with it.
        an.kastenSeite = 1;
        an.oben = 5500;
        MaskenDruckElement optionen;
        optionen.art = MaskenDruckElement::Optionen;
        optionen.optionen = {QStringLiteral("&Frau"), QStringLiteral("He&rr")};
        optionen.links = 100;
        optionen.oben = 6000;
        optionen.breite = 1500;
        optionen.hoehe = 600;
        m.bild.elemente = {gezeigt, verborgen, grau, an, optionen};
        PrintDocument d;
        drucken(d, m, false);
        const auto k = kaesten(d, 0);
        // Only the shown tab page, moved by the tab strip.
        QVERIFY(!kasten(k, QStringLiteral("Verborgen")) && !kasten(k, QStringLiteral("Versteckt")));
        const auto* g = kasten(k, QStringLiteral("Gezeigt"));
        QVERIFY(g);
        QCOMPARE(g->box.left(), d.MarginLeft() + 2000.0 + 200);
        // The 400 is the height of the tab strip, reiterHoehe 3000 less reiterInnenhoehe 2600; the
        // 1000 is the top of the tab control.
        QCOMPARE(g->box.top(), d.MarginTop() + 100.0 + 1000 + 400);
        // Its caption: half as wide as the element, ending at the gap left of it, "&" dropped.
        const auto* c = kasten(k, QStringLiteral("Name"));
        QVERIFY(c);
        QCOMPARE(c->box.width(), 750.0);
        QCOMPARE(c->box.right(), g->box.left() - 30);
        // A grey check box prints the blank mark; the option set every line with "(  ) ".
        QVERIFY(kasten(k, QStringLiteral("  Aktiv")));
        QCOMPARE(kasten(k, QStringLiteral("  Aktiv"))->code, 6);
        QVERIFY(kasten(k, QStringLiteral("AktivX ")));
        QCOMPARE(kasten(k, QStringLiteral("AktivX "))->code, 8);
        QVERIFY(kasten(k, QStringLiteral("(  ) Frau\n(  ) Herr")));
        // Check boxes and option sets get no caption; without captions none at all.
        QCOMPARE(k.size(), 5);
        PrintDocument ohne;
        drucken(ohne, m, true);
        QCOMPARE(kaesten(ohne, 0).size(), 4);
        // With field borders every text element gets its white frame 30 twips wider on each side.
        PrintDocument rahmen;
        drucken(rahmen, m, true, true);
        int rechtecke = 0;
        for (const PrintDocument::Objekt& o : rahmen.Objekte(0))
            if (const auto* r = std::get_if<PrintDocument::Rechteck>(&o)) {
                ++rechtecke;
                QCOMPARE(r->fuellung, QColor(Qt::white));
            }
        // One frame for each of the four printed elements, check boxes and option set included;
        // the hidden element gets none.
        QCOMPARE(rechtecke, 4);
    }

    void untertabelle()
    {
        TDBGrid grid;
        XArrayDB daten;
        // The bounds are inclusive, so 0 to 2 gives three rows and three columns.
        daten.ReDim(0, 2, 0, 2);
        const QVariant zeilen[3][3] = {{QStringLiteral(" Schraube "), 12.5, QStringLiteral("x")},
                                       {QStringLiteral("Mutter|M8"), 0.5, QStringLiteral("y")},
                                       {QStringLiteral("a@b"), 100.0, QStringLiteral("z")}};
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s)
                daten.setValue(r, s, zeilen[r][s]);
        grid.setArray(&daten);
        grid.ReBind();
        QCOMPARE(grid.columns().Count(), 3);
        grid.columns()[0]->setCaption(QStringLiteral("Artikel"));
        grid.columns()[1]->setCaption(QStringLiteral("Preis"));
        // The pattern is written with a point, but the output follows the locale: 12.5 prints as
        // "12,50".
        grid.columns()[1]->setNumberFormat(QStringLiteral("0.00"));
        grid.columns()[1]->setAlignment(1);
        grid.columns()[1]->setFooterText(QStringLiteral("113,00"));
        grid.columns()[2]->setCaption(QStringLiteral("Geheim"));
        // A hidden column must vanish from headings, rows and footers alike; otherwise the index
        // ranges checked below would shift.
        grid.columns()[2]->setVisible(false);
        grid.setCaption(QStringLiteral("Positionen"));
        grid.setColumnFooters(true);
        MaskenDruckElement e;
        e.art = MaskenDruckElement::Untertabelle;
        e.grid = &grid;
        e.links = 500;
        e.oben = 1000;
        e.breite = 4000;
        e.hoehe = 2000;
        Festmaske m;
        m.bild.elemente = {e};
        PrintDocument d;
        drucken(d, m);
        const QStringList t = d.SeitenTexte(0);
        QCOMPARE(t.mid(0, 3), (QStringList{QStringLiteral("Positionen"), QStringLiteral("Artikel"), QStringLiteral("Preis")}));
        // Outer blanks are trimmed from " Schraube ", while "|" and "@" print as ordinary
        // characters.
        QCOMPARE(t.mid(3, 6), (QStringList{QStringLiteral("Schraube"), QStringLiteral("12,50"), QStringLiteral("Mutter|M8"),
                                           QStringLiteral("0,50"), QStringLiteral("a@b"), QStringLiteral("100,00")}));
        // One title, two headings and six cells make nine texts, so the footers start at index 9.
        // The first column has no footer text but still prints an empty one, and nothing may
        // follow the second.
        QCOMPARE(t.mid(9), (QStringList{QString(), QStringLiteral("113,00")}));
    }

    void ausDemMaskenfenster()
    {
        Maskendatenbank db;
        DruckdiensteAnmelden();
        // Name on the main page, Ort on the first tab page (shown), Punkte on the second.
        frmMaske* f = MaskeOeffnen(QString(), QStringLiteral("SQL: SELECT * FROM Mitglieder ORDER BY Nr\r\n"
                                                             "Karteikarte: 100;1000;5000;3000;Adresse|Punkte\r\n"
                                                             "EingabeText: 0;Name;Name;1500;100;2000;300\r\n"
                                                             "EingabeText: 1;Ort;Ort;1500;100;2000;300\r\n"
                                                             "EingabeZahl: 2;Punkte;Punkte;1500;100;2000;300\r\n"
                                                             "AnzeigeText: 0;;Brutto;5000;100;2000;300;1;;1;0;0;Currency;;1;;"
                                                             "{Punkte}*{Beitrag}*1,1\r\n"));
        QVERIFY(f);
        QApplication::setActiveWindow(f);
        f->Form_Activate();
        // A structure print before: the mask print starts from a cleared window.
        DruckVorschau::Instanz()->StrukturDaten(true);
        // deleteLater() takes effect once the event loop runs, which QTRY_VERIFY sees to. Waiting
        // here makes the mask print create a new preview window.
        DruckVorschau::Instanz()->deleteLater();
        QTRY_VERIFY(!DruckVorschau::Geladen());
        // Proves afterwards that the preview opened at all; without it the checks inside the
        // callback could be skipped unnoticed.
        bool gesehen = false;
        // Has to be set up before the tool click, because the click returns only after the preview
        // is closed, and the callback does that closing as its last step.
        wennOffen<DruckVorschau>([&](DruckVorschau& v) {
            gesehen = true;
            QCOMPARE(v.windowTitle(), QStringLiteral("Druckvorschau Maskendruck"));
            QCOMPARE(v.Hilfethema(), 660);
            QCOMPARE(v.Vorschau()->Dokument()->DocName(), gAnwendungsTitel + QStringLiteral(" Maskendruck"));
            const QStringList texte = v.Vorschau()->Dokument()->SeitenTexte(0);
            QVERIFY2(texte.contains(QStringLiteral("Adler")), qPrintable(texte.join(QLatin1Char('/'))));
            QVERIFY2(texte.contains(QStringLiteral("Bonn")), qPrintable(texte.join(QLatin1Char('/'))));
            // Punkte sits on the second tab page, which is not shown, so its value must not print,
            // although the computed text still uses it.
            QVERIFY(!texte.contains(QStringLiteral("10")));
            // A computed display text prints as the mask shows it, through its format.
            QVERIFY2(texte.contains(QString::fromUtf8("137,50 €")), qPrintable(texte.join(QLatin1Char('/'))));
            v.Vorschau()->Aktion(QStringLiteral("Schliessen"))->trigger();
        });
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenMaske"));
        QVERIFY(gesehen);
        QVERIFY(!DruckVorschau::Geladen());
        // The window goes first; `db` is destroyed only on leaving the function.
        delete f;
    }
};

QTEST_MAIN(TestMaskendruck)
#include "tst_maskendruck.moc"
