#pragma once
// A printed document: pages collected between StartDoc and EndDoc as lists of drawing objects,
// painted through QPainter on the preview, a printer or a PDF file. Every length is in twips
// (1/1440 inch), the page's top left corner is (0, 0).
//
// Text in a box and pictures take the alignment codes 0-8 (0 left top, 1 centre top, 2 right
// top, 3 left bottom, 4 centre bottom, 5 right bottom, 6 left middle, 7 centre middle, 8 right
// middle); pictures also 10 (zoomed into the box), 11 (stretched) and 12 (tiled).
//
// Page header and footer have a left, a centre and a right part. In them the characters
// kSeitennummer and kSeitenanzahl stand for the page's number and the number of pages; both are
// resolved when the page is painted. A long table can be laid out page by page while the first
// pages are already shown (AddTableFortlaufend, Weitersetzen).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// One column of a table: a width in twips, or a percentage of the width at hand.
struct Druckspalte {
    double breite = 0;
    bool prozent = false;
    int ausrichtung = 0;            // 0 left, 1 right, 2 centred
    bool kontrollkaestchen = false; // the cell's text "1" draws a ticked box, anything else an empty box
};

// Rows of a table read while it is laid out and again when a page is painted.
class TabellenDaten {
public:
    virtual ~TabellenDaten() = default;
    // The cells of row `zeile` (from 0); false past the last row.
    virtual bool zeileLesen(qint64 zeile, QStringList& zellen) = 0;
};

struct Tabelle {
    QList<Druckspalte> spalten;
    QStringList kopf;               // the headings; a CR LF in a cell starts a new line
    QList<QStringList> zeilen;      // the body when no TabellenDaten is given
    QColor kopfFarbe = QColor(0xF0, 0xF0, 0xF0);
    QString titel;                  // a caption row over all columns (empty: none)
    bool mitFuss = false;           // a footer row after the last row
    QStringList fuss;
    QColor fussFarbe = QColor(0xF0, 0xF0, 0xF0);
    double einzug = 0;              // left indent from the output area's left edge

    // "24%|>12%|^900": one part a column, a width in percent or in twips, optionally after an
    // alignment marker ("<" left, ">" right, "^" centred).
    static QList<Druckspalte> SpaltenAusFormat(const QString& format);
    // Rows joined by "@", cells by "|" (the control's text form; a "|" or "@" inside a value
    // cannot be written this way: pass cells directly).
    static QList<QStringList> ZeilenAusText(const QString& text);
};

class PrintDocument {
public:
    static constexpr QChar kSeitennummer = QChar(0xE000);
    static constexpr QChar kSeitenanzahl = QChar(0xE001);

    PrintDocument();
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    // --- Page set-up -----------------------------------------------------------------------
    int MarginLeft() const { return m_rand[0]; }
    int MarginRight() const { return m_rand[1]; }
    int MarginTop() const { return m_rand[2]; }
    int MarginBottom() const { return m_rand[3]; }
    void setMarginLeft(int twips) { m_rand[0] = twips; }
    void setMarginRight(int twips) { m_rand[1] = twips; }
    void setMarginTop(int twips) { m_rand[2] = twips; }
    void setMarginBottom(int twips) { m_rand[3] = twips; }
    // Paper size in the chosen orientation.
    double PageWidth() const;
    double PageHeight() const;
    QPageSize PageSize() const { return m_papier; }
    void setPageSize(const QPageSize& groesse) { m_papier = groesse; }
    // The page setting: 0 portrait, 1 landscape.
    int PageSetting() const { return m_querformat ? 1 : 0; }
    void setPageSetting(int wert) { m_querformat = wert == 1; }
    // The page text: the printer's name, then "|" and the paper's key ("A4"); a known key sets
    // the paper size.
    QString PageText() const;
    void setPageText(const QString& text);
    QString PrinterName() const { return m_drucker; }
    // "12mm", "0.5in", "720" (twips); false (and nothing changed) for a text that is no length.
    bool setHeaderHeight(const QString& hoehe);
    bool setFooterHeight(const QString& hoehe);
    double HeaderHeight() const;
    double FooterHeight() const;
    QString DocName() const { return m_name; }
    void setDocName(const QString& name) { m_name = name; }

    // --- Building ---------------------------------------------------------------------------
    void StartDoc();
    void NewPage();
    void EndDoc();
    // The area the following output is laid out in (default: inside the margins and the header
    // and footer areas).
    void setOutputArea(double links, double oben, double rechts, double unten);
    void setFont(const QFont& schrift) { m_schrift = schrift; }
    QFont Font() const { return m_schrift; }
    void setFontSize(double punkte) { m_schrift.setPointSizeF(punkte); }
    void setTextAlign(int code) { m_ausrichtung = code; }
    int TextAlign() const { return m_ausrichtung; }
    void setTextColor(const QColor& farbe) { m_textfarbe = farbe; }
    void setBrushColor(const QColor& farbe) { m_fuellung = farbe; }
    void setPenColor(const QColor& farbe) { m_linie = farbe; }
    // Text in a box, wrapped at its width; CR LF starts a new line.
    void TextBox(const QString& text, double links, double oben, double breite, double hoehe);
    void DrawRectangle(double links, double oben, double rechts, double unten);
    void DrawPicture(const QImage& bild, double links, double oben, double breite, double hoehe, int code);
    // Where the next paragraph or table starts.
    double CurrentY() const { return m_y; }
    void setCurrentY(double y) { m_y = y; }
    // A paragraph at the current position across the output area; an empty text gives an empty
    // line. Moves on to a new page when it does not fit.
    void Paragraph(const QString& text);
    // The page header and footer; parts left, centre, right.
    void setHeader(const QString& links, const QString& mitte, const QString& rechts);
    void setFooter(const QString& links, const QString& mitte, const QString& rechts);
    // The control's text form: parts separated by "|", "%d" the page number.
    void setHeaderText(const QString& text);
    void setFooterText(const QString& text);
    void setHeaderFont(const QFont& schrift) { m_kopfSchrift = schrift; }
    // Lays the table out from the current position; it breaks across pages, repeating its
    // caption and heading, and the position is below it afterwards.
    void AddTable(const Tabelle& tabelle);
    // The same with the rows read from `daten`; only as many pages are laid out as Weitersetzen
    // asks for (EndDoc leaves the rest for later). Anything drawn after it lays it out first.
    void AddTableFortlaufend(const Tabelle& tabelle, std::shared_ptr<TabellenDaten> daten);
    // Pages made one at a time by `naechsteSeite`, as Weitersetzen asks for them: each call
    // starts a page (NewPage) and draws it, and answers false when no page remains (having
    // drawn nothing). Pages that are already laid out elsewhere (a report) show at once this way.
    void SeitenFortlaufend(std::function<bool(PrintDocument&)> naechsteSeite);

    // --- Pages ------------------------------------------------------------------------------
    // Pages laid out so far.
    int PageCount() const { return int(m_seiten.size()); }
    // Whether every page is laid out.
    bool Fertig() const;
    // Lays out one more page; false when nothing remains.
    bool Weitersetzen();
    void AllesSetzen();
    // Ends the layout where it stands (the pages so far are the document).
    void SetzenAbbrechen();
    // Paints a page (from 0) on a painter whose coordinates are twips.
    void SeiteMalen(int seite, QPainter& maler) const;
    // Prints pages von to bis (from 1, inclusive) on the device; `fortschritt` (page, of) is asked
    // before each page and stops the print when it returns false. False when stopped or the
    // device failed.
    bool Drucken(QPagedPaintDevice& geraet, double dpi, int von, int bis,
                 const std::function<bool(int, int)>& fortschritt = {});
    // Written beside the target and put in its place only when complete: a failure leaves the
    // file that was there (`fehler`: why, in German).
    bool AlsPdfSpeichern(const QString& pfad, QString* fehler = nullptr);

    // The texts a page shows (with page numbers resolved), for tests and searching.
    QStringList SeitenTexte(int seite) const;

    struct Textobjekt {
        QRectF box;
        QString text;
        QFont schrift;
        int code = 0;
        QColor farbe;
    };
    struct Rechteck {
        QRectF box;
        QColor linie;
        QColor fuellung;
    };
    struct Bildobjekt {
        QRectF box;
        QImage bild;
        int code = 0;
    };
    struct Tabellenstueck; // rows of one table on one page
    using Objekt = std::variant<Textobjekt, Rechteck, Bildobjekt, std::shared_ptr<Tabellenstueck>>;
    const QList<Objekt>& Objekte(int seite) const;

    // A font for twips coordinates: its pixel size is the point size times 20.
    static QFont TwipsSchrift(const QFont& schrift);
    // The box a text of this font needs, wrapped at `breite`.
    static QSizeF TextGroesse(const QString& text, const QFont& schrift, double breite);

private:
    struct Seite;
    struct Satzlauf; // a table still being laid out
    struct Seitentext {
        QString teile[3];
        QFont schrift;
    };
    Seite& aktuelleSeite();
    void neueSeite();
    QRectF koerper() const;
    bool tabelleSetzen(Satzlauf& lauf, bool nurEineSeite);
    void laufBeenden();
    double zeilenHoehe(const Satzlauf& lauf, const QStringList& zellen) const;
    static void textMalen(QPainter& maler, const Textobjekt& t);
    void kopfFussMalen(QPainter& maler, const Seite& seite, int nummer) const;
    QString aufgeloest(const QString& text, int nummer) const;
    void tabellenstueckMalen(QPainter& maler, const Tabellenstueck& stueck) const;

    int m_rand[4] = {1134, 1134, 1134, 1134};
    QPageSize m_papier = QPageSize(QPageSize::A4);
    bool m_querformat = false;
    QString m_drucker;
    double m_kopfHoehe = -1, m_fussHoehe = -1; // -1: as high as the text needs
    QString m_name;
    QFont m_schrift, m_kopfSchrift;
    QColor m_textfarbe = Qt::black, m_fuellung = Qt::white, m_linie = Qt::black;
    int m_ausrichtung = 0;
    double m_y = 0;
    QRectF m_ausgabe; // empty: the body
    Seitentext m_kopf, m_fuss;
    QList<std::shared_ptr<Seite>> m_seiten;
    std::unique_ptr<Satzlauf> m_lauf;
    std::function<bool(PrintDocument&)> m_seitenquelle;
    bool m_offen = false;
};
