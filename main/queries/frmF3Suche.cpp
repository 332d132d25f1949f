/*
 * Runs the search dialog from a caller's state and back again. Ausfuehren hands the state to
 * F3RecSet and runs the dialog; the first show fills the three pages from it, and OK turns the
 * current page into a condition. The pages share one result: m_suchArt for the kind, m_bedingung
 * for the condition, m_eingabe for the raw inputs and m_aktion for whether the caller takes any of
 * it. F3RecSet has to come before the show, because the fields, grid rows and texts are loaded
 * just once. The recordset is kept by pointer, so it must outlive the dialog.
 */
#include "frmF3Suche.h"

#include "Abfragetexte.h"
#include "Suchtexte.h"

#include "C1Tab.h"
#include "Dao.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "TDBGrid.h"
#include "VbFormat.h"
#include "XArrayDB.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// First entry of the field and the query list. It sits at index 0, so a test for "index <= 0"
// covers both this entry and an empty list.
const QString kOhne = QStringLiteral("(ohne)");
// The role under which QComboBox::addItem stores its user data by default; Form_Load puts the
// field type there and bedingungHinzufuegen reads it back.
constexpr int kTypRolle = Qt::UserRole;
// Compared with Field::Type(): long binary fields are left out of the searches, and date fields
// get their from-to input rewritten.
constexpr int kLongBinary = 11, kDate = 8;
// Columns of the from-to table.
constexpr int spFeld = 0, spVon = 1, spBis = 2, spTyp = 3;
// Upper limit for the value list of one field, so that a large table does not fill the drop-down
// without end. Null values are skipped and do not count.
constexpr int kHoechstensWerte = 5000;

// The value box fills its list when it first drops down.
class WerteCombo : public QComboBox {
public:
    std::function<void()> vorDemAufklappen;
    void showPopup() override
    {
        // The list has to be filled before the base class opens the popup, which shows the items
        // present at that moment. Without a function set, the box behaves as a plain combo box.
        if (vorDemAufklappen)
            vorDemAufklappen();
        QComboBox::showPopup();
    }
};

// Puts a label above a control in a new widget. The layout makes both children of that widget,
// which itself has no parent until the caller adds it to a layout.
QWidget* beschriftet(const QString& text, QWidget* steuerelement)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text);
    label->setBuddy(steuerelement);
    l->addWidget(label);
    l->addWidget(steuerelement, 1);
    return w;
}

// The condition builder brackets names that hold a blank; others that are no plain names are
// bracketed here.
QString builderName(const QString& name)
{
    // A name such as "Bestell Nr" goes on unchanged, since brackets added here would come on top
    // of the builder's own.
    return name.contains(QLatin1Char(' ')) ? name : SuchnameKlammern(name);
}

} // namespace

// Builds the whole window, still without data. The three page functions create m_grid, m_selText,
// the selection boxes and button 3, so they must run before the later lines that use these
// pointers.
frmF3Suche::frmF3Suche(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmF3Suche"));
    setWindowTitle(QStringLiteral("Datensuche"));
    setModal(true);
    const QString icon = DateiOhneGrossKleinFinden(gGrafikPfad, QStringLiteral("Suchen32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    auto* layout = new QVBoxLayout(this);
    m_seiten = new C1Tab;
    m_seiten->setObjectName(QStringLiteral("VSIndexTab1"));
    m_seiten->setToolTip(QStringLiteral("Auswahl der Suchform"));
    m_seiten->setCaption(QStringLiteral("&1-Volltextsuche|&2-Von/Bis-Suche|&3-Selektionssuche"));
    // The order of these calls must match the captions and the search kinds: page index 0, 1, 2
    // stands for kind 1, 2, 3 in Form_Activate and commask_Click.
    m_seiten->SetParent(volltextSeite());
    m_seiten->SetParent(vonBisSeite());
    m_seiten->SetParent(selektionSeite());
    layout->addWidget(m_seiten, 1);

    auto* knoepfe = new QHBoxLayout;
    const char* texte[] = {"Abbruch", "OK (F9)", "Suche &ausschalten"};
    const char* tips[] = {"Ohne Änderung zurück", "Suche durchführen", "Suche ausschalten"};
    knoepfe->addStretch(1);
    // The index is the button's meaning in commask_Click, the order of this list is its place from
    // left to right: "ausschalten", "Abbruch", "OK".
    for (int i : {2, 0, 1}) {
        m_knoepfe[i] = new QPushButton(QString::fromUtf8(texte[i]));
        m_knoepfe[i]->setObjectName(QStringLiteral("commask_%1").arg(i));
        m_knoepfe[i]->setProperty("hilfetext", QString::fromUtf8(tips[i]));
        knoepfe->addWidget(m_knoepfe[i]);
    }
    layout->addLayout(knoepfe);
    m_statusbar = new QLabel;
    m_statusbar->setObjectName(QStringLiteral("Statusbar"));
    m_statusbar->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_statusbar);
    for (int i = 0; i < 4; ++i) {
        // In a QDialog, push buttons are auto-default, so Enter in a line edit would press one of
        // them. Switched off, Enter in a search field does not close the dialog. The loop includes
        // button 3, which selektionSeite made.
        m_knoepfe[i]->setAutoDefault(false);
        connect(m_knoepfe[i], &QPushButton::clicked, this, [this, i] { commask_Click(i); });
    }

    m_seiten->setProperty("hilfetext", QStringLiteral("Suchart einstellen"));
    m_grid->setProperty("hilfetext", QStringLiteral("Suchangaben in Von/Bis-Form eingeben"));
    m_selText->setProperty("hilfetext", QStringLiteral("Selektionsangabe direkt bearbeiten"));
    m_suchfeld->setProperty("hilfetext", QStringLiteral("Suchfeld auswählen"));
    m_suchoperator->setProperty("hilfetext", QStringLiteral("Suchoperator auswählen"));
    m_suchtext->setProperty("hilfetext", QStringLiteral("Suchbegriff für das gewählte Feld eingeben"));
    resize(620, 420);
}

// Undoes what Form_Load and vonBisSeite set up.
frmF3Suche::~frmF3Suche()
{
    // A dialog that was never shown did not run the matching call with false in Form_Load, so it
    // skips this one too.
    if (m_geladen)
        FensterPosition(this, true);
    // The grid is a child widget and is destroyed after this body, by the base class. It has to
    // let go of the array first, or it would hold a pointer to a deleted one.
    m_grid->setArray(nullptr);
    delete m_tabelle;
}

QWidget* frmF3Suche::volltextSeite()
{
    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);
    m_text1 = new QLineEdit;
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setToolTip(QStringLiteral("Volltext-Suchbegriff"));
    l->addWidget(beschriftet(QStringLiteral("Suchtext"), m_text1));
    auto* erklaerung = new QLabel;
    erklaerung->setObjectName(QStringLiteral("Mh3dLabel1"));
    erklaerung->setWordWrap(true);
    erklaerung->setText(QStringLiteral(
        "Der Such-Text wird auf alle Textfelder in Form einer Volltextsuche in eine Suchanfrage umgesetzt. Die "
        "Groß-/Kleinschreibung ist hierbei ohne Bedeutung. Der Such-Text kann zudem an jeder beliebigen Stelle enthalten sein."));
    l->addWidget(erklaerung);
    l->addStretch(1);
    return seite;
}

QWidget* frmF3Suche::vonBisSeite()
{
    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);
    m_grid = new TDBGrid;
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    // Rows 0 to -1 mean an empty table; columns 0 to 3 are the sp constants. The array has no
    // parent, so the destructor deletes it.
    m_tabelle = new XArrayDB(0, -1, 0, 3);
    m_grid->setArray(m_tabelle);
    // The dialog's own four columns in place of those the grid made for the array.
    m_grid->columns().Clear();
    const char* ueberschriften[] = {"Feldname", "Von", "Bis", "FeldType"};
    for (int i = 0; i < 4; ++i) {
        Column* c = m_grid->columns().Add(i);
        c->setCaption(QString::fromUtf8(ueberschriften[i]));
        // The data field is the array column's number as text, which ties grid column i to array
        // column i. Field name and type are locked; the user edits just Von and Bis.
        c->setDataField(QString::number(i));
        c->setLocked(i == spFeld || i == spTyp);
    }
    m_grid->columns()[spTyp]->setVisible(false);
    m_grid->setAllowAddNew(false);
    m_grid->setAllowDelete(false);
    m_grid->setAllowUpdate(true);
    m_grid->setExtendRightColumn(true);
    // The handler may rewrite the cell's text but leaves the cancel flag alone, so it does not
    // reject an input. Wrong values are reported on OK, in okVonBis.
    connect(m_grid, &TDBGrid::BeforeColUpdate, this, [this](int spalte, const QVariant&, bool&) { TDBGrid1_BeforeColUpdate(spalte); });
    l->addWidget(m_grid, 1);
    return seite;
}

QWidget* frmF3Suche::selektionSeite()
{
    auto* seite = new QWidget;
    auto* l = new QGridLayout(seite);
    m_suchfeld = new QComboBox;
    m_suchfeld->setObjectName(QStringLiteral("Suchfeld"));
    m_suchfeld->setToolTip(QStringLiteral("Suchfeld auswählen"));
    m_suchoperator = new QComboBox;
    m_suchoperator->setObjectName(QStringLiteral("Suchoperator"));
    m_suchoperator->setToolTip(QStringLiteral("Suchoperator auswählen"));
    m_suchoperator->addItems(Suchoperatoren());
    auto* werte = new WerteCombo;
    werte->vorDemAufklappen = [this] { Suchtext_DropDown(); };
    m_suchtext = werte;
    m_suchtext->setObjectName(QStringLiteral("Suchtext"));
    m_suchtext->setToolTip(QStringLiteral("Suchbegriff eingeben"));
    m_suchtext->setEditable(true);
    // Typed text must not become a list item: Suchtext_DropDown takes a list with items as already
    // loaded and would then not read the field's values.
    m_suchtext->setInsertPolicy(QComboBox::NoInsert);
    l->addWidget(beschriftet(QStringLiteral("Suchfeld"), m_suchfeld), 0, 0);
    l->addWidget(beschriftet(QStringLiteral("Operator"), m_suchoperator), 0, 1);
    l->addWidget(beschriftet(QStringLiteral("Suchwert"), m_suchtext), 0, 2);
    l->setColumnStretch(0, 2);
    l->setColumnStretch(2, 2);

    auto* verknuepfung = new QHBoxLayout;
    // Both buttons get the page as parent, so Qt lets just one of them be checked. It is enough to
    // ask the second one later.
    m_suchkombination[0] = new QRadioButton(QStringLiteral("Und"));
    m_suchkombination[0]->setToolTip(QStringLiteral("Und-Verknüpfung"));
    m_suchkombination[1] = new QRadioButton(QStringLiteral("Oder"));
    m_suchkombination[1]->setToolTip(QStringLiteral("Oder-Verknüpfung"));
    m_suchkombination[0]->setChecked(true);
    m_knoepfe[3] = new QPushButton(QStringLiteral("Hinzufügen"));
    m_knoepfe[3]->setObjectName(QStringLiteral("commask_3"));
    m_knoepfe[3]->setToolTip(QStringLiteral("Aktuelle Suchdefinition hinzufügen"));
    m_knoepfe[3]->setProperty("hilfetext", QStringLiteral("Suchdefinition hinzufügen"));
    verknuepfung->addWidget(m_suchkombination[0]);
    verknuepfung->addWidget(m_suchkombination[1]);
    verknuepfung->addStretch(1);
    verknuepfung->addWidget(m_knoepfe[3]);
    l->addLayout(verknuepfung, 1, 0, 1, 3);

    m_selText = new QLineEdit;
    m_selText->setObjectName(QStringLiteral("SelText"));
    m_selText->setToolTip(QStringLiteral("Gesamte Selektion"));
    l->addWidget(beschriftet(QStringLiteral("Aktuelle Selektion"), m_selText), 2, 0, 1, 3);
    m_suchAbfrage = new QComboBox;
    m_suchAbfrage->setObjectName(QStringLiteral("SuchAbfrage"));
    m_suchAbfrage->setToolTip(QStringLiteral("Laden aus einer Selektionsabfrage"));
    l->addWidget(beschriftet(QStringLiteral("Gespeicherte Abfragen"), m_suchAbfrage), 3, 0, 1, 3);
    l->setRowStretch(4, 1);

    // The values belong to the field chosen before; emptying the list makes the next drop-down
    // load those of the new field. The signal comes from the user's choice, not from
    // setCurrentIndex in Form_Load.
    connect(m_suchfeld, &QComboBox::activated, this, [this] { m_suchtext->clear(); });
    connect(m_suchAbfrage, &QComboBox::activated, this, [this] { SuchAbfrage_Click(); });
    return seite;
}

// Stores the caller's state for Form_Load. Elements 1 to 3 of the inputs carry the numbers of the
// search kinds: 1 full text, 2 from-to, 3 selection; element 0 is not read.
void frmF3Suche::F3RecSet(dao::Recordset& recordset, qint16 suchArt, const QString& bedingung, const QString eingabe[4],
                          const QString& vorgabe)
{
    m_rs = &recordset;
    m_suchArt = suchArt;
    m_bedingung = bedingung;
    for (int i = 1; i <= 3; ++i)
        m_eingabe[i] = eingabe[i];
    m_vorgabe = vorgabe;
}

QString frmF3Suche::F3SuchEingabe(int index) const
{
    if (index < 1 || index > 3)
        throw std::out_of_range("F3SuchEingabe: Index außerhalb des gültigen Bereichs");
    return m_eingabe[index];
}

void frmF3Suche::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once, for example after being minimized. Loading again would
    // overwrite what the user has entered since.
    if (m_geladen)
        return;
    Form_Load();
    Form_Activate();
}

// Fills the pages from the stored state. Without a recordset the field list holds just "(ohne)"
// and the from-to table has no rows.
void frmF3Suche::Form_Load()
{
    m_geladen = true;
    m_seiten->setAppearance(gXPStil ? 3 : 1);
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
    m_text1->setText(m_eingabe[1]);
    m_selText->setText(m_eingabe[3]);

    m_suchfeld->clear();
    m_suchfeld->addItem(kOhne);
    m_tabelle->ReDim(0, -1, 0, 3);
    if (m_rs) {
        const dao::Fields& felder = m_rs->GetFields();
        int zeile = 0;
        for (int i = 0; i < felder.Count(); ++i) {
            const dao::Field& f = felder[i];
            // Besides binary fields, this drops fields without a source table or source field,
            // such as calculated columns, because the from-to search names its fields as
            // table.field.
            if (f.Type() == kLongBinary || f.SourceTable().isEmpty() || f.SourceField().isEmpty())
                continue;
            m_suchfeld->addItem(f.Name(), f.Type());
            const int r = m_tabelle->AppendRow();
            m_tabelle->setValue(r, spFeld, f.SourceTable() + QLatin1Char('.') + f.SourceField());
            m_tabelle->setValue(r, spTyp, f.Type());
            // The saved from-to text is read by position, counting listed rows and not recordset
            // fields. With fields Nr, Bild (type 11) and Ort, Bild is skipped and Ort takes piece
            // 1, not 2. okVonBis builds the text from the same rows in the same order, so a change
            // to the filter above shifts saved inputs.
            const auto [von, bis] = VonBisStueck(m_eingabe[2], zeile++);
            m_tabelle->setValue(r, spVon, von);
            m_tabelle->setValue(r, spBis, bis);
        }
    }
    m_grid->ReBind();
    spaltenbreitenSetzen();
    m_suchfeld->setCurrentIndex(0);
    m_suchoperator->setCurrentIndex(0);

    m_suchAbfrage->clear();
    m_suchAbfrage->addItem(kOhne);
    if (gDatenbank) {
        try {
            for (const auto& q : gDatenbank->GetQueryDefs())
                if (q->Type() == 0)
                    m_suchAbfrage->addItem(q->Name());
        } catch (const DaoError&) {
        }
    }
    // Key and focus events go to the widget that has the focus, so the filter must sit on each
    // child for F9 and the help line to work throughout. Widgets created after this point are not
    // covered.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void frmF3Suche::Form_Activate()
{
    // Kinds outside 1 to 3 are pulled to the nearest page: 0, a search that is switched off, opens
    // the full-text page, 2 gives page index 1, and 7 would give index 2.
    const int seite = std::clamp<int>(m_suchArt, 1, 3) - 1;
    m_seiten->setCurrTab(seite);
    if (seite == 0)
        m_text1->setFocus();
    else if (seite == 1)
        m_grid->setFocus();
}

// Feldname takes half of what the columns can fill, Von a quarter and Bis the rest (the grid
// stretches its last column), so neither Von nor Bis runs under the scroll bar.
void frmF3Suche::spaltenbreitenSetzen()
{
    const double breite = m_grid->NutzbareBreite();
    m_grid->columns()[spFeld]->setWidth(breite / 2);
    m_grid->columns()[spVon]->setWidth(breite / 4);
    // With a usable width of 400 the columns get 200, 100 and 80. The 20 left over go to Bis when
    // the grid stretches it.
    m_grid->columns()[spBis]->setWidth(breite / 5);
}

bool frmF3Suche::eventFilter(QObject* objekt, QEvent* e)
{
    if (objekt == m_grid && e->type() == QEvent::Resize)
        spaltenbreitenSetzen();
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F9) {
        commask_Click(1);
        // Marks the key as handled. Otherwise the release would travel on to the parent widgets,
        // which carry the same filter, and OK would run again.
        return true;
    }
    if (e->type() == QEvent::FocusIn)
        hilfeZeigen(objekt);
    return QDialog::eventFilter(objekt, e);
}

// Walks up from the focused widget to the nearest one with a help text, so inner parts of a
// control show the text of the control around them. If none is found below the dialog, the status
// line keeps its last text.
void frmF3Suche::hilfeZeigen(QObject* objekt)
{
    for (QObject* o = objekt; o && o != this; o = o->parent()) {
        const QVariant text = o->property("hilfetext");
        if (text.isValid()) {
            m_statusbar->setText(text.toString());
            return;
        }
    }
}

// Esc and the close box both end here, so they count as "Abbruch" and the caller's search stays as
// it was.
void frmF3Suche::reject()
{
    m_aktion = false;
    QDialog::reject();
}

// Common handler for the four buttons and F9. Hiding the dialog ends exec(); the outcome lies in
// m_aktion, not in the dialog's result code.
void frmF3Suche::commask_Click(int index)
{
    switch (index) {
    case 0:
        m_aktion = false;
        hide();
        break;
    case 1: {
        m_suchArt = qint16(m_seiten->CurrTab() + 1);
        // Only the from-to page can keep the dialog open. On the full-text page an empty text
        // still closes it, but m_aktion stays false and Ausfuehren changes nothing but the action
        // flag.
        bool schliessen = true;
        if (m_suchArt == 1)
            okVolltext();
        else if (m_suchArt == 2)
            schliessen = okVonBis();
        else
            okSelektion();
        if (schliessen)
            hide();
        break;
    }
    case 2:
        // Kind 0 together with a set action flag tells the caller that the search is off. The
        // condition and the inputs go back as they came, so the inputs are there again next time.
        m_aktion = true;
        m_suchArt = 0;
        hide();
        break;
    case 3:
        bedingungHinzufuegen();
        break;
    default:
        break;
    }
}

// Builds the condition over all fields except long binary ones, so number and date fields are
// included. The result members are set only once a condition exists; each early return leaves them
// as they were.
bool frmF3Suche::okVolltext()
{
    const QString begriff = m_text1->text();
    if (begriff.isEmpty() || !m_rs)
        return false;
    QStringList namen;
    const dao::Fields& felder = m_rs->GetFields();
    for (int i = 0; i < felder.Count(); ++i)
        if (felder[i].Type() != kLongBinary)
            namen << felder[i].Name();
    const QString bedingung = VolltextBedingung(namen, begriff);
    if (bedingung.isEmpty())
        return false;
    m_bedingung = bedingung;
    m_eingabe[1] = begriff;
    m_aktion = true;
    return true;
}

// False keeps the dialog open: a cell that does not read as its field's type was reported.
bool frmF3Suche::okVonBis()
{
    // A cell still being edited has not reached the array yet. Without this, F9 pressed inside a
    // cell would search with its old value.
    if (m_grid->EditActive() || m_grid->DataChanged())
        m_grid->Update();
    QList<VonBisZeile> zeilen;
    // UpperBound is inclusive; for an empty table it is -1 and the loop does not run.
    for (int r = m_tabelle->LowerBound(1); r <= m_tabelle->UpperBound(1); ++r)
        zeilen.append({m_tabelle->Value(r, spFeld).toString(), m_tabelle->Value(r, spVon).toString(),
                       m_tabelle->Value(r, spBis).toString(), m_tabelle->Value(r, spTyp).toInt()});
    QString fehler;
    const std::optional<QString> bedingung = VonBisBedingung(zeilen, &fehler);
    // No value means an input error described in "fehler"; an empty string means there was nothing
    // to search for. The two must be kept apart: the first keeps the dialog open, the second
    // closes it.
    if (!bedingung) {
        MsgBox(fehler + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!"), vbOKOnly | vbExclamation, gAnwendungsTitel);
        m_grid->setFocus();
        return false;
    }
    // Closes without setting m_aktion, so the caller's earlier search stays. Emptying the cells
    // does not switch a search off; button 2 does.
    if (bedingung->isEmpty())
        return true;
    m_bedingung = *bedingung;
    m_eingabe[2] = VonBisEingabe(zeilen);
    m_aktion = true;
    return true;
}

// Takes the selection text as it stands, including what the user typed by hand. Unlike on the
// other two pages, an empty text is a result here: it sets kind 0 and so switches the search off.
void frmF3Suche::okSelektion()
{
    m_aktion = true;
    m_eingabe[3] = m_selText->text();
    if (!m_selText->text().isEmpty())
        m_bedingung = m_selText->text();
    else
        m_suchArt = 0;
}

// Turns field, operator and value into one condition and joins it to the selection text. With
// "(ohne)" chosen it empties the whole selection instead, and without a value it does nothing.
void frmF3Suche::bedingungHinzufuegen()
{
    const int i = m_suchfeld->currentIndex();
    if (i <= 0) {
        m_selText->clear();
        return;
    }
    const QString wert = m_suchtext->currentText();
    if (wert.isEmpty())
        return;
    QString fehler;
    const std::optional<QString> bedingung = BedingungBilden(builderName(m_suchfeld->itemText(i)), m_suchfeld->itemData(i, kTypRolle).toInt(),
                                                             m_suchoperator->currentText(), wert, &fehler);
    // The value does not fit the field's type or could not be used otherwise. The selection text
    // stays unchanged and the focus returns to the value.
    if (!bedingung) {
        MsgBox(fehler + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!\r\rSuchfeld: ") + m_suchfeld->itemText(i) +
                   QStringLiteral("\rSuchwert: ") + wert,
               vbOKOnly | vbExclamation, gAnwendungsTitel);
        m_suchtext->setFocus();
        return;
    }
    m_selText->setText(SelektionErweitern(m_selText->text(), *bedingung, m_suchkombination[1]->isChecked()));
}

// Replaces the selection text with the condition taken from the chosen query; it does not add to
// it. "(ohne)" empties the text, and a query that yields no condition leaves it alone.
void frmF3Suche::SuchAbfrage_Click()
{
    if (m_suchAbfrage->currentIndex() <= 0) {
        m_selText->clear();
        return;
    }
    if (!gDatenbank)
        return;
    try {
        const dao::QueryDefPtr q = gDatenbank->GetQueryDefs().Item(m_suchAbfrage->currentText());
        if (!q)
            return;
        if (const std::optional<QString> selektion = SelektionAusAbfrage(q->SQL()))
            m_selText->setText(*selektion);
    } catch (const DaoError&) {
        // A query that no longer exists leaves the selection as it is.
    }
}

// Loads the values of the chosen field once. Further drop-downs return at the first test until the
// choice of a field empties the list again.
void frmF3Suche::Suchtext_DropDown()
{
    const int i = m_suchfeld->currentIndex();
    if (m_suchtext->count() > 0 || i <= 0 || !gDatenbank || !m_rs)
        return;
    // Adding the first item to an empty combo box makes it current and overwrites the edit text,
    // so the typed text is saved beforehand.
    const QString getippt = m_suchtext->currentText();
    try {
        const dao::Field& feld = m_rs->GetFields()[m_suchfeld->itemText(i)];
        const QString quelle = feld.SourceField().isEmpty() ? feld.Name() : feld.SourceField();
        auto rs = gDatenbank->OpenRecordset(SuchwerteSql(feld.SourceTable(), quelle), dao::dbOpenDynaset, dao::dbReadOnly);
        int anzahl = 0;
        for (; !rs->Eof() && anzahl < kHoechstensWerte; rs->MoveNext()) {
            const QVariant wert = rs->GetFields()[0].Value();
            if (!wert.isNull()) {
                m_suchtext->addItem(wert.toString());
                ++anzahl;
            }
        }
        rs->Close();
    } catch (const DaoError&) {
        // A list whose query fails stays empty.
    }
    // A filled list shows its first value in the edit line; if no value was found, the typed text
    // is put back.
    if (m_suchtext->count() > 0)
        m_suchtext->setCurrentIndex(0);
    else
        m_suchtext->setEditText(getippt);
}

// Brings a typed date into the short date format before the grid stores the cell. The bookmark is
// the row in the array, where the hidden type column tells whether the field is a date.
void frmF3Suche::TDBGrid1_BeforeColUpdate(int spalte)
{
    const QVariant lesezeichen = m_grid->Bookmark();
    if (lesezeichen.isNull() || (spalte != spVon && spalte != spBis))
        return;
    if (m_tabelle->Value(lesezeichen.toInt(), spTyp).toInt() != kDate)
        return;
    Column* c = m_grid->columns()[spalte];
    const std::optional<QDate> datum = VbDatumLesen(c->Text().trimmed(), KurzesDatumsmuster());
    // Text that does not read as a date stays as typed, so that okVonBis can check it and the user
    // still sees it.
    if (datum)
        c->setText(VbDatumFormat(QDateTime(*datum, QTime(0, 0)), QStringLiteral("Short Date")));
}

// Runs the dialog once for the given state. The action flag is written in any case; the other
// members change only if the user confirmed or switched the search off. Everything is copied out
// before the local dialog is destroyed.
void frmF3Suche::Ausfuehren(SuchStatus& zustand, dao::Recordset& recordset)
{
    frmF3Suche fenster(QApplication::activeWindow());
    fenster.F3RecSet(recordset, zustand.SuchArt, zustand.Bedingung, zustand.Eingabe, zustand.Vorgabe);
    fenster.exec();
    zustand.Aktion = fenster.F3SuchAction();
    if (!zustand.Aktion)
        return;
    zustand.SuchArt = fenster.F3SuchArt();
    zustand.Bedingung = fenster.F3SuchSQL();
    for (int i = 1; i <= 3; ++i)
        zustand.Eingabe[i] = fenster.F3SuchEingabe(i);
}
