// A field's type, size and attributes changed in place, and stored queries that follow a
// renamed table.
#include "Hilfe.h"
#include "Strukturumbau.h"

#include <QLocale>

// Each test changes the structure of a table that already holds data or relations and checks that
// the change is either carried out completely or leaves the table as it was. Most of them build
// the tables through kunden, change a field through its definition, and then reopen the database
// so that the type, size or date comes from the file. Refusals are compared by error number and,
// where it matters, by the message naming the record. The last tests cover the other consequence
// of a change: table names inside stored SQL have to follow a rename. The expected texts for dates
// and numbers depend on the German locale, which is set once before the first test.
class TstUmbau : public QObject {
    Q_OBJECT
private slots:
    // The program's own locale, whatever the machine's is.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void conversions_data();
    void conversions();
    void rebuildKeepsIndexesAndRelations();
    void refusedChangeLeavesTableAsItWas();
    void refusalNamesTheRecord();
    void namesThatLookLikePlaceholders();
    void lastUpdatedFollowsStructure();
    void relationTypeFamily();
    void renameInSql_data();
    void renameInSql();
    void renamedTableInStoredQueries();
};

namespace {
// The literals are decoded as UTF-8, so umlauts in table names and messages compare correctly.
QString text(const char* s) { return QString::fromUtf8(s); }

// Kunden(Nr Long, KNr Text 10) with a descending index over KNr and the relations
// Kunden.Nr -> Auftraege.KdNr and Kunden.Nr -> Kunden.Werber (to itself).
void kunden(TestDb& t)
{
    // Werber is an Integer although it will point to the Long field Nr;
    // rebuildKeepsIndexesAndRelations later widens it while the relation exists.
    auto kd = t.table(text("Kunden"), {{text("Nr"), dbLong, 0}, {text("KNr"), dbText, 10}, {text("Werber"), dbInteger, 0}});
    auto pk = kd->CreateIndex(text("PrimaryKey"));
    pk->SetPrimary(true);
    pk->GetFields().Append(pk->CreateField(text("Nr")));
    kd->GetIndexes().Append(pk);
    // Two fields with opposite directions and the unique flag give a rebuild something to lose:
    // the index has to come back as descending KNr, then ascending Nr.
    auto ix = kd->CreateIndex(text("KNrAb"));
    auto f = ix->CreateField(text("KNr"));
    f->SetAttributes(dbDescending);
    ix->GetFields().Append(f);
    ix->GetFields().Append(ix->CreateField(text("Nr")));
    ix->SetUnique(true);
    kd->GetIndexes().Append(ix);
    t.table(text("Auftraege"), {{text("ANr"), dbLong, 0}, {text("KdNr"), dbLong, 0}});
    // The base side is Kunden.Nr in both relations; only the foreign table and its column vary.
    // Deletes cascade, which the rebuild test uses to see whether a relation still acts.
    auto rel = [&](const QString& name, const QString& foreign, const QString& fk) {
        auto r = t.db->CreateRelation(name, text("Kunden"), foreign, dbRelationDeleteCascade);
        auto rf = r->CreateField(text("Nr"));
        rf->SetForeignName(fk);
        r->GetFields().Append(rf);
        t.db->GetRelations().Append(r);
    };
    // The relations come last, when both tables and the primary key they refer to exist.
    rel(text("KundenAuftraege"), text("Auftraege"), text("KdNr"));
    rel(text("Werbung"), text("Kunden"), text("Werber"));
}
} // namespace

// Each row writes one value in the old type and names what the file must hold after the change.
// The expected text is the stored form, not the displayed one: currency appears in ten-thousandths
// and dates in ISO order.
void TstUmbau::conversions_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("stored");  // the value in the file afterwards, "" for a refusal
    QTest::newRow("text to long") << int(dbText) << int(dbLong) << QVariant(text(" 42 ")) << text("42");
    // Text made of spaces only counts as no value, so it becomes null and does not block the
    // change as a word would.
    QTest::newRow("blank text to long is null") << int(dbText) << int(dbLong) << QVariant(text("  ")) << text("<null>");
    QTest::newRow("word to long refused") << int(dbText) << int(dbLong) << QVariant(text("abc")) << QString();
    // The fraction is rounded and not cut off: 2.6 becomes 3, where cutting would give 2.
    QTest::newRow("decimal text to long rounds") << int(dbText) << int(dbLong) << QVariant(text("2.6")) << text("3");
    QTest::newRow("double to integer rounds") << int(dbDouble) << int(dbInteger) << QVariant(7.4) << text("7");
    // 300 lies above the 255 a Byte can hold; the change is refused and the value does not wrap
    // around.
    QTest::newRow("integer overflow refused") << int(dbLong) << int(dbByte) << QVariant(300) << QString();
    QTest::newRow("long to text") << int(dbLong) << int(dbText) << QVariant(17) << text("17");
    // 3 times 10000 is the stored 30000.
    QTest::newRow("long to currency") << int(dbLong) << int(dbCurrency) << QVariant(3) << text("30000");
    QTest::newRow("currency to double") << int(dbCurrency) << int(dbDouble) << QVariant(2.5) << text("2.5");
    // Any number other than zero counts as true, and true is stored as -1.
    QTest::newRow("long to boolean") << int(dbLong) << int(dbBoolean) << QVariant(5) << text("-1");
    QTest::newRow("iso text to date") << int(dbText) << int(dbDate) << QVariant(text("2026-12-26")) << text("2026-12-26");
    QTest::newRow("german text to date") << int(dbText) << int(dbDate) << QVariant(text("26.12.2026")) << text("2026-12-26");
    // Spaces around the text are ignored, and a time is kept and stored with seconds.
    QTest::newRow("german date and time to date") << int(dbText) << int(dbDate) << QVariant(text(" 17.04.1964 13:45 ")) << text("1964-04-17 13:45:00");
    QTest::newRow("impossible date refused") << int(dbText) << int(dbDate) << QVariant(text("31.13.2026")) << QString();
    // In the other direction the text follows the program's locale, so the ISO form in the file
    // becomes day, month and year with dots.
    QTest::newRow("date to german text") << int(dbDate) << int(dbText) << QVariant(QDate(1964, 4, 17)) << text("17.04.1964");
    QTest::newRow("date and time to german text") << int(dbDate) << int(dbText) << QVariant(QDateTime(QDate(1964, 4, 17), QTime(13, 45, 7))) << text("17.04.1964 13:45:07");
    QTest::newRow("double to german text") << int(dbDouble) << int(dbText) << QVariant(2.5) << text("2,5");
    // The decimal sign is the comma, but no thousands separator is put in.
    QTest::newRow("currency to german text") << int(dbCurrency) << int(dbText) << QVariant(1234.5) << text("1234,5");
    QTest::newRow("decimal comma to double") << int(dbText) << int(dbDouble) << QVariant(text("3,14")) << text("3.14");
    // A single point without a comma is read as a decimal point, giving 1.234 and not 1234. In the
    // next row the comma makes the point a thousands separator: 1.234,5 is 1234.5, stored as
    // 12345000.
    QTest::newRow("decimal point to double as before") << int(dbText) << int(dbDouble) << QVariant(text("1.234")) << text("1.234");
    QTest::newRow("german number to currency") << int(dbText) << int(dbCurrency) << QVariant(text("1.234,5")) << text("12345000");
    QTest::newRow("decimal comma to long rounds") << int(dbText) << int(dbLong) << QVariant(text("2,6")) << text("3");
    QTest::newRow("Ja to boolean") << int(dbText) << int(dbBoolean) << QVariant(text("Ja")) << text("-1");
    QTest::newRow("text to memo") << int(dbText) << int(dbMemo) << QVariant(text("lang")) << text("lang");
}

// For a refusal the old type and the row must still be there; for a success the type is read after
// a reopen and the value straight from the file. Both ways end with SQLite's integrity check,
// because the change rewrites the stored table.
void TstUmbau::conversions()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QVariant, input);
    QFETCH(QString, stored);
    ENGINE_GUARD({
        TestDb t;
        auto td = t.table(text("T"), {{text("F"), from, from == dbText ? 20 : 0}, {text("Id"), dbLong, 0}});
        t.addRow(text("T"), {{text("F"), input}, {text("Id"), 1}});
        const int error = errorOf([&] { td->GetFields()["F"].SetType(to); });
        if (stored.isEmpty()) {
            // Which number comes depends on the reason: the value does not convert, is out of
            // range or is too long. The rows state only that the change is refused.
            QVERIFY(error == 3421 || error == 3349 || error == 3163);
            QCOMPARE(t.db->GetTableDefs()["T"].GetFields()["F"].Type(), from);
            QCOMPARE(t.raw(text("SELECT count(*) FROM T")).toLongLong(), 1LL);
        } else {
            QCOMPARE(error, 0);
            // Reopening makes the comparison use the type saved in the file and not the one held
            // by the field object just changed.
            QCOMPARE(t.reopen()->GetTableDefs()["T"].GetFields()["F"].Type(), to);
            QCOMPARE(t.raw(text("SELECT F FROM T")).toString(), stored);
        }
        QCOMPARE(t.raw(text("PRAGMA integrity_check")).toString(), text("ok"));
    })
}

// A value that cannot become the new type, or a text too long, is named with its record: by
// the primary key, else by its place; CountLonger counts the texts a narrower size would cut.
void TstUmbau::refusalNamesTheRecord()
{
    // The records are added in the order 1, 58, 7, and only the one with Nr 58 holds an impossible
    // date, the 30th of February. Each of the three texts has ten characters, so a limit of 9
    // counts all of them and a limit of 10 counts none, which also has to empty the text naming
    // the first record.
    ENGINE_GUARD({
        TestDb t;
        kunden(t);
        for (const auto& [nr, knr] : {std::pair{1, "17.04.1964"}, {58, "30.02.1964"}, {7, "01.01.2000"}})
            t.addRow(text("Kunden"), {{text("Nr"), nr}, {text("KNr"), text(knr)}});
        auto& kd = t.db->GetTableDefs()["Kunden"];
        try {
            // The first date converts and the second does not, so the failure happens after part
            // of the data has been read; the field must still be Text afterwards.
            kd.GetFields()["KNr"].SetType(dbDate);
            QFAIL("kein Fehler");
        } catch (const DaoError& e) {
            QCOMPARE(e.Number, 3421);
            // With a primary key the record is named by the key's field and value, here the field
            // Nr with 58. Without one, the message further down says Nr. 2, which is the second
            // record.
            QCOMPARE(e.Description, text("Datentypkonvertierungsfehler im Feld 'KNr'. Erster betroffener Datensatz: Nr 58 (Wert '30.02.1964')."));
        }
        QCOMPARE(kd.GetFields()["KNr"].Type(), int(dbText));
        QString erster;
        QCOMPARE(kd.GetFields()["KNr"].CountLonger(9, &erster), 3LL);
        QCOMPARE(erster, text("Nr 1"));
        QCOMPARE(kd.GetFields()["KNr"].CountLonger(10, &erster), 0LL);
        QVERIFY(erster.isEmpty());
        // Without a primary key: the record's place.
        auto td = t.table(text("Ohne"), {{text("Name"), dbText, 20}});
        for (const char* name : {"kurz", "ziemlich lang", "kurz", "noch l\u00e4nger"})
            t.addRow(text("Ohne"), {{text("Name"), text(name)}});
        QCOMPARE(td->GetFields()["Name"].CountLonger(5, &erster), 2LL);
        QCOMPARE(erster, text("Nr. 2"));
        try {
            // Of the four names, 'ziemlich lang' with 13 characters and 'noch länger' with 11
            // exceed the new size of 5. The first of them is the second record.
            td->GetFields()["Name"].SetSize(5);
            QFAIL("kein Fehler");
        } catch (const DaoError& e) {
            QCOMPARE(e.Number, 3163);
            QCOMPARE(e.Description, text("Das Feld 'Name' ist zu klein f\u00fcr die Datenmenge, die Sie hinzuf\u00fcgen wollten. "
                                         "Erster betroffener Datensatz: Nr. 2 (Wert 'ziemlich lang')."));
        }
    })
}

// "Zuletzt geändert" of a table follows every change of its structure.
// Field names may hold "%" followed by a digit; the SQL of a rebuild and of a size check is built
// around the quoted name, which must stay as it is.
void TstUmbau::namesThatLookLikePlaceholders()
{
    // QString::arg replaces each %1 it finds, including one that came in with a field name, so
    // chained calls could corrupt the SQL. The texts are chosen by length: only 'Bbbbbbb' is
    // longer than 3, and its 7 characters just fit the later size of 7, while 'zu langer' with 9
    // is refused with 3163.
    ENGINE_GUARD({
        TestDb t;
        auto td = t.table(text("Sätze"), {{text("Satz%1"), dbText, 10}, {text("Wert%2"), dbText, 20}});
        auto pk = td->CreateIndex(text("PrimaryKey"));
        pk->SetPrimary(true);
        pk->GetFields().Append(pk->CreateField(text("Satz%1")));
        td->GetIndexes().Append(pk);
        for (const auto& [satz, wert] : {std::pair{"A", "19"}, {"Bbbbbbb", "7"}, {"C", "x"}})
            t.addRow(text("Sätze"), {{text("Satz%1"), text(satz)}, {text("Wert%2"), text(wert)}});
        QString erster;
        QCOMPARE(td->GetFields()["Satz%1"].CountLonger(3, &erster), 1LL);
        QCOMPARE(erster, text("Satz%1 Bbbbbbb"));
        try {
            // 19 and 7 convert, 'x' does not, so the record with the key C has to be named. After
            // it is set to 5 the same change goes through, and changing back to Text must give 19,
            // 7 and 5.
            td->GetFields()["Wert%2"].SetType(dbLong);
            QFAIL("kein Fehler");
        } catch (const DaoError& e) {
            QCOMPARE(e.Number, 3421);
            QVERIFY2(e.Description.contains(text("Satz%1 C")), qPrintable(e.Description));
        }
        t.db->Execute(text("UPDATE [Sätze] SET [Wert%2] = '5' WHERE [Satz%1] = 'C'"));
        td->GetFields()["Wert%2"].SetType(dbLong);
        td->GetFields()["Wert%2"].SetType(dbText);
        td->GetFields()["Satz%1"].SetSize(7);
        QCOMPARE(t.reopen()->GetTableDefs()["Sätze"].GetFields()["Wert%2"].Type(), int(dbText));
        QCOMPARE(t.raw(text("SELECT group_concat(\"Wert%2\", ',') FROM \"Sätze\"")).toString(), text("19,7,5"));
        QCOMPARE(errorOf([&] { t.db->Execute(text("INSERT INTO [Sätze] ([Satz%1]) VALUES ('zu langer')")); }), 3163);
        QCOMPARE(t.raw(text("PRAGMA integrity_check")).toString(), text("ok"));
    })
}

void TstUmbau::lastUpdatedFollowsStructure()
{
    // Each round first ages the date with one lambda, makes a single change, and then checks the
    // date with the other. A failing check inside a lambda returns from that lambda only, so the
    // rounds after it still run.
    ENGINE_GUARD({
        TestDb t;
        kunden(t);
        const QDateTime alt(QDate(2000, 1, 1), QTime(0, 0));
        auto veraltet = [&] {
            // The old date is written straight into the engine's own catalog table, by table name.
            // Renaming Kunden therefore has to be the last change, since this update would find no
            // row afterwards.
            t.own(text("UPDATE \"datora.tables\" SET updated = '2000-01-01 00:00:00' WHERE name = 'Kunden'"));
            // The tables already loaded still hold the previous date; reopening makes them read
            // the aged one, which the next line confirms.
            t.reopen();
            QCOMPARE(t.db->GetTableDefs()["Kunden"].LastUpdated(), alt);
        };
        auto neu = [&] {
            // The date must be new in the open object at once, and still be there after the
            // reopen, where it may be at most a minute old.
            QVERIFY(t.db->GetTableDefs()["Kunden"].LastUpdated() > alt);
            t.reopen();
            QVERIFY(t.db->GetTableDefs()["Kunden"].LastUpdated().secsTo(QDateTime::currentDateTime()) < 60);
        };
        veraltet();
        t.db->GetTableDefs()["Kunden"].GetFields()["KNr"].SetName(text("Kundennummer"));
        neu();
        veraltet();
        t.db->GetTableDefs()["Kunden"].GetFields()["Kundennummer"].SetSize(20);
        neu();
        veraltet();
        {
            auto& kd = t.db->GetTableDefs()["Kunden"];
            kd.GetFields().Append(kd.CreateField(text("Ort"), dbText, 30));
        }
        neu();
        veraltet();
        {
            auto& kd = t.db->GetTableDefs()["Kunden"];
            auto ix = kd.CreateIndex(text("OrtIx"));
            ix->GetFields().Append(ix->CreateField(text("Ort")));
            kd.GetIndexes().Append(ix);
        }
        neu();
        veraltet();
        t.db->GetTableDefs()["Kunden"].SetName(text("Kundschaft"));
        QVERIFY(t.db->GetTableDefs()["Kundschaft"].LastUpdated() > alt);
    })
}

// Changes one field that is part of an index and one that is the foreign side of the relation to
// itself, then checks that indexes and relations came through by what they do and not only by
// their definitions.
void TstUmbau::rebuildKeepsIndexesAndRelations()
{
    // Customer 1 recruited customer 2, who has one order. The texts 100 and 200 become numbers,
    // hence the sum of 300. Redefine is given attributes 0, so the fixed-length flag expected
    // afterwards follows from the new type. A recruiter 9 does not exist and gives 3201, a second
    // customer 1 gives 3022, and deleting customer 2 takes the order along.
    ENGINE_GUARD({
        TestDb t;
        kunden(t);
        t.addRow(text("Kunden"), {{text("Nr"), 1}, {text("KNr"), text("100")}});
        t.addRow(text("Kunden"), {{text("Nr"), 2}, {text("KNr"), text("200")}, {text("Werber"), 1}});
        t.addRow(text("Auftraege"), {{text("ANr"), 1}, {text("KdNr"), 2}});
        auto& kd = t.db->GetTableDefs()["Kunden"];
        kd.GetFields()["KNr"].Redefine(dbLong, 0, 0);
        kd.GetFields()["Werber"].SetType(dbLong);  // foreign side of the relation to itself
        t.reopen();
        auto& k = t.db->GetTableDefs()["Kunden"];
        QCOMPARE(k.GetFields()["KNr"].Type(), int(dbLong));
        QCOMPARE(k.GetFields()["KNr"].Attributes() & (dbFixedField | dbVariableField), long(dbFixedField));
        QCOMPARE(k.GetIndexes()["KNrAb"].FieldsText(), text("-KNr;+Nr"));
        QVERIFY(k.GetIndexes()["KNrAb"].Unique());
        QVERIFY(k.GetIndexes()["PrimaryKey"].Primary());
        QCOMPARE(t.raw(text("SELECT sum(KNr) FROM Kunden")).toLongLong(), 300LL);
        QCOMPARE(t.raw(text("SELECT sql FROM sqlite_master WHERE name LIKE 'Kunden.KNrAb%'")).toString().contains(text("DESC")), true);
        QCOMPARE(t.db->GetRelations().Count(), 2);
        // Both relations still act: the self-relation refuses an unknown recruiter, the cascade deletes orders.
        QCOMPARE(errorOf([&] { t.db->Execute(text("UPDATE Kunden SET Werber = 9 WHERE Nr = 1"), dbFailOnError); }), 3201);
        QCOMPARE(errorOf([&] { t.db->Execute(text("INSERT INTO Kunden (Nr, KNr) VALUES (1, 300)"), dbFailOnError); }), 3022);
        t.db->Execute(text("DELETE FROM Kunden WHERE Nr = 2"), dbFailOnError);
        QCOMPARE(t.raw(text("SELECT count(*) FROM Auftraege")).toLongLong(), 0LL);
        QCOMPARE(t.raw(text("PRAGMA integrity_check")).toString(), text("ok"));
    })
}

// Compares the complete schema text from before and after, so a leftover helper table or a lost
// index would show as well as a changed column.
void TstUmbau::refusedChangeLeavesTableAsItWas()
{
    // 'zwei' is no number, and with 4 characters it does not fit a size of 3 either, so both
    // changes are refused for the same record. The first refusal happens inside an open
    // transaction: the CommitTrans after it must still find that transaction and must not save a
    // half-finished rebuild. The successful change to size 50 is then taken back by Rollback,
    // which returns the size to 10.
    ENGINE_GUARD({
        TestDb t;
        kunden(t);
        t.addRow(text("Kunden"), {{text("Nr"), 1}, {text("KNr"), text("100")}});
        t.addRow(text("Kunden"), {{text("Nr"), 2}, {text("KNr"), text("zwei")}});
        auto& kd = t.db->GetTableDefs()["Kunden"];
        const QString before = t.raw(text("SELECT group_concat(sql, ';') FROM sqlite_master")).toString();
        t.ws().BeginTrans();
        QCOMPARE(errorOf([&] { kd.GetFields()["KNr"].SetType(dbLong); }), 3421);
        t.ws().CommitTrans();
        QCOMPARE(errorOf([&] { kd.GetFields()["KNr"].SetSize(3); }), 3163);
        QCOMPARE(t.raw(text("SELECT group_concat(sql, ';') FROM sqlite_master")).toString(), before);
        QCOMPARE(t.db->GetTableDefs()["Kunden"].GetFields()["KNr"].Type(), int(dbText));
        QCOMPARE(t.db->GetTableDefs()["Kunden"].GetFields()["KNr"].Size(), 10);
        QCOMPARE(t.raw(text("SELECT KNr FROM Kunden WHERE Nr = 2")).toString(), text("zwei"));
        // Inside the user's transaction the change is taken back by their rollback.
        t.ws().BeginTrans();
        t.db->GetTableDefs()["Kunden"].GetFields()["KNr"].SetSize(50);
        t.ws().Rollback();
        QCOMPARE(t.reopen()->GetTableDefs()["Kunden"].GetFields()["KNr"].Size(), 10);
    })
}

void TstUmbau::relationTypeFamily()
{
    // The tables hold no rows here, so the 3303 can only come from the relation: Text does not
    // match the Long field Nr on the base side. Integer is accepted, since whole-number types may
    // differ in width across a relation.
    ENGINE_GUARD({
        TestDb t;
        kunden(t);
        auto& af = t.db->GetTableDefs()["Auftraege"].GetFields()["KdNr"];
        QCOMPARE(errorOf([&] { af.SetType(dbText); }), 3303);
        af.SetType(dbInteger);  // the same family as the base side's Long
        QCOMPARE(t.reopen()->GetTableDefs()["Auftraege"].GetFields()["KdNr"].Type(), int(dbInteger));
    })
}

void TstUmbau::renameInSql_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // The name inside the string literal is data and stays; the new name is written in brackets
    // although the old one had none.
    QTest::newRow("from") << text("SELECT * FROM Kunden WHERE Name = 'Kunden'") << text("SELECT * FROM [Neu] WHERE Name = 'Kunden'");
    // The match ignores case, and existing brackets are replaced along with the name, so they are
    // not doubled.
    QTest::newRow("qualified and bracketed") << text("SELECT [kunden].Name FROM [Kunden]") << text("SELECT [Neu].Name FROM [Neu]");
    // Both places after FROM are found, in the list and in the join, while the alias K and the
    // references through it stay.
    QTest::newRow("join and list") << text("SELECT A.x FROM A, Kunden INNER JOIN Kunden AS K ON A.k = K.k")
                                   << text("SELECT A.x FROM A, [Neu] INNER JOIN [Neu] AS K ON A.k = K.k");
    // Without a dot behind it, a name in the field list, in WHERE or in ORDER BY is a field; only
    // the one in the table position is changed.
    QTest::newRow("field of the same name stays") << text("SELECT Kunden FROM Kunden WHERE Kunden > 1 ORDER BY Kunden")
                                                  << text("SELECT Kunden FROM [Neu] WHERE Kunden > 1 ORDER BY Kunden");
    QTest::newRow("update and into") << text("UPDATE Kunden SET a = 1") << text("UPDATE [Neu] SET a = 1");
    // Only whole names match, so a longer name that begins the same way is left alone.
    QTest::newRow("other names") << text("SELECT * FROM KundenAlt") << text("SELECT * FROM KundenAlt");
    QTest::newRow("field named like it after a dot") << text("SELECT X.Kunden FROM X") << text("SELECT X.Kunden FROM X");
}

void TstUmbau::renameInSql()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // This works on the text alone and needs no database; the next test checks that renaming a
    // table really applies it to stored queries.
    QCOMPARE(renameTableInSql(sql, text("Kunden"), text("Neu")), expected);
}

void TstUmbau::renamedTableInStoredQueries()
{
    // The query is stored before the rename and read after a reopen, so the new SQL must have been
    // saved. It then has to run under its own name and return customer 1. The relation of the
    // table to itself must name the new table as well, on its foreign side.
    ENGINE_GUARD({
        TestDb t;
        kunden(t);
        t.addRow(text("Kunden"), {{text("Nr"), 1}, {text("KNr"), text("100")}});
        t.db->CreateQueryDef(text("Alle"), text("SELECT Kunden.Nr FROM Kunden ORDER BY Nr"));  // stored at once
        t.db->GetTableDefs()["Kunden"].SetName(text("Kundschaft"));
        t.reopen();
        QCOMPARE(t.db->GetQueryDefs()["Alle"].SQL(), text("SELECT [Kundschaft].Nr FROM [Kundschaft] ORDER BY Nr"));
        auto rs = t.db->OpenRecordset(text("Alle"));
        QCOMPARE((*rs)["Nr"].Value().toInt(), 1);
        QCOMPARE(t.db->GetRelations()["Werbung"].ForeignTable(), text("Kundschaft"));
    })
}

QTEST_GUILESS_MAIN(TstUmbau)
#include "tst_umbau.moc"
