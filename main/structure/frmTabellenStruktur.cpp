// The structure editor's window: layout, the two grids and their contents, the type list,
// cell locks by field type, button states, the external-connection panel and the tips.
#include "structure/frmTabellenStruktur.h"
#include "structure/StrukturHilfen.h"

#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"

#include "Einstellungen.h"
#include "Oberflaeche.h"
#include "TDBGrid.h"
#include "XArrayDB.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace struktur;

namespace {
// The order follows the FeldSpalte enum: entry i becomes the caption of grid column i and of array
// column i, so a new column needs its entry at the same place in both. FelderLaden later replaces
// three of these captions with two-line forms.
const char* const kFeldUeberschriften[] = {"Feldname", "Typ", "Gr\u00f6\u00dfe", "Position", "Feldgr\u00f6\u00dfe", "Automatikwert",
                                           "Wert erforderlich", "Nullwert erlaubt", "Vorgabewert", "Pr\u00fcfvorschrift", "Fehlertext"};
// These captions double as keys: indexSpalte finds its column by the caption text, so a change to
// "Indexname" or "Felder" must be made at its callers too.
const char* const kIndexUeberschriften[] = {"Indexname", "Felder", "Prim\u00e4rschl\u00fcssel", "Eindeutig", "Wert erforderlich",
                                            "Nullwert ignorieren", "Fremdschl\u00fcssel"};
// The type codes offered in the type column's list, in this order. Code 9 is left out, so it
// cannot be picked there.
constexpr int kTypen[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};

// Builds a rich-text tip with a bold title. Callers mark line breaks in the text with \r. Both
// parts are filled in by one arg call, so a "%2" inside the title would stay as it is.
QString tipp(const QString& titel, const QString& text)
{
    QString html = text.toHtmlEscaped();
    // The breaks go in after the escaping; the other way round the <br> tags would be escaped and
    // shown as text.
    html.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    return QStringLiteral("<b>%1</b><br>%2").arg(titel.toHtmlEscaped(), html);
}

// Reads a flag cell that holds either a Bool or a number: -1 and 1 both count as true, 0 and an
// empty cell as false.
bool wahr(const QVariant& v) { return v.typeId() == QMetaType::Bool ? v.toBool() : v.toInt() != 0; }
} // namespace

// The controls must exist before signals and tips are attached to them. The grids have no data
// arrays until tdName is called, and FelderLaden and IndizesLaden rely on those arrays.
frmTabellenStruktur::frmTabellenStruktur(QWidget* parent) : QDialog(parent)
{
    // The name is also the settings key under which breiteFuerAlleSpalten looks for a stored entry
    // of this window.
    setObjectName(QStringLiteral("frmTabellenStruktur"));
    setWindowTitle(QStringLiteral("Tabellenstruktur"));
    setWindowIcon(QIcon(gGrafikPfad + QStringLiteral("Struktur32.ico")));
    // Closing only hides the window; the object lives on until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    oberflaecheAufbauen();
    gridsVerbinden();
    tooltipsSetzen();
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
    // One press of F9 anywhere in the window starts one new field.
    mF9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    mF9->setContext(Qt::WindowShortcut);
    // Command1_Click is called directly here, so the button's enabled state has to be asked for;
    // otherwise F9 would start a field in a locked or linked table.
    connect(mF9, &QShortcut::activated, this, [this] {
        if (Command1[1]->isEnabled())
            Command1_Click(1);
    });
}

frmTabellenStruktur::~frmTabellenStruktur()
{
    // The grids are child widgets and are destroyed only after this body has run, so they let go
    // of the arrays before these are deleted. If tdName was never called, both pointers are null
    // and the deletes do nothing.
    for (TDBGrid* g : TDBGrid1)
        g->setArray(nullptr);
    delete mFelderDaten;
    delete mIndexDaten;
}

void frmTabellenStruktur::oberflaecheAufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Tabellenname:"), this));
    Text1_0 = new QLineEdit(this);
    Text1_0->setObjectName(QStringLiteral("Text1_0"));
    // Focus changes and the Enter key of the name box arrive in eventFilter, which starts the
    // renaming from there.
    Text1_0->installEventFilter(this);
    kopf->addWidget(Text1_0, 1);
    haupt->addLayout(kopf);

    // Number i is the button's place in Command1 and also the command passed to Command1_Click.
    // The inner lambda copies i because it runs long after this function has returned.
    auto knopf = [&](int i, const QString& text) {
        Command1[i] = new QPushButton(text, this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // In a dialog, push buttons are auto-default, so Enter pressed in a cell or in the name
        // box could trigger one of them.
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        return Command1[i];
    };
    // Builds one grid with its two buttons beside it. g is the grid number that the handlers
    // receive later; neu and loeschen are the command numbers, 1 and 2 for fields, 3 and 4 for
    // indexes.
    auto gridBereich = [&](int g, const QString& titel, int neu, int loeschen) {
        auto* reihe = new QHBoxLayout;
        TDBGrid1[g] = new TDBGrid(this);
        TDBGrid1[g]->setObjectName(QStringLiteral("TDBGrid1_%1").arg(g));
        TDBGrid1[g]->setCaption(titel);
        TDBGrid1[g]->setFixierteSpalten(1);
        TDBGrid1[g]->setCellTips(1);
        reihe->addWidget(TDBGrid1[g], 1);
        auto* knoepfe = new QVBoxLayout;
        knoepfe->addWidget(knopf(neu, QStringLiteral("&Neu")));
        knoepfe->addWidget(knopf(loeschen, QStringLiteral("&L\u00f6schen")));
        knoepfe->addStretch();
        reihe->addLayout(knoepfe);
        return reihe;
    };
    haupt->addLayout(gridBereich(0, QStringLiteral("Datenfelder"), 1, 2), 3);
    // Room for the captions with a line break that FelderLaden sets, such as "Wert /
    // erforderlich".
    TDBGrid1[0]->setHeadLines(2);
    haupt->addLayout(gridBereich(1, QStringLiteral("Indizes"), 3, 4), 2);

    InfoanzeigeExtern = new QLabel(this);
    InfoanzeigeExtern->setObjectName(QStringLiteral("InfoanzeigeExtern"));
    InfoanzeigeExtern->setFrameShape(QFrame::StyledPanel);
    InfoanzeigeExtern->setMinimumHeight(22);
    haupt->addWidget(InfoanzeigeExtern);

    auto* unten = new QHBoxLayout;
    unten->addWidget(knopf(5, QStringLiteral("Import")));
    Command1[5]->setToolTip(QStringLiteral("Importiert Feldstrukturen aus einer externen Access-Datenbank"));
    unten->addWidget(knopf(6, QStringLiteral("Drucken")));
    unten->addWidget(knopf(7, QStringLiteral("Externe Verbindung festlegen")));
    unten->addStretch();
    unten->addWidget(knopf(0, QStringLiteral("Schlie\u00dfen")));
    haupt->addLayout(unten);
    resize(900, 600);
}

// Both grids share the same handlers; the number g, copied into each lambda, tells them whether a
// field (0) or an index (1) is meant.
void frmTabellenStruktur::gridsVerbinden()
{
    for (int g = 0; g < 2; ++g) {
        TDBGrid* grid = TDBGrid1[g];
        connect(grid, &TDBGrid::BeforeColUpdate, this, [this, g](int col, const QVariant&, bool& cancel) { BeforeColUpdate(g, col, cancel); });
        // cancel is passed by reference, so after BeforeUpdate it holds the answer, and the row is
        // compared with the table only when the save did not go through.
        connect(grid, &TDBGrid::BeforeUpdate, this, [this, g](bool& cancel) {
            BeforeUpdate(g, cancel);
            // A save that was refused or answered No may have applied its first steps (the
            // name) in place: the row's stored values follow the field as the table has it, so
            // that Esc shows the field and not a name the table no longer has.
            if (cancel && g == 0)
                feldZeileAbgleichen();
        });
        connect(grid, &TDBGrid::RowColChange, this, [this, g](const QVariant& last, int) { RowColChange(g, last); });
        connect(grid, &TDBGrid::GotFocus, this, [this, g] { GotFocus(g); });
        connect(grid, &TDBGrid::BeforeDelete, this, [this, g](bool& cancel) { BeforeDelete(g, cancel); });
        // Deleting the last row or saving the first one changes which commands make sense, so the
        // button states are worked out again after both.
        connect(grid, &TDBGrid::AfterDelete, this, [this] { StrukturSchalterSetzen(false); });
        connect(grid, &TDBGrid::AfterUpdate, this, [this] { StrukturSchalterSetzen(false); });
        connect(grid, &TDBGrid::FetchCellTips, this,
                [this, g](int, int col, int row, QString& tip, bool) { FetchCellTips(g, col, row, tip); });
        connect(grid, &TDBGrid::KeyDown, this, [this, g](int& key, int shift) { KeyDown(g, key, shift); });
        connect(grid, &TDBGrid::Error, this, [](int, int& response) { response = 0; });
    }
    // Only the fields grid takes new rows directly in the grid, as StrukturSchalterSetzen allows
    // adding for grid 0 alone.
    connect(TDBGrid1[0], &TDBGrid::OnAddNew, this, [this] { OnAddNew(); });
}

void frmTabellenStruktur::tooltipsSetzen()
{
    Command1[7]->setToolTip(tipp(
        QStringLiteral("Externe Datenverbindung"),
        QStringLiteral("Eine externe Verbindung ist eine Einstellung, dass die Daten der aktuellen\r"
                       "Tabelle aus einer anderen Datenbank bearbeitet werden sollen. Die externen\r"
                       "Daten werden direkt in der eingestellten Datenbank verarbeitet.\r\r"
                       "Falls eine externe Verbindung festgelegt ist, k\u00f6nnen die Strukturen nicht\r"
                       "in der aktuellen Datenbank, sondern nur in der externen Datenbank ge\u00e4ndert werden.\r"
                       "In dem Fall muss die externe Datenbank mit 'Datei / \u00d6ffnen' ge\u00f6ffnet werden,\r"
                       "um die Struktur zu \u00e4ndern.\r\r"
                       "Die eigentlichen Daten befinden sich in der externen Datenbank und nicht in der\r"
                       "aktuellen Datenbank. Falls also z.b. eine Verbindung aufgehoben wird, stehen die\r"
                       "externen Daten nicht mehr zur Verf\u00fcgung, obwohl evtl. der Tabellenname gleich ist.\r\r"
                       "Weitere Hinweise finden Sie im Handbuch.")));
    Text1_0->setToolTip(tipp(QStringLiteral("Tabellenname eingeben / \u00e4ndern"),
                             QStringLiteral("Der Tabellenname identifiziert die Tabelle in der Datenstruktur.\r"
                                            "Der Name muss daher eindeutig sein. Beachten Sie bitte, dass der\r"
                                            "Tabellename bei Masken- bzw. Tabellen-Definitionen oder Reports\r"
                                            "verwendet wird. Eine \u00c4nderung muss dort ebenfalls vorgenommen werden,\r"
                                            "da eine automatische Anpassung nicht m\u00f6glich ist.")));
}

// Call this before the window is used: it creates the arrays and columns on the first call and
// then loads the table. The column set-up has to precede FelderLaden and IndizesLaden, and the
// name box is filled first because the button states depend on its text.
void frmTabellenStruktur::tdName(bool isNew, const QString& name)
{
    Text1_0->setText(name);
    typlisteFuellen();
    mNeueTabelle = isNew;
    // The table of an earlier call is dropped first, so a name that the database does not contain
    // leaves mTabelle null and both lists empty.
    mTabelle.reset();
    if (isNew) {
        // The new definition is not yet part of the database; DAO adds it only when it is appended
        // to the TableDefs collection.
        mTabelle = gDatenbank->CreateTableDef();
        TDBGrid1[0]->setAllowAddNew(false);
    } else if (gDatenbank->GetTableDefs().Contains(name)) {
        mTabelle = gDatenbank->GetTableDefs().Item(name);
    }
    setWindowTitle(QStringLiteral("Tabellenstruktur") + (isNew ? QStringLiteral(" neu erstellen") : QStringLiteral(" \u00e4ndern")));
    FelderLaden();
    IndizesLaden();
    InfoExternAnzeigen();
    breiteFuerAlleSpalten();
}

// Without a size of its own the window opens wide enough to show every column of the fields
// grid at the window font (as far as the screen allows), centred over the main window.
void frmTabellenStruktur::breiteFuerAlleSpalten()
{
    // A stored entry for this window takes precedence over the calculated width.
    if (!GetSetting(gAnwendungsTitel, QStringLiteral("Settings"), objectName(), QString()).isEmpty())
        return;
    TDBGrid* g = TDBGrid1[0];
    int spalten = 0;
    for (int i = 0; i < g->columns().Count(); ++i)
        spalten += qRound(g->columns()[i]->Width() / kTwipsProPixel);
    // The window may not have been shown yet, so the layout is worked out now; without it the
    // grid's width below would not be its real one.
    layout()->activate();
    const int rahmen = width() - g->width();  // the buttons beside the grid and the margins
    // With a window of 900 and a grid of 790 pixels, rahmen is 110; columns of 1000 pixels
    // together then give 1000 + 18 + 24 + 110 = 1152.
    int breite = spalten + 18 + 24 + rahmen;  // record selectors, scroll bar
    if (QScreen* schirm = screen())
        breite = qMin(breite, schirm->availableGeometry().width() - 40);
    // The window only grows: a calculated width below the present one changes nothing.
    if (breite > width()) {
        resize(breite, height());
        FensterPosition(this, false);
    }
}

void frmTabellenStruktur::typlisteFuellen()
{
    // Arrays and columns are set up on the first call only; later calls just refill the value
    // lists and set the formats again.
    if (!mFelderDaten) {
        // The upper row bound of -1 makes an array without rows that already has its eleven
        // columns.
        mFelderDaten = new XArrayDB(0, -1, 0, kFeldSpalten - 1);
        TDBGrid1[0]->setArray(mFelderDaten);
        TDBGrid1[0]->columns().Clear();  // the grid's own columns for the array give way
        for (int i = 0; i < kFeldSpalten; ++i) {
            Column* c = TDBGrid1[0]->columns().Add(i);
            c->setCaption(QString::fromUtf8(kFeldUeberschriften[i]));
            // The data field is the number of the array column as text, which ties each grid
            // column to its values.
            c->setDataField(QString::number(i));
        }
        mIndexDaten = new XArrayDB(0, -1, 0, 6);
        TDBGrid1[1]->setArray(mIndexDaten);
        TDBGrid1[1]->columns().Clear();
        for (int i = 0; i < 7; ++i) {
            Column* c = TDBGrid1[1]->columns().Add(i);
            c->setCaption(QString::fromUtf8(kIndexUeberschriften[i]));
            c->setDataField(QString::number(i));
            // Apart from the name, an index cannot be edited in the grid, so the other columns do
            // not take the focus.
            if (i > 0)
                c->setAllowFocus(false);
            if (i >= 2)
                c->valueItems().Presentation = dbgCheckBox;
        }
    }
    ValueItems& typen = feldSpalte(spTyp)->valueItems();
    // Without clearing, each further call of tdName would append the same types again.
    typen.Clear();
    for (int t : kTypen)
        typen.Add(t, FeldtypName(t));
    typen.Translate = true;
    typen.Presentation = dbgComboBox;
    feldSpalte(spTyp)->setButton(true);
    ValueItems& groesse = feldSpalte(spFeldgroesse)->valueItems();
    groesse.Clear();
    // The keys are the values that feldZeileFuellen writes to this column: -1 for a fixed and 0
    // for a variable length.
    groesse.Add(-1, QStringLiteral("Fix"));
    groesse.Add(0, QStringLiteral("Var."));
    groesse.Translate = true;
    groesse.Presentation = dbgComboBox;
    feldSpalte(spFeldgroesse)->setButton(true);
    for (int s : {spAutomatik, spErforderlich, spNullwert})
        feldSpalte(s)->valueItems().Presentation = dbgCheckBox;
    feldSpalte(spGroesse)->setNumberFormat(QStringLiteral("General Number"));
    feldSpalte(spPosition)->setNumberFormat(QStringLiteral("General Number"));
    feldSpalte(spTyp)->setAlignment(0);
    feldSpalte(spFeldgroesse)->setAlignment(0);
    feldSpalte(spTyp)->setWidth(1700);
    feldSpalte(spName)->setWidth(1800);
    indexSpalte(QStringLiteral("Felder"))->setWidth(2400);
    indexSpalte(QStringLiteral("Indexname"))->setWidth(2600);
}

Column* frmTabellenStruktur::feldSpalte(int spalte) const { return TDBGrid1[0]->columns().Item(spalte); }

Column* frmTabellenStruktur::indexSpalte(const QString& ueberschrift) const { return TDBGrid1[1]->columns().Item(ueberschrift); }

// Writes one field into row z, which must already exist. FelderLaden uses it for rows just
// appended, feldZeileAbgleichen for the current one.
void frmTabellenStruktur::feldZeileFuellen(int z, const dao::Field& f)
{
    const long a = f.Attributes();
    mFelderDaten->setValue(z, spName, f.Name());
    mFelderDaten->setValue(z, spTyp, f.Type());
    mFelderDaten->setValue(z, spGroesse, f.Size());
    mFelderDaten->setValue(z, spPosition, f.OrdinalPosition());
    // Only the fixed bit without the variable bit counts as fixed; with both bits set, or neither,
    // the cell gets 0 and shows "Var.".
    mFelderDaten->setValue(z, spFeldgroesse, (a & dao::dbFixedField) && !(a & dao::dbVariableField) ? -1 : 0);
    mFelderDaten->setValue(z, spAutomatik, (a & dao::dbAutoIncrField) != 0);
    mFelderDaten->setValue(z, spErforderlich, f.Required());
    // Despite the column's caption this is AllowZeroLength, which concerns empty texts; whether
    // Null is accepted is decided by Required in the column before.
    mFelderDaten->setValue(z, spNullwert, f.AllowZeroLength());
    mFelderDaten->setValue(z, spVorgabe, f.DefaultValue());
    mFelderDaten->setValue(z, spPruefung, f.ValidationRule());
    mFelderDaten->setValue(z, spFehlertext, f.ValidationText());
}

// Rewrites the current row from the table. A row for a field still being created is left alone, as
// the table has nothing to compare it with.
void frmTabellenStruktur::feldZeileAbgleichen()
{
    const QVariant zeile = TDBGrid1[0]->Bookmark();
    if (mNeuesFeldAktiv || zeile.isNull() || !mTabelle || !mFeld)
        return;
    try {
        mTabelle->GetFields().Refresh();
        // The name comes from the field object and not from the cell, since the cell may hold a
        // name that was just refused.
        const QString name = mFeld->Name();
        if (!mTabelle->GetFields().Contains(name))
            return;
        feldZeileFuellen(zeile.toInt(), *mTabelle->GetFields().Item(name));
        TDBGrid1[0]->RefetchRow(zeile);
    } catch (const DaoError&) {
    }
}

// Fills the fields grid from mTabelle and makes the first field current. Without a table the grid
// is left empty.
void frmTabellenStruktur::FelderLaden()
{
    mFelderDaten->ReDim(0, -1, 0, kFeldSpalten - 1);
    if (mTabelle) {
        // A failed refresh is not reported; the fields that the collection already knows are
        // listed all the same.
        try {
            mTabelle->GetFields().Refresh();
        } catch (const DaoError&) {
        }
        for (const auto& f : mTabelle->GetFields())
            feldZeileFuellen(mFelderDaten->AppendRow(), *f);
    }
    feldSpalte(spAutomatik)->setCaption(QStringLiteral("Automatik\r\nwert"));
    feldSpalte(spErforderlich)->setCaption(QStringLiteral("Wert\r\nerforderlich"));
    feldSpalte(spNullwert)->setCaption(QStringLiteral("Nullwert\r\nerlaubt"));
    TDBGrid1[0]->ReBind();
    // Both pointers are cleared before the first row is looked up, so an empty list does not leave
    // them on a field of the table shown before.
    mFeld = mNeuesFeld = nullptr;
    if (mTabelle && mFelderDaten->Count(1) > 0 && mTabelle->GetFields().Contains(mFelderDaten->Value(0, spName).toString()))
        mFeld = mNeuesFeld = mTabelle->GetFields().Item(mFelderDaten->Value(0, spName).toString());
    // The cell locks depend on the current row's type, so they are set for the first row here.
    if (mFelderDaten->Count(1) > 0)
        SpaltenSperren(mFelderDaten->Value(0, spTyp).toInt());
}

// Lists the indexes in the same way as FelderLaden lists the fields: empty the array, fill it,
// rebind the grid, then take the first row as current.
void frmTabellenStruktur::IndizesLaden()
{
    mIndexDaten->ReDim(0, -1, 0, 6);
    if (mTabelle) {
        for (const auto& ix : mTabelle->GetIndexes()) {
            const int z = mIndexDaten->AppendRow();
            QStringList felder;
            // Each field gets its sort direction in front and they are joined by semicolons: Name
            // ascending and Datum descending become "+Name;-Datum".
            for (const auto& f : ix->GetFields())
                felder << ((f->Attributes() & dao::dbDescending) ? QStringLiteral("-") : QStringLiteral("+")) + f->Name();
            mIndexDaten->setValue(z, 0, ix->Name());
            mIndexDaten->setValue(z, 1, felder.join(QLatin1Char(';')));
            mIndexDaten->setValue(z, 2, ix->Primary());
            mIndexDaten->setValue(z, 3, ix->Unique());
            mIndexDaten->setValue(z, 4, ix->Required());
            mIndexDaten->setValue(z, 5, ix->IgnoreNulls());
            mIndexDaten->setValue(z, 6, ix->Foreign());
        }
    }
    TDBGrid1[1]->ReBind();
    mIndex.reset();
    if (mTabelle && mIndexDaten->Count(1) > 0) {
        const QString n = mIndexDaten->Value(0, 0).toString();
        if (mTabelle->GetIndexes().Contains(n))
            mIndex = mTabelle->GetIndexes().Item(n);
        // The name of an index that belongs to a foreign key is locked; it is not to be changed
        // here.
        SpalteSperren(wahr(mIndexDaten->Value(0, 6)));
    }
}

// Distinguishes three states: no table name (everything off), an updatable database with a table
// of its own (editing on), and a read-only database or linked table (viewing only). With flag set,
// the editing state changes the buttons but leaves the grids' settings as they are.
void frmTabellenStruktur::StrukturSchalterSetzen(bool flag)
{
    // The arrays are still null if the window is shown before tdName, so they are tested before
    // being counted.
    const bool felder = mFelderDaten && mFelderDaten->Count(1) > 0;
    const bool indizes = mIndexDaten && mIndexDaten->Count(1) > 0;
    const bool aenderbar = gDatenbank && gDatenbank->Updatable();
    const bool verknuepft = mTabelle && IstVerknuepft(*mTabelle);
    Text1_0->setEnabled(aenderbar);
    Command1[6]->setEnabled(felder);
    if (Text1_0->text().trimmed().isEmpty()) {
        // The loop includes button 6, so without a table name printing is off even if fields are
        // listed.
        for (int i = 1; i <= 7; ++i)
            Command1[i]->setEnabled(false);
        for (TDBGrid* g : TDBGrid1) {
            g->setAllowAddNew(false);
            g->setEnabled(false);
        }
        return;
    }
    if (aenderbar && !verknuepft) {
        Command1[7]->setEnabled(true);
        Command1[7]->setText(QStringLiteral("Externe Verbindung festlegen"));
        if (!flag) {
            for (int g = 0; g < 2; ++g) {
                TDBGrid1[g]->setEnabled(true);
                TDBGrid1[g]->setAllowAddNew(g == 0);
                TDBGrid1[g]->setAllowDelete(true);
                TDBGrid1[g]->setAllowUpdate(true);
                TDBGrid1[g]->setMarqueeStyle(6);
            }
        }
        // Deleting needs a row to delete, and a new index needs at least one field to be built on;
        // a new field has no such condition.
        Command1[2]->setEnabled(felder);
        Command1[1]->setEnabled(true);
        Command1[5]->setEnabled(felder);
        Command1[3]->setEnabled(felder);
        Command1[4]->setEnabled(indizes);
        return;
    }
    for (int i = 1; i <= 5; ++i)
        Command1[i]->setEnabled(false);
    for (TDBGrid* g : TDBGrid1) {
        // The grids stay enabled so that the structure can be looked through; only adding,
        // deleting and changing are taken away.
        g->setEnabled(true);
        g->setAllowAddNew(false);
        g->setAllowDelete(false);
        g->setAllowUpdate(false);
        g->setMarqueeStyle(3);
    }
    // A linked table can still be released from its connection as long as the database is
    // updatable; in a read-only database this button is off too.
    Command1[7]->setEnabled(aenderbar);
    Command1[7]->setText(QStringLiteral("Externe Verbindung ") + (verknuepft ? QStringLiteral("aufheben") : QStringLiteral("festlegen")));
}

// Opens or locks cells to suit the type of the current row. For a text field size, field size and
// the empty-text flag are open; for a memo only the last of these three; for a number none of
// them.
void frmTabellenStruktur::SpaltenSperren(int typ)
{
    auto sperren = [&](int spalte, bool offen) {
        Column* c = feldSpalte(spalte);
        // A closed column is locked and also skipped by the focus, so the cursor does not stop in
        // cells that take no input.
        c->setLocked(!offen);
        c->setAllowFocus(offen);
    };
    sperren(spGroesse, typ == dao::dbText);
    sperren(spFeldgroesse, typ == dao::dbText);
    sperren(spNullwert, typ == dao::dbText || typ == dao::dbMemo);
    // The automatic value can be chosen only for a Long field that is still being created; for an
    // existing field the column stays closed.
    sperren(spAutomatik, mNeuesFeldAktiv && typ == dao::dbLong);
    sperren(spPruefung, typ != dao::dbLongBinary);
    sperren(spFehlertext, typ != dao::dbLongBinary);
}

// Only the name column needs the lock, because typlisteFuellen already keeps the focus out of the
// other index columns.
void frmTabellenStruktur::SpalteSperren(bool sperren)
{
    Column* c = indexSpalte(QStringLiteral("Indexname"));
    c->setLocked(sperren);
}

// Finds a field name that the table does not yet have by appending a number. For "Feld" it tries
// Feld0, then Feld1, Feld2 and so on; the plain name is not tried.
QString frmTabellenStruktur::FeldnameEindeutig(const QString& name) const
{
    // A name that already has 64 characters has no room for another digit and is tried unchanged
    // first.
    QString kandidat = name.size() < 64 ? name + QLatin1Char('0') : name;
    if (!mTabelle)
        return kandidat;
    for (int zaehler = 1; zaehler <= 1001; ++zaehler) {
        if (!mTabelle->GetFields().Contains(kandidat))
            return kandidat;
        kandidat = name + QString::number(zaehler);
    }
    return kandidat;
}

// The label shows the connection on one line, while its tip repeats it with line breaks and an
// explanation. Without a connection the label is empty and the tip says so.
void frmTabellenStruktur::InfoExternAnzeigen()
{
    QString text = QStringLiteral("Es ist momentan keine externe Verbindung festgelegt.");
    if (mTabelle && IstVerknuepft(*mTabelle)) {
        InfoanzeigeExtern->setText(QStringLiteral("Tabelle: ") + mTabelle->SourceTableName() + QStringLiteral(" Verbindung: ")
                                   + mTabelle->Connect());
        text = QStringLiteral("Es ist momentan die folgende Verbindung festgelegt:\r\rTabelle: ") + mTabelle->SourceTableName()
               + QStringLiteral("\rVerbindung: ") + mTabelle->Connect()
               + QStringLiteral("\r\rDie Daten werden aus der externen Tabelle bzw. Datenbank\r"
                                "bearbeitet. Struktur\u00e4nderungen sind nur in der externen\rDatenbank m\u00f6glich.");
    } else {
        // A connection removed in this window is no longer shown.
        InfoanzeigeExtern->clear();
    }
    InfoanzeigeExtern->setToolTip(tipp(QStringLiteral("Infoanzeige externe Datenverbindung"), text));
}

void frmTabellenStruktur::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // States and grid focus are set on the first show only; showing the window again keeps what
    // the user had.
    if (!mAktiviert) {
        StrukturSchalterSetzen(false);
        if (TDBGrid1[0]->isEnabled())
            TDBGrid1[0]->setFocus();
        mAktiviert = true;
    }
    // This comes after the grid's focus so that it wins: a new table needs its name first, and
    // without one the grids are disabled.
    if (mNeueTabelle)
        Text1_0->setFocus();
}

// Watches the name box. Focus events are only observed and go on to the box as usual; Enter is the
// one event held back.
bool frmTabellenStruktur::eventFilter(QObject* o, QEvent* e)
{
    if (o == Text1_0) {
        if (e->type() == QEvent::FocusIn)
            Text1_GotFocus();
        else if (e->type() == QEvent::FocusOut)
            Text1_LostFocus();
        else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Moving the focus on makes the box lose it, so Enter ends in Text1_LostFocus just
                // as Tab does. Returning true keeps the key from the dialog.
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmTabellenStruktur::closeEvent(QCloseEvent* e)
{
    // The row being edited is saved first; a refused save keeps the window open.
    if (TDBGrid1[0]->DataChanged() && !TDBGrid1[0]->Update()) {
        e->ignore();
        return;
    }
    // The position is passed on only once the close is certain, while the window still has its
    // geometry on screen.
    FensterPosition(this, true);
    QDialog::closeEvent(e);
}

// Esc reaches a dialog through reject and not as a close event, so the open row has to be saved
// here as well. Returning without calling the base class keeps the window open after a refused
// save.
void frmTabellenStruktur::reject()
{
    if (TDBGrid1[0]->DataChanged() && !TDBGrid1[0]->Update())
        return;
    FensterPosition(this, true);
    QDialog::reject();
}
