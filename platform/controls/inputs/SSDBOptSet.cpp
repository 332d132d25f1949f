/*
 * Keeps a column of radio buttons and a parallel list of data values, tied together by the index,
 * which is also the id in the button group. The checked button itself is the only record of the
 * choice: IndexSelected looks for it and Value maps it to its data value. A bound value comes in
 * through setValue, and a click marks the field as changed. An event filter on the buttons makes
 * their focus count as that of the set.
 */
#include "SSDBOptSet.h"

#include "Wert.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

SSDBOptSet::SSDBOptSet(QWidget* parent)
    : QFrame(parent)
{
    m_gruppe = new QButtonGroup(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_layout->setSpacing(0);
    // idClicked comes from a click and not from setChecked, so a choice made by code does not mark
    // the field as changed.
    connect(m_gruppe, &QButtonGroup::idClicked, this, [this](int) {
        setDataChanged(true);
        emit Click();
    });
    setFocusPolicy(Qt::TabFocus);
}

void SSDBOptSet::setButtonsCount(int anzahl)
{
    anzahl = std::max(0, anzahl);
    // Buttons go from the end, together with their values, so the remaining indexes and group ids
    // stay valid.
    while (m_knoepfe.size() > anzahl) {
        QRadioButton* k = m_knoepfe.takeLast();
        m_werte.removeLast();
        m_gruppe->removeButton(k);
        delete k;
    }
    while (m_knoepfe.size() < anzahl) {
        auto* k = new QRadioButton(this);
        // Right to left puts the caption on the left of the button.
        k->setLayoutDirection(m_seite == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        k->installEventFilter(this);
        m_gruppe->addButton(k, int(m_knoepfe.size()));
        m_layout->addWidget(k);
        m_knoepfe << k;
        m_werte << QString();
    }
    // Focus given to the set goes on to its first button.
    if (!m_knoepfe.isEmpty())
        setFocusProxy(m_knoepfe.first());
}

QString SSDBOptSet::ButtonCaption(int i) const { return i >= 0 && i < m_knoepfe.size() ? m_knoepfe[i]->text() : QString(); }

void SSDBOptSet::setButtonCaption(int i, const QString& caption)
{
    if (i >= 0 && i < m_knoepfe.size())
        m_knoepfe[i]->setText(caption);
}

void SSDBOptSet::setButtonValue(int i, const QString& wert)
{
    if (i >= 0 && i < m_werte.size())
        m_werte[i] = wert;
}

int SSDBOptSet::IndexSelected() const
{
    for (int i = 0; i < m_knoepfe.size(); ++i)
        if (m_knoepfe[i]->isChecked())
            return i;
    return -1;
}

void SSDBOptSet::setIndexSelected(int i)
{
    // An exclusive group cannot show none chosen; it is opened for that moment.
    m_gruppe->setExclusive(false);
    // An index that no button has, such as -1, clears them all.
    for (int k = 0; k < m_knoepfe.size(); ++k)
        m_knoepfe[k]->setChecked(k == i);
    m_gruppe->setExclusive(true);
}

QVariant SSDBOptSet::Value() const
{
    const int i = IndexSelected();
    return i < 0 ? NullWert() : QVariant(m_werte[i]);
}

void SSDBOptSet::setValue(const QVariant& wert)
{
    const QString text = IstNull(wert) || IstEmpty(wert) ? QString() : wert.toString();
    int gefunden = -1;
    // Null and Empty choose nothing, even where a button has an empty data value. With the values
    // "A", "B", "B", the text "B" chooses index 1.
    if (!IstNull(wert) && !IstEmpty(wert))
        for (int i = 0; i < m_werte.size() && gefunden < 0; ++i)
            if (m_werte[i] == text)
                gefunden = i;
    setIndexSelected(gefunden);
}

void SSDBOptSet::setAlignment(int seite)
{
    if (seite != 0 && seite != 1)
        return;
    // Kept for buttons that setButtonsCount adds later.
    m_seite = seite;
    for (QRadioButton* k : m_knoepfe)
        k->setLayoutDirection(seite == 1 ? Qt::RightToLeft : Qt::LeftToRight);
}

void SSDBOptSet::setBackColor(quint32 ole) { OleFarbeSetzen(this, QPalette::Window, ole); }
void SSDBOptSet::setForeColor(quint32 ole)
{
    OleFarbeSetzen(this, QPalette::WindowText, ole);
    for (QRadioButton* k : m_knoepfe)
        OleFarbeSetzen(k, QPalette::WindowText, ole);
}

bool SSDBOptSet::eventFilter(QObject* o, QEvent* e)
{
    // The set has the focus while one of its buttons has it; moving between them is no change.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        const bool drin = e->type() == QEvent::FocusIn;
        QWidget* jetzt = QApplication::focusWidget();
        // On FocusOut Qt already names the new focus widget. Going from one button to the next
        // finds a child of the set here, so LostFocus is not raised.
        const bool innen = jetzt && jetzt != o && isAncestorOf(jetzt);
        if (drin && !m_fokus) {
            m_fokus = true;
            emit GotFocus();
        } else if (!drin && m_fokus && !innen) {
            m_fokus = false;
            emit LostFocus();
        }
    }
    return QFrame::eventFilter(o, e);
}

QVariant SSDBOptSet::BindWert() const { return Value(); }

void SSDBOptSet::BindWertZeigen(const QVariant& wert)
{
    setValue(wert);
    // Showing the field's value is no change by the user.
    setDataChanged(false);
}
