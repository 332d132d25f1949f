#pragma once
// Stretch frame (MhStretch): a selection frame with eight handles that sits on the control it
// is linked to and moves and sizes it with itself, by mouse and by keys. Geometry in twips:
// the frame's Left, Top, Width and Height are those of the linked control.
#include "Element.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

class MhStretch : public QWidget {
    Q_OBJECT
public:
    explicit MhStretch(QWidget* parent = nullptr);

    // Links the frame to a control (it moves into the control's container and sits on it);
    // nullptr unlinks and hides it.
    void AutoLink(QWidget* ziel);
    QWidget* Ziel() const { return m_ziel; }
    // Kept for the windows; the frame does not act on it.
    bool AutoCutoff() const { return m_cutoff; }
    void setAutoCutoff(bool an) { m_cutoff = an; }
    // Arrow keys move the frame by one pixel, Shift with an arrow sizes it; off, the frame
    // leaves keys to its window.
    bool TastenAktiv() const { return m_tasten; }
    void setTastenAktiv(bool an) { m_tasten = an; }

    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    // Moves and sizes the frame and its control (twips); a negative size is refused.
    bool Bewegen(double links, double oben, double breite, double hoehe);
    // Sits down on the control again (after the control was moved by other means).
    void Refresh();

    static constexpr int kGriff = 5; // handle size in pixels

signals:
    // The frame was moved or sized by the user (its control with it).
    void Resize();
    void MouseUp(int knopf, int umschalt, double x, double y);
    void GotFocus();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Handle under a point: 0 none (the body), 1..8 clockwise from top left.
    int griffBei(const QPoint& p) const;
    QRect griffRechteck(int griff) const;
    void aufZielSetzen();
    QPointer<QWidget> m_ziel;
    bool m_cutoff = false, m_tasten = true;
    int m_griff = -1;
    QPoint m_start;
    QRect m_startZiel;
    QRectF m_startTwips;  // the control's twips when the drag began
    bool m_bewegt = false;
};
