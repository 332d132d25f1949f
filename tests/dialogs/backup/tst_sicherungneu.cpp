// The backup window with the append option on real folders and archives: appending numbered
// copies, restoring the newest copy under the original name, "Nur geänderte Dateien", the INI
// keys of each mode, refused runs, Esc and errors during a restore, with message boxes answered
// by their script.
#include "Bedienung.h"
#include "BrantorAllgemein.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "Ruecksicherung.h"
#include "SicherungssatzRegeln.h"
#include "TDBGrid.h"
#include "ZTXPButton.h"
#include "ZipLayer.h"
#include "ZipSicherungNeu.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using datora::zip::ZipLayer;
using namespace sicherung;

namespace {

// Replaces the whole file, since WriteOnly truncates. The folder must already exist. A failed
// QVERIFY leaves just this helper, so the failure is recorded but the calling test goes on.
void schreibe(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Returns the marker "<fehlt>" when the file can't be opened, so a comparison with the expected
// content fails with a readable value. An empty file gives an empty array and stays distinct from
// a missing one.
QByteArray lies(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Unpacks the entry into a temporary folder and reads it there, so a test can look into an archive
// without touching its own folders. The result is read before the temporary folder is removed on
// return.
QByteArray eintragLesen(const QString& archiv, const QString& eintrag)
{
    QTemporaryDir d;
    ZipLayer z;
    z.ArchivePath = archiv;
    // Extraction needs just ArchivePath here, with no Open before it; a result other than 0 counts
    // as a missing entry.
    if (z.ExtractEntryTo(eintrag, d.filePath(QStringLiteral("x"))) != 0)
        return "<fehlt>";
    return lies(d.filePath(QStringLiteral("x")));
}

// An archive of (entry name, content, time).
struct Eintrag {
    QString name;
    QByteArray inhalt;
    QDateTime zeit;
};
// Writes each content to a temporary file first, because ZipLayer adds files rather than bytes. An
// empty list is allowed and leaves an archive without entries.
void archivAnlegen(const QString& archiv, const QList<Eintrag>& eintraege)
{
    QTemporaryDir d;
    ZipLayer z;
    z.ArchivePath = archiv;
    QCOMPARE(z.Open(), 0);
    for (int i = 0; i < eintraege.size(); ++i) {
        // Sources are named by their index, so entry names that differ in case alone, or that the
        // file system would refuse, can't clash here.
        const QString quelle = d.filePath(QString::number(i));
        schreibe(quelle, eintraege[i].inhalt);
        QCOMPARE(z.AddFileAs(quelle, eintraege[i].name, eintraege[i].zeit), 0);
    }
    // The temporary sources still exist at this point, as their folder is removed when the
    // function returns.
    QCOMPARE(z.Close(), 0);
}

// Collects the file names of the ticked rows in list order. Rows count from 0 and an empty list
// has the upper bound -1, so the loop then doesn't run.
QStringList gewaehlteNamen(const XArrayDB& l)
{
    QStringList n;
    for (int r = 0; r <= l.UpperBound(1); ++r)
        if (l.Value(r, spAktion).toBool())
            n << l.Value(r, spDatei).toString();
    return n;
}

// Sends the button's Click signal directly, without a mouse event. The handler runs to its end
// before this returns, so message boxes must be scripted beforehand.
void klick(ZTXPButton* k)
{
    // Emitting a signal pays no heed to the button's state. Without this check a disabled button
    // would still start its action and the test would pass wrongly.
    QVERIFY(k->Enabled());
    emit k->Click();
}

}  // namespace

// Every test shares one temporary folder tree and one INI file, which init() empties before each
// of them. A test then lays out files, an archive and INI values, opens the window through
// fenster(), and checks folders and archive after the run. That order matters, as the window takes
// up its settings and the state of the folders when it opens.
class TestSicherungNeu : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;
    QString mDaten, mZusatz, mSicherung, mIni;
    const QString ab = QStringLiteral("Datensicherung");

    // Builds the start arguments a calling program would hand over. The data folder also serves as
    // the report folder.
    SichernArgumente argumente(bool sichern, const QString& maske) const
    {
        SichernArgumente a;
        a.mAktuellesDatenlaufwerk = mDaten;
        a.mReportVerzeichnis = mDaten;
        a.mSichernFlag = sichern;
        a.mHauptDatei = mDaten + QStringLiteral("DATEN.MDB");
        a.mSicherungsMaske = maske;
        // Base of the archive names; archiv() and the expected file names in the tests repeat it
        // and must change along with it.
        a.mZipDateiname = QStringLiteral("DatoraSicherung");
        a.mIniDatei = mIni;
        a.mIniAnwendung = QStringLiteral("Datora für Windows");
        // The same section is used by the tests when they prepare or read INI values.
        a.mIniAbschnitt = ab;
        a.mMDIHeight = 9000;
        a.mMDIWidth = 12000;
        return a;
    }

    // Opens a shown window for a backup (true) or a restore (false). The default mask has two
    // entries: *.MDB in the data folder is the main data, *.LST in the other folder the additional
    // data. INI values must be written before this call.
    std::unique_ptr<ZipSicherungNeu> fenster(bool sichern, const QString& maske = QString())
    {
        auto w = std::make_unique<ZipSicherungNeu>();
        w->SicherungOptionen(argumente(sichern, maske.isEmpty() ? mDaten + QStringLiteral("*.MDB;") + mZusatz
                                                                      + QStringLiteral("*.LST")
                                                                : maske),
                             false);
        w->show();
        return w;
    }

    // The change records of this test's folders only: other tests keep theirs in the same place
    // and may be writing them at this moment.
    void eigeneSicherungsstaendeLoeschen() const
    {
        const QDir ablage(Sicherungsstand::speicherort());
        for (const QString& name : ablage.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
            QFile f(ablage.filePath(name));
            // The first line of a record holds the folder it belongs to, so comparing its
            // beginning with the temporary path catches the records of both source folders.
            if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readLine()).startsWith(mDir.path())) {
                f.close();
                f.remove();
            }
        }
    }

    // The archive of the set satzAlles. The sets satzHaupt and satzZusatz use other file names, so
    // an archive placed here is found under satzAlles.
    QString archiv() const { return mSicherung + QStringLiteral("DatoraSicherungAlles.ZIP"); }

private slots:
    void initTestCase()
    {
        // Moves the standard paths to Qt's test locations, so that change records and settings of
        // a real installation stay untouched. It has to come before the first use of those paths.
        QStandardPaths::setTestModeEnabled(true);
        // The three folder names keep their trailing slash, because the tests append file names
        // and masks to them directly.
        mDaten = mDir.filePath(QStringLiteral("daten/"));
        mZusatz = mDir.filePath(QStringLiteral("zusatz/"));
        mSicherung = mDir.filePath(QStringLiteral("sicherung/"));
        mIni = mDir.filePath(QStringLiteral("DATORA.INI"));
    }

    // Gives every test empty folders and an INI file with just the backup folder in it, so all
    // other settings start from their defaults.
    void init()
    {
        for (const QString& d : {mDaten, mZusatz, mSicherung}) {
            // Removes whole trees, which also clears the folder that nurGeaenderteDateien() puts
            // in the archive's place.
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        // The folder paths are the same for every test. A record left from an earlier one could
        // make a newly written file count as unchanged and leave it unticked.
        eigeneSicherungsstaendeLoeschen();
        QFile::remove(mIni);
        brantor::IniWertSchreiben(ab, QStringLiteral("SicherungsLaufwerk"), mSicherung, mIni);
    }

    // The number of a new copy comes from the names in the archive alone. The data folder holds a
    // file of the user's with the very name the copy will get, and that file must be neither
    // overwritten nor packed.
    void hinzufuegenLegtKopieNurImArchivAn()
    {
        schreibe(mDaten + "DATEN.MDB", "neu");
        schreibe(mDaten + "DATEN_(Kopie_2).MDB", "vom Benutzer");
        const QDateTime alt(QDate(2026, 2, 1), QTime(8, 0));
        // The archive has the original and copy 1, so the next free name is DATEN_(Kopie_2).MDB.
        archivAnlegen(archiv(), {{"DATEN.MDB", "eins", alt}, {"DATEN_(Kopie_1).MDB", "zwei", alt.addDays(1)}});
        // The narrow mask keeps the user's file out of the list; *.MDB would select it as well.
        auto w = fenster(true, mDaten + QStringLiteral("DATEN.MDB"));
        QVERIFY(w->DateiGleich(1)->isChecked());
        QCOMPARE(gewaehlteNamen(w->Dateiliste()), QStringList{"DATEN.MDB"});
        // The DOS time field of a ZIP entry counts in steps of two seconds, so a fresh entry may
        // read slightly earlier than the clock did before the run.
        const QDateTime vorher = QDateTime::currentDateTime().addSecs(-2);
        // No answer is queued: appending is expected to run through without a message box.
        Antwortskript s;
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY2(w->letzteFehler().isEmpty(), qPrintable(w->letzteFehler().join(u'\n')));

        ZipLayer z;
        z.ArchivePath = archiv();
        const QList<datora::zip::ZipEintrag> e = z.Entries();
        QCOMPARE(e.size(), 3);
        // The new entry follows the two old ones, whose contents are checked below to be
        // unchanged.
        QCOMPARE(e[2].name, QStringLiteral("DATEN_(Kopie_2).MDB"));
        QVERIFY(e[2].zeit >= vorher);
        QCOMPARE(eintragLesen(archiv(), "DATEN_(Kopie_2).MDB"), QByteArray("neu"));
        QCOMPARE(eintragLesen(archiv(), "DATEN.MDB"), QByteArray("eins"));
        QCOMPARE(eintragLesen(archiv(), "DATEN_(Kopie_1).MDB"), QByteArray("zwei"));
        // Nothing was written into the data folder.
        QCOMPARE(QDir(mDaten).entryList(QDir::Files | QDir::Hidden), (QStringList{"DATEN.MDB", "DATEN_(Kopie_2).MDB"}));
        QCOMPARE(lies(mDaten + "DATEN_(Kopie_2).MDB"), QByteArray("vom Benutzer"));
        QVERIFY(w->StatusAnzeige()->text().contains(QStringLiteral("Gesamt-Archivgröße [DatoraSicherungAlles.ZIP]")));
    }

    void ueberschreibenErsetztDenEintrag()
    {
        schreibe(mDaten + "DATEN.MDB", "neu");
        // The entry is spelled in lower case while the file is in upper case. Both must count as
        // the same name, or the archive would end up with two entries.
        archivAnlegen(archiv(), {{"daten.mdb", "alt", QDateTime::currentDateTime()}});
        auto w = fenster(true);
        // Switches from appending, the default, to overwriting.
        w->DateiGleich(0)->click();
        klick(w->commask(1));
        ZipLayer z;
        z.ArchivePath = archiv();
        QCOMPARE(z.EntryNames().size(), 1);
        // Takes the name from the archive itself, so the test doesn't depend on which spelling
        // remains after the replacement.
        QCOMPARE(eintragLesen(archiv(), z.EntryNames().first()), QByteArray("neu"));
    }

    // Goes through the cycle of the change record: new files are ticked, a successful backup
    // clears the ticks, a changed file is ticked again, and a failed backup must not mark it as
    // saved.
    void nurGeaenderteDateien()
    {
        schreibe(mDaten + "DATEN.MDB", "eins");
        schreibe(mZusatz + "A.LST", "liste");
        // The record is kept apart from the files, so a backup must leave their permissions as
        // they were; this is compared after the run.
        const auto rechte = QFile::permissions(mDaten + "DATEN.MDB");
        auto w = fenster(true);
        QCOMPARE(w->NurGeaenderteDateien()->Value(), 1);
        QCOMPARE(gewaehlteNamen(w->Dateiliste()), (QStringList{"DATEN.MDB", "A.LST"}));
        klick(w->commask(1));
        QVERIFY(w->letzteFehler().isEmpty());
        // After the backup nothing is preselected until a file changes.
        QVERIFY(gewaehlteNamen(w->Dateiliste()).isEmpty());
        QVERIFY(!w->commask(1)->Enabled());
        QCOMPARE(QFile::permissions(mDaten + "DATEN.MDB"), rechte);
        schreibe(mZusatz + "A.LST", "liste, geändert");
        // Choosing the set again reads the folders anew and compares them with the record.
        w->SicherungssatzClick(satzAlles);
        QCOMPARE(gewaehlteNamen(w->Dateiliste()), QStringList{"A.LST"});

        // A failed backup (the archive's place is taken by a folder) leaves the files preselected.
        QVERIFY(QFile::remove(archiv()));
        // The folder gets a subfolder because an empty one could simply be removed or replaced; a
        // filled one makes writing the archive fail reliably.
        QVERIFY(QDir().mkpath(archiv() + QStringLiteral("/x")));
        Antwortskript s;
        // No means "don't abort", so the run goes on to its end and closes with the error summary
        // as the second box.
        s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Soll die Aktion abgebrochen werden?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("mit Fehlern beendet"));
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht() + w->StatusAnzeige()->text() + QDir(mSicherung).entryList().join(u' ')));
        QVERIFY(!w->letzteFehler().isEmpty());
        QCOMPARE(gewaehlteNamen(w->Dateiliste()), QStringList{"A.LST"});
    }

    // Entries in the archive carry no folder, so two files called A.LST would collide there. Both
    // are ticked, but the run is refused with a message naming the file before an archive is
    // created.
    void gleicheNamenAusZweiOrdnernWerdenAbgelehnt()
    {
        schreibe(mDaten + "A.LST", "daten");
        schreibe(mZusatz + "A.LST", "zusatz");
        auto w = fenster(true, mDaten + QStringLiteral("*.MDB;") + mDaten + QStringLiteral("*.LST;") + mZusatz
                                   + QStringLiteral("*.LST"));
        QCOMPARE(gewaehlteNamen(w->Dateiliste()).size(), 2);
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("A.LST"));
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(!QFileInfo::exists(archiv()));
    }

    // Each mode saves just its own keys when the window is closed with commask(0). The default "-"
    // in wert() shows a key that was not written.
    void iniSchluesselJeModus()
    {
        {
            // The inner block destroys the window before the INI file is read.
            auto w = fenster(true);
            klick(w->commask(0));
        }
        const auto wert = [&](const char* k) { return brantor::IniWertLesen(ab, QString::fromUtf8(k), "-", mIni).toString(); };
        // The key names contain umlauts, so wert() converts them from UTF-8 rather than treating
        // them as Latin-1.
        for (const char* k : {"SichernOptionen", "SichernArchivierung", "SichernNurGeänderteDateien", "SichernGleicheDateiNamen"})
            QVERIFY2(wert(k) != u"-", k);
        for (const char* k : {"RückSichernOptionen", "RückSichernArchivierung"})
            QCOMPARE(wert(k), QStringLiteral("-"));
        // Starts again with a single stored value, to show that it is read back and changes the
        // option from its default.
        QFile::remove(mIni);
        brantor::IniWertSchreiben(ab, QStringLiteral("SichernGleicheDateiNamen"), QStringLiteral("True"), mIni);
        {
            auto w = fenster(true);
            QVERIFY(w->DateiGleich(0)->isChecked());   // stored true: "Überschreiben"
            klick(w->commask(0));
        }
        QFile::remove(mIni);
        {
            auto w = fenster(false);
            // A restore starts with no set and no preselection, so the user has to choose the
            // archive first.
            QVERIFY(w->Sicherungssatz(satzKeiner)->isChecked());
            QVERIFY(w->Vorbelegung(vbKeine)->isChecked());
            QCOMPARE(w->commask(1)->Caption(), QStringLiteral("Rücksichern"));
            QCOMPARE(w->DiskAufteilungSicherungskopie()->Value(), 1);
            QVERIFY(w->StatusAnzeige()->text().contains(QStringLiteral("Bitte wählen Sie zuerst oben einen Sicherungssatz aus")));
            klick(w->commask(0));
        }
        QCOMPARE(wert("RückSichernOptionen"), QStringLiteral("1"));
        QCOMPARE(wert("RückSichernArchivierung"), QStringLiteral("1"));
        for (const char* k : {"SichernOptionen", "SichernArchivierung", "SichernNurGeänderteDateien", "SichernGleicheDateiNamen"})
            QCOMPARE(wert(k), QStringLiteral("-"));
    }

    // Three versions of DATEN.MDB lie in the archive, one day apart. Copy 2, dated 3 February, is
    // the newest: it alone is ticked and is written back as DATEN.MDB, after the present file went
    // into a safety copy.
    void ruecksicherungDerNeuestenKopie()
    {
        schreibe(mDaten + "DATEN.MDB", "jetzt");
        const QDateTime t(QDate(2026, 2, 1), QTime(8, 0));
        archivAnlegen(archiv(), {{"DATEN.MDB", "eins", t}, {"DATEN_(Kopie_1).MDB", "zwei", t.addDays(1)},
                                 {"DATEN_(Kopie_2).MDB", "drei", t.addDays(2)}, {"A.LST", "liste", t}});
        auto w = fenster(false);
        w->SicherungssatzClick(satzAlles);
        QCOMPARE(w->Dateiliste().Count(1), 4);
        // This choice covers the main data, so A.LST stays unticked although it is in the list.
        w->VorbelegungClick(vbAlleMandanten);
        QCOMPARE(gewaehlteNamen(w->Dateiliste()), QStringList{"DATEN_(Kopie_2).MDB"});
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Rücksicherung wurde ordnungsgemäß beendet."));
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(lies(mDaten + "DATEN.MDB"), QByteArray("drei"));
        const QStringList laeufe = Sicherheitskopien::laufordner(mDaten + "Backup");
        QCOMPARE(laeufe.size(), 1);
        // The safety copy lies in a folder for this run below Backup and holds the content from
        // before the restore.
        QCOMPARE(lies(mDaten + "Backup/" + laeufe.first() + "/DATEN.MDB"), QByteArray("jetzt"));
        // Files alone are listed, so the Backup folder doesn't appear. Neither the copy's archive
        // name nor a temporary file may be left over.
        QCOMPARE(QDir(mDaten).entryList(QDir::Files | QDir::Hidden), QStringList{"DATEN.MDB"});
        // A finished restore puts the window back to "no set" and empties the list; a further run
        // needs a new choice.
        QVERIFY(w->Sicherungssatz(satzKeiner)->isChecked());
        QCOMPARE(w->Dateiliste().Count(1), 0);
    }

    // Three runs in one window: refused at the question, stopped by Esc, and continued after an
    // error. The first two must leave the disk unchanged.
    void ruecksicherungAbgebrochenOderVerneint()
    {
        schreibe(mDaten + "DATEN.MDB", "jetzt");
        archivAnlegen(archiv(), {{"DATEN.MDB", "alt", QDateTime::currentDateTime()}, {"A.LST", "liste", QDateTime::currentDateTime()}});
        auto w = fenster(false);
        // Cancel at the question changes nothing.
        w->SicherungssatzClick(satzAlles);
        w->VorbelegungClick(vbAlle);
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbCancel, QStringLiteral("Rücksicherung jetzt durchführen?"));
            klick(w->commask(1));
            QVERIFY(s.erfuellt());
        }
        // Esc during the run: the run stops, the files stay as they were.
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Rücksicherung wurde nicht ordnungsgemäß beendet."));
            // The timer is set before the click because the click returns only when the run is
            // over. The key press arrives as soon as the run handles events.
            QTimer::singleShot(0, w.get(), [&] { QTest::keyClick(w.get(), Qt::Key_Escape); });
            klick(w->commask(1));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QCOMPARE(lies(mDaten + "DATEN.MDB"), QByteArray("jetzt"));
        // A.LST did not exist before, so a stopped run must not leave it behind either.
        QVERIFY(!QFileInfo::exists(mZusatz + "A.LST"));
        // Esc during a run ends the run and not the window.
        QVERIFY(w->isVisible());
        // An error answered No: the run goes on, the closing message lists the error.
        QDir(mZusatz).removeRecursively();
        w->SicherungssatzClick(satzAlles);
        w->VorbelegungClick(vbAlle);
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
        s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Soll die Aktion abgebrochen werden?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("mit Fehlern beendet"));
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(lies(mDaten + "DATEN.MDB"), QByteArray("alt"));
    }

    // The chosen set limits the preselections on offer. One that doesn't fit the new set is
    // disabled and, if it was active, replaced by vbAlle.
    void satzUndVorbelegungGekoppelt()
    {
        schreibe(mDaten + "DATEN.MDB", "d");
        schreibe(mZusatz + "A.LST", "a");
        // Switches the filter for changed files off; with it on, the change column and not the
        // preselection would decide the ticks.
        brantor::IniWertSchreiben(ab, QStringLiteral("SichernNurGeänderteDateien"), QStringLiteral("0"), mIni);
        auto w = fenster(true);
        QCOMPARE(w->NurGeaenderteDateien()->Value(), 0);
        w->VorbelegungClick(vbZusatzdaten);
        QCOMPARE(gewaehlteNamen(w->Dateiliste()), QStringList{"A.LST"});
        w->SicherungssatzClick(satzHaupt);
        QVERIFY(w->Vorbelegung(vbAlle)->isChecked());
        QVERIFY(!w->Vorbelegung(vbZusatzdaten)->isEnabled());
        QCOMPARE(gewaehlteNamen(w->Dateiliste()), QStringList{"DATEN.MDB"});
        w->SicherungssatzClick(satzZusatz);
        QVERIFY(!w->Vorbelegung(vbAktuellerMandant)->isEnabled() && !w->Vorbelegung(vbAlleMandanten)->isEnabled());
        QVERIFY(w->Vorbelegung(vbZusatzdaten)->isEnabled());
    }

    // FREMD.TXT fits neither pattern of the mask, so there is no folder to restore it to. The run
    // reports it in the closing message without asking in between, and DATEN.MDB is restored all
    // the same.
    void eintragOhneSpeicherortWirdGemeldet()
    {
        archivAnlegen(archiv(), {{"FREMD.TXT", "x", QDateTime::currentDateTime()}, {"DATEN.MDB", "alt", QDateTime::currentDateTime()}});
        auto w = fenster(false);
        w->SicherungssatzClick(satzAlles);
        w->VorbelegungClick(vbAlle);
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("FREMD.TXT: kein Speicherort"));
        klick(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(lies(mDaten + "DATEN.MDB"), QByteArray("alt"));
        // The reported entry and the summary stand in the same last box, so a single answer covers
        // both.
        QVERIFY(s.gezeigt().last().text.contains(QStringLiteral("mit Fehlern beendet")));
    }

    // Each restore keeps its safety copies in a folder of its own; the oldest beyond the number
    // kept go, the copies of the old single folder stay.
    void sicherheitskopienJeLauf()
    {
        brantor::IniWertSchreiben(ab, QStringLiteral("AnzahlSicherheitskopien"), QStringLiteral("2"), mIni);
        QDir().mkpath(mDaten + "Backup");
        // A file lying directly in Backup belongs to no run folder, so it is neither counted nor
        // removed.
        schreibe(mDaten + "Backup/DATEN.MDB", "alte Einzelkopie");
        archivAnlegen(archiv(), {{"DATEN.MDB", "archiv", QDateTime::currentDateTime()}});
        auto w = fenster(false);
        // Each pass saves the content it finds: v1, v2, then v3. With two copies kept, the third
        // run drops the folder with v1.
        for (const char* stand : {"v1", "v2", "v3"}) {
            schreibe(mDaten + "DATEN.MDB", stand);
            // The window goes back to "no set" after each finished restore, so set and
            // preselection are chosen anew in every pass.
            maus(w->Sicherungssatz(satzAlles));
            maus(w->Vorbelegung(vbAlle));
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Rücksicherung wurde ordnungsgemäß beendet."));
            maus(w->commask(1));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QCOMPARE(lies(mDaten + "DATEN.MDB"), QByteArray("archiv"));
        }
        const QStringList laeufe = Sicherheitskopien::laufordner(mDaten + "Backup");
        QCOMPARE(laeufe.size(), 2);
        // The run folders come in order of age, the oldest first.
        QCOMPARE(lies(mDaten + "Backup/" + laeufe[0] + "/DATEN.MDB"), QByteArray("v2"));
        QCOMPARE(lies(mDaten + "Backup/" + laeufe[1] + "/DATEN.MDB"), QByteArray("v3"));
        QCOMPARE(lies(mDaten + "Backup/DATEN.MDB"), QByteArray("alte Einzelkopie"));
        klick(w->commask(0));
        // Closing the window saves its settings and must not lose this value.
        QCOMPARE(brantor::IniWertLesen(ab, QStringLiteral("AnzahlSicherheitskopien"), "", mIni).toString(), QStringLiteral("2"));
    }

    // An archive whose directory is damaged lists nothing, but can be tested and repaired; the
    // repaired archive is read again and restores.
    // A set whose archive is missing says so in two lines, the second naming the file.
    void fehlenderSatzInZweiZeilen()
    {
        // No archive was created, so the set's file is absent from the backup folder.
        auto w = fenster(false);
        maus(w->Sicherungssatz(satzHaupt));
        QLabel* status = w->StatusAnzeige();
        QVERIFY(status->isVisible());
        QCOMPARE(status->text().split(u'\n'),
                 (QStringList{QStringLiteral("Im gewählten Sicherungslaufwerk fehlt der Sicherungssatz"),
                              QStringLiteral("Datei: ") + mSicherung + QStringLiteral("DatoraSicherungHaupt.ZIP")}));
        // The label must ask for enough height for both lines, or the layout could cut off the
        // file name.
        QVERIFY(status->sizeHint().height() >= 2 * status->fontMetrics().lineSpacing());
    }

    void beschaedigtesVerzeichnisReparieren()
    {
        schreibe(mDaten + "DATEN.MDB", "jetzt");
        archivAnlegen(archiv(), {{"DATEN.MDB", "gesichert", QDateTime::currentDateTime()}});
        QByteArray b = lies(archiv());
        // 22 bytes is the length of that record in an archive without a comment. The entries and
        // their directory remain, so a repair has all the data it needs.
        b.chop(22);   // the end of the central directory
        schreibe(archiv(), b);
        // Imitates the temporary file of a broken-off restore. Opening the restore window clears
        // it away, which is checked before anything is chosen.
        schreibe(mDaten + ".datora-entpacken-DATEN.MDB", "Rest eines abgebrochenen Laufs");
        auto w = fenster(false);
        QVERIFY(!QFileInfo::exists(mDaten + ".datora-entpacken-DATEN.MDB"));
        maus(w->Sicherungssatz(satzAlles));
        QCOMPARE(w->Dateiliste().Count(1), 0);
        QVERIFY2(w->StatusAnzeige()->text().contains(QStringLiteral("konnte nicht eingelesen werden")),
                 qPrintable(w->StatusAnzeige()->text()));
        // Testing and repairing must stay available though the list is empty, as they are the way
        // out of this state.
        QVERIFY(w->commask(2)->Enabled());
        QVERIFY(w->commask(3)->Enabled());
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Beim Prüfen wurden Fehler festgestellt!"));
        maus(w->commask(2));
        // The same script takes further answers after the first were used, so erfuellt() below
        // covers the test and the repair together.
        s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Reparatur jetzt starten?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("erfolgreich repariert"));
        maus(w->commask(3));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // The list fills again after the repair without the set being chosen a second time.
        QCOMPARE(w->Dateiliste().Count(1), 1);
        maus(w->Vorbelegung(vbAlle));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("ordnungsgemäß beendet"));
        maus(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(lies(mDaten + "DATEN.MDB"), QByteArray("gesichert"));
    }

    // An archive that expands far beyond its size asks first; No writes nothing.
    void grosseAusdehnungFragt()
    {
        schreibe(mDaten + "DATEN.MDB", "jetzt");
        {
            QTemporaryDir d;
            // Zero bytes shrink to a tiny part of their size. 60 * 1024 * 1024 gives the
            // 62.914.560 bytes that the question must name.
            schreibe(d.filePath("null"), QByteArray(60 * 1024 * 1024, '\0'));
            archivAnlegen(archiv(), {});
            ZipLayer z;
            z.ArchivePath = archiv();
            QCOMPARE(z.Open(), 0);
            QCOMPARE(z.AddFileAs(d.filePath("null"), "DATEN.MDB"), 0);
            QCOMPARE(z.Close(), 0);
        }
        auto w = fenster(false);
        maus(w->Sicherungssatz(satzAlles));
        maus(w->Vorbelegung(vbAlle));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
        s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Rücksicherung trotzdem durchführen?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Die Rücksicherung wurde nicht ordnungsgemäß beendet."));
        maus(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // Index 1 is the second box shown, the question about the size.
        QVERIFY(s.gezeigt()[1].text.contains(QStringLiteral("62.914.560 Bytes groß")));
        QCOMPARE(lies(mDaten + "DATEN.MDB"), QByteArray("jetzt"));
        // The question comes before the safety copies, so after No not even their folder exists.
        QVERIFY(!QFileInfo::exists(mDaten + "Backup"));
    }

    // A restore larger than the free space of its disk is refused before it starts.
    void zuWenigPlatz()
    {
        const QString klein = mDir.filePath(QStringLiteral("klein"));
        QDir().mkpath(klein);
        QProcess einhaengen;
        einhaengen.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", klein});
        // Mounting needs rights that a normal account usually lacks; the test is then skipped
        // rather than failed.
        if (!einhaengen.waitForFinished() || einhaengen.exitCode() != 0)
            QSKIP("kein eigenes kleines Dateisystem einhängbar (mount tmpfs)");
        // Unmounts on every way out of the function, a failed check included. The window is
        // declared later and is therefore destroyed first.
        const auto aushaengen = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {klein}); });
        QByteArray gross(1024 * 1024, 'x');
        archivAnlegen(archiv(), {{"DATEN.MDB", gross, QDateTime::currentDateTime()}});
        mDaten = klein + u'/';
        schreibe(mDaten + "DATEN.MDB", "jetzt");
        auto w = fenster(false);
        maus(w->Sicherungssatz(satzAlles));
        maus(w->Vorbelegung(vbAlle));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
        // 1.048.576 bytes for the new file plus 5 for the safety copy of "jetzt" make 1.048.581.
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Bytes frei, die Rücksicherung braucht dort 1.048.581 Bytes (mit den Sicherheitskopien)"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("mit Fehlern beendet"));
        maus(w->commask(1));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // Hidden entries and folders are listed too, so a temporary file or a Backup folder would
        // show up here.
        QCOMPARE(QDir(mDaten).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"DATEN.MDB"});
        QCOMPARE(lies(mDaten + "DATEN.MDB"), QByteArray("jetzt"));
        w.reset();
        // The following tests expect the usual data folder again; init() empties whatever mDaten
        // names.
        mDaten = mDir.filePath(QStringLiteral("daten/"));
    }

    // The restore list fits its window, and every row says what kind of file it is.
    void listePasstInsFenster()
    {
        const QDateTime t = QDateTime::currentDateTime();
        archivAnlegen(archiv(), {{"DATEN.MDB", "d", t}, {"A.LST", "l", t}, {"Ansicht.TSK", "t", t}, {"Maske.MSK", "m", t}});
        // Four patterns, so that each entry finds its place in the list; the rows come in the
        // order of the mask.
        auto w = fenster(false, mDaten + QStringLiteral("*.MDB;") + mZusatz + QStringLiteral("*.LST;") + mZusatz
                                     + QStringLiteral("*.TSK;") + mZusatz + QStringLiteral("*.MSK"));
        w->resize(760, 520);
        maus(w->Sicherungssatz(satzAlles));
        QCOMPARE(w->Dateiliste().Count(1), 4);
        QStringList arten;
        for (int r = 0; r <= w->Dateiliste().UpperBound(1); ++r)
            arten << w->Dateiliste().Value(r, spArt).toString();
        QCOMPARE(arten, (QStringList{"Datenbank", "Report", "Tabellenansicht", "Maske"}));
        double summe = 0;
        // Column widths are divided by 15 to compare them with the grid's width in pixels. The six
        // columns must fit without scrolling and still fill more than four fifths of the grid.
        for (int i = 0; i < 6; ++i)
            summe += w->TDBGrid1()->columns()[i]->Width() / 15.0;
        QVERIFY2(summe <= w->TDBGrid1()->width(), qPrintable(QStringLiteral("%1 > %2").arg(summe).arg(w->TDBGrid1()->width())));
        QVERIFY(summe > 0.8 * w->TDBGrid1()->width());
    }

    // The backup and the restore list show the long names of a database's views and masks whole,
    // in bold as a chosen row is drawn, at the window's usual size.
    void langeNamenGanzSichtbar_data()
    {
        QTest::addColumn<bool>("sichern");
        QTest::newRow("Sicherung") << true;
        QTest::newRow("Rücksicherung") << false;
    }
    void langeNamenGanzSichtbar()
    {
        QFETCH(bool, sichern);
        const QString lang = QStringLiteral("Datora-Demo_DATORA_Lagerbestand.TSK");
        schreibe(mDaten + lang, "t");
        // A backup lists the files of the folder, a restore the entries of an archive, so the
        // second case needs one.
        if (!sichern)
            archivAnlegen(archiv(), {{"Datora-Demo_DATORA_Lagerbestand.TSK", "t", QDateTime::currentDateTime()}});
        auto w = fenster(sichern, mDaten + QStringLiteral("*.TSK"));
        w->resize(1000, 700);
        // Lets the new window size reach the grid before its cells are measured.
        QCoreApplication::processEvents();
        maus(w->Sicherungssatz(satzAlles));
        QCOMPARE(w->Dateiliste().Value(0, 1).toString(), lang);
        // Bold text is wider than normal text, so measuring the normal font could miss a name that
        // is cut off once its row is chosen.
        QFont fett = w->TDBGrid1()->font();
        fett.setBold(true);
        const int noetig = QFontMetrics(fett).horizontalAdvance(lang);
        const int da = w->TDBGrid1()->CellRect(1, 0).width();
        // The 4 pixels leave room for the margin of the cell.
        QVERIFY2(noetig + 4 <= da, qPrintable(QStringLiteral("%1 + 4 > %2").arg(noetig).arg(da)));
    }

    // The progress must run on across several files instead of starting again at each one.
    void fortschrittGehtNieZurueck()
    {
        for (int i = 0; i < 3; ++i) {
            QByteArray b(3 * 1024 * 1024, Qt::Uninitialized);
            // Random bytes hardly compress, so packing has real work to do. The seed is the file's
            // index, which makes the data the same in each run; 3 MB divides evenly into 32-bit
            // values.
            QRandomGenerator(i).fillRange(reinterpret_cast<quint32*>(b.data()), b.size() / 4);
            schreibe(mDaten + QStringLiteral("D%1.MDB").arg(i), b);
        }
        auto w = fenster(true);
        klick(w->commask(1));
        const QList<int> werte = w->fortschrittsWerte();
        QVERIFY(!werte.isEmpty());
        // As the values never fall, checking the last one against 100 covers them all.
        QVERIFY(std::is_sorted(werte.begin(), werte.end()));
        QVERIFY(werte.last() <= 100);
    }
};

// The tests show real widgets, so they need the main function with an application object. The moc
// file is included below because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestSicherungNeu)
#include "tst_sicherungneu.moc"
