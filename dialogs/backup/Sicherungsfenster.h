#pragma once
// What both backup windows share in their keys and closing: Enter moves on like Tab, Esc and the
// close box only ask a running backup, restore, test or repair to stop (and close the window
// otherwise), F1 opens the window's help page. The window's own unloading runs once it closes.
#include <QDialog>

class Sicherungsfenster : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    // Saves what the window keeps (position, options) when it closes.
    virtual void entladen() = 0;

    int mHilfeContextId = 0;
    bool mAbbruch = false;
    bool mLaeuft = false;
};
