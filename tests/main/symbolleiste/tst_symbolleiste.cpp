// The window toolbar builder and the navigator tooltips.
#include "ActiveBar2.h"
#include "Programmzustand.h"
#include "SSDBData.h"
#include "Symbolleiste.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One tool as "id:name", with "-" for separators, "(v)" hidden tools marked "~".
QString kurz(const ABTool* t)
{
    // Gives for example "1:Suchen", "2:-" for a separator and "1:Zurück~" for a hidden tool, so
    // one string list compares id, order, kind and visibility at once.
    QString s = QString::number(t->id()) + u':' + (t->controlType() == AB::ToolSeparator ? QStringLiteral("-") : t->name());
    if (!t->visible())
        s += u'~';
    return s;
}

QStringList werkzeuge(const ABBand* band)
{
    QStringList l;
    for (const ABTool* t : band->tools())
        l << kurz(t);
    return l;
}

// A QVERIFY that fails in here marks the test as failed but returns from this helper alone; the
// calling test goes on without the icon.
void ikoneSchreiben(const QString& pfad, int groesse)
{
    QImage bild(groesse, groesse, QImage::Format_ARGB32);
    bild.fill(Qt::blue);
    QVERIFY(bild.save(pfad, "ICO"));
}

} // namespace

class TstSymbolleiste : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row, so each row starts from
    // the same globals: small icons, captions below, no last tool.
    void init()
    {
        ProgrammzustandZuruecksetzen();
        // A new, empty folder for each row: a tool has a picture only if the test itself has
        // written the icon file before the build.
        m_grafik.reset(new QTemporaryDir);
        // Icon paths are made by appending the file name directly, so the path has to end in a
        // slash.
        gGrafikPfad = m_grafik->path() + u'/';
        gIconFensterToolbarKlein = true;
        gIconFensterToolbarTextanzeige = 4;
        gToolObjekt = nullptr;
    }

    // Each row holds a definition, the window's mode and the tools expected from it in the
    // notation of kurz(). Ids count from 1 and separators take one as well.
    void definitionsBecomeTools_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<int>("modus");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("zwei Namen") << "Suchen|Schließen" << 1 << QStringList({"1:Suchen", "2:Schließen"});
        QTest::newRow("mit Trennlinie") << "Suchen||Schließen" << 1 << QStringList({"1:Suchen", "2:-", "3:Schließen"});
        // An empty definition is still one empty piece, and an empty piece is a separator; the
        // band is not left without tools.
        QTest::newRow("leer") << "" << 1 << QStringList({"1:-"});
        QTest::newRow("nur Leerzeichen") << "   " << 1 << QStringList({"1:-"});
        // A '|' parts pieces rather than ending them, so one at the end leaves an empty last
        // piece, which becomes a separator.
        QTest::newRow("| am Ende") << "Suchen|" << 1 << QStringList({"1:Suchen", "2:-"});
        QTest::newRow("| am Anfang") << "|Suchen" << 1 << QStringList({"1:-", "2:Suchen"});
        // Blanks around names and fields are cut off, and a piece made of blanks counts as empty:
        // "|  |" gives the separator with id 2.
        QTest::newRow("Leerzeichen um Felder") << "  Suchen ; &Suchen |  | Ende " << 1 << QStringList({"1:Suchen", "2:-", "3:Ende"});
        QTest::newRow("Modus 3 in '3'") << "Zurück;&Zurück;Pfeillinks;Einen Datensatz rückwärts blättern;Alt+Z;3|Schließen"
                                        << 3 << QStringList({"1:Zurück", "2:Schließen"});
        // A tool whose modes do not include the current one is still created, but hidden. It keeps
        // id 1, so the following tool has id 2 in every mode.
        QTest::newRow("Modus 1 nicht in '3'") << "Zurück;&Zurück;Pfeillinks;x;Alt+Z;3|Schließen" << 1
                                              << QStringList({"1:Zurück~", "2:Schließen"});
        // The modes field is a set of digits and not a number: 2 occurs neither as '1' nor as '3'
        // in "13", so the tool is hidden.
        QTest::newRow("Modus 2 nicht in '13'") << "Neukopie;;NeuKopie;x;Shift+F9;13|" << 2 << QStringList({"1:Neukopie~", "2:-"});
        QTest::newRow("Modus 1 in '13'") << "Neukopie;;NeuKopie;x;Shift+F9;13|" << 1 << QStringList({"1:Neukopie", "2:-"});
        QTest::newRow("Modus 3 in '13'") << "Neukopie;;NeuKopie;x;Shift+F9;13|" << 3 << QStringList({"1:Neukopie", "2:-"});
        // The sixth field is "2" and the mode is 1, hence the hidden tool; the seventh and eighth
        // fields change nothing.
        QTest::newRow("Felder nach dem sechsten") << "A;B;C;D;;2;zu viel;noch mehr" << 1 << QStringList({"1:A~"});
    }
    // Builds the bar without navigator and status band, so the function band is the single band
    // and its tools can be compared with the row's list.
    void definitionsBecomeTools()
    {
        QFETCH(QString, definition);
        QFETCH(int, modus);
        QFETCH(QStringList, erwartet);
        ActiveBar2 bar;
        SymbolleisteAufbauen(bar, nullptr, qint16(modus), true, 0, definition, false);
        QCOMPARE(bar.bandCount(), 1);
        ABBand* band = bar.band(kBandMaskenfunktionen);
        QVERIFY(band);
        QVERIFY(band->visible());
        QCOMPARE(werkzeuge(band), erwartet);
        // kurz() writes "-" for a separator whatever its name is, so the name shared by all
        // separators is checked separately.
        for (const ABTool* t : band->tools())
            if (t->controlType() == AB::ToolSeparator)
                QCOMPARE(t->name(), kToolTrennlinie);
        // After the build gToolObjekt points at the tool created last, separators and hidden tools
        // included. With a status band that is the help text label instead.
        QCOMPARE(gToolObjekt, band->tool(band->toolCount() - 1));
    }

    // Checks the fallbacks for empty and absent fields: caption and icon take the tool's name,
    // while tooltip and shortcut stay empty.
    void fieldsFillCaptionIconTooltip()
    {
        ActiveBar2 bar;
        SymbolleisteAufbauen(bar, nullptr, 1, true, 0,
                             QStringLiteral("Neukopie;;NeuKopie;Neuen Datensatz als Kopie des aktuellen Datensatzes erzeugen;Shift+F9;13|"
                                            "Zurück;&Zurück;Pfeillinks;Einen Datensatz rückwärts blättern;Alt+Z;3|Ende"),
                             false);
        ABBand* band = bar.band(kBandMaskenfunktionen);
        ABTool* kopie = band->tool(QStringLiteral("Neukopie"));
        QCOMPARE(kopie->caption(), QStringLiteral("Neukopie"));
        // The tag carries the icon field with its own spelling, "NeuKopie", and not the tool's
        // name "Neukopie".
        QCOMPARE(kopie->tag(), QStringLiteral("NeuKopie"));
        QCOMPARE(kopie->toolTipText(), QStringLiteral("Neuen Datensatz als Kopie des aktuellen Datensatzes erzeugen"));
        QCOMPARE(kopie->shortcuts().size(), 1);
        // The definition writes keys in English; the display text is German because the build also
        // sets the bar's key names.
        QCOMPARE(kopie->shortcuts().first().displayText(&bar), QStringLiteral("Umschalt+F9"));
        ABTool* zurueck = band->tool(QStringLiteral("Zurück"));
        QCOMPARE(zurueck->caption(), QStringLiteral("&Zurück"));
        QCOMPARE(zurueck->tag(), QStringLiteral("Pfeillinks"));
        // Defined by its name alone, so all the other fields are absent. Without a modes field a
        // tool is visible in any mode.
        ABTool* ende = band->tool(QStringLiteral("Ende"));
        QCOMPARE(ende->caption(), QStringLiteral("Ende"));
        QCOMPARE(ende->tag(), QStringLiteral("Ende"));
        QCOMPARE(ende->toolTipText(), QString());
        QVERIFY(ende->shortcuts().isEmpty());
        QVERIFY(ende->visible());
    }

    // Mode 0 hides the band as a whole; the band itself is still created and can be looked up by
    // its name.
    void functionBarModeZeroHidesTheBand()
    {
        ActiveBar2 bar;
        SymbolleisteAufbauen(bar, nullptr, 0, true, 0, QStringLiteral("Suchen|Ende"), false);
        QVERIFY(!bar.band(kBandMaskenfunktionen)->visible());
    }

    // Area 0 is the top and 1 the bottom. The dock lines of the function and navigator bands swap
    // with the side, so that the function band stays nearer to the window's outer edge.
    void bandsDockByTheTopFlag_data()
    {
        QTest::addColumn<bool>("oben");
        QTest::addColumn<int>("seite");
        QTest::addColumn<int>("zeileFunktionen");
        QTest::addColumn<int>("zeileVideo");
        QTest::newRow("oben") << true << 0 << 0 << 1;
        QTest::newRow("unten") << false << 1 << 1 << 0;
    }
    // Checks the bands first by their properties and then by their position on screen, since the
    // dock lines alone do not show in which order the rows are laid out.
    void bandsDockByTheTopFlag()
    {
        QFETCH(bool, oben);
        QFETCH(int, seite);
        QFETCH(int, zeileFunktionen);
        QFETCH(int, zeileVideo);
        ActiveBar2 bar;
        auto* nav = new SSDBData(&bar);
        SymbolleisteAufbauen(bar, nav, 1, oben, 1, QStringLiteral("Suchen|Ende"), true);
        // The bands are created in the order functions, navigator, status on both sides; the
        // docking changes their lines but not their indexes.
        QCOMPARE(bar.bandCount(), 3);
        ABBand* funktionen = bar.band(0);
        ABBand* video = bar.band(1);
        ABBand* status = bar.band(2);
        QCOMPARE(funktionen->name(), kBandMaskenfunktionen);
        QCOMPARE(video->name(), kBandVideoleiste);
        QCOMPARE(status->name(), kBandStatusleiste);
        QCOMPARE(funktionen->dockingArea(), seite);
        QCOMPARE(video->dockingArea(), seite);
        // The status band carries the area of the flag as well, even at the top; that it is
        // nevertheless drawn lowest is checked on screen below.
        QCOMPARE(status->dockingArea(), seite);
        QCOMPARE(funktionen->dockLine(), zeileFunktionen);
        QCOMPARE(video->dockLine(), zeileVideo);
        QCOMPARE(funktionen->type(), int(AB::BandNormal));
        QCOMPARE(status->type(), int(AB::BandStatusBar));

        ABTool* v = video->tool(kToolVideo);
        QCOMPARE(v->id(), kToolIdVideo);
        QCOMPARE(v->controlType(), int(AB::ToolControl));
        // The navigator passed in is hosted as it is; the tool refers to the same object and not
        // to a copy.
        QCOMPARE(v->custom(), nav);
        QCOMPARE(v->caption(), kToolVideo);
        ABTool* h = status->tool(kToolHilfstext);
        QCOMPARE(h->id(), kToolIdHilfstext);
        QCOMPARE(h->controlType(), int(AB::ToolLabel));
        QCOMPARE(h->captionPosition(), 0);
        QCOMPARE(gToolObjekt, h);

        // On screen: the navigator row lies above the function row at the bottom, below it at
        // the top; the status band is the lowest.
        bar.resize(700, 300);
        bar.show();
        // The bands have their final geometry only once the window has been shown and laid out, so
        // the positions are read after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Mapped into the bar's coordinates, because the y() of a band's widget would be relative
        // to its own parent and the three could not be compared.
        const int yFunktionen = bar.widgetForBand(funktionen)->mapTo(&bar, QPoint()).y();
        const int yVideo = bar.widgetForBand(video)->mapTo(&bar, QPoint()).y();
        const int yStatus = bar.widgetForBand(status)->mapTo(&bar, QPoint()).y();
        // One comparison covers both rows: with oben true the function row must have the smaller
        // y, with oben false it must not.
        QCOMPARE(yFunktionen < yVideo, oben);
        QVERIFY(yStatus > yFunktionen && yStatus > yVideo);
        QVERIFY(nav->isVisibleTo(&bar));
    }

    // The fifth argument decides about the navigator band: with 0 even a navigator that is passed
    // in is left alone. It gets no parent, so it remains the caller's.
    void noNavigatorNoStatusWhenNotAsked()
    {
        ActiveBar2 bar;
        SSDBData nav;
        SymbolleisteAufbauen(bar, &nav, 1, true, 0, QStringLiteral("Ende"), false);
        QCOMPARE(bar.bandCount(), 1);
        QVERIFY(!nav.parent());
    }

    // Positions 1 to 4 need style 3, which shows picture and caption; 0 and negative values give
    // style 0. The position itself is stored unchanged, even -1.
    void captionPositionAndStyle_data()
    {
        QTest::addColumn<int>("textanzeige");
        QTest::addColumn<int>("stil");
        QTest::newRow("aus") << 0 << 0;
        QTest::newRow("links") << 1 << 3;
        QTest::newRow("rechts") << 2 << 3;
        QTest::newRow("oben") << 3 << 3;
        QTest::newRow("unten") << 4 << 3;
        QTest::newRow("negativ") << -1 << 0;
    }
    void captionPositionAndStyle()
    {
        QFETCH(int, textanzeige);
        QFETCH(int, stil);
        gIconFensterToolbarTextanzeige = textanzeige;
        // The definition has no icon field, so the name "Suchen" is used, with "16" appended
        // because init() selects small icons.
        ikoneSchreiben(gGrafikPfad + QStringLiteral("Suchen16.ico"), 16);
        ActiveBar2 bar;
        SymbolleisteAufbauen(bar, nullptr, 1, true, 0, QStringLiteral("Suchen;&Suchen"), false);
        ABTool* t = bar.tool(kBandMaskenfunktionen, QStringLiteral("Suchen"));
        QCOMPARE(t->captionPosition(), textanzeige);
        QCOMPARE(t->style(), stil);
        // What the user sees: the caption below the picture makes the button taller than wide
        // for a short caption; without captions the button is just the picture.
        QWidget* knopf = bar.widgetForTool(t);
        QVERIFY(knopf);
        // With a font height of 15 the button must be higher than 16 + 30 - 4 = 42, which a
        // caption beside the picture would not need.
        if (textanzeige == 4)
            QVERIFY(knopf->sizeHint().height() > 16 + 2 * knopf->fontMetrics().height() - 4);
        // A button narrower than the picture plus the text width has no room for the caption next
        // to the picture, so none is shown.
        if (textanzeige <= 0)
            QVERIFY(knopf->sizeHint().width() < 16 + knopf->fontMetrics().horizontalAdvance(QStringLiteral("Suchen")));
    }

    void iconSizeFollowsTheSetting_data()
    {
        QTest::addColumn<bool>("klein");
        QTest::addColumn<int>("groesse");
        QTest::newRow("klein") << true << 16;
        QTest::newRow("groß") << false << 32;
    }
    void iconSizeFollowsTheSetting()
    {
        QFETCH(bool, klein);
        QFETCH(int, groesse);
        gIconFensterToolbarKlein = klein;
        // Both sizes are written for both rows, so the size found shows which file the setting
        // picked and not merely which one existed.
        ikoneSchreiben(gGrafikPfad + QStringLiteral("Pfeillinks16.ico"), 16);
        ikoneSchreiben(gGrafikPfad + QStringLiteral("pfeillinks32.ico"), 32);  // found whatever its case
        ActiveBar2 bar;
        SymbolleisteAufbauen(bar, nullptr, 3, true, 0,
                             QStringLiteral("Zurück;&Zurück;Pfeillinks;Zurück;Alt+Z;3|Fehlt;;KeinBild;Ohne Bild;F3"), false);
        ABTool* zurueck = bar.tool(kBandMaskenfunktionen, QStringLiteral("Zurück"));
        QVERIFY(!zurueck->picture().isNull());
        // value(0) yields an invalid size for an empty list, so a picture without sizes fails the
        // comparison instead of reading out of range.
        QCOMPARE(zurueck->picture().availableSizes().value(0), QSize(groesse, groesse));
        // A missing icon leaves the tool without a picture but otherwise complete.
        ABTool* fehlt = bar.tool(kBandMaskenfunktionen, QStringLiteral("Fehlt"));
        QVERIFY(fehlt->picture().isNull());
        QCOMPARE(fehlt->toolTipText(), QStringLiteral("Ohne Bild"));
        QCOMPARE(fehlt->shortcuts().size(), 1);
    }

    void shortcutsShowWithGermanNames()
    {
        ActiveBar2 bar;
        // Sets English key names first, so that the German ones found after the build must come
        // from the builder and not from the bar's defaults.
        bar.setLocalizedText(43, QStringLiteral("Ctrl+"));
        bar.setLocalizedText(44, QStringLiteral("Shift+"));
        SymbolleisteAufbauen(bar, nullptr, 1, true, 0,
                             QStringLiteral("DruckenTabelle;Drucken;DruckenTabelle;Aktuelle Daten als Tabellendruck ausdrucken;"
                                            "Control+Shift+T;13||Suchen;;;;Alt+S, Bogus+Q ,F3|Schließen;;Schließen;Arbeitsfenster schließen"),
                             false);
        QCOMPARE(bar.localizedText(43), QStringLiteral("Strg+"));
        QCOMPARE(bar.localizedText(44), QStringLiteral("Umschalt+"));
        ABBand* band = bar.band(kBandMaskenfunktionen);
        // The empty fields of "Suchen;;;;Alt+S, ..." lie inside one piece and make no separator;
        // only the "||" before it does.
        QCOMPARE(werkzeuge(band), QStringList({"1:DruckenTabelle", "2:-", "3:Suchen", "4:Schließen"}));
        // Built without a parent, so the pointer has to own the menu and delete it at the end of
        // the test.
        std::unique_ptr<QMenu> menu(bar.buildMenu(band, nullptr));
        // Qt shows the part after the tab as the shortcut column. The two modifiers appear in the
        // order Strg, Umschalt, as in the definition.
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Drucken\tStrg+Umschalt+T"));
        // A key text the component rejects is skipped; the others stay.
        ABTool* suchen = band->tool(QStringLiteral("Suchen"));
        // The shortcut field is a list parted by commas, with blanks allowed around each entry. Of
        // "Alt+S", "Bogus+Q" and "F3" two remain, in their order.
        QCOMPARE(suchen->shortcuts().size(), 2);
        QCOMPARE(suchen->shortcuts().at(0).displayText(&bar), QStringLiteral("Alt+S"));
        QCOMPARE(suchen->shortcuts().at(1).displayText(&bar), QStringLiteral("F3"));
    }

    // Checks the font on the bar and on a tool's button too, since the button is a widget of its
    // own and has to receive the same size.
    void toolbarTakesTheMenuFont()
    {
        gMenueSchrift = QFont(QStringLiteral("Liberation Sans"), 13);
        ActiveBar2 bar;
        SymbolleisteAufbauen(bar, nullptr, 1, true, 0, QStringLiteral("Suchen"), false);
        QCOMPARE(bar.font().pointSize(), 13);
        QCOMPARE(bar.widgetForTool(bar.tool(kBandMaskenfunktionen, QStringLiteral("Suchen")))->font().pointSize(), 13);
    }

    // Codes 0 to 2 are known but have an empty text; -1 and 19, just outside the range, are
    // unknown and marked with "=".
    void navigatorTooltips_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");  // "=" leaves the tooltip as it was
        const char* texte[] = {"", "", "", "Erster Datensatz", "Letzter Datensatz", "Vorherige Seite", "Nächste Seite",
                               "Vorheriger Datensatz", "Nächster Datensatz", "Neuen Datensatz erzeugen",
                               "Eingaben / Änderungen zurücksetzen", "Eingaben / Änderungen speichern",
                               "Aktuellen Datensatz löschen", "Zu nächstem Datensatz gem. Suchfunktion springen",
                               "Zu vorherigem Datensatz gem. Suchfunktion springen", "Interne Suchfunktion aufrufen",
                               "Lesezeichen setzen", "Lesezeichen löschen", "Zu einem Lesezeichen springen"};
        // The index into texte is the code itself, so the array needs one entry for each code from
        // 0 to 18.
        for (int c = 0; c <= 18; ++c)
            QTest::addRow("%d", c) << c << QString::fromUtf8(texte[c]);
        QTest::newRow("19") << 19 << "=";
        QTest::newRow("-1") << -1 << "=";
    }
    void navigatorTooltips()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        // The flag tells a known code with an empty text from an unknown one, which the returned
        // text alone could not show.
        bool bekannt = false;
        const QString t = NavigationsText(code, &bekannt);
        QCOMPARE(bekannt, text != u"=");
        if (bekannt)
            QCOMPARE(t, text);

        // Through the navigator: the point of that code gives the tooltip.
        SSDBData nav;
        // Never shown and so never laid out, the navigator needs a size here before its button
        // rectangles can be used.
        nav.resize(nav.sizeHint());
        QPointF p;
        // Finds a point for each code: the middle of a button for 3 to 18, the middle of the
        // caption for 1, the corner for 2 and a point outside for 0. Codes without a point end the
        // test here.
        if (code >= 3 && code <= 18)
            p = nav.buttonRect(code).center();
        else if (code == 1)
            p = nav.captionRect().center();
        else if (code == 2)
            p = QPointF(0.5, 0.5);
        else if (code == 0)
            p = QPointF(-5, -5);
        else
            return;
        // Checks the hit test first, so that a wrong tooltip below cannot come from a point that
        // belongs to another code.
        QCOMPARE(nav.ButtonFromPoint(p.x(), p.y()), code);
        // With a text already set, codes 0 to 2 must clear it; without it an untouched tooltip
        // would look just like a cleared one.
        nav.setToolTipText(QStringLiteral("vorher"));
        NavigationsTexte(nav, float(p.x()), float(p.y()));
        QCOMPARE(nav.toolTipText(), text);
    }

private:
    // Replaced by each init(), which deletes the previous folder together with its icons.
    std::unique_ptr<QTemporaryDir> m_grafik;
};

QTEST_MAIN(TstSymbolleiste)
#include "tst_symbolleiste.moc"
