// The data sheet on a copy of the demo database, reached as a user reaches it: the data centre
// lists the tables and the designed view Lagerbestand, a double click opens them.
#include "ActiveBar2.h"
#include "Dao.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Programmzustand.h"
#include "tableview/frmTabelle.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {
// Keys go to the visible line editor if a cell is being edited, otherwise to the grid itself.
QWidget* ziel(QWidget* grid)
{
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return grid;
}
void tippen(QWidget* grid, const QString& text)
{
    // ziel() is asked again for each character, because the first key may open an editor that has
    // to receive the rest. ASCII characters get a key code, 'm' for example Key_M; others such as
    // 'ü' are sent as Key_unknown and count by their text alone.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, ziel(grid), c.unicode() < 128 ? Qt::Key(QKeySequence(QString(c.toUpper()))[0].key()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}
// Reads the field from all the rows of the sheet's current record set, in its order and with its
// filter. Moving a clone leaves the sheet's own current row where it is.
QStringList feldLesen(frmTabelle* f, const char* feld)
{
    QStringList texte;
    auto rs = f->Recordset()->Clone();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        texte << (*rs)[QLatin1String(feld)].Value().toString();
    return texte;
}
// Searches by field name, as a column's position depends on the view; -1 means that the sheet has
// no such column.
int spalteVon(frmTabelle* f, const char* feld)
{
    for (int i = 0; i < f->Grid()->columns().Count(); ++i)
        if (f->Grid()->columns()[i]->DataField() == QLatin1String(feld))
            return i;
    return -1;
}
} // namespace

class TestDemoDatenblatt : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_ordner;
    // Shared by all tests of the class; the database opened from it is replaced for each test.
    dao::DBEngine m_engine;
    std::unique_ptr<frmMain> m_haupt;
    QString m_pfad;

    // Selects the first entry of the given kind whose text contains anzeige and double-clicks it.
    // The sheet opened is the one that was not there before; if none appears the search goes on,
    // and nullptr is returned at the end.
    frmTabelle* oeffnenUeberZentrale(const QString& art, const QString& anzeige)
    {
        frmZentrale* z = frmZentrale::Instanz();
        for (int i = 0; i < z->Zeilenanzahl(); ++i) {
            if (z->Art(i) == art && z->Anzeige(i).contains(anzeige)) {
                z->setAktuelleZeile(i);
                // Remembered before the double click, as sheets opened earlier in the same test
                // would otherwise be found instead of the new one.
                const auto vorher = m_haupt->MDIBereich()->findChildren<frmTabelle*>();
                emit z->Grid()->DblClick();
                for (frmTabelle* f : m_haupt->MDIBereich()->findChildren<frmTabelle*>())
                    if (!vorher.contains(f))
                        return f;
            }
        }
        return nullptr;
    }

private slots:
    // Gives every test its own copy of the demo folder, so changes made by one test cannot reach
    // the next. The order counts: the database is open before the main window is created, and the
    // data centre is loaded before its list is filled.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_ordner = std::make_unique<QTemporaryDir>();
        const QDir demo(QStringLiteral(DATORA_TEST_BINARY_DIR "/bin/Demo"));
        // The .TSK files are needed as well as the database: they define views such as
        // Lagerbestand.
        for (const QString& name : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), m_ordner->filePath(name)));
        m_pfad = m_ordner->filePath(QStringLiteral("Datora-Demo.mdb"));
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(m_pfad);
        gDatenbankPfad = m_pfad;
        m_haupt = std::make_unique<frmMain>();
        m_haupt->show();
        QVERIFY(frmZentrale::Laden());
        frmZentrale::Instanz()->ListenRefresh();
    }
    // Takes down in reverse order: the sheets, the main window, the database and last the folder,
    // so that nothing still uses what has gone.
    void cleanup()
    {
        for (QMdiSubWindow* s : m_haupt->MDIBereich()->subWindowList())
            delete s;
        m_haupt.reset();
        // A test that failed halfway may have left no database behind, so the pointer is checked.
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
        m_ordner.reset();
    }

    // Returns the first field of the first row as a number; the query must yield a row. Although
    // it is a private slot, Qt Test does not run it as a test, because it takes a parameter.
    long long zahl(const QString& sql)
    {
        auto rs = gDatenbank->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->GetFields()[0].Value().toLongLong();
    }

    // Compares the designed view with its definition, then changes a stock and follows it from the
    // cell through the footer into the file.
    void entworfeneAnsichtLagerbestand()
    {
        frmTabelle* f = oeffnenUeberZentrale(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Lagerbestand"));
        QVERIFY(f);
        TDBGrid* g = f->Grid();
        QCOMPARE(f->windowTitle(), QStringLiteral("Lagerbestand"));
        QCOMPARE(g->Caption(), QStringLiteral("Artikel und Bestand"));
        QCOMPARE(g->columns().Count(), 6);
        QCOMPARE(g->columns()[0]->Caption(), QStringLiteral("Art.-Nr."));
        QVERIFY(g->columns()[0]->Locked());
        QVERIFY(!g->columns()[1]->Locked());
        QVERIFY(g->columns()[5]->Locked());
        QVERIFY(g->ColumnFooters());
        // The expected totals are calculated from the table, so the check does not depend on the
        // figures in the demo data.
        const long long bestand = zahl(QStringLiteral("SELECT Sum(Bestand) FROM Artikel"));
        QCOMPARE(g->columns()[4]->FooterText(), QLocale().toString(bestand));
        QCOMPARE(g->columns()[5]->FooterText(), QLocale().toString(zahl(QStringLiteral("SELECT Sum(Mindestbestand) FROM Artikel"))));
        QCOMPARE(g->Styles(QStringLiteral("OddRow")).BackColor(), quint32(15132390));
        QCOMPARE(g->Styles(QStringLiteral("Footing")).ForeColor(), quint32(8388608));
        // A changed stock updates its total and the file.
        g->setBookmark(g->LesezeichenVonPosition(0));
        const QString nummer = g->columns()[0]->CellText(g->Bookmark());
        // Read before typing, since the new total is derived from it: with a total of 500 and an
        // old stock of 40 the footer must show 500 - 40 + 13 = 473.
        const long long alt = g->columns()[4]->CellValue(g->Bookmark()).toLongLong();
        g->setCol(4);
        tippen(g, QStringLiteral("13"));
        // Writes the edited row; only then can the change be found in the total and in the file.
        QVERIFY(g->Update());
        QCOMPARE(g->columns()[4]->FooterText(), QLocale().toString(bestand - alt + 13));
        // Closing and opening again makes sure that the 13 comes from the file and not from the
        // state of the first connection.
        gDatenbank->Close();
        auto db = m_engine.Workspaces(0).OpenDatabase(m_pfad);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Bestand FROM Artikel WHERE ArtikelNr = '%1'").arg(nummer));
        QCOMPARE(rs->GetFields()[0].Value().toInt(), 13);
        db->Close();
        // Puts an open database back into the global, which cleanup() closes.
        gDatenbank = m_engine.Workspaces(0).OpenDatabase(m_pfad);
    }

    // A view of its own beside the demo database, listed by the data centre.
    void ansichtAnlegen(const QString& name, const QString& sql, const QStringList& spalten)
    {
        // The file name starts with that of the database: the view Umsatz is stored as
        // "Datora-Demo_DATORA_Umsatz.TSK".
        QFile datei(m_ordner->filePath(QStringLiteral("Datora-Demo_DATORA_%1.TSK").arg(name)));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        // Both texts are passed to one arg() call, which fills them in together, so a "%1" inside
        // the SQL would not be replaced by mistake.
        QString text = QStringLiteral("ZT-Tabelle: %1\r\nTabellenTitel: %1\r\nFunktionsleisteAnzeige: 3\r\nVideoleisteAnzeige: 1\r\n"
                                      "FensterMitStatuszeile: 0\r\nEditiersperre: 0\r\nSQL: %2\r\n").arg(name, sql);
        // Field name and heading are the same here: for Ort the line reads "Spalte:
        // ;Ort;Ort;1400;0;0;;;0".
        for (const QString& feld : spalten)
            text += QStringLiteral("Spalte: ;%1;%1;1400;0;0;;;0\r\n").arg(feld);
        datei.write(text.toLatin1());
        // Closed before the refresh, so that the definition is completely on disk when the data
        // centre reads it.
        datei.close();
        frmZentrale::Instanz()->ListenRefresh();
    }

    // Orders with their customers, a usual one-to-many view: new records, deleting and the
    // cells of both tables work from the keyboard and the toolbar.
    void ansichtUeberBestellungenUndKunden()
    {
        ansichtAnlegen(QStringLiteral("Bestellkunden"),
                       QStringLiteral("SELECT Bestellungen.BestellNr, Bestellungen.KundenNr, Bestellungen.Bestelldatum, Kunden.Nachname, Kunden.Ort "
                                      "FROM Bestellungen INNER JOIN Kunden ON Bestellungen.KundenNr = Kunden.KundenNr ORDER BY Bestellungen.BestellNr"),
                       {QStringLiteral("BestellNr"), QStringLiteral("KundenNr"), QStringLiteral("Bestelldatum"), QStringLiteral("Nachname"), QStringLiteral("Ort")});
        frmTabelle* f = oeffnenUeberZentrale(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Bestellkunden"));
        QVERIFY(f);
        TDBGrid* g = f->Grid();
        // A join of two tables still counts as writable, so the tools for new and deleted records
        // are visible.
        QVERIFY(!f->NurLesen());
        QVERIFY(f->Werkzeug(QStringLiteral("Neu"))->visible());
        QVERIFY(f->Werkzeug(QString::fromUtf8("Löschen"))->visible());
        QVERIFY(g->AllowUpdate());
        QVERIFY(g->columns()[0]->Locked());   // the counter
        QVERIFY(!g->columns()[4]->Locked());  // the customer's Ort

        // The customer's Ort, typed into the first order's row, is the customer's.
        g->setBookmark(g->LesezeichenVonPosition(0));
        // The customer shown in the first order, noted to check later that exactly this record was
        // changed.
        const long long kunde = g->columns()[1]->CellValue(g->Bookmark()).toLongLong();
        g->setCol(4);
        tippen(g, QStringLiteral("Husum"));
        // Moving to another row is what saves the edited one; there is no explicit Update() here.
        QTest::keyClick(ziel(g), Qt::Key_Down);
        // One match means that the town was written to a single customer, and the next line shows
        // that it is the one of this order.
        QCOMPARE(zahl(QStringLiteral("SELECT Count(*) FROM Kunden WHERE Ort = 'Husum'")), 1LL);
        QCOMPARE(zahl(QStringLiteral("SELECT KundenNr FROM Kunden WHERE Ort = 'Husum'")), kunde);
        QCOMPARE(g->columns()[4]->CellText(g->LesezeichenVonPosition(0)), QStringLiteral("Husum"));

        // A new order through the toolbar: its customer's name appears with it.
        const long long bestellungen = zahl(QStringLiteral("SELECT Count(*) FROM Bestellungen"));
        // The tool works as a switch: the first click starts the input of a new record, the second
        // one below saves it and leaves the input mode.
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QVERIFY(f->Eingabemodus());
        // KundenNr and Bestelldatum are typed, while BestellNr is the locked counter and fills
        // itself.
        g->setCol(1);
        tippen(g, QString::number(kunde));
        g->setCol(2);
        tippen(g, QStringLiteral("01.02.2026"));
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QVERIFY(!f->Eingabemodus());
        QCOMPARE(zahl(QStringLiteral("SELECT Count(*) FROM Bestellungen")), bestellungen + 1);
        // The counter rises, so the highest number belongs to the order just added.
        const long long neu = zahl(QStringLiteral("SELECT Max(BestellNr) FROM Bestellungen"));
        QCOMPARE(zahl(QStringLiteral("SELECT KundenNr FROM Bestellungen WHERE BestellNr = %1").arg(neu)), kunde);
        // The customer's town was not typed. It comes from the join once KundenNr is stored, and
        // carries the value changed above.
        QCOMPARE(f->Recordset()->GetFields()["Ort"].Value().toString(), QStringLiteral("Husum"));

        // Löschen deletes the order, not its customer.
        const long long kunden = zahl(QStringLiteral("SELECT Count(*) FROM Kunden"));
        // The new order is still the current record, so it is the one deleted and the count
        // returns to its earlier value.
        f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
        QCOMPARE(zahl(QStringLiteral("SELECT Count(*) FROM Bestellungen")), bestellungen);
        QCOMPARE(zahl(QStringLiteral("SELECT Count(*) FROM Bestellungen WHERE BestellNr = %1").arg(neu)), 0LL);
        QCOMPARE(zahl(QStringLiteral("SELECT Count(*) FROM Kunden")), kunden);
    }

    // A view that cannot write its rows back says why in the status line.
    void nurLesendeAnsichtSagtWarum()
    {
        // Grouped rows stand for several orders each, so there is no single record to which a
        // change could be written.
        ansichtAnlegen(QStringLiteral("Umsatz"), QStringLiteral("SELECT KundenNr, Count(*) AS Anzahl FROM Bestellungen GROUP BY KundenNr"),
                       {QStringLiteral("KundenNr"), QStringLiteral("Anzahl")});
        frmTabelle* f = oeffnenUeberZentrale(QStringLiteral("Benutzer-Tabelle"), QStringLiteral("Umsatz"));
        QVERIFY(f);
        QVERIFY(f->NurLesen());
        QVERIFY(!f->Werkzeug(QStringLiteral("Neu"))->visible());
        // Entering a column brings up its help text, to which the reason for the lock is added.
        f->Grid()->setCol(1);
        // The status text may arrive later, so it is polled until the time runs out; on failure
        // the text found is printed.
        QTRY_VERIFY2(m_haupt->Hilfe().contains(QStringLiteral("fasst Datensätze zusammen")), qPrintable(m_haupt->Hilfe()));
        QVERIFY(m_haupt->Hilfe().startsWith(QStringLiteral("Anzeige Spalte: Anzahl")));
    }

    // Follows one sheet through adding, filtering and sorting; the later counts build on the
    // customer added at the start.
    void standardansichtFilterUndSortierung()
    {
        frmTabelle* f = oeffnenUeberZentrale(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden"));
        QVERIFY(f);
        TDBGrid* g = f->Grid();
        QCOMPARE(f->windowTitle(), QStringLiteral("Standard-Tabelle Kunden"));
        // Counted before the new customer is added, so the expected numbers below are these plus
        // one.
        const long long muellers = zahl(QString::fromUtf8("SELECT Count(*) FROM Kunden WHERE Nachname = 'Müller'"));
        const long long alle = zahl(QStringLiteral("SELECT Count(*) FROM Kunden"));
        // Without a Müller in the data the filter checks would prove little.
        QVERIFY(muellers > 0);
        // A new customer written in capitals, saved through the toolbar.
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        g->setCol(spalteVon(f, "Nachname"));
        tippen(g, QString::fromUtf8("MÜLLER"));
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QVERIFY(!f->Eingabemodus());
        QCOMPARE(f->Recordset()->RecordCount(), alle + 1);

        g->setCol(spalteVon(f, "Nachname"));
        // From here on typing goes into the filter row and not into a record.
        g->setFilterActive(true);
        tippen(g, QString::fromUtf8("Mü*"));
        // The pattern must find the Müllers and the new MÜLLER, so case does not matter for the
        // umlaut either. The filter takes effect with a delay, hence the repeated comparison.
        QTRY_COMPARE(feldLesen(f, "Nachname").size(), int(muellers + 1));
        QVERIFY(feldLesen(f, "Nachname").contains(QString::fromUtf8("MÜLLER")));
        // The list comparison here does distinguish case, so the added MÜLLER is not counted.
        QCOMPARE(feldLesen(f, "Nachname").count(QString::fromUtf8("Müller")), int(muellers));
        // Selecting all and deleting empties the filter cell, which must bring back every customer
        // including the new one.
        QTest::keyClick(ziel(g), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ziel(g), Qt::Key_Backspace);
        QTRY_COMPARE(feldLesen(f, "Nachname").size(), int(alle + 1));

        // In German order an umlaut sorts with its letter: the first letters never go back.
        auto ersteBuchstaben = [&] {
            // Splits the first letter into base letter and accent and keeps the base: Adler,
            // Ärger, Zorn give "AAZ". An empty name adds nothing.
            QString folge;
            for (const QString& n : feldLesen(f, "Nachname"))
                folge += n.left(1).normalized(QString::NormalizationForm_D).left(1).toUpper();
            return folge;
        };
        // The first click on the heading sorts upwards and the second one downwards.
        emit g->HeadClick(spalteVon(f, "Nachname"));
        QString auf = ersteBuchstaben();
        QVERIFY(std::is_sorted(auf.begin(), auf.end()));
        emit g->HeadClick(spalteVon(f, "Nachname"));
        QString ab = ersteBuchstaben();
        // Read backwards, a descending sequence must be ascending; equal letters are allowed in
        // both directions.
        QVERIFY(std::is_sorted(ab.rbegin(), ab.rend()));
    }
};

QTEST_MAIN(TestDemoDatenblatt)
#include "tst_demo_datenblatt.moc"
