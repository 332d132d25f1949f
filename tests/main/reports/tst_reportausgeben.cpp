// The report run against the recording job: the order of its calls, what each field is
// handed over as, the record loop with marked records, repeats, errors and cancels, export and
// mail settings, and detail records of a master record.
#include "reports/ReportAusgabeParameter.h"
#include "reports/ReportAusgeben.h"
#include "startup/Programmzustand.h"

#include "Dao.h"
#include "Meldungen.h"
#include "ReportCodes.h"
#include "ReportJobAufzeichnung.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace Report;

namespace {

// Runs ReportAusgeben() against a recorder that stands in for the print engine, then compares the
// recorded calls, their arguments and the printed records. For each case init() builds a fresh
// database and recorder and registers the recorder with ReportjobSetzen(). The case then presets
// engine results or used fields, fills a Lauf and calls laufen(). Input also travels through
// globals: gDatenbank holds the open database and ReportAusgabeParameter the export, mail and copy
// settings, so both are set up anew each time. cleanup() unregisters the recorder before
// destroying it.
QByteArray pngBild(int breite, int hoehe)
{
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    bild.fill(Qt::red);
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return bytes;
}

// Five customers with a field of every kind the run hands over, and items linked to them by
// a Double and by a text.
struct Reportdatenbank {
    // Must stay the first member: `pfad` is initialised from it, and since members are destroyed
    // in reverse order, the folder is removed only after the engine is gone.
    QTemporaryDir ordner;
    dao::DBEngine engine;
    QString pfad = ordner.filePath(QStringLiteral("Firma.mdb"));

    // Creates the two tables, fills them and publishes the open database through gDatenbankPfad
    // and gDatenbank.
    Reportdatenbank()
    {
        auto db = engine.Workspaces(0).CreateDatabase(pfad);
        auto kunden = db->CreateTableDef(QStringLiteral("Kunden"));
        const QList<QPair<const char*, int>> felder = {
            {"KdNr", dao::dbLong},    {"Name", dao::dbText},    {"Notiz", dao::dbMemo},
            {"Seit", dao::dbDate},    {"Aktiv", dao::dbBoolean}, {"Stufe", dao::dbByte},
            {"Gewicht", dao::dbDouble}, {"Bild", dao::dbLongBinary}};
        // A length applies only to text fields; the other types are created with size 0.
        for (const auto& [name, typ] : felder)
            kunden->GetFields().Append(kunden->CreateField(QString::fromLatin1(name), typ, typ == dao::dbText ? 50 : 0));
        db->GetTableDefs().Append(kunden);
        auto posten = db->CreateTableDef(QStringLiteral("Posten"));
        posten->GetFields().Append(posten->CreateField(QStringLiteral("PNr"), dao::dbLong));
        posten->GetFields().Append(posten->CreateField(QStringLiteral("Gewicht"), dao::dbDouble));
        auto kunde = posten->CreateField(QStringLiteral("Kunde"), dao::dbText, 50);
        // Needed for the fourth item, whose Kunde is an empty string and not Null; the text link
        // case depends on that row.
        kunde->SetAllowZeroLength(true);
        posten->GetFields().Append(kunde);
        db->GetTableDefs().Append(posten);
        // Customer 1 has every field filled, with a line break in the memo and a time of noon; 2
        // has a quote in the name; 3 is Null wherever a Null matters. 4 and 5 are plain records
        // for order and counting.
        const char* zeilen[] = {
            "(1, 'Müller', 'Zeile 1' & Chr(13) & Chr(10) & 'Zeile 2', #2024-03-05 12:00:00#, True, 7, 1.5)",
            "(2, 'O''Brien', Null, Null, False, 3, 2.25)",
            "(3, Null, Null, Null, False, 0, Null)",
            "(4, 'Adler', 'x', #2024-01-01#, True, 1, 4)",
            "(5, 'Zander', 'y', #2024-01-02#, True, 2, 5)",
        };
        for (const char* z : zeilen)
            db->Execute(QStringLiteral("INSERT INTO Kunden (KdNr, Name, Notiz, Seit, Aktiv, Stufe, Gewicht) VALUES ") + QString::fromUtf8(z));
        // Customer 1 has two items and customer 2 has one, by weight as well as by name. The last
        // item has no weight and can be reached only through its empty Kunde.
        const char* posten_[] = {"(1, 1.5, 'Müller')", "(2, 1.5, 'Müller')", "(3, 2.25, 'O''Brien')", "(4, Null, '')"};
        for (const char* z : posten_)
            db->Execute(QStringLiteral("INSERT INTO Posten (PNr, Gewicht, Kunde) VALUES ") + QString::fromUtf8(z));
        // The picture's bytes are written through the recordset, as they do not fit into the
        // INSERT texts above. Only customer 1 gets one.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Kunden WHERE KdNr = 1"));
        rs->Edit();
        rs->GetFields()[QStringLiteral("Bild")].SetValue(pngBild(4, 3));
        rs->Update();
        rs->Close();
        gDatenbankPfad = pfad;
        gDatenbank = db;
    }
    // Runs before the members are destroyed, so the database is closed and released while engine
    // and folder still exist. One case has already closed the database itself, so Close() may be
    // called a second time here.
    ~Reportdatenbank()
    {
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
    }
    // The order by KdNr is what the expected sequences and the check of the current record rely
    // on.
    std::shared_ptr<dao::Recordset> kunden() const
    {
        return gDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Kunden ORDER BY KdNr"));
    }
    // The bookmarks of the customers `nummern`, from index 1 on.
    QList<QVariant> lesezeichen(dao::Recordset& rs, const QList<int>& nummern) const
    {
        // The empty entry fills index 0, because the marks are counted from 1.
        QList<QVariant> liste{QVariant()};
        for (int nr : nummern) {
            // The search moves the recordset itself, and its bookmarks are valid for that
            // recordset, so a case has to pass the same `rs` on to laufen().
            rs.FindFirst(QStringLiteral("KdNr = %1").arg(nr));
            liste << rs.Bookmark();
        }
        // Undoes the searching, so that the run starts on the first record.
        rs.MoveFirst();
        return liste;
    }
};

// The arguments of one run. Left unchanged, they mean a list of all records with a given project
// file, shown in the preview; a case sets only what it is about.
struct Lauf {
    int art = kArtListe;
    bool nurMarkierte = false;
    QList<QVariant> lesezeichen;
    bool designmodus = false;
    QString reportdatei = QStringLiteral("/tmp/Kunden1.lst");
    int ziel = Report::kZielVorschau;
    QString reportfelder;
    QString unterdaten;
};

// Removes every occurrence of the names in `weg` and keeps the order of the rest.
QStringList ohne(const QStringList& namen, const QStringList& weg)
{
    QStringList r;
    for (const QString& n : namen)
        if (!weg.contains(n))
            r << n;
    return r;
}

// The names of the customers each printFields / print call printed.
QStringList gedruckteNamen(const ReportJobAufzeichnung& job, const QString& feld = QStringLiteral("Name"))
{
    QStringList namen;
    // Which call prints a record depends on the kind of report: in a list it is printFields, as
    // print merely opens a page, and in labels it is print itself. The footer call printFieldsEnd
    // prints no record and is left out for both.
    for (const auto& a : job.ausgaben)
        if (a.value(QString()) != QLatin1String("printFieldsEnd") && (job.art != kArtListe || a.value(QString()) == QLatin1String("printFields")))
            namen << a.value(feld);
    return namen;
}

} // namespace

class TestReportausgeben : public QObject {
    Q_OBJECT

    std::unique_ptr<Reportdatenbank> m_db;
    // Owned here; the run knows the recorder only through the raw pointer given to
    // ReportjobSetzen(), so replacing it means registering again.
    std::unique_ptr<ReportJobAufzeichnung> m_job;
    // Parent of the run's dialogs. Its title also appears in recorded texts, as in "Datenquelle:
    // Kunden".
    QWidget m_fenster;

    void laufen(dao::Recordset& rs, const Lauf& l)
    {
        ReportAusgeben(rs, l.art, l.nurMarkierte, l.lesezeichen, l.designmodus, l.reportdatei, l.ziel, l.reportfelder, &m_fenster,
                       l.unterdaten);
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A fixed start time makes the report date predictable: as a day number it is the 46382
        // that the field checks expect.
        gStartzeit = QDateTime(QDate(2026, 12, 26), QTime(0, 0));
    }
    void init()
    {
        m_db = std::make_unique<Reportdatenbank>();
        m_job = std::make_unique<ReportJobAufzeichnung>();
        ReportjobSetzen(m_job.get());
        m_fenster.setWindowTitle(QStringLiteral("Kunden"));
        // A run empties the export and mail fields but leaves others, such as Designmodus, as they
        // were; without this reset they would leak into the next case.
        ReportAusgabeParameter = ReportParameter();
    }
    void cleanup()
    {
        // Comes first, so that the registered pointer does not outlive the recorder.
        ReportjobSetzen(nullptr);
        m_job.reset();
        m_db.reset();
    }

    // The designer (asked for, or because the project does not exist yet) follows the
    // definition pass and the print start; nothing is printed and the output fields are reset.
    void designer_data()
    {
        QTest::addColumn<bool>("designmodus");
        QTest::addColumn<int>("startergebnis");
        // The first row asks for the designer and the start succeeds; the second does not ask, and
        // the result of the start alone leads there.
        QTest::newRow("Designmodus") << true << kOk;
        QTest::newRow("Projekt fehlt") << false << kProjektFehlt;
    }
    void designer()
    {
        QFETCH(bool, designmodus);
        QFETCH(int, startergebnis);
        // The recorder returns preset results in the order of the calls, here for the one call
        // that starts the print.
        m_job->ergebnisseVorgeben(QStringLiteral("printWithBoxStart"), {startergebnis});
        ReportAusgabeParameter.ExportFormat = QStringLiteral("PDF");
        ReportAusgabeParameter.MailAn = QStringLiteral("a@b.de");
        ReportAusgabeParameter.Designmodus = designmodus;
        auto rs = m_db->kunden();
        Lauf l;
        l.designmodus = designmodus;
        laufen(*rs, l);
        const QStringList namen = m_job->namen();
        QCOMPARE(namen.first(), QStringLiteral("getOptionString"));
        QCOMPARE(namen[1], QStringLiteral("defineFieldStart"));
        const QStringList erwartetesEnde = {QStringLiteral("printWithBoxStart"), QStringLiteral("defineLayout"), QStringLiteral("printEnd")};
        // Counted from the end, because the number of definition calls before depends on the
        // fields of the table.
        QCOMPARE(namen.mid(namen.size() - 3), erwartetesEnde);
        const QStringList texte = m_job->texte();
        QCOMPARE(texte[texte.size() - 3], QStringLiteral("printWithBoxStart(2, /tmp/Kunden1.lst, 2048, 0, Datora 7.0 Reportausgabe)"));
        QCOMPARE(texte[texte.size() - 2], QStringLiteral("defineLayout(Kunden, 2, /tmp/Kunden1.lst)"));
        // The designer works with the definitions alone, so no call that prints, shows progress or
        // opens the preview may turn up.
        for (const char* nie : {"print", "printFields", "printFieldsEnd", "setBoxText", "previewDisplay"})
            QVERIFY2(!namen.contains(QLatin1String(nie)), nie);
        // The design flag survives the run, unlike the export format and mail address, which are
        // emptied by its closing steps.
        QCOMPARE(ReportAusgabeParameter.Designmodus, designmodus);
        QVERIFY(ReportAusgabeParameter.ExportFormat.isEmpty());
        QVERIFY(ReportAusgabeParameter.MailAn.isEmpty());
        QCOMPARE(rs->GetFields()[QStringLiteral("KdNr")].Value().toInt(), 1);  // the window's record stays
    }

    // What each field type is handed over as, in the definition pass and for a record; a
    // list defines fields, a label variables, and a record only what the project uses.
    void typenUndTexte_data()
    {
        QTest::addColumn<int>("art");
        QTest::newRow("Liste") << kArtListe;
        QTest::newRow("Etikett") << kArtEtikett;
    }
    void typenUndTexte()
    {
        QFETCH(int, art);
        const bool liste = art == kArtListe;
        // KdNr is left out on purpose: it has to appear in the definition pass and be missing from
        // the records.
        m_job->benutzteFelder = m_job->benutzteVariablen = {QStringLiteral("Name"), QStringLiteral("Notiz"), QStringLiteral("Seit"),
                                                            QStringLiteral("Aktiv"), QStringLiteral("Stufe"), QStringLiteral("Gewicht")};
        auto rs = m_db->kunden();
        Lauf l;
        l.art = art;
        l.nurMarkierte = true;
        // Customer 1 shows the filled values, customer 3 what becomes of Null.
        l.lesezeichen = m_db->lesezeichen(*rs, {1, 3});
        laufen(*rs, l);

        const QString definieren = liste ? QStringLiteral("defineField") : QStringLiteral("defineVariable");
        // In the definition pass a date field is given today's date at midnight as its sample
        // value.
        const QString heute = Datumszahl(QDateTime(QDate::currentDate(), QTime(0, 0)));
        QStringList muster;
        for (const auto& a : m_job->aufrufe) {
            // Everything defined before the print start belongs to the definition pass; later
            // definitions carry the values of records.
            if (a.name == QLatin1String("printWithBoxStart"))
                break;
            if (a.name == definieren)
                muster << a.argumente.join(QLatin1Char('|'));
        }
        const QString zahl = QString::number(kTypZahl);
        // Sample values go by type: numbers get 12345, texts and memos their own field name,
        // booleans "T".
        QStringList erwartet = {QStringLiteral("KdNr|12345|") + zahl,
                                QStringLiteral("Name|Name|%1").arg(kTypText),
                                QStringLiteral("Notiz|Notiz|%1").arg(kTypText),
                                QStringLiteral("Seit|%1|%2").arg(heute).arg(kTypDatum),
                                QStringLiteral("Aktiv|T|%1").arg(kTypBoolesch),
                                QStringLiteral("Stufe|12345|") + zahl,
                                QStringLiteral("Gewicht|12345|") + zahl};
        // The report date is a variable in both kinds of report. It therefore shows up among the
        // collected calls only for labels, where the fields are variables too; for the list it is
        // checked at the end.
        if (!liste)
            erwartet << QStringLiteral("Allgemeines.AusgabeReportDatum| 46382|%1").arg(kTypDatum);
        QCOMPARE(muster, erwartet);  // the picture's bytes (long binary) never reach the engine

        QList<ReportJobAufzeichnung::Ausgabe> saetze;  // a list's first print only opens the page
        for (const auto& a : m_job->ausgaben)
            if (a.value(QString()) == (liste ? QLatin1String("printFields") : QLatin1String("print")))
                saetze << a;
        QCOMPARE(saetze.size(), 2);
        const auto& erster = saetze[0];
        QCOMPARE(erster.value(QStringLiteral("Name")), QStringLiteral("Müller"));
        // The line break stored as CR LF arrives as a single CR.
        QCOMPARE(erster.value(QStringLiteral("Notiz")), QStringLiteral("Zeile 1\rZeile 2"));
        // Dates travel as day numbers with a leading blank and a decimal point whatever the
        // locale; the .5 is noon. A Double such as Gewicht follows the locale instead and arrives
        // as "1,5".
        QCOMPARE(erster.value(QStringLiteral("Seit")), QStringLiteral(" 45356.5"));
        QCOMPARE(erster.value(QStringLiteral("Aktiv")), QStringLiteral("Wahr"));
        QCOMPARE(erster.value(QStringLiteral("Stufe")), QStringLiteral("7"));
        QCOMPARE(erster.value(QStringLiteral("Gewicht")), QStringLiteral("1,5"));
        QCOMPARE(erster.value(QStringLiteral("Allgemeines.AusgabeReportDatum")), QStringLiteral(" 46382"));
        const auto& dritter = saetze[1];
        QCOMPARE(dritter.value(QStringLiteral("Name")), QString());
        // A Null date is not left empty but handed over as this huge number, whereas Null texts
        // and numbers become empty strings.
        QCOMPARE(dritter.value(QStringLiteral("Seit")), QStringLiteral(" 1E+100"));
        QCOMPARE(dritter.value(QStringLiteral("Gewicht")), QString());
        QCOMPARE(dritter.value(QStringLiteral("Aktiv")), QStringLiteral("Falsch"));
        // KdNr is not used by the project: asked for, never defined for a record.
        int kdnrDefiniert = 0;
        for (const auto& a : m_job->aufrufe)
            if (a.name == definieren && a.argumente.value(0) == QLatin1String("KdNr"))
                ++kdnrDefiniert;
        // The one definition comes from the definition pass; the two records add none.
        QCOMPARE(kdnrDefiniert, 1);
        if (liste)
            QCOMPARE(m_job->variablenText(QStringLiteral("Allgemeines.AusgabeReportDatum")), QStringLiteral(" 46382"));
    }

    // Pictures of "Reportfelder" come from the field's bytes: the report name in the definition
    // pass, the picture for a record; a second pair without a name gives an empty name.
    void bildfelder()
    {
        // Makes every field count as used by the project, so that the run hands all of them over.
        m_job->alleBenutzt = true;
        auto rs = m_db->kunden();
        Lauf l;
        l.nurMarkierte = true;
        l.lesezeichen = m_db->lesezeichen(*rs, {1, 2});
        // The pairs are separated by ";", and each one names the database field and then, after a
        // comma, its name in the report. "Notiz" lacks the second part.
        l.reportfelder = QStringLiteral("Bild,Foto;Notiz");
        laufen(*rs, l);
        const QStringList texte = m_job->texte();
        QVERIFY(texte.contains(QStringLiteral("defineField(Foto, Foto, %1)").arg(kTypBild)));
        QVERIFY(texte.contains(QStringLiteral("defineField(, , %1)").arg(kTypBild)));
        // The size 4x3 is that of the picture stored for customer 1, which shows that the bytes
        // were decoded into an image on the way.
        QVERIFY(texte.contains(QStringLiteral("defineFieldHandle(Foto, Bild 4x3, %1)").arg(kTypBild)));
        // Index 0 is the print that opens the page and index 1 is Müller, so index 2 is O'Brien.
        // Without a picture he gets an empty one, which keeps Müller's from printing again.
        QCOMPARE(m_job->ausgaben[2].value(QStringLiteral("Foto")), QStringLiteral("Bild 0x0"));  // O'Brien has none
    }

    // Marked records print in marking order with the progress 33, 67, 100; a bookmark whose
    // record is gone is passed over, not printed as the one before.
    void markierte()
    {
        auto rs = m_db->kunden();
        Lauf l;
        l.nurMarkierte = true;
        // Chosen out of key order, so that printing in table order would show up.
        l.lesezeichen = m_db->lesezeichen(*rs, {5, 1, 4});
        m_job->alleBenutzt = true;
        laufen(*rs, l);
        QCOMPARE(gedruckteNamen(*m_job), (QStringList{QStringLiteral("Zander"), QStringLiteral("Müller"), QStringLiteral("Adler")}));
        QStringList prozente;
        for (const auto& a : m_job->aufrufe)
            if (a.name == QLatin1String("setBoxText"))
                prozente << a.argumente[1];
        QCOMPARE(prozente, (QStringList{QStringLiteral("33"), QStringLiteral("67"), QStringLiteral("100")}));
        // The total in the progress text is the number of marks, 3, and not the five records of
        // the table.
        QVERIFY(m_job->texte().contains(QStringLiteral("setBoxText(Datenquelle: Kunden\r\rAnzahl Datensätze: 3, 33)")));

        // The second part needs an empty recording. The new recorder has to be registered too,
        // since the run would otherwise still use the pointer to the old one.
        m_job = std::make_unique<ReportJobAufzeichnung>();
        ReportjobSetzen(m_job.get());
        m_job->alleBenutzt = true;
        // The bookmarks are taken while record 4 still exists; deleting it afterwards leaves a
        // mark that leads nowhere.
        l.lesezeichen = m_db->lesezeichen(*rs, {2, 4, 5});
        gDatenbank->Execute(QStringLiteral("DELETE FROM Kunden WHERE KdNr = 4"));
        laufen(*rs, l);
        QCOMPARE(gedruckteNamen(*m_job), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("Zander")}));
    }

    // The database going away under the run: moving on fails, and the loop ends instead of
    // printing the same record for ever.
    void bewegenScheitert()
    {
        struct Schliessender : ReportJobAufzeichnung {
            int setBoxText(const QString& text, int prozent) override
            {
                // The second progress call comes after the first record has printed, so the
                // database closes in the middle of the loop.
                if (++aufrufeBox == 2)
                    gDatenbank->Close();
                // Passes the call on, so that it is recorded and preset results keep working.
                return ReportJobAufzeichnung::setBoxText(text, prozent);
            }
            int aufrufeBox = 0;
        };
        // Takes the place of the recorder from init(); the checks below therefore read `job` and
        // not m_job.
        auto job = std::make_unique<Schliessender>();
        ReportjobSetzen(job.get());
        auto rs = m_db->kunden();
        laufen(*rs, Lauf());
        // One record is printed before the close and the second may still follow. More than two
        // would mean that the loop goes on without moving.
        QVERIFY(job->namen().count(QStringLiteral("printFields")) <= 2);
        QCOMPARE(job->namen().last(), QStringLiteral("printEnd"));
    }

    // Only exact halves go to the even neighbour; 33.3 and 66.7 round to the nearest number as
    // usual.
    void prozentRundetHalbeZurGeradenZahl()
    {
        QCOMPARE(ReportProzent(1, 8), 12);   // 12,5
        QCOMPARE(ReportProzent(3, 8), 38);   // 37,5
        QCOMPARE(ReportProzent(1, 3), 33);
        QCOMPARE(ReportProzent(2, 3), 67);
        // A total of zero gives 0 percent and no division by zero.
        QCOMPARE(ReportProzent(1, 0), 0);
    }

    // -998 prints the same record again after the page break, in a list and in labels.
    void wiederholen_data()
    {
        // The second column names the call that prints a record in each kind of report, which is
        // the one that has to ask for the repeat.
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("aufruf");
        QTest::newRow("Liste") << kArtListe << QStringLiteral("printFields");
        QTest::newRow("Etikett") << kArtEtikett << QStringLiteral("print");
    }
    void wiederholen()
    {
        QFETCH(int, art);
        QFETCH(QString, aufruf);
        m_job->alleBenutzt = true;
        // The list's first print opens the page; the first record's row does not fit.
        m_job->ergebnisseVorgeben(aufruf, art == kArtListe ? QList<int>{kWiederholen} : QList<int>{kWiederholen, kWiederholen});
        auto rs = m_db->kunden();
        Lauf l;
        l.art = art;
        l.nurMarkierte = true;
        l.lesezeichen = m_db->lesezeichen(*rs, {1, 2});
        laufen(*rs, l);
        // An attempt answered with "repeat" does not count as output, so each name appears once
        // although the record was sent more than once.
        QCOMPARE(gedruckteNamen(*m_job), (QStringList{QStringLiteral("Müller"), QStringLiteral("O'Brien")}));
        // Leaves only the calls that show the flow of the loop; definitions and queries for page
        // or options would bury it.
        const QStringList druck = ohne(m_job->namen(), {QStringLiteral("isFieldUsed"), QStringLiteral("isVariableUsed"), QStringLiteral("defineField"),
                                                         QStringLiteral("defineVariable"), QStringLiteral("defineFieldHandle"),
                                                         QStringLiteral("getCurrentPage"), QStringLiteral("printGetOption")});
        // Starting at the first progress call cuts off the definition pass and, for the list, the
        // print that opens the first page.
        const qsizetype ab = druck.indexOf(QStringLiteral("setBoxText"));
        // In the list, the rejected row is followed by print for a new page and then by the same
        // row again. In labels print is simply called until it succeeds, here at the third
        // attempt. The progress box comes once per record, not once per attempt.
        const QStringList erwartet = art == kArtListe
                                         ? QStringList{QStringLiteral("setBoxText"), QStringLiteral("printFields"), QStringLiteral("print"),
                                                       QStringLiteral("printFields"), QStringLiteral("setBoxText"), QStringLiteral("printFields")}
                                         : QStringList{QStringLiteral("setBoxText"), QStringLiteral("print"), QStringLiteral("print"),
                                                       QStringLiteral("print"), QStringLiteral("setBoxText"), QStringLiteral("print")};
        QCOMPARE(druck.mid(ab, erwartet.size()), erwartet);
    }

    // An error in the record loop: one box with the header and the result's lines; the job
    // still ends and the preview shows what was printed.
    void fehler_data()
    {
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("text");
        QTest::newRow("-11") << kDruckerNichtErreichbar
                             << QStringLiteral("Bei der Reportausgabe ist ein Problem entstanden!\r\rDer Drucker konnte nicht angesprochen werden.\r"
                                               "Sie sollten die Druckersteuerung überprüfen.");
        QTest::newRow("-5") << -5 << QStringLiteral("Bei der Reportausgabe ist ein Problem entstanden!\r\rDer Fehler Nummer: -5 ist aufgetreten!");
    }
    void fehler()
    {
        QFETCH(int, ergebnis);
        QFETCH(QString, text);
        m_job->alleBenutzt = true;
        // The first row succeeds and the second one fails, so one record is already on paper when
        // the error comes.
        m_job->ergebnisseVorgeben(QStringLiteral("printFields"), {kOk, ergebnis});
        // Answers the expected message box in place of a user and keeps its text, title and
        // buttons for the checks.
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK);
        auto rs = m_db->kunden();
        laufen(*rs, Lauf());
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        // The lines are separated by CR in the expected text but by LF in the box shown, hence the
        // replacement.
        QCOMPARE(skript.gezeigt().first().text, text.replace(QLatin1Char('\r'), QLatin1Char('\n')));
        QCOMPARE(skript.gezeigt().first().titel, gAnwendungsTitel);
        QCOMPARE(skript.gezeigt().first().knoepfe, int(vbOKOnly));
        QCOMPARE(gedruckteNamen(*m_job), QStringList{QStringLiteral("Müller")});
        // The second progress call belongs to the failing record; a third would mean that the loop
        // went on after the error.
        QCOMPARE(m_job->namen().count(QStringLiteral("setBoxText")), 2);
        const QStringList namen = m_job->namen();
        // The preview may open only after the print has ended.
        QVERIFY(namen.indexOf(QStringLiteral("previewDisplay")) > namen.indexOf(QStringLiteral("printEnd")));
        QCOMPARE(namen.count(QStringLiteral("previewDeleteFiles")), 1);
    }

    // An empty recordset: no record, the list's footer, the end and the (empty) preview.
    void leereDatenmenge()
    {
        // Emptied before the recordset is opened, so the run meets it without any record.
        gDatenbank->Execute(QStringLiteral("DELETE FROM Kunden"));
        auto rs = m_db->kunden();
        laufen(*rs, Lauf());
        const QStringList namen = m_job->namen();
        QVERIFY(!namen.contains(QStringLiteral("setBoxText")));
        QVERIFY(!namen.contains(QStringLiteral("printFields")));
        const qsizetype ende = namen.indexOf(QStringLiteral("printFieldsEnd"));
        QVERIFY(ende > 0);
        // printEnd appears twice: it ends the print before the preview is shown, and it comes
        // again as the last call of the run.
        const QStringList danach = {QStringLiteral("printFieldsEnd"), QStringLiteral("printEnd"), QStringLiteral("previewDisplay"),
                                    QStringLiteral("previewDeleteFiles"), QStringLiteral("printEnd")};
        // Takes everything up to the end of the recording, so an extra call after the expected
        // ones fails as well.
        QCOMPARE(namen.mid(ende), danach);
    }

    // Cancels: the options dialog, the progress box, the file dialog. Nothing prints, the
    // closing steps run (the export and mail fields emptied).
    void abbrueche()
    {
        auto rs = m_db->kunden();
        {
            ReportAusgabeParameter.ExportDatei = QStringLiteral("liste.pdf");
            ReportAusgabeParameter.MailSenden = true;
            // The target "ask" below brings up the options dialog, and this result cancels it
            // before any page is opened.
            m_job->ergebnisseVorgeben(QStringLiteral("printOptionsDialogTitle"), {kAbbruch});
            Lauf l;
            l.ziel = Report::kZielFragen;
            laufen(*rs, l);
            QVERIFY(m_job->texte().contains(QStringLiteral("printOptionsDialogTitle(Ausgabeeinstellungen, Datenquelle: Kunden)")));
            QVERIFY(!m_job->namen().contains(QStringLiteral("print")));
            QCOMPARE(m_job->namen().last(), QStringLiteral("printEnd"));
            // The settings emptied here were filled in at the start of the block, so a cancelled
            // export does not carry over into the next run.
            QVERIFY(ReportAusgabeParameter.ExportDatei.isEmpty());
            QVERIFY(!ReportAusgabeParameter.MailSenden);
        }
        {
            m_job = std::make_unique<ReportJobAufzeichnung>();
            ReportjobSetzen(m_job.get());
            // The first progress call goes through and the second cancels: one record has printed
            // by then, and neither the footer nor the preview may follow.
            m_job->ergebnisseVorgeben(QStringLiteral("setBoxText"), {kOk, kAbbruch});
            laufen(*rs, Lauf());
            QCOMPARE(m_job->namen().count(QStringLiteral("printFields")), 1);
            QVERIFY(!m_job->namen().contains(QStringLiteral("printFieldsEnd")));
            QVERIFY(!m_job->namen().contains(QStringLiteral("previewDisplay")));
        }
        {
            m_job = std::make_unique<ReportJobAufzeichnung>();
            ReportjobSetzen(m_job.get());
            m_job->dateiDialogErgebnis = kAbbruch;
            // Without a window title the dialog shows "[unbenannt]" as the source.
            m_fenster.setWindowTitle(QString());
            Lauf l;
            // Without a project file the run has to ask for one, which opens the file dialog.
            l.reportdatei.clear();
            laufen(*rs, l);
            // The dialog starts in the folder of the database and, for a list, offers files
            // matching *.lst.
            const QString ordner = QFileInfo(m_db->pfad).absolutePath();
            // The whole recording is compared: after the cancelled dialog no field is defined and
            // the job is merely ended.
            QCOMPARE(m_job->texte(), (QStringList{QStringLiteral("getOptionString(6)"),
                                                  QStringLiteral("selectFileDlgTitleEx(Reportdatei wählen [unbenannt], 32770, %1/*.lst)").arg(ordner),
                                                  QStringLiteral("printEnd(0)")}));
        }
    }

    // A project chosen in the file dialog is the one that is printed.
    void dateidialog()
    {
        m_job->dateiDialogPfad = QStringLiteral("/daten/Neu.lbl");
        auto rs = m_db->kunden();
        Lauf l;
        l.art = kArtEtikett;
        l.reportdatei.clear();
        laufen(*rs, l);
        QCOMPARE(m_job->projekt, QStringLiteral("/daten/Neu.lbl"));
        // One print for each of the five customers; labels have no extra print that opens the
        // page.
        QCOMPARE(m_job->namen().count(QStringLiteral("print")), 5);
    }

    // The export keys in their order; "Quiet" follows the file name, the subject and body
    // default only when mail is sent.
    void exportUndMail_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<bool>("mail");
        // The values stand in the order of the nine keys checked below, from the path to the mail
        // body.
        QTest::addColumn<QStringList>("werte");
        // With a file name "Quiet" is 1. No mail is sent, so subject and body stay empty, yet the
        // address is still handed over.
        QTest::newRow("Datei ohne Mail") << QStringLiteral("liste.pdf") << false
                                         << QStringList{QStringLiteral("/export/"), QStringLiteral("liste.pdf"), QStringLiteral("1"),
                                                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("a@b.de"), QString(),
                                                        QString(), QString()};
        // Without a file name "Quiet" is 0. Sending mail without a subject or body of its own
        // fills both with "Reportausgabe".
        QTest::newRow("ohne Datei mit Mail") << QString() << true
                                             << QStringList{QStringLiteral("/export/"), QString(), QStringLiteral("0"), QStringLiteral("1"),
                                                            QStringLiteral("0"), QStringLiteral("a@b.de"), QString(),
                                                            QStringLiteral("Reportausgabe"), QStringLiteral("Reportausgabe")};
    }
    void exportUndMail()
    {
        QFETCH(QString, datei);
        QFETCH(bool, mail);
        QFETCH(QStringList, werte);
        // Gives the "0" for Export.Mail.ShowDialog in both rows.
        gEmailAusgabemitDialog = false;
        // A reference to the global and not a copy, so the last check sees what the run has
        // emptied.
        ReportParameter& p = ReportAusgabeParameter;
        p.ExportFormat = QStringLiteral("PDF");
        p.ExportPfad = QStringLiteral("/export/");
        p.ExportDatei = datei;
        p.MailSenden = mail;
        p.MailAn = QStringLiteral("a@b.de");
        // Makes the very first key fail, while the remaining eight still have to be set.
        m_job->ergebnisseVorgeben(QStringLiteral("xSetParameter"), {-5});
        auto rs = m_db->kunden();
        Lauf l;
        l.ziel = Report::kZielDatei;
        laufen(*rs, l);
        QCOMPARE(m_job->optionsTexte.value(kOptExportformat), QStringLiteral("PDF"));
        QStringList schluessel, gesetzt;
        // Each entry holds the export format, the key and the value, in the order in which they
        // were set.
        for (const QStringList& x : m_job->parameter) {
            QCOMPARE(x[0], QStringLiteral("PDF"));
            schluessel << x[1];
            gesetzt << x[2];
        }
        QCOMPARE(schluessel, (QStringList{QStringLiteral("Export.Path"), QStringLiteral("Export.File"), QStringLiteral("Export.Quiet"),
                                          QStringLiteral("Export.SendAsMail"), QStringLiteral("Export.Mail.ShowDialog"),
                                          QStringLiteral("Export.Mail.TO"), QStringLiteral("Export.Mail.BCC"),
                                          QStringLiteral("Export.Mail.Subject"), QStringLiteral("Export.Mail.Body")}));
        QCOMPARE(gesetzt, werte);
        // A failing key is not an error of the run: all five records print.
        QCOMPARE(m_job->namen().count(QStringLiteral("printFields")), 5);
        QVERIFY(p.ExportPfad.isEmpty() && p.ExportDatei.isEmpty() && p.MailAn.isEmpty() && !p.MailSenden);
    }

    // Copies go to the printer only above 1, and back to 1 where the printer cannot.
    void kopien_data()
    {
        QTest::addColumn<int>("kopien");
        QTest::addColumn<int>("moeglich");
        QTest::addColumn<QStringList>("gesetzt");
        // The setting of option 13 is the same in all rows; only the calls for option 0 depend on
        // the number of copies. One copy needs none.
        QTest::newRow("eine") << 1 << 1 << QStringList{QStringLiteral("printSetOption(13, 1)")};
        QTest::newRow("drei") << 3 << 1 << QStringList{QStringLiteral("printSetOption(13, 1)"), QStringLiteral("printSetOption(0, 3)")};
        // The 3 is tried first; as the printer reports that it cannot make copies, a 1 follows to
        // take it back.
        QTest::newRow("drei, nicht möglich") << 3 << 0
                                             << QStringList{QStringLiteral("printSetOption(13, 1)"), QStringLiteral("printSetOption(0, 3)"),
                                                            QStringLiteral("printSetOption(0, 1)")};
    }
    void kopien()
    {
        QFETCH(int, kopien);
        QFETCH(int, moeglich);
        QFETCH(QStringList, gesetzt);
        ReportAusgabeParameter.Kopienzahl = qint16(kopien);
        m_job->optionen[kOptKopienMoeglich] = moeglich;
        auto rs = m_db->kunden();
        Lauf l;
        l.ziel = Report::kZielDrucker;
        laufen(*rs, l);
        QStringList texte;
        for (const QString& t : m_job->texte())
            if (t.startsWith(QLatin1String("printSetOption(")))
                texte << t;
        QCOMPARE(texte, gesetzt);
        // Output to the printer ends without a preview.
        QVERIFY(!m_job->namen().contains(QStringLiteral("previewDisplay")));
    }

    // Detail records on a Double link: the master's fields as variables, the detail rows as
    // fields, each master from a new page; a master without rows (its link is Null) gets the
    // table footer instead. The value 1,5 reaches the query as a number.
    void unterdatenDouble()
    {
        m_job->alleBenutzt = true;
        auto rs = m_db->kunden();
        Lauf l;
        l.nurMarkierte = true;
        // Customer 3, whose link value is Null, stands between two customers with items, so rows
        // carried over from Müller would show up under it.
        l.lesezeichen = m_db->lesezeichen(*rs, {1, 3, 2});
        // The parts are the link field of the master, the link field of the details, the order and
        // the query. The query renames its link field to Menge and ends with a semicolon, and the
        // link still has to work with both.
        l.unterdaten = QStringLiteral("Gewicht;Gewicht;PNr DESC;SELECT PNr, Gewicht AS Menge, Kunde FROM Posten;");
        laufen(*rs, l);
        // Definition pass: both starts, the master's fields as variables, the detail fields as fields.
        QVERIFY(m_job->texte().contains(QStringLiteral("defineVariable(Name, Name, %1)").arg(kTypText)));
        QVERIFY(m_job->texte().contains(QStringLiteral("defineField(PNr, 12345, %1)").arg(kTypZahl)));
        QStringList zeilen;
        // One line per output: the call, the master's name and, for a detail row, its number. The
        // name shows in detail rows too, because the master's fields are variables that stay set.
        for (const auto& a : m_job->ausgaben)
            zeilen << a.value(QString()) + QLatin1Char(' ') + a.value(QStringLiteral("Name")) + QLatin1Char(' ') +
                          (a.value(QString()) == QLatin1String("printFields") ? a.value(QStringLiteral("PNr")) : QString());
        // Müller's items come as 2 and 1 because of "PNr DESC". The first printFieldsEnd belongs
        // to the customer without items; the second closes the table after O'Brien, the last
        // master.
        QCOMPARE(zeilen, (QStringList{QStringLiteral("print Müller "), QStringLiteral("printFields Müller 2"),
                                      QStringLiteral("printFields Müller 1"), QStringLiteral("print  "), QStringLiteral("printFieldsEnd  "),
                                      QStringLiteral("print O'Brien "), QStringLiteral("printFields O'Brien 3"),
                                      QStringLiteral("printFieldsEnd O'Brien ")}));
    }

    // A text link: a quote in the value needs no doubling, a Null text compares with ''.
    void unterdatenText()
    {
        m_job->alleBenutzt = true;
        auto rs = m_db->kunden();
        Lauf l;
        l.nurMarkierte = true;
        l.lesezeichen = m_db->lesezeichen(*rs, {2, 3});
        // The third part is empty, so no order is asked for.
        l.unterdaten = QStringLiteral("Name;Kunde;;SELECT * FROM Posten");
        laufen(*rs, l);
        QStringList pnr;
        for (const auto& a : m_job->ausgaben)
            if (a.value(QString()) == QLatin1String("printFields"))
                pnr << a.value(QStringLiteral("PNr"));
        // O'Brien finds item 3 despite the quote in his name. Customer 3 has a Null name and finds
        // item 4, whose Kunde is the empty string.
        QCOMPARE(pnr, (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    }

    // A detail query that cannot be opened prints the master without rows, never the rows of
    // the master before.
    void unterdatenFehlerhaft()
    {
        m_job->alleBenutzt = true;
        auto rs = m_db->kunden();
        Lauf l;
        l.nurMarkierte = true;
        l.lesezeichen = m_db->lesezeichen(*rs, {1, 2});
        // Posten has no field of this name, so the detail query fails for each master.
        l.unterdaten = QStringLiteral("Gewicht;Gibtsnicht;;SELECT * FROM Posten");
        laufen(*rs, l);
        QCOMPARE(m_job->namen().count(QStringLiteral("printFields")), 0);
        // Both masters still print: a failing detail query does not end the run.
        QCOMPARE(m_job->namen().count(QStringLiteral("print")), 2);
    }
};

QTEST_MAIN(TestReportausgeben)
#include "tst_reportausgeben.moc"
