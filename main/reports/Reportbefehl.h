#pragma once
// The report command "DruckenReport" of the data windows (data sheet, query window, mask
// window): the report selection for the window's key, then the output of the chosen report,
// and the selection again for as long as the user goes on to the designer.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;
class TDBGrid;
class frmMaske;
namespace dao {
class Recordset;
}

// Runs the passes. Before each selection `vorbereiten` sets the caller's fields of
// ReportAusgabeParameter and gives the key; after a selection that was not cancelled `ausgeben`
// runs the output. False when the user cancelled the selection.
bool ReportbefehlAusfuehren(const std::function<QString()>& vorbereiten, const std::function<void()>& ausgeben);

// The key of a recordset's reports: `filter` when it is not empty, else the source table of
// its first field (`ersatzFeldname`: that field's name when it has no source table).
QString ReportSchluessel(const dao::Recordset* rs, const QString& filter, bool ersatzFeldname = false);

// The bookmarks of the grid's marked rows in marking order, from index 1 on.
QList<QVariant> MarkierteLesezeichen(TDBGrid& grid);

// The command of a data sheet or query window over `grid`'s recordset `rs`: all records, or the
// marked ones when "Markierte Datensätze" was chosen. `schluessel` is the report key.
void GridReportDrucken(QWidget* fenster, TDBGrid& grid, const std::function<std::shared_ptr<dao::Recordset>()>& datensaetze,
                       const QString& schluessel, const QString& reportfelder);

// The mask window's command: the current record or all records; a mask with a sub-table
// marked for reports offers to take its rows into a list.
void MaskenReportDrucken(frmMaske& maske);
