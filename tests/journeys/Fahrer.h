#pragma once
// The driver of the user journeys: starts Datora's main window on a copy of the demo, finds
// widgets by the text the user reads (or their object name), clicks and types with QTest as the
// user does, answers only the message boxes and file dialogs a journey says it expects, and
// reads back what a window shows. Journeys check the file with an independent SQLite reader.
//
// A message box or file dialog opened while a journey waits is answered from the queue of
// expected boxes; a box that was not expected is recorded (the journey fails on it in
// `pruefen()`) and closed with Escape, so nothing hangs.
#include "Dao.h"
#include "TDBGrid.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include "Einstellungen.h"
#include "Ordner.h"
#include "Uhr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace reise {

// Visible text without the access-key marker.
inline QString ohneKuerzel(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The text a widget shows to the user (button caption, label, line, window title).
inline QString sichtbarerText(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return ohneKuerzel(b->text());
    if (auto* l = qobject_cast<const QLabel*>(w))
        return ohneKuerzel(l->text());
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return w->windowTitle();
}

// One row of a table read straight from the file (independent of the program).
using Zeile = QStringList;
inline QList<Zeile> ausDatei(const QString& pfad, const QString& sql)
{
    QList<Zeile> zeilen;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                Zeile z;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    z << (t ? QString::fromUtf8(t) : QStringLiteral("<Null>"));
                }
                zeilen << z;
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return zeilen;
}
inline QString wertAusDatei(const QString& pfad, const QString& sql)
{
    const auto zeilen = ausDatei(pfad, sql);
    return zeilen.isEmpty() || zeilen.first().isEmpty() ? QString() : zeilen.first().first();
}

class Fahrer : public QObject {
public:
    // A box the journey expects: its text must contain `textEnthaelt`; it is answered with the
    // button `antwort`. A file dialog is expected with the file type whose text contains `typ`
    // and the file `datei` typed into its name field.
    struct Erwartung {
        QString art; // "Meldung" or "Dateidialog"
        QString textEnthaelt;
        QMessageBox::StandardButton antwort = QMessageBox::NoButton;
        QString typ, datei;
        std::function<void(QWidget*)> fuehren;
    };

    Fahrer()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_ordner = std::make_unique<QTemporaryDir>();
        m_daten = m_ordner->filePath(QStringLiteral("Daten"));
        QDir().mkpath(m_daten);
        // The user's copy of the demo: the database, its views, masks and report projects.
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        for (const QString& name : demo.entryList(QDir::Files))
            QFile::copy(demo.filePath(name), m_daten + QLatin1Char('/') + name);
        qputenv("XDG_CONFIG_HOME", m_ordner->filePath(QStringLiteral("config")).toUtf8());
        // What the program keeps beside the settings (the backup's change records) stays here too.
        qputenv("XDG_DATA_HOME", m_ordner->filePath(QStringLiteral("share")).toUtf8());
        ProgrammOrdnerSetzen(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin"));
        UhrSetzen(QDateTime(QDate(2026, 12, 27), QTime(9, 30)));
        m_waechter.setInterval(25);
        connect(&m_waechter, &QTimer::timeout, this, &Fahrer::kastenBeantworten);
        m_waechter.start();
    }
    ~Fahrer() override { beenden(); }

    QString daten() const { return m_daten; }
    QString demo() const { return m_daten + QStringLiteral("/Datora-Demo.mdb"); }
    QString pfad(const QString& name) const { return m_daten + QLatin1Char('/') + name; }

    // Starts the program as the command line does; without arguments it opens what it opened last.
    frmMain* starten(const QStringList& argumente)
    {
        ProgrammzustandZuruecksetzen();
        StartDiensteZuruecksetzen();
        Dienste().InfoboxZeigen = [] {};
        Dienste().InfoboxEntladen = [] {};
        Main(argumente);
        frmMain* f = frmMain::Instanz();
        if (f) {
            f->resize(1200, 860);
            f->show();
            QTest::qWait(50);
        }
        return f;
    }
    frmMain* startenMitDemo() { return starten({QStringLiteral("MDB:") + demo()}); }

    // Ends the program through its menu ("Datei" > "Beenden"), as the user does.
    void beenden()
    {
        frmMain* f = frmMain::Instanz();
        if (!f)
            return;
        f->close();
        QTest::qWait(20);
        delete frmMain::Instanz();
        gDatenbank.reset();
        while (gArbeitsbereich && gArbeitsbereich->TransactionLevel() > 0)
            gArbeitsbereich->Rollback();
    }

    // --- expected boxes -------------------------------------------------------------------------
    void erwarteMeldung(const QString& textEnthaelt, QMessageBox::StandardButton antwort = QMessageBox::Ok)
    {
        m_erwartet << Erwartung{QStringLiteral("Meldung"), textEnthaelt, antwort, {}, {}, {}};
    }
    void erwarteDateidialog(const QString& typ, const QString& datei)
    {
        m_erwartet << Erwartung{QStringLiteral("Dateidialog"), {}, QMessageBox::NoButton, typ, datei, {}};
    }
    // A window of class `klasse` (a dialog the program shows modally); `fuehren` works it as the
    // user does while it is open and must close it (OK, Abbruch ...).
    void erwarteFenster(const QString& klasse, std::function<void(QWidget*)> fuehren)
    {
        Erwartung e{QStringLiteral("Fenster"), klasse, QMessageBox::NoButton, {}, {}, {}};
        e.fuehren = std::move(fuehren);
        m_erwartet << e;
    }
    // The texts of the boxes shown so far, answered or not.
    QStringList gezeigt() const { return m_gezeigt; }
    bool alleErwartetenGekommen() const { return m_erwartet.isEmpty(); }
    QStringList unerwartet() const { return m_unerwartet; }
    // Fails the journey when a box came that it did not expect, or an expected one did not come.
    bool pruefen(QString* bericht) const
    {
        QStringList teile;
        if (!m_unerwartet.isEmpty())
            teile << QStringLiteral("unerwartet: ") + m_unerwartet.join(QStringLiteral(" | "));
        for (const Erwartung& e : m_erwartet)
            teile << QStringLiteral("nicht gekommen: ") + e.art + QLatin1Char(' ') + e.textEnthaelt + e.typ;
        *bericht = teile.join(QLatin1Char('\n'));
        return teile.isEmpty();
    }

    // --- finding ---------------------------------------------------------------------------------
    // A shown widget of kind T whose visible text is `text` (or, failing that, whose object name
    // is `text`), inside `in` or anywhere.
    template <class T = QWidget>
    T* finde(const QString& text, QWidget* in = nullptr) const
    {
        QList<T*> kandidaten;
        if (in)
            kandidaten = in->findChildren<T*>();
        else
            for (QWidget* top : QApplication::topLevelWidgets())
                kandidaten += top->findChildren<T*>();
        for (T* w : kandidaten)
            if (w->isVisible() && sichtbarerText(w) == text)
                return w;
        for (T* w : kandidaten)
            if (w->isVisible() && w->objectName() == text)
                return w;
        return nullptr;
    }
    // The input to the right of the label `beschriftung` on the same line (a mask's element).
    template <class T = QWidget>
    T* neben(const QString& beschriftung, QWidget* in) const
    {
        QLabel* l = finde<QLabel>(beschriftung, in);
        if (!l)
            return nullptr;
        const QPoint mitte = l->mapTo(in, l->rect().center());
        T* bester = nullptr;
        int abstand = 1 << 30;
        for (T* w : in->findChildren<T*>()) {
            if (!w->isVisible() || w == static_cast<QWidget*>(l) || qobject_cast<QLabel*>(w))
                continue;
            const QRect r(w->mapTo(in, QPoint(0, 0)), w->size());
            if (r.top() > mitte.y() || r.bottom() < mitte.y() || r.left() < mitte.x())
                continue;
            if (r.left() - mitte.x() < abstand) {
                abstand = r.left() - mitte.x();
                bester = w;
            }
        }
        return bester;
    }
    template <class T>
    T* fenster() const
    {
        frmMain* f = frmMain::Instanz();
        if (!f)
            return nullptr;
        QMdiSubWindow* aktiv = f->MDIBereich()->activeSubWindow();
        if (aktiv)
            if (T* t = aktiv->findChild<T*>())
                return t;
        const auto alle = f->MDIBereich()->findChildren<T*>();
        return alle.isEmpty() ? nullptr : alle.last();
    }

    // --- doing -----------------------------------------------------------------------------------
    void klicke(QWidget* w, QPoint wo = QPoint())
    {
        if (!w)
            return;
        // A check box or option button takes the click on its box (its widget may be far wider
        // than its text).
        if (wo.isNull() && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
            wo = QPoint(qMin(8, w->width() / 2), w->height() / 2);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, wo.isNull() ? w->rect().center() : wo);
        QTest::qWait(20);
    }
    void doppelklick(QWidget* w, QPoint wo)
    {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, wo);
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, wo);
        QTest::qWait(50);
    }
    // A click on the button (or tool) showing `text` in `in` (or anywhere).
    bool klicke(const QString& text, QWidget* in = nullptr)
    {
        QAbstractButton* b = finde<QAbstractButton>(text, in);
        if (!b)
            return false;
        klicke(b);
        return true;
    }
    // A click on the tool whose tooltip (what the user reads when pointing at it) holds `tipp`.
    bool klickeWerkzeug(const QString& tipp, QWidget* in)
    {
        for (QAbstractButton* b : in->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && b->toolTip().contains(tipp)) {
                klicke(b);
                return true;
            }
        }
        return false;
    }
    // A click on the entry of a list that shows `text` (or begins with it).
    bool klickeEintrag(QListWidget* liste, const QString& text)
    {
        if (!liste)
            return false;
        for (int i = 0; i < liste->count(); ++i) {
            if (liste->item(i)->text().startsWith(text)) {
                liste->scrollToItem(liste->item(i));
                klicke(liste->viewport(), liste->visualItemRect(liste->item(i)).center());
                return true;
            }
        }
        return false;
    }
    // The menu `titel` of the main window's menu bar, then its entry `eintrag`, by the mouse.
    bool menue(const QString& titel, const QString& eintrag)
    {
        frmMain* f = frmMain::Instanz();
        QMenuBar* leiste = f ? f->findChild<QMenuBar*>() : nullptr;
        if (!leiste)
            return false;
        QAction* oben = nullptr;
        for (QAction* a : leiste->actions())
            if (ohneKuerzel(a->text()) == titel)
                oben = a;
        if (!oben)
            return false;
        QTest::mouseClick(leiste, Qt::LeftButton, Qt::NoModifier, leiste->actionGeometry(oben).center());
        QTest::qWait(30);
        QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m)
            return false;
        for (QAction* a : m->actions()) {
            if (ohneKuerzel(a->text()).startsWith(eintrag) && a->isEnabled()) {
                QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, m->actionGeometry(a).center());
                QTest::qWait(50);
                return true;
            }
        }
        m->close();
        return false;
    }
    // Types into the widget that has the focus, key by key.
    void tippe(const QString& text, QWidget* an = nullptr)
    {
        for (const QChar c : text) {
            QWidget* ziel = an ? an : QApplication::focusWidget();
            if (!ziel)
                return;
            const Qt::Key k = c.isLetterOrNumber() && c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, ziel, k, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, ziel, k, QString(c), Qt::NoModifier);
        }
        QTest::qWait(10);
    }
    void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget* ziel = QApplication::focusWidget();
        if (!ziel)
            ziel = QApplication::activeWindow();
        if (ziel)
            QTest::keyClick(ziel, k, mod);
        QTest::qWait(20);
    }
    // Chooses `text` in a combo box by the keyboard, as the user does (Home, then Down until it shows).
    bool waehle(QComboBox* box, const QString& text)
    {
        if (!box)
            return false;
        box->setFocus();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::qWait(20);
        if (QWidget* liste = QApplication::activePopupWidget())
            QTest::keyClick(liste, Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i <= box->count() && box->currentText() != text; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QTest::qWait(10);
        return box->currentText() == text;
    }
    // Clicks into a text input and types `text` over what it holds.
    void eintippen(QWidget* feld, const QString& text)
    {
        klicke(feld);
        QWidget* ziel = QApplication::focusWidget();
        if (!ziel || (ziel != feld && !feld->isAncestorOf(ziel))) {
            ziel = feld;
            if (!qobject_cast<QLineEdit*>(feld))
                if (auto* zeile = feld->findChild<QLineEdit*>())
                    ziel = zeile;
            ziel->setFocus();
        }
        QTest::keyClick(ziel, Qt::Key_A, Qt::ControlModifier);
        tippe(text, ziel);
    }
    // Waits (working the event loop) until `bedingung` holds; false after `ms`.
    bool warte(const std::function<bool()>& bedingung, int ms = 5000)
    {
        QElapsedTimer uhr;
        uhr.start();
        while (!bedingung()) {
            if (uhr.elapsed() > ms)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    // --- grids -----------------------------------------------------------------------------------
    static int spalte(TDBGrid* g, const QString& ueberschrift)
    {
        for (int i = 0; i < g->columns().Count(); ++i)
            if (g->columns()[i]->Caption() == ueberschrift || g->columns()[i]->DataField() == ueberschrift)
                return i;
        return -1;
    }
    // What a shown row's cell shows.
    static QString zeigt(TDBGrid* g, int sp, int sichtbareZeile)
    {
        return g->columns()[sp]->CellText(g->RowBookmark(sichtbareZeile));
    }
    // The shown row whose cell in column `sp` shows `text`, -1 none.
    static int zeileMit(TDBGrid* g, int sp, const QString& text)
    {
        for (int z = 0; z < g->VisibleRows(); ++z)
            if (zeigt(g, sp, z) == text)
                return z;
        return -1;
    }
    void klickeZelle(TDBGrid* g, int sp, int sichtbareZeile) { klicke(g, g->CellRect(sp, sichtbareZeile).center()); }
    void doppelklickeZelle(TDBGrid* g, int sp, int sichtbareZeile) { doppelklick(g, g->CellRect(sp, sichtbareZeile).center()); }

    // Opens an object of the data centre by a double click on its row ("Standard-Tabelle", "Kunden").
    bool zentraleOeffnen(const QString& art, const QString& bezeichnung)
    {
        frmZentrale* z = frmZentrale::Instanz();
        if (!z)
            return false;
        TDBGrid* g = z->Grid();
        for (int zeile = 0; zeile < g->VisibleRows(); ++zeile) {
            if (zeigt(g, 0, zeile) == art && zeigt(g, 1, zeile).startsWith(bezeichnung)) {
                doppelklickeZelle(g, 1, zeile);
                return true;
            }
        }
        return false;
    }

private:
    // The watch only notices a new modal window; it is worked from a timer of its own, so that a
    // window it opens in turn (a file dialog from an export window) is noticed and worked too.
    void kastenBeantworten()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || m_bekannt.contains(modal) || !modal->isVisible())
            return;
        m_bekannt << modal;
        QPointer<QWidget> w(modal);
        QTimer::singleShot(0, this, [this, w] {
            if (w)
                modalBearbeiten(w);
        });
    }
    void modalBearbeiten(QWidget* modal)
    {
        if (!m_erwartet.isEmpty() && m_erwartet.first().art == QLatin1String("Fenster")
            && (modal->inherits(m_erwartet.first().textEnthaelt.toLatin1().constData())
                || modal->objectName() == m_erwartet.first().textEnthaelt)) {
            const Erwartung e = m_erwartet.takeFirst();
            m_gezeigt << modal->windowTitle();
            wiederAktivieren(modal);
            modal->activateWindow();
            (void)QTest::qWaitForWindowActive(modal, 2000);
            e.fuehren(modal);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            wiederAktivieren(box);
            // What the user reads: the box may put invisible break chances into long paths.
            QString text = box->text() + QLatin1Char(' ') + box->informativeText();
            text.remove(QChar(0x200B));
            m_gezeigt << text;
            if (!m_erwartet.isEmpty() && m_erwartet.first().art == QLatin1String("Meldung")
                && text.contains(m_erwartet.first().textEnthaelt)) {
                const Erwartung e = m_erwartet.takeFirst();
                QAbstractButton* knopf = box->button(e.antwort);
                if (knopf) {
                    QTest::mouseClick(knopf, Qt::LeftButton);
                    return;
                }
            }
            m_unerwartet << text;
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        if (auto* dlg = qobject_cast<QFileDialog*>(modal)) {
            m_gezeigt << dlg->windowTitle();
            if (m_erwartet.isEmpty() || m_erwartet.first().art != QLatin1String("Dateidialog")) {
                m_unerwartet << QStringLiteral("Dateidialog ") + dlg->windowTitle();
                dlg->reject();
                return;
            }
            const Erwartung e = m_erwartet.takeFirst();
            // The file type is chosen in the dialog's own combo box, as the user chooses it.
            if (!e.typ.isEmpty()) {
                QComboBox* typen = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                const int i = typen ? typen->findText(e.typ, Qt::MatchContains) : -1;
                if (i < 0) {
                    m_unerwartet << QStringLiteral("Dateityp fehlt: ") + e.typ;
                    dlg->reject();
                    return;
                }
                typen->setFocus();
                while (typen->currentIndex() != i) {
                    QTest::keyClick(typen, typen->currentIndex() < i ? Qt::Key_Down : Qt::Key_Up);
                    QTest::qWait(5);
                }
            }
            QLineEdit* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                m_unerwartet << QStringLiteral("Dateidialog ohne Namensfeld");
                dlg->reject();
                return;
            }
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, e.datei);
            QTest::keyClick(name, Qt::Key_Return);
            return;
        }
        m_unerwartet << QStringLiteral("Fenster ") + QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ')
                            + modal->windowTitle();
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    }

    // Once the box has gone, the window behind it is active again, as a window manager makes it
    // (the offscreen platform leaves no window active).
    void wiederAktivieren(QWidget* box)
    {
        QPointer<QWidget> dahinter(box->parentWidget() ? box->parentWidget()->window() : frmMain::Instanz());
        connect(box, &QObject::destroyed, this, [dahinter] {
            if (dahinter)
                QTimer::singleShot(0, dahinter, [dahinter] { dahinter->activateWindow(); });
        });
        connect(qobject_cast<QDialog*>(box), &QDialog::finished, this, [dahinter] {
            if (dahinter)
                QTimer::singleShot(0, dahinter, [dahinter] { dahinter->activateWindow(); });
        });
    }

    std::unique_ptr<QTemporaryDir> m_ordner;
    QString m_daten;
    QTimer m_waechter;
    QList<Erwartung> m_erwartet;
    QStringList m_gezeigt, m_unerwartet;
    QList<QPointer<QWidget>> m_bekannt;
};

} // namespace reise
