#pragma once
// The widgets that show the tools of a docked band. Internal to the component.
#include <QLabel>
#include <QPointer>
#include <QToolButton>

class ABBand;
class ABTool;
class ActiveBar2;
class QHBoxLayout;

// A tool as a button: picture and caption in the tool's display style and caption position.
class ABToolWidget : public QToolButton {
    Q_OBJECT
public:
    ABToolWidget(ABTool* tool, QWidget* parent);
    ABTool* tool() const { return m_tool; }
    void sync();
    bool showsPicture() const;
    bool showsCaption() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize pictureSize() const;
    QSize captionSize() const;
    QPointer<ABTool> m_tool;
};

// A tool that shows a text (status texts, the date).
class ABLabelWidget : public QLabel {
    Q_OBJECT
public:
    ABLabelWidget(ABTool* tool, QWidget* parent, bool framed);
    void sync();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<ABTool> m_tool;
};

// Holds the widget of a ToolControl tool while its band is shown; gives it back on release.
class ABHostWidget : public QWidget {
    Q_OBJECT
public:
    ABHostWidget(QWidget* hosted, QWidget* parent);
    void release(QWidget* newParent);

private:
    QPointer<QWidget> m_hosted;
    QHBoxLayout* m_layout;
};

// The window list as a toolbar button that opens the list of open windows.
class ABWindowListWidget : public QToolButton {
    Q_OBJECT
public:
    ABWindowListWidget(ABTool* tool, QWidget* parent);

private:
    QPointer<ABTool> m_tool;
};

// A docked toolbar band: its tools in a row (or a column), and at the end the button that opens
// the band's popup of tools that did not fit and of all its tools ("Weitere Schaltflächen").
class ABBandWidget : public QWidget {
    Q_OBJECT
public:
    ABBandWidget(ABBand* band, Qt::Orientation orientation, QWidget* parent);
    void addItem(QWidget* widget, ABTool* tool);
    void addSeparator();
    // The tools whose widgets did not fit, in the band's order.
    QList<ABTool*> overflowTools() const;
    QToolButton* moreButton() const { return m_more; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Item {
        QPointer<QWidget> widget;
        QPointer<ABTool> tool;
        bool fits = true;
    };
    int along(const QSize& s) const { return m_orientation == Qt::Horizontal ? s.width() : s.height(); }
    int across(const QSize& s) const { return m_orientation == Qt::Horizontal ? s.height() : s.width(); }
    void arrange();

    QPointer<ABBand> m_band;
    Qt::Orientation m_orientation;
    QList<Item> m_items;
    QToolButton* m_more;
};
