#pragma once
// The mask window's combo element (MskCB): a drop-down list of one or more columns for one
// field of the record. Its rows are the fixed values of the element line or, without them,
// the rows of the line's list SQL, read once when the mask opens; the value of the chosen
// row's bound column goes into the field, another column may be the one shown. Only values
// of the list are taken: a text in no row is thrown away when the box is left.
//
// The element line's kind-specific parts: 10 the columns ("Titel@Unsichtbar@Typ@Breite"
// joined by "/"), 11 the bound column's title, 12 the shown column's title (empty: the bound
// one), 13 the fixed values (rows joined by "/", cells by "@"), 14 the list SQL.
#include "TDBCombo.h"
#include "XArrayDB.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace dao {
class Database;
}

// The columns of part 10 as the box gets them, and the width of those shown (twips): "-1"
// and "1" hide a column; the types set alignment, number format and check boxes; "n.v."
// hides a column and keeps its width out of the sum. A missing or non-numeric width leaves
// the column's default width.
QList<TDBComboSpalte> ComboSpaltenLesen(const QString& teil10, double* gezeigteBreite);
// The drop-down's width: the limit (95 % of the window) when the shown columns are wider,
// otherwise 1.2 times their width.
double ComboKlappbreite(double gezeigteBreite, double grenze);
// Fixed values: rows 1..r and columns 1..spalten; missing cells stay empty, cells beyond the
// columns are dropped.
void ComboFesteWerteLaden(XArrayDB& liste, const QString& teil13, int spalten);
// The rows of the list SQL (a read-only dynaset): row r = record r, column k = field k, both
// from 0. An SQL that cannot be opened or finds no record leaves the list as it is.
void ComboSqlLaden(XArrayDB& liste, dao::Database& db, const QString& sql);
// The rows the drop-down shows at once: the list's upper row bound + 1, at most 20.
int ComboMaxZeilen(const XArrayDB& liste);

// The value a combo writes into its field of this engine type and size when the record is
// saved. The value is the bound column's of the chosen row (`gebunden`) or, without a chosen
// row, the text shown; an empty text stores "" (Null in a text or memo field that takes no
// empty text, so that a cleared box can be saved). A text field gets it cut to its size, a memo
// as it is; Yes/No and number fields the number in the field's type, Null when it is no
// number, nothing (Empty: the field keeps its value) when it lies outside the field's range;
// date fields the date or Null; other types nothing.
QVariant ComboFeldwert(const QString& text, const QVariant& gebunden, int feldtyp, int groesse,
                       bool leererTextErlaubt = true);

// The box of the mask: it writes its field by the rules of ComboFeldwert.
class MaskenCombo : public TDBCombo {
    Q_OBJECT
public:
    using TDBCombo::TDBCombo;
    // The field's engine type (0: unknown, nothing is written), size and whether it takes an
    // empty text.
    void setFeld(int typ, int groesse, bool leererTextErlaubt)
    {
        m_feldtyp = typ;
        m_groesse = groesse;
        m_leerErlaubt = leererTextErlaubt;
    }
    QVariant BindWert() const override { return ComboFeldwert(Text(), BoundText(), m_feldtyp, m_groesse, m_leerErlaubt); }

private:
    int m_feldtyp = 0, m_groesse = 0;
    bool m_leerErlaubt = true;
};
