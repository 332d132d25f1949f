// Recordsets: navigation, Jet's RecordCount, bookmarks with rowid gaps and sorted, clones,
// editing and adding, Find, field metadata and updatability.
#include "Hilfe.h"

#include <QProcess>
#include <QSet>

class TstRecordset : public QObject {
    Q_OBJECT
private slots:
    void init();
    void navigationWithGaps();
    void emptyRecordset();
    void sortedBookmarksAndClones();
    void deleteSeenByClones();
    void editAndAdd();
    void find_data();
    void find();
    void metadataAndUpdatability();
    void parametersAndRequery();
    void closedDatabase();
    void openKeysetsLockNothing_data();
    void openKeysetsLockNothing();
    void addWhileKeysetIsOpen();
    void otherProgramWritesWhileOpen();
    void forwardOnlyReadsStraight();
    void forwardOnlyKeepsNoKeys();
    void readRowsHandsStoredRows();
    void readAheadInTimedSteps();

private:
    std::unique_ptr<TestDb> t;
};

namespace {
// Table Gross: Nr 1..n (primary key), Name in the reverse order of Nr, Wert 0.
void fillGross(TestDb& t, int rows)
{
    auto td = t.table(QStringLiteral("Gross"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Name"), dbText, 20}, {QStringLiteral("Wert"), dbLong, 0}});
    auto pk = td->CreateIndex(QStringLiteral("PrimaryKey"));
    pk->SetPrimary(true);
    pk->GetFields().Append(pk->CreateField(QStringLiteral("Nr")));
    td->GetIndexes().Append(pk);
    t.own(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                         "INSERT INTO Gross (Nr, Name, Wert) SELECT i, printf('N%08d', %1 + 1 - i), 0 FROM c").arg(rows));
}

// A statement of another program on the file, without waiting for a lock.
int otherProgram(const QString& path, const QString& sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return rc;
}
} // namespace

// Kunden: Nr 1..30 with the rows of every third rowid deleted (gaps), names in reverse order.
void TstRecordset::init()
{
    t = std::make_unique<TestDb>();
    t->table(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Name"), dbText, 20},
                                        {QStringLiteral("Ort"), dbText, 20}, {QStringLiteral("Betrag"), dbCurrency, 0}});
    auto rs = t->db->OpenRecordset(QStringLiteral("Kunden"));
    t->ws().BeginTrans();
    for (int i = 1; i <= 30; ++i) {
        rs->AddNew();
        (*rs)["Nr"].SetValue(i);
        (*rs)["Name"].SetValue(QStringLiteral("K%1").arg(100 - i));
        (*rs)["Ort"].SetValue(i % 2 ? QStringLiteral("Köln") : QStringLiteral("Bonn"));
        (*rs)["Betrag"].SetValue(i * 1.5);
        rs->Update();
    }
    t->ws().CommitTrans();
    t->db->Execute(QStringLiteral("DELETE FROM Kunden WHERE Nr Mod 3 = 0"));
    QCOMPARE(t->db->RecordsAffected(), 10LL);
}

void TstRecordset::navigationWithGaps()
{
    for (int type : {int(dbOpenTable), int(dbOpenDynaset)}) {
        auto rs = type == dbOpenTable ? t->db->OpenRecordset(QStringLiteral("Kunden"), dbOpenTable)
                                      : t->db->OpenRecordset(QStringLiteral("SELECT * FROM Kunden WHERE Nr > 0"));
        QVERIFY(!rs->BOF() && !rs->Eof());
        QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 1);
        if (type == dbOpenDynaset)
            QCOMPARE(rs->RecordCount(), 1LL);  // Jet counts the records reached so far
        QList<int> seen;
        while (!rs->Eof()) {
            seen << rs->GetFields()["Nr"].Value().toInt();
            rs->MoveNext();
        }
        QCOMPARE(seen.size(), 20);
        QCOMPARE(seen[2], 4);
        QCOMPARE(errorOf([&] { rs->MoveNext(); }), 3021);
        QCOMPARE(errorOf([&] { rs->GetFields()["Nr"].Value(); }), 3021);
        rs->MoveLast();
        QCOMPARE(rs->RecordCount(), 20LL);
        QCOMPARE(rs->AbsolutePosition(), 19LL);
        QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 29);
        rs->Move(-3);
        QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 25);
        rs->SetAbsolutePosition(5);
        QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 8);
        const QByteArray mark = rs->Bookmark();
        rs->MoveFirst();
        rs->MovePrevious();
        QVERIFY(rs->BOF());
        QCOMPARE(rs->AbsolutePosition(), -1LL);
        rs->SetBookmark(mark);
        QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 8);
        rs->Move(2, mark);
        QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 11);
        rs->Move(100);
        QVERIFY(rs->Eof());
        QCOMPARE(errorOf([&] { rs->SetBookmark(QByteArray(8, '\x7f')); }), 3159);
        QCOMPARE(errorOf([&] { rs->SetBookmark("x"); }), 3159);
    }
}

void TstRecordset::emptyRecordset()
{
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT * FROM Kunden WHERE Nr > 1000"));
    QVERIFY(rs->BOF() && rs->Eof());
    QCOMPARE(rs->RecordCount(), 0LL);
    QCOMPARE(rs->AbsolutePosition(), -1LL);
    QCOMPARE(errorOf([&] { rs->MoveFirst(); }), 3021);
    QCOMPARE(errorOf([&] { rs->MoveLast(); }), 3021);
    QCOMPARE(errorOf([&] { rs->Bookmark(); }), 3021);
    QCOMPARE(errorOf([&] { rs->Edit(); }), 3021);
    rs->AddNew();
    (*rs)["Nr"].SetValue(2000);
    rs->Update();
    QCOMPARE(rs->RecordCount(), 1LL);
    rs->MoveFirst();
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 2000);
}

void TstRecordset::sortedBookmarksAndClones()
{
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT Nr, Name FROM Kunden ORDER BY Name"));
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 29);  // K71 first
    rs->Move(4);
    const QByteArray mark = rs->Bookmark();
    const int nr = rs->GetFields()["Nr"].Value().toInt();
    QCOMPARE(nr, 23);
    auto clone = rs->Clone();
    QCOMPARE(clone->AbsolutePosition(), -1LL);  // a clone starts without a current record
    clone->SetBookmark(mark);
    QCOMPARE(clone->GetFields()["Nr"].Value().toInt(), nr);
    QCOMPARE(clone->Bookmark(), mark);
    clone->MoveLast();
    QCOMPARE(clone->GetFields()["Nr"].Value().toInt(), 1);
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), nr);  // the original keeps its place
    // Bookmarks of another recordset over the same table are rowids too.
    auto other = t->db->OpenRecordset(QStringLiteral("Kunden"));
    other->SetBookmark(mark);
    QCOMPARE(other->GetFields()["Nr"].Value().toInt(), nr);
    // Values are live: a change through the clone shows in the original.
    clone->SetBookmark(mark);
    clone->Edit();
    (*clone)["Name"].SetValue(QStringLiteral("Neu"));
    clone->Update();
    QCOMPARE(rs->GetFields()["Name"].Value().toString(), QStringLiteral("Neu"));
    QCOMPARE(clone->LastModified(), mark);
}

void TstRecordset::deleteSeenByClones()
{
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT * FROM Kunden"));
    auto clone = rs->Clone();
    rs->Move(2);  // Nr 4
    clone->MoveFirst();
    clone->Move(2);
    clone->Delete();
    QCOMPARE(errorOf([&] { clone->GetFields()["Nr"].Value(); }), 3167);
    QCOMPARE(errorOf([&] { rs->GetFields()["Nr"].Value(); }), 3167);
    clone->MoveNext();
    QCOMPARE(clone->GetFields()["Nr"].Value().toInt(), 5);
    rs->MovePrevious();
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 2);
    rs->MoveLast();
    QCOMPARE(rs->RecordCount(), 19LL);
    QCOMPARE(t->raw(QStringLiteral("SELECT count(*) FROM Kunden")).toLongLong(), 19LL);
    // Deleting rows one after another through a clone, by bookmark.
    QList<QByteArray> marks;
    rs->MoveFirst();
    for (int i = 0; i < 3; ++i) {
        marks << rs->Bookmark();
        rs->MoveNext();
    }
    for (const auto& m : marks) {
        clone->SetBookmark(m);
        clone->Delete();
    }
    rs->MoveFirst();
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 7);
    // Deleting every record of a selection and moving on after each ends at its end.
    auto auswahl = t->db->OpenRecordset(QStringLiteral("SELECT * FROM Kunden WHERE Nr <= 10"));
    const long long vorher = t->raw(QStringLiteral("SELECT count(*) FROM Kunden WHERE Nr <= 10")).toLongLong();
    QVERIFY(vorher > 1);
    long long geloescht = 0;
    while (!auswahl->Eof()) {
        auswahl->Delete();
        auswahl->MoveNext();
        ++geloescht;
    }
    QCOMPARE(geloescht, vorher);
    QVERIFY(auswahl->BOF() && auswahl->Eof());
    QCOMPARE(t->raw(QStringLiteral("SELECT count(*) FROM Kunden WHERE Nr <= 10")).toLongLong(), 0LL);
}

void TstRecordset::editAndAdd()
{
    auto rs = t->db->OpenRecordset(QStringLiteral("Kunden"), dbOpenDynaset);
    QCOMPARE(rs->EditMode(), int(dbEditNone));
    QCOMPARE(errorOf([&] { rs->Update(); }), 3020);
    rs->Edit();
    QCOMPARE(rs->EditMode(), int(dbEditInProgress));
    (*rs)["Ort"].SetValue(QStringLiteral("Aachen"));
    QCOMPARE(rs->GetFields()["Ort"].Value().toString(), QStringLiteral("Aachen"));
    QCOMPARE(rs->GetFields()["Ort"].OriginalValue().toString(), QStringLiteral("Köln"));
    rs->CancelUpdate();
    QCOMPARE(rs->GetFields()["Ort"].Value().toString(), QStringLiteral("Köln"));
    rs->Edit();
    (*rs)["Betrag"].SetValue(0.1);
    rs->Update();
    QCOMPARE(t->raw(QStringLiteral("SELECT Betrag FROM Kunden WHERE Nr = 1")).toLongLong(), 1000LL);
    // Moving away from an edit drops it.
    rs->Edit();
    (*rs)["Ort"].SetValue(QStringLiteral("Verworfen"));
    rs->MoveNext();
    QCOMPARE(rs->EditMode(), int(dbEditNone));
    QCOMPARE(t->raw(QStringLiteral("SELECT count(*) FROM Kunden WHERE Ort = 'Verworfen'")).toLongLong(), 0LL);
    // AddNew: the current record stays, the new one is LastModified and at the end.
    const int before = rs->GetFields()["Nr"].Value().toInt();
    rs->AddNew();
    QCOMPARE(rs->EditMode(), int(dbEditAdd));
    (*rs)["Nr"].SetValue(500);
    rs->Update();
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), before);
    rs->SetBookmark(rs->LastModified());
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 500);
    rs->MoveLast();
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 500);
    QCOMPARE(rs->RecordCount(), 21LL);
    // A failed update keeps the edit, so it can be corrected.
    rs->Edit();
    QCOMPARE(errorOf([&] { (*rs)["Name"].SetValue(QString(21, QLatin1Char('n'))); }), 3163);
    QCOMPARE(rs->EditMode(), int(dbEditInProgress));
    (*rs)["Name"].SetValue(QStringLiteral("passt"));
    rs->Update();
    QCOMPARE(t->raw(QStringLiteral("SELECT Name FROM Kunden WHERE Nr = 500")).toString(), QStringLiteral("passt"));
}

void TstRecordset::find_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QList<int>>("forward");  // FindFirst then FindNext until NoMatch
    QTest::newRow("number") << QStringLiteral("Nr > 25") << QList<int>{26, 28, 29};
    QTest::newRow("text without case") << QStringLiteral("Ort = 'KÖLN' AND Nr < 6") << QList<int>{1, 5};
    QTest::newRow("like with wildcard") << QStringLiteral("Name LIKE 'K7*'") << QList<int>{22, 23, 25, 26, 28, 29};
    QTest::newRow("source table named") << QStringLiteral("Kunden.[Nr] = 10") << QList<int>{10};
    QTest::newRow("no match") << QStringLiteral("Nr = 3") << QList<int>{};
}

void TstRecordset::find()
{
    QFETCH(QString, criteria);
    QFETCH(QList<int>, forward);
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT * FROM Kunden"));
    rs->Move(1);
    const QByteArray start = rs->Bookmark();
    QList<int> got;
    rs->FindFirst(criteria);
    while (!rs->NoMatch()) {
        got << rs->GetFields()["Nr"].Value().toInt();
        rs->FindNext(criteria);
    }
    QCOMPARE(got, forward);
    if (forward.isEmpty()) {
        QCOMPARE(rs->Bookmark(), start);  // no match: the record stays
        return;
    }
    rs->FindLast(criteria);
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), forward.last());
    rs->FindPrevious(criteria);
    QCOMPARE(rs->NoMatch(), forward.size() == 1);
}

void TstRecordset::metadataAndUpdatability()
{
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT Nr, Name & ' in ' & Ort AS Wo, Betrag * 2 AS Doppelt FROM Kunden"));
    const auto& f = rs->GetFields();
    QCOMPARE(f.Count(), 3);
    QCOMPARE(f[0].SourceTable(), QStringLiteral("Kunden"));
    QCOMPARE(f[0].SourceField(), QStringLiteral("Nr"));
    QVERIFY(f[0].DataUpdatable());
    QCOMPARE(f["Wo"].SourceField(), QString());
    QCOMPARE(f["Wo"].Type(), int(dbText));
    QVERIFY(!f["Wo"].DataUpdatable());
    QCOMPARE(f["Wo"].Value().toString(), QStringLiteral("K99 in Köln"));
    QVERIFY(rs->Updatable());
    rs->Edit();
    QCOMPARE(errorOf([&] { (*rs)["Wo"].SetValue(QStringLiteral("x")); }), 3164);
    rs->CancelUpdate();

    auto ro = t->db->OpenRecordset(QStringLiteral("SELECT * FROM Kunden"), dbOpenDynaset, dbReadOnly);
    QVERIFY(!ro->Updatable());
    QCOMPARE(errorOf([&] { ro->Edit(); }), 3027);
    auto distinct = t->db->OpenRecordset(QStringLiteral("SELECT DISTINCT Ort FROM Kunden ORDER BY Ort"));
    QVERIFY(!distinct->Updatable());
    distinct->MoveLast();
    QCOMPARE(distinct->RecordCount(), 2LL);
    QCOMPARE(distinct->GetFields()["Ort"].Value().toString(), QStringLiteral("Köln"));
    distinct->FindFirst(QStringLiteral("Ort LIKE 'b*'"));  // Find on a read-only copy
    QVERIFY(!distinct->NoMatch());
    QCOMPARE(distinct->GetFields()["Ort"].Value().toString(), QStringLiteral("Bonn"));
    distinct->FindNext(QStringLiteral("Ort LIKE 'b*'"));
    QVERIFY(distinct->NoMatch());
    auto grouped = t->db->OpenRecordset(QStringLiteral("SELECT Ort, Sum(Betrag) AS Summe FROM Kunden GROUP BY Ort"));
    QVERIFY(!grouped->Updatable());
    QCOMPARE(grouped->GetFields()["Summe"].Type(), int(dbCurrency));
    grouped->FindFirst(QStringLiteral("Summe > 160"));
    QVERIFY(!grouped->NoMatch());
    QCOMPARE(grouped->GetFields()["Ort"].Value().toString(), QStringLiteral("Bonn"));
    QCOMPARE(errorOf([&] { t->db->OpenRecordset(QStringLiteral("SELECT * FROM Fehlt")); }), 3078);
    QCOMPARE(errorOf([&] { t->db->OpenRecordset(QStringLiteral("DELETE FROM Kunden")); }), 3219);
}

void TstRecordset::parametersAndRequery()
{
    auto q = t->db->CreateQueryDef(QStringLiteral("NachOrt"), QStringLiteral("PARAMETERS [Welcher Ort] Text; SELECT * FROM Kunden WHERE Ort = [Welcher Ort] AND Nr < [Bis]"));
    QCOMPARE(q->Type(), int(dbQSelect));
    QCOMPARE(q->GetParameters().Count(), 2);
    QCOMPARE(q->GetParameters()[0].Name(), QStringLiteral("Welcher Ort"));
    QCOMPARE(q->GetParameters()[1].Name(), QStringLiteral("Bis"));
    QCOMPARE(errorOf([&] { q->OpenRecordset(); }), 3061);
    q->GetParameters()["welcher ort"].SetValue(QStringLiteral("Bonn"));
    QCOMPARE(errorOf([&] { q->OpenRecordset(); }), 3061);
    q->GetParameters()[1].SetValue(9);
    auto rs = q->OpenRecordset();
    rs->MoveLast();
    QCOMPARE(rs->RecordCount(), 3LL);  // 2, 4, 8
    QCOMPARE(q->GetFields().Count(), 4);
    // Requery sees rows added since.
    t->addRow(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), 6}, {QStringLiteral("Ort"), QStringLiteral("Bonn")}});
    rs->Requery();
    rs->MoveLast();
    QCOMPARE(rs->RecordCount(), 4LL);
    // A stored query opens by name and is listed by kind.
    t->reopen();
    QCOMPARE(t->db->GetQueryDefs()["nachort"].Type(), int(dbQSelect));
    QCOMPARE(errorOf([&] { t->db->OpenRecordset(QStringLiteral("NachOrt")); }), 3061);
}

// Objects that outlive their database or engine answer 3420 instead of crashing.
void TstRecordset::closedDatabase()
{
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT DISTINCT Ort FROM Kunden"));
    auto dyn = t->db->OpenRecordset(QStringLiteral("Kunden"));
    auto td = t->db->GetTableDefs().Item(QStringLiteral("Kunden"));
    auto field = dyn->GetFields().Item(QStringLiteral("Nr"));
    t->db->Close();
    QCOMPARE(errorOf([&] { rs->MoveNext(); }), 3420);
    QCOMPARE(errorOf([&] { field->Value(); }), 3420);
    QCOMPARE(errorOf([&] { td->RecordCount(); }), 3420);
    QCOMPARE(errorOf([&] { t->db->OpenRecordset(QStringLiteral("Kunden")); }), 3420);
    auto engine = std::make_unique<DBEngine>();
    auto db = engine->Workspaces(0).OpenDatabase(t->path);
    auto rs2 = db->OpenRecordset(QStringLiteral("Kunden"));
    engine.reset();
    QCOMPARE(rs2->GetFields()["Nr"].Value().toInt(), 1);
    db->Close();
    rs.reset();
    dyn.reset();
}

// A recordset that is not read to its end lets other programs write, whatever its kind, and
// still reads every row once, in its order, after rows before and after its place went away.
void TstRecordset::openKeysetsLockNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("order");  // "Nr", "Name" or "" (any)
    QTest::addColumn<bool>("live");      // false: a snapshot keeps the rows of its opening
    QTest::newRow("table") << QStringLiteral("Gross") << int(dbOpenTable) << QString() << true;
    QTest::newRow("dynaset") << QStringLiteral("SELECT * FROM Gross WHERE Wert >= 0") << int(dbOpenDynaset) << QString() << true;
    QTest::newRow("by index") << QStringLiteral("SELECT * FROM Gross ORDER BY Nr") << int(dbOpenDynaset) << QStringLiteral("Nr") << true;
    QTest::newRow("sorted") << QStringLiteral("SELECT * FROM Gross ORDER BY Name") << int(dbOpenDynaset) << QStringLiteral("Name") << true;
    QTest::newRow("snapshot") << QStringLiteral("SELECT * FROM Gross ORDER BY Nr") << int(dbOpenSnapshot) << QStringLiteral("Nr") << false;
}

void TstRecordset::openKeysetsLockNothing()
{
    QFETCH(QString, source);
    QFETCH(int, type);
    QFETCH(QString, order);
    QFETCH(bool, live);
    ENGINE_GUARD(
    constexpr int kRows = 3000;
    fillGross(*t, kRows);
    auto rs = type == dbOpenTable ? t->db->GetTableDefs()["Gross"].OpenRecordset(dbOpenTable) : t->db->OpenRecordset(source, type);
    QList<int> seen;
    for (int i = 0; i < 300; ++i, rs->MoveNext())
        seen << rs->GetFields()["Nr"].Value().toInt();
    QCOMPARE(otherProgram(t->path, QStringLiteral("UPDATE Gross SET Wert = 7 WHERE Nr = 2000")), SQLITE_OK);
    // Rows behind the place and rows ahead of it go.
    QSet<int> gone;
    QStringList ahead;
    for (int nr = 1; gone.size() < 5; ++nr)
        if (!seen.contains(nr)) {
            gone.insert(nr);
            ahead << QString::number(nr);
        }
    QCOMPARE(otherProgram(t->path, QStringLiteral("DELETE FROM Gross WHERE Nr IN (%1, %2, %3, %4, %5, %6)")
                                       .arg(seen[10]).arg(seen[11]).arg(seen[12]).arg(seen[13]).arg(seen[14]).arg(ahead.join(QLatin1Char(',')))),
             SQLITE_OK);
    QList<int> rest;
    QVariant last;
    for (; !rs->Eof(); rs->MoveNext()) {
        if (errorOf([&] { last = rs->GetFields()[order.isEmpty() ? QStringLiteral("Nr") : order].Value(); }) == 3167)
            continue;
        rest << rs->GetFields()["Nr"].Value().toInt();
        if (order == QLatin1String("Nr") && rest.size() > 1)
            QVERIFY(rest[rest.size() - 2] < rest.last());
    }
    QSet<int> all(seen.begin(), seen.end());
    for (int nr : rest) {
        QVERIFY2(!all.contains(nr), qPrintable(QStringLiteral("Nr %1 zweimal").arg(nr)));
        all.insert(nr);
    }
    QCOMPARE(all.size(), live ? kRows - 5 : kRows);
    if (live)
        for (int nr : gone)
            QVERIFY(!all.contains(nr));
    if (order == QLatin1String("Name"))
        QCOMPARE(seen.first(), kRows);
    if (live) {
        rs->MoveFirst();
        rs->Move(10);
        QCOMPARE(errorOf([&] { rs->GetFields()["Wert"].Value(); }), 3167);
    }
    QCOMPARE(t->raw(QStringLiteral("SELECT Wert FROM Gross WHERE Nr = 2000")).toLongLong(), 7LL);
    )
}

// A record added through a recordset that is not read to its end comes once, at its end.
void TstRecordset::addWhileKeysetIsOpen()
{
    ENGINE_GUARD(
    fillGross(*t, 2000);
    auto rs = t->db->OpenRecordset(QStringLiteral("Gross"), dbOpenDynaset);
    rs->Move(5);
    rs->AddNew();
    (*rs)["Nr"].SetValue(9000);
    rs->Update();
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 6);
    auto clone = rs->Clone();
    clone->SetBookmark(rs->LastModified());
    QCOMPARE(clone->GetFields()["Nr"].Value().toInt(), 9000);
    rs->MoveLast();
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 9000);
    QCOMPARE(rs->RecordCount(), 2001LL);
    rs->MovePrevious();
    QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 2000);
    )
}

// The sqlite3 shell changes a row of a table of 1,000,000 rows while a dynaset over it stands
// open near its start. The shell waits for no lock (it has no busy timeout): a lock held by the
// dynaset would make it fail at once with "database is locked".
void TstRecordset::otherProgramWritesWhileOpen()
{
    ENGINE_GUARD(
    fillGross(*t, 1000000);
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT * FROM Gross ORDER BY Nr"), dbOpenDynaset);
    rs->Move(1000);
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {t->path, QStringLiteral("UPDATE Gross SET Wert = 42 WHERE Nr = 500000;")});
    QVERIFY(shell.waitForFinished(10000));
    QCOMPARE(shell.exitCode(), 0);
    QVERIFY2(shell.readAllStandardError().isEmpty(), "the shell reported an error");
    rs->FindFirst(QStringLiteral("Nr = 500000"));
    QCOMPARE(rs->GetFields()["Wert"].Value().toInt(), 42);
    )
}

// A forward-only recordset reads its rows once, straight from the query: every row in order,
// no going back further than a few rows, and the file free for others once it is read.
void TstRecordset::forwardOnlyReadsStraight()
{
    ENGINE_GUARD(
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT Nr, Name & '!' AS N FROM Kunden WHERE Ort = 'Köln' ORDER BY Nr DESC"), dbOpenForwardOnly);
    QCOMPARE(rs->Type(), int(dbOpenForwardOnly));
    QVERIFY(!rs->Updatable());
    QStringList seen;
    for (; !rs->Eof(); rs->MoveNext())
        seen << QStringLiteral("%1%2").arg(rs->GetFields()["Nr"].Value().toInt()).arg(rs->GetFields()["N"].Value().toString());
    QCOMPARE(seen.size(), 10);
    QCOMPARE(seen.first(), QStringLiteral("29K71!"));
    QCOMPARE(seen.last(), QStringLiteral("1K99!"));
    QCOMPARE(otherProgram(t->path, QStringLiteral("UPDATE Kunden SET Ort = 'Bonn' WHERE Nr = 1")), SQLITE_OK);
    rs->MoveFirst();
    QCOMPARE(errorOf([&] { rs->GetFields()["Nr"].Value(); }), 3219);
    )
}

// A forward-only read counts its rows: whatever their number, it holds no key for them, while a
// dynaset over the same rows holds one for every row it reached.
void TstRecordset::forwardOnlyKeepsNoKeys()
{
    ENGINE_GUARD(
    constexpr int kRows = 50000;
    fillGross(*t, kRows);
    auto rs = t->db->OpenRecordset(QStringLiteral("SELECT Nr, Name FROM Gross ORDER BY Nr"), dbOpenForwardOnly);
    long long rows = 0;
    long long sum = 0;
    long long mostHeld = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++rows) {
        sum += (*rs)["Nr"].Value().toLongLong();
        mostHeld = std::max(mostHeld, rs->KeyBytes());
    }
    QCOMPARE(rows, (long long)kRows);
    QCOMPARE(sum, (long long)kRows * (kRows + 1) / 2);
    QCOMPARE(mostHeld, 0LL);
    QCOMPARE(rs->RecordCount(), (long long)kRows);
    rs->MovePrevious();  // the last row is still there to read
    QCOMPARE((*rs)["Nr"].Value().toInt(), kRows);

    auto dynaset = t->db->OpenRecordset(QStringLiteral("SELECT Nr, Name FROM Gross ORDER BY Nr"), dbOpenDynaset);
    dynaset->MoveLast();
    QVERIFY2(dynaset->KeyBytes() >= 8LL * kRows, qPrintable(QString::number(dynaset->KeyBytes())));
    )
}

// ReadRows goes on from the current record (one read before it comes from the rows kept), hands
// texts as stored and every other value as Value gives it, and leaves the recordset at its end.
void TstRecordset::readRowsHandsStoredRows()
{
    ENGINE_GUARD(
    t->db->Execute(QStringLiteral("UPDATE Kunden SET Ort = Null WHERE Nr = 29"));
    const QString sql = QStringLiteral("SELECT Nr, Ort, Betrag, Name & '!' AS N FROM Kunden ORDER BY Nr DESC");
    auto rs = t->db->OpenRecordset(sql, dbOpenForwardOnly);
    rs->MoveNext();
    rs->MoveNext();
    rs->MovePrevious();  // at Nr 28, kept; Nr 26 is the newest row read
    QStringList seen;
    rs->ReadRows([&](const StoredRow& row) {
        std::string_view ort;
        const bool stored = row.StoredText(1, ort);
        std::string_view number;
        QVERIFY(!row.StoredText(0, number) && !row.StoredText(2, number));
        QString line = QStringLiteral("%1 %2 %3").arg(row.Value(0).toInt()).arg(row.Value(2).toDouble()).arg(row.Value(3).toString());
        if (stored)
            line += QLatin1Char(' ') + QString::fromUtf8(ort.data(), qsizetype(ort.size()));
        else if (IstNull(row.Value(1)))
            line += QStringLiteral(" Null");
        else
            line += QLatin1Char(' ') + row.Value(1).toString() + QStringLiteral(" (kept)");
        seen << line;
    });
    QCOMPARE(seen.size(), 19);
    QCOMPARE(seen[0], QStringLiteral("28 42 K72! Bonn (kept)"));
    QCOMPARE(seen[1], QStringLiteral("26 39 K74! Bonn"));
    QCOMPARE(seen[2], QStringLiteral("25 37.5 K75! Köln"));
    QCOMPARE(seen.last(), QStringLiteral("1 1.5 K99! Köln"));
    QVERIFY(rs->Eof());
    QCOMPARE(rs->RecordCount(), 20LL);
    QCOMPARE(errorOf([&] { rs->MoveNext(); }), 3021);
    rs->ReadRows([&](const StoredRow&) { QFAIL("a row after the end"); });

    auto fromStart = t->db->OpenRecordset(sql, dbOpenForwardOnly);
    int rows = 0;
    fromStart->ReadRows([&](const StoredRow& row) {
        if (rows++ == 0)
            QVERIFY(IstNull(row.Value(1)));  // Nr 29
    });
    QCOMPARE(rows, 20);
    auto dynaset = t->db->OpenRecordset(sql, dbOpenDynaset);
    QCOMPARE(errorOf([&] { dynaset->ReadRows([](const StoredRow&) {}); }), 3251);
    )
}

// A query that matches the first rows of a big table and then only its last one: a step of the
// count scans a bounded part of the table (not on to the one match at the end), and the steps
// end with the exact count, rows added meanwhile included once.
void TstRecordset::readAheadInTimedSteps()
{
    ENGINE_GUARD(
    constexpr int kRows = 600000;
    fillGross(*t, kRows);
    for (const QString ordnung : {QString(), QStringLiteral(" ORDER BY Nr")}) {
        auto rs = t->db->OpenRecordset(QStringLiteral("SELECT * FROM Gross WHERE Nr <= 600 OR Name LIKE '*00000001'") + ordnung);
        if (ordnung.isEmpty()) {
            // The engine's work counted in steps of its virtual machine: one step of the count
            // against a scan of the whole table for the same condition.
            long long vm = 0;
            t->db->SetProgressHandler(100, [&] { ++vm; return false; });
            QVERIFY(!rs->ReadAhead(1));
            const long long einSchritt = vm;
            vm = 0;
            auto ganz = t->db->OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM Gross WHERE Nr <= 600 OR Name LIKE '*00000001'"));
            QCOMPARE(ganz->GetFields()[0].Value().toInt(), 601);
            t->db->SetProgressHandler(0, {});
            QVERIFY2(einSchritt * 3 < vm, qPrintable(QStringLiteral("%1 / %2").arg(einSchritt).arg(vm)));
            QCOMPARE(rs->RecordCount(), 600LL);
            QCOMPARE(rs->GetFields()["Nr"].Value().toInt(), 1);  // reading ahead does not move
        }
        QCOMPARE(otherProgram(t->path, QStringLiteral("INSERT INTO Gross (Nr, Name, Wert) VALUES (%1, 'N00000001', 0)").arg(kRows + 1)),
                 SQLITE_OK);
        rs->AddNew();
        rs->GetFields()["Nr"].SetValue(kRows + 2);
        rs->GetFields()["Name"].SetValue(QStringLiteral("N00000001"));
        rs->Update();
        int schritte = 0;
        while (!rs->ReadAhead(50))
            QVERIFY(++schritte < 100000);
        QCOMPARE(rs->RecordCount(), 603LL);
        QSet<int> gesehen;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            gesehen.insert(rs->GetFields()["Nr"].Value().toInt());
        QCOMPARE(gesehen.size(), 603);
        QVERIFY(gesehen.contains(kRows) && gesehen.contains(kRows + 1) && gesehen.contains(kRows + 2));
        t->db->Execute(QStringLiteral("DELETE FROM Gross WHERE Nr > %1").arg(kRows));
    }
    )
}

QTEST_GUILESS_MAIN(TstRecordset)
#include "tst_recordset.moc"
