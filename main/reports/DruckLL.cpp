/*
 * Builds the dialog in which the user sets up a report output, keeps its controls in step with the
 * chosen destination and hands the answers to the caller. Laden creates the single instance, and
 * aufbauen creates and wires the controls; their signals end in Art_Click, DateiArt_Click,
 * EmailAusgabe_Click and commask_Click. Output, change and new report all leave through
 * schliessen, which completes the inputs and writes them to m_tag, gStartzeit and
 * ReportAusgabeParameter. Cancelling runs through button 0, which sets Druckabbruch. Closing only
 * hides the dialog, so its controls stay readable until Entladen deletes it.
 */
#include "DruckLL.h"

#include "ReportAusgabeParameter.h"

#include "C1Elastic.h"
#include "Element.h"
#include "Mh3dCheck.h"
#include "OpenSaveDLG.h"
#include "TDBDate.h"
#include "TDBNumber.h"
#include "Eingabe.h"
#include "mainwindow/frmMain.h"
#include "startup/DropDownTasten.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QIcon>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A QPointer falls back to null by itself when Qt deletes the dialog along with its parent window,
// so Instanz never hands out a dangling pointer.
QPointer<DruckLL>& instanz()
{
    static QPointer<DruckLL> d;
    return d;
}

const char* const kArtTexte[5] = {"&Bildschirm", "&Drucker", "&Fax", "D&atei", "Abfragen"};
const char* const kArtTipps[5] = {"Ausgabe auf Bildschirm durchf\u00fchren", "Ausgabe auf Drucker durchf\u00fchren",
                                  "Ausgabe als Fax durchf\u00fchren (Win 2000/XP mit einem 'Faxreport')",
                                  "Ausgabe in eine Exportdatei vornehmen", "Ausgabeeinstellungen abfragen"};
// Tops of the destinations in their column: Bildschirm, Drucker, Datei, Fax, Abfragen.
const int kArtOben[5] = {300, 660, 1380, 1020, 1740};
const char* const kDateiArtTipps[4] = {"Dateiexport als PDF-Datei durchf\u00fchren", "Dateiexport als XML-Datei durchf\u00fchren",
                                       "Dateiexport als RTF-Datei durchf\u00fchren", "Dateiexport als Excel-Datei durchf\u00fchren"};

C1Elastic* panel(QWidget* eltern, const QString& name, const QString& titel)
{
    auto* p = new C1Elastic(eltern);
    p->setObjectName(name);
    p->setCaption(titel);
    if (!titel.isEmpty()) {
        p->setAppearance(1);
        p->setFrameStyle(2);
    }
    return p;
}

// Returns the control with its own type, so creation and assignment to a typed member fit in one
// expression. Positions are in twips, relative to the parent.
template <typename T>
T* element(T* w, const QString& name, double links, double oben, double breite, double hoehe, const QString& tipp = QString())
{
    w->setObjectName(name);
    ElementBewegen(w, links, oben, breite, hoehe);
    if (!tipp.isEmpty())
        w->setToolTip(tipp);
    return w;
}

QString t(const char* text) { return QString::fromUtf8(text); }
} // namespace

DruckLL* DruckLL::Instanz() { return instanz().data(); }

DruckLL* DruckLL::Laden()
{
    // A second call returns the dialog as it stands, with the user's earlier choices; the
    // constructor does not run again.
    if (!instanz())
        instanz() = new DruckLL(frmMain::Instanz());
    return instanz();
}

void DruckLL::Entladen()
{
    if (DruckLL* d = instanz()) {
        // The position has to be stored while the window still exists. The pointer is cleared
        // before the delete, so Instanz already answers null while the destructor runs.
        FensterPosition(d, true);
        instanz() = nullptr;
        delete d;
    }
}

DruckLL::DruckLL(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DruckLL"));
    setWindowTitle(QStringLiteral("Druckausgabe"));
    setModal(true);
    aufbauen();

    // The load step.
    setWindowIcon(QIcon(gGrafikPfad + QStringLiteral("Drucken32.ico")));
    DropDownTastenSetzen(*Reportdatum);
    Reportdatum->setValue(gStartzeit);
    AusgabeZielRpt = 0;
    SchriftartenZuweisen(this);
    FensterPosition(this, false);
    FensterAnSchriftAnpassen(this);
}

DruckLL::~DruckLL() = default;

void DruckLL::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    auto* flaeche = panel(this, QStringLiteral("VideoSoftElastic1"), QString());
    haupt->addWidget(flaeche);
    resize(TwipsZuPixel(8520), TwipsZuPixel(5715));
    ElementBewegen(flaeche, 0, 0, 8520, 5715);

    // Destinations and copies.
    VSElastic1 = element(panel(flaeche, QStringLiteral("VSElastic1_0"), QStringLiteral("Ausgabeoptionen")), QStringLiteral("VSElastic1_0"),
                         60, 0, 2844, 2172);
    // kArtOben is indexed by destination, not by place on screen: index 2 (Fax) lies at 1380,
    // below index 3 (Datei) at 1020.
    for (int i = 0; i < 5; ++i) {
        Art[i] = element(new QRadioButton(t(kArtTexte[i]), VSElastic1), QStringLiteral("Art_%1").arg(i), 180, kArtOben[i], 1620, 300,
                         t(kArtTipps[i]));
        // toggled fires for the button switched off as well as for the one switched on, and only
        // the latter counts: a change from 0 to 3 calls Art_Click(3) alone.
        connect(Art[i], &QRadioButton::toggled, this, [this, i](bool an) {
            if (an)
                Art_Click(i);
        });
    }
    Kopien = element(new TDBNumber(VSElastic1), QStringLiteral("Kopien"), 1860, 640, 860, 330,
                     QStringLiteral("Kopienanzahl f\u00fcr eine Druckausgabe"));
    Kopien->setFormat(QStringLiteral("#0"));
    Kopien->setDisplayFormat(QStringLiteral("#0"));
    Kopien->setMinValue(1);
    Kopien->setMaxValue(99);
    // The field may be empty while the user types; schliessen turns an empty count into 1.
    Kopien->setAllowNull(true);
    Kopien->setValue(1);
    ElementTagSetzen(Kopien, QStringLiteral("&Kopien"));
    VSElastic1->setTagPosition(1);
    VSElastic1->setTagWidth(240);

    // Export file and e-mail.
    C1Elastic2 = element(panel(flaeche, QStringLiteral("C1Elastic2"), QStringLiteral("Optionen f\u00fcr Dateiausgabe")),
                         QStringLiteral("C1Elastic2"), 3000, 0, 5460, 2172);
    C1Elastic2->setTagPosition(0);
    C1Elastic2->setTagWidth(780);
    // Radio buttons exclude each other within one parent widget. The export types therefore need
    // this panel of their own, as the destinations have VSElastic1 and the record choice has
    // VideoSoftElastic6.
    C1Elastic1 = element(panel(C1Elastic2, QStringLiteral("C1Elastic1"), QString()), QStringLiteral("C1Elastic1"), 900, 240, 4440, 330);
    ElementTagSetzen(C1Elastic1, QStringLiteral("Format"));
    for (int i = 0; i < 4; ++i) {
        DateiArt[i] = element(new QRadioButton(Bezeichnung(i), C1Elastic1), QStringLiteral("DateiArt_%1").arg(i), i * 1110, 0, 1080, 330,
                              t(kDateiArtTipps[i]));
        connect(DateiArt[i], &QRadioButton::toggled, this, [this, i](bool an) {
            if (an)
                DateiArt_Click(i);
        });
    }
    Exportdatei = element(new TDBText(C1Elastic2), QStringLiteral("Exportdatei"), 900, 640, 4020, 330,
                          QStringLiteral("Dateinamen f\u00fcr einen Dateiexport"));
    ElementTagSetzen(Exportdatei, QStringLiteral("Datei"));
    commask[4] = element(new QPushButton(QStringLiteral("..."), C1Elastic2), QStringLiteral("commask_4"), 4980, 640, 360, 330,
                         QStringLiteral("Dateiauswahldialog aufrufen"));
    EmailAusgabe = element(new Mh3dCheck(C1Elastic2), QStringLiteral("EmailAusgabe"), 900, 1030, 4440, 300,
                           QStringLiteral("Dateiausgabe direkt als Email weitersenden"));
    EmailAusgabe->setCaption(QStringLiteral("Datei als &EMail versenden"));
    EmailAusgabe->setBoxSize(TwipsZuPixel(300) / 2);
    EMailAdresse = element(new TDBText(C1Elastic2), QStringLiteral("EMailAdresse"), 900, 1380, 4440, 330, QStringLiteral("EMail-Adresse"));
    ElementTagSetzen(EMailAdresse, QStringLiteral("EMail"));
    EMailBetreff = element(new TDBText(C1Elastic2), QStringLiteral("EMailBetreff"), 900, 1760, 4020, 330, QStringLiteral("EMail-Betreff"));
    ElementTagSetzen(EMailBetreff, QStringLiteral("Betreff"));
    commask[6] = element(new QPushButton(QStringLiteral("..."), C1Elastic2), QStringLiteral("commask_6"), 4980, 1760, 360, 330,
                         QStringLiteral("EMail-Text einblenden zur Bearbeitung"));
    EMailText = element(new TDBText(C1Elastic2), QStringLiteral("EMailText"), 900, 2100, 4440, 330, QStringLiteral("EMail-Text eingeben"));
    EMailText->setMultiLine(true);
    EMailText->hide();
    connect(EmailAusgabe, &Mh3dCheck::Click, this, &DruckLL::EmailAusgabe_Click);

    // The report files and which records.
    VideoSoftElastic2 = element(panel(flaeche, QStringLiteral("VideoSoftElastic2"), QStringLiteral("&Reportdateien")),
                                QStringLiteral("VideoSoftElastic2"), 60, 2220, 8400, 2952);
    List1 = element(new QListWidget(VideoSoftElastic2), QStringLiteral("List1"), 72, 260, 8256, 1992,
                    QStringLiteral(" Reportdatei w\u00e4hlen (L\u00f6schen per <ENTF> "));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    auto* welche = element(panel(VideoSoftElastic2, QStringLiteral("VideoSoftElastic6"), QString()), QStringLiteral("VideoSoftElastic6"), 72,
                           2300, 8256, 600);
    auto* frage = element(new QLabel(QStringLiteral("Welche Daten sollen gedruckt werden?"), welche), QStringLiteral("Label1"), 0, 0, 8256,
                          260);
    Q_UNUSED(frage);
    Option2[0] = element(new QRadioButton(QStringLiteral("Alle Daten&s\u00e4tze"), welche), QStringLiteral("Option2_0"), 0, 280, 2600, 300);
    Option2[1] = element(new QRadioButton(QStringLiteral("Aktu&eller Datensatz"), welche), QStringLiteral("Option2_1"), 2700, 280, 2800, 300);
    Option2[0]->setChecked(true);
    MitTabelle = element(new QCheckBox(QStringLiteral("&Tabelle in Liste einbinden"), welche), QStringLiteral("MitTabelle"), 5600, 280,
                         2650, 300);

    // The bottom row.
    const struct {
        int index;
        const char* text;
        const char* tipp;
        int links, breite;
    } knoepfe[] = {{2, "Report \u00e4ndern", "Gew\u00e4hlte Reportdatei im Designer \u00e4ndern", 60, 1956},
                   {3, "Neuer Report als", "Neuen Report im Designer erstellen", 2040, 1956},
                   {1, "OK", "Ausgabe durchf\u00fchren", 6120, 1128},
                   {0, "Abbruch", "Druckausgabe abbrechen", 7332, 1128}};
    for (const auto& k : knoepfe)
        commask[k.index] = element(new QPushButton(t(k.text), flaeche), QStringLiteral("commask_%1").arg(k.index), k.links, 5280, k.breite,
                                   372, t(k.tipp));
    Reportdatum = element(new TDBDate(flaeche), QStringLiteral("Reportdatum"), 4080, 5280, 1944, 372, QStringLiteral("Reportdatum"));
    // There is no button 5, so commask[5] stays null and the numbers are listed one by one.
    for (int i : {0, 1, 2, 3, 4, 6}) {
        // Push buttons in a dialog are auto-default, so whichever has the focus would answer
        // Enter. With that switched off, Enter goes to OK, the one default button.
        commask[i]->setAutoDefault(false);
        connect(commask[i], &QPushButton::clicked, this, [this, i] { commask_Click(i); });
    }
    commask[1]->setDefault(true);

    setTabOrder(Art[0], Art[1]);
    // The tab order follows the screen, hence Art[3] before Art[2]. The same array feeds the event
    // filter below, so a control added here gets both.
    QWidget* reihe[] = {Art[0],        Art[1],     Kopien,      Art[3],      Art[2],      Art[4],       DateiArt[0], DateiArt[1],
                        DateiArt[2],   DateiArt[3], Exportdatei, commask[4], EmailAusgabe, EMailAdresse, EMailBetreff, commask[6],
                        List1,         Option2[0], Option2[1],  MitTabelle,  commask[2],  commask[3],   Reportdatum, commask[1],
                        commask[0],    EMailText};
    for (size_t i = 0; i + 1 < std::size(reihe); ++i)
        setTabOrder(reihe[i], reihe[i + 1]);

    // Help line, the Del key of the list, leaving the e-mail text.
    for (QWidget* w : reihe)
        w->installEventFilter(this);
    // Focus events go to the inner editor that holds the focus and do not pass on to its parent,
    // so the filter has to sit there too. An editor created after this point would be missed.
    for (QLineEdit* zeile : findChildren<QLineEdit*>())
        zeile->installEventFilter(this);
    for (QPlainTextEdit* memo : EMailText->findChildren<QPlainTextEdit*>())
        memo->installEventFilter(this);

    // At the start: the screen and PDF.
    DateiArt[0]->setChecked(true);
    Art[0]->setChecked(true);

    // The panels share their size among their children as the window grows.
    for (C1Elastic* p : {VSElastic1, C1Elastic1, C1Elastic2, welche, VideoSoftElastic2, flaeche})
        p->setAutoSizeChildren(7);
}

QString DruckLL::Endung(int dateiArt)
{
    static const char* const e[4] = {"PDF", "XML", "RTF", "XLS"};
    return dateiArt >= 0 && dateiArt < 4 ? QString::fromLatin1(e[dateiArt]) : QString();
}

QString DruckLL::Bezeichnung(int dateiArt) { return dateiArt == 3 ? QStringLiteral("Excel") : Endung(dateiArt); }

// With neither a separator nor a point both searches give -1, and the text comes back unchanged.
// For "Daten.2004/Liste.pdf" and "XML" the separator is at 10 and the point at 16, so the first 16
// characters stay and the result is "Daten.2004/Liste.XML".
QString DruckLL::EndungErsetzen(const QString& datei, const QString& endung)
{
    // Only the file name's own extension changes: a point in a folder name ("Daten.2004/")
    // is no extension.
    const qsizetype trenner = std::max(datei.lastIndexOf(QLatin1Char('/')), datei.lastIndexOf(QLatin1Char('\\')));
    const qsizetype punkt = datei.lastIndexOf(QLatin1Char('.'));
    if (punkt <= trenner)
        return datei;
    return datei.left(punkt) + QLatin1Char('.') + endung;
}

void DruckLL::ZeigenModal()
{
    // A dialog shown a second time still has the flag of its last close set; without the reset,
    // Esc would bypass button 0 and not set Druckabbruch.
    m_schliesstSelbst = false;
    exec();
}

int DruckLL::gewaehlteDateiArt() const
{
    for (int i = 0; i < 4; ++i)
        if (DateiArt[i]->isChecked())
            return i;
    return -1;
}

void DruckLL::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    aktivieren();
}

void DruckLL::changeEvent(QEvent* ereignis)
{
    QDialog::changeEvent(ereignis);
    // The event comes on losing activation too, hence the second test. aktivieren thus runs on
    // showing and again whenever the user returns from another window, so it has to bear
    // repetition.
    if (ereignis->type() == QEvent::ActivationChange && isActiveWindow())
        aktivieren();
}

// Brings the controls in line with the list and ReportAusgabeParameter, both of which can change
// after construction. Buttons 1 to 3 are only ever disabled here, not switched back on.
void DruckLL::aktivieren()
{
    if (List1->count() == 0) {
        commask[1]->setEnabled(false);
        commask[2]->setEnabled(false);
    }
    if (gReportDateiAenderbar) {
        commask[2]->setEnabled(false);
        commask[3]->setEnabled(false);
    }
    if (!ReportAusgabeParameter.AlleArten)
        commask[3]->setText(QStringLiteral("Neuer Report"));
    for (int i = 0; i < 5; ++i)
        if (Art[i]->isChecked())
            Art_Click(i);
    if (ReportAusgabeParameter.MailAusgabeGesperrt)
        EmailAusgabe->setEnabled(false);
}

// The central rule for what is usable: copies for the printer (1) only, the export options for the
// file (3) only, and the mail fields only if the mail box is ticked as well.
void DruckLL::Art_Click(int index)
{
    AusgabeZielRpt = index;
    const bool datei = index == 3;
    const bool mail = datei && EmailAusgabe->Value() == 1;
    Exportdatei->setEnabled(datei);
    Kopien->setEnabled(index == 1);
    EmailAusgabe->setEnabled(datei && !ReportAusgabeParameter.MailAusgabeGesperrt);
    EMailAdresse->setEnabled(mail);
    EMailBetreff->setEnabled(mail);
    for (QRadioButton* d : DateiArt)
        d->setEnabled(datei);
    // With no type chosen, checking PDF fires toggled and so calls DateiArt_Click(0) by itself.
    // Otherwise the handler is called directly, so that the extension of the file name fits the
    // type.
    if (datei) {
        const int art = gewaehlteDateiArt();
        if (art < 0)
            DateiArt[0]->setChecked(true);
        else
            DateiArt_Click(art);
    }
    commask[4]->setEnabled(datei);
    commask[6]->setEnabled(mail);
    VSElastic1->update();
    // Enabling the panel does not override children disabled above: Qt keeps a child's own
    // setting, so the mail fields stay grey while the box is unticked.
    C1Elastic2->setEnabled(datei);
    C1Elastic2->update();
}

void DruckLL::EmailAusgabe_Click()
{
    const bool an = Art[3]->isChecked() && EmailAusgabe->Value() == 1;
    EMailAdresse->setEnabled(an);
    EMailBetreff->setEnabled(an);
    commask[6]->setEnabled(an);
    C1Elastic2->update();
}

void DruckLL::DateiArt_Click(int index)
{
    const QString text = Exportdatei->Text();
    if (!text.isEmpty())
        Exportdatei->setText(EndungErsetzen(text, Endung(index)));
}

void DruckLL::commask_Click(int index)
{
    // Each press starts from a cleared state; without this, a cancel would still report the entry
    // of an earlier output. Only schliessen fills m_tag again.
    m_tag.clear();
    Druckabbruch = false;
    m_listenTag = QString::number(index);
    switch (index) {
    case 0:
        Druckabbruch = true;
        m_schliesstSelbst = true;
        // The base version is called by name, because the override is the way in for Esc and
        // itself calls commask_Click(0).
        QDialog::reject();
        return;
    case 3:
        neuerReportWaehlen();
        return;
    case 1:
    case 2:
        schliessen();
        return;
    case 4:
        exportdateiWaehlen();
        return;
    case 6:
        emailTextZeigen();
        return;
    default:
        return;
    }
}

// Asks for the kind of the new report in a popup menu and closes the dialog only on a real choice;
// "Abbruch" or any other answer leaves it open.
void DruckLL::neuerReportWaehlen()
{
    QStringList eintraege = {QStringLiteral("&Listen-Report anlegen"), QStringLiteral("&Karteikarten-Report anlegen"),
                             QStringLiteral("&Etiketten-Report anlegen"), QString(), QStringLiteral("Abbruch;Ende")};
    // Entries are "caption;icon;disabled;checked": ";;;1" marks the preset kind.
    const int markiert = ReportAusgabeParameter.NeueReportArt == kReportEtikett ? 2
                       : ReportAusgabeParameter.NeueReportArt == kReportListe ? 0
                       : ReportAusgabeParameter.NeueReportArt == kReportKarte ? 1
                                                                              : -1;
    // For kReportKarte, markiert is 1 and the second entry becomes "&Karteikarten-Report
    // anlegen;;;1".
    if (markiert >= 0)
        eintraege[markiert] += QStringLiteral(";;;1");
    frmMain* haupt = frmMain::Instanz();
    if (!haupt)
        return;
    int x = 0, y = 0;
    PopupPositionieren(this, commask[3], x, y, false);
    // The answer counts from 1, the list from 0: the entry at index 0 comes back as 1.
    const int wahl = haupt->PopupAuswahl(eintraege, false, this, commask[3]->text().remove(QLatin1Char('&')), x, y);
    if (wahl == 1)
        ReportAusgabeParameter.NeueReportArt = kReportListe;
    else if (wahl == 2)
        ReportAusgabeParameter.NeueReportArt = kReportKarte;
    else if (wahl == 3)
        ReportAusgabeParameter.NeueReportArt = kReportEtikett;
    else
        return;
    schliessen();
}

// The common close of the buttons 1, 2 and 3.
void DruckLL::schliessen()
{
    // Inputs that cannot be completed keep the dialog open, and none of the results below is
    // written.
    if (!EingabenAbschliessen(this))
        return;
    if (Kopien->ValueIsNull())
        Kopien->setValue(1);
    const QListWidgetItem* gewaehlt = List1->currentItem();
    // The current row can exist without being selected, so both are tested. Without a selected
    // entry m_tag is empty.
    m_tag = gewaehlt && gewaehlt->isSelected() ? gewaehlt->text() : QString();
    const QVariant datum = Reportdatum->Value();
    // Replaces the time of day as well: the chosen day counts from midnight, whatever hour
    // gStartzeit held. An empty field leaves gStartzeit untouched.
    if (!Reportdatum->ValueIsNull())
        gStartzeit = QDateTime(datum.toDate(), QTime(0, 0));
    if (ReportAusgabeParameter.TabelleEinbindenSichtbar && !MitTabelle->isHidden() && MitTabelle->isChecked())
        ReportAusgabeParameter.TabelleEinbinden = true;
    ReportAusgabeParameter.AlleDatensaetze = Option2[0]->isChecked();
    // Set before accept so that closeEvent and reject recognise an ordinary close and do not mark
    // it as a cancel.
    m_schliesstSelbst = true;
    accept();
}

// An empty text yields the database's folder and no name. "C:\Export\Liste" with type 2 becomes
// "C:/Export/Liste.RTF", and the folder is taken from that path.
void DruckLL::ExportdateiVorschlag(const QString& text, int dateiArt, QString& ordner, QString& name)
{
    const QString endung = Endung(dateiArt);
    name = text;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty()) {
        ordner = PfadVonDatei(gDatenbankPfad);
        return;
    }
    // A name without a folder starts in the database's folder (the program's is not ours to
    // write).
    ordner = name.contains(QLatin1Char('/')) ? PfadVonDatei(name) : PfadVonDatei(gDatenbankPfad);
    // Ignoring case keeps "Liste.pdf" from becoming "Liste.pdf.PDF".
    if (!name.contains(QLatin1Char('.') + endung, Qt::CaseInsensitive))
        name += QLatin1Char('.') + endung;
}

void DruckLL::exportdateiWaehlen()
{
    const int art = std::max(0, gewaehlteDateiArt());
    const QString bezeichnung = Bezeichnung(art);
    const QString endung = Endung(art);
    OpenSaveDLG dialog;
    dialog.setDialogTitle(QStringLiteral("Dateiexport ") + bezeichnung + QStringLiteral("-Format"));
    // A NUL character separates caption and pattern; for type 3 they are "Excel-Dateien" and
    // "*.XLS".
    dialog.setFilter(bezeichnung + QStringLiteral("-Dateien") + QChar(0) + QStringLiteral("*.") + endung);
    QString ordner, name;
    ExportdateiVorschlag(Exportdatei->Text(), art, ordner, name);
    dialog.setInitDir(ordner);
    if (!name.isEmpty())
        dialog.setFileName(name);
    dialog.setFileNameModus(2);
    dialog.setOwner(this);
    dialog.Show();
    if (!dialog.ReturnPath().isEmpty())
        Exportdatei->setText(dialog.ReturnPath());
}

// Lays the text box over the export options, from the top of the format row downwards. OK stops
// being the default button meanwhile, so Enter does not start the output. The box needs the focus,
// since losing it is what closes it again.
void DruckLL::emailTextZeigen()
{
    ElementBewegen(EMailText, 60, ElementOben(C1Elastic1), ElementBreite(C1Elastic2) - 120, ElementHoehe(C1Elastic2) - 360);
    EMailText->raise();
    EMailText->show();
    commask[1]->setDefault(false);
    C1Elastic2->setCaption(QStringLiteral("EMail-Text eingeben"));
    EMailText->setFocus();
}

void DruckLL::emailTextVerlassen()
{
    // Hiding the box can move the focus and call this again; the test ends that second call before
    // it touches caption and default button.
    if (EMailText->isHidden())
        return;
    C1Elastic2->setCaption(QStringLiteral("Optionen f\u00fcr Dateiausgabe"));
    EMailText->hide();
    commask[1]->setDefault(true);
}

void DruckLL::closeEvent(QCloseEvent* ereignis)
{
    // The close box is a cancel: the caller must not take it for a confirmed output.
    if (!m_schliesstSelbst) {
        Druckabbruch = true;
        m_tag.clear();
    }
    // For a visible dialog the base handler calls reject, so the override below runs button 0 and
    // the close box ends like "Abbruch".
    QDialog::closeEvent(ereignis);
}

void DruckLL::reject()
{
    // Esc is the cancel button; the close box comes here too.
    if (!m_schliesstSelbst) {
        commask_Click(0);
        return;
    }
    QDialog::reject();
}

void DruckLL::hilfe(const QString& text)
{
    if (frmMain* haupt = frmMain::Instanz())
        haupt->Hilfe(text);
}

bool DruckLL::eventFilter(QObject* objekt, QEvent* ereignis)
{
    auto* w = qobject_cast<QWidget*>(objekt);
    // Inner line and text widgets of the inputs stand for their input.
    QWidget* steuer = w;
    // Climbs from the widget that got the event to the input it belongs to, for example from a
    // line edit inside Kopien to Kopien. For a radio button the climb ends at the dialog, and the
    // widget itself is used.
    while (steuer && steuer != this && steuer != EMailText && steuer != Exportdatei && steuer != EMailAdresse && steuer != EMailBetreff
           && steuer != Kopien && steuer != Reportdatum && steuer != List1)
        steuer = steuer->parentWidget();
    if (!steuer || steuer == this)
        steuer = w;
    if (ereignis->type() == QEvent::FocusIn) {
        if (steuer == Kopien)
            hilfe(QStringLiteral("Eingabe der Kopienanzahl f\u00fcr die Druckausgabe"));
        else if (steuer == Reportdatum)
            hilfe(QStringLiteral("Welches Reportdatum soll an den Report \u00fcbermittelt werden?"));
        else if (steuer == List1)
            hilfe(QStringLiteral("Mit welcher Reportdatei soll die Ausgabe erfolgen?"));
        else if (steuer && steuer != EMailBetreff && steuer != MitTabelle && steuer != Option2[0] && steuer != Option2[1]
                 && !steuer->toolTip().isEmpty())
            hilfe(steuer->toolTip());
    } else if (ereignis->type() == QEvent::FocusOut && steuer == EMailText) {
        // Moving the focus between the box and its inner editor is not leaving. If no widget has
        // the focus, the loop does not run and the text counts as left.
        const QWidget* neu = QApplication::focusWidget();
        bool drinnen = false;
        for (const QWidget* p = neu; p; p = p->parentWidget())
            drinnen = drinnen || p == EMailText;
        if (!drinnen)
            emailTextVerlassen();
    } else if (ereignis->type() == QEvent::KeyRelease && steuer == List1) {
        List1_KeyUp(static_cast<QKeyEvent*>(ereignis)->key());
    }
    // The filter only watches: each event goes on to the base class, so the controls still handle
    // their own keys and focus changes.
    return QDialog::eventFilter(objekt, ereignis);
}
