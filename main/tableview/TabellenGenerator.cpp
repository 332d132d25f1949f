/*
 * Lets the user edit a table view definition and writes it back as a structure file. DefTextTSK
 * stores the text, Form_Load spreads it over controls and grids, and ansichtAusSteuerelementen
 * collects it again for saving. Column definitions live in m_spalten, whose rows count from 1,
 * while the preview grid has one column per row counting from 0; code that adds, removes or moves
 * a row must keep both in step. m_geladen holds back reactions during loading, and m_geaendert
 * decides whether closing asks about saving.
 */
#include "TabellenGenerator.h"

#include "maskdesign/Dialoggridtasten.h"

#include "Dao.h"
#include "Meldungen.h"
#include "Oberflaeche.h"
#include "Ordner.h"
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "SchriftFarbDialoge.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "queries/frmAbfrageGenerator.h"
#include "startup/Definitionsdateien.h"
#include "startup/Fenster.h"
#include "startup/Landeseinstellungen.h"
#include "startup/Programmzustand.h"
#include "startup/Tastensimulation.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// The key codes the grids report.
constexpr int vkTab = 9, vkReturn = 13, vkEscape = 27, vkLeft = 37, vkRight = 39, vkDelete = 46, vkF4 = 115;

// Cells of a column definition row.
enum Spaltenzelle { zDatenfeld, zTitel, zSperre, zSumme, zAusrichtung, zFormat, zBreite, zZellen };

// In Farbfeld order. Entries with the top bit set name OLE system colours; Form_Load turns them
// into plain RGB with FarbeInRGB before they are shown or saved.
const quint32 kVorgabefarben[FarbfeldAnzahl] = {
    0x80000005, 0x8000000D, 0x00FFFF00, 0x80000005, 0x80000005, 0x8000000F,
    0x80000008, 0x8000000E, 0x80000008, 0x80000008, 0x80000008, 0x80000012,
};
// One set of labels for both colour groups: background slots are 0 to 5, text slots 6 to 11.
const char* const kFarbzeilen[6] = {"Allgemein", "Auswahlzeile", "Zebramuster", "Normale Zeile", "Suchzeile", "Fusszeile"};
// The check boxes Check1(0..5) and the switch each one carries.
const char* const kCheckTexte[6] = {"Zebramuster verwenden", "Suchzeile anzeigen", "Proportionale Spaltenbreiten",
                                    "Rechte Spalte expandieren", "Datenbank-Vorgaben umsetzen",
                                    "Statuszeile im Fenster anzeigen"};
// The boxes stand in a different order from the switches in the file. Loading and saving both go
// through this table, so a box and its text can be moved if this entry moves along.
const Schalter kCheckSchalter[6] = {SchalterZebramuster, SchalterSuchzeile, SchalterProportionaleSpaltenbreiten,
                                    SchalterRechteSpalteExpandieren, SchalterDatenbankVorgabenUmsetzen,
                                    SchalterFensterMitStatuszeile};

QString vorgabetext(const QString& t)
{
    // Stands in for a missing definition and has no column lines, so a new view opens with an
    // empty column list.
    return QStringLiteral("ZT-Tabelle: Standard-Tabelle ") + t + kCrLf + QStringLiteral("TabellenTitel: ") + t + kCrLf +
           QStringLiteral("Suchzeile: 1") + kCrLf + QStringLiteral("Zebramuster: 1") + kCrLf +
           QStringLiteral("VideoleisteAnzeige: 1") + kCrLf + QStringLiteral("FunktionsleisteAnzeige: 1") + kCrLf +
           QStringLiteral("SQL: SELECT * From ") + NameInKlammern(t) + kCrLf;
}

// Red sits in the lowest byte: 0x00FFFF00 gives red 0, green 255 and blue 255, which is cyan.
QColor alsQColor(quint32 rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }
// Adding 0.5 before the cut rounds positive sizes to the nearest pixel. The way back through twips
// cannot restore the lost fraction, which is why loaded sizes are remembered separately.
int pixel(float twips) { return int(twips / kTwipsProPixel + 0.5f); }
float twips(int pixel) { return float(pixel * kTwipsProPixel); }

bool leer(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().isEmpty(); }
// spaltenLaden stores a bool, but the text "1" and the number -1 count as on too.
bool alsSchalter(const QVariant& v) { return v.toBool() || v.toString() == QLatin1String("1") || v.toInt() == -1; }

QComboBox* liste(QWidget* eltern, const char* name, std::initializer_list<const char*> eintraege)
{
    auto* c = new QComboBox(eltern);
    c->setObjectName(QString::fromUtf8(name));
    for (const char* e : eintraege)
        c->addItem(QString::fromUtf8(e));
    return c;
}

void keinFehlerText(TDBGrid* g)
{
    // The grid is also the context object, so the connection ends together with the grid the
    // lambda captures.
    QObject::connect(g, &TDBGrid::Error, g, [g](int, int& antwort) {
        antwort = 0;
        g->setCol(g->Col());
    });
}
} // namespace

TabellenGenerator::TabellenGenerator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabellenGenerator"));
    setWindowTitle(QStringLiteral("Tabellen-Struktur"));
    auto* layout = new QVBoxLayout(this);
    // The four pages come first: they create the grids, the buttons from index 2 on and the input
    // fields that the rest of the constructor connects.
    m_register = new QTabWidget(this);
    m_register->addTab(allgemeinSeite(), QStringLiteral("Allgemein"));
    m_register->addTab(spaltenSeite(), QStringLiteral("Spalten"));
    m_register->addTab(farbenSeite(), QStringLiteral("Farben"));
    m_register->addTab(reportSeite(), QStringLiteral("Report"));
    layout->addWidget(m_register, 1);

    auto* unten = new QHBoxLayout;
    unten->addWidget(new QLabel(QStringLiteral("Name der Abfrage"), this));
    m_kurzName = new QLineEdit(this);
    m_kurzName->setObjectName(QStringLiteral("KurzName"));
    unten->addWidget(m_kurzName, 1);
    m_knopf[0] = new QPushButton(QString::fromUtf8("Schließen"), this);
    m_knopf[1] = new QPushButton(QStringLiteral("Speichern"), this);
    unten->addWidget(m_knopf[0]);
    unten->addWidget(m_knopf[1]);
    layout->addLayout(unten);
    for (int i = 0; i < int(m_knopf.size()); ++i) {
        // Index 4 has no button.
        if (!m_knopf[i])
            continue;
        m_knopf[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_knopf[i]->setAutoDefault(false);
        connect(m_knopf[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    gridsEinrichten();
    resize(760, 560);
    FensterAnmelden(this);

    // These signals also fire when Form_Load fills the fields, which is why it clears m_geaendert
    // at its end.
    for (QLineEdit* e : {m_fensterTitel, m_tabellenTitel, m_zwischenablage, m_reportfelder, m_dateifilter, m_kurzName})
        connect(e, &QLineEdit::textChanged, this, &TabellenGenerator::geaendert);
    // activated comes from a choice by the user and not from setCurrentIndex, so loading does not
    // trigger it.
    for (QComboBox* c : {m_bedienElemente, m_videoleiste, m_funktionsleiste})
        connect(c, &QComboBox::activated, this, &TabellenGenerator::geaendert);
    for (QDoubleSpinBox* s : {m_schriftgroesse, m_zeilenhoehe})
        connect(s, &QDoubleSpinBox::valueChanged, this, &TabellenGenerator::geaendert);
    connect(m_editiersperre, &QCheckBox::clicked, this, &TabellenGenerator::geaendert);
    for (QCheckBox* c : m_check1)
        connect(c, &QCheckBox::clicked, this, &TabellenGenerator::geaendert);
    // The record source takes effect when its editing is finished, not at every keystroke.
    connect(m_sqlText, &QLineEdit::textChanged, this, [this] {
        if (m_geladen)
            geaendert();
    });
    connect(m_sqlText, &QLineEdit::editingFinished, this, &TabellenGenerator::sqlUebernehmen);
    connect(m_videoleisteDatenfeld, &QComboBox::activated, this, [this](int index) {
        // Entry 0 is "(ohne)" and stands for no field. The name is kept in m_navigatorfeld because
        // the list may lack a field that the file names.
        m_navigatorfeld = index <= 0 ? QString() : m_videoleisteDatenfeld->itemText(index);
        geaendert();
    });
    connect(m_eingabehilfe, &QComboBox::activated, this, [this](int index) {
        if (index <= 0)
            return;
        // "<crlf>" at index 1 goes in as it stands, a field name in braces: choosing Ort inserts
        // {Ort} at the cursor.
        const QString eintrag = m_eingabehilfe->itemText(index);
        m_zwischenablage->insert(index == 1 ? eintrag : QLatin1Char('{') + eintrag + QLatin1Char('}'));
        m_zwischenablage->setFocus();
    });
}

TabellenGenerator::~TabellenGenerator()
{
    // The arrays are members and are destroyed before the child widgets, so the grids must let go
    // of them here.
    for (TDBGrid* g : m_grids)
        g->setArray(nullptr);
}

QWidget* TabellenGenerator::allgemeinSeite()
{
    auto* seite = new QWidget;
    auto* form = new QFormLayout(seite);
    m_fensterTitel = new QLineEdit(seite);
    m_fensterTitel->setObjectName(QStringLiteral("FensterTitel"));
    form->addRow(QStringLiteral("Fenstertitel"), m_fensterTitel);
    m_tabellenTitel = new QLineEdit(seite);
    m_tabellenTitel->setObjectName(QStringLiteral("TabellenTitel"));
    form->addRow(QStringLiteral("Tabellentitel"), m_tabellenTitel);
    auto* quelle = new QHBoxLayout;
    m_sqlText = new QLineEdit(seite);
    m_sqlText->setObjectName(QStringLiteral("SQLText"));
    quelle->addWidget(m_sqlText, 1);
    m_knopf[2] = new QPushButton(QStringLiteral("Festlegen"), seite);
    m_knopf[2]->setToolTip(QStringLiteral("Datenquelle festlegen"));
    quelle->addWidget(m_knopf[2]);
    form->addRow(QStringLiteral("Datenquelle (SQL)"), quelle);
    // The index is the stored meaning: 1 is "Oben", 0 is "Unten".
    m_bedienElemente = liste(seite, "BedienElemente", {"Unten", "Oben"});
    form->addRow(QStringLiteral("Bedienelemente"), m_bedienElemente);
    // The position in the list is the number in the file, 0 to 2. Reordering the entries would
    // change the meaning of existing files; the same holds for the function bar below with 0 to 3.
    m_videoleiste = liste(seite, "Videoleiste", {"Nicht anzeigen", "Voll anzeigen", "Reduziert anzeigen"});
    form->addRow(QStringLiteral("Videoleiste"), m_videoleiste);
    m_videoleisteDatenfeld = liste(seite, "VideoleisteDatenfeld", {"(ohne)"});
    form->addRow(QStringLiteral("Datenfeld der Videoleiste"), m_videoleisteDatenfeld);
    m_funktionsleiste = liste(seite, "Funktionsleiste",
                              {"Nicht anzeigen", "Voll anzeigen ohne Vor/Zurück", "Reduziert anzeigen", "Voll anzeigen mit Vor/Zurück"});
    form->addRow(QStringLiteral("Funktionsleiste"), m_funktionsleiste);
    m_editiersperre = new QCheckBox(QStringLiteral("Editiersperre"), seite);
    m_editiersperre->setObjectName(QStringLiteral("Editiersperre"));
    form->addRow(QString(), m_editiersperre);
    auto* schalter = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        m_check1[i] = new QCheckBox(QString::fromUtf8(kCheckTexte[i]), seite);
        m_check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // Two boxes per row: box 3 lands in row 1, column 1.
        schalter->addWidget(m_check1[i], i / 2, i % 2);
    }
    form->addRow(QString(), schalter);
    m_schriftgroesse = new QDoubleSpinBox(seite);
    m_schriftgroesse->setObjectName(QString::fromUtf8("Schriftgröße"));
    // 0 stands for no size of its own; the writer leaves out sizes up to 5.
    m_schriftgroesse->setRange(0, 72);
    m_schriftgroesse->setDecimals(1);
    m_schriftgroesse->setToolTip(QString::fromUtf8("Abweichende Schriftgröße in Punkten (pt)"));
    form->addRow(QString::fromUtf8("Schriftgröße"), m_schriftgroesse);
    m_zeilenhoehe = new QDoubleSpinBox(seite);
    m_zeilenhoehe->setObjectName(QString::fromUtf8("Zeilenhöhe"));
    m_zeilenhoehe->setRange(0, 15000);
    m_zeilenhoehe->setDecimals(0);
    m_zeilenhoehe->setToolTip(QString::fromUtf8("Eingabe einer Zeilenhöhe in Twips, unabhängig von der Schriftgröße"));
    form->addRow(QString::fromUtf8("Zeilenhöhe"), m_zeilenhoehe);
    auto* vorlage = new QHBoxLayout;
    m_zwischenablage = new QLineEdit(seite);
    m_zwischenablage->setObjectName(QStringLiteral("Zwischenablage"));
    vorlage->addWidget(m_zwischenablage, 1);
    // Just the fixed entries; DatenfelderLaden adds the field names of the record source.
    m_eingabehilfe = liste(seite, "Combo1_0", {"(ohne)", "<crlf>"});
    m_eingabehilfe->setToolTip(QStringLiteral("Eingabehilfe"));
    vorlage->addWidget(m_eingabehilfe);
    form->addRow(QStringLiteral("Zwischenablage"), vorlage);
    return seite;
}

QWidget* TabellenGenerator::spaltenSeite()
{
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    m_grids[0] = new TDBGrid(seite);
    m_grids[0]->setObjectName(QStringLiteral("TDBGrid1_0"));
    layout->addWidget(m_grids[0], 3);
    auto* knoepfe = new QHBoxLayout;
    m_knopf[3] = new QPushButton(QString::fromUtf8("Alle Spalten-Definitionen löschen "), seite);
    m_knopf[3]->setToolTip(QString::fromUtf8("Löscht alle vorhandenen Spalten"));
    // Takes focus by mouse click but not by Tab, so keyboard users do not land on it by accident.
    m_knopf[3]->setFocusPolicy(Qt::ClickFocus);
    m_knopf[5] = new QPushButton(QStringLiteral("Oben"), seite);
    m_knopf[5]->setToolTip(QStringLiteral("Aktuelle Spalte nach oben verschieben"));
    m_knopf[6] = new QPushButton(QStringLiteral("Unten"), seite);
    m_knopf[6]->setToolTip(QStringLiteral("Aktuelle Spalte nach unten verschieben"));
    knoepfe->addWidget(m_knopf[3]);
    knoepfe->addStretch(1);
    knoepfe->addWidget(m_knopf[5]);
    knoepfe->addWidget(m_knopf[6]);
    layout->addLayout(knoepfe);
    layout->addWidget(new QLabel(QStringLiteral("Vorschau (die Breiten der Spalten werden gespeichert):"), seite));
    m_grids[1] = new TDBGrid(seite);
    m_grids[1]->setObjectName(QStringLiteral("TDBGrid1_1"));
    m_grids[1]->setMinimumHeight(60);
    layout->addWidget(m_grids[1], 1);
    return seite;
}

QWidget* TabellenGenerator::farbenSeite()
{
    auto* seite = new QWidget;
    auto* layout = new QHBoxLayout(seite);
    for (int gruppe = 0; gruppe < 2; ++gruppe) {
        auto* box = new QGroupBox(gruppe == 0 ? QStringLiteral("Hintergrundfarben") : QStringLiteral("Textfarben"), seite);
        auto* raster = new QGridLayout(box);
        for (int zeile = 0; zeile < 6; ++zeile) {
            // Matches the Farbfeld order: group 1, row 2 gives slot 8, FarbeTextZebramuster.
            const int slot = gruppe * 6 + zeile;
            raster->addWidget(new QLabel(QString::fromUtf8(kFarbzeilen[zeile]), box), zeile, 0);
            m_farbe[slot] = new QPushButton(box);
            m_farbe[slot]->setObjectName(QStringLiteral("Farbe_%1").arg(slot));
            m_farbe[slot]->setMinimumWidth(140);
            m_farbe[slot]->setAutoDefault(false);
            raster->addWidget(m_farbe[slot], zeile, 1);
            m_standardfarbe[slot] = new QCheckBox(QStringLiteral("Standard"), box);
            m_standardfarbe[slot]->setObjectName(QStringLiteral("Standardfarbe_%1").arg(slot));
            m_standardfarbe[slot]->setToolTip(gruppe == 0 ? QString::fromUtf8("Standardfarbe für Hintergrundfarbe einstellen")
                                                          : QString::fromUtf8("Standardfarbe für Textfarbe einstellen"));
            raster->addWidget(m_standardfarbe[slot], zeile, 2);
            connect(m_farbe[slot], &QPushButton::clicked, this, [this, slot] { farbeWaehlen(slot); });
            // clicked and not toggled: farbeWaehlen clears this box with setChecked, and that must
            // not run standardfarbeUmschalten.
            connect(m_standardfarbe[slot], &QCheckBox::clicked, this, [this, slot] { standardfarbeUmschalten(slot); });
        }
        layout->addWidget(box);
    }
    return seite;
}

QWidget* TabellenGenerator::reportSeite()
{
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    auto* hinweis = new QLabel(QStringLiteral("Pro Zeile kann ein Grafikfeld und ein Name festgelegt werden. ") +
                                   QString::fromUtf8("Der Name steht im Report-Designer zur Verfügung, um die Grafik auszugeben."),
                               seite);
    hinweis->setObjectName(QStringLiteral("Mh3dLabel1_0"));
    hinweis->setWordWrap(true);
    layout->addWidget(hinweis);
    m_grids[2] = new TDBGrid(seite);
    m_grids[2]->setObjectName(QStringLiteral("TDBGrid1_2"));
    layout->addWidget(m_grids[2], 1);
    auto* filter = new QFormLayout;
    m_dateifilter = new QLineEdit(seite);
    m_dateifilter->setObjectName(QStringLiteral("TabelleReportDateiFilter"));
    filter->addRow(QStringLiteral("Dateifilter Reportdruck"), m_dateifilter);
    // Never shown: it carries the Reportfelder text between the file and the picture grid.
    // ReportfelderLaden splits it into rows, ansichtAusSteuerelementen joins them again.
    m_reportfelder = new QLineEdit(seite);
    m_reportfelder->setObjectName(QStringLiteral("Reportfelder"));
    m_reportfelder->hide();
    layout->addLayout(filter);
    return seite;
}

void TabellenGenerator::gridsEinrichten()
{
    // Bounds are given as first row, last row, first column, last column, so 1 to 0 means no rows
    // yet. The column definitions count from row 1; the picture fields start at 0 and have two
    // columns.
    m_spalten = std::make_unique<XArrayDB>(1, 0, 0, zZellen - 1);
    m_vorschau = std::make_unique<XArrayDB>(0, -1, 0, -1);
    m_bildfelder = std::make_unique<XArrayDB>(0, -1, 0, 1);

    TDBGrid* spalten = m_grids[0];
    spalten->setArray(m_spalten.get());
    const char* titel[] = {"Datenfeld", "Spaltentitel", "Editier-\r\nsperre", "Summen-\r\nspalte", "Ausrichtung", "Formatierung"};
    // Cells 0 to 5 get a column; cell 6, zBreite, is carried in the array alone. The data field is
    // the cell index as text.
    for (int i = 0; i < 6; ++i) {
        Column* c = spalten->columns().Add(i);
        c->setCaption(QString::fromUtf8(titel[i]));
        c->setDataField(QString::number(i));
    }
    spalten->columns()[zDatenfeld]->valueItems().Presentation = dbgComboBox;
    spalten->columns()[zDatenfeld]->setButton(true);
    spalten->columns()[zDatenfeld]->setWidth(2200);
    spalten->columns()[zTitel]->setWidth(2200);
    for (int i : {int(zSperre), int(zSumme)})
        spalten->columns()[i]->valueItems().Presentation = dbgCheckBox;
    // The cell holds the number, the grid shows the word: 2 appears as "Zentriert". The numbers
    // are those of the file.
    ValueItems& ausrichtung = spalten->columns()[zAusrichtung]->valueItems();
    ausrichtung.Add(0, QStringLiteral("Links"));
    ausrichtung.Add(1, QStringLiteral("Rechts"));
    ausrichtung.Add(2, QStringLiteral("Zentriert"));
    ausrichtung.Translate = true;
    ausrichtung.Presentation = dbgComboBox;
    spalten->columns()[zAusrichtung]->setButton(true);
    // Two captions contain a line break and need the second heading line.
    spalten->setHeadLines(2);
    spalten->setAllowAddNew(true);
    spalten->setAllowDelete(true);

    // The preview never gets data rows; its headings, alignments and widths are what counts.
    m_grids[1]->setArray(m_vorschau.get());
    m_grids[1]->setAllowAddNew(false);

    TDBGrid* bilder = m_grids[2];
    bilder->setArray(m_bildfelder.get());
    Column* feld = bilder->columns().Add(0);
    feld->setCaption(QStringLiteral("Grafikfeld"));
    feld->setDataField(QStringLiteral("0"));
    feld->valueItems().Presentation = dbgComboBox;
    feld->setButton(true);
    feld->setWidth(2500);
    Column* name = bilder->columns().Add(1);
    name->setCaption(QStringLiteral("Name im Report"));
    name->setDataField(QStringLiteral("1"));
    name->setWidth(2500);
    bilder->setAllowAddNew(true);
    bilder->setAllowDelete(true);

    for (TDBGrid* g : m_grids) {
        keinFehlerText(g);
        // The key code is passed by reference, so gridTaste can set it to 0 once it has dealt with
        // the key.
        connect(g, &TDBGrid::KeyDown, this, [this, g](int& taste, int shift) { gridTaste(g, taste, shift); });
        connect(g, &TDBGrid::AfterUpdate, this, &TabellenGenerator::geaendert);
        connect(g, &TDBGrid::AfterDelete, this, &TabellenGenerator::geaendert);
        connect(g, &TDBGrid::AfterInsert, this, &TabellenGenerator::geaendert);
    }
    // These run before the grid writes or deletes a row; the update handlers can refuse through
    // their cancel argument.
    connect(spalten, &TDBGrid::BeforeUpdate, this, &TabellenGenerator::spaltenzeileVorUpdate);
    connect(spalten, &TDBGrid::BeforeDelete, this, &TabellenGenerator::spaltenzeileVorLoeschen);
    connect(bilder, &TDBGrid::BeforeUpdate, this, &TabellenGenerator::bildzeileVorUpdate);
    connect(m_grids[1], &TDBGrid::ColResize, this, [this](int, bool&) {
        if (m_geladen)
            geaendert();
    });
}

// Only stores the values for Form_Load, which must run afterwards. An empty table name keeps the
// one set before.
void TabellenGenerator::DefTextTSK(const QString& tabelle, const QString& definitionstext, const QString& dateiname)
{
    m_definitionstext = definitionstext;
    m_dateiname = dateiname;
    if (!tabelle.isEmpty())
        m_tabelle = tabelle;
}

void TabellenGenerator::Form_Load()
{
    const QString icon = DateiOhneGrossKleinFinden(gGrafikPfad, QStringLiteral("Generator32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));
    if (m_definitionstext.isEmpty()) {
        // m_neu later makes the writer look for a free file name instead of replacing a file.
        m_neu = true;
        m_definitionstext = vorgabetext(m_tabelle);
    }
    setWindowTitle(QStringLiteral("Tabellen-Struktur") +
                   (m_dateiname.isEmpty() || m_neu ? QStringLiteral(" neu erstellen") : QString::fromUtf8(" ändern")));
    // Both arrays start with the defaults. kopfwerteAnzeigen overwrites m_farben where the file
    // has a colour, while m_vorgabefarben stays as it is for the "Standard" boxes.
    for (int i = 0; i < FarbfeldAnzahl; ++i)
        m_farben[i] = m_vorgabefarben[i] = FarbeInRGB(kVorgabefarben[i]);

    const Tabellenansicht a = TabellenansichtLesen(m_definitionstext, Leseprofil::Designer);
    // Comes before the loading steps below: DatenfelderLaden needs the SQL text and
    // m_navigatorfeld, ReportfelderLaden the hidden Reportfelder text.
    kopfwerteAnzeigen(a);
    m_kurzName->setText(NeuerDateiname(m_dateiname, QStringLiteral(".TSK")));
    DatenfelderLaden();
    for (QComboBox* c : {m_bedienElemente, m_funktionsleiste, m_videoleiste})
        if (c->currentIndex() < 0)
            c->setCurrentIndex(c == m_bedienElemente ? 0 : 1);
    for (int i = 0; i < FarbfeldAnzahl; ++i)
        farbeZeigen(i);
    spaltenLaden(a.Spalten);
    ReportfelderLaden();
    SchriftartenZuweisen(this);
    // Remembers the loaded source, so that leaving the SQL field unchanged does not count as a new
    // one in sqlUebernehmen.
    m_angewandtesSql = m_sqlText->text();
    // Last, because filling the controls has raised change signals; from here on changes are the
    // user's.
    m_geaendert = false;
    m_geladen = true;
}

void TabellenGenerator::kopfwerteAnzeigen(const Tabellenansicht& a)
{
    m_fensterTitel->setText(a.Titel.value_or(QString()));
    m_bedienElemente->setCurrentIndex(a.Oben.value_or(false) ? 1 : 0);
    m_tabellenTitel->setText(a.TabellenTitel.value_or(QString()));
    m_videoleiste->setCurrentIndex(a.Videoleiste.value_or(1));
    m_funktionsleiste->setCurrentIndex(a.Funktionsleiste.value_or(1));
    m_sqlText->setText(a.Sql.value_or(QString()));
    m_navigatorfeld = a.VideoleisteDatenfeld.value_or(QString());
    m_editiersperre->setChecked(a.Editiersperre.value_or(false));
    m_zwischenablage->setText(a.Zwischenablageformat.value_or(QString()));
    m_schriftgroesse->setValue(a.Schriftgroesse.value_or(0));
    m_reportfelder->setText(a.Reportfelder.value_or(QString()));
    m_zeilenhoehe->setValue(a.Zeilenhoehe.value_or(0));
    m_dateifilter->setText(a.TabelleReportDateiFilter.value_or(QString()));
    // Slots without a value in the file keep the default colour set in Form_Load.
    for (int i = 0; i < FarbfeldAnzahl; ++i)
        if (a.Farben[i])
            m_farben[i] = quint32(*a.Farben[i]);
    for (int i = 0; i < 6; ++i)
        m_check1[i]->setChecked(a.Schalter[kCheckSchalter[i]].value_or(false));

    // The view's window size and position are the designer's own.
    const std::optional<float> geometrie[4] = {a.Hoehe, a.Breite, a.Links, a.ObenKante};
    // Inside the main window the parent is the frame that has to be moved; standing alone, the
    // designer moves itself.
    QWidget* rahmen = parentWidget() ? parentWidget() : this;
    QRect r = rahmen->geometry();
    // A height or width of 0 or less leaves the current size alone.
    if (geometrie[0] && *geometrie[0] > 0)
        r.setHeight(pixel(*geometrie[0]));
    if (geometrie[1] && *geometrie[1] > 0)
        r.setWidth(pixel(*geometrie[1]));
    // A position may well be 0, so here it is enough that the file has a value.
    if (geometrie[2])
        r.moveLeft(pixel(*geometrie[2]));
    if (geometrie[3])
        r.moveTop(pixel(*geometrie[3]));
    // Never smaller than its pages need: a small stored size would squeeze the option boxes.
    setMinimumSize(minimumSizeHint());
    r.setSize(r.size().expandedTo(rahmen->minimumSizeHint()));
    rahmen->setGeometry(r);
    // Keeps the twips as read and the geometry they led to. If the window is still the same when
    // saving, the values go back unchanged, without pixel rounding or the enlargement to the
    // minimum size.
    for (int i = 0; i < 4; ++i)
        m_geladeneGeometrie[i] = geometrie[i];
    m_geometrieNachLaden = rahmen->geometry();
}

void TabellenGenerator::vorschauspalteSetzen(int spalte, const QString& titel, int ausrichtung, double breite)
{
    Column* c = m_grids[1]->columns()[spalte];
    if (!c)
        return;
    c->setCaption(titel);
    c->setAlignment(ausrichtung);
    // Callers pass 0 to change title and alignment without losing a width the user has dragged.
    if (breite > 0)
        c->setWidth(breite);
}

void TabellenGenerator::spaltenLaden(const QList<TabellenSpalte>& spalten)
{
    // Empties the definitions before refilling, keeping the seven cells per row and the numbering
    // from 1.
    m_spalten->ReDim(1, 0, 0, zZellen - 1);
    m_grids[1]->columns().Clear();
    int k = 0;
    for (const TabellenSpalte& s : spalten) {
        ++k;
        const int zeile = m_spalten->AppendRow();
        m_spalten->setValue(zeile, zDatenfeld, s.Datenfeld);
        m_spalten->setValue(zeile, zTitel, s.Spaltentitel);
        m_spalten->setValue(zeile, zSperre, s.Editiersperre);
        m_spalten->setValue(zeile, zSumme, s.Summenspalte);
        m_spalten->setValue(zeile, zAusrichtung, int(s.Ausrichtung));
        m_spalten->setValue(zeile, zFormat, s.Formatierung);
        m_spalten->setValue(zeile, zBreite, double(s.Breite));
        Column* c = m_grids[1]->columns().Add(k - 1);
        // Each preview column points to the array column of its own index, so row 1 of the
        // definitions belongs to preview column 0.
        c->setDataField(QString::number(k - 1));
        c->setVisible(true);
        vorschauspalteSetzen(k - 1, s.Spaltentitel.isEmpty() ? s.Datenfeld : s.Spaltentitel, s.Ausrichtung, s.Breite);
    }
    // Three columns give the bounds 0 to 2; with none, 0 to -1 is an empty array.
    m_vorschau->ReDim(0, -1, 0, k - 1);
    m_grids[0]->ReBind();
    m_grids[1]->ReBind();
    spaltenZellenVerbergen();
}

// The width read from the file (cell 6) is kept in the array but not shown.
void TabellenGenerator::spaltenZellenVerbergen()
{
    // Called after each ReBind of the definition grid in this class, to hide any column from
    // zBreite on. Without such a column the loop does nothing.
    Columns& spalten = m_grids[0]->columns();
    for (int i = zBreite; i < spalten.Count(); ++i)
        spalten[i]->setVisible(false);
}

void TabellenGenerator::DatenfelderLaden()
{
    ValueItems& datenfelder = m_grids[0]->columns()[zDatenfeld]->valueItems();
    ValueItems& bildfelder = m_grids[2]->columns()[0]->valueItems();
    // Runs again for each new record source, so the lists are emptied before the fields are added.
    datenfelder.Clear();
    bildfelder.Clear();
    m_eingabehilfe->clear();
    m_eingabehilfe->addItems({QStringLiteral("(ohne)"), QStringLiteral("<crlf>")});
    m_eingabehilfe->setCurrentIndex(0);
    m_videoleisteDatenfeld->clear();
    m_videoleisteDatenfeld->addItem(QStringLiteral("(ohne)"));
    const QString sql = m_sqlText->text().trimmed();
    if (!sql.isEmpty() && gDatenbank) {
        try {
            // Only the fields are wanted: a forward-only recordset fetches nothing until it is read.
            dao::RecordsetPtr rs = gDatenbank->OpenRecordset(sql, dao::dbOpenForwardOnly);
            for (const auto& f : rs->GetFields()) {
                const QString name = f->Name();
                // Binary fields are offered in the picture grid alone. Memo fields can be a column
                // or part of the template, but not the field of the video bar.
                if (f->Type() == dao::dbLongBinary) {
                    bildfelder.Add(name, name);
                    continue;
                }
                datenfelder.Add(name, name);
                m_eingabehilfe->addItem(name);
                if (f->Type() != dao::dbMemo)
                    m_videoleisteDatenfeld->addItem(name);
            }
            rs->Close();
        } catch (const DaoError&) {
            // A source that cannot be opened leaves only the fixed entries.
        }
    }
    // The drop-down grows with the video bar list, which includes "(ohne)", but stays between 1
    // and 20 lines: 30 entries still give 20.
    datenfelder.MaxComboItems = std::clamp(m_videoleisteDatenfeld->count(), 1, 20);
    // findText returns -1 for a field the source lacks, and the list then shows "(ohne)".
    // m_navigatorfeld keeps the name, so saving does not lose it unless the user picks another
    // entry.
    const int stelle = m_navigatorfeld.isEmpty() ? 0 : m_videoleisteDatenfeld->findText(m_navigatorfeld);
    m_videoleisteDatenfeld->setCurrentIndex(std::max(0, stelle));
}

void TabellenGenerator::ReportfelderLaden()
{
    m_bildfelder->ReDim(0, -1, 0, 1);
    const QString text = m_reportfelder->text();
    if (!text.isEmpty()) {
        // "Foto,Bild1;Logo,Bild2" gives two rows, Foto with Bild1 and Logo with Bild2. Both splits
        // are read from index 1, as in the column lines.
        QStringList paare(1);
        TextZerlegen(text, QStringLiteral(";"), paare);
        for (int i = 1; i < paare.size(); ++i) {
            QStringList teile(1);
            TextZerlegen(paare[i], QStringLiteral(","), teile);
            const int zeile = m_bildfelder->AppendRow();
            // value() returns an empty text for a missing part, so a pair without a comma still
            // makes a row with an empty name.
            m_bildfelder->setValue(zeile, 0, teile.value(1));
            m_bildfelder->setValue(zeile, 1, teile.value(2));
        }
    }
    m_grids[2]->ReBind();
}

void TabellenGenerator::SpaltendefinitionenLoeschen()
{
    // Definitions, preview columns and preview array are emptied together; leaving one filled
    // would break the match of row k to preview column k - 1.
    m_spalten->ReDim(1, 0, 0, zZellen - 1);
    m_vorschau->ReDim(0, -1, 0, -1);
    m_grids[0]->ReBind();
    spaltenZellenVerbergen();
    m_grids[1]->columns().Clear();
    m_grids[1]->ReBind();
    geaendert();
}

// A new record source: the field lists follow it; existing column definitions go only when
// the user says so (they may well fit the new source).
void TabellenGenerator::sqlUebernehmen()
{
    // editingFinished also comes when the field merely loses focus, so an unchanged text is passed
    // over.
    if (!m_geladen || m_sqlText->text() == m_angewandtesSql)
        return;
    // Set before the question below: the message box takes the focus, and a second editingFinished
    // must then find the text already applied.
    m_angewandtesSql = m_sqlText->text();
    geaendert();
    DatenfelderLaden();
    if (m_spalten->Count(1) > 0 &&
        MsgBox(QString::fromUtf8("Spalten-Definitionen löschen?"), vbYesNo | vbQuestion, gAnwendungsTitel) == vbYes)
        SpaltendefinitionenLoeschen();
}

// The width of view column k: the one read from the file while its preview column keeps the
// pixel width it was given from it (the preview measures in whole pixels), else the preview's.
double TabellenGenerator::breiteVon(int k) const
{
    const double gelesen = m_spalten->Value(k, zBreite).toDouble();
    Column* vorschau = m_grids[1]->columns()[k - 1];
    if (!vorschau)
        return gelesen;
    const double gezeigt = vorschau->Width();
    // Say a pixel is 15 twips and the file says 1000: pixel() gives 67, the preview shows 67
    // pixels too, and 1000 is returned rather than 1005. Dragged to 80 pixels, the preview no
    // longer matches and its own 1200 is returned.
    if (gelesen > 0 && std::lround(gezeigt / kTwipsProPixel) == pixel(float(gelesen)))
        return gelesen;
    return gezeigt;
}

void TabellenGenerator::spalteVerschieben(int richtung)
{
    TDBGrid* g = m_grids[0];
    g->selBookmarks().Clear();
    // A pending edit has to reach the array before rows are swapped; if spaltenzeileVorUpdate
    // refuses it, nothing moves.
    if (g->DataChanged() && !g->Update())
        return;
    const QVariant lesezeichen = g->Bookmark();
    if (lesezeichen.isNull())
        return;
    const int r = lesezeichen.toInt();
    const int ziel = r + richtung;
    // The first row cannot go up nor the last one down. Row 3 with richtung -1 goes to row 2.
    if (ziel < 1 || ziel > m_spalten->UpperBound(1))
        return;
    // Brings the widths of all rows up to date first. The preview columns stay in place and are
    // set again from the array below, so a width dragged by the user would otherwise be lost or
    // end up at the other column.
    for (int k = 1; k <= m_spalten->UpperBound(1); ++k)
        m_spalten->setValue(k, zBreite, breiteVon(k));
    // Swaps all seven cells, so the hidden width travels with its column.
    for (int z = 0; z < zZellen; ++z) {
        const QVariant v = m_spalten->Value(r, z);
        m_spalten->setValue(r, z, m_spalten->Value(ziel, z));
        m_spalten->setValue(ziel, z, v);
    }
    g->ReBind();
    spaltenZellenVerbergen();
    // The current row follows the moved definition, so pressing the button again moves the same
    // one further.
    g->setBookmark(ziel);
    // Puts title, alignment and width of each row on the preview column one below its number,
    // since two of them have changed places.
    for (int k = 1; k <= m_spalten->UpperBound(1); ++k) {
        const QString titel = m_spalten->Value(k, zTitel).toString();
        vorschauspalteSetzen(k - 1, titel.isEmpty() ? m_spalten->Value(k, zDatenfeld).toString() : titel,
                             m_spalten->Value(k, zAusrichtung).toInt(), m_spalten->Value(k, zBreite).toDouble());
    }
    m_grids[1]->Refresh();
    geaendert();
}

void TabellenGenerator::spaltenzeileVorUpdate(bool& cancel)
{
    TDBGrid* g = m_grids[0];
    Column* feld = g->columns()[zDatenfeld];
    // A column without a data field is refused, and the cursor returns to the cell concerned.
    if (leer(feld->Value())) {
        MsgBox(QString::fromUtf8("Eine Leereingabe ist nicht zulässig!\r\rBitte ergänzen Sie die Eingabe!"), vbOKOnly, gAnwendungsTitel);
        cancel = true;
        g->setFocus();
        g->setCol(zDatenfeld);
        return;
    }
    // A ";" would split the column's line in the file.
    for (int i : {int(zDatenfeld), int(zTitel), int(zFormat)}) {
        if (g->columns()[i]->Text().contains(QLatin1Char(';'))) {
            MsgBox(QString::fromUtf8("Das Zeichen \";\" ist in dieser Eingabe nicht zulässig!\r\rBitte ändern Sie die Eingabe!"),
                   vbOKOnly, gAnwendungsTitel);
            cancel = true;
            g->setFocus();
            g->setCol(i);
            return;
        }
    }
    const QString titel = g->columns()[zTitel]->Text().isEmpty() ? feld->Text() : g->columns()[zTitel]->Text();
    const int ausrichtung = g->columns()[zAusrichtung]->Value().toInt();
    // Not a new row: the bookmark is the row number, so row 4 updates preview column 3. Width 0
    // leaves the preview's width as it is.
    if (g->AddNewMode() == 0) {
        vorschauspalteSetzen(g->Bookmark().toInt() - 1, titel, ausrichtung, 0);
    } else {
        // A new row goes to the end of the preview: with three columns there, k is 3 and the array
        // is widened to the bounds 0 to 3 before the column is bound to it.
        const int k = m_grids[1]->columns().Count();
        m_vorschau->ReDim(0, -1, 0, k);
        Column* c = m_grids[1]->columns().Add(k);
        c->setDataField(QString::number(k));
        c->setVisible(true);
        vorschauspalteSetzen(k, titel, ausrichtung, 0);
        m_grids[1]->ReBind();
    }
}

void TabellenGenerator::bildzeileVorUpdate(bool& cancel)
{
    TDBGrid* g = m_grids[2];
    // "," and ";" separate the parts and pairs of the Reportfelder text, so neither cell may
    // contain them. The name may stay empty, the picture field may not.
    const QString feld = g->columns()[0]->Text(), name = g->columns()[1]->Text();
    QString meldung;
    if (feld.isEmpty())
        meldung = QStringLiteral("Die Auswahl des Grafikfeldes fehlt noch!\r\rBitte ergänzen Sie die Eingabe!");
    else if (feld.contains(QLatin1Char(',')) || feld.contains(QLatin1Char(';')) || name.contains(QLatin1Char(',')) ||
             name.contains(QLatin1Char(';')))
        meldung = QString::fromUtf8("Die Zeichen \",\" und \";\" sind in dieser Eingabe nicht zulässig!\r\rBitte ändern Sie die Eingabe!");
    if (meldung.isEmpty())
        return;
    MsgBox(meldung, vbOKOnly, gAnwendungsTitel);
    cancel = true;
    g->setFocus();
    g->setCol(0);
}

void TabellenGenerator::spaltenzeileVorLoeschen(bool&)
{
    // Runs before the deletion, while the bookmark still names the row that is about to go;
    // afterwards the number would belong to another row.
    const QVariant lesezeichen = m_grids[0]->Bookmark();
    if (lesezeichen.isNull())
        return;
    const int k = lesezeichen.toInt() - 1;
    if (k < 0 || k >= m_grids[1]->columns().Count())
        return;
    m_grids[1]->columns().Remove(k);
    // The columns behind the removed one move up and need new data fields: with four columns and
    // index 1 removed, the former 2 and 3 become 1 and 2. After that the array can shrink by one
    // column.
    for (int i = k; i < m_grids[1]->columns().Count(); ++i)
        m_grids[1]->columns()[i]->setDataField(QString::number(i));
    m_vorschau->ReDim(0, -1, 0, m_grids[1]->columns().Count() - 1);
    m_grids[1]->ReBind();
}

void TabellenGenerator::farbeZeigen(int slot)
{
    QPushButton* p = m_farbe[slot];
    const QColor farbe = alsQColor(m_farben[slot]);
    // The text on the button switches between white and black at half lightness, so it stays
    // readable on the chosen colour.
    p->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                         .arg(farbe.name(), farbe.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}

void TabellenGenerator::farbeWaehlen(int slot)
{
    ColorViewDLG dialog;
    dialog.Owner(this);
    dialog.ExView(true);
    dialog.Color(m_farben[slot]);
    // When the dialog returns false, colour, box and change flag stay as they were.
    if (dialog.Show()) {
        m_farben[slot] = dialog.Color();
        farbeZeigen(slot);
        m_farbe[slot]->setText(QStringLiteral("Benutzerdefiniert"));
        m_standardfarbe[slot]->setChecked(false);
        geaendert();
    }
    m_farbe[slot]->setFocus();
}

void TabellenGenerator::standardfarbeUmschalten(int slot)
{
    const bool standard = m_standardfarbe[slot]->isChecked();
    if (standard) {
        m_farben[slot] = m_vorgabefarben[slot];
        farbeZeigen(slot);
    }
    // With the box ticked the colour button is locked. Clearing it unlocks the button, but the
    // default colour stays until another one is picked.
    m_farbe[slot]->setEnabled(!standard);
    m_farbe[slot]->setText(standard ? QStringLiteral("Standard") : QString());
    geaendert();
}

Tabellenansicht TabellenGenerator::ansichtAusSteuerelementen()
{
    Tabellenansicht a;
    a.Titel = m_fensterTitel->text();
    a.Oben = m_bedienElemente->currentIndex() == 1;
    a.TabellenTitel = m_tabellenTitel->text();
    // A list without a selection reports -1, which the file must not contain.
    a.Videoleiste = std::max(0, m_videoleiste->currentIndex());
    a.Funktionsleiste = std::max(0, m_funktionsleiste->currentIndex());
    a.Sql = m_sqlText->text();
    QWidget* rahmen = parentWidget() ? parentWidget() : this;
    const QRect r = rahmen->geometry();
    // The window was neither moved nor resized since loading, so the twips from the file are used.
    // A value the file lacked is worked out from the current geometry.
    if (r == m_geometrieNachLaden) {
        a.Hoehe = m_geladeneGeometrie[0].value_or(twips(r.height()));
        a.Breite = m_geladeneGeometrie[1].value_or(twips(r.width()));
        a.Links = m_geladeneGeometrie[2].value_or(twips(r.left()));
        a.ObenKante = m_geladeneGeometrie[3].value_or(twips(r.top()));
    } else {
        a.Hoehe = twips(r.height());
        a.Breite = twips(r.width());
        a.Links = twips(r.left());
        a.ObenKante = twips(r.top());
    }
    // Taken from the member and not from the list, which shows "(ohne)" for a field the current
    // source lacks.
    a.VideoleisteDatenfeld = m_navigatorfeld;
    a.Editiersperre = m_editiersperre->isChecked();
    a.Zwischenablageformat = m_zwischenablage->text();
    a.Schriftgroesse = float(m_schriftgroesse->value());
    QStringList paare;
    // Rebuilds the "field,name;field,name" text from the grid rows; an empty array runs through no
    // row and leaves an empty text.
    for (int z = m_bildfelder->LowerBound(1); z <= m_bildfelder->UpperBound(1); ++z)
        paare.append(m_bildfelder->Value(z, 0).toString() + QLatin1Char(',') + m_bildfelder->Value(z, 1).toString().trimmed());
    m_reportfelder->setText(paare.join(QLatin1Char(';')));
    a.Reportfelder = m_reportfelder->text();
    a.Zeilenhoehe = float(m_zeilenhoehe->value());
    a.TabelleReportDateiFilter = m_dateifilter->text();
    // All twelve slots are saved, defaults included, as the RGB values worked out in Form_Load.
    for (int i = 0; i < FarbfeldAnzahl; ++i)
        a.Farben[i] = qint32(m_farben[i]);
    for (int i = 0; i < 6; ++i)
        a.Schalter[kCheckSchalter[i]] = m_check1[i]->isChecked();
    // Definition rows count from 1, and breiteVon takes the same number and finds the preview
    // column itself.
    for (int k = 1; k <= m_spalten->UpperBound(1); ++k) {
        TabellenSpalte s;
        s.Datenfeld = m_spalten->Value(k, zDatenfeld).toString();
        s.Spaltentitel = m_spalten->Value(k, zTitel).toString();
        s.Editiersperre = alsSchalter(m_spalten->Value(k, zSperre));
        s.Summenspalte = alsSchalter(m_spalten->Value(k, zSumme));
        s.Ausrichtung = qint16(m_spalten->Value(k, zAusrichtung).toInt());
        s.Formatierung = m_spalten->Value(k, zFormat).toString();
        s.Breite = float(breiteVon(k));
        a.Spalten.append(s);
    }
    return a;
}

bool TabellenGenerator::StrukturdateiSchreiben()
{
    // Writes open edits into the arrays first, since the view is read from there. If a row is
    // refused, the save stops and the handler has already shown its message.
    for (TDBGrid* g : m_grids)
        if (g->DataChanged() && !g->Update())
            return false;
    // The leading :: calls the free function that writes the file, not this method of the same
    // name.
    const QString pfad = ::StrukturdateiSchreiben(ansichtAusSteuerelementen(), m_kurzName->text(), m_neu);
    m_definitionstext.clear();
    if (pfad.isEmpty())
        return false;
    m_geschriebeneDatei = pfad;
    // Cleared after a successful write, so closing right afterwards does not ask about saving
    // again.
    m_geaendert = false;
    return true;
}

void TabellenGenerator::Command1_Click(int index)
{
    // Inside the main window the surrounding sub-window is closed, otherwise the widget itself.
    // Both ways lead to closeEvent with its question about unsaved changes.
    auto schliessen = [this] {
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()))
            rahmen->close();
        else
            close();
    };
    switch (index) {
    case 0:
        schliessen();
        break;
    case 1:
        // A failed write keeps the window open with the user's work; its message said why.
        if (StrukturdateiSchreiben())
            schliessen();
        break;
    case 2: {
        const QString sql = AbfrageGeneratorZeigen(this);
        // An empty text keeps the present source.
        if (!sql.isEmpty()) {
            m_sqlText->setText(sql);
            // setText does not raise editingFinished, so the new source is applied by a direct
            // call.
            sqlUebernehmen();
        }
        activateWindow();
        break;
    }
    case 3:
        // Every definition goes at once, so only after a question.
        if (m_spalten->Count(1) > 0 &&
            MsgBox(QString::fromUtf8("Sollen wirklich alle Spalten-Definitionen gelöscht werden?"), vbYesNo | vbQuestion | vbDefaultButton2,
                   gAnwendungsTitel) == vbYes)
            SpaltendefinitionenLoeschen();
        break;
    case 5:
        spalteVerschieben(-1);
        break;
    case 6:
        spalteVerschieben(1);
        break;
    default:
        break;
    }
}

void TabellenGenerator::gridTaste(TDBGrid* g, int& taste, int shift)
{
    Column* spalte = g->columns()[g->Col()];
    // Left or Right on a filled cell that is not being edited opens it instead of changing cells.
    // The cursor goes to the start for Left and to the end for Right: behind the fifth character
    // of "Kunde".
    if ((taste == vkLeft || taste == vkRight) && !g->EditActive() && spalte && !spalte->Text().isEmpty()) {
        g->setEditActive(true);
        g->setSelLength(0);
        g->setSelStart(taste == vkLeft ? 0 : int(spalte->Text().size()));
        taste = 0;
    } else if (taste == vkReturn || taste == vkTab) {
        // 5 and 1 are the indexes of the last visible columns in the definition and picture grids.
        DialoggridTaste(g, g == m_grids[0] ? 5 : g == m_grids[2] ? 1 : 0, false, taste, shift);
    } else if (taste == vkF4 && spalte && spalte->Button()) {
        // Alt and Down in SendKeys notation, the usual key for opening a drop-down list; it
        // applies to columns with a button.
        TastenSenden(QStringLiteral("%{Down}"));
        taste = 0;
    } else if (taste == vkEscape && !g->DataChanged()) {
        // Closes the designer only when the grid has no change pending; otherwise the key is left
        // to the grid.
        taste = 0;
        Command1_Click(0);
    } else if (taste == vkDelete && shift != 0 && g->AddNewMode() == 0 && g->AllowDelete()) {
        // Delete with a modifier key removes the current row, except on the new-entry row or in a
        // grid that forbids deleting. Rows marked earlier are unmarked first.
        g->selBookmarks().Clear();
        if (!g->Bookmark().isNull())
            g->DeleteSelected();
        taste = 0;
    }
}

void TabellenGenerator::keyPressEvent(QKeyEvent* e)
{
    QWidget* fokus = QApplication::focusWidget();
    bool imGrid = false;
    // Checks whether the focus lies in a grid or in one of its child editors. There gridTaste
    // handles Escape and Enter, and acting here as well would answer one key twice.
    for (TDBGrid* g : m_grids)
        imGrid = imGrid || (fokus && (fokus == g || g->isAncestorOf(fokus)));
    if (e->key() == Qt::Key_Escape && !imGrid) {
        Command1_Click(0);
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !imGrid) {
        // Outside the grids Enter moves on to the next field like Tab.
        TabTasteSenden();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TabellenGenerator::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F11) {
        FensterAktivieren(this);
        return;
    }
    QWidget::keyReleaseEvent(e);
}

// False keeps the window open: Cancel, or a write asked for by Yes that failed.
bool TabellenGenerator::Form_QueryUnload()
{
    // Without changes there is no question.
    if (!m_geaendert)
        return true;
    const int antwort = MsgBox(QString::fromUtf8("Möchten Sie die Änderungen in der Strukturdatei speichern?"),
                               vbYesNoCancel | vbQuestion | vbDefaultButton1, gAnwendungsTitel);
    if (antwort == vbCancel)
        return false;
    // On Yes the result of the write decides, so a failed save does not lose the user's work.
    if (antwort == vbYes)
        return StrukturdateiSchreiben();
    return true;
}

void TabellenGenerator::closeEvent(QCloseEvent* e)
{
    // Once unloading has been agreed, a further close event passes without a second question or
    // list refresh.
    if (!m_entladen) {
        if (!Form_QueryUnload()) {
            e->ignore();
            return;
        }
        m_entladen = true;
        // The central window may not exist; if it does, its lists are refreshed after the designer
        // has done its work, whether or not a file was written.
        if (frmZentrale* zentrale = frmZentrale::Instanz())
            zentrale->ListenRefresh();
    }
    e->accept();
}

TabellenGenerator* TabellenGeneratorOeffnen(const QString& tabelle, const QString& text, const QString& pfad)
{
    auto* generator = new TabellenGenerator;
    generator->DefTextTSK(tabelle, text, pfad);
    // The window is shown before Form_Load because the stored geometry is applied to the parent
    // widget, which must be the frame by then. Without a main window the designer stands alone and
    // positions itself.
    if (frmMain* haupt = frmMain::Instanz())
        haupt->KindfensterZeigen(generator);
    else
        generator->show();
    generator->Form_Load();
    return generator;
}
