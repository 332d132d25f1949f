#pragma once
// Viewport (VSViewPort): scrolls a page larger than itself. Virtual size, large and small
// scroll steps, the scroll positions, and bringing a focused child into view; in twips.
#include "Element.h"

#include <QScrollArea>

class VSViewPort : public QScrollArea {
    Q_OBJECT
public:
    explicit VSViewPort(QWidget* parent = nullptr);

    // The page the viewport scrolls; it takes the virtual size.
    void setInhalt(QWidget* seite);
    QWidget* Inhalt() const { return widget(); }
    double ScrollWidth() const { return m_breite; }
    void setScrollWidth(double twips);
    double ScrollHeight() const { return m_hoehe; }
    void setScrollHeight(double twips);
    double LargeChangeHorz() const;
    void setLargeChangeHorz(double twips);
    double LargeChangeVert() const;
    void setLargeChangeVert(double twips);
    double SmallChangeHorz() const;
    void setSmallChangeHorz(double twips);
    double SmallChangeVert() const;
    void setSmallChangeVert(double twips);
    double ValueHorz() const;
    void setValueHorz(double twips);
    double ValueVert() const;
    void setValueVert(double twips);
    // While on, a child of the page that gets the focus is scrolled into view; switching it
    // on also brings the child that has the focus now into view.
    bool ScrollFocus() const { return m_fokusFolgen; }
    void setScrollFocus(bool an);
    quint32 BackColor() const { return OleFarbe(viewport(), QPalette::Window); }
    void setBackColor(quint32 ole);
    quint32 ForeColor() const { return OleFarbe(this, QPalette::WindowText); }
    void setForeColor(quint32 ole);

signals:
    void Scroll();

private:
    void groesseAnwenden();
    void fokusZeigen(QWidget* w);
    double m_breite = 0, m_hoehe = 0;
    bool m_fokusFolgen = false;
};
