// Pictures and OLE fields of the mask window on a small parts database: static pictures and
// their frames, bound pictures taken in through the picture menu and kept byte for byte,
// embedded files chosen, opened, taken back and deleted, programs refused, foreign objects
// kept, and where OLE fields and pictures stand in the focus order. Every change is checked
// in the file through a connection of its own.
#include "C1Elastic.h"
#include "DataControl.h"
#include "Dao.h"
#include "Eingabe.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "maskwindow/MaskenBilder.h"
#include "maskwindow/MaskenObjekt.h"
#include "maskwindow/frmMaske.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// The picture that the frames do not show. The tests compare the stored field with these bytes to
// see that saving a record leaves it untouched.
const QByteArray kWmf = QByteArray::fromHex("d7cdc69a0000c0fbc0fb40044004e80300000000");
// A fixed beginning followed by 40 equal filler bytes. The OLE field has to classify it as
// Objektart::Fremd and leave it unchanged when the record is saved.
const QByteArray kJetOle = QByteArray::fromHex("151c2f0000000200000008000000ffffffff5061636b61676500") + QByteArray(40, '\x07');

// Makes a PNG of 6 by 4 pixels, the size the tests look for in the frames. The text becomes part
// of the PNG data, so comparing bytes covers more than the visible pixels.
QByteArray pngMitText(const QColor& farbe, const QString& kommentar)
{
    QImage bild(6, 4, QImage::Format_RGB32);
    bild.fill(farbe);
    bild.setText(QStringLiteral("Kommentar"), kommentar);
    QByteArray daten;
    QBuffer puffer(&daten);
    // The buffer writes into daten and has to be open before the picture is saved to it.
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return daten;
}

// Writes the content and returns the path, so a call can stand directly where a file name is
// expected. An existing file is replaced, which the tests use to change an opened copy.
QString dateiSchreiben(const QString& pfad, const QByteArray& inhalt, bool ausfuehrbar = false)
{
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write(inhalt);
    f.close();
    // The execute right is added to the rights the file already has. The test with the shell
    // script needs it.
    if (ausfuehrbar)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return pfad;
}

// Parts with a name, a photo and an attached file; part 2 holds a WMF picture and an OLE
// object of the old program.
struct Teiledatenbank {
    // Members are initialised in the order they are declared, and pfad is built from ordner, so
    // ordner has to stay above it.
    QTemporaryDir ordner;
    dao::DBEngine engine;
    QString pfad = ordner.filePath(QStringLiteral("Teile.mdb"));

    // Builds the table and its three records through DAO and leaves the database open in the
    // global variables, where the mask window finds it.
    Teiledatenbank()
    {
        auto db = engine.Workspaces(0).CreateDatabase(pfad);
        auto td = db->CreateTableDef(QStringLiteral("Teile"));
        auto nr = td->CreateField(QStringLiteral("Nr"), dao::dbLong);
        // The numbers are assigned on adding: Mutter is 1, Schraube 2 and Scheibe 3. The tests
        // address the records by these numbers.
        nr->SetAttributes(dao::dbAutoIncrField);
        td->GetFields().Append(nr);
        td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 50));
        td->GetFields().Append(td->CreateField(QStringLiteral("Foto"), dao::dbLongBinary));
        td->GetFields().Append(td->CreateField(QStringLiteral("Anlage"), dao::dbLongBinary));
        // The table definition is appended once its fields are complete; only then can the table
        // be opened for adding records.
        db->GetTableDefs().Append(td);
        auto rs = db->OpenRecordset(QStringLiteral("Teile"), dao::dbOpenDynaset);
        for (const char* name : {"Mutter", "Schraube", "Scheibe"}) {
            rs->AddNew();
            (*rs)[QStringLiteral("Name")].SetValue(QString::fromLatin1(name));
            // Part 2 alone gets a photo and an attachment; both fields stay Null in the other two.
            if (QLatin1String(name) == QLatin1String("Schraube")) {
                (*rs)[QStringLiteral("Foto")].SetValue(kWmf);
                (*rs)[QStringLiteral("Anlage")].SetValue(kJetOle);
            }
            // Update ends what AddNew began; without it the new record would not be stored.
            rs->Update();
        }
        rs->Close();
        gDatenbankPfad = pfad;
        gDatenbank = db;
    }
    // The database is closed in the destructor body, which runs before the members are destroyed,
    // so the temporary folder is removed after the file has been closed.
    ~Teiledatenbank()
    {
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
    }

    // A field's bytes as the file holds them; "<Null>" for Null.
    QByteArray blob(const QString& feld, int nr) const
    {
        // A separate read-only connection sees what has been committed to the file, not what the
        // mask window still holds in memory.
        sqlite3* h = nullptr;
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        // This text remains if the query cannot be prepared or finds no row, so a missing record
        // can be told from a Null field and from real bytes.
        QByteArray out("<kein Datensatz>");
        // The field name goes into the statement as it is, so callers pass plain column names of
        // the table.
        const QByteArray sql = "SELECT " + feld.toUtf8() + " FROM Teile WHERE Nr = " + QByteArray::number(nr);
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = sqlite3_column_type(s, 0) == SQLITE_NULL
                      ? QByteArray("<Null>")
                      : QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        // The bytes were copied into out before this, because SQLite's pointer to the column data
        // is no longer valid once the statement is finalized.
        sqlite3_finalize(s);
        sqlite3_close(h);
        return out;
    }
};

// Puts a common head before the element lines of a test. The query sorts by Nr, so a mask opens on
// part 1 and MoveNext leads to part 2. Lines end in CR and LF.
QString maske(const QString& zeilen)
{
    return QStringLiteral("ZT-Maske: Teile\r\nSQL: SELECT * FROM Teile ORDER BY Nr\r\nFunktionsleisteAnzeige: 3\r\n"
                          "VideoleisteAnzeige: 1\r\n") +
           zeilen;
}

// Returns the controls that share one object name, such as Bild1 for bound pictures. The tests
// index the result in the order of the mask's lines.
template <class T>
QList<T*> elemente(frmMaske* f, const char* name)
{
    QList<T*> liste;
    for (T* w : f->findChildren<T*>(QLatin1String(name)))
        liste << w;
    return liste;
}

// The right-button press on a picture frame, as the frame reports it.
void rechtsKlick(QWidget* w) { QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(5, 5)); }

} // namespace

// Each test writes a mask as text, opens it on a fresh parts database and works its pictures and
// OLE fields by mouse, menu and direct calls. Antwortskript lists the menus, file dialogs and
// messages a step is expected to raise, together with the answers. Moving to another record saves
// the current one, after which blob reads the field from the file. The main window is shared by
// all tests, while the database and the mask window last for one test. Opening a file is
// intercepted and recorded in m_geoeffnet.
class TestMaskenBilder : public QObject {
    Q_OBJECT
    std::unique_ptr<Teiledatenbank> m_db;
    std::unique_ptr<frmMain> m_haupt;
    // Becomes null by itself when the window is destroyed, so a test may close or delete the
    // window and cleanup can still call delete.
    QPointer<frmMaske> m_fenster;
    // Collects the addresses the OLE field wanted to open, so a test can inspect the file and no
    // desktop program starts.
    QList<QUrl> m_geoeffnet;

    // Opens a mask from its text and remembers it for cleanup. Form_Activate is called directly,
    // so the test does not depend on the window system activating the window.
    frmMaske* oeffnen(const QString& text)
    {
        m_fenster = MaskeOeffnen(QStringLiteral("Teile"), text);
        QApplication::setActiveWindow(m_fenster);
        m_fenster->Form_Activate();
        return m_fenster;
    }
    // Finds the first text input by its object name, which is enough because the masks that use it
    // have one EingabeText line. Null if the mask has none.
    TDBText* name(frmMaske* f) { return f->findChild<TDBText*>(QStringLiteral("MskInp")); }
    // Sets the changed flag along with the text, so that the record counts as edited and is
    // written when it is left.
    void nameAendern(frmMaske* f, const QString& text)
    {
        name(f)->setText(text);
        name(f)->setDataChanged(true);
    }

private slots:
    // Runs once before the tests; the locale, the main window and the replaced opener stay in
    // force for all of them.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_haupt = std::make_unique<frmMain>();
        // Returning true reports the file as opened. The function captures this object, so it has
        // to be taken back before the object goes away.
        ObjektOeffnerSetzen([this](const QUrl& url) {
            m_geoeffnet << url;
            return true;
        });
    }
    void cleanupTestCase()
    {
        // Removes the recording function, which refers to this object.
        ObjektOeffnerSetzen({});
        m_haupt.reset();
    }
    // Runs before each test and gives it a new database and an empty list of opened files, so the
    // counts in one test do not depend on another.
    void init()
    {
        m_db = std::make_unique<Teiledatenbank>();
        gDatenbankNurLesen = false;
        m_geoeffnet.clear();
    }
    void cleanup()
    {
        // The window goes before the database, since its data control works on it. Deleting is
        // harmless if the test has already destroyed the window, as the pointer is then null.
        delete m_fenster;
        m_db.reset();
    }

    void ueberDieDatenzentrale()
    {
        // A user mask beside the database, opened from the data centre as the user does.
        const QString text = maske(QStringLiteral("EingabeText: 0;Name;Name;1500;100;3000;300\r\n"
                                                  "AnzeigeBild: 0;Foto;Foto;1500;500;2000;1500\r\n"
                                                  "AnzeigeOLE: 0;Anlage;Anlage;4000;500;2000;1500\r\n"));
        // The mask file lies in the database's folder, and its name starts with the base name of
        // the database. It has to exist before the data centre is loaded and lists the masks.
        dateiSchreiben(m_db->ordner.filePath(QStringLiteral("Teile_DATORA_Teile.MSK")), text.toLatin1());
        m_haupt->show();
        QVERIFY(frmZentrale::Laden());
        frmZentrale* z = frmZentrale::Instanz();
        z->ListenRefresh();
        frmMaske* f = nullptr;
        for (int i = 0; i < z->Zeilenanzahl() && !f; ++i) {
            // Both the kind and the text must match, because the standard mask of the same table
            // also has Teile in its name.
            if (z->Art(i) == QLatin1String("Benutzer-Maske") && z->Anzeige(i).contains(QLatin1String("Teile"))) {
                z->setAktuelleZeile(i);
                emit z->Grid()->DblClick();
                // The first mask found is the right one, since cleanup deletes the window after
                // every test and no other is open.
                f = m_haupt->MDIBereich()->findChild<frmMaske*>();
            }
        }
        QVERIFY(f);
        // Hands the window to the guarded pointer, which shows below when closing has destroyed
        // it.
        m_fenster = f;
        QApplication::setActiveWindow(m_haupt.get());
        f->Form_Activate();
        const QByteArray png = pngMitText(Qt::darkCyan, QStringLiteral("Zentrale"));
        const QString bilddatei = dateiSchreiben(m_db->ordner.filePath(QStringLiteral("z.png")), png);
        const QString dokument = dateiSchreiben(m_db->ordner.filePath(QStringLiteral("Notiz.txt")), "Hallo");
        {
            // The expected dialogs are entered before the clicks that raise them. The braces end
            // the script's life, so its answers do not reach into the steps that follow.
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QString::fromUtf8("Grafik aus &Datei einfügen"));
            skript.erwarte(QStringLiteral("OpenSaveDLG"), bilddatei);
            // The two file dialogs are answered in the order of the clicks: the picture goes to
            // the frame, the document to the OLE field.
            skript.erwarte(QStringLiteral("OpenSaveDLG"), dokument);
            rechtsKlick(f->findChild<Bildrahmen*>(QStringLiteral("Bild1")));
            // The field is still empty, so the double click leads straight to the file dialog and
            // no menu is expected.
            QTest::mouseDClick(f->findChild<Objektfeld*>(QStringLiteral("OLE1")), Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        // Closing the window saves the record.
        f->parentWidget()->close();
        // The window may be destroyed only after control returns to the event loop, so the test
        // waits for the pointer to become null before it reads the file.
        QTRY_VERIFY(!m_fenster);
        QCOMPARE(m_db->blob(QStringLiteral("Foto"), 1), png);
        // The field holds more than the bare document, so it is unpacked with ObjektLesen before
        // name, type or content can be compared.
        QCOMPARE(ObjektLesen(m_db->blob(QStringLiteral("Anlage"), 1))->Inhalt, QByteArray("Hallo"));
        QCOMPARE(ObjektLesen(m_db->blob(QStringLiteral("Anlage"), 1))->MimeTyp, QStringLiteral("text/plain"));
        // The main window is shared with the tests that follow, so it is hidden again here.
        m_haupt->hide();
    }

    void statischeBilder()
    {
        const QString png = dateiSchreiben(m_db->ordner.filePath(QStringLiteral("logo.png")), pngMitText(Qt::red, QStringLiteral("x")));
        const QString wmf = dateiSchreiben(m_db->ordner.filePath(QStringLiteral("alt.wmf")), kWmf);
        Antwortskript skript;  // no message for any of them
        // The three paths are filled in by one call. With that form of arg, a percent sign inside
        // a path is not taken for another placeholder. The PNG is used by the first two lines.
        frmMaske* f = oeffnen(maske(QStringLiteral("AnzeigeStatikbild: 0;%1;Logo;100;100;1000;800;0;Unser Logo;;\r\n"
                                                   "AnzeigeStatikbild: 0;%1;;1200;100;1000;800;1;;4;2\r\n"
                                                   "AnzeigeStatikbild: 0;%2;;2400;100;1000;800;0;;x;x\r\n"
                                                   "AnzeigeStatikbild: 0;%3;;3600;100;1000;800\r\n")
                                    .arg(png, wmf, m_db->ordner.filePath(QStringLiteral("fehlt.png")))));
        // The script has no entries, so it is fulfilled only if opening the mask raised no dialog,
        // not even for the missing file.
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // Four lines give four frames, and index 0 to 3 follows their order in the mask text.
        const auto rahmen = elemente<Bildrahmen>(f, "Bild2");
        QCOMPARE(rahmen.size(), 4);
        // Empty alignment and frame: stretched, inset without a frame.
        QCOMPARE(rahmen[0]->PicturePos(), 9);
        // Aussehen 3 with Stil -1 is what a line with an empty frame code gets.
        QCOMPARE(rahmen[0]->Stil().Aussehen, 3);
        QCOMPARE(rahmen[0]->Stil().Stil, -1);
        QCOMPARE(rahmen[0]->Picture().size(), QSize(6, 4));
        QCOMPARE(rahmen[0]->toolTip(), QStringLiteral("Unser Logo"));
        QVERIFY(rahmen[0]->isEnabled());
        // The frame takes the colour of the page it lies on.
        QCOMPARE(rahmen[0]->BackColor(), f->Hauptseite()->BackColor());
        // p8 "1" disables; "4" centred; "2" raised with a width-4 frame in the button-text colour.
        QVERIFY(!rahmen[1]->isEnabled());
        QCOMPARE(rahmen[1]->PicturePos(), 4);
        QCOMPARE(rahmen[1]->Stil().Aussehen, 2);
        QCOMPARE(rahmen[1]->Stil().Breite, 4);
        QCOMPARE(rahmen[1]->FrameColor(), quint32(0x80000012));
        // WMF is not shown, a missing file leaves the frame empty; codes that are no numbers
        // leave the frame's defaults.
        QVERIFY(rahmen[2]->Picture().isNull());
        // The expected value comes from a newly made frame, so the check follows the default
        // instead of repeating its number.
        QCOMPARE(rahmen[2]->PicturePos(), Bildrahmen().PicturePos());
        QVERIFY(rahmen[3]->Picture().isNull());
        // Static pictures never take the focus.
        QCOMPARE(f->ErstesElement(), nullptr);
        for (Bildrahmen* r : rahmen)
            QCOMPARE(r->focusPolicy(), Qt::NoFocus);
    }

    void gebundenesBildBehaeltSeineBytes()
    {
        const QByteArray png = pngMitText(Qt::blue, QString::fromUtf8("Aufnahme vom 26.12.2026"));
        const QString datei = dateiSchreiben(m_db->ordner.filePath(QStringLiteral("mutter.png")), png);
        frmMaske* f = oeffnen(maske(QStringLiteral("EingabeText: 0;Name;Name;1500;100;3000;300\r\n"
                                                   "AnzeigeBild: 0;Foto;Foto|Bild des Teils;1500;500;2000;1500;0;Foto;;\r\n")));
        QVERIFY(f->BilderVorhanden());
        auto* rahmen = f->findChild<Bildrahmen*>(QStringLiteral("Bild1"));
        // A bound picture consists of two controls: the visible frame Bild1 and the hidden Image1,
        // which carries the binding and the stored bytes.
        auto* bild = f->findChild<Bildfeld*>(QStringLiteral("Image1"));
        QVERIFY(rahmen && bild);
        QVERIFY(!bild->isVisible());
        QCOMPARE(bild->DataField(), QStringLiteral("Foto"));
        QCOMPARE(rahmen->focusPolicy(), Qt::NoFocus);
        // Part 1 has no photo, so the frame starts empty.
        QVERIFY(rahmen->Picture().isNull());
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QString::fromUtf8("Grafik aus &Datei einfügen"));
            skript.erwarte(QStringLiteral("OpenSaveDLG"), datei);
            rechtsKlick(rahmen);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        // The picture is visible straight after it was chosen, before the record has been saved.
        QCOMPARE(rahmen->Picture().size(), QSize(6, 4));
        // Away (the record is written) and back: the same bytes in the file and in the frame.
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(m_db->blob(QStringLiteral("Foto"), 1), png);
        // The WMF of the second part is not shown and stays as it is when the part is saved.
        QVERIFY(rahmen->Picture().isNull());
        // Only the name is changed, yet the whole record is saved. The photo must come through
        // that although the frame could not display it.
        nameAendern(f, QStringLiteral("Schraube M4"));
        QVERIFY(f->Data1()->MovePrevious());
        QCOMPARE(m_db->blob(QStringLiteral("Name"), 2), QByteArray("Schraube M4"));
        QCOMPARE(m_db->blob(QStringLiteral("Foto"), 2), kWmf);
        // Back on part 1 the hidden control holds the original file bytes, not a picture encoded
        // anew.
        QCOMPARE(bild->Daten(), png);
        QCOMPARE(rahmen->Picture().size(), QSize(6, 4));
        // Alt+R shows the stored picture again after the frame was emptied by hand.
        rahmen->setPicture(QPixmap());
        // The key press is sent to the name input, so the shortcut has to reach the mask from a
        // control that has the focus.
        name(f)->Zeile()->setFocus();
        QTest::keyClick(name(f)->Zeile(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(rahmen->Picture().size(), QSize(6, 4));
    }

    void zweiBilderJedesAusSeinemFeld()
    {
        {
            // Part 3 gets its two pictures before the mask opens, so the window reads them from
            // the table like any stored data.
            auto rs = gDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Teile WHERE Nr = 3"), dao::dbOpenDynaset);
            rs->Edit();
            (*rs)[QStringLiteral("Foto")].SetValue(pngMitText(Qt::red, QStringLiteral("a")));
            // This picture is 9 by 7 and the other 6 by 4, so the sizes alone tell which frame
            // shows which field. It is also saved as BMP, which covers a second format.
            QImage gross(9, 7, QImage::Format_RGB32);
            gross.fill(Qt::yellow);
            QByteArray daten;
            QBuffer puffer(&daten);
            puffer.open(QIODevice::WriteOnly);
            gross.save(&puffer, "BMP");
            (*rs)[QStringLiteral("Anlage")].SetValue(daten);
            rs->Update();
        }
        // Anlage stands in the first line and Foto in the second, the reverse of the table, so a
        // frame that took its field by table order would be noticed.
        frmMaske* f = oeffnen(maske(QStringLiteral("AnzeigeBild: 0;Anlage;Anlage;4000;500;2000;1500\r\n"
                                                   "AnzeigeBild: 0;Foto;Foto;1500;500;2000;1500\r\n")));
        const auto rahmen = elemente<Bildrahmen>(f, "Bild1");
        QCOMPARE(rahmen.size(), 2);
        // The last record is part 3, as the mask sorts by Nr.
        QVERIFY(f->Data1()->MoveLast());
        QCOMPARE(rahmen[0]->Picture().size(), QSize(9, 7));
        QCOMPARE(rahmen[1]->Picture().size(), QSize(6, 4));
        // "Neukopie" shows the copied pictures at once and stores their bytes.
        const QByteArray foto = m_db->blob(QStringLiteral("Foto"), 3);
        f->ActiveBar21_ToolClick(QStringLiteral("Neukopie"));
        QVERIFY(f->Eingabemodus());
        QCOMPARE(rahmen[1]->Picture().size(), QSize(6, 4));
        // In entry mode the tool Neu ends the entry and stores the record; the next automatic
        // number after 3 is 4.
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QVERIFY(!f->Eingabemodus());
        QCOMPARE(m_db->blob(QStringLiteral("Foto"), 4), foto);
        // A record without pictures empties both frames.
        QVERIFY(f->Data1()->MoveFirst());
        QVERIFY(rahmen[0]->Picture().isNull());
        QVERIFY(rahmen[1]->Picture().isNull());
    }

    void bildAusZwischenablageUndLoeschen()
    {
        frmMaske* f = oeffnen(maske(QStringLiteral("AnzeigeBild: 0;Foto;Foto;1500;500;2000;1500\r\n")));
        auto* rahmen = f->findChild<Bildrahmen*>(QStringLiteral("Bild1"));
        // A plain 5 by 5 picture, so that size and colour can be recognised again after it has
        // passed through the clipboard.
        QImage gruen(5, 5, QImage::Format_RGB32);
        gruen.fill(Qt::green);
        QApplication::clipboard()->setImage(gruen);
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QString::fromUtf8("Grafik aus Zwischenablage &einfügen"));
            rechtsKlick(rahmen);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QVERIFY(f->Data1()->MoveNext());
        // The clipboard holds a picture and not a file, so there are no original bytes to compare.
        // The stored data is decoded, then its size and one pixel are checked.
        const QImage gespeichert = QImage::fromData(m_db->blob(QStringLiteral("Foto"), 1));
        QCOMPARE(gespeichert.size(), QSize(5, 5));
        QCOMPARE(gespeichert.pixelColor(2, 2), QColor(Qt::green));
        QVERIFY(f->Data1()->MovePrevious());
        {
            Antwortskript skript;
            // Deleting empties the field in the window; the file gets Null when the record is
            // left.
            skript.erwarte(QStringLiteral("Popup"), QString::fromUtf8("Grafik &löschen"));
            rechtsKlick(rahmen);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(m_db->blob(QStringLiteral("Foto"), 1), QByteArray("<Null>"));
        // A file that is no picture is refused with a message and changes nothing.
        QVERIFY(f->Data1()->MovePrevious());
        // The file is named .png but holds plain text, so the refusal has to come from its content
        // and not from its ending.
        const QString text = dateiSchreiben(m_db->ordner.filePath(QStringLiteral("kein.png")), "kein Bild");
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QString::fromUtf8("Grafik aus &Datei einfügen"));
            skript.erwarte(QStringLiteral("OpenSaveDLG"), text);
            // Besides the answer, an expected message box carries a piece of the text that has to
            // appear in it.
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("kein Bild"));
            rechtsKlick(rahmen);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        // The refused file must not mark the record as changed, or leaving it would cause a
        // needless write.
        QVERIFY(!f->Data1()->Geaendert());
    }

    void gesperrteBilderOeffnenKeinMenue()
    {
        // A frame with p8 "1", and every frame of a locked mask, shows its picture only.
        for (const QString& kopf : {QString(), QStringLiteral("Editiersperre: 1\r\n")}) {
            // The first pass has no extra head and sets p8 to 1, the second locks the mask in its
            // head and sets p8 to 0. Each pass therefore tests one of the two causes alone.
            frmMaske* f = oeffnen(maske(kopf + QStringLiteral("AnzeigeBild: 0;Foto;Foto;1500;500;2000;1500;%1\r\n")
                                                   .arg(kopf.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"))));
            auto* rahmen = f->findChild<Bildrahmen*>(QStringLiteral("Bild1"));
            QVERIFY(!rahmen->isEnabled());
            Antwortskript skript;  // no menu
            rechtsKlick(rahmen);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            // Closes the mask before the next pass opens its own. The pointer is null afterwards,
            // so cleanup does not delete it twice.
            delete m_fenster;
        }
    }

    void eingebetteteDateiSpeichernOeffnenLoeschen()
    {
        // A short text with the beginning of a PDF is enough here; its content only has to be kept
        // and its type recognised.
        const QByteArray pdf("%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n%%EOF\n");
        const QString datei = dateiSchreiben(m_db->ordner.filePath(QStringLiteral("Angebot.pdf")), pdf);
        frmMaske* f = oeffnen(maske(QStringLiteral("AnzeigeOLE: 0;Anlage;Anlage|Angebot als Datei;1500;500;2000;1500\r\n")));
        auto* feld = f->findChild<Objektfeld*>(QStringLiteral("OLE1"));
        QVERIFY(feld);
        // The type 3 stands for an empty field; the same value is expected again after the object
        // has been deleted.
        QCOMPARE(feld->OLEType(), 3);
        {
            // A double click on the empty field chooses a file at once, without a menu.
            Antwortskript skript;
            skript.erwarte(QStringLiteral("OpenSaveDLG"), datei);
            QTest::mouseDClick(feld, Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(feld->Dateiname(), QStringLiteral("Angebot.pdf"));
        QVERIFY(f->Data1()->MoveNext());
        // The file is read and unpacked independently of the control. The result is checked before
        // its members are used, since it may be empty.
        const auto gespeichert = ObjektLesen(m_db->blob(QStringLiteral("Anlage"), 1));
        QVERIFY(gespeichert);
        QCOMPARE(gespeichert->Dateiname, QStringLiteral("Angebot.pdf"));
        QCOMPARE(gespeichert->MimeTyp, QStringLiteral("application/pdf"));
        QCOMPARE(gespeichert->Inhalt, pdf);
        // Returning to the record checks the other direction: the name now comes from the stored
        // object and not from the dialog.
        QVERIFY(f->Data1()->MovePrevious());
        QCOMPARE(feld->Dateiname(), QStringLiteral("Angebot.pdf"));

        // "Objekt bearbeiten": a private copy opened by the desktop's program.
        {
            Antwortskript skript;
            // The field is filled now, so the double click brings up the menu that was absent for
            // the empty field.
            skript.erwarte(QStringLiteral("Popup"), QStringLiteral("Objekt bearbeiten"));
            QTest::mouseDClick(feld, Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_geoeffnet.size(), 1);
        // The recorded address leads to the copy on disk, and the changes below are written to
        // this file.
        const QString kopie = m_geoeffnet[0].toLocalFile();
        QCOMPARE(QFileInfo(kopie).fileName(), QStringLiteral("Angebot.pdf"));
        // Only the user reads and writes it; nobody can run it.
        const QFileDevice::Permissions fremd = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                                QFileDevice::ExeOwner | QFileDevice::ExeUser;
        // The mask joins all rights of group and others with the execute right of the owner. None
        // of these bits may be set; the owner's read and write rights are left out on purpose.
        QCOMPARE(QFile::permissions(kopie) & fremd, QFileDevice::Permissions());
        QVERIFY(!QFileInfo(kopie).isExecutable());
        // The program saves the copy: the change is offered back and taken with Ja.
        const QByteArray neu = pdf + "% bearbeitet\n";
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("wurde ge\u00e4ndert"));
            // The expected question is entered before the copy is written, so the answer is ready
            // whenever the change is noticed.
            dateiSchreiben(kopie, neu);
            // The change is noticed while the event loop runs, so the script is polled until the
            // question has been answered.
            QTRY_VERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(ObjektLesen(m_db->blob(QStringLiteral("Anlage"), 1))->Inhalt, neu);
        // The copy belonged to the record before: a later change is not offered to this one.
        QVERIFY(feld->Kopie().isEmpty());
        QVERIFY(f->Data1()->MovePrevious());

        // "Objekt löschen" empties the field; Null in the file.
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QString::fromUtf8("Objekt löschen"));
            QTest::mouseDClick(feld, Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(feld->OLEType(), 3);
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(m_db->blob(QStringLiteral("Anlage"), 1), QByteArray("<Null>"));
    }

    void abgelehnteAenderungBleibtDraussen()
    {
        frmMaske* f = oeffnen(maske(QStringLiteral("AnzeigeOLE: 0;Anlage;Anlage;1500;500;2000;1500\r\n")));
        auto* feld = f->findChild<Objektfeld*>(QStringLiteral("OLE1"));
        {
            Antwortskript skript;
            // Einfuegen is called directly and asks for a file as the double click does. The file
            // is written while the expected answer is being entered.
            skript.erwarte(QStringLiteral("OpenSaveDLG"), dateiSchreiben(m_db->ordner.filePath(QStringLiteral("a.txt")), "eins"));
            QVERIFY(feld->Einfuegen());
        }
        // Saves without moving, because leaving the record would also give up the copy that is
        // edited next.
        QVERIFY(f->Data1()->Speichern());
        QVERIFY(feld->Bearbeiten());
        {
            Antwortskript skript;
            // The answer No must leave both the field and the stored object as they were.
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("wurde ge\u00e4ndert"));
            dateiSchreiben(feld->Kopie(), "zwei");
            // The check is called directly here, so the test need not wait for the change to be
            // noticed.
            feld->KopiePruefen();
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            // The same state of the copy is not asked about twice.
            feld->KopiePruefen();
        }
        // Neither the refused change nor the second check may mark the record as changed.
        QVERIFY(!f->Data1()->Geaendert());
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(ObjektLesen(m_db->blob(QStringLiteral("Anlage"), 1))->Inhalt, QByteArray("eins"));

        // A change saved just before the record is left is offered then and goes with it.
        QVERIFY(f->Data1()->MovePrevious());
        QVERIFY(feld->Bearbeiten());
        // No event loop runs between this write and the move below, so the question has to come
        // from leaving the record itself.
        dateiSchreiben(feld->Kopie(), "drei");
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("wurde ge\u00e4ndert"));
            // The order inside this call matters: the question is answered and the new content
            // taken over first, then the record is saved and left.
            QVERIFY(f->Data1()->MoveNext());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(ObjektLesen(m_db->blob(QStringLiteral("Anlage"), 1))->Inhalt, QByteArray("drei"));
    }

    void programmeWerdenAbgewiesen()
    {
        frmMaske* f = oeffnen(maske(QStringLiteral("AnzeigeOLE: 0;Anlage;Anlage;1500;500;2000;1500\r\n")));
        auto* feld = f->findChild<Objektfeld*>(QStringLiteral("OLE1"));
        // The file has both the script's first line and the execute right when it is offered to
        // the field.
        const QString skriptdatei =
            dateiSchreiben(m_db->ordner.filePath(QStringLiteral("aufraeumen.sh")), "#!/bin/sh\nrm -rf \"$HOME\"\n", true);
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("OpenSaveDLG"), skriptdatei);
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Programm oder ein Skript"));
            QTest::mouseDClick(feld, Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        // After the refusal the field is still empty and the record unchanged.
        QCOMPARE(feld->OLEType(), 3);
        QVERIFY(!f->Data1()->Geaendert());
        // A program embedded elsewhere under a harmless name and type is not opened either.
        const QByteArray elf = QByteArray::fromHex("7f454c4602010100000000000000000003003e00");
        // The packed object is shown in the field directly, as if it had come from the record.
        // Name and type claim a PDF while the content is a program, so the content has to decide.
        feld->BindWertZeigen(ObjektSchreiben({QStringLiteral("bericht.pdf"), QStringLiteral("application/pdf"), elf}));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("nicht ge\u00f6ffnet"));
            // Bearbeiten reports the refusal with false, after the message has been shown.
            QVERIFY(!feld->Bearbeiten());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QVERIFY(m_geoeffnet.isEmpty());
    }

    void fremdesObjektBleibtWieEsIst()
    {
        frmMaske* f = oeffnen(maske(QStringLiteral("EingabeText: 0;Name;Name;1500;100;3000;300\r\n"
                                                   "AnzeigeOLE: 0;Anlage;Anlage;1500;500;2000;1500\r\n")));
        auto* feld = f->findChild<Objektfeld*>(QStringLiteral("OLE1"));
        // Moves to part 2, the record with the foreign object.
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(feld->Art(), Objektart::Fremd);
        // Type 1 means the field is not empty, unlike the 3 of a field without an object. That is
        // why the double click below brings up the menu.
        QCOMPARE(feld->OLEType(), 1);
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("Popup"), QStringLiteral("Objekt bearbeiten"));
            // Editing a foreign object ends with a message instead of an opened file.
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("unver\u00e4ndert"));
            QTest::mouseDClick(feld, Qt::LeftButton);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QVERIFY(m_geoeffnet.isEmpty());
        // Changing another field forces the record to be saved, which is the moment the foreign
        // object could be lost or rewritten.
        nameAendern(f, QStringLiteral("Schraube M5"));
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(m_db->blob(QStringLiteral("Name"), 2), QByteArray("Schraube M5"));
        QCOMPARE(m_db->blob(QStringLiteral("Anlage"), 2), kJetOle);
    }

    void fokusreihenfolge()
    {
        // OLE fields and bound pictures are made after all other elements, whatever their line.
        frmMaske* f = oeffnen(maske(QStringLiteral("AnzeigeOLE: 0;Anlage;Anlage;1500;2000;2000;1000\r\n"
                                                   "AnzeigeBild: 0;Foto;Foto;4000;2000;2000;1000\r\n"
                                                   "EingabeText: 0;Name;Name;1500;100;3000;300\r\n"
                                                   "EingabeGanzzahl: 0;Nr;Nr;1500;500;1000;300\r\n")));
        QList<int> arten;
        for (const MaskenSteuerelement& e : f->Elemente())
            arten << e.Typ;
        // In the mask text the OLE and picture lines come first, yet the list has the name and the
        // number ahead of them.
        QCOMPARE(arten, (QList<int>{EingabeText, EingabeGanzzahl, AnzeigeOLE, AnzeigeBild}));
        QCOMPARE(f->ErstesElement(), f->Elemente()[0].Steuerelement);
        auto* feld = f->findChild<Objektfeld*>(QStringLiteral("OLE1"));
        // From the last input the focus moves to the OLE field; the picture frame is passed over.
        QWidget* nr = f->Elemente()[1].Steuerelement;
        // The walk has two parts: the first loop leaves the inner widgets of the number input, the
        // second skips widgets that Tab does not stop at, such as the picture frame.
        QWidget* naechstes = nr->nextInFocusChain();
        while (naechstes && nr->isAncestorOf(naechstes))
            naechstes = naechstes->nextInFocusChain();
        while (naechstes && !(naechstes->focusPolicy() & Qt::TabFocus))
            naechstes = naechstes->nextInFocusChain();
        QCOMPARE(naechstes, feld);
        // The first mask is closed before the next one opens; f points to a deleted window until
        // it is assigned again.
        delete m_fenster;

        // A mask of OLE fields alone focuses the first; p8 "1" disables the second.
        f = oeffnen(maske(QStringLiteral("AnzeigeOLE: 0;Anlage;Anlage;1500;500;2000;1000\r\n"
                                         "AnzeigeOLE: 0;Foto;Foto;1500;2000;2000;1000;1\r\n")));
        // Both OLE fields share the object name OLE1 and are told apart by their position, which
        // follows the lines of the mask.
        const auto felder = elemente<Objektfeld>(f, "OLE1");
        QCOMPARE(felder.size(), 2);
        // With no other input on the mask, the first OLE field becomes the element that gets the
        // focus.
        QCOMPARE(f->ErstesElement(), felder[0]);
        QVERIFY(felder[0]->isEnabled());
        QVERIFY(!felder[1]->isEnabled());
        Antwortskript skript;  // a disabled field opens nothing
        QTest::mouseDClick(felder[1], Qt::LeftButton);
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
    }
};

// Supplies main with a QApplication, which the clipboard, the widgets and the simulated mouse
// clicks need.
QTEST_MAIN(TestMaskenBilder)
#include "tst_maskenbilder.moc"
