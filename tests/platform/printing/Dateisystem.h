#pragma once
// File systems that refuse what is written to them, for tests of writes that must fail
// cleanly: a small tmpfs that is full but for a few kilobytes, and one mounted read-only (a
// folder's mode bits do not stop root, a read-only mount does). Mounting needs root; without
// it the test is skipped with a message (QSKIP in the caller when `bereit` is false).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class Testdateisystem {
public:
    enum class Art { Voll, NurLesen };

    // `vorher`: files written before the file system is filled or made read-only.
    Testdateisystem(Art art, const QList<QPair<QString, QByteArray>>& vorher = {})
    {
        if (!m_basis.isValid())
            { m_grund = QStringLiteral("no temporary folder"); return; }
        m_pfad = m_basis.filePath(QStringLiteral("fs"));
        QDir().mkpath(m_pfad);
        if (!befehl({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=256k"), QStringLiteral("tmpfs"), m_pfad}))
            { m_grund = QStringLiteral("cannot mount a tmpfs here (needs root): ") + m_grund; return; }
        m_eingehaengt = true;
        for (const auto& [name, inhalt] : vorher) {
            QFile f(datei(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
                { m_grund = QStringLiteral("cannot write ") + name; return; }
        }
        if (art == Art::Voll) {
            // Filled but for about 8 KB, as a nearly full disk.
            QFile fuell(datei(QStringLiteral(".fuellung")));
            if (!fuell.open(QIODevice::WriteOnly))
                { m_grund = QStringLiteral("cannot fill"); return; }
            const QByteArray block(4096, 'x');
            while (fuell.write(block) == block.size() && fuell.flush()) {
            }
            fuell.close();
            fuell.resize(std::max<qint64>(0, fuell.size() - 8192));
        } else if (!befehl({QStringLiteral("mount"), QStringLiteral("-o"), QStringLiteral("remount,ro"), m_pfad})) {
            { m_grund = QStringLiteral("cannot remount read-only: ") + m_grund; return; }
        }
        m_bereit = true;
    }
    ~Testdateisystem()
    {
        if (m_eingehaengt)
            befehl({QStringLiteral("umount"), QStringLiteral("-l"), m_pfad});
    }
    Testdateisystem(const Testdateisystem&) = delete;
    Testdateisystem& operator=(const Testdateisystem&) = delete;

    bool bereit() const { return m_bereit; }
    QString grund() const { return m_grund; }
    QString ordner() const { return m_pfad; }
    QString datei(const QString& name) const { return QDir(m_pfad).filePath(name); }
    // The names in the folder but the filling.
    QStringList namen() const
    {
        QStringList n = QDir(m_pfad).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        n.removeAll(QStringLiteral(".fuellung"));
        return n;
    }
    QByteArray inhalt(const QString& name) const
    {
        QFile f(datei(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    bool befehl(const QStringList& teile)
    {
        QProcess p;
        p.start(teile.first(), teile.mid(1));
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_grund = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            return false;
        }
        return true;
    }
    QTemporaryDir m_basis;
    QString m_pfad, m_grund;
    bool m_eingehaengt = false;
    bool m_bereit = false;
};
