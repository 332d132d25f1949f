/*
 * Shows one page or label of a report project and lets the user select, move and size its objects
 * with mouse and keys. Each visible object gets a child widget that paints through the page and
 * reports clicks to it. Widgets, pixel positions and selection all go by the object's index in the
 * project, so neuAufbauen must run after objects are added, removed or reordered, while platzieren
 * is enough when only rectangles or zoom change. Project data stays in twips and is converted to
 * pixels for display. Edits emit vorAenderung before and geaendert after they touch the project.
 */
#include "DesignerFlaeche.h"

#include "Element.h"
#include "MhStretch.h"
#include "Oberflaeche.h"
#include "ReportCodes.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <cmath>

namespace Report {

// One object on the page: it paints the object and passes clicks to the page.
class Objektbild : public QWidget {
public:
    // Keeps an index and not a pointer to the object, so it is valid only until the object list
    // changes and neuAufbauen replaces the widgets.
    Objektbild(DesignerFlaeche* flaeche, int index) : QWidget(flaeche), m_flaeche(flaeche), m_index(index)
    {
        // What the object does not paint itself stays transparent, so the page and objects below
        // show through.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_flaeche->objektMalen(p, m_flaeche->m_projekt->objekte[m_index], rect());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The event is not passed on to the base class and so does not reach the page, which would
        // otherwise clear the selection and start the rubber band.
        if (e->button() == Qt::LeftButton)
            m_flaeche->objektGeklickt(m_index, e->modifiers());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { emit m_flaeche->eigenschaftenGewuenscht(m_index); }

private:
    DesignerFlaeche* m_flaeche;
    int m_index;
};

namespace {

// A 10 point font becomes 200 units high. The lower bound of 1 is needed because a font set in
// pixels reports -1 points and setPixelSize takes only positive sizes.
QFont schriftInTwips(QFont f)
{
    // Painted with the page scaled to twips, a font is as many units high as it has twips.
    f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF() * 20))));
    return f;
}

// Values other than 1 and 2 align to the left.
int textflags(int ausrichtung)
{
    const int h = ausrichtung == 1 ? Qt::AlignRight : ausrichtung == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignTop | Qt::TextWordWrap;
}

} // namespace

DesignerFlaeche::DesignerFlaeche(QWidget* eltern) : QWidget(eltern)
{
    setObjectName(QStringLiteral("Reportseite"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    // There is a single frame, linked to whichever object comes first in the selection; a drag on
    // it arrives in rahmenGezogen.
    m_rahmen = new MhStretch(this);
    m_rahmen->setObjectName(QStringLiteral("Auswahlrahmen"));
    // The page moves the whole selection by keys, on the grid when snapping.
    m_rahmen->setTastenAktiv(false);
    connect(m_rahmen, &MhStretch::Resize, this, &DesignerFlaeche::rahmenGezogen);
    m_band = new QRubberBand(QRubberBand::Rectangle, this);
}

// Keeps the pointer, so the project has to live as long as it is shown here; null shows an empty
// page. The selection is cleared first because its indices belong to the previous project.
void DesignerFlaeche::setProjekt(Reportprojekt* projekt)
{
    m_projekt = projekt;
    m_auswahl.clear();
    neuAufbauen();
}

// Offset from object coordinates to page coordinates. Objects of lists and cards count from the
// inner corner of the margins, those of labels from the corner of the label.
QPointF DesignerFlaeche::ursprung() const
{
    if (!m_projekt || m_projekt->art == kArtEtikett)
        return {0, 0};
    return m_projekt->koerper().topLeft();
}

QSizeF DesignerFlaeche::flaecheTwips() const
{
    if (!m_projekt)
        return {11906, 16838};
    // For labels the page is a single label and not the whole sheet.
    if (m_projekt->art == kArtEtikett)
        return {m_projekt->raster.breite, m_projekt->raster.hoehe};
    return {m_projekt->seitenbreite(), m_projekt->seitenhoehe()};
}

// At zoom 2 a length of kTwipsProPixel twips takes two pixels. The result is rounded, so
// twipsAusPunkt does not restore the exact twips; rahmenGezogen therefore converts only edges that
// really moved.
QPoint DesignerFlaeche::punktAusTwips(QPointF t) const
{
    const double s = m_zoom / kTwipsProPixel;
    return QPoint(int(std::lround(t.x() * s)), int(std::lround(t.y() * s)));
}

QPointF DesignerFlaeche::twipsAusPunkt(QPoint p) const
{
    const double s = kTwipsProPixel / m_zoom;
    return QPointF(p.x() * s, p.y() * s);
}

// Objects of the region Seite show with every setting of m_bereich, the others only when it
// matches their own region.
bool DesignerFlaeche::sichtbar(const Projektobjekt& o) const
{
    return o.bereich == Bereich::Seite || o.bereich == m_bereich;
}

void DesignerFlaeche::setBereich(Bereich b)
{
    m_bereich = b;
    neuAufbauen();
}

void DesignerFlaeche::setZoom(double faktor)
{
    // Zoom changes no visibility, so the widgets are kept and only placed anew.
    m_zoom = std::clamp(faktor, 0.25, 4.0);
    platzieren();
}

void DesignerFlaeche::neuAufbauen()
{
    // The frame has to let go of its widget before that widget is deleted.
    m_rahmen->AutoLink(nullptr);
    qDeleteAll(m_widgets);
    m_widgets.clear();
    if (!m_projekt)
        return;
    for (int i = 0; i < m_projekt->objekte.size(); ++i) {
        QWidget* w = nullptr;
        if (sichtbar(m_projekt->objekte[i])) {
            w = new Objektbild(this, i);
            w->setObjectName(QStringLiteral("Objekt%1").arg(i + 1));
            w->show();
        }
        // Hidden objects get a null entry, which keeps the positions in m_widgets equal to those
        // in the project.
        m_widgets << w;
    }
    // Drops indices that no longer exist or are hidden now. The order is kept, so the main object
    // stays first if it is still visible.
    QList<int> bleibt;
    for (int i : std::as_const(m_auswahl))
        if (i < m_widgets.size() && m_widgets[i])
            bleibt << i;
    m_auswahl = bleibt;
    platzieren();
    emit auswahlGeaendert();
}

void DesignerFlaeche::platzieren()
{
    const QPoint groesse = punktAusTwips(QPointF(flaecheTwips().width(), flaecheTwips().height()));
    // One pixel more than the page, which leaves room for the border line on the right and bottom.
    setFixedSize(groesse.x() + 1, groesse.y() + 1);
    m_platz.clear();
    const QPointF u = ursprung();
    for (int i = 0; i < m_widgets.size(); ++i) {
        QWidget* w = m_widgets[i];
        if (!w) {
            // An empty rectangle keeps m_platz in step with the indices as well.
            m_platz << QRect();
            continue;
        }
        const QRectF r = m_projekt->objekte[i].rechteck.translated(u);
        // Both corners are rounded, not corner and size, so objects that touch in twips share a
        // pixel edge. From 10.4 to 20.8 pixels gives 10 to 21 and a width of 11, where rounding
        // the width alone would give 10.
        const QPoint a = punktAusTwips(r.topLeft()), b = punktAusTwips(r.bottomRight());
        // Thin lines stay wide enough to be clicked.
        const QRect platz(a.x(), a.y(), std::max(3, b.x() - a.x()), std::max(3, b.y() - a.y()));
        // Converted back from the final pixels instead of from `r`, so that zoom and minimum size
        // are already included.
        ElementBewegen(w, PixelZuTwips(platz.x()), PixelZuTwips(platz.y()), PixelZuTwips(platz.width()),
                       PixelZuTwips(platz.height()));
        // Remembers where the widget was put; rahmenGezogen compares against it to see which edges
        // the user dragged.
        m_platz << platz;
        w->update();
    }
    // Runs after the widgets have moved, so that the frame is refreshed to their new geometry.
    rahmenSetzen();
    update();
}

void DesignerFlaeche::rahmenSetzen()
{
    if (m_auswahl.isEmpty()) {
        m_rahmen->AutoLink(nullptr);
        return;
    }
    // Entries of m_auswahl always have a widget, since neuAufbauen and auswaehlen filter out the
    // others.
    m_rahmen->AutoLink(m_widgets[m_auswahl.first()]);
    m_rahmen->Refresh();
}

// Null stands for an index out of range as well as for a hidden object.
QWidget* DesignerFlaeche::objektWidget(int index) const
{
    return index >= 0 && index < m_widgets.size() ? m_widgets[index] : nullptr;
}

// Hidden, unknown and repeated indices are skipped and the first one left becomes the main object.
// The list passed in must not be m_auswahl itself, as that is cleared before reading; the callers
// here pass lists of their own.
void DesignerFlaeche::auswaehlen(const QList<int>& indizes)
{
    m_auswahl.clear();
    for (int i : indizes)
        if (objektWidget(i) && !m_auswahl.contains(i))
            m_auswahl << i;
    rahmenSetzen();
    update();
    emit auswahlGeaendert();
}

void DesignerFlaeche::alleAuswaehlen()
{
    QList<int> alle;
    for (int i = 0; i < m_widgets.size(); ++i)
        if (m_widgets[i])
            alle << i;
    auswaehlen(alle);
}

// The clicked object moves to the front and so gets the frame. With {2, 5} selected, a click on 5
// gives {5, 2}, Ctrl and a click on 7 gives {7, 2, 5}, and a plain click on 7 gives {7}. Ctrl on a
// selected object removes it.
void DesignerFlaeche::objektGeklickt(int index, Qt::KeyboardModifiers tasten)
{
    QList<int> neu = m_auswahl;
    if (tasten & Qt::ControlModifier) {
        if (neu.contains(index))
            neu.removeAll(index);
        else
            neu.prepend(index);
    } else if (neu.contains(index)) {
        neu.removeAll(index);
        neu.prepend(index);
    } else {
        neu = {index};
    }
    auswaehlen(neu);
    setFocus(Qt::MouseFocusReason);
}

// One grid step when snapping, otherwise the twips of one screen pixel, so at zoom 2 a key moves
// half as far as at zoom 1.
double DesignerFlaeche::schritt() const
{
    return m_fangen ? kRaster : kTwipsProPixel / m_zoom;
}

// Rounds to the nearest grid line and then to whole twips, in case kRaster is not a whole number.
double DesignerFlaeche::fang(double wert) const
{
    if (m_fangen)
        wert = std::round(wert / kRaster) * kRaster;
    return std::round(wert);
}

bool DesignerFlaeche::verschieben(double dx, double dy, bool groesse)
{
    if (m_auswahl.isEmpty())
        return false;
    // Sizing is all or nothing and checked before anything is announced: with widths of 300 and
    // 50, a change of -100 would make the second negative, so neither object changes.
    for (int i : std::as_const(m_auswahl)) {
        const QRectF& r = m_projekt->objekte[i].rechteck;
        if (groesse && (r.width() + dx < 0 || r.height() + dy < 0))
            return false;
    }
    emit vorAenderung();
    for (int i : std::as_const(m_auswahl)) {
        QRectF& r = m_projekt->objekte[i].rechteck;
        if (groesse)
            r.setSize(QSizeF(std::round(r.width() + dx), std::round(r.height() + dy)));
        else
            r.moveTo(std::round(r.x() + dx), std::round(r.y() + dy));
    }
    platzieren();
    emit geaendert();
    return true;
}

// The user dragged the frame: its object was moved or sized in pixels.
void DesignerFlaeche::rahmenGezogen()
{
    if (m_auswahl.isEmpty())
        return;
    const int haupt = m_auswahl.first();
    const QRect neu = m_widgets[haupt]->geometry(), alt = m_platz.value(haupt);
    // A press on the frame without a drag ends here and announces no change.
    if (neu == alt)
        return;
    emit vorAenderung();
    const QPointF u = ursprung();
    QRectF& r = m_projekt->objekte[haupt].rechteck;
    if (neu.size() == alt.size()) {
        // A move: the selection goes along by the same distance.
        const QPointF ziel = twipsAusPunkt(neu.topLeft()) - u;
        // Only the main object is snapped; the rest take over its distance. If it goes from 100 to
        // 150, another object at 300 goes to 350 and the spacing stays.
        const double dx = fang(ziel.x()) - r.x(), dy = fang(ziel.y()) - r.y();
        for (int i : std::as_const(m_auswahl))
            m_projekt->objekte[i].rechteck.translate(dx, dy);
    } else {
        // QRect::bottomRight is the last pixel inside: left 10 and width 20 give 29, while the
        // edge lies at 30. Hence the added point.
        const QPointF a = twipsAusPunkt(neu.topLeft()) - u, b = twipsAusPunkt(neu.bottomRight() + QPoint(1, 1)) - u;
        // An edge that did not move keeps its exact twips, as converting it back from pixels would
        // shift it a little with each drag. Sizing affects the main object alone.
        const double links = neu.left() != alt.left() ? fang(a.x()) : r.left();
        const double oben = neu.top() != alt.top() ? fang(a.y()) : r.top();
        const double rechts = neu.right() != alt.right() ? fang(b.x()) : r.right();
        const double unten = neu.bottom() != alt.bottom() ? fang(b.y()) : r.bottom();
        r = QRectF(links, oben, std::max(0.0, rechts - links), std::max(0.0, unten - oben));
    }
    // Puts the widget back onto the snapped and rounded position, which can differ from where the
    // mouse left it.
    platzieren();
    emit geaendert();
}

// Paints in twips with the painter scaled to the zoom. `o` must be the element of the project's
// list itself and not a copy, because the marker at the end recognises it by its address.
void DesignerFlaeche::objektMalen(QPainter& p, const Projektobjekt& o, const QRect& ziel) const
{
    p.save();
    p.translate(ziel.topLeft());
    const double s = m_zoom / kTwipsProPixel;
    p.scale(s, s);
    // At least one twip in each direction, so a line with no height still has a box to draw.
    const QRectF box(0, 0, std::max(o.rechteck.width(), 1.0), std::max(o.rechteck.height(), 1.0));
    QPen stift(o.farbe, 0);
    // A cosmetic pen stays one pixel wide whatever the scale.
    stift.setCosmetic(true);
    switch (o.art) {
    case Objektart::Text:
        if (o.fuellung.isValid())
            p.fillRect(box, o.fuellung);
        if (o.rahmen) {
            p.setPen(stift);
            p.drawRect(box);
        }
        p.setPen(o.farbe);
        p.setFont(schriftInTwips(o.schrift));
        p.drawText(box, textflags(o.ausrichtung), o.text);
        break;
    case Objektart::Linie:
    case Objektart::Rechteck:
        p.setPen(stift);
        p.setBrush(o.fuellung.isValid() ? QBrush(o.fuellung) : Qt::NoBrush);
        p.drawRect(box);
        break;
    case Objektart::Bild: {
        QImage bild;
        // The file is loaded only when the object has no text; a relative path is taken from
        // m_ordner if one is set. A failed load ends in the dashed placeholder below.
        if (!o.datei.isEmpty() && o.text.isEmpty())
            bild = QImage(QFileInfo(o.datei).isRelative() && !m_ordner.isEmpty() ? m_ordner + u'/' + o.datei : o.datei);
        if (!bild.isNull()) {
            p.drawImage(box, bild);
        } else {
            p.setPen(QPen(Qt::darkGray, 0, Qt::DashLine));
            p.drawRect(box);
            p.setFont(schriftInTwips(QFont(QStringLiteral("Liberation Sans"), 8)));
            p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                       QStringLiteral("Bild\n%1").arg(o.text.isEmpty() ? QFileInfo(o.datei).fileName() : o.text));
        }
        break;
    }
    case Objektart::Tabelle: {
        p.setPen(QPen(Qt::darkGray, 0, Qt::DotLine));
        p.drawRect(box);
        // Row height is 1.3 times the height of the row font and applies to header and footer as
        // well.
        const double zeile = std::max(1.0, QFontMetricsF(schriftInTwips(o.zeilenSchrift)).height() * 1.3);
        double x = 0;
        // A single column with a footer is enough to show the footer row.
        const bool fuss = std::any_of(o.spalten.begin(), o.spalten.end(), [](const Tabellenspalte& sp) { return !sp.fuss.isEmpty(); });
        for (const Tabellenspalte& sp : o.spalten) {
            // With a row height of 300 the header starts at 0, the data row at 300 and the footer
            // at 600.
            const QRectF kopf(x, 0, sp.breite, zeile), daten(x, zeile, sp.breite, zeile), unten(x, 2 * zeile, sp.breite, zeile);
            p.fillRect(kopf, QColor(0xE8, 0xE8, 0xE8));
            p.setPen(QPen(Qt::gray, 0));
            p.drawRect(kopf);
            p.drawRect(daten);
            const int flags = (sp.ausrichtung == 1 ? Qt::AlignRight : sp.ausrichtung == 2 ? Qt::AlignHCenter : Qt::AlignLeft)
                | Qt::AlignVCenter;
            p.setPen(Qt::black);
            // A text wider than its column is cut with "…", as it would not fit on paper either.
            auto zelle = [&](const QFont& schrift, const QRectF& r, const QString& text) {
                const QFont f = schriftInTwips(schrift);
                p.setFont(f);
                // Leaves 30 twips free on both sides. A column narrower than 60 would give a
                // negative width, which is raised to 0 for the cut.
                const QRectF innen = r.adjusted(30, 0, -30, 0);
                p.drawText(innen, flags, QFontMetricsF(f).elidedText(text, Qt::ElideRight, std::max(0.0, innen.width())));
            };
            zelle(o.kopfSchrift, kopf, sp.kopf);
            zelle(o.zeilenSchrift, daten, sp.ausdruck);
            if (fuss)
                zelle(o.fussSchrift, unten, sp.fuss);
            x += sp.breite;
        }
        break;
    }
    }
    p.restore();
    // Selected objects beside the framed one carry a marker of their own.
    if (m_auswahl.size() > 1) {
        // Starts at 1 because entry 0 carries the frame. The painter has been restored by now, so
        // this draws in pixels.
        for (int k = 1; k < m_auswahl.size(); ++k)
            if (&m_projekt->objekte[m_auswahl[k]] == &o) {
                p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(ziel.adjusted(0, 0, -1, -1));
            }
    }
}

void DesignerFlaeche::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_projekt)
        return;
    // Left out at small zoom, where the dots would lie too close together.
    if (m_fangen && m_zoom >= 0.5) {
        // A dot every 5 mm of the grid.
        p.setPen(QColor(0xC8, 0xC8, 0xC8));
        const QSizeF g = flaecheTwips();
        for (double y = 0; y < g.height(); y += 5 * kRaster)
            for (double x = 0; x < g.width(); x += 5 * kRaster)
                p.drawPoint(punktAusTwips(ursprung() + QPointF(x, y)));
    }
    p.setPen(QPen(QColor(0x80, 0x80, 0xC0), 1, Qt::DashLine));
    if (m_projekt->art == kArtEtikett) {
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
        const QRectF k = m_projekt->koerper();
        p.drawRect(QRect(punktAusTwips(k.topLeft()), punktAusTwips(k.bottomRight())));
    }
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DesignerFlaeche::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return;
    // With Ctrl the present selection stays and the rubber band adds to it.
    if (!(e->modifiers() & Qt::ControlModifier))
        auswaehlen({});
    m_bandStart = e->position().toPoint();
    m_band->setGeometry(QRect(m_bandStart, QSize()));
    m_band->show();
}

void DesignerFlaeche::mouseMoveEvent(QMouseEvent* e)
{
    // Normalised so that the band can also be drawn to the left or upwards.
    if (m_band->isVisible())
        m_band->setGeometry(QRect(m_bandStart, e->position().toPoint()).normalized());
}

void DesignerFlaeche::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_band->isVisible())
        return;
    const QRect band = m_band->geometry();
    m_band->hide();
    // A band under 3 pixels in both directions counts as a plain click; one of 2 x 50 still
    // selects.
    if (band.width() < 3 && band.height() < 3)
        return;
    // Found objects are appended, so an existing main object keeps the frame. Touching the band is
    // enough to be selected.
    QList<int> neu = m_auswahl;
    for (int i = 0; i < m_widgets.size(); ++i)
        if (m_widgets[i] && band.intersects(m_widgets[i]->geometry()) && !neu.contains(i))
            neu << i;
    auswaehlen(neu);
}

// Arrow keys move the selection, with Shift they change its size at the right and bottom edges.
// Other keys go to the base class and return before accept, so that a parent widget can still
// handle them.
void DesignerFlaeche::keyPressEvent(QKeyEvent* e)
{
    const double d = schritt();
    const bool groesse = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Left: verschieben(-d, 0, groesse); break;
    case Qt::Key_Right: verschieben(d, 0, groesse); break;
    case Qt::Key_Up: verschieben(0, -d, groesse); break;
    case Qt::Key_Down: verschieben(0, d, groesse); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_auswahl.isEmpty())
            emit eigenschaftenGewuenscht(m_auswahl.first());
        break;
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

} // namespace Report
