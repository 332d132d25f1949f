#pragma once
// Program-wide state of Datora: set by the start-up sequence and read by every window.
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace dao { class Database; class Workspace; }

// Product identity.
inline const QString gProduktName = QStringLiteral("Datora");
inline const QString gAnwendungsTitel = QStringLiteral("Datora 7.0");
inline const QString gVorversionAnwendung = QStringLiteral("Datora 6.0 f\u00fcr Windows");
inline const QString gLangerProduktTitel = QStringLiteral("Datora f\u00fcr Windows");
inline constexpr int gVersionMajor = 7;
inline constexpr int gVersionMinor = 0;
inline constexpr int gVersionRevision = 8;

// One recently used database.
struct HistorieEintrag {
    QString Pfad;
    int DatenbankTyp = 0;
    bool NurLesen = false;
};

extern bool gXPStil;
extern QDateTime gStartzeit;
extern bool gDatenbankExklusiv;
extern bool gDatenbankNurLesen;
extern QStringList gIsamTypen;        // indices 0..13: connect prefix of kind k at k - 1
extern QStringList gMaskenFeldarten;  // indices 0..12
extern QString gProgrammPfad;         // program folder with a trailing "/"
extern QString gGrafikPfad;           // gProgrammPfad + "Grafik/"
extern QFont gFensterSchrift;
extern QFont gMenueSchrift;
extern QString gDatenbankPfad;
// The open database (null while none is open) and the engine's workspace, on which every
// window runs its transactions.
extern std::shared_ptr<dao::Database> gDatenbank;
extern dao::Workspace* gArbeitsbereich;
extern int gDatenbankTyp;             // 0 unknown, 1..14
extern QString gDatenbankOrdner;
extern bool gIconToolbarKlein;
extern int gToolbarTextanzeige;
extern bool gHauptSymbolleisteAnzeigen;
extern bool gHauptStatusleisteAnzeigen;
extern bool gIconFensterToolbarKlein;
extern int gIconFensterToolbarTextanzeige;
extern bool gReportausgabeZielSpeichern;
extern bool gEmailAusgabemitDialog;
extern bool gReportDateiAenderbar;
extern QVector<HistorieEintrag> gHistorie;
extern QString gAktionsPasswoerter;   // 20 slots of 5 characters

// Number formats and locale separators (filled by ZahlenformateAufbauen).
extern QStringList gZahlenformate;    // indices 0..12
extern QString gDezimalTrenner;
extern QString gTausenderTrenner;
extern QString gDatumsformat;
extern QString gWaehrungssymbol;

// Puts every program-wide value back to its state before start-up (tests start from there).
void ProgrammzustandZuruecksetzen();
