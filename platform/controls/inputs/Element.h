#pragma once
// The services every element control offers the windows: the binding to a field of a data
// control's recordset (DataField and the changed-data flag), and the extender's geometry in
// twips, tag, type name and colours.
#include <QColor>
#include <QPalette>
#include <QString>
#include <QVariant>

#include "Farben.h" // OleFarbeOder
#include "Tasten.h" // MausKnopfCode, UmschaltCode

class QWidget;

// The binding of one control. The data control shows a field value with BindWertZeigen
// (which clears the changed flag) and, when the flag is set, writes BindWert into the field.
class GebundenesElement {
public:
    virtual ~GebundenesElement() = default;
    QString DataField() const { return m_dataField; }
    void setDataField(const QString& feld) { m_dataField = feld; }
    bool DataChanged() const { return m_dataChanged; }
    void setDataChanged(bool geaendert) { m_dataChanged = geaendert; }
    // The value to write into the field: Null for an emptied input, Empty for a control that
    // writes nothing (a display label).
    virtual QVariant BindWert() const = 0;
    // Shows a field value of the current record and clears the changed flag.
    virtual void BindWertZeigen(const QVariant& wert) = 0;
    virtual QWidget* BindWidget() = 0;
    // Takes what the user typed but the control has not taken yet; false when the control
    // refuses it (a number out of range), so the record is neither saved nor left.
    virtual bool Abschliessen() { return true; }

private:
    QString m_dataField;
    bool m_dataChanged = false;
};

// The binding of a widget, when it has one.
GebundenesElement* Bindung(QWidget* w);

// Geometry in twips. The twips are kept with the widget, so a move by one twip is not lost
// to the rounding to whole pixels; the widget shows the rounded pixels. A negative width or
// height is refused (the call changes nothing and returns false).
bool ElementBewegen(QWidget* w, double links, double oben, double breite, double hoehe);
double ElementLinks(const QWidget* w);
double ElementOben(const QWidget* w);
double ElementBreite(const QWidget* w);
double ElementHoehe(const QWidget* w);
int TwipsZuPixel(double twips);
double PixelZuTwips(int pixel);

// The tag text, and the label a layout panel draws from it: the part before the first "|",
// or the whole tag when it holds none.
QString ElementTag(const QWidget* w);
void ElementTagSetzen(QWidget* w, const QString& tag);
QString TagBeschriftung(const QString& tag);

// What messages call an element: its label (the tag's, else that of a label whose buddy it
// is, without the "&" of a mnemonic), else its data field, else its object name.
QString ElementBezeichnung(const QWidget* w);
// The element as a message line names it: "Preis", or "Kunden-Nr. (Datenfeld: KundenNr)" when
// the label is not the data field's name.
QString ElementBenennung(QWidget* w);

// The element control a widget belongs to: the focus lies in the line inside a number input,
// on a button of an option set or on the tabs of a tab strip, and the windows ask for the
// element itself. The widget itself when it belongs to none.
QWidget* ElementVon(QWidget* w);

// The type name the windows test ("TDBNumber", "C1Elastic", ...): the class name.
QString ElementTypName(const QWidget* w);

// Sets one palette colour from an OLE colour (system colours included); an OLE value that
// names no colour changes nothing.
void OleFarbeSetzen(QWidget* w, QPalette::ColorRole rolle, quint32 oleFarbe);
quint32 OleFarbe(const QWidget* w, QPalette::ColorRole rolle);


// Horizontal alignment codes 0 left, 1 right, 2 centred; vertical 0 top, 1 bottom, 2 centred.
Qt::Alignment AusrichtungAusCodes(int horizontal, int vertikal);
// Alignment codes 0..8 of labels and pictures: left top, left centre, left bottom, centre
// top, centre centre, centre bottom, right top, right centre, right bottom.
Qt::Alignment AusrichtungNeun(int code);
