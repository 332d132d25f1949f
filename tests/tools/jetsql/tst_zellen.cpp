// The runner's one-pass writing of stored texts and dates against the way through a program
// value (UTF-8 to QString and back, tabs and line breaks as blanks; a date read as the engine
// reads it), for every kind of byte sequence and date.
#include "JetSql.h"
#include "JetWerte.h"
#include "Zellen.h"

#include <QRandomGenerator>
#include <QTest>
#include <sqlite3.h>
#include <ctime>

namespace {
QByteArray throughProgramValue(const QByteArray& stored)
{
    QByteArray out = QString::fromUtf8(stored).toUtf8();
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

QByteArray written(const QByteArray& stored)
{
    zellen::Buffer line = "x\t";  // a cell after another one
    zellen::appendStoredText(line, std::string_view(stored.constData(), size_t(stored.size())));
    return QByteArray(line.data() + 2, qsizetype(line.size() - 2));
}

// The sequence alone and within texts: after a letter, before a tab and an umlaut.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

bool sameInEveryPlace(const QByteArray& sequence, QByteArray* first = nullptr)
{
    for (const QByteArray& s : {sequence, QByteArray("a") + sequence, sequence + "\t\xC3\xA4", QByteArray("\xC3\xBC") + sequence + "\r\n"})
        if (written(s) != throughProgramValue(s)) {
            if (first) *first = s;
            return false;
        }
    return true;
}
} // namespace

class TstZellen : public QObject {
    Q_OBJECT
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;

    // The date cell through the engine's program value of the stored text.
    QByteArray dateThroughProgramValue(const QByteArray& stored)
    {
        sqlite3_reset(m_select);
        sqlite3_bind_text(m_select, 1, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
        sqlite3_step(m_select);
        zellen::Buffer line;
        zellen::appendCell(line, jetsql::readValue(m_select, 0, jetsql::dbDate));
        return QByteArray(line.data(), qsizetype(line.size()));
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");  // with an hour the clock skips each spring
        tzset();
        QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        QCOMPARE(sqlite3_prepare_v2(m_db, "SELECT ?1", -1, &m_select, nullptr), SQLITE_OK);
    }

    void cleanupTestCase()
    {
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
    }

    // Dates in their usual stored form come out as their program value does, whatever the day
    // and hour (those the clock skips among them); every other form is left to the long way.
    void storedDates()
    {
        QList<QByteArray> usual;
        for (qint64 day = QDate(1, 1, 1).toJulianDay(); day <= QDate(9999, 12, 31).toJulianDay(); day += 37) {
            const QByteArray d = QDate::fromJulianDay(day).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
            usual << d << d + " 00:00:00" << d + " 02:30:00" << d + "T23:59:59";
        }
        usual << "2026-03-29 02:30:00" << "2026-10-25 02:30:00" << "2024-02-29" << "0001-01-01" << "9999-12-31 23:59:59";
        for (const QByteArray& stored : usual) {
            zellen::Buffer line;
            QVERIFY2(zellen::appendStoredDate(line, std::string_view(stored.constData(), size_t(stored.size()))), stored.constData());
            QCOMPARE(QByteArray(line.data(), qsizetype(line.size())), dateThroughProgramValue(stored));
        }
        for (const QByteArray& other : {QByteArray("2026-02-30"), QByteArray("0000-01-01"), QByteArray(" 2026-12-26"), QByteArray("26.12.2026"),
                                        QByteArray("2026-12-26 10:30:00.5"), QByteArray("2026-12-26 24:00:00"), QByteArray("2026-12-26 10:30"),
                                        QByteArray("2026-1-26"), QByteArray("")}) {
            zellen::Buffer line;
            QVERIFY2(!zellen::appendStoredDate(line, std::string_view(other.constData(), size_t(other.size()))), other.constData());
            QVERIFY(line.empty());
        }
    }

    void namedCases_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("leer") << QByteArray();
        QTest::newRow("ASCII mit Tab, LF, CR") << QByteArray("a\tb\nc\rd\r\n");
        QTest::newRow("Umlaute") << QByteArray("Hauptstra\xC3\x9F" "e 5, K\xC3\xB6ln");
        QTest::newRow("Euro und Smiley") << QByteArray("\xE2\x82\xAC \xF0\x9F\x98\x80");
        QTest::newRow("NUL im Text") << QByteArray("A\0B", 3);
        QTest::newRow("BOM am Anfang") << QByteArray("\xEF\xBB\xBF" "A");
        QTest::newRow("BOM zweimal am Anfang") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "A");
        QTest::newRow("BOM mitten im Text") << QByteArray("A\xEF\xBB\xBF" "B");
        QTest::newRow("Nichtzeichen") << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90\xF0\x9F\xBF\xBE");
        QTest::newRow("Surrogat") << QByteArray("\xED\xA0\x80\xED\xBF\xBF");
        QTest::newRow("überlang") << QByteArray("\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF");
        QTest::newRow("über U+10FFFF") << QByteArray("\xF4\x90\x80\x80\xF5\x80\x80\x80");
        QTest::newRow("abgeschnitten") << QByteArray("ab\xE2\x82");
        QTest::newRow("Latin-1") << QByteArray("M\xFCller\tK\xF6ln");
        QTest::newRow("lange Zeile") << QByteArray(70000, 'x') + "\xC3\xB6\t";
    }

    void namedCases()
    {
        QFETCH(QByteArray, stored);
        QCOMPARE(written(stored), throughProgramValue(stored));
    }

    // Every sequence of one and two bytes; of three and four bytes every lead and second byte
    // with the bytes at the edges of the ranges after them.
    void everySequence()
    {
        QByteArray bad;
        for (int a = 0; a < 256; ++a) {
            QVERIFY2(sameInEveryPlace(QByteArray(1, char(a)), &bad), bad.toHex().constData());
            for (int b = 0; b < 256; ++b)
                QVERIFY2(sameInEveryPlace(bytes({a, b}), &bad), bad.toHex().constData());
        }
        const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xE0, 0xF0, 0xFF};
        for (int a = 0xE0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                for (unsigned char c : edges) {
                    QVERIFY2(sameInEveryPlace(bytes({a, b, c}), &bad), bad.toHex().constData());
                    if (a >= 0xF0)
                        for (unsigned char d : edges)
                            QVERIFY2(sameInEveryPlace(bytes({a, b, c, d}), &bad), bad.toHex().constData());
                }
    }

    // Texts of random bytes, most of them from the ranges where UTF-8 has its rules.
    void randomTexts()
    {
        QRandomGenerator rng(4711);
        const unsigned char pool[] = {'a', '\t', '\n', '\r', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBB, 0xBF, 0xC0, 0xC2,
                                      0xC3, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
        for (int i = 0; i < 200000; ++i) {
            QByteArray s;
            const int n = rng.bounded(12);
            for (int k = 0; k < n; ++k)
                s += char(pool[rng.bounded(int(sizeof pool))]);
            QVERIFY2(written(s) == throughProgramValue(s), s.toHex().constData());
        }
    }

    // A program value (a computed text, which may hold a lone surrogate) comes out as Qt
    // converts it, with tabs and line breaks as blanks.
    void programText()
    {
        for (const QString& text : {QStringLiteral("K\u00f6ln\tBonn\n"), QStringLiteral("plain\r\n"), QString(QChar(0xD800)) + QStringLiteral("\t\u00e4"),
                                    QStringLiteral("\U0001F600\t")}) {
            zellen::Buffer line;
            zellen::appendText(line, text);
            QByteArray want = text.toUtf8();
            for (char& c : want)
                if (c == '\t' || c == '\n' || c == '\r') c = ' ';
            QCOMPARE(QByteArray(line.data(), qsizetype(line.size())), want);
        }
    }
};

QTEST_GUILESS_MAIN(TstZellen)
#include "tst_zellen.moc"
