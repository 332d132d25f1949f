// Write conflicts between connections: a record changed or deleted since it was read is not
// written over without a word (optimistic locking in Update and Delete).
#include "Hilfe.h"

#include <QDir>
#include <QProcess>

class TstSchreibkonflikt : public QObject {
    Q_OBJECT
private slots:
    void init();
    void sameFieldConflicts();
    void otherFieldsMerge();
    void deletedMeanwhile();
    void deleteOfChangedRecord();
    void writeOverOnPurpose();
    void ownWritesDoNotConflict();
    void twoRecordsetsOfOneConnection();
    void insideTransaction();
    void anotherProcess();
    void externalDbaseTable();

private:
    std::unique_ptr<TestDb> t;
    std::unique_ptr<DBEngine> m_other;  // a second program instance: its own engine, workspace and connection
    DatabasePtr other() { return m_other->Workspaces(0).OpenDatabase(t->path); }
};

namespace {
RecordsetPtr atCustomer(const DatabasePtr& db, int nr)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Kunden ORDER BY Nr"), dbOpenDynaset);
    rs->FindFirst(QStringLiteral("Nr = %1").arg(nr));
    return rs;
}

void setField(Recordset& rs, const QString& field, const QVariant& value)
{
    rs.Edit();
    rs[field].SetValue(value);
    rs.Update();
}
} // namespace

void TstSchreibkonflikt::init()
{
    m_other.reset();
    t = std::make_unique<TestDb>();
    m_other = std::make_unique<DBEngine>();
    t->table(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Vorname"), dbText, 20}, {QStringLiteral("Ort"), dbText, 20}});
    for (int nr = 1; nr <= 3; ++nr)
        t->addRow(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), nr}, {QStringLiteral("Vorname"), QStringLiteral("Anna")}, {QStringLiteral("Ort"), QStringLiteral("Kiel")}});
}

// Both read the record; B saves first; A's save of the same field fails and writes nothing.
void TstSchreibkonflikt::sameFieldConflicts()
{
    auto a = atCustomer(t->db, 3);
    QCOMPARE(a->GetFields()["Vorname"].Value().toString(), QStringLiteral("Anna"));
    auto b = atCustomer(other(), 3);
    QCOMPARE(b->GetFields()["Vorname"].Value().toString(), QStringLiteral("Anna"));
    setField(*b, QStringLiteral("Vorname"), QStringLiteral("ZweiB"));

    a->Edit();
    (*a)["Vorname"].SetValue(QStringLiteral("EinsA"));
    try {
        a->Update();
        QFAIL("Update wrote over a record changed since it was read");
    } catch (const DaoError& e) {
        QCOMPARE(e.Number, 3197);
        QVERIFY(e.Description.contains(QStringLiteral("geändert")));
        QCOMPARE(DBEngine::ErrorText(3197), e.Description);
    }
    QCOMPARE(t->raw(QStringLiteral("SELECT Vorname FROM Kunden WHERE Nr = 3")).toString(), QStringLiteral("ZweiB"));
    // The typed value stays in the edit buffer; the stored one is read again.
    QCOMPARE(a->EditMode(), int(dbEditInProgress));
    QCOMPARE((*a)["Vorname"].Value().toString(), QStringLiteral("EinsA"));
    QCOMPARE((*a)["Vorname"].OriginalValue().toString(), QStringLiteral("ZweiB"));
    // Taking the stored record.
    a->CancelUpdate();
    QCOMPARE((*a)["Vorname"].Value().toString(), QStringLiteral("ZweiB"));
}

// Edits of different fields of one record both stay.
void TstSchreibkonflikt::otherFieldsMerge()
{
    auto a = atCustomer(t->db, 2);
    QCOMPARE((*a)["Ort"].Value().toString(), QStringLiteral("Kiel"));
    auto b = atCustomer(other(), 2);
    QCOMPARE((*b)["Vorname"].Value().toString(), QStringLiteral("Anna"));
    setField(*b, QStringLiteral("Vorname"), QStringLiteral("Berta"));
    setField(*a, QStringLiteral("Ort"), QStringLiteral("Bonn"));
    QCOMPARE(t->raw(QStringLiteral("SELECT Vorname || '/' || Ort FROM Kunden WHERE Nr = 2")).toString(), QStringLiteral("Berta/Bonn"));
    QCOMPARE((*a)["Vorname"].Value().toString(), QStringLiteral("Berta"));
}

void TstSchreibkonflikt::deletedMeanwhile()
{
    auto a = atCustomer(t->db, 1);
    QCOMPARE((*a)["Ort"].Value().toString(), QStringLiteral("Kiel"));
    auto b = atCustomer(other(), 1);
    b->Delete();
    QCOMPARE(errorOf([&] { setField(*a, QStringLiteral("Ort"), QStringLiteral("Bonn")); }), 3167);
    a->CancelUpdate();
    QCOMPARE(errorOf([&] { a->Delete(); }), 3167);
    QCOMPARE(t->raw(QStringLiteral("SELECT count(*) FROM Kunden")).toInt(), 2);
}

// Deleting a record someone changed since it was read would lose that change: refused once,
// with the stored record read again; a second Delete deletes it.
void TstSchreibkonflikt::deleteOfChangedRecord()
{
    auto a = atCustomer(t->db, 2);
    QCOMPARE((*a)["Ort"].Value().toString(), QStringLiteral("Kiel"));
    auto b = atCustomer(other(), 2);
    setField(*b, QStringLiteral("Ort"), QStringLiteral("Bonn"));
    QCOMPARE(errorOf([&] { a->Delete(); }), 3197);
    QCOMPARE(t->raw(QStringLiteral("SELECT Ort FROM Kunden WHERE Nr = 2")).toString(), QStringLiteral("Bonn"));
    QCOMPARE((*a)["Ort"].Value().toString(), QStringLiteral("Bonn"));
    a->Delete();
    QCOMPARE(t->raw(QStringLiteral("SELECT count(*) FROM Kunden WHERE Nr = 2")).toInt(), 0);
}

// After the conflict the window may write the typed values over the stored record: a second
// Update (the stored record has been read), or a forced one at once.
void TstSchreibkonflikt::writeOverOnPurpose()
{
    auto a = atCustomer(t->db, 3);
    QCOMPARE((*a)["Vorname"].Value().toString(), QStringLiteral("Anna"));
    auto bDb = other();
    auto b = atCustomer(bDb, 3);
    QCOMPARE((*b)["Vorname"].Value().toString(), QStringLiteral("Anna"));
    setField(*b, QStringLiteral("Vorname"), QStringLiteral("ZweiB"));
    QCOMPARE(errorOf([&] { setField(*a, QStringLiteral("Vorname"), QStringLiteral("EinsA")); }), 3197);
    a->Update();
    QCOMPARE(t->raw(QStringLiteral("SELECT Vorname FROM Kunden WHERE Nr = 3")).toString(), QStringLiteral("EinsA"));

    // B still holds "ZweiB" as read: its next write conflicts, unless forced.
    b->Edit();
    (*b)["Vorname"].SetValue(QStringLiteral("DreiB"));
    b->Update(dbUpdateRegular, true);
    QCOMPARE(t->raw(QStringLiteral("SELECT Vorname FROM Kunden WHERE Nr = 3")).toString(), QStringLiteral("DreiB"));

    // RefreshRecord reads what is stored now, which the next write compares against.
    a->RefreshRecord();
    QCOMPARE((*a)["Vorname"].Value().toString(), QStringLiteral("DreiB"));
    setField(*a, QStringLiteral("Vorname"), QStringLiteral("VierA"));
    QCOMPARE(t->raw(QStringLiteral("SELECT Vorname FROM Kunden WHERE Nr = 3")).toString(), QStringLiteral("VierA"));
}

// A recordset writing the same record again and again, also with the values a trigger sets and
// a transaction taken back, never conflicts with itself.
void TstSchreibkonflikt::ownWritesDoNotConflict()
{
    t->own(QStringLiteral("CREATE TRIGGER gross AFTER UPDATE OF Vorname ON Kunden BEGIN UPDATE Kunden SET Ort = upper(Ort) WHERE rowid = new.rowid; END"));
    auto a = atCustomer(t->db, 1);
    QCOMPARE((*a)["Vorname"].Value().toString(), QStringLiteral("Anna"));
    setField(*a, QStringLiteral("Vorname"), QStringLiteral("Eins"));
    setField(*a, QStringLiteral("Ort"), QStringLiteral("Bonn"));
    setField(*a, QStringLiteral("Vorname"), QStringLiteral("Zwei"));
    QCOMPARE(t->raw(QStringLiteral("SELECT Vorname || '/' || Ort FROM Kunden WHERE Nr = 1")).toString(), QStringLiteral("Zwei/BONN"));

    t->ws().BeginTrans();
    setField(*a, QStringLiteral("Ort"), QStringLiteral("Ulm"));
    QCOMPARE((*a)["Ort"].Value().toString(), QStringLiteral("Ulm"));
    t->ws().Rollback();
    QCOMPARE((*a)["Ort"].Value().toString(), QStringLiteral("BONN"));
    setField(*a, QStringLiteral("Ort"), QStringLiteral("Hof"));
    QCOMPARE(t->raw(QStringLiteral("SELECT Ort FROM Kunden WHERE Nr = 1")).toString(), QStringLiteral("Hof"));
}

// Two windows of one program: one reads through a clone and writes through its recordset (as
// the data sheet does), the other writes the record in between.
void TstSchreibkonflikt::twoRecordsetsOfOneConnection()
{
    auto writer = t->db->OpenRecordset(QStringLiteral("Kunden"), dbOpenDynaset);
    auto reader = writer->Clone();
    reader->MoveLast();
    QCOMPARE((*reader)["Vorname"].Value().toString(), QStringLiteral("Anna"));
    auto window2 = atCustomer(t->db, 3);
    setField(*window2, QStringLiteral("Vorname"), QStringLiteral("Zweites"));

    writer->MoveLast();
    QCOMPARE(errorOf([&] { setField(*writer, QStringLiteral("Vorname"), QStringLiteral("Erstes")); }), 3197);
    QCOMPARE(t->raw(QStringLiteral("SELECT Vorname FROM Kunden WHERE Nr = 3")).toString(), QStringLiteral("Zweites"));
}

// The conflict inside an open transaction changes nothing and leaves the transaction usable.
void TstSchreibkonflikt::insideTransaction()
{
    auto a = atCustomer(t->db, 3);
    QCOMPARE((*a)["Vorname"].Value().toString(), QStringLiteral("Anna"));
    {
        auto b = atCustomer(other(), 3);
        setField(*b, QStringLiteral("Vorname"), QStringLiteral("ZweiB"));
    }
    t->ws().BeginTrans();
    QCOMPARE(errorOf([&] { setField(*a, QStringLiteral("Vorname"), QStringLiteral("EinsA")); }), 3197);
    a->CancelUpdate();
    QCOMPARE(t->ws().TransactionLevel(), 1);
    auto a1 = atCustomer(t->db, 1);
    setField(*a1, QStringLiteral("Ort"), QStringLiteral("Bonn"));
    t->ws().CommitTrans();
    QCOMPARE(t->raw(QStringLiteral("SELECT group_concat(Vorname || '/' || Ort, ',') FROM Kunden ORDER BY Nr")).toString(),
             QStringLiteral("Anna/Bonn,Anna/Kiel,ZweiB/Kiel"));
}

// Another program instance, as a process of its own, saves the record in between.
void TstSchreibkonflikt::anotherProcess()
{
    auto a = atCustomer(t->db, 2);
    QCOMPARE((*a)["Vorname"].Value().toString(), QStringLiteral("Anna"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DATORA_SCHREIBER"), t->path);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QCOMPARE(errorOf([&] { setField(*a, QStringLiteral("Vorname"), QStringLiteral("EinsA")); }), 3197);
    QCOMPARE(t->raw(QStringLiteral("SELECT Vorname FROM Kunden WHERE Nr = 2")).toString(), QStringLiteral("Prozess"));
}

// A dBASE table of a folder opened twice: the check holds between the connections of one program.
void TstSchreibkonflikt::externalDbaseTable()
{
    const QString folder = t->dir.filePath(QStringLiteral("Dbf"));
    QVERIFY(QDir().mkpath(folder));
    t->db->Execute(QStringLiteral("SELECT * INTO [Adressen] IN '%1' 'dBASE IV;' FROM Kunden").arg(folder), dbFailOnError);
    auto dbA = t->ws().OpenDatabase(folder, false, false, QStringLiteral("dBASE IV;"));
    auto dbB = m_other->Workspaces(0).OpenDatabase(folder, false, false, QStringLiteral("dBASE IV;"));
    auto a = dbA->OpenRecordset(QStringLiteral("Adressen"), dbOpenDynaset);
    auto b = dbB->OpenRecordset(QStringLiteral("Adressen"), dbOpenDynaset);
    a->MoveLast();
    b->MoveLast();
    QCOMPARE((*a)["Vorname"].Value().toString(), QStringLiteral("Anna"));
    QCOMPARE((*b)["Vorname"].Value().toString(), QStringLiteral("Anna"));
    setField(*b, QStringLiteral("Vorname"), QStringLiteral("ZweiB"));
    QCOMPARE(errorOf([&] { setField(*a, QStringLiteral("Vorname"), QStringLiteral("EinsA")); }), 3197);
    a->CancelUpdate();
    setField(*a, QStringLiteral("Ort"), QStringLiteral("Bonn"));
    auto check = dbA->OpenRecordset(QStringLiteral("SELECT Vorname, Ort FROM Adressen WHERE Nr = 3"), dbOpenSnapshot);
    QCOMPARE((*check)["Vorname"].Value().toString(), QStringLiteral("ZweiB"));
    QCOMPARE((*check)["Ort"].Value().toString(), QStringLiteral("Bonn"));
}

// The second process of anotherProcess: saves Vorname of customer 2 through the engine.
static int writeAsOtherProcess(const QString& path)
{
    try {
        DBEngine engine;
        auto db = engine.Workspaces(0).OpenDatabase(path);
        auto rs = atCustomer(db, 2);
        setField(*rs, QStringLiteral("Vorname"), QStringLiteral("Prozess"));
        return 0;
    } catch (const DaoError& e) {
        fprintf(stderr, "%d %s\n", e.Number, e.Description.toUtf8().constData());
        return 2;
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = qEnvironmentVariable("DATORA_SCHREIBER");
    if (!path.isEmpty())
        return writeAsOtherProcess(path);
    TstSchreibkonflikt test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_schreibkonflikt.moc"
