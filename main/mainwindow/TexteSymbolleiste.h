#pragma once
// The small window in which the user changes the caption and the tooltip text of the tools of
// one toolbar. Each keystroke changes the tool at once (there is no undo); the texts become
// part of the saved toolbar layout.
#include <QDialog>

class ABBand;
class QLineEdit;
class QListWidget;
class QPushButton;

class TexteSymbolleiste : public QDialog {
    Q_OBJECT
public:
    explicit TexteSymbolleiste(QWidget* parent = nullptr);

    // The band whose tools are edited; set before the window is shown.
    void setDatenband(ABBand* band);

    QListWidget* List1() const { return m_liste; }
    QLineEdit* MskInp(int index) const { return m_eingabe[index]; }

    void done(int ergebnis) override;

private:
    void toolGewaehlt();
    void eingabeGeaendert(int index, const QString& text);

    ABBand* mDatenband = nullptr;
    bool mUebernehmen = false;
    QListWidget* m_liste = nullptr;
    QLineEdit* m_eingabe[2] = {};
    QPushButton* m_schliessen = nullptr;
};

// The commands "ansichttextanpassen" and "mTextanpassen": the plain toolbar to change (asked
// for when there is more than one), then the window, modal.
void SymbolleistentexteAendern();
