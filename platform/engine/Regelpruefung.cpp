/*
 * Turns validation rules into Jet conditions and checks them on the rows that an INSERT or UPDATE
 * writes. The upper half cuts a field rule into pieces and puts the field's name before the
 * operands that lack a left side. StatementRules collects the target table's rules when
 * constructed; before() then sets up one temporary trigger and key table per rule, the statement
 * runs, and after() looks among the noted rowids for a row that fails. A rule's index in m_rules
 * names its trigger and table, so the list must stay unchanged from before() to the destructor.
 */
#include "Regelpruefung.h"

#include "JetSql.h"
#include "Katalog.h"

namespace dao {

namespace {
QString keyTable(int i) { return qi(QStringLiteral("datora.regel.%1").arg(i)); }
QString trigger(int i) { return qi(QStringLiteral("datora.regelzeilen.%1").arg(i)); }

// The dot keeps "2.5" in one piece, and dot and exclamation mark do the same for qualified names.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('!'); }

// One piece of a rule: a word (name, keyword, number), a quoted text, a #date#, a [name], a
// bracket or an operator sign. `at`/`end` are its place in the rule.
struct Piece {
    enum Kind { Word, Value, Open, Close, Sign } kind;
    qsizetype at, end;
};

// Blanks only separate pieces. An unclosed quote, date or bracketed name runs to the end of the
// rule instead of failing.
QList<Piece> piecesOf(const QString& r)
{
    QList<Piece> out;
    const qsizetype n = r.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = r[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            // A doubled quote belongs to the text and is stepped over as a pair; the loop stops at
            // a single one. Without a closing quote j reaches n, hence the std::min below.
            while (j < n && !(r[j] == c && (j + 1 >= n || r[j + 1] != c)))
                j += r[j] == c ? 2 : 1;
            out.append({Piece::Value, i, std::min(j + 1, n)});
            i = j + 1;
        } else if (c == QLatin1Char('#') || c == QLatin1Char('[')) {
            const qsizetype j = r.indexOf(c == QLatin1Char('#') ? QLatin1Char('#') : QLatin1Char(']'), i + 1);
            const qsizetype end = j < 0 ? n : j + 1;
            // The brackets stay part of the piece, so a field called [And] never matches the
            // keyword in isWord().
            out.append({c == QLatin1Char('#') ? Piece::Value : Piece::Word, i, end});
            i = end;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            out.append({c == QLatin1Char('(') ? Piece::Open : Piece::Close, i, i + 1});
            ++i;
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(r[j]))
                ++j;
            out.append({Piece::Word, i, j});
            i = j;
        } else {
            qsizetype j = i + 1;
            // Takes "<=", ">=" and "<>" as one piece. Other signs stand alone: "-5" gives a Sign
            // and a Word.
            if ((c == QLatin1Char('<') || c == QLatin1Char('>')) && j < n && (r[j] == QLatin1Char('=') || r[j] == QLatin1Char('>')))
                ++j;
            out.append({Piece::Sign, i, j});
            i = j;
        }
    }
    return out;
}

bool isWord(const QString& r, const Piece& p, const char* word)
{
    return p.kind == Piece::Word && QStringView(r).mid(p.at, p.end - p.at).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isComparison(const QString& r, const Piece& p)
{
    // The first character decides, so "<=" and "<>" count too, while arithmetic signs do not.
    if (p.kind == Piece::Sign) {
        const QChar c = r[p.at];
        return c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>');
    }
    return isWord(r, p, "LIKE") || isWord(r, p, "BETWEEN") || isWord(r, p, "IN") || isWord(r, p, "IS");
}

// Declared ahead because the two functions call each other for nested brackets.
QString operandCondition(const QString& field, const QString& r, const QList<Piece>& ps, qsizetype from, qsizetype to);

// The pieces [from, to) joined by And/Or at their own level, each operand made a condition.
QString chainCondition(const QString& field, const QString& r, const QList<Piece>& ps, qsizetype from, qsizetype to)
{
    QString out;
    int depth = 0;
    bool inBetween = false;
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
        const Piece& p = ps[i];
        if (p.kind == Piece::Open)
            ++depth;
        else if (p.kind == Piece::Close)
            --depth;
        // Connectives inside brackets belong to the operand; operandCondition() opens them by
        // recursion if the brackets enclose all of it.
        if (depth != 0)
            continue;
        // For a field F, "Between 1 And 9 Or 20" must not split at its first And: that one clears
        // the flag, Or then ends the operand, and the result is "F Between 1 And 9 Or F = 20".
        if (isWord(r, p, "BETWEEN")) {
            inBetween = true;
        } else if (isWord(r, p, "AND") && inBetween) {
            inBetween = false;  // the And of Between ... And ...
        } else if (isWord(r, p, "AND") || isWord(r, p, "OR") || isWord(r, p, "XOR")) {
            out += operandCondition(field, r, ps, start, i) + QLatin1Char(' ') + r.mid(p.at, p.end - p.at) + QLatin1Char(' ');
            start = i + 1;
        }
    }
    return out + operandCondition(field, r, ps, start, to);
}

// One operand: "Not x", "(chain)", an operator with its right side ("> 5", "Like "0*"",
// "Is Null"), a comparison that names its left side itself ("[Preis] >= 0"), or a value
// ("Frau") that the field must equal.
QString operandCondition(const QString& field, const QString& r, const QList<Piece>& ps, qsizetype from, qsizetype to)
{
    if (from >= to)
        return jetsql::quoteName(field);  // an empty operand: left to the parser to refuse
    const QString text = r.mid(ps[from].at, ps[to - 1].end - ps[from].at);
    // The added brackets keep the negation around the whole condition: "Not 5" becomes "Not (F =
    // 5)".
    if (isWord(r, ps[from], "NOT"))
        return QStringLiteral("Not (") + operandCondition(field, r, ps, from + 1, to) + QLatin1Char(')');
    if (ps[from].kind == Piece::Open) {
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype i = from; i < to && close < 0; ++i) {
            depth += ps[i].kind == Piece::Open ? 1 : ps[i].kind == Piece::Close ? -1 : 0;
            if (depth == 0)
                close = i;
        }
        // Only brackets around the entire operand are a chain. In "(1 + 2) * 3" the first bracket
        // closes early, so the operand is treated as a value further down.
        if (close == to - 1)
            return QLatin1Char('(') + chainCondition(field, r, ps, from + 1, to - 1) + QLatin1Char(')');
    }
    if (isComparison(r, ps[from]))
        return jetsql::quoteName(field) + QLatin1Char(' ') + text;
    int depth = 0;
    for (qsizetype i = from; i < to; ++i) {
        depth += ps[i].kind == Piece::Open ? 1 : ps[i].kind == Piece::Close ? -1 : 0;
        // Comparisons inside brackets are arguments and give no left side: "Len([Name]) > 3" stays
        // as written, but "IIf(1 > 0, 5, 6)" becomes "F = IIf(1 > 0, 5, 6)".
        if (depth == 0 && isComparison(r, ps[i]))
            return text;
    }
    return jetsql::quoteName(field) + QStringLiteral(" = ") + text;
}
} // namespace

// A field rule written without its field ("> 0", ""Frau" Or "Herr"", "Between 1 And 9",
// ">= 0 And <= 9") reads as a condition on it: the field goes before every operand of its
// And/Or/Not chain that does not name a left side of its own.
QString fieldRuleCondition(const QString& field, const QString& rule)
{
    const QString r = rule.trimmed();
    const QList<Piece> ps = piecesOf(r);
    return chainCondition(field, r, ps, 0, ps.size());
}


// Each early return leaves m_table empty, which turns before() and after() into no-ops.
StatementRules::StatementRules(Database& db, const jetsql::Translation& t) : m_db(db)
{
    if ((t.kind != jetsql::StatementKind::Update && t.kind != jetsql::StatementKind::Insert) || t.targetExternal.present
        || t.targetTable.isEmpty() || !db.GetTableDefs().Contains(t.targetTable))
        return;
    const auto td = db.GetTableDefs().Item(t.targetTable);
    if (!td->Connect().isEmpty() || !td->SourceTableName().isEmpty())
        return;
    // Field rules are listed ahead of the table's rule, so when a row breaks both, after() reports
    // the field.
    for (const auto& f : td->GetFields())
        if (!f->ValidationRule().trimmed().isEmpty())
            m_rules.append({fieldRuleCondition(f->Name(), f->ValidationRule()), f->ValidationText(), f->Name(), f->ValidationRule(), f->Name(), 3317});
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
        // Plain sqlite3_exec with its result ignored, because a destructor must not throw; IF
        // EXISTS covers a setup or check that stopped halfway.
        sqlite3_exec(m_db.handle(), QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(trigger(i)).toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(m_db.handle(), QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(keyTable(i)).toUtf8().constData(), nullptr, nullptr, nullptr);
    }
}

void StatementRules::before()
{
    if (m_table.isEmpty())
        return;
    sqlite3* h = m_db.handle();
    // Set before the first CREATE, so that a failure partway through the loop is still cleaned up
    // by the destructor.
    m_made = true;
    for (int i = 0; i < m_rules.size(); ++i) {
        const Rule& r = m_rules[i];
        // An UPDATE is checked against the rules of the fields it sets (and the table's rule).
        const QString event = m_insert ? QStringLiteral("INSERT")
                              : r.column.isEmpty() ? QStringLiteral("UPDATE")
                                                   : QStringLiteral("UPDATE OF ") + qi(r.column);
        exec(h, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (k INTEGER PRIMARY KEY)").arg(keyTable(i)));
        // AFTER is needed because a new row's rowid is not settled before the insert. OR IGNORE
        // keeps one key when a row is written twice.
        exec(h, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3 FOR EACH ROW BEGIN INSERT OR IGNORE INTO %4 (k) VALUES (NEW.rowid); END")
                    .arg(trigger(i), event, qi(m_table), keyTable(i)));
    }
}

void StatementRules::after()
{
    if (m_table.isEmpty())
        return;
    sqlite3* h = m_db.handle();
    // All triggers go first, so none is left writing to a key table that is dropped below.
    for (int i = 0; i < m_rules.size(); ++i)
        exec(h, QStringLiteral("DROP TRIGGER temp.%1").arg(trigger(i)));
    auto schema = Internal::schema(m_db);
    for (int i = 0; i < m_rules.size(); ++i) {
        const Rule& r = m_rules[i];
        // Searches for rows where the rule is false. Under SQL logic NOT (Null) is Null, so an
        // empty field does not break "> 0".
        const jetsql::Translation t = jetsql::translateWithCriteria(QStringLiteral("SELECT * FROM ") + jetsql::quoteName(m_table),
                                                                    QStringLiteral("NOT (") + r.criteria + QLatin1Char(')'), *schema);
        const int from = topLevelFrom(t.sql);
        bool broken = false;
        if (from >= 0) {
            // The rowid is added to the select list just before FROM so that the outer query can
            // match it with the noted keys. Both arguments go into one arg() call, which leaves a
            // "%1" inside the translated SQL alone.
            Stmt s(h, QStringLiteral("SELECT 1 FROM (%1) WHERE \"datora.key\" IN (SELECT k FROM %2) LIMIT 1")
                          .arg(t.sql.left(from) + QStringLiteral(", rowid AS \"datora.key\" ") + t.sql.mid(from), keyTable(i)));
            broken = s.step();
        }
        // Runs after the block above has ended the SELECT; SQLite refuses to drop a table that is
        // still being read.
        exec(h, QStringLiteral("DROP TABLE temp.%1").arg(keyTable(i)));
        // The rule's own text wins over the standard message. Throwing here leaves m_made set, so
        // the destructor removes the key tables of the remaining rules.
        if (broken)
            failWith(DaoError(r.number, r.text.isEmpty() ? errorText(r.number, {r.rule, r.object}) : r.text));
    }
    m_made = false;
}

} // namespace dao
