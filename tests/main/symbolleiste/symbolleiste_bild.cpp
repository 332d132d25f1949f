// Renders the data sheet's window toolbar as the program builds it, in caption positions 0
// and 4 with small and large icons, one window below the other, into a PNG file.
#include "ABCustomizeDialog.h"
#include "ActiveBar2.h"
#include "Programmzustand.h"
#include "SSDBData.h"
#include "Symbolleiste.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace {
// Tools are parted by '|' and their fields by ';', in the order name, caption, icon, tooltip,
// shortcut and modes. An empty piece, as in "3||Neu", makes a separator, and an empty caption
// falls back to the name. The last field lists the mode digits in which the tool shows: "13" means
// modes 1 and 3, so the mode 3 used below shows them all.
const QString kDatenblatt = QStringLiteral(
    "Zurück;&Zurück;Pfeillinks;Einen Datensatz rückwärts blättern;Alt+Z;3|"
    "Vor;&Vor;Pfeilrechts;Einen Datensatz vorwärts blättern;Alt+V;3||"
    "Neu;;Neu;Neuen Datensatz erzeugen;F9|"
    "Neukopie;;NeuKopie;Neuen Datensatz als Kopie des aktuellen Datensatzes erzeugen;Shift+F9;13|"
    "Löschen;;Löschen;Aktuellen Datensatz löschen;Alt+Delete||"
    "Suchen;;Suchen;Suchfunktionen aufrufen;F3|"
    "Kopie;&Kopie;Zwischenablage;Aktuellen Datensatz in die Zwischenablage kopieren;Alt+K;13|"
    "DruckenReport;&Drucken;Drucken;Aktuelle Daten als Reportdruck ausdrucken;Alt+D|"
    "DruckenTabelle;Drucken;DruckenTabelle;Aktuelle Daten als Tabellendruck ausdrucken;Control+Shift+T;13||"
    "Schließen;;Schließen;Arbeitsfenster schließen");

QImage fenster(bool klein, int textanzeige, bool oben)
{
    // Icon size and caption position reach the builder through these globals and not as arguments,
    // so they have to be set before SymbolleisteAufbauen runs.
    gIconFensterToolbarKlein = klein;
    gIconFensterToolbarTextanzeige = textanzeige;
    ActiveBar2 bar;
    auto* nav = new SSDBData;
    nav->setCaption(QStringLiteral("Datensatz 3 von 120"));
    auto* tabelle = new QTableWidget(4, 4);
    tabelle->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Ort"),
                                        QStringLiteral("Telefon")});
    const char* zeilen[4][4] = {{"Berger", "Anna", "Bremen", "0421 55 12"},
                                {"Kraus", "Jonas", "Kassel", "0561 30 44"},
                                {"Lehmann", "Eva", "Leipzig", "0341 90 11"},
                                {"Schulz", "Paul", "Stuttgart", "0711 21 08"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            tabelle->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(zeilen[r][c])));
    bar.setClientWidget(tabelle);
    SymbolleisteAufbauen(bar, nav, 3, oben, 1, kDatenblatt, true);
    // Names the case inside the picture, for example "Textanzeige 4, große Symbole", so that the
    // stacked windows can be told apart. The label exists because the last argument of the build
    // asked for the status band.
    bar.tool(kBandStatusleiste, kToolHilfstext)->setCaption(
        QStringLiteral("Textanzeige %1, %2 Symbole").arg(textanzeige).arg(klein ? QStringLiteral("kleine") : QStringLiteral("große")));
    bar.resize(820, 300);
    bar.show();
    QApplication::processEvents();
    // The size hint is taken after the first layout; a toolbar that needs more than 820 pixels
    // widens the window instead of being cut off.
    bar.resize(qMax(820, bar.sizeHint().width()), 300);
    QApplication::processEvents();
    // The image holds its own pixels, so it outlives bar, which is destroyed on return.
    return bar.grab().toImage();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    gGrafikPfad = QString::fromLocal8Bit(argv[1]) + u'/';
    gMenueSchrift = QFont(QStringLiteral("Liberation Sans"), 9);
    QList<QImage> bilder;
    // From top to bottom: small icons with positions 0 and 4, large icons with 0 and 4, then one
    // window with the bars docked at the bottom.
    for (bool klein : {true, false})
        for (int pos : {0, 4})
            bilder << fenster(klein, pos, true);
    bilder << fenster(true, 4, false);
    // Every picture adds its height plus a gap of 8, the last one too: five pictures of 300 rows
    // give 5 * 308 = 1540 rows.
    int breite = 0, hoehe = 0;
    for (const QImage& b : bilder) {
        breite = qMax(breite, b.width());
        hoehe += b.height() + 8;
    }
    QImage alles(breite, hoehe, QImage::Format_RGB32);
    alles.fill(Qt::darkGray);
    QPainter p(&alles);
    int y = 0;
    for (const QImage& b : bilder) {
        p.drawImage(0, y, b);
        y += b.height() + 8;
    }
    p.end();
    if (!alles.save(QString::fromLocal8Bit(argv[2])))
        return 1;
    // Optionally the customisation dialog of such a toolbar, on its commands page.
    if (argc > 3) {
        ActiveBar2 bar;
        SymbolleisteAufbauen(bar, new SSDBData, 3, true, 1, kDatenblatt, true);
        // The modes "13" make this tool visible in mode 3, so it is hidden by hand, after the
        // build has set the visibility.
        bar.tool(kBandMaskenfunktionen, QStringLiteral("Kopie"))->setVisible(false);
        ABCustomizeDialog dlg(&bar);
        dlg.show();
        dlg.findChild<QTabWidget*>()->setCurrentIndex(1);
        dlg.commandList()->setCurrentRow(3);
        QApplication::processEvents();
        QImage a = dlg.grab().toImage();
        dlg.findChild<QTabWidget*>()->setCurrentIndex(0);
        QApplication::processEvents();
        QImage b = dlg.grab().toImage();
        QImage beide(a.width() + b.width() + 8, qMax(a.height(), b.height()), QImage::Format_RGB32);
        beide.fill(Qt::darkGray);
        QPainter q(&beide);
        q.drawImage(0, 0, a);
        q.drawImage(a.width() + 8, 0, b);
        q.end();
        if (!beide.save(QString::fromLocal8Bit(argv[3])))
            return 1;
    }
    return 0;
}
