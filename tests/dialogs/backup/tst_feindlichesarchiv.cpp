// Hostile archives against every way the program extracts: the ZIP layer's two extractions and
// the restore of both backup windows, driven through their buttons. Each archive holds one sound
// entry beside a hostile one; the whole folder tree around the data is compared before and after,
// so a file written anywhere (inside or outside the data folder, a safety copy) is seen.
#include "Bedienung.h"
#include "BrantorAllgemein.h"
#include "Meldungen.h"
#include "Ruecksicherung.h"
#include "SicherungssatzRegeln.h"
#include "TDBGrid.h"
#include "ZTXPButton.h"
#include "ZipLayer.h"
#include "ZipSicherung.h"
#include "ZipSicherungNeu.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using datora::zip::ZipLayer;

namespace {

void schreibe(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// Every file, folder and link below the folder with what it holds; the archives' own folder
// "sicherung" is left out.
QMap<QString, QByteArray> abbild(const QString& ordner)
{
    QMap<QString, QByteArray> bild;
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString name = QDir(ordner).relativeFilePath(f.filePath());
        if (name == u"sicherung" || name.startsWith(QStringLiteral("sicherung/")))
            continue;
        if (f.isSymLink())
            bild.insert(name, "-> " + f.symLinkTarget().toUtf8());
        else if (f.isDir())
            bild.insert(name + u'/', QByteArray());
        else {
            QFile d(f.filePath());
            bild.insert(name, d.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(d.readAll(), QCryptographicHash::Sha1)
                                                          : QByteArray("<nicht lesbar>"));
        }
    }
    return bild;
}

bool archivAusPython(const QString& archiv, const QString& zeilen)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                        QStringLiteral("import zipfile\nz=zipfile.ZipFile('%1','w',zipfile.ZIP_DEFLATED)\n"
                                                       "z.writestr('DATEN.MDB','aus dem Archiv')\n%2\nz.close()")
                                            .arg(archiv, zeilen)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAll();
        return false;
    }
    return true;
}

}  // namespace

class TestFeindlichesArchiv : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;
    QString mWelt, mDaten, mSicherung, mIni;

    SichernArgumente argumente() const
    {
        SichernArgumente a;
        a.mAktuellesDatenlaufwerk = mDaten;
        a.mReportVerzeichnis = mDaten;
        a.mSichernFlag = false;
        a.mHauptDatei = mDaten + QStringLiteral("DATEN.MDB");
        a.mSicherungsMaske = mDaten + QStringLiteral("*.MDB;") + mDaten + QStringLiteral("*.LST");
        a.mZipDateiname = QStringLiteral("DatoraSicherung");
        a.mIniDatei = mIni;
        a.mIniAnwendung = QStringLiteral("Datora");
        a.mIniAbschnitt = QStringLiteral("Datensicherung");
        a.mMDIHeight = 9000;
        a.mMDIWidth = 12000;
        return a;
    }

    // The hostile archive, or with `gut` the same archive without its hostile entry.
    void archiv(const QString& pfad, bool gut)
    {
        QFETCH(QString, eintrag);
        QFile::remove(pfad);
        QVERIFY(archivAusPython(pfad, gut ? QString() : QString(eintrag).replace(QStringLiteral("WELT"), mWelt)));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // The data lie two folders deep, so that "../../" still lands inside the compared tree.
        mWelt = mDir.filePath(QStringLiteral("welt"));
        QDir(mWelt).removeRecursively();
        mDaten = mWelt + QStringLiteral("/a/b/daten/");
        mSicherung = mWelt + QStringLiteral("/sicherung/");
        mIni = mDir.filePath(QStringLiteral("DATORA.INI"));
        QFile::remove(mIni);
        schreibe(mDaten + QStringLiteral("DATEN.MDB"), "vorher");
        // The copy an earlier restore kept.
        schreibe(mDaten + QStringLiteral("Backup/2026-12-01_10-00-00/DATEN.MDB"), "erste Sicherheitskopie");
        QDir().mkpath(mSicherung);
        brantor::IniWertSchreiben(QStringLiteral("Datensicherung"), QStringLiteral("SicherungsLaufwerk"), mSicherung, mIni);
        brantor::IniWertSchreiben(QStringLiteral("Datensicherung"), QStringLiteral("RückSichernOptionen"), QStringLiteral("1"), mIni);
    }

    void jedeEntpackung_data()
    {
        QTest::addColumn<QString>("eintrag");
        QTest::newRow("zwei Ordner hinauf") << "z.writestr('../../evil_neu.MDB','boese')";
        QTest::newRow("Kopie hinauf") << "z.writestr('../../x_(Kopie_1).MDB','boese')";
        QTest::newRow("im Unterordner hinauf") << "z.writestr('sub/../../../x.MDB','boese')";
        QTest::newRow("absolut") << "z.writestr('WELT/abs.MDB','boese')";
        QTest::newRow("Backslash") << "z.writestr('..\\\\..\\\\x.MDB','boese')";
        QTest::newRow("Laufwerk") << "z.writestr('C:x.MDB','boese')";
        QTest::newRow("Verknüpfung") << "i=zipfile.ZipInfo('link.MDB'); i.create_system=3; i.external_attr=0o120777<<16; "
                                        "z.writestr(i,'WELT/ziel.MDB')";
        QTest::newRow("Gerät") << "i=zipfile.ZipInfo('geraet.MDB'); i.create_system=3; i.external_attr=0o020666<<16; "
                                  "z.writestr(i,'')";
    }

    // One table, four ways to extract: nothing is written anywhere, and the earlier safety copy
    // stays as it was.
    void jedeEntpackung()
    {
        const QString zipPfad = mSicherung + QStringLiteral("DatoraSicherungHaupt.ZIP");
        archiv(zipPfad, false);
        const QMap<QString, QByteArray> vorher = abbild(mWelt);

        // The ZIP layer, whole and by one entry.
        {
            ZipLayer zip;
            zip.ArchivePath = zipPfad;
            zip.Mode = ZipLayer::Entpacken;
            zip.TargetFolder = mDaten;
            QCOMPARE(zip.Extract(), int(datora::zip::UnzulaessigerName));
            QCOMPARE(zip.ExtractEntryTo(QStringLiteral("DATEN.MDB"), mDaten + QStringLiteral("DATEN.MDB")),
                     int(datora::zip::UnzulaessigerName));
            QCOMPARE(zip.CheckEntries({QStringLiteral("DATEN.MDB")}), int(datora::zip::UnzulaessigerName));
            QCOMPARE(abbild(mWelt), vorher);
        }

        // The backup window: the list shows nothing of such an archive and says why.
        {
            ZipSicherung w;
            w.SicherungOptionen(argumente(), false, false, QString());
            w.show();
            maus(w.Sicherungssatz(1));
            QCOMPARE(w.List2()->count(), 0);
            QVERIFY2(w.StatusAnzeige()->text().contains(QStringLiteral("(Nr: 901)")), qPrintable(w.StatusAnzeige()->text()));
            QVERIFY(!w.commask(1)->Enabled());
            // The archive is exchanged after a sound listing: the run refuses before the first copy.
            archiv(zipPfad, true);
            maus(w.Sicherungssatz(1));
            QCOMPARE(w.List2()->selectedItems().size(), 1);
            archiv(zipPfad, false);
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("wird nicht durchgeführt, es wurde nichts verändert"));
            maus(w.commask(1));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QVERIFY(w.StatusAnzeige()->text().startsWith(QStringLiteral("Rücksicherung abgebrochen mit Fehlern: ")));
            QCOMPARE(abbild(mWelt), vorher);
        }

        // The window with the append option, the same way.
        QFile::rename(zipPfad, mSicherung + QStringLiteral("DatoraSicherungAlles.ZIP"));
        const QString alles = mSicherung + QStringLiteral("DatoraSicherungAlles.ZIP");
        {
            ZipSicherungNeu w;
            w.SicherungOptionen(argumente(), false);
            w.show();
            maus(w.Sicherungssatz(sicherung::satzAlles));
            maus(w.Vorbelegung(sicherung::vbAlle));
            QCOMPARE(w.Dateiliste().Count(1), 0);
            QVERIFY(w.StatusAnzeige()->isVisible());
            QVERIFY2(w.StatusAnzeige()->text().contains(QStringLiteral("(Nr: 901)")), qPrintable(w.StatusAnzeige()->text()));
            QVERIFY(!w.commask(1)->Enabled());
            QVERIFY(w.commask(2)->Enabled() && w.commask(3)->Enabled());
            archiv(alles, true);
            maus(w.Sicherungssatz(sicherung::satzAlles));
            QCOMPARE(w.Dateiliste().Count(1), 1);
            archiv(alles, false);
            Antwortskript s;
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Rücksicherung jetzt durchführen?"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("wird nicht durchgeführt, es wurde nichts verändert"));
            s.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("mit Fehlern beendet"));
            maus(w.commask(1));
            QVERIFY2(s.erfuellt(), qPrintable(s.bericht()));
            QCOMPARE(abbild(mWelt), vorher);
        }
        QCOMPARE(QDir(mSicherung).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("DatoraSicherungAlles.ZIP")});
    }
};

QTEST_MAIN(TestFeindlichesArchiv)
#include "tst_feindlichesarchiv.moc"
