#include "Ordner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& programmOrdnerVorgabe()
{
    static QString ordner;
    return ordner;
}
QString& installationsOrdnerVorgabe()
{
    static QString ordner = QStringLiteral("/opt/datora");
    return ordner;
}
QString ohneSchlussStrich(QString pfad)
{
    while (pfad.size() > 1 && pfad.endsWith(QLatin1Char('/')))
        pfad.chop(1);
    return pfad;
}
} // namespace

QString ProgrammOrdner()
{
    if (!programmOrdnerVorgabe().isEmpty())
        return programmOrdnerVorgabe();
    return ohneSchlussStrich(QCoreApplication::applicationDirPath());
}

void ProgrammOrdnerSetzen(const QString& ordner) { programmOrdnerVorgabe() = ohneSchlussStrich(ordner); }

QString InstallationsOrdner() { return installationsOrdnerVorgabe(); }

void InstallationsOrdnerSetzen(const QString& ordner) { installationsOrdnerVorgabe() = ohneSchlussStrich(ordner); }

QString KonfigurationsOrdner()
{
    QString basis = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (basis.isEmpty() || !QDir::isAbsolutePath(basis))
        basis = QDir::homePath() + QStringLiteral("/.config");
    const QString ordner = ohneSchlussStrich(basis) + QStringLiteral("/Datora");
    QDir().mkpath(ordner);
    return ordner;
}

QString ProgrammIniPfad() { return KonfigurationsOrdner() + QStringLiteral("/DATORA.INI"); }
QString MenueLayoutPfad() { return KonfigurationsOrdner() + QStringLiteral("/DatoraMenu.cb2"); }
QString MenueAenderungenPfad() { return KonfigurationsOrdner() + QStringLiteral("/DatoraMenu.chg"); }

QString DateiOhneGrossKleinFinden(const QString& ordner, const QString& name)
{
    QDir dir(ordner);
    const QString direkt = dir.filePath(name);
    if (QFileInfo(direkt).isFile())
        return direkt;
    const QStringList eintraege = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& eintrag : eintraege) {
        if (eintrag.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(eintrag);
    }
    return QString();
}
