// Validation rules kept by UPDATE and INSERT statements: a statement that writes a value
// breaking a field's or the table's rule fails with the rule's number and text and changes
// nothing (also inside an open transaction); rules of fields the statement does not set are
// not held against rows that broke them before.
#include "Hilfe.h"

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
        for (int i = 1; i <= 5; ++i)
            t.db->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Preis, Rabatt) VALUES (%1, %2, 0)").arg(i).arg(i * 10), dbFailOnError);
    }
    static QString preise(TestDb& t) { return t.raw(QStringLiteral("SELECT group_concat(Preis, ',') FROM Kunden")).toString(); }

private slots:
    void feldregelBeiUpdate()
    {
        TestDb t;
        anlegen(t);
        const QString vorher = preise(t);
        try {
            t.db->Execute(QStringLiteral("UPDATE Kunden SET Preis = Preis - 25"), dbFailOnError);
            QFAIL("kein Fehler");
        } catch (const DaoError& e) {
            QCOMPARE(e.Number, 3317);
            QCOMPARE(e.Description, QStringLiteral("Der Preis darf nicht negativ sein."));
        }
        QCOMPARE(preise(t), vorher);
        // Rows that keep the rule are written.
        t.db->Execute(QStringLiteral("UPDATE Kunden SET Preis = Preis - 25 WHERE Nr >= 3"), dbFailOnError);
        QCOMPARE(t.db->RecordsAffected(), 3);
        QCOMPARE(preise(t), QStringLiteral("100000,200000,50000,150000,250000"));
    }

    void tabellenregelUndEinfuegen()
    {
        TestDb t;
        anlegen(t);
        auto& td = t.db->GetTableDefs()[QStringLiteral("Kunden")];
        td.SetValidationRule(QStringLiteral("Rabatt <= Preis"));
        // The table's rule holds for any column set, and for inserted rows.
        QVERIFY_THROWS_EXCEPTION(DaoError, t.db->Execute(QStringLiteral("UPDATE Kunden SET Rabatt = 15 WHERE Nr = 1"), dbFailOnError));
        QCOMPARE(t.raw(QStringLiteral("SELECT Rabatt FROM Kunden WHERE Nr = 1")).toDouble(), 0.0);
        try {
            t.db->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Preis, Rabatt) VALUES (6, -1, 0)"), dbFailOnError);
            QFAIL("kein Fehler");
        } catch (const DaoError& e) {
            QCOMPARE(e.Number, 3317);
        }
        QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM Kunden")).toInt(), 5);
        // Inside an open transaction only the statement is taken back.
        t.ws().BeginTrans();
        t.db->Execute(QStringLiteral("UPDATE Kunden SET Rabatt = 1 WHERE Nr = 2"), dbFailOnError);
        QVERIFY_THROWS_EXCEPTION(DaoError, t.db->Execute(QStringLiteral("UPDATE Kunden SET Rabatt = 99"), dbFailOnError));
        t.ws().CommitTrans();
        QCOMPARE(t.raw(QStringLiteral("SELECT group_concat(Rabatt, ',') FROM Kunden")).toString(), QStringLiteral("0.0,1.0,0.0,0.0,0.0"));
        QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM sqlite_temp_master")).toInt(), 0);
    }

    void regelnNichtGesetzterFelder()
    {
        TestDb t;
        anlegen(t);
        // A row that broke the rule before it was made (written past the engine).
        t.own(QStringLiteral("UPDATE Kunden SET Preis = -500 WHERE Nr = 5"));
        t.db->Execute(QStringLiteral("UPDATE Kunden SET Rabatt = 2"), dbFailOnError);
        QCOMPARE(t.db->RecordsAffected(), 5);
        QVERIFY_THROWS_EXCEPTION(DaoError, t.db->Execute(QStringLiteral("UPDATE Kunden SET Preis = Preis WHERE Nr = 5"), dbFailOnError));
    }
};

QTEST_GUILESS_MAIN(TestRegelpruefung)
#include "tst_regelpruefung.moc"
