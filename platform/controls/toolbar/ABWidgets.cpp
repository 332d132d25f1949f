/*
 * Puts the tools of a bar on screen: buttons, labels, hosted widgets and a window list, set side
 * by side by a band widget. Buttons and labels copy what they show from their tool in sync(),
 * which has to run again after the tool changes, and they pass clicks to the bar. The band widget
 * has no layout object; it places its items by their size hints in arrange() and hides those that
 * do not fit. Hidden tools stay reachable through the button at its end.
 */
#include "ABWidgets.h"

#include "ActiveBar2.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {
constexpr int kPadding = 3;  // around the content, inside the button's panel
constexpr int kGap = 3;      // between picture and caption
}

// A click opens the tool's sub band below the button if the bar finds one by that name; otherwise
// the click goes to the bar as an ordinary tool click.
ABToolWidget::ABToolWidget(ABTool* tool, QWidget* parent) : QToolButton(parent), m_tool(tool)
{
    setAutoRaise(true);
    // Clicking a tool leaves the keyboard focus in the field the user is working in.
    setFocusPolicy(Qt::NoFocus);
    // Has the button repainted when the mouse enters or leaves, which paintEvent relies on for the
    // raised panel.
    setAttribute(Qt::WA_Hover);
    connect(this, &QToolButton::clicked, this, [this] {
        if (!m_tool || !m_tool->control())
            return;
        ActiveBar2* bar = m_tool->control();
        if (!m_tool->subBand().isEmpty()) {
            if (ABBand* sub = bar->band(m_tool->subBand())) {
                sub->popupMenu(mapToGlobal(rect().bottomLeft()));
                return;
            }
        }
        bar->clickTool(m_tool);
    });
    sync();
}

void ABToolWidget::sync()
{
    if (!m_tool)
        return;
    setObjectName(m_tool->name());
    setEnabled(m_tool->enabled());
    setToolTip(m_tool->effectiveToolTip());
    // setText also derives the button's shortcut from the caption's "&", so the check that may
    // clear it has to come afterwards. With the caption "&Neu" and a tool shortcut Alt+N, the
    // button's own Alt+N is removed.
    setText(m_tool->caption());
    // A caption's access key that is also one of the tool's shortcuts is left to the shortcut:
    // the button's own mnemonic would make the key ambiguous, and then neither would act.
    const QKeySequence zugriff = QKeySequence::mnemonic(m_tool->caption());
    if (!zugriff.isEmpty()) {
        for (const ABShortCut& s : m_tool->shortcuts()) {
            if (s.sequence() == zugriff) {
                setShortcut(QKeySequence());
                break;
            }
        }
    }
    // The new text or picture can change sizeHint; this asks the parent to lay out again, and
    // ABBandWidget answers the request in event().
    updateGeometry();
    update();
}

bool ABToolWidget::showsPicture() const { return m_tool && !m_tool->picture().isNull(); }

bool ABToolWidget::showsCaption() const
{
    if (!m_tool)
        return false;
    if (!showsPicture())
        return true;  // a tool without picture would be an empty button
    // A tool with a picture shows its caption only if its style is not picture-only and a caption
    // position is set.
    return m_tool->style() != AB::StylePicture && m_tool->captionPosition() > AB::CaptionNone;
}

// Takes the widest available picture of at most 32 pixels: from 16, 32 and 48 it picks 32. If the
// icon names no size, or only larger ones, 16 x 16 is used. Only the width is compared. sizeHint
// and paintEvent both use this, so measured and drawn size agree.
QSize ABToolWidget::pictureSize() const
{
    if (!showsPicture())
        return QSize();
    QSize best;
    for (const QSize& s : m_tool->picture().availableSizes())
        if (s.width() <= 32 && s.width() > best.width())
            best = s;
    return best.isValid() ? best : QSize(16, 16);
}

QSize ABToolWidget::captionSize() const
{
    if (!showsCaption())
        return QSize();
    // Measured with the mnemonic flag, so the "&" takes no room, just as when it is drawn.
    return fontMetrics().size(Qt::TextShowMnemonic, m_tool->caption());
}

// Adds up picture, gap and caption, then the border. A 16 x 16 picture with a 40 x 13 caption
// beside it gives 16 + 3 + 40 = 59 by 16, and with 8 more each way 67 x 24. The content counts as
// at least 16 x 16, so an empty tool still has a clickable area.
QSize ABToolWidget::sizeHint() const
{
    const QSize p = pictureSize();
    const QSize c = captionSize();
    QSize content;
    if (p.isEmpty())
        content = c;
    else if (c.isEmpty())
        content = p;
    else if (m_tool->captionPosition() == AB::CaptionAbove || m_tool->captionPosition() == AB::CaptionBelow)
        content = QSize(qMax(p.width(), c.width()), p.height() + kGap + c.height());
    else
        content = QSize(p.width() + kGap + c.width(), qMax(p.height(), c.height()));
    return content.expandedTo(QSize(16, 16)) + QSize(2 * kPadding + 2, 2 * kPadding + 2);
}

// Draws panel, picture and caption itself, because the positions come from the tool's caption
// position. The arithmetic has to match sizeHint, or the content would be cut off or sit off
// centre.
void ABToolWidget::paintEvent(QPaintEvent*)
{
    if (!m_tool)
        return;
    QStylePainter painter(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // Whether the tool is checked is kept in the tool, so the state is added to the option by
    // hand.
    if (m_tool->checked())
        opt.state |= QStyle::State_On;
    // The panel appears only under the mouse, while pressed or when checked; a disabled tool gets
    // it only when checked.
    if (opt.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On))
        if (isEnabled() || m_tool->checked())
            painter.drawPrimitive(QStyle::PE_PanelButtonTool, opt);

    // The same 4 pixels on each side that sizeHint adds as 2 * kPadding + 2.
    const QRect area = rect().adjusted(kPadding + 1, kPadding + 1, -kPadding - 1, -kPadding - 1);
    const QSize p = pictureSize();
    const QSize c = captionSize();
    QRect pr, cr;
    const int pos = m_tool->captionPosition();
    if (p.isEmpty()) {
        cr = area;
    } else if (c.isEmpty()) {
        pr = QRect(QPoint(0, 0), p);
        pr.moveCenter(area.center());
    } else if (pos == AB::CaptionAbove || pos == AB::CaptionBelow) {
        // Centres picture and caption as one block. In a button 40 high the area starts at 4 and
        // is 32 high; a picture of 16 and a caption of 13 fill it exactly. With the caption below,
        // the picture starts at 4 and the caption at 4 + 16 + 3 = 23.
        const int h = p.height() + kGap + c.height();
        const int top = area.top() + (area.height() - h) / 2;
        const int pTop = pos == AB::CaptionBelow ? top : top + c.height() + kGap;
        const int cTop = pos == AB::CaptionBelow ? top + p.height() + kGap : top;
        pr = QRect(area.left() + (area.width() - p.width()) / 2, pTop, p.width(), p.height());
        cr = QRect(area.left(), cTop, area.width(), c.height());
    } else {
        const int w = p.width() + kGap + c.width();
        const int left = area.left() + (area.width() - w) / 2;
        // Any position other than left, above or below puts the caption to the right of the
        // picture.
        const int pLeft = pos == AB::CaptionLeft ? left + c.width() + kGap : left;
        const int cLeft = pos == AB::CaptionLeft ? left : left + p.width() + kGap;
        pr = QRect(pLeft, area.top() + (area.height() - p.height()) / 2, p.width(), p.height());
        cr = QRect(cLeft, area.top(), c.width(), area.height());
    }
    if (!pr.isNull()) {
        const QPixmap pm = m_tool->picture().pixmap(p, devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(pr, pm);
    }
    if (!cr.isNull())
        style()->drawItemText(&painter, cr, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              m_tool->caption(), QPalette::ButtonText);
}

ABLabelWidget::ABLabelWidget(ABTool* tool, QWidget* parent, bool framed) : QLabel(parent), m_tool(tool)
{
    // Captions are shown literally; otherwise QLabel could take one that looks like HTML for rich
    // text.
    setTextFormat(Qt::PlainText);
    if (framed) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setMargin(1);
    } else {
        setContentsMargins(4, 0, 4, 0);
    }
    sync();
}

void ABLabelWidget::sync()
{
    if (!m_tool)
        return;
    setObjectName(m_tool->name());
    // A date tool shows the day on which sync() runs, not its caption; a later sync() brings it up
    // to date.
    if (m_tool->controlType() == AB::ToolDate)
        setText(QLocale().toString(QDate::currentDate(), QStringLiteral("dd.MM.yyyy")));
    else
        setText(m_tool->caption());
    setToolTip(m_tool->effectiveToolTip());
    setEnabled(m_tool->enabled());
}

void ABLabelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // As with a button, releasing the mouse outside the label calls the click off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tool && m_tool->control())
        m_tool->control()->clickTool(m_tool);
}

ABHostWidget::ABHostWidget(QWidget* hosted, QWidget* parent) : QWidget(parent), m_hosted(hosted)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (hosted) {
        m_layout->addWidget(hosted);
        // A widget that came from release() was hidden explicitly and would stay invisible in its
        // new host.
        hosted->show();
    }
}

// Hands the hosted widget to another parent so that it is not deleted along with this host. If it
// has already moved to another parent, it is left alone.
void ABHostWidget::release(QWidget* newParent)
{
    if (m_hosted && m_hosted->parent() == this) {
        m_layout->removeWidget(m_hosted);
        m_hosted->hide();
        m_hosted->setParent(newParent);
    }
}

// The tool is read at once, so it must not be null here. The menu is filled each time it opens, so
// it shows the windows and the active one as they are at that moment.
ABWindowListWidget::ABWindowListWidget(ABTool* tool, QWidget* parent) : QToolButton(parent), m_tool(tool)
{
    setObjectName(tool->name());
    setText(tool->caption());
    setToolTip(tool->effectiveToolTip());
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        if (!m_tool || !m_tool->control())
            return;
        ActiveBar2* bar = m_tool->control();
        const auto entries = bar->windowEntries();
        for (int i = 0; i < entries.size(); ++i) {
            QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(entries.at(i).title));
            a->setCheckable(true);
            a->setChecked(entries.at(i).active);
            // The index is that of the entry list read when the menu opened, which is why the
            // actions are rebuilt rather than kept.
            connect(a, &QAction::triggered, bar, [bar, i] { bar->activateWindowEntry(i); });
        }
    });
}

namespace {
constexpr int kBandMargin = 2;

// A separator line between tools.
class ABSeparatorWidget : public QWidget {
public:
    ABSeparatorWidget(Qt::Orientation bandOrientation, QWidget* parent) : QWidget(parent), m_orientation(bandOrientation) {}
    QSize sizeHint() const override { return QSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOption opt;
        opt.initFrom(this);
        // The state names the direction of the band; the style draws the line across it, upright
        // in a horizontal band.
        if (m_orientation == Qt::Horizontal)
            opt.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &opt, &p, this);
    }

private:
    Qt::Orientation m_orientation;
};
} // namespace

ABBandWidget::ABBandWidget(ABBand* band, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_band(band), m_orientation(orientation)
{
    setAttribute(Qt::WA_StyledBackground);
    // The band can stretch or shrink along its direction, while its thickness is fixed by
    // sizeHint.
    setSizePolicy(orientation == Qt::Horizontal ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                  orientation == Qt::Horizontal ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    // This button is never hidden: sizeHint and arrange reserve its room even when all tools fit.
    // On a click it offers the tools that the last arrange() left out.
    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("WeitereSchaltflaechen"));
    m_more->setAutoRaise(true);
    m_more->setFocusPolicy(Qt::NoFocus);
    m_more->setArrowType(orientation == Qt::Horizontal ? Qt::DownArrow : Qt::RightArrow);
    m_more->setFixedSize(orientation == Qt::Horizontal ? QSize(12, 20) : QSize(20, 12));
    if (band && band->control())
        m_more->setToolTip(band->control()->localizedText(41));
    connect(m_more, &QToolButton::clicked, this, [this] {
        if (m_band && m_band->control())
            m_band->control()->moreToolsPopup(m_band, overflowTools(), m_more->mapToGlobal(m_more->rect().bottomLeft()));
    });
}

void ABBandWidget::addItem(QWidget* widget, ABTool* tool)
{
    // Changing the parent hides the widget; arrange() shows it again once it has a place.
    widget->setParent(this);
    m_items << Item{widget, tool, true};
}

void ABBandWidget::addSeparator()
{
    m_items << Item{new ABSeparatorWidget(m_orientation, this), nullptr, true};
}

// Separators carry no tool and are left out, so the popup receives tools only, in band order.
QList<ABTool*> ABBandWidget::overflowTools() const
{
    QList<ABTool*> list;
    for (const Item& i : m_items)
        if (!i.fits && i.tool)
            list << i.tool;
    return list;
}

// The length with all items in one row, plus the button and the margins. Two tools of 67 x 24, a
// separator of 8 and a button 12 wide and 20 high need 4 + 12 + 67 + 67 + 8 = 158, and a thickness
// of 24 + 4 = 28.
QSize ABBandWidget::sizeHint() const
{
    int length = 2 * kBandMargin + along(m_more->size());
    int thickness = across(m_more->size());
    for (const Item& i : m_items)
        if (i.widget) {
            length += along(i.widget->sizeHint());
            thickness = qMax(thickness, across(i.widget->sizeHint()));
        }
    thickness += 2 * kBandMargin;
    return m_orientation == Qt::Horizontal ? QSize(length, thickness) : QSize(thickness, length);
}

// Along its direction a band may shrink until only the button is left, since tools that lose their
// place move to the popup.
QSize ABBandWidget::minimumSizeHint() const
{
    const QSize full = sizeHint();
    const int length = 2 * kBandMargin + along(m_more->size());
    return m_orientation == Qt::Horizontal ? QSize(length, full.height()) : QSize(full.width(), length);
}

// Places the items one after another. At a width of 100 the tools may reach 100 - 2 - 12 = 86: a
// tool of 67 ends at 69, a separator of 8 at 77, and a second tool of 67 would end at 144 and is
// hidden.
void ABBandWidget::arrange()
{
    const int length = along(size()) - kBandMargin;
    const int thickness = across(size()) - 2 * kBandMargin;
    const int moreLength = along(m_more->size());
    int pos = kBandMargin;
    bool full = false;
    for (Item& i : m_items) {
        if (!i.widget)
            continue;
        const int l = along(i.widget->sizeHint());
        i.fits = !full && pos + l <= length - moreLength;
        if (!i.fits) {
            // From the first item that does not fit, all later ones are hidden too, even smaller
            // ones, so the visible tools keep their order without gaps.
            full = true;
            i.widget->hide();
            continue;
        }
        const QRect r = m_orientation == Qt::Horizontal ? QRect(pos, kBandMargin, l, thickness) : QRect(kBandMargin, pos, thickness, l);
        i.widget->setGeometry(r);
        i.widget->show();
        pos += l;
    }
    const QSize m = m_more->size();
    m_more->move(m_orientation == Qt::Horizontal ? QPoint(width() - kBandMargin - m.width(), (height() - m.height()) / 2)
                                                 : QPoint((width() - m.width()) / 2, height() - kBandMargin - m.height()));
}

void ABBandWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool ABBandWidget::event(QEvent* event)
{
    // A tool whose size changed (caption, picture) may change what fits.
    if (event->type() == QEvent::LayoutRequest) {
        // Passes the changed size hint on to the band's own parent. arrange() is called as well
        // because no resizeEvent follows if the band keeps its size.
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

// Has the style paint the band like a tool bar, which a plain QWidget would not get by itself.
void ABBandWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionToolBar opt;
    opt.initFrom(this);
    opt.state |= m_orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;
    style()->drawControl(QStyle::CE_ToolBar, &opt, &p, this);
}
