// Not a test: saves pictures of the backup window on its backup page and of the restore window
// with an archive listed (sicherung_bild <output folder>), for looking at them.
#include "Sichern.h"
#include "ZipLayer.h"
#include "ZTXPButton.h"
#include "ZipSicherung.h"
#include "ZipSicherungNeu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QLocale>
#include <QTemporaryDir>

namespace {
// Handling one event can post others, such as a repaint after a layout, so several rounds run
// before a picture is taken.
void warten()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}
// The content is only filler; the size is what counts. Opening for writing replaces an existing
// file but makes no folder, so the folder must exist.
void schreibe(const QString& pfad, qint64 groesse)
{
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(groesse, 'x'));
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (argc != 2)
        return 2;
    // Must be an existing folder, since saving a picture creates none.
    const QString aus = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    // The slash at the end is needed: file names and masks are appended directly to both paths.
    const QString daten = dir.filePath(QStringLiteral("Daten/"));
    const QString sicherung = dir.filePath(QStringLiteral("Sicherung/"));
    QDir().mkpath(daten);
    QDir().mkpath(sicherung);
    schreibe(daten + QStringLiteral("Adressen.mdb"), 1843200);
    schreibe(daten + QStringLiteral("Mitglieder.MDB"), 524288);
    schreibe(daten + QStringLiteral("Lager.dbf"), 81920);
    schreibe(daten + QStringLiteral("Übersicht.TSK"), 2048);

    SichernArgumente a;
    a.mAktuellesDatenlaufwerk = daten;
    a.mReportVerzeichnis = daten;
    a.mHauptDatei = daten + QStringLiteral("Adressen.mdb");
    const QString& d = daten;
    a.mSicherungsMaske = d + "*.MDB|" + d + "*.XLS|" + d + "*.DBF|" + d + "*.DB;" + d + "*.TSK;" + d + "*.MSK;" + d
                         + "*.LST;" + d + "*.CRD;" + d + "*.LBL";
    a.mZipDateiname = QStringLiteral("DatoraSicherung");
    a.mIniDatei = dir.filePath(QStringLiteral("DATORA.INI"));
    a.mIniAnwendung = QStringLiteral("Datora für Windows");
    a.mIniAbschnitt = QStringLiteral("Datensicherung");
    a.mMDIHeight = 9000;
    a.mMDIWidth = 11000;
    a.mModaleFensterPositionen = false;
    // Points the windows at the temporary backup folder. It is closed before the first window
    // opens, so that the text is on disk when they read it.
    QFile ini(a.mIniDatei);
    ini.open(QIODevice::WriteOnly);
    ini.write(("[Datensicherung]\r\nSicherungsLaufwerk=" + sicherung + "\r\n").toUtf8());
    ini.close();

    {
        a.mSichernFlag = true;
        ZipSicherung w;
        w.SicherungOptionen(a, false, false, QString());
        w.show();
        w.MandantAuswahl(3)->click();
        warten();
        w.grab().save(aus + QStringLiteral("/sicherung.png"));
    }
    // The window above was only pictured and its backup never started, so the archive for the
    // restore list is made here directly.
    datora::zip::ZipLayer zip;
    zip.ArchivePath = sicherung + QStringLiteral("DatoraSicherungHaupt.ZIP");
    zip.SourceFolder = daten;
    zip.Compress();
    {
        // The same arguments serve all windows; only this flag switches between backup (true) and
        // restore (false).
        a.mSichernFlag = false;
        ZipSicherung w;
        w.SicherungOptionen(a, false, false, QString());
        w.show();
        w.SicherungssatzClick(1);
        w.MandantAuswahl(1)->click();
        warten();
        w.grab().save(aus + QStringLiteral("/ruecksicherung.png"));
    }

    // The window with the append option: two backups with "Hinzufügen" (a file changed between
    // them), then the restore list with the copies.
    for (int i = 0; i < 2; ++i) {
        a.mSichernFlag = true;
        ZipSicherungNeu w;
        w.SicherungOptionen(a, false);
        w.resize(1000, 640);
        w.show();
        warten();
        // The first round only creates the archive. The pictures come from the second, when there
        // is already a backup to append to.
        if (i == 1)
            w.grab().save(aus + QStringLiteral("/sicherung_anfuegen.png"));
        emit w.commask(1)->Click();
        warten();
        if (i == 1)
            w.grab().save(aus + QStringLiteral("/sicherung_anfuegen_danach.png"));
        // A new size makes the file differ from the copy just saved: the first backup holds
        // 1843200 bytes, the second 1843300, and 1843301 are left in the folder for the restore
        // window.
        schreibe(daten + QStringLiteral("Adressen.mdb"), 1843300 + i);
    }
    {
        a.mSichernFlag = false;
        ZipSicherungNeu w;
        w.SicherungOptionen(a, false);
        w.resize(1000, 640);
        w.show();
        // First the backup set, then the preselection, which works on the files listed for that
        // set.
        w.SicherungssatzClick(0);
        w.VorbelegungClick(0);
        warten();
        w.grab().save(aus + QStringLiteral("/ruecksicherung_anfuegen.png"));
    }
    return 0;
}
