// The definition text editor reached from the data centre's context menu: a new mask and a new
// view with their default lines and free names, an existing view edited, renamed and saved, and
// the closing question with a write that fails. Checked in the bytes of the files.
#include "Kundendatenbank.h"

#include "Dateien.h"
#include "Meldungen.h"
#include "mainwindow/ZentraleBefehle.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "tableview/TabellenStrukturEditor.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Works with real files in a temporary database: the editor is opened from the context menu,
// operated through its buttons, and the result compared byte by byte, which also covers line ends
// and encoding.
class TestTextEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<Kundendatenbank> m_db;
    std::unique_ptr<frmMain> m_haupt;
    // Path of the view that init() writes anew before each test.
    QString m_ansicht;
    // Ends with exactly one CR LF and has no empty line after it, so a save that adds or loses a
    // line end changes the comparison.
    const QByteArray m_ansichtText = "ZT-Tabelle: Kundenliste Bonn\r\nSQL: SELECT * FROM Kunden WHERE Ort = 'Bonn'\r\n"
                                     "Spalte: ;Kunde;Name;2000;0;1;;;0\r\n";

    QString datei(const QString& name) const { return m_db->ordner.filePath(name); }
    static QByteArray bytes(const QString& pfad)
    {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // First matching row or -1, taken from the list as it stands; nothing is refreshed here.
    int zeileVon(const QString& art, const QString& anzeigeEnthaelt)
    {
        frmZentrale* z = frmZentrale::Instanz();
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            if (z->Art(i) == art && z->Anzeige(i).contains(anzeigeEnthaelt))
                return i;
        return -1;
    }
    // Opens the editor through the context menu entry of a row of the data centre.
    TabellenStrukturEditor* oeffnen(const QString& art, const QString& zeile, const QString& eintrag)
    {
        frmZentrale* z = frmZentrale::Instanz();
        Antwortskript skript;
        // The menu waits for a choice while it is shown, so the entry to pick has to be scripted
        // beforehand.
        skript.erwarte(QStringLiteral("Popup"), eintrag);
        if (!z->setAktuelleZeile(zeileVon(art, zeile)))
            return nullptr;
        ZentraleObjektMenueZeigen(*z);
        // QVERIFY cannot be used in a function that returns a value, so the report goes out as a
        // warning; the caller's own check of the pointer then fails the test.
        if (!skript.erfuellt())
            qWarning("%s", qPrintable(skript.bericht()));
        const auto editoren = m_haupt->MDIBereich()->findChildren<TabellenStrukturEditor*>();
        return editoren.isEmpty() ? nullptr : editoren.last();
    }
    // Button 0 closes and asks first if there are changes, so a caller with changed text needs a
    // script ready for the answer.
    static void schliessen(TabellenStrukturEditor* e) { e->Knopf(0)->click(); }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_db = std::make_unique<Kundendatenbank>();
        m_ansicht = datei(QStringLiteral("Firma_DATORA_Liste.TSK"));
        // Written before the data centre is loaded and refreshed, so that the view is in the list
        // when a test looks for its row.
        QVERIFY(DateiAtomarSchreiben(m_ansicht, m_ansichtText));
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        QVERIFY(frmZentrale::Laden());
        frmZentrale::Instanz()->ListenRefresh();
    }
    void cleanup()
    {
        // Takes back a write error that a test broken off halfway left switched on, before the
        // next test writes its files.
        SchreibFehlerHakenSetzen({});
        for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
            delete s;
        m_haupt.reset();
        m_db.reset();
    }

    void neueMaskeMitVorgabeUndFreiemNamen()
    {
        // The first unnamed mask is taken; a view of that name does not count for masks.
        QVERIFY(DateiAtomarSchreiben(datei(QStringLiteral("Firma_DATORA_OhneNamen0001.MSK")), "ZT-Tabelle: alt\r\n"));
        // Number 0001 is used by a mask and 0002 only by a view. Numbers are looked for per
        // extension, so the new mask still gets 0002.
        QVERIFY(DateiAtomarSchreiben(datei(QStringLiteral("Firma_DATORA_OhneNamen0002.TSK")), "ZT-Tabelle: alt\r\n"));
        QPointer<TabellenStrukturEditor> e = oeffnen(QStringLiteral("Standard-Maske"), QStringLiteral("Kunden"),
                                                      QStringLiteral("Neue Benutzer-Maske per Texteditor erzeugen"));
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("Maskenstruktur bearbeiten"));
        QCOMPARE(e->Kurzname()->text(), QStringLiteral("OhneNamen0002"));
        // The text box separates lines with a bare line feed, the file with CR LF; the expected
        // bytes are derived from this text below.
        const QString vorgabe = QStringLiteral("ZT-Tabelle: Standardtabelle Kunden\nTabellenTitel: Kunden\nVideoleisteAnzeige: 1\n"
                                               "FunktionsleisteAnzeige: 2\nSQL: SELECT * From [Kunden]\n");
        QCOMPARE(e->Definitionstext()->toPlainText(), vorgabe);
        // The default lines count as the starting state, not as a change, so closing now would
        // have nothing to ask.
        QVERIFY(!e->Geaendert());

        // Button 1 saves and leaves the editor open, unlike the designer, which closes after
        // saving.
        e->Knopf(1)->click();
        const QString neu = datei(QStringLiteral("Firma_DATORA_OhneNamen0002.MSK"));
        QCOMPARE(e->GeschriebeneDatei(), neu);
        // The default text is plain ASCII, so its UTF-8 bytes are the same as those of
        // windows-1252.
        QByteArray erwartet = vorgabe.toUtf8();
        erwartet.replace("\n", "\r\n");
        QCOMPARE(bytes(neu), erwartet);

        // A second save replaces the file it wrote instead of adding another one.
        e->Definitionstext()->appendPlainText(QString::fromUtf8("Spalte: ;Straße;Name;1000;0;0;;;0"));
        QVERIFY(e->Geaendert());
        e->Knopf(1)->click();
        QVERIFY(!e->Geaendert());
        // DF is ß in windows-1252. The literal is split after it because the following e would
        // otherwise be read as a further hex digit.
        QVERIFY(bytes(neu).endsWith("\r\nSpalte: ;Stra\xdf" "e;Name;1000;0;0;;;0\r\n"));
        QVERIFY(!QFile::exists(datei(QStringLiteral("Firma_DATORA_OhneNamen0003.MSK"))));

        // A script without any expected dialog: after the save there is nothing left to ask, and
        // the window should close at once.
        Antwortskript keineFrage;
        schliessen(e);
        QVERIFY2(keineFrage.erfuellt(), qPrintable(keineFrage.bericht()));
        QTRY_VERIFY(!e);
        frmZentrale* z = frmZentrale::Instanz();
        bool gelistet = false;
        // The row is recognised by its key, the full path of the file. The list is not refreshed
        // first, so the editor must have seen to that.
        for (int i = 0; i < z->Zeilenanzahl(); ++i)
            gelistet = gelistet || (z->Art(i) == QStringLiteral("Benutzer-Maske") && z->Schluessel(i) == neu);
        QVERIFY(gelistet);
    }

    void bestehendeAnsichtBearbeiten()
    {
        QPointer<TabellenStrukturEditor> e =
            oeffnen(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Kundenliste Bonn"), QStringLiteral("Per Texteditor bearbeiten"));
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("Tabellenstruktur bearbeiten"));
        QCOMPARE(e->Kurzname()->text(), QStringLiteral("Liste"));

        // Saving unchanged gives the same bytes: no further empty line at the end.
        e->Knopf(1)->click();
        QCOMPARE(bytes(m_ansicht), m_ansichtText);

        // Typed with its extension in another case, the name gets no second one; the old file stays.
        e->Kurzname()->setText(QStringLiteral(" Bonner.tsk "));
        // The blanks around " Bonner.tsk " are dropped and the extension stays as typed: the
        // result is Firma_DATORA_Bonner.tsk and not Bonner.tsk.TSK.
        e->Knopf(1)->click();
        QCOMPARE(e->GeschriebeneDatei(), datei(QStringLiteral("Firma_DATORA_Bonner.tsk")));
        QCOMPARE(bytes(datei(QStringLiteral("Firma_DATORA_Bonner.tsk"))), m_ansichtText);
        // Saving under another name makes a copy; the file the editor was opened with is neither
        // renamed nor removed.
        QCOMPARE(bytes(m_ansicht), m_ansichtText);

        // An empty name saves under the next free unnamed name.
        e->Kurzname()->clear();
        e->Knopf(1)->click();
        QCOMPARE(e->GeschriebeneDatei(), datei(QStringLiteral("Firma_DATORA_OhneNamen0001.TSK")));
        // The name chosen is put into the box, so the user sees where the text went and the next
        // save has a name.
        QCOMPARE(e->Kurzname()->text(), QStringLiteral("OhneNamen0001"));

        // A name that would leave the database's folder is refused; nothing is written.
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QString::fromUtf8("Fehler beim Öffnen der Strukturdatei!"));
            e->Kurzname()->setText(QStringLiteral("../Fremd"));
            e->Knopf(1)->click();
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            // A refused save must leave the text marked as changed, or closing would discard it
            // without asking.
            QVERIFY(e->Geaendert());
        }
        // A character windows-1252 cannot hold is named and not replaced.
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QString::fromUtf8("Das Zeichen \"\u2192\""));
            e->Kurzname()->setText(QStringLiteral("Pfeil"));
            e->Definitionstext()->appendPlainText(QString::fromUtf8("TabellenTitel: A \u2192 B"));
            e->Knopf(1)->click();
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            // The unsuitable character is noticed before anything is written, so no file appears
            // under the new name.
            QVERIFY(!QFile::exists(datei(QStringLiteral("Firma_DATORA_Pfeil.TSK"))));
        }
        Antwortskript nein;
        nein.erwarte(QStringLiteral("MsgBox"), vbNo, QString::fromUtf8("Möchten Sie die Änderungen in der Strukturdatei speichern?"));
        schliessen(e);
        QVERIFY2(nein.erfuellt(), qPrintable(nein.bericht()));
        QTRY_VERIFY(!e);
        // The three are Liste.TSK, Bonner.tsk and OhneNamen0001.TSK. The refused saves and the
        // answer No have added none.
        QCOMPARE(QDir(m_db->ordner.path()).entryList({QStringLiteral("*.TSK"), QStringLiteral("*.tsk")}, QDir::Files).size(), 3);
    }

    void schliessenFragtUndHaeltBeiFehler()
    {
        QPointer<TabellenStrukturEditor> e = oeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden"),
                                                      QStringLiteral("Neue Benutzer-Tabelle per Texteditor erzeugen"));
        QVERIFY(e);
        QCOMPARE(e->Kurzname()->text(), QStringLiteral("OhneNamen0001"));
        // Esc does not close, Enter breaks the line.
        e->Definitionstext()->setFocus();
        // The cursor is put behind the last line, so that the typed text forms a line of its own
        // after the defaults.
        e->Definitionstext()->moveCursor(QTextCursor::End);
        QTest::keyClick(e->Definitionstext(), Qt::Key_Escape);
        QTest::keyClicks(e->Definitionstext(), QStringLiteral("Suchzeile: 1"));
        QTest::keyClick(e->Definitionstext(), Qt::Key_Return);
        QVERIFY(e);
        // The first line feed closes the last default line, the second comes from Enter. Had Enter
        // pressed a button instead, the second would be missing.
        QVERIFY(e->Definitionstext()->toPlainText().endsWith(QStringLiteral("\nSuchzeile: 1\n")));

        {
            Antwortskript skript;
            // Cancel is the third answer besides Yes and No: nothing is saved and the editor stays
            // open.
            skript.erwarte(QStringLiteral("MsgBox"), vbCancel, QString::fromUtf8("Möchten Sie die Änderungen"));
            schliessen(e);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QVERIFY(e);
        }
        // Yes with a write that fails: the message, and the window stays with the user's text.
        SchreibFehlerHakenSetzen([](const QString&) { return QString::fromUtf8("Datenträger voll"); });
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QString::fromUtf8("Möchten Sie die Änderungen"));
            // The text returned by the hook has to reach the user as the description, together
            // with an error number.
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QString::fromUtf8("Fehler beim Schreiben der Strukturdatei!\n\nNr: 57\nBeschreibung: Datenträger voll"));
            schliessen(e);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QVERIFY(e);
            // The failed write must not clear the changed mark, since the next attempt to close
            // relies on it to ask again.
            QVERIFY(e->Geaendert());
            QVERIFY(e->Definitionstext()->toPlainText().contains(QStringLiteral("Suchzeile: 1")));
        }
        SchreibFehlerHakenSetzen({});
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QString::fromUtf8("Möchten Sie die Änderungen"));
            schliessen(e);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QTRY_VERIFY(!e);
        }
        // Exactly one line end lies between the last default line and the typed one, and one at
        // the end, so neither the editor nor saving has put in an empty line.
        QVERIFY(bytes(datei(QStringLiteral("Firma_DATORA_OhneNamen0001.TSK"))).endsWith("Kunden]\r\nSuchzeile: 1\r\n"));
        // The display text comes from the ZT-Tabelle line of the defaults. The row must be there
        // without a refresh by the test.
        QVERIFY(zeileVon(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Standardtabelle Kunden")) >= 0);
    }
};

QTEST_MAIN(TestTextEditor)
#include "tst_texteditor.moc"
