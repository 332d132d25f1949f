// Lexer and recursive-descent parser for Jet SQL.
#include "Ast.h"
#include "Internal.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace jetsql::ast {
namespace {

// Keywords have no token type of their own: they arrive as Ident and are told apart by text. A
// bracketed name has its own type, so [Select] or [Order] is not matched as a keyword and can
// serve as a table or field name.
enum class Tok { End, Ident, Bracket, String, Number, Date, Symbol };

// One lexical unit with its text already decoded: brackets, quotes and # marks are gone, doubled
// quotes are single, and a date is in storage form. The parser therefore works on text without
// looking at the SQL string again.
struct Token {
    Tok type = Tok::End;
    QString text;   // identifier / string value / symbol / number text / date storage text
    // Offset of the token's first character in the SQL text; errors and expression nodes carry it
    // on. For the End token, pos and end are both the length of the text.
    int pos = 0;
    int end = 0;
};

// Thrown inside the parser with the number; the statement text for the message is filled in
// where the clause is known.
struct SyntaxError {
    // The DAO error number. Parser methods pass in the number of the clause being read, so the
    // same missing name gives 3131 in FROM and 3134 in INSERT.
    int number;
    int pos;
    // An internal tag, not message text: parse() compares it with "date", and the text shown to
    // the user comes from excerpt().
    QString detail;
};

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// A $ may stand inside or at the end of an identifier but cannot start one, so Left$ is one token.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// #...#: m/d/yyyy, m-d-yyyy, yyyy-mm-dd, yyyy/mm/dd, each with an optional time; or a time alone.
std::optional<QString> parseDateLiteral(const QString& raw)
{
    // Returns the storage text, or nullopt when the literal is no valid date, which lex() turns
    // into error 3075.
    const QString s = raw.trimmed();
    QString datePart = s, timePart;
    // A time: the part with ':' (and an optional AM/PM).
    const int colon = s.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        // The last blank before the first colon parts date from time. "1/2/2004 3:30 PM" splits
        // into "1/2/2004" and "3:30 PM"; the blank before PM lies after the colon and does not
        // count. With no blank before the colon the whole text is a time.
        int sp = s.lastIndexOf(QLatin1Char(' '), colon);
        if (sp < 0) { datePart.clear(); timePart = s; }
        else { datePart = s.left(sp).trimmed(); timePart = s.mid(sp + 1).trimmed(); }
    }
    QDate d(1899, 12, 30);
    if (!datePart.isEmpty()) {
        // One separator has to serve the whole date. "1/2-2004" is split at the slash, gives two
        // parts and is refused.
        QString sep = datePart.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("-");
        const QStringList p = datePart.split(sep);
        if (p.size() != 3) return std::nullopt;
        bool ok1, ok2, ok3;
        int a = p[0].toInt(&ok1), b = p[1].toInt(&ok2), c = p[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3) return std::nullopt;
        int y, m, dd;
        // A first part of four characters means year first, and month and day are then taken
        // strictly in that order. Otherwise the order is month, day, year, with the swap below as
        // a second chance.
        if (p[0].size() == 4) { y = a; m = b; dd = c; }
        else {
            m = a; dd = b; y = c;
            // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930. The test is on the
            // number of characters, so a three-digit year such as 123 is taken as written.
            if (p[2].size() <= 2) y += (y < 30 ? 2000 : 1900);
            // Jet reads an impossible month/day order the other way round (13/1/2004 is 13 January).
            if (m > 12 && dd <= 12) std::swap(m, dd);
        }
        d = QDate(y, m, dd);
        // QDate does the calendar check, so 2/30/2004 fails here. The year limits keep the text at
        // four digits, which the storage form "YYYY-MM-DD" relies on.
        if (!d.isValid() || y < 100 || y > 9999) return std::nullopt;
    }
    QTime t(0, 0, 0);
    bool hasTime = false;
    if (!timePart.isEmpty()) {
        QString tp = timePart.toUpper();
        // -1 means no AM/PM was given and the hour is on the 24-hour clock; 0 and 12 are the hours
        // to add for AM and PM.
        int add = -1;
        if (tp.endsWith(QLatin1String("AM"))) { add = 0; tp.chop(2); }
        else if (tp.endsWith(QLatin1String("PM"))) { add = 12; tp.chop(2); }
        const QStringList q = tp.trimmed().split(QLatin1Char(':'));
        if (q.size() < 2 || q.size() > 3) return std::nullopt;
        bool ok = true, okx;
        int h = q[0].toInt(&okx); ok &= okx;
        int mi = q[1].toInt(&okx); ok &= okx;
        int se = q.size() == 3 ? q[2].toInt(&okx) : 0; if (q.size() == 3) ok &= okx;
        if (!ok) return std::nullopt;
        // The modulo handles the twelve o'clock cases: 12 AM gives 0 + 0 = 0, 12 PM gives 0 + 12 =
        // 12, and 3 PM gives 3 + 12 = 15. Hours outside 1 to 12 are refused when AM or PM is
        // present, so 13:00 PM is an error.
        if (add >= 0) { if (h < 1 || h > 12) return std::nullopt; h = h % 12 + add; }
        t = QTime(h, mi, se);
        if (!t.isValid()) return std::nullopt;
        hasTime = true;
    }
    QString out = d.toString(QStringLiteral("yyyy-MM-dd"));
    // Midnight is dropped when a date was given, to match the storage form: #1/2/2004 0:00# gives
    // "2004-01-02". A time alone keeps it, so #0:00# gives "1899-12-30 00:00:00".
    if (hasTime && (datePart.isEmpty() || t != QTime(0, 0, 0))) out += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
    return out;
}

// Splits the whole text before any parsing starts, so a lexical error near the end is reported
// ahead of a grammar error near the beginning. The list always closes with an End token, which
// lets the parser look at the current token without testing for an empty list.
std::vector<Token> lex(const QString& s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (true) {
        while (i < n && (s[i].isSpace() || s[i] == QChar(0))) ++i;
        Token t;
        t.pos = i;
        if (i >= n) { t.type = Tok::End; t.end = n; out.push_back(t); break; }
        const QChar c = s[i];
        if (c == QLatin1Char('[')) {
            // A bracketed name runs to the next closing bracket; there is no escape for a bracket
            // inside a name. Blanks inside the brackets are kept.
            int j = s.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0) throw SyntaxError{3075, i, {}};
            t.type = Tok::Bracket;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            t.type = Tok::String;
            int j = i + 1;
            QString v;
            while (true) {
                if (j >= n) throw SyntaxError{3075, i, {}};
                if (s[j] == c) {
                    // A doubled delimiter stands for one character, so 'it''s' gives it's. The
                    // other kind of quote needs no doubling: "it's" gives the same text.
                    if (j + 1 < n && s[j + 1] == c) { v += c; j += 2; continue; }
                    break;
                }
                v += s[j++];
            }
            t.text = v;
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            int j = s.indexOf(QLatin1Char('#'), i + 1);
            if (j < 0) throw SyntaxError{3075, i, {}};
            auto d = parseDateLiteral(s.mid(i + 1, j - i - 1));
            if (!d) throw SyntaxError{3075, i, QStringLiteral("date")};
            t.type = Tok::Date;
            t.text = *d;
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            // Covers 12, 1.5, .5 and 1.5e-3. The sign is not part of the number; it is read as a
            // symbol and handled by unary().
            int j = i;
            while (j < n && s[j].isDigit()) ++j;
            if (j < n && s[j] == QLatin1Char('.')) { ++j; while (j < n && s[j].isDigit()) ++j; }
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                // The exponent is taken when at least one digit follows the e and its optional
                // sign. In "1e+" j stays on the e, and the identifier test below then refuses the
                // literal.
                int k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
                if (k < n && s[k].isDigit()) { j = k; while (j < n && s[j].isDigit()) ++j; }
            }
            // Without this test "12abc" would fall apart into the number 12 and the name abc, and
            // in a select list abc would pass as an alias.
            if (j < n && isIdentStart(s[j])) throw SyntaxError{3075, i, {}};
            t.type = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(s[j])) ++j;
            t.type = Tok::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            // Two-character operators are tried first; otherwise "<=" would come out as "<"
            // followed by "=".
            static const char* two[] = {"<>", "<=", ">=", "!=", nullptr};
            t.type = Tok::Symbol;
            bool found = false;
            for (int k = 0; two[k]; ++k) {
                if (QStringView(s).mid(i, 2) == QLatin1String(two[k])) { t.text = s.mid(i, 2); i += 2; found = true; break; }
            }
            if (!found) {
                // The single characters the grammar knows. One outside this list, and outside the
                // token forms tested above, stops the statement with 3075.
                static const QString one = QStringLiteral("=<>+-*/\\&(),.;!^");
                if (!one.contains(c)) throw SyntaxError{3075, i, {}};
                t.text = c;
                ++i;
            }
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return out;
}

// The value of a number literal; whole numbers of up to 15 digits (the usual case, and every
// term of a long filter) without the general conversion.
double numberOf(const QString& text)
{
    if (text.size() <= 15) {
        qint64 v = 0;
        bool digits = !text.isEmpty();
        for (QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                digits = false;
                break;
            }
            v = v * 10 + (c.unicode() - '0');
        }
        if (digits)
            return double(v);
    }
    return text.toDouble();
}

// Words that end an expression or a name list; never taken as a bare name or alias.
bool isReserved(const QString& w)
{
    // This list is what lets an alias stand without AS: in "FROM A LEFT JOIN B" the word LEFT is
    // refused as an alias for A and stays there for joined(). A keyword added to the grammar that
    // can follow a name or expression has to be added here as well. A bracketed name is not
    // checked against it.
    static const QStringList words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("GROUP"),
        QStringLiteral("HAVING"), QStringLiteral("ORDER"), QStringLiteral("BY"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("XOR"), QStringLiteral("EQV"), QStringLiteral("IMP"),
        QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("IN"), QStringLiteral("IS"),
        QStringLiteral("AS"), QStringLiteral("ON"), QStringLiteral("JOIN"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("OUTER"), QStringLiteral("UNION"),
        QStringLiteral("INTO"), QStringLiteral("VALUES"), QStringLiteral("SET"), QStringLiteral("MOD"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("DISTINCT"), QStringLiteral("DISTINCTROW"),
        QStringLiteral("TOP"), QStringLiteral("PERCENT"), QStringLiteral("NULL"), QStringLiteral("TRUE"),
        QStringLiteral("FALSE"), QStringLiteral("EXISTS"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("INSERT"), QStringLiteral("PARAMETERS"), QStringLiteral("ALL"),
    };
    for (const QString& k : words)
        if (w.compare(k, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Looks up an SQL type name in any case and gives the DAO type. -1 means unknown, while 0 is a
// valid answer (VALUE, no fixed type), so callers must test for a negative result and not for
// zero.
int typeFromName(const QString& raw)
{
    const QString t = raw.toUpper();
    // INTEGER and INT mean the 32-bit dbLong here; the 16-bit dbInteger is reached by SHORT,
    // SMALLINT or INTEGER2.
    static const struct { const char* name; int type; } map[] = {
        {"BIT", dbBoolean}, {"BOOLEAN", dbBoolean}, {"YESNO", dbBoolean}, {"LOGICAL", dbBoolean}, {"LOGICAL1", dbBoolean},
        {"BYTE", dbByte}, {"INTEGER1", dbByte}, {"TINYINT", dbByte},
        {"SHORT", dbInteger}, {"SMALLINT", dbInteger}, {"INTEGER2", dbInteger},
        {"LONG", dbLong}, {"INT", dbLong}, {"INTEGER", dbLong}, {"INTEGER4", dbLong}, {"COUNTER", dbLong}, {"AUTOINCREMENT", dbLong},
        {"CURRENCY", dbCurrency}, {"MONEY", dbCurrency},
        {"SINGLE", dbSingle}, {"REAL", dbSingle}, {"FLOAT4", dbSingle}, {"IEEESINGLE", dbSingle},
        {"DOUBLE", dbDouble}, {"FLOAT", dbDouble}, {"FLOAT8", dbDouble}, {"IEEEDOUBLE", dbDouble}, {"NUMBER", dbDouble}, {"NUMERIC", dbDouble}, {"VALUE", 0},
        {"DATETIME", dbDate}, {"DATE", dbDate}, {"TIME", dbDate}, {"TIMESTAMP", dbDate},
        {"TEXT", dbText}, {"CHAR", dbText}, {"VARCHAR", dbText}, {"STRING", dbText}, {"ALPHANUMERIC", dbText},
        {"BINARY", dbLongBinary}, {"VARBINARY", dbLongBinary}, {"LONGBINARY", dbLongBinary}, {"GENERAL", dbLongBinary}, {"OLEOBJECT", dbLongBinary}, {"IMAGE", dbLongBinary},
        {"MEMO", dbMemo}, {"LONGTEXT", dbMemo}, {"LONGCHAR", dbMemo}, {"NOTE", dbMemo},
    };
    for (const auto& m : map)
        if (t == QLatin1String(m.name)) return m.type;
    return -1;
}

// Recursive descent over the token list with one position, m_i, which moves forward and is not set
// back; choices are made by looking at the current token and at most one beyond it. Each method
// starts on the first token of its construct and leaves m_i on the first token after it. Errors
// leave as SyntaxError, and parse() and parseExpression() turn them into DaoError. One Parser
// object serves one text.
class Parser {
public:
    explicit Parser(const QString& sql) : m_t(lex(sql)) {}

    Statement statement()
    {
        Statement st;
        // The PARAMETERS clause is a prefix with its own semicolon, which parameters() consumes,
        // so the real statement begins at the token after it.
        if (isWord("PARAMETERS")) parameters(st);
        if (isWord("SELECT")) {
            st.select = select(true);
            st.kind = st.select->hasInto ? StatementKind::SelectInto : StatementKind::Select;
        } else if (isWord("(") || (cur().type == Tok::Symbol && cur().text == QLatin1String("("))) {
            // (SELECT ...) UNION ...
            st.select = select(true);
            st.kind = StatementKind::Select;
        } else if (isWord("INSERT")) {
            insert(st);
        } else if (isWord("UPDATE")) {
            update(st);
        } else if (isWord("DELETE")) {
            del(st);
        } else if (isWord("TRANSFORM") || isWord("CREATE") || isWord("DROP") || isWord("ALTER") || isWord("PROCEDURE")) {
            throw SyntaxError{3129, cur().pos, QStringLiteral("unsupported")};
        } else {
            throw SyntaxError{3129, cur().pos, {}};
        }
        // One closing semicolon is allowed and then the text must end: "SELECT 1; SELECT 2" fails
        // with 3142 at the second SELECT.
        if (isSym(";")) next();
        if (cur().type != Tok::End) throw SyntaxError{3142, cur().pos, {}};
        return st;
    }

    // Parses a text that is one expression and nothing else; tokens left over after it and an
    // optional semicolon are an error.
    ExprPtr lone()
    {
        auto e = expr();
        if (isSym(";")) next();
        if (cur().type != Tok::End) throw SyntaxError{3075, cur().pos, {}};
        return e;
    }

private:
    std::vector<Token> m_t;
    size_t m_i = 0;
    int m_depth = 0;

    // Counts nested calls for as long as the guard lives. One pair of parentheses in an expression
    // passes through expr, notExpr, unary and primary and costs four, so parseExpression() takes
    // 149 nested pairs around a number (150 x 4 = 600) and refuses the 150th. A new method that
    // can call itself without passing one of the guarded ones needs its own guard.
    struct DepthGuard {
        Parser& p;
        // Nesting deeper than this is Jet's "too complex" (and keeps the recursion bounded).
        explicit DepthGuard(Parser& pp) : p(pp) { if (++p.m_depth > 600) throw SyntaxError{3360, p.cur().pos, QStringLiteral("depth")}; }
        ~DepthGuard() { --p.m_depth; }
    };

    const Token& cur() const { return m_t[m_i]; }
    // Looking past the end gives the End token, so callers need no bounds check. next() likewise
    // stays on End.
    const Token& peek(int k = 1) const { return m_t[std::min(m_i + k, m_t.size() - 1)]; }
    void next() { if (m_i + 1 < m_t.size()) ++m_i; }
    // Keywords match in any case, and just against Ident tokens, so neither a bracketed name nor a
    // string such as 'from' counts as one.
    bool isWord(const char* w) const { return cur().type == Tok::Ident && cur().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    bool isWordAt(int k, const char* w) const { const Token& t = peek(k); return t.type == Tok::Ident && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    bool isSym(const char* s) const { return cur().type == Tok::Symbol && cur().text == QLatin1String(s); }
    bool acceptWord(const char* w) { if (isWord(w)) { next(); return true; } return false; }
    bool acceptSym(const char* s) { if (isSym(s)) { next(); return true; } return false; }
    void expectWord(const char* w, int err) { if (!acceptWord(w)) throw SyntaxError{err, cur().pos, {}}; }
    void expectSym(const char* s, int err) { if (!acceptSym(s)) throw SyntaxError{err, cur().pos, {}}; }

    // A name: [bracketed] or a plain identifier that is no reserved word.
    bool isName() const { return cur().type == Tok::Bracket || (cur().type == Tok::Ident && !isReserved(cur().text)); }
    // Takes a name and moves on. err is the number for a missing name; an empty or blank pair of
    // brackets has its own number, 3125, whatever the clause.
    QString name(int err)
    {
        if (cur().type == Tok::Bracket) {
            QString n = cur().text;
            if (n.trimmed().isEmpty()) throw SyntaxError{3125, cur().pos, {}};
            next();
            return n;
        }
        if (cur().type == Tok::Ident && !isReserved(cur().text)) { QString n = cur().text; next(); return n; }
        throw SyntaxError{err, cur().pos, {}};
    }

    // Reads "PARAMETERS name type, name type;". The semicolon is required. A plain name is not
    // checked against the reserved words here, as the position alone makes it a name.
    void parameters(Statement& st)
    {
        next();
        while (true) {
            ParamDecl d;
            // Parameter names may hold blanks without brackets only when bracketed; a plain name is one word.
            if (cur().type == Tok::Bracket || cur().type == Tok::Ident) { d.name = cur().text; next(); }
            else throw SyntaxError{3075, cur().pos, QStringLiteral("parameters")};
            if (cur().type != Tok::Ident) throw SyntaxError{3075, cur().pos, QStringLiteral("parameters")};
            d.type = typeFromName(cur().text);
            if (d.type < 0) throw SyntaxError{3075, cur().pos, QStringLiteral("parameters")};
            next();
            // The length is checked for form and then dropped: ParamDecl receives the name and the
            // type.
            if (d.type == dbText && acceptSym("(")) {  // TEXT(50)
                if (cur().type != Tok::Number) throw SyntaxError{3075, cur().pos, QStringLiteral("parameters")};
                next();
                expectSym(")", 3075);
            }
            // Names are compared without regard to case, so [From] and [FROM] in one clause are a
            // duplicate and an error.
            for (const auto& o : st.params)
                if (o.name.compare(d.name, Qt::CaseInsensitive) == 0) throw SyntaxError{3075, cur().pos, QStringLiteral("parameters")};
            st.params.push_back(d);
            if (acceptSym(",")) continue;
            break;
        }
        expectSym(";", 3075);
    }

    External inClause(int err)
    {
        // IN '<path>' ['<connect>'] | IN '' [connect] | IN '<path>' [connect]
        External e;
        // Marks that the clause was written at all; the path cannot tell, because it may be empty
        // when the database is named in the connect part.
        e.present = true;
        if (cur().type != Tok::String) throw SyntaxError{err, cur().pos, {}};
        e.path = cur().text;
        next();
        // A bracket directly after the path is always the connect string. An alias in brackets
        // therefore needs AS: in "T IN 'x' [a]" the a is the connect string, in "T IN 'x' AS [a]"
        // it is the alias.
        if (cur().type == Tok::String || cur().type == Tok::Bracket) { e.connect = cur().text; next(); }
        return e;
    }

    // Unions form a linked list through unionNext, and unionAll on a part describes its link to
    // the next one. "A UNION B UNION ALL C" gives A (false) -> B (true) -> C. An ORDER BY at the
    // very end is read by the last part's simpleSelect() and stored on that part.
    std::unique_ptr<Select> select(bool allowInto)
    {
        DepthGuard g(*this);
        std::unique_ptr<Select> s;
        if (acceptSym("(")) {
            s = select(false);
            expectSym(")", 3319);
        } else {
            s = simpleSelect(allowInto);
        }
        if (acceptWord("UNION")) {
            s->unionAll = acceptWord("ALL");
            s->unionNext = select(false);
        }
        return s;
    }

    std::unique_ptr<Select> simpleSelect(bool allowInto)
    {
        auto s = std::make_unique<Select>();
        expectWord("SELECT", 3141);
        while (true) {
            // The predicates may come in any order; the loop ends at the first token that is none
            // of them, which begins the select list.
            if (acceptWord("DISTINCT")) s->distinct = true;
            else if (acceptWord("DISTINCTROW")) s->distinctRow = true;
            else if (acceptWord("ALL")) {}
            else if (isWord("TOP")) {
                next();
                // The count is taken as a single number token and not as an expression. In "TOP 5
                // * FROM T" the star is thus the select list and not a multiplication.
                if (cur().type != Tok::Number) throw SyntaxError{3141, cur().pos, {}};
                s->hasTop = true;
                s->top = cur().text.toDouble();
                next();
                if (acceptWord("PERCENT")) s->topPercent = true;
                else if (s->top != std::floor(s->top)) throw SyntaxError{3141, cur().pos, {}};
            } else break;
        }
        while (true) {
            SelectItem it;
            it.expr = expr();
            // A name straight after the expression is an alias even without AS. FROM, WHERE and
            // the other clause words are reserved, so they end the item.
            if (acceptWord("AS")) it.alias = name(3141);
            else if (isName() && !isWord("INTO")) it.alias = name(3141);
            s->items.push_back(std::move(it));
            if (!acceptSym(",")) break;
        }
        if (isWord("INTO")) {
            // INTO is open to the outermost SELECT of a statement. Subqueries, later union parts
            // and selects in parentheses pass false and end here with 3141.
            if (!allowInto) throw SyntaxError{3141, cur().pos, {}};
            next();
            s->hasInto = true;
            s->intoTable = name(3141);
            if (acceptWord("IN")) s->intoExternal = inClause(3141);
        }
        // FROM is optional, so "SELECT 1" is complete. The clauses after it are tested once each
        // in this fixed order; one out of place is left over and makes the caller fail.
        if (acceptWord("FROM")) {
            s->from = fromList();
        }
        if (acceptWord("WHERE")) s->where = expr();
        if (isWord("GROUP")) {
            next();
            expectWord("BY", 3141);
            do s->groupBy.push_back(expr()); while (acceptSym(","));
        }
        if (acceptWord("HAVING")) s->having = expr();
        if (isWord("ORDER")) {
            next();
            expectWord("BY", 3138);
            do {
                OrderItem o;
                o.expr = expr();
                if (acceptWord("DESC")) o.desc = true;
                else acceptWord("ASC");
                s->orderBy.push_back(std::move(o));
            } while (acceptSym(","));
        }
        return s;
    }

    std::vector<TableRefPtr> fromList()
    {
        std::vector<TableRefPtr> list;
        do list.push_back(joined()); while (acceptSym(","));
        return list;
    }

    // Joins group to the left: "A INNER JOIN B ON x LEFT JOIN C ON y" becomes Join(Join(A, B), C).
    // The right side is one primary table, so a join on that side has to be in parentheses.
    TableRefPtr joined()
    {
        DepthGuard g(*this);
        auto left = primaryTable();
        while (true) {
            JoinType jt;
            if (isWord("INNER") && isWordAt(1, "JOIN")) { next(); next(); jt = JoinType::Inner; }
            else if (isWord("JOIN")) { next(); jt = JoinType::Inner; }
            else if (isWord("LEFT") || isWord("RIGHT")) {
                // The side is kept in joinType and the operands stay in written order; a RIGHT
                // JOIN is not turned into a LEFT one here.
                jt = isWord("LEFT") ? JoinType::Left : JoinType::Right;
                next();
                acceptWord("OUTER");
                expectWord("JOIN", 3135);
            } else break;
            auto j = std::make_unique<TableRef>();
            j->kind = TableRef::Join;
            j->joinType = jt;
            j->left = std::move(left);
            j->right = primaryTable();
            expectWord("ON", 3135);
            j->on = expr();
            left = std::move(j);
        }
        return left;
    }

    TableRefPtr primaryTable()
    {
        DepthGuard g(*this);
        if (isSym("(")) {
            // After a parenthesis the next word decides: SELECT starts a subquery, which may have
            // an alias, and anything else is a join in parentheses, which is returned without a
            // node of its own.
            if (isWordAt(1, "SELECT")) {
                next();
                auto t = std::make_unique<TableRef>();
                t->kind = TableRef::SubQuery;
                t->sub = select(false);
                expectSym(")", 3131);
                acceptWord("AS");
                if (isName()) t->alias = name(3131);
                return t;
            }
            next();
            auto t = joined();
            expectSym(")", 3131);
            return t;
        }
        auto t = std::make_unique<TableRef>();
        t->kind = TableRef::Table;
        t->name = name(3131);
        // owner.table is not Jet; a dotted name is refused as a FROM syntax error.
        if (isSym(".")) throw SyntaxError{3131, cur().pos, {}};
        // The IN clause comes before the alias, as in "FROM T IN 'path' AS a". In the other order,
        // IN would be left over as an unexpected word.
        if (acceptWord("IN")) t->external = inClause(3131);
        if (acceptWord("AS")) t->alias = name(3131);
        else if (isName()) t->alias = name(3131);
        return t;
    }

    void insert(Statement& st)
    {
        next();
        expectWord("INTO", 3134);
        st.kind = StatementKind::Insert;
        st.target = name(3134);
        if (acceptWord("IN")) st.targetExternal = inClause(3134);
        // A parenthesis here can open the column list or a select; the SELECT behind it tells them
        // apart. The column list stays empty when none is written.
        if (isSym("(") && !isWordAt(1, "SELECT")) {
            next();
            do st.insertColumns.push_back(name(3134)); while (acceptSym(","));
            expectSym(")", 3134);
        }
        if (acceptWord("VALUES")) {
            expectSym("(", 3134);
            // One row of values. Their number is not compared with that of the columns at this
            // point.
            do st.values.push_back(expr()); while (acceptSym(","));
            expectSym(")", 3134);
        } else if (isWord("SELECT") || isSym("(")) {
            st.select = select(false);
        } else {
            throw SyntaxError{3134, cur().pos, {}};
        }
    }

    void update(Statement& st)
    {
        next();
        st.kind = StatementKind::Update;
        st.tables = fromList();
        expectWord("SET", 3144);
        do {
            SetItem si;
            // The target is read by columnRef() and not by expr(), which would take the equals
            // sign as a comparison and swallow the whole assignment. After it, "SET a = b = 1"
            // gives target a and the value (b = 1).
            si.target = columnRef(3144);
            expectSym("=", 3144);
            si.value = expr();
            st.sets.push_back(std::move(si));
        } while (acceptSym(","));
        if (acceptWord("WHERE")) st.where = expr();
    }

    void del(Statement& st)
    {
        next();
        st.kind = StatementKind::Delete;
        // DELETE [*] | [T.*] | [T.*, ...] FROM ...
        if (acceptSym("*")) {}
        else {
            // The table to delete from; Jet deletes from one table only.
            while (!isWord("FROM") && cur().type != Tok::End) {
                const QString n = name(3075);
                if (acceptSym(".") || acceptSym("!")) expectSym("*", 3075);
                if (!st.target.isEmpty()) throw SyntaxError{3128, cur().pos, {}};
                st.target = n;
                if (!acceptSym(",")) break;
            }
        }
        expectWord("FROM", 3075);
        st.tables = fromList();
        if (acceptWord("WHERE")) st.where = expr();
    }

    // Reads a field with at most one qualifier. The first name is put in text and moves to
    // qualifier once a dot or exclamation mark shows that it was the table.
    ExprPtr columnRef(int err)
    {
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Column;
        e->pos = cur().pos;
        e->text = name(err);
        if (isSym(".") || isSym("!")) {
            next();
            e->qualifier = e->text;
            e->text = name(err);
        }
        return e;
    }

    ExprPtr make(ExprKind k, int pos)
    {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->pos = pos;
        return e;
    }

    // Takes ownership of both operands; args[0] is the left one and args[1] the right. pos is the
    // place of the operator, so callers save it before they call next().
    ExprPtr binary(const QString& op, ExprPtr a, ExprPtr b, int pos)
    {
        auto e = make(ExprKind::Binary, pos);
        e->op = op;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    // Precedence, lowest first: Imp, Eqv, Xor, Or, And, Not, comparison, &, + -, Mod, \, * /, unary -, ^
    ExprPtr expr() { DepthGuard g(*this); return impExpr(); }
    // This and the binary levels below share one pattern: read an operand of the next tighter
    // level, then wrap the result so far for each further operator. Equal operators therefore
    // group to the left, and 10 - 4 - 3 is (10 - 4) - 3 = 3. The loop keeps the parser's own
    // recursion flat however long the chain, though the tree grows one level per operator.
    ExprPtr impExpr()
    {
        auto e = eqvExpr();
        while (isWord("IMP")) { int p = cur().pos; next(); e = binary(QStringLiteral("IMP"), std::move(e), eqvExpr(), p); }
        return e;
    }
    ExprPtr eqvExpr()
    {
        auto e = xorExpr();
        while (isWord("EQV")) { int p = cur().pos; next(); e = binary(QStringLiteral("EQV"), std::move(e), xorExpr(), p); }
        return e;
    }
    ExprPtr xorExpr()
    {
        auto e = orExpr();
        while (isWord("XOR")) { int p = cur().pos; next(); e = binary(QStringLiteral("XOR"), std::move(e), orExpr(), p); }
        return e;
    }
    // A chain of ORs (or ANDs) is one node with all its terms: flat, however long the chain.
    ExprPtr chain(const char* word, ExprPtr (Parser::*operand)())
    {
        auto e = (this->*operand)();
        if (!isWord(word)) return e;
        auto all = make(ExprKind::Binary, cur().pos);
        all->op = QString::fromLatin1(word);
        all->args.push_back(std::move(e));
        while (isWord(word)) {
            next();
            all->args.push_back((this->*operand)());
        }
        return all;
    }
    ExprPtr orExpr() { return chain("OR", &Parser::andExpr); }
    ExprPtr andExpr() { return chain("AND", &Parser::notExpr); }
    // NOT binds more loosely than comparison, so "NOT a = b" is NOT (a = b). A row of NOTs
    // recurses, and each one counts towards the depth limit.
    ExprPtr notExpr()
    {
        DepthGuard g(*this);
        if (isWord("NOT")) {
            int p = cur().pos;
            next();
            auto e = make(ExprKind::Unary, p);
            e->op = QStringLiteral("NOT");
            e->args.push_back(notExpr());
            return e;
        }
        return compare();
    }
    ExprPtr compare()
    {
        auto e = concat();
        while (true) {
            const int p = cur().pos;
            if (cur().type == Tok::Symbol && (isSym("=") || isSym("<>") || isSym("<") || isSym(">") || isSym("<=") || isSym(">=") || isSym("!="))) {
                // Both spellings of "not equal" become <>, so later code has one operator to
                // handle.
                QString op = cur().text == QLatin1String("!=") ? QStringLiteral("<>") : cur().text;
                next();
                e = binary(op, std::move(e), concat(), p);
                continue;
            }
            bool neg = false;
            // NOT is consumed here just when LIKE, BETWEEN or IN follows. The negation goes into
            // the node's negated flag: "a NOT LIKE b" is one Like node, whereas "NOT a LIKE b" is
            // a NOT node around a Like node.
            if (isWord("NOT") && (isWordAt(1, "LIKE") || isWordAt(1, "BETWEEN") || isWordAt(1, "IN"))) { neg = true; next(); }
            if (acceptWord("LIKE")) {
                auto l = make(ExprKind::Like, p);
                l->negated = neg;
                l->args.push_back(std::move(e));
                l->args.push_back(concat());
                e = std::move(l);
            } else if (acceptWord("BETWEEN")) {
                auto b = make(ExprKind::Between, p);
                b->negated = neg;
                b->args.push_back(std::move(e));
                // The bounds are read with concat(), a level tighter than AND, so the AND between
                // them is left for expectWord(). "x BETWEEN 1 AND 5 AND y" becomes AND(Between(x,
                // 1, 5), y).
                b->args.push_back(concat());
                expectWord("AND", 3075);
                b->args.push_back(concat());
                e = std::move(b);
            } else if (acceptWord("IN")) {
                expectSym("(", 3075);
                if (isWord("SELECT")) {
                    auto in = make(ExprKind::InSelect, p);
                    in->negated = neg;
                    in->args.push_back(std::move(e));
                    in->sub = select(false);
                    expectSym(")", 3075);
                    e = std::move(in);
                } else {
                    auto in = make(ExprKind::InList, p);
                    in->negated = neg;
                    in->args.push_back(std::move(e));
                    // args[0] is the tested value and the list follows from args[1]. At least one
                    // entry is needed: "IN ()" fails in primary() with 3075.
                    do in->args.push_back(expr()); while (acceptSym(","));
                    expectSym(")", 3075);
                    e = std::move(in);
                }
            } else if (neg) {
                throw SyntaxError{3075, cur().pos, {}};
            } else if (isWord("IS")) {
                next();
                auto isn = make(ExprKind::IsNull, p);
                // acceptWord() both consumes the NOT and gives the flag, so IS NULL and IS NOT
                // NULL share one node kind. No other operand is accepted after IS.
                isn->negated = acceptWord("NOT");
                expectWord("NULL", 3075);
                isn->args.push_back(std::move(e));
                e = std::move(isn);
            } else {
                break;
            }
        }
        return e;
    }
    // The & binds more loosely than + and -, so "a" & 1 + 2 joins "a" with 3.
    ExprPtr concat()
    {
        auto e = additive();
        while (isSym("&")) { int p = cur().pos; next(); e = binary(QStringLiteral("&"), std::move(e), additive(), p); }
        return e;
    }
    ExprPtr additive()
    {
        auto e = modulo();
        while (isSym("+") || isSym("-")) { QString op = cur().text; int p = cur().pos; next(); e = binary(op, std::move(e), modulo(), p); }
        return e;
    }
    ExprPtr modulo()
    {
        auto e = intdiv();
        while (isWord("MOD")) { int p = cur().pos; next(); e = binary(QStringLiteral("MOD"), std::move(e), intdiv(), p); }
        return e;
    }
    ExprPtr intdiv()
    {
        auto e = mult();
        while (isSym("\\")) { int p = cur().pos; next(); e = binary(QStringLiteral("\\"), std::move(e), mult(), p); }
        return e;
    }
    ExprPtr mult()
    {
        auto e = unary();
        while (isSym("*") || isSym("/")) { QString op = cur().text; int p = cur().pos; next(); e = binary(op, std::move(e), unary(), p); }
        return e;
    }
    // The operand of a sign is read by unary() again and in the end by power(), so a sign applies
    // to the finished power: -2 ^ 2 is -(2 ^ 2) = -4.
    ExprPtr unary()
    {
        DepthGuard g(*this);
        if (isSym("-") || isSym("+")) {
            int p = cur().pos;
            QString op = cur().text;
            next();
            auto e = make(ExprKind::Unary, p);
            e->op = op;
            e->args.push_back(unary());
            return e;
        }
        return power();
    }
    ExprPtr power()
    {
        auto e = primary();
        while (isSym("^")) {
            int p = cur().pos;
            next();
            ExprPtr rhs;
            // Powers group to the left, so 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64. A signed exponent goes
            // through unary(), which takes in the powers after it: 2 ^ -3 ^ 2 is 2 ^ (-(3 ^ 2)).
            if (isSym("-") || isSym("+")) rhs = unary(); else rhs = primary();
            e = binary(QStringLiteral("^"), std::move(e), std::move(rhs), p);
        }
        return e;
    }
    ExprPtr primary()
    {
        DepthGuard g(*this);
        const Token t = cur();
        switch (t.type) {
        case Tok::Number: {
            next();
            auto e = make(ExprKind::Number, t.pos);
            e->text = t.text;
            e->number = numberOf(t.text);
            return e;
        }
        case Tok::String: { next(); auto e = make(ExprKind::String, t.pos); e->text = t.text; return e; }
        case Tok::Date: { next(); auto e = make(ExprKind::Date, t.pos); e->text = t.text; return e; }
        case Tok::Symbol:
            if (t.text == QLatin1String("(")) {
                next();
                // A parenthesis followed by SELECT is a subquery used as a value. Other
                // parentheses leave no node; the grouping shows in the shape of the tree.
                if (isWord("SELECT")) {
                    auto e = make(ExprKind::SubSelect, t.pos);
                    e->sub = select(false);
                    expectSym(")", 3075);
                    return e;
                }
                auto e = expr();
                expectSym(")", 3075);
                return e;
            }
            // A star is accepted wherever an operand may stand, which is how "SELECT *" gets
            // through expr(). Whether it makes sense in that place is not tested here.
            if (t.text == QLatin1String("*")) { next(); return make(ExprKind::Star, t.pos); }
            throw SyntaxError{3075, t.pos, {}};
        case Tok::Bracket:
            return nameOrFunction();
        case Tok::Ident: {
            if (isWord("NULL")) { next(); return make(ExprKind::Null, t.pos); }
            // Jet's constants: Yes and On are True, No and Off are False.
            if (isWord("TRUE") || isWord("YES") || isWord("ON")) { next(); auto e = make(ExprKind::Boolean, t.pos); e->number = -1; return e; }
            // The constants are tested before the reserved words, as TRUE, FALSE and ON are on
            // that list and would be refused. YES, NO and OFF are not on it, yet as the start of
            // an operand they are still constants: a field named Yes has to be written [Yes]
            // there, while T.Yes works as it is.
            if (isWord("FALSE") || isWord("NO") || isWord("OFF")) { next(); auto e = make(ExprKind::Boolean, t.pos); e->number = 0; return e; }
            if (isWord("EXISTS")) {
                next();
                expectSym("(", 3075);
                auto e = make(ExprKind::Exists, t.pos);
                e->sub = select(false);
                expectSym(")", 3075);
                return e;
            }
            // Left( and Right( are functions, not joins.
            if (isReserved(t.text) && !((isWord("LEFT") || isWord("RIGHT")) && peek().type == Tok::Symbol && peek().text == QLatin1String("(")))
                throw SyntaxError{3075, t.pos, {}};
            return nameOrFunction();
        }
        case Tok::End:
            throw SyntaxError{3075, t.pos, {}};
        }
        throw SyntaxError{3075, t.pos, {}};
    }

    ExprPtr nameOrFunction()
    {
        const Token t = cur();
        // A call needs a plain identifier before the parenthesis; a bracketed name is always a
        // field or qualifier.
        if (t.type == Tok::Ident && peek().type == Tok::Symbol && peek().text == QLatin1String("(")) {
            next();
            next();
            auto f = make(ExprKind::Function, t.pos);
            f->text = t.text;
            if (acceptSym(")")) return f;
            // Count(*) sets the star flag and leaves args empty, which keeps it apart from a call
            // without arguments, such as Now().
            if (isSym("*")) { next(); f->star = true; expectSym(")", 3075); return f; }
            if (acceptWord("DISTINCT")) f->distinct = true;
            do f->args.push_back(expr()); while (acceptSym(","));
            expectSym(")", 3075);
            return f;
        }
        QString first = name(3075);
        if (isSym(".") || isSym("!")) {
            next();
            // The star form takes exactly one qualifier, as in T.*; after a second dot a name is
            // required.
            if (isSym("*")) {
                next();
                auto s = make(ExprKind::Star, t.pos);
                s->qualifier = first;
                return s;
            }
            auto e = make(ExprKind::Column, t.pos);
            e->qualifier = first;
            if (cur().type == Tok::Ident) { e->text = cur().text; next(); }  // reserved words allowed after "."
            else e->text = name(3075);
            // [Forms]![Fenster]![Feld]: more parts make a longer qualifier (a parameter then).
            while (isSym(".") || isSym("!")) {
                next();
                // The last part read so far moves into the qualifier before the next one replaces
                // it. [Forms]![Fenster]![Feld] ends with qualifier "Forms.Fenster" and text
                // "Feld"; dots and exclamation marks both become dots.
                e->qualifier += QLatin1Char('.') + e->text;
                if (cur().type == Tok::Ident) { e->text = cur().text; next(); }
                else e->text = name(3075);
            }
            return e;
        }
        auto e = make(ExprKind::Column, t.pos);
        e->text = first;
        return e;
    }
};

// The piece of the statement shown in the error message, from the error position on, cut to 60
// characters. It is empty when the error is at the end of the text.
QString excerpt(const QString& sql, int pos)
{
    QString s = sql.mid(std::max(0, pos)).trimmed();
    if (s.size() > 60) s = s.left(60) + QStringLiteral("...");
    return s;
}

} // namespace

Statement parse(const QString& sql)
{
    if (sql.trimmed().isEmpty()) throw makeError(3129);
    try {
        // The constructor runs the lexer, so it has to stand inside the try block for lexical
        // errors to be converted too.
        Parser p(sql);
        return p.statement();
    } catch (const SyntaxError& e) {
        // The depth error goes out without an excerpt, since no single place in the text is to
        // blame.
        if (e.number == 3360) throw makeError(3360);
        DaoError fehler = makeError(e.detail == QLatin1String("date") ? 3075 : e.number, {excerpt(sql, e.pos)});
        // The offset counts from the start of the sql string as passed in, leading blanks
        // included.
        fehler.Position = e.pos;
        throw fehler;
    }
}

// Parses a lone expression, for instance a filter. Apart from the depth error 3360, a syntax error
// is reported as 3075 whatever number the parser raised, and Position is not set here.
ExprPtr parseExpression(const QString& text)
{
    if (text.trimmed().isEmpty()) throw makeError(3075, {QString()});
    try {
        Parser p(text);
        return p.lone();
    } catch (const SyntaxError& e) {
        if (e.number == 3360) throw makeError(3360);
        throw makeError(3075, {excerpt(text, e.pos)});
    }
}

// Freed without recursion: a long chain of operators is a deep tree.
Expr::~Expr()
{
    // A sum of 10,000 terms is a tree 10,000 levels deep, because the operator loops build it
    // without passing the depth limit. Plain member destruction would use a stack frame or more
    // per level.
    std::vector<ExprPtr> pending;
    pending.reserve(args.size());
    for (auto& a : args) pending.push_back(std::move(a));
    args.clear();
    while (!pending.empty()) {
        ExprPtr e = std::move(pending.back());
        pending.pop_back();
        // Moves the children out before e goes out of scope, so the destructor that then runs for
        // e finds args empty and returns at once. If nodes were released with their args still in
        // place, the recursion would be back.
        for (auto& a : e->args) pending.push_back(std::move(a));
        e->args.clear();
    }
}

} // namespace jetsql::ast
