#pragma once
// What the data centre's buttons and its context menu do on the selected row. The list itself
// (frmZentrale) calls these; the data centre's commands fill them in.
class frmZentrale;

// Button `index` of the data centre: 0 "Öffnen", 1 "Neu", 2 "Bearbeiten", 3 "Schließen".
// Enter and a double click on the list press button 0.
void ZentraleKnopfGedrueckt(frmZentrale& zentrale, int index);
// The context menu of the current row (right mouse button on the list).
void ZentraleObjektMenueZeigen(frmZentrale& zentrale);
// Enables and captions the buttons for the current row after the list or the row changed.
void ZentraleKnoepfeSetzen(frmZentrale& zentrale);
