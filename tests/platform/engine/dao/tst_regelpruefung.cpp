// Validation rules kept by UPDATE and INSERT statements: a statement that writes a value
// breaking a field's or the table's rule fails with the rule's number and text and changes
// nothing (also inside an open transaction); rules of fields the statement does not set are
// not held against rows that broke them before.
#include "Hilfe.h"

// Runs the engine against a new TestDb in each test case and compares the error number with what
// the tables hold afterwards. Two helpers serve the tests on Kunden: one builds the table with
// five rows, the other reads the stored prices as one string, so a single comparison covers all
// rows. The data-driven test builds a small table T per rule instead and sends a refused and an
// accepted value through each way of writing. Stored values are mostly read with raw SQL rather
// than through a recordset.
class TestRegelpruefung : public QObject {
    Q_OBJECT
    static void anlegen(TestDb& t)
    {
        auto td = t.db->CreateTableDef(QStringLiteral("Kunden"));
        auto nr = td->CreateField(QStringLiteral("Nr"), dbLong);
        auto preis = td->CreateField(QStringLiteral("Preis"), dbCurrency);
        preis->SetValidationRule(QStringLiteral(">= 0"));
        preis->SetValidationText(QStringLiteral("Der Preis darf nicht negativ sein."));
        auto rabatt = td->CreateField(QStringLiteral("Rabatt"), dbDouble);
        td->GetFields().Append(nr);
        td->GetFields().Append(preis);
        td->GetFields().Append(rabatt);
        t.db->GetTableDefs().Append(td);
        // Rows 1 to 5 get the prices 10, 20, 30, 40 and 50 and a Rabatt of 0. The expected values
        // in the tests are worked out from these.
        for (int i = 1; i <= 5; ++i)
            t.db->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Preis, Rabatt) VALUES (%1, %2, 0)").arg(i).arg(i * 10), dbFailOnError);
    }
    // Returns the prices as they are stored: currency is held as a whole number of
    // ten-thousandths, so a price of 10 reads as 100000.
    static QString preise(TestDb& t) { return t.raw(QStringLiteral("SELECT group_concat(Preis, ',') FROM Kunden")).toString(); }

private slots:
    void feldregelBeiUpdate()
    {
        TestDb t;
        anlegen(t);
        const QString vorher = preise(t);
        try {
            // Rows 1 and 2 would fall to -15 and -5, while rows 3 to 5 would stay valid at 5, 15
            // and 25. Two bad rows must be enough to fail the whole statement.
            t.db->Execute(QStringLiteral("UPDATE Kunden SET Preis = Preis - 25"), dbFailOnError);
            QFAIL("kein Fehler");
        } catch (const DaoError& e) {
            QCOMPARE(e.Number, 3317);
            QCOMPARE(e.Description, QStringLiteral("Der Preis darf nicht negativ sein."));
        }
        // Compares all five prices, so a valid row that was written before the failure and not
        // taken back would show up here.
        QCOMPARE(preise(t), vorher);
        // Rows that keep the rule are written.
        t.db->Execute(QStringLiteral("UPDATE Kunden SET Preis = Preis - 25 WHERE Nr >= 3"), dbFailOnError);
        QCOMPARE(t.db->RecordsAffected(), 3);
        // 30, 40 and 50 less 25 give 5, 15 and 25, stored as 50000, 150000 and 250000; rows 1 and
        // 2 keep their prices.
        QCOMPARE(preise(t), QStringLiteral("100000,200000,50000,150000,250000"));
    }

    void tabellenregelUndEinfuegen()
    {
        TestDb t;
        anlegen(t);
        auto& td = t.db->GetTableDefs()[QStringLiteral("Kunden")];
        // The rule is set on a table that already has rows. They all keep it, with a Rabatt of 0
        // against prices from 10 up.
        td.SetValidationRule(QStringLiteral("Rabatt <= Preis"));
        // The table's rule holds for any column set, and for inserted rows.
        QVERIFY_THROWS_EXCEPTION(DaoError, t.db->Execute(QStringLiteral("UPDATE Kunden SET Rabatt = 15 WHERE Nr = 1"), dbFailOnError));
        QCOMPARE(t.raw(QStringLiteral("SELECT Rabatt FROM Kunden WHERE Nr = 1")).toDouble(), 0.0);
        try {
            // This row breaks both rules: -1 is below 0, and a Rabatt of 0 is greater than -1.
            // Only the number is compared, so the test does not depend on which rule is reported.
            t.db->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Preis, Rabatt) VALUES (6, -1, 0)"), dbFailOnError);
            QFAIL("kein Fehler");
        } catch (const DaoError& e) {
            QCOMPARE(e.Number, 3317);
        }
        QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM Kunden")).toInt(), 5);
        // Inside an open transaction only the statement is taken back.
        t.ws().BeginTrans();
        t.db->Execute(QStringLiteral("UPDATE Kunden SET Rabatt = 1 WHERE Nr = 2"), dbFailOnError);
        // 99 is above every price, the highest being 50. The 1 written to row 2 just before must
        // survive this failure and the commit.
        QVERIFY_THROWS_EXCEPTION(DaoError, t.db->Execute(QStringLiteral("UPDATE Kunden SET Rabatt = 99"), dbFailOnError));
        t.ws().CommitTrans();
        QCOMPARE(t.raw(QStringLiteral("SELECT group_concat(Rabatt, ',') FROM Kunden")).toString(), QStringLiteral("0.0,1.0,0.0,0.0,0.0"));
        // SQLite lists a connection's temporary tables, views and triggers here, so zero means the
        // checks left none behind on the connection that is asked.
        QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM sqlite_temp_master")).toInt(), 0);
    }

    // Every form a field rule is written in, through the three ways a value is written: the
    // recordset (new record and edit), INSERT and UPDATE. One good and one bad value each.
    void regelformen_data()
    {
        // The names must match the QFETCH calls in regelformen, and each row must stream its
        // values in this order. A value is given twice: as a QVariant for the recordset and as SQL
        // text for the statements.
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("regel");
        QTest::addColumn<QVariant>("gut");
        QTest::addColumn<QVariant>("schlecht");
        QTest::addColumn<QString>("gutSql");
        QTest::addColumn<QString>("schlechtSql");
        // The SQL text is the value in single quotes with nothing escaped, so a value used here
        // must not contain a single quote.
        auto text = [](const char* name, const char* regel, const char* gut, const char* schlecht) {
            QTest::newRow(name) << int(dbText) << QString::fromUtf8(regel) << QVariant(QString::fromUtf8(gut))
                                << QVariant(QString::fromUtf8(schlecht)) << QStringLiteral("'%1'").arg(QString::fromUtf8(gut))
                                << QStringLiteral("'%1'").arg(QString::fromUtf8(schlecht));
        };
        // A null QVariant stands for the database Null and becomes the word Null in the SQL text.
        auto zahl = [](const char* name, const char* regel, QVariant gut, QVariant schlecht) {
            QTest::newRow(name) << int(dbLong) << QString::fromUtf8(regel) << gut << schlecht
                                << (gut.isNull() ? QStringLiteral("Null") : gut.toString())
                                << (schlecht.isNull() ? QStringLiteral("Null") : schlecht.toString());
        };
        text("zwei Werte", "\"Frau\" Or \"Herr\"", "Herr", "Hers");
        text("drei Werte", "\"A\" Or \"B\" Or \"C\"", "C", "D");
        // A bare value and a comparison in one rule: "Xanten" passes through the second part,
        // "Bonn" fails both.
        text("Wert und Vergleich", "\"Kiel\" Or >= \"X\"", "Xanten", "Bonn");
        text("In-Liste", "In (\"Kiel\",\"Bonn\")", "Bonn", "Berlin");
        text("Not Wert", "Not \"X\"", "Y", "X");
        text("nicht leer", "<>\"\"", "a", "");
        text("Like oder leer", "Is Null Or Like \"0*\"", "0431", "2431");
        // Each # stands for one digit, so the four digits of "2410" are one too few.
        text("Like Ziffern", "Like \"#####\"", "24103", "2410");
        text("nennt das Feld", "[Wert] = \"Frau\" Or [Wert] = \"Herr\"", "Frau", "Hers");
        text("Wert in Klammern", "(\"A\" Or \"B\") And <> \"C\"", "A", "C");
        zahl("Bereich", ">=0 And <=9", 9, 10);
        // Null passes through the first part; 5 fails because the comparison is strict.
        zahl("Null oder groesser", "Is Null Or >5", QVariant(), 5);
        zahl("Between", "Between 0 And 1000", 1000, -1);
        // The And belongs to Between, and the Or starts a second condition: 99 passes by that one
        // alone, 11 fails both.
        zahl("Between und mehr", "Between 0 And 10 Or = 99", 99, 11);
        zahl("Not Between", "Not Between 1 And 5", 6, 3);
        // Each number is a comparison with the field. Were 7 Or 8 worked out as a value of its
        // own, it would be non-zero and let 9 through.
        zahl("eine Zahl", "7 Or 8", 8, 9);
        // Date literals are written month first, so #4/17/1964# is 17 April. The bad value is the
        // day just before the limit.
        QTest::newRow("Datum") << int(dbDate) << QStringLiteral(">=#1/1/1900#") << QVariant(QDate(1964, 4, 17))
                              << QVariant(QDate(1899, 12, 31)) << QStringLiteral("#4/17/1964#") << QStringLiteral("#12/31/1899#");
    }
    // After the refused new record the good value is set without another AddNew, so the failed
    // Update has to keep the edit buffer. The recordset leaves one row and the INSERT adds a
    // second, which is why the last UPDATE must report 2 records.
    void regelformen()
    {
        QFETCH(int, typ);
        QFETCH(QString, regel);
        QFETCH(QVariant, gut);
        QFETCH(QVariant, schlecht);
        QFETCH(QString, gutSql);
        QFETCH(QString, schlechtSql);
        ENGINE_GUARD(
            TestDb t;
            auto td = t.db->CreateTableDef(QStringLiteral("T"));
            td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dbLong));
            auto wert = td->CreateField(QStringLiteral("Wert"), typ, 20);
            wert->SetValidationRule(regel);
            if (typ == dbText)
                wert->SetAllowZeroLength(true);
            td->GetFields().Append(wert);
            t.db->GetTableDefs().Append(td);
            auto anzahl = [&] { return t.raw(QStringLiteral("SELECT count(*) FROM T")).toInt(); };

            // The recordset: a new record, then an edit of it.
            auto rs = t.db->OpenRecordset(QStringLiteral("T"), dbOpenDynaset);
            rs->AddNew();
            (*rs)[QStringLiteral("Nr")].SetValue(1);
            (*rs)[QStringLiteral("Wert")].SetValue(schlecht);
            QCOMPARE(errorOf([&] { rs->Update(); }), 3317);
            (*rs)[QStringLiteral("Wert")].SetValue(gut);
            rs->Update();
            QCOMPARE(anzahl(), 1);
            rs->MoveFirst();
            rs->Edit();
            (*rs)[QStringLiteral("Wert")].SetValue(schlecht);
            QCOMPARE(errorOf([&] { rs->Update(); }), 3317);
            rs->CancelUpdate();
            rs->Close();

            // The statements.
            QCOMPARE(errorOf([&] { t.db->Execute(QStringLiteral("INSERT INTO T (Nr, Wert) VALUES (2, %1)").arg(schlechtSql), dbFailOnError); }), 3317);
            t.db->Execute(QStringLiteral("INSERT INTO T (Nr, Wert) VALUES (2, %1)").arg(gutSql), dbFailOnError);
            QCOMPARE(errorOf([&] { t.db->Execute(QStringLiteral("UPDATE T SET Wert = %1").arg(schlechtSql), dbFailOnError); }), 3317);
            t.db->Execute(QStringLiteral("UPDATE T SET Wert = %1").arg(gutSql), dbFailOnError);
            QCOMPARE(t.db->RecordsAffected(), 2);
            QCOMPARE(anzahl(), 2);
        )
    }

    void regelnNichtGesetzterFelder()
    {
        TestDb t;
        anlegen(t);
        // A row that broke the rule before it was made (written past the engine).
        t.own(QStringLiteral("UPDATE Kunden SET Preis = -500 WHERE Nr = 5"));
        // Row 5 now holds a negative price, yet all five rows are written because the statement
        // sets only Rabatt.
        t.db->Execute(QStringLiteral("UPDATE Kunden SET Rabatt = 2"), dbFailOnError);
        QCOMPARE(t.db->RecordsAffected(), 5);
        // Setting Preis to its own value still counts as setting it, so the old bad price is
        // refused here.
        QVERIFY_THROWS_EXCEPTION(DaoError, t.db->Execute(QStringLiteral("UPDATE Kunden SET Preis = Preis WHERE Nr = 5"), dbFailOnError));
    }
};

QTEST_GUILESS_MAIN(TestRegelpruefung)
#include "tst_regelpruefung.moc"
