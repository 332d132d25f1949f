// The library's font, colour and folder dialogs, answered by the answer script and, for the
// folder window, driven as the user sees it.
#include "SchriftFarbDialoge.h"
#include "mBrowseDialog.h"

#include "Meldungen.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

// Checks three dialogs through their public methods, without a person at the screen. In most tests
// an Antwortskript on the stack says beforehand what the next dialog or message box answers;
// Show() then runs, and the getters are compared with that answer. The script has to exist before
// the call that opens the dialog, and the inner blocks end one script before the next is set up.
// The two folder window tests build OrdnerAuswahlFenster directly and work it with mouse and keys
// in temporary folders, using a script just for the boxes it opens itself.
class TestDialogklassen : public QObject {
    Q_OBJECT
private slots:
    void farbe()
    {
        ColorViewDLG dlg;
        dlg.Color(0x0000FF);
        {
            // The answer false stands for Cancel: Show() returns false, and erfuellt() confirms
            // that the dialog was really asked for.
            Antwortskript s;
            s.erwarte(QStringLiteral("ColorViewDLG"), false);
            QVERIFY(!dlg.Show());
            QVERIFY(s.erfuellt());
        }
        QCOMPARE(dlg.Color(), 0u); // the start colour is not the chosen one
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("ColorViewDLG"), QColor(0, 128, 255));
            QVERIFY(dlg.Show());
        }
        // Red 0x00 is the lowest byte, green 128 = 0x80 the middle one and blue 255 = 0xFF the
        // highest, which gives 0xFF8000. Read as RRGGBB, the same colour would be 0x0080FF.
        QCOMPARE(dlg.Color(), 0xFF8000u); // OLE order: 0x00BBGGRR
        // From here on Cancel is reported by an exception instead of the return value.
        dlg.CancelError(true);
        Antwortskript s;
        s.erwarte(QStringLiteral("ColorViewDLG"), false);
        bool geworfen = false;
        try {
            dlg.Show();
        } catch (const Abbruch& a) {
            // Another Abbruch number leaves geworfen false, so the test accepts 18 alone.
            geworfen = a.nummer == 18;
        }
        QVERIFY(geworfen);
        // A cancel after a successful choice keeps that choice; it does not fall back to 0 or to
        // the start colour.
        QCOMPARE(dlg.Color(), 0xFF8000u);
    }

    void schriftRundung()
    {
        // 8 points at 96 dpi are 8 * 96 / 72 = 10.67 pixels, rounded to 11 and returned as a
        // negative height.
        QCOMPARE(FontViewDLG::StartHoehe(8, 96), -11);
        QCOMPARE(FontViewDLG::StartHoehe(0, 96), 0);
        // Halves go to the even neighbour: 8.5 becomes 8 and 9.5 becomes 10. Ordinary rounding up
        // would turn 8.5 into 9.
        QCOMPARE(FontViewDLG::GanzePunkte(8.5), 8);
        QCOMPARE(FontViewDLG::GanzePunkte(9.5), 10);
        QCOMPARE(FontViewDLG::GanzePunkte(8.25), 8);
    }

    void schrift()
    {
        FontViewDLG dlg;
        dlg.FontName(QStringLiteral("Arial"));
        dlg.FontSize(8);
        QFont gewaehlt(QStringLiteral("Liberation Serif"));
        // A half on purpose: 11.5 lies between 11 and 12, and the even one, 12, is what FontSize()
        // has to return below.
        gewaehlt.setPointSizeF(11.5);
        gewaehlt.setBold(true);
        gewaehlt.setItalic(true);
        {
            Antwortskript s;
            // The chosen font differs from the start values in name, size, bold and italic, so a
            // value that was not taken over shows up.
            s.erwarte(QStringLiteral("FontViewDLG"), gewaehlt, QStringLiteral("Arial"));
            QVERIFY(dlg.Show());
            QVERIFY(s.erfuellt());
        }
        QCOMPARE(dlg.FontName(), QStringLiteral("Liberation Serif"));
        QCOMPARE(dlg.FontSize(), 12);
        QVERIFY(dlg.Bold() && dlg.Italic() && !dlg.Underline() && !dlg.StrikeOut());
        {
            // Cancelled: the flags are cleared, name and size stay.
            Antwortskript s;
            // The same object is used again, so the bold and italic flags of the first choice are
            // still set when this cancel comes.
            s.erwarte(QStringLiteral("FontViewDLG"), false);
            QVERIFY(!dlg.Show());
        }
        QVERIFY(!dlg.Bold() && !dlg.Italic());
        QCOMPARE(dlg.FontName(), QStringLiteral("Liberation Serif"));
        QCOMPARE(dlg.FontSize(), 12);
        {
            // A confirmed dialog without a face name counts as not confirmed.
            Antwortskript s;
            QFont leer;
            leer.setFamily(QString());
            s.erwarte(QStringLiteral("FontViewDLG"), leer);
            QVERIFY(!dlg.Show());
        }
    }

    void ordnerSkript()
    {
        mBrowseDialog dlg;
        dlg.BrowseTitel(QStringLiteral("Sicherungsordner wählen"), QStringLiteral("/tmp"), nullptr);
        {
            Antwortskript s;
            // The answer is a path other than the start folder /tmp, so ReturnPath() cannot pass
            // by handing back the start value.
            s.erwarte(QStringLiteral("mBrowseDialog"), QStringLiteral("/tmp/sicher"), QStringLiteral("Sicherungsordner"));
            QVERIFY(dlg.Show());
        }
        QCOMPARE(dlg.ReturnPath(), QStringLiteral("/tmp/sicher"));
        Antwortskript s;
        // An answer without a path counts as Cancel, and the /tmp/sicher of the first call must
        // not survive it.
        s.erwarte(QStringLiteral("mBrowseDialog"), QString());
        QVERIFY(!dlg.Show());
        QVERIFY(dlg.ReturnPath().isEmpty());
    }

    void ordnerFenster()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("Daten"));
        const QString daten = dir.filePath(QStringLiteral("Daten"));
        // The window opens with Daten, a subfolder of the temporary folder, as the selected one.
        // The true asks for the button that creates folders.
        OrdnerAuswahlFenster fenster(QStringLiteral("Ordner wählen"), dir.path(), daten, true, nullptr);
        fenster.show();
        QCOMPARE(fenster.gewaehlterOrdner(), daten);
        // The status line shows the folder with a closing slash, while gewaehlterOrdner() returns
        // it without one.
        QCOMPARE(fenster.Status()->text(), QStringLiteral("Neue Einstellung: ") + daten + QLatin1Char('/'));
        QVERIFY(fenster.NeuerOrdnerKnopf());
        QCOMPARE(fenster.NeuerOrdnerKnopf()->text(), QStringLiteral("Neuer Ordner"));
        {
            Antwortskript s;
            // The click asks for the new folder's name in an InputBox, so the answer must be ready
            // before the click.
            s.erwarte(QStringLiteral("InputBox"), QStringLiteral("Belege"));
            QTest::mouseClick(fenster.NeuerOrdnerKnopf(), Qt::LeftButton);
            QVERIFY(s.erfuellt());
        }
        QVERIFY(QFileInfo(daten + QStringLiteral("/Belege")).isDir());
        // The new folder becomes the selected one, below Daten and not beside it. The comparison
        // is repeated for a while because a file system model takes in changes on disk with a
        // delay.
        QTRY_COMPARE(fenster.gewaehlterOrdner(), daten + QStringLiteral("/Belege"));
        // With false there is no button at all: the getter returns null, not a disabled button.
        OrdnerAuswahlFenster ohne(QStringLiteral("x"), dir.path(), QString(), false, nullptr);
        QVERIFY(!ohne.NeuerOrdnerKnopf());
    }

    // Opened in a subfolder, the dialog still reaches its parent (by the tree's keys) and any
    // other folder (typed into the path field); a typed folder that does not exist keeps it open.
    void ordnerFensterVerlaesstDenStartordner()
    {
        QTemporaryDir dir;
        const QString unter = dir.filePath(QStringLiteral("Sicherung/Unterordner"));
        QVERIFY(QDir().mkpath(unter));
        const QString anders = dir.filePath(QStringLiteral("Stick"));
        QVERIFY(QDir().mkpath(anders));
        {
            OrdnerAuswahlFenster fenster(QStringLiteral("Ordner wählen"), unter, unter, true, nullptr);
            fenster.show();
            QCOMPARE(fenster.gewaehlterOrdner(), unter);
            QCOMPARE(fenster.Pfad()->text(), unter);
            // The tree takes the keys, so it gets the focus first.
            fenster.Baum()->setFocus();
            QTest::keyClick(fenster.Baum(), Qt::Key_Left);   // a folder without subfolders: to its parent
            QTRY_COMPARE(fenster.gewaehlterOrdner(), dir.filePath(QStringLiteral("Sicherung")));
            QCOMPARE(fenster.Status()->text(), QStringLiteral("Neue Einstellung: ") + dir.filePath(QStringLiteral("Sicherung/")));
            QTest::keyClick(fenster.Baum(), Qt::Key_Left);   // collapses it
            QTest::keyClick(fenster.Baum(), Qt::Key_Left);   // and up once more
            QTRY_COMPARE(fenster.gewaehlterOrdner(), dir.path());
            // The root of the tree is the file system's root.
            QModelIndex oben = fenster.Baum()->currentIndex();
            // Climbs from the current folder to the topmost index. A tree rooted at the start
            // folder would end there and not at "/".
            while (oben.parent().isValid())
                oben = oben.parent();
            QCOMPARE(static_cast<QFileSystemModel*>(fenster.Baum()->model())->filePath(oben), QStringLiteral("/"));
        }
        {
            // A new window, so the moves in the tree above have no influence on the typed paths.
            OrdnerAuswahlFenster fenster(QStringLiteral("Ordner wählen"), unter, unter, true, nullptr);
            fenster.show();
            // The field already holds the start folder, and keyClicks adds to what is there, so it
            // is emptied before each path.
            fenster.Pfad()->clear();
            QTest::keyClicks(fenster.Pfad(), dir.filePath(QStringLiteral("fehlt")));
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("ist nicht vorhanden"));
            QTest::keyClick(fenster.Pfad(), Qt::Key_Return);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            // The refused path closes nothing, so the same window can take the next one.
            QVERIFY(fenster.isVisible());
            fenster.Pfad()->clear();
            QTest::keyClicks(fenster.Pfad(), anders);
            // The status line follows the typing, already before Enter is pressed.
            QVERIFY(fenster.Status()->text().endsWith(QStringLiteral("/Stick/")));
            QTest::keyClick(fenster.Pfad(), Qt::Key_Return);
            // Enter on an existing folder closes the window as accepted, with the typed folder as
            // the result.
            QCOMPARE(fenster.result(), int(QDialog::Accepted));
            QCOMPARE(fenster.gewaehlterOrdner(), anders);
        }
    }
};

QTEST_MAIN(TestDialogklassen)
#include "tst_dialogklassen.moc"
