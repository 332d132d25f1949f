/*
 * Builds the picture menu, shows it through the main window and applies the choice to three things
 * kept in step: the stored bytes, the pixmap and the panel. The chosen number is the entry's
 * position in the list, separators included, so the list and the switch have to change together.
 * Inserting and deleting update all three, while the display modes touch only the panel and the
 * picture window changes none of them. The return value tells the caller whether the picture
 * changed.
 */
#include "GrafikMenue.h"

#include "C1Elastic.h"
#include "Meldungen.h"
#include "OpenSaveDLG.h"
#include "mainwindow/frmMain.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

// Display modes of the panel, in the order of the menu's entries 5 to 8.
constexpr int kModi[4] = {9, 0, 4, 11};

bool bildInZwischenablage()
{
    const QMimeData* daten = QApplication::clipboard()->mimeData();
    return daten && daten->hasImage();
}

// The picture window: the picture in a panel of the caller's display mode, the title below.
void grafikfensterZeigen(const QPixmap& bild, int anzeigemodus, const QString& titel)
{
    QDialog fenster(QApplication::activeWindow());
    fenster.setObjectName(QStringLiteral("GrfAnz"));
    fenster.setWindowTitle(QStringLiteral("Grafikanzeige"));
    auto* layout = new QVBoxLayout(&fenster);
    auto* panel = new C1Elastic(&fenster);
    panel->setPicture(bild);
    panel->setPicturePos(anzeigemodus);
    panel->setMinimumSize(480, 360);
    layout->addWidget(panel, 1);
    auto* status = new QLabel(titel, &fenster);
    status->setObjectName(QStringLiteral("Statusleiste"));
    layout->addWidget(status);
    fenster.exec();
}

} // namespace

QStringList GrafikMenueEintraege(int modus, bool ausZwischenablage)
{
    auto markiert = [modus](int code) { return modus == code ? QStringLiteral("1") : QStringLiteral("0"); };
    // Positions count from 1 and the empty strings take one each: the display modes stand at 5 to
    // 8 and the picture window at 10, as the switch in GrafikMenue expects.
    return {QString::fromUtf8("Grafik aus &Datei einfügen;dateiöffnen"),
            QString::fromUtf8("Grafik aus Zwischenablage &einfügen;;") + (ausZwischenablage ? QStringLiteral("0") : QStringLiteral("1")),
            QString::fromUtf8("Grafik &löschen;Löschen"),
            QString(),
            QStringLiteral("&gestreckt anzeigen;;;") + markiert(9),
            QStringLiteral("&oben links anzeigen;;;") + markiert(0),
            QStringLiteral("&zentriert anzeigen;;;") + markiert(4),
            QStringLiteral("gezoomt anzeigen;;;") + markiert(11),
            QString(),
            QStringLiteral("Grafikfenster &anzeigen;Grafikanzeige"),
            QString(),
            QString::fromUtf8("Zurück;Abbruch")};
}

void GrafikMenue(QPixmap& bild, C1Elastic& panel, const QString& titel)
{
    // This caller keeps no bytes, so a temporary array goes in and the change result is dropped.
    QByteArray daten;
    GrafikMenue(daten, bild, panel, titel);
}

bool GrafikMenue(QByteArray& daten, QPixmap& bild, C1Elastic& panel, const QString& titel)
{
    frmMain* haupt = frmMain::Instanz();
    if (!haupt)
        return false;
    const int wahl = haupt->PopupAuswahl(GrafikMenueEintraege(panel.PicturePos(), bildInZwischenablage()), true);
    switch (wahl) {
    case 1: {
        OpenSaveDLG dialog;
        dialog.setFileName(QString());
        dialog.setDialogTitle(QString::fromUtf8("Grafikdatei einfügen"));
        dialog.setFileNameModus(1);
        dialog.setFilter(QStringLiteral("Bilder") + QChar(0) +
                         QStringLiteral("*.PNG;*.JPG;*.JPEG;*.GIF;*.BMP;*.ICO;*.RLE;*.WMF;*.EMF"));
        dialog.setOwner(panel.window());
        dialog.Show();
        const QString pfad = dialog.ReturnPath();
        if (pfad.isEmpty())
            return false;
        QFile datei(pfad);
        QByteArray neueDaten;
        // A file that cannot be opened leaves neueDaten empty, which decodes to a null image and
        // ends in the same message as a file without a picture.
        if (datei.open(QIODevice::ReadOnly))
            neueDaten = datei.readAll();
        const QImage neu = QImage::fromData(neueDaten);
        // A file that is no picture, or one the program cannot show (WMF, EMF), leaves both
        // pictures as they were.
        if (neu.isNull()) {
            MsgBox(QString::fromUtf8("Die Datei \"%1\" enthält kein Bild, das angezeigt werden kann.")
                       .arg(QFileInfo(pfad).fileName()),
                   vbOKOnly | vbExclamation);
            return false;
        }
        daten = neueDaten;
        bild = QPixmap::fromImage(neu);
        panel.setPicture(bild);
        return true;
    }
    case 2: {
        // The clipboard can change while the menu is open, so the image is tested again here.
        const QImage ablage = QApplication::clipboard()->image();
        if (ablage.isNull())
            return false;
        QByteArray png;
        QBuffer puffer(&png);
        puffer.open(QIODevice::WriteOnly);
        ablage.save(&puffer, "PNG");
        daten = png;
        bild = QPixmap::fromImage(ablage);
        panel.setPicture(bild);
        return true;
    }
    case 3: {
        // Either part counts, as a caller may hold bytes without a pixmap or, through the void
        // overload, a pixmap without bytes; deleting nothing reports no change.
        const bool warDa = !daten.isEmpty() || !bild.isNull();
        daten.clear();
        bild = QPixmap();
        panel.setPicture(QPixmap());
        return warDa;
    }
    case 5: case 6: case 7: case 8:
        // Choice 7 gives kModi[2], which is 4, the mode GrafikMenueEintraege marks for the centred
        // entry. The picture itself stays as it was, so the result is false.
        panel.setPicturePos(kModi[wahl - 5]);
        return false;
    case 10:
        grafikfensterZeigen(bild, panel.PicturePos(), titel);
        return false;
    default:
        return false;
    }
}
