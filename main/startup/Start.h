#pragma once
// The start-up sequence: from process start to the running main window.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QMainWindow;

// What start-up hands the web update (the library's UpdateWeb.Daten).
struct UpdateWebDaten {
    QString mAppName;
    QString mAppZusatzname;
    QString mAppVerzeichnis;
    QString mAppExeName;
    QString mAppProductName;
    int mAppMajor = 0;
    int mAppRevision = 0;
    QString mUrlPruefDatei;
    QString mIniDatei;
    QString mIniAnwendung;
    double mMDIHeight = 0, mMDIWidth = 0, mMDILeft = 0, mMDITop = 0; // twips
    bool mModaleFensterPositionen = false;
    int mHilfeContextId = 0;
    bool mVariableFontGroesse = false;
    QString Hilfedatei; // the assigned value
};

// The procedures start-up calls in other parts of the program. Each has a working default
// here; the subsystems that own them install the full ones, and tests replace them to see
// what start-up hands over.
struct StartDienste {
    std::function<void()> InfoboxZeigen;
    std::function<void()> InfoboxEntladen;
    std::function<QMainWindow*()> HauptfensterLaden;          // loads frmMain, still hidden
    std::function<void(const QString& mruListe)> HistorieLaden; // HistorieVerwalten, loading mode
    std::function<void()> DatenbankOeffnen;                   // opens gDatenbankPfad as gDatenbankTyp
    std::function<void(bool aktiv)> MenueStatusSetzen;
    std::function<void()> HauptfensterHilfeLeeren;            // Hilfe = ""
    std::function<void(const UpdateWebDaten&)> UpdateWebStarten;
};
StartDienste& Dienste();
// Puts the defaults back (tests).
void StartDiensteZuruecksetzen();

// The start-up sequence. The arguments are the command-line pieces (argv without the program).
void Main(const QStringList& argumente);
void EinstellungenUebernehmen();
void CommonControlsInit();
// The main window loaded by Main (null before).
QMainWindow* StartHauptfenster();

// Command-line pieces: "MDB:<path>" names a database, "XPStil:<0|1>" the XP style.
void KommandozeileAuswerten(const QStringList& teile);
// Kind from the last three characters of a path ("MDB" 1, "DBF" 2, ".DB" 11, "XLS" 14), else 0.
int DatenbankTypAusEndung(const QString& pfad);
// Reads a date as the program and the web update write it; invalid when it is none.
QDate DatumAusText(const QString& text);
// The automatic update check of the last start-up step.
void UpdatePruefungAnbieten();
// The context the web update gets from the program (start-up and the main window's command).
UpdateWebDaten UpdateWebDatenErmitteln();
// Opens the library's web update window with it, modally.
void WebUpdateZeigen(const UpdateWebDaten& daten);
