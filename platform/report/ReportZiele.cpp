// Where the pages go: the preview keeps them, a printer or the fax queue takes each page as it
// is closed, an export file gets them at the end of the job.
#include "ReportJob.h"

#include "Meldungen.h"
#include "ReportExport.h"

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

// Carries laid-out pages to the preview, to paper or into a file. seiteOeffnen calls
// druckerOeffnen for page 1, seiteSchliessen passes the closed page to seiteAusgeben, and
// ausgabeBeenden closes the last page and then ends the painter, exports, or stores the output
// under the project path. Whatever is shown as pages goes through SeiteEinfuegen, which draws
// objects in list order, later ones on top; formats other than PDF are built by exportdaten from
// the recorded lines instead. An active m_maler is what marks a job that prints.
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
            // DrawRectangle takes the right and bottom edges, where TextBox and DrawPicture take
            // width and height. The rule under a table row is a box of height 0.
            d.DrawRectangle(o.box.left(), o.box.top(), o.box.right(), o.box.bottom());
            break;
        case Seitenobjekt::Art::Bild:
            d.DrawPicture(o.bild, o.box.left(), o.box.top(), o.box.width(), o.box.height(), o.code);
            break;
        }
    }
}

// The boxes are already measured from the paper's corner, so margins, header and footer must be 0
// or everything would be shifted. Both callers run this before StartDoc.
static void einrichten(PrintDocument& d, const Reportausgabe& ausgabe)
{
    d.setMarginLeft(0);
    d.setMarginRight(0);
    d.setMarginTop(0);
    d.setMarginBottom(0);
    d.setHeaderHeight(QStringLiteral("0"));
    d.setFooterHeight(QStringLiteral("0"));
    d.setPageSize(ausgabe.papier);
    d.setPageSetting(ausgabe.querformat ? 1 : 0);
}

void DokumentFortlaufend(PrintDocument& d, std::shared_ptr<const Reportausgabe> ausgabe)
{
    einrichten(d, *ausgabe);
    d.StartDoc();
    if (!ausgabe->seiten.isEmpty())
        SeiteEinfuegen(d, ausgabe->seiten.first());
    qsizetype naechste = 1;
    // The callback may run after this function has returned, so it holds the shared_ptr by value
    // to keep the pages alive and counts in its own naechste. With 3 pages it adds indexes 1 and 2
    // and answers false on the third call.
    d.SeitenFortlaufend([ausgabe, naechste](PrintDocument& dok) mutable {
        if (naechste >= ausgabe->seiten.size())
            return false;
        dok.NewPage();
        SeiteEinfuegen(dok, ausgabe->seiten[naechste++]);
        return true;
    });
    d.EndDoc();
}

void DokumentFuellen(PrintDocument& d, const Reportausgabe& ausgabe, int von, int bis)
{
    einrichten(d, ausgabe);
    d.StartDoc();
    bool erste = true;
    for (const Reportseite& s : ausgabe.seiten) {
        if (s.nummer < von || s.nummer > bis)
            continue;
        // NewPage comes between pages alone. For 3 to 5, page 3 uses the page StartDoc began, and
        // 4 and 5 each get a new one, so no blank page leads the document.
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

// IReportJob declares printGetOption without const; the cast lets the const range check read
// options through it.
int ReportJob::printGetOptionConst(int option) const
{
    return const_cast<ReportJob*>(this)->printGetOption(option);
}

namespace {

// The first printer whose name contains "fax", in upper or lower case. An empty result makes the
// caller leave the printer name unset.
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
    // Preview and file exports leave here without a printer or painter, which makes seiteAusgeben
    // skip their pages.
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
            // A scripted answer that is a bool or empty means cancelled; any other text is the
            // path of a PDF written in place of a fax.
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
        // Later calls test m_maler, so a painter that failed to begin must not remain.
        m_maler.reset();
        return kDruckerNichtErreichbar;
    }
    return kOk;
}

int ReportJob::seiteAusgeben(const Reportseite& seite)
{
    // Pages outside the chosen range answer kOk as well, so the record loop runs on past them.
    if (!m_maler || !m_maler->isActive() || !seiteImBereich(seite.nummer))
        return kOk;
    // Counts printed pages, not page numbers: with a range from 3, page 3 goes on the sheet begun
    // with the painter, without a blank one before it.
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
    // A twip is 1/1440 inch. At 600 dots per inch the factor is about 0.417, so a box at 1440
    // twips starts at dot 600. save and restore keep the scaling from adding up over the pages.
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
        // Which page is the last is known here at the earliest, so its objects are added while it
        // is still open; closing it first would leave them off.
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

namespace {

// The pages' content as the file exports read it.
ReportExportDaten exportdaten(const Reportausgabe& a, const Reportprojekt& p, int von, int bis)
{
    ReportExportDaten d;
    d.art = ReportExportDaten::Art(a.art);
    d.titel = a.titel;
    d.papier = QSize(int(a.seitenbreite), int(a.seitenhoehe));
    d.randLinks = int(p.raender[0]);
    d.randOben = int(p.raender[1]);
    d.randRechts = int(p.raender[2]);
    d.randUnten = int(p.raender[3]);
    int tabelle = -1;
    if (const Projektobjekt* t = p.tabelle()) {
        QList<ExportSpalte> spalten;
        for (const Tabellenspalte& s : t->spalten)
            spalten << ExportSpalte{s.kopf, int(s.breite), ExportAusrichtung(std::clamp(s.ausrichtung, 0, 2))};
        tabelle = d.neueTabelle(a.titel, spalten);
    }
    int seite = 0;
    for (const Ausgabezeile& z : a.zeilen) {
        // Pages count from 1 and seite starts at 0, so the first line opens page 1. A jump from 1
        // to 3 opens two pages, which keeps the numbers in step for the range cut below.
        while (seite < z.seite) {
            d.neueSeite();
            ++seite;
        }
        switch (z.art) {
        case Ausgabezeile::Art::Text:
            d.text(z.zellen.value(0));
            break;
        case Ausgabezeile::Art::Kopf:
            if (tabelle >= 0)
                d.kopf(tabelle, {}, z.zellen); // the headings as printed, their expressions worked out
            break;
        case Ausgabezeile::Art::Zeile:
            // Labels and cards record names with their values and have no table columns to fill,
            // so they become records of their own; a list row goes into the table.
            if (!z.namen.isEmpty() || a.art != kArtListe)
                d.datensatz(z.namen, z.zellen);
            else if (tabelle >= 0)
                d.zeile(tabelle, z.zellen, z.werte);
            break;
        case Ausgabezeile::Art::Fuss:
            if (tabelle >= 0)
                d.fuss(tabelle, z.zellen, z.werte);
            break;
        case Ausgabezeile::Art::Seitenwechsel:
            break;
        }
    }
    // Cut after the pages are built, as the recorded numbers refer to the full report. bis may lie
    // beyond the last page and is lowered to it.
    d.seitenBehalten(von, std::min(bis, int(d.seiten.size())));
    return d;
}

} // namespace

int ReportJob::exportieren()
{
    const QString format = m_druckTexte.value(kOptExportformat, QStringLiteral("PDF")).trimmed().toUpper();
    QHash<QString, QString> parameter;
    for (const auto& [schluessel, wert] : m_exportParameter)
        parameter.insert(schluessel, wert);
    const ExportEinstellungen e = ExportEinstellungen::aus(format, parameter);
    QString pfad = e.zielDatei();
    // The dialog is left out only if the export is set to run quietly and a target is known;
    // otherwise a known target becomes the suggestion.
    if (!e.leise || pfad.isEmpty()) {
        const QString vorschlag = pfad.isEmpty()
            ? QDir(e.pfad.isEmpty() ? QFileInfo(m_projektpfad).absolutePath() : e.pfad)
                  .filePath(QFileInfo(m_projektpfad).completeBaseName())
            : pfad;
        if (Antwortskript::aktiv())
            pfad = Antwortskript::beantworte({QStringLiteral("Speichern unter"), vorschlag, QStringLiteral("Speichern unter"), 0},
                                             QString())
                       .toString();
        else
            pfad = QFileDialog::getSaveFileName(m_fenster, QStringLiteral("Speichern unter"), vorschlag,
                                                QStringLiteral("%1-Datei (*.%2)").arg(format, e.endung()));
        if (pfad.isEmpty())
            return kAbbruch;
    }
    // Liste.pdf stays as it is, while Liste becomes Liste.PDF and Liste.alt becomes Liste.alt.PDF.
    if (QFileInfo(pfad).suffix().compare(format, Qt::CaseInsensitive) != 0)
        pfad += u'.' + format;
    const int von = printGetOption(kOptErsteSeite), bis = printGetOption(kOptLetzteSeite);
    // Every format is written beside the target and takes its name only when complete, so a
    // failure leaves an earlier export of the same name as it was.
    bool ok = false;
    QString fehler;
    if (format == u"PDF") {
        PrintDocument d;
        DokumentFuellen(d, *m_ausgabe, von, bis);
        d.setDocName(m_ausgabe->titel);
        ok = d.AlsPdfSpeichern(pfad, &fehler);
    } else if (exportFormatGeschrieben(format)) {
        // A format that is neither PDF nor accepted here leaves ok false and ends in
        // kExportFehler.
        ok = reportExportieren(exportdaten(*m_ausgabe, *m_projekt, von, bis), format, pfad, &fehler);
    }
    if (!ok) {
        m_fehlerGegenstand = QDir::toNativeSeparators(pfad);
        return kExportFehler;
    }
    // Set before the mail is tried, so the path is known even if sending fails; the result is kOk
    // in that case too.
    m_exportdatei = pfad;
    if (e.alsMail) {
        // The file is written; only the hand-over failed, and this box says so.
        XdgEmailTransport desktop;
        MailTransport& transport = m_mailTransport ? *m_mailTransport : desktop;
        if (!mailSenden(e, pfad, transport, &fehler))
            MsgBox(QStringLiteral("Die Reportausgabe wurde als \"%1\" gespeichert, konnte aber nicht als E-Mail "
                                  "verschickt werden.\r")
                           .arg(QDir::toNativeSeparators(pfad))
                       + fehler,
                   vbOKOnly | vbExclamation);
    }
    return kOk;
}
