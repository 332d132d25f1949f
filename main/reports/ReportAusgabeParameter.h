#pragma once
// The one program-wide record through which the data windows, the report selection, the report
// output dialog and the report output talk to each other. It is never copied.
#include <QString>

// Kinds of report projects.
constexpr int kReportEtikett = 1;  // ".LBL"
constexpr int kReportListe = 2;    // ".LST"
constexpr int kReportKarte = 3;    // ".CRD"

// Destinations of the report output (Ausgabeziel).
constexpr int kZielAbfragen = 0;   // the report engine's options dialog decides
constexpr int kZielDrucker = 1;
constexpr int kZielVorschau = 2;
constexpr int kZielDatei = 8;
constexpr int kZielFax = 16;

struct ReportParameter {
    int Ausgabeziel = 0;
    QString Reportdatei;              // full path of the chosen report file
    qint16 Kopienzahl = 1;
    qint16 GedrueckteSchaltflaeche = 0; // 1 output, 2 change the report, 3 new report
    int ReportArt = 0;                // kReportEtikett, kReportListe, kReportKarte
    bool AlleArten = false;           // offer all three kinds (and a choice of kind for a new one)
    int NeueReportArt = kReportListe; // the kind of a new report; the one kind listed without AlleArten
    bool Designmodus = false;         // open the designer instead of printing
    bool MailSenden = false;
    QString MailAn;
    QString MailVorgabeAdresse;       // replaces the stored recipient when not empty
    QString MailBetreff;
    QString MailText;
    QString ExportFormat;             // "PDF", "XML", "RTF" or "XLS"
    QString ExportDatei;              // file name without folder
    QString ExportPfad;               // folder of the export file, ending in "/"
    bool AlleDatensaetze = false;     // in: marked records are offered; out: "Alle Datensätze" chosen
    bool TabelleEinbinden = false;    // the mask window passes its sub-table to the report
    bool TabelleEinbindenSichtbar = false;
    bool AuswahlVorhanden = false;    // the calling window has marked records
    bool MailAusgabeGesperrt = false; // the e-mail check box of the dialog is disabled
};

extern ReportParameter ReportAusgabeParameter;
