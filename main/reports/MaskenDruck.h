#pragma once
// The mask print: one open mask window on paper as the user sees it, its current record in
// every visible element of a printable kind at its place (twips, no scaling, cut into pages only
// downwards), the main page's background picture and the field captions. The mask window hands
// its elements through MaskenDruckQuelle; sub-tables print as tables of all their rows.
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class PrintDocument;
class TDBGrid;

// One element of the mask as the print reads it.
struct MaskenDruckElement {
    enum Art { Text, Zahl, Datum, Combo, Checkbox, Optionen, Anzeige, Bild, Untertabelle };
    Art art = Text;
    QString name;
    bool sichtbar = true;
    QFont schrift;
    double links = 0, oben = 0, breite = 0, hoehe = 0; // twips in its page
    int seite = 0;         // 0 the main page, n the tab page n (numbered as the tab strip's pages)
    QString text;          // what a text, number, date or combo element shows
    QString tag;           // caption, optionally "|" and the help text
    int ausrichtungH = 0;  // text elements: 0 left, 1 right, 2 centred; display texts the same
    int ausrichtungV = 2;  // 0 top, 1 bottom, 2 middle
    QString beschriftung;  // caption of a check box or display text
    int kastenSeite = 0;   // check box: 0 box left, 1 box right
    QString wert;          // check box: "1" ticked, "0" empty, "2" grey
    QStringList optionen;  // option set: the buttons' captions
    int gewaehlt = -1;     // option set: the selected button, -1 none
    int optionenRechts = 0; // option set: 1 captions left of the buttons
    QImage bild;           // bound picture
    int bildPosition = 9;  // 0-8 the nine places, 9 stretched, 10 tiled, 11 zoomed
    TDBGrid* grid = nullptr; // sub-table
};

// The mask window's main page, tab strip and elements in its control order.
struct MaskenDruckBild {
    QImage hintergrund;
    int hintergrundPosition = 11;
    double seitenBreite = 0, seitenHoehe = 0;
    QFont beschriftungsSchrift;
    int tagBreite = 0;       // caption size: twips, or a negative percentage of the element's size
    int tagPosition = 0;     // 0 left, 1 top, 2 right, 3 bottom
    int abstandPixel = 0;    // gap between caption and element in screen pixels
    int beschriftungsPosition = -1; // placement of captions in their box (picture codes 0-8)
    bool mitReitern = false;
    int aktuellerReiter = 0;
    double reiterLinks = 0, reiterOben = 0, reiterHoehe = 0, reiterInnenhoehe = 0;
    QList<MaskenDruckElement> elemente;
};

class MaskenDruckQuelle {
public:
    virtual ~MaskenDruckQuelle() = default;
    // The mask as it shows now.
    virtual MaskenDruckBild Druckbild() const = 0;
};

// The print control's alignment code of a picture position, and of a horizontal and vertical
// text alignment (-1: not one of the three values).
int BildAusrichtungsCode(int position);
int TextAusrichtungsCode(int waagrecht, int senkrecht);

void MaskeDrucken(PrintDocument& dokument, const MaskenDruckQuelle& maske, bool ohneBeschriftung,
                  bool mitFeldumrandung);
// The sub-table of one grid as a table, laid out at (x, y).
void UntertabelleDrucken(PrintDocument& dokument, TDBGrid& grid, double x, double y);
