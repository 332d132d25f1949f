#pragma once
// Where the structure windows hand their print commands: the print preview of the database's
// or one table's structure (by default the print preview DruckVorschau).
#include <QString>
#include <functional>

struct StrukturDruck {
    std::function<void()> datenbank;                                  // the whole database
    std::function<void(const QString& tabelle, bool mitDetails)> tabelle; // one table
};
StrukturDruck& StrukturDruckDienst();
