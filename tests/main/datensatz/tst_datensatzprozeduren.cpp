// The shared record procedures: copying a record by template, the F3 launcher with and without
// a search dialog, and the picture element's menu.
#include "../tableview/Kundendatenbank.h"

#include "C1Elastic.h"
#include "Meldungen.h"
#include "mainwindow/frmMain.h"
#include "startup/Datensatzprozeduren.h"
#include "startup/GrafikMenue.h"
#include "queries/frmF3Suche.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <QTimer>

class TestDatensatzprozeduren : public QObject {
    Q_OBJECT
    std::unique_ptr<Kundendatenbank> m_db;
    dao::RecordsetPtr m_rs;

private slots:
    void init()
    {
        // The German default locale matters for the copied record, where 100.5 is expected as
        // "100,5"; the templates still give " 100.5" with a point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_db = std::make_unique<Kundendatenbank>();
        m_rs = gDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Kunden ORDER BY Nr"), dao::dbOpenDynaset);
    }
    void cleanup()
    {
        // The recordset is released before the database it was opened on.
        m_rs.reset();
        m_db.reset();
    }

    void vorlagen_data()
    {
        QTest::addColumn<QString>("vorlage");
        // Offset from the first record, as passed to Move: 0 is the first customer by Nr, 4 the
        // fifth.
        QTest::addColumn<int>("zeile");
        QTest::addColumn<QString>("text");
        QTest::newRow("zwei Zeilen") << "Kunde: {Name}<crlf>Ort: {Ort}" << 0 << QString::fromUtf8("Kunde: Müller\r\nOrt: Bonn");
        // Blanks inside the braces do not count as part of the field name.
        QTest::newRow("zweimal dasselbe Feld") << "{Name}/{ Name }" << 0 << QString::fromUtf8("Müller/Müller");
        QTest::newRow("Zahl mit Blank, Punkt") << "[{Umsatz}][{Punkte}]" << 0 << "[ 100.5][ 10]";
        // In the fifth record the number field comes out as " 0", with its leading blank, while
        // the text field gives nothing between the bars.
        QTest::newRow("Null als 0") << "{Umsatz}|{Notiz}|" << 4 << " 0||";
        QTest::newRow("unbekanntes Feld leer") << "a{Gibtsnicht}b" << 0 << "ab";
        QTest::newRow("ohne Platzhalter") << "nur Text<CRLF>" << 0 << "nur Text\r\n";
        // A brace that is never closed is no placeholder: the rest is kept as typed, though {Name}
        // before it is still filled.
        QTest::newRow("offene Klammer endet") << "{Name} {Ort" << 0 << QString::fromUtf8("Müller {Ort");
    }
    void vorlagen()
    {
        QFETCH(QString, vorlage);
        QFETCH(int, zeile);
        QFETCH(QString, text);
        m_rs->Move(zeile);
        QCOMPARE(DatensatzText(vorlage, *m_rs), text);
    }

    // Inserted values are not searched for placeholders again. With "{Ort}" stored as the name, a
    // second pass over the result would give "Bonn-Bonn".
    void wertImWertWirdNichtErsetzt()
    {
        m_rs->Edit();
        (*m_rs)["Name"].SetValue(QStringLiteral("{Ort}"));
        m_rs->Update();
        m_rs->MoveFirst();
        QCOMPARE(DatensatzText(QStringLiteral("{Name}-{Ort}"), *m_rs), QStringLiteral("{Ort}-Bonn"));
    }

    void ohneVorlageJedesFeldEineZeile()
    {
        // An empty template copies the field values alone, each ended by CR LF. The empty last
        // field still gets its line end, hence the two in a row.
        DatensatzKopieren(QString(), *m_rs);
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("1\r\nMüller\r\nBonn\r\n10\r\n100,5\r\n\r\n"));
    }

    void f3Suche()
    {
        // The same state goes through all three launches, so the checks after the last one rely on
        // what the second stored.
        SuchStatus zustand;
        // Without a stand-in the search dialog itself opens; its close box is a cancel.
        QTimer::singleShot(0, this, [] {
            // Runs inside the dialog's own event loop. It has to be queued before the launch,
            // which does not return until the dialog is closed.
            auto* d = qobject_cast<frmF3Suche*>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->close();
        });
        F3SucheStarten(zustand, nullptr, *m_rs);
        QVERIFY(!zustand.Aktion);
        int gesehenArt = -1;
        F3SuchdialogSetzen([&](SuchStatus& s, dao::Recordset&) {
            gesehenArt = s.SuchArt;
            s.Aktion = true;
            s.SuchArt = 2;
            s.Bedingung = QStringLiteral("Ort = 'Bonn'");
            s.Eingabe[2] = QStringLiteral(";@Bonn;Bonn@");
        });
        F3SucheStarten(zustand, nullptr, *m_rs);
        QCOMPARE(gesehenArt, 1);  // kind 0 is handed over as full text
        QVERIFY(zustand.Aktion);
        QCOMPARE(zustand.SuchArt, qint16(2));
        QCOMPARE(zustand.Bedingung, QStringLiteral("Ort = 'Bonn'"));
        // A cancel keeps everything but the flag.
        F3SuchdialogSetzen([](SuchStatus& s, dao::Recordset&) { s.Aktion = false; s.Bedingung = QStringLiteral("x"); });
        F3SucheStarten(zustand, nullptr, *m_rs);
        QVERIFY(!zustand.Aktion);
        QCOMPARE(zustand.Bedingung, QStringLiteral("Ort = 'Bonn'"));
        F3SuchdialogSetzen(nullptr);
    }

    void grafikMenue()
    {
        // The last part of a display entry is its check mark: for position 4 the centred entry has
        // 1 and the zoomed one 0.
        const QStringList eintraege = GrafikMenueEintraege(4, false);
        QCOMPARE(eintraege.size(), 12);
        QCOMPARE(eintraege[1], QString::fromUtf8("Grafik aus Zwischenablage &einfügen;;1"));
        QCOMPARE(eintraege[6], QStringLiteral("&zentriert anzeigen;;;1"));
        QCOMPARE(eintraege[7], QStringLiteral("gezoomt anzeigen;;;0"));

        frmMain haupt;
        C1Elastic panel;
        QPixmap bild(8, 8);
        bild.fill(Qt::red);
        panel.setPicture(bild);
        panel.setPicturePos(4);
        {
            // The script must exist before the menu is opened, and its block ends it before the
            // next one is set up.
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QStringLiteral("gezoomt anzeigen"));
            GrafikMenue(bild, panel, QStringLiteral("Bild aus Datenfeld: Foto"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QCOMPARE(panel.PicturePos(), 11);
        }
        // With a picture in the clipboard it is taken into both.
        QImage blau(4, 4, QImage::Format_RGB32);
        // At 4 x 4 this picture differs in size from the 8 x 8 one, so the sizes below show that
        // both were replaced.
        blau.fill(Qt::blue);
        QApplication::clipboard()->setImage(blau);
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QString::fromUtf8("Grafik aus Zwischenablage &einfügen"));
            GrafikMenue(bild, panel, QString());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QCOMPARE(bild.size(), QSize(4, 4));
            QCOMPARE(panel.Picture().size(), QSize(4, 4));
        }
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QString::fromUtf8("Grafik &löschen"));
            GrafikMenue(bild, panel, QString());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            // Deleting empties the caller's pixmap as well as the panel's picture.
            QVERIFY(bild.isNull());
            QVERIFY(panel.Picture().isNull());
        }
    }
};

QTEST_MAIN(TestDatensatzprozeduren)
#include "tst_datensatzprozeduren.moc"
