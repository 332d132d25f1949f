#pragma once
// Where the program finds its own files and where it keeps the user's.
#include <QString>

// The folder of the running executable, without a trailing "/".
QString ProgrammOrdner();
// Overrides the program folder (tests and the start-up fallback use it); empty restores it.
void ProgrammOrdnerSetzen(const QString& ordner);

// The Linux install folder that takes the place of the Windows install folder.
QString InstallationsOrdner();
void InstallationsOrdnerSetzen(const QString& ordner);

// $XDG_CONFIG_HOME/Datora, else ~/.config/Datora; created on demand. No trailing "/".
QString KonfigurationsOrdner();

// The program INI file "DATORA.INI" and the toolbar layout files live in the config folder,
// since a Linux program folder is not writable.
QString ProgrammIniPfad();
QString MenueLayoutPfad();      // "DatoraMenu.cb2"
QString MenueAenderungenPfad(); // "DatoraMenu.chg"

// Looks a file name up in a folder without regard to case; returns the path with the spelling
// found on disk, or the empty text when there is none.
QString DateiOhneGrossKleinFinden(const QString& ordner, const QString& name);
