#pragma once
// The F6 value list: the values a field already holds in its table, one column, for the user
// to take one into the field being edited. Enter or a double click takes the current row's
// value and closes the list; Esc and the close box take nothing. The value goes back to the
// caller through Wert(); only a caller that asks for it (SucheperClipboard) also gets it on the
// clipboard.
#include <QDialog>
#include <memory>
#include <optional>

class RecordsetQuelle;
class TDBGrid;
namespace dao {
class Recordset;
}

class F6Kopie : public QDialog {
    Q_OBJECT
public:
    explicit F6Kopie(QWidget* parent = nullptr);
    ~F6Kopie() override;

    // True: the taken value is put on the clipboard as well.
    void setSucheperClipboard(bool ueberZwischenablage) { m_zwischenablage = ueberZwischenablage; }
    // The rows to list (their first column is the value).
    void setDatenquelle(std::shared_ptr<dao::Recordset> recordset);
    TDBGrid* Grid() const { return m_grid; }
    // The list shows its values as a field of the DAO type shows them ("1,10 €", "26.12.2026").
    void setFeldtyp(int typ);
    // The value taken, as the list shows it and as stored; none after Esc or the close box.
    std::optional<QString> Wert() const { return m_wert; }
    QVariant Rohwert() const { return m_rohwert; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void wertUebernehmen();

    TDBGrid* m_grid = nullptr;
    std::shared_ptr<dao::Recordset> m_rs;
    std::shared_ptr<RecordsetQuelle> m_quelle;
    std::optional<QString> m_wert;
    QVariant m_rohwert;
    bool m_zwischenablage = false;
    bool m_geladen = false;
};
