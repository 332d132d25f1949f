/*
 * Translates between the grid's row positions, which run from 0, and the row numbers of an array
 * whose bounds may start anywhere. A bookmark is the array's own row number, so the lower bound is
 * added or subtracted at each crossing. The methods that take a row position check it against the
 * current row count first, because the array belongs to the caller and can change between calls.
 * Without an array the counts are 0 and reads and writes fail.
 */
#include "Zeilenquelle.h"

#include "XArrayDB.h"

int ArrayQuelle::feldAnzahl() const { return m_array ? m_array->Count(2) : 0; }

QString ArrayQuelle::feldName(int feld) const { return QString::number(feld); }

qint64 ArrayQuelle::zeilenBekannt() const { return m_array ? m_array->Count(1) : 0; }

QVariant ArrayQuelle::lesezeichen(qint64 zeile) const
{
    if (!m_array || zeile < 0 || zeile >= m_array->Count(1))
        return QVariant::fromValue(nullptr);
    // With array rows 5 to 9, position 2 gives bookmark 7, and zeileVon turns 7 back into 2.
    return int(zeile) + m_array->LowerBound(1);
}

qint64 ArrayQuelle::zeileVon(const QVariant& lesezeichen)
{
    bool ok = false;
    const int z = lesezeichen.toInt(&ok);
    if (!m_array || !ok || z < m_array->LowerBound(1) || z > m_array->UpperBound(1))
        return -1;
    return z - m_array->LowerBound(1);
}

bool ArrayQuelle::zeileLesen(qint64 zeile, QVector<QVariant>& werte)
{
    if (!m_array || zeile < 0 || zeile >= m_array->Count(1))
        return false;
    const int z = int(zeile) + m_array->LowerBound(1);
    werte.resize(m_array->Count(2));
    for (int s = 0; s < werte.size(); ++s)
        werte[s] = m_array->Value(z, s + m_array->LowerBound(2));
    return true;
}

bool ArrayQuelle::zeileAendern(qint64 zeile, const QMap<int, QVariant>& werte, QuellFehler* fehler)
{
    if (!m_array || zeile < 0 || zeile >= m_array->Count(1)) {
        if (fehler)
            *fehler = {16389, QStringLiteral("Die Zeile ist nicht mehr vorhanden.")};
        return false;
    }
    const int z = int(zeile) + m_array->LowerBound(1);
    // Fields missing from the map keep their values.
    for (auto it = werte.begin(); it != werte.end(); ++it)
        m_array->setValue(z, it.key() + m_array->LowerBound(2), it.value());
    return true;
}

qint64 ArrayQuelle::zeileAnfuegen(const QMap<int, QVariant>& werte, QuellFehler* fehler)
{
    if (!m_array) {
        if (fehler)
            *fehler = {16389, QStringLiteral("Es ist kein Datenfeld zugeordnet.")};
        return -1;
    }
    // AppendRow returns an array row number, so the lower bound has to come off again before the
    // position is returned.
    const int z = m_array->AppendRow();
    for (auto it = werte.begin(); it != werte.end(); ++it)
        m_array->setValue(z, it.key() + m_array->LowerBound(2), it.value());
    return z - m_array->LowerBound(1);
}

bool ArrayQuelle::zeileLoeschen(qint64 zeile, QuellFehler* fehler)
{
    if (!m_array || zeile < 0 || zeile >= m_array->Count(1)) {
        if (fehler)
            *fehler = {16389, QStringLiteral("Die Zeile ist nicht mehr vorhanden.")};
        return false;
    }
    // Rows behind the deleted one move up, so bookmarks taken for them earlier are one too high
    // afterwards.
    return m_array->Delete(1, int(zeile) + m_array->LowerBound(1));
}
