// Journey: the demo from the recently used list, the customers in the data sheet, a name, a
// date and a memo with a line break changed by keys, a price in the articles; the row is left
// and the file holds what the sheet shows.
#include "Fahrer.h"

#include "tableview/frmTabelle.h"

class ReiseDatenblatt : public QObject {
    Q_OBJECT

private slots:
    void kundenAendern()
    {
        reise::Fahrer f;
        // A first run opens the demo from the command line and puts it into the list.
        QVERIFY(f.startenMitDemo());
        f.beenden();

        // The next day: the program comes up with the last database; the user closes it and
        // takes it again from the recently used list of the file menu.
        QVERIFY(f.starten({}));
        if (gDatenbank)
            QVERIFY(f.menue(QStringLiteral("Datei"), QStringLiteral("Schließen")));
        QVERIFY(!gDatenbank);
        QVERIFY2(f.menue(QStringLiteral("Datei"), QStringLiteral("1. ") + f.demo()), "Datei-Menü ohne die Demo");
        QVERIFY(f.warte([] { return frmZentrale::Instanz() != nullptr; }));

        QVERIFY(f.zentraleOeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden")));
        frmTabelle* blatt = nullptr;
        QVERIFY(f.warte([&] { return (blatt = f.fenster<frmTabelle>()) != nullptr; }));
        TDBGrid* g = blatt->Grid();
        const int nr = f.spalte(g, QStringLiteral("KundenNr")), name = f.spalte(g, QStringLiteral("Nachname")),
                  geb = f.spalte(g, QStringLiteral("Geburtstag")), bem = f.spalte(g, QStringLiteral("Bemerkung"));
        QVERIFY(nr >= 0 && name >= 0 && geb >= 0 && bem >= 0);
        const int zeile = f.zeileMit(g, nr, QStringLiteral("2"));
        QVERIFY(zeile >= 0);

        // The name: a click into the cell, the new text typed over it.
        f.klickeZelle(g, name, zeile);
        f.taste(Qt::Key_F2);
        f.taste(Qt::Key_A, Qt::ControlModifier);
        f.tippe(QStringLiteral("Hofmeister"));
        f.taste(Qt::Key_Tab);
        // The birthday, in the German form the sheet shows.
        f.klickeZelle(g, geb, zeile);
        f.taste(Qt::Key_F2);
        f.taste(Qt::Key_A, Qt::ControlModifier);
        f.tippe(QStringLiteral("17.04.1964"));
        f.taste(Qt::Key_Tab);
        // The memo: two lines, the line break by Shift+Enter.
        f.klickeZelle(g, bem, zeile);
        f.taste(Qt::Key_F2);
        f.taste(Qt::Key_A, Qt::ControlModifier);
        f.tippe(QStringLiteral("Ruft abends an."));
        f.taste(Qt::Key_Return, Qt::ShiftModifier);
        f.tippe(QStringLiteral("Nur per Post."));
        // Down from the memo's last line leaves the row, which stores it.
        f.taste(Qt::Key_Down);
        QTest::qWait(50);

        // What the sheet shows ...
        const int jetzt = f.zeileMit(g, nr, QStringLiteral("2"));
        QVERIFY(jetzt >= 0);
        QCOMPARE(f.zeigt(g, name, jetzt), QStringLiteral("Hofmeister"));
        QCOMPARE(f.zeigt(g, geb, jetzt), QStringLiteral("17.04.1964"));
        QVERIFY2(f.zeigt(g, bem, jetzt).startsWith(QStringLiteral("Ruft abends an.")), qPrintable(f.zeigt(g, bem, jetzt)));
        // ... is what the file holds.
        const auto kunde = reise::ausDatei(f.demo(), QStringLiteral("SELECT Nachname, Geburtstag, Bemerkung FROM Kunden WHERE KundenNr = 2"));
        QCOMPARE(kunde.size(), 1);
        QCOMPARE(kunde[0][0], QStringLiteral("Hofmeister"));
        QVERIFY2(kunde[0][1].startsWith(QStringLiteral("1964-04-17")), qPrintable(kunde[0][1]));
        QVERIFY2(kunde[0][2].contains(QRegularExpression(QStringLiteral("^Ruft abends an\\.\\r?\\nNur per Post\\.$"))),
                 qPrintable(kunde[0][2]));
        // The next line was not written into another cell.
        QCOMPARE(reise::wertAusDatei(f.demo(), QStringLiteral("SELECT count(*) FROM Kunden WHERE Bemerkung LIKE '%Nur per Post%' OR Nachname LIKE '%Nur per Post%'")),
                 QStringLiteral("1"));

        // A price in the articles: a currency value typed the German way.
        QVERIFY(f.zentraleOeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Artikel")));
        frmTabelle* artikel = nullptr;
        QVERIFY(f.warte([&] { return (artikel = f.fenster<frmTabelle>()) != blatt && artikel; }));
        TDBGrid* a = artikel->Grid();
        const int anr = f.spalte(a, QStringLiteral("ArtikelNr")), preis = f.spalte(a, QStringLiteral("Preis"));
        QVERIFY(anr >= 0 && preis >= 0);
        const QString erster = f.zeigt(a, anr, 0);
        f.klickeZelle(a, preis, 0);
        f.taste(Qt::Key_F2);
        f.taste(Qt::Key_A, Qt::ControlModifier);
        f.tippe(QStringLiteral("1234,5"));
        f.taste(Qt::Key_Down);
        QTest::qWait(50);
        QCOMPARE(f.zeigt(a, preis, f.zeileMit(a, anr, erster)), QStringLiteral("1.234,50 €"));
        QCOMPARE(reise::wertAusDatei(f.demo(), QStringLiteral("SELECT Preis FROM Artikel WHERE ArtikelNr = '%1'").arg(erster)),
                 QStringLiteral("12345000"));

        QString bericht;
        QVERIFY2(f.pruefen(&bericht), qPrintable(bericht));
    }
};

QTEST_MAIN(ReiseDatenblatt)
#include "reise_datenblatt.moc"
