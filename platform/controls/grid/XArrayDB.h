#pragma once
// The grid's in-memory data array: rows by columns of variant values with free lower and upper
// bounds in both dimensions (dimension 1 rows, dimension 2 columns). A grid in array mode shows
// one of these; a row's bookmark there is its row number.
#include <QVariant>
#include <QVector>

class XArrayDB {
public:
    XArrayDB() = default;
    // Zero rows (upper bound below lower bound) is allowed: ReDim(0, -1, 0, 2).
    XArrayDB(int untereZeile, int obereZeile, int untereSpalte, int obereSpalte);

    // New bounds; values whose row and column lie inside both the old and the new bounds keep
    // their place, new cells are Empty. Negative extents count as zero.
    void ReDim(int untereZeile, int obereZeile, int untereSpalte, int obereSpalte);
    // Removes every row and column (bounds 0, -1 in both dimensions).
    void Clear();

    // dimension 1 rows, 2 columns.
    int LowerBound(int dimension) const;
    int UpperBound(int dimension) const;
    int Count(int dimension) const;

    // Empty outside the bounds.
    QVariant Value(int zeile, int spalte) const;
    // False (and nothing changes) outside the bounds.
    bool setValue(int zeile, int spalte, const QVariant& wert);
    bool InBounds(int zeile, int spalte) const;

    // Inserts `anzahl` empty rows (dimension 1) or columns (dimension 2) before `index`;
    // `index` may be one behind the last to append. The upper bound grows by `anzahl`.
    bool Insert(int dimension, int index, int anzahl = 1);
    // Removes `anzahl` rows or columns from `index` on; the upper bound shrinks.
    bool Delete(int dimension, int index, int anzahl = 1);
    // Appends one row and returns its number.
    int AppendRow();
    // Takes a whole table at once: `werte` row by row, `spalten` values a row; the bounds become
    // rows and columns from 0. A last short row is filled with Empty.
    void Laden(QVector<QVariant> werte, int spalten);

private:
    int zeilen() const { return m_zeileOben - m_zeileUnten + 1; }
    int spalten() const { return m_spalteOben - m_spalteUnten + 1; }
    int m_zeileUnten = 0, m_zeileOben = -1, m_spalteUnten = 0, m_spalteOben = -1;
    QVector<QVariant> m_werte; // row-major
};
