#pragma once
// The new-index dialog of the structure editor: name, fields (each ascending or descending)
// and the four flags of one new index of the table the editor shows, appended at once.
#include "Dao.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class frmTabellenStruktur;

class frmIndexNeu : public QDialog {
    Q_OBJECT
public:
    explicit frmIndexNeu(frmTabellenStruktur* editor);
    ~frmIndexNeu() override;
    // True when the last OK created the index.
    bool OKStatus() const { return m_ok; }

    QLineEdit* Text1[2] = {};
    QListWidget* List1 = nullptr;
    QCheckBox* Check1[7] = {};  // 3 Primary, 4 Required, 5 Unique, 6 IgnoreNulls
    QPushButton* Command1[2] = {};

    void Command1_Click(int index);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void IndexFeldHinzufuegen();
    void schalterSetzen();
    dao::TableDefPtr m_tabelle;
    bool m_ok = false;
};
