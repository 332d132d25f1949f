// Translation of the Jet SQL syntax tree into SQLite SQL.
#include "Ast.h"
#include "Internal.h"
#include "JetSql.h"
#include "JetWerte.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <functional>

namespace jetsql {
using namespace ast;

namespace {

bool isTextType(int t) { return t == dbText || t == dbMemo; }
// Boolean counts as a number here and Date does not. That is why toField lets a Boolean straight
// into a Double field but sends a date through jet_tofield.
bool isNumericType(int t) { return t == dbBoolean || t == dbByte || t == dbInteger || t == dbLong || t == dbCurrency || t == dbSingle || t == dbDouble; }

// Doubles inner quotes, so a"b is written "a""b" and the name cannot end early in the SQL text.
// The rest of the translator compares SQL texts of columns, so a name has to be written by this
// one function to be recognised again.
QString quoteIdent(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Serves date literals as well as texts, since dates are written into the SQL as quoted strings.
// An inner apostrophe is doubled so that it stays part of the value.
QString sqlString(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// One translated expression.
struct TExpr {
    QString sql;
    int type = 0;          // DaoType of the value; 0 unknown
    bool logical = false;  // SQLite truth value (1/0), not yet a Jet Boolean (-1/0)
    bool isNull = false;   // the literal Null
    // Set for the literal Null too, so isNull has to be looked at before number or text is used as
    // a value.
    bool isLiteral = false;
    double number = 0;     // numeric literal value
    QString text;          // string / date literal value
    // Passed up from operands to the expression around them. This is how select notices that
    // Sum(x) + 1 groups the rows although the statement has no GROUP BY.
    bool aggregate = false;
    // Filled by columnExpr for base tables alone. toField reads a non-empty srcField as a sign
    // that the value already has the storage form of a field.
    QString srcTable, srcField;  // plain column reference
    int size = 0;                // plain text column: its field size
    // sql is one flat chain "(x op y op ...)" of this kind ("+" texts, "+-" numbers) that a
    // further term of the same kind joins inside its parentheses.
    QString chain;
};

// One table, stored query or sub-select that a FROM clause brings in. tableSource fills it,
// findColumn searches it, and columnExpr turns its columns into SQL text.
struct Source {
    QString alias;      // name the statement uses for it (alias or table name)
    QString jetName;    // table or query name; empty for a sub-select
    QString sqlAlias;   // quoted name in the SQLite text
    QList<Column> columns;
    // Rows of such a source can be addressed as alias.rowid. DISTINCTROW and the key lists for
    // joined UPDATE and DELETE depend on that.
    bool base = false;  // a real table (not a sub-select or stored query)
    // Each column's SQL ("alias"."column") once it is first named, under the alias it was made for.
    mutable QList<QString> columnSql;
    mutable QString columnSqlAlias;
};

// The names one SELECT can see. Lookup climbs through parent, so a sub-select in an expression
// reads columns of the query around it, while a sub-select in FROM is given no parent and sees
// just its own sources.
struct Scope {
    std::vector<Source> sources;
    Scope* parent = nullptr;
    // select-list aliases, usable in WHERE, GROUP BY, HAVING and ORDER BY
    QList<QPair<QString, TExpr>> aliases;
};

struct Context;

// One object translates one statement, because parameters, base tables and join facts pile up in
// its members. run parses and declares the parameters, then select or action walks the tree.
// Expressions go through tx, which returns SQL text together with type and flags; the operator
// above reads those to decide how its operands must be converted before their texts are put
// together.
class Translator {
public:
    // Keeps a reference, so the schema must live as long as the translator.
    Translator(const Schema& schema) : m_schema(schema) {}

    Translation run(const QString& sql, const QString* criteria);
    QList<Parameter> params(const QString& sql);

private:
    const Schema& m_schema;
    // Index plus one is the number in the SQL's ?1, ?2 and so on. Entries may therefore be
    // appended but not moved or removed once a text has been built.
    QList<Parameter> m_params;
    QList<External> m_sourceExternals;
    QStringList m_baseTables;
    // Counts stored queries being expanded inside one another; tableSource gives up beyond 16,
    // which also ends a query that names itself.
    int m_queryDepth = 0;
    int m_selectDepth = 0;  // 1 while the outermost SELECT is translated
    QSet<QString>* m_usedSources = nullptr;  // while a select list is translated: the sources it reads
    // Shared by unnamed select items and unnamed sub-selects of the whole statement, so the
    // made-up names Ausdr1000, Ausdr1001 and so on do not repeat.
    int m_exprCounter = 1000;
    // Statement text from which fail cuts its excerpt. tableSource swaps it while a stored query
    // is expanded and puts it back afterwards.
    const QString* m_src = nullptr;

    // exprs runs parallel to columns. It is kept because columns reports an unknown type as text,
    // while action needs the real type 0 and the Null flag to pick the conversion for an INSERT.
    struct SelResult {
        QString sql;
        QList<ResultColumn> columns;
        QList<TExpr> exprs;
        // True when a result row does not stand for rows that can be traced by key: no FROM, a
        // source that is not a base table, grouping, DISTINCT or UNION.
        bool snapshot = false;
        bool orderBy = false;
    };

    using Bare = QList<QStringList>;
    static constexpr int kMaxExprDepth = 200;  // deeper is Jet's "too complex" (3360); small enough for any stack
    int m_exprDepth = 0;

    // expression context
    struct Ctx {
        Scope* scope = nullptr;
        // Off in WHERE, GROUP BY, ON and SET, where aggregate then throws 3096. On for the select
        // list and HAVING, and for ORDER BY once the query is known to be grouped.
        bool aggregatesAllowed = false;
        bool inAggregate = false;
        // Lets resolveColumn fall back on select-list aliases. The select list itself leaves it
        // off, so one item cannot refer to another by alias.
        bool useAliases = false;
        // Column refs outside aggregates (GROUP BY check): each with the expressions around it,
        // innermost first, so Year(Datum) passes where Year(Datum) is grouped.
        Bare* bareColumns = nullptr;
        int aliasDepth = 0;
    };

    // An explicit argument wins and becomes the message text. Otherwise the message shows the
    // statement from the node's position on, cut to 60 characters plus dots; without a node it
    // gets an empty text.
    [[noreturn]] void fail(int number, const Expr* at = nullptr, const QString& arg = {})
    {
        if (!arg.isEmpty()) throw makeError(number, {arg});
        QString ex;
        if (at && m_src) {
            ex = m_src->mid(at->pos).trimmed();
            if (ex.size() > 60) ex = ex.left(60) + QStringLiteral("...");
        }
        throw makeError(number, {ex});
    }

    // Returns the 1-based slot that SQLite's ?N expects. Names are compared without case, so [Von]
    // and [von] share a slot, and a known name keeps the type and the declared flag of its first
    // appearance.
    int paramSlot(const QString& name, int type, bool declared)
    {
        for (int i = 0; i < m_params.size(); ++i)
            if (m_params[i].name.compare(name, Qt::CaseInsensitive) == 0) return i + 1;
        m_params.push_back(Parameter{name, type, declared});
        return int(m_params.size());
    }
    // Passes over implicit parameters. A name that failed to resolve in one place can thus still
    // be found as a column in another scope, which would not happen if resolveColumn took it for a
    // parameter straight away.
    const Parameter* declaredParam(const QString& name) const
    {
        for (const Parameter& p : m_params)
            if (p.declared && p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
        return nullptr;
    }
    // An undeclared name gets type 0. unify lets type 0 meet any other type, and toField leaves
    // its conversion to jet_tofield when the statement runs.
    TExpr paramRef(const QString& name)
    {
        TExpr t;
        int type = 0;
        if (auto d = declaredParam(name)) type = d->type;
        const int slot = paramSlot(name, type, false);
        t.type = type;
        t.sql = QLatin1Char('?') + QString::number(slot);
        return t;
    }

    // ---- value forms -------------------------------------------------------------------
    // Jet value of an expression (a truth value becomes -1/0).
    static TExpr asValue(TExpr e)
    {
        // Negation turns SQLite's 1 into Jet's -1 and leaves 0 and NULL as they are. Since logical
        // is cleared, a second call changes nothing, so callers may apply it without checking
        // first.
        if (e.logical) {
            e.sql = QStringLiteral("(-(") + e.sql + QStringLiteral("))");
            e.logical = false;
            e.type = dbBoolean;
        }
        return e;
    }
    // A number for arithmetic: Currency unscaled, dates as OLE numbers.
    static QString num(const TExpr& e0)
    {
        // Currency is held times 10000, so 12.5 is stored as 125000. Dividing by 10000.0 instead
        // of 10000 keeps SQLite from using integer division, which would drop the decimals. Text
        // passes through unconverted; numArg takes care of it for operators.
        const TExpr e = asValue(e0);
        if (e.type == dbCurrency) {
            if (e.isLiteral) return e.sql;
            return QStringLiteral("(") + e.sql + QStringLiteral(" / 10000.0)");
        }
        if (e.type == dbDate) return QStringLiteral("jet_cdbl(") + e.sql + QStringLiteral(")");
        return e.sql;
    }
    // Text argument (Null stays Null).
    static QString txt(const TExpr& e0)
    {
        // The type goes along to jet_cstr because the bare number is ambiguous: 125000 means 12.5
        // as Currency but 125000 as Long. Values of unknown type are handed on as they are.
        const TExpr e = asValue(e0);
        if (isTextType(e.type) || e.type == 0) return e.sql;
        return QStringLiteral("jet_cstr(") + e.sql + QLatin1Char(',') + QString::number(e.type) + QLatin1Char(')');
    }
    // Date argument in storage form.
    static QString dat(const TExpr& e0)
    {
        const TExpr e = asValue(e0);
        if (e.type == dbDate) return e.sql;
        return QStringLiteral("jet_cdate(") + e.sql + QStringLiteral(")");
    }
    // Any value for a function that needs to know its type: (value, type)
    static QString typed(const TExpr& e0)
    {
        // Fills two arguments of the SQL call, not one, so the called function must expect the
        // type directly after the value.
        const TExpr e = asValue(e0);
        return e.sql + QLatin1Char(',') + QString::number(e.type);
    }
    // Value converted into the storage form of a field of `type` (SET, INSERT).
    QString toField(const TExpr& e0, int type, int size)
    {
        TExpr e = asValue(e0);
        if (e.isNull) return QStringLiteral("NULL");
        // A plain number meant for a Currency field is scaled while translating: 12.5 is written
        // as 125000. A number beyond the range fails here rather than when the statement runs.
        if (type == dbCurrency && e.isLiteral && isNumericType(e.type) && e.type != dbCurrency) return scaledLiteral(e.number);
        // Values that already are in the field's form go in as they are: a literal or a plain
        // field of the same kind, any whole number into a wider whole-number field, any number
        // but Currency into Double; computed whole numbers are range-checked.
        const bool trusted = e.isLiteral || !e.srcField.isEmpty();
        // Orders the whole-number types by width; 0 means not a whole number. A literal 5 is typed
        // Integer, rank 2, so it goes straight into an Integer or Long field, while for a Byte
        // field, rank 1, it takes the way through jet_tofield.
        auto rank = [](int t) { return t == dbByte ? 1 : t == dbInteger ? 2 : t == dbLong ? 3 : 0; };
        if (isTextType(type)) {
            // Direct only where the field sets no size. With a size the text falls through to
            // jet_tofield, which is given that size.
            if (isTextType(e.type) && size <= 0) return e.sql;
        } else if (type == dbDouble) {
            if (isNumericType(e.type) && e.type != dbCurrency) return e.sql;
        } else if (rank(type)) {
            if (trusted && rank(e.type) && rank(e.type) <= rank(type)) return e.sql;
        } else if (e.type == type) {
            return e.sql;  // Boolean, Currency, Single, Date, LongBinary
        }
        // Values of unknown type, undeclared parameters among them, end up here with type 0, so
        // their conversion is settled when the statement runs.
        return QStringLiteral("jet_tofield(") + e.sql + QLatin1Char(',') + QString::number(e.type) + QLatin1Char(',') + QString::number(type) + QLatin1Char(',') + QString::number(size) + QLatin1Char(')');
    }

    // A number literal in Currency's storage form; beyond Currency's range it is an overflow.
    static QString scaledLiteral(double v)
    {
        // Rounds to four decimals: 1.23456 becomes 12345.6 and then 12346. The bounds lie just
        // inside the range of a 64-bit integer, about 9.22e18, so the scaled value still fits one.
        const auto scaled = detail::wholeNumber(std::nearbyint(v * 10000.0), -9.2e18, 9.2e18);
        if (!scaled) throw makeError(3349);
        return QString::number(*scaled);
    }

    // ---- names -------------------------------------------------------------------------
    static std::optional<int> findColumn(const Source& s, const QString& name)
    {
        for (int i = 0; i < s.columns.size(); ++i)
            if (s.columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return std::nullopt;
    }
    TExpr columnExpr(const Source& s, int idx)
    {
        TExpr t;
        // Recorded under the quoted alias because select looks the sources up by sqlAlias when it
        // builds the DISTINCTROW keys.
        if (m_usedSources) m_usedSources->insert(s.sqlAlias);
        // A long filter names the same column again and again: its text is made once.
        if (s.columnSql.size() != s.columns.size() || s.columnSqlAlias != s.sqlAlias) {
            // The kept texts contain the alias, so a different alias or column count discards them
            // all. Entries start empty and are filled when a column is first named.
            s.columnSql = QList<QString>(s.columns.size());
            s.columnSqlAlias = s.sqlAlias;
        }
        QString& sql = s.columnSql[idx];
        if (sql.isEmpty()) sql = s.sqlAlias + QLatin1Char('.') + quoteIdent(s.columns[idx].name);
        t.sql = sql;
        t.type = s.columns[idx].type;
        t.size = s.columns[idx].size;
        // Columns of sub-selects and stored queries stay without a source field, so toField
        // range-checks their whole numbers like computed ones.
        if (s.base) { t.srcTable = s.jetName; t.srcField = s.columns[idx].name; }
        return t;
    }

    // Tries a declared parameter first, then the columns of the own scope, its aliases, and after
    // that the scopes further out. A column thus beats an alias of the same name, and an alias
    // beats a column of the outer query. What is found nowhere becomes an implicit parameter, so a
    // misspelt field name raises no error here but shows up in the parameter list.
    TExpr resolveColumn(const Expr& e, Ctx& c)
    {
        const QString full = e.qualifier.isEmpty() ? e.text : e.qualifier + QLatin1Char('.') + e.text;
        if (declaredParam(full)) return paramRef(full);
        for (Scope* sc = c.scope; sc; sc = sc->parent) {
            if (!e.qualifier.isEmpty()) {
                for (const Source& s : sc->sources) {
                    // The first source with this alias settles the search. If it lacks the column,
                    // the full name becomes a parameter; outer scopes are not asked. They are
                    // reached only when no source here has the alias.
                    if (s.alias.compare(e.qualifier, Qt::CaseInsensitive) != 0) continue;
                    if (auto i = findColumn(s, e.text)) {
                        TExpr t = columnExpr(s, *i);
                        // Columns of an outer scope are left out of the GROUP BY check: for the
                        // rows of the sub-select they do not change, so they need not be grouped
                        // there.
                        if (c.bareColumns && !c.inAggregate && sc == c.scope) c.bareColumns->append(QStringList{t.sql});
                        return t;
                    }
                    return paramRef(full);
                }
                continue;
            }
            const Source* found = nullptr;
            int idx = -1;
            for (const Source& s : sc->sources) {
                if (auto i = findColumn(s, e.text)) {
                    // The loop runs on after a hit so that a second source with the same column is
                    // noticed and reported as 3079. This holds within one scope; an inner scope
                    // simply hides the outer one.
                    if (found) fail(3079, &e, e.text);
                    found = &s;
                    idx = *i;
                }
            }
            if (found) {
                TExpr t = columnExpr(*found, idx);
                if (c.bareColumns && !c.inAggregate && sc == c.scope) c.bareColumns->append(QStringList{t.sql});
                return t;
            }
            if (c.useAliases && sc == c.scope && c.aliasDepth < 8) {
                for (const auto& a : sc->aliases)
                    if (a.first.compare(e.text, Qt::CaseInsensitive) == 0) {
                        TExpr t = a.second;
                        // An alias containing an aggregate adds nothing here, since its loose
                        // columns are checked together with the select item that defines it.
                        if (c.bareColumns && !c.inAggregate && !t.aggregate) c.bareColumns->append(QStringList{t.sql});
                        return t;
                    }
            }
        }
        return paramRef(full);
    }

    // ---- expressions -------------------------------------------------------------------
    TExpr literalNumber(double v, const QString& written)
    {
        TExpr t;
        t.isLiteral = true;
        t.number = v;
        // The written form decides the type, because 5 and 5.0 give the same double: 5 is an
        // Integer, 5.0 and 5E0 are Doubles.
        const bool integral = !written.contains(QLatin1Char('.')) && !written.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        // 32767 is Integer, 32768 is Long, and 2147483648 falls to the Double branch. The limits
        // look at the absolute value, so -32768 counts as Long too.
        if (integral && std::fabs(v) < 2147483648.0) { t.type = std::fabs(v) < 32768 ? dbInteger : dbLong; t.sql = QString::number(qint64(v)); }
        else {
            t.type = dbDouble;
            if (!std::isfinite(v)) throw makeError(3349);
            // Seventeen significant digits are enough to read the same double back, so the text
            // loses nothing.
            t.sql = QString::number(v, 'g', 17);
        }
        return t;
    }

    // Brings two operands of a comparison to one form; returns the collation suffix.
    QString unify(TExpr& a, TExpr& b, const Expr& at)
    {
        // Both operands are rewritten in place, so callers must read a.sql and b.sql after this
        // call. ta and tb keep the types from before any conversion; they decide below which side
        // has to follow the other.
        a = asValue(a);
        b = asValue(b);
        const int ta = a.type, tb = b.type;
        // Text against a number or a computed text against a date is refused with 3464. Type 0
        // goes with everything, since a parameter's or Null's type is not known yet.
        auto mismatch = [&](int x, int y) {
            if (x == 0 || y == 0) return false;
            if (isTextType(x) != isTextType(y)) return true;
            if (x == dbLongBinary || y == dbLongBinary) return x != y;
            return false;
        };
        // A date field against a text literal: the text is read as a date ('01.03.2004').
        auto dateLiteral = [&](TExpr& lit) {
            try {
                // The literal is converted once, while translating, so the comparison is between
                // two stored forms and needs no function call for each row. A text that is no date
                // throws DaoError, which is reported as 3464 with the comparison's place.
                const QString d = toStorage(lit.text, dbDate).toString();
                lit.sql = sqlString(d);
                lit.text = d;
                lit.type = dbDate;
            } catch (const DaoError&) {
                fail(3464, &at);
            }
        };
        if (ta == dbDate && isTextType(tb) && b.isLiteral) dateLiteral(b);
        else if (tb == dbDate && isTextType(ta) && a.isLiteral) dateLiteral(a);
        if (mismatch(a.type, b.type)) fail(3464, &at);
        // Currency is compared in its scaled form: against a Currency field the literal 12.5
        // becomes 125000, and the field itself stays a plain column. The literal Null is left
        // alone.
        auto scale = [&](TExpr& other) {
            if (other.type == dbCurrency || other.isNull) return;
            if (other.isLiteral) { other.sql = scaledLiteral(other.number); }
            else other.sql = QStringLiteral("jet_tofield(") + other.sql + QLatin1Char(',') + QString::number(other.type) + QStringLiteral(",5,0)");
            other.type = dbCurrency;
        };
        // The test for dbDate matters: a text literal that was already converted has the new type
        // while tb still says text, and without the test it would be wrapped in jet_cdate as well.
        auto toDate = [&](TExpr& other) {
            if (other.type == dbDate || other.isNull) return;
            other.sql = QStringLiteral("jet_cdate(") + other.sql + QLatin1Char(')');
            other.type = dbDate;
        };
        if (ta == dbCurrency && tb != dbCurrency) scale(b);
        else if (tb == dbCurrency && ta != dbCurrency) scale(a);
        else if (ta == dbDate && tb != dbDate) toDate(b);
        else if (tb == dbDate && ta != dbDate) toDate(a);
        // Two values of unknown type also get the collation, because they may turn out to be
        // texts. SQLite applies a collation just when both values are text, so numbers compare as
        // before.
        if (isTextType(a.type) || isTextType(b.type) || (a.type == 0 && b.type == 0))
            return QStringLiteral(" COLLATE JETDE");
        return {};
    }

    // Every expression node: bounded depth, and the node recorded around the columns it holds.
    TExpr tx(const Expr& e, Ctx& c)
    {
        // The destructor lowers the count on every way out, exceptions included, so sibling
        // expressions start from the same depth.
        struct Depth {
            int& d;
            explicit Depth(int& x) : d(x) { ++d; }
            ~Depth() { --d; }
        } depth(m_exprDepth);
        if (m_exprDepth > kMaxExprDepth) throw makeError(3360);
        // Columns appended after this mark were found inside the current node, so the node's text
        // belongs around exactly those.
        const qsizetype mark = c.bareColumns ? c.bareColumns->size() : 0;
        TExpr t = node(e, c);
        if (c.bareColumns && c.bareColumns->size() > mark) {
            // In Year(Datum) the column's list starts with the text of Datum and then gains the
            // text of the jet_year call. If that call is in GROUP BY, the check in select finds
            // it. A truth value is noted in its -1/0 form too, because GROUP BY texts are built
            // with asValue.
            const QString value = asValue(t).sql;
            for (qsizetype i = mark; i < c.bareColumns->size(); ++i) {
                QStringList& around = (*c.bareColumns)[i];
                // Bounds the list at about 64 texts, so a deeply nested expression does not store
                // a copy of its growing text for every level and column.
                if (around.size() < 64) {
                    around.append(t.sql);
                    if (value != t.sql) around.append(value);
                }
            }
        }
        return t;
    }

    // Operands go back through tx rather than straight to node, so that depth is counted and the
    // columns inside them are recorded.
    TExpr node(const Expr& e, Ctx& c)
    {
        switch (e.kind) {
        case ExprKind::Number: return literalNumber(e.number, e.text);
        case ExprKind::String: {
            TExpr t; t.sql = sqlString(e.text); t.type = dbText; t.isLiteral = true; t.text = e.text; return t;
        }
        case ExprKind::Date: {
            TExpr t; t.sql = sqlString(e.text); t.type = dbDate; t.isLiteral = true; t.text = e.text; return t;
        }
        case ExprKind::Boolean: {
            TExpr t; t.sql = QString::number(int(e.number)); t.type = dbBoolean; t.isLiteral = true; t.number = e.number; return t;
        }
        case ExprKind::Null: { TExpr t; t.sql = QStringLiteral("NULL"); t.isNull = true; t.isLiteral = true; return t; }
        case ExprKind::Column: return resolveColumn(e, c);
        // select expands a star in the select list itself, and Count(*) carries a flag instead, so
        // a star that gets here stands where it is not allowed.
        case ExprKind::Star: fail(3075, &e);
        case ExprKind::Unary: {
            TExpr a = tx(*e.args[0], c);
            TExpr t;
            t.aggregate = a.aggregate;
            if (e.op == QLatin1String("NOT")) {
                // A truth value takes SQL's NOT, which keeps NULL as NULL and leaves the result
                // usable as a condition without a comparison against 0.
                if (a.logical) {
                    t.sql = QStringLiteral("(NOT ") + a.sql + QLatin1Char(')');
                    t.logical = true;
                    return t;
                }
                // Not of a value is bitwise, as in Jet: Not True (-1) is False (0), Not 0 is -1.
                if (isTextType(a.type)) fail(3464, &e);
                // The bitwise complement works on whole numbers, hence jet_clng: Not 5 gives -6.
                // The result stays Boolean only for a Boolean operand.
                t.sql = QStringLiteral("(~ jet_clng(") + num(a) + QStringLiteral("))");
                t.type = a.type == dbBoolean ? dbBoolean : dbLong;
                return t;
            }
            if (isTextType(a.type)) fail(3464, &e);
            if (e.op == QLatin1String("-")) {
                // Negated in its scaled form, so no division is needed and the amount stays exact.
                if (a.type == dbCurrency) { a = asValue(a); t.sql = QStringLiteral("(- ") + a.sql + QLatin1Char(')'); t.type = dbCurrency; return t; }
                // The literal True has the text -1. Putting another minus in front would give two
                // dashes, which start a comment in SQL, so the sign is dropped and -True becomes
                // (1). A literal 5 becomes (-5) and remains a literal, so it can still be scaled
                // for Currency.
                if (a.isLiteral && !a.isNull) { TExpr l = literalNumber(-a.number, a.sql); l.sql = QStringLiteral("(") + (a.sql.startsWith(QLatin1Char('-')) ? a.sql.mid(1) : QStringLiteral("-") + a.sql) + QLatin1Char(')'); return l; }
                // The blank after the minus has the same purpose: an operand beginning with a
                // minus must not form two dashes with it.
                t.sql = QStringLiteral("(- ") + num(a) + QLatin1Char(')');
                t.type = a.type == dbDate ? dbDouble : (a.type == dbBoolean ? dbInteger : a.type);
                return t;
            }
            a = asValue(a);
            return a;
        }
        case ExprKind::Binary: return binary(e, c);
        case ExprKind::Like: {
            TExpr v = asValue(tx(*e.args[0], c));
            TExpr p = asValue(tx(*e.args[1], c));
            TExpr t;
            t.logical = true;
            t.aggregate = v.aggregate || p.aggregate;
            const QString notKw = e.negated ? QStringLiteral("NOT ") : QString();
            bool esc = false;
            std::optional<QString> fast;
            // SQLite's own LIKE is possible only for a pattern known now and a text operand. If
            // sqliteLikePattern returns nothing, the pattern cannot be expressed that way and
            // jet_like does the matching.
            if (p.isLiteral && p.type == dbText && isTextType(v.type)) fast = detail::sqliteLikePattern(p.text, esc);
            if (fast) {
                t.sql = QStringLiteral("(") + v.sql + QLatin1Char(' ') + notKw + QStringLiteral("LIKE ") + sqlString(*fast)
                      + (esc ? QStringLiteral(" ESCAPE '\\'") : QString()) + QLatin1Char(')');
            } else {
                t.sql = QStringLiteral("(") + notKw + QStringLiteral("jet_like(") + txt(p) + QLatin1Char(',') + typed(v) + QStringLiteral("))");
            }
            return t;
        }
        case ExprKind::Between: {
            TExpr v = tx(*e.args[0], c), lo = tx(*e.args[1], c), hi = tx(*e.args[2], c);
            // unify may rewrite its first operand, so the upper bound is matched against an
            // untouched copy instead of a value that was already converted for the lower bound.
            TExpr v2 = v;
            QString coll = unify(v, lo, e);
            QString coll2 = unify(v2, hi, e);
            TExpr t;
            t.logical = true;
            t.aggregate = v.aggregate || lo.aggregate || hi.aggregate;
            // v and v2 carry the same column; keep the form unify gave the first pair.
            if (coll.isEmpty()) coll = coll2;
            t.sql = QStringLiteral("(") + v.sql + coll + (e.negated ? QStringLiteral(" NOT") : QString()) + QStringLiteral(" BETWEEN ") + lo.sql + QStringLiteral(" AND ") + hi.sql + QLatin1Char(')');
            return t;
        }
        case ExprKind::InList: {
            TExpr v = tx(*e.args[0], c);
            QStringList items;
            QString coll;
            bool agg = v.aggregate;
            TExpr vForm = v;
            for (size_t i = 1; i < e.args.size(); ++i) {
                TExpr vi = v, x = tx(*e.args[i], c);
                const QString cl = unify(vi, x, e);
                if (!cl.isEmpty()) coll = cl;
                vForm = vi;
                items << x.sql;
                agg = agg || x.aggregate;
            }
            TExpr t;
            t.logical = true;
            t.aggregate = agg;
            // The collation stands after the left operand because SQLite's IN takes it from there;
            // BETWEEN is written the same way. A plain comparison may carry it as a suffix on the
            // right.
            t.sql = QStringLiteral("(") + vForm.sql + coll + (e.negated ? QStringLiteral(" NOT") : QString()) + QStringLiteral(" IN (") + items.join(QStringLiteral(", ")) + QStringLiteral("))");
            return t;
        }
        case ExprKind::InSelect: {
            TExpr v = asValue(tx(*e.args[0], c));
            // The current scope becomes the parent, so the sub-select may use columns of the query
            // around it.
            SelResult r = select(*e.sub, c.scope);
            if (r.columns.size() != 1) fail(3306, &e);
            // A made-up operand with the type of the sub-select's column lets unify check the
            // types and choose the collation. Its text x does not reach the SQL.
            TExpr sv; sv.type = r.columns[0].type; sv.sql = QStringLiteral("x");
            QString coll = unify(v, sv, e);
            TExpr t;
            t.logical = true;
            t.aggregate = v.aggregate;
            t.sql = QStringLiteral("(") + v.sql + coll + (e.negated ? QStringLiteral(" NOT") : QString()) + QStringLiteral(" IN (") + r.sql + QStringLiteral("))");
            return t;
        }
        case ExprKind::IsNull: {
            TExpr v = asValue(tx(*e.args[0], c));
            TExpr t;
            t.logical = true;
            t.aggregate = v.aggregate;
            t.sql = QStringLiteral("(") + v.sql + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
            return t;
        }
        case ExprKind::Exists: {
            SelResult r = select(*e.sub, c.scope);
            TExpr t;
            t.logical = true;
            t.sql = QStringLiteral("(EXISTS (") + r.sql + QStringLiteral("))");
            return t;
        }
        case ExprKind::SubSelect: {
            SelResult r = select(*e.sub, c.scope);
            // A sub-select used as a value must have exactly one column; SQLite itself takes the
            // first row, and no row gives NULL.
            if (r.columns.size() != 1) fail(3306, &e);
            TExpr t;
            t.type = r.columns[0].type;
            t.sql = QStringLiteral("(") + r.sql + QLatin1Char(')');
            return t;
        }
        case ExprKind::Function: return function(e, c);
        }
        fail(3075, &e);
    }

    static bool sameChain(const QString& op, const QString& other)
    {
        // & goes with & alone, while + and - mix freely. Any other operator is false even against
        // itself, and binary uses that to send such operators straight to combine.
        if (op == QLatin1String("&")) return other == op;
        return (op == QLatin1String("+") || op == QLatin1String("-")) && (other == QLatin1String("+") || other == QLatin1String("-"));
    }

    TExpr binary(const Expr& e, Ctx& c)
    {
        const QString& op = e.op;
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) return chain(e, c);
        if (!sameChain(op, op)) return combine(e, tx(*e.args[0], c), tx(*e.args[1], c));
        // A chain of & (or of + and -) is a left-deep tree as long as the chain: its terms are
        // taken in a loop, so only real nesting counts towards "too complex".
        std::vector<const Expr*> links;
        // Walks down the left side collecting links of the same kind. Depth is not counted on the
        // way, so a + b + c with a thousand terms costs one level, while parentheses on the right
        // still nest.
        const Expr* left = &e;
        while (left->kind == ExprKind::Binary && left->args.size() == 2 && sameChain(op, left->op)) {
            links.push_back(left);
            left = left->args[0].get();
        }
        if (op == QLatin1String("&")) {
            // Every part is text and never Null: joined as a balanced tree of flat groups.
            TExpr t;
            t.type = dbText;
            QStringList parts;
            auto add = [&](const Expr& x) {
                const TExpr v = asValue(tx(x, c));
                t.aggregate = t.aggregate || v.aggregate;
                parts << concatPart(v);
            };
            add(*left);
            // The links were collected from the end of the chain, so the reverse walk restores the
            // written order of the parts.
            for (auto it = links.rbegin(); it != links.rend(); ++it) add(*(*it)->args[1]);
            // Joining texts is associative, which allows the parts to be regrouped. The + and -
            // chain below must keep its order from left to right.
            t.sql = balanced(parts, 0, parts.size(), QStringLiteral(" || "));
            return t;
        }
        TExpr acc = tx(*left, c);
        // For a - b + c the links are + and then -. Walked in reverse they give a - b first and
        // then + c, so types and scaling are settled step by step, as the reading order demands.
        for (auto it = links.rbegin(); it != links.rend(); ++it)
            acc = combine(**it, std::move(acc), tx(*(*it)->args[1], c));
        return acc;
    }

    static QString concatPart(const TExpr& x)
    {
        // SQLite's || yields NULL as soon as one part is NULL, so each part is turned into text
        // that cannot be NULL: an empty string for the literal, coalesce for texts. Other types go
        // to jet_text together with their type.
        if (x.isNull) return QStringLiteral("''");
        if (isTextType(x.type)) return QStringLiteral("coalesce(") + x.sql + QStringLiteral(", '')");
        return QStringLiteral("jet_text(") + x.sql + QLatin1Char(',') + QString::number(x.type) + QLatin1Char(')');
    }
    // Terms [from, to) of an associative operator: flat groups of 32 in a balanced tree, so
    // SQLite's parser and expression depth hold thousands of terms.
    static QString balanced(const QStringList& terms, qsizetype from, qsizetype to, const QString& joiner)
    {
        constexpr qsizetype kFlat = 32;
        // A hundred terms are split into 50 and 50 and then into four groups of 25, two levels of
        // nesting instead of ninety-nine. The terms keep their order.
        if (to - from <= kFlat) return QStringLiteral("(") + terms.mid(from, to - from).join(joiner) + QLatin1Char(')');
        const qsizetype mid = from + (to - from) / 2;
        return QStringLiteral("(") + balanced(terms, from, mid, joiner) + joiner + balanced(terms, mid, to, joiner) + QLatin1Char(')');
    }

    // The term `next` joined to a flat chain `a` of the same kind, or a new chain of the two.
    static QString joined(const TExpr& a, const QString& kind, const QString& left, const QString& op, const QString& next)
    {
        // Drops the closing parenthesis and goes on writing: (a + b) with - c becomes (a + b - c).
        // Comparing left with a.sql makes sure the operand was not wrapped on the way. A Currency
        // sum that meets a Double has been divided by 10000.0, so its text differs and a new pair
        // of parentheses starts.
        if (a.chain == kind && left == a.sql) return a.sql.chopped(1) + QLatin1Char(' ') + op + QLatin1Char(' ') + next + QLatin1Char(')');
        return QStringLiteral("(") + left + QLatin1Char(' ') + op + QLatin1Char(' ') + next + QLatin1Char(')');
    }
    static bool isWholeType(int t) { return t == dbBoolean || t == dbByte || t == dbInteger || t == dbLong; }
    // A whole number in Currency's storage form (scaled by 10000).
    static QString scaledWhole(const TExpr& x)
    {
        // The whole number 3 becomes 30000, which can be added to a stored amount directly.
        if (x.isLiteral) return scaledLiteral(x.number);
        return QStringLiteral("(") + x.sql + QStringLiteral(" * 10000)");
    }

    TExpr combine(const Expr& e, TExpr a, TExpr b)
    {
        const QString& op = e.op;
        TExpr t;
        t.aggregate = a.aggregate || b.aggregate;
        // A value counts as true when it is not 0, and NULL stays NULL through the comparison.
        auto cond = [](const TExpr& x) { return x.logical ? x.sql : QStringLiteral("(") + x.sql + QStringLiteral(" <> 0)"); };
        if (op == QLatin1String("XOR") || op == QLatin1String("EQV") || op == QLatin1String("IMP")) {
            t.logical = true;
            // Both sides must be reduced to 1 or 0 before they are compared: -1 and 5 are both
            // true, yet as numbers they differ and XOR would come out wrong.
            const QString x = cond(a), y = cond(b);
            if (op == QLatin1String("XOR")) t.sql = QStringLiteral("(") + x + QStringLiteral(" <> ") + y + QLatin1Char(')');
            else if (op == QLatin1String("EQV")) t.sql = QStringLiteral("(") + x + QStringLiteral(" = ") + y + QLatin1Char(')');
            else t.sql = QStringLiteral("((NOT ") + x + QStringLiteral(") OR ") + y + QLatin1Char(')');
            return t;
        }
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String("<=")
            || op == QLatin1String(">") || op == QLatin1String(">=")) {
            // Has to run before the text is put together, as it may rewrite either operand.
            const QString coll = unify(a, b, e);
            t.logical = true;
            t.sql = QStringLiteral("(") + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql + coll + QLatin1Char(')');
            return t;
        }
        a = asValue(a);
        b = asValue(b);
        // The result keeps type 0, so it goes with whatever it meets further up. The & operator
        // does not come this way and treats Null as an empty text.
        if (a.isNull || b.isNull) { t.sql = QStringLiteral("NULL"); t.isNull = true; return t; }
        // Two texts are concatenated, but unlike & a NULL on either side makes the whole NULL.
        // With one text and one number the code goes on to arithmetic, where numArg converts the
        // text.
        if (op == QLatin1String("+") && (isTextType(a.type) && isTextType(b.type))) {
            t.type = dbText;
            t.sql = joined(a, QStringLiteral("+"), a.sql, QStringLiteral("||"), b.sql);
            t.chain = QStringLiteral("+");
            return t;
        }
        if (a.type == dbLongBinary || b.type == dbLongBinary) fail(3464, &e);
        if (op == QLatin1String("+") || op == QLatin1String("-")) {
            const bool sub = op == QLatin1String("-");
            // The difference between two dates is a Double, a number of days with the time of day
            // as its fraction.
            if (a.type == dbDate && b.type == dbDate && sub) {
                t.type = dbDouble;
                t.sql = QStringLiteral("(jet_cdbl(") + a.sql + QStringLiteral(") - jet_cdbl(") + b.sql + QStringLiteral("))");
                return t;
            }
            if (a.type == dbDate || b.type == dbDate) {
                // The date may stand on either side of a plus. If both are dates, the first is
                // taken as the date and num turns the second into its OLE number.
                const TExpr& d = a.type == dbDate ? a : b;
                const TExpr& n = a.type == dbDate ? b : a;
                // A number minus a date has no meaning; date minus date was dealt with above.
                if (sub && b.type == dbDate) fail(3464, &e);
                t.type = dbDate;
                t.sql = QStringLiteral("jet_dateplus(") + d.sql + QLatin1Char(',') + (sub ? QStringLiteral("-(") + num(n) + QLatin1Char(')') : num(n)) + QLatin1Char(')');
                return t;
            }
            t.chain = QStringLiteral("+-");
            // Currency with Currency or a whole number stays Currency, exact in its scaled form.
            if (isCurrencyWith(a, b) || isCurrencyWith(b, a)) {
                // Both operands are brought to the scaled form: 12.50 plus 3 is 125000 + 30000 =
                // 155000, that is 15.50, worked out in whole numbers without rounding.
                t.type = dbCurrency;
                t.sql = joined(a, t.chain, scaledOperand(a), op, scaledOperand(b));
                return t;
            }
            t.type = resultType(a, b);
            // Currency that meets a Single or Double lands here. numArg divides it back first, so
            // the two sides are never added on different scales.
            t.sql = joined(a, t.chain, numArg(a), op, numArg(b));
            return t;
        }
        if (op == QLatin1String("*")) {
            if (isCurrencyWith(a, b) || isCurrencyWith(b, a)) {
                t.type = dbCurrency;
                // Two scaled factors carry the scale twice, so one has to be divided out: 2.5 *
                // 1.5 is 25000 * 15000 / 10000.0 = 37500, that is 3.75. The rounding brings the
                // result back to a whole stored number. Times a plain whole number nothing needs
                // correcting: 25000 * 3 = 75000 is 7.5.
                if (a.type == dbCurrency && b.type == dbCurrency)
                    t.sql = QStringLiteral("CAST(round(") + a.sql + QStringLiteral(" * ") + b.sql + QStringLiteral(" / 10000.0) AS INTEGER)");
                else
                    t.sql = QStringLiteral("(") + a.sql + QStringLiteral(" * ") + b.sql + QLatin1Char(')');
                return t;
            }
            t.type = resultType(a, b);
            t.sql = QStringLiteral("(") + numArg(a) + QStringLiteral(" * ") + numArg(b) + QLatin1Char(')');
            return t;
        }
        const char* fn = nullptr;
        // Division and power give Double; integer division and MOD give Long. An operator matching
        // none of the four leaves fn null and ends in 3075.
        int rt = dbDouble;
        if (op == QLatin1String("/")) fn = "jet_div";
        else if (op == QLatin1String("\\")) { fn = "jet_intdiv"; rt = dbLong; }
        else if (op == QLatin1String("MOD")) { fn = "jet_mod"; rt = dbLong; }
        else if (op == QLatin1String("^")) fn = "jet_pow";
        if (!fn) fail(3075, &e);
        t.type = rt;
        t.sql = QLatin1String(fn) + QLatin1Char('(') + numArg(a) + QLatin1Char(',') + numArg(b) + QLatin1Char(')');
        return t;
    }

    // Makes the operand usable beside AND and OR; a NULL value stays NULL instead of becoming
    // false.
    static QString truth(const TExpr& x) { return x.logical ? x.sql : QStringLiteral("(") + x.sql + QStringLiteral(" <> 0)"); }
    static bool isValueTerm(const Expr& e)
    {
        // Null is missing on purpose of the rule, not by type: a test against Null has to stay a
        // comparison that yields NULL. Columns, parameters and anything computed are no values
        // either, so they keep their own comparison.
        return e.kind == ExprKind::Number || e.kind == ExprKind::String || e.kind == ExprKind::Date || e.kind == ExprKind::Boolean;
    }

    // A chain of ANDs or ORs. Equality tests of one expression against values in an OR chain
    // become one IN list; the terms are joined flat, and a long chain as a balanced tree of
    // parentheses, so SQLite's parser and expression depth hold thousands of terms.
    TExpr chain(const Expr& e, Ctx& c)
    {
        const bool isOr = e.op == QLatin1String("OR");
        TExpr t;
        t.logical = true;
        QStringList terms;
        // term is the place of the group's first test in terms. The finished IN list goes there,
        // so the order of the conditions is kept.
        struct InGroup { QString left, collation; QStringList values; qsizetype term; };
        std::vector<InGroup> groups;
        QHash<QString, size_t> groupOf;
        for (const auto& arg : e.args) {
            const Expr& a = *arg;
            const bool equality = isOr && a.kind == ExprKind::Binary && a.op == QLatin1String("=") && a.args.size() == 2;
            const Expr* valueSide = nullptr;
            const Expr* otherSide = nullptr;
            // The value may stand on either side, so 1 = Nr and Nr = 1 fall into the same group.
            // Two values or none leave both pointers null, and the term is translated like any
            // other.
            if (equality && isValueTerm(*a.args[1]) && !isValueTerm(*a.args[0])) { otherSide = a.args[0].get(); valueSide = a.args[1].get(); }
            else if (equality && isValueTerm(*a.args[0]) && !isValueTerm(*a.args[1])) { otherSide = a.args[1].get(); valueSide = a.args[0].get(); }
            if (valueSide) {
                const qsizetype mark = c.bareColumns ? c.bareColumns->size() : 0;
                TExpr x = tx(*otherSide, c), v = tx(*valueSide, c);
                // Runs for each test by itself, so every value in a list has been brought to the
                // form of the left side before it is collected.
                const QString coll = unify(x, v, a);
                if (!x.aggregate && !x.isNull && !v.isNull) {
                    // tx noted the left side before unify had its turn. The form unify made of it
                    // is added here, so it can match a GROUP BY text as well.
                    if (c.bareColumns)
                        for (qsizetype i = mark; i < c.bareColumns->size(); ++i) (*c.bareColumns)[i].append(x.sql);
                    // The separator keeps the expression and its collation apart within the key.
                    // Tests with the same expression but a different collation get groups of their
                    // own, because one IN list can have only one collation.
                    const QString key = x.sql + QChar(0x1f) + coll;
                    auto it = groupOf.constFind(key);
                    if (it == groupOf.constEnd()) {
                        groupOf.insert(key, groups.size());
                        groups.push_back({x.sql, coll, {v.sql}, terms.size()});
                        terms << QString();  // filled in below
                    } else {
                        groups[*it].values << v.sql;
                    }
                    continue;
                }
                t.aggregate = t.aggregate || x.aggregate;
                // Reached by a test with an aggregate or Null, which is written out as a plain
                // comparison and not merged into a list.
                terms << QStringLiteral("(") + x.sql + QStringLiteral(" = ") + v.sql + coll + QLatin1Char(')');
                continue;
            }
            TExpr x = tx(a, c);
            t.aggregate = t.aggregate || x.aggregate;
            // The literal Null is written bare, as comparing it with 0 would add nothing.
            terms << (x.isNull ? QStringLiteral("NULL") : truth(x));
        }
        // The groups can be written only now that every value has been collected. Ort = 'A' OR Nr
        // = 1 OR Ort = 'B' becomes Ort IN ('A', 'B') OR Nr = 1, with the collation after Ort; a
        // group of one value stays a plain equality.
        for (const InGroup& g : groups) {
            if (g.values.size() == 1)
                terms[g.term] = QStringLiteral("(") + g.left + QStringLiteral(" = ") + g.values.first() + g.collation + QLatin1Char(')');
            else
                terms[g.term] = QStringLiteral("(") + g.left + g.collation + QStringLiteral(" IN (") + g.values.join(QStringLiteral(", ")) + QStringLiteral("))");
        }
        // An OR chain may have shrunk to a single IN list, which needs no further parentheses.
        t.sql = terms.size() == 1 ? terms.first() : balanced(terms, 0, terms.size(), isOr ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
        return t;
    }

    // Arithmetic operand: text operands are converted (Jet converts "12" + 1 to 13).
    static QString numArg(const TExpr& x)
    {
        if (isTextType(x.type)) return QStringLiteral("jet_cdbl(") + x.sql + QLatin1Char(')');
        return num(x);
    }
    // A computed Currency value (scaled) met by Currency or a whole number.
    static bool isCurrencyWith(const TExpr& cur, const TExpr& other)
    {
        // Decides whether a result can stay Currency. A Double such as the literal 0.5 does not
        // qualify, so Currency plus 0.5 is worked out in Double. Callers try both orders of the
        // operands.
        return cur.type == dbCurrency && !cur.isLiteral && ((other.type == dbCurrency && !other.isLiteral) || isWholeType(other.type));
    }
    // Valid only after isCurrencyWith has agreed, since whatever is not Currency is taken for a
    // whole number here.
    static QString scaledOperand(const TExpr& x) { return x.type == dbCurrency ? x.sql : scaledWhole(x); }
    static int resultType(const TExpr& a, const TExpr& b)
    {
        // The wider operand sets the type. Byte plus Byte gives Integer, as Boolean, Byte and
        // Integer share the lowest rank; Currency, dates, texts and unknown types have the highest
        // and give Double.
        auto rank = [](int t) {
            switch (t) {
            case dbBoolean: case dbByte: case dbInteger: return 1;
            case dbLong: return 2;
            case dbSingle: return 3;
            default: return 4;
            }
        };
        const int r = std::max(rank(a.type), rank(b.type));
        return r == 1 ? dbInteger : r == 2 ? dbLong : r == 3 ? dbSingle : dbDouble;
    }

    TExpr function(const Expr& e, Ctx& c);
    TExpr aggregate(const Expr& e, Ctx& c, const QString& name);

public:
    // unionPart: a later part of a UNION, whose ORDER BY belongs to the whole union.
    SelResult select(const Select& s, Scope* parent, bool unionPart = false);
private:
    void addSource(Scope& sc, const TableRef& t, QString& sql);
    QString fromClause(Scope& sc, const std::vector<TableRefPtr>& from);
    QString joinSql(Scope& sc, const TableRef& t);
    Source tableSource(const TableRef& t, QString& fromSql);
    void describeJoins(const Scope& sc, const std::vector<TableRefPtr>& from);
    QList<Translation::JoinedTable> m_joinedTables;
    QList<Translation::JoinEquality> m_joinEqualities;
    bool m_outerJoin = false;
    QString expandStar(const Expr& e, Scope& sc, QList<TExpr>& out, QStringList& names);
    // Declarations go before the implicit parameters; those of a stored query met later go
    // behind, since the slots handed out so far must stay where they are.
    void declare(const std::vector<ParamDecl>& ps)
    {
        // run calls this before anything is translated, so the PARAMETERS of the statement itself
        // take the first slots in the order they are written.
        for (const auto& p : ps) {
            // A name already in use keeps its slot and the form it was used in.
            bool known = false;
            for (const Parameter& q : m_params)
                if (q.name.compare(p.name, Qt::CaseInsensitive) == 0) known = true;
            if (!known) m_params.push_back(Parameter{p.name, p.type, true});
        }
    }
    Translation action(Statement& st);
    QString conditionSql(const Expr& e, Ctx& c)
    {
        // Returns text that can stand after WHERE, ON or HAVING. A plain value such as a Boolean
        // field becomes a comparison with 0, because Jet's true is -1 and other numbers count as
        // true too.
        TExpr t = tx(e, c);
        if (t.isNull) return QStringLiteral("NULL");
        return t.logical ? t.sql : QStringLiteral("(") + t.sql + QStringLiteral(" <> 0)");
    }
};

// ---- functions ---------------------------------------------------------------------------

struct FuncSpec {
    const char* name;
    const char* sql;
    int minArgs, maxArgs;
    // Needs one letter for each argument up to maxArgs, because function reads argKinds[i] for
    // every argument given. DATEADD has snd: a text, a number and a date.
    const char* argKinds;  // per argument: s text, n number, d date, v value with its type, a raw
    int result;            // DaoType; -1 = type of the first argument
};

// Calls that need nothing but converted arguments. Names must be upper case and without a trailing
// dollar sign, since function brings the name into that form before it searches. Functions that
// write SQL of their own, such as IIf, Nz or Switch, are handled before this table is reached.
const FuncSpec kFunctions[] = {
    {"TRIM", "jet_trim", 1, 1, "s", dbText},
    {"LTRIM", "jet_ltrim", 1, 1, "s", dbText},
    {"RTRIM", "jet_rtrim", 1, 1, "s", dbText},
    {"UCASE", "jet_ucase", 1, 1, "s", dbText},
    {"LCASE", "jet_lcase", 1, 1, "s", dbText},
    {"LEFT", "jet_left", 2, 2, "sn", dbText},
    {"RIGHT", "jet_right", 2, 2, "sn", dbText},
    {"MID", "jet_mid", 2, 3, "snn", dbText},
    {"LEN", "jet_len", 1, 1, "s", dbLong},
    {"SPACE", "jet_space", 1, 1, "n", dbText},
    {"STRING", "jet_string", 2, 2, "na", dbText},
    {"REPLACE", "jet_replace", 3, 3, "sss", dbText},
    {"STRREVERSE", "jet_strreverse", 1, 1, "s", dbText},
    {"STRCOMP", "jet_strcomp", 2, 3, "ssn", dbInteger},
    {"ASC", "jet_asc", 1, 1, "s", dbInteger},
    {"CHR", "jet_chr", 1, 1, "n", dbText},
    {"VAL", "jet_val", 1, 1, "s", dbDouble},
    {"STR", "jet_str", 1, 1, "n", dbText},
    {"HEX", "jet_hex", 1, 1, "n", dbText},
    {"CSTR", "jet_cstr", 1, 1, "v", dbText},
    {"CINT", "jet_cint", 1, 1, "v", dbInteger},
    {"CLNG", "jet_clng", 1, 1, "v", dbLong},
    {"CBYTE", "jet_cbyte", 1, 1, "v", dbByte},
    {"CSNG", "jet_csng", 1, 1, "v", dbSingle},
    {"CDBL", "jet_cdbl", 1, 1, "v", dbDouble},
    {"CCUR", "jet_ccur", 1, 1, "v", dbCurrency},
    {"CBOOL", "jet_cbool", 1, 1, "v", dbBoolean},
    {"CDATE", "jet_cdate", 1, 1, "v", dbDate},
    {"CVDATE", "jet_cdate", 1, 1, "v", dbDate},
    {"DATEVALUE", "jet_datevalue", 1, 1, "v", dbDate},
    {"TIMEVALUE", "jet_timevalue", 1, 1, "v", dbDate},
    {"DATE", "jet_date", 0, 0, "", dbDate},
    {"NOW", "jet_now", 0, 0, "", dbDate},
    {"TIME", "jet_time", 0, 0, "", dbDate},
    {"YEAR", "jet_year", 1, 1, "d", dbInteger},
    {"MONTH", "jet_month", 1, 1, "d", dbInteger},
    {"DAY", "jet_day", 1, 1, "d", dbInteger},
    {"HOUR", "jet_hour", 1, 1, "d", dbInteger},
    {"MINUTE", "jet_minute", 1, 1, "d", dbInteger},
    {"SECOND", "jet_second", 1, 1, "d", dbInteger},
    {"WEEKDAY", "jet_weekday", 1, 2, "dn", dbInteger},
    {"DATESERIAL", "jet_dateserial", 3, 3, "nnn", dbDate},
    {"TIMESERIAL", "jet_timeserial", 3, 3, "nnn", dbDate},
    {"DATEADD", "jet_dateadd", 3, 3, "snd", dbDate},
    {"DATEDIFF", "jet_datediff", 3, 5, "sddnn", dbLong},
    {"DATEPART", "jet_datepart", 2, 4, "sdnn", dbInteger},
    {"FORMAT", "jet_format", 1, 2, "vs", dbText},
    {"INT", "jet_int", 1, 1, "n", dbDouble},
    {"FIX", "jet_fix", 1, 1, "n", dbDouble},
    {"ABS", "jet_abs", 1, 1, "n", dbDouble},
    {"SGN", "jet_sgn", 1, 1, "n", dbInteger},
    {"SQR", "jet_sqr", 1, 1, "n", dbDouble},
    {"EXP", "jet_exp", 1, 1, "n", dbDouble},
    {"LOG", "jet_log", 1, 1, "n", dbDouble},
    {"SIN", "jet_sin", 1, 1, "n", dbDouble},
    {"COS", "jet_cos", 1, 1, "n", dbDouble},
    {"TAN", "jet_tan", 1, 1, "n", dbDouble},
    {"ATN", "jet_atn", 1, 1, "n", dbDouble},
    {"ROUND", "jet_round", 1, 2, "nn", dbDouble},
    {"RND", "jet_rnd", 0, 1, "n", dbSingle},
};

TExpr Translator::function(const Expr& e, Ctx& c)
{
    QString name = e.text.toUpper();
    // Left$ and Left are the same function here, so the table holds each name once.
    if (name.endsWith(QLatin1Char('$'))) name.chop(1);
    static const QSet<QString> aggregates = {
        QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("COUNT"), QStringLiteral("MIN"), QStringLiteral("MAX"),
        QStringLiteral("FIRST"), QStringLiteral("LAST"), QStringLiteral("STDEV"), QStringLiteral("STDEVP"),
        QStringLiteral("VAR"), QStringLiteral("VARP"),
    };
    if (aggregates.contains(name)) return aggregate(e, c, name);
    // A star or DISTINCT has a meaning only inside aggregates, which have already branched off.
    if (e.star || e.distinct) fail(3075, &e);
    const int n = int(e.args.size());
    // Translates the argument anew with each call. Parameters keep their slot when this happens
    // twice, as paramSlot finds the name again.
    auto arg = [&](int i) { return tx(*e.args[i], c); };
    TExpr t;
    if (name == QLatin1String("IIF")) {
        if (n != 3) fail(3075, &e);
        TExpr cnd = arg(0), a = asValue(arg(1)), b = asValue(arg(2));
        // A NULL condition matches no WHEN in SQLite, so IIf then gives its third argument.
        const QString cs = cnd.logical ? cnd.sql : QStringLiteral("(") + cnd.sql + QStringLiteral(" <> 0)");
        // A Null branch takes on the type of the other one. Two different types give 0, unless
        // both are numbers, which the next step settles.
        int type = a.isNull ? b.type : (b.isNull ? a.type : (a.type == b.type ? a.type : 0));
        QString as = a.sql, bs = b.sql;
        if (type == 0 && !a.isNull && !b.isNull) {
            // Mixed types: bring Currency and dates into plain values.
            if (isNumericType(a.type) && isNumericType(b.type)) { as = num(a); bs = num(b); type = dbDouble; }
        }
        t.type = type;
        t.aggregate = cnd.aggregate || a.aggregate || b.aggregate;
        t.sql = QStringLiteral("(CASE WHEN ") + cs + QStringLiteral(" THEN ") + as + QStringLiteral(" ELSE ") + bs + QStringLiteral(" END)");
        return t;
    }
    if (name == QLatin1String("ISNULL")) {
        if (n != 1) fail(3075, &e);
        TExpr a = asValue(arg(0));
        t.logical = true;
        t.aggregate = a.aggregate;
        t.sql = QStringLiteral("(") + a.sql + QStringLiteral(" IS NULL)");
        return t;
    }
    if (name == QLatin1String("ISNUMERIC") || name == QLatin1String("ISDATE")) {
        if (n != 1) fail(3075, &e);
        TExpr a = asValue(arg(0));
        t.type = dbBoolean;
        t.sql = (name == QLatin1String("ISDATE") ? QStringLiteral("jet_isdate(") : QStringLiteral("jet_isnumeric(")) + typed(a) + QLatin1Char(')');
        return t;
    }
    if (name == QLatin1String("NZ")) {
        if (n < 1 || n > 2) fail(3075, &e);
        TExpr a = asValue(arg(0));
        t.aggregate = a.aggregate;
        if (n == 2) {
            TExpr b = asValue(arg(1));
            t.aggregate = t.aggregate || b.aggregate;
            // Both values of the coalesce must share one form. With equal types they already do.
            // For a text replacement the first value is made text, and otherwise num is applied:
            // Nz(Preis, 0) on a Currency field divides the stored amount back and gives Double.
            if (a.type == b.type || b.isNull) { t.type = a.type; t.sql = QStringLiteral("coalesce(") + a.sql + QStringLiteral(", ") + b.sql + QLatin1Char(')'); }
            else if (isTextType(b.type)) { t.type = dbText; t.sql = QStringLiteral("coalesce(") + txt(a) + QStringLiteral(", ") + b.sql + QLatin1Char(')'); }
            else { t.type = isNumericType(a.type) || a.type == 0 ? resultType(a, b) : a.type; t.sql = QStringLiteral("coalesce(") + (a.type == dbDate ? a.sql : num(a)) + QStringLiteral(", ") + num(b) + QLatin1Char(')'); if (a.type == dbDate) t.type = 0; }
        } else {
            t.type = a.type;
            // Without a second argument, texts and values of unknown type become an empty string
            // and the others 0. For Currency this 0 needs no scaling.
            const bool textual = isTextType(a.type) || a.type == 0;
            t.sql = QStringLiteral("coalesce(") + a.sql + (textual ? QStringLiteral(", '')") : QStringLiteral(", 0)"));
        }
        return t;
    }
    if (name == QLatin1String("INSTR")) {
        if (n < 2 || n > 4) fail(3075, &e);
        QStringList parts;
        // jet_instr is given four arguments in every case. The two-argument form has no start
        // position, so 1 is put in front, and a missing fourth argument becomes 1 too.
        if (n == 2) parts << QStringLiteral("1") << txt(arg(0)) << txt(arg(1)) << QStringLiteral("1");
        else {
            parts << num(arg(0)) << txt(arg(1)) << txt(arg(2));
            parts << (n == 4 ? num(arg(3)) : QStringLiteral("1"));
        }
        t.type = dbLong;
        t.sql = QStringLiteral("jet_instr(") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        return t;
    }
    if (name == QLatin1String("SWITCH")) {
        // Conditions and values come in pairs, so an odd count is an error. If no condition holds,
        // the CASE has no ELSE and gives NULL.
        if (n < 2 || n % 2) fail(3075, &e);
        QString s = QStringLiteral("(CASE");
        int type = -1;
        for (int i = 0; i < n; i += 2) {
            TExpr cnd = arg(i), v = asValue(arg(i + 1));
            s += QStringLiteral(" WHEN ") + (cnd.logical ? cnd.sql : QStringLiteral("(") + cnd.sql + QStringLiteral(" <> 0)")) + QStringLiteral(" THEN ") + v.sql;
            // -1 means that no value has been seen yet. The first non-Null value sets the type,
            // and one of a different type turns it to 0, where it stays.
            if (!v.isNull) type = type == -1 || type == v.type ? v.type : 0;
        }
        t.sql = s + QStringLiteral(" END)");
        t.type = type < 0 ? 0 : type;
        return t;
    }
    if (name == QLatin1String("CHOOSE")) {
        if (n < 2) fail(3075, &e);
        QString s = QStringLiteral("(CASE jet_fix(") + num(arg(0)) + QLatin1Char(')');
        // The choices are counted from 1. An index with no matching WHEN gives NULL, and the type
        // remains 0, since the choices may differ.
        for (int i = 1; i < n; ++i) s += QStringLiteral(" WHEN ") + QString::number(i) + QStringLiteral(" THEN ") + asValue(arg(i)).sql;
        t.sql = s + QStringLiteral(" END)");
        return t;
    }
    for (const FuncSpec& f : kFunctions) {
        if (name != QLatin1String(f.name)) continue;
        if (n < f.minArgs || n > f.maxArgs) fail(3075, &e);
        QStringList parts;
        for (int i = 0; i < n; ++i) {
            TExpr a = arg(i);
            t.aggregate = t.aggregate || a.aggregate;
            switch (f.argKinds[i]) {
            case 's': parts << txt(a); break;
            // A text literal where a number belongs is refused while translating. A text column is
            // let through as it is, so the SQL function has to deal with it.
            case 'n': if (isTextType(a.type) && a.isLiteral) fail(3464, &e); parts << num(a); break;
            case 'd': parts << dat(a); break;
            case 'v': parts << typed(a); break;
            default: parts << asValue(a).sql; break;
            }
        }
        t.type = f.result;
        t.sql = QLatin1String(f.sql) + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        // The table says Double, but these three keep Byte, Integer and Long. Currency does come
        // out as Double, because num has divided the argument back.
        if (name == QLatin1String("INT") || name == QLatin1String("FIX") || name == QLatin1String("ABS")) {
            TExpr a0 = asValue(arg(0));
            if (a0.type == dbByte || a0.type == dbInteger || a0.type == dbLong) t.type = a0.type;
        }
        return t;
    }
    // No entry matched, so the name is unknown and is given in error 3085 as it was written.
    fail(3085, nullptr, e.text);
}

TExpr Translator::aggregate(const Expr& e, Ctx& c, const QString& name)
{
    if (!c.aggregatesAllowed) fail(3096, nullptr, e.text);
    // An aggregate inside another one is refused; inner, below, sets the flag that this test
    // reads.
    if (c.inAggregate) fail(3075, &e);
    TExpr t;
    t.aggregate = true;
    if (name == QLatin1String("COUNT") && e.star) {
        t.type = dbLong;
        t.sql = QStringLiteral("count(*)");
        return t;
    }
    if (e.args.size() != 1 || e.star) fail(3075, &e);
    // Works on a copy, so inAggregate does not leak to the expressions next to this one. With it
    // set, resolveColumn does not record columns as bare, and that is why Sum(x) needs no x in
    // GROUP BY.
    Ctx inner = c;
    inner.inAggregate = true;
    TExpr a = asValue(tx(*e.args[0], inner));
    const QString dist = e.distinct ? QStringLiteral("DISTINCT ") : QString();
    if (name == QLatin1String("COUNT")) { t.type = dbLong; t.sql = QStringLiteral("count(") + dist + a.sql + QLatin1Char(')'); return t; }
    if (name == QLatin1String("SUM")) {
        // Texts and dates have to become numbers before they can be added, and their sum is a
        // Double.
        if (isTextType(a.type) || a.type == dbDate) { t.type = dbDouble; t.sql = QStringLiteral("sum(") + dist + QStringLiteral("jet_cdbl(") + a.sql + QStringLiteral("))"); return t; }
        // Currency is summed in its scaled whole form and remains Currency, which avoids rounding.
        // Sums of Boolean, Byte, Integer and Long are Long.
        t.type = a.type == dbCurrency ? dbCurrency : (a.type == dbSingle || a.type == dbDouble || a.type == 0 ? dbDouble : dbLong);
        t.sql = QStringLiteral("sum(") + dist + a.sql + QLatin1Char(')');
        return t;
    }
    if (name == QLatin1String("MIN") || name == QLatin1String("MAX")) {
        t.type = a.type;
        // The collation goes inside the call, so that the smallest or largest text is chosen by
        // German order and not by byte values.
        const QString coll = isTextType(a.type) ? QStringLiteral(" COLLATE JETDE") : QString();
        t.sql = name.toLower() + QLatin1Char('(') + dist + a.sql + coll + QLatin1Char(')');
        return t;
    }
    if (name == QLatin1String("FIRST") || name == QLatin1String("LAST")) {
        t.type = a.type;
        t.sql = QStringLiteral("jet_") + name.toLower() + QLatin1Char('(') + a.sql + QLatin1Char(')');
        return t;
    }
    // The remaining aggregates work on num: an average over stored Currency amounts would be 10000
    // times too large, and a variance would be off by the square of that.
    t.type = dbDouble;
    if (name == QLatin1String("AVG")) { t.sql = QStringLiteral("avg(") + dist + num(a) + QLatin1Char(')'); return t; }
    t.sql = QStringLiteral("jet_") + name.toLower() + QLatin1Char('(') + num(a) + QLatin1Char(')');
    return t;
}

// ---- FROM --------------------------------------------------------------------------------

Source Translator::tableSource(const TableRef& t, QString& fromSql)
{
    Source s;
    s.alias = t.alias.isEmpty() ? t.name : t.alias;
    s.sqlAlias = quoteIdent(s.alias);
    if (t.kind == TableRef::SubQuery) {
        if (t.alias.isEmpty()) s.alias.clear();
        // Passing no parent keeps a sub-select in FROM from seeing the tables beside it, which
        // matches what SQLite allows there.
        SelResult r = select(*t.sub, nullptr);
        // The name is made up after the sub-select has been translated, so unnamed items inside it
        // take the lower numbers.
        if (s.alias.isEmpty()) s.alias = QStringLiteral("Ausdr%1").arg(m_exprCounter++);
        s.sqlAlias = quoteIdent(s.alias);
        for (const auto& col : r.columns) s.columns.push_back(Column{col.name, col.type, 0});
        fromSql = QStringLiteral("(") + r.sql + QStringLiteral(") AS ") + s.sqlAlias;
        return s;
    }
    s.jetName = t.name;
    if (t.external.present) m_sourceExternals.push_back(t.external);
    auto info = m_schema.findTable(t.name, t.external.present ? &t.external : nullptr);
    if (!info) throw makeError(3078, {t.name});
    // A stored query without a SQLite name is expanded from its text. With a name it is read like
    // a table below but is not marked as base, since its rows have no key of their own.
    if (info->isQuery && info->sqliteName.isEmpty()) {
        // Sixteen nested queries are allowed. The next one fails with 3078, and this also ends a
        // circle of queries that name each other.
        if (++m_queryDepth > 16) throw makeError(3078, {t.name});
        const QString* saved = m_src;
        Statement inner = parse(info->querySql);
        if (inner.kind != StatementKind::Select) throw makeError(3078, {t.name});
        // The positions in the inner tree refer to the query's own text, so fail has to quote from
        // there until the outer text is put back.
        m_src = &info->querySql;
        declare(inner.params);
        SelResult r = select(*inner.select, nullptr);
        m_src = saved;
        --m_queryDepth;
        for (const auto& col : r.columns) s.columns.push_back(Column{col.name, col.type, 0});
        fromSql = QStringLiteral("(") + r.sql + QStringLiteral(") AS ") + s.sqlAlias;
        return s;
    }
    s.columns = info->columns;
    s.base = !info->isQuery;
    // The depth is 1 for the outermost SELECT and 0 for UPDATE and DELETE, which call this
    // directly. Tables inside nested selects are not listed, and a table joined to itself is
    // listed once.
    if (s.base && m_selectDepth <= 1 && !m_baseTables.contains(t.name, Qt::CaseInsensitive)) m_baseTables << t.name;
    fromSql = info->sqliteName + QStringLiteral(" AS ") + s.sqlAlias;
    return s;
}

QString Translator::joinSql(Scope& sc, const TableRef& t)
{
    if (t.kind != TableRef::Join) {
        QString sql;
        Source s = tableSource(t, sql);
        // Two sources with the same alias would make every qualified name ambiguous, so 3131 is
        // thrown. The comparison ignores case.
        for (const Source& o : sc.sources)
            if (o.alias.compare(s.alias, Qt::CaseInsensitive) == 0) throw makeError(3131, {s.alias});
        sc.sources.push_back(s);
        return sql;
    }
    // Both sides must be translated before the ON condition, because they put their sources into
    // the scope in which its columns are looked up.
    const QString l = joinSql(sc, *t.left);
    const QString r = joinSql(sc, *t.right);
    Ctx c;
    c.scope = &sc;
    const QString on = conditionSql(*t.on, c);
    const char* kw = t.joinType == JoinType::Left ? " LEFT JOIN " : t.joinType == JoinType::Right ? " RIGHT JOIN " : " INNER JOIN ";
    // The parentheses keep the nesting of the joins as the statement wrote it, also where outer
    // joins make the order matter.
    return QStringLiteral("(") + l + QLatin1String(kw) + r + QStringLiteral(" ON ") + on + QLatin1Char(')');
}

QString Translator::fromClause(Scope& sc, const std::vector<TableRefPtr>& from)
{
    QStringList parts;
    // Goes from left to right and fixes the order of the sources in the scope. action relies on it
    // when it uses the index of its target table in a second scope built here.
    for (const auto& t : from) parts << joinSql(sc, *t);
    return parts.join(QStringLiteral(", "));
}

// The outermost select over a join of base tables: its tables and the equalities of its inner
// joins, from which the engine finds the table each row of the result is a row of.
void Translator::describeJoins(const Scope& sc, const std::vector<TableRefPtr>& from)
{
    // Just one join tree qualifies; a single table or a comma list leaves the join facts empty.
    if (from.size() != 1 || from.front()->kind != TableRef::Join) return;
    std::vector<const Expr*> ons;
    std::function<void(const TableRef&)> walk = [&](const TableRef& t) {
        if (t.kind != TableRef::Join) return;
        if (t.joinType == JoinType::Left || t.joinType == JoinType::Right) m_outerJoin = true;
        walk(*t.left);
        walk(*t.right);
        if (t.on) ons.push_back(t.on.get());
    };
    walk(*from.front());
    for (const Source& src : sc.sources)
        if (!src.base) return;
    // Kept in the order of the scope, because the equalities below name their tables by index into
    // this list.
    for (const Source& src : sc.sources) m_joinedTables.push_back({src.jetName, src.sqlAlias});
    // The table and field a column names; nothing when it is not a plain column or ambiguous.
    auto owner = [&](const Expr& e) -> std::optional<std::pair<int, QString>> {
        // A computed side, a literal or a parameter gives no result, so B.Typ = 1 adds no
        // equality.
        if (e.kind != ExprKind::Column) return std::nullopt;
        std::optional<std::pair<int, QString>> found;
        for (int i = 0; i < int(sc.sources.size()); ++i) {
            const Source& src = sc.sources[size_t(i)];
            if (!e.qualifier.isEmpty() && src.alias.compare(e.qualifier, Qt::CaseInsensitive) != 0) continue;
            if (auto col = findColumn(src, e.text)) {
                if (found) return std::nullopt;
                found = std::make_pair(i, src.columns[*col].name);
            }
        }
        return found;
    };
    std::function<void(const Expr&)> equalities = [&](const Expr& e) {
        if (e.kind != ExprKind::Binary) return;
        // Descends through AND alone. An equality under OR need not hold for a row, so nothing may
        // be concluded from it.
        if (e.op == QLatin1String("AND")) {
            for (const auto& a : e.args) equalities(*a);
            return;
        }
        if (e.op != QLatin1String("=") || e.args.size() != 2) return;
        const auto l = owner(*e.args[0]);
        const auto r = owner(*e.args[1]);
        // For ON A.Id = B.AId AND B.Typ = 1 a single entry results: table 0 with Id and table 1
        // with AId. Two columns of the same table say nothing about the join and are skipped.
        if (l && r && l->first != r->first) m_joinEqualities.push_back({l->first, r->first, l->second, r->second});
    };
    for (const Expr* on : ons) equalities(*on);
}

// ---- SELECT ------------------------------------------------------------------------------

Translator::SelResult Translator::select(const Select& s, Scope* parent, bool unionPart)
{
    SelResult r;
    Scope sc;
    sc.parent = parent;
    // Lets tableSource and describeJoins tell the outermost SELECT from nested ones. The count
    // falls again when the function is left by an exception.
    struct DepthCount {
        int& d;
        explicit DepthCount(int& x) : d(x) { ++d; }
        ~DepthCount() { --d; }
    } depth(m_selectDepth);
    QString from;
    // Comes first, since the select list, star included, needs the sources. Without FROM there is
    // no row behind the result.
    if (!s.from.empty()) from = fromClause(sc, s.from);
    else r.snapshot = true;
    // Needs the sources that fromClause has filled in. Nested selects and parts of a union are
    // left out, as their rows are not the rows of the result.
    if (m_selectDepth == 1 && !unionPart && !s.unionNext) describeJoins(sc, s.from);
    // Rows of a sub-select or a stored query in FROM have no key of their own.
    for (const Source& src : sc.sources)
        if (!src.base) r.snapshot = true;

    bool grouped = !s.groupBy.empty();
    // Select list, with * expanded.
    QList<TExpr> items;
    QStringList names;
    QList<Bare> bare;
    QList<const Expr*> itemExprs;
    QSet<QString> usedSources;
    // Sub-selects in the select list run through this function too and set a list of their own, so
    // the outer one is saved and put back after the items.
    QSet<QString>* savedUsed = m_usedSources;
    m_usedSources = &usedSources;
    for (const SelectItem& it : s.items) {
        if (it.expr->kind == ExprKind::Star) {
            const QString& q = it.expr->qualifier;
            bool any = false;
            for (const Source& src : sc.sources) {
                if (!q.isEmpty() && src.alias.compare(q, Qt::CaseInsensitive) != 0) continue;
                any = true;
                for (int i = 0; i < src.columns.size(); ++i) {
                    items << columnExpr(src, i);
                    names << src.columns[i].name;
                    // Columns from a star count as bare, so SELECT * together with GROUP BY is
                    // checked like a list of named fields.
                    bare << Bare{QStringList{items.last().sql}};
                    itemExprs << it.expr.get();
                }
            }
            // No source matched: a star without any FROM gives 3141, an unknown alias before the
            // star gives 3078.
            if (!any) {
                if (q.isEmpty()) throw makeError(3141);
                throw makeError(3078, {q});
            }
            continue;
        }
        Ctx c;
        c.scope = &sc;
        c.aggregatesAllowed = true;
        Bare b;
        c.bareColumns = &b;
        TExpr t = asValue(tx(*it.expr, c));
        // One aggregate is enough to group the query even without GROUP BY; the remaining bare
        // columns are then checked against an empty group list.
        if (t.aggregate) grouped = true;
        items << t;
        bare << b;
        itemExprs << it.expr.get();
        if (!it.alias.isEmpty()) names << it.alias;
        else if (it.expr->kind == ExprKind::Column) names << it.expr->text;
        else names << QStringLiteral("Ausdr%1").arg(m_exprCounter++);
        if (!it.alias.isEmpty()) sc.aliases.push_back({it.alias, t});
    }
    m_usedSources = savedUsed;
    // Duplicate plain names (A.Name, B.Name) are named after their table, as Jet does.
    for (int i = 0; i < names.size(); ++i) {
        for (int j = 0; j < names.size(); ++j) {
            if (i == j || names[i].compare(names[j], Qt::CaseInsensitive) != 0) continue;
            if (!items[i].srcTable.isEmpty() && s.items.size() > 0) {
                const QString tab = items[i].sql.section(QLatin1Char('.'), 0, 0);
                QString alias = tab.mid(1, tab.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
                names[i] = alias + QLatin1Char('.') + names[i];
            }
        }
    }

    QString where;
    if (s.where) {
        Ctx c;
        c.scope = &sc;
        // An alias is replaced by the SQL of its expression, so a condition on it repeats the
        // expression and does not depend on SQLite knowing the name at that point.
        c.useAliases = true;
        where = conditionSql(*s.where, c);
    }
    // Texts are grouped by their German sort key: the same groups, in the same order, as
    // under the collation, but SQLite sorts the keys by plain byte comparison (about twice as
    // fast as calling the collation for every comparison).
    QStringList groupSql;
    // Holds the same terms without jet_sortkey. The check below compares them with texts from the
    // select list, where no sort key is wrapped around the column.
    QStringList groupPlain;
    for (const auto& g : s.groupBy) {
        Ctx c;
        c.scope = &sc;
        c.useAliases = true;
        TExpr t = asValue(tx(*g, c));
        if (t.aggregate) fail(3075, g.get());
        // A constant forms no groups, and SQLite would read a bare whole number in GROUP BY as the
        // position of a result column.
        if (t.isLiteral) continue;
        groupSql << (isTextType(t.type) ? QStringLiteral("jet_sortkey(%1)").arg(t.sql) : t.sql);
        groupPlain << t.sql;
    }
    QString having;
    Bare havingBare;
    if (s.having) {
        Ctx c;
        c.scope = &sc;
        c.aggregatesAllowed = true;
        c.useAliases = true;
        c.bareColumns = &havingBare;
        TExpr t = tx(*s.having, c);
        having = t.logical ? t.sql : QStringLiteral("(") + t.sql + QStringLiteral(" <> 0)");
        // HAVING groups the rows even without GROUP BY or aggregates.
        grouped = true;
    }
    QStringList orderSql;
    Bare orderBare;
    for (const auto& o : s.orderBy) {
        // The last part of a union leaves its ORDER BY to the first part. A middle part does
        // translate its own and is then refused with 3319 below.
        if (unionPart && !s.unionNext) break;
        Ctx c;
        c.scope = &sc;
        c.aggregatesAllowed = grouped;
        c.useAliases = true;
        c.bareColumns = &orderBare;
        TExpr t = asValue(tx(*o.expr, c));
        // Left out for the same reason as in GROUP BY: ORDER BY 1 would sort by the first column
        // instead of by a constant.
        if (t.isLiteral) continue;
        orderSql << t.sql + (isTextType(t.type) ? QStringLiteral(" COLLATE JETDE") : QString()) + (o.desc ? QStringLiteral(" DESC") : QString());
    }
    if (grouped) {
        auto check = [&](const Bare& cols, const QString& whole) {
            // An item that is a group term as a whole passes at once. Otherwise each bare column
            // needs a GROUP BY text among itself and the expressions around it.
            if (groupPlain.contains(whole)) return;
            for (const QStringList& col : cols) {
                bool grouped = false;
                for (const QString& around : col) grouped = grouped || groupPlain.contains(around);
                if (!grouped) {
                    // The message names the field without quotes, T.Feld instead of the quoted SQL
                    // form.
                    QString shown = col.first();
                    shown.remove(QLatin1Char('"'));
                    throw makeError(3122, {shown});
                }
            }
        };
        for (int i = 0; i < items.size(); ++i) check(bare[i], items[i].sql);
        check(havingBare, QString());
        check(orderBare, QString());
        r.snapshot = true;
    }
    if (s.distinct) {
        r.snapshot = true;
        // ORDER BY with DISTINCT must name selected fields.
        for (const auto& col : orderBare) {
            bool in = false;
            // The sort term passes when one of the texts around its column is a selected item, so
            // a computed item may be sorted by as well.
            for (const TExpr& it : items) if (col.contains(it.sql)) in = true;
            if (!in) throw makeError(3093);
        }
    }

    // DISTINCTROW over a join: each row of the tables whose fields are shown comes once.
    if (s.distinctRow && !s.distinct && !grouped && sc.sources.size() > 1) {
        // Grouping by the rowids of the shown tables removes the repeats: with K joined to B and
        // only K.Name selected, GROUP BY "K".rowid returns a K row with three B rows once. SQLite
        // accepts selected columns that are not in GROUP BY, which this needs.
        QStringList keys;
        bool keyed = true;
        for (const Source& src : sc.sources) {
            if (!usedSources.contains(src.sqlAlias)) continue;
            // A shown source that is not a base table has no rowid to group by, and then the rows
            // are left as they are.
            keyed = keyed && src.base;
            keys << src.sqlAlias + QStringLiteral(".rowid");
        }
        // If every table is shown, the combinations of rowids differ anyway and grouping would
        // change nothing.
        if (keyed && !keys.isEmpty() && keys.size() < qsizetype(sc.sources.size())) {
            groupSql = keys;
            r.snapshot = true;
        }
    }

    // Assemble.
    QString sql = QStringLiteral("SELECT ");
    if (s.distinct) sql += QStringLiteral("DISTINCT ");
    QStringList cols;
    for (int i = 0; i < items.size(); ++i) {
        QString colSql = items[i].sql;
        // DISTINCT and UNION compare texts as Jet does (case-insensitive, German order).
        if ((s.distinct || s.unionNext || unionPart) && isTextType(items[i].type)) colSql += QStringLiteral(" COLLATE JETDE");
        cols << colSql + QStringLiteral(" AS ") + quoteIdent(names[i]);
        ResultColumn rc;
        rc.name = names[i];
        // Callers get a definite type, so unknown and Null columns are reported as text; r.exprs
        // still has the unknown type.
        rc.type = items[i].type == 0 ? dbText : items[i].type;
        if (items[i].isNull) rc.type = dbText;
        rc.sourceTable = items[i].srcTable;
        rc.sourceField = items[i].srcField;
        rc.size = items[i].size;
        r.columns << rc;
        r.exprs << items[i];
    }
    if (cols.isEmpty()) throw makeError(3141);
    sql += cols.join(QStringLiteral(", "));
    // Kept as separate pieces because the row count for TOP PERCENT repeats them without the ORDER
    // BY.
    const QString fromPart = from.isEmpty() ? QString() : QStringLiteral(" FROM ") + from;
    const QString wherePart = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    sql += fromPart + wherePart;
    if (!groupSql.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groupSql.join(QStringLiteral(", "));
    if (!having.isEmpty()) sql += QStringLiteral(" HAVING ") + having;

    if (s.unionNext) {
        // Sorting or TOP in any part that has another one after it would apply to that part alone,
        // which is refused with 3319.
        if (!orderSql.isEmpty() || s.hasTop) throw makeError(3319);
        // The ORDER BY after the last part sorts the whole union by the names of the first part.
        const Select* last = s.unionNext.get();
        while (last->unionNext) last = last->unionNext.get();
        // The call translates the remaining parts in turn, so next.sql already holds the rest of
        // the union. Each call compares its own column count with that of the part after it.
        SelResult next = select(*s.unionNext, parent, true);
        if (next.columns.size() != r.columns.size()) throw makeError(3307);
        sql += (s.unionAll ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ")) + next.sql;
        if (!last->orderBy.empty()) {
            // The sort terms see a single source, the result of the union, with the names and
            // types of the first part. Table aliases of the parts are unknown here.
            Scope us;
            Source src;
            src.alias = QStringLiteral("u");
            src.sqlAlias = QStringLiteral("u");
            for (const auto& col : r.columns) src.columns.push_back(Column{col.name, col.type, 0});
            us.sources.push_back(src);
            QStringList terms;
            for (const auto& o : last->orderBy) {
                Ctx c;
                c.scope = &us;
                TExpr t = asValue(tx(*o.expr, c));
                if (t.isLiteral) continue;
                terms << t.sql + (isTextType(t.type) ? QStringLiteral(" COLLATE JETDE") : QString()) + (o.desc ? QStringLiteral(" DESC") : QString());
            }
            if (!terms.isEmpty()) {
                // SQLite wants the ORDER BY terms of a union to match its result columns. Wrapped
                // as a sub-select, the union can be sorted by expressions and with the German
                // collation.
                sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") AS u ORDER BY ") + terms.join(QStringLiteral(", "));
                r.orderBy = true;
            }
        }
        r.snapshot = true;
        r.sql = sql;
        return r;
    }
    if (!orderSql.isEmpty()) { sql += QStringLiteral(" ORDER BY ") + orderSql.join(QStringLiteral(", ")); r.orderBy = true; }
    if (s.hasTop) {
        if (s.topPercent) {
            if (s.top < 0 || s.top > 100) throw makeError(3141);
            // Jet rounds a percentage of the rows up.
            QString countSql = QStringLiteral("SELECT count(*) FROM (SELECT ") + (s.distinct ? QStringLiteral("DISTINCT ") : QString())
                             + cols.join(QStringLiteral(", ")) + fromPart + wherePart
                             + (groupSql.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + groupSql.join(QStringLiteral(", ")))
                             + (having.isEmpty() ? QString() : QStringLiteral(" HAVING ") + having) + QLatin1Char(')');
            // TOP 50 PERCENT of 7 rows gives ceil(7 * 50 / 100.0) = ceil(3.5) = 4. The cast is
            // needed because LIMIT takes a whole number.
            sql += QStringLiteral(" LIMIT (SELECT CAST(ceil(n * ") + QString::number(s.top, 'g', 17) + QStringLiteral(" / 100.0) AS INTEGER) FROM (SELECT (")
                 + countSql + QStringLiteral(") AS n))");
        } else {
            // Where wholeNumber gives no value, the largest 64-bit number stands in, and the LIMIT
            // then cuts nothing off.
            sql += QStringLiteral(" LIMIT ") + QString::number(detail::wholeNumber(s.top, 0, 9e18).value_or(std::numeric_limits<qint64>::max()));
        }
    }
    r.sql = sql;
    return r;
}

// ---- actions -----------------------------------------------------------------------------

Translation Translator::action(Statement& st)
{
    Translation tr;
    tr.kind = st.kind;
    if (st.kind == StatementKind::Insert) {
        tr.targetTable = st.target;
        tr.targetExternal = st.targetExternal;
        auto info = m_schema.findTable(st.target, st.targetExternal.present ? &st.targetExternal : nullptr);
        if (!info) throw makeError(3078, {st.target});
        // Rows can be inserted into real tables only; a stored query is refused with 3326.
        if (info->isQuery) throw makeError(3326, {st.target});
        auto targetCol = [&](const QString& n) -> const Column& {
            for (const Column& c : info->columns)
                if (c.name.compare(n, Qt::CaseInsensitive) == 0) return c;
            throw makeError(3127, {n});
        };
        QList<Column> targets;
        for (const QString& n : st.insertColumns) targets << targetCol(n);
        QStringList valueSql;
        QString body;
        if (st.select) {
            SelResult r = select(*st.select, nullptr);
            if (targets.isEmpty()) {
                // Jet appends by name.
                for (const auto& col : r.columns) targets << targetCol(col.name);
            }
            if (targets.size() != r.columns.size()) throw makeError(3346);
            QStringList inner;
            for (int i = 0; i < r.columns.size(); ++i) {
                TExpr v;
                // The value is read from the sub-select s by its result name. v is neither a
                // literal nor a plain field, so toField has its whole numbers range-checked by
                // jet_tofield instead of passing them on.
                v.sql = QStringLiteral("s.") + quoteIdent(r.columns[i].name);
                v.type = r.exprs[i].type;
                v.isNull = r.exprs[i].isNull;
                inner << toField(v, targets[i].type, targets[i].size);
            }
            body = QStringLiteral(" SELECT ") + inner.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + r.sql + QStringLiteral(") AS s");
        } else {
            // Without a column list the values go to the fields in the order of the table, so
            // there must be exactly as many of them.
            if (targets.isEmpty()) for (const Column& c : info->columns) targets << c;
            if (int(st.values.size()) != targets.size()) throw makeError(3346);
            // The scope is empty, so a name in VALUES cannot be a column and becomes a parameter.
            Scope sc;
            QStringList vals;
            for (size_t i = 0; i < st.values.size(); ++i) {
                Ctx c;
                c.scope = &sc;
                vals << toField(tx(*st.values[i], c), targets[int(i)].type, targets[int(i)].size);
            }
            body = QStringLiteral(" VALUES (") + vals.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        QStringList names;
        for (const Column& c : targets) names << quoteIdent(c.name);
        tr.sql = QStringLiteral("INSERT INTO ") + info->sqliteName + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')') + body;
        return tr;
    }

    // UPDATE and DELETE: the target is the only table, or (DELETE) the one named before FROM.
    Scope sc;
    // Lists the tables from left to right. sc.sources and tableSql are filled in the same order,
    // so one index fits all three.
    std::vector<const TableRef*> flat;
    std::vector<const Expr*> ons;
    bool outer = false;
    std::function<void(const TableRef&)> walk = [&](const TableRef& t) {
        if (t.kind == TableRef::Join) {
            walk(*t.left);
            walk(*t.right);
            if (t.joinType != JoinType::Inner) outer = true;
            ons.push_back(t.on.get());
        } else flat.push_back(&t);
    };
    for (const auto& t : st.tables) walk(*t);
    const int err = st.kind == StatementKind::Update ? 3144 : 3128;
    for (const TableRef* t : flat) if (t->kind != TableRef::Table) throw makeError(err, {});
    QStringList tableSql;
    for (size_t i = 0; i < flat.size(); ++i) {
        QString sql;
        Source s = tableSource(*flat[i], sql);
        // Writing and the key lists need rowids, so every table of the statement has to be a real
        // one, not just the target.
        if (!s.base) throw makeError(3326, {flat[i]->name});
        sc.sources.push_back(s);
        tableSql << sql;
    }
    // The table written to: for DELETE the one named before FROM (or the only one), for
    // UPDATE the owner of the first field in SET.
    qsizetype targetIdx = -1;
    auto ownerOf = [&](const Expr& tg) -> std::pair<qsizetype, int> {
        std::pair<qsizetype, int> found{-1, -1};
        for (qsizetype i = 0; i < qsizetype(sc.sources.size()); ++i) {
            const Source& s = sc.sources[size_t(i)];
            if (!tg.qualifier.isEmpty() && s.alias.compare(tg.qualifier, Qt::CaseInsensitive) != 0) continue;
            if (auto col = findColumn(s, tg.text)) {
                // An unqualified field found in two tables is ambiguous and gives 3079; one that
                // is found nowhere gives 3265.
                if (found.first >= 0) throw makeError(3079, {tg.text});
                found = {i, *col};
            }
        }
        if (found.first < 0) throw makeError(3265, {tg.text});
        return found;
    };
    if (st.kind == StatementKind::Delete) {
        // Compared with the alias, so a table that was given an alias has to be named by it before
        // FROM.
        if (!st.target.isEmpty()) {
            for (qsizetype i = 0; i < qsizetype(sc.sources.size()); ++i)
                if (sc.sources[size_t(i)].alias.compare(st.target, Qt::CaseInsensitive) == 0) targetIdx = i;
        } else if (flat.size() == 1) {
            targetIdx = 0;
        }
        if (targetIdx < 0) throw makeError(3128);
    } else {
        // The first SET item chooses the table; the loop further down requires the other items to
        // belong to the same one.
        targetIdx = ownerOf(*st.sets.front().target).first;
    }
    // A reference into the vector, so no source may be added to sc after this point.
    const Source& target = sc.sources[size_t(targetIdx)];
    const TableRef& targetRef = *flat[size_t(targetIdx)];
    tr.targetTable = target.jetName;
    // Looked up a second time because Source does not keep the table's SQLite name, which the
    // DELETE over a join needs.
    auto info = m_schema.findTable(target.jetName, targetRef.external.present ? &targetRef.external : nullptr);
    if (!info) throw makeError(3078, {target.jetName});
    Ctx c;
    c.scope = &sc;
    if (st.kind == StatementKind::Delete) {
        if (flat.size() == 1) {
            tr.sql = QStringLiteral("DELETE FROM ") + tableSql.front() + (st.where ? QStringLiteral(" WHERE ") + conditionSql(*st.where, c) : QString());
        } else {
            // A join: the rows of the named table that the join reaches.
            Scope js;
            const QString from = fromClause(js, st.tables);
            Ctx jc;
            jc.scope = &js;
            const QString w = st.where ? QStringLiteral(" WHERE ") + conditionSql(*st.where, jc) : QString();
            // The sub-select finds the keys of the target rows, and IN ignores repeats, so a row
            // that the join reaches several times is deleted once.
            tr.sql = QStringLiteral("DELETE FROM ") + info->sqliteName + QStringLiteral(" WHERE rowid IN (SELECT ") + js.sources[size_t(targetIdx)].sqlAlias
                   + QStringLiteral(".rowid FROM ") + from + w + QLatin1Char(')');
        }
        return tr;
    }
    // UPDATE: the other tables of an inner join come in through FROM, their join conditions
    // through WHERE.
    if (outer) throw makeError(3144);
    // With inner joins a condition means the same in ON and in WHERE. For an outer join that is
    // not so, and therefore the test above refuses it.
    QStringList conds;
    for (const Expr* on : ons) conds << conditionSql(*on, c);
    if (st.where) conds << conditionSql(*st.where, c);
    QStringList sets;
    for (const SetItem& si : st.sets) {
        const auto [owner, idx] = ownerOf(*si.target);
        // Fields of two tables cannot be set in one statement; the second table gives 3144.
        if (owner != targetIdx) throw makeError(3144);
        const Column& col = target.columns[idx];
        TExpr v = tx(*si.value, c);
        if (v.aggregate) throw makeError(3096, {});
        // SQLite takes only the bare column name on the left of SET, so the alias is left off.
        sets << quoteIdent(col.name) + QStringLiteral(" = ") + toField(v, col.type, col.size);
    }
    QStringList fromParts = tableSql;
    // The target must not appear again in FROM, where SQLite would treat it as a second,
    // independent copy of the table.
    fromParts.removeAt(targetIdx);
    tr.sql = QStringLiteral("UPDATE ") + tableSql[targetIdx] + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (fromParts.isEmpty()) {
        if (!conds.isEmpty()) tr.sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        return tr;
    }
    // A join: Jet applies every joined row in turn (SQLite's UPDATE ... FROM only one of them),
    // so the joined rows are listed by their keys first and then updated one by one.
    QStringList keys{sc.sources[size_t(targetIdx)].sqlAlias + QStringLiteral(".rowid")};
    for (qsizetype i = 0; i < qsizetype(sc.sources.size()); ++i)
        if (i != targetIdx) keys << sc.sources[size_t(i)].sqlAlias + QStringLiteral(".rowid");
    // Sorting by the keys fixes the order in which joined rows are applied, which decides the
    // final value where several of them meet the same target row.
    tr.joinedRowsSql = QStringLiteral("SELECT ") + keys.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tableSql.join(QStringLiteral(", "))
                     + (conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND ")))
                     + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    tr.joinedKeys = int(keys.size());
    QStringList keyTests;
    // The key slots follow the statement's own parameters: with two parameters and two tables they
    // are ?3 and ?4. This has to come after all conditions and SET values have been translated,
    // since those can still add implicit parameters.
    for (int i = 0; i < keys.size(); ++i) keyTests << keys[i] + QStringLiteral(" = ?") + QString::number(m_params.size() + 1 + i);
    // The conditions are not repeated here; they already chose the rows in joinedRowsSql, and each
    // run is tied to one of them by its keys.
    tr.sql += QStringLiteral(" FROM ") + fromParts.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + keyTests.join(QStringLiteral(" AND "));
    return tr;
}

Translation Translator::run(const QString& sql, const QString* criteria)
{
    m_src = &sql;
    Statement st = parse(sql);
    // Must precede the translation, as a declared parameter wins over a column of the same name.
    declare(st.params);
    Translation tr;
    if (st.kind == StatementKind::Select || st.kind == StatementKind::SelectInto) {
        if (criteria) {
            if (st.kind != StatementKind::Select) throw makeError(3065);
            ExprPtr crit = parseExpression(*criteria);
            // Both conditions become operands of a new AND node, so an OR in the stored condition
            // stays whole and the criterion applies to all of it. The old condition is moved, and
            // the tree keeps a single owner for every node.
            if (st.select->where) {
                auto both = std::make_unique<Expr>();
                both->kind = ExprKind::Binary;
                both->op = QStringLiteral("AND");
                both->args.push_back(std::move(st.select->where));
                both->args.push_back(std::move(crit));
                st.select->where = std::move(both);
            } else {
                st.select->where = std::move(crit);
            }
        }
        SelResult r = select(*st.select, nullptr);
        tr.kind = st.kind;
        tr.sql = r.sql;
        tr.columns = r.columns;
        tr.snapshotOnly = r.snapshot;
        tr.hasOrderBy = r.orderBy;
        tr.setOperation = st.select->unionNext != nullptr;
        // Empty unless the outermost SELECT was one join tree of base tables.
        tr.joinedTables = m_joinedTables;
        tr.joinEqualities = m_joinEqualities;
        tr.outerJoin = m_outerJoin;
        if (st.kind == StatementKind::SelectInto) {
            // For SELECT INTO tr.sql holds just the SELECT; the table to be created is passed on
            // beside it.
            tr.targetTable = st.select->intoTable;
            tr.targetExternal = st.select->intoExternal;
        }
    } else {
        if (criteria) throw makeError(3065);
        tr = action(st);
    }
    // Copied last, because implicit parameters are added while the statement is being translated.
    tr.parameters = m_params;
    tr.sourceExternals = m_sourceExternals;
    tr.baseTables = m_baseTables;
    return tr;
}

} // namespace

int Translation::queryDefType() const
{
    switch (kind) {
    // A union is parsed as a Select, so setOperation is what tells the two apart.
    case StatementKind::Select: return setOperation ? 128 : 0;
    case StatementKind::Delete: return 32;
    case StatementKind::Update: return 48;
    case StatementKind::Insert: return 64;
    case StatementKind::SelectInto: return 80;
    }
    return 0;
}

Translation translate(const QString& jetSql, const Schema& schema)
{
    // A new translator for each call, so parameter slots and made-up names start from the
    // beginning.
    Translator t(schema);
    return t.run(jetSql, nullptr);
}

Translation translateWithCriteria(const QString& selectSql, const QString& criteria, const Schema& schema)
{
    Translator t(schema);
    return t.run(selectSql, &criteria);
}

QList<Parameter> parametersOf(const QString& jetSql, const Schema& schema)
{
    // Runs the whole translation, since names that match no column are recognised as parameters
    // only by resolving them against the schema. Errors in the statement are therefore thrown from
    // here too.
    return translate(jetSql, schema).parameters;
}

QString quoteName(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString quoteText(const QString& text)
{
    return sqlString(text);
}

} // namespace jetsql
