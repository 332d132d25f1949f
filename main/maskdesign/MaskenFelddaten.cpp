/*
 * Runs the modal dialog for one mask element's properties: it creates the inputs, spreads them
 * over eight tab pages and shows the page that belongs to the kind chosen in Combo1[0]. The
 * constructor builds everything, but the page set-up waits for the first show or activation, so
 * that values filled in before then stay and only unset lists get defaults. A later change of kind
 * runs the same set-up with m_erstaufbau false and starts that kind's data afresh. OK checks
 * inputs, grids, SQL and field type in turn, then sets m_ok and hides the dialog. Nothing is
 * written to the element here; the inputs keep their values for the read-back.
 */
#include "MaskenFelddaten.h"

#include "Dialoggridtasten.h"
#include "MaskenFeldHinweise.h"
#include "MaskenFeldlisten.h"
#include "Maskendatei.h"

#include "C1Tab.h"
#include "Meldungen.h"
#include "OpenSaveDLG.h"
#include "Eingabe.h"
#include "TDBDate.h"
#include "TDBGrid.h"
#include "TDBNumber.h"
#include "clsTooltip.h"
#include "queries/frmAbfrageGenerator.h"
#include "startup/DropDownTasten.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/Tastensimulation.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The position of an entry is the code stored for it, so entries must not be reordered or removed:
// "Rechts" is 1 and "Zentrieren" is 2. The defaults in seiteEinrichtenFuerTyp() are given as these
// positions too.
const QStringList kHorizontal = {QStringLiteral("Links"), QStringLiteral("Rechts"), QStringLiteral("Zentrieren")};
// Same rule as above. The centre comes last here, so a vertical default of 2 means centred and 1
// means at the bottom.
const QStringList kVertikal = {QStringLiteral("Oben"), QStringLiteral("Unten"), QStringLiteral("Zentrieren")};

// Places "label  input" pairs in a grid of columns: the label is the input's buddy, so hiding
// an input can hide its label too.
void feld(QGridLayout* raster, int zeile, int spalte, const QString& text, QWidget* eingabe, int breite = 1)
{
    auto* l = new QLabel(text);
    l->setBuddy(eingabe);
    raster->addWidget(l, zeile, 2 * spalte);
    // A pair takes two grid columns, so pair 1 has its label in column 2 and its input in column
    // 3. A wider input also covers the label and input columns of the pairs to its right: `breite`
    // 2 spans 2 * 2 - 1 = 3 columns, for pair 0 the columns 1 to 3.
    raster->addWidget(eingabe, zeile, 2 * spalte + 1, 1, 2 * breite - 1);
}

// A refused ";" is not dropped without a word: a beep and a tip at the box say why.
void semikolonAbgelehnt(QWidget* eingabe)
{
    QApplication::beep();
    // The tip wants screen coordinates; the point (0, height) is the lower left corner of the box,
    // so the tip opens below it and leaves the typed text readable.
    QToolTip::showText(eingabe->mapToGlobal(QPoint(0, eingabe->height())),
                       QStringLiteral("Das Zeichen \";\" ist hier nicht zulässig:\n"
                                      "es trennt die Angaben der Maskenelemente in der Maskendatei."),
                       eingabe);
}

// Joins an input and its button into one widget that fits a single grid place. The layout makes
// the new widget the parent of both, so the label's buddy is the wrapper and not the input;
// seiteEinrichtenFuerTyp() relies on this when it looks for the label of the picture file name.
QWidget* mitKnopf(QWidget* eingabe, QPushButton* knopf)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(eingabe, 1);
    h->addWidget(knopf);
    return w;
}

} // namespace

MaskenFelddaten::MaskenFelddaten(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MaskenFelddaten"));
    setWindowTitle(QStringLiteral("Maskenelement"));
    setModal(true);
    // These three calls depend on their order: the pages place the inputs created first, and the
    // hints are attached to those same inputs.
    steuerelementeAnlegen();
    seitenAufbauen();
    hinweiseAnbringen();
    // All eight page tabs in view.
    setMinimumSize(720, 540);
    resize(780, 600);
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
}

// Runs when the object is destroyed and not when the dialog closes, since OK and Abbruch merely
// hide it.
MaskenFelddaten::~MaskenFelddaten() { FensterPosition(this, true); }

// Creates the inputs and connects their signals, before any page exists. They start as children of
// the dialog and move to their page once a layout takes them. The array positions are fixed
// numbers used throughout the class, so an input can't change its index without changes to layout,
// hints and set-up.
void MaskenFelddaten::steuerelementeAnlegen()
{
    Listen = new MaskenFeldlisten(this);
    Listen->Datenfeld->clear();  // the designer fills the data fields, "(ohne)" first
    for (int i = 0; i < 4; ++i) {
        // The grids belong to Listen; TDBGrid1 holds second pointers to them, so both classes work
        // on the same widgets.
        TDBGrid1[i] = Listen->TDBGrid1[i];
        connect(TDBGrid1[i], &TDBGrid::KeyDown, this, [this, i](int& code, int shift) {
            // Esc (27) in a grid has two meanings. With no change open it closes the dialog like
            // Abbruch, and the code is set to 0 so that the key has no further effect. With a
            // change open it goes on to Listen with the other keys, and the dialog stays.
            if (code == 27 && !DialoggridAenderungOffen(TDBGrid1[i])) {
                code = 0;
                Command1_Click(0);
                return;
            }
            Listen->KeyDown(i, code, shift);
        });
    }
    for (int i = 0; i < 21; ++i) {
        // Five lists come from Listen, which works with their contents; the other positions get a
        // list of their own. Code that goes through Combo1 need not know the difference.
        switch (i) {
        case 1: Combo1[i] = Listen->Datenfeld; break;
        case 16: Combo1[i] = Listen->Verknuepfungsfeld; break;
        case 17: Combo1[i] = Listen->Anzeigespalte; break;
        case 18: Combo1[i] = Listen->FeldHaupttabelle; break;
        case 19: Combo1[i] = Listen->FeldUntertabelle; break;
        default:
            Combo1[i] = new QComboBox(this);
            Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
            break;
        }
    }
    Combo1[0]->addItems(MaskenFeldarten());
    // QComboBox selects the first entry when an empty list is filled. Index -1 has to be restored,
    // because vorgabe() takes it as the sign that nothing was set; with 0 left standing, no
    // default would be given.
    Combo1[0]->setCurrentIndex(-1);
    Combo1[2]->addItems({QStringLiteral("Aus"), QStringLiteral("Ein bei Fokus"), QStringLiteral("Ein"), QStringLiteral("Ein mit Button links"),
                         QStringLiteral("Ein mit Button rechts"), QStringLiteral("Ein mit Button links bei Fokus"),
                         QStringLiteral("Ein mit Button rechts bei Fokus")});
    for (int i : {3, 5, 10, 14})
        Combo1[i]->addItems(kHorizontal);
    for (int i : {4, 9, 15})
        Combo1[i]->addItems(kVertikal);
    Combo1[6]->addItems({QStringLiteral("Links"), QStringLiteral("Rechts")});
    Combo1[7]->addItems({QStringLiteral("Links oben"), QStringLiteral("Links zentriert"), QStringLiteral("Links unten"),
                         QStringLiteral("Zentriert oben"), QStringLiteral("Zentriert zentriert"), QStringLiteral("Zentriert unten"),
                         QStringLiteral("Rechts oben"), QStringLiteral("Rechts zentriert"), QStringLiteral("Rechts unten"),
                         QStringLiteral("Gestreckt"), QStringLiteral("Repliziert"), QStringLiteral("Gezoomt")});
    Combo1[8]->addItems({QStringLiteral("Ohne"), QStringLiteral("Hervortretend"), QStringLiteral("Hervortretend mit Rahmen"),
                         QStringLiteral("Eingestanzt"), QStringLiteral("Eingestanzt mit Rahmen"), QStringLiteral("Filet"),
                         QStringLiteral("Rillen"), QStringLiteral("Schatteneffekt (innen)"), QStringLiteral("Hervortretend (Win95)"),
                         QStringLiteral("Eingestanzt (Win95)")});
    Combo1[11]->addItems({QStringLiteral("Ohne"), QStringLiteral("Hervortretend"), QStringLiteral("Hervortretend mit Rahmen"),
                          QStringLiteral("Eingestanzt"), QStringLiteral("Eingestanzt mit Rahmen")});
    Combo1[12]->addItems({QStringLiteral("Ohne"), QStringLiteral("Einfach"), QStringLiteral("Einfach abgerundet")});
    Combo1[13]->addItems({QStringLiteral("Schwarz"), QStringLiteral("Rot"), QStringLiteral("Blau"), QStringLiteral("Cyan")});
    // The lists start without a chosen entry: the page set-up gives the defaults.
    for (int i = 2; i < 16; ++i)
        Combo1[i]->setCurrentIndex(-1);
    // This signal also comes when the code sets the index, so filling the dialog triggers it as
    // well; Combo1_Click() ignores it until the first activation.
    connect(Combo1[0], &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(0); });
    // `activated` comes from the user's choice alone, and also when the same entry is picked
    // again. That lets the same placeholder be inserted twice in a row.
    connect(Combo1[20], &QComboBox::activated, this, [this] { Combo1_Click(20); });

    // The texts become parts of the element line: a ";" would split it.
    auto* ohneSemikolon = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;\\r\\n]*")), this);
    for (int i = 0; i < 15; ++i) {
        if (i == 4 || i == 6 || i == 7 || i == 10) // 4 and 6 are memos; 7 and 10 hold nothing
            continue;
        // The two SQL boxes are those of Listen and get no validator here. The statement of the
        // chosen kind goes through ElementSqlBereinigen() at OK instead.
        if (i == 11)
            Text1[i] = Listen->KombiSql;
        else if (i == 12)
            Text1[i] = Listen->TabellenSql;
        else {
            Text1[i] = new QLineEdit(this);
            Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
            Text1[i]->setValidator(ohneSemikolon);
            connect(Text1[i], &QLineEdit::inputRejected, this, [this, i] { semikolonAbgelehnt(Text1[i]); });
        }
    }
    Text1_4 = new QPlainTextEdit(this);
    Text1_4->setObjectName(QStringLiteral("Text1_4"));
    Text1_6 = new QPlainTextEdit(this);
    Text1_6->setObjectName(QStringLiteral("Text1_6"));
    for (QPlainTextEdit* t : {Text1_4, Text1_6}) {
        // Without this a Tab would be typed into the text and the keyboard could not leave the
        // box. The filter is needed because the box handles Enter itself, so keyPressEvent() of
        // the dialog would not get to see it.
        t->setTabChangesFocus(true);
        t->installEventFilter(this);
    }

    // The position is the index in Check1, which layout and set-up use as a fixed number: 5 is the
    // lock, 0 to 2 belong to the number and date page.
    const char* checks[9] = {"Währungsformat", "Tausendertrennung", "Leereingabe für Datumswert zulassen", "Mehrzeilige Textanzeige",
                             "Mehrzeiliger Text", "Editieren sperren", "Rechenformeln sofort berechnen",
                             "Daten an Report-Ausgaben übergeben", "Ausrichtung Anzeigetext links statt rechts neben der Auswahl"};
    for (int i = 0; i < 9; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(checks[i]), this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    }

    for (int i = 0; i < 5; ++i) {
        MskZahl[i] = new TDBNumber(this);
        MskZahl[i]->setObjectName(QStringLiteral("MskZahl_%1").arg(i));
        MskZahl[i]->setValue(QVariant());
        connect(MskZahl[i], &EingabeRahmen::KeyPress, this, [](int* zeichen) {
            // Enter (13) acts as Tab here, as in the rest of the dialog. The character is cleared
            // through the pointer so that the box doesn't handle it as well.
            if (*zeichen == 13) {
                TabTasteSenden();
                *zeichen = 0;
            }
        });
    }
    for (int i : {0, 1}) {
        MskZahl[i]->setFormat(QStringLiteral("##,###,###,##0.0000"));
        // The decimal sign follows the program's setting, as the limits are stored as numbers in
        // the program's locale.
        MskZahl[i]->setDecimalPoint(gDezimalTrenner);
    }
    MskZahl[2]->setFormat(QStringLiteral("#0"));
    MskZahl[2]->setMinValue(-1);
    MskZahl[2]->setMaxValue(9);
    MskZahl[3]->setFormat(QStringLiteral("##"));
    // The unit stands in the display format alone, so it is not part of what is typed. The range 0
    // to 99 fits the two digits of the format.
    MskZahl[3]->setDisplayFormat(QStringLiteral("## Pixel"));
    MskZahl[3]->setMinValue(0);
    MskZahl[3]->setMaxValue(99);
    MskZahl[4]->setFormat(QStringLiteral("#0.0"));
    MskZahl[4]->setDisplayFormat(QStringLiteral("#0.0 Pt"));
    MskZahl[4]->setDecimalPoint(gDezimalTrenner);
    MskZahl[4]->setMinValue(5);
    MskZahl[4]->setMaxValue(99);
    for (int i = 0; i < 2; ++i) {
        MskDate[i] = new TDBDate(this);
        MskDate[i]->setObjectName(QStringLiteral("MskDate_%1").arg(i));
        DropDownTastenSetzen(*MskDate[i]);
        MskDate[i]->setValue(QVariant());
        connect(MskDate[i], &EingabeRahmen::KeyPress, this, [](int* zeichen) {
            if (*zeichen == 13) {
                TabTasteSenden();
                *zeichen = 0;
            }
        });
    }

    const char* knoepfe[5] = {"Abbruch", "OK", "Wählen", "...", "..."};
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(knoepfe[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them. Here Enter has to move on to the next input.
        Command1[i]->setAutoDefault(false);
        // The index is the number Command1_Click() switches on: 0 Abbruch, 1 OK, 2 the picture
        // file, 3 and 4 the query generator for Combobox and Tabelle.
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    for (int i : {3, 4}) {
        Command1[i]->setToolTip(QStringLiteral("SQL-Befehl per Abfragegenerator festlegen"));
        Command1[i]->setFixedWidth(32);
    }
}

// ---- layout ----------------------------------------------------------------------------------

void MaskenFelddaten::seitenAufbauen()
{
    VideoSoftIndexTab1 = new C1Tab(this);
    VideoSoftIndexTab1->setObjectName(QStringLiteral("VideoSoftIndexTab1"));
    VideoSoftIndexTab1->setAppearance(gXPStil ? 3 : 1);
    VideoSoftIndexTab1->setCaption(QStringLiteral("Text|Zahl/Datum|Anzeigetext|Checkbox|Bild|Combobox|Tabelle|Optionbox"));
    // The order has to match the caption above and the page numbers in seiteEinrichtenFuerTyp(),
    // where 0 is Text and 7 is Optionbox. A page moved in one of these places alone would appear
    // under the wrong title or for the wrong kind.
    QWidget* seiten[8] = {seiteText(),   seiteZahlDatum(), seiteAnzeigetext(), seiteCheckbox(),
                          seiteBild(),   seiteCombobox(),  seiteTabelle(),     seiteOptionbox()};
    for (int i = 0; i < 8; ++i) {
        VSSeite[i] = seiten[i];
        VSSeite[i]->setObjectName(QStringLiteral("VSSeite_%1").arg(i));
        VideoSoftIndexTab1->SetParent(VSSeite[i]);
    }
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(allgemeinerBereich());
    haupt->addWidget(VideoSoftIndexTab1, 1);
    // Takes the room of the pages while a kind has none (AnzeigeOLE).
    haupt->addStretch(0);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    haupt->addLayout(unten);
}

QWidget* MaskenFelddaten::allgemeinerBereich()
{
    auto* g = new QGroupBox(QStringLiteral("Allgemeine Eigenschaften"));
    auto* r = new QGridLayout(g);
    feld(r, 0, 0, QStringLiteral("Typ"), Combo1[0]);
    feld(r, 0, 1, QStringLiteral("Datenfeld"), Combo1[1]);
    r->addWidget(Check1[5], 0, 4, 1, 2);
    feld(r, 1, 0, QStringLiteral("Beschriftung"), Text1[0]);
    feld(r, 1, 1, QStringLiteral("Hilfstext"), Text1[1]);
    feld(r, 1, 2, QStringLiteral("Tooltip"), Text1[2]);
    // The odd columns hold the inputs; they share the spare width while the labels keep their
    // size. The lock box has no label and covers columns 4 and 5, the third pair's place in the
    // first row.
    for (int s : {1, 3, 5})
        r->setColumnStretch(s, 1);
    return g;
}

QWidget* MaskenFelddaten::seiteText()
{
    auto* s = new QWidget;
    auto* r = new QGridLayout(s);
    feld(r, 0, 0, QStringLiteral("Eingabeformat"), Text1[9]);
    feld(r, 1, 0, QStringLiteral("Horizontal"), Combo1[14]);
    feld(r, 2, 0, QStringLiteral("Vertikal"), Combo1[15]);
    r->setColumnStretch(1, 1);
    // Column 2 and row 3 are empty and take up spare room, so the inputs stay together at the top
    // and don't grow over the whole width. The number, checkbox and picture pages use an empty
    // last row in the same way.
    r->setColumnStretch(2, 1);
    r->setRowStretch(3, 1);
    return s;
}

QWidget* MaskenFelddaten::seiteZahlDatum()
{
    auto* s = new QWidget;
    auto* r = new QGridLayout(s);
    feld(r, 0, 0, QStringLiteral("Spinanzeige"), Combo1[2]);
    feld(r, 1, 0, QStringLiteral("Horizontal"), Combo1[3]);
    feld(r, 2, 0, QStringLiteral("Vertikal"), Combo1[4]);
    feld(r, 3, 0, QStringLiteral("Anzeigeformat"), Text1[8]);
    feld(r, 0, 1, QStringLiteral("Minimalwert"), MskZahl[0]);
    feld(r, 1, 1, QStringLiteral("Maximalwert"), MskZahl[1]);
    feld(r, 2, 1, QStringLiteral("Dezimalstellen"), MskZahl[2]);
    // The date limits take the places of the number limits: a type shows only one pair.
    feld(r, 0, 1, QStringLiteral("Minimaldatum"), MskDate[0]);
    feld(r, 1, 1, QStringLiteral("Maximaldatum"), MskDate[1]);
    r->addWidget(Check1[0], 5, 0, 1, 2);
    r->addWidget(Check1[1], 6, 0, 1, 2);
    r->addWidget(Check1[2], 4, 2, 1, 2);
    r->setColumnStretch(1, 1);
    r->setColumnStretch(3, 1);
    r->setRowStretch(7, 1);
    return s;
}

QWidget* MaskenFelddaten::seiteAnzeigetext()
{
    auto* s = new QWidget;
    C1Tab1 = new C1Tab(s);
    C1Tab1->setObjectName(QStringLiteral("C1Tab1"));
    C1Tab1->setAppearance(gXPStil ? 3 : 1);
    C1Tab1->setCaption(QStringLiteral("Statischer Text|Rechenformel"));
    auto* statisch = new QWidget;
    statisch->setObjectName(QStringLiteral("VideoSoftElastic4_0"));
    auto* v0 = new QVBoxLayout(statisch);
    v0->addWidget(Text1_4);
    auto* formel = new QWidget;
    formel->setObjectName(QStringLiteral("VideoSoftElastic4_1"));
    auto* v1 = new QGridLayout(formel);
    // This list is a typing aid for the formula below it and not a property: a chosen entry is
    // inserted into Text1_6 by Combo1_Click().
    feld(v1, 0, 0, QStringLiteral("Eingabehilfe"), Combo1[20]);
    v1->addWidget(Text1_6, 1, 0, 1, 2);
    v1->setColumnStretch(1, 1);
    // The order of these two calls matches the caption: static text first, formula second.
    C1Tab1->SetParent(statisch);
    C1Tab1->SetParent(formel);
    auto* r = new QGridLayout;
    feld(r, 0, 0, QStringLiteral("Horizontal"), Combo1[10]);
    feld(r, 1, 0, QStringLiteral("Vertikal"), Combo1[9]);
    feld(r, 2, 0, QStringLiteral("Schriftstil"), Combo1[11]);
    feld(r, 3, 0, QStringLiteral("Umrandung"), Combo1[12]);
    feld(r, 4, 0, QStringLiteral("Textfarbe"), Combo1[13]);
    feld(r, 5, 0, QStringLiteral("Schriftgröße"), MskZahl[4]);
    feld(r, 6, 0, QStringLiteral("Anzeigeformat"), Text1[5]);
    r->addWidget(Check1[4], 7, 0, 1, 2);
    r->setRowStretch(8, 1);
    auto* h = new QHBoxLayout(s);
    h->addWidget(C1Tab1, 3);
    h->addLayout(r, 2);
    return s;
}

QWidget* MaskenFelddaten::seiteCheckbox()
{
    auto* s = new QWidget;
    auto* r = new QGridLayout(s);
    feld(r, 0, 0, QStringLiteral("Textausrichtung"), Combo1[5]);
    feld(r, 1, 0, QStringLiteral("Boxausrichtung"), Combo1[6]);
    feld(r, 2, 0, QStringLiteral("Boxgröße"), MskZahl[3]);
    r->addWidget(Check1[3], 3, 0, 1, 2);
    r->setColumnStretch(2, 1);
    r->setRowStretch(4, 1);
    return s;
}

QWidget* MaskenFelddaten::seiteBild()
{
    auto* s = new QWidget;
    auto* r = new QGridLayout(s);
    auto* datei = mitKnopf(Text1[3], Command1[2]);
    auto* l = new QLabel(QStringLiteral("Dateiname"));
    // The label is set up by hand because feld() spans an odd number of columns and this input
    // takes two. Its buddy is the wrapper from mitKnopf(), so hiding Text1[3] by its own buddy
    // label would find nothing.
    l->setBuddy(datei);
    r->addWidget(l, 0, 0);
    r->addWidget(datei, 0, 1, 1, 2);
    feld(r, 1, 0, QStringLiteral("Ausrichtung"), Combo1[7]);
    feld(r, 2, 0, QStringLiteral("Umrandung"), Combo1[8]);
    r->setColumnStretch(2, 1);
    r->setRowStretch(3, 1);
    return s;
}

QWidget* MaskenFelddaten::seiteCombobox()
{
    auto* s = new QWidget;
    auto* r = new QGridLayout(s);
    // Width 2 stretches the SQL box and its button over columns 1 to 3, above both pairs of the
    // next row.
    feld(r, 0, 0, QStringLiteral("SQL-Befehl"), mitKnopf(Text1[11], Command1[3]), 2);
    feld(r, 1, 0, QStringLiteral("Verknüpfungsfeld"), Combo1[16]);
    feld(r, 1, 1, QStringLiteral("Anzeigespalte"), Combo1[17]);
    r->addWidget(TDBGrid1[1], 2, 0, 1, 2);
    r->addWidget(TDBGrid1[2], 2, 2, 1, 2);
    r->setColumnStretch(1, 1);
    r->setColumnStretch(3, 1);
    r->setRowStretch(2, 1);
    return s;
}

QWidget* MaskenFelddaten::seiteTabelle()
{
    auto* s = new QWidget;
    auto* r = new QGridLayout(s);
    auto* sql = mitKnopf(Text1[12], Command1[4]);
    auto* l = new QLabel(QStringLiteral("SQL-Befehl als Grundlage für die Tabellendaten"));
    l->setBuddy(sql);
    // The label is too long to stand beside the input and gets a row of its own, which feld()
    // can't do.
    r->addWidget(l, 0, 0, 1, 4);
    r->addWidget(sql, 1, 0, 1, 4);
    feld(r, 2, 0, QStringLiteral("Feld Haupttabelle"), Combo1[18]);
    feld(r, 2, 1, QStringLiteral("Feld Untertabelle"), Combo1[19]);
    feld(r, 3, 0, QStringLiteral("Sortierung"), Text1[13]);
    feld(r, 3, 1, QStringLiteral("Überschrift in der Tabelle"), Text1[14]);
    r->addWidget(Check1[6], 4, 0, 1, 2);
    r->addWidget(Check1[7], 4, 2, 1, 2);
    r->addWidget(TDBGrid1[3], 5, 0, 1, 4);
    r->setColumnStretch(1, 1);
    r->setColumnStretch(3, 1);
    r->setRowStretch(5, 1);
    return s;
}

QWidget* MaskenFelddaten::seiteOptionbox()
{
    auto* s = new QWidget;
    Hinweis0 = new QLabel(QStringLiteral("Hinweis: Die Spalten müssen mit einem Wert belegt sein. "
                                         "Eine Leereingabe ist nicht zulässig. Der Anzeigetext wird "
                                         "am Bildschirm dargestellt, der Datenwert wird als Feldinhalt "
                                         "in die Datenbank geschrieben. Der Anzeigetext kann eine "
                                         "Beschleunigungstaste enthalten, die durch das &-Zeichen dem Buchstaben "
                                         "voranzustellen ist."),
                          s);
    Hinweis0->setObjectName(QStringLiteral("Hinweis_0"));
    Hinweis0->setTextFormat(Qt::PlainText);
    Hinweis0->setWordWrap(true);
    Hinweis0->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(s);
    v->addWidget(TDBGrid1[0], 1);
    v->addWidget(Check1[8]);
    v->addWidget(Hinweis0);
    return s;
}

// ---- hints -----------------------------------------------------------------------------------

void MaskenFelddaten::hinweisAnbringen(int index, QWidget* eingabe)
{
    // One slot per hint number. Assigning a new object destroys the hint held there before, so
    // calling this again for the same number replaces the hint and doesn't add a second one.
    auto& hinweis = m_hinweise[size_t(index)];
    hinweis = std::make_unique<clsTooltip>();
    // Number and date kinds share the display format box but need different texts. For hint 10 the
    // kind chosen at this moment decides, so the hint has to be attached again when the kind
    // changes.
    const bool datum = index == 10 && Combo1[0]->currentIndex() + 1 == EingabeDatum;
    hinweis->DisplayTooltip(eingabe, MaskenFeldHinweisText(index, datum), MaskenFeldHinweisTitel(index), 1);
}

void MaskenFelddaten::hinweiseAnbringen()
{
    // The position in this array is the hint number that selects title and text, so inputs can't
    // be swapped freely. Number 10 is null because its text depends on the kind; the page set-up
    // attaches it to Text1[8].
    QWidget* eingaben[MaskenFeldHinweisAnzahl] = {
        Text1[9],   Combo1[14], Combo1[3],  Combo1[10], Combo1[5],  Combo1[7],  Combo1[15], Combo1[4],
        Combo1[9],  Combo1[2],  nullptr,    Combo1[12], Combo1[13], Text1[5],   MskZahl[4], Combo1[11],
        Text1_4,    Text1_6,    Combo1[0],  Combo1[1],  Text1[0],   Text1[1],   Text1[2],   Combo1[8],
        Combo1[16], Combo1[17], Text1[11],  Combo1[18], Combo1[19], Text1[13]};
    for (int i = 0; i < MaskenFeldHinweisAnzahl; ++i)
        if (eingaben[i])
            hinweisAnbringen(i, eingaben[i]);
}

// ---- first activation and the page of the type -----------------------------------------------

bool MaskenFelddaten::event(QEvent* e)
{
    // Whichever of the two events comes first starts the set-up, and the flag keeps it to one run.
    // The element's values must be in the inputs before the dialog is shown, or the defaults would
    // be given to lists that are still empty.
    if (!m_aktiviert && (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show))
        Form_Activate();
    return QDialog::event(e);
}

void MaskenFelddaten::Form_Activate()
{
    // Set before the work starts: the set-up changes widgets, and an event arriving meanwhile must
    // not start it a second time.
    m_aktiviert = true;
    Listen->DialogAktiviert = true;
    // During this run filled values count: the vertical alignment of a text keeps its entry, and
    // the data of option box, combo box and table isn't reset.
    m_erstaufbau = true;
    seiteEinrichten();
    m_erstaufbau = false;
}

void MaskenFelddaten::Combo1_Click(int index)
{
    // While the dialog is being filled, setting the kind already raises the signal. Acting on it
    // would run the set-up as a later change of kind, with the resets meant for that case.
    if (!m_aktiviert)
        return;
    if (index == 0) {
        seiteEinrichten();
    } else if (index == 20 && Combo1[20]->currentIndex() > 0) {
        // The entry goes in at the cursor and replaces a selection: "Menge" becomes "{Menge}". The
        // first entry (index 0) inserts nothing.
        Text1_6->insertPlainText(QStringLiteral("{") + Combo1[20]->currentText() + QStringLiteral("}"));
    }
}

namespace {
// Gives a default to a list without a chosen entry and leaves any other alone. A filled 0 is a
// real choice: a picture with border "Ohne" (0) keeps it and doesn't get the default 3.
void vorgabe(QComboBox* liste, int eintrag)
{
    if (liste->currentIndex() < 0)
        liste->setCurrentIndex(eintrag);
}
} // namespace

void MaskenFelddaten::seiteEinrichten()
{
    // Kinds are numbered from 1 and list positions from 0, so the first entry is kind 1 and no
    // choice (-1) gives 0. Command1_Click() and hinweisAnbringen() count the same way.
    const int typ = Combo1[0]->currentIndex() + 1;
    Combo1[1]->setEnabled(typ != AnzeigeStatikbild);
    // A display text keeps its border code where the others keep the lock.
    Check1[5]->setEnabled(typ != AnzeigeText);
    // The pages are locked first and the kind then opens its own, so the page of the previous kind
    // can't stay reachable. The tab is shown again because AnzeigeOLE hides it as a whole.
    for (int i = 0; i < 8; ++i)
        VideoSoftIndexTab1->setTabEnabled(i, false);
    VideoSoftIndexTab1->setVisible(true);
    Text1[2]->setVisible(typ != AnzeigeOLE);
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == Text1[2])
            l->setVisible(typ != AnzeigeOLE);
    seiteEinrichtenFuerTyp(typ);
    // A kind opens at most one page, and this brings it to the front. For AnzeigeOLE none is open
    // and the current tab stays as it is, hidden.
    for (int i = 0; i < 8; ++i)
        if (VideoSoftIndexTab1->TabEnabled(i))
            VideoSoftIndexTab1->setCurrTab(i);
}

void MaskenFelddaten::seiteEinrichtenFuerTyp(int typ)
{
    // Shows or hides an input together with the label feld() tied to it as buddy. A check box
    // carries its own text and has no such label, so just the box changes.
    const auto zeigen = [this](QWidget* w, bool an) {
        w->setVisible(an);
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() == w)
                l->setVisible(an);
    };
    const auto seite = [this](int i) { VideoSoftIndexTab1->setTabEnabled(i, true); };
    switch (typ) {
    case EingabeText:
    case EingabeTextMemo: {
        seite(0);
        vorgabe(Combo1[14], 0);
        // A memo starts at the top (0), a single line is centred (2). Changing from EingabeText to
        // EingabeTextMemo has to turn 2 into 0; vorgabe() would leave the 2, since an entry is
        // already chosen.
        const int senkrecht = typ == EingabeTextMemo ? 0 : 2;
        // At the first set-up a chosen entry stays; a later change to the kind sets its default.
        if (m_erstaufbau)
            vorgabe(Combo1[15], senkrecht);
        else
            Combo1[15]->setCurrentIndex(senkrecht);
        break;
    }
    case EingabeGanzzahl:
    case EingabeZahl:
    case EingabeDatum: {
        seite(1);
        const bool datum = typ == EingabeDatum;
        // The three kinds share one page. EingabeGanzzahl shows the thousands separator and the
        // number limits, EingabeZahl adds currency format and decimal places, and EingabeDatum
        // shows the date limits and the empty-date box instead.
        zeigen(Check1[0], typ == EingabeZahl);
        zeigen(Check1[1], !datum);
        zeigen(Check1[2], datum);
        zeigen(MskZahl[0], !datum);
        zeigen(MskZahl[1], !datum);
        zeigen(MskZahl[2], typ == EingabeZahl);
        zeigen(MskDate[0], datum);
        zeigen(MskDate[1], datum);
        // The positions mean spin "Aus", horizontal "Rechts" and vertical "Zentrieren".
        vorgabe(Combo1[2], 0);
        vorgabe(Combo1[3], 1);
        vorgabe(Combo1[4], 2);
        // One hint on the display format at a time: the number or the date text.
        m_hinweise[10].reset();
        hinweisAnbringen(10, Text1[8]);
        break;
    }
    case EingabeCheckbox:
        seite(3);
        vorgabe(Combo1[5], 0);
        vorgabe(Combo1[6], 0);
        break;
    case EingabeOptionbox:
        seite(7);
        // At the first set-up the grid holds the element's own rows, which have to stay. After a
        // change of kind it is set up from an empty definition. Combo box and table below follow
        // the same rule.
        if (!m_erstaufbau)
            Listen->OptionBoxDaten(QString());
        break;
    case AnzeigeText:
        seite(2);
        vorgabe(Combo1[12], 0);
        vorgabe(Combo1[10], 0);
        vorgabe(Combo1[9], 2);
        vorgabe(Combo1[11], 0);
        break;
    case AnzeigeBild:
    case AnzeigeStatikbild:
        seite(4);
        zeigen(Command1[2], typ == AnzeigeStatikbild);
        zeigen(Text1[3], typ == AnzeigeStatikbild);
        // The file name box sits in the wrapper from mitKnopf(), which is the buddy of its label;
        // zeigen() compares with the box itself and therefore misses this label.
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() == Text1[3]->parentWidget())
                l->setVisible(typ == AnzeigeStatikbild);
        // The positions mean "Gestreckt" and "Eingestanzt".
        vorgabe(Combo1[7], 9);
        vorgabe(Combo1[8], 3);
        break;
    case AnzeigeOLE:
        VideoSoftIndexTab1->setVisible(false);
        break;
    case EingabeCombobox:
        seite(5);
        if (!m_erstaufbau)
            Listen->ComboBoxDaten(QString(), QString());
        break;
    case EingabeTabelle:
        seite(6);
        if (!m_erstaufbau) {
            Listen->TabelleSpaltenEinstellungen(QString(), QString(), QString());
            Listen->TabelleSQL(QString());
        }
        break;
    default:
        break;
    }
}

// ---- keys ------------------------------------------------------------------------------------

bool MaskenFelddaten::eventFilter(QObject* objekt, QEvent* e)
{
    // The multi-line boxes: Enter moves on as elsewhere, Ctrl+Enter starts a new line of the
    // static text; a ";" would split the element line.
    if (e->type() == QEvent::KeyPress && (objekt == Text1_4 || objekt == Text1_6)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Ctrl+Enter breaks the line in the static text alone; in the formula box it moves on
            // like a plain Enter. Returning true keeps the key from the box, which would otherwise
            // insert a line break of its own.
            if (objekt == Text1_4 && (k->modifiers() & Qt::ControlModifier)) {
                Text1_4->insertPlainText(QStringLiteral("\n"));
                return true;
            }
            focusNextChild();
            return true;
        }
        // The produced character is compared and not the key, as the place of ";" and the need for
        // Shift differ between keyboard layouts.
        if (k->text() == QStringLiteral(";")) {
            semikolonAbgelehnt(static_cast<QWidget*>(objekt));
            return true;
        }
    }
    return QDialog::eventFilter(objekt, e);
}

void MaskenFelddaten::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Reached when the focused input hasn't used up the key itself. QDialog would press the
        // default button on Enter, if there is one; moving the focus instead keeps a half-filled
        // dialog open.
        focusNextChild();
        return;
    }
    // Esc on a drop-down list without entries closes the list the user meant to open (it
    // shows none), not the dialog with all that was typed.
    if (e->key() == Qt::Key_Escape)
        if (auto* liste = qobject_cast<QComboBox*>(focusWidget()); liste && liste->count() == 0)
            return;
    // Esc from other inputs ends up in QDialog, which calls reject().
    QDialog::keyPressEvent(e);
}

void MaskenFelddaten::reject()
{
    // Esc and the close box: as Abbruch.
    m_ok = false;
    // Hiding ends a running exec(), which returns after this handler has finished and so still
    // finds the result set below. The object and its inputs live on. The base class isn't called,
    // so its `finished` and `rejected` signals don't come.
    hide();
    setResult(QDialog::Rejected);
}

// ---- buttons ---------------------------------------------------------------------------------

void MaskenFelddaten::Command1_Click(int index)
{
    switch (index) {
    case 0:
        reject();
        break;
    case 1: {
        // A refused row or input keeps the dialog open, with nothing read.
        if (!EingabenAbschliessen(this) || !Listen->GridsUebernehmen())
            return;
        const int typ = Combo1[0]->currentIndex() + 1;
        // The SQL of the kind becomes one part of the element line: one statement only.
        QLineEdit* sql = typ == EingabeCombobox ? Text1[11] : typ == EingabeTabelle ? Text1[12] : nullptr;
        // Kinds other than combo box and table have no statement and skip this step, even if an
        // SQL box still holds text from an earlier choice.
        if (sql) {
            QString fehler;
            // An empty error text means success. The cleaned statement is then put back into the
            // box, because the read-back takes its text from there; on an error the box keeps what
            // was typed and gets the focus.
            const QString bereinigt = ElementSqlBereinigen(sql->text(), &fehler);
            if (!fehler.isEmpty()) {
                MsgBox(fehler, vbOKOnly | vbExclamation, gAnwendungsTitel);
                sql->setFocus();
                return;
            }
            if (bereinigt != sql->text())
                sql->setText(bereinigt);
        }
        // A kept field the source does not list has no type to compare.
        const int feldtyp = Combo1[1]->currentIndex() > 0 ? Combo1[1]->currentData().toInt() : 0;
        // The terms are evaluated from left to right, so the question comes up just for a field
        // the source lists and a type that doesn't fit. It is no ban: "Ja" goes on to accept.
        // "Nein" is the default button, so a hasty Enter returns to the dialog. Without a field,
        // or with the first entry, the field type passed is 0.
        if (!FeldFehlt(Combo1[1]) && !TypUndFeldtypPassen(typ, feldtyp) &&
            MsgBox(QStringLiteral("Die gewählte Kombination von Typ und Datenfeld\rscheint nicht zu passen!\r\rTrotzdem fortfahren?"),
                   vbYesNo | vbQuestion | vbDefaultButton2, gAnwendungsTitel) != vbYes)
            return;
        // Set after the last check, so m_ok is true just when the inputs may be read back.
        m_ok = true;
        hide();
        setResult(QDialog::Accepted);
        break;
    }
    case 2: bildWaehlen(); break;
    case 3:
    case 4: sqlWaehlen(index); break;
    default: break;
    }
}

void MaskenFelddaten::bildWaehlen()
{
    OpenSaveDLG dialog;
    dialog.setDialogTitle(QStringLiteral("Grafikdatei als Anzeigebild einfügen"));
    dialog.setFileNameModus(1);
    dialog.setFilter(QStringLiteral("Bilder|*.JPG;*.GIF;*.BMP;*.PNG;*.ICO;*.RLE;*.WMF;*.EMF"));
    if (!Text1[3]->text().isEmpty())
        dialog.setInitDir(PfadVonDatei(Text1[3]->text()));
    dialog.setFileName(Text1[3]->text());
    dialog.setOwner(this);
    // A cancelled choice or an empty path leaves the present file name in place.
    if (dialog.Show() && !dialog.ReturnPath().isEmpty())
        Text1[3]->setText(dialog.ReturnPath());
    activateWindow();
    Text1[3]->setFocus();
}

void MaskenFelddaten::sqlWaehlen(int index)
{
    const QString sql = AbfrageGeneratorZeigen(this);
    // An empty result means no statement was taken over; the present one stays.
    if (!sql.isEmpty()) {
        QString fehler;
        const QString bereinigt = ElementSqlBereinigen(sql, &fehler);
        // The button number names the target: 3 is beside the SQL box of the combo box page, 4
        // beside that of the table page.
        if (index == 3)
            Listen->KombiSqlUebernehmen(bereinigt);
        else
            Listen->TabellenSqlUebernehmen(bereinigt);
    }
    activateWindow();
}
