#pragma once
// The program started as a user starts it, in a folder of its own: settings, layout files and
// databases in a temporary folder, the icons of the build's program folder, a fixed clock.
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Datenbank.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include "ActiveBar2.h"
#include "Einstellungen.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "Uhr.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace umgebung {

inline const QString kApp = QStringLiteral("Datora 7.0");
inline const QString kS = QStringLiteral("Settings");
inline const QString kJet4 = QStringLiteral("/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb");
inline const QString kExcel95 = QStringLiteral("/usr/share/doc/libspreadsheet-parseexcel-perl/examples/sample/Excel/Test95.xls");

// Prepares a fresh run: its own config folder below `basis`, program-wide state as before start.
inline void vorbereiten(const QString& ordner)
{
    QDir().mkpath(ordner);
    qputenv("XDG_CONFIG_HOME", (ordner + QStringLiteral("/config")).toUtf8());
    ProgrammOrdnerSetzen(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin"));
    ProgrammzustandZuruecksetzen();
    StartDiensteZuruecksetzen();
    Dienste().InfoboxZeigen = [] {};
    Dienste().InfoboxEntladen = [] {};
    UhrSetzen(QDateTime(QDate(2026, 12, 26), QTime(9, 30)));
}

// The main window's tool of that name, in a menu or a tool bar (not the status bar).
inline ABTool* werkzeug(const QString& name)
{
    for (ABBand* b : frmMain::Instanz()->Leiste()->bands())
        if (b->type() != AB::BandStatusBar)
            if (ABTool* t = b->tool(name); t && t->name() == name)
                return t;
    return nullptr;
}

// Starts the program (on a database when `datenbank` is given) and returns its main window.
inline frmMain* starten(const QStringList& argumente = {})
{
    Main(argumente);
    return frmMain::Instanz();
}

// Ends the program as the user does ("Ende"), so the main window unloads in full.
inline void beenden()
{
    if (frmMain* f = frmMain::Instanz()) {
        f->close();
        delete f;
    }
    gDatenbank.reset();
    while (gArbeitsbereich->TransactionLevel() > 0)
        gArbeitsbereich->Rollback();
}

inline ABTool* tool(const char* band, const QString& name)
{
    return frmMain::Instanz()->Leiste()->tool(QString::fromUtf8(band), name);
}

// A click on a tool of the main window, as the user makes it.
inline void klicken(const char* band, const QString& name)
{
    ABTool* t = tool(band, name);
    QVERIFY2(t, qPrintable(name));
    frmMain::Instanz()->Leiste()->clickTool(t);
}

// A Datora database with one table "Kunden" (Nr, Name) and `zeilen` rows.
inline void datenbankAnlegen(const QString& pfad, int zeilen = 3)
{
    dao::DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(pfad);
    auto td = db->CreateTableDef(QStringLiteral("Kunden"));
    td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
    td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 40));
    db->GetTableDefs().Append(td);
    for (int i = 1; i <= zeilen; ++i)
        db->Execute(QStringLiteral("INSERT INTO Kunden (Nr, Name) VALUES (%1, 'Kunde %1')").arg(i));
    db->Close();
}

// Reads one number from the file itself, past the program.
inline qint64 zahlAusDatei(const QString& pfad, const QString& sql)
{
    sqlite3* h = nullptr;
    qint64 ergebnis = -1;
    if (sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            ergebnis = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return ergebnis;
}

inline QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace umgebung
