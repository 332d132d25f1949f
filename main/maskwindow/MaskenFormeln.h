#pragma once
// The display texts of a mask window and their computed fields. A display text shows the value
// of a field, a static text, or the result of a formula ("{Menge}*{Preis}",
// "{@1/Betrag}*1,19") computed from the current record's fields and the totals of the mask's
// sub-tables; the window recomputes the formulas whenever the record, a typed value or a
// sub-table changes.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class Mh3dLabel;
class frmMaske;

// One computed display text.
struct Formelfeld {
    int Index = 0;       // the label's index among the display texts, from 1
    bool Aktiv = false;
    QString Formel;      // as the line gives it
};

class MaskenFormeln : public QObject {
    Q_OBJECT
public:
    explicit MaskenFormeln(frmMaske& maske);

    // Sets up a placed display text from its line (parts at their index 1..18): content,
    // border, colours, alignments, 3D style, format, lines, text colour; a formula is
    // registered. `hintergrund` and `text` are the mask's element colours, `seitenfarbe` the
    // colour of the page under the label.
    void einrichten(Mh3dLabel* label, const QStringList& teile, quint32 hintergrund, quint32 text, quint32 seitenfarbe);
    // At the end of loading: each display text with a font size above 5 gets it.
    void SchriftgroessenAnwenden();

    // The computed display texts in the order of their lines.
    const QList<Formelfeld>& Felder() const { return m_felder; }
    int Anzahl() const { return int(m_felder.size()); }
    // The display text of an index (1 the first placed), or none.
    Mh3dLabel* Label(int index) const;

    // Computes every formula and shows its result. With `ausSteuerelementen` a field takes the
    // value an element bound to it holds now (typed but not saved) before the record's.
    // Without a current record the texts stay as they are.
    void AnzeigeFormelnBerechnen(bool ausSteuerelementen);

    // The sub-tables' side of "{@n/Spalte}": how many there are, and the total of a column of
    // sub-table n (0 for rows of which none adds; no value when it has no recordset). Set by
    // the sub-tables; unset, a mask has none.
    std::function<int()> Untertabellenanzahl;
    std::function<std::optional<double>(int n, const QString& spalte)> Spaltensumme;

private:
    std::optional<QVariant> feldwert(const QString& name) const;
    std::optional<QVariant> elementwert(const QString& name) const;

    frmMaske& m_maske;
    QList<Formelfeld> m_felder;
    QList<QPointer<Mh3dLabel>> m_labels;  // by index - 1
    QList<double> m_schriftgroessen;      // by index - 1; 0 none
};
