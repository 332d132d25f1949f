// The global change window over a table of 1,000,000 rows, driven as a user drives it (table,
// selection, rule, the action button with the question answered), against SQLite doing the
// same work: the global change against the same UPDATE run by the sqlite3 shell, and the
// count-up (record by record on a clone of the preview, one transaction) against SQLite's own
// record-by-record floor, a prepared UPDATE by rowid stepped once a row in C. Medians of five
// runs, each on a fresh copy of the file.
#include "globalchange/frmGlobal.h"
#include "startup/Datenbank.h"
#include "startup/Programmzustand.h"

#include "Dao.h"
#include "Meldungen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
// The environment variable wins over the default compiled in. The fixture and the work copy both
// live in this directory, which is created on demand.
QString cacheDir()
{
    QString dir = qEnvironmentVariable("DATORA_BENCH_CACHE");
    if (dir.isEmpty())
        dir = QStringLiteral(DATORA_BENCH_DEFAULT_CACHE);
    QDir().mkpath(dir);
    return dir;
}

void print(const char* name, double value, const char* unit) { std::printf("%s %.3f %s\n", name, value, unit); std::fflush(stdout); }

// Sorts its own copy, so the caller keeps the order of the runs. Five values give index 2 and
// three give index 1; an even count would give the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Kunden(Nr Long key, Name Text 40, Ort Text 40 (Bonn every third row), Preis Currency, Lfd Long).
QString fixture(long long rows)
{
    // The name does not depend on `rows`, and an existing file is returned as it is. After a
    // change to the columns or the data below, the cached file has to be deleted for the change to
    // take effect.
    const QString path = cacheDir() + QStringLiteral("/global_1m.mdb");
    if (QFileInfo::exists(path))
        return path;
    // Built under another name and renamed as the last step, so that an interrupted build is not
    // taken for a finished fixture by the next start.
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    dao::DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(tmp);
    auto td = db->CreateTableDef(QStringLiteral("Kunden"));
    td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
    td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dao::dbText, 40));
    td->GetFields().Append(td->CreateField(QStringLiteral("Ort"), dao::dbText, 40));
    td->GetFields().Append(td->CreateField(QStringLiteral("Preis"), dao::dbCurrency));
    td->GetFields().Append(td->CreateField(QStringLiteral("Lfd"), dao::dbLong));
    db->GetTableDefs().Append(td);
    // x counts from 1 to `rows`. Preis is written as the stored integer in ten-thousandths: row 3
    // gets 'Bonn' and 30000, which is 3.00. With 1,000,000 rows, 333,333 are in Bonn.
    const QString sql = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                       "INSERT INTO Kunden (Nr, Name, Ort, Preis, Lfd) SELECT x, 'Kunde ' || x, "
                                       "CASE x % 3 WHEN 0 THEN 'Bonn' WHEN 1 THEN 'K\u00f6ln' ELSE 'Berlin' END, x * 10000, 0 FROM c")
                            .arg(rows);
    sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db->handle(), "COMMIT", nullptr, nullptr, nullptr);
    // The key is added once the rows are in, so the insert has no index of it to maintain.
    auto& t = db->GetTableDefs()[QStringLiteral("Kunden")];
    auto pk = t.CreateIndex(QStringLiteral("PrimaryKey"));
    pk->SetPrimary(true);
    pk->GetFields().Append(pk->CreateField(QStringLiteral("Nr")));
    t.GetIndexes().Append(pk);
    db->Close();
    QFile::rename(tmp, path);
    return path;
}

// Every call replaces the same work file, so a path returned earlier then names the new copy.
// Whoever had the old one open must have closed it. The removal comes first because QFile::copy
// does not overwrite.
QString freshCopy(const QString& fixturePath)
{
    const QString copy = cacheDir() + QStringLiteral("/global_lauf.mdb");
    QFile::remove(copy);
    QFile::copy(fixturePath, copy);
    return copy;
}

void regel(frmGlobal& w, const QString& feld, const QString& wert)
{
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so it is
    // emitted by hand for the slots connected to it.
    const int i = w.UpdateFeld->findText(feld);
    w.UpdateFeld->setCurrentIndex(i);
    emit w.UpdateFeld->activated(i);
    w.UpdateText->setEditText(wert);
    w.Command1_Click(2);
}

// The action of the window from the press of its button to the refreshed preview (the
// question and the closing message answered at once). *lauf receives the run alone.
double windowMs(const QString& path, int art, const QString& selektion, const QString& feld, const QString& wert, double* lauf)
{
    // The window works on these globals, so they are set before it is built. The inner block
    // destroys the window before the database is closed and released.
    gDatenbank = gArbeitsbereich->OpenDatabase(path);
    gDatenbankPfad = path;
    double ms = 0;
    {
        frmGlobal w(art);
        w.SuchVorschrift->setPlainText(selektion);
        // Setting the text by program moves no focus, so the handler that follows an edit is
        // called directly.
        w.SuchVorschrift_LostFocus();
        regel(w, feld, wert);
        // The answers have to be in place before the click, which returns only when the action is
        // through. A script not fulfilled is reported on stderr, and the time is still returned.
        Antwortskript s;
        s.erwarte(QStringLiteral("MsgBox"), vbYes);
        s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Es wurden "));
        QElapsedTimer t;
        t.start();
        w.Command1_Click(1);
        ms = double(t.nsecsElapsed()) / 1e6;
        if (!s.erfuellt())
            std::fprintf(stderr, "%s\n", qPrintable(s.bericht()));
    }
    gDatenbank->Close();
    gDatenbank.reset();
    // The same run again without the window's refresh: the engine's part alone.
    {
        dao::DBEngine engine;
        // The first run has already changed its rows, so this one needs a new copy. It overwrites
        // the file behind `path`, which is possible because gDatenbank is closed by now.
        auto db = engine.Workspaces(0).OpenDatabase(freshCopy(fixture(1000000)));
        QElapsedTimer t;
        t.start();
        if (art == 0) {
            engine.Workspaces(0).BeginTrans();
            // SQL needs a decimal point: "12,5" becomes SET Preis = 12.5. The replacement works on
            // a temporary copy, as replace changes the string in place.
            db->Execute(QStringLiteral("UPDATE [Kunden] SET %1 = %2 WHERE %3").arg(feld, QString(wert).replace(QLatin1Char(','), QLatin1Char('.')), selektion), dao::dbFailOnError);
            engine.Workspaces(0).CommitTrans();
        } else {
            auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [Kunden] WHERE ") + selektion, dao::dbOpenDynaset);
            auto walker = rs->Clone();
            // Fetched once: the reference stands for the field of whichever record the walker is
            // on.
            dao::Field& f = walker->GetFields()[feld];
            engine.Workspaces(0).BeginTrans();
            double n = wert.toDouble();
            for (walker->MoveFirst(); !walker->Eof(); walker->MoveNext()) {
                walker->Edit();
                f.SetValue(n);
                // The next number comes from the value read back from the field, not from a
                // separate counter. Starting at 1, the rows get 1, 2, 3 and so on.
                n = f.Value().toDouble() + 1;
                walker->Update();
            }
            engine.Workspaces(0).CommitTrans();
        }
        *lauf = double(t.nsecsElapsed()) / 1e6;
        db->Close();
    }
    return ms;
}

// The time includes starting the shell and opening the file. The wait has no limit, since the
// default of 30 seconds could cut a long statement short.
double shellMs(const QString& path, const QString& sql)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {path, sql});
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}

// SQLite's own record-by-record floor: the selected rowids in order, one prepared UPDATE a row.
double floorMs(const QString& path)
{
    sqlite3* h = nullptr;
    sqlite3_open(path.toUtf8().constData(), &h);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* lesen = nullptr;
    sqlite3_stmt* schreiben = nullptr;
    sqlite3_prepare_v2(h, "SELECT rowid FROM Kunden", -1, &lesen, nullptr);
    sqlite3_prepare_v2(h, "UPDATE Kunden SET Lfd = ?1 WHERE rowid = ?2", -1, &schreiben, nullptr);
    long long n = 1;
    // Reading and writing share one connection. The update leaves the rowid alone, so it does not
    // move rows within the scan. The reset is needed before the next values can be bound.
    while (sqlite3_step(lesen) == SQLITE_ROW) {
        sqlite3_bind_int64(schreiben, 1, n++);
        sqlite3_bind_int64(schreiben, 2, sqlite3_column_int64(lesen, 0));
        sqlite3_step(schreiben);
        sqlite3_reset(schreiben);
    }
    sqlite3_finalize(lesen);
    sqlite3_finalize(schreiben);
    // The commit lies within the measured time, as it does in the engine's run.
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(h);
    return ms;
}
// Opening the window on the table (preview opened and counted), applying a selection, and
// the value list of a field with a distinct value in every row.
void oeffnenMs(const QString& path, double* oeffnen, double* auswahl, double* werte)
{
    // The caller passes the fixture itself, not a copy, so nothing here may press the action
    // button or otherwise change the table.
    gDatenbank = gArbeitsbereich->OpenDatabase(path);
    gDatenbankPfad = path;
    {
        QElapsedTimer t;
        t.start();
        frmGlobal w(0);
        *oeffnen = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        w.SuchVorschrift->setPlainText(QStringLiteral("Ort = 'Bonn'"));
        w.SuchVorschrift_LostFocus();
        *auswahl = double(t.nsecsElapsed()) / 1e6;
        const int i = w.UpdateFeld->findText(QStringLiteral("Name"));
        w.UpdateFeld->setCurrentIndex(i);
        emit w.UpdateFeld->activated(i);
        // Restarted after the field is chosen, so that only the filling of the list is timed.
        t.restart();
        w.UpdateText_DropDown();
        *werte = double(t.nsecsElapsed()) / 1e6;
    }
    gDatenbank->Close();
    gDatenbank.reset();
}
} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString fix = fixture(1000000);
    const QString bonn = QStringLiteral("Ort = 'Bonn'");
    std::vector<double> fenster, lauf, shell, shellNocase, hoch, hochLauf, boden;
    for (int i = 0; i < 5; ++i) {
        // Passed to both window runs, so the first result is stored before the second overwrites
        // it.
        double l = 0;
        fenster.push_back(windowMs(freshCopy(fix), 0, bonn, QStringLiteral("Preis"), QStringLiteral("12,5"), &l));
        lauf.push_back(l);
        // 125000 is the stored form of the 12,5 given to the window.
        shell.push_back(shellMs(freshCopy(fix), QStringLiteral("UPDATE Kunden SET Preis = 125000 WHERE Ort = 'Bonn';")));
        // The fixture spells 'Bonn' in one way only, so this changes the same rows and differs
        // just in the cost of the comparison.
        shellNocase.push_back(shellMs(freshCopy(fix), QStringLiteral("UPDATE Kunden SET Preis = 125000 WHERE Ort = 'Bonn' COLLATE NOCASE;")));
        // Nr starts at 1, so this selection takes in all rows, as floorMs does.
        hoch.push_back(windowMs(freshCopy(fix), 2, QStringLiteral("Nr > 0"), QStringLiteral("Lfd"), QStringLiteral("1"), &l));
        hochLauf.push_back(l);
        boden.push_back(floorMs(freshCopy(fix)));
    }
    std::vector<double> oeffnen, auswahl, werte;
    for (int i = 0; i < 3; ++i) {
        double o = 0, a = 0, v = 0;
        oeffnenMs(fix, &o, &a, &v);
        oeffnen.push_back(o);
        auswahl.push_back(a);
        werte.push_back(v);
    }
    // Only the work copy goes; the fixture stays for the next start.
    QFile::remove(cacheDir() + QStringLiteral("/global_lauf.mdb"));
    print("window_open_preview_counted_1m", median(oeffnen), "ms");
    print("selection_applied_333k_of_1m", median(auswahl), "ms");
    print("value_list_5000_of_1m_distinct", median(werte), "ms");
    print("global_change_333k_of_1m_window", median(fenster), "ms");
    print("global_change_333k_of_1m_engine", median(lauf), "ms");
    print("shell_update_333k_of_1m", median(shell), "ms");
    print("shell_update_nocase_333k_of_1m", median(shellNocase), "ms");
    print("global_change_ratio_window", median(fenster) / median(shell), "x");
    print("global_change_ratio_engine", median(lauf) / median(shell), "x");
    print("count_up_1m_window", median(hoch), "ms");
    print("count_up_1m_engine", median(hochLauf), "ms");
    print("count_up_floor_prepared_update_1m", median(boden), "ms");
    // The count-up is set against the row-by-row floor, not against a single UPDATE in the shell.
    print("count_up_ratio_window", median(hoch) / median(boden), "x");
    print("count_up_ratio_engine", median(hochLauf) / median(boden), "x");
    return 0;
}
