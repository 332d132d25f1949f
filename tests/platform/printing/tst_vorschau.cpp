// The print preview: pages shown while later ones are laid out, leafing and zooming, printing
// and saving through their dialogs, and the page set-up that lays the document out anew.
#include "Meldungen.h"
#include "Dateisystem.h"
#include "PdfProbe.h"
#include "PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

namespace {
// Makes each row when it is asked for, so a list of 100000 rows costs nothing until its pages are
// laid out.
class Zeilen : public TabellenDaten {
public:
    explicit Zeilen(qint64 n) : m_n(n) {}
    // Returning false for the first row past the end finishes the table. Row 199 of 200 is the
    // last and shows "200".
    bool zeileLesen(qint64 zeile, QStringList& zellen) override
    {
        if (zeile >= m_n)
            return false;
        zellen = {QString::number(zeile + 1), QStringLiteral("Zeile %1").arg(zeile + 1)};
        return true;
    }

private:
    qint64 m_n;
};

// Serves as the build function of the preview, which may run it again for a new layout, so it
// creates a fresh row source each time. EndDoc leaves only the first page laid out.
void langeListe(PrintDocument& d, qint64 zeilen)
{
    // The preview offers this name in its save dialog, as "Liste.pdf".
    d.setDocName(QStringLiteral("Liste"));
    d.setFooterText(QStringLiteral("|Seite %d"));
    d.StartDoc();
    Tabelle t;
    t.spalten = Tabelle::SpaltenAusFormat(QStringLiteral("30%|70%"));
    t.kopf = {QStringLiteral("Nr"), QStringLiteral("Text")};
    d.AddTableFortlaufend(t, std::make_shared<Zeilen>(zeilen));
    d.EndDoc();
}
} // namespace

// setAufbau takes two functions, one to prepare the document and one to fill it, and Aufbauen runs
// them. Later pages follow from the event loop, so a test either lets it run or lays out the rest
// itself. Dialogs are answered by an Antwortskript, which has to be filled before the action that
// opens them.
class TestVorschau : public QObject {
    Q_OBJECT
    QTemporaryDir m_ordner;

private slots:
    void seitenErscheinenWaehrendDesSetzens()
    {
        PreviewWindow v;
        v.resize(800, 600);
        // The first function is left empty, as nothing has to be prepared here.
        v.setAufbau({}, [](PrintDocument& d) { langeListe(d, 3000); });
        v.show();
        v.Aufbauen();
        // The first page is there at once; the rest follows while the event loop runs.
        QCOMPARE(v.PageCount(), 1);
        // The ellipsis marks a page total that is still growing.
        QVERIFY(v.Seitenanzeige().endsWith(QStringLiteral("\u2026")));
        QVERIFY(v.Aktion(QStringLiteral("SeitenumbruchStoppen"))->isEnabled());
        // Waits with the event loop running, which is what lets the remaining pages be laid out. A
        // plain check would see the document unfinished.
        QTRY_VERIFY(v.Dokument()->Fertig());
        const int n = v.PageCount();
        QVERIFY(n > 40);
        QCOMPARE(v.Seitenanzeige(), QStringLiteral("Seite 1 von %1").arg(n));
        QVERIFY(!v.Aktion(QStringLiteral("SeitenumbruchStoppen"))->isEnabled());

        // Leafing.
        v.Aktion(QStringLiteral("NaechsteSeite"))->trigger();
        QCOMPARE(v.CurrentPage(), 2);
        v.Aktion(QStringLiteral("LetzteSeite"))->trigger();
        QCOMPARE(v.CurrentPage(), n);
        // Beyond the last page the action does nothing, and the same holds before the first page
        // below.
        v.Aktion(QStringLiteral("NaechsteSeite"))->trigger();
        QCOMPARE(v.CurrentPage(), n);
        v.Aktion(QStringLiteral("ErsteSeite"))->trigger();
        v.Aktion(QStringLiteral("VorherigeSeite"))->trigger();
        QCOMPARE(v.CurrentPage(), 1);
        // With two pages side by side the action moves on by a pair, from 1 to 3, while the Page
        // Down key in the view goes on by one page, to 4.
        v.setZoomMode(PreviewWindow::ZweiSeiten);
        v.Aktion(QStringLiteral("NaechsteSeite"))->trigger();
        QCOMPARE(v.CurrentPage(), 3);
        QTest::keyClick(v.Ansicht(), Qt::Key_PageDown);
        QCOMPARE(v.CurrentPage(), 4);

        // Zooming: the whole page is smaller than the page width; 100 % is the paper's size.
        v.setZoomMode(PreviewWindow::GanzeSeite);
        const double ganz = v.Zoom();
        v.setZoomMode(PreviewWindow::Seitenbreite);
        QVERIFY(v.Zoom() > ganz);
        v.setZoom(100);
        // The factor is a floating-point value, so it is compared with a small tolerance.
        QVERIFY(std::abs(v.Zoom() - 100) < 0.01);
        v.Aktion(QStringLiteral("Vergroessern"))->trigger();
        QVERIFY(v.Zoom() > 100);
        v.Aktion(QStringLiteral("Zoom0"))->trigger();
        QCOMPARE(v.ZoomMode(), PreviewWindow::GanzeSeite);

        // "Letzte Seite" while the layout runs lays out the rest first.
        v.Aufbauen();
        QVERIFY(!v.Dokument()->Fertig());
        // The rest is laid out within the action itself, so the document is finished as soon as
        // trigger() returns.
        v.Aktion(QStringLiteral("LetzteSeite"))->trigger();
        QVERIFY(v.Dokument()->Fertig());
        QCOMPARE(v.CurrentPage(), n);
    }

    void seitenumbruchStoppen()
    {
        PreviewWindow v;
        // 3000 rows took more than 40 pages, so this list would need well over a thousand.
        // Stopping before any event is handled leaves exactly the first one.
        v.setAufbau({}, [](PrintDocument& d) { langeListe(d, 100000); });
        v.Aufbauen();
        v.Aktion(QStringLiteral("SeitenumbruchStoppen"))->trigger();
        QVERIFY(v.Dokument()->Fertig());
        QCOMPARE(v.PageCount(), 1);
        // Without the ellipsis, as the total is now final.
        QCOMPARE(v.Seitenanzeige(), QStringLiteral("Seite 1 von 1"));
    }

    void druckenUndSpeichern()
    {
        PreviewWindow v;
        v.setAufbau({}, [](PrintDocument& d) { langeListe(d, 200); });
        v.setSpeicherOrdner(m_ordner.path());
        v.Aufbauen();
        const QString gedruckt = m_ordner.filePath(QStringLiteral("gedruckt.pdf"));
        // Given without an ending on purpose: the preview has to add ".pdf", as the loop below
        // expects.
        const QString gespeichert = m_ordner.filePath(QStringLiteral("gespeichert"));
        {
            Antwortskript s;
            // The answers are used up in this order, so the calls below must follow it. A path
            // accepts the dialog, and false or an empty name cancels it.
            s.erwarte(QStringLiteral("Drucken"), gedruckt);
            s.erwarte(QStringLiteral("Speichern unter"), gespeichert);
            s.erwarte(QStringLiteral("Drucken"), false);
            s.erwarte(QStringLiteral("Speichern unter"), QString());
            QVERIFY(v.Drucken());
            QVERIFY(v.AlsPdfSpeichern());
            QVERIFY(!v.Drucken());
            QVERIFY(!v.AlsPdfSpeichern());
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            // The file dialog starts in the owner's folder.
            QCOMPARE(s.gezeigt().value(1).text, m_ordner.filePath(QStringLiteral("Liste.pdf")));
        }
        // Counted after the output, which has laid out the remaining pages, so this is the full
        // number.
        const int n = v.PageCount();
        QVERIFY(n >= 4);
        for (const QString& pfad : {gedruckt, gespeichert + QStringLiteral(".pdf")}) {
            const PdfInhalt inhalt = PdfLesen(pfad);
            QCOMPARE(inhalt.seiten.size(), n);
            // The last row on the last page shows that the file is complete and not just the part
            // that was on screen.
            QVERIFY(inhalt.woerterDerSeite(n).contains(QStringLiteral("200")));
        }
    }

    // Saving or printing to a PDF on a full disk or into a read-only folder: a message names
    // the file, and the file of that name stays as it was.
    void pdfDasNichtGehtLaesstDieAlteDatei_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("ueberDrucken");
        QTest::newRow("voll, Speichern unter") << int(Testdateisystem::Art::Voll) << false;
        QTest::newRow("voll, Drucken in PDF") << int(Testdateisystem::Art::Voll) << true;
        QTest::newRow("schreibgeschützt, Speichern unter") << int(Testdateisystem::Art::NurLesen) << false;
    }
    void pdfDasNichtGehtLaesstDieAlteDatei()
    {
        QFETCH(int, art);
        QFETCH(bool, ueberDrucken);
        const QByteArray alt("%PDF-1.4 die gute alte Ausgabe");
        Testdateisystem fs(Testdateisystem::Art(art), {{QStringLiteral("Liste.pdf"), alt}});
        if (!fs.bereit())
            QSKIP(qPrintable(fs.grund()));
        PreviewWindow v;
        v.setAufbau({}, [](PrintDocument& d) { langeListe(d, 3000); });
        v.Aufbauen();
        Antwortskript s;
        s.erwarte(ueberDrucken ? QStringLiteral("Drucken") : QStringLiteral("Speichern unter"), fs.datei(QStringLiteral("Liste.pdf")));
        // The message is the second dialog expected, with its exact text. Without this entry the
        // failure would not be seen as reported.
        s.erwarte(QStringLiteral("MsgBox"), 0, QStringLiteral("Die Datei \"%1\" wurde nicht geschrieben.").arg(fs.datei(QStringLiteral("Liste.pdf"))));
        // Both ways of writing must return false, whichever dialog led to the file.
        QVERIFY(!(ueberDrucken ? v.Drucken() : v.AlsPdfSpeichern()));
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        QCOMPARE(fs.inhalt(QStringLiteral("Liste.pdf")), alt);
        QCOMPARE(fs.namen(), QStringList({QStringLiteral("Liste.pdf")}));
    }

    void druckAbbrechen()
    {
        PreviewWindow v;
        v.setAufbau({}, [](PrintDocument& d) { langeListe(d, 2000); });
        v.Aufbauen();
        // "Abbruch" in the progress box as soon as it shows.
        QTimer abbruch;
        // Looks the progress box up by its object name, as it exists only while the output runs.
        // Waiting for a value of 1 makes sure the cancel comes in the middle of the work.
        connect(&abbruch, &QTimer::timeout, [&] {
            if (auto* f = v.findChild<QProgressDialog*>(QStringLiteral("Druckfortschritt")); f && f->value() >= 1)
                f->cancel();
        });
        // An interval of 0 fires each time the event loop has handled its events, so the box is
        // caught early.
        abbruch.start(0);
        Antwortskript s;
        s.erwarte(QStringLiteral("Speichern unter"), m_ordner.filePath(QStringLiteral("abgebrochen.pdf")));
        QVERIFY(!v.AlsPdfSpeichern());
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht())); // no message after a cancel
        // A cancelled output must not leave a partial PDF under the chosen name.
        QVERIFY(!QFile::exists(m_ordner.filePath(QStringLiteral("abgebrochen.pdf"))));
    }

    void seiteEinrichtenSetztNeu()
    {
        PreviewWindow v;
        int vorbereitet = 0;
        // Runs before each build. The values from the dialog have to be applied after it, or the
        // top margin of 500 set here would replace the 2000 chosen there.
        v.setAufbau([&](PrintDocument& d) {
                        ++vorbereitet;
                        d.setMarginTop(500);
                    },
                    [](PrintDocument& d) { langeListe(d, 300); });
        v.Aufbauen();
        // The page counts can be compared only when both layouts are complete.
        v.Dokument()->AllesSetzen();
        const int hoch = v.PageCount();
        Antwortskript s;
        s.erwarte(QStringLiteral("Seitenaufbau"), QStringLiteral("1440;1440;2000;2000;1;|A5"));
        QVERIFY(v.SeiteEinrichten());
        // The third part is the top margin: the dialog opens with the document's current value,
        // 500.
        QCOMPARE(s.gezeigt().value(0).text.section(QLatin1Char(';'), 2, 2), QStringLiteral("500"));
        // Once for the first build and once for the new layout after the dialog.
        QCOMPARE(vorbereitet, 2);
        QCOMPARE(v.Dokument()->MarginTop(), 2000);
        QCOMPARE(v.Dokument()->PageSetting(), 1);
        v.Dokument()->AllesSetzen();
        // Landscape A5 with larger margins holds fewer rows on a page, so the same list needs more
        // pages.
        QVERIFY(v.PageCount() > hoch);
        // A cancelled dialog changes nothing.
        s.erwarte(QStringLiteral("Seitenaufbau"), false);
        QVERIFY(!v.SeiteEinrichten());
        QCOMPARE(vorbereitet, 2);
    }

    void schliessen()
    {
        PreviewWindow v;
        QSignalSpy spy(&v, &PreviewWindow::SchliessenGewaehlt);
        v.Aktion(QStringLiteral("Ende"))->trigger();
        v.Aktion(QStringLiteral("Schliessen"))->trigger();
        // Both actions send the same signal. The window only reports the wish to close, and the
        // spy counts one signal for each.
        QCOMPARE(spy.count(), 2);
        const QStringList menues = {v.Menue()->actions().value(0)->text(), v.Menue()->actions().value(1)->text()};
        QCOMPARE(menues, (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Anzeige")}));
    }
};

QTEST_MAIN(TestVorschau)
#include "tst_vorschau.moc"
