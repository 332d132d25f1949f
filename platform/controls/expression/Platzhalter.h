#pragma once
// The placeholders of a computed field, replaced by text before the formula is evaluated:
// "{Name}" the value of a field of the current record (the name without regard to case, blanks
// around it ignored) and "{@n/Spalte}" the total of a column over the rows of sub-table n
// (counted from 1). The window supplies the values through the callbacks. QtCore only.
#include <QLocale>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

struct Platzhalterquellen {
    // The value of a field of the current record; no value: the record has no such field,
    // which ends the substitution (the evaluator then reports 7).
    std::function<std::optional<QVariant>(const QString& name)> feld;
    // Asked before `feld` when set: the value an element bound to the field holds now (typed
    // but not saved yet); no value: no element bound to it, the field's value is taken.
    std::function<std::optional<QVariant>(const QString& name)> element;
    // How many sub-tables the mask has; 0 ends the substitution at the first total.
    int untertabellen = 0;
    // The total of `spalte` over the rows of sub-table n (1 <= n <= untertabellen): 0 for a
    // sub-table whose rows are loaded but none adds; no value when it has no rows loaded at
    // all (its record source failed), which inserts the empty text.
    std::function<std::optional<double>(int n, const QString& spalte)> summe;
};

// Replaces the placeholders of `formel` one after another. A placeholder that cannot be
// replaced (an unknown field, a malformed total, a total without sub-tables) ends the
// substitution and stays in the text.
QString PlatzhalterErsetzen(const QString& formel, const Platzhalterquellen& quellen,
                            const QLocale& locale = QLocale());

// A value as it goes into a formula: Null and Empty "0", numbers in the locale without
// grouping ("12,5", "-3"), truth values "Wahr"/"Falsch", dates "dd.MM.yyyy" (with
// " hh:mm:ss" when they hold a time), texts verbatim.
QString Formelwerttext(const QVariant& wert, const QLocale& locale = QLocale());

// Computes a formula: substitution, then evaluation. The text a display shows: the result
// in the locale, or "Fehler: n text".
QString FormelBerechnen(const QString& formel, const Platzhalterquellen& quellen,
                        const QLocale& locale = QLocale());
