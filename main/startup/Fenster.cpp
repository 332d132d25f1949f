/*
 * Keeps a register of open windows and places, sizes, fonts, activates and closes them. The
 * register holds guarded pointers in load order and owns nothing; destroyed windows drop out when
 * it is next listed or added to, and centring and the focus cycle treat its first entry as the
 * main window. For a window in an MDI area, stored positions and closing go through the sub-window
 * frame instead of the widget. Positions are stored in twips and converted back to pixels on
 * restore.
 */
#include "Fenster.h"

#include "Einstellungen.h"
#include "Oberflaeche.h"
#include "Programmzustand.h"
#include "Texte.h"

#include "ActiveBar2.h"
#include "TDBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtMath>
#include <QGuiApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {
QList<QPointer<QWidget>>& register_()
{
    static QList<QPointer<QWidget>> r;
    return r;
}

void aufraeumen()
{
    auto& r = register_();
    r.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
}

// The widget that carries the window's geometry: the MDI frame of a child window.
QWidget* rahmen(QWidget* fenster)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(fenster->parentWidget()))
        return sub;
    return fenster;
}

QString zahlText(double wert)
{
    QLocale gebiet;
    gebiet.setNumberOptions(QLocale::OmitGroupSeparator);
    return gebiet.toString(float(wert), 'g', QLocale::FloatingPointShortest);
}

// Tries the current locale first, as zahlText writes it, then plain C notation, so a value with a
// decimal point can still be read where the locale uses a comma. The number counts only when the
// result is true.
bool zahlLesen(const QString& text, double* wert)
{
    bool ok = false;
    *wert = QLocale().toFloat(text, &ok);
    if (!ok)
        *wert = text.toFloat(&ok);
    return ok && !text.isEmpty();
}

// The part of the screen the window can be seen on: the MDI area for a child window.
QRect sichtbarerBereich(QWidget* r)
{
    // A child widget's geometry is relative to its parent, so the parent's rectangle is the
    // matching area. A top-level window is measured against the screen under its centre, or the
    // primary one when the centre is on no screen.
    if (!r->isWindow() && r->parentWidget())
        return r->parentWidget()->rect();
    const QScreen* schirm = QGuiApplication::screenAt(r->geometry().center());
    if (!schirm)
        schirm = QGuiApplication::primaryScreen();
    return schirm ? schirm->availableGeometry() : QRect();
}
} // namespace

void InSichtBringen(QWidget* fenster)
{
    if (!fenster)
        return;
    QRect g = fenster->geometry();
    const QRect bereich = sichtbarerBereich(fenster);
    if (!bereich.isValid() || bereich.intersects(g))
        return;
    // The size is cut down first so that the upper bound cannot fall below the lower one, as
    // qBound requires. Example: in an area from 0 to 1919, a window 400 wide at x = 2500 lands at
    // 1919 - 400 + 1 = 1520.
    g.setSize(g.size().boundedTo(bereich.size()));
    g.moveTopLeft(QPoint(qBound(bereich.left(), g.left(), bereich.right() - g.width() + 1),
                         qBound(bereich.top(), g.top(), bereich.bottom() - g.height() + 1)));
    fenster->setGeometry(g);
}

void FensterAnmelden(QWidget* fenster)
{
    aufraeumen();
    if (fenster && !register_().contains(fenster))
        register_().append(fenster);
}

QList<QWidget*> GeladeneFenster()
{
    aufraeumen();
    QList<QWidget*> liste;
    for (const auto& p : register_())
        liste.append(p.data());
    return liste;
}

bool FensterEntladen(QWidget* fenster)
{
    if (!fenster)
        return true;
    // Closing may destroy the widget, so after close() it is touched only if this guard still
    // holds it. The property has to be set beforehand, because the close handling runs inside
    // close().
    QPointer<QWidget> wache(fenster);
    QWidget* r = rahmen(fenster);
    fenster->setProperty(kEntladenDurchProgramm, true);
    if (!r->close()) {
        if (wache)
            fenster->setProperty(kEntladenDurchProgramm, false);
        return false;
    }
    // A window that was closed but not destroyed still has a valid pointer and must be removed
    // here; aufraeumen drops only null ones.
    if (wache)
        register_().removeAll(wache);
    return true;
}

// True for the widgets a menu and toolbar control draws (not its client area).
static bool teilEinerLeiste(QWidget* w, QWidget* fenster)
{
    QWidget* vorher = w;
    for (QWidget* p = w; p && p != fenster->parentWidget(); p = p->parentWidget()) {
        // vorher is the child of p the walk came through: arriving by way of the client widget
        // means ordinary window content, by another child it means a part of the bar.
        if (auto* leiste = qobject_cast<ActiveBar2*>(p))
            if (p == w || vorher != leiste->clientWidget())
                return true;
        vorher = p;
    }
    return false;
}

void SchriftartenZuweisen(QWidget* fenster)
{
    if (!fenster)
        return;
    const auto kinder = fenster->findChildren<QWidget*>();
    for (QWidget* w : kinder) {
        if (teilEinerLeiste(w, fenster))
            continue;
        w->setFont(gFensterSchrift);
        if (auto* grid = qobject_cast<TDBGrid*>(w))
            grid->setHeadFont(gFensterSchrift);
    }
}

void FensterPosition(QWidget* fenster, bool speichern, bool obenLinks)
{
    if (!fenster)
        return;
    QWidget* r = rahmen(fenster);
    const QString schluessel = fenster->objectName();
    if (speichern) {
        // A minimized window leaves the position stored earlier untouched.
        if (r->isMinimized())
            return;
        const QRect g = r->geometry();
        QString wert = zahlText(g.x() * kTwipsProPixel) + QLatin1Char(';') + zahlText(g.y() * kTwipsProPixel) + QLatin1Char(';') +
                       zahlText(g.width() * kTwipsProPixel) + QLatin1Char(';') + zahlText(g.height() * kTwipsProPixel);
        if (r->isMaximized())
            wert += QStringLiteral(";1");
        SaveSetting(gAnwendungsTitel, QStringLiteral("Settings"), schluessel, wert);
        return;
    }
    const QString wert = GetSetting(gAnwendungsTitel, QStringLiteral("Settings"), schluessel, QString());
    if (!wert.isEmpty()) {
        QStringList teile;
        TextZerlegen(wert, QStringLiteral(";"), teile);
        // The four numbers are read from indexes 1 to 4 and the maximized mark from 5; padding to
        // six entries keeps these accesses in range for a shorter stored text.
        while (teile.size() < 6)
            teile.append(QString());
        if (!teile[5].isEmpty()) {
            r->setWindowState(r->windowState() | Qt::WindowMaximized);
            return;
        }
        double l, o, b, h;
        if (!zahlLesen(teile[1], &l) || !zahlLesen(teile[2], &o) || !zahlLesen(teile[3], &b) || !zahlLesen(teile[4], &h))
            return;
        r->setGeometry(qRound(l / kTwipsProPixel), qRound(o / kTwipsProPixel), qRound(b / kTwipsProPixel), qRound(h / kTwipsProPixel));
        InSichtBringen(r);
        return;
    }
    if (obenLinks) {
        r->move(0, 0);
        return;
    }
    const QList<QWidget*> fenster_ = GeladeneFenster();
    QWidget* haupt = fenster_.isEmpty() ? nullptr : fenster_.first();
    if (!haupt || haupt == fenster)
        return;
    // A child window is centred in the MDI area; a dialog, though it has the main window as its
    // parent, stands on the screen and is centred over the main window in screen coordinates,
    // at the size it will show with.
    QRect bezug = haupt->geometry();
    if (!r->isWindow() && r->parentWidget())
        bezug = r->parentWidget()->rect();
    else if (!r->testAttribute(Qt::WA_Resized))
        r->adjustSize();
    r->move(bezug.x() + (bezug.width() - r->width()) / 2, bezug.y() + (bezug.height() - r->height()) / 2);
}

namespace {
// How much larger a text control must grow to show its text whole (1 when it fits).
double textFaktor(QWidget* w)
{
    QString text;
    QSize noetig;
    if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull() && !l->wordWrap()) {
        text = l->text();
        noetig = l->sizeHint();
    } else if (auto* k = qobject_cast<QPushButton*>(w)) {
        text = k->text();
        const QFontMetrics fm(k->font());
        noetig = QSize(fm.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 8, fm.height() + 2);
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        text = static_cast<QAbstractButton*>(w)->text();
        noetig = w->sizeHint();
    }
    if (text.trimmed().isEmpty() || w->width() <= 0 || w->height() <= 0)
        return 1.0;
    return std::max({1.0, double(noetig.width()) / w->width(), double(noetig.height()) / w->height()});
}
} // namespace

void FensterAnSchriftAnpassen(QWidget* fenster)
{
    if (!fenster)
        return;
    double faktor = 1.0;
    for (QWidget* w : fenster->findChildren<QWidget*>())
        faktor = std::max(faktor, textFaktor(w));
    if (faktor <= 1.0)
        return;
    // Example: a button 80 pixels wide that needs 100 gives 1.25, which becomes 1.275 here; growth
    // stops at 2.5 times.
    faktor = std::min(faktor * 1.02, 2.5); // a little room for the panels' rounding
    QSize neu(qCeil(fenster->width() * faktor), qCeil(fenster->height() * faktor));
    if (const QScreen* schirm = fenster->screen())
        neu = neu.boundedTo(schirm->availableGeometry().size());
    const QPoint mitte = fenster->geometry().center();
    fenster->resize(neu);
    // Only a top-level window that was already placed is moved back around its old centre, which
    // had to be read before the resize.
    if (fenster->isWindow() && fenster->testAttribute(Qt::WA_Moved))
        fenster->move(mitte - QPoint(neu.width() / 2, neu.height() / 2));
}

void FensterAktivieren(QWidget* fenster)
{
    const QList<QWidget*> liste = GeladeneFenster();
    const int n = int(liste.size());
    if (n <= 1)
        return;
    // A caller that is the main window or not registered leaves k at 0, so the target is entry 1.
    // With four windows, 1 leads to 2 and 3 wraps round to 1; entry 0 is never chosen.
    int k = 0;
    for (int i = 1; i < n; ++i)
        if (liste[i] == fenster) {
            k = i;
            break;
        }
    if (k == n - 1)
        k = 0;
    QWidget* ziel = liste[k + 1];
    if (!ziel->isVisible() || !ziel->isEnabled())
        return;
    QWidget* r = rahmen(ziel);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(r); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    r->activateWindow();
    ziel->setFocus(Qt::OtherFocusReason);
}

void PopupPositionieren(QWidget* fenster, QWidget* steuerelement, int& x, int& y, bool zentriert)
{
    if (!fenster || !steuerelement || !steuerelement->parentWidget())
        return;
    const QPoint lokal(steuerelement->x(), steuerelement->y() + (zentriert ? 0 : steuerelement->height()));
    // The control's x() and y() are relative to its parent, so the parent does the mapping to the
    // screen.
    const QPoint schirm = steuerelement->parentWidget()->mapToGlobal(lokal);
    if (zentriert) {
        // Dividing by 2.5 shifts by 40 percent of the window's size: a window 500 pixels wide is
        // offset by 200 pixels, expressed in twips.
        x = qRound(schirm.x() * kTwipsProPixel + fenster->width() * kTwipsProPixel / 2.5);
        y = qRound(schirm.y() * kTwipsProPixel + fenster->height() * kTwipsProPixel / 2.5);
    } else {
        x = schirm.x() * kTwipsProPixel;
        y = schirm.y() * kTwipsProPixel;
    }
}
