// The structure print of the database and of one table, reached through the structure
// generator and the structure editor: the preview window's caption, help topic and stored
// settings, the cells of every section, and the printed PDF.
#include "../structure/StrukturTestHilfe.h"
#include "../../platform/printing/PdfProbe.h"

#include "reports/DruckVorschau.h"
#include "reports/Strukturdruck.h"
#include "startup/SqlTexte.h"
#include "structure/frmTabellenStruktur.h"

#include "Einstellungen.h"
#include "PreviewWindow.h"

#include <QDir>

namespace {
// Separates the lines inside one cell of the print. Expected cells are built with it, and zeile()
// uses it to recognise the first line of a multi-line cell.
const QString kCrLf = T("\r\n");

void einstellen(const QString& schluessel, const QString& wert)
{
    SaveSetting(gAnwendungsTitel, T("Settings"), schluessel, wert);
}

// A database of every kind of object the print lists.
void beispielDatenbank(OffeneDatenbank& d)
{
    // Kunden is built field by field instead of through d.tabelle, because Required and Attributes
    // are set on the field object before it is appended.
    auto kunden = d.db().CreateTableDef(T("Kunden"));
    kunden->GetFields().Append(kunden->CreateField(T("Nr"), dao::dbLong));
    auto name = kunden->CreateField(T("Name"), dao::dbText, 50);
    name->SetRequired(true);
    kunden->GetFields().Append(name);
    kunden->GetFields().Append(kunden->CreateField(T("Datum"), dao::dbDate));
    auto kennung = kunden->CreateField(T("Kennung"), dao::dbText, 10);
    // Both length flags are set on this one field; abschnitteDerTabelle expects the print to call
    // it "Variabel", so the variable flag has to win over the fixed one.
    kennung->SetAttributes(dao::dbFixedField | dao::dbVariableField);
    kunden->GetFields().Append(kennung);
    d.db().GetTableDefs().Append(kunden);
    // The sign before a field name is its sort direction. The last argument marks the primary key,
    // which the table print shows as two lines of "Ja". The table must already be appended to the
    // database at this point.
    d.index(T("Kunden"), T("PrimaryKey"), {T("+Nr")}, true);
    d.index(T("Kunden"), T("NameDatum"), {T("+Name"), T("-Datum")}, false);
    d.tabelle(T("Orte"), {{T("KNr"), dao::dbLong, 0}, {T("Ort"), dao::dbText, 30}});
    d.tabelle(T("Karten"), {{T("KNr"), dao::dbLong, 0}});
    d.index(T("Karten"), T("PrimaryKey"), {T("+KNr")}, true);
    d.relation(T("KundenOrte"), T("Kunden"), T("Nr"), T("Orte"), T("KNr"), 0);
    // The three flags add up to a relation that abschnitteDerDatenbank expects as "1:1-Relation",
    // "nicht erzwingen", "weitergeben", "nicht weitergeben". KundenOrte above has 0 and gives the
    // opposite in the first three.
    d.relation(T("KundenKarten"), T("Kunden"), T("Nr"), T("Karten"), T("KNr"), 1 | 2 | 0x100);
    // The literal holds @ and | on purpose of the PDF check: datenbankDruckAusDemGenerator looks
    // for 'a@b|c' as one word, so these characters must reach the paper unchanged.
    d.db().CreateQueryDef(T("Alle"), T("SELECT * FROM Kunden WHERE Name <> 'a@b|c'"));
    d.db().CreateQueryDef(T("Beide"), T("SELECT Name FROM Kunden UNION SELECT Ort FROM Orte"));
    d.db().CreateQueryDef(T("Weg"), T("DELETE FROM Orte"));
    d.db().CreateQueryDef(T("NachName"), T("PARAMETERS p Text, q Long; SELECT * FROM Kunden WHERE Name = p AND Nr = q"));
    // A parameter name with a blank and a question mark needs brackets in the SQL. The print is
    // expected to show it without them, as "1: Welcher Ort?".
    d.db().CreateQueryDef(T("Ortssuche"), T("PARAMETERS [Welcher Ort?] Text(40);\r\nSELECT * FROM Orte WHERE Ort = [Welcher Ort?];"));
    // An attached dBASE table.
    const QString ordner = d.ordner.filePath(T("dbf"));
    // The folder must exist before the export below writes its dBASE file into it.
    QDir().mkpath(ordner);
    // Kunden has no records yet, so this creates a dBASE table with two columns and no rows. It
    // must run before the link is appended, and dbFailOnError turns a failed export into an error
    // here rather than at the link.
    d.db().Execute(T("SELECT Nr, Name INTO Adressen IN '%1' [dBASE IV;] FROM Kunden").arg(ordner), dao::dbFailOnError);
    auto extern_ = d.db().CreateTableDef(T("Extern"));
    // Connect string and source table name are set before the append, which is what makes the new
    // definition a link. The database print shows both in cell 4, source name first: "ADRESSEN",
    // then "dBASE IV;DATABASE=" and the folder.
    extern_->SetConnect(T("dBASE IV;DATABASE=") + ordner + T("/;"));
    extern_->SetSourceTableName(T("ADRESSEN"));
    d.db().GetTableDefs().Append(extern_);
}

// Returns the first row whose first cell is `erste` or starts with `erste` as a complete line.
// "KundenOrte" thus finds the cell "KundenOrte", CRLF, "1:n-Relation", but would not find a longer
// name such as "KundenOrte2". Without a match the list is empty, and value(n) on it yields an
// empty string instead of failing.
QStringList zeile(const QList<Strukturabschnitt>& abschnitte, const QString& titel, const QString& erste)
{
    for (const Strukturabschnitt& a : abschnitte)
        if (a.titel == titel)
            for (const QStringList& z : a.zeilen)
                if (z.value(0) == erste || z.value(0).startsWith(erste + kCrLf))
                    return z;
    return {};
}

// The preview opened by `ausloesen`: `tun` looks at it, saves its PDF, and closes it.
void inVorschau(const std::function<void()>& ausloesen, const std::function<void(DruckVorschau&)>& tun)
{
    // Set by the callback and checked at the end; without it, a preview that never opened would
    // skip the checks in `tun` and still pass.
    bool gesehen = false;
    // The watcher is registered before `ausloesen` runs, so it is already waiting when the preview
    // appears.
    wennOffen<DruckVorschau>([&](DruckVorschau& v) {
        gesehen = true;
        tun(v);
        // A failing QVERIFY inside `tun` returns from that lambda alone, so this line is still
        // reached and the preview does not stay open after a failed check.
        v.Vorschau()->Aktion(T("Schliessen"))->trigger();
    });
    ausloesen();
    QVERIFY(gesehen);
    // After closing, the instance may already be gone or may still exist hidden; both count as
    // closed.
    QVERIFY(!DruckVorschau::Geladen() || DruckVorschau::Instanz()->isHidden());
}
} // namespace

// Each test builds its own database, so none depends on rows or links left by another. The first
// two compare the section lists directly, without a window; the two print tests go through
// generator or editor to a PDF, and the last one checks the settings a preview reads.
class TestStrukturdruck : public QObject {
    Q_OBJECT
private slots:
    void abschnitteDerDatenbank()
    {
        OffeneDatenbank d;
        beispielDatenbank(d);
        const QList<Strukturabschnitt> a = DatenbankStruktur(d.db());
        QCOMPARE(a.size(), 3);
        QCOMPARE(a.at(0).kopf.value(4), T("Verbindungsinfo externe Tabelle") + kCrLf + T("Verbindungszeichenfolge"));
        const QStringList ext = zeile(a, T("Tabellen"), T("Extern"));
        QCOMPARE(ext.value(1), T("Extern"));
        // Only the beginning is compared, because the temporary folder of this run follows in the
        // connect string.
        QVERIFY(ext.value(4).startsWith(T("ADRESSEN") + kCrLf + T("dBASE IV;DATABASE=")));
        QCOMPARE(zeile(a, T("Tabellen"), T("Kunden")).value(4), QString());
        // The action query is not listed; parameters one a line.
        QCOMPARE(a.at(1).zeilen.size(), 4);
        // The first cell of a query row is its kind, not its name, so zeile() can find merely the
        // first select query. Named queries are therefore searched by cell 1 in the loops below.
        QVERIFY(zeile(a, T("Abfragen"), T("Auswahl")).isEmpty() == false);
        QStringList mitParametern;
        for (const QStringList& z : a.at(1).zeilen)
            if (z.value(1).startsWith(T("NachName")))
                mitParametern = z;
        QCOMPARE(mitParametern.value(0), T("Auswahl"));
        // "Ja" says that there are parameters; a numbered line follows for each, counted from 1
        // and ended by its own CRLF, hence the trailing line break.
        QCOMPARE(mitParametern.value(3), T("Ja") + kCrLf + T("1: p") + kCrLf + T("2: q") + kCrLf);
        // The kind follows the engine's query type (a union query reads as 0 there as well).
        for (const QStringList& z : a.at(1).zeilen)
            if (z.value(1).startsWith(T("Beide")))
                QCOMPARE(z.value(0), d.db().GetQueryDefs()[T("Beide")].Type() == 128 ? T("Union") : T("Auswahl"));
        // Relations with attributes 0 and 1 + 2 + 0x100.
        QCOMPARE(zeile(a, T("Relationen"), T("KundenOrte")),
                 (QStringList{T("KundenOrte") + kCrLf + T("1:n-Relation") + kCrLf + T("\u00dcbereinstimmende Felder"),
                              T("Kunden") + kCrLf + T("Orte"), T("Nr") + kCrLf + T("=KNr") + kCrLf,
                              T("erzwingen") + kCrLf + T("nicht weitergeben") + kCrLf + T("nicht weitergeben")}));
        const QStringList r1 = zeile(a, T("Relationen"), T("KundenKarten"));
        QVERIFY(r1.value(0).contains(T("1:1-Relation")));
        QCOMPARE(r1.value(3), T("nicht erzwingen") + kCrLf + T("weitergeben") + kCrLf + T("nicht weitergeben"));
    }

    void abschnitteDerTabelle()
    {
        OffeneDatenbank d;
        beispielDatenbank(d);
        const QList<Strukturabschnitt> a = TabellenStruktur(d.db(), T("Kunden"));
        // The fields stand in index order with their direction sign, and each line ends with a
        // CRLF, the last one too.
        QCOMPARE(zeile(a, T("Indizes"), T("NameDatum")).value(1), T("+Name") + kCrLf + T("-Datum") + kCrLf);
        QCOMPARE(zeile(a, T("Indizes"), T("PrimaryKey")).value(2), T("Ja") + kCrLf + T("Ja"));
        // Field rows are keyed by position counted from 0: Nr is 0, Name 1, Datum 2 and Kennung 3.
        // So "1" fetches Name, and "3" further down fetches Kennung.
        const QStringList name = zeile(a, T("Datenfelder"), T("1"));
        QCOMPARE(name.value(1), T("Name"));
        // Type name, size and required flag share one cell: the text type, 50 from CreateField,
        // and "Ja" from SetRequired(true).
        QCOMPARE(name.value(2), FeldtypName(dao::dbText) + kCrLf + T("50") + kCrLf + T("Ja"));
        QVERIFY(zeile(a, T("Datenfelder"), T("3")).value(3).contains(T("Variabel")));
        // A table that does not exist gives no rows.
        for (const Strukturabschnitt& s : TabellenStruktur(d.db(), T("Gibtsnicht")))
            QVERIFY(s.zeilen.isEmpty());
    }

    void datenbankDruckAusDemGenerator()
    {
        OffeneDatenbank d;
        beispielDatenbank(d);
        d.programmStarten();
        // The stored parameter queries, read back from the file, list their parameters.
        const QList<Strukturabschnitt> gelesen = DatenbankStruktur(*gDatenbank);
        // This runs on gDatenbank after the program start, while abschnitteDerDatenbank reads the
        // queries through the handle that created them. The parameter lists must be the same
        // either way.
        for (const QStringList& z : gelesen.at(1).zeilen) {
            if (z.value(1).startsWith(T("Ortssuche")))
                QCOMPARE(z.value(3), T("Ja") + kCrLf + T("1: Welcher Ort?") + kCrLf);
            if (z.value(1).startsWith(T("NachName")))
                QCOMPARE(z.value(3), T("Ja") + kCrLf + T("1: p") + kCrLf + T("2: q") + kCrLf);
        }
        const QString pdf = d.ordner.filePath(T("struktur.pdf"));
        inVorschau([] { imGenerator([](frmStruktur& g) { g.Command1_Click(4); }); },
                   [&](DruckVorschau& v) {
                       QCOMPARE(v.windowTitle(), T("Druckvorschau Datenbank-Strukturdruck"));
                       QCOMPARE(v.Hilfethema(), 650);
                       QCOMPARE(v.Vorschau()->Dokument()->DocName(), gAnwendungsTitel + T(" Strukturdruck"));
                       // The script answers the "Speichern unter" dialog with the PDF path and
                       // therefore has to exist before AlsPdfSpeichern opens it.
                       Antwortskript s;
                       s.erwarte(T("Speichern unter"), pdf);
                       QVERIFY(v.Vorschau()->AlsPdfSpeichern());
                   });
        const PdfInhalt inhalt = PdfLesen(pdf);
        QVERIFY(!inhalt.seiten.isEmpty());
        const QStringList w = inhalt.woerterDerSeite(1);
        for (const char* wort : {"Datenbank:", "Format:", "Tabellen", "Abfragen", "Relationen", "Extern", "ADRESSEN",
                                 "'a@b|c'", "1:n-Relation", "1:1-Relation", "Seite"})
            QVERIFY2(w.contains(T(wort)), wort);
        QVERIFY(!w.contains(T("Weg")));
        // The words of a page are split at blanks, so just the first word of the format name can
        // be looked up.
        QVERIFY(w.contains(DatenbankFormatName(gDatenbank.get(), gDatenbankTyp).section(QLatin1Char(' '), 0, 0)));
        // "Seite 1" centred in the footer.
        const PdfWort seite = inhalt.suche(T("Seite")).value(0);
        // The right edge of "Seite" plus 100 stands in for the middle of the whole "Seite 1". With
        // a half page width of 5950, right edges between 5550 and 6150 pass.
        QVERIFY(std::abs(seite.box.right() + 100 - inhalt.seiten.first().width() / 2) < 300);
    }

    void tabellenDruckAusDemEditor()
    {
        OffeneDatenbank d;
        beispielDatenbank(d);
        d.programmStarten();
        const QString pdf = d.ordner.filePath(T("tabelle.pdf"));
        inVorschau(
            [&] {
                imGenerator([&](frmStruktur& g) {
                    // The row must be selected before the click below, because the editor opens
                    // for the current row; a failed selection would print a different table or
                    // none.
                    QVERIFY(g.TDBGrid1->setBookmark(generatorZeile(g, T("Kunden"))));
                    // Registered before Command1_Click(1) opens the editor. Inside it, button 6
                    // starts the print and the editor is then closed, so three windows unwind in
                    // order: preview, editor, generator.
                    wennOffen<frmTabellenStruktur>([](frmTabellenStruktur& f) {
                        f.Command1_Click(6);
                        f.close();
                    });
                    g.Command1_Click(1);
                });
            },
            [&](DruckVorschau& v) {
                QCOMPARE(v.windowTitle(), T("Druckvorschau Tabellen-Strukturdruck"));
                QCOMPARE(v.Hilfethema(), 0);
                Antwortskript s;
                s.erwarte(T("Speichern unter"), pdf);
                QVERIFY(v.Vorschau()->AlsPdfSpeichern());
            });
        // The page is read as running text here, not as separate words, so that phrases with
        // blanks such as "Tabelle: Kunden" can be found.
        const QString text = PdfText(pdf, 1);
        for (const char* t : {"Tabelle: Kunden", "Datenfelder", "Indizes", "+Name", "-Datum", "Variabel", "Seite 1"})
            QVERIFY2(text.contains(T(t)), t);
    }

    // The stored page set-up and header heights of the structure print; a mask print after a
    // structure print starts from a cleared window.
    void gespeicherteEinstellungen()
    {
        OffeneDatenbank d;
        beispielDatenbank(d);
        // `hoehe` is the stored text, `gesetzt` says whether it must produce a header and footer
        // of 15 mm. Zero, letters and an empty text must not.
        struct Fall {
            const char* hoehe;
            bool gesetzt;
        };
        for (const Fall& f : {Fall{"15", true}, Fall{"0", false}, Fall{"x", false}, Fall{"", false}}) {
            einstellen(T("StrukturDruckH\u00f6heKopfFussBereich"), T(f.hoehe));
            // The checks below pin down the order: the first number is the left margin, the fourth
            // the bottom margin, the fifth the page setting. There is no sixth part, and the
            // printer name stays empty.
            einstellen(T("StrukturDruckSeitenaufbau"), T("1440;1500;1600;1700;1"));
            inVorschau(
                [] {
                    // StrukturDaten(true) comes before Zeigen, so the instance is already switched
                    // to the structure print when it is shown. Both settings are stored before
                    // that.
                    DruckVorschau::Instanz()->StrukturDaten(true);
                    DruckVorschau::Instanz()->Zeigen();
                },
                [&](DruckVorschau& v) {
                    const PrintDocument& doc = *v.Vorschau()->Dokument();
                    QCOMPARE(doc.MarginLeft(), 1440);
                    QCOMPARE(doc.MarginBottom(), 1700);
                    QCOMPARE(doc.PageSetting(), 1);
                    QCOMPARE(doc.PrinterName(), QString());
                    // 15 mm in twips: 1440 to the inch, 25.4 mm to the inch, about 850.4. The
                    // tolerance of 1 allows for rounding to a whole number.
                    const double mm15 = 15 * 1440 / 25.4;
                    QVERIFY2((std::abs(doc.HeaderHeight() - mm15) < 1) == f.gesetzt, f.hoehe);
                    QVERIFY((std::abs(doc.FooterHeight() - mm15) < 1) == f.gesetzt);
                });
        }
        // Cleared: the next instance prints a mask.
        QVERIFY(!DruckVorschau::Geladen());
        // Asking for the instance creates a new one. It has to report "Masken", which shows that
        // the switch to structure data from the loop did not survive.
        DruckVorschau* v = DruckVorschau::Instanz();
        QCOMPARE(v->Artwort(), T("Masken"));
        // deleteLater takes effect in the event loop, so the next line keeps processing events
        // until the instance has gone.
        v->deleteLater();
        QTRY_VERIFY(!DruckVorschau::Geladen());
    }
};

QTEST_MAIN(TestStrukturdruck)
#include "tst_strukturdruck.moc"
