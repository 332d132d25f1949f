// Dynasets over inner one-to-many joins: the fields of both sides are written to their own rows,
// a new record is a row of the many side, Delete deletes that row; what cannot be written back
// stays a read-only copy that says why.
#include "Hilfe.h"

// Edits records through joined dynasets and then reads the base tables back with raw(), so the
// editing tests check what was stored and not just what the recordset shows. Qt Test calls init()
// before each test function and each data row, so every run starts from the same customers and
// orders in a new database held in t. Single-field edits go through setField(), while edits of
// several fields spell out Edit or AddNew and Update so that the fields share one write. The
// data-driven test instead opens one source per row and compares its updatability and stated
// reason with the expected ones.
class TstVerknuepfung : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fieldsWriteTheirOwnRows();
    void addAndDelete();
    void chainOfThreeTables();
    void rulesAndConflictsOfTheOneSide();
    void readOnlyWithReason_data();
    void readOnlyWithReason();

private:
    std::unique_ptr<TestDb> t;
    // The index gets its field before it is appended to the table definition, so it arrives there
    // complete.
    void primaryKey(const QString& table, const QString& field)
    {
        auto td = t->db->GetTableDefs().Item(table);
        auto pk = td->CreateIndex(QStringLiteral("PrimaryKey"));
        pk->SetPrimary(true);
        pk->GetFields().Append(pk->CreateField(field));
        td->GetIndexes().Append(pk);
    }
    QString raw(const QString& sql) { return t->raw(sql).toString(); }
};

namespace {
// The sort makes the positions predictable: the first record is order 10, MoveNext reaches 11,
// then 12. KundenNr is taken from Bestellungen, so writing it changes the order's link and not the
// customer's key.
const QString kJoin = QStringLiteral("SELECT Bestellungen.BestellNr, Bestellungen.KundenNr, Bestellungen.Betrag, Kunden.Nachname, Kunden.Ort "
                                     "FROM Bestellungen INNER JOIN Kunden ON Bestellungen.KundenNr = Kunden.KundenNr ORDER BY Bestellungen.BestellNr");

// An error from any of the three steps passes to the caller, which then has to call CancelUpdate
// itself if it goes on using the recordset.
void setField(Recordset& rs, const QString& field, const QVariant& value)
{
    rs.Edit();
    rs[field].SetValue(value);
    rs.Update();
}
} // namespace

// Kunden 1 Adler/Kiel, 2 Berg/Bonn; Bestellungen 10 and 11 of customer 1, 12 of customer 2.
void TstVerknuepfung::init()
{
    t = std::make_unique<TestDb>();
    t->table(QStringLiteral("Kunden"), {{QStringLiteral("KundenNr"), dbLong, 0}, {QStringLiteral("Nachname"), dbText, 20}, {QStringLiteral("Ort"), dbText, 20}});
    t->table(QStringLiteral("Bestellungen"), {{QStringLiteral("BestellNr"), dbLong, 0}, {QStringLiteral("KundenNr"), dbLong, 0}, {QStringLiteral("Betrag"), dbCurrency, 0}});
    primaryKey(QStringLiteral("Kunden"), QStringLiteral("KundenNr"));
    primaryKey(QStringLiteral("Bestellungen"), QStringLiteral("BestellNr"));
    t->db->Execute(QStringLiteral("INSERT INTO Kunden VALUES (1, 'Adler', 'Kiel')"), dbFailOnError);
    t->db->Execute(QStringLiteral("INSERT INTO Kunden VALUES (2, 'Berg', 'Bonn')"), dbFailOnError);
    for (const char* row : {"10, 1, 5", "11, 1, 7", "12, 2, 9"})
        t->db->Execute(QStringLiteral("INSERT INTO Bestellungen VALUES (%1)").arg(QLatin1String(row)), dbFailOnError);
}

void TstVerknuepfung::fieldsWriteTheirOwnRows()
{
    auto rs = t->db->OpenRecordset(kJoin, dbOpenDynaset);
    QVERIFY(rs->Updatable());
    QCOMPARE(rs->ReadOnlyReason(), QString());
    QVERIFY((*rs)["Betrag"].DataUpdatable());
    QVERIFY((*rs)["KundenNr"].DataUpdatable());
    QVERIFY((*rs)["Ort"].DataUpdatable());

    setField(*rs, QStringLiteral("Ort"), QStringLiteral("Kappeln"));
    // The inner query sorts by KundenNr so that the joined text lists customer 1 first; Bonn shows
    // that customer 2 was left alone.
    QCOMPARE(raw(QStringLiteral("SELECT group_concat(Ort, ',') FROM (SELECT Ort FROM Kunden ORDER BY KundenNr)")), QStringLiteral("Kappeln,Bonn"));
    rs->MoveNext();  // order 11 meets the same customer
    QCOMPARE((*rs)["Ort"].Value().toString(), QStringLiteral("Kappeln"));
    setField(*rs, QStringLiteral("Betrag"), 8);
    // Raw currency values are integers scaled by 10000, so an amount of 8 reads back as 80000.
    QCOMPARE(raw(QStringLiteral("SELECT Betrag FROM Bestellungen WHERE BestellNr = 11")), QStringLiteral("80000"));
    // The many side's link moves the record to another customer.
    setField(*rs, QStringLiteral("KundenNr"), 2);
    // No move or requery happens in between: the current record must show the new customer's
    // fields straight after the Update.
    QCOMPARE((*rs)["Nachname"].Value().toString(), QStringLiteral("Berg"));
    // Changing the link must neither add nor remove a customer.
    QCOMPARE(raw(QStringLiteral("SELECT count(*) FROM Kunden")), QStringLiteral("2"));
    // Two sides in one write: both rows or neither.
    rs->Edit();
    (*rs)["Betrag"].SetValue(3);
    (*rs)["Nachname"].SetValue(QStringLiteral("Berger"));
    rs->Update();
    // Order 11 was linked to customer 2 above, so the new name has to land in that row and not in
    // customer 1's.
    QCOMPARE(raw(QStringLiteral("SELECT Nachname FROM Kunden WHERE KundenNr = 2")), QStringLiteral("Berger"));
    QCOMPARE(raw(QStringLiteral("SELECT Betrag FROM Bestellungen WHERE BestellNr = 11")), QStringLiteral("30000"));
}

void TstVerknuepfung::addAndDelete()
{
    auto rs = t->db->OpenRecordset(kJoin, dbOpenDynaset);
    rs->AddNew();
    (*rs)["BestellNr"].SetValue(13);
    (*rs)["KundenNr"].SetValue(2);
    (*rs)["Betrag"].SetValue(4);
    rs->Update();
    // Adding a record does not make it the current one; the LastModified bookmark leads to it.
    rs->SetBookmark(rs->LastModified());
    // Nachname was never set on the new record, so Berg can only come from the customer that
    // KundenNr 2 meets.
    QCOMPARE((*rs)["Nachname"].Value().toString(), QStringLiteral("Berg"));
    QCOMPARE(raw(QStringLiteral("SELECT KundenNr FROM Bestellungen WHERE BestellNr = 13")), QStringLiteral("2"));

    // A copy of a record carries the one side's values it meets; other values there are refused.
    rs->AddNew();
    (*rs)["BestellNr"].SetValue(14);
    (*rs)["KundenNr"].SetValue(1);
    (*rs)["Nachname"].SetValue(QStringLiteral("Adler"));
    rs->Update();
    rs->AddNew();
    (*rs)["BestellNr"].SetValue(15);
    (*rs)["KundenNr"].SetValue(1);
    (*rs)["Nachname"].SetValue(QStringLiteral("Zander"));
    // Customer 1 is called Adler, so Zander contradicts the row the new order would meet, and the
    // whole record is refused rather than the customer renamed.
    QCOMPARE(errorOf([&] { rs->Update(); }), 3164);
    // Drops the refused record before the test moves on to other records.
    rs->CancelUpdate();
    QCOMPARE(raw(QStringLiteral("SELECT count(*) FROM Bestellungen WHERE BestellNr = 15")), QStringLiteral("0"));
    QCOMPARE(raw(QStringLiteral("SELECT Nachname FROM Kunden WHERE KundenNr = 1")), QStringLiteral("Adler"));

    // Delete deletes the many side's row; the customer stays.
    rs->MoveFirst();
    // The first record in the sort order is order 10, which leaves 11 and 12 from init() and the
    // added 13 and 14.
    rs->Delete();
    QCOMPARE(raw(QStringLiteral("SELECT group_concat(BestellNr, ',') FROM Bestellungen")), QStringLiteral("11,12,13,14"));
    QCOMPARE(raw(QStringLiteral("SELECT count(*) FROM Kunden")), QStringLiteral("2"));
}

void TstVerknuepfung::chainOfThreeTables()
{
    // Posten is the many side of Bestellungen, which is itself the many side of Kunden. Item 100
    // leads to order 12 and from there to customer 2, the rows checked at the end.
    t->table(QStringLiteral("Posten"), {{QStringLiteral("PostenNr"), dbLong, 0}, {QStringLiteral("BestellNr"), dbLong, 0}, {QStringLiteral("Menge"), dbLong, 0}});
    primaryKey(QStringLiteral("Posten"), QStringLiteral("PostenNr"));
    t->db->Execute(QStringLiteral("INSERT INTO Posten VALUES (100, 12, 3)"), dbFailOnError);
    // None of the three primary keys is in the field list, yet each write still has to find its
    // own row. One item gives one record, so no sort is needed.
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT Posten.Menge, Bestellungen.Betrag, Kunden.Ort FROM (Posten INNER JOIN Bestellungen ON "
                                                  "Posten.BestellNr = Bestellungen.BestellNr) INNER JOIN Kunden ON Bestellungen.KundenNr = Kunden.KundenNr"),
                                   dbOpenDynaset);
    QVERIFY2(rs->Updatable(), qPrintable(rs->ReadOnlyReason()));
    rs->Edit();
    (*rs)["Menge"].SetValue(4);
    (*rs)["Betrag"].SetValue(2);
    (*rs)["Ort"].SetValue(QStringLiteral("Bad Honnef"));
    rs->Update();
    QCOMPARE(raw(QStringLiteral("SELECT Menge FROM Posten")), QStringLiteral("4"));
    QCOMPARE(raw(QStringLiteral("SELECT Betrag FROM Bestellungen WHERE BestellNr = 12")), QStringLiteral("20000"));
    QCOMPARE(raw(QStringLiteral("SELECT Ort FROM Kunden WHERE KundenNr = 2")), QStringLiteral("Bad Honnef"));
}

// The one side's validation rules hold, and a change another program made to the one side since
// it was read is a write conflict.
void TstVerknuepfung::rulesAndConflictsOfTheOneSide()
{
    // The rule is set on the Kunden field itself, so the test shows that it also applies to a
    // write that arrives through the join.
    t->db->GetTableDefs()["Kunden"].GetFields()["Ort"].SetValidationRule(QStringLiteral("<> 'Xanten'"));
    auto rs = t->db->OpenRecordset(kJoin, dbOpenDynaset);
    QCOMPARE(errorOf([&] { setField(*rs, QStringLiteral("Ort"), QStringLiteral("Xanten")); }), 3317);
    rs->CancelUpdate();
    QCOMPARE(raw(QStringLiteral("SELECT Ort FROM Kunden WHERE KundenNr = 1")), QStringLiteral("Kiel"));

    // Pins down what the recordset holds before the other engine writes: Kiel is the value the
    // later edit starts from.
    QCOMPARE((*rs)["Ort"].Value().toString(), QStringLiteral("Kiel"));
    // A second engine opening the same file by its path plays the other program.
    DBEngine other;
    other.Workspaces(0).OpenDatabase(t->path)->Execute(QStringLiteral("UPDATE Kunden SET Ort = 'Eutin' WHERE KundenNr = 1"), dbFailOnError);
    // The record was read with Kiel but the table now holds Eutin, so writing Husum must fail with
    // 3197, and the other program's value must survive.
    QCOMPARE(errorOf([&] { setField(*rs, QStringLiteral("Ort"), QStringLiteral("Husum")); }), 3197);
    QCOMPARE(raw(QStringLiteral("SELECT Ort FROM Kunden WHERE KundenNr = 1")), QStringLiteral("Eutin"));
}

// An empty reason marks a source that must be updatable; otherwise the text is a fragment that the
// reported reason has to contain.
void TstVerknuepfung::readOnlyWithReason_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("reason");
    const QString on = QStringLiteral(" Kunden ON Bestellungen.KundenNr = Kunden.KundenNr");
    QTest::newRow("left join") << QStringLiteral("SELECT * FROM Bestellungen LEFT JOIN") + on << int(dbOpenDynaset) << QStringLiteral("äußeren Verknüpfung");
    // KundenNr is the primary key of Kunden, but the added 0 makes that side of the condition an
    // expression instead of the key field.
    QTest::newRow("no unique key") << QStringLiteral("SELECT * FROM Bestellungen INNER JOIN Kunden ON Bestellungen.KundenNr = Kunden.KundenNr + 0")
                                   << int(dbOpenDynaset) << QStringLiteral("Primärschlüssel");
    QTest::newRow("group by") << QStringLiteral("SELECT KundenNr, Sum(Betrag) AS S FROM Bestellungen GROUP BY KundenNr") << int(dbOpenDynaset)
                              << QStringLiteral("fasst Datensätze zusammen");
    QTest::newRow("union") << QStringLiteral("SELECT Ort FROM Kunden UNION SELECT Nachname FROM Kunden") << int(dbOpenDynaset) << QStringLiteral("UNION");
    // Matches the same orders and customers as an inner join would, but states the link in WHERE,
    // and that alone must make it read-only.
    QTest::newRow("comma list") << QStringLiteral("SELECT * FROM Bestellungen, Kunden WHERE Bestellungen.KundenNr = Kunden.KundenNr")
                                << int(dbOpenDynaset) << QStringLiteral("nicht durch JOIN");
    QTest::newRow("snapshot") << QStringLiteral("Kunden") << int(dbOpenSnapshot) << QStringLiteral("Momentaufnahme");
    // The same source as the snapshot row with another recordset type: the counterexample that
    // must accept edits.
    QTest::newRow("table") << QStringLiteral("Kunden") << int(dbOpenTable) << QString();
}

void TstVerknuepfung::readOnlyWithReason()
{
    QFETCH(QString, sql);
    QFETCH(int, type);
    QFETCH(QString, reason);
    RecordsetPtr rs;
    // An open that throws becomes a test failure showing the error's description; read-only
    // sources must still open.
    try {
        rs = t->db->OpenRecordset(sql, type);
    } catch (const DaoError& e) {
        QFAIL(qPrintable(e.Description));
    }
    QCOMPARE(rs->Updatable(), reason.isEmpty());
    // The empty case is checked separately because contains() with an empty string is true for any
    // text and would let an unexpected reason pass.
    QVERIFY2(reason.isEmpty() ? rs->ReadOnlyReason().isEmpty() : rs->ReadOnlyReason().contains(reason), qPrintable(rs->ReadOnlyReason()));
    if (!reason.isEmpty())
        QCOMPARE(errorOf([&] { rs->Edit(); }), 3027);
}

QTEST_MAIN(TstVerknuepfung)
#include "tst_verknuepfung.moc"
