#include "Programmzustand.h"

bool gXPStil = false;
QDateTime gStartzeit;
bool gDatenbankExklusiv = false;
bool gDatenbankNurLesen = false;
QStringList gIsamTypen;
QStringList gMaskenFeldarten;
QString gProgrammPfad;
QString gGrafikPfad;
QFont gFensterSchrift;
QFont gMenueSchrift;
QString gDatenbankPfad;
std::shared_ptr<dao::Database> gDatenbank;
int gDatenbankTyp = 0;
QString gDatenbankOrdner;
bool gIconToolbarKlein = false;
int gToolbarTextanzeige = 0;
bool gHauptSymbolleisteAnzeigen = false;
bool gHauptStatusleisteAnzeigen = false;
bool gIconFensterToolbarKlein = false;
int gIconFensterToolbarTextanzeige = 0;
bool gReportausgabeZielSpeichern = false;
bool gEmailAusgabemitDialog = false;
bool gReportDateiAenderbar = false;
QVector<HistorieEintrag> gHistorie;
QString gAktionsPasswoerter;

QStringList gZahlenformate;
QString gDezimalTrenner;
QString gTausenderTrenner;
QString gDatumsformat;
QString gWaehrungssymbol;

void ProgrammzustandZuruecksetzen()
{
    gXPStil = false;
    gStartzeit = QDateTime();
    gDatenbankExklusiv = false;
    gDatenbankNurLesen = false;
    gIsamTypen.clear();
    gMaskenFeldarten.clear();
    gProgrammPfad.clear();
    gGrafikPfad.clear();
    gFensterSchrift = QFont();
    gMenueSchrift = QFont();
    gDatenbankPfad.clear();
    gDatenbank.reset();
    gDatenbankTyp = 0;
    gDatenbankOrdner.clear();
    gIconToolbarKlein = false;
    gToolbarTextanzeige = 0;
    gHauptSymbolleisteAnzeigen = false;
    gHauptStatusleisteAnzeigen = false;
    gIconFensterToolbarKlein = false;
    gIconFensterToolbarTextanzeige = 0;
    gReportausgabeZielSpeichern = false;
    gEmailAusgabemitDialog = false;
    gReportDateiAenderbar = false;
    gHistorie.clear();
    gAktionsPasswoerter.clear();
    gZahlenformate.clear();
    gDezimalTrenner.clear();
    gTausenderTrenner.clear();
    gDatumsformat.clear();
    gWaehrungssymbol.clear();
}
