// The file: kinds recognised by their header, compaction, repair, damaged files.
#include "Durchlesen.h"
#include "Hilfe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

// Tests what the engine does to the file itself, on databases in temporary folders. fill builds a
// database with two tables, a primary key, a relation, a query and 3000 customers; the tests
// compact it, repair it or spoil its bytes, then judge the result by reopening, counting rows and
// listing the folder. Hashes taken before and after a call show whether a file that may only be
// read was changed. The engine's connection is closed before the bytes are hashed or overwritten.
class TstDatei : public QObject {
    Q_OBJECT
private slots:
    void fileKinds_data();
    void fileKinds();
    void compaction();
    void repairOfHealthyFile();
    void repairOfDamagedFile();
    void repairCountsRefusedRowsAndKeepsWhatItCannotSave();
    void damagedFilesEndInEngineErrors();

private:
    void compactionBody();
};

namespace {
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Kunden with 3000 rows over many pages, an index, a relation and a stored query.
void fill(TestDb& t)
{
    auto td = t.table(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Name"), dbText, 100}, {QStringLiteral("Notiz"), dbMemo, 0}});
    auto pk = td->CreateIndex(QStringLiteral("PrimaryKey"));
    pk->SetPrimary(true);
    pk->GetFields().Append(pk->CreateField(QStringLiteral("Nr")));
    td->GetIndexes().Append(pk);
    t.table(QStringLiteral("Orte"), {{QStringLiteral("KNr"), dbLong, 0}, {QStringLiteral("Ort"), dbText, 30}});
    auto rel = t.db->CreateRelation(QStringLiteral("KundenOrte"), QStringLiteral("Kunden"), QStringLiteral("Orte"));
    auto f = rel->CreateField(QStringLiteral("Nr"));
    f->SetForeignName(QStringLiteral("KNr"));
    rel->GetFields().Append(f);
    t.db->GetRelations().Append(rel);
    t.db->CreateQueryDef(QStringLiteral("Alle"), QStringLiteral("SELECT * FROM Kunden ORDER BY Name"));
    t.ws().BeginTrans();
    auto rs = t.db->OpenRecordset(QStringLiteral("Kunden"));
    // Notiz gets 1 to 241 characters in steps of 40, so the records differ in size: i = 10 gives
    // 10 % 7 = 3 and 1 + 3 * 40 = 121.
    for (int i = 1; i <= 3000; ++i) {
        rs->AddNew();
        (*rs)["Nr"].SetValue(i);
        (*rs)["Name"].SetValue(QStringLiteral("Kunde Nummer %1 mit etwas Text").arg(i));
        (*rs)["Notiz"].SetValue(QString(1 + i % 7 * 40, QLatin1Char('n')));
        rs->Update();
    }
    // Reads the rows just written, so it has to follow the loop; Nr 1 to 499 give 499 places.
    t.db->Execute(QStringLiteral("INSERT INTO Orte (KNr, Ort) SELECT Nr, 'Bonn' FROM Kunden WHERE Nr < 500"));
    t.ws().CommitTrans();
}
} // namespace

void TstDatei::fileKinds_data()
{
    QTest::addColumn<QByteArray>("content");
    // fileKinds does not take two of these values literally: -1 accepts any engine error, and 3049
    // accepts 3343 as well. The others must match exactly.
    QTest::addColumn<int>("error");
    QByteArray jet(2048, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    QByteArray ace(2048, '\0');
    ace.replace(4, 15, "Standard ACE DB");
    // The literal has 15 characters; the zero byte is appended by hand because the constructor
    // stops at the terminator. 16 bytes of signature and 84 of filler make the 100 bytes of a
    // SQLite header, with no page content behind it.
    QByteArray header("SQLite format 3");
    header.append('\0');
    header.append(QByteArray(84, '\xff'));
    QTest::newRow("empty file") << QByteArray() << 3343;
    QTest::newRow("text file") << QByteArray("Name;Ort\nMeier;Bonn\n") << 3343;
    // A header alone is no readable Jet database: refused (the Jet reader says why), unchanged.
    QTest::newRow("legacy jet file") << jet << -1;
    QTest::newRow("legacy ace file") << ace << -1;
    QTest::newRow("sqlite header only") << header << 3049;
}

void TstDatei::fileKinds()
{
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.mdb"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    DBEngine engine;
    const int got = errorOf([&] { engine.Workspaces(0).OpenDatabase(path); });
    if (error == 3049)
        QVERIFY(got == 3049 || got == 3343);
    else if (error == -1)
        QVERIFY(got != 0);
    else
        QCOMPARE(got, error);
    QCOMPARE(hashOf(path), QCryptographicHash::hash(content, QCryptographicHash::Sha256));  // never changed
    QCOMPARE(errorOf([&] { engine.Workspaces(0).OpenDatabase(dir.filePath(QStringLiteral("fehlt.mdb"))); }), 3024);
    QCOMPARE(errorOf([&] { engine.Workspaces(0).OpenDatabase(dir.path()); }), 3044);
    // The path is the same folder that gave 3044 above; with an unknown connect string 3170 is
    // expected, so the string has to be judged before the path.
    QCOMPARE(errorOf([&] { engine.Workspaces(0).OpenDatabase(dir.path(), false, false, QStringLiteral("Unbekannt 1.0;")); }), 3170);
}

void TstDatei::compaction()
{
    ENGINE_GUARD(compactionBody();)
}

void TstDatei::compactionBody()
{
    TestDb t;
    fill(t);
    // Orte goes first because its rows refer to Kunden through the relation. Then 2900 of 3000
    // customers go. SQLite normally keeps emptied pages in the file as free pages: they make the
    // source larger than its copy and supply the free-list page that is damaged further down.
    t.db->Execute(QStringLiteral("DELETE FROM Orte"));
    t.db->Execute(QStringLiteral("DELETE FROM Kunden WHERE Nr > 100"));
    t.db->Close();
    const QByteArray before = hashOf(t.path);
    const QString target = t.dir.filePath(QStringLiteral("klein.mdb"));
    t.engine.CompactDatabase(t.path, target);
    QCOMPARE(hashOf(t.path), before);
    QVERIFY(QFileInfo(target).size() < QFileInfo(t.path).size());
    auto db = t.ws().OpenDatabase(target);
    QCOMPARE(db->GetTableDefs()["Kunden"].RecordCount(), 100LL);
    QVERIFY(db->GetTableDefs()["Kunden"].GetIndexes()["PrimaryKey"].Primary());
    QVERIFY(db->GetRelations().Contains(QStringLiteral("KundenOrte")));
    QCOMPARE(db->GetQueryDefs()["Alle"].SQL(), QStringLiteral("SELECT * FROM Kunden ORDER BY Name"));
    QCOMPARE(db->Version(), QStringLiteral("3.0"));
    db->Close();
    QCOMPARE(errorOf([&] { t.engine.CompactDatabase(t.path, target); }), 3204);
    QCOMPARE(errorOf([&] { t.engine.CompactDatabase(t.dir.filePath(QStringLiteral("fehlt")), t.dir.filePath(QStringLiteral("z"))); }), 3024);
    // Interrupted by the progress callback: nothing is left at the target.
    const QString target2 = t.dir.filePath(QStringLiteral("abgebrochen.mdb"));
    int calls = 0;
    // The sixth call returns true, which stops the compaction with 3426.
    t.engine.SetProgressHandler(10, [&] { return ++calls > 5; });
    QCOMPARE(errorOf([&] { t.engine.CompactDatabase(t.path, target2); }), 3426);
    // The handler must go: calls is already past 5, so the compactions below would be stopped at
    // their first progress call.
    t.engine.SetProgressHandler(0, {});
    QVERIFY(!QFileInfo::exists(target2));
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files).size(), 2);  // no temporary file left behind
    // A damaged source is refused, even where the copy alone would not notice: a free-list
    // page that VACUUM never reads claims more pages than the file has.
    const QString damaged = t.dir.filePath(QStringLiteral("beschaedigt.mdb"));
    QVERIFY(QFile::copy(t.path, damaged));
    {
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray head = f.read(100);
        // The SQLite header stores its numbers with the high byte first. The cast to quint8 comes
        // before the widening, as a signed char of 0xff would otherwise fill the upper bits too.
        const auto be32 = [&](int at) { return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16) | (quint32(quint8(head[at + 2])) << 8) | quint8(head[at + 3]); };
        const quint32 pageSize = quint32(quint8(head[16])) << 8 | quint8(head[17]);
        const quint32 trunk = be32(32);
        QVERIFY2(trunk > 0, "the fixture has no free pages");
        // SQLite counts pages from 1, so page n starts at (n - 1) * pageSize. The first 4 bytes of
        // a trunk page point to the next one, the count follows: trunk 30 with 4096-byte pages
        // gives 29 * 4096 + 4 = 118788.
        QVERIFY(f.seek(qint64(trunk - 1) * pageSize + 4));
        // The length is passed because the data begins with a zero byte, where a plain literal
        // would end.
        f.write(QByteArray("\x00\x0f\xff\xff", 4));
    }
    const QByteArray damagedBefore = hashOf(damaged);
    const QString target3 = t.dir.filePath(QStringLiteral("aus_beschaedigt.mdb"));
    QCOMPARE(errorOf([&] { t.engine.CompactDatabase(damaged, target3); }), 3049);
    QVERIFY(!QFileInfo::exists(target3));
    QCOMPARE(hashOf(damaged), damagedBefore);
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files).size(), 3);  // no temporary file left behind
    QFile::remove(damaged);
    // The format version asked for is recorded.
    const QString old = t.dir.filePath(QStringLiteral("alt.mdb"));
    t.engine.CompactDatabase(t.path, old, QString(), dbVersion20);
    QCOMPARE(t.ws().OpenDatabase(old)->Version(), QStringLiteral("2.0"));
}

void TstDatei::repairOfHealthyFile()
{
    TestDb t;
    fill(t);
    t.db->Close();
    const QByteArray before = hashOf(t.path);
    const RepairResult r = t.engine.RepairDatabase(t.path);
    QVERIFY(!r.Damaged);
    QVERIFY(r.KeptAs.isEmpty());
    QCOMPARE(hashOf(t.path), before);
}

void TstDatei::repairOfDamagedFile()
{
    TestDb t;
    fill(t);
    const long long pages = t.own(QStringLiteral("PRAGMA page_count")).toLongLong();
    const long long pageSize = t.own(QStringLiteral("PRAGMA page_size")).toLongLong();
    t.db->Close();
    // Damage a page in the middle of the Kunden table's data.
    {
        QFile f(t.path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Leaves 8 bytes at either end of the page as they were: with 4096-byte pages, 4080 bytes
        // are overwritten from offset 8.
        f.seek(pageSize * (pages / 2) + 8);
        f.write(QByteArray(int(pageSize) - 16, '\x5a'));
    }
    const QByteArray damaged = hashOf(t.path);
    const RepairResult r = t.engine.RepairDatabase(t.path);
    QVERIFY(r.Damaged);
    QVERIFY(QFileInfo::exists(r.KeptAs));
    QCOMPARE(hashOf(r.KeptAs), damaged);  // the damaged original is kept as it was
    QVERIFY(!r.Lost.isEmpty());
    auto db = t.ws().OpenDatabase(t.path);
    const long long saved = db->GetTableDefs()["Kunden"].RecordCount();
    QVERIFY2(saved > 2000 && saved < 3000, qPrintable(QString::number(saved)));
    QCOMPARE(t.own(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QVERIFY(db->GetRelations().Contains(QStringLiteral("KundenOrte")));
    QCOMPARE(readEverything(t.path), 0);
}

// Rows the rebuilt table refuses are reported as lost; a file of which no table can be read
// is left as it is (no empty database in its place).
void TstDatei::repairCountsRefusedRowsAndKeepsWhatItCannotSave()
{
    ENGINE_GUARD(
    TestDb t;
    fill(t);
    // A table of another tool whose rows break its own rule (written with the rule switched off).
    t.own(QStringLiteral("CREATE TABLE Regel (x INTEGER CHECK (x > 0))"));
    t.own(QStringLiteral("PRAGMA ignore_check_constraints = 1"));
    t.own(QStringLiteral("INSERT INTO Regel VALUES (1), (-1), (-2), (3)"));
    const long long pages = t.own(QStringLiteral("PRAGMA page_count")).toLongLong();
    const long long pageSize = t.own(QStringLiteral("PRAGMA page_size")).toLongLong();
    t.db->Close();
    const QByteArray good = [&] {
        QFile f(t.path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto damage = [&](long long at, int length) {
        QFile f(t.path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Starts from the intact bytes, not from the file, so the second damage does not add to
        // the first and works after the file was removed. Called with offset 100, it spares only
        // the SQLite header and wipes the rest of page one, where the schema begins.
        QByteArray bad = good;
        bad.replace(int(at), length, QByteArray(length, '\x5a'));
        f.write(bad);
    };
    damage(pageSize * (pages / 2) + 8, int(pageSize) - 16);
    const RepairResult r = t.engine.RepairDatabase(t.path);
    QVERIFY(r.Damaged);
    QVERIFY2(r.Lost.filter(QStringLiteral("Regel: 2 Datensätze")).size() == 1, qPrintable(r.Lost.join(QLatin1Char('|'))));
    QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM Regel")).toLongLong(), 2LL);

    // The schema itself unreadable: an engine error, the file untouched, nothing kept beside it.
    QFile::remove(t.path);
    QFile::remove(r.KeptAs);
    damage(100, int(pageSize) - 100);
    const QByteArray before = hashOf(t.path);
    QCOMPARE(errorOf([&] { t.engine.RepairDatabase(t.path); }), 3049);
    QVERIFY(DBEngine::Errors().first().Description.contains(QStringLiteral("unverändert")));
    QCOMPARE(hashOf(t.path), before);
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("test.mdb")});
    )
}

// Pages overwritten and files cut short: every open and read ends in an engine error or works,
// and the file is never changed by the attempt.
void TstDatei::damagedFilesEndInEngineErrors()
{
    TestDb t;
    fill(t);
    const long long pageSize = t.own(QStringLiteral("PRAGMA page_size")).toLongLong();
    t.db->Close();
    QFile src(t.path);
    QVERIFY(src.open(QIODevice::ReadOnly));
    const QByteArray good = src.readAll();
    const long long pages = good.size() / pageSize;
    // A fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    QRandomGenerator rng(4711);
    const QString path = t.dir.filePath(QStringLiteral("kaputt.mdb"));
    int failedOpens = 0;
    for (int round = 0; round < 160; ++round) {
        QByteArray bad = good;
        // The rounds go in fours: 0 changes up to 8 bytes of a page, 1 and 2 write pageSize random
        // bytes at random places in it, 3 cuts the file. Round 3 cuts at a page border, round 7 at
        // any byte; bounded() excludes its limit, so the cut is always shorter than the original
        // and may be empty.
        if (round % 4 == 3) {
            bad.truncate(round % 8 == 3 ? int(pageSize * rng.bounded(pages)) : int(rng.bounded(bad.size())));
        } else {
            const int page = int(rng.bounded(pages));
            const int count = round % 4 == 0 ? 1 + int(rng.bounded(8)) : int(pageSize);
            for (int i = 0; i < count; ++i)
                bad[int(page * pageSize + rng.bounded(pageSize))] = char(rng.bounded(256));
        }
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bad);
        out.close();
        // Counts rounds with at least one engine error, not only failed openings, since
        // readEverything also counts errors of single tables and queries. It catches nothing but
        // DaoError, so another exception or a crash ends the test.
        failedOpens += readEverything(path) > 0;
        QCOMPARE(hashOf(path), QCryptographicHash::hash(bad, QCryptographicHash::Sha256));
    }
    // Damage in unused bytes may go unnoticed, so not every round must fail; but without a single
    // error the loop would have proved nothing.
    QVERIFY(failedOpens > 0);
}

QTEST_GUILESS_MAIN(TstDatei)
#include "tst_datei.moc"
