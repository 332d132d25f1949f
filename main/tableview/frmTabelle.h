#pragma once
// The data sheet: the records of one table or SQL result in a grid, laid out by a table view (or
// by the standard view of a table), with the record navigator and the window toolbar. Every
// opening makes a new window; several may show the same table.
//
// The window works on a dynaset of the open database (gDatenbank). Searching, the filter bar and
// the heading sort re-open it as SQL (the view's SQL with the condition or the sort changed), so
// the rows never pass through the window.
#include "Strukturdatei.h"
#include "startup/Datensatzprozeduren.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <memory>

class ABTool;
class ActiveBar2;
class Column;
class RecordsetQuelle;
class SSDBData;
class TDBGrid;
namespace dao {
class Recordset;
}

class frmTabelle : public QWidget {
    Q_OBJECT
public:
    explicit frmTabelle(QWidget* parent = nullptr);
    ~frmTabelle() override;

    // Before loading: the table name (for the standard view) and the view's text; an empty text
    // asks for the standard view of the table.
    void DefText(const QString& tabelle, const QString& definition);
    // Builds the window from the view and opens its recordset; the window shows before the
    // recordset opens.
    void Form_Load();

    // The window toolbar's commands by tool name ("Neu", "Löschen", ...).
    void ActiveBar21_ToolClick(const QString& werkzeug);

    // What tests and the other windows look at.
    TDBGrid* Grid() const { return m_grid; }
    SSDBData* Navigator() const { return m_navigator; }
    ActiveBar2* Symbolleiste() const { return m_toolbar; }
    ABTool* Werkzeug(const QString& name) const;
    std::shared_ptr<dao::Recordset> Recordset() const { return m_rs; }
    QString AktuellesSql() const { return m_aktuellesSql; }
    bool Eingabemodus() const { return m_eingabemodus; }
    bool NurLesen() const { return m_nurLesen; }
    // Why the sheet takes no input ("" when it does): shown in its status line.
    QString NurLesenGrund() const;
    SuchStatus& Suchzustand() { return m_suchStatus; }

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void keyReleaseEvent(QKeyEvent* ereignis) override;

private:
    // building (frmTabelle.cpp)
    void kopfAnwenden(const Tabellenansicht& ansicht);
    void farbenAnwenden(const Tabellenansicht& ansicht);
    void schriftAnwenden(float groesse);
    bool recordsetOeffnen(const QString& sql, const QString& fehlerkopf);
    std::shared_ptr<dao::Recordset> dynasetOeffnen(const QString& sql);
    void anbinden(std::shared_ptr<dao::Recordset> rs, bool spaltenHalten);
    void spaltenEinrichten();
    void spalteVervollstaendigen(Column* spalte);
    void nurLesenRegelAnwenden();
    void navigatorVerbinden();
    void Form_Unload();
    QWidget* rahmen();

    // commands, modes, totals and search (frmTabelleBefehle.cpp)
    void EingabeModusSetzen(bool blaettern);
    void FunktionenAktualisieren();
    void SummenspaltenBerechnen();
    void SuchbedingungAnwenden();
    void Data1_Reposition();
    void neuerDatensatz(bool alsKopie);
    void neuenDatensatzSpeichern();
    void neuenDatensatzVerwerfen();
    void loeschen();
    void bewegen(int schritt);
    void suchen();
    void kopieren();
    void zeileSpeichernWennGeaendert();

    // keys, grid and navigator events (frmTabelleEreignisse.cpp)
    void gridVerbinden();
    void Form_KeyUp(int& taste, int umschalt);
    void TDBGrid1_KeyDown(int& taste, int umschalt);
    void TDBGrid1_BeforeColUpdate(int spalte, bool& abbrechen);
    bool eingabeFehlerMelden(Column* spalte, const QString& text);
    void TDBGrid1_OnAddNew();
    void TDBGrid1_OnInit();
    void TDBGrid1_HeadClick(int spalte);
    void TDBGrid1_PostEvent(int nachricht);
    void TDBGrid1_RowColChange();
    void TDBGrid1_Error(int fehler, int& antwort);
    void markierteLoeschen();
    void sortierungEinstellen();
    void suchlisteZeigen();
    void statusTextSetzen(const QString& text);
    int feldTyp(const QString& datenfeld) const;

    // controls
    TDBGrid* m_grid = nullptr;                // TDBGrid1
    SSDBData* m_navigator = nullptr;          // SSDBData1
    QWidget* m_navigatorPanel = nullptr;      // C1Elastic2
    QWidget* m_gridPanel = nullptr;           // VideoSoftElastic1
    ActiveBar2* m_toolbar = nullptr;          // ActiveBar21

    // the view
    QString m_definition, m_tabelle, m_sqlText;
    QList<TabellenSpalte> m_spalten;
    int m_funktionsleistenModus = 0;
    int m_navigatorModus = 0;
    bool m_oben = false;
    bool m_nurLesen = false;
    bool m_editiersperre = false;  // the view itself is locked against changes
    QString m_zwischenablageformat, m_reportfelder, m_reportDateiFilter, m_navigatorFeld;
    bool m_statuszeile = false;
    bool m_datenbankVorgaben = false;
    int m_summenspalten = 0;
    bool m_geladen = false;
    bool m_standardansicht = false;

    // the state while the window works
    std::shared_ptr<dao::Recordset> m_rs;
    std::shared_ptr<RecordsetQuelle> m_quelle;
    QString m_aktuellesSql;
    QHash<QString, QVariant> m_parameterWerte;  // values of the query's parameters, by name
    bool m_eingabemodus = false;
    SuchStatus m_suchStatus;
    QString m_filterBedingung;
    QString m_sortFeld, m_sortRichtung;
    bool m_entladen = false;
};

// Opens a data sheet as a child window of the main window (standalone when there is none).
frmTabelle* TabelleOeffnen(const QString& tabelle, const QString& definition);
