// The window, its three pages, the preview, the selection and the rules. Running the action
// and storing the query: frmGlobalAusfuehren.cpp.
#include "globalchange/frmGlobal.h"

#include "mainwindow/frmMain.h"
#include "startup/Fenster.h"
#include "startup/GridProzeduren.h"
#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"
#include "startup/Texte.h"
#include "structure/StrukturHilfen.h"

#include "DaoError.h"
#include "Meldungen.h"
#include "RecordsetQuelle.h"
#include "TDBGrid.h"
#include "Wert.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString CR = QStringLiteral("\r");
// Upper bound for the values UpdateText_DropDown loads, so that opening the list on a large table
// stays bounded. Values beyond it can still be typed, since the box is editable.
constexpr int kWertelisteGrenze = 5000;

// A combo box that asks for its list just before it drops down.
class WerteCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // May stay empty. It runs before the base class opens the list, so items added by it are
    // already in the list that drops down.
    std::function<void()> vorDemOeffnen;
    void showPopup() override
    {
        if (vorDemOeffnen)
            vorDemOeffnen();
        QComboBox::showPopup();
    }
};

// A value of the value list as the user would type it (German numbers and dates).
QString werteText(const QVariant& v)
{
    // A chosen text goes back through RegelHinzufuegen, so it has to be readable there: "Ja" and
    // "Nein" are among the words accepted for a truth value. The time of a date is written only
    // when it is not midnight.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale().toString(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.date().toString(QStringLiteral("dd.MM.yyyy")) : d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    default:
        return v.toString();
    }
}

QPushButton* knopf(const QString& text, const QString& tipp, QWidget* eltern)
{
    auto* k = new QPushButton(text, eltern);
    k->setToolTip(tipp);
    // Buttons in a QDialog are auto-default otherwise, and Enter could press one of them.
    k->setAutoDefault(false);
    return k;
}
} // namespace

frmGlobal::frmGlobal(int actionArt, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGlobal"));
    // Any number other than 1 and 2 opens the window in change mode.
    m_art = actionArt == 1 ? Aktionsart::Loeschen : actionArt == 2 ? Aktionsart::Hochzaehlen : Aktionsart::Aendern;
    // The controls have to exist first, because Form_Load fills them and adapts them to the mode.
    aufbauen();
    Form_Load();
}

frmGlobal::~frmGlobal()
{
    // Covers a window that is destroyed without a close event; after a close event the call does
    // nothing.
    Form_Unload();
    // Child widgets are destroyed by the base class after this class's own members, so the grid is
    // detached from its source while that still exists.
    if (TDBGrid1)
        TDBGrid1->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
}

// Builds the page with the table, the selection and the rules. It has no parent here; addTab hands
// it to the tab widget. The buttons 2 to 5 are created on this page, 6 on the SQL page and 0 and 1
// in aufbauen.
QWidget* frmGlobal::definitionsSeite()
{
    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);

    auto* tabellenRahmen = new QGroupBox(QStringLiteral("Diese Tabelle wird bearbeitet"), seite);
    auto* t = new QHBoxLayout(tabellenRahmen);
    Tabelle = new QComboBox(tabellenRahmen);
    Tabelle->setObjectName(QStringLiteral("Tabelle"));
    Tabelle->setToolTip(QStringLiteral("Auswahl der zu \u00e4ndernden Tabelle"));
    Tabelle->setPlaceholderText(QStringLiteral("-"));
    t->addWidget(Tabelle);
    l->addWidget(tabellenRahmen);

    auto* suchRahmen = new QGroupBox(QStringLiteral("Suchvorschrift"), seite);
    auto* s = new QHBoxLayout(suchRahmen);
    SuchVorschrift = new QPlainTextEdit(suchRahmen);
    SuchVorschrift->setObjectName(QStringLiteral("SuchVorschrift"));
    SuchVorschrift->setToolTip(QStringLiteral("Selektionsvorschrift"));
    // Tab leaves the box instead of writing a tab character, which matches the handling of Enter
    // in eventFilter.
    SuchVorschrift->setTabChangesFocus(true);
    SuchVorschrift->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    s->addWidget(SuchVorschrift, 1);
    auto* suchKnoepfe = new QVBoxLayout;
    Command1[3] = knopf(QStringLiteral("Suchmen\u00fc"), QStringLiteral("Suchmen\u00fc aufrufen"), suchRahmen);
    Command1[4] = knopf(QStringLiteral("L\u00f6schen"), QStringLiteral("Suchvorschrift l\u00f6schen"), suchRahmen);
    suchKnoepfe->addWidget(Command1[3]);
    suchKnoepfe->addWidget(Command1[4]);
    suchKnoepfe->addStretch();
    s->addLayout(suchKnoepfe);
    l->addWidget(suchRahmen, 1);

    auto* regelRahmen = new QGroupBox(seite);
    // Kept as a whole, so that delete mode can switch off the rule controls by disabling this one
    // box.
    Regelbereich = regelRahmen;
    auto* r = new QGridLayout(regelRahmen);
    RegelbereichTitel = new QLabel(QStringLiteral("\u00c4nderungsvorschrift"), regelRahmen);
    RegelbereichTitel->setObjectName(QStringLiteral("RegelbereichTitel"));
    QFont fett = RegelbereichTitel->font();
    fett.setBold(true);
    RegelbereichTitel->setFont(fett);
    r->addWidget(RegelbereichTitel, 0, 0, 1, 3);
    UpdateVorschrift = new QPlainTextEdit(regelRahmen);
    UpdateVorschrift->setObjectName(QStringLiteral("UpdateVorschrift"));
    UpdateVorschrift->setToolTip(QStringLiteral("\u00c4nderungsvorschrift"));
    UpdateVorschrift->setTabChangesFocus(true);
    UpdateVorschrift->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    r->addWidget(UpdateVorschrift, 1, 0, 1, 2);
    Command1[5] = knopf(QStringLiteral("L\u00f6schen"), QStringLiteral("Suchvorschrift l\u00f6schen"), regelRahmen);
    auto* regelKnoepfe = new QVBoxLayout;
    regelKnoepfe->addWidget(Command1[5]);
    regelKnoepfe->addStretch();
    r->addLayout(regelKnoepfe, 1, 2);
    auto* feldEtikett = new QLabel(QStringLiteral("Feld"), regelRahmen);
    UpdateFeld = new QComboBox(regelRahmen);
    UpdateFeld->setObjectName(QStringLiteral("UpdateFeld"));
    UpdateFeld->setToolTip(QStringLiteral("\u00c4nderungsfeld ausw\u00e4hlen"));
    feldEtikett->setBuddy(UpdateFeld);
    auto* werte = new WerteCombo(regelRahmen);
    // The values are fetched when the list is opened, so merely choosing a field costs no query.
    werte->vorDemOeffnen = [this] { UpdateText_DropDown(); };
    UpdateText = werte;
    UpdateText->setObjectName(QStringLiteral("UpdateText"));
    UpdateText->setEditable(true);
    // Typed texts must not become list entries, because UpdateText_DropDown takes a filled list as
    // a sign that the values are already loaded.
    UpdateText->setInsertPolicy(QComboBox::NoInsert);
    UpdateText->setToolTip(QStringLiteral("\u00c4nderungswert eingeben"));
    auto* wertEtikett = new QLabel(QStringLiteral("Wert"), regelRahmen);
    wertEtikett->setBuddy(UpdateText);
    Command1[2] = knopf(QStringLiteral("Hinzuf\u00fcgen"), QStringLiteral("\u00c4nderungsvorschrift hinzuf\u00fcgen"), regelRahmen);
    auto* eingabe = new QGridLayout;
    eingabe->addWidget(feldEtikett, 0, 0);
    eingabe->addWidget(wertEtikett, 0, 1);
    eingabe->addWidget(UpdateFeld, 1, 0);
    eingabe->addWidget(UpdateText, 1, 1);
    eingabe->setColumnStretch(0, 1);
    eingabe->setColumnStretch(1, 1);
    r->addLayout(eingabe, 2, 0, 1, 2);
    r->addWidget(Command1[2], 2, 2, Qt::AlignBottom);
    r->setColumnStretch(0, 1);
    l->addWidget(regelRahmen, 1);
    return seite;
}

QWidget* frmGlobal::sqlSeite()
{
    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);
    auto* zeile = new QHBoxLayout;
    QueryCombo = new QComboBox(seite);
    QueryCombo->setObjectName(QStringLiteral("QueryCombo"));
    QueryCombo->setEditable(true);
    QueryCombo->setInsertPolicy(QComboBox::NoInsert);
    QueryCombo->setToolTip(QStringLiteral("Auswahl einer Aktualisierungs-Abfrage"));
    auto* etikett = new QLabel(QStringLiteral("Abfrage"), seite);
    etikett->setBuddy(QueryCombo);
    zeile->addWidget(etikett);
    zeile->addWidget(QueryCombo, 1);
    Command1[6] = knopf(QStringLiteral("Abfrage &speichern"), QString(), seite);
    zeile->addWidget(Command1[6]);
    l->addLayout(zeile);
    Text2 = new QPlainTextEdit(seite);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setTabChangesFocus(true);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(Text2, 1);
    return seite;
}

void frmGlobal::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    VideoSoftIndexTab1 = new QTabWidget(this);
    VideoSoftIndexTab1->setObjectName(QStringLiteral("VideoSoftIndexTab1"));
    VideoSoftIndexTab1->addTab(definitionsSeite(), QStringLiteral("Definition"));
    auto* vorschau = new QWidget;
    auto* v = new QVBoxLayout(vorschau);
    TDBGrid1 = new TDBGrid(vorschau);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    // The preview is opened as a dynaset, which could be edited, so the grid itself has to rule
    // out adding, changing and deleting.
    TDBGrid1->setAllowAddNew(false);
    TDBGrid1->setAllowUpdate(false);
    TDBGrid1->setAllowDelete(false);
    v->addWidget(TDBGrid1);
    VideoSoftIndexTab1->addTab(vorschau, QStringLiteral("Vorschau"));
    // Being the third page gives it the index 2, which Form_Load, AktionsanweisungBilden and
    // knoepfeSetzen test as a number; the preview is page 1 in VorschauZaehlen. Moving a page
    // means changing those places.
    VideoSoftIndexTab1->addTab(sqlSeite(), QStringLiteral("SQL-Befehl"));
    haupt->addWidget(VideoSoftIndexTab1, 1);

    auto* knoepfe = new QHBoxLayout;
    Command1[1] = knopf(QStringLiteral("\u00c4ndern"), QStringLiteral("Aktion durchf\u00fchren"), this);
    Command1[0] = knopf(QStringLiteral("Abbruch"), QString(), this);
    knoepfe->addStretch();
    knoepfe->addWidget(Command1[1]);
    knoepfe->addWidget(Command1[0]);
    haupt->addLayout(knoepfe);
    // Needs all seven buttons, so both page builders and the two buttons above must have run. The
    // index is the number Command1_Click switches on.
    for (int i = 0; i < 7; ++i) {
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    // activated reports a choice by the user but no setCurrentIndex, so code that changes the
    // table or the field calls the handler itself.
    connect(Tabelle, &QComboBox::activated, this, [this](int i) { Tabelle_Click(i); });
    // textChanged, unlike activated, also fires when code fills or clears a box. knoepfeSetzen can
    // therefore run in the middle of another method and must do no more than read the state and
    // switch buttons.
    connect(SuchVorschrift, &QPlainTextEdit::textChanged, this, [this] { knoepfeSetzen(); });
    connect(UpdateFeld, &QComboBox::activated, this, [this] { UpdateFeld_Click(); });
    connect(UpdateText, &QComboBox::editTextChanged, this, [this] { knoepfeSetzen(); });
    connect(UpdateVorschrift, &QPlainTextEdit::textChanged, this, [this] { knoepfeSetzen(); });
    connect(QueryCombo, &QComboBox::activated, this, [this](int i) { QueryCombo_Click(i); });
    connect(QueryCombo, &QComboBox::editTextChanged, this, [this] { knoepfeSetzen(); });
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { knoepfeSetzen(); });
    connect(VideoSoftIndexTab1, &QTabWidget::currentChanged, this, [this] { knoepfeSetzen(); });
    // All of these are watched for the Enter key; the focus events count for SuchVorschrift alone.
    for (QWidget* w : {static_cast<QWidget*>(SuchVorschrift), static_cast<QWidget*>(UpdateVorschrift), static_cast<QWidget*>(Text2),
                       static_cast<QWidget*>(Tabelle), static_cast<QWidget*>(UpdateFeld), static_cast<QWidget*>(UpdateText),
                       static_cast<QWidget*>(QueryCombo)})
        w->installEventFilter(this);
    resize(680, 560);
}

void frmGlobal::Form_Load()
{
    struct Einrichtung {
        const char* titel;
        const char* symbol;
        const char* knopf;
    };
    // The entries stand in the order of the Aktionsart values 0, 1 and 2, because m_art serves as
    // the index.
    static const Einrichtung modi[3] = {{"Globales \u00c4ndern", "Globales\u00c4ndern", "\u00c4ndern"},
                                        {"Globales L\u00f6schen", "GlobalesL\u00f6schen", "L\u00f6schen"},
                                        {"Hochz\u00e4hlautomatik", "Hochz\u00e4hlautomatik", "Hochz\u00e4hlen"}};
    const Einrichtung& e = modi[int(m_art)];
    setWindowTitle(QString::fromUtf8(e.titel));
    setWindowIcon(QIcon(gGrafikPfad + QString::fromUtf8(e.symbol) + QStringLiteral("32.ico")));
    Command1[1]->setText(QString::fromUtf8(e.knopf));
    if (m_art == Aktionsart::Loeschen) {
        Regelbereich->setEnabled(false);
        QueryCombo->setToolTip(QStringLiteral("Auswahl einer L\u00f6sch-Abfrage"));
    } else if (m_art == Aktionsart::Hochzaehlen) {
        RegelbereichTitel->setText(QStringLiteral("Hochz\u00e4hl-Angaben"));
        // Count-up lines are read back by character position, so they come from the add button and
        // not from free typing.
        UpdateVorschrift->setReadOnly(true);
        UpdateVorschrift->setToolTip(QStringLiteral("Diese Werte werden hochgez\u00e4hlt"));
        UpdateText->setToolTip(QStringLiteral("Startwert f\u00fcr das Hochz\u00e4hlen"));
        VideoSoftIndexTab1->setTabEnabled(2, false);
    }
    // The list offers queries of the kind that fits the mode. Count-up has its SQL tab switched
    // off and needs none.
    if (gDatenbank && m_art != Aktionsart::Hochzaehlen) {
        const int typ = m_art == Aktionsart::Loeschen ? dao::dbQDelete : dao::dbQUpdate;
        // An engine error ends the list early; the names added so far stay and the window still
        // opens.
        try {
            for (const auto& qd : gDatenbank->GetQueryDefs())
                if (qd->Type() == typ)
                    QueryCombo->addItem(qd->Name());
        } catch (const DaoError&) {
        }
    }
    // Adding the first item to a combo box makes it the current one, so the field is emptied again
    // and no query looks chosen at the start.
    QueryCombo->setCurrentIndex(-1);
    QueryCombo->setEditText(QString());
    if (gDatenbank) {
        try {
            for (const auto& td : gDatenbank->GetTableDefs())
                if (!struktur::IstSystemobjekt(*td))
                    Tabelle->addItem(td->Name());
        } catch (const DaoError&) {
        }
    }
    // The first table is shown at once. Tabelle_Click is called directly, since setting the index
    // sends no activated signal.
    if (Tabelle->count() > 0) {
        Tabelle->setCurrentIndex(0);
        Tabelle_Click(0);
    }
    knoepfeSetzen();
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
}

void frmGlobal::Form_Unload()
{
    // Both closeEvent and the destructor come here, and the work must be done once.
    if (m_entladen)
        return;
    m_entladen = true;
    m_abfrage.reset();
    FensterPosition(this, true);
}

void frmGlobal::closeEvent(QCloseEvent* ereignis)
{
    Form_Unload();
    QDialog::closeEvent(ereignis);
}

bool frmGlobal::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (ereignis->type() == QEvent::KeyPress) {
        // Enter moves on like Tab, in the multi-line boxes too.
        const int taste = static_cast<QKeyEvent*>(ereignis)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            // Returning true below swallows the key, so the multi-line boxes get no line break and
            // the dialog no Enter.
            focusNextChild();
            return true;
        }
    } else if (objekt == SuchVorschrift && ereignis->type() == QEvent::FocusIn) {
        // Remembered on entering, so that leaving the box can tell whether the text was changed.
        SuchvorschriftAlt = SuchVorschrift->toPlainText();
    } else if (objekt == SuchVorschrift && ereignis->type() == QEvent::FocusOut) {
        // The selection is applied on leaving the box rather than with each key, which would open
        // a recordset for every half-typed condition. The event still goes on to the base class,
        // as the box needs it itself.
        SuchVorschrift_LostFocus();
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void frmGlobal::hilfe(const QString& text)
{
    if (frmMain* f = frmMain::Instanz())
        f->Hilfe(text);
}

void frmGlobal::Command1_Click(int index)
{
    switch (index) {
    case 0:
        // Leads through closeEvent and so to Form_Unload.
        close();
        break;
    case 1:
        Ausfuehren();
        break;
    case 2:
        RegelHinzufuegenKlick();
        break;
    case 3:
        F3Suche();
        break;
    case 4:
        SelektionLoeschen();
        break;
    case 5:
        UpdateVorschrift->clear();
        break;
    case 6:
        AbfrageSpeichern();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The table and the preview.

void frmGlobal::Tabelle_Click(int index)
{
    if (index < 0 || !gDatenbank)
        return;
    // Rules, selection and value list name fields of the table shown before, so they are dropped
    // before the new one is opened.
    UpdateVorschrift->clear();
    SuchVorschrift->clear();
    m_selektionImFeld.clear();
    UpdateFeld->clear();
    // Index 0 stands for no field; the other methods therefore test for an index above 0.
    UpdateFeld->addItem(QStringLiteral("(ohne)"), 0);
    UpdateText->clear();
    UpdateText->setEditText(QString());
    m_werteFeld.clear();
    GrundSQL = QStringLiteral("SELECT * FROM ") + NameInKlammern(Tabelle->itemText(index));
    m_selektion.clear();
    // A returned value is the error, so this branch is the failed case.
    if (vorschauOeffnen(GrundSQL)) {
        // A table that cannot be opened (an attached file gone) shows no preview, so that no
        // action can reach it through the records of the table shown before.
        TDBGrid1->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
        m_quelle.reset();
        m_vorschau.reset();
        m_vorschauSql.clear();
        // Keeps the action button disabled on the first two pages until a preview opens again.
        m_selektionGueltig = false;
    } else {
        m_selektionGueltig = true;
    }
    if (m_vorschau && m_art != Aktionsart::Loeschen) {
        try {
            for (const auto& f : m_vorschau->GetFields()) {
                const int typ = f->Type();
                // The engine assigns the values of counter fields itself, and binary data has no
                // form that could be typed.
                if ((f->Attributes() & dao::dbAutoIncrField) || typ == dao::dbLongBinary)
                    continue;
                // A truth value has no next value to count up to, so such fields are offered in
                // change mode alone.
                if (typ == dao::dbBoolean && m_art != Aktionsart::Aendern)
                    continue;
                // The type travels as item data; RegelHinzufuegenKlick passes it on to choose the
                // form of the literal.
                UpdateFeld->addItem(f->Name(), typ);
            }
        } catch (const DaoError&) {
        }
    }
    VorschauZaehlen();
    UpdateFeld->setCurrentIndex(0);
    UpdateFeld_Click();
    knoepfeSetzen();
}

// Returns the error, or nothing on success, so callers have to test it the other way round from a
// bool.
std::optional<DaoError> frmGlobal::vorschauOeffnen(const QString& sql)
{
    if (!gDatenbank)
        return DaoError(3420, dao::DBEngine::ErrorText(3420));
    // The new recordset is opened into a local variable first. If that fails, the grid, its source
    // and the remembered SQL are untouched.
    dao::RecordsetPtr rs;
    try {
        dao::DBEngine::ClearErrors();
        rs = gDatenbank->OpenRecordset(sql, dao::dbOpenDynaset);
    } catch (const DaoError& e) {
        return e;
    }
    // The grid lets go of the old source before that is released, and the old columns are cleared
    // before the new source brings its own. The cast is needed because setDatenquelle takes a
    // plain pointer as well as a shared one.
    TDBGrid1->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
    m_quelle.reset();
    TDBGrid1->columns().Clear();
    m_vorschau = rs;
    m_vorschauSql = sql;
    m_quelle = std::make_shared<RecordsetQuelle>(rs);
    TDBGrid1->setDatenquelle(std::static_pointer_cast<Zeilenquelle>(m_quelle));
    // Has to follow the new source, since the formats go by the fields of m_vorschau and are set
    // on the grid's present columns.
    spaltenFormatieren();
    return std::nullopt;
}

// The column formats of the preview by field type (what the grid does when its source changes).
void frmGlobal::spaltenFormatieren()
{
    if (!m_vorschau)
        return;
    Columns& spalten = TDBGrid1->columns();
    for (int i = 0; i < spalten.Count(); ++i) {
        Column* s = spalten[i];
        // A column without a matching field has no type to go by and keeps its format.
        if (!m_vorschau->GetFields().Contains(s->DataField()))
            continue;
        const dao::Field& f = m_vorschau->GetFields()[s->DataField()];
        switch (f.Type()) {
        case dao::dbDate: s->setNumberFormat(QStringLiteral("Short Date")); s->setAlignment(0); break;
        case dao::dbCurrency: s->setNumberFormat(QStringLiteral("Currency")); s->setAlignment(1); break;
        case dao::dbByte: case dao::dbInteger: case dao::dbLong: case dao::dbSingle: case dao::dbDouble:
            s->setNumberFormat(QStringLiteral("General Number"));
            s->setAlignment(1);
            break;
        case dao::dbText: case dao::dbMemo: s->setAlignment(0); s->setDataWidth(f.Size()); break;
        case dao::dbBoolean: s->setAlignment(0); s->valueItems().Presentation = dbgCheckBox; break;
        default: break;
        }
    }
    TDBGrid1->ReBind();
}

void frmGlobal::VorschauZaehlen()
{
    // Without a preview, or when counting fails, both captions show 0 records.
    m_anzahl = 0;
    if (m_vorschau) {
        try {
            DatensatzAnzahl(*m_vorschau);
            m_anzahl = m_vorschau->RecordCount();
        } catch (const DaoError&) {
        }
    }
    const QString tabelle = Tabelle->currentIndex() >= 0 ? Tabelle->currentText() : QString();
    TDBGrid1->setCaption(tabelle + QStringLiteral(" mit ") + QString::number(m_anzahl) + QStringLiteral(" Datens\u00e4tzen"));
    VideoSoftIndexTab1->setTabText(1, QStringLiteral("Vorschau (") + QString::number(m_anzahl) + QStringLiteral(" Datens\u00e4tze)"));
}

// ---------------------------------------------------------------------------------------------
// The selection.

void frmGlobal::suchfehlerMelden(const DaoError& e)
{
    MsgBox(QStringLiteral("Bei der Umsetzung der Suchbedingung ist ein Fehler aufgetreten!") + CR + CR + QStringLiteral("Nr: ")
           + QString::number(e.Number) + CR + QStringLiteral("Beschreibung: ") + e.Description);
}

// Opens the preview on the selection; a text of blanks alone is no selection. When the engine
// refuses it, the preview stays as it was and the action waits for a selection that applies.
bool frmGlobal::selektionAnwenden(const QString& text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With a blank text this stays the statement, so the whole table is shown.
    QString sql = GrundSQL;
    // The condition is worked into the statement shown at the moment, or into GrundSQL when no
    // preview is open; the result lands in sql.
    if (!text.trimmed().isEmpty())
        SqlZerlegen(m_vorschauSql.isEmpty() ? GrundSQL : m_vorschauSql, text, sql);
    const std::optional<DaoError> fehler = vorschauOeffnen(sql);
    const bool ok = !fehler;
    // Taken back before suchfehlerMelden, so that its message box does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    // The text of the box and the verdict on it are stored in either case, m_selektion only on
    // success. If "Ort = 'Bonn'" was applied and "Ort =" is then refused, m_selektion still holds
    // the first text, matching the preview, while m_selektionGueltig is false and blocks the
    // action.
    m_selektionImFeld = SuchVorschrift->toPlainText();
    m_selektionGueltig = ok;
    if (ok)
        m_selektion = text.trimmed().isEmpty() ? QString() : text;
    else
        suchfehlerMelden(*fehler);
    knoepfeSetzen();
    return ok;
}

void frmGlobal::SuchVorschrift_LostFocus()
{
    const QString text = SuchVorschrift->toPlainText();
    // Passing through the box without a change must not open the preview anew.
    if (text == SuchvorschriftAlt)
        return;
    SuchvorschriftAlt = text;
    selektionAnwenden(text);
    VorschauZaehlen();
}

void frmGlobal::F3Suche()
{
    if (!m_vorschau)
        return;
    F3SucheStarten(m_suchStatus, this, *m_vorschau);
    // Without Aktion the box and the preview stay as they are.
    if (m_suchStatus.Aktion) {
        // A SuchArt of 0 stands for no condition and brings back the whole table.
        const QString bedingung = m_suchStatus.SuchArt == 0 ? QString() : m_suchStatus.Bedingung;
        // The box is filled before selektionAnwenden, which copies its text into
        // m_selektionImFeld. SuchvorschriftAlt follows, so that leaving the box later finds no
        // change.
        SuchVorschrift->setPlainText(bedingung);
        SuchvorschriftAlt = bedingung;
        selektionAnwenden(bedingung);
    }
    VorschauZaehlen();
}

void frmGlobal::SelektionLoeschen()
{
    SuchVorschrift->clear();
    SuchvorschriftAlt.clear();
    // An empty text opens GrundSQL again, which lifts the old selection.
    selektionAnwenden(QString());
    VorschauZaehlen();
}

// ---------------------------------------------------------------------------------------------
// The rules.

void frmGlobal::UpdateFeld_Click()
{
    // Emptying the list also makes UpdateText_DropDown load the values of the new field the next
    // time it opens.
    UpdateText->clear();
    UpdateText->setEditText(QString());
    m_werteFeld.clear();
    UpdateText->setEnabled(UpdateFeld->currentIndex() > 0);
    knoepfeSetzen();
}

void frmGlobal::UpdateText_DropDown()
{
    // The values are read once for each chosen field; a filled list is left alone.
    if (UpdateText->count() > 0 || UpdateFeld->currentIndex() <= 0 || !gDatenbank)
        return;
    QString feld = UpdateFeld->currentText();
    // Takes off a table name in front of the field: "Kunden.Ort" gives "Ort".
    if (const qsizetype punkt = feld.indexOf(QLatin1Char('.')); punkt >= 0)
        feld = feld.mid(punkt + 1);
    // The values come from the whole table and not from the selected records.
    const QString sql = QStringLiteral("SELECT DISTINCT ") + NameInKlammern(feld) + QStringLiteral(" From ")
                        + NameInKlammern(Tabelle->currentText());
    // Saved beforehand, because adding items to an empty combo box replaces the text in its edit
    // field. It is put back when the list stays empty; otherwise the first value is shown.
    const QString text = UpdateText->currentText();
    try {
        auto rs = gDatenbank->OpenRecordset(sql, dao::dbOpenForwardOnly, dao::dbReadOnly);
        QStringList werte;
        while (!rs->Eof() && werte.size() < kWertelisteGrenze) {
            // Null has no entry in the list and does not count towards the limit. To set a field
            // to Null the user types the word.
            const QVariant v = (*rs)[0].Value();
            if (!IstNull(v) && v.isValid())
                werte << werteText(v);
            rs->MoveNext();
        }
        rs->Close();
        UpdateText->addItems(werte);
    } catch (const DaoError&) {
    }
    m_werteFeld = UpdateFeld->currentText();
    if (UpdateText->count() > 0)
        UpdateText->setCurrentIndex(0);
    else
        UpdateText->setEditText(text);
    knoepfeSetzen();
}

void frmGlobal::RegelHinzufuegenKlick()
{
    if (UpdateFeld->currentIndex() <= 0)
        return;
    QString fehler;
    const std::optional<QString> regeln = RegelHinzufuegen(m_art, UpdateVorschrift->toPlainText(), UpdateFeld->currentText(),
                                                           UpdateFeld->currentData().toInt(), UpdateText->currentText(), &fehler);
    // A refused value leaves the rules as they were and puts the cursor back on the value to be
    // corrected.
    if (!regeln) {
        MsgBox(fehler);
        UpdateText->setFocus();
        return;
    }
    // RegelHinzufuegen returns the old rules together with the new one, so the text is replaced
    // and not appended.
    UpdateVorschrift->setPlainText(*regeln);
}

// ---------------------------------------------------------------------------------------------
// The SQL tab and the buttons.

void frmGlobal::QueryCombo_Click(int index)
{
    if (index < 0 || !gDatenbank)
        return;
    try {
        auto qd = gDatenbank->GetQueryDefs().Item(QueryCombo->itemText(index));
        // The query is kept along with its text. When the name cannot be found, both the former
        // query and the text in the box remain.
        m_abfrage = qd;
        Text2->setPlainText(qd->SQL());
    } catch (const DaoError&) {
    }
}

QString frmGlobal::AktionsanweisungBilden() const
{
    // On the SQL page the text counts as it stands, and table, rules and selection play no part.
    // From the other pages the statement uses m_selektion, the last condition the engine accepted,
    // and not the present text of the box.
    if (VideoSoftIndexTab1->currentIndex() == 2)
        return Text2->toPlainText();
    return Aktionsanweisung(m_art, Tabelle->currentText(), UpdateVorschrift->toPlainText(), m_selektion);
}

// The one place where the buttons are switched on and off. It works everything out anew from the
// controls and members, so it can be called after any change once aufbauen has created them.
void frmGlobal::knoepfeSetzen()
{
    const bool tabelle = Tabelle->currentIndex() >= 0 && m_vorschau;
    const bool regeln = !UpdateVorschrift->toPlainText().trimmed().isEmpty();
    const bool sqlText = !Text2->toPlainText().isEmpty();
    Command1[3]->setEnabled(tabelle);
    Command1[4]->setEnabled(!SuchVorschrift->toPlainText().trimmed().isEmpty());
    // An empty value cannot be added; emptying a field in change mode takes the word Null.
    Command1[2]->setEnabled(UpdateText->isEnabled() && UpdateFeld->currentIndex() > 0 && !UpdateText->currentText().isEmpty());
    Command1[5]->setEnabled(m_art != Aktionsart::Loeschen && regeln);
    Command1[6]->setEnabled(!QueryCombo->currentText().isEmpty() && sqlText);
    // The SQL page needs nothing but its text. Elsewhere an open table and an accepted selection
    // are required, and rules as well except when deleting: with an empty rules box the button is
    // on in delete mode and off in the other two.
    if (VideoSoftIndexTab1->currentIndex() == 2)
        Command1[1]->setEnabled(sqlText);
    else
        Command1[1]->setEnabled(tabelle && m_selektionGueltig && (m_art == Aktionsart::Loeschen || regeln));
}
