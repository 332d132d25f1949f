/*
 * Creates a database file with the table Kunden, six rows and the query NachOrt in a temporary
 * folder and publishes it through gDatenbank and gDatenbankPfad for the code under test. The
 * helper methods open the same file directly with SQLite, so a test can change or read data past
 * the DAO connection. As the globals are shared, one object at a time may exist, and it has to
 * outlive whatever uses the database. On destruction the connection is closed before the folder is
 * removed.
 */
#pragma once
// A small customer database for the data sheet's tests: names that differ in umlauts and case,
// a counter, a default, a required field, a memo and a stored query with a parameter.
#include "Dao.h"
#include "startup/Programmzustand.h"

#include <QTemporaryDir>
#include <sqlite3.h>

struct Kundendatenbank {
    // The order of the members matters: pfad is initialised from ordner, and on destruction engine
    // goes before the folder that holds its file.
    QTemporaryDir ordner;
    dao::DBEngine engine;
    QString pfad = ordner.filePath(QStringLiteral("Firma.mdb"));

    Kundendatenbank()
    {
        auto db = engine.Workspaces(0).CreateDatabase(pfad);
        auto td = db->CreateTableDef(QStringLiteral("Kunden"));
        auto nr = td->CreateField(QStringLiteral("Nr"), dao::dbLong);
        nr->SetAttributes(dao::dbAutoIncrField);
        td->GetFields().Append(nr);
        auto name = td->CreateField(QStringLiteral("Name"), dao::dbText, 50);
        name->SetRequired(true);
        td->GetFields().Append(name);
        auto ort = td->CreateField(QStringLiteral("Ort"), dao::dbText, 50);
        // The default is an expression, so the quotes belong to the value and make it a text
        // literal.
        ort->SetDefaultValue(QStringLiteral("\"Bonn\""));
        td->GetFields().Append(ort);
        auto punkte = td->CreateField(QStringLiteral("Punkte"), dao::dbLong);
        td->GetFields().Append(punkte);
        td->GetFields().Append(td->CreateField(QStringLiteral("Umsatz"), dao::dbCurrency));
        td->GetFields().Append(td->CreateField(QStringLiteral("Notiz"), dao::dbMemo));
        // The table is appended after its fields, since this step creates it with the fields it
        // has by then.
        db->GetTableDefs().Append(td);
        const char* zeilen[][4] = {
            {"Müller", "Bonn", "10", "100.5"}, {"MÜLLER", "Köln", "20", "200"}, {"Adler", "Bonn", "30", "0"},
            {"Ärger", "Aachen", "40", "50"},  {"Maier", "Köln", "50", ""},     {"Zorn", "Bonn", "60", "10"},
        };
        // Nr is left to the counter. An empty turnover becomes Null: the row Maier ends in "50,
        // Null", while Adler's "0" is stored as a number.
        for (const auto& z : zeilen)
            db->Execute(QStringLiteral("INSERT INTO Kunden (Name, Ort, Punkte, Umsatz) VALUES ('%1', '%2', %3, %4)")
                            .arg(QString::fromUtf8(z[0]), QString::fromUtf8(z[1]), QLatin1String(z[2]),
                                 *z[3] ? QLatin1String(z[3]) : QLatin1String("Null")));
        db->CreateQueryDef(QStringLiteral("NachOrt"),
                           QStringLiteral("PARAMETERS [Welcher Ort] Text; SELECT * FROM Kunden WHERE Ort = [Welcher Ort]"));
        gDatenbankPfad = pfad;
        gDatenbank = db;
    }
    ~Kundendatenbank()
    {
        // A test may have reset the global already, so it is checked before closing.
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
    }

    // n further customers, written by another connection in one transaction.
    void zeilenAnhaengen(int n) const
    {
        sqlite3* h = nullptr;
        sqlite3_open(pfad.toUtf8().constData(), &h);
        // Counts x from 1 to n, so n = 3 adds "Kunde 1" to "Kunde 3" with 1 to 3 points. The first
        // row does not depend on the limit: n = 0 still adds one.
        const QByteArray sql = QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
            " INSERT INTO Kunden (Name, Ort, Punkte) SELECT 'Kunde ' || x, 'Bonn', x FROM c").arg(n).toUtf8();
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
        // Returns the first column of the first row. A failed statement, no row and a Null all
        // give an empty string, so a caller cannot tell them apart.
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // The statement has to be finalized before the connection, which sqlite3_close would
        // otherwise refuse to close. Finalizing a null statement does nothing.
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
};
