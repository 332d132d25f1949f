// Selecting, moving and sizing the boxes and the tab strip, the window's keys, the status text.
#include "MaskenGenerator.h"
#include "Maskenzahlen.h"

#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "C1Tab.h"
#include "Element.h"
#include "Mh3dLabel.h"
#include "MhStretch.h"
#include "startup/Fenster.h"
#include "startup/Symbolleiste.h"

#include <QApplication>
#include <QKeyEvent>
#include <cmath>

namespace {

// The new place of a position moved by one step s towards smaller (richtung -1) or larger
// values: a position off the grid of s goes to the next grid line in that direction, one on
// the grid moves a whole step. Negative positions snap the same way (to the grid line below
// or above, never past 0).
int schritt(int position, int s, int richtung)
{
    // A step of 1 or less has no grid to snap to; leaving here also keeps s = 0 out of the
    // division below.
    if (s <= 1)
        return position + richtung;
    const double teil = double(position) / s;
    if (richtung < 0) {
        // With s = 10, 123 gives floor(12.3) and goes to 120, while 120 lies on the grid and goes
        // to 110. A negative -15 goes to -20.
        const double unten = std::floor(teil) * s;
        return unten < position ? int(unten) : position - s;
    }
    // The mirror case: with s = 10, 123 goes to 130, 130 goes to 140, and -5 stops at 0 before it
    // turns positive.
    const double oben = std::ceil(teil) * s;
    return oben > position ? int(oben) : position + s;
}

QString zahl(double twips) { return MaskenZahlText(twips); }

} // namespace

// Finds the element that owns a box and returns its slot, counted from 1, or 0 when there is none.
// The two numbers differ as soon as elements are deleted or reordered: a box keeps its ImageIndex,
// while the slot is just the place in m_elemente.
int MaskenGenerator::slotVonBox(int imageIndex) const
{
    for (int i = 0; i < m_elemente.size(); ++i)
        if (m_elemente[i].ImageIndex == imageIndex)
            return i + 1;
    return 0;
}

// The widget the selection stands for. Slot -1 means the tab strip; otherwise the image index
// decides, and the result is null when nothing is selected or the box is gone, so callers have to
// test it.
QWidget* MaskenGenerator::ziel() const
{
    if (m_aktuellesElement == -1)
        return m_kartei;
    return m_aktuellerImageIndex > 0 ? m_boxen.value(m_aktuellerImageIndex).data() : nullptr;
}

void MaskenGenerator::Image1_Click(int index)
{
    // Clicks count only after the first activation; Form_Activate sets the flag.
    if (!m_aktiviert)
        return;
    Mh3dLabel* box = m_boxen.value(index);
    if (!box)
        return;
    if (const int slot = slotVonBox(index))
        m_aktuellesElement = slot;
    m_aktuellerImageIndex = index;
    m_stretch->setToolTip(box->toolTip());
    m_stretch->setAutoCutoff(false);
    m_stretch->AutoLink(box);
    m_stretch->show();
    m_stretch->raise();
    // The starting place is remembered so that MhStretch1_Resize can tell a real move from a call
    // that leaves the frame where it was.
    m_rahmenrechteck = QRectF(m_stretch->Left(), m_stretch->Top(), m_stretch->Width(), m_stretch->Height());
    m_rahmenGemerkt = true;
    FunktionenAktualisieren();
    StatustextAnzeigen();
    m_toolbar->setFocus();
}

void MaskenGenerator::VideoSoftIndexTab1_DblClick()
{
    if (!KarteiSichtbar())
        return;
    // The pair -1 and 0 marks the tab strip as selected: ziel() looks at the slot, and the index 0
    // makes FunktionenAktualisieren disable the tools that need a box.
    m_aktuellesElement = -1;
    m_aktuellerImageIndex = 0;
    // The tooltip doubles as a marker: MhStretch1_Resize compares it with the same text, so both
    // literals must change together.
    m_stretch->setToolTip(QStringLiteral("Karteigröße ändern"));
    m_stretch->setAutoCutoff(true);
    m_stretch->AutoLink(m_kartei);
    m_stretch->show();
    m_stretch->raise();
    QApplication::processEvents();
    FunktionenAktualisieren();
    StatustextAnzeigen();
    m_toolbar->setFocus();
}

// Copies the geometry of the selected widget into the document. It has to run after each move or
// resize, because the file is written from the document and not from the widgets.
void MaskenGenerator::zielInsModell()
{
    if (m_aktuellesElement == -1) {
        // The header keeps these values in 16 bits. Clamping before the cast stops a wrap: 40000
        // twips become 32767 instead of -25536. Width and height also end at 0 from below.
        m_kopf.KarteiLinks = qint16(std::clamp(std::lround(ElementLinks(m_kartei)), -32768L, 32767L));
        m_kopf.KarteiOben = qint16(std::clamp(std::lround(ElementOben(m_kartei)), -32768L, 32767L));
        m_kopf.KarteiBreite = qint16(std::clamp(std::lround(ElementBreite(m_kartei)), 0L, 32767L));
        m_kopf.KarteiHoehe = qint16(std::clamp(std::lround(ElementHoehe(m_kartei)), 0L, 32767L));
        return;
    }
    // The slot is looked up from the box, so the numbers go to the element that owns the box;
    // without a box or an element nothing is written.
    const int slot = slotVonBox(m_aktuellerImageIndex);
    Mh3dLabel* box = m_boxen.value(m_aktuellerImageIndex);
    if (slot < 1 || !box)
        return;
    MaskenElement& e = m_elemente[slot - 1];
    e.Links = int(std::lround(ElementLinks(box)));
    e.Oben = int(std::lround(ElementOben(box)));
    e.Breite = int(std::lround(ElementBreite(box)));
    e.Hoehe = int(std::lround(ElementHoehe(box)));
}

void MaskenGenerator::MhStretch1_Resize()
{
    const QRectF jetzt(m_stretch->Left(), m_stretch->Top(), m_stretch->Width(), m_stretch->Height());
    if (m_rahmenGemerkt && jetzt != m_rahmenrechteck)
        m_geaendert = true;
    // Selecting the tab strip remembers no rectangle, so the comparison above may refer to an
    // earlier box. With the strip selected each call therefore counts as a change.
    if (m_stretch->toolTip() == QStringLiteral("Karteigröße ändern"))
        m_geaendert = true;
    // Left of and above the page at once is refused: back to the last accepted place.
    if (jetzt.left() < 0 && jetzt.top() < 0 && m_rahmenGemerkt)
        m_stretch->Bewegen(m_rahmenrechteck.left(), m_rahmenrechteck.top(), m_rahmenrechteck.width(), m_rahmenrechteck.height());
    // Read again from the frame, since the refusal above may have moved it back; this place is the
    // one the next refusal returns to.
    m_rahmenrechteck = QRectF(m_stretch->Left(), m_stretch->Top(), m_stretch->Width(), m_stretch->Height());
    zielInsModell();
    if (QWidget* z = ziel(); z && z->parentWidget())
        z->parentWidget()->update();
    StatustextAnzeigen();
    m_toolbar->setFocus();
}

// Moves or sizes the selected box or tab strip directly, then brings frame, document and status
// text into line with it. False means that nothing is selected and the key is still free for the
// focused control.
bool MaskenGenerator::PfeiltasteVerarbeiten(int taste, int umschalt)
{
    QWidget* z = ziel();
    if (!z || (m_aktuellerImageIndex <= 0 && m_aktuellesElement != -1))
        return false;
    const bool waagrecht = taste == Qt::Key_Left || taste == Qt::Key_Right;
    const int richtung = taste == Qt::Key_Left || taste == Qt::Key_Up ? -1 : 1;
    double links = ElementLinks(z), oben = ElementOben(z), breite = ElementBreite(z), hoehe = ElementHoehe(z);
    // Shift beats Ctrl, and both beat Alt: state 5 (Shift and Alt) moves on the grid of 10, state
    // 4 (Alt alone) sizes, state 0 moves by 1 twip.
    if ((umschalt & 1) || (umschalt & 2) || !(umschalt & 4)) {
        const int s = (umschalt & 1) ? 10 : (umschalt & 2) ? 100 : 1;
        double& wert = waagrecht ? links : oben;
        wert = schritt(int(std::lround(wert)), s, richtung);
    } else {
        // Right and Down enlarge by 1 twip, Left and Up shrink, and 0 is the lower limit.
        double& wert = waagrecht ? breite : hoehe;
        wert = std::max(0.0, wert + richtung);
    }
    ElementBewegen(z, links, oben, breite, hoehe);
    m_stretch->Refresh();
    if (z->parentWidget())
        z->parentWidget()->update();
    zielInsModell();
    // The remembered rectangle follows the box; otherwise the next MhStretch1_Resize would compare
    // with the place before the key press.
    if (m_aktuellesElement != -1)
        m_rahmenrechteck = QRectF(links, oben, breite, hoehe);
    QApplication::processEvents();
    m_geaendert = true;
    StatustextAnzeigen();
    return true;
}

QString MaskenGenerator::Statustext() const { return m_statustext; }

void MaskenGenerator::StatustextAnzeigen()
{
    // A box is described from the document, the tab strip from its widget, so zielInsModell must
    // have run before this call for a box. With nothing selected the last text stays in the band.
    if (m_aktuellesElement > 0 && m_aktuellesElement <= m_elemente.size()) {
        const MaskenElement& e = m_elemente[m_aktuellesElement - 1];
        m_statustext = QStringLiteral("Maskenelement: ") + e.Elementart + QStringLiteral(" - ") + e.Datenfeld + QStringLiteral(" (") +
                       zahl(e.Links) + QLatin1Char(',') + zahl(e.Oben) + QStringLiteral(" : ") + zahl(e.Breite) +
                       QLatin1Char(',') + zahl(e.Hoehe) + QLatin1Char(')');
    } else if (m_aktuellesElement == -1) {
        m_statustext = QStringLiteral("Karteielement - (") + zahl(ElementLinks(m_kartei)) + QLatin1Char(',') +
                       zahl(ElementOben(m_kartei)) + QStringLiteral(" : ") + zahl(ElementBreite(m_kartei)) + QLatin1Char(',') +
                       zahl(ElementHoehe(m_kartei)) + QLatin1Char(')');
    } else {
        return;
    }
    if (ABTool* t = m_toolbar->tool(kBandStatusleiste, kToolHilfstext))
        t->setCaption(m_statustext);
    m_toolbar->update();
}

bool MaskenGenerator::eventFilter(QObject* o, QEvent* e)
{
    // The window sees its keys before its controls do.
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(o, e);
    auto* w = qobject_cast<QWidget*>(o);
    // A key event that a control does not accept is passed on to its parents. Requiring the focus
    // handles one press once, and an open modal dialog keeps its own keys.
    if (!w || !(w == this || isAncestorOf(w)) || !w->hasFocus() || QApplication::activeModalWidget())
        return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (e->type() == QEvent::KeyRelease) {
        if (k->key() == Qt::Key_F11 && !k->isAutoRepeat()) {
            FensterAktivieren(this);
            return true;
        }
        return false;
    }
    switch (k->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return PfeiltasteVerarbeiten(k->key(), UmschaltCode(k->modifiers()));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Together with Alt or Ctrl the key stays with the control; alone it moves the focus on
        // like Tab.
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            return false;
        focusNextChild();
        return true;
    case Qt::Key_Escape:
        // Queued, so that the window closes after this event has been delivered and not while one
        // of its controls is still receiving it.
        QMetaObject::invokeMethod(Fensterrahmen(), "close", Qt::QueuedConnection);
        return true;
    default:
        return false;
    }
}
