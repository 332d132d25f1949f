// The global change window reached through the main window's three commands, on a database
// the program was started on: a change over a filtered selection, deletion after the question,
// the count-up of numbers, dates and texts in the preview's order, rules and relations that
// stop a run with nothing changed, the SQL tab and stored queries, and a run taken back by the
// user's rollback in the main window. Every effect is read from the file itself.
#include "../structure/StrukturTestHilfe.h"

#include "globalchange/frmGlobal.h"

#include "Hilfefenster.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

using W = frmGlobal;

namespace {
const QString kAendern = T("bearbeitenglobales\u00e4ndern");
const QString kLoeschen = T("bearbeitenglobalesl\u00f6schen");
const QString kHochzaehlen = T("bearbeitenhochz\u00e4hlautomatik");

// Kunden (Nr key, Name, Ort, Preis >= 0, Tag with a time of day, Aktiv, Kurz of 3 characters)
// with ten rows, Ort Bonn at 2, 5 and 8; Bestellungen holds an order of Kunde 5 (enforced).
void kundenAnlegen(OffeneDatenbank& d)
{
    auto td = d.tabelle(T("Kunden"), {{T("Nr"), dao::dbLong, 0}, {T("Name"), dao::dbText, 40}, {T("Ort"), dao::dbText, 40},
                                      {T("Preis"), dao::dbCurrency, 0}, {T("Tag"), dao::dbDate, 0}, {T("Aktiv"), dao::dbBoolean, 0},
                                      {T("Kurz"), dao::dbText, 3}});
    td->GetFields()[T("Preis")].SetValidationRule(T(">= 0"));
    td->GetFields()[T("Preis")].SetValidationText(T("Der Preis darf nicht negativ sein."));
    d.index(T("Kunden"), T("PrimaryKey"), {T("+Nr")}, true);
    for (int i = 1; i <= 10; ++i)
        d.db().Execute(T("INSERT INTO Kunden VALUES (%1, 'Kunde %1', '%2', %3, #01-%4-2024 12:30#, True, 'x')")
                           .arg(i)
                           .arg(i % 3 == 2 ? T("Bonn") : T("K\u00f6ln"))
                           .arg(i * 10)
                           .arg(i, 2, 10, QLatin1Char('0')),
                       dao::dbFailOnError);
    d.tabelle(T("Bestellungen"), {{T("BNr"), dao::dbLong, 0}, {T("KundeNr"), dao::dbLong, 0}});
    d.relation(T("KundenBestellungen"), T("Kunden"), T("Nr"), T("Bestellungen"), T("KundeNr"));
    d.db().Execute(T("INSERT INTO Bestellungen VALUES (1, 5)"), dao::dbFailOnError);
}

QString spalten(OffeneDatenbank& d, const QString& ausdruck)
{
    return d.roh(T("SELECT group_concat(%1, ',') FROM (SELECT * FROM Kunden ORDER BY Nr)").arg(ausdruck));
}

// The window of the command, `tun` acting in it; closed afterwards.
void imFenster(const QString& befehl, std::function<void(W&)> tun)
{
    bool gesehen = false;
    wennOffen<W>([tun, &gesehen](W& w) {
        gesehen = true;
        tun(w);
        if (w.isVisible())
            w.close();
    });
    umgebung::klicken(kBandBearbeiten, befehl);
    QVERIFY(gesehen);
}

void tabelleWaehlen(W& w, const QString& name)
{
    const int i = w.Tabelle->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    w.Tabelle->setCurrentIndex(i);
    emit w.Tabelle->activated(i);
}

void selektion(W& w, const QString& text)
{
    w.SuchVorschrift->setPlainText(text);
    w.SuchVorschrift_LostFocus();
}

void regel(W& w, const QString& feld, const QString& wert)
{
    const int i = w.UpdateFeld->findText(feld);
    QVERIFY2(i > 0, qPrintable(feld));
    w.UpdateFeld->setCurrentIndex(i);
    emit w.UpdateFeld->activated(i);
    w.UpdateText->setEditText(wert);
    QVERIFY(w.Command1[2]->isEnabled());
    w.Command1_Click(2);
}

// Runs the action with Yes at the question (which must name `anzahl` records when given).
void ausfuehren(W& w, Antwortskript& s, const QString& meldung, int anzahl = -1)
{
    s.erwarte(T("MsgBox"), vbYes,
              anzahl >= 0 ? T("Betroffene Datens\u00e4tze: %1").arg(anzahl) : T("Soll die Aktion jetzt durchgef\u00fchrt werden?"));
    s.erwarte(T("MsgBox"), vbOK, meldung);
    w.Command1_Click(1);
}
} // namespace

class TestFrmGlobal : public QObject {
    Q_OBJECT
private slots:
    void init() { dao::DBEngine::ClearErrors(); }

    // A change over a typed selection changes exactly the rows the preview shows.
    void aendernUeberSelektion()
    {
        OffeneDatenbank d;
        kundenAnlegen(d);
        d.programmStarten();
        const QString andere = spalten(d, T("Nr || Ort || Preis"));
        Antwortskript s;
        imFenster(kAendern, [&](W& w) {
            QCOMPARE(w.windowTitle(), T("Globales \u00c4ndern"));
            QCOMPARE(w.Command1[1]->text(), T("\u00c4ndern"));
            QVERIFY(w.VideoSoftIndexTab1->isTabEnabled(2));
            // F1 opens the window's own help page.
            QTest::keyClick(w.SuchVorschrift, Qt::Key_F1);
            QVERIFY(Hilfefenster::Vorhanden() && Hilfefenster::Instanz()->isVisible());
            QCOMPARE(Hilfefenster::Instanz()->Browser()->source().fileName(), T("global.html"));
            Hilfefenster::Instanz()->close();
            tabelleWaehlen(w, T("Kunden"));
            QCOMPARE(w.VorschauAnzahl(), 10);
            QVERIFY(!w.Command1[1]->isEnabled());
            // Yes/No fields may take a rule here; the value box waits for a field.
            QVERIFY(w.UpdateFeld->findText(T("Aktiv")) > 0);
            QVERIFY(!w.UpdateText->isEnabled());
            selektion(w, T("Ort = 'Bonn'"));
            QCOMPARE(w.VorschauAnzahl(), 3);
            QCOMPARE(w.TDBGrid1->Caption(), T("Kunden mit 3 Datens\u00e4tzen"));
            QCOMPARE(w.VideoSoftIndexTab1->tabText(1), T("Vorschau (3 Datens\u00e4tze)"));
            regel(w, T("Ort"), T("O'Hara"));
            regel(w, T("Preis"), T("12,5"));
            QCOMPARE(w.UpdateVorschrift->toPlainText(), T("Ort = 'O''Hara', Preis = 12.5"));
            // The value list of the field, read once a field choice.
            w.UpdateText->clear();
            w.UpdateText_DropDown();
            QCOMPARE(w.UpdateText->count(), 10);
            QCOMPARE(w.UpdateText->itemText(0), T("10"));
            // No at the question: nothing happens.
            const QByteArray vorher = d.pruefsumme();
            s.erwarte(T("MsgBox"), vbNo, T("Betroffene Datens\u00e4tze: 3"));
            w.Command1_Click(1);
            QCOMPARE(d.pruefsumme(), vorher);
            ausfuehren(w, s, T("Es wurden 3 Datens\u00e4tze bearbeitet!"), 3);
            SKRIPT_ERFUELLT(s);
            QCOMPARE(w.Text2->toPlainText(), T("UPDATE [Kunden] SET Ort = 'O''Hara', Preis = 12.5 WHERE Ort = 'Bonn'"));
            QCOMPARE(w.VorschauAnzahl(), 0);
            // A selection the engine refuses: the preview stays, the action waits.
            selektion(w, T("Ort = = 'x'"));
            QCOMPARE(s.gezeigt().size(), 4);
            QVERIFY(s.gezeigt().last().text.startsWith(T("Bei der Umsetzung der Suchbedingung ist ein Fehler aufgetreten!\n\nNr: ")));
            QVERIFY(!w.Command1[1]->isEnabled());
            w.Command1_Click(1);
            QCOMPARE(s.gezeigt().size(), 4);
            // Blanks alone are no selection.
            selektion(w, T("   "));
            QCOMPARE(w.VorschauAnzahl(), 10);
            QVERIFY(w.Command1[1]->isEnabled());
            QCOMPARE(w.AktionsanweisungBilden(), T("UPDATE [Kunden] SET Ort = 'O''Hara', Preis = 12.5"));
        });
        QCOMPARE(spalten(d, T("Nr || ':' || Ort || ':' || Preis")),
                 T("1:K\u00f6ln:100000,2:O'Hara:125000,3:K\u00f6ln:300000,4:K\u00f6ln:400000,5:O'Hara:125000,6:K\u00f6ln:600000,"
                   "7:K\u00f6ln:700000,8:O'Hara:125000,9:K\u00f6ln:900000,10:K\u00f6ln:1000000"));
        Q_UNUSED(andere);
        d.dateiPruefen();
    }

    // Values that break a validation rule or a relation stop the run, in every mode, and the
    // file is as it was.
    void regelnUndBeziehungen()
    {
        OffeneDatenbank d;
        kundenAnlegen(d);
        d.programmStarten();
        const QByteArray vorher = d.pruefsumme();
        Antwortskript s;
        imFenster(kAendern, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            selektion(w, T("Nr <= 3"));
            regel(w, T("Preis"), T("-1"));
            ausfuehren(w, s, T("Nr: 3317"), 3);
            QVERIFY(s.gezeigt().last().text.contains(T("Der Preis darf nicht negativ sein.")));
            QVERIFY(s.gezeigt().last().text.startsWith(T("Bei der Durchf\u00fchrung der Aktionsabfrage ist ein Fehler aufgetreten!")));
            // Kunde 5 has an order: its number cannot change.
            w.Command1_Click(5);
            selektion(w, T("Nr >= 4"));
            regel(w, T("Nr"), T("99"));
            ausfuehren(w, s, T("Bei der Durchf\u00fchrung der Aktionsabfrage ist ein Fehler aufgetreten!"), 7);
            SKRIPT_ERFUELLT(s);
        });
        QCOMPARE(d.pruefsumme(), vorher);
        imFenster(kHochzaehlen, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            regel(w, T("Nr"), T("100"));
            ausfuehren(w, s, T("Der Datensatz 5 der Vorschau konnte nicht gespeichert werden!"), 10);
            QVERIFY(s.gezeigt().last().text.contains(T("Es wurde nichts ge\u00e4ndert.")));
            w.Command1_Click(5);
            regel(w, T("Preis"), T("-3"));
            ausfuehren(w, s, T("Der Datensatz 1 der Vorschau konnte nicht gespeichert werden!\n\nNr: 3317"), 10);
            SKRIPT_ERFUELLT(s);
        });
        QCOMPARE(d.pruefsumme(), vorher);
        d.dateiPruefen();
    }

    // A rule that begins with its values ("Köln" Or "Bonn") holds for the change and the
    // count-up as for any other write: a value outside it stops the run with nothing changed.
    void regelAusWerten()
    {
        OffeneDatenbank d;
        kundenAnlegen(d);
        d.db().GetTableDefs()[T("Kunden")].GetFields()[T("Ort")].SetValidationRule(T("\"K\u00f6ln\" Or \"Bonn\""));
        d.programmStarten();
        const QByteArray vorher = d.pruefsumme();
        Antwortskript s;
        imFenster(kAendern, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            selektion(w, T("Nr <= 3"));
            regel(w, T("Ort"), T("Kiel"));
            ausfuehren(w, s, T("Nr: 3317"), 3);
            SKRIPT_ERFUELLT(s);
        });
        QCOMPARE(d.pruefsumme(), vorher);
        imFenster(kHochzaehlen, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            selektion(w, T("Ort = 'Bonn'"));
            regel(w, T("Ort"), T("Bonn"));
            ausfuehren(w, s, T("Der Datensatz 2 der Vorschau konnte nicht gespeichert werden!\n\nNr: 3317"), 3);
            SKRIPT_ERFUELLT(s);
        });
        QCOMPARE(d.pruefsumme(), vorher);
        imFenster(kAendern, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            selektion(w, T("Nr <= 3"));
            regel(w, T("Ort"), T("Bonn"));
            ausfuehren(w, s, T("Es wurden 3 Datens\u00e4tze bearbeitet!"), 3);
            SKRIPT_ERFUELLT(s);
        });
        QCOMPARE(spalten(d, T("Ort")), T("Bonn,Bonn,Bonn,K\u00f6ln,Bonn,K\u00f6ln,K\u00f6ln,Bonn,K\u00f6ln,K\u00f6ln"));
        d.dateiPruefen();
    }

    // Deleting after the question; the SQL tab refuses what is not one action statement; stored
    // delete queries are replaced under any spelling of their name, a refused one keeps the old.
    void loeschenUndSqlSeite()
    {
        OffeneDatenbank d;
        kundenAnlegen(d);
        d.programmStarten();
        Antwortskript s;
        imFenster(kLoeschen, [&](W& w) {
            QCOMPARE(w.windowTitle(), T("Globales L\u00f6schen"));
            QCOMPARE(w.Command1[1]->text(), T("L\u00f6schen"));
            tabelleWaehlen(w, T("Kunden"));
            QCOMPARE(w.UpdateFeld->count(), 1);
            QVERIFY(!w.Regelbereich->isEnabled());
            QVERIFY(w.Command1[1]->isEnabled());
            selektion(w, T("Nr > 8"));
            ausfuehren(w, s, T("Es wurden 2 Datens\u00e4tze bearbeitet!"), 2);
            QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden")), T("8"));
            // All of the table: Kunde 5's order keeps every row.
            w.Command1_Click(4);
            ausfuehren(w, s, T("Bei der Durchf\u00fchrung der Aktionsabfrage"), 8);
            QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden")), T("8"));

            w.VideoSoftIndexTab1->setCurrentIndex(2);
            w.Text2->setPlainText(T("SELECT * FROM Kunden"));
            ausfuehren(w, s, T("Nr: 3065"));
            w.Text2->setPlainText(T("DELETE * FROM Kunden WHERE Nr = 1; DELETE * FROM Kunden"));
            ausfuehren(w, s, T("Bei der Durchf\u00fchrung der Aktionsabfrage ist ein Fehler aufgetreten!"));
            QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden")), T("8"));
            w.Text2->setPlainText(T("DELETE * FROM Kunden WHERE Nr = 7"));
            w.QueryCombo->setEditText(T("Alte L\u00f6schung"));
            QVERIFY(w.Command1[6]->isEnabled());
            w.Command1_Click(6);
            w.Text2->setPlainText(T("DELETE * FROM Kunden WHERE Nr = 6"));
            w.QueryCombo->setEditText(T("alte l\u00f6schung"));
            w.Command1_Click(6);
            w.Text2->setPlainText(T("DELETE * FROM Nirgends"));
            s.erwarte(T("MsgBox"), vbOK, T("Fehler beim Speichern der Abfrage!\n\nFehler: "));
            w.Command1_Click(6);
            SKRIPT_ERFUELLT(s);
        });
        QCOMPARE(d.db().GetQueryDefs().Count(), 1);
        QCOMPARE(d.db().GetQueryDefs()[0].SQL(), T("DELETE * FROM Kunden WHERE Nr = 6"));
        QCOMPARE(d.db().GetQueryDefs()[0].Type(), int(dao::dbQDelete));
        // The next window of this mode lists it.
        imFenster(kLoeschen, [&](W& w) { QCOMPARE(w.QueryCombo->count(), 1); });
        d.dateiPruefen();
    }

    // Count-up of numbers, dates and texts in the order the preview shows.
    void hochzaehlenInVorschaufolge()
    {
        OffeneDatenbank d;
        kundenAnlegen(d);
        d.programmStarten();
        Antwortskript s;
        imFenster(kHochzaehlen, [&](W& w) {
            QCOMPARE(w.windowTitle(), T("Hochz\u00e4hlautomatik"));
            QCOMPARE(w.Command1[1]->text(), T("Hochz\u00e4hlen"));
            QVERIFY(!w.VideoSoftIndexTab1->isTabEnabled(2));
            QVERIFY(w.UpdateVorschrift->isReadOnly());
            QCOMPARE(w.RegelbereichTitel->text(), T("Hochz\u00e4hl-Angaben"));
            tabelleWaehlen(w, T("Kunden"));
            QCOMPARE(w.UpdateFeld->findText(T("Aktiv")), -1);
            selektion(w, T("Nr < 5 ORDER BY Nr DESC"));
            QCOMPARE(w.VorschauAnzahl(), 4);
            regel(w, T("Nr"), T("100"));
            regel(w, T("Tag"), T("30.1.2024"));
            regel(w, T("Name"), T("A0009"));
            s.erwarte(T("MsgBox"), vbOK, T("Es wurde kein numerischer Wert eingegeben!"));
            regel(w, T("Preis"), T("abc"));
            // The box shows the lines as lines.
            QCOMPARE(w.UpdateVorschrift->toPlainText(), T("Hochz\u00e4hlen: Nr > Startwert: 100\nHochz\u00e4hlen: Tag > Startwert: #2024-01-30#\n"
                                                          "Hochz\u00e4hlen: Name > Startwert: A0009"));
            ausfuehren(w, s, T("Es wurden 4 Datens\u00e4tze ge\u00e4ndert!"), 4);
            SKRIPT_ERFUELLT(s);
        });
        QCOMPARE(d.roh(T("SELECT group_concat(Nr || '|' || Name, ',') FROM (SELECT * FROM Kunden WHERE Nr >= 100 ORDER BY Nr)")),
                 T("100|A0009,101|A0010,102|A0011,103|A0012"));
        auto rs = d.db().OpenRecordset(T("SELECT Tag FROM Kunden WHERE Nr >= 100 ORDER BY Nr"), dao::dbOpenSnapshot);
        QStringList tage;
        for (; !rs->Eof(); rs->MoveNext())
            tage << rs->GetFields()[0].Value().toDateTime().toString(T("dd.MM.yyyy hh:mm"));
        QCOMPARE(tage, (QStringList{T("30.01.2024 00:00"), T("31.01.2024 00:00"), T("01.02.2024 00:00"), T("02.02.2024 00:00")}));
        QCOMPARE(spalten(d, T("Nr")), T("5,6,7,8,9,10,100,101,102,103"));
        d.dateiPruefen();
    }

    // A field that cannot take its value: the user is asked whether the rest is kept.
    void zuweisungsfehlerFragt()
    {
        OffeneDatenbank d;
        kundenAnlegen(d);
        d.programmStarten();
        const QByteArray vorher = d.pruefsumme();
        Antwortskript s;
        imFenster(kHochzaehlen, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            selektion(w, T("Nr <= 2"));
            regel(w, T("Preis"), T("7"));
            regel(w, T("Kurz"), T("ABCD"));
            s.erwarte(T("MsgBox"), vbYes, T("Betroffene Datens\u00e4tze: 2"));
            s.erwarte(T("MsgBox"), vbNo, T("Es wurden 2 Datens\u00e4tze ge\u00e4ndert!\n\nBeim \u00c4ndern sind Fehler bei der Feldzuweisung aufgetreten!"));
            w.Command1_Click(1);
            QCOMPARE(d.pruefsumme(), vorher);
            s.erwarte(T("MsgBox"), vbYes, T("Betroffene Datens\u00e4tze: 2"));
            s.erwarte(T("MsgBox"), vbYes, T("Sollen die \u00c4nderungen \u00fcbernommen werden?"));
            w.Command1_Click(1);
            SKRIPT_ERFUELLT(s);
            QVERIFY(s.gezeigt().last().text.contains(T("Erster Fehler bei Datensatz 1:")));
        });
        QCOMPARE(spalten(d, T("Preis || Kurz")), T("70000x,80000x,300000x,400000x,500000x,600000x,700000x,800000x,900000x,1000000x"));
        d.dateiPruefen();
    }

    // The F3 search sets the selection; cancelling keeps it, switching the search off shows all.
    void f3Suche()
    {
        OffeneDatenbank d;
        kundenAnlegen(d);
        d.programmStarten();
        struct Antwort {
            bool aktion;
            qint16 art;
            QString bedingung;
        };
        QList<Antwort> antworten = {{true, 3, T("(Kunden.Ort = 'Bonn')")}, {false, 3, T("Nr = 1")}, {true, 0, QString()}};
        qint16 vorgabeArt = -1;
        F3SuchdialogSetzen([&](SuchStatus& z, dao::Recordset&) {
            vorgabeArt = z.SuchArt;
            const Antwort a = antworten.takeFirst();
            z.Aktion = a.aktion;
            if (a.aktion) {
                z.SuchArt = a.art;
                z.Bedingung = a.bedingung;
            }
        });
        imFenster(kAendern, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            w.Command1_Click(3);
            QCOMPARE(w.SuchVorschrift->toPlainText(), T("(Kunden.Ort = 'Bonn')"));
            QCOMPARE(w.VorschauAnzahl(), 3);
            QVERIFY(w.Command1[4]->isEnabled());
            w.Command1_Click(3);
            QCOMPARE(vorgabeArt, qint16(3));
            QCOMPARE(w.AngewandteSelektion(), T("(Kunden.Ort = 'Bonn')"));
            QCOMPARE(w.VorschauAnzahl(), 3);
            w.Command1_Click(3);
            QVERIFY(w.SuchVorschrift->toPlainText().isEmpty());
            QCOMPARE(w.VorschauAnzahl(), 10);
        });
        F3SuchdialogSetzen({});
        QVERIFY(antworten.isEmpty());
    }

    // A database without tables: no table, no preview, no action.
    void ohneTabellen()
    {
        OffeneDatenbank d;
        d.programmStarten();
        imFenster(kAendern, [&](W& w) {
            QCOMPARE(w.Tabelle->count(), 0);
            QCOMPARE(w.Tabelle->currentText(), QString());
            QVERIFY(!w.Vorschau());
            QVERIFY(!w.Command1[1]->isEnabled());
            QVERIFY(!w.Command1[3]->isEnabled());
            w.Command1_Click(1);
            w.Command1_Click(3);
        });
    }

    // A table that cannot be opened shows no preview and offers no action; the next table
    // chosen works again.
    void tabelleNichtLesbar()
    {
        OffeneDatenbank d;
        kundenAnlegen(d);
        const QString ordner = d.ordner.filePath(T("dbf"));
        QDir().mkpath(ordner);
        d.db().Execute(T("SELECT Nr, Name INTO [EXPORT] IN '%1/' 'dBASE IV;' FROM Kunden").arg(ordner), dao::dbFailOnError);
        d.db().GetTableDefs().Append(d.db().CreateTableDef(T("Verknüpft"), 0, T("EXPORT"), T("dBASE IV;DATABASE=%1/;").arg(ordner)));
        d.programmStarten();
        QVERIFY(QDir(ordner).removeRecursively());
        Antwortskript s;
        imFenster(kLoeschen, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            selektion(w, T("Nr = 1"));
            QCOMPARE(w.VorschauAnzahl(), 1);
            tabelleWaehlen(w, T("Verknüpft"));
            QVERIFY(!w.Vorschau());
            QCOMPARE(w.VorschauAnzahl(), 0);
            QVERIFY(!w.Command1[1]->isEnabled());
            w.Command1_Click(1);
            tabelleWaehlen(w, T("Kunden"));
            QCOMPARE(w.VorschauAnzahl(), 10);
            QVERIFY(w.Command1[1]->isEnabled());
            SKRIPT_ERFUELLT(s);
        });
        QCOMPARE(d.roh(T("SELECT count(*) FROM Kunden")), T("10"));
    }

    // A run inside the user's open transaction is taken back by the main window's rollback.
    void benutzertransaktion()
    {
        OffeneDatenbank d;
        kundenAnlegen(d);
        d.programmStarten();
        const QString vorher = spalten(d, T("Preis"));
        umgebung::klicken(kBandHauptleiste, T("transaktionbeginnen"));
        Antwortskript s;
        imFenster(kAendern, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            regel(w, T("Preis"), T("1"));
            ausfuehren(w, s, T("Es wurden 10 Datens\u00e4tze bearbeitet!"), 10);
        });
        imFenster(kHochzaehlen, [&](W& w) {
            tabelleWaehlen(w, T("Kunden"));
            regel(w, T("Kurz"), T("a"));
            ausfuehren(w, s, T("Es wurden 10 Datens\u00e4tze ge\u00e4ndert!"), 10);
        });
        SKRIPT_ERFUELLT(s);
        QCOMPARE(gArbeitsbereich->TransactionLevel(), 1);
        umgebung::klicken(kBandHauptleiste, T("transaktionrollback"));
        QCOMPARE(gArbeitsbereich->TransactionLevel(), 0);
        QCOMPARE(spalten(d, T("Preis")), vorher);
        QCOMPARE(spalten(d, T("Kurz")), T("x,x,x,x,x,x,x,x,x,x"));
        d.dateiPruefen();
    }
};

QTEST_MAIN(TestFrmGlobal)
#include "tst_frmglobal.moc"
