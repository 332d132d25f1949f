#include "Maskentext.h"

#include "Dao.h"
#include "startup/Texte.h"

#include <QHash>
#include <QLocale>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct ArtDaten {
    Elementart art;
    const char* name;
    int teile;
    int durchgang;
    bool fokus;
};

const ArtDaten kArten[] = {
    {Elementart::Text, "EingabeText", 14, 1, true},
    {Elementart::Memo, "EingabeTextMemo", 14, 1, true},
    {Elementart::Zahl, "EingabeZahl", 18, 1, true},
    {Elementart::Ganzzahl, "EingabeGanzzahl", 18, 1, true},
    {Elementart::Datum, "EingabeDatum", 18, 1, true},
    {Elementart::Checkbox, "EingabeCheckbox", 13, 1, true},
    {Elementart::Optionbox, "EingabeOptionbox", 10, 1, true},
    {Elementart::Anzeigetext, "AnzeigeText", 18, 1, false},
    {Elementart::Statikbild, "AnzeigeStatikbild", 11, 1, false},
    {Elementart::Combobox, "EingabeCombobox", 14, 1, true},
    {Elementart::Tabelle, "EingabeTabelle", 19, 1, true},
    {Elementart::Ole, "AnzeigeOLE", 11, 2, true},
    {Elementart::Bild, "AnzeigeBild", 11, 2, false},
};

const ArtDaten* datenVon(Elementart art)
{
    for (const ArtDaten& d : kArten)
        if (d.art == art)
            return &d;
    return nullptr;
}

QString zeile(const QString& art, const QString& feld, const QString& beschriftung, int oben, int hoehe)
{
    return art + QStringLiteral(": 0;") + feld + QLatin1Char(';') + beschriftung + QStringLiteral(";2500;") +
           QString::number(oben) + QStringLiteral(";4000;") + QString::number(hoehe) + kCrLf;
}

} // namespace

QString StandardMaskenText(const QString& tabelle, const QList<StandardFeld>& felder, int zeilenhoehe)
{
    QString text = QStringLiteral("ZT-Maske: Standard-Maske ") + tabelle + kCrLf + QStringLiteral("Virtuell: 1") + kCrLf +
                   QStringLiteral("Bedienelemente: oben") + kCrLf + QStringLiteral("Feldbeschriftung: 0;-500;7") + kCrLf +
                   QStringLiteral("VideoleisteAnzeige: 1") + kCrLf + QStringLiteral("FunktionsleisteAnzeige: 1") + kCrLf +
                   QStringLiteral("SQL: SELECT * From ") + dao::QuoteName(tabelle) + kCrLf;
    int oben = 100;
    for (const StandardFeld& f : felder) {
        switch (f.Typ) {
        case dao::dbMemo:
            text += zeile(QStringLiteral("EingabeTextMemo"), f.Name, f.Name + QLatin1Char(':'), oben, 3 * zeilenhoehe);
            oben += 3 * zeilenhoehe + 100;
            break;
        case dao::dbLongBinary:
            break;
        case dao::dbBoolean:
            text += zeile(QStringLiteral("EingabeCheckbox"), f.Name, f.Name, oben, zeilenhoehe);
            oben += zeilenhoehe + 100;
            break;
        default:
            text += zeile(QStringLiteral("EingabeText"), f.Name, f.Name + QLatin1Char(':'), oben, zeilenhoehe);
            oben += zeilenhoehe + 100;
            break;
        }
    }
    return text + QStringLiteral("Höhe: ") + QString::number(oben) + kCrLf;
}

Kopfschluessel KopfschluesselVon(const QString& s)
{
    static const QHash<QString, Kopfschluessel> schluessel = {
        {QStringLiteral("ZT-MASKE"), Kopfschluessel::Titel},
        {QStringLiteral("VIRTUELL"), Kopfschluessel::Virtuell},
        {QStringLiteral("SQL"), Kopfschluessel::Sql},
        {QStringLiteral("BEDIENELEMENTE"), Kopfschluessel::Bedienelemente},
        {QStringLiteral("HÖHE"), Kopfschluessel::Hoehe},
        {QStringLiteral("BREITE"), Kopfschluessel::Breite},
        {QStringLiteral("VIRTUELLEHÖHE"), Kopfschluessel::VirtuelleHoehe},
        {QStringLiteral("VIRTUELLEBREITE"), Kopfschluessel::VirtuelleBreite},
        {QStringLiteral("LINKS"), Kopfschluessel::Links},
        {QStringLiteral("OBEN"), Kopfschluessel::Oben},
        {QStringLiteral("KARTEIKARTE"), Kopfschluessel::Karteikarte},
        {QStringLiteral("FELDBESCHRIFTUNG"), Kopfschluessel::Feldbeschriftung},
        {QStringLiteral("VIDEOLEISTEANZEIGE"), Kopfschluessel::Videoleisteanzeige},
        {QStringLiteral("VIDEOLEISTEDATENFELD"), Kopfschluessel::Videoleistedatenfeld},
        {QStringLiteral("FUNKTIONSLEISTEANZEIGE"), Kopfschluessel::Funktionsleisteanzeige},
        {QStringLiteral("EDITIERSPERRE"), Kopfschluessel::Editiersperre},
        {QStringLiteral("PROPORTIONAL"), Kopfschluessel::Proportional},
        {QStringLiteral("ZWISCHENABLAGEFORMAT"), Kopfschluessel::Zwischenablageformat},
        {QStringLiteral("SCHRIFTGRÖSSE"), Kopfschluessel::Schriftgroesse},
        {QStringLiteral("SCHRIFTGRÖßE"), Kopfschluessel::Schriftgroesse},
        {QStringLiteral("REPORTFELDER"), Kopfschluessel::Reportfelder},
        {QStringLiteral("HINTERGRUNDBILDDATEI"), Kopfschluessel::HintergrundbildDatei},
        {QStringLiteral("HINTERGRUNDBILDAUSRICHTUNG"), Kopfschluessel::HintergrundbildAusrichtung},
        {QStringLiteral("FARBEMASKEHINTERGRUND"), Kopfschluessel::FarbeMaskeHintergrund},
        {QStringLiteral("FARBEMASKETEXT"), Kopfschluessel::FarbeMaskeText},
        {QStringLiteral("FARBEELEMENTHINTERGRUND"), Kopfschluessel::FarbeElementHintergrund},
        {QStringLiteral("FARBEELEMENTTEXT"), Kopfschluessel::FarbeElementText},
        {QStringLiteral("MASKENDRUCKOHNEBESCHRIFTUNG"), Kopfschluessel::DruckOhneBeschriftung},
        {QStringLiteral("MASKENDRUCKMITFELDUMRANDUNG"), Kopfschluessel::DruckMitFeldumrandung},
        {QStringLiteral("MASKEREPORTDATEIFILTER"), Kopfschluessel::ReportDateiFilter},
        {QStringLiteral("FENSTERMITSTATUSZEILE"), Kopfschluessel::FensterMitStatuszeile},
    };
    return schluessel.value(s, Kopfschluessel::Unbekannt);
}

Elementart ElementartVon(const QString& artGross)
{
    for (const ArtDaten& d : kArten)
        if (QString::fromLatin1(d.name).toUpper() == artGross)
            return d.art;
    return Elementart::Unbekannt;
}

int TeileDerArt(Elementart art)
{
    const ArtDaten* d = datenVon(art);
    return d ? d->teile : 0;
}

int DurchgangDerArt(Elementart art)
{
    const ArtDaten* d = datenVon(art);
    return d ? d->durchgang : 0;
}

bool FokusKandidat(Elementart art)
{
    const ArtDaten* d = datenVon(art);
    return d && d->fokus;
}

QString ElementartName(Elementart art)
{
    const ArtDaten* d = datenVon(art);
    return d ? QString::fromLatin1(d->name) : QString();
}

QStringList ElementTeile(const QString& wert, int anzahl)
{
    QStringList teile;
    teile << QString();
    TextZerlegen(wert, QStringLiteral(";"), teile);
    while (teile.size() < anzahl + 1)
        teile << QString();
    while (teile.size() > anzahl + 1)
        teile.removeLast();
    return teile;
}

double FuehrendeZahl(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    QString zahl;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        zahl += t[i++];
    bool punkt = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128)
            zahl += t[i];
        else if (t[i] == QLatin1Char('.') && !punkt) {
            punkt = true;
            zahl += t[i];
        } else
            break;
    }
    bool ok = false;
    const double wert = zahl.toDouble(&ok);
    return ok ? wert : 0;
}

bool ZahlLesen(const QString& text, double& zahl)
{
    bool ok = false;
    const double wert = QLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        zahl = wert;
    return ok;
}

bool SeiteLesen(const QString& text, int& seite)
{
    bool ok = false;
    const int wert = text.trimmed().toInt(&ok);
    if (ok)
        seite = wert;
    return ok;
}
