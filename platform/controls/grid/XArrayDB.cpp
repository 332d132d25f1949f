/*
 * Stores a two-dimensional table of variants with freely chosen lower and upper bounds in one flat
 * vector, row after row. A cell lies at (row - lower row) * column count + (column - lower
 * column), so the four bounds and the vector must change together. Reads and writes check the
 * bounds first. Changes to whole rows move one contiguous block, while changes to columns rebuild
 * the vector because they alter the length of each row. Dimension 2 means columns; the other
 * values are taken as rows for bounds and counts.
 */
#include "XArrayDB.h"

#include <algorithm>

XArrayDB::XArrayDB(int untereZeile, int obereZeile, int untereSpalte, int obereSpalte)
{
    ReDim(untereZeile, obereZeile, untereSpalte, obereSpalte);
}

void XArrayDB::ReDim(int untereZeile, int obereZeile, int untereSpalte, int obereSpalte)
{
    // An upper bound below the lower one becomes lower - 1, which gives a count of 0 instead of a
    // negative size: rows 1 to -5 become 1 to 0.
    obereZeile = std::max(obereZeile, untereZeile - 1);
    obereSpalte = std::max(obereSpalte, untereSpalte - 1);
    const int neueZeilen = obereZeile - untereZeile + 1;
    const int neueSpalten = obereSpalte - untereSpalte + 1;
    QVector<QVariant> neu(qsizetype(neueZeilen) * neueSpalten);
    const int zVon = std::max(untereZeile, m_zeileUnten), zBis = std::min(obereZeile, m_zeileOben);
    const int sVon = std::max(untereSpalte, m_spalteUnten), sBis = std::min(obereSpalte, m_spalteOben);
    // Cells keep their row and column numbers, not their offsets: going from rows 0-4 to 2-6 keeps
    // rows 2-4 and leaves 5 and 6 empty. The bounds are replaced only afterwards, since the source
    // offset needs the old ones.
    for (int z = zVon; z <= zBis; ++z)
        for (int s = sVon; s <= sBis; ++s)
            neu[qsizetype(z - untereZeile) * neueSpalten + (s - untereSpalte)] =
                m_werte[qsizetype(z - m_zeileUnten) * spalten() + (s - m_spalteUnten)];
    m_werte = std::move(neu);
    m_zeileUnten = untereZeile;
    m_zeileOben = obereZeile;
    m_spalteUnten = untereSpalte;
    m_spalteOben = obereSpalte;
}

void XArrayDB::Clear()
{
    m_werte.clear();
    m_zeileUnten = m_spalteUnten = 0;
    m_zeileOben = m_spalteOben = -1;
}

int XArrayDB::LowerBound(int dimension) const { return dimension == 2 ? m_spalteUnten : m_zeileUnten; }
int XArrayDB::UpperBound(int dimension) const { return dimension == 2 ? m_spalteOben : m_zeileOben; }
int XArrayDB::Count(int dimension) const { return dimension == 2 ? spalten() : zeilen(); }

bool XArrayDB::InBounds(int zeile, int spalte) const
{
    return zeile >= m_zeileUnten && zeile <= m_zeileOben && spalte >= m_spalteUnten && spalte <= m_spalteOben;
}

QVariant XArrayDB::Value(int zeile, int spalte) const
{
    if (!InBounds(zeile, spalte))
        return {};
    return m_werte[qsizetype(zeile - m_zeileUnten) * spalten() + (spalte - m_spalteUnten)];
}

bool XArrayDB::setValue(int zeile, int spalte, const QVariant& wert)
{
    if (!InBounds(zeile, spalte))
        return false;
    m_werte[qsizetype(zeile - m_zeileUnten) * spalten() + (spalte - m_spalteUnten)] = wert;
    return true;
}

bool XArrayDB::Insert(int dimension, int index, int anzahl)
{
    // A count of 0 succeeds without checking the index; a negative one fails.
    if (anzahl <= 0)
        return anzahl == 0;
    if (dimension == 1) {
        // One past the last row is allowed and appends.
        if (index < m_zeileUnten || index > m_zeileOben + 1)
            return false;
        m_werte.insert(qsizetype(index - m_zeileUnten) * spalten(), qsizetype(anzahl) * spalten(), QVariant());
        m_zeileOben += anzahl;
        return true;
    }
    if (index < m_spalteUnten || index > m_spalteOben + 1)
        return false;
    const int alt = spalten();
    QVector<QVariant> neu;
    neu.reserve(qsizetype(zeilen()) * (alt + anzahl));
    for (int z = 0; z < zeilen(); ++z)
        for (int s = 0; s < alt + anzahl; ++s) {
            // With 3 columns and 2 inserted at offset 1, new column 0 reads old 0, columns 1 and 2
            // stay empty, and 3 and 4 read old 1 and 2.
            const int quelle = s < index - m_spalteUnten ? s : s - anzahl;
            neu.append(s >= index - m_spalteUnten && s < index - m_spalteUnten + anzahl
                           ? QVariant() : m_werte[qsizetype(z) * alt + quelle]);
        }
    m_werte = std::move(neu);
    m_spalteOben += anzahl;
    return true;
}

bool XArrayDB::Delete(int dimension, int index, int anzahl)
{
    if (anzahl <= 0)
        return anzahl == 0;
    if (dimension == 1) {
        // The whole range must exist; otherwise nothing is removed.
        if (index < m_zeileUnten || index + anzahl - 1 > m_zeileOben)
            return false;
        m_werte.remove(qsizetype(index - m_zeileUnten) * spalten(), qsizetype(anzahl) * spalten());
        m_zeileOben -= anzahl;
        return true;
    }
    if (index < m_spalteUnten || index + anzahl - 1 > m_spalteOben)
        return false;
    const int alt = spalten();
    QVector<QVariant> neu;
    neu.reserve(qsizetype(zeilen()) * (alt - anzahl));
    for (int z = 0; z < zeilen(); ++z)
        for (int s = 0; s < alt; ++s)
            if (s < index - m_spalteUnten || s >= index - m_spalteUnten + anzahl)
                neu.append(m_werte[qsizetype(z) * alt + s]);
    m_werte = std::move(neu);
    m_spalteOben -= anzahl;
    return true;
}

int XArrayDB::AppendRow()
{
    Insert(1, m_zeileOben + 1);
    // The upper bound is now the new row's number.
    return m_zeileOben;
}

void XArrayDB::Laden(QVector<QVariant> werte, int spalten)
{
    if (spalten <= 0) {
        Clear();
        return;
    }
    // Rounds up so that a partial last row is kept: 7 values in 3 columns give 3 rows, the last
    // two cells empty.
    const qsizetype zeilenzahl = (werte.size() + spalten - 1) / spalten;
    werte.resize(zeilenzahl * spalten);
    m_werte = std::move(werte);
    m_zeileUnten = m_spalteUnten = 0;
    m_zeileOben = int(zeilenzahl) - 1;
    m_spalteOben = spalten - 1;
}
