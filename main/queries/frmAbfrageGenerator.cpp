/*
 * Assembles a SELECT statement from choices made on the four pages of a modal dialog and returns
 * it as text. Selecting tables on the first page fills the field lists and unlocks the other
 * pages, where buttons append sort entries, conditions and joins. These entries live as plain text
 * in the widgets themselves, and sqlTextErstellen collects them when the SQL page opens or when OK
 * is pressed on another page. The editor on the SQL page holds the result: every way of cancelling
 * clears it, so an empty text tells the caller that there is no query.
 */
#include "frmAbfrageGenerator.h"

#include "Abfragetexte.h"

#include "C1Tab.h"
#include "Dao.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/Tastensimulation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Kept at index 0 of the sort and search field boxes. The Add buttons treat index 0 as a request
// to clear, so a real field must not take that place.
const QString kOhne = QStringLiteral("(ohne)");
// The role under which QComboBox::addItem stores its user data; the DAO field type put there with
// the search field is read back through it.
constexpr int kTypRolle = Qt::UserRole;
// A value list holds at most this many entries, so a large table does not freeze the window.
constexpr int kHoechstensWerte = 5000;

// The search value box: its list is filled when it first drops down.
class WerteCombo : public QComboBox {
public:
    std::function<void()> vorDemAufklappen;
    // The hook has to run before the base call, because the base class opens the popup with the
    // entries present at that moment.
    void showPopup() override
    {
        if (vorDemAufklappen)
            vorDemAufklappen();
        QComboBox::showPopup();
    }
};

// In a multiple list a plain click toggles an entry, without Ctrl. The widget is created without a
// parent and gets its owner when it is added to a layout.
QListWidget* liste(const QString& name, bool mehrfach)
{
    auto* l = new QListWidget;
    l->setObjectName(name);
    l->setSelectionMode(mehrfach ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    return l;
}

// Puts a label above a control and returns both as one widget. The stretch of 1 gives additional
// height to the control, not to the label.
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

void nurOhne(QComboBox* combo)
{
    combo->clear();
    combo->addItem(kOhne);
    combo->setCurrentIndex(0);
}

// Attributes is a bit mask, so the system bit is tested on its own; other bits may be set beside
// it.
bool istSystemtabelle(const dao::TableDef& t) { return (t.Attributes() & dao::dbSystemObject) != 0; }

} // namespace

frmAbfrageGenerator::frmAbfrageGenerator(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbfrageGenerator"));
    setWindowTitle(QStringLiteral("Abfrage-Generator"));
    setModal(true);
    const QString icon = DateiOhneGrossKleinFinden(gGrafikPfad, QStringLiteral("Abfragen32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    auto* layout = new QVBoxLayout(this);
    m_seiten = new C1Tab;
    m_seiten->setObjectName(QStringLiteral("VideoSoftIndexTab1"));
    m_seiten->setCaption(QStringLiteral("Datenquellen|Suchen/Sortieren|Verknüpfen|SQL"));
    // The order of these calls has to match the captions above. Page numbers are used as constants
    // later: 0 for the tables and 3 for the SQL page.
    m_seiten->SetParent(datenquellenSeite());
    m_seiten->SetParent(suchenSeite());
    m_seiten->SetParent(verknuepfenSeite());
    m_seiten->SetParent(sqlSeite());
    layout->addWidget(m_seiten, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    m_knoepfe[0] = new QPushButton(QStringLiteral("Abbruch"));
    m_knoepfe[1] = new QPushButton(QStringLiteral("Weiter"));
    knoepfe->addWidget(m_knoepfe[0]);
    knoepfe->addWidget(m_knoepfe[1]);
    layout->addLayout(knoepfe);
    // Takes in the Add buttons too, which the page functions have already created; empty places in
    // the array are skipped. Without this, QDialog would let Enter press a button, while here
    // Enter is meant to move the focus.
    for (QPushButton* k : m_knoepfe)
        if (k)
            k->setAutoDefault(false);
    connect(m_knoepfe[0], &QPushButton::clicked, this, &frmAbfrageGenerator::abbrechen);
    connect(m_knoepfe[1], &QPushButton::clicked, this, &frmAbfrageGenerator::weiterOderOk);
    connect(m_seiten, &C1Tab::Switch, this, [this](int, int neu) { seiteGewechselt(neu); });

    // Loading: the tables of the database, system tables left out; attached tables included.
    if (gDatenbank) {
        // If reading the table list fails, the dialog still opens, with the tables found so far.
        try {
            for (const auto& t : gDatenbank->GetTableDefs())
                if (!istSystemtabelle(*t))
                    m_listen[0]->addItem(t->Name());
        } catch (const DaoError&) {
        }
    }
    m_seiten->setAppearance(gXPStil ? 3 : 1);
    m_seiten->setCurrTab(0);
    // Pages 1 to 3 stay locked until tabellenGewaehlt has found at least one field, and so does
    // the Weiter button.
    for (int s = 1; s <= 3; ++s)
        m_seiten->setTabEnabled(s, false);
    m_knoepfe[1]->setEnabled(false);
    // The box is not editable, so this selects the matching entry of the operator list and changes
    // nothing if there is none.
    m_suchoperator->setCurrentText(QStringLiteral("="));
    resize(640, 460);
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
    // findChildren sees just the widgets that exist now, so this has to stay after the pages and
    // buttons are built. A control created later needs the filter installed separately, or Enter
    // will not act as Tab in it.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

frmAbfrageGenerator::~frmAbfrageGenerator()
{
    // Counterpart of the call with false in the constructor; both must name the same window.
    FensterPosition(this, true);
}

QWidget* frmAbfrageGenerator::datenquellenSeite()
{
    auto* seite = new QWidget;
    auto* l = new QGridLayout(seite);
    m_hinweis = new QLabel(QStringLiteral("Bitte wählen Sie zuerst aus den vorhandenen Tabellen eine oder mehrere Tabellen aus."
                                          "Danach können Sie einzelne Felder daraus auswählen, bei keiner Einzelauswahl, werden "
                                          "alle Felder der gewählten Tabelle(n) benutzt.\r"
                                          "Anschließend wählen Sie 'Weiter' um die restlichen Angaben einzustellen.")
                               .replace(QLatin1Char('\r'), QLatin1Char('\n')));
    m_hinweis->setObjectName(QStringLiteral("Mh3dLabel1"));
    m_hinweis->setWordWrap(true);
    l->addWidget(m_hinweis, 0, 0, 1, 2);
    m_listen[0] = liste(QStringLiteral("List1_0"), true);
    m_listen[1] = liste(QStringLiteral("List1_1"), true);
    l->addWidget(beschriftet(QStringLiteral("Tabellen"), m_listen[0]), 1, 0);
    l->addWidget(beschriftet(QStringLiteral("Felder"), m_listen[1]), 1, 1);
    l->setRowStretch(1, 1);
    // Each change of the table selection rebuilds what depends on it, so fields are never picked
    // from a table that is no longer selected.
    connect(m_listen[0], &QListWidget::itemSelectionChanged, this, &frmAbfrageGenerator::tabellenGewaehlt);
    return seite;
}

QWidget* frmAbfrageGenerator::suchenSeite()
{
    auto* seite = new QWidget;
    auto* l = new QGridLayout(seite);
    m_topN = new QLineEdit;
    m_topN->setObjectName(QStringLiteral("TopNWert"));
    m_topProzent = new QCheckBox(QStringLiteral("%"));
    m_topProzent->setObjectName(QStringLiteral("TopNProzent"));
    m_topProzent->setEnabled(false);
    // The percent box makes sense only with a number beside it, so it follows whether the Top N
    // field is empty.
    connect(m_topN, &QLineEdit::textChanged, this, [this](const QString& t) { m_topProzent->setEnabled(!t.isEmpty()); });
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Top N")));
    top->addWidget(m_topN);
    top->addWidget(m_topProzent);
    top->addStretch(1);
    l->addLayout(top, 0, 0, 1, 2);

    // the sort order
    auto* sortierung = new QGridLayout;
    m_sortFeld = new QComboBox;
    m_sortFeld->setObjectName(QStringLiteral("SortFeld"));
    nurOhne(m_sortFeld);
    m_sortRichtung[0] = new QRadioButton(QStringLiteral("aufstg."));
    m_sortRichtung[1] = new QRadioButton(QStringLiteral("abstg."));
    // Ascending is the default; sortierungHinzufuegen asks this button alone, and not checked
    // means descending.
    m_sortRichtung[0]->setChecked(true);
    m_knoepfe[2] = new QPushButton(QStringLiteral("Hinzufügen"));
    m_listen[4] = liste(QStringLiteral("List1_4"), false);
    sortierung->addWidget(beschriftet(QStringLiteral("Sortierfeld"), m_sortFeld), 0, 0, 1, 3);
    sortierung->addWidget(m_sortRichtung[0], 1, 0);
    sortierung->addWidget(m_sortRichtung[1], 1, 1);
    sortierung->addWidget(m_knoepfe[2], 1, 2);
    sortierung->addWidget(beschriftet(QStringLiteral("Vorhandene Sortierung"), m_listen[4]), 2, 0, 1, 3);
    sortierung->setRowStretch(2, 1);
    l->addLayout(sortierung, 1, 0);
    connect(m_knoepfe[2], &QPushButton::clicked, this, &frmAbfrageGenerator::sortierungHinzufuegen);

    // the condition builder
    auto* suche = new QGridLayout;
    m_suchfeld = new QComboBox;
    m_suchfeld->setObjectName(QStringLiteral("Suchfeld"));
    nurOhne(m_suchfeld);
    m_suchoperator = new QComboBox;
    m_suchoperator->setObjectName(QStringLiteral("Suchoperator"));
    m_suchoperator->addItems(Suchoperatoren());
    auto* werte = new WerteCombo;
    // Set on the derived type, because m_suchtext is used as a plain combo box from here on. The
    // values are thus queried when the list is opened, not when the field is chosen.
    werte->vorDemAufklappen = [this] { Suchtext_DropDown(); };
    m_suchtext = werte;
    m_suchtext->setObjectName(QStringLiteral("Suchtext"));
    m_suchtext->setEditable(true);
    // Typed text must not enter the list: Suchtext_DropDown takes a list with entries as already
    // filled and would then skip the query.
    m_suchtext->setInsertPolicy(QComboBox::NoInsert);
    m_suchkombination[0] = new QRadioButton(QStringLiteral("Und"));
    m_suchkombination[0]->setToolTip(QStringLiteral("Und-Verknüpfung"));
    m_suchkombination[1] = new QRadioButton(QStringLiteral("Oder"));
    m_suchkombination[1]->setToolTip(QStringLiteral("Oder-Verknüpfung"));
    m_suchkombination[0]->setChecked(true);
    m_knoepfe[3] = new QPushButton(QStringLiteral("Hinzufügen"));
    m_knoepfe[3]->setToolTip(QStringLiteral("Aktuelle Suchdefinition hinzufügen"));
    m_selText = new QLineEdit;
    m_selText->setObjectName(QStringLiteral("SelText"));
    suche->addWidget(beschriftet(QStringLiteral("Suchfeld"), m_suchfeld), 0, 0, 1, 2);
    suche->addWidget(beschriftet(QStringLiteral("Operator"), m_suchoperator), 1, 0);
    suche->addWidget(beschriftet(QStringLiteral("Suchwert"), m_suchtext), 1, 1);
    // The two options belong together, apart from the sort direction.
    auto* kombination = new QWidget;
    // Qt makes radio buttons exclude one another within the same parent widget. Without this
    // container, choosing Oder would uncheck the sort direction.
    auto* kl = new QHBoxLayout(kombination);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(m_suchkombination[0]);
    kl->addWidget(m_suchkombination[1]);
    suche->addWidget(kombination, 2, 0);
    suche->addWidget(m_knoepfe[3], 2, 1);
    suche->addWidget(beschriftet(QStringLiteral("Aktuelle Selektion"), m_selText), 3, 0, 1, 2);
    suche->setRowStretch(4, 1);
    l->addLayout(suche, 1, 1);
    connect(m_knoepfe[3], &QPushButton::clicked, this, &frmAbfrageGenerator::bedingungHinzufuegen);
    // Clearing the values of the previous field makes the next drop-down load the new ones. The
    // signal comes from a choice by the user, not from filling the box in code.
    connect(m_suchfeld, &QComboBox::activated, this, [this] { m_suchtext->clear(); });
    return seite;
}

QWidget* frmAbfrageGenerator::verknuepfenSeite()
{
    auto* seite = new QWidget;
    auto* l = new QGridLayout(seite);
    // Several tables can be marked here, but the two field lists allow one entry each, so every
    // click on Add forms a single pair of fields.
    m_listen[2] = liste(QStringLiteral("List1_2"), true);
    m_listen[5] = liste(QStringLiteral("List1_5"), false);
    m_listen[6] = liste(QStringLiteral("List1_6"), false);
    m_listen[3] = liste(QStringLiteral("List1_3"), false);
    m_knoepfe[4] = new QPushButton(QStringLiteral("Hinzufügen"));
    m_knoepfe[4]->setEnabled(false);
    l->addWidget(beschriftet(QStringLiteral("Tabellen"), m_listen[2]), 0, 0);
    l->addWidget(beschriftet(QStringLiteral("Felder1"), m_listen[5]), 0, 1);
    l->addWidget(beschriftet(QStringLiteral("Felder2"), m_listen[6]), 0, 2);
    l->addWidget(m_knoepfe[4], 1, 2);
    l->addWidget(beschriftet(QStringLiteral("Vorhandene Verknüpfungen"), m_listen[3]), 2, 0, 1, 3);
    connect(m_listen[2], &QListWidget::itemSelectionChanged, this, &frmAbfrageGenerator::verknuepfungstabellenGewaehlt);
    // A join needs a field on both sides, so the button is enabled only while both lists have a
    // selection.
    auto feldGewaehlt = [this] {
        m_knoepfe[4]->setEnabled(!m_listen[5]->selectedItems().isEmpty() && !m_listen[6]->selectedItems().isEmpty());
    };
    connect(m_listen[5], &QListWidget::itemSelectionChanged, this, feldGewaehlt);
    connect(m_listen[6], &QListWidget::itemSelectionChanged, this, feldGewaehlt);
    connect(m_knoepfe[4], &QPushButton::clicked, this, &frmAbfrageGenerator::verknuepfungHinzufuegen);
    return seite;
}

QWidget* frmAbfrageGenerator::sqlSeite()
{
    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);
    // The editor is left writable: with OK pressed on this page, the text is returned as the user
    // left it.
    m_abfrageGesamt = new QPlainTextEdit;
    m_abfrageGesamt->setObjectName(QStringLiteral("AbfrageGesamt"));
    l->addWidget(m_abfrageGesamt);
    return seite;
}

// Meant to be read after the dialog has ended; empty after a cancel.
QString frmAbfrageGenerator::mSqlText() const { return m_abfrageGesamt->toPlainText(); }

// Walks the list by index, so the result comes in displayed order, whatever order the entries were
// clicked in.
QStringList frmAbfrageGenerator::gewaehlt(int nummer) const
{
    QStringList texte;
    QListWidget* l = m_listen[nummer];
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected())
            texte << l->item(i)->text();
    return texte;
}

// Rebuilds the field lists from the selected tables. Fields already picked, sort entries and the
// Top N setting are dropped with every change of the selection.
void frmAbfrageGenerator::tabellenGewaehlt()
{
    for (int n : {1, 2, 4, 5, 6})
        m_listen[n]->clear();
    m_knoepfe[1]->setEnabled(false);
    nurOhne(m_sortFeld);
    nurOhne(m_suchfeld);
    m_topN->clear();
    m_topProzent->setChecked(false);
    m_topProzent->setEnabled(false);
    for (const QString& name : gewaehlt(0)) {
        m_listen[2]->addItem(name);
        try {
            // The handler sits inside the loop, so a table whose definition cannot be read loses
            // its fields while the remaining tables are still listed.
            const dao::TableDef& tabelle = gDatenbank->GetTableDefs()[name];
            for (const auto& feld : tabelle.GetFields()) {
                // The table name is part of the entry, as in "Kunden.Ort", which keeps fields of
                // the same name in two tables apart.
                const QString eintrag = name + QLatin1Char('.') + feld->Name();
                const int typ = feld->Type();
                m_listen[1]->addItem(eintrag);
                // A binary field can be output but not searched. The type goes along as item data
                // because the form of a condition depends on it.
                if (typ != dao::dbLongBinary)
                    m_suchfeld->addItem(eintrag, typ);
                // Memo fields can be searched but are not offered for sorting.
                if (typ != dao::dbLongBinary && typ != dao::dbMemo)
                    m_sortFeld->addItem(eintrag);
            }
        } catch (const DaoError&) {
        }
    }
    // Depends on fields and not on tables: if nothing is selected, or no field could be read, the
    // other pages are locked again.
    const bool mitFeldern = m_listen[1]->count() > 0;
    for (int s = 1; s <= 3; ++s)
        m_seiten->setTabEnabled(s, mitFeldern);
    m_knoepfe[1]->setEnabled(mitFeldern);
}

// Loads the fields of the first two marked tables, in list order, into the left and right field
// lists. Further marked tables are ignored.
void frmAbfrageGenerator::verknuepfungstabellenGewaehlt()
{
    m_listen[5]->clear();
    m_listen[6]->clear();
    // Counts from 1: place 1 fills list 5 and place 2 list 6, and the table names are kept under
    // the same numbers for the join.
    int platz = 1;
    for (const QString& name : gewaehlt(2)) {
        if (platz > 2)
            break;
        try {
            for (const auto& feld : gDatenbank->GetTableDefs()[name].GetFields())
                if (feld->Type() != dao::dbLongBinary && feld->Type() != dao::dbMemo)
                    m_listen[platz == 1 ? 5 : 6]->addItem(feld->Name());
        } catch (const DaoError&) {
        }
        // Advances even when reading the fields failed, so the second table never lands on the
        // left side.
        m_verknuepfungsTabellen[platz++] = name;
    }
    // Both field lists are new and have no selection yet, so the button waits for feldGewaehlt to
    // enable it.
    m_knoepfe[4]->setEnabled(false);
}

void frmAbfrageGenerator::verknuepfungHinzufuegen()
{
    const auto links = m_listen[5]->selectedItems();
    const auto rechts = m_listen[6]->selectedItems();
    if (links.isEmpty() || rechts.isEmpty())
        return;
    // Names the tables by place 1 and 2, matching the lists the two fields come from. Field
    // entries here carry no table name, so it has to be supplied.
    m_listen[3]->addItem(VerknuepfungsEintrag(m_verknuepfungsTabellen[1], links.first()->text(), m_verknuepfungsTabellen[2],
                                              rechts.first()->text()));
}

// Adds the chosen field to the sort order; the order of the entries is the order in which they are
// handed to the statement.
void frmAbfrageGenerator::sortierungHinzufuegen()
{
    const int i = m_sortFeld->currentIndex();
    if (i < 0)
        return;
    // The entry "(ohne)" removes the whole sort order at once.
    if (i == 0) {
        m_listen[4]->clear();
        return;
    }
    m_listen[4]->addItem(SortEintrag(m_sortRichtung[0]->isChecked(), m_sortFeld->itemText(i)));
    // A field already sorted by is taken out of the box, so it cannot be added twice.
    m_sortFeld->removeItem(i);
    // After the removal the same index shows the next field. Of four entries 0 to 3, removing 2
    // leaves the former 3 selected; removing 3 leaves nothing there, so the index becomes -1 and
    // another click has no effect.
    m_sortFeld->setCurrentIndex(i < m_sortFeld->count() ? i : -1);
}

void frmAbfrageGenerator::bedingungHinzufuegen()
{
    const int i = m_suchfeld->currentIndex();
    // No field, or "(ohne)", clears the complete condition.
    if (i <= 0) {
        m_selText->clear();
        return;
    }
    const QString wert = m_suchtext->currentText();
    if (wert.isEmpty())
        return;
    QString fehler;
    // The stored field type is passed with the value, so the text can be checked and written to
    // suit it. Without a result, fehler holds the reason that the message begins with.
    const std::optional<QString> bedingung =
        BedingungBilden(m_suchfeld->itemText(i), m_suchfeld->itemData(i, kTypRolle).toInt(), m_suchoperator->currentText(), wert, &fehler);
    if (!bedingung) {
        MsgBox(fehler + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!\r\rSuchfeld: ") + m_suchfeld->itemText(i) +
                   QStringLiteral("\rSuchwert: ") + wert,
               vbOKOnly | vbExclamation, gAnwendungsTitel);
        m_suchtext->setFocus();
        return;
    }
    // Builds on the text now in the line, including changes typed by hand. The flag is true for
    // Oder and false for Und.
    m_selText->setText(SelektionErweitern(m_selText->text(), *bedingung, m_suchkombination[1]->isChecked()));
}

// Fills the value list on demand, once per search field: an existing list is kept until another
// field is chosen.
void frmAbfrageGenerator::Suchtext_DropDown()
{
    const int i = m_suchfeld->currentIndex();
    if (m_suchtext->count() > 0 || i <= 0 || !gDatenbank)
        return;
    // Kept so that the typed text can be restored if the query brings no values.
    const QString getippt = m_suchtext->currentText();
    try {
        // The Top N setting limits this list as well. The recordset is opened read-only because
        // values are merely looked up.
        auto rs = gDatenbank->OpenRecordset(WertelisteSql(m_suchfeld->itemText(i), m_topN->text(), m_topProzent->isChecked()),
                                            dao::dbOpenDynaset, dao::dbReadOnly);
        int anzahl = 0;
        // The limit counts entries, not rows read: null values are skipped and do not use up any
        // of the 5000.
        while (!rs->Eof() && anzahl < kHoechstensWerte) {
            const QVariant wert = rs->GetFields()[0].Value();
            if (!wert.isNull()) {
                m_suchtext->addItem(wert.toString());
                ++anzahl;
            }
            rs->MoveNext();
        }
        rs->Close();
    } catch (const DaoError&) {
        // A list whose query fails stays empty.
    }
    // If there are values, the first one replaces what was typed. Entries read before an error are
    // kept and treated the same way.
    if (m_suchtext->count() > 0)
        m_suchtext->setCurrentIndex(0);
    else
        m_suchtext->setEditText(getippt);
}

// Reads everything from the widgets on each call and keeps no draft between calls, so the
// statement reflects the current choices.
QString frmAbfrageGenerator::sqlTextErstellen() const
{
    SelectEntwurf e;
    e.Tabellen = gewaehlt(0);
    e.Felder = gewaehlt(1);
    e.TopN = m_topN->text();
    e.TopProzent = m_topProzent->isChecked();
    e.Bedingungen = m_selText->text();
    for (int i = 0; i < m_listen[3]->count(); ++i)
        e.Verknuepfungen << m_listen[3]->item(i)->text();
    for (int i = 0; i < m_listen[4]->count(); ++i)
        e.Sortierung << m_listen[4]->item(i)->text();
    return SqlTextErstellen(e);
}

void frmAbfrageGenerator::seiteGewechselt(int neu)
{
    m_knoepfe[1]->setText(neu == 0 ? QStringLiteral("Weiter") : QStringLiteral("OK"));
    // The statement is built anew each time the SQL page is opened, so changes typed there are
    // lost when the user leaves the page and returns.
    if (neu == 3)
        m_abfrageGesamt->setPlainText(sqlTextErstellen());
}

// On the first page the button leads on to the second; from there on it finishes the dialog.
void frmAbfrageGenerator::weiterOderOk()
{
    const int seite = m_seiten->CurrTab();
    if (seite == 0) {
        m_seiten->setCurrTab(1);
        return;
    }
    // On the SQL page the text is already there and may have been edited by hand, so it is taken
    // as it stands. From the other pages it has to be generated before accept, since the caller
    // reads it afterwards.
    if (seite != 3)
        m_abfrageGesamt->setPlainText(sqlTextErstellen());
    accept();
}

void frmAbfrageGenerator::abbrechen()
{
    m_abfrageGesamt->clear();
    // Calls the base class by name: plain reject() is overridden below to call this function and
    // would recurse without end.
    QDialog::reject();
}

// QDialog calls this for Escape, so the key takes the same path as the Abbruch button and leaves
// an empty text.
void frmAbfrageGenerator::reject() { abbrechen(); }

void frmAbfrageGenerator::closeEvent(QCloseEvent* e)
{
    // The close box counts as cancel.
    m_abfrageGesamt->clear();
    // For a visible dialog the base handler calls reject(), which ends in abbrechen as well;
    // clearing the text twice changes nothing.
    QDialog::closeEvent(e);
}

bool frmAbfrageGenerator::eventFilter(QObject* objekt, QEvent* e)
{
    // Enter moves on like Tab in every control.
    if (e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            TabTasteSenden();
            // The key is swallowed, so the control never sees it. That includes the SQL editor,
            // where Enter inserts no line break, and the keypad's Enter key.
            return true;
        }
    }
    return QDialog::eventFilter(objekt, e);
}

QString AbfrageGeneratorZeigen(QWidget* besitzer)
{
    frmAbfrageGenerator fenster(besitzer);
    // The result of exec is not needed, because a cancelled dialog leaves its text empty. The text
    // must be copied before the local dialog is destroyed at the end of the function.
    fenster.exec();
    const QString text = fenster.mSqlText();
    return text;
}
