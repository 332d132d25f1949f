/*
 * Attaches a self-built tooltip window to one control by filtering the control's events.
 * DisplayTooltip builds the hidden window and installs the filter; from then on eventFilter calls
 * zeigen when Qt asks for a tooltip and verbergen when the mouse leaves or presses, or the control
 * or its window steps back. A single-shot timer also ends in verbergen. Control and window are
 * held by QPointer, so either may be destroyed first.
 */
#include "clsTooltip.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// The tooltip window has no parent and must be deleted here; the timer is a child and goes with
// the object.
clsTooltip::~clsTooltip()
{
    if (m_control)
        m_control->removeEventFilter(this);
    delete m_fenster.data();
}

void clsTooltip::DisplayTooltip(QWidget* control, const QString& tooltipText, const QString& tipTitel, int iconform)
{
    if (!control)
        return;
    // A second call replaces the first tip.
    if (m_control)
        m_control->removeEventFilter(this);
    delete m_fenster.data();
    m_control = control;

    auto* fenster = new QFrame(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    fenster->setObjectName(QStringLiteral("clsTooltip"));
    // Showing the tip must not activate it: the control's window would lose activation, and
    // WindowDeactivate hides the tip again.
    fenster->setAttribute(Qt::WA_ShowWithoutActivating);
    fenster->setFrameShape(QFrame::Box);
    QPalette farben = fenster->palette();
    farben.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    farben.setColor(QPalette::WindowText, Qt::black);
    fenster->setPalette(farben);
    fenster->setAutoFillBackground(true);

    auto* spalte = new QVBoxLayout(fenster);
    spalte->setContentsMargins(6, 4, 6, 4);
    auto* kopf = new QHBoxLayout;
    // Entry 0 only fills the place so that iconform 1 to 3 can index directly; other values show
    // no icon.
    const QStyle::StandardPixmap bilder[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxInformation,
                                              QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    if (iconform >= 1 && iconform <= 3) {
        auto* bild = new QLabel(fenster);
        bild->setObjectName(QStringLiteral("Symbol"));
        bild->setPixmap(fenster->style()->standardIcon(bilder[iconform]).pixmap(16, 16));
        kopf->addWidget(bild);
    }
    auto* titel = new QLabel(tipTitel, fenster);
    titel->setObjectName(QStringLiteral("Titel"));
    titel->setTextFormat(Qt::PlainText);
    QFont fett = titel->font();
    fett.setBold(true);
    titel->setFont(fett);
    kopf->addWidget(titel, 1);
    spalte->addLayout(kopf);

    QString zeilen = tooltipText;
    // CR LF must go first; otherwise the CR rule would turn one line break into two.
    zeilen.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto* text = new QLabel(zeilen, fenster);
    text->setObjectName(QStringLiteral("Text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(false);
    spalte->addWidget(text);
    m_fenster = fenster;

    // The timer is made once and reused when a later call replaces the tip.
    if (!m_uhr) {
        m_uhr = new QTimer(this);
        m_uhr->setSingleShot(true);
        connect(m_uhr, &QTimer::timeout, this, &clsTooltip::verbergen);
    }
    control->setAttribute(Qt::WA_Hover);
    control->installEventFilter(this);
}

bool clsTooltip::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == m_control) {
        switch (ereignis->type()) {
        case QEvent::ToolTip:
            zeigen(static_cast<QHelpEvent*>(ereignis)->globalPos());
            // Consumes the event so that Qt does not show the control's own tooltip as well; the
            // events below are only watched and still reach the control.
            return true;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            verbergen();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(objekt, ereignis);
}

void clsTooltip::zeigen(const QPoint& schirmPunkt)
{
    if (!m_fenster || !m_control || m_control->rect().isEmpty())
        return;
    m_fenster->adjustSize();
    // Placed below the pointer, then pulled back from the right and bottom edges: with a right
    // edge at 1919 and a tip 300 wide, x is at most 1619.
    QPoint ort = schirmPunkt + QPoint(2, 20);
    if (const QScreen* schirm = m_control->screen()) {
        const QRect bereich = schirm->availableGeometry();
        ort.setX(qMin(ort.x(), bereich.right() - m_fenster->width()));
        ort.setY(qMin(ort.y(), bereich.bottom() - m_fenster->height()));
    }
    m_fenster->move(ort);
    m_fenster->show();
    m_fenster->raise();
    // Starting a running timer restarts it, so each new request gives the full display time.
    m_uhr->start(kAnzeigedauer);
}

void clsTooltip::verbergen()
{
    if (m_fenster)
        m_fenster->hide();
    // Stopped here so that the timeout of a tip already hidden does not fire later.
    if (m_uhr)
        m_uhr->stop();
}
