// What the mask window reads of a definition before it builds anything: the standard mask of a
// table, header keys, element kinds and parts, and the number conversions of header values.
#include "Dao.h"
#include "maskwindow/Maskentext.h"

#include <QLocale>
#include <QTest>

class TestMaskentext : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void standardmaske()
    {
        const QString text = StandardMaskenText(QStringLiteral("Notizen"),
                                                {{QStringLiteral("Name"), dao::dbText},
                                                 {QStringLiteral("Notiz"), dao::dbMemo},
                                                 {QStringLiteral("Bild"), dao::dbLongBinary},
                                                 {QStringLiteral("Aktiv"), dao::dbBoolean}},
                                                295);
        const QStringList zeilen = text.split(QStringLiteral("\r\n"));
        QCOMPARE(zeilen, QStringList({QStringLiteral("ZT-Maske: Standard-Maske Notizen"), QStringLiteral("Virtuell: 1"),
                                      QStringLiteral("Bedienelemente: oben"), QStringLiteral("Feldbeschriftung: 0;-500;7"),
                                      QStringLiteral("VideoleisteAnzeige: 1"), QStringLiteral("FunktionsleisteAnzeige: 1"),
                                      QStringLiteral("SQL: SELECT * From [Notizen]"),
                                      QStringLiteral("EingabeText: 0;Name;Name:;2500;100;4000;295"),
                                      QStringLiteral("EingabeTextMemo: 0;Notiz;Notiz:;2500;495;4000;885"),
                                      QStringLiteral("EingabeCheckbox: 0;Aktiv;Aktiv;2500;1480;4000;295"),
                                      QString::fromUtf8("Höhe: 1875"), QString()}));
        QVERIFY(StandardMaskenText(QStringLiteral("Meine Kunden"), {}, 295).contains(QStringLiteral("SQL: SELECT * From [Meine Kunden]\r\n")));
    }

    void kopfschluessel_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<int>("schluessel");
        QTest::newRow("gross") << "VIRTUELL" << int(Kopfschluessel::Virtuell);
        QTest::newRow("klein") << "virtuell" << int(Kopfschluessel::Virtuell);
        QTest::newRow("blank vor dem Doppelpunkt") << "Virtuell " << int(Kopfschluessel::Unbekannt);
        QTest::newRow("Umlaut") << QString::fromUtf8("Höhe") << int(Kopfschluessel::Hoehe);
        QTest::newRow("scharfes s") << QString::fromUtf8("Schriftgröße") << int(Kopfschluessel::Schriftgroesse);
        QTest::newRow("Element") << "EingabeText" << int(Kopfschluessel::Unbekannt);
    }
    void kopfschluessel()
    {
        QFETCH(QString, zeile);
        QFETCH(int, schluessel);
        QCOMPARE(int(KopfschluesselVon(zeile.toUpper())), schluessel);
    }

    void elementarten()
    {
        QCOMPARE(ElementartVon(QStringLiteral("EINGABETEXT")), Elementart::Text);
        QCOMPARE(ElementartVon(QStringLiteral("EINGABETEXTE")), Elementart::Unbekannt);
        QCOMPARE(TeileDerArt(Elementart::Zahl), 18);
        QCOMPARE(TeileDerArt(Elementart::Optionbox), 10);
        QCOMPARE(DurchgangDerArt(Elementart::Ole), 2);
        QCOMPARE(DurchgangDerArt(Elementart::Text), 1);
        QVERIFY(!FokusKandidat(Elementart::Anzeigetext));
        // Nine parts padded to fourteen; surplus parts dropped.
        const QStringList teile = ElementTeile(QStringLiteral(" 0 ;Name; Name: ;1;2;3;4;0;Tipp"), 14);
        QCOMPARE(teile.size(), 15);
        QCOMPARE(teile[1], QStringLiteral("0"));
        QCOMPARE(teile[3], QStringLiteral("Name:"));
        QCOMPARE(teile[14], QString());
        QCOMPARE(ElementTeile(QStringLiteral("1;2;3;4"), 2), QStringList({QString(), QStringLiteral("1"), QStringLiteral("2")}));
    }

    void zahlen()
    {
        QCOMPARE(FuehrendeZahl(QStringLiteral("1,5")), 1.0);
        QCOMPARE(FuehrendeZahl(QStringLiteral(" 1.5x")), 1.5);
        QCOMPARE(FuehrendeZahl(QStringLiteral("x")), 0.0);
        QCOMPARE(FuehrendeZahl(QStringLiteral("-2147483633")), -2147483633.0);
        double z = 0;
        QVERIFY(ZahlLesen(QStringLiteral("1,5"), z));
        QCOMPARE(z, 1.5);
        QVERIFY(!ZahlLesen(QStringLiteral("zehn"), z));
        int s = 7;
        QVERIFY(!SeiteLesen(QStringLiteral("a"), s));
        QCOMPARE(s, 7);
    }
};

QTEST_MAIN(TestMaskentext)
#include "tst_maskentext.moc"
