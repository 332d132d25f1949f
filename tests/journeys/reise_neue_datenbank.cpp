// Journey: a new database through Datei > Neu and the real file dialog, a new table with five
// field types (Text, Long, Datum/Zeit, Währung, Boolean) and an index through the structure
// generator and the structure editor, ten records typed in the data sheet, Datei >
// Komprimieren, Datei > Schließen and the database opened again from the recently used list.
// The data sheet shows the ten records after all this; the file holds them, the field types
// and the index.
#include "Fahrer.h"

#include "structure/frmTabellenStruktur.h"
#include "tableview/frmTabelle.h"

#include <QPushButton>

namespace {
// The fields as the user gives them: the name, the letters typed in the type list of the cell
// (it searches onwards from the type shown, Text for a new field; '|' is a pause, after which a
// letter starts a new search), the type it then shows.
struct Feld {
    QString name, tasten, typ;
    int dbTyp;
};
const QList<Feld> kFelder = {
    {QStringLiteral("Name"), QStringLiteral("T"), QStringLiteral("Text"), 10},
    {QStringLiteral("Nummer"), QStringLiteral("I|L"), QStringLiteral("Long"), 4}, // after Text, "L" finds "Long Binary"
    {QStringLiteral("Geboren"), QStringLiteral("Da"), QStringLiteral("Datum/Zeit"), 8},
    {QStringLiteral("Betrag"), QStringLiteral("W"), QStringLiteral("Währung"), 5},
    {QStringLiteral("Aktiv"), QStringLiteral("B"), QStringLiteral("Boolean"), 1},
};

// The ten records: name, number, date, amount, yes/no.
struct Satz {
    QString name, nummer, datum, betrag;
    bool aktiv;
};
QList<Satz> saetze()
{
    QList<Satz> s;
    const QStringList namen = {QStringLiteral("Müller"), QStringLiteral("Schäfer"), QStringLiteral("Weiß"), QStringLiteral("Öztürk"),
                               QStringLiteral("Bauer"),  QStringLiteral("Koch"),    QStringLiteral("Groß"), QStringLiteral("Lange"),
                               QStringLiteral("Jäger"),  QStringLiteral("Fuchs")};
    for (int i = 0; i < 10; ++i)
        s << Satz{namen[i], QString::number(100 + i * 7), QStringLiteral("%1.%2.19%3").arg(i + 1, 2, 10, QLatin1Char('0')).arg(i + 2, 2, 10, QLatin1Char('0')).arg(70 + i),
                  QStringLiteral("%1,%2").arg(i * 13 + 1).arg(i * 11 % 100, 2, 10, QLatin1Char('0')), i % 2 == 0};
    return s;
}
} // namespace

class ReiseNeueDatenbank : public QObject {
    Q_OBJECT

    static QString lage(reise::Fahrer& f)
    {
        return f.gezeigt().join(QStringLiteral(" | ")) + QStringLiteral(" // ") + f.unerwartet().join(QStringLiteral(" | ")) + QStringLiteral(" // ")
               + (QApplication::activeModalWidget() ? QString::fromLatin1(QApplication::activeModalWidget()->metaObject()->className()) : QString());
    }

    // The structure editor of a new table: the name, five fields each with its type chosen in
    // the type list by its first letters, then an index on Name through "Index hinzufügen".
    static void tabelleAnlegen(reise::Fahrer& f, QWidget* w)
    {
        auto* editor = qobject_cast<frmTabellenStruktur*>(w);
        QVERIFY(editor);
        TDBGrid* felder = f.finde<TDBGrid>(QStringLiteral("TDBGrid1_0"), w);
        QVERIFY(felder);
        QVERIFY(f.warte([&] { return editor->Text1_0->hasFocus(); }));
        f.tippe(QStringLiteral("Adressen"));
        f.taste(Qt::Key_Return); // the name is taken, the first field row begins
        QVERIFY(f.warte([&] { return felder->AddNewMode() == 2; }));
        for (int i = 0; i < kFelder.size(); ++i) {
            if (i > 0) {
                f.taste(Qt::Key_F9); // saves the row of the field before
                f.taste(Qt::Key_F9); // and begins the next
                QVERIFY2(felder->AddNewMode() == 2, qPrintable(lage(f)));
            }
            QCOMPARE(felder->Col(), int(frmTabellenStruktur::spName));
            f.taste(Qt::Key_A, Qt::ControlModifier);
            f.tippe(kFelder[i].name);
            f.taste(Qt::Key_Tab);
            QCOMPARE(felder->Col(), int(frmTabellenStruktur::spTyp));
            f.taste(Qt::Key_F2); // opens the type list of the cell
            for (const QString& suche : kFelder[i].tasten.split(QLatin1Char('|'))) {
                f.tippe(suche);
                QTest::qWait(QApplication::keyboardInputInterval() + 100);
            }
            f.taste(Qt::Key_Tab);
            QCOMPARE(reise::Fahrer::zeigt(felder, frmTabellenStruktur::spTyp, i), kFelder[i].typ);
        }
        f.taste(Qt::Key_F9); // saves the last field
        QVERIFY2(!felder->DataChanged(), qPrintable(lage(f)));
        QCOMPARE(felder->Array()->Count(1), 5);

        // The index on Name, ascending, with duplicates allowed.
        bool gesehen = false;
        f.erwarteFenster(QStringLiteral("frmIndexNeu"), [&](QWidget* x) {
            gesehen = true;
            QLineEdit* name = f.neben<QLineEdit>(QStringLiteral("Name"), x);
            QVERIFY(name);
            f.eintippen(name, QStringLiteral("NachName"));
            QListWidget* liste = x->findChild<QListWidget*>();
            QVERIFY(f.klickeEintrag(liste, QStringLiteral("Name")));
            f.taste(Qt::Key_Return);
            QCOMPARE(f.neben<QLineEdit>(QStringLiteral("Indexaufbau"), x)->text(), QStringLiteral("+Name"));
            QVERIFY(f.klicke(QStringLiteral("OK"), x));
        });
        QPushButton* indexNeu = f.finde<QPushButton>(QStringLiteral("Command1_3"), w); // "Neu" beside the indexes
        QVERIFY(indexNeu && indexNeu->isEnabled());
        f.klicke(indexNeu);
        QVERIFY(f.warte([&] { return gesehen && QApplication::activeModalWidget() == w; }));
        TDBGrid* indizes = f.finde<TDBGrid>(QStringLiteral("TDBGrid1_1"), w);
        QCOMPARE(reise::Fahrer::zeigt(indizes, 0, 0), QStringLiteral("NachName"));
        QVERIFY(f.klicke(QStringLiteral("Schließen"), w));
    }

private slots:
    void neueDatenbank()
    {
        reise::Fahrer f;
        QVERIFY(f.startenMitDemo());
        const QString datei = f.pfad(QStringLiteral("Adressbuch.mdb"));

        // Datei > Neu: the name typed in the file dialog; the program opens the new database.
        f.erwarteDateidialog(QStringLiteral("Access 7.0/8.0"), datei);
        QVERIFY(f.menue(QStringLiteral("Datei"), QStringLiteral("Neu")));
        QVERIFY2(f.warte([&] { return gDatenbankPfad == datei && !QApplication::activeModalWidget(); }), qPrintable(lage(f)));
        QVERIFY(QFile::exists(datei));

        // Bearbeiten > Struktur-Generator, "Neu" on the (still empty) tables.
        bool generator = false;
        f.erwarteFenster(QStringLiteral("frmStruktur"), [&](QWidget* g) {
            generator = true;
            TDBGrid* objekte = f.finde<TDBGrid>(QStringLiteral("TDBGrid1"), g);
            QCOMPARE(reise::Fahrer::zeigt(objekte, 1, 0), QStringLiteral("<noch keine Tabelle vorhanden>"));
            f.klickeZelle(objekte, 1, 0);
            f.erwarteFenster(QStringLiteral("frmTabellenStruktur"), [&](QWidget* w) { tabelleAnlegen(f, w); });
            QVERIFY(f.klicke(QStringLiteral("Neu"), g));
            QVERIFY(f.warte([&] { return QApplication::activeModalWidget() == g; }));
            QCOMPARE(reise::Fahrer::zeigt(objekte, 1, 0), QStringLiteral("Adressen"));
            QVERIFY(f.klicke(QStringLiteral("Schließen"), g));
        });
        QVERIFY(f.menue(QStringLiteral("Bearbeiten"), QStringLiteral("Struktur-Generator")));
        QVERIFY2(f.warte([&] { return generator && !QApplication::activeModalWidget(); }), qPrintable(lage(f)));
        QCOMPARE(reise::ausDatei(datei, QStringLiteral("SELECT name, type FROM \"datora.fields\" WHERE tbl = 'Adressen' ORDER BY position")).size(), 5);

        // The table from the data centre in the data sheet; ten records typed by keys.
        QVERIFY(f.warte([&] { return f.zentraleOeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Adressen")); }));
        frmTabelle* blatt = nullptr;
        QVERIFY(f.warte([&] { return (blatt = f.fenster<frmTabelle>()) != nullptr; }));
        TDBGrid* g = blatt->Grid();
        QVERIFY(f.warte([&] { return g->VisibleRows() > 0; }));
        const QList<Satz> liste = saetze();
        f.klickeZelle(g, reise::Fahrer::spalte(g, QStringLiteral("Name")), 0);
        int gespeichert = 0;
        for (const Satz& s : liste) {
            f.tippe(s.name);
            f.taste(Qt::Key_Tab);
            f.tippe(s.nummer);
            f.taste(Qt::Key_Tab);
            // Tab went on to the next cell each time: the name stands alone in its cell.
            QCOMPARE(reise::Fahrer::zeigt(g, 0, gespeichert), s.name);
            f.tippe(s.datum);
            f.taste(Qt::Key_Tab);
            f.tippe(s.betrag);
            f.taste(Qt::Key_Tab);
            if (s.aktiv)
                f.taste(Qt::Key_Space);
            // The record is saved by the tool "Speichern" of the data sheet; the user then clicks
            // into the new row.
            QVERIFY(f.klickeWerkzeug(QStringLiteral("Speichert den neuen Datensatz"), blatt));
            ++gespeichert;
            QCOMPARE(reise::wertAusDatei(datei, QStringLiteral("SELECT count(*) FROM Adressen")), QString::number(gespeichert));
            f.klickeZelle(g, 0, gespeichert);
        }
        QVERIFY2(f.warte([&] { return reise::wertAusDatei(datei, QStringLiteral("SELECT count(*) FROM Adressen")) == QLatin1String("10"); }),
                 qPrintable(lage(f) + reise::wertAusDatei(datei, QStringLiteral("SELECT count(*) FROM Adressen"))));

        // Datei > Komprimieren, then Datei > Schließen, then the database again from the list.
        f.erwarteMeldung(QStringLiteral("jetzt komprimieren?"), QMessageBox::Yes);
        f.erwarteMeldung(QStringLiteral("Sollen alle Fenster jetzt geschlossen werden?"), QMessageBox::Yes); // the data sheet
        f.erwarteMeldung(QStringLiteral("Das Komprimieren wurde erfolgreich beendet!"));
        QVERIFY(f.menue(QStringLiteral("Datei"), QStringLiteral("Komprimieren")));
        QVERIFY2(f.warte([&] { return f.alleErwartetenGekommen() && gDatenbank; }, 15000), qPrintable(lage(f)));
        QVERIFY(f.menue(QStringLiteral("Datei"), QStringLiteral("Schließen")));
        QVERIFY(f.warte([&] { return !gDatenbank; }));
        QVERIFY(f.menue(QStringLiteral("Datei"), QStringLiteral("1. ") + QDir::toNativeSeparators(datei)));
        QVERIFY2(f.warte([&] { return gDatenbank && gDatenbankPfad == datei; }), qPrintable(lage(f)));

        // The data centre lists the table; the data sheet shows the ten records as typed.
        QVERIFY(f.warte([&] { return f.zentraleOeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Adressen")); }));
        QVERIFY(f.warte([&] { return (blatt = f.fenster<frmTabelle>()) != nullptr; }));
        g = blatt->Grid();
        QVERIFY(f.warte([&] { return g->VisibleRows() >= 10; }));
        const int spName = reise::Fahrer::spalte(g, QStringLiteral("Name"));
        for (const Satz& s : liste) {
            const int z = reise::Fahrer::zeileMit(g, spName, s.name);
            QVERIFY2(z >= 0, qPrintable(s.name));
            QCOMPARE(reise::Fahrer::zeigt(g, reise::Fahrer::spalte(g, QStringLiteral("Nummer")), z), s.nummer);
            QCOMPARE(reise::Fahrer::zeigt(g, reise::Fahrer::spalte(g, QStringLiteral("Geboren")), z), s.datum);
            QVERIFY2(reise::Fahrer::zeigt(g, reise::Fahrer::spalte(g, QStringLiteral("Betrag")), z).startsWith(s.betrag),
                     qPrintable(reise::Fahrer::zeigt(g, reise::Fahrer::spalte(g, QStringLiteral("Betrag")), z)));
        }

        // The file: ten records, five field types, the index.
        QStringList erwartet;
        for (const Satz& s : liste)
            // The file keeps a date as ISO text, an amount in ten-thousandths, Ja as -1 (a box never
            // ticked stays empty, as it has no default value).
            erwartet << QStringList{s.name, s.nummer, QDate::fromString(s.datum, QStringLiteral("dd.MM.yyyy")).toString(Qt::ISODate),
                                    QString::number(qRound64(QLocale().toDouble(s.betrag) * 10000)), s.aktiv ? QStringLiteral("-1") : QStringLiteral("0")}
                            .join(QLatin1Char('|'));
        QStringList imFile;
        for (const auto& z : reise::ausDatei(datei, QStringLiteral("SELECT Name, Nummer, Geboren, Betrag, ifnull(Aktiv, 0) FROM Adressen ORDER BY rowid")))
            imFile << z.join(QLatin1Char('|'));
        QCOMPARE(imFile, erwartet);
        QStringList typen;
        for (const auto& z : reise::ausDatei(datei, QStringLiteral("SELECT name, type FROM \"datora.fields\" WHERE tbl = 'Adressen' ORDER BY position")))
            typen << z.join(QLatin1Char('='));
        QStringList erwarteteTypen;
        for (const Feld& feld : kFelder)
            erwarteteTypen << feld.name + QLatin1Char('=') + QString::number(feld.dbTyp);
        QCOMPARE(typen, erwarteteTypen);
        QCOMPARE(reise::ausDatei(datei, QStringLiteral("SELECT name, fields FROM \"datora.indexes\" WHERE tbl = 'Adressen'")),
                 (QList<reise::Zeile>{{QStringLiteral("NachName"), QStringLiteral("+Name")}}));

        QString bericht;
        QVERIFY2(f.pruefen(&bericht), qPrintable(bericht + QStringLiteral("\ngezeigt: ") + f.gezeigt().join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(ReiseNeueDatenbank)
#include "reise_neue_datenbank.moc"
