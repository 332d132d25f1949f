// The grid in bound mode on a table of 1,000,000 rows whose rowids have gaps: through the
// engine's recordset and through the plain SQLite keyset, unsorted and sorted by a non-key column.
// Open, jump to the end, the last row shows the right record, edit a cell, save, and the value is
// in that record in the file.
#include "Dao.h"
#include "RecordsetQuelle.h"
#include "SqliteQuelle.h"
#include "TDBGrid.h"
#include "Zeilenquelle.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {
// Has to match the fixture: 1,100,000 ids less the 100,000 multiples of 11 leave 1,000,000 rows.
// Positions count from 0, so the last row is at kZeilen - 1 = 999,999.
constexpr int kZeilen = 1000000;

// ids 1..1,100,000 without every 11th; `wert` is a permutation, so sorting by it shuffles.
bool fixtureSchreiben(const QString& pfad)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(pfad.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // No two rows share a `wert`: 7919 and 1100009 have no common factor and no id reaches
    // 1100009. Id 1 gets 7919, id 139 gets 1100741 - 1100009 = 732. So the order by `wert` has
    // exactly one last and one second-last row, which the expected ids rely on.
    const char* sql =
        "CREATE TABLE kunden (id INTEGER PRIMARY KEY, name TEXT, ort TEXT, wert INTEGER);"
        "BEGIN;"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1100000)"
        " INSERT INTO kunden SELECT x, 'Name' || x, 'Ort' || (x % 100), (x * 7919) % 1100009 FROM c WHERE x % 11 <> 0;"
        "COMMIT;";
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The first value of a query on a connection of its own.
QVariant abfrage(const QString& pfad, const QString& sql)
{
    sqlite3* db = nullptr;
    // Read-only and separate from the connection under test, so a value counts as saved only once
    // it is committed.
    sqlite3_open_v2(pfad.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    QVariant wert;
    // No row or a failed prepare leaves `wert` invalid, which abfrageZahl turns into 0 and
    // abfrageText into an empty string. Integers keep their 64 bits; other column types are read
    // as text.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        wert = sqlite3_column_type(s, 0) == SQLITE_INTEGER
            ? QVariant(qint64(sqlite3_column_int64(s, 0)))
            : QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
    // The text has been copied into `wert` by now, as the column's memory goes with the statement.
    // Finalizing comes first because sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return wert;
}
qint64 abfrageZahl(const QString& pfad, const QString& sql) { return abfrage(pfad, sql).toLongLong(); }
QString abfrageText(const QString& pfad, const QString& sql) { return abfrage(pfad, sql).toString(); }

// Counts the rows the grid reads.
class ZaehlendeQuelle : public Zeilenquelle {
public:
    // Keeps a bare pointer and does not own the source, so `innen` has to outlive this object.
    explicit ZaehlendeQuelle(Zeilenquelle* innen) : m_innen(innen) {}
    int gelesen = 0;
    int feldAnzahl() const override { return m_innen->feldAnzahl(); }
    QString feldName(int f) const override { return m_innen->feldName(f); }
    qint64 zeilenBekannt() const override { return m_innen->zeilenBekannt(); }
    bool anzahlVollstaendig() const override { return m_innen->anzahlVollstaendig(); }
    void lesenBis(qint64 n) override { m_innen->lesenBis(n); }
    QVariant lesezeichen(qint64 z) const override { return m_innen->lesezeichen(z); }
    qint64 zeileVon(const QVariant& l) override { return m_innen->zeileVon(l); }
    // Counts before passing the call on, so a read that fails counts too. Bookmarks and lesenBis
    // go through uncounted: only the reading of row values is measured.
    bool zeileLesen(qint64 z, QVector<QVariant>& w) override { ++gelesen; return m_innen->zeileLesen(z, w); }
    // Read-only whatever the inner source can do: the three changing methods below refuse without
    // calling it and leave the QuellFehler untouched.
    bool aenderbar() const override { return false; }
    bool zeileAendern(qint64, const QMap<int, QVariant>&, QuellFehler*) override { return false; }
    qint64 zeileAnfuegen(const QMap<int, QVariant>&, QuellFehler*) override { return -1; }
    bool zeileLoeschen(qint64, QuellFehler*) override { return false; }

private:
    Zeilenquelle* m_innen;
};
} // namespace

// The large file is written once and shared by the tests on `kunden`. They change only `name`,
// never `id` or `wert`, so both orders stay the same from one data row to the next. The test that
// adds and deletes rows builds a small file of its own, which keeps the count of 1,000,000 intact.
class TestGridGebunden : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lastRowEditedInTheFile_data();
    void lastRowEditedInTheFile();
    void readsOnlyTheRowsShown();
    void newRowAndDeleteThroughTheRecordset();

private:
    QTemporaryDir m_ordner;
    QString m_pfad;
};

void TestGridGebunden::initTestCase()
{
    QVERIFY(m_ordner.isValid());
    m_pfad = m_ordner.filePath("kunden.db");
    QVERIFY(fixtureSchreiben(m_pfad));
    QCOMPARE(abfrageZahl(m_pfad, "SELECT count(*) FROM kunden"), qint64(kZeilen));
}

void TestGridGebunden::lastRowEditedInTheFile_data()
{
    QTest::addColumn<bool>("engine");
    QTest::addColumn<QString>("sortierung");
    QTest::newRow("recordset, table order") << true << QString();
    QTest::newRow("recordset, sorted by a non-key column") << true << QString("wert");
    QTest::newRow("keyset, table order") << false << QString();
    QTest::newRow("keyset, sorted by a non-key column") << false << QString("wert");
}

void TestGridGebunden::lastRowEditedInTheFile()
{
    QFETCH(bool, engine);
    QFETCH(QString, sortierung);
    const QString reihenfolge = sortierung.isEmpty() ? QStringLiteral("id") : sortierung;
    // The expected records come from SQLite directly, not from the source under test. In id order
    // the last is 1,099,999, because 1,100,000 is a multiple of 11 and left out; the one before it
    // is 1,099,998.
    const qint64 letzteId = abfrageZahl(m_pfad, "SELECT id FROM kunden ORDER BY " + reihenfolge + " DESC LIMIT 1");
    const qint64 vorletzteId = abfrageZahl(m_pfad, "SELECT id FROM kunden ORDER BY " + reihenfolge + " DESC LIMIT 1 OFFSET 1");
    // Differs in each data row ("Geändert R", "Geändert Rwert", "Geändert K", "Geändert Kwert").
    // Two data rows edit the same record, so a text left by the earlier one must not pass as the
    // later one's save.
    const QString neu = QStringLiteral("Geändert %1").arg(engine ? "R" : "K") + sortierung;

    dao::DBEngine dbEngine;
    dao::DatabasePtr db;
    std::shared_ptr<Zeilenquelle> quelle;
    sqlite3* roh = nullptr;
    if (engine) {
        db = dbEngine.Workspaces(0).OpenDatabase(m_pfad);
        const QString sql = "SELECT * FROM kunden" + (sortierung.isEmpty() ? QString() : " ORDER BY " + sortierung);
        quelle = std::make_shared<RecordsetQuelle>(db->OpenRecordset(sql, dao::dbOpenDynaset));
    } else {
        QCOMPARE(sqlite3_open(m_pfad.toUtf8().constData(), &roh), SQLITE_OK);
        QString fehler;
        quelle = SqliteKeysetQuelle::oeffnen(roh, "kunden", QString(), sortierung, &fehler);
        QVERIFY2(quelle, qPrintable(fehler));
    }
    {
        TDBGrid g;
        g.resize(600, 400);
        g.setDatenquelle(quelle);
        g.show();
        QCOMPARE(g.columns().Count(), 4);
        QVERIFY(!g.AnzahlVollstaendig()); // the first page is there before the count
        QVERIFY(g.ApproxCount() < kZeilen);
        dao::DBEngine::ClearErrors();
        QVERIFY(g.MoveLast());
        QVERIFY(g.AnzahlVollstaendig());
        QVERIFY(dao::DBEngine::Errors().isEmpty()); // reading on leaves the window's errors alone
        QCOMPARE(g.ApproxCount(), qint64(kZeilen));
        QCOMPARE(g.columns()["id"]->Text().toLongLong(), letzteId);
        QCOMPARE(g.columns()["name"]->Text(), abfrageText(m_pfad, QStringLiteral("SELECT name FROM kunden WHERE id = %1").arg(letzteId)));
        QVERIFY(g.Row() >= 0); // shown on screen
        QVERIFY(g.setCol(1));
        QTest::keyClick(&g, Qt::Key_F2);
        // A TEXT column of the file is a memo to the engine, a plain text to the keyset: one
        // line or several.
        QWidget* editor = g.findChild<QPlainTextEdit*>();
        if (!editor)
            editor = g.findChild<QLineEdit*>();
        QVERIFY(editor && editor->isVisible());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "X");
        // Set while the editor is still open with the typed "X" in it; the value that reaches the
        // file has to be this one, not the "X".
        g.columns()[1]->setText(neu);
        QVERIFY(g.Update());
        QVERIFY(!g.DataChanged());
        QTest::keyClick(&g, Qt::Key_Up);
        QCOMPARE(g.columns()["id"]->Text().toLongLong(), vorletzteId);
        // The current row is now the second-last, so this reads the edited row through its
        // bookmark and not through the current record.
        QCOMPARE(g.columns()["name"]->CellText(g.LesezeichenVonPosition(kZeilen - 1)), neu);
    }
    // The grid went with its block; the source goes next, before the connection it reads through
    // is closed. Only one of `db` and `roh` is set, depending on `engine`.
    quelle.reset();
    if (db)
        db->Close();
    if (roh)
        sqlite3_close(roh);
    QCOMPARE(abfrageText(m_pfad, QStringLiteral("SELECT name FROM kunden WHERE id = %1").arg(letzteId)), neu);
}

void TestGridGebunden::readsOnlyTheRowsShown()
{
    sqlite3* roh = nullptr;
    QCOMPARE(sqlite3_open(m_pfad.toUtf8().constData(), &roh), SQLITE_OK);
    auto keyset = SqliteKeysetQuelle::oeffnen(roh, "kunden");
    QVERIFY(keyset);
    // The counter sits between grid and keyset, so `keyset` stays the owner and is reset only
    // after the grid's block has ended.
    ZaehlendeQuelle zaehler(keyset.get());
    {
        TDBGrid g;
        g.resize(600, 400);
        g.setDatenquelle(&zaehler);
        g.show();
        // Grabbing makes the grid paint, which is when the shown rows are needed; without it the
        // count could be taken too early.
        g.grab();
        const int ersteSeite = zaehler.gelesen;
        QVERIFY(ersteSeite > 0);
        // Leaves room for reading the page twice plus two rows: with 15 visible rows up to 32
        // reads pass, far from the million in the table.
        QVERIFY(ersteSeite <= 2 * g.VisibleRows() + 2);
        QVERIFY(g.MoveLast());
        g.grab();
        // The same limit for the jump to the end, counted from the first page on: the rows in
        // between must not be read.
        QVERIFY(zaehler.gelesen - ersteSeite <= 2 * g.VisibleRows() + 2);
        // Dragging the scroll bar asks for the tip of the row at the slider.
        QString tip;
        int leiste = 0;
        // `t` is a reference through which the handler hands its text back to the grid; the copies
        // in `tip` and `leiste` are for the checks below.
        connect(&g, &TDBGrid::FetchScrollTips, [&](int c, const QVariant& lz, int l, QString& t) {
            t = g.columns()[c]->Caption() + ": " + g.columns()[c]->CellText(lz);
            tip = t;
            leiste = l;
        });
        QScrollBar* bar = nullptr;
        for (QScrollBar* b : g.findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Vertical)
                bar = b;
        QVERIFY(bar && bar->isVisible());
        QVERIFY(g.setCol(0));
        // With the slider held down, setSliderPosition reports a drag as the mouse would, and not
        // just a new value.
        bar->setSliderDown(true);
        // Rows count from 0 here: ids 1 to 10 are rows 0 to 9 and id 11 is left out, so row 10 is
        // id 12.
        bar->setSliderPosition(10);
        bar->setSliderDown(false);
        QCOMPARE(leiste, 2);
        QCOMPARE(tip, QString("id: 12")); // row 10 holds id 12: two ids of the first 22 are gone
    }
    keyset.reset();
    sqlite3_close(roh);
}

void TestGridGebunden::newRowAndDeleteThroughTheRecordset()
{
    // The recordset follows the grid: an added row is its LastModified, a deleted one is gone.
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath("klein.db");
    {
        sqlite3* roh = nullptr;
        sqlite3_open(pfad.toUtf8().constData(), &roh);
        sqlite3_exec(roh, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1,'a'),(5,'b'),(9,'c');", nullptr, nullptr, nullptr);
        sqlite3_close(roh);
    }
    dao::DBEngine dbEngine;
    auto db = dbEngine.Workspaces(0).OpenDatabase(pfad);
    auto rs = db->OpenRecordset("SELECT * FROM t", dao::dbOpenDynaset);
    // The test keeps `rs` as well, so it can watch on the same recordset what the grid does
    // through the source.
    auto quelle = std::make_shared<RecordsetQuelle>(rs);
    {
        TDBGrid g;
        g.resize(400, 300);
        g.setAllowAddNew(true);
        g.setAllowDelete(true);
        g.setDatenquelle(quelle);
        g.show();
        g.grab(); // painting reads on: all three rows are known, and the new-row line follows them
        QVERIFY(g.AnzahlVollstaendig());
        QCOMPARE(g.ApproxCount(), 3);
        QCOMPARE(rs->RecordCount(), 3LL);
        QVERIFY(g.setBookmark(g.LesezeichenVonPosition(1)));
        QCOMPARE(rs->AbsolutePosition(), 1LL); // the recordset follows the current row
        // AddNewMode is 1 while the current row is the empty new-row line and becomes 2 with the
        // first typed text. Only then is there a row for Update to save.
        QVERIFY(g.NeueZeileBeginnen());
        QVERIFY(g.setCol(1)); // nothing typed yet: no row is begun
        QCOMPARE(g.AddNewMode(), 1);
        QTest::keyClicks(&g, "neu");
        QCOMPARE(g.AddNewMode(), 2);
        QVERIFY(g.Update());
        QCOMPARE(g.ApproxCount(), 4);
        QCOMPARE((*rs)["name"].Value().toString(), QString("neu"));
        QCOMPARE(rs->LastModified(), g.Bookmark().toByteArray());
        // Both rows are marked before anything is deleted. Bookmarks name records, so removing the
        // first ("a") does not make the second mark slip from "c" to a neighbour, as a position
        // would.
        g.selBookmarks().Add(g.LesezeichenVonPosition(0));
        g.selBookmarks().Add(g.LesezeichenVonPosition(2));
        QCOMPARE(g.DeleteSelected(), 2);
        QCOMPARE(g.ApproxCount(), 2);
        QCOMPARE(g.columns()["name"]->CellText(g.LesezeichenVonPosition(0)), QString("b"));
        QCOMPARE(g.columns()["name"]->CellText(g.LesezeichenVonPosition(1)), QString("neu"));
    }
    quelle.reset();
    rs.reset();
    db->Close();
    // Three rows, one added and two deleted leave 2, counted in the file after everything is
    // closed.
    QCOMPARE(abfrageZahl(pfad, "SELECT count(*) FROM t"), qint64(2));
}

QTEST_MAIN(TestGridGebunden)
#include "tst_grid_gebunden.moc"
