#pragma once
// Syntax tree of one Jet SQL statement (internal).
#include "JetSql.h"

#include <QString>
#include <memory>
#include <vector>

namespace jetsql::ast {

struct Select;

enum class ExprKind {
    Number,     // text = literal as written
    String,     // text = value
    Date,       // text = storage form ("YYYY-MM-DD[ HH:MM:SS]")
    Boolean,    // number = -1 / 0
    Null,
    Column,     // qualifier (may be empty), text = name
    Star,       // qualifier (may be empty)
    Unary,      // op: "-", "+", "NOT"
    Binary,     // args[0] op args[1]; AND and OR: args[0] op args[1] op ... (a whole chain); op: "+", "-", "*", "/", "\\", "MOD", "^", "&", "=", "<>", "<", "<=", ">", ">=", "AND", "OR", "XOR", "EQV", "IMP"
    Like,       // args[0] LIKE args[1]; negated
    Between,    // args[0] BETWEEN args[1] AND args[2]; negated
    InList,     // args[0] IN (args[1..]); negated
    InSelect,   // args[0] IN (sub); negated
    IsNull,     // args[0] IS [NOT] NULL; negated
    Exists,     // EXISTS (sub)
    SubSelect,  // scalar (sub)
    Function,   // text = name; args; distinct (Count(DISTINCT x)); star (Count(*))
};

struct Expr {
    Expr() = default;
    ~Expr();
    Expr(const Expr&) = delete;
    Expr& operator=(const Expr&) = delete;
    ExprKind kind;
    QString text;
    QString qualifier;
    QString op;
    double number = 0;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    int pos = 0;  // offset in the source text
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Select> sub;
};
using ExprPtr = std::unique_ptr<Expr>;

enum class JoinType { Inner, Left, Right, Cross };

struct TableRef {
    enum Kind { Table, Join, SubQuery } kind = Table;
    QString name;        // Table
    External external;   // Table: IN clause
    QString alias;
    std::unique_ptr<Select> sub;       // SubQuery
    JoinType joinType = JoinType::Inner;  // Join
    std::unique_ptr<TableRef> left, right;
    ExprPtr on;
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct SelectItem {
    ExprPtr expr;
    QString alias;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
};

struct Select {
    bool distinct = false;
    bool distinctRow = false;
    bool hasTop = false;
    double top = 0;
    bool topPercent = false;
    std::vector<SelectItem> items;
    bool hasInto = false;
    QString intoTable;
    External intoExternal;
    std::vector<TableRefPtr> from;  // comma list
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;
    // UNION [ALL] chain: the next select and whether ALL was given.
    std::unique_ptr<Select> unionNext;
    bool unionAll = false;
};

struct ParamDecl {
    QString name;
    int type = 0;
};

struct SetItem {
    ExprPtr target;  // a Column
    ExprPtr value;
};

struct Statement {
    StatementKind kind = StatementKind::Select;
    std::vector<ParamDecl> params;
    std::unique_ptr<Select> select;   // Select, SelectInto, Insert ... SELECT
    // INSERT INTO target [IN ...] [(columns)] SELECT / VALUES
    QString target;
    External targetExternal;
    std::vector<QString> insertColumns;
    std::vector<ExprPtr> values;
    // UPDATE tables SET ... WHERE / DELETE [x.*] FROM tables WHERE
    std::vector<TableRefPtr> tables;
    std::vector<SetItem> sets;
    ExprPtr where;
};

// Parses one statement; throws DaoError with Jet's syntax error numbers.
Statement parse(const QString& sql);
// Parses a lone expression (criteria); throws DaoError 3075.
ExprPtr parseExpression(const QString& text);

} // namespace jetsql::ast
