#pragma once
// The options dialog: icon size and caption position of the window toolbars, three options
// of report output, the header height and page set-up of mask printing, the passwords of the
// protected actions and the reset of the recently used list. OK writes the program-wide
// values and the settings; Abbruch leaves both as they were.
#include <QDialog>

class ActiveBar2;
class C1Elastic;
class QCheckBox;
class QPushButton;
class QRadioButton;
class TDBGrid;
class TDBNumber;
class XArrayDB;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    void Command1_Click(int index);

    // The controls, by their names.
    TDBNumber* MskZahl_0 = nullptr;
    QPushButton* Command1[7] = {};
    QCheckBox* Check1[3] = {};
    QCheckBox* KleineSymbole = nullptr;
    QRadioButton* Textanzeige[5] = {};
    TDBGrid* TDBGrid1 = nullptr;

    // The action names of the 20 password rows.
    static QString Funktionsname(int slot);
    // The history tools of the "Datei" band and the separator before them are removed.
    static void HistorieAusMenueEntfernen(ActiveBar2* leiste);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void laden();
    void speichern();
    void seiteEinrichten();
    void listeZuruecksetzen();
    XArrayDB* m_passwoerter = nullptr;
};
