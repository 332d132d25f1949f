#pragma once
// What a report run produced, in a form the file exports (RTF, XML, XLS) write from: the report's
// content, not its pixels. The report engine fills it while it lays out the pages: for each page
// its free texts (the page objects) and the part of each table that landed on it, in the order
// they were placed. Lengths are in twips, like the pages themselves.
//
// Filling it, in the engine's order:
//   ReportExportDaten d;  d.art = ReportExportDaten::Liste;
//   int t = d.neueTabelle(QStringLiteral("Kunden"), spalten);
//   d.neueSeite();                              // at every new page, the first one included
//   d.text(text, rechteck, schrift, 0);         // each page object that was printed
//   d.kopf(t, rechteck, ueberschriften);        // the table's heading on this page
//   d.zeile(t, {"Müller", "12,50"});            // each table row that fitted
//   d.fuss(t, {"", "Summe: 12,50"});            // each footer row
//   d.datensatz(namen, werte);                  // labels and cards: each record's variables
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <variant>

// Column alignment, as the project file's Align key has it.
enum class ExportAusrichtung { Links = 0, Rechts = 1, Zentriert = 2 };

struct ExportSpalte {
    QString ueberschrift;           // the heading text
    int breite = 1440;              // twips
    ExportAusrichtung ausrichtung = ExportAusrichtung::Links;
};

// A table object of the project (for lists: the list itself).
struct ExportTabelle {
    QString name;                   // shown as the sheet name of the XLS export; may be empty
    QList<ExportSpalte> spalten;
};

struct ExportZeile {
    enum Art { Daten, Fuss };
    Art art = Daten;
    QStringList zellen;             // the printed texts; a LF (or CR LF) starts a new line
    // The value behind a cell when the engine knows it (double, qint64, QDate, QDateTime, bool);
    // the XLS export writes such a cell as a number, date or truth value. Missing or invalid
    // entries: the cell's text.
    QVariantList werte;
};

// A page object's text as it was printed.
struct ExportText {
    QString text;
    QRect rechteck;                 // twips on the page
    QString schrift;                // "Liberation Sans,12,bold" (family, points, bold/italic)
    int ausrichtung = 0;            // 0 left, 1 right, 2 centred
};

// The part of a table that landed on one page.
struct ExportTabellenTeil {
    int tabelle = 0;                // index into ReportExportDaten::tabellen
    bool mitKopf = false;           // the heading was printed on this page
    QRect rechteck;                 // the table area on the page (twips)
    QList<ExportZeile> zeilen;      // data and footer rows in print order
};

using ExportObjekt = std::variant<ExportText, ExportTabellenTeil>;

struct ExportSeite {
    QList<ExportObjekt> objekte;    // in the order they were placed
};

struct ReportExportDaten {
    enum Art { Etikett = 1, Liste = 2, Karteikarte = 3 };  // the report kinds' numbers
    Art art = Liste;
    QString titel;                  // the project's description, else its file name
    QSize papier{11906, 16838};     // page size in twips (A4 portrait)
    int randLinks = 1134, randOben = 1134, randRechts = 1134, randUnten = 1134;

    QList<ExportTabelle> tabellen;
    QList<ExportSeite> seiten;

    // Labels and cards: one record a printed label or card, its variables by name.
    QStringList variablenNamen;
    QList<QStringList> datensaetze;

    // ---- filled by the engine while it lays out ----
    int neueTabelle(const QString& name, const QList<ExportSpalte>& spalten);
    void neueSeite();
    void text(const QString& text, const QRect& rechteck = {}, const QString& schrift = {}, int ausrichtung = 0);
    // The heading printed on the current page; `ueberschriften` (when given) are its texts as
    // printed, which replace the columns' headings (a heading may hold expressions).
    void kopf(int tabelle, const QRect& rechteck = {}, const QStringList& ueberschriften = {});
    void zeile(int tabelle, const QStringList& zellen, const QVariantList& werte = {});
    void fuss(int tabelle, const QStringList& zellen, const QVariantList& werte = {});
    // A record of a label or card; the names are those of the first call (later calls with
    // other names add the missing ones as further columns).
    void datensatz(const QStringList& namen, const QStringList& werte);
    // Drops the pages outside from..bis (1-based, inclusive), as the page range of the output
    // does; the records of labels and cards stay.
    void seitenBehalten(int von, int bis);

    // ---- read by the exports ----
    int datenZeilen() const;        // data rows of all tables on all pages
    // All rows of table `tabelle` over all pages, in print order.
    QList<ExportZeile> alleZeilen(int tabelle) const;

private:
    ExportTabellenTeil& teil(int tabelle);
};
