/*
 * Reads the catalog of a DAO database into sections of text cells and prints them as titled
 * tables. The row builders turn tables, queries and relations into string lists, and
 * DatenbankStruktur and TabellenStruktur add titles, heads and column widths. The two print
 * functions first set the page header and footer, then build the sections, then pass them to
 * abschnitteDrucken. If building fails, the section list stays empty: header and footer are set,
 * but no table is printed.
 */
#include "reports/Strukturdruck.h"

#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"

#include "Dao.h"
#include "Farben.h"
#include "PrintDocument.h"
#include "Zellformat.h"

#include <functional>

namespace {
// Separates the lines inside one cell. Where a column head has several lines, the cells below list
// their values in the same order, so a change to one needs the same change to the other.
const QString kCrLf = QStringLiteral("\r\n");

// A catalog property that the engine cannot deliver leaves its part empty.
QString sicher(const std::function<QString()>& lesen)
{
    // Catches every exception type, not only DaoError, so one unreadable property costs its own
    // text and not the whole row. Reads made outside this helper end the building of all sections
    // when they throw.
    try {
        return lesen();
    } catch (...) {
        return QString();
    }
}

QString janein(bool wert) { return wert ? QStringLiteral("Ja") : QStringLiteral("Nein"); }
QString datum(const QDateTime& zeit) { return zeit.isValid() ? ZellText(zeit) : QString(); }

QList<QStringList> tabellenZeilen(dao::Database& db)
{
    QList<QStringList> zeilen;
    for (const auto& t : db.GetTableDefs()) {
        const long attribute = t->Attributes();
        // DAO's system object flag consists of two bits; a table with either of them set is left
        // out.
        if (attribute & 0x80000002L)
            continue;
        const QString erstellt = sicher([&] { return datum(t->DateCreated()); });
        const QString geaendert = sicher([&] { return datum(t->LastUpdated()); });
        // A linked table shows "Extern" in place of a record count, which is not asked for at all,
        // and names its source table and connect string in the last column.
        if (attribute & 0x40000000L)
            zeilen.append({t->Name(), QStringLiteral("Extern"), erstellt, geaendert,
                           t->SourceTableName() + kCrLf + t->Connect()});
        else
            zeilen.append({t->Name(), sicher([&] { return QString::number(t->RecordCount()); }), erstellt, geaendert,
                           QString()});
    }
    return zeilen;
}

QList<QStringList> abfrageZeilen(dao::Database& db)
{
    QList<QStringList> zeilen;
    for (const auto& q : db.GetQueryDefs()) {
        QString art;
        switch (q->Type()) {
        case 16: art = QStringLiteral("Kreuztabelle"); break;
        case 0: art = QStringLiteral("Auswahl"); break;
        case 128: art = QStringLiteral("Union"); break;
        // The continue belongs to the for loop, so a query of any other type, such as an action
        // query, gets no row.
        default: continue;
        }
        QString parameter = janein(false);
        // Called for its effect on parameter, not for its result. If the parameters cannot be read
        // at all, "Nein" stays; if reading breaks off later, the text built so far is kept. Two
        // parameters A and B give the lines "Ja", "1: A" and "2: B".
        sicher([&] {
            const dao::Parameters& p = q->GetParameters();
            if (p.Count() > 0) {
                parameter = janein(true) + kCrLf;
                for (int i = 0; i < p.Count(); ++i)
                    parameter += QString::number(i + 1) + QStringLiteral(": ") + p.Item(i)->Name() + kCrLf;
            }
            return QString();
        });
        zeilen.append({art, q->Name() + kCrLf + q->SQL(), sicher([&] { return datum(q->DateCreated()); }), parameter});
    }
    return zeilen;
}

QList<QStringList> relationsZeilen(dao::Database& db)
{
    QList<QStringList> zeilen;
    for (const auto& r : db.GetRelations()) {
        const long a = r->Attributes();
        // The left join bit is tested first and wins if both are set; with neither, the relation
        // counts as an inner join of matching fields.
        const QString verknuepfung = (a & 0x1000000L)   ? QStringLiteral("Links-Verkn\u00fcpfung")
                                     : (a & 0x2000000L) ? QStringLiteral("Rechts-Verkn\u00fcpfung")
                                                        : QStringLiteral("\u00dcbereinstimmende Felder");
        const QString art = QStringLiteral("1:") + ((a & 0x1) ? QStringLiteral("1") : QStringLiteral("n"))
                            + QStringLiteral("-Relation");
        QString felder;
        // Each field pair takes two lines, the base table's field and then "=" with the foreign
        // table's field, so a relation over two fields fills four lines.
        for (const auto& f : r->GetFields())
            felder += f->Name() + kCrLf + QStringLiteral("=") + f->ForeignName() + kCrLf;
        // The first bit is a negative one (do not enforce), the other two are positive (cascade
        // updates, cascade deletes), hence the swapped branches. For example, 0x1002 gives "nicht
        // erzwingen", "nicht weitergeben", "weitergeben".
        const QString integritaet = QString((a & 0x2) ? QStringLiteral("nicht ") : QString()) + QStringLiteral("erzwingen")
                                    + kCrLf + ((a & 0x100) ? QString() : QStringLiteral("nicht ")) + QStringLiteral("weitergeben")
                                    + kCrLf + ((a & 0x1000) ? QString() : QStringLiteral("nicht ")) + QStringLiteral("weitergeben");
        zeilen.append({r->Name() + kCrLf + art + kCrLf + verknuepfung, r->Table() + kCrLf + r->ForeignTable(), felder,
                       integritaet});
    }
    return zeilen;
}

void abschnitteDrucken(PrintDocument& d, const QList<Strukturabschnitt>& abschnitte, bool leerzeileNachDemLetzten)
{
    for (int i = 0; i < abschnitte.size(); ++i) {
        const Strukturabschnitt& a = abschnitte.at(i);
        // A section without rows prints neither title nor head.
        if (a.zeilen.isEmpty())
            continue;
        d.setFontSize(12);
        d.Paragraph(a.titel);
        d.setFontSize(9);
        Tabelle t;
        t.spalten = Tabelle::SpaltenAusFormat(a.format);
        t.kopf = a.kopf;
        t.zeilen = a.zeilen;
        t.kopfFarbe = OleFarbeZuQColor(0x8000000F);
        d.AddTable(t);
        // The position in the list decides, not whether a later section has rows: without
        // leerzeileNachDemLetzten, "Abfragen" is still followed by a blank line when "Relationen"
        // is empty.
        if (leerzeileNachDemLetzten || i + 1 < abschnitte.size())
            d.Paragraph(QString());
    }
}

void kopfUndFuss(PrintDocument& d, dao::Database& db, int datenbankTyp, const QString& tabelle)
{
    d.setFontSize(9);
    QString kopf = QStringLiteral("Datenbank: ") + db.Name() + kCrLf + QStringLiteral("Format: ")
                   + DatenbankFormatName(&db, datenbankTyp);
    // Null stands for the database print, which has no table line; an empty but non-null name
    // still prints the line.
    if (!tabelle.isNull())
        kopf += kCrLf + QStringLiteral("Tabelle: ") + tabelle;
    // Takes over the document font after its size was set to 9, so the size has to be set first.
    d.setHeaderFont(d.Font());
    d.setHeader(kopf, QString(), QString());
    d.setFooter(QString(), QStringLiteral("Seite ") + PrintDocument::kSeitennummer, QString());
}
} // namespace

QString DatenbankFormatName(const dao::Database* db, int datenbankTyp)
{
    QString format;
    if (datenbankTyp == 1 && db) {
        const QString version = db->Version();
        bool ok = false;
        const double v = version.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
        if (ok && v >= 1.1 && v <= 1.99)
            format = QStringLiteral("Access 1.1");
        else if (ok && v >= 2.0 && v <= 2.99)
            format = QStringLiteral("Access 2.0");
        else if (ok && v >= 3.0)
            format = QStringLiteral("Access 7.0/8.0");
    } else if (datenbankTyp >= 2 && datenbankTyp <= 14) {
        // The list index is one below the kind, so kind 2 reads entry 1. An index past the end
        // yields an empty string, which chop leaves empty.
        format = gIsamTypen.value(datenbankTyp - 1);
        format.chop(1);
    }
    return format;
}

QList<Strukturabschnitt> DatenbankStruktur(dao::Database& db)
{
    QList<Strukturabschnitt> a;
    // The widths add up to 100%, and format, head and rows must have the same number of columns;
    // this holds for each section here and in TabellenStruktur.
    a.append({QStringLiteral("Tabellen"), QStringLiteral("24%|>12%|13%|13%|38%"),
              {QStringLiteral("Tabellenname"), QStringLiteral("Datens\u00e4tze"), QStringLiteral("Erstellt am"),
               QStringLiteral("Zuletzt ge\u00e4ndert"),
               QStringLiteral("Verbindungsinfo externe Tabelle") + kCrLf + QStringLiteral("Verbindungszeichenfolge")},
              tabellenZeilen(db)});
    a.append({QStringLiteral("Abfragen"), QStringLiteral("14%|55%|13%|18%"),
              {QStringLiteral("Abfrageart"), QStringLiteral("Abfragename") + kCrLf + QStringLiteral("SQL-Befehl"),
               QStringLiteral("Erstellt am"), QStringLiteral("Parameter vorh.") + kCrLf + QStringLiteral("Parameter(1-n)")},
              abfrageZeilen(db)});
    a.append({QStringLiteral("Relationen"), QStringLiteral("30%|25%|25%|20%"),
              {QStringLiteral("Name der Relation") + kCrLf + QStringLiteral("Art der Relation") + kCrLf
                   + QStringLiteral("Verkn\u00fcpfung"),
               QStringLiteral("Basistabelle") + kCrLf + QStringLiteral("Fremdtabelle"), QStringLiteral("Felder"),
               QStringLiteral("Ref. Integrit\u00e4t") + kCrLf + QStringLiteral("\u00c4nderungen") + kCrLf
                   + QStringLiteral("L\u00f6schungen")},
              relationsZeilen(db)});
    return a;
}

QList<Strukturabschnitt> TabellenStruktur(dao::Database& db, const QString& name)
{
    QList<QStringList> felder, indizes;
    std::shared_ptr<dao::TableDef> t;
    // An unknown table name leaves t null. Both sections are then returned without rows, and
    // abschnitteDrucken passes over them.
    try {
        t = db.GetTableDefs().Item(name);
    } catch (...) {
    }
    if (t) {
        for (const auto& f : t->GetFields()) {
            // The number travels as text because sicher returns a QString. A failed read gives an
            // empty text and so 0, which shows as "Nein" for the automatic value and a blank
            // length kind.
            const long a = sicher([&] { return QString::number(f->Attributes()); }).toLong();
            const QString laenge = (a & 0x2) ? QStringLiteral("Variabel") : (a & 0x1) ? QStringLiteral("Fix") : QString();
            felder.append({QString::number(f->OrdinalPosition()), f->Name(),
                           FeldtypName(f->Type()) + kCrLf + QString::number(f->Size()) + kCrLf + janein(f->Required()),
                           ((a & 0x10) ? QStringLiteral("Ja") : QStringLiteral("Nein")) + kCrLf + laenge + kCrLf
                               + janein(f->AllowZeroLength()),
                           f->DefaultValue() + kCrLf + f->ValidationRule() + kCrLf + f->ValidationText()});
        }
        for (const auto& ix : t->GetIndexes()) {
            QString spalten;
            // The sign gives the sort direction: an index on A ascending and B descending lists
            // "+A" and "-B".
            for (const auto& f : ix->GetFields())
                spalten += ((f->Attributes() & 0x1) ? QStringLiteral("-") : QStringLiteral("+")) + f->Name() + kCrLf;
            indizes.append({ix->Name(), spalten, janein(ix->Primary()) + kCrLf + janein(ix->Unique()),
                            janein(ix->Required()) + kCrLf + janein(ix->IgnoreNulls()), janein(ix->Foreign())});
        }
    }
    QList<Strukturabschnitt> a;
    a.append({QStringLiteral("Datenfelder"), QStringLiteral(">7%|33%|18%|18%|24%"),
              {QStringLiteral("Pos"), QStringLiteral("Feldname"),
               QStringLiteral("Typ") + kCrLf + QStringLiteral("Gr\u00f6\u00dfe") + kCrLf + QStringLiteral("Wert erforderlich"),
               QStringLiteral("Automatikwert") + kCrLf + QStringLiteral("Fix/Variabel") + kCrLf
                   + QStringLiteral("Nullwert erlaubt"),
               QStringLiteral("Vorgabewert") + kCrLf + QStringLiteral("Pr\u00fcfvorschrift") + kCrLf
                   + QStringLiteral("Fehlertext")},
              felder});
    a.append({QStringLiteral("Indizes"), QStringLiteral("21%|24%|20%|20%|15%"),
              {QStringLiteral("Indexname"), QStringLiteral("Felder"),
               QStringLiteral("Prim\u00e4rschl\u00fcssel") + kCrLf + QStringLiteral("Eindeutig"),
               QStringLiteral("Wert erforderlich") + kCrLf + QStringLiteral("Nullwert ignorieren"),
               QStringLiteral("Fremd-schl\u00fcssel")},
              indizes});
    return a;
}

void DatenbankStrukturDrucken(PrintDocument& d, dao::Database& db, int datenbankTyp)
{
    kopfUndFuss(d, db, datenbankTyp, QString());
    QList<Strukturabschnitt> abschnitte;
    try {
        abschnitte = DatenbankStruktur(db);
    } catch (...) {
    }
    abschnitteDrucken(d, abschnitte, false);
}

void TabellenStrukturDrucken(PrintDocument& d, dao::Database& db, int datenbankTyp, const QString& tabelle)
{
    // A null name is replaced by a non-null one, because kopfUndFuss would otherwise take this for
    // the database print and drop the table line.
    kopfUndFuss(d, db, datenbankTyp, tabelle.isNull() ? QStringLiteral("") : tabelle);
    QList<Strukturabschnitt> abschnitte;
    try {
        abschnitte = TabellenStruktur(db, tabelle);
    } catch (...) {
    }
    abschnitteDrucken(d, abschnitte, true);
}
