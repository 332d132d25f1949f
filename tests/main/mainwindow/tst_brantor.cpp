// The library's file dialog class, tooltip class and shared procedures, as the program's
// windows use them (the dialog answered by the script as a user would answer it).
#include "BrantorAllgemein.h"
#include "OpenSaveDLG.h"
#include "../../dialogs/classes/DateidialogBedienen.h"
#include "clsTooltip.h"

#include "IniDatei.h"
#include "Meldungen.h"
#include "XArrayDB.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVariantMap>

using namespace brantor;

// Checks the file dialog class, the tooltip class and the free procedures for INI files, texts,
// wildcards and file lists. Most dialog tests queue their answers in an Antwortskript before
// calling Show and then compare the result and what was displayed; one test works the real Qt
// dialog instead. The tests share one temporary folder whose files stay until the end, so a name
// that one test needs to be missing must not be created by another.
class TestBrantor : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives the path of a name in the shared folder and by default creates the file with one byte
    // in it. With false it only builds the path, which serves both for files that must be missing
    // and for comparing a path without writing the file again.
    QString datei(const QString& name, bool anlegen = true)
    {
        const QString p = m_dir.filePath(name);
        if (anlegen) {
            QFile f(p);
            if (f.open(QIODevice::WriteOnly))
                f.write("x");
        }
        return p;
    }

private slots:
    void dialogOhneEinstellungen()
    {
        // Open (automatic mode, no name) with the default filter; the file must exist only in mode 1.
        OpenSaveDLG d;
        Antwortskript s;
        // The answer has to be queued before Show, which takes it from the script while it runs.
        s.erwarte(QStringLiteral("OpenSaveDLG"), datei(QStringLiteral("a.mdb")));
        QVERIFY(d.Show());
        QVERIFY(s.erfuellt());
        QCOMPARE(s.gezeigt().first().text, QStringLiteral("PENDRIX-Datenbank (PENDRIX*.MDB)\nPENDRIX-Datenbank (*.MDB)"));
        QCOMPARE(s.gezeigt().first().knoepfe, 1);
        QCOMPARE(d.ReturnPath(), datei(QStringLiteral("a.mdb"), false));
        QVERIFY(!d.Filter().isEmpty());
    }

    // Puts three answers through the same object: a missing file, a cancel and a valid choice. In
    // mode 1 a missing file makes Show fail with an empty path, just as a cancel does.
    void oeffnenVerlangtEineVorhandeneDatei()
    {
        OpenSaveDLG d;
        d.setFileNameModus(1);
        d.setReadOnly(true);
        d.setFilterVorgabe(3);
        Antwortskript s;
        s.erwarte(QStringLiteral("OpenSaveDLG"), datei(QStringLiteral("fehlt.mdb"), false));
        QVERIFY(!d.Show());
        QVERIFY(d.ReturnPath().isEmpty());
        // Cancelled: the filter and the read-only box are still reported.
        s.erwarte(QStringLiteral("OpenSaveDLG"), QString());
        QVERIFY(!d.Show());
        QCOMPARE(d.FilterVorgabe(), 3);
        QVERIFY(d.OeffnenmitSchreibschutz());
        // The answer changes everything set before: the filter goes from 3 to 2 and the read-only
        // box from on to off. The blanks around the path must be gone from ReturnPath.
        QVariantMap wahl{{QStringLiteral("Pfad"), QStringLiteral("  ") + datei(QStringLiteral("b.dbf")) + QStringLiteral("  ")},
                         {QStringLiteral("Filter"), 2}, {QStringLiteral("Schreibschutz"), false}};
        s.erwarte(QStringLiteral("OpenSaveDLG"), wahl);
        QVERIFY(d.Show());
        QCOMPARE(d.ReturnPath(), datei(QStringLiteral("b.dbf"), false));
        QCOMPARE(d.FilterVorgabe(), 2);
        QVERIFY(!d.OeffnenmitSchreibschutz());
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
    }

    void speichernFragtVorDemUeberschreiben_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("ergebnis");
        QTest::newRow("Nein") << int(vbNo) << false;
        QTest::newRow("Ja") << int(vbYes) << true;
    }
    // In mode 2 an existing file brings up the overwrite question, and its answer decides the
    // result: Nein gives false and no path, Ja gives true and the path.
    void speichernFragtVorDemUeberschreiben()
    {
        QFETCH(int, antwort);
        QFETCH(bool, ergebnis);
        OpenSaveDLG d;
        d.setFileNameModus(2);
        // The setter trims the name, so the blanks at both ends do not reach the dialog.
        d.setFileName(QStringLiteral("  name.mdb "));
        QCOMPARE(d.FileName(), QStringLiteral("name.mdb"));
        Antwortskript s;
        s.erwarte(QStringLiteral("OpenSaveDLG"), datei(QStringLiteral("da.mdb")));
        s.erwarte(QStringLiteral("MsgBox"), antwort, QStringLiteral("Die angegebene Datei ist bereits vorhanden!"));
        QCOMPARE(d.Show(), ergebnis);
        QCOMPARE(d.ReturnPath().isEmpty(), !ergebnis);
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        // The second button, Nein, is the default, so a hasty Enter does not overwrite the file.
        QCOMPARE(s.gezeigt().last().knoepfe, vbYesNo + vbQuestion + vbDefaultButton2);
    }

    // With setCancelError a cancel no longer returns false but leaves Show as an Abbruch exception
    // with number 18; the flag stays false for any other number.
    void abbruchAlsFehlerUndKurzname()
    {
        OpenSaveDLG d;
        d.setCancelError(true);
        Antwortskript s;
        s.erwarte(QStringLiteral("OpenSaveDLG"), QString());
        bool abgebrochen = false;
        try {
            d.Show();
        } catch (const Abbruch& a) {
            abgebrochen = a.nummer == 18;
        }
        QVERIFY(abgebrochen);
        // With short names a file that does not exist yet gives no path, so no overwrite question.
        OpenSaveDLG k;
        k.setShortFileName(true);
        k.setFileNameModus(2);
        s.erwarte(QStringLiteral("OpenSaveDLG"), datei(QStringLiteral("neu.mdb"), false));
        // Show returns true here although the path is empty, so a caller using short names has to
        // check ReturnPath as well.
        QVERIFY(k.Show());
        QVERIFY(k.ReturnPath().isEmpty());
        QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
    }

    // The filter text is a chain of caption and patterns separated by "|". Each pattern is
    // followed by its form in the other case, because file names may be case-sensitive:
    // "*.bmp;*.JPG" becomes "*.bmp *.BMP *.JPG *.jpg". The closing "|" adds no empty entry.
    void filterFuerQt()
    {
        const QString filter = QStringLiteral("Access (*.MDB)|*.MDB|Bilder|*.bmp;*.JPG|");
        QCOMPARE(OpenSaveDLG::QtFilter(filter),
                 (QStringList{"Access (*.MDB) (*.MDB *.mdb)", "Bilder (*.bmp *.BMP *.JPG *.jpg)"}));
        QString mitNul = filter;
        // The same filter with null characters as separators, the form the Windows file dialog
        // takes, must give the same list.
        mitNul.replace(QLatin1Char('|'), QChar(0));
        QCOMPARE(OpenSaveDLG::QtFilter(mitNul), OpenSaveDLG::QtFilter(filter));
    }

    // The real dialog, worked by the keys: the chosen entry of "Dateityp" is the filter the
    // class hands back, in every mode and also when the user cancels.
    void echterDialogNenntDenGewaehltenDateityp()
    {
        // Two entries share the pattern *.DBF, so the pattern alone cannot tell which was chosen;
        // the caption has to decide between 2 and 3.
        const QString filter = QStringLiteral("Access (*.MDB)|*.MDB|dBase III (*.DBF)|*.DBF|dBase IV (*.DBF)|*.DBF|"
                                              "Excel 5.0/95 (*.XLS)|*.XLS");
        const QString dbf = datei(QStringLiteral("KUNDEN.DBF"));
        OpenSaveDLG d;
        d.setFilter(filter);
        d.setInitDir(m_dir.path());
        d.setDialogTitle(QStringLiteral("Datenbank \u00f6ffnen"));
        d.setFilterVorgabe(1);
        d.setFileNameModus(1);
        d.setReadOnlyAnzeige(true);
        // Set up before Show, because Show does not return until the dialog is closed. The first
        // argument is the number of the entry to choose, counted from 1.
        auto dialog = dateidialogBedienen(3, dbf);
        QVERIFY(d.Show());
        QVERIFY(dialog->gesehen);
        QCOMPARE(dialog->titel, QStringLiteral("Datenbank \u00f6ffnen"));
        // The list shows the captions without the doubled patterns that QtFilter adds, so the
        // chosen entry may come back in a form other than the one passed in.
        QCOMPARE(dialog->dateitypen, (QStringList{"Access (*.MDB)", "dBase III (*.DBF)", "dBase IV (*.DBF)", "Excel 5.0/95 (*.XLS)"}));
        QCOMPARE(dialog->vorgewaehlt, QStringLiteral("Access (*.MDB)"));
        QCOMPARE(dialog->knopf, QStringLiteral("\u00d6&ffnen"));
        QCOMPARE(d.FilterVorgabe(), 3);
        QCOMPARE(d.ReturnPath(), dbf);

        // Preselected entry kept; a save dialog takes the chosen one too.
        d.setFilterVorgabe(4);
        // Entry 0 means that nothing is chosen, so the preselected fourth entry has to come back.
        dialog = dateidialogBedienen(0, dbf);
        QVERIFY(d.Show());
        QCOMPARE(dialog->vorgewaehlt, QStringLiteral("Excel 5.0/95 (*.XLS)"));
        QCOMPARE(d.FilterVorgabe(), 4);
        d.setFileNameModus(2);
        d.setFilterVorgabe(1);
        // NEU.DBF does not exist, so saving asks no overwrite question and needs no scripted
        // answer.
        dialog = dateidialogBedienen(2, m_dir.filePath(QStringLiteral("NEU.DBF")));
        QVERIFY(d.Show());
        QCOMPARE(d.FilterVorgabe(), 2);
        QCOMPARE(d.ReturnPath(), m_dir.filePath(QStringLiteral("NEU.DBF")));

        // Cancelled in the open dialog: no path, the entry still handed back.
        d.setFileNameModus(1);
        d.setFilterVorgabe(1);
        // Entry 4 is chosen and the empty path then cancels the dialog; the number still has to
        // change from 1 to 4.
        dialog = dateidialogBedienen(4, QString());
        QVERIFY(!d.Show());
        QVERIFY(dialog->gesehen);
        QVERIFY(d.ReturnPath().isEmpty());
        QCOMPARE(d.FilterVorgabe(), 4);

        // Both forms in which the dialog may name its filter.
        QCOMPARE(OpenSaveDLG::FilterNummer(filter, OpenSaveDLG::QtFilter(filter)[2]), 3);
        QCOMPARE(OpenSaveDLG::FilterNummer(filter, QStringLiteral("dBase IV (*.DBF)")), 3);
        // Entries count from 1, which leaves 0 free for a text that matches no entry.
        QCOMPARE(OpenSaveDLG::FilterNummer(filter, QStringLiteral("Paradox")), 0);
    }

    // Sends the help event straight to the control instead of waiting for the mouse to rest on it,
    // so the test does not depend on the pointer or on a delay.
    void tooltip()
    {
        QWidget fenster;
        auto* knopf = new QPushButton(QStringLiteral("&OK"), &fenster);
        knopf->resize(80, 24);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        // Created with new so that it can be deleted in the middle of the test, while the button
        // lives on.
        auto* tip = new clsTooltip;
        tip->DisplayTooltip(knopf, QStringLiteral("Erste Zeile, die recht lang ist und nicht umbrochen wird\r\nZweite & dritte\r\nDritte"));
        QFrame* f = tip->Fenster();
        // DisplayTooltip only prepares the window; it stays hidden until the first help event
        // arrives.
        QVERIFY(f && !f->isVisible());
        QHelpEvent hilfe(QEvent::ToolTip, QPoint(5, 5), knopf->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(knopf, &hilfe);
        QVERIFY(f->isVisible());
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("Titel"))->text(), QStringLiteral("Hinweis:"));
        QVERIFY(!f->findChild<QLabel*>(QStringLiteral("Symbol"))->pixmap().isNull());
        const QString text = f->findChild<QLabel*>(QStringLiteral("Text"))->text();
        // Three lines have two breaks: each CR LF pair becomes one line feed, and the long first
        // line gets no break of its own.
        QCOMPARE(text.count(QLatin1Char('\n')), 2);
        // The ampersand must stay visible and not be taken as the mark of a shortcut key.
        QVERIFY(text.contains(QStringLiteral("Zweite & dritte")));
        // The object gone, the tip is gone for good.
        QPointer<QFrame> wache(f);
        delete tip;
        QVERIFY(!wache);
        // The button gets the event once more after the tip is deleted; a handler left behind on
        // it would now reach into a destroyed object.
        QApplication::sendEvent(knopf, &hilfe);

        // No icon, and no tip over a control without area.
        clsTooltip ohne;
        auto* leer = new QWidget(&fenster);
        leer->resize(0, 0);
        // Icon number 0 means no icon, so the label named Symbol is not created at all.
        ohne.DisplayTooltip(leer, QStringLiteral("x"), QStringLiteral("Achtung"), 0);
        QVERIFY(!ohne.Fenster()->findChild<QLabel*>(QStringLiteral("Symbol")));
        QHelpEvent nirgends(QEvent::ToolTip, QPoint(0, 0), QPoint(0, 0));
        QApplication::sendEvent(leer, &nirgends);
        QVERIFY(!ohne.Fenster()->isVisible());
    }

    // Measures are passed and stored in twips, 15 to a pixel, while the widgets work in pixels.
    // The second argument chooses the direction: true saves the window, false restores it. The
    // object name is the section in the INI file, so each new window below takes the same name to
    // find the saved values.
    void fensterPositionImIni()
    {
        const QString ini = datei(QStringLiteral("BACKUP.INI"), false);
        QWidget w;
        w.setObjectName(QStringLiteral("frmSichern"));
        w.resize(100, 100);
        // Never saved: 90 % of the MDI area, centred in it.
        FensterPositionIni(&w, false, false, 90, true, ini, 6000, 9000, 1500, 750);
        // 90 % of 9000 by 6000 twips is 8100 by 5400, which is 540 by 360 px.
        QCOMPARE(w.size(), QSize(540, 360));
        // Half of the remaining space is 30 and 20 px; with the offsets 1500 and 750 twips, 100
        // and 50 px, the window lands at 130, 70.
        QCOMPARE(w.pos(), QPoint((9000 - 8100) / 2 / 15 + 100, (6000 - 5400) / 2 / 15 + 50));
        w.setGeometry(30, 40, 300, 200);
        FensterPositionIni(&w, true, false, 90, true, ini, 6000, 9000, 1500, 750);
        // Left, top, width and height, each times 15: 30, 40, 300 and 200 become 450, 600, 4500
        // and 3000.
        QCOMPARE(PrivateProfileLesen(ini, QStringLiteral("frmSichern"), QStringLiteral("Position"), QString()), QStringLiteral("450;600;4500;3000"));
        w.showMaximized();
        FensterPositionIni(&w, true, false, 90, true, ini, 6000, 9000, 1500, 750);
        QCOMPARE(PrivateProfileLesen(ini, QStringLiteral("frmSichern"), QStringLiteral("State"), QString()), QStringLiteral("2"));
        // Saving a maximised window changes only the state; the stored position stays that of the
        // normal window, so there is a size to go back to.
        QCOMPARE(PrivateProfileLesen(ini, QStringLiteral("frmSichern"), QStringLiteral("Position"), QString()), QStringLiteral("450;600;4500;3000"));
        QWidget neu;
        neu.setObjectName(QStringLiteral("frmSichern"));
        FensterPositionIni(&neu, false, false, 90, true, ini, 6000, 9000, 1500, 750);
        QVERIFY(neu.windowState() & Qt::WindowMaximized);
        // A damaged state restores the window normal, not minimised.
        PrivateProfileSchreiben(ini, QStringLiteral("frmSichern"), QStringLiteral("State"), QStringLiteral("5"));
        QWidget drei;
        drei.setObjectName(QStringLiteral("frmSichern"));
        FensterPositionIni(&drei, false, false, 90, true, ini, 6000, 9000, 1500, 750);
        QCOMPARE(drei.windowState(), Qt::WindowNoState);
        // Only the damaged state is dropped; the stored position still applies.
        QCOMPARE(drei.geometry(), QRect(30, 40, 300, 200));
        // A place off the screen (stored on a larger or second screen) comes back onto it whole.
        PrivateProfileSchreiben(ini, QStringLiteral("frmSichern"), QStringLiteral("State"), QStringLiteral("0"));
        // -90000 twips are -6000 px, far off to the left and above. The size of 300 by 200 px is
        // kept and only the place is corrected.
        PrivateProfileSchreiben(ini, QStringLiteral("frmSichern"), QStringLiteral("Position"), QStringLiteral("-90000;-90000;4500;3000"));
        QWidget weit;
        weit.setObjectName(QStringLiteral("frmSichern"));
        FensterPositionIni(&weit, false, false, 90, true, ini, 6000, 9000, 1500, 750);
        QCOMPARE(weit.size(), QSize(300, 200));
        QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().contains(weit.geometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(weit.x()).arg(weit.y())));
    }

    void iniUndTexte()
    {
        // Without a file name the result is empty; even the default passed in is not returned.
        QCOMPARE(IniWertLesen(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("vorgabe"), QString()).toString(), QString());
        const QString ini = datei(QStringLiteral("x.ini"), false);
        IniWertSchreiben(QStringLiteral("WebUpdate"), QStringLiteral("AutoPr\u00fcfung"), 7, ini);
        // Section and key are found whatever their case, and the number written comes back as
        // text.
        QCOMPARE(IniWertLesen(QStringLiteral("webupdate"), QStringLiteral("autopr\u00fcfung"), QString(), ini).toString(), QStringLiteral("7"));
        QStringList teile;
        TextZerlegen(QStringLiteral("a UND b und  c"), QStringLiteral("und"), teile);
        // The parts begin at index 1 and index 0 stays empty, so code that counts from 1 can use
        // the list directly. The separator is found in either case, and blanks around the parts
        // are removed.
        QCOMPARE(teile, (QStringList{QString(), "a", "b", "c"}));
        QCOMPARE(VerzeichnisVonDatei(QStringLiteral("Kunden.mdb"), QString()), QStringLiteral("/"));
        QCOMPARE(VerzeichnisVonDatei(QStringLiteral("/a/b/Kunden.mdb"), QString()), QStringLiteral("/a/b/"));
        // The bytes are single-byte Western text, and reading stops at the null byte, so "Rest" is
        // dropped. The literal is split after \xdf because the following e would otherwise be read
        // as another hex digit.
        QCOMPARE(ByteFeldZuText(QByteArray("Gr\xfc\xdf" "e\0Rest", 10)), QStringLiteral("Gr\u00fc\u00dfe"));
        // 5 lies outside 0 to 2, so the fallback 1 is returned and not the nearer limit 2.
        QCOMPARE(WertImBereich(5, 0, 2, 1), 1);
        QCOMPARE(KurzerPfadname(datei(QStringLiteral("fehlt"), false)), QString());
    }

    void platzhalter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("muster");
        QTest::addColumn<bool>("passt");
        // "#" stands for one digit, "?" for exactly one character, and "[!b]" for one that is not
        // b; case is ignored, for umlauts too. A "[" that is never closed stands for itself. In
        // "abcabd" the star must try again after the first "ab" fails on c, and match from the
        // fourth character.
        const struct { const char* name; const char* muster; bool passt; } faelle[] = {
            {"Kunden.MDB", "*.mdb", true},     {"Kunden.mdbx", "*.mdb", false},   {"A.B.LST", "*.lst", true},
            {"ORVL001.MDB", "ORVL###*.MDB", true}, {"ORVLX01.MDB", "ORVL###*.MDB", false},
            {"Bild7.JPG", "Bild?.jpg", true},  {"Bild.JPG", "Bild?.jpg", false},  {"", "*", true},
            {"Brief3.doc", "Brief[1-5].DOC", true}, {"Brief7.doc", "Brief[1-5].doc", false},
            {"Xa", "X[!b]", true},            {"Xb", "X[!B]", false},            {"a[b", "a[b", true},
            {"Übersicht.txt", "üBER*", true},  {"abcabd", "*abd", true},          {"abc", "a*c*d", false},
        };
        // Name and pattern together form the row's tag, so a failing case can be read from the
        // test output.
        for (const auto& f : faelle)
            QTest::newRow(QString::fromUtf8(f.name).append(u'~').append(QString::fromUtf8(f.muster)).toUtf8().constData())
                << QString::fromUtf8(f.name) << QString::fromUtf8(f.muster) << f.passt;
    }

    void platzhalter()
    {
        QFETCH(QString, name);
        QFETCH(QString, muster);
        QFETCH(bool, passt);
        QCOMPARE(PlatzhalterPasst(name, muster), passt);
    }

    void dateilisteUndDateizeit()
    {
        QTemporaryDir ordner;
        for (const char* name : {"Kunden.mdb", "ALT.MDB", "notiz.txt", "mdb"})
            QFile(ordner.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
        // An upper bound of -1 makes a list without rows but with the columns 0 to 6; the
        // procedure adds one row for each file it accepts.
        XArrayDB liste(0, -1, 0, 6);
        // The text before "|" goes into column 4 and the last argument into column 6. The part
        // after it must match the end of the name, so "mdb" without a dot is left out.
        DateienInListeAufnehmen(ordner.path() + QLatin1Char('/'), QStringLiteral("*"), liste, QStringLiteral("Daten|.MDB"), 4);
        QStringList namen;
        for (int z = liste.LowerBound(1); z <= liste.UpperBound(1); ++z) {
            namen << liste.Value(z, 1).toString();
            QCOMPARE(liste.Value(z, 4).toString(), QStringLiteral("Daten"));
            QCOMPARE(liste.Value(z, 6).toInt(), 4);
        }
        // Sorted first, because the order in which a folder lists its files is not fixed.
        namen.sort();
        QCOMPARE(namen, (QStringList{"ALT.MDB", "Kunden.mdb"}));
        // The filter after "|" is a wildcard pattern on the end of the name ("#" one digit).
        for (const char* name : {"ORVL001.MDB", "orvl12x.mdb", "ORVL9999.mdb"})
            QFile(ordner.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
        XArrayDB mandanten(0, -1, 0, 6);
        // The first pattern lets all three ORVL files through, the one after "|" then drops
        // orvl12x.mdb, whose third character after ORVL is no digit. ORVL9999.mdb stays, since the
        // star takes the fourth digit.
        DateienInListeAufnehmen(ordner.path() + QLatin1Char('/'), QStringLiteral("ORVL*.MDB"), mandanten, QStringLiteral("Mandant|ORVL###*.MDB"), 1);
        QStringList gefunden;
        for (int z = mandanten.LowerBound(1); z <= mandanten.UpperBound(1); ++z)
            gefunden << mandanten.Value(z, 1).toString();
        gefunden.sort();
        QCOMPARE(gefunden, (QStringList{"ORVL001.MDB", "ORVL9999.mdb"}));

        const QString pfad = ordner.filePath(QStringLiteral("Kunden.mdb"));
        const QDateTime zeit(QDate(2003, 5, 17), QTime(14, 30));
        QVERIFY(DateiZeitSetzen(pfad, zeit, zeit, zeit));
        QCOMPARE(QFileInfo(pfad).lastModified(), zeit);
        // A missing file is reported by the return value false.
        QVERIFY(!DateiZeitSetzen(ordner.filePath(QStringLiteral("fehlt")), zeit, zeit, zeit));
    }
};

QTEST_MAIN(TestBrantor)
#include "tst_brantor.moc"
