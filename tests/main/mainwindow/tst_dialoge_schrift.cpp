// The program's dialogs at a 12 pt window and desktop font, each opened as the user opens it
// (menus of the main window, keys of a data window, buttons of the structure windows): no text
// of a label, check box, option button or push button is cut, on any page of the dialog.
// With DATORA_BILDER set to a folder, a picture of each dialog goes there.
#include "Umgebung.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "maskdesign/MaskenGenerator.h"
#include "maskwindow/frmMaske.h"
#include "queries/frmAbfrage.h"
#include "startup/Aktionspasswoerter.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"
#include "tableview/frmTabelle.h"

#include "ActiveBar2.h"
#include "C1Tab.h"
#include "Dao.h"
#include "Einstellungen.h"
#include "Hilfefenster.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "TDBGrid.h"
#include "Eingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
const QString kApp = gAnwendungsTitel;

// A doubled "&&" stands for a real ampersand and is parked as \x01 while the single shortcut marks
// are removed. "Suchen && &Ersetzen" becomes "Suchen & Ersetzen"; without the parking the real
// ampersand would vanish and the measured width come out too small.
QString ohneKuerzel(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// What a text widget needs to show its text whole, or an empty size when it holds none.
QSize benoetigt(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // An empty QSize tells abgeschnitten() to pass the widget over, so blank labels and labels
        // that carry a picture are not measured.
        if (l->text().trimmed().isEmpty() || !l->pixmap().isNull())
            return {};
        // A wrapping label has no single natural size. Its height is asked for at the width it has
        // now, so the result holds only once the layout has run.
        if (l->wordWrap())
            return {l->minimumSizeHint().width(), l->heightForWidth(l->width())};
        return l->sizeHint();
    }
    if (auto* k = qobject_cast<QPushButton*>(w)) {
        if (k->text().trimmed().isEmpty())
            return {};
        // The text is measured by hand because the size hint of a push button includes the margins
        // of the style, and a button smaller than its hint can still show its text whole. A text
        // of 60 pixels with an icon 16 wide needs 60 + 16 + 4 + 8 = 88 pixels.
        const QFontMetrics fm(k->font());
        const int symbol = k->icon().isNull() ? 0 : k->iconSize().width() + 4;
        return {fm.horizontalAdvance(ohneKuerzel(k->text())) + symbol + 8, fm.height() + 2};
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        if (static_cast<QAbstractButton*>(w)->text().trimmed().isEmpty())
            return {};
        // The size hint covers the box or circle as well as the text beside it.
        return w->sizeHint();
    }
    return {};
}

// Called only for widgets that benoetigt() gave a size, which are labels and three kinds of
// button. The static cast relies on that; another kind of widget must not be passed in.
QString textVon(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return static_cast<QAbstractButton*>(w)->text();
}

// The texts cut in what `fenster` shows now.
QStringList abgeschnitten(QWidget* fenster)
{
    QStringList fehler;
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        // Widgets on a tab page that is not in front count as invisible here, which is why
        // maengelAufAllenSeiten() has to turn the pages.
        if (!w->isVisibleTo(fenster))
            continue;
        const QSize noetig = benoetigt(w);
        if (noetig.isEmpty())
            continue;
        // Being short in one direction is enough. The message gives the size the widget has and
        // then the size it needs, for example "80x20 statt 95x20".
        if (noetig.width() > w->width() || noetig.height() > w->height())
            fehler << QStringLiteral("%1 \"%2\": %3x%4 statt %5x%6")
                          .arg(w->objectName(), textVon(w).left(40))
                          .arg(w->width()).arg(w->height())
                          .arg(noetig.width()).arg(noetig.height());
    }
    return fehler;
}

// Controls that lie over one another in what `fenster` shows now (a control left out of the
// layout stands at the window's corner, over what is there).
QStringList ueberdeckt(QWidget* fenster)
{
    // Plain container widgets are left out, since they may rightly lie behind or around other
    // controls.
    auto steuerelement = [](QWidget* w) {
        return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
               qobject_cast<QComboBox*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QAbstractScrollArea*>(w);
    };
    QStringList fehler;
    const QList<QWidget*> alle = fenster->findChildren<QWidget*>();
    for (QWidget* a : alle) {
        if (!a->isVisibleTo(fenster) || !steuerelement(a))
            continue;
        // Comparing the pointers with a < b reports a pair once and keeps a widget from being
        // compared with itself. The parents must be the same because geometry() is given in the
        // parent's coordinates; a group box is therefore not held against its own contents.
        // Rectangles that merely touch do not intersect.
        for (QWidget* b : alle)
            if (a < b && b->parentWidget() == a->parentWidget() && b->isVisibleTo(fenster) && steuerelement(b) &&
                a->geometry().intersects(b->geometry()))
                fehler << QStringLiteral("%1 über %2").arg(a->objectName() + QLatin1Char(':') + QString::fromLatin1(a->metaObject()->className()),
                                                         b->objectName() + QLatin1Char(':') + QString::fromLatin1(b->metaObject()->className()));
    }
    return fehler;
}

// Grid columns that show nothing: neither a heading nor a field (columns a grid makes for its
// array when the dialog adds its own beside them, standing unseen right of the last one).
QStringList leereSpalten(QWidget* fenster)
{
    QStringList fehler;
    for (TDBGrid* g : fenster->findChildren<TDBGrid*>()) {
        if (!g->isVisibleTo(fenster))
            continue;
        // The column number in the message counts from 0. A column with either a heading or a
        // field passes.
        for (int i = 0; i < g->columns().Count(); ++i)
            if (Column* c = g->columns()[i]; c->Visible() && c->Caption().isEmpty() && c->DataField().isEmpty())
                fehler << QStringLiteral("%1: Spalte %2 ohne Überschrift und Feld").arg(g->objectName()).arg(i);
    }
    return fehler;
}

// What is wrong with what `fenster` shows now.
QStringList maengel(QWidget* fenster) { return abgeschnitten(fenster) << ueberdeckt(fenster) << leereSpalten(fenster); }

// Every page of every tab strip in turn, then what is wrong on any of them.
QStringList maengelAufAllenSeiten(QWidget* fenster)
{
    // The window is first judged as it opened, which is the whole check for a dialog without tabs.
    QStringList fehler = maengel(fenster);
    for (C1Tab* reiter : fenster->findChildren<C1Tab*>()) {
        // The page is put back after the walk, so that the next strip and the caller's further
        // steps find the dialog as it opened. Strips are turned one after the other, not in
        // combination: a strip inside a page that is not in front has its own pages judged only if
        // that outer page is showing.
        const int vorher = reiter->CurrTab();
        for (int i = 0; i < reiter->NumTabs(); ++i) {
            reiter->setCurrTab(i);
            // The new page gets its layout through events; measured before them, its controls
            // could still have old sizes.
            QCoreApplication::processEvents();
            fehler << maengel(fenster);
        }
        reiter->setCurrTab(vorher);
    }
    // The same walk for Qt's own tab widget, which has other names for the current page and the
    // number of pages.
    for (QTabWidget* reiter : fenster->findChildren<QTabWidget*>()) {
        const int vorher = reiter->currentIndex();
        for (int i = 0; i < reiter->count(); ++i) {
            reiter->setCurrentIndex(i);
            QCoreApplication::processEvents();
            fehler << maengel(fenster);
        }
        reiter->setCurrentIndex(vorher);
    }
    // The page in front at the start is judged more than once, and so is whatever stands outside
    // the tabs, so the same finding can turn up several times.
    fehler.removeDuplicates();
    return fehler;
}

using umgebung::werkzeug;

std::function<void()> menue(const QString& name)
{
    // The tool is looked up when the function runs, not when it is made. A failed check in here
    // leaves just this function; pruefen() then reports that no dialog came.
    return [name] {
        ABTool* t = werkzeug(name);
        QVERIFY2(t, qPrintable(name));
        frmMain::Instanz()->Leiste()->clickTool(t);
    };
}
} // namespace

// Each test runs the whole program: init() starts it on a fresh copy of the demo database and
// cleanup() takes it down again. A modal dialog holds up the call that opens it, so pruefen() does
// its checking from a timer that ticks inside the dialog's event loop.
class TestDialogeSchrift : public QObject {
    Q_OBJECT
    QTemporaryDir m_ordner;
    QString m_pfad;
    QStringList m_gesehen;

    // Runs `ausloesen`, waits for the modal window it opens, checks its texts, runs `innen` on
    // it (further dialogs opened from there) and closes it.
    void pruefen(const QString& name, const std::function<void()>& ausloesen, const std::function<void(QWidget*)>& innen = {})
    {
        // The modal window already open is remembered so that a nested call does not take it for
        // the new one. While "Tabellenstruktur" is being opened, for example, this is the
        // structure generator.
        QWidget* vorher = QApplication::activeModalWidget();
        bool fertig = false;
        // The timer has to run before `ausloesen` is called, because that call may not return
        // until the dialog is closed.
        auto* uhr = new QTimer(this);
        uhr->setInterval(20);
        connect(uhr, &QTimer::timeout, this, [=, this, &fertig] {
            QWidget* w = QApplication::activeModalWidget();
            // Message boxes are left to the timer of meldungenSchliessen(); the dialog under test
            // is the next modal window that is not one.
            if (!w || w == vorher || !w->isVisible() || qobject_cast<QMessageBox*>(w))
                return;
            // Stopped before anything below handles events. Otherwise the timer would fire again
            // during the waits or a nested dialog and check the same window twice.
            uhr->stop();
            uhr->deleteLater();
            // Gives the window time to be laid out and painted before it is measured and pictured.
            QTest::qWait(50);
            m_gesehen << name;
            if (const QByteArray ordner = qgetenv("DATORA_BILDER"); !ordner.isEmpty())
                w->grab().save(QDir(QString::fromLocal8Bit(ordner)).filePath(name + QStringLiteral(".png")));
            const QStringList fehler = maengelAufAllenSeiten(w);
            // qFail() records the failure without leaving the function, so the dialog is still
            // closed below. A QVERIFY would return here and leave `ausloesen` waiting for a dialog
            // nobody closes.
            if (!fehler.isEmpty())
                QTest::qFail(qPrintable(name + QStringLiteral(": ") + fehler.join(QStringLiteral("; "))), __FILE__, __LINE__);
            // The window is still open here, so nested calls of pruefen() open their dialogs on
            // top of it and close them before it goes.
            if (innen)
                innen(w);
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            fertig = true;
        });
        uhr->start();
        ausloesen();
        // With a trigger that blocks, the flag is normally set by now. The wait is for triggers
        // that return at once, and it turns a dialog that never appears into a failure with its
        // name.
        QTRY_VERIFY2(fertig, qPrintable(name));
    }

    // Chooses the data centre's row of that kind whose display holds `anzeige`.
    static bool zeileWaehlen(const QString& art, const QString& anzeige)
    {
        frmZentrale* z = frmZentrale::Instanz();
        // The first match wins. An empty `anzeige` is contained in any display, so then the kind
        // alone decides.
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            if (z->Art(i) == art && z->Anzeige(i).contains(anzeige))
                return z->setAktuelleZeile(i);
        return false;
    }

    static frmTabelle* kunden()
    {
        // Gives null when the row is missing, which the caller has to check. The lookup below
        // takes the first table window it finds and so expects no other to be open.
        if (!zeileWaehlen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden")))
            return nullptr;
        emit frmZentrale::Instanz()->Grid()->DblClick();
        return frmMain::Instanz()->MDIBereich()->findChild<frmTabelle*>();
    }

    // Message boxes that come on the way (a refused password, a question on closing) are
    // closed by their Escape answer.
    void meldungenSchliessen()
    {
        auto* uhr = new QTimer(this);
        connect(uhr, &QTimer::timeout, this, [] {
            // Only the active modal window is looked at: a message box above a dialog is closed
            // and the dialog beneath stays for pruefen().
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->reject();
        });
        uhr->start(50);
    }

private slots:
    void init()
    {
        // Set before the settings are first touched, so that a path derived from it lies in the
        // temporary folder.
        qputenv("XDG_CONFIG_HOME", (m_ordner.path() + QStringLiteral("/config")).toUtf8());
        // Settings saved by the test before must not shape this start.
        QFile::remove(EinstellungsDatei(kApp));
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        for (const QString& name : demo.entryList(QDir::Files)) {
            // QFile::copy() does not overwrite, so the copy left by the test before has to go
            // first.
            QFile::remove(m_ordner.filePath(name));
            QVERIFY(QFile::copy(demo.filePath(name), m_ordner.filePath(name)));
        }
        m_pfad = m_ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
        ProgrammOrdnerSetzen(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin"));
        ProgrammzustandZuruecksetzen();
        StartDiensteZuruecksetzen();
        // Replaced after the reset above, which would otherwise undo it. The start then shows no
        // info box that could be taken for a dialog.
        Dienste().InfoboxZeigen = [] {};
        Dienste().InfoboxEntladen = [] {};
        // Both fonts have to be in place before Main() builds the windows: the desktop font
        // through QApplication, the window font through the saved setting.
        QFont desktop = QApplication::font();
        desktop.setPointSize(12);
        QApplication::setFont(desktop);
        SaveSetting(kApp, QStringLiteral("Settings"), QStringLiteral("Schriftpoint"), QStringLiteral("12"));
        Main({QStringLiteral("MDB:") + m_pfad});
        QVERIFY(frmMain::Instanz());
        QVERIFY(gDatenbank);
        // Proves that the saved setting arrived. At a smaller font the texts could fit and the
        // tests would pass without showing anything.
        QCOMPARE(gFensterSchrift.pointSize(), 12);
        meldungenSchliessen();
    }

    void cleanup()
    {
        if (frmMain* f = frmMain::Instanz()) {
            // Deleting the child windows sends them no close event, so none of them can ask a
            // question or refuse.
            for (QMdiSubWindow* s : f->MDIBereich()->subWindowList())
                delete s;
            f->close();
            delete f;
        }
        // Released after the windows that may still use it.
        gDatenbank.reset();
        if (Hilfefenster::Vorhanden())
            delete Hilfefenster::Instanz();
    }

    void dialogeDesHauptfensters()
    {
        pruefen(QStringLiteral("Optionen"), menue(QStringLiteral("ansichtoptionen")));
        pruefen(QStringLiteral("Info"), menue(QStringLiteral("Info\u00fcber")));
        pruefen(QStringLiteral("Sichern"), menue(QStringLiteral("dateisichern")));
        pruefen(QStringLiteral("Ruecksichern"), menue(QStringLiteral("dateir\u00fccksichern")));
        pruefen(QStringLiteral("Import"), menue(QStringLiteral("bearbeitenimport")));
        pruefen(QStringLiteral("Export"), menue(QStringLiteral("bearbeitenexport")));
        pruefen(QStringLiteral("GlobalesAendern"), menue(QStringLiteral("bearbeitenglobales\u00e4ndern")));
        pruefen(QStringLiteral("Hochzaehlautomatik"), menue(QStringLiteral("bearbeitenhochz\u00e4hlautomatik")));
        pruefen(QStringLiteral("TexteAendern"), menue(QStringLiteral("ansichttextanpassen")));
        pruefen(QStringLiteral("Menuesystem"), menue(QStringLiteral("ansichtmen\u00fcanpassen")));
        // An action password: the prompt comes first.
        AktionPasswortKodieren(15, QStringLiteral("op   "));
        // The command is the same as for "Optionen" above, but with the password set the prompt is
        // the modal window that appears. This has to stay last, since the first call needs the
        // options without a password.
        pruefen(QStringLiteral("Passwort"), menue(QStringLiteral("ansichtoptionen")));
    }

    void dialogeEinesDatenblatts()
    {
        frmTabelle* f = kunden();
        QVERIFY(f);
        TDBGrid* g = f->Grid();
        // The keys go straight to the grid. Each dialog is closed again before the next key is
        // sent, so one table window serves them all.
        pruefen(QStringLiteral("F3-Suche"), [g] { QTest::keyClick(g, Qt::Key_F3); });
        pruefen(QStringLiteral("F5-Suchliste"), [g] { QTest::keyClick(g, Qt::Key_F5); });
        pruefen(QStringLiteral("F8-Sortierung"), [g] { QTest::keyClick(g, Qt::Key_F8); });
        pruefen(QStringLiteral("Reportausgabe"), [f] { f->ActiveBar21_ToolClick(QStringLiteral("DruckenReport")); });
    }

    void strukturfenster()
    {
        // The inner function runs while the generator is open. A failed check in it leaves only
        // that function, and pruefen() still closes the generator.
        pruefen(QStringLiteral("Strukturgenerator"), menue(QStringLiteral("bearbeitenstrukturgenerator")), [this](QWidget* generator) {
            auto* liste = generator->findChild<TDBGrid*>(QStringLiteral("TDBGrid1"));
            QVERIFY(liste);
            const auto zeileWaehlen = [liste](int spalte, const QString& text) {
                // The positions are walked until a null bookmark marks the end of the list. The
                // cell text has to match exactly, and the row found becomes the current one.
                for (qint64 i = 0; !liste->LesezeichenVonPosition(i).isNull(); ++i)
                    if (const QVariant b = liste->LesezeichenVonPosition(i); liste->columns()[spalte]->CellText(b) == text) {
                        liste->setBookmark(b);
                        return true;
                    }
                return false;
            };
            // The table "Kunden" in the editor, then a new index of it.
            QVERIFY(zeileWaehlen(1, QStringLiteral("Kunden")));
            auto* bearbeiten = generator->findChild<QPushButton*>(QStringLiteral("Command1_1"));
            // A click on a disabled button does nothing, and pruefen() would then wait in vain;
            // this check names the cause.
            QVERIFY(bearbeiten && bearbeiten->isEnabled());
            // A third level: the index dialog opens over the table editor, which is itself open
            // over the generator.
            pruefen(QStringLiteral("Tabellenstruktur"), [bearbeiten] { bearbeiten->click(); }, [this](QWidget* editor) {
                auto* index = editor->findChild<QPushButton*>(QStringLiteral("Command1_3"));
                QVERIFY(index);
                pruefen(QStringLiteral("NeuerIndex"), [index] { index->click(); });
            });
            // A new relation.
            QVERIFY(zeileWaehlen(0, QStringLiteral("Relation")));
            auto* neu = generator->findChild<QPushButton*>(QStringLiteral("Command1_2"));
            // The button is checked after the row of a relation has been chosen, since the chosen
            // row decides what it creates.
            QVERIFY(neu && neu->isEnabled());
            pruefen(QStringLiteral("NeueRelation"), [neu] { neu->click(); });
        });
    }

    void abfrageassistent()
    {
        // The empty text takes the first query of that kind, whatever its name.
        QVERIFY(zeileWaehlen(QStringLiteral("Tabellen-Abfrage"), QString()));
        QTest::mouseClick(frmZentrale::Instanz()->Knopf(1), Qt::LeftButton);
        auto* abfrage = frmMain::Instanz()->MDIBereich()->findChild<frmAbfrage*>();
        QVERIFY(abfrage);
        pruefen(QStringLiteral("Abfrageassistent"), [abfrage] { abfrage->ActiveBar21_ToolClick(QStringLiteral("Assistent")); });
    }

    void maskendialoge()
    {
        QVERIFY(zeileWaehlen(QStringLiteral("Standard-Maske"), QStringLiteral("Kunden")));
        // The generators already there are noted, so that the one opened by the click can be told
        // from them.
        const auto vorher = frmMain::Instanz()->MDIBereich()->findChildren<MaskenGenerator*>();
        QTest::mouseClick(frmZentrale::Instanz()->Knopf(2), Qt::LeftButton);
        MaskenGenerator* g = nullptr;
        for (MaskenGenerator* m : frmMain::Instanz()->MDIBereich()->findChildren<MaskenGenerator*>())
            if (!vorher.contains(m))
                g = m;
        QVERIFY(g);
        pruefen(QStringLiteral("Maskendaten"), [g] { g->ActiveBar21_ToolClick(QStringLiteral("Maske")); });
        // first() must not be called on an empty list.
        QVERIFY(!g->Elemente().isEmpty());
        // The dialog for a field works on the chosen element, so one is clicked first.
        g->Image1_Click(g->Elemente().first().ImageIndex);
        pruefen(QStringLiteral("Maskenelement"), [g] { g->ActiveBar21_ToolClick(QStringLiteral("Feld")); });

        // The mask window's F6 list of a field's values.
        QVERIFY(zeileWaehlen(QStringLiteral("Standard-Maske"), QStringLiteral("Kunden")));
        emit frmZentrale::Instanz()->Grid()->DblClick();
        auto* maske = frmMain::Instanz()->MDIBereich()->findChild<frmMaske*>();
        QVERIFY(maske);
        TDBText* eingabe = nullptr;
        for (TDBText* t : maske->findChildren<TDBText*>())
            if (!eingabe && t->isVisible() && t->DataField() == QStringLiteral("Ort"))
                eingabe = t;
        QVERIFY(eingabe);
        // The key has to reach the line edit inside the control, as it does when a user types.
        QWidget* ziel = eingabe->findChild<QLineEdit*>();
        QVERIFY(ziel);
        ziel->setFocus();
        // Focus may arrive only after some events, so it is waited for before the key is sent.
        QTRY_COMPARE(QApplication::focusWidget(), ziel);
        pruefen(QStringLiteral("F6-Werteliste"), [ziel] { QTest::keyClick(ziel, Qt::Key_F6); });
    }
};

// Supplies main() with a QApplication and runs the private slots in the order they are declared,
// with init() before and cleanup() after each test.
QTEST_MAIN(TestDialogeSchrift)
#include "tst_dialoge_schrift.moc"
