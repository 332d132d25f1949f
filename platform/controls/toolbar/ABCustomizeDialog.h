#pragma once
// The component's customisation dialog: shows and hides bands and tools, moves bands, changes
// tool captions, resets bands to the designed layout, and sets the tooltip and menu options.
// Every change takes effect at once; "Schließen" ends the dialog. The labels are the
// component's numbered texts.
#include <QDialog>

class ActiveBar2;
class ABBand;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class ABCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ABCustomizeDialog(ActiveBar2* bar, QWidget* parent = nullptr);
    // Whether anything was changed while the dialog was open.
    bool changed() const { return m_changed; }

    QListWidget* bandList() const { return m_bands; }
    QListWidget* categoryList() const { return m_categories; }
    QListWidget* commandList() const { return m_commands; }

private:
    void fillBands();
    void bandSelected();
    void fillCommands();
    void commandSelected();
    ABBand* selectedBand() const;
    ABBand* selectedCategory() const;
    void touch();

    ActiveBar2* m_bar;
    bool m_changed = false;
    bool m_filling = false;
    QListWidget* m_bands;
    QComboBox* m_dock;
    QSpinBox* m_line;
    QPushButton* m_reset;
    QListWidget* m_categories;
    QListWidget* m_commands;
    QLineEdit* m_caption;
    QLabel* m_description;
    QCheckBox* m_personalized;
    QCheckBox* m_tips;
    QCheckBox* m_tipKeys;
};
