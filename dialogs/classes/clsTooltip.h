#pragma once
// The library's help tooltip of one control: while the mouse rests over the control, a tooltip
// window shows a title with an icon above a help text of several lines, in the desktop's
// tooltip colours, for up to 32 seconds. One object per control; destroying the object removes
// its tooltip for good.
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;

class clsTooltip : public QObject {
    Q_OBJECT
public:
    clsTooltip() = default;
    ~clsTooltip() override;

    // Icon of the title: 0 none, 1 information, 2 warning, 3 error. The text breaks into lines
    // only at its own line breaks (CR LF, CR or LF); "&" shows as it is.
    void DisplayTooltip(QWidget* control, const QString& tooltipText, const QString& tipTitel = QStringLiteral("Hinweis:"),
                        int iconform = 1);

    // The tooltip window (null before DisplayTooltip); tests look at it.
    QFrame* Fenster() const { return m_fenster; }
    // How long the tip stays up, in milliseconds.
    static constexpr int kAnzeigedauer = 32000;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void zeigen(const QPoint& schirmPunkt);
    void verbergen();

    QPointer<QWidget> m_control;
    QPointer<QFrame> m_fenster;
    QTimer* m_uhr = nullptr;
};
