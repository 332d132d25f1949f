// The shared text forms (date numbers, messages) and the recording job's script.
#include "ReportCodes.h"
#include "ReportJobAufzeichnung.h"

#include <QTest>

using namespace Report;

// The date and message checks call plain functions with fixed expectations; the last test drives
// the recording job through a short print run and then reads back what it stored.
class TestReportCodes : public QObject {
    Q_OBJECT
private slots:
    void datumszahl_data()
    {
        QTest::addColumn<QDateTime>("zeitpunkt");
        QTest::addColumn<QString>("text");
        // Day zero is 30.12.1899. Values that are not negative carry a leading space where the
        // minus sign would stand.
        QTest::newRow("Nullpunkt") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << " 0";
        QTest::newRow("Weihnachten") << QDateTime(QDate(2026, 12, 26), QTime(0, 0)) << " 46382";
        // The time is the fraction of the day, so noon adds .5 to day 46382.
        QTest::newRow("Mittag") << QDateTime(QDate(2026, 12, 26), QTime(12, 0)) << " 46382.5";
        // Before day zero the time fraction still counts away from zero: one day back is -1, and
        // 06:00 is a quarter day, giving -1.25 and not -0.75.
        QTest::newRow("davor") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << "-1.25";
    }
    void datumszahl()
    {
        QFETCH(QDateTime, zeitpunkt);
        QFETCH(QString, text);
        QCOMPARE(Datumszahl(zeitpunkt), text);
        // The text must also lead back to the same moment, including the negative case.
        QCOMPARE(DatumAusZahl(text), std::optional<QDateTime>(zeitpunkt));
    }

    void nullDatumUndGrosseZahlen()
    {
        QCOMPARE(NullDatum(), QStringLiteral(" 1E+100"));
        // The null date is a number far outside the calendar, so it must come back as no date,
        // just like text that is no number.
        QVERIFY(!DatumAusZahl(NullDatum()).has_value());
        QVERIFY(!DatumAusZahl(QStringLiteral("abc")).has_value());
        QCOMPARE(Datumszahl(1e15), QStringLiteral(" 1E+15"));
        // 15 significant digits, no grouping.
        QCOMPARE(Datumszahl(46382.123456789012345), QStringLiteral(" 46382.123456789"));
    }

    void meldungen()
    {
        QCOMPARE(Meldung(kDruckerNichtErreichbar),
                 QStringLiteral("Bei der Reportausgabe ist ein Problem entstanden!\r\r"
                                "Der Drucker konnte nicht angesprochen werden.\r"
                                "Sie sollten die Druckersteuerung überprüfen."));
        QCOMPARE(MeldungsText(-5), QStringLiteral("Der Fehler Nummer: -5 ist aufgetreten!"));
        QCOMPARE(MeldungsText(kProjektfehler).count(u'\r'), 2);
        QCOMPARE(ZielAusDialogindex(2), kZielFax);
        QCOMPARE(ZielAusDialogindex(4), kZielFragen);
    }

    // The stand-in answers from its script and records what each print had to print.
    void aufzeichnung()
    {
        ReportJobAufzeichnung job;
        // Only one result is scripted: the first printFields() returns kWiederholen, the second
        // falls back to kOk.
        job.ergebnisseVorgeben(QStringLiteral("printFields"), {kWiederholen});
        job.benutzteFelder = {QStringLiteral("Name")};
        QCOMPARE(job.getOptionString(kOptEndungListe), QStringLiteral("lst"));
        job.printWithBoxStart(kArtListe, QStringLiteral("/a/b.lst"), kDruckoptionen, 0, nullptr, "T");
        // Field names match regardless of case, for the lookup here and for the redefinition
        // below, where "name" replaces the value of "Name" instead of adding a second field.
        QCOMPARE(job.isFieldUsed(QStringLiteral("NAME")), 1);
        QCOMPARE(job.isFieldUsed(QStringLiteral("Ort")), 0);
        job.defineField(QStringLiteral("Name"), QStringLiteral("Müller"), kTypText);
        job.defineField(QStringLiteral("name"), QStringLiteral("Maier"), kTypText);
        QCOMPARE(job.felder.size(), 1);
        QCOMPARE(job.print(), kOk);
        QCOMPARE(job.printFields(), kWiederholen);
        QCOMPARE(job.printFields(), kOk);
        QCOMPARE(job.getCurrentPage(), 1);
        // One print() and two printFields() calls leave two entries here.
        QCOMPARE(job.ausgaben.size(), 2);
        QCOMPARE(job.ausgaben[1].value(QStringLiteral("name")), QStringLiteral("Maier"));
        QCOMPARE(job.printGetOption(kOptLetzteSeite), INT_MAX);
        QCOMPARE(job.namen().count(QStringLiteral("printFields")), 2);
        // The null parent pointer is left out of the text, so six arguments appear as five.
        QCOMPARE(job.aufrufe[1].text(),
                 QStringLiteral("printWithBoxStart(2, /a/b.lst, 2048, 0, T)"));
    }
};

QTEST_MAIN(TestReportCodes)
#include "tst_reportcodes.moc"
