// Report engine figures: how long a list takes to lay out, how soon the preview shows its
// first page (a 1,000-page list against a 1-page one; goal: at most 1.5 times), and a
// 10,000-row list written as PDF.
#include "ReportTesthilfe.h"

#include "Gebietsschema.h"

#include <PreviewWindow.h>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QTemporaryDir* g_ordner = nullptr;

double median(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

// Lays out `zeilen` rows of the test list; the job keeps the pages for the preview.
QString liste(ReportJob& job, int zeilen, int ziel, const QString& name)
{
    const QString pfad = g_ordner->filePath(name);
    Testhilfe::liste(14000).speichern(pfad);
    Testhilfe::definitionen(job);
    job.printWithBoxStart(Report::kArtListe, pfad, Report::kDruckoptionen, 0, nullptr, QStringLiteral("Bench"));
    job.printSetOption(Report::kOptZiel, ziel);
    if (ziel == Report::kZielDatei) {
        job.printSetOptionString(Report::kOptExportformat, QStringLiteral("PDF"));
        job.xSetParameter(1, QStringLiteral("PDF"), QLatin1String(Report::kExportDatei), g_ordner->filePath(name + QStringLiteral(".pdf")));
        job.xSetParameter(1, QStringLiteral("PDF"), QLatin1String(Report::kExportStill), QStringLiteral("1"));
    }
    job.defineVariable(QStringLiteral("Ort"), QStringLiteral("Bonn"), Report::kTypText);
    job.print();
    for (int i = 1; i <= zeilen; ++i) {
        Testhilfe::felderDefinieren(job, i, QStringLiteral("Kunde %1").arg(i), QStringLiteral("%1,25").arg(i));
        Testhilfe::zeileDrucken(job);
    }
    Testhilfe::fussDrucken(job);
    job.printEnd(0);
    return pfad;
}

// From opening the preview to its first page painted.
double ersteSeite(ReportJob& job, const QString& projekt)
{
    QElapsedTimer uhr;
    uhr.start();
    std::unique_ptr<QDialog> fenster(job.vorschaufenster(projekt, nullptr));
    fenster->show();
    fenster->findChild<PreviewWindow*>()->Ansicht()->repaint();
    const double ms = uhr.nsecsElapsed() / 1e6;
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    GebietsschemaEinrichten();
    QTemporaryDir ordner;
    g_ordner = &ordner;
    // Rows of the test list a page, measured on one run.
    int zeilenJeSeite = 0;
    {
        ReportJob job;
        liste(job, 200, Report::kZielVorschau, QStringLiteral("mass.lst"));
        for (const Report::Ausgabezeile& z : job.ausgabe().zeilen)
            zeilenJeSeite += z.art == Report::Ausgabezeile::Art::Zeile && z.seite == 1;
    }
    QList<double> eine, tausend, setzenEine, setzenTausend, pdf;
    int seitenTausend = 0;
    for (int lauf = 0; lauf < 3; ++lauf) {
        for (const bool gross : {false, true}) {
            ReportJob job;
            QElapsedTimer uhr;
            uhr.start();
            const QString projekt = liste(job, gross ? zeilenJeSeite * 1000 - 1 : zeilenJeSeite / 2, Report::kZielVorschau,
                                          QStringLiteral("liste.lst"));
            (gross ? setzenTausend : setzenEine) << uhr.nsecsElapsed() / 1e6;
            if (gross)
                seitenTausend = int(job.vorschau(projekt)->seiten.size());
            (gross ? tausend : eine) << ersteSeite(job, projekt);
        }
        ReportJob job;
        QElapsedTimer uhr;
        uhr.start();
        liste(job, 10000, Report::kZielDatei, QStringLiteral("pdf.lst"));
        pdf << uhr.nsecsElapsed() / 1e6;
    }
    std::printf("report_erste_seite_1_seite %.2f ms\n", median(eine));
    std::printf("report_erste_seite_%d_seiten %.2f ms\n", seitenTausend, median(tausend));
    std::printf("report_erste_seite_verhaeltnis %.2f x\n", median(tausend) / median(eine));
    std::printf("report_setzen_1_seite %.2f ms\n", median(setzenEine));
    std::printf("report_setzen_%d_seiten %.2f ms\n", seitenTausend, median(setzenTausend));
    std::printf("report_pdf_10000_zeilen %.2f ms\n", median(pdf));
    return 0;
}
