// Files of other programs opened as the database: a legacy Jet file (read-only, with its
// database password) and an Excel workbook, through OpenDatabase like the windows do it.
#include "Hilfe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
// Samples that the installed example packages bring along. The Jet tests use this one only as a
// source to copy from, so it keeps its content for the next run.
const QString kJet4 = QStringLiteral("/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb");
const QString kExcel95 = QStringLiteral("/usr/share/doc/libspreadsheet-parseexcel-perl/examples/sample/Excel/Test95.xls");

// Reads the whole file and returns its SHA-256, so a single changed byte shows, even where size
// and row count stay the same.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

// Each test makes its own engine and, where it writes, its own temporary folder; the tests share
// nothing but the two constant paths, so they can run singly or in another order.
class TstFremd : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the other slots, and a failure here keeps them from running, so
    // missing samples give one clear message instead of a row of odd open errors.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kJet4) && QFile::exists(kExcel95), "sample files missing: run scripts/setup");
    }

    // The database is opened without asking for read-only, yet it must report itself as not
    // updatable, still deliver rows and refuse a DELETE.
    void jetDateiNurLesend()
    {
        // The hash is taken before the engine first touches the copy and compared after Close, so
        // a write during opening, reading or closing would be noticed too. MoveLast comes before
        // RecordCount because the count covers only the records reached so far.
        ENGINE_GUARD({
            QTemporaryDir dir;
            const QString kopie = dir.filePath(QStringLiteral("Monitor.mdb"));
            QVERIFY(QFile::copy(kJet4, kopie));
            const QByteArray vorher = hashOf(kopie);
            DBEngine engine;
            auto db = engine.Workspaces(0).OpenDatabase(kopie);
            QVERIFY(!db->Updatable());
            QVERIFY(db->GetTableDefs().Item(QStringLiteral("Monitor_Authenticate")));
            auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [Monitor_Authenticate]"), dbOpenSnapshot);
            rs->MoveLast();
            QVERIFY(rs->RecordCount() > 0);
            try {
                db->Execute(QStringLiteral("DELETE * FROM [Monitor_Authenticate]"), dbFailOnError);
                // Reached only if Execute returned normally; the expected path is the throw, and
                // the checks that matter stand in the catch.
                QFAIL("wrote to a legacy Jet file");
            } catch (const DaoError& e) {
                // The same number that Edit gives on a read-only recordset.
                QCOMPARE(e.Number, 3027);
                // The number alone does not help the user, so the text must also name the way out;
                // on failure the actual text is printed.
                QVERIFY2(e.Description.contains(QStringLiteral("Speichern unter")), qPrintable(e.Description));
            }
            db->Close();
            QCOMPARE(hashOf(kopie), vorher);
        })
    }

    // Without a password and with a wrong one the open must fail with the same error, 3031; only
    // the right one in the connect string gets as far as the table list.
    void jetDateiMitPasswort()
    {
        // The script writes a protected copy with the password "pw". JET_PROTECT has to expand to
        // a string literal for QStringLiteral. Comparing with 0 also catches a Python that is not
        // installed or crashes, since execute then returns a negative value.
        ENGINE_GUARD({
            QTemporaryDir dir;
            const QString geschuetzt = dir.filePath(QStringLiteral("zu.mdb"));
            QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral(JET_PROTECT), kJet4, geschuetzt, QStringLiteral("pw")}), 0);
            DBEngine engine;
            QCOMPARE(errorOf([&] { engine.Workspaces(0).OpenDatabase(geschuetzt); }), 3031);
            QCOMPARE(errorOf([&] { engine.Workspaces(0).OpenDatabase(geschuetzt, false, false, QStringLiteral(";pwd=falsch")); }), 3031);
            auto db = engine.Workspaces(0).OpenDatabase(geschuetzt, false, true, QStringLiteral(";pwd=pw"));
            QVERIFY(db->GetTableDefs().Item(QStringLiteral("Monitor_Authenticate")));
        })
    }

    // A make-table into a dBASE folder: fields as wide as their types and sources need.
    void dbaseZielNachQuellfeldern()
    {
        // The check reads the raw header rather than the engine's own view of it: 32-byte field
        // descriptors from offset 32 up to the 0x0d mark, with the name in bytes 0 to 10, the type
        // at 11, the length at 16 and the decimals at 17. Nr, an Integer, needs 6 places because
        // -32768 has six characters; Menge, a Long, needs 11 for -2147483648. Text fields keep
        // their declared 20 and 3.
        ENGINE_GUARD({
            TestDb t;
            t.table(QStringLiteral("Artikel"), {{QStringLiteral("Nr"), dbInteger, 0}, {QStringLiteral("Menge"), dbLong, 0},
                                                {QStringLiteral("Preis"), dbCurrency, 0}, {QStringLiteral("Name"), dbText, 20},
                                                {QStringLiteral("Kurz"), dbText, 3}, {QStringLiteral("Anteil"), dbSingle, 0}});
            t.db->Execute(QStringLiteral("INSERT INTO Artikel VALUES (1, 2, 3.5, 'Schraube', 'abc', 0.5)"), dbFailOnError);
            const QString ordner = t.dir.filePath(QStringLiteral("Dbf"));
            QVERIFY(QDir().mkpath(ordner));
            t.db->Execute(QStringLiteral("SELECT * INTO [Export] IN '%1' 'dBASE IV;' FROM Artikel").arg(ordner), dbFailOnError);
            QFile f(ordner + QStringLiteral("/Export.dbf"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray b = f.readAll();
            QStringList felder;
            for (int at = 32; at + 32 <= b.size() && b[at] != '\r'; at += 32)
                felder << QStringLiteral("%1 %2(%3,%4)").arg(QString::fromLatin1(b.mid(at, 11).constData()), QChar(b[at + 11]))
                              .arg(quint8(b[at + 16])).arg(quint8(b[at + 17]));
            QCOMPARE(felder, (QStringList{QStringLiteral("NR N(6,0)"), QStringLiteral("MENGE N(11,0)"), QStringLiteral("PREIS N(20,4)"),
                                          QStringLiteral("NAME C(20,0)"), QStringLiteral("KURZ C(3,0)"), QStringLiteral("ANTEIL N(20,6)")}));
        });
    }

    // A folder opened as the database lists, after Refresh, the tables another connection wrote
    // into it since, and no longer the ones whose files were removed.
    void ordnerTabellenNachRefresh()
    {
        // Alt goes and Neu comes between two refreshes, so the count is 1 both times and proves
        // little alone; Contains shows that the entry was really exchanged. Reading "Mutter" then
        // shows that the new entry can be queried and is not just a listed name.
        ENGINE_GUARD({
            TestDb t;
            t.table(QStringLiteral("Artikel"), {{QStringLiteral("Nr"), dbLong, 0}, {QStringLiteral("Name"), dbText, 20}});
            t.db->Execute(QStringLiteral("INSERT INTO Artikel VALUES (7, 'Mutter')"), dbFailOnError);
            const QString ordner = t.dir.filePath(QStringLiteral("Dbf"));
            QVERIFY(QDir().mkpath(ordner));
            t.db->Execute(QStringLiteral("SELECT * INTO [Alt] IN '%1' 'dBASE IV;' FROM Artikel").arg(ordner), dbFailOnError);
            auto fremd = t.engine.Workspaces(0).OpenDatabase(ordner, false, false, QStringLiteral("dBASE IV;"));
            QCOMPARE(fremd->GetTableDefs().Count(), 1);

            t.db->Execute(QStringLiteral("SELECT * INTO [Neu] IN '%1' 'dBASE IV;' FROM Artikel").arg(ordner), dbFailOnError);
            QVERIFY(QFile::remove(ordner + QStringLiteral("/Alt.dbf")));
            fremd->GetTableDefs().Refresh();
            QCOMPARE(fremd->GetTableDefs().Count(), 1);
            QVERIFY(fremd->GetTableDefs().Contains(QStringLiteral("Neu")));
            auto rs = fremd->OpenRecordset(QStringLiteral("SELECT Name FROM Neu"), dbOpenSnapshot);
            QCOMPARE(rs->GetFields()[0].Value().toString(), QStringLiteral("Mutter"));
            rs->Close();
            fremd->GetTableDefs().Refresh();  // nothing new: the list stays
            QCOMPARE(fremd->GetTableDefs().Count(), 1);
        });
    }

    // The connect string selects the Excel format, and the workbook is opened read-only because it
    // is the installed sample itself, not a copy.
    void excelMappeAlsDatenbank()
    {
        // The sheet name comes from the first table listed, so the test does not depend on what
        // the sample calls it. Only fields are required, not rows.
        ENGINE_GUARD({
            DBEngine engine;
            auto db = engine.Workspaces(0).OpenDatabase(kExcel95, false, true, QStringLiteral("Excel 5.0;"));
            QVERIFY(db->GetTableDefs().Count() > 0);
            const QString blatt = db->GetTableDefs()[0].Name();
            auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(blatt), dbOpenSnapshot);
            QVERIFY(rs->GetFields().Count() > 0);
        })
    }
};

// No test here needs a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstFremd)
#include "tst_fremd.moc"
