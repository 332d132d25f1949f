// Where the pages go: the preview keeps them, a printer or the fax queue takes each page as it
// is closed, an export file gets them at the end of the job.
#include "ReportJob.h"

#include "Meldungen.h"

#include <PrintDocument.h>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Report;

namespace Report {

void SeiteEinfuegen(PrintDocument& d, const Reportseite& seite)
{
    for (const Seitenobjekt& o : seite.objekte) {
        switch (o.art) {
        case Seitenobjekt::Art::Text:
            d.setFont(o.schrift);
            d.setTextColor(o.farbe);
            d.setTextAlign(o.code);
            d.TextBox(o.text, o.box.left(), o.box.top(), o.box.width(), o.box.height());
            break;
        case Seitenobjekt::Art::Rechteck:
        case Seitenobjekt::Art::Linie:
            d.setPenColor(o.farbe);
            d.setBrushColor(o.fuellung);
            d.DrawRectangle(o.box.left(), o.box.top(), o.box.right(), o.box.bottom());
            break;
        case Seitenobjekt::Art::Bild:
            d.DrawPicture(o.bild, o.box.left(), o.box.top(), o.box.width(), o.box.height(), o.code);
            break;
        }
    }
}

void DokumentFuellen(PrintDocument& d, const Reportausgabe& ausgabe, int von, int bis)
{
    d.setMarginLeft(0);
    d.setMarginRight(0);
    d.setMarginTop(0);
    d.setMarginBottom(0);
    d.setHeaderHeight(QStringLiteral("0"));
    d.setFooterHeight(QStringLiteral("0"));
    d.setPageSize(ausgabe.papier);
    d.setPageSetting(ausgabe.querformat ? 1 : 0);
    d.StartDoc();
    bool erste = true;
    for (const Reportseite& s : ausgabe.seiten) {
        if (s.nummer < von || s.nummer > bis)
            continue;
        if (!erste)
            d.NewPage();
        erste = false;
        SeiteEinfuegen(d, s);
    }
    d.EndDoc();
}

} // namespace Report

bool ReportJob::seiteImBereich(int nummer) const
{
    return nummer >= printGetOptionConst(kOptErsteSeite) && nummer <= printGetOptionConst(kOptLetzteSeite);
}

int ReportJob::printGetOptionConst(int option) const
{
    return const_cast<ReportJob*>(this)->printGetOption(option);
}

namespace {

QString faxdrucker()
{
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (name.contains(QStringLiteral("fax"), Qt::CaseInsensitive))
            return name;
    return {};
}

} // namespace

// The printer is opened with the first page, so a printer that cannot be reached ends the
// record loop at once.
int ReportJob::druckerOeffnen()
{
    const int ziel = printGetOption(kOptZiel);
    if (ziel != kZielDrucker && ziel != kZielFax)
        return kOk;
    m_drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& p = *m_drucker;
    p.setFullPage(true);
    p.setPageLayout(QPageLayout(m_ausgabe->papier,
                                m_ausgabe->querformat ? QPageLayout::Landscape : QPageLayout::Portrait,
                                QMarginsF(0, 0, 0, 0)));
    p.setDocName(QFileInfo(m_projektpfad).completeBaseName());
    const int kopien = printGetOption(kOptKopien);
    if (kopien > 1)
        p.setCopyCount(kopien);

    if (ziel == kZielFax) {
        // No fax service of its own: the print dialog, with a fax queue chosen when there is one.
        const QString fax = faxdrucker();
        if (!fax.isEmpty())
            p.setPrinterName(fax);
        if (Antwortskript::aktiv()) {
            const QVariant a = Antwortskript::beantworte(
                {QStringLiteral("Drucken"), fax, QStringLiteral("Fax"), 0}, false);
            if (a.typeId() == QMetaType::Bool || a.toString().isEmpty())
                return kAbbruch;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(a.toString());
        } else {
            QPrintDialog dialog(&p, m_fenster);
            dialog.setWindowTitle(QStringLiteral("Fax"));
            if (dialog.exec() != QDialog::Accepted)
                return kAbbruch;
        }
    } else if (Antwortskript::aktiv() && m_druckername.isEmpty()) {
        // A test stands in for the printer with a file.
        const QVariant a = Antwortskript::beantworte({QStringLiteral("Drucker"), QString(), QStringLiteral("Drucker"), 0}, false);
        if (a.typeId() == QMetaType::Bool || a.toString().isEmpty())
            return kDruckerNichtErreichbar;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(a.toString());
    } else if (!m_druckername.isEmpty()) {
        if (!QPrinterInfo::availablePrinterNames().contains(m_druckername))
            return kDruckerNichtErreichbar;
        p.setPrinterName(m_druckername);
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        return kDruckerNichtErreichbar;
    }
    m_maler = std::make_unique<QPainter>();
    if (!m_maler->begin(&p)) {
        m_maler.reset();
        return kDruckerNichtErreichbar;
    }
    return kOk;
}

int ReportJob::seiteAusgeben(const Reportseite& seite)
{
    if (!m_maler || !m_maler->isActive() || !seiteImBereich(seite.nummer))
        return kOk;
    if (m_gedruckt > 0 && !m_drucker->newPage())
        return kDruckfehler;
    Reportausgabe eine;
    eine.papier = m_ausgabe->papier;
    eine.seitenbreite = m_ausgabe->seitenbreite;
    eine.seitenhoehe = m_ausgabe->seitenhoehe;
    eine.querformat = m_ausgabe->querformat;
    eine.seiten.append(seite);
    PrintDocument d;
    DokumentFuellen(d, eine, seite.nummer, seite.nummer);
    const double faktor = m_drucker->resolution() / 1440.0;
    m_maler->save();
    m_maler->scale(faktor, faktor);
    d.SeiteMalen(0, *m_maler);
    m_maler->restore();
    ++m_gedruckt;
    return kOk;
}

int ReportJob::ausgabeBeenden()
{
    if (!m_seiteOffen && m_ausgabe->seiten.isEmpty() && m_art == kArtListe && m_projekt->tabelle()) {
        // A list without a single record still shows its first page.
        const int ergebnis = seiteOeffnen();
        if (ergebnis != kOk)
            return ergebnis;
    }
    if (m_seiteOffen) {
        seitenobjekteSetzen(Bereich::LetzteSeite, false);
        const int ergebnis = seiteSchliessen();
        if (ergebnis != kOk)
            return ergebnis;
    }
    switch (printGetOption(kOptZiel)) {
    case kZielDrucker:
    case kZielFax:
        if (m_maler && m_maler->isActive() && !m_maler->end())
            return kDruckfehler;
        return kOk;
    case kZielDatei:
        return exportieren();
    default:
        m_vorschauen.insert(m_projektpfad, m_ausgabe);
        return kOk;
    }
}

int ReportJob::exportieren()
{
    const QString format = m_druckTexte.value(kOptExportformat, QStringLiteral("PDF")).trimmed().toUpper();
    QString ordner = exportParameter(kExportPfad);
    QString datei = exportParameter(kExportDatei);
    QString pfad;
    if (exportParameter(kExportStill) == u"1" && !datei.isEmpty()) {
        pfad = QFileInfo(datei).isAbsolute() || ordner.isEmpty() ? datei : QDir(ordner).filePath(datei);
    } else {
        const QString vorschlag = QDir(ordner.isEmpty() ? QFileInfo(m_projektpfad).absolutePath() : ordner)
                                      .filePath(datei.isEmpty() ? QFileInfo(m_projektpfad).completeBaseName() : datei);
        if (Antwortskript::aktiv())
            pfad = Antwortskript::beantworte({QStringLiteral("Speichern unter"), vorschlag, QStringLiteral("Speichern unter"), 0},
                                             QString())
                       .toString();
        else
            pfad = QFileDialog::getSaveFileName(m_fenster, QStringLiteral("Speichern unter"), vorschlag,
                                                QStringLiteral("%1-Datei (*.%2)").arg(format, format.toLower()));
        if (pfad.isEmpty())
            return kAbbruch;
    }
    if (QFileInfo(pfad).suffix().compare(format, Qt::CaseInsensitive) != 0)
        pfad += u'.' + format;
    const int von = printGetOption(kOptErsteSeite), bis = printGetOption(kOptLetzteSeite);
    bool ok = false;
    if (format == u"PDF") {
        PrintDocument d;
        DokumentFuellen(d, *m_ausgabe, von, bis);
        d.setDocName(QFileInfo(m_projektpfad).completeBaseName());
        ok = d.AlsPdfSpeichern(pfad);
    }
    if (!ok)
        return kExportFehler;
    m_exportdatei = pfad;
    return kOk;
}
