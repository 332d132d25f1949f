// Writes the demo database's masks through the mask file codec. The customer mask: the
// customer's number on the main page, the address on the first tab page, birthday, regular
// customer and notes on the second. The orders mask: the order with its customer chosen from a
// list, its lines in a sub-table with their totals, the gross total computed from them, and the
// scanned delivery note.
//   datora_demomaske KUNDEN.MSK BESTELLUNGEN.MSK
#include "Maskendatei.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

namespace {

// One row of a mask table. kundenmaske and bestellmaske list their elements as such rows, element
// turns each row into a MaskenElement, and speichern writes the finished list together with the
// mask's head. The rows are filled by position, so a new field in the middle shifts every value
// behind it in both tables.
struct Zeile {
    Maskenart art;
    int seite;
    const char* feld;
    const char* beschriftung;
    int links, oben, breite, hoehe;
    const char* tooltip;
    // Numbered extra texts of the element, copied to Zusatz under the same numbers. The list does
    // not own its pairs: they live as long as the local table that is initialised with them, so a
    // row must not be kept beyond its function.
    std::initializer_list<std::pair<int, const char*>> zusatz;
};

// Whatever a row has no field for keeps the default of MaskenElement, which is why the callers set
// Sperre on the finished list. The texts hold umlauts and are decoded as UTF-8.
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
    // The row of KundenNr with {10, "0"} gives Zusatz[10] = "0". If a row names a number twice,
    // the later text wins.
    for (const auto& [teil, wert] : z.zusatz)
        e.Zusatz[teil] = QString::fromUtf8(wert);
    return e;
}

// Builds the whole text first and then saves it. A failure is printed here with its reason, so the
// callers only pass the result on.
bool speichern(const QString& ziel, const MaskenKopf& k, const QList<MaskenElement>& elemente)
{
    QString fehler;
    if (MaskendateiSpeichern(ziel, MaskentextSchreiben(k, elemente), &fehler))
        return true;
    std::fprintf(stderr, "Demo-Maske: %s\n", fehler.toUtf8().constData());
    return false;
}

bool kundenmaske(const QString& ziel)
{
    MaskenKopf k;
    k.Titel = QStringLiteral("Kunden");
    k.Sql = QStringLiteral("SELECT * FROM [Kunden] ORDER BY [Nachname], [Vorname]");
    k.Bedienelemente = QStringLiteral("OBEN");
    k.Hoehe = 5300;
    k.Breite = 9600;
    k.Links = 240;
    k.Oben = 240;
    k.MitKarteikarte = true;
    // The card ends at 120 + 9200 = 9320 across and 600 + 4400 = 5000 down, inside the mask's 9600
    // by 5300. It starts below the customer's number, which ends at 150 + 315 = 465.
    k.KarteiLinks = 120;
    k.KarteiOben = 600;
    k.KarteiBreite = 9200;
    k.KarteiHoehe = 4400;
    // Two titles parted by '|', in the order of the pages: the rows below put the address on Seite
    // 1 and the rest on Seite 2, while Seite 0 is the main page.
    k.KarteiTitel = QStringLiteral("&Adresse|&Weiteres");
    k.MitFeldbeschriftung = true;
    k.BeschriftungPosition = 0;
    k.BeschriftungGroesse = 1400;
    k.BeschriftungAusrichtung = 7;
    k.Videoleisteanzeige = 1;
    k.Videoleistedatenfeld = QStringLiteral("Nachname");
    k.Funktionsleisteanzeige = 3;
    k.Zwischenablageformat = QStringLiteral("{Vorname} {Nachname}<crlf>{Strasse}<crlf>{PLZ} {Ort}");
    k.FensterMitStatuszeile = true;

    // KundenNr must stay the first row, because the element at index 0 is locked below. PLZ is a
    // text element: as a number, a postcode such as 01067 would lose its leading zero.
    const Zeile zeilen[] = {
        {EingabeGanzzahl, 0, "KundenNr", "Kunden-Nr.:|Nummer des Kunden, vom Programm vergeben", 1680, 150, 1200, 315, "", {{10, "0"}}},
        {EingabeOptionbox, 1, "Anrede", "Frau@Frau/Herr@Herr|Anrede des Kunden: Frau oder Herr", 1680, 150, 2400, 600, "", {{10, "0"}}},
        {EingabeText, 1, "Vorname", "Vorname:|Vorname des Kunden", 1680, 900, 3600, 315, "", {{13, "0"}, {14, "2"}}},
        {EingabeText, 1, "Nachname", "Nachname:|Nachname des Kunden (muss angegeben werden)", 1680, 1300, 3600, 315, "", {{13, "0"}, {14, "2"}}},
        {EingabeText, 1, "Strasse", "Straße:|Straße und Hausnummer", 1680, 1700, 4800, 315, "", {{13, "0"}, {14, "2"}}},
        {EingabeText, 1, "PLZ", "PLZ:|Fünfstellige Postleitzahl", 1680, 2100, 900, 315, "", {{10, "99999"}, {13, "0"}, {14, "2"}}},
        {EingabeText, 1, "Ort", "Ort:", 1680, 2500, 3600, 315, "", {{13, "0"}, {14, "2"}}},
        {EingabeText, 1, "Telefon", "Telefon:|Telefonnummer mit Vorwahl", 1680, 2900, 3000, 315, "", {{13, "0"}, {14, "2"}}},
        {EingabeDatum, 2, "Geburtstag", "Geburtstag:|Geburtsdatum (F7 öffnet den Kalender)", 1680, 150, 1800, 315, "", {{10, "4"}, {11, "01.01.1900"}}},
        {EingabeCheckbox, 2, "Stammkunde", "Stammkunde|Kauft regelmäßig bei uns", 1680, 600, 2600, 315, "", {{10, "0"}, {11, "0"}}},
        {EingabeTextMemo, 2, "Bemerkung", "Bemerkung:|Freie Notizen zum Kunden", 1680, 1050, 6600, 1900, "", {{13, "0"}, {14, "0"}}},
    };
    QList<MaskenElement> elemente;
    for (const Zeile& z : zeilen)
        elemente.append(element(z));
    elemente[0].Sperre = 1;  // the number is given by the database
    return speichern(ziel, k, elemente);
}

// This mask has no tab card, so its rows all stand on Seite 0 and the card's fields of the head
// keep their defaults.
bool bestellmaske(const QString& ziel)
{
    MaskenKopf k;
    k.Titel = QStringLiteral("Bestellungen");
    k.Sql = QStringLiteral("SELECT * FROM [Bestellungen] ORDER BY [BestellNr]");
    k.Bedienelemente = QStringLiteral("OBEN");
    k.Hoehe = 6900;
    k.Breite = 10800;
    k.Links = 480;
    k.Oben = 360;
    k.MitFeldbeschriftung = true;
    k.BeschriftungPosition = 0;
    k.BeschriftungGroesse = 1500;
    k.BeschriftungAusrichtung = 7;
    k.Videoleisteanzeige = 1;
    k.Videoleistedatenfeld = QStringLiteral("BestellNr");
    k.Funktionsleisteanzeige = 3;
    k.FensterMitStatuszeile = true;

    // The order of the rows counts: index 0 (the number) and index 7 (the total) are changed
    // below. In the customer list, text 10 names the same four fields in the same order as the
    // SELECT in text 14. In the sub-table, text 15 has six entries for the six fields of its
    // SELECT, so a new column needs both. Betrag is computed by that query, and the total takes it
    // times 1,19: lines of 2 x 10,00 and 1 x 5,00 give 25,00 and so 29,75.
    const Zeile zeilen[] = {
        {EingabeGanzzahl, 0, "BestellNr", "Bestell-Nr.:|Nummer der Bestellung, vom Programm vergeben", 1680, 150, 1200, 315, "", {{10, "0"}}},
        {EingabeCombobox, 0, "KundenNr", "Kunde:|Bestellender Kunde (F4 öffnet die Liste)", 1680, 550, 3600, 315, "",
         {{10, "KundenNr@1@Zahl@0/Nachname@0@Text@1800/Vorname@0@Text@1500/Ort@0@Text@1600"},
          {11, "KundenNr"}, {12, "Nachname"},
          {14, "SELECT KundenNr, Nachname, Vorname, Ort FROM Kunden ORDER BY Nachname, Vorname"}}},
        {EingabeDatum, 0, "Bestelldatum", "Bestellt am:|Tag der Bestellung (F7 öffnet den Kalender)", 1680, 950, 1600, 315, "", {{10, "4"}}},
        {EingabeDatum, 0, "Lieferdatum", "Geliefert am:|Tag der Lieferung", 1680, 1350, 1600, 315, "", {{10, "4"}}},
        {EingabeCheckbox, 0, "Bezahlt", "Bezahlt|Die Rechnung ist bezahlt", 1680, 1750, 1600, 315, "", {{10, "0"}, {11, "0"}}},
        {AnzeigeBild, 0, "Beleg", "Lieferschein:|Der eingelesene Lieferschein", 7200, 150, 3000, 1900, "Lieferschein", {{10, "4"}, {11, "1"}}},
        {EingabeTabelle, 0, "", "Positionen|Die Positionen der Bestellung (Umschalt+Entf löscht die markierten)", 1680, 2250, 8800, 3300, "",
         {{10, "BestellNr"}, {11, "BestellNr"},
          {12, "SELECT PositionNr, BestellNr, ArtikelNr, Menge, Einzelpreis, CCur(Menge*Einzelpreis) AS Betrag FROM Bestellpositionen"},
          {13, "PositionNr"}, {14, "PositionNr/BestellNr"}, {15, "0/0/1500/1100/1600/1800"}, {16, "Positionen"},
          {18, "1"}, {19, "Menge/Betrag"}}},
        {AnzeigeText, 0, "", "Gesamt brutto:|Summe der Positionen mit 19 % Mehrwertsteuer", 7200, 5750, 3000, 315, "",
         {{10, "1"}, {11, "2"}, {13, "Currency"}, {17, "{@1/Betrag}*1,19"}}},
    };
    QList<MaskenElement> elemente;
    for (const Zeile& z : zeilen)
        elemente.append(element(z));
    elemente[0].Sperre = 1;  // the number is given by the database
    elemente[7].Sperre = 1;  // a single-line border round the total
    return speichern(ziel, k, elemente);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: %s KUNDEN.MSK BESTELLUNGEN.MSK\n", argv[0]);
        return 2;
    }
    // The orders mask is written only when the customer mask was saved; if it then fails, the
    // customer file stays and the exit code is 1. A wrong number of arguments gives 2 instead.
    return kundenmaske(QString::fromLocal8Bit(argv[1])) && bestellmaske(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
