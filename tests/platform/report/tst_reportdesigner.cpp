// The report designer as a report run opens it through defineLayout: the field list of a new
// report on the demo customers, objects inserted, moved by keys and edited in their dialogs,
// saving (round trip, unknown keys, a failing save), leaving without saving, undo, and what the
// saved projects print: a list with every field and a Sum footer, labels 3 x 8 with gaps, cards.
#include "ReportTesthilfe.h"
#include "../printing/Malprotokoll.h"

#include "Dao.h"
#include "DesignerFlaeche.h"
#include "EtikettenDialog.h"
#include "Feldliste.h"
#include "Gebietsschema.h"
#include "Meldungen.h"
#include "MhStretch.h"
#include "ObjektDialog.h"
#include "ReportDesigner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

using namespace Report;
using namespace Testhilfe;

namespace {

// An unreadable file yields a marker text instead of empty bytes, so a missing file cannot compare
// equal to an empty one.
QByteArray bytesVon(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

// Runs `schritte` on the designer that defineLayout opens, and clears the hook afterwards.
struct Designerlauf {
    // The instance has to live until defineLayout returns, since that call runs the steps.
    // Declared after the locals that the steps capture by reference, it is destroyed before them,
    // so no hook is left pointing at dead variables.
    explicit Designerlauf(ReportDesigner::Testlauf schritte) { ReportDesigner::setTestlauf(std::move(schritte)); }
    ~Designerlauf() { ReportDesigner::setTestlauf({}); }
};

// Answers the next modal dialog of type T once it is shown.
template <typename T, typename F>
void imDialog(F schritte)
{
    // Queue this before the call that opens the dialog: the zero timer fires once that dialog's
    // event loop runs. The steps are captured by copy because imDialog has returned by then. If
    // the active modal widget is not a T, nothing is run.
    QTimer::singleShot(0, [schritte] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget()))
            schritte(*d);
    });
}

const QString kHeute = QStringLiteral(" 46382"); // 26.12.2026

} // namespace

// The tests work on a copy of the demo folder in a temporary directory. The usual path is to write
// or name a project file, install steps with Designerlauf, let defineLayout open the designer and
// run them, and then inspect the file, load it again or print it with a ReportJob. A QVERIFY or
// QCOMPARE that fails inside the steps returns from that lambda only; the code after defineLayout
// still runs.
class TestReportDesigner : public QObject {
    Q_OBJECT
    QTemporaryDir m_ordner;
    // Members are destroyed in reverse order: first the database handle, then the engine, and last
    // the temporary folder that holds the database file.
    dao::DBEngine m_engine;
    dao::DatabasePtr m_demo;

    // The definition pass of a report run over a table of the demo database: every field with
    // the sample text of its type, and the output date.
    void demoDefinieren(IReportJob& job, const QString& tabelle, bool alsVariablen = false)
    {
        job.defineFieldStart();
        job.defineVariableStart();
        auto rs = m_demo->OpenRecordset(tabelle, dao::dbOpenSnapshot);
        for (int i = 0; i < rs->GetFields().Count(); ++i) {
            const dao::Field& f = (*rs)[i];
            // The field's own name is the sample text unless the type below sets another one, so
            // text fields can be recognised in the field list and in the preview.
            QString text = f.Name();
            int typ = kTypText;
            switch (f.Type()) {
            case dao::dbText: case dao::dbMemo: break;
            case dao::dbDate: typ = kTypDatum, text = kHeute; break;
            case dao::dbBoolean: typ = kTypBoolesch, text = BooleschMuster(); break;
            case dao::dbByte: case dao::dbInteger: case dao::dbLong: case dao::dbCurrency: case dao::dbSingle:
            case dao::dbDouble: typ = kTypZahl, text = ZahlMuster(); break;
            // This continue belongs to the for loop, not to the switch: a field of another type,
            // such as a binary one, is not defined at all.
            default: continue;
            }
            if (alsVariablen)
                job.defineVariable(f.Name(), text, typ);
            else
                job.defineField(f.Name(), text, typ);
        }
        // The output date is defined as a variable even when the table's columns are defined as
        // fields.
        job.defineVariable(QStringLiteral("Allgemeines.AusgabeReportDatum"), kHeute, kTypDatum);
    }
    // The expected names in table order, without the binary types. They have to match what
    // demoDefinieren() passes on, because the tests compare them with the field list and with the
    // columns of a new list.
    QStringList feldnamen(const QString& tabelle)
    {
        QStringList namen;
        auto rs = m_demo->OpenRecordset(tabelle, dao::dbOpenSnapshot);
        for (int i = 0; i < rs->GetFields().Count(); ++i)
            if ((*rs)[i].Type() != dao::dbLongBinary && (*rs)[i].Type() != dao::dbBinary)
                namen << (*rs)[i].Name();
        return namen;
    }
    // A new project of `art` on a demo table, opened in the designer, changed by `schritte`
    // and saved there.
    QString neuerReport(int art, const QString& name, const QString& tabelle, ReportDesigner::Testlauf schritte)
    {
        const QString pfad = m_ordner.filePath(name);
        // A file left from an earlier run would be opened as an existing project; without it
        // printWithBoxStart reports kProjektFehlt, which is the condition for a new report here.
        QFile::remove(pfad);
        ReportJob job;
        // Lists take the table's columns as fields, while labels and cards take them as variables.
        demoDefinieren(job, tabelle, art != kArtListe);
        // Any other answer gives an empty path, so the caller's next laden() or print start fails
        // instead of testing an old file.
        if (job.printWithBoxStart(art, pfad, kDruckoptionen, 0, nullptr, "T") != kProjektFehlt)
            return {};
        // The save follows the steps, so empty steps store the project just as the designer
        // pre-filled it.
        Designerlauf lauf([schritte](ReportDesigner& d) {
            schritte(d);
            d.speichern();
        });
        job.defineLayout(nullptr, tabelle, art, pfad);
        job.printEnd(0);
        return pfad;
    }

private slots:
    void initTestCase()
    {
        GebietsschemaEinrichten();
        QVERIFY(m_ordner.isValid());
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        // Tests write projects and pictures into this folder, so they get copies and the program
        // folder stays unchanged.
        for (const QString& name : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), m_ordner.filePath(name)));
        m_demo = m_engine.Workspaces(0).OpenDatabase(m_ordner.filePath(QStringLiteral("Datora-Demo.mdb")));
    }

    // "Neuer Report" on the customers: every field and the output date in the field list with
    // their sample values; a text with {Nachname} added at the caret, moved by keys, saved with
    // a description, and found at the same place when the project is opened again.
    void neuerReportFeldlisteUndText()
    {
        const QStringList namen = feldnamen(QStringLiteral("Kunden"));
        QVERIFY(namen.contains(QStringLiteral("Nachname")));
        QRectF erwartet;
        // The steps fill erwartet by reference; it is compared with the reloaded file after
        // neuerReport() has returned.
        const QString pfad = neuerReport(kArtListe, QStringLiteral("KUN1.LST"), QStringLiteral("Kunden"), [&](ReportDesigner& d) {
            QVERIFY(d.windowTitle().startsWith(QStringLiteral("Kunden")));
            for (const QString& n : namen)
                QVERIFY2(d.feldliste()->eintragVon(n), qPrintable(n));
            QTreeWidgetItem* datum = d.feldliste()->eintragVon(QStringLiteral("Allgemeines.AusgabeReportDatum"));
            QVERIFY(datum);
            // A dotted name is split for the tree: the part before the dot becomes the group node.
            // Names without a dot, like Nachname below, sit under a node called Kunden.
            QCOMPARE(datum->parent()->text(0), QStringLiteral("Allgemeines"));
            // The second column shows the sample value formatted: day number 46382 appears as a
            // date, and the number pattern as 12345.
            QCOMPARE(datum->text(1), QStringLiteral("26.12.2026"));
            QCOMPARE(d.feldliste()->eintragVon(QStringLiteral("KundenNr"))->text(1), QStringLiteral("12345"));
            QCOMPARE(d.feldliste()->eintragVon(QStringLiteral("Nachname"))->parent()->text(0), QStringLiteral("Kunden"));

            const int text = d.objektEinfuegen(Objektart::Text);
            QPlainTextEdit* inhalt = d.inhalt();
            QVERIFY(inhalt->isEnabled());
            inhalt->setPlainText(QStringLiteral("Kunde: "));
            // setPlainText leaves the caret at the start. Without this move the placeholder would
            // be inserted before "Kunde: ".
            inhalt->moveCursor(QTextCursor::End);
            // Emitting the signal stands for the user's double click and needs no item
            // coordinates.
            emit d.feldliste()->itemDoubleClicked(d.feldliste()->eintragVon(QStringLiteral("Nachname")), 0);
            QCOMPARE(d.projekt().objekte[text].text, QStringLiteral("Kunde: {Nachname}"));

            const QRectF vorher = d.projekt().objekte[text].rechteck;
            // The arrow keys act on the selected object, and objektEinfuegen() has left the new
            // text as the selection.
            d.flaeche()->setFocus();
            for (auto taste : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
                QTest::keyClick(d.flaeche(), taste);
            QTest::keyClick(d.flaeche(), Qt::Key_Right, Qt::ShiftModifier);
            erwartet = d.projekt().objekte[text].rechteck;
            // One key press moves by 57 twips, about 1 mm: three to the right make 171, one down
            // makes 57. Shift with the arrow changes the size instead, so the width grows by 57
            // and the corner stays.
            QCOMPARE(erwartet.topLeft(), vorher.topLeft() + QPointF(171, 57));
            QCOMPARE(erwartet.width(), vorher.width() + 57);
            d.beschreibungsfeld()->setText(QStringLiteral("Kunden mit Namen"));
        });
        Reportprojekt p;
        QCOMPARE(p.laden(pfad), Reportprojekt::Laden::Geladen);
        QCOMPARE(p.beschreibung, QStringLiteral("Kunden mit Namen"));
        // The inserted text was appended, so it is the last object of the reloaded project.
        const Projektobjekt& t = p.objekte.last();
        QCOMPARE(t.text, QStringLiteral("Kunde: {Nachname}"));
        QCOMPARE(t.rechteck, erwartet);

        // Opened again, the designer shows it there and nothing counts as changed.
        ReportJob job;
        demoDefinieren(job, QStringLiteral("Kunden"));
        bool geprueft = false;
        Designerlauf lauf([&](ReportDesigner& d) {
            // Merely opening a project must not mark it as changed, or leaving it would ask about
            // saving.
            QVERIFY(!d.geaendert());
            QWidget* w = d.flaeche()->objektWidget(int(d.projekt().objekte.size()) - 1);
            QVERIFY(w);
            // The stored position is relative to ursprung(), so the origin is added before
            // converting twips to widget pixels.
            QCOMPARE(w->pos(), d.flaeche()->punktAusTwips(d.flaeche()->ursprung() + erwartet.topLeft()));
            geprueft = true;
        });
        QCOMPARE(job.defineLayout(nullptr, QStringLiteral("Kunden"), kArtListe, pfad), kOk);
        // Set as the last step, this flag shows that the hook ran and that none of its checks
        // returned early.
        QVERIFY(geprueft);
    }

    // Every object kind with every property through its property dialog and the designer's
    // save: the file reads back equal, and keys this version does not know are still there.
    void objekteRundreise()
    {
        Reportprojekt p = liste(9000);
        // Adds an unknown key to a known section and a whole unknown section, so that both kinds
        // have to survive the save at the end.
        QVERIFY(p.ausText(p.alsText().replace(QStringLiteral("[Project]\n"), QStringLiteral("[Project]\nZukunft=42\n"))
                          + QStringLiteral("[Designer]\nRaster=120\n")));
        QFont serif(QStringLiteral("Liberation Serif"));
        serif.setPointSizeF(12.5);
        serif.setBold(true);
        serif.setItalic(true);
        serif.setUnderline(true);
        // The qualification is needed: from its declaration on, the local variable hides the
        // helper function of the same name.
        Projektobjekt text = Testhilfe::text(QStringLiteral("Zeile 1 {Name}\nZeile 2"), QRectF(100, 200, 3000, 600), Bereich::ErsteSeite);
        text.schrift = serif;
        text.ausrichtung = 2;
        text.rahmen = true;
        text.farbe = QColor(0x12, 0x34, 0x56);
        text.fuellung = QColor(0xAB, 0xCD, 0xEF);
        Projektobjekt linie;
        linie.art = Objektart::Linie;
        linie.bereich = Bereich::LetzteSeite;
        linie.rechteck = QRectF(0, 9500, 9000, 20);
        linie.farbe = Qt::red;
        // Copying the line carries over its red colour and its geometry; only the kind, the area
        // and the fill differ.
        Projektobjekt rechteck = linie;
        rechteck.art = Objektart::Rechteck;
        rechteck.bereich = Bereich::Seite;
        rechteck.fuellung = Qt::yellow;
        Projektobjekt bild;
        bild.art = Objektart::Bild;
        bild.rechteck = QRectF(7000, 0, 1400, 1400);
        bild.datei = QStringLiteral("logo.png");
        // The second picture takes its image from a field: the file name is cleared and the text
        // holds the placeholder.
        Projektobjekt feldbild = bild;
        feldbild.datei.clear();
        feldbild.text = QStringLiteral("{Foto}");
        p.objekte << text << linie << rechteck << bild << feldbild;
        const QString pfad = m_ordner.filePath(QStringLiteral("ALLES.LST"));
        QVERIFY(p.speichern(pfad));
        const QString vorher = QString::fromUtf8(bytesVon(pfad));

        ReportJob job;
        definitionen(job);
        // The field is defined with an empty image; the test needs its name and type, not a
        // picture.
        job.defineFieldHandle(QStringLiteral("Foto"), QImage(), kTypBild);
        Designerlauf lauf([&](ReportDesigner& d) {
            for (int i = 0; i < d.projekt().objekte.size(); ++i) {
                // The dialog is neither shown nor edited. It is filled from the object and read
                // straight back, so any property lost between widget and object shows up as a
                // change below.
                ObjektDialog dialog(d.projekt().objekte[i], {{QStringLiteral("Foto"), {}, kTypBild, {}, false}}, &d);
                d.objektAendern(i, dialog.objekt());
            }
            QVERIFY(!d.geaendert());
            // A change and its undo leave nothing to save either.
            d.flaeche()->auswaehlen({0, 2});
            // Moves both selected objects by 100 twips without resizing. One undo step must take
            // that back completely, so that geaendert() is false again.
            QVERIFY(d.flaeche()->verschieben(100, 0, false));
            QVERIFY(d.geaendert());
            QVERIFY(d.rueckgaengig());
            QVERIFY(!d.geaendert());
            d.setBeschreibung(QStringLiteral("Neu"));
            QVERIFY(d.speichern());
        });
        job.defineLayout(nullptr, QStringLiteral("Kunden"), kArtListe, pfad);
        const QString nachher = QString::fromUtf8(bytesVon(pfad));
        // The comparison covers the whole file: the description line is the only permitted
        // difference, which also fixes the order of keys and sections. The copy is needed because
        // replace() changes the string it is called on.
        QCOMPARE(nachher, QString(vorher).replace(QStringLiteral("Text=Testliste"), QStringLiteral("Text=Neu")));
        QVERIFY(nachher.contains(QStringLiteral("Zukunft=42")));
        QVERIFY(nachher.contains(QStringLiteral("[Designer]\nRaster=120")));
    }

    // Dragged by the stretch frame: the framed object and the other selected one move by the
    // dragged pixels in twips, on the grid; a handle sizes the framed object only.
    void mitDerMausVerschieben()
    {
        const QString pfad = m_ordner.filePath(QStringLiteral("MAUS.LST"));
        QVERIFY(liste(9000).speichern(pfad));
        ReportJob job;
        definitionen(job);
        Designerlauf lauf([](ReportDesigner& d) {
            // The window has to be on screen before the mouse events are sent to the stretch
            // frame.
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            const QRectF a = d.projekt().objekte[0].rechteck, b = d.projekt().objekte[1].rechteck;
            d.flaeche()->auswaehlen({0, 1});
            QWidget* rahmen = d.flaeche()->rahmen();
            const QPoint mitte = rahmen->rect().center();
            QTest::mousePress(rahmen, Qt::LeftButton, {}, mitte);
            QTest::mouseMove(rahmen, mitte + QPoint(20, 10));
            QTest::mouseRelease(rahmen, Qt::LeftButton, {}, mitte + QPoint(20, 10));
            // At 15 twips a pixel, the drag by 20 and 10 pixels is 300 and 150 twips. The target
            // position is rounded to the nearest grid multiple, then to a whole twip; subtracting
            // the start gives the real shift.
            const double dx = std::round(std::round((a.x() + 300) / DesignerFlaeche::kRaster) * DesignerFlaeche::kRaster) - a.x();
            const double dy = std::round(std::round((a.y() + 150) / DesignerFlaeche::kRaster) * DesignerFlaeche::kRaster) - a.y();
            QCOMPARE(d.projekt().objekte[0].rechteck, a.translated(dx, dy));
            // The second object moves by the shift computed for the framed one and is not snapped
            // by itself, so the distance between the two is kept.
            QCOMPARE(d.projekt().objekte[1].rechteck, b.translated(dx, dy));
            // Both objects were moved in one drag, and a single undo has to bring the framed one
            // back.
            QVERIFY(d.rueckgaengig());
            QCOMPARE(d.projekt().objekte[0].rechteck, a);
        });
        job.defineLayout(nullptr, QStringLiteral("Kunden"), kArtListe, pfad);
    }

    // A picture named relative to the project is found beside the project file.
    void bildNebenDemProjekt()
    {
        QImage rot(16, 16, QImage::Format_RGB32);
        rot.fill(Qt::red);
        QVERIFY(rot.save(m_ordner.filePath(QStringLiteral("rot.png"))));
        Reportprojekt p = liste(9000);
        Projektobjekt bild;
        bild.art = Objektart::Bild;
        bild.rechteck = QRectF(6000, 0, 1500, 1500);
        // Only the bare file name is stored; the designer has to resolve it against the folder of
        // the project file.
        bild.datei = QStringLiteral("rot.png");
        p.objekte << bild;
        const QString pfad = m_ordner.filePath(QStringLiteral("BILD.LST"));
        QVERIFY(p.speichern(pfad));
        ReportJob job;
        definitionen(job);
        // Starts as an invalid colour, so the comparison after defineLayout fails if the steps did
        // not run.
        QColor mitte;
        Designerlauf lauf([&](ReportDesigner& d) {
            QWidget* w = d.flaeche()->objektWidget(int(d.projekt().objekte.size()) - 1);
            // Checks the painted widget, not only that the file was found: its centre pixel has to
            // be red.
            const QImage bild = w->grab().toImage();
            mitte = bild.pixelColor(bild.rect().center());
        });
        job.defineLayout(nullptr, QStringLiteral("Kunden"), kArtListe, pfad);
        QCOMPARE(mitte, QColor(Qt::red));
    }

    // Keys this version does not know stay with their object when an object before it is
    // deleted, and go with an object that is deleted.
    void fremdeSchluesselBleibenBeimObjekt()
    {
        Reportprojekt p = liste(9000);
        // The sections carry running numbers, Object1 being the first object. One unknown key goes
        // to the object that will be deleted, one to the table after it and one to the table's
        // third column.
        QString text = p.alsText();
        text.replace(QStringLiteral("[Object1]\n"), QStringLiteral("[Object1]\nSchatten=ja\n"));
        text.replace(QStringLiteral("[Object2]\n"), QStringLiteral("[Object2]\nZukunft=7\n"));
        text.replace(QStringLiteral("[Object2.Column3]\n"), QStringLiteral("[Object2.Column3]\nRunden=2\n"));
        QVERIFY(p.ausText(text));
        const QString pfad = m_ordner.filePath(QStringLiteral("FREMD.LST"));
        QVERIFY(p.speichern(pfad));
        ReportJob job;
        definitionen(job);
        Designerlauf lauf([](ReportDesigner& d) {
            // Deleting index 0 makes the table the first object, so its sections are renumbered
            // from Object2 to Object1 and its unknown keys have to follow.
            d.flaeche()->auswaehlen({0});
            d.loeschen();
            QVERIFY(d.speichern());
        });
        job.defineLayout(nullptr, QStringLiteral("Kunden"), kArtListe, pfad);
        const QString nachher = QString::fromUtf8(bytesVon(pfad));
        QVERIFY2(!nachher.contains(QStringLiteral("Schatten")), qPrintable(nachher));
        QVERIFY2(nachher.contains(QStringLiteral("[Object1]\nType=Table")) && nachher.contains(QStringLiteral("Zukunft=7")),
                 qPrintable(nachher));
        QVERIFY(!nachher.contains(QStringLiteral("[Object2]")));
        // Looks for the key only after the renumbered column heading, so it cannot be satisfied by
        // a place further up in the file.
        const qsizetype spalte = nachher.indexOf(QStringLiteral("[Object1.Column3]"));
        QVERIFY(spalte > 0 && nachher.indexOf(QStringLiteral("Runden=2"), spalte) > spalte);
    }

    // The column editor: a column edited, moved and given a footer comes back as typed.
    void spalteneditor()
    {
        Projektobjekt t = liste(9000).objekte.last();
        // The dialog works on its own copy and is not shown; the test writes to its table cells
        // and reads the outcome through objekt().
        ObjektDialog dialog(t, {});
        QTableWidget* s = dialog.spaltentabelle();
        QCOMPARE(s->rowCount(), 3);
        s->item(1, 0)->setText(QStringLiteral("Kunde"));
        // Cell 2 is the width in millimetres, set as a number through the edit role; cell 0 is the
        // heading and cell 5 the footer.
        s->item(1, 2)->setData(Qt::EditRole, 50.0);
        s->item(1, 5)->setText(QStringLiteral("Count({Name})"));
        // The button moves the current row, so the edited row has to be selected before the click.
        s->setCurrentCell(1, 0);
        for (QPushButton* k : dialog.findChildren<QPushButton*>())
            if (k->text() == QStringLiteral("Nach oben"))
                k->click();
        const Projektobjekt o = dialog.objekt();
        QCOMPARE(o.spalten.size(), 3);
        QCOMPARE(o.spalten[0].kopf, QStringLiteral("Kunde"));
        // 50 mm * 1440 / 25.4 is 2834.6, rounded to 2835 twips.
        QCOMPARE(o.spalten[0].breite, std::round(50 * 1440 / 25.4));
        QCOMPARE(o.spalten[0].fuss, QStringLiteral("Count({Name})"));
        QCOMPARE(o.spalten[1].kopf, QStringLiteral("Nummer"));
        // The row not edited keeps exactly 1500 twips although the editor works in millimetres,
        // where this is about 26.46.
        QCOMPARE(o.spalten[1].breite, 1500.0);
        QCOMPARE(o.spalten[2].format, QStringLiteral("#,##0.00"));
    }

    // A save that fails as on a full disk says so, leaves the file byte-identical and no
    // temporary file behind, and keeps the changes in the designer.
    void fehlgeschlagenesSpeichern()
    {
        const QString pfad = m_ordner.filePath(QStringLiteral("VOLL.LST"));
        QVERIFY(liste(9000).speichern(pfad));
        const QByteArray vorher = bytesVon(pfad);
        // The folder listing is taken before the failing save and compared afterwards, which is
        // how a left-over temporary file would be noticed.
        const QStringList dateienVorher = QDir(m_ordner.path()).entryList(QDir::Files);
        ReportJob job;
        definitionen(job);
        Antwortskript skript;
        // The scripted answer replaces the message box, which would otherwise wait for a user; the
        // box has to contain the given words.
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("nicht genug Platz"));
        Designerlauf lauf([&](ReportDesigner& d) {
            d.objektEinfuegen(Objektart::Rechteck);
            // Limits how much may be written, so the save breaks off as on a full disk. The limit
            // is static and thus shared by all projects; -1 lifts it again.
            Reportprojekt::setSchreibgrenze(40);
            QVERIFY(!d.speichern());
            Reportprojekt::setSchreibgrenze(-1);
            // After the failure the project still counts as changed and the window remains, so the
            // user can try again.
            QVERIFY(d.geaendert());
            QVERIFY(d.isVisible());
        });
        job.defineLayout(nullptr, QStringLiteral("Kunden"), kArtListe, pfad);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(bytesVon(pfad), vorher);
        QCOMPARE(QDir(m_ordner.path()).entryList(QDir::Files), dateienVorher);
    }

    // Leaving with changes asks: Cancel stays, No leaves the file as it was; a new report left
    // with No writes no file at all.
    void verlassenOhneSpeichern()
    {
        const QString pfad = m_ordner.filePath(QStringLiteral("BLEIBT.LST"));
        QVERIFY(liste(9000).speichern(pfad));
        const QByteArray vorher = bytesVon(pfad);
        ReportJob job;
        definitionen(job);
        {
            // The inner block ends this script and its hook before the second pair is installed
            // further down.
            Antwortskript skript;
            // The answers are used in order: the first close() gets Cancel and leaves the window
            // open, the second gets No and closes it.
            skript.erwarte(QStringLiteral("MsgBox"), vbCancel, QStringLiteral("BLEIBT.LST"))
                .erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("speichern"));
            Designerlauf lauf([&](ReportDesigner& d) {
                d.flaeche()->auswaehlen({0});
                // One move by key and a new description make the project count as changed, which
                // is what brings up the question.
                QTest::keyClick(d.flaeche(), Qt::Key_Down);
                d.setBeschreibung(QStringLiteral("Anders"));
                d.close();
                QVERIFY(d.isVisible());
                d.close();
                QVERIFY(!d.isVisible());
            });
            job.defineLayout(nullptr, QStringLiteral("Kunden"), kArtListe, pfad);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(bytesVon(pfad), vorher);

        const QString neu = m_ordner.filePath(QStringLiteral("NIE.LST"));
        Antwortskript skript;
        // The new report is closed without any edit and still asks, because it has not been
        // written to a file yet.
        skript.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("NIE.LST"));
        Designerlauf lauf([](ReportDesigner& d) { d.close(); });
        job.defineLayout(nullptr, QStringLiteral("Kunden"), kArtListe, neu);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QVERIFY(!QFile::exists(neu));
    }

    // A new list saved as it opens prints every field as a column; a Sum footer set in the
    // column editor prints the total SQLite gives.
    void neueListeMitSumme()
    {
        const QString tabelle = QStringLiteral("Bestellpositionen");
        const QString pfad = neuerReport(kArtListe, QStringLiteral("POS1.LST"), tabelle, [](ReportDesigner& d) {
            const Projektobjekt* t = d.projekt().tabelle();
            QVERIFY(t);
            int index = 0;
            // objektAendern() needs an index, but tabelle() gives a pointer. Comparing addresses
            // finds it, and the loop ends because the pointer refers to an element of this very
            // list.
            while (&d.projekt().objekte[index] != t)
                ++index;
            ObjektDialog dialog(*t, {});
            // The row is found by its heading, since in a pre-filled list the heading equals the
            // field name.
            for (int z = 0; z < dialog.spaltentabelle()->rowCount(); ++z)
                if (dialog.spaltentabelle()->item(z, 0)->text() == u"Menge")
                    dialog.spaltentabelle()->item(z, 5)->setText(QStringLiteral("Sum({Menge})"));
            d.objektAendern(index, dialog.objekt());
        });
        Reportprojekt p;
        QCOMPARE(p.laden(pfad), Reportprojekt::Laden::Geladen);
        QStringList koepfe;
        for (const Tabellenspalte& s : p.tabelle()->spalten)
            koepfe << s.kopf;
        // Checks number and order together: one column for each printable field, in table order.
        QCOMPARE(koepfe, feldnamen(tabelle));

        ReportJob job;
        demoDefinieren(job, tabelle);
        // The project file exists now, so the start returns kOk, where neuerReport() received
        // kProjektFehlt.
        QCOMPARE(job.printWithBoxStart(kArtListe, pfad, kDruckoptionen, 0, nullptr, "T"), kOk);
        QCOMPARE(job.print(), kOk);
        auto rs = m_demo->OpenRecordset(tabelle, dao::dbOpenSnapshot);
        int zeilen = 0;
        for (; !rs->Eof(); rs->MoveNext(), ++zeilen) {
            // The headings were just shown to equal the field names, so they can serve as keys
            // into the record. Anything that is not text is passed as a number.
            for (const QString& n : koepfe)
                job.defineField(n, (*rs)[n].Value().toString(), (*rs)[n].Type() == dao::dbText ? kTypText : kTypZahl);
            QCOMPARE(zeileDrucken(job).letztes, kOk);
        }
        // The footer is printed after the last record and before printEnd(), when the sum has
        // taken in all rows.
        QCOMPARE(fussDrucken(job), kOk);
        QCOMPARE(job.printEnd(0), kOk);
        // The expected total comes from a query on the same table, independent of the report's own
        // Sum.
        auto summe = m_demo->OpenRecordset(QStringLiteral("SELECT Sum(Menge) AS S FROM Bestellpositionen"), dao::dbOpenSnapshot);
        const qlonglong erwartet = (*summe)["S"].Value().toLongLong();
        // Guards against an empty table, for which a sum of 0 would prove nothing.
        QVERIFY(erwartet > 0);
        QStringList fuss;
        int datenzeilen = 0;
        for (const Ausgabezeile& z : job.vorschau(pfad)->zeilen) {
            if (z.art == Ausgabezeile::Art::Fuss)
                fuss = z.zellen;
            // The comparison counts as 0 or 1, so this adds up the data rows only.
            datenzeilen += z.art == Ausgabezeile::Art::Zeile;
        }
        QCOMPARE(datenzeilen, zeilen);
        // Accepts the total with or without the digit grouping of the locale.
        QVERIFY2(fuss.contains(QLocale().toString(erwartet)) || fuss.contains(QString::number(erwartet)), qPrintable(fuss.join(u'|')));
    }

    // The pre-filled list of the customers sizes its columns from the field types: printed,
    // birthdays, postcodes and names are drawn whole inside their cells (equal columns cut
    // "17.04.1964" to "17.04.19").
    void neueListeDrucktWerteGanz()
    {
        // Empty steps: the list is saved exactly as the designer pre-filled it.
        const QString pfad = neuerReport(kArtListe, QStringLiteral("GANZ1.LST"), QStringLiteral("Kunden"), [](ReportDesigner&) {});
        Reportprojekt p;
        QCOMPARE(p.laden(pfad), Reportprojekt::Laden::Geladen);
        QVERIFY(p.querformat); // eleven columns do not fit upright
        ReportJob job;
        demoDefinieren(job, QStringLiteral("Kunden"));
        QCOMPARE(job.printWithBoxStart(kArtListe, pfad, kDruckoptionen, 0, nullptr, "T"), kOk);
        QCOMPARE(job.print(), kOk);
        QStringList ganz;
        auto rs = m_demo->OpenRecordset(QStringLiteral("SELECT * FROM Kunden ORDER BY KundenNr"), dao::dbOpenSnapshot);
        // Twelve records are enough for the check, which paints only the first page.
        for (int n = 0; !rs->Eof() && n < 12; rs->MoveNext(), ++n) {
            for (int i = 0; i < rs->GetFields().Count(); ++i) {
                const dao::Field& f = (*rs)[i];
                const QVariant w = f.Value();
                QString text = IstNull(w) ? QString() : w.toString();
                int typ = kTypText;
                if (f.Type() == dao::dbDate) {
                    typ = kTypDatum;
                    // Dates go to the job as day numbers and a missing one as the null date, not
                    // as an empty text.
                    text = IstNull(w) ? NullDatum() : Datumszahl(QDateTime(w.toDate(), QTime(0, 0)));
                    if (!IstNull(w))
                        ganz << w.toDate().toString(QStringLiteral("dd.MM.yyyy"));
                } else if (f.Type() == dao::dbBoolean) {
                    typ = kTypBoolesch;
                    text = w.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
                } else if (f.Type() == dao::dbLong) {
                    typ = kTypZahl;
                } else if (f.Name() == u"PLZ" || f.Name() == u"Nachname") {
                    // Postcodes and surnames are remembered as printed; birthdays are collected
                    // above in the form expected on paper, dd.MM.yyyy.
                    ganz << text;
                }
                job.defineField(f.Name(), text, typ);
            }
            QCOMPARE(zeileDrucken(job).letztes, kOk);
        }
        QCOMPARE(job.printEnd(0), kOk);
        PrintDocument d;
        // Turns the laid-out result into a print document whose first page is painted into a
        // recorder, so the test sees the text pieces as they are really drawn.
        DokumentFuellen(d, *job.vorschau(pfad), 1, 1);
        Malprotokoll m(QSizeF(d.PageWidth(), d.PageHeight()));
        m.seiteMalen(d, 0);
        QStringList stuecke;
        for (const GemalterText& g : m.texte)
            stuecke << g.text.trimmed();
        for (const Seitenobjekt& o : job.vorschau(pfad)->seiten.first().objekte)
            if (o.art == Seitenobjekt::Art::Text)
                QVERIFY2(m.ueberstehend(o.box).isEmpty(), qPrintable(m.ueberstehend(o.box).join(u'/')));
        // A value cut off at the cell edge would be recorded in its shortened form, so the full
        // text would be missing from the pieces.
        for (const QString& wert : ganz)
            QVERIFY2(stuecke.contains(wert), qPrintable(wert + QStringLiteral(" in ") + stuecke.join(u'/')));
    }

    // Labels 3 x 8 with gaps set in the label dialog print 24 a page; a card prints one
    // record a page.
    void etikettenUndKarten()
    {
        const QString pfad = neuerReport(kArtEtikett, QStringLiteral("ADR1.LBL"), QStringLiteral("Kunden"), [](ReportDesigner& d) {
            imDialog<EtikettenDialog>([](EtikettenDialog& e) {
                // Eight rows of 1900 twips with seven gaps of 120 need 16040, which fits the
                // height of an A4 sheet, about 16838.
                e.setRaster(Etikettenraster{3600, 1900, 3, 8, 150, 120, 100, 80});
                e.accept();
            });
            QVERIFY(d.etikettenEinrichten());
            // A grid larger than the sheet is refused.
            imDialog<EtikettenDialog>([](EtikettenDialog& e) {
                // Nine rows need 17100 twips even without gaps, more than the sheet offers.
                // pruefen() returns a text for this, and the rejected dialog makes
                // etikettenEinrichten() return false.
                e.setRaster(Etikettenraster{3600, 1900, 3, 9, 150, 120, 100, 80});
                QVERIFY(!e.pruefen().isEmpty());
                e.reject();
            });
            QVERIFY(!d.etikettenEinrichten());
        });
        Reportprojekt p;
        QCOMPARE(p.laden(pfad), Reportprojekt::Laden::Geladen);
        // The refused grid must not have replaced the accepted one: still 3 x 8, with the
        // horizontal gap of 150.
        QCOMPARE(p.raster.spalten * p.raster.zeilen, 24);
        QCOMPARE(p.raster.abstandH, 150.0);

        ReportJob job;
        demoDefinieren(job, QStringLiteral("Kunden"), true);
        QCOMPARE(job.printWithBoxStart(kArtEtikett, pfad, kDruckoptionen, 0, nullptr, "T"), kOk);
        // Sends the output to a PDF file in the test folder. Format, folder and file name are
        // given beforehand and the quiet option is set, so that the export runs without a dialog.
        job.printSetOption(kOptZiel, kZielDatei);
        job.printSetOptionString(kOptExportformat, QStringLiteral("PDF"));
        job.xSetParameter(kErweiterungExport, QStringLiteral("PDF"), QLatin1String(kExportPfad), m_ordner.path());
        job.xSetParameter(kErweiterungExport, QStringLiteral("PDF"), QLatin1String(kExportDatei), QStringLiteral("etiketten.pdf"));
        job.xSetParameter(kErweiterungExport, QStringLiteral("PDF"), QLatin1String(kExportStill), QStringLiteral("1"));
        for (int i = 1; i <= 30; ++i) {
            // Redefining the variable before print() gives each label its own text, Etikett01x to
            // Etikett30x, which can be counted in the PDF.
            job.defineVariable(QStringLiteral("Nachname"), QStringLiteral("Etikett%1x").arg(i, 2, 10, QLatin1Char('0')), kTypText);
            QCOMPARE(job.print(), kOk);
        }
        QCOMPARE(job.printEnd(0), kOk);
        const QString pdf = m_ordner.filePath(QStringLiteral("etiketten.pdf"));
        // 30 labels at 24 a page make two pages, with 24 on the first and 6 on the second.
        QCOMPARE(pdfSeiten(pdf), 2);
        QCOMPARE(pdfText(pdf, 1, 1).count(QStringLiteral("Etikett")), 24);
        QCOMPARE(pdfText(pdf, 2, 2).count(QStringLiteral("Etikett")), 6);

        const QString karte = neuerReport(kArtKarte, QStringLiteral("KARTE1.CRD"), QStringLiteral("Kunden"), [](ReportDesigner&) {});
        ReportJob kjob;
        demoDefinieren(kjob, QStringLiteral("Kunden"), true);
        QCOMPARE(kjob.printWithBoxStart(kArtKarte, karte, kDruckoptionen, 0, nullptr, "T"), kOk);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(kjob.print(), kOk);
        QCOMPARE(kjob.printEnd(0), kOk);
        // A card has no grid to fill, so three print() calls give three pages.
        QCOMPARE(kjob.vorschau(karte)->seiten.size(), 3);
    }

    // The designer's preview lays the project out with the sample values, not with data.
    void vorschauMitBeispielwerten()
    {
        Antwortskript skript;
        // The script answers for the preview window, so vorschau() returns without waiting for a
        // user.
        skript.erwarte(QStringLiteral("Reportvorschau"), true);
        neuerReport(kArtListe, QStringLiteral("VOR1.LST"), QStringLiteral("Kunden"), [](ReportDesigner& d) {
            QCOMPARE(d.vorschau(), kOk);
            QVERIFY(d.letzteVorschau());
            QStringList zellen;
            for (const Ausgabezeile& z : d.letzteVorschau()->zeilen)
                if (z.art == Ausgabezeile::Art::Zeile)
                    zellen << z.zellen;
            // The cells show the samples from demoDefinieren(): a text field prints its own name
            // and a number field the pattern 12345.
            QVERIFY2(zellen.contains(QStringLiteral("Nachname")) && zellen.contains(QStringLiteral("12345")),
                     qPrintable(zellen.join(u'|')));
            // There is one set of sample values and so a single page, however many customers the
            // table holds.
            QCOMPARE(d.letzteVorschau()->seiten.size(), 1);
        });
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    }
};

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
