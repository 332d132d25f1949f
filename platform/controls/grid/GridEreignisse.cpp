#include "TDBGrid.h"

#include "GridIntern.h"
#include "Zeilenquelle.h"
#include "Zelleditor.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

using namespace grid;

// ---- the widget's own events: size, font, showing, focus, tips, posted messages ----------------

void TDBGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_proportional && m_breiteVorher > 0 && width() != m_breiteVorher) {
        const double faktor = double(width()) / m_breiteVorher;
        for (auto& s : m_spalten)
            if (s->m_width > 0)
                s->m_width *= faktor;
    }
    m_breiteVorher = width();
    layoutAktualisieren();
    nachlesen();
}

void TDBGrid::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        layoutAktualisieren();
}

void TDBGrid::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_initGemeldet) {
        m_initGemeldet = true;
        emit OnInit();
    }
    layoutAktualisieren();
}

void TDBGrid::focusInEvent(QFocusEvent* e)
{
    if (!m_fokusGemeldet) {
        m_fokusGemeldet = true;
        emit GotFocus();
    }
    QWidget::focusInEvent(e);
    update();
}

void TDBGrid::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    fokusVerlustPruefen();
    update();
}

void TDBGrid::fokusVerlustPruefen()
{
    // Focus that goes to the grid's own editor stays in the grid.
    QTimer::singleShot(0, this, [this] {
        QWidget* f = QApplication::focusWidget();
        if (m_fokusGemeldet && f != this && !(f && isAncestorOf(f))) {
            m_fokusGemeldet = false;
            emit LostFocus();
        }
    });
}

bool TDBGrid::event(QEvent* e)
{
    // Tab is the grid's own key (cell to cell, and on from its ends as the grid says), not the
    // widget's focus change that would leave a pending row behind.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(k);
            return true;
        }
    }
    if (e->type() == QEvent::ToolTip) {
        auto* hilfe = static_cast<QHelpEvent*>(e);
        const QPoint pos = hilfe->pos();
        const int spalte = spalteBei(pos.x());
        QString tip;
        if (spalte >= 0 && pos.y() >= captionHoehe() && pos.y() < captionHoehe() + kopfHoehe()) {
            const Column* s = m_spalten[size_t(spalte)].get();
            const bool passt = !kopfGekuerzt(s, spaltenBreitePx(spalte));
            if (m_cellTips != 0)
                emit FetchCellTips(spalte < m_fixiert ? 0 : 1, spalte, -1, tip, passt);
            if (tip.isEmpty() && !passt)
                tip = s->m_caption; // a heading cut short shows itself whole
        } else if (spalte >= 0 && pos.y() >= datenOben() && pos.y() < datenOben() + datenHoehe()) {
            const qint64 zeile = m_oben + (pos.y() - datenOben()) / zeilenHoehePx();
            if (zeile < zeilenGesamt()) {
                const Column* s = m_spalten[size_t(spalte)].get();
                const QString text = anzeigeText(s, zellWert(s, zeile));
                // A text of several lines never shows whole in one row: its tip shows it.
                const bool passt = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))
                    && QFontMetrics(font()).horizontalAdvance(text) + 6 <= spaltenBreitePx(spalte);
                if (m_cellTips != 0)
                    emit FetchCellTips(spalte < m_fixiert ? 0 : 1, spalte, int(zeile - m_oben), tip, passt);
                if (tip.isEmpty() && !passt && !s->m_passwort)
                    tip = text;
            }
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(hilfe->globalPos(), zeilenumbrueche(tip), this);
        return true;
    }
    return QWidget::event(e);
}

void TDBGrid::PostMsg(int nachricht)
{
    QMetaObject::invokeMethod(this, [this, nachricht] { emit PostEvent(nachricht); }, Qt::QueuedConnection);
}
