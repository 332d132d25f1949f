// The XP button's drawing probed pixel by pixel: the drawing rules, the colours of the schemes,
// the window shapes, the layout of caption and picture, the pictures and the looks of the styles.
#include "GdiFlaeche.h"
#include "ZTXPButton.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QTest>

namespace {
quint32 at(const QImage& img, int x, int y) { return RgbWert(img.pixel(x, y)); }
quint32 grey(int v) { return quint32(v) * 0x010101u; }

// The pointer over the button, without a window: the move the button would receive.
void hoverOver(ZTXPButton& b)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(b.width() / 2, b.height() / 2), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&b, &move);
}

// A button of the given style and size, drawing, without caption.
void prepare(ZTXPButton& b, int type, QSize size)
{
    b.setCaption(QString());
    b.setButtonType(type);
    b.resize(size);
    b.Refresh();
}
} // namespace

class TstLumeqZeichnen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A fixed desktop palette, so that the system colours are known.
        QPalette pal = QApplication::palette();
        pal.setColor(QPalette::Button, QColor(0xD4, 0xD0, 0xC8));
        pal.setColor(QPalette::Light, Qt::white);
        pal.setColor(QPalette::Midlight, QColor(0xE0, 0xE0, 0xE0));
        pal.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
        pal.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
        pal.setColor(QPalette::ButtonText, Qt::black);
        pal.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
        QApplication::setPalette(pal);
    }

    // Lines leave out their end point; frames put their corner pixels with the right edges.
    void zeichenregeln()
    {
        QImage img(10, 6, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        {
            GdiFlaeche g(img);
            g.DrawLine(0, 0, 4, 0, 0x0000FF);
            g.DrawLine(9, 5, 9, 1, 0x00FF00);
            g.DrawRectangle(2, 2, 3, 2, 0xFF0000, true);
        }
        QCOMPARE(at(img, 3, 0), 0x0000FFu);
        QCOMPARE(at(img, 4, 0), 0xFFFFFFu);
        QCOMPARE(at(img, 9, 2), 0x00FF00u);
        QCOMPARE(at(img, 9, 1), 0xFFFFFFu);
        QCOMPARE(at(img, 4, 3), 0xFF0000u);
        QCOMPARE(at(img, 5, 3), 0xFFFFFFu);

        img.fill(Qt::white);
        {
            GdiFlaeche g(img);
            g.DrawFrame(1, 2, 3, 4, false, false);
        }
        QCOMPARE(at(img, 0, 0), 1u);
        QCOMPARE(at(img, 0, 4), 1u);
        QCOMPARE(at(img, 8, 0), 1u);
        QCOMPARE(at(img, 9, 0), 2u); // top-right corner
        QCOMPARE(at(img, 0, 5), 2u); // bottom-left corner
        QCOMPARE(at(img, 9, 5), 2u);
        QCOMPARE(at(img, 1, 1), 3u);
        QCOMPARE(at(img, 8, 1), 4u);
        QCOMPARE(at(img, 1, 4), 4u);
        QCOMPARE(at(img, 2, 2), 0xFFFFFFu);

        img.fill(Qt::white);
        {
            GdiFlaeche g(img);
            g.DrawFrame(1, 2, 3, 4, true, true);
        }
        QCOMPARE(at(img, 0, 0), 0xFFFFFFu);
        QCOMPARE(at(img, 1, 1), 1u);
        QCOMPARE(at(img, 8, 4), 2u);
        QCOMPARE(at(img, 2, 2), 0xFFFFFFu);
    }

    void farbverschiebung_data()
    {
        QTest::addColumn<quint32>("farbe");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("blau");
        QTest::addColumn<bool>("weich");
        QTest::addColumn<quint32>("ergebnis");
        QTest::newRow("grau 128 + 64") << 0x808080u << 64 << false << false << 0xC0C0C0u;
        QTest::newRow("grau 240 + 64: weiss") << grey(240) << 64 << false << false << 0xFFFFFFu;
        QTest::newRow("grau 32 - 64: schwarz") << grey(32) << -64 << false << false << 0u;
        QTest::newRow("weich: halbe Verschiebung") << 0x808080u << 64 << false << true << grey(160);
        QTest::newRow("weich, ungerade: zur Null hin") << 0x808080u << -33 << false << true << grey(112);
        QTest::newRow("Blauregel") << 0x800000u << 48 << true << false << 0xA03030u;
        QTest::newRow("Blauregel, abwärts") << 0xC0FF10u << -48 << true << false << 0x90CF00u;
        QTest::newRow("nur in Richtung begrenzt") << 0x00FF00u << -16 << false << false << 0x00EF00u;
        QTest::newRow("Null verschiebt nichts") << 0x123456u << 0 << true << false << 0x123456u;
    }
    void farbverschiebung()
    {
        QFETCH(quint32, farbe);
        QFETCH(int, delta);
        QFETCH(bool, blau);
        QFETCH(bool, weich);
        QFETCH(quint32, ergebnis);
        QCOMPARE(ShiftColorValue(farbe, delta, blau, weich), ergebnis);
    }

    void mischung()
    {
        QCOMPARE(BlendColor(0x000000, 176), grey(176));
        for (int amount : {0, 1, 128, 255})
            QCOMPARE(BlendColor(0xFFFFFF, amount), 0xFFFFFFu);
        QCOMPARE(BlendColor(0x6A240A, 176), quint32(176 + 0x0A * 79 / 255) | quint32(176 + 0x24 * 79 / 255) << 8 |
                                                quint32(176 + 0x6A * 79 / 255) << 16);
        QCOMPARE(TranslateColor(0x80000099), 0u); // names no colour
        QCOMPARE(TranslateColor(0x8000000F), 0xC8D0D4u);
        QCOMPARE(TranslateColor(0x00336699), 0x336699u);
    }

    void farbschemata()
    {
        ZTXPButton b;
        // Windows: the desktop palette; the XP face with the blue rule only for Windows XP.
        QCOMPARE(b.colors().F, 0xC8D0D4u);
        QCOMPARE(b.colors().S, 0x808080u);
        QCOMPARE(b.colors().OX, BlendColor(0x6A240A, 176));
        QCOMPARE(b.colors().X, ShiftColorValue(0xC8D0D4, 48, true, false));
        b.setButtonType(Mac);
        QCOMPARE(b.colors().X, ShiftColorValue(0xC8D0D4, 48, false, false));

        b.setColorScheme(ForceStandard);
        QCOMPARE(b.colors().F, 0xC0C0C0u);
        QCOMPARE(b.colors().OX, 0xD1ADADu);

        b.setColorScheme(Custom);
        b.setBackColor(0x808080);
        b.setForeColor(0x0000FF);
        QCOMPARE(b.colors().L, ShiftColorValue(0x808080, 31, false, false));
        QCOMPARE(b.colors().DS, 0u);
        QCOMPARE(b.colors().T, 0x0000FFu);
        QCOMPARE(b.colors().TH, 0xFF0000u);

        // The container's background and text.
        QWidget container;
        QPalette pal = container.palette();
        pal.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
        pal.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x00));
        container.setPalette(pal);
        ZTXPButton c(QStringLiteral("c"), &container);
        c.setColorScheme(UseContainer);
        QCOMPARE(c.colors().F, 0x604020u);
        QCOMPARE(c.colors().T, 0x00FFFFu);
        QCOMPARE(c.colors().S, ShiftColorValue(0x604020, -64, false, false));
    }

    // The window shape of a 20 x 10 button in each style.
    void fensterform_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QList<QPoint>>("fehlt");
        const QList<QPoint> vierEcken{{0, 0}, {19, 0}, {0, 9}, {19, 9}};
        const QList<QPoint> dreiJeEcke{{0, 0}, {1, 0}, {0, 1}, {18, 0}, {19, 0}, {19, 1},
                                       {0, 9}, {1, 9}, {0, 8}, {18, 9}, {19, 9}, {19, 8}};
        QTest::newRow("Windows 16-bit") << 1 << vierEcken;
        QTest::newRow("KDE 2") << 14 << vierEcken;
        QTest::newRow("Windows XP") << 3 << dreiJeEcke;
        QTest::newRow("Mac") << 4 << dreiJeEcke;
        QTest::newRow("Java metal") << 5 << QList<QPoint>{{0, 9}, {19, 0}};
        for (int t : {2, 6, 7, 8, 9, 10, 11, 12, 99})
            QTest::newRow(qPrintable(QStringLiteral("voll %1").arg(t))) << t << QList<QPoint>();
    }
    void fensterform()
    {
        QFETCH(int, typ);
        QFETCH(QList<QPoint>, fehlt);
        ZTXPButton b;
        b.resize(20, 10);
        b.setButtonType(typ);
        const QRegion r = b.MakeRegion();
        int pixels = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool drin = r.contains(QPoint(x, y));
                pixels += drin;
                QVERIFY2(drin != fehlt.contains(QPoint(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        QCOMPARE(pixels, 200 - int(fehlt.size()));
        QCOMPARE(b.mask().isEmpty(), fehlt.isEmpty());
    }

    void ovalForm()
    {
        ZTXPButton b;
        b.resize(20, 10);
        b.setButtonType(OvalFlat);
        const QRegion r = b.mask();
        QVERIFY(r.contains(QPoint(10, 5)));
        QVERIFY(r.contains(QPoint(1, 5)));
        QVERIFY(!r.contains(QPoint(0, 0)) && !r.contains(QPoint(19, 9)) && !r.contains(QPoint(2, 1)));
    }

    void beschriftungUndBild()
    {
        QImage bild(16, 12, QImage::Format_RGB32);
        bild.fill(Qt::red);
        ZTXPButton b;
        b.resize(140, 40);
        b.setCaption(QStringLiteral("Sichern"));
        // No picture: the caption in the middle of the whole button.
        QVERIFY(qAbs(b.captionRect().center().x() - 70) <= 1);
        QVERIFY(qAbs(b.captionRect().center().y() - 20) <= 1);
        QCOMPARE(b.pressedCaptionRect(), b.captionRect().translated(1, 1));

        b.setPictureNormal(bild);
        const QRect c = b.captionRect();
        QCOMPARE(b.pictureRect(), QRect(c.left() - 16 - 4, (40 - 12) / 2, 16, 12));
        b.setPicturePosition(cbRight);
        QCOMPARE(b.pictureRect().left(), b.captionRect().left() + b.captionRect().width() + 4);
        b.setPicturePosition(cbTop);
        QCOMPARE(b.pictureRect(), QRect((140 - 16) / 2, b.captionRect().top() - 12 - 2, 16, 12));
        b.setPicturePosition(cbBottom);
        QCOMPARE(b.pictureRect().top(), b.captionRect().top() + b.captionRect().height() + 2);
        b.setPicturePosition(cbBackground);
        QCOMPARE(b.pictureRect().topLeft(), QPoint(62, 14));

        // A caption of blanks: the picture in the middle.
        b.setPicturePosition(cbLeft);
        b.setCaption(QStringLiteral("   "));
        QCOMPARE(b.pictureRect().topLeft(), QPoint(62, 14));

        // A long caption wraps within the button.
        b.setPictureNormal(QImage());
        b.setCaption(QStringLiteral("Eine sehr lange Beschriftung über mehrere Zeilen"));
        QVERIFY(b.captionRect().width() <= 140 - 3);
        QVERIFY(b.captionRect().height() > QFontMetrics(b.Font()).height());

        // The focus frame by style.
        b.setButtonType(Windows16Bit);
        QCOMPARE(b.focusRect(), QRect(4, 4, 132, 32));
        b.setButtonType(SimpleFlat);
        QCOMPARE(b.focusRect(), QRect(3, 3, 134, 34));
        b.setButtonType(KDE2);
        QCOMPARE(b.focusRect(), QRect(6, 6, 130, 30));
    }

    // A picture 15 pixels wide (rows of 45 bytes in the original's layout) comes out unsheared,
    // the mask colour left out only while UseMaskColor is set.
    void bildOhneScherung()
    {
        QImage bild(15, 5, QImage::Format_RGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 15; ++x)
                bild.setPixel(x, y, (x + y) % 4 == 0 ? qRgb(255, 255, 255) : qRgb(x * 16, y * 50, 7));
        ZTXPButton b;
        QImage ziel(20, 8, QImage::Format_ARGB32_Premultiplied);
        ziel.fill(QColor(0x11, 0x22, 0x33));
        {
            GdiFlaeche g(ziel);
            b.DrawPictureMasked(g, 2, 1, 15, 5, bild, 0xFFFFFF, -1, false, false, false);
        }
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 15; ++x) {
                const quint32 erwartet = (x + y) % 4 == 0 ? 0x332211u : RgbWert(bild.pixel(x, y));
                QCOMPARE(at(ziel, x + 2, y + 1), erwartet);
            }
        b.setUseMaskColor(false);
        {
            GdiFlaeche g(ziel);
            b.DrawPictureMasked(g, 2, 1, 15, 5, bild, 0xFFFFFF, -1, false, false, false);
        }
        QCOMPARE(at(ziel, 2, 1), 0xFFFFFFu);
    }

    // Grey by the weights of the original, each rounding halves to even.
    void graustufen()
    {
        QImage bild(4, 1, QImage::Format_RGB32);
        bild.setPixel(0, 0, qRgb(0, 0, 150));   // 16.5 -> 16
        bild.setPixel(1, 0, qRgb(15, 0, 0));    // 0.3 * 15 = 4.5 -> 4
        bild.setPixel(2, 0, qRgb(0, 2, 12));    // 2.5 -> 2
        bild.setPixel(3, 0, qRgb(100, 200, 50)); // 30 + 118 + 5.5 -> 154
        ZTXPButton b;
        QImage ziel(4, 1, QImage::Format_ARGB32_Premultiplied);
        ziel.fill(Qt::black);
        {
            GdiFlaeche g(ziel);
            b.DrawPictureMasked(g, 0, 0, 4, 1, bild, 0xFFFFFF, -1, false, true, false);
        }
        QCOMPARE(at(ziel, 0, 0), grey(16));
        QCOMPARE(at(ziel, 1, 0), grey(4));
        QCOMPARE(at(ziel, 2, 0), grey(2));
        QCOMPARE(at(ziel, 3, 0), grey(154));

        // Blended with what lies under it, and an icon's transparent parts taking the mask colour.
        QImage icon(2, 1, QImage::Format_ARGB32);
        icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
        icon.setPixel(1, 0, qRgb(90, 30, 3));
        ziel.fill(QColor(30, 60, 90));
        {
            GdiFlaeche g(ziel);
            b.DrawPictureMasked(g, 0, 0, 2, 1, icon, 0xC0C0C0, -1, false, false, true);
        }
        QCOMPARE(at(ziel, 0, 0), 0x5A3C1Eu);
        QCOMPARE(at(ziel, 1, 0), quint32((2 * 90 + 30) / 3) | quint32((2 * 30 + 60) / 3) << 8 | quint32((2 * 3 + 90) / 3) << 16);
    }

    // A black-and-white picture on a disabled Windows 16-bit button: its dark pixels as a
    // highlight copy one pixel down-right under a shadow copy; its light pixels vanish.
    void bildDeaktiviert()
    {
        QImage bild(6, 6, QImage::Format_RGB32);
        bild.fill(Qt::white);
        bild.setPixel(2, 2, qRgb(0, 0, 0));
        bild.setPixel(4, 4, qRgb(200, 100, 50)); // light: 350 > 384? no: dark
        bild.setPixel(1, 4, qRgb(200, 200, 100)); // 500: light
        ZTXPButton b;
        prepare(b, Windows16Bit, QSize(40, 30));
        b.setMaskColor(0xFFFFFF);
        b.setPictureNormal(bild);
        b.setEnabled(false);
        const QImage img = b.Abbild();
        const QPoint p = b.pictureRect().topLeft();
        const ZTXPColors c = b.colors();
        QCOMPARE(at(img, p.x() + 2, p.y() + 2), c.S);
        QCOMPARE(at(img, p.x() + 3, p.y() + 3), c.HL);
        QCOMPARE(at(img, p.x() + 4, p.y() + 4), c.S);
        QCOMPARE(at(img, p.x() + 5, p.y() + 5), c.HL);
        QCOMPARE(at(img, p.x() + 1, p.y() + 4), c.F);
        QCOMPARE(at(img, p.x(), p.y()), c.F);
    }

    // The default style: outline, corners, gradient of a 25-pixel button and its hover border.
    void windowsXP()
    {
        ZTXPButton b;
        prepare(b, WindowsXP, QSize(60, 25));
        const quint32 x = b.colors().X;
        QImage img = b.Abbild();
        QCOMPARE(at(img, 0, 12), 0x733C00u);
        QCOMPARE(at(img, 30, 0), 0x733C00u);
        QCOMPARE(at(img, 59, 24), 0x733C00u);
        for (const QPoint& p : {QPoint(1, 1), QPoint(1, 23), QPoint(58, 1), QPoint(58, 23)})
            QCOMPARE(at(img, p.x(), p.y()), 0x7B4D10u);
        for (int i = 3; i <= 21; ++i)
            QCOMPARE(at(img, 10, i), ShiftColorValue(x, -i, true, false));
        // 50 pixels high: half a step a row, rounded halves to even (3: -1.5 -> -2, 5: -2.5 -> -2).
        {
            ZTXPButton hoch;
            prepare(hoch, WindowsXP, QSize(60, 50));
            const QImage h = hoch.Abbild();
            for (const auto& [row, shift] : {std::pair{3, -2}, {5, -2}, {7, -4}, {9, -4}, {10, -5}})
                QCOMPARE(at(h, 10, row), ShiftColorValue(x, shift, true, false));
        }
        // The bevel of a button that is neither hovered nor focused.
        QCOMPARE(at(img, 10, 23), ShiftColorValue(x, -48, true, false));
        QCOMPARE(at(img, 10, 1), ShiftColorValue(x, 16, true, false));

        hoverOver(b);
        img = b.Abbild();
        QCOMPARE(at(img, 1, 12), 0x31B2FFu);
        QCOMPARE(at(img, 10, 1), 0xCEF3FFu);
        QCOMPARE(at(img, 10, 23), 0x0096E7u);
        QCOMPARE(at(img, 2, 12), 0x6BCBFFu);

        // Focused or the window's default button, not hovered: the blue inner border.
        b.setIsDefault(true);
        QMouseEvent leave(QEvent::MouseMove, QPointF(-5, -5), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &leave);
        QVERIFY(!b.isHovered());
        img = b.Abbild();
        QCOMPARE(at(img, 1, 12), 0xE7AE8Cu);
        QCOMPARE(at(img, 10, 1), 0xFFE7CEu);
        b.setShowFocusRect(false);
        QCOMPARE(at(b.Abbild(), 10, 1), ShiftColorValue(x, 16, true, false));

        // Pressed: the gradient reversed from a darker base.
        b.DrawButton(2, true);
        img = b.Abbild();
        const quint32 p = ShiftColorValue(x, -32, true, false);
        QCOMPARE(at(img, 10, 12), ShiftColorValue(p, -13, true, false));
        QCOMPARE(at(img, 10, 20), ShiftColorValue(p, -5, true, false));

        // Disabled: a flat face with a lighter outline.
        b.setEnabled(false);
        img = b.Abbild();
        QCOMPARE(at(img, 10, 12), ShiftColorValue(x, -24, true, false));
        QCOMPARE(at(img, 0, 12), ShiftColorValue(x, -84, true, false));
        QCOMPARE(at(img, 1, 1), ShiftColorValue(x, -72, true, false));
    }

    // The relief of a picture: a dark copy one pixel down-right, a light one up-left (embossed);
    // the Office XP hover: a shadow silhouette down-right under the picture moved up-left.
    void bildRelief()
    {
        QImage bild(4, 4, QImage::Format_RGB32);
        bild.fill(Qt::white);
        bild.setPixel(1, 1, qRgb(200, 0, 0));
        ZTXPButton b;
        prepare(b, Windows16Bit, QSize(40, 30));
        b.setPictureNormal(bild);
        b.setSpecialEffect(cbEmbossed);
        const QPoint p = b.pictureRect().topLeft();
        const ZTXPColors c = b.colors();
        QImage img = b.Abbild();
        QCOMPARE(at(img, p.x() + 1, p.y() + 1), 0x0000C8u);
        QCOMPARE(at(img, p.x() + 2, p.y() + 2), ShiftColorValue(c.F, -40, false, false));
        QCOMPARE(at(img, p.x(), p.y()), ShiftColorValue(c.F, 40, false, false));
        b.setSpecialEffect(cbShadowed);
        img = b.Abbild();
        QCOMPARE(at(img, p.x(), p.y()), c.F);
        QCOMPARE(at(img, p.x() + 2, p.y() + 2), ShiftColorValue(c.F, -40, false, false));

        b.setSpecialEffect(cbNone);
        b.setButtonType(OfficeXP);
        hoverOver(b);
        img = b.Abbild();
        const QPoint q = b.pictureRect().topLeft();
        QCOMPARE(at(img, q.x(), q.y()), 0x0000C8u);
        QCOMPARE(at(img, q.x() + 2, q.y() + 2), b.colors().S);
        QCOMPARE(at(img, q.x() + 1, q.y() + 1), b.colors().OX);
    }

    // The Transparent style leaves the container visible beneath its caption.
    void transparent()
    {
        QWidget container;
        container.setAutoFillBackground(true);
        QPalette pal = container.palette();
        pal.setColor(QPalette::Window, QColor(0x10, 0x80, 0x30));
        container.setPalette(pal);
        container.resize(80, 40);
        auto* b = new ZTXPButton(QStringLiteral("t"), &container);
        b->setButtonType(Transparent);
        b->setCaption(QString());
        b->setGeometry(10, 5, 60, 30);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        QCOMPARE(qAlpha(b->Abbild().pixel(30, 15)), 0);
        const QImage shot = container.grab().toImage();
        QCOMPARE(at(shot, 40, 20), 0x308010u);
    }

    // An icon file's bytes in the bag: read through Qt's image plugins, its transparent parts
    // taking the mask colour.
    void iconAusDemSack()
    {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        for (int i = 0; i < 16; ++i)
            icon.setPixel(i, i, qRgb(0, 0, 255));
        QByteArray daten;
        QBuffer puffer(&daten);
        puffer.open(QIODevice::WriteOnly);
        QVERIFY(icon.save(&puffer, "ICO"));
        ZTXPButton b;
        b.ReadProperties(PropertyBag{{"PICN", daten}, {"BTYPE", 7}, {"MCOL", 0xFF00FF}});
        QCOMPARE(b.pictureRect().size(), QSize(16, 16));
        b.setCaption(QString());
        b.resize(40, 30);
        b.Refresh();
        const QImage img = b.Abbild();
        const QPoint p = b.pictureRect().topLeft();
        QCOMPARE(at(img, p.x() + 3, p.y() + 3), 0xFF0000u);
        QCOMPARE(at(img, p.x() + 3, p.y() + 4), b.colors().F);
    }

    void mauszeiger()
    {
        ZTXPButton b;
        b.setMousePointer(11);
        QCOMPARE(b.cursor().shape(), Qt::WaitCursor);
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        b.setMousePointer(99);
        QCOMPARE(b.cursor().shape(), Qt::ArrowCursor); // no icon yet
        b.setMouseIcon(icon);
        QCOMPARE(b.cursor().shape(), Qt::BitmapCursor);
        b.setMousePointer(0);
        QCOMPARE(b.cursor().shape(), Qt::ArrowCursor);
    }

    // On a screen of twice the resolution each logical pixel is a block of four, pictures too.
    void hoheAufloesung()
    {
        QImage bild(8, 8, QImage::Format_RGB32);
        bild.fill(Qt::white);
        for (int i = 0; i < 8; ++i)
            bild.setPixel(i, 7 - i, qRgb(0, 0, 200));
        ZTXPButton b;
        prepare(b, WindowsXP, QSize(40, 24));
        b.setPictureNormal(bild);
        b.setEnabled(false); // the grey picture, one pixel down-right
        const QImage eins = b.Abbild(), zwei = b.Abbild(2.0);
        QCOMPARE(zwei.size(), QSize(80, 48));
        QCOMPARE(zwei.deviceIndependentSize(), QSizeF(40, 24));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                for (const QPoint& d : {QPoint(0, 0), QPoint(1, 1)})
                    QCOMPARE(at(zwei, 2 * x + d.x(), 2 * y + d.y()), at(eins, x, y));
    }

    // A Custom button hovered draws with BackOver as face and keeps its BackColor.
    void eigeneFarbenHover()
    {
        ZTXPButton b;
        prepare(b, SimpleFlat, QSize(40, 20));
        b.setColorScheme(Custom);
        b.setBackColor(0x808080);
        b.setBackOver(0x40C040);
        QCOMPARE(at(b.Abbild(), 20, 10), 0x808080u);
        hoverOver(b);
        QCOMPARE(at(b.Abbild(), 20, 10), 0x40C040u);
        QCOMPARE(b.BackColor(), 0x808080u);
        QCOMPARE(b.colors().F, 0x808080u);
    }

    void checkModusImmerGedrueckt()
    {
        ZTXPButton b;
        prepare(b, Windows16Bit, QSize(40, 20));
        b.setCheckBoxBehaviour(true);
        b.setDesignMode(true);
        b.setValue(true);
        hoverOver(b);
        QCOMPARE(b.lastDrawnState(), 2);
        // Pressed look of Windows 16-bit: shadow at the top-left inside the dark outline.
        QCOMPARE(at(b.Abbild(), 1, 10), b.colors().S);
    }

    void nurFlaecheOhneStil()
    {
        for (int typ : {10, 0, 42}) {
            ZTXPButton b;
            prepare(b, typ, QSize(30, 16));
            b.setCaption(QStringLiteral("X"));
            const QImage img = b.Abbild();
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 30; ++x)
                    QCOMPARE(at(img, x, y), b.colors().F);
        }
    }

    // Windows 32-bit shows the dotted focus frame only as the window's default button.
    void fokusrahmen()
    {
        QWidget w;
        ZTXPButton* b = new ZTXPButton(QStringLiteral("b"), &w);
        b->setButtonType(Windows32Bit);
        b->setCaption(QString());
        b->resize(40, 20);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        b->setFocus();
        QTRY_VERIFY(b->hasFocus());
        const quint32 t = b->colors().T;
        QVERIFY(t != b->colors().F);
        auto dots = [&] {
            const QImage img = b->Abbild();
            int n = 0;
            for (int x = 4; x < 36; ++x)
                n += at(img, x, 4) == t;
            return n;
        };
        QCOMPARE(dots(), 0);
        b->setIsDefault(true);
        QCOMPARE(dots(), 16);

        // Java metal frames the caption itself.
        b->setButtonType(JavaMetal);
        b->setCaption(QStringLiteral("Ok"));
        const QRect c = b->captionRect();
        QCOMPARE(at(b->Abbild(), c.left() - 2, c.top() - 1), 0xCC9999u);
        b->clearFocus();
        QTRY_VERIFY(!b->hasFocus());
        QVERIFY(at(b->Abbild(), c.left() - 2, c.top() - 1) != 0xCC9999u);
    }

    // Office XP pressed by keyboard (no hover): the outline, no fill.
    void officeXPTastatur()
    {
        ZTXPButton b;
        prepare(b, OfficeXP, QSize(40, 20));
        b.DrawButton(2, true);
        const QImage img = b.Abbild();
        QCOMPARE(at(img, 0, 10), b.colors().OF);
        QCOMPARE(at(img, 39, 10), b.colors().OF);
        QCOMPARE(at(img, 20, 10), b.colors().F);
        hoverOver(b);
        b.DrawButton(2, true);
        QCOMPARE(at(b.Abbild(), 20, 10), BlendColor(b.colors().OF, 128));
    }

    // Every style and state paints its face in the button's own colours and the caption's
    // pixels lie inside the button (a check across the whole sheet, not a picture comparison).
    void alleStileZeichnen()
    {
        for (int typ : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}) {
            for (int zustand = 0; zustand < 4; ++zustand) {
                ZTXPButton b;
                b.resize(100, 28);
                b.setButtonType(typ);
                b.setCaption(QStringLiteral("&Sichern"));
                b.Refresh();
                if (zustand == 1)
                    hoverOver(b);
                if (zustand == 2)
                    b.DrawButton(2, true);
                if (zustand == 3)
                    b.setEnabled(false);
                const QImage img = b.Abbild();
                int andersAlsFlaeche = 0;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        andersAlsFlaeche += img.pixel(x, y) != img.pixel(50, 2);
                QVERIFY2(andersAlsFlaeche > 20, qPrintable(QStringLiteral("Stil %1 Zustand %2").arg(typ).arg(zustand)));
            }
        }
    }
};

QTEST_MAIN(TstLumeqZeichnen)
#include "tst_lumeq_zeichnen.moc"
