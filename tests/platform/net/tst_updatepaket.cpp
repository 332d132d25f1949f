// Signatures and manifests of update packages.
#include "Signatur.h"
#include "UpdateManifest.h"

#include <QtTest>

// Covers two layers apart from each other: the signature over raw bytes, and the rules a manifest
// must meet once its text is parsed. No test here needs a network or files on disk.
class TestUpdatepaket : public QObject {
    Q_OBJECT
private slots:
    void signaturen();
    void manifestHinUndZurueck();
    void unsichereNamen_data();
    void unsichereNamen();
    void fehlerhafteManifeste_data();
    void fehlerhafteManifeste();
};

void TestUpdatepaket::signaturen()
{
    const signatur::Schluesselpaar paar = signatur::SchluesselpaarErzeugen();
    // A second valid pair, so that a refusal can come from the wrong key and not from a malformed
    // one.
    const signatur::Schluesselpaar fremd = signatur::SchluesselpaarErzeugen();
    QCOMPARE(paar.oeffentlich.size(), signatur::kOeffentlicheLaenge);
    const QByteArray text = "{\"produkt\":\"Datora\"}";
    const QByteArray sig = signatur::Signieren(text, paar.geheim);
    QCOMPARE(sig.size(), signatur::kSignaturLaenge);
    QVERIFY(signatur::Pruefen(text, sig, paar.oeffentlich));
    QVERIFY(!signatur::Pruefen(text, sig, fremd.oeffentlich));
    QByteArray gekippt = text;
    // Flips the lowest bit of one byte, turning the "r" of "produkt" into "s"; the smallest change
    // must already break the signature.
    gekippt[3] = char(gekippt[3] ^ 1);
    QVERIFY(!signatur::Pruefen(gekippt, sig, paar.oeffentlich));
    // A signature of the wrong length has to give false, just like one of the right length that
    // does not match.
    QVERIFY(!signatur::Pruefen(text, sig.left(63), paar.oeffentlich));
    QVERIFY(!signatur::Pruefen(text, QByteArray(64, '\0'), paar.oeffentlich));
    // The matching key stands second, so the search must go on after the first key fails.
    QVERIFY(signatur::PruefenMitEinem(text, sig, {fremd.oeffentlich, paar.oeffentlich}));

    // Tests trust their own key; an empty list goes back to the built-in ones.
    signatur::VertrauteSchluesselSetzen({paar.oeffentlich});
    QCOMPARE(signatur::VertrauteSchluessel(), QList<QByteArray>{paar.oeffentlich});
    // The trusted list outlives this call, so it is reset here; otherwise later tests in the same
    // process would still accept the test key.
    signatur::VertrauteSchluesselSetzen({});
    QVERIFY(!signatur::VertrauteSchluessel().contains(paar.oeffentlich));
}

void TestUpdatepaket::manifestHinUndZurueck()
{
    UpdateManifest m;
    m.produkt = QStringLiteral("Datora");
    // The comparison with linux-x86_64 further down ties this test to a build for that platform.
    m.plattform = EigenePlattform();
    m.version = 7;
    m.release = 9;
    // The checksum is held as 32 raw bytes, while the JSON texts further down carry 64 hex digits.
    // The modes are octal literals, so the leading zero matters: 0755 is 493 in decimal.
    m.dateien << ManifestDatei{QStringLiteral("Datora"), QByteArray(32, 'a'), 0755, 1234}
              << ManifestDatei{QStringLiteral("Hilfe/\u00dcbersicht.html"), QByteArray(32, 'b'), 0644, 5};
    QString fehler;
    const auto gelesen = UpdateManifest::Lesen(m.alsText(), &fehler);
    // Must come before the lines that dereference the result, and prints the parser's reason if
    // there is none.
    QVERIFY2(gelesen, qPrintable(fehler));
    QCOMPARE(gelesen->plattform, QStringLiteral("linux-x86_64"));
    QCOMPARE(gelesen->release, 9);
    QCOMPARE(gelesen->dateien.size(), 2);
    QCOMPARE(gelesen->dateien.at(0).modus, 0755);
    // The umlaut has to survive the way to text and back, and the slash stays part of the name.
    QCOMPARE(gelesen->dateien.at(1).name, QStringLiteral("Hilfe/\u00dcbersicht.html"));
    QCOMPARE(gelesen->dateien.at(1).sha256, QByteArray(32, 'b'));
    QCOMPARE(gelesen->datei(QStringLiteral("Datora"))->groesse, 1234);
}

void TestUpdatepaket::unsichereNamen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sicher");
    QTest::newRow("Programm") << QStringLiteral("Datora") << true;
    QTest::newRow("Unterordner") << QStringLiteral("Hilfe/index.html") << true;
    // Two dots within a longer part are harmless; only a part that is exactly ".." climbs a
    // folder.
    QTest::newRow("Punkte im Namen") << QStringLiteral("lib..so") << true;
    QTest::newRow("zur\u00fcck") << QStringLiteral("../x") << false;
    // Hilfe goes one level down and the two steps back go two up, so the path ends above the
    // package folder. Looking only at the start of the name would miss it.
    QTest::newRow("zur\u00fcck innen") << QStringLiteral("Hilfe/../../x") << false;
    QTest::newRow("absolut") << QStringLiteral("/etc/passwd") << false;
    // Refused on Linux as well, where a backslash is an ordinary character in a file name.
    QTest::newRow("Backslash") << QStringLiteral("..\\x") << false;
    QTest::newRow("leerer Teil") << QStringLiteral("Hilfe//x") << false;
    QTest::newRow("Punkt") << QStringLiteral("./x") << false;
    QTest::newRow("Ordner am Ende") << QStringLiteral("Hilfe/") << false;
    QTest::newRow("Zeilenende") << QStringLiteral("a\nb") << false;
    QTest::newRow("Stern") << QStringLiteral("*.so") << false;
    // A relative path without any ".." is still refused when its first folder has the name of an
    // update's working folder.
    QTest::newRow("Arbeitsordner") << QStringLiteral(".datora-update-x/a") << false;
    QTest::newRow("leer") << QString() << false;
}

void TestUpdatepaket::unsichereNamen()
{
    QFETCH(QString, name);
    QFETCH(bool, sicher);
    QCOMPARE(SichererPaketname(name), sicher);
}

void TestUpdatepaket::fehlerhafteManifeste_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("grund");
    // 64 valid hex digits, so that a row fails for its own reason and not for the checksum.
    const QByteArray hash = QByteArray(64, 'a');
    auto datei = [&](const QByteArray& name, const QByteArray& modus) {
        return "{\"name\":\"" + name + "\",\"sha256\":\"" + hash + "\",\"modus\":\"" + modus + "\",\"groesse\":1}";
    };
    // mehr is inserted right after the release number and has to bring its own leading comma.
    auto manifest = [](const QByteArray& dateien, const QByteArray& mehr = QByteArray()) {
        return "{\"produkt\":\"Datora\",\"plattform\":\"linux-x86_64\",\"version\":7,\"release\":9" + mehr +
               ",\"dateien\":[" + dateien + "]}";
    };
    QTest::newRow("kein JSON") << QByteArray("Version: 7") << QStringLiteral("nicht lesbar");
    QTest::newRow("ohne Release") << QByteArray("{\"version\":7,\"dateien\":[]}") << QStringLiteral("Release");
    QTest::newRow("zur\u00fcck") << manifest(datei("../Datora", "0755")) << QStringLiteral("unzul\u00e4ssigen Dateinamen");
    // The leading 4 is the setuid bit, which would let the program run with its owner's rights.
    QTest::newRow("setuid") << manifest(datei("Datora", "4755")) << QStringLiteral("Zugriffsrechte");
    // Either entry would be valid alone; only the repeated name is wrong.
    QTest::newRow("zweimal") << manifest(datei("Datora", "0755") + "," + datei("Datora", "0755")) << QStringLiteral("zweimal");
    // Written out by hand, because datei always inserts the full checksum; this one has 4 digits
    // instead of 64.
    QTest::newRow("kurze Summe") << manifest("{\"name\":\"Datora\",\"sha256\":\"abcd\",\"modus\":\"0755\",\"groesse\":1}")
                                 << QStringLiteral("Pr\u00fcfsumme");
    // The setup field names a file that the list lacks, so it would have no checksum to be
    // compared with.
    QTest::newRow("Setup nicht aufgef\u00fchrt") << manifest(datei("Datora", "0755"), ",\"setup\":\"setup\"")
                                                 << QStringLiteral("Installationsprogramm");
}

void TestUpdatepaket::fehlerhafteManifeste()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, grund);
    QString fehler;
    QVERIFY(!UpdateManifest::Lesen(text, &fehler));
    // Only a part of the message is compared, which shows that the manifest failed for the
    // intended reason while leaving the rest of the wording free.
    QVERIFY2(fehler.contains(grund), qPrintable(fehler));
}

QTEST_MAIN(TestUpdatepaket)
#include "tst_updatepaket.moc"
