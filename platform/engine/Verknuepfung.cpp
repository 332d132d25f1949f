// Dynasets over inner joins: which table each row of the result is a row of, and why a
// recordset's rows are not written back.
#include "JetSql.h"
#include "Katalog.h"

#include <QSet>

namespace dao {

namespace {
QString lowerKey(const QString& table, const QString& field) { return table.toLower() + QLatin1Char('.') + field.toLower(); }

// A unique index of the table (its primary key included) whose fields are all among `fields`.
bool uniqueAmong(const TableDef& td, const QSet<QString>& fields)
{
    for (const auto& ix : td.GetIndexes()) {
        if (!ix->Unique() || ix->GetFields().Count() == 0)
            continue;
        bool covered = true;
        for (const auto& f : ix->GetFields())
            covered = covered && fields.contains(f->Name().toLower());
        if (covered)
            return true;
    }
    return false;
}
} // namespace

// Each equality between tables A and B of an inner join that covers a unique index of B makes
// every row of A meet at most one row of B (A is the many side, B the one side). A table from
// which every other table is reached that way has exactly one row in each row of the result:
// its rowid is the row's key, and the rowids of the other tables ride along.
Internal::JoinPlan Internal::planJoin(Database& db, const jetsql::Translation& t)
{
    JoinPlan plan;
    const auto& tables = t.joinedTables;
    if (t.outerJoin) {
        plan.reason = QStringLiteral("Die Abfrage verknüpft Tabellen mit einer äußeren Verknüpfung (LEFT JOIN oder RIGHT JOIN).");
        return plan;
    }
    if (tables.size() < 2) {
        plan.reason = QStringLiteral("Die Tabellen der Abfrage sind nicht durch JOIN verknüpft.");
        return plan;
    }
    QList<TableDefPtr> defs;
    QSet<QString> seen;
    for (const auto& jt : tables) {
        if (seen.contains(jt.table.toLower())) {
            plan.reason = QStringLiteral("Die Abfrage verknüpft die Tabelle '%1' mit sich selbst.").arg(jt.table);
            return plan;
        }
        seen.insert(jt.table.toLower());
        if (!db.GetTableDefs().Contains(jt.table) || !db.GetTableDefs().Item(jt.table)->Connect().isEmpty()) {
            plan.reason = QStringLiteral("Die Verknüpfung enthält die angefügte Tabelle '%1' eines anderen Formats.").arg(jt.table);
            return plan;
        }
        defs << db.GetTableDefs().Item(jt.table);
    }
    const int n = int(tables.size());
    // manyToOne[a][b]: each row of a meets at most one row of b.
    QList<QList<bool>> manyToOne(n, QList<bool>(n, false));
    QList<QList<QSet<QString>>> fieldsOn(n, QList<QSet<QString>>(n));
    for (const auto& e : t.joinEqualities) {
        fieldsOn[e.left][e.right].insert(e.rightField.toLower());
        fieldsOn[e.right][e.left].insert(e.leftField.toLower());
    }
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            manyToOne[a][b] = a != b && !fieldsOn[a][b].isEmpty() && uniqueAmong(*defs[b], fieldsOn[a][b]);
    for (int root = 0; root < n && plan.root < 0; ++root) {
        QList<bool> reached(n, false);
        reached[root] = true;
        QList<int> todo{root};
        while (!todo.isEmpty()) {
            const int a = todo.takeFirst();
            for (int b = 0; b < n; ++b)
                if (!reached[b] && manyToOne[a][b]) {
                    reached[b] = true;
                    todo << b;
                }
        }
        if (!reached.contains(false))
            plan.root = root;
    }
    if (plan.root < 0) {
        plan.reason = QStringLiteral("Die Verknüpfung führt nicht über den Primärschlüssel oder einen eindeutigen Index der "
                                     "verknüpften Tabelle; ihre Zeilen lassen sich nicht je einem Datensatz zuordnen.");
        return plan;
    }
    // The one sides' fields that the join runs over stay as they are: changing one would move the
    // row of every record that meets it.
    for (const auto& e : t.joinEqualities) {
        if (e.right != plan.root)
            plan.lockedFields.insert(lowerKey(tables[e.right].table, e.rightField));
        if (e.left != plan.root)
            plan.lockedFields.insert(lowerKey(tables[e.left].table, e.leftField));
    }
    return plan;
}

bool Internal::JoinPlan::locked(const QString& table, const QString& field) const
{
    return lockedFields.contains(lowerKey(table, field));
}

// Why a recordset of this type and these options does not write; "" when it may.
QString Internal::openingReason(const Database& db, int type, int options)
{
    if (type == dbOpenForwardOnly)
        return QStringLiteral("Die Datensatzgruppe wird nur vorwärts gelesen.");
    if (type == dbOpenSnapshot)
        return QStringLiteral("Die Datensatzgruppe ist eine Momentaufnahme (Snapshot).");
    if (options & dbReadOnly)
        return QStringLiteral("Die Datensatzgruppe wurde schreibgeschützt geöffnet.");
    if (!db.Updatable())
        return QStringLiteral("Die Datenbank ist schreibgeschützt geöffnet.");
    return {};
}

// Why the rows of a recordset opened from this translation are not written back; "" when they are.
QString Internal::readOnlyReason(const Database& db, const jetsql::Translation& t, int type, int options)
{
    if (QString opening = openingReason(db, type, options); !opening.isEmpty())
        return opening;
    if (t.setOperation)
        return QStringLiteral("Die Abfrage verbindet die Zeilen mehrerer Abfragen (UNION); ihre Zeilen sind keine gespeicherten Datensätze.");
    if (t.snapshotOnly)
        return QStringLiteral("Die Abfrage fasst Datensätze zusammen oder liest aus einer Unterabfrage (DISTINCT, GROUP BY, "
                              "Summen, eine Abfrage in FROM); ihre Zeilen sind keine gespeicherten Datensätze.");
    if (!t.sourceExternals.isEmpty())
        return QStringLiteral("Die Abfrage liest Tabellen einer anderen Datenbank (IN-Klausel).");
    return {};
}

} // namespace dao
