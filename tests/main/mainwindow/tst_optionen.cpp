// The options dialog: OK stores every setting, Abbruch none; passwords round-trip masked and
// cut to five characters; page set-up and the list reset act at once.
#include "mainwindow/frmOptions.h"
#include "startup/Aktionspasswoerter.h"
#include "startup/Programmzustand.h"

#include "ActiveBar2.h"
#include "Einstellungen.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "TDBNumber.h"
#include "XArrayDB.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

namespace {
const QString kA = gAnwendungsTitel;
const QString kS = QStringLiteral("Settings");
// The default "<fehlt>" keeps a missing entry apart from an empty one. A check against QString()
// therefore passes for an entry that exists with empty text and fails for one that was never
// written.
QString wert(const QString& schluessel) { return GetSetting(kA, kS, schluessel, QStringLiteral("<fehlt>")); }

// Finds the in-place editor of the grid as its first visible QLineEdit. Hidden ones are passed
// over. With none open it hands back the grid itself, so the cast in passwortTippen gives null and
// the check there fails.
QWidget* editor(TDBGrid* g)
{
    for (QLineEdit* e : g->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return g;
}

// Types a password into the row of a slot, as the user does.
void passwortTippen(frmOptions& f, int slot, const QString& text)
{
    TDBGrid* g = f.TDBGrid1;
    g->setFocus();
    // The slot number serves as the row's bookmark without conversion. A QVERIFY that fails here
    // leaves just this helper: the test is marked as failed, but its calling function runs on.
    QVERIFY(g->setBookmark(slot));
    QVERIFY(g->setCol(1));
    // Edit mode has to come before the search, because editor() accepts visible line edits only.
    g->setEditActive(true);
    QLineEdit* e = qobject_cast<QLineEdit*>(editor(g));
    QVERIFY(e);
    // The old password is selected so that the typed text replaces it instead of being added to
    // it.
    e->selectAll();
    // keyClicks with an empty text would send nothing and leave the old password standing, so
    // Delete removes the selection. No Return follows in either case: the edit is still open when
    // the helper ends, and the caller's next step, another row or a button, has to take it over.
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

// Slots count from 1 and take five characters each in the common string: slot 6 is mid(25, 5),
// slot 8 is mid(35, 5). The encoding function serves here for decoding too. The result keeps its
// padding, so "res" comes back as "res" and two blanks.
QString klartext(int slot)
{
    return AktionPasswortVerschluesseln(gAktionsPasswoerter.mid((slot - 1) * 5, 5));
}
} // namespace

class TestOptionen : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function. Settings file, program state and passwords are
    // shared by the whole process, so without the reset a test would start from what the previous
    // one stored. The three values set afterwards are the starting point that the checks on the
    // freshly opened dialog rely on.
    void init()
    {
        QFile::remove(EinstellungsDatei(kA));
        ProgrammzustandZuruecksetzen();
        AktionPasswoerterLeeren();
        gIconFensterToolbarKlein = true;
        gIconFensterToolbarTextanzeige = 4;
        gEmailAusgabemitDialog = true;
    }

    void okSpeichertAlles()
    {
        // The height is put into the settings, not into a global, and before the dialog is built,
        // so that the 12 shown below can come from the stored entry.
        SaveSetting(kA, kS, QStringLiteral("MaskenDruckH\u00f6heKopfFussBereich"), QStringLiteral("12"));
        frmOptions f;
        f.show();
        QVERIFY(f.KleineSymbole->isChecked());
        QVERIFY(f.Textanzeige[4]->isChecked());
        // The middle box belongs to gEmailAusgabemitDialog, which init switches on. The other two
        // start unchecked, so every box gets flipped below.
        QVERIFY(!f.Check1[0]->isChecked() && f.Check1[1]->isChecked() && !f.Check1[2]->isChecked());
        QCOMPARE(f.MskZahl_0->Value().toDouble(), 12.0);
        QCOMPARE(f.TDBGrid1->columns()[0]->CellText(6), QStringLiteral("Datei Komprimieren"));

        f.KleineSymbole->setChecked(false);
        // The index of the radio button is the number that is stored: button 1 ends up as "1" in
        // the settings and as 1 in the global.
        f.Textanzeige[1]->setChecked(true);
        f.Check1[0]->setChecked(true);
        f.Check1[1]->setChecked(false);
        f.Check1[2]->setChecked(true);
        f.MskZahl_0->setValue(15);
        // The input shows the order of the steps: trimming first gives "geheim7" and the cut then
        // "gehei". Cutting first would keep the blank as one of the five characters and leave only
        // "gehe".
        passwortTippen(f, 6, QStringLiteral(" geheim7"));
        passwortTippen(f, 8, QStringLiteral("res"));
        // Command1[1] is OK and Command1[0] is Abbruch. The click comes while the last password is
        // still being edited, so slot 8 also shows that an open edit is not lost.
        QTest::mouseClick(f.Command1[1], Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));

        QCOMPARE(wert(QStringLiteral("IconFensterToolbarKlein")), FlagText(false));
        QCOMPARE(wert(QStringLiteral("IconFensterToolbarTextanzeige")), QStringLiteral("1"));
        QCOMPARE(wert(QStringLiteral("ReportausgabeZielSpeichern")), FlagText(true));
        QCOMPARE(wert(QStringLiteral("EmailAusgabemitDialog")), FlagText(false));
        QCOMPARE(wert(QStringLiteral("ReportDatei\u00c4nderbar")), FlagText(true));
        QCOMPARE(wert(QStringLiteral("MaskenDruckH\u00f6heKopfFussBereich")), QStringLiteral("15"));
        QVERIFY(!gIconFensterToolbarKlein && gIconFensterToolbarTextanzeige == 1 && gReportausgabeZielSpeichern
                && !gEmailAusgabemitDialog && gReportDateiAenderbar);
        // Leading blanks dropped, cut to five; the stored text holds no plain password.
        const QString gespeichert = wert(QStringLiteral("DatenbankAktionStatus"));
        QCOMPARE(gespeichert, gAktionsPasswoerter);
        // At five characters a slot, 100 characters hold twenty slots. The length stays fixed
        // whatever is typed, which is what lets klartext cut by position.
        QCOMPARE(gespeichert.size(), 100);
        QVERIFY(!gespeichert.contains(QStringLiteral("gehei")));
        QCOMPARE(klartext(6), QStringLiteral("gehei"));
        QCOMPARE(klartext(8), QStringLiteral("res  "));
        // A slot nobody touched decodes to five blanks, and that is the form of "no password".
        QCOMPARE(klartext(1), QStringLiteral("     "));

        // The protected action now asks: right, wrong, cancelled.
        {
            // The answers are queued in the order in which the prompts must appear, before the
            // call that raises them. "GEHEI" is refused although it differs from the password in
            // case alone, and the refusal shows a message box before false comes back.
            Antwortskript s;
            s.erwarte(QStringLiteral("passwort"), QStringLiteral("gehei"));
            QVERIFY(AktionPasswortPruefen(6));
            s.erwarte(QStringLiteral("passwort"), QStringLiteral("GEHEI"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("falsche Passwort"));
            QVERIFY(!AktionPasswortPruefen(6));
            QVERIFY(s.erfuellt());
        }

        // Reopened: the same passwords, trimmed; emptied they mean no password again.
        frmOptions wieder;
        wieder.show();
        QCOMPARE(wieder.TDBGrid1->Array()->Value(6, 1).toString(), QStringLiteral("gehei"));
        QVERIFY(wieder.TDBGrid1->columns()[1]->Passwort());
        passwortTippen(wieder, 6, QString());
        // An empty QVariant stands for a cleared input, as opposed to a height of 0.
        wieder.MskZahl_0->setValue(QVariant());
        QTest::mouseClick(wieder.Command1[1], Qt::LeftButton);
        QCOMPARE(klartext(6), QStringLiteral("     "));
        // No answer script is alive at this point, as the one above ended with its block. The
        // check has to succeed without asking.
        QVERIFY(AktionPasswortPruefen(6));
        // An emptied height keeps the stored one.
        QCOMPARE(wert(QStringLiteral("MaskenDruckH\u00f6heKopfFussBereich")), QStringLiteral("15"));
    }

    // A height typed that reads as no number: OK says so and keeps the dialog open with the
    // text; nothing is stored until it is corrected.
    void unlesbareHoeheHaeltDenDialogOffen()
    {
        // With the German locale the comma is the decimal sign, so "1,2,3" has two of them and
        // cannot be read as a number.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        SaveSetting(kA, kS, QStringLiteral("MaskenDruckH\u00f6heKopfFussBereich"), QStringLiteral("12"));
        frmOptions f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.MskZahl_0->Zeile()->setFocus();
        f.MskZahl_0->Zeile()->selectAll();
        QTest::keyClicks(f.MskZahl_0->Zeile(), QStringLiteral("1,2,3"));
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("keine gültige Zahl!"));
            // Return in the input raises the message once, and the dialog must not take the key as
            // its OK.
            QTest::keyClick(f.MskZahl_0->Zeile(), Qt::Key_Return);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QVERIFY(f.isVisible());
        // Rejected is also the value a QDialog starts with, so this shows that the dialog was not
        // accepted. That it is still open is what isVisible proves.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(f.MskZahl_0->Text(), QStringLiteral("1,2,3"));
        {
            // OK clicked all the same: said as the focus leaves the input and once more by OK.
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Eingabe: 1,2,3"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Eingabe: 1,2,3"));
            QTest::mouseClick(f.Command1[1], Qt::LeftButton);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        QVERIFY(f.isVisible());
        QCOMPARE(f.MskZahl_0->Text(), QStringLiteral("1,2,3"));
        QCOMPARE(wert(QStringLiteral("MaskenDruckH\u00f6heKopfFussBereich")), QStringLiteral("12"));
        // The refused text is still in the input, so it is selected and replaced by the correction
        // before OK is tried again.
        f.MskZahl_0->Zeile()->setFocus();
        f.MskZahl_0->Zeile()->selectAll();
        QTest::keyClicks(f.MskZahl_0->Zeile(), QStringLiteral("14"));
        QTest::mouseClick(f.Command1[1], Qt::LeftButton);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(wert(QStringLiteral("MaskenDruckH\u00f6heKopfFussBereich")), QStringLiteral("14"));
    }

    void abbruchSpeichertNichts()
    {
        SaveSetting(kA, kS, QStringLiteral("IconFensterToolbarTextanzeige"), QStringLiteral("7"));
        gIconFensterToolbarTextanzeige = 7;
        // The file is read as raw bytes after the 7 has been stored and before the dialog exists.
        // Comparing bytes also catches an added key or a rewritten entry that checks on single
        // keys would miss.
        const QByteArray vorher = [] {
            QFile d(EinstellungsDatei(kA));
            d.open(QIODevice::ReadOnly);
            return d.readAll();
        }();
        const QString passwoerter = gAktionsPasswoerter;
        {
            frmOptions f;
            f.show();
            QVERIFY(f.Textanzeige[0]->isChecked()); // 7 is no position: "Aus"
            f.KleineSymbole->setChecked(false);
            f.Check1[2]->setChecked(true);
            passwortTippen(f, 2, QStringLiteral("abc"));
            QTest::mouseClick(f.Command1[0], Qt::LeftButton);
            // The block ends right after this, so the dialog is already destroyed when the file is
            // read again and a write during its closing would show as well.
            QCOMPARE(f.result(), int(QDialog::Rejected));
        }
        QFile d(EinstellungsDatei(kA));
        d.open(QIODevice::ReadOnly);
        QCOMPARE(d.readAll(), vorher);
        QVERIFY(gIconFensterToolbarKlein && !gReportDateiAenderbar);
        QCOMPARE(gAktionsPasswoerter, passwoerter);

        // OK writes the position as "0".
        frmOptions f;
        f.show();
        // OK without any change still replaces the stored 7, because the dialog writes the
        // position it shows and not the value it was opened with.
        QTest::mouseClick(f.Command1[1], Qt::LeftButton);
        QCOMPARE(wert(QStringLiteral("IconFensterToolbarTextanzeige")), QStringLiteral("0"));
    }

    void seitenaufbau()
    {
        const QString schluessel = QStringLiteral("MaskenDruckSeitenaufbau");
        {
            frmOptions f;
            f.show();
            Antwortskript s;
            // The answer carries a fraction on purpose: 850.5 is expected in the settings as the
            // whole number 850, while the other parts come through unchanged.
            s.erwarte(QStringLiteral("Seitenaufbau"), QStringLiteral("567;850.5;1134;1417;1;Buero|A5"));
            QTest::mouseClick(f.Command1[2], Qt::LeftButton);
            QVERIFY(s.erfuellt());
            // Abbruch does not take the page set-up back.
            QTest::mouseClick(f.Command1[0], Qt::LeftButton);
        }
        QCOMPARE(wert(schluessel), QStringLiteral("567;850;1134;1417;1;Buero|A5"));
        {
            // A later opening starts the page set-up from the stored values; a cancel writes nothing.
            frmOptions f;
            f.show();
            Antwortskript s;
            s.erwarte(QStringLiteral("Seitenaufbau"), false);
            QTest::mouseClick(f.Command1[2], Qt::LeftButton);
            // The text recorded for the prompt is what the set-up was opened with, so it shows
            // that the stored values were read back, already without the fraction.
            QCOMPARE(s.gezeigt().value(0).text, QStringLiteral("567;850;1134;1417;1;Buero|A5"));
            QCOMPARE(wert(schluessel), QStringLiteral("567;850;1134;1417;1;Buero|A5"));
            // Command1[3] empties the entry at once. The key remains with empty text, otherwise
            // wert would return "<fehlt>".
            QTest::mouseClick(f.Command1[3], Qt::LeftButton);
            QCOMPARE(wert(schluessel), QString());
        }
    }

    void listeZuruecksetzen()
    {
        QMainWindow haupt;
        auto* leiste = new ActiveBar2(&haupt);
        // The bar is never handed to the dialog. It is a child of haupt under this object name,
        // and haupt is all that the dialog receives as its parent.
        leiste->setObjectName(QStringLiteral("ActiveBar21"));
        ABBand* datei = leiste->addBand(QStringLiteral("Datei"));
        for (const char* n : {"dateineu", "dateiöffnen", "Ende"})
            datei->addTool(0, QString::fromUtf8(n));
        // This unnamed tool stands between "Ende" and the history entries and is expected to go
        // together with them.
        datei->addTool(0, QString())->setControlType(5);
        // The number is padded to two digits, giving Historie01 to Historie03. There is one tool
        // more than gHistorie has entries, so removal cannot go by the length of that list.
        for (int i = 1; i <= 3; ++i)
            datei->addTool(0, QStringLiteral("Historie%1").arg(i, 2, 10, QLatin1Char('0')));
        datei->addTool(0, QStringLiteral("meinWerkzeug")); // a customised band keeps its own tools
        gHistorie = {{QStringLiteral("/a.mdb"), 1, false}, {QStringLiteral("/b.mdb"), 1, false}};
        SaveSetting(kA, kS, QStringLiteral("MRUListe"), QStringLiteral("/a.mdb,1,0;/b.mdb,1,0"));

        frmOptions f(&haupt);
        f.show();
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("zuletzt verwendeten"));
            QTest::mouseClick(f.Command1[6], Qt::LeftButton);
        }
        // After "No" nothing may have changed: three named tools, the unnamed one, three history
        // entries and the customised one make 8.
        QCOMPARE(datei->toolCount(), 8);
        {
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Dateien aus dem Datei-Men\u00fc entfernen?"));
            QTest::mouseClick(f.Command1[6], Qt::LeftButton);
            QVERIFY(s.erfuellt());
            QCOMPARE(s.gezeigt().value(0).knoepfe, int(vbYesNo | vbQuestion));
        }
        QStringList namen;
        for (ABTool* t : datei->tools())
            namen << t->name();
        // Comparing the whole list checks the order too: the tool behind the history entries moves
        // up to follow "Ende" directly.
        QCOMPARE(namen, (QStringList{QStringLiteral("dateineu"), QStringLiteral("dateiöffnen"), QStringLiteral("Ende"),
                                     QStringLiteral("meinWerkzeug")}));
        QCOMPARE(wert(QStringLiteral("MRUListe")), QString());
        QVERIFY(gHistorie.isEmpty());
        QVERIFY(f.isVisible()); // the dialog stays open
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// below; without it the test does not link.
QTEST_MAIN(TestOptionen)
#include "tst_optionen.moc"
