#pragma once
// The mask window: the records of one table or SQL statement in a data-entry mask laid out by a
// mask definition (or by the standard mask of a table): a main page, tab pages, labels and
// colours, the toolbar band "Maskenfunktionen", the record navigator and the status band. Each
// opening makes a new window with its own state.
//
// The window's data control (Data1) holds a dynaset of the open database (gDatenbank); the input
// elements are bound to it and are written through it whenever a record is left, saved or the
// window closes. A save that fails keeps the record and the edits.
#include "Maskendatei.h"
#include "Maskentext.h"
#include "startup/Datensatzprozeduren.h"
#include "XArrayDB.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class ABTool;
class ActiveBar2;
class Bildfeld;
class Bildrahmen;
class C1Elastic;
class C1Tab;
class DataControl;
class MaskenUntertabellen;
class MaskenFormeln;
class SSDBData;
class TDBCombo;
class VSViewPort;
namespace dao {
class Recordset;
}

// One element the window built, in the order of its line.
struct MaskenSteuerelement {
    int Typ = 0;                  // the kind (Maskenart of the mask file codec)
    QWidget* Steuerelement = nullptr;
    int Seite = 0;        // 0 the main page, n tab page n
    QString Beschriftung; // part 3 as the line gives it (label, "|", help text)
};

class frmMaske : public QWidget {
    Q_OBJECT
public:
    explicit frmMaske(QWidget* parent = nullptr);
    ~frmMaske() override;

    // Before loading: the table (for the standard mask) and the definition text; an empty text
    // asks for the standard mask of the table.
    void DefText(const QString& tabelle, const QString& definition);
    // Builds the window, opens its record source and places the elements.
    void Form_Load();
    // The first activation moves to the first record; later ones do nothing.
    void Form_Activate();

    // The toolbar's commands by tool name ("Neu", "Löschen", ...).
    void ActiveBar21_ToolClick(const QString& werkzeug);

    // What tests, the mask print and the other windows look at.
    DataControl* Data1() const { return m_data; }
    std::shared_ptr<dao::Recordset> Recordset() const;
    ActiveBar2* Symbolleiste() const { return m_toolbar; }
    ABTool* Werkzeug(const QString& name) const;
    SSDBData* Navigator() const { return m_navigator; }
    C1Elastic* Hauptseite() const { return m_seite; }
    C1Tab* Karteikarte() const { return m_karteikarte; }
    QList<C1Elastic*> Karteiseiten() const { return m_karteiseiten; }
    VSViewPort* Viewport() const { return m_viewport; }
    const QList<MaskenSteuerelement>& Elemente() const { return m_elemente; }
    QWidget* ErstesElement() const { return m_erstesElement; }
    // The combo boxes (MskCB 1..n at 0..n-1) and their lists (mComboListen, at the box's
    // number; entry 0 stands for the template and stays empty).
    const QList<TDBCombo*>& ComboBoxen() const { return m_MskCB; }
    const QList<XArrayDB>& ComboListen() const { return m_comboListen; }
    // The text the status band (or the main window) shows for the focused element.
    QString Statustext() const { return m_statustext; }
    QString Maskentext() const { return m_maskentext; }
    QString AktuellesSql() const { return m_aktuellesSql; }
    bool Virtuell() const { return m_virtuell; }
    bool Editiersperre() const { return m_editiersperre; }
    // Whether the mask has bound pictures (their frames follow the record).
    bool BilderVorhanden() const { return m_bilderVorhanden; }
    bool MitStatuszeile() const { return m_mitStatuszeile; }
    bool DruckOhneBeschriftung() const { return m_druckOhneBeschriftung; }
    bool DruckMitFeldumrandung() const { return m_druckMitFeldumrandung; }
    int Funktionsleiste() const { return m_funktionsleiste; }
    QString Zwischenablageformat() const { return m_zwischenablageformat; }
    QString Reportfelder() const { return m_reportfelder; }
    QString ReportDateiFilter() const { return m_reportDateiFilter; }
    SuchStatus& Suchzustand() { return m_suchStatus; }
    bool Eingabemodus() const;
    // The navigator's bookmarks: the records marked with "Lesezeichen setzen", each with the
    // text the navigator showed; jumping to one that was deleted since removes it.
    QStringList Lesezeichen() const;
    bool LesezeichenAnspringen(int index);
    // The window frame (the MDI sub-window when it has one).
    QWidget* Rahmen();
    // The sub-table elements (grids, their rows and totals).
    MaskenUntertabellen& Untertabellen() const { return *m_untertabellen; }
    // The display texts and their computed fields; recomputing them (also for the sub-tables
    // after a row was written or deleted).
    MaskenFormeln& Formeln() const { return *m_formeln; }
    void AnzeigeFormelnBerechnen(bool ausSteuerelementen);

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void changeEvent(QEvent* ereignis) override;

private:
    friend class MaskenUntertabellen;

    // loading and header (frmMaske.cpp)
    void standardMaskeErzeugen();
    void kopfDurchlauf();
    void kopfAnwenden(const MaskenDefinition& maske);
    void karteikarteAnlegen(const MaskenKopf& kopf);
    void datenquelleOeffnen();
    void seitenEinrichten();
    void hoeheEinpassen();
    void rahmenEinpassen();
    void abschliessen();
    void sperreAnwenden();
    void scrollschritteSetzen();
    void schriftenAnwenden();
    void Form_Unload();
    void wiederAktiviert();

    // element passes (frmMaskeElemente.cpp)
    void elementDurchlaeufe();
    void elementAnlegen(int typ, const QStringList& teile, int seite);
    C1Elastic* seiteVon(int seite) const;
    void platzieren(QWidget* w, const QStringList& teile, C1Elastic* behaelter);
    void textElement(int typ, const QStringList& teile, C1Elastic* behaelter);
    void zahlElement(int typ, const QStringList& teile, C1Elastic* behaelter);
    void datumElement(const QStringList& teile, C1Elastic* behaelter);
    void checkboxElement(const QStringList& teile, C1Elastic* behaelter);
    void optionboxElement(const QStringList& teile, C1Elastic* behaelter);
    void anzeigetextElement(const QStringList& teile, C1Elastic* behaelter);
    void elementFertig(int typ, QWidget* w, const QString& beschriftung);
    void fokusVerbinden(QWidget* w);
    void bereichsfehlerMelden(QWidget* w, bool datum);
    void HilfstextAnzeigen(const QString& beschriftung, const QString& datenfeld, bool nurAnzeige);

    // pictures and OLE fields (MaskenBilder.cpp, MaskenObjekt.cpp)
    void statikbildElement(const QStringList& teile, C1Elastic* behaelter);
    void bildElement(const QStringList& teile, C1Elastic* behaelter);
    void objektElement(const QStringList& teile, C1Elastic* behaelter);
    void BilderAktualisieren();
    void bilderSperren();
    void bildMenue(int index);
    // combo elements (MaskenCombo.cpp)
    void comboElement(const QStringList& teile, C1Elastic* behaelter);
    void MskCB_Mismatch(int index, const QString& neuerEintrag, int* reposition);
    void FokusZurueckgeben();

    // record commands (frmMaskeBefehle.cpp)
    void EingabeModusSetzen(bool normalmodus);
    void FunktionenAktualisieren();
    void SuchbedingungAnwenden();
    void Data1_Reposition();
    void Data1_Validate(int* aktion, int* speichern);
    void neuerDatensatz(bool alsKopie);
    void neuenDatensatzSpeichern();
    void abbrechen();
    void loeschen();
    bool datensatzLoeschen();
    void nachLoeschen();
    void suchen();
    void kopieren();
    void navigatorVerbinden();
    void navigatorBeschriften();
    void lesezeichenSetzen();
    void lesezeichenLoeschen();
    void lesezeichenWaehlen();
    bool lesezeichenAufSichSelbst();
    std::shared_ptr<dao::Recordset> dynasetOeffnen(const QString& sql);
    void recordsetSetzen(std::shared_ptr<dao::Recordset> rs, const QString& sql);

    // keys (frmMaskeTasten.cpp)
    void Form_KeyPress(int& zeichen);
    void Form_KeyUp(int& taste, int umschalt);
    void suchlisteZeigen();
    void sortierungEinstellen();

    // controls
    ActiveBar2* m_toolbar = nullptr;              // ActiveBar21
    QWidget* m_aussen = nullptr;                  // C1Elastic1: client area of a virtual mask
    VSViewPort* m_viewport = nullptr;             // VSViewPort1
    C1Elastic* m_seite = nullptr;                 // VideoSoftElastic1: the main page
    C1Tab* m_karteikarte = nullptr;               // VideoSoftIndexTab1
    QList<C1Elastic*> m_karteiseiten;             // VideoSoftElastic2
    QWidget* m_navigatorPanel = nullptr;          // C1Elastic2
    SSDBData* m_navigator = nullptr;              // SSDBData1
    DataControl* m_data = nullptr;                // Data1
    QList<MaskenSteuerelement> m_elemente;
    MaskenUntertabellen* m_untertabellen = nullptr;  // owned as a child object
    MaskenFormeln* m_formeln = nullptr;  // owned as a child object

    // the definition
    QString m_maskentext, m_tabelle, m_sql;
    QList<MaskenElement> m_elementzeilen;  // the element lines as the codec read them
    bool m_standardmaske = false;
    bool m_virtuell = false;
    bool m_editiersperre = false;
    bool m_druckOhneBeschriftung = false, m_druckMitFeldumrandung = false;
    bool m_mitStatuszeile = false;
    bool m_oben = false;
    bool m_proportional = false;
    int m_funktionsleiste = 0;
    int m_navigatorModus = 0;
    QString m_navigatorFeld;
    double m_designHoehe = 0;
    int m_beschriftung[3] = {};  // label side, size and alignment of the pages
    bool m_mitFeldbeschriftung = false;
    double m_schriftgroesse = 0;
    QString m_hintergrundbild;
    int m_hintergrundAusrichtung = 0;
    quint32 m_farbeMaskeHintergrund = 0, m_farbeMaskeText = 0, m_farbeElementHintergrund = 0, m_farbeElementText = 0;
    QString m_zwischenablageformat, m_reportfelder, m_reportDateiFilter;
    std::optional<double> m_links, m_obenKante, m_breite, m_hoehe;  // the window in twips, when given
    bool m_zentraleMaximiert = false;

    // the state while the window works
    bool m_geladen = false;
    bool m_aktiviert = false;
    QPointer<QWidget> m_erstesElement;  // mErstesElementHwnd
    QString m_aktuellesSql;
    QString m_statustext;
    SuchStatus m_suchStatus;
    QList<QPair<QByteArray, QString>> m_lesezeichen;
    bool m_entladen = false;
    int m_platzSeite = 0;  // the page of the element being placed
    bool m_bilderVorhanden = false;
    QList<QPair<Bildfeld*, Bildrahmen*>> m_bilder;  // Image1(i) and Bild1(i), children of the window
    QList<TDBCombo*> m_MskCB;
    QList<XArrayDB> m_comboListen;
    double m_comboBreitengrenze = 0;  // 95 % of the window's width when the elements are made (twips)
};

// Opens a mask as a child window of the main window (standalone when there is none).
frmMaske* MaskeOeffnen(const QString& tabelle, const QString& definition);
