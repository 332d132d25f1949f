#include "Regelpruefung.h"

#include "JetSql.h"
#include "Katalog.h"

namespace dao {

namespace {
QString keyTable(int i) { return qi(QStringLiteral("datora.regel.%1").arg(i)); }
QString trigger(int i) { return qi(QStringLiteral("datora.regelzeilen.%1").arg(i)); }

// A field rule written without its field ("> 0", "Between 1 And 9") reads as a condition on it.
QString impliedCondition(const QString& field, const QString& rule)
{
    static const QStringList ops = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("like "),
                                    QStringLiteral("between "), QStringLiteral("in "), QStringLiteral("in("), QStringLiteral("is "),
                                    QStringLiteral("not ")};
    const QString r = rule.trimmed();
    for (const QString& op : ops)
        if (r.startsWith(op, Qt::CaseInsensitive))
            return jetsql::quoteName(field) + QLatin1Char(' ') + r;
    return jetsql::quoteName(field) + QStringLiteral(" = ") + r;
}
} // namespace

StatementRules::StatementRules(Database& db, const jetsql::Translation& t) : m_db(db)
{
    if ((t.kind != jetsql::StatementKind::Update && t.kind != jetsql::StatementKind::Insert) || t.targetExternal.present
        || t.targetTable.isEmpty() || !db.GetTableDefs().Contains(t.targetTable))
        return;
    const auto td = db.GetTableDefs().Item(t.targetTable);
    if (!td->Connect().isEmpty() || !td->SourceTableName().isEmpty())
        return;
    for (const auto& f : td->GetFields())
        if (!f->ValidationRule().trimmed().isEmpty())
            m_rules.append({impliedCondition(f->Name(), f->ValidationRule()), f->ValidationText(), f->Name(), f->ValidationRule(), f->Name(), 3317});
    if (!td->ValidationRule().trimmed().isEmpty())
        m_rules.append({td->ValidationRule(), td->ValidationText(), td->Name(), td->ValidationRule(), QString(), 3316});
    if (!m_rules.isEmpty()) {
        m_table = td->Name();
        m_insert = t.kind == jetsql::StatementKind::Insert;
    }
}

StatementRules::~StatementRules()
{
    if (!m_made || !m_db.handle())
        return;
    // Normally gone with after(); after a failure the savepoint's rollback took them back.
    for (int i = 0; i < m_rules.size(); ++i) {
        sqlite3_exec(m_db.handle(), QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(trigger(i)).toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(m_db.handle(), QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(keyTable(i)).toUtf8().constData(), nullptr, nullptr, nullptr);
    }
}

void StatementRules::before()
{
    if (m_table.isEmpty())
        return;
    sqlite3* h = m_db.handle();
    m_made = true;
    for (int i = 0; i < m_rules.size(); ++i) {
        const Rule& r = m_rules[i];
        // An UPDATE is checked against the rules of the fields it sets (and the table's rule).
        const QString event = m_insert ? QStringLiteral("INSERT")
                              : r.column.isEmpty() ? QStringLiteral("UPDATE")
                                                   : QStringLiteral("UPDATE OF ") + qi(r.column);
        exec(h, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (k INTEGER PRIMARY KEY)").arg(keyTable(i)));
        exec(h, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3 FOR EACH ROW BEGIN INSERT OR IGNORE INTO %4 (k) VALUES (NEW.rowid); END")
                    .arg(trigger(i), event, qi(m_table), keyTable(i)));
    }
}

void StatementRules::after()
{
    if (m_table.isEmpty())
        return;
    sqlite3* h = m_db.handle();
    for (int i = 0; i < m_rules.size(); ++i)
        exec(h, QStringLiteral("DROP TRIGGER temp.%1").arg(trigger(i)));
    auto schema = Internal::schema(m_db);
    for (int i = 0; i < m_rules.size(); ++i) {
        const Rule& r = m_rules[i];
        const jetsql::Translation t = jetsql::translateWithCriteria(QStringLiteral("SELECT * FROM ") + jetsql::quoteName(m_table),
                                                                    QStringLiteral("NOT (") + r.criteria + QLatin1Char(')'), *schema);
        const int from = topLevelFrom(t.sql);
        bool broken = false;
        if (from >= 0) {
            Stmt s(h, QStringLiteral("SELECT 1 FROM (%1) WHERE \"datora.key\" IN (SELECT k FROM %2) LIMIT 1")
                          .arg(t.sql.left(from) + QStringLiteral(", rowid AS \"datora.key\" ") + t.sql.mid(from), keyTable(i)));
            broken = s.step();
        }
        exec(h, QStringLiteral("DROP TABLE temp.%1").arg(keyTable(i)));
        if (broken)
            failWith(DaoError(r.number, r.text.isEmpty() ? errorText(r.number, {r.rule, r.object}) : r.text));
    }
    m_made = false;
}

} // namespace dao
