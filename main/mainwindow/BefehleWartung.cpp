// The main window's commands that maintain database files: compaction of the open database and
// repair of a database file the user chooses.
#include "Befehle.h"

#include "DatenbankWartung.h"
#include "frmMain.h"

#include "Meldungen.h"
#include "OpenSaveDLG.h"
#include "Oberflaeche.h"
#include "startup/Aktionspasswoerter.h"
#include "startup/Datenbank.h"
#include "startup/SqlTexte.h"
#include "startup/Texte.h"

#include <QFileInfo>

namespace {
void hilfe(const QString& text)
{
    if (frmMain* f = frmMain::Instanz())
        f->Hilfe(text);
}

void fokusZurueck()
{
    if (frmMain* f = frmMain::Instanz())
        f->setFocus();
}

bool gleicheDatei(const QString& a, const QString& b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

// Compacts the open database: the password of slot 6, a question, the other windows closed,
// the database closed, compacted and opened again whatever happened.
void DatenbankKomprimieren()
{
    if (!AktionPasswortPruefen(6))
        return;
    if (gDatenbankPfad.isEmpty())
        return;
    if (gDatenbankTyp > 1) {
        MsgBox(QStringLiteral("Nur Datenbanken im Access-Format k\u00f6nnen komprimiert werden."), vbOKOnly + vbInformation);
        return;
    }
    const QString frage = QStringLiteral("M\u00f6chten Sie die aktuelle Datenbank\r\r") + gDatenbankPfad
                        + QStringLiteral("\r\rjetzt komprimieren?");
    if (MsgBox(frage, vbYesNo + vbQuestion, QStringLiteral("Datenbank komprimieren")) != vbYes)
        return;
    if (!FensterSchliessenFragen())
        return;
    DatenbankSchliessen();
    hilfe(QStringLiteral("Datenbank wird komprimiert..."));
    SanduhrAn();
    const QString alt = gDatenbankPfad;
    KomprimierungsErgebnis ergebnis;
    {
        WartungsFortschritt fortschritt(QStringLiteral("Die Datenbank wird komprimiert..."));
        fortschritt.DateiBeobachten(FreierKomprimierungsname(alt), QFileInfo(alt).size());
        ergebnis = DateiKomprimieren(gDBEngine(), alt, fortschritt.abbruch());
    }
    SanduhrAus();
    MsgBox(KomprimierungsMeldung(alt, ergebnis), ergebnis.ok ? vbOKOnly + vbInformation : vbOKOnly + vbExclamation);
    DatenbankOeffnen();
    hilfe(QString());
    fokusZurueck();
}

// Repairs a database file; the open one is closed and opened again only when it is the one.
void DatenbankReparieren()
{
    OpenSaveDLG dialog;
    dialog.setInitDir(PfadVonDatei(gDatenbankPfad, QString()));
    dialog.setFileName(gDatenbankPfad);
    dialog.setFilter(DateiFilter(1));
    dialog.setDateiEndungVorgabe(QStringLiteral("Mdb"));
    dialog.setDialogTitle(QStringLiteral("Datenbank im Access-Format reparieren"));
    dialog.setFileNameModus(1);
    dialog.setFilterVorgabe(1);
    dialog.setOwner(frmMain::Instanz());
    dialog.Show();
    const QString datei = dialog.ReturnPath();
    if (datei.isEmpty())
        return;
    const bool offene = gleicheDatei(QFileInfo(datei).absoluteFilePath(), QFileInfo(gDatenbankPfad).absoluteFilePath());
    if (offene)
        DatenbankSchliessen();
    hilfe(QStringLiteral("Datenbank wird repariert..."));
    SanduhrAn();
    ReparaturErgebnis ergebnis;
    {
        WartungsFortschritt fortschritt(QStringLiteral("Die Datenbank wird gepr\u00fcft und repariert..."));
        ergebnis = DateiReparieren(gDBEngine(), datei, fortschritt.abbruch());
    }
    SanduhrAus();
    MsgBox(ReparaturMeldung(datei, ergebnis), ergebnis.ok ? vbOKOnly + vbInformation : vbOKOnly + vbExclamation);
    if (offene)
        DatenbankOeffnen();
    hilfe(QString());
}

void WartungBefehleEinrichten(Befehlsverteiler& v)
{
    // Compaction checks its password itself, after the dispatcher has handed over.
    v.Registrieren(QStringLiteral("dateikomprimieren"), {[](ABTool&) { DatenbankKomprimieren(); }, 0, false, Fokus::Nie});
    v.Registrieren(QStringLiteral("dateireparieren"), {[](ABTool&) { DatenbankReparieren(); }, 7, false, Fokus::Immer});
}
