// The installed program: cmake --install into a temporary prefix, the desktop entry and the
// AppStream file validated by the desktop's own checkers, and the program started the way the
// desktop starts it, offscreen, on a copy of the installed demo database.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

QString ausfuehren(const QString& programm, const QStringList& argumente, int* rc = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programm, argumente);
    p.waitForFinished(120000);
    if (rc)
        *rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

// The files a running process holds open (its /proc/PID/fd links).
QStringList offeneDateien(qint64 pid)
{
    QStringList dateien;
    QDirIterator it(QStringLiteral("/proc/%1/fd").arg(pid), QDir::Files | QDir::System);
    while (it.hasNext())
        dateien << QFileInfo(it.next()).symLinkTarget();
    return dateien;
}

// The libraries a running process has mapped.
QString abgebildet(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

// The Exec line of a desktop entry, its field codes (%f, %u, ...) dropped.
QStringList execZeile(const QString& desktopDatei)
{
    QFile f(desktopDatei);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    for (const QString& zeile : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (!zeile.startsWith(QLatin1String("Exec=")))
            continue;
        QStringList teile = zeile.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        teile.removeIf([](const QString& t) { return t.startsWith(QLatin1Char('%')); });
        return teile;
    }
    return {};
}

} // namespace

class TstInstallieren : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prefix;
    QTemporaryDir m_heim;

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid() && m_heim.isValid());
        int rc = 0;
        const QString ausgabe = ausfuehren(QStringLiteral(DATORA_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(DATORA_BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path()}, &rc);
        QVERIFY2(rc == 0, qPrintable(ausgabe));
    }

    void layout()
    {
        const QDir p(m_prefix.path());
        for (const char* datei : {"bin/datora", "bin/jetsql", "bin/datora-signieren", "lib/datora/Datora",
                                  "lib/datora/datora-update", "lib/datora/libDatoraEngine.so", "lib/datora/libBrantor.so",
                                  "lib/datora/Hilfe/kontexte.txt", "lib/datora/Grafik/Kartei32.ico",
                                  "lib/datora/Demo/Datora-Demo.mdb", "lib/datora/Demo/Kunden1.LST",
                                  "share/applications/de.datora.Datora.desktop",
                                  "share/metainfo/de.datora.Datora.metainfo.xml",
                                  "share/icons/hicolor/scalable/apps/de.datora.Datora.svg"})
            QVERIFY2(QFileInfo::exists(p.filePath(QLatin1String(datei))), datei);
        QCOMPARE(QFileInfo(p.filePath(QStringLiteral("bin/datora"))).canonicalFilePath(),
                 QFileInfo(p.filePath(QStringLiteral("lib/datora/Datora"))).canonicalFilePath());
        // Nothing of the build folder is left in the installed files' search paths.
        const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
        if (!readelf.isEmpty()) {
            const QString dynamisch = ausfuehren(readelf, {QStringLiteral("-d"), p.filePath(QStringLiteral("lib/datora/Datora"))});
            QVERIFY2(!dynamisch.contains(QStringLiteral(DATORA_BUILD_DIR)), qPrintable(dynamisch));
            QVERIFY2(dynamisch.contains(QStringLiteral("$ORIGIN")), qPrintable(dynamisch));
        }
    }

    void desktopDateienGueltig()
    {
        const QDir p(m_prefix.path());
        for (const auto& [pruefer, argumente, datei] :
             {std::tuple{"desktop-file-validate", QStringList{}, "share/applications/de.datora.Datora.desktop"},
              std::tuple{"appstreamcli", QStringList{QStringLiteral("validate"), QStringLiteral("--no-net")},
                         "share/metainfo/de.datora.Datora.metainfo.xml"}}) {
            const QString programm = QStandardPaths::findExecutable(QLatin1String(pruefer));
            QVERIFY2(!programm.isEmpty(), pruefer); // scripts/setup installs both
            int rc = 0;
            const QString ausgabe = ausfuehren(programm, argumente + QStringList{p.filePath(QLatin1String(datei))}, &rc);
            QVERIFY2(rc == 0, qPrintable(QLatin1String(pruefer) + QStringLiteral(": ") + ausgabe));
        }
    }

    // The desktop starts the Exec line with the prefix's bin/ on the PATH; the program finds its
    // libraries, pictures and help in the program folder and opens the database it is given.
    void startetAusDemDesktopEintrag()
    {
        const QDir p(m_prefix.path());
        const QStringList exec = execZeile(p.filePath(QStringLiteral("share/applications/de.datora.Datora.desktop")));
        QVERIFY(!exec.isEmpty());
        QCOMPARE(exec.first(), QStringLiteral("datora"));

        // The user's own copy of the installed demo (the program folder is not the user's to write).
        const QString daten = m_heim.filePath(QStringLiteral("Datora"));
        QVERIFY(QDir().mkpath(daten));
        const QDir demo(p.filePath(QStringLiteral("lib/datora/Demo")));
        for (const QString& name : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), daten + QLatin1Char('/') + name));
        const QString datenbank = daten + QStringLiteral("/Datora-Demo.mdb");

        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("PATH"), p.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
        umgebung.insert(QStringLiteral("HOME"), m_heim.path());
        umgebung.insert(QStringLiteral("XDG_CONFIG_HOME"), m_heim.filePath(QStringLiteral(".config")));
        umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        umgebung.remove(QStringLiteral("LD_LIBRARY_PATH"));
        QProcess datora;
        datora.setProcessEnvironment(umgebung);
        datora.setProcessChannelMode(QProcess::MergedChannels);
        datora.setProgram(QStandardPaths::findExecutable(exec.first(), {p.filePath(QStringLiteral("bin"))}));
        datora.setArguments(exec.mid(1) + QStringList{QStringLiteral("MDB:") + datenbank});
        datora.start();
        QVERIFY2(datora.waitForStarted(10000), qPrintable(datora.errorString()));

        // Started, reached its main window and opened the demo: the process holds the file open.
        QElapsedTimer uhr;
        uhr.start();
        bool offen = false;
        while (!offen && uhr.elapsed() < 30000 && datora.state() == QProcess::Running) {
            offen = offeneDateien(datora.processId()).contains(datenbank);
            if (!offen)
                QThread::msleep(100);
        }
        const QString bibliotheken = datora.state() == QProcess::Running ? abgebildet(datora.processId()) : QString();
        const QString ausgabe = QString::fromLocal8Bit(datora.readAll());
        ::kill(pid_t(datora.processId()), SIGTERM);
        datora.waitForFinished(10000);
        QVERIFY2(offen, qPrintable(QStringLiteral("die Demo wurde nicht geöffnet: ") + ausgabe));
        // Its own libraries come from the program folder, not from the build.
        QVERIFY(bibliotheken.contains(p.filePath(QStringLiteral("lib/datora/libDatoraGrid.so"))));
        QVERIFY(!bibliotheken.contains(QStringLiteral(DATORA_BUILD_DIR) + QStringLiteral("/lib/")));
    }
};

QTEST_GUILESS_MAIN(TstInstallieren)
#include "tst_installieren.moc"
