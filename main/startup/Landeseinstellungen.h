#pragma once
// Locale items, number formats, the program INI and colour conversion.
#include <QString>
#include <QVariant>

// Windows locale item numbers this program asks for.
enum LocaleEintrag {
    LOCALE_SDECIMAL = 14, LOCALE_STHOUSAND = 15, LOCALE_IDIGITS = 17, LOCALE_SCURRENCY = 20,
    LOCALE_SDATE = 29, LOCALE_STIME = 30, LOCALE_SSHORTDATE = 31, LOCALE_SLONGDATE = 32
};

void ZahlenformateAufbauen();
QString DatumsformatVierstellig();
// The item's text in the user's locale (QLocale's default); empty for an unknown item.
// LaenderEinstellungLesen keeps the old 9-character limit of its buffer.
QString LaenderEinstellungLesen(int eintrag);
QString LocaleWertLesen(int eintrag);
// Reads "DATORA.INI" (the program INI): the value, the default when the key is missing.
QString IniLesen(const QString& abschnitt, const QString& schluessel, const QString& vorgabe);
// OLE colour, system colours included, to an RGB value 0x00BBGGRR; 0 when it names none.
quint32 FarbeInRGB(quint32 farbe);
