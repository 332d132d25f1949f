// Structure changes that rebuild a table: a field's type, size or attributes changed in place
// (the data converted in one pass, indexes and relations kept as they are), and the stored
// queries that follow a renamed table.
#include "Strukturumbau.h"

#include "Katalog.h"

namespace dao {

namespace {

bool isWholeNumber(int type) { return type == dbByte || type == dbInteger || type == dbLong; }
bool isNumber(int type) { return isWholeNumber(type) || type == dbSingle || type == dbDouble || type == dbCurrency || type == dbBoolean; }

// A text that holds a plain number (blanks around it allowed), as SQLite would read it.
QString numericText(const QString& x)
{
    return QStringLiteral("(typeof(%1)='text' AND trim(%1) <> '' AND trim(%1) NOT GLOB '*[^0-9.eE+-]*' AND trim(%1) GLOB '*[0-9]*')")
        .arg(x);
}

} // namespace

// A record of the table for a message: its key fields with their values ("KundenNr 58"), or
// its place in the table ("Nr. 12") when the table has no primary key.
QString recordName(Database& db, const TableDef& td, const QString& sqlTable, qint64 rowid)
{
    for (const auto& ix : td.GetIndexes()) {
        if (!ix->Primary())
            continue;
        QStringList cols, names;
        for (const auto& f : ix->GetFields()) {
            const Field* tf = Internal::tableField(td, f->Name());
            cols << QStringLiteral("jet_text(%1, %2)").arg(qi(f->Name()), QString::number(tf ? tf->Type() : 0));
            names << f->Name();
        }
        Stmt s(db.handle(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(cols.join(QStringLiteral(", ")), sqlTable));
        s.bindInt(1, rowid);
        if (s.step()) {
            QStringList parts;
            for (int i = 0; i < names.size(); ++i)
                parts << names[i] + QLatin1Char(' ') + s.text(i);
            return parts.join(QStringLiteral(", "));
        }
    }
    Stmt s(db.handle(), QStringLiteral("SELECT count(*) FROM %1 WHERE rowid <= ?1").arg(sqlTable));
    s.bindInt(1, rowid);
    return QStringLiteral("Nr. %1").arg(s.step() ? s.int64(0) : 0);
}

long long Field::CountLonger(int size, QString* first) const
{
    long long count = 0;
    guarded([&] {
        auto td = m_table.lock();
        if (!inTable() || !isTextType(m_type))
            fail(3219);
        auto db = td->database();
        const QString longer = QStringLiteral("length(%1) > %2").arg(qi(m_name), QString::number(size));
        Stmt s(db->handle(), QStringLiteral("SELECT count(*), min(rowid) FROM %1 WHERE %2").arg(qi(td->Name()), longer));
        if (s.step())
            count = s.int64(0);
        if (first)
            *first = count > 0 ? recordName(*db, *td, qi(td->Name()), s.int64(1)) : QString();
    });
    return count;
}

// The expression that turns a stored value of type `from` into the stored form of type `to`.
// Values become text in the form the data sheet shows them ("17.04.1964", "2,5"); a text
// becomes a number or date as typed input is read (plain "2.5" and ISO dates as before, the
// German forms as well). A value that has no such form stays as it is, and the new column's
// checks refuse it, so the whole change is taken back.
QString conversionSql(const QString& column, int from, int to)
{
    if (from == to || (isTextType(from) && isTextType(to)))
        return column;
    // The value as a number (Currency is kept scaled by 10000).
    const QString n = from == dbCurrency ? QStringLiteral("(%1 / 10000.0)").arg(column) : column;
    const QString blankToNull = QStringLiteral("WHEN typeof(%1)='text' AND trim(%1)='' THEN NULL ").arg(column);
    const QString textNumber = QStringLiteral("WHEN %1 THEN CAST(trim(%2) AS REAL) ").arg(numericText(column), column);
    const QString readText = QStringLiteral("jet_fromtext(%1, %2)").arg(column, QString::number(to));
    if (isTextType(to))
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN typeof(%1)='blob' THEN %1 ELSE jet_text(%1, %2) END").arg(column, QString::number(from));
    if (isWholeNumber(to))
        return QStringLiteral("CASE typeof(%1) WHEN 'integer' THEN %3 WHEN 'null' THEN NULL "
                              "WHEN 'real' THEN CAST(round(%3) AS INTEGER) "
                              "ELSE (CASE WHEN CAST(CAST(%1 AS INTEGER) AS TEXT) = %1 THEN CAST(%1 AS INTEGER) %2"
                              "WHEN %4 THEN CAST(round(CAST(trim(%1) AS REAL)) AS INTEGER) ELSE %5 END) END")
            .arg(column, blankToNull, from == dbCurrency ? QStringLiteral("CAST(round(%1) AS INTEGER)").arg(n) : column,
                 numericText(column), readText);
    if (to == dbSingle || to == dbDouble)
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL %2WHEN typeof(%3) IN ('integer','real') THEN %3 %4ELSE %5 END")
            .arg(column, blankToNull, n, textNumber, readText);
    if (to == dbCurrency)
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL %2"
                              "WHEN typeof(%1) IN ('integer','real') THEN CAST(round(%1 * 10000) AS INTEGER) "
                              "WHEN %3 THEN CAST(round(CAST(trim(%1) AS REAL) * 10000) AS INTEGER) ELSE %4 END")
            .arg(column, blankToNull, numericText(column), readText);
    if (to == dbBoolean)
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL %2"
                              "WHEN typeof(%1) IN ('integer','real') THEN (CASE WHEN %1 <> 0 THEN -1 ELSE 0 END) "
                              "WHEN %3 THEN (CASE WHEN CAST(trim(%1) AS REAL) <> 0 THEN -1 ELSE 0 END) ELSE %4 END")
            .arg(column, blankToNull, numericText(column), readText);
    if (to == dbDate) {
        if (isNumber(from))
            return column;  // no date form: refused by the column's check
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL %2"
                              "WHEN trim(%1) GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*' THEN trim(%1) ELSE %3 END")
            .arg(column, blankToNull, readText);
    }
    return column;
}

// Builds the table anew from its definition, with the listed columns' values taken through
// their expressions; rows keep their rowids (bookmarks stay valid), indexes and the triggers
// of auto-increment numbers, Required indexes and relations are made again.
void Internal::rebuildConverting(Database& db, TableDef& td, const QStringList& columns, const QStringList& expressions,
                                 const Field* converted)
{
    sqlite3* h = db.handle();
    const QString tmp = QStringLiteral("datora.rebuild");
    exec(h, QStringLiteral("DROP TABLE IF EXISTS ") + qi(tmp));
    exec(h, Internal::createTableSql(tmp, td));
    QStringList cols;
    for (const QString& c : columns)
        cols << qi(c);
    const QString into = cols.isEmpty() ? QString() : QStringLiteral(", ") + cols.join(QStringLiteral(", "));
    const QString from = expressions.isEmpty() ? QString() : QStringLiteral(", ") + expressions.join(QStringLiteral(", "));
    // The copy skips the column rules: the other columns' values met the same rules before,
    // and the converted column is checked against its new rules in one pass afterwards.
    if (converted)
        exec(h, QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    try {
        exec(h, QStringLiteral("INSERT INTO %1 (rowid%2) SELECT rowid%3 FROM %4").arg(qi(tmp), into, from, qi(td.Name())));
    } catch (...) {
        exec(h, QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
        throw;
    }
    exec(h, QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    if (converted) {
        QStringList checks;
        Internal::columnSql(*converted, &checks);
        for (const QString& c : std::as_const(checks)) {
            Stmt s(h, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE NOT (%3) LIMIT 1")
                          .arg(qi(converted->Name()), qi(tmp), c.section(QLatin1Char(':'), 1)));
            if (s.step()) {
                // The message names the first record that does not fit, and its value.
                const int number = c.section(QLatin1Char(':'), 0, 0).toInt();
                const QString record = recordName(db, td, qi(td.Name()), s.int64(0));
                failWith(DaoError(number, errorText(number, {converted->Name()}) + QStringLiteral(" Erster betroffener Datensatz: %1 (Wert '%2').").arg(record, s.text(1))));
            }
        }
    }
    exec(h, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        exec(h, QStringLiteral("DROP TABLE ") + qi(td.Name()));
        exec(h, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(qi(tmp), qi(td.Name())));
    } catch (...) {
        exec(h, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    exec(h, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    for (const auto& ix : td.GetIndexes())
        if (!ix->m_sqlName.isEmpty() && !ix->m_sqlName.startsWith(QLatin1String("sqlite_autoindex"))) {
            ix->m_fromSqlite = false;
            exec(h, Internal::createIndexSql(td, *ix));
        }
    Internal::syncTriggers(db, td);
}

// A relation joins fields of one type family; a type outside the partner field's family
// would break it (Jet refuses the change as well).
static int typeFamily(int t) { return (t >= dbByte && t <= dbLong) ? dbLong : t == dbMemo ? dbText : t; }

void Field::refuseBrokenRelations(Database& db, const TableDef& td, int type) const
{
    for (const auto& rel : db.GetRelations())
        for (const auto& rf : rel->GetFields()) {
            QString partnerTable, partnerField;
            if (rel->Table().compare(td.Name(), Qt::CaseInsensitive) == 0 && rf->Name().compare(m_name, Qt::CaseInsensitive) == 0) {
                partnerTable = rel->ForeignTable();
                partnerField = rf->ForeignName();
            } else if (rel->ForeignTable().compare(td.Name(), Qt::CaseInsensitive) == 0
                       && rf->ForeignName().compare(m_name, Qt::CaseInsensitive) == 0) {
                partnerTable = rel->Table();
                partnerField = rf->Name();
            } else {
                continue;
            }
            const TableDef& other = *db.GetTableDefs().Item(partnerTable);
            const Field* pf = Internal::tableField(other, partnerField);
            // A relation of the table to itself over this one field changes both of its ends.
            const int partnerType = pf == this ? type : pf ? pf->m_type : type;
            if (typeFamily(partnerType) != typeFamily(type))
                fail(3303, {m_name});
        }
}

bool Field::inTable() const
{
    auto td = m_table.lock();
    return m_kind == Kind::Table && td && td->isAppended();
}

void Field::Redefine(int type, int size, long attributes)
{
    guarded([&] {
        auto td = m_table.lock();
        if (m_kind != Kind::Table || !td || !td->isAppended()) {
            if (m_kind == Kind::Recordset || m_kind == Kind::Index || m_kind == Kind::Relation)
                fail(3219);
            SetType(type);
            SetSize(type == dbText ? size : impliedSize(type));
            SetAttributes(attributes);
            return;
        }
        if (type < 1 || type > 12 || type == dbBinary)
            fail(3259);
        if (type == dbText && (size < 1 || size > 255))
            fail(3219);
        if ((attributes & dbAutoIncrField) && type != dbLong)
            fail(3259);
        const int newSize = type == dbText ? size : impliedSize(type);
        long newAttributes = attributes & ~dbUpdatableField;
        if (!(newAttributes & (dbFixedField | dbVariableField)))
            newAttributes |= isTextType(type) || type == dbLongBinary ? dbVariableField : dbFixedField;
        if (type == m_type && newSize == Size() && newAttributes == (Attributes() & ~dbUpdatableField))
            return;
        auto db = td->database();
        refuseBrokenRelations(*db, *td, type);
        const int oldType = m_type;
        Internal::change(*db, [&] {
            Internal::adopt(*db, *td);
            m_type = type;
            m_size = newSize;
            m_attributes = newAttributes;
            if (!isTextType(type))
                m_allowZeroLength = false;
            QStringList columns = Internal::physicalColumns(*db, td->Name());
            QStringList expressions;
            for (const QString& c : columns)
                expressions << (c.compare(m_name, Qt::CaseInsensitive) == 0 ? conversionSql(qi(c), oldType, type) : qi(c));
            Internal::rebuildConverting(*db, *td, columns, expressions, this);
            Internal::saveFieldRows(*db, *td);
        });
        db->loadCatalog();
    });
}

// --- Stored queries that name a renamed table ---------------------------------------------------

namespace {

struct Wort {
    qsizetype anfang = 0, ende = 0;  // the name's place in the text, brackets included
    QString name;                    // without brackets
    bool klammer = false;
};

bool istNamenszeichen(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The names of the text (bare words and bracketed names) in order, outside strings and #dates#.
QList<Wort> namenIn(const QString& sql)
{
    QList<Wort> out;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype j = sql.indexOf(QLatin1Char('#'), i + 1);
            i = j < 0 ? n : j + 1;
        } else if (c == QLatin1Char('[')) {
            const qsizetype j = sql.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype ende = j < 0 ? n : j + 1;
            out.append({i, ende, sql.mid(i + 1, (j < 0 ? n : j) - i - 1), true});
            i = ende;
        } else if (istNamenszeichen(c)) {
            qsizetype j = i;
            while (j < n && istNamenszeichen(sql[j]))
                ++j;
            out.append({i, j, sql.mid(i, j - i), false});
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

QChar naechstesZeichen(const QString& sql, qsizetype ab)
{
    while (ab < sql.size() && sql[ab].isSpace())
        ++ab;
    return ab < sql.size() ? sql[ab] : QChar();
}

QChar vorigesZeichen(const QString& sql, qsizetype vor)
{
    qsizetype i = vor - 1;
    while (i >= 0 && sql[i].isSpace())
        --i;
    return i >= 0 ? sql[i] : QChar();
}

} // namespace

// A name counts as the table where it stands as one: before a "." (Kunden.Name), after FROM,
// JOIN, INTO, UPDATE or TABLE, or after a "," of a FROM list. A field of the same name in a
// select list or a condition stays as it is.
QString renameTableInSql(const QString& sql, const QString& oldName, const QString& newName)
{
    const QList<Wort> namen = namenIn(sql);
    static const QStringList tabellenWoerter = {QStringLiteral("FROM"), QStringLiteral("JOIN"), QStringLiteral("INTO"),
                                                QStringLiteral("UPDATE"), QStringLiteral("TABLE")};
    static const QStringList klauselWoerter = {QStringLiteral("SELECT"), QStringLiteral("WHERE"), QStringLiteral("GROUP"),
                                               QStringLiteral("ORDER"), QStringLiteral("HAVING"), QStringLiteral("SET"),
                                               QStringLiteral("VALUES"), QStringLiteral("ON")};
    QString out = sql;
    qsizetype versatz = 0;
    bool imFrom = false;
    QString vorher;
    for (const Wort& w : namen) {
        const QString gross = w.name.toUpper();
        if (!w.klammer && tabellenWoerter.contains(gross)) {
            imFrom = gross == QLatin1String("FROM") || gross == QLatin1String("JOIN");
            vorher = gross;
            continue;
        }
        if (!w.klammer && klauselWoerter.contains(gross))
            imFrom = false;
        const bool treffer = w.name.compare(oldName, Qt::CaseInsensitive) == 0
                             && (naechstesZeichen(sql, w.ende) == QLatin1Char('.') || tabellenWoerter.contains(vorher)
                                 || (imFrom && vorigesZeichen(sql, w.anfang) == QLatin1Char(',')));
        if (treffer && vorigesZeichen(sql, w.anfang) != QLatin1Char('.')) {
            const QString neu = QLatin1Char('[') + newName + QLatin1Char(']');
            out.replace(w.anfang + versatz, w.ende - w.anfang, neu);
            versatz += neu.size() - (w.ende - w.anfang);
        }
        vorher = w.klammer ? QString() : gross;
    }
    return out;
}

void Internal::renameTableInQueries(Database& db, const QString& oldName, const QString& newName)
{
    for (const auto& q : db.m_queryDefs.m_items) {
        const QString sql = renameTableInSql(q->m_sql, oldName, newName);
        if (sql == q->m_sql)
            continue;
        q->m_sql = sql;
        Stmt s(db.handle(), QStringLiteral("UPDATE \"datora.queries\" SET sql = ?1 WHERE name = ?2"));
        s.bindText(1, sql);
        s.bindText(2, q->m_name);
        s.step();
    }
}

} // namespace dao
