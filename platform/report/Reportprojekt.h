#pragma once
// A report project: a list (".lst"), label (".lbl") or card (".crd") layout in a UTF-8 text
// file of sections and keys. Lengths are twips; object rectangles are "left,top,width,height"
// inside the page margins (lists and cards) or inside one label (labels).
//
//   [Description]          Text=    the description the report selection lists
//   [Project]              Format=DatoraReport/1, Kind=List|Label|Card, Paper=A4,
//                          Orientation=Portrait|Landscape, Margins=left,top,right,bottom
//   [Label]                Width, Height, Columns, Rows, HGap, VGap, OffsetX, OffsetY
//   [ObjectN]              Type=Text|Line|Rect|Picture|Table, Region=Page|FirstPage|LastPage,
//                          Rect, Font=family,points[,bold][,italic][,underline], Align (0 left,
//                          1 right, 2 centred), Frame (0/1), Color, Fill (a colour number
//                          0xBBGGRR or "#rrggbb"; Fill empty: none), Text (a text with
//                          "{...}" expressions), File (a picture file)
//   Table:                 HeaderFont, RowFont, FooterFont, Columns=n and [ObjectN.ColumnK]
//                          with Header, Expr, Width, Align, Format, Footer (e.g. Sum({Betrag}))
//
// Values escape line ends as "\n", tabs as "\t" and "\" as "\\". Keys and sections this
// version does not know are kept as read and written back unchanged. A file is written to a
// temporary file beside it and renamed over it, so a failed save leaves the old file whole.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPageSize>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace Report {

enum class Objektart { Text, Linie, Rechteck, Bild, Tabelle };
enum class Bereich { Seite, ErsteSeite, LetzteSeite };

struct Tabellenspalte {
    QString kopf;
    QString ausdruck;
    double breite = 1440;
    int ausrichtung = 0;  // 0 left, 1 right, 2 centred
    QString format;       // a format pattern for the value ("#,##0.00", "dd.mm.yyyy")
    QString fuss;         // the footer's expression (Sum(...), Count(...), a text)
};

struct Projektobjekt {
    Objektart art = Objektart::Text;
    Bereich bereich = Bereich::Seite;
    QRectF rechteck;
    QFont schrift;
    int ausrichtung = 0;
    bool rahmen = false;
    QColor farbe = Qt::black;
    QColor fuellung;      // invalid: not filled
    QString text;
    QString datei;
    // A table.
    QFont kopfSchrift, zeilenSchrift, fussSchrift;
    QList<Tabellenspalte> spalten;
    // Keys of the object's section and of its columns' sections that this version does not
    // know, kept with the object so they stay with it when objects are removed or reordered.
    QList<QPair<QString, QString>> fremd;
    QList<QList<QPair<QString, QString>>> spaltenFremd;
};

struct Etikettenraster {
    double breite = 3969;
    double hoehe = 2126;
    int spalten = 1;
    int zeilen = 1;
    double abstandH = 0;
    double abstandV = 0;
    double versatzX = 0;
    double versatzY = 0;
};

class Reportprojekt {
public:
    enum class Laden { Geladen, Fehlt, Defekt };

    QString beschreibung;
    int art = 2;                      // kArtEtikett, kArtListe, kArtKarte
    QPageSize papier = QPageSize(QPageSize::A4);
    bool querformat = false;
    double raender[4] = {1134, 1134, 1134, 1134}; // left, top, right, bottom
    Etikettenraster raster;
    QList<Projektobjekt> objekte;

    // Reads `pfad`; `fehler` names what could not be read.
    Laden laden(const QString& pfad, QString* fehler = nullptr);
    // Reads a project from its text (for tests and the designer's undo).
    bool ausText(const QString& text, QString* fehler = nullptr);
    QString alsText() const;
    bool speichern(const QString& pfad, QString* fehler = nullptr) const;
    // Makes every save fail after `bytes` bytes as a full disk would (-1: off); for tests of
    // what a failed save leaves behind.
    static void setSchreibgrenze(qint64 bytes);

    // The list's table object, or null.
    const Projektobjekt* tabelle() const;
    // Every text the project evaluates (object texts, column expressions and footers).
    QStringList ausdruecke() const;
    // The area inside the margins, in page coordinates.
    QRectF koerper() const;
    double seitenbreite() const;
    double seitenhoehe() const;

    static QString artName(int art);     // "List", "Label", "Card"
    static int artAusName(const QString& name); // 0 when unknown

private:
    static qint64& schreibgrenze();
    struct Abschnitt {
        QString name;
        QList<QPair<QString, QString>> werte;
    };
    // What the file held as read, with the keys this version does not know.
    QList<Abschnitt> m_roh;
};

// The font text of the file: "Liberation Sans,10,bold".
QString SchriftText(const QFont& schrift);
bool SchriftAusText(const QString& text, QFont& schrift);

} // namespace Report
