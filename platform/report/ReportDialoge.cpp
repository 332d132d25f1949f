// What the job shows the user: the progress box, the options dialog "Ausgabeeinstellungen",
// the project file dialog, the preview window, and the designer that defineLayout opens (on the
// project as it is, or on a new one pre-filled with every defined field).
//
// While an answer script runs (Meldungen.h) the dialogs are boxes of their names:
// "Ausgabeeinstellungen" (answered with a map of "Ziel" (a destination code), "Kopien", "Von",
// "Bis", "Drucker", "Format", or true to keep the settings; false cancels), "Reportdatei wählen"
// (the path; empty cancels), "Reportvorschau" (shown, not waited for) and "Report-Designer"
// (true saves the project as opened, false leaves it).
#include "ReportJob.h"

#include "Meldungen.h"
#include "ReportDesigner.h"
#include "ReportFormeln.h"

#include <PreviewWindow.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

using namespace Report;

// --- Progress box -----------------------------------------------------------------------------

int ReportJob::setBoxText(const QString& text, int prozent)
{
    // Once cancelled, each later call returns kAbbruch at once and leaves the box alone, so the
    // caller may test the answer of whichever step it likes.
    if (m_abgebrochen)
        return kAbbruch;
    if (!m_box) {
        // Made at the first use, so no box flashes up before a designer or a dialog.
        m_box = new QProgressDialog(text, QStringLiteral("Abbruch"), 0, 100, m_fenster);
        m_box->setWindowTitle(m_boxTitel);
        // At 100 the box would otherwise reset itself and close, although the job may still have
        // further steps to report.
        m_box->setAutoReset(false);
        m_box->setAutoClose(false);
        // A job that is done within 300 milliseconds shows no box.
        m_box->setMinimumDuration(300);
        m_box->setWindowModality(Qt::WindowModal);
    }
    m_box->setLabelText(text);
    m_box->setValue(std::clamp(prozent, 0, 100));
    // Delivers waiting events, so that the box repaints and a click on "Abbruch" is known to the
    // test below. Other handlers of the program can run inside this call too, so the job must be
    // in a consistent state when it reports progress.
    QCoreApplication::processEvents();
    if (m_box->wasCanceled()) {
        m_abgebrochen = true;
        return kAbbruch;
    }
    return kOk;
}

// --- Options dialog ---------------------------------------------------------------------------

namespace {

// Carries the settings into the dialog and back, and takes a script's answers in the same form, so
// that optionsdialog stores both alike. The defaults of von and bis mean all pages.
struct Einstellungen {
    int ziel = kZielVorschau;
    int kopien = 1;
    int von = 1;
    int bis = 0;   // 0: to the end
    QString drucker;
    QString format = QStringLiteral("PDF");
};

// The constructor fills the controls from the given settings, freigeben enables those that suit
// the choice, and gewaehlt reads them back. Storing is left to optionsdialog, so a cancelled
// dialog changes no setting.
class Ausgabeeinstellungen : public QDialog {
public:
    Ausgabeeinstellungen(QWidget* eltern, const QString& titel, const QString& text, const Einstellungen& e)
        : QDialog(eltern)
    {
        setWindowTitle(titel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(text, this));
        auto* form = new QFormLayout;
        m_ziel = new QComboBox(this);
        // The order matters: the line below, freigeben and the index that gewaehlt passes on count
        // these entries as 0 to 3. An entry put in between would shift the ones after it.
        m_ziel->addItems({QStringLiteral("Bildschirm"), QStringLiteral("Drucker"), QStringLiteral("Fax"),
                          QStringLiteral("Datei")});
        const int index = e.ziel == kZielDrucker ? 1 : e.ziel == kZielFax ? 2 : e.ziel == kZielDatei ? 3 : 0;
        m_ziel->setCurrentIndex(index);
        form->addRow(QStringLiteral("&Ausgabe auf:"), m_ziel);
        m_drucker = new QComboBox(this);
        m_drucker->addItem(QStringLiteral("(Standarddrucker)"));
        m_drucker->addItems(QPrinterInfo::availablePrinterNames());
        // On a combo box without free entry, setCurrentText selects only a text that is in the
        // list. A printer that is no longer installed leaves the default printer, entry 0,
        // selected.
        if (!e.drucker.isEmpty())
            m_drucker->setCurrentText(e.drucker);
        form->addRow(QStringLiteral("D&rucker:"), m_drucker);
        m_format = new QComboBox(this);
        m_format->addItems({QStringLiteral("PDF"), QStringLiteral("RTF"), QStringLiteral("XML"), QStringLiteral("XLS")});
        m_format->setCurrentText(e.format);
        form->addRow(QStringLiteral("Datei&format:"), m_format);
        m_kopien = new QSpinBox(this);
        m_kopien->setRange(1, 999);
        m_kopien->setValue(std::max(1, e.kopien));
        form->addRow(QStringLiteral("&Kopien:"), m_kopien);
        m_alle = new QRadioButton(QStringLiteral("A&lle Seiten"), this);
        m_bereich = new QRadioButton(QStringLiteral("&Seiten von"), this);
        m_von = new QSpinBox(this);
        m_bis = new QSpinBox(this);
        m_von->setRange(1, 99999);
        m_bis->setRange(1, 99999);
        m_von->setValue(e.von);
        // An open end (0) is no page number and lies outside the range of the box, so the first
        // page is shown instead.
        m_bis->setValue(e.bis > 0 ? e.bis : e.von);
        (e.bis > 0 || e.von > 1 ? m_bereich : m_alle)->setChecked(true);
        auto* seiten = new QHBoxLayout;
        seiten->addWidget(m_alle);
        seiten->addWidget(m_bereich);
        seiten->addWidget(m_von);
        seiten->addWidget(new QLabel(QStringLiteral("bis"), this));
        seiten->addWidget(m_bis);
        form->addRow(QStringLiteral("Seiten:"), seiten);
        layout->addLayout(form);
        auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(knoepfe);
        connect(m_ziel, &QComboBox::currentIndexChanged, this, [this] { freigeben(); });
        // The two radio buttons share a parent and exclude each other, and toggled fires for on
        // and off, so watching this one also catches a change to "Alle Seiten".
        connect(m_bereich, &QRadioButton::toggled, this, [this] { freigeben(); });
        // The values were set before the signals were connected, so the first state has to be
        // worked out here.
        freigeben();
    }

    Einstellungen gewaehlt() const
    {
        Einstellungen e;
        e.ziel = ZielAusDialogindex(m_ziel->currentIndex());
        e.kopien = m_kopien->value();
        // Entry 0 is a label and no printer name; it goes back as an empty name, just as the
        // constructor takes it.
        e.drucker = m_drucker->currentIndex() > 0 ? m_drucker->currentText() : QString();
        e.format = m_format->currentText();
        // Without a range the defaults 1 and 0 stay: from the first page to the end.
        if (m_bereich->isChecked()) {
            e.von = m_von->value();
            // A range entered backwards becomes a single page: 7 to 3 gives 7 to 7.
            e.bis = std::max(m_von->value(), m_bis->value());
        }
        return e;
    }

private:
    // Goes by the position in the list: 1 is the printer, 2 the fax, 3 the file. A disabled
    // control keeps its value, so changing the destination back and forth loses nothing, and
    // gewaehlt reads it all the same.
    void freigeben()
    {
        const int i = m_ziel->currentIndex();
        m_drucker->setEnabled(i == 1);
        m_kopien->setEnabled(i == 1 || i == 2);
        m_format->setEnabled(i == 3);
        m_von->setEnabled(m_bereich->isChecked());
        m_bis->setEnabled(m_bereich->isChecked());
    }

    // Owned by the dialog as their Qt parent, so there is nothing to delete here.
    QComboBox *m_ziel, *m_drucker, *m_format;
    QSpinBox *m_kopien, *m_von, *m_bis;
    QRadioButton *m_alle, *m_bereich;
};

} // namespace

int ReportJob::printOptionsDialogTitle(QWidget* fenster, const QString& titel, const QString& text)
{
    return optionsdialog(fenster, titel, text);
}

// Loads the settings into a copy, lets the script or the user change that, and writes it back only
// once it is accepted. A cancel returns kAbbruch with options, printer and format as they were.
int ReportJob::optionsdialog(QWidget* fenster, const QString& titel, const QString& text)
{
    // The page range is not loaded from the job, so the dialog opens on all pages even after a run
    // that printed a few.
    Einstellungen e;
    e.ziel = printGetOption(kOptZiel);
    e.kopien = printGetOption(kOptKopien);
    e.drucker = m_druckername;
    e.format = m_druckTexte.value(kOptExportformat, QStringLiteral("PDF"));
    if (Antwortskript::aktiv()) {
        const QVariant a = Antwortskript::beantworte({QStringLiteral("Ausgabeeinstellungen"), text, titel, 0}, false);
        // The map may name just some settings: a missing one keeps its current value, while
        // missing page numbers mean the whole report. The answer true leaves e as loaded.
        if (a.typeId() == QMetaType::QVariantMap) {
            const QVariantMap m = a.toMap();
            e.ziel = m.value(QStringLiteral("Ziel"), e.ziel).toInt();
            e.kopien = m.value(QStringLiteral("Kopien"), e.kopien).toInt();
            e.von = m.value(QStringLiteral("Von"), 1).toInt();
            e.bis = m.value(QStringLiteral("Bis"), 0).toInt();
            e.drucker = m.value(QStringLiteral("Drucker"), e.drucker).toString();
            e.format = m.value(QStringLiteral("Format"), e.format).toString();
        } else if (!a.toBool()) {
            return kAbbruch;
        }
    } else {
        Ausgabeeinstellungen dialog(fenster, titel, text, e);
        if (dialog.exec() != QDialog::Accepted)
            return kAbbruch;
        e = dialog.gewaehlt();
    }
    m_druckOptionen[kOptZiel] = e.ziel;
    // A script may answer 0 or less, which the spin boxes rule out, so copies and first page are
    // raised to 1 here.
    m_druckOptionen[kOptKopien] = std::max(1, e.kopien);
    m_druckOptionen[kOptErsteSeite] = std::max(1, e.von);
    // An open end is stored as a missing entry, not as 0; removing it also clears the last page of
    // an earlier run.
    if (e.bis > 0)
        m_druckOptionen[kOptLetzteSeite] = e.bis;
    else
        m_druckOptionen.remove(kOptLetzteSeite);
    m_druckername = e.drucker;
    m_druckTexte[kOptExportformat] = e.format;
    return kOk;
}

// --- Project file dialog ----------------------------------------------------------------------

int ReportJob::selectFileDlgTitleEx(QWidget* fenster, const QString& titel, int objekttyp, QString& pfad)
{
    // The same number also carries flags such as kDateiNeuErlaubt, so the kind has to be masked
    // out before it is compared.
    const int art = objekttyp & 0xFF;
    const QString endung = getOptionString(art == kArtEtikett ? kOptEndungEtikett
                                           : art == kArtKarte ? kOptEndungKarte
                                                              : kOptEndungListe);
    // pfad serves both ways: its folder is where the dialog starts, and the chosen file replaces
    // it at the end.
    const QString ordner = QFileInfo(pfad).absolutePath();
    QString gewaehlt;
    if (Antwortskript::aktiv()) {
        gewaehlt = Antwortskript::beantworte({QStringLiteral("Reportdatei wählen"), pfad, titel, 0}, QString()).toString();
    } else {
        QFileDialog dialog(fenster, titel, ordner);
        dialog.setFileMode((objekttyp & kDateiNeuErlaubt) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The filter ignores case, as the project names of older databases come in any case.
        QString muster;
        // Builds one pair per letter: the ending "abc" gives "[aA][bB][cC]".
        for (const QChar c : endung)
            muster += QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
        dialog.setNameFilter(QStringLiteral("Reportdateien (*.%1)").arg(muster));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Ö&ffnen"));
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            gewaehlt = dialog.selectedFiles().first();
    }
    // Covers a cancelled dialog as well as an empty script answer; pfad keeps its old value.
    if (gewaehlt.isEmpty())
        return kAbbruch;
    // With the ending "abc" the name "Kunden" becomes "Kunden.abc"; a name that already has a
    // suffix stays as typed.
    if (QFileInfo(gewaehlt).suffix().isEmpty())
        gewaehlt += u'.' + endung;
    pfad = gewaehlt;
    return kOk;
}

// --- Preview ----------------------------------------------------------------------------------

QDialog* ReportJob::vorschaufenster(const QString& projekt, QWidget* fenster) const
{
    // Finds the output by the exact project path it was kept under and returns null when there is
    // none, which a caller has to test. The caller also deletes the dialog, unless it leaves that
    // to fenster as the parent.
    const std::shared_ptr<Reportausgabe> ausgabe = m_vorschauen.value(projekt);
    if (!ausgabe)
        return nullptr;
    auto* dialog = new QDialog(fenster);
    dialog->setWindowTitle(QStringLiteral("Vorschau - %1").arg(ausgabe->titel));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* vorschau = new PreviewWindow(dialog);
    // Saved beside the project, which lies beside its database.
    vorschau->setSpeicherOrdner(QFileInfo(projekt).absolutePath());
    layout->addWidget(vorschau);
    // The window keeps the pages it shows, also when the job frees its own.
    vorschau->setAufbau([](PrintDocument&) {},
                        [ausgabe](PrintDocument& d) { DokumentFortlaufend(d, ausgabe); });
    // Closing from inside the preview rejects the dialog, which ends the exec in previewDisplay.
    QObject::connect(vorschau, &PreviewWindow::SchliessenGewaehlt, dialog, &QDialog::reject);
    vorschau->Aufbauen();
    dialog->resize(900, 1000);
    return dialog;
}

int ReportJob::previewDisplay(const QString& projekt, const QString&, QWidget* fenster)
{
    const std::shared_ptr<Reportausgabe> ausgabe = m_vorschauen.value(projekt);
    // A project without kept output is no error: nothing is shown, and a script gets no box
    // either.
    if (!ausgabe)
        return kOk;
    const QString titel = QStringLiteral("Vorschau - %1").arg(QFileInfo(projekt).fileName());
    if (Antwortskript::aktiv()) {
        Antwortskript::beantworte({QStringLiteral("Reportvorschau"), titel, titel, 0}, true);
        return kOk;
    }
    // Deletes the window when this method ends. As a mere child of fenster it would stay in memory
    // until that window goes, one more for each preview shown.
    std::unique_ptr<QDialog> dialog(vorschaufenster(projekt, fenster));
    dialog->exec();
    return kOk;
}

int ReportJob::previewDeleteFiles(const QString& projekt, const QString&)
{
    // Gives up the job's own hold on the pages; a preview that is still open shares them and keeps
    // them alive. Without an entry nothing happens, and the answer is kOk as well.
    m_vorschauen.remove(projekt);
    return kOk;
}

// --- Layout -----------------------------------------------------------------------------------

namespace {

bool istZahlentyp(int typ) { return typ == kTypZahl; }

// The columns of a pre-filled list: a date, a number or a yes/no value gets the width it
// prints in whole, a text at least a name's width, every column at least its bold heading. Too
// many for an upright page, the list is laid out in landscape; too many even for that, all
// shrink alike (their values then break inside the cells, never cut).
QList<double> spaltenbreiten(Reportprojekt& p, const QList<std::pair<QString, int>>& felder, const QFont& zeile,
                             const QFont& kopf)
{
    // The fonts are converted first, so that the text widths come out in the unit of the page
    // width they are compared with.
    const QFontMetricsF z(PrintDocument::TwipsSchrift(zeile)), k(PrintDocument::TwipsSchrift(kopf));
    QList<double> breiten;
    QList<bool> fest;
    double summe = 0;
    for (const auto& [name, typ] : felder) {
        QString muster = QStringLiteral("Musterstraße");
        if (typ == kTypDatum)
            muster = QStringLiteral("00.00.0000");
        else if (typ == kTypZahl)
            muster = QStringLiteral("999.999,99");
        else if (typ == kTypBoolesch)
            muster = QStringLiteral("Falsch");
        // The wider of sample and heading decides, with the cell margin on both sides and 30 to
        // spare.
        breiten.append(std::max(z.horizontalAdvance(muster), k.horizontalAdvance(name)) + 2 * kZellrandH + 30);
        fest.append(typ != kTypText);
        summe += breiten.last();
    }
    // This changes the caller's project: koerper() measures the landscape page from here on, so
    // the width below must be read after this line.
    if (summe > p.koerper().width())
        p.querformat = true;
    const double breite = p.koerper().width();
    // Columns of 12000 in all on a width of 9000 are each multiplied by 0.75, so one of 2000 gets
    // 1500.
    if (summe > breite) {
        for (double& b : breiten)
            b *= breite / summe;
        return breiten;
    }
    // The room left goes to the texts alike.
    double texte = 0;
    for (qsizetype i = 0; i < breiten.size(); ++i)
        if (!fest[i])
            texte += breiten[i];
    // Each share follows the column's own width: 1000 left over for texts of 2000 and 3000 adds
    // 400 and 600. Without a text column there is nothing to divide by, and the widths stay as
    // measured.
    if (texte > 0)
        for (qsizetype i = 0; i < breiten.size(); ++i)
            if (!fest[i])
                breiten[i] += (breite - summe) * breiten[i] / texte;
    return breiten;
}

} // namespace

// A project with every defined field, so that a new report prints at once.
static Reportprojekt vorlage(int art, const QString& titel, const QList<std::pair<QString, int>>& felder,
                             const QList<std::pair<QString, int>>& variablen)
{
    Reportprojekt p;
    p.art = art;
    p.beschreibung = titel;
    QFont schrift(QStringLiteral("Liberation Sans"));
    schrift.setPointSizeF(10);
    const double breite = p.koerper().width();
    auto text = [&](const QString& inhalt, QRectF r, double punkte, bool fett, int ausrichtung = 0) {
        Projektobjekt o;
        o.art = Objektart::Text;
        o.rechteck = r;
        o.schrift = schrift;
        o.schrift.setPointSizeF(punkte);
        o.schrift.setBold(fett);
        o.ausrichtung = ausrichtung;
        o.text = inhalt;
        return o;
    };
    // Placeholders for the label, one to a line, such as "{Vorname}" above "{Ort}". Pictures and
    // the names under "Allgemeines." are left out.
    QStringList werte;
    for (const auto& [name, typ] : variablen)
        if (!name.startsWith(QStringLiteral("Allgemeines."), Qt::CaseInsensitive) && typ != kTypBild)
            werte << u'{' + name + u'}';
    if (art == kArtListe) {
        Projektobjekt t;
        t.art = Objektart::Tabelle;
        t.zeilenSchrift = t.kopfSchrift = t.fussSchrift = schrift;
        t.kopfSchrift.setBold(true);
        t.fussSchrift.setBold(true);
        QList<std::pair<QString, int>> spalten;
        // Pictures are dropped before the widths are measured, so that spalten and breiten run by
        // the same index below.
        for (const auto& feld : felder)
            if (feld.second != kTypBild)
                spalten.append(feld);
        const QList<double> breiten = spaltenbreiten(p, spalten, t.zeilenSchrift, t.kopfSchrift);
        // Read only after spaltenbreiten, which may have turned the page; breite from above is the
        // upright width.
        const double seite = p.koerper().width();
        p.objekte << text(titel, QRectF(0, 0, seite * 0.7, 400), 14, true);
        p.objekte << text(QStringLiteral("{Allgemeines.AusgabeReportDatum}"), QRectF(seite * 0.7, 0, seite * 0.3, 400), 10,
                          false, 1);
        p.objekte << text(QStringLiteral("Seite {Page()}"), QRectF(0, p.koerper().height() - 300, seite, 300), 9, false, 1);
        // The table starts 200 below the title row and ends 400 above the bottom. The page number
        // takes the last 300, which leaves a gap of 100.
        t.rechteck = QRectF(0, 600, seite, p.koerper().height() - 1000);
        for (qsizetype i = 0; i < spalten.size(); ++i) {
            Tabellenspalte s;
            s.kopf = spalten[i].first;
            s.ausdruck = u'{' + spalten[i].first + u'}';
            s.breite = breiten[i];
            s.ausrichtung = istZahlentyp(spalten[i].second) ? 1 : 0;
            t.spalten << s;
        }
        if (t.spalten.isEmpty())
            t.spalten << Tabellenspalte{};
        p.objekte << t;
    } else if (art == kArtEtikett) {
        // A sheet of 3 x 8 labels of 70 x 37 mm.
        p.raster = Etikettenraster{3969, 2098, 3, 8, 0, 0, 0, 0};
        // The eight rows fill the sheet's height but for a millimetre, which is shared above and
        // below, so the last row is not cut off.
        for (double& r : p.raender)
            r = 0;
        // On an A4 height of 16838 twips the rows leave 16838 - 8 * 2098 = 54, so 27 go above.
        // Rounding down makes sure the rows still fit. The loop before has to come first, as it
        // clears this margin too.
        p.raender[1] = std::floor((p.seitenhoehe() - 8 * p.raster.hoehe) / 2);
        p.objekte << text(werte.join(u'\n'), QRectF(200, 150, 3969 - 400, 2098 - 300), 10, false);
    } else {
        p.objekte << text(titel, QRectF(0, 0, breite, 500), 14, true);
        QStringList zeilen;
        for (const auto& [name, typ] : variablen)
            if (!name.startsWith(QStringLiteral("Allgemeines."), Qt::CaseInsensitive) && typ != kTypBild)
                zeilen << name + QStringLiteral(": {") + name + u'}';
        // One line per variable, such as "Ort: {Ort}", from 200 below the title to the bottom of
        // the page.
        p.objekte << text(zeilen.join(u'\n'), QRectF(0, 700, breite, p.koerper().height() - 700), 11, false);
    }
    return p;
}

// Loads the project or builds a new one, then hands it to the designer with the names it may
// offer. A defective file and one of another kind both end in a message and kDateiDefekt; kOk says
// nothing about whether the user saved.
int ReportJob::defineLayout(QWidget* fenster, const QString& titel, int art, const QString& projekt)
{
    Reportprojekt p;
    QString grund;
    bool neu = false;
    switch (p.laden(projekt, &grund)) {
    case Reportprojekt::Laden::Fehlt: {
        // A new project starts with every defined field, so that it prints at once.
        QList<std::pair<QString, int>> felder, variablen;
        for (const Eintrag& e : m_felder)
            felder.append({e.name, e.typ});
        for (const Eintrag& e : m_variablen)
            variablen.append({e.name, e.typ});
        // Labels and cards are filled from the variables, lists from the fields. If the job has
        // defined just the other sort, that one stands in, so that the new project does not start
        // empty.
        if (art != kArtListe && variablen.isEmpty())
            variablen = felder;
        if (art == kArtListe && felder.isEmpty())
            felder = variablen;
        p = vorlage(art, titel, felder, variablen);
        neu = true;
        break;
    }
    case Reportprojekt::Laden::Defekt:
        MsgBox(QStringLiteral("Die Reportdatei \"%1\" ist defekt oder hat ein falsches Format und kann nicht im "
                              "Designer geöffnet werden.\r%2")
                   .arg(QFileInfo(projekt).fileName(), grund),
               vbOKOnly | vbExclamation);
        return kDateiDefekt;
    case Reportprojekt::Laden::Geladen:
        // The file is readable but of another kind than the caller asked for, so it is refused
        // before the designer opens.
        if (p.art != art) {
            MsgBox(QStringLiteral("Die Reportdatei \"%1\" ist ein %2 und kann hier nicht bearbeitet werden.")
                       .arg(QFileInfo(projekt).fileName(),
                            p.art == kArtEtikett ? QStringLiteral("Etiketten-Report")
                            : p.art == kArtKarte ? QStringLiteral("Karteikarten-Report")
                                                 : QStringLiteral("Listen-Report")),
                   vbOKOnly | vbExclamation);
            return kDateiDefekt;
        }
        break;
    }
    QList<Designerfeld> felder;
    // The fields come first, so where a field and a variable share a name, whatever its case, the
    // field is the one offered. The address of the list tells the two apart.
    for (const QList<Eintrag>* liste : {&m_felder, &m_variablen})
        for (const Eintrag& e : *liste) {
            const bool variable = liste == &m_variablen;
            bool doppelt = false;
            for (const Designerfeld& f : std::as_const(felder))
                doppelt = doppelt || f.name.compare(e.name, Qt::CaseInsensitive) == 0;
            if (!doppelt)
                felder.append({e.name, e.text, e.typ, e.bild, variable});
        }
    ReportDesigner::ausfuehren(titel, projekt, p, neu, felder, fenster);
    return kOk;
}
