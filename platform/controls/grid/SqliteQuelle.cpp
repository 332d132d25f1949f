/*
 * Serves the rows of one SQLite table by position. oeffnen prepares two statements: one delivers
 * the rowids in display order and is stepped only as far as needed, the other fetches a single row
 * by its rowid. The ids read so far lie in blocks of fixed size, and a row's position is its index
 * there; m_keysetStmt is null once the reading has ended. Changes go to the table by rowid, after
 * which adding and deleting also bring the id list up to date.
 */
#include "SqliteQuelle.h"

#include "Wert.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <sqlite3.h>

namespace {
QString bezeichner(const QString& name)
{
    // Quotes in the name are doubled, so a"b becomes "a""b"; spaces and keywords in names work as
    // well.
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The engine's type code for a declared SQLite column type.
int typVonDeklaration(const QString& deklaration)
{
    // The tests look for parts of the declaration and the first hit wins: BIGINT gives 4,
    // DECIMAL(10,2) gives 7, and VARCHAR(50), like a missing declaration, falls through to 10.
    const QString d = deklaration.toUpper();
    if (d.contains(QLatin1String("BOOL")) || d.contains(QLatin1String("BIT")))
        return 1;
    if (d.contains(QLatin1String("CURRENCY")) || d.contains(QLatin1String("MONEY")))
        return 5;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return 8;
    if (d.contains(QLatin1String("INT")))
        return 4;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB"))
        || d.contains(QLatin1String("NUM")) || d.contains(QLatin1String("DEC")))
        return 7;
    if (d.contains(QLatin1String("MEMO")))
        return 12;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BINARY")))
        return 11;
    return 10;
}
} // namespace

std::unique_ptr<SqliteKeysetQuelle> SqliteKeysetQuelle::oeffnen(sqlite3* db, const QString& tabelle,
                                                                 const QString& bedingung,
                                                                 const QString& sortierung, QString* fehler)
{
    // Owned from the start, so each failing return below also finalizes the statements already
    // prepared, through the destructor.
    std::unique_ptr<SqliteKeysetQuelle> q(new SqliteKeysetQuelle);
    // The connection is only borrowed: the destructor does not close it, and it must outlive this
    // object.
    q->m_db = db;
    q->m_tabelle = tabelle;
    auto melden = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return nullptr;
    };
    sqlite3_stmt* info = nullptr;
    const QByteArray infoSql = QStringLiteral("SELECT name, type FROM pragma_table_info(?1)").toUtf8();
    if (sqlite3_prepare_v2(db, infoSql.constData(), -1, &info, nullptr) != SQLITE_OK)
        return melden(QString::fromUtf8(sqlite3_errmsg(db)));
    const QByteArray tab = tabelle.toUtf8();
    sqlite3_bind_text(info, 1, tab.constData(), tab.size(), SQLITE_TRANSIENT);
    while (sqlite3_step(info) == SQLITE_ROW) {
        q->m_felder << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
        q->m_typen << typVonDeklaration(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))));
    }
    sqlite3_finalize(info);
    // For an unknown table SQLite reports no error, just no columns.
    if (q->m_felder.isEmpty())
        return melden(QStringLiteral("Die Tabelle \"%1\" ist nicht vorhanden.").arg(tabelle));

    // Only the rowids are selected, so a large table costs eight bytes a row. A table declared
    // WITHOUT ROWID fails at the prepare below.
    QString keyset = QStringLiteral("SELECT rowid FROM ") + bezeichner(tabelle);
    if (!bedingung.trimmed().isEmpty())
        keyset += QStringLiteral(" WHERE ") + bedingung;
    if (!sortierung.trimmed().isEmpty()) {
        keyset += QStringLiteral(" ORDER BY ") + sortierung;
        // In an order of its own the ids no longer ascend, so zeileVon must not search by halving.
        q->m_nachRowid = false;
    }
    const QByteArray ks = keyset.toUtf8();
    if (sqlite3_prepare_v2(db, ks.constData(), -1, &q->m_keysetStmt, nullptr) != SQLITE_OK)
        return melden(QString::fromUtf8(sqlite3_errmsg(db)));

    QStringList spalten;
    for (const QString& f : q->m_felder)
        spalten << bezeichner(f);
    // The columns are listed in the order of m_felder, so result column i is field i in
    // zeileLesen.
    const QByteArray lesen = (QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                              + bezeichner(tabelle) + QStringLiteral(" WHERE rowid = ?1")).toUtf8();
    if (sqlite3_prepare_v2(db, lesen.constData(), -1, &q->m_lesenStmt, nullptr) != SQLITE_OK)
        return melden(QString::fromUtf8(sqlite3_errmsg(db)));
    q->lesenBis(256); // the first page, as a dynaset does when it opens
    return q;
}

SqliteKeysetQuelle::~SqliteKeysetQuelle()
{
    // sqlite3_finalize accepts null, which m_keysetStmt is once the keyset has been read.
    sqlite3_finalize(m_keysetStmt);
    sqlite3_finalize(m_lesenStmt);
}

QString SqliteKeysetQuelle::feldName(int feld) const { return m_felder.value(feld); }
int SqliteKeysetQuelle::feldTyp(int feld) const { return m_typen.value(feld); }

qint64 SqliteKeysetQuelle::rowid(qint64 zeile) const
{
    // The upper bits of the position choose the block, the lower ones the place in it: were
    // kBlockBits 2, row 6 would lie in block 1 at place 2. There is no range check; callers pass 0
    // to m_anzahl - 1.
    return m_bloecke[size_t(zeile >> kBlockBits)][zeile & (kBlock - 1)];
}

void SqliteKeysetQuelle::anhaengen(qint64 id)
{
    // A new block is needed only when the count stands on a block border and no block exists there
    // yet. Ids already stored are not copied when the list grows.
    if ((m_anzahl & (kBlock - 1)) == 0 && size_t(m_anzahl >> kBlockBits) == m_bloecke.size())
        m_bloecke.emplace_back(new qint64[kBlock]);
    m_bloecke[size_t(m_anzahl >> kBlockBits)][m_anzahl & (kBlock - 1)] = id;
    ++m_anzahl;
}

void SqliteKeysetQuelle::lesenBis(qint64 zeilen)
{
    while (m_keysetStmt && m_anzahl < zeilen) {
        const int rc = sqlite3_step(m_keysetStmt);
        if (rc == SQLITE_ROW) {
            anhaengen(sqlite3_column_int64(m_keysetStmt, 0));
            continue;
        }
        // Any result but a row ends the reading for good. The null pointer is the sign for it that
        // the other methods test.
        sqlite3_finalize(m_keysetStmt);
        m_keysetStmt = nullptr;
    }
}

QVariant SqliteKeysetQuelle::lesezeichen(qint64 zeile) const
{
    if (zeile < 0 || zeile >= m_anzahl)
        return NullWert();
    return rowid(zeile);
}

qint64 SqliteKeysetQuelle::zeileVon(const QVariant& lesezeichen)
{
    bool ok = false;
    const qint64 id = lesezeichen.toLongLong(&ok);
    if (!ok || IstNull(lesezeichen))
        return -1;
    if (m_nachRowid) {
        // Ids ascend here, so if the last one read is smaller than the one sought, it can only be
        // in the part not read yet.
        if (m_keysetStmt && (m_anzahl == 0 || rowid(m_anzahl - 1) < id))
            allesLesen();
        qint64 lo = 0, hi = m_anzahl;
        // Finds the first id not below the one sought. With 3, 5, 9 and 5 sought, the range
        // shrinks from 0..3 to 0..1 to 1..1: row 1. With 6 sought it ends at row 2, whose 9 does
        // not match, so -1.
        while (lo < hi) {
            const qint64 mitte = (lo + hi) / 2;
            if (rowid(mitte) < id)
                lo = mitte + 1;
            else
                hi = mitte;
        }
        return lo < m_anzahl && rowid(lo) == id ? lo : -1;
    }
    // In any other order the ids are compared one by one, and the keyset is read on a block at a
    // time only while the id has not turned up.
    for (qint64 i = 0;; ++i) {
        if (i >= m_anzahl) {
            if (!m_keysetStmt)
                return -1;
            lesenBis(m_anzahl + kBlock);
            if (i >= m_anzahl)
                return -1;
        }
        if (rowid(i) == id)
            return i;
    }
}

bool SqliteKeysetQuelle::zeileLesen(qint64 zeile, QVector<QVariant>& werte)
{
    if (zeile < 0 || zeile >= m_anzahl)
        return false;
    // A statement that has been stepped must be reset before values can be bound to it again.
    sqlite3_reset(m_lesenStmt);
    sqlite3_bind_int64(m_lesenStmt, 1, rowid(zeile));
    if (sqlite3_step(m_lesenStmt) != SQLITE_ROW) {
        // Deleted behind our back: the row shows empty.
        werte.fill(NullWert(), m_felder.size());
        return false;
    }
    werte.resize(m_felder.size());
    for (int i = 0; i < werte.size(); ++i) {
        // SQLite stores a type with each value, so the value decides here and the declared column
        // type only refines it.
        switch (sqlite3_column_type(m_lesenStmt, i)) {
        case SQLITE_NULL: werte[i] = NullWert(); break;
        case SQLITE_INTEGER:
            // Any nonzero number is true in a column of type 1, be it 1 or the -1 that binden
            // writes.
            if (m_typen[i] == 1)
                werte[i] = sqlite3_column_int64(m_lesenStmt, i) != 0;
            else
                werte[i] = qlonglong(sqlite3_column_int64(m_lesenStmt, i));
            break;
        case SQLITE_FLOAT: werte[i] = sqlite3_column_double(m_lesenStmt, i); break;
        case SQLITE_BLOB:
            // The length is passed explicitly, since a blob may contain zero bytes.
            werte[i] = QByteArray(static_cast<const char*>(sqlite3_column_blob(m_lesenStmt, i)),
                                  sqlite3_column_bytes(m_lesenStmt, i));
            break;
        default: {
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_lesenStmt, i)),
                                                   sqlite3_column_bytes(m_lesenStmt, i));
            if (m_typen[i] == 8) {
                const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
                // A plain ISO date such as 2024-05-01 has 10 characters; only longer text carries
                // a time. Text that is neither stays text.
                if (dt.isValid() && text.size() > 10) {
                    werte[i] = dt;
                    break;
                }
                const QDate d = QDate::fromString(text, Qt::ISODate);
                if (d.isValid()) {
                    werte[i] = d;
                    break;
                }
            }
            werte[i] = text;
        }
        }
    }
    // Ends the read at once, so the statement does not hold the table's read lock until the next
    // row is fetched.
    sqlite3_reset(m_lesenStmt);
    return true;
}

bool SqliteKeysetQuelle::binden(sqlite3_stmt* stmt, int index, int feld, const QVariant& wert) const
{
    const int typ = m_typen.value(feld);
    // Empty text means "no value" except in columns of type 10 and 12, where it is stored as an
    // empty text.
    if (IstNull(wert) || IstEmpty(wert) || (wert.typeId() == QMetaType::QString && wert.toString().isEmpty() && typ != 10 && typ != 12))
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (wert.typeId()) {
    case QMetaType::Bool: return sqlite3_bind_int64(stmt, index, wert.toBool() ? -1 : 0) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short: return sqlite3_bind_int64(stmt, index, wert.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(stmt, index, wert.toDouble()) == SQLITE_OK;
    case QMetaType::QDate: {
        const QByteArray t = wert.toDate().toString(Qt::ISODate).toUtf8();
        return sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QDateTime: {
        // Written as ISO-style text, which sorts by time and is longer than 10 characters, so
        // zeileLesen returns it with its time.
        const QByteArray t = wert.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = wert.toByteArray();
        return sqlite3_bind_blob(stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: break;
    }
    const QString text = wert.toString();
    if (typ >= 2 && typ <= 7) {
        // Typed into a cell: the user's locale first, then the plain form.
        bool ok = false;
        // In a German locale "12,5" gives 12.5. Text that neither form can read falls through and
        // is stored as text.
        double d = QLocale().toDouble(text.trimmed(), &ok);
        if (!ok)
            d = text.trimmed().toDouble(&ok);
        if (ok)
            return (typ == 3 || typ == 4 || typ == 2) && d == qint64(d)
                       ? sqlite3_bind_int64(stmt, index, qint64(d)) == SQLITE_OK
                       : sqlite3_bind_double(stmt, index, d) == SQLITE_OK;
    }
    if (typ == 8) {
        // The locale's short date is tried first, then day.month.year: 05.03.2024 is stored as
        // 2024-03-05. Unreadable text is kept as typed.
        const QDate d = QLocale().toDate(text.trimmed(), QLocale::ShortFormat);
        const QDate d2 = d.isValid() ? d : QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (d2.isValid()) {
            const QByteArray t = d2.toString(Qt::ISODate).toUtf8();
            return sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
    const QByteArray t = text.toUtf8();
    return sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
}

QuellFehler SqliteKeysetQuelle::fehlerVon(const char* was) const
{
    // sqlite3_errmsg describes the latest call on the connection, so this has to run before any
    // further one, also before the finalize.
    return {3146, QString::fromUtf8(was) + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
}

bool SqliteKeysetQuelle::zeileAendern(qint64 zeile, const QMap<int, QVariant>& werte, QuellFehler* fehler)
{
    if (zeile < 0 || zeile >= m_anzahl) {
        if (fehler)
            *fehler = {3021, QStringLiteral("Kein aktueller Datensatz.")};
        return false;
    }
    // Without values there is nothing to store, and an UPDATE with an empty SET list would not be
    // valid SQL.
    if (werte.isEmpty())
        return true;
    QStringList teile;
    // The placeholders follow the order of the map, and the binding below walks it the same way.
    // For fields 1 and 3 the values go to parameters 1 and 2 and the rowid to 3; SQLite counts
    // them from 1.
    for (auto it = werte.begin(); it != werte.end(); ++it)
        teile << bezeichner(m_felder.value(it.key())) + QStringLiteral(" = ?");
    const QByteArray sql = (QStringLiteral("UPDATE ") + bezeichner(m_tabelle) + QStringLiteral(" SET ")
                            + teile.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?")).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        if (fehler)
            *fehler = fehlerVon("Der Datensatz konnte nicht gespeichert werden");
        return false;
    }
    int i = 1;
    for (auto it = werte.begin(); it != werte.end(); ++it)
        binden(stmt, i++, it.key(), it.value());
    sqlite3_bind_int64(stmt, i, rowid(zeile));
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok && fehler)
        *fehler = fehlerVon("Der Datensatz konnte nicht gespeichert werden");
    sqlite3_finalize(stmt);
    return ok;
}

qint64 SqliteKeysetQuelle::zeileAnfuegen(const QMap<int, QVariant>& werte, QuellFehler* fehler)
{
    // The new row goes behind all others; the keyset is completed first so that the pending
    // keyset read cannot meet the new row a second time.
    allesLesen();
    QStringList namen, fragen;
    for (auto it = werte.begin(); it != werte.end(); ++it) {
        namen << bezeichner(m_felder.value(it.key()));
        fragen << QStringLiteral("?");
    }
    // An INSERT with an empty column list is not valid SQL, so a row without values uses the
    // DEFAULT VALUES form.
    const QString sqlText = namen.isEmpty()
        ? QStringLiteral("INSERT INTO ") + bezeichner(m_tabelle) + QStringLiteral(" DEFAULT VALUES")
        : QStringLiteral("INSERT INTO ") + bezeichner(m_tabelle) + QStringLiteral(" (") + namen.join(QStringLiteral(", "))
              + QStringLiteral(") VALUES (") + fragen.join(QStringLiteral(", ")) + QStringLiteral(")");
    const QByteArray sql = sqlText.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        if (fehler)
            *fehler = fehlerVon("Der Datensatz konnte nicht angefügt werden");
        return -1;
    }
    int i = 1;
    for (auto it = werte.begin(); it != werte.end(); ++it)
        binden(stmt, i++, it.key(), it.value());
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok && fehler)
        *fehler = fehlerVon("Der Datensatz konnte nicht angefügt werden");
    sqlite3_finalize(stmt);
    if (!ok)
        return -1;
    // Kept by SQLite per connection, so it is read directly after the insert, before another one
    // can replace it.
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    // An id can be smaller than the last, for example 7 behind 3, 5, 9 when the key was entered by
    // hand. The list is then no longer ascending and zeileVon has to compare one by one.
    if (m_nachRowid && m_anzahl > 0 && rowid(m_anzahl - 1) > id)
        m_nachRowid = false;
    // The row is appended whatever the condition and sort order say, so it stays where the user
    // typed it.
    anhaengen(id);
    return m_anzahl - 1;
}

bool SqliteKeysetQuelle::zeileLoeschen(qint64 zeile, QuellFehler* fehler)
{
    if (zeile < 0 || zeile >= m_anzahl) {
        if (fehler)
            *fehler = {3021, QStringLiteral("Kein aktueller Datensatz.")};
        return false;
    }
    const QByteArray sql = (QStringLiteral("DELETE FROM ") + bezeichner(m_tabelle) + QStringLiteral(" WHERE rowid = ?")).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int64(stmt, 1, rowid(zeile));
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (!ok && fehler)
        *fehler = fehlerVon("Der Datensatz konnte nicht gelöscht werden");
    sqlite3_finalize(stmt);
    if (!ok)
        return false;
    // Closes the gap by moving each later id down one place: deleting row 0 of 3, 5, 9 leaves 5,
    // 9. Positions behind the deleted row held elsewhere are one too high afterwards.
    for (qint64 i = zeile; i + 1 < m_anzahl; ++i)
        m_bloecke[size_t(i >> kBlockBits)][i & (kBlock - 1)] = rowid(i + 1);
    --m_anzahl;
    // When the count falls back to a block border, the last block holds no id any more and is
    // released.
    if ((m_anzahl & (kBlock - 1)) == 0 && size_t(m_anzahl >> kBlockBits) < m_bloecke.size())
        m_bloecke.pop_back();
    return true;
}

// Counts whole blocks, so the unused places of the last one are included.
qint64 SqliteKeysetQuelle::keysetBytes() const { return qint64(m_bloecke.size()) * kBlock * qint64(sizeof(qint64)); }
