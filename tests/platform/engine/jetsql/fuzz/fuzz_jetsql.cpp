// Fuzz target over the lexer, parser and translator: any input ends in a translation or a
// DaoError. The translated statement is also prepared and run on a small in-memory database
// (with a step limit), so the Jet functions see what the translator makes of the input.
#include "JetSql.h"
#include "JetWerte.h"

#include <QString>
#include <sqlite3.h>
#include <cstdint>
#include <cstdlib>

namespace {
sqlite3* g_db = nullptr;
jetsql::SqliteSchema* g_schema = nullptr;

int stopAfter(void* counter)
{
    return ++*static_cast<int*>(counter) > 2000 ? 1 : 0;
}

void setUp()
{
    if (g_db) return;
    sqlite3_open(":memory:", &g_db);
    sqlite3_exec(g_db,
                 "CREATE TABLE Kunden (Nr INTEGER PRIMARY KEY, Name TEXT(20), Ort TEXT, Preis CURRENCY, Datum DATETIME, Aktiv BIT, Menge DOUBLE, Notiz MEMO, Bild BLOB);"
                 "INSERT INTO Kunden VALUES (1,'Müller','Bonn',125000,'2004-03-01',-1,1.5,NULL,NULL),(2,'ß','Köln',NULL,'1899-12-30 10:00:00',0,NULL,'x',x'00ff');"
                 "CREATE TABLE \"Kunden Alt\" (Nr LONG, Name TEXT);"
                 "CREATE TABLE B (KNr LONG, Artikel TEXT, Betrag CURRENCY);"
                 "INSERT INTO B VALUES (1,'Tisch',10000),(3,'Lampe',NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_limit(g_db, SQLITE_LIMIT_LENGTH, 100000);
    jetsql::registerJetSql(g_db);
    g_schema = new jetsql::SqliteSchema(g_db);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;  // long enough for filters of thousands of terms
    setUp();
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const jetsql::Translation t = jetsql::translate(sql, *g_schema);
        sqlite3_exec(g_db, "SAVEPOINT f", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        const QByteArray u = t.sql.toUtf8();
        if (sqlite3_prepare_v2(g_db, u.constData(), int(u.size()), &st, nullptr) == SQLITE_OK) {
            for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) sqlite3_bind_int(st, i, i);
            int counter = 0;
            sqlite3_progress_handler(g_db, 100, stopAfter, &counter);
            for (int rows = 0; rows < 50 && sqlite3_step(st) == SQLITE_ROW; ++rows) {
                for (int c = 0; c < sqlite3_column_count(st) && c < t.columns.size(); ++c)
                    (void)jetsql::readValue(st, c, t.columns[c].type);
            }
            sqlite3_progress_handler(g_db, 0, nullptr, nullptr);
            (void)jetsql::errorFromSqlite(g_db, sqlite3_errcode(g_db));
        }
        sqlite3_finalize(st);
        sqlite3_exec(g_db, "ROLLBACK TO f; RELEASE f", nullptr, nullptr, nullptr);
        (void)jetsql::translateWithCriteria(QStringLiteral("SELECT * FROM Kunden"), sql, *g_schema);
    } catch (const DaoError& e) {
        if (e.Number <= 0) abort();  // every error carries a number
    }
    return 0;
}
