#pragma once
// The report selection of the data windows: lists the report files of a data source's key,
// fills the report output dialog (DruckLL) with the choices made last time for that key,
// shows it and turns the user's choice into ReportAusgabeParameter, storing it for next time
// (settings section "Druckausgaben").
#include <QString>
#include <QStringList>

// Runs the selection for the data source `schluessel`; `abgebrochen` tells whether the user
// cancelled. The results are the fields of ReportAusgabeParameter.
void ReportAuswahlDialog(const QString& schluessel, bool& abgebrochen);

// The parts the selection is made of.

// The description of a report project (the value Text of its section [Description]), or
// "ohne Beschreibung" when it has none.
QString ReportBeschreibung(const QString& pfad);
// The list entries "NAME : description" of the report files of `ordner` whose names begin
// with the key, for the kinds asked (all three: lists, cards, labels in this order; else the
// one kind `neueArt`). Names and extensions are compared without regard to case.
QStringList ReportEintraege(const QString& ordner, const QString& schluessel, bool alleArten, int neueArt);
// The file name of a list entry: the text before its first ":", trimmed.
QString ReportdateiAusEintrag(const QString& eintrag);
// The first free name key1, key2, ... with the kind's extension in `ordner` (a file of the name
// in any case counts as taken).
QString FreierReportname(const QString& ordner, const QString& schluessel, int art);
// The files beside a report project that belong to it (.LSV, .LSP, .~LST for a list and the
// like), found whatever their case.
QStringList ReportBegleitdateien(const QString& pfad);

// One part of a stored value: "%", "," and "ÿ" are written as "%25", "%2C" and "%FF" so that
// they cannot split the value; reading takes these three back and leaves any other text as it
// stands (values stored before read the same).
QString EinstellungsteilKodieren(const QString& teil);
QString EinstellungsteilDekodieren(const QString& teil);
