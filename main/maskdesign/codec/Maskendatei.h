#pragma once
// The mask definition file (.MSK): the layout of a data-entry mask for one table or SQL text,
// stored beside the database as <database path without extension>_DATORA_<short name>.MSK.
//
// windows-1252 text; lines "Key: value". Up to 30 header lines (title, data source, sizes, tab
// strip, colours ...; "Zwischenablageformat:" has no blank after its colon), then one line per
// element: its kind name, ": " and 20 parts joined by ";" (page; data field; label|help; left;
// top; width; height in twips; lock; tooltip; parts 10 to 20 of the kind). The element lines
// stand in tab order. There is no escape for ";" or line breaks inside a value.
//
// How to read a file (the mask window and the designer alike):
//
//     QString text, fehler;
//     if (!MaskendateiLesen(pfad, &text, &fehler)) { MsgBox(fehler, ...); return; }
//     MaskenKopf vorgabe;                       // this reader's defaults (colours, geometry)
//     const MaskenDefinition maske = MaskentextLesen(text, MaskenLeseoptionen::Maskenfenster(), vorgabe);
//     // maske.Kopf: the header as read; maske.Kopfzeilen: the header lines in file order (for
//     // effects that depend on the order, such as "Höhe" before "Virtuell");
//     // maske.Elemente: the elements in tab order, with their geometry and raw parts.
//
// A key counts wherever it stands (also after the element lines), compared case-insensitively
// with "ß" kept ("SCHRIFTGRÖßE"); a blank before the colon makes it no key. A repeated key is
// applied again (the later line wins); a value that does not convert leaves the value before.
// Lines may end in CR LF, LF or CR. Nothing is reported while reading, except by
// MaskentextFehler: a text with NUL characters, or with no line a reader knows, is no mask.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

// ---- the element kinds ---------------------------------------------------------------------

// The type of an element is its kind's number here (1..13); 0 is no kind.
enum Maskenart : int {
    KeineMaskenart = 0,
    EingabeText = 1, EingabeTextMemo, EingabeGanzzahl, EingabeZahl, EingabeDatum, EingabeCheckbox,
    EingabeOptionbox, AnzeigeText, AnzeigeBild, AnzeigeStatikbild, AnzeigeOLE, EingabeCombobox,
    EingabeTabelle
};
constexpr int MaskenartAnzahl = 13;

// The 13 kind names in type order (index 0 is type 1), as the file spells them.
const QStringList& MaskenFeldarten();
QString MaskenartName(int typ);
// The type of a kind name, compared case-insensitively; 0 for none of the 13.
int MaskenartNummer(const QString& name);
// How many parts of an element line a reader keeps for the type (10 to 19); 0 for no type.
int MaskenartTeile(int typ);

// ---- the model -----------------------------------------------------------------------------

// One element. Geometry in twips on its page.
struct MaskenElement {
    int ImageIndex = 0;            // the designer's box of the element; never written
    QString Elementart;            // the kind name as the kind table spells it
    qint16 Seite = 0;              // part 1: 0 the main page, n the n-th tab page
    QString Datenfeld;             // part 2 (empty for EingabeTabelle, whose part 2 is not kept)
    QString Beschriftung;          // part 3: label "|" help text (option box: rows "|" help)
    int Links = 0, Oben = 0, Breite = 0, Hoehe = 0;  // parts 4 to 7
    qint16 Sperre = 0;             // part 8: 1 read-only (AnzeigeText: its border code)
    QString Tooltip;               // part 9
    std::array<QString, 21> Zusatz;  // parts 10 to 20 at their own index; 0..9 unused
    // As read: the parts of the line, trimmed, cut or padded to the kind's count, at index 1..n
    // (index 0 empty). Readers that need a part's exact text (the mask window's "1" tests) use
    // these; the writer never does.
    QStringList Teile;

    int Typ() const { return MaskenartNummer(Elementart); }
};

// The header keys, in writing order.
enum class MaskenSchluessel {
    ZTMaske, Virtuell, Sql, Bedienelemente, Hoehe, Breite, VirtuelleHoehe, VirtuelleBreite, Links,
    Oben, Karteikarte, Feldbeschriftung, Videoleisteanzeige, Videoleistedatenfeld,
    Funktionsleisteanzeige, Editiersperre, Proportional, Zwischenablageformat, Schriftgroesse,
    Reportfelder, MaskeReportDateiFilter, HintergrundbildDatei, HintergrundbildAusrichtung,
    FarbeMaskeHintergrund, FarbeMaskeText, FarbeElementHintergrund, FarbeElementText,
    MaskenDruckOhneBeschriftung, MaskenDruckMitFeldumrandung, FensterMitStatuszeile
};
constexpr int MaskenSchluesselAnzahl = 30;
// The key as written ("Höhe"), without the colon.
QString MaskenSchluesselName(MaskenSchluessel schluessel);

// System colour codes (OLE colours 0x800000nn) of the colour defaults, as signed numbers.
constexpr qint32 SystemfarbeSchaltflaeche = qint32(0x8000000F);
constexpr qint32 SystemfarbeSchaltflaechentext = qint32(0x80000012);
constexpr qint32 SystemfarbeFenster = qint32(0x80000005);
constexpr qint32 SystemfarbeFenstertext = qint32(0x80000008);

// The mask-wide settings, one field per header key.
struct MaskenKopf {
    QString Titel;
    bool Virtuell = false;
    QString Sql;
    QString Bedienelemente;        // "OBEN", "UNTEN", or empty when the file had no such line
    float Hoehe = 0;               // client-area height between the window's bands, twips
    float Breite = 0;              // the window's outer width
    double VirtuelleHoehe = 0, VirtuelleBreite = 0;
    float Links = 0, Oben = 0;     // the window's place in the main window's work area
    bool MitKarteikarte = false;   // the mask has a tab strip
    qint16 KarteiLinks = 0, KarteiOben = 0, KarteiBreite = 0, KarteiHoehe = 0;
    QString KarteiTitel;           // the page titles joined by "|"
    bool MitFeldbeschriftung = false;  // false: the pages keep their own label settings
    qint16 BeschriftungPosition = 0, BeschriftungGroesse = 0, BeschriftungAusrichtung = 0;
    qint16 Videoleisteanzeige = 0;
    QString Videoleistedatenfeld;
    qint16 Funktionsleisteanzeige = 0;
    qint16 Editiersperre = 0;      // written as held; the mask is read-only for 1
    qint16 Proportional = 0;
    QString Zwischenablageformat;  // exactly as after the colon
    float Schriftgroesse = 0;      // points; 0 or less: no line
    QString Reportfelder;
    QString MaskeReportDateiFilter;
    QString HintergrundbildDatei;
    qint16 HintergrundbildAusrichtung = 0;
    qint32 FarbeMaskeHintergrund = SystemfarbeSchaltflaeche;
    qint32 FarbeMaskeText = SystemfarbeSchaltflaechentext;
    qint32 FarbeElementHintergrund = SystemfarbeFenster;
    qint32 FarbeElementText = SystemfarbeFenstertext;
    bool DruckOhneBeschriftung = false;
    bool DruckMitFeldumrandung = false;
    bool FensterMitStatuszeile = false;

    // The number of tab pages: the "|"-separated titles, 0 without a tab strip.
    int Seitenzahl() const;
};

// ---- reading -------------------------------------------------------------------------------

// Where the two readers of the file differ.
struct MaskenLeseoptionen {
    bool SqlTrimmen = true;               // the designer trims "SQL:"; the mask window takes it as written
    bool StatuszeileNurBeiEins = false;   // the mask window: a status line only for the exact text "1"
    int SeitenOhneKarteikarte = 1;        // the pages an element may name when there is no tab strip
    int HoechsteSeiten = 0;               // the pages a reader shows at most (0: all); elements
                                          // on later pages are left over (Fremdzeilen)
    // Geometry of an element whose part 4 to 7 does not convert (the template box's).
    int VorgabeLinks = 0, VorgabeOben = 0, VorgabeBreite = 1200, VorgabeHoehe = 300;

    static MaskenLeseoptionen Designer();
    static MaskenLeseoptionen Maskenfenster();
};

// One header line as it stood, for effects that depend on the line order.
struct MaskenKopfzeile {
    MaskenSchluessel Schluessel;
    QString Wert;                 // everything after the colon, the leading blank included
    bool VirtuellBisher = false;  // "Virtuell" as the lines before this one have set it
};

// A line the element pass could not place: an element on a page the mask does not have, or a
// line of no known kind (a typo in the kind name, a key with a blank before its colon).
struct MaskenFremdzeile {
    QString Zeile;         // as it stood, trimmed
    int Nummer = 0;        // its line number in the file, from 1
    bool OhneArt = false;  // true: no known kind; else an element on a page the mask lacks
    int Seite = 0;         // the page the element names
};

struct MaskenDefinition {
    MaskenKopf Kopf;
    QList<MaskenKopfzeile> Kopfzeilen;
    QList<MaskenElement> Elemente;  // in file order, which is the tab order
    QList<MaskenFremdzeile> Fremdzeilen;  // the lines left over, in file order
    int Seitenzahl = 0;             // pages an element may stand on (after the header pass)
    int BekannteZeilen = 0;         // header and element lines a reader knows
};

// Reads a mask text by the rules above, starting from `vorgabe` for every value the text does
// not set or that does not convert.
MaskenDefinition MaskentextLesen(const QString& text, const MaskenLeseoptionen& optionen,
                                 const MaskenKopf& vorgabe = MaskenKopf());

// Why a text is no mask: it holds NUL characters, or no line of it is a header key or an element
// kind. A German message naming the file; the empty text for a mask.
QString MaskentextFehler(const QString& text, const QString& dateiname);

// ---- writing -------------------------------------------------------------------------------

// The whole file text: the header lines in writing order ("Karteikarte" only with a tab strip,
// "Schriftgröße" only above 0, "Reportfelder" and "MaskeReportDateiFilter" only when not
// empty), one line per element with 20 parts, each line ended by CR LF, then one more CR LF.
// CR and LF inside a value are written as blanks. `fremdzeilen` (lines a reader could not
// place) follow the element lines unchanged, so a save keeps what the designer cannot show.
QString MaskentextSchreiben(const MaskenKopf& kopf, const QList<MaskenElement>& elemente,
                            const QStringList& fremdzeilen = {});

// ---- files ---------------------------------------------------------------------------------

// Reads a mask file as windows-1252 and checks it (MaskentextFehler). False, with a German
// message naming the file in *fehler, when it cannot be read or is no mask.
bool MaskendateiLesen(const QString& pfad, QString* text, QString* fehler);
// Writes the text as windows-1252 through a temporary file renamed over the target, so a failed
// write leaves the old file as it was. False with the reason in *fehler and, when asked, the
// step that failed in *schritt.
enum class Schreibschritt;
bool MaskendateiSpeichern(const QString& pfad, const QString& text, QString* fehler, Schreibschritt* schritt = nullptr);
