#pragma once
// The report designer: a list, label or card project on its page (DesignerFlaeche), the field
// list with the sample values beside it, the text of the selected text object below the list,
// the description above the page. Objects are inserted from the menu "Einfügen" and edited in
// their property dialog; the label grid, the page set-up, the preview with the sample values
// and undo of the last steps are in the menus. Saving writes the project through its writer
// (a temporary file renamed over the old one, keys it does not know kept); leaving with
// unsaved changes asks whether to save them, and a save that fails keeps the old file and the
// designer open.
#include "Designerfeld.h"
#include "ReportSeiten.h"
#include "Reportprojekt.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QScrollArea;

namespace Report {

class DesignerFlaeche;
class Feldliste;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // `neu`: the project does not exist as a file yet (it counts as changed until saved).
    ReportDesigner(const QString& titel, const QString& pfad, const Reportprojekt& projekt, bool neu,
                   const QList<Designerfeld>& felder, QWidget* eltern = nullptr);
    ~ReportDesigner() override;

    // Runs the designer modally. While a test run is set (setTestlauf) it is called with the
    // shown designer instead of waiting for the user; else, while an answer script runs, the
    // designer is a box "Report-Designer" answered with true (save and close) or false (leave).
    static void ausfuehren(const QString& titel, const QString& pfad, const Reportprojekt& projekt, bool neu,
                           const QList<Designerfeld>& felder, QWidget* eltern);
    using Testlauf = std::function<void(ReportDesigner&)>;
    static void setTestlauf(Testlauf lauf);

    const Reportprojekt& projekt() const { return m_projekt; }
    QString pfad() const { return m_pfad; }
    bool geaendert() const;
    // Saves; on failure says why in a box and returns false (the old file stays as it was).
    bool speichern();

    // --- Commands of the menus -------------------------------------------------------------
    // Inserts an object of `art` in the region being edited and selects it; its index, or -1
    // (a list has one table only).
    int objektEinfuegen(Objektart art);
    void loeschen();
    // Takes back the last change; false when there is none.
    bool rueckgaengig();
    // The property dialog of an object; true when it was confirmed.
    bool eigenschaften(int index);
    // Applies edited properties to an object (as the property dialog does on OK).
    void objektAendern(int index, const Projektobjekt& objekt);
    // "{Name}" at the caret of the selected text, into the selected table as a column, or as a
    // new text object.
    void feldEinfuegen(const QString& name);
    bool etikettenEinrichten();
    bool seiteEinrichten();
    void setBeschreibung(const QString& text);
    // Lays the project out with the sample values through the report engine and shows it.
    int vorschau();
    std::shared_ptr<const Reportausgabe> letzteVorschau() const { return m_letzteVorschau; }

    DesignerFlaeche* flaeche() const { return m_flaeche; }
    Feldliste* feldliste() const { return m_feldliste; }
    QPlainTextEdit* inhalt() const { return m_inhalt; }
    QLineEdit* beschreibungsfeld() const { return m_beschreibung; }
    QAction* aktion(const QString& name) const;

    void reject() override;
    void done(int ergebnis) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void menuesAnlegen(QMenuBar* leiste);
    void vorAenderung();
    void nachAenderung();
    void auswahlGeaendert();
    void inhaltGeaendert();
    void titelSetzen();
    // Asks what to do with unsaved changes; true when the designer may close.
    bool schliessenErlaubt();

    QString m_titel;
    QString m_pfad;
    Reportprojekt m_projekt;
    QString m_gespeichert;        // the project's text as it stands in the file ("" for a new one)
    QList<Designerfeld> m_felder;
    QList<Reportprojekt> m_rueckgaengig;
    DesignerFlaeche* m_flaeche = nullptr;
    Feldliste* m_feldliste = nullptr;
    QPlainTextEdit* m_inhalt = nullptr;
    QLineEdit* m_beschreibung = nullptr;
    QComboBox* m_zoom = nullptr;
    QComboBox* m_bereich = nullptr;
    QScrollArea* m_rollbereich = nullptr;
    int m_inhaltObjekt = -1;       // the text object the text field shows
    bool m_inhaltFesthalten = true; // the next typed change keeps a state for undo first
    bool m_inhaltSetzen = false;
    bool m_schliessen = false;
    std::shared_ptr<const Reportausgabe> m_letzteVorschau;
};

} // namespace Report
