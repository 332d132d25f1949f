/*
 * This code opens, closes, creates and copies the program's database and keeps the windows, tools
 * and settings in line with it. The globals gDatenbankPfad, gDatenbankTyp and gDatenbankNurLesen
 * say what to open and must be set before the opening routine runs; gDatenbank holds the result
 * and is null when nothing is open. Every open first closes the current database, which unloads
 * windows and settles a pending transaction. The file dialog routine tries or creates the chosen
 * file first and changes the globals only once the other windows are gone. Engine errors end in a
 * message here instead of reaching the caller.
 */
#include "Datenbank.h"

#include "Einstellungen.h"
#include "Fenster.h"
#include "Historie.h"
#include "Meldungen.h"
#include "Oberflaeche.h"
#include "Programmzustand.h"
#include "SqlTexte.h"
#include "Texte.h"
#include "mainwindow/HauptfensterLayout.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"

#include "ActiveBar2.h"
#include "OpenSaveDLG.h"
#include "Formate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {
const QString kSettings = QStringLiteral("Settings");

// Gives null while there is no main window, so the helpers built on it do nothing at that time and
// the database routines can run without the window.
ABTool* hauptTool(const char* band, const QString& name)
{
    frmMain* f = frmMain::Instanz();
    return f ? f->Leiste()->tool(QString::fromUtf8(band), name) : nullptr;
}

void werkzeugAktivieren(const char* band, const QString& name, bool an)
{
    if (ABTool* t = hauptTool(band, name))
        t->setEnabled(an);
}

void statusDatenbankSetzen(bool offen)
{
    ABTool* t = hauptTool(kBandStatus, QStringLiteral("AktiveDatenbank"));
    if (!t)
        return;
    if (offen) {
        t->setCaption(DateinameVonPfad(gDatenbankPfad));
        t->setToolTipText(QStringLiteral("Momentan ge\u00f6ffnete Datenbank: ") + gDatenbankPfad);
    } else {
        t->setCaption(QStringLiteral("<keine aktive Datenbank>"));
        t->setToolTipText(QStringLiteral("Momentan ist keine Datenbank ge\u00f6ffnet"));
    }
}

// The engine's own text of the error names the file or object it is about; the text looked up
// by number only when the error carries none.
QString fehlerNummerText(const DaoError& e) { return e.Description.isEmpty() ? FehlerText(e.Number, QString()) : e.Description; }

// Opens `pfad` by its kind `art` in the workspace; null (after the message) for a kind outside
// 1 to 14.
dao::DatabasePtr nachArtOeffnen(dao::Workspace& ws, const QString& pfad, int art, bool nurLesen, const QString& passwort,
                                bool mitPasswort)
{
    // A password always leads to this direct open without a type string, whatever the kind is.
    if (art == 1 || mitPasswort)
        return ws.OpenDatabase(pfad, gDatenbankExklusiv, nurLesen, QString(), passwort);
    // For kinds 2 to 11 the folder is the database and the chosen file only one table in it: kind
    // 2 with C:\Daten\Kunden.dbf opens C:\Daten with the type at index 1. Kinds 12 to 14 also take
    // a type string, but open the file itself.
    if (art >= 2 && art <= 11)
        return ws.OpenDatabase(PfadVonDatei(pfad, QString()), gDatenbankExklusiv, nurLesen, gIsamTypen.value(art - 1));
    if (art >= 12 && art <= 14)
        return ws.OpenDatabase(pfad, gDatenbankExklusiv, nurLesen, gIsamTypen.value(art - 1));
    MsgBox(QStringLiteral("Die Kennung f\u00fcr den Datenbank-Typ liegt nicht zwischen 1 und 14!\r"
                          "Andere Datenbanken werden momentan nicht unterst\u00fctzt."));
    return nullptr;
}

// Opens `pfad` by its kind, with the open error's message and the password prompt as often as
// the user answers it. `passwort` comes in as the password to try first (empty: none) and goes
// out as the one that opened the database.
dao::DatabasePtr oeffnenMitRueckfrage(dao::Workspace& ws, const QString& pfad, int art, bool nurLesen, QString& passwort)
{
    bool mitPasswort = !passwort.isEmpty();
    // Each failed attempt shows its message first. Only error 3031 leads on to a password prompt
    // and another round; any other error, or an empty entry, ends with null. An unknown kind
    // returns null from the call without a further round.
    for (;;) {
        try {
            return nachArtOeffnen(ws, pfad, art, nurLesen, passwort, mitPasswort);
        } catch (const DaoError& e) {
            MsgBox(QStringLiteral("Fehler beim \u00d6ffnen der Datenbank:\r\r") + pfad + QStringLiteral("\r\rFehler:") +
                   QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") + fehlerNummerText(e));
            if (e.Number != 3031)
                return nullptr;
            dao::DBEngine::ClearErrors();
            passwort.fill(QChar(0));
            passwort = InputBox(QStringLiteral("Bitte geben Sie das Passwort f\u00fcr den Zugriff auf die Datenbank an:"),
                                QStringLiteral("Passworteingabe"), QString(), nullptr, true);
            if (passwort.isEmpty())
                return nullptr;
            mitPasswort = true;
        }
    }
}

// Writes a setting only when it changes: reopening the same database writes nothing.
void einstellungSetzen(const QString& schluessel, const QString& wert)
{
    if (GetSetting(gAnwendungsTitel, kSettings, schluessel, QString()) != wert)
        SaveSetting(gAnwendungsTitel, kSettings, schluessel, wert);
}

void offeneDatenbankAufzeichnen()
{
    einstellungSetzen(QStringLiteral("Datenbank"), gDatenbankPfad);
    einstellungSetzen(QStringLiteral("DatenbankTyp"), QString::number(gDatenbankTyp));
    einstellungSetzen(QStringLiteral("DatenbankNurLesen"), FlagText(gDatenbankNurLesen));
    // The entry is path, kind and read-only flag joined by commas, which is why a comma inside the
    // path would shift the parts. The three settings above are separate values and are written for
    // such a path too.
    QString eintrag = gDatenbankPfad + QLatin1Char(',') + QString::number(gDatenbankTyp) + QLatin1Char(',') +
                      FlagText(gDatenbankNurLesen);
    // A path with "," or ";" would not survive the stored list: such a path is not recorded.
    if (!gDatenbankPfad.contains(QLatin1Char(',')) && !gDatenbankPfad.contains(QLatin1Char(';')))
        HistorieVerwalten(3, eintrag);
}

// Stops the rest of a close when the handle would stay half closed.
void handleVergessen()
{
    gDatenbank.reset();
}
} // namespace

QString FehlerText(int nummer, const QString& beschreibung)
{
    // The description that came with the error names its file, table or field; the text of
    // the number alone would leave that place empty.
    if (!beschreibung.isEmpty())
        return beschreibung;
    return dao::DBEngine::ErrorText(nummer);
}

// The enabled state of the commit tool is itself the record of an open transaction; the engine's
// level is not asked. Code that ends a transaction therefore has to disable the tool, and without
// a main window the answer is false.
bool TransaktionOffen()
{
    ABTool* t = hauptTool(kBandHauptleiste, QStringLiteral("transaktionupdate"));
    return t && t->enabled();
}

// DatenbankOeffnen with a password already given (empty: none yet).
static void datenbankOeffnenMit(const QString& passwortVorgabe)
{
    // An exception while closing the old database must not keep the new one from being opened.
    try {
        DatenbankSchliessen();
    } catch (...) {
    }
    QString passwort = passwortVorgabe;
    // The workspace is the same one whose transactions DatenbankSchliessen commits or rolls back.
    gDatenbank = oeffnenMitRueckfrage(*gArbeitsbereich, gDatenbankPfad, gDatenbankTyp, gDatenbankNurLesen, passwort);
    passwort.fill(QChar(0));
    if (gDatenbank) {
        // Each of these steps is skipped on its own failure, so no message repeats.
        try {
            offeneDatenbankAufzeichnen();
        } catch (...) {
        }
        if (frmMain::Instanz()) {
            // A data centre loaded just now has its list already; one already open is refreshed.
            const bool offen = frmZentrale::Instanz() != nullptr;
            // Whether the data centre existed has to be asked before this call, because afterwards
            // an instance is there in both cases.
            if (frmZentrale* z = frmZentrale::Laden()) {
                if (offen)
                    z->ListenRefresh();
                else
                    DoEvents();
            }
        }
        statusDatenbankSetzen(true);
        // Set only after a successful open; a failed one leaves the previous folder in place.
        gDatenbankOrdner = PfadVonDatei(gDatenbankPfad, QString());
    }
    // Runs after gDatenbank is assigned, since the state of the transaction tool is read from the
    // open database. After a failed open it switches the dependent tools off.
    MenueStatusSetzen(gDatenbank != nullptr);
}

void DatenbankOeffnen() { datenbankOeffnenMit(QString()); }

// On the normal way out the menu tools are left alone: the callers set them afterwards, either for
// the next database or for none. Only the error path disables them itself. Without an open
// database the call merely resets the status display.
void DatenbankSchliessen()
{
    if (gDatenbank) {
        try {
            // The first two loaded windows stay, so the data centre can survive a change of
            // database and be refreshed by the next open.
            FensterAlleSchliessen(2);
            if (TransaktionOffen()) {
                const int antwort = MsgBox(QStringLiteral("Eine begonnene Transaktion ist noch nicht abgeschlossen!\r"
                                                          "Sie m\u00fcssen die Transaktion jetzt best\u00e4tigen oder verwerfen.\r\r"
                                                          "W\u00e4hlen Sie Ja zum Durchf\u00fchren und Nein zum Zur\u00fccknehmen\r"
                                                          "der Transaktion."),
                                           vbYesNo + vbQuestion + vbDefaultButton1, QStringLiteral("Transaktion beenden"));
                // Both tools go off before the engine call. Should the commit or rollback fail,
                // TransaktionOffen already answers false and a later close does not ask again.
                werkzeugAktivieren(kBandHauptleiste, QStringLiteral("transaktionupdate"), false);
                werkzeugAktivieren(kBandHauptleiste, QStringLiteral("transaktionrollback"), false);
                // Any answer but Yes takes the changes back.
                if (antwort == vbYes)
                    gArbeitsbereich->CommitTrans();
                else
                    gArbeitsbereich->Rollback();
            }
            gDatenbank->Close();
        } catch (const DaoError& e) {
            MsgBox(QStringLiteral("Fehler beim Schlie\u00dfen der Datenbank!\r\rNr: ") + QString::number(e.Number) +
                   QStringLiteral("\rBeschreibung: ") + fehlerNummerText(e) + QStringLiteral("\r\rAbbruch des Programms wird empfohlen!"));
            // A handle that failed to close is not used any further.
            try {
                // Nested transactions are rolled back one level at a time, so a level of 2 takes
                // two rounds before the second attempt to close. An error during this clean-up is
                // swallowed because the user has already had the message.
                while (gArbeitsbereich && gArbeitsbereich->TransactionLevel() > 0)
                    gArbeitsbereich->Rollback();
                gDatenbank->Close();
            } catch (...) {
            }
            handleVergessen();
            statusDatenbankSetzen(false);
            MenueStatusSetzen(false);
            return;
        }
    }
    // Dropping the handle makes every later test of gDatenbank see a closed database.
    handleVergessen();
    statusDatenbankSetzen(false);
}

void DateiSchliessen()
{
    try {
        DatenbankSchliessen();
    } catch (...) {
    }
    gDatenbankPfad.clear();
    // Kind 0 lies outside 1 to 14, so the next file dialog falls back to filter 1. The recently
    // used list is not touched, and the database can still be picked from there.
    gDatenbankTyp = 0;
    SaveSetting(gAnwendungsTitel, kSettings, QStringLiteral("Datenbank"), QString());
    SaveSetting(gAnwendungsTitel, kSettings, QStringLiteral("DatenbankTyp"), QStringLiteral("0"));
    MenueStatusSetzen(false);
}

bool FensterAlleSchliessen(int behalten)
{
    bool alle = true;
    for (;;) {
        // The list is fetched anew in every round, because unloading one window may take others
        // with it. The window at index `behalten` is the one to go each time: with five windows
        // and 2 to keep, index 2 is unloaded until two are left. The loop relies on a successful
        // unload shortening the list.
        const QList<QWidget*> fenster = GeladeneFenster();
        if (fenster.size() <= behalten)
            break;
        if (!FensterEntladen(fenster[behalten])) {
            alle = false;
            break;
        }
    }
    // Pending events are handled after a refusal as well, so the windows already unloaded are
    // dealt with before the caller goes on.
    DoEvents();
    return alle;
}

void MenueStatusSetzen(bool aktiv)
{
    for (const char* name : {"dateispeichern", "dateispeichernunter", "dateischlie\u00dfen", "dateikomprimieren", "dateisichern"})
        werkzeugAktivieren(kBandDatei, QString::fromUtf8(name), aktiv);
    for (const char* name : {"bearbeitendatenzentrale", "bearbeitenstrukturgenerator", "bearbeitenimport", "bearbeitenexport",
                             "bearbeitenglobales\u00e4ndern", "bearbeitenglobalesl\u00f6schen", "bearbeitenhochz\u00e4hlautomatik"})
        werkzeugAktivieren(kBandBearbeiten, QString::fromUtf8(name), aktiv);
    // The toolbar copies of these commands follow their menu entries.
    for (const char* name : {"dateispeichern", "dateisichern", "bearbeitenstrukturgenerator"})
        werkzeugAktivieren(kBandHauptleiste, QString::fromUtf8(name), aktiv);
    // A transaction can begin only in a database opened for writing whose engine supports
    // transactions and updates. The null test comes first because this routine is also called when
    // no database is open.
    bool transaktion = false;
    if (!gDatenbankNurLesen && aktiv && gDatenbank)
        transaktion = gDatenbank->Transactions() && gDatenbank->Updatable();
    // While a transaction is open the begin tool keeps its state, so a menu refresh in the middle
    // cannot offer a second start.
    if (!TransaktionOffen())
        werkzeugAktivieren(kBandHauptleiste, QStringLiteral("transaktionbeginnen"), transaktion);
    // Enabling a tool shows on its widget at once; the bars need no new layout.
}

bool FensterSchliessenFragen()
{
    if (GeladeneFenster().size() <= 2)
        return true;
    const int antwort = MsgBox(QStringLiteral("Die aktuelle Aktion kann nur durchgef\u00fchrt werden,\r"
                                              "wenn alle Fenster geschlossen sind!\r\r"
                                              "Sollen alle Fenster jetzt geschlossen werden?"),
                               vbYesNo + vbQuestion + vbDefaultButton1);
    if (antwort != vbYes)
        return false;
    // Even after a Yes the result is false when one of the windows refuses to close.
    return FensterAlleSchliessen(2);
}

namespace {
bool istJetDatei(const QString& pfad) { return isam::isJetFile(pfad); }

// Writes the database under the new name: a temporary file in the target folder, renamed over
// the target only when complete. A legacy Jet file is converted into a database of our own.
bool speichernUnter(const QString& quelle, const QString& ziel, QString* grund)
{
    const QFileInfo zielInfo(ziel);
    if (istJetDatei(quelle)) {
        QProgressDialog fortschritt(QStringLiteral("Datenbank wird umgewandelt..."), QStringLiteral("Abbrechen"), 0, 100,
                                    frmMain::Instanz());
        fortschritt.setWindowTitle(gAnwendungsTitel);
        fortschritt.setWindowModality(Qt::WindowModal);
        fortschritt.setMinimumDuration(500);
        // The intermediate file lies beside the target, so the final rename stays within one
        // folder. For Kunden.mdb it is called .Kunden.mdb.datora-neu.
        const QString zwischen = zielInfo.dir().filePath(QStringLiteral(".%1.datora-neu").arg(zielInfo.fileName()));
        // A file left by an earlier, interrupted conversion would otherwise be in the way.
        QFile::remove(zwischen);
        try {
            // The callback reports progress in percent, so 250 of 1000 gives 25, and a total of 0
            // shows 0 instead of dividing by it. Events are processed so that a click on the
            // cancel button is noticed; returning false then stops the conversion, which arrives
            // below as error 3059.
            isam::convertJetToSqlite(quelle, zwischen, QString(), [&](qint64 fertig, qint64 gesamt) {
                fortschritt.setValue(gesamt > 0 ? int(fertig * 100 / gesamt) : 0);
                QCoreApplication::processEvents();
                return !fortschritt.wasCanceled();
            });
        } catch (const DaoError& e) {
            QFile::remove(zwischen);
            *grund = e.Number == 3059 ? QStringLiteral("Die Umwandlung wurde abgebrochen.") : fehlerNummerText(e);
            return false;
        }
        // QFile::rename does not overwrite, so an existing target has to go first. This point is
        // reached only with a completely converted file.
        QFile::remove(ziel);
        if (!QFile::rename(zwischen, ziel)) {
            QFile::remove(zwischen);
            *grund = QStringLiteral("Die Datei kann nicht angelegt werden.");
            return false;
        }
        return true;
    }
    QFile ein(quelle);
    if (!ein.open(QIODevice::ReadOnly)) {
        *grund = ein.errorString();
        return false;
    }
    // QSaveFile collects the data in a temporary file and replaces the target only on commit, so
    // an existing target survives a failed copy.
    QSaveFile aus(ziel);
    if (!aus.open(QIODevice::WriteOnly)) {
        *grund = aus.errorString();
        return false;
    }
    while (!ein.atEnd()) {
        const QByteArray block = ein.read(1 << 20);
        // An empty block alone is no failure; only together with a read error does it end the
        // copy. Blocks are at most 1 MiB, which keeps memory use low for large databases.
        if (block.isEmpty() && ein.error() != QFile::NoError) {
            *grund = ein.errorString();
            aus.cancelWriting();
            return false;
        }
        // A short write, for instance on a full disk, counts as a failure too.
        if (aus.write(block) != block.size()) {
            *grund = aus.errorString();
            aus.cancelWriting();
            return false;
        }
    }
    if (!aus.commit()) {
        *grund = aus.errorString();
        return false;
    }
    return true;
}
// The files beside a table file that belong to it: the same name with another extension
// (memo and index files of dBASE and FoxPro, the index and memo files of Paradox).
bool begleitdateienKopieren(const QString& quelle, const QString& ziel, QString* grund)
{
    const QFileInfo q(quelle), z(ziel);
    QDir ordner = q.dir();
    ordner.setNameFilters({q.completeBaseName() + QStringLiteral(".*")});
    for (const QFileInfo& datei : ordner.entryInfoList(QDir::Files)) {
        // The name filter is wider than wanted: for Kunden.dbf it also lets Kunden.alt.dbf
        // through, whose base name is Kunden.alt and which belongs to another table. The table
        // file itself is skipped because the caller has copied it already.
        if (datei.fileName() == q.fileName() || datei.completeBaseName().compare(q.completeBaseName(), Qt::CaseInsensitive) != 0)
            continue;
        // The companion takes the new base name and keeps its extension: with Kunden.dbf saved as
        // Neu.dbf, Kunden.fpt becomes Neu.fpt.
        const QString neu = z.dir().filePath(z.completeBaseName() + QLatin1Char('.') + datei.suffix());
        // The first failure ends the copying; companions copied before it stay where they are. The
        // target's path is put in front of the reason, since the caller's message names only the
        // table file.
        if (!speichernUnter(datei.filePath(), neu, grund)) {
            *grund = neu + QStringLiteral(": ") + *grund;
            return false;
        }
    }
    return true;
}
} // namespace

// Without `neu` the second flag has no effect. Opening and creating only prepare the file and set
// `oeffnen`, and the common end switches over to it; saving under a new name closes and reopens by
// itself.
void DatenbankAuswaehlen(bool neu, bool speichernUnterModus)
{
    const QString alterPfad = gDatenbankPfad;
    OpenSaveDLG dialog;
    dialog.setFileName(QString());
    dialog.setDateiEndungVorgabe(QStringLiteral("Mdb"));
    // The filter positions of the open dialog are the kind numbers, so the current kind preselects
    // its own filter and the filter chosen comes back as the kind.
    int filterVorgabe = (gDatenbankTyp >= 1 && gDatenbankTyp <= 14) ? gDatenbankTyp : 1;
    if (!neu) {
        dialog.setDialogTitle(QStringLiteral("Datenbank \u00f6ffnen"));
        dialog.setFilter(DateiFilter(-1));
        dialog.setFileNameModus(1);
        dialog.setReadOnlyAnzeige(true);
    } else if (!speichernUnterModus) {
        dialog.setDialogTitle(QStringLiteral("Neue Datenbank erstellen"));
        dialog.setFilter(DateiFilter(-2));
        dialog.setFileNameModus(2);
        filterVorgabe = 1;
    } else {
        dialog.setDialogTitle(QStringLiteral("Datenbank speichern unter"));
        dialog.setFileName(alterPfad);
        dialog.setFilter(DateiFilter(gDatenbankTyp >= 1 && gDatenbankTyp <= 14 ? gDatenbankTyp : 1));
        dialog.setFileNameModus(2);
        filterVorgabe = 1;
    }
    dialog.setInitDir(!alterPfad.isEmpty() ? PfadVonDatei(alterPfad, QString()) : PfadMitBackslash(gProgrammPfad));
    dialog.setFilterVorgabe(filterVorgabe);
    dialog.setOwner(frmMain::Instanz());
    try {
        dialog.Show();
    } catch (...) {
    }
    // An empty path means that nothing was chosen, also after a failure of the dialog, and
    // everything up to the final focus change is skipped.
    const QString gewaehlt = dialog.ReturnPath();
    bool oeffnen = false;
    bool nurLesen = false;
    int art = 1;
    QString passwort;
    if (!gewaehlt.isEmpty()) {
        if (!neu) {
            nurLesen = dialog.OeffnenmitSchreibschutz();
            art = dialog.FilterVorgabe();
            // The chosen file is tried first, apart from the open database: one that cannot be
            // opened leaves the open database and its windows as they are.
            dao::Workspace pruefung;
            if (dao::DatabasePtr probe = oeffnenMitRueckfrage(pruefung, gewaehlt, art, nurLesen, passwort)) {
                // The trial handle is closed before the real open, which may ask for exclusive
                // access to the same file. The password that worked stays in `passwort`, so the
                // user is not asked for it twice.
                probe->Close();
                oeffnen = true;
            }
        } else if (!speichernUnterModus) {
            // An existing file is refused here and not overwritten.
            if (DateiVorhanden(gewaehlt)) {
                MsgBox(QStringLiteral("Die gew\u00e4hlte Datenbank ist bereits vorhanden!\r\r"
                                      "Bitte geben Sie f\u00fcr die Neuanlage einen neuen\r"
                                      "Dateinamen an, der noch nicht vorhanden ist."));
            } else {
                const int version = dialog.FilterVorgabe() == 1 ? dao::dbVersion30
                                    : dialog.FilterVorgabe() == 2 ? dao::dbVersion20
                                    : dialog.FilterVorgabe() == 3 ? dao::dbVersion11
                                                                  : 0;
                try {
                    dao::DatabasePtr neueDb = gArbeitsbereich->CreateDatabase(gewaehlt, QString::fromLatin1(dao::dbLangGeneral), version);
                    // The new database is closed again at once and then opened through the common
                    // end, so it is recorded and shown like any other.
                    neueDb->Close();
                    nurLesen = false;
                    art = 1;
                    oeffnen = true;
                } catch (const DaoError& e) {
                    MsgBox(QStringLiteral("Fehler bei der Neuanlage der Datenbank:\r\r") + gewaehlt + QStringLiteral("\r\rNr: ") +
                           QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") + e.Description);
                }
            }
        } else if (gewaehlt != gDatenbankPfad) {
            // A folder kind is a folder of table files: only the open table's files move.
            const bool ordnerArt = gDatenbankTyp >= 2 && gDatenbankTyp <= 11;
            if (ordnerArt &&
                MsgBox(QStringLiteral("Bei dieser Datenbankart ist die Datenbank ein Ordner mit einzelnen Tabellendateien.\r"
                                      "Kopiert wird die Tabellendatei ") + DateinameVonPfad(gDatenbankPfad) +
                           QStringLiteral(" mit ihren Begleitdateien (gleicher Name, andere Endung) als\r") + gewaehlt +
                           QStringLiteral(";\rdie \u00fcbrigen Tabellen des Ordners werden nicht kopiert.\r\r"
                                          "Danach wird der Ordner der Kopie als Datenbank ge\u00f6ffnet."),
                       vbOKCancel + vbInformation) != vbOK) {
                // nothing copied
            } else if (FensterAlleSchliessen(1)) {
                // Closed before copying, so that the file is not read while the program still has
                // it open and a pending transaction has been settled.
                DatenbankSchliessen();
                if (frmMain* f = frmMain::Instanz())
                    f->Hilfe(QStringLiteral("Datenbank wird gespeichert..."));
                SanduhrAn();
                QString grund;
                // Asked while gDatenbankPfad still names the source; a successful copy changes the
                // path below.
                const bool jet = istJetDatei(gDatenbankPfad);
                bool ok = speichernUnter(gDatenbankPfad, gewaehlt, &grund);
                if (ok && ordnerArt)
                    ok = begleitdateienKopieren(gDatenbankPfad, gewaehlt, &grund);
                SanduhrAus();
                if (ok) {
                    // Only a successful copy changes the path. After a failure the globals still
                    // describe the old database, and the open below brings that one back.
                    gDatenbankPfad = gewaehlt;
                    if (jet) {
                        // The converted copy is a database of our own: it opens for writing.
                        gDatenbankTyp = 1;
                        gDatenbankNurLesen = false;
                    }
                } else {
                    MsgBox(QStringLiteral("Fehler beim Speichern der Datenbank unter:\r\r") + gewaehlt +
                           QStringLiteral("\r\rGrund: ") + grund + QStringLiteral("\r\rDie bisherige Datenbank wird wieder ge\u00f6ffnet."));
                }
                DatenbankOeffnen();
                if (frmMain* f = frmMain::Instanz())
                    f->Hilfe(QString());
            }
        }
    }
    // Here the data centre is closed too and only the first window stays. If a window refuses, the
    // globals keep their values and the current database remains open.
    if (oeffnen && FensterAlleSchliessen(1)) {
        gDatenbankPfad = gewaehlt;
        gDatenbankTyp = art;
        gDatenbankNurLesen = nurLesen;
        // Reads the three globals just set, so they have to be assigned before this call.
        datenbankOeffnenMit(passwort);
    }
    passwort.fill(QChar(0));
    if (frmMain* f = frmMain::Instanz())
        f->setFocus();
}
