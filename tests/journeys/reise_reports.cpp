// Journey: from the customers' data sheet, the customer list and then the address labels to
// PDF files in one program run, as the report selection offers them; every label carries its
// own customer. Then a PDF export into a folder that refuses writes: the message says so and no
// file is left.
#include "Fahrer.h"
#include "../platform/printing/PdfProbe.h"

#include "tableview/frmTabelle.h"

#include <QRadioButton>

class ReiseReports : public QObject {
    Q_OBJECT

    // "Drucken" (the report) in the data sheet, then in the report selection: "Datei", PDF, the
    // file's name typed, the project chosen in the list, OK.
    static void nachPdf(reise::Fahrer& f, frmTabelle* blatt, const QString& projekt, const QString& ziel,
                        const QString& meldung = QString())
    {
        bool gesehen = false;
        f.erwarteFenster(QStringLiteral("DruckLL"), [&](QWidget* d) {
            gesehen = true;
            QVERIFY(f.klicke(QStringLiteral("Datei"), d));
            QVERIFY(f.klicke(QStringLiteral("PDF"), d));
            f.eintippen(f.finde<QWidget>(QStringLiteral("Exportdatei"), d), ziel);
            QVERIFY(f.klickeEintrag(f.finde<QListWidget>(QStringLiteral("List1"), d), projekt));
            if (!meldung.isEmpty())
                f.erwarteMeldung(meldung);
            QVERIFY(f.klicke(QStringLiteral("OK"), d));
        });
        QVERIFY(f.klickeWerkzeug(QStringLiteral("Reportdruck"), blatt));
        QVERIFY(f.warte([&] { return gesehen && !QApplication::activeModalWidget(); }, 60000));
    }

private slots:
    void listeDannEtiketten()
    {
        reise::Fahrer f;
        QVERIFY(f.startenMitDemo());
        QVERIFY(f.zentraleOeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden")));
        frmTabelle* blatt = nullptr;
        QVERIFY(f.warte([&] { return (blatt = f.fenster<frmTabelle>()) != nullptr; }));

        const QString liste = f.pfad(QStringLiteral("Kundenliste.pdf")), etiketten = f.pfad(QStringLiteral("Etiketten.pdf"));
        nachPdf(f, blatt, QStringLiteral("Kunden1.LST"), liste);
        nachPdf(f, blatt, QStringLiteral("Kunden1.LBL"), etiketten);

        const QString listenText = PdfGanzerText(liste);
        QVERIFY2(listenText.contains(QStringLiteral("Kundenliste")), qPrintable(listenText.left(400)));
        // Every customer on a label of its own: 150 different names, the first and the last among them.
        const QString etikettenText = PdfGanzerText(etiketten);
        const auto kunden = reise::ausDatei(f.demo(), QStringLiteral("SELECT Vorname, Nachname, Ort FROM Kunden ORDER BY KundenNr"));
        QCOMPARE(kunden.size(), 150);
        QSet<QString> namen;
        for (const auto& k : kunden) {
            const QString name = k[0] + QLatin1Char(' ') + k[1];
            QVERIFY2(etikettenText.contains(name), qPrintable(name + QStringLiteral(" fehlt auf den Etiketten")));
            namen << name + k[2];
        }
        QVERIFY(namen.size() > 100);
        // The list's last customer is not on every label.
        const QString letzter = kunden.last()[0] + QLatin1Char(' ') + kunden.last()[1];
        QCOMPARE(etikettenText.count(letzter), 1);

        // A folder that refuses writes (immutable: root may write anywhere else).
        const QString gesperrt = f.pfad(QStringLiteral("gesperrt"));
        QVERIFY(QDir().mkpath(gesperrt));
        QFile::setPermissions(gesperrt, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser);
        const bool unveraenderlich = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), gesperrt}) == 0;
        QFile probe(gesperrt + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            QSKIP("no folder here refuses writes");
        }
        const QString ziel = gesperrt + QStringLiteral("/Kundenliste.pdf");
        nachPdf(f, blatt, QStringLiteral("Kunden1.LST"), ziel, QStringLiteral("Die Exportdatei \"%1\" konnte nicht geschrieben werden.").arg(ziel));
        if (unveraenderlich)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), gesperrt});
        QVERIFY(!QFile::exists(ziel));
        QCOMPARE(QDir(gesperrt).entryList(QDir::Files | QDir::Hidden), QStringList());

        QString bericht;
        QVERIFY2(f.pruefen(&bericht), qPrintable(bericht + QStringLiteral("\ngezeigt: ") + f.gezeigt().join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(ReiseReports)
#include "reise_reports.moc"
