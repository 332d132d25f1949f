// The XP button as a window uses it: saved properties, property changes, mouse, keys,
// access keys, hover and the web address opened after a click.
#include "ZTXPButton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

// Records the web addresses the button hands to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Shared by the tests of the class, so a test clears it just before the action it measures.
    QList<QUrl> opened;
public slots:
    // setUrlHandler finds this slot by its name as text; renaming it would still compile, but the
    // addresses would no longer arrive.
    void open(const QUrl& url) { opened << url; }
};

class TstLumeq : public QObject {
    Q_OBJECT
private:
    // A shown window with three buttons side by side.
    struct Fenster {
        // The window owns the buttons as their parent and deletes them when it goes, so the
        // pointers in b are valid only as long as the Fenster lives.
        QWidget w;
        ZTXPButton* b[3];
        Fenster()
        {
            auto* l = new QHBoxLayout(&w);
            for (int i = 0; i < 3; ++i) {
                b[i] = new ZTXPButton(QStringLiteral("commask_%1").arg(i), &w);
                // With a fixed width of 90, the point (20, 10) used by the mouse tests lies inside
                // a button and (200, 10) outside it.
                b[i]->setFixedSize(90, 30);
                l->addWidget(b[i]);
            }
            w.resize(320, 60);
            w.show();
            // Focus and access keys need the active window. If it does not become active there is
            // only a warning, and the tests that depend on it fail later.
            w.activateWindow();
            if (!QTest::qWaitForWindowActive(&w))
                qWarning("window not active");
        }
    };
    // The events of one button as text, in the order they came.
    struct Protokoll {
        QStringList e;
        // The lambdas hold this, so the object must stay in place while its button sends events.
        // Slots run in the order they were connected; a handler connected earlier can change the
        // arguments before they are noted here.
        explicit Protokoll(ZTXPButton* b)
        {
            QObject::connect(b, &ZTXPButton::Click, [this] { e << QStringLiteral("Click"); });
            QObject::connect(b, &ZTXPButton::MouseDown, [this](ZTXPMouseArgs& a) { e << QStringLiteral("MouseDown %1").arg(a.Button); });
            QObject::connect(b, &ZTXPButton::MouseUp, [this](ZTXPMouseArgs& a) { e << QStringLiteral("MouseUp %1").arg(a.Button); });
            QObject::connect(b, &ZTXPButton::MouseMove, [this](ZTXPMouseArgs&) { e << QStringLiteral("MouseMove"); });
            QObject::connect(b, &ZTXPButton::MouseOver, [this] { e << QStringLiteral("MouseOver"); });
            QObject::connect(b, &ZTXPButton::MOUSEOUT, [this] { e << QStringLiteral("MOUSEOUT"); });
            QObject::connect(b, &ZTXPButton::KeyDown, [this](ZTXPKeyArgs& a) { e << QStringLiteral("KeyDown %1").arg(a.KeyCode); });
            QObject::connect(b, &ZTXPButton::KeyUp, [this](ZTXPKeyArgs& a) { e << QStringLiteral("KeyUp %1").arg(a.KeyCode); });
            QObject::connect(b, &ZTXPButton::KeyPress, [this](ZTXPKeyPressArgs& a) { e << QStringLiteral("KeyPress %1").arg(a.KeyAscii); });
        }
        // Leaves the moves out, so a comparison does not depend on how many of them come with a
        // press or release.
        QStringList ohneBewegung() const
        {
            QStringList r;
            for (const QString& s : e)
                if (s != QLatin1String("MouseMove"))
                    r << s;
            return r;
        }
    };

    UrlRecorder m_urls;

private slots:
    void initTestCase()
    {
        // Also takes the schemes the button must refuse. If it handed one over, the address would
        // land in the recorder and fail the test instead of starting a program.
        for (const char* scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_urls, "open");
    }
    void cleanupTestCase()
    {
        // The handlers are registered for the whole application and point to m_urls, so they are
        // taken back before the recorder goes.
        for (const char* scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void neuerKnopf()
    {
        // The name passed to the constructor also becomes the caption.
        ZTXPButton b(QStringLiteral("commask_0"), nullptr);
        QCOMPARE(b.Caption(), QStringLiteral("commask_0"));
        QCOMPARE(b.ButtonType(), int(WindowsXP));
        QCOMPARE(b.ColorScheme(), int(UseWindows));
        QCOMPARE(b.BackColor(), 0xFFFFFFu);
        QCOMPARE(b.BackOver(), 0xFFFFFFu);
        QCOMPARE(b.ForeColor(), TranslateColor(0x80000012));
        QCOMPARE(b.ForeOver(), 0xFF0000u);
        QCOMPARE(b.MaskColor(), 0xFFFFFFu);
        QVERIFY(b.ShowFocusRect() && b.UseMaskColor() && b.Enabled());
        QCOMPARE(b.Font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(b.Version(), QStringLiteral("2.0.6"));
        QCOMPARE(b.hWnd(), 0);
        QCOMPARE(b.size(), QSize(127, 30));
        // True only until ReadProperties has run; sackRundreise checks the other side.
        QVERIFY(b.placedNew());
    }

    // Every key written in the original order, and each value read back as it was written.
    void sackRundreise()
    {
        ZTXPButton a;
        // Three pictures of different colours, so that mixed-up picture keys show in the
        // comparison.
        QImage bild(16, 16, QImage::Format_RGB32);
        bild.fill(Qt::red);
        QImage ueber(16, 16, QImage::Format_RGB32);
        ueber.fill(Qt::green);
        QImage zeiger(32, 32, QImage::Format_ARGB32);
        zeiger.fill(Qt::blue);
        QFont f(QStringLiteral("Liberation Serif"), 11);
        f.setItalic(true);
        a.setButtonType(Mac);
        a.setCaption(QStringLiteral("&Sichern"));
        a.setEnabled(false);
        a.setFont(f);
        a.setColorScheme(Custom);
        // Switches that are on in a new button are turned off here and the others on, so a
        // property that was not restored cannot pass by its default.
        a.setShowFocusRect(false);
        a.setBackColor(0x8000000F);
        a.setBackOver(0x123456);
        a.setForeColor(0x654321);
        a.setForeOver(0x00FF00);
        a.setMaskColor(0xFF00FF);
        a.setMousePointer(99);
        a.setMouseIcon(zeiger);
        a.setPictureNormal(bild);
        a.setPictureOver(ueber);
        a.setUseMaskColor(false);
        a.setSoftBevel(true);
        a.setPicturePosition(cbBottom);
        a.setUseGreyscale(true);
        a.setSpecialEffect(cbEngraved);
        a.setCheckBoxBehaviour(true);
        a.setDesignMode(true); // no Click from the Value let
        a.setValue(true);
        a.setUrl(QStringLiteral("https://example.org/update"));
        a.setImageIndex(7);

        PropertyBag bag;
        a.WriteProperties(bag);
        // The lists are compared in order, so this also fixes the sequence in which
        // WriteProperties writes. All 25 keys appear because the pictures and ImageIndex are set.
        QCOMPARE(bag.keys(), QStringList({"BTYPE", "TX", "ENAB", "FONT", "COLTYPE", "FOCUSR", "BCOL", "BCOLO", "FCOL",
                                          "FCOLO", "MCOL", "MPTR", "MICON", "PICN", "PICH", "UMCOL", "SOFT", "PICPOS",
                                          "NGREY", "FX", "HAND", "CHECK", "VALUE", "URL", "ImageIndex"}));
        QCOMPARE(bag.ReadProperty("HAND").toBool(), true);

        ZTXPButton b;
        b.ReadProperties(bag);
        QCOMPARE(b.ButtonType(), int(Mac));
        QCOMPARE(b.Caption(), QStringLiteral("&Sichern"));
        // The access key is not stored in the bag; it comes from the caption, in lower case.
        QCOMPARE(b.accessKey(), QChar('s'));
        QVERIFY(!b.Enabled());
        QCOMPARE(b.FontName(), QStringLiteral("Liberation Serif"));
        QCOMPARE(b.FontSize(), short(11));
        QVERIFY(b.FontItalic());
        QCOMPARE(b.ColorScheme(), int(Custom));
        QVERIFY(!b.ShowFocusRect());
        // Colours with the high bit set come back as they were written, not translated.
        QCOMPARE(b.BackColor(), 0x8000000Fu);
        QCOMPARE(b.BackOver(), 0x123456u);
        QCOMPARE(b.ForeColor(), 0x654321u);
        QCOMPARE(b.ForeOver(), 0x00FF00u);
        QCOMPARE(b.MaskColor(), 0xFF00FFu);
        QCOMPARE(b.MousePointer(), short(99));
        QCOMPARE(b.MouseIcon(), zeiger);
        QCOMPARE(b.PictureNormal(), bild);
        QCOMPARE(b.PictureOver(), ueber);
        QCOMPARE(b.pictureRect().size(), QSize(16, 16));
        QVERIFY(!b.UseMaskColor());
        QVERIFY(b.SoftBevel());
        QCOMPARE(b.PicturePosition(), int(cbBottom));
        QVERIFY(b.UseGreyscale());
        QCOMPARE(b.SpecialEffect(), int(cbEngraved));
        QVERIFY(b.CheckBoxBehaviour());
        QVERIFY(b.Value());
        QCOMPARE(b.Url(), QStringLiteral("https://example.org/update"));
        QCOMPARE(b.ImageIndex(), short(7));
        QVERIFY(!b.placedNew());

        PropertyBag zweiter;
        b.WriteProperties(zweiter);
        // HAND has its own check above and is left out of both bags; the remaining keys and values
        // must survive writing, reading and writing again.
        zweiter.remove("HAND");
        bag.remove("HAND");
        QCOMPARE(zweiter.keys(), bag.keys());
        for (const QString& k : bag.keys())
            QVERIFY2(zweiter.ReadProperty(k) == bag.ReadProperty(k), qPrintable(k));
    }

    // What a bag without a key gives, against what a new button has.
    void sackOhneSchluessel()
    {
        // Missing keys give other values than the constructor: Windows32Bit instead of WindowsXP,
        // mask colour 0xC0C0C0 instead of 0xFFFFFF, and an empty caption. The hover colours follow
        // the normal ones.
        ZTXPButton leer;
        leer.ReadProperties(PropertyBag());
        QCOMPARE(leer.ButtonType(), int(Windows32Bit));
        QCOMPARE(leer.BackColor(), TranslateColor(0x8000000F));
        QCOMPARE(leer.BackOver(), leer.BackColor());
        QCOMPARE(leer.ForeColor(), TranslateColor(0x80000012));
        QCOMPARE(leer.ForeOver(), leer.ForeColor());
        QCOMPARE(leer.MaskColor(), 0xC0C0C0u);
        QCOMPARE(leer.Caption(), QString());
        QVERIFY(leer.PictureNormal().isNull());

        ZTXPButton b;
        // Keys are found regardless of case. Since no hover colours are given, BackOver takes the
        // 0x336699 just read and ForeOver the 0x0000FF.
        b.ReadProperties(PropertyBag{{"bcol", 0x336699}, {"fcol", 0x0000FF}, {"btype", 9}});
        QCOMPARE(b.BackColor(), 0x336699u);
        QCOMPARE(b.BackOver(), 0x336699u);
        QCOMPARE(b.ForeOver(), 0x0000FFu);
        QCOMPARE(b.ButtonType(), int(OfficeXP));

        // A key that cannot be read leaves its property as it was.
        ZTXPButton c;
        // A present but unreadable key is not treated like a missing one: MaskColor stays at the
        // constructor's 0xFFFFFF and does not become 0xC0C0C0.
        c.ReadProperties(PropertyBag{{"BTYPE", "Windows XP?"}, {"MCOL", QVariantList()}});
        QCOMPARE(c.ButtonType(), int(WindowsXP));
        QCOMPARE(c.MaskColor(), 0xFFFFFFu);

        // ImageIndex 0 is not stored; an empty picture neither.
        PropertyBag bag;
        ZTXPButton().WriteProperties(bag);
        QVERIFY(!bag.contains("ImageIndex"));
        QVERIFY(!bag.contains("PICN") && !bag.contains("PICH") && !bag.contains("MICON"));
        // The 25 keys of sackRundreise less ImageIndex and the three pictures.
        QCOMPARE(bag.count(), 21);
    }

    // Each let tells its tag; the saved picture tag is used for the hover picture too.
    void eigenschaftMeldungen()
    {
        ZTXPButton b;
        QSignalSpy spy(&b, &ZTXPButton::propertyChanged);
        QImage p(8, 8, QImage::Format_RGB32);
        p.fill(Qt::black);
        b.setBackColor(1);
        b.setBackOver(2);
        b.setForeColor(3);
        b.setForeOver(4);
        b.setMaskColor(5);
        b.setButtonType(7);
        b.setCaption("x");
        b.setEnabled(false);
        b.setFont(QFont());
        b.setColorScheme(3);
        b.setShowFocusRect(false);
        b.setMousePointer(11);
        b.setMouseIcon(p);
        b.setSoftBevel(true);
        b.setPictureNormal(p);
        b.setPictureOver(p);
        b.setPicturePosition(2);
        b.setUseMaskColor(false);
        b.setUseGreyscale(true);
        b.setSpecialEffect(1);
        b.setCheckBoxBehaviour(true);
        b.setValue(true);
        b.setImageIndex(3);
        b.setUrl("http://x");
        b.setFontBold(true); // the font members tell nothing
        // The 24 setters above setFontBold must each give exactly one tag, in the order of the
        // calls. An extra signal from a side effect would shift the list.
        QStringList tags;
        for (const auto& args : spy)
            tags << args.at(0).toString();
        QCOMPARE(tags, QStringList({"BCOL", "BCOLO", "FCOL", "FCOLO", "MCOL", "BTYPE", "TX", "ENAB", "FONT", "COLTYPE",
                                    "FOCUSR", "MPTR", "MICON", "SOFT", "PICN", "PICH", "PICPOS", "UMCOL", "NGREY", "FX",
                                    "CHECK", "VALUE", "ImageIndex", "URL"}));
    }

    void entwurfUndLaufzeit()
    {
        // At run time the normal colours leave the hover colours alone, and JavaMetal does not
        // touch the font.
        ZTXPButton lauf;
        lauf.setBackColor(0x112233);
        lauf.setForeColor(0x445566);
        QCOMPARE(lauf.BackOver(), 0xFFFFFFu);
        QCOMPARE(lauf.ForeOver(), 0xFF0000u);
        lauf.setButtonType(JavaMetal);
        QVERIFY(!lauf.FontBold());

        ZTXPButton entwurf;
        // In design mode setting a normal colour sets its hover colour too, and choosing JavaMetal
        // makes the font bold.
        entwurf.setDesignMode(true);
        entwurf.setBackColor(0x112233);
        entwurf.setForeColor(0x445566);
        QCOMPARE(entwurf.BackOver(), 0x112233u);
        QCOMPARE(entwurf.ForeOver(), 0x445566u);
        entwurf.setButtonType(JavaMetal);
        QVERIFY(entwurf.FontBold());
    }

    void zugriffstasten_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("einfach") << "&Datei" << "d";
        QTest::newRow("gross in der Mitte") << "Rück&Sichern" << "s";
        QTest::newRow("nur doppelt") << "A&&B" << "";
        // A doubled & stands for the character itself and is skipped as a pair, so the single one
        // before C gives the key.
        QTest::newRow("doppelt dann einfach") << "A&&B&C" << "c";
        // An & with no character after it gives no key.
        QTest::newRow("am Ende") << "Ende&" << "";
        QTest::newRow("zweimal doppelt") << "A&&B&&C" << "";
        QTest::newRow("doppelt dann am Ende") << "A&&B&" << "";
        QTest::newRow("zu kurz") << "&" << "";
        // Lower-casing has to work beyond ASCII as well.
        QTest::newRow("Umlaut") << "&Übernehmen" << "ü";
    }
    void zugriffstasten()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        const QChar k = AccessKeyOfCaption(caption);
        // A null QChar would make a string of one NUL character, which is not equal to the empty
        // text in the table, so it is turned into an empty string first.
        QCOMPARE(k.isNull() ? QString() : QString(k), key);
    }

    void zugriffstasteKlickt()
    {
        Fenster f;
        f.b[1]->setCaption(QStringLiteral("&Sichern"));
        f.b[2]->setCaption(QStringLiteral("&Hilfe"));
        f.b[2]->setEnabled(false);
        Protokoll p1(f.b[1]), p2(f.b[2]);
        // The key goes to the window, not to the button, as an access key must work wherever the
        // focus is. The button reports only a Click, with no key or mouse events.
        QTest::keyClick(&f.w, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(p1.e, QStringList({"Click"}));
        QTest::keyClick(&f.w, Qt::Key_H, Qt::AltModifier);
        QVERIFY(p2.e.isEmpty());
        // A new caption takes the old key away.
        f.b[1]->setCaption(QStringLiteral("Sichern"));
        QTest::keyClick(&f.w, Qt::Key_S, Qt::AltModifier);
        // Still the one Click from before the caption changed.
        QCOMPARE(p1.e.size(), 1);
    }

    // Which events and looks each way of pressing gives.
    void maus_data()
    {
        QTest::addColumn<int>("knopf");
        QTest::addColumn<bool>("losDraussen");
        // The look while the button is held: 2 is pressed, 0 is normal.
        QTest::addColumn<int>("zustandGedrueckt");
        QTest::addColumn<QStringList>("ereignisse");
        QTest::newRow("links") << int(Qt::LeftButton) << false << 2 << QStringList({"MouseDown 1", "MouseUp 1", "Click"});
        // The numbers in the events are 1 for left, 2 for right and 4 for middle. The right button
        // is reported but does not press the button in.
        QTest::newRow("rechts") << int(Qt::RightButton) << false << 0 << QStringList({"MouseDown 2", "MouseUp 2"});
        // The middle button presses the button in, yet its release gives no Click.
        QTest::newRow("mitte") << int(Qt::MiddleButton) << false << 2 << QStringList({"MouseDown 4", "MouseUp 4"});
        // The release still reaches the button that was pressed, so MouseUp comes, but outside the
        // button it does not count as a Click.
        QTest::newRow("links, los draussen") << int(Qt::LeftButton) << true << 2 << QStringList({"MouseDown 1", "MouseUp 1"});
    }
    void maus()
    {
        QFETCH(int, knopf);
        QFETCH(bool, losDraussen);
        QFETCH(int, zustandGedrueckt);
        QFETCH(QStringList, ereignisse);
        Fenster f;
        ZTXPButton* b = f.b[0];
        b->setUrl(QStringLiteral("https://example.org/"));
        m_urls.opened.clear();
        Protokoll p(b);
        const auto k = Qt::MouseButton(knopf);
        QTest::mousePress(b, k, {}, QPoint(20, 10));
        QCOMPARE(b->lastDrawnState(), zustandGedrueckt);
        QTest::mouseRelease(b, k, {}, losDraussen ? QPoint(200, 10) : QPoint(20, 10));
        QCOMPARE(b->lastDrawnState(), 0);
        QCOMPARE(p.ohneBewegung(), ereignisse);
        // The address is opened exactly in the rows that expect a Click: contains() gives 1 or 0,
        // which is the number of addresses.
        QCOMPARE(m_urls.opened.size(), int(ereignisse.contains("Click")));
    }

    void doppelklickEinClick()
    {
        Fenster f;
        Protokoll p(f.b[0]);
        // As Qt delivers a double click to widgets: press, release, press, double click, release.
        const QPointF pos(20, 10);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                               QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = t != QEvent::MouseButtonRelease;
            QMouseEvent e(t, pos, f.b[0]->mapToGlobal(pos), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(f.b[0], &e);
        }
        // The second press and the double click together give one MouseDown, and the last release
        // gives no second Click.
        QCOMPARE(p.ohneBewegung(), QStringList({"MouseDown 1", "MouseUp 1", "Click", "MouseDown 1", "MouseUp 1"}));
        // A double click that comes without its press acts as that press.
        p.e.clear();
        QTest::mouseDClick(f.b[0], Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(p.ohneBewegung(), QStringList({"MouseDown 1"}));
        // No release is expected here, so the button stays drawn as pressed.
        QCOMPARE(f.b[0]->lastDrawnState(), 2);
    }

    void checkModus()
    {
        Fenster f;
        ZTXPButton* b = f.b[0];
        b->setCheckBoxBehaviour(true);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(b->Value());
        // In check box mode a set Value keeps the pressed look after the release; the second click
        // clears both.
        QCOMPARE(b->lastDrawnState(), 2);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(!b->Value());
        QCOMPARE(b->lastDrawnState(), 0);
    }

    // Setting Value at run time clicks; a Click handler that sets Value does not click again.
    void valueKlick()
    {
        ZTXPButton b;
        int clicks = 0;
        connect(&b, &ZTXPButton::Click, [&] {
            ++clicks;
            // The first setValue(true) raises a Click, and this line sets Value back to false from
            // inside the handler. If that raised a Click as well, the two would call each other
            // without end.
            b.setValue(!b.Value());
        });
        b.setValue(true);
        QCOMPARE(clicks, 1);
        QVERIFY(!b.Value());
        b.setCheckBoxBehaviour(true);
        b.setValue(true);
        // Check box mode changes nothing about this: one more Click from outside, none from the
        // handler.
        QCOMPARE(clicks, 2);
        b.setDesignMode(true);
        b.setValue(true);
        // In design mode setting Value raises no Click, so the count stays at 2.
        QCOMPARE(clicks, 2);
    }

    void leertaste()
    {
        Fenster f;
        ZTXPButton* b = f.b[0];
        b->setUrl(QStringLiteral("https://example.org/"));
        b->setCheckBoxBehaviour(true);
        b->setFocus();
        QTRY_VERIFY(b->hasFocus());
        m_urls.opened.clear();
        Protokoll p(b);
        QTest::keyPress(b, Qt::Key_Space);
        QCOMPARE(b->lastDrawnState(), 2);
        QTest::keyRelease(b, Qt::Key_Space);
        // The Click comes only after the release, behind KeyUp. No mouse is involved, so the whole
        // log can be compared.
        QCOMPARE(p.e, QStringList({"KeyDown 32", "KeyPress 32", "KeyUp 32", "Click"}));
        QVERIFY(b->Value());
        // A Click from the keyboard does not open the address; in maus the same address is opened
        // by the mouse.
        QVERIFY(m_urls.opened.isEmpty());

        // Space released after another key raises nothing.
        p.e.clear();
        QTest::keyPress(b, Qt::Key_Space);
        // Another key in between cancels the pending press, so Value keeps the true it got from
        // the first Click.
        QTest::keyPress(b, Qt::Key_A);
        QTest::keyRelease(b, Qt::Key_Space);
        QVERIFY(!p.e.contains("Click"));
        QVERIFY(b->Value());
    }

    void pfeiltasten()
    {
        Fenster f;
        // Starts in the middle and goes 1, 2, 1, 0, 1: Right and Down lead to the next button,
        // Left and Up to the previous one.
        f.b[1]->setFocus();
        QTRY_VERIFY(f.b[1]->hasFocus());
        QTest::keyClick(f.b[1], Qt::Key_Right);
        QTRY_VERIFY(f.b[2]->hasFocus());
        QTest::keyClick(f.b[2], Qt::Key_Up);
        QTRY_VERIFY(f.b[1]->hasFocus());
        QTest::keyClick(f.b[1], Qt::Key_Left);
        QTRY_VERIFY(f.b[0]->hasFocus());
        QTest::keyClick(f.b[0], Qt::Key_Down);
        QTRY_VERIFY(f.b[1]->hasFocus());
    }

    // A KeyDown handler that sets KeyCode 0 takes the key from the button.
    void keyDownHandlerNimmtTaste()
    {
        Fenster f;
        // The middle button has a neighbour on both sides, so keeping the focus can only mean that
        // the arrow keys were taken away.
        ZTXPButton* b = f.b[1];
        // Connected before the Protokoll, so the log notes the code 0 and not the real key.
        connect(b, &ZTXPButton::KeyDown, [](ZTXPKeyArgs& a) { a.KeyCode = 0; });
        Protokoll p(b);
        b->setFocus();
        QTRY_VERIFY(b->hasFocus());
        QTest::keyClick(b, Qt::Key_Space);
        QTest::keyClick(b, Qt::Key_Right);
        QTest::keyClick(b, Qt::Key_Left);
        QVERIFY(b->hasFocus());
        QVERIFY(!p.e.contains("Click"));
        QCOMPARE(b->lastDrawnState(), 0);
    }

    void hover()
    {
        Fenster f;
        ZTXPButton* b = f.b[1];
        Protokoll p(b);
        // The pointer is first placed away from the button, so that the next move really enters
        // it.
        QTest::mouseMove(&f.w, QPoint(2, 2));
        QTest::mouseMove(b, QPoint(10, 10));
        QTRY_VERIFY(b->isHovered());
        // The move is reported before the entering.
        QCOMPARE(p.e, QStringList({"MouseMove", "MouseOver"}));
        // Taken after the entering, so that only the moves inside are measured.
        const int gezeichnet = b->redrawCount();
        QTest::mouseMove(b, QPoint(30, 12));
        QTest::mouseMove(b, QPoint(40, 14));
        QCOMPARE(p.e.count("MouseOver"), 1);
        // One move on entering and two inside.
        QCOMPARE(p.e.count("MouseMove"), 3);
        QCOMPARE(b->redrawCount(), gezeichnet); // moving inside costs no drawing
        QTest::mouseMove(f.b[2], QPoint(10, 10));
        QTRY_VERIFY(!b->isHovered());
        QCOMPARE(p.e.count("MOUSEOUT"), 1);
        QCOMPARE(p.e.count("MouseOver"), 1);
    }

    void webAdressen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("geoeffnet");
        QTest::newRow("http") << "http://example.org/datora" << true;
        // The scheme is accepted in capitals too.
        QTest::newRow("https") << "HTTPS://example.org/" << true;
        QTest::newRow("mailto") << "mailto:info@example.org" << true;
        QTest::newRow("Datei") << "file:///usr/bin/xterm" << false;
        QTest::newRow("Programm") << "/usr/bin/xterm" << false;
        QTest::newRow("Windows-Programm") << "C:\\Windows\\notepad.exe" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://example.org/" << false;
        // With a single slash the address has a path but no host, and is refused although the
        // scheme is http.
        QTest::newRow("http ohne Host") << "http:/etc/passwd" << false;
    }
    void webAdressen()
    {
        QFETCH(QString, url);
        QFETCH(bool, geoeffnet);
        Fenster f;
        f.b[0]->setUrl(url);
        m_urls.opened.clear();
        int clicks = 0;
        connect(f.b[0], &ZTXPButton::Click, [&] { ++clicks; });
        QTest::mouseClick(f.b[0], Qt::LeftButton, {}, QPoint(20, 10));
        // A refused address does not suppress the Click; only the opening is left out.
        QCOMPARE(clicks, 1);
        QCOMPARE(m_urls.opened.size(), geoeffnet ? 1 : 0);
    }

    // Nothing is drawn while hidden, after DisableRefresh or at height 0.
    void zeichnenNurWennSichtbar()
    {
        ZTXPButton b;
        const int vorher = b.redrawCount();
        b.setCaption(QStringLiteral("Neu"));
        QCOMPARE(b.redrawCount(), vorher);
        // The button was never shown, so a new caption draws nothing, while an explicit Refresh
        // draws even then.
        b.Refresh();
        QCOMPARE(b.redrawCount(), vorher + 1);
        b.DrawButton(0, false);
        QCOMPARE(b.redrawCount(), vorher + 1); // nothing changed, nothing asked for
        // State 2 differs from the state drawn last, so this call draws although the second
        // argument does not force it.
        b.DrawButton(2, false);
        QCOMPARE(b.redrawCount(), vorher + 2);
        b.DisableRefresh();
        b.setCaption(QStringLiteral("Alt"));
        QCOMPARE(b.redrawCount(), vorher + 2);
        // Drawing is stopped by DisableRefresh at this point. The next count is read only after
        // Refresh and resize, so whatever these two draw stays out of the comparison.
        b.Refresh();
        b.resize(127, 0);
        const int flach = b.redrawCount();
        // At height 0 even a forced call with a state of its own draws nothing.
        b.DrawButton(2, true);
        QCOMPARE(b.redrawCount(), flach);
    }
};

QTEST_MAIN(TstLumeq)
#include "tst_lumeq.moc"
