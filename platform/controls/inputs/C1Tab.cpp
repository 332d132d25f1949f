/*
 * Couples a tab strip with a stack of pages, where the position in the page list is the tab's
 * index. A change of the current tab, by click or by code, arrives through the tab bar's signal,
 * which first brings up the matching page and then raises Switch. Titles and pages are set
 * independently, so a tab may exist before its page does. Colours are kept as OLE values and
 * turned into the tab bar's palette.
 */
#include "C1Tab.h"

#include "Farben.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

C1Tab::C1Tab(QWidget* parent)
    : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_reiter = new QTabBar(this);
    m_reiter->setExpanding(false);
    m_reiter->setDrawBase(true);
    m_stapel = new QStackedWidget(this);
    m_stapel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Blank page shown for a tab that has no container yet, so the page of another tab never stays
    // visible under it.
    m_leer = new QWidget(m_stapel);
    m_stapel->addWidget(m_leer);
    l->addWidget(m_reiter);
    l->addWidget(m_stapel, 1);
    setFocusProxy(m_reiter);
    connect(m_reiter, &QTabBar::currentChanged, this, [this](int neu) {
        seitenZeigen();
        // The signal carries only the new index, so the old one is kept in m_alt. It is updated
        // before Switch goes out, so a handler that changes the tab again reports the right old
        // tab.
        const int alt = m_alt;
        m_alt = neu;
        if (alt != neu)
            emit Switch(alt, neu);
    });
    connect(m_reiter, &QTabBar::tabBarDoubleClicked, this, [this](int) { emit DblClick(); });
    setCaption(QStringLiteral("1"));
}

void C1Tab::setCaption(const QString& caption)
{
    m_caption = caption;
    const QStringList titel = caption.split(u'|');
    // With signals blocked, relabelling raises no Switch; m_alt and the visible page must
    // therefore be brought up to date by hand below.
    const QSignalBlocker block(m_reiter);
    const int vorher = m_reiter->currentIndex();
    while (m_reiter->count() > titel.size())
        m_reiter->removeTab(m_reiter->count() - 1);
    for (int i = 0; i < titel.size(); ++i) {
        if (i < m_reiter->count())
            m_reiter->setTabText(i, titel[i]);
        else
            m_reiter->addTab(titel[i]);
    }
    // Keeps the current tab where possible: going from "A|B|C" with tab 2 current to "A|B" gives
    // clamp(2, 0, 1) = 1. An empty caption still splits into one empty title, so the upper bound
    // is never below 0.
    m_reiter->setCurrentIndex(std::clamp(vorher, 0, int(titel.size()) - 1));
    m_alt = m_reiter->currentIndex();
    reiterFarben();
    seitenZeigen();
}

int C1Tab::NumTabs() const { return m_reiter->count(); }
int C1Tab::CurrTab() const { return m_reiter->currentIndex(); }

void C1Tab::setCurrTab(int tab)
{
    if (tab >= 0 && tab < NumTabs() && m_reiter->isTabEnabled(tab))
        m_reiter->setCurrentIndex(tab);
}

bool C1Tab::SetParent(QWidget* container)
{
    if (!container)
        return false;
    // A destroyed page leaves a null QPointer; its tab is filled again before the list grows, so
    // the other pages keep their tabs.
    for (int i = 0; i < m_seiten.size(); ++i)
        if (!m_seiten[i]) {
            m_seiten[i] = container;
            m_stapel->addWidget(container);
            seitenZeigen();
            return true;
        }
    if (m_seiten.size() >= NumTabs())
        return false;
    m_seiten << container;
    m_stapel->addWidget(container);
    seitenZeigen();
    return true;
}

QWidget* C1Tab::Seite(int tab) const { return tab >= 0 && tab < m_seiten.size() ? m_seiten[tab].data() : nullptr; }

bool C1Tab::TabEnabled(int tab) const { return m_reiter->isTabEnabled(tab); }
void C1Tab::setTabEnabled(int tab, bool an) { m_reiter->setTabEnabled(tab, an); }

double C1Tab::ClientHeight() const { return PixelZuTwips(m_stapel->height()); }
// Measured from the top of this control; as the layout has no margins or spacing, this is the
// height of the tab strip.
double C1Tab::ClientTop() const { return PixelZuTwips(m_stapel->y()); }

void C1Tab::seitenZeigen()
{
    QWidget* s = Seite(CurrTab());
    m_stapel->setCurrentWidget(s ? s : m_leer);
}

void C1Tab::setBackColor(quint32 ole) { OleFarbeSetzen(this, QPalette::Window, ole); }
void C1Tab::setBackTabColor(quint32 ole) { m_hinten = ole; reiterFarben(); }
void C1Tab::setFrontTabColor(quint32 ole) { m_vorn = ole; reiterFarben(); }
void C1Tab::setForeColor(quint32 ole) { OleFarbeSetzen(this, QPalette::WindowText, ole); reiterFarben(); }

void C1Tab::setAppearance(int code)
{
    m_aussehen = code;
    m_reiter->setDocumentMode(code == 1);
    m_stapel->setFrameStyle(code == 1 ? (QFrame::Box | QFrame::Plain) : (QFrame::StyledPanel | QFrame::Raised));
}

void C1Tab::reiterFarben()
{
    QPalette p = m_reiter->palette();
    const QColor hinten = OleFarbeZuQColor(m_hinten), vorn = OleFarbeZuQColor(m_vorn);
    // A colour that does not convert leaves the palette's present entry in place.
    if (hinten.isValid())
        p.setColor(QPalette::Button, hinten);
    if (vorn.isValid())
        p.setColor(QPalette::Window, vorn);
    // The text colour goes to the active and inactive groups only, so that a tab that cannot be
    // chosen keeps the greyed text of the disabled group.
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::WindowText, palette().color(g, QPalette::WindowText));
        p.setColor(g, QPalette::ButtonText, palette().color(g, QPalette::WindowText));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, palette().color(QPalette::Disabled, QPalette::WindowText));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, palette().color(QPalette::Disabled, QPalette::WindowText));
    m_reiter->setPalette(p);
}

void C1Tab::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit DblClick();
}

void C1Tab::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    emit GotFocus();
}
