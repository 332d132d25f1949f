// Display texts and computed fields of the mask window on the members' database: what each
// line shows, and when the formulas follow the record, a typed value and the sub-tables.
#include "Maskendatenbank.h"

#include "DataControl.h"
#include "Eingabe.h"
#include "Mh3dLabel.h"
#include "TDBDate.h"
#include "TDBGrid.h"
#include "TDBNumber.h"
#include "maskwindow/MaskenFormeln.h"
#include "maskwindow/MaskenUntertabelle.h"
#include "maskwindow/frmMaske.h"
#include "startup/Landeseinstellungen.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>

namespace {

// Display texts, parts 8 to 18: border; tooltip; alignment; vertical alignment; 3D style;
// format; lines; text colour; static text; formula; font size.
const QString kMaske = QString::fromUtf8(
    "ZT-Maske: Formeln\r\n"
    "SQL: SELECT * FROM Mitglieder ORDER BY Nr\r\n"
    "EingabeText: 0;Ort;Ort;1500;100;3000;300\r\n"
    "EingabeGanzzahl: 0;Punkte;Punkte;1500;500;1000;300\r\n"
    "EingabeZahl: 0;Beitrag;Beitrag;1500;900;1000;300\r\n"
    "EingabeDatum: 0;Eintritt;Eintritt;1500;1300;1500;300\r\n"
    "AnzeigeText: 0;;Betrag;5000;100;2000;300;1;Punkte mal Beitrag;1;0;3;Currency;;1;;{punkte}*{ Beitrag };6\r\n"
    "AnzeigeText: 0;;Hinweis;5000;500;2000;600;2;;2;;;;1;2;Zeile 1|Zeile 2;;5\r\n"
    "AnzeigeText: 0;Beitrag;Gebunden;5000;1200;2000;300;3;;;;;;;;Statisch\r\n"
    "AnzeigeText: 0;Ort;Tage;5000;1600;2000;300;;;;;;;;;;{Eintritt}-01.01.2020\r\n"
    "AnzeigeText: 0;;Länge;5000;2000;2000;300;;;;;;;;;;Len(\"{Ort}\")\r\n"
    "AnzeigeText: 0;;Summen;5000;2400;2000;300;;;;;;;;;;{@1/Betrag}*2+{@2/Betrag}\r\n");

template <class T>
T* element(frmMaske* f, const char* feld)
{
    for (const MaskenSteuerelement& e : f->Elemente())
        if (auto* w = qobject_cast<T*>(e.Steuerelement); w && Bindung(w)->DataField() == QLatin1String(feld))
            return w;
    return nullptr;
}

// Types into an element and leaves it for another, as a user does with the mouse.
void tippenUndVerlassen(QWidget* w, const QString& text, QWidget* danach)
{
    QLineEdit* zeile = w->findChild<QLineEdit*>();
    QVERIFY(zeile);
    zeile->setFocus();
    QTRY_VERIFY(zeile->hasFocus());
    zeile->selectAll();
    QTest::keyClicks(zeile, text);
    QLineEdit* weiter = danach->findChild<QLineEdit*>();
    (weiter ? static_cast<QWidget*>(weiter) : danach)->setFocus();
    QTRY_VERIFY(!zeile->hasFocus());
}

} // namespace

class TestMaskenFormeln : public QObject {
    Q_OBJECT
    std::unique_ptr<Maskendatenbank> m_db;
    QPointer<frmMaske> m_fenster;

    frmMaske* oeffnen(const QString& text)
    {
        m_fenster = MaskeOeffnen(QString(), text);
        QApplication::setActiveWindow(m_fenster);
        return m_fenster;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ZahlenformateAufbauen();
        m_db = std::make_unique<Maskendatenbank>();
    }
    void cleanup()
    {
        delete m_fenster;
        m_db.reset();
    }

    // Each line shows what its parts choose; the formula follows the record it is moved to.
    void anzeigetexte()
    {
        frmMaske* f = oeffnen(kMaske);
        MaskenFormeln& formeln = f->Formeln();
        QCOMPARE(formeln.Anzahl(), 4);
        Mh3dLabel* betrag = formeln.Label(1);
        QVERIFY(betrag);
        QCOMPARE(betrag->Caption(), QStringLiteral("125"));
        QCOMPARE(betrag->AnzeigeText(), QString::fromUtf8("125,00 €"));
        QCOMPARE(betrag->BorderStyle(), 1);
        QCOMPARE(betrag->Alignment(), 1);
        QCOMPARE(betrag->VAlignment(), 0);
        QCOMPARE(betrag->FontStyle(), 3);
        QCOMPARE(betrag->TextColor(), 0x0000FFu);
        QCOMPARE(betrag->toolTip(), QStringLiteral("Punkte mal Beitrag"));
        QCOMPARE(betrag->FontSize(), 6.0);

        // A static text: "|" a line break; font size 5 is not applied.
        Mh3dLabel* hinweis = formeln.Label(2);
        QCOMPARE(hinweis->Caption(), QStringLiteral("Zeile 1\r\nZeile 2"));
        QCOMPARE(hinweis->BorderStyle(), 2);
        QVERIFY(hinweis->Multiline());
        QCOMPARE(hinweis->TextColor(), 0xFF0000u);
        QVERIFY(hinweis->FontSize() != 5.0);
        QCOMPARE(hinweis->FontSize(), formeln.Label(3)->FontSize());

        // A field with a static text shows the field, in German notation; border code 3 keeps
        // the default.
        Mh3dLabel* gebunden = formeln.Label(3);
        QCOMPARE(gebunden->DataField(), QStringLiteral("Beitrag"));
        QCOMPARE(gebunden->AnzeigeText(), QStringLiteral("12,5"));
        QCOMPARE(gebunden->BorderStyle(), 0);

        // A field with a formula shows the formula and is not bound.
        Mh3dLabel* tage = formeln.Label(4);
        QVERIFY(tage->DataField().isEmpty());
        QCOMPARE(tage->Caption(), QStringLiteral("60"));
        QCOMPARE(formeln.Label(5)->Caption(), QStringLiteral("4"));
        // Without sub-tables a total stays in the text and is named.
        QCOMPARE(formeln.Label(6)->Caption(), QStringLiteral("Fehler: 7 Undefinierte Variable"));

        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(betrag->Caption(), QStringLiteral("600"));
        QCOMPARE(gebunden->AnzeigeText(), QStringLiteral("30"));
        // A Null field counts 0.
        QVERIFY(f->Data1()->MoveLast());
        QCOMPARE(betrag->Caption(), QStringLiteral("0"));
        QCOMPARE(tage->Caption(), QStringLiteral("-43831"));
    }

    // Leaving a changed number or text recomputes with what was typed, before it is saved;
    // leaving a changed date does not.
    void getippteWerte()
    {
        frmMaske* f = oeffnen(kMaske);
        Mh3dLabel* betrag = f->Formeln().Label(1);
        Mh3dLabel* tage = f->Formeln().Label(4);
        Mh3dLabel* laenge = f->Formeln().Label(5);
        auto* punkte = element<TDBNumber>(f, "Punkte");
        auto* beitrag = element<TDBNumber>(f, "Beitrag");
        auto* ort = element<TDBText>(f, "Ort");
        auto* eintritt = element<TDBDate>(f, "Eintritt");

        tippenUndVerlassen(eintritt, QStringLiteral("01.02.2020"), ort);
        QCOMPARE(tage->Caption(), QStringLiteral("60"));

        tippenUndVerlassen(punkte, QStringLiteral("3"), ort);
        QCOMPARE(betrag->Caption(), QStringLiteral("37,5"));
        tippenUndVerlassen(beitrag, QStringLiteral("1234,5"), ort);
        QCOMPARE(betrag->Caption(), QStringLiteral("3703,5"));
        QCOMPARE(betrag->AnzeigeText(), QString::fromUtf8("3.703,50 €"));
        tippenUndVerlassen(ort, QStringLiteral("Euskirchen"), punkte);
        QCOMPARE(laenge->Caption(), QStringLiteral("10"));
        // Once a number was left, the typed date counts too.
        QCOMPARE(tage->Caption(), QStringLiteral("31"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT Punkte FROM Mitglieder WHERE Nr = 1")), QStringLiteral("10"));
    }

    // The totals come from the sub-tables: each placeholder its own, an existing sub-table
    // without rows 0, one without a recordset the empty text.
    void summen()
    {
        frmMaske* f = oeffnen(kMaske);
        MaskenFormeln& formeln = f->Formeln();
        QList<std::optional<double>> summen = {12.5, 30.0};
        formeln.Untertabellenanzahl = [&summen] { return int(summen.size()); };
        formeln.Spaltensumme = [&summen](int n, const QString& spalte) {
            return spalte == QLatin1String("Betrag") ? summen[n - 1] : std::nullopt;
        };
        f->AnzeigeFormelnBerechnen(false);
        QCOMPARE(formeln.Label(6)->Caption(), QStringLiteral("55"));
        summen[1] = 0.0;
        f->AnzeigeFormelnBerechnen(false);
        QCOMPARE(formeln.Label(6)->Caption(), QStringLiteral("25"));
        summen[0] = std::nullopt;
        f->AnzeigeFormelnBerechnen(false);
        QCOMPARE(formeln.Label(6)->Caption(), QStringLiteral("Fehler: 6 Syntaxfehler"));
    }

    // Totals of two real sub-tables, each of its own rows; a sub-table without rows counts 0;
    // a row written in the grid recomputes at once.
    void summenZweierUntertabellen()
    {
        for (const char* tabelle : {"Zahlungen", "Spenden"}) {
            auto td = gDatenbank->CreateTableDef(QString::fromUtf8(tabelle));
            auto znr = td->CreateField(QStringLiteral("ZNr"), dao::dbLong);
            znr->SetAttributes(dao::dbAutoIncrField);
            td->GetFields().Append(znr);
            td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dao::dbLong));
            td->GetFields().Append(td->CreateField(QStringLiteral("Betrag"), dao::dbCurrency));
            gDatenbank->GetTableDefs().Append(td);
        }
        for (const char* sql : {"INSERT INTO Zahlungen (Nr, Betrag) VALUES (1, 10.5)", "INSERT INTO Zahlungen (Nr, Betrag) VALUES (1, 2)",
                                "INSERT INTO Spenden (Nr, Betrag) VALUES (1, 5)", "INSERT INTO Spenden (Nr, Betrag) VALUES (2, 7)"})
            gDatenbank->Execute(QString::fromUtf8(sql));
        const QString unter = QStringLiteral(";100;3000;4000;1500;0;;Nr;Nr;SELECT ZNr, Nr, Betrag FROM %1;ZNr;ZNr/Nr;;;1;;Betrag\r\n");
        frmMaske* f = oeffnen(QStringLiteral("ZT-Maske: Summen\r\nSQL: SELECT * FROM Mitglieder ORDER BY Nr\r\n"
                                             "EingabeText: 0;Name;Name;1500;100;3000;300\r\n"
                                             "EingabeTabelle: 0;;Zahlungen") + unter.arg(QStringLiteral("Zahlungen")) +
                              QStringLiteral("EingabeTabelle: 0;;Spenden") + unter.arg(QStringLiteral("Spenden")) +
                              QStringLiteral("AnzeigeText: 0;;Summe;5000;500;2000;300;;;;;;;;;;{@1/Betrag}+{@2/Betrag}\r\n"
                                             "AnzeigeText: 0;;Doppelt;5000;900;2000;300;;;;;;;;;;{@1/Betrag}*2\r\n"));
        QCOMPARE(f->Untertabellen().Anzahl(), 2);
        Mh3dLabel* summe = f->Formeln().Label(1);
        Mh3dLabel* doppelt = f->Formeln().Label(2);
        QCOMPARE(summe->Caption(), QStringLiteral("17,5"));
        QCOMPARE(doppelt->Caption(), QStringLiteral("25"));
        QVERIFY(f->Data1()->MoveNext());
        QCOMPARE(summe->Caption(), QStringLiteral("7"));
        QCOMPARE(doppelt->Caption(), QStringLiteral("0"));

        TDBGrid* g = f->Untertabellen().Grid(1);
        g->setFocus();
        QVERIFY(g->NeueZeileBeginnen());
        g->setCol(2);
        QTest::keyClicks(g, QStringLiteral("4,5"));
        QVERIFY(g->Update());
        QCOMPARE(summe->Caption(), QStringLiteral("11,5"));
        QCOMPARE(doppelt->Caption(), QStringLiteral("9"));
    }

    // Without a current record the computed texts are left as they are.
    void ohneDatensatz()
    {
        QString text = kMaske;
        text.replace(QStringLiteral("ORDER BY Nr"), QStringLiteral("WHERE Nr > 100"));
        frmMaske* f = oeffnen(text);
        f->AnzeigeFormelnBerechnen(false);
        QCOMPARE(f->Formeln().Label(1)->Caption(), QString());
        QCOMPARE(f->Formeln().Label(2)->Caption(), QStringLiteral("Zeile 1\r\nZeile 2"));
    }

    // "Neukopie" computes the copied values at once; "Abbruch" goes back to the record's.
    void neukopieUndAbbruch()
    {
        frmMaske* f = oeffnen(kMaske);
        QVERIFY(f->Data1()->MoveNext());
        Mh3dLabel* betrag = f->Formeln().Label(1);
        betrag->setCaption(QString());
        f->ActiveBar21_ToolClick(QStringLiteral("Neukopie"));
        QCOMPARE(betrag->Caption(), QStringLiteral("600"));
        tippenUndVerlassen(element<TDBNumber>(f, "Punkte"), QStringLiteral("2"), element<TDBText>(f, "Ort"));
        QCOMPARE(betrag->Caption(), QStringLiteral("60"));
        f->ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
        QVERIFY(!f->Eingabemodus());
        QCOMPARE(betrag->Caption(), QStringLiteral("600"));
        QCOMPARE(m_db->wert(QStringLiteral("SELECT COUNT(*) FROM Mitglieder")), QStringLiteral("3"));
    }
};

QTEST_MAIN(TestMaskenFormeln)
#include "tst_maskenformeln.moc"
