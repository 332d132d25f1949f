#include "Landeseinstellungen.h"

#include "Farben.h"
#include "IniDatei.h"
#include "Ordner.h"
#include "Programmzustand.h"
#include "Texte.h"

#include <QLocale>

namespace {
// The locale's number of decimals in its standard number format. Locales name none, and the
// common desktop default is two.
constexpr int kStandardDezimalen = 2;
} // namespace

QString LocaleWertLesen(int eintrag)
{
    const QLocale l;
    switch (eintrag) {
    case LOCALE_SDECIMAL: return l.decimalPoint();
    case LOCALE_STHOUSAND: return l.groupSeparator();
    case LOCALE_IDIGITS: return QString::number(kStandardDezimalen);
    case LOCALE_SCURRENCY: return l.currencySymbol(QLocale::CurrencySymbol);
    case LOCALE_SDATE: {
        const QString f = l.dateFormat(QLocale::ShortFormat);
        for (QChar z : f)
            if (!z.isLetter())
                return QString(z);
        return QStringLiteral("/");
    }
    case LOCALE_STIME: return QStringLiteral(":");
    case LOCALE_SSHORTDATE: return l.dateFormat(QLocale::ShortFormat);
    case LOCALE_SLONGDATE: return l.dateFormat(QLocale::LongFormat);
    default: return QString();
    }
}

QString LaenderEinstellungLesen(int eintrag)
{
    const QString wert = LocaleWertLesen(eintrag);
    return wert.size() > 9 ? QString() : wert;
}

QString DatumsformatVierstellig()
{
    QString f = LocaleWertLesen(LOCALE_SSHORTDATE).toLower();
    if (f.contains(QStringLiteral("yyyy")))
        return f;
    if (f.contains(QStringLiteral("yyy")))
        TextErsetzen(f, QStringLiteral("yyy"), QStringLiteral("yyyy"));
    else if (f.contains(QStringLiteral("yy")))
        TextErsetzen(f, QStringLiteral("yy"), QStringLiteral("yyyy"));
    else if (f.contains(QStringLiteral("y")))
        TextErsetzen(f, QStringLiteral("y"), QStringLiteral("yyyy"));
    return f;
}

void ZahlenformateAufbauen()
{
    gWaehrungssymbol = LaenderEinstellungLesen(LOCALE_SCURRENCY);
    const QString z = QStringLiteral("##,###,###,##0");
    const QString d = kStandardDezimalen > 0 ? QStringLiteral(".") + QString(kStandardDezimalen, QLatin1Char('0')) : QString();
    const QString w = QStringLiteral(" ") + gWaehrungssymbol;
    gZahlenformate = {
        z + d + QStringLiteral(";-") + z + d,
        QStringLiteral("###,###,###,###,##0;-###,###,###,###,##0"),
        QStringLiteral("##,###,###,##0"),
        z + d + w + QStringLiteral(";-") + z + d + w,
        QStringLiteral("##,###,###,###,##0.0;-##,###,###,###,##0.0"),
        QStringLiteral("#,###,###,###,##0.00;-#,###,###,###,##0.00"),
        QStringLiteral("###,###,###,##0.000;-###,###,###,##0.000"),
        QStringLiteral("##,###,###,##0.0000;-##,###,###,##0.0000"),
        QStringLiteral("#,###,###,##0.00000;-#,###,###,##0.00000"),
        QStringLiteral("###,###,##0.000000;-###,###,##0.000000"),
        QStringLiteral("##,###,##0.0000000;-##,###,##0.0000000"),
        QStringLiteral("#,###,##0.00000000;-#,###,##0.00000000"),
        QStringLiteral("###,##0.000000000;-###,##0.000000000"),
    };
    // Taken from the locale itself rather than from character positions of a formatted
    // sample, so a locale without grouping gets its separators right too.
    const QLocale l;
    gDezimalTrenner = l.decimalPoint();
    gTausenderTrenner = l.groupSeparator();
    gDatumsformat = DatumsformatVierstellig();
}

QString IniLesen(const QString& abschnitt, const QString& schluessel, const QString& vorgabe)
{
    return PrivateProfileLesen(ProgrammIniPfad(), abschnitt, schluessel, vorgabe, 1023);
}

quint32 FarbeInRGB(quint32 farbe)
{
    const QColor c = OleFarbeZuQColor(farbe);
    return c.isValid() ? QColorZuOleFarbe(c) : 0;
}
