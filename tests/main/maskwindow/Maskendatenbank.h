/*
 * Builds a fresh database in a temporary folder, fills it with three records and publishes it
 * through the globals gDatenbank and gDatenbankPfad, where the code under test finds it. All of
 * this happens in the constructor, so declaring one object is the whole set-up. The destructor
 * closes the database again. wert() goes round the dao layer and reads the file with SQLite
 * directly, so a test compares with what really reached the disk.
 */
#pragma once
// A small database for the mask window's tests: a counter, a required name, a validation rule,
// a date, a Yes/No field (one record without a value) and a memo.
#include "Dao.h"
#include "startup/Programmzustand.h"

#include <QTemporaryDir>
#include <sqlite3.h>

// The order of the members matters: pfad is computed from ordner, so ordner must be declared
// first. Members are destroyed in reverse after the destructor body, so the folder is deleted only
// once the database has been closed.
struct Maskendatenbank {
    QTemporaryDir ordner;
    dao::DBEngine engine;
    QString pfad = ordner.filePath(QStringLiteral("Verein.mdb"));

    Maskendatenbank()
    {
        auto db = engine.Workspaces(0).CreateDatabase(pfad);
        auto td = db->CreateTableDef(QStringLiteral("Mitglieder"));
        auto nr = td->CreateField(QStringLiteral("Nr"), dao::dbLong);
        // The INSERTs below leave Nr out and rely on the counter to supply it.
        nr->SetAttributes(dao::dbAutoIncrField);
        td->GetFields().Append(nr);
        auto name = td->CreateField(QStringLiteral("Name"), dao::dbText, 50);
        name->SetRequired(true);
        td->GetFields().Append(name);
        td->GetFields().Append(td->CreateField(QStringLiteral("Ort"), dao::dbText, 50));
        auto punkte = td->CreateField(QStringLiteral("Punkte"), dao::dbLong);
        punkte->SetValidationRule(QStringLiteral(">=0"));
        td->GetFields().Append(punkte);
        td->GetFields().Append(td->CreateField(QStringLiteral("Beitrag"), dao::dbDouble));
        td->GetFields().Append(td->CreateField(QStringLiteral("Eintritt"), dao::dbDate));
        td->GetFields().Append(td->CreateField(QStringLiteral("Aktiv"), dao::dbBoolean));
        td->GetFields().Append(td->CreateField(QStringLiteral("Anrede"), dao::dbText, 10));
        td->GetFields().Append(td->CreateField(QStringLiteral("Notiz"), dao::dbMemo));
        db->GetTableDefs().Append(td);
        // Date literals are month first, whatever the locale: #6/15/2021# is 15 June 2021.
        db->Execute(QStringLiteral("INSERT INTO Mitglieder (Name, Ort, Punkte, Beitrag, Eintritt, Aktiv, Anrede) VALUES "
                                   "('Adler', 'Bonn', 10, 12.5, #3/1/2020#, True, 'Frau')"));
        db->Execute(QStringLiteral("INSERT INTO Mitglieder (Name, Ort, Punkte, Beitrag, Eintritt, Aktiv, Anrede) VALUES "
                                   "('Berger', 'Köln', 20, 30, #6/15/2021#, False, 'Herr')"));
        // Cordes is the record with gaps: Beitrag, Eintritt, Aktiv and Anrede get no value. Notiz
        // is not filled in any of the three.
        db->Execute(QStringLiteral("INSERT INTO Mitglieder (Name, Ort, Punkte) VALUES ('Cordes', 'Bonn', 30)"));
        // The globals hold one database, so two of these objects must not live at once: the second
        // would replace the first's entry, and whichever is destroyed first would close the
        // other's database.
        gDatenbankPfad = pfad;
        gDatenbank = db;
    }
    ~Maskendatenbank()
    {
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
    }

    // A value read from the file by another connection, as a check of what was stored.
    QString wert(const QString& sql) const
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        // This text comes back both when the statement cannot be prepared and when it yields no
        // row. A Null gives "<Null>", so a test can tell it from an empty string. Only the first
        // column of the first row is read.
        QString out = QStringLiteral("<kein Datensatz>");
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = sqlite3_column_type(s, 0) == SQLITE_NULL ? QStringLiteral("<Null>")
                                                          : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(h);
        return out;
    }
};
