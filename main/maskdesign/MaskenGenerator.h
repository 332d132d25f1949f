#pragma once
// The mask designer: one mask of the open database laid out as it will look in the mask
// window. A main page with an optional tab strip and tab pages, one box per element, a
// selection frame that moves and sizes the selected box (mouse and arrow keys), the tool band
// "Maskenfunktionen" and a status band. The document (header, elements, geometry in twips) is
// kept in MaskenKopf and MaskenElement; the file is written from it, never from the widgets.
//
// One window a file: MaskenGenerator.cpp builds the window and loads the mask,
// MaskenGeneratorAuswahl.cpp selects, moves and sizes, MaskenGeneratorBefehle.cpp holds the
// commands, menus and closing, MaskenGeneratorSpeichern.cpp writes the file.
#include "Maskendatei.h"

#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ActiveBar2;
class C1Elastic;
class C1Tab;
class Mh3dLabel;
class MaskenAllgemein;
class MhStretch;
class VSViewPort;
namespace dao { class Recordset; }

// A field of a table as the standard mask needs it: its name and its DAO type.
struct MaskenFeld {
    QString Name;
    int Typ = 0;
};
// The text of a new standard mask of a table: one element a field (a memo three rows high, a
// check box for a Yes/No field, none for a long binary field), the row height given in twips.
QString StandardmaskeText(const QString& tabelle, const QList<MaskenFeld>& felder, int zeilenhoehe);

class MaskenGenerator : public QWidget {
    Q_OBJECT
public:
    explicit MaskenGenerator(QWidget* parent = nullptr);
    ~MaskenGenerator() override;

    // Hands the mask over before Form_Load: an empty text builds the standard mask of the
    // table (kept only when not empty); an empty file name makes the mask a new one.
    void DefTextMaske(const QString& tabelle, const QString& maskentext, const QString& dateiname);
    void Form_Load();
    // The window became the active one (the first time: the tools are set and the boxes can
    // be selected from then on).
    void Form_Activate();

    // The command entry of the tools and of the menu entries that stand for a tool.
    void ActiveBar21_ToolClick(const QString& name);
    // Writes the mask file; true when it was written.
    bool MaskendateiSchreiben();

    // Selection and keys, as the surface's events call them.
    void Image1_Click(int index);
    void VideoSoftIndexTab1_DblClick();
    void MhStretch1_Resize();
    // Arrow keys with the shift state (1 Shift, 2 Ctrl, 4 Alt); true when they acted.
    bool PfeiltasteVerarbeiten(int taste, int umschalt);
    void StatustextAnzeigen();

    // The two context menus. The choice is the number of the entry (from 1, separators
    // counted); the Zeigen functions ask the main window's popup for it.
    void ElementMenueZeigen();
    void ElementMenueWahl(int wahl);
    void MaskenMenueZeigen(int seite, int x, int y);
    void MaskenMenueWahl(int wahl, int seite, int x, int y);
    QStringList ElementMenueEintraege() const;
    QStringList MaskenMenueEintraege() const;
    // Test seam: answers the popup menus in place of the user (returns the entry number).
    using PopupDienst = std::function<int(const QStringList& eintraege, const QString& titel)>;
    static void PopupDienstSetzen(PopupDienst dienst);

    // The document.
    const MaskenKopf& Kopf() const { return m_kopf; }
    const QList<MaskenElement>& Elemente() const { return m_elemente; }
    // The lines of the file that stand for no element (kept and written back unchanged).
    const QList<MaskenFremdzeile>& Fremdzeilen() const { return m_fremdzeilen; }
    int ElementAnzahl() const { return int(m_elemente.size()); }
    int AktuellesElement() const { return m_aktuellesElement; }
    int AktuellerImageIndex() const { return m_aktuellerImageIndex; }
    bool Geaendert() const { return m_geaendert; }
    bool NeueMaske() const { return m_neueMaske; }
    QString Dateiname() const { return m_dateiname; }
    QString Statustext() const;
    dao::Recordset* Datenquelle() const { return m_datenquelle.get(); }

    // The surface.
    ActiveBar2* Toolbar() const { return m_toolbar; }
    C1Elastic* Hauptseite() const { return m_seite; }
    C1Tab* Karteikarte() const { return m_kartei; }
    VSViewPort* Viewport() const { return m_viewport; }
    MhStretch* Rahmen() const { return m_stretch; }
    Mh3dLabel* Box(int imageIndex) const;
    C1Elastic* Karteiseite(int seite) const;  // tab page 1.. (panel seite-1)
    bool KarteiSichtbar() const;

    // The frame (MDI child) the window lives in, or the window itself.
    QWidget* Fensterrahmen() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Loading.
    void kopfzeilenAnwenden(const MaskenDefinition& d);
    void karteikarteEinrichten(const QString& titel);
    void seitenEinstellen();
    void fenstergroesseAnwenden();
    void datenquelleOeffnen();
    void elementeAnlegen(const QList<MaskenElement>& elemente);
    Mh3dLabel* boxAnlegen(int index, int seite);
    void boxtextSetzen(Mh3dLabel* box, const MaskenElement& e);
    void schriftUndHintergrund();
    void fremdzeilenMelden(int seitenInDatei) const;
    QStringList fremdzeilenText() const;
    QString fenstertitel() const;
    int zeilenhoehe();
    QList<MaskenFeld> tabellenfelder() const;
    // Selecting and moving.
    QWidget* ziel() const;
    void zielInsModell();
    int slotVonBox(int imageIndex) const;
    // Commands.
    void FeldNeu();
    void FeldLoeschen();
    void Reihenfolge();
    void MaskeBearbeiten();
    void FeldBearbeiten();
    void maskendatenFuellen(MaskenAllgemein& d);
    void maskendatenLesen(const MaskenAllgemein& d);
    void maskendatenAnwenden(bool virtuellVorher);
    void seitentitelAnwenden();
    void virtuellUmschalten();
    void KarteiNeu();
    void KarteiLoeschen();
    void ElementEntfernen();
    void FunktionenAktualisieren();
    void Form_Unload();
    // Saving.
    MaskenKopf kopfZumSchreiben() const;
    QString zielpfad(bool* abbrechen);
    int popup(const QStringList& eintraege, const QString& titel);

    QString m_maskentext, m_tabelle, m_dateiname;
    bool m_neueMaske = false, m_standard = false;
    bool m_neuerName = false;  // the settings gave the mask another file: ask before replacing one
    MaskenKopf m_kopf;
    QList<MaskenElement> m_elemente;  // slot n is index n - 1
    QList<MaskenFremdzeile> m_fremdzeilen;  // lines of the file no element stands for, written back as read
    QString m_weitereSeitentitel;     // titles of the tab pages beyond the designer's last, kept
    int m_aktuellesElement = 0, m_aktuellerImageIndex = 0;
    bool m_geaendert = false, m_aktiviert = false, m_geladen = false, m_entladen = false;
    int m_neuSeite = 0, m_neuLinks = 0, m_neuOben = 0;
    QRectF m_rahmenrechteck;
    bool m_rahmenGemerkt = false;
    double m_virtuelleBreite = 0, m_virtuelleHoehe = 0;  // the viewport's
    // The window's geometry as the file gave it, written back as read while the window keeps it.
    std::optional<float> m_gelesen[4];  // Höhe, Breite, Links, Oben
    std::optional<float> m_fensterHoehe, m_fensterBreite, m_fensterLinks, m_fensterOben;
    QRect m_geometrieNachLaden;
    QString m_statustext;
    std::shared_ptr<dao::Recordset> m_datenquelle;

    ActiveBar2* m_toolbar = nullptr;
    C1Elastic* m_rahmen = nullptr;   // the viewport's frame
    VSViewPort* m_viewport = nullptr;
    C1Elastic* m_seite = nullptr;    // the main page
    C1Tab* m_kartei = nullptr;
    QList<QPointer<C1Elastic>> m_seiten;  // tab pages: panel k - 1 is page k
    Mh3dLabel* m_vorlage = nullptr;  // box 0, the template
    QMap<int, QPointer<Mh3dLabel>> m_boxen;
    MhStretch* m_stretch = nullptr;
};

// The tab pages a mask may have in the designer, set up by "Kartei" and opened from a file; a
// file's later pages and their elements are kept and written back as they were.
constexpr int MaskenHoechsteKarteiseiten = 99;

// Opens a designer in the main window as the data centre's commands do.
MaskenGenerator* MaskenGeneratorOeffnen(const QString& tabelle, const QString& text, const QString& pfad);
