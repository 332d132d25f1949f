#pragma once
// The field list of the report designer: the defined fields and variables grouped by the part
// of their name before the first "." ("Allgemeines"), each with its sample value. A double
// click asks for the name to be inserted as "{Name}".
#include "Designerfeld.h"

#include <QTreeWidget>

namespace Report {

class Feldliste : public QTreeWidget {
    Q_OBJECT
public:
    explicit Feldliste(QWidget* eltern = nullptr);
    // Names without a prefix are listed under `quelle` (the data source's title).
    void setFelder(const QList<Designerfeld>& felder, const QString& quelle);
    // The full name of an entry ("Allgemeines.AusgabeReportDatum"); empty for a group.
    static QString nameVon(const QTreeWidgetItem* eintrag);
    // The entry of a full name, or null.
    QTreeWidgetItem* eintragVon(const QString& name) const;

signals:
    void einfuegenGewaehlt(const QString& name);
};

} // namespace Report
