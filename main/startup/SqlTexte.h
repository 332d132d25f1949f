#pragma once
// SQL text procedures: names of the engine's field types, file-dialog filters of the database
// kinds, and changing the condition and sort clause of a SELECT text.
#include <QString>

QString FeldtypName(int typ);
// The filter list of the file dialog for a database kind (-2 new database, -1 all kinds,
// 1..14 one kind), entries and patterns separated by NUL characters.
QString DateiFilter(int art);
// Replaces the sort clause of a SELECT text (or appends one) by the field and direction.
bool SqlSortierungSetzen(const QString& sql, QString& ziel, const QString& feld, const QString& richtung);
QString SortfeldKlammern(const QString& eintrag);
// Replaces the condition of a SELECT text and keeps its sort clause.
void SqlZerlegen(const QString& sql, const QString& bedingung, QString& ziel);

// Position of a keyword (words separated by blanks, e.g. "ORDER BY") as a whole word outside
// bracketed names, quoted texts, #dates# and parentheses; -1 when there is none. *ende receives
// the position behind the keyword.
qsizetype SqlSchluesselwortFinden(const QString& sql, const QString& schluesselwort, qsizetype* ende = nullptr);
