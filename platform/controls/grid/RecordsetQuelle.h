#pragma once
// Bound mode over an engine recordset. Rows are read through a clone that shares the
// recordset's keyset, so reading what the grid shows never moves the window's current record;
// the recordset itself follows the grid's current row and does the edits, additions and
// deletions, so EditMode, LastModified and the record counter stay the window's.
#include "Zeilenquelle.h"

#include <memory>

namespace dao {
class Recordset;
}

class RecordsetQuelle : public Zeilenquelle {
public:
    explicit RecordsetQuelle(std::shared_ptr<dao::Recordset> recordset);
    ~RecordsetQuelle() override;
    std::shared_ptr<dao::Recordset> recordset() const { return m_rs; }

    int feldAnzahl() const override;
    QString feldName(int feld) const override;
    int feldTyp(int feld) const override;
    int feldGroesse(int feld) const override;
    bool feldAenderbar(int feld) const override;
    qint64 zeilenBekannt() const override;
    bool anzahlVollstaendig() const override { return m_vollstaendig; }
    void lesenBis(qint64 zeilen) override;
    bool weiterLesen(int millisekunden) override;
    QVariant lesezeichen(qint64 zeile) const override;
    qint64 zeileVon(const QVariant& lesezeichen) override;
    bool zeileLesen(qint64 zeile, QVector<QVariant>& werte) override;
    bool aenderbar() const override;
    bool zeileAendern(qint64 zeile, const QMap<int, QVariant>& werte, QuellFehler* fehler) override;
    qint64 zeileAnfuegen(const QMap<int, QVariant>& werte, QuellFehler* fehler) override;
    bool zeileLoeschen(qint64 zeile, QuellFehler* fehler) override;
    void aktuelleZeileGesetzt(qint64 zeile) override;

private:
    bool leserAuf(qint64 zeile) const;
    std::shared_ptr<dao::Recordset> m_rs;
    std::shared_ptr<dao::Recordset> m_leser;
    mutable bool m_vollstaendig = false;
};
