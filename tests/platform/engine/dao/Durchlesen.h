#pragma once
// Opens a database file and reads all of it through the engine: every table to its end, every
// value, the catalog's objects and a stored query. Engine errors are the expected way to fail;
// anything else (a crash, another exception) is a fault. Used by the damaged-file test and
// the fuzz target.
#include "Dao.h"

inline int readEverything(const QString& path)
{
    using namespace dao;
    int errors = 0;
    DBEngine engine;
    try {
        auto db = engine.Workspaces(0).OpenDatabase(path);
        for (const auto& td : db->GetTableDefs()) {
            try {
                (void)td->GetIndexes().Count();
                auto rs = db->OpenRecordset(td->Name(), dbOpenDynaset);
                while (!rs->Eof()) {
                    for (const auto& f : rs->GetFields())
                        (void)f->Value();
                    rs->MoveNext();
                }
                (void)rs->RecordCount();
            } catch (const DaoError&) {
                ++errors;
            }
        }
        for (const auto& q : db->GetQueryDefs()) {
            try {
                if (q->Type() == dbQSelect) {
                    auto rs = q->OpenRecordset();
                    if (!rs->Eof())
                        rs->MoveLast();
                }
            } catch (const DaoError&) {
                ++errors;
            }
        }
        (void)db->GetRelations().Count();
        db->Close();
    } catch (const DaoError&) {
        ++errors;
    }
    return errors;
}
