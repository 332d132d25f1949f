// Writes the demo database's customer mask through the mask file codec: the customer's number,
// salutation and name on the main page, the address and the notes on two tab pages.
//   datora_demomaske ZIEL.MSK
#include "Maskendatei.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

namespace {

struct Zeile {
    Maskenart art;
    int seite;
    const char* feld;
    const char* beschriftung;
    int links, oben, breite, hoehe;
    const char* tooltip;
    std::initializer_list<std::pair<int, const char*>> zusatz;
};

MaskenElement element(const Zeile& z)
{
    MaskenElement e;
    e.Elementart = MaskenartName(z.art);
    e.Seite = qint16(z.seite);
    e.Datenfeld = QString::fromUtf8(z.feld);
    e.Beschriftung = QString::fromUtf8(z.beschriftung);
    e.Links = z.links;
    e.Oben = z.oben;
    e.Breite = z.breite;
    e.Hoehe = z.hoehe;
    e.Tooltip = QString::fromUtf8(z.tooltip);
    for (const auto& [teil, wert] : z.zusatz)
        e.Zusatz[teil] = QString::fromUtf8(wert);
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s ZIEL.MSK\n", argv[0]);
        return 2;
    }
    MaskenKopf k;
    k.Titel = QStringLiteral("Kunden");
    k.Sql = QStringLiteral("SELECT * FROM Kunden ORDER BY Nachname, Vorname");
    k.Bedienelemente = QStringLiteral("OBEN");
    k.Hoehe = 6300;
    k.Breite = 10500;
    k.Links = 300;
    k.Oben = 300;
    k.MitKarteikarte = true;
    k.KarteiLinks = 120;
    k.KarteiOben = 1750;
    k.KarteiBreite = 9900;
    k.KarteiHoehe = 4300;
    k.KarteiTitel = QStringLiteral("&1. Adresse|&2. Notizen");
    k.MitFeldbeschriftung = true;
    k.BeschriftungPosition = 0;
    k.BeschriftungGroesse = 1500;
    k.BeschriftungAusrichtung = 1;
    k.Videoleisteanzeige = 1;
    k.Videoleistedatenfeld = QStringLiteral("Nachname");
    k.Funktionsleisteanzeige = 3;
    k.Zwischenablageformat = QStringLiteral("{Anrede} {Vorname} {Nachname}<crlf>{Strasse}<crlf>{PLZ} {Ort}");
    k.FensterMitStatuszeile = true;

    const Zeile zeilen[] = {
        {EingabeGanzzahl, 0, "KundenNr", "Kunden-Nr.:|Wird beim Speichern vergeben", 1700, 120, 1300, 300, "Nummer des Kunden", {{10, "0"}, {13, "1"}, {14, "2"}, {15, "0"}}},
        {EingabeCombobox, 0, "Anrede", "Anrede:", 1700, 520, 1500, 300, "Frau oder Herr", {{10, "Anrede@@Text"}, {11, "Anrede"}, {12, "Anrede"}, {13, "Frau/Herr"}}},
        {EingabeText, 0, "Vorname", "Vorname:", 1700, 920, 3500, 300, "", {{13, "0"}, {14, "2"}}},
        {EingabeText, 0, "Nachname", "Nachname:", 6800, 920, 3200, 300, "Pflichtfeld", {{13, "0"}, {14, "2"}}},
        {EingabeText, 1, "Strasse", "Straße:", 1700, 300, 5000, 300, "Straße und Hausnummer", {{13, "0"}, {14, "2"}}},
        {EingabeText, 1, "PLZ", "PLZ, Ort:", 1700, 700, 900, 300, "Postleitzahl", {{10, "99999"}, {13, "0"}, {14, "2"}}},
        {EingabeText, 1, "Ort", "", 2700, 700, 4000, 300, "Wohnort", {{13, "0"}, {14, "2"}}},
        {EingabeText, 1, "Telefon", "Telefon:", 1700, 1100, 3000, 300, "", {{13, "0"}, {14, "2"}}},
        {EingabeDatum, 1, "Geburtstag", "Geburtstag:", 1700, 1500, 1600, 300, "Geburtsdatum", {{10, "0"}, {13, "1"}, {14, "2"}, {15, "1"}}},
        {EingabeCheckbox, 2, "Stammkunde", "Stammkunde|Kauft regelmäßig", 1700, 300, 2500, 300, "", {{10, "0"}, {11, "0"}, {12, "15"}, {13, "0"}}},
        {EingabeTextMemo, 2, "Bemerkung", "Bemerkung:", 1700, 700, 7800, 2600, "Freie Notizen", {{13, "0"}, {14, "0"}}},
    };
    QList<MaskenElement> elemente;
    for (const Zeile& z : zeilen)
        elemente.append(element(z));
    elemente[0].Sperre = 1;  // the number is given by the database
    QString fehler;
    if (!MaskendateiSpeichern(QString::fromLocal8Bit(argv[1]), MaskentextSchreiben(k, elemente), &fehler)) {
        std::fprintf(stderr, "Demo-Maske: %s\n", fehler.toUtf8().constData());
        return 1;
    }
    return 0;
}
