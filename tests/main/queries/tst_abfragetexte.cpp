// The composed SELECT statements and search conditions, character for character: the double
// blanks and brackets the wizard writes, TOP in its forms, the three WHERE forms, and the values
// of the condition builder by field type.
#include "queries/Abfragetexte.h"

#include <QLocale>
#include <QTest>

// Data-driven tests in pairs: Qt runs statement once for each row of statement_data, and bedingung
// once for each row of bedingung_data. The functions under test only build text, so neither a
// database nor a window is needed.
class TestAbfragetexte : public QObject {
    Q_OBJECT
private slots:
    // Set once before all tests, because the inputs are in German form: 24,6 and 1.234,5 as
    // numbers, 1.3.2004 as a date.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void statement_data()
    {
        QTest::addColumn<QStringList>("tabellen");
        QTest::addColumn<QStringList>("felder");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("prozent");
        QTest::addColumn<QString>("bedingungen");
        QTest::addColumn<QStringList>("joins");
        QTest::addColumn<QStringList>("sortierung");
        QTest::addColumn<QString>("erwartet");
        const QStringList kunden{QStringLiteral("Kunden")};
        // The plain case with every part present. TOP brings its own leading blank, hence two
        // after SELECT; the condition gets a second pair of brackets; the leading + of the sort
        // entry becomes ASC, and both halves of the name are bracketed.
        QTest::newRow("Beispiel") << kunden << QStringList{"Kunden.Name", "Kunden.Ort"} << "10" << false << "(Kunden.Ort = 'Bonn')"
                                  << QStringList{} << QStringList{"+ Kunden.Name"}
                                  << "SELECT  TOP 10 Kunden.Name, Kunden.Ort FROM Kunden WHERE ((Kunden.Ort = 'Bonn')) ORDER BY  [Kunden].[Name] ASC";
        // Without chosen fields each table contributes its own .* entry. Only the name with a
        // blank is put in brackets.
        QTest::newRow("ohne Felder, Name mit Leerzeichen")
            << QStringList{"Kunden", "Meine Orte"} << QStringList{} << "" << false << "" << QStringList{} << QStringList{}
            << "SELECT Kunden.*, [Meine Orte].* FROM Kunden, [Meine Orte]";
        // Zero, an empty text, a text that isn't a number and a number that is too large all drop
        // the TOP clause entirely, even with the percent flag set.
        for (const char* top : {"0", "", "abc", "70000"})
            QTest::newRow(qPrintable(QStringLiteral("kein TOP bei '%1'").arg(QLatin1String(top))))
                << kunden << QStringList{} << top << true << "" << QStringList{} << QStringList{} << "SELECT Kunden.* FROM Kunden";
        // The comma is read as the decimal sign and the value rounded to a whole number: 24,6
        // becomes 25.
        QTest::newRow("TOP in Prozent, gerundet") << kunden << QStringList{} << "24,6" << true << "" << QStringList{} << QStringList{}
                                                  << "SELECT  TOP 25 PERCENT Kunden.* FROM Kunden";
        // Conditions made up of blanks count as none, so the joins alone form the WHERE part, in
        // one pair of brackets and with two blanks before AND.
        QTest::newRow("nur Verknüpfungen") << QStringList{"A", "B"} << QStringList{} << "" << false << "  "
                                           << QStringList{"A.x = B.x", "A.y = B.y"} << QStringList{}
                                           << "SELECT A.*, B.* FROM A, B WHERE (A.x = B.x  AND A.y = B.y)";
        // The outer blanks of the conditions are trimmed before they are bracketed, and the joins
        // follow in brackets of their own. A leading minus sorts descending, and the rest is split
        // at the dot, so B.Mein Feld becomes [B].[Mein Feld].
        QTest::newRow("Bedingungen und Verknüpfung")
            << QStringList{"A", "B"} << QStringList{"A.x"} << "" << false << " (A.z = 1) " << QStringList{"A.x = B.x"}
            << QStringList{"+ A.x", "- B.Mein Feld"}
            << "SELECT A.x FROM A, B WHERE ((A.z = 1)) AND (A.x = B.x) ORDER BY  [A].[x] ASC,  [B].[Mein Feld] DESC";
    }
    void statement()
    {
        QFETCH(QStringList, tabellen);
        QFETCH(QStringList, felder);
        QFETCH(QString, top);
        QFETCH(bool, prozent);
        QFETCH(QString, bedingungen);
        QFETCH(QStringList, joins);
        QFETCH(QStringList, sortierung);
        QFETCH(QString, erwartet);
        SelectEntwurf e;
        e.Tabellen = tabellen;
        e.Felder = felder;
        e.TopN = top;
        e.TopProzent = prozent;
        e.Bedingungen = bedingungen;
        e.Verknuepfungen = joins;
        e.Sortierung = sortierung;
        QCOMPARE(SqlTextErstellen(e), erwartet);
    }

    void werteliste()
    {
        // The text before the dot becomes the table and the text after it the column, which is
        // bracketed in any case. The second argument is the TOP value and the third makes it a
        // percentage; abc yields no TOP although the percentage is asked for.
        QCOMPARE(WertelisteSql(QStringLiteral("Kunden.Ort"), QString(), false), QStringLiteral("SELECT DISTINCT [Ort] From Kunden"));
        QCOMPARE(WertelisteSql(QStringLiteral("Meine Orte.Plz Ort"), QStringLiteral("25"), true),
                 QStringLiteral("SELECT DISTINCT TOP 25 PERCENT [Plz Ort] From [Meine Orte]"));
        QCOMPARE(WertelisteSql(QStringLiteral("Kunden.Ort"), QStringLiteral("abc"), true), QStringLiteral("SELECT DISTINCT [Ort] From Kunden"));
    }

    void eintraege()
    {
        // Each name is bracketed on its own and only where it needs it, so one side of the join
        // can have brackets and the other none.
        QCOMPARE(VerknuepfungsEintrag(QStringLiteral("Meine Kunden"), QStringLiteral("Kd Nr"), QStringLiteral("Auftraege"), QStringLiteral("KdNr")),
                 QStringLiteral("[Meine Kunden].[Kd Nr] = Auftraege.KdNr"));
        QCOMPARE(SortEintrag(false, QStringLiteral("Kunden.Ort")), QStringLiteral("- Kunden.Ort"));
    }

    void bedingung_data()
    {
        QTest::addColumn<QString>("feld");
        // The type code decides how the value is written. In these rows 8 is a date, 10 a text, 12
        // a memo, 4 and 7 are numbers and 1 is a Yes/No field.
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("erwartet");  // empty: refused
        QTest::newRow("Datum") << "Kunden.Seit" << 8 << ">=" << "1.3.2004" << "(Kunden.Seit >= #2004-03-01#)";
        // An apostrophe in the value is doubled, so it can't end the SQL literal early.
        QTest::newRow("Text mit Hochkomma") << "Kunden.Name" << 10 << "=" << "O'Neil" << "(Kunden.Name = 'O''Neil')";
        QTest::newRow("Memo, Umlaut") << "Kunden.Notiz" << 12 << "Like" << "*Müll*" << "(Kunden.Notiz Like '*Müll*')";
        // The dot groups thousands and the comma is the decimal sign, so 1.234,5 becomes 1234.5.
        // Once the table name needs brackets, the field gets them too.
        QTest::newRow("Zahl mit Komma") << "Meine Tabelle.Preis" << 7 << "<" << "1.234,5" << "([Meine Tabelle].[Preis] < 1234.5)";
        // With Like the value is a pattern, so it is quoted as text even for a number field and
        // not checked as a number.
        QTest::newRow("Zahl als Muster") << "Kunden.Nr" << 4 << "Like" << "1*" << "(Kunden.Nr Like '1*')";
        QTest::newRow("Ja/Nein") << "Kunden.Aktiv" << 1 << "=" << "Ja" << "(Kunden.Aktiv = True)";
        // The whole text must be a number. A number with more text behind it is refused instead of
        // being passed on into the statement.
        QTest::newRow("keine Zahl") << "Kunden.Nr" << 4 << "=" << "0 OR 1=1" << "";
        QTest::newRow("kein Datum") << "Kunden.Seit" << 8 << "=" << "gestern" << "";
        QTest::newRow("kein Wahrheitswert") << "Kunden.Aktiv" << 1 << "=" << "vielleicht" << "";
    }
    void bedingung()
    {
        QFETCH(QString, feld);
        QFETCH(int, typ);
        QFETCH(QString, op);
        QFETCH(QString, wert);
        QFETCH(QString, erwartet);
        QString fehler;
        const std::optional<QString> b = BedingungBilden(feld, typ, op, wert, &fehler);
        if (erwartet.isEmpty()) {
            QVERIFY(!b);
            QVERIFY(fehler.startsWith(QStringLiteral("Es wurde kein")));
        } else {
            // The substitute text makes an unexpected refusal show up as a readable difference,
            // where reading the empty optional directly would be undefined.
            QCOMPARE(b.value_or(QStringLiteral("<keine>")), erwartet);
        }
    }

    // The first condition goes in without a connecting word because the text is still empty. After
    // that false joins with AND and true with OR, and no brackets are added, so SQL reads the
    // result as (A and B) or C.
    void selektionOhneKlammernErweitert()
    {
        QString s = SelektionErweitern(QString(), QStringLiteral("(A = 1)"), false);
        s = SelektionErweitern(s, QStringLiteral("(B = 2)"), false);
        s = SelektionErweitern(s, QStringLiteral("(C = 3)"), true);
        QCOMPARE(s, QStringLiteral("(A = 1) AND (B = 2) OR (C = 3)"));
    }
};

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestAbfragetexte)
#include "tst_abfragetexte.moc"
