// The rules, statements and count-up lines of the global change window: each rule kind with
// quotes, Null, dates and numbers in German notation, and every built statement run on a real
// file with the rows compared afterwards.
#include "globalchange/Aktionstexte.h"

#include "Dao.h"
#include "Wert.h"

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// One rule as a user would enter it: field name, DAO type number (4 Long, 5 Currency, 8 Date, 10
// Text and so on) and the value still as typed text.
struct Regel {
    QString feld;
    int typ;
    QString wert;
};
// The data column "regeln" holds a whole QList<Regel>; Qt derives the list's meta type from that
// of its element.
Q_DECLARE_METATYPE(Regel)
using Regeln = QList<Regel>;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Kunden (Nr, Ort, Preis, Tag, Aktiv, Mein Feld) with four rows.
dao::DatabasePtr kunden(dao::Workspace& ws, const QString& pfad)
{
    auto db = ws.CreateDatabase(pfad);
    auto td = db->CreateTableDef(T("Kunden"));
    td->GetFields().Append(td->CreateField(T("Nr"), dao::dbLong));
    td->GetFields().Append(td->CreateField(T("Ort"), dao::dbText, 40));
    td->GetFields().Append(td->CreateField(T("Preis"), dao::dbCurrency));
    td->GetFields().Append(td->CreateField(T("Tag"), dao::dbDate));
    td->GetFields().Append(td->CreateField(T("Aktiv"), dao::dbBoolean));
    td->GetFields().Append(td->CreateField(T("Mein Feld"), dao::dbLong));
    db->GetTableDefs().Append(td);
    // Date literals between # are read month first, so #02-05-2024# is 5 February. Rows 3 and 4
    // carry the Nulls, and the value order must match the column list of the INSERT.
    for (const char* zeile : {"1, 'Bonn', 10, #01-05-2024#, True, 7", "2, 'Köln', 20, #02-05-2024#, False, 8",
                              "3, 'Bonn', 30, Null, True, 9", "4, Null, Null, #04-05-2024#, False, Null"})
        db->Execute(T("INSERT INTO Kunden (Nr, Ort, Preis, Tag, Aktiv, [Mein Feld]) VALUES (%1)").arg(T(zeile)), dao::dbFailOnError);
    return db;
}

// The rows as one text a row: values joined by "|", Null as "-", dates as yyyy-mm-dd.
QStringList zeilen(dao::Database& db)
{
    QStringList out;
    // Sorting by Nr makes the result independent of the order in which the file stores its rows.
    auto rs = db.OpenRecordset(T("SELECT Nr, Ort, Preis, Tag, Aktiv, [Mein Feld] FROM Kunden ORDER BY Nr"), dao::dbOpenSnapshot);
    while (!rs->Eof()) {
        QStringList werte;
        for (int i = 0; i < rs->GetFields().Count(); ++i) {
            // Null is tested before the type, and Boolean before the general case, where
            // toString() would give "true" or "false". Numbers go through QVariant::toString(),
            // which ignores the German default locale, so 12.5 keeps its point.
            const QVariant v = (*rs)[i].Value();
            if (IstNull(v))
                werte << T("-");
            else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                werte << v.toDate().toString(T("yyyy-MM-dd"));
            else if (v.typeId() == QMetaType::Bool)
                werte << (v.toBool() ? T("Ja") : T("Nein"));
            else
                werte << v.toString();
        }
        out << werte.join(QLatin1Char('|'));
        rs->MoveNext();
    }
    return out;
}

// The rows of kunden() in the notation of zeilen(). Both must be changed together; the expected
// results below reuse single entries for rows a statement must leave alone.
const QStringList kVorher = {T("1|Bonn|10|2024-01-05|Ja|7"), T("2|Köln|20|2024-02-05|Nein|8"), T("3|Bonn|30|-|Ja|9"),
                             T("4|-|-|2024-04-05|Nein|-")};
} // namespace

class TestAktionstexte : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, so that code asking for the default locale gets German on every
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void anweisungAufDatei_data()
    {
        // The number is cast to Aktionsart: 0 gives an UPDATE, 1 a DELETE.
        QTest::addColumn<int>("art");
        QTest::addColumn<Regeln>("regeln");
        QTest::addColumn<QString>("selektion");
        QTest::addColumn<QString>("anweisung");
        QTest::addColumn<QStringList>("nachher");
        const QStringList& v = kVorher;
        // The quote in O'Hara is doubled inside the literal and 12,5 becomes 12.5, as SQL needs a
        // decimal point. Rows 1 and 3 change; row 4 stays because a Null Ort does not equal
        // 'Bonn'.
        QTest::newRow("Beispiel: Text mit Hochkomma, Betrag mit Komma")
            << 0 << Regeln{{T("Ort"), 10, T("O'Hara")}, {T("Preis"), 5, T("12,5")}} << T("Ort = 'Bonn'")
            << T("UPDATE [Kunden] SET Ort = 'O''Hara', Preis = 12.5 WHERE Ort = 'Bonn'")
            << QStringList{T("1|O'Hara|12.5|2024-01-05|Ja|7"), v[1], T("3|O'Hara|12.5|-|Ja|9"), v[3]};
        // The point groups thousands and the comma starts the decimals, so 1.234,5 is 1234.5;
        // 1.2.2024 is day first, hence 1 February. A selection of blanks yields no WHERE, so all
        // four rows change.
        QTest::newRow("Tausenderpunkt und Datum deutsch, ohne Selektion")
            << 0 << Regeln{{T("Preis"), 5, T("1.234,5")}, {T("Tag"), 8, T("1.2.2024")}} << T("   ")
            << T("UPDATE [Kunden] SET Preis = 1234.5, Tag = #2024-02-01#")
            << QStringList{T("1|Bonn|1234.5|2024-02-01|Ja|7"), T("2|Köln|1234.5|2024-02-01|Nein|8"), T("3|Bonn|1234.5|2024-02-01|Ja|9"),
                           T("4|-|1234.5|2024-02-01|Nein|-")};
        // The typed word null becomes the keyword Null, not the text 'null', even in a text field.
        // Only the field name with a blank gets brackets.
        QTest::newRow("Null, Ja/Nein und ein Name mit Leerzeichen")
            << 0 << Regeln{{T("Ort"), 10, T("null")}, {T("Aktiv"), 1, T("Ja")}, {T("Mein Feld"), 4, T("-5")}} << T("Nr >= 3")
            << T("UPDATE [Kunden] SET Ort = Null, Aktiv = True, [Mein Feld] = -5 WHERE Nr >= 3")
            << QStringList{v[0], v[1], T("3|-|30|-|Ja|-5"), T("4|-|-|2024-04-05|Ja|-5")};
        // Each of the four typed quotes is doubled, so the whole input stays one literal and WHERE
        // Nr = 2 still limits the change to row 2.
        QTest::newRow("Text, der wie SQL aussieht, bleibt Text")
            << 0 << Regeln{{T("Ort"), 10, T("x' OR '1'='1")}} << T("Nr = 2") << T("UPDATE [Kunden] SET Ort = 'x'' OR ''1''=''1' WHERE Nr = 2")
            << QStringList{v[0], T("2|x' OR '1'='1|20|2024-02-05|Nein|8"), v[2], v[3]};
        // Deletion takes no rules, so the rule text stays empty. Row 4 survives, as its Null Ort
        // does not match.
        QTest::newRow("Löschen mit Selektion") << 1 << Regeln{} << T("Ort = 'Bonn'") << T("DELETE * FROM [Kunden] WHERE Ort = 'Bonn'")
                                               << QStringList{v[1], v[3]};
        // A tab counts as blank too: the statement has no WHERE and empties the table.
        QTest::newRow("Löschen, Selektion nur aus Leerzeichen") << 1 << Regeln{} << T(" \t ") << T("DELETE * FROM [Kunden]") << QStringList{};
    }
    void anweisungAufDatei()
    {
        QFETCH(int, art);
        QFETCH(Regeln, regeln);
        QFETCH(QString, selektion);
        QFETCH(QString, anweisung);
        QFETCH(QStringList, nachher);
        QString text;
        // Each call gets the text built so far and returns it with one more rule, so the rules
        // stand in the statement in the order of the list. An empty result means the value was
        // refused, with the reason in fehler.
        for (const Regel& r : regeln) {
            QString fehler;
            const std::optional<QString> neu = RegelHinzufuegen(Aktionsart(art), text, r.feld, r.typ, r.wert, &fehler);
            QVERIFY2(neu, qPrintable(fehler));
            text = *neu;
        }
        const QString sql = Aktionsanweisung(Aktionsart(art), T("Kunden"), text, selektion);
        QCOMPARE(sql, anweisung);

        // Declared before the engine and the database, the folder is destroyed after them, when
        // they no longer hold the file. Each data row starts with a fresh file.
        QTemporaryDir ordner;
        dao::DBEngine engine;
        auto db = kunden(engine.Workspaces(0), ordner.filePath(T("k.mdb")));
        // Checking the starting rows first ties a later difference to the statement under test.
        QCOMPARE(zeilen(*db), kVorher);
        db->Execute(sql, dao::dbFailOnError);
        QCOMPARE(zeilen(*db), nachher);
        db->Close();
    }

    // Values that do not read as the field's type build no rule, with the German message; the
    // same holds for count-up start values of numbers and dates.
    void abgelehnteWerte_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("meldung");
        const QString zahl = T("Es wurde kein numerischer Wert eingegeben!");
        const QString datum = T("Es wurde kein Datumswert eingegeben!");
        // The value must be a number as a whole; a leading 0 is not enough.
        QTest::newRow("Zahl mit Bedingung") << 0 << 4 << T("0 OR 1=1") << zahl;
        QTest::newRow("zwei Kommas") << 0 << 7 << T("1,2,3") << zahl;
        QTest::newRow("kein Datum") << 0 << 8 << T("morgen") << datum;
        // The form is right but the day does not exist: February 2024 ends on the 29th.
        QTest::newRow("31. Februar") << 0 << 8 << T("31.2.2024") << datum;
        QTest::newRow("kein Ja/Nein") << 0 << 1 << T("vielleicht") << T("Es wurde kein Wahrheitswert (Ja/Nein) eingegeben!");
        QTest::newRow("Startwert keine Zahl") << 2 << 4 << T("abc") << zahl;
        QTest::newRow("Startwert kein Datum") << 2 << 8 << T("abc") << datum;
    }
    void abgelehnteWerte()
    {
        QFETCH(int, art);
        QFETCH(int, typ);
        QFETCH(QString, wert);
        QFETCH(QString, meldung);
        QString fehler;
        // The text passed in already holds a rule, yet a refused value gives no result at all, not
        // the old text back.
        QVERIFY(!RegelHinzufuegen(Aktionsart(art), T("Nr = 1"), T("Feld"), typ, wert, &fehler));
        QCOMPARE(fehler, meldung);
    }

    // Count-up lines are written as the box shows them and read back to field and start.
    void hochzaehlzeilen()
    {
        // The first line goes into an empty text and gets no line break before it; later ones are
        // joined with CR LF.
        QString text = *RegelHinzufuegen(Aktionsart::Hochzaehlen, QString(), T("Nr"), 4, T("100"));
        QCOMPARE(text, T("Hochzählen: Nr > Startwert: 100"));
        text = *RegelHinzufuegen(Aktionsart::Hochzaehlen, text, T("Mein Feld"), 8, T("30.1.2024"));
        // Unlike in an UPDATE rule, the quote is not doubled: this line is read back by
        // HochzaehlregelnLesen and is not SQL.
        text = *RegelHinzufuegen(Aktionsart::Hochzaehlen, text, T("Name"), 10, T("O'Hara"));
        QCOMPARE(text, T("Hochzählen: Nr > Startwert: 100\r\nHochzählen: [Mein Feld] > Startwert: #2024-01-30#\r\n"
                         "Hochzählen: Name > Startwert: O'Hara"));
        // The added line follows a bare LF, so both kinds of line break must separate. Reading
        // strips the brackets from the field name but leaves the start value as written, 1,5
        // included.
        const QList<Hochzaehlregel> r = HochzaehlregelnLesen(text + T("\nHochzählen: Preis > Startwert: 1,5"));
        QCOMPARE(r.size(), 4);
        QCOMPARE(r[0].Feld, T("Nr"));
        QCOMPARE(r[0].Startwert, T("100"));
        QCOMPARE(r[1].Feld, T("Mein Feld"));
        QCOMPARE(r[1].Startwert, T("#2024-01-30#"));
        QCOMPARE(r[2].Startwert, T("O'Hara"));
        QCOMPARE(r[3].Startwert, T("1,5"));
        // A start value holding ":" or ">" keeps them: only the first of each separates.
        const QList<Hochzaehlregel> s = HochzaehlregelnLesen(T("Hochzählen: Code > Startwert: A:>1"));
        QCOMPARE(s[0].Feld, T("Code"));
        QCOMPARE(s[0].Startwert, T("A:>1"));
    }

    void folgewerte_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QVariant>("erster");
        QTest::addColumn<QVariant>("zweiter");
        // Dates are expected as a date with time at midnight, the form the count-up returns.
        const auto tag = [](int j, int m, int t) { return QVariant(QDateTime(QDate(j, m, t), QTime(0, 0))); };
        QTest::newRow("Long") << 4 << T("100") << QVariant(100.0) << QVariant(101.0);
        QTest::newRow("Double deutsch") << 7 << T("1,5") << QVariant(1.5) << QVariant(2.5);
        QTest::newRow("Double mit Punkt") << 7 << T("2.25") << QVariant(2.25) << QVariant(3.25);
        // The last digit wraps from 9 to 0 and carries to the left: A0009 becomes A0010.
        QTest::newRow("Text mit Übertrag") << 10 << T("A0009") << QVariant(T("A0009")) << QVariant(T("A0010"));
        // A text type counts as text even if it holds only digits, so 099 is not shortened to 99.
        QTest::newRow("Text, der wie eine Zahl aussieht") << 12 << T("099") << QVariant(T("099")) << QVariant(T("100"));
        QTest::newRow("Datum über das Jahresende") << 8 << T("#2024-12-31#") << tag(2024, 12, 31) << tag(2025, 1, 1);
        QTest::newRow("Datum im Schaltjahr") << 8 << T("#2024-02-28#") << tag(2024, 2, 28) << tag(2024, 2, 29);
    }
    void folgewerte()
    {
        QFETCH(int, typ);
        QFETCH(QString, start);
        QFETCH(QVariant, erster);
        QFETCH(QVariant, zweiter);
        const std::optional<QVariant> s = HochzaehlStartwert(typ, start);
        QVERIFY(s);
        QCOMPARE(*s, erster);
        // For the first step the field's content and the value meant for it are the same, so the
        // start value is passed twice.
        QCOMPARE(HochzaehlFolgewert(typ, *s, *s), zweiter);
    }

    // The next value follows what the field holds (numbers, dates; the time of day dropped) or
    // what it was to receive (texts); types the count-up does not store have no start value.
    void folgewertAusFeld()
    {
        QCOMPARE(HochzaehlFolgewert(8, QDateTime(QDate(2024, 1, 31), QTime(17, 45)), QVariant()),
                 QVariant(QDateTime(QDate(2024, 2, 1), QTime(0, 0))));
        // For a number the field's own 41 counts and the third argument is ignored.
        QCOMPARE(HochzaehlFolgewert(4, 41, T("abc")), QVariant(42.0));
        // For a text the third argument counts. The 9 turns to 0 and the carry moves Z to the next
        // character code, which is "[".
        QCOMPARE(HochzaehlFolgewert(10, T("egal"), T("Z9")), QVariant(T("[0")));
        // A Null in a number field gives Null; the 5 does not stand in for it.
        QVERIFY(IstNull(HochzaehlFolgewert(4, NullWert(), QVariant(5))));
        QVERIFY(!HochzaehlStartwert(2, T("5")));
        QVERIFY(!HochzaehlStartwert(1, T("Ja")));
        // A start date must carry the # signs with which RegelHinzufuegen writes it; the same date
        // without them is refused.
        QVERIFY(!HochzaehlStartwert(8, T("2024-01-30")));
        QVERIFY(!HochzaehlTypGespeichert(2));
        QVERIFY(HochzaehlTypGespeichert(12));
    }
};

// The tests use no widgets, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestAktionstexte)
#include "tst_aktionstexte.moc"
