#pragma once
// The grid print of the data sheet and the query window: every row and visible column of the
// grid, as the grid lays them out, with the title on the left and the date and page number on
// the right of every page, in a modal preview. The page set-up the user chose last time
// ("TabellenDruckSeitenaufbau") is restored before and stored after every preview.
#include <QString>
#include <functional>

class TDBGrid;
class PreviewWindow;

void TabelleDrucken(TDBGrid& grid, const QString& titel);

// Tests and the benchmark look at the open preview: called once it has its first page (the
// preview closes when the hook closes its window).
void TabellenDruckBeobachten(std::function<void(PreviewWindow&)> beobachter);
