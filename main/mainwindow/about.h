#pragma once
// The info box: the program's name, version and notices. At start it stands without a button
// as the splash window; "Info über..." shows it modally with its button "Weiter".
#include <QDialog>

class QLabel;
class QPushButton;

class about : public QDialog {
    Q_OBJECT
public:
    explicit about(QWidget* parent = nullptr, bool alsStartbild = true);

    // The five lines of the box.
    static QString InfoText();
    QLabel* Label1() const { return m_text; }
    QPushButton* Weiter() const { return m_weiter; }

protected:
    void paintEvent(QPaintEvent* ereignis) override;

private:
    QLabel* m_text = nullptr;
    QPushButton* m_weiter = nullptr;
};

// The command "Infoüber": the box with its button, modal over the main window.
void InfoUeberZeigen();
