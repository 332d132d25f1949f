#pragma once
// The structure print of the open database (its tables, queries and relations) and of one
// table (its fields and indexes), read from the engine's catalog when it is printed. Each
// section is a table of cells; a "|" or "@" in a name or an SQL text stays in its cell.
#include <QList>
#include <QString>
#include <QStringList>

class PrintDocument;
namespace dao {
class Database;
}

struct Strukturabschnitt {
    QString titel;   // "Tabellen", "Abfragen", ...
    QString format;  // column widths, "24%|>12%|..."
    QStringList kopf;
    QList<QStringList> zeilen;
};

// The format's name as the structure windows show it: by the database kind (1 the program's own
// files, by their version; 2 to 14 the connect prefix without its ";").
QString DatenbankFormatName(const dao::Database* db, int datenbankTyp);

QList<Strukturabschnitt> DatenbankStruktur(dao::Database& db);
QList<Strukturabschnitt> TabellenStruktur(dao::Database& db, const QString& tabelle);

// The whole document body: font, page header and footer, and the sections. The document is
// started and ended by the caller.
void DatenbankStrukturDrucken(PrintDocument& dokument, dao::Database& db, int datenbankTyp);
void TabellenStrukturDrucken(PrintDocument& dokument, dao::Database& db, int datenbankTyp, const QString& tabelle);
