#pragma once
// An element's properties into "Maskenelement" and back: the common ones (kind, data field,
// label and help text, tooltip, lock) and those of its kind, parts 10 to 20 of the element line.
//
// The fill works by the kind the element has, the read-back by the kind chosen in the dialog;
// a part the chosen kind does not write keeps its value. The fill writes the defaults of some
// empty parts into the element itself (alignments, spin, box size, picture alignment and
// border), which stay when the dialog is cancelled. List codes are stored as the list's index,
// flags as "1"/"0", limits and sizes as numbers in the program's locale, dates as "31.12.2020".
#include <QString>

#include <optional>

struct MaskenElement;
class MaskenFelddaten;
namespace dao {
class Recordset;
}

// `datenquelle` gives the data field list (null: "(ohne)" only).
void FelddatenFuellen(MaskenElement& e, MaskenFelddaten& d, dao::Recordset* datenquelle);
// Only after OK.
void FelddatenLesen(MaskenElement& e, MaskenFelddaten& d);
// The text an element's box shows after the dialog was confirmed; nothing: the box keeps its text.
std::optional<QString> BoxtextNachDialog(const MaskenElement& e);
