// Jet SQL on real SQLite files: statements run through the translator on a plain connection,
// checked by the rows they return or change.
#include "JetSql.h"
#include "JetWerte.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace jetsql;

namespace {

// Program values as short texts: Null, numbers in C form, dates in storage form, True/False.
QString show(const QVariant& v)
{
    if (IstNull(v) || !v.isValid()) return QStringLiteral("Null");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: return dateToText(v.toDateTime());
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray: return QStringLiteral("<blob>");
    default: return v.toString();
    }
}

const char* kFixture = R"(
PRAGMA synchronous = OFF;
CREATE TABLE Kunden (Nr INTEGER PRIMARY KEY, Name TEXT, Ort TEXT, "PLZ Ort" TEXT, Preis CURRENCY,
                     Datum DATETIME, Aktiv BIT, Menge DOUBLE, Notiz MEMO);
INSERT INTO Kunden VALUES
 (1, 'Müller', 'Bonn', '53111 Bonn', 125000, '2004-03-01', -1, 1.5, NULL),
 (2, 'meier', 'München', '80331 München', 99900, '2004-03-01 10:30:00', 0, 2, 'O''Neil'),
 (3, 'Äpfel', 'Köln', NULL, NULL, NULL, -1, NULL, 'x'),
 (4, 'Zander', 'bonn', '53113 Bonn', 10000, '2003-12-31', 0, -3.25, NULL),
 (5, 'O''Neil', 'Aachen', '52062 Aachen', 50000, '2004-02-29', 0, 10, '');
CREATE TABLE Bestellungen (BNr INTEGER PRIMARY KEY, KNr LONG, Artikel TEXT, Betrag CURRENCY);
INSERT INTO Bestellungen VALUES (1, 1, 'Tisch', 1000000), (2, 1, 'Stuhl', 250000), (3, 2, 'Lampe', 399000), (4, 9, 'Waise', 10000);
CREATE TABLE Artikel (Artikel TEXT, Gruppe TEXT);
INSERT INTO Artikel VALUES ('Tisch', 'Möbel'), ('Stuhl', 'Möbel'), ('Lampe', 'Licht');
CREATE TABLE "Kunden Alt" (Nr LONG, Name TEXT);
INSERT INTO "Kunden Alt" VALUES (7, 'Alt');
CREATE TABLE Leer (Nr LONG, Name TEXT, Preis CURRENCY, Datum DATETIME, Aktiv BIT, Kurz TEXT(5));
)";

// A schema that also answers stored queries by their Jet text (expanded by the translator).
class TestSchema : public SqliteSchema {
public:
    using SqliteSchema::SqliteSchema;
    QHash<QString, QString> queries;
    std::optional<TableInfo> findTable(const QString& name, const External* ext) const override
    {
        for (auto it = queries.begin(); it != queries.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                TableInfo t;
                t.isQuery = true;
                t.querySql = it.value();
                return t;
            }
        return SqliteSchema::findTable(name, ext);
    }
};

} // namespace

class TestJetSql : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    sqlite3* m_db = nullptr;
    std::unique_ptr<TestSchema> m_schema;

    void openFresh()
    {
        if (m_db) sqlite3_close(m_db);
        const QString path = m_dir.filePath(QStringLiteral("daten.db"));
        QFile::remove(path);
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(m_db, kFixture, nullptr, nullptr, nullptr), SQLITE_OK);
        registerJetSql(m_db);
        m_schema = std::make_unique<TestSchema>(m_db);
    }

    // Rows as "a|b;c|d".
    QString rows(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        RunCallbacks cb;
        cb.onRow = [&](const QVariantList& r) {
            QStringList cells;
            for (const QVariant& v : r) cells << show(v);
            out << cells.join(QLatin1Char('|'));
            return true;
        };
        runStatement(m_db, *m_schema, sql, params, cb);
        return out.join(QLatin1Char(';'));
    }
    int errorOf(const QString& sql, const QVariantList& params = {})
    {
        try {
            rows(sql, params);
        } catch (const DaoError& e) {
            if (e.Description.isEmpty()) return -e.Number;
            return e.Number;
        }
        return 0;
    }
    qint64 run(const QString& sql) { return runStatement(m_db, *m_schema, sql); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        setClock([] { return QDateTime(QDate(2004, 3, 15), QTime(9, 41, 7)); });
    }
    void init() { openFresh(); }
    void cleanupTestCase() { sqlite3_close(m_db); }

    void selects_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // names, brackets, case of keywords, blanks, trailing ";"
        QTest::newRow("star") << "SELECT * From [Kunden Alt]" << "7|Alt";
        QTest::newRow("qualified and brackets") << "select [Kunden Alt].[Nr], [Kunden Alt].Name from [Kunden Alt];" << "7|Alt";
        QTest::newRow("T.* and alias") << "SELECT k.* FROM [Kunden Alt] AS k" << "7|Alt";
        QTest::newRow("top and order") << "SELECT  TOP 2 Kunden.Name, Kunden.Ort FROM Kunden WHERE ((Kunden.Ort = 'Bonn')) Order By  [Kunden].[Name] ASC" << "Müller|Bonn;Zander|bonn";
        QTest::newRow("order desc two keys") << "SELECT Nr FROM Kunden ORDER BY  [Kunden].[Aktiv] ASC,  [Kunden].[Name] DESC" << "1;3;4;5;2";
        QTest::newRow("top percent rounds up") << "SELECT TOP 25 PERCENT Nr FROM Kunden ORDER BY Nr" << "1;2";
        QTest::newRow("distinct top percent") << "SELECT DISTINCT TOP 50 PERCENT [Ort] From Kunden ORDER BY Ort" << "Aachen;Bonn";
        QTest::newRow("distinct ignores case") << "SELECT DISTINCT Ort FROM Kunden WHERE Ort LIKE 'b*'" << "Bonn";
        QTest::newRow("distinctrow") << "SELECT DISTINCTROW Name FROM Kunden WHERE Nr < 3 ORDER BY Nr" << "Müller;meier";
        QTest::newRow("distinctrow over a join") << "SELECT DISTINCTROW Kunden.* FROM Kunden INNER JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr ORDER BY Kunden.Nr" << "1|Müller|Bonn|53111 Bonn|12.5|2004-03-01|True|1.5|Null;2|meier|München|80331 München|9.99|2004-03-01 10:30:00|False|2|O'Neil";
        QTest::newRow("distinctrow keeps equal rows of other records") << "SELECT DISTINCTROW Kunden.Aktiv FROM Kunden INNER JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr" << "True;False";
        QTest::newRow("join without distinctrow repeats") << "SELECT Kunden.Nr FROM Kunden INNER JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr ORDER BY Kunden.Nr" << "1;1;2";
        // WHERE forms
        QTest::newRow("concat like") << "SELECT Nr FROM Kunden WHERE (Name&Ort&[PLZ Ort]) LIKE '*Mü*' ORDER BY Nr" << "1;2";
        QTest::newRow("concat null as empty") << "SELECT Name & Notiz & '!' FROM Kunden WHERE Nr = 1" << "Müller!";
        QTest::newRow("concat number date boolean") << "SELECT Menge & '/' & Datum & '/' & Aktiv & '/' & Preis FROM Kunden WHERE Nr = 1" << "1,5/01.03.2004/-1/12,5";
        QTest::newRow("text range") << "SELECT Nr FROM Kunden WHERE [PLZ Ort] >= '5' AND [PLZ Ort] <= '53112' ORDER BY Nr" << "1;5";
        QTest::newRow("double compare") << "SELECT Nr FROM Kunden WHERE Menge >= 1.5 ORDER BY Nr" << "1;2;5";
        QTest::newRow("currency compare") << "SELECT Nr FROM Kunden WHERE Preis = 12.5" << "1";
        QTest::newRow("currency between") << "SELECT Nr FROM Kunden WHERE Preis Between 1 And 9.99 ORDER BY Nr" << "2;4;5";
        QTest::newRow("date us form") << "SELECT Nr FROM Kunden WHERE Datum >= #03-01-2004# ORDER BY Nr" << "1;2";
        QTest::newRow("date iso equals date only") << "SELECT Nr FROM Kunden WHERE (Datum = #2004-03-01#)" << "1";
        QTest::newRow("date against text literal") << "SELECT Nr FROM Kunden WHERE Datum = '01.03.2004' OR Datum = '2003-12-31' ORDER BY Nr" << "1;4";
        QTest::newRow("date slash form") << "SELECT Nr FROM Kunden WHERE Datum < #1/1/2004#" << "4";
        QTest::newRow("date with time") << "SELECT Nr FROM Kunden WHERE Datum = #3/1/2004 10:30:00#" << "2";
        QTest::newRow("boolean >= True is every row") << "SELECT Count(*) FROM Kunden WHERE Aktiv >= True" << "5";
        QTest::newRow("boolean <= True") << "SELECT Nr FROM Kunden WHERE Aktiv <= True ORDER BY Nr" << "1;3";
        QTest::newRow("boolean = False") << "SELECT Count(*) FROM Kunden WHERE Aktiv = False" << "3";
        QTest::newRow("not boolean field") << "SELECT Count(*) FROM Kunden WHERE Not Aktiv" << "3";
        QTest::newRow("and or precedence") << "SELECT Nr FROM Kunden WHERE (Nr = 1) AND (Aktiv = 0) OR (Nr = 4)" << "4";
        QTest::newRow("trim not empty") << "SELECT Count(*) FROM Kunden WHERE Trim(Notiz) <> ''" << "2";
        QTest::newRow("quote in literal") << "SELECT Nr FROM Kunden WHERE Name LIKE 'O''Neil*'" << "5";
        QTest::newRow("in list text ignores case") << "SELECT Nr FROM Kunden WHERE Ort In ('BONN', 'köln') ORDER BY Nr" << "1;3;4";
        QTest::newRow("not in") << "SELECT Count(*) FROM Kunden WHERE Nr Not In (1, 2)" << "3";
        QTest::newRow("is null") << "SELECT Nr FROM Kunden WHERE Preis Is Null" << "3";
        QTest::newRow("is not null") << "SELECT Count(*) FROM Kunden WHERE Notiz Is Not Null" << "3";
        QTest::newRow("mod and int div") << "SELECT 17 Mod 5, 17 \\ 5, -7 \\ 2, 7.6 \\ 2" << "2|3|-3|4";
        QTest::newRow("division is real") << "SELECT 7 / 2" << "3.5";
        QTest::newRow("power and unary") << "SELECT 2 ^ 3, -2 ^ 2, (-2) ^ 2" << "8|-4|4";
        QTest::newRow("true false literals") << "SELECT True, False, Not True" << "True|False|False";
        QTest::newRow("comparison as value") << "SELECT (1 = 1), (1 = 2)" << "True|False";
        // joins
        QTest::newRow("comma join") << "SELECT Kunden.Name, Bestellungen.Artikel FROM Kunden, Bestellungen WHERE (Kunden.Nr = Bestellungen.KNr AND Bestellungen.Betrag > 30) ORDER BY Bestellungen.BNr" << "Müller|Tisch;meier|Lampe";
        QTest::newRow("inner join") << "SELECT Name, Artikel FROM Kunden INNER JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr ORDER BY BNr" << "Müller|Tisch;Müller|Stuhl;meier|Lampe";
        QTest::newRow("left join") << "SELECT Kunden.Nr, Count(Bestellungen.BNr) FROM Kunden LEFT JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr GROUP BY Kunden.Nr ORDER BY Kunden.Nr" << "1|2;2|1;3|0;4|0;5|0";
        QTest::newRow("right join") << "SELECT Bestellungen.BNr, Kunden.Name FROM Kunden RIGHT JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr ORDER BY BNr" << "1|Müller;2|Müller;3|meier;4|Null";
        QTest::newRow("nested join parentheses") << "SELECT Kunden.Name, Artikel.Gruppe FROM (Kunden INNER JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr) INNER JOIN Artikel ON Bestellungen.Artikel = Artikel.Artikel ORDER BY Bestellungen.BNr" << "Müller|Möbel;Müller|Möbel;meier|Licht";
        QTest::newRow("duplicate names get table") << "SELECT Bestellungen.Artikel, Artikel.Artikel FROM Bestellungen INNER JOIN Artikel ON Bestellungen.Artikel = Artikel.Artikel WHERE BNr = 1" << "Tisch|Tisch";
        // grouping
        QTest::newRow("group having") << "SELECT Ort, Count(*) AS n, Sum(Preis) AS s FROM Kunden GROUP BY Ort HAVING Count(*) > 1" << "Bonn|2|13.5";
        QTest::newRow("group text ignores case in German order") << "SELECT Ort FROM Kunden GROUP BY Ort ORDER BY Ort" << "Aachen;Bonn;Köln;München";
        QTest::newRow("first last") << "SELECT First(Name), Last(Name) FROM Kunden" << "Müller|O'Neil";
        QTest::newRow("min max text German") << "SELECT Min(Name), Max(Name) FROM Kunden" << "Äpfel|Zander";
        QTest::newRow("avg stdev var") << "SELECT Avg(Menge), Round(StDev(Menge), 4), Var(Nr) FROM Kunden" << "2.5625|5.4938|2.5";
        QTest::newRow("sum currency exact") << "SELECT Sum(Preis) FROM Kunden" << "28.49";
        QTest::newRow("grouped expression in order by") << "SELECT Year(Datum), Count(*) FROM Kunden WHERE Datum Is Not Null GROUP BY Year(Datum) ORDER BY Year(Datum) DESC" << "2004|3;2003|1";
        QTest::newRow("grouped expression in having") << "SELECT Year(Datum), Count(*) FROM Kunden GROUP BY Year(Datum) HAVING Year(Datum) > 2003" << "2004|3";
        QTest::newRow("grouped expression inside a bigger one") << "SELECT Year(Datum) + 1 FROM Kunden WHERE Nr = 4 GROUP BY Year(Datum) HAVING Year(Datum) * 2 > 4000" << "2004";
        QTest::newRow("grouped text expression") << "SELECT Count(*) FROM Kunden GROUP BY Left(Name, 1) ORDER BY Left(Name, 1)" << "1;2;1;1";
        QTest::newRow("yes no on off") << "SELECT Yes, No, On, Off, Count(*) FROM Kunden WHERE Aktiv = Yes OR Aktiv = On" << "True|False|True|False|2";
        QTest::newRow("count distinct") << "SELECT Count(DISTINCT KNr) FROM Bestellungen" << "3";
        // sub-selects and unions
        QTest::newRow("in select") << "SELECT Name FROM Kunden WHERE Nr IN (SELECT KNr FROM Bestellungen) ORDER BY Nr" << "Müller;meier";
        QTest::newRow("exists correlated") << "SELECT Nr FROM Kunden WHERE NOT EXISTS (SELECT * FROM Bestellungen WHERE Bestellungen.KNr = Kunden.Nr) ORDER BY Nr" << "3;4;5";
        QTest::newRow("scalar sub-select") << "SELECT (SELECT Count(*) FROM Bestellungen) AS n" << "4";
        QTest::newRow("sub-select in from") << "SELECT x.Ort FROM (SELECT Ort FROM Kunden WHERE Aktiv) AS x ORDER BY x.Ort" << "Bonn;Köln";
        QTest::newRow("union ignores case") << "SELECT Count(*) FROM (SELECT Name FROM Kunden WHERE Nr = 1 UNION SELECT 'MÜLLER' FROM [Kunden Alt])" << "1";
        QTest::newRow("union in German order") << "SELECT Name FROM Kunden WHERE Nr IN (3, 4) UNION SELECT 'Bach' FROM [Kunden Alt]" << "Äpfel;Bach;Zander";
        QTest::newRow("union") << "SELECT Name FROM [Kunden Alt] UNION SELECT Artikel FROM Artikel ORDER BY Name" << "Alt;Lampe;Stuhl;Tisch";
        // alias in where and order
        QTest::newRow("alias in where") << "SELECT Nr * 2 AS Doppelt FROM Kunden WHERE Doppelt > 6 ORDER BY Doppelt DESC" << "10;8";
        // arithmetic on types
        QTest::newRow("date plus days") << "SELECT Datum + 7, Datum - 1 FROM Kunden WHERE Nr = 5" << "2004-03-07|2004-02-28";
        QTest::newRow("date minus date") << "SELECT #2004-03-01# - #2004-02-01#" << "29";
        QTest::newRow("currency arithmetic") << "SELECT Preis * 2, Preis + Preis FROM Kunden WHERE Nr = 2" << "19.98|19.98";
        QTest::newRow("text plus text") << "SELECT 'a' + 'b'" << "ab";
        QTest::newRow("plus with null") << "SELECT Name + Notiz FROM Kunden WHERE Nr = 1" << "Null";
        QTest::newRow("number text in arithmetic") << "SELECT '12' + 1, '1,5' * 2" << "13|3";
    }
    void selects()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        try {
            QCOMPARE(rows(sql), expected);
        } catch (const DaoError& e) {
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(e.Number).arg(e.Description)));
        }
    }

    void functions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("expected");
        // row 3 has Null in Preis, Datum, Menge and [PLZ Ort]
        QTest::newRow("Trim") << "Trim('  a b  ') & '|' & LTrim('  a') & '|' & RTrim('a  ')" << "a b|a|a";
        QTest::newRow("UCase umlaut") << "UCase('müßig') & LCase('ÄÖÜ')" << "MÜSSIGäöü";
        QTest::newRow("Left Right Mid") << "Left('Datora', 3) & Right('Datora', 2) & Mid('Datora', 2, 3) & Mid('Datora', 5)" << "Datraatora";
        QTest::newRow("Len") << "Len('Köln')" << "4";
        QTest::newRow("InStr") << "InStr('Datora', 'T') & InStr(3, 'abcabc', 'b') & InStr('abc', 'x') & InStr('abc', '')" << "3501";
        QTest::newRow("Val") << "Val(' 12.5kg') + Val('1 2') + Val('x')" << "24.5";
        QTest::newRow("Str") << "Str(5) & Str(-1.5)" << " 5-1.5";
        QTest::newRow("CStr German") << "CStr(1.5) & CStr(#2004-03-01#)" << "1,501.03.2004";
        QTest::newRow("CInt banker") << "CInt(2.5) & CInt(3.5) & CInt('1,4')" << "241";
        QTest::newRow("CLng CDbl") << "CLng('123') + CDbl('0,5')" << "123.5";
        QTest::newRow("CCur") << "CCur('12,3456')" << "12.3456";
        QTest::newRow("CDate") << "CDate('01.03.2004') + 1" << "2004-03-02";
        QTest::newRow("IIf") << "IIf(Nr > 2, 'groß', 'klein')" << "groß";
        QTest::newRow("IIf null condition") << "IIf(Preis > 1, 'ja', 'nein')" << "nein";
        QTest::newRow("IsNull") << "IsNull(Preis) & IsNull(Name)" << "-10";
        QTest::newRow("Nz") << "Nz(Preis, 0) + Nz(Menge, 1)" << "1";
        QTest::newRow("Nz text") << "Nz([PLZ Ort], 'leer')" << "leer";
        QTest::newRow("Date Now Time") << "Date() & ' ' & Now() & ' ' & Time()" << "15.03.2004 15.03.2004 09:41:07 09:41:07";
        QTest::newRow("Year Month Day") << "Year(#2004-03-01 10:30#) * 10000 + Month(#2004-03-01#) * 100 + Day(#2004-03-01#)" << "20040301";
        QTest::newRow("Hour Minute Second") << "Hour(#10:30:15#) & Minute(#10:30:15#) & Second(#10:30:15#)" << "103015";
        QTest::newRow("DateAdd month end") << "DateAdd('m', 1, #2004-01-31#)" << "2004-02-29";
        QTest::newRow("DateAdd days hours") << "DateAdd('d', -1, #2004-03-01#) & DateAdd('h', 25, #2004-03-01#)" << "29.02.200402.03.2004 01:00:00";
        QTest::newRow("DateDiff") << "DateDiff('d', #2004-02-01#, #2004-03-01#) & '/' & DateDiff('m', #2003-12-31#, #2004-01-01#) & '/' & DateDiff('yyyy', #2003-12-31#, #2004-01-01#)" << "29/1/1";
        QTest::newRow("DatePart") << "DatePart('q', #2004-08-01#) & DatePart('w', #2004-03-01#) & DatePart('y', #2004-02-01#)" << "3232";
        QTest::newRow("Weekday DateSerial") << "Weekday(DateSerial(2004, 2, 30))" << "2";
        QTest::newRow("Format number") << "Format(1234.5, '#,##0.00')" << "1.234,50";
        QTest::newRow("Format date") << "Format(#2004-03-01#, 'dd.mm.yyyy')" << "01.03.2004";
        QTest::newRow("Format currency field") << "Format(Preis, '0.0')" << "Null";
        QTest::newRow("Int Fix Abs") << "Int(-2.5) & Fix(-2.5) & Abs(-3)" << "-3-23";
        QTest::newRow("Round") << "Round(2.345, 2)" << "2.35";
        QTest::newRow("Null through functions") << "Left(Null, 2) & Len(Null) & UCase(Null) & Year(Null) & Trim(Null) & CStr(Preis)" << "";
        QTest::newRow("Null arithmetic") << "Preis + 1" << "Null";
        QTest::newRow("Switch") << "Switch(Nr = 1, 'a', Nr = 3, 'c')" << "c";
    }
    void functions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, expected);
        try {
            QCOMPARE(rows(QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM Kunden WHERE Nr = 3")), expected);
        } catch (const DaoError& e) {
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(e.Number).arg(e.Description)));
        }
    }

    void like_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        QTest::newRow("star") << "Müller" << "M*" << true;
        QTest::newRow("umlaut case") << "Müller" << "*ÜLL*" << true;
        QTest::newRow("umlaut not plain") << "Müller" << "Mu*" << false;
        QTest::newRow("ascii case") << "Bonn" << "bONN" << true;
        QTest::newRow("question") << "Bonn" << "B?nn" << true;
        QTest::newRow("question one char umlaut") << "Köln" << "K?ln" << true;
        QTest::newRow("digit") << "PLZ 53111" << "PLZ #####" << true;
        QTest::newRow("digit fails on letter") << "PLZ 5311x" << "PLZ #####" << false;
        QTest::newRow("range") << "b" << "[a-c]" << true;
        QTest::newRow("range umlaut") << "ä" << "[a-c]" << true;
        QTest::newRow("range upper") << "B" << "[a-c]" << true;
        QTest::newRow("negated") << "x" << "[!a-c]" << true;
        QTest::newRow("negated fails") << "b" << "[!a-c]" << false;
        QTest::newRow("literal star") << "a*b" << "a[*]b" << true;
        QTest::newRow("literal star fails") << "axb" << "a[*]b" << false;
        QTest::newRow("percent is literal") << "100%" << "100%" << true;
        QTest::newRow("percent no wildcard") << "100 Stück" << "100%" << false;
        QTest::newRow("underscore is literal") << "a_b" << "a_b" << true;
        QTest::newRow("underscore no wildcard") << "axb" << "a_b" << false;
        QTest::newRow("empty pattern") << "" << "" << true;
        QTest::newRow("whole match only") << "Bonn am Rhein" << "Bonn" << false;
        QTest::newRow("many stars") << "abcabcabc" << "*a*b*c*c" << true;
        QTest::newRow("sharp s") << "Straße" << "*STRASSE*" << false;
        QTest::newRow("sharp s case") << "STRAßE" << "straße" << true;
    }
    void like()
    {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        // Through a text column (SQLite's LIKE where it gives the same result) and through an
        // expression (always our function): both must agree.
        QVERIFY(sqlite3_exec(m_db, "CREATE TABLE L (W TEXT)", nullptr, nullptr, nullptr) == SQLITE_OK);
        run(QStringLiteral("INSERT INTO L (W) VALUES (%1)").arg(quoteText(value)));
        const QString p = quoteText(pattern);
        QCOMPARE(rows(QStringLiteral("SELECT Count(*) FROM L WHERE W LIKE %1").arg(p)), match ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(rows(QStringLiteral("SELECT Count(*) FROM L WHERE (W & '') LIKE %1").arg(p)), match ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(rows(QStringLiteral("SELECT Count(*) FROM L WHERE W NOT LIKE %1").arg(p)), match ? QStringLiteral("0") : QStringLiteral("1"));
    }

    void likeShortcutAgreesWithOwnLike()
    {
        // Where SQLite's LIKE stands in for ours, both must give the same rows.
        QVERIFY(sqlite3_exec(m_db, "CREATE TABLE L (W TEXT)", nullptr, nullptr, nullptr) == SQLITE_OK);
        const char alphabet[] = "aAbB%_\\ x";
        QRandomGenerator rng(17);
        auto word = [&](int maxLen, bool wild) {
            QString w;
            const int n = int(rng.bounded(maxLen + 1));
            for (int i = 0; i < n; ++i) {
                const int k = int(rng.bounded(wild ? 12 : 9));
                w += k < 9 ? QChar::fromLatin1(alphabet[k]) : (k == 9 ? QChar('*') : QChar('?'));
            }
            return w;
        };
        for (int i = 0; i < 300; ++i) run(QStringLiteral("INSERT INTO L (W) VALUES (%1)").arg(quoteText(word(6, false))));
        for (int i = 0; i < 150; ++i) {
            const QString p = quoteText(word(5, true));
            QCOMPARE(rows(QStringLiteral("SELECT Count(*) FROM L WHERE W LIKE %1").arg(p)),
                     rows(QStringLiteral("SELECT Count(*) FROM L WHERE (W & '') LIKE %1").arg(p)));
        }
    }

    void likeOnNumbersAndDatesUsesUserForm()
    {
        QCOMPARE(rows("SELECT Nr FROM Kunden WHERE Menge LIKE '1,5*'"), QStringLiteral("1"));
        QCOMPARE(rows("SELECT Nr FROM Kunden WHERE Datum LIKE '01.03.2004*' ORDER BY Nr"), QStringLiteral("1;2"));
        QCOMPARE(rows("SELECT Nr FROM Kunden WHERE Preis LIKE '12,5'"), QStringLiteral("1"));
        QCOMPARE(rows("SELECT Count(*) FROM Kunden WHERE Preis LIKE '*'"), QStringLiteral("4"));  // Null never matches
        QCOMPARE(rows("SELECT Nr FROM Kunden WHERE Name LIKE [Muster]", {QStringLiteral("*ü*")}), QStringLiteral("1"));
    }

    void germanOrder()
    {
        QVERIFY(sqlite3_exec(m_db, "CREATE TABLE W (T TEXT)", nullptr, nullptr, nullptr) == SQLITE_OK);
        const QStringList words = {"Zebra", "über", "Ufer", "Mueller", "Müller", "Muller", "müller", "Ärger", "Apfel", "arg",
                                   "Straße", "Strasse", "Strand", "Öl", "Ofen", "10", "9", "éclair", "Eclair", "a"};
        for (const QString& w : words) run(QStringLiteral("INSERT INTO W (T) VALUES (%1)").arg(quoteText(w)));
        const QString expected = "10;9;a;Apfel;arg;Ärger;Eclair;éclair;Mueller;Muller;Müller;müller;Ofen;Öl;Strand;Strasse;Straße;über;Ufer;Zebra";
        // "Müller" and "müller" are equal; their relative order is the insertion order under a stable sort.
        QString got = rows("SELECT T FROM W ORDER BY T");
        QCOMPARE(got, expected);
        QCOMPARE(rows("SELECT Count(*) FROM W WHERE T = 'MÜLLER'"), QStringLiteral("2"));
        QCOMPARE(rows("SELECT Count(*) FROM W WHERE T > 'strasse' AND T < 'Ufer'"), QStringLiteral("2"));
        QCOMPARE(rows("SELECT T FROM W ORDER BY T DESC").section(QLatin1Char(';'), 0, 1), QStringLiteral("Zebra;Ufer"));
    }

    // Groups are formed by the German sort key: for any two texts, their keys must compare as
    // the collation compares the texts, and be equal exactly when the texts are equal to it.
    void sortKeyOrdersAsTheCollation()
    {
        QVERIFY(sqlite3_exec(m_db, "CREATE TABLE W (T TEXT)", nullptr, nullptr, nullptr) == SQLITE_OK);
        const char* pieces[] = {"a", "A", "b", "Z", "z", "ä", "Ä", "ö", "Ü", "ü", "ß", "ss", "S", "æ", "ae", "Œ", "oe", "š", "ž",
                                "Ÿ", "y", "é", "è", "E", "ñ", "ø", "å", "þ", "th", "ð", "ÿ", "\x01", "\t", " ", "0", "9", "-", "~",
                                "\x7f", "я", "Я", "中", "\xF0\x9F\x98\x80", "ı", "\xFF", "\xC3", "\xE2\x82"};
        sqlite3_stmt* ins = nullptr;
        QCOMPARE(sqlite3_prepare_v2(m_db, "INSERT INTO W VALUES (?1)", -1, &ins, nullptr), SQLITE_OK);
        QRandomGenerator rng(4711);
        for (int i = 0; i < 400; ++i) {
            QByteArray word;
            for (int k = int(rng.bounded(5)); k >= 0; --k)
                word += pieces[rng.bounded(int(std::size(pieces)))];
            if (i % 50 == 0) word.clear();
            sqlite3_bind_text(ins, 1, word.constData(), int(word.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        auto plain = [&](const char* sql) {  // straight SQLite, outside the translator
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) return QStringLiteral("Fehler");
            QString v = sqlite3_step(st) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) : QString();
            sqlite3_finalize(st);
            return v;
        };
        QCOMPARE(plain("SELECT Count(*) FROM W a, W b WHERE "
                       "((a.T COLLATE JETDE < b.T) - (a.T COLLATE JETDE > b.T)) <> "
                       "((jet_sortkey(a.T) < jet_sortkey(b.T)) - (jet_sortkey(a.T) > jet_sortkey(b.T)))"),
                 QStringLiteral("0"));
        // Keys are ASCII without NUL, so they stay the same text in any database encoding.
        QCOMPARE(plain("SELECT Count(*) FROM W WHERE length(CAST(jet_sortkey(T) AS BLOB)) <> length(jet_sortkey(T)) "
                       "OR jet_sortkey(T) GLOB '*[^-]*' OR instr(jet_sortkey(T), char(0))"),
                 QStringLiteral("0"));
        // Through the translator: a GROUP BY gives the groups of the collation, in its order.
        QCOMPARE(QString::number(rows("SELECT T FROM W GROUP BY T").count(QLatin1Char(';')) + 1),
                 plain("SELECT Count(*) FROM (SELECT DISTINCT T COLLATE JETDE FROM W)"));
        // Other values stay as they are.
        QCOMPARE(plain("SELECT (jet_sortkey(NULL) IS NULL) || '|' || jet_sortkey(5) || '|' || jet_sortkey(2.5) || '|' || typeof(jet_sortkey(x'41'))"),
                 QStringLiteral("1|5|2.5|blob"));
        run(QStringLiteral("DELETE FROM W"));
        for (const char* w : {"Müller", "MÜLLER", "Mueller", "muller", "Straße", "Strasse", "STRASSE", "Ärger", "arg"})
            run(QStringLiteral("INSERT INTO W (T) VALUES (%1)").arg(quoteText(QString::fromUtf8(w))));
        QCOMPARE(rows("SELECT T, Count(*) FROM W GROUP BY T"), QStringLiteral("arg|1;Ärger|1;Mueller|1;muller|1;Müller|2;Strasse|2;Straße|1"));
    }

    void parameters()
    {
        // declared first, then implicit ones in text order, each once
        Translation t = translate("PARAMETERS [Bis] DateTime, von Text; SELECT Nr FROM Kunden WHERE Name >= [von] AND Datum <= [Bis] AND Ort = [Welcher Ort?] AND Nr > [Welcher Ort?] + Kunden.Unbekannt", *m_schema);
        QStringList names;
        for (const Parameter& p : t.parameters) names << p.name + QLatin1Char(':') + QString::number(p.type) + (p.declared ? "d" : "");
        QCOMPARE(names.join(QLatin1Char(',')), QStringLiteral("Bis:8d,von:10d,Welcher Ort?:0,Kunden.Unbekannt:0"));
        QCOMPARE(rows("PARAMETERS [Bis] DateTime; SELECT Nr FROM Kunden WHERE Datum <= [Bis] ORDER BY Nr", {QDate(2004, 2, 29)}), QStringLiteral("4;5"));
        QCOMPARE(rows("SELECT Nr FROM Kunden WHERE Ort = [Ort eingeben] ORDER BY Nr", {QStringLiteral("BONN")}), QStringLiteral("1;4"));
        QCOMPARE(translate("SELECT Nr FROM Kunden WHERE Ort = [Forms]![frmSuche]![Ort]", *m_schema).parameters.value(0).name, QStringLiteral("Forms.frmSuche.Ort"));
        QCOMPARE(rows("SELECT Nr FROM Kunden WHERE Preis > [p]", {12.0}), QStringLiteral("1"));
        QCOMPARE(errorOf("SELECT Nr FROM Kunden WHERE Ort = [Ort eingeben]"), 3061);
        // a field wins over an undeclared name; a declared parameter wins over a field
        QCOMPARE(translate("SELECT [Name] FROM Kunden", *m_schema).parameters.size(), 0);
        QCOMPARE(rows("PARAMETERS Nr Long; SELECT Name FROM Kunden WHERE Kunden.Nr = Nr + 0", {3}), QStringLiteral("Äpfel"));
    }

    void storedQueriesExpand()
    {
        m_schema->queries.insert("Bonner", "SELECT Nr, Name FROM Kunden WHERE Ort = 'Bonn'");
        m_schema->queries.insert("MitParameter", "PARAMETERS Mindest Currency; SELECT Nr FROM Kunden WHERE Preis >= Mindest");
        m_schema->queries.insert("Kreis", "SELECT * FROM Kreis");
        QCOMPARE(rows("SELECT Name FROM Bonner ORDER BY Nr"), QStringLiteral("Müller;Zander"));
        QCOMPARE(rows("SELECT Count(*) FROM MitParameter", {9.99}), QStringLiteral("2"));
        QCOMPARE(errorOf("SELECT * FROM Kreis"), 3078);
        // a stored query's declaration met after an implicit parameter keeps the slots in order
        Translation later = translate("SELECT Nr FROM Kunden WHERE Ort = [Welcher Ort] AND Nr IN (SELECT Nr FROM MitParameter)", *m_schema);
        QCOMPARE(later.parameters.size(), 2);
        QCOMPARE(later.parameters[0].name, QStringLiteral("Welcher Ort"));
        QCOMPARE(later.parameters[1].name, QStringLiteral("Mindest"));
        QCOMPARE(rows("SELECT Nr FROM Kunden WHERE Ort = [Welcher Ort] AND Nr IN (SELECT Nr FROM MitParameter) ORDER BY Nr", {QStringLiteral("bonn"), 5.0}),
                 QStringLiteral("1"));
        Translation t = translate("SELECT b.Name FROM Bonner AS b", *m_schema);
        QCOMPARE(t.columns.size(), 1);
        QCOMPARE(t.columns[0].name, QStringLiteral("Name"));
    }

    void actions()
    {
        QCOMPARE(run("UPDATE [Kunden] SET Ort = 'O''Hara', Preis = 12.5 WHERE Ort = 'Bonn'"), qint64(2));
        QCOMPARE(rows("SELECT Nr, Ort, Preis FROM Kunden WHERE Preis = 12.5 ORDER BY Nr"), QStringLiteral("1|O'Hara|12.5;4|O'Hara|12.5"));
        QCOMPARE(run("UPDATE Kunden SET Preis = Preis * 2, Name = UCase(Name) & '!' WHERE Nr = 2"), qint64(1));
        QCOMPARE(rows("SELECT Name, Preis FROM Kunden WHERE Nr = 2"), QStringLiteral("MEIER!|19.98"));
        QCOMPARE(run("UPDATE Kunden SET Datum = Datum + 1, Aktiv = Not Aktiv, Menge = Nr > 4 WHERE Nr = 5"), qint64(1));
        QCOMPARE(rows("SELECT Datum, Aktiv, Menge FROM Kunden WHERE Nr = 5"), QStringLiteral("2004-03-01|True|-1"));
        QCOMPARE(run("DELETE * FROM [Kunden] WHERE Ort = 'O''Hara'"), qint64(2));
        // the named table loses rows, whatever its place in the join
        QCOMPARE(run("DELETE Bestellungen.* FROM Artikel INNER JOIN Bestellungen ON Bestellungen.Artikel = Artikel.Artikel WHERE Artikel.Gruppe = 'Licht'"), qint64(1));
        QCOMPARE(rows("SELECT BNr FROM Bestellungen ORDER BY BNr"), QStringLiteral("1;2;4"));
        QCOMPARE(rows("SELECT Count(*) FROM Artikel"), QStringLiteral("3"));
        QCOMPARE(errorOf("DELETE * FROM Artikel INNER JOIN Bestellungen ON Bestellungen.Artikel = Artikel.Artikel"), 3128);
        QCOMPARE(run("UPDATE Bestellungen INNER JOIN Artikel ON Bestellungen.Artikel = Artikel.Artikel SET Bestellungen.Artikel = Artikel.Gruppe & ':' & Bestellungen.Artikel"), qint64(2));
        QCOMPARE(rows("SELECT Artikel FROM Bestellungen ORDER BY BNr"), QStringLiteral("Möbel:Tisch;Möbel:Stuhl;Waise"));

    }

    void updateThroughJoinWritesTheSetTable()
    {
        QCOMPARE(run("UPDATE Kunden INNER JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr SET Bestellungen.Betrag = Kunden.Preis WHERE Kunden.Nr = 1"), qint64(2));
        QCOMPARE(rows("SELECT BNr, Betrag FROM Bestellungen ORDER BY BNr"), QStringLiteral("1|12.5;2|12.5;3|39.9;4|1"));
        QCOMPARE(rows("SELECT Preis FROM Kunden WHERE Nr = 1"), QStringLiteral("12.5"));
        QCOMPARE(errorOf("UPDATE Kunden LEFT JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr SET Kunden.Notiz = 'x'"), 3144);
        // One customer, two orders: each joined row is applied in turn and counted, as in Jet.
        QCOMPARE(run("UPDATE Bestellungen SET Betrag = 51 WHERE BNr = 2"), qint64(1));
        QCOMPARE(run("UPDATE Bestellungen SET Betrag = 100 WHERE BNr = 1"), qint64(1));
        QCOMPARE(runStatement(m_db, *m_schema, "UPDATE Kunden INNER JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr SET Kunden.Preis = Kunden.Preis + Bestellungen.Betrag WHERE Bestellungen.Betrag > [Mindest]", {QVariant(10)}),
                 qint64(3));
        QCOMPARE(rows("SELECT Nr, Preis FROM Kunden WHERE Nr <= 2 ORDER BY Nr"), QStringLiteral("1|163.5;2|49.89"));
    }

    void insertsMatchByNameAndConvert()
    {
        // SELECT * append matches columns by name, whatever their order in the target
        sqlite3_exec(m_db, "CREATE TABLE Ziel (Name TEXT, Nr LONG)", nullptr, nullptr, nullptr);
        QCOMPARE(run("INSERT INTO Ziel SELECT * FROM [Kunden Alt]"), qint64(1));
        QCOMPARE(rows("SELECT Nr, Name FROM Ziel"), QStringLiteral("7|Alt"));
        QCOMPARE(errorOf("INSERT INTO Ziel SELECT * FROM Artikel"), 3127);
        QCOMPARE(run("INSERT INTO Leer (Nr, Name, Preis, Datum, Aktiv) VALUES (1, 'x', 1.25, #12/24/2004#, True)"), qint64(1));
        QCOMPARE(run("INSERT INTO Leer (Nr, Preis, Datum, Aktiv) SELECT Nr, Menge, '01.03.2004', Menge FROM Kunden WHERE Nr = 1"), qint64(1));
        QCOMPARE(rows("SELECT Nr, Name, Preis, Datum, Aktiv FROM Leer ORDER BY Preis"), QStringLiteral("1|x|1.25|2004-12-24|True;1|Null|1.5|2004-03-01|True"));
        QCOMPARE(errorOf("INSERT INTO Leer (Nr) VALUES ('abc')"), 3421);
        // a computed whole number is checked against the field's range
        sqlite3_exec(m_db, "CREATE TABLE Klein (B BYTE, I SHORT)", nullptr, nullptr, nullptr);
        QCOMPARE(run("INSERT INTO Klein (B, I) VALUES (255, 32767)"), qint64(1));
        QCOMPARE(errorOf("UPDATE Klein SET I = I + 1"), 3349);
        QCOMPARE(errorOf("UPDATE Klein SET B = B + 1"), 3349);
        QCOMPARE(run("UPDATE Klein SET I = B"), qint64(1));
        QCOMPARE(rows("SELECT B, I FROM Klein"), QStringLiteral("255|255"));
        QCOMPARE(errorOf("INSERT INTO Leer (Nr, Name) VALUES (1)"), 3346);
    }

    void selectIntoKeepsSourceTypes()
    {
        QCOMPARE(run("SELECT Nr, Name, Preis, Datum, Aktiv INTO [Neue Kunden] FROM Kunden WHERE Nr <= 2"), qint64(2));
        QCOMPARE(rows("SELECT Name, Preis, Datum, Aktiv FROM [Neue Kunden] WHERE Preis = 12.5"), QStringLiteral("Müller|12.5|2004-03-01|True"));
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT group_concat(type, ',') FROM pragma_table_info('Neue Kunden')", -1, &st, nullptr);
        sqlite3_step(st);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), QStringLiteral("LONG,TEXT,CURRENCY,DATETIME,BIT"));
        sqlite3_finalize(st);
        QCOMPARE(errorOf("SELECT * INTO [Neue Kunden] FROM Kunden"), 3010);
    }

    void inClausesAreParsed()
    {
        class Ext : public Schema {
        public:
            mutable QList<External> seen;
            std::optional<TableInfo> findTable(const QString&, const External* e) const override
            {
                if (e) seen << *e;
                TableInfo t;
                t.sqliteName = QStringLiteral("\"x\"");
                t.columns = {Column{QStringLiteral("a"), dbText, 0}};
                return t;
            }
        } ext;
        Translation a = translate("SELECT * INTO [T] FROM [S] IN 'D:/Alt/Daten.mdb'", ext);
        QCOMPARE(a.kind, StatementKind::SelectInto);
        QCOMPARE(a.queryDefType(), 80);
        QCOMPARE(a.targetTable, QStringLiteral("T"));
        QCOMPARE(a.sourceExternals.size(), 1);
        QCOMPARE(a.sourceExternals[0].path, QStringLiteral("D:/Alt/Daten.mdb"));
        Translation b = translate("SELECT * INTO [T] IN '/tmp/' 'dBASE IV;' FROM [S]", ext);
        QCOMPARE(b.targetExternal.path, QStringLiteral("/tmp/"));
        QCOMPARE(b.targetExternal.connect, QStringLiteral("dBASE IV;"));
        Translation c = translate("INSERT INTO [T] IN '' [dBASE IV;DATABASE=/daten/] SELECT * FROM [S]", ext);
        QCOMPARE(c.kind, StatementKind::Insert);
        QCOMPARE(c.targetExternal.connect, QStringLiteral("dBASE IV;DATABASE=/daten/"));
        QVERIFY(c.targetExternal.present);
        QCOMPARE(translate("DELETE * FROM [T]", ext).queryDefType(), 32);
        QCOMPARE(translate("UPDATE [T] SET a = 'x'", ext).queryDefType(), 48);
    }

    void failedActionChangesNothing()
    {
        // The third row does not convert: the rows before it are taken back too.
        QCOMPARE(errorOf("UPDATE Kunden SET Preis = IIf(Nr = 3, 'kein Preis', 1) "), 3421);
        QCOMPARE(rows("SELECT Sum(Preis) FROM Kunden"), QStringLiteral("28.49"));
        QCOMPARE(errorOf("UPDATE Kunden SET Preis = 1 / (Nr - 3)"), 11);
        QCOMPARE(rows("SELECT Count(*) FROM Kunden WHERE Preis = -1"), QStringLiteral("0"));
        run("INSERT INTO Leer (Nr, Kurz) VALUES (1, 'abc')");
        run("INSERT INTO Leer (Nr, Kurz) VALUES (2, 'abcd')");
        QCOMPARE(errorOf("UPDATE Leer SET Kurz = Kurz & 'xx'"), 3163);
        QCOMPARE(rows("SELECT Kurz FROM Leer ORDER BY Nr"), QStringLiteral("abc;abcd"));
    }

    void snapshotAndColumns()
    {
        Translation t = translate("SELECT Kunden.Name, Preis * 2 AS Doppelt, Ort FROM Kunden", *m_schema);
        QCOMPARE(t.columns.size(), 3);
        QCOMPARE(t.columns[0].sourceTable, QStringLiteral("Kunden"));
        QCOMPARE(t.columns[0].sourceField, QStringLiteral("Name"));
        QCOMPARE(t.columns[1].sourceField, QString());
        QCOMPARE(t.columns[1].type, int(dbCurrency));
        QCOMPARE(t.columns[2].type, int(dbText));
        QVERIFY(!t.snapshotOnly);
        QVERIFY(translate("SELECT DISTINCT Ort FROM Kunden", *m_schema).snapshotOnly);
        QVERIFY(translate("SELECT Ort, Count(*) FROM Kunden GROUP BY Ort", *m_schema).snapshotOnly);
        QVERIFY(!translate("SELECT TOP 3 * FROM Kunden", *m_schema).snapshotOnly);
        QCOMPARE(translate("SELECT Nr * 2 FROM Kunden", *m_schema).columns[0].name, QStringLiteral("Ausdr1000"));
        // base tables are those of the outer FROM; a sub-select there makes a snapshot
        Translation w = translate("SELECT Name FROM Kunden WHERE Nr IN (SELECT KNr FROM Bestellungen)", *m_schema);
        QCOMPARE(w.baseTables, QStringList{QStringLiteral("Kunden")});
        QVERIFY(!w.snapshotOnly);
        QVERIFY(translate("SELECT x.Name FROM (SELECT Name FROM Kunden) AS x", *m_schema).snapshotOnly);
        QCOMPARE(translate("SELECT Kunden.Name FROM Kunden INNER JOIN Bestellungen ON Kunden.Nr = Bestellungen.KNr", *m_schema).baseTables,
                 (QStringList{QStringLiteral("Kunden"), QStringLiteral("Bestellungen")}));
    }

    void criteria()
    {
        Translation t = translateWithCriteria("SELECT Nr FROM Kunden WHERE Aktiv = True ORDER BY Nr", "Kunden.[Name] LIKE 'Mü*' OR Nr = 3", *m_schema);
        sqlite3_stmt* st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(m_db, t.sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
        QStringList got;
        while (sqlite3_step(st) == SQLITE_ROW) got << QString::number(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        QCOMPARE(got.join(QLatin1Char(';')), QStringLiteral("1;3"));
        QVERIFY_THROWS_EXCEPTION(DaoError, translateWithCriteria("SELECT Nr FROM Kunden", "Nr = ", *m_schema));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("number");
        QTest::newRow("second statement") << "SELECT * FROM Kunden; DELETE FROM Kunden" << 3142;
        QTest::newRow("text after statement") << "SELECT * FROM Kunden x y" << 3142;
        QTest::newRow("missing operator") << "SELECT * FROM Kunden WHERE Nr = 1 2" << 3142;
        QTest::newRow("bad expression") << "SELECT * FROM Kunden WHERE Nr = " << 3075;
        QTest::newRow("unclosed string") << "SELECT * FROM Kunden WHERE Name = 'abc" << 3075;
        QTest::newRow("unclosed bracket") << "SELECT [Name FROM Kunden" << 3075;
        QTest::newRow("bad date") << "SELECT * FROM Kunden WHERE Datum = #31/31/2004#" << 3075;
        QTest::newRow("from syntax") << "SELECT * FROM" << 3131;
        QTest::newRow("join without on") << "SELECT * FROM Kunden INNER JOIN Bestellungen" << 3135;
        QTest::newRow("insert syntax") << "INSERT INTO Kunden Nr" << 3134;
        QTest::newRow("update syntax") << "UPDATE Kunden Ort = 'x'" << 3144;
        QTest::newRow("not a statement") << "SHOW TABLES" << 3129;
        QTest::newRow("empty") << "   " << 3129;
        QTest::newRow("unknown table") << "SELECT * FROM Niemand" << 3078;
        QTest::newRow("unknown function") << "SELECT Foo(Nr) FROM Kunden" << 3085;
        QTest::newRow("ambiguous field") << "SELECT Artikel FROM Bestellungen, Artikel" << 3079;
        QTest::newRow("text against number") << "SELECT * FROM Kunden WHERE Nr = 'x'" << 3464;
        QTest::newRow("number against text") << "SELECT * FROM Kunden WHERE Name > 5" << 3464;
        QTest::newRow("date against no date") << "SELECT * FROM Kunden WHERE Datum = 'morgen'" << 3464;
        QTest::newRow("aggregate in where") << "SELECT * FROM Kunden WHERE Count(*) > 1" << 3096;
        QTest::newRow("not grouped") << "SELECT Ort, Name FROM Kunden GROUP BY Ort" << 3122;
        QTest::newRow("aggregate with bare field") << "SELECT Name, Count(*) FROM Kunden" << 3122;
        QTest::newRow("order by field not grouped") << "SELECT Year(Datum) FROM Kunden GROUP BY Year(Datum) ORDER BY Datum" << 3122;
        QTest::newRow("having field not grouped") << "SELECT Year(Datum) FROM Kunden GROUP BY Year(Datum) HAVING Month(Datum) > 1" << 3122;
        QTest::newRow("nested too deep") << "SELECT " + QString(700, QLatin1Char('(')) + "1" + QString(700, QLatin1Char(')')) << 3360;
        QTest::newRow("30000 Not") << "SELECT * FROM Kunden WHERE " + QStringLiteral("Not ").repeated(30000) + "Aktiv" << 3360;
        QTest::newRow("5000 sums") << "SELECT " + QStringLiteral("Nr + ").repeated(5000) + "1 FROM Kunden" << 3360;
        QTest::newRow("order by not in distinct") << "SELECT DISTINCT Ort FROM Kunden ORDER BY Name" << 3093;
        QTest::newRow("conversion") << "SELECT CInt('abc') FROM Kunden" << 3421;
        QTest::newRow("overflow") << "SELECT CInt(40000)" << 3349;
        QTest::newRow("division by zero") << "SELECT 1 / 0" << 11;
        QTest::newRow("date out of range") << "SELECT #2004-01-01# + 1e300" << 3349;
        QTest::newRow("date from huge number") << "SELECT CDate(1e37)" << 3421;
        QTest::newRow("DateAdd huge count") << "SELECT DateAdd('d', 1e40, #2004-01-01#)" << 6;
        QTest::newRow("DateSerial huge year") << "SELECT DateSerial(1e30, 1, 1)" << 5;
        QTest::newRow("Round huge places") << "SELECT Round(1.5, 1e10)" << 5;
        QTest::newRow("currency literal overflow") << "SELECT Nr FROM Kunden WHERE Preis = 1e300" << 3349;
        QTest::newRow("result too long") << "SELECT Space(2000000000)" << 3163;
        QTest::newRow("unknown insert field") << "INSERT INTO Leer (Gibtsnicht) VALUES (1)" << 3127;
        QTest::newRow("text too long") << "INSERT INTO Leer (Kurz) VALUES ('zu lang')" << 3163;
        QTest::newRow("union columns") << "SELECT Nr, Name FROM Kunden UNION SELECT Nr FROM Kunden" << 3307;
        QTest::newRow("wrong argument count") << "SELECT Left('a') FROM Kunden" << 3075;
        QTest::newRow("bad parameters") << "PARAMETERS p Blubb; SELECT 1" << 3075;
        QTest::newRow("empty brackets") << "SELECT [] FROM Kunden" << 3125;
        QTest::newRow("unknown set field") << "UPDATE Kunden SET Gibtsnicht = 1" << 3265;
    }
    // Filters built from many marked rows: thousands of ORs and ANDs translate flat and run.
    void longConditions()
    {
        auto chain = [](const QString& term, int count, const QString& op) {
            QStringList terms;
            for (int i = 0; i < count; ++i) terms << term.arg(i);
            return terms.join(op);
        };
        QCOMPARE(rows("SELECT Count(*) FROM Kunden WHERE " + chain(QStringLiteral("Nr = %1"), 90, QStringLiteral(" OR "))), QStringLiteral("5"));
        QCOMPARE(rows("SELECT Count(*) FROM Kunden WHERE " + chain(QStringLiteral("Nr <> %1"), 100, QStringLiteral(" AND ")).replace(QLatin1String("Nr <> 1 AND"), QLatin1String(""))), QStringLiteral("1"));
        // 5,000 equality terms of one field (as IN), mixed with other terms and text in German order.
        QString many = chain(QStringLiteral("[Nr] = %1"), 5000, QStringLiteral(" OR ")) + " OR Name = 'ÄPFEL' OR Name = 'zander' OR Menge > 5";
        QCOMPARE(rows("SELECT Nr FROM Kunden WHERE Nr > 2 AND (" + many + ") ORDER BY Nr"), QStringLiteral("3;4;5"));
        QCOMPARE(rows("SELECT Nr FROM Kunden WHERE Nr <> 2 AND (" + chain(QStringLiteral("Name = 'x%1'"), 3000, QStringLiteral(" OR ")) + " OR Name = 'MÜLLER')"), QStringLiteral("1"));
        // 3,000 terms that are no equalities: a balanced tree, not one deep chain.
        QCOMPARE(rows("SELECT Count(*) FROM Kunden WHERE " + chain(QStringLiteral("Nr > %1"), 3000, QStringLiteral(" OR "))), QStringLiteral("5"));
        QCOMPARE(rows("SELECT Count(*) FROM Kunden WHERE " + chain(QStringLiteral("Nr < 1000%1"), 3000, QStringLiteral(" AND "))), QStringLiteral("5"));
        // A criteria of the data sheet (FindFirst form) with a chain of its own.
        const Translation t = translateWithCriteria(QStringLiteral("SELECT * FROM Kunden WHERE Aktiv"), chain(QStringLiteral("Nr = %1"), 2000, QStringLiteral(" OR ")), *m_schema);
        QVERIFY(t.sql.contains(QLatin1String(" IN (")));
    }

    // Currency met by a whole number or by Currency stays Currency (exact, shown with its
    // format); with Single, Double or through "/" it is Double.
    void currencyArithmeticKeepsItsType_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::newRow("times whole") << "Preis * 2" << int(dbCurrency) << "19.98";
        QTest::newRow("whole times") << "3 * Preis" << int(dbCurrency) << "29.97";
        QTest::newRow("plus Long field") << "Preis + Nr" << int(dbCurrency) << "11.99";
        QTest::newRow("minus whole") << "Preis - 1" << int(dbCurrency) << "8.99";
        QTest::newRow("plus Boolean") << "Preis + Aktiv" << int(dbCurrency) << "9.99";
        QTest::newRow("times Currency") << "Preis * Preis" << int(dbCurrency) << "99.8001";
        QTest::newRow("plus Currency") << "Preis + Preis" << int(dbCurrency) << "19.98";
        QTest::newRow("sum of product") << "Sum(Preis * Nr)" << int(dbCurrency) << "19.98";
        QTest::newRow("negated") << "-Preis * 2" << int(dbCurrency) << "-19.98";
        QTest::newRow("times Double") << "Preis * 1.5" << int(dbDouble) << "14.985";
        QTest::newRow("plus Double field") << "Preis + Menge" << int(dbDouble) << "11.99";
        QTest::newRow("divided") << "Preis / 2" << int(dbDouble) << "4.995";
        QTest::newRow("whole only") << "Nr * 2" << int(dbLong) << "4";
    }
    void currencyArithmeticKeepsItsType()
    {
        QFETCH(QString, expression);
        QFETCH(int, type);
        QFETCH(QString, value);
        const QString sql = QStringLiteral("SELECT %1 AS x FROM Kunden WHERE Nr = 2").arg(expression);
        const Translation t = translate(sql, *m_schema);
        QCOMPARE(t.columns.value(0).type, type);
        QCOMPARE(rows(sql), value);
    }

    // Chains of one operator are joined flat: a label line of hundreds of & terms, or sums
    // of hundreds of + terms, are no "too complex" query; their values are those of the pairs.
    void longChains()
    {
        auto chain = [](const QString& term, int count, const QString& op) { return QStringList(count, term).join(op); };
        QCOMPARE(rows("SELECT " + chain(QStringLiteral("Ort"), 24, QStringLiteral(" & ")) + " FROM Kunden WHERE Nr = 1"), QStringLiteral("Bonn").repeated(24));
        QCOMPARE(rows("SELECT Len(" + chain(QStringLiteral("Name & ' ' & Notiz"), 2000, QStringLiteral(" & ")) + ") FROM Kunden WHERE Nr = 2"),
                 QString::number(2000 * 12 - 0));
        QCOMPARE(rows("SELECT " + chain(QStringLiteral("Nr"), 900, QStringLiteral(" + ")) + " FROM Kunden WHERE Nr = 3"), QStringLiteral("2700"));
        QCOMPARE(rows("SELECT " + chain(QStringLiteral("Nr + 1 - 2"), 300, QStringLiteral(" + ")) + " FROM Kunden WHERE Nr = 3"), QStringLiteral("600"));
        QCOMPARE(rows("SELECT " + chain(QStringLiteral("Ort"), 500, QStringLiteral(" + ")) + " FROM Kunden WHERE Nr = 4"), QStringLiteral("bonn").repeated(500));
        QCOMPARE(rows("SELECT " + chain(QStringLiteral("Ort"), 200, QStringLiteral(" + ")) + " + Notiz FROM Kunden WHERE Nr = 4"), QStringLiteral("Null"));
        const QString sum = "SELECT " + chain(QStringLiteral("Preis"), 300, QStringLiteral(" + ")) + " AS s FROM Kunden WHERE Nr = 2";
        QCOMPARE(translate(sum, *m_schema).columns.value(0).type, int(dbCurrency));
        QCOMPARE(rows(sum), QStringLiteral("2997"));
        // Types change along the chain as they do pair by pair: Long, then Currency, then Double.
        QCOMPARE(rows("SELECT Nr + Nr + Preis + Menge + 1 FROM Kunden WHERE Nr = 2"), QStringLiteral("16.99"));
        QCOMPARE(rows("SELECT 1 + 2 & 3 + 4 & 'x' FROM Kunden WHERE Nr = 1"), QStringLiteral("37x"));
    }

    void errors()
    {
        QFETCH(QString, sql);
        QFETCH(int, number);
        int got = 0;
        QString text;
        try {
            rows(sql);
        } catch (const DaoError& e) {
            got = e.Number;
            text = e.Description;
        }
        QCOMPARE(got, number);
        if (number) QVERIFY2(!text.isEmpty() && !text.startsWith(QLatin1String("Fehler ")), qPrintable(text));
    }

    void valuesRoundTrip()
    {
        QCOMPARE(toStorage(true, dbBoolean).toLongLong(), -1);
        QCOMPARE(toStorage(12.5, dbCurrency).toLongLong(), 125000);
        QCOMPARE(toStorage(QStringLiteral("1,23455"), dbCurrency).toLongLong(), 12346);  // to 4 decimals, half to even at the fifth
        QCOMPARE(toStorage(QDateTime(QDate(2004, 3, 1), QTime(0, 0)), dbDate).toString(), QStringLiteral("2004-03-01"));
        QCOMPARE(toStorage(QTime(10, 30), dbDate).toString(), QStringLiteral("1899-12-30 10:30:00"));
        QCOMPARE(toStorage(QStringLiteral("24.12.2004 18:00"), dbDate).toString(), QStringLiteral("2004-12-24 18:00:00"));
        QCOMPARE(fromStorage(qint64(99900), dbCurrency).toDouble(), 9.99);
        QCOMPARE(fromStorage(QStringLiteral("2004-03-01 10:30:00"), dbDate).toDateTime(), QDateTime(QDate(2004, 3, 1), QTime(10, 30)));
        QVERIFY(IstNull(fromStorage(NullWert(), dbText)));
        QCOMPARE(dateToOle(QDateTime(QDate(2004, 3, 1), QTime(12, 0))), 38047.5);
        QCOMPARE(oleToDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
        QVERIFY_THROWS_EXCEPTION(DaoError, toStorage(QStringLiteral("abc"), dbLong));
        QVERIFY_THROWS_EXCEPTION(DaoError, toStorage(300, dbByte));
    }

    // Reading a column takes short cuts for the usual stored forms; every stored value must
    // still come out as the general conversion (fromStorage of the stored value) gives it.
    void readValueAgreesWithFromStorage()
    {
        QCOMPARE(sqlite3_exec(m_db, "CREATE TABLE Werte (v)", nullptr, nullptr, nullptr), SQLITE_OK);
        QStringList stored = {"NULL", "0", "-1", "7", "2147483648", "1.5", "-0.25", "0.0", "'1,5'", "''", "'Wahr'", "'abc'",
                              "'2004-03-01'", "'2004-03-01 10:30:00'", "'2004-03-01T10:30:00'", "' 2004-03-01'",
                              "'2004-03-01 10:30:00.5'", "'2004-02-30'", "'0000-01-01'", "'9999-12-31 23:59:59'",
                              "'2004-3-1'", "'2004-03-01 25:00:00'", "'10:30:00'", "'Müller'", "38047.5", "x'00ff'"};
        // Many dates and times, so the kept dates are replaced and found again.
        QRandomGenerator rng(17);
        for (int i = 0; i < 3000; ++i)
            stored << QStringLiteral("'%1'").arg(QDateTime(QDate(1950, 1, 1).addDays(rng.bounded(30000)), QTime(0, 0).addSecs(rng.bounded(3) ? rng.bounded(86400) : 0))
                                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                     .replace(QLatin1String(" 00:00:00"), QString()));
        for (int day = 1; day <= 9; ++day)  // times of one day a multiple of 16384 seconds apart
            for (int i = 0; i < 6; ++i)
                stored << QStringLiteral("'2004-03-0%1 %2'").arg(day).arg(QTime(0, 0).addSecs(1 + 16384 * i).toString(QStringLiteral("HH:mm:ss")));
        for (const QString& v : std::as_const(stored))
            QCOMPARE(sqlite3_exec(m_db, ("INSERT INTO Werte VALUES (" + v + ")").toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(m_db, "SELECT v, v FROM Werte", -1, &st, nullptr), SQLITE_OK);
        auto rawValue = [&]() -> QVariant {
            switch (sqlite3_column_type(st, 1)) {
            case SQLITE_NULL: return NullWert();
            case SQLITE_INTEGER: return qint64(sqlite3_column_int64(st, 1));
            case SQLITE_FLOAT: return sqlite3_column_double(st, 1);
            case SQLITE_BLOB: return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
            default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
            }
        };
        const int types[] = {0, dbBoolean, dbByte, dbInteger, dbLong, dbCurrency, dbSingle, dbDouble, dbDate, dbText, dbMemo, dbLongBinary};
        for (int pass = 0; pass < 2; ++pass) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QVariant raw = rawValue();
                for (int type : types) {
                    const QVariant expected = fromStorage(raw, type);
                    const QVariant got = readValue(st, 0, type);
                    const QByteArray what = (show(raw) + QStringLiteral(" as type %1").arg(type)).toUtf8();
                    QVERIFY2(got.typeId() == expected.typeId(), what.constData());
                    QVERIFY2(show(got) == show(expected) && got == expected, what.constData());
                }
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }

    void datesWrittenAsStored()
    {
        const QList<QDateTime> dates = {QDateTime(QDate(2004, 3, 1), QTime(0, 0)), QDateTime(QDate(2004, 3, 1), QTime(10, 5, 9)),
                                        QDateTime(QDate(1, 1, 1), QTime(0, 0, 1)), QDateTime(QDate(999, 12, 31), QTime(23, 59, 59)),
                                        QDateTime(QDate(9999, 12, 31), QTime(0, 0)), QDateTime(QDate(10000, 1, 1), QTime(1, 0)),
                                        QDateTime(QDate(-5, 6, 1), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(12, 0)),
                                        QDateTime(QDate(2004, 3, 1), QTime())};
        for (const QDateTime& d : dates) {
            QString expected = d.date().toString(QStringLiteral("yyyy-MM-dd"));
            if (d.time().isValid() && d.time() != QTime(0, 0))
                expected += QLatin1Char(' ') + d.time().toString(QStringLiteral("HH:mm:ss"));
            QCOMPARE(dateToText(d), expected);
        }
        QCOMPARE(dateToText(QDateTime(QDate(2004, 3, 1), QTime(10, 5, 9))), QStringLiteral("2004-03-01 10:05:09"));
        QCOMPARE(dateToText(QDateTime()), QString());
    }
};

QTEST_GUILESS_MAIN(TestJetSql)
#include "tst_jetsql.moc"
