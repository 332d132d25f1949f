// Makes Datora's demo database through the engine, so that the catalog holds what Datora
// itself would write: tables with descriptions, validation rules and defaults, indexes,
// relations with referential integrity and stored queries (one with a parameter).
//   datora_demo ZIEL.mdb
// A small firm's customers, articles, orders and order lines; the rows are made from fixed
// lists, so every build writes the same data.
#include "Dao.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace dao;

namespace {
// Builds a small order database through the DAO classes and fills it with rows drawn from fixed
// lists. main has erzeugen write to a side file and puts it in the target's place only once that
// has succeeded. erzeugen works in an order the data need: tables with their indexes, then the
// relations that rest on them, then rows in one transaction, with customers and articles before
// the orders that refer to them, and last the stored queries. One number generator is shared by
// all the rows, so an additional draw anywhere changes the values that come after it.
struct Feld {
    const char* name;
    int typ;
    int groesse;
    const char* beschreibung;
    bool pflicht = false;
    const char* regel = "";
    const char* regelText = "";
    const char* vorgabe = "";
    long attribute = 0;
};

// Builds the definition completely in memory, fields first, and appends it to the database last.
// The returned pointer lets the caller add indexes to the table afterwards.
TableDefPtr tabelle(Database& db, const char* name, std::initializer_list<Feld> felder)
{
    TableDefPtr td = db.CreateTableDef(QString::fromUtf8(name));
    for (const Feld& f : felder) {
        FieldPtr feld = td->CreateField(QString::fromUtf8(f.name), f.typ, f.groesse);
        // Attributes such as the counter flag have to be set before the field is appended, as DAO
        // fixes them from then on.
        if (f.attribute)
            feld->SetAttributes(f.attribute);
        feld->SetRequired(f.pflicht);
        // The first character is read, so regel, like vorgabe below, must point to a string and
        // never be null. The message is set only together with a rule.
        if (*f.regel) {
            feld->SetValidationRule(QString::fromUtf8(f.regel));
            feld->SetValidationText(QString::fromUtf8(f.regelText));
        }
        if (*f.vorgabe)
            feld->SetDefaultValue(QString::fromUtf8(f.vorgabe));
        feld->SetDescription(QString::fromUtf8(f.beschreibung));
        td->GetFields().Append(feld);
    }
    db.GetTableDefs().Append(td);
    return td;
}

// The fields are appended in the order given, which is the sort order of the index: Nachname,
// Vorname sorts by surname first.
void index(TableDef& td, const char* name, std::initializer_list<const char*> felder, bool primaer = false, bool eindeutig = false)
{
    IndexPtr ix = td.CreateIndex(QString::fromUtf8(name));
    ix->SetPrimary(primaer);
    // A primary key is unique in any case, so callers pass only primaer for it.
    ix->SetUnique(eindeutig || primaer);
    for (const char* f : felder)
        ix->GetFields().Append(ix->CreateField(QString::fromUtf8(f)));
    td.GetIndexes().Append(ix);
}

// Joins two tables over a field that has the same name in both; tabelle is the side with the key,
// fremd the side that refers to it. DAO needs a unique index on the key side, so the indexes must
// exist before this is called.
void beziehung(Database& db, const char* name, const char* tabelle, const char* fremd, const char* feld, long attribute)
{
    RelationPtr rel = db.CreateRelation(QString::fromUtf8(name), QString::fromUtf8(tabelle), QString::fromUtf8(fremd), attribute);
    FieldPtr f = rel->CreateField(QString::fromUtf8(feld));
    f->SetForeignName(QString::fromUtf8(feld));
    rel->GetFields().Append(f);
    db.GetRelations().Append(rel);
}

// A fixed sequence of numbers (a linear congruential generator), the same on every build.
struct Folge {
    quint32 zustand = 20261226;
    // Gives a number from 0 to bis - 1; bis must be greater than 0. The multiplication wraps at 32
    // bits on purpose of the method, and the lowest 8 bits are dropped because they repeat after
    // short periods. The first call turns the state into 2822577755; shifted that is 11025694, so
    // naechste(2) gives 0.
    int naechste(int bis)
    {
        zustand = zustand * 1103515245u + 12345u;
        return int((zustand >> 8) % quint32(bis));
    }
};

// The lists are drawn from by their size, so adding a name changes which names are picked even
// though the sequence of numbers stays the same.
const char* const kVornamenW[] = {"Anna", "Birgit", "Claudia", "Doris", "Elke", "Frauke", "Gisela", "Hannelore", "Ingrid",
                                  "Jutta", "Käthe", "Lena", "Märta", "Nicole", "Özlem", "Petra", "Renate", "Sabine",
                                  "Ulrike", "Zoë"};
const char* const kVornamenM[] = {"Andreas", "Bernd", "Christoph", "Dieter", "Erwin", "Frank", "Günter", "Heinz", "Jürgen",
                                  "Klaus", "Lutz", "Matthias", "Norbert", "Olaf", "Peter", "Rüdiger", "Stefan", "Thomas",
                                  "Uwe", "Wolfgang"};
const char* const kNachnamen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
                                  "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder",
                                  "Neumann", "Schwarz", "Zimmermann", "Braun", "Krüger", "Hofmann", "Hartmann", "Lange",
                                  "Schmitt", "Werner", "Krause", "Meier", "Lehmann", "Köhler", "Weiß", "Jäger", "Böhm",
                                  "O'Brien", "Yılmaz", "Gößmann", "Übelacker", "Ärmel", "Straßburger"};
struct Ort {
    const char* plz;
    const char* name;
    const char* vorwahl;
};
// Postcode, town and dialling code are drawn together so that they fit each other. They are text
// because of leading zeros, as in 01067, and each postcode needs five digits to pass the rule of
// the field PLZ.
const Ort kOrte[] = {{"80331", "München", "089"}, {"50667", "Köln", "0221"}, {"20095", "Hamburg", "040"},
                     {"10115", "Berlin", "030"}, {"01067", "Dresden", "0351"}, {"70173", "Stuttgart", "0711"},
                     {"60311", "Frankfurt am Main", "069"}, {"78462", "Konstanz", "07531"}, {"90402", "Nürnberg", "0911"},
                     {"04109", "Leipzig", "0341"}, {"48143", "Münster", "0251"}, {"33602", "Bielefeld", "0521"},
                     {"79098", "Freiburg im Breisgau", "0761"}, {"97070", "Würzburg", "0931"}, {"24103", "Kiel", "0431"},
                     {"99084", "Erfurt", "0361"}};
const char* const kStrassen[] = {"Hauptstraße", "Bahnhofstraße", "Am Markt", "Gartenweg", "Lindenallee", "Schloßplatz",
                                 "Ringstraße", "Seestraße", "Mühlenweg", "Kirchgasse", "Schulstraße", "Brückenstraße",
                                 "Goethestraße", "Am Hügel", "Rosenstraße", "Wiesengrund"};
struct ArtikelDaten {
    const char* bezeichnung;
    const char* gruppe;
    double preis;
};
// The position decides the article number: the first entry becomes A-0001, the fortieth A-0040. A
// new article belongs at the end, as one put in between renumbers those behind it.
const ArtikelDaten kArtikel[] = {
    {"Kugelschreiber blau", "Schreibwaren", 1.49}, {"Notizblock A5 kariert", "Schreibwaren", 2.95},
    {"Ordner breit", "Büro", 3.79}, {"Tischleuchte LED", "Büro", 39.90}, {"Schreibtischunterlage", "Büro", 14.50},
    {"Füllfederhalter", "Schreibwaren", 24.99}, {"Radiergummi", "Schreibwaren", 0.59}, {"Aktenvernichter", "Büro", 89.00},
    {"Bleistift HB, 12 Stück", "Schreibwaren", 3.20}, {"Heftklammern 24/6", "Büro", 1.10}, {"Hefter groß", "Büro", 12.40},
    {"Locher", "Büro", 8.90}, {"Briefumschläge DIN lang, 50 Stück", "Papier", 4.60},
    {"Kopierpapier A4, 500 Blatt", "Papier", 5.49}, {"Karteikarten A6", "Papier", 2.30},
    {"Textmarker gelb", "Schreibwaren", 1.25}, {"Whiteboard 90 × 60", "Präsentation", 49.00},
    {"Flipchart-Block", "Präsentation", 18.75}, {"Magnete, 10 Stück", "Präsentation", 3.95},
    {"Tesafilm", "Büro", 1.89}, {"Schere 21 cm", "Büro", 6.50}, {"Geodreieck", "Schreibwaren", 1.99},
    {"Zirkel", "Schreibwaren", 9.95}, {"Tintenpatronen blau", "Schreibwaren", 2.49},
    {"Visitenkarten, 250 Stück", "Papier", 19.90}, {"Stempelkissen", "Büro", 4.20}, {"Datumsstempel", "Büro", 11.80},
    {"Schubladenbox", "Büro", 22.00}, {"Stehsammler", "Büro", 2.99}, {"Haftnotizen 75 × 75", "Papier", 1.79},
    {"Klemmbrett", "Büro", 3.49}, {"Tafelkreide weiß", "Präsentation", 2.10}, {"Laminiergerät", "Büro", 34.90},
    {"Laminierfolien, 100 Stück", "Papier", 12.99}, {"Etiketten 70 × 36", "Papier", 9.40},
    {"Rechenmaschine", "Büro", 16.95}, {"Geldkassette", "Büro", 27.50}, {"Aktenkoffer", "Büro", 59.00},
    {"Globus", "Präsentation", 44.00}, {"Weltkarte", "Präsentation", 14.00}};

QString text(const char* t) { return QString::fromUtf8(t); }

void setzen(Recordset& rs, const char* feld, const QVariant& wert) { rs.GetFields()[text(feld)].SetValue(wert); }

// Expects a path without an old file, which main sees to. Errors of the engine leave as DaoError
// and are dealt with in main.
void erzeugen(const QString& ziel)
{
    DBEngine engine;
    Workspace& ws = engine.Workspaces(0);
    DatabasePtr db = ws.CreateDatabase(ziel, QString::fromLatin1(dbLangGeneral), dbVersion30);

    // The rules declared here also bind the rows written below: Anrede takes just the two values,
    // PLZ five digits, and Nachname must be filled.
    TableDefPtr kunden = tabelle(*db, "Kunden", {
        {"KundenNr", dbLong, 0, "Nummer des Kunden (wird vergeben)", false, "", "", "", dbAutoIncrField},
        {"Anrede", dbText, 10, "Frau oder Herr", false, "\"Frau\" Or \"Herr\"", "Bitte \"Frau\" oder \"Herr\" eingeben."},
        {"Vorname", dbText, 40, "Vorname"},
        {"Nachname", dbText, 40, "Nachname", true},
        {"Strasse", dbText, 60, "Straße und Hausnummer"},
        {"PLZ", dbText, 5, "Postleitzahl", false, "Like \"#####\"", "Die Postleitzahl hat fünf Ziffern."},
        {"Ort", dbText, 40, "Wohnort"},
        {"Telefon", dbText, 30, "Telefonnummer"},
        {"Geburtstag", dbDate, 0, "Geburtsdatum", false, ">=#1/1/1900#", "Das Geburtsdatum liegt vor 1900."},
        {"Stammkunde", dbBoolean, 0, "Kauft regelmäßig", false, "", "", "False"},
        {"Bemerkung", dbMemo, 0, "Freie Notizen"},
    });
    // The relations to Kunden, Bestellungen and Artikel rest on the primary keys of these tables.
    index(*kunden, "PrimaryKey", {"KundenNr"}, true);
    index(*kunden, "Nachname", {"Nachname", "Vorname"});
    index(*kunden, "PLZ", {"PLZ"});

    TableDefPtr artikel = tabelle(*db, "Artikel", {
        {"ArtikelNr", dbText, 10, "Artikelnummer", true},
        {"Bezeichnung", dbText, 60, "Bezeichnung des Artikels", true},
        {"Warengruppe", dbText, 30, "Warengruppe"},
        {"Preis", dbCurrency, 0, "Verkaufspreis in Euro", true, ">=0", "Der Preis darf nicht negativ sein."},
        {"Bestand", dbLong, 0, "Stück am Lager", true, ">=0", "Der Bestand darf nicht negativ sein.", "0"},
        {"Mindestbestand", dbLong, 0, "Nachbestellen unter diesem Bestand", true, ">=0", "Der Mindestbestand darf nicht negativ sein.", "0"},
    });
    index(*artikel, "PrimaryKey", {"ArtikelNr"}, true);
    index(*artikel, "Bezeichnung", {"Bezeichnung"});

    // Lieferdatum is not required: an order without it counts as not yet delivered, and the query
    // "Lieferdatum nachtragen" looks for just these rows.
    TableDefPtr bestellungen = tabelle(*db, "Bestellungen", {
        {"BestellNr", dbLong, 0, "Nummer der Bestellung (wird vergeben)", false, "", "", "", dbAutoIncrField},
        {"KundenNr", dbLong, 0, "Bestellender Kunde", true},
        {"Bestelldatum", dbDate, 0, "Tag der Bestellung", true},
        {"Lieferdatum", dbDate, 0, "Tag der Lieferung"},
        {"Bezahlt", dbBoolean, 0, "Rechnung bezahlt", false, "", "", "False"},
        {"Beleg", dbLongBinary, 0, "Eingelesener Lieferschein"},
    });
    index(*bestellungen, "PrimaryKey", {"BestellNr"}, true);
    index(*bestellungen, "KundenNr", {"KundenNr"});
    index(*bestellungen, "Bestelldatum", {"Bestelldatum"});

    // The price is held in the line as well as in Artikel, so a later change of an article's price
    // leaves old orders and their turnover as they were.
    TableDefPtr positionen = tabelle(*db, "Bestellpositionen", {
        {"PositionNr", dbLong, 0, "Nummer der Position (wird vergeben)", false, "", "", "", dbAutoIncrField},
        {"BestellNr", dbLong, 0, "Bestellung", true},
        {"ArtikelNr", dbText, 10, "Bestellter Artikel", true},
        {"Menge", dbLong, 0, "Bestellte Stückzahl", true, ">0", "Die Menge muss größer als 0 sein.", "1"},
        {"Einzelpreis", dbCurrency, 0, "Preis je Stück bei der Bestellung", true, ">=0", "Der Preis darf nicht negativ sein."},
    });
    index(*positionen, "PrimaryKey", {"PositionNr"}, true);
    index(*positionen, "BestellNr", {"BestellNr"});
    index(*positionen, "ArtikelNr", {"ArtikelNr"});

    // Only changes of the key are passed on. Without the delete flag, a customer who still has
    // orders cannot be deleted.
    beziehung(*db, "KundenBestellungen", "Kunden", "Bestellungen", "KundenNr", dbRelationUpdateCascade);
    // Deleting an order takes its lines along, since a line has no meaning without its order.
    beziehung(*db, "BestellungenPositionen", "Bestellungen", "Bestellpositionen", "BestellNr", dbRelationDeleteCascade);
    // Attribute 0 means integrity is enforced with no cascade: an article that occurs in an order
    // line can be neither deleted nor renumbered.
    beziehung(*db, "ArtikelPositionen", "Artikel", "Bestellpositionen", "ArtikelNr", 0);

    Folge folge;
    // All rows go into one transaction, which spares the engine a separate commit for each Update.
    ws.BeginTrans();
    {
        RecordsetPtr rs = db->OpenRecordset(QStringLiteral("Kunden"), dbOpenDynaset);
        // The number of customers must match the range drawn for KundenNr in the orders below.
        for (int i = 0; i < 150; ++i) {
            // An even draw gives a woman; the form of address and the list of first names both
            // follow from it.
            const bool frau = folge.naechste(2) == 0;
            const Ort& ort = kOrte[folge.naechste(std::size(kOrte))];
            rs->AddNew();
            setzen(*rs, "Anrede", frau ? QStringLiteral("Frau") : QStringLiteral("Herr"));
            setzen(*rs, "Vorname", text(frau ? kVornamenW[folge.naechste(std::size(kVornamenW))] : kVornamenM[folge.naechste(std::size(kVornamenM))]));
            setzen(*rs, "Nachname", text(kNachnamen[folge.naechste(std::size(kNachnamen))]));
            setzen(*rs, "Strasse", text(kStrassen[folge.naechste(std::size(kStrassen))]) + QLatin1Char(' ') + QString::number(1 + folge.naechste(120)));
            setzen(*rs, "PLZ", text(ort.plz));
            setzen(*rs, "Ort", text(ort.name));
            // Four customers in five get a number, the dialling code followed by six digits from
            // 100000 to 999999. For the others the field is not set, so the data also show gaps.
            if (folge.naechste(5) != 0)
                setzen(*rs, "Telefon", text(ort.vorwahl) + QLatin1Char(' ') + QString::number(100000 + folge.naechste(900000)));
            // Three in four have a birthday, 0 to 22629 days after the start of 1940, that is up
            // to mid-December 2001 and well within the rule of the field.
            if (folge.naechste(4) != 0)
                setzen(*rs, "Geburtstag", QDate(1940, 1, 1).addDays(folge.naechste(365 * 62)));
            setzen(*rs, "Stammkunde", folge.naechste(3) == 0);
            // About one customer in eight gets a note; which of the two texts depends on whether i
            // is odd.
            if (folge.naechste(8) == 0)
                setzen(*rs, "Bemerkung", i % 2 ? QStringLiteral("Rechnung bitte per Post schicken.") : QStringLiteral("Bestellt meist im Frühjahr; Lieferung nur vormittags."));
            rs->Update();
        }
        rs->Close();
    }
    {
        RecordsetPtr rs = db->OpenRecordset(QStringLiteral("Artikel"), dbOpenDynaset);
        int nr = 1;
        for (const ArtikelDaten& a : kArtikel) {
            rs->AddNew();
            // Padded to four digits, so that sorting the text also sorts by number: A-0009 comes
            // before A-0010.
            setzen(*rs, "ArtikelNr", QStringLiteral("A-%1").arg(nr++, 4, 10, QLatin1Char('0')));
            setzen(*rs, "Bezeichnung", text(a.bezeichnung));
            setzen(*rs, "Warengruppe", text(a.gruppe));
            setzen(*rs, "Preis", a.preis);
            // Gives a multiple of 5 from 5 to 50. It is never 0, which the draw for Bestand below
            // needs as its upper bound.
            const int mindest = 5 * (1 + folge.naechste(10));
            setzen(*rs, "Mindestbestand", mindest);
            // About a third of the articles fall below their minimum, so that "Artikel
            // nachbestellen" finds something. With a minimum of 20 these get 0 to 19, the others
            // 20 to 419.
            setzen(*rs, "Bestand", folge.naechste(3) == 0 ? folge.naechste(mindest) : mindest + folge.naechste(400));
            rs->Update();
        }
        rs->Close();
    }
    {
        RecordsetPtr best = db->OpenRecordset(QStringLiteral("Bestellungen"), dbOpenDynaset);
        RecordsetPtr pos = db->OpenRecordset(QStringLiteral("Bestellpositionen"), dbOpenDynaset);
        for (int b = 1; b <= 320; ++b) {
            // Spreads the orders over 1080 days, from 2 January 2024 to 16 December 2026.
            const QDate datum = QDate(2024, 1, 2).addDays(folge.naechste(1080));
            best->AddNew();
            // Relies on the counter having numbered the 150 customers from 1 without gaps; a
            // number with no customer would break the relation.
            setzen(*best, "KundenNr", 1 + folge.naechste(150));
            setzen(*best, "Bestelldatum", datum);
            // Five orders in six are delivered, 1 to 14 days after the order and so never before
            // it.
            if (folge.naechste(6) != 0)
                setzen(*best, "Lieferdatum", datum.addDays(1 + folge.naechste(14)));
            setzen(*best, "Bezahlt", folge.naechste(4) != 0);
            // The order must be stored before its lines, because the relation demands that their
            // BestellNr exists.
            best->Update();
            const int zeilen = 1 + folge.naechste(4);
            for (int z = 0; z < zeilen; ++z) {
                const int a = folge.naechste(std::size(kArtikel));
                pos->AddNew();
                // b stands for the number the counter gives the order just stored. This holds as
                // long as the table starts empty, the counter starts at 1 and each pass adds
                // exactly one order.
                setzen(*pos, "BestellNr", b);
                // a counts from 0 and the article numbers from 1, hence a + 1: index 0 is A-0001.
                // The format must be the same as where the articles are written.
                setzen(*pos, "ArtikelNr", QStringLiteral("A-%1").arg(a + 1, 4, 10, QLatin1Char('0')));
                setzen(*pos, "Menge", 1 + folge.naechste(20));
                setzen(*pos, "Einzelpreis", kArtikel[a].preis);
                pos->Update();
            }
        }
        pos->Close();
        best->Close();
    }
    ws.CommitTrans();

    // A name in brackets that is declared under PARAMETERS is asked for when the query runs; it
    // must be spelled the same in both places.
    db->CreateQueryDef(QStringLiteral("Kunden eines Ortes"),
        QStringLiteral("PARAMETERS [Welcher Ort?] Text(40);\r\n"
                       "SELECT KundenNr, Anrede, Vorname, Nachname, Strasse, PLZ, Ort FROM Kunden "
                       "WHERE Ort = [Welcher Ort?] ORDER BY Nachname, Vorname;"));
    // The inner joins leave out customers without orders. Jet SQL wants the first join in
    // parentheses when a second one follows.
    db->CreateQueryDef(QStringLiteral("Umsatz je Kunde"),
        QStringLiteral("SELECT Kunden.KundenNr, Kunden.Nachname, Kunden.Vorname, Sum(Bestellpositionen.Menge*Bestellpositionen.Einzelpreis) AS Umsatz "
                       "FROM (Kunden INNER JOIN Bestellungen ON Kunden.KundenNr = Bestellungen.KundenNr) "
                       "INNER JOIN Bestellpositionen ON Bestellungen.BestellNr = Bestellpositionen.BestellNr "
                       "GROUP BY Kunden.KundenNr, Kunden.Nachname, Kunden.Vorname ORDER BY Kunden.Nachname;"));
    // The comparison is strict: an article whose stock equals its minimum is not listed yet.
    db->CreateQueryDef(QStringLiteral("Artikel nachbestellen"),
        QStringLiteral("SELECT ArtikelNr, Bezeichnung, Bestand, Mindestbestand FROM Artikel WHERE Bestand < Mindestbestand ORDER BY ArtikelNr;"));
    // An action query: it is only stored here, not run, so the open delivery dates stay empty in
    // the finished file. Adding 7 to a date means seven days.
    db->CreateQueryDef(QStringLiteral("Lieferdatum nachtragen"),
        QStringLiteral("UPDATE Bestellungen SET Lieferdatum = Bestelldatum + 7 WHERE Lieferdatum Is Null;"));
    // (A named query is stored as it is made.)
    db->Close();
}
} // namespace

// Returns 0 on success, 2 for a wrong call and 1 when the database could not be made or put in
// place.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s ZIEL.mdb\n", argv[0]);
        return 2;
    }
    const QString ziel = QString::fromLocal8Bit(argv[1]);
    const QString neu = ziel + QStringLiteral(".neu");
    // Clears what an interrupted run may have left, so that the new database starts from nothing.
    QFile::remove(neu);
    try {
        erzeugen(neu);
    } catch (const DaoError& e) {
        // The half-made file is removed; an older database under the target name has not been
        // touched at this point.
        QFile::remove(neu);
        std::fprintf(stderr, "Demo-Datenbank: Fehler %d: %s\n", e.Number, e.Description.toUtf8().constData());
        return 1;
    }
    // QFile::rename does not replace an existing file, so the old database has to go first, and it
    // goes only after the new one is complete.
    QFile::remove(ziel);
    if (!QFile::rename(neu, ziel)) {
        std::fprintf(stderr, "Demo-Datenbank: %s nicht geschrieben\n", argv[1]);
        return 1;
    }
    return 0;
}
