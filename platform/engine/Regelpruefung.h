#pragma once
// Validation rules kept by UPDATE and INSERT statements, as a recordset keeps them when it
// writes a record: the rows a statement writes are noted while it runs (temporary triggers),
// and afterwards every rule of the fields it set, and the table's rule, is checked on them. A
// row that breaks one fails the statement with the rule's number (3317 field, 3316 table) and
// its text, and the statement's savepoint takes it back.
#include "DaoIntern.h"

namespace jetsql { struct Translation; }

namespace dao {

// A field's validation rule as a Jet SQL condition on the field: a rule that begins with an
// operator or a value ("> 0", "\"Frau\" Or \"Herr\"", "Is Null Or Like \"0*\"") has the field put
// before each of its operands; an operand that names its own left side stays as written.
QString fieldRuleCondition(const QString& field, const QString& rule);

class StatementRules {
public:
    StatementRules(Database& db, const jetsql::Translation& t);
    ~StatementRules();
    StatementRules(const StatementRules&) = delete;
    StatementRules& operator=(const StatementRules&) = delete;
    // Inside the statement's savepoint: before it runs, and after it ran (throws on a breach).
    void before();
    void after();

private:
    struct Rule {
        QString criteria, text, object, rule, column;  // column "" for the table's rule
        int number = 0;
    };
    Database& m_db;
    QString m_table;  // Jet name; "" when there is nothing to check
    bool m_insert = false;
    QList<Rule> m_rules;
    bool m_made = false;
};

} // namespace dao
