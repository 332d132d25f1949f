#pragma once
// The texts of a report project as the job evaluates them.
//
// - Object texts and column headings are templates: literal text with "{...}" pieces. A piece
//   that holds a defined name shows that field or variable ("Kunden {Ort}"); any other piece is
//   an expression ("{Left$({Name};1)}", "Seite {Page()}").
// - Column expressions and footers are expressions of the computed-field evaluator (Ausdruck.h),
//   with texts, dates and functions, plus Page(), Sum(x) and Count(x): Sum adds x and Count the
//   rows where x is not empty, over the rows since the last footer.
// - A value shows by its type: texts as they are, numbers as handed over (or in the column's
//   format pattern), dates as "26.12.2026" (with the time when there is one), the Null date empty.
#include "ReportCodes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Ausdruck;
class AusdruckWert;
class Ausdruckumgebung;

namespace Report {

class Reportprojekt;
struct Tabellenspalte;

// The names a text references: each innermost "{...}" piece that is a name, trimmed, once each.
QStringList BenutzteNamen(const QString& text);

// A defined field or variable as the evaluator sees it.
struct Namenswert {
    QString text;
    int typ = kTypText;
};

class Formelwerk {
public:
    using Nachschlagen = std::function<std::optional<Namenswert>(const QString& name)>;

    Formelwerk(Nachschlagen nachschlagen, std::function<int()> seite);
    ~Formelwerk();

    // Reads every text of the project once. kProjektfehler when one is no valid expression or
    // names something that is not defined; `fehler` says which.
    int uebersetzen(const Reportprojekt& projekt, QString* fehler);

    // The text of a template.
    QString vorlage(const QString& text);
    // A column's cell for the current row.
    QString zelle(int spalte);
    // The value behind a column's cell when it shows a number or date field (else invalid).
    QVariant zellwert(int spalte);
    // A column's footer cell.
    QString fuss(int spalte);
    // Adds the current row to the sums and counts.
    void zeileZaehlen();
    // Starts the sums and counts again (after a footer).
    void fussZuruecksetzen();
    // Whether any column has a footer.
    bool hatFuss() const { return m_hatFuss; }

    // How a value shows, by its type and an optional format pattern.
    static QString anzeige(const Namenswert& wert, const QString& format);

private:
    struct Spalte;
    struct Summe;
    AusdruckWert wert(const Namenswert& n) const;
    QString ergebnisText(const Ausdruck& a, const QString& format, bool mitSummen);
    std::shared_ptr<Ausdruck> ausdruck(const QString& text);
    void umgebungEinrichten();

    Nachschlagen m_nachschlagen;
    std::function<int()> m_seite;
    std::unique_ptr<Ausdruckumgebung> m_umgebung;
    QList<Spalte> m_spalten;
    QList<Summe> m_summen;
    QHash<QString, std::shared_ptr<Ausdruck>> m_cache;
    bool m_hatFuss = false;
    bool m_mitSummen = false;
};

} // namespace Report
