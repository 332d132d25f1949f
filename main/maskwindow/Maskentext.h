#pragma once
// What the mask window reads of a mask definition text before it builds anything: the standard
// mask of a table, the header keys it knows, the element kinds with their part counts and
// passes, and the conversions of header values.
#include <QList>
#include <QString>
#include <QStringList>

// One field of a table as the standard mask lays it out.
struct StandardFeld {
    QString Name;
    int Typ = 0;  // DAO field type
};

// The standard mask of a table: a virtual mask with the bars on top, one element a field
// (memo three rows high, long binary left out, Yes/No a check box), lines ended by CR LF.
// `zeilenhoehe` is the height of one row in twips.
QString StandardMaskenText(const QString& tabelle, const QList<StandardFeld>& felder, int zeilenhoehe);

// The header keys, by the text before the first ":" in upper case (not trimmed).
enum class Kopfschluessel {
    Unbekannt, Titel, Virtuell, Sql, Bedienelemente, Hoehe, Breite, VirtuelleHoehe, VirtuelleBreite, Links, Oben,
    Karteikarte, Feldbeschriftung, Videoleisteanzeige, Videoleistedatenfeld, Funktionsleisteanzeige, Editiersperre,
    Proportional, Zwischenablageformat, Schriftgroesse, Reportfelder, HintergrundbildDatei, HintergrundbildAusrichtung,
    FarbeMaskeHintergrund, FarbeMaskeText, FarbeElementHintergrund, FarbeElementText, DruckOhneBeschriftung,
    DruckMitFeldumrandung, ReportDateiFilter, FensterMitStatuszeile
};
Kopfschluessel KopfschluesselVon(const QString& schluesselGross);

// The element kinds of the window, with the number of parts each keeps and the pass (1 or 2)
// that creates it.
enum class Elementart {
    Unbekannt, Text, Memo, Zahl, Ganzzahl, Datum, Checkbox, Optionbox, Anzeigetext, Statikbild, Combobox, Tabelle,
    Ole, Bild
};
Elementart ElementartVon(const QString& artGross);
int TeileDerArt(Elementart art);
int DurchgangDerArt(Elementart art);
// Text, memo, number, date, check box, option set, combo and grid take the first focus.
bool FokusKandidat(Elementart art);
// The kind's name as the definition writes it ("EingabeText").
QString ElementartName(Elementart art);

// An element line's value split at ";" into trimmed parts 1..n (index 0 empty), cut or padded
// with empty parts to the kind's count.
QStringList ElementTeile(const QString& wert, int anzahl);

// The leading number of a text with "." as the only decimal sign ("1,5" gives 1, "x" 0).
double FuehrendeZahl(const QString& text);
// The whole text as a number in the user's notation; false when it is none.
bool ZahlLesen(const QString& text, double& zahl);
// A page number: the whole text as a whole number; false when it is none.
bool SeiteLesen(const QString& text, int& seite);
