// The table-view file: reading with both profiles, writing back byte for byte, naming beside the
// database, and failed writes that leave the old file.
#include "startup/Programmzustand.h"
#include "tableview/Strukturdatei.h"

#include "Dateien.h"
#include "Meldungen.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A file that cannot be opened gives an empty array, the same result as an empty file, so compare
// against content known not to be empty.
QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The folder and the path are joined as adjacent literals, so DATORA_TEST_SOURCE_DIR has to expand
// to a string literal.
QString fixtur(const char* name) { return QStringLiteral(DATORA_TEST_SOURCE_DIR "/main/tableview/ansichten/") + QLatin1String(name); }
QString fixturText(const char* name) { return AnsiZuText(lesen(fixtur(name))); }
} // namespace

// One temporary folder serves the whole run, and files written by one test are still there for the
// next. The tests keep apart by using different view names (Kunden, x, K), so a new test needs a
// name of its own.
class TestStrukturdatei : public QObject {
    Q_OBJECT
    QTemporaryDir m_ordner;

private slots:
    // Runs before each test. The German locale makes the comma the default decimal sign, so
    // numbers such as 9.75 are read under the condition most likely to upset them.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // This database is not created here; its path alone supplies the folder and the "Firma" at
        // the start of the file names.
        gDatenbankPfad = m_ordner.filePath(QStringLiteral("Firma.mdb"));
    }

    void vollstaendigeAnsichtLesen()
    {
        // Both copies have to give the same values, so the line ending must not leak into a field,
        // for example as a carriage return at the end of a title.
        for (const char* name : {"kundenliste.tsk", "kundenliste_lf.tsk"}) {
            const Tabellenansicht a = TabellenansichtLesen(fixturText(name), Leseprofil::Datenblatt);
            QCOMPARE(a.Titel.value(), QStringLiteral("Kundenliste"));
            QCOMPARE(a.Oben.value(), false);
            QCOMPARE(a.Funktionsleiste.value(), 3);
            // The Datenblatt profile keeps the blank in front of the statement; the Designer
            // profile drops it, as eigenheitenBeiderProfile checks.
            QCOMPARE(a.Sql.value(), QStringLiteral(" SELECT * FROM [Kunden] ORDER BY [Name]"));
            QCOMPARE(a.Hoehe.value(), 5400.f);
            QCOMPARE(a.Schriftgroesse.value(), 9.75f);
            QCOMPARE(a.Zwischenablageformat.value(), QStringLiteral("{Name}<crlf>{Ort}"));
            // 0x80000005 is too large for a positive qint32. The cast keeps the bits and gives
            // -2147483643, which is what the view has to hold.
            QCOMPARE(a.Farben[FarbeHintergrundSuchzeile].value(), qint32(0x80000005));
            // A colour without a value stays empty rather than becoming 0, since 0 could be taken
            // for a real colour.
            QVERIFY(!a.Farben[FarbeTextAllgemein].has_value());
            QCOMPARE(a.Schalter[SchalterFensterMitStatuszeile].value(), true);
            QCOMPARE(a.Spalten.size(), 2);
            QCOMPARE(a.Spalten[0].Spaltentitel, QStringLiteral("Name"));
            QCOMPARE(a.Spalten[0].Datenfeld, QStringLiteral("KdName"));
            QCOMPARE(a.Spalten[0].Breite, 2000.f);
            QVERIFY(a.Spalten[0].Editiersperre);
            QVERIFY(!a.Spalten[0].Summenspalte);
            QCOMPARE(a.Spalten[1].Breite, 1500.5f);
            QCOMPARE(a.Spalten[1].Ausrichtung, qint16(1));
            QCOMPARE(a.Spalten[1].Formatierung, QString::fromUtf8("#,##0.00 €"));
            QVERIFY(a.Spalten[1].Summenspalte);
        }
    }

    void schreibenGibtDieselbenBytes()
    {
        // The bytes are kept as read, because the comparison below is about the file itself:
        // encoding, line ends and the order of the lines all count.
        const QByteArray vorher = lesen(fixtur("kundenliste.tsk"));
        const Tabellenansicht a = TabellenansichtLesen(AnsiZuText(vorher), Leseprofil::Designer);
        const QString pfad = StrukturdateiSchreiben(a, QStringLiteral("Kunden"), false);
        // The name is built from the database's base name, "_DATORA_", the view name and ".TSK",
        // in the folder of the database.
        QCOMPARE(pfad, m_ordner.filePath(QStringLiteral("Firma_DATORA_Kunden.TSK")));
        QCOMPARE(lesen(pfad), vorher);
        // The LF-only copy reads the same and is written back in CR LF.
        const Tabellenansicht b = TabellenansichtLesen(fixturText("kundenliste_lf.tsk"), Leseprofil::Designer);
        QCOMPARE(TextZuAnsi(TabellenansichtText(b)), vorher);
    }

    void eigenheitenBeiderProfile()
    {
        const QString text = fixturText("eigenheiten.tsk");
        const Tabellenansicht blatt = TabellenansichtLesen(text, Leseprofil::Datenblatt);
        const Tabellenansicht designer = TabellenansichtLesen(text, Leseprofil::Designer);
        // What both profiles must agree on is checked in this loop; the checks after it list where
        // the same text gives different results.
        for (const Tabellenansicht* a : {&blatt, &designer}) {
            QCOMPARE(a->Titel.value(), QStringLiteral("Zweiter Titel"));   // the later line wins
            QCOMPARE(a->Zwischenablageformat.value(), QStringLiteral("  {Name}")); // trailing blanks lost
            QCOMPARE(a->Schalter[SchalterZebramuster].value(), false);     // "Zebramuster :" passed over
            QCOMPARE(a->Schriftgroesse.value(), 11.f);                    // "ß" does not become "SS"
            QVERIFY(!a->Farben[FarbeTextAllgemein].has_value());
            QCOMPARE(a->Farben[FarbeHintergrundSuchzeile].value(), qint32(0x8000000F));
            QCOMPARE(a->Oben.value(), true);
            QCOMPARE(a->Spalten.size(), 2);                                // in file order, header lines between
            QCOMPARE(a->Spalten[0].Datenfeld, QStringLiteral("KdNr"));
            QCOMPARE(a->Spalten[0].Breite, 0.f);
            QVERIFY(!a->Spalten[0].Editiersperre);
            QCOMPARE(a->Spalten[1].Formatierung, QStringLiteral("fmt"));
            QVERIFY(a->Spalten[1].Summenspalte);                           // part 9 of eleven
        }
        // The profile is part of the result: the same SQL line keeps its two leading blanks for
        // one and loses them for the other.
        QCOMPARE(blatt.Sql.value(), QStringLiteral("  SELECT * FROM [Kunden]"));
        QCOMPARE(designer.Sql.value(), QStringLiteral("SELECT * FROM [Kunden]"));
        QCOMPARE(blatt.Videoleiste.value(), 7);
        QCOMPARE(designer.Videoleiste.value(), 1);
        QCOMPARE(blatt.Editiersperre.value(), true);     // leading number 1
        QCOMPARE(designer.Editiersperre.value(), false); // not exactly "1"
        QCOMPARE(blatt.Spalten[1].Ausrichtung, qint16(3));
        QCOMPARE(designer.Spalten[1].Ausrichtung, qint16(0));
    }

    void beschaedigteDateiGibtKeineWerte()
    {
        QByteArray muell;
        // The factor leaves 239 modulo 256, an odd number, so every byte value comes up once in
        // 256 steps (0, 239, 222, ...) and 16 times in all. Zero bytes, line ends and colons are
        // among them, and a failure can be repeated.
        for (int i = 0; i < 4096; ++i)
            muell.append(char((i * 7919) % 256));
        const Tabellenansicht a = TabellenansichtLesen(AnsiZuText(muell), Leseprofil::Designer);
        // Unreadable content ends in a view without values, not in an exception, so a caller has
        // to check the fields before using them.
        QVERIFY(!a.Sql && !a.Titel);
        QVERIFY(a.Spalten.isEmpty());
    }

    void bedingteZeilen()
    {
        Tabellenansicht a;
        // A font size of 5 is left out and 6, further down, is written, so the limit lies between
        // them. A row height of 0 and a clipboard format that is set but empty are left out too.
        a.Schriftgroesse = 5;
        a.Zeilenhoehe = 0;
        a.Zwischenablageformat = QString();
        QString t = TabellenansichtText(a);
        QVERIFY(!t.contains(QStringLiteral("Schriftgröße")));
        QVERIFY(!t.contains(QStringLiteral("Zeilenhöhe")));
        QVERIFY(!t.contains(QStringLiteral("Zwischenablageformat")));
        // The first line is written even when nothing follows the colon, and its trailing blank
        // stays.
        QVERIFY(t.startsWith(QStringLiteral("ZT-Tabelle: \r\n")));
        a.Schriftgroesse = 6;
        a.Zwischenablageformat = QStringLiteral(" {A}");
        // An entry takes up one line in the file, so a break inside the statement would cut it in
        // two. CR and LF each become a blank, which is why two blanks stand before FROM.
        a.Sql = QStringLiteral("SELECT *\r\nFROM Kunden");
        t = TabellenansichtText(a);
        QVERIFY(t.contains(QStringLiteral("\r\nSQL: SELECT *  FROM Kunden\r\n")));
        QVERIFY(t.contains(QStringLiteral("\r\nSchriftgröße: 6\r\n")));
        // The value brings its own leading blank, yet one blank in total follows the colon.
        QVERIFY(t.contains(QStringLiteral("\r\nZwischenablageformat: {A}\r\n")));
    }

    void namenBeimSpeichern()
    {
        Tabellenansicht a;
        a.Titel = QStringLiteral("T");
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        // That takes number 0001, so the unnamed view has to move on to 0002.
        QFile(m_ordner.filePath(QStringLiteral("Firma_DATORA_OhneNamen0001.TSK"))).open(QIODevice::WriteOnly);
        QCOMPARE(StrukturdateiSchreiben(a, QString(), true), m_ordner.filePath(QStringLiteral("Firma_DATORA_OhneNamen0002.TSK")));
        // A typed extension is not doubled; a loaded view replaces its own file, a new one does not.
        const QString eigene = StrukturdateiSchreiben(a, QStringLiteral("x.tsk"), false);
        QCOMPARE(eigene, m_ordner.filePath(QStringLiteral("Firma_DATORA_x.TSK")));
        QCOMPARE(StrukturdateiSchreiben(a, QStringLiteral("x"), false), eigene);
        // Depends on the file x written above: the name is taken and the view counts as new, so
        // the last letter moves on from x to y.
        QCOMPARE(StrukturdateiSchreiben(a, QStringLiteral("x"), true), m_ordner.filePath(QStringLiteral("Firma_DATORA_y.TSK")));
    }

    void fehlerLassenDieAlteDatei()
    {
        Tabellenansicht a;
        a.Titel = QStringLiteral("Alt");
        // This first save succeeds and sets the bytes that must survive the failing saves below.
        const QString pfad = StrukturdateiSchreiben(a, QStringLiteral("K"), false);
        const QByteArray alt = lesen(pfad);
        a.Titel = QStringLiteral("Neu");
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Schreiben der Strukturdatei!\n\nNr: 75\nBeschreibung: Datenträger voll"));
            // The text returned by the hook turns up as the description in the message expected
            // above.
            SchreibFehlerHakenSetzen([](const QString&) { return QStringLiteral("Datenträger voll"); });
            QVERIFY(StrukturdateiSchreiben(a, QStringLiteral("K"), false).isEmpty());
            // The hook stays in force until it is taken off; the next blocks must fail because of
            // their data, not because of it.
            SchreibFehlerHakenSetzen(nullptr);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QString::fromUtf8("\"Ł\""));
            // "Ł" has no place in the file's encoding. The save is refused with a message naming
            // the character instead of writing a substitute.
            a.Titel = QString::fromUtf8("Łódź");
            QVERIFY(StrukturdateiSchreiben(a, QStringLiteral("K"), false).isEmpty());
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Spalte \"Preis\" enthält ein \";\""));
            // The title must be writable again, otherwise its "Ł" would be reported before the
            // column is.
            a.Titel = QStringLiteral("Neu");
            // The semicolon sits in the number format. It also separates the parts of a column
            // line, so writing it would shift the parts after it when the file is read back.
            a.Spalten = {TabellenSpalte{QStringLiteral("Preis"), QStringLiteral("Preis"), 0, 0, false, QStringLiteral("0.00;(0.00)"), false}};
            QVERIFY(StrukturdateiSchreiben(a, QStringLiteral("K"), false).isEmpty());
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            // Without the column, the saves below can fail on nothing but the name.
            a.Spalten.clear();
        }
        // Such names would lead out of the database's folder or into a subfolder, or name a drive.
        for (const char* name : {"../x", "a/b", "c:d"}) {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Der Name darf keines der Zeichen"));
            QVERIFY(StrukturdateiSchreiben(a, QLatin1String(name), false).isEmpty());
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        // One comparison covers the six refused saves: none of them touched the file with the
        // title "Alt".
        QCOMPARE(lesen(pfad), alt);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(TestStrukturdatei)
#include "tst_strukturdatei.moc"
