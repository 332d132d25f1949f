#pragma once
// "Maskenelement": the properties of one mask element. The general area holds its kind, data
// field, label and help text, tooltip and lock; below it one page per group of kinds (Text,
// Zahl/Datum, Anzeigetext, Checkbox, Bild, Combobox, Tabelle, Optionbox), of which only the
// chosen kind's page can be reached. The designer fills the controls (FelddatenFuellen),
// shows the dialog modally and reads them back when OKStatus is true (FelddatenLesen).
//
// Controls keep the numbers the element steps use: Combo1(n), Text1(n), Check1(n), MskZahl(n),
// MskDate(n), Command1(n). The multi-line static text and formula are Text1_4 and Text1_6
// (Text1[4] and Text1[6] stay empty); Combo1(1), (16) to (19), Text1(11), (12) and the four
// grids belong to the list component `Listen` and are laid out on the pages here.
#include <QDialog>

#include <array>
#include <memory>

class C1Tab;
class MaskenFeldlisten;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDBDate;
class TDBGrid;
class TDBNumber;
class clsTooltip;

class MaskenFelddaten : public QDialog {
    Q_OBJECT
public:
    explicit MaskenFelddaten(QWidget* parent = nullptr);
    ~MaskenFelddaten() override;

    bool OKStatus() const { return m_ok; }
    // Set at the first activation; until then a type change sets nothing up (the designer fills).
    bool DialogAktiviert() const { return m_aktiviert; }

    MaskenFeldlisten* Listen = nullptr;
    QComboBox* Combo1[21] = {};
    QLineEdit* Text1[15] = {};  // 4, 6, 7 and 10 unused
    QPlainTextEdit* Text1_4 = nullptr;  // static text
    QPlainTextEdit* Text1_6 = nullptr;  // formula
    QCheckBox* Check1[9] = {};
    TDBNumber* MskZahl[5] = {};
    TDBDate* MskDate[2] = {};
    QPushButton* Command1[5] = {};      // 0 Abbruch, 1 OK, 2 Wählen, 3 and 4 "..." (SQL wizard)
    TDBGrid* TDBGrid1[4] = {};          // 0 options, 1 combo columns, 2 combo values, 3 sub-table
    C1Tab* VideoSoftIndexTab1 = nullptr;  // the kind pages
    C1Tab* C1Tab1 = nullptr;            // "Statischer Text|Rechenformel"
    QWidget* VSSeite[8] = {};
    QLabel* Hinweis0 = nullptr;         // the note on the option page

    // The hint of an input (index 0 to 29); null while none is attached.
    clsTooltip* HinweisTooltip(int index) const { return m_hinweise[size_t(index)].get(); }

    void Command1_Click(int index);
    void Combo1_Click(int index);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void steuerelementeAnlegen();
    void seitenAufbauen();
    QWidget* allgemeinerBereich();
    QWidget* seiteText();
    QWidget* seiteZahlDatum();
    QWidget* seiteAnzeigetext();
    QWidget* seiteCheckbox();
    QWidget* seiteBild();
    QWidget* seiteCombobox();
    QWidget* seiteTabelle();
    QWidget* seiteOptionbox();
    void hinweiseAnbringen();
    void hinweisAnbringen(int index, QWidget* eingabe);
    void Form_Activate();
    void seiteEinrichten();
    void seiteEinrichtenFuerTyp(int typ);
    void bildWaehlen();
    void sqlWaehlen(int index);

    bool m_ok = false;
    bool m_aktiviert = false;
    bool m_erstaufbau = false;
    std::array<std::unique_ptr<clsTooltip>, 30> m_hinweise;
};
