// The designer's preview: the project as it stands, laid out by the report engine with the
// sample values the run defined, shown in the engine's preview window. The project goes to a
// temporary file, so the project file itself is not touched.
#include "ReportDesigner.h"

#include "Meldungen.h"
#include "ReportCodes.h"
#include "ReportJob.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace Report {

int ReportDesigner::vorschau()
{
    setBeschreibung(m_beschreibung->text());
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QFileInfo(m_pfad).fileName().isEmpty() ? QStringLiteral("Vorschau.lst")
                                                                                 : QFileInfo(m_pfad).fileName());
    Reportprojekt kopie = m_projekt;
    // Pictures named relative to the project stay reachable from the temporary copy.
    for (Projektobjekt& o : kopie.objekte)
        if (o.art == Objektart::Bild && !o.datei.isEmpty() && QFileInfo(o.datei).isRelative())
            o.datei = QFileInfo(m_pfad).absolutePath() + u'/' + o.datei;
    QString fehler;
    if (!ordner.isValid() || !kopie.speichern(pfad, &fehler)) {
        MsgBox(QStringLiteral("Die Vorschau kann nicht angelegt werden.\r%1").arg(fehler), vbOKOnly | vbExclamation, windowTitle());
        return kExportFehler;
    }
    ReportJob job;
    job.defineFieldStart();
    job.defineVariableStart();
    for (const Designerfeld& f : std::as_const(m_felder)) {
        if (f.typ == kTypBild) {
            if (f.variable)
                job.defineVariableHandle(f.name, f.bild, f.typ);
            else
                job.defineFieldHandle(f.name, f.bild, f.typ);
        } else if (f.variable) {
            job.defineVariable(f.name, f.wert, f.typ);
        } else {
            job.defineField(f.name, f.wert, f.typ);
        }
    }
    int ergebnis = job.printWithBoxStart(m_projekt.art, pfad, kDruckoptionen, 0, this, windowTitle());
    if (ergebnis == kOk) {
        job.printSetOption(kOptZiel, kZielVorschau);
        auto wiederholt = [&](auto aufruf) {
            int e = aufruf();
            for (int n = 0; e == kWiederholen && n < 3; ++n) {
                e = job.print();
                if (e == kOk)
                    e = aufruf();
            }
            return e;
        };
        if (m_projekt.art == kArtListe) {
            ergebnis = job.print();
            if (ergebnis == kOk)
                ergebnis = wiederholt([&] { return job.printFields(); });
            if (ergebnis == kOk)
                ergebnis = wiederholt([&] { return job.printFieldsEnd(); });
        } else {
            // Labels fill one sheet, so the grid shows; a card is one page.
            const int anzahl = m_projekt.art == kArtEtikett ? m_projekt.raster.spalten * m_projekt.raster.zeilen : 1;
            for (int i = 0; i < anzahl && ergebnis == kOk; ++i)
                ergebnis = job.print();
        }
    }
    const int ende = job.printEnd(0);
    if (ergebnis == kOk)
        ergebnis = ende;
    if (ergebnis != kOk) {
        MsgBox(Meldung(ergebnis), vbOKOnly, windowTitle());
        return ergebnis;
    }
    m_letzteVorschau = job.vorschau(pfad);
    job.previewDisplay(pfad, QString(), this);
    job.previewDeleteFiles(pfad, QString());
    return kOk;
}

} // namespace Report
