// The jetsql runner on a file made by the sqlite3 shell.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestJetSqlRunner : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_db;

    struct Result { int code; QString out; QString err; };
    Result jetsql(const QString& sql)
    {
        QProcess p;
        p.start(QStringLiteral(JETSQL_RUNNER), {m_db, sql});
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("shell.db"));
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {m_db});
        p.write("CREATE TABLE Adressen (Nr INTEGER PRIMARY KEY, Name TEXT, Ort TEXT, Geburt DATETIME, Beitrag CURRENCY, Mitglied BIT);\n"
                "INSERT INTO Adressen VALUES (1,'Özdemir','Köln','1970-05-01',120000,-1),(2,'Abel','köln','1980-12-24',NULL,0),"
                "(3,'Ärmel','Bonn',NULL,55000,-1),(4,'Zoller','Bonn','1965-01-31',10000,0);\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
    }

    void selectPrintsHeaderAndRows()
    {
        const Result r = jetsql(QStringLiteral("SELECT Name, Ort, Beitrag, Geburt FROM Adressen WHERE Ort = 'KÖLN' OR Mitglied = True ORDER BY Name"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Name\tOrt\tBeitrag\tGeburt\nAbel\tköln\t\t1980-12-24\nÄrmel\tBonn\t5.5\t\nÖzdemir\tKöln\t12\t1970-05-01\n"));
    }

    void jetForms()
    {
        const Result r = jetsql(QStringLiteral("SELECT TOP 2 Nr, Name & ' (' & Ort & ')' AS Wer, DateAdd('m', 1, Geburt) FROM [Adressen] WHERE Name LIKE '[a-ö]*' AND Geburt < #1/1/1990# ORDER BY Geburt DESC;"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Nr\tWer\tAusdr1000\n2\tAbel (köln)\t1981-01-24\n1\tÖzdemir (Köln)\t1970-06-01\n"));
    }

    void actionPrintsRecordsAffected()
    {
        Result r = jetsql(QStringLiteral("UPDATE Adressen SET Beitrag = Beitrag + 1 WHERE Ort = 'bonn'"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("2\n"));
        r = jetsql(QStringLiteral("SELECT Sum(Beitrag) AS S FROM Adressen"));
        QCOMPARE(r.out, QStringLiteral("S\n20.5\n"));
    }

    void otherSqliteFileThroughIn()
    {
        const QString other = m_dir.filePath(QStringLiteral("alt.db"));
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {other, QStringLiteral("CREATE TABLE Alt (Nr LONG, Name TEXT); INSERT INTO Alt VALUES (9, 'Ältester');")});
        QVERIFY(p.waitForFinished(30000));
        Result r = jetsql(QStringLiteral("SELECT Name FROM Alt IN '%1' WHERE Name LIKE 'ä*'").arg(other));
        QCOMPARE(r.out, QStringLiteral("Name\nÄltester\n"));
        r = jetsql(QStringLiteral("INSERT INTO Adressen (Nr, Name) SELECT Nr, Name FROM Alt IN '%1'").arg(other));
        QCOMPARE(r.out, QStringLiteral("1\n"));
        QCOMPARE(jetsql(QStringLiteral("SELECT Name FROM Adressen WHERE Nr = 9")).out, QStringLiteral("Name\nÄltester\n"));
    }

    void errorsPrintNumberAndText()
    {
        Result r = jetsql(QStringLiteral("SELECT * FROM Adressen; DELETE * FROM Adressen"));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QLatin1String("Fehler 3142: ")), qPrintable(r.err));
        r = jetsql(QStringLiteral("SELECT * FROM Mitglieder"));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QLatin1String("Fehler 3078: ")) && r.err.contains(QLatin1String("'Mitglieder'")), qPrintable(r.err));
        r = jetsql(QStringLiteral("SELECT * FROM Adressen WHERE Ort = [Welcher Ort?]"));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QLatin1String("Fehler 3061: ")), qPrintable(r.err));
        QCOMPARE(jetsql(QStringLiteral("SELECT Count(*) AS n FROM Adressen WHERE Nr <= 4")).out, QStringLiteral("n\n4\n"));
    }
};

QTEST_GUILESS_MAIN(TestJetSqlRunner)
#include "tst_jetsql_runner.moc"
