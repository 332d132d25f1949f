// The help window over the program's own help pages: topics by context number and window name,
// contents, back and forward, search.
#include "Hilfefenster.h"
#include "Meldungen.h"
#include "Oberflaeche.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// The path comes from a macro that the build must define as a string literal. Each use below
// appends its own slash and file name.
const QString kOrdner = QStringLiteral(DATORA_HILFE_DIR);
// fileName() leaves out the fragment, so index.html and index.html#id488 both read as
// "index.html". Tests that need the exact spot compare fragment() as well.
QString seite(const Hilfefenster* f) { return f->Browser()->source().fileName(); }
} // namespace

// Qt Test runs the slots in the order they are declared, and they share the window behind
// Hilfefenster::Instanz(). The page and history left by one slot are still there in the next, so
// each slot that reads the window first opens the page it starts from.
class TestHilfe : public QObject {
    Q_OBJECT
private slots:
    // Runs before every slot, so the missing path set in ohneHilfedatei() can never carry over
    // into another test.
    void init() { HilfeDateiSetzen(kOrdner + QStringLiteral("/index.html")); }

    void themaNachNummerUndFenster()
    {
        HilfeZeigen(488);
        Hilfefenster* f = Hilfefenster::Instanz();
        QVERIFY(f->isVisible());
        QCOMPARE(seite(f), QStringLiteral("index.html"));
        // Topic 488 is an anchor on the contents page, so the file name alone would not tell it
        // from the plain contents.
        QCOMPARE(f->Browser()->source().fragment(), QStringLiteral("id488"));
        // A number without a page of its own opens the contents.
        HilfeZeigen(9999);
        QCOMPARE(seite(f), QStringLiteral("index.html"));
        // The fragment has to go too: a leftover id488 would mean the window had simply stayed on
        // the topic before.
        QVERIFY(f->Browser()->source().fragment().isEmpty());
        // A window's page is found from any of its controls.
        QWidget optionen;
        // The object name is the key to the page. The button has none, so the search has to climb
        // from it to its window.
        optionen.setObjectName(QStringLiteral("frmOptions"));
        QWidget knopf(&optionen);
        HilfeFuerFensterZeigen(&knopf);
        QCOMPARE(seite(f), QStringLiteral("optionen.html"));
        QVERIFY(f->windowTitle().endsWith(QStringLiteral("Optionen")));
        // With neither an object name nor a parent there is nothing to look up, and the contents
        // page is the fallback.
        QWidget fremd;
        HilfeFuerFensterZeigen(&fremd);
        QCOMPARE(seite(f), QStringLiteral("index.html"));
        // What's-this help on a tool: its number when it has a page, else its name.
        HilfeThemaZeigen(488, QStringLiteral("dateikomprimieren"));
        QCOMPARE(f->Browser()->source().fragment(), QStringLiteral("id488"));
        HilfeThemaZeigen(4711, QStringLiteral("dateikomprimieren"));
        QCOMPARE(seite(f), QStringLiteral("komprimieren.html"));
        QCOMPARE(f->Browser()->source().fragment(), QStringLiteral("komprimieren"));
        // F1 pressed in a control of the window.
        optionen.show();
        // The browser still shows komprimieren.html here, so the compare below passes only if the
        // key press itself changes the page.
        QTest::keyClick(&knopf, Qt::Key_F1);
        QCOMPARE(seite(f), QStringLiteral("optionen.html"));
    }

    void mittigUeberDemFenster()
    {
        // First shown over the window F1 was pressed in, wherever that stands.
        if (Hilfefenster::Vorhanden())
            delete Hilfefenster::Instanz();
        QWidget haupt;
        haupt.setGeometry(400, 300, 900, 700);
        haupt.show();
        QApplication::setActiveWindow(&haupt);
        // Activation arrives asynchronously. Without this wait the help could open before there is
        // an active window to centre on.
        QVERIFY(QTest::qWaitForWindowActive(&haupt));
        HilfeZeigen(0);
        Hilfefenster* f = Hilfefenster::Instanz();
        // The distance is |dx| + |dy|: 20 pixels across and 20 down still pass, 30 and 11 do not.
        QVERIFY((f->frameGeometry().center() - haupt.frameGeometry().center()).manhattanLength() <= 40);
        delete f;
    }

    void inhaltUndBlaettern()
    {
        HilfeZeigen(0);
        Hilfefenster* f = Hilfefenster::Instanz();
        QTreeWidgetItem* komprimieren = nullptr;
        int eintraege = 0;
        // The iterator also visits nested entries, whether or not their branch is open, and yields
        // null at the end.
        for (QTreeWidgetItemIterator it(f->Inhalt()); *it; ++it) {
            ++eintraege;
            if ((*it)->text(0) == QStringLiteral("Datenbank komprimieren und reparieren"))
                komprimieren = *it;
        }
        QVERIFY(eintraege >= 10);
        QVERIFY(komprimieren && komprimieren->parent()); // nested below "Das Hauptfenster"
        // The rectangle is in viewport coordinates, hence the click on viewport(). It is only
        // usable while the parent branch is expanded.
        const QRect r = f->Inhalt()->visualItemRect(komprimieren);
        QTest::mouseClick(f->Inhalt()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(seite(f), QStringLiteral("komprimieren.html"));
        QVERIFY(f->Zurueck()->isEnabled());
        f->Zurueck()->trigger();
        QCOMPARE(seite(f), QStringLiteral("index.html"));
        QVERIFY(f->Vorwaerts()->isEnabled());
        f->Vorwaerts()->trigger();
        QCOMPARE(seite(f), QStringLiteral("komprimieren.html"));
    }

    void suche()
    {
        HilfeSucheZeigen(QStringLiteral("beschädigte Datei"));
        Hilfefenster* f = Hilfefenster::Instanz();
        QVERIFY(f->Treffer()->count() >= 1);
        // The first hit must be the right page. A count of at least 1 proves little, because a
        // failed search also fills one row, as the end of this test shows.
        QCOMPARE(f->Treffer()->item(0)->data(Qt::UserRole).toString(), QStringLiteral("komprimieren.html"));
        f->Treffer()->setCurrentRow(0);
        // Selecting a row does not activate it, so the signal that a double click or Enter would
        // raise is emitted by hand.
        emit f->Treffer()->itemActivated(f->Treffer()->item(0));
        QCOMPARE(seite(f), QStringLiteral("komprimieren.html"));
        QVERIFY(f->Browser()->textCursor().hasSelection());
        // Every word must occur; case does not matter.
        QVERIFY(f->Suchen(QStringLiteral("PASSWORT fünf")).contains(QStringLiteral("passwoerter.html")));
        // The first word does occur in passwoerter.html, so only the second one can empty the
        // result.
        QVERIFY(f->Suchen(QStringLiteral("Passwort Xylophon")).isEmpty());
        f->Suchfeld()->setText(QStringLiteral("Xylophon"));
        QTest::keyClick(f->Suchfeld(), Qt::Key_Return);
        QCOMPARE(f->Treffer()->count(), 1);
        QVERIFY(f->Treffer()->item(0)->text().startsWith(QStringLiteral("Keine Seite")));
    }

    // Every link of the contents and every entry of the context list leads to a page.
    void verweiseFuehrenZuSeiten()
    {
        HilfeZeigen(0);
        Hilfefenster* f = Hilfefenster::Instanz();
        for (QTreeWidgetItemIterator it(f->Inhalt()); *it; ++it) {
            // Cuts the anchor off, so "index.html#id488" is checked as "index.html". Whether the
            // anchor exists on the page is not tested.
            const QString ziel = (*it)->data(0, Qt::UserRole).toString().section(QLatin1Char('#'), 0, 0);
            QVERIFY2(QFileInfo::exists(kOrdner + QLatin1Char('/') + ziel), qPrintable(ziel));
        }
        QFile liste(kOrdner + QStringLiteral("/kontexte.txt"));
        QVERIFY(liste.open(QIODevice::ReadOnly));
        for (const QByteArray& z : liste.readAll().split('\n')) {
            // Trimming also removes the carriage return of a CRLF file, and the empty piece after
            // the last newline is skipped below.
            const QString zeile = QString::fromUtf8(z).trimmed();
            if (zeile.isEmpty() || zeile.startsWith(QLatin1Char('#')))
                continue;
            // Everything after the first space is the target: "488 index.html#id488" gives
            // "index.html". A second space would stay in the name and make the check fail.
            const QString ziel = zeile.section(QLatin1Char(' '), 1).section(QLatin1Char('#'), 0, 0);
            QVERIFY2(QFileInfo::exists(kOrdner + QLatin1Char('/') + ziel), qPrintable(zeile));
        }
    }

    void ohneHilfedatei()
    {
        HilfeDateiSetzen(QStringLiteral("/gibt/es/nicht/index.html"));
        Antwortskript s;
        // The expectation must be in place before HilfeZeigen() runs, because the script answers
        // the box while that call is still under way.
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Hilfedatei ist nicht vorhanden"));
        HilfeZeigen(1);
        QVERIFY(s.erfuellt());
    }
};

QTEST_MAIN(TestHilfe)
#include "tst_hilfe.moc"
