// The shared procedures: texts and paths, count-up, definition files, SQL texts, locale and
// number formats, simulated keys.
#include "startup/Datenbank.h"
#include "startup/Definitionsdateien.h"
#include "startup/Hochzaehlen.h"
#include "startup/Landeseinstellungen.h"
#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"
#include "startup/Tastensimulation.h"
#include "startup/Texte.h"

#include "Dateien.h"
#include "JetSql.h"
#include "IniDatei.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "Wert.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using Ereignisse = QList<TastenEreignis>;
// Checks the free functions of the start-up code against fixed inputs. Larger cases are
// data-driven: a slot ending in _data fills a table, and the slot of the same name without that
// ending runs once per row. All slots share one temporary folder, and files written there stay
// until the end of the run, so names must not clash between slots. init() sets the configuration
// path, the default locale and the program path afresh before every run; other globals a slot
// changes are its own to clear. The declaration here lets a list of key events serve as a table
// column.
Q_DECLARE_METATYPE(Ereignisse)

namespace {
// Expected press of a key. The text stays empty for keys that produce no character, such as
// modifiers and arrows.
TastenEreignis ab(int vk, const QString& t = QString()) { return {vk, true, t}; }
// Expected release. In the tables below it carries the same text as its press.
TastenEreignis auf(int vk, const QString& t = QString()) { return {vk, false, t}; }
// One full keystroke as two events. Lists are joined with +, so tippen(40) + tippen(40) stands for
// four events in order.
Ereignisse tippen(int vk, const QString& t = QString()) { return {ab(vk, t), auf(vk, t)}; }
} // namespace

class TestProzeduren : public QObject {
    Q_OBJECT

    QTemporaryDir m_ordner;

    // Creates or overwrites a file in the shared folder. It stands above the private slots,
    // because Qt Test would run it as a test otherwise. A failing QVERIFY in here marks the test
    // as failed but by default leaves only this helper, so the calling slot carries on.
    void datei(const QString& name, const QByteArray& inhalt = "x")
    {
        QFile f(m_ordner.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The data reaches the disk when f is destroyed at the end of the helper, thus before the
        // caller looks at the file.
        f.write(inhalt);
    }

private slots:
    void init()
    {
        // Code that finds the user's configuration folder through this variable lands in the
        // temporary folder and not in the real home.
        qputenv("XDG_CONFIG_HOME", m_ordner.filePath(QStringLiteral("config")).toUtf8());
        // hochzaehlenZahlen() reads "3,5" as a number and so needs the decimal comma, while the
        // last row of zahlenformate() leaves an English default behind.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The folder PfadVonDatei() falls back on for a bare file name; the row expecting
        // "/opt/datora/" in pfade_data() rests on this value.
        gProgrammPfad = QStringLiteral("/opt/datora/");
    }

    // Every engine text with a place for a name: the message the windows show names it, and
    // without a name no empty quotes, braces or placeholder stay behind.
    void fehlertexteMitNamen()
    {
        int mitPlatzhalter = 0;
        for (int nummer : jetsql::errorNumbers()) {
            // Passing the markers themselves as names puts them back into the text, so a '%' in
            // the result shows that this message has a place for a name. Messages without one are
            // skipped.
            const QString vorlage = jetsql::errorText(nummer, {QStringLiteral("%1"), QStringLiteral("%2")});
            if (!vorlage.contains(QLatin1Char('%')))
                continue;
            ++mitPlatzhalter;
            // The first name has a space and an umlaut, so the check also covers names beyond
            // plain ASCII.
            const QStringList namen = {QStringLiteral("/daten/Kaputt \u00e4.mdb"), QStringLiteral("Kunden")};
            const DaoError e = jetsql::makeError(nummer, namen);
            const QString gezeigt = FehlerText(e.Number, e.Description);
            // A message may have room for one name only, so a name has to appear just where its
            // marker stands in the template. The arg() call turns "%%1" into "%1" for i = 0 and
            // "%2" for i = 1.
            for (int i = 0; i < 2; ++i)
                if (vorlage.contains(QStringLiteral("%%1").arg(i + 1)))
                    QVERIFY2(gezeigt.contains(namen[i]), qPrintable(QStringLiteral("%1: %2").arg(nummer).arg(gezeigt)));
            // The double space and the space before a full stop are the gaps a name leaves when it
            // is dropped from the middle or the end of a sentence.
            const QString ohne = FehlerText(nummer);
            QVERIFY2(!ohne.isEmpty() && !ohne.contains(QLatin1Char('%')) && !ohne.contains(QLatin1String("''"))
                         && !ohne.contains(QLatin1Char('{')) && !ohne.contains(QLatin1String("  ")) && !ohne.contains(QLatin1String(" .")),
                     qPrintable(QStringLiteral("%1: %2").arg(nummer).arg(ohne)));
        }
        // Keeps the loop from passing without having checked anything: if errorText() no longer
        // gave the markers back, the continue above would skip every number.
        QVERIFY(mitPlatzhalter >= 30);
        QCOMPARE(FehlerText(3421, jetsql::makeError(3421, {QStringLiteral("PLZ")}).Description),
                 QStringLiteral("Datentypkonvertierungsfehler im Feld 'PLZ'."));
        // Without a name the whole phrase "im Feld ..." has to go, not just the name between the
        // quotes.
        QCOMPARE(FehlerText(3421), QStringLiteral("Datentypkonvertierungsfehler."));
    }

    void textZerlegen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trenner");
        QTest::addColumn<QStringList>("teile");
        // Spaces around a part are cut, so " b " arrives as "b", but the empty part between two
        // separators still counts and keeps its position.
        QTest::newRow("leere Teile") << "a; b ;;c" << ";" << QStringList{"a", "b", "", "c"};
        QTest::newRow("leerer Text") << "" << ";" << QStringList{""};
        // A separator at the very end opens one more, empty part.
        QTest::newRow("am Ende") << "x;" << ";" << QStringList{"x", ""};
        QTest::newRow("Zeilen") << "eins\r\nzwei\r\n" << "\r\n" << QStringList{"eins", "zwei", ""};
        // Only spaces are trimmed. Replacing that with QString::trimmed(), which also removes
        // tabs, would break this row.
        QTest::newRow("Tab bleibt") << "\ta ;b" << ";" << QStringList{"\ta", "b"};
        // The separator is matched by case: "aXbxc" is cut at the small x alone. TextErsetzen()
        // below ignores case instead.
        QTest::newRow("Gross/klein zählt") << "aXbxc" << "x" << QStringList{"aXb", "c"};
        // Without a separator the text stays in one piece, yet is still trimmed.
        QTest::newRow("leerer Trenner") << " a;b " << "" << QStringList{"a;b"};
    }
    void textZerlegen()
    {
        QFETCH(QString, text);
        QFETCH(QString, trenner);
        QFETCH(QStringList, teile);
        // Filled with more entries than any row yields, so that an old entry left behind the new
        // parts would show up in the comparison.
        QStringList ziel{QStringLiteral("index0"), QStringLiteral("alt1"), QStringLiteral("alt2"), QStringLiteral("alt3"), QStringLiteral("alt4"), QStringLiteral("alt5")};
        TextZerlegen(text, trenner, ziel);
        // Parts are stored from index 1 on. Index 0 is not touched, and callers have to count
        // accordingly.
        QCOMPARE(ziel.first(), QStringLiteral("index0"));
        QCOMPARE(ziel.mid(1), teile);
    }

    void textZerlegenHoechstens32767Teile()
    {
        QString text;
        for (int i = 0; i < 32767; ++i)
            text += QStringLiteral("a;");
        text += QStringLiteral("b");
        QStringList ziel;
        TextZerlegen(text, QStringLiteral(";"), ziel);
        // The text has 32768 parts, 32767 times "a" and a final "b". The part beyond the limit is
        // dropped, which is why the last entry is "a". One is taken off the size for index 0,
        // which exists even though the list came in empty.
        QCOMPARE(ziel.size() - 1, 32767);
        QCOMPARE(ziel.last(), QStringLiteral("a"));
    }

    void textErsetzen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("suche");
        QTest::addColumn<QString>("ersatz");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("Gross/klein") << "ab AB aB" << "ab" << "X" << "X X X";
        // The search goes on behind the inserted text. Each of the two letters is replaced once,
        // giving four; searching the replacement again would never end.
        QTest::newRow("hinter dem Ersatz weiter") << "aa" << "a" << "aa" << "aaaa";
        QTest::newRow("nicht gefunden") << "Kunden" << "x" << "y" << "Kunden";
        // An empty search text matches nothing and leaves the input as it is.
        QTest::newRow("leere Suche") << "abc" << "" << "y" << "abc";
        // The NUL is built from QChar(0) because a plain C string would end at it and cut the
        // expected text to "a".
        QTest::newRow("Pipe zu NUL") << "a|b" << "|" << QString(QChar(0)) << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    }
    void textErsetzen()
    {
        QFETCH(QString, text);
        QFETCH(QString, suche);
        QFETCH(QString, ersatz);
        QFETCH(QString, ergebnis);
        // The replacement is made in the variant that is passed in, so the result is read from
        // there.
        QVariant wert(text);
        TextErsetzen(wert, suche, ersatz);
        QCOMPARE(wert.toString(), ergebnis);
    }

    void textErsetzenLaesstNullUndTypen()
    {
        QVariant null = NullWert();
        TextErsetzen(null, QStringLiteral("a"), QStringLiteral("b"));
        QVERIFY(IstNull(null));
        QVariant zahl(42);
        TextErsetzen(zahl, QStringLiteral("x"), QStringLiteral("y"));
        // Without a hit the value is not rewritten as text: the number keeps its integer type.
        QCOMPARE(zahl.typeId(), int(QMetaType::Int));
        // With a hit the number is treated as its text: "42" becomes the string "52" and is no
        // longer an integer.
        TextErsetzen(zahl, QStringLiteral("4"), QStringLiteral("5"));
        QCOMPARE(zahl, QVariant(QStringLiteral("52")));
    }

    void nullUndLeer()
    {
        // NullAlsNull() turns just the database Null into 0, while an empty string and an unset
        // variant pass through. LeerAlsNull() turns all three into 0.
        QCOMPARE(NullAlsNull(NullWert()), QVariant(qint16(0)));
        QCOMPARE(NullAlsNull(QVariant(QString())), QVariant(QString()));
        QVERIFY(IstEmpty(NullAlsNull(QVariant())));
        QCOMPARE(LeerAlsNull(QVariant(QString())), QVariant(qint16(0)));
        QCOMPARE(LeerAlsNull(QVariant()), QVariant(qint16(0)));
        QCOMPARE(LeerAlsNull(NullWert()), QVariant(qint16(0)));
        QCOMPARE(LeerAlsNull(QVariant(0.0)), QVariant(0.0));
        // A single space counts as content and is kept.
        QCOMPARE(LeerAlsNull(QVariant(QStringLiteral(" "))), QVariant(QStringLiteral(" ")));
    }

    void pfade_data()
    {
        // The first column names the function that pfade() is to call, so that one table can serve
        // the whole family of path and name functions.
        QTest::addColumn<QString>("funktion");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("Ordner") << "PfadVonDatei" << "/home/anna/Daten/Kunden.mdb" << "/home/anna/Daten/";
        // With no slash in the path, the colon ends the folder part; the closing slash is then
        // added to it.
        QTest::newRow("Ordner mit :") << "PfadVonDatei" << "C:Kunden.mdb" << "C:/";
        QTest::newRow("Ordner bloßer Name") << "PfadVonDatei" << "Kunden.mdb" << "/opt/datora/";
        QTest::newRow("Name") << "DateinameVonPfad" << "/home/anna/Kunden.mdb" << "Kunden.mdb";
        // A bare name gives an empty result here and not the name itself. DateinameOhneEndung()
        // does the same, whereas PfadVonDatei() answers with the program folder.
        QTest::newRow("Name ohne Ordner") << "DateinameVonPfad" << "Kunden.mdb" << "";
        QTest::newRow("ohne Endung") << "DateinameOhneEndung" << "/home/anna/Kunden.mdb" << "Kunden";
        QTest::newRow("ohne Endung mit Ordner") << "DateinameOhneEndungOrdner" << "/home/anna/Kunden.mdb" << "/home/anna/Kunden";
        QTest::newRow("ohne Endung bloßer Name") << "DateinameOhneEndung" << "Kunden.mdb" << "";
        QTest::newRow("Punkt im Ordner") << "DateinameOhneEndungOrdner" << "/home/a.b/Kunden" << "/home/a";
        QTest::newRow("Schrägstrich") << "PfadMitBackslash" << "/home/anna" << "/home/anna/";
        QTest::newRow("Schrägstrich da") << "PfadMitBackslash" << "/home/anna/" << "/home/anna/";
        // The empty path becomes the root folder, so a caller that means "no folder" has to test
        // for it beforehand.
        QTest::newRow("Schrägstrich leer") << "PfadMitBackslash" << "" << "/";
        QTest::newRow("Klammern") << "NameInKlammern" << "Kunden Nr" << "[Kunden Nr]";
        QTest::newRow("Klammern leer") << "NameInKlammern" << "" << "";
        // With a table in front, only the field part gets brackets. A name standing alone gets
        // them if it contains a space, so "Name" stays bare two rows below.
        QTest::newRow("Feld mit Tabelle") << "FeldnameInKlammern" << "Kunden.Name" << "Kunden.[Name]";
        QTest::newRow("Feld mit Leerzeichen") << "FeldnameInKlammern" << "Kunden Nr" << "[Kunden Nr]";
        QTest::newRow("Feld schlicht") << "FeldnameInKlammern" << "Name" << "Name";
        QTest::newRow("NUL") << "BisNullzeichen" << QStringLiteral("abc") + QChar(0) + QStringLiteral("def") << "abc";
    }
    void pfade()
    {
        QFETCH(QString, funktion);
        QFETCH(QString, eingabe);
        QFETCH(QString, ergebnis);
        // A name that matches no branch leaves r empty. A new function therefore needs a branch
        // here as well as its rows in the table.
        QString r;
        if (funktion == QStringLiteral("PfadVonDatei")) r = PfadVonDatei(eingabe);
        else if (funktion == QStringLiteral("DateinameVonPfad")) r = DateinameVonPfad(eingabe);
        else if (funktion == QStringLiteral("DateinameOhneEndung")) r = DateinameOhneEndung(eingabe, false);
        else if (funktion == QStringLiteral("DateinameOhneEndungOrdner")) r = DateinameOhneEndung(eingabe, true);
        else if (funktion == QStringLiteral("PfadMitBackslash")) r = PfadMitBackslash(eingabe);
        else if (funktion == QStringLiteral("NameInKlammern")) r = NameInKlammern(eingabe);
        else if (funktion == QStringLiteral("FeldnameInKlammern")) r = FeldnameInKlammern(eingabe);
        else if (funktion == QStringLiteral("BisNullzeichen")) r = BisNullzeichen(eingabe);
        QCOMPARE(r, ergebnis);
        // The optional second argument takes the place of the program folder for a bare name and
        // is given its closing slash.
        QCOMPARE(PfadVonDatei(QStringLiteral("Kunden.mdb"), QStringLiteral("/srv/Ablage")), QStringLiteral("/srv/Ablage/"));
    }

    void dateiVorhanden()
    {
        // The capitals matter: the pattern "*.mdb" below has to find this file, so wildcards are
        // matched without regard to case.
        datei(QStringLiteral("Kunden.MDB"));
        QVERIFY(DateiVorhanden(m_ordner.filePath(QStringLiteral("Kunden.MDB"))));
        // An existing folder does not count as a file, and neither does an empty path.
        QVERIFY(!DateiVorhanden(m_ordner.path()));
        QVERIFY(!DateiVorhanden(QString()));
        QVERIFY(!DateiVorhanden(m_ordner.filePath(QStringLiteral("fehlt.mdb"))));
        QVERIFY(DateiVorhanden(m_ordner.filePath(QStringLiteral("*.mdb"))));
        QVERIFY(!DateiVorhanden(m_ordner.filePath(QStringLiteral("*.dbf"))));
    }

    void hochzaehlenText_data()
    {
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("nachher");
        // Counting starts at the last character and carries to the left: a 9 becomes 0 and passes
        // the carry on, so "0009" turns into "0010".
        QTest::newRow("0001") << "OhneNamen0001" << "OhneNamen0002";
        QTest::newRow("0009") << "OhneNamen0009" << "OhneNamen0010";
        // The carry also reaches letters. The four nines become zeros and the "n" before them is
        // raised to "o".
        QTest::newRow("9999") << "OhneNamen9999" << "OhneNameo0000";
        // Characters such as "-" and "." stay as they are and hand the carry on to the next digit
        // or letter: "A-99" gives "B-00".
        QTest::newRow("A-99") << "A-99" << "B-00";
        QTest::newRow("9.9") << "9.9" << "0.0";
        // A carry out of the first character is lost. The text keeps its length, so "99" starts
        // again at "00".
        QTest::newRow("99") << "99" << "00";
        // A small z starts again at "0" and carries, as the next row shows with "az" becoming
        // "b0".
        QTest::newRow("z") << "z" << "0";
        QTest::newRow("az") << "az" << "b0";
        // A capital Z is simply raised to the next character code and does not carry, unlike the
        // small z.
        QTest::newRow("Z") << "Z" << "[";
        QTest::newRow("Umlaut trägt") << "a\u00e4" << "b0";
        QTest::newRow("nur Trenner") << "-/" << "-/";
        QTest::newRow("leer") << "" << "";
    }
    void hochzaehlenText()
    {
        QFETCH(QString, vorher);
        QFETCH(QString, nachher);
        QVariant wert(vorher);
        // The new value is both returned and stored in the variant passed in, hence the two
        // comparisons.
        QCOMPARE(WertHochzaehlen(wert, false), QVariant(nachher));
        QCOMPARE(wert, QVariant(nachher));
    }

    void hochzaehlenZahlen()
    {
        QVariant i(41);
        QCOMPARE(WertHochzaehlen(i, false), QVariant(42));
        // The largest 16-bit value: counting goes on in a wider type instead of overflowing.
        QVariant kurz(qint16(32767));
        QCOMPARE(WertHochzaehlen(kurz, false), QVariant(32768));
        QVariant text(QStringLiteral("0041"));
        QCOMPARE(WertHochzaehlen(text, false), QVariant(QStringLiteral("0042")));
        // Has to be set again, because the call above has already counted the variant itself up to
        // "0042".
        text = QStringLiteral("0041");
        // With the flag set, text that reads as a number is counted as one: the result is 42.0,
        // and the leading zeros are gone.
        QCOMPARE(WertHochzaehlen(text, true), QVariant(42.0));
        // Read in the user's locale: 3,5 is three and a half, with or without the flag.
        QVariant d(3.5);
        QCOMPARE(WertHochzaehlen(d, true), QVariant(4.5));
        d = 3.5;
        QCOMPARE(WertHochzaehlen(d, false), QVariant(4.5));
        QVariant deutsch(QStringLiteral("3,5"));
        QCOMPARE(WertHochzaehlen(deutsch, true), QVariant(4.5));
        // A date, a truth value and Null come back unchanged instead of being counted up.
        QVariant datum(QDate(2026, 12, 21));
        QCOMPARE(WertHochzaehlen(datum, true), QVariant(QDate(2026, 12, 21)));
        QVariant wahr(true);
        QCOMPARE(WertHochzaehlen(wahr, false), QVariant(true));
        QVariant null = NullWert();
        QVERIFY(IstNull(WertHochzaehlen(null, true)));
    }

    void definitionsTitel()
    {
        AnsiDateiSchreiben(m_ordner.filePath(QStringLiteral("a.TSK")), QStringLiteral("ZT-Tabelle:    Ums\u00e4tze 2003  \r\nSQL: x\r\n"));
        AnsiDateiSchreiben(m_ordner.filePath(QStringLiteral("b.TSK")), QStringLiteral("Titel: x\r\n"));
        AnsiDateiSchreiben(m_ordner.filePath(QStringLiteral("c.TSK")), QStringLiteral("\r\nZT-Tabelle: x\r\n"));
        // The label is found whatever its case, and the spaces on both sides of the title are cut.
        QCOMPARE(DefinitionsTitelLesen(m_ordner.filePath(QStringLiteral("a.TSK")), QStringLiteral("zt-tabelle:")), QStringLiteral("Ums\u00e4tze 2003"));
        // A readable first line that lacks the label means there is no title.
        QCOMPARE(DefinitionsTitelLesen(m_ordner.filePath(QStringLiteral("b.TSK")), QStringLiteral("ZT-Tabelle:")), QStringLiteral("kein Titel vorhanden"));
        // Only the first line is considered. Here it is empty, which counts as a read error
        // although the label follows in the second line; a missing file gives the same text.
        QCOMPARE(DefinitionsTitelLesen(m_ordner.filePath(QStringLiteral("c.TSK")), QStringLiteral("ZT-Tabelle:")), QStringLiteral("Fehler beim Lesen der Titelinformation"));
        QCOMPARE(DefinitionsTitelLesen(m_ordner.filePath(QStringLiteral("fehlt.TSK")), QStringLiteral("ZT-Tabelle:")), QStringLiteral("Fehler beim Lesen der Titelinformation"));
    }

    void definitionsdateiLesen()
    {
        AnsiDateiSchreiben(m_ordner.filePath(QStringLiteral("voll.MSK")), QStringLiteral("ZT-Maske: A\r\nGr\u00f6\u00dfe: 1\n"));
        // The text comes back as stored: the \r\n and the bare \n are both kept, and the umlauts
        // survive the ANSI encoding.
        QCOMPARE(DefinitionsdateiLesen(m_ordner.filePath(QStringLiteral("voll.MSK"))), QStringLiteral("ZT-Maske: A\r\nGr\u00f6\u00dfe: 1\n"));
        datei(QStringLiteral("leer.MSK"), QByteArray());
        Antwortskript s;
        // The expected dialog and its answer must be queued before the call that raises it. An
        // empty file counts as a failed read: the user gets a message and the caller an empty
        // text.
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Lesen der Definitionsdatei!\nDatei: ") + m_ordner.filePath(QStringLiteral("leer.MSK")));
        QCOMPARE(DefinitionsdateiLesen(m_ordner.filePath(QStringLiteral("leer.MSK"))), QString());
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
    }

    void neuerDateiname()
    {
        // The short name is what follows the marker, without the extension, whose case does not
        // matter here.
        QCOMPARE(NeuerDateiname(QStringLiteral("/home/a/Kunden_DATORA_Adressen.MSK"), QStringLiteral(".msk")), QStringLiteral("Adressen"));
        // Without a marker there is no short name to take over, and the counted default is given
        // instead.
        QCOMPARE(NeuerDateiname(QStringLiteral("/home/a/Kunden.MSK"), QStringLiteral(".MSK")), QStringLiteral("OhneNamen0001"));
        // A marker in the folder's or database's name does not change the short name.
        QCOMPARE(NeuerDateiname(QStringLiteral("/home/x_DATORA_y/Alt_DATORA_Kunden_DATORA_Liste.TSK"), QStringLiteral(".TSK")), QStringLiteral("Liste"));

        // With an empty path, the folder and the name of the current database decide which default
        // names are taken.
        gDatenbankPfad = m_ordner.filePath(QStringLiteral("Kunden.mdb"));
        QCOMPARE(NeuerDateiname(QString(), QStringLiteral(".MSK")), QStringLiteral("OhneNamen0001"));
        datei(QStringLiteral("Kunden_DATORA_OhneNamen0002.MSK"));
        // Number 0002 is taken, but the search starts at 0001, which is still free.
        QCOMPARE(NeuerDateiname(QString(), QStringLiteral(".MSK")), QStringLiteral("OhneNamen0001"));
        datei(QStringLiteral("Kunden_DATORA_OhneNamen0001.msk"));
        // Now 0001 and 0002 are both taken, so counting goes on to 0003. The file ending in small
        // letters counts as taken as well.
        QCOMPARE(NeuerDateiname(QString(), QStringLiteral(".MSK")), QStringLiteral("OhneNamen0003"));
        // Names are counted separately for each extension.
        QCOMPARE(NeuerDateiname(QString(), QStringLiteral(".TSK")), QStringLiteral("OhneNamen0001"));
        // init() does not reset this global, so it is emptied here for the slots that follow.
        gDatenbankPfad.clear();
    }

    void feldtypUndFilter()
    {
        QCOMPARE(FeldtypName(5), QStringLiteral("W\u00e4hrung"));
        // Numbers without a type name give "Unbekannt" rather than an empty text.
        QCOMPARE(FeldtypName(13), QStringLiteral("Unbekannt"));
        QCOMPARE(FeldtypName(14), QStringLiteral("Unbekannt"));
        QCOMPARE(FeldtypName(23), QStringLiteral("TimeStamp"));
        QCOMPARE(DateiFilter(0), QString());
        const QChar nul(0);
        QCOMPARE(DateiFilter(12), QStringLiteral("Excel 3.0 (*.XLS)") + nul + QStringLiteral("*.XLS"));
        // A filter is a chain of description and pattern, parted by NUL. The 28 pieces are 14
        // pairs, so the description of pair 13, counted from 0, stands at index 2 * 13 = 26.
        QCOMPARE(DateiFilter(-1).split(nul).size(), 28);
        QCOMPARE(DateiFilter(-1).split(nul).at(2 * 13), QStringLiteral("Excel 5.0/95 (*.XLS)"));
        QCOMPARE(DateiFilter(-2).split(nul).size(), 6);
    }

    void sqlSortierung_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("angehängt") << "SELECT * FROM [Kunden]" << "SELECT * FROM [Kunden] Order By [Name] DESC";
        // The old sort list is replaced as a whole, [Ort] and [PLZ] together, while the keyword
        // keeps the spelling it had.
        QTest::newRow("klein geschrieben") << "SELECT * FROM [Kunden] order by [Ort], [PLZ]" << "SELECT * FROM [Kunden] order by [Name] DESC";
        // The keyword inside brackets or quotes is a name or a text and not a clause, so the
        // sorting is appended at the end.
        QTest::newRow("im Namen") << "SELECT [Order By] FROM [Kunden]" << "SELECT [Order By] FROM [Kunden] Order By [Name] DESC";
        QTest::newRow("im Text") << "SELECT * FROM [K] WHERE a=' order by '" << "SELECT * FROM [K] WHERE a=' order by ' Order By [Name] DESC";
    }
    void sqlSortierung()
    {
        QFETCH(QString, sql);
        QFETCH(QString, ergebnis);
        QString ziel;
        QVERIFY(SqlSortierungSetzen(sql, ziel, QStringLiteral("Name"), QStringLiteral("DESC")));
        QCOMPARE(ziel, ergebnis);
    }

    void sqlZerlegen_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("ergebnis");
        // Everything between WHERE and ORDER BY is exchanged. The semicolon stays because it
        // belongs to the untouched sort clause.
        QTest::newRow("Bedingung ersetzt, Sortierung bleibt") << "SELECT * FROM [Kunden] WHERE x=1 ORDER BY [Name];" << "SELECT * FROM [Kunden] WHERE y=2 ORDER BY [Name];";
        // Without a sort clause the closing semicolon is dropped, and the result ends in a space
        // after the condition.
        QTest::newRow("ohne Bedingung") << "SELECT * FROM [Kunden];" << "SELECT * FROM [Kunden] WHERE y=2 ";
        QTest::newRow("Wort im Namen") << "SELECT * FROM [Nowhere] WHERE x=1" << "SELECT * FROM [Nowhere] WHERE y=2 ";
        QTest::newRow("Wort im Text") << "SELECT * FROM [K] WHERE a='where'" << "SELECT * FROM [K] WHERE y=2 ";
        // The condition inside the parentheses belongs to the subquery and is left alone; the
        // outer one is replaced.
        QTest::newRow("Unterabfrage") << "SELECT * FROM (SELECT * FROM [K] WHERE z=3) WHERE x=1" << "SELECT * FROM (SELECT * FROM [K] WHERE z=3) WHERE y=2 ";
        QTest::newRow("Datum") << "SELECT * FROM [K] WHERE d=#1/1/2000# order by d" << "SELECT * FROM [K] WHERE y=2 order by d";
    }
    void sqlZerlegen()
    {
        QFETCH(QString, sql);
        QFETCH(QString, ergebnis);
        QString ziel = QStringLiteral("unberührt");
        SqlZerlegen(sql, QStringLiteral("y=2"), ziel);
        QCOMPARE(ziel, ergebnis);
        // An empty statement has to leave the target as it was, and the preset text makes that
        // visible.
        ziel = QStringLiteral("unberührt");
        SqlZerlegen(QString(), QStringLiteral("y=2"), ziel);
        QCOMPARE(ziel, QStringLiteral("unberührt"));
    }

    void sortfeldKlammern_data()
    {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("ohne Leerzeichen") << "Kunden.Name" << "Kunden.Name";
        QTest::newRow("Leerzeichen") << "Kunden Nr" << "[Kunden Nr]";
        // "Kunden.Name" alone stays bare, but with a direction sign and a space in front, table
        // and field are each put in brackets.
        QTest::newRow("Richtung und Tabelle") << "+ Kunden.Name" << "+ [Kunden].[Name]";
        QTest::newRow("Tabelle mit Leerzeichen") << "Alte Kunden.Name" << "[Alte Kunden].[Name]";
    }
    void sortfeldKlammern()
    {
        QFETCH(QString, eintrag);
        QFETCH(QString, ergebnis);
        QCOMPARE(SortfeldKlammern(eintrag), ergebnis);
    }

    void zahlenformate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("dezimal");
        QTest::addColumn<QString>("tausender");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("waehrung");
        QTest::newRow("deutsch") << QLocale(QLocale::German, QLocale::Germany) << "," << "." << "dd.mm.yyyy" << "\u20ac";
        QTest::newRow("englisch") << QLocale(QLocale::English, QLocale::UnitedStates) << "." << "," << "m/d/yyyy" << "$";
    }
    void zahlenformate()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, dezimal);
        QFETCH(QString, tausender);
        QFETCH(QString, datum);
        QFETCH(QString, waehrung);
        // Replaces the German default from init(). It has to come before ZahlenformateAufbauen(),
        // whose results follow the default locale.
        QLocale::setDefault(locale);
        ZahlenformateAufbauen();
        // The global list outlives a row, so 13 entries in the second row also show that it is
        // rebuilt and not appended to.
        QCOMPARE(gZahlenformate.size(), 13);
        // The patterns use a comma for thousands and a dot for decimals in both locales. Just the
        // currency symbol in them changes; the user's own separators are kept in the globals
        // checked below.
        QCOMPARE(gZahlenformate[0], QStringLiteral("##,###,###,##0.00;-##,###,###,##0.00"));
        QCOMPARE(gZahlenformate[3], QStringLiteral("##,###,###,##0.00 ") + waehrung + QStringLiteral(";-##,###,###,##0.00 ") + waehrung);
        QCOMPARE(gZahlenformate[5], QStringLiteral("#,###,###,###,##0.00;-#,###,###,###,##0.00"));
        QCOMPARE(gZahlenformate[12], QStringLiteral("###,##0.000000000;-###,##0.000000000"));
        QCOMPARE(gDezimalTrenner, dezimal);
        QCOMPARE(gTausenderTrenner, tausender);
        QCOMPARE(gDatumsformat, datum);
        QCOMPARE(gWaehrungssymbol, waehrung);
    }

    void iniLesenDerProgrammIni()
    {
        // Expects the default, so no earlier slot may write this key: the configuration folder is
        // shared by the whole run.
        QCOMPARE(IniLesen(QStringLiteral("WebUpdate"), QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("0")), QStringLiteral("0"));
        PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("7"));
        // Section and key are found regardless of case, the umlaut included.
        QCOMPARE(IniLesen(QStringLiteral("webupdate"), QStringLiteral("AUTOPR\u00dcFUNG"), QStringLiteral("0")), QStringLiteral("7"));
    }

    void farben()
    {
        QCOMPARE(FarbeInRGB(0x00336699), quint32(0x00336699));
        const QColor knopf = QApplication::palette().color(QPalette::Active, QPalette::Button);
        // With the top bit set, the low byte selects a system colour, here the one for buttons.
        // The result is packed with red in the lowest byte, green shifted by 8 and blue by 16.
        QCOMPARE(FarbeInRGB(0x8000000F), quint32(knopf.red() | (knopf.green() << 8) | (knopf.blue() << 16)));
        // An index without a system colour gives black.
        QCOMPARE(FarbeInRGB(0x800000FF), quint32(0));
    }

    void tastentexte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ereignisse>("ereignisse");
        // A modifier encloses its key: Alt goes down first and comes up last.
        QTest::newRow("Alt+Down") << "%{Down}" << Ereignisse{ab(18), ab(40), auf(40), auf(18)};
        QTest::newRow("Delete") << "{Delete}" << tippen(46);
        // Spaces inside the braces and the case of the name do not matter.
        QTest::newRow("STRG") << "{ STRG }" << tippen(17);
        // A number after the name repeats the whole keystroke, press and release, that many times.
        QTest::newRow("DOWN 3") << "{DOWN 3}" << tippen(40) + tippen(40) + tippen(40);
        QTest::newRow("F16 2") << "{F16 2}" << tippen(127) + tippen(127);
        // Shift is pressed and released again for each character in the parentheses. The text
        // stays "a" as written, although Shift is down.
        QTest::newRow("Shift Klammer") << "+(ab)" << Ereignisse{ab(16), ab('A', "a"), auf('A', "a"), auf(16), ab(16), ab('B', "b"), auf('B', "b"), auf(16)};
        // A number alone is a character code. 65 is a capital A, so Shift is added and the text is
        // "A".
        QTest::newRow("Code 65") << "{65}" << Ereignisse{ab(16), ab('A', "A"), auf('A', "A"), auf(16)};
        QTest::newRow("Tilde") << "^~" << Ereignisse{ab(17), ab(13), auf(13), auf(17)};
        QTest::newRow("Zeichen") << "a1" << tippen('A', "a") + tippen('1', "1");
        QTest::newRow("leer") << "" << Ereignisse{};
        QTest::newRow("offene Klammer") << "{" << Ereignisse{};
        // A brace that is never closed drops the rest, but what stood before it is still sent.
        QTest::newRow("offen nach Taste") << "a{TAB" << tippen('A', "a");
        QTest::newRow("unbekannt") << "{NIX}b" << tippen('B', "b");
        // This key takes no count, so the whole group is skipped and sending goes on behind the
        // brace.
        QTest::newRow("gezählt ohne Zählung") << "{ALT 2}b" << tippen('B', "b");
        QTest::newRow("schließende Klammer") << "{}}x" << Ereignisse{ab(48, "}"), auf(48, "}")} + tippen('X', "x");
    }
    void tastentexte()
    {
        QFETCH(QString, text);
        QFETCH(Ereignisse, ereignisse);
        Ereignisse gesendet;
        TastenEmpfaengerSetzen([&gesendet](const TastenEreignis& e) { gesendet.append(e); });
        TastenSenden(text);
        // Unset before the first check: a failing QCOMPARE leaves the slot at once, and the
        // receiver would go on holding a reference to the destroyed list.
        TastenEmpfaengerSetzen({});
        if (QTest::currentDataTag() == QByteArray("schließende Klammer")) {
            // "}" is typed with AltGr on a German keyboard; what counts is the character.
            QCOMPARE(gesendet.size(), 4);
            QCOMPARE(gesendet[0].text, QStringLiteral("}"));
            QCOMPARE(gesendet.mid(2), ereignisse.mid(2));
            return;
        }
        QCOMPARE(gesendet, ereignisse);
    }

    void textSendenTipptInsFeld()
    {
        QLineEdit feld;
        feld.show();
        QApplication::setActiveWindow(&feld);
        feld.setFocus();
        // Simulated keys need a field with the focus in an active window, so the slot waits for
        // that before sending.
        QVERIFY(QTest::qWaitForWindowActive(&feld));
        TextSenden(QStringLiteral("Gr\u00f6\u00dfe 1"), 0);
        // Home and Del remove the leading G, then Shift with End selects the rest. Text and
        // selection must therefore be equal.
        TastenSenden(QStringLiteral("{HOME}{DEL}+{END}"));
        QCOMPARE(feld.text(), QStringLiteral("r\u00f6\u00dfe 1"));
        QCOMPARE(feld.selectedText(), QStringLiteral("r\u00f6\u00dfe 1"));
        TasteSenden(0, 0, 0);
        QVERIFY(!TabTasteSenden());
    }
};

// Provides the QApplication that the line edit and the palette need. The moc file is included
// below because the class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(TestProzeduren)
#include "tst_prozeduren.moc"
