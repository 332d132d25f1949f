#pragma once
// A keyset over one SQLite table, for grids that show a table without the engine's recordset:
// the rowids of the chosen rows are collected page by page as the grid reads on (8 bytes a row),
// values are read live by rowid. New rows go to the end, as in a dynaset.
#include "Zeilenquelle.h"

#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqliteKeysetQuelle : public Zeilenquelle {
public:
    // `bedingung` and `sortierung` are SQL of the program (without WHERE and ORDER BY), never user
    // text. Returns null and sets *fehler when the table or the SQL is wrong.
    static std::unique_ptr<SqliteKeysetQuelle> oeffnen(sqlite3* db, const QString& tabelle,
                                                        const QString& bedingung = QString(),
                                                        const QString& sortierung = QString(),
                                                        QString* fehler = nullptr);
    ~SqliteKeysetQuelle() override;

    int feldAnzahl() const override { return int(m_felder.size()); }
    QString feldName(int feld) const override;
    int feldTyp(int feld) const override;
    qint64 zeilenBekannt() const override { return m_anzahl; }
    bool anzahlVollstaendig() const override { return m_keysetStmt == nullptr; }
    void lesenBis(qint64 zeilen) override;
    QVariant lesezeichen(qint64 zeile) const override;
    qint64 zeileVon(const QVariant& lesezeichen) override;
    bool zeileLesen(qint64 zeile, QVector<QVariant>& werte) override;
    bool aenderbar() const override { return true; }
    bool zeileAendern(qint64 zeile, const QMap<int, QVariant>& werte, QuellFehler* fehler) override;
    qint64 zeileAnfuegen(const QMap<int, QVariant>& werte, QuellFehler* fehler) override;
    bool zeileLoeschen(qint64 zeile, QuellFehler* fehler) override;

    // Bytes held by the keyset (for the benchmarks).
    qint64 keysetBytes() const;

private:
    SqliteKeysetQuelle() = default;
    qint64 rowid(qint64 zeile) const;
    void anhaengen(qint64 rowid);
    bool binden(sqlite3_stmt* stmt, int index, int feld, const QVariant& wert) const;
    QuellFehler fehlerVon(const char* was) const;

    static constexpr int kBlockBits = 16;
    static constexpr qint64 kBlock = qint64(1) << kBlockBits;

    sqlite3* m_db = nullptr;
    QString m_tabelle;
    QStringList m_felder;
    QList<int> m_typen;
    bool m_nachRowid = true;           // keyset in rowid order: lookups by binary search
    std::vector<std::unique_ptr<qint64[]>> m_bloecke;
    qint64 m_anzahl = 0;
    sqlite3_stmt* m_keysetStmt = nullptr; // open while the keyset is incomplete
    sqlite3_stmt* m_lesenStmt = nullptr;
};
