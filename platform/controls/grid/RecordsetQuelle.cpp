/*
 * Serves the grid's rows from a DAO recordset by row position counted from 0. m_leser does the
 * reading and m_rs the writing, each with a current record of its own that must be moved to the
 * row before it is used. Engine calls run through versuchen, where a DaoError becomes a result of
 * false. m_vollstaendig records that the keyset needs no further reading; from then on lesenBis
 * and weiterLesen return at once.
 */
#include "RecordsetQuelle.h"

#include "Dao.h"

#include <limits>



namespace {
// Runs f and tells whether it went through without a DaoError; other exceptions pass on. The
// callers set their result to the failure value beforehand, since a throw leaves it untouched.
template <class F>
bool versuchen(F&& f, QuellFehler* fehler = nullptr)
{
    try {
        f();
        return true;
    } catch (const ::DaoError& e) {
        if (fehler)
            *fehler = {e.Number, e.Description};
        return false;
    }
}
} // namespace

RecordsetQuelle::RecordsetQuelle(std::shared_ptr<dao::Recordset> recordset) : m_rs(std::move(recordset))
{
    // If cloning fails, m_leser stays empty; lesenBis, leserAuf and zeileVon test for that, and
    // weiterLesen then reports that it is done.
    if (m_rs)
        versuchen([&] { m_leser = m_rs->Clone(); });
}

RecordsetQuelle::~RecordsetQuelle() = default;

int RecordsetQuelle::feldAnzahl() const { return m_rs ? m_rs->GetFields().Count() : 0; }

QString RecordsetQuelle::feldName(int feld) const
{
    QString name;
    versuchen([&] { name = m_rs->GetFields()[feld].Name(); });
    return name;
}

int RecordsetQuelle::feldTyp(int feld) const
{
    int typ = 0;
    versuchen([&] { typ = m_rs->GetFields()[feld].Type(); });
    return typ;
}

int RecordsetQuelle::feldGroesse(int feld) const
{
    int groesse = 0;
    versuchen([&] { groesse = m_rs->GetFields()[feld].Size(); });
    return groesse;
}

bool RecordsetQuelle::feldAenderbar(int feld) const
{
    bool ja = false;
    versuchen([&] {
        const dao::Field& f = m_rs->GetFields()[feld];
        // A counter field is assigned by the engine, so it stays locked even in an updatable
        // recordset.
        ja = m_rs->Updatable() && f.DataUpdatable() && !(f.Attributes() & dao::dbAutoIncrField);
    });
    return ja;
}

bool RecordsetQuelle::aenderbar() const { return m_rs && m_rs->Updatable(); }

qint64 RecordsetQuelle::zeilenBekannt() const
{
    long long n = 0;
    if (m_rs)
        versuchen([&] { n = m_rs->RecordCount(); });
    return n;
}

void RecordsetQuelle::lesenBis(qint64 zeilen)
{
    if (!m_leser || m_vollstaendig || zeilen <= zeilenBekannt())
        return;
    // Moves that stay clear of errors, so the engine's error list keeps the window's last error.
    const bool ok = versuchen([&] {
        // BOF and Eof together mean an empty recordset, on which any move to a record would raise
        // an error.
        if (m_leser->BOF() && m_leser->Eof()) {
            m_vollstaendig = true; // no records at all
            return;
        }
        // The largest number stands for "all rows" and spares the arithmetic below.
        if (zeilen == std::numeric_limits<qint64>::max()) {
            m_leser->MoveLast();
            m_vollstaendig = true;
            return;
        }
        // Negative while there is no current record; the relative move below needs one to start
        // from.
        long long aktuell = m_leser->AbsolutePosition();
        if (aktuell < 0) {
            m_leser->MoveFirst();
            aktuell = 0;
        }
        // Example: 256 rows wanted with the reader at position 99 gives a move of 156 to position
        // 255, the 256th record.
        if (zeilen - 1 > aktuell)
            m_leser->Move(zeilen - 1 - aktuell);
        // Behind the end: the keyset has been read to its end, and the last record counts as
        // reached, so the record count is exact.
        if (m_leser->Eof()) {
            m_leser->MoveLast();
            m_vollstaendig = true;
        }
    });
    // After an error the keyset counts as finished, so the callers stop asking for more.
    if (!ok)
        m_vollstaendig = true;
}

bool RecordsetQuelle::weiterLesen(int millisekunden)
{
    if (!m_leser || m_vollstaendig)
        return true;
    bool alle = true;
    if (!versuchen([&] { alle = m_leser->ReadAhead(millisekunden); }) || alle)
        m_vollstaendig = true;
    return m_vollstaendig;
}

bool RecordsetQuelle::leserAuf(qint64 zeile) const
{
    if (!m_leser || zeile < 0)
        return false;
    return versuchen([&] {
        // Several reads of the same row cost only one positioning.
        if (m_leser->AbsolutePosition() != zeile)
            m_leser->SetAbsolutePosition(zeile);
    });
}

QVariant RecordsetQuelle::lesezeichen(qint64 zeile) const
{
    QVariant b = NullWert();
    if (leserAuf(zeile))
        versuchen([&] { b = m_leser->Bookmark(); });
    return b;
}

qint64 RecordsetQuelle::zeileVon(const QVariant& lesezeichen)
{
    // Anything but a byte array, such as the Null that lesezeichen returns on failure, belongs to
    // no row.
    if (!m_leser || lesezeichen.typeId() != QMetaType::QByteArray)
        return -1;
    qint64 pos = -1;
    versuchen([&] {
        m_leser->SetBookmark(lesezeichen.toByteArray());
        pos = m_leser->AbsolutePosition();
    });
    return pos;
}

bool RecordsetQuelle::zeileLesen(qint64 zeile, QVector<QVariant>& werte)
{
    if (!leserAuf(zeile))
        return false;
    return versuchen([&] {
        const int n = m_leser->GetFields().Count();
        werte.resize(n);
        for (int i = 0; i < n; ++i)
            werte[i] = (*m_leser)[i].Value();
    });
}

bool RecordsetQuelle::zeileAendern(qint64 zeile, const QMap<int, QVariant>& werte, QuellFehler* fehler)
{
    const bool ok = versuchen([&] {
        if (m_rs->AbsolutePosition() != zeile)
            m_rs->SetAbsolutePosition(zeile);
        // Edit copies the current record into the edit buffer, so the positioning must be done
        // before it.
        m_rs->Edit();
        for (auto it = werte.begin(); it != werte.end(); ++it)
            (*m_rs)[it.key()].SetValue(it.value());
        m_rs->Update();
    }, fehler);
    // Drops the open edit; while it is pending, aktuelleZeileGesetzt would not move the recordset.
    if (!ok)
        versuchen([&] { m_rs->CancelUpdate(); });
    // Changed since it was read: the reader shows the record as now stored.
    if (!ok && fehler && fehler->nummer == 3197)
        versuchen([&] {
            if (m_leser->AbsolutePosition() != zeile)
                m_leser->SetAbsolutePosition(zeile);
            m_leser->RefreshRecord();
        });
    return ok;
}

qint64 RecordsetQuelle::zeileAnfuegen(const QMap<int, QVariant>& werte, QuellFehler* fehler)
{
    qint64 pos = -1;
    const bool ok = versuchen([&] {
        m_rs->AddNew();
        for (auto it = werte.begin(); it != werte.end(); ++it)
            (*m_rs)[it.key()].SetValue(it.value());
        m_rs->Update();
        // After Update the recordset is still on the record it had before AddNew; the LastModified
        // bookmark leads to the new one, whose position is returned.
        m_rs->SetBookmark(m_rs->LastModified());
        pos = m_rs->AbsolutePosition();
    }, fehler);
    if (!ok) {
        versuchen([&] { m_rs->CancelUpdate(); });
        return -1;
    }
    m_vollstaendig = true; // adding read the keyset to its end
    return pos;
}

bool RecordsetQuelle::zeileLoeschen(qint64 zeile, QuellFehler* fehler)
{
    return versuchen([&] {
        if (m_rs->AbsolutePosition() != zeile)
            m_rs->SetAbsolutePosition(zeile);
        m_rs->Delete();
    }, fehler);
}

void RecordsetQuelle::aktuelleZeileGesetzt(qint64 zeile)
{
    // Moving during a pending Edit or AddNew would discard its buffer, so the recordset stays put
    // until that is finished.
    if (m_rs && zeile >= 0 && m_rs->EditMode() == dao::dbEditNone)
        versuchen([&] {
            if (m_rs->AbsolutePosition() != zeile)
                m_rs->SetAbsolutePosition(zeile);
        });
}
