// The standard mask the mask window generates for a table, and the passes of the element kinds.
#include "Dao.h"
#include "Maskendatei.h"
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

    void elementarten()
    {
        QCOMPARE(DurchgangDerArt(AnzeigeOLE), 2);
        QCOMPARE(DurchgangDerArt(AnzeigeBild), 2);
        QCOMPARE(DurchgangDerArt(EingabeText), 1);
        QVERIFY(FokusKandidat(EingabeOptionbox));
        QVERIFY(!FokusKandidat(AnzeigeText));
        QVERIFY(!FokusKandidat(AnzeigeStatikbild));
    }
};

QTEST_MAIN(TestMaskentext)
#include "tst_maskentext.moc"
