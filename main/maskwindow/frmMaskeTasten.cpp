// The keys the mask window takes before its elements: Enter and Esc, F5 search list, F6 value
// list, F8 sort, F11 next window, Alt+R back to the stored values.
#include "frmMaske.h"

#include "C1Tab.h"
#include "Dao.h"
#include "DataControl.h"
#include "Element.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "SSDBOptSet.h"
#include "TDBCombo.h"
#include "queries/SuchlisteF5.h"
#include "startup/F6WerteAuswahl.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/Tastensimulation.h"
#include "tableview/frmSortierung.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// Turns Qt key events into the key codes below and acts on them before the focused element does.
// eventFilter sends Enter and Esc to Form_KeyPress on the press, the function keys to Form_KeyUp
// on the release, and Alt+R to Form_KeyUp on the press. Both handlers take the code by reference:
// setting it to 0 marks the key as used, and for all but Alt+R, which is always eaten, the filter
// passes this on as its result. The search list and the sort dialog work on the current recordset
// and start only if lesezeichenAufSichSelbst succeeds.
constexpr int vkReturn = 13, vkEscape = 27, vkR = 82, vkF5 = 116, vkF6 = 117, vkF8 = 119, vkF11 = 122;
constexpr int kAlt = 4;

// The result 0 means that the window has no use for the key, and the filter then lets it through.
int tastencode(int key)
{
    switch (key) {
    case Qt::Key_F5: return vkF5;
    case Qt::Key_F6: return vkF6;
    case Qt::Key_F8: return vkF8;
    case Qt::Key_F11: return vkF11;
    default: return 0;
    }
}

// The bits add up, so Ctrl+Alt gives 2 + 4 = 6. Form_KeyUp tests only the Alt bit.
int umschaltBits(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? kAlt : 0);
}

int bearbeitungsmodus(const std::shared_ptr<dao::Recordset>& rs)
{
    // A missing recordset and a failing query both count as "no edit". The callers therefore test
    // the recordset separately before they use it.
    try {
        return rs ? rs->EditMode() : dao::dbEditNone;
    } catch (const DaoError&) {
        return dao::dbEditNone;
    }
}

} // namespace

bool frmMaske::eventFilter(QObject* objekt, QEvent* ereignis)
{
    const QEvent::Type typ = ereignis->type();
    // After the scroll area has laid itself out anew, which sets its own steps.
    if (typ == QEvent::Resize && objekt == m_aussen)
        QMetaObject::invokeMethod(this, [this] { scrollschritteSetzen(); }, Qt::QueuedConnection);
    if (typ != QEvent::KeyPress && typ != QEvent::KeyRelease)
        return QWidget::eventFilter(objekt, ereignis);
    // Only the first delivery of a key to the focused control of this window.
    auto* w = qobject_cast<QWidget*>(objekt);
    // Qt passes an ignored key on to the parent widgets, where the filter may meet it again; the
    // comparison with the focus widget stops a second run. Once m_entladen is set, the window
    // takes no more keys.
    if (!w || w != QApplication::focusWidget() || (w != this && !isAncestorOf(w)) || m_entladen)
        return QWidget::eventFilter(objekt, ereignis);
    auto* k = static_cast<QKeyEvent*>(ereignis);
    // Alt+R acts on the press and eats it, so no "r" reaches the element whichever key is
    // released first; its release is eaten too.
    if (k->key() == Qt::Key_R && (k->modifiers() & Qt::AltModifier)) {
        // Repeats from a held key are eaten without reloading the values again.
        if (typ == QEvent::KeyPress && !k->isAutoRepeat()) {
            int taste = vkR;
            Form_KeyUp(taste, umschaltBits(k->modifiers()));
        }
        return true;
    }
    if (typ == QEvent::KeyPress) {
        int zeichen = 0;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            zeichen = vkReturn;
        else if (k->key() == Qt::Key_Escape)
            zeichen = vkEscape;
        if (!zeichen)
            return false;
        Form_KeyPress(zeichen);
        return zeichen == 0;
    }
    // A held key also reports releases between its repeats. Only the real one counts, so holding
    // F5 opens the search list once.
    if (k->isAutoRepeat())
        return false;
    int taste = tastencode(k->key());
    if (!taste)
        return false;
    Form_KeyUp(taste, umschaltBits(k->modifiers()));
    return taste == 0;
}

void frmMaske::Form_KeyPress(int& zeichen)
{
    // The focus may lie on an inner part of a control; ElementVon leads from there to the element
    // whose kind is tested.
    QWidget* fokus = ElementVon(QApplication::focusWidget());
    if (zeichen == vkReturn) {
        // Only these kinds are handled here. The text, number and date inputs have their own Enter
        // handler on the control, so the code stays set and the key reaches them.
        if (qobject_cast<Mh3dCheck*>(fokus) || qobject_cast<SSDBOptSet*>(fokus) || qobject_cast<C1Tab*>(fokus) ||
            qobject_cast<TDBCombo*>(fokus)) {
            TabTasteSenden();
            zeichen = 0;
        }
    } else if (zeichen == vkEscape) {
        // In a grid Esc keeps its meaning for the grid and does not close the window.
        if (fokus && fokus->inherits("TDBGrid"))
            return;
        zeichen = 0;
        ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
    }
}

void frmMaske::Form_KeyUp(int& taste, int umschalt)
{
    const auto rs = m_data->Recordset();
    const int bearbeitung = bearbeitungsmodus(rs);
    QWidget* fokus = QApplication::focusWidget();
    switch (taste) {
    case vkF5:
        // The list is refused while a new record is being added, but not during a change to an
        // existing one, which suchlisteZeigen has saved first.
        if (bearbeitung == dao::dbEditAdd || !rs)
            return;
        taste = 0;
        suchlisteZeigen();
        return;
    case vkF6: {
        QWidget* element = ElementVon(fokus);
        GebundenesElement* b = Bindung(element);
        // Without a bound element and a recordset there is nothing to choose for, and the key goes
        // on to the element.
        if (!b || b->DataField().isEmpty() || !rs)
            return;
        F6WerteAuswahl(element, *rs);
        // The focus goes back to the exact widget that had it, which may be an inner part of the
        // element.
        if (fokus)
            fokus->setFocus();
        taste = 0;
        return;
    }
    case vkF8:
        // Sorting replaces the recordset, so unlike F5 it is refused during any edit.
        if (bearbeitung != dao::dbEditNone || !rs)
            return;
        sortierungEinstellen();
        taste = 0;
        if (fokus)
            fokus->setFocus();
        return;
    case vkF11:
        // The code is not cleared, so the release of F11 still reaches the element.
        FensterAktivieren(this);
        return;
    case vkR:
        if (!(umschalt & kAlt))
            return;
        taste = 0;
        // While a record is being edited or added the key is used up but nothing is reloaded.
        if (bearbeitung == dao::dbEditNone) {
            m_data->UpdateControls();
            if (m_bilderVorhanden)
                BilderAktualisieren();
        }
        return;
    default:
        return;
    }
}

void frmMaske::suchlisteZeigen()
{
    const auto rs = m_data->Recordset();
    // The list works on the stored values: pending changes are saved first.
    if (!rs || !lesezeichenAufSichSelbst())
        return;
    QByteArray ziel;
    {
        // The block destroys the dialog before the window moves to another record.
        SuchlisteF5 liste(this);
        liste.setFensterTitel(windowTitle());
        liste.RecSet(*rs, m_navigatorFeld, m_suchStatus.Vorgabe);
        liste.exec();
        // The search field is remembered even after a cancel, and the next list starts with it. A
        // cancel leaves the target empty, so the record does not change.
        m_suchStatus.Vorgabe = liste.LetztesSuchfeld();
        if (!liste.Abbruch())
            ziel = liste.GetSuchBookmark();
    }
    if (!ziel.isEmpty())
        m_data->SetBookmark(ziel);
    QApplication::processEvents();
}

void frmMaske::sortierungEinstellen()
{
    const auto rs = m_data->Recordset();
    if (!rs || !lesezeichenAufSichSelbst())
        return;
    QString sql;
    {
        frmSortierung dialog(this);
        dialog.RecSet(*rs, m_aktuellesSql);
        dialog.exec();
        sql = dialog.RecSource();
    }
    // An empty statement from the dialog leaves the present order alone.
    if (sql.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The new recordset is opened before recordsetSetzen is called, so a failure while opening
        // leaves the window on its old one. The error is caught here so that the wait cursor below
        // is taken back in that case too.
        recordsetSetzen(dynasetOeffnen(sql), sql);
    } catch (const DaoError&) {
        // A sort the database refuses keeps the records as they were.
    }
    QGuiApplication::restoreOverrideCursor();
    FunktionenAktualisieren();
}
