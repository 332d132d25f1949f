/*
 * Shows one page in a scroll area whose sizes, steps and positions callers give in twips, while Qt
 * works in pixels. The virtual width and height are kept in twips and put on the page by
 * groesseAnwenden, which runs after each size change and after a new page is set. Steps and
 * positions live in the scroll bars alone and are converted on each call. Both bars report
 * movement through Scroll, and an application-wide focus signal drives fokusZeigen.
 */
#include "VSViewPort.h"

#include <QApplication>
#include <QScrollBar>

VSViewPort::VSViewPort(QWidget* parent)
    : QScrollArea(parent)
{
    // The page keeps the size groesseAnwenden gives it; a resizable page would be fitted to the
    // viewport instead.
    setWidgetResizable(false);
    setFrameStyle(QFrame::NoFrame);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Scroll(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Scroll(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
        if (m_fokusFolgen)
            fokusZeigen(jetzt);
    });
}

void VSViewPort::setInhalt(QWidget* seite)
{
    if (widget() == seite)
        return;
    // QScrollArea deletes its old page in setWidget, so the page is taken out first and stays
    // alive.
    if (widget())
        takeWidget();
    setWidget(seite);
    groesseAnwenden();
}

// A virtual size of 0 means none is set, and the page keeps its current pixel size in that
// direction.
void VSViewPort::groesseAnwenden()
{
    if (!widget())
        return;
    const int b = m_breite > 0 ? TwipsZuPixel(m_breite) : widget()->width();
    const int h = m_hoehe > 0 ? TwipsZuPixel(m_hoehe) : widget()->height();
    widget()->resize(b, h);
}

void VSViewPort::setScrollWidth(double twips) { if (twips >= 0) { m_breite = twips; groesseAnwenden(); } }
void VSViewPort::setScrollHeight(double twips) { if (twips >= 0) { m_hoehe = twips; groesseAnwenden(); } }

double VSViewPort::LargeChangeHorz() const { return PixelZuTwips(horizontalScrollBar()->pageStep()); }
// An amount below one pixel is raised to 1, so the step cannot become zero.
void VSViewPort::setLargeChangeHorz(double t) { horizontalScrollBar()->setPageStep(std::max(1, TwipsZuPixel(t))); }
double VSViewPort::LargeChangeVert() const { return PixelZuTwips(verticalScrollBar()->pageStep()); }
void VSViewPort::setLargeChangeVert(double t) { verticalScrollBar()->setPageStep(std::max(1, TwipsZuPixel(t))); }
double VSViewPort::SmallChangeHorz() const { return PixelZuTwips(horizontalScrollBar()->singleStep()); }
void VSViewPort::setSmallChangeHorz(double t) { horizontalScrollBar()->setSingleStep(std::max(1, TwipsZuPixel(t))); }
double VSViewPort::SmallChangeVert() const { return PixelZuTwips(verticalScrollBar()->singleStep()); }
void VSViewPort::setSmallChangeVert(double t) { verticalScrollBar()->setSingleStep(std::max(1, TwipsZuPixel(t))); }
double VSViewPort::ValueHorz() const { return PixelZuTwips(horizontalScrollBar()->value()); }
// The scroll bar limits the value to its range, so the page needs its size before a position is
// set.
void VSViewPort::setValueHorz(double t) { horizontalScrollBar()->setValue(TwipsZuPixel(t)); }
double VSViewPort::ValueVert() const { return PixelZuTwips(verticalScrollBar()->value()); }
void VSViewPort::setValueVert(double t) { verticalScrollBar()->setValue(TwipsZuPixel(t)); }

void VSViewPort::setScrollFocus(bool an)
{
    m_fokusFolgen = an;
    if (an)
        fokusZeigen(QApplication::focusWidget());
}

void VSViewPort::fokusZeigen(QWidget* w)
{
    if (!w || !widget() || !widget()->isAncestorOf(w))
        return;
    // The element itself, not the line inside it, is what should be seen whole.
    QWidget* element = w;
    // Climbs from the focused widget to the direct child of the page or of a C1Elastic. Without
    // the second stop, a field inside such a container would bring the whole container into view.
    while (element->parentWidget() && element->parentWidget() != widget() && !element->parentWidget()->inherits("C1Elastic"))
        element = element->parentWidget();
    ensureWidgetVisible(element, 10, 10);
}

void VSViewPort::setBackColor(quint32 ole) { OleFarbeSetzen(viewport(), QPalette::Window, ole); }
void VSViewPort::setForeColor(quint32 ole) { OleFarbeSetzen(this, QPalette::WindowText, ole); }
