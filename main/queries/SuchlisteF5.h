#pragma once
// The F5 search list: a modal pick list over the records of a data window. It shows a clone of
// the caller's recordset, starts on the caller's record with the cursor in the filter bar,
// narrows the rows by the filter bar and sorts them by a heading click; Enter or a double click
// hands back the bookmark of the chosen record, which is valid in the caller's recordset.
#include <QByteArray>
#include <QDialog>
#include <memory>

class QLabel;
class RecordsetQuelle;
class TDBGrid;
namespace dao {
class Recordset;
}

class SuchlisteF5 : public QDialog {
    Q_OBJECT
public:
    explicit SuchlisteF5(QWidget* parent = nullptr);
    ~SuchlisteF5() override;

    void setFensterTitel(const QString& titel) { m_titel = titel; }
    // The caller's recordset (cloned; the caller's record is where the list starts), the data
    // field shown in the status line beside the count, and the column last used in the filter bar.
    void RecSet(dao::Recordset& recordset, const QString& navigatorFeld, const QString& letztesSuchfeld);
    QString LetztesSuchfeld() const { return m_letztesSuchfeld; }
    // True when no row was taken (Esc, the close box, or no record found).
    bool Abbruch() const { return !m_gewaehlt; }
    QByteArray GetSuchBookmark() const { return m_lesezeichen; }

    TDBGrid* Grid() const { return m_grid; }
    QLabel* Statusbar() const { return m_statusbar; }
    QString AktuellesSql() const { return m_sql; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Form_Load();
    void Form_Activate();
    void anbinden(std::shared_ptr<dao::Recordset> rs);
    void spaltenFormatieren();
    void filtern();
    void kopfSortieren(int spalte);
    void zeileGewechselt();
    void AuswahlUebernehmen(bool gewaehlt);
    QByteArray lesezeichenImKlon() const;

    TDBGrid* m_grid = nullptr;
    QLabel* m_statusbar = nullptr;
    std::shared_ptr<dao::Recordset> m_klon;      // the caller's rows, the list's source at first
    std::shared_ptr<dao::Recordset> m_gezeigt;   // what the grid shows now
    std::shared_ptr<RecordsetQuelle> m_quelle;
    QString m_titel, m_navigatorFeld, m_letztesSuchfeld, m_sql, m_filterBedingung;
    QString m_sortFeld, m_sortRichtung;
    QByteArray m_start, m_lesezeichen;
    bool m_gewaehlt = false;
    bool m_geladen = false;
};
