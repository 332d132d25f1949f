#pragma once
// The search and sort texts of the data windows, without any window or database: the F3
// search dialog's conditions (full text, from-to, a stored query's selection), the stored form
// of its from-to page, the sort dialog's ORDER BY and the value lists of F3 and F6. The
// condition builder of the selection page lives in Abfragetexte (the SELECT wizard shares it).
//
// Names that are not plain identifiers (letters, digits and "_", not starting with a digit)
// are bracketed, so tables and fields like "PLZ Ort" or "Kunden-Alt" reach the engine whole.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A name bracketed unless it is a plain identifier.
QString SuchnameKlammern(const QString& name);
// "Tabelle.Feld" with each part bracketed unless plain; a name without "." as one name.
QString QualifizierterSuchname(const QString& tabelleFeld);

// The full-text condition over the listed field names: "(Name&Ort&[PLZ Ort]) LIKE '*Mü*' "
// (one blank at the end; quotes of the term doubled; "*", "?", "#" and "[" keep their LIKE
// meaning). Empty when the term or the list is empty.
QString VolltextBedingung(const QStringList& feldnamen, const QString& begriff);

// One row of the from-to page: the qualified field ("Tabelle.Feld"), from and to as typed,
// and the engine's type code of the field.
struct VonBisZeile {
    QString Feld;
    QString Von;
    QString Bis;
    int Typ = 10;
};

// The from-to condition: "Feld >= Wert" for every filled from cell and "Feld <= Wert" for
// every filled to cell, joined by " AND ". Numbers are read in the user's locale and written
// with a decimal point, dates as #mm-dd-yyyy#, Yes/No as True or False, everything else as a
// quoted text. An empty text when no cell is filled. A cell that does not read as its field's
// type gives no condition at all; *fehler then holds the German message.
std::optional<QString> VonBisBedingung(const QList<VonBisZeile>& zeilen, QString* fehler = nullptr);
// The stored form of the page: "von;bis" for each row, joined by "@".
QString VonBisEingabe(const QList<VonBisZeile>& zeilen);
// The n-th piece of a stored form as from and to (empty texts beyond the stored pieces).
QPair<QString, QString> VonBisStueck(const QString& eingabe, int n);

// The selection a stored query brings: the text behind its WHERE (outside names, texts and
// parentheses), trimmed, without ";" and cut before an ORDER BY, GROUP BY or HAVING of its
// own. No value when the query has no WHERE.
std::optional<QString> SelektionAusAbfrage(const QString& sql);

// The SQL with the sort items ("+ Tabelle.Feld" or "- Tabelle.Feld", main key first) as its
// ORDER BY: "SELECT ... Order By  [Kunden].[Name] ASC,  [Kunden].[Ort] DESC"; with no items
// the SQL without any ORDER BY.
QString SortierungSetzen(const QString& sql, const QStringList& eintraege);
// The sort clause behind the first ORDER BY, trimmed; empty without one.
QString AlteSortierung(const QString& sql);

// The F3 value list of a field: "SELECT DISTINCT [Feld] From [Tabelle]".
QString SuchwerteSql(const QString& tabelle, const QString& feld);
// The F6 value list: the non-blank values of the field, distinct and sorted; for a memo every
// one unsorted. Empty for Yes/No and OLE fields (no list).
QString F6WerteSql(const QString& tabelle, const QString& feld, int typ);
