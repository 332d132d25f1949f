// Journey: a global change of Ort for the customers of one town, then a count-up that breaks a
// field's validation rule. The first changes exactly those records; the second is taken back
// whole, with its message, and the file is as it was.
#include "Fahrer.h"

#include <QPlainTextEdit>

namespace {
const QString kAlle = QStringLiteral("SELECT group_concat(KundenNr || '|' || ifnull(Anrede,'') || '|' || ifnull(Ort,''), ';') "
                                     "FROM (SELECT * FROM Kunden ORDER BY KundenNr)");
}

class ReiseGlobal : public QObject {
    Q_OBJECT

    // Works the window of a global action: table, selection and one rule typed by the user,
    // then the action button; the question is answered with Yes.
    static void aktion(reise::Fahrer& f, QWidget* w, const QString& auswahl, const QString& feld, const QString& wert)
    {
        QVERIFY(f.waehle(f.finde<QComboBox>(QStringLiteral("Tabelle"), w), QStringLiteral("Kunden")));
        f.eintippen(f.finde<QPlainTextEdit>(QStringLiteral("SuchVorschrift"), w), auswahl);
        f.taste(Qt::Key_Tab);
        QVERIFY(f.waehle(f.finde<QComboBox>(QStringLiteral("UpdateFeld"), w), feld));
        f.eintippen(f.finde<QComboBox>(QStringLiteral("UpdateText"), w), wert);
        QVERIFY(f.klicke(QStringLiteral("Hinzufügen"), w));
    }

private slots:
    void ortAendernUndHochzaehlen()
    {
        reise::Fahrer f;
        QVERIFY(f.startenMitDemo());
        const QString kiel = reise::wertAusDatei(f.demo(), QStringLiteral("SELECT count(*) FROM Kunden WHERE Ort = 'Kiel'"));
        QVERIFY(kiel.toInt() > 0);
        const QString andere = reise::wertAusDatei(f.demo(),
            QStringLiteral("SELECT group_concat(KundenNr || Ort, ',') FROM (SELECT * FROM Kunden WHERE Ort <> 'Kiel' ORDER BY KundenNr)"));

        // Globales Ändern: Ort of the customers in Kiel.
        bool gesehen = false;
        f.erwarteFenster(QStringLiteral("frmGlobal"), [&](QWidget* w) {
            gesehen = true;
            aktion(f, w, QStringLiteral("Ort = 'Kiel'"), QStringLiteral("Ort"), QStringLiteral("Kiel-Holtenau"));
            f.erwarteMeldung(QStringLiteral("Betroffene Datensätze: ") + kiel, QMessageBox::Yes);
            f.erwarteMeldung(QStringLiteral("Datensätze bearbeitet"));
            QVERIFY(f.klicke(QStringLiteral("Ändern"), w));
            QVERIFY(f.klicke(QStringLiteral("Abbruch"), w));
        });
        QVERIFY(f.menue(QStringLiteral("Bearbeiten"), QStringLiteral("Globales Ändern")));
        QVERIFY2(f.warte([&] { return gesehen && !QApplication::activeModalWidget(); }), qPrintable(f.gezeigt().join(QStringLiteral(" | ")) + QStringLiteral(" // ") + f.unerwartet().join(QStringLiteral(" | ")) + QStringLiteral(" // ") + (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle() : QString())));
        QCOMPARE(reise::wertAusDatei(f.demo(), QStringLiteral("SELECT count(*) FROM Kunden WHERE Ort = 'Kiel-Holtenau'")), kiel);
        QCOMPARE(reise::wertAusDatei(f.demo(), QStringLiteral("SELECT count(*) FROM Kunden WHERE Ort = 'Kiel'")), QStringLiteral("0"));
        QCOMPARE(reise::wertAusDatei(f.demo(),
                     QStringLiteral("SELECT group_concat(KundenNr || Ort, ',') FROM (SELECT * FROM Kunden WHERE Ort <> 'Kiel-Holtenau' ORDER BY KundenNr)")),
                 andere);

        // Hochzählautomatik on Anrede from "1": the field's rule ("Frau" Or "Herr") refuses the
        // first value; the whole run is taken back with a message.
        const QString vorher = reise::wertAusDatei(f.demo(), kAlle);
        gesehen = false;
        f.erwarteFenster(QStringLiteral("frmGlobal"), [&](QWidget* w) {
            gesehen = true;
            aktion(f, w, QStringLiteral("KundenNr <= 5"), QStringLiteral("Anrede"), QStringLiteral("1"));
            f.erwarteMeldung(QStringLiteral("Betroffene Datensätze: 5"), QMessageBox::Yes);
            f.erwarteMeldung(QStringLiteral("Bitte \"Frau\" oder \"Herr\" eingeben."));
            QVERIFY(f.klicke(QStringLiteral("Hochzählen"), w));
            QVERIFY(f.klicke(QStringLiteral("Abbruch"), w));
        });
        QVERIFY(f.menue(QStringLiteral("Bearbeiten"), QStringLiteral("Hochzählautomatik")));
        QVERIFY2(f.warte([&] { return gesehen && !QApplication::activeModalWidget(); }), qPrintable(f.gezeigt().join(QStringLiteral(" | ")) + QStringLiteral(" // ") + f.unerwartet().join(QStringLiteral(" | ")) + QStringLiteral(" // ") + (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle() : QString())));
        QCOMPARE(reise::wertAusDatei(f.demo(), kAlle), vorher);

        QString bericht;
        QVERIFY2(f.pruefen(&bericht), qPrintable(bericht + QStringLiteral("\ngezeigt: ") + f.gezeigt().join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(ReiseGlobal)
#include "reise_global.moc"
