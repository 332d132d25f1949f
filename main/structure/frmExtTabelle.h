#pragma once
// The external table chooser: lists the tables of another database file (a Datora or Access
// database, or an Excel workbook) and hands back the one chosen. It opens the other database
// itself, never changes it, and closes it when it goes.
#include "Dao.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class frmExtTabelle : public QDialog {
    Q_OBJECT
public:
    explicit frmExtTabelle(QWidget* parent = nullptr);
    ~frmExtTabelle() override;
    // Opens `datei` as a database of kind `art` (1 Access, 12 to 14 Excel) and lists its tables.
    void DBName(const QString& datei, int art);
    // The table chosen with OK; "" otherwise.
    QString DBTabelle() const { return m_gewaehlt; }
    void Command1_Click(int index);

    QListWidget* List1 = nullptr;
    QPushButton* Command1[2] = {};

private:
    dao::DatabasePtr m_extern;
    QString m_gewaehlt;
};
