// The rules of the backup window with append option: categories, archive names, copy names,
// the "|" groups of the mask, the order of the list, the preselection and the change record.
#include "SicherungssatzRegeln.h"
#include "XArrayDB.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace sicherung;

namespace {

// Rows: name, time (day of February 2026), entry number.
struct Zeile {
    const char* name;
    int tag;
    int nummer;
};

// Builds a list as a restore would show it, with a time in spVom. Nothing is ticked yet, and each
// row has 100 bytes and the same folder, so sums and folders are easy to predict.
XArrayDB liste(std::initializer_list<Zeile> zeilen)
{
    // Rows from 0 to -1 mean an empty list with the columns 0 to 6; AppendRow() returns the index
    // of the new row.
    XArrayDB l(0, -1, 0, 6);
    for (const Zeile& z : zeilen) {
        const int r = l.AppendRow();
        l.setValue(r, spDatei, QString::fromUtf8(z.name));
        l.setValue(r, spVom, QDateTime(QDate(2026, 2, z.tag), QTime(10, 0)));
        l.setValue(r, spGroesse, 100);
        l.setValue(r, spEintrag, z.nummer);
        l.setValue(r, spSpeicherort, QStringLiteral("/daten/"));
    }
    return l;
}

// The ticked names in list order, so a comparison checks both the selection and the sorting.
QStringList gewaehlt(const XArrayDB& l)
{
    QStringList n;
    for (int r = 0; r <= l.UpperBound(1); ++r)
        if (l.Value(r, spAktion).toBool())
            n << l.Value(r, spDatei).toString();
    return n;
}

// All names, ticked or not, to check the order alone.
QStringList namen(const XArrayDB& l)
{
    QStringList n;
    for (int r = 0; r <= l.UpperBound(1); ++r)
        n << l.Value(r, spDatei).toString();
    return n;
}

}  // namespace

// Checks the rules without a window, mostly on lists built in memory by liste(). Sorting,
// preselection and unticking change the list they are given, so the steps within a test build on
// each other.
class TestSicherungsregeln : public QObject {
    Q_OBJECT
private slots:
    // Keeps the change records written by sicherungsstand() out of the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The category is found by comparing the whole pattern, ignoring case. After a "|" it may
    // carry a stricter pattern for the file names themselves.
    void kategorien_data()
    {
        QTest::addColumn<QString>("muster");
        QTest::addColumn<QString>("art");
        QTest::newRow("klein") << "orvl*.mdb" << "Mandant|ORVL###*.MDB";
        QTest::newRow("report") << "*.lst" << "Report";
        QTest::newRow("crp") << "*.CRP" << "Druckereinstellung";
        QTest::newRow("gliederung") << "GliederungOrvelo*.mdb" << "Gliederung";
        QTest::newRow("chg") << "*.chg" << "Menülayout";
        // Similar to the client pattern but not equal to it, so it gets no category.
        QTest::newRow("ganz verglichen") << "ORVL0*.MDB" << "";
        QTest::newRow("mdb") << "*.MDB" << "";
    }
    void kategorien()
    {
        QFETCH(QString, muster);
        QFETCH(QString, art);
        QCOMPARE(Kategorie(muster), art);
    }

    // The category of the pattern comes first, then the file's extension in either case. If
    // neither says anything, the entry number decides: 1 is main data, a higher one additional
    // data.
    void artJederZeile_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("text");
        // Just the part before the "|" is shown; the rest is the pattern for the names.
        QTest::newRow("Kategorie") << "Mandant|ORVL###*.MDB" << 1 << "ORVL001.MDB" << "Mandant";
        QTest::newRow("Datenbank") << "" << 1 << "Datora-Demo.mdb" << "Datenbank";
        QTest::newRow("Ansicht") << "" << 2 << "Kunden.TSK" << "Tabellenansicht";
        QTest::newRow("Maske") << "" << 2 << "Kunden.msk" << "Maske";
        QTest::newRow("Paradox") << "" << 1 << "Lager.db" << "Paradox-Tabelle";
        QTest::newRow("sonst Hauptdaten") << "" << 1 << "notiz.txt" << "Daten";
        QTest::newRow("sonst Zusatzdaten") << "" << 3 << "notiz.txt" << "Zusatzdaten";
    }
    void artJederZeile()
    {
        QFETCH(QString, art);
        QFETCH(int, nummer);
        QFETCH(QString, datei);
        QFETCH(QString, text);
        QCOMPARE(ArtText(art, nummer, datei), text);
    }

    // The mask is split at ";" into entries and each entry at "|" into patterns. Patterns of one
    // group share the entry's number, which decides between main and additional data.
    void maskeUndGruppen()
    {
        // The main program's first entry is a group of patterns: each is listed, none is lost.
        const Dateieintraege e = EintraegeAusMaske(QStringLiteral("/d/Kunden.mdb"),
                                                   QStringLiteral("/d/*.MDB|/d/*.XLS;*.lst;/r/orvl*.mdb;"),
                                                   QStringLiteral("/rep"));
        QCOMPARE(e.hauptName, QStringLiteral("Kunden.mdb"));
        // Four entries but five patterns: the group of two, *.lst, orvl*.mdb, and the empty one
        // after the last ";".
        QCOMPARE(e.anzahl, 4);
        QCOMPARE(e.muster.size(), 5);
        QCOMPARE(e.muster[0].muster, QStringLiteral("*.MDB"));
        QCOMPARE(e.muster[0].ordner, QStringLiteral("/d/"));
        QCOMPARE(e.muster[0].nummer, 1);
        QCOMPARE(e.muster[1].muster, QStringLiteral("*.XLS"));
        QCOMPARE(e.muster[1].nummer, 1);
        // A pattern without a folder gets the report folder, with the missing slash added.
        QCOMPARE(e.muster[2].ordner, QStringLiteral("/rep/"));
        QCOMPARE(e.muster[2].art, QStringLiteral("Report"));
        QCOMPARE(e.muster[3].art, QStringLiteral("Mandant|ORVL###*.MDB"));
        QCOMPARE(e.muster[4].muster, QString());   // a trailing ";" gives an empty entry
        // An empty mask gives one empty entry.
        QCOMPARE(EintraegeAusMaske(QString(), QString(), QStringLiteral("/r")).anzahl, 1);
    }

    // The name is the base, a word for the set and ".ZIP". The last argument replaces that word
    // for the main set alone, and without a set the name is empty.
    void archivnamen()
    {
        const QString b = QStringLiteral("DatoraSicherung");
        QCOMPARE(ZipDateinameErmitteln(b, satzAlles, QStringLiteral("Haupt")), QStringLiteral("DatoraSicherungAlles.ZIP"));
        QCOMPARE(ZipDateinameErmitteln(b, satzHaupt, QStringLiteral("Haupt")), QStringLiteral("DatoraSicherungHaupt.ZIP"));
        QCOMPARE(ZipDateinameErmitteln(b, satzHaupt, QStringLiteral("Mandanten")),
                 QStringLiteral("DatoraSicherungMandanten.ZIP"));
        QCOMPARE(ZipDateinameErmitteln(b, satzZusatz, QStringLiteral("Haupt")), QStringLiteral("DatoraSicherungZusatz.ZIP"));
        QCOMPARE(ZipDateinameErmitteln(b, satzKeiner, QStringLiteral("Haupt")), QString());
    }

    // A free name is used as it is; otherwise the copy gets the lowest number not yet in the
    // archive, comparing without regard to case.
    void kopienamen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("archiv");
        QTest::addColumn<QString>("anfuegen");
        QTest::newRow("neu") << "DATEN.MDB" << QStringList{"ANDERS.MDB"} << "DATEN.MDB";
        QTest::newRow("erste Kopie") << "DATEN.MDB" << QStringList{"daten.mdb"} << "DATEN_(Kopie_1).MDB";
        QTest::newRow("zweite") << "DATEN.MDB" << QStringList{"DATEN.MDB", "DATEN_(Kopie_1).MDB"} << "DATEN_(Kopie_2).MDB";
        // Copy 2 exists but copy 1 doesn't, so the gap is filled. A higher number thus doesn't
        // prove a newer copy, which is why times decide elsewhere.
        QTest::newRow("Lücke") << "DATEN.MDB" << QStringList{"DATEN.MDB", "DATEN_(Kopie_2).MDB"} << "DATEN_(Kopie_1).MDB";
    }
    void kopienamen()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, archiv);
        QFETCH(QString, anfuegen);
        const QString neu = AnfuegeName(name, archiv);
        QCOMPARE(neu, anfuegen);
        // The way back must give the original name, as a restore writes the copy under it.
        QCOMPARE(OriginalName(neu), name);
    }

    // "#" stands for one digit, "?" for one character and "*" for any run of them. Case is ignored
    // and the whole name has to fit, so *.DB doesn't take in KUNDEN.DBF.
    void musterMitZiffern()
    {
        QVERIFY(PasstZuMuster(QStringLiteral("ORVL001.mdb"), QStringLiteral("ORVL###*.MDB")));
        QVERIFY(!PasstZuMuster(QStringLiteral("ORVLX01.MDB"), QStringLiteral("ORVL###*.MDB")));
        QVERIFY(PasstZuMuster(QStringLiteral("A.B.LST"), QStringLiteral("*.lst")));
        QVERIFY(!PasstZuMuster(QStringLiteral("KUNDEN.DBF"), QStringLiteral("*.DB")));
        QVERIFY(PasstZuMuster(QStringLiteral("X1"), QStringLiteral("?#")));
        // Archive entries find their pattern through the name the copy stands for.
        const Dateieintraege e = EintraegeAusMaske(QString(), QStringLiteral("/d/ORVL*.MDB;/d/*.LST"), QStringLiteral("/"));
        // The copy suffix is removed first: ORVL001_(Kopie_3).MDB is looked up as ORVL001.MDB and
        // fits the first pattern.
        QCOMPARE(MusterFuerEintrag(e, QStringLiteral("ORVL001_(Kopie_3).MDB")), 0);
        QCOMPARE(MusterFuerEintrag(e, QStringLiteral("LISTE_(KOPIE_1).LST")), 1);
        // The mask's ORVL*.MDB would accept this name, but its category asks for three digits
        // after ORVL, so no pattern is found and the result is -1.
        QCOMPARE(MusterFuerEintrag(e, QStringLiteral("ORVLABC.MDB")), -1);
    }

    // Of several versions of a file just the newest by time is chosen. Copy 1 from 3 February wins
    // here over copy 2 from 2 February, so the copy number has no say.
    void kopierRegelNeuesteVersion()
    {
        XArrayDB l = liste({{"ADRESSEN_(Kopie_2).MDB", 2, 1}, {"ADR.MDB", 5, 1}, {"ADRESSEN.MDB", 1, 1},
                            {"ADRESSEN_(Kopie_1).MDB", 3, 1}, {"ADRESSEN.LST", 1, 2}});
        // Sorts by entry number first, then by name with the original ahead of its copies. The row
        // numbers used below rely on this order.
        ListeSortieren(l);
        QCOMPARE(namen(l), (QStringList{"ADR.MDB", "ADRESSEN.MDB", "ADRESSEN_(Kopie_1).MDB", "ADRESSEN_(Kopie_2).MDB",
                                        "ADRESSEN.LST"}));
        const Auswahl a = VorbelegungAnwenden(l, vbAlle, QString(), false, true);
        QCOMPARE(gewaehlt(l), (QStringList{"ADR.MDB", "ADRESSEN_(Kopie_1).MDB", "ADRESSEN.LST"}));
        QCOMPARE(a.dateien, 3);
        // Three ticked rows of 100 bytes each.
        QCOMPARE(a.bytes, 300);
        // Ticking the original unticks its copies, not ADR.MDB nor the .LST of another entry.
        l.setValue(1, spAktion, true);
        AndereVersionenAbwaehlen(l, 1);
        QCOMPARE(gewaehlt(l), (QStringList{"ADR.MDB", "ADRESSEN.MDB", "ADRESSEN.LST"}));
        // Equal times: the earlier row stays chosen.
        XArrayDB g = liste({{"X.MDB", 4, 1}, {"X_(Kopie_1).MDB", 4, 1}});
        VorbelegungAnwenden(g, vbAlle, QString(), false, true);
        QCOMPARE(gewaehlt(g), QStringList{"X.MDB"});
    }

    // The choices differ by entry number: 1 is main data, the higher ones additional data. The
    // current client is matched by file name, ignoring case.
    void vorbelegungen()
    {
        XArrayDB l = liste({{"KUNDEN.MDB", 1, 1}, {"LAGER.MDB", 1, 1}, {"A.LST", 1, 2}, {"B.INI", 1, 3}});
        const struct {
            int wahl;
            QStringList erwartet;
        } faelle[] = {
            {vbAlle, {"KUNDEN.MDB", "LAGER.MDB", "A.LST", "B.INI"}},
            {vbAktuellerMandant, {"KUNDEN.MDB"}},
            {vbAlleMandanten, {"KUNDEN.MDB", "LAGER.MDB"}},
            {vbZusatzdaten, {"A.LST", "B.INI"}},
            {vbKeine, {}},
        };
        // The same list is used throughout, so each choice must also clear the ticks of the one
        // before; vbKeine at the end leaves none.
        for (const auto& f : faelle) {
            VorbelegungAnwenden(l, f.wahl, QStringLiteral("kunden.mdb"), false, false);
            QCOMPARE(gewaehlt(l), f.erwartet);
        }
        // "Nur geänderte Dateien": the change column decides, whatever the choice.
        l.setValue(1, spVom, true);
        l.setValue(0, spVom, false);
        l.setValue(2, spVom, QVariant());
        l.setValue(3, spVom, false);
        VorbelegungAnwenden(l, vbAktuellerMandant, QStringLiteral("KUNDEN.MDB"), true, false);
        QCOMPARE(gewaehlt(l), QStringList{"LAGER.MDB"});
    }

    // Just ticked rows count, both for the double names and for the folders. A double name is
    // given once, and folders come in list order without repeats.
    void doppelteNamenUndOrdner()
    {
        XArrayDB l = liste({{"A.INI", 1, 2}, {"A.INI", 1, 3}, {"B.INI", 1, 3}});
        l.setValue(1, spSpeicherort, QStringLiteral("/anders/"));
        VorbelegungAnwenden(l, vbAlle, QString(), false, false);
        QCOMPARE(DoppelteNamen(l), QStringList{"A.INI"});
        QCOMPARE(GewaehlteOrdner(l), (QStringList{"/daten/", "/anders/"}));
        // Unticking one of the two A.INI rows resolves the clash.
        l.setValue(1, spAktion, false);
        QVERIFY(DoppelteNamen(l).isEmpty());
    }

    // Each check creates a new Sicherungsstand, so the result comes from the stored record and not
    // from memory. A file without a record counts as changed.
    void sicherungsstand()
    {
        QTemporaryDir d;
        const QString pfad = d.path() + QStringLiteral("/K.MDB");
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("eins");
        f.close();
        const auto rechte = QFile::permissions(pfad);
        QVERIFY(Sicherungsstand(d.path()).geaendert(QStringLiteral("K.MDB")));
        QVERIFY(Sicherungsstand(d.path()).merken({QStringLiteral("K.MDB")}));
        // The folder with and without its trailing slash must lead to the same record.
        QVERIFY(!Sicherungsstand(d.path() + u'/').geaendert(QStringLiteral("K.MDB")));
        // Remembering a file must not alter its permissions.
        QCOMPARE(QFile::permissions(pfad), rechte);
        QVERIFY(f.open(QIODevice::Append));
        f.write("zwei");
        f.close();
        QVERIFY(Sicherungsstand(d.path()).geaendert(QStringLiteral("K.MDB")));
        // Listing marks the changed files only.
        XArrayDB l(0, -1, 0, 6);
        // Fills an empty list from the folder; *.mdb finds K.MDB regardless of case.
        DateienAufnehmen(l, Dateimuster{d.path() + u'/', QStringLiteral("*.mdb"), QString(), 1});
        QCOMPARE(l.Count(1), 1);
        QCOMPARE(l.Value(0, spVom).toBool(), true);
        // "eins" and the appended "zwei" make 8 bytes.
        QCOMPARE(l.Value(0, spGroesse).toLongLong(), 8);
        // The record is not part of the temporary folder and would remain after the test.
        QFile::remove(Sicherungsstand(d.path()).datei());
    }
};

// No window is opened here, so the main function without a GUI application is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(TestSicherungsregeln)
#include "tst_sicherungsregeln.moc"
