// The start-up sequence, driven with its own settings folder, program folder and clock.
#include "mainwindow/frmMain.h"
#include "startup/Aktionspasswoerter.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include "Einstellungen.h"
#include "IniDatei.h"
#include "Meldungen.h"
#include "Oberflaeche.h"
#include "Ordner.h"
#include "Uhr.h"

#include <QFontMetrics>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Runs the complete start-up through Main() and then checks the globals, the main window and the
// calls made to other parts of the program. init() gives each run a numbered folder of its own, so
// stored settings do not reach the next run, and it replaces the services for the database, the
// history and the update with recorders. A slot stores its settings and queues the expected
// dialogs first, calls starten(), and compares afterwards. cleanup() deletes the main window, so
// that the next start begins without one.
const QString kApp = QStringLiteral("Datora 7.0");
// Settings stored under this name are the ones start-up offers to take over; uebernahme() fills
// them.
const QString kAlt = QStringLiteral("Datora 6.0 f\u00fcr Windows");
const QString kS = QStringLiteral("Settings");

// Puts a file of one byte in place. The content is meaningless, since the slots using it need no
// more than the file's existence.
void anlegen(const QString& pfad)
{
    // QFile creates no missing folders, so the path has to exist before the file is opened.
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}
} // namespace

class TestStart : public QObject {
    Q_OBJECT

    QTemporaryDir m_basis;
    // Counts the runs, data rows included, to give each one its own folder.
    int m_lauf = 0;
    QString m_programm;
    // What start-up handed to the procedures of other subsystems.
    int m_geoeffnet = 0;
    // Copied from the globals at the moment of the call, so the checks see what the opening
    // procedure would have found.
    QString m_geoeffneterPfad;
    // -1 means nothing was opened; 0 would not do, because it is a type that start-up can really
    // pass.
    int m_geoeffneterTyp = -1;
    bool m_geoeffnetNurLesen = false;
    QList<bool> m_menueStatus;
    QList<UpdateWebDaten> m_updates;
    QStringList m_historie;

    // Main() returns with the main window standing, so a slot can check right after this call. The
    // QVERIFY leaves only this helper, not the slot.
    void starten(const QStringList& argumente = {})
    {
        Main(argumente);
        QVERIFY(StartHauptfenster());
    }

private slots:
    void init()
    {
        ++m_lauf;
        const QString ordner = m_basis.filePath(QString::number(m_lauf));
        qputenv("XDG_CONFIG_HOME", (ordner + QStringLiteral("/config")).toUtf8());
        m_programm = ordner + QStringLiteral("/programm");
        // Start-up recognises its program folder by this file. Without it, it turns to the
        // installation folder, as grafikordner() shows.
        anlegen(m_programm + QStringLiteral("/Grafik/Abbruch16.ico"));
        ProgrammOrdnerSetzen(m_programm);
        InstallationsOrdnerSetzen(ordner + QStringLiteral("/opt"));
        ProgrammzustandZuruecksetzen();
        // Must come before the replacements below, since it puts the standard services back and
        // would wipe out the recorders.
        StartDiensteZuruecksetzen();
        // Fixes the current time. The day counts in updatePruefung_data() are measured from this
        // date.
        UhrSetzen(QDateTime(QDate(2026, 12, 21), QTime(9, 30)));
        m_geoeffnet = 0;
        m_geoeffneterPfad.clear();
        m_geoeffneterTyp = -1;
        m_menueStatus.clear();
        m_updates.clear();
        m_historie.clear();
        // Keeps the splash away, except in startbildZeigtDasProgrammbild(), which brings the
        // standard procedure back.
        Dienste().InfoboxZeigen = [] {};
        Dienste().InfoboxEntladen = [] {};
        // Records the call instead of opening anything, so the stored paths need not exist.
        Dienste().DatenbankOeffnen = [this] {
            ++m_geoeffnet;
            m_geoeffneterPfad = gDatenbankPfad;
            m_geoeffneterTyp = gDatenbankTyp;
            m_geoeffnetNurLesen = gDatenbankNurLesen;
        };
        // Kept so that the recorder can pass the call on and the menus really change. As the
        // services were reset above, this is the standard procedure and not the recorder of the
        // previous run.
        const auto standard = Dienste().MenueStatusSetzen;
        Dienste().MenueStatusSetzen = [this, standard](bool aktiv) {
            m_menueStatus.append(aktiv);
            standard(aktiv);
        };
        Dienste().UpdateWebStarten = [this](const UpdateWebDaten& d) { m_updates.append(d); };
        Dienste().HistorieLaden = [this](const QString& liste) { m_historie.append(liste); };
    }

    void cleanup()
    {
        // Deleting a null pointer does nothing, so this also holds when no window was created.
        delete StartHauptfenster();
        UhrSetzen(QDateTime());
        ProgrammOrdnerSetzen(QString());
    }

    void ersterStart()
    {
        // Nothing is queued: a first start with empty settings has to manage without a question.
        Antwortskript s;
        starten();
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(gFensterSchrift.family(), QStringLiteral("Arial"));
        QCOMPARE(gFensterSchrift.pointSizeF(), 8.0);
        QCOMPARE(gMenueSchrift.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(gMenueSchrift.pointSizeF(), 8.0);
        QCOMPARE(m_geoeffnet, 0);
        // With no database to open, the menu state is set exactly once, to inactive.
        QCOMPARE(m_menueStatus, QList<bool>{false});
        QCOMPARE(gStartzeit, QDateTime(QDate(2026, 12, 21), QTime(9, 30)));
        QCOMPARE(gProgrammPfad, m_programm + QStringLiteral("/"));
        QCOMPARE(gGrafikPfad, m_programm + QStringLiteral("/Grafik/"));
        QCOMPARE(gIsamTypen.size(), 14);
        QCOMPARE(gIsamTypen.at(13), QStringLiteral("Excel 5.0;"));
        QCOMPARE(gMaskenFeldarten.at(12), QStringLiteral("EingabeTabelle"));
        QVERIFY(gIconToolbarKlein && gHauptSymbolleisteAnzeigen && gHauptStatusleisteAnzeigen && gEmailAusgabemitDialog);
        QCOMPARE(gIconFensterToolbarTextanzeige, 4);
        QVERIFY(!gReportDateiAenderbar && !gReportausgabeZielSpeichern);
        QCOMPARE(gHistorie.size(), 1);
        // With no stored list, the procedure that loads the history is not called at all.
        QVERIFY(m_historie.isEmpty());
        QCOMPARE(gZahlenformate.size(), 13);
        // No action is protected.
        QCOMPARE(gAktionsPasswoerter.size(), 100);
        // The 100 characters are 20 slots of five, numbered from 1, and a free slot lets the
        // action through without asking.
        for (int slot = 1; slot <= 20; ++slot)
            QVERIFY(AktionPasswortPruefen(slot));
        auto* fenster = qobject_cast<frmMain*>(StartHauptfenster());
        QVERIFY(fenster && fenster->isVisible());
        QCOMPARE(fenster->windowTitle(), QStringLiteral("Datora 7.0"));
        QVERIFY(!fenster->DatenbankToolsAktiv());
    }

    void uebernahme_data()
    {
        QTest::addColumn<bool>("eigeneDa");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QString>("schrift");
        // "Tahoma" can only come from the old settings, while "Arial" is the default of a first
        // start. The font thus tells whether anything was copied.
        QTest::newRow("Ja kopiert") << false << int(vbYes) << "Tahoma";
        QTest::newRow("Nein kopiert nichts") << false << int(vbNo) << "Arial";
        // The answer 0 stands for no expected dialog.
        QTest::newRow("eigene Einstellungen: keine Frage") << true << 0 << "Arial";
    }
    void uebernahme()
    {
        QFETCH(bool, eigeneDa);
        QFETCH(int, antwort);
        QFETCH(QString, schrift);
        SaveSetting(kAlt, kS, QStringLiteral("MainTop"), QStringLiteral("300"));
        SaveSetting(kAlt, kS, QStringLiteral("Schriftart"), QStringLiteral("Tahoma"));
        // Lies outside the Settings section and must not come across, even when the user agrees.
        SaveSetting(kAlt, QStringLiteral("Druckausgaben"), QStringLiteral("Ziel"), QStringLiteral("1"));
        // One setting of its own is enough for start-up not to ask.
        if (eigeneDa)
            SaveSetting(kApp, kS, QStringLiteral("MainState"), QStringLiteral("0"));
        Antwortskript s;
        if (antwort)
            s.erwarte(QStringLiteral("MsgBox"), antwort, QStringLiteral("M\u00f6chten Sie die Programmeinstellungen aus Datora 6.0 \u00fcbernehmen?"));
        starten();
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        if (antwort) {
            // The second button is the default, so pressing Enter alone copies nothing.
            QCOMPARE(s.gezeigt().first().knoepfe, vbYesNo + vbQuestion + vbDefaultButton2);
            QCOMPARE(s.gezeigt().first().titel, QStringLiteral("Datora"));
        }
        QCOMPARE(gFensterSchrift.family(), schrift);
        QCOMPARE(GetSetting(kApp, QStringLiteral("Druckausgaben"), QStringLiteral("Ziel"), QStringLiteral("fehlt")), QStringLiteral("fehlt"));
        // Compares two truth values: the position must have arrived after Yes and must be missing
        // in the other rows.
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("MainTop"), QStringLiteral("fehlt")) == QStringLiteral("300"), antwort == vbYes);
    }

    void schriften()
    {
        // An empty name is not the same as a missing one: it gives "MS Sans Serif", whereas a
        // first start gives "Arial".
        SaveSetting(kApp, kS, QStringLiteral("Schriftart"), QString());
        // Written with a decimal comma, which is why the German locale is set before the start.
        SaveSetting(kApp, kS, QStringLiteral("Schriftpoint"), QStringLiteral("10,5"));
        // Text that is no number falls back to 8 points.
        SaveSetting(kApp, kS, QStringLiteral("SchriftpointMen\u00fc"), QStringLiteral("gross"));
        QLocale::setDefault(QLocale(QLocale::German));
        starten();
        // Set back before the first comparison, because a failing one would leave the slot and the
        // German default with it.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(gFensterSchrift.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(gFensterSchrift.pointSizeF(), 10.5);
        QCOMPARE(gMenueSchrift.pointSizeF(), 8.0);
        QVERIFY(!gFensterSchrift.bold());
    }

    void kommandozeile_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<bool>("geoeffnet");
        QTest::addColumn<bool>("xpStil");
        // %1 stands for the path of the test database and is filled in by kommandozeile().
        QTest::newRow("MDB und XPStil 1") << QStringList{"MDB:%1", "XPStil:1"} << true << true;
        QTest::newRow("klein geschrieben") << QStringList{"mdb: %1 ", "xpstil:0"} << true << false;
        QTest::newRow("mit Schrägstrich davor") << QStringList{"/MDB:%1", "/XPStil:0"} << true << false;
        // The missing file is passed over and the last database is opened instead. Without an
        // XPStil argument the style is on.
        QTest::newRow("fehlende Datei") << QStringList{"MDB:%1.fehlt"} << false << true;
        // A path without the MDB: prefix is ignored as well.
        QTest::newRow("anderes Stück") << QStringList{"%1"} << false << true;
    }
    void kommandozeile()
    {
        QFETCH(QStringList, argumente);
        QFETCH(bool, geoeffnet);
        QFETCH(bool, xpStil);
        // The ending is deliberately none of the known ones. Type 1 below therefore comes from the
        // MDB: argument; by its ending the file would get type 0, as in artAusEndung().
        const QString db = m_basis.filePath(QStringLiteral("Kunden.dat"));
        anlegen(db);
        // The last database, to be opened with its stored type 3 when the command line names no
        // usable file.
        SaveSetting(kApp, kS, QStringLiteral("Datenbank"), QStringLiteral("/alt/Letzte.mdb"));
        SaveSetting(kApp, kS, QStringLiteral("DatenbankTyp"), QStringLiteral("3"));
        SaveSetting(kApp, kS, QStringLiteral("DatenbankNurLesen"), QStringLiteral("True"));
        for (QString& a : argumente)
            a = a.arg(db);
        starten(argumente);
        QCOMPARE(gXPStil, xpStil);
        QCOMPARE(m_geoeffnet, 1);
        QCOMPARE(m_geoeffneterPfad, geoeffnet ? db : QStringLiteral("/alt/Letzte.mdb"));
        QCOMPARE(m_geoeffneterTyp, geoeffnet ? 1 : 3);
        QVERIFY(m_geoeffnetNurLesen); // the stored read-only flag of the last database
    }

    void artAusEndung_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<int>("typ");
        // Applies because the stored type is 0: the type is then taken from the ending, in either
        // case, and an unknown ending leaves it at 0.
        QTest::newRow("dbf") << "/d/kunden.dbf" << 2;
        QTest::newRow("db") << "/d/kunden.db" << 11;
        QTest::newRow("xls") << "/d/kunden.XLS" << 14;
        QTest::newRow("mdb") << "/d/kunden.mdb" << 1;
        QTest::newRow("andere") << "/d/kunden.txt" << 0;
    }
    void artAusEndung()
    {
        QFETCH(QString, pfad);
        QFETCH(int, typ);
        SaveSetting(kApp, kS, QStringLiteral("Datenbank"), pfad);
        SaveSetting(kApp, kS, QStringLiteral("DatenbankTyp"), QStringLiteral("0"));
        SaveSetting(kApp, kS, QStringLiteral("DatenbankNurLesen"), QStringLiteral("True"));
        starten();
        QCOMPARE(m_geoeffnet, 1);
        QCOMPARE(m_geoeffneterTyp, typ);
        // The stored flag says True but has no effect when the type had to be found from the
        // ending. kommandozeile(), with type 3 stored, sees it kept.
        QVERIFY(!m_geoeffnetNurLesen);
    }

    void aktionspasswoerter()
    {
        // Eight scrambled slots of 40 characters: slot 2 protected by "AB", the others free.
        QString schluessel = AktionPasswortSchluessel();
        QString wert;
        for (int slot = 1; slot <= 8; ++slot)
            wert += AktionPasswortVerschluesseln(slot == 2 ? QStringLiteral("AB   ") : QStringLiteral("     "));
        QCOMPARE(wert.size(), 40);
        SaveSetting(kApp, kS, QStringLiteral("DatenbankAktionStatus"), wert);
        starten();
        QCOMPARE(gAktionsPasswoerter.left(40), wert);
        // Start-up fills the short value up to 100 characters. The missing 60 are 12 free slots,
        // and a scrambled free slot reads as the key in capitals.
        QCOMPARE(gAktionsPasswoerter.mid(40), schluessel.toUpper().repeated(12));

        Antwortskript s;
        // Entered without the padding, and still matching the stored "AB   ".
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("AB"));
        // Small letters do not match, because the password is compared by case.
        s.erwarte(QStringLiteral("passwort"), QStringLiteral("ab"));
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Leider wurde das falsche Passwort eingegeben!"));
        s.erwarte(QStringLiteral("passwort"), QVariant()); // the close box
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("falsche Passwort"));
        // Slots 1 and 9 are free and use up no queued answer. The three answers go, in order, to
        // the three calls for slot 2: right, wrong, closed.
        QVERIFY(AktionPasswortPruefen(1));
        QVERIFY(AktionPasswortPruefen(2));
        QVERIFY(!AktionPasswortPruefen(2));
        QVERIFY(!AktionPasswortPruefen(2));
        // This slot lies in the part that start-up filled up itself.
        QVERIFY(AktionPasswortPruefen(9));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
    }

    void verschluesselungIstUmkehrbar()
    {
        // Characters whose scrambled form is a control character or NUL survive the store.
        const QString text = QStringLiteral("qm\u00e4z\u20ac");
        const QString kodiert = AktionPasswortVerschluesseln(text);
        QVERIFY(kodiert.contains(QChar(0)));
        // The same function scrambles and restores, so there is no separate one for reading.
        QCOMPARE(AktionPasswortVerschluesseln(kodiert), text);
        SaveSetting(kApp, kS, QStringLiteral("DatenbankAktionStatus"), kodiert);
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("DatenbankAktionStatus")), kodiert);
        // The key is a setting; another key reads the same slots differently.
        SaveSetting(kApp, kS, QStringLiteral("AktionPasswortSchluessel"), QStringLiteral("abcde"));
        QCOMPARE(AktionPasswortSchluessel(), QStringLiteral("abcde"));
        // A slot has five characters. This key has three and is not taken; the function answers
        // with a five-character key instead.
        SaveSetting(kApp, kS, QStringLiteral("AktionPasswortSchluessel"), QStringLiteral("ABC"));
        QCOMPARE(AktionPasswortSchluessel(), QStringLiteral("qmvzk"));
    }

    void passwortFensterSchliesstBeimFuenftenZeichen()
    {
        passwort fenster;
        fenster.psw(QStringLiteral("abcde"));
        fenster.show();
        // The title needs room beside the window's buttons, so the width must exceed the title
        // text by more than 100 pixels.
        QVERIFY(fenster.width() > QFontMetrics(fenster.font()).horizontalAdvance(fenster.windowTitle()) + 100);
        QTest::keyClicks(fenster.Text1, QStringLiteral("abcd"));
        QVERIFY(fenster.isVisible());
        QTest::keyClick(fenster.Text1, Qt::Key_Backspace); // down to three: still open
        QVERIFY(fenster.isVisible());
        // The field holds "abc" after the backspace, so the second of these keys brings it to five
        // characters. The length of the text decides, not the number of keys pressed.
        QTest::keyClicks(fenster.Text1, QStringLiteral("de"));
        QVERIFY(!fenster.isVisible());
        QCOMPARE(fenster.Text1->text(), QStringLiteral("abcde"));
        QCOMPARE(fenster.Text1->echoMode(), QLineEdit::Password);
        // Closing by the fifth character counts as confirmed, with no button pressed.
        QVERIFY(fenster.ok());
    }

    void updatePruefung_data()
    {
        QTest::addColumn<QString>("intervall");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<bool>("frage");
        // With the clock at 21 December 2026, the 14th is exactly 7 days back and reaches the
        // interval of 7; the 15th in the next row is 6 days back and does not.
        QTest::newRow("Tag 7") << "7" << "14.12.2026" << true;
        QTest::newRow("Tag 6") << "7" << "15.12.2026" << false;
        // The date may also be stored in ISO form.
        QTest::newRow("ISO Tag 8") << "7" << "2026-12-13" << true;
        // Without a readable date nothing is asked, however long ago the last check was.
        QTest::newRow("ohne Datum") << "7" << "" << false;
        QTest::newRow("kein Datum") << "7" << "irgendwann" << false;
        // An interval of 0, a missing one or one that is no number switches the check off, even
        // with a date years back.
        QTest::newRow("Intervall 0") << "0" << "01.01.2020" << false;
        QTest::newRow("kein Intervall") << "" << "01.01.2020" << false;
        QTest::newRow("keine Zahl") << "sieben" << "01.01.2020" << false;
    }
    void updatePruefung()
    {
        QFETCH(QString, intervall);
        QFETCH(QString, datum);
        QFETCH(bool, frage);
        // An empty cell means that the entry is not written at all, so the row tests a missing key
        // and not an empty value.
        if (!intervall.isEmpty())
            PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("AutoPr\u00fcfung"), intervall);
        if (!datum.isEmpty())
            PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("Zuletztgepr\u00fcftam"), datum);
        Antwortskript s;
        // The message quotes the date as it is stored: the ISO row expects "2026-12-13", not the
        // German form.
        if (frage)
            s.erwarte(QStringLiteral("MsgBox"), vbYes,
                      QStringLiteral("Die automatische Update-Pr\u00fcfung ist eingeschaltet\nund die letzte Pr\u00fcfung war am: ") + datum +
                          QStringLiteral("\n\nM\u00f6chten Sie jetzt nach einem neuen Update suchen?"));
        starten();
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(m_updates.size(), frage ? 1 : 0);
        // Without a question there is neither a dialog nor an update record, and first() must not
        // be called on an empty list.
        if (!frage)
            return;
        QCOMPARE(s.gezeigt().first().titel, QStringLiteral("Datora / Web-Update"));
        QCOMPARE(s.gezeigt().first().knoepfe, vbYesNo + vbQuestion);
        const UpdateWebDaten& d = m_updates.first();
        QCOMPARE(d.mAppName, QStringLiteral("Datora"));
        QCOMPARE(d.mAppMajor, 7);
        QCOMPARE(d.mAppRevision, 8);
        QCOMPARE(d.mUrlPruefDatei, QStringLiteral("Datora7-Linux.Txt"));
        QCOMPARE(d.mIniDatei, ProgrammIniPfad());
        QCOMPARE(d.mIniAnwendung, QStringLiteral("Datora f\u00fcr Windows"));
        QCOMPARE(d.mAppVerzeichnis, gProgrammPfad);
        QCOMPARE(d.mHilfeContextId, 488);
        QVERIFY(d.mModaleFensterPositionen && !d.mVariableFontGroesse);
        // The width is handed over in twips, so the pixels are multiplied.
        QCOMPARE(d.mMDIWidth, double(StartHauptfenster()->width() * kTwipsProPixel));
    }

    void updateFrageNeinFragtWieder()
    {
        // An interval of one day with a date 20 days back makes the check due.
        PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("1"));
        PrivateProfileSchreiben(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("Zuletztgepr\u00fcftam"), QStringLiteral("01.12.2026"));
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Update"));
        starten();
        QVERIFY(m_updates.isEmpty());
        // A No leaves the stored date alone, so the check is still due at the next start.
        QCOMPARE(PrivateProfileLesen(ProgrammIniPfad(), QStringLiteral("WebUpdate"), QStringLiteral("Zuletztgepr\u00fcftam"), QString()), QStringLiteral("01.12.2026"));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
    }

    void grafikordner_data()
    {
        QTest::addColumn<bool>("beimProgramm");
        QTest::addColumn<bool>("installiert");
        // If the icon is in both places, the folder beside the program wins.
        QTest::newRow("beim Programm") << true << true;
        QTest::newRow("nur installiert") << false << true;
        QTest::newRow("nirgends") << false << false;
    }
    void grafikordner()
    {
        QFETCH(bool, beimProgramm);
        QFETCH(bool, installiert);
        // init() has already put the icon there, so the other two cases have to remove it.
        if (!beimProgramm)
            QFile::remove(m_programm + QStringLiteral("/Grafik/Abbruch16.ico"));
        if (installiert)
            anlegen(InstallationsOrdner() + QStringLiteral("/Grafik/Abbruch16.ico"));
        Antwortskript s;
        // Found in neither place, the icon folder is reported to the user together with the path
        // the program was called from.
        if (!installiert)
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Der momentane Aufrufpfad ist: ") + m_programm);
        starten();
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // When nothing is found, start-up still goes on with the program's own folder rather than
        // an empty path.
        const QString erwartet = beimProgramm || !installiert ? m_programm + QStringLiteral("/") : InstallationsOrdner() + QStringLiteral("/");
        QCOMPARE(gProgrammPfad, erwartet);
        QCOMPARE(gGrafikPfad, erwartet + QStringLiteral("Grafik/"));
        if (!installiert) {
            QCOMPARE(s.gezeigt().first().text.split(QLatin1Char('\n')).size(), 9);
            QCOMPARE(s.gezeigt().first().knoepfe, int(vbOKOnly));
        }
    }

    // The splash stands while start-up works and shows the program's picture from the icon
    // folder, which start-up has found by the time the splash shows.
    void startbildZeigtDasProgrammbild()
    {
        QImage bild(32, 32, QImage::Format_ARGB32);
        bild.fill(Qt::darkBlue);
        QVERIFY(bild.save(m_programm + QStringLiteral("/Grafik/Kartei32.ico"), "ICO"));
        // init() replaced the splash with empty procedures; this brings the real ones back.
        StartDiensteZuruecksetzen();
        // Turns null by itself if the splash is destroyed, so the checks never touch a deleted
        // window.
        QPointer<QWidget> startbild;
        bool geprueft = false;
        // Taken out before the service is replaced, so the lambda calls the real procedure and not
        // itself.
        const auto zeigen = Dienste().InfoboxZeigen;
        Dienste().InfoboxZeigen = [&] {
            zeigen();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("about") && w->isVisible())
                    startbild = w;
        };
        // Called by start-up when the splash is to go, the last moment at which its picture can be
        // checked. The real procedure is not called, so the splash is closed by hand at the end.
        Dienste().InfoboxEntladen = [&] {
            QVERIFY(startbild);
            auto* picture = startbild->findChild<QLabel*>(QStringLiteral("Picture2"));
            QVERIFY(picture);
            QVERIFY(!picture->pixmap().isNull());
            QCOMPARE(picture->pixmap().toImage().pixelColor(20, 20), QColor(Qt::darkBlue));
            // A failing QVERIFY would leave just the lambda. This mark shows that the service was
            // called and that its checks ran to the end.
            geprueft = true;
        };
        starten();
        QVERIFY(geprueft);
        if (startbild)
            startbild->close();
    }

    void fensterzustand()
    {
        // State 0 is the normal window, for which the stored rectangle is used.
        SaveSetting(kApp, kS, QStringLiteral("MainState"), QStringLiteral("0"));
        SaveSetting(kApp, kS, QStringLiteral("MainLeft"), QStringLiteral("1500"));
        // A number with decimals is accepted too.
        SaveSetting(kApp, kS, QStringLiteral("MainTop"), QStringLiteral("750.0"));
        SaveSetting(kApp, kS, QStringLiteral("MainWidth"), QStringLiteral("9000"));
        SaveSetting(kApp, kS, QStringLiteral("MainHeight"), QStringLiteral("6000"));
        SaveSetting(kApp, kS, QStringLiteral("MRUListe"), QStringLiteral("/d/a.mdb,1,False;"));
        starten();
        QMainWindow* f = StartHauptfenster();
        // Settings are in twips, 15 to the pixel: 1500 and 750 give the position 100, 50, and 9000
        // by 6000 gives the size 600 by 400.
        QCOMPARE(QRect(f->pos(), f->size()), QRect(100, 50, 600, 400));
        QCOMPARE(m_historie, QStringList{QStringLiteral("/d/a.mdb,1,False;")});
        // Closing writes the state and the rectangle in twips.
        f->resize(640, 480);
        // Saving happens on closing: 640 pixels become 9600 twips and 480 become 7200.
        f->close();
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("MainState")), QStringLiteral("0"));
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("MainWidth")), QStringLiteral("9600"));
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("MainHeight")), QStringLiteral("7200"));
    }

    void fensterMaximiertUndMinimiert()
    {
        SaveSetting(kApp, kS, QStringLiteral("MainState"), QStringLiteral("2"));
        starten();
        QVERIFY(StartHauptfenster()->windowState() & Qt::WindowMaximized);
        // The second start in this slot needs the first window out of the way.
        delete StartHauptfenster();

        SaveSetting(kApp, kS, QStringLiteral("MainState"), QStringLiteral("1"));
        // 1500 twips would be 100 pixels. The comparison below shows that a stored width is not
        // applied when the state is minimised.
        SaveSetting(kApp, kS, QStringLiteral("MainWidth"), QStringLiteral("1500"));
        starten();
        // Minimised: the window keeps the size it loaded with, 80 % of the screen.
        QCOMPARE(StartHauptfenster()->width(), int(QGuiApplication::primaryScreen()->availableGeometry().width() * 0.8));
        StartHauptfenster()->showMinimized();
        // While minimised, the state is saved but the width is not: the stored 1500 stays, and the
        // size of the minimised window does not replace it.
        static_cast<frmMain*>(StartHauptfenster())->FensterzustandSpeichern();
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("MainState")), QStringLiteral("1"));
        QCOMPARE(GetSetting(kApp, kS, QStringLiteral("MainWidth")), QStringLiteral("1500"));
    }
};

// Supplies the application object and runs the slots in the order of their declaration.
QTEST_MAIN(TestStart)
#include "tst_start.moc"
