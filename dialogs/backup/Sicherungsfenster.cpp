/*
 * Turns the closing of a dialog into an abort request while mLaeuft is set, and into a real close
 * otherwise.
 */
#include "Sicherungsfenster.h"

#include "Oberflaeche.h"

#include <QCloseEvent>
#include <QKeyEvent>

void Sicherungsfenster::keyPressEvent(QKeyEvent* e)
{
    // Handled here so that Enter moves the focus and does not press the dialog's default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (mLaeuft)
            mAbbruch = true;
        else
            close();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        HilfeThemaZeigen(mHilfeContextId, objectName());
        return;
    }
    QDialog::keyPressEvent(e);
}

void Sicherungsfenster::closeEvent(QCloseEvent* e)
{
    // During a run the close box only asks for the abort; the window closes afterwards.
    if (mLaeuft) {
        mAbbruch = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void Sicherungsfenster::done(int r)
{
    // QDialog's accept and reject also end here, so they cannot close a running window either.
    if (mLaeuft) {
        mAbbruch = true;
        return;
    }
    entladen();
    QDialog::done(r);
}
