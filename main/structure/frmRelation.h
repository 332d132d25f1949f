#pragma once
// The relation dialog: a new relation between two tables of the open database, or a change
// of an existing one (deleted and appended anew), saved in one transaction.
#include "Dao.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmRelation : public QDialog {
    Q_OBJECT
public:
    explicit frmRelation(QWidget* parent = nullptr);
    ~frmRelation() override;
    // "" prepares a new relation; any other name loads that relation for changing.
    void RelationName(const QString& name);
    void Command1_Click(int index);
    // The attributes the controls stand for.
    long Attribute() const;

    QLineEdit* Text1 = nullptr;
    QComboBox* Combo1[4] = {};       // base table, its field, foreign table, its field
    QRadioButton* Option1[5] = {};   // 0 1:1, 1 1:n; 2 inner, 3 all base records, 4 all foreign records
    QCheckBox* Check1[4] = {};       // 0 enforce, 1 cascade deletes, 2 cascade updates, 3 inherited
    QPushButton* Command1[2] = {};   // 0 cancel, 1 save

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void felderFuellen(int tabellenListe);
    dao::RelationPtr m_relation;
    QString m_alterName;
    bool m_neu = true;
};
