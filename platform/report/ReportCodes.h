#pragma once
// The numbers and text forms a report run and the report engine share: result codes, field
// types, project kinds, destinations, option numbers, and the texts values are handed over in
// (date numbers, "T", " 1E+100"). A run written against these numbers works unchanged on the
// real engine and on the recording stand-in.
#include <QDateTime>
#include <QString>
#include <optional>

namespace Report {

// --- Results -------------------------------------------------------------------------------
constexpr int kOk = 0;
constexpr int kAbbruch = -99;              // the user cancelled (dialog, progress box, printing)
constexpr int kWiederholen = -998;         // call again with the same data (page break first)
constexpr int kProjektFehlt = -22;         // print start: the project file does not exist yet
constexpr int kKeinListenobjekt = -28;     // a list project without a table object
constexpr int kDateiDefekt = -24;          // the project file cannot be read
constexpr int kDruckfehler = -12;          // the printer failed while printing
constexpr int kDruckerNichtErreichbar = -11; // the printer could not be opened
constexpr int kProjektfehler = -4;         // an expression names an unknown field or is wrong
// Our own: a print call before the print start, and an export file that could not be written.
constexpr int kNichtGestartet = -1;
constexpr int kExportFehler = -10;

// --- Field and variable types ----------------------------------------------------------------
constexpr int kTypText = 0x10000000;      // 268435456
constexpr int kTypZahl = 0x08000000;      // 134217728
constexpr int kTypDatum = 0x04000002;     // 67108866: the value is a date number
constexpr int kTypBoolesch = 0x02000000;  // 33554432
constexpr int kTypBild = 0x20000004;      // 536870916: the value is a picture

// --- Project kinds (the object type of print start, designer and file dialog) ---------------
constexpr int kArtEtikett = 1;  // label project, ".lbl"
constexpr int kArtListe = 2;    // list project, ".lst"
constexpr int kArtKarte = 3;    // card project, ".crd"
// Added to the object type of the file dialog: a name that does not exist yet may be chosen.
constexpr int kDateiNeuErlaubt = 0x8000;

// --- Destinations (print option kOptZiel) ---------------------------------------------------
constexpr int kZielFragen = 0;
constexpr int kZielDrucker = 1;
constexpr int kZielVorschau = 2;
constexpr int kZielDatei = 8;
constexpr int kZielFax = 16;
// The destination the options dialog's entry `index` stands for (0 Bildschirm, 1 Drucker,
// 2 Fax, 3 Datei, 4 Abfragen).
int ZielAusDialogindex(int index);

// --- Options ---------------------------------------------------------------------------------
// getOptionString: the project file extension by kind.
constexpr int kOptEndungEtikett = 0;
constexpr int kOptEndungKarte = 3;
constexpr int kOptEndungListe = 6;
// printGetOption / printSetOption.
constexpr int kOptKopien = 0;
constexpr int kOptKopienMoeglich = 3;   // 1 when the destination can print copies
constexpr int kOptLetzteSeite = 6;      // the last page to print (default: no limit)
constexpr int kOptErsteSeite = 5;       // the first page to print (default 1)
constexpr int kOptZiel = 13;
// printSetOptionString.
constexpr int kOptExportformat = 2;     // "PDF", "XML", "RTF", "XLS"
// printWithBoxStart's print options and box type as the run passes them.
constexpr int kDruckoptionen = 0x800;
// xSetParameter's extension type for the export modules.
constexpr int kErweiterungExport = 1;

// --- Export and mail keys (xSetParameter) ----------------------------------------------------
inline constexpr const char* kExportPfad = "Export.Path";
inline constexpr const char* kExportDatei = "Export.File";
inline constexpr const char* kExportStill = "Export.Quiet";
inline constexpr const char* kExportAlsMail = "Export.SendAsMail";
inline constexpr const char* kMailDialog = "Export.Mail.ShowDialog";
inline constexpr const char* kMailAn = "Export.Mail.TO";
inline constexpr const char* kMailBcc = "Export.Mail.BCC";
inline constexpr const char* kMailBetreff = "Export.Mail.Subject";
inline constexpr const char* kMailText = "Export.Mail.Body";

// --- Text forms ------------------------------------------------------------------------------
// A date as the engine takes it: days since 30.12.1899 with the time as the fraction, "." as
// the decimal point, no grouping, at most 15 significant digits, a leading blank when not
// negative, exponent form ("1E+100") for very large numbers.
QString Datumszahl(const QDateTime& zeitpunkt);
QString Datumszahl(double tage);
// The text a Null date is handed over as: " 1E+100".
QString NullDatum();
// Reads a date number back; no value for the Null date and for a text that is no number.
std::optional<QDateTime> DatumAusZahl(const QString& text);
// The sample text of a Boolean in the definition pass.
inline QString BooleschMuster() { return QStringLiteral("T"); }
// The sample text of a number in the definition pass.
inline QString ZahlMuster() { return QStringLiteral("12345"); }

// --- Messages --------------------------------------------------------------------------------
// "Bei der Reportausgabe ist ein Problem entstanden!" followed by CR CR.
QString MeldungsKopf();
// The lines that explain a result, joined by CR ("Der Fehler Nummer: n ist aufgetreten!" for a
// code without a text of its own). `gegenstand` is what the result is about, when the engine
// knows it: the file an export could not write (kExportFehler), or what in the project is
// wrong (kProjektfehler); it is named in the text.
QString MeldungsText(int ergebnis, const QString& gegenstand = {});
// Header and text: the whole message a run shows when its record loop ends on `ergebnis`.
QString Meldung(int ergebnis, const QString& gegenstand = {});

} // namespace Report
