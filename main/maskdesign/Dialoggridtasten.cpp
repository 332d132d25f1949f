/*
 * Filters a grid's keys before the grid acts on them: the code comes by reference, and one set to
 * 0 is used up. No state is kept here; each decision reads the grid's current cell, row and edit
 * state.
 */
#include "Dialoggridtasten.h"

#include "TDBGrid.h"
#include "XArrayDB.h"
#include "startup/Tastensimulation.h"

bool DialoggridAenderungOffen(const TDBGrid* grid) { return grid->DataChanged() || grid->EditActive(); }

void DialoggridTaste(TDBGrid* g, int letzteSpalte, bool letzteZeileWieNeu, int& keyCode, int shift)
{
    switch (keyCode) {
    case 9:
        g->setTabImGrid(true);
        return;
    case 37:
    case 39: {
        // An open edit keeps its own arrow keys, and a Col() of -1 would index outside the columns
        // below.
        if (g->EditActive() || g->Col() < 0 || g->Col() >= g->columns().Count())
            return;
        const Column* spalte = g->columns()[g->Col()];
        const QString text = spalte->Text();
        if (text.isEmpty() || spalte->Locked() || spalte->valueItems().Presentation != dbgNormal)
            return;
        g->setEditActive(true);
        g->setSelLength(0);
        g->setSelStart(keyCode == 37 ? 0 : int(text.size()));
        keyCode = 0;
        return;
    }
    case 13: {
        const XArrayDB* a = g->Array();
        // With rows 0 to 2 the bookmark must be 2.
        const bool letzteZeile = letzteZeileWieNeu && a && a->Count(1) > 0 && g->Bookmark().toInt() == a->UpperBound(1);
        if (g->Col() == letzteSpalte && (g->AddNewMode() != 0 || letzteZeile)) {
            TabTasteSenden();
            keyCode = 0;
        }
        return;
    }
    case 46:
        if (shift == 0)
            return;
        if (g->AddNewMode() == 0 && g->AllowDelete() && g->Bookmark().isValid()) {
            g->selBookmarks().Clear();
            g->selBookmarks().Add(g->Bookmark());
            g->DeleteSelected();
        }
        // Used up even when the conditions above refuse the deletion.
        keyCode = 0;
        return;
    default:
        return;
    }
}
