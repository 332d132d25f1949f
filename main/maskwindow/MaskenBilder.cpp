// The picture elements of the mask window: static pictures from a file, bound pictures with
// their hidden images, the picture menu on the right button, and the refresh of the frames
// after the record changed.
#include "MaskenBilder.h"

#include "DataControl.h"
#include "Farben.h"
#include "Wert.h"
#include "Maskendatei.h"
#include "frmMaske.h"
#include "startup/GrafikMenue.h"

#include <QImage>
#include <QPainter>
#include <qdrawutil.h>

namespace {

constexpr quint32 kSchaltflaechentext = 0x80000012;

std::optional<int> ganzzahl(const QString& teil)
{
    bool ok = false;
    const int wert = teil.trimmed().toInt(&ok);
    return ok ? std::optional<int>(wert) : std::nullopt;
}

// The picture's place in the frame's inner area for the alignments 0 to 8.
QPoint ecke(const QRect& innen, const QSize& bild, int code)
{
    // QRect::right() is the last pixel inside, hence the + 1. With an inner area from 5 and 100
    // wide, a picture 30 wide starts at 75 when right-aligned and at 40 when centred. A picture
    // wider than the area gets a start left of it when centred or right-aligned; the painter's
    // clip cuts off the overhang.
    const Qt::Alignment a = AusrichtungNeun(code);
    const int x = a & Qt::AlignLeft ? innen.left() : a & Qt::AlignRight ? innen.right() + 1 - bild.width()
                                                                       : innen.left() + (innen.width() - bild.width()) / 2;
    const int y = a & Qt::AlignTop ? innen.top() : a & Qt::AlignBottom ? innen.bottom() + 1 - bild.height()
                                                                      : innen.top() + (innen.height() - bild.height()) / 2;
    return {x, y};
}

} // namespace

std::optional<int> BildAusrichtungAusTeil(const QString& teil)
{
    if (teil.isEmpty())
        return 9;
    // There is no range check here: a number outside 0 to 10 reaches the frame and is painted like
    // 11, fitted with its proportions kept.
    return ganzzahl(teil);
}

std::optional<Rahmenstil> RahmenstilAusTeil(const QString& teil)
{
    Rahmenstil stil;
    if (teil.isEmpty())
        return stil;
    const auto code = ganzzahl(teil);
    if (!code)
        return std::nullopt;
    // This assignment matters for codes outside the table: 12 stays appearance 12, for which
    // Kantenbreite gives 0, so no edge is drawn.
    stil.Aussehen = *code;
    switch (*code) {
    case 0: stil.Aussehen = 0; break;
    case 1: stil.Aussehen = 2; break;
    // Codes 2 and 4 are the rows that carry a colour; the others leave Farbe empty, and setStil
    // then keeps the panel's frame colour.
    case 2: stil.Aussehen = 2; stil.Breite = 4; stil.Stil = 1; stil.Farbe = kSchaltflaechentext; break;
    case 3: stil.Aussehen = 3; break;
    case 4: stil.Aussehen = 3; stil.Breite = 4; stil.Stil = 1; stil.Farbe = kSchaltflaechentext; break;
    case 5: stil.Aussehen = 0; stil.Breite = 4; stil.Stil = 4; break;
    case 6: stil.Aussehen = 0; stil.Breite = 4; stil.Stil = 5; break;
    case 7: stil.Aussehen = 3; stil.Breite = 4; stil.Stil = 6; break;
    case 8: stil.Aussehen = 4; break;
    case 9: stil.Aussehen = 5; break;
    default: break;  // the appearance stays the code
    }
    return stil;
}

// ---- the frame -------------------------------------------------------------------------------

Bildrahmen::Bildrahmen(QWidget* parent)
    : C1Elastic(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(0);
}

void Bildrahmen::setStil(const Rahmenstil& stil)
{
    m_stil = stil;
    // A style without a colour doesn't reset one set earlier.
    if (stil.Farbe)
        setFrameColor(*stil.Farbe);
    update();
}

int Bildrahmen::Kantenbreite() const
{
    return m_stil.Aussehen == 2 || m_stil.Aussehen == 3 ? 1 : m_stil.Aussehen == 4 || m_stil.Aussehen == 5 ? 2 : 0;
}

int Bildrahmen::Rahmendicke() const
{
    // Both width and style must be positive to add to the edge, so the default -1 adds nothing.
    // Code 4 (appearance 3, style 1, width 4) takes 1 + 4 = 5 pixels on each side.
    return Kantenbreite() + (m_stil.Stil > 0 && m_stil.Breite > 0 ? m_stil.Breite : 0);
}

void Bildrahmen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    const int kante = Kantenbreite();
    // The picture gets only what edge and style frame leave over: a 200 by 100 frame with
    // thickness 5 leaves 190 by 90. In a very small widget this rectangle is empty and the picture
    // is skipped, but edge and style are still drawn.
    const QRect innen = rect().adjusted(Rahmendicke(), Rahmendicke(), -Rahmendicke(), -Rahmendicke());

    const QPixmap bild = Picture();
    if (!bild.isNull() && !innen.isEmpty()) {
        p.save();
        // Alignments 0 to 8 draw the picture in its own size, so without the clip a large one
        // would run over the frame. The restore below lifts the clip again before the edges are
        // painted.
        p.setClipRect(innen);
        const int pos = PicturePos();
        if (pos >= 0 && pos <= 8) {
            p.drawPixmap(ecke(innen, bild.size(), pos), bild);
        } else if (pos == 9) {
            // Stretched to the whole inner area; the proportions are not kept.
            p.drawPixmap(innen, bild);
        } else if (pos == 10) {
            p.drawTiledPixmap(innen, bild);
        } else {
            // Alignment 11 and every number not handled above end here. The picture becomes as
            // large as fits with its proportions kept: 200 by 100 in an area of 90 by 90 is drawn
            // as 90 by 45.
            const QSize z = bild.size().scaled(innen.size(), Qt::KeepAspectRatio);
            p.drawPixmap(QRect(ecke(innen, z, 4), z), bild);
        }
        p.restore();
    }

    // The edge of the appearance, outside; the frame of the style inside it.
    if (kante > 0)
        qDrawShadePanel(&p, rect(), pal, m_stil.Aussehen == 3 || m_stil.Aussehen == 5, kante);
    if (m_stil.Stil <= 0 || m_stil.Breite <= 0)
        return;
    // The style frame starts where the appearance's edge ends, matching the sum in Rahmendicke.
    const QRect r = rect().adjusted(kante, kante, -kante, -kante);
    const int b = m_stil.Breite;
    switch (m_stil.Stil) {
    case 1: {
        const QColor farbe = OleFarbeZuQColor(FrameColor());
        p.fillRect(QRect(r.left(), r.top(), r.width(), b), farbe);
        // bottom() is the last row inside, so + 1 - b puts the strip flush with the lower edge:
        // for rows 0 to 99 and width 4 it covers 96 to 99.
        p.fillRect(QRect(r.left(), r.bottom() + 1 - b, r.width(), b), farbe);
        p.fillRect(QRect(r.left(), r.top(), b, r.height()), farbe);
        p.fillRect(QRect(r.right() + 1 - b, r.top(), b, r.height()), farbe);
        break;
    }
    case 4:  // a thin line on both edges of the frame
        p.setPen(pal.color(QPalette::Dark));
        // With a pen one pixel wide, drawRect reaches one pixel beyond the rectangle's width and
        // height, hence the -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // The inner line lies on the last pixel of the frame width: for columns 0 to 99 and width
        // 4 it runs at 3 and 96.
        p.drawRect(r.adjusted(b - 1, b - 1, -b, -b));
        break;
    case 5:  // grooves
        // The shaded rectangle is two lines of 1 pixel with a middle part between them, so b - 2
        // makes the total b. The lower bound of 0 keeps the middle from going negative at width 1.
        qDrawShadeRect(&p, r, pal, true, 1, std::max(0, b - 2));
        break;
    case 6: {  // a shadow falling inside from the top and the left
        const QColor schatten = pal.color(QPalette::Dark);
        // Only the top and left get a strip, yet Rahmendicke counts the width on all four sides,
        // so the picture keeps the same distance at the right and bottom.
        p.fillRect(QRect(r.left(), r.top(), r.width(), b), schatten);
        p.fillRect(QRect(r.left(), r.top(), b, r.height()), schatten);
        break;
    }
    default:
        break;
    }
}

// ---- the hidden image ------------------------------------------------------------------------

Bildfeld::Bildfeld(QWidget* parent)
    : QWidget(parent)
{
    // The widget only carries the data; what the user sees is the Bildrahmen that
    // BilderAktualisieren fills from it.
    hide();
}

QVariant Bildfeld::BindWert() const
{
    // No bytes are handed back as the database's Null, not as an empty byte array.
    return m_daten.isEmpty() ? NullWert() : QVariant(m_daten);
}

void Bildfeld::BindWertZeigen(const QVariant& wert)
{
    m_daten = IstNull(wert) || !wert.isValid() ? QByteArray() : wert.toByteArray();
    // Qt finds the format from the bytes; what it cannot read (WMF, EMF, old picture blobs)
    // stays stored and shows nothing.
    const QImage bild = m_daten.isEmpty() ? QImage() : QImage::fromData(m_daten);
    m_bild = bild.isNull() ? QPixmap() : QPixmap::fromImage(bild);
    // Showing a record's value is no change by the user, so the mark is cleared after loading.
    // Without this, pictures that were merely shown would count as edited.
    setDataChanged(false);
}

// ---- the window's picture elements -----------------------------------------------------------

namespace {

// Reads parts 10 and 11 without a length check, so the caller must pass a list of at least 12
// parts. A part that can't be read leaves the frame's current setting alone.
void ausrichtungUndRahmen(Bildrahmen& rahmen, const QStringList& teile)
{
    if (const auto pos = BildAusrichtungAusTeil(teile[10]))
        rahmen.setPicturePos(*pos);
    if (const auto stil = RahmenstilAusTeil(teile[11]))
        rahmen.setStil(*stil);
}

} // namespace

void frmMaske::statikbildElement(const QStringList& teile, C1Elastic* behaelter)
{
    auto* rahmen = new Bildrahmen(behaelter);
    rahmen->setObjectName(QStringLiteral("Bild2"));
    platzieren(rahmen, teile, behaelter);
    ElementTagSetzen(rahmen, teile[3]);
    // A file that does not exist or is no picture the program reads leaves the frame empty.
    rahmen->PictureLaden(teile[2]);
    if (teile[8] == QLatin1String("1"))
        rahmen->setEnabled(false);
    ausrichtungUndRahmen(*rahmen, teile);
    rahmen->setToolTip(teile[9]);
    rahmen->setBackColor(behaelter->BackColor());
    m_elemente << MaskenSteuerelement{AnzeigeStatikbild, rahmen, m_platzSeite, teile[3]};
}

void frmMaske::bildElement(const QStringList& teile, C1Elastic* behaelter)
{
    auto* rahmen = new Bildrahmen(behaelter);
    rahmen->setObjectName(QStringLiteral("Bild1"));
    // The hidden image belongs to the window, while the frame belongs to its container; m_bilder
    // ties the two together.
    auto* bild = new Bildfeld(this);
    bild->setObjectName(QStringLiteral("Image1"));
    bild->setDataField(teile[2]);
    platzieren(rahmen, teile, behaelter);
    ElementTagSetzen(rahmen, teile[3]);
    // A disabled frame (and every frame of a locked mask) shows its picture but opens no menu.
    if (teile[8] == QLatin1String("1"))
        rahmen->setEnabled(false);
    ausrichtungUndRahmen(*rahmen, teile);
    rahmen->setToolTip(teile[9]);
    rahmen->setBackColor(m_farbeElementHintergrund);
    rahmen->setForeColor(m_farbeElementText);
    // Without a field name the image stays unbound, but it still gets its entry in m_bilder and
    // its menu.
    if (!teile[2].isEmpty())
        m_data->Binden(bild);
    // Taken before the append, so it is the position of the new entry. The handler below keeps
    // this number, not the pointers; entries of m_bilder must therefore not be removed or
    // reordered while the frames live.
    const int index = int(m_bilder.size());
    m_bilder.append({bild, rahmen});
    connect(rahmen, &C1Elastic::MouseDown, this, [this, index](int knopf, int, double, double) {
        if (knopf == 2)
            bildMenue(index);
    });
    m_bilderVorhanden = true;
    m_elemente << MaskenSteuerelement{AnzeigeBild, rahmen, m_platzSeite, teile[3]};
}

void frmMaske::BilderAktualisieren()
{
    // Copies from the hidden images to the frames, so it has to run after the images have taken
    // the new record's values.
    for (const auto& [bild, rahmen] : std::as_const(m_bilder))
        if (bild && rahmen)
            rahmen->setPicture(bild->Picture());
}

void frmMaske::bilderSperren()
{
    for (const auto& [bild, rahmen] : std::as_const(m_bilder)) {
        if (rahmen)
            rahmen->setEnabled(false);
        if (bild)
            bild->setEnabled(false);
    }
}

void frmMaske::bildMenue(int index)
{
    // The edit lock is asked at the moment of the click, so a lock set after the elements were
    // built also stops the menu.
    if (index < 0 || index >= m_bilder.size() || m_editiersperre)
        return;
    // This copies the pair, but its members still refer to the same widgets, so the changes below
    // reach the real image.
    auto [bild, rahmen] = m_bilder[index];
    if (!bild || !rahmen || !rahmen->isEnabled() || !bild->isEnabled())
        return;
    // The menu works directly on the stored bytes and the picture through the two references. Only
    // a true result marks the image as changed, and BindWert then delivers the new bytes.
    if (GrafikMenue(bild->DatenRef(), bild->PictureRef(), *rahmen, QStringLiteral("Bild aus Datenfeld: ") + bild->DataField()))
        bild->setDataChanged(true);
}
