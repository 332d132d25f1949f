#pragma once
// "Maskendaten": the settings of the whole mask on four pages (Allgemeines, Zusatzangaben, Größe,
// Farben/Hintergrund). The dialog owns no storage: the designer fills its controls, shows it
// modally, reads the controls back when OKStatus is true and destroys it. The report picture
// fields (Text1(5)) and the tab titles (Text1(4)) travel as texts and are edited in two grids.
#include <QDialog>
#include <QList>

class C1Elastic;
class C1Tab;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;
class TDBNumber;
class XArrayDB;

class MaskenAllgemein : public QDialog {
    Q_OBJECT
public:
    explicit MaskenAllgemein(QWidget* parent = nullptr);
    ~MaskenAllgemein() override;

    bool OKStatus() const { return m_ok; }

    // The controls by the names the designer uses.
    QLineEdit* Text1[7] = {};
    QComboBox* Combo1[8] = {};
    QCheckBox* Check1[6] = {};
    TDBNumber* MskZahl[6] = {};
    QLabel* InfoZahl[4] = {};
    QPushButton* Farbe[4] = {};
    QCheckBox* Standardfarbe[4] = {};
    QLabel* HintergrundbildDatei = nullptr;  // its text is the picture path
    C1Elastic* Vorschau = nullptr;
    QLabel* Label1 = nullptr;                // hidden: the record navigator's field
    TDBGrid* TDBGrid1[2] = {};               // 0 report picture fields, 1 tab titles
    QPushButton* Command1[5] = {};           // 0 Abbruch, 1 OK, 2 Datenquelle, 3 Auswahl, 4 Auswahl löschen
    C1Tab* VideoSoftIndexTab1 = nullptr;

    // A swatch's colour (OLE, system colour codes kept) and the standard colour of its box.
    quint32 Farbwert(int index) const { return m_farben[index]; }
    void FarbwertSetzen(int index, quint32 ole);
    void StandardfarbeSetzen(int index, quint32 rgb) { m_standard[index] = rgb; }

    // What the grids hold now (committed rows).
    QStringList SeitentitelZeilen() const;
    QStringList ReportfeldZeilen() const;  // "Feld,Name"

    void Command1_Click(int index);
    void Farbe_Click(int index);
    void Standardfarbe_Click(int index);
    void Combo1_Click(int index);
    // The field lists from the SQL in Text1(2), without reading rows.
    void DatenfelderLaden();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void seitenAufbauen();
    QWidget* seiteAllgemeines();
    QWidget* seiteZusatzangaben();
    QWidget* seiteGroesse();
    QWidget* seiteFarben();
    void gridEinrichten(int index, const QString& titel, const QString& spalte0, const QString& spalte1);
    void Form_Activate();
    void GrafikfelderLaden();
    void SeitentitelLaden();
    void gridPruefen(int index, bool& abbrechen);
    bool gridUebernehmen(int index);
    bool kurznamePruefen();
    void bildZeigen(const QString& pfad);
    void swatchZeichnen(int index);

    bool m_ok = false;
    bool m_gridsGeladen = false;
    QString m_textBeimFokus[7];
    quint32 m_farben[4] = {};
    quint32 m_standard[4] = {};
    XArrayDB* m_daten[2] = {};
};
