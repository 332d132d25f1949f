#pragma once
// What a grid shows: rows of a data source read by position. A source may not know its row count
// at first (a keyset that is still being read); the grid asks for the rows it shows and lets the
// source read on. Positions run from 0; a bookmark identifies a row independently of its position.
#include <QMap>
#include <limits>
#include <QString>
#include <QVariant>
#include <QVector>

class XArrayDB;

// Failure of a write: the source's error number and German description.
struct QuellFehler {
    int nummer = 0;
    QString text;
};

class Zeilenquelle {
public:
    virtual ~Zeilenquelle() = default;

    virtual int feldAnzahl() const = 0;
    virtual QString feldName(int feld) const = 0;
    // The engine's type code of a field (10 text, 4 long, ...); 0 when the source has none.
    virtual int feldTyp(int feld) const { Q_UNUSED(feld); return 0; }
    virtual int feldGroesse(int feld) const { Q_UNUSED(feld); return 0; }
    virtual bool feldAenderbar(int feld) const { Q_UNUSED(feld); return aenderbar(); }

    // Rows known so far, and whether that is all of them.
    virtual qint64 zeilenBekannt() const = 0;
    virtual bool anzahlVollstaendig() const = 0;
    // Reads on until at least `zeilen` rows are known or the end is reached.
    virtual void lesenBis(qint64 zeilen) = 0;
    // Reads to the end (the row count is exact afterwards).
    virtual void allesLesen() { lesenBis(std::numeric_limits<qint64>::max()); }
    // Reads on for about `millisekunden` (the grid counts behind its first page in such steps);
    // true once the count is exact. A source that cannot bound its reading by time reads a slice.
    virtual bool weiterLesen(int millisekunden)
    {
        Q_UNUSED(millisekunden);
        lesenBis(zeilenBekannt() + 65536);
        return anzahlVollstaendig();
    }

    virtual QVariant lesezeichen(qint64 zeile) const = 0;
    // The position of a bookmark; -1 when the row is not (or no longer) in the source.
    virtual qint64 zeileVon(const QVariant& lesezeichen) = 0;
    virtual bool zeileLesen(qint64 zeile, QVector<QVariant>& werte) = 0;

    virtual bool aenderbar() const = 0;
    // Writes the changed fields (by field index) of one row.
    virtual bool zeileAendern(qint64 zeile, const QMap<int, QVariant>& werte, QuellFehler* fehler) = 0;
    // Appends a row and returns its position, -1 on failure.
    virtual qint64 zeileAnfuegen(const QMap<int, QVariant>& werte, QuellFehler* fehler) = 0;
    virtual bool zeileLoeschen(qint64 zeile, QuellFehler* fehler) = 0;
    // The grid's current row moved there (a bound recordset follows it); -1 the new-row line.
    virtual void aktuelleZeileGesetzt(qint64 zeile) { Q_UNUSED(zeile); }
};

// The grid's array mode: rows of an XArrayDB, the bookmark of a row is its array row number.
// The array stays the caller's; the source reads and writes it in place.
class ArrayQuelle : public Zeilenquelle {
public:
    explicit ArrayQuelle(XArrayDB* array) : m_array(array) {}
    XArrayDB* array() const { return m_array; }
    // Field types by array column (counted from 0); none: 0 for every column.
    void setFeldtypen(const QVector<int>& typen) { m_typen = typen; }
    int feldTyp(int feld) const override { return m_typen.value(feld); }

    int feldAnzahl() const override;
    QString feldName(int feld) const override;
    qint64 zeilenBekannt() const override;
    bool anzahlVollstaendig() const override { return true; }
    void lesenBis(qint64) override {}
    QVariant lesezeichen(qint64 zeile) const override;
    qint64 zeileVon(const QVariant& lesezeichen) override;
    bool zeileLesen(qint64 zeile, QVector<QVariant>& werte) override;
    bool aenderbar() const override { return true; }
    bool zeileAendern(qint64 zeile, const QMap<int, QVariant>& werte, QuellFehler* fehler) override;
    qint64 zeileAnfuegen(const QMap<int, QVariant>& werte, QuellFehler* fehler) override;
    bool zeileLoeschen(qint64 zeile, QuellFehler* fehler) override;

private:
    XArrayDB* m_array;
    QVector<int> m_typen;
};
