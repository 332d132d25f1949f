#pragma once
// The German texts of the ZIP codes as the library's three archive windows show them: one
// table for backups (compression) and one for restores and unpacking (extraction). A code
// that neither table holds gets the ZIP layer's own text. Some texts end with the archive
// note: a carriage return, a line feed and the archive's path.
#include <QString>

enum class ZipFehlertextVariante {
    ZipSicherung,      // table by the page shown; 14 and 350 without the drive line
    ZipSicherungNeu,   // table by the direction of the window
    WebUpdate,         // always the extraction table, never the archive note
};

QString ZipFehlertext(ZipFehlertextVariante variante, int code, bool komprimieren, const QString& archivPfad);
