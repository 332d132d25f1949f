#pragma once
// The recently used databases: gHistorie (entries 1 to 20, 1 the most recent), stored as the
// setting "MRUListe" and shown as the tools "Historie01" to "Historie20" of the file menu.
#include <QString>

// Modus 1 loads the stored text, 2 stores the list, 3 adds an entry ("Pfad,Art,NurLesen") or
// moves it to the top, 4 removes the entry of a path; 1, 3 and 4 rebuild the menu tools.
void HistorieVerwalten(int modus, const QString& text);
// Puts the entries into the file menu (adds the history tools when the band lacks them).
void HistorieMenueAufbauen();
