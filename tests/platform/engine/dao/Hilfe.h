#pragma once
// Fixtures of the engine tests: a fresh database in a temporary folder, raw reads of the file.
#include "Dao.h"

#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace dao;

struct TestDb {
    QTemporaryDir dir;
    DBEngine engine;
    DatabasePtr db;
    QString path;
    TestDb() : path(dir.filePath(QStringLiteral("test.mdb"))) { db = ws().CreateDatabase(path); }
    Workspace& ws() { return engine.Workspaces(0); }
    DatabasePtr reopen()
    {
        db->Close();
        db = ws().OpenDatabase(path);
        return db;
    }
    // Runs SQL directly on the file, as another SQLite tool would.
    QVariant raw(const QString& sql) { return query(nullptr, sql); }
    // The same on the engine's own connection (sees the open transaction).
    QVariant own(const QString& sql) { return query(db->handle(), sql); }
    QVariant query(sqlite3* conn, const QString& sql)
    {
        sqlite3* h = conn;
        if (!h) {
            sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(h, 2000);
        }
        sqlite3_stmt* s = nullptr;
        QVariant out;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            switch (sqlite3_column_type(s, 0)) {
            case SQLITE_INTEGER: out = qlonglong(sqlite3_column_int64(s, 0)); break;
            case SQLITE_FLOAT: out = sqlite3_column_double(s, 0); break;
            case SQLITE_TEXT: out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))); break;
            case SQLITE_NULL: out = QStringLiteral("<null>"); break;
            default: out = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
            }
        }
        sqlite3_finalize(s);
        if (!conn)
            sqlite3_close(h);
        return out;
    }
    // A table of the engine with the given fields (name, type, size).
    TableDefPtr table(const QString& name, const QList<std::tuple<QString, int, int>>& fields)
    {
        auto td = db->CreateTableDef(name);
        for (const auto& [n, t, s] : fields)
            td->GetFields().Append(td->CreateField(n, t, s));
        db->GetTableDefs().Append(td);
        return db->GetTableDefs().Item(name);
    }
    void addRow(const QString& table, const QList<std::pair<QString, QVariant>>& values)
    {
        auto rs = db->OpenRecordset(table, dbOpenDynaset);
        rs->AddNew();
        for (const auto& [f, v] : values)
            (*rs)[f].SetValue(v);
        rs->Update();
    }
};

// The engine error number of a call, 0 when it succeeds.
template <class F>
int errorOf(F&& f)
{
    try {
        f();
    } catch (const DaoError& e) {
        return e.Number;
    }
    return 0;
}

// Runs a test body; an engine error that escapes it fails the test with its number and text.
#define ENGINE_GUARD(body)                                                                              \
    try {                                                                                              \
        body                                                                                           \
    } catch (const DaoError& e) {                                                                      \
        QFAIL(qPrintable(QStringLiteral("Fehler %1: %2").arg(e.Number).arg(e.Description)));           \
    }
