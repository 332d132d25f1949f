// The backup window with the append option: set-up, saved options, tooltips, help lines, the
// file list, its preselection and the display of the choice.
#include "ZipSicherungNeu.h"

#include "BrantorAllgemein.h"
#include "Mh3dCheck.h"
#include "Oberflaeche.h"
#include "Ruecksicherung.h"
#include "SicherungGemeinsam.h"
#include "TDBGrid.h"
#include "ZTXPButton.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using brantor::IniWertLesen;
using brantor::IniWertSchreiben;
using namespace sicherung;

namespace {

// statusRot turns this mark into a line feed before the text reaches the label, so status texts
// are put together with CR.
const QString CR = QStringLiteral("\r");

// The button belongs to eltern, so Qt deletes it with that widget. The caption is a starting
// value; laden gives mKnopf[1] another one for a restore.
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

// The minimum width is measured once, from the caption given here. A later setCaption with a
// longer text does not widen the box, so the width would have to be set again.
Mh3dCheck* kaestchen(const QString& text, QWidget* eltern)
{
    auto* c = new Mh3dCheck(eltern);
    c->setCaption(text);
    c->setFocusPolicy(Qt::StrongFocus);
    c->setMinimumWidth(c->sizeHint().width());  // the panel layouts must not cut the caption
    return c;
}

// A check box value: the number at the start of the stored text (0, 1 or 2).
int kaestchenWert(const QString& text)
{
    // Stays 0 when the text is empty or does not begin with a digit, so "" and "-1" both give 0.
    int wert = 0;
    const QString t = text.trimmed();
    // Stopping as soon as the value reaches 10 keeps a long row of digits from overflowing the
    // int: "12345" ends at 12, which the range check then handles.
    for (qsizetype i = 0; i < t.size() && t.at(i).isDigit() && wert < 10; ++i)
        wert = wert * 10 + t.at(i).digitValue();
    // A number above 2 is no valid check box state and counts as switched on: "2" stays 2, "7" and
    // "12" become 1.
    return wert >= 0 && wert <= 2 ? wert : 1;
}

// Accepts the words True and Wahr in any case, and any number other than 0. So "-1" and "1" are
// true, while "0", an empty text and any other word are false.
bool wahrheitswert(const QString& text)
{
    const QString t = text.trimmed();
    bool zahl = false;
    const double n = t.toDouble(&zahl);
    return t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
           || t.compare(QStringLiteral("Wahr"), Qt::CaseInsensitive) == 0 || (zahl && n != 0);
}

// Joins the parts with line feeds. An empty part makes a blank line, and an empty part at the end
// leaves a trailing line feed, which tooltipsSetzen uses when it appends further text.
QString zeilen(std::initializer_list<const char*> teile)
{
    QStringList l;
    for (const char* t : teile)
        l << QString::fromUtf8(t);
    return l.join(u'\n');
}

}  // namespace

// Builds the widgets only. The mode, the paths and the saved options arrive through
// SicherungOptionen, which has to run before the window is shown, because the first showEvent
// already builds the file list from them.
ZipSicherungNeu::ZipSicherungNeu(QWidget* parent) : Sicherungsfenster(parent)
{
    setObjectName(QStringLiteral("ZipSicherungNeu"));
    mZip.setListener(this);
    aufbauen();
}

// The column widths are shares of the grid's width and have to be worked out again after a change
// of size. While mLaeuft is set, or before the window is ready, the columns are left alone.
void ZipSicherungNeu::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (mBereit && !mLaeuft)
        spaltenbreitenSetzen();
}

// Detaches the window from mZip first, so that no callback can reach an object that is already
// being taken down.
ZipSicherungNeu::~ZipSicherungNeu()
{
    mZip.setListener(nullptr);
}

// Creates the widgets for both modes in one go, since mSichern is not known yet; laden later hides
// or renames what does not fit the mode. The array indexes carry meaning: panels 1 to 3 stand at
// the top, 0 frames the list, 4 and 5 lie inside panel 2, and 6 inside panel 3.
void ZipSicherungNeu::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    haupt->addLayout(oben);

    // 1: where, 2: what, 3: how.
    for (int i = 1; i <= 3; ++i) {
        mPanel[i] = new QGroupBox(this);
        // The middle panel gets the larger stretch because it holds two group boxes side by side.
        oben->addWidget(mPanel[i], i == 2 ? 3 : 2);
    }
    auto* wo = new QVBoxLayout(mPanel[1]);
    mLaufwerkText = new QLabel(mPanel[1]);
    mLaufwerkText->setFrameShape(QFrame::StyledPanel);
    mLaufwerkText->setWordWrap(true);
    mLaufwerkText->setObjectName(QStringLiteral("Sicherungslaufwerk"));
    mKnopf[4] = knopf(QStringLiteral("Auswahl..."), mPanel[1]);
    wo->addWidget(mLaufwerkText);
    wo->addWidget(mKnopf[4], 0, Qt::AlignLeft);
    wo->addStretch(1);

    auto* was = new QHBoxLayout(mPanel[2]);
    mPanel[4] = new QGroupBox(QStringLiteral("Sicherungssatz"), mPanel[2]);
    mPanel[5] = new QGroupBox(QStringLiteral("Vorbelegung für die Dateiauswahl"), mPanel[2]);
    was->addWidget(mPanel[4]);
    was->addWidget(mPanel[5]);
    auto* satz = new QVBoxLayout(mPanel[4]);
    // The order is the set number: SicherungssatzNummer returns the index of the checked button,
    // and satzAlles to satzKeiner are used as indexes into the array. Moving a text means changing
    // those numbers too.
    const char* satzTexte[4] = {"Alles", "Mandanten", "Zusatzdaten", "kein Satz gewählt"};
    for (int i = 0; i < 4; ++i) {
        // Qt makes radio buttons exclusive among siblings with the same parent. Sets, preselection
        // and same-name choice each need their own group box, otherwise a click in one group would
        // uncheck a button in another.
        mSicherungssatz[i] = new QRadioButton(QString::fromUtf8(satzTexte[i]), mPanel[4]);
        satz->addWidget(mSicherungssatz[i]);
    }
    satz->addStretch(1);
    auto* vor = new QVBoxLayout(mPanel[5]);
    // The position is the preselection number that VorbelegungAnwenden passes on, and it has to
    // agree with the vb constants.
    const char* vorTexte[5] = {"Alle", "Aktueller Mandant", "Alle Mandanten", "Zusatzdaten", "keine Vorauswahl"};
    for (int i = 0; i < 5; ++i) {
        mVorbelegung[i] = new QRadioButton(QString::fromUtf8(vorTexte[i]), mPanel[5]);
        vor->addWidget(mVorbelegung[i]);
    }
    mNurGeaenderte = kaestchen(QStringLiteral("Nur geänderte Dateien"), mPanel[5]);
    vor->addWidget(mNurGeaenderte);
    vor->addStretch(1);

    auto* wie = new QVBoxLayout(mPanel[3]);
    mPanel[6] = new QGroupBox(QStringLiteral("Dateien mit gleichem Namen"), mPanel[3]);
    auto* gleich = new QVBoxLayout(mPanel[6]);
    mDateiGleich[0] = new QRadioButton(QStringLiteral("Überschreiben"), mPanel[6]);
    mDateiGleich[1] = new QRadioButton(QStringLiteral("Hinzufügen"), mPanel[6]);
    gleich->addWidget(mDateiGleich[0]);
    gleich->addWidget(mDateiGleich[1]);
    wie->addWidget(mPanel[6]);
    mArchivKennung = kaestchen(QStringLiteral("Archivierungskennzeichen zurücksetzen"), mPanel[3]);
    mDiskAufteilung = kaestchen(QStringLiteral("Aufteilung auf mehrere Disketten"), mPanel[3]);
    wie->addWidget(mArchivKennung);
    wie->addWidget(mDiskAufteilung);
    wie->addStretch(1);

    mPanel[0] = new QGroupBox(this);   // frame of the list
    auto* listenRahmen = new QVBoxLayout(mPanel[0]);
    listenRahmen->setContentsMargins(2, 2, 2, 2);
    mGrid = new TDBGrid(mPanel[0]);
    listenRahmen->addWidget(mGrid);
    haupt->addWidget(mPanel[0], 1);
    gridAufbauen();

    mStatus = new QWidget(this);
    auto* status = new QHBoxLayout(mStatus);
    status->setContentsMargins(0, 0, 0, 0);
    mStatusText = new QLabel(mStatus);
    mStatusText->setWordWrap(true);
    mFortschritt = new Fortschrittsbalken(mStatus);
    status->addWidget(mStatusText, 1);
    status->addWidget(mFortschritt);
    // The status row takes no room until statusRot has something to report.
    mStatus->hide();
    haupt->addWidget(mStatus);

    auto* unten = new QHBoxLayout;
    mHilfe = new QLabel(this);
    mHilfe->setFrameShape(QFrame::StyledPanel);
    mHilfe->setWordWrap(true);
    unten->addWidget(mHilfe, 1);
    mKnopf[1] = knopf(QStringLiteral("Sichern"), this);
    mKnopf[2] = knopf(QStringLiteral("Testen"), this);
    mKnopf[3] = knopf(QStringLiteral("Reparatur"), this);
    mKnopf[0] = knopf(QStringLiteral("Schließen"), this);
    // Button 0 closes the window and is placed last, at the right end; the index stays the number
    // that commaskClick receives.
    for (int i : {1, 2, 3, 0})
        unten->addWidget(mKnopf[i]);
    haupt->addLayout(unten);

    // Button 4, the choice of the drive, sits in panel 1 but is served by the same handler. The
    // index is captured by value, since the loop variable is gone when the click comes.
    for (int i = 0; i < 5; ++i)
        connect(mKnopf[i], &ZTXPButton::Click, this, [this, i] { commaskClick(i); });
    // QRadioButton::clicked is not sent by setChecked. The handlers can therefore check buttons
    // themselves without being called again.
    for (int i = 0; i < 4; ++i)
        connect(mSicherungssatz[i], &QRadioButton::clicked, this, [this, i] { SicherungssatzClick(i); });
    for (int i = 0; i < 5; ++i)
        connect(mVorbelegung[i], &QRadioButton::clicked, this, [this, i] { VorbelegungClick(i); });
    connect(mNurGeaenderte, &Mh3dCheck::Click, this, &ZipSicherungNeu::NurGeaenderteDateienClick);
    connect(mDiskAufteilung, &Mh3dCheck::Click, this, [this] {
        // Ignored while the window is being set up or a set is being changed, when the list and
        // the counts need not match yet.
        if (mBereit)
            AuswahlAnzeigen();
    });
    // Repeats the help text on a click, because a box that already has the focus gets no new
    // FocusIn event.
    connect(mArchivKennung, &Mh3dCheck::Click, this, [this] {
        mHilfe->setText(QStringLiteral("Einstellung, dass das Archivkennzeichen der jeweiligen Dateien nach der Aktion "
                                       "zurückgesetzt werden soll"));
    });
    connect(mGrid, &TDBGrid::AfterColUpdate, this, &ZipSicherungNeu::afterColUpdate);

    // The states of the layout, before the saved options apply.
    mSicherungssatz[0]->setChecked(true);
    // Starting point only: a restore replaces it in laden by "keine Vorauswahl".
    mVorbelegung[0]->setChecked(true);
    // Adding is the default. In a backup laden switches to overwriting when the stored value says
    // so.
    mDateiGleich[1]->setChecked(true);
    mNurGeaenderte->setValue(1);
    mArchivKennung->setValue(1);
    hilfetexteSetzen();
}

// Ties the grid to mDateiliste column by column: grid column i shows array column i, so the sp
// constants index both. The grid works on the array itself, which is why changes to the list are
// followed by ReBind or Refresh.
void ZipSicherungNeu::gridAufbauen()
{
    mGrid->setArray(&mDateiliste);
    mGrid->setColumnFooters(true);
    mGrid->setRecordSelectors(false);
    mGrid->setAllowAddNew(false);
    mGrid->setAllowDelete(false);
    const char* titel[6] = {"Aktion", "Datei", "vom", "Größe in Byte", "Art", "Speicherort"};
    for (int i = 0; i < 6; ++i) {
        Column* c = mGrid->columns().Add(i);
        c->setCaption(QString::fromUtf8(titel[i]));
        c->setDataField(QString::number(i));
        // The action column is the one the user may edit; the others come from the disk or the
        // archive and are for reading.
        c->setLocked(i != spAktion);
        c->setAllowFocus(i == spAktion || i == spDatei);
    }
    mGrid->columns()[spAktion]->valueItems().Presentation = dbgCheckBox;
    mGrid->columns()[spAktion]->setAlignment(2);
    mGrid->columns()[spGroesse]->setNumberFormat(QStringLiteral("#,###,###,###"));
    mGrid->columns()[spGroesse]->setAlignment(1);
    QFont schrift(QStringLiteral("Tahoma"), 10);
    mGrid->setFont(schrift);
    // Chosen rows are drawn in bold.
    mGrid->setFetteZeilen([this](const QVariant& zeile) {
        const QVariant v = mDateiliste.Value(zeile.toInt(), spAktion);
        return v.isValid() && !v.isNull() && v.toBool();
    });
}

// Stores each help line as a dynamic property on its widget and has this window filter the
// widget's events; eventFilter reads the property when the focus arrives. An empty text marks a
// widget whose line is composed at that moment.
void ZipSicherungNeu::hilfetexteSetzen()
{
    const auto nimm = [this](QWidget* w, const QString& text) {
        w->setProperty("hilfetext", text);
        w->installEventFilter(this);
    };
    nimm(mKnopf[0], QStringLiteral("Aktion abbrechen bzw. Fenster schließen"));
    nimm(mKnopf[1], QString());   // its caption + " durchführen"
    nimm(mKnopf[2], QStringLiteral("Sicherungssatz testen"));
    nimm(mKnopf[3], QStringLiteral("Sicherungssatz versuchen zu reparieren"));
    nimm(mKnopf[4], QStringLiteral("Sicherungslaufwerk einstellen"));
    for (QRadioButton* r : mSicherungssatz)
        nimm(r, QStringLiteral("Einstellung, welcher Sicherungssatz verwendet werden soll"));
    for (QRadioButton* r : mVorbelegung)
        nimm(r, QStringLiteral("Einstellung, welche Dateien in der Auswahlliste vorbelegt werden sollen"));
    for (QRadioButton* r : mDateiGleich)
        nimm(r, QStringLiteral("Einstellung, ob bei gleichen Dateinamen im Sicherungssatz überschrieben oder hinzugefügt "
                               "werden soll"));
    nimm(mNurGeaenderte, QStringLiteral("Einstellung, dass nur geänderte Dateien in der Auswahlliste vorbelegt werden sollen"));
    nimm(mArchivKennung, QStringLiteral("Einstellung, dass das Archivkennzeichen der jeweiligen Dateien nach der Aktion "
                                        "zurückgesetzt werden soll"));
    nimm(mDiskAufteilung, QString());   // by mode
    nimm(mGrid, QString());             // by mode
}

// Shows the help line of the widget that receives the focus. It only looks at the event and hands
// it on to QDialog, so the widget still gets its focus handling.
bool ZipSicherungNeu::eventFilter(QObject* objekt, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        QString text = objekt->property("hilfetext").toString();
        // The caption is read at the time of the focus because laden changes it: the line reads
        // "Sichern durchführen" or "Rücksichern durchführen".
        if (objekt == mKnopf[1])
            text = mKnopf[1]->Caption() + QStringLiteral(" durchführen");
        else if (objekt == mDiskAufteilung)
            text = QStringLiteral("Einstellung, dass ")
                   + (mSichern ? QStringLiteral("der Sicherungssatz auf mehrere Disketten aufgeteilt werden soll")
                               : QStringLiteral("vor dem Überschreiben die Dateien zuerst in einen \\Backup-Ordner kopiert "
                                                "werden sollen"));
        else if (objekt == mGrid)
            text = QStringLiteral("Auswahl der Dateien, die ") + (mSichern ? QString() : QStringLiteral("rück"))
                   + QStringLiteral("gesichert werden können. Auswahl durch Aktion-Spalte (Mausklick / Leertaste).");
        mHilfe->setText(text);
    }
    return QDialog::eventFilter(objekt, e);
}

// Takes over the caller's arguments and then loads the saved options. laden comes last since it
// depends on mSichern, the INI names, the window geometry and mMandantNrAnzeigen.
void ZipSicherungNeu::SicherungOptionen(const SichernArgumente& a, bool mandantNrAnzeigen)
{
    mSichern = a.mSichernFlag;
    // The file patterns and the main name derived here are kept for the whole life of the window:
    // listeFuellen and resteEntfernen walk the patterns, and the preselection uses hauptName.
    mEintraege = EintraegeAusMaske(a.mHauptDatei, a.mSicherungsMaske, a.mReportVerzeichnis);
    mZipDateiname = a.mZipDateiname;
    mAktuellesDatenlaufwerk = a.mAktuellesDatenlaufwerk;
    mIconDatei = a.mIconDatei;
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
    // This word goes into the archive name, so the same set number leads to a different file with
    // and without tenants.
    mHauptsatzWort = mMandantNrAnzeigen ? QStringLiteral("Mandanten") : QStringLiteral("Haupt");
    laden();
}

// Applies the saved options and fits the widgets to the mode. Backup and restore keep their check
// box values under different keys, and entladen has to write the same keys that are read here.
void ZipSicherungNeu::laden()
{
    if (!mIconDatei.isEmpty() && QFileInfo::exists(mIconDatei))
        setWindowIcon(QIcon(mIconDatei));
    const auto lies = [this](const char* schluessel, const char* vorgabe) {
        return IniWertLesen(mIniAbschnitt, QString::fromUtf8(schluessel), QString::fromUtf8(vorgabe), mIniDatei).toString();
    };
    mSicherungslaufwerk = SicherungsordnerAusWert(lies("SicherungsLaufwerk", ""));
    mKopienBehalten = SicherheitskopienAnzahl(lies("AnzahlSicherheitskopien", ""));
    mLaufwerkText->setText(mSicherungslaufwerk);
    // One box serves two options: splitting over disks in a backup, a safety copy in a restore.
    // The defaults differ accordingly, 0 for the first and 1 for the second.
    mDiskAufteilung->setValue(kaestchenWert(mSichern ? lies("SichernOptionen", "0") : lies("RückSichernOptionen", "1")));
    mArchivKennung->setValue(kaestchenWert(mSichern ? lies("SichernArchivierung", "1") : lies("RückSichernArchivierung", "1")));

    // Without tenants the same buttons, with the same indexes, speak of databases instead; only
    // the captions change.
    if (!mMandantNrAnzeigen) {
        mSicherungssatz[1]->setText(QStringLiteral("Haupt-Daten"));
        mVorbelegung[1]->setText(QStringLiteral("Aktuelle Datenbank"));
        mVorbelegung[2]->setText(QStringLiteral("Alle Datenbanken"));
    }
    if (mSichern) {
        mPanel[1]->setTitle(QStringLiteral("Wohin sollen die Daten gesichert werden?"));
        mPanel[2]->setTitle(QStringLiteral("Was soll gesichert werden?"));
        mPanel[3]->setTitle(QStringLiteral("Wie soll gesichert werden?"));
        mSicherungssatz[3]->hide();
        mVorbelegung[4]->hide();
        mNurGeaenderte->setValue(kaestchenWert(lies("SichernNurGeänderteDateien", "1")));
        // Needs a stored true value to act, because aufbauen has already chosen adding. Checking
        // this button unchecks the other one in the group.
        if (wahrheitswert(lies("SichernGleicheDateiNamen", "0")))
            mDateiGleich[0]->setChecked(true);
        mKnopf[2]->hide();
        mKnopf[3]->hide();
        // Archives are written whole; spanning over disks does not exist here. The stored value
        // is kept as it is.
        mDiskAufteilung->setEnabled(false);
    } else {
        mPanel[1]->setTitle(QStringLiteral("Wo befinden sich die gesicherten Daten?"));
        mPanel[2]->setTitle(QStringLiteral("Was soll zurückgesichert werden?"));
        mPanel[3]->setTitle(QStringLiteral("Wie soll zurückgesichert werden?"));
        mNurGeaenderte->hide();
        // A restore begins with nothing preselected and, below, with no set, so files are offered
        // for overwriting only after the user has made a choice.
        mVorbelegung[4]->setChecked(true);
        // The same-name choice concerns writing into the archive and has no use in a restore.
        mPanel[6]->hide();
        mDiskAufteilung->setCaption(QStringLiteral("Sicherungskopie erzeugen"));
        mKnopf[1]->setCaption(QStringLiteral("Rücksichern"));
        mSicherungssatz[3]->setChecked(true);
    }
    mGrid->setCaption(QStringLiteral("Liste der Dateien, die ") + (mSichern ? QString() : QStringLiteral("zurück"))
                      + QStringLiteral("gesichert werden können"));
    // This column has two meanings: a backup shows a check box under "Archiv", a restore shows the
    // date and time of the entry.
    Column* vom = mGrid->columns()[spVom];
    if (mSichern) {
        vom->setCaption(QStringLiteral("Archiv"));
        vom->valueItems().Presentation = dbgCheckBox;
        vom->setAlignment(2);
    } else {
        vom->setNumberFormat(QStringLiteral("dd.mm.yyyy hh:nn"));
    }
    // Has to follow the setting of mSichern, since several tooltips differ between the two modes.
    tooltipsSetzen();
    setWindowTitle((mSichern ? QStringLiteral("Daten-") : QStringLiteral("Rück-")) + QStringLiteral("Sicherung"));
    mTitel = mIniAnwendung + QStringLiteral(" - ") + windowTitle();
    brantor::FensterPositionIni(this, false, false, 90, mModaleFensterPositionen, mIniDatei, mMDIHeight, mMDIWidth,
                                mMDILeft, mMDITop);
    // Tells entladen that the widgets hold loaded values. Without it, closing a window that was
    // never set up would overwrite the stored options with the layout's defaults.
    mGeladen = true;
}

void ZipSicherungNeu::tooltipsSetzen()
{
    const QString ort = zeilen({"Hier stellen Sie den Speicherort ein, in dem die gesicherten Daten sich befinden.",
                                "In dem Verzeichnis wird der aktuell gewählte Sicherungssatz bei der Sicherung erzeugt",
                                "bzw. bei der Rücksicherung eingelesen.", "",
                                "Beachten Sie bitte, dass hier nur ein normal beschreibbares Medium eingestellt werden kann.",
                                "Das ist z.B. ein Diskettenlaufwerk, ein USB-Stick, eine externe Festplatte etc., aber kein CD- oder",
                                "DVD-Brennlaufwerk, die über spezielle Brennprogramme beschrieben werden."});
    // The casts give the list a single element type; panel, label and button are different
    // classes, and the initializer list cannot be deduced from a mixture.
    for (QWidget* w : {static_cast<QWidget*>(mPanel[1]), static_cast<QWidget*>(mLaufwerkText), static_cast<QWidget*>(mKnopf[4])})
        w->setToolTip(ort);
    mKnopf[2]->setToolTip(zeilen({"Testet das aktuell eingelesene ZIP-Archiv auf eventuell",
                                  "vorhandene Fehler in der internen Dateistruktur."}));
    mKnopf[3]->setToolTip(zeilen({"Versucht das aktuell eingelesene ZIP-Archiv zu reparieren.",
                                  "Eine Kopie der Zip-Datei sollte vorher erstellt worden sein."}));
    mArchivKennung->setToolTip(zeilen({"Bei Einschaltung wird jeweils bei der bearbeiteten Datei die Archivkennung zurückgesetzt.",
                                       "Damit können die geänderten Dateien sehr einfach ermittelt werden."}));
    mDiskAufteilung->setToolTip(
        mSichern ? zeilen({"Die Aufteilung einer Sicherung auf mehrere Disketten wird nicht unterstützt;",
                           "jeder Sicherungssatz wird als ein Archiv geschrieben."})
                 : zeilen({"Bei Einschaltung werden vor der Rücksicherung die zu überschreibenden",
                           "Dateien in einen \\Backup-Ordner kopiert."}));
    const QString gleich = zeilen(
        {"Hiermit stellen Sie ein, was bei Dateien mit gleichem Namen im Zip-Archiv passieren soll.",
         "Sie können die bestehenden Dateien entweder überschreiben oder hinzufügen lassen.", "",
         "Durch Überschreiben werden ältere Sicherungen durch die neueren ersetzt, bei Hinzufügen",
         "verbleiben die älteren Sicherungen im Zip-Archiv und die neuen Sicherungen bekommen im",
         "Dateinamen den Vermerk _(Kopie_...). Dadurch wird das Zip-Archiv allerdings bei jeder",
         "Sicherung größer, der freie Speicherplatz auf dem Sicherungslaufwerk sollte daher auf jeden",
         "Fall ausreichend bemessen sein."});
    for (QWidget* w : {static_cast<QWidget*>(mPanel[6]), static_cast<QWidget*>(mDateiGleich[0]), static_cast<QWidget*>(mDateiGleich[1])})
        w->setToolTip(gleich);
    const QString satz = zeilen(
        {"Hiermit stellen Sie ein, welcher Sicherungssatz verwendet werden soll. Dadurch wird das",
         "Zip-Archiv (Zip-Datei) festgelegt, das die Sicherungsdaten enthält.", "",
         "Der Sicherungssatz wird im eingestellten Sicherungslaufwerk gesucht. Der Dateiname wird dabei",
         "durch den Sicherungssatz festgelegt. Der Dateiname beginnt vorne mit dem <Programmnamen>",
         "gefolgt von <Sicherung> und den Namen des Sicherungssatzes <Alles>, <Mandanten> oder",
         "<Zusatz> plus die Dateiendung <.ZIP>, z.b. DatoraSicherungAlles.Zip", "",
         "Beachten Sie bitte, dass bei älteren Versionen der Sicherungssatz 'Alles' noch nicht unterstützt",
         "wurde. Für einen Zugriff auf ältere Sicherungsdateien ist der Zugriff auf die älteren Sicherungssätze",
         "allerdings noch möglich. Je nachdem was Sie in der alten Version gesichert hatten, wählen Sie",
         "entweder Mandanten bzw. Hauptdaten oder Zusatzdaten für den Zugriff auf die alten Sicherungsdaten aus."});
    mPanel[4]->setToolTip(satz);
    // Stops before the fourth button, which gets its own text explaining why a set has to be
    // chosen.
    for (int i = 0; i < 3; ++i)
        mSicherungssatz[i]->setToolTip(satz);
    mSicherungssatz[3]->setToolTip(zeilen(
        {"Falls noch kein Sicherungssatz eingestellt ist, wählen Sie bitte einen der Sicherungssätze",
         "aus, damit das Programm das Zip-Archiv (Zip-Datei) einlesen kann.", "",
         "Erst dann wird die Dateiliste mit den eingelesenen Dateien aufgefüllt. Ohne einen gewählten",
         "Sicherungssatz ist daher keine Rücksicherung möglich."}));
    const QString empfehlung = zeilen(
        {"Wir empfehlen die Vorbelegung auf 'Alles' und gleichzeitig die Option 'Nur geänderte Dateien' zu",
         "verwenden. Außerdem sollte die Option 'Archivierungskennzeichen zurücksetzen' eingeschaltet sein.",
         "Dadurch kann das Programm automatisch die geänderten Dateien erkennen und in die Sicherung", "einbeziehen."});
    // The empty last part ends the text with a line feed and the added one makes the blank line
    // before the recommendation. Dropping either of them joins the two paragraphs.
    QString vor = zeilen({"Hiermit stellen Sie ein, welche Vorbelegung für die Auswahl der zu bearbeitenden Dateien",
                          "erfolgen soll. Bei Auswahl eines Sicherungssatzes wird die gewählte Vorbelegung durchgeführt.", "",
                          "Die Vorbelegung erfolgt durch Belegen der Spalte <Aktion> in der Dateiliste. Bei Verwendung",
                          "eines älteren Sicherungssatzes sind gewisse Kombinationen nicht möglich, die aber automatisch",
                          "umgesetzt werden.", ""})
                  + u'\n' + empfehlung;
    if (!mSichern)
        vor += u'\n'
               + zeilen({"", "Falls mit der Hinzufügen-Option gesicherte Dateien mit der Kennung _(Kopie_... vorhanden sind,",
                         "wird die Vorbelegung bei den Kopien auf die Datei mit dem neuesten Datum umgesetzt."});
    mPanel[5]->setToolTip(vor);
    for (QRadioButton* r : mVorbelegung)
        r->setToolTip(vor);
    mNurGeaenderte->setToolTip(
        zeilen({"Hiermit stellen Sie ein, dass die Vorbelegung für die Auswahl der zu bearbeitenden Dateien",
                "nur für die Dateien erfolgen soll, die seit der letzten Sicherung geändert wurden (Größe oder",
                "Änderungszeit anders als bei der letzten Sicherung mit zurückgesetztem Archivierungskennzeichen).", ""})
        + u'\n' + empfehlung);
}

// A show event comes again whenever the window is hidden and reopened. The check on mBereit limits
// the set-up to the first one, so showing the window again does not read the list anew or drop the
// user's choice.
void ZipSicherungNeu::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!mBereit && !mLaeuft)
        ersteAktivierung();
}

void ZipSicherungNeu::ersteAktivierung()
{
    // Has to come first: SicherungssatzClick returns at once while mBereit is false, and the list
    // would stay empty.
    mBereit = true;
    // Runs before the first list is built, so that remains in the data folders are gone by the
    // time the files are collected.
    resteEntfernen();
    if (mSichern) {
        SicherungssatzClick(satzAlles);
        // The button is disabled when the preselection found nothing to back up, for instance
        // because no file has changed; a disabled widget cannot take the focus.
        if (mKnopf[1]->Enabled())
            mKnopf[1]->setFocus();
    } else {
        // Choosing "no set" still runs the full path: the list is emptied and the red line asks
        // the user to pick a set.
        SicherungssatzClick(satzKeiner);
        mSicherungssatz[satzKeiner]->setFocus();
    }
}

// Writes position and options back to the INI file. It does nothing without an INI name or before
// laden has finished.
void ZipSicherungNeu::entladen()
{
    if (mIniDatei.isEmpty() || !mGeladen)
        return;
    brantor::FensterPositionIni(this, true, false, 90, mModaleFensterPositionen, mIniDatei, mMDIHeight, mMDIWidth,
                                mMDILeft, mMDITop);
    const auto schreib = [this](const char* schluessel, const QString& wert) {
        IniWertSchreiben(mIniAbschnitt, QString::fromUtf8(schluessel), wert, mIniDatei);
    };
    schreib("SicherungsLaufwerk", mSicherungslaufwerk);
    // The prefix gives the restore its own keys: "SichernOptionen" becomes "RückSichernOptionen",
    // so the two windows do not overwrite each other's boxes.
    const QString rueck = mSichern ? QString() : QStringLiteral("Rück");
    IniWertSchreiben(mIniAbschnitt, rueck + QStringLiteral("SichernOptionen"), QString::number(mDiskAufteilung->Value()), mIniDatei);
    IniWertSchreiben(mIniAbschnitt, rueck + QStringLiteral("SichernArchivierung"), QString::number(mArchivKennung->Value()),
                     mIniDatei);
    if (!mSichern)
        schreib("AnzahlSicherheitskopien", QString::number(mKopienBehalten));
    // These two options belong to the backup. In a restore their widgets are hidden and hold the
    // layout's defaults, which must not replace the stored values.
    if (mSichern) {
        schreib("SichernNurGeänderteDateien", QString::number(mNurGeaenderte->Value()));
        // wahrheitswert reads these words back, and also accepts the "0" that laden passes as the
        // default.
        schreib("SichernGleicheDateiNamen", mDateiGleich[0]->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

// ---------------------------------------------------------------------------------------------
// Sets, list and preselection

QString ZipSicherungNeu::ZipDateinameErmitteln() const
{
    // The namespace has to be named: inside the class the plain name finds this member, which
    // hides the free function.
    return sicherung::ZipDateinameErmitteln(mZipDateiname, SicherungssatzNummer(), mHauptsatzWort);
}

// The radio buttons themselves hold the state; there is no second variable that could differ from
// them. If none is checked, the result is 0, the first set.
int ZipSicherungNeu::SicherungssatzNummer() const
{
    for (int i = 0; i < 4; ++i)
        if (mSicherungssatz[i]->isChecked())
            return i;
    return 0;
}

void ZipSicherungNeu::ZipEinstellungenZuruecksetzen()
{
    mZip.Reset(mAktuellesDatenlaufwerk);
}

// The six columns share the grid's width (less its scroll bar), so that they fit the window.
void ZipSicherungNeu::spaltenbreitenSetzen()
{
    // The names get the larger share: the data folder's views and masks are named after the
    // database and are long.
    const double anteile[6] = {0.06, mSichern ? 0.33 : 0.32, mSichern ? 0.07 : 0.13, 0.12, 0.14, mSichern ? 0.28 : 0.23};
    // Leaves room for the vertical scroll bar, the frame on both sides and two more pixels, so
    // that the columns do not cause a horizontal scroll bar.
    const int rand = mGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * mGrid->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
    // The grid takes its widths in twips, here 15 to the pixel. The lower limit of 200 pixels
    // keeps the columns usable, and their widths positive, while the grid is still very narrow.
    const double breite = std::max(mGrid->width() - rand, 200) * 15.0;   // twips
    // Rounds down to whole pixels. With 1001 usable pixels a share of 0.28 is 4204.2 twips or
    // 280.28 pixels, which becomes 280 pixels or 4200 twips. The shares add up to 1 in both modes,
    // so rounding down cannot exceed the width.
    for (int i = 0; i < 6; ++i)
        mGrid->columns()[i]->setWidth(std::floor(anteile[i] * breite / 15.0) * 15.0);
}

// An empty name means that no set is chosen. Folder and name are joined without a separator, so
// mSicherungslaufwerk has to end with one; listeFuellen builds its path the same way.
bool ZipSicherungNeu::archivVorhanden() const
{
    const QString name = ZipDateinameErmitteln();
    return !name.isEmpty() && QFileInfo(mSicherungslaufwerk + name).isFile();
}

// The temporary files a restore that was killed left beside the data.
void ZipSicherungNeu::resteEntfernen()
{
    QStringList ordner {mAktuellesDatenlaufwerk};
    for (const Dateimuster& m : std::as_const(mEintraege.muster))
        ordner << m.ordner;
    // Several patterns may point to the same folder, which then needs clearing only once.
    ordner.removeDuplicates();
    for (const QString& o : std::as_const(ordner))
        datora::zip::ZipLayer::RemoveLeftovers(o);
}

void ZipSicherungNeu::statusRot(const QString& text)
{
    QPalette rot = mStatusText->palette();
    rot.setColor(QPalette::WindowText, Qt::red);
    // The texts break their lines with CR, as the message boxes do; the label breaks at LF.
    mStatusText->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    mStatusText->setPalette(rot);
    // The progress bar shares the row with the text and has no meaning next to an error message.
    mFortschritt->hide();
    mStatus->show();
}

// Groups the digits in the German way whatever the system's language: 1234567 is shown as
// 1.234.567. The totals are kept as double and lose any fraction here.
QString ZipSicherungNeu::groesse(double bytes) const
{
    return QLocale(QLocale::German, QLocale::Germany).toString(qint64(bytes));
}

// Central step for a change of set: it adjusts the preselection, fills the list, applies the
// preselection and then settles the buttons. It is used by the radio buttons and, for the first
// list, by ersteAktivierung.
void ZipSicherungNeu::SicherungssatzClick(int index)
{
    if (index < 0 || index > 3 || !mBereit)
        return;
    // Handlers that check mBereit stay quiet while the buttons are being changed, so no count or
    // preselection runs on the list of the previous set.
    mBereit = false;
    mSicherungssatz[index]->setChecked(true);
    const int satz = SicherungssatzNummer();
    // A preselection that cannot match the new set falls back to "Alle": additional data within
    // the main set, or tenants within the additional data. This has to happen before the buttons
    // are disabled, or a disabled button would remain checked.
    if ((satz == satzHaupt && mVorbelegung[vbZusatzdaten]->isChecked())
        || (satz == satzZusatz && (mVorbelegung[vbAktuellerMandant]->isChecked() || mVorbelegung[vbAlleMandanten]->isChecked())))
        mVorbelegung[vbAlle]->setChecked(true);
    mVorbelegung[vbZusatzdaten]->setEnabled(satz != satzHaupt);
    mVorbelegung[vbAktuellerMandant]->setEnabled(satz != satzZusatz);
    mVorbelegung[vbAlleMandanten]->setEnabled(satz != satzZusatz);
    // Must be set again before the calls below, since VorbelegungAnwenden and AuswahlAnzeigen
    // return early without it.
    mBereit = true;
    // The list comes first because the preselection marks its rows; in the other order the new
    // rows would stay unmarked.
    listeFuellen();
    VorbelegungAnwenden();
    nachrichtenZulassen(true);
    // Test and repair are there whenever the archive is, above all when it cannot be listed.
    if (!mSichern) {
        mKnopf[2]->setEnabled(archivVorhanden());
        mKnopf[3]->setEnabled(archivVorhanden());
    }
}

// Rebuilds mDateiliste from nothing, from the disk for a backup or from the archive's directory
// for a restore. The rows carry no preselection yet; the caller has to apply it afterwards.
void ZipSicherungNeu::listeFuellen()
{
    // An upper bound of -1 means no rows. The columns run from 0 to 6, six shown ones and the
    // entry number.
    mDateiliste.ReDim(0, -1, 0, 6);
    mGesamtBytes = 0;
    mKopienVorhanden = false;
    const int satz = SicherungssatzNummer();
    if (mSichern) {
        // Patterns outside the chosen set are skipped, so their files do not appear in the list at
        // all.
        for (const Dateimuster& m : mEintraege.muster)
            if (SatzUmfasst(satz, m.nummer))
                DateienAufnehmen(mDateiliste, m);
    } else {
        const QString name = ZipDateinameErmitteln();
        const QString pfad = mSicherungslaufwerk + name;
        if (name.isEmpty()) {
            statusRot(QStringLiteral("Bitte wählen Sie zuerst oben einen Sicherungssatz aus"));
        } else if (QFileInfo(pfad).isFile()) {
            // Comes before the mode and the path are set, so that the reset cannot undo them and
            // nothing from an earlier run carries over.
            ZipEinstellungenZuruecksetzen();
            // In this mode the Extract call below lists the entries and unpacks nothing.
            mZip.Mode = datora::zip::ZipLayer::Auflisten;
            mZip.ArchivePath = pfad;
            // The count belongs to one run; a value left over from the previous archive would
            // empty the list of a good one.
            mUnzulaessige = 0;
            const int code = mZip.Extract();
            // Clears the message and the red colour of an earlier attempt. The branches below
            // bring the row back if this run has something to report.
            mStatus->hide();
            mStatusText->setPalette(QPalette());
            if (mUnzulaessige > 0) {
                // Nothing of an archive with an entry that would write outside its folder is restored.
                mDateiliste.ReDim(0, -1, 0, 6);
                statusRot(UnzulaessigText(mUnzulaessige, mUnzulaessigerName));
            } else if (code != 0) {
                // Line breaks inside the error text become spaces, so that the message keeps its
                // three parts: the number, the reason and the advice.
                statusRot(QStringLiteral("Der Sicherungssatz konnte nicht eingelesen werden (Nr: ") + QString::number(code)
                          + QStringLiteral(")") + CR + fehlertext(code).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                          + CR + QStringLiteral("Mit \"Testen\" und \"Reparatur\" lässt sich das Archiv prüfen und retten."));
            }
        } else {
            statusRot(QStringLiteral("Im gewählten Sicherungslaufwerk fehlt der Sicherungssatz") + CR + QStringLiteral("Datei: ") + pfad);
        }
    }
    // Sorting moves rows, so it has to be done before anything refers to a row by its index.
    ListeSortieren(mDateiliste);
    // For an empty list the upper bound is -1 and the loop does not run, leaving a total of 0 and
    // no copies.
    for (int r = 0; r <= mDateiliste.UpperBound(1); ++r) {
        mGesamtBytes += mDateiliste.Value(r, spGroesse).toDouble();
        // A result of 0 or more means that the name carries the mark of an added copy. One such
        // entry is enough to switch on the handling of versions in the preselection and in
        // AktionGeaendert.
        if (!mSichern && KopieMarke(mDateiliste.Value(r, spDatei).toString()) >= 0)
            mKopienVorhanden = true;
    }
    mGrid->setCaption(QStringLiteral("Liste der Dateien, die ") + (mSichern ? QString() : QStringLiteral("zurück"))
                      + QStringLiteral("gesichert werden können (") + QString::number(mDateiliste.Count(1))
                      + QStringLiteral(" Dateien mit ") + groesse(mGesamtBytes) + QStringLiteral(" Bytes)"));
    spaltenbreitenSetzen();
    // Needed after each rebuild, because the number of rows has changed behind the grid.
    mGrid->ReBind();
    // Only the six columns of the list are shown (the entry number stays in the array).
    for (int i = 6; i < mGrid->columns().Count(); ++i)
        mGrid->columns()[i]->setVisible(false);
}

void ZipSicherungNeu::VorbelegungClick(int index)
{
    if (index < 0 || index > 4)
        return;
    // A mouse click has already checked the button; setting it here makes the method work for a
    // call from code as well.
    mVorbelegung[index]->setChecked(true);
    if (mBereit)
        VorbelegungAnwenden();
}

void ZipSicherungNeu::NurGeaenderteDateienClick()
{
    if (mBereit)
        VorbelegungAnwenden();
}

// Works out the arguments from the widgets and lets the free function of the same name mark the
// rows. It replaces what the user ticked by hand, since the marks are set anew.
void ZipSicherungNeu::VorbelegungAnwenden()
{
    if (!mBereit)
        return;
    // Stays in force if no button is checked, so that in doubt nothing is chosen.
    int wahl = vbKeine;
    for (int i = 0; i < 5; ++i)
        if (mVorbelegung[i]->isChecked())
            wahl = i;
    // Just the value 1 counts as switched on; the third state, 2, does not restrict the choice. In
    // a restore the box is hidden and must have no effect.
    const bool nurGeaendert = mSichern && mNurGeaenderte->Value() == 1;
    // The last argument asks for the treatment of copies, which applies to a restore from an
    // archive that really contains some.
    sicherung::VorbelegungAnwenden(mDateiliste, wahl, mEintraege.hauptName, nurGeaendert, !mSichern && mKopienVorhanden);
    AuswahlAnzeigen();
}

// Counts the whole list again instead of adjusting totals, so it is right after any change to the
// marks. Whoever changes the action column has to call it afterwards, or the footers and the main
// button go stale.
void ZipSicherungNeu::AuswahlAnzeigen()
{
    if (!mBereit)
        return;
    const Auswahl a = Zaehlen(mDateiliste);
    mGewaehlteDateien = a.dateien;
    mGewaehlteBytes = double(a.bytes);
    mGrid->columns()[spDatei]->setFooterText(QStringLiteral("Gewählte Dateien: ") + QString::number(mGewaehlteDateien));
    mGrid->columns()[spGroesse]->setFooterText(groesse(mGewaehlteBytes));
    mGrid->Refresh();
    // Both conditions have to hold: a choice of nothing but empty files, say two files with 0
    // bytes, leaves the button disabled.
    mKnopf[1]->setEnabled(mGewaehlteDateien > 0 && mGewaehlteBytes > 0);
    // The folders of the chosen files are gathered for a backup and have to follow every change of
    // the choice.
    if (mSichern)
        mOrdnerliste = GewaehlteOrdner(mDateiliste);
}

// Reacts to a tick in the action column; the other columns are locked.
void ZipSicherungNeu::afterColUpdate(int spalte)
{
    if (!mBereit || spalte != spAktion)
        return;
    // The row is noted before Update, so that the handling below refers to the edited row even if
    // the grid's position changes.
    const QVariant zeile = mGrid->Bookmark();
    // Writes a pending edit into mDateiliste first. Counting before that would still see the old
    // tick.
    if (mGrid->DataChanged())
        mGrid->Update();
    if (zeile.isValid())
        AktionGeaendert(zeile.toInt());
}

void ZipSicherungNeu::AktionGeaendert(int zeile)
{
    if (!mBereit)
        return;
    // Ticking one version of a file can change the marks of its other versions. This has to
    // precede the display, so that the footers count the final state.
    if (!mSichern && mKopienVorhanden)
        AndereVersionenAbwaehlen(mDateiliste, zeile);
    AuswahlAnzeigen();
}
