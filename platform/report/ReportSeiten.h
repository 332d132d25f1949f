#pragma once
// The pages a report job lays out: lists of placed objects in twips (page coordinates), with
// the fonts as designed. They are painted through a PrintDocument on the preview, a printer
// or a PDF file; the export writers read the table rows that the job records beside them.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class PrintDocument;

namespace Report {

// The space left and right of a list cell's text, and above and below it (twips).
constexpr double kZellrandH = 60;
constexpr double kZellrandV = 30;

struct Seitenobjekt {
    enum class Art { Text, Rechteck, Linie, Bild };
    Art art = Art::Text;
    QRectF box;
    QString text;
    QFont schrift;
    int code = 0;          // PrintDocument's alignment code of a text or picture
    QColor farbe = Qt::black;
    QColor fuellung;       // invalid: not filled
    QImage bild;
};

struct Reportseite {
    int nummer = 0;        // from 1
    QList<Seitenobjekt> objekte;
};

// What an export sees of a report: the free texts and table rows in the order they were
// placed, each with the page it is on.
struct Ausgabezeile {
    enum class Art { Text, Kopf, Zeile, Fuss, Seitenwechsel };
    Art art = Art::Text;
    int seite = 0;
    QStringList zellen;    // a text: one cell
    QVariantList werte;    // a row: the numbers and dates behind the cells where known
    QStringList namen;     // a label or card: the names of the variables in `zellen`
};

struct Reportausgabe {
    int art = 2;
    QString titel;
    QPageSize papier = QPageSize(QPageSize::A4);
    double seitenbreite = 11906, seitenhoehe = 16838; // in the orientation chosen
    bool querformat = false;
    QList<Reportseite> seiten;
    QList<int> ausrichtungen;   // of the table's columns (0 left, 1 right, 2 centred)
    QList<Ausgabezeile> zeilen;
};

// Puts one page into a document that has been started (StartDoc) and is on a fresh page.
void SeiteEinfuegen(PrintDocument& dokument, const Reportseite& seite);
// Fills a document with the pages `von` to `bis` (from 1, inclusive) of `ausgabe`.
void DokumentFuellen(PrintDocument& dokument, const Reportausgabe& ausgabe, int von, int bis);
// The same for a preview: the first page at once, the others as the document lays them out.
void DokumentFortlaufend(PrintDocument& dokument, std::shared_ptr<const Reportausgabe> ausgabe);

} // namespace Report
