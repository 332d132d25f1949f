// The data sheet: building the window from its view, opening the recordset, unloading.
#include "frmTabelle.h"

#include "ActiveBar2.h"
#include "Dao.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "RecordsetQuelle.h"
#include "SSDBData.h"
#include "TDBGrid.h"
#include "mainwindow/frmMain.h"
#include "startup/Fenster.h"
#include "startup/GridProzeduren.h"
#include "startup/Programmzustand.h"
#include "startup/Start.h"
#include "startup/Symbolleiste.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The window toolbar: name; caption; icon; tooltip; shortcut; modes in which the tool shows.
const QString kSymbolleiste = QStringLiteral(
    "Zurück;&Zurück;Pfeillinks;Einen Datensatz rückwärts blättern;Alt+Z;3|"
    "Vor;&Vor;Pfeilrechts;Einen Datensatz vorwärts blättern;Alt+V;3||"
    "Neu;;Neu;Neuen Datensatz erzeugen;F9|"
    "Neukopie;;NeuKopie;Neuen Datensatz als Kopie des aktuellen Datensatzes erzeugen;Shift+F9;13|"
    "Löschen;;Löschen;Aktuellen Datensatz löschen;Alt+Delete||"
    "Suchen;;Suchen;Suchfunktionen aufrufen;F3|"
    "Kopie;&Kopie;Zwischenablage;Aktuellen Datensatz in die Zwischenablage kopieren;Alt+K;13|"
    "DruckenReport;&Drucken;Drucken;Aktuelle Daten als Reportdruck ausdrucken;Alt+D,Control+P|"
    "DruckenTabelle;Drucken;DruckenTabelle;Aktuelle Daten als Tabellendruck ausdrucken;Control+Shift+T;13||"
    "Schließen;;Schließen;Arbeitsfenster schließen");

// Views give positions and sizes in twips, 1440 to the inch; at 96 pixels per inch that makes 15.
constexpr double kTwipsJePixel = 15.0;
// Keys read before the first page shows; the rest follows from the event loop.
constexpr qint64 kErsteZaehlung = 4096;

// Adding a half before the cut rounds to the nearest pixel: 100 twips are 6.67 pixels and give 7.
int pixel(float twips) { return int(twips / kTwipsJePixel + 0.5f); }

QString fehlerText(const QString& kopf, const DaoError& e)
{
    return kopf + QStringLiteral("\r\rNr: ") + QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") + e.Description;
}

} // namespace

// Builds and connects the widgets only; the data comes with DefText and then Form_Load.
frmTabelle::frmTabelle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTabelle"));
    // An accepted close deletes the window, so pointers to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tabelle"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new ActiveBar2(this);
    m_toolbar->setObjectName(QStringLiteral("ActiveBar21"));
    // The data sheet's toolbar is not customised: neither the customising popup nor the popup of
    // tools that did not fit opens.
    m_toolbar->setSystemPopupsEnabled(false);
    layout->addWidget(m_toolbar);

    m_gridPanel = new QWidget;
    m_gridPanel->setObjectName(QStringLiteral("VideoSoftElastic1"));
    auto* gridLayout = new QVBoxLayout(m_gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new TDBGrid(m_gridPanel);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    gridLayout->addWidget(m_grid);

    // The grid stands in the toolbar's client area from the start, so it shows with the window.
    m_toolbar->setClientWidget(m_gridPanel);

    m_navigatorPanel = new QWidget(this);
    m_navigatorPanel->setObjectName(QStringLiteral("C1Elastic2"));
    auto* navLayout = new QVBoxLayout(m_navigatorPanel);
    navLayout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new SSDBData(m_navigatorPanel);
    m_navigator->setObjectName(QStringLiteral("SSDBData1"));
    navLayout->addWidget(m_navigator);

    FensterAnmelden(this);
    // Tools are told apart by name, the first entry of each tool in kSymbolleiste; renaming one
    // there means changing the handler as well.
    connect(m_toolbar, &ActiveBar2::ToolClick, this, [this](ABTool* tool) { ActiveBar21_ToolClick(tool->name()); });
    gridVerbinden();
    navigatorVerbinden();
}

frmTabelle::~frmTabelle()
{
    // Covers a window destroyed without a close event; after a normal close m_entladen makes this
    // call return at once.
    Form_Unload();
}

void frmTabelle::DefText(const QString& tabelle, const QString& definition)
{
    // An empty definition is stored as well and makes Form_Load choose the standard view, whereas
    // an empty table name leaves the earlier one.
    m_definition = definition;
    if (!tabelle.isEmpty())
        m_tabelle = tabelle;
}

ABTool* frmTabelle::Werkzeug(const QString& name) const
{
    return m_toolbar->tool(kBandMaskenfunktionen, name);
}

// The steps build on each other: the view is read and its header applied, the window shown, the
// recordset opened, and only then are columns, toolbar and read-only state set, because these need
// the recordset's fields.
void frmTabelle::Form_Load()
{
    // The icon tells the standard view from a designed one.
    m_standardansicht = m_definition.isEmpty();
    // Looks for "TabelleStandard32.ico" or "TabelleBenutzer32.ico"; without the file the window
    // keeps its icon. The choice is made before m_definition is filled with the generated text
    // below, after which it would no longer be empty.
    const QString icon = DateiOhneGrossKleinFinden(
        gGrafikPfad, QStringLiteral("Tabelle") + (m_standardansicht ? QStringLiteral("Standard") : QStringLiteral("Benutzer")) +
                         QStringLiteral("32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    m_grid->columns().Clear();
    // A default only: kopfAnwenden comes later and overrides it when the view has its own switch.
    m_grid->setAlternatingRowStyle(true);
    if (m_standardansicht) {
        m_definition = StandardansichtText(m_tabelle);
        m_datenbankVorgaben = true;
    }
    Tabellenansicht ansicht = TabellenansichtLesen(m_definition, Leseprofil::Datenblatt);
    if (!ansicht.Sql && !m_standardansicht) {
        // A damaged definition names no record source: said so, and the table's standard view
        // when the table is known.
        QString text = QStringLiteral("Die Definition der Tabellenansicht ist beschädigt: sie nennt keine Datenquelle (Zeile \"SQL:\").");
        if (!m_tabelle.isEmpty())
            text += QStringLiteral("\r\rEs wird die Standard-Tabelle ") + m_tabelle + QStringLiteral(" angezeigt.");
        MsgBox(text, vbOKOnly | vbExclamation, gAnwendungsTitel);
        if (!m_tabelle.isEmpty()) {
            m_standardansicht = true;
            m_definition = StandardansichtText(m_tabelle);
            m_datenbankVorgaben = true;
            ansicht = TabellenansichtLesen(m_definition, Leseprofil::Datenblatt);
        }
    }
    // Placed before the window is shown, so it appears with its title, size and position already
    // set.
    kopfAnwenden(ansicht);
    // The constructor's "Tabelle" stays when the view names no title. This fallback applies when
    // the view sets an empty one.
    if (windowTitle().isEmpty())
        setWindowTitle(!m_grid->Caption().isEmpty() ? m_grid->Caption() : QStringLiteral("Benutzer-Tabelle"));

    // The window shows before its recordset opens, so a slow query does not leave the user
    // without a window.
    rahmen()->show();
    // Lets the window paint before the query blocks. Handlers that run here meet a window with no
    // recordset yet and m_geladen still false.
    QApplication::processEvents();

    m_spalten = ansicht.Spalten;
    schriftAnwenden(ansicht.Schriftgroesse.value_or(0));

    m_aktuellesSql = m_sqlText;
    // A failure has already been reported inside, and loading goes on with m_rs null. The window
    // then stands empty, which is why the later steps test m_rs.
    recordsetOeffnen(m_sqlText, QStringLiteral("Bei der Einstellung der Datenquelle ist ein Fehler aufgetreten!"));
    m_geladen = true;
    // Needs the open recordset, as formats, widths and locks follow from its fields. It also
    // counts the sum columns that decide about the footer below.
    spaltenEinrichten();
    if (m_summenspalten > 0)
        m_grid->setColumnFooters(true);

    // The field named by the view is kept only when the recordset has it; otherwise the name is
    // dropped.
    if (!m_navigatorFeld.isEmpty() && m_rs && m_rs->GetFields().Contains(m_navigatorFeld)) {
        m_navigator->setCaption(QString());
    } else {
        m_navigatorFeld.clear();
    }
    SymbolleisteAufbauen(*m_toolbar, m_navigatorPanel, qint16(m_funktionsleistenModus), m_oben, qint16(m_navigatorModus),
                         kSymbolleiste, m_statuszeile);
    m_toolbar->setFont(gMenueSchrift);
    m_toolbar->setClientWidget(m_gridPanel);
    // Comes after the toolbar is built, since it hides tools that have to exist by then, and
    // before RecalcLayout, so that the layout reckons with the hidden ones.
    nurLesenRegelAnwenden();
    m_toolbar->RecalcLayout();
    FunktionenAktualisieren();
    Data1_Reposition();
    m_grid->setFocus();
}

void frmTabelle::kopfAnwenden(const Tabellenansicht& a)
{
    // Most settings are optional: one the view does not name leaves the window or grid as it is.
    if (a.Titel)
        setWindowTitle(*a.Titel);
    if (a.TabellenTitel)
        m_grid->setCaption(*a.TabellenTitel);
    m_oben = a.Oben.value_or(false);
    QWidget* r = rahmen();
    // Starts from the present frame, so an edge the view leaves out keeps its value. Moving an
    // edge keeps the size, and setting a size keeps the left and top edge.
    QRect geometrie = r->geometry();
    if (a.Links)
        geometrie.moveLeft(pixel(*a.Links));
    if (a.ObenKante)
        geometrie.moveTop(pixel(*a.ObenKante));
    if (a.Breite)
        geometrie.setWidth(pixel(*a.Breite));
    if (a.Hoehe)
        geometrie.setHeight(pixel(*a.Hoehe));
    // Inside the main window the frame stays within its area, whatever the view says.
    if (auto* kind = qobject_cast<QMdiSubWindow*>(r); kind && kind->mdiArea()) {
        const QRect bereich = kind->mdiArea()->viewport()->rect();
        // The size is limited first because the furthest position depends on it. In an area 1000
        // wide, a frame of 400 at 800 moves to 600, and one of 1200 at 300 becomes 1000 wide at 0.
        geometrie.setWidth(std::min(geometrie.width(), bereich.width()));
        geometrie.setHeight(std::min(geometrie.height(), bereich.height()));
        geometrie.moveLeft(std::clamp(geometrie.left(), 0, std::max(0, bereich.width() - geometrie.width())));
        geometrie.moveTop(std::clamp(geometrie.top(), 0, std::max(0, bereich.height() - geometrie.height())));
    }
    r->setGeometry(geometrie);
    if (a.Videoleiste) {
        m_navigatorModus = *a.Videoleiste;
        // 0 hides the navigator and 2 reduces it; any other value leaves all its buttons as they
        // are.
        if (m_navigatorModus == 0) {
            m_navigatorPanel->hide();
        } else if (m_navigatorModus == 2) {
            // Reduced: the search and bookmark buttons are left out.
            for (int b = SSDBData::ButtonFindNext; b <= SSDBData::ButtonBookmarkGoto; ++b)
                m_navigator->setButtonVisible(b, false);
        }
    }
    // Only noted here, as no recordset is open yet on loading; Form_Load checks the name against
    // the fields.
    m_navigatorFeld = a.VideoleisteDatenfeld.value_or(QString());
    m_funktionsleistenModus = a.Funktionsleiste.value_or(0);
    m_sqlText = a.Sql.value_or(QString());
    // m_nurLesen does the locking, while m_editiersperre remembers that the view asked for it, so
    // NurLesenGrund can give that reason.
    if (a.Editiersperre.value_or(false))
        m_nurLesen = m_editiersperre = true;
    m_zwischenablageformat = a.Zwischenablageformat.value_or(QString());
    if (a.Zeilenhoehe && *a.Zeilenhoehe > 0)
        m_grid->setRowHeight(*a.Zeilenhoehe);
    m_reportfelder = a.Reportfelder.value_or(QString());
    m_reportDateiFilter = a.TabelleReportDateiFilter.value_or(QString());
    // Each switch has three states: on, off or not named. The outer test only asks whether it is
    // named; the value inside may still be false.
    if (const auto& s = a.Schalter[SchalterSuchzeile])
        m_grid->setFilterBar(*s);
    if (const auto& s = a.Schalter[SchalterZebramuster])
        m_grid->setAlternatingRowStyle(*s);
    if (const auto& s = a.Schalter[SchalterRechteSpalteExpandieren])
        m_grid->setExtendRightColumn(*s);
    if (const auto& s = a.Schalter[SchalterProportionaleSpaltenbreiten])
        m_grid->setProportionaleSpaltenbreiten(*s);
    if (const auto& s = a.Schalter[SchalterDatenbankVorgabenUmsetzen])
        m_datenbankVorgaben = *s;
    m_statuszeile = a.Schalter[SchalterFensterMitStatuszeile].value_or(false);
    farbenAnwenden(a);
}

void frmTabelle::farbenAnwenden(const Tabellenansicht& a)
{
    // Background and text colour of each target; the selected row colours both the highlighted
    // row and the marked rows.
    const QStringList ziele[FarbfeldAnzahl / 2] = {
        {QStringLiteral("Normal")}, {QStringLiteral("HighlightRow"), QStringLiteral("Selected")},
        {QStringLiteral("OddRow")}, {QStringLiteral("EvenRow")},
        {QStringLiteral("FilterBar")}, {QStringLiteral("Footing")},
    };
    // a.Farben holds all backgrounds first and then all text colours in the same order. The
    // selected row, i = 1, takes its background from entry 1 and its text colour from entry 1 +
    // FarbfeldAnzahl / 2, so the rows of ziele must follow that order.
    for (int i = 0; i < FarbfeldAnzahl / 2; ++i) {
        for (const QString& stil : ziele[i]) {
            Style s = m_grid->Styles(stil);
            if (const auto& f = a.Farben[i])
                s.setBackColor(quint32(*f));
            if (const auto& f = a.Farben[i + FarbfeldAnzahl / 2])
                s.setForeColor(quint32(*f));
        }
    }
}

void frmTabelle::schriftAnwenden(float groesse)
{
    // Form_Load passes 0 when the view names no size. A given size keeps the family of the
    // program's font and is never bold.
    if (groesse > 0) {
        QFont schrift(gFensterSchrift.family());
        schrift.setPointSizeF(groesse);
        schrift.setBold(false);
        setFont(schrift);
        m_grid->setFont(schrift);
        m_grid->setHeadFont(schrift);
        m_navigator->setFont(schrift);
        return;
    }
    // The program's font is assigned again only when the window has a different family or size.
    if (font().family() != gFensterSchrift.family() || font().pointSizeF() != gFensterSchrift.pointSizeF())
        SchriftartenZuweisen(this);
}

// A dynaset of an SQL text. A query with parameters asks for the values it has not had yet (by
// name, so a re-opened search keeps what the user typed); cancelling an input gives up.
std::shared_ptr<dao::Recordset> frmTabelle::dynasetOeffnen(const QString& sql)
{
    // Thrown as a DaoError, like the cancelled input below, so the one catch in recordsetOeffnen
    // reports them all.
    if (!gDatenbank)
        throw DaoError(3420, QStringLiteral("Es ist keine Datenbank geöffnet."));
    // In DAO a query with an empty name is temporary and is not stored in the database.
    auto abfrage = gDatenbank->CreateQueryDef(QString(), sql);
    dao::Parameters& parameter = abfrage->GetParameters();
    for (int i = 0; i < parameter.Count(); ++i) {
        const QString name = parameter[i].Name();
        // The lower-case key makes "Ort" and "ORT" the same parameter, so the value is asked for
        // once.
        const QString schluessel = name.toLower();
        if (!m_parameterWerte.contains(schluessel)) {
            bool abgebrochen = false;
            const QString wert = InputBox(name, QStringLiteral("Parameterwert eingeben"), QString(), &abgebrochen);
            // Values entered before the cancelled one stay in m_parameterWerte, so another attempt
            // goes on with the parameter that was cancelled.
            if (abgebrochen)
                throw DaoError(3061, QStringLiteral("Es wurde kein Wert für den Parameter %1 eingegeben.").arg(name));
            m_parameterWerte.insert(schluessel, wert);
        }
        parameter[i].SetValue(m_parameterWerte.value(schluessel));
    }
    return abfrage->OpenRecordset(dao::dbOpenDynaset);
}

bool frmTabelle::recordsetOeffnen(const QString& sql, const QString& fehlerkopf)
{
    dao::DBEngine::ClearErrors();
    try {
        // The new recordset is opened before the old one is let go: if this throws, m_rs and the
        // grid still hold the previous data.
        auto rs = dynasetOeffnen(sql);
        // On the first opening m_rs is null and the grid may make its own columns; a later one
        // keeps the columns already set up.
        anbinden(rs, m_rs != nullptr);
        return true;
    } catch (const DaoError& e) {
        MsgBox(fehlerText(fehlerkopf, e), vbOKOnly, gAnwendungsTitel);
        return false;
    }
}

void frmTabelle::anbinden(std::shared_ptr<dao::Recordset> rs, bool spaltenHalten)
{
    auto quelle = std::make_shared<RecordsetQuelle>(rs);
    // Has to come before the new source is set, as setting it would otherwise build the columns
    // anew.
    if (spaltenHalten)
        m_grid->HoldFields();
    // The source above received its own share of rs first; after the move rs is empty and must not
    // be used.
    m_rs = std::move(rs);
    m_quelle = quelle;
    m_grid->setDatenquelle(std::static_pointer_cast<Zeilenquelle>(quelle));
    // A first slice of 4,096 keys is read at once, so a small table knows its exact count before the
    // window shows it; a larger one is read to its end by the grid from the event loop while its
    // first page is already shown and takes input, the record counter saying so.
    quelle->lesenBis(kErsteZaehlung);
}

// Gives 0 when there is no recordset or no such field. In spaltenEinrichten that falls to the
// default case and locks the column.
int frmTabelle::feldTyp(const QString& datenfeld) const
{
    if (!m_rs || datenfeld.isEmpty() || !m_rs->GetFields().Contains(datenfeld))
        return 0;
    return m_rs->GetFields()[datenfeld].Type();
}

void frmTabelle::spaltenEinrichten()
{
    Columns& spalten = m_grid->columns();
    // Without columns in the view the grid's own are formatted by field type; otherwise they are
    // replaced by those of the view. Both ways then pass through spalteVervollstaendigen.
    if (m_spalten.isEmpty()) {
        // The grid made one column per field; each gets the look of its type.
        for (int i = 0; i < spalten.Count(); ++i) {
            Column* s = spalten[i];
            switch (feldTyp(s->DataField())) {
            case dao::dbDate: s->setNumberFormat(QStringLiteral("Short Date")); s->setAlignment(0); break;
            case dao::dbCurrency: s->setNumberFormat(QStringLiteral("Currency")); s->setAlignment(1); break;
            case dao::dbByte: case dao::dbInteger: case dao::dbLong: case dao::dbSingle: case dao::dbDouble:
                s->setNumberFormat(QStringLiteral("General Number"));
                s->setAlignment(1);
                break;
            case dao::dbText: case dao::dbMemo: s->setAlignment(0); break;
            case dao::dbBoolean: break;
            // Types not listed above, binary data among them, can be looked at but not edited.
            default: s->setLocked(true); break;
            }
        }
    } else {
        m_grid->HoldFields();
        spalten.Clear();
        // Counted anew on each run, so setting up the columns again does not add to the old
        // number.
        m_summenspalten = 0;
        for (const TabellenSpalte& d : std::as_const(m_spalten)) {
            // Adding at the current count appends, so the columns keep the order of the view.
            Column* s = spalten.Add(spalten.Count());
            s->setDataField(d.Datenfeld);
            s->setCaption(d.Spaltentitel);
            s->setLocked(d.Editiersperre);
            if (d.Breite > 0)
                s->setWidth(d.Breite);
            s->setNumberFormat(d.Formatierung);
            // Only 0 to 2 are taken over; a value such as 3 or -1 falls back to 0.
            s->setAlignment(d.Ausrichtung >= 0 && d.Ausrichtung <= 2 ? d.Ausrichtung : 0);
            s->setVisible(true);
            if (d.Summenspalte)
                ++m_summenspalten;
        }
        // The columns made, the recordset is bound to them again.
        if (m_quelle) {
            // Called again so that binding keeps the columns just made and does not put one per
            // field in their place.
            m_grid->HoldFields();
            m_grid->setDatenquelle(std::static_pointer_cast<Zeilenquelle>(m_quelle));
        }
    }
    for (int i = 0; i < spalten.Count(); ++i)
        spalteVervollstaendigen(spalten[i]);
    if (m_rs)
        ZahlenspaltenFormatieren(*m_grid, *m_rs);
}

void frmTabelle::spalteVervollstaendigen(Column* s)
{
    // Reached by both kinds of columns, so one without a title shows the name of its field.
    if (s->Caption().isEmpty())
        s->setCaption(s->DataField());
    if (!m_rs || !m_rs->GetFields().Contains(s->DataField())) {
        // A field the record source lacks: an empty column that cannot be edited.
        s->setLocked(true);
        return;
    }
    const dao::Field& feld = m_rs->GetFields()[s->DataField()];
    switch (feld.Type()) {
    case dao::dbText: s->setDataWidth(feld.Size()); break;
    case dao::dbMemo: s->setDataWidth(feld.Size()); s->setWrapText(true); break;
    case dao::dbBoolean: s->valueItems().Presentation = dbgCheckBox; s->setAlignment(0); break;
    default: break;
    }
    // Locks are only added here, never lifted, so a column the view has locked stays locked. The
    // database itself assigns the values of an auto-increment field.
    if (!feld.DataUpdatable() || (feld.Attributes() & dao::dbAutoIncrField))
        s->setLocked(true);
}

void frmTabelle::nurLesenRegelAnwenden()
{
    // The state moves only from writable to read-only; opening an updatable recordset later does
    // not lift it. m_editiersperre is left alone, since the reason lies with the data and not with
    // the view.
    if (!m_nurLesen && (!m_rs || !m_rs->Updatable() || gDatenbankNurLesen))
        m_nurLesen = true;
    m_grid->setAllowAddNew(!m_nurLesen);
    m_grid->setAllowDelete(!m_nurLesen);
    m_grid->setAllowUpdate(!m_nurLesen);
    if (!m_nurLesen)
        return;
    // Besides the editing buttons, the search and bookmark buttons go as well.
    for (int b : {int(SSDBData::ButtonAddNew), int(SSDBData::ButtonCancel), int(SSDBData::ButtonUpdate),
                  int(SSDBData::ButtonDelete), int(SSDBData::ButtonFindNext), int(SSDBData::ButtonFindPrevious),
                  int(SSDBData::ButtonFind), int(SSDBData::ButtonBookmarkSet), int(SSDBData::ButtonBookmarkDelete),
                  int(SSDBData::ButtonBookmarkGoto)})
        m_navigator->setButtonVisible(b, false);
    // The names must match kSymbolleiste; a tool the toolbar lacks is skipped.
    for (const char* name : {"Neu", "Neukopie", "Löschen"})
        if (ABTool* t = Werkzeug(QString::fromUtf8(name)))
            t->setVisible(false);
}

QString frmTabelle::NurLesenGrund() const
{
    if (!m_nurLesen)
        return {};
    // The first reason that holds is given, from the view's own lock through the database to the
    // recordset; the general sentence is left when none of them explains it.
    if (m_editiersperre)
        return QString::fromUtf8("Die Ansicht ist für Änderungen gesperrt.");
    if (gDatenbankNurLesen)
        return QStringLiteral("Die Datenbank ist schreibgeschützt geöffnet.");
    if (m_rs && !m_rs->ReadOnlyReason().isEmpty())
        return m_rs->ReadOnlyReason();
    return QString::fromUtf8("Die Datenquelle lässt keine Änderungen zu.");
}

void frmTabelle::closeEvent(QCloseEvent* ereignis)
{
    // A row being entered or changed is saved first; a refused save keeps the window open.
    if (m_grid->DataChanged() && !m_grid->Update()) {
        ereignis->ignore();
        return;
    }
    // Runs while the grid is still whole; the destructor's later call then does nothing.
    Form_Unload();
    ereignis->accept();
}

void frmTabelle::Form_Unload()
{
    if (m_entladen)
        return;
    m_entladen = true;
    // Taken apart from the reading end: the grid lets go of the source first, then the source is
    // dropped, and only then is the recordset closed, so the grid cannot read from a closed one.
    // The typed null picks the overload that takes a plain pointer.
    if (m_grid)
        m_grid->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
    m_quelle.reset();
    if (m_rs) {
        // An error on closing is dropped, because the destructor also comes through here and an
        // exception leaving it would end the program.
        try {
            m_rs->Close();
        } catch (const DaoError&) {
        }
        m_rs.reset();
    }
    if (frmMain* haupt = frmMain::Instanz())
        haupt->Hilfe(QString());
}

frmTabelle* TabelleOeffnen(const QString& tabelle, const QString& definition)
{
    auto* fenster = new frmTabelle;
    // The window goes into the main window before Form_Load, since kopfAnwenden needs the MDI
    // frame to place it and keep it within the area.
    if (frmMain* haupt = frmMain::Instanz())
        haupt->KindfensterZeigen(fenster);
    fenster->DefText(tabelle, definition);
    fenster->Form_Load();
    return fenster;
}
