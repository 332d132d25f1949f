#pragma once
// The property dialog of one designer object: region, position and size (mm), and by kind the
// text with its font, alignment, frame and colours; a line's or rectangle's colours; a
// picture's file or field; a table's fonts and columns (heading, expression, width,
// alignment, format, footer).
#include "Designerfeld.h"
#include "Reportprojekt.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QVBoxLayout;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace Report {

// A font as family, points and the bold, italic and underline boxes.
class Schriftwahl : public QWidget {
public:
    explicit Schriftwahl(const QFont& schrift, QWidget* eltern = nullptr);
    QFont schrift() const;

private:
    QFontComboBox* m_familie;
    QDoubleSpinBox* m_punkte;
    QCheckBox *m_fett, *m_kursiv, *m_unterstrichen;
};

class ObjektDialog : public QDialog {
    Q_OBJECT
public:
    ObjektDialog(const Projektobjekt& objekt, const QList<Designerfeld>& felder, QWidget* eltern = nullptr);
    // The object with the values of the dialog.
    Projektobjekt objekt() const;

    // The column editor (tables): rows are columns, in the order Überschrift, Ausdruck,
    // Breite (mm), Ausrichtung, Format, Fußzeile.
    QTableWidget* spaltentabelle() const { return m_spalten; }
    void spalteAnfuegen(const Tabellenspalte& spalte);
    QPlainTextEdit* textfeld() const { return m_text; }
    void setFarbe(const QColor& farbe);
    void setFuellung(const QColor& farbe);

private:
    void bereichUndLage(QFormLayout* form);
    void textTeil(QFormLayout* form);
    void farbTeil(QFormLayout* form, bool fuellung);
    void bildTeil(QFormLayout* form);
    void tabellenTeil(QVBoxLayout* layout);
    void farbknopfZeigen(QPushButton* knopf, const QColor& farbe);
    Tabellenspalte spalteAus(int zeile) const;

    Projektobjekt m_objekt;
    QList<Designerfeld> m_felder;
    QComboBox* m_bereich = nullptr;
    QDoubleSpinBox* m_lage[4] = {};
    QPlainTextEdit* m_text = nullptr;
    Schriftwahl* m_schrift = nullptr;
    QComboBox* m_ausrichtung = nullptr;
    QCheckBox* m_rahmen = nullptr;
    QPushButton* m_farbknopf = nullptr;
    QCheckBox* m_gefuellt = nullptr;
    QPushButton* m_fuellknopf = nullptr;
    QColor m_farbe, m_fuellung;
    QRadioButton *m_ausDatei = nullptr, *m_ausFeld = nullptr;
    QLineEdit* m_datei = nullptr;
    QComboBox* m_bildfeld = nullptr;
    Schriftwahl *m_kopfSchrift = nullptr, *m_zeilenSchrift = nullptr, *m_fussSchrift = nullptr;
    QTableWidget* m_spalten = nullptr;
};

} // namespace Report
