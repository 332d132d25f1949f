// Files of other programs opened as the database: a legacy Jet file (read-only, with its
// database password) and an Excel workbook, through OpenDatabase like the windows do it.
#include "Hilfe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

namespace {
const QString kJet4 = QStringLiteral("/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb");
const QString kExcel95 = QStringLiteral("/usr/share/doc/libspreadsheet-parseexcel-perl/examples/sample/Excel/Test95.xls");

QByteArray hashOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class TstFremd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kJet4) && QFile::exists(kExcel95), "sample files missing: run scripts/setup");
    }

    void jetDateiNurLesend()
    {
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
            QVERIFY(errorOf([&] { db->Execute(QStringLiteral("DELETE * FROM [Monitor_Authenticate]"), dbFailOnError); }) != 0);
            db->Close();
            QCOMPARE(hashOf(kopie), vorher);
        })
    }

    void jetDateiMitPasswort()
    {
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

    void excelMappeAlsDatenbank()
    {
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

QTEST_GUILESS_MAIN(TstFremd)
#include "tst_fremd.moc"
