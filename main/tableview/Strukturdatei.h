#pragma once
// The table-view definition file (.TSK): how one table or query result is shown in a data sheet.
// windows-1252 text with CR LF; header lines "Key: value" (the copy template "Zwischenablageformat:"
// without the blank), then one "Spalte: " line per column with nine parts separated by ";".
//
// One codec for every window that reads or writes views: the data sheet and the view designer read
// with their own profile (they differ in a few conversions), the designer and the text editor
// write through StrukturdateiSchreiben.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// One column of a view.
struct TabellenSpalte {
    QString Spaltentitel;    // empty: the data field's name is shown
    QString Datenfeld;
    float Breite = 0;        // twips; 0 the grid's default width
    qint16 Ausrichtung = 0;  // 0 left, 1 right, 2 centred
    bool Editiersperre = false;
    QString Formatierung;
    bool Summenspalte = false;
};

// The twelve colour slots, in the order the file writes them.
enum Farbfeld {
    FarbeHintergrundAllgemein, FarbeHintergrundAuswahlzeile, FarbeHintergrundZebramuster,
    FarbeHintergrundNormalzeile, FarbeHintergrundSuchzeile, FarbeHintergrundFusszeile,
    FarbeTextAllgemein, FarbeTextAuswahlzeile, FarbeTextZebramuster, FarbeTextNormalzeile,
    FarbeTextSuchzeile, FarbeTextFusszeile, FarbfeldAnzahl
};

// The six switches at the end of the header.
enum Schalter {
    SchalterSuchzeile, SchalterZebramuster, SchalterRechteSpalteExpandieren, SchalterProportionaleSpaltenbreiten,
    SchalterDatenbankVorgabenUmsetzen, SchalterFensterMitStatuszeile, SchalterAnzahl
};

// A view as read from a text. Every header value is empty (std::nullopt) when its key did not
// occur or its value did not convert, so each reader keeps its own default for it.
struct Tabellenansicht {
    std::optional<QString> Titel;            // ZT-Tabelle
    std::optional<bool> Oben;                // Bedienelemente: true "Oben", false "Unten"
    std::optional<QString> TabellenTitel;
    std::optional<int> Videoleiste;          // 0 none, 1 full, 2 reduced
    std::optional<int> Funktionsleiste;      // 0..3
    std::optional<QString> Sql;
    std::optional<float> Hoehe, Breite, Links, ObenKante;  // twips
    std::optional<QString> VideoleisteDatenfeld;
    std::optional<bool> Editiersperre;
    std::optional<QString> Zwischenablageformat;
    std::optional<float> Schriftgroesse;
    std::optional<QString> Reportfelder;
    std::optional<float> Zeilenhoehe;
    std::optional<QString> TabelleReportDateiFilter;
    std::optional<qint32> Farben[FarbfeldAnzahl];  // OLE colours; 0 never stands here
    std::optional<bool> Schalter[SchalterAnzahl];
    QList<TabellenSpalte> Spalten;
};

// The two readers of the file differ in a few conversions.
enum class Leseprofil {
    Datenblatt,  // the data sheet
    Designer     // the view designer (and the writer's round trip)
};

// Reads a view text. Lines may end in CR LF, LF or CR; keys are compared in upper case ("ß" stays);
// unknown keys, lines without ":" and values that do not convert are passed over.
Tabellenansicht TabellenansichtLesen(const QString& text, Leseprofil profil);

// The text the writer stores: every header line in the fixed order (the optional ones only when
// they hold something), the column lines, each line ended by CR LF, and one further CR LF.
// Missing values are written as the designer's defaults (empty, 0, "Unten").
QString TabellenansichtText(const Tabellenansicht& ansicht);

// The file of a short name beside the database: <database without extension>_DATORA_<name>.TSK.
QString StrukturdateiPfad(const QString& datenbankPfad, const QString& kurzname);
// Why a typed short name cannot name a file (a folder separator, "..", a character file systems
// refuse); the empty text when it can.
QString KurznamePruefen(const QString& kurzname);

// Writes a view beside the database (gDatenbankPfad). A new view (`neu`) or one without a short
// name never replaces an existing file: its name is counted up until it is free. The file is
// written atomically; on failure a message box says why and the old file stays as it was.
// Returns the path written, or the empty text on failure.
QString StrukturdateiSchreiben(const Tabellenansicht& ansicht, const QString& kurzname, bool neu);

// The standard view of a table as the data sheet builds it when it has no definition.
QString StandardansichtText(const QString& tabelle);
