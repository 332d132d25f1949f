#pragma once
// The report output of the data windows: one report project run over the records of a
// recordset, to the designer, the preview, a printer, the fax queue or an export file (which
// may go on as e-mail). The windows call it after the report selection has filled
// ReportAusgabeParameter; the run works on a clone of their recordset, so their current record
// stays where it is.
//
// What reaches the engine, by field type (definition pass / every printed record):
//   Text, Memo      text  the field's name / the value (a memo's CR LF as CR), Null ""
//   Byte, Integer, Long, Currency, Single, Double
//                   number "12345" / the value in the user's notation, Null ""
//   Date            date  today as a date number / the value's date number, Null " 1E+100"
//   Boolean         Boolean "T" / "Wahr" or "Falsch"
//   pictures of "Reportfelder" (data field,report name;...): the report name / the picture
//                   read from the field's bytes
// Other types (binary, long binary, GUID) are not handed over. Every pass also defines
// "Allgemeines.AusgabeReportDatum", the report date chosen in the report dialog.
//
// Detail records ("master link;detail link;sort;SQL"): for each master record the detail query
// is opened read-only with the master's link value bound as a parameter (a Null text compares
// with '', a Null number matches no row); the master's fields become variables, the detail
// rows' fields the fields of the list.
#include <QList>
#include <QString>
#include <QVariant>

class IReportJob;
class QWidget;
namespace dao {
class Field;
class Recordset;
}

// The report job of the program, opened on first use. Tests put a job of their own in its
// place (null gives the program's own back).
IReportJob& Reportjob();
void ReportjobSetzen(IReportJob* job);

// Runs one report. `Lesezeichen` holds the bookmarks of the records to print from index 1 on
// (index 0 is not used) when `NurMarkierte` is set; they print in that order, and a bookmark
// that no longer finds its record is passed over. `Designmodus` opens the designer instead of
// printing. An empty `Reportdatei` lets the user choose the project in a file dialog.
// `Ausgabeziel` is the engine's destination (0 ask, 1 printer, 2 preview, 8 file, 16 fax).
// `Formular` lends its title (and is the parent of the engine's windows). The export and mail
// fields of ReportAusgabeParameter are read and then emptied.
void ReportAusgeben(dao::Recordset& Datensaetze, int ReportArt, bool NurMarkierte, const QList<QVariant>& Lesezeichen,
                    bool Designmodus, const QString& Reportdatei, int Ausgabeziel, const QString& Reportfelder,
                    QWidget* Formular, const QString& Unterdaten);

// The parts of the run that decide what the engine gets.

// The engine type of a field type; 0 for types that are not handed over.
int ReportFeldtyp(int feldtyp);
// The text a field's value is handed over as (`datenpass` false: the definition pass's sample).
QString ReportFeldtext(const dao::Field& feld, bool datenpass);
// The percentage of `zaehler` of `gesamt`, rounded to the nearest whole number, halves to even.
int ReportProzent(long long zaehler, long long gesamt);
