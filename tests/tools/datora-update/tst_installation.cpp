// The installer datora-update against a program folder of its own: it waits for the program,
// replaces files by rename and keeps the old ones, takes everything back when it fails or is
// stopped, and the next start finishes or takes back what it left.
#include "UpdateAnwenden.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace {
using Bestand = QMap<QString, QPair<QByteArray, int>>; // name -> content, mode

// Returns the permission bits with the setuid, setgid and sticky bits, or -1 when the path cannot
// be read, so a missing file can never match an expected mode.
int modus(const QString& pfad)
{
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Creates missing parent folders and replaces old content. The chmod comes after the writing, so
// the mode is exactly the one asked for, whatever the umask is. A failed QVERIFY returns from this
// helper only; the calling test runs on.
void schreiben(const QString& pfad, const QByteArray& inhalt, int rechte = 0644)
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
    f.close();
    ::chmod(QFile::encodeName(pfad).constData(), mode_t(rechte));
}

// A file that cannot be opened gives the text "<fehlt>", so a comparison tells it apart from an
// empty file.
QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Every file of the program folder outside the update's work folders.
Bestand bestand(const QString& ordner)
{
    Bestand b;
    // Hidden is needed for names that begin with a dot; without it, leftovers of that kind would
    // go unnoticed in the comparisons.
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        const QString name = QDir(ordner).relativeFilePath(pfad);
        // The name is relative to the program folder, so only entries directly in it that start
        // with this prefix are left out.
        if (!name.startsWith(QStringLiteral(".datora-update-")))
            b[name] = qMakePair(lesen(pfad), modus(pfad));
    }
    return b;
}

QString hash(const QByteArray& inhalt)
{
    return QString::fromLatin1(QCryptographicHash::hash(inhalt, QCryptographicHash::Sha256).toHex());
}

// One program folder with its work folder, a process that plays the running program, and the
// installer. The destructor ends both processes before the members go, so the temporary folder is
// removed after nothing runs in it any more.
struct Fall {
    QTemporaryDir basis;
    QString ziel, arbeit;
    QProcess eltern;
    QProcess helfer;
    QStringList dateiArgumente;
    qint64 elternPid = 0;

    Fall()
    {
        // The blank and the umlauts send the path through argument passing and file name encoding
        // in each test.
        ziel = basis.filePath(QStringLiteral("Mein Programm \u00c4\u00fc"));
        arbeit = ziel + QStringLiteral("/.datora-update-test");
        QDir().mkpath(arbeit + QStringLiteral("/neu"));
        ::chmod(QFile::encodeName(arbeit).constData(), 0700);
        schreiben(ziel + QStringLiteral("/Datora"), "altes Programm", 0755);
        schreiben(ziel + QStringLiteral("/Hilfe/index.html"), "alte Hilfe");
        schreiben(ziel + QStringLiteral("/DATORA.INI"), "[WebUpdate]\r\n");
        eltern.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        eltern.waitForStarted();
        // Kept in a field because processId() gives 0 once the process has ended, and some tests
        // call elternBeenden() before starten().
        elternPid = eltern.processId();
    }
    ~Fall()
    {
        if (helfer.state() != QProcess::NotRunning) {
            helfer.kill();
            helfer.waitForFinished();
        }
        if (eltern.state() != QProcess::NotRunning) {
            eltern.kill();
            eltern.waitForFinished();
        }
    }
    // Puts a file into the work folder and notes its arguments: name, octal mode and SHA-256. The
    // mode 0755 becomes "755". The staged copy itself gets 0600, so a right mode in the program
    // folder can only come from the argument. Call it before starten(), which hands the collected
    // arguments over.
    void bereitstellen(const QString& name, const QByteArray& inhalt, int rechte = 0644)
    {
        schreiben(arbeit + QStringLiteral("/neu/") + name, inhalt, 0600);
        dateiArgumente << QStringLiteral("--datei") << name << QString::number(rechte, 8) << hash(inhalt);
    }
    void starten(const QStringList& mehr = {})
    {
        QStringList args = {QStringLiteral("--warten"), QString::number(elternPid), QStringLiteral("--ziel"), ziel,
                            QStringLiteral("--arbeit"), arbeit};
        helfer.start(QStringLiteral(DATORA_UPDATE_PROGRAMM), args + mehr + dateiArgumente);
        QVERIFY(helfer.waitForStarted());
    }
    void elternBeenden()
    {
        eltern.kill();
        eltern.waitForFinished(); // reaped, so the installer sees it gone
    }
    // Gives the exit code, or -1 when the time runs out and -2 when a signal ended the installer.
    // Neither can be mistaken for a real exit code.
    int warten(int ms = 20000)
    {
        if (!helfer.waitForFinished(ms))
            return -1;
        return helfer.exitStatus() == QProcess::NormalExit ? helfer.exitCode() : -2;
    }
    // The non-empty lines of the journal. A missing journal gives the single line "<fehlt>", so
    // last() still has something to return.
    QStringList journal() const
    {
        return QString::fromUtf8(lesen(arbeit + QStringLiteral("/journal"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};
} // namespace

class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void ersetztNachProgrammende();
    void programmEndetNie();
    void veraenderteDatei();
    void getoetetWirdBeimStartZurueckgenommen();
    void angehaltenNimmtSelbstZurueck();
    void setupLaeuftVorDemLoeschen();
    void falscherAufruf();
};

void TestInstallation::ersetztNachProgrammende()
{
    Fall f;
    const Bestand vorher = bestand(f.ziel);
    f.bereitstellen(QStringLiteral("Datora"), "neues Programm", 0755);
    f.bereitstellen(QStringLiteral("Hilfe/neu.html"), "neue Seite");
    f.starten();
    // Long enough for an installer that does not wait for the process to have changed something by
    // the comparison below.
    QTest::qWait(600);
    // Nothing happens while the program runs.
    QCOMPARE(f.helfer.state(), QProcess::Running);
    QCOMPARE(bestand(f.ziel), vorher);
    f.elternBeenden();
    QCOMPARE(f.warten(), 0);
    QCOMPARE(lesen(f.ziel + QStringLiteral("/Datora")), QByteArray("neues Programm"));
    QCOMPARE(modus(f.ziel + QStringLiteral("/Datora")), 0755);
    QCOMPARE(lesen(f.ziel + QStringLiteral("/Datora.old")), QByteArray("altes Programm"));
    QCOMPARE(lesen(f.ziel + QStringLiteral("/Hilfe/neu.html")), QByteArray("neue Seite"));
    QCOMPARE(modus(f.ziel + QStringLiteral("/Hilfe/neu.html")), 0644);
    QCOMPARE(lesen(f.ziel + QStringLiteral("/Hilfe/index.html")), QByteArray("alte Hilfe"));
    QCOMPARE(f.journal().last(), QStringLiteral("fertig"));

    // The next start removes the ".old" file and the work folder, nothing else.
    const update::Aufraeumbericht b = update::NachStartAufraeumen(QFile::encodeName(f.ziel).toStdString());
    QCOMPARE(b.abgeschlossen, 1);
    QVERIFY(!QFile::exists(f.ziel + QStringLiteral("/Datora.old")));
    QVERIFY(!QFile::exists(f.arbeit));
    QCOMPARE(lesen(f.ziel + QStringLiteral("/Datora")), QByteArray("neues Programm"));
    QCOMPARE(lesen(f.ziel + QStringLiteral("/DATORA.INI")), QByteArray("[WebUpdate]\r\n"));
}

void TestInstallation::programmEndetNie()
{
    Fall f;
    const Bestand vorher = bestand(f.ziel);
    f.bereitstellen(QStringLiteral("Datora"), "neues Programm", 0755);
    // The sleep process is left running here, so only the time limit can end the wait.
    f.starten({QStringLiteral("--frist"), QStringLiteral("1")});
    QCOMPARE(f.warten(), int(update::Zeitablauf));
    QCOMPARE(bestand(f.ziel), vorher);
    QVERIFY(!QFile::exists(f.arbeit));
}

void TestInstallation::veraenderteDatei()
{
    Fall f;
    const Bestand vorher = bestand(f.ziel);
    f.bereitstellen(QStringLiteral("Hilfe/index.html"), "neue Hilfe");
    f.bereitstellen(QStringLiteral("Datora"), "neues Programm", 0755);
    // Changes the content after bereitstellen() has noted the hash. The help page staged before it
    // is intact, so the unchanged folder below also shows that no part of the update was kept.
    schreiben(f.arbeit + QStringLiteral("/neu/Datora"), "untergeschoben", 0600);
    f.elternBeenden();
    f.starten();
    QCOMPARE(f.warten(), int(update::Fehlgeschlagen));
    QCOMPARE(bestand(f.ziel), vorher);
}

void TestInstallation::getoetetWirdBeimStartZurueckgenommen()
{
    Fall f;
    const Bestand vorher = bestand(f.ziel);
    f.bereitstellen(QStringLiteral("Datora"), "neues Programm", 0755);
    f.bereitstellen(QStringLiteral("Neu.txt"), "neu");
    f.bereitstellen(QStringLiteral("Hilfe/index.html"), "neue Hilfe");
    f.elternBeenden();
    // The pause between steps leaves time to hit the installer after the first file and before it
    // is done.
    f.starten({QStringLiteral("--schrittpause"), QStringLiteral("3000")});
    // While the file is being swapped it may be missing for a moment; lesen() then gives "<fehlt>"
    // and the polling goes on.
    QTRY_VERIFY_WITH_TIMEOUT(lesen(f.ziel + QStringLiteral("/Datora")) == "neues Programm", 10000);
    ::kill(pid_t(f.helfer.processId()), SIGKILL);
    f.helfer.waitForFinished();
    // Makes sure the kill left a half-changed folder; otherwise the check of the taking back would
    // prove nothing.
    QVERIFY(bestand(f.ziel) != vorher);

    const update::Aufraeumbericht b = update::NachStartAufraeumen(QFile::encodeName(f.ziel).toStdString());
    QCOMPARE(b.zurueckgenommen, 1);
    QCOMPARE(bestand(f.ziel), vorher);
    QVERIFY(!QFile::exists(f.arbeit));
}

void TestInstallation::angehaltenNimmtSelbstZurueck()
{
    Fall f;
    const Bestand vorher = bestand(f.ziel);
    f.bereitstellen(QStringLiteral("Datora"), "neues Programm", 0755);
    f.bereitstellen(QStringLiteral("Neu.txt"), "neu");
    f.elternBeenden();
    f.starten({QStringLiteral("--schrittpause"), QStringLiteral("3000")});
    QTRY_VERIFY_WITH_TIMEOUT(lesen(f.ziel + QStringLiteral("/Datora")) == "neues Programm", 10000);
    // SIGTERM, unlike SIGKILL, can be caught. warten() must then give a normal exit code; an
    // installer that died from the signal would give -2.
    f.helfer.terminate();
    QCOMPARE(f.warten(), int(update::Fehlgeschlagen));
    QCOMPARE(bestand(f.ziel), vorher);
    QCOMPARE(f.journal().last(), QStringLiteral("zurueckgenommen"));
    // The next start only removes the work folder.
    const update::Aufraeumbericht b = update::NachStartAufraeumen(QFile::encodeName(f.ziel).toStdString());
    QCOMPARE(b.zurueckgenommen + b.abgeschlossen, 0);
    QCOMPARE(bestand(f.ziel), vorher);
    QVERIFY(!QFile::exists(f.arbeit));
}

void TestInstallation::setupLaeuftVorDemLoeschen()
{
    // Runs with a script that succeeds and one that fails. With rc 1 the script still writes "da",
    // then exits with 1, and the installer has to report Fehlgeschlagen.
    for (const int rc : {0, 1}) {
        Fall f;
        const Bestand vorher = bestand(f.ziel);
        // The installer notes whether the program file was still there when it ran.
        f.bereitstellen(QStringLiteral("setup"),
                        "#!/bin/sh\n[ -f \"$1/Datora\" ] && echo da > \"$1/setup-sah-programm\"\nexit " +
                            QByteArray::number(rc) + "\n",
                        0755);
        f.elternBeenden();
        f.starten({QStringLiteral("--setup"), QStringLiteral("setup")});
        QCOMPARE(f.warten(), rc == 0 ? 0 : int(update::Fehlgeschlagen));
        QCOMPARE(lesen(f.ziel + QStringLiteral("/setup-sah-programm")), QByteArray("da\n"));
        QCOMPARE(lesen(f.ziel + QStringLiteral("/Datora")), QByteArray("altes Programm"));
        // The script's own note is not part of the snapshot and has to go before the comparison.
        QFile::remove(f.ziel + QStringLiteral("/setup-sah-programm"));
        QCOMPARE(bestand(f.ziel), vorher);
    }
}

void TestInstallation::falscherAufruf()
{
    for (const QString& name : {QStringLiteral("../Datora"), QStringLiteral("/etc/passwd"), QStringLiteral(".datora-update-x/a")}) {
        Fall f;
        const Bestand vorher = bestand(f.ziel);
        // The arguments are added by hand and no file is staged. The expected code is
        // FalscherAufruf, not Fehlgeschlagen, so the name itself has to be refused.
        f.dateiArgumente << QStringLiteral("--datei") << name << QStringLiteral("755") << hash("x");
        f.elternBeenden();
        f.starten();
        QCOMPARE(f.warten(), int(update::FalscherAufruf));
        QCOMPARE(bestand(f.ziel), vorher);
    }
}

QTEST_MAIN(TestInstallation)
#include "tst_installation.moc"
