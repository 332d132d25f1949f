// The main window's commands on database files and the open database: new, open, close, save,
// save as, the recently used databases, transactions, the data centre and the end; the
// toolbar texts.
#include "Befehle.h"

#include "TexteSymbolleiste.h"
#include "ZentraleBefehle.h"
#include "frmMain.h"
#include "frmZentrale.h"
#include "HauptfensterLayout.h"

#include "Einstellungen.h"
#include "Meldungen.h"
#include "startup/Datenbank.h"
#include "startup/Fenster.h"
#include "startup/Historie.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include "ActiveBar2.h"

namespace {
// Most commands here pass straight on to shared functions; transactions and the recently used
// databases have logic of their own. A transaction command calls the workspace first and switches
// the three transaction tools only after success. A history entry is checked, the open windows and
// database are closed, and only then do the globals for path, type and read-only state change,
// from which DatenbankOeffnen works without arguments. Tool lookups give null without a main
// window, so callers test each result.
ABTool* hauptleistenTool(const QString& name)
{
    frmMain* f = frmMain::Instanz();
    return f ? f->Leiste()->tool(QString::fromUtf8(kBandHauptleiste), name) : nullptr;
}

// Keeps the tools opposite to each other: beginning is possible only while no transaction is open,
// committing and rolling back only while one is.
void transaktionsTools(bool offen)
{
    if (ABTool* t = hauptleistenTool(QStringLiteral("transaktionbeginnen")))
        t->setEnabled(!offen);
    if (ABTool* t = hauptleistenTool(QStringLiteral("transaktionupdate")))
        t->setEnabled(offen);
    if (ABTool* t = hauptleistenTool(QStringLiteral("transaktionrollback")))
        t->setEnabled(offen);
}

// A workspace call that fails leaves the tools as they were and says why.
void transaktion(void (dao::Workspace::*aufruf)(), bool offenDanach)
{
    // The missing database is thrown as a DaoError inside the try, so it ends in the same message
    // as a failed workspace call and gArbeitsbereich is not touched.
    try {
        if (!gDatenbank)
            throw DaoError(3034, QStringLiteral("Es ist keine Datenbank ge\u00f6ffnet."));
        (gArbeitsbereich->*aufruf)();
    } catch (const DaoError& e) {
        MsgBox(QStringLiteral("Fehler: ") + QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") + e.Description,
               vbOKOnly + vbExclamation);
        return;
    }
    transaktionsTools(offenDanach);
}

void historieOeffnen(ABTool& tool)
{
    // The last two characters of the name are the index: a name ending in 03 gives 3. An ending
    // that is not a number gives 0, the first entry.
    const int n = tool.name().right(2).toInt();
    if (n >= gHistorie.size())
        return;
    // A copy, not a reference: the path is still needed after HistorieVerwalten, which may change
    // the list.
    const HistorieEintrag eintrag = gHistorie[n];
    if (eintrag.Pfad.isEmpty())
        return;
    if (DateiVorhanden(eintrag.Pfad)) {
        // Both steps come before anything is closed or overwritten, so a refusal leaves the
        // current database open. The question is asked here and not by the dispatcher, because it
        // is pointless when the file is gone.
        if (!FensterSchliessenFragen() || !FensterAlleSchliessen(1))
            return;
        DatenbankSchliessen();
        gDatenbankPfad = eintrag.Pfad;
        gDatenbankTyp = eintrag.DatenbankTyp;
        gDatenbankNurLesen = eintrag.NurLesen;
        DatenbankOeffnen();
        return;
    }
    MsgBox(QStringLiteral("Die angegebene Datei ist nicht mehr vorhanden!"), vbOKOnly, QStringLiteral(" "));
    // The file is gone, so the report setting stored under its path is deleted as well.
    HistorieVerwalten(4, eintrag.Pfad);
    DeleteSetting(gAnwendungsTitel, QStringLiteral("LetzterReport_") + eintrag.Pfad);
}
} // namespace

void DatenbankBefehleEinrichten(Befehlsverteiler& v)
{
    // Entries that stop after the slot keep the defaults of Befehl: no close question, and the
    // focus always goes back.
    v.Registrieren(QStringLiteral("dateineu"), {[](ABTool&) { DatenbankAuswaehlen(true, false); }, 1});
    v.Registrieren({QStringLiteral("datei\u00f6ffnen"), QStringLiteral("AktiveDatenbank")},
                   {[](ABTool&) { DatenbankAuswaehlen(false, false); }, 2});
    v.Registrieren(QStringLiteral("dateischlie\u00dfen"), {[](ABTool&) { DatenbankMitZentraleSchliessen(); }, 3});
    v.Registrieren(QStringLiteral("dateispeichern"), {[](ABTool&) { DatenbankOeffnen(); }, 4, true});
    v.Registrieren(QStringLiteral("dateispeichernunter"), {[](ABTool&) { DatenbankAuswaehlen(true, true); }, 5, true});
    v.Registrieren(QStringLiteral("Historie"), {historieOeffnen, 0, false, Fokus::Nie});
    // The second argument is the state after success: open after a begin, closed after commit or
    // rollback.
    v.Registrieren(QStringLiteral("transaktionbeginnen"),
                   {[](ABTool&) { transaktion(&dao::Workspace::BeginTrans, true); }, 0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("transaktionupdate"),
                   {[](ABTool&) { transaktion(&dao::Workspace::CommitTrans, false); }, 0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("transaktionrollback"),
                   {[](ABTool&) { transaktion(&dao::Workspace::Rollback, false); }, 0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("bearbeitendatenzentrale"), {[](ABTool&) {
                                                                 if (frmZentrale* z = frmZentrale::Laden()) {
                                                                     z->show();
                                                                     z->setFocus();
                                                                 }
                                                             },
                                                             0, false, Fokus::Nie});
    v.Registrieren({QStringLiteral("ansichttextanpassen"), QStringLiteral("mTextanpassen")},
                   {[](ABTool&) { SymbolleistentexteAendern(); }, 0, false, Fokus::Nie});
    // close() sends a close event, which can still be refused, so the program does not necessarily
    // end here.
    v.Registrieren(QStringLiteral("Ende"), {[](ABTool&) {
                                               if (frmMain* f = frmMain::Instanz())
                                                   f->close();
                                           },
                                           0, false, Fokus::Nie});
}
