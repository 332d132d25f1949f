#pragma once
// The sub-tables of a mask window: one grid a line of the kind "EingabeTabelle", listing the rows
// of another table whose link field holds the master record's link value. The rows are edited in
// place; every change goes at once into the sub-table, the link field always filled from the
// master record. Chosen columns show their totals in the footer.
//
// Each grid shows an array of exactly the rows it lists. Every array row also carries, in one
// column behind the fields, the bookmark of its record, so writing and deleting find the record
// whatever rows were added or deleted before. The master's link value reaches the query as a
// parameter, never as text inside the SQL.
#include "TDBGrid.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class C1Elastic;
class TDBGrid;
class XArrayDB;
class frmMaske;
namespace dao {
class Recordset;
}

// The settings and the rows of one sub-table.
struct Untertabelle {
    std::shared_ptr<dao::Recordset> Datenmenge;  // the rows for the current master record
    QString FeldHaupttabelle;   // link field of the master record
    QString FeldUntertabelle;   // link field of the sub-table
    QString SqlText;            // the rows' SELECT, without condition and sort
    QString Sortierung;         // field names, each with ASC or DESC
    QString UnsichtbareSpalten; // hidden columns joined by "/"
    QString Spaltenbreiten;     // widths in twips joined by "/", by position
    bool SofortBerechnen = true;  // the mask's computed fields follow every change
    int LetzteSpalte = -1;      // position of the last visible column
    QString Summenspalten;      // columns with a total, joined by "/"
};

class MaskenUntertabellen : public QObject {
    Q_OBJECT
public:
    explicit MaskenUntertabellen(frmMaske& maske);
    ~MaskenUntertabellen() override;

    // Builds the grid of one element line (parts at their index 1..19) on its page.
    TDBGrid* anlegen(const QStringList& teile, C1Elastic* behaelter);

    int Anzahl() const { return int(m_eintraege.size()); }
    // Sub-tables are numbered from 1 in the order of their lines.
    Untertabelle& Eintrag(int n);
    const Untertabelle& Eintrag(int n) const;
    TDBGrid* Grid(int n) const;
    XArrayDB* Daten(int n) const;
    // The last sub-table marked as the detail data of report output; 0 none.
    int ReportUntertabelle() const { return m_reportUntertabelle; }

    // Reloads every sub-table for the master's current record.
    void UntertabellenLaden();
    // The footer totals of sub-table n.
    void SummenspaltenBerechnen(int n);
    // The total of a column over the rows sub-table n lists; no value when there is no such
    // sub-table or column or it has no recordset (its SQL could not be opened). Values that are
    // no numbers are passed over, Null counts 0.
    std::optional<double> Spaltensumme(int n, const QString& spalte) const;

    // Before the master record is left or saved: every grid's unsaved row is written. False
    // when one could not be (its message has been shown, the row stays in its grid).
    bool ZeilenSpeichern();
    // While the master record is deleted: every row each sub-table lists for it is deleted.
    // False (and the deleting stops) when one could not be; the caller takes it back.
    bool DetailsLoeschen();
    // Entry mode locks the grids; leaving it reloads them.
    void EingabeModus(bool normalmodus);
    // A locked mask: no row can be added, changed or deleted.
    void Sperren();
    // The window unloads: every recordset is closed.
    void Schliessen();

    // Called after a row was written or deleted when the sub-table computes at once: the mask's
    // computed fields (from the record's fields).
    std::function<void()> FormelnBerechnen;

private:
    struct Element;
    Element& element(int n) const;
    void spaltenEinrichten(Element& e, const QStringList& breiten, const QStringList& unsichtbar,
                           const QStringList& summen);
    void laden(Element& e);
    void verbinden(Element& e);
    void BeforeUpdate(Element& e, bool& abbrechen);
    void AfterUpdate(Element& e);
    void BeforeDelete(Element& e, bool& abbrechen);
    void AfterDelete(Element& e);
    void KeyDown(Element& e, int& taste, int umschalt);
    void markierteLoeschen(Element& e);
    void zeileNachlesen(Element& e);
    QString linkFeldname(const Element& e) const;
    QByteArray lesezeichenDerZeile(const Element& e) const;

    frmMaske& m_maske;
    std::vector<std::unique_ptr<Element>> m_eintraege;
    int m_reportUntertabelle = 0;
    Style m_negativStil;  // red text for cells showing a minus sign; one for every column
};
