// Not a test: a mask of parts with a static picture, a bound picture and three OLE fields (an
// embedded picture, an embedded document and an object of the old program), saved as pictures
// of the main window for looking at them (bilder_bild <program folder> <output folder>).
#include "Dao.h"
#include "mainwindow/frmMain.h"
#include "maskwindow/Objektdatei.h"
#include "maskwindow/frmMaske.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTemporaryDir>

namespace {

// Handling one event often posts others (layout, paint), so a single pass would not be enough. The
// loop does not sleep, so it is no way to wait for a timer that is due later.
void warten()
{
    for (int i = 0; i < 30; ++i)
        QApplication::processEvents();
}

// Returns the finished PNG as bytes in memory, which serve both as a file's content and as a field
// value. The lettering scales with the picture: at a height of 80 the font is 80 / 5 = 16 pixels
// high.
QByteArray bild(const QColor& farbe, const QString& text, QSize groesse)
{
    QImage b(groesse, QImage::Format_RGB32);
    QPainter p(&b);
    QLinearGradient verlauf(0, 0, groesse.width(), groesse.height());
    verlauf.setColorAt(0, farbe.lighter(160));
    verlauf.setColorAt(1, farbe);
    p.fillRect(b.rect(), verlauf);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(groesse.height() / 5);
    f.setBold(true);
    p.setFont(f);
    p.drawText(b.rect(), Qt::AlignCenter, text);
    // Painting has to be finished before the image is read for encoding.
    p.end();
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    b.save(&puffer, "PNG");
    return daten;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Checked after QApplication is built, because that takes Qt's own options out of argc and
    // argv. The exit code is 2 for missing arguments and 1 if the mask does not open.
    if (argc < 3)
        return 2;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    gGrafikPfad = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Grafik/");
    const QString ziel = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("Teile.mdb"));
    const QString logo = ordner.filePath(QStringLiteral("logo.png"));
    {
        // The QFile lives only in this block; its destructor flushes and closes the picture before
        // the mask is given the path.
        QFile f(logo);
        f.open(QIODevice::WriteOnly);
        f.write(bild(QColor(0x20, 0x4a, 0x87), QStringLiteral("Datora"), QSize(240, 80)));
    }

    dao::DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(pfad);
    auto td = db->CreateTableDef(QStringLiteral("Teile"));
    td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 50));
    // All four columns are binary but get different contents below: Foto the bare PNG bytes,
    // Muster and Datenblatt what ObjektSchreiben makes of a name, a type and the data, Altdaten a
    // fixed run of bytes.
    for (const char* feld : {"Foto", "Muster", "Datenblatt", "Altdaten"})
        td->GetFields().Append(td->CreateField(QLatin1String(feld), dao::dbLongBinary));
    db->GetTableDefs().Append(td);
    {
        auto rs = db->OpenRecordset(QStringLiteral("Teile"), dao::dbOpenDynaset);
        rs->AddNew();
        (*rs)[QStringLiteral("Name")].SetValue(QStringLiteral("Sechskantmutter M8"));
        (*rs)[QStringLiteral("Foto")].SetValue(bild(QColor(0x4e, 0x9a, 0x06), QStringLiteral("M8"), QSize(300, 200)));
        (*rs)[QStringLiteral("Muster")].SetValue(
            ObjektSchreiben({QStringLiteral("Muster.png"), QStringLiteral("image/png"),
                             bild(QColor(0xce, 0x5c, 0x00), QStringLiteral("Muster"), QSize(200, 150))}));
        (*rs)[QStringLiteral("Datenblatt")].SetValue(
            ObjektSchreiben({QStringLiteral("Datenblatt M8.pdf"), QStringLiteral("application/pdf"), QByteArray("%PDF-1.4\n")}));
        (*rs)[QStringLiteral("Altdaten")].SetValue(QByteArray::fromHex("151c2f0000000200000008000000ffffffff"));
        // The values set since AddNew are stored only here. The record set goes out of scope with
        // the block, before the mask opens the table.
        rs->Update();
    }
    // MaskeOeffnen gets only a name and a text, not the database, so the globals are set before
    // any window exists.
    gDatenbank = db;
    gDatenbankPfad = pfad;

    frmMain haupt;
    haupt.resize(1100, 760);
    haupt.show();
    QApplication::setActiveWindow(&haupt);
    warten();
    // The mask definition, one entry per line. The second value of the Eingabe and Anzeige lines
    // for fields is a column name, so Name, Foto, Muster, Datenblatt and Altdaten must match the
    // fields created above. %1 stands for the path of the logo and is filled in at the call.
    const QString text = QStringLiteral(
        "ZT-Maske: Teile mit Bildern\r\nSQL: SELECT * FROM Teile\r\nFunktionsleisteAnzeige: 3\r\nVideoleisteAnzeige: 1\r\n"
        "FensterMitStatuszeile: 1\r\nHöhe: 5600\r\nBreite: 11000\r\n"
        "AnzeigeStatikbild: 0;%1;;7200;150;3000;1000;0;;4;0\r\n"
        "EingabeText: 0;Name;Bezeichnung;1500;200;3500;300\r\n"
        "AnzeigeBild: 0;Foto;Foto|Rechte Maustaste: Bild einfügen, kopieren, löschen;1500;700;3500;2300;0;Foto des Teils;11;4\r\n"
        "AnzeigeOLE: 0;Muster;Muster|Doppelklick: Objekt bearbeiten oder löschen;1500;3200;2200;1800\r\n"
        "AnzeigeOLE: 0;Datenblatt;Datenblatt;5000;3200;2200;1800\r\n"
        "AnzeigeOLE: 0;Altdaten;Altdaten;8400;3200;2200;1800\r\n");
    frmMaske* f = MaskeOeffnen(QStringLiteral("Teile"), text.arg(logo));
    if (!f)
        return 1;
    QApplication::setActiveWindow(&haupt);
    f->Form_Activate();
    warten();
    haupt.grab().save(ziel + QStringLiteral("/maske_bilder.png"));

    // The picture menu and the OLE field's menu, each saved with the window behind it.
    const auto menueBild = [&](const QString& name) {
        // The timer must be armed before the event that opens the menu: a menu that runs its own
        // event loop holds up sendEvent until it closes, and the timer fires inside that loop.
        // name is captured by value because this lambda has returned by then, while haupt and ziel
        // live until main ends.
        QTimer::singleShot(400, [&, name] {
            QWidget* menue = QApplication::activePopupWidget();
            QPixmap bild = haupt.grab();
            // With no popup open, the picture is saved all the same and shows only the window.
            if (menue) {
                QPainter p(&bild);
                // A popup is a window of its own and is missing from haupt.grab(), so it is
                // painted in at its offset. With the window's origin at (100, 80) on the screen
                // and the menu at (540, 380), it is drawn at (440, 300).
                p.drawPixmap(haupt.mapFromGlobal(menue->mapToGlobal(QPoint(0, 0))), menue->grab());
                p.end();
                // Closing the menu ends its loop, so that sendEvent returns and main goes on.
                menue->close();
            }
            bild.save(ziel + name);
        });
    };
    // The parts are found by object name. If one is not there, its picture is left out and the
    // program still ends with 0.
    if (QWidget* rahmen = f->findChild<QWidget*>(QStringLiteral("Bild1"))) {
        // The pointer is put on the same spot as the event, so a menu that takes its place from
        // the pointer opens there too.
        QCursor::setPos(rahmen->mapToGlobal(QPoint(40, 40)));
        menueBild(QStringLiteral("/maske_bilder_grafikmenue.png"));
        QMouseEvent druck(QEvent::MouseButtonPress, QPointF(40, 40), rahmen->mapToGlobal(QPointF(40, 40)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(rahmen, &druck);
    }
    if (QWidget* ole = f->findChild<QWidget*>(QStringLiteral("OLE1"))) {
        QCursor::setPos(ole->mapToGlobal(QPoint(40, 40)));
        menueBild(QStringLiteral("/maske_bilder_objektmenue.png"));
        // The double click is sent on its own, without the press and release that come before it
        // with a real mouse.
        QMouseEvent doppel(QEvent::MouseButtonDblClick, QPointF(40, 40), ole->mapToGlobal(QPointF(40, 40)), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ole, &doppel);
    }
    // The mask goes before its database is closed. Deleting it also takes it out of its parent, so
    // haupt does not delete it a second time.
    delete f;
    gDatenbank->Close();
    gDatenbank.reset();
    return 0;
}
