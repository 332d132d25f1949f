#pragma once
// The sort dialog of a data window: the user lists fields with their direction; OK hands back
// the caller's SQL with that ORDER BY (an empty list: without any), Abbruch and the close box an
// empty text. It opens no recordset.
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
namespace dao {
class Recordset;
}

class frmSortierung : public QDialog {
    Q_OBJECT
public:
    explicit frmSortierung(QWidget* parent = nullptr);
    ~frmSortierung() override;

    // Before the dialog is shown: the recordset whose fields are offered and the SQL to sort.
    void RecSet(dao::Recordset& recordset, const QString& sql);
    // After it closed: the new SQL, or "" when it was cancelled.
    QString RecSource() const { return m_sql; }

    QComboBox* SortFeld() const { return m_sortFeld; }
    QRadioButton* SortRichtung(int i) const { return m_richtung[i]; }
    QListWidget* List1() const { return m_liste; }
    QLabel* Mh3dLabel1() const { return m_alteSortierung; }
    // 0 "Abbruch", 1 "OK", 2 "Hinzufügen".
    QPushButton* Command1(int i) const { return m_knoepfe[i]; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Form_Load();
    void Command1_Click(int index);
    void hinzufuegen();

    QComboBox* m_sortFeld = nullptr;
    QRadioButton* m_richtung[2] = {};
    QListWidget* m_liste = nullptr;
    QLabel* m_alteSortierung = nullptr;
    QPushButton* m_knoepfe[3] = {};
    dao::Recordset* m_rs = nullptr;
    QString m_sql;
    bool m_geladen = false;
};
