#pragma once
// The page of the report designer: the project's objects drawn at the page's size (a list or a
// card: the whole page with its margins; labels: one label) at a zoom, each object a widget the
// stretch frame of the control kit sits on. Objects are selected by click (Ctrl adds and
// removes), by a rubber band and with Ctrl+A; the frame moves and sizes the first selected one
// by mouse (a move takes the others along), the arrow keys move the selection (Shift: size),
// on the snap grid when snapping is on. Every change is announced first (vorAenderung), so the
// window can keep the state for undo, and then reported (geaendert).
#include "Reportprojekt.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class MhStretch;
class QRubberBand;

namespace Report {

class DesignerFlaeche : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRaster = 56.7; // 1 mm in twips

    explicit DesignerFlaeche(QWidget* eltern = nullptr);

    // The project the page shows and changes; it must outlive the page.
    void setProjekt(Reportprojekt* projekt);
    // The folder relative picture files are found in (the project file's).
    void setProjektordner(const QString& ordner) { m_ordner = ordner; }
    // Builds the object widgets again from the project (after undo or a dialog).
    void neuAufbauen();

    double zoom() const { return m_zoom; }
    void setZoom(double faktor);
    bool fangen() const { return m_fangen; }
    void setFangen(bool an) { m_fangen = an; update(); }
    // The region being edited: page objects always show; first- and last-page objects only in
    // their region. New objects are placed in it.
    Bereich bereich() const { return m_bereich; }
    void setBereich(Bereich b);

    QList<int> auswahl() const { return m_auswahl; }
    void auswaehlen(const QList<int>& indizes);
    void alleAuswaehlen();
    // Moves (or with `groesse` sizes) the selected objects by twips; false when nothing is
    // selected or a size would drop below one step.
    bool verschieben(double dx, double dy, bool groesse);
    // The step of an arrow key: a grid step when snapping, else one screen pixel.
    double schritt() const;

    // Where the objects' coordinates start on the page (the top-left margin; 0,0 for labels).
    QPointF ursprung() const;
    QSizeF flaecheTwips() const;
    QWidget* objektWidget(int index) const;
    MhStretch* rahmen() const { return m_rahmen; }
    // Twips of the page in the widget and back.
    QPoint punktAusTwips(QPointF twips) const;
    QPointF twipsAusPunkt(QPoint punkt) const;

    // Draws object `o` into `ziel` (pixels) at the zoom; the object widgets use it.
    void objektMalen(QPainter& maler, const Projektobjekt& o, const QRect& ziel) const;

signals:
    void vorAenderung();
    void geaendert();
    void auswahlGeaendert();
    void eigenschaftenGewuenscht(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class Objektbild;
    bool sichtbar(const Projektobjekt& o) const;
    void objektGeklickt(int index, Qt::KeyboardModifiers tasten);
    void platzieren();
    void rahmenSetzen();
    void rahmenGezogen();
    double fang(double wert) const;

    Reportprojekt* m_projekt = nullptr;
    QString m_ordner;
    QList<QWidget*> m_widgets;   // one a project object, null when not shown
    QList<QRect> m_platz;        // where each widget was placed
    QList<int> m_auswahl;        // the first one carries the frame
    MhStretch* m_rahmen = nullptr;
    QRubberBand* m_band = nullptr;
    QPoint m_bandStart;
    double m_zoom = 1.0;
    bool m_fangen = true;
    Bereich m_bereich = Bereich::Seite;
};

} // namespace Report
