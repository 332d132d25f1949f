// A run of the global change window that does not finish leaves every old value: the process
// killed (kill -9) while a change or a count-up writes 1,000,000 rows, and a run cancelled in
// its progress window. The child process is this test program started again with "--lauf".
#include "globalchange/Laufanzeige.h"
#include "globalchange/frmGlobal.h"
#include "startup/Datenbank.h"
#include "startup/Programmzustand.h"

#include "Dao.h"
#include "Meldungen.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <sqlite3.h>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Kunden(Nr, Ort, Preis, Lfd) with `zeilen` rows, Ort Bonn every third.
void anlegen(const QString& pfad, long long zeilen)
{
    dao::DBEngine engine;
    auto db = engine.Workspaces(0).CreateDatabase(pfad);
    auto td = db->CreateTableDef(T("Kunden"));
    td->GetFields().Append(td->CreateField(T("Nr"), dao::dbLong));
    td->GetFields().Append(td->CreateField(T("Ort"), dao::dbText, 40));
    td->GetFields().Append(td->CreateField(T("Preis"), dao::dbCurrency));
    td->GetFields().Append(td->CreateField(T("Lfd"), dao::dbLong));
    db->GetTableDefs().Append(td);
    sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db->handle(),
                 T("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) INSERT INTO Kunden "
                   "SELECT x, CASE x % 3 WHEN 0 THEN 'Bonn' ELSE 'Köln' END, x * 10000, x FROM c")
                     .arg(zeilen)
                     .toUtf8()
                     .constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db->handle(), "COMMIT", nullptr, nullptr, nullptr);
    db->Close();
}

// What the file holds, read by SQLite itself (a hot journal is rolled back first).
QString stand(const QString& pfad)
{
    sqlite3* h = nullptr;
    sqlite3_open(pfad.toUtf8().constData(), &h);
    sqlite3_stmt* s = nullptr;
    QString out;
    sqlite3_prepare_v2(h, "SELECT count(*), sum(Preis), sum(Lfd), sum(Ort = 'Bonn') FROM Kunden", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW)
        for (int i = 0; i < 4; ++i)
            out += QString::number(sqlite3_column_int64(s, i)) + QLatin1Char(' ');
    sqlite3_finalize(s);
    sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW)
        out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

void regel(frmGlobal& w, const QString& feld, const QString& wert)
{
    const int i = w.UpdateFeld->findText(feld);
    w.UpdateFeld->setCurrentIndex(i);
    emit w.UpdateFeld->activated(i);
    w.UpdateText->setEditText(wert);
    w.Command1_Click(2);
}

// The window on the database with the rule of mode `art` (0 change, 2 count-up).
void einrichten(frmGlobal& w, int art)
{
    if (art == 0) {
        w.SuchVorschrift->setPlainText(T("Ort <> 'Bonn'"));
        w.SuchVorschrift_LostFocus();
        regel(w, T("Ort"), T("Bonn"));
    } else {
        regel(w, T("Lfd"), T("7"));
    }
}

// The run's progress window, once it exists (it shows itself after half a second).
QProgressDialog* laufanzeige()
{
    for (QWidget* f : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(f); d && d->objectName() == QLatin1String("Laufanzeige"))
            return d;
    return nullptr;
}

// The child: runs the action with the question answered and says when it begins.
int kindLauf(const QString& pfad, int art)
{
    gDatenbank = gArbeitsbereich->OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    frmGlobal w(art);
    einrichten(w, art);
    Antwortskript s;
    s.erwarte(T("MsgBox"), vbYes);
    s.erwarte(T("MsgBox"), vbOK);
    std::printf("laeuft\n");
    std::fflush(stdout);
    w.Command1_Click(1);
    return 3;  // the run should have been killed before it ended
}
} // namespace

class TestGlobalAbbruch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void kill9_data()
    {
        QTest::addColumn<int>("art");
        QTest::newRow("globales Ändern") << 0;
        QTest::newRow("Hochzählen") << 2;
    }
    void kill9()
    {
        QFETCH(int, art);
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(T("gross.mdb"));
        anlegen(pfad, 1000000);
        const QString vorher = stand(pfad);
        QVERIFY(vorher.endsWith(T("ok")));
        QProcess kind;
        kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kind.start(QCoreApplication::applicationFilePath(), {T("--lauf"), pfad, QString::number(art)});
        QVERIFY(kind.waitForStarted());
        QVERIFY(kind.waitForReadyRead(60000));
        QVERIFY(kind.readAll().contains("laeuft"));
        // Killed as soon as the run has begun to write (its journal is there).
        const QString journal = pfad + T("-journal");
        QElapsedTimer uhr;
        uhr.start();
        while (!(QFileInfo::exists(journal) && QFileInfo(journal).size() > 0) && uhr.elapsed() < 60000
               && kind.state() == QProcess::Running)
            QThread::usleep(500);
        QThread::msleep(art == 0 ? 100 : 700);
        QCOMPARE(kind.state(), QProcess::Running);
        kind.kill();
        QVERIFY(kind.waitForFinished(10000));
        QCOMPARE(kind.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo::exists(journal));
        QCOMPARE(stand(pfad), vorher);
        // The engine opens it as well.
        dao::DBEngine engine;
        auto db = engine.Workspaces(0).OpenDatabase(pfad);
        QCOMPARE(db->OpenRecordset(T("SELECT Count(*) FROM Kunden WHERE Ort = 'Bonn'"), dao::dbOpenSnapshot)->GetFields()[0].Value().toInt(),
                 333333);
        db->Close();
    }

    // Abbrechen in the progress window takes the run back and says so.
    void abbrechen_data() { kill9_data(); }
    void abbrechen()
    {
        QFETCH(int, art);
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(T("mittel.mdb"));
        anlegen(pfad, 200000);
        const QString vorher = stand(pfad);
        gDatenbank = gArbeitsbereich->OpenDatabase(pfad);
        gDatenbankPfad = pfad;
        {
            frmGlobal w(art);
            einrichten(w, art);
            Antwortskript s;
            s.erwarte(T("MsgBox"), vbYes);
            s.erwarte(T("MsgBox"), vbOK, T("Der Vorgang wurde abgebrochen.\nDie Daten sind unver\u00e4ndert."));
            auto* uhr = new QTimer;
            QObject::connect(uhr, &QTimer::timeout, [uhr] {
                if (QProgressDialog* d = laufanzeige()) {
                    d->cancel();
                    uhr->stop();
                    uhr->deleteLater();
                }
            });
            uhr->start(5);
            w.Command1_Click(1);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        gDatenbank->Close();
        gDatenbank.reset();
        QCOMPARE(gArbeitsbereich->TransactionLevel(), 0);
        QCOMPARE(stand(pfad), vorher);
    }

    // A cancel the engine no longer sees (pressed when the statement and its rule check were
    // done, here a run too short to look at it at all) still takes the run back before the
    // commit, and the message says so; it never reports a change that was taken back.
    void spaeterAbbruch()
    {
        QTemporaryDir ordner;
        const QString pfad = ordner.filePath(T("klein.mdb"));
        anlegen(pfad, 3);
        const QString vorher = stand(pfad);
        gDatenbank = gArbeitsbereich->OpenDatabase(pfad);
        gDatenbankPfad = pfad;
        {
            frmGlobal w(0);
            einrichten(w, 0);
            Antwortskript s;
            s.erwarte(T("MsgBox"), vbYes);
            s.erwarte(T("MsgBox"), vbOK, T("Der Vorgang wurde abgebrochen.\nDie Daten sind unver\u00e4ndert."));
            std::function<void()> abbrechen = [&abbrechen] {
                if (QProgressDialog* d = laufanzeige())
                    d->cancel();
                else
                    QTimer::singleShot(0, abbrechen);
            };
            QTimer::singleShot(0, abbrechen);
            w.Command1_Click(1);
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
        }
        gDatenbank->Close();
        gDatenbank.reset();
        QCOMPARE(gArbeitsbereich->TransactionLevel(), 0);
        QCOMPARE(stand(pfad), vorher);
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--lauf") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        return kindLauf(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    QApplication app(argc, argv);
    TestGlobalAbbruch t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_globalabbruch.moc"
