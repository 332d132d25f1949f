// The HTTP download against a loopback server: what is stored, what fails, what is left.
#include "Testserver.h"
#include "clsDownload.h"

#include "Meldungen.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Lets a reply travel as a QVariant in the data columns that QFETCH reads.
Q_DECLARE_METATYPE(TestAntwort)

namespace {
// Events are counted rather than flagged, so an end that is reported twice shows up as 2.
struct Ergebnis {
    int start = 0, fertig = 0, fehler = 0;
    QString fehlertext;
    QList<QPair<qint64, qint64>> fortschritt;
};

// Runs one transfer to its end (or the bound) and records its events.
Ergebnis laden(clsDownload& d, const QString& url, const QString& ziel, int grenzeMs = 10000)
{
    Ergebnis e;
    // Connected before DoDownload, so that events sent during that call count as well. The slots
    // write into the local e and stay connected, so d must send nothing more after this function
    // returns and serves for one call only.
    QObject::connect(&d, &clsDownload::Start, [&] { ++e.start; });
    QObject::connect(&d, &clsDownload::Finished, [&] { ++e.fertig; });
    QObject::connect(&d, &clsDownload::Failed, [&](const QString& t) {
        ++e.fehler;
        e.fehlertext = t;
    });
    QObject::connect(&d, &clsDownload::Progress, [&](qint64 n, qint64 g) { e.fortschritt << qMakePair(n, g); });
    if (!d.DoDownload(url, ziel))
        return e;
    QElapsedTimer uhr;
    uhr.start();
    // If the bound passes first, both counts stay 0 and the caller's comparisons fail.
    while (e.fertig + e.fehler == 0 && uhr.elapsed() < grenzeMs)
        QTest::qWait(10);
    QTest::qWait(50); // nothing may follow the end
    return e;
}

// Hidden and system files are listed too, so that a leftover working file with a dot name is
// noticed.
QStringList dateienIn(const QString& ordner) { return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System); }
} // namespace

// Qt Test runs a slot ending in _data first and then calls its partner once for each row it added.
class TestDownload : public QObject {
    Q_OBJECT
private slots:
    void gespeichert_data();
    void gespeichert();
    void fehlgeschlagen_data();
    void fehlgeschlagen();
    void verweigert();
    void abbruchLaesstNichts();
    void grosseGrenze();
    void adressen();
};

void TestDownload::gespeichert_data()
{
    QTest::addColumn<TestAntwort>("antwort");
    QTest::addColumn<QByteArray>("koerper");
    QTest::addColumn<qint64>("groesse");
    // The four bytes before the last line end are not valid UTF-8, so a detour through decoded
    // text would change the body. The length is 30 bytes.
    const QByteArray text = "Version: 7\r\nRelease: 9\r\n\xe4\xf6\xfc\x80\r\n";
    QTest::newRow("mit L\u00e4nge") << TestAntwort::ok(text) << text << qint64(text.size());
    // With no announced length the total in Progress is expected to be 0, although the byte count
    // still reaches 30.
    QTest::newRow("ohne L\u00e4nge") << TestAntwort::ok(text, false) << text << qint64(0);
    QTest::newRow("chunked") << TestAntwort::chunked(text) << text << qint64(0);
    // The cuts fall inside a header name and inside the blank line that ends the header; the body
    // "hallo" is split as well. The pause of 30 ms makes the parts likely to arrive separately, so
    // the reader has to join them.
    TestAntwort geteilt{{"HTTP/1.1 200 OK\r\nCont", "ent-Length: 5\r\n\r", "\nhal", "lo"}, 30};
    QTest::newRow("geteilter Kopf") << geteilt << QByteArray("hallo") << qint64(5);
    // Here the close alone marks the end of the body, so it must count as success and not as a
    // broken transfer.
    TestAntwort alt{{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n", "alte Form"}, 20};
    QTest::newRow("HTTP/1.0") << alt << QByteArray("alte Form") << qint64(0);
    QTest::newRow("leer") << TestAntwort::ok(QByteArray()) << QByteArray() << qint64(0);
}

void TestDownload::gespeichert()
{
    QFETCH(TestAntwort, antwort);
    QFETCH(QByteArray, koerper);
    QFETCH(qint64, groesse);
    Testserver server;
    server.setze(QStringLiteral("/html/download/datora7.txt"), antwort);
    QTemporaryDir ordner;
    const QString ziel = ordner.filePath(QStringLiteral("Datora7.Txt"));
    clsDownload d;
    const Ergebnis e = laden(d, server.basis() + QStringLiteral("/html/download/datora7.txt"), ziel);
    // Compared first, so that a failed transfer shows its message instead of a bare count.
    QCOMPARE(e.fehlertext, QString());
    QCOMPARE(e.fertig, 1);
    QCOMPARE(e.start, 1);
    QFile f(ziel);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), koerper);
    // Exactly one name is allowed: the finished file, with no working file beside it.
    QCOMPARE(dateienIn(ordner.path()), QStringList{QStringLiteral("Datora7.Txt")});
    // An empty body may finish without any Progress event, so nothing is demanded of it here.
    if (!koerper.isEmpty()) {
        QVERIFY(!e.fortschritt.isEmpty());
        QCOMPARE(e.fortschritt.last().first, qint64(koerper.size()));
        QCOMPARE(e.fortschritt.last().second, groesse);
    }
}

void TestDownload::fehlgeschlagen_data()
{
    QTest::addColumn<TestAntwort>("antwort");
    QTest::addColumn<QString>("textEnthaelt");
    QTest::newRow("404") << TestAntwort::status(404, "Not Found") << QStringLiteral("Status 404 (nicht gefunden);");
    QTest::newRow("500") << TestAntwort::status(500, "Internal Server Error") << QStringLiteral("Status 500 (interner Serverfehler);");
    // 10 of the 100 announced bytes arrive before the close; the short file must not pass as
    // finished.
    QTest::newRow("abgeschnitten") << TestAntwort{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nnur zehn B"}}
                                   << QString();
    // The header and three bytes arrive, then the socket stays open, so only the client's time
    // limit can end the transfer.
    QTest::newRow("h\u00e4ngt nach dem Kopf")
        << TestAntwort{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nein"}, 0, true} << QStringLiteral("antwortet nicht");
    // With no parts, schreiben goes straight to its end and leaves the socket open without sending
    // a byte.
    QTest::newRow("h\u00e4ngt ganz") << TestAntwort{{}, 0, true} << QStringLiteral("antwortet nicht");
    // Names under .invalid are reserved and do not resolve, so this row depends on no outside
    // host.
    QTest::newRow("Umleitung auf einen anderen Rechner")
        << TestAntwort{{"HTTP/1.1 301 Moved\r\nLocation: http://example.invalid/x\r\nContent-Length: 0\r\n\r\n"}}
        << QString();
}

void TestDownload::fehlgeschlagen()
{
    QFETCH(TestAntwort, antwort);
    QFETCH(QString, textEnthaelt);
    Testserver server;
    server.setze(QStringLiteral("/x.zip"), antwort);
    QTemporaryDir ordner;
    const QString ziel = ordner.filePath(QStringLiteral("x.zip"));
    // A file of that name that was there before stays as it was.
    QFile vorher(ziel);
    QVERIFY(vorher.open(QIODevice::WriteOnly));
    vorher.write("alt");
    vorher.close();
    clsDownload d;
    // A low limit keeps the stalled rows short. It has to strike before the bound in laden, or no
    // failure would be counted.
    d.setZeitlimit(400);
    const Ergebnis e = laden(d, server.basis() + QStringLiteral("/x.zip"), ziel);
    QCOMPARE(e.fertig, 0);
    QCOMPARE(e.fehler, 1);
    QVERIFY2(e.fehlertext.contains(textEnthaelt), qPrintable(e.fehlertext));
    // The old file is the only entry, so the failed transfer left no partial file next to it.
    QCOMPARE(dateienIn(ordner.path()), QStringList{QStringLiteral("x.zip")});
    QVERIFY(vorher.open(QIODevice::ReadOnly));
    QCOMPARE(vorher.readAll(), QByteArray("alt"));
    server.alleSchliessen();
}

void TestDownload::verweigert()
{
    quint16 port = 0;
    {
        // Listening on port 0 yields a port that was free. The listener is destroyed at the end of
        // the block, so a connection to that number is then refused.
        QTcpServer belegt;
        QVERIFY(belegt.listen(QHostAddress::LocalHost, 0));
        port = belegt.serverPort();
    }
    QTemporaryDir ordner;
    clsDownload d;
    d.setZeitlimit(2000);
    const Ergebnis e = laden(d, QStringLiteral("http://127.0.0.1:%1/a.txt").arg(port), ordner.filePath(QStringLiteral("a.txt")));
    QCOMPARE(e.fertig, 0);
    QCOMPARE(e.fehler, 1);
    QVERIFY2(e.fehlertext.contains(QStringLiteral("keine Verbindung")), qPrintable(e.fehlertext));
    QVERIFY(dateienIn(ordner.path()).isEmpty());
}

void TestDownload::abbruchLaesstNichts()
{
    Testserver server;
    TestAntwort tropfen;
    tropfen.teile << "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n";
    // 41 parts at 40 ms make the full reply last about 1.6 seconds, long enough to abort in the
    // middle.
    for (int i = 0; i < 40; ++i)
        tropfen.teile << "x";
    tropfen.pauseMs = 40;
    server.setze(QStringLiteral("/p.zip"), tropfen);
    QTemporaryDir ordner;
    clsDownload d;
    int ende = 0;
    // Both ends share one counter, because an abort by the caller must report neither.
    connect(&d, &clsDownload::Finished, [&] { ++ende; });
    connect(&d, &clsDownload::Failed, [&] { ++ende; });
    QSignalSpy fortschritt(&d, &clsDownload::Progress);
    QVERIFY(d.DoDownload(server.basis() + QStringLiteral("/p.zip"), ordner.filePath(QStringLiteral("p.zip"))));
    QTRY_VERIFY(fortschritt.count() >= 3);
    QVERIFY(d.Laeuft());
    d.AbortDownload();
    // Checked without returning to the event loop: the abort takes effect within the call.
    QVERIFY(!d.Laeuft());
    // About seven more parts would fall into this time, so a late event or a file written
    // afterwards would be caught.
    QTest::qWait(300);
    QCOMPARE(ende, 0);
    QVERIFY(dateienIn(ordner.path()).isEmpty());
}

void TestDownload::grosseGrenze()
{
    Testserver server;
    // Sent without a length, so the header does not reveal the 5000 bytes and the limit of 1000
    // has to be noticed while data comes in.
    server.setze(QStringLiteral("/g.zip"), TestAntwort::ok(QByteArray(5000, 'g'), false));
    QTemporaryDir ordner;
    clsDownload d;
    d.setHoechstgroesse(1000);
    const Ergebnis e = laden(d, server.basis() + QStringLiteral("/g.zip"), ordner.filePath(QStringLiteral("g.zip")));
    QCOMPARE(e.fehler, 1);
    QCOMPARE(e.fertig, 0);
    QVERIFY(dateienIn(ordner.path()).isEmpty());
}

void TestDownload::adressen()
{
    // Scheme and host come back in lower case.
    QCOMPARE(clsDownload::AdresseAusText(QStringLiteral("HTTP://Server.example/html/x.txt")).toString(),
             QStringLiteral("http://server.example/html/x.txt"));
    // A bare host name is completed with http and the root path.
    QCOMPARE(clsDownload::AdresseAusText(QStringLiteral("server.example")).toString(), QStringLiteral("http://server.example/"));
    QCOMPARE(clsDownload::AdresseAusText(QStringLiteral("https://server.example:8443/a")).port(), 8443);
    // Schemes other than HTTP and HTTPS give an invalid address, even when they are well formed.
    QVERIFY(!clsDownload::AdresseAusText(QStringLiteral("ftp://server.example/a")).isValid());
    QVERIFY(!clsDownload::AdresseAusText(QStringLiteral("file:///etc/passwd")).isValid());

    // An address that is none: a message, false, no event.
    Antwortskript skript;
    // Set up before DoDownload, which is where the message is due; erfuellt() at the end tells
    // whether it came.
    skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("keine g\u00fcltige HTTP-Adresse"));
    clsDownload d;
    QSignalSpy start(&d, &clsDownload::Start);
    QTemporaryDir ordner;
    QVERIFY(!d.DoDownload(QStringLiteral("ftp://x/y"), ordner.filePath(QStringLiteral("y"))));
    // Gives a queued Start the chance to arrive before the count is read.
    QTest::qWait(20);
    QCOMPARE(start.count(), 0);
    QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
}

QTEST_MAIN(TestDownload)
#include "tst_download.moc"
