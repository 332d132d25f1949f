/*
 * Builds the options dialog in code, fills it from the program-wide values and stored settings,
 * and writes both back on OK. The constructor creates the controls and then calls laden(); the
 * buttons all arrive in Command1_Click, which checks pending input before speichern() runs. The
 * passwords live in one string of 20 slots with five characters each, and are spread over an array
 * that the grid edits. Page set-up, its reset and the clearing of the recent file list take effect
 * at once, so leaving with "Abbruch" does not take them back.
 */
#include "frmOptions.h"

#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "Einstellungen.h"
#include "Meldungen.h"
#include "PrintDocument.h"
#include "Seitenaufbau.h"
#include "TDBGrid.h"
#include "Eingabe.h"
#include "TDBNumber.h"
#include "XArrayDB.h"
#include "startup/Aktionspasswoerter.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
const QString kAbschnitt = QStringLiteral("Settings");
const QString kHoeheSchluessel = QStringLiteral("Masken") + QStringLiteral("DruckH\u00f6heKopfFussBereich");
const QString kSeiteSchluessel = QStringLiteral("Masken") + QStringLiteral("DruckSeitenaufbau");
// Number of password slots. It fixes the length of the password string (20 * 5 = 100 characters),
// the rows of the grid and the size of the name table together.
constexpr int kSlots = 20;

// The member function speichern() hides this one inside frmOptions, so calls from there have to be
// written with a leading "::".
void speichern(const QString& schluessel, const QString& wert)
{
    SaveSetting(gAnwendungsTitel, kAbschnitt, schluessel, wert);
}
QString lesen(const QString& schluessel) { return GetSetting(gAnwendungsTitel, kAbschnitt, schluessel); }

C1Elastic* panel(const QString& name, const QString& titel, QWidget* eltern)
{
    auto* p = new C1Elastic(eltern);
    p->setObjectName(name);
    p->setCaption(titel);
    p->setAppearance(1);
    p->setFrameStyle(2);
    return p;
}

QVBoxLayout* spalte(C1Elastic* p)
{
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(10, 22, 10, 8);
    return l;
}
} // namespace

// Slots count from 1, so slot 9 reads namen[8], "Bearbeiten Struktur-Generator"; 0 and 21 give an
// empty string. The position of a name decides which five characters of the password string belong
// to it, so entries must not be moved or dropped; unused ones stay as "<reserviert>".
QString frmOptions::Funktionsname(int slot)
{
    static const char* const namen[kSlots] = {
        "Datei Neu", "Datei \u00d6ffnen", "Datei Schlie\u00dfen", "Datei Speichern", "Datei Speichern unter",
        "Datei Komprimieren", "Datei Reparieren", "<reserviert>", "Bearbeiten Struktur-Generator", "Bearbeiten Import",
        "Bearbeiten Export", "Bearbeiten Globales \u00c4ndern", "Bearbeiten Globales L\u00f6schen",
        "Bearbeiten Hochz\u00e4hlautomatik", "Ansicht Optionen", "Sichern", "R\u00fccksichern", "<reserviert>",
        "<reserviert>", "<reserviert>"};
    return slot >= 1 && slot <= kSlots ? QString::fromUtf8(namen[slot - 1]) : QString();
}

frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Optionen"));
    setWindowIcon(QIcon(gGrafikPfad + QStringLiteral("Optionen32.ico")));
    setModal(true);

    auto* haupt = new QVBoxLayout(this);
    auto* flaeche = new C1Elastic(this);
    flaeche->setObjectName(QStringLiteral("VideoSoftElastic1"));
    haupt->addWidget(flaeche);
    auto* raster = new QGridLayout(flaeche);
    raster->setContentsMargins(6, 6, 6, 6);

    // The indexes have gaps: Command1[4] and Command1[5] stay null and must not be used. The
    // buttons start out on the common surface and move to a panel when they are added to that
    // panel's layout.
    for (int i : {0, 1, 2, 3, 6}) {
        Command1[i] = new QPushButton(flaeche);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[0]->setText(QStringLiteral("Abbruch"));
    Command1[1]->setText(QStringLiteral("OK"));
    Command1[2]->setText(QStringLiteral("Einstellen"));
    Command1[3]->setText(QStringLiteral("R\u00fccksetzen"));
    Command1[6]->setText(QStringLiteral("R\u00fccksetzen der Liste der zuletzt verwendeten Dateien"));

    // Window toolbars.
    auto* c1 = panel(QStringLiteral("C1Elastic1"), QStringLiteral("Symbolleisten in Arbeitsfenstern"), flaeche);
    auto* l1 = spalte(c1);
    KleineSymbole = new QCheckBox(QStringLiteral("Kleine Symbole verwenden"), c1);
    KleineSymbole->setObjectName(QStringLiteral("KleineSymbole"));
    l1->addWidget(KleineSymbole);
    auto* c2 = panel(QStringLiteral("C1Elastic2"), QStringLiteral("Textanzeige"), c1);
    auto* l2 = new QHBoxLayout(c2);
    l2->setContentsMargins(10, 22, 10, 8);
    const QString texte[5] = {QStringLiteral("Aus"), QStringLiteral("Links"), QStringLiteral("Rechts"), QStringLiteral("Oben"),
                              QStringLiteral("Unten")};
    // The index of a button is also the value stored for the caption position, so "Rechts" stands
    // for 2. The buttons share the parent c2, which makes Qt keep just one of them checked.
    for (int i = 0; i < 5; ++i) {
        Textanzeige[i] = new QRadioButton(texte[i], c2);
        Textanzeige[i]->setObjectName(QStringLiteral("Textanzeige_%1").arg(i));
        l2->addWidget(Textanzeige[i]);
    }
    l1->addWidget(c2);
    raster->addWidget(c1, 0, 0);

    // Report output.
    auto* c3 = panel(QStringLiteral("C1Elastic3"), QStringLiteral("Druckausgaben Report"), flaeche);
    auto* l3 = spalte(c3);
    const QString pruefTexte[3] = {QStringLiteral("Ausgabeziel speichern"), QStringLiteral("Email mit Mail-Dialog"),
                                   QStringLiteral("Reports nicht \u00e4nderbar")};
    for (int i = 0; i < 3; ++i) {
        Check1[i] = new QCheckBox(pruefTexte[i], c3);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        l3->addWidget(Check1[i]);
    }
    raster->addWidget(c3, 0, 1);

    // Mask printing.
    auto* c4 = panel(QStringLiteral("C1Elastic4"), QStringLiteral("R\u00e4nder Maskendruck"), flaeche);
    auto* l4 = new QHBoxLayout(c4);
    l4->setContentsMargins(10, 22, 10, 8);
    MskZahl_0 = new TDBNumber(c4);
    MskZahl_0->setObjectName(QStringLiteral("MskZahl_0"));
    MskZahl_0->setFormat(QStringLiteral("##0"));
    MskZahl_0->setDisplayFormat(QStringLiteral("##0 mm"));
    MskZahl_0->setMinValue(0);
    MskZahl_0->setMaxValue(999);
    // The field may be left empty; speichern() then does not write the setting and the height
    // stored before stays.
    MskZahl_0->setAllowNull(true);
    // The default that remains when laden() finds no usable height.
    MskZahl_0->setValue(10);
    MskZahl_0->setToolTip(QStringLiteral("Rand zum Kopf-/Fussbereich"));
    MskZahl_0->setFixedSize(90, 24);
    auto* hoehe = new QLabel(QStringLiteral("H\u00f6he Kopf-/Fu\u00dfbereich:"), c4);
    hoehe->setBuddy(MskZahl_0);
    l4->addWidget(hoehe);
    l4->addWidget(MskZahl_0);
    l4->addStretch(1);
    l4->addWidget(Command1[2]);
    l4->addWidget(Command1[3]);
    raster->addWidget(c4, 1, 0, 1, 2);

    // Passwords.
    TDBGrid1 = new TDBGrid(flaeche);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setCaption(QStringLiteral("Passw\u00f6rter"));
    TDBGrid1->setAllowAddNew(false);
    TDBGrid1->setAllowDelete(false);
    TDBGrid1->setAllowUpdate(true);
    TDBGrid1->setMinimumHeight(260);
    raster->addWidget(TDBGrid1, 2, 0, 1, 2);
    raster->setRowStretch(2, 1);
    raster->addWidget(Command1[6], 3, 0, 1, 2);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Command1[1]);
    knoepfe->addWidget(Command1[0]);
    raster->addLayout(knoepfe, 4, 0, 1, 2);
    // Makes OK the button that Enter presses, which is why keyPressEvent has to hold back Enter
    // while the grid is being edited.
    Command1[1]->setDefault(true);

    // Must follow the creation of all controls, since laden() fills them without checking for
    // null.
    laden();
    resize(620, 640);
}

frmOptions::~frmOptions()
{
    // The grid is a child widget and is destroyed only after this destructor body, so it has to
    // let go of the array before the array is deleted.
    TDBGrid1->setArray(nullptr);
    delete m_passwoerter;
}

// Called once, from the constructor: it creates m_passwoerter, so a second call would lose the
// first array.
void frmOptions::laden()
{
    KleineSymbole->setChecked(gIconFensterToolbarKlein);
    const int t = gIconFensterToolbarTextanzeige;
    // A value outside 1 to 4 selects "Aus"; a stored 7 therefore shows as 0 and is written back as
    // 0 on OK.
    Textanzeige[t >= 1 && t <= 4 ? t : 0]->setChecked(true);
    Check1[0]->setChecked(gReportausgabeZielSpeichern);
    Check1[1]->setChecked(gEmailAusgabemitDialog);
    Check1[2]->setChecked(gReportDateiAenderbar);

    const QString hoehe = lesen(kHoeheSchluessel);
    bool ok = false;
    // Accepts a decimal comma as well as a point: "12,5" becomes 12.5. Empty, unreadable or
    // negative text leaves the default in the field.
    const double wert = QString(hoehe).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (ok && wert >= 0)
        MskZahl_0->setValue(wert);

    // The password table: rows 1 to 20, column 0 the action, column 1 its password.
    m_passwoerter = new XArrayDB(1, kSlots, 0, 1);
    const QString schluessel = AktionPasswortSchluessel();
    // Pads a short string with blanks and cuts a long one to exactly 100 characters, so that mid()
    // below yields five characters for every slot. Slot 3, for instance, covers the characters
    // from index 10 to 14.
    QString alle = gAktionsPasswoerter.leftJustified(kSlots * 5, QLatin1Char(' '), true);
    for (int slot = 1; slot <= kSlots; ++slot) {
        QString klar = AktionPasswortVerschluesseln(alle.mid((slot - 1) * 5, 5));
        // A slot whose result equals the key, ignoring case, counts as having no password and
        // shows an empty cell.
        if (klar.compare(schluessel, Qt::CaseInsensitive) == 0)
            klar.clear();
        m_passwoerter->setValue(slot, 0, Funktionsname(slot));
        m_passwoerter->setValue(slot, 1, klar.trimmed());
    }
    TDBGrid1->setArray(m_passwoerter);
    // Makes sure both columns exist before they are addressed by index below.
    while (TDBGrid1->columns().Count() < 2)
        TDBGrid1->columns().Add(TDBGrid1->columns().Count());
    auto* funktion = TDBGrid1->columns()[0];
    funktion->setCaption(QStringLiteral("Funktion"));
    // The grid as a whole allows editing, so the action names must be locked separately.
    funktion->setLocked(true);
    funktion->setWidth(4200);
    auto* passwort = TDBGrid1->columns()[1];
    passwort->setCaption(QStringLiteral("Passwort"));
    passwort->setPasswort(true);
    passwort->setWidth(2400);
    TDBGrid1->setExtendRightColumn(true);
    TDBGrid1->ReBind();
}

// Central handler for the buttons, with their index in Command1 as the argument. Only 0 and 1
// close the dialog; the others do their work and leave it open.
void frmOptions::Command1_Click(int index)
{
    switch (index) {
    case 1:
        // A number typed that does not read keeps the dialog open for correcting.
        if (!EingabenAbschliessen(this))
            return;
        // Values are stored before accept() so that they are already in force when the caller gets
        // control back.
        speichern();
        accept();
        break;
    case 0:
        reject();
        break;
    case 2:
        seiteEinrichten();
        break;
    case 3:
        ::speichern(kSeiteSchluessel, QString());
        break;
    case 6:
        listeZuruecksetzen();
        break;
    default:
        break;
    }
}

// Writes each value twice, to the global the running program reads and to the settings for the
// next start. It relies on EingabenAbschliessen having succeeded before.
void frmOptions::speichern()
{
    gIconFensterToolbarKlein = KleineSymbole->isChecked();
    ::speichern(QStringLiteral("IconFensterToolbarKlein"), FlagText(gIconFensterToolbarKlein));
    // If no button is checked, the global keeps its value and is stored unchanged.
    for (int i = 0; i < 5; ++i) {
        if (Textanzeige[i]->isChecked()) {
            gIconFensterToolbarTextanzeige = i;
            break;
        }
    }
    ::speichern(QStringLiteral("IconFensterToolbarTextanzeige"), QString::number(gIconFensterToolbarTextanzeige));
    gReportausgabeZielSpeichern = Check1[0]->isChecked();
    gEmailAusgabemitDialog = Check1[1]->isChecked();
    gReportDateiAenderbar = Check1[2]->isChecked();
    ::speichern(QStringLiteral("ReportausgabeZielSpeichern"), FlagText(gReportausgabeZielSpeichern));
    ::speichern(QStringLiteral("EmailAusgabemitDialog"), FlagText(gEmailAusgabemitDialog));
    ::speichern(QStringLiteral("ReportDatei\u00c4nderbar"), FlagText(gReportDateiAenderbar));
    // Takes over what was typed into the field before its value is read.
    MskZahl_0->Uebernehmen();
    if (!MskZahl_0->ValueIsNull())
        ::speichern(kHoeheSchluessel, QString::number(MskZahl_0->Value().toDouble()));

    // A password still being typed belongs to the table.
    if (TDBGrid1->DataChanged() || TDBGrid1->EditActive())
        TDBGrid1->Update();
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Brings each password to exactly five characters: "ab" gets three blanks, "abcdefg" is
        // cut to "abcde", and an empty cell becomes five blanks. Blanks at either end are dropped
        // first, so they cannot be part of a password.
        const QString text = (m_passwoerter->Value(slot, 1).toString().trimmed() + QStringLiteral("     ")).left(5);
        AktionPasswortKodieren(slot, text);
    }
    ::speichern(QStringLiteral("DatenbankAktionStatus"), gAktionsPasswoerter);
}

// An empty stored text, as left by Command1[3], leads back to the document's own values. The
// result is stored only if the page dialog is confirmed.
void frmOptions::seiteEinrichten()
{
    // The stored page set-up goes into a print document, whose own values stand where none is stored.
    PrintDocument dokument;
    const QString gespeichert = lesen(kSeiteSchluessel);
    if (!gespeichert.isEmpty())
        Seitenaufbau::AusText(gespeichert).Anwenden(dokument);
    if (SeitenaufbauDialog(dokument, this))
        ::speichern(kSeiteSchluessel, Seitenaufbau::Von(dokument).AlsText());
}

// Changes the menu only; the stored list and gHistorie are cleared by listeZuruecksetzen().
// Without a control or a "Datei" band it does nothing.
void frmOptions::HistorieAusMenueEntfernen(ActiveBar2* leiste)
{
    ABBand* datei = leiste ? leiste->band(QStringLiteral("Datei")) : nullptr;
    if (!datei)
        return;
    // Exactly two digits are required: "Historie01" matches, "Historie1" and "Historie100" do not.
    static const QRegularExpression historie(QStringLiteral("^Historie\\d\\d$"));
    // Works on a copy of the tool list, so that removing tools from the band does not shift the
    // positions still to be visited.
    const QList<ABTool*> werkzeuge = datei->tools();
    for (int i = 0; i < werkzeuge.size(); ++i) {
        if (!historie.match(werkzeuge.at(i)->name()).hasMatch())
            continue;
        // The separator right before the first history tool belongs to them.
        if (i > 0 && werkzeuge.at(i - 1)->controlType() == 5 && !historie.match(werkzeuge.at(i - 1)->name()).hasMatch()
            && datei->indexOf(werkzeuge.at(i - 1)) >= 0)
            datei->removeTool(werkzeuge.at(i - 1));
        datei->removeTool(werkzeuge.at(i));
    }
}

// Any answer but "yes" leaves everything as it was. If the toolbar control is not found, the menu
// stays untouched but the stored list and gHistorie are still emptied.
void frmOptions::listeZuruecksetzen()
{
    if (MsgBox(QStringLiteral("M\u00f6chten Sie die Liste der zuletzt verwendeten\rDateien aus dem Datei-Men\u00fc entfernen?"),
               vbYesNo | vbQuestion)
        != vbYes)
        return;
    // The main window owns the dialog; its toolbar control carries the "Datei" band.
    QWidget* haupt = parentWidget() ? parentWidget()->window() : StartHauptfenster();
    HistorieAusMenueEntfernen(haupt ? haupt->findChild<ActiveBar2*>(QStringLiteral("ActiveBar21")) : nullptr);
    ::speichern(QStringLiteral("MRUListe"), QString());
    gHistorie.clear();
}

void frmOptions::closeEvent(QCloseEvent* e)
{
    // The close box acts like "Abbruch".
    QDialog::closeEvent(e);
}

void frmOptions::keyPressEvent(QKeyEvent* e)
{
    // Enter in the password grid ends the cell, not the dialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && TDBGrid1->isAncestorOf(focusWidget())) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
