// The backup window, its error texts and the backup entry, on real folders and archives
// (unzip as the independent reader), with message boxes answered by their script.
#include "Bedienung.h"
#include "BrantorAllgemein.h"
#include "SicherungGemeinsam.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "C1Tab.h"
#include "Sichern.h"
#include "ZTXPButton.h"
#include "ZipFehlertext.h"
#include "ZipLayer.h"
#include "ZipSicherung.h"
#include "Ruecksicherung.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using V = ZipFehlertextVariante;

namespace {

// WriteOnly truncates, so an existing file is replaced, and the file is closed when f goes out of
// scope, before the caller reads on. A failed QVERIFY leaves only this helper: the test is marked
// as failed but the calling function carries on.
void schreibe(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// A file that cannot be opened yields the marker "<fehlt>" instead of empty bytes, so a comparison
// can tell a missing file from an empty one.
QByteArray lies(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Walks the rows from top to bottom, so the names come in list order whatever order they were
// selected in, and can be compared with a fixed QStringList.
QStringList gewaehlt(QListWidget* l)
{
    QStringList namen;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected())
            namen << l->item(i)->text();
    return namen;
}

QStringList alle(QListWidget* l)
{
    QStringList namen;
    for (int i = 0; i < l->count(); ++i)
        namen << l->item(i)->text();
    return namen;
}

// Emits the signal directly instead of sending mouse events, so the enabled state has to be
// checked here; otherwise a test could start something the user cannot. The callers read the
// outcome straight after the call, so what the click starts must finish, message boxes included,
// before emit returns. Expected boxes are therefore scripted beforehand.
void klick(ZTXPButton* k)
{
    QVERIFY(k->Enabled());
    emit k->Click();
}

}  // namespace

// The window's buttons are reached by index: commask 0 closes or cancels, 1 starts the run, 2
// tests the archive, 3 repairs it and 4 chooses the folder. Among the sets of the restore,
// Sicherungssatz 0 is no set, 1 the main set and 2 the additional one.
class TestSicherung : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;
    // mDaten and mSicherung end in a slash, because the tests append bare file names to them. All
    // three lie inside mDir, which lives as long as the test object and removes everything at the
    // end.
    QString mDaten, mSicherung, mIni;

    // Both directions get the same folders, mask and INI file, so an archive written by the backup
    // window is found by the restore window under the same name.
    SichernArgumente argumente(bool sichern) const
    {
        SichernArgumente a;
        a.mAktuellesDatenlaufwerk = mDaten;
        a.mReportVerzeichnis = mDaten;
        a.mSichernFlag = sichern;
        a.mKommentar = QStringLiteral("Datensicherung Datora");
        a.mHauptDatei = mDaten + QStringLiteral("Kunden.mdb");
        const QString& d = mDaten;
        // The first ';' separates the sets: the patterns before it, joined by '|', make up the
        // main set, those after it the additional set. Each pattern carries the data folder in
        // front, since the window gets no other base for it from the mask.
        a.mSicherungsMaske = d + "*.MDB|" + d + "*.XLS|" + d + "*.DBF|" + d + "*.DB;" + d + "*.TSK;" + d + "*.MSK;" + d
                             + "*.LST;" + d + "*.CRD;" + d + "*.LBL";
        a.mZipDateiname = QStringLiteral("DatoraSicherung");
        a.mIniDatei = mIni;
        a.mIniAnwendung = QStringLiteral("Datora für Windows");
        a.mIniAbschnitt = QStringLiteral("Datensicherung");
        a.mMDIHeight = 9000;
        a.mMDIWidth = 12000;
        a.mHilfeContextId = sichern ? 145 : 150;
        return a;
    }

    // The options are handed over before show(). A test that depends on an INI value writes it
    // before calling this. The caller owns the window, so it is destroyed at the end of the
    // caller's scope.
    std::unique_ptr<ZipSicherung> fenster(bool sichern, bool mandanten = false, const QString& maske = QString())
    {
        auto w = std::make_unique<ZipSicherung>();
        w->SicherungOptionen(argumente(sichern), mandanten, false, maske);
        w->show();
        return w;
    }

    // The main set's archive holding the customers' database.
    QString hauptarchivMitKunden() const
    {
        // QVERIFY cannot be used in a function that returns a value. A failed Compress() is
        // therefore passed on as an empty path, which the callers check with isEmpty().
        datora::zip::ZipLayer zip;
        zip.ArchivePath = mSicherung + "DatoraSicherungHaupt.ZIP";
        zip.SourceFolder = mDaten;
        // Names in FileSpec are quoted and, when there are several, separated by a blank. They are
        // relative to SourceFolder.
        zip.FileSpec = QStringLiteral("\"Kunden.mdb\"");
        return zip.Compress() == 0 ? zip.ArchivePath : QString();
    }

private slots:
    void initTestCase()
    {
        // The expected texts contain German number grouping, such as "70.000" for 70000 bytes.
        // Without this the result would depend on the locale of the machine running the tests.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        mDaten = mDir.filePath(QStringLiteral("daten/"));
        mSicherung = mDir.filePath(QStringLiteral("sicherung/"));
        mIni = mDir.filePath(QStringLiteral("DATORA.INI"));
        QDir().mkpath(mDaten);
        QDir().mkpath(mSicherung);
    }

    // Qt Test calls this before each test function and each data row. Folders and INI file are
    // rebuilt from nothing, so archives, safety copies and settings of one test cannot reach the
    // next, and the tests can run singly or in another order.
    void init()
    {
        QDir(mDaten).removeRecursively();
        QDir(mSicherung).removeRecursively();
        QDir().mkpath(mDaten);
        QDir().mkpath(mSicherung);
        QFile::remove(mIni);
        // This is the one key present at the start. Tests rely on the others being absent, for
        // example to see the defaults.
        brantor::IniWertSchreiben(QStringLiteral("Datensicherung"), QStringLiteral("SicherungsLaufwerk"), mSicherung, mIni);
        // Seven files: four match the main set, two the additional set, and Notiz.txt matches no
        // pattern. The extensions mix upper and lower case on purpose of the check that "*.DBF"
        // also finds liste.dbf. A file added here changes the expected lists and the count of 7 in
        // fehlenderOrdnerFragt.
        schreibe(mDaten + "Kunden.mdb", QByteArray(70000, 'k'));
        schreibe(mDaten + "ALT.MDB", "alt");
        schreibe(mDaten + "liste.dbf", "dbf");
        schreibe(mDaten + "Paradox.db", "px");
        schreibe(mDaten + "Ansicht.TSK", "tsk");
        schreibe(mDaten + "Maske.msk", "msk");
        schreibe(mDaten + "Notiz.txt", "keine Sicherung");
    }

    // The same code can mean different things by direction: 9 is a cancelled run when compressing
    // but a missing archive when extracting. Rows therefore come in pairs that differ in variant
    // or direction. The variant travels as int, which needs no metatype registration.
    void fehlertexte_data()
    {
        QTest::addColumn<int>("variante");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("komprimieren");
        QTest::addColumn<QString>("text");
        const QString schreib = QStringLiteral("Fehler beim Schreiben in eine Datei. Wahrscheinlich ist der Datenträger voll.");
        QTest::newRow("350 Neu sichern") << int(V::ZipSicherungNeu) << 350 << true
                                         << schreib + "\rWenn der Datenträger kein Diskettenlaufwerk ist, stellen Sie dieses bitte als Sicherungslaufwerk ein.";
        QTest::newRow("350 Neu rück") << int(V::ZipSicherungNeu) << 350 << false << QStringLiteral("Schreibfehler in Ausgabedatei");
        QTest::newRow("350 ZipSicherung") << int(V::ZipSicherung) << 350 << true << schreib;
        QTest::newRow("14 ZipSicherung") << int(V::ZipSicherung) << 14 << true << schreib;
        // This row expects the archive path on a second line, the next one the same sentence
        // without it, so the two also pin down where the path is added.
        QTest::newRow("376 mit Pfad") << int(V::ZipSicherungNeu) << 376 << false
                                      << QStringLiteral("Die Datei ist keine gültige Zipdatei\r\n/s/A.ZIP");
        QTest::newRow("376 WebUpdate") << int(V::WebUpdate) << 376 << true << QStringLiteral("Die Datei ist keine gültige Zipdatei");
        QTest::newRow("346 beide") << int(V::ZipSicherung) << 346 << true << QStringLiteral("Nicht genügend Hauptspeicher");
        QTest::newRow("346 rück") << int(V::ZipSicherung) << 346 << false << QStringLiteral("Nicht genügend Hauptspeicher");
        QTest::newRow("9 sichern") << int(V::ZipSicherung) << 9 << true << QStringLiteral("Bearbeitung wurde abgebrochen");
        QTest::newRow("9 rück") << int(V::ZipSicherung) << 9 << false
                                << QStringLiteral("Die angegebenen Zipdateien wurden nicht gefunden\r\n/s/A.ZIP");
        QTest::newRow("6 eigener") << int(V::ZipSicherung) << 6 << true << QStringLiteral("Unbekannter Fehler beim Komprimieren (Nr. 6)");
        // The expected text is fetched from the ZIP layer itself, so a change of wording there
        // does not break this row; it checks that the layer's text is passed through.
        QTest::newRow("901 eigener") << int(V::WebUpdate) << 901 << false
                                     << datora::zip::ZipLayer::ExtractErrorText(datora::zip::UnzulaessigerName);
    }

    void fehlertexte()
    {
        QFETCH(int, variante);
        QFETCH(int, code);
        QFETCH(bool, komprimieren);
        QFETCH(QString, text);
        // The path is the same for all rows; rows whose text lacks it show that it is left out
        // there.
        QCOMPARE(ZipFehlertext(ZipFehlertextVariante(variante), code, komprimieren, QStringLiteral("/s/A.ZIP")), text);
    }

    // Every code the ZIP layer returns has a German text of its own in its direction.
    void jederCodeHatText()
    {
        // These lists are kept by hand. A code newly returned by the layer has to be added to the
        // list of its direction, or it goes unchecked.
        const QList<int> komprimieren = {2, 5, 9, 10, 11, 12, 13, 14, 15, 18, 103, 203, 341, 342, 376, 900};
        const QList<int> entpacken = {3, 9, 11, 50, 80, 81, 82, 99, 100, 203, 264, 342, 348, 349, 350, 367, 376, 900, 901, 902};
        // The fallback text begins with "Unbekannt", as in "Unbekannter Fehler beim Komprimieren
        // (Nr. 6)", so the prefix is enough to detect a code without a text. The number is passed
        // as the message to show which code failed.
        for (int c : komprimieren)
            QVERIFY2(!ZipFehlertext(V::ZipSicherung, c, true, "x").startsWith(QStringLiteral("Unbekannt")), qPrintable(QString::number(c)));
        for (int c : entpacken)
            QVERIFY2(!ZipFehlertext(V::ZipSicherung, c, false, "x").startsWith(QStringLiteral("Unbekannt")), qPrintable(QString::number(c)));
    }

    void produktUndFenster()
    {
        QCOMPARE(SicherungsProduktSuchen(QStringLiteral("Datora für Windows")).mandanten, false);
        QCOMPARE(SicherungsProduktSuchen(QStringLiteral("Datora für Windows")).code, QString());
        QCOMPARE(SicherungsProduktSuchen(QStringLiteral("mein orvelo")).code, QStringLiteral("ORVL"));
        QCOMPARE(SicherungsProduktSuchen(QStringLiteral("PENDRIX SALVANT")).code, QStringLiteral("SALV"));
        // A title that matches no product falls back to mandanten being true, unlike the first
        // title, which yields false and an empty code.
        QCOMPARE(SicherungsProduktSuchen(QStringLiteral("Sonstwas")).mandanten, true);
        const QString ab = QStringLiteral("Datensicherung");
        const QString k = QStringLiteral("SicherungmitAnfügeOption");
        // The key does not exist yet here, so this covers the missing value; the loop below covers
        // values that are present but count as off.
        QCOMPARE(SicherungsFensterWahl(mIni, ab), SicherungsFenster::ZipSicherung);
        for (const char* wert : {"", "0", "False", "nein"}) {
            brantor::IniWertSchreiben(ab, k, QString::fromLatin1(wert), mIni);
            QCOMPARE(SicherungsFensterWahl(mIni, ab), SicherungsFenster::ZipSicherung);
        }
        // -1 is how Visual Basic writes True as a number, so it has to count as on just like 1 and
        // "True".
        for (const char* wert : {"True", "-1", "1"}) {
            brantor::IniWertSchreiben(ab, k, QString::fromLatin1(wert), mIni);
            QCOMPARE(SicherungsFensterWahl(mIni, ab), SicherungsFenster::ZipSicherungNeu);
        }
    }

    void optionenAusIni()
    {
        const QString ab = QStringLiteral("Datensicherung");
        // The INI value names an archive file, not a folder. The window must cut it down to the
        // folder, or every archive name would later be appended to a file name.
        brantor::IniWertSchreiben(ab, QStringLiteral("SicherungsLaufwerk"), mSicherung + "DatoraSicherungHaupt.zip", mIni);
        // From "1,5" the spanning field takes the 1, and after closing the key reads just "1".
        brantor::IniWertSchreiben(ab, QStringLiteral("SichernOptionen"), QStringLiteral("1,5"), mIni);
        {
            auto w = fenster(true);
            QCOMPARE(w->sicherungsLaufwerk(), mSicherung);
            QCOMPARE(w->DiskAufteilung()->Value(), 1);
            QVERIFY(!w->DiskAufteilung()->isEnabled());   // spanning is not offered
            QCOMPARE(w->BackupKopie()->Value(), 1);        // the default of the restore option
            QCOMPARE(w->windowTitle(), QStringLiteral("Daten-Sicherung"));
            w->close();
        }
        // Read only after the block has closed and destroyed the window, so that the saved value
        // is seen.
        QCOMPARE(brantor::IniWertLesen(ab, QStringLiteral("SichernOptionen"), "", mIni).toString(), QStringLiteral("1"));
        // The default "-" coming back proves that the window did not create this key by itself.
        QCOMPARE(brantor::IniWertLesen(ab, QStringLiteral("ZusatzDateienMitSpeicherort"), "-", mIni).toString(), QStringLiteral("-"));
        // The old defaults become the home folder's backup folder.
        for (const char* alt : {"A:\\", "\\"}) {
            brantor::IniWertSchreiben(ab, QStringLiteral("SicherungsLaufwerk"), QString::fromLatin1(alt), mIni);
            auto w = fenster(true);
            QCOMPARE(w->sicherungsLaufwerk(), ZipSicherung::StandardSicherungsordner());
        }
    }

    void sicherungssaetze()
    {
        auto w = fenster(true);
        // Main set: the main file first, then the files of the database patterns; only the main
        // file preselected.
        QCOMPARE(alle(w->List1()), (QStringList{"Kunden.mdb", "ALT.MDB", "liste.dbf", "Paradox.db"}));
        QCOMPARE(gewaehlt(w->List1()), QStringList{"Kunden.mdb"});
        QCOMPARE(w->ByteAnzahl()->text(), QStringLiteral("Zu sichernde Bytes: 70.000"));
        QVERIFY(w->commask(1)->Enabled());
        QCOMPARE(w->Option1(0)->text(), QStringLiteral("Haupt-Daten"));
        QVERIFY(w->MandantenNr(0)->isHidden());
        // Choice 3 selects the whole main set, here all four files.
        w->MandantAuswahlClick(3);
        QCOMPARE(gewaehlt(w->List1()).size(), 4);
        // A selection of empty files only: no run.
        schreibe(mDaten + "leer.tsk", "");
        // Switching the set reads the folder again: leer.tsk was written after the window opened
        // and is listed all the same.
        w->Option1Click(1);
        QCOMPARE(alle(w->List1()), (QStringList{"Ansicht.TSK", "leer.tsk", "Maske.msk"}));
        QCOMPARE(gewaehlt(w->List1()).size(), 3);
        QVERIFY(!w->MandantAuswahl(2)->isEnabled());
        // Rows 0 and 2 go, leaving leer.tsk selected with 0 bytes. The start button thus depends
        // on the sum of bytes, not on the number of selected files.
        w->List1()->item(0)->setSelected(false);
        w->List1()->item(2)->setSelected(false);
        QCOMPARE(w->ByteAnzahl()->text(), QStringLiteral("Zu sichernde Bytes: 0"));
        QVERIFY(!w->commask(1)->Enabled());

        // Without a database (no data folder) nothing is listed, not even from "/".
        {
            // The patterns have no folder in front here, unlike those from argumente(), which is
            // the case that could end up listing some unrelated directory.
            SichernArgumente ohne = argumente(true);
            ohne.mAktuellesDatenlaufwerk.clear();
            ohne.mReportVerzeichnis.clear();
            ohne.mHauptDatei.clear();
            ohne.mSicherungsMaske = QStringLiteral("*.MDB|*.XLS;*.TSK");
            ZipSicherung leer;
            leer.SicherungOptionen(ohne, false, false, QString());
            leer.show();
            QCOMPARE(leer.List1()->count(), 0);
            QVERIFY(!leer.commask(1)->Enabled());
        }
        // Without the main file on disk it is not listed.
        QFile::remove(mDaten + "Kunden.mdb");
        // Changing back from the additional set makes the window look at the disk again, so the
        // deleted file is noticed without reopening.
        w->Option1Click(0);
        QVERIFY(!alle(w->List1()).contains("Kunden.mdb"));
    }

    void mandantenNummern()
    {
        // The pair 013 and 003 shows that the number is compared with all its digits: 3 must pick
        // ORVL003.MDB and not also ORVL013.MDB, which ends in the same digit.
        schreibe(mDaten + "ORVL013.MDB", "13");
        schreibe(mDaten + "ORVL003.MDB", "3");
        auto w = fenster(true, true, QStringLiteral("ORVL"));
        QCOMPARE(w->Option1(0)->text(), QStringLiteral("Mandanten-Daten"));
        w->MandantenNr(0)->setValue(3);
        QCOMPARE(gewaehlt(w->List1()), QStringList{"ORVL003.MDB"});
        // A number without a file clears the previous selection instead of keeping it, and with
        // nothing selected the run cannot be started.
        w->MandantenNr(0)->setValue(7);
        QCOMPARE(gewaehlt(w->List1()), QStringList());
        QVERIFY(!w->commask(1)->Enabled());
    }

    void sichernUndRuecksichern()
    {
        {
            // The block destroys the backup window before the restore window is opened on the same
            // folders.
            auto w = fenster(true);
            w->MandantAuswahlClick(3);
            klick(w->commask(1));
            QCOMPARE(w->StatusAnzeige()->text(), QStringLiteral("Sicherung beendet"));
            QCOMPARE(w->commask(0)->Caption(), QStringLiteral("Schließen"));
        }
        const QString archiv = mSicherung + "DatoraSicherungHaupt.ZIP";
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), archiv});
        // If unzip is not installed the process never starts and waitForFinished() returns false,
        // so the test fails here and is not skipped.
        QVERIFY(unzip.waitForFinished());
        QCOMPARE(unzip.exitCode(), 0);

        // The data change; the restore brings them back, with safety copies of what it replaces.
        schreibe(mDaten + "Kunden.mdb", "geändert");
        QFile::remove(mDaten + "ALT.MDB");
        auto w = fenster(false);
        QCOMPARE(w->windowTitle(), QStringLiteral("Rück-Sicherung"));
        QCOMPARE(w->commask(1)->Caption(), QStringLiteral("Rücksichern"));
        QVERIFY(!w->TabOne1()->TabEnabled(0));
        // Without a chosen set there is nothing to restore, so the start button stays off until
        // SicherungssatzClick has filled the list.
        QVERIFY(!w->commask(1)->Enabled());
        w->SicherungssatzClick(1);
        QCOMPARE(alle(w->List2()), (QStringList{"Kunden.mdb", "ALT.MDB", "liste.dbf", "Paradox.db"}));
        QCOMPARE(gewaehlt(w->List2()), QStringList{"Kunden.mdb"});
        QVERIFY(w->SicherungsInfo()->text().startsWith(QStringLiteral("Sicherungssatz: Haupt-Daten vom: ")));
        // In the restore window choice 1 takes all four entries; the checks below count on ALT.MDB
        // and the three others being restored.
        w->MandantAuswahlClick(1);
        {
            // Cancel at the question changes nothing.
            Antwortskript s;
            // The script is filled before the click because the box appears inside it. The text
            // need not be the whole message: further down the shorter "Rücksicherung jetzt" stands
            // for the same question.
            s.erwarte(QStringLiteral("MsgBox"), vbCancel, QStringLiteral("Rücksicherung jetzt durchführen?"));
            klick(w->commask(1));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QCOMPARE(lies(mDaten + "Kunden.mdb"), QByteArray("geändert"));
        }
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(w->StatusAnzeige()->text(), QStringLiteral("Rücksicherung beendet"));
        QCOMPARE(lies(mDaten + "Kunden.mdb"), QByteArray(70000, 'k'));
        QCOMPARE(lies(mDaten + "ALT.MDB"), QByteArray("alt"));
        // The safety copies of the run lie in a folder of their own.
        const QStringList laeufe = sicherung::Sicherheitskopien::laufordner(mDaten + "Backup");
        QCOMPARE(laeufe.size(), 1);
        const QString kopien = mDaten + "Backup/" + laeufe.first() + u'/';
        QCOMPARE(lies(kopien + "Kunden.mdb"), QByteArray("geändert"));
        QVERIFY(!QFileInfo::exists(kopien + "ALT.MDB"));   // it did not exist
        // Three copies: Kunden.mdb, liste.dbf and Paradox.db existed and were replaced, ALT.MDB
        // had been deleted. Hidden files are counted too, so a leftover temporary file would show
        // up.
        QCOMPARE(QDir(kopien).entryList(QDir::Files | QDir::Hidden).size(), 3);

        // A safety copy that cannot be made: that file is not restored, and the end says so.
        schreibe(mDaten + "Kunden.mdb", "wieder geändert");
        schreibe(mDaten + "liste.dbf", "auch geändert");
        QFile::remove(mDaten + "Paradox.db");
        // The folder from the first run has to go first, otherwise no plain file could be created
        // under its name. With a file called Backup in the way, the folder for the copies cannot
        // be made.
        QDir(mDaten + "Backup").removeRecursively();
        schreibe(mDaten + "Backup", "eine Datei, kein Ordner");
        // The same window and script are used again, and the four entries are still selected from
        // the first run.
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt"));
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(lies(mDaten + "Kunden.mdb"), QByteArray("wieder geändert"));
        QVERIFY(w->StatusAnzeige()->text().startsWith(QStringLiteral("Rücksicherung beendet mit Fehlern: ")));
        QVERIFY(w->StatusAnzeige()->text().contains(QStringLiteral("Kunden.mdb: Sicherheitskopie nicht erzeugt")));
        // The three are Kunden.mdb, ALT.MDB and liste.dbf. Paradox.db had nothing to preserve, so
        // the missing copy does not hold it back.
        QCOMPARE(w->letzteFehler().size(), 3);   // every file that exists; Paradox.db did not and came back
        QCOMPARE(lies(mDaten + "liste.dbf"), QByteArray("auch geändert"));
        QCOMPARE(lies(mDaten + "Paradox.db"), QByteArray("px"));
    }

    void fehlendesArchivUndPruefung()
    {
        auto w = fenster(false);
        {
            // No archive: the error question; Yes falls back to no set.
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Ein Fehler ist bei der Rück-Sicherung aufgetreten!"));
            w->SicherungssatzClick(1);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QVERIFY(w->Sicherungssatz(0)->isChecked());
            QVERIFY(!w->commask(2)->Enabled());
            // The box holds "\n" where ZipFehlertext returns "\r\n", so the line ends are
            // converted on the way to the message.
            QVERIFY(s.gezeigt().first().text.contains(QStringLiteral("Die angegebenen Zipdateien wurden nicht gefunden\n")
                                                      + mSicherung + "DatoraSicherungHaupt.ZIP"));
        }
        // The archive is made while the window is already open; the set is read from disk when it
        // is chosen, so no reopening is needed.
        datora::zip::ZipLayer zip;
        zip.ArchivePath = mSicherung + "DatoraSicherungZusatz.ZIP";
        zip.SourceFolder = mDaten;
        zip.FileSpec = QStringLiteral("\"Ansicht.TSK\" \"Maske.msk\"");
        QCOMPARE(zip.Compress(), 0);
        w->SicherungssatzClick(2);
        QCOMPARE(gewaehlt(w->List2()).size(), 2);
        QVERIFY(!w->MandantAuswahl(0)->isEnabled());
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("erfolgreich geprüft"));
        klick(w->commask(2));
        // Repair answered No: nothing happens.
        s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Reparatur jetzt starten?"));
        klick(w->commask(3));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // A damaged archive: the test says so; the repair mends it and keeps the original.
        QByteArray b = lies(zip.ArchivePath);
        // In a ZIP file the entries come before the directory, so indexOf finds the name in the
        // entry's local header. "Maske.msk" has nine characters, so offset 12 lies three bytes
        // past its end: the name stays intact and what follows it is damaged.
        b[b.indexOf("Maske.msk") + 12] = 'X';
        schreibe(zip.ArchivePath, b);
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Beim Prüfen wurden Fehler festgestellt! \n\nEin schwerwiegender Fehler"));
        klick(w->commask(2));
        // One click brings two boxes, the question and the result, so both are scripted in that
        // order. The second must name the file that keeps the damaged original.
        s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Reparatur jetzt starten?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("DatoraSicherungZusatz.defekt.ZIP"));
        klick(w->commask(3));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(w->commask(1)->Enabled());
        QVERIFY(!w->StatusAnzeige()->isVisible());
    }

    // An archive whose directory is damaged lists nothing; test and repair stay at hand, and the
    // repaired archive is read again. A temporary file a killed restore left is gone once the
    // window is open.
    void beschaedigtesArchivBleibtPruefbar()
    {
        const QString archiv = hauptarchivMitKunden();
        QVERIFY(!archiv.isEmpty());
        QByteArray b = lies(archiv);
        // The closing record of a ZIP directory is 22 bytes long when the archive has no comment.
        // Cutting it off leaves entries and directory data in place, but a reader no longer finds
        // where the directory starts, while the repair still has the entries to work from.
        b.chop(22);
        schreibe(archiv, b);
        // It has to exist before fenster() is called, since opening the window is what clears it
        // away.
        schreibe(mDaten + ".datora-entpacken-Kunden.mdb", "Rest");
        auto w = fenster(false);
        QVERIFY(!QFileInfo::exists(mDaten + ".datora-entpacken-Kunden.mdb"));
        Antwortskript s;
        // Answering No keeps the chosen set, so its archive can still be tested and repaired; Yes,
        // as in fehlendesArchivUndPruefung, goes back to no set.
        s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Ein Fehler ist bei der Rück-Sicherung aufgetreten!"));
        maus(w->Sicherungssatz(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(w->List2()->count(), 0);
        QCOMPARE(w->StatusAnzeige()->text(), QStringLiteral("Zip-Archiv wurde nicht erfolgreich eingelesen"));
        QVERIFY(w->commask(2)->Enabled());
        QVERIFY(w->commask(3)->Enabled());
        s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Reparatur jetzt starten?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("erfolgreich repariert"));
        maus(w->commask(3));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(alle(w->List2()), QStringList{"Kunden.mdb"});
        QVERIFY(w->commask(1)->Enabled());
    }

    // The restore list shows size and date beside each name; the percentage of the progress
    // bar stays readable where the fill lies under it.
    void listeUndFortschrittLesbar()
    {
        const QString archiv = hauptarchivMitKunden();
        QVERIFY(!archiv.isEmpty());
        // The time is taken from the source file and compared with the one listed from the
        // archive. ZIP's basic time field counts in steps of two seconds, which is why a format
        // ending at minutes suits the comparison.
        const QDateTime zeit = QFileInfo(mDaten + "Kunden.mdb").lastModified();
        auto w = fenster(false);
        maus(w->Sicherungssatz(1));
        QCOMPARE(w->List2()->count(), 1);
        QVERIFY(dynamic_cast<EintragAnzeige*>(w->List2()->itemDelegate()));
        QCOMPARE(EintragAnzeige::text(w->List2()->model()->index(0, 0)),
                 QStringLiteral("Kunden.mdb   (70.000 Bytes, ") + zeit.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + u')');
        // Size and date are added by the delegate for display only. The item text must stay the
        // bare name, because the tests, like gewaehlt() and alle(), work with it.
        QCOMPARE(w->List2()->item(0)->text(), QStringLiteral("Kunden.mdb"));

        QProgressBar* balken = w->Fortschritt();
        balken->resize(300, 24);
        // The value is high enough for the fill to pass the middle, where the percentage is drawn.
        balken->setValue(90);
        const QImage bild = balken->grab().toImage();
        int dunkel = 0;
        // Counts dark pixels in a band 40 columns wide around the centre, leaving out four rows at
        // the top and bottom so that the frame does not count. At 300 by 24 pixels that is 40
        // times 16, or 640 pixels, of which more than 10 must be darker than grey 90.
        for (int y = 4; y < bild.height() - 4; ++y)
            for (int x = bild.width() / 2 - 20; x < bild.width() / 2 + 20; ++x)
                if (qGray(bild.pixel(x, y)) < 90)
                    ++dunkel;
        QVERIFY2(dunkel > 10, qPrintable(QString::number(dunkel)));   // dark text in the middle of the fill
    }

    void ordnerWahl()
    {
        auto w = fenster(false);
        const QString neu = mDir.filePath(QStringLiteral("anders"));
        QDir().mkpath(neu);
        Antwortskript s;
        // The dialog returns a file that does not exist in that folder. The window uses just the
        // folder part, with a slash at the end, and drops the chosen set because it belonged to
        // the old folder.
        s.erwarte(QStringLiteral("mBrowseDialog"), neu + "/Alt.zip");
        klick(w->commask(4));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(w->sicherungsLaufwerk(), neu + u'/');
        QCOMPARE(w->Sicherungslaufwerk()->text(), neu + u'/');
        QVERIFY(w->Sicherungssatz(0)->isChecked());
        w->close();
        QCOMPARE(brantor::IniWertLesen(QStringLiteral("Datensicherung"), QStringLiteral("SicherungsLaufwerk"), "", mIni).toString(),
                 neu + u'/');
    }

    void fehlenderOrdnerFragt()
    {
        brantor::IniWertSchreiben(QStringLiteral("Datensicherung"), QStringLiteral("SicherungsLaufwerk"), QStringLiteral("E:\\Backup\\"), mIni);
        auto w = fenster(true);
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("ist nicht vorhanden"));
        // An empty answer stands for a cancelled folder dialog. The start button was still enabled
        // before, so the missing folder is noticed at the start of the run, not when the window
        // opens.
        s.erwarte(QStringLiteral("mBrowseDialog"), QString());
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(!w->StatusAnzeige()->isVisible());   // no run
        // Exactly the seven files from init(): the refused run left nothing behind in the data
        // folder.
        QCOMPARE(QDir(mDaten).entryList(QDir::Files).size(), 7);
    }

    void zusatzMitSpeicherorten()
    {
        brantor::IniWertSchreiben(QStringLiteral("Datensicherung"), QStringLiteral("ZusatzDateienMitSpeicherort"),
                                  QStringLiteral("True"), mIni);
        {
            auto w = fenster(true);
            QCOMPARE(w->Option1(1)->text(), QStringLiteral("Zusatz-Daten (mit Speicherorten)"));
            w->Option1Click(1);
            klick(w->commask(1));
            QCOMPARE(w->StatusAnzeige()->text(), QStringLiteral("Sicherung beendet"));
        }
        // An entry whose name matches none of the patterns has no folder: skipped and reported.
        schreibe(mDaten + "fremd.xyz", "fremd");
        datora::zip::ZipLayer zip;
        zip.ArchivePath = mSicherung + "DatoraSicherungZusatz.ZIP";
        zip.SourceFolder = mDaten;
        zip.FileSpec = QStringLiteral("\"fremd.xyz\"");
        // Compress() adds to the archive the window has just written and does not replace it; the
        // list below shows all three entries.
        QCOMPARE(zip.Compress(), 0);
        // Removed from disk so that its absence after the restore proves the entry was skipped.
        QFile::remove(mDaten + "fremd.xyz");
        schreibe(mDaten + "Ansicht.TSK", "geändert");
        auto w = fenster(false);
        w->SicherungssatzClick(2);
        QCOMPARE(gewaehlt(w->List2()), (QStringList{"Ansicht.TSK", "Maske.msk", "fremd.xyz"}));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt"));
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(lies(mDaten + "Ansicht.TSK"), QByteArray("tsk"));
        QVERIFY(!QFileInfo::exists(mDaten + "fremd.xyz"));
        // The whole text is compared, so fremd.xyz is the single error; the entries with a known
        // folder were restored in the same run.
        QCOMPARE(w->StatusAnzeige()->text(),
                 QStringLiteral("Rücksicherung beendet mit Fehlern: fremd.xyz: kein Verzeichnis zu dieser Datei, nicht zurückgesichert"));
    }

    void aufteilungWirdEinmalGemeldet()
    {
        brantor::IniWertSchreiben(QStringLiteral("Datensicherung"), QStringLiteral("SichernOptionen"), QStringLiteral("1"), mIni);
        auto w = fenster(true);
        Antwortskript s;
        // One box is scripted for two clicks: the first run announces the limit, the second goes
        // ahead without asking again.
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("mehrere Disketten wird nicht unterstützt"));
        klick(w->commask(1));
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(w->StatusAnzeige()->text(), QStringLiteral("Sicherung beendet"));
        w->close();
        // The setting survives the close even though the run did not follow it.
        QCOMPARE(brantor::IniWertLesen(QStringLiteral("Datensicherung"), QStringLiteral("SichernOptionen"), "", mIni).toString(),
                 QStringLiteral("1"));
    }

    void pruefungAbbrechen()
    {
        QByteArray gross(40 << 20, Qt::Uninitialized);
        // Each byte is written, which is why the array may start out uninitialised. Multiplying
        // and shifting scatters the values, giving the test of the archive real work for 40 MiB
        // instead of long runs of one byte.
        for (qsizetype i = 0; i < gross.size(); ++i)
            gross[i] = char((i * 2654435761u) >> 13);
        schreibe(mDaten + "Kunden.mdb", gross);
        datora::zip::ZipLayer zip;
        zip.ArchivePath = mSicherung + "DatoraSicherungHaupt.ZIP";
        zip.SourceFolder = mDaten;
        zip.FileSpec = QStringLiteral("\"Kunden.mdb\"");
        QCOMPARE(zip.Compress(), 0);
        auto w = fenster(false);
        w->SicherungssatzClick(1);
        // With nothing selected the start button is off before the test. Ending the test must
        // restore that state and not simply switch the buttons on.
        w->List2()->clearSelection();
        QVERIFY(!w->commask(1)->Enabled());
        // Queued before the click, because klick() does not return until the test is over. The
        // timer fires when the running test handles events, and commask(0) then acts as cancel;
        // afterwards its caption is "Schließen" again.
        QTimer::singleShot(0, w.get(), [&] { emit w->commask(0)->Click(); });
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Prüfung wurde abgebrochen."));
        klick(w->commask(2));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(!w->commask(1)->Enabled());   // still nothing selected
        QVERIFY(w->commask(2)->Enabled());
        QCOMPARE(w->commask(0)->Caption(), QStringLiteral("Schließen"));
    }

    void schliessenWaehrendDesLaufsBrichtNurAb()
    {
        QByteArray gross(48 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < gross.size(); i += 4096)
            gross[i] = char(i * 7919);
        schreibe(mDaten + "Kunden.mdb", gross);
        auto w = fenster(true);
        // An earlier archive stays as it was.
        schreibe(mSicherung + "DatoraSicherungHaupt.ZIP", QByteArray());
        datora::zip::ZipLayer zip;
        zip.ArchivePath = mSicherung + "DatoraSicherungHaupt.ZIP";
        QFile::remove(zip.ArchivePath);
        zip.SourceFolder = mDaten;
        zip.FileSpec = QStringLiteral("\"ALT.MDB\"");
        QCOMPARE(zip.Compress(), 0);
        // Kept byte for byte, to show that a cancelled run leaves the earlier archive untouched.
        const QByteArray vorher = lies(zip.ArchivePath);
        bool warOffen = false;
        // The 30 ms must fall inside the run, which the large file is there to stretch. If the
        // timer did not fire before klick() returns, warOffen would still be false and the check
        // below would fail.
        QTimer::singleShot(30, w.get(), [&] {
            w->close();
            warOffen = w->isVisible();
        });
        klick(w->commask(1));
        QVERIFY(warOffen);
        QVERIFY(w->isVisible());
        QCOMPARE(w->StatusAnzeige()->text(), QStringLiteral("Sicherung abgebrochen"));
        QCOMPARE(lies(zip.ArchivePath), vorher);
        // With no run going on, the same call really closes the window.
        w->close();
        QVERIFY(!w->isVisible());
    }
};

// Supplies main() with the application object and runs the private slots. The .moc include is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSicherung)
#include "tst_sicherung.moc"
