/*
 * Draws a panel with picture, frame and title, paints a label beside each tagged child, and can
 * scale the children with its own size. The labels are not widgets, so an event filter on the
 * children repaints the panel whenever one of them moves, resizes, shows or hides. For scaling,
 * m_basis holds each child's rectangle as it was at m_basisGroesse; resizeEvent computes places
 * from it, and the filter writes back places set from outside. Painting, tooltips and the label
 * queries share the same rectangle and fitting methods, so they agree on what is cut.
 */
#include "C1Elastic.h"

#include "Farben.h"

#include <QChildEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>
#include <qdrawutil.h>


C1Elastic::C1Elastic(QWidget* parent)
    : QFrame(parent)
{
    // The background comes from the palette's Window colour, which setBackColor changes; without
    // this a child widget would let its parent show through.
    setAutoFillBackground(true);
}

// Setters with a range check ignore a code outside it and keep the old value, so the drawing code
// can rely on the range.
void C1Elastic::setTagPosition(int seite) { if (seite >= 0 && seite <= 3) { m_tagPos = seite; update(); } }
// Any value is taken: 0 turns the labels off, and a negative one is a percentage of the child's
// size.
void C1Elastic::setTagWidth(int twips) { m_tagBreite = twips; update(); }
void C1Elastic::setCaptionPos(int code) { if (code >= 0 && code <= 8) { m_captionPos = code; update(); } }
void C1Elastic::setChildSpacing(int pixel) { if (pixel >= 0) { m_abstand = pixel; update(); } }
void C1Elastic::setCaption(const QString& caption) { m_caption = caption; update(); }
void C1Elastic::setBackColor(quint32 ole) { OleFarbeSetzen(this, QPalette::Window, ole); update(); }
void C1Elastic::setForeColor(quint32 ole) { OleFarbeSetzen(this, QPalette::WindowText, ole); update(); }
void C1Elastic::setPicture(const QPixmap& bild) { m_bild = bild; update(); }
// No range check is needed, as bildZeichnen treats codes outside 0 to 10 as fitting the picture in
// proportion.
void C1Elastic::setPicturePos(int code) { m_bildPos = code; update(); }
void C1Elastic::setAppearance(int code) { m_aussehen = code; update(); }
void C1Elastic::setFrameStyle(int code) { if (code >= 0 && code <= 3) { m_rahmenStil = code; update(); } }
void C1Elastic::setFrameWidth(int pixel) { if (pixel >= 0) { m_rahmenBreite = pixel; update(); } }
void C1Elastic::setFrameColor(quint32 ole) { m_rahmenFarbe = ole; update(); }

bool C1Elastic::PictureLaden(const QString& pfad)
{
    QImageReader leser(pfad);
    // The content decides the format, so a picture with the wrong file extension still loads.
    leser.setDecideFormatFromContent(true);
    const QImage bild = leser.read();
    // A failed load also removes the picture shown before.
    m_bild = bild.isNull() ? QPixmap() : QPixmap::fromImage(bild);
    update();
    return !m_bild.isNull();
}

void C1Elastic::setAutoSizeChildren(int modus)
{
    m_groessenModus = modus;
    // The present size and places become the reference for later scaling, so this should be called
    // once the children stand where they belong.
    AufteilungMerken();
}

void C1Elastic::AufteilungMerken()
{
    m_basis.clear();
    m_basisGroesse = size();
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            m_basis.insert(w, QRectF(ElementLinks(w), ElementOben(w), ElementBreite(w), ElementHoehe(w)));
}

void C1Elastic::childEvent(QChildEvent* e)
{
    QFrame::childEvent(e);
    if (e->removed()) {
        // A child being destroyed may no longer be a complete widget here, so the pointer serves
        // only as a key and is not used otherwise.
        m_basis.remove(static_cast<QWidget*>(e->child()));
    } else if (e->added() && e->child()->isWidgetType()) {
        // The child's constructor may still be running, so nothing beyond isWidgetType is asked of
        // it.
        e->child()->installEventFilter(this);
    }
    update();
}

bool C1Elastic::eventFilter(QObject* o, QEvent* e)
{
    // A child moved, resized, shown or hidden by its window moves its label with it; when the
    // window places a child itself, that place is the child's new share of the panel.
    if (o->parent() == this && o->isWidgetType()) {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // Moves made by resizeEvent are left out; otherwise their rounded places would become
            // the new reference and the error would grow with each resize.
            if (!m_imAufteilen && m_groessenModus == 7 && m_basisGroesse.isValid() && !m_basisGroesse.isEmpty()) {
                auto* w = static_cast<QWidget*>(o);
                // Converts the place back to the reference size: with a reference width of 400 and
                // a present width of 800, a child put at 100 is stored as 50, and at width 1200 it
                // lands at 150. The maximum of 1 prevents a division by zero.
                const double fx = double(m_basisGroesse.width()) / std::max(1, width());
                const double fy = double(m_basisGroesse.height()) / std::max(1, height());
                m_basis.insert(w, QRectF(ElementLinks(w) * fx, ElementOben(w) * fy, ElementBreite(w) * fx, ElementHoehe(w) * fy));
            }
            update();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::DynamicPropertyChange:
            update();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(o, e);
}

void C1Elastic::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    if (m_groessenModus == 7 && m_basisGroesse.isValid() && !m_basisGroesse.isEmpty()) {
        // Scaling starts from the reference and not from the last size, so repeated resizing does
        // not drift. From 400 to 600 the factor is 1.5, and a child at 100 with width 80 goes to
        // 150 with width 120.
        const double fx = double(width()) / m_basisGroesse.width();
        const double fy = double(height()) / m_basisGroesse.height();
        m_imAufteilen = true;
        for (auto it = m_basis.cbegin(); it != m_basis.cend(); ++it) {
            const QRectF& r = it.value();
            ElementBewegen(it.key(), r.x() * fx, r.y() * fy, r.width() * fx, r.height() * fy);
        }
        m_imAufteilen = false;
    }
    // Sent in every mode, after the children have their places. The flag is already off, so a
    // child that a handler moves now gets a new share through eventFilter.
    emit RealignFrame();
}

QString C1Elastic::Beschriftung(const QWidget* kind) const { return TagBeschriftung(ElementTag(kind)); }

QRect C1Elastic::BeschriftungsRechteck(const QWidget* kind) const
{
    // An empty rectangle means there is no label; the callers test for that.
    if (m_tagBreite == 0 || !kind || kind->parent() != this || Beschriftung(kind).isEmpty())
        return QRect();
    const QRect g = kind->geometry();
    const double t = m_tagBreite;
    switch (m_tagPos) {
    case 0:
    case 2: {
        // A width of -50 beside a child 200 pixels wide gives 100 pixels; positive widths are
        // twips.
        const int cw = t < 0 ? int(std::lround(-t / 100.0 * g.width())) : TwipsZuPixel(t);
        // With the child at 100, a label of 60 and a spacing of 4, the left label starts at 36.
        // QRect::right() is the last pixel inside, so the right label needs the extra 1.
        return m_tagPos == 0 ? QRect(g.x() - cw - m_abstand, g.y(), cw, g.height())
                             : QRect(g.right() + 1 + m_abstand, g.y(), cw, g.height());
    }
    default: {
        const int ch = t < 0 ? int(std::lround(-t / 100.0 * g.height())) : TwipsZuPixel(t);
        return m_tagPos == 1 ? QRect(g.x(), g.y() - ch - m_abstand, g.width(), ch)
                             : QRect(g.x(), g.bottom() + 1 + m_abstand, g.width(), ch);
    }
    }
}

void C1Elastic::bildZeichnen(QPainter& p)
{
    if (m_bild.isNull())
        return;
    const QRect r = rect();
    const QSize b = m_bild.size();
    if (m_bildPos >= 0 && m_bildPos <= 8) {
        const Qt::Alignment a = AusrichtungNeun(m_bildPos);
        // A picture larger than the panel gets a negative offset when centred, so it is cut
        // equally on both sides.
        int x = a & Qt::AlignLeft ? 0 : a & Qt::AlignRight ? r.width() - b.width() : (r.width() - b.width()) / 2;
        int y = a & Qt::AlignTop ? 0 : a & Qt::AlignBottom ? r.height() - b.height() : (r.height() - b.height()) / 2;
        p.drawPixmap(x, y, m_bild);
    } else if (m_bildPos == 9) {
        p.drawPixmap(r, m_bild);
    } else if (m_bildPos == 10) {
        p.drawTiledPixmap(r, m_bild);
    } else {
        // A picture of 200 by 100 in a panel of 100 by 100 becomes 100 by 50 and starts 25 pixels
        // down.
        const QSize z = b.scaled(r.size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRect(QPoint((r.width() - z.width()) / 2, (r.height() - z.height()) / 2), z), m_bild);
    }
}

void C1Elastic::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    bildZeichnen(p);
    const QPalette pal = palette();
    // Frame, and the panel's own caption as its title.
    QRect rahmen = rect();
    // The frame starts at half the text height, so its top line runs through the middle of the
    // title.
    if (!m_caption.isEmpty())
        rahmen.setTop(fontMetrics().height() / 2);
    const int b = std::max(1, m_rahmenBreite);
    // Style 1 is drawn raised, the other cases here sunken. Style 0 without a caption gets no
    // frame at all.
    if (m_rahmenStil == 1 || m_rahmenStil == 2 || (m_aussehen == 1 && m_rahmenStil == 0 && !m_caption.isEmpty())) {
        qDrawShadeRect(&p, rahmen, pal, m_rahmenStil != 1, b);
    } else if (m_rahmenStil == 3) {
        const QColor c = OleFarbeZuQColor(m_rahmenFarbe);
        p.setPen(QPen(c.isValid() ? c : pal.color(QPalette::Dark), b));
        // A pen is drawn centred on its path, so the rectangle is pulled in by about half the
        // width to keep a thick line inside the panel.
        p.drawRect(rahmen.adjusted(b / 2, b / 2, -(b + 1) / 2, -(b + 1) / 2));
    } else if (!m_caption.isEmpty()) {
        qDrawShadeRect(&p, rahmen, pal, true, 1);
    }
    if (!m_caption.isEmpty()) {
        const QRect titel(8, 0, fontMetrics().horizontalAdvance(m_caption) + 6, fontMetrics().height());
        // Wipes out the frame line and any picture behind the title, so this must follow both.
        p.fillRect(titel, pal.color(QPalette::Window));
        p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(titel, Qt::AlignCenter | Qt::TextShowMnemonic, m_caption);
    }
    // The children's labels.
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // isVisibleTo ignores whether the panel itself is shown at the moment; only the child's
        // own state counts.
        if (!w || w->isWindow() || !w->isVisibleTo(this))
            continue;
        const QRect r = BeschriftungsRechteck(w);
        if (r.isEmpty() || !r.intersects(e->rect()))
            continue;
        bool gekuerzt = false;
        const QString text = beschriftungEinpassen(Beschriftung(w), r, &gekuerzt);
        // A shortened text already has its lines set and its "&" resolved, so a second mnemonic
        // pass would swallow the ampersand in "A & B".
        const int flags = int(AusrichtungNeun(m_captionPos)) | (gekuerzt ? 0 : Qt::TextShowMnemonic | Qt::TextWordWrap);
        p.drawText(r, flags, text);
    }
}

namespace {
// "&Name" -> "Name", "A && B" -> "A & B".
QString ohneKuerzel(const QString& text)
{
    QString r;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after "&" is taken as it is, which also turns "&&" into one; a single "&"
        // at the end stays.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        r += text[i];
    }
    return r;
}
} // namespace

QString C1Elastic::beschriftungEinpassen(const QString& text, const QRect& r, bool* gekuerzt) const
{
    const QFontMetrics fm = fontMetrics();
    *gekuerzt = false;
    // The height is practically unlimited, so the result is what the wrapped text really needs.
    const QRect bedarf = fm.boundingRect(QRect(0, 0, r.width(), 1 << 20), Qt::TextShowMnemonic | Qt::TextWordWrap, text);
    // A place lower than one text line still counts as fitting if one line is enough.
    if (bedarf.height() <= std::max(r.height(), fm.height()) && bedarf.width() <= r.width())
        return text;
    // Too long for its place: the lines the height allows (at least one), the last one cut
    // with "…"; never lines that run out above and below the place into the neighbours.
    *gekuerzt = true;
    const QString klar = ohneKuerzel(text);
    // A height of 40 with a line spacing of 16 gives 2 lines, a height of 10 gives 1.
    const int zeilen = std::max(1, r.height() / std::max(1, fm.lineSpacing()));
    QTextLayout layout(klar, font());
    QTextOption umbruch;
    umbruch.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(umbruch);
    layout.beginLayout();
    QStringList teile;
    for (int i = 0; i < zeilen; ++i) {
        QTextLine zeile = layout.createLine();
        if (!zeile.isValid())
            break;
        zeile.setLineWidth(r.width());
        if (i == zeilen - 1) {
            // The last line receives all the remaining text and not just its wrapped part, so
            // elidedText sees the surplus and sets the "…".
            teile << fm.elidedText(klar.mid(zeile.textStart()).simplified(), Qt::ElideRight, r.width());
            break;
        }
        teile << klar.mid(zeile.textStart(), zeile.textLength()).trimmed();
    }
    layout.endLayout();
    return teile.join(QLatin1Char('\n'));
}

bool C1Elastic::BeschriftungGekuerzt(const QWidget* kind) const
{
    const QRect r = BeschriftungsRechteck(kind);
    if (r.isEmpty())
        return false;
    bool gekuerzt = false;
    // Only the flag matters here; running the same fitting as paintEvent keeps the answer true to
    // what is drawn.
    beschriftungEinpassen(Beschriftung(kind), r, &gekuerzt);
    return gekuerzt;
}

QString C1Elastic::BeschriftungAngezeigt(const QWidget* kind) const
{
    const QRect r = BeschriftungsRechteck(kind);
    if (r.isEmpty())
        return QString();
    bool gekuerzt = false;
    return beschriftungEinpassen(Beschriftung(kind), r, &gekuerzt);
}

bool C1Elastic::event(QEvent* e)
{
    // A label cut short shows itself whole as the tooltip.
    if (e->type() == QEvent::ToolTip) {
        auto* hilfe = static_cast<QHelpEvent*>(e);
        for (QObject* o : children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(this))
                continue;
            // Labels shown whole are passed over, and the event then goes to QFrame, which shows
            // the panel's own tooltip if it has one.
            if (BeschriftungsRechteck(w).contains(hilfe->pos()) && BeschriftungGekuerzt(w)) {
                QToolTip::showText(hilfe->globalPos(), ohneKuerzel(Beschriftung(w)), this);
                return true;
            }
        }
    }
    return QFrame::event(e);
}

void C1Elastic::mousePressEvent(QMouseEvent* e)
{
    // The base class is not called, so the event stays accepted and does not travel on to the
    // parent widget. Positions go out in twips, relative to the panel.
    emit MouseDown(MausKnopfCode(e->button()), UmschaltCode(e->modifiers()), PixelZuTwips(int(e->position().x())),
                   PixelZuTwips(int(e->position().y())));
}

void C1Elastic::mouseReleaseEvent(QMouseEvent* e)
{
    emit MouseUp(MausKnopfCode(e->button()), UmschaltCode(e->modifiers()), PixelZuTwips(int(e->position().x())),
                 PixelZuTwips(int(e->position().y())));
}
