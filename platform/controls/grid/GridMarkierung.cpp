/*
 * Keeps the set of marked rows and deletes rows from the data source. The marks are held twice, as
 * a list in the order of marking and as a set of keys for quick lookup, and both must change
 * together. DeleteSelected() turns bookmarks into row positions, settles a pending edit, then
 * deletes row by row with events around each; loeschenTaste() is the stricter way in from the
 * keyboard.
 */
#include "TDBGrid.h"

#include "GridIntern.h"
#include "Wert.h"
#include "Zeilenquelle.h"
#include "Zelleditor.h"

using namespace grid;

// ---- SelBookmarks ------------------------------------------------------------------------------

QByteArray SelBookmarks::schluessel(const QVariant& lesezeichen)
{
    // The leading letter keeps the kinds apart: the number 12 becomes "n12", the bytes 12 become
    // "b12". Text that reads as a number shares the number's key.
    if (lesezeichen.typeId() == QMetaType::QByteArray)
        return "b" + lesezeichen.toByteArray();
    bool ok = false;
    const qlonglong n = lesezeichen.toLongLong(&ok);
    if (ok)
        return "n" + QByteArray::number(n);
    return "t" + lesezeichen.toString().toUtf8();
}

void SelBookmarks::Add(const QVariant& lesezeichen)
{
    if (IstNull(lesezeichen) || IstEmpty(lesezeichen))
        return;
    const QByteArray k = schluessel(lesezeichen);
    if (m_schluessel.contains(k))
        return;
    m_schluessel.insert(k);
    m_liste.append(lesezeichen);
    m_grid->update();
}

void SelBookmarks::Remove(int index)
{
    if (index < 0 || index >= m_liste.size())
        return;
    m_schluessel.remove(schluessel(m_liste.takeAt(index)));
    m_grid->update();
}

void SelBookmarks::Clear()
{
    m_liste.clear();
    m_schluessel.clear();
    m_grid->update();
}

bool SelBookmarks::Contains(const QVariant& lesezeichen) const
{
    return !m_schluessel.isEmpty() && m_schluessel.contains(schluessel(lesezeichen));
}


// ---- deleting marked rows --------------------------------------------------------------------

int TDBGrid::DeleteSelected()
{
    if (!m_quelle || !m_allowDelete)
        return 0;
    QList<qint64> ziele;
    for (const QVariant& lz : m_selBookmarks.liste()) {
        const qint64 pos = m_quelle->zeileVon(lz);
        // Bookmarks the source no longer finds are left out.
        if (pos >= 0)
            ziele.append(pos);
    }
    if (ziele.isEmpty()) {
        // With nothing marked the current row is meant; on the new row that only discards the
        // input and counts as no deletion.
        if (aufNeuerZeile()) {
            zeileVerwerfen();
            return 0;
        }
        if (m_zeile < 0)
            return 0;
        ziele.append(m_zeile);
    }
    // A pending change of a row that is deleted is dropped; one of another row is saved first.
    if (m_dataChanged || m_editiert) {
        // This must be settled before the loop, which moves the current row. If leaving the row
        // fails, nothing is deleted.
        if (m_neueZeile || ziele.contains(m_zeile))
            zeileVerwerfen();
        else if (!zeileVerlassen())
            return 0;
    }
    editorSchliessen();
    const QVariant altesLesezeichen = Bookmark();
    const int alteSpalte = m_spalte;
    int geloescht = 0;
    for (int i = 0; i < ziele.size(); ++i) {
        const qint64 pos = ziele[i];
        // Fetched before deleting, since afterwards the position belongs to another row.
        const QVariant lesezeichen = m_quelle->lesezeichen(pos);
        // The handlers read the row's cells: it is the current row while they run.
        aktuellSetzen(pos, m_spalte);
        bool abbrechen = false;
        emit BeforeDelete(abbrechen);
        // A cancel ends the whole run; rows already deleted stay deleted and are counted.
        if (abbrechen || !m_quelle)
            break;
        QuellFehler fehler;
        if (!m_quelle->zeileLoeschen(pos, &fehler)) {
            m_errorText = fehler.text;
            fehlerMelden(fehler.nummer ? fehler.nummer : 16389,
                         QStringLiteral("Die Datenzeile konnte nicht gelöscht werden.\r\r") + fehler.text);
            break;
        }
        ++geloescht;
        cacheLeeren();
        m_pufferGeladen = false;
        const int markiert = int(m_selBookmarks.m_liste.indexOf(lesezeichen));
        if (markiert >= 0)
            m_selBookmarks.Remove(markiert);
        // Later targets below the deleted row move up by one: after row 3 goes, 7 and 5 become 6
        // and 4.
        for (int j = i + 1; j < ziele.size(); ++j)
            if (ziele[j] > pos)
                --ziele[j];
        if (m_arrayModus)
            m_selBookmarks.Clear(); // array bookmarks are row numbers: the rest moved
        emit AfterDelete();
    }
    const qint64 gesamt = zeilenGesamt();
    m_zeile = gesamt == 0 ? -1 : std::clamp<qint64>(m_zeile, 0, std::max<qint64>(0, m_quelle->zeilenBekannt() - 1));
    if (m_quelle->zeilenBekannt() == 0 && gesamt > 0)
        m_zeile = 0;
    m_pufferGeladen = false;
    layoutAktualisieren();
    if (m_zeile >= 0)
        sichtbarMachen(m_zeile, m_spalte);
    if (geloescht > 0)
        emit RowColChange(altesLesezeichen, alteSpalte);
    update();
    return geloescht;
}

bool TDBGrid::loeschenTaste()
{
    // False leaves the key unhandled; true also covers the refusal of several marked rows.
    if (!m_allowDelete || !m_quelle || aufNeuerZeile() || m_zeile < 0)
        return false;
    if (m_selBookmarks.Count() >= 2) {
        fehlerMelden(6159, QStringLiteral("Mehrere markierte Zeilen können nicht auf einmal gelöscht werden."));
        return true;
    }
    DeleteSelected();
    return true;
}
