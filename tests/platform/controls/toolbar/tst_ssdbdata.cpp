// The record navigator: which part lies under a point, and which signal a click gives.
#include "SSDBData.h"

#include <QSignalSpy>
#include <QTest>

// Asks the control where its parts lie and feeds those points back, through ButtonFromPoint or as
// simulated mouse events, so the tests hold for whatever pixel sizes the layout picks. Each test
// makes its own control and gives it its sizeHint before it looks up points. Caption text and
// hidden buttons move the layout, so rectangles are read again after such a change. The click test
// is driven by a table that pairs a button code with the text of its signal.
class TstSSDBData : public QObject {
    Q_OBJECT
private slots:
    void everyButtonHasItsCode()
    {
        SSDBData nav;
        nav.resize(nav.sizeHint());
        QSet<int> seen;
        for (int code = SSDBData::kFirstButton; code <= SSDBData::kLastButton; ++code) {
            const QRect r = nav.buttonRect(code);
            QVERIFY2(!r.isEmpty(), qPrintable(QString::number(code)));
            QCOMPARE(nav.ButtonFromPoint(r.center().x(), r.center().y()), code);
            // Edges belong to the button too.
            QCOMPARE(nav.ButtonFromPoint(r.left(), r.top()), code);
            // QRect::right() is the last pixel inside, left + width - 1. A button from 10 with
            // width 20 has right() 29; 29.5 still lies in that pixel and has to count, so the hit
            // test must not compare the double with right() itself.
            QCOMPARE(nav.ButtonFromPoint(r.right() + 0.5, r.bottom() + 0.5), code);
            seen.insert(code);
        }
        // The set holds the loop's own codes, so this pins how many there are: a button added to
        // or taken out of the range fails here.
        QCOMPARE(seen.size(), 16);
        const QRect c = nav.captionRect();
        QCOMPARE(nav.ButtonFromPoint(c.center().x(), c.center().y()), int(SSDBData::PartCaption));
        // The gap between the last move button and the edit group, and the frame.
        const QRect last = nav.buttonRect(SSDBData::ButtonLast);
        // right() + 3 is the third pixel beyond the button, so the gap has to be at least three
        // wide.
        QCOMPARE(nav.ButtonFromPoint(last.right() + 3, last.center().y()), int(SSDBData::PartFrame));
        QCOMPARE(nav.ButtonFromPoint(0, 0), int(SSDBData::PartFrame));
        // Frame and none part at the widget's border: (0, 0) is its first pixel, -1 lies outside,
        // and height() + 2 is past the last row, height() - 1.
        QCOMPARE(nav.ButtonFromPoint(-1, 5), int(SSDBData::PartNone));
        QCOMPARE(nav.ButtonFromPoint(5, nav.height() + 2), int(SSDBData::PartNone));
    }

    // The caption grows with its text, the buttons behind it move on; short texts keep the width.
    void captionGrowsWithItsText()
    {
        QWidget fenster;
        auto* nav = new SSDBData(&fenster);
        nav->resize(nav->sizeHint());
        const int breite = nav->captionRect().width();
        const int naechster = nav->buttonRect(SSDBData::ButtonNext).left();
        nav->setCaption(QStringLiteral("Datensatz 1 von 3"));
        QCOMPARE(nav->captionRect().width(), breite);
        const QString lang = QStringLiteral("Datensatz 1.000.000 von 1.000.000 (gefiltert)");
        nav->setCaption(lang);
        const QFontMetrics fm(nav->font());
        QVERIFY(nav->captionRect().width() >= fm.horizontalAdvance(lang) + 8);
        QVERIFY(nav->buttonRect(SSDBData::ButtonNext).left() > nav->captionRect().right());
        QVERIFY(nav->buttonRect(SSDBData::ButtonNext).left() > naechster);
        // No resize follows setCaption in this test, so the control has to take its new hinted
        // width by itself.
        QCOMPARE(nav->width(), nav->sizeHint().width());
        const QRect c = nav->captionRect();
        QCOMPARE(nav->ButtonFromPoint(c.right() - 1, c.center().y()), int(SSDBData::PartCaption));
    }

    void clicksGiveTheButtonsSignals_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("erster") << 3 << QByteArray(SIGNAL(MoveFirst()));
        QTest::newRow("letzter") << 4 << QByteArray(SIGNAL(MoveLast()));
        QTest::newRow("seite zurück") << 5 << QByteArray(SIGNAL(MovePreviousPage()));
        QTest::newRow("seite vor") << 6 << QByteArray(SIGNAL(MoveNextPage()));
        QTest::newRow("zurück") << 7 << QByteArray(SIGNAL(MovePrevious()));
        QTest::newRow("vor") << 8 << QByteArray(SIGNAL(MoveNext()));
        QTest::newRow("neu") << 9 << QByteArray(SIGNAL(AddNew()));
        QTest::newRow("zurücksetzen") << 10 << QByteArray(SIGNAL(CancelUpdate()));
        QTest::newRow("speichern") << 11 << QByteArray(SIGNAL(Update()));
        QTest::newRow("löschen") << 12 << QByteArray(SIGNAL(Delete()));
        QTest::newRow("suche vor") << 13 << QByteArray(SIGNAL(FindNext()));
        QTest::newRow("suche zurück") << 14 << QByteArray(SIGNAL(FindPrevious()));
        QTest::newRow("suche") << 15 << QByteArray(SIGNAL(Find()));
        QTest::newRow("lesezeichen setzen") << 16 << QByteArray(SIGNAL(BookmarkSet()));
        QTest::newRow("lesezeichen löschen") << 17 << QByteArray(SIGNAL(BookmarkDelete()));
        QTest::newRow("zu lesezeichen") << 18 << QByteArray(SIGNAL(BookmarkGoto()));
    }
    void clicksGiveTheButtonsSignals()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, signal);
        SSDBData nav;
        nav.resize(nav.sizeHint());
        QSignalSpy any(&nav, &SSDBData::ButtonClicked);
        // A signature the control lacks leaves this spy unconnected, and its count of 0 then fails
        // the row.
        QSignalSpy own(&nav, signal.constData());
        QTest::mouseClick(&nav, Qt::LeftButton, {}, nav.buttonRect(code).center());
        QCOMPARE(own.count(), 1);
        QCOMPARE(any.count(), 1);
        QCOMPARE(any.at(0).at(0).toInt(), code);

        // Disabled: no signal. Pressed on one button, released on another: none either.
        nav.setButtonEnabled(code, false);
        QTest::mouseClick(&nav, Qt::LeftButton, {}, nav.buttonRect(code).center());
        // The spy counts over the whole test, so 1 still means the first click alone.
        QCOMPARE(any.count(), 1);
        nav.setButtonEnabled(code, true);
        // The release must land on a different button: code 3 takes 4, the others take 3.
        const int other = code == 3 ? 4 : 3;
        QTest::mousePress(&nav, Qt::LeftButton, {}, nav.buttonRect(code).center());
        QTest::mouseRelease(&nav, Qt::LeftButton, {}, nav.buttonRect(other).center());
        QCOMPARE(any.count(), 1);
    }

    void hiddenButtonsCloseUp()
    {
        SSDBData nav;
        const int breit = nav.sizeHint().width();
        for (int code : {16, 17, 18})
            nav.setButtonVisible(code, false);
        QVERIFY(nav.sizeHint().width() < breit);
        QVERIFY(nav.buttonRect(16).isNull());
        nav.resize(nav.sizeHint());
        const QRect find = nav.buttonRect(SSDBData::ButtonFindNext);
        QCOMPARE(nav.ButtonFromPoint(find.center().x(), find.center().y()), int(SSDBData::ButtonFindNext));
    }

    void mouseMoveReportsThePosition()
    {
        SSDBData nav;
        nav.resize(nav.sizeHint());
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QSignalSpy spy(&nav, &SSDBData::MouseMove);
        const QPoint p = nav.buttonRect(SSDBData::ButtonNext).center();
        QTest::mouseMove(&nav, p);
        // Move events arrive through the event loop, so this waits, and more than one may come;
        // the last is checked below.
        QTRY_VERIFY(spy.count() >= 1);
        QCOMPARE(nav.ButtonFromPoint(spy.last().at(2).toDouble(), spy.last().at(3).toDouble()), int(SSDBData::ButtonNext));
    }
};

QTEST_MAIN(TstSSDBData)
#include "tst_ssdbdata.moc"
