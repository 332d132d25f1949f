/*
 * Lists the report's fields in a tree of two levels, groups above and fields below, with a sample
 * value beside each field. setFelder rebuilds the tree and stores the full name in each field's
 * item data, while groups carry none. Double clicks and name lookups rely on that stored name,
 * since the visible text lacks the prefix.
 */
#include "Feldliste.h"

#include "ReportCodes.h"

#include <QHeaderView>
#include <QLocale>

namespace Report {

QString MusterwertAnzeige(const Designerfeld& feld)
{
    if (feld.typ == kTypBild)
        return QStringLiteral("(Bild)");
    // A value that yields no date shows as empty, not as the raw number.
    if (feld.typ == kTypDatum) {
        if (const auto zeit = DatumAusZahl(feld.wert))
            return zeit->date().toString(QStringLiteral("dd.MM.yyyy"));
        return QString();
    }
    if (feld.typ == kTypBoolesch && feld.wert == BooleschMuster())
        return QStringLiteral("Wahr");
    return feld.wert;
}

Feldliste::Feldliste(QWidget* eltern) : QTreeWidget(eltern)
{
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Beispielwert")});
    setRootIsDecorated(true);
    setToolTip(QStringLiteral("Felder und Variablen des Reports; ein Doppelklick fügt das Feld als {Name} ein"));
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* e, int) {
        const QString name = nameVon(e);
        if (!name.isEmpty())
            emit einfuegenGewaehlt(name);
    });
}

// Rebuilding deletes the old items, so pointers from eintragVon are invalid afterwards.
void Feldliste::setFelder(const QList<Designerfeld>& felder, const QString& quelle)
{
    clear();
    QTreeWidgetItem* ohneGruppe = nullptr;
    auto gruppe = [&](const QString& name) -> QTreeWidgetItem* {
        // Case is ignored and the first spelling becomes the title: "Kunde.Ort" and "KUNDE.Nr"
        // share the group "Kunde".
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (topLevelItem(i)->data(0, Qt::UserRole).toString().isEmpty()
                && topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
                return topLevelItem(i);
        auto* g = new QTreeWidgetItem(this, {name});
        QFont f = g->font(0);
        f.setBold(true);
        g->setFont(0, f);
        return g;
    };
    for (const Designerfeld& feld : felder) {
        const qsizetype punkt = feld.name.indexOf(u'.');
        QTreeWidgetItem* eltern = nullptr;
        QString kurz = feld.name;
        // The first dot splits: "A.B.C" goes to group "A" as "B.C". A name that starts with a dot
        // counts as having no prefix and keeps its full text.
        if (punkt > 0) {
            eltern = gruppe(feld.name.left(punkt));
            kurz = feld.name.mid(punkt + 1);
        } else {
            if (!ohneGruppe)
                ohneGruppe = gruppe(quelle.isEmpty() ? QStringLiteral("Datenfelder") : quelle);
            eltern = ohneGruppe;
        }
        auto* e = new QTreeWidgetItem(eltern, {kurz, MusterwertAnzeige(feld)});
        e->setData(0, Qt::UserRole, feld.name);
        e->setToolTip(0, u'{' + feld.name + u'}');
    }
    expandAll();
}

QString Feldliste::nameVon(const QTreeWidgetItem* eintrag)
{
    return eintrag ? eintrag->data(0, Qt::UserRole).toString() : QString();
}

// Ignores case and returns the first match in tree order. The iterator takes a non-const tree,
// hence the cast; nothing is changed.
QTreeWidgetItem* Feldliste::eintragVon(const QString& name) const
{
    for (QTreeWidgetItemIterator it(const_cast<Feldliste*>(this)); *it; ++it)
        if (nameVon(*it).compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

} // namespace Report
