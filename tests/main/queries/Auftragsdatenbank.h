/*
 * Sets up a throw-away database for one test: three customers, five orders and two stored queries,
 * written through the DAO layer into a temporary folder. The finished database is then published
 * through the globals gDatenbank and gDatenbankPfad and closed again on destruction. The helper
 * methods go past DAO and open the same file through SQLite, so that a test can compare what
 * really reached the file or change it behind the open database.
 */
#pragma once
// Customers and their orders for the query window's tests: a join over the customer number,
// umlauts in the places, dates, currency, Yes/No and Byte columns, and stored queries (one with
// a parameter).
#include "Dao.h"
#include "startup/Programmzustand.h"

#include <QTemporaryDir>
#include <sqlite3.h>

struct Auftragsdatenbank {
    // The order of these members matters: pfad is built from ordner, so ordner must come first.
    // Members are destroyed in reverse, so the folder with the file in it is removed last, after
    // the engine.
    QTemporaryDir ordner;
    dao::DBEngine engine;
    QString pfad = ordner.filePath(QStringLiteral("Firma.mdb"));

    Auftragsdatenbank()
    {
        auto db = engine.Workspaces(0).CreateDatabase(pfad);
        auto kunden = db->CreateTableDef(QStringLiteral("Kunden"));
        kunden->GetFields().Append(kunden->CreateField(QStringLiteral("KdNr"), dao::dbLong));
        kunden->GetFields().Append(kunden->CreateField(QStringLiteral("Name"), dao::dbText, 50));
        kunden->GetFields().Append(kunden->CreateField(QStringLiteral("Ort"), dao::dbText, 50));
        kunden->GetFields().Append(kunden->CreateField(QStringLiteral("Notiz"), dao::dbMemo));
        db->GetTableDefs().Append(kunden);
        auto auftraege = db->CreateTableDef(QStringLiteral("Auftraege"));
        auftraege->GetFields().Append(auftraege->CreateField(QStringLiteral("AufNr"), dao::dbLong));
        auftraege->GetFields().Append(auftraege->CreateField(QStringLiteral("KdNr"), dao::dbLong));
        auftraege->GetFields().Append(auftraege->CreateField(QStringLiteral("Datum"), dao::dbDate));
        auftraege->GetFields().Append(auftraege->CreateField(QStringLiteral("Betrag"), dao::dbCurrency));
        auftraege->GetFields().Append(auftraege->CreateField(QStringLiteral("Bezahlt"), dao::dbBoolean));
        auftraege->GetFields().Append(auftraege->CreateField(QStringLiteral("Stufe"), dao::dbByte));
        db->GetTableDefs().Append(auftraege);
        // Köln and KÖLN differ only in case, umlaut included, so a search for the place finds
        // customers 1 and 3 only if the comparison ignores case for non-ASCII letters too. Notiz
        // stays Null in all three rows.
        db->Execute(QStringLiteral("INSERT INTO Kunden (KdNr, Name, Ort) VALUES (1, 'Müller', 'Köln')"));
        db->Execute(QStringLiteral("INSERT INTO Kunden (KdNr, Name, Ort) VALUES (2, 'Adler', 'Bonn')"));
        db->Execute(QStringLiteral("INSERT INTO Kunden (KdNr, Name, Ort) VALUES (3, 'Ärger', 'KÖLN')"));
        // Tests rely on these numbers: AufNr adds up to 60 and Betrag to 385.75. Customers 1 and 3
        // have two orders each, customer 2 has one.
        const char* zeilen[] = {
            "(10, 1, #2024-02-10#, 100.5, True, 1)", "(11, 1, #2024-03-05#, 200, False, 2)",
            "(12, 2, #2024-03-06#, 50, True, 3)",    "(13, 3, #2024-04-01#, 25.25, False, 4)",
            "(14, 3, #2024-01-01#, 10, True, 5)",
        };
        for (const char* z : zeilen)
            db->Execute(QStringLiteral("INSERT INTO Auftraege (AufNr, KdNr, Datum, Betrag, Bezahlt, Stufe) VALUES ") + QLatin1String(z));
        db->CreateQueryDef(QStringLiteral("NachOrt"),
                           QStringLiteral("PARAMETERS [Welcher Ort] Text; SELECT * FROM Kunden WHERE Ort = [Welcher Ort]"));
        db->CreateQueryDef(QStringLiteral("AlleKunden"), QStringLiteral("SELECT * FROM Kunden"));
        gDatenbankPfad = pfad;
        gDatenbank = db;
    }
    ~Auftragsdatenbank()
    {
        // This body runs before the members are destroyed, so the database is closed before its
        // folder is deleted. The check allows for a test that has already reset the global.
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
    }

    // n further customers "Kunde 1" ... "Kunde n" (KdNr from 4), written by another connection.
    void kundenAnhaengen(int n) const
    {
        sqlite3* h = nullptr;
        sqlite3_open(pfad.toUtf8().constData(), &h);
        // The new rows get KdNr x + 3, following the three fixed customers: n = 1000000 gives KdNr
        // 4 to 1000003. n must be at least 1, because the first SELECT yields x = 1 before the
        // limit is tested.
        const QByteArray sql = QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
            " INSERT INTO Kunden (KdNr, Name, Ort) SELECT x + 3, 'Kunde ' || x, 'Bonn' FROM c").arg(n).toUtf8();
        sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }

    // A value read from the file by another connection, as a check of what was stored.
    QString wert(const QString& sql) const
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        QString out;
        // Only the first column of the first row is returned. A statement that fails to prepare, a
        // result without rows and a Null value all give an empty string.
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // The statement must be finalized before the close, as sqlite3_close refuses a connection
        // with open statements. Finalizing a null statement does nothing.
        sqlite3_finalize(s);
        sqlite3_close(h);
        return out;
    }
    // A change written by another program.
    void ausfuehren(const QString& sql) const
    {
        sqlite3* h = nullptr;
        sqlite3_open(pfad.toUtf8().constData(), &h);
        sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    // The stored SQL of a query as the file holds it.
    QString gespeichertesSql(const QString& name) const
    {
        // The quoted name is one table name with a dot in it; without the quotes SQLite would look
        // for a table queries in a schema datora.
        return wert(QStringLiteral("SELECT sql FROM \"datora.queries\" WHERE name = '%1'").arg(name));
    }
};
