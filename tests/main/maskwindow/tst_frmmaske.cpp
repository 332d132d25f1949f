// The mask window on a small members' database: header keys, pages, the standard mask, element
// settings and checks, the lock, the record commands and entry mode, searching, saving through
// the elements and the failures of saving. Every change is checked in the file.
#include "Maskendatenbank.h"

#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "C1Tab.h"
#include "DataControl.h"
#include "Eingabe.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "SSDBData.h"
#include "SSDBOptSet.h"
#include "TDBDate.h"
#include "TDBGrid.h"
#include "TDBNumber.h"
#include "tableview/F6Kopie.h"
#include "VSViewPort.h"
#include "maskwindow/MaskenElemente.h"
#include "maskwindow/frmMaske.h"
#include "reports/DruckVorschau.h"
#include "reports/MaskenfensterDruck.h"
#include "PreviewWindow.h"
#include "startup/Landeseinstellungen.h"
#include "startup/Symbolleiste.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kMaske = QString::fromUtf8(
    "ZT-Maske: Mitglieder\r\n"
    "SQL: SELECT * FROM Mitglieder ORDER BY Nr\r\n"
    "FunktionsleisteAnzeige: 3\r\n"
    "VideoleisteAnzeige: 1\r\n"
    "VideoleisteDatenfeld: Name\r\n"
    "FensterMitStatuszeile: 1\r\n"
    "EingabeGanzzahl: 0;Nr;Nummer;1500;100;1000;300\r\n"
    "EingabeText: 0;Name;Name|Name des Mitglieds;1500;500;3000;300\r\n"
    "EingabeText: 0;Ort;Ort;1500;900;3000;300\r\n"
    "EingabeGanzzahl: 0;Punkte;Punkte;1500;1300;1000;300\r\n"
    "EingabeZahl: 0;Beitrag;Beitrag;1500;1700;1000;300;0;;0;10;20;;;2\r\n"
    "EingabeDatum: 0;Eintritt;Eintritt;1500;2100;1500;300;0;;0;;;;;0\r\n"
    "EingabeCheckbox: 0;Aktiv;Aktiv|Zahlt Beitrag;1500;2500;2000;300\r\n"
    "EingabeOptionbox: 0;Anrede;Frau@Frau/Herr@Herr/Divers@D|Anrede;1500;2900;2000;900\r\n"
    "EingabeTextMemo: 0;Notiz;Notiz;1500;3900;3000;900\r\n");

// Both conditions must hold: the control is a T and it is bound to exactly this field. The first
// match in element order wins. A field shown by another kind of control gives nullptr, so T must
// fit the mask: Punkte is a TDBText in the standard mask and a TDBNumber in kMaske. Most callers
// use the result unchecked.
template <class T>
T* element(frmMaske* f, const char* feld)
{
    for (const MaskenSteuerelement& e : f->Elemente())
        if (auto* w = qobject_cast<T*>(e.Steuerelement); w && Bindung(w)->DataField() == QLatin1String(feld))
            return w;
    return nullptr;
}

// The same search through the common base of the inputs, for tests whose data row names the field,
// so that the control's kind is not known when the test is compiled.
EingabeRahmen* eingabeVon(frmMaske* f, const QString& datenfeld)
{
    for (const MaskenSteuerelement& m : f->Elemente())
        if (auto* w = qobject_cast<EingabeRahmen*>(m.Steuerelement); w && w->DataField() == datenfeld)
            return w;
    return nullptr;
}

// Reads the record set and not the control. Tests compare this with the element's text to tell
// whether the current record moved and whether the display followed. It needs an open record set,
// and kopfzeilen() shows a window that has none.
QString feld(frmMaske* f, const char* name) { return (*f->Recordset())[QLatin1String(name)].Value().toString(); }

// Types into the inner line edit with key events, so the input sees an edit as a user makes it.
// The old text is selected first and the first key replaces it. With an empty text no key is sent:
// the old text just stays selected, and the caller has to delete it.
void tippen(QWidget* w, const QString& text)
{
    QLineEdit* zeile = w->findChild<QLineEdit*>();
    // A failed QVERIFY returns from this helper only; the calling test goes on, though it is
    // already marked as failed.
    QVERIFY(zeile);
    zeile->setFocus();
    zeile->selectAll();
    QTest::keyClicks(zeile, text);
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and again around each data row, so
// every case starts with a new database and no window. The tests can therefore rely on the same
// three records: Adler (1), Berger (2) and Cordes (3).
class TestFrmMaske : public QObject {
    Q_OBJECT
    std::unique_ptr<Maskendatenbank> m_db;
    // Becomes null as soon as the window is destroyed, by the test or by the window itself. Tests
    // use it to ask whether the window is still open, and cleanup() can delete it in either case.
    QPointer<frmMaske> m_fenster;

    // Either a table name with an empty text, which gives the standard mask, or an empty name with
    // a mask text. Only the last window is remembered: a test that opens another one deletes the
    // first before, or keeps the second in a pointer of its own.
    frmMaske* oeffnen(const QString& tabelle, const QString& text)
    {
        m_fenster = MaskeOeffnen(tabelle, text);
        // Qt gives the keyboard focus only inside the active window; without this the focus checks
        // and the key events that depend on it would not work.
        QApplication::setActiveWindow(m_fenster);
        return m_fenster;
    }

private slots:
    void init()
    {
        // Set before the number formats and the window are built, so that whatever reads the
        // default locale finds German notation. The expected texts such as "12,5" depend on it.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ZahlenformateAufbauen();
        m_db = std::make_unique<Maskendatenbank>();
        // The flag is global and outlives a test. sperre() sets it for one of its rows, so it is
        // put back here before the next window opens.
        gDatenbankNurLesen = false;
    }
    void cleanup()
    {
        // The window goes before the database because its record set still works on it. Deleting a
        // null pointer does nothing, so a window that has closed itself needs no special case.
        delete m_fenster;
        m_db.reset();
        // The replacement for the search dialog is global too; an empty function takes away the
        // one suchen() put in.
        F3SuchdialogSetzen({});
    }

    // With a table name and no text the window makes its own mask from the table's fields.
    void standardmaske()
    {
        frmMaske* f = oeffnen(QStringLiteral("Mitglieder"), QString());
        QCOMPARE(f->windowTitle(), QStringLiteral("Standard-Maske Mitglieder"));
        QVERIFY(f->Virtuell());
        // The comparison is exact, including the leading space.
        QCOMPARE(f->AktuellesSql(), QStringLiteral(" SELECT * From [Mitglieder]"));
        // One element for each of the nine fields, in the order kMaske also uses: counted from
        // zero, Aktiv is 6 and Notiz is 8.
        QCOMPARE(f->Elemente().size(), 9);
        QCOMPARE(f->Elemente()[6].Typ, int(EingabeCheckbox));
        QCOMPARE(f->Elemente()[8].Typ, int(EingabeTextMemo));
        // At the first record; the counter cannot be changed; numbers in German notation.
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Adler"));
        QVERIFY(element<TDBText>(f, "Nr")->ReadOnly());
        // No decimals are set here, so the number appears as "12,5"; in kMaske, which asks for
        // two, the same value is shown as "12,50".
        QCOMPARE(element<TDBText>(f, "Beitrag")->Text(), QStringLiteral("12,5"));
        QCOMPARE(element<Mh3dCheck>(f, "Aktiv")->Value(), 1);
        QVERIFY(element<TDBText>(f, "Notiz")->MultiLine());
        // Without the key VideoleisteDatenfeld the navigator shows "1" for the first record. With
        // kMaske, which names the field Name, it shows the member's name.
        QCOMPARE(f->Navigator()->caption(), QStringLiteral("1"));
        // The standard mask keeps the window's own size; the page holds every element.
        QVERIFY(f->Viewport()->ScrollHeight() > 0);
        QVERIFY(f->Werkzeug(QStringLiteral("Neukopie"))->visible());
        QVERIFY(!f->Werkzeug(QStringLiteral("Vor"))->visible());
    }

    // Three windows are opened one after the other, and the first two are deleted by the test
    // because m_fenster can hold just one.
    void kopfzeilen()
    {
        // "virtuell" in any case; "Virtuell :" is no key and stays; Höhe before Virtuell acts
        // as for a window without viewport; "01" gives no status band.
        frmMaske* f = oeffnen(QString(), QStringLiteral("virtuell: 1\r\nVirtuell : 0\r\nHöhe: 3000\r\nSQL: SELECT * FROM Mitglieder\r\n"
                                                        "FensterMitStatuszeile: 01\r\nMaskenDruckOhneBeschriftung: 2\r\n"));
        // Had "Virtuell : 0" been read as the key, it would have come last and switched the
        // viewport off again.
        QVERIFY(f->Virtuell());
        // Höhe stands after virtuell here, so it sets the scroll height. The second window has the
        // two lines the other way round: its scroll height stays 0 and the frame takes the height
        // instead.
        QCOMPARE(f->Viewport()->ScrollHeight(), 3000.0);
        QVERIFY(!f->MitStatuszeile());
        QVERIFY(!f->Symbolleiste()->tool(kBandStatusleiste, kToolHilfstext));
        // This key accepts "2" as on, while "01" does not switch on the status band above: the two
        // keys read their values by different rules.
        QVERIFY(f->DruckOhneBeschriftung());
        delete f;

        f = oeffnen(QString(), QStringLiteral("Höhe: 3000\r\nVirtuell: 1\r\nSQL: SELECT * FROM Mitglieder\r\nFensterMitStatuszeile: 1\r\n"));
        QVERIFY(f->Virtuell());
        QCOMPARE(f->Viewport()->ScrollHeight(), 0.0);
        // At 96 dpi a pixel is 15 twips, so 3000 twips are 200 pixels. The check allows more, not
        // less.
        QVERIFY(f->Rahmen()->height() >= TwipsZuPixel(3000));
        QVERIFY(f->Symbolleiste()->tool(kBandStatusleiste, kToolHilfstext));
        delete f;

        // A record source that cannot be opened: said once, the window is built without records.
        Antwortskript skript;
        // The expectation must be in place before the window is opened, since the message box
        // comes up while oeffnen() is still running.
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Bei der Einstellung der Datenquelle ist ein Fehler aufgetreten!"));
        f = oeffnen(QString(), QStringLiteral("SQL: SELECT * FROM Gibtsnicht\r\nFunktionsleisteAnzeige: 1\r\nEingabeText: 0;Name;Name;0;0;900;300\r\n"));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // The elements are built all the same, but there is no record set, so feld() must not be
        // called on this window. Löschen is off because there is no record to act on.
        QVERIFY(!f->Recordset());
        QCOMPARE(f->Elemente().size(), 1);
        QVERIFY(!f->Werkzeug(QString::fromUtf8("Löschen"))->enabled());
    }

    // The page scrolls by 70 percent of the visible height in a large step and by 4 percent in a
    // small one. At 96 dpi a frame of 300 pixels is 4500 twips high, which gives 3150; 600 pixels
    // give 6300 and a small step of 360.
    void schriftUndScrollschritte()
    {
        frmMaske* f = oeffnen(QString(), QString::fromUtf8("Virtuell: 1\r\nSchriftgröße: 10\r\nVirtuelleHöhe: 20000\r\n") + kMaske);
        QCOMPARE(element<TDBText>(f, "Name")->font().pointSizeF(), 10.0);
        QVERIFY(!element<Mh3dCheck>(f, "Aktiv")->font().bold());
        QCOMPARE(f->Viewport()->ScrollHeight(), 20000.0);
        // Twice the height, twice the vertical steps.
        f->Rahmen()->resize(f->Rahmen()->width(), 300);
        // Lets pending resize and layout events run before the steps are read.
        QApplication::processEvents();
        const double seite = f->Viewport()->LargeChangeVert();
        // Uses the height the frame really took, not the 300 asked for. The tolerance of 15 twips
        // is one pixel at 96 dpi and covers rounding.
        QVERIFY2(std::abs(seite - PixelZuTwips(f->Rahmen()->height()) * 0.7) <= 15, qPrintable(QStringLiteral("%1 %2").arg(seite).arg(f->Rahmen()->height())));
        f->Rahmen()->resize(f->Rahmen()->width(), 600);
        QApplication::processEvents();
        QVERIFY(std::abs(f->Viewport()->LargeChangeVert() - 2 * seite) <= 15);
        QVERIFY(std::abs(f->Viewport()->SmallChangeVert() - PixelZuTwips(600) * 0.04) <= 15);
    }

    // Six element lines are read twice, first without tabs and then with two. Page 0 is the mask
    // itself and pages 1 and up are the tabs, so a line counts only if its page exists.
    // "EingabeTexte" is no known key and gives no element in either case.
    void seiten()
    {
        const QString elemente = QStringLiteral("EingabeText: 0;Name;A;0;0;900;300\r\nEingabeText: 1;Ort;B;0;0;900;300\r\n"
                                                "EingabeText: 2;Ort;C;0;0;900;300\r\nEingabeText: 3;Ort;D;0;0;900;300\r\n"
                                                "EingabeText: -1;Ort;E;0;0;900;300\r\nEingabeTexte: 0;Ort;F;0;0;900;300\r\n");
        frmMaske* f = oeffnen(QString(), QStringLiteral("SQL: SELECT * FROM Mitglieder\r\n") + elemente);
        // Without a Karteikarte line only page 0 exists: the lines for pages 1, 2, 3 and -1 are
        // dropped.
        QCOMPARE(f->Elemente().size(), 1);
        QVERIFY(f->Karteikarte()->isHidden());
        delete f;

        f = oeffnen(QString(), QStringLiteral("SQL: SELECT * FROM Mitglieder\r\nKarteikarte: 100;100;5000;3000;Adresse|Notizen\r\n") + elemente);
        QCOMPARE(f->Karteikarte()->NumTabs(), 2);
        QCOMPARE(f->Karteiseiten().size(), 2);
        // Two tabs make pages 0, 1 and 2 valid, which gives three elements; pages 3 and -1 are
        // still out of range.
        QCOMPARE(f->Elemente().size(), 3);
        // Mask pages count from 1 for the tabs and the list of tab pages from 0, so page 1 is
        // entry 0. The element is a child of its tab page, which shows and hides it.
        QCOMPARE(f->Elemente()[1].Steuerelement->parentWidget(), f->Karteiseiten()[0]);
        QCOMPARE(f->Elemente()[2].Steuerelement->parentWidget(), f->Karteiseiten()[1]);
        // The walker of the mask print: kind, place, label, page, value, in line order.
        const QList<MaskenElementInfo> info = MaskenElementeAufzaehlen(*f);
        QCOMPARE(info.size(), 3);
        QCOMPARE(info[0].Art, QStringLiteral("EingabeText"));
        QCOMPARE(info[1].Seite, 1);
        QCOMPARE(info[2].Seitentitel, QStringLiteral("Notizen"));
        QCOMPARE(info[0].Beschriftung, QStringLiteral("A"));
        QCOMPARE(info[0].Wert, QStringLiteral("Adler"));
        // The place comes back in the numbers of the mask line, not in pixels.
        QCOMPARE(info[0].Platz, QRectF(0, 0, 900, 300));
    }

    // Checks what an element takes from its mask line and what it takes from the database field:
    // decimals, caption and rows come from the line, the text length and the lock on the counter
    // do not stand there.
    void elementeinstellungen()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        // Decimals "2" take entry 5 of the number formats; "10" names none and keeps the input's.
        QCOMPARE(element<TDBNumber>(f, "Beitrag")->Format(), gZahlenformate.value(5));
        delete f;
        // replace() works on a copy, so kMaske stays as it is. The piece "10;20;;;2" occurs only
        // in the Beitrag line.
        f = oeffnen(QString(), QString(kMaske).replace(QStringLiteral("10;20;;;2"), QStringLiteral("10;20;;;10")));
        // A newly made TDBNumber supplies the expected default, so the test does not have to spell
        // the format out.
        QCOMPARE(element<TDBNumber>(f, "Beitrag")->Format(), TDBNumber().Format());
        QCOMPARE(element<TDBNumber>(f, "Punkte")->Format(), gZahlenformate.value(1));
        QCOMPARE(element<TDBText>(f, "Name")->MaxLength(), 50);
        QCOMPARE(element<TDBText>(f, "Notiz")->MaxLength(), 0);
        QVERIFY(element<TDBNumber>(f, "Nr")->ReadOnly());           // counter
        QVERIFY(!element<TDBDate>(f, "Eintritt")->ReadOnly());
        // The check box shows its caption, the page no label; the option set its rows.
        Mh3dCheck* aktiv = element<Mh3dCheck>(f, "Aktiv");
        QCOMPARE(aktiv->Caption(), QStringLiteral("Aktiv"));
        QCOMPARE(f->Hauptseite()->Beschriftung(aktiv), QString());
        SSDBOptSet* anrede = element<SSDBOptSet>(f, "Anrede");
        QCOMPARE(anrede->ButtonsCount(), 3);
        // The third row is "Divers@D": the part behind "@" is the data value. In the two other
        // rows caption and value are the same word.
        QCOMPARE(anrede->ButtonValue(2), QStringLiteral("D"));
        QCOMPARE(anrede->IndexSelected(), 0);
        QCOMPARE(f->Hauptseite()->Beschriftung(element<TDBText>(f, "Ort")), QStringLiteral("Ort"));
        // The first element is the counter, although it is read-only: being locked does not take
        // an element out of this choice.
        QCOMPARE(f->ErstesElement(), static_cast<QWidget*>(element<TDBNumber>(f, "Nr")));
    }

    // The help text has three sources: the part behind "|" in the label if there is one, else
    // "Eingabe" with the field name, or "Anzeige" with the field name when the element is
    // read-only, as the counter is.
    void statustext()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        // This tool exists only in a window with a status band, which kMaske asks for with
        // FensterMitStatuszeile: 1.
        ABTool* band = f->Symbolleiste()->tool(kBandStatusleiste, kToolHilfstext);
        QVERIFY(band);
        element<TDBText>(f, "Name")->Zeile()->setFocus();
        // The QTRY form keeps the event loop running until the text is right or the time is up, so
        // the caption may follow the focus with a delay.
        QTRY_COMPARE(band->caption(), QStringLiteral("Name des Mitglieds"));
        element<TDBText>(f, "Ort")->Zeile()->setFocus();
        QTRY_COMPARE(band->caption(), QStringLiteral("Eingabe Datenfeld: Ort"));
        element<TDBNumber>(f, "Nr")->Zeile()->setFocus();
        QTRY_COMPARE(band->caption(), QStringLiteral("Anzeige Datenfeld: Nr"));
        element<Mh3dCheck>(f, "Aktiv")->setFocus();
        QTRY_COMPARE(band->caption(), QStringLiteral("Zahlt Beitrag"));
    }

    // The first half tries to leave the record with 25 in a field limited to 10 to 20: one
    // message, no move, nothing written. The second half corrects the value and sees the record
    // saved by the same move.
    void bereichUndLeeresDatum()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        TDBNumber* beitrag = element<TDBNumber>(f, "Beitrag");
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Minimalwert: 10\nMaximalwert: 20\n\nBitte korrigieren Sie die Eingabe."));
        tippen(beitrag, QStringLiteral("25"));
        // MoveNext() reports the refusal as false. The range is checked on the way out of the
        // record, before anything is written.
        QVERIFY(!f->Data1()->MoveNext());
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // The focus may sit on the input itself or on its inner line edit, and isAncestorOf() does
        // not count the widget as its own ancestor, hence the two conditions.
        QVERIFY(beitrag->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == beitrag);
        QCOMPARE(feld(f, "Name"), QStringLiteral("Adler"));
        // The file's values are read as plain text with a decimal point, whatever the locale shows
        // on the screen.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Beitrag FROM Mitglieder WHERE Nr = 1")), QStringLiteral("12.5"));
        // 15 lies between the bounds, so the move further down can go through and the date is the
        // only thing left to test.
        tippen(beitrag, QStringLiteral("15"));
        // A date that may not be empty: the clearing key does nothing.
        TDBDate* eintritt = element<TDBDate>(f, "Eintritt");
        QVERIFY(eintritt->ClearKey().isEmpty());
        eintritt->Zeile()->setFocus();
        QTest::keyClick(eintritt->Zeile(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(!eintritt->ValueIsNull());
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Beitrag FROM Mitglieder WHERE Nr = 1")), QStringLiteral("15.0"));
        // Compares the beginning only, so a time behind the date does not matter.
        QVERIFY(m_db->wert(QStringLiteral("SELECT Eintritt FROM Mitglieder WHERE Nr = 1")).startsWith(QStringLiteral("2020-03-01")));
    }

    // A text that reads as no date or number is neither thrown away nor stored: the input says
    // so, keeps the text and the focus, and the record is neither left nor saved.
    void unlesbareEingabe_data()
    {
        // A row gives the field, the text typed, whether the input is first left with Tab or the
        // tool Vor is clicked at once, and the message expected. Some rows give only its last
        // line, so the expected text is compared as a part of the message.
        QTest::addColumn<QString>("datenfeld");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("erstTab");
        QTest::addColumn<QString>("meldung");
        // The text has the form of a date, but February has no 31st day.
        QTest::newRow("Datum, Tab") << "Eintritt" << "31.02.1980" << true << "kein gültiges Datum!\n\nFeld: Eintritt\nEingabe: 31.02.1980";
        QTest::newRow("Datum, gleich Vor") << "Eintritt" << "32.13." << false << "Eingabe: 32.13.";
        // Two decimal commas make no number.
        QTest::newRow("Zahl, Tab") << "Beitrag" << "1,2,3" << true << "keine gültige Zahl!\n\nFeld: Beitrag\nEingabe: 1,2,3";
        QTest::newRow("Zahl, gleich Vor") << "Beitrag" << "1,2,3" << false << "Eingabe: 1,2,3";
    }
    void unlesbareEingabe()
    {
        QFETCH(QString, datenfeld);
        QFETCH(QString, text);
        QFETCH(bool, erstTab);
        QFETCH(QString, meldung);
        frmMaske* f = oeffnen(QString(), kMaske);
        EingabeRahmen* e = eingabeVon(f, datenfeld);
        QVERIFY(e);
        const QString sql = QStringLiteral("SELECT %1 FROM Mitglieder WHERE Nr = 1").arg(datenfeld);
        // Read before typing, so the check further down shows that the file did not change,
        // whatever value it held.
        const QString vorher = m_db->wert(sql);
        // The widget of the tool, so that Vor can be pressed with a real mouse click. Other tests
        // call the tool's handler directly and skip that step.
        QWidget* vor = f->Symbolleiste()->widgetForTool(f->Werkzeug(QStringLiteral("Vor")));
        QVERIFY(vor);
        tippen(e, text);
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, meldung);
            if (erstTab)
                QTest::keyClick(e->Zeile(), Qt::Key_Tab);
            else
                QTest::mouseClick(vor, Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        // The text must still be there exactly as typed, neither reformatted nor replaced by the
        // stored value.
        QCOMPARE(e->Text(), text);
        QVERIFY(e->isAncestorOf(QApplication::focusWidget()));
        if (erstTab) {
            // Still refused when the user goes on anyway: said again, nothing moves.
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, meldung);
            QTest::mouseClick(vor, Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        // Record set and display are both checked: neither may have gone on to Berger.
        QCOMPARE(feld(f, "Name"), QStringLiteral("Adler"));
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Adler"));
        QCOMPARE(m_db->wert(sql), vorher);
        // Corrected, the record is saved and left.
        tippen(e, datenfeld == QLatin1String("Eintritt") ? QStringLiteral("28.02.1980") : QStringLiteral("12,5"));
        QTest::mouseClick(vor, Qt::LeftButton);
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Berger"));
        QVERIFY(m_db->wert(sql).startsWith(datenfeld == QLatin1String("Eintritt") ? QStringLiteral("1980-02-28") : QStringLiteral("12.5")));
    }

    // A text element on a number field (every number of a standard mask is one) takes any text;
    // one the field cannot hold is refused when the record is saved, with a message that names
    // the element by its label and what was typed. The text stays there, with the focus.
    void umwandlungsfehlerNenntDasFeld_data()
    {
        // An empty mask text stands for the standard mask, where Punkte is a text element from the
        // start.
        QTest::addColumn<QString>("maske");
        QTest::addColumn<QString>("feldname");
        QTest::newRow("Standard-Maske") << QString() << "Punkte";
        // This row turns the whole-number line into a text element with a label of its own. The
        // message then shows the label and adds the data field in brackets; when both are the same
        // word, as in the first row, the word stands alone.
        QTest::newRow("Beschriftung anders als das Feld")
            << QString(kMaske).replace(QStringLiteral("EingabeGanzzahl: 0;Punkte;Punkte;"), QStringLiteral("EingabeText: 0;Punkte;Mitgliedspunkte;"))
            << "Mitgliedspunkte (Datenfeld: Punkte)";
    }
    void umwandlungsfehlerNenntDasFeld()
    {
        QFETCH(QString, maske);
        QFETCH(QString, feldname);
        // Table name and mask text exclude each other here: exactly one of the two is filled.
        frmMaske* f = oeffnen(maske.isEmpty() ? QStringLiteral("Mitglieder") : QString(), maske);
        TDBText* punkte = element<TDBText>(f, "Punkte");
        QVERIFY(punkte);
        const QString vorher = m_db->wert(QStringLiteral("SELECT Punkte FROM Mitglieder WHERE Nr = 1"));
        tippen(punkte, QStringLiteral("abc"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK,
                           QStringLiteral("Fehler: 3421\nBeschreibung: Datentypkonvertierungsfehler im Feld 'Punkte'.\n\nFeld: ") + feldname +
                               QStringLiteral("\nEingabe: abc"));
            SSDBData* nav = f->Navigator();
            // The navigator is one widget with its buttons as areas inside it, so the click has to
            // be aimed at the middle of the area for "next".
            QTest::mouseClick(nav, Qt::LeftButton, {}, nav->buttonRect(SSDBData::ButtonNext).center());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(punkte->Text(), QStringLiteral("abc"));
        QVERIFY(punkte->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == punkte);
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Adler"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Punkte FROM Mitglieder WHERE Nr = 1")), vorher);
    }

    // F6 takes a value from the list of the field's values as if it had been typed: it stays
    // when the element is left and is stored with the record; the list shows the field's format.
    // A locked element shows no list and takes nothing.
    void werteliste_data()
    {
        // The same value in three forms: as picked from the list, as shown after the element was
        // left, and as stored. For the amount these are "12,5", "12,50" and "12.5".
        QTest::addColumn<QString>("datenfeld");
        QTest::addColumn<QString>("gewaehlt");
        QTest::addColumn<QString>("angezeigt");
        QTest::addColumn<QString>("gespeichert");
        QTest::newRow("Datum") << "Eintritt" << "15.06.2021" << "15.06.2021" << "2021-06-15";
        QTest::newRow("Zahl") << "Beitrag" << "12,5" << "12,50" << "12.5";
        QTest::newRow("Text") << "Ort" << "Köln" << "Köln" << "Köln";
    }
    void werteliste()
    {
        QFETCH(QString, datenfeld);
        QFETCH(QString, gewaehlt);
        QFETCH(QString, angezeigt);
        QFETCH(QString, gespeichert);
        // Cordes (no date, no amount, Bonn) takes the value of another record.
        frmMaske* f = oeffnen(QString(), kMaske);
        // The last record is Nr 3, the one the query on the file asks for further down.
        QVERIFY(f->Data1()->MoveLast());
        EingabeRahmen* e = eingabeVon(f, datenfeld);
        QVERIFY(e);
        QStringList gezeigt;
        QTimer warten;
        warten.setInterval(10);
        // The list is a modal dialog, so the key click that opens it does not return before it is
        // closed. The timer fires inside the dialog's own event loop and plays the user there. It
        // keeps ticking until the dialog is visible.
        connect(&warten, &QTimer::timeout, this, [&] {
            auto* l = qobject_cast<F6Kopie*>(QApplication::activeModalWidget());
            if (!l || !l->isVisible())
                return;
            // Stopped before anything is done in the list, so the handler cannot start a second
            // time while it is at work.
            warten.stop();
            TDBGrid* g = l->Grid();
            // Collects one text for each position, so an index in gezeigt is also the position of
            // that row in the list.
            for (qint64 i = 0; i < g->ApproxCount(); ++i)
                gezeigt << g->columns()[0]->CellText(g->LesezeichenVonPosition(i));
            QVERIFY(g->setBookmark(g->LesezeichenVonPosition(gezeigt.indexOf(gewaehlt))));
            QTest::keyClick(g, Qt::Key_Return);
        });
        warten.start();
        e->Zeile()->setFocus();
        QTest::keyClick(e->Zeile(), Qt::Key_F6);
        // By now the dialog is closed and the texts are collected. On failure the message prints
        // the whole list.
        QVERIFY2(gezeigt.contains(gewaehlt), qPrintable(gezeigt.join(QLatin1Char('|'))));
        QTest::keyClick(e->Zeile(), Qt::Key_Tab);
        QCOMPARE(e->Text(), angezeigt);
        // Leaving the record is what saves it. The click goes to the previous record, as there is
        // none behind the last.
        QTest::mouseClick(f->Symbolleiste()->widgetForTool(f->Werkzeug(QString::fromUtf8("Zurück"))), Qt::LeftButton);
        // Cut to the length of the expected text: "2021-06-15" is ten characters, and a time
        // behind it is ignored.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT %1 FROM Mitglieder WHERE Nr = 3").arg(datenfeld)).left(gespeichert.size()), gespeichert);

        // The counter is locked: no list, nothing taken.
        TDBNumber* nr = element<TDBNumber>(f, "Nr");
        warten.start();
        nr->Zeile()->setFocus();
        QTest::keyClick(nr->Zeile(), Qt::Key_F6);
        // The handler stops the timer only when it finds the list. A list would have run its own
        // event loop with the timer in it, so a timer still active means that no list came up.
        QVERIFY(warten.isActive());
        warten.stop();
        QVERIFY(!nr->DataChanged());
    }

    void auswahlelementeSpeichern()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        // An option set stores the data value of the button chosen.
        element<SSDBOptSet>(f, "Anrede")->Button(2)->click();
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Anrede FROM Mitglieder WHERE Nr = 1")), QStringLiteral("D"));
        // The third record's Yes/No field holds no value: grey, and left unwritten while untouched.
        QVERIFY(f->Data1()->MoveLast());
        Mh3dCheck* aktiv = element<Mh3dCheck>(f, "Aktiv");
        // The check box has three states: 0, 1 and 2, where 2 is the grey one for a field without
        // a value.
        QCOMPARE(aktiv->Value(), 2);
        // Another field is changed so that the record really is saved; otherwise the untouched
        // check box would prove nothing.
        tippen(element<TDBText>(f, "Ort"), QStringLiteral("Bad Honnef"));
        QVERIFY(f->Data1()->MoveFirst());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Mitglieder WHERE Nr = 3")), QStringLiteral("Bad Honnef"));
        // "<Null>" is the text the test database gives for a field without a value, which keeps it
        // apart from an empty text.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Aktiv FROM Mitglieder WHERE Nr = 3")), QStringLiteral("<Null>"));
        // A click makes it checked, never grey.
        QVERIFY(f->Data1()->MoveLast());
        // Aims near the left edge at half height.
        QTest::mouseClick(aktiv, Qt::LeftButton, {}, QPoint(8, aktiv->height() / 2));
        QCOMPARE(aktiv->Value(), 1);
        QVERIFY(f->Data1()->MoveFirst());
        // Asks only for a value that is neither Null nor 0, so the test does not depend on the
        // number used for "yes".
        QVERIFY(m_db->wert(QStringLiteral("SELECT Aktiv FROM Mitglieder WHERE Nr = 3")) != QStringLiteral("<Null>"));
        QVERIFY(m_db->wert(QStringLiteral("SELECT Aktiv FROM Mitglieder WHERE Nr = 3")) != QStringLiteral("0"));
        // An emptied number writes Null.
        tippen(element<TDBNumber>(f, "Punkte"), QString());
        QTest::keyClick(element<TDBNumber>(f, "Punkte")->Zeile(), Qt::Key_Backspace);
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Punkte FROM Mitglieder WHERE Nr = 1")), QStringLiteral("<Null>"));
    }

    // Two ways to the same lock: the key in the mask, or the global flag for a database that may
    // only be read.
    void sperre_data()
    {
        QTest::addColumn<bool>("nurLesen");
        QTest::newRow("Editiersperre") << false;
        QTest::newRow("schreibgeschützte Datenbank") << true;
    }
    void sperre()
    {
        QFETCH(bool, nurLesen);
        // Set before the window is opened, since the lock is part of how the window is built.
        gDatenbankNurLesen = nurLesen;
        // The read-only row leaves the key out, so the lock can only come from the flag.
        frmMaske* f = oeffnen(QString(), nurLesen ? kMaske : QStringLiteral("Editiersperre: 1\r\n") + kMaske);
        QVERIFY(f->Editiersperre());
        QVERIFY(!element<TDBText>(f, "Name")->isEnabled());
        QVERIFY(!element<Mh3dCheck>(f, "Aktiv")->isEnabled());
        for (const char* t : {"Neu", "Neukopie", "Löschen"})
            QVERIFY(!f->Werkzeug(QString::fromUtf8(t))->visible());
        QVERIFY(!f->Navigator()->buttonVisible(SSDBData::ButtonAddNew));
        QVERIFY(!f->Navigator()->buttonVisible(SSDBData::ButtonDelete));
        // The signal is sent as a click on the navigator would send it. Browsing has to go on
        // working in a locked mask.
        emit f->Navigator()->MoveNext();
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Berger"));
        // Calls the handler directly, past the hidden tool. The count stays at 3, so the command
        // itself respects the lock and does not rely on the tool being out of reach.
        f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Mitglieder")), QStringLiteral("3"));
    }

    void blaetternUndLoeschen()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        // Already at the first record: the command stays there, with no message and no empty
        // record.
        f->ActiveBar21_ToolClick(QString::fromUtf8("Zurück"));
        QCOMPARE(feld(f, "Name"), QStringLiteral("Adler"));
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        // From Adler the three steps lead to Berger, to Cordes and then no further: the last
        // record stays current.
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QCOMPARE(feld(f, "Name"), QStringLiteral("Cordes"));
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Cordes"));
        // Another record: the one before it becomes current. No question is asked.
        f->Data1()->MovePrevious();
        f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
        QCOMPARE(feld(f, "Name"), QStringLiteral("Adler"));
        // The first: the next one, now first.
        f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
        QCOMPARE(feld(f, "Name"), QStringLiteral("Cordes"));
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Cordes"));
        // The only one: the tools that need records are off.
        f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Mitglieder")), QStringLiteral("0"));
        QVERIFY(!f->Werkzeug(QStringLiteral("Vor"))->enabled());
        QVERIFY(!f->Werkzeug(QString::fromUtf8("Löschen"))->enabled());
        QVERIFY(f->Werkzeug(QStringLiteral("Neu"))->enabled());
        // Without a record the elements are emptied and do not go on showing Cordes.
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QString());
    }

    // The mask print saves the record first, then shows the mask in the print preview.
    void maskendruck()
    {
        // Has to come before the print command, which relies on the services registered here.
        DruckdiensteAnmelden();
        frmMaske* f = oeffnen(QString(), kMaske);
        tippen(element<TDBText>(f, "Ort"), QStringLiteral("Euskirchen"));
        // Stays at -1 if no preview appears, which the comparison below then reports.
        int seiten = -1;
        QTimer warten;
        warten.setInterval(10);
        // The preview is modal and holds up the tool's handler, so the timer looks for it, reads
        // the page count and closes it. Without the close the call below would not return.
        connect(&warten, &QTimer::timeout, this, [&] {
            auto* d = qobject_cast<DruckVorschau*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            warten.stop();
            // The pages may be ready later than the window is visible, so this waits for them. It
            // runs the event loop, which is why the timer is stopped first.
            QTRY_VERIFY(d->Vorschau()->PageCount() > 0);
            seiten = d->Vorschau()->PageCount();
            d->close();
        });
        warten.start();
        f->ActiveBar21_ToolClick(QStringLiteral("DruckenMaske"));
        QCOMPARE(seiten, 1);
        // No record was left here, so the save comes from the print command itself.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Mitglieder WHERE Nr = 1")), QStringLiteral("Euskirchen"));
        QVERIFY(m_fenster);
    }

    // Bookmarks are shown by the member's name and keep the order in which they were set.
    void lesezeichen()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        emit f->Navigator()->BookmarkSet();
        f->Data1()->MoveLast();
        emit f->Navigator()->BookmarkSet();
        // Set twice on Cordes: a record has one bookmark, so the list still holds two.
        emit f->Navigator()->BookmarkSet();
        QCOMPARE(f->Lesezeichen(), QStringList({QStringLiteral("Adler"), QStringLiteral("Cordes")}));
        QVERIFY(f->LesezeichenAnspringen(0));
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Adler"));
        // A record deleted since: its bookmark goes, the record stays where it was.
        f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
        QCOMPARE(feld(f, "Name"), QStringLiteral("Berger"));
        // The jump reports false, and that failed jump is also what takes the dead entry out of
        // the list.
        QVERIFY(!f->LesezeichenAnspringen(0));
        QCOMPARE(f->Lesezeichen(), QStringList({QStringLiteral("Cordes")}));
        QCOMPARE(feld(f, "Name"), QStringLiteral("Berger"));
        // Berger has no bookmark, so nothing is removed. Deleting acts on the current record,
        // which is why the test first jumps to Cordes before it tries again.
        emit f->Navigator()->BookmarkDelete();
        QCOMPARE(f->Lesezeichen().size(), 1);
        QVERIFY(f->LesezeichenAnspringen(0));
        emit f->Navigator()->BookmarkDelete();
        QVERIFY(f->Lesezeichen().isEmpty());
    }

    // One tool does two jobs: Neu starts entry mode and, now called Speichern, saves the record
    // and ends it. The name "Neu" by which the tool is called stays the same while its caption
    // changes.
    void neuerDatensatz()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        ABTool* neu = f->Werkzeug(QStringLiteral("Neu"));
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QCOMPARE(neu->caption(), QStringLiteral("Speichern"));
        QCOMPARE(f->Werkzeug(QString::fromUtf8("Schließen"))->caption(), QStringLiteral("Abbruch"));
        QVERIFY(!f->Werkzeug(QString::fromUtf8("Löschen"))->visible());
        QVERIFY(f->Eingabemodus());
        // Without the required name the save fails: said, and entry mode stays.
        tippen(element<TDBText>(f, "Ort"), QStringLiteral("Bonn"));
        {
            Antwortskript skript;
            // Only the fixed start of the message is given; the reason behind "Fehler: " comes
            // from the database.
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Aktualisieren der Daten!\n\nFehler: "));
            f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(neu->caption(), QStringLiteral("Speichern"));
        QVERIFY(f->Eingabemodus());
        // A refused save must not cost the user what was typed.
        QCOMPARE(element<TDBText>(f, "Ort")->Text(), QStringLiteral("Bonn"));
        // Corrected, it is saved and becomes current.
        tippen(element<TDBText>(f, "Name"), QStringLiteral("Dietz"));
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QCOMPARE(neu->caption(), QStringLiteral("Neu"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Mitglieder WHERE Name = 'Dietz'")), QStringLiteral("Bonn"));
        QCOMPARE(feld(f, "Name"), QStringLiteral("Dietz"));
        // Esc cancels a new record.
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        tippen(element<TDBText>(f, "Name"), QStringLiteral("Ebert"));
        QTest::keyClick(element<TDBText>(f, "Name")->Zeile(), Qt::Key_Escape);
        QCOMPARE(neu->caption(), QStringLiteral("Neu"));
        QVERIFY(!f->Eingabemodus());
        // Three records and Dietz make four; Ebert was dropped.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Mitglieder")), QStringLiteral("4"));
        // In entry mode Esc ends only the entry. While browsing it closes the window, as tasten()
        // checks.
        QVERIFY(m_fenster);
    }

    void neukopie()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        // Berger, because the record has values in the fields that are compared below.
        f->Data1()->MoveNext();
        f->ActiveBar21_ToolClick(QStringLiteral("Neukopie"));
        QVERIFY(f->Eingabemodus());
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Berger"));
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QVERIFY(!f->Eingabemodus());
        // The original and its copy: both must match in name, place and points.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Mitglieder WHERE Name = 'Berger' AND Ort = 'Köln' AND Punkte = 20")),
                 QStringLiteral("2"));
        // The counter is not copied; the new record gets the next number, 4.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Max(Nr) FROM Mitglieder")), QStringLiteral("4"));
        QCOMPARE(feld(f, "Nr"), QStringLiteral("4"));
    }

    // After a save the elements show the stored record: the new record's counter at once, and
    // what another window stored in the fields this one did not change.
    void nachDemSpeichernDerGespeicherteDatensatz()
    {
        frmMaske* a = oeffnen(QString(), kMaske);
        TDBNumber* nr = element<TDBNumber>(a, "Nr");
        QTest::mouseClick(a->Symbolleiste()->widgetForTool(a->Werkzeug(QStringLiteral("Neu"))), Qt::LeftButton);
        QVERIFY(a->Eingabemodus());
        // The new record has no number until it is stored.
        QCOMPARE(nr->Text(), QString());
        tippen(element<TDBText>(a, "Name"), QStringLiteral("Dietz"));
        QTest::mouseClick(a->Symbolleiste()->widgetForTool(a->Werkzeug(QStringLiteral("Neu"))), Qt::LeftButton);
        QVERIFY(!a->Eingabemodus());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Nr FROM Mitglieder WHERE Name = 'Dietz'")), QStringLiteral("4"));
        QCOMPARE(nr->Text(), QStringLiteral("4"));
        QCOMPARE(a->Navigator()->caption(), QStringLiteral("Dietz"));

        // A second window on the same record stores another Ort; the first saves its Name
        // with the navigator's tick and then shows the Ort as stored.
        QPointer<frmMaske> b = MaskeOeffnen(QString(), kMaske);
        QVERIFY(b->Data1()->MoveLast());
        QApplication::setActiveWindow(b);
        tippen(element<TDBText>(b, "Ort"), QStringLiteral("Siegburg"));
        // The tick saves the record without leaving it, so the same record can be looked at
        // afterwards.
        QTest::mouseClick(b->Navigator(), Qt::LeftButton, {}, b->Navigator()->buttonRect(SSDBData::ButtonUpdate).center());
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Mitglieder WHERE Nr = 4")), QStringLiteral("Siegburg"));
        QApplication::setActiveWindow(a);
        tippen(element<TDBText>(a, "Name"), QStringLiteral("Dietzel"));
        QTest::mouseClick(a->Navigator(), Qt::LeftButton, {}, a->Navigator()->buttonRect(SSDBData::ButtonUpdate).center());
        // The first window changed only Name. Had it written all its fields, the Ort from the
        // second window would be lost.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Name || '/' || Ort FROM Mitglieder WHERE Nr = 4")), QStringLiteral("Dietzel/Siegburg"));
        QCOMPARE(element<TDBText>(a, "Ort")->Text(), QStringLiteral("Siegburg"));

        // Activated again, a window shows what the other one stored since.
        QApplication::setActiveWindow(b);
        QCOMPARE(element<TDBText>(b, "Name")->Text(), QStringLiteral("Dietzel"));
        tippen(element<TDBText>(b, "Ort"), QStringLiteral("Troisdorf"));
        // Saved without a click, as the subject here is what the other window shows on activation.
        QVERIFY(b->Data1()->Speichern());
        QApplication::setActiveWindow(a);
        QCOMPARE(element<TDBText>(a, "Ort")->Text(), QStringLiteral("Troisdorf"));
        delete b;
    }

    // Another window stored the record since this one read it: the save asks. Nein takes the
    // stored record, Abbrechen keeps the typed value and stays, Ja writes it over the other one.
    void schreibkonflikt_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::newRow("Nein") << int(vbNo);
        QTest::newRow("Abbrechen") << int(vbCancel);
        QTest::newRow("Ja") << int(vbYes);
    }
    void schreibkonflikt()
    {
        QFETCH(int, antwort);
        frmMaske* a = oeffnen(QString(), kMaske);
        // Both windows have read record 1 before either of them saves; the conflict depends on
        // that.
        QPointer<frmMaske> b = MaskeOeffnen(QString(), kMaske);
        QApplication::setActiveWindow(b);
        tippen(element<TDBText>(b, "Ort"), QStringLiteral("Siegburg"));
        QVERIFY(b->Data1()->Speichern());
        // The first window is not activated again at this point: as the test before shows,
        // activation brings in what another window stored, and then the two versions might no
        // longer differ.
        tippen(element<TDBText>(a, "Ort"), QStringLiteral("Troisdorf"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), antwort, QStringLiteral("Der Datensatz wurde geändert, seit er gelesen wurde"));
            QTest::mouseClick(a->Symbolleiste()->widgetForTool(a->Werkzeug(QStringLiteral("Vor"))), Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        const QString gespeichert = m_db->wert(QStringLiteral("SELECT Ort FROM Mitglieder WHERE Nr = 1"));
        // Ja completes the save and with it the move to Berger. With the two other answers Vor is
        // given up, and the window stays on Adler.
        if (antwort == vbYes) {
            QCOMPARE(gespeichert, QStringLiteral("Troisdorf"));
            QCOMPARE(feld(a, "Name"), QStringLiteral("Berger"));
        } else {
            QCOMPARE(gespeichert, QStringLiteral("Siegburg"));
            QCOMPARE(feld(a, "Name"), QStringLiteral("Adler"));
            // After Nein the element shows the other window's value; after Abbrechen it still
            // shows what was typed.
            QCOMPARE(element<TDBText>(a, "Ort")->Text(), antwort == vbNo ? QStringLiteral("Siegburg") : QStringLiteral("Troisdorf"));
        }
        delete b;
    }

    // A Neukopie copy holds data: leaving it or closing the window stores it, as a typed new
    // record is stored; Esc drops it.
    void neukopieWirdBeimVerlassenGespeichert_data()
    {
        // 0 leaves the copy with the navigator, 1 closes the window, 2 presses Esc.
        QTest::addColumn<int>("weg");
        QTest::newRow("Navigator weiter") << 0;
        QTest::newRow("Fenster schließen") << 1;
        QTest::newRow("Esc verwirft") << 2;
    }
    void neukopieWirdBeimVerlassenGespeichert()
    {
        QFETCH(int, weg);
        frmMaske* f = oeffnen(QString(), kMaske);
        QVERIFY(f->Data1()->MoveNext());
        QTest::mouseClick(f->Symbolleiste()->widgetForTool(f->Werkzeug(QStringLiteral("Neukopie"))), Qt::LeftButton);
        QVERIFY(f->Eingabemodus());
        // Already in entry mode the caption names the copied record, so the copy counts as filled
        // before anything is typed.
        QCOMPARE(f->Navigator()->caption(), QStringLiteral("Berger"));
        if (weg == 0) {
            QTest::mouseClick(f->Navigator(), Qt::LeftButton, {}, f->Navigator()->buttonRect(SSDBData::ButtonNext).center());
            QVERIFY(!f->Eingabemodus());
            QCOMPARE(element<TDBNumber>(f, "Nr")->Text(), QStringLiteral("4"));
        } else if (weg == 1) {
            f->Rahmen()->close();
            // The window destroys itself after closing, perhaps not before the event loop runs.
            // From here on f must not be used; the check below asks the database only.
            QTRY_VERIFY(!m_fenster);
        } else {
            element<TDBText>(f, "Name")->Zeile()->setFocus();
            QTest::keyClick(element<TDBText>(f, "Name")->Zeile(), Qt::Key_Escape);
            QVERIFY(!f->Eingabemodus());
            QVERIFY(m_fenster);
        }
        // Berger and the stored copy make two; after Esc only the original is left.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Count(*) FROM Mitglieder WHERE Name = 'Berger' AND Ort = 'Köln' AND Punkte = 20")),
                 weg == 2 ? QStringLiteral("1") : QStringLiteral("2"));
    }

    void suchen()
    {
        // Turned round, the records run Cordes, Berger, Adler. The order must survive the search,
        // which the default order would not show as clearly.
        frmMaske* f = oeffnen(QString(), QString(kMaske).replace(QStringLiteral("ORDER BY Nr"), QStringLiteral("ORDER BY Nr DESC")));
        // Takes the place of the search dialog: the function fills in the status as a user's
        // choice would, so no dialog has to be operated.
        F3SuchdialogSetzen([](SuchStatus& s, dao::Recordset&) {
            s.Aktion = true;
            s.SuchArt = 1;
            s.Bedingung = QStringLiteral("Ort = 'Bonn'");
        });
        f->ActiveBar21_ToolClick(QStringLiteral("Suchen"));
        QVERIFY(f->AktuellesSql().contains(QStringLiteral("ORDER BY Nr DESC")));
        QCOMPARE(feld(f, "Name"), QStringLiteral("Cordes"));
        QCOMPARE(element<TDBText>(f, "Name")->Text(), QStringLiteral("Cordes"));
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        // Bonn matches Cordes and Adler. One step goes from the first to the second and passes
        // over Berger, so the condition is really in force.
        QCOMPARE(feld(f, "Name"), QStringLiteral("Adler"));
        // A condition the database refuses: said, and the records stay as they were.
        F3SuchdialogSetzen([](SuchStatus& s, dao::Recordset&) {
            s.Aktion = true;
            s.SuchArt = 1;
            // Unknown field and an open bracket: the database cannot run this.
            s.Bedingung = QStringLiteral("Gibtsnicht = 1 AND (");
        });
        const QString vorher = f->AktuellesSql();
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Bei der Umsetzung der Suchbedingung ist ein Fehler aufgetreten!"));
        f->ActiveBar21_ToolClick(QStringLiteral("Suchen"));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(f->AktuellesSql(), vorher);
        // Still on Adler, the second hit of the first search, so not even the position was lost.
        QCOMPARE(feld(f, "Name"), QStringLiteral("Adler"));
    }

    // The database refuses -5 for Punkte. The change to Ort belongs to the same save and must not
    // be written on its own.
    void speichernScheitertBeimBlaettern()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        tippen(element<TDBNumber>(f, "Punkte"), QStringLiteral("-5"));
        tippen(element<TDBText>(f, "Ort"), QStringLiteral("Siegburg"));
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Aktualisieren der Daten!\n\nFehler: "));
        f->ActiveBar21_ToolClick(QStringLiteral("Vor"));
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(feld(f, "Name"), QStringLiteral("Adler"));
        QCOMPARE(element<TDBText>(f, "Ort")->Text(), QStringLiteral("Siegburg"));
        // Both fields still hold their old values in the file, while the element keeps the new
        // Ort.
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Mitglieder WHERE Nr = 1")), QStringLiteral("Bonn"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Punkte FROM Mitglieder WHERE Nr = 1")), QStringLiteral("10"));
        // Closing tries the same save: refused, the window stays open with the edits.
        Antwortskript zweites;
        zweites.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Aktualisieren der Daten!"));
        // The handler returns with the window still there, which m_fenster shows.
        f->ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
        QVERIFY2(zweites.erfuellt(), qPrintable(zweites.bericht()));
        QVERIFY(m_fenster);
        // Corrected, closing saves.
        tippen(element<TDBNumber>(f, "Punkte"), QStringLiteral("5"));
        f->ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
        QTRY_VERIFY(!m_fenster);
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Ort FROM Mitglieder WHERE Nr = 1")), QStringLiteral("Siegburg"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Punkte FROM Mitglieder WHERE Nr = 1")), QStringLiteral("5"));
    }

    void tasten()
    {
        frmMaske* f = oeffnen(QString(), kMaske);
        // Alt+R puts the stored values back.
        TDBText* ort = element<TDBText>(f, "Ort");
        tippen(ort, QStringLiteral("Irgendwo"));
        QTest::keyClick(ort->Zeile(), Qt::Key_R, Qt::AltModifier);
        QCOMPARE(ort->Text(), QStringLiteral("Bonn"));
        QVERIFY(!ort->DataChanged());
        // The same when Alt is let go before R: no "r" is typed, the values come back.
        tippen(ort, QStringLiteral("Irgendwo"));
        // Press and release are sent one by one because keyClick() would release R while Alt is
        // still held.
        QTest::keyPress(ort->Zeile(), Qt::Key_R, Qt::AltModifier);
        QTest::keyRelease(ort->Zeile(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(ort->Zeile(), Qt::Key_R, Qt::NoModifier);
        QCOMPARE(ort->Text(), QStringLiteral("Bonn"));
        QVERIFY(!ort->DataChanged());
        // F8 and F5 left without a choice keep the records and the current one.
        f->Data1()->MoveNext();
        // Kept to compare the record set itself: the same object must still be in use, not a new
        // one with the same records.
        const auto vorher = f->Recordset();
        for (Qt::Key k : {Qt::Key_F8, Qt::Key_F5, Qt::Key_F6}) {
            // Esc closes the dialog, not the mask behind it.
            bool gezeigt = false;
            QTimer warten;
            warten.setInterval(10);
            connect(&warten, &QTimer::timeout, this, [&] {
                // Esc may destroy the dialog during the key click, so it is held by a QPointer and
                // tested again before close().
                QPointer<QWidget> d = QApplication::activeModalWidget();
                if (!d || !d->isVisible())
                    return;
                gezeigt = true;
                warten.stop();
                // The key goes to the widget that has the focus in the dialog, where a user's key
                // would arrive, or to the dialog itself if there is none.
                QTest::keyClick(d->focusWidget() ? d->focusWidget() : d.data(), Qt::Key_Escape);
                // The F5 list takes Esc in its own search line first.
                if (d && d->isVisible())
                    d->close();
            });
            warten.start();
            // After the dialog of the last round the mask has to be active again, or the input
            // would not get the focus.
            QApplication::setActiveWindow(f);
            ort->Zeile()->setFocus();
            QTest::keyClick(ort->Zeile(), k);
            // Proves that the key did open a dialog; without it the checks below would also pass
            // if nothing had happened. On failure the key is printed in hexadecimal.
            QVERIFY2(gezeigt, qPrintable(QString::number(int(k), 16)));
            QVERIFY(m_fenster);
            QVERIFY(!QApplication::activeModalWidget());
            QCOMPARE(f->Recordset(), vorher);
            QCOMPARE(feld(f, "Name"), QStringLiteral("Berger"));
            QCOMPARE(ort->Text(), QString::fromUtf8("Köln"));
        }
        QApplication::setActiveWindow(f);
        // Enter moves on from a check box.
        Mh3dCheck* aktiv = element<Mh3dCheck>(f, "Aktiv");
        aktiv->setFocus();
        QTest::keyClick(aktiv, Qt::Key_Return);
        // The option box is the next element in the mask text. Its buttons take the focus, not the
        // box, hence the test for an ancestor.
        QTRY_VERIFY(QApplication::focusWidget() && element<SSDBOptSet>(f, "Anrede")->isAncestorOf(QApplication::focusWidget()));
        // Esc while browsing closes the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!m_fenster);
    }
};

// Creates the QApplication the widgets need and runs the private slots as tests. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestFrmMaske)
#include "tst_frmmaske.moc"
