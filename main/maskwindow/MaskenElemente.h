#pragma once
// What the mask print and the report output use of an open mask window: its elements in the
// order of their lines with kind, place, label, page and value, and the two print commands of
// the window's toolbar, which the printing subsystem provides.
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class QWidget;
class frmMaske;

struct MaskenElementInfo {
    QString Art;           // the kind as the definition names it: "EingabeText", "EingabeCheckbox", ...
    QRectF Platz;          // left, top, width, height in twips on its page
    QString Beschriftung;  // the label the page shows beside the element (a check box: its caption)
    QString Hilfstext;     // the text after "|" in the label part
    int Seite = 0;         // 0 the main page, n tab page n
    QString Seitentitel;   // the tab's title for a tab page, empty on the main page
    QString Datenfeld;
    QString Wert;          // the value as the element shows it (a check box "1", "0" or "2")
    bool Sichtbar = true;  // false for elements on a page the user cannot see (page 1 without tabs)
    QWidget* Steuerelement = nullptr;
};

// The elements of the mask in the order of their definition lines.
QList<MaskenElementInfo> MaskenElementeAufzaehlen(frmMaske& maske);

// The print commands "DruckenMaske" and "DruckenReport"; the printing subsystem sets them. The
// window has saved the current record before it calls them. Without one the window says that
// printing is not yet available.
struct MaskenDruckDienste {
    std::function<void(frmMaske& maske)> DruckenMaske;
    std::function<void(frmMaske& maske)> DruckenReport;
};
MaskenDruckDienste& MaskenDruck();
