// The mask window's sub-tables on a small orders database: which rows a master record lists for
// links of every kind, the columns and totals, writing new, changed and emptied rows, deleting
// marked rows, a database error while writing, the keys, entry mode, and deleting the master
// record with its rows. Every change is checked in the file.
#include "Dao.h"
#include "DataControl.h"
#include "Element.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "Mh3dLabel.h"
#include "maskwindow/MaskenFormeln.h"
#include "maskwindow/MaskenUntertabelle.h"
#include "maskwindow/frmMaske.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// Kopf: the master records; Posten: their rows, linked by number, text, double and date;
// Rechnung refers to Kopf, so a master with an invoice cannot be deleted.
struct Bestelldatenbank {
    QTemporaryDir ordner;
    dao::DBEngine engine;
    QString pfad = ordner.filePath(QStringLiteral("Bestellungen.mdb"));

    Bestelldatenbank()
    {
        auto db = engine.Workspaces(0).CreateDatabase(pfad);
        const auto feld = [&](dao::TableDefPtr& td, const char* name, int typ, int groesse = 0, const char* regel = "") {
            auto f = td->CreateField(QString::fromUtf8(name), typ, groesse);
            if (typ == dao::dbText)
                f->SetAllowZeroLength(true);
            if (groesse < 0)
                f->SetAttributes(dao::dbAutoIncrField);
            if (*regel) {
                f->SetValidationRule(QString::fromUtf8(regel));
                f->SetValidationText(QStringLiteral("Die Menge muss größer als 0 sein."));
            }
            td->GetFields().Append(f);
        };
        auto kopf = db->CreateTableDef(QStringLiteral("Kopf"));
        feld(kopf, "Nr", dao::dbLong);
        feld(kopf, "Name", dao::dbText, 40);
        feld(kopf, "Code", dao::dbText, 20);
        feld(kopf, "Wert", dao::dbDouble);
        feld(kopf, "Tag", dao::dbDate);
        feld(kopf, "Zahl", dao::dbLong);
        auto ix = kopf->CreateIndex(QStringLiteral("PrimaryKey"));
        ix->SetPrimary(true);
        ix->GetFields().Append(ix->CreateField(QStringLiteral("Nr")));
        kopf->GetIndexes().Append(ix);
        db->GetTableDefs().Append(kopf);

        auto posten = db->CreateTableDef(QStringLiteral("Posten"));
        feld(posten, "PNr", dao::dbLong, -1);
        feld(posten, "KopfNr", dao::dbLong);
        feld(posten, "Code", dao::dbText, 20);
        feld(posten, "Wert", dao::dbDouble);
        feld(posten, "Tag", dao::dbDate);
        feld(posten, "Menge", dao::dbLong, 0, ">0");
        feld(posten, "Betrag", dao::dbCurrency);
        feld(posten, "Notiz", dao::dbText, 50);
        db->GetTableDefs().Append(posten);

        auto rechnung = db->CreateTableDef(QStringLiteral("Rechnung"));
        feld(rechnung, "RNr", dao::dbLong);
        feld(rechnung, "KopfNr", dao::dbLong);
        db->GetTableDefs().Append(rechnung);
        auto rel = db->CreateRelation(QStringLiteral("KopfRechnung"), QStringLiteral("Kopf"), QStringLiteral("Rechnung"));
        auto rf = rel->CreateField(QStringLiteral("Nr"));
        rf->SetForeignName(QStringLiteral("KopfNr"));
        rel->GetFields().Append(rf);
        db->GetRelations().Append(rel);

        for (const char* sql : {
                 "INSERT INTO Kopf VALUES (1, 'Adler', 'O''Brien', 1.5, #12/21/2024#, 7)",
                 "INSERT INTO Kopf (Nr, Name) VALUES (2, 'Berger')",
                 "INSERT INTO Kopf (Nr, Name) VALUES (3, 'Cordes')",
                 "INSERT INTO Rechnung VALUES (1, 1)",
                 "INSERT INTO Posten (KopfNr, Code, Wert, Tag, Menge, Betrag, Notiz) VALUES (1, 'O''Brien', 1.5, #12/21/2024#, 2, 10.5, 'a')",
                 "INSERT INTO Posten (KopfNr, Code, Wert, Tag, Menge, Betrag, Notiz) VALUES (1, 'O''Brien', 1.5, #12/21/2024#, 3, -4.25, 'b')",
                 "INSERT INTO Posten (KopfNr, Code, Wert, Tag, Menge, Betrag) VALUES (9, '', 2.5, #12/22/2024#, 4, 1)",
                 "INSERT INTO Posten (KopfNr, Code, Wert, Tag, Menge, Betrag) VALUES (9, 'OBrien', 15, #12/20/2024#, 5, 1)",
                 "INSERT INTO Posten (KopfNr, Menge, Betrag) VALUES (3, 11, 1)",
                 "INSERT INTO Posten (KopfNr, Menge, Betrag) VALUES (3, 12, 1)",
                 "INSERT INTO Posten (KopfNr, Menge, Betrag) VALUES (3, 13, 1)",
                 "INSERT INTO Posten (KopfNr, Menge, Betrag) VALUES (3, 14, 1)",
                 "INSERT INTO Posten (KopfNr, Menge, Betrag) VALUES (3, 15, 1)"})
            db->Execute(QString::fromUtf8(sql));
        gDatenbankPfad = pfad;
        gDatenbank = db;
        gArbeitsbereich = &engine.Workspaces(0);
    }
    ~Bestelldatenbank()
    {
        if (gDatenbank)
            gDatenbank->Close();
        gDatenbank.reset();
        gArbeitsbereich = nullptr;
    }

    // The rows of a query read by another connection, as "a|b;c|d" (Null as "<Null>").
    QString zeilen(const QString& sql) const
    {
        sqlite3* h = nullptr;
        sqlite3_open_v2(pfad.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) {
                QStringList zeile;
                for (int i = 0; i < sqlite3_column_count(s); ++i)
                    zeile << (sqlite3_column_type(s, i) == SQLITE_NULL
                                  ? QStringLiteral("<Null>")
                                  : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i))));
                out << zeile.join(QLatin1Char('|'));
            }
        else
            out << QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(s);
        sqlite3_close(h);
        return out.join(QLatin1Char(';'));
    }
    void ausfuehren(const QString& sql) const
    {
        sqlite3* h = nullptr;
        sqlite3_open(pfad.toUtf8().constData(), &h);
        sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
};

const QString kPostenSql = QStringLiteral("SELECT PNr, KopfNr, Code, Wert, Tag, Menge, Betrag, Notiz FROM Posten");

// A mask of Kopf with one sub-table of Posten; the parts 10 to 19 as given.
QString maske(const QString& feldHaupt, const QString& feldUnter, const QString& sortierung = QStringLiteral("PNr"),
              const QString& weitere = QString())
{
    return QStringLiteral("ZT-Maske: Kopf\r\nSQL: SELECT * FROM Kopf ORDER BY Nr\r\nFunktionsleisteAnzeige: 3\r\n"
                          "EingabeText: 0;Name;Name;1500;100;3000;300\r\n"
                          "EingabeTabelle: 0;;Posten|Die Posten;100;600;9000;3000;0;;") +
           feldHaupt + QLatin1Char(';') + feldUnter + QLatin1Char(';') + kPostenSql + QLatin1Char(';') + sortierung +
           QStringLiteral(";pnr/KOPFNR;600/700/1200;Posten;;;menge/BETRAG\r\n") + weitere;
}

// The values of one column of the rows the grid lists, joined by ";".
QString spalte(TDBGrid* g, int c)
{
    QStringList werte;
    const XArrayDB* a = g->Array();
    for (int z = a->LowerBound(1); z <= a->UpperBound(1); ++z)
        werte << g->columns()[c]->CellText(z);
    return werte.join(QLatin1Char(';'));
}

constexpr int kMenge = 5, kNotiz = 7, kKopfNr = 1;

void taste(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(ziel, k, m);
}

} // namespace

class TestUntertabelle : public QObject {
    Q_OBJECT
    std::unique_ptr<Bestelldatenbank> m_db;
    QPointer<frmMaske> m_fenster;

    frmMaske* oeffnen(const QString& text)
    {
        m_fenster = MaskeOeffnen(QString(), text);
        m_fenster->show();
        QApplication::setActiveWindow(m_fenster);
        m_fenster->Form_Activate();
        return m_fenster;
    }
    TDBGrid* grid(int n = 1) { return m_fenster->Untertabellen().Grid(n); }
    // Moves the master to the record with the number.
    void zuKopf(int nr)
    {
        auto rs = m_fenster->Recordset();
        auto klon = rs->Clone();
        klon->FindFirst(QStringLiteral("Nr = ") + QString::number(nr));
        QVERIFY(!klon->NoMatch());
        QVERIFY(m_fenster->Data1()->SetBookmark(klon->Bookmark()));
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        gFensterSchrift = QApplication::font();
        m_db = std::make_unique<Bestelldatenbank>();
        gDatenbankNurLesen = false;
    }
    void cleanup()
    {
        delete m_fenster;
        m_db.reset();
    }

    // Which rows a master record lists: the link value goes to the database as a value of its
    // type, so quotes, decimal commas and dates match exactly; Null numbers match nothing, a
    // Null text matches the empty text.
    void verknuepfungen_data()
    {
        QTest::addColumn<QString>("haupt");
        QTest::addColumn<QString>("unter");
        QTest::addColumn<int>("kopf");
        QTest::addColumn<QString>("mengen");
        QTest::newRow("Zahl") << "Nr" << "KopfNr" << 1 << "2;3";
        QTest::newRow("Text mit Apostroph") << "Code" << "Code" << 1 << "2;3";
        QTest::newRow("Double 1,5") << "Wert" << "Wert" << 1 << "2;3";
        QTest::newRow("Datum") << "Tag" << "Tag" << 1 << "2;3";
        QTest::newRow("Null als Zahl") << "Zahl" << "Menge" << 2 << "";
        QTest::newRow("Null als Double") << "Wert" << "Wert" << 2 << "";
        QTest::newRow("Null als Text") << "Code" << "Code" << 2 << "4";
        QTest::newRow("Feld mit Tabelle") << "Nr" << "Posten.KopfNr" << 3 << "11;12;13;14;15";
    }
    void verknuepfungen()
    {
        QFETCH(QString, haupt);
        QFETCH(QString, unter);
        QFETCH(int, kopf);
        QFETCH(QString, mengen);
        oeffnen(maske(haupt, unter));
        zuKopf(kopf);
        QCOMPARE(spalte(grid(), kMenge), mengen);
    }

    // Without a sort the rows still load (no ORDER BY without fields); a sort is applied.
    void sortierung()
    {
        oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr"), QString()));
        zuKopf(3);
        QCOMPARE(grid()->Array()->Count(1), 5);
        delete m_fenster;
        oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr"), QStringLiteral("Menge DESC")));
        zuKopf(3);
        QCOMPARE(spalte(grid(), kMenge), QStringLiteral("15;14;13;12;11"));
    }

    // Hidden and sum names ignore case, widths go by position; the counter is locked; totals in
    // the column's format; negative amounts red; the later report sub-table counts.
    void spaltenUndSummen()
    {
        const QString zweite = QStringLiteral("EingabeTabelle: 0;;Zwei;100;3700;9000;2000;0;;Nr;KopfNr;") + kPostenSql +
                               QStringLiteral(";PNr;;;;;1;\r\nEingabeTabelle: 0;;Drei;100;5800;9000;2000;0;;Nr;KopfNr;") +
                               kPostenSql + QStringLiteral(";PNr;;;;0;1;\r\n");
        frmMaske* f = oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr"), QStringLiteral("PNr"), zweite));
        MaskenUntertabellen& u = f->Untertabellen();
        QCOMPARE(u.Anzahl(), 3);
        QCOMPARE(u.ReportUntertabelle(), 3);
        QVERIFY(u.Eintrag(1).SofortBerechnen);
        QVERIFY(!u.Eintrag(3).SofortBerechnen);
        Columns& c = grid()->columns();
        QCOMPARE(c.Count(), 8);
        QVERIFY(!c[0]->Visible());
        QVERIFY(!c[1]->Visible());
        QVERIFY(c[2]->Visible());
        QCOMPARE(u.Eintrag(1).LetzteSpalte, 7);
        QCOMPARE(c[2]->Width(), 1200.0);
        QVERIFY(c[3]->Width() != 1200.0);
        QVERIFY(c[0]->Locked());
        QCOMPARE(c[kMenge]->Tag(), QStringLiteral("SUM"));
        QCOMPARE(c[6]->Tag(), QStringLiteral("SUM"));
        QVERIFY(c[3]->Tag().isEmpty());
        QVERIFY(c[6]->CellStyleCount() > 0 && c[kMenge]->CellStyleCount() > 0 && c[2]->CellStyleCount() == 0);
        QCOMPARE(grid()->Caption(), QStringLiteral("Posten"));

        zuKopf(1);
        QCOMPARE(c[kMenge]->FooterText(), QStringLiteral("5"));
        QCOMPARE(c[6]->FooterText(), QStringLiteral("6,25 €"));
        QCOMPARE(spalte(grid(), 6), QStringLiteral("10,50 €;-4,25 €"));
        QCOMPARE(u.Spaltensumme(1, QStringLiteral("betrag")).value_or(-1), 6.25);
        // A sub-table without sums still has its footer row; a master without rows totals 0.
        QVERIFY(u.Grid(2)->ColumnFooters());
        zuKopf(2);
        QCOMPARE(c[kMenge]->FooterText(), QStringLiteral("0"));
        QCOMPARE(u.Spaltensumme(1, QStringLiteral("Menge")).value_or(-1), 0.0);
        QVERIFY(!u.Spaltensumme(1, QStringLiteral("Gibtsnicht")));
        QVERIFY(!u.Spaltensumme(4, QStringLiteral("Menge")));

        // The red of a negative amount is drawn.
        zuKopf(1);
        const QImage bild = grid()->grab().toImage();
        int rot = 0;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x) {
                const QColor p = bild.pixelColor(x, y);
                rot += p.red() > 200 && p.green() < 60 && p.blue() < 60;
            }
        QVERIFY(rot > 10);
    }

    // A new row takes the master's link whatever was typed; typed numbers in German notation;
    // emptied cells are written as Null, unchanged cells are not written at all.
    void zeilenSchreiben()
    {
        oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(1);
        TDBGrid* g = grid();
        g->setFocus();
        QVERIFY(g->NeueZeileBeginnen());
        g->columns()[kKopfNr]->setValue(99);
        g->setCol(3);
        QTest::keyClicks(g, QStringLiteral("2,75"));
        g->setCol(kMenge);
        QTest::keyClicks(g, QStringLiteral("6"));
        g->setCol(4);
        QTest::keyClicks(g, QStringLiteral("26.12.2026"));
        QVERIFY(g->Update());
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT KopfNr, Wert, Menge, Tag FROM Posten WHERE Menge = 6")),
                 QStringLiteral("1|2.75|6|2026-12-26"));
        // The row shows its record as stored, counter and link included; the total follows.
        QCOMPARE(spalte(g, kKopfNr), QStringLiteral("1;1;1"));
        QVERIFY(!g->columns()[0]->CellText(2).isEmpty());
        QCOMPARE(g->columns()[kMenge]->FooterText(), QStringLiteral("11"));

        // Another program changes the note of the first row; the grid changes only the amount.
        m_db->ausfuehren(QStringLiteral("UPDATE Posten SET Notiz = 'fremd' WHERE Menge = 2"));
        QVERIFY(g->setBookmark(0));
        g->columns()[kMenge]->setValue(QStringLiteral("7"));
        g->columns()[2]->setValue(QString());
        QVERIFY(g->Update());
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Menge, Code, Notiz FROM Posten WHERE Notiz = 'fremd'")),
                 QStringLiteral("7|<Null>|fremd"));
    }

    // Marked rows 2 and 4 of 5 and Shift+Entf: No deletes nothing, Yes exactly those two.
    void markierteZeilenLoeschen()
    {
        oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(3);
        TDBGrid* g = grid();
        g->setFocus();
        g->selBookmarks().Add(g->RowBookmark(1));
        g->selBookmarks().Add(g->RowBookmark(3));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbNo, QStringLiteral("Markierte Datensätze: 2"));
            taste(g, Qt::Key_Delete, Qt::ShiftModifier);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QCOMPARE(skript.gezeigt().value(0).titel, QStringLiteral("Daten löschen / Posten"));
        }
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Menge FROM Posten WHERE KopfNr = 3 ORDER BY PNr")),
                 QStringLiteral("11;12;13;14;15"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Möchten Sie die markierten Datensätze löschen?"));
            taste(g, Qt::Key_Delete, Qt::ShiftModifier);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Menge FROM Posten WHERE KopfNr = 3 ORDER BY PNr")),
                 QStringLiteral("11;13;15"));
        QCOMPARE(spalte(g, kMenge), QStringLiteral("11;13;15"));
        QCOMPARE(g->columns()[kMenge]->FooterText(), QStringLiteral("39"));
        // Nothing marked: the key marks the current row; the next one deletes it after the
        // question. The row of another record is found by its own record, not its position.
        QVERIFY(g->setBookmark(1));
        taste(g, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(g->selBookmarks().Count(), 1);
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes, QStringLiteral("Markierte Datensätze: 1"));
            taste(g, Qt::Key_Delete, Qt::ControlModifier);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Menge FROM Posten WHERE KopfNr = 3 ORDER BY PNr")), QStringLiteral("11;15"));
        QVERIFY(g->setBookmark(1));
        g->columns()[kNotiz]->setValue(QStringLiteral("letzte"));
        QVERIFY(g->Update());
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Menge FROM Posten WHERE Notiz = 'letzte'")), QStringLiteral("15"));
    }

    // A rule the row breaks: the message, the row stays unsaved in the grid with the focus; the
    // corrected row is then written.
    void fehlerBeimSchreiben()
    {
        oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(1);
        TDBGrid* g = grid();
        g->setFocus();
        QVERIFY(g->NeueZeileBeginnen());
        g->columns()[kMenge]->setValue(QStringLiteral("-1"));
        g->columns()[kNotiz]->setValue(QStringLiteral("neu"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Ändern von Verknüpfungsdaten!\n\nFehler: "));
            QVERIFY(!g->Update());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QVERIFY(skript.gezeigt().value(0).text.contains(QStringLiteral("Die Menge muss größer als 0 sein.")));
        }
        QVERIFY(g->DataChanged());
        QCOMPARE(g->AddNewMode(), 2);
        QVERIFY(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));
        g->columns()[kMenge]->setValue(QStringLiteral("4"));
        QVERIFY(g->Update());
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT KopfNr, Menge FROM Posten WHERE Notiz = 'neu'")), QStringLiteral("1|4"));
        // The same with a changed row: the record is left as it was, the next edit works.
        QVERIFY(g->setBookmark(0));
        g->columns()[kMenge]->setValue(QStringLiteral("0"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Ändern von Verknüpfungsdaten!"));
            QVERIFY(!g->Update());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        g->setDataChanged(false);
        g->columns()[kNotiz]->setValue(QStringLiteral("geändert"));
        QVERIFY(g->Update());
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Menge, Notiz FROM Posten WHERE PNr = 1")), QStringLiteral("2|geändert"));
    }

    // Leaving the master with an unsaved row writes it first; a row that cannot be written keeps
    // the master where it is.
    void masterWechselSpeichertZeile()
    {
        frmMaske* f = oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(1);
        TDBGrid* g = grid();
        QVERIFY(g->setBookmark(1));
        g->columns()[kNotiz]->setValue(QStringLiteral("beim Wechsel"));
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Menge FROM Posten WHERE Notiz = 'beim Wechsel'")), QStringLiteral("3"));
        QCOMPARE(spalte(g, kMenge), QString());  // Berger has no rows
        zuKopf(1);
        QVERIFY(g->setBookmark(0));
        g->columns()[kMenge]->setValue(QStringLiteral("-5"));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Ändern von Verknüpfungsdaten!"));
            QVERIFY(!f->Data1()->MoveNext());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE((*f->Recordset())[QStringLiteral("Nr")].Value().toInt(), 1);
        QVERIFY(g->DataChanged());
    }

    // F6 copies the cell above, Enter in the last column of the untouched new row goes on to
    // the next element, Esc on an unchanged row closes the window.
    void tasten()
    {
        frmMaske* f = oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(3);
        TDBGrid* g = grid();
        g->setFocus();
        QVERIFY(g->setBookmark(1));
        g->setCol(kMenge);
        taste(g, Qt::Key_F6);
        QCOMPARE(g->columns()[kMenge]->Value().toInt(), 11);
        QVERIFY(g->Update());
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Menge FROM Posten WHERE KopfNr = 3 ORDER BY PNr")), QStringLiteral("11;11;13;14;15"));
        // The top row has none above it.
        QVERIFY(g->setBookmark(0));
        taste(g, Qt::Key_F6);
        QVERIFY(!g->DataChanged());

        g->MoveLast();
        g->MoveNext();
        QCOMPARE(g->AddNewMode(), 1);
        g->setCol(kNotiz);
        g->setFocus();
        taste(g, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != g && !g->isAncestorOf(QApplication::focusWidget()));

        QPointer<frmMaske> fenster = f;
        g->setFocus();
        QVERIFY(g->setBookmark(0));
        taste(g, Qt::Key_Escape);
        QTRY_VERIFY(!fenster || !fenster->isVisible());
    }

    // Another program stored a row since the sub-table read it: leaving the row by keys asks.
    // Abbrechen keeps the typed text in the row, Nein shows the stored row, Ja writes over it.
    void schreibkonflikt()
    {
        oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(1);
        TDBGrid* g = grid();
        const QString sql = QStringLiteral("SELECT Notiz FROM Posten WHERE KopfNr = 1 AND Menge = 2");
        for (int antwort : {int(vbCancel), int(vbNo), int(vbYes)}) {
            g->setFocus();
            QVERIFY(g->setBookmark(0));
            QVERIFY(g->setCol(kNotiz));
            const QString fremd = QStringLiteral("Fremd%1").arg(antwort);
            m_db->ausfuehren(QStringLiteral("UPDATE Posten SET Notiz = '%1' WHERE KopfNr = 1 AND Menge = 2").arg(fremd));
            taste(g, Qt::Key_F2);
            taste(g, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Meine"));
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), antwort, QStringLiteral("Der Datensatz wurde geändert, seit er gelesen wurde"));
            taste(g, Qt::Key_Down);
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
            QCOMPARE(m_db->zeilen(sql), antwort == vbYes ? QStringLiteral("Meine") : fremd);
            if (antwort == vbCancel) {
                QCOMPARE(g->Row(), 0);
                QCOMPARE(g->columns()[kNotiz]->Text(), QStringLiteral("Meine"));
                QVERIFY(g->DataChanged());
                taste(g, Qt::Key_Escape);
                QVERIFY(!g->DataChanged());
            } else if (antwort == vbNo) {
                QTRY_COMPARE(g->columns()[kNotiz]->CellText(g->LesezeichenVonPosition(0)), fremd);
                QVERIFY(!g->DataChanged());
            }
        }
    }

    // The first row of an empty sub-table, typed and committed by keys alone: Down, or Enter in
    // the last column, writes it with the master's link, updates the total and opens a new row.
    void ersteZeileMitTasten_data()
    {
        QTest::addColumn<bool>("mitEnter");
        QTest::newRow("Down") << false;
        QTest::newRow("Enter in der letzten Spalte") << true;
    }
    void ersteZeileMitTasten()
    {
        QFETCH(bool, mitEnter);
        oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(2);
        TDBGrid* g = grid();
        QCOMPARE(g->Array()->Count(1), 0);
        QPoint zelle;
        for (int y = 0; y < g->height() && zelle.isNull(); y += 2)
            for (int x = 0; x < g->width() && zelle.isNull(); x += 2)
                if (g->RowContaining(PixelZuTwips(y)) == 0 && g->ColContaining(PixelZuTwips(x)) == 2)
                    zelle = QPoint(x + 4, y + 4);
        QVERIFY(!zelle.isNull());
        QTest::mouseClick(g, Qt::LeftButton, {}, zelle);
        QCOMPARE(g->AddNewMode(), 1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A-0002"));
        g->setCol(kMenge);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        taste(g, Qt::Key_Tab);
        QCOMPARE(g->Col(), 6);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2,95"));
        if (mitEnter) {
            taste(g, Qt::Key_Tab);
            QCOMPARE(g->Col(), kNotiz);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("eilig"));
            taste(g, Qt::Key_Return);
        } else {
            taste(g, Qt::Key_Down);
        }
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT KopfNr, Code, Menge, Betrag FROM Posten WHERE Code = 'A-0002'")),
                 QStringLiteral("2|A-0002|3|29500"));  // currency in 1/10000
        QCOMPARE(g->Array()->Count(1), 1);
        QCOMPARE(g->columns()[kMenge]->FooterText(), QStringLiteral("3"));
        QCOMPARE(g->AddNewMode(), 1);
        QVERIFY(!g->DataChanged());
        QVERIFY(g->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == g);
    }

    // Entry mode locks the grids and reloads them when it ends; a locked mask changes no rows.
    void eingabemodusUndSperre()
    {
        frmMaske* f = oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(1);
        f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
        QVERIFY(!grid()->isEnabled());
        f->ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
        QVERIFY(grid()->isEnabled());
        QCOMPARE(spalte(grid(), kMenge), QStringLiteral("2;3"));
        delete m_fenster;
        frmMaske* gesperrt = oeffnen(QString(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr"))).replace(
            QStringLiteral("FunktionsleisteAnzeige: 3"), QStringLiteral("FunktionsleisteAnzeige: 3\r\nEditiersperre: 1")));
        QVERIFY(gesperrt->Editiersperre());
        QVERIFY(!grid()->AllowAddNew() && !grid()->AllowUpdate() && !grid()->AllowDelete());
    }

    // A computed field over the totals of two sub-tables follows a written or deleted row of the
    // first at once; the second computes only with the next record (its part 17 is "0").
    void formelnFolgenDenZeilen()
    {
        const QString weitere = QStringLiteral("EingabeTabelle: 0;;Zwei;100;3700;9000;2000;0;;Nr;KopfNr;") + kPostenSql +
                                QStringLiteral(";PNr;;;;0;;Menge\r\n"
                                               "AnzeigeText: 0;;Summe;5000;100;2000;300;;;;;;;;;;{@1/Menge}+{@2/Menge}*100\r\n");
        frmMaske* f = oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr"), QStringLiteral("PNr"), weitere));
        zuKopf(1);
        Mh3dLabel* summe = f->Formeln().Label(1);
        QVERIFY(summe);
        QCOMPARE(summe->Caption(), QStringLiteral("505"));
        TDBGrid* g = grid(1);
        QVERIFY(g->setBookmark(0));
        g->columns()[kMenge]->setValue(QStringLiteral("4"));
        QVERIFY(g->Update());
        QCOMPARE(summe->Caption(), QStringLiteral("507"));
        g->selBookmarks().Add(g->RowBookmark(1));
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbYes);
            g->setFocus();
            taste(g, Qt::Key_Delete, Qt::ShiftModifier);
        }
        QCOMPARE(summe->Caption(), QStringLiteral("504"));
        TDBGrid* zwei = grid(2);
        QVERIFY(zwei->setBookmark(0));
        zwei->columns()[kMenge]->setValue(QStringLiteral("9"));
        {
            // The first sub-table changed that Menge since the second one read it: the first
            // save says so, the second writes over it.
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Ändern von Verknüpfungsdaten!"));
            QVERIFY(!zwei->Update());
        }
        QVERIFY(zwei->Update());
        QCOMPARE(summe->Caption(), QStringLiteral("504"));
        zuKopf(2);
        zuKopf(1);
        QCOMPARE(summe->Caption(), QStringLiteral("909"));
    }

    // Reading the rows leaves the transaction levels as they were: inside a transaction of the
    // main window a written row goes back with it.
    void transaktionDesHauptfensters()
    {
        oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(1);
        QCOMPARE(gArbeitsbereich->TransactionLevel(), 0);
        gArbeitsbereich->BeginTrans();
        zuKopf(3);
        QCOMPARE(gArbeitsbereich->TransactionLevel(), 1);
        TDBGrid* g = grid();
        QVERIFY(g->setBookmark(0));
        g->columns()[kNotiz]->setValue(QStringLiteral("vorläufig"));
        QVERIFY(g->Update());
        zuKopf(1);
        QCOMPARE(gArbeitsbereich->TransactionLevel(), 1);
        gArbeitsbereich->Rollback();
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Count(*) FROM Posten WHERE Notiz = 'vorläufig'")), QStringLiteral("0"));
    }

    // Deleting the master deletes its rows; when the master cannot be deleted (an invoice refers
    // to it), its rows stay in the file.
    void masterLoeschen()
    {
        frmMaske* f = oeffnen(maske(QStringLiteral("Nr"), QStringLiteral("KopfNr")));
        zuKopf(1);
        {
            Antwortskript skript;
            skript.erwarte(QStringLiteral("MsgBox"), vbOK);
            f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Count(*) FROM Kopf WHERE Nr = 1")), QStringLiteral("1"));
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Menge FROM Posten WHERE KopfNr = 1 ORDER BY PNr")), QStringLiteral("2;3"));
        QCOMPARE(spalte(grid(), kMenge), QStringLiteral("2;3"));
        zuKopf(3);
        {
            Antwortskript skript;
            f->ActiveBar21_ToolClick(QString::fromUtf8("Löschen"));
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Count(*) FROM Kopf WHERE Nr = 3")), QStringLiteral("0"));
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Count(*) FROM Posten WHERE KopfNr = 3")), QStringLiteral("0"));
        QCOMPARE(m_db->zeilen(QStringLiteral("SELECT Count(*) FROM Posten")), QStringLiteral("4"));
    }
};

QTEST_MAIN(TestUntertabelle)
#include "tst_untertabelle.moc"
