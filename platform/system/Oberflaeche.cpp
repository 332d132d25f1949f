/*
 * Switches the wait cursor, handles pending events and opens the help window at a chosen page.
 * Each function that opens help first checks that the help file exists, loads it into the window
 * from Hilfefenster::Instanz(), picks the page and brings the window to the front. They share the
 * path stored by HilfeDateiSetzen, which also installs the F1 filter once a QApplication exists.
 */
#include "Oberflaeche.h"

#include "Hilfefenster.h"
#include "Meldungen.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QFileInfo>
#include <QUrl>

namespace {
QString& hilfe()
{
    static QString h;
    return h;
}

bool hilfeDa()
{
    // Checked on each call, so a file that has gone since the path was set is reported too. The
    // message goes through MsgBox, where a running answer script can see it.
    if (hilfe().isEmpty() || !QFileInfo(hilfe()).isFile()) {
        MsgBox(QStringLiteral("Die Hilfedatei ist nicht vorhanden."), vbExclamation);
        return false;
    }
    return true;
}
} // namespace

void SanduhrAn()
{
    // The cast fails without a QApplication, as in a console program, where there is no cursor to
    // set.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SanduhrAus()
{
    // Override cursors form a stack, so the loop empties it: after three calls of SanduhrAn, one
    // SanduhrAus is enough.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void DoEvents() { QCoreApplication::processEvents(); }

QString HilfeDatei() { return hilfe(); }
namespace {
// F1 anywhere in the program opens the help page of the window it was pressed in.
class HilfeTaste : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* ziel, QEvent* ereignis) override
    {
        // Shift+F1 and other combinations pass through, and so do events for objects that are not
        // widgets.
        if (ereignis->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(ereignis)->key() != Qt::Key_F1
            || static_cast<QKeyEvent*>(ereignis)->modifiers() != Qt::NoModifier || !ziel->isWidgetType())
            return false;
        HilfeFuerFensterZeigen(static_cast<QWidget*>(ziel));
        return true;
    }
};
} // namespace

void HilfeDateiSetzen(const QString& pfad)
{
    hilfe() = pfad;
    // The QPointer turns null when the application object deletes the filter, so a later
    // application gets a new one, while repeated calls install no second. A call before the
    // QApplication exists only stores the path.
    static QPointer<HilfeTaste> taste;
    if (!taste && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        taste = new HilfeTaste(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(taste);
    }
}

void HilfeZeigen(int kontextId)
{
    if (!hilfeDa())
        return;
    Hilfefenster* f = Hilfefenster::Instanz();
    f->Laden(hilfe());
    f->KontextZeigen(kontextId);
    f->show();
    f->raise();
    f->activateWindow();
}

void HilfeFuerFensterZeigen(const QWidget* fenster)
{
    if (!hilfeDa())
        return;
    Hilfefenster* f = Hilfefenster::Instanz();
    f->Laden(hilfe());
    // The innermost window with a page of its own (by its help context number, then by its
    // name); else the contents.
    QString thema;
    for (const QWidget* w = fenster; w; w = w->parentWidget()) {
        // A widget without the property yields 0 and is then looked up by name alone.
        if (const int nummer = w->property("HelpContextID").toInt(); nummer > 0 && f->HatThema(QString::number(nummer))) {
            thema = QString::number(nummer);
            break;
        }
        if (f->HatThema(w->objectName())) {
            thema = w->objectName();
            break;
        }
    }
    f->ThemaZeigen(thema);
    f->show();
    f->raise();
    f->activateWindow();
}

void HilfeThemaZeigen(int kontextId, const QString& thema)
{
    if (!hilfeDa())
        return;
    Hilfefenster* f = Hilfefenster::Instanz();
    f->Laden(hilfe());
    if (kontextId > 0 && f->HatThema(QString::number(kontextId)))
        f->KontextZeigen(kontextId);
    else
        f->ThemaZeigen(thema);
    f->show();
    f->raise();
    f->activateWindow();
}

void HilfeSucheZeigen(const QString& text)
{
    if (!hilfeDa())
        return;
    Hilfefenster* f = Hilfefenster::Instanz();
    f->Laden(hilfe());
    f->SucheZeigen(text);
    f->show();
    f->raise();
    f->activateWindow();
}

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void DeutscheUebersetzungLaden()
{
    // Set even when loading fails, so a second call does not try again.
    static QTranslator* uebersetzung = nullptr;
    if (uebersetzung)
        return;
    uebersetzung = new QTranslator(QCoreApplication::instance());
    if (uebersetzung->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(uebersetzung);
}
