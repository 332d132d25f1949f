#pragma once
// The global change window: changes, deletes or numbers the records of one table of the open
// database in one action. The user picks a table, narrows its records with a selection (typed
// or from the F3 search dialog), sees them in the preview, composes the change or count-up
// rules and runs the action; changing and deleting also offer a tab for a statement of one's
// own, which can be stored as a query.
//
// The action works on exactly the records the preview shows: it uses the selection the
// preview last applied, and while a typed selection could not be applied it does not run.
// Each run is one transaction (a savepoint inside a transaction the user holds open in the
// main window); a failure or a cancel takes the whole run back.
#include "globalchange/Aktionstexte.h"
#include "startup/Datensatzprozeduren.h"

#include "Dao.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class RecordsetQuelle;
class TDBGrid;
class Laufanzeige;

class frmGlobal : public QDialog {
    Q_OBJECT
public:
    // `actionArt`: 0 global change, 1 global delete, 2 count-up.
    explicit frmGlobal(int actionArt, QWidget* parent = nullptr);
    ~frmGlobal() override;

    Aktionsart ActionArt() const { return m_art; }
    void Command1_Click(int index);

    // The statement a run of modes 0 and 1 executes: the SQL tab's text while that tab is
    // current, else the DELETE or UPDATE of the table, the rules and the applied selection.
    QString AktionsanweisungBilden() const;
    // The statement and the selection the preview shows.
    QString VorschauSql() const { return m_vorschauSql; }
    QString AngewandteSelektion() const { return m_selektion; }
    dao::RecordsetPtr Vorschau() const { return m_vorschau; }
    long long VorschauAnzahl() const { return m_anzahl; }

    QTabWidget* VideoSoftIndexTab1 = nullptr;  // "Definition", "Vorschau", "SQL-Befehl"
    QComboBox* Tabelle = nullptr;
    QPlainTextEdit* SuchVorschrift = nullptr;
    QWidget* Regelbereich = nullptr;            // the rules panel
    QLabel* RegelbereichTitel = nullptr;
    QPlainTextEdit* UpdateVorschrift = nullptr;
    QComboBox* UpdateFeld = nullptr;
    QComboBox* UpdateText = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    QComboBox* QueryCombo = nullptr;
    // 0 Abbruch, 1 the action, 2 Hinzufügen, 3 Suchmenü, 4 clear the selection, 5 clear the
    // rules, 6 store the query.
    QPushButton* Command1[7] = {};

    // The selection box as the user leaves it (what losing the focus does).
    void SuchVorschrift_LostFocus();
    // The value list of the chosen field, as opening its drop-down fills it.
    void UpdateText_DropDown();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;

private:
    void aufbauen();
    QWidget* definitionsSeite();
    QWidget* sqlSeite();
    void Form_Load();
    void Form_Unload();
    void Tabelle_Click(int index);
    // The preview opened on the statement; the engine's error when it refused it.
    std::optional<DaoError> vorschauOeffnen(const QString& sql);
    void spaltenFormatieren();
    void VorschauZaehlen();
    bool selektionAnwenden(const QString& text);
    void suchfehlerMelden(const DaoError& e);
    void F3Suche();
    void SelektionLoeschen();
    void UpdateFeld_Click();
    void RegelHinzufuegenKlick();
    void QueryCombo_Click(int index);
    void knoepfeSetzen();
    void hilfe(const QString& text);

    // frmGlobalAusfuehren.cpp
    void Ausfuehren();
    void AktionsabfrageAusfuehren();
    void HochzaehlenAusfuehren();
    void AbfrageSpeichern();
    void vorschauAuffrischen();
    void sanduhrAus();

    Aktionsart m_art = Aktionsart::Aendern;
    QString GrundSQL;
    SuchStatus m_suchStatus;
    QString SuchvorschriftAlt;
    QString m_selektion;         // the selection the preview applied ("" for none)
    QString m_selektionImFeld;   // the box's text when it was last applied
    bool m_selektionGueltig = true;
    QString m_vorschauSql;
    dao::RecordsetPtr m_vorschau;
    std::shared_ptr<RecordsetQuelle> m_quelle;
    long long m_anzahl = 0;
    QString m_werteFeld;         // the field whose value list UpdateText holds
    dao::QueryDefPtr m_abfrage;
    bool m_entladen = false;
    bool m_sanduhr = false;
};
