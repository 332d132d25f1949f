#include "Ordner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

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

namespace {
// The names of a folder by their case-folded form, as last read. A name found here is checked on
// disk before it is returned, and a name not found reads the folder again, so the listing is
// never trusted further than one look at the file.
class OrdnerNamen {
public:
    QString finden(const QString& ordner, const QString& name)
    {
        const std::lock_guard<std::mutex> halten(m_sperre);
        const QString schluessel = name.toCaseFolded();
        auto it = m_namen.constFind(ordner);
        if (it != m_namen.cend()) {
            const QString bekannt = it->value(schluessel);
            if (!bekannt.isEmpty() && QFileInfo(QDir(ordner).filePath(bekannt)).isFile())
                return QDir(ordner).filePath(bekannt);
        }
        if (m_namen.size() >= kOrdnerHoechstens && !m_namen.contains(ordner))
            m_namen.clear();
        QHash<QString, QString>& namen = m_namen[ordner];
        namen.clear();
        const QDir dir(ordner);
        // Of two names that differ only in case, the first in the listing's order counts.
        for (const QString& eintrag : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString k = eintrag.toCaseFolded();
            if (!namen.contains(k))
                namen.insert(k, eintrag);
        }
        const QString gefunden = namen.value(schluessel);
        return gefunden.isEmpty() ? QString() : dir.filePath(gefunden);
    }

private:
    static constexpr qsizetype kOrdnerHoechstens = 16;
    std::mutex m_sperre;
    QHash<QString, QHash<QString, QString>> m_namen;
};
} // namespace

QString DateiOhneGrossKleinFinden(const QString& ordner, const QString& name)
{
    const QString direkt = QDir(ordner).filePath(name);
    if (QFileInfo(direkt).isFile())
        return direkt;
    static OrdnerNamen namen;
    return namen.finden(ordner, name);
}
