#pragma once
// The texts of the global change window, without any window or database: one change or
// count-up rule as the rules box receives it, the UPDATE and DELETE statement of a change or a
// deletion, and the count-up lines read back with the values each next record receives.
//
// Every value the user types reaches the statement as a literal: a text quoted with its quotes
// doubled, a number read in the user's locale and written with a decimal point, a date as
// #yyyy-mm-dd#, a Yes/No value as True or False. The rules box and the SQL tab stay free text.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The window's modes (ActionArt).
enum class Aktionsart { Aendern = 0, Loeschen = 1, Hochzaehlen = 2 };

// The rules text with one more rule for field `feld` of the engine's type `typ` and the value
// as typed: "Ort = 'O''Hara'" joined by ", " (change), or the line
// "Hochzählen: Nr > Startwert: 100" joined by CR LF (count-up; the start value as typed, a
// date as #yyyy-mm-dd#). In change mode the word Null sets the field to Null. A value that
// does not read as the field's type gives no text; *fehler then holds the German message.
std::optional<QString> RegelHinzufuegen(Aktionsart art, const QString& regeln, const QString& feld, int typ, const QString& wert,
                                        QString* fehler = nullptr);

// "UPDATE [T] SET <rules>" or "DELETE * FROM [T]", with " WHERE <selection>" when the selection
// holds more than blanks.
QString Aktionsanweisung(Aktionsart art, const QString& tabelle, const QString& regeln, const QString& selektion);

// One count-up line: the field (brackets taken off) and the start value as written.
struct Hochzaehlregel {
    QString Feld;
    QString Startwert;
};
// The lines of the rules text in their order (CR LF, LF or CR end a line; empty lines count
// as lines without a field).
QList<Hochzaehlregel> HochzaehlregelnLesen(const QString& regeln);

// The value the first record receives, by the field's type: a number read in the user's locale
// (or with a decimal point), the date between "#" signs, a text as written. No value when the
// start value does not read as the type; a type the count-up does not store gives no value
// either (HochzaehlTypGespeichert says which).
std::optional<QVariant> HochzaehlStartwert(int typ, const QString& startwert);
// The value the next record receives after a record that holds `gespeichert` (numbers and
// dates) or that was to receive `zugewiesen` (texts): a number plus 1, the following day
// (without a time of day), the text's successor. Null stays Null.
QVariant HochzaehlFolgewert(int typ, const QVariant& gespeichert, const QVariant& zugewiesen);
// Whether the count-up stores values in fields of this type (numbers 3-7, dates, texts, memos).
bool HochzaehlTypGespeichert(int typ);
