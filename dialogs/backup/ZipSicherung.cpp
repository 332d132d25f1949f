// The backup window: set-up, options, backup sets, client choice and file lists.
#include "ZipSicherung.h"

#include "BrantorAllgemein.h"
#include "C1Tab.h"
#include "Oberflaeche.h"
#include "Mh3dCheck.h"
#include "Ruecksicherung.h"
#include "SicherungGemeinsam.h"
#include "ZTXPButton.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using brantor::IniWertLesen;
using brantor::IniWertSchreiben;
using brantor::PfadMitBackslash;
using brantor::VerzeichnisVonDatei;

namespace {

// Builds the backup and restore window, loads its settings and fills its file lists.
// SicherungOptionen takes over the caller's data and ends in laden; the first show event then runs
// ersteAktivierung, which opens one of the two pages by mSichernFlag and selects a starting set.
// Choosing a set fills mList1 from folders or mList2 from the archive read through mZip, and the
// client choice decides which rows are marked. The marking in turn sets the state of button 1 and,
// for backups, the byte total. List signals are blocked during bulk changes, so the click handlers
// are called by hand afterwards.
ZTXPButton* knopf(const QString& text, QWidget* eltern)
{
    auto* k = new ZTXPButton(eltern);
    k->setButtonType(3);
    k->setColorScheme(1);
    k->setShowFocusRect(true);
    k->setUseMaskColor(true);
    k->setCaption(text);
    k->setMinimumSize(96, 25);
    return k;
}

// Boolean reading of an INI text: the word for true or a non-zero number.
bool wahrheitswert(const QString& text)
{
    const QString t = text.trimmed();
    bool zahl = false;
    const double n = t.toDouble(&zahl);
    return t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
           || t.compare(QStringLiteral("Wahr"), Qt::CaseInsensitive) == 0 || (zahl && n != 0);
}

// The number at the start of a text (leading digits).
int fuehrendeZahl(const QString& text)
{
    // Blanks before the digits are skipped, so " 12.mdb" gives 12. A text without a digit at that
    // place gives 0.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    int wert = 0;
    // The bound is tested before the multiplication: the largest value let in is 99999999, which
    // grows to at most 999999999 and still fits an int. Digits after that are ignored.
    for (; i < text.size() && text.at(i).isDigit() && wert < 100000000; ++i)
        wert = wert * 10 + text.at(i).digitValue();
    return wert;
}

}  // namespace

// The window is the listener of its own ZIP layer. The controls and their connections exist from
// here on, but the lists stay empty until the options have been set and the window is shown.
ZipSicherung::ZipSicherung(QWidget* parent) : Sicherungsfenster(parent)
{
    setObjectName(QStringLiteral("ZipSicherung"));
    mZip.setListener(this);
    aufbauen();
}

ZipSicherung::~ZipSicherung()
{
    // Takes the pointer to this window out of the layer before the members go, so that no report
    // can reach a window that is being destroyed.
    mZip.setListener(nullptr);
}

QString ZipSicherung::StandardSicherungsordner()
{
    return sicherung::StandardSicherungsordner();
}

// Creates the controls, connects them and sets the starting choices. The positions in the control
// arrays are the numbers the click handlers switch on, so a control that changes its index needs
// its handler changed too.
void ZipSicherung::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    mTab = new C1Tab(this);
    mTab->setCaption(QStringLiteral("Sicherung|Rücksicherung"));
    haupt->addWidget(mTab, 1);

    // Page "Sicherung"
    auto* seiteB = new QWidget;
    auto* rasterB = new QGridLayout(seiteB);
    mSatzPanelSichern = new QGroupBox(QStringLiteral("Auswahl der zu sichernden Dateien"), seiteB);
    auto* satzB = new QVBoxLayout(mSatzPanelSichern);
    mOption1[0] = new QRadioButton(QStringLiteral("Mandanten-Daten"), mSatzPanelSichern);
    mOption1[1] = new QRadioButton(QStringLiteral("Zusatz-Daten"), mSatzPanelSichern);
    for (QRadioButton* r : mOption1) {
        r->setToolTip(QStringLiteral("Auswahl des Sicherungssatzes"));
        satzB->addWidget(r);
    }
    mMandantPanelSichern = new QGroupBox(seiteB);
    auto* mandB = new QGridLayout(mMandantPanelSichern);
    // The choice buttons 2 and 3 belong to the backup page and 0 and 1 to the restore page. The
    // number fields run the other way: 0 is for backup and 1 for restore.
    mMandantAuswahl[2] = new QRadioButton(QStringLiteral("Mandant-Nr -->"), mMandantPanelSichern);
    mMandantAuswahl[2]->setToolTip(QStringLiteral("Aktuelle Datenbank sichern"));
    mMandantAuswahl[3] = new QRadioButton(QStringLiteral("Alle Mandanten"), mMandantPanelSichern);
    mMandantAuswahl[3]->setToolTip(QStringLiteral("Alle Datenbanken sichern"));
    mMandantenNr[0] = new QSpinBox(mMandantPanelSichern);
    mandB->addWidget(mMandantAuswahl[2], 0, 0);
    mandB->addWidget(mMandantenNr[0], 0, 1);
    mandB->addWidget(mMandantAuswahl[3], 1, 0, 1, 2);
    mList1 = new QListWidget(seiteB);
    mList1->setToolTip(QStringLiteral("Liste der zu sichernden Dateien"));
    mDiskAufteilung = new Mh3dCheck(seiteB);
    mDiskAufteilung->setCaption(QStringLiteral("Mit Disketten-Aufteilung"));
    // The box cannot be changed by the user, yet laden still sets it from the INI file and
    // entladen writes its value back.
    mDiskAufteilung->setEnabled(false);
    mDiskAufteilung->setToolTip(QStringLiteral("Die Aufteilung einer Sicherung auf mehrere Disketten wird nicht unterstützt; "
                                               "jede Sicherung wird als ein Archiv geschrieben."));
    mByteAnzahl = new QLabel(QStringLiteral("Zu sichernde Bytes: 0"), seiteB);
    rasterB->addWidget(mSatzPanelSichern, 0, 0);
    rasterB->addWidget(mMandantPanelSichern, 1, 0);
    rasterB->addWidget(mDiskAufteilung, 2, 0);
    rasterB->setRowStretch(3, 1);
    rasterB->addWidget(mList1, 0, 1, 4, 1);
    rasterB->addWidget(mByteAnzahl, 4, 1);
    rasterB->setColumnStretch(1, 1);
    // The pages go to the tab in the order of its captions; ersteAktivierung addresses them as 0
    // for backup and 1 for restore.
    mTab->SetParent(seiteB);

    // Page "Rücksicherung"
    auto* seiteR = new QWidget;
    auto* rasterR = new QGridLayout(seiteR);
    mSatzPanelRueck = new QGroupBox(QStringLiteral("Auswahl Sicherungssatz"), seiteR);
    auto* satzR = new QVBoxLayout(mSatzPanelRueck);
    // The positions are the set numbers used by SicherungssatzClick and ArchivPfad: 0 no set, 1
    // main data, 2 additional data.
    const QString satzTexte[3] = {QStringLiteral("Kein Sicherungssatz gewählt"), QStringLiteral("Mandanten-Daten"),
                                  QStringLiteral("Zusatz-Daten")};
    const QString satzTipps[3] = {QStringLiteral("Keinen Sicherungssatz benutzen"),
                                  QStringLiteral("Mandanten-Sicherungssatz benutzen"),
                                  QStringLiteral("Zusatzdaten-Sicherungssatz benutzen")};
    for (int i = 0; i < 3; ++i) {
        mSicherungssatz[i] = new QRadioButton(satzTexte[i], mSatzPanelRueck);
        mSicherungssatz[i]->setToolTip(satzTipps[i]);
        satzR->addWidget(mSicherungssatz[i]);
    }
    mMandantPanelRueck = new QGroupBox(seiteR);
    auto* mandR = new QGridLayout(mMandantPanelRueck);
    mMandantAuswahl[0] = new QRadioButton(QStringLiteral("Mandant-Nr -->"), mMandantPanelRueck);
    mMandantAuswahl[0]->setToolTip(QStringLiteral("Aktuelle Datenbank rücksichern"));
    mMandantAuswahl[1] = new QRadioButton(QStringLiteral("Alle Mandanten"), mMandantPanelRueck);
    mMandantAuswahl[1]->setToolTip(QStringLiteral("Alle Datenbanken rücksichern"));
    mMandantenNr[1] = new QSpinBox(mMandantPanelRueck);
    mandR->addWidget(mMandantAuswahl[0], 0, 0);
    mandR->addWidget(mMandantenNr[1], 0, 1);
    mandR->addWidget(mMandantAuswahl[1], 1, 0, 1, 2);
    mList2 = new QListWidget(seiteR);
    mList2->setToolTip(QStringLiteral("Dateiliste des gewählten Sicherungs-Archivs"));
    mList2->setItemDelegate(new EintragAnzeige(mList2));
    mBackupKopie = new Mh3dCheck(seiteR);
    mBackupKopie->setCaption(QStringLiteral("Sicherheitskopie erzeugen"));
    mSicherungsInfo = new QLabel(seiteR);
    mSicherungsInfo->setWordWrap(true);
    rasterR->addWidget(mSatzPanelRueck, 0, 0);
    rasterR->addWidget(mMandantPanelRueck, 1, 0);
    rasterR->addWidget(mBackupKopie, 2, 0);
    rasterR->setRowStretch(3, 1);
    rasterR->addWidget(mList2, 0, 1, 4, 1);
    rasterR->addWidget(mSicherungsInfo, 4, 0, 1, 2);
    rasterR->setColumnStretch(1, 1);
    mTab->SetParent(seiteR);

    // The range is set before valueChanged is connected further down. A client number outside 0 to
    // 9999 is pulled to the nearer limit by the spin box.
    for (QSpinBox* s : mMandantenNr) {
        s->setRange(0, 9999);
        s->setToolTip(QStringLiteral("Mandanten-Nr"));
    }
    // In this mode a click toggles one row and leaves the others alone, so several files can be
    // gathered without a modifier key.
    for (QListWidget* l : {mList1, mList2})
        l->setSelectionMode(QAbstractItemView::MultiSelection);

    // Status, folder, help line and buttons
    mStatus = new QWidget(this);
    auto* status = new QHBoxLayout(mStatus);
    status->setContentsMargins(0, 0, 0, 0);
    mStatusText = new QLabel(mStatus);
    mFortschritt = new Fortschrittsbalken(mStatus);
    status->addWidget(mStatusText, 1);
    status->addWidget(mFortschritt);
    mStatus->hide();
    haupt->addWidget(mStatus);

    auto* ordnerPanel = new QGroupBox(QStringLiteral("Aktuell eingestelltes Sicherungslaufwerk"), this);
    auto* ordner = new QHBoxLayout(ordnerPanel);
    mSicherungslaufwerkText = new QLabel(ordnerPanel);
    mKnopf[4] = knopf(QStringLiteral("Auswahl..."), ordnerPanel);
    ordner->addWidget(mSicherungslaufwerkText, 1);
    ordner->addWidget(mKnopf[4]);
    haupt->addWidget(ordnerPanel);

    auto* unten = new QHBoxLayout;
    mHilfe = new QLabel(this);
    mHilfe->setFrameShape(QFrame::StyledPanel);
    unten->addWidget(mHilfe, 1);
    mKnopf[1] = knopf(QStringLiteral("Sichern"), this);
    mKnopf[2] = knopf(QStringLiteral("Testen"), this);
    mKnopf[3] = knopf(QStringLiteral("Reparatur"), this);
    mKnopf[0] = knopf(QStringLiteral("Schließen"), this);
    // Close has index 0 but stands last in the row. The order here is only the layout;
    // commaskClick receives the array index.
    for (int i : {1, 2, 3, 0})
        unten->addWidget(mKnopf[i]);
    haupt->addLayout(unten);

    for (int i = 0; i < 5; ++i)
        connect(mKnopf[i], &ZTXPButton::Click, this, [this, i] { commaskClick(i); });
    for (int i = 0; i < 2; ++i)
        connect(mOption1[i], &QRadioButton::clicked, this, [this, i] { Option1Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(mSicherungssatz[i], &QRadioButton::clicked, this, [this, i] { SicherungssatzClick(i); });
    for (int i = 0; i < 4; ++i)
        connect(mMandantAuswahl[i], &QRadioButton::clicked, this, [this, i] { MandantAuswahlClick(i); });
    for (int i = 0; i < 2; ++i)
        connect(mMandantenNr[i], &QSpinBox::valueChanged, this, [this, i] { MandantenNrChange(i); });
    connect(mList1, &QListWidget::itemSelectionChanged, this, &ZipSicherung::list1Geklickt);
    connect(mList2, &QListWidget::itemSelectionChanged, this, &ZipSicherung::list2Geklickt);

    // setChecked does not emit clicked, so none of the connected handlers runs here. Buttons 0 and
    // 2 can both be on, because radio buttons exclude each other within one parent and the two
    // pairs sit in different group boxes.
    mOption1[0]->setChecked(true);
    mSicherungssatz[0]->setChecked(true);
    mMandantAuswahl[0]->setChecked(true);
    mMandantAuswahl[2]->setChecked(true);
    hilfetexteSetzen();
}

void ZipSicherung::hilfetexteSetzen()
{
    // The help text travels with the widget as a property and is read in eventFilter on focus. An
    // empty text marks a control whose text is put together there from its current caption.
    const auto nimm = [this](QWidget* w, const QString& text) {
        w->setProperty("hilfetext", text);
        w->installEventFilter(this);
    };
    nimm(mKnopf[0], QStringLiteral("Aktion abbrechen bzw. Fenster schließen"));
    nimm(mKnopf[1], QString());   // its caption + " durchführen"
    nimm(mKnopf[2], QStringLiteral("Sicherungssatz testen"));
    nimm(mKnopf[3], QStringLiteral("Sicherungssatz versuchen zu reparieren"));
    nimm(mKnopf[4], QStringLiteral("Sicherungslaufwerk einstellen"));
    nimm(mBackupKopie, QString());
    nimm(mDiskAufteilung, QString());
    nimm(mList1, QStringLiteral("Diese Dateien können gesichert werden"));
    nimm(mList2, QStringLiteral("Diese Dateien können rückgesichert werden"));
    for (QRadioButton* r : mOption1)
        nimm(r, QStringLiteral("Welche Sicherungsdateien sollen vorausgewählt werden?"));
    for (QRadioButton* r : mSicherungssatz)
        nimm(r, QStringLiteral("Umschalten zwischen verschiedenen Sicherungssätzen"));
    for (QRadioButton* r : mMandantAuswahl)
        nimm(r, QString());
    nimm(mMandantenNr[0], QStringLiteral("Eingabe der Mandant-Nr zum Sichern"));
    nimm(mMandantenNr[1], QStringLiteral("Eingabe der Mandant-Nr zum Rücksichern"));
}

// Writes the help line when a registered control gets the focus. Texts that contain a caption are
// built at that moment because laden may change captions later: button 1 shows "Rücksichern
// durchführen" in a restore. Radio buttons without a stored text show "Einstellung: " and their
// label.
bool ZipSicherung::eventFilter(QObject* objekt, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        QString text = objekt->property("hilfetext").toString();
        if (objekt == mKnopf[1])
            text = mKnopf[1]->Caption() + QStringLiteral(" durchführen");
        else if (objekt == mBackupKopie || objekt == mDiskAufteilung)
            text = static_cast<Mh3dCheck*>(objekt)->Caption() + QStringLiteral(" ein/ausschalten");
        else if (auto* r = qobject_cast<QRadioButton*>(objekt); r && text.isEmpty())
            text = QStringLiteral("Einstellung: ") + r->text();
        mHilfe->setText(text);
    }
    // The event is passed on in each case; the filter only watches and does not keep the focus
    // change from the control.
    return QDialog::eventFilter(objekt, e);
}

// Must run before the window is first shown, because ersteAktivierung works with the folders,
// patterns and direction stored here. The members are filled first and laden comes last, since it
// reads the INI names, the direction and the client settings from them.
void ZipSicherung::SicherungOptionen(const SichernArgumente& a, bool mandantNrAnzeigen, bool variableFontGroesse,
                                     const QString& mandantMaske)
{
    mSichernFlag = a.mSichernFlag;
    mKommentar = a.mKommentar;
    mHauptDatei = a.mHauptDatei;
    mZipDateiname = a.mZipDateiname;
    // File names are appended straight to this folder in Option1Click, so it needs its closing
    // separator. An empty folder stays empty, which dateienAufnehmen takes as nothing to list.
    mAktuellesDatenlaufwerk = a.mAktuellesDatenlaufwerk.isEmpty() ? QString() : PfadMitBackslash(a.mAktuellesDatenlaufwerk);
    mReportVerzeichnis = a.mReportVerzeichnis.isEmpty() ? QString() : PfadMitBackslash(a.mReportVerzeichnis);
    mAktuellerFont = a.mFnt;
    mIconDatei = a.mIconDatei;
    mAktuellerMandant = a.mAktuellerMandant;
    mIniDatei = a.mIniDatei;
    mIniAnwendung = a.mIniAnwendung;
    mIniAbschnitt = a.mIniAbschnitt;
    mMDIHeight = a.mMDIHeight;
    mMDIWidth = a.mMDIWidth;
    mMDILeft = a.mMDILeft;
    mMDITop = a.mMDITop;
    mModaleFensterPositionen = a.mModaleFensterPositionen;
    mHilfeContextId = a.mHilfeContextId;
    mMandantNrAnzeigen = mandantNrAnzeigen;
    mVariableFontGroesse = variableFontGroesse;
    mMandantMaske = mandantMaske;

    QStringList gruppen;
    brantor::TextZerlegen(a.mSicherungsMaske, QStringLiteral(";"), gruppen);
    // There is at least one entry even for an empty mask, so index 0 can be written below without
    // a check. Both lists have the same length, and one index addresses a folder and its pattern.
    mMaskenOrdner = QStringList(qMax<qsizetype>(gruppen.size(), 1));
    mMaskenMuster = QStringList(mMaskenOrdner.size());
    mMaskenMuster[0] = brantor::DateinameVonPfad(mHauptDatei);
    mMaskenOrdner[0] = VerzeichnisVonDatei(mHauptDatei, mReportVerzeichnis);
    for (qsizetype i = 1; i < gruppen.size(); ++i) {
        const qsizetype p = gruppen[i].indexOf(u'*');
        mMaskenOrdner[i] = p < 0 ? QString() : gruppen[i].left(p);
        mMaskenMuster[i] = p < 0 ? gruppen[i] : gruppen[i].mid(p);
    }
    // This word is also part of the archive's file name in ArchivPfad, so backup and restore have
    // to run with the same mMandantNrAnzeigen to meet the same file.
    mHauptsatzName = mMandantNrAnzeigen ? QStringLiteral("Mandanten") : QStringLiteral("Haupt");
    laden();
}

void ZipSicherung::laden()
{
    if (!mIconDatei.isEmpty() && QFileInfo::exists(mIconDatei))
        setWindowIcon(QIcon(mIconDatei));
    mZusatzMitSpeicherort = wahrheitswert(
        IniWertLesen(mIniAbschnitt, QStringLiteral("ZusatzDateienMitSpeicherort"), QString(), mIniDatei).toString());

    const QString ordner = sicherung::SicherungsordnerAusWert(
        IniWertLesen(mIniAbschnitt, QStringLiteral("SicherungsLaufwerk"), QString(), mIniDatei).toString());
    mSicherungsLaufwerk = ordner;
    mSicherungslaufwerkText->setText(mSicherungsLaufwerk);
    mKopienBehalten = sicherung::SicherheitskopienAnzahl(
        IniWertLesen(mIniAbschnitt, QStringLiteral("AnzahlSicherheitskopien"), QString(), mIniDatei).toString());

    // Pass 0 serves the backup page and pass 1 the restore page. With an INI file but no entry,
    // the defaults leave disk splitting off and the safety copy on; without an INI file the text
    // is empty and both are off.
    for (int i = 0; i < 2; ++i) {
        const QString schluessel = i == 0 ? QStringLiteral("SichernOptionen") : QStringLiteral("RückSichernOptionen");
        const QString text = mIniDatei.isEmpty()
                                 ? QString()
                                 : IniWertLesen(mIniAbschnitt, schluessel, i == 0 ? QStringLiteral("0") : QStringLiteral("1"),
                                                mIniDatei).toString();
        // Only the part before the first comma counts: "1,0" gives 1. A text that is not a number
        // gives 0, and any other non-zero number is brought down to 1.
        const int wert = text.section(u',', 0, 0).trimmed().toInt();
        (i == 0 ? mDiskAufteilung : mBackupKopie)->setValue(wert == 0 ? 0 : 1);
        // Setting the value may emit valueChanged, but MandantenNrChange returns at once because
        // the window has not been activated yet. Without client numbers the field is hidden and
        // the main file is found by its name instead.
        if (mMandantNrAnzeigen)
            mMandantenNr[i]->setValue(mAktuellerMandant);
        else
            mMandantenNr[i]->hide();
    }
    if (!mMandantNrAnzeigen) {
        mOption1[0]->setText(QStringLiteral("Haupt-Daten"));
        mSicherungssatz[1]->setText(QStringLiteral("Haupt-Daten"));
        mSicherungssatz[1]->setToolTip(QStringLiteral("Haupt-Sicherungssatz benutzen"));
        mMandantAuswahl[0]->setText(QStringLiteral("Aktuelle Datenbank"));
        mMandantAuswahl[2]->setText(QStringLiteral("Aktuelle Datenbank"));
        mMandantAuswahl[1]->setText(QStringLiteral("Alle Datenbanken"));
        mMandantAuswahl[3]->setText(QStringLiteral("Alle Datenbanken"));
    }
    const QString zusatz = QStringLiteral("Zusatz-Daten") + (mZusatzMitSpeicherort ? QStringLiteral(" (mit Speicherorten)") : QString());
    mOption1[1]->setText(zusatz);
    mSicherungssatz[2]->setText(zusatz);
    // Button 1 does both jobs. Its caption is also the source of its help line, so no second text
    // has to be kept in step.
    if (!mSichernFlag)
        mKnopf[1]->setCaption(QStringLiteral("Rücksichern"));
    mKnopf[2]->setVisible(!mSichernFlag);
    mKnopf[3]->setVisible(!mSichernFlag);
    setWindowTitle((mSichernFlag ? QStringLiteral("Daten-") : QStringLiteral("Rück-")) + QStringLiteral("Sicherung"));
    if (!mVariableFontGroesse)
        brantor::FormularSchriftSetzen(this, mAktuellerFont);
    brantor::FensterPositionIni(this, false, false, 80, mModaleFensterPositionen, mIniDatei, mMDIHeight, mMDIWidth,
                                mMDILeft, mMDITop);
}

void ZipSicherung::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events come again after the window was hidden, but the set-up runs once; a later one
    // would throw away the user's set and marking.
    if (!mAktiviert)
        ersteAktivierung();
}

void ZipSicherung::ersteAktivierung()
{
    // Set before anything else, so from here on a changed client number marks the lists.
    mAktiviert = true;
    // Leftovers have to go before Option1Click reads the folders, or a temporary file that fits a
    // pattern could be offered for backup.
    resteEntfernen();
    mTab->setTabEnabled(0, mSichernFlag);
    mTab->setTabEnabled(1, !mSichernFlag);
    mTab->setCurrTab(mSichernFlag ? 0 : 1);
    mTab->setFocus();
    if (mSichernFlag) {
        // Fills the list at once, so a backup can start without another choice. A restore starts
        // with set 0 instead, and no archive is read until the user picks one.
        Option1Click(0);
        if (mKnopf[1]->Enabled())
            mKnopf[1]->setFocus();
    } else {
        SicherungssatzClick(0);
        if (mSicherungssatz[0]->isEnabled())
            mSicherungssatz[0]->setFocus();
    }
}

void ZipSicherung::entladen()
{
    // Without an INI file neither the position nor the options are stored.
    if (mIniDatei.isEmpty())
        return;
    brantor::FensterPositionIni(this, true, false, 80, mModaleFensterPositionen, mIniDatei, mMDIHeight, mMDIWidth,
                                mMDILeft, mMDITop);
    IniWertSchreiben(mIniAbschnitt, QStringLiteral("SicherungsLaufwerk"), mSicherungsLaufwerk, mIniDatei);
    IniWertSchreiben(mIniAbschnitt, QStringLiteral("SichernOptionen"), QString::number(mDiskAufteilung->Value()), mIniDatei);
    IniWertSchreiben(mIniAbschnitt, QStringLiteral("RückSichernOptionen"), QString::number(mBackupKopie->Value()), mIniDatei);
    IniWertSchreiben(mIniAbschnitt, QStringLiteral("AnzahlSicherheitskopien"), QString::number(mKopienBehalten), mIniDatei);
}

// The temporary files a restore that was killed left beside the data.
void ZipSicherung::resteEntfernen()
{
    // The data, report and mask folders are often the same one; removing duplicates saves clearing
    // it repeatedly.
    QStringList ordner {mAktuellesDatenlaufwerk, mReportVerzeichnis};
    ordner << mMaskenOrdner;
    ordner.removeDuplicates();
    for (const QString& o : std::as_const(ordner))
        datora::zip::ZipLayer::RemoveLeftovers(o);
}

// ---------------------------------------------------------------------------------------------
// Sets and lists

QString ZipSicherung::ArchivPfad(int satz) const
{
    // The parts are joined without a separator, so mSicherungsLaufwerk has to end with one. With
    // the folder "D:/S/", the name "Firma" and client numbers on, set 1 is
    // "D:/S/FirmaMandanten.ZIP" and set 2 is "D:/S/FirmaZusatz.ZIP". Any number other than 1 is
    // taken as the additional set.
    return mSicherungsLaufwerk + mZipDateiname + (satz == 1 ? mHauptsatzName : QStringLiteral("Zusatz")) + QStringLiteral(".ZIP");
}

bool ZipSicherung::istHauptsatz() const
{
    // The main set is at index 0 on the backup page but at 1 on the restore page, where 0 means no
    // set.
    return mSichernFlag ? mOption1[0]->isChecked() : mSicherungssatz[1]->isChecked();
}

void ZipSicherung::ListeMarkieren(QListWidget* liste, bool status)
{
    // With signals on, the click handler could run for each row. They are held back and the
    // handler for this list is called once at the end, which brings button and byte total up to
    // date.
    const QSignalBlocker sperre(liste);
    for (int i = 0; i < liste->count(); ++i)
        liste->item(i)->setSelected(status);
    // NoUpdate moves the current row to the top without touching the marking just made.
    if (liste->count() > 0)
        liste->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    if (liste == mList1)
        list1Geklickt();
    else
        list2Geklickt();
}

// Clears the marking and then marks at most one row, the file of the client in the number field
// feld, or the main file when client numbers are off. If nothing fits, the list stays unmarked and
// the click handler switches button 1 off.
void ZipSicherung::MandantInListeMarkieren(QListWidget* liste, int feld)
{
    ListeMarkieren(liste, false);
    const QSignalBlocker sperre(liste);
    const QString hauptName = brantor::DateinameVonPfad(mHauptDatei);
    for (int i = 0; i < liste->count(); ++i) {
        const QString name = liste->item(i)->text();
        bool passt = false;
        // The mask is compared with the first four characters, ignoring case, and the digits after
        // them are the client number. With the mask "MAND" and the number 12, "mand0012.mdb" fits:
        // "0012.mdb" is read as 12. An empty mask fits nothing, nor does one longer than four
        // characters.
        if (mMandantNrAnzeigen)
            passt = name.left(4).toUpper() == mMandantMaske.toUpper() && !mMandantMaske.isEmpty()
                    && fuehrendeZahl(name.mid(4)) == mMandantenNr[feld]->value();
        else
            passt = name.compare(hauptName, Qt::CaseInsensitive) == 0;
        if (passt) {
            liste->item(i)->setSelected(true);
            // The first match ends the search, so a second file with the same number, perhaps with
            // another extension, stays unmarked.
            break;
        }
    }
    if (liste->count() > 0)
        liste->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    if (liste == mList1)
        list1Geklickt();
    else
        list2Geklickt();
}

// Adds up the sizes stored with the rows when they were listed; the files are not read again, so
// later growth does not show.
void ZipSicherung::ByteAnzahlAnzeigen()
{
    mBytesGesamt = 0;
    for (QListWidgetItem* e : mList1->selectedItems())
        mBytesGesamt += e->data(Qt::UserRole).toLongLong();
    mByteAnzahl->setText(QStringLiteral("Zu sichernde Bytes: ") + QLocale().toString(mBytesGesamt));
    // This has the last word on the button in list1Geklickt: a marking made up of empty files has
    // a total of 0 and keeps the backup off.
    mKnopf[1]->setEnabled(mBytesGesamt > 0);
}

void ZipSicherung::ZipEinstellungenZuruecksetzen()
{
    // Comes before Mode and ArchivePath are set in SicherungssatzClick, so the settings of an
    // earlier run do not carry over into the next reading.
    mZip.Reset(mAktuellesDatenlaufwerk);
}

void ZipSicherung::list1Geklickt()
{
    mKnopf[1]->setEnabled(mList1->count() > 0 && !mList1->selectedItems().isEmpty());
    ByteAnzahlAnzeigen();
}

void ZipSicherung::list2Geklickt()
{
    // A restore needs just one marked row; unlike the backup page, sizes play no part here.
    mKnopf[1]->setEnabled(mList2->count() > 0 && !mList2->selectedItems().isEmpty());
}

// Adds the files of a folder that match a pattern (whole names, case ignored), in name order.
void ZipSicherung::dateienAufnehmen(const QString& ordner, const QString& muster, const QString& ausser, bool mitOrdner)
{
    // An empty path would make QDir read the current directory of the program, and files from
    // there would end up in the backup.
    if (ordner.isEmpty())
        return;
    const QStringList liste = datora::zip::dateiListeAusSpec(QLatin1Char('"') + muster + QLatin1Char('"'));
    QDir d(ordner);
    // Subfolders are not entered, and hidden files are left out because the filter does not ask
    // for them.
    const QFileInfoList dateien = d.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : dateien) {
        if (!datora::zip::passtZuSpec(f.fileName(), liste))
            continue;
        // The main file already stands at the head of the list when Option1Click passes its name
        // here; a pattern that covers it would add it a second time.
        if (!ausser.isEmpty() && f.fileName().compare(ausser, Qt::CaseInsensitive) == 0)
            continue;
        bool schon = false;
        for (int i = 0; i < mList1->count() && !schon; ++i)
            schon = mList1->item(i)->text() == f.fileName() && mList1->item(i)->data(Qt::UserRole + 1).toString() == ordner;
        if (schon)
            continue;
        auto* e = new QListWidgetItem(f.fileName(), mList1);
        // The size is what ByteAnzahlAnzeigen adds up. The second value is the file's folder for
        // the additional set and empty for the main set.
        e->setData(Qt::UserRole, f.size());
        e->setData(Qt::UserRole + 1, mitOrdner ? ordner : QString());
    }
}

// Rebuilds the backup list for set 0 (main) or 1 (additional) and marks it. It is also called from
// code, so it checks the radio button itself. Any other index leaves the window as it is.
void ZipSicherung::Option1Click(int index)
{
    if (index < 0 || index > 1)
        return;
    mOption1[index]->setChecked(true);
    {
        // Clearing a marked list could otherwise start list1Geklickt in the middle of the rebuild.
        // The block ends with the braces, before the list is filled.
        const QSignalBlocker sperre(mList1);
        mList1->clear();
    }
    if (index == 0) {
        const QString haupt = brantor::DateinameVonPfad(mHauptDatei);
        const QString hauptPfad = mAktuellesDatenlaufwerk + haupt;
        // The main file is looked for in the data folder by its name alone; the folder inside
        // mHauptDatei is not used. If it is not there, the list simply starts without it.
        if (!haupt.isEmpty() && QFileInfo(hauptPfad).isFile()) {
            auto* e = new QListWidgetItem(haupt, mList1);
            e->setData(Qt::UserRole, QFileInfo(hauptPfad).size());
        }
        // Group 1 holds the further patterns of the main set. SicherungOptionen cut it at the
        // first "*", so its two halves are joined again before it is split at "|".
        if (mMaskenOrdner.size() > 1) {
            // One group may hold several patterns, "|" between them.
            const QStringList muster = (mMaskenOrdner[1] + mMaskenMuster[1]).split(u'|', Qt::SkipEmptyParts);
            for (const QString& m : muster) {
                // A pattern without a folder takes the data folder; without one it lists nothing.
                const QString ordner = m.contains(u'/') ? VerzeichnisVonDatei(m, QString()) : mAktuellesDatenlaufwerk;
                dateienAufnehmen(ordner, brantor::DateinameVonPfad(m), haupt, false);
            }
        }
        if (mMandantAuswahl[2]->isChecked())
            MandantInListeMarkieren(mList1, 1);
        else
            ListeMarkieren(mList1, true);
    } else {
        // Groups 0 and 1 belong to the main set, so the additional data begin at 2. A mask with
        // fewer groups gives an empty list, and button 1 is then off.
        for (qsizetype k = 2; k < mMaskenOrdner.size(); ++k)
            dateienAufnehmen(mMaskenOrdner[k], mMaskenMuster[k], QString(), true);
        ListeMarkieren(mList1, true);
    }
    // Choosing a client makes sense for the main set alone; additional files are not tied to a
    // client number.
    const bool mandant = index == 0;
    mMandantPanelSichern->setEnabled(mandant);
    mMandantAuswahl[2]->setEnabled(mandant);
    mMandantAuswahl[3]->setEnabled(mandant);
    if (mMandantNrAnzeigen)
        mMandantenNr[0]->setEnabled(mandant);
    list1Geklickt();
}

// Reads the archive of the chosen set into mList2 and marks the rows to restore. Set 0 only clears
// the list and switches restore, test and repair off. It can call itself once, with 0, when the
// reading was cancelled.
void ZipSicherung::SicherungssatzClick(int index)
{
    if (index < 0 || index > 2)
        return;
    mSicherungssatz[index]->setChecked(true);
    {
        const QSignalBlocker sperre(mList2);
        mList2->clear();
    }
    ZipEinstellungenZuruecksetzen();
    if (index == 0) {
        for (int i : {1, 2, 3})
            mKnopf[i]->setEnabled(false);
        mStatus->hide();
        mSicherungsInfo->setText(QStringLiteral("Bitte '") + mHauptsatzName
                                 + QStringLiteral("-Daten' oder 'Zusatz-Daten' auswählen, um die Rücksicherung vorzubereiten."));
    } else {
        // Reset before the reading starts, because the flag is checked after it: a value left from
        // an earlier cancel would throw away a good listing.
        mAbbruch = false;
        mFehler.clear();
        mStatus->show();
        mStatusText->setText(QStringLiteral("Zip-Archiv wird eingelesen..."));
        nachrichtenZulassen(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString wort = index == 1 ? mHauptsatzName : QStringLiteral("Zusatz");
        mSicherungssatzText = QStringLiteral("Sicherungssatz: ") + wort + QStringLiteral("-Daten");
        // In this mode Extract lists the archive and unpacks nothing. The rows and the count of
        // refused entries arrive while it runs, which is why mList2 and mUnzulaessige are emptied
        // beforehand.
        mZip.Mode = datora::zip::ZipLayer::Auflisten;
        mZip.ArchivePath = ArchivPfad(index);
        mUnzulaessige = 0;
        mZip.Extract();
        const QFileInfo archiv(mZip.ArchivePath);
        if (archiv.exists())
            mSicherungsInfo->setText(mSicherungssatzText + QStringLiteral(" vom: ")
                                     + archiv.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        // Matches the setOverrideCursor above. It has to stand before the check for a cancel, or
        // the early return would leave the wait cursor on for the whole program.
        QApplication::restoreOverrideCursor();
        // Falls back to "no set", so a half-read list cannot be restored. The nested call has
        // already set the panels and buttons, so nothing is left to do here.
        if (mAbbruch) {
            SicherungssatzClick(0);
            return;
        }
        // Test and repair are there whenever the archive is, above all when it cannot be listed.
        mKnopf[2]->setEnabled(archiv.isFile());
        mKnopf[3]->setEnabled(archiv.isFile());
        if (mUnzulaessige > 0) {
            // Nothing of an archive with an entry that would write outside its folder is restored.
            const QSignalBlocker sperre(mList2);
            // With the list empty, the marking below finds no row and button 1 stays off, while
            // test and repair keep the state set above.
            mList2->clear();
        }
        ListeMarkieren(mList2, false);
        // The choice between one client and all applies to the main set; the additional set is
        // marked completely.
        if (index == 1 && !mMandantAuswahl[1]->isChecked())
            MandantInListeMarkieren(mList2, 0);
        else
            ListeMarkieren(mList2, true);
        list2Geklickt();
        // Success is judged by the rows in the list. An archive without usable entries, or one
        // just emptied above, reads "Zip-Archiv wurde nicht erfolgreich eingelesen", followed by
        // the reason if entries were refused.
        mStatusText->setText(QStringLiteral("Zip-Archiv wurde ") + (mList2->count() > 0 ? QString() : QStringLiteral("nicht "))
                             + QStringLiteral("erfolgreich eingelesen")
                             + (mUnzulaessige > 0 ? QStringLiteral(": ") + sicherung::UnzulaessigText(mUnzulaessige, mUnzulaessigerName)
                                                  : QString()));
    }
    // The radio button was set from index at the start, so this is true for set 1 alone.
    const bool mandant = mSicherungssatz[1]->isChecked();
    mMandantPanelRueck->setEnabled(mandant);
    mMandantAuswahl[0]->setEnabled(mandant);
    mMandantAuswahl[1]->setEnabled(mandant);
    if (mMandantNrAnzeigen)
        mMandantenNr[1]->setEnabled(mandant);
}

// Choices 0 and 1 act on the restore list, 2 and 3 on the backup list. Only the marking changes;
// the rows stay, so switching back and forth does not read folders or the archive again.
void ZipSicherung::MandantAuswahlClick(int index)
{
    switch (index) {
    case 0: MandantInListeMarkieren(mList2, 1); break;
    case 1: ListeMarkieren(mList2, true); break;
    case 2: MandantInListeMarkieren(mList1, 0); break;
    case 3: ListeMarkieren(mList1, true); break;
    default: break;
    }
}

void ZipSicherung::MandantenNrChange(int index)
{
    // laden fills the number fields before the window is shown, while the lists are still empty;
    // those changes are passed over.
    if (!mAktiviert)
        return;
    // A spin box reports while the user types, so entering 12 marks the file of client 1 first and
    // then that of client 12. Each call clears the former marking, so the last number counts.
    if (index == 0)
        MandantInListeMarkieren(mList1, 0);
    else
        MandantInListeMarkieren(mList2, index);
}
