// The main window's backup and restore commands: the database is closed, the library's
// backup window runs, and the database is opened again afterwards.
#include "Befehle.h"

#include "startup/Datenbank.h"
#include "Oberflaeche.h"
#include "Ordner.h"
#include "startup/Programmzustand.h"
#include "Sichern.h"
#include "frmMain.h"

namespace {

QString sicherungsMaske(const QString& d)
{
    return d + QStringLiteral("*.MDB|") + d + QStringLiteral("*.XLS|") + d + QStringLiteral("*.DBF|") + d
           + QStringLiteral("*.DB;") + d + QStringLiteral("*.TSK;") + d + QStringLiteral("*.MSK;") + d
           + QStringLiteral("*.LST;") + d + QStringLiteral("*.CRD;") + d + QStringLiteral("*.LBL");
}

void sicherungAufrufen(bool sichern)
{
    // Closed before the window runs. gDatenbankPfad is still needed afterwards, as the main file
    // and for reopening.
    DatenbankSchliessen();
    SichernArgumente a;
    a.mAktuellesDatenlaufwerk = gDatenbankOrdner;
    a.mReportVerzeichnis = gDatenbankOrdner;
    a.mSichernFlag = sichern;
    a.mKommentar = QStringLiteral("Datensicherung Datora");
    a.mHauptDatei = gDatenbankPfad;
    a.mSicherungsMaske = sicherungsMaske(gDatenbankOrdner);
    a.mFnt = gFensterSchrift;
    // Backup uses Sichern32.ico, restore the same name with Rück in front.
    a.mIconDatei = gGrafikPfad + (sichern ? QString() : QStringLiteral("Rück")) + QStringLiteral("Sichern32.ico");
    a.mAktuellerMandant = 0;
    a.mZipDateiname = QStringLiteral("DatoraSicherung");
    a.mIniDatei = ProgrammIniPfad();
    a.mIniAnwendung = QStringLiteral("Datora");
    a.mIniAbschnitt = QStringLiteral("Datensicherung");
    if (frmMain* f = frmMain::Instanz()) {
        const QRect r = f->geometry();
        a.mMDIHeight = r.height() * kTwipsProPixel;
        a.mMDIWidth = r.width() * kTwipsProPixel;
        a.mMDILeft = r.x() * kTwipsProPixel;
        a.mMDITop = r.y() * kTwipsProPixel;
    }
    a.mModaleFensterPositionen = true;
    a.mHilfeDatei = HilfeDatei();
    a.mHilfeContextId = sichern ? 145 : 150;
    Sichern().Daten(a, false);
    // Without a path no database was chosen, so there is nothing to reopen.
    if (!gDatenbankPfad.isEmpty())
        DatenbankOeffnen();
}

}  // namespace

void SicherungBefehleEinrichten(Befehlsverteiler& v)
{
    v.Registrieren(QStringLiteral("dateisichern"), {[](ABTool&) { sicherungAufrufen(true); }, 16, true, Fokus::Nie});
    v.Registrieren(QStringLiteral("dateir\u00fccksichern"), {[](ABTool&) { sicherungAufrufen(false); }, 17, true, Fokus::Nie});
}
