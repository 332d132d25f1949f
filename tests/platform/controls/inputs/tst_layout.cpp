// Layout panel, tab strip, viewport and stretch frame: labels from tags, proportional
// resizing, background pictures, tab pages, scrolling, moving and sizing with the frame.
#include "C1Elastic.h"
#include "C1Tab.h"
#include "Mh3dCheck.h"
#include "Mh3dLabel.h"
#include "MhStretch.h"
#include "SSDBOptSet.h"
#include "TDBCombo.h"
#include "TDBDate.h"
#include "TDBNumber.h"
#include "VSViewPort.h"

#include "Farben.h"
#include "Gebietsschema.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// How many pixels of a colour a rectangle of the widget's picture holds.
int farbPixel(const QImage& bild, const QRect& r, const QColor& farbe)
{
    // Counts exact matches, so smoothed edge pixels of text drop out. Points outside the picture
    // are skipped, so a rectangle may reach past its border; a null rectangle gives 0. The
    // coordinates are the picture's own pixels, which match widget coordinates at a device pixel
    // ratio of 1.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (bild.rect().contains(x, y) && bild.pixelColor(x, y) == farbe)
                ++n;
    return n;
}
// Pixels of text drawn in red, its smoothed edges included.
int rotePixel(const QImage& bild, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (bild.rect().contains(x, y)) {
                const QColor c = bild.pixelColor(x, y);
                // Red must lead green and blue by more than 60. Red blended half into white, about
                // (255,127,127), leads by 128 and counts; a faint edge such as (255,200,200) leads
                // by 55 and does not. Grey, white and black lead by 0.
                if (c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                    ++n;
            }
    return n;
}
// grab() renders a widget with its children even if it was never shown, which the tests without
// show() rely on. RGB32 has no transparency, so pixels can be compared directly with opaque
// colours.
QImage bildVon(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
QPixmap flaeche(int b, int h, const QColor& c)
{
    QPixmap p(b, h);
    // A new QPixmap has undefined content until it is filled.
    p.fill(c);
    return p;
}
} // namespace

// Qt Test runs a slot once per row of its _data() slot. The tests build their own widgets and
// share nothing but the locale set at the start. Two units meet here: ElementBewegen, tag widths
// and scroll values take twips, while geometry() and the expected QRects are in pixels. The
// expected numbers assume 15 twips to a pixel, so 1500 twips are 100 pixels.
class TstLayout : public QObject {
    Q_OBJECT
private slots:
    // The program's own choice of locale: German under ctest's LANG=C.UTF-8.
    void initTestCase() { GebietsschemaEinrichten(); }

    void beschriftungenAusDemTag_data()
    {
        // Side of the child on which the label stands: 0 left, 1 above, 2 right, 3 below.
        QTest::addColumn<int>("seite");
        // A positive size is in twips and counts across the side: the width at left and right
        // (1200 / 15 = 80 pixels), the height above and below (225 / 15 = 15 pixels). The other
        // dimension is taken from the child.
        QTest::addColumn<int>("groesse");
        QTest::addColumn<QRect>("erwartet");
        // The child stands at 100,20 with 100 x 20 pixels; the gap is 4 pixels.
        QTest::newRow("links") << 0 << 1200 << QRect(100 - 80 - 4, 20, 80, 20);
        QTest::newRow("oben") << 1 << 225 << QRect(100, 20 - 15 - 4, 100, 15);
        QTest::newRow("rechts") << 2 << 1200 << QRect(200 + 4, 20, 80, 20);
        QTest::newRow("unten") << 3 << 225 << QRect(100, 40 + 4, 100, 15);
        // A negative size is a percentage of the child's width, not the panel's: 50 % of 100
        // pixels is 50, where the 400 pixel panel would give 200.
        QTest::newRow("prozent der breite") << 0 << -50 << QRect(100 - 50 - 4, 20, 50, 20);
        QTest::newRow("groesse 0: keine") << 0 << 0 << QRect();
    }

    void beschriftungenAusDemTag()
    {
        QFETCH(int, seite);
        QFETCH(int, groesse);
        QFETCH(QRect, erwartet);
        C1Elastic panel;
        panel.resize(400, 200);
        auto* feld = new QLineEdit(&panel);
        ElementBewegen(feld, 1500, 300, 1500, 300);
        // The part before the bar is the label, its mnemonic "&" included; the part after it is
        // help text and must not turn up in Beschriftung().
        ElementTagSetzen(feld, "&Name|Der Name des Kunden");
        panel.setTagPosition(seite);
        panel.setTagWidth(groesse);
        panel.setChildSpacing(4);
        QCOMPARE(panel.Beschriftung(feld), QStringLiteral("&Name"));
        QCOMPARE(panel.BeschriftungsRechteck(feld), erwartet);
        // Size 0 leaves no place for a label, so there are no pixels to count and the paint check
        // below could not hold.
        if (erwartet.isEmpty())
            return;
        // The label is painted there, in the panel's text colour, and nowhere else.
        panel.setBackColor(0xFFFFFF);
        // Colour numbers carry red in the lowest byte and blue in the highest, the reverse of the
        // usual RRGGBB notation.
        panel.setForeColor(0x0000FF); // red
        const QImage bild = bildVon(&panel);
        QVERIFY(farbPixel(bild, erwartet, Qt::red) > 10);
        // The lowest label ends at y = 44 + 15 - 1 = 58, so the lower half of the panel has to
        // stay free of text in each row.
        QCOMPARE(farbPixel(bild, QRect(0, 100, 400, 100), Qt::red), 0);
    }

    // The text's alignment in its place: 1 left and centred in the height, 3 centred at the top.
    void beschriftungsAusrichtung_data()
    {
        QTest::addColumn<int>("captionPos");
        QTest::addColumn<bool>("links");
        QTest::addColumn<bool>("oben");
        QTest::newRow("1 links mittig") << 1 << true << false;
        QTest::newRow("3 mittig oben") << 3 << false << true;
    }
    void beschriftungsAusrichtung()
    {
        QFETCH(int, captionPos);
        QFETCH(bool, links);
        QFETCH(bool, oben);
        C1Elastic panel;
        panel.resize(400, 200);
        panel.setBackColor(0xFFFFFF);
        panel.setForeColor(0x0000FF);
        panel.setTagWidth(3000); // 200 px beside a child 60 px high: room around a short text
        panel.setCaptionPos(captionPos);
        auto* feld = new QLineEdit(&panel);
        feld->setGeometry(210, 20, 100, 60);
        ElementTagSetzen(feld, "Ort");
        const QRect r = panel.BeschriftungsRechteck(feld);
        // Left edge 6 = 210 - 200 - 4: the gap is 4 pixels even though setChildSpacing is not
        // called here. The height is that of the child.
        QCOMPARE(r, QRect(6, 20, 200, 60));
        const QImage bild = bildVon(&panel);
        // Grows to the bounding box of the fully red pixels, that is, of the drawn glyphs. Uniting
        // a null QRect with the first pixel gives just that pixel, so no start value is needed.
        QRect tinte;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (bild.pixelColor(x, y) == Qt::red)
                    tinte |= QRect(x, y, 1, 1);
        // Without ink the edges and centre compared below would mean nothing.
        QVERIFY(!tinte.isEmpty());
        // The tolerances are needed because glyphs do not fill their text box: side bearings shift
        // the ink by a pixel or so, and the room for ascent and descent puts its centre slightly
        // off the middle.
        if (links)
            QVERIFY(tinte.left() - r.left() < 4);
        else
            QVERIFY(qAbs(tinte.center().x() - r.center().x()) <= 3);
        if (oben)
            QVERIFY(tinte.top() - r.top() < 6);
        else
            QVERIFY(qAbs(tinte.center().y() - r.center().y()) <= 3);
    }

    // A label longer than its place: cut with "…" on the lines the height allows, nothing drawn
    // above or below the place, the tooltip shows the whole text.
    void langeBeschriftungPasst_data()
    {
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<int>("zeilen");
        QTest::newRow("eine Zeile") << 20 << 1;
        // A place lower than the font still gets one line; the text is not dropped. The paint
        // check further down allows for the line standing out a little.
        QTest::newRow("niedriger als eine Zeile") << 12 << 1;
        // The height is worked out from the application font, so that two lines fit whatever font
        // the machine has. The panel must therefore use that same font.
        QTest::newRow("zwei Zeilen") << 2 * QFontMetrics(QApplication::font()).lineSpacing() + 2 << 2;
    }
    void langeBeschriftungPasst()
    {
        QFETCH(int, hoehe);
        QFETCH(int, zeilen);
        const QString lang = QStringLiteral("Voraussichtlicher Liefertermin der bestellten Ware beim Kunden");
        C1Elastic panel;
        panel.resize(400, 200);
        panel.setBackColor(0xFFFFFF);
        panel.setForeColor(0x0000FF);
        panel.setTagWidth(1200); // 80 px
        auto* feld = new QLineEdit(&panel);
        feld->setGeometry(100, 60, 150, hoehe);
        ElementTagSetzen(feld, lang);
        // A counterpart that fits its 80 pixels: it must not be reported as shortened and must
        // keep its "&". It stands at y = 140, clear of the strip checked below the long label.
        auto* kurz = new QLineEdit(&panel);
        kurz->setGeometry(100, 140, 150, 20);
        ElementTagSetzen(kurz, "&Ort");
        QVERIFY(panel.BeschriftungGekuerzt(feld));
        QVERIFY(!panel.BeschriftungGekuerzt(kurz));
        QCOMPARE(panel.BeschriftungAngezeigt(kurz), QStringLiteral("&Ort"));
        const QString gezeigt = panel.BeschriftungAngezeigt(feld);
        // BeschriftungAngezeigt() returns the text already broken into lines, separated by line
        // feeds, so the number of parts is the number of lines drawn.
        const QStringList teile = gezeigt.split(QLatin1Char('\n'));
        QCOMPARE(teile.size(), zeilen);
        QVERIFY2(teile.last().endsWith(QChar(0x2026)), qPrintable(gezeigt));
        const QFontMetrics fm(panel.font());
        for (const QString& t : teile)
            QVERIFY2(fm.horizontalAdvance(t) <= 80, qPrintable(t));
        // Painted: text in the place, none above or below it.
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QImage bild = bildVon(&panel);
        const QRect r = panel.BeschriftungsRechteck(feld);
        QVERIFY(rotePixel(bild, r) > 10);
        // A line taller than its place is centred and stands out by half the difference at top and
        // bottom, plus 1 for rounding. With a font 16 high and a place 12 high that is (16 - 12) /
        // 2 + 1 = 3 pixels; with a place 20 high the result is negative and becomes 0.
        const int ueber = std::max(0, (fm.height() - r.height()) / 2 + 1);
        QCOMPARE(rotePixel(bild, QRect(r.left(), 0, r.width(), r.top() - ueber)), 0);
        // The height is chosen so that the strip ends at y = 130 whatever the row's height, 10
        // pixels above the short label. For a place from 60 to 79 and no overhang it runs from 80
        // to 130.
        QCOMPARE(rotePixel(bild, QRect(r.left(), r.bottom() + 1 + ueber, r.width(), 130 - r.bottom() - ueber)), 0);
        // The tooltip names it whole.
        QHelpEvent hilfe(QEvent::ToolTip, r.center(), panel.mapToGlobal(r.center()));
        // Sent directly, the event needs neither a real mouse nor the hover delay.
        QApplication::sendEvent(&panel, &hilfe);
        QTRY_COMPARE(QToolTip::text(), lang);
        // The rows expect the same tooltip text, so the tip is dismissed and not left open for the
        // next one.
        QToolTip::hideText();
    }

    void ohneTagKeineBeschriftung()
    {
        C1Elastic panel;
        auto* ohne = new QLineEdit(&panel);
        auto* ganz = new QLineEdit(&panel);
        // A tag without a bar is the label as a whole. The panel's default side and size already
        // give it a place; the field without a tag gets none.
        ElementTagSetzen(ganz, "Ort");
        QVERIFY(panel.BeschriftungsRechteck(ohne).isEmpty());
        QCOMPARE(panel.Beschriftung(ganz), QStringLiteral("Ort"));
        QVERIFY(!panel.BeschriftungsRechteck(ganz).isEmpty());
    }

    void proportionaleKinder()
    {
        C1Elastic panel;
        panel.resize(400, 300);
        auto* kind = new QLineEdit(&panel);
        kind->setGeometry(40, 30, 100, 30);
        // Mode 7 keeps the child's share of the panel. The child is placed first, so its shares
        // come from 400 x 300: 40/400 and 30/300 are a tenth, 100/400 is a quarter. Doubling the
        // panel therefore doubles all four values to 80, 60, 200, 60.
        panel.setAutoSizeChildren(7);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy neu(&panel, &C1Elastic::RealignFrame);
        panel.resize(800, 600);
        QTRY_COMPARE(kind->geometry(), QRect(80, 60, 200, 60));
        QVERIFY(neu.count() >= 1);
        // A child the window places anew keeps its new share.
        kind->setGeometry(100, 100, 100, 30);
        panel.resize(400, 300);
        // The shares now come from the placement at 800 x 600: 100/800 of 400 is 50, 100/600 of
        // 300 is 50, and 30/600 of 300 is 15. Had the first shares been kept, the child would be
        // back at 40, 30.
        QTRY_COMPARE(kind->geometry(), QRect(50, 50, 50, 15));
        // Without the mode children stay where they are.
        panel.setAutoSizeChildren(0);
        panel.resize(800, 600);
        // A check that nothing changes would succeed at once with QTRY_COMPARE. The wait gives a
        // delayed resizing of the children time to show itself.
        QTest::qWait(20);
        QCOMPARE(kind->geometry(), QRect(50, 50, 50, 15));
    }

    void hintergrundbild_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<QPoint>("rot");
        // A point that must show the white background. -1,-1 means there is none to check, because
        // the picture covers the whole panel.
        QTest::addColumn<QPoint>("nichtRot");
        // A 20 x 10 picture on a 100 x 50 panel.
        QTest::newRow("0 links oben") << 0 << QPoint(1, 1) << QPoint(50, 25);
        // Positions 0 to 8 run down the columns, not along the rows: 1 is left middle, 4 the
        // centre, 6 top right, 8 bottom right.
        QTest::newRow("1 links mitte") << 1 << QPoint(1, 25) << QPoint(1, 1);
        QTest::newRow("4 mitte") << 4 << QPoint(50, 25) << QPoint(1, 1);
        QTest::newRow("6 rechts oben") << 6 << QPoint(98, 1) << QPoint(1, 1);
        QTest::newRow("8 rechts unten") << 8 << QPoint(98, 48) << QPoint(1, 1);
        QTest::newRow("9 gestreckt") << 9 << QPoint(98, 48) << QPoint(-1, -1);
        // A single picture at the top left ends at 19,9, so red at 30,15 needs a second tile in
        // both directions.
        QTest::newRow("10 gekachelt") << 10 << QPoint(30, 15) << QPoint(-1, -1);
        QTest::newRow("11 gezoomt") << 11 << QPoint(50, 25) << QPoint(-1, -1);
    }

    void hintergrundbild()
    {
        QFETCH(int, pos);
        QFETCH(QPoint, rot);
        QFETCH(QPoint, nichtRot);
        C1Elastic panel;
        panel.resize(100, 50);
        panel.setBackColor(0xFFFFFF);
        panel.setPicture(flaeche(20, 10, Qt::red));
        panel.setPicturePos(pos);
        const QImage bild = bildVon(&panel);
        QCOMPARE(bild.pixelColor(rot), QColor(Qt::red));
        if (nichtRot.x() >= 0)
            QCOMPARE(bild.pixelColor(nichtRot), QColor(Qt::white));
    }

    void bildDateiDieNichtGeht()
    {
        QTemporaryDir dir;
        const QString kaputt = dir.filePath("bild.jpg");
        QFile f(kaputt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The name promises a JPEG and the content is plain text, so the load has to fail on the
        // content and not on a missing file.
        f.write("kein Bild");
        f.close();
        const QString gut = dir.filePath("bild.png");
        QVERIFY(flaeche(4, 4, Qt::blue).save(gut));
        C1Elastic panel;
        QVERIFY(panel.PictureLaden(gut));
        QCOMPARE(panel.Picture().size(), QSize(4, 4));
        QVERIFY(!panel.PictureLaden(kaputt));
        // A failed load clears the picture: the 4 x 4 one loaded just before must not stay on
        // show.
        QVERIFY(panel.Picture().isNull());
        QVERIFY(!panel.PictureLaden(dir.filePath("fehlt.bmp")));
    }

    void mausInTwips()
    {
        C1Elastic panel;
        panel.resize(200, 100);
        QSignalSpy runter(&panel, &C1Elastic::MouseDown);
        QSignalSpy hoch(&panel, &C1Elastic::MouseUp);
        QTest::mousePress(&panel, Qt::RightButton, Qt::ShiftModifier, QPoint(20, 10));
        QTest::mouseRelease(&panel, Qt::RightButton, Qt::ShiftModifier, QPoint(20, 10));
        QCOMPARE(runter.count(), 1);
        // The arguments are the button (2 for the right one), the modifier keys (1 for Shift) and
        // the position in twips: 20 x 15 = 300 and 10 x 15 = 150.
        QCOMPARE(runter[0], QVariantList({2, 1, 300.0, 150.0}));
        QCOMPARE(hoch.count(), 1);
    }

    void karteireiter()
    {
        C1Tab tab;
        tab.resize(400, 300);
        // The bar separates the tabs, so this text makes three; "&" marks the mnemonic.
        tab.setCaption("&Adresse|Notizen|Bild");
        QCOMPARE(tab.NumTabs(), 3);
        QWidget* seiten[3];
        for (auto*& s : seiten) {
            s = new C1Elastic;
            // Pages are assigned to the tabs in the order of these calls, so seiten[i] is the page
            // of tab i.
            QVERIFY(tab.SetParent(s));
        }
        // Three tabs have their pages, so a fourth is refused. The refused panel was created as a
        // child of the tab control and is deleted with it.
        QVERIFY(!tab.SetParent(new C1Elastic(&tab)));
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QCOMPARE(tab.CurrTab(), 0);
        QVERIFY(seiten[0]->isVisible());
        QSignalSpy wechsel(&tab, &C1Tab::Switch);
        tab.setCurrTab(1);
        QCOMPARE(wechsel.count(), 1);
        // Switch reports the tab being left first, then the new one.
        QCOMPARE(wechsel[0], QVariantList({0, 1}));
        QVERIFY(seiten[1]->isVisible());
        QVERIFY(!seiten[0]->isVisible());
        // A page that is not available cannot be chosen.
        tab.setTabEnabled(2, false);
        tab.setCurrTab(2);
        QCOMPARE(tab.CurrTab(), 1);
        {
            // and its caption is drawn greyed: its darkest pixel is clearly lighter than that of
            // the other tab that is not shown.
            const QImage bild = tab.Reiter()->grab().toImage();
            // Returns the grey value of the darkest pixel, 0 for black to 255 for white. For a tab
            // caption that is the core of its letters, so a greyed caption gives a higher number.
            const auto dunkelster = [&](const QRect& r) {
                int hell = 255;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        hell = std::min(hell, qGray(bild.pixel(x, y)));
                return hell;
            };
            const qreal dpr = bild.devicePixelRatio();
            const auto bildRect = [&](int i) {
                // tabRect() is in logical pixels, while the picture has device pixels, hence the
                // scaling by the ratio. The inset of 4 keeps the tab's border out, which could be
                // darker than the text.
                const QRect r = tab.Reiter()->tabRect(i).adjusted(4, 4, -4, -4);
                return QRect(r.topLeft() * dpr, r.size() * dpr).intersected(bild.rect());
            };
            QVERIFY2(dunkelster(bildRect(2)) > dunkelster(bildRect(0)) + 40,
                     qPrintable(QStringLiteral("%1 / %2").arg(dunkelster(bildRect(2))).arg(dunkelster(bildRect(0)))));
        }
        // The page area lies below the tabs.
        QVERIFY(tab.ClientHeight() > 0);
        QVERIFY(tab.ClientHeight() < PixelZuTwips(tab.height()));
        // Top and height of the page area are in twips and add up to the full height of the
        // control, so the page reaches down to its lower edge.
        QCOMPARE(tab.ClientTop() + tab.ClientHeight(), PixelZuTwips(tab.height()));
        // Fewer titles, fewer tabs; the pages stay their owner's.
        tab.setCaption("Eins|Zwei");
        QCOMPARE(tab.NumTabs(), 2);
        QCOMPARE(tab.Seite(1), seiten[1]);
        QSignalSpy doppel(&tab, &C1Tab::DblClick);
        QTest::mouseDClick(tab.Reiter(), Qt::LeftButton, {}, tab.Reiter()->tabRect(0).center());
        QCOMPARE(doppel.count(), 1);
        tab.setAppearance(1);
        QCOMPARE(tab.Appearance(), 1);
    }

    void sichtfenster()
    {
        QWidget fenster;
        fenster.resize(300, 200);
        auto* vp = new VSViewPort(&fenster);
        vp->setGeometry(0, 0, 300, 200);
        auto* seite = new C1Elastic;
        auto* unten = new QLineEdit(seite);
        unten->setGeometry(10, 1500, 100, 20);
        auto* oben = new QLineEdit(seite);
        oben->setGeometry(10, 10, 100, 20);
        vp->setInhalt(seite);
        vp->setScrollWidth(15000);
        vp->setScrollHeight(30000);
        // The scroll sizes in twips become the size of the content: 15000 / 15 = 1000 and 30000 /
        // 15 = 2000 pixels, far more than the 300 x 200 viewport.
        QCOMPARE(seite->size(), QSize(1000, 2000));
        fenster.show();
        // The focus changes below take effect only in an active window, so the test waits for that
        // here.
        fenster.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        vp->setLargeChangeVert(0.7 * 3000);
        vp->setSmallChangeVert(0.04 * 3000);
        QCOMPARE(vp->LargeChangeVert(), 2100.0);
        QCOMPARE(vp->SmallChangeVert(), 120.0);
        QSignalSpy scroll(vp, &VSViewPort::Scroll);
        vp->setValueVert(1500);
        QCOMPARE(vp->ValueVert(), 1500.0);
        // Scrolling moves the page up inside the viewport: 1500 twips are 100 pixels, so its y
        // becomes -100.
        QCOMPARE(seite->y(), -100);
        QVERIFY(scroll.count() >= 1);
        // A child reached with the focus is brought into view while the setting is on.
        vp->setValueVert(0);
        vp->setScrollFocus(true);
        unten->setFocus();
        QTRY_VERIFY(vp->ValueVert() > 0);
        // The page's negative position is the scroll offset, so this is the visible part in the
        // page's own coordinates, where the child's geometry can be compared with it. The field at
        // y = 1500 has to lie in it completely.
        const QRect sichtbar(-seite->pos(), vp->viewport()->size());
        QVERIFY(sichtbar.contains(unten->geometry()));
        // Off, the view stays.
        vp->setScrollFocus(false);
        const double vorher = vp->ValueVert();
        oben->setFocus();
        // Waiting for the focus first makes sure that the comparison sees its effect. The field at
        // y = 10 is out of view by now, so a view that still followed the focus would jump to the
        // top.
        QTRY_VERIFY(oben->hasFocus());
        QCOMPARE(vp->ValueVert(), vorher);
    }

    // A drag moves each edge by the pixels it was dragged, from its own twips: the body keeps
    // the size, a handle changes only its edges (sizes that are no multiple of 15 twips).
    void rahmenZiehenBehaeltTwips_data()
    {
        QTest::addColumn<int>("griff");  // 0 the body, 1..8 clockwise from top left
        QTest::addColumn<QRectF>("erwartet");
        // The drag is 10 and 5 pixels, that is 150 and 75 twips, added to the exact old values.
        // Going back from pixels would lose the remainder: 3602 twips are 240 pixels, which would
        // come back as 3600.
        QTest::newRow("Mitte") << 0 << QRectF(2535 + 150, 1201 + 75, 3602, 316);
        QTest::newRow("rechts unten") << 5 << QRectF(2535, 1201, 3602 + 150, 316 + 75);
        QTest::newRow("rechts") << 4 << QRectF(2535, 1201, 3602 + 150, 316);
        QTest::newRow("unten") << 6 << QRectF(2535, 1201, 3602, 316 + 75);
        // The opposite corner stays put: what the left edge gains, the width loses. 2685 + 3452 is
        // 6137, the same right edge as 2535 + 3602 before.
        QTest::newRow("links oben") << 1 << QRectF(2535 + 150, 1201 + 75, 3602 - 150, 316 - 75);
        QTest::newRow("links") << 8 << QRectF(2535 + 150, 1201, 3602 - 150, 316);
    }

    void rahmenZiehenBehaeltTwips()
    {
        QFETCH(int, griff);
        QFETCH(QRectF, erwartet);
        QWidget seite;
        seite.resize(800, 400);
        auto* box = new Mh3dLabel(&seite);
        ElementBewegen(box, 2535, 1201, 3602, 316);
        // AutoLink makes the frame a child of the page. Declared after it, the frame is destroyed
        // first and takes itself out of the page's children; in the reverse order the page would
        // delete an object on the stack.
        MhStretch rahmen;
        rahmen.AutoLink(box);
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        const QRect r = rahmen.rect();
        const int g = MhStretch::kGriff;
        // Indexed by griff, so the order must match the column: the centre of the body, then the
        // handles clockwise from the top left. Half a handle's size inwards from the edge hits the
        // middle of a handle.
        const QPoint punkte[] = {r.center(),
                                 {g / 2, g / 2},
                                 {r.width() / 2, g / 2},
                                 {r.width() - 1 - g / 2, g / 2},
                                 {r.width() - 1 - g / 2, r.height() / 2},
                                 {r.width() - 1 - g / 2, r.height() - 1 - g / 2},
                                 {r.width() / 2, r.height() - 1 - g / 2},
                                 {g / 2, r.height() - 1 - g / 2},
                                 {g / 2, r.height() / 2}};
        const QPoint start = punkte[griff];
        // The same diagonal drag is used for all handles. One in the middle of a side must ignore
        // the other axis: the right handle takes the 10 pixels and drops the 5.
        const QPoint ende = start + QPoint(10, 5);
        QTest::mousePress(&rahmen, Qt::LeftButton, {}, start);
        // The move event is built by hand so that it says that no button caused it while the left
        // one is held down, as in a real drag.
        QMouseEvent zug(QEvent::MouseMove, QPointF(ende), rahmen.mapToGlobal(QPointF(ende)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&rahmen, &zug);
        QTest::mouseRelease(&rahmen, Qt::LeftButton, {}, ende);
        QCOMPARE(QRectF(rahmen.Left(), rahmen.Top(), rahmen.Width(), rahmen.Height()), erwartet);
        QCOMPARE(QRectF(ElementLinks(box), ElementOben(box), ElementBreite(box), ElementHoehe(box)), erwartet);
    }

    void rahmenMausUndTasten()
    {
        QWidget seite;
        seite.resize(600, 400);
        auto* box = new Mh3dLabel(&seite);
        ElementBewegen(box, 1234, 300, 1500, 300);
        MhStretch rahmen;
        rahmen.AutoLink(box);
        QCOMPARE(rahmen.parentWidget(), &seite);
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        QVERIFY(rahmen.isVisible());
        // 1234 twips are shown at pixel 82, which would read back as 1230. The frame must take
        // over the exact value.
        QCOMPARE(rahmen.Left(), 1234.0);
        // The frame stands out from the box by one handle's size on each side, so the handles lie
        // around the box and not on it.
        QCOMPARE(rahmen.geometry(), box->geometry().adjusted(-MhStretch::kGriff, -MhStretch::kGriff, MhStretch::kGriff, MhStretch::kGriff));
        QSignalSpy groesse(&rahmen, &MhStretch::Resize);
        QSignalSpy losgelassen(&rahmen, &MhStretch::MouseUp);

        // A click without moving changes nothing.
        const QPoint mitte = rahmen.rect().center();
        QTest::mousePress(&rahmen, Qt::LeftButton, {}, mitte);
        QTest::mouseRelease(&rahmen, Qt::LeftButton, {}, mitte);
        QCOMPARE(groesse.count(), 0);
        QCOMPARE(losgelassen.count(), 1);
        // A press and release must not write the position back from pixels either, or Left would
        // become 1230.
        QCOMPARE(rahmen.Left(), 1234.0);

        // Dragging the body moves the box with the frame.
        const QRect vorher = box->geometry();
        QTest::mousePress(&rahmen, Qt::LeftButton, {}, mitte);
        QMouseEvent zug(QEvent::MouseMove, QPointF(mitte + QPoint(10, 5)), rahmen.mapToGlobal(QPointF(mitte + QPoint(10, 5))),
                        Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&rahmen, &zug);
        QTest::mouseRelease(&rahmen, Qt::LeftButton, {}, mitte + QPoint(10, 5));
        QCOMPARE(groesse.count(), 1);
        QCOMPARE(box->geometry(), vorher.translated(10, 5));
        QCOMPARE(rahmen.Left(), 1234.0 + PixelZuTwips(10));

        // The lower right handle sizes it.
        const QPoint griff = rahmen.rect().bottomRight() - QPoint(2, 2);
        QTest::mousePress(&rahmen, Qt::LeftButton, {}, griff);
        QMouseEvent ziehen(QEvent::MouseMove, QPointF(griff + QPoint(20, 10)), rahmen.mapToGlobal(QPointF(griff + QPoint(20, 10))),
                           Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&rahmen, &ziehen);
        QTest::mouseRelease(&rahmen, Qt::LeftButton, {}, griff + QPoint(20, 10));
        QCOMPARE(groesse.count(), 2);
        QCOMPARE(box->size(), vorher.size() + QSize(20, 10));

        // Keys: an arrow moves by a pixel, Shift with an arrow sizes; twips stay exact.
        QVERIFY(rahmen.Bewegen(1234, 300, 1500, 300));
        rahmen.setFocus();
        QTest::keyClick(&rahmen, Qt::Key_Right);
        // One pixel is 15 twips: 1234 + 15 = 1249. A position rounded to pixels first would give
        // 1245.
        QCOMPARE(rahmen.Left(), 1249.0);
        QCOMPARE(ElementLinks(box), 1249.0);
        QTest::keyClick(&rahmen, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(rahmen.Height(), 315.0);
        // Two drags and two keys make four. Bewegen() called from the program moves the box
        // without raising Resize.
        QCOMPARE(groesse.count(), 4);
        rahmen.setTastenAktiv(false);
        QTest::keyClick(&rahmen, Qt::Key_Right);
        QCOMPARE(rahmen.Left(), 1249.0);
        // A negative width is refused, as ElementBewegen does.
        QVERIFY(!rahmen.Bewegen(0, 0, -15, 300));

        // Moved by other means, the frame follows; unlinked, it hides.
        ElementBewegen(box, 3000, 1500, 1500, 300);
        QCOMPARE(rahmen.geometry().topLeft(), box->geometry().topLeft() - QPoint(MhStretch::kGriff, MhStretch::kGriff));
        rahmen.AutoLink(nullptr);
        QVERIFY(!rahmen.isVisible());
    }

    // One panel with every control, labels on all four sides and a background picture; the
    // picture is written when DATORA_BILDSCHIRMFOTO names a file.
    void allesAufEinerSeite()
    {
        C1Elastic seite;
        seite.resize(720, 470);
        seite.setBackColor(0xF0E8E0);
        seite.setForeColor(0x402000);
        QPixmap verlauf(64, 64);
        {
            verlauf.fill(QColor(224, 232, 240));
            // The block around the painter ends it before the pixmap is handed to the panel; a
            // pixmap should not be passed on while a painter is still active on it.
            QPainter p(&verlauf);
            p.setPen(QColor(200, 210, 225));
            for (int i = 0; i < 64; i += 8)
                p.drawLine(0, i, 64, i);
        }
        seite.setPicture(verlauf);
        seite.setPicturePos(10);
        // 90 pixels. The controls start at 100, so label and gap of 4 leave 6 pixels at the left
        // edge.
        seite.setTagWidth(1350);
        seite.setCaptionPos(1);

        auto* name = new TDBText(&seite);
        ElementBewegen(name, 1500, 300, 3000, 330);
        ElementTagSetzen(name, "&Name|Der Name");
        name->setText("Müller");
        auto* betrag = new TDBNumber(&seite);
        ElementBewegen(betrag, 1500, 800, 2000, 330);
        ElementTagSetzen(betrag, "Betrag");
        betrag->setDisplayFormat("Currency");
        betrag->setSpin(1);
        betrag->setValue(1234.5);
        auto* datum = new TDBDate(&seite);
        ElementBewegen(datum, 1500, 1300, 2000, 330);
        ElementTagSetzen(datum, "Geboren");
        datum->setFormat("dd.mm.yyyy");
        datum->setValue(QDate(2004, 3, 1));
        auto* combo = new TDBCombo(&seite);
        ElementBewegen(combo, 1500, 1800, 3000, 330);
        ElementTagSetzen(combo, "Anrede");
        combo->ColumnsAdd(0, {"Anrede", 1500, true, 0, ""});
        combo->setArray({{"Frau"}, {"Herr"}});
        combo->setCurrentIndex(1);
        // The check boxes get no tag: they draw their own caption, and the panel draws no label
        // for them.
        auto* check = new Mh3dCheck(&seite);
        ElementBewegen(check, 1500, 2300, 3000, 330);
        check->setCaption("&Kleine Symbole verwenden");
        check->setValue(1);
        check->setBackColor(0xF0E8E0);
        auto* grau = new Mh3dCheck(&seite);
        ElementBewegen(grau, 1500, 2700, 3000, 330);
        grau->setCaption("Unbekannt (grau)");
        grau->setValue(2);
        grau->setBackColor(0xF0E8E0);
        auto* label = new Mh3dLabel(&seite);
        ElementBewegen(label, 1500, 3300, 3000, 420);
        ElementTagSetzen(label, "Summe");
        label->setBorderStyle(2);
        label->setCaption("1234,5");
        label->setFormatString("Standard");
        label->setFontStyle(1);
        label->setAlignment(1);
        label->setBackColor(0xFFFFFF);
        label->setFillColor(0xF0E8E0);
        label->setTextColor(0x0000FF);
        label->setFontSize(12);
        // The one label on the page meant to be too long for its 90 x 22 pixels; the check at the
        // end expects exactly this control to be shortened.
        auto* termin = new TDBText(&seite);
        ElementBewegen(termin, 1500, 3850, 3000, 330);
        ElementTagSetzen(termin, "Voraussichtlicher Liefertermin beim Kunden|Termin");
        termin->setText("26.12.2026");

        // The other sides: a panel of its own with labels above, right and below.
        auto* rechts = new C1Elastic(&seite);
        ElementBewegen(rechts, 5700, 150, 4900, 2450);
        rechts->setCaption("Textanzeige");
        rechts->setTagPosition(2);
        rechts->setTagWidth(1200);
        rechts->setBackColor(0xE0F0E0);
        auto* opt = new SSDBOptSet(rechts);
        ElementBewegen(opt, 300, 400, 2700, 1800);
        ElementTagSetzen(opt, "Position");
        opt->setButtonsCount(5);
        const QStringList titel = {"Aus", "Links", "Rechts", "Oben", "Unten"};
        for (int i = 0; i < 5; ++i)
            opt->setButtonCaption(i, titel[i]);
        opt->setIndexSelected(4);
        auto* oben = new C1Elastic(&seite);
        ElementBewegen(oben, 5700, 2800, 4900, 1400);
        oben->setTagPosition(1);
        // 18 pixels of height. The 400 twips above the field hold the label's 270 and the gap of
        // 60.
        oben->setTagWidth(270);
        oben->setCaptionPos(3);
        oben->setBackColor(0xE0E8F8);
        auto* notiz = new TDBText(oben);
        ElementBewegen(notiz, 300, 400, 4300, 330);
        ElementTagSetzen(notiz, "Notiz (oben)");
        notiz->setText("Text darüber beschriftet");
        auto* tab = new C1Tab(&seite);
        ElementBewegen(tab, 300, 4300, 5000, 2600);
        tab->setCaption("&Adresse|Notizen");
        auto* tabSeite = new C1Elastic;
        tabSeite->setTagPosition(3);
        tabSeite->setTagWidth(270);
        tabSeite->setCaptionPos(4);
        tab->SetParent(tabSeite);
        auto* ort = new TDBText(tabSeite);
        ElementBewegen(ort, 300, 300, 3000, 330);
        ElementTagSetzen(ort, "Ort (unten)");
        ort->setText("Bremen");
        auto* vp = new VSViewPort(&seite);
        ElementBewegen(vp, 5700, 4400, 4900, 2400);
        auto* gross = new C1Elastic;
        gross->setBackColor(0xFFFFF0);
        auto* weit = new Mh3dLabel(gross);
        ElementBewegen(weit, 150, 150, 4000, 330);
        weit->setCaption("Virtuelle Seite im Sichtfenster");
        weit->setBorderStyle(1);
        vp->setInhalt(gross);
        // The content is larger than the viewport of 4900 x 2400 twips in both directions, so it
        // can be scrolled both ways.
        vp->setScrollWidth(9000);
        vp->setScrollHeight(6000);
        // Created on the heap with the page as parent, which deletes it, so the order of
        // destruction needs no care here.
        MhStretch* rahmen = new MhStretch(&seite);
        rahmen->AutoLink(label);

        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        if (const QByteArray ziel = qgetenv("DATORA_BILDSCHIRMFOTO"); !ziel.isEmpty())
            QVERIFY(seite.grab().save(QString::fromLocal8Bit(ziel)));
        const QImage bild = bildVon(&seite);
        // Every label stands beside its control: dark text on the light picture.
        for (QWidget* w : QList<QWidget*>{name, betrag, datum, combo, label}) {
            const QRect r = seite.BeschriftungsRechteck(w);
            // The text colour has a lightness of about 32, while the background picture stays
            // above 200, so the limit of 100 separates letters from background with room for
            // smoothed edges.
            int dunkel = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (bild.pixelColor(x, y).lightness() < 100)
                        ++dunkel;
            QVERIFY2(dunkel > 5, qPrintable(ElementTag(w)));
        }
        // No label on the page is clipped: each is drawn on the lines its place holds, within its
        // width; only the long one is shortened (with "…", whole in its tooltip).
        for (C1Elastic* panel : QList<C1Elastic*>{&seite, rechts, oben, tabSeite})
            for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Direct children without a tag, such as the nested panels and the check boxes,
                // have no label to measure.
                if (panel->Beschriftung(w).isEmpty())
                    continue;
                const QRect r = panel->BeschriftungsRechteck(w);
                const QFontMetrics fm(panel->font());
                // Measured in a rectangle of the place's width and practically unlimited height,
                // so the result tells how many lines the shown text really needs.
                const QRect bedarf = fm.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextShowMnemonic | Qt::TextWordWrap,
                                                     panel->BeschriftungAngezeigt(w));
                QVERIFY2(bedarf.width() <= r.width(), qPrintable(panel->Beschriftung(w)));
                // A place lower than one line may still hold a line, so the font's height is the
                // least that is allowed.
                QVERIFY2(bedarf.height() <= std::max(r.height(), fm.height()), qPrintable(panel->Beschriftung(w)));
                QCOMPARE(panel->BeschriftungGekuerzt(w), w == termin);
            }
        // A check box has no shortening to report, so the width it asks for is compared with its
        // 200 pixels instead.
        for (Mh3dCheck* c : {check, grau})
            QVERIFY2(c->sizeHint().width() <= c->width(), qPrintable(c->Caption()));
        QCOMPARE(betrag->Text(), QStringLiteral("1.234,50 €"));
    }
};

// QTEST_MAIN creates the QApplication before any slot runs, data slots included, so
// langeBeschriftungPasst_data can measure the application font. The Q_OBJECT class stands in a
// .cpp file, which is why its moc file is included after it.
QTEST_MAIN(TstLayout)
#include "tst_layout.moc"
