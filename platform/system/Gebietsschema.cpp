/*
 * Picks the program's locale from the environment variables and installs it as Qt's default. Both
 * lookups use the same variable order and the same test for an empty or C/POSIX name. After
 * SystemgebietsschemaAngleichen has set LC_ALL, a later GebietsschemaEinrichten reads de_DE from
 * it.
 */
#include "Gebietsschema.h"

#include "Oberflaeche.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// "de_AT.UTF-8@euro" -> "de_AT"; "C.UTF-8" -> "C".
QString localeName(const QString& wert)
{
    QString name = wert.trimmed();
    const qsizetype ende = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (ende >= 0)
        name.truncate(ende);
    return name;
}

bool nenntKeinGebiet(const QString& name)
{
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX");
}
} // namespace

QLocale GebietsschemaAusUmgebung(const QProcessEnvironment& umgebung)
{
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"}) {
        const QString wert = umgebung.value(QString::fromLatin1(variable));
        if (wert.trimmed().isEmpty())
            continue;
        const QString name = localeName(wert);
        // The first variable that is not blank decides alone: with LC_ALL=C and LANG=de_AT the
        // result is German (Germany), not Austrian.
        if (nenntKeinGebiet(name))
            return deutsch;
        const QLocale l(name);
        // QLocale falls back to the C locale for a name it does not know, which is caught here.
        return l.language() == QLocale::C ? deutsch : l;
    }
    return deutsch;
}

bool UmgebungNenntKeinGebiet(const QProcessEnvironment& umgebung)
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"}) {
        const QString wert = umgebung.value(QString::fromLatin1(variable));
        if (!wert.trimmed().isEmpty())
            return nenntKeinGebiet(localeName(wert));
    }
    return true;
}

void SystemgebietsschemaAngleichen()
{
    if (UmgebungNenntKeinGebiet(QProcessEnvironment::systemEnvironment()))
        qputenv("LC_ALL", "de_DE.UTF-8");
}

void GebietsschemaEinrichten()
{
    QLocale::setDefault(GebietsschemaAusUmgebung());
    DeutscheUebersetzungLaden();
}
