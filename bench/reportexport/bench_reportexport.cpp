// The file exports of a list of 10,000 rows on 250 pages (five columns, umlauts in every row, a
// Sum footer), each written three times to a file; medians:
//   export_rtf_10000   the RTF file
//   export_xml_10000   the XML file
//   export_xls_10000   the XLS workbook
// and the files' sizes. Prints "name value unit" lines.
#include "ReportExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void print(const char* name, double value, const char* unit) {
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

// Builds the whole report in memory, so the export timings contain none of this work. jeSeite must
// not be 0, as it is used as a divisor.
ReportExportDaten liste(int zeilen, int jeSeite) {
    ReportExportDaten d;
    d.titel = QStringLiteral("Kundenliste");
    const int t = d.neueTabelle(QStringLiteral("Kunden"),
                                {{QStringLiteral("Nr"), 900, ExportAusrichtung::Rechts},
                                 {QStringLiteral("Name"), 2600},
                                 {QStringLiteral("Straße"), 2600},
                                 {QStringLiteral("Ort"), 2000},
                                 {QStringLiteral("Umsatz"), 1500, ExportAusrichtung::Rechts}});
    for (int i = 0; i < zeilen; ++i) {
        // True for i = 0 as well, so a page and the table's head exist before the first row is
        // added. With 40 rows a page, i = 40 opens "Seite 2", and 10,000 rows give 250 pages.
        if (i % jeSeite == 0) {
            d.neueSeite();
            d.text(QStringLiteral("Kundenliste – Seite %1").arg(i / jeSeite + 1), {0, 0, 9000, 400},
                   QStringLiteral("Liberation Sans,14,bold"));
            d.kopf(t, {0, 600, 9638, 14000});
        }
        // Each row passes its cells twice: as display text and as values in the same column order,
        // left empty for the text columns. For i = 2 the last column is "6,50" as text and 6.5 as
        // value.
        d.zeile(t, {QString::number(i + 1), QStringLiteral("Müller & Söhne %1").arg(i), QStringLiteral("Hauptstraße %1").arg(i % 200),
                    QStringLiteral("Köln"), QStringLiteral("%1,50").arg(i * 3)},
                {qint64(i + 1), {}, {}, {}, i * 3 + 0.5});
    }
    d.fuss(t, {QString(), QStringLiteral("Summe"), QString(), QString(), QStringLiteral("150.000.000,00")});
    return d;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Built once and const, so every format and every run exports the same data.
    const ReportExportDaten d = liste(10000, 40);
    QTemporaryDir dir;
    for (const char* format : {"RTF", "XML", "XLS"}) {
        const QString f = QString::fromLatin1(format);
        const QString datei = dir.filePath(QStringLiteral("liste.") + f.toLower());
        std::vector<double> zeiten;
        for (int lauf = 0; lauf < 3; ++lauf) {
            QElapsedTimer uhr;
            uhr.start();
            QString fehler;
            // A failed export ends the program with code 1; figures of formats already finished
            // have been printed and flushed by then.
            if (!reportExportieren(d, f, datei, &fehler)) {
                std::fprintf(stderr, "%s: %s\n", format, qPrintable(fehler));
                return 1;
            }
            zeiten.push_back(uhr.nsecsElapsed() / 1e6);
        }
        std::sort(zeiten.begin(), zeiten.end());
        const QByteArray name = "export_" + f.toLower().toLatin1() + "_10000";
        // Index 1 is the median only because there are three runs: 12, 10, 11 sorts to 10, 11, 12
        // and gives 11. Another run count needs another index.
        print(name.constData(), zeiten[1], "ms");
        print((name + "_groesse").constData(), QFileInfo(datei).size() / 1024.0, "KiB");
    }
    return 0;
}
