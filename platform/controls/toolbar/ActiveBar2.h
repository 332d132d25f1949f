#pragma once
// The menu and toolbar component of Datora's windows: bands (menu bar, toolbars, status bands,
// popup menus) and the tools on them, all found by name. The component wraps the window's
// client widget and docks its visible bands at the top, bottom, left or right of it; menus and
// popups are built from their bands each time they open, so a change to a band shows the next
// time it opens. Toolbars follow tool changes at once; structural changes (tools added or
// removed, bands shown, hidden or moved) are laid out on the next turn of the event loop or at
// once by RecalcLayout(). Key combinations of tools act while the focus is in the widget that
// holds the component (its parent), so each window keeps its own.
//
// Layout files: the program builds its designed layout, calls markDesignedLayout(), then loads
// the saved layout (LoadLayout, then LoadLayoutChanges); tools and bands that the design has
// gained since the file was written are merged in. Pictures are not part of the files: tools
// that stay keep theirs, and the program assigns pictures by tag after loading.
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class ActiveBar2;
class QMenuBar;
class ABBand;
class ABTool;
class QAction;
class QMenu;
class QBoxLayout;
class QMdiSubWindow;

namespace AB {
// Band kinds.
enum BandType { BandNormal = 0, BandMenuBar = 1, BandPopup = 2, BandStatusBar = 3 };
// Docking sides.
enum DockingArea { DockTop = 0, DockBottom = 1, DockLeft = 2, DockRight = 3 };
// Tool kinds.
enum ToolType {
    ToolButton = 0,
    ToolLabel = 4,       // shows its caption as a text field (status texts)
    ToolSeparator = 5,
    ToolControl = 6,     // hosts a widget of the window
    ToolWindowList = 7,  // lists the window's open child windows
    ToolDate = 8         // shows today's date
};
// Display styles.
enum ToolStyle { StylePicture = 0, StylePictureCaption = 3, StylePopup = 4 };
// Caption positions relative to the picture.
enum CaptionPosition { CaptionNone = 0, CaptionLeft = 1, CaptionRight = 2, CaptionAbove = 3, CaptionBelow = 4 };
// Band option flags the component acts on (other bits are kept as given).
enum BandFlags { FlagHideOnEmpty = 0x20, FlagNoClose = 0x100, FlagNoMove = 0x200, FlagWrapTools = 0x1000 };
}

// One key combination of a tool, parsed from an English text such as "Control+Shift+T",
// "Alt+Insert" or "F9". Shown with the component's texts for the modifiers (texts 42 to 44).
class ABShortCut {
public:
    ABShortCut() = default;
    // Parses the text; false (and the shortcut unchanged) when it names no key combination.
    bool setValue(const QString& text);
    QString value() const { return m_text; }
    QKeySequence sequence() const { return m_seq; }
    bool isEmpty() const { return m_seq.isEmpty(); }
    // "Strg+Umschalt+T" with the component's texts; Qt's own names without a component.
    QString displayText(const ActiveBar2* bar = nullptr) const;
    bool operator==(const ABShortCut& o) const { return m_seq == o.m_seq; }

private:
    QString m_text;
    QKeySequence m_seq;
};

class ABTool : public QObject {
    Q_OBJECT
public:
    ABBand* band() const { return m_band; }
    ActiveBar2* control() const;

    int id() const { return m_id; }
    void setId(int id);
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString toolTipText() const { return m_toolTip; }
    void setToolTipText(const QString& text);
    QString description() const { return m_description; }
    void setDescription(const QString& text);
    QString tag() const { return m_tag; }
    void setTag(const QString& tag);
    QIcon picture() const { return m_picture; }
    void setPicture(const QIcon& picture);
    // Loads the picture from a file, found without regard to the case of its name; false
    // (picture unchanged) when no file gives a picture.
    bool loadPicture(const QString& path);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool checked() const { return m_checked; }
    void setChecked(bool on);
    bool visible() const { return m_visible; }
    void setVisible(bool on);
    int style() const { return m_style; }
    void setStyle(int style);
    int captionPosition() const { return m_captionPosition; }
    void setCaptionPosition(int position);
    int controlType() const { return m_type; }
    void setControlType(int type);
    // The band this tool opens as its submenu (by name); empty for none.
    QString subBand() const { return m_subBand; }
    void setSubBand(const QString& bandName);
    QList<ABShortCut> shortcuts() const { return m_shortcuts; }
    void setShortcuts(const QList<ABShortCut>& list);
    // Adds one shortcut from its text; false when the text names no key combination.
    bool addShortcut(const QString& text);
    // The hosted widget of a tool of kind ToolControl; the tool does not own it.
    QWidget* custom() const { return m_custom; }
    void setCustom(QWidget* widget);

    // The caption without the "&" of the access key.
    QString plainCaption() const;
    static QString plainCaptionOf(const QString& caption); // without the "&" of the access key
    // The tooltip as the component shows it (with the shortcut when that option is on).
    QString effectiveToolTip() const;

    QJsonObject toJson() const;
    void applyJson(const QJsonObject& o);

signals:
    void changed(ABTool* tool, bool structural);

private:
    friend class ABBand;
    friend class ActiveBar2;
    ABTool(ABBand* band, int id, const QString& name);
    void notify(bool structural);

    ABBand* m_band;
    int m_id = 0;
    QString m_name;
    QString m_caption;
    QString m_toolTip;
    QString m_description;
    QString m_tag;
    QIcon m_picture;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    int m_style = AB::StylePicture;
    int m_captionPosition = AB::CaptionNone;
    int m_type = AB::ToolButton;
    QString m_subBand;
    QList<ABShortCut> m_shortcuts;
    QPointer<QWidget> m_custom;
};

class ABBand : public QObject {
    Q_OBJECT
public:
    ActiveBar2* control() const { return m_bar; }

    QString name() const { return m_name; }
    void setName(const QString& name);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    int type() const { return m_type; }
    void setType(int type);
    int dockingArea() const { return m_dock; }
    void setDockingArea(int side);
    int dockLine() const { return m_line; }
    void setDockLine(int row);
    bool visible() const { return m_visible; }
    void setVisible(bool on);
    int flags() const { return m_flags; }
    void setFlags(int flags);
    // Made by the user in the customisation dialog (may be renamed and deleted there).
    bool userDefined() const { return m_user; }
    void setUserDefined(bool on) { m_user = on; }

    // Tools, by position counted from 0 or by name (without regard to case); nullptr when none.
    int toolCount() const { return int(m_tools.size()); }
    ABTool* tool(int index) const;
    ABTool* tool(const QString& name) const;
    QList<ABTool*> tools() const { return m_tools; }
    int indexOf(const ABTool* tool) const { return int(m_tools.indexOf(const_cast<ABTool*>(tool))); }
    ABTool* addTool(int id, const QString& name);
    ABTool* insertTool(int index, int id, const QString& name);
    void removeTool(ABTool* tool);
    void removeAllTools();

    // Opens the band as a popup menu at a screen point (logical pixels) or at the mouse, and
    // returns the chosen tool (nullptr when the popup closed without a choice). The chosen tool
    // is reported through ActiveBar2::ToolClick before this returns.
    ABTool* popupMenu(const QPoint& screenPos);
    ABTool* popupMenu();
    // Repaints the band's tools at once (a status text shows before the next event).
    void refresh();

    QJsonObject toJson() const;
    void applyJson(const QJsonObject& o, bool withTools);

private:
    friend class ActiveBar2;
    ABBand(ActiveBar2* bar, const QString& name);
    void notify(bool structural);
    void toolsChanged();

    ActiveBar2* m_bar;
    QString m_name;
    QString m_caption;
    int m_type = AB::BandNormal;
    int m_dock = AB::DockTop;
    int m_line = 0;
    bool m_visible = true;
    int m_flags = 0;
    bool m_user = false;
    QList<ABTool*> m_tools;
};

class ActiveBar2 : public QWidget {
    Q_OBJECT
public:
    explicit ActiveBar2(QWidget* parent = nullptr);
    ~ActiveBar2() override;

    // The window's client area, placed between the docked bands (the component takes it over
    // as a child; an existing one is given back to the caller, without a parent).
    void setClientWidget(QWidget* client);
    QWidget* clientWidget() const { return m_client; }

    // Bands, by position or by name (without regard to case); nullptr when none.
    int bandCount() const { return int(m_bands.size()); }
    ABBand* band(int index) const;
    ABBand* band(const QString& name) const;
    QList<ABBand*> bands() const { return m_bands; }
    ABBand* addBand(const QString& name);
    void removeBand(ABBand* band);
    // Convenience: a tool of a band; nullptr when either is missing.
    ABTool* tool(const QString& bandName, const QString& toolName) const;

    // Numbered built-in texts (0 to 48) of the dialogs and system popups; German by default.
    QString localizedText(int number) const;
    void setLocalizedText(int number, const QString& text);
    static QString defaultLocalizedText(int number);

    // Settings.
    int autoSize() const { return m_autoSize; }
    void setAutoSize(int value) { m_autoSize = value; }
    int personalizedMenus() const { return m_personalized; }
    void setPersonalizedMenus(int value) { m_personalized = value; }
    bool showToolTips() const { return m_showToolTips; }
    void setShowToolTips(bool on);
    bool showShortcutsInToolTips() const { return m_shortcutsInTips; }
    void setShowShortcutsInToolTips(bool on);
    // While on, the next tool click asks for context help (WhatsThisHelp) instead.
    bool whatsThisHelpMode() const { return m_whatsThis; }
    void setWhatsThisHelpMode(bool on) { m_whatsThis = on; }
    // The option "popups of the component's own": off while a system popup is open.
    bool systemPopupsEnabled() const { return m_systemPopups; }
    void setSystemPopupsEnabled(bool on) { m_systemPopups = on; }

    // Lays the bands out again now.
    void RecalcLayout();
    // Shows the customisation dialog modally; CustomizeEnd follows.
    void Customize(int mode = 0);

    // The window list of ToolWindowList tools: titles of the open child windows with the active
    // one marked, and what activates one of them.
    struct WindowEntry {
        QString title;
        bool active = false;
    };
    void setWindowListProvider(std::function<QList<WindowEntry>()> list, std::function<void(int)> activate);
    QList<WindowEntry> windowEntries() const { return m_windowList ? m_windowList() : QList<WindowEntry>(); }
    void activateWindowEntry(int index) { if (m_activateWindow) m_activateWindow(index); }

    // The designed layout: what the program built before any layout file was read. Loading
    // merges with it, Reset in the customisation dialog returns to it, and the change record is
    // taken against it.
    void markDesignedLayout();
    QJsonObject designedLayout() const { return m_designed; }
    bool resetBand(const QString& name);

    // Layout files. Saving writes atomically and returns false (file unchanged) on failure.
    // Loading returns false and keeps the current layout when the file is missing, damaged or
    // not a layout of this component.
    bool SaveLayout(const QString& path, QString* error = nullptr) const;
    bool LoadLayout(const QString& path);
    bool SaveLayoutChanges(const QString& path, QString* error = nullptr) const;
    bool LoadLayoutChanges(const QString& path);
    QJsonObject layoutToJson() const;
    bool layoutFromJson(const QJsonObject& layout);
    QJsonObject changesToJson() const;
    bool changesFromJson(const QJsonObject& changes);

    // Builds the menu of a band as it would open (tests and the component itself use it).
    QMenu* buildMenu(ABBand* band, QWidget* parent);
    // Opens the component's own popup for showing bands and customising ("SysCustomize").
    ABTool* systemCustomizePopup(const QPoint& screenPos);
    // Opens a toolbar's popup of the tools that did not fit ("popupMoreTools"); its last entry
    // opens the list of all the band's tools to show or hide them ("DDpopupAllToolsDD").
    // Returns the band tool that was chosen from the popup, if any.
    ABTool* moreToolsPopup(ABBand* band, const QList<ABTool*>& notShown, const QPoint& screenPos);

    // Gives a child window of an MDI area the component's system menu ("SysMDI"): restore, move,
    // size, minimise, maximise, close. It is built anew on each opening and reported through
    // BandOpen and BandClose, so the program can change its captions and add entries.
    void installSystemMenu(QMdiSubWindow* child);

    // Test seam: while set, popups are not shown; the hook gets the band and its built menu
    // and returns the tool to choose (nullptr: closed without a choice). Without a hook, a
    // running answer script (Meldungen.h) answers popups as boxes of the kind "Popup" (text:
    // the entries one a line; answer: caption or name of the entry) and the customisation
    // dialog as "Anpassen" (answer: whether something was changed).
    using PopupHook = std::function<ABTool*(ABBand* band, QMenu* menu)>;
    static void setPopupHook(PopupHook hook);

    // Reports a click as the user's (what the buttons, menus and shortcuts call).
    void clickTool(ABTool* tool);

    // The widget that shows a tool in a docked band (tests look at it); nullptr when none.
    QWidget* widgetForTool(const ABTool* tool) const;
    QWidget* widgetForBand(const ABBand* band) const;

signals:
    void ToolClick(ABTool* tool);
    void BandOpen(ABBand* band);
    void BandClose(ABBand* band);
    void CustomizeEnd(bool changed);
    void WhatsThisHelp(ABBand* band, ABTool* tool);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ABBand;
    friend class ABTool;
    friend class ABCustomizeDialog;
    void toolChanged(ABTool* tool, bool structural);
    void bandChanged(ABBand* band, bool structural);
    void scheduleLayout();
    void rebuild();
    QWidget* buildBandWidget(ABBand* band, Qt::Orientation orientation);
    void fillMenu(QMenu* menu, ABBand* band);
    void updateShortcutActions();
    void updateMenuBarAccessKeys();
    ABTool* execPopup(ABBand* band, const QPoint& pos);
    void releaseHosted(QWidget* container);
    void forgetTool(ABTool* tool);
    ABBand* m_sysBand = nullptr;
    QList<ABBand*> m_transient;
    ABBand* lookupBand(const QString& name) const;
    void fillSystemMenu(QMenu* menu, QMdiSubWindow* child);
    void systemMenuAction(QMdiSubWindow* child, const QString& what);

    QList<ABBand*> m_bands;
    QWidget* m_client = nullptr;
    QBoxLayout* m_top = nullptr;
    QBoxLayout* m_bottom = nullptr;
    QBoxLayout* m_left = nullptr;
    QBoxLayout* m_right = nullptr;
    QBoxLayout* m_status = nullptr;
    QList<QPointer<QWidget>> m_bandWidgets;
    QHash<const ABBand*, QPointer<QWidget>> m_widgetOfBand;
    QHash<const ABTool*, QPointer<QWidget>> m_widgetOfTool;
    QHash<const ABTool*, QAction*> m_shortcutActions;
    QPointer<QWidget> m_shortcutHost;
    QPointer<QMenuBar> m_menuBar;
    QHash<int, QString> m_texts;
    QJsonObject m_designed;
    int m_autoSize = 0;
    int m_personalized = 0;
    bool m_showToolTips = true;
    bool m_shortcutsInTips = false;
    bool m_whatsThis = false;
    bool m_systemPopups = true;
    bool m_layoutPending = false;
    bool m_inRebuild = false;
    std::function<QList<WindowEntry>()> m_windowList;
    std::function<void(int)> m_activateWindow;
};
