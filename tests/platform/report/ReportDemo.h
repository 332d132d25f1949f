#pragma once
// The demo database's customers through one of its report projects, as a report run hands
// them over: the definition pass with every field, then per record the fields the project
// uses (a list's as fields, a label's as variables).
#include "ReportTesthilfe.h"

#include <QDir>
#include <sqlite3.h>

namespace Testhilfe {

struct Kundenfeld {
    const char* name;
    int typ;
};
inline constexpr Kundenfeld kKundenfelder[] = {
    {"KundenNr", Report::kTypZahl}, {"Anrede", Report::kTypText}, {"Vorname", Report::kTypText},
    {"Nachname", Report::kTypText}, {"Strasse", Report::kTypText}, {"PLZ", Report::kTypText},
    {"Ort", Report::kTypText},      {"Telefon", Report::kTypText}};

// Runs the demo project `datei` (in `ordner`, beside the demo database) to the preview; the
// number of records, or -1 when the database cannot be read.
inline int demoDrucken(ReportJob& job, const QString& ordner, const QString& datei)
{
    const bool liste = datei.endsWith(QStringLiteral(".LST"));
    const int art = liste ? Report::kArtListe : Report::kArtEtikett;
    auto definieren = [&](const QString& name, const QString& text, int typ) {
        if (liste)
            job.defineField(name, text, typ);
        else
            job.defineVariable(name, text, typ);
    };
    job.defineFieldStart();
    job.defineVariableStart();
    for (const Kundenfeld& f : kKundenfelder)
        definieren(QString::fromLatin1(f.name), f.typ == Report::kTypZahl ? Report::ZahlMuster() : QString::fromLatin1(f.name), f.typ);
    const QString datum = Report::Datumszahl(QDateTime(QDate(2026, 12, 26), QTime()));
    job.defineVariable(QStringLiteral("Allgemeines.AusgabeReportDatum"), datum, Report::kTypDatum);
    const QString projekt = QDir(ordner).filePath(datei);
    if (job.printWithBoxStart(art, projekt, Report::kDruckoptionen, 0, nullptr, QStringLiteral("Datora Reportausgabe")) != 0)
        return -1;
    job.printSetOption(Report::kOptZiel, Report::kZielVorschau);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(QDir(ordner).filePath(QStringLiteral("Datora-Demo.mdb"))).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT KundenNr, Anrede, Vorname, Nachname, Strasse, PLZ, Ort, Telefon FROM Kunden "
                           "ORDER BY Nachname, Vorname, KundenNr", -1, &st, nullptr);
    int anzahl = 0;
    if (liste)
        job.print();
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < int(std::size(kKundenfelder)); ++i) {
            const QString name = QString::fromLatin1(kKundenfelder[i].name);
            const char* wert = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            if (liste ? job.isFieldUsed(name) : job.isVariableUsed(name))
                definieren(name, wert ? QString::fromUtf8(wert) : QString(), kKundenfelder[i].typ);
        }
        job.defineVariable(QStringLiteral("Allgemeines.AusgabeReportDatum"), datum, Report::kTypDatum);
        ++anzahl;
        if (liste)
            zeileDrucken(job);
        else
            job.print();
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (liste)
        fussDrucken(job);
    job.printEnd(0);
    return anzahl;
}

} // namespace Testhilfe
