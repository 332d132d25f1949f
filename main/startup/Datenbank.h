#pragma once
// The open database of the program and the shared procedures that open, create, save under a
// new name and close it, close the other windows first, and keep the main window's
// database-dependent tools in step.
#include "Dao.h"
#include "Programmzustand.h"

#include <QString>

// The program's engine; gArbeitsbereich is its first workspace and gDatenbank the open
// database (Programmzustand.h).
dao::DBEngine& gDBEngine();

// Closes the current database, opens gDatenbankPfad as gDatenbankTyp (read-only as
// gDatenbankNurLesen), records it in the settings and the recently used list and shows the data
// centre. Errors are reported; a protected database asks for its password until it opens or
// the user gives none.
void DatenbankOeffnen();
// Closes the other windows and the database, asking first to commit or roll back an open
// transaction.
void DatenbankSchliessen();
// The close command: closes the database and forgets it as the last database.
void DateiSchliessen();
// Unloads loaded windows in load order until only the first `behalten` remain; false when a
// window refused to close (its own question was cancelled).
bool FensterAlleSchliessen(int behalten);
// Enables or disables the tools that need an open database.
void MenueStatusSetzen(bool aktiv);
// The file dialog for open (both false), new (neu) or save as (both true), then the action.
void DatenbankAuswaehlen(bool neu, bool speichernUnter);
// True when no other windows than the main window and the data centre are open, or the user
// let them be closed.
bool FensterSchliessenFragen();
// Whether a transaction is open: the main window's commit tool is enabled.
bool TransaktionOffen();
// The message text for an engine error: the description that came with it (which names its
// file, table or field), else the text of its number.
QString FehlerText(int nummer, const QString& beschreibung = QString());
