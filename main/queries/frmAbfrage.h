#pragma once
// The query window: one query of the open database, its name, its SQL text, the values of its
// parameters and the rows it returns in a grid with the record navigator. Leaving the SQL box
// or the parameter grid runs the query again. Every opening makes a new window.
//
// The window works on a copy of the query: editing the SQL text of a stored query never
// changes the stored query; "Speichern" (or Yes to the question at closing) writes it.
#include <QHash>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>

class ABTool;
class ActiveBar2;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class RecordsetQuelle;
class SSDBData;
class TDBGrid;
class XArrayDB;
namespace dao {
class QueryDef;
class Recordset;
}
struct DaoError;

class frmAbfrage : public QWidget {
    Q_OBJECT
public:
    explicit frmAbfrage(QWidget* parent = nullptr);
    ~frmAbfrage() override;

    // Opens the stored query of that name, or a new unnamed query for "". Loads the window.
    void DatenQuelle(const QString& name);

    // The window toolbar's commands by tool name ("Speichern", "Assistent", ...).
    void ActiveBar21_ToolClick(const QString& werkzeug);
    // What leaving the SQL box does: runs the text when it changed since the box got the focus.
    void AbfrageText_LostFocus();
    // What leaving the parameter grid does: takes its values and runs the query again.
    void Parameter_LostFocus();

    // What tests and the other windows look at.
    QLineEdit* AbfrageName() const { return m_name; }
    QPlainTextEdit* AbfrageText() const { return m_text; }
    // 0 the result grid, 1 the parameter grid.
    TDBGrid* Grid(int index) const { return index == 0 ? m_ergebnis : m_parameterGrid; }
    SSDBData* Navigator() const { return m_navigator; }
    ActiveBar2* Symbolleiste() const { return m_toolbar; }
    ABTool* Werkzeug(const QString& name) const;
    std::shared_ptr<dao::Recordset> Recordset() const { return m_rs; }
    std::shared_ptr<dao::QueryDef> Abfrage() const { return m_abfrage; }
    bool NeueAbfrage() const { return m_neueAbfrage; }
    QString Hilfstext() const;
    bool ParameterSichtbar() const;
    QSplitter* Teilung() const { return m_teilung; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    // opening, running, closing (frmAbfrage.cpp)
    void Form_Load();
    void Form_Activate();
    bool Form_Unload();
    bool sqlSetzen(const QString& text);
    bool ausfuehren(bool melden);
    void ParameterAnzeigen();
    void SpaltenEinrichten();
    void SummenspaltenBerechnen();
    void ergebnisLeeren();
    void HilfstextAnzeigen(const QString& text);
    void AbfrageFehlerMelden(const DaoError& fehler);
    void Data1_Reposition();
    void zaehlungAnzeigen();
    bool zaehlungAnhalten();
    void speichernWerkzeugSetzen();
    QString einzeilig() const;
    QWidget* rahmen();

    // commands and grid events (frmAbfrageBefehle.cpp)
    void gridsVerbinden();
    void navigatorVerbinden();
    bool speichern(const QString& name);
    void schliessen();
    void loeschen();
    void markierteLoeschen();
    void assistent();
    void summenspalten(ABTool* werkzeug);
    void TDBGrid1_KeyDown(int index, int& taste, int umschalt);
    void TDBGrid1_BeforeColUpdate(int index, int spalte, bool& abbrechen);
    void TDBGrid1_Error(int fehler, int& antwort);
    void TDBGrid1_RowColChange(int index);
    int feldTyp(int spalte) const;

    // controls
    ActiveBar2* m_toolbar = nullptr;       // ActiveBar21
    QWidget* m_flaeche = nullptr;          // C1Elastic1
    QSplitter* m_teilung = nullptr;        // the split between the upper part and the result
    QSplitter* m_oben = nullptr;           // the SQL part and the parameter pane
    QWidget* m_navigatorPanel = nullptr;   // C1Elastic2
    QLineEdit* m_name = nullptr;           // AbfrageName
    QPlainTextEdit* m_text = nullptr;      // AbfrageText
    SSDBData* m_navigator = nullptr;       // SSDBData1
    TDBGrid* m_ergebnis = nullptr;         // TDBGrid1(0)
    TDBGrid* m_parameterGrid = nullptr;    // TDBGrid1(1)

    // state
    std::shared_ptr<dao::QueryDef> m_abfrage;  // the working copy the window runs
    std::shared_ptr<dao::Recordset> m_rs;
    std::shared_ptr<RecordsetQuelle> m_quelle;
    std::unique_ptr<XArrayDB> m_parameterArray;
    QString m_gespeicherterName;   // the stored query the window saves to ("" while there is none)
    QString m_sqlBeimOeffnen;      // the stored query's SQL: the reference for the question at closing
    QString m_sqlBeimFokus;
    QString m_hilfstext;           // the status line's help text
    QString m_zaehlungsText;       // what the status line says about the count behind it ("" nothing)
    bool m_neueAbfrage = false;
    bool m_aktiviert = false;
    bool m_entladen = false;
    bool m_fuelltBoxen = false;
};

// Opens a query window in the main window (standalone when there is none) for a stored
// query's name, or for a new query with "".
frmAbfrage* AbfrageOeffnen(const QString& name);
