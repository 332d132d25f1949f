// Not a test: a picture of the report output dialog with "Datei" chosen and the e-mail fields
// open, for looking at it (druckll_bild <program folder> <output file>).
#include "reports/DruckLL.h"
#include "reports/ReportAusgabeParameter.h"

#include "Eingabe.h"
#include "Gebietsschema.h"
#include "Mh3dCheck.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    GebietsschemaEinrichten();  // as the program starts
    if (argc < 3)
        return 2;
    // The picture path, the start time and the output parameters are globals, set before the
    // dialog is loaded so that they are in place for it.
    gGrafikPfad = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Grafik/");
    // A fixed date instead of the clock keeps the picture independent of the day it is made.
    gStartzeit = QDateTime(QDate(2026, 12, 26), QTime(0, 0));
    ReportAusgabeParameter.AlleArten = true;
    DruckLL* d = DruckLL::Laden();
    d->setWindowTitle(QStringLiteral("Reportdateien  (Dateimaske: Kunden*.)"));
    d->List1->addItems({QStringLiteral("Kunden1.LST : Kundenliste nach Namen"), QStringLiteral("Kunden2.LST : Umsatzliste"),
                        QStringLiteral("Kunden1.LBL : Adressetiketten")});
    d->List1->setCurrentRow(0);
    d->Option2[1]->setText(QStringLiteral("Marki&erte Datens\u00e4tze"));
    d->Art[3]->setChecked(true);
    d->Exportdatei->setText(QStringLiteral("/home/anna/Export/Kundenliste.PDF"));
    d->EmailAusgabe->setValue(1);
    // The click handler is called directly, after the box is set to 1, so the e-mail part does not
    // depend on a real click.
    d->EmailAusgabe_Click();
    d->EMailAdresse->setText(QStringLiteral("buchhaltung@example.org"));
    d->EMailBetreff->setText(QStringLiteral("Kundenliste Dezember"));
    const QString ziel = QString::fromLocal8Bit(argv[2]);
    // The timer only fires once exec() runs the event loop, which gives the dialog 300 ms to be
    // laid out and painted before the grab. exit(0) then ends that loop.
    QTimer::singleShot(300, d, [d, ziel] {
        d->grab().save(ziel);
        QApplication::exit(0);
    });
    d->show();
    return app.exec();
}
