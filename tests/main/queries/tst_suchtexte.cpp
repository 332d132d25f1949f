// The search and sort texts: each search kind with texts, numbers, dates, Yes/No, quotes,
// wildcards and empty cells gives its exact WHERE text, and that text run on a real file finds
// exactly the expected rows.
#include "queries/Abfragetexte.h"
#include "queries/Suchtexte.h"

#include "Dao.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Kunden with a field whose name holds a blank, a text PLZ, numbers, a date and a Yes/No; a
// table whose name holds a blank.
struct Suchdatenbank {
    // Members are destroyed in reverse order, so the database and the engine go before the
    // temporary folder that holds their file; keep the folder declared first.
    QTemporaryDir ordner;
    dao::DBEngine engine;
    dao::DatabasePtr db;

    Suchdatenbank()
    {
        db = engine.Workspaces(0).CreateDatabase(ordner.filePath(QStringLiteral("Suche.mdb")));
        auto td = db->CreateTableDef(QStringLiteral("Kunden"));
        td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 50));
        td->GetFields().Append(td->CreateField(QStringLiteral("Ort"), dao::dbText, 50));
        td->GetFields().Append(td->CreateField(QStringLiteral("PLZ Ort"), dao::dbText, 50));
        td->GetFields().Append(td->CreateField(QStringLiteral("PLZ"), dao::dbText, 5));
        td->GetFields().Append(td->CreateField(QStringLiteral("Punkte"), dao::dbDouble));
        td->GetFields().Append(td->CreateField(QStringLiteral("Seit"), dao::dbDate));
        td->GetFields().Append(td->CreateField(QStringLiteral("Aktiv"), dao::dbBoolean));
        db->GetTableDefs().Append(td);
        // Each row is a ready VALUES list: quotes inside texts are doubled, and dates stand month
        // first between # signs. The Nulls matter: Kam has no PLZ, points or date, and Zorn has no
        // Ort, so range and sort tests show how Null behaves.
        const char* zeilen[] = {
            "'Müller', 'Bonn', '53111 Bonn', '1000', 1.5, #03-01-2004#, True",
            "'O''Neil', 'Köln', '50667 Köln', '1999', 2, #03-02-2004#, False",
            "'Adler', 'Mün*ster', '48143 Münster', '2000', 1234.5, #12-26-2026#, True",
            "'Kam', 'üb', Null, Null, Null, Null, False",
            "'Zorn', Null, '10115 Berlin', '0999', 0, #02-29-2004#, False",
        };
        for (const char* z : zeilen)
            db->Execute(QStringLiteral("INSERT INTO Kunden (Name, Ort, [PLZ Ort], PLZ, Punkte, Seit, Aktiv) VALUES (%1)")
                            .arg(QString::fromUtf8(z)));
        // This table is reached only through brackets, and its two values lie on either side of
        // the bound 10 used in the range test.
        auto mt = db->CreateTableDef(QStringLiteral("Meine Tabelle"));
        mt->GetFields().Append(mt->CreateField(QStringLiteral("Nr"), dao::dbLong));
        db->GetTableDefs().Append(mt);
        db->Execute(QStringLiteral("INSERT INTO [Meine Tabelle] (Nr) VALUES (5)"));
        db->Execute(QStringLiteral("INSERT INTO [Meine Tabelle] (Nr) VALUES (15)"));
    }

    // The first column of every row, in the order of the statement.
    QStringList werte(const QString& sql)
    {
        QStringList aus;
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            aus << rs->GetFields()[0].Value().toString();
        return aus;
    }
    // Runs a bare condition against Kunden. The names come back sorted, so expected lists must be
    // written alphabetically, not in the order of insertion.
    QStringList namen(const QString& bedingung)
    {
        return werte(QStringLiteral("SELECT Name FROM Kunden WHERE ") + bedingung + QStringLiteral(" ORDER BY Name"));
    }
};

// The order here fixes the order in the expected text (Name&Ort&[PLZ Ort]); only the name with a
// blank gets brackets.
const QStringList kTextfelder{QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("PLZ Ort")};

} // namespace

// Most tests work in two steps: compare the built text exactly, then run it on one shared
// database. The tests only read that database, so they don't depend on each other's order.
class TestSuchtexte : public QObject {
    Q_OBJECT
    std::unique_ptr<Suchdatenbank> m_db;
private slots:
    void initTestCase()
    {
        // The inputs below are in German form, such as 1,5 or 1.3.2004, so the default locale is
        // set before any test runs, whatever the machine uses.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_db = std::make_unique<Suchdatenbank>();
    }
    void cleanupTestCase() { m_db.reset(); }

    void volltext_data()
    {
        // The trailing blank in each expected text belongs to the result and is compared as well.
        QTest::addColumn<QString>("begriff");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<QStringList>("treffer");
        // The fields are searched as one text, so Kam & üb is a hit as well.
        QTest::newRow("Umlaut, ohne Groß/Klein") << "mü" << "(Name&Ort&[PLZ Ort]) LIKE '*mü*' "
                                                 << QStringList{"Adler", "Kam", "Müller"};
        QTest::newRow("Hochkomma verdoppelt") << "O'N" << "(Name&Ort&[PLZ Ort]) LIKE '*O''N*' " << QStringList{"O'Neil"};
        QTest::newRow("? als Platzhalter") << "K?ln" << "(Name&Ort&[PLZ Ort]) LIKE '*K?ln*' " << QStringList{"O'Neil"};
        // The hit spans two fields: Müller's joined text holds "Bonn53111 Bonn", so Bo comes from
        // Ort and 11 from PLZ Ort.
        QTest::newRow("* als Platzhalter") << "Bo*11" << "(Name&Ort&[PLZ Ort]) LIKE '*Bo*11*' " << QStringList{"Müller"};
        QTest::newRow("[*] findet den Stern") << "n[*]s" << "(Name&Ort&[PLZ Ort]) LIKE '*n[*]s*' " << QStringList{"Adler"};
        // Zorn's Ort is Null. The & operator joins Null as an empty text, whereas + would make the
        // whole expression Null and lose the row.
        QTest::newRow("Null-Feld stört nicht") << "Berlin" << "(Name&Ort&[PLZ Ort]) LIKE '*Berlin*' " << QStringList{"Zorn"};
        // A single blank is not trimmed away. Kam is the one row missing, since its joined text
        // "Kamüb" holds no blank.
        QTest::newRow("nur Leerzeichen ist ein Begriff") << " " << "(Name&Ort&[PLZ Ort]) LIKE '* *' "
                                                         << QStringList{"Adler", "Müller", "O'Neil", "Zorn"};
    }
    void volltext()
    {
        QFETCH(QString, begriff);
        QFETCH(QString, erwartet);
        QFETCH(QStringList, treffer);
        const QString bedingung = VolltextBedingung(kTextfelder, begriff);
        QCOMPARE(bedingung, erwartet);
        QCOMPARE(m_db->namen(bedingung), treffer);
    }

    void volltextOhneBegriffOderFelder()
    {
        // Without a term or without fields the result is an empty text, not a pattern that matches
        // everything, so a caller must leave out the WHERE itself.
        QVERIFY(VolltextBedingung(kTextfelder, QString()).isEmpty());
        QVERIFY(VolltextBedingung({}, QStringLiteral("x")).isEmpty());
    }

    void vonBis_data()
    {
        // typ follows the field types of the fixture: 10 goes with the dbText fields, 7 with
        // dbDouble, 8 with dbDate, 1 with dbBoolean and 4 with dbLong. It decides how a bound is
        // read and written: quoted, as a number, between # signs or as True.
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<QStringList>("treffer");
        // Both bounds are inclusive: Müller has exactly 1000 and O'Neil exactly 1999.
        QTest::newRow("Text") << "Kunden.PLZ" << 10 << "1000" << "1999" << "Kunden.PLZ >= '1000' AND Kunden.PLZ <= '1999'"
                              << QStringList{"Müller", "O'Neil"};
        // An empty bound drops its half of the condition. Kam's Null PLZ fails the comparison and
        // is no hit.
        QTest::newRow("nur bis") << "Kunden.PLZ" << 10 << "" << "0999" << "Kunden.PLZ <= '0999'" << QStringList{"Zorn"};
        QTest::newRow("Hochkomma") << "Kunden.Name" << 10 << "O'Neil" << "O'Neil" << "Kunden.Name >= 'O''Neil' AND Kunden.Name <= 'O''Neil'"
                                   << QStringList{"O'Neil"};
        // The name is split at the point and only the part with a blank is bracketed. The
        // comparison is by text, so "50667 Köln" and "53111 Bonn" lie above '5' while "48143
        // Münster" lies below.
        QTest::newRow("Feld mit Leerzeichen") << "Kunden.PLZ Ort" << 10 << "5" << "" << "Kunden.[PLZ Ort] >= '5'"
                                              << QStringList{"Müller", "O'Neil"};
        QTest::newRow("Zahl mit Komma") << "Kunden.Punkte" << 7 << "1,5" << "2" << "Kunden.Punkte >= 1.5 AND Kunden.Punkte <= 2"
                                        << QStringList{"Müller", "O'Neil"};
        // The grouping point is dropped and the decimal comma becomes a point, as SQL needs:
        // 1.234,5 turns into 1234.5.
        QTest::newRow("Zahl mit Tausenderpunkt") << "Kunden.Punkte" << 7 << "1.234,5" << "" << "Kunden.Punkte >= 1234.5"
                                                 << QStringList{"Adler"};
        // Zorn's 0 is found, but Kam's Null is not taken as 0.
        QTest::newRow("negative Zahl") << "Kunden.Punkte" << 7 << "-1" << "0" << "Kunden.Punkte >= -1 AND Kunden.Punkte <= 0"
                                       << QStringList{"Zorn"};
        // Day-first input becomes a month-first literal: 1.3.2004 is written #03-01-2004#. Zorn's
        // 29 February falls just before the range, and Adler sits on its upper bound.
        QTest::newRow("Datum") << "Kunden.Seit" << 8 << "1.3.2004" << "26.12.2026" << "Kunden.Seit >= #03-01-2004# AND Kunden.Seit <= #12-26-2026#"
                               << QStringList{"Adler", "Müller", "O'Neil"};
        // The two-digit year 04 is read as 2004, so both bounds name the same day.
        QTest::newRow("Schalttag") << "Kunden.Seit" << 8 << "29.02.2004" << "29.2.04" << "Kunden.Seit >= #02-29-2004# AND Kunden.Seit <= #02-29-2004#"
                                   << QStringList{"Zorn"};
        // With True as -1 and False as 0, >= True alone would let both values through; <= True is
        // the half that keeps False out.
        QTest::newRow("Ja/Nein") << "Kunden.Aktiv" << 1 << "Ja" << "wahr" << "Kunden.Aktiv >= True AND Kunden.Aktiv <= True"
                                 << QStringList{"Adler", "Müller"};
        // The hit list stays empty because the test compares rows of this table with a fixed 15
        // instead.
        QTest::newRow("Tabelle mit Leerzeichen") << "Meine Tabelle.Nr" << 4 << "10" << "" << "[Meine Tabelle].Nr >= 10" << QStringList{};
    }
    void vonBis()
    {
        QFETCH(QString, feld);
        QFETCH(int, typ);
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QString, erwartet);
        QFETCH(QStringList, treffer);
        const std::optional<QString> bedingung = VonBisBedingung({{feld, von, bis, typ}});
        // QVERIFY leaves the function on failure, so the optional is only dereferenced when it
        // holds a value.
        QVERIFY(bedingung);
        QCOMPARE(*bedingung, erwartet);
        if (feld.startsWith(QLatin1String("Kunden.")))
            QCOMPARE(m_db->namen(*bedingung), treffer);
        else
            QCOMPARE(m_db->werte(QStringLiteral("SELECT Nr FROM [Meine Tabelle] WHERE ") + *bedingung), QStringList{"15"});
    }

    void vonBisMehrereZeilen()
    {
        // The first row has no bounds and must add neither text nor a stray AND. Points from 1 to
        // 2 leave Müller and O'Neil, and Ort from K on then drops Müller in Bonn.
        const QList<VonBisZeile> zeilen{{QStringLiteral("Kunden.Name"), {}, {}, 10},
                                        {QStringLiteral("Kunden.Punkte"), QStringLiteral("1"), QStringLiteral("2"), 7},
                                        {QStringLiteral("Kunden.Ort"), QStringLiteral("K"), {}, 10}};
        QCOMPARE(*VonBisBedingung(zeilen), QStringLiteral("Kunden.Punkte >= 1 AND Kunden.Punkte <= 2 AND Kunden.Ort >= 'K'"));
        QCOMPARE(m_db->namen(*VonBisBedingung(zeilen)), QStringList{"O'Neil"});
        // In the stored form @ separates the rows and ; separates from and to. The empty first row
        // still takes its place as ";", which keeps the positions of the later rows.
        QCOMPARE(VonBisEingabe(zeilen), QStringLiteral(";@1;2@K;"));
        // Bounds of blanks only count as empty. The result is a present but empty text, distinct
        // from the missing value that reports a rejected entry.
        QCOMPARE(*VonBisBedingung({{QStringLiteral("Kunden.Name"), QStringLiteral("  "), {}, 10}}), QString());
    }

    void vonBisAbgelehnt_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("12a") << 4 << "12a" << "Es wurde kein numerischer Wert eingegeben!";
        QTest::newRow("eingeschleust") << 7 << "0 OR 1=1" << "Es wurde kein numerischer Wert eingegeben!";
        // In German form the comma is the decimal sign, so a point after it cannot be a grouping
        // point.
        QTest::newRow("Punkt und Komma falsch") << 7 << "1,234.5" << "Es wurde kein numerischer Wert eingegeben!";
        // The form is right but the day does not exist; it is rejected, not rolled over into
        // March.
        QTest::newRow("kein Datum") << 8 << "31.2.2004" << "Es wurde kein Datumswert eingegeben!";
        QTest::newRow("Datum eingeschleust") << 8 << "1.1.2004# OR 1=1" << "Es wurde kein Datumswert eingegeben!";
        QTest::newRow("kein Ja/Nein") << 1 << "vielleicht" << "Es wurde kein Wahrheitswert (Ja/Nein) eingegeben!";
    }
    void vonBisAbgelehnt()
    {
        QFETCH(int, typ);
        QFETCH(QString, eingabe);
        QFETCH(QString, meldung);
        QString fehler;
        // The first row is valid, so the missing result comes from the second: one bad entry
        // rejects the whole condition, and no partial text is returned.
        QVERIFY(!VonBisBedingung({{QStringLiteral("Kunden.Wert"), QStringLiteral("1"), {}, 4},
                                  {QStringLiteral("Kunden.Wert"), {}, eingabe, typ}},
                                 &fehler));
        QVERIFY2(fehler.startsWith(meldung), qPrintable(fehler));
        // The message ends with the entry exactly as it was typed.
        QVERIFY(fehler.endsWith(QStringLiteral("Eingabewert: ") + eingabe));
    }

    void vonBisGespeicherteForm()
    {
        const QString eingabe = QStringLiteral(";@10;20@;");
        // Row 0 is stored but empty, while row 3 lies past the end; both give an empty pair, so a
        // caller cannot tell them apart.
        QCOMPARE(VonBisStueck(eingabe, 0), (QPair<QString, QString>{}));
        QCOMPARE(VonBisStueck(eingabe, 1), (QPair<QString, QString>{"10", "20"}));
        QCOMPARE(VonBisStueck(eingabe, 3), (QPair<QString, QString>{}));
        // Only the first semicolon separates; the rest, "b;c", stays in the upper bound.
        QCOMPARE(VonBisStueck(QStringLiteral("a;b;c"), 0), (QPair<QString, QString>{"a", "b;c"}));
    }

    // The condition builder of the selection page (shared with the SELECT wizard), run on the file.
    void selektion()
    {
        QString s = *BedingungBilden(QStringLiteral("Name"), 10, QStringLiteral("="), QStringLiteral("O'Neil"));
        QCOMPARE(s, QStringLiteral("(Name = 'O''Neil')"));
        QCOMPARE(m_db->namen(s), QStringList{"O'Neil"});
        // The last argument picks the link: false appends with AND, true with OR. Dates are
        // written year first here, unlike in the range conditions. O'Neil's date is 2 March, so
        // nothing is left.
        s = SelektionErweitern(s, *BedingungBilden(QStringLiteral("Seit"), 8, QStringLiteral("="), QStringLiteral("1.3.2004")), false);
        QCOMPARE(s, QStringLiteral("(Name = 'O''Neil') AND (Seit = #2004-03-01#)"));
        QCOMPARE(m_db->namen(s), QStringList{});
        // The new part is appended without regrouping. AND binds tighter than OR, so Adler with
        // 1234.5 points matches through the last part alone.
        s = SelektionErweitern(s, *BedingungBilden(QStringLiteral("Punkte"), 7, QStringLiteral(">"), QStringLiteral("1000")), true);
        QCOMPARE(s, QStringLiteral("(Name = 'O''Neil') AND (Seit = #2004-03-01#) OR (Punkte > 1000)"));
        QCOMPARE(m_db->namen(s), QStringList{"Adler"});
    }

    void selektionAusAbfrage_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("mit ORDER BY") << "SELECT * FROM T WHERE (T.a=1) ORDER BY T.b;" << "(T.a=1)";
        // The keyword is found in lower case and before a line break. Blanks around the condition
        // and the closing semicolon go, while the line break inside it stays.
        QTest::newRow("klein, mit Zeilenumbruch") << "select * from T where\r\n  a = 1\r\n  and b = 2;" << "a = 1\r\n  and b = 2";
        QTest::newRow("where im Namen und im Text") << "SELECT [Nowhere] FROM T WHERE x = 'where;' GROUP BY x" << "x = 'where'";
        QTest::newRow("ohne WHERE") << "SELECT * FROM T" << "-";
    }
    void selektionAusAbfrage()
    {
        QFETCH(QString, sql);
        QFETCH(QString, erwartet);
        const std::optional<QString> s = SelektionAusAbfrage(sql);
        // The "-" stands for a query without WHERE, where no value is returned.
        QCOMPARE(s.value_or(QStringLiteral("-")), erwartet);
    }

    void sortierung_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("eintraege");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<QStringList>("namen");
        // The leading sign of an entry gives the direction, - for DESC and + for ASC. Descending
        // puts False (0) before True (-1), and the names then order each group.
        QTest::newRow("zwei Felder") << "SELECT Name FROM Kunden" << QStringList{"- Kunden.Aktiv", "+ Kunden.Name"}
                                     << "SELECT Name FROM Kunden Order By  [Kunden].[Aktiv] DESC,  [Kunden].[Name] ASC"
                                     << QStringList{"Kam", "O'Neil", "Zorn", "Adler", "Müller"};  // Jet's True is -1
        // The old ORDER BY is replaced, not extended. Kam's Null sorts lowest and so comes last in
        // descending order.
        QTest::newRow("alte Sortierung ersetzt, klein geschrieben")
            << "SELECT Name FROM Kunden order by Name" << QStringList{"- Kunden.PLZ Ort"}
            << "SELECT Name FROM Kunden Order By  [Kunden].[PLZ Ort] DESC" << QStringList{"Müller", "O'Neil", "Adler", "Zorn", "Kam"};
        QTest::newRow("leere Liste entfernt ORDER BY") << "SELECT Name FROM Kunden WHERE Punkte > 1 ORDER BY Name DESC" << QStringList{}
                                                       << "SELECT Name FROM Kunden WHERE Punkte > 1" << QStringList{};
    }
    void sortierung()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, eintraege);
        QFETCH(QString, erwartet);
        QFETCH(QStringList, namen);
        const QString neu = SortierungSetzen(sql, eintraege);
        QCOMPARE(neu, erwartet);
        // Without ORDER BY the row order is not fixed, so only the count is checked: 1.5, 2 and
        // 1234.5 are the three values above 1.
        if (!namen.isEmpty())
            QCOMPARE(m_db->werte(neu), namen);
        else
            QCOMPARE(m_db->werte(neu).size(), 3);
    }

    void alteSortierung()
    {
        QCOMPARE(AlteSortierung(QStringLiteral("SELECT * FROM T order by  a DESC ")), QStringLiteral("a DESC"));
        // The words inside a bracketed name are not taken for a sort clause.
        QCOMPARE(AlteSortierung(QStringLiteral("SELECT * FROM [order by]")), QString());
    }

    void wertelisten()
    {
        QCOMPARE(SuchwerteSql(QStringLiteral("Meine Tabelle"), QStringLiteral("Nr")), QStringLiteral("SELECT DISTINCT [Nr] From [Meine Tabelle]"));
        // The text has no closing semicolon, so an ORDER BY can be appended to it.
        QCOMPARE(m_db->werte(SuchwerteSql(QStringLiteral("Meine Tabelle"), QStringLiteral("Nr")) + QStringLiteral(" ORDER BY Nr")),
                 (QStringList{"5", "15"}));
        // The values come back ascending, though the rows were inserted in another order, and
        // Kam's Null is left out.
        QCOMPARE(m_db->werte(F6WerteSql(QStringLiteral("Kunden"), QStringLiteral("PLZ Ort"), 10)),
                 (QStringList{"10115 Berlin", "48143 Münster", "50667 Köln", "53111 Bonn"}));
        QCOMPARE(m_db->werte(F6WerteSql(QStringLiteral("Kunden"), QStringLiteral("Ort"), 10)), (QStringList{"Bonn", "Köln", "Mün*ster", "üb"}));
        // For types 1 and 11 an empty text means there is no value list, so a caller must check
        // before running it.
        QVERIFY(F6WerteSql(QStringLiteral("Kunden"), QStringLiteral("Aktiv"), 1).isEmpty());
        QVERIFY(F6WerteSql(QStringLiteral("Kunden"), QStringLiteral("Bild"), 11).isEmpty());
        QCOMPARE(F6WerteSql(QStringLiteral("Kunden"), QStringLiteral("Notiz"), 12), QStringLiteral("SELECT [Notiz] FROM [Kunden] WHERE Trim([Notiz]) <> ''"));
    }

    void namenKlammern()
    {
        QCOMPARE(QualifizierterSuchname(QStringLiteral("Kunden.Name")), QStringLiteral("Kunden.Name"));
        // Table and field are judged apart: the hyphen needs brackets, the ß does not.
        QCOMPARE(QualifizierterSuchname(QStringLiteral("Kunden-Alt.Straße")), QStringLiteral("[Kunden-Alt].Straße"));
        // An empty table part is dropped together with its point, and a leading digit calls for
        // brackets.
        QCOMPARE(QualifizierterSuchname(QStringLiteral(".1Feld")), QStringLiteral("[1Feld]"));
        // A name already in brackets is not wrapped a second time.
        QCOMPARE(SuchnameKlammern(QStringLiteral("[Schon]")), QStringLiteral("[Schon]"));
    }
};

QTEST_GUILESS_MAIN(TestSuchtexte)
#include "tst_suchtexte.moc"
