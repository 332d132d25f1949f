/*
 * Gives the jetsql functions minimal bodies: both translation calls throw DaoError 3129, storage
 * conversions hand their value back unchanged, and date conversion, binding and reading yield
 * nothing. Quoting of names and texts and the mapping of statement kinds to numbers do real work.
 */
#include "JetSql.h"
#include "JetWerte.h"

namespace jetsql {
int Translation::queryDefType() const
{
    switch (kind) {
    case StatementKind::Select: return 0;
    case StatementKind::Delete: return 32;
    case StatementKind::Update: return 48;
    case StatementKind::Insert: return 64;
    case StatementKind::SelectInto: return 80;
    }
    return 0;
}
Translation translate(const QString&, const Schema&) { throw DaoError(3129, QStringLiteral("Noch nicht verfügbar")); }
Translation translateWithCriteria(const QString&, const QString&, const Schema&) { throw DaoError(3129, QStringLiteral("Noch nicht verfügbar")); }
QList<Parameter> parametersOf(const QString&, const Schema&) { return {}; }
void registerJetSql(sqlite3*) {}
QString errorText(int, const QStringList&) { return {}; }
DaoError makeError(int n, const QStringList& a) { return DaoError(n, errorText(n, a)); }
// Shifts SQLite's result code by 3000, so rc 1 becomes error 3001; the message stays empty.
DaoError errorFromSqlite(sqlite3*, int rc) { return DaoError(3000 + rc, QString()); }
QString quoteName(const QString& n) { return QLatin1Char('[') + n + QLatin1Char(']'); }
// The replacement runs on a copy, as replace changes its string in place. Apostrophes are doubled:
// it's becomes 'it''s'.
QString quoteText(const QString& t) { return QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }
QString dateToText(const QDateTime&) { return {}; }
std::optional<QDateTime> textToDate(const QString&) { return std::nullopt; }
double dateToOle(const QDateTime&) { return 0; }
QDateTime oleToDate(double) { return {}; }
QVariant toStorage(const QVariant& v, int) { return v; }
QVariant fromStorage(const QVariant& v, int) { return v; }
void bindValue(sqlite3_stmt*, int, const QVariant&, int) {}
QVariant readValue(sqlite3_stmt*, int, int) { return {}; }
QString valueAsText(const QVariant& v, int) { return v.toString(); }
}
