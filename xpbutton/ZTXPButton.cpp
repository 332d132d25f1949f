/*
 * Runs a push button whose look and behaviour come from properties kept as fields. Setters store a
 * value, recompute what depends on it (colours, caption area, focus frame, mask), redraw and pass
 * the property's saved key to notify. ReadProperties fills the fields directly and does the
 * dependent work once at the end. Mouse, keyboard and shortcut events emit their signal where they
 * have one, change the drawn state and may lead to raiseClick, which counts its depth so that
 * handlers can set Value. Hover is kept in two flags, m_hover for the look and m_tracking for the
 * owed MOUSEOUT.
 */
#include "ZTXPButton.h"

#include "Farben.h"
#include "Tasten.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShortcutEvent>
#include <QUrl>

#include <cmath>

namespace {

// An OLE colour with the top bit set names a system colour by its index, here 15 and 18.
// ReadProperties turns both into plain RGB before using them as defaults.
constexpr quint32 SystemButtonFace = 0x8000000F;
constexpr quint32 SystemButtonText = 0x80000012;

// "MS Sans Serif", the font a new button asks for, is not on Linux desktops.
void ensureFontSubstitutes()
{
    // The initialiser of a static local runs once in the process, at the first button. Substitutes
    // already registered for this font are left alone.
    static const bool done = [] {
        if (QFont::substitutes(QStringLiteral("MS Sans Serif")).isEmpty())
            QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                       {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    Q_UNUSED(done);
}

// The character code of a typed text in the Windows code page (0 when it has none).
short keyAscii(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Looks at the first UTF-16 unit and ignores the rest.
    const char16_t c = text.at(0).unicode();
    // In these two ranges the Windows code equals the Unicode value: U+00E4 gives 228. A result of
    // 0 makes keyPressEvent emit no KeyPress.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return short(c);
    if (c == 0x20AC)
        return 0x80; // the euro sign
    return 0;
}

// Sets ok to false for a type it cannot turn into a picture. An invalid variant, as for a missing
// key, counts as "no picture": a null image with ok true. Byte arrays are taken as encoded image
// data, strings as a file name; data that cannot be decoded also gives a null image with ok true.
QImage pictureFromVariant(const QVariant& v, bool* ok)
{
    *ok = true;
    switch (v.typeId()) {
    case QMetaType::QImage: return qvariant_cast<QImage>(v);
    case QMetaType::QPixmap: return qvariant_cast<QPixmap>(v).toImage();
    case QMetaType::QByteArray: return QImage::fromData(v.toByteArray());
    case QMetaType::QString: return v.toString().isEmpty() ? QImage() : QImage(v.toString());
    default:
        if (!v.isValid())
            return QImage();
        *ok = false;
        return QImage();
    }
}

} // namespace

// An unknown number gives a null string.
QString ButtonTypeName(int type)
{
    switch (type) {
    case Windows16Bit: return QStringLiteral("Windows 16-bit");
    case Windows32Bit: return QStringLiteral("Windows 32-bit");
    case WindowsXP: return QStringLiteral("Windows XP");
    case Mac: return QStringLiteral("Mac");
    case JavaMetal: return QStringLiteral("Java metal");
    case Netscape6: return QStringLiteral("Netscape 6");
    case SimpleFlat: return QStringLiteral("Simple Flat");
    case FlatHighlight: return QStringLiteral("Flat Highlight");
    case OfficeXP: return QStringLiteral("Office XP");
    case Transparent: return QStringLiteral("Transparent");
    case Hover3D: return QStringLiteral("3D Hover");
    case OvalFlat: return QStringLiteral("Oval Flat");
    case KDE2: return QStringLiteral("KDE 2");
    default: return QString();
    }
}

// The result is lower case, or a null QChar when there is no key: "&Save" gives 's', a lone or
// trailing ampersand gives none. In "A && B &Cut" the pair at index 2 is skipped, the search goes
// on from index 4 and finds 'c'. A second doubled pair ends the search without a key.
QChar AccessKeyOfCaption(const QString& caption)
{
    if (caption.size() < 2)
        return {};
    const qsizetype first = caption.indexOf(QLatin1Char('&'));
    if (first < 0 || first == caption.size() - 1)
        return {};
    if (caption.at(first + 1) != QLatin1Char('&'))
        return caption.at(first + 1).toLower();
    // A doubled "&&" shows one ampersand: only the next single one after it counts.
    const qsizetype second = caption.indexOf(QLatin1Char('&'), first + 2);
    if (second < 0 || second == caption.size() - 1 || caption.at(second + 1) == QLatin1Char('&'))
        return {};
    return caption.at(second + 1).toLower();
}

// Accepts by list, not by exclusion: mailto needs something after the colon, http and https need a
// host. A bare file name has no scheme and is refused. clickSteps relies on this before it hands
// the address to the desktop.
bool IsOpenableUrl(const QString& url)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid())
        return false;
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !u.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

// A value that yields no valid colour becomes 0, black.
quint32 TranslateColor(quint32 oleColour)
{
    const QColor c = OleFarbeZuQColor(oleColour);
    return c.isValid() ? QColorZuOleFarbe(c) : 0;
}

// ---------------------------------------------------------------------------------------
// Creation

ZTXPButton::ZTXPButton(QWidget* parent)
    : ZTXPButton(QString(), parent)
{
}

// The object name must be set before initNew, which takes it as the first caption. Mouse tracking
// is needed for hovering: without it Qt sends no move events while no button is held.
ZTXPButton::ZTXPButton(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    ensureFontSubstitutes();
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // A newly placed button is 1908 by 456 twips.
    resize(127, 30);
    initNew();
}

ZTXPButton::~ZTXPButton()
{
    m_drawingEnabled = false;
}

// Writes the fields directly instead of calling the setters, so creating a button passes nothing
// to notify. SetColors has to run before m_foreColor is set, because that takes its value from
// m_colors.
void ZTXPButton::initNew()
{
    m_colorScheme = UseWindows;
    QWidget::setEnabled(true);
    m_showFocusRect = true;
    m_useMaskColor = true;
    m_caption = objectName();
    SetAccessKeys();
    QFont f = font();
    f.setFamily(QStringLiteral("MS Sans Serif"));
    QWidget::setFont(f);
    m_buttonType = WindowsXP;
    SetColors();
    m_backColor = 0xFFFFFF;
    m_backOver = 0xFFFFFF;
    m_foreColor = m_colors.T;
    // Blue: the low byte of these colours is red.
    m_foreOver = 0xFF0000;
    m_maskColor = 0xFFFFFF;
    CalcCaptionRect();
    m_hand = true;
    m_imageIndex = 0;
}

// The creation size in pixels. At 96 dpi a pixel is 15 twips, so 1908 / 15 = 127.2 and 456 / 15 =
// 30.4, cut to whole pixels.
QSize ZTXPButton::sizeHint() const { return QSize(127, 30); }

// ---------------------------------------------------------------------------------------
// Properties

void ZTXPButton::setBackColor(quint32 ole)
{
    m_backColor = ole;
    // In design mode the hover colour follows the normal one, so BackOver has to be set after
    // BackColor to keep a value of its own.
    if (m_designMode)
        m_backOver = ole;
    // The drawing colours are derived from the properties, so they are renewed before the redraw.
    SetColors();
    redrawLast();
    notify(QStringLiteral("BCOL"));
}

void ZTXPButton::setBackOver(quint32 ole)
{
    m_backOver = ole;
    SetColors();
    redrawLast();
    notify(QStringLiteral("BCOLO"));
}

void ZTXPButton::setForeColor(quint32 ole)
{
    m_foreColor = ole;
    // The same coupling as for the back colours: in design mode set ForeOver after ForeColor.
    if (m_designMode)
        m_foreOver = ole;
    SetColors();
    redrawLast();
    notify(QStringLiteral("FCOL"));
}

void ZTXPButton::setForeOver(quint32 ole)
{
    m_foreOver = ole;
    SetColors();
    redrawLast();
    notify(QStringLiteral("FCOLO"));
}

void ZTXPButton::setMaskColor(quint32 ole)
{
    m_maskColor = ole;
    SetColors();
    redrawLast();
    notify(QStringLiteral("MCOL"));
}

void ZTXPButton::setButtonType(int type)
{
    m_buttonType = type;
    if (type == JavaMetal && m_designMode)
        setFontBold(true);
    // The XP face depends on the style (its blue rule), so the colours follow the style.
    SetColors();
    // Also renews the focus frame, the caption area and the mask, which depend on the style, and
    // redraws; no separate redraw is needed.
    resizeSteps();
    notify(QStringLiteral("BTYPE"));
}

void ZTXPButton::setCaption(const QString& caption)
{
    m_caption = caption;
    SetAccessKeys();
    CalcCaptionRect();
    DrawButton(0, true);
    notify(QStringLiteral("TX"));
}

// Reads the button's own setting, not the effective state: inside a disabled container a button
// that was not disabled itself still answers true. WriteProperties saves this value, so a
// container's state does not leak into the bag.
bool ZTXPButton::Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

void ZTXPButton::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    // Qt sends no EnabledChange when the effective state stays the same, for instance under a
    // disabled container, so the redraw is asked for here as well.
    DrawButton(0, true);
    notify(QStringLiteral("ENAB"));
}

void ZTXPButton::setFont(const QFont& f)
{
    // Nothing is laid out here: a changed font sends FontChange, and changeEvent passes it to
    // fontChanged. The single-attribute setters below rely on the same path.
    QWidget::setFont(f);
    notify(QStringLiteral("FONT"));
}

void ZTXPButton::setFontBold(bool on)
{
    QFont f = font();
    f.setBold(on);
    QWidget::setFont(f);
}

void ZTXPButton::setFontItalic(bool on)
{
    QFont f = font();
    f.setItalic(on);
    QWidget::setFont(f);
}

void ZTXPButton::setFontUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    QWidget::setFont(f);
}

// Under the default rounding mode halves go to the even number: 8.25 and 8.5 both give 8. A font
// sized in pixels has no point size, and Qt reports -1.
short ZTXPButton::FontSize() const
{
    return short(std::nearbyint(font().pointSizeF()));
}

void ZTXPButton::setFontSize(double size)
{
    QFont f = font();
    f.setPointSizeF(size);
    QWidget::setFont(f);
}

void ZTXPButton::setFontName(const QString& name)
{
    QFont f = font();
    f.setFamily(name);
    QWidget::setFont(f);
}

void ZTXPButton::fontChanged()
{
    CalcCaptionRect();
    DrawButton(0, true);
}

void ZTXPButton::setColorScheme(int scheme)
{
    m_colorScheme = scheme;
    SetColors();
    DrawButton(0, true);
    notify(QStringLiteral("COLTYPE"));
}

void ZTXPButton::setShowFocusRect(bool on)
{
    m_showFocusRect = on;
    redrawLast();
    notify(QStringLiteral("FOCUSR"));
}

void ZTXPButton::setMousePointer(int pointer)
{
    m_mousePointer = short(pointer);
    applyMousePointer();
    notify(QStringLiteral("MPTR"));
}

void ZTXPButton::setMouseIcon(const QImage& icon)
{
    m_mouseIcon = icon;
    applyMousePointer();
    notify(QStringLiteral("MICON"));
}

void ZTXPButton::applyMousePointer()
{
    // Indexed by the pointer number, so the order matters: 2 is the cross, 11 the wait cursor.
    // Entry 0 fills the unused place. Numbers outside 1 to 15, and 99 without an icon, drop the
    // button's own cursor, and the parent's shows.
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,   Qt::ArrowCursor,  Qt::CrossCursor,   Qt::IBeamCursor,    Qt::ArrowCursor,
        Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,
        Qt::UpArrowCursor, Qt::WaitCursor,   Qt::ForbiddenCursor, Qt::BusyCursor,   Qt::WhatsThisCursor,
        Qt::SizeAllCursor};
    if (m_mousePointer == 99 && !m_mouseIcon.isNull())
        setCursor(QCursor(QPixmap::fromImage(m_mouseIcon)));
    else if (m_mousePointer >= 1 && m_mousePointer <= 15)
        setCursor(shapes[m_mousePointer]);
    else
        unsetCursor();
}

void ZTXPButton::setSoftBevel(bool on)
{
    m_softBevel = on;
    SetColors();
    redrawLast();
    notify(QStringLiteral("SOFT"));
}

void ZTXPButton::setPictureNormal(const QImage& picture)
{
    m_pictureNormal = picture;
    // The picture's size is needed before the caption area can be laid out beside it.
    GetPictureSize();
    CalcCaptionRect();
    redrawLast();
    notify(QStringLiteral("PICN"));
}

void ZTXPButton::setPictureOver(const QImage& picture)
{
    m_pictureOver = picture;
    // Without hovering this picture is not on show, so no redraw is due.
    if (m_hover)
        redrawLast();
    // The tag under which the picture is saved.
    notify(QStringLiteral("PICH"));
}

void ZTXPButton::setPicturePosition(int position)
{
    m_picturePosition = position;
    notify(QStringLiteral("PICPOS"));
    CalcCaptionRect();
    redrawLast();
}

void ZTXPButton::setUseMaskColor(bool on)
{
    m_useMaskColor = on;
    if (!m_pictureNormal.isNull())
        redrawLast();
    notify(QStringLiteral("UMCOL"));
}

void ZTXPButton::setUseGreyscale(bool on)
{
    m_useGreyscale = on;
    if (!m_pictureNormal.isNull())
        redrawLast();
    notify(QStringLiteral("NGREY"));
}

void ZTXPButton::setSpecialEffect(int effect)
{
    m_specialEffect = effect;
    redrawLast();
    notify(QStringLiteral("FX"));
}

void ZTXPButton::setCheckBoxBehaviour(bool on)
{
    m_checkBoxBehaviour = on;
    redrawLast();
    notify(QStringLiteral("CHECK"));
}

void ZTXPButton::setValue(bool value)
{
    // At run time Click follows even when the value stays the same. clickSteps and keyReleaseEvent
    // therefore flip m_value directly; going through here would raise Click twice.
    m_value = value;
    if (m_checkBoxBehaviour)
        DrawButton(0, true);
    notify(QStringLiteral("VALUE"));
    // A Click handler that sets Value raises no Click of its own: one Click a change.
    if (!m_designMode && m_clickDepth == 0)
        raiseClick();
}

void ZTXPButton::setImageIndex(int index)
{
    m_imageIndex = short(index);
    notify(QStringLiteral("ImageIndex"));
}

void ZTXPButton::setUrl(const QString& url)
{
    m_url = url;
    notify(QStringLiteral("URL"));
}

void ZTXPButton::setIsDefault(bool on)
{
    m_isDefault = on;
    redrawLast();
}

// ---------------------------------------------------------------------------------------
// Methods

void ZTXPButton::Refresh()
{
    // Colours and caption area are renewed before drawing is switched on again, so the redraw
    // works with current values after a run of changes.
    SetColors();
    CalcCaptionRect();
    m_drawingEnabled = true;
    redrawLast();
}

// Holds until Refresh or the next show event sets the flag again.
void ZTXPButton::DisableRefresh() { m_drawingEnabled = false; }

// ---------------------------------------------------------------------------------------
// Saved properties

void ZTXPButton::WriteProperties(PropertyBag& bag) const
{
    // A null picture removes its key, so a bag that is written to again does not keep the previous
    // picture.
    auto picture = [&bag](const QString& key, const QImage& p) {
        if (p.isNull())
            bag.remove(key);
        else
            bag.WriteProperty(key, p);
    };
    bag.WriteProperty(QStringLiteral("BTYPE"), qint32(m_buttonType));
    bag.WriteProperty(QStringLiteral("TX"), m_caption);
    bag.WriteProperty(QStringLiteral("ENAB"), Enabled());
    bag.WriteProperty(QStringLiteral("FONT"), font());
    bag.WriteProperty(QStringLiteral("COLTYPE"), qint32(m_colorScheme));
    bag.WriteProperty(QStringLiteral("FOCUSR"), m_showFocusRect);
    // Colours are stored as signed 32-bit numbers: 0x8000000F goes in as -2147483633, and the cast
    // to the field's type in ReadProperties brings the same bits back.
    bag.WriteProperty(QStringLiteral("BCOL"), qint32(m_backColor));
    bag.WriteProperty(QStringLiteral("BCOLO"), qint32(m_backOver));
    bag.WriteProperty(QStringLiteral("FCOL"), qint32(m_foreColor));
    bag.WriteProperty(QStringLiteral("FCOLO"), qint32(m_foreOver));
    bag.WriteProperty(QStringLiteral("MCOL"), qint32(m_maskColor));
    bag.WriteProperty(QStringLiteral("MPTR"), qint16(m_mousePointer));
    picture(QStringLiteral("MICON"), m_mouseIcon);
    picture(QStringLiteral("PICN"), m_pictureNormal);
    picture(QStringLiteral("PICH"), m_pictureOver);
    bag.WriteProperty(QStringLiteral("UMCOL"), m_useMaskColor);
    bag.WriteProperty(QStringLiteral("SOFT"), m_softBevel);
    bag.WriteProperty(QStringLiteral("PICPOS"), qint32(m_picturePosition));
    bag.WriteProperty(QStringLiteral("NGREY"), m_useGreyscale);
    bag.WriteProperty(QStringLiteral("FX"), qint32(m_specialEffect));
    bag.WriteProperty(QStringLiteral("HAND"), m_hand);
    bag.WriteProperty(QStringLiteral("CHECK"), m_checkBoxBehaviour);
    bag.WriteProperty(QStringLiteral("VALUE"), m_value);
    bag.WriteProperty(QStringLiteral("URL"), m_url);
    // Index 0 is not stored, and an older entry is removed; reading a missing key gives 0 again.
    bag.WriteProperty(QStringLiteral("ImageIndex"), qint16(m_imageIndex), qint16(0));
}

// Sets fields without the setters, so reading passes nothing to notify and a stored VALUE raises
// no Click. A missing key takes the default given here, which can differ from what initNew set.
void ZTXPButton::ReadProperties(const PropertyBag& bag)
{
    // Each key on its own: a value that cannot be read leaves its property as it is.
    auto number = [&bag](const char* key, qint64 defaultValue, auto& target) {
        bool ok = false;
        // Read in 64 bits so that signed stored values and unsigned colour defaults both fit; the
        // cast then narrows to the field's own type.
        const qint64 n = bag.ReadProperty(QLatin1String(key), defaultValue).toLongLong(&ok);
        if (ok)
            target = static_cast<std::remove_reference_t<decltype(target)>>(n);
    };
    auto flag = [&bag](const char* key, bool defaultValue, bool& target) {
        // The check is on the type, not the content. A text converts too: "false", "0" and an
        // empty one give false, other texts true.
        const QVariant v = bag.ReadProperty(QLatin1String(key), defaultValue);
        if (v.canConvert<bool>())
            target = v.toBool();
    };
    auto text = [&bag](const char* key, QString& target) {
        const QVariant v = bag.ReadProperty(QLatin1String(key), QString());
        if (v.canConvert<QString>())
            target = v.toString();
    };
    auto picture = [&bag](const char* key, QImage& target) {
        bool ok = false;
        // A missing key clears the picture, as pictureFromVariant reports it with ok true.
        const QImage p = pictureFromVariant(bag.ReadProperty(QLatin1String(key)), &ok);
        if (ok)
            target = p;
    };

    number("BTYPE", 2, m_buttonType);
    text("TX", m_caption);
    // The enabled state lives in the widget, not in a field. It is collected here and applied
    // after the other values, so the redraw it can trigger sees them.
    bool enabled = Enabled();
    flag("ENAB", true, enabled);
    // Accepts a QFont or the text form that QFont::fromString reads; with anything else, or an
    // unreadable text, the current font stays.
    const QVariant f = bag.ReadProperty(QStringLiteral("FONT"), font());
    if (f.typeId() == QMetaType::QFont) {
        QWidget::setFont(qvariant_cast<QFont>(f));
    } else if (f.typeId() == QMetaType::QString) {
        QFont gelesen;
        if (gelesen.fromString(f.toString()))
            QWidget::setFont(gelesen);
    }
    number("COLTYPE", 1, m_colorScheme);
    flag("FOCUSR", true, m_showFocusRect);
    number("BCOL", TranslateColor(SystemButtonFace), m_backColor);
    // Order matters: the hover colour defaults to the back colour just read. A bag with BCOL
    // 0x00FF00 and no BCOLO gives green for both; FCOL and FCOLO work alike.
    number("BCOLO", m_backColor, m_backOver);
    number("FCOL", TranslateColor(SystemButtonText), m_foreColor);
    number("FCOLO", m_foreColor, m_foreOver);
    number("MCOL", 0xC0C0C0, m_maskColor);
    number("MPTR", 0, m_mousePointer);
    picture("MICON", m_mouseIcon);
    picture("PICN", m_pictureNormal);
    picture("PICH", m_pictureOver);
    flag("UMCOL", true, m_useMaskColor);
    flag("SOFT", false, m_softBevel);
    number("PICPOS", 0, m_picturePosition);
    flag("NGREY", false, m_useGreyscale);
    number("FX", 0, m_specialEffect);
    flag("CHECK", false, m_checkBoxBehaviour);
    flag("VALUE", false, m_value);
    text("URL", m_url);
    m_hand = false;

    QWidget::setEnabled(enabled);
    // The caption area depends on the picture's size, so that comes first.
    GetPictureSize();
    CalcCaptionRect();
    SetAccessKeys();
    number("ImageIndex", 0, m_imageIndex);

    // A button read after it was laid out takes its pointer, colours and shape at once.
    applyMousePointer();
    SetColors();
    // Comes last, as it uses the style, colours and caption read above for the focus frame, the
    // mask and the drawing.
    resizeSteps();
}

// ---------------------------------------------------------------------------------------
// Access keys

void ZTXPButton::SetAccessKeys()
{
    // The old shortcut has to be released first, or the former key would go on triggering the
    // button. An id of 0 stands for no shortcut.
    if (m_shortcutId != 0) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    m_accessKey = AccessKeyOfCaption(m_caption);
    if (m_accessKey.isNull())
        return;
    const QChar upper = m_accessKey.toUpper();
    // For Latin-1 letters Qt::Key has the code of the capital: 's' becomes 'S', 0x53, which is
    // Qt::Key_S, so the shortcut is Alt+S.
    m_shortcutId = grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(upper.unicode()))));
}

// ---------------------------------------------------------------------------------------
// Host notifications

bool ZTXPButton::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut) {
        auto* s = static_cast<QShortcutEvent*>(e);
        if (s->shortcutId() == m_shortcutId && m_shortcutId != 0) {
            if (s->isAmbiguous()) {
                // Two controls share the key: it moves the focus between them, as in dialogs.
                setFocus(Qt::ShortcutFocusReason);
            } else {
                // clickSteps acts on button 1 alone, so the shortcut poses as a left click;
                // otherwise an earlier press with another button would block it.
                m_lastButton = 1;
                clickSteps();
            }
            return true;
        }
    }
    return QWidget::event(e);
}

void ZTXPButton::resizeEvent(QResizeEvent*) { resizeSteps(); }

void ZTXPButton::resizeSteps()
{
    const QRect client = rect();
    // At 127 by 30 the general case gives a frame at (4,4) of 119 by 22, and KDE2 one at (6,6) of
    // 117 by 20. The range test relies on the order of the style numbers, so a new style must not
    // land between the two by accident.
    if (m_buttonType == KDE2)
        m_focusRect = client.adjusted(5, 5, -5, -5).translated(1, 1);
    else if (m_buttonType >= SimpleFlat && m_buttonType <= OvalFlat)
        m_focusRect = client.adjusted(3, 3, -3, -3);
    else
        m_focusRect = client.adjusted(4, 4, -4, -4);
    CalcCaptionRect();
    const QRegion region = MakeRegion();
    // A region equal to the full rectangle needs no mask; pointerOver reads an empty mask as "the
    // whole rectangle".
    if (region == QRegion(client))
        clearMask();
    else
        setMask(region);
    if (height() != 0)
        DrawButton(0, true);
}

void ZTXPButton::showEvent(QShowEvent*)
{
    // Drawing was switched off by hideEvent or DisableRefresh, and the palette may have changed
    // meanwhile, so colours are renewed before the draw.
    m_drawingEnabled = true;
    SetColors();
    DrawButton(0, true);
}

void ZTXPButton::hideEvent(QHideEvent*)
{
    m_drawingEnabled = false;
    // A hidden button is no longer under the pointer.
    endHover();
}

void ZTXPButton::changeEvent(QEvent* e)
{
    switch (e->type()) {
    // Arrives for the font setters above and also when a font is inherited from the container.
    case QEvent::FontChange:
        fontChanged();
        break;
    case QEvent::EnabledChange:
        DrawButton(0, true);
        break;
    case QEvent::PaletteChange:
    case QEvent::ParentChange:
        // The desktop's or the container's colours changed.
        if (m_colorScheme != Custom) {
            SetColors();
            redrawLast();
        }
        break;
    default:
        break;
    }
    QWidget::changeEvent(e);
}

void ZTXPButton::focusInEvent(QFocusEvent*)
{
    m_focus = true;
    redrawLast();
}

void ZTXPButton::focusOutEvent(QFocusEvent*)
{
    m_focus = false;
    redrawLast();
}

void ZTXPButton::paintEvent(QPaintEvent*)
{
    const QImage bild = Abbild(devicePixelRatioF());
    QPainter p(this);
    p.drawImage(QPointF(0, 0), bild);
}

// ---------------------------------------------------------------------------------------
// Mouse

bool ZTXPButton::pointerOver(const QPoint& p) const
{
    if (!rect().contains(p))
        return false;
    // The mask matters for styles that are not rectangular: a point in a cut-off corner does not
    // count as over the button.
    const QRegion m = mask();
    return m.isEmpty() || m.contains(p);
}

void ZTXPButton::mouseDownSteps(ZTXPMouseArgs args)
{
    emit MouseDown(args);
    // Remembered for the release: clickSteps and mouseDoubleClickEvent act on button 1 alone.
    // Button 2 raises no Click and so gets no pressed look.
    m_lastButton = args.Button;
    if (args.Button != 2)
        DrawButton(2, false);
}

void ZTXPButton::mousePressEvent(QMouseEvent* e)
{
    // A fresh press ends the effect of an earlier double click. m_pressPending tells
    // mouseDoubleClickEvent that the press steps have already run.
    m_afterDoubleClick = false;
    m_pressPending = true;
    const QPointF p = e->position();
    mouseDownSteps({short(MausKnopfCode(e->button())), short(UmschaltCode(e->modifiers())), float(p.x()), float(p.y())});
}

void ZTXPButton::mouseDoubleClickEvent(QMouseEvent*)
{
    // A second left press; the release that follows raises no second Click. Qt delivers the
    // press itself before the double click, then it has already been handled.
    if (m_lastButton != 1)
        return;
    // Without a press delivered first, the press steps run here, with left button, no modifier and
    // position (0,0).
    if (!m_pressPending)
        mouseDownSteps({1, 0, 0, 0});
    m_afterDoubleClick = true;
}

void ZTXPButton::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    ZTXPMouseArgs args{short(MausKnopfCode(e->button())), short(UmschaltCode(e->modifiers())), float(p.x()), float(p.y())};
    m_pressPending = false;
    // A handler may delete the button. The guarded pointer then turns null, and no member may be
    // touched after that; the other handlers use the same pattern.
    QPointer<ZTXPButton> self(this);
    emit MouseUp(args);
    if (!self)
        return;
    if (args.Button != 2)
        DrawButton(0, false);
    // Pressing, dragging off the shape and letting go raises no Click; neither does a release
    // while another button is still held, nor the one that ends a double click.
    const bool click = !m_afterDoubleClick && pointerOver(e->position().toPoint()) && e->buttons() == Qt::NoButton;
    m_afterDoubleClick = false;
    if (click)
        clickSteps();
}

void ZTXPButton::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    ZTXPMouseArgs args{short(MausKnopfCode(e->buttons())), short(UmschaltCode(e->modifiers())), float(p.x()), float(p.y())};
    emit MouseMove(args);
    if (args.Button >= 2)
        return;
    // With a button held Qt goes on sending moves from outside. The button then looks raised, but
    // hovering ends only once no button is down.
    if (!pointerOver(p.toPoint())) {
        DrawButton(0, false);
        if (args.Button == 0)
            endHover();
        return;
    }
    if (args.Button == 0) {
        if (!m_hover) {
            // Kept apart from m_hover because a move with the left button held clears m_hover;
            // m_tracking stays set, so endHover still emits the MOUSEOUT that is owed.
            m_tracking = true;
            m_hover = true;
            DrawButton(0, true);
            emit MouseOver();
        }
        return;
    }
    // Left button held: the pressed look in the hover colours, and hovering starts anew on
    // the next move without a button.
    m_hover = true;
    DrawButton(2, false);
    m_hover = false;
}

void ZTXPButton::leaveEvent(QEvent*) { endHover(); }

// Reached on leaving, on hiding and on a move outside the shape. The guard lets whichever comes
// first emit MOUSEOUT, and clearing both flags before the signal makes a nested call return at
// once.
void ZTXPButton::endHover()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    m_hover = false;
    DrawButton(0, true);
    emit MOUSEOUT();
}

// While the counter is above 0, setValue raises no Click. It is a counter, not a flag, so nested
// clicks unwind properly, and it is left alone if a handler deleted the button.
void ZTXPButton::raiseClick()
{
    ++m_clickDepth;
    QPointer<ZTXPButton> self(this);
    emit Click();
    if (self)
        --m_clickDepth;
}

void ZTXPButton::clickSteps()
{
    // A shortcut or a release may arrive after another button was pressed or the button was
    // disabled, so both are checked here.
    if (m_lastButton != 1 || !Enabled())
        return;
    // The value flips before the redraw and the signal, so a Click handler already reads the new
    // one.
    if (m_checkBoxBehaviour)
        m_value = !m_value;
    DrawButton(0, true);
    QPointer<ZTXPButton> self(this);
    raiseClick();
    // The address is read after the signal: a Click handler can still set it or clear it for this
    // very click.
    if (!self || m_url.isEmpty())
        return;
    // Only web and mail addresses: any other target could start a program.
    if (IsOpenableUrl(m_url))
        QDesktopServices::openUrl(QUrl(m_url.trimmed()));
}

// ---------------------------------------------------------------------------------------
// Keyboard

void ZTXPButton::keyPressEvent(QKeyEvent* e)
{
    ZTXPKeyArgs args{short(VirtuellerTastencode(e->key())), short(UmschaltCode(e->modifiers()))};
    QPointer<ZTXPButton> self(this);
    emit KeyDown(args);
    if (!self)
        return;
    // keyReleaseEvent compares this with the released key.
    m_lastKeyDown = args.KeyCode;
    bool handled = true;
    // Windows key codes: 32 is the space bar, 37 to 40 are left, up, right and down. Left and up
    // move the focus back, right and down move it forward.
    switch (args.KeyCode) {
    case 32: DrawButton(2, false); break;
    case 37:
    case 38: focusNextPrevChild(false); break;
    case 39:
    case 40: focusNextPrevChild(true); break;
    default: handled = false; break;
    }
    // Keys without a character, such as the arrows, give 0 and raise only KeyDown.
    ZTXPKeyPressArgs press{keyAscii(e->text())};
    if (press.KeyAscii != 0)
        emit KeyPress(press);
    // Keys the button does not use (Enter, Esc) go on to the window.
    if (!handled)
        e->ignore();
}

void ZTXPButton::keyReleaseEvent(QKeyEvent* e)
{
    // A key held down sends repeated releases as well; skipping them makes a long press of the
    // space bar one Click.
    if (e->isAutoRepeat())
        return;
    ZTXPKeyArgs args{short(VirtuellerTastencode(e->key())), short(UmschaltCode(e->modifiers()))};
    QPointer<ZTXPButton> self(this);
    emit KeyUp(args);
    if (!self)
        return;
    // The last key pressed here must also have been the space bar: another key pressed in between
    // cancels the click.
    if (args.KeyCode != 32 || m_lastKeyDown != 32) {
        e->ignore();
        return;
    }
    // Repeats the flip, redraw and Click of clickSteps without calling it, so m_lastButton plays
    // no part and no address is opened.
    if (m_checkBoxBehaviour)
        m_value = !m_value;
    DrawButton(0, false);
    raiseClick();
}
