#pragma once
// "Maskenelement": the properties of one mask element. The general area holds its kind, data
// field, label and help text, tooltip and lock; the designer fills the controls, shows the
// dialog modally and reads them back when OKStatus is true. The kind-specific pages are not
// part of this window yet: the element keeps its parts 10 to 20 as they are.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class MaskenFelddaten : public QDialog {
    Q_OBJECT
public:
    explicit MaskenFelddaten(QWidget* parent = nullptr);
    ~MaskenFelddaten() override;

    bool OKStatus() const { return m_ok; }

    QComboBox* Combo1[2] = {};     // 0 "Typ", 1 "Datenfeld" (item data: the field's DAO type)
    QLineEdit* Text1[4] = {};      // 0 "Beschriftung", 1 "Hilfstext", 2 "Tooltip", 3 "Dateiname"
    QCheckBox* Check1_5 = nullptr; // "Editieren sperren"
    QPushButton* Command1[2] = {}; // 0 Abbruch, 1 OK

    void Command1_Click(int index);

private:
    void typGewechselt();
    bool m_ok = false;
};
