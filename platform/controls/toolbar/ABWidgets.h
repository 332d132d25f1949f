#pragma once
// The widgets that show the tools of a docked band. Internal to the component.
#include <QLabel>
#include <QPointer>
#include <QToolButton>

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
