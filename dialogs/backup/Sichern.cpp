// The backup entry class.
#include "Sichern.h"

#include "BrantorAllgemein.h"
#include "ZipSicherung.h"
#include "ZipSicherungNeu.h"

namespace {
QString gBrantorHilfedatei;
}

QString BrantorHilfedatei()
{
    return gBrantorHilfedatei;
}

SicherungsProdukt SicherungsProduktSuchen(const QString& anwendung)
{
    struct Zeile {
        const char* wort;
        const char* code;
        bool mandanten;
    };
    // The first word found anywhere in the application name wins, regardless of case, so the order
    // of the rows decides when a name contains two of them.
    static const Zeile tabelle[] = {
        {"ORVELO", "ORVL", true}, {"TILMORA", "TILM", true}, {"DOMRIK", "DOMR", true},
        {"SALVANT", "SALV", true}, {"PENDRIX", "", false}, {"VARSEL", "", false},
        {"Quenta", "", false}, {"DATORA", "", false},
    };
    for (const Zeile& z : tabelle)
        if (anwendung.contains(QLatin1String(z.wort), Qt::CaseInsensitive))
            return {QLatin1String(z.code), z.mandanten};
    // An unknown application has no prefix but is treated as having one database per client.
    return {QString(), true};
}

SicherungsFenster SicherungsFensterWahl(const QString& iniDatei, const QString& abschnitt)
{
    const QString wert = brantor::IniWertLesen(abschnitt, QStringLiteral("SicherungmitAnfügeOption"), QString(), iniDatei)
                             .toString().trimmed();
    // "True", "Wahr" and numbers other than 0, such as "1" or "-1", choose the new window. A
    // missing key, "0" or other text chooses ZipSicherung.
    bool zahl = false;
    const double n = wert.toDouble(&zahl);
    const bool an = wert.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
                    || wert.compare(QStringLiteral("Wahr"), Qt::CaseInsensitive) == 0 || (zahl && n != 0);
    return an ? SicherungsFenster::ZipSicherungNeu : SicherungsFenster::ZipSicherung;
}

void Sichern::Daten(const SichernArgumente& a, bool variableFontGroesse)
{
    const SicherungsProdukt produkt = SicherungsProduktSuchen(a.mIniAnwendung);
    // Stored before a window opens, because exec returns only after it has closed and the help
    // file may be asked for in between.
    gBrantorHilfedatei = a.mHilfeDatei;
    if (SicherungsFensterWahl(a.mIniDatei, a.mIniAbschnitt) == SicherungsFenster::ZipSicherungNeu) {
        ZipSicherungNeu fenster;
        fenster.SicherungOptionen(a, produkt.mandanten);
        fenster.exec();
        return;
    }
    // Only this window receives the font flag and the product code; ZipSicherungNeu gets just the
    // client flag.
    ZipSicherung fenster;
    fenster.SicherungOptionen(a, produkt.mandanten, variableFontGroesse, produkt.code);
    fenster.exec();
}
