#pragma once
// The record navigator of the data windows: buttons to move through a recordset, to add, save,
// cancel and delete a record, to search and to set, delete and go to bookmarks, around a
// caption that shows the record position. It reports which of its parts lies under a point,
// numbered as below, and shows the tooltip text its owner gives it.
#include <QRect>
#include <QString>
#include <QWidget>

class SSDBData : public QWidget {
    Q_OBJECT
public:
    // The parts of the navigator, as ButtonFromPoint reports them.
    enum Part {
        PartNone = 0,          // outside the navigator
        PartCaption = 1,       // the caption with the record position
        PartFrame = 2,         // the frame and the gaps between the buttons
        ButtonFirst = 3,
        ButtonLast = 4,
        ButtonPreviousPage = 5,
        ButtonNextPage = 6,
        ButtonPrevious = 7,
        ButtonNext = 8,
        ButtonAddNew = 9,
        ButtonCancel = 10,
        ButtonUpdate = 11,
        ButtonDelete = 12,
        ButtonFindNext = 13,
        ButtonFindPrevious = 14,
        ButtonFind = 15,
        ButtonBookmarkSet = 16,
        ButtonBookmarkDelete = 17,
        ButtonBookmarkGoto = 18
    };
    static constexpr int kFirstButton = ButtonFirst;
    static constexpr int kLastButton = ButtonBookmarkGoto;

    explicit SSDBData(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& text);
    QString toolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text);

    // Buttons can be hidden (the caption and the other buttons close up) or disabled.
    void setButtonVisible(int button, bool on);
    bool buttonVisible(int button) const;
    void setButtonEnabled(int button, bool on);
    bool buttonEnabled(int button) const;

    // The part at a point in the navigator's own coordinates (logical pixels, as MouseMove
    // delivers them).
    int ButtonFromPoint(double x, double y) const;
    // Where a button lies; an empty rectangle when it is hidden.
    QRect buttonRect(int button) const;
    QRect captionRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Every click on an enabled button, then the signal of that button.
    void ButtonClicked(int button);
    void MoveFirst();
    void MoveLast();
    void MovePreviousPage();
    void MoveNextPage();
    void MovePrevious();
    void MoveNext();
    void AddNew();
    void CancelUpdate();
    void Update();
    void Delete();
    void FindNext();
    void FindPrevious();
    void Find();
    void BookmarkSet();
    void BookmarkDelete();
    void BookmarkGoto();
    // The mouse moved over the navigator: buttons held, modifiers (1 Shift, 2 Ctrl, 4 Alt),
    // position in the navigator's coordinates.
    void MouseMove(int buttons, int shift, double x, double y);

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void layoutParts();
    int captionWidth() const;
    void drawGlyph(QPainter& p, int button, const QRect& r, bool enabled) const;
    void press(int button);

    QString m_caption;
    bool m_visible[kLastButton + 1];
    bool m_enabled[kLastButton + 1];
    QRect m_rects[kLastButton + 1];
    QRect m_captionRect;
    int m_hover = PartNone;
    int m_pressed = PartNone;
};
