#pragma once
// The keys of the list grids in the mask dialogs ("Maskendaten", "Maskenelement"), given as the
// grid reports them (VB key code and shift bits); a key handled here comes back as 0:
// - Left/Right on a plain cell that holds text and is not being edited: editing starts with the
//   caret at the start or after the end of the text;
// - Enter in the grid's last column on its new row (or, with `letzteZeileWieNeu`, on its last
//   row) moves on as Tab;
// - Tab (and so Enter) from the last column of a new row just typed saves it and goes on to
//   the next new row instead of leaving the grid; from an empty new row it leaves the grid;
// - Shift, Ctrl or Alt with Delete deletes the current row (not the new row, and only where
//   the grid allows deleting).
// Esc is the dialog's: it drops a pending edit in the grid first, and cancels the dialog when
// nothing is pending.
class TDBGrid;

void DialoggridTaste(TDBGrid* grid, int letzteSpalte, bool letzteZeileWieNeu, int& keyCode, int shift);
// Whether the grid holds an edit not yet saved (Esc drops it instead of cancelling the dialog).
bool DialoggridAenderungOffen(const TDBGrid* grid);
