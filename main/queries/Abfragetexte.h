#pragma once
// Composing SELECT statements and search conditions as Jet SQL text, without any window or
// database: the SELECT wizard, the F3 search dialog and the global change window build their
// statements through here.
//
// Entries name fields as "Tabelle.Feld" (the table as the database lists it). Names are
// bracketed by the rule of SortfeldKlammern: only a name that holds a blank, then table and
// field each in brackets.
#include <QString>
#include <QStringList>
#include <optional>

// What the wizard's lists hold when the statement is composed.
struct SelectEntwurf {
    QStringList Tabellen;         // chosen tables, in list order
    QStringList Felder;           // chosen field entries; empty: every field of each chosen table
    QString TopN;                 // the TOP box as typed
    bool TopProzent = false;      // TOP in percent
    QString Bedingungen;          // the free conditions (WHERE text without the word)
    QStringList Verknuepfungen;   // join entries "A.x = B.y"
    QStringList Sortierung;       // sort entries "+ T.F" (ascending) or "- T.F" (descending)
};

// The statement of the wizard's parts, in the wizard's exact spelling:
// "SELECT  TOP 10 Kunden.Name, Kunden.Ort FROM Kunden WHERE ((Kunden.Ort = 'Bonn')) ORDER BY  [Kunden].[Name] ASC".
QString SqlTextErstellen(const SelectEntwurf& entwurf);

// The TOP box read as a 16-bit integer in the user's locale (decimals rounded); no value for
// an empty box, a text that is no number, or a number outside the 16-bit range.
std::optional<int> TopNLesen(const QString& text);

// The value list of a search field: "SELECT DISTINCT [TOP n [PERCENT]] [Feld] From Tabelle"
// (the table bracketed when its name holds a blank).
QString WertelisteSql(const QString& feldeintrag, const QString& topN, bool topProzent);

// A join entry from two tables and their fields.
QString VerknuepfungsEintrag(const QString& tabelle1, const QString& feld1, const QString& tabelle2, const QString& feld2);
// A sort entry: "+ " or "- " and the field entry.
QString SortEintrag(bool aufsteigend, const QString& feldeintrag);

// The condition builder: one condition "(Feld Operator Wert)" for a field of the engine's
// type code. Texts and memos are quoted (single quotes doubled), dates written #yyyy-mm-dd#,
// numbers read in the user's locale and written with a decimal point, Yes/No values as True or
// False; with "Like" every value is a quoted pattern. A value that does not read as the field's
// type gives no condition; *fehler then says what was expected (the German message head).
std::optional<QString> BedingungBilden(const QString& feldname, int feldtyp, const QString& suchoperator,
                                       const QString& wert, QString* fehler = nullptr);
// The selection with one more condition, joined by AND (oder false) or OR; no parentheses are
// put around what stood there.
QString SelektionErweitern(const QString& selektion, const QString& bedingung, bool oder);

// The operators the builder offers, in list order.
QStringList Suchoperatoren();
