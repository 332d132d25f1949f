// Backup and restore reached through the main window's commands: the action password, the
// database closed while the backup window runs, the archive in the backup folder of DATORA.INI,
// the restored file read past the program, and the database open again afterwards.
#include "Umgebung.h"

#include "mainwindow/HauptfensterLayout.h"
#include "startup/Aktionspasswoerter.h"

#include "BrantorAllgemein.h"
#include "C1Tab.h"
#include "Ruecksicherung.h"
#include "SicherungssatzRegeln.h"
#include "ZTXPButton.h"
#include "ZipLayer.h"
#include "ZipSicherung.h"
#include "ZipSicherungNeu.h"

#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

using namespace umgebung;

namespace {

// Once the backup window of the kind is open, runs the steps in it and closes it.
template <typename Fenster>
void imFenster(std::function<void(Fenster*)> schritte, bool* gesehen)
{
    // The command that opens the window does not return until the window is closed, so the steps
    // cannot simply follow the click. The timer must be running before it, and then fires from the
    // event loop of the modal window.
    auto* uhr = new QTimer;
    uhr->setInterval(20);
    // The lambda holds copies of the steps and of the pointer. The bool behind gesehen, like
    // whatever the steps capture by reference, has to live until the window is closed.
    QObject::connect(uhr, &QTimer::timeout, [=] {
        auto* w = qobject_cast<Fenster*>(QApplication::activeModalWidget());
        // While no modal window is open, or one of another kind such as a password prompt, the
        // cast gives null and the next tick tries again.
        if (!w)
            return;
        // Stopped before the steps run, because they can start an event loop of their own in which
        // the timer would fire again and repeat them. deleteLater is used since the timer is still
        // delivering its signal.
        uhr->stop();
        uhr->deleteLater();
        *gesehen = true;
        schritte(w);
        // commask(0) closes the window and is pressed here for every caller. The steps must
        // therefore leave the window open.
        emit w->commask(0)->Click();
    });
    uhr->start();
}

void imSicherungsfenster(std::function<void(ZipSicherung*)> schritte, bool* gesehen)
{
    imFenster<ZipSicherung>(std::move(schritte), gesehen);
}

}  // namespace

// Both tests work in the same temporary folder, which lasts as long as the object. They keep apart
// by using their own subfolders, daten and sicherung against daten2 and sicherung2.
class TestSicherungHauptfenster : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;

private slots:
    void sichernUndRuecksichernUeberDasHauptfenster()
    {
        vorbereiten(mDir.path());
        const QString daten = mDir.filePath(QStringLiteral("daten"));
        const QString sicherung = mDir.filePath(QStringLiteral("sicherung/"));
        QDir().mkpath(daten);
        QDir().mkpath(sicherung);
        const QString pfad = daten + QStringLiteral("/Kunden.mdb");
        datenbankAnlegen(pfad, 3);
        // The backup folder has to be in the INI file before the program starts. It ends in a
        // slash because file names are appended to it directly further down.
        brantor::IniWertSchreiben(QStringLiteral("Datensicherung"), QStringLiteral("SicherungsLaufwerk"), sicherung,
                                  ProgrammIniPfad());
        starten({QStringLiteral("MDB:") + pfad});
        QVERIFY(gDatenbank);
        // Slot 16 guards the backup and slot 17 the restore. The passwords are padded to the slot
        // width of five, while the prompt is answered with the bare "si" and "rs".
        AktionPasswortKodieren(16, QStringLiteral("si   "));
        AktionPasswortKodieren(17, QStringLiteral("rs   "));

        bool gesehen = false;
        bool datenbankZu = false;
        QString titel;
        imSicherungsfenster([&](ZipSicherung* w) {
            // Whether the database is closed can be seen only while the window is open, so the
            // state is noted here and checked after the click has returned.
            datenbankZu = !gDatenbank;
            titel = w->windowTitle();
            // commask(1) starts the run. It is pressed for the backup here and for the restore
            // below.
            emit w->commask(1)->Click();
        }, &gesehen);
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("passwort"), QStringLiteral("si"));
            klicken(kBandHauptleiste, QStringLiteral("dateisichern"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QVERIFY(gesehen);
        QVERIFY(datenbankZu);
        QCOMPARE(titel, QStringLiteral("Daten-Sicherung"));
        QVERIFY(gDatenbank);
        QVERIFY(QFileInfo::exists(sicherung + QStringLiteral("DatoraSicherungHaupt.ZIP")));

        // Rows added after the backup are gone after the restore.
        gDatenbank->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Name) VALUES (4, 'Neu')"));
        // The count is taken from the file itself, so the fourth row is known to be on disk before
        // the restore replaces the file.
        QCOMPARE(zahlAusDatei(pfad, QStringLiteral("SELECT COUNT(*) FROM Kunden")), 4);
        gesehen = false;
        imSicherungsfenster([&](ZipSicherung* w) {
            titel = w->windowTitle();
            w->SicherungssatzClick(1);
            emit w->commask(1)->Click();
        }, &gesehen);
        Antwortskript s;
        // The order matters: the password is asked before the window opens, the question comes
        // after the run has been started in it.
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("rs"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
        klicken(kBandDatei, QStringLiteral("dateir\u00fccksichern"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(gesehen);
        QCOMPARE(titel, QStringLiteral("Rück-Sicherung"));
        QCOMPARE(zahlAusDatei(pfad, QStringLiteral("SELECT COUNT(*) FROM Kunden")), 3);
        // The safety copy of the run, in its own folder under Backup.
        const QStringList laeufe = sicherung::Sicherheitskopien::laufordner(daten + QStringLiteral("/Backup"));
        QCOMPARE(laeufe.size(), 1);
        const QString kopie = daten + QStringLiteral("/Backup/") + laeufe.first() + QStringLiteral("/Kunden.mdb");
        // The safety copy holds the state just before the restore, four rows, while the file
        // itself is back at three.
        QCOMPARE(zahlAusDatei(kopie, QStringLiteral("SELECT COUNT(*) FROM Kunden")), 4);
        QVERIFY(gDatenbank);
        // This time the count goes through the program's own connection, which must have been
        // opened anew on the restored file.
        QCOMPARE(gDatenbank->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Kunden"))->GetFields()[0].Value().toInt(), 3);
        beenden();
    }

    void fensterMitAnfuegeOptionUeberDasHauptfenster()
    {
        vorbereiten(mDir.path());
        // The variable holds for the whole process and is set before the start, so that these
        // files land in the temporary folder and not in the user's own.
        qputenv("XDG_DATA_HOME", mDir.filePath(QStringLiteral("data")).toUtf8());   // the change records
        const QString daten = mDir.filePath(QStringLiteral("daten2"));
        const QString sicherung = mDir.filePath(QStringLiteral("sicherung2/"));
        QDir().mkpath(daten);
        QDir().mkpath(sicherung);
        const QString pfad = daten + QStringLiteral("/Kunden.mdb");
        datenbankAnlegen(pfad, 3);
        const QString ab = QStringLiteral("Datensicherung");
        brantor::IniWertSchreiben(ab, QStringLiteral("SicherungsLaufwerk"), sicherung, ProgrammIniPfad());
        // With this entry the same command opens the ZipSicherungNeu window in place of
        // ZipSicherung, which is why the steps below wait for the other type.
        brantor::IniWertSchreiben(ab, QStringLiteral("SicherungmitAnfügeOption"), QStringLiteral("-1"), ProgrammIniPfad());
        starten({QStringLiteral("MDB:") + pfad});
        QVERIFY(gDatenbank);
        // An empty password means that no prompt appears, so the backups need no answer script.
        AktionPasswortKodieren(16, QString());

        // Twice with "Hinzufügen" and a change between: the second backup keeps the first as
        // the original entry.
        for (int lauf = 0; lauf < 2; ++lauf) {
            // The first backup holds three rows and the second four. The inserted row is also what
            // makes the file differ between the two runs.
            if (lauf == 1)
                gDatenbank->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Name) VALUES (4, 'Neu')"));
            bool gesehen = false;
            imFenster<ZipSicherungNeu>([](ZipSicherungNeu* w) { emit w->commask(1)->Click(); }, &gesehen);
            klicken(kBandHauptleiste, QStringLiteral("dateisichern"));
            QVERIFY(gesehen);
            QVERIFY(gDatenbank);
        }
        datora::zip::ZipLayer z;
        z.ArchivePath = sicherung + QStringLiteral("DatoraSicherungAlles.ZIP");
        // The second run adds an entry under a name with "_(Kopie_1)" and does not overwrite the
        // first.
        QCOMPARE(z.EntryNames(), (QStringList{"Kunden.mdb", "Kunden_(Kopie_1).mdb"}));

        // The restore takes the newest copy back; its messages carry the program's name.
        gDatenbank->Execute(QStringLiteral("DELETE FROM Kunden"));
        AktionPasswortKodieren(17, QString());
        bool gesehen = false;
        QString gewaehlt;
        imFenster<ZipSicherungNeu>([&gewaehlt](ZipSicherungNeu* w) {
            w->SicherungssatzClick(sicherung::satzAlles);
            w->VorbelegungClick(sicherung::vbAlle);
            // UpperBound gives the last valid index, hence the "<=". The row marked for action
            // names the version that the preselection has chosen, and that name is needed later to
            // extract the same version for comparison.
            for (int r = 0; r <= w->Dateiliste().UpperBound(1); ++r)
                if (w->Dateiliste().Value(r, sicherung::spAktion).toBool())
                    gewaehlt = w->Dateiliste().Value(r, sicherung::spDatei).toString();
            emit w->commask(1)->Click();
        }, &gesehen);
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("ordnungsgemäß beendet"));
        klicken(kBandDatei, QStringLiteral("dateir\u00fccksichern"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QVERIFY(gesehen);
        QCOMPARE(s.gezeigt().first().titel, QStringLiteral("Datora - Rück-Sicherung"));
        // The file holds again what the chosen version holds (both versions may carry the same
        // minute, so either can be the newest).
        const QString version = mDir.filePath(QStringLiteral("version.mdb"));
        z.TargetFolder = mDir.path();
        QCOMPARE(z.ExtractEntryTo(gewaehlt, version), 0);
        // Either version is acceptable, with three or four rows. The lower limit makes sure that
        // the comparison below is not met by two empty tables, as the table was emptied before the
        // restore.
        QVERIFY(zahlAusDatei(version, QStringLiteral("SELECT COUNT(*) FROM Kunden")) >= 3);
        QCOMPARE(zahlAusDatei(pfad, QStringLiteral("SELECT COUNT(*) FROM Kunden")),
                 zahlAusDatei(version, QStringLiteral("SELECT COUNT(*) FROM Kunden")));
        beenden();
    }
};

QTEST_MAIN(TestSicherungHauptfenster)
#include "tst_sicherung.moc"
