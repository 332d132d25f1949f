#pragma once
// Combo list with columns (TDBCombo): the list is an array of rows and columns; the bound
// column gives the value written into the field, the list field the text shown. Limit-to-list
// raises the mismatch event for a text that is in no row. The drop-down is a table with the
// column titles as its heading, as wide as DropdownWidth and MaxComboItems rows high; cells
// without a number format show numbers and dates in the region's notation.
#include "Element.h"

#include <QComboBox>
#include <QList>

class QAbstractItemView;
class QStandardItemModel;
class QTreeView;

struct TDBComboSpalte {
    QString Caption;
    double Width = 1440;    // twips
    bool Visible = true;
    int Alignment = 0;      // 0 left, 1 right, 2 centred
    QString NumberFormat;   // a named format ("Currency") or pattern for the cells shown
    int Presentation = 0;   // 4: the cells show as check boxes (true when not 0)
};

class TDBCombo : public QComboBox, public GebundenesElement {
    Q_OBJECT
public:
    explicit TDBCombo(QWidget* parent = nullptr);

    int ColumnsCount() const { return int(m_spalten.size()); }
    TDBComboSpalte Column(int i) const { return m_spalten.value(i); }
    void setColumn(int i, const TDBComboSpalte& spalte);
    // Adds a column at a position (0 first; beyond the end: last).
    void ColumnsAdd(int position, const TDBComboSpalte& spalte = TDBComboSpalte());
    void ColumnsRemove(int i);
    void ColumnsClear();
    // The list: rows of cells, column by column as the columns stand.
    void setArray(const QList<QVariantList>& zeilen);
    // Takes the rows of an array object with free bounds (the grid's XArrayDB: LowerBound and
    // UpperBound of dimension 1 rows and 2 columns, Value by row and column).
    template <class Feld>
    void ArrayBinden(const Feld& feld)
    {
        QList<QVariantList> zeilen;
        for (int z = feld.LowerBound(1); z <= feld.UpperBound(1); ++z) {
            QVariantList zeile;
            for (int s = feld.LowerBound(2); s <= feld.UpperBound(2); ++s)
                zeile << feld.Value(z, s);
            zeilen << zeile;
        }
        setArray(zeilen);
    }
    int Rows() const { return int(m_zeilen.size()); }
    QVariant Cell(int zeile, int spalte) const;

    // Column captions; empty: the first column.
    QString BoundColumn() const { return m_gebunden; }
    void setBoundColumn(const QString& caption);
    QString ListField() const { return m_listFeld; }
    void setListField(const QString& caption);
    bool LimitToList() const { return m_limit; }
    void setLimitToList(bool an) { m_limit = an; }
    bool Locked() const { return m_locked; }
    void setLocked(bool an);
    double EditHeight() const { return PixelZuTwips(height()); }
    void setEditHeight(double twips);
    // Width of the drop-down in twips; 0: as wide as the control.
    double DropdownWidth() const { return m_klappBreite; }
    void setDropdownWidth(double twips) { m_klappBreite = twips; }
    int MaxComboItems() const { return maxVisibleItems(); }
    void setMaxComboItems(int n) { if (n > 0) setMaxVisibleItems(n); }
    // The drop-down table (open or not), for looking at its columns and rows.
    QAbstractItemView* Dropdown() const;

    QString Text() const { return currentText(); }
    void setText(const QString& text);
    // The chosen row (-1 none) and its value in the bound column; Empty when no row is
    // chosen or the text no longer is the chosen row's.
    int Row() const { return m_zeile; }
    QVariant BoundText() const;
    // Chooses the row whose bound value this is; otherwise shows the value itself.
    void setBoundText(const QVariant& wert);
    // Takes the typed text: the row whose list field reads so is chosen. With limit-to-list a
    // text that is in no row raises Mismatch and returns false.
    bool Uebernehmen();

    bool Abschliessen() override { Uebernehmen(); return true; }
    QVariant BindWert() const override;
    void BindWertZeigen(const QVariant& wert) override;
    QWidget* BindWidget() override { return this; }
    void showPopup() override;

signals:
    // A text in no row under limit-to-list. Setting *reposition to non-zero puts the text of
    // the chosen row back; otherwise the text stays as typed.
    void Mismatch(const QString& neuerEintrag, int* reposition);
    void KeyPress(int* zeichen);
    void GotFocus();
    void LostFocus();
    void CloseUp();
    void Change();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hidePopup() override;

private:
    int spalteVon(const QString& caption) const;
    void aufbauen();
    QStandardItemModel* m_modell;
    QTreeView* m_liste;
    QList<TDBComboSpalte> m_spalten;
    QList<QVariantList> m_zeilen;
    QString m_gebunden, m_listFeld;
    bool m_limit = false, m_locked = false, m_imEreignis = false;
    double m_klappBreite = 0;
    int m_zeile = -1;
};
