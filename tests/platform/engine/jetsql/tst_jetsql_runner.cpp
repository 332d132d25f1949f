// The jetsql runner on a file made by the sqlite3 shell.
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <QTemporaryDir>
#include <QTest>

// Starts the runner executable as a child process on databases that the sqlite3 shell has filled,
// and compares its output with fixed texts. Qt Test calls the slots in the order of their
// declaration, and that order matters: initTestCase fills the shared database m_db, the first two
// tests read its original rows, and later ones update amounts and add a row. The tests for numbers
// and for exact bytes build databases of their own. All the databases lie in m_dir, which
// QTemporaryDir removes when the object is destroyed.
class TestJetSqlRunner : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_db;

    struct Result { int code; QString out; QString err; };
    // Runs one call of the runner on m_db, so it only works once initTestCase has set the path.
    // The SQL travels as a single argument without a shell, so quotes and blanks in it need no
    // escaping.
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
        // Amounts are stored as integers scaled by 10000, so 120000 is read back as 12 and 55000
        // as 5.5. Köln and köln differ only in case, and the NULLs in Beitrag and Geburt let the
        // selects cover empty cells.
        p.write("CREATE TABLE Adressen (Nr INTEGER PRIMARY KEY, Name TEXT, Ort TEXT, Geburt DATETIME, Beitrag CURRENCY, Mitglied BIT);\n"
                "INSERT INTO Adressen VALUES (1,'Özdemir','Köln','1970-05-01',120000,-1),(2,'Abel','köln','1980-12-24',NULL,0),"
                "(3,'Ärmel','Bonn',NULL,55000,-1),(4,'Zoller','Bonn','1965-01-31',10000,0);\n");
        // The shell reads its input until end of file; without closing the channel it would keep
        // waiting and the next line would time out.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
    }

    void selectPrintsHeaderAndRows()
    {
        // 'KÖLN' has to match both spellings, so the comparison must fold umlauts too. Abel comes
        // in through Ort, Ärmel through Mitglied, where -1 counts as True; Zoller meets neither
        // condition.
        const Result r = jetsql(QStringLiteral("SELECT Name, Ort, Beitrag, Geburt FROM Adressen WHERE Ort = 'KÖLN' OR Mitglied = True ORDER BY Name"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Name\tOrt\tBeitrag\tGeburt\nAbel\tköln\t\t1980-12-24\nÄrmel\tBonn\t5.5\t\nÖzdemir\tKöln\t12\t1970-05-01\n"));
    }

    void jetForms()
    {
        // Ärmel drops out because a NULL date fails the comparison, and TOP 2 cuts off Zoller, the
        // oldest. The column without an alias is expected as Ausdr1000.
        const Result r = jetsql(QStringLiteral("SELECT TOP 2 Nr, Name & ' (' & Ort & ')' AS Wer, DateAdd('m', 1, Geburt) FROM [Adressen] WHERE Name LIKE '[a-ö]*' AND Geburt < #1/1/1990# ORDER BY Geburt DESC;"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Nr\tWer\tAusdr1000\n2\tAbel (köln)\t1981-01-24\n1\tÖzdemir (Köln)\t1970-06-01\n"));
    }

    // Numbers come out as printf's "%.15g" writes them, also those the runner writes itself.
    void numbersAsPrintfWritesThem()
    {
        QList<double> values = {0.0, 0.5, -0.5, 1, -1, 12.5, 0.1, 0.3, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e-4, 1.5e-4, 0.00012345,
                                99999999999.9999, 100000000000.5, 123456789012345.0, 1234567890123456.0, 1e15, 1e16, 1e300, 5e-324,
                                -123.0001, 4.35, 4.345, 1.0005, 1234567.8901, -0.0001, 1e10 + 0.25, 3.14159265358979};
        for (int i = 1; i <= 400; ++i)
            values << i * 0.5 << i * 125 / 10000.0 << -i * 0.37 << i / 7.0 << i * 1e9 + i / 16.0 << i * 0.0001 << i * 1.1;
        QString sql = QStringLiteral("CREATE TABLE Zahlen (Nr INTEGER PRIMARY KEY, Wert DOUBLE);\nINSERT INTO Zahlen (Wert) VALUES ");
        QString expected = QStringLiteral("Wert\n");
        char buf[64];
        for (int i = 0; i < values.size(); ++i) {
            // 17 significant digits bring a double back unchanged, so the database holds exactly
            // the value that the expected text is made from. 0.1 + 0.2 goes in as
            // 0.30000000000000004 and must come out as 0.3.
            std::snprintf(buf, sizeof buf, "%.17g", values[i]);
            sql += (i ? QStringLiteral(",(") : QStringLiteral("(")) + QString::fromLatin1(buf) + QLatin1Char(')');
            std::snprintf(buf, sizeof buf, "%.15g", values[i]);
            expected += QString::fromLatin1(buf) + QLatin1Char('\n');
        }
        const QString db = m_dir.filePath(QStringLiteral("zahlen.db"));
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {db});
        p.write((sql + QStringLiteral(";\n")).toUtf8());
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QProcess r;
        // Nr was left out of the INSERT, so SQLite numbered the rows in insertion order; sorting
        // by it restores the order of the values list.
        r.start(QStringLiteral(JETSQL_RUNNER), {db, QStringLiteral("SELECT Wert FROM Zahlen ORDER BY Nr")});
        QVERIFY(r.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(r.readAllStandardOutput()), expected);
    }

    // What the runner writes for every kind of cell, byte for byte as it has always written it:
    // umlauts, tabs and line breaks inside texts (written as blanks), NULLs, Currency, dates,
    // numbers, binary data, texts that are not valid UTF-8 (each bad sequence as U+FFFD), a
    // byte order mark at the start of a text (left out), a column of mixed storage, a text
    // longer than the runner's output buffer, dates in every stored form (an hour the clock
    // skips among them); straight, sorted and computed.
    void outputByteForByte_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("zone");
        const QString all = QStringLiteral("SELECT * FROM Probe");
        QTest::newRow("alle Zeilen") << all << QStringLiteral("alle.txt") << QString();
        // Shares its expected file with the row before, so the output must not depend on the time
        // zone.
        QTest::newRow("alle Zeilen, deutsche Zeitzone") << all << QStringLiteral("alle.txt") << QStringLiteral("Europe/Berlin");
        QTest::newRow("sortiert") << QStringLiteral("SELECT Nr, Name & '|' & Notiz AS Zusammen, Betrag * 2 AS Doppelt, Left(Name, 3) AS Anfang FROM Probe ORDER BY Name DESC, Nr")
                                  << QStringLiteral("sortiert.txt") << QString();
        // AND binds tighter than OR: the listed rows are joined by those with Nr above 590 and
        // below 600.
        QTest::newRow("berechnet") << QStringLiteral("SELECT Nr, DateAdd('h', 1, Datum) AS Später, Gemischt & '' AS G, Aktiv, Wert * 3 AS W FROM Probe WHERE Nr IN (1,2,3,4,6,7,10,11) OR Nr > 590 AND Nr < 600")
                                   << QStringLiteral("berechnet.txt") << QString();
    }

    void outputByteForByte()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QString, zone);
        const QString db = m_dir.filePath(QStringLiteral("probe.db"));
        // The first data row builds the database and the later ones reuse it, which works because
        // their queries only read.
        if (!QFile::exists(db)) {
            QFile script(QStringLiteral(DATORA_TEST_SOURCE_DIR "/platform/engine/jetsql/runner/probe.sql"));
            QVERIFY(script.open(QIODevice::ReadOnly));
            QProcess p;
            p.start(QStringLiteral("sqlite3"), {db});
            p.write(script.readAll());
            p.closeWriteChannel();
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
        }
        QFile file(QStringLiteral(DATORA_TEST_SOURCE_DIR "/platform/engine/jetsql/runner/") + expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray want = file.readAll();
        QProcess r;
        if (!zone.isEmpty()) {
            // Starts from the inherited environment, since setProcessEnvironment replaces the
            // whole of it and the runner would otherwise see nothing but TZ.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TZ"), zone);
            r.setProcessEnvironment(env);
        }
        r.start(QStringLiteral(JETSQL_RUNNER), {db, sql});
        QVERIFY(r.waitForFinished(30000));
        QCOMPARE(r.exitCode(), 0);
        // Compared as raw bytes; decoding first would turn invalid UTF-8 into U+FFFD and hide a
        // difference.
        const QByteArray got = r.readAllStandardOutput();
        if (got != want) {
            // Stops at the first differing byte, or at the end of the shorter output if one is the
            // beginning of the other.
            qsizetype at = 0;
            while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
            const qsizetype line = want.left(at).count('\n') + 1;
            // Shows up to 80 bytes, starting 40 before the difference, with umlauts and line
            // breaks percent-encoded. Both excerpts go into one arg call, because in a chained
            // call a sequence such as %3A in the first could be taken for a place marker.
            QFAIL(qPrintable(QStringLiteral("line %1 differs at byte %2:\n%3\ninstead of\n%4")
                                 .arg(line).arg(at)
                                 .arg(QString::fromLatin1(got.mid(std::max<qsizetype>(0, at - 40), 80).toPercentEncoding(" \t|")),
                                      QString::fromLatin1(want.mid(std::max<qsizetype>(0, at - 40), 80).toPercentEncoding(" \t|")))));
        }
    }

    void actionPrintsRecordsAffected()
    {
        Result r = jetsql(QStringLiteral("UPDATE Adressen SET Beitrag = Beitrag + 1 WHERE Ort = 'bonn'"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("2\n"));
        // Bonn's amounts rose from 5.5 to 6.5 and from 1 to 2; with the 12 from Köln that makes
        // 20.5, and Abel's NULL is left out of the sum.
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
        // Row 9 stays in m_db for the tests that follow.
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
        // Shows that the DELETE in the rejected first call removed nothing; Nr <= 4 leaves out the
        // row added by the previous test.
        QCOMPARE(jetsql(QStringLiteral("SELECT Count(*) AS n FROM Adressen WHERE Nr <= 4")).out, QStringLiteral("n\n4\n"));
    }
};

QTEST_GUILESS_MAIN(TestJetSqlRunner)
#include "tst_jetsql_runner.moc"
