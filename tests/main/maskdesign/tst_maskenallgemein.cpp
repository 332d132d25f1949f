// "Maskendaten": the texts its grids edit and the short-name rule, the dialog on its own (grids
// loaded once, a refused row keeps the dialog, colours, input help), and the tool "Maske" of a
// designer opened from the data centre: cancel, apply, the data source, the file saved; and the
// common properties of an element through the tool "Feld".
#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "C1Tab.h"
#include "Dao.h"
#include "Maskendatei.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "TDBNumber.h"
#include "VSViewPort.h"
#include "XArrayDB.h"
#include "maskdesign/MaskenAllgemein.h"
#include "maskdesign/MaskenAllgemeinTexte.h"
#include "maskdesign/MaskenFelddaten.h"
#include "Mh3dLabel.h"
#include "maskdesign/MaskenGenerator.h"
#include "mainwindow/ZentraleBefehle.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Landeseinstellungen.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Drives the settings dialogs at three levels: the plain text functions, the dialog alone, and the
// dialogs as the designer opens them through its tools. init gives each test function a new
// folder, database, main window and data centre, which cleanup takes down in reverse. Steps for a
// modal dialog are queued on a zero timer before the tool click that shows it, and the checks on
// the designer follow once the click has returned. Message boxes and file or colour dialogs are
// answered by an Antwortskript, which also checks that they came.
QString lesen(const QString& pfad)
{
    QFile f(pfad);
    // A file that cannot be opened reads as empty text, so the comparison after it fails instead.
    // Latin-1 turns each byte into one character.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Runs `schritte` on the settings dialog as soon as the designer shows it.
void dialogBedienen(MaskenGenerator* g, std::function<void(MaskenAllgemein&)> schritte)
{
    // Call this before the tool click: the click returns only when the dialog is closed. The steps
    // therefore have to end with a button that closes it, or the test hangs. The designer as
    // context drops the call if it is destroyed first.
    QTimer::singleShot(0, g, [g, schritte] {
        auto* d = g->findChild<MaskenAllgemein*>();
        if (!d) {
            // Only a warning, because the test function itself cannot be left from here; the
            // checks after the tool click have to notice that the steps did not run.
            qWarning("settings dialog not shown");
            return;
        }
        schritte(*d);
    });
}

// Types into a grid cell as a user would: row, column, text.
void zelleSetzen(TDBGrid* grid, int zeile, int spalte, const QString& text)
{
    grid->setBookmark(zeile);
    grid->setCol(spalte);
    grid->columns()[spalte]->setText(text);
    // Setting the text from code is not typing, so the row is marked as edited by hand. The edit
    // stays pending in the grid until Update or the OK button takes it over.
    grid->setDataChanged(true);
}

} // namespace

class TestMaskenAllgemein : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_ordner;
    dao::DBEngine m_engine;
    std::unique_ptr<frmMain> m_haupt;

    QString datei(const QString& name) const { return m_ordner->filePath(name); }

    // Opens a mask the way a user does: finds its row in the data centre, makes it the current one
    // and presses the button for editing. Returns null if no row fits or no designer appeared. The
    // first row whose text contains the name wins, so a test should not write two masks where one
    // name is part of the other.
    MaskenGenerator* bearbeiten(const QString& maske)
    {
        frmZentrale* z = frmZentrale::Instanz();
        // The tests write their mask files after init has loaded the data centre, so the list has
        // to be read again to show them.
        z->ListenRefresh();
        for (int i = 0; i < z->Zeilenanzahl(); ++i) {
            if (z->Art(i) != QStringLiteral("Benutzer-Maske") || !z->Anzeige(i).contains(maske))
                continue;
            z->setAktuelleZeile(i);
            ZentraleKnopfGedrueckt(*z, 2);
            const auto alle = m_haupt->MDIBereich()->findChildren<MaskenGenerator*>();
            if (alle.isEmpty())
                return nullptr;
            // The search goes down through the sub-windows of the MDI area; the last designer
            // found is taken as the one just opened.
            MaskenGenerator* g = alle.last();
            QApplication::processEvents();
            return g;
        }
        return nullptr;
    }

private slots:
    // Order matters: the database globals are set first, then the main window is shown, then the
    // data centre is loaded into it.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_ordner = std::make_unique<QTemporaryDir>();
        const QString pfad = datei(QStringLiteral("Firma.mdb"));
        auto db = m_engine.Workspaces(0).CreateDatabase(pfad);
        auto td = db->CreateTableDef(QStringLiteral("Kunden"));
        // Later checks count on these fields: Name and Ort are offered to the navigator, the
        // binary field Foto is the only picture field.
        td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 40));
        td->GetFields().Append(td->CreateField(QStringLiteral("Ort"), dao::dbText, 40));
        td->GetFields().Append(td->CreateField(QStringLiteral("Foto"), dao::dbLongBinary));
        db->GetTableDefs().Append(td);
        db->Close();
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(pfad);
        gDatenbankPfad = pfad;
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        // A failed check here makes Qt Test skip the test function instead of running it without a
        // data centre.
        QVERIFY(frmZentrale::Laden());
    }
    void cleanup()
    {
        {
            Antwortskript nein;
            // A designer with changes asks on closing; No throws them away so that no box blocks
            // the run. Ten answers are a reserve: erfuellt is not checked here, so those left over
            // do no harm.
            for (int i = 0; i < 10; ++i)
                nein.erwarte(QStringLiteral("MsgBox"), vbNo);
            for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
                s->close();
            QApplication::processEvents();
        }
        // The list is fetched again because closing may already have removed windows. What is left
        // is deleted while the main window and the database still exist, since a designer holds a
        // recordset.
        for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
            delete s;
        m_haupt.reset();
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
        // The folder goes last, when the database file in it has been closed.
        m_ordner.reset();
    }

    // The column "zurueck" holds the text after splitting and joining again, which is a tidied
    // form and not always the input.
    void reportfelder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("paare");
        QTest::addColumn<QString>("zurueck");
        // Split at ";" into "a , b " and " c,d", then each at its first comma, with the blanks
        // trimmed: two pairs, written back as "a,b;c,d". Qt Test turns the plain literals into
        // QString for the text columns.
        QTest::newRow("blanks around the separators") << "a , b ; c,d" << 2 << "a,b;c,d";
        // Joining always writes the comma of a pair, so an empty name leaves one at the end.
        QTest::newRow("a pair without a name") << "Bild" << 1 << "Bild,";
        QTest::newRow("a second comma stays in the name") << "Bild,Foto,gross" << 1 << "Bild,Foto,gross";
        QTest::newRow("nothing") << "" << 0 << "";
    }
    void reportfelder()
    {
        QFETCH(QString, text);
        QFETCH(int, paare);
        QFETCH(QString, zurueck);
        const QList<Reportfeld> felder = ReportfelderZerlegen(text);
        QCOMPARE(felder.size(), paare);
        QCOMPARE(ReportfelderText(felder), zurueck);
    }

    // A short name becomes part of a file name, so path characters and wildcards are refused, as
    // are the signs the mask text uses as separators.
    void kurzname_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("erlaubt");
        QTest::newRow("plain") << "Kunden 2026" << true;
        QTest::newRow("umlauts") << "Bestände" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "..\\x" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("semicolon") << "a;b" << false;
        QTest::newRow("pipe") << "a|b" << false;
        QTest::newRow("control") << QStringLiteral("a\tb") << false;
        // One row for each sign, named after it and tested in the middle of a name, such as "a:b".
        for (const char* c : {":", "*", "?", "\"", "<", ">"})
            QTest::newRow(c) << QStringLiteral("a%1b").arg(QLatin1String(c)) << false;
    }
    void kurzname()
    {
        QFETCH(QString, name);
        QFETCH(bool, erlaubt);
        // The function returns the message to show; an empty one means that the name is allowed.
        QCOMPARE(KurznameFehler(name).isEmpty(), erlaubt);
    }

    void pfadUndZentimeter()
    {
        // The short name is what stands between "_DATORA_" and the extension.
        QCOMPARE(KurznameAusPfad(QStringLiteral("/d/Firma_DATORA_Kunden.MSK")), QStringLiteral("Kunden"));
        QCOMPARE(MaskenpfadAusKurzname(QStringLiteral("/d.x/Firma.mdb"), QStringLiteral("K")), QStringLiteral("/d.x/Firma_DATORA_K.MSK"));
        // The dot belongs to the folder here. Cutting the path at its last dot without regard to
        // the slash would leave "/d" and lose the database name.
        QCOMPARE(MaskenpfadAusKurzname(QStringLiteral("/d.x/Firma"), QStringLiteral("K")), QStringLiteral("/d.x/Firma_DATORA_K.MSK"));
        // 567 units make one centimetre: 5670 / 567 = 10,00 and 1000 / 567 = 1,76 after rounding.
        // The decimal comma comes with the German text.
        QCOMPARE(ZentimeterText(5670), QStringLiteral("10,00 cm"));
        QCOMPARE(ZentimeterText(1000), QStringLiteral("1,76 cm"));
        // The pair CR LF becomes one blank, not two; a single LF and a tab become one blank each.
        QCOMPARE(KopftextEinzeilig(QStringLiteral("a\r\nb\nc\td")), QStringLiteral("a b c d"));
        // The second argument lists the refused signs, so the same function serves columns with
        // different separators; a comma passes here because it is not in the list.
        QVERIFY(!ZellzeichenFehler(QStringLiteral("a|b"), QStringLiteral(";|")).isEmpty());
        QVERIFY(ZellzeichenFehler(QStringLiteral("a,b"), QStringLiteral(";|")).isEmpty());
    }

    // The dialog on its own: the grids come from the texts once and go back on OK; a refused
    // row keeps the dialog open and both texts as they were.
    void dialogGrids()
    {
        MaskenAllgemein d;
        // The texts are set before the dialog is shown, because showing it is what fills the grids
        // and field lists from them.
        d.Text1[0]->setText(QStringLiteral("Kunden"));
        d.Text1[2]->setText(QStringLiteral("SELECT * FROM Kunden"));
        d.Text1[4]->setText(QStringLiteral("Adresse|Notiz|Bild"));
        d.Text1[5]->setText(QStringLiteral("Foto , Portrait ; Logo"));
        d.show();
        QApplication::processEvents();
        XArrayDB* titel = d.TDBGrid1[1]->Array();
        // "Adresse|Notiz|Bild" gives three rows: column 0 the page, numbered from 1, and column 1
        // its title.
        QCOMPARE(titel->Count(1), 3);
        QCOMPARE(titel->Value(2, 0).toString(), QStringLiteral("Seite 3"));
        QCOMPARE(titel->Value(2, 1).toString(), QStringLiteral("Bild"));
        // The rows stand for existing tab pages, so the user may change titles but not add or
        // remove rows.
        QVERIFY(!d.TDBGrid1[1]->AllowAddNew());
        QVERIFY(!d.TDBGrid1[1]->AllowDelete());
        // The field lists: picture fields for the report grid, the others for the navigator.
        QCOMPARE(d.Combo1[3]->count(), 3);
        // Foto is the one picture field. The three entries counted above are "(ohne)", Name and
        // Ort.
        QCOMPARE(d.TDBGrid1[0]->columns()[0]->valueItems().Count(), 1);

        // An edit, then a trip elsewhere: activation does not reload the grids.
        zelleSetzen(d.TDBGrid1[1], 1, 1, QStringLiteral("Notizen"));
        // Update moves the pending edit into the array, which is where the check after the
        // activation looks for it.
        QVERIFY(d.TDBGrid1[1]->Update());
        QApplication::sendEvent(&d, new QEvent(QEvent::WindowActivate));
        QCOMPARE(titel->Value(1, 1).toString(), QStringLiteral("Notizen"));

        // Refused rows: an empty title, a title with "|", a report name with ";".
        for (const QString& falsch : {QString(), QStringLiteral("a|b")}) {
            // The script answers the box, which would otherwise wait for a user, and erfuellt
            // tells whether it came with the given piece of text.
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, falsch.isEmpty() ? QStringLiteral("Leereingabe") : QStringLiteral("nicht zulässig"));
            // The edit is left pending on purpose: OK itself has to take it over, find it wrong
            // and stay open.
            zelleSetzen(d.TDBGrid1[1], 0, 1, falsch);
            d.Command1_Click(1);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QVERIFY(!d.OKStatus());
            // The texts are written only by an accepted OK, so even the valid change to "Notizen"
            // made above is not in them yet.
            QCOMPARE(d.Text1[4]->text(), QStringLiteral("Adresse|Notiz|Bild"));
            QCOMPARE(d.Text1[5]->text(), QStringLiteral("Foto , Portrait ; Logo"));
            // The refused edit is dropped first; then the old title is typed and stored, so that
            // the next round starts from a valid row.
            d.TDBGrid1[1]->setDataChanged(false);
            zelleSetzen(d.TDBGrid1[1], 0, 1, QStringLiteral("Adresse"));
            QVERIFY(d.TDBGrid1[1]->Update());
        }
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Grafikfeldes fehlt"));
            // Row 1 is the pair "Logo" without a name. Emptying its field leaves a row that names
            // no picture field, which is refused.
            zelleSetzen(d.TDBGrid1[0], 1, 0, QString());
            d.Command1_Click(1);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QVERIFY(!d.OKStatus());
            // Dropping the pending edit is enough here: the array still holds "Logo", as the final
            // text shows.
            d.TDBGrid1[0]->setDataChanged(false);
        }
        // A refused short name keeps the dialog too.
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("\"..\""));
            // The blanks are trimmed before the check, so the message quotes the bare "..".
            d.Text1[0]->setText(QStringLiteral(" .. "));
            d.Command1_Click(1);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QVERIFY(!d.OKStatus());
            d.Text1[0]->setText(QStringLiteral("  Kunden "));
        }
        // No answer is prepared, since a valid OK must not show a box.
        Antwortskript keine;
        d.Command1_Click(1);
        QVERIFY2(keine.erfuellt(), qPrintable(keine.bericht()));
        QVERIFY(d.OKStatus());
        QCOMPARE(d.Text1[0]->text(), QStringLiteral("Kunden"));
        QCOMPARE(d.Text1[4]->text(), QStringLiteral("Adresse|Notizen|Bild"));
        // The blanks around the separators are gone, and "Logo" has gained the comma of its empty
        // name.
        QCOMPARE(d.Text1[5]->text(), QStringLiteral("Foto,Portrait;Logo,"));
    }

    void dialogEingaben()
    {
        MaskenAllgemein d;
        d.Text1[2]->setText(QStringLiteral("SELECT Name, Ort FROM Kunden"));
        // The label carries the name of the navigator's field; the dialog looks it up in the list
        // of fields when it loads.
        d.Label1->setText(QStringLiteral("Ort"));
        d.show();
        QApplication::processEvents();
        // The navigator's field is found again, and lost with a source that lacks it.
        QCOMPARE(d.Combo1[3]->currentText(), QStringLiteral("Ort"));
        d.Text1[2]->setText(QStringLiteral("SELECT Name FROM Kunden"));
        // The list is read again for the new source. Ort is missing there, so the choice falls
        // back to "(ohne)" and the label is emptied too, or the old name would live on in it.
        d.DatenfelderLaden();
        QCOMPARE(d.Combo1[3]->currentText(), QStringLiteral("(ohne)"));
        QVERIFY(d.Label1->text().isEmpty());
        // Input help: fields in braces, a line break bare.
        d.Combo1[6]->setCurrentIndex(2);
        // Entry 2 is the field Name and entry 1 the line break. Each click adds its piece behind
        // the one before, giving "{Name}<crlf>".
        d.Combo1_Click(6);
        d.Combo1[6]->setCurrentIndex(1);
        d.Combo1_Click(6);
        QCOMPARE(d.Text1[3]->text(), QStringLiteral("{Name}<crlf>"));
        // Centimetres beside the virtual size.
        d.MskZahl[2]->setValue(5670);
        QCOMPARE(d.InfoZahl[2]->text(), QStringLiteral("10,00 cm"));
        // Standard colour: the swatch takes it and is locked; unticked it keeps the colour.
        d.FarbwertSetzen(1, 0x0000FF);
        d.StandardfarbeSetzen(1, 0xC0C0C0);
        d.Standardfarbe[1]->click();
        QCOMPARE(d.Farbwert(1), 0xC0C0C0u);
        QVERIFY(!d.Farbe[1]->isEnabled());
        QCOMPARE(d.Farbe[1]->text(), QStringLiteral("Standard"));
        d.Standardfarbe[1]->click();
        QVERIFY(d.Farbe[1]->isEnabled());
        QCOMPARE(d.Farbwert(1), 0xC0C0C0u);
        // A colour chosen in the colour dialog unticks the box; a cancelled one changes nothing.
        d.Standardfarbe[1]->click();
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("ColorViewDLG"), QColor(0, 128, 0));
            s.erwarte(QStringLiteral("ColorViewDLG"), false);
            // The button is locked while the box is ticked, so its handler is called directly; a
            // mouse click would not reach it.
            d.Farbe_Click(1);
            // Red and blue are zero, so the value is 0x008000 whichever of the two sits in the low
            // byte.
            QCOMPARE(d.Farbwert(1), 0x008000u);
            QVERIFY(!d.Standardfarbe[1]->isChecked());
            d.Farbe_Click(1);
            QCOMPARE(d.Farbwert(1), 0x008000u);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        // The picture: chosen through the file dialog, removed again.
        const QString bild = datei(QStringLiteral("hinten.PNG"));
        // The preview loads the file, so it has to be a real picture.
        QImage(20, 10, QImage::Format_RGB32).save(bild, "PNG");
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("OpenSaveDLG"), bild, QStringLiteral("Bilder"));
            d.Command1_Click(3);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QCOMPARE(d.HintergrundbildDatei->text(), bild);
        QVERIFY(!d.Vorschau->Picture().isNull());
        d.Command1_Click(4);
        QVERIFY(d.HintergrundbildDatei->text().isEmpty());
        QVERIFY(d.Vorschau->Picture().isNull());
    }

    // The tool "Maske" on a mask with two tab pages, opened from the data centre.
    void maskeAusDerZentrale()
    {
        QString fehler;
        const QString pfad = datei(QStringLiteral("Firma_DATORA_Kunden.MSK"));
        // The blanks in the report fields are intended: a later check expects them tidied after
        // OK.
        QVERIFY(MaskendateiSpeichern(pfad,
                                     QStringLiteral("ZT-Maske: Kunden\r\nSQL: SELECT * FROM Kunden\r\n"
                                                    "Karteikarte: 100;100;6000;3000;Adresse|Notiz\r\n"
                                                    "Reportfelder: Foto , Bild ; Logo,Marke\r\n"
                                                    "EingabeText: 1;Name;Name:;10;20;1500;300\r\n"),
                                     &fehler));
        // A second mask whose file is in the way when the first one takes over its name further
        // down.
        QVERIFY(MaskendateiSpeichern(datei(QStringLiteral("Firma_DATORA_Andere.MSK")), QStringLiteral("ZT-Maske: Andere\r\n"), &fehler));
        MaskenGenerator* g = bearbeiten(QStringLiteral("Kunden"));
        QVERIFY(g);
        QVERIFY(g->KarteiSichtbar());
        QCOMPARE(g->Karteikarte()->NumTabs(), 2);
        // Kept only for comparison: the same pointer after Abbruch shows that the source was not
        // opened again.
        dao::Recordset* quelle = g->Datenquelle();
        QVERIFY(quelle);

        // Abbruch: nothing changes, the source is not opened again.
        dialogBedienen(g, [](MaskenAllgemein& d) {
            QCOMPARE(d.Text1[0]->text(), QStringLiteral("Kunden"));
            QCOMPARE(d.Text1[4]->text(), QStringLiteral("Adresse|Notiz"));
            d.Text1[1]->setText(QStringLiteral("Verworfen"));
            d.Command1_Click(0);
        });
        g->ActiveBar21_ToolClick(QStringLiteral("Maske"));
        QVERIFY(!g->Geaendert());
        QCOMPARE(g->Kopf().Titel, QStringLiteral("Kunden"));
        QCOMPARE(g->Datenquelle(), quelle);

        // OK with edits: three titles on two tabs warn and the first two apply; a bad name is
        // refused first; the label layout, colours and report fields reach the designer.
        {
            Antwortskript s;
            // The answers are used in this order: first the refused name, then the count of titles
            // at the second OK.
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Dateiname darf keines"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Anzahl der Karteiseiten"));
            dialogBedienen(g, [](MaskenAllgemein& d) {
                d.Text1[0]->setText(QStringLiteral("a/b"));
                d.Command1_Click(1);
                // The refusal returns to these steps with the dialog still open, so they can
                // correct the name and press OK again.
                QVERIFY(d.isVisible());
                d.Text1[0]->setText(QStringLiteral("Andere"));
                d.Text1[1]->setText(QStringLiteral("Kundenliste"));
                // The grid has no new row; a third title comes only from outside it.
                XArrayDB* titel = d.TDBGrid1[1]->Array();
                titel->setValue(0, 1, QStringLiteral("Eins"));
                titel->setValue(1, 1, QStringLiteral("Zwei"));
                // AppendRow returns the index of the new row, here 2, and the title is put there.
                // The array now has more titles than the mask has tabs.
                titel->setValue(titel->AppendRow(), 1, QStringLiteral("Drei"));
                d.TDBGrid1[1]->ReBind();
                d.Combo1[4]->setCurrentIndex(1);
                d.Combo1[5]->setCurrentIndex(4);
                d.Check1[2]->setChecked(true);
                d.MskZahl[2]->setValue(9000);
                d.MskZahl[3]->setValue(8000);
                d.FarbwertSetzen(1, 0x00FFFF);
                d.Check1[5]->setChecked(true);
                d.Command1_Click(1);
            });
            g->ActiveBar21_ToolClick(QStringLiteral("Maske"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QVERIFY(g->Geaendert());
        QCOMPARE(g->windowTitle(), QStringLiteral("Maske (Ändern): Kundenliste"));
        // The tab strip takes as many titles as it has pages, while the header below keeps all
        // three.
        QCOMPARE(g->Karteikarte()->Caption(), QStringLiteral("Eins|Zwei"));
        QCOMPARE(g->Kopf().KarteiTitel, QStringLiteral("Eins|Zwei|Drei"));
        QCOMPARE(g->Kopf().Reportfelder, QStringLiteral("Foto,Bild;Logo,Marke"));
        QCOMPARE(g->Hauptseite()->TagPosition(), 1);
        QCOMPARE(g->Hauptseite()->CaptionPos(), 4);
        QCOMPARE(g->Karteiseite(2)->BackColor(), 0x00FFFFu);
        // Virtuell on: the main page moves into the viewport with the new size.
        QCOMPARE(g->Viewport()->Inhalt(), static_cast<QWidget*>(g->Hauptseite()));
        QCOMPARE(g->Viewport()->ScrollHeight(), 9000.0);
        // The file name follows the short name entered in the dialog, before anything is saved.
        QCOMPARE(g->Dateiname(), datei(QStringLiteral("Firma_DATORA_Andere.MSK")));
        // The name is another mask's file: the save asks, No writes nothing.
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("bereits vorhanden"));
            // No makes the save return false and leaves the other mask's file exactly as it was.
            QVERIFY(!g->MaskendateiSchreiben());
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QCOMPARE(lesen(datei(QStringLiteral("Firma_DATORA_Andere.MSK"))), QStringLiteral("ZT-Maske: Andere\r\n"));
        }

        // A source the engine rejects: its message, the rest applied, the old recordset kept;
        // Virtuell off puts the main page back; the new name is saved with it.
        {
            Antwortskript s;
            // Only the beginning of the message is compared; what follows "Nr: " comes from the
            // engine.
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Bei der Einstellung der Datenquelle ist ein Fehler aufgetreten!\n\nSELECT * FROM Weg\n\nNr: "));
            dialogBedienen(g, [](MaskenAllgemein& d) {
                QCOMPARE(d.Text1[0]->text(), QStringLiteral("Andere"));
                QCOMPARE(d.MskZahl[2]->Value().toDouble(), 9000.0);
                d.Text1[0]->setText(QStringLiteral("Kunden neu"));
                d.Text1[2]->setText(QStringLiteral("SELECT * FROM Weg"));
                // Rows 0 to 1 and columns 0 to 1 remain. The third title is gone, so the warning
                // about the count does not come again and one answer is enough.
                d.TDBGrid1[1]->Array()->ReDim(0, 1, 0, 1);
                d.TDBGrid1[1]->ReBind();
                d.Check1[2]->setChecked(false);
                d.Command1_Click(1);
            });
            g->ActiveBar21_ToolClick(QStringLiteral("Maske"));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        // The header takes the rejected statement although the designer goes on with the recordset
        // it had.
        QCOMPARE(g->Kopf().Sql, QStringLiteral("SELECT * FROM Weg"));
        QVERIFY(g->Datenquelle());
        QCOMPARE(g->Toolbar()->clientWidget(), static_cast<QWidget*>(g->Hauptseite()));
        QVERIFY(!g->Viewport()->Inhalt());
        {
            Antwortskript keine;
            // No file of the name "Kunden neu" exists yet, so the save asks nothing.
            QVERIFY(g->MaskendateiSchreiben());
            QVERIFY2(keine.erfuellt(), qPrintable(keine.bericht()));
        }
        const QString text = lesen(datei(QStringLiteral("Firma_DATORA_Kunden neu.MSK")));
        QVERIFY2(text.startsWith(QStringLiteral("ZT-Maske: Kundenliste\r\nVirtuell: 0\r\nSQL: SELECT * FROM Weg\r\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Feldbeschriftung: 1;")));
        QVERIFY2(text.contains(QStringLiteral(";Eins|Zwei\r\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Reportfelder: Foto,Bild;Logo,Marke\r\n")));
        QVERIFY(text.contains(QStringLiteral("FensterMitStatuszeile: 1\r\n")));
        QVERIFY(text.contains(QStringLiteral("EingabeText: 1;Name;Name:;")));
        // Saving under a new name leaves the file the mask was opened from untouched.
        QVERIFY(lesen(pfad).startsWith(QStringLiteral("ZT-Maske: Kunden\r\n")));
    }

    void feldAusDerZentrale()
    {
        QString fehler;
        // Two elements on the main page: a text box bound to Name, whose label holds two "|", and
        // a static picture without a field.
        QVERIFY(MaskendateiSpeichern(datei(QStringLiteral("Firma_DATORA_Felder.MSK")),
                                     QStringLiteral("ZT-Maske: Felder\r\nSQL: SELECT * FROM Kunden\r\n"
                                                    "EingabeText: 0;Name;Name:|Hilfe|mehr;10;20;1500;300;0;Tipp;1;x;;;\r\n"
                                                    "AnzeigeStatikbild: 0;/bilder/logo.png;;10;400;1500;300;0;;\r\n"),
                                     &fehler));
        MaskenGenerator* g = bearbeiten(QStringLiteral("Felder"));
        QVERIFY(g);
        g->Image1_Click(g->Elemente()[0].ImageIndex);
        // Shows the dialog of the selected element and runs the steps in it; the call returns when
        // they have closed it. If no dialog is found the steps are left out silently, so the
        // checks after each call have to show their effect.
        const auto feld = [g](std::function<void(MaskenFelddaten&)> schritte) {
            QTimer::singleShot(0, g, [g, schritte] {
                if (auto* d = g->findChild<MaskenFelddaten*>())
                    schritte(*d);
            });
            g->ActiveBar21_ToolClick(QStringLiteral("Feld"));
        };
        // Abbruch changes nothing; the label splits at the first "|".
        feld([](MaskenFelddaten& d) {
            QCOMPARE(d.Combo1[0]->currentText(), QStringLiteral("EingabeText"));
            QCOMPARE(d.Combo1[1]->currentText(), QStringLiteral("Name"));
            QCOMPARE(d.Text1[0]->text(), QStringLiteral("Name:"));
            QCOMPARE(d.Text1[1]->text(), QStringLiteral("Hilfe|mehr"));
            QCOMPARE(d.Text1[2]->text(), QStringLiteral("Tipp"));
            QVERIFY(!d.VideoSoftIndexTab1->TabEnabled(4));  // the picture page only for a picture
            d.Text1[0]->setText(QStringLiteral("Weg"));
            d.Command1_Click(0);
        });
        QVERIFY(!g->Geaendert());
        // The label is still whole, including the second "|", which belongs to the help text.
        QCOMPARE(g->Elemente()[0].Beschriftung, QStringLiteral("Name:|Hilfe|mehr"));
        // Datum on a Text field asks: No keeps the dialog, Yes takes it.
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("scheint nicht zu passen"));
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("scheint nicht zu passen"));
            feld([](MaskenFelddaten& d) {
                // The list starts with the kind numbered 1, so the entry is the kind's number less
                // one.
                d.Combo1[0]->setCurrentIndex(EingabeDatum - 1);
                d.Text1[0]->setText(QStringLiteral("Datum:"));
                d.Text1[1]->clear();
                // The semicolon separates the parts of an element line, so the box does not take
                // text that contains one; the tooltip is still "Tipp" afterwards.
                d.Text1[2]->insert(QStringLiteral("; mehr"));  // refused by the box
                // Answered with No, which keeps the dialog and its entries; the second OK asks the
                // same again and gets Yes.
                d.Command1_Click(1);
                QVERIFY(d.isVisible());
                d.Command1_Click(1);
            });
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        // A copy of the element, so the checks below look at its state after this one OK.
        const MaskenElement e = g->Elemente()[0];
        QVERIFY(g->Geaendert());
        QCOMPARE(e.Elementart, QStringLiteral("EingabeDatum"));
        // The help text was cleared, but the "|" between label and help is still written.
        QCOMPARE(e.Beschriftung, QStringLiteral("Datum:|"));
        QCOMPARE(e.Tooltip, QStringLiteral("Tipp"));
        // The date kind writes its spin (the page's "Aus") and an empty earliest date.
        QCOMPARE(e.Zusatz[10], QStringLiteral("0"));
        QCOMPARE(e.Zusatz[11], QString());
        // "(ohne)" stores no field (a date element without a field asks too).
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("scheint nicht zu passen"));
            feld([](MaskenFelddaten& d) {
                // Entry 0 is "(ohne)". The tick in the next line is the lock, which the element
                // shows as Sperre 1.
                d.Combo1[1]->setCurrentIndex(0);
                d.Check1[5]->setChecked(true);
                d.Command1_Click(1);
            });
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QVERIFY(g->Elemente()[0].Datenfeld.isEmpty());
        QCOMPARE(g->Elemente()[0].Sperre, qint16(1));
        QCOMPARE(g->Box(g->Elemente()[0].ImageIndex)->toolTip(), QStringLiteral("Tipp"));
        // A static picture keeps its file name in part 2.
        g->Image1_Click(g->Elemente()[1].ImageIndex);
        feld([](MaskenFelddaten& d) {
            // For this kind the second part is a file name and not a field, so it appears in a
            // text box of its own and the field list stays at entry 0. OK must write it back from
            // there.
            QCOMPARE(d.Text1[3]->text(), QStringLiteral("/bilder/logo.png"));
            QCOMPARE(d.Combo1[1]->currentIndex(), 0);
            d.Command1_Click(1);
        });
        QCOMPARE(g->Elemente()[1].Datenfeld, QStringLiteral("/bilder/logo.png"));
        // Saved and read again: the same parts.
        QVERIFY(g->MaskendateiSchreiben());
        // Reading the saved text with the designer's own options closes the circle: what the
        // dialog stored has to survive writing and parsing.
        const MaskenDefinition m = MaskentextLesen(lesen(datei(QStringLiteral("Firma_DATORA_Felder.MSK"))), MaskenLeseoptionen::Designer());
        QCOMPARE(m.Elemente.size(), 2);
        QCOMPARE(m.Elemente[0].Elementart, QStringLiteral("EingabeDatum"));
        // "(ohne)" is not written as a word; the part stays empty in the file.
        QCOMPARE(m.Elemente[0].Datenfeld, QString());
        QCOMPARE(m.Elemente[0].Beschriftung, QStringLiteral("Datum:|"));
        QCOMPARE(m.Elemente[0].Sperre, qint16(1));
        QCOMPARE(m.Elemente[0].Zusatz[13], QStringLiteral("1"));
        QCOMPARE(m.Elemente[1].Datenfeld, QStringLiteral("/bilder/logo.png"));
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc file is
// included after it because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestMaskenAllgemein)
#include "tst_maskenallgemein.moc"
