#pragma once
// The hint tooltips of "Maskenelement": title and text of each of its 30 hinted inputs. Lines
// are joined by a carriage return; a TAB stands between a pattern and its meaning.
#include <QString>

constexpr int MaskenFeldHinweisAnzahl = 30;

QString MaskenFeldHinweisTitel(int index);
// Index 10 is the display format of the number and date page: `datum` gives its date text.
QString MaskenFeldHinweisText(int index, bool datum = false);
