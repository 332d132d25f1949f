// A child process killed in the middle of the engine's multi-step work (through SQLite's
// progress handler, at fixed points) leaves a database that opens, passes integrity_check and
// whose catalog and data agree: all old or all new.
#include "Hilfe.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace {
// Runs the test executable as its own victim: with DATORA_ABSTURZ set, main calls child, which
// works through one scenario and kills itself after a given number of progress calls; without it,
// main runs the tests. initTestCase builds one fixture, and the tests work on copies named after
// their data row, so a crash does not spoil the next start. killed compares rows, catalog and file
// hash with the old and the new state; hotJournal takes up a file that still has its journal. The
// checks depend on Nr being equal to rowid in the fixture.
constexpr int kRows = 1500;

void exec(sqlite3* h, const char* sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }

// SIGKILL cannot be caught, so no destructor, rollback or flush of the process runs and the files
// stay as they are at that moment. What was already written survives in the system's file cache:
// this stands for a process crash, not a power cut. _exit keeps the [[noreturn]] promise should
// kill return.
[[noreturn]] void die() { ::kill(::getpid(), SIGKILL); _exit(99); }

// The child's work; SIGKILL after `killAfter` progress calls.
int child(const QString& scenario, const QString& path, int killAfter)
{
    int calls = 0;
    // With killAfter 3 the calls count 1, 2, 3 and the third one dies; false lets the work go on.
    // calls and tick are declared before the engine so that they outlive it, since tick holds
    // calls by reference.
    auto tick = [&] {
        if (++calls >= killAfter)
            die();
        return false;
    };
    DBEngine engine;
    if (scenario == QLatin1String("komprimieren")) {
        engine.SetProgressHandler(50, tick);
        engine.CompactDatabase(path, path + QStringLiteral(".klein"));
        return 0;
    }
    auto db = engine.Workspaces(0).OpenDatabase(path);
    // Set only after the opening, so that killAfter counts progress calls of the scenario's own
    // work.
    db->SetProgressHandler(50, tick);
    auto& ws = engine.Workspaces(0);
    if (scenario == QLatin1String("hochzaehlen")) {
        // Count-up as the global-change window does it: a clone, record by record, one transaction.
        auto preview = db->OpenRecordset(QStringLiteral("SELECT * FROM T"));
        auto walker = preview->Clone();
        walker->MoveFirst();
        ws.BeginTrans();
        // Starting at 1000 gives rowid 1 the number 1000 and rowid 1500 the number 2499, so a new
        // Nr is rowid + 999. Old and new numbers overlap from 1000 to 1500; only the comparison
        // with rowid tells them apart.
        for (int n = 1000; !walker->Eof(); ++n) {
            walker->Edit();
            (*walker)["Nr"].SetValue(n);
            walker->Update();
            walker->MoveNext();
        }
        ws.CommitTrans();
    } else if (scenario == QLatin1String("aendern")) {
        // A small page cache: changed pages reach the file before the end, as in a big update.
        exec(db->handle(), "PRAGMA cache_size = 5");
        db->Execute(QStringLiteral("UPDATE T SET Name = 'ganz neuer Name ' & Nr"), dbFailOnError);
    } else if (scenario == QLatin1String("feld")) {
        // Column, catalog entry and values belong to one transaction, so a kill between these
        // steps must leave none of them.
        ws.BeginTrans();
        db->GetTableDefs()["T"].GetFields().Append(db->CreateField(QStringLiteral("Neu"), dbLong));
        db->Execute(QStringLiteral("UPDATE T SET Neu = Nr * 2"), dbFailOnError);
        ws.CommitTrans();
    }
    return 0;
}

QByteArray hashOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class TstAbsturz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killed_data();
    void killed();
    void hotJournal_data();
    void hotJournal();

private:
    QTemporaryDir m_dir;
    QString m_fixture;
};

void TstAbsturz::initTestCase()
{
    m_fixture = m_dir.filePath(QStringLiteral("vorlage.mdb"));
    DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(m_fixture);
    auto td = db->CreateTableDef(QStringLiteral("T"));
    td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dbLong));
    td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dbText, 50));
    db->GetTableDefs().Append(td);
    auto ix = td->CreateIndex(QStringLiteral("NachNr"));
    ix->GetFields().Append(ix->CreateField(QStringLiteral("Nr")));
    td->GetIndexes().Append(ix);
    // One transaction for all rows; otherwise each Update would be committed to the file
    // separately.
    engine.Workspaces(0).BeginTrans();
    auto rs = db->OpenRecordset(QStringLiteral("T"));
    for (int i = 1; i <= kRows; ++i) {
        rs->AddNew();
        (*rs)["Nr"].SetValue(i);
        (*rs)["Name"].SetValue(QStringLiteral("Name %1").arg(i));
        rs->Update();
    }
    engine.Workspaces(0).CommitTrans();
    db->Close();
}

void TstAbsturz::killed_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("killAfter");
    for (const char* s : {"hochzaehlen", "feld", "komprimieren"})
        for (int k : {1, 3, 10, 40, 150, 300, 450, 600, 2500, 10000000}) {
            const QByteArray zeile = QByteArray(s) + ' ' + QByteArray::number(k);
            QTest::newRow(zeile.constData()) << QString::fromLatin1(s) << k;
        }
}

void TstAbsturz::killed()
{
    QFETCH(QString, scenario);
    QFETCH(int, killAfter);
    const QString path = m_dir.filePath(QStringLiteral("%1-%2.mdb").arg(scenario).arg(killAfter));
    QFile::remove(path);
    QVERIFY(QFile::copy(m_fixture, path));
    const QByteArray before = hashOf(path);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // main splits this text at the bars, so the path must not contain one.
    env.insert(QStringLiteral("DATORA_ABSTURZ"), QStringLiteral("%1|%2|%3").arg(scenario, path).arg(killAfter));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(p.waitForFinished(60000));
    const bool wasKilled = p.exitStatus() == QProcess::CrashExit;
    // The huge count is never reached, so that child has to finish cleanly. From 150 to 2500
    // either outcome is accepted, as the number of progress calls depends on the scenario.
    if (killAfter == 10000000)
        QVERIFY2(!wasKilled && p.exitCode() == 0, p.readAllStandardError().constData());
    else if (killAfter <= 40)
        QVERIFY(wasKilled);  // the early points are inside the work
    qInfo("%s", wasKilled ? "abgebrochen" : "fertig");

    DBEngine engine;
    auto db = engine.Workspaces(0).OpenDatabase(path);  // a hot journal is rolled back here
    sqlite3* h = db->handle();
    // Gives the first column of the first row as text, or an empty string without a row. SQL that
    // does not prepare leaves s null; step then reports an error and finalize does nothing, so
    // toInt() ends at 0.
    auto one = [&](const QString& sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr);
        QString out;
        if (sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    };
    QCOMPARE(one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(db->GetTableDefs()["T"].RecordCount(), (long long)kRows);
    if (scenario == QLatin1String("hochzaehlen")) {
        const int oldRows = one(QStringLiteral("SELECT count(*) FROM T WHERE Nr = rowid")).toInt();
        const int newRows = one(QStringLiteral("SELECT count(*) FROM T WHERE Nr = rowid + 999")).toInt();
        // A half-done count-up fails here: 700 records changed would give 800 old and 700 new, and
        // neither is 1500.
        QVERIFY2(oldRows == kRows || newRows == kRows, qPrintable(QStringLiteral("%1 alt, %2 neu").arg(oldRows).arg(newRows)));
        if (!wasKilled)
            QCOMPARE(newRows, kRows);
    } else if (scenario == QLatin1String("aendern")) {
        // A small page cache: changed pages reach the file before the end, as in a big update.
        exec(db->handle(), "PRAGMA cache_size = 5");
        db->Execute(QStringLiteral("UPDATE T SET Name = 'ganz neuer Name ' & Nr"), dbFailOnError);
    } else if (scenario == QLatin1String("feld")) {
        const bool column = one(QStringLiteral("SELECT count(*) FROM pragma_table_info('T') WHERE name = 'Neu'")).toInt() == 1;
        const bool catalog = one(QStringLiteral("SELECT count(*) FROM \"datora.fields\" WHERE tbl = 'T' AND name = 'Neu'")).toInt() == 1;
        // SQLite's own schema and the engine's catalog are asked separately; they may both know
        // the field or both lack it, but not differ.
        QCOMPARE(catalog, column);
        QCOMPARE(db->GetTableDefs()["T"].GetFields().Contains(QStringLiteral("Neu")), column);
        if (column)
            QCOMPARE(one(QStringLiteral("SELECT count(*) FROM T WHERE Neu = Nr * 2")).toInt(), kRows);
        else
            QCOMPARE(hashOf(path), before);
        if (!wasKilled)
            QVERIFY(column);
    } else {
        db->Close();
        QCOMPARE(hashOf(path), before);  // the source is only read
        const QString target = path + QStringLiteral(".klein");
        // A file under the target's name has to be complete, with its rows and index. Having none
        // is accepted only after a kill.
        if (QFileInfo::exists(target)) {
            auto small = engine.Workspaces(0).OpenDatabase(target);
            QCOMPARE(small->GetTableDefs()["T"].RecordCount(), (long long)kRows);
            QVERIFY(small->GetTableDefs()["T"].GetIndexes().Contains(QStringLiteral("NachNr")));
        } else {
            QVERIFY(wasKilled);
        }
    }
}

// Killed in the middle of an UPDATE, the file keeps its rollback journal. Repair, a read-only
// opening and compaction each bring it back to its last committed state: every row there,
// nothing lost, nothing thrown away.
void TstAbsturz::hotJournal_data()
{
    QTest::addColumn<QString>("action");
    for (const char* a : {"reparieren", "nurlesen", "komprimieren"})
        QTest::newRow(a) << QString::fromLatin1(a);
}

void TstAbsturz::hotJournal()
{
    QFETCH(QString, action);
    const QString path = m_dir.filePath(QStringLiteral("journal-%1.mdb").arg(action));
    QFile::remove(path);
    QVERIFY(QFile::copy(m_fixture, path));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DATORA_ABSTURZ"), QStringLiteral("aendern|%1|300").arg(path));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(p.waitForFinished(60000));
    // Unlike in killed, the kill must have hit: a finished UPDATE would leave no journal to test
    // with. Nothing may open the file before the action does, because the first opening already
    // rolls the journal back.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    const QString journal = path + QStringLiteral("-journal");
    QVERIFY(QFileInfo(journal).size() > 0);

    // The body is a single macro argument, so a comma outside parentheses, as in "int a, b;",
    // would split it. Its block also ends the engine and the database before the journal is looked
    // for.
    ENGINE_GUARD(
    DBEngine engine;
    QString readFrom = path;
    if (action == QLatin1String("reparieren")) {
        const RepairResult r = engine.RepairDatabase(path);
        QVERIFY2(!r.Damaged, qPrintable(r.Lost.join(QLatin1Char('\n'))));
        QVERIFY(r.KeptAs.isEmpty());
    } else if (action == QLatin1String("komprimieren")) {
        // Only the file to read changes here; the journal check at the end still looks beside the
        // source. "nurlesen" has no branch, as the read-only opening below is its action.
        readFrom = path + QStringLiteral(".klein");
        engine.CompactDatabase(path, readFrom);
    }
    auto db = engine.Workspaces(0).OpenDatabase(readFrom, false, true);
    QCOMPARE(db->GetTableDefs()["T"].RecordCount(), (long long)kRows);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM T WHERE Name = 'Name ' & Nr"), dbOpenSnapshot);
    QCOMPARE(rs->GetFields()["n"].Value().toInt(), kRows);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db->handle(), "PRAGMA integrity_check", -1, &s, nullptr);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), QStringLiteral("ok"));
    sqlite3_finalize(s);
    )
    QVERIFY(!QFileInfo::exists(journal));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".defekt")));
}

int main(int argc, char** argv)
{
    const QByteArray job = qgetenv("DATORA_ABSTURZ");
    if (!job.isEmpty()) {
        QCoreApplication app(argc, argv);
        const QStringList parts = QString::fromUtf8(job).split(QLatin1Char('|'));
        // An exception that escaped would abort the child, and QProcess would report CrashExit
        // just as for the planned kill. Exit code 2 keeps the two apart, and the text on stderr
        // explains it.
        try {
            return child(parts.value(0), parts.value(1), parts.value(2).toInt());
        } catch (const DaoError& e) {
            fprintf(stderr, "%d %s\n", e.Number, e.Description.toUtf8().constData());
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    TstAbsturz t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_absturz.moc"
