// What an OLE field holds (the embedded file's header), the safe file name of its copy, the
// refusal of programs and scripts, and how a picture element reads its alignment and frame.
#include "maskwindow/MaskenBilder.h"
#include "maskwindow/Objektdatei.h"

#include <QTest>

Q_DECLARE_METATYPE(Objektart)

namespace {

const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
const QByteArray kElf = QByteArray::fromHex("7f454c4602010100000000000000000003003e00");
const QByteArray kPe = QByteArray("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xff\xff", 14);
const QByteArray kPdf = QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");

} // namespace

class TestObjektdatei : public QObject {
    Q_OBJECT
private slots:
    void hinUndZurueck()
    {
        QByteArray inhalt("a\0b\r\n\xff", 6);
        const QByteArray feld = ObjektSchreiben({QString::fromUtf8("Angebot März.pdf"), QStringLiteral("application/pdf"), inhalt});
        const auto objekt = ObjektLesen(feld);
        QVERIFY(objekt);
        QCOMPARE(objekt->Dateiname, QString::fromUtf8("Angebot März.pdf"));
        QCOMPARE(objekt->MimeTyp, QStringLiteral("application/pdf"));
        QCOMPARE(objekt->Inhalt, inhalt);
        QCOMPARE(ObjektartVon(feld), Objektart::Eingebettet);
        // An empty file is an object too.
        QCOMPARE(ObjektLesen(ObjektSchreiben({QStringLiteral("leer.txt"), QStringLiteral("text/plain"), {}}))->Inhalt, QByteArray());
        // A name with folders keeps only its last part.
        QCOMPARE(ObjektLesen(ObjektSchreiben({QStringLiteral("../../x/brief.odt"), {}, inhalt}))->Dateiname,
                 QStringLiteral("brief.odt"));
    }

    void fremdeInhalte_data()
    {
        QTest::addColumn<QByteArray>("feld");
        QTest::addColumn<Objektart>("art");
        const QByteArray gut = ObjektSchreiben({QStringLiteral("a.txt"), QStringLiteral("text/plain"), QByteArray("Hallo")});
        QTest::newRow("leer") << QByteArray() << Objektart::Leer;
        QTest::newRow("Jet-OLE-Objekt") << QByteArray::fromHex("151c2f0000000200000008000000ffffffff5061636b61676500") << Objektart::Fremd;
        QTest::newRow("Bild") << kPng << Objektart::Fremd;
        QTest::newRow("Kennung allein") << QByteArray("DTRAOBJ\x01", 8) << Objektart::Fremd;
        QTest::newRow("ein Byte zu wenig") << gut.chopped(1) << Objektart::Fremd;
        QTest::newRow("ein Byte zu viel") << gut + "x" << Objektart::Fremd;
        QTest::newRow("andere Version") << QByteArray(gut).replace(7, 1, "\x02") << Objektart::Fremd;
        QTest::newRow("Name zu lang") << QByteArray(gut).replace(8, 2, QByteArray("\xff\x00", 2)) << Objektart::Fremd;
    }
    void fremdeInhalte()
    {
        QFETCH(QByteArray, feld);
        QFETCH(Objektart, art);
        QCOMPARE(ObjektartVon(feld), art);
    }

    void sichererDateiname_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sicher");
        QTest::newRow("schlicht") << QStringLiteral("Brief.odt") << QStringLiteral("Brief.odt");
        QTest::newRow("Ordner") << QStringLiteral("../../etc/passwd") << QStringLiteral("passwd");
        QTest::newRow("Windows-Pfad") << QStringLiteral("C:\\Daten\\Rechnung.xls") << QStringLiteral("Rechnung.xls");
        QTest::newRow("leer") << QString() << QStringLiteral("Objekt");
        QTest::newRow("zwei Punkte") << QStringLiteral("a/..") << QStringLiteral("Objekt");
        QTest::newRow("Steuerzeichen") << QStringLiteral("a\nb\x01.txt") << QStringLiteral("ab.txt");
        QTest::newRow("Ordner am Ende") << QStringLiteral("x/") << QStringLiteral("Objekt");
    }
    void sichererDateiname()
    {
        QFETCH(QString, name);
        QFETCH(QString, sicher);
        QCOMPARE(SichererDateiname(name), sicher);
    }

    void langerNameBehaeltEndung()
    {
        const QString lang = QString(300, QChar(0x00E4)) + QStringLiteral(".pdf");
        const QString sicher = SichererDateiname(lang);
        QVERIFY(sicher.toUtf8().size() <= 200);
        QVERIFY(sicher.endsWith(QStringLiteral(".pdf")));
    }

    void programmeErkannt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<bool>("markiert");
        QTest::addColumn<bool>("programm");
        QTest::newRow("ELF") << QStringLiteral("werkzeug") << kElf << false << true;
        QTest::newRow("ELF als Bild benannt") << QStringLiteral("foto.png") << kElf << false << true;
        QTest::newRow("Windows-Programm") << QStringLiteral("setup.exe") << kPe << false << true;
        QTest::newRow("Skript") << QStringLiteral("notiz.txt") << QByteArray("#!/bin/sh\nrm -rf ~\n") << false << true;
        QTest::newRow("Starter") << QStringLiteral("x.desktop") << QByteArray("[Desktop Entry]\nExec=sh\n") << false << true;
        QTest::newRow("Batch") << QStringLiteral("start.bat") << QByteArray("@echo off\r\n") << false << true;
        QTest::newRow("markiert, ohne Dokument") << QStringLiteral("lauf") << QByteArray("\x01\x02\x03\x04", 4) << true << true;
        QTest::newRow("markierter Text") << QStringLiteral("liesmich") << QByteArray("echo hallo\n") << true << true;
        QTest::newRow("PDF") << QStringLiteral("Angebot.pdf") << kPdf << false << false;
        QTest::newRow("markiertes PDF") << QStringLiteral("Angebot.pdf") << kPdf << true << false;
        QTest::newRow("Bild") << QStringLiteral("foto.png") << kPng << false << false;
        QTest::newRow("Text") << QStringLiteral("liesmich.txt") << QByteArray("Hallo\n") << false << false;
    }
    void programmeErkannt()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, inhalt);
        QFETCH(bool, markiert);
        QFETCH(bool, programm);
        QCOMPARE(IstAusfuehrbar(name, inhalt, markiert), programm);
    }

    void bildausrichtungUndRahmen_data()
    {
        QTest::addColumn<QString>("teil");
        QTest::addColumn<int>("aussehen");
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("stil");
        QTest::addColumn<qlonglong>("farbe");  // -1: none
        QTest::newRow("leer") << QString() << 3 << -1 << -1 << -1LL;
        QTest::newRow("0 Ohne") << QStringLiteral("0") << 0 << -1 << -1 << -1LL;
        QTest::newRow("1 Hervortretend") << QStringLiteral("1") << 2 << -1 << -1 << -1LL;
        QTest::newRow("2 mit Rahmen") << QStringLiteral("2") << 2 << 4 << 1 << 0x80000012LL;
        QTest::newRow("4 Eingestanzt mit Rahmen") << QStringLiteral("4") << 3 << 4 << 1 << 0x80000012LL;
        QTest::newRow("5 Filet") << QStringLiteral("5") << 0 << 4 << 4 << -1LL;
        QTest::newRow("6 Rillen") << QStringLiteral("6") << 0 << 4 << 5 << -1LL;
        QTest::newRow("7 Schatten") << QStringLiteral("7") << 3 << 4 << 6 << -1LL;
        QTest::newRow("8 Win95") << QStringLiteral("8") << 4 << -1 << -1 << -1LL;
        QTest::newRow("9 Win95") << QStringLiteral("9") << 5 << -1 << -1 << -1LL;
        QTest::newRow("12 bleibt") << QStringLiteral("12") << 12 << -1 << -1 << -1LL;
    }
    void bildausrichtungUndRahmen()
    {
        QFETCH(QString, teil);
        QFETCH(int, aussehen);
        QFETCH(int, breite);
        QFETCH(int, stil);
        QFETCH(qlonglong, farbe);
        const auto r = RahmenstilAusTeil(teil);
        QVERIFY(r);
        QCOMPARE(r->Aussehen, aussehen);
        QCOMPARE(r->Breite, breite);
        QCOMPARE(r->Stil, stil);
        QCOMPARE(r->Farbe ? qlonglong(*r->Farbe) : -1LL, farbe);
    }

    void keineZahlLaesstDenRahmen()
    {
        QVERIFY(!RahmenstilAusTeil(QStringLiteral("x")));
        QCOMPARE(BildAusrichtungAusTeil(QString()), std::optional<int>(9));
        QCOMPARE(BildAusrichtungAusTeil(QStringLiteral("11")), std::optional<int>(11));
        QVERIFY(!BildAusrichtungAusTeil(QStringLiteral("Gestreckt")));
    }
};

QTEST_MAIN(TestObjektdatei)
#include "tst_objektdatei.moc"
