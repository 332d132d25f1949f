#pragma once
// The list settings of the element dialog, each kept in one part of the element line and edited
// in a grid: the rows of an option box ("Ja@1/Nein@0"), the columns and fixed values of a combo
// box ("Name@0@Text@1440/Ort@-1@Text@900", "Meier@Bonn/Schulz@Köln"), and the hidden and summed
// columns and the column widths of a sub-table ("Nr/Betrag", "Betrag", "900/1440"). The loaders
// take the part texts, the readers give them back; the handlers keep the column grid, the
// two column-choice lists and the value grid of the combo box in step.
//
// The component owns its grids and lists and places them nowhere: the element dialog lays them
// out on its pages; tests use them as they are.
#include <QObject>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;
class TDBGrid;
class XArrayDB;

class MaskenFeldlisten : public QObject {
    Q_OBJECT
public:
    // The controls are created as children of `seite`.
    explicit MaskenFeldlisten(QWidget* seite);
    ~MaskenFeldlisten() override;

    // 0 option rows, 1 combo columns, 2 combo fixed values, 3 sub-table settings.
    TDBGrid* TDBGrid1[4] = {};
    QComboBox* Datenfeld = nullptr;          // Combo1(1): "(ohne)", then the data source's fields
    QComboBox* Verknuepfungsfeld = nullptr;  // Combo1(16): the combo's bound column
    QComboBox* Anzeigespalte = nullptr;      // Combo1(17): the combo's displayed column
    QComboBox* FeldHaupttabelle = nullptr;   // Combo1(18)
    QComboBox* FeldUntertabelle = nullptr;   // Combo1(19)
    QLineEdit* KombiSql = nullptr;           // Text1(11): the combo's list SQL
    QLineEdit* TabellenSql = nullptr;        // Text1(12): the sub-table's SQL

    // Set at the dialog's first activation: width changes and SQL edits act only from then on.
    bool DialogAktiviert = false;

    // Option box.
    void OptionBoxDaten(const QString& werte);
    // Commits a pending row first; false (and nothing read) when that row was refused.
    bool OptionBoxEinstellungLesen(QString* text);

    // Combo box: the fixed values and the column rows.
    void ComboBoxDaten(const QString& werte, const QString& spalten);
    QString ComboDatenAuslesenSpalten() const;
    QString ComboDatenAuslesenWerte() const;

    // Sub-table: the field columns of a SQL (described, no rows read), then their settings.
    void TabelleSQL(const QString& sql);
    void TabelleSpaltenEinstellungen(const QString& unsichtbar, const QString& summen, const QString& breiten);
    QString TabelleAuslesenSpaltenBreite() const;
    QString TabelleAuslesenSpaltenUnsichtbar() const;
    QString TabelleAuslesenSpaltenSummen() const;

    // A SQL from the SELECT wizard. Combo box: the list SQL, its columns rebuilt from the
    // result's fields, the fixed values dropped, the bound and displayed column kept by name.
    // Sub-table: its fields, no hidden or summed column, default widths, the link fields kept.
    void KombiSqlUebernehmen(const QString& sql);
    void TabellenSqlUebernehmen(const QString& sql);

    // Commits the pending rows of the grids; false when one was refused (the dialog stays).
    bool GridsUebernehmen();

    // Grid events.
    void BeforeUpdate(int index, bool& abbrechen);
    void BeforeDelete(int index, bool& abbrechen);
    void ColResize(int index, int spalte);
    void KombiSql_Change();
    // Leaving an SQL box with a text other than the one the lists were built from: a SQL that
    // the engine describes is taken as from the SELECT wizard; one that does not leaves them.
    void KombiSql_Verlassen();
    void TabellenSql_Verlassen();
    // Keys of a grid (VB key code and shift bits; a handled key comes back as 0): Left/Right
    // edit a cell that holds text, caret at its start or end; Enter on the new row in the last
    // column moves on as Tab; Shift, Ctrl or Alt with Delete deletes the current row.
    void KeyDown(int index, int& keyCode, int shift);
    // The column of a grid that Enter treats as its last one.
    int LetzteSpalte(int index) const;

private:
    XArrayDB* tabelle(int index);
    void gridBinden(int index);
    void werteGridErlauben(bool an);
    void wertespalteAnfuegen(const QString& titel);
    QString tabellenSpalten(int zeile) const;
    bool zelleAblehnen(int index, int spalte, const QString& text);

    XArrayDB* m_daten[4] = {};
    QList<double> m_tabellenBreiten;  // the sub-table's field columns, in twips
    QString m_kombiSqlGenommen, m_tabellenSqlGenommen;  // the SQL texts the lists stand for
};

// The column rows of a combo box built from a SQL's fields (name, DAO type):
// "Name@@Text/Betrag@@Währung/Bild@-1@n.v."; a field without a type name is hidden.
QString KombiSpaltenAusFeldern(const QList<QPair<QString, int>>& felder);
// The fields (name, DAO type) of a SQL's result, described by the engine without reading rows;
// nothing when it does not describe.
QList<QPair<QString, int>> SqlFelder(const QString& sql);
// Whether an element type suits the DAO type of its data field without asking the user
// (0: no field chosen).
bool TypUndFeldtypPassen(int typ, int feldtyp);
// An element's SQL as one part of the line: line breaks and tabs made blanks, a trailing ";"
// dropped. A ";" left inside gives `fehler` (the dialog's OK refuses it).
QString ElementSqlBereinigen(const QString& sql, QString* fehler);

// Chooses the entry of a stored field name (in any letter case). A name the list does not hold
// is added at the end, marked as missing ("Alt (fehlt in der Datenquelle)"), and chosen;
// FeldName gives the stored name back while that entry is chosen, so a binding changes only
// when the user chooses another entry. An empty name chooses nothing (index -1).
void FeldWaehlenOderBehalten(QComboBox* liste, const QString& name);
// The field the list stands for: the chosen entry's text, or the kept name of a missing one.
QString FeldName(const QComboBox* liste);
// Whether the chosen entry is a name the list's source does not hold.
bool FeldFehlt(const QComboBox* liste);

// The "Typ" choices of a combo column: stored value and shown text ("Zahl" shows "Numerisch").
QList<QPair<QString, QString>> KombiSpaltentypen();
