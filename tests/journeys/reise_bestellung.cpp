// Journey: the order mask by keys. A new order (F9) with a customer chosen in the combo's list
// and an impossible date, refused with a message and kept on screen, then corrected; the order
// saved (F9 again), Tab into the sub-table and two order lines typed there, committed by Enter
// and by Down. The totals, the order and its lines in the file agree.
#include "Fahrer.h"

#include "maskwindow/MaskenElemente.h"
#include "maskwindow/frmMaske.h"

namespace {
// The element the page shows beside the label `beschriftung` (the page paints its labels).
template <class T = QWidget>
T* element(frmMaske* maske, const QString& beschriftung)
{
    for (const MaskenElementInfo& e : MaskenElementeAufzaehlen(*maske))
        if (e.Beschriftung == beschriftung && e.Steuerelement)
            return qobject_cast<T*>(e.Steuerelement);
    return nullptr;
}
// What the element beside `beschriftung` shows.
QString zeigtElement(frmMaske* maske, const QString& beschriftung)
{
    for (const MaskenElementInfo& e : MaskenElementeAufzaehlen(*maske))
        if (e.Beschriftung == beschriftung)
            return e.Wert;
    return QStringLiteral("<kein Element>");
}
bool imFokus(QWidget* w)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}
const char* fokusName()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->metaObject()->className() : "kein Fokus";
}
} // namespace

class ReiseBestellung : public QObject {
    Q_OBJECT

private slots:
    void neueBestellungMitTasten()
    {
        reise::Fahrer f;
        QVERIFY(f.startenMitDemo());
        const int vorher = reise::wertAusDatei(f.demo(), QStringLiteral("SELECT max(BestellNr) FROM Bestellungen")).toInt();
        QVERIFY(f.zentraleOeffnen(QStringLiteral("Benutzer-Maske"), QStringLiteral("Bestellungen")));
        frmMaske* maske = nullptr;
        QVERIFY(f.warte([&] { return (maske = f.fenster<frmMaske>()) != nullptr; }));
        auto* kunde = element<QComboBox>(maske, QStringLiteral("Kunde:"));
        QWidget* datum = element(maske, QStringLiteral("Bestellt am:"));
        auto* positionen = element<TDBGrid>(maske, QStringLiteral("Positionen"));
        QVERIFY(kunde && datum && positionen);

        // F9: a new order. While it is being entered the band offers only Speichern and Abbruch,
        // and the sub-table is locked until the order is saved.
        f.klicke(element(maske, QStringLiteral("Geliefert am:")));
        f.taste(Qt::Key_F9);
        QVERIFY(f.finde<QAbstractButton>(QStringLiteral("Speichern"), maske));
        QVERIFY(!positionen->isEnabled());

        // The customer: a click into the combo, then its list by the keyboard.
        f.klicke(kunde->lineEdit() ? static_cast<QWidget*>(kunde->lineEdit()) : kunde);
        QVERIFY2(imFokus(kunde), fokusName());
        f.taste(Qt::Key_Down);
        f.taste(Qt::Key_Down);
        const QString kundenName = kunde->currentText();
        QVERIFY(!kundenName.isEmpty());
        f.taste(Qt::Key_Tab);
        QVERIFY2(imFokus(datum), fokusName());

        // 31.02. does not exist: a message that names the field and the text; the text stays,
        // and so does the focus.
        f.tippe(QStringLiteral("31.02.2026"));
        f.erwarteMeldung(QStringLiteral("Eingabe: 31.02.2026"));
        f.taste(Qt::Key_Tab);
        QVERIFY(f.warte([&] { return f.alleErwartetenGekommen() && QApplication::focusWidget(); }));
        QCOMPARE(zeigtElement(maske, QStringLiteral("Bestellt am:")), QStringLiteral("31.02.2026"));
        QVERIFY2(imFokus(datum), fokusName());
        // Corrected, then saved with F9: the order shows the number it was given.
        f.eintippen(datum, QStringLiteral("15.12.2026"));
        f.taste(Qt::Key_Tab);
        f.taste(Qt::Key_F9);
        QVERIFY(f.warte([&] { return positionen->isEnabled(); }));
        QCOMPARE(zeigtElement(maske, QStringLiteral("Bestell-Nr.:")), QString::number(vorher + 1));
        QCOMPARE(zeigtElement(maske, QStringLiteral("Bestellt am:")), QStringLiteral("15.12.2026"));

        // Tab through the mask into the empty sub-table: its new row takes the first line.
        for (int i = 0; i < 8 && !imFokus(positionen); ++i)
            f.taste(Qt::Key_Tab);
        QVERIFY2(imFokus(positionen), fokusName());
        const int artikel = f.spalte(positionen, QStringLiteral("ArtikelNr")), betrag = f.spalte(positionen, QStringLiteral("Betrag")),
                  menge = f.spalte(positionen, QStringLiteral("Menge"));
        QCOMPARE(positionen->Col(), artikel);
        // The first line ends with Enter on the last column, the second with Down.
        f.tippe(QStringLiteral("A-0001"));
        f.taste(Qt::Key_Tab);
        f.tippe(QStringLiteral("2"));
        f.taste(Qt::Key_Tab);
        f.tippe(QStringLiteral("1,49"));
        f.taste(Qt::Key_Return);
        f.taste(Qt::Key_Return);
        QVERIFY2(imFokus(positionen), fokusName());
        f.tippe(QStringLiteral("A-0002"));
        f.taste(Qt::Key_Tab);
        f.tippe(QStringLiteral("3"));
        f.taste(Qt::Key_Tab);
        f.tippe(QStringLiteral("2,95"));
        f.taste(Qt::Key_Tab);
        f.taste(Qt::Key_Down);

        // What the mask shows: both lines, their totals and the computed gross total.
        QCOMPARE(f.zeigt(positionen, artikel, 0), QStringLiteral("A-0001"));
        QCOMPARE(f.zeigt(positionen, betrag, 0), QStringLiteral("2,98 €"));
        QCOMPARE(f.zeigt(positionen, artikel, 1), QStringLiteral("A-0002"));
        QCOMPARE(f.zeigt(positionen, betrag, 1), QStringLiteral("8,85 €"));
        QCOMPARE(positionen->columns()[menge]->FooterText(), QStringLiteral("5"));
        QCOMPARE(positionen->columns()[betrag]->FooterText(), QStringLiteral("11,83 €"));
        QCOMPARE(zeigtElement(maske, QStringLiteral("Gesamt brutto:")), QStringLiteral("14,08 €"));

        // The file holds what the mask shows, written as the lines were committed.
        const auto bestellung = reise::ausDatei(f.demo(), QStringLiteral("SELECT k.Nachname, b.Bestelldatum, b.Lieferdatum FROM Bestellungen b "
                                                                         "JOIN Kunden k ON k.KundenNr = b.KundenNr WHERE b.BestellNr = %1")
                                                              .arg(vorher + 1));
        QCOMPARE(bestellung.size(), 1);
        QCOMPARE(bestellung[0][0], kundenName);
        QVERIFY2(bestellung[0][1].startsWith(QStringLiteral("2026-12-15")), qPrintable(bestellung[0][1]));
        QCOMPARE(bestellung[0][2], QStringLiteral("<Null>"));
        QCOMPARE(reise::wertAusDatei(f.demo(), QStringLiteral("SELECT group_concat(ArtikelNr || ':' || Menge || ':' || Einzelpreis, ',') FROM "
                                                              "(SELECT * FROM Bestellpositionen WHERE BestellNr = %1 ORDER BY PositionNr)")
                                                   .arg(vorher + 1)),
                 QStringLiteral("A-0001:2:14900,A-0002:3:29500"));
        QCOMPARE(reise::wertAusDatei(f.demo(), QStringLiteral("SELECT count(*) FROM Bestellungen WHERE BestellNr > %1").arg(vorher)),
                 QStringLiteral("1"));

        QString bericht;
        QVERIFY2(f.pruefen(&bericht), qPrintable(bericht + QStringLiteral("\ngezeigt: ") + f.gezeigt().join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(ReiseBestellung)
#include "reise_bestellung.moc"
