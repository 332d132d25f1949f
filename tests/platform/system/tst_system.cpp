// The settings store, the private-profile INI files, windows-1252 files, the answer script
// and simulated keys.
#include "Dateien.h"
#include "Einstellungen.h"
#include "IniDatei.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "Tasten.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// Runs the helpers against real files and real widgets and compares results down to the byte. All
// files lie in one temporary folder that lives as long as the test object; init() points the
// configuration there and removes the INI file before each test. Tests of failing writes install a
// hook that stays in force until an empty one replaces it, so they clear it before reading back.
// Message and input boxes are answered by an Antwortskript on the stack, which must be set up
// before the call that opens the box.
class TestSystem : public QObject {
    Q_OBJECT

private:
    // The folder is deleted with the test object, not between tests. Settings and files other than
    // the INI file therefore survive from one slot to the next, which is why tests use their own
    // application or file names.
    QTemporaryDir m_ordner;
    QString ini() const { return m_ordner.filePath(QStringLiteral("DATORA.INI")); }
    // Reads raw bytes without text mode, so line ends and windows-1252 codes can be compared
    // exactly. A file that cannot be opened reads as empty.
    static QByteArray lesen(const QString& pfad)
    {
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Replaces the whole content. The file is closed on return, so the functions under test see
    // all of it. QVERIFY leaves only this helper: the test counts as failed, but its caller runs
    // on.
    static void schreiben(const QString& pfad, const QByteArray& inhalt)
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

private slots:
    void init()
    {
        // Keeps the tests away from the user's own settings. It has to be set before the first
        // SaveSetting() or GetSetting() of a test.
        qputenv("XDG_CONFIG_HOME", m_ordner.filePath(QStringLiteral("config")).toUtf8());
        QFile::remove(ini());
    }

    void einstellungenWieDieRegistry()
    {
        const QString app = QStringLiteral("Datora 7.0");
        QCOMPARE(GetSetting(app, QStringLiteral("Settings"), QStringLiteral("Fehlt"), QStringLiteral("vorgabe")), QStringLiteral("vorgabe"));
        QVERIFY(SaveSetting(app, QStringLiteral("Settings"), QStringLiteral("SchriftartMen\u00fc"), QStringLiteral("Arial")));
        QVERIFY(SaveSetting(app, QStringLiteral("Settings"), QStringLiteral("ReportDatei\u00c4nderbar"), QStringLiteral("True")));
        // Names compare without regard to case; the first spelling is kept.
        QCOMPARE(GetSetting(app, QStringLiteral("SETTINGS"), QStringLiteral("schriftartmen\u00fc")), QStringLiteral("Arial"));
        // Ü against ü shows that the comparison must fold more than ASCII letters. The save has to
        // update the existing entry, so three saves leave two entries, and the first keeps its
        // place and spelling.
        QVERIFY(SaveSetting(app, QStringLiteral("settings"), QStringLiteral("SCHRIFTARTMEN\u00dc"), QStringLiteral("Tahoma")));
        const auto alle = GetAllSettings(app, QStringLiteral("Settings"));
        QCOMPARE(alle.size(), 2);
        QCOMPARE(alle[0].first, QStringLiteral("SchriftartMen\u00fc"));
        QCOMPARE(alle[0].second, QStringLiteral("Tahoma"));
        QCOMPARE(alle[1].first, QStringLiteral("ReportDatei\u00c4nderbar"));

        // A section named after a path, and values with every kind of character.
        const QString abschnitt = QStringLiteral("LetzterReport_/home/anna/Daten/kunden.mdb");
        // Equals sign, backslash, line break, tab, zero character and brackets would each break a
        // plain line-based format, so the store has to bring them back unchanged. The key "Pfad=1"
        // below holds an equals sign for the same reason.
        const QString wert = QStringLiteral("a=b\\c\r\nd\te") + QChar(0) + QStringLiteral("[x]") + QChar(0x1F) + QStringLiteral("\u20ac");
        QVERIFY(SaveSetting(app, abschnitt, QStringLiteral("Pfad=1"), wert));
        QCOMPARE(GetSetting(app, abschnitt, QStringLiteral("pfad=1")), wert);
        QCOMPARE(GetAllSettings(app, QStringLiteral("Settings")).size(), 2);

        // Without a key the whole section goes; with a key, as below, only that entry does. Of the
        // two entries in "Settings" one is then left.
        QVERIFY(DeleteSetting(app, abschnitt));
        QCOMPARE(GetSetting(app, abschnitt, QStringLiteral("Pfad=1"), QStringLiteral("weg")), QStringLiteral("weg"));
        QVERIFY(DeleteSetting(app, QStringLiteral("Settings"), QStringLiteral("schriftartmen\u00fc")));
        QCOMPARE(GetAllSettings(app, QStringLiteral("Settings")).size(), 1);

        // Another application name is another store.
        QCOMPARE(GetAllSettings(QStringLiteral("Datora 6.0 f\u00fcr Windows"), QStringLiteral("Settings")).size(), 0);
    }

    void einstellungenSchreibfehlerAendertNichts()
    {
        const QString app = QStringLiteral("Fehlerprobe");
        QVERIFY(SaveSetting(app, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("alt")));
        // A hook that returns a text makes the write fail with that message.
        SchreibFehlerHakenSetzen([](const QString&) { return QStringLiteral("Datenträger voll"); });
        QVERIFY(!SaveSetting(app, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("neu")));
        SchreibFehlerHakenSetzen({});
        // The old value must also be what a read returns, so a failed save may not leave "neu"
        // behind in memory.
        QCOMPARE(GetSetting(app, QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("alt"));
    }

    void flags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gueltig");
        QTest::addColumn<bool>("wert");
        QTest::newRow("True") << "True" << true << true;
        QTest::newRow("false") << "false" << true << false;
        QTest::newRow("Wahr") << "Wahr" << true << true;
        QTest::newRow("Falsch") << "FALSCH" << true << false;
        QTest::newRow("1") << "1" << true << true;
        QTest::newRow("0") << "0" << true << false;
        // -1 is the number Visual Basic uses for True, so it has to count as true just like 1.
        QTest::newRow("-1") << "-1" << true << true;
        QTest::newRow("leer") << "" << false << false;
        QTest::newRow("ja") << "ja" << false << false;
    }
    void flags()
    {
        QFETCH(QString, text);
        QFETCH(bool, gueltig);
        QFETCH(bool, wert);
        bool ok = false;
        // The result is false both for a real "false" and for text that is no flag at all. Only ok
        // tells "0" from "ja".
        QCOMPARE(FlagAusText(text, &ok), wert);
        QCOMPARE(ok, gueltig);
    }

    void iniLesenWieProfilfunktionen()
    {
        // The literals are split after \xfc because a hex escape takes in every hex digit that
        // follows, and the f of "fung" is one.
        schreiben(ini(), QByteArray("; Kommentar\r\n[WebUpdate]\r\n  AutoPr\xfc" "fung = 7 \r\nLeer=\r\nZitat=\"  mit Leerzeichen \"\r\n"
                                    "[Zweiter]\r\nAutoPr\xfc" "fung=99\r\n[webupdate]\r\nAutoPr\xfc" "fung=2\r\n"));
        // Three entries carry this key. The 99 belongs to another section, and of the two sections
        // that differ only in case the first wins, so the result is 7 and not 2. The blanks around
        // name and value are dropped.
        QCOMPARE(PrivateProfileLesen(ini(), QStringLiteral("WEBUPDATE"), QStringLiteral("autopr\u00fcfung"), QStringLiteral("0")), QStringLiteral("7"));
        // A key that is present but empty gives an empty text. The default is only for a missing
        // key, section or file.
        QCOMPARE(PrivateProfileLesen(ini(), QStringLiteral("WebUpdate"), QStringLiteral("Leer"), QStringLiteral("x")), QString());
        // The quotes are removed, and they protect the blanks inside from being trimmed.
        QCOMPARE(PrivateProfileLesen(ini(), QStringLiteral("WebUpdate"), QStringLiteral("Zitat"), QString()), QStringLiteral("  mit Leerzeichen "));
        QCOMPARE(PrivateProfileLesen(ini(), QStringLiteral("WebUpdate"), QStringLiteral("Fehlt"), QStringLiteral("vorgabe")), QStringLiteral("vorgabe"));
        QCOMPARE(PrivateProfileLesen(ini(), QStringLiteral("Fehlt"), QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("0")), QStringLiteral("0"));
        QCOMPARE(PrivateProfileLesen(m_ordner.filePath(QStringLiteral("keine.ini")), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("v")), QStringLiteral("v"));
        const QString lang(2000, QLatin1Char('x'));
        QVERIFY(PrivateProfileSchreiben(ini(), QStringLiteral("Lang"), QStringLiteral("Wert"), lang));
        // All 2000 characters are written, but a read returns at most 1023, as with a buffer of
        // 1024 that includes the final zero.
        QCOMPARE(PrivateProfileLesen(ini(), QStringLiteral("Lang"), QStringLiteral("Wert"), QString()).size(), 1023);
    }

    void iniSchreibenBehaeltKommentareUndReihenfolge()
    {
        schreiben(ini(), QByteArray("; Datora\r\n[WebUpdate]\r\nAutoPr\xfc" "fung=7\r\n; letzte Pr\xfc" "fung\r\nZuletztgepr\xfc" "ftam=01.12.2026\r\n\r\n[Sichern]\r\nZiel=/tmp\r\n"));
        // The line is replaced where it stands and takes the spelling of the call. The settings
        // store differs here: it keeps the first spelling.
        QVERIFY(PrivateProfileSchreiben(ini(), QStringLiteral("webupdate"), QStringLiteral("ZULETZTGEPR\u00dcFTAM"), QStringLiteral("21.12.2026")));
        // A new key goes behind the last entry of its section, ahead of the blank line that
        // separates it from the next one.
        QVERIFY(PrivateProfileSchreiben(ini(), QStringLiteral("WebUpdate"), QStringLiteral("LetzteVersion"), QStringLiteral("7")));
        QVERIFY(PrivateProfileSchreiben(ini(), QStringLiteral("Neu"), QStringLiteral("Schl\u00fcssel"), QStringLiteral("\u00e4\u00f6\u00fc")));
        // A null value deletes the key but leaves the section header in place.
        QVERIFY(PrivateProfileSchreiben(ini(), QStringLiteral("Sichern"), QStringLiteral("Ziel"), QString()));
        QCOMPARE(lesen(ini()),
                 QByteArray("; Datora\r\n[WebUpdate]\r\nAutoPr\xfc" "fung=7\r\n; letzte Pr\xfc" "fung\r\nZULETZTGEPR\xdc" "FTAM=21.12.2026\r\nLetzteVersion=7\r\n\r\n"
                            "[Sichern]\r\n\r\n[Neu]\r\nSchl\xfc" "ssel=\xe4\xf6\xfc\r\n"));
        // A null key deletes the section together with its header.
        QVERIFY(PrivateProfileSchreiben(ini(), QStringLiteral("Sichern"), QString(), QString()));
        QVERIFY(!lesen(ini()).contains("[Sichern]"));
        // The names come in file order and in their present spelling, without the comment line
        // between them.
        QCOMPARE(PrivateProfileSchluessel(ini(), QStringLiteral("WebUpdate")),
                 QStringList({QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("ZULETZTGEPR\u00dcFTAM"), QStringLiteral("LetzteVersion")}));
    }

    void iniSchreibfehlerLaesstDateiUnveraendert()
    {
        const QByteArray vorher("[A]\r\nb=1\r\n");
        schreiben(ini(), vorher);
        SchreibFehlerHakenSetzen([](const QString&) { return QStringLiteral("kein Platz"); });
        QVERIFY(!PrivateProfileSchreiben(ini(), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("2")));
        SchreibFehlerHakenSetzen({});
        // Byte for byte the same, so a failed write may neither truncate the file nor leave part
        // of the new text in it.
        QCOMPARE(lesen(ini()), vorher);
        // A character that windows-1252 cannot hold is refused, not replaced.
        QVERIFY(!PrivateProfileSchreiben(ini(), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("\u4e2d")));
        QCOMPARE(lesen(ini()), vorher);
    }

    void ansiCodesUeberstehenJedenWeg()
    {
        // Covers all 256 codes, including the few that windows-1252 leaves unassigned. Each needs
        // a character of its own, or bytes would be lost on the way through text.
        for (int code = 0; code < 256; ++code)
            QCOMPARE(AnsiCode(AnsiZeichen(code)), code);
        QCOMPARE(AnsiCode(QChar(0x20AC)), 0x80);
        // Failure is -1 because 0 is itself a valid code.
        QCOMPARE(AnsiCode(QChar(0x4E2D)), -1);
        QCOMPARE(AnsiZuText(QByteArray("Gr\xf6\xdf" "e \x80")), QStringLiteral("Gr\u00f6\u00dfe \u20ac"));
    }

    void fremderOrdnerOhneGrossKlein()
    {
        schreiben(m_ordner.filePath(QStringLiteral("abbruch16.ICO")), "x");
        // The result carries the spelling found on disk, not the one asked for, so it can be
        // opened on a case-sensitive file system.
        QCOMPARE(DateiOhneGrossKleinFinden(m_ordner.path(), QStringLiteral("Abbruch16.ico")), m_ordner.filePath(QStringLiteral("abbruch16.ICO")));
        QVERIFY(DateiOhneGrossKleinFinden(m_ordner.path(), QStringLiteral("fehlt.ico")).isEmpty());
        // The folder changes between two looks: what is on disk now counts.
        schreiben(m_ordner.filePath(QStringLiteral("FEHLT.ico")), "x");
        // The same name was looked up in vain just before, so a remembered miss would fail here.
        // The rename and the removal below do the same for a remembered hit.
        QCOMPARE(DateiOhneGrossKleinFinden(m_ordner.path(), QStringLiteral("fehlt.ico")), m_ordner.filePath(QStringLiteral("FEHLT.ico")));
        QVERIFY(QFile::rename(m_ordner.filePath(QStringLiteral("abbruch16.ICO")), m_ordner.filePath(QStringLiteral("ABBRUCH16.ico"))));
        QCOMPARE(DateiOhneGrossKleinFinden(m_ordner.path(), QStringLiteral("Abbruch16.ico")), m_ordner.filePath(QStringLiteral("ABBRUCH16.ico")));
        QVERIFY(QFile::remove(m_ordner.filePath(QStringLiteral("ABBRUCH16.ico"))));
        QVERIFY(DateiOhneGrossKleinFinden(m_ordner.path(), QStringLiteral("Abbruch16.ico")).isEmpty());
    }

    void antwortskriptZaehltUnerwartetes()
    {
        {
            // The inner block ends this script before the next one is created, so the failure
            // provoked here does not reach the second script.
            Antwortskript s;
            // The expected text only has to occur in the message: "übernehmen" matches
            // "Einstellungen übernehmen?".
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("übernehmen"));
            QCOMPARE(MsgBox(QStringLiteral("Einstellungen \u00fcbernehmen?\rZweite Zeile"), vbYesNo), int(vbYes));
            QVERIFY(s.erfuellt());
            // A lone carriage return in the message is recorded as a newline.
            QCOMPARE(s.gezeigt().first().text, QStringLiteral("Einstellungen \u00fcbernehmen?\nZweite Zeile"));
            QCOMPARE(s.gezeigt().first().titel, AnwendungsTitel());
            // A box nobody expected gets the cautious answer and fails the script.
            QCOMPARE(MsgBox(QStringLiteral("L\u00f6schen?"), vbYesNo), int(vbNo));
            QVERIFY(!s.erfuellt());
        }
        Antwortskript s;
        s.erwarte(QStringLiteral("InputBox"), QStringLiteral("Kunden"));
        // An invalid QVariant stands for Cancel. The answers are used up in the order they were
        // added.
        s.erwarte(QStringLiteral("InputBox"), QVariant());
        // Starts as true so that the first InputBox() has to clear it itself.
        bool abbruch = true;
        QCOMPARE(InputBox(QStringLiteral("Name?"), QString(), QString(), &abbruch), QStringLiteral("Kunden"));
        QVERIFY(!abbruch);
        // Cancel returns an empty text, just as an empty entry would, so callers need the flag to
        // tell them apart.
        QCOMPARE(InputBox(QStringLiteral("Name?"), QString(), QString(), &abbruch), QString());
        QVERIFY(abbruch);
        QVERIFY(s.erfuellt());
    }

    void tastenErreichenDasFokusfeld()
    {
        QLineEdit feld;
        feld.show();
        feld.setFocus();
        QApplication::setActiveWindow(&feld);
        QVERIFY(QTest::qWaitForWindowActive(&feld));
        // Traced through: two A give "AA", b makes "AAb", Backspace takes it back to "AA", Home
        // moves to the front, and ä lands there as "äAA". The code names the key, while the text
        // is what gets typed.
        TasteSenden('A', TasteShift, 2, QStringLiteral("A"));
        TasteSenden('B', 0, 1, QStringLiteral("b"));
        TasteSenden(8, 0, 1);  // Backspace
        TasteSenden(36, 0, 1); // Home
        TasteSenden(222, 0, 1, QStringLiteral("\u00e4")); // ä on a German keyboard
        QCOMPARE(feld.text(), QStringLiteral("\u00e4AA"));
    }

    // Every code a key is sent as comes back as that code when the key is received, so a window
    // that sends F5 to itself sees 116 in its key handler.
    void tastencodeHinUndZurueck()
    {
        // Starts at 1 because 0 is the answer for a key without a code, as with Key_Adiaeresis
        // below.
        for (int vk = 1; vk < 256; ++vk) {
            const Qt::Key taste = QtTasteVonTastencode(vk);
            if (taste != Qt::Key_unknown && vk != 42) // 42 and 44 both send Print; Print reads 44
                QCOMPARE(VirtuellerTastencode(taste), vk);
        }
        // Qt reports Shift+Tab as a key of its own, yet it shares code 9 with Tab. In the same way
        // Enter on the number pad shares 13 with Return.
        QCOMPARE(VirtuellerTastencode(Qt::Key_Backtab), 9);
        QCOMPARE(VirtuellerTastencode(Qt::Key_Enter), 13);
        // The function keys run on without a gap: F5 is 116, so F24 is 116 + 19 = 135.
        QCOMPARE(VirtuellerTastencode(Qt::Key_F24), 135);
        QCOMPARE(VirtuellerTastencode(Qt::Key_Adiaeresis), 0);
        // The codes are bit sums: Shift 1 plus Alt 4 here, left button 1 plus middle button 4
        // below.
        QCOMPARE(UmschaltCode(Qt::ShiftModifier | Qt::AltModifier), 5);
        QCOMPARE(MausKnopfCode(Qt::LeftButton | Qt::MiddleButton), 5);
    }
};

QTEST_MAIN(TestSystem)
#include "tst_system.moc"
