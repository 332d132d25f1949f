#pragma once
// ZTXPButton: a command button that draws itself in one of thirteen styles, tracks the pointer
// entering and leaving it, shows up to two pictures beside or behind its caption, can stay
// pressed as a check button and can open a web address when clicked.
//
// Events are signals whose arguments the handler may change: connect them directly (the
// default for objects of one thread); the button acts on the values the handler leaves.
#include "PropertyBag.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

class GdiFlaeche;

// The name under which the windows' saved layouts place the button.
inline constexpr const char* ZTXPButtonProgID = "Lumeq.ZTXPButton";

enum ButtonTypes {
    Windows16Bit = 1,
    Windows32Bit = 2,
    WindowsXP = 3,
    Mac = 4,
    JavaMetal = 5,
    Netscape6 = 6,
    SimpleFlat = 7,
    FlatHighlight = 8,
    OfficeXP = 9,
    Transparent = 11,
    Hover3D = 12,
    OvalFlat = 13,
    KDE2 = 14
};
// The member names as the button's users know them ("Windows XP", "3D Hover", ...); "" for 10
// and values outside the list.
QString ButtonTypeName(int type);

enum ColorTypes { UseWindows = 1, Custom = 2, ForceStandard = 3, UseContainer = 4 };
enum PicPositions { cbLeft = 0, cbRight = 1, cbTop = 2, cbBottom = 3, cbBackground = 4 };
enum fx { cbNone = 0, cbEmbossed = 1, cbEngraved = 2, cbShadowed = 3 };

// Mouse events: Button 1 left, 2 right, 4 middle (several ORed while moving); Shift 1 Shift,
// 2 Ctrl, 4 Alt; X and Y in pixels of the button.
struct ZTXPMouseArgs {
    short Button = 0;
    short Shift = 0;
    float X = 0;
    float Y = 0;
};
// Key events: KeyCode is the Windows virtual-key code (32 Space, 37-40 arrows, 65-90 letters).
struct ZTXPKeyArgs {
    short KeyCode = 0;
    short Shift = 0;
};
struct ZTXPKeyPressArgs {
    short KeyAscii = 0;
};

// The access key a caption gives (lower case), or a null QChar when it gives none.
QChar AccessKeyOfCaption(const QString& caption);
// Whether Url may be opened in the user's programs: only web and mail addresses.
bool IsOpenableUrl(const QString& url);

// The colours the drawing works with, derived from the colour scheme (RGB values 0x00BBGGRR).
struct ZTXPColors {
    quint32 F = 0, L = 0, HL = 0, S = 0, DS = 0, T = 0, TH = 0, OF = 0, OX = 0, M = 0, X = 0;
};

// The colour shift of the drawing: every channel moved by delta (blue in proportion to itself
// with the blue rule), clamped in the direction of the shift; soft halves the delta.
quint32 ShiftColorValue(quint32 colour, int delta, bool blueRule, bool soft);
// The colour moved towards white by amount (0 to 255).
quint32 BlendColor(quint32 colour, int amount);
// An OLE colour (system colours included) as an RGB value; 0 when it names no colour.
quint32 TranslateColor(quint32 oleColour);

class ZTXPButton : public QWidget {
    Q_OBJECT
public:
    // A newly placed button; its caption is the name the host gives it.
    explicit ZTXPButton(QWidget* parent = nullptr);
    ZTXPButton(const QString& name, QWidget* parent);
    ~ZTXPButton() override;

    // Properties --------------------------------------------------------------------------
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 ole);
    quint32 BackOver() const { return m_backOver; }
    void setBackOver(quint32 ole);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 ole);
    quint32 ForeOver() const { return m_foreOver; }
    void setForeOver(quint32 ole);
    quint32 MaskColor() const { return m_maskColor; }
    void setMaskColor(quint32 ole);
    int ButtonType() const { return m_buttonType; }
    void setButtonType(int type);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool Enabled() const;
    void setEnabled(bool enabled);
    QFont Font() const { return font(); }
    void setFont(const QFont& f);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool on);
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool on);
    bool FontUnderline() const { return font().underline(); }
    void setFontUnderline(bool on);
    short FontSize() const;
    void setFontSize(double size);
    QString FontName() const { return font().family(); }
    void setFontName(const QString& name);
    int ColorScheme() const { return m_colorScheme; }
    void setColorScheme(int scheme);
    bool ShowFocusRect() const { return m_showFocusRect; }
    void setShowFocusRect(bool on);
    short MousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);
    QImage MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QImage& icon);
    // The window handle of the original; there is none here.
    qint32 hWnd() const { return 0; }
    bool SoftBevel() const { return m_softBevel; }
    void setSoftBevel(bool on);
    QImage PictureNormal() const { return m_pictureNormal; }
    void setPictureNormal(const QImage& picture);
    QImage PictureOver() const { return m_pictureOver; }
    void setPictureOver(const QImage& picture);
    int PicturePosition() const { return m_picturePosition; }
    void setPicturePosition(int position);
    bool UseMaskColor() const { return m_useMaskColor; }
    void setUseMaskColor(bool on);
    bool UseGreyscale() const { return m_useGreyscale; }
    void setUseGreyscale(bool on);
    int SpecialEffect() const { return m_specialEffect; }
    void setSpecialEffect(int effect);
    bool CheckBoxBehaviour() const { return m_checkBoxBehaviour; }
    void setCheckBoxBehaviour(bool on);
    bool Value() const { return m_value; }
    void setValue(bool value);
    QString Version() const { return QStringLiteral("2.0.6"); }
    short ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    QString Url() const { return m_url; }
    void setUrl(const QString& url);

    // The host's ambient values: design time (the window designer) and being the window's
    // default button.
    bool designMode() const { return m_designMode; }
    void setDesignMode(bool on) { m_designMode = on; }
    bool isDefault() const { return m_isDefault; }
    void setIsDefault(bool on);

    // Methods -----------------------------------------------------------------------------
    void Refresh();
    void DisableRefresh();

    // Saved properties: written in the order of the original, read back key by key.
    void WriteProperties(PropertyBag& bag) const;
    void ReadProperties(const PropertyBag& bag);
    // Whether the button was placed new (True) or read from a bag (False).
    bool placedNew() const { return m_hand; }

    // Drawing -----------------------------------------------------------------------------
    // Asks for the look of state 0 (normal) or 2 (pressed); nothing is asked for when neither
    // state nor caption changed and force is False, while the height is 0 or drawing is off.
    void DrawButton(int state, bool force);
    // The button as the last DrawButton left it, as an image of its size (times the pixel
    // ratio of a high-resolution screen).
    QImage Abbild(qreal pixelRatio = 1.0);
    int lastDrawnState() const { return m_lastState; }
    bool drawingEnabled() const { return m_drawingEnabled; }
    // How many redraws were asked for (a figure for tests of the redraw rules).
    int redrawCount() const { return m_redrawCount; }

    // Colours, geometry and pictures ------------------------------------------------------
    void SetColors();
    const ZTXPColors& colors() const { return m_colors; }
    quint32 ShiftColor(quint32 colour, int delta, bool blueRule = false) const;
    QRegion MakeRegion() const;
    void CalcCaptionRect();
    QRect captionRect() const { return m_captionRect; }
    QRect pressedCaptionRect() const { return m_captionRectPressed; }
    QRect focusRect() const { return m_focusRect; }
    QRect pictureRect() const { return QRect(m_picLeft, m_picTop, m_picWidth, m_picHeight); }
    QChar accessKey() const { return m_accessKey; }
    bool isHovered() const { return m_hover; }

    // Draws one picture pixel by pixel onto the surface at (left,top): pixels of the mask
    // colour are left out (with UseMaskColor); tint >= 0 draws the silhouette (or only its
    // dark pixels) in that colour; otherwise grey, blended with what lies under it, or as is.
    void DrawPictureMasked(GdiFlaeche& flaeche, int left, int top, int width, int height, const QImage& picture,
                           quint32 maskColour, qint64 tint, bool darkOnly, bool grey, bool blend) const;

    QSize sizeHint() const override;

signals:
    void Click();
    void MouseDown(ZTXPMouseArgs& args);
    void MouseMove(ZTXPMouseArgs& args);
    void MouseUp(ZTXPMouseArgs& args);
    void KeyPress(ZTXPKeyPressArgs& args);
    void KeyDown(ZTXPKeyArgs& args);
    void KeyUp(ZTXPKeyArgs& args);
    void MouseOver();
    void MOUSEOUT();
    // A property changed (the tag is its bag key), so that the window can mark itself changed.
    void propertyChanged(const QString& tag);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void initNew();
    void notify(const QString& tag) { emit propertyChanged(tag); }
    void redrawLast() { DrawButton(m_lastState, true); }
    void resizeSteps();
    void fontChanged();
    void applyMousePointer();
    void SetAccessKeys();
    void GetPictureSize();
    void CalcPicturePosition();
    ZTXPColors colorsFor(quint32 backColor) const;
    QFont captionFont() const;

    // Input
    void mouseDownSteps(ZTXPMouseArgs args);
    void clickSteps();
    void raiseClick();
    bool pointerOver(const QPoint& p) const;
    void endHover();

    // Drawing (on the surface of one paint)
    void paintLook(GdiFlaeche& g);
    void DrawFocusRectangle(GdiFlaeche& g);
    void drawCaptionFocusFrame(GdiFlaeche& g);
    void drawGradient(GdiFlaeche& g, quint32 base, float step, bool blueRule, bool reversed);
    void drawXP(GdiFlaeche& g, int state);
    void drawXPInnerBorder(GdiFlaeche& g, const quint32 (&c)[5]);
    void drawMacFrame(GdiFlaeche& g);
    void drawMac(GdiFlaeche& g, int state);
    void drawKDE(GdiFlaeche& g, int state);
    void drawStyle(GdiFlaeche& g, int state);
    void DrawCaption(GdiFlaeche& g, int captionState);
    void DrawCaptionEffect(GdiFlaeche& g, const QRect& r);
    void drawText(GdiFlaeche& g, const QRect& r, quint32 colour);
    void DrawPictures(GdiFlaeche& g, int pictureState);
    void DrawPictureEffect(GdiFlaeche& g, int offset, const QImage& picture);
    int captionByHover() const { return m_paintHover ? 1 : 0; }

    // Properties
    quint32 m_backColor = 0xFFFFFF, m_backOver = 0xFFFFFF, m_foreColor = 0, m_foreOver = 0xFF0000;
    quint32 m_maskColor = 0xFFFFFF;
    int m_buttonType = WindowsXP;
    QString m_caption;
    int m_colorScheme = UseWindows;
    bool m_showFocusRect = true;
    short m_mousePointer = 0;
    QImage m_mouseIcon;
    bool m_softBevel = false;
    QImage m_pictureNormal, m_pictureOver;
    int m_picturePosition = cbLeft;
    bool m_useMaskColor = true, m_useGreyscale = false;
    int m_specialEffect = cbNone;
    bool m_checkBoxBehaviour = false, m_value = false;
    short m_imageIndex = 0;
    QString m_url;
    bool m_designMode = false, m_isDefault = false;

    // State
    ZTXPColors m_colors;
    QRect m_focusRect, m_captionRect, m_captionRectPressed;
    int m_captionWidth = 0, m_captionHeight = 0;
    int m_picLeft = 0, m_picTop = 0, m_picWidth = 0, m_picHeight = 0;
    int m_lastState = 0;
    QString m_lastCaption;
    int m_lastCaptionState = 0;
    bool m_hover = false;       // the pointer is over the button
    bool m_tracking = false;    // hovering began and its end is not yet reported
    bool m_focus = false;
    bool m_drawingEnabled = false;
    bool m_drawnHover = false;  // the hover flag as DrawButton last saw it
    bool m_paintHover = false;  // the hover flag the look being painted uses
    int m_lastButton = 0;
    int m_lastKeyDown = 0;
    bool m_hand = false;
    bool m_afterDoubleClick = false;
    bool m_pressPending = false;  // a press came and its release not yet
    int m_clickDepth = 0;
    int m_redrawCount = 0;
    int m_shortcutId = 0;
    QChar m_accessKey;
    // While a look is painted: its colours (the hover colours of the Custom scheme in place of
    // the derived ones), its state and the bold font of the KDE default button.
    ZTXPColors m_pc;
    int m_paintState = 0;
    bool m_boldOverride = false;
};
