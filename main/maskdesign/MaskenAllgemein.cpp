/*
 * Builds the modal dialog for a mask's general data on four tab pages and leaves the result in its
 * widgets, with m_ok telling OK from Abbruch. The two grids are editing views of two hidden text
 * boxes: the first activation splits Text1[5] and Text1[4] into the arrays in m_daten, and OK
 * joins the rows back with the separators ';', ',' and '|'. The field lists follow the SQL text in
 * Text1[2] and are rebuilt when it changes and at each window activation. The hidden texts have to
 * be filled before the first activation, because Form_Activate loads the grids from them just
 * once.
 */
#include "MaskenAllgemein.h"

#include "Dialoggridtasten.h"
#include "MaskenAllgemeinTexte.h"

#include "C1Elastic.h"
#include "C1Tab.h"
#include "Dao.h"
#include "Element.h"
#include "Farben.h"
#include "Meldungen.h"
#include "OpenSaveDLG.h"
#include "SchriftFarbDialoge.h"
#include "Eingabe.h"
#include "TDBGrid.h"
#include "TDBNumber.h"
#include "XArrayDB.h"
#include "queries/frmAbfrageGenerator.h"
#include "startup/Fenster.h"
#include "startup/Landeseinstellungen.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order counts, because the combo index itself is used: bildZeigen passes the index of
// Combo1[7] on as the picture position. Combo1[7] appends three more entries, so "Links oben" is
// 0, "Rechts unten" 8 and "Gestreckt" 9.
const QStringList kAusrichtungen = {
    QStringLiteral("Links oben"),     QStringLiteral("Links zentriert"),     QStringLiteral("Links unten"),
    QStringLiteral("Zentriert oben"), QStringLiteral("Zentriert zentriert"), QStringLiteral("Zentriert unten"),
    QStringLiteral("Rechts oben"),    QStringLiteral("Rechts zentriert"),    QStringLiteral("Rechts unten")};

// Stands at index 0 of both field lists; the handlers test for index <= 0 and never compare this
// text.
const QString kOhne = QStringLiteral("(ohne)");
const QString kCrlf = QStringLiteral("<crlf>");

// Characters that would split the stored lists: report pairs and tab titles.
const QString kVerbotenReport = QStringLiteral(";,");
// Differs from the report set because a title may contain a comma, while '|' would turn one title
// into two pages when the text is split again.
const QString kVerbotenTitel = QStringLiteral(";|");

QLabel* hilfetext(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// Memo fields count as pictures too, so they are offered in the report grid and are missing from
// the video bar and input help lists.
bool istBildfeld(int typ) { return typ == dao::dbLongBinary || typ == dao::dbMemo; }

} // namespace

// All widgets are created here as children of the dialog and placed on the pages by seitenAufbauen
// afterwards, so each one a page uses must exist before that call.
MaskenAllgemein::MaskenAllgemein(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MaskenAllgemein"));
    setWindowTitle(QStringLiteral("Maskendaten"));
    setModal(true);
    for (int i = 0; i < 7; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    }
    // Leaving the SQL box with a changed text rebuilds the field lists.
    connect(Text1[2], &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when Enter is pressed or the box is left unchanged, hence the
        // comparison. DatenfelderLaden records the text as well, so a rebuild started elsewhere is
        // not repeated when the focus leaves the box.
        if (Text1[2]->text() != m_textBeimFokus[2]) {
            m_textBeimFokus[2] = Text1[2]->text();
            DatenfelderLaden();
        }
    });
    // Stores without a display of their own: box 4 holds the tab titles joined by '|', box 5 the
    // report pairs joined by ';'. The user edits them through the grids.
    Text1[4]->hide();
    Text1[5]->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Remembers the chosen field of the video bar by name, so that the choice survives the
    // clearing and refilling of Combo1[3].
    Label1->hide();
    for (int i = 0; i < 6; ++i) {
        MskZahl[i] = new TDBNumber(this);
        MskZahl[i]->setObjectName(QStringLiteral("MskZahl_%1").arg(i));
        MskZahl[i]->setFormat(QStringLiteral("#####0"));
        MskZahl[i]->setDisplayFormat(QStringLiteral("#####0"));
    }
    MskZahl[0]->setFormat(QStringLiteral("#0.0"));
    MskZahl[0]->setDisplayFormat(QStringLiteral("#0.0 Pt"));
    MskZahl[1]->setFormat(QStringLiteral("###0"));
    MskZahl[1]->setDisplayFormat(QStringLiteral("###0"));
    // Display only: these two show the visible area and cannot be edited.
    MskZahl[4]->setEnabled(false);
    MskZahl[5]->setEnabled(false);
    for (int i = 0; i < 8; ++i) {
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        // activated comes only from a choice by the user. With currentIndexChanged, the clear() in
        // DatenfelderLaden would run Combo1_Click(3) with index -1 and empty Label1 before the old
        // choice could be found again.
        connect(Combo1[i], &QComboBox::activated, this, [this, i] { Combo1_Click(i); });
    }
    Combo1[0]->addItems({QStringLiteral("Nicht anzeigen"), QStringLiteral("Voll anzeigen"), QStringLiteral("Reduziert anzeigen")});
    Combo1[1]->addItems({QStringLiteral("Nicht anzeigen"), QStringLiteral("Voll anzeigen ohne Vor/Zurück"),
                         QStringLiteral("Reduziert anzeigen"), QStringLiteral("Voll anzeigen mit Vor/Zurück")});
    Combo1[2]->addItems({QStringLiteral("Unten"), QStringLiteral("Oben")});
    Combo1[4]->addItems({QStringLiteral("Links"), QStringLiteral("Oben"), QStringLiteral("Rechts"), QStringLiteral("Unten")});
    Combo1[5]->addItems(kAusrichtungen);
    Combo1[7]->addItems(kAusrichtungen);
    Combo1[7]->addItems({QStringLiteral("Gestreckt"), QStringLiteral("Repliziert"), QStringLiteral("Gezoomt")});
    const char* checks[6] = {"Editiersperre", "Proportionale Größe", "Virtuelle Größe", "Maskendruck ohne Beschriftungstext",
                             "Maskendruck mit Feldumrandung", "Statuszeile im Fenster anzeigen"};
    for (int i = 0; i < 6; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(checks[i]), this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    }
    const char* knoepfe[5] = {"Abbruch", "OK", "Datenquelle festlegen", "Auswahl...", "Auswahl löschen"};
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(knoepfe[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Push buttons in a dialog are auto-default otherwise, and Enter on a focused one would
        // click it. This way Enter reaches keyPressEvent and moves the focus on.
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    for (int i = 0; i < 4; ++i) {
        Farbe[i] = new QPushButton(this);
        Farbe[i]->setObjectName(QStringLiteral("Farbe_%1").arg(i));
        Farbe[i]->setMinimumSize(90, 26);
        connect(Farbe[i], &QPushButton::clicked, this, [this, i] { Farbe_Click(i); });
        Standardfarbe[i] = new QCheckBox(QStringLiteral("Standardfarbe"), this);
        Standardfarbe[i]->setObjectName(QStringLiteral("Standardfarbe_%1").arg(i));
        Standardfarbe[i]->setToolTip(i % 2 == 0 ? QStringLiteral("Standardfarbe für Textfarbe einstellen")
                                                : QStringLiteral("Standardfarbe für Hintergrund einstellen"));
        connect(Standardfarbe[i], &QCheckBox::clicked, this, [this, i] { Standardfarbe_Click(i); });
    }
    // Only the virtual height (2) and width (3) have a centimetre label; InfoZahl keeps the index
    // of its number box. The label starts with the text for 0 and follows each change of the
    // value.
    for (int i = 2; i < 4; ++i) {
        InfoZahl[i] = new QLabel(ZentimeterText(0), this);
        InfoZahl[i]->setObjectName(QStringLiteral("InfoZahl_%1").arg(i));
        connect(MskZahl[i], &TDBNumber::ValueChanged, this, [this, i] {
            InfoZahl[i]->setText(ZentimeterText(MskZahl[i]->Value().toDouble()));
        });
    }
    HintergrundbildDatei = new QLabel(this);
    HintergrundbildDatei->setObjectName(QStringLiteral("HintergrundbildDatei"));
    HintergrundbildDatei->setFrameShape(QFrame::Panel);
    HintergrundbildDatei->setFrameShadow(QFrame::Sunken);
    HintergrundbildDatei->setMinimumWidth(200);
    Vorschau = new C1Elastic(this);
    Vorschau->setObjectName(QStringLiteral("Vorschau"));
    Vorschau->setMinimumSize(200, 130);
    for (int i = 0; i < 2; ++i) {
        // Rows 0 to -1 mean an empty list; the columns are 0 and 1. The dialog owns the arrays,
        // the grids only get a pointer to them.
        m_daten[i] = new XArrayDB(0, -1, 0, 1);
        TDBGrid1[i] = new TDBGrid(this);
        TDBGrid1[i]->setObjectName(QStringLiteral("TDBGrid1_%1").arg(i));
        // Setting `abbrechen` to true refuses the row, so nothing gets into the array that
        // gridPruefen has not accepted.
        connect(TDBGrid1[i], &TDBGrid::BeforeUpdate, this, [this, i](bool& abbrechen) { gridPruefen(i, abbrechen); });
        connect(TDBGrid1[i], &TDBGrid::KeyDown, this, [this, i](int& code, int shift) {
            // With an edit pending, Esc passes through DialoggridTaste unchanged and is left to
            // the grid. Only without one does it act as Abbruch.
            if (code == 27 && !DialoggridAenderungOffen(TDBGrid1[i])) {
                code = 0;
                Command1_Click(0);
                return;
            }
            // The title grid has no new row: Enter on its last title moves on.
            DialoggridTaste(TDBGrid1[i], 1, i == 1, code, shift);
        });
    }
    gridEinrichten(0, QStringLiteral("Grafikfelder zur Übermittlung an Reportausgaben"), QStringLiteral("Grafikfeld"),
                   QStringLiteral("Name im Report"));
    gridEinrichten(1, QStringLiteral("Karteiseiten-Titel"), QStringLiteral("Seite"), QStringLiteral("Titel"));
    // The page text in column 0 is derived from the row number, and the number of rows is the
    // number of pages, so only the titles may change. This has to follow gridEinrichten, which
    // switches adding and deleting on for both grids.
    TDBGrid1[1]->columns()[0]->setLocked(true);
    TDBGrid1[1]->setAllowAddNew(false);
    TDBGrid1[1]->setAllowDelete(false);
    // Starts on the title, as column 0 is locked.
    TDBGrid1[1]->setCol(1);
    seitenAufbauen();
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
}

MaskenAllgemein::~MaskenAllgemein()
{
    FensterPosition(this, true);
    for (int i = 0; i < 2; ++i) {
        // The grids are child widgets and are destroyed only after this body has run. Detaching
        // them first keeps them from holding a pointer to a deleted array.
        TDBGrid1[i]->setArray(nullptr);
        delete m_daten[i];
    }
}

void MaskenAllgemein::gridEinrichten(int index, const QString& titel, const QString& spalte0, const QString& spalte1)
{
    TDBGrid* g = TDBGrid1[index];
    g->setCaption(titel);
    g->setAllowAddNew(true);
    g->setAllowDelete(true);
    g->setAllowUpdate(true);
    g->setArray(m_daten[index]);
    // Makes sure that columns 0 and 1 exist before they are indexed below; columns already there
    // are kept.
    while (g->columns().Count() < 2)
        g->columns().Add(g->columns().Count());
    g->columns()[0]->setCaption(spalte0);
    g->columns()[0]->setWidth(2400);
    g->columns()[1]->setCaption(spalte1);
    g->setExtendRightColumn(true);
    g->setMinimumHeight(150);
    g->ReBind();
}

void MaskenAllgemein::seitenAufbauen()
{
    VideoSoftIndexTab1 = new C1Tab(this);
    VideoSoftIndexTab1->setObjectName(QStringLiteral("VideoSoftIndexTab1"));
    VideoSoftIndexTab1->setAppearance(gXPStil ? 3 : 1);
    // The captions are in the same order as the four pages added below. kurznamePruefen relies on
    // "Allgemeines" being tab 0.
    VideoSoftIndexTab1->setCaption(QStringLiteral("Allgemeines|Zusatzangaben|Größe|Farben/Hintergrund"));
    VideoSoftIndexTab1->SetParent(seiteAllgemeines());
    VideoSoftIndexTab1->SetParent(seiteZusatzangaben());
    VideoSoftIndexTab1->SetParent(seiteGroesse());
    VideoSoftIndexTab1->SetParent(seiteFarben());
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(VideoSoftIndexTab1, 1);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    haupt->addLayout(unten);
    resize(640, 520);
}

QWidget* MaskenAllgemein::seiteAllgemeines()
{
    auto* s = new QWidget;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Dateiname"), Text1[0]);
    form->addRow(QStringLiteral("Fenstertitel"), Text1[1]);
    auto* sql = new QHBoxLayout;
    sql->addWidget(Text1[2], 1);
    sql->addWidget(Command1[2]);
    form->addRow(QStringLiteral("Datenquelle (SQL)"), sql);
    form->addRow(QStringLiteral("Videoleiste"), Combo1[0]);
    form->addRow(QStringLiteral("Feld für Videoleiste"), Combo1[3]);
    form->addRow(QStringLiteral("Funktionsleiste"), Combo1[1]);
    form->addRow(QStringLiteral("Bedienelemente"), Combo1[2]);
    form->addRow(QStringLiteral("Dateifilter Reportdruck"), Text1[6]);
    auto* optionen = new QVBoxLayout;
    // Check1[2], the virtual size, is left out because it belongs to the sizes and is placed on
    // their page by seiteGroesse.
    for (int i : {0, 1, 3, 4, 5})
        optionen->addWidget(Check1[i]);
    auto* gruppe = new QGroupBox(QStringLiteral("Feldbeschriftungen"));
    auto* g = new QFormLayout(gruppe);
    g->addRow(QStringLiteral("Position"), Combo1[4]);
    g->addRow(QStringLiteral("Ausrichtung"), Combo1[5]);
    g->addRow(QStringLiteral("Größe"), MskZahl[1]);
    g->addRow(QStringLiteral("Andere Schriftgröße"), MskZahl[0]);
    auto* zeile = new QHBoxLayout;
    zeile->addLayout(optionen);
    zeile->addWidget(gruppe);
    auto* v = new QVBoxLayout(s);
    v->addLayout(form);
    v->addLayout(zeile);
    v->addStretch(1);
    return s;
}

QWidget* MaskenAllgemein::seiteZusatzangaben()
{
    auto* s = new QWidget;
    auto* v = new QVBoxLayout(s);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Zwischenablage"), Text1[3]);
    form->addRow(QStringLiteral("Eingabehilfe"), Combo1[6]);
    v->addLayout(form);
    v->addWidget(hilfetext(QStringLiteral("Aufbau der Kopierfunktion: {Feldname1} <crlf> {Feldname2}  <crlf> {Feldname3}    "
                                          "(<crlf> = Zeilenvorschub)"), s));
    v->addWidget(TDBGrid1[0], 1);
    v->addWidget(hilfetext(QStringLiteral("Pro Zeile kann ein Grafikfeld und ein Name festgelegt werden. "
                                          "Der Name steht im Report-Designer zur Verfügung, um die Grafik auszugeben."), s));
    v->addWidget(TDBGrid1[1], 1);
    v->addWidget(hilfetext(QStringLiteral("Für jede Karteiseite kann ein Titel angegeben werden, der "
                                          "eine Beschleunigungstaste enthalten kann (&-Zeichen vor dem Buchstaben)."), s));
    return s;
}

QWidget* MaskenAllgemein::seiteGroesse()
{
    auto* s = new QWidget;
    auto* sichtbar = new QGroupBox(QStringLiteral("Sichtbarer Anzeigebereich"));
    auto* f1 = new QFormLayout(sichtbar);
    f1->addRow(QStringLiteral("Bildschirmbreite"), MskZahl[4]);
    f1->addRow(QStringLiteral("Bildschirmhöhe"), MskZahl[5]);
    auto* gesamt = new QGroupBox(QStringLiteral("Gesamtmaske"));
    auto* f2 = new QFormLayout(gesamt);
    f2->addRow(Check1[2]);
    // Index 2 is the height and 3 the width, the reverse of the visible area above, where 4 is the
    // width and 5 the height.
    for (int i : {2, 3}) {
        auto* z = new QHBoxLayout;
        z->addWidget(MskZahl[i], 1);
        z->addWidget(InfoZahl[i]);
        f2->addRow(i == 2 ? QStringLiteral("Virtuelle Höhe") : QStringLiteral("Virtuelle Breite"), z);
    }
    auto* v = new QVBoxLayout(s);
    v->addWidget(sichtbar);
    v->addWidget(gesamt);
    v->addWidget(hilfetext(QStringLiteral("Hinweis. Der Anzeigebereich sollte immer kleiner als die virtuelle "
                                          "Größe sein. Zur Laufzeit wird in einer virtuellen Maske automatisch "
                                          "gescrollt, wenn der Eingabefokus wechselt. Eingabefelder sind dadurch "
                                          "ständig am Bildschirm zu sehen. Die Bildschirmhöhe und -breite "
                                          "für den Anzeigebereich wird nur zur Info angezeigt. Die Maßeinheit der "
                                          "Größenangaben ist Twips (1 cm = 567 Twips)."), s));
    v->addStretch(1);
    return s;
}

QWidget* MaskenAllgemein::seiteFarben()
{
    auto* s = new QWidget;
    // Puts a text colour and a background colour into one group. Even indexes are text colours and
    // odd ones backgrounds, in Farbe, Standardfarbe and m_farben alike; the tooltips set in the
    // constructor depend on the same rule.
    const auto gruppe = [this](const QString& titel, int a, const QString& ta, int b, const QString& tb) {
        auto* g = new QGroupBox(titel);
        auto* f = new QGridLayout(g);
        f->addWidget(new QLabel(ta), 0, 0);
        f->addWidget(Farbe[a], 0, 1);
        f->addWidget(Standardfarbe[a], 0, 2);
        f->addWidget(new QLabel(tb), 1, 0);
        f->addWidget(Farbe[b], 1, 1);
        f->addWidget(Standardfarbe[b], 1, 2);
        return g;
    };
    auto* bild = new QGroupBox(QStringLiteral("Hintergrundbild"));
    auto* b = new QGridLayout(bild);
    b->addWidget(HintergrundbildDatei, 0, 0, 1, 3);
    b->addWidget(Command1[3], 1, 0);
    b->addWidget(Command1[4], 1, 1);
    b->addWidget(new QLabel(QStringLiteral("Ausrichtung")), 2, 0);
    b->addWidget(Combo1[7], 2, 1, 1, 2);
    b->addWidget(new QLabel(QStringLiteral("Vorschau")), 3, 0);
    b->addWidget(Vorschau, 4, 0, 1, 3);
    auto* v = new QVBoxLayout(s);
    auto* oben = new QHBoxLayout;
    oben->addWidget(gruppe(QStringLiteral("Maskenfarben"), 0, QStringLiteral("Masken-Textfarbe"), 1,
                           QStringLiteral("Masken-Hintergrundfarbe")));
    oben->addWidget(gruppe(QStringLiteral("Maskenelemente"), 2, QStringLiteral("Element-Textfarbe"), 3,
                           QStringLiteral("Element-Hintergrundfarbe")));
    v->addLayout(oben);
    v->addWidget(bild, 1);
    return s;
}

// ---- colours ---------------------------------------------------------------------------------

void MaskenAllgemein::FarbwertSetzen(int index, quint32 ole)
{
    // The OLE value is kept exactly as given; only the swatch works with a converted colour.
    m_farben[index] = ole;
    swatchZeichnen(index);
}

void MaskenAllgemein::swatchZeichnen(int index)
{
    const QColor c = OleFarbeZuQColor(m_farben[index]);
    // The caption has to stay readable on its own colour: a dark blue of (0, 0, 128) has lightness
    // 64 and gets white text, a light grey of (192, 192, 192) has 192 and gets black.
    Farbe[index]->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                                    .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}

void MaskenAllgemein::Farbe_Click(int index)
{
    ColorViewDLG dialog;
    dialog.Owner(this);
    dialog.ExView(true);
    // The stored OLE value is converted with FarbeInRGB before it is handed over as the
    // preselected colour.
    dialog.Color(FarbeInRGB(m_farben[index]));
    if (dialog.Show()) {
        FarbwertSetzen(index, dialog.Color());
        Farbe[index]->setText(QStringLiteral("Benutzerdefiniert"));
        // setChecked does not emit clicked, so Standardfarbe_Click does not run here and the
        // colour and caption just set remain.
        Standardfarbe[index]->setChecked(false);
    }
    Farbe[index]->setFocus();
}

void MaskenAllgemein::Standardfarbe_Click(int index)
{
    const bool an = Standardfarbe[index]->isChecked();
    // Only ticking changes the colour. Unticking leaves the standard value in m_farben, enables
    // the button again and empties its caption until another colour is picked.
    if (an)
        FarbwertSetzen(index, m_standard[index]);
    Farbe[index]->setEnabled(!an);
    Farbe[index]->setText(an ? QStringLiteral("Standard") : QString());
}

// ---- picture ---------------------------------------------------------------------------------

void MaskenAllgemein::bildZeigen(const QString& pfad)
{
    // The combo index is -1 while nothing is selected; that counts as position 0.
    Vorschau->setPicturePos(std::max(0, Combo1[7]->currentIndex()));
    // An empty path and a file that cannot be loaded both end in an empty preview, so no earlier
    // picture stays visible.
    if (pfad.isEmpty() || !Vorschau->PictureLaden(pfad))
        Vorschau->setPicture(QPixmap());
}

// ---- field lists and grids -------------------------------------------------------------------

void MaskenAllgemein::DatenfelderLaden()
{
    // Starts from lists without fields each time, so fields of the previous SQL text cannot
    // remain. Index 0 is "(ohne)" and index 1 the line break.
    Combo1[6]->clear();
    Combo1[6]->addItems({kOhne, kCrlf});
    Combo1[6]->setCurrentIndex(0);
    // The picture fields become the drop-down entries of the report grid's first column; rows
    // already entered in m_daten are not touched.
    ValueItems& bilder = TDBGrid1[0]->columns()[0]->valueItems();
    bilder.Clear();
    bilder.Presentation = dbgComboBox;
    TDBGrid1[0]->columns()[0]->setButton(true);
    Combo1[3]->clear();
    Combo1[3]->addItem(kOhne);
    // Stays 0, the entry "(ohne)", unless the field named in Label1 turns up in the new source.
    int gewaehlt = 0;
    const QString sql = Text1[2]->text().trimmed();
    m_textBeimFokus[2] = Text1[2]->text();
    if (!sql.isEmpty() && gDatenbank) {
        try {
            // The query definition serves only to read field names and types; no recordset is
            // opened here.
            auto abfrage = gDatenbank->CreateQueryDef(QString(), sql);
            dao::Fields& felder = abfrage->GetFields();
            for (int i = 0; i < felder.Count(); ++i) {
                const QString name = felder[i].Name();
                if (istBildfeld(felder[i].Type())) {
                    bilder.Add(name, name);
                    continue;
                }
                Combo1[3]->addItem(name);
                Combo1[6]->addItem(name);
                // With the fields Nr, Foto (binary) and Name, the list becomes "(ohne)", Nr, Name.
                // If Label1 holds "Name", the count is 3 at that point and the index becomes 2.
                if (name == Label1->text())
                    gewaehlt = Combo1[3]->count() - 1;
            }
        } catch (const DaoError&) {
            // A source that does not open leaves the lists with "(ohne)" only.
        }
    }
    // When the remembered field was not found, Label1 is emptied too, so it never names a field
    // the list does not offer.
    Combo1[3]->setCurrentIndex(gewaehlt);
    if (gewaehlt == 0)
        Label1->clear();
}

void MaskenAllgemein::GrafikfelderLaden()
{
    const QList<Reportfeld> felder = ReportfelderZerlegen(Text1[5]->text());
    // An empty list gives the upper bound -1 and so a grid without rows. The array is resized
    // before the values are set, and the grid is rebound after them.
    m_daten[0]->ReDim(0, int(felder.size()) - 1, 0, 1);
    for (int i = 0; i < felder.size(); ++i) {
        m_daten[0]->setValue(i, 0, felder[i].Feld);
        m_daten[0]->setValue(i, 1, felder[i].Name);
    }
    TDBGrid1[0]->ReBind();
}

void MaskenAllgemein::SeitentitelLaden()
{
    const QStringList titel = SeitentitelZerlegen(Text1[4]->text());
    m_daten[1]->ReDim(0, int(titel.size()) - 1, 0, 1);
    for (int i = 0; i < titel.size(); ++i) {
        // Counts from 1 for the user: row 0 shows "Seite 1". This text is never stored, as
        // SeitentitelZeilen reads column 1 only.
        m_daten[1]->setValue(i, 0, QStringLiteral("Seite %1").arg(i + 1));
        m_daten[1]->setValue(i, 1, titel[i]);
    }
    TDBGrid1[1]->ReBind();
}

QStringList MaskenAllgemein::SeitentitelZeilen() const
{
    QStringList titel;
    // Reads the array and not the grid, so a row still being edited is missing until
    // gridUebernehmen has saved it. An empty array returns an empty list.
    for (int r = m_daten[1]->LowerBound(1); r <= m_daten[1]->UpperBound(1); ++r)
        titel.append(m_daten[1]->Value(r, 1).toString());
    return titel;
}

QStringList MaskenAllgemein::ReportfeldZeilen() const
{
    // Each row becomes one "field,name" pair, with only the name trimmed: the field Foto and the
    // name " Bild " give "Foto,Bild". This is the form that GrafikfelderLaden splits again.
    QStringList zeilen;
    for (int r = m_daten[0]->LowerBound(1); r <= m_daten[0]->UpperBound(1); ++r)
        zeilen.append(m_daten[0]->Value(r, 0).toString() + QLatin1Char(',') + m_daten[0]->Value(r, 1).toString().trimmed());
    return zeilen;
}

void MaskenAllgemein::gridPruefen(int index, bool& abbrechen)
{
    TDBGrid* g = TDBGrid1[index];
    // Reports the error, refuses the row and puts the cursor on the cell at fault, so the user can
    // correct it at once.
    const auto ablehnen = [&](const QString& text, int spalte) {
        MsgBox(text, vbOKOnly, gAnwendungsTitel);
        abbrechen = true;
        g->setFocus();
        g->setCol(spalte);
    };
    // Only the report grid needs this check; column 0 of the title grid is filled by the program.
    if (index == 0 && g->columns()[0]->Text().isEmpty())
        return ablehnen(QStringLiteral("Die Auswahl des Grafikfeldes fehlt noch!\r\rBitte ergänzen Sie die Eingabe!"), 0);
    if (g->columns()[1]->Text().isEmpty())
        return ablehnen(QStringLiteral("Eine Leereingabe ist nicht zulässig!\r\rBitte ergänzen Sie die Eingabe!"), 1);
    // A separator inside a cell would change the structure of the stored text: the name "Bild;2"
    // would end its pair after "Bild" when read back.
    const QString verboten = index == 0 ? kVerbotenReport : kVerbotenTitel;
    // Starts at column 1 for the titles, because their column 0 is locked.
    for (int spalte = index == 0 ? 0 : 1; spalte <= 1; ++spalte) {
        const QString fehler = ZellzeichenFehler(g->columns()[spalte]->Text(), verboten);
        if (!fehler.isEmpty())
            return ablehnen(fehler, spalte);
    }
}

bool MaskenAllgemein::gridUebernehmen(int index)
{
    TDBGrid* g = TDBGrid1[index];
    // A pending row exists only in the grid so far. Update() writes it to the array and returns
    // false when the row is refused; with nothing pending there is nothing to refuse.
    if (g->DataChanged() || g->EditActive())
        return g->Update();
    return true;
}

bool MaskenAllgemein::kurznamePruefen()
{
    // The trimmed name goes back into the box, so the name that was checked is also the one the
    // caller reads.
    Text1[0]->setText(Text1[0]->text().trimmed());
    const QString fehler = KurznameFehler(Text1[0]->text());
    if (fehler.isEmpty())
        return true;
    MsgBox(fehler, vbOKOnly | vbExclamation, gAnwendungsTitel);
    // The box sits on the first page, and a widget on a hidden page cannot take the keyboard
    // focus, so the tab is switched first.
    VideoSoftIndexTab1->setCurrTab(0);
    Text1[0]->setFocus();
    return false;
}

// ---- events ----------------------------------------------------------------------------------

void MaskenAllgemein::Form_Activate()
{
    // The grids come from the texts once; coming back from the SELECT wizard or a message keeps
    // what was typed into them.
    if (!m_gridsGeladen) {
        // Set before loading, so that an activation arriving in between does not load the grids a
        // second time.
        m_gridsGeladen = true;
        GrafikfelderLaden();
        SeitentitelLaden();
    }
    // Unlike the grids, this runs at every activation, also after a message box. Combo1[6] then
    // falls back to "(ohne)", while Combo1[3] recovers its choice through Label1.
    DatenfelderLaden();
}

bool MaskenAllgemein::event(QEvent* e)
{
    // The Show event covers a dialog that is displayed without becoming active. Once the grids are
    // loaded, only activation counts; a first opening can pass here twice, and the second pass
    // refreshes just the field lists.
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Show && !m_gridsGeladen))
        Form_Activate();
    return QDialog::event(e);
}

void MaskenAllgemein::keyPressEvent(QKeyEvent* e)
{
    // Enter works like Tab here and does not reach QDialog, which would click a default button.
    // Other keys keep their usual dialog handling.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void MaskenAllgemein::Combo1_Click(int index)
{
    if (index == 3) {
        const int i = Combo1[3]->currentIndex();
        // Both "(ohne)" and an empty selection are remembered as no field.
        Label1->setText(i <= 0 ? QString() : Combo1[3]->currentText());
    } else if (index == 6) {
        const int i = Combo1[6]->currentIndex();
        // "(ohne)" inserts nothing. Any other entry goes in at the cursor and replaces selected
        // text: the field Name becomes "{Name}".
        if (i <= 0)
            return;
        const QString eintrag = Combo1[6]->currentText();
        // A line break goes in bare: the record copy turns only a bare "<crlf>" into one.
        Text1[3]->insert(eintrag == kCrlf ? eintrag : QStringLiteral("{") + eintrag + QStringLiteral("}"));
    } else if (index == 7) {
        // Loads the same file again, because bildZeigen sets the new position together with the
        // picture.
        bildZeigen(HintergrundbildDatei->text());
    }
}

void MaskenAllgemein::Command1_Click(int index)
{
    switch (index) {
    case 0:
        // hide() sets no dialog result of its own, so m_ok is what tells the two endings apart.
        // The widgets keep their contents.
        m_ok = false;
        hide();
        break;
    case 1: {
        // The name is checked first; if it is refused, the remaining input and the grids are not
        // touched and the dialog stays open.
        if (!kurznamePruefen() || !EingabenAbschliessen(this))
            return;
        // Both grids commit before either text changes: a refused row keeps the dialog open
        // with both texts as they were.
        if (!gridUebernehmen(0) || !gridUebernehmen(1))
            return;
        // Runs only after both grids have been committed, since the rows are read from the arrays.
        // Two rows give, for example, "Foto,Bild;Plan,Skizze".
        Text1[5]->setText(ReportfeldZeilen().join(QLatin1Char(';')));
        Text1[4]->setText(SeitentitelZeilen().join(QLatin1Char('|')));
        m_ok = true;
        QApplication::processEvents();
        hide();
        break;
    }
    case 2: {
        const QString sql = AbfrageGeneratorZeigen(this);
        // An empty result leaves the present source alone. setText does not emit editingFinished,
        // so the field lists have to be rebuilt explicitly.
        if (!sql.isEmpty()) {
            Text1[2]->setText(sql);
            DatenfelderLaden();
        }
        activateWindow();
        break;
    }
    case 3: {
        OpenSaveDLG dialog;
        dialog.setFileName(HintergrundbildDatei->text());
        dialog.setDialogTitle(QStringLiteral("Grafikdatei auswählen"));
        dialog.setFileNameModus(1);
        dialog.setFilter(QStringLiteral("Bilder|*.JPG;*.GIF;*.BMP;*.PNG;*.ICO;*.RLE;*.WMF;*.EMF"));
        dialog.setOwner(this);
        // A cancelled selection or an empty path keeps the previous file and its preview.
        if (dialog.Show() && !dialog.ReturnPath().isEmpty()) {
            HintergrundbildDatei->setText(dialog.ReturnPath());
            bildZeigen(dialog.ReturnPath());
        }
        activateWindow();
        break;
    }
    case 4:
        // The label is the store for the file path, so it has to be emptied along with the
        // preview; otherwise the next change of alignment would load the picture again.
        HintergrundbildDatei->clear();
        Vorschau->setPicture(QPixmap());
        break;
    default:
        break;
    }
}
