#pragma once
// Shared procedures around the grid control: filter conditions from a grid row, an exact record
// count, red negative numbers in number columns, and the kind pictures of the list grids.
#include <QString>

class TDBGrid;
namespace dao {
class Recordset;
}

// A condition from the texts of the grid's current row (or, while the cursor stands in the
// filter bar, from the filter texts): text and number fields by LIKE 'text*', dates by
// = #mm-dd-yyyy#. With `quellnamen` the fields are named by their source table and field.
// "(" ... ")" around the parts, the empty text when no cell holds anything.
QString FilterAusDatensatz(TDBGrid& grid, dao::Recordset& recordset, bool quellnamen);
// The same for the search list: the cells of the row at the grid's current bookmark, each
// matched as a whole (no wildcard); only empty cells are skipped.
QString FilterAusDatensatzListe(TDBGrid& grid, dao::Recordset& recordset, bool quellnamen);
// Moves to the last record and back to the first, so the record count is exact. Errors (an empty
// recordset) are ignored.
void DatensatzAnzahl(dao::Recordset& recordset);
// Cells of number columns (Integer, Long, Currency, Single, Double) that hold a minus sign are
// drawn in red.
void ZahlenspaltenFormatieren(TDBGrid& grid, dao::Recordset& recordset);
// The picture `bildname` in front of the cells of column 0 whose text begins with `text`: the
// 16-pixel one with small toolbar icons, or for a single row in rows of at most 36 pixels, else
// the 32-pixel one. A missing picture leaves the rule without a picture.
void BitmapLaden(TDBGrid& grid, int zeilenAnzahl, const QString& bildname, const QString& text);
