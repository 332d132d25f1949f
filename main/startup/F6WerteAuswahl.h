#pragma once
// F6 in a bound input of a data mask: the value list of the field's column (F6Kopie); the value
// the user takes goes into the input's text (a number input's value, a combo's text and bound
// text), as if typed. The clipboard is left as it is.
#include <QString>
#include <optional>

class QWidget;
namespace dao {
class Recordset;
}

// The value taken, none when the list was left without one or none could be shown (a Yes/No
// or OLE field, an input without a data field, a query the database refuses).
std::optional<QString> F6WerteAuswahl(QWidget* feld, dao::Recordset& recordset);
