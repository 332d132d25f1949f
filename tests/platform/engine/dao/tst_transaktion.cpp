// Transactions nested on the workspace, catalog changes taken back, Execute's rules,
// RecordsAffected, make-table, stored queries by kind, the Errors collection.
#include "Hilfe.h"

#include <QDir>

// Each test function drives a DAO-style interface against a small database of its own and compares
// the outcome with exact row counts, stored values and error numbers. A run starts in init, which
// builds table T with the rows 1 and 2, so the expected numbers below count from those two rows.
// The test then works through the workspace for transactions and through the database for
// statements and catalog objects. Failures are collected with errorOf, where 0 stands for success.
// Where a result has to be in the file and not only in memory, the test reopens the database or
// queries sqlite_master before it compares.
class TstTransaktion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void nested();
    void cancelInsideTransaction();
    void rollbackTakesBackCatalog();
    void openRecordsetsAfterRollback();
    void execute_data();
    void execute();
    void failOnErrorIsAtomic();
    void makeTableAndAppend();
    void queryKinds();
    void otherDatabasesByInClause();
    void errorsCollection();

private:
    // Replaced by init before each test function and each data row, so a test may leave tables,
    // rows or open transactions behind without touching the next one.
    std::unique_ptr<TestDb> t;
    // The condition is pasted behind WHERE as it is; the default 1 is true for each row and counts
    // the whole table. nested calls this with a transaction still open and expects the uncommitted
    // rows to be counted, so the query has to run where they are visible.
    long long count(const QString& where = QStringLiteral("1"))
    {
        return t->own(QStringLiteral("SELECT count(*) FROM T WHERE ") + where).toLongLong();
    }
};

// Qt Test calls this before each test function and once per data row. Two properties of T carry
// later tests: the primary key on Nr provokes 3022, and the ten characters of Name provoke 3163.
void TstTransaktion::init()
{
    t = std::make_unique<TestDb>();
    auto td = t->table(QStringLiteral("T"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Name"), dbText, 10}});
    auto pk = td->CreateIndex(QStringLiteral("PrimaryKey"));
    pk->SetPrimary(true);
    // The index gets its field before it is appended to the table; the append comes last, when the
    // definition is complete.
    pk->GetFields().Append(pk->CreateField(QStringLiteral("Nr")));
    td->GetIndexes().Append(pk);
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr, Name) VALUES (1, 'eins')"));
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr, Name) VALUES (2, 'zwei')"));
}

void TstTransaktion::nested()
{
    auto& ws = t->ws();
    ws.BeginTrans();
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) VALUES (3)"));
    ws.BeginTrans();
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) VALUES (4)"));
    ws.Rollback();  // only the inner level
    // Rows 1, 2 and 3 remain: row 4 went with the inner level, while row 3 belongs to the outer
    // level that is still open.
    QCOMPARE(count(), 3LL);
    ws.BeginTrans();
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) VALUES (5)"));
    ws.CommitTrans();  // leaves the outer decision in force
    QCOMPARE(ws.TransactionLevel(), 1);
    // Row 5 was committed on its own level only, so the outer rollback removes it together with
    // row 3 and the count returns to 2.
    ws.Rollback();
    QCOMPARE(count(), 2LL);
    // With no level open, CommitTrans and Rollback both have to report 3034 instead of doing
    // nothing.
    QCOMPARE(errorOf([&] { ws.CommitTrans(); }), 3034);
    QCOMPARE(errorOf([&] { ws.Rollback(); }), 3034);
    ws.BeginTrans();
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) VALUES (6)"));
    ws.CommitTrans();
    // Reopening shows that row 6 reached the file through the outermost commit: 1, 2 and 6 make
    // three rows.
    t->reopen();
    QCOMPARE(count(), 3LL);
}

// A statement cancelled through the progress handler inside an open transaction: SQLite ends
// the whole transaction, and the workspace's levels still work afterwards (nothing left
// committed behind the user's back, Rollback and CommitTrans do not fail).
void TstTransaktion::cancelInsideTransaction()
{
    auto& ws = t->ws();
    ws.BeginTrans();
    ws.BeginTrans();
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) VALUES (3)"));
    // The handler answers true on each call, which asks for cancellation, so the next statement
    // that runs long enough to reach it is stopped.
    t->db->SetProgressHandler(100, [] { return true; });
    try {
        // With rows 1, 2 and 3 the join would insert 21, 31 and 32. These keys are free, so a
        // duplicate cannot end the statement and the only error expected is the cancellation.
        t->db->Execute(QStringLiteral("INSERT INTO T (Nr, Name) SELECT a.Nr + 10 * b.Nr, 'x' FROM T AS a, T AS b WHERE a.Nr < b.Nr"));
        QFAIL("the statement was not cancelled");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3426);
        QVERIFY2(e.Description.contains(QStringLiteral("offenen Transaktion")), qPrintable(e.Description));
    }
    // Without taking the handler away, the short inserts that follow could be cancelled as well.
    t->db->SetProgressHandler(0, {});
    // The levels are counted by the workspace and must still be 2, although SQLite has ended its
    // own transaction underneath.
    QCOMPARE(ws.TransactionLevel(), 2);
    // Row 4 is written on the inner level and row 5 on the outer one, each followed by its own
    // Rollback. If either were written outside a transaction, it would show up in the list
    // compared below.
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) VALUES (4)"));
    ws.Rollback();
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) VALUES (5)"));
    ws.Rollback();
    QCOMPARE(ws.TransactionLevel(), 0);
    QCOMPARE(t->raw(QStringLiteral("SELECT group_concat(Nr) FROM T")).toString(), QStringLiteral("1,2"));
    // A fresh transaction after the cancelled one has to commit normally, so row 6 stays.
    ws.BeginTrans();
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) VALUES (6)"));
    ws.CommitTrans();
    QCOMPARE(t->raw(QStringLiteral("SELECT group_concat(Nr) FROM T")).toString(), QStringLiteral("1,2,6"));
}

// Makes one change of each catalog kind inside a transaction (new table, new field, deleted
// relation, query and index) and expects both the collections in memory and the file to be back at
// the old state after Rollback.
void TstTransaktion::rollbackTakesBackCatalog()
{
    auto& ws = t->ws();
    t->table(QStringLiteral("U"), {{QStringLiteral("Nr"), dbLong, 0}});
    auto rel = t->db->CreateRelation(QStringLiteral("TU"), QStringLiteral("T"), QStringLiteral("U"));
    auto f = rel->CreateField(QStringLiteral("Nr"));
    // The relation's field is named after the column in T; the foreign name says which column of U
    // it is matched with. Here both are Nr.
    f->SetForeignName(QStringLiteral("Nr"));
    rel->GetFields().Append(f);
    t->db->GetRelations().Append(rel);
    t->db->CreateQueryDef(QStringLiteral("Alle"), QStringLiteral("SELECT * FROM T"));

    ws.BeginTrans();
    t->table(QStringLiteral("Neu"), {{QStringLiteral("A"), dbText, 5}});
    t->db->GetTableDefs()["T"].GetFields().Append(t->db->CreateField(QStringLiteral("Ort"), dbText, 20));
    // The relation is deleted before the primary key of T, the key that its base side refers to.
    t->db->GetRelations().Delete(QStringLiteral("TU"));
    t->db->GetQueryDefs().Delete(QStringLiteral("Alle"));
    t->db->GetTableDefs()["T"].GetIndexes().Delete(QStringLiteral("PrimaryKey"));
    // Checked while the transaction is open, so that the missing table further down is the effect
    // of the rollback and not of a create that never worked.
    QVERIFY(t->db->GetTableDefs().Contains(QStringLiteral("Neu")));
    ws.Rollback();

    QVERIFY(!t->db->GetTableDefs().Contains(QStringLiteral("Neu")));
    // Nr and Name are left; the appended field Ort is gone from the collection too.
    QCOMPARE(t->db->GetTableDefs()["T"].GetFields().Count(), 2);
    QVERIFY(t->db->GetRelations().Contains(QStringLiteral("TU")));
    QVERIFY(t->db->GetQueryDefs().Contains(QStringLiteral("Alle")));
    QVERIFY(t->db->GetTableDefs()["T"].GetIndexes()["PrimaryKey"].Primary());
    // The relation also shows as a foreign index of the same name on U, which has to return along
    // with it.
    QVERIFY(t->db->GetTableDefs()["U"].GetIndexes()["TU"].Foreign());
    // The restored relation is enforced again.
    QCOMPARE(errorOf([&] { t->db->Execute(QStringLiteral("INSERT INTO U (Nr) VALUES (9)"), dbFailOnError); }), 3201);
    // From here on the catalog comes from the file: T and U make two tables, and SQLite itself
    // knows no table Neu.
    t->reopen();
    QCOMPARE(t->db->GetTableDefs().Count(), 2);
    QCOMPARE(t->raw(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Neu'")).toLongLong(), 0LL);
}

// Recordsets opened before a transaction still work after its rollback.
void TstTransaktion::openRecordsetsAfterRollback()
{
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT * FROM T"));
    auto& ws = t->ws();
    ws.BeginTrans();
    rs->Edit();
    (*rs)["Name"].SetValue(QStringLiteral("anders"));
    rs->Update();
    ws.Rollback();
    // The recordset still stands on the first row and must show the value from before the
    // transaction, not the text it wrote itself.
    QCOMPARE(rs->GetFields()["Name"].Value().toString(), QStringLiteral("eins"));
    // In DAO the record count of such a recordset covers the records visited so far, so it is
    // moved to the end before the count is compared.
    rs->MoveLast();
    QCOMPARE(rs->RecordCount(), 2LL);
}

// In the error column 0 means success and -1 means some error whose number is left open. In the
// affected column -1 means that RecordsAffected is not compared. The rows column is the size of T
// afterwards, out of two rows at the start.
void TstTransaktion::execute_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("error");
    QTest::addColumn<long long>("affected");
    QTest::addColumn<long long>("rows");
    QTest::newRow("update") << QStringLiteral("UPDATE T SET Name = 'x' WHERE Nr > 0") << 0 << 2LL << 2LL;
    // A statement that matches nothing is a success with 0 affected records, not an error.
    QTest::newRow("update none") << QStringLiteral("UPDATE T SET Name = 'x' WHERE Nr > 10") << 0 << 0LL << 2LL;
    QTest::newRow("delete star") << QStringLiteral("DELETE * FROM T WHERE Nr = 1;") << 0 << 1LL << 1LL;
    QTest::newRow("insert") << QStringLiteral("INSERT INTO T (Nr, Name) VALUES (7, 'sieben')") << 0 << 1LL << 3LL;
    QTest::newRow("select refused") << QStringLiteral("SELECT * FROM T") << 3065 << -1LL << 2LL;
    // The text is refused as a whole: both rows are still there, so not even the first DELETE may
    // run.
    QTest::newRow("two statements") << QStringLiteral("DELETE FROM T; DELETE FROM T") << -1 << -1LL << 2LL;
    QTest::newRow("unknown table") << QStringLiteral("DELETE FROM Fehlt") << 3078 << -1LL << 2LL;
    // Row 1 keeps its key, row 2 would get the same one and breaks the primary key.
    QTest::newRow("duplicate key") << QStringLiteral("UPDATE T SET Nr = 1") << 3022 << -1LL << 2LL;
    // The text has 17 characters, the field takes 10; the value is refused, not cut.
    QTest::newRow("text too long") << QStringLiteral("UPDATE T SET Name = 'viel zu lang hier'") << 3163 << -1LL << 2LL;
}

void TstTransaktion::execute()
{
    QFETCH(QString, sql);
    QFETCH(int, error);
    QFETCH(long long, affected);
    QFETCH(long long, rows);
    // init has run again for this data row, so the rows deleted or inserted by an earlier one do
    // not count here.
    const int got = errorOf([&] { t->db->Execute(sql, dbFailOnError); });
    if (error < 0)
        QVERIFY(got != 0);
    else
        QCOMPARE(got, error);
    if (affected >= 0)
        QCOMPARE(t->db->RecordsAffected(), affected);
    QCOMPARE(count(), rows);
}

// A statement that fails on one row changes no row, with or without fail-on-error, and also
// inside an open transaction, which stays usable.
void TstTransaktion::failOnErrorIsAtomic()
{
    // Row 10 could move to 11 and row 20 to 21 without trouble. They are there to show that rows
    // which could have been changed stay unchanged when another one collides.
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr, Name) VALUES (10, 'zehn')"));
    auto& ws = t->ws();
    ws.BeginTrans();
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) VALUES (20)"));
    for (int options : {int(dbFailOnError), 0})
        QCOMPARE(errorOf([&] { t->db->Execute(QStringLiteral("UPDATE T SET Nr = Nr + 1"), options); }), 3022);  // 1 -> 2 collides
    // Counting by the old keys finds all four only if no single Nr was moved; a plain count would
    // be 4 either way.
    QCOMPARE(count(QStringLiteral("Nr IN (1, 2, 10, 20)")), 4LL);
    // The failed statements must not have ended the transaction, so row 20 is still there to be
    // committed.
    ws.CommitTrans();
    QCOMPARE(count(), 4LL);
}

void TstTransaktion::makeTableAndAppend()
{
    t->table(QStringLiteral("Preise"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Preis"), dbCurrency, 0}, {QStringLiteral("Am"), dbDate, 0}});
    t->db->Execute(QStringLiteral("INSERT INTO Preise (Nr, Preis, Am) VALUES (1, 12.5, #01/30/2024#)"));
    // Only Nr 1 has a price, so the inner join yields one row although T holds two.
    t->db->Execute(QStringLiteral("SELECT T.Nr, T.Name, Preise.Preis, Preise.Am INTO Kopie FROM T INNER JOIN Preise ON T.Nr = Preise.Nr"), dbFailOnError);
    QCOMPARE(t->db->RecordsAffected(), 1LL);
    const auto& f = t->db->GetTableDefs()["Kopie"].GetFields();
    QCOMPARE(f["Name"].Type(), int(dbText));
    QCOMPARE(f["Name"].Size(), 10);  // the source's size
    QCOMPARE(f["Preis"].Type(), int(dbCurrency));
    QCOMPARE(f["Am"].Type(), int(dbDate));
    // Read past the interface, the stored forms appear: currency is an integer in ten-thousandths,
    // so 12.5 is 125000, and a date without time is ISO text.
    QCOMPARE(t->raw(QStringLiteral("SELECT Preis || ' ' || Am FROM Kopie")).toString(), QStringLiteral("125000 2024-01-30"));
    // An existing target table is refused, not replaced.
    QCOMPARE(errorOf([&] { t->db->Execute(QStringLiteral("SELECT * INTO Kopie FROM T")); }), 3010);
    // A make-table that fails on a row leaves no table behind, in the file or in TableDefs.
    QVERIFY(errorOf([&] { t->db->Execute(QStringLiteral("SELECT CLng(Name) AS Zahl INTO Neu FROM T"), dbFailOnError); }) != 0);
    // CLng cannot turn 'eins' into a number, so the statement fails after its target table has
    // been worked out.
    QVERIFY(!t->db->GetTableDefs().Contains(QStringLiteral("Neu")));
    QCOMPARE(t->own(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Neu'")).toLongLong(), 0LL);
    // T supplies two of the four columns in Kopie, and Nr 1 is in there already. That both rows
    // are accepted shows that the copy did not inherit the primary key of T.
    t->db->Execute(QStringLiteral("INSERT INTO Kopie SELECT * FROM T"), dbFailOnError);
    QCOMPARE(t->db->RecordsAffected(), 2LL);
}

void TstTransaktion::queryKinds()
{
    const QList<std::pair<QString, int>> cases = {
        {QStringLiteral("SELECT * FROM T"), dbQSelect},
        {QStringLiteral("UPDATE T SET Name = 'a'"), dbQUpdate},
        {QStringLiteral("DELETE FROM T WHERE Nr = 2"), dbQDelete},
        {QStringLiteral("INSERT INTO T (Nr) VALUES (99)"), dbQAppend},
        {QStringLiteral("SELECT * INTO T2 FROM T"), dbQMakeTable},
        {QStringLiteral("SELECT Nr FROM T UNION SELECT Nr FROM T ORDER BY Nr"), dbQSetOperation},
    };
    int n = 0;
    // The queries are named Q1 to Q6 in the order of the list; the lines below rely on Q1 being
    // the SELECT, Q3 the DELETE and Q6 the UNION.
    for (const auto& [sql, type] : cases)
        QCOMPARE(t->db->CreateQueryDef(QStringLiteral("Q%1").arg(++n), sql)->Type(), type);
    QCOMPARE(t->db->GetQueryDefs()["Q6"].GetFields().Count(), 1);  // a union query describes its columns too
    auto q = t->db->GetQueryDefs().Item(QStringLiteral("Q3"));
    q->Execute(dbFailOnError);
    // The count is read from the query object that ran the statement; Q3 deletes row 2 only.
    QCOMPARE(q->RecordsAffected(), 1LL);
    // Setting the SQL of a stored query rewrites it at once, with its new kind.
    t->db->GetQueryDefs()["Q1"].SetSQL(QStringLiteral("DELETE FROM T"));
    t->reopen();
    QCOMPARE(t->db->GetQueryDefs().Count(), 6);
    QCOMPARE(t->db->GetQueryDefs()["Q1"].Type(), int(dbQDelete));
    QCOMPARE(t->db->GetQueryDefs()["Q1"].SQL(), QStringLiteral("DELETE FROM T"));
    // Query names are compared without regard to case, so q1 collides with Q1.
    QCOMPARE(errorOf([&] { t->db->CreateQueryDef(QStringLiteral("q1"), QStringLiteral("SELECT * FROM T")); }), 3012);
    // The SQL is checked when the query is created, and text that cannot be parsed must leave no
    // entry behind.
    QVERIFY(errorOf([&] { t->db->CreateQueryDef(QStringLiteral("Kaputt"), QStringLiteral("SELEKT nix")); }) != 0);
    QVERIFY(!t->db->GetQueryDefs().Contains(QStringLiteral("Kaputt")));
    // A temporary query is not stored.
    t->db->CreateQueryDef(QString(), QStringLiteral("SELECT * FROM T"));
    QCOMPARE(t->db->GetQueryDefs().Count(), 6);
}

// Export to and import from a dBASE folder and another database file through IN clauses.
void TstTransaktion::otherDatabasesByInClause()
{
    QTemporaryDir folder;
    // The clause carries a space at both ends because it is pasted directly between a table name
    // and the next keyword.
    const QString in = QStringLiteral(" IN '%1/' 'dBASE IV;' ").arg(folder.path());
    t->db->Execute(QStringLiteral("SELECT Nr, Name INTO [Export]") + in + QStringLiteral("FROM T"), dbFailOnError);
    QCOMPARE(t->db->RecordsAffected(), 2LL);
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.dbf"), QStringLiteral("*.DBF")}, QDir::Files).size(), 1);
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT * FROM [Export]") + in + QStringLiteral("ORDER BY Nr"));
    // A table reached through IN can be read but not edited through the recordset; writing is
    // tested further down, on the opened folder and on a link.
    QVERIFY(!rs->Updatable());
    rs->MoveLast();
    QCOMPARE(rs->RecordCount(), 2LL);
    QCOMPARE(rs->GetFields()[1].Value().toString(), QStringLiteral("zwei"));
    // Adding 10 turns the keys into 11 and 12, which do not collide with the rows 1 and 2 they
    // came from.
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr, Name) SELECT Nr + 10, Name FROM [Export]") + in, dbFailOnError);
    QCOMPARE(count(QStringLiteral("Nr > 10")), 2LL);
    // The folder opened as a database of its own.
    {
        auto dbf = t->ws().OpenDatabase(folder.path(), false, false, QStringLiteral("dBASE IV;"));
        QCOMPARE(dbf->GetTableDefs().Count(), 1);
        // The lower-case names find the table and its field, and the Long type has survived the
        // way through the DBF file.
        QCOMPARE(dbf->GetTableDefs()["export"].GetFields()["nr"].Type(), int(dbLong));
        auto e = dbf->OpenRecordset(QStringLiteral("Export"));
        e->MoveLast();
        QCOMPARE(e->RecordCount(), 2LL);
        // After MoveLast the current record is the one with Nr 2, which is the record read back
        // below.
        e->Edit();
        (*e)["Name"].SetValue(QStringLiteral("neu"));
        e->Update();
        auto x = dbf->CreateTableDef(QStringLiteral("X"));
        x->GetFields().Append(x->CreateField(QStringLiteral("A"), dbText, 5));
        QCOMPARE(errorOf([&] { dbf->GetTableDefs().Append(x); }), 3251);  // new files come by SELECT INTO
        // The folder is closed and opened again, this time read-only, so that the changed name is
        // read from the file.
        dbf->Close();
        auto again = t->ws().OpenDatabase(folder.path(), false, true, QStringLiteral("dBASE IV;"));
        auto r = again->OpenRecordset(QStringLiteral("SELECT Name FROM Export WHERE Nr = 2"));
        QCOMPARE(r->GetFields()[0].Value().toString(), QStringLiteral("neu"));
        again->Close();
    }
    // An attached table: the link is stored, rows are read and written in the DBF file.
    auto link = t->db->CreateTableDef(QStringLiteral("Verknüpft"), 0, QStringLiteral("EXPORT"),
                                      QStringLiteral("dBASE IV;DATABASE=%1/;").arg(folder.path()));
    // The link names the folder in its connect text and the table in its source name; its own name
    // in this database may differ from both.
    t->db->GetTableDefs().Append(link);
    auto missing = t->db->CreateTableDef(QStringLiteral("Fehlt"), 0, QStringLiteral("GIBTSNICHT"),
                                         QStringLiteral("dBASE IV;DATABASE=%1/;").arg(folder.path()));
    // Appending looks for the source table, so a link to a table that is not in the folder is
    // refused at once and not at first use.
    QCOMPARE(errorOf([&] { t->db->GetTableDefs().Append(missing); }), 3078);
    t->reopen();
    auto& linked = t->db->GetTableDefs()["verknüpft"];
    // The link was created with attributes 0; the attached flag follows from its connect text.
    QVERIFY(linked.Attributes() & dbAttachedTable);
    QCOMPARE(linked.SourceTableName(), QStringLiteral("EXPORT"));
    QCOMPARE(linked.GetFields().Count(), 2);
    auto lr = t->db->OpenRecordset(QStringLiteral("Verknüpft"));
    lr->FindFirst(QStringLiteral("Nr = 1"));
    QVERIFY(!lr->NoMatch());
    lr->Edit();
    (*lr)["Name"].SetValue(QStringLiteral("über Link"));
    lr->Update();
    t->db->Execute(QStringLiteral("UPDATE Verknüpft SET Name = Name & '!' WHERE Nr = 1"), dbFailOnError);
    // Read through the IN clause and not through the link, so both the recordset edit and the
    // UPDATE are shown to have reached the DBF file.
    auto check = t->db->OpenRecordset(QStringLiteral("SELECT Name FROM [Export]") + in + QStringLiteral("WHERE Nr = 1"));
    QCOMPARE(check->GetFields()[0].Value().toString(), QStringLiteral("über Link!"));
    t->db->GetTableDefs().Delete(QStringLiteral("Verknüpft"));
    // Deleting the attached table removes the link only; the DBF file stays in its folder.
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.dbf"), QStringLiteral("*.DBF")}, QDir::Files).size(), 1);
    // A SQLite database file named by IN: its table is read like one of ours.
    TestDb other;
    other.table(QStringLiteral("Fremd"), {{QStringLiteral("Wert"), dbLong, 0}, {QStringLiteral("Kurz"), dbText, 12}});
    other.addRow(QStringLiteral("Fremd"), {{QStringLiteral("Wert"), 42}});
    other.db->Close();
    // Only Nr is filled, with 42. The other database has been closed before, and its object stays
    // in scope as long as its path is used.
    t->db->Execute(QStringLiteral("INSERT INTO T (Nr) SELECT Wert FROM Fremd IN '%1'").arg(other.path), dbFailOnError);
    QCOMPARE(count(QStringLiteral("Nr = 42")), 1LL);
    // A table made from it keeps the source's field sizes.
    t->db->Execute(QStringLiteral("SELECT * INTO Kopie FROM Fremd IN '%1'").arg(other.path), dbFailOnError);
    QCOMPARE(t->db->GetTableDefs()["Kopie"].GetFields()["Kurz"].Size(), 12);
    QCOMPARE(errorOf([&] { t->db->Execute(QStringLiteral("INSERT INTO T (Nr) SELECT Wert FROM Fehlt IN '%1'").arg(other.path)); }), 3078);
}

void TstTransaktion::errorsCollection()
{
    // The collection belongs to the engine and not to one database, so errors from earlier test
    // functions would otherwise be counted here.
    DBEngine::ClearErrors();
    QCOMPARE(errorOf([&] { t->db->GetTableDefs()["T"].GetFields()["Fehlt"]; }), 3265);
    // The error stays in the collection although errorOf has already caught the exception.
    QCOMPARE(DBEngine::Errors().size(), 1);
    QCOMPARE(DBEngine::Errors().first().Number, 3265);
    QVERIFY(DBEngine::Errors().first().Description.contains(QStringLiteral("Fehlt")));
    QVERIFY(!DBEngine::ErrorText(3022).isEmpty());
    QVERIFY(!DBEngine::ErrorText(3061).isEmpty());
}

QTEST_GUILESS_MAIN(TstTransaktion)
#include "tst_transaktion.moc"
