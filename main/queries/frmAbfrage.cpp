// The query window: opening a query, running it, the parameter grid, the result columns and
// their totals, the record counter, closing.
#include "frmAbfrage.h"

#include "ActiveBar2.h"
#include "Dao.h"
#include "Einstellungen.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "RecordsetQuelle.h"
#include "SSDBData.h"
#include "TDBGrid.h"
#include "VbFormat.h"
#include "XArrayDB.h"
#include "mainwindow/DatenbankWartung.h"
#include "mainwindow/frmMain.h"
#include "startup/Fenster.h"
#include "startup/GridProzeduren.h"
#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"
#include "startup/Symbolleiste.h"
#include "startup/Tastensimulation.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// The first field of an entry is the tool's name. Werkzeug() and the ToolClick handler look tools
// up by it ("Speichern", "Löschen", "Summenspalten"), so a name changed here has to change there
// too.
const QString kSymbolleiste = QStringLiteral(
    "Assistent;&Assistent;Abfragen;Neue Abfrage mit Abfrage-Assisten erstellen;Alt+A||"
    "Speichern;;Dateispeichern;Aktuelle Abfrage speichern;F9|"
    "Löschen;;Löschen;Aktuell markierte Datensätze löschen;Alt+Delete||"
    "DruckenReport;&Drucken;Drucken;Aktuelle Daten als Reportdruck ausdrucken;Alt+D,Control+P|"
    "DruckenTabelle;Drucken;DruckenTabelle;Aktuelle Daten als Tabellendruck ausdrucken;Control+Shift+T||"
    "Summenspalten;&Summen;Summen;Summenspalten anzeigen ein/aus;Alt+S||"
    "Schließen;;Schließen;Arbeitsfenster schließen");

// Form_Unload writes the split under this key and Form_Activate reads it back; with another key
// the stored splits of the users are no longer found.
const QString kTeilungSchluessel = QStringLiteral("AbfrageFensterElasticGridZeile0Höhe");
const QString kNameTip = QStringLiteral("Name der Abfrage");
const QString kTextTip = QStringLiteral("SQL-Befehl für die Abfrage");
const QString kZaehltText = QStringLiteral("Die Datensätze werden gezählt ... (Esc hält an)");
const QString kAngehaltenText = QStringLiteral("Das Zählen wurde angehalten; Strg+Ende zählt alle Datensätze.");
// What opening reads under its progress window, as the data sheet does: a first slice of keys, so a
// small result shows counted at once.
constexpr qint64 kErsteZaehlung = 4096;

// The field types whose columns get a total: the numbers without Byte.
bool summierbar(int typ)
{
    // The 0 that feldTyp gives for a column without a field matches no case and ends in default,
    // so such a column gets no total.
    switch (typ) {
    case dao::dbInteger: case dao::dbLong: case dao::dbCurrency: case dao::dbSingle: case dao::dbDouble:
    case dao::dbBigInt: case dao::dbNumeric: case dao::dbDecimal: case dao::dbFloat:
        return true;
    default:
        return false;
    }
}

// A statement's "PARAMETERS ...;" declaration, which must stay in front when the statement is
// wrapped; *rest receives the statement behind it.
QString parameterErklaerung(const QString& sql, QString* rest)
{
    // "PARAMETERS [a;b] Text; SELECT 1" gives "PARAMETERS [a;b] Text;" and leaves "SELECT 1" in
    // *rest. A statement without a declaration gives an empty text and goes to *rest whole, so the
    // caller can join both parts in either case.
    const QString t = sql.trimmed();
    *rest = t;
    if (!t.startsWith(QLatin1String("PARAMETERS"), Qt::CaseInsensitive))
        return QString();
    // The character that opened the current bracket or quoted text; null means the scan is outside
    // of both, where a ";" ends the declaration.
    QChar offen;
    // Starts behind the ten letters of "PARAMETERS".
    for (qsizetype i = 10; i < t.size(); ++i) {
        const QChar c = t[i];
        // Inside a bracket or a quoted text just its closing character counts: "]" for "[",
        // otherwise the same quote again. A doubled quote closes and reopens the text at once, so
        // the state comes out right.
        if (!offen.isNull()) {
            if ((offen == QLatin1Char('[') && c == QLatin1Char(']')) || (offen != QLatin1Char('[') && c == offen))
                offen = QChar();
        } else if (c == QLatin1Char('[') || c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            offen = c;
        } else if (c == QLatin1Char(';')) {
            *rest = t.mid(i + 1).trimmed();
            return t.left(i + 1);
        }
    }
    // Without a ";" outside names and texts there is no complete declaration; *rest still holds
    // the whole trimmed statement from above.
    return QString();
}

} // namespace

frmAbfrage::frmAbfrage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbfrage"));
    // An accepted close deletes the window, so a pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tabellen-Abfrage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new ActiveBar2(this);
    m_toolbar->setObjectName(QStringLiteral("ActiveBar21"));
    // The window's toolbar is not customised: neither the customising popup nor the popup of
    // tools that did not fit opens.
    m_toolbar->setSystemPopupsEnabled(false);
    layout->addWidget(m_toolbar);

    // Not added to the layout here: Form_Load hands this area to the toolbar as its client widget
    // once the bands are built.
    m_flaeche = new QWidget;
    m_flaeche->setObjectName(QStringLiteral("C1Elastic1"));
    auto* flaeche = new QVBoxLayout(m_flaeche);
    flaeche->setContentsMargins(2, 2, 2, 2);
    m_teilung = new QSplitter(Qt::Vertical);
    m_teilung->setChildrenCollapsible(false);
    flaeche->addWidget(m_teilung);

    m_oben = new QSplitter(Qt::Horizontal);
    m_oben->setChildrenCollapsible(true);
    auto* sqlTeil = new QWidget;
    auto* sqlLayout = new QVBoxLayout(sqlTeil);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("AbfrageName"));
    m_name->setToolTip(kNameTip);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("AbfrageText"));
    m_text->setToolTip(kTextTip);
    // Tab leaves the SQL box instead of inserting a tab character, and leaving the box is what
    // runs a changed text.
    m_text->setTabChangesFocus(true);
    auto* nameZeile = new QLabel(QStringLiteral("Name:"));
    nameZeile->setBuddy(m_name);
    sqlLayout->addWidget(nameZeile);
    sqlLayout->addWidget(m_name);
    auto* textZeile = new QLabel(QStringLiteral("SQL:"));
    textZeile->setBuddy(m_text);
    sqlLayout->addWidget(textZeile);
    sqlLayout->addWidget(m_text, 1);
    m_oben->addWidget(sqlTeil);
    m_parameterGrid = new TDBGrid;
    m_parameterGrid->setObjectName(QStringLiteral("TDBGrid1_1"));
    m_parameterGrid->setCaption(QStringLiteral("Parameter"));
    m_parameterGrid->setRecordSelectors(false);
    m_parameterGrid->setAllowAddNew(false);
    m_parameterGrid->setAllowDelete(false);
    m_oben->addWidget(m_parameterGrid);
    m_parameterGrid->hide();
    m_teilung->addWidget(m_oben);

    m_ergebnis = new TDBGrid;
    m_ergebnis->setObjectName(QStringLiteral("TDBGrid1_0"));
    m_teilung->addWidget(m_ergebnis);
    // Height gained when the window grows goes to the result grid, not to the SQL part.
    m_teilung->setStretchFactor(1, 1);

    m_navigatorPanel = new QWidget(this);
    m_navigatorPanel->setObjectName(QStringLiteral("C1Elastic2"));
    auto* navLayout = new QVBoxLayout(m_navigatorPanel);
    navLayout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new SSDBData(m_navigatorPanel);
    m_navigator->setObjectName(QStringLiteral("SSDBData1"));
    navLayout->addWidget(m_navigator);

    FensterAnmelden(this);
    // The totals command needs the tool itself for its checked state; the other commands are told
    // apart by name alone.
    connect(m_toolbar, &ActiveBar2::ToolClick, this, [this](ABTool* tool) {
        if (tool->name() == QLatin1String("Summenspalten"))
            summenspalten(tool);
        else
            ActiveBar21_ToolClick(tool->name());
    });
    // DatenQuelle fills both boxes with m_fuelltBoxen set, so loading a query does not count as an
    // edit that enables "Speichern".
    auto aenderung = [this] {
        if (!m_fuelltBoxen)
            speichernWerkzeugSetzen();
    };
    connect(m_name, &QLineEdit::textChanged, this, aenderung);
    connect(m_text, &QPlainTextEdit::textChanged, this, aenderung);
    // The filter on both boxes supplies their focus and key events; the SQL box's run on leaving
    // depends on it.
    m_name->installEventFilter(this);
    m_text->installEventFilter(this);
    gridsVerbinden();
    navigatorVerbinden();
}

frmAbfrage::~frmAbfrage()
{
    // Set first, so that a focus change while the window is torn down no longer starts a run. Then
    // the grid lets go of the source before the source goes, and the source before the recordset
    // it reads.
    m_entladen = true;
    if (m_ergebnis)
        m_ergebnis->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
    m_quelle.reset();
    m_rs.reset();
}

ABTool* frmAbfrage::Werkzeug(const QString& name) const { return m_toolbar->tool(kBandMaskenfunktionen, name); }

QWidget* frmAbfrage::rahmen()
{
    // As an MDI child the window sits inside a QMdiSubWindow, which is the frame the user sees;
    // standalone the window is its own frame.
    if (auto* p = parentWidget(); p && p->inherits("QMdiSubWindow"))
        return p;
    return this;
}

QString frmAbfrage::Hilfstext() const
{
    // Reads the caption as displayed, which HilfstextAnzeigen may have put together from the help
    // text and the count text; it can therefore hold more than m_hilfstext.
    ABTool* t = m_toolbar->tool(kBandStatusleiste, kToolHilfstext);
    return t ? t->caption() : QString();
}

// isHidden() asks for the pane's own state, so the answer is also right while the window itself is
// not on screen yet; isVisible() would then be false in any case.
bool frmAbfrage::ParameterSichtbar() const { return !m_parameterGrid->isHidden(); }

// The SQL box's text on one line: every line break a blank, so positions in the text stay the
// positions in the box.
QString frmAbfrage::einzeilig() const
{
    QString text = m_text->toPlainText();
    // The pair has to go before the single characters, or it would turn into two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QChar(0x2029), QLatin1Char(' '));
    return text;
}

void frmAbfrage::DatenQuelle(const QString& name)
{
    QString sql;
    // An empty name makes a new query, for which Form_Load runs nothing and Form_Activate shows no
    // parameters.
    m_neueAbfrage = name.isEmpty();
    // Just the name and the SQL text are taken from the stored query. When the lookup fails, the
    // error is reported and m_gespeicherterName stays empty, so closing the window asks no
    // question about saving.
    if (!m_neueAbfrage && gDatenbank) {
        try {
            const dao::QueryDef& gespeichert = gDatenbank->GetQueryDefs()[name];
            m_gespeicherterName = gespeichert.Name();
            sql = gespeichert.SQL();
        } catch (const DaoError& e) {
            AbfrageFehlerMelden(e);
        }
    }
    // A QueryDef created with an empty name is a temporary one that does not join the database's
    // stored queries. If creating it fails, m_abfrage stays null, which sqlSetzen, ausfuehren and
    // ParameterAnzeigen test for.
    try {
        if (gDatenbank)
            m_abfrage = gDatenbank->CreateQueryDef(QString(), QString());
    } catch (const DaoError&) {
    }
    m_fuelltBoxen = true;
    m_name->setText(m_gespeicherterName);
    m_text->setPlainText(sql);
    m_fuelltBoxen = false;
    // Taken from the filled box rather than from the stored SQL, so that Form_Unload compares two
    // texts that went through the same conversion.
    m_sqlBeimOeffnen = einzeilig();
    Form_Load();
    // The name is appended to the title set in the constructor; a second call on the same window
    // would append a second name.
    setWindowTitle(windowTitle() + QLatin1Char(' ') + NameInKlammern(m_neueAbfrage ? QStringLiteral("Unbenannt") : m_gespeicherterName));
    // Form_Load has built the tools by now. "Speichern" starts disabled and is enabled by the
    // first edit that leaves both boxes filled.
    if (ABTool* t = Werkzeug(QStringLiteral("Speichern")))
        t->setEnabled(false);
    // If the window was shown before this call, showEvent found no working copy and skipped the
    // activation, so it is made up for here. If it is shown later, showEvent does it.
    if (isVisible() && !m_aktiviert)
        Form_Activate();
}

void frmAbfrage::Form_Load()
{
    SchriftartenZuweisen(this);
    const QString icon = DateiOhneGrossKleinFinden(gGrafikPfad, QStringLiteral("Abfragen32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));
    m_ergebnis->columns().Clear();
    SymbolleisteAufbauen(*m_toolbar, m_navigatorPanel, 1, false, 1, kSymbolleiste, true);
    m_toolbar->setFont(gMenueSchrift);
    m_toolbar->setClientWidget(m_flaeche);
    m_toolbar->RecalcLayout();

    // A stored query runs at once; missing parameter values are the normal state of a
    // parameter query and are not reported.
    if (!m_neueAbfrage && sqlSetzen(einzeilig()))
        ausfuehren(true);
    // Needed without a result too: it then disables the result grid and the navigator.
    SpaltenEinrichten();
}

void frmAbfrage::Form_Activate()
{
    // Set before anything else, so that showEvent and DatenQuelle do this work once per window.
    m_aktiviert = true;
    if (!m_neueAbfrage)
        ParameterAnzeigen();
    bool ok = false;
    // The split is stored as a percentage in the user's number format, as Form_Unload writes it
    // with the same QLocale. A missing or unreadable value leaves ok false.
    const double anteil = QLocale().toDouble(GetSetting(gAnwendungsTitel, QStringLiteral("Settings"), kTeilungSchluessel), &ok);
    // A share outside 15 to 85 percent would leave one part too small to use, so the default split
    // is taken instead. A stored 30 at a height of 600 gives 180 for the upper part and 420 for
    // the result.
    if (ok && anteil > 15 && anteil < 85) {
        // Before the first layout the height may still be tiny; 100 then serves as a base, and the
        // splitter scales the sizes to the real height.
        const int gesamt = std::max(100, m_teilung->height());
        const int oben = int(gesamt * anteil / 100.0);
        m_teilung->setSizes({oben, gesamt - oben});
    } else {
        // Without a stored split the result takes the larger part, once the window has its size.
        QTimer::singleShot(0, this, [this] {
            // A height of 500 gives 150 and 350. The second size is the remainder, so rounding
            // loses no pixel.
            const int gesamt = std::max(100, m_teilung->height());
            m_teilung->setSizes({gesamt * 3 / 10, gesamt - gesamt * 3 / 10});
        });
    }
    // The focus also makes the event filter note the text in m_sqlBeimFokus, against which the
    // first leaving of the box is compared.
    m_text->setFocus();
}

void frmAbfrage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // There is no working copy before DatenQuelle has run; a window shown earlier than that is
    // activated by DatenQuelle.
    if (m_abfrage && !m_aktiviert)
        Form_Activate();
}

// Gives the working copy the text; a text the translator refuses empties the result, is
// reported with the place of the fault marked in the SQL box.
bool frmAbfrage::sqlSetzen(const QString& text)
{
    if (!m_abfrage)
        return false;
    dao::DBEngine::ClearErrors();
    try {
        m_abfrage->SetSQL(text);
        return true;
    } catch (const DaoError& e) {
        // The rows still shown belong to the previous text and must not stand under one that was
        // refused.
        ergebnisLeeren();
        // An empty box is the normal state of a new query and no error worth a message.
        if (!text.trimmed().isEmpty())
            AbfrageFehlerMelden(e);
        // The position counts in the text given to the engine. It fits the box because einzeilig
        // replaces a line break by one blank; a position equal to the size is the end of the text.
        if (e.Position >= 0 && e.Position <= m_text->toPlainText().size()) {
            QTextCursor zeiger = m_text->textCursor();
            zeiger.setPosition(e.Position);
            m_text->setTextCursor(zeiger);
            // Notes the refused text as already handled, so leaving the box again without a change
            // does not bring the same message twice. If the box already has the focus, no FocusIn
            // would do this.
            m_sqlBeimFokus = m_text->toPlainText();
            m_text->setFocus();
        }
        return false;
    }
}

// Opens the working copy's result into the grid. Opening and the first page run under a progress
// window whose cancel interrupts the engine (a sorted or grouped query does its work here); the
// database stays as it was. The grid counts the rest from the event loop in short steps while
// the page already takes input; the record counter says "von >n" until the count is exact.
bool frmAbfrage::ausfuehren(bool melden)
{
    // Takes the old result down in the order of use: first the grid, then the source, then the
    // recordset under it.
    m_ergebnis->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
    m_quelle.reset();
    if (m_rs) {
        try {
            m_rs->Close();
        } catch (const DaoError&) {
        }
        m_rs.reset();
    }
    // An empty statement is not run and not reported. m_rs is already empty at this point, so
    // SpaltenEinrichten treats it as no result.
    if (!m_abfrage || !gDatenbank || m_abfrage->SQL().trimmed().isEmpty())
        return false;
    dao::DBEngine::ClearErrors();
    // Both stay local until the run has succeeded, so the members hold either a fully opened
    // result or none.
    std::shared_ptr<dao::Recordset> rs;
    std::shared_ptr<RecordsetQuelle> quelle;
    bool abgebrochen = false;
    {
        WartungsFortschritt fortschritt(QStringLiteral("Die Abfrage wird ausgeführt ..."));
        WartungAbbruch abbruch = fortschritt.abbruch();
        // Returning true interrupts the engine. The flag keeps the first cancel, so later calls go
        // on returning true. The handler refers to local variables, so it has to be removed before
        // this block ends, on the error path as well.
        gDatenbank->SetProgressHandler(1000, [&] { return abgebrochen = abgebrochen || abbruch(); });
        try {
            rs = m_abfrage->OpenRecordset(dao::dbOpenDynaset);
            quelle = std::make_shared<RecordsetQuelle>(rs);
            quelle->lesenBis(kErsteZaehlung);
        } catch (const DaoError& e) {
            quelle.reset();
            rs.reset();
            gDatenbank->SetProgressHandler(0, {});
            ergebnisLeeren();
            // A cancel shows up as error 3426 or just in the flag, and gets a line in the status
            // bar instead of a message box. Error 3061, missing parameter values, stays silent if
            // the statement has parameters; the user still has to fill them in.
            if (e.Number == 3426 || abgebrochen) {
                HilfstextAnzeigen(QStringLiteral("Die Abfrage wurde abgebrochen."));
            } else if (melden && !(e.Number == 3061 && m_abfrage->GetParameters().Count() > 0)) {
                AbfrageFehlerMelden(e);
            }
            return false;
        }
        gDatenbank->SetProgressHandler(0, {});
    }
    if (abgebrochen) {
        // Interrupted while the rows were counted: what was read is not shown as the result.
        rs->Close();
        ergebnisLeeren();
        HilfstextAnzeigen(QStringLiteral("Die Abfrage wurde abgebrochen."));
        return false;
    }
    // From here on the result is the window's. Formats, locks and totals come from
    // SpaltenEinrichten, which Form_Load and AbfrageText_LostFocus call next.
    m_rs = rs;
    m_quelle = quelle;
    m_ergebnis->setDatenquelle(std::static_pointer_cast<Zeilenquelle>(m_quelle));
    zaehlungAnzeigen();
    return true;
}

// No result: the grid shows neither rows nor the headings of an earlier one.
void frmAbfrage::ergebnisLeeren()
{
    m_ergebnis->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
    m_ergebnis->columns().Clear();
    m_ergebnis->update();
    m_quelle.reset();
    m_rs.reset();
    // With m_rs gone the status line loses its note about the count of the former result.
    zaehlungAnzeigen();
}

void frmAbfrage::AbfrageText_LostFocus()
{
    // Passing through the box without a change does not run the query again.
    if (m_text->toPlainText() == m_sqlBeimFokus)
        return;
    // Renewed before the run, so a second queued call for the same text returns at once.
    m_sqlBeimFokus = m_text->toPlainText();
    // The engine keeps the values of parameters whose names stay in the text.
    if (sqlSetzen(einzeilig())) {
        ParameterAnzeigen();
        ausfuehren(true);
    } else {
        ParameterAnzeigen();
    }
    // Comes after both branches, since a refused text has emptied the result and the grid and
    // navigator must be disabled.
    SpaltenEinrichten();
    m_ergebnis->update();
    m_parameterGrid->update();
}

void frmAbfrage::ParameterAnzeigen()
{
    if (!m_parameterArray)
        m_parameterArray = std::make_unique<XArrayDB>();
    const int anzahl = m_abfrage ? m_abfrage->GetParameters().Count() : 0;
    // The bounds are inclusive: three parameters give rows 0 to 2, none gives 0 to -1, which is no
    // row. Column 0 holds the name, column 1 the value.
    m_parameterArray->ReDim(0, anzahl - 1, 0, 1);
    for (int i = 0; i < anzahl; ++i) {
        const dao::Parameter& p = m_abfrage->GetParameters()[i];
        m_parameterArray->setValue(i, 0, p.Name());
        // A parameter without a value shows as an empty cell.
        m_parameterArray->setValue(i, 1, p.Value().isValid() && !p.Value().isNull() ? p.Value().toString() : QString());
    }
    if (anzahl > 0) {
        // The width is set just when the pane appears, so a refresh keeps a split the user has
        // dragged. A width of 900 gives 600 for the SQL part and 300 for the parameters.
        if (m_parameterGrid->isHidden()) {
            m_parameterGrid->show();
            const int breite = std::max(200, m_oben->width());
            m_oben->setSizes({breite - breite / 3, breite / 3});
        }
    } else {
        m_parameterGrid->hide();
    }
    // The grid gets a plain pointer; the array stays the window's and is reused for later
    // refreshes.
    m_parameterGrid->setArray(m_parameterArray.get());
    Columns& spalten = m_parameterGrid->columns();
    if (spalten.Count() < 2) {
        spalten.Clear();
        spalten.Add(0);
        spalten.Add(1);
    }
    // The columns the grid made for the array's first binding carry no headings of their own.
    if (spalten[0]->Caption().isEmpty()) {
        spalten[0]->setCaption(QStringLiteral("Parameter"));
        spalten[0]->setLocked(true);
        spalten[0]->setWidth(1800);
        spalten[1]->setCaption(QStringLiteral("Wert"));
    }
    m_parameterGrid->ReBind();
    m_parameterGrid->MoveFirst();
}

int frmAbfrage::feldTyp(int spalte) const
{
    if (!m_rs || spalte < 0 || spalte >= m_ergebnis->columns().Count())
        return 0;
    // The field is found by the column's DataField and not by its position. A column without a
    // field of that name in the result gives 0, as does a missing result or an index out of range.
    const QString feld = m_ergebnis->columns()[spalte]->DataField();
    if (feld.isEmpty() || !m_rs->GetFields().Contains(feld))
        return 0;
    return m_rs->GetFields()[feld].Type();
}

void frmAbfrage::SpaltenEinrichten()
{
    ABTool* loeschenTool = Werkzeug(QString::fromUtf8("Löschen"));
    // Without a result the controls are disabled and the record counter is emptied; the code below
    // relies on m_rs.
    if (!m_rs) {
        m_navigator->setEnabled(false);
        m_ergebnis->setEnabled(false);
        if (loeschenTool)
            loeschenTool->setEnabled(false);
        Data1_Reposition();
        return;
    }
    // Editing needs both an updatable result and a database not opened read-only; this one value
    // drives the navigator's buttons, the grid's permissions and "Löschen".
    const bool aenderbar = m_rs->Updatable() && !gDatenbankNurLesen;
    m_navigator->setEnabled(true);
    m_ergebnis->setEnabled(true);
    for (int b : {int(SSDBData::ButtonAddNew), int(SSDBData::ButtonCancel), int(SSDBData::ButtonUpdate), int(SSDBData::ButtonDelete)})
        m_navigator->setButtonVisible(b, aenderbar);
    m_ergebnis->setAllowAddNew(aenderbar);
    m_ergebnis->setAllowDelete(aenderbar);
    m_ergebnis->setAllowUpdate(aenderbar);

    Columns& spalten = m_ergebnis->columns();
    for (int i = 0; i < spalten.Count(); ++i) {
        Column* s = spalten[i];
        const QString feldname = s->DataField();
        if (!m_rs->GetFields().Contains(feldname))
            continue;
        const dao::Field& feld = m_rs->GetFields()[feldname];
        // Numbers and currency are aligned differently from texts and dates, and Yes/No shows as a
        // check box. Types not listed here are locked, as the grid has no suitable editing for
        // them set up.
        switch (feld.Type()) {
        case dao::dbDate: s->setNumberFormat(QStringLiteral("Short Date")); s->setAlignment(0); break;
        case dao::dbCurrency: s->setNumberFormat(QStringLiteral("Currency")); s->setAlignment(1); break;
        case dao::dbByte: case dao::dbInteger: case dao::dbLong: case dao::dbSingle: case dao::dbDouble:
        case dao::dbBigInt: case dao::dbNumeric: case dao::dbDecimal: case dao::dbFloat:
            s->setAlignment(1);
            break;
        case dao::dbText: s->setAlignment(0); s->setDataWidth(feld.Size()); break;
        case dao::dbMemo: s->setAlignment(0); s->setDataWidth(feld.Size()); s->setWrapText(true); break;
        case dao::dbBoolean: s->valueItems().Presentation = dbgCheckBox; break;
        default: s->setLocked(true); break;
        }
        // AutoNumber values come from the engine, and calculated columns have no place to be
        // written to, so both are locked even in an updatable result.
        if (!feld.DataUpdatable() || (feld.Attributes() & dao::dbAutoIncrField))
            s->setLocked(true);
    }
    // Has to come before the totals, which are formatted with the number format of their column.
    ZahlenspaltenFormatieren(*m_ergebnis, *m_rs);
    if (loeschenTool)
        loeschenTool->setEnabled(aenderbar && m_ergebnis->ApproxCount() > 0);
    SummenspaltenBerechnen();
    Data1_Reposition();
    TDBGrid1_RowColChange(0);
}

// The totals of the number columns. The engine sums over the query's own statement, so the
// user's row, marks and scroll position stay as they are and no row passes through the window.
void frmAbfrage::SummenspaltenBerechnen()
{
    ABTool* werkzeug = Werkzeug(QStringLiteral("Summenspalten"));
    // The totals are worked out just while the tool is checked and a result is open.
    if (!werkzeug || !werkzeug->checked() || !m_rs || !m_abfrage)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Columns& spalten = m_ergebnis->columns();
    QStringList ausdruecke;
    QList<int> summiert;
    for (int i = 0; i < spalten.Count(); ++i) {
        spalten[i]->setFooterText(QString());
        if (summierbar(feldTyp(i))) {
            // The alias carries the column index, while summiert maps the k-th sum back to its
            // column. With the columns Name, Preis and Menge, the last two numeric, summiert is
            // {1, 2} and the aliases are s1 and s2.
            ausdruecke << QStringLiteral("Sum(") + NameInKlammern(spalten[i]->DataField()) + QStringLiteral(") AS s") + QString::number(i);
            summiert << i;
        }
    }
    QList<QVariant> summen;
    if (!summiert.isEmpty()) {
        try {
            QString rest;
            // "PARAMETERS x Long; SELECT ..." becomes "PARAMETERS x Long; SELECT Sum(...) AS s1
            // FROM (SELECT ...) AS Ergebnis": the declaration stays outside the parentheses.
            const QString erklaerung = parameterErklaerung(m_abfrage->SQL(), &rest);
            // A closing ";" would otherwise stand inside the parentheses of the subquery.
            if (rest.endsWith(QLatin1Char(';')))
                rest.chop(1);
            auto summe = gDatenbank->CreateQueryDef(QString(), erklaerung + QStringLiteral(" SELECT ") + ausdruecke.join(QStringLiteral(", ")) +
                                                                  QStringLiteral(" FROM (") + rest + QStringLiteral(") AS Ergebnis"));
            // The wrapping query has parameters of its own, so the values are copied from the
            // working copy by name.
            for (int p = 0; p < summe->GetParameters().Count(); ++p) {
                const QString name = summe->GetParameters()[p].Name();
                if (m_abfrage->GetParameters().Contains(name))
                    summe->GetParameters()[p].SetValue(m_abfrage->GetParameters()[name].Value());
            }
            auto rs = summe->OpenRecordset(dao::dbOpenSnapshot);
            for (int k = 0; k < summiert.size(); ++k)
                summen << (rs->Eof() ? QVariant() : rs->GetFields()[k].Value());
            rs->Close();
        } catch (const DaoError&) {
            // Drops sums read before the failure, so that the empty list leads to the walk below.
            summen.clear();
        }
        if (summen.isEmpty()) {
            // The statement could not be wrapped: a copy of the result is walked instead.
            QList<double> werte(summiert.size(), 0.0);
            try {
                // A clone has a current record of its own, so walking it does not move the user's
                // row.
                auto kopie = m_rs->Clone();
                // MoveFirst on an empty recordset raises an error, hence the test for both ends.
                if (!kopie->Eof() || !kopie->BOF())
                    kopie->MoveFirst();
                while (!kopie->Eof()) {
                    for (int k = 0; k < summiert.size(); ++k) {
                        const QVariant w = kopie->GetFields()[spalten[summiert[k]]->DataField()].Value();
                        // Nulls are left out, as Sum does in the engine.
                        if (!w.isNull())
                            werte[k] += w.toDouble();
                    }
                    kopie->MoveNext();
                }
                kopie->Close();
                for (double w : werte)
                    summen << w;
            } catch (const DaoError&) {
                summen.clear();
            }
        }
    }
    // If both ways failed, summen is empty and the footers stay blank, as cleared above.
    for (int k = 0; k < summen.size(); ++k) {
        Column* s = spalten[summiert[k]];
        // Sum gives Null when there are no rows or no values; the footer then shows 0 in the
        // column's format.
        const QVariant summe = summen[k].isNull() || !summen[k].isValid() ? QVariant(0) : summen[k];
        s->setFooterText(VbFormat(summe, s->NumberFormat()));
    }
    QGuiApplication::restoreOverrideCursor();
}

void frmAbfrage::HilfstextAnzeigen(const QString& text)
{
    // Kept apart from the count text, so zaehlungAnzeigen can rebuild the line when just the count
    // changes.
    m_hilfstext = text;
    if (ABTool* t = m_toolbar->tool(kBandStatusleiste, kToolHilfstext)) {
        // Shows the one text that is there, or both as "help text – count text".
        t->setCaption(m_zaehlungsText.isEmpty() ? text : text.isEmpty() ? m_zaehlungsText : text + QStringLiteral(" – ") + m_zaehlungsText);
        if (t->band())
            t->band()->refresh();
    }
}

void frmAbfrage::AbfrageFehlerMelden(const DaoError& fehler)
{
    MsgBox(QStringLiteral("Fehler beim Ausführen der Abfrage!\r\rFehler: ") + QString::number(fehler.Number) +
               QStringLiteral("\rBeschreibung: ") + fehler.Description,
           vbOKOnly, gAnwendungsTitel);
}

void frmAbfrage::Data1_Reposition()
{
    if (!m_rs) {
        m_navigator->setCaption(QString());
        return;
    }
    long long position = 0;
    long long anzahl = 0;
    // If the recordset cannot tell, the counter falls back to 0.
    try {
        anzahl = m_rs->RecordCount();
        // AbsolutePosition counts from 0, the display from 1.
        position = m_rs->AbsolutePosition() + 1;
    } catch (const DaoError&) {
    }
    // Without a current row in the grid there is no record to number, so the counter shows 0.
    if (!m_ergebnis->Bookmark().isValid() || m_ergebnis->Bookmark().isNull())
        position = 0;
    // While the grid still counts, the count is a lower bound: "von >4096".
    const QString von = m_ergebnis->AnzahlVollstaendig() ? QStringLiteral(" von ") : QStringLiteral(" von >");
    m_navigator->setCaption(QStringLiteral("Datensatz: ") + QString::number(position) + von + QString::number(anzahl));
}

// The status line says behind its help text whether the grid still counts the result or has
// stopped counting.
void frmAbfrage::zaehlungAnzeigen()
{
    const QString text = m_ergebnis->ZaehltNoch() ? kZaehltText
                         : m_rs && !m_ergebnis->AnzahlVollstaendig() ? kAngehaltenText
                                                                    : QString();
    if (text == m_zaehlungsText)
        return;
    m_zaehlungsText = text;
    HilfstextAnzeigen(m_hilfstext);
}

// Esc while the result is counted stops the count; true when it did.
bool frmAbfrage::zaehlungAnhalten()
{
    if (!m_ergebnis->ZaehltNoch())
        return false;
    m_ergebnis->ZaehlungAnhalten();
    return true;
}

void frmAbfrage::speichernWerkzeugSetzen()
{
    if (ABTool* t = Werkzeug(QStringLiteral("Speichern")))
        t->setEnabled(!m_name->text().isEmpty() && !m_text->toPlainText().isEmpty());
}

bool frmAbfrage::eventFilter(QObject* objekt, QEvent* e)
{
    if (objekt == m_name || objekt == m_text) {
        if (e->type() == QEvent::FocusIn) {
            QApplication::processEvents();
            // The reference for AbfrageText_LostFocus: the query runs if the text differs from
            // this on leaving.
            if (objekt == m_text)
                m_sqlBeimFokus = m_text->toPlainText();
            HilfstextAnzeigen(QStringLiteral("Eingabe ") + (objekt == m_text ? kTextTip : kNameTip));
        } else if (e->type() == QEvent::FocusOut && objekt == m_text && !m_entladen) {
            // Run once the focus has moved (not while it moves, and not when the window goes).
            QMetaObject::invokeMethod(
                this, [this] {
                    // The window may have been unloaded between queuing and this call; then there
                    // is nothing left to run.
                    if (!m_entladen)
                        AbfrageText_LostFocus();
                },
                Qt::QueuedConnection);
        } else if (e->type() == QEvent::KeyPress && objekt == m_name) {
            // Enter in the name box moves on as Tab does, and the event ends here.
            const int taste = static_cast<QKeyEvent*>(e)->key();
            if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
                TabTasteSenden();
                return true;
            }
        }
    }
    return QWidget::eventFilter(objekt, e);
}

void frmAbfrage::keyPressEvent(QKeyEvent* e)
{
    QWidget* fokus = QApplication::focusWidget();
    const bool imGrid = fokus && (fokus == m_ergebnis || fokus == m_parameterGrid || m_ergebnis->isAncestorOf(fokus) ||
                                  m_parameterGrid->isAncestorOf(fokus));
    if (e->key() == Qt::Key_Escape && !imGrid) {
        // While rows are still being counted, the first Esc stops the count and another one closes
        // the window. Esc inside either grid is not handled here.
        if (zaehlungAnhalten())
            return;
        ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmAbfrage::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F11) {
        FensterAktivieren(this);
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void frmAbfrage::closeEvent(QCloseEvent* e)
{
    if (!Form_Unload()) {
        e->ignore();
        return;
    }
    e->accept();
}

// Saves the split, asks whether a changed stored query is to be saved; false keeps the window
// open (the save that Yes asked for failed).
bool frmAbfrage::Form_Unload()
{
    // A second call after a completed unload returns at once, so the question is not asked again.
    if (m_entladen)
        return true;
    // Stored as a percentage, so it fits windows of other sizes: 180 of 600 is written as 30. This
    // happens before the question, so the split is kept even if the window then stays open.
    const int gesamt = m_teilung->height();
    if (gesamt > 0 && !m_teilung->sizes().isEmpty())
        SaveSetting(gAnwendungsTitel, QStringLiteral("Settings"), kTeilungSchluessel,
                    QLocale().toString(m_teilung->sizes().first() * 100.0 / gesamt));
    // Asks just for a stored query whose SQL differs from the reference and whose boxes are both
    // filled. A new query closes without a question, and so does a change to the name alone.
    if (!m_gespeicherterName.isEmpty() && !m_name->text().isEmpty() && !m_text->toPlainText().isEmpty() &&
        einzeilig() != m_sqlBeimOeffnen) {
        const int antwort = MsgBox(QStringLiteral("Die Abfrage wurde geändert!\rMöchten Sie die Änderungen speichern?"),
                                   vbYesNo | vbQuestion, QStringLiteral("Abfrage speichern"));
        if (antwort == vbYes && !speichern(m_gespeicherterName))
            return false;
    }
    // Set after the last exit that keeps the window open; from here on a queued leaving of the SQL
    // box does nothing.
    m_entladen = true;
    m_ergebnis->setDatenquelle(static_cast<Zeilenquelle*>(nullptr));
    m_quelle.reset();
    if (m_rs) {
        try {
            m_rs->Close();
        } catch (const DaoError&) {
        }
        m_rs.reset();
    }
    m_abfrage.reset();
    return true;
}

frmAbfrage* AbfrageOeffnen(const QString& name)
{
    auto* fenster = new frmAbfrage;
    // The window goes to the main window before it is loaded, so DatenQuelle may find it visible
    // and then activates it itself. Without a main window it is not shown here; that is left to
    // the caller.
    if (frmMain* haupt = frmMain::Instanz())
        haupt->KindfensterZeigen(fenster);
    fenster->DatenQuelle(name);
    return fenster;
}
