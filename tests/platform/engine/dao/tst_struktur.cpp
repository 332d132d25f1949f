// Structure: types and conversions, catalog properties, indexes, relations, names, foreign files.
#include "Hilfe.h"

#include <QProcess>

#include "JetSql.h"

class TstStruktur : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void sqlWritesAreTyped();
    void catalogRoundTrip();
    void indexes();
    void indexErrors();
    void relations();
    void relationErrors();
    void deleteLocalTable();
    void fieldRebuildInTransaction();
    void names();
    void fileOfTheSqliteShell();
    void errorTexts();
    void renamedFieldNamedInErrors();
    void autoNumbersNeverReused();
    void updateThroughOneToManyJoin();
};

void TstStruktur::values_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("stored");  // raw value in the file
    QTest::addColumn<int>("error");
    const QDateTime day(QDate(2024, 1, 30), QTime(0, 0));
    const QDateTime moment(QDate(2024, 1, 30), QTime(13, 45, 7));
    QTest::newRow("text fits") << int(dbText) << 5 << QVariant(QStringLiteral("abcde")) << QVariant(QStringLiteral("abcde")) << 0;
    QTest::newRow("text too long") << int(dbText) << 5 << QVariant(QStringLiteral("abcdef")) << QVariant() << 3163;
    QTest::newRow("number into text") << int(dbText) << 10 << QVariant(42) << QVariant(QStringLiteral("42")) << 0;
    QTest::newRow("long from text") << int(dbLong) << 0 << QVariant(QStringLiteral("12")) << QVariant(12LL) << 0;
    QTest::newRow("long from word") << int(dbLong) << 0 << QVariant(QStringLiteral("abc")) << QVariant() << 3421;
    QTest::newRow("long overflow") << int(dbLong) << 0 << QVariant(3000000000LL) << QVariant() << 3349;
    QTest::newRow("byte overflow") << int(dbByte) << 0 << QVariant(256) << QVariant() << 3349;
    QTest::newRow("integer overflow") << int(dbInteger) << 0 << QVariant(40000) << QVariant() << 3349;
    QTest::newRow("boolean true") << int(dbBoolean) << 0 << QVariant(true) << QVariant(-1LL) << 0;
    QTest::newRow("boolean false") << int(dbBoolean) << 0 << QVariant(false) << QVariant(0LL) << 0;
    QTest::newRow("currency exact") << int(dbCurrency) << 0 << QVariant(12.5) << QVariant(125000LL) << 0;
    QTest::newRow("date") << int(dbDate) << 0 << QVariant(day) << QVariant(QStringLiteral("2024-01-30")) << 0;
    QTest::newRow("date and time") << int(dbDate) << 0 << QVariant(moment) << QVariant(QStringLiteral("2024-01-30 13:45:07")) << 0;
    QTest::newRow("date from word") << int(dbDate) << 0 << QVariant(QStringLiteral("kein Datum")) << QVariant() << 3421;
    QTest::newRow("double") << int(dbDouble) << 0 << QVariant(1.25) << QVariant(1.25) << 0;
    QTest::newRow("null") << int(dbLong) << 0 << NullWert() << QVariant(QStringLiteral("<null>")) << 0;
    QTest::newRow("memo long text") << int(dbMemo) << 0 << QVariant(QString(5000, QLatin1Char('x'))) << QVariant(QString(5000, QLatin1Char('x'))) << 0;
}

void TstStruktur::values()
{
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    QFETCH(int, error);
    TestDb t;
    t.table(QStringLiteral("T"), {{QStringLiteral("F"), type, size}, {QStringLiteral("Nr"), dbLong, 0}});
    auto rs = t.db->OpenRecordset(QStringLiteral("T"));
    rs->AddNew();
    (*rs)["Nr"].SetValue(1);
    const int got = errorOf([&] {
        (*rs)["F"].SetValue(input);
        rs->Update();
    });
    QCOMPARE(got, error);
    if (error) {
        QVERIFY(!DBEngine::Errors().isEmpty());
        QCOMPARE(DBEngine::Errors().first().Number, error);
        QVERIFY(!DBEngine::Errors().first().Description.isEmpty());
        // A value that does not fit names its field.
        if (error == 3421 || error == 3163)
            QVERIFY2(DBEngine::Errors().first().Description.contains(QLatin1String("'F'")), qPrintable(DBEngine::Errors().first().Description));
        rs->CancelUpdate();
        QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 0LL);  // nothing half-written
        return;
    }
    QCOMPARE(t.raw(QStringLiteral("SELECT F FROM T")), stored);
    // Reading back gives the program form.
    auto back = t.db->OpenRecordset(QStringLiteral("T"));
    if (type == dbBoolean)
        QCOMPARE(back->GetFields()["F"].Value().toBool(), input.toBool());
    if (type == dbCurrency)
        QCOMPARE(back->GetFields()["F"].Value().toDouble(), 12.5);
    if (type == dbDate)
        QCOMPARE(back->GetFields()["F"].Value().toDateTime(), input.toDateTime());
}

// Statements and other tools cannot put a value of the wrong type or size into a field.
void TstStruktur::sqlWritesAreTyped()
{
    TestDb t;
    t.table(QStringLiteral("T"), {{QStringLiteral("L"), dbLong, 0}, {QStringLiteral("S"), dbText, 3}, {QStringLiteral("D"), dbDate, 0}});
    t.addRow(QStringLiteral("T"), {{QStringLiteral("L"), 1}, {QStringLiteral("S"), QStringLiteral("ab")}});
    QCOMPARE(errorOf([&] { t.db->Execute(QStringLiteral("UPDATE T SET L = 'abc'"), dbFailOnError); }), 3421);
    QCOMPARE(errorOf([&] { t.db->Execute(QStringLiteral("UPDATE T SET S = 'abcd'"), dbFailOnError); }), 3163);
    QCOMPARE(errorOf([&] { t.db->Execute(QStringLiteral("UPDATE T SET D = 'morgen'"), dbFailOnError); }), 3421);
    QCOMPARE(t.raw(QStringLiteral("SELECT L || S FROM T")).toString(), QStringLiteral("1ab"));
    // The constraints are plain SQLite: the shell is held to them too.
    QCOMPARE(t.raw(QStringLiteral("INSERT INTO T(L) VALUES('x') RETURNING 1")).toString(), QString());
    QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 1LL);
}

void TstStruktur::catalogRoundTrip()
{
    TestDb t;
    auto td = t.db->CreateTableDef(QStringLiteral("Kunden"));
    auto id = td->CreateField(QStringLiteral("Nr"), dbLong);
    id->SetAttributes(dbFixedField | dbAutoIncrField);
    td->GetFields().Append(id);
    auto name = td->CreateField(QStringLiteral("Name"), dbText, 40);
    name->SetRequired(true);
    name->SetAllowZeroLength(false);
    name->SetValidationRule(QStringLiteral("<> 'x'"));
    name->SetValidationText(QStringLiteral("Nicht x"));
    td->GetFields().Append(name);
    auto ort = td->CreateField(QStringLiteral("Ort"), dbText, 30);
    ort->SetDefaultValue(QStringLiteral("\"Bonn\""));
    td->GetFields().Append(ort);
    td->GetFields().Append(td->CreateField(QStringLiteral("Geld"), dbCurrency));
    td->GetFields().Append(td->CreateField(QStringLiteral("Größe"), dbSingle));
    td->GetFields().Append(td->CreateField(QStringLiteral("Notiz"), dbMemo));
    t.db->GetTableDefs().Append(td);
    td->SetAttributes(dbHiddenObject);
    t.db->GetTableDefs()["Kunden"].GetFields()["Geld"].SetOrdinalPosition(10);

    t.reopen();
    auto& k = t.db->GetTableDefs()["kunden"];  // names without regard to case
    QCOMPARE(k.Name(), QStringLiteral("Kunden"));
    QCOMPARE(k.Attributes(), long(dbHiddenObject));
    QVERIFY(k.DateCreated().isValid());
    const auto& f = k.GetFields();
    QCOMPARE(f.Count(), 6);
    QCOMPARE(f[0].Name(), QStringLiteral("Nr"));
    QCOMPARE(f["Nr"].Attributes() & dbAutoIncrField, long(dbAutoIncrField));
    QCOMPARE(f["Name"].Type(), int(dbText));
    QCOMPARE(f["Name"].Size(), 40);
    QVERIFY(f["Name"].Required());
    QVERIFY(!f["Name"].AllowZeroLength());
    QCOMPARE(f["Name"].ValidationRule(), QStringLiteral("<> 'x'"));
    QCOMPARE(f["Name"].ValidationText(), QStringLiteral("Nicht x"));
    QCOMPARE(f["Ort"].DefaultValue(), QStringLiteral("\"Bonn\""));
    QCOMPARE(f["GRÖßE"].Name(), QStringLiteral("Größe"));
    QCOMPARE(f["Größe"].Type(), int(dbSingle));
    QCOMPARE(f["Geld"].Type(), int(dbCurrency));
    QCOMPARE(f[5].Name(), QStringLiteral("Geld"));  // ordered by OrdinalPosition
    QCOMPARE(f["Notiz"].Type(), int(dbMemo));
    QVERIFY(f["Notiz"].Properties().size() > 10);
    QCOMPARE(f["Notiz"].Properties()[1].Name, QStringLiteral("Type"));
    QCOMPARE(f["Notiz"].Properties()[2].Name, QStringLiteral("Size"));

    // The engine applies what the catalog says.
    auto rs = t.db->OpenRecordset(QStringLiteral("Kunden"));
    rs->AddNew();
    QCOMPARE(rs->GetFields()["Ort"].Value().toString(), QStringLiteral("Bonn"));
    QCOMPARE(errorOf([&] { rs->Update(); }), 3314);  // Name is required
    (*rs)["Name"].SetValue(QStringLiteral("Meier"));
    rs->Update();
    rs->AddNew();
    (*rs)["Name"].SetValue(QStringLiteral("Müller"));
    rs->Update();
    rs->MoveLast();
    QCOMPARE(rs->GetFields()["Nr"].Value().toLongLong(), 2LL);
    QCOMPARE(rs->GetFields()["Ort"].Value().toString(), QStringLiteral("Bonn"));
    QCOMPARE(errorOf([&] { rs->GetFields()["Nr"].SetValue(5); }), 3020);
    rs->Edit();
    QCOMPARE(errorOf([&] { rs->GetFields()["Nr"].SetValue(5); }), 3164);
    QCOMPARE(errorOf([&] { (*rs)["Name"].SetValue(QString()); rs->Update(); }), 3315);
    // The field's validation rule, with its text as the message; the row stays as it was.
    QCOMPARE(errorOf([&] { (*rs)["Name"].SetValue(QStringLiteral("x")); rs->Update(); }), 3317);
    QCOMPARE(DBEngine::Errors().first().Description, QStringLiteral("Nicht x"));
    rs->CancelUpdate();
    QCOMPARE(t.raw(QStringLiteral("SELECT group_concat(Name) FROM Kunden")).toString(), QStringLiteral("Meier,Müller"));
    rs->AddNew();
    (*rs)["Name"].SetValue(QStringLiteral("x"));
    QCOMPARE(errorOf([&] { rs->Update(); }), 3317);
    rs->CancelUpdate();
    rs->MoveLast();
    QCOMPARE(rs->RecordCount(), 2LL);

    // Properties that change the column rebuild the table; the rows stay.
    t.db->GetTableDefs()["Kunden"].GetFields()["Ort"].SetRequired(true);
    QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM Kunden WHERE Ort = 'Bonn'")).toLongLong(), 2LL);
    // A type change converts in place; town names do not become numbers.
    QCOMPARE(errorOf([&] { t.db->GetTableDefs()["Kunden"].GetFields()["Ort"].SetType(dbLong); }), 3421);
}

void TstStruktur::indexes()
{
    TestDb t;
    auto td = t.table(QStringLiteral("T"), {{QStringLiteral("A"), dbText, 10}, {QStringLiteral("B"), dbLong, 0}, {QStringLiteral("C"), dbLong, 0}});
    auto pk = td->CreateIndex(QStringLiteral("PrimaryKey"));
    pk->SetPrimary(true);
    pk->GetFields().Append(pk->CreateField(QStringLiteral("B")));
    td->GetIndexes().Append(pk);
    auto ux = td->CreateIndex(QStringLiteral("AC"));
    ux->SetUnique(true);
    ux->GetFields().Append(ux->CreateField(QStringLiteral("A")));
    auto c = ux->CreateField(QStringLiteral("C"));
    c->SetAttributes(dbDescending);
    ux->GetFields().Append(c);
    td->GetIndexes().Append(ux);
    auto ig = td->CreateIndex(QStringLiteral("NurC"));
    ig->SetIgnoreNulls(true);
    ig->GetFields().Append(ig->CreateField(QStringLiteral("C")));
    td->GetIndexes().Append(ig);

    t.reopen();
    const auto& ix = t.db->GetTableDefs()["T"].GetIndexes();
    QCOMPARE(ix.Count(), 3);
    QVERIFY(ix["PrimaryKey"].Primary());
    QVERIFY(ix["PrimaryKey"].Unique());
    QVERIFY(ix["PrimaryKey"].Required());
    QVERIFY(ix["AC"].Unique() && !ix["AC"].Primary());
    QCOMPARE(ix["AC"].FieldsText(), QStringLiteral("+A;-C"));
    QCOMPARE(ix["AC"].GetFields()[1].Attributes(), long(dbDescending));
    QVERIFY(ix["NurC"].IgnoreNulls());

    t.addRow(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("x")}, {QStringLiteral("B"), 1}, {QStringLiteral("C"), 1}});
    // Unique on text is without regard to case, as in Jet.
    QCOMPARE(errorOf([&] { t.addRow(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("X")}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 1}}); }), 3022);
    QCOMPARE(errorOf([&] { t.addRow(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("y")}, {QStringLiteral("B"), 1}}); }), 3022);
    QCOMPARE(errorOf([&] { t.addRow(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("z")}}); }), 3058);
    t.addRow(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("y")}, {QStringLiteral("B"), 3}, {QStringLiteral("C"), 1}});
    // Renaming and deleting.
    t.db->GetTableDefs()["T"].GetIndexes()["NurC"].SetName(QStringLiteral("Cee"));
    t.reopen();
    QVERIFY(t.db->GetTableDefs()["T"].GetIndexes().Contains(QStringLiteral("Cee")));
    t.db->GetTableDefs()["T"].GetIndexes().Delete(QStringLiteral("Cee"));
    t.reopen();
    QCOMPARE(t.db->GetTableDefs()["T"].GetIndexes().Count(), 2);
}

void TstStruktur::indexErrors()
{
    TestDb t;
    auto td = t.table(QStringLiteral("T"), {{QStringLiteral("A"), dbText, 10}, {QStringLiteral("B"), dbLong, 0}});
    t.addRow(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("x")}, {QStringLiteral("B"), 1}});
    t.addRow(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("x")}});
    auto make = [&](const QString& name, const QString& field, bool primary, bool unique) {
        auto ix = td->CreateIndex(name);
        ix->SetPrimary(primary);
        ix->SetUnique(unique);
        ix->GetFields().Append(ix->CreateField(field));
        td->GetIndexes().Append(ix);
    };
    QCOMPARE(errorOf([&] { make(QStringLiteral("U"), QStringLiteral("A"), false, true); }), 3022);   // duplicates in the data
    QCOMPARE(errorOf([&] { make(QStringLiteral("P"), QStringLiteral("B"), true, false); }), 3058);   // a Null in the key
    QCOMPARE(errorOf([&] { make(QStringLiteral("X"), QStringLiteral("Fehlt"), false, false); }), 3265);
    make(QStringLiteral("I"), QStringLiteral("A"), false, false);
    QCOMPARE(errorOf([&] { make(QStringLiteral("i"), QStringLiteral("B"), false, false); }), 3284);
    t.db->Execute(QStringLiteral("UPDATE T SET B = 2 WHERE B IS NULL"));
    make(QStringLiteral("P"), QStringLiteral("B"), true, false);
    QCOMPARE(errorOf([&] { make(QStringLiteral("P2"), QStringLiteral("A"), true, false); }), 3283);
    QCOMPARE(errorOf([&] { td->GetFields().Delete(QStringLiteral("A")); }), 3280);
    QCOMPARE(t.db->GetTableDefs()["T"].GetIndexes().Count(), 2);
}

void TstStruktur::relations()
{
    TestDb t;
    auto kd = t.table(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Name"), dbText, 20}});
    auto pk = kd->CreateIndex(QStringLiteral("PrimaryKey"));
    pk->SetPrimary(true);
    pk->GetFields().Append(pk->CreateField(QStringLiteral("Nr")));
    kd->GetIndexes().Append(pk);
    t.table(QStringLiteral("Aufträge"), {{QStringLiteral("ANr"), dbLong, 0}, {QStringLiteral("KNr"), dbLong, 0}});
    t.table(QStringLiteral("Notizen"), {{QStringLiteral("KNr"), dbLong, 0}, {QStringLiteral("Text"), dbText, 50}});
    auto add = [&](const QString& name, const QString& foreign, long attributes) {
        auto rel = t.db->CreateRelation(name, QStringLiteral("Kunden"), foreign, attributes);
        auto f = rel->CreateField(QStringLiteral("Nr"));
        f->SetForeignName(QStringLiteral("KNr"));
        rel->GetFields().Append(f);
        t.db->GetRelations().Append(rel);
    };
    add(QStringLiteral("KundenAufträge"), QStringLiteral("Aufträge"), 0);
    add(QStringLiteral("KundenNotizen"), QStringLiteral("Notizen"), dbRelationDeleteCascade | dbRelationUpdateCascade);
    t.reopen();
    auto& rel = t.db->GetRelations()["kundenaufträge"];
    QCOMPARE(rel.Table(), QStringLiteral("Kunden"));
    QCOMPARE(rel.ForeignTable(), QStringLiteral("Aufträge"));
    QCOMPARE(rel.GetFields()[0].ForeignName(), QStringLiteral("KNr"));
    QVERIFY(t.db->GetTableDefs()["Aufträge"].GetIndexes()["KundenAufträge"].Foreign());

    t.addRow(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), 1}, {QStringLiteral("Name"), QStringLiteral("Meier")}});
    t.addRow(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), 2}, {QStringLiteral("Name"), QStringLiteral("Roth")}});
    QCOMPARE(errorOf([&] { t.addRow(QStringLiteral("Aufträge"), {{QStringLiteral("ANr"), 1}, {QStringLiteral("KNr"), 9}}); }), 3201);
    t.addRow(QStringLiteral("Aufträge"), {{QStringLiteral("ANr"), 1}, {QStringLiteral("KNr"), 1}});
    t.addRow(QStringLiteral("Aufträge"), {{QStringLiteral("ANr"), 2}});  // Null: no check
    t.addRow(QStringLiteral("Notizen"), {{QStringLiteral("KNr"), 2}, {QStringLiteral("Text"), QStringLiteral("a")}});
    t.addRow(QStringLiteral("Notizen"), {{QStringLiteral("KNr"), 2}, {QStringLiteral("Text"), QStringLiteral("b")}});
    QCOMPARE(errorOf([&] { t.db->Execute(QStringLiteral("DELETE FROM Kunden WHERE Nr = 1"), dbFailOnError); }), 3200);
    QCOMPARE(errorOf([&] { t.db->Execute(QStringLiteral("UPDATE Aufträge SET KNr = 7"), dbFailOnError); }), 3201);
    // Cascades.
    t.db->Execute(QStringLiteral("UPDATE Kunden SET Nr = 20 WHERE Nr = 2"), dbFailOnError);
    QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM Notizen WHERE KNr = 20")).toLongLong(), 2LL);
    t.db->Execute(QStringLiteral("DELETE FROM Kunden WHERE Nr = 20"), dbFailOnError);
    QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM Notizen")).toLongLong(), 0LL);
    QCOMPARE(t.db->RecordsAffected(), 1LL);
    // Renaming a table of the relation keeps it enforced under the new name.
    t.db->GetTableDefs()["Kunden"].SetName(QStringLiteral("Kunden2"));
    QCOMPARE(t.db->GetRelations()["KundenAufträge"].Table(), QStringLiteral("Kunden2"));
    QCOMPARE(errorOf([&] { t.addRow(QStringLiteral("Aufträge"), {{QStringLiteral("ANr"), 5}, {QStringLiteral("KNr"), 9}}); }), 3201);
    QVERIFY(DBEngine::Errors().first().Description.contains(QStringLiteral("Kunden2")));
    // Deleting the relation removes its index and its checks.
    t.db->GetRelations().Delete(QStringLiteral("KundenAufträge"));
    QVERIFY(!t.db->GetTableDefs()["Aufträge"].GetIndexes().Contains(QStringLiteral("KundenAufträge")));
    t.addRow(QStringLiteral("Aufträge"), {{QStringLiteral("ANr"), 3}, {QStringLiteral("KNr"), 99}});
}

void TstStruktur::relationErrors()
{
    TestDb t;
    t.table(QStringLiteral("P"), {{QStringLiteral("Id"), dbLong, 0}, {QStringLiteral("T"), dbText, 5}});
    t.table(QStringLiteral("F"), {{QStringLiteral("PId"), dbLong, 0}, {QStringLiteral("PT"), dbText, 5}});
    auto make = [&](const QString& pf, const QString& ff, long attributes, const QString& table = QStringLiteral("P")) {
        auto rel = t.db->CreateRelation(QStringLiteral("R"), table, QStringLiteral("F"), attributes);
        auto f = rel->CreateField(pf);
        f->SetForeignName(ff);
        rel->GetFields().Append(f);
        t.db->GetRelations().Append(rel);
    };
    QCOMPARE(errorOf([&] { make(QStringLiteral("Id"), QStringLiteral("PId"), 0); }), 3173);  // no unique index on P
    QCOMPARE(errorOf([&] { make(QStringLiteral("Id"), QStringLiteral("PT"), dbRelationDontEnforce); }), 3368);
    QCOMPARE(errorOf([&] { make(QStringLiteral("Id"), QStringLiteral("Fehlt"), dbRelationDontEnforce); }), 3265);
    QCOMPARE(errorOf([&] { make(QStringLiteral("Id"), QStringLiteral("PId"), dbRelationDontEnforce, QStringLiteral("Keine")); }), 3078);
    make(QStringLiteral("Id"), QStringLiteral("PId"), dbRelationDontEnforce);
    QCOMPARE(errorOf([&] { make(QStringLiteral("Id"), QStringLiteral("PId"), dbRelationDontEnforce); }), 3012);
    QCOMPARE(errorOf([&] { t.db->GetTableDefs().Delete(QStringLiteral("F")); }), 3303);
    QCOMPARE(errorOf([&] { t.db->GetTableDefs()["F"].GetFields().Delete(QStringLiteral("PId")); }), 3280);
    QCOMPARE(t.db->GetRelations().Count(), 1);
}

// Deleting a local table takes its rows, indexes and catalog entries; a relation that needs it
// refuses (3303); a rolled-back transaction brings it back whole.
void TstStruktur::deleteLocalTable()
{
    ENGINE_GUARD(
    TestDb t;
    auto kd = t.table(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Name"), dbText, 20}});
    auto pk = kd->CreateIndex(QStringLiteral("PrimaryKey"));
    pk->SetPrimary(true);
    pk->GetFields().Append(pk->CreateField(QStringLiteral("Nr")));
    kd->GetIndexes().Append(pk);
    auto byName = kd->CreateIndex(QStringLiteral("NachName"));
    byName->GetFields().Append(byName->CreateField(QStringLiteral("Name")));
    kd->GetIndexes().Append(byName);
    t.addRow(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), 1}, {QStringLiteral("Name"), QStringLiteral("Meier")}});
    t.table(QStringLiteral("Aufträge"), {{QStringLiteral("ANr"), dbLong, 0}, {QStringLiteral("KNr"), dbLong, 0}});
    auto rel = t.db->CreateRelation(QStringLiteral("KA"), QStringLiteral("Kunden"), QStringLiteral("Aufträge"), 0);
    auto f = rel->CreateField(QStringLiteral("Nr"));
    f->SetForeignName(QStringLiteral("KNr"));
    rel->GetFields().Append(f);
    t.db->GetRelations().Append(rel);

    // Both ends of the relation refuse; the message names the table.
    QCOMPARE(errorOf([&] { t.db->GetTableDefs().Delete(QStringLiteral("Kunden")); }), 3303);
    QVERIFY(DBEngine::Errors().first().Description.contains(QStringLiteral("Kunden")));
    QCOMPARE(errorOf([&] { t.db->GetTableDefs().Delete(QStringLiteral("Aufträge")); }), 3303);
    t.db->GetRelations().Delete(QStringLiteral("KA"));

    // Inside a transaction that is rolled back: table, rows, indexes and catalog come back.
    t.ws().BeginTrans();
    t.db->GetTableDefs().Delete(QStringLiteral("Kunden"));
    QVERIFY(!t.db->GetTableDefs().Contains(QStringLiteral("Kunden")));
    t.ws().Rollback();
    QVERIFY(t.db->GetTableDefs().Contains(QStringLiteral("Kunden")));
    QCOMPARE(t.db->GetTableDefs()["Kunden"].GetIndexes().Count(), 2);
    QCOMPARE(t.raw(QStringLiteral("SELECT Name FROM Kunden")).toString(), QStringLiteral("Meier"));

    // For good, with a recordset of another table open: gone from the file and the catalog.
    auto other = t.db->OpenRecordset(QStringLiteral("Aufträge"), dbOpenDynaset);
    t.db->GetTableDefs().Delete(QStringLiteral("kunden"));
    QVERIFY(!t.db->GetTableDefs().Contains(QStringLiteral("Kunden")));
    t.reopen();
    QVERIFY(!t.db->GetTableDefs().Contains(QStringLiteral("Kunden")));
    QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'Kunden'")).toLongLong(), 0LL);
    QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM \"datora.fields\" WHERE tbl = 'Kunden'")).toLongLong(), 0LL);
    QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM \"datora.indexes\" WHERE tbl = 'Kunden'")).toLongLong(), 0LL);
    QCOMPARE(errorOf([&] { t.db->GetTableDefs().Delete(QStringLiteral("Kunden")); }), 3265);
    )
}

// The rebuild of a field as the structure editor does it: temporary field, one UPDATE, the old
// field deleted and the new one renamed, all in one transaction inside the user's transaction.
void TstStruktur::fieldRebuildInTransaction()
{
    TestDb t;
    auto td = t.table(QStringLiteral("T"), {{QStringLiteral("Wert"), dbText, 10}, {QStringLiteral("X"), dbLong, 0}});
    t.addRow(QStringLiteral("T"), {{QStringLiteral("Wert"), QStringLiteral("12")}, {QStringLiteral("X"), 1}});
    t.addRow(QStringLiteral("T"), {{QStringLiteral("Wert"), QStringLiteral("30")}, {QStringLiteral("X"), 2}});
    auto& ws = t.ws();
    ws.BeginTrans();  // the user's transaction
    ws.BeginTrans();
    auto copy = td->CreateField(QStringLiteral("Wert1"), dbLong);
    td->GetFields().Append(copy);
    t.db->Execute(QStringLiteral("UPDATE [T] SET [Wert1] = [Wert]"), dbFailOnError);
    td->GetFields().Delete(QStringLiteral("Wert"));
    copy->SetName(QStringLiteral("Wert"));
    ws.CommitTrans();
    QCOMPARE(t.db->GetTableDefs()["T"].GetFields()["Wert"].Type(), int(dbLong));
    ws.Rollback();  // the user's rollback takes the rebuild back
    QCOMPARE(t.db->GetTableDefs()["T"].GetFields()["Wert"].Type(), int(dbText));
    QCOMPARE(t.db->GetTableDefs()["T"].GetFields().Count(), 2);
    QCOMPARE(t.raw(QStringLiteral("SELECT group_concat(Wert) FROM T")).toString(), QStringLiteral("12,30"));

    // A copy that cannot convert fails and leaves everything as it was.
    t.addRow(QStringLiteral("T"), {{QStringLiteral("Wert"), QStringLiteral("abc")}, {QStringLiteral("X"), 3}});
    ws.BeginTrans();
    auto again = td->CreateField(QStringLiteral("Wert1"), dbLong);
    t.db->GetTableDefs()["T"].GetFields().Append(again);
    QCOMPARE(errorOf([&] { t.db->Execute(QStringLiteral("UPDATE [T] SET [Wert1] = [Wert]"), dbFailOnError); }), 3421);
    ws.Rollback();
    t.reopen();
    QCOMPARE(t.db->GetTableDefs()["T"].GetFields().Count(), 2);
    QCOMPARE(t.raw(QStringLiteral("SELECT count(*) FROM pragma_table_info('T')")).toLongLong(), 2LL);
}

void TstStruktur::names()
{
    TestDb t;
    t.table(QStringLiteral("Kunden"), {{QStringLiteral("Name"), dbText, 10}});
    for (const QString& bad : {QStringLiteral("a.b"), QStringLiteral("a!b"), QStringLiteral("[x]"), QStringLiteral(" x"), QString(), QString(65, QLatin1Char('n'))})
        QCOMPARE(errorOf([&] { t.table(bad, {{QStringLiteral("F"), dbText, 10}}); }), 3125);
    // A name that is too long says the limit.
    try {
        t.table(QString(70, QLatin1Char('n')), {{QStringLiteral("F"), dbText, 10}});
        QFAIL("a name of 70 characters was taken");
    } catch (const DaoError& e) {
        QVERIFY2(e.Description.contains(QStringLiteral("70 Zeichen")) && e.Description.contains(QStringLiteral("h\u00f6chstens 64")),
                 qPrintable(e.Description));
    }
    QCOMPARE(errorOf([&] { t.table(QStringLiteral("KUNDEN"), {{QStringLiteral("F"), dbText, 10}}); }), 3010);
    QCOMPARE(errorOf([&] { t.table(QStringLiteral("Neu"), {{QStringLiteral("F"), dbText, 10}, {QStringLiteral("f"), dbLong, 0}}); }), 3191);
    QCOMPARE(errorOf([&] { t.table(QStringLiteral("Leer"), {}); }), 3264);
    QCOMPARE(errorOf([&] { t.db->GetTableDefs()["Fehlt"]; }), 3265);
    // Rename in place, refused when the name is taken.
    t.table(QStringLiteral("Orte"), {{QStringLiteral("Ort"), dbText, 10}});
    QCOMPARE(errorOf([&] { t.db->GetTableDefs()["Orte"].SetName(QStringLiteral("kunden")); }), 3010);
    t.db->GetTableDefs()["Orte"].SetName(QStringLiteral("Städte"));
    t.reopen();
    QVERIFY(t.db->GetTableDefs().Contains(QStringLiteral("STÄDTE")));
    QCOMPARE(t.db->GetTableDefs().Count(), 2);  // the catalog is not listed
}

void TstStruktur::fileOfTheSqliteShell()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fremd.db"));
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path});
    shell.waitForStarted();
    shell.write("CREATE TABLE kunde(id INTEGER PRIMARY KEY, name VARCHAR(30) NOT NULL, betrag REAL, seit DATE, notiz);"
                "CREATE UNIQUE INDEX kunde_name ON kunde(name);"
                "INSERT INTO kunde(name, betrag, seit, notiz) VALUES('Meier', 1.5, '2020-05-01', 'x'), ('Roth', NULL, NULL, 7);"
                "CREATE TABLE schluessel(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID; INSERT INTO schluessel VALUES('b', 2), ('a', 1);\n");
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);

    DBEngine engine;
    auto db = engine.Workspaces(0).OpenDatabase(path);
    QCOMPARE(db->GetTableDefs().Count(), 2);
    // A table without rowids opens as a read-only copy.
    auto keyed = db->OpenRecordset(QStringLiteral("schluessel"));
    QVERIFY(!keyed->Updatable());
    keyed->MoveLast();
    QCOMPARE(keyed->RecordCount(), 2LL);
    const auto& f = db->GetTableDefs()["Kunde"].GetFields();
    QCOMPARE(f["id"].Type(), int(dbLong));
    QVERIFY(f["id"].Attributes() & dbAutoIncrField);
    QCOMPARE(f["name"].Type(), int(dbText));
    QCOMPARE(f["name"].Size(), 30);
    QVERIFY(f["name"].Required());
    QCOMPARE(f["betrag"].Type(), int(dbDouble));
    QCOMPARE(f["seit"].Type(), int(dbDate));
    QCOMPARE(f["notiz"].Type(), int(dbMemo));
    QVERIFY(db->GetTableDefs()["kunde"].GetIndexes()["kunde_name"].Unique());
    QVERIFY(db->GetTableDefs()["kunde"].GetIndexes()["PrimaryKey"].Primary());

    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM kunde ORDER BY name DESC"));
    QCOMPARE(rs->GetFields()["name"].Value().toString(), QStringLiteral("Roth"));
    rs->Edit();
    (*rs)["betrag"].SetValue(2.25);
    rs->Update();
    rs->AddNew();
    (*rs)["name"].SetValue(QStringLiteral("Zahn"));
    rs->Update();
    QCOMPARE(errorOf([&] { rs->AddNew(); (*rs)["name"].SetValue(QStringLiteral("Meier")); rs->Update(); }), 3022);
    rs->CancelUpdate();
    // The engine's structure work on such a table: a new field.
    db->GetTableDefs()["kunde"].GetFields().Append(db->CreateField(QStringLiteral("Ort"), dbText, 20));
    db->Close();

    QProcess check;
    check.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT group_concat(id || name || ifnull(betrag, '-'), ';') FROM kunde; PRAGMA integrity_check;")});
    QVERIFY(check.waitForFinished());
    QCOMPARE(QString::fromUtf8(check.readAllStandardOutput()).trimmed(), QStringLiteral("1Meier1.5;2Roth2.25;3Zahn-\nok"));
}

// One table of German texts: no placeholder or empty name left over, one number for each of
// SQLite's conditions whichever layer meets it, SQLite's English never in a description, and
// no Qt warnings while texts are made.
// The checks of a renamed field name it by its new name, through every way of writing, and
// after the file is opened again.
void TstStruktur::renamedFieldNamedInErrors()
{
    TestDb t;
    auto td = t.table(QStringLiteral("T"), {{QStringLiteral("Neufeld0"), dbText, 5}, {QStringLiteral("Neufeld1"), dbLong, 0}});
    td->GetFields()[QStringLiteral("Neufeld0")].SetName(QStringLiteral("Name"));
    td->GetFields()[QStringLiteral("Neufeld1")].SetName(QStringLiteral("Menge"));
    t.addRow(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("abc")}, {QStringLiteral("Menge"), 1}});
    auto text = [&](const QString& sql) {
        try {
            t.db->Execute(sql, dbFailOnError);
        } catch (const DaoError& e) {
            return QStringLiteral("%1 %2").arg(e.Number).arg(e.Description);
        }
        return QString();
    };
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(text(QStringLiteral("UPDATE T SET Name = 'zu lang'")), QStringLiteral("3163 Das Feld 'Name' ist zu klein f\u00fcr die Datenmenge, die Sie hinzuf\u00fcgen wollten."));
        QCOMPARE(text(QStringLiteral("UPDATE T SET Name = ''")), QStringLiteral("3315 Das Feld 'Name' darf keine leere Zeichenfolge sein."));
        QVERIFY(!t.raw(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'T'")).toString().contains(QLatin1String("Neufeld")));
        QCOMPARE(t.raw(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        t.reopen();
    }
    auto rs = t.db->OpenRecordset(QStringLiteral("T"));
    rs->Edit();
    QCOMPARE(errorOf([&] {
        (*rs)[QStringLiteral("Menge")].SetValue(QStringLiteral("viel"));
        rs->Update();
    }), 3421);
    QCOMPARE(DBEngine::Errors().first().Description, QStringLiteral("Datentypkonvertierungsfehler im Feld 'Menge'."));
}

void TstStruktur::errorTexts()
{
    for (int n = 3000; n < 3500; ++n) {
        const QString text = DBEngine::ErrorText(n);
        QVERIFY2(!text.contains(QLatin1Char('%')) && !text.contains(QLatin1String("''")) && !text.startsWith(QLatin1Char(' ')),
                 qPrintable(QStringLiteral("%1: %2").arg(n).arg(text)));
    }
    QCOMPARE(jetsql::errorFromSqlite(nullptr, SQLITE_LOCKED).Number, 3218);
    QCOMPARE(jetsql::errorFromSqlite(nullptr, SQLITE_INTERRUPT).Number, 3426);
    TestDb t;
    t.table(QStringLiteral("T"), {{QStringLiteral("S"), dbText, 3}});
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(t.db->handle(), "SELEKT 1", -1, &s, nullptr);
    const DaoError e = jetsql::errorFromSqlite(t.db->handle(), rc);
    QCOMPARE(e.Number, 3000);
    QVERIFY2(e.Description.contains(QLatin1String("SQLite-Fehler 1")) && !e.Description.contains(QLatin1String("syntax")), qPrintable(e.Description));

    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtWarningMsg)
            warnings << msg;
    });
    const int tooLong = errorOf([&] { t.addRow(QStringLiteral("T"), {{QStringLiteral("S"), QStringLiteral("abcd")}}); });
    const int deleted = errorOf([&] { t.db->GetTableDefs().Delete(QString()); });
    qInstallMessageHandler(previous);
    QCOMPARE(tooLong, 3163);
    QCOMPARE(deleted, 3265);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QVERIFY(!DBEngine::Errors().first().Description.contains(QLatin1String("''")));
}

// An AutoNumber is given out once: not again after its row was deleted, after a higher number
// was written by hand, after compaction or a rename.
void TstStruktur::autoNumbersNeverReused()
{
    ENGINE_GUARD(
    TestDb t;
    auto td = t.db->CreateTableDef(QStringLiteral("T"));
    auto id = td->CreateField(QStringLiteral("Nr"), dbLong);
    id->SetAttributes(dbFixedField | dbAutoIncrField);
    td->GetFields().Append(id);
    td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dbText, 20));
    t.db->GetTableDefs().Append(td);
    auto add = [&](const QString& name) {
        t.addRow(QStringLiteral("T"), {{QStringLiteral("Name"), name}});
        return t.raw(QStringLiteral("SELECT Nr FROM T WHERE Name = '%1'").arg(name)).toLongLong();
    };
    QCOMPARE(add(QStringLiteral("a")), 1LL);
    QCOMPARE(add(QStringLiteral("b")), 2LL);
    t.db->Execute(QStringLiteral("DELETE FROM T WHERE Nr = 2"), dbFailOnError);
    QCOMPARE(add(QStringLiteral("c")), 3LL);
    t.db->Execute(QStringLiteral("INSERT INTO T (Nr, Name) VALUES (10, 'von Hand')"), dbFailOnError);
    t.db->Execute(QStringLiteral("DELETE FROM T WHERE Nr >= 3"), dbFailOnError);
    QCOMPARE(add(QStringLiteral("d")), 11LL);
    t.db->Execute(QStringLiteral("DELETE FROM T WHERE Nr = 11"), dbFailOnError);
    t.db->Close();
    const QString small = t.dir.filePath(QStringLiteral("klein.mdb"));
    t.engine.CompactDatabase(t.path, small);
    QFile::remove(t.path);
    QVERIFY(QFile::rename(small, t.path));
    t.db = t.ws().OpenDatabase(t.path);
    QCOMPARE(add(QStringLiteral("e")), 12LL);
    t.db->GetTableDefs()["T"].SetName(QStringLiteral("U"));
    t.db->Execute(QStringLiteral("DELETE FROM U WHERE Nr = 12"), dbFailOnError);
    t.addRow(QStringLiteral("U"), {{QStringLiteral("Name"), QStringLiteral("f")}});
    QCOMPARE(t.raw(QStringLiteral("SELECT Nr FROM U WHERE Name = 'f'")).toLongLong(), 13LL);
    )
}

// Each joined row is applied in turn and counted: 100 and 51 add up to 151 for one customer.
void TstStruktur::updateThroughOneToManyJoin()
{
    ENGINE_GUARD(
    TestDb t;
    t.table(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Summe"), dbCurrency, 0}});
    t.table(QStringLiteral("Aufträge"), {{QStringLiteral("KNr"), dbLong, 0}, {QStringLiteral("Betrag"), dbCurrency, 0}});
    t.addRow(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), 1}, {QStringLiteral("Summe"), 0}});
    t.addRow(QStringLiteral("Kunden"), {{QStringLiteral("Nr"), 2}, {QStringLiteral("Summe"), 0}});
    for (const auto& [k, b] : {std::pair{1, 100}, {1, 51}, {2, 7}})
        t.addRow(QStringLiteral("Aufträge"), {{QStringLiteral("KNr"), k}, {QStringLiteral("Betrag"), b}});
    t.db->Execute(QStringLiteral("UPDATE Kunden INNER JOIN Aufträge ON Kunden.Nr = Aufträge.KNr SET Kunden.Summe = Kunden.Summe + Aufträge.Betrag"),
                  dbFailOnError);
    QCOMPARE(t.db->RecordsAffected(), 3LL);
    QCOMPARE(t.raw(QStringLiteral("SELECT group_concat(Summe, ',') FROM (SELECT Summe FROM Kunden ORDER BY Nr)")).toString(), QStringLiteral("1510000,70000"));
    )
}

QTEST_GUILESS_MAIN(TstStruktur)
#include "tst_struktur.moc"
