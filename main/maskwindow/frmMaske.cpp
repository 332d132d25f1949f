// The mask window: building it from its definition, the header keys, the record source, pages
// and colours, the finishing steps, activation and unloading.
#include "frmMaske.h"
#include "MaskenFormeln.h"

#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "C1Tab.h"
#include "Dao.h"
#include "Maskenzahlen.h"
#include "DataControl.h"
#include "MaskenUntertabelle.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "SSDBData.h"
#include "VSViewPort.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Fenster.h"
#include "startup/Landeseinstellungen.h"
#include "startup/Programmzustand.h"
#include "startup/Symbolleiste.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The band "Maskenfunktionen": name; caption; icon; tooltip; shortcut; modes in which it shows.
const QString kSymbolleiste = QStringLiteral(
    "Zurück;&Zurück;Pfeillinks;Einen Datensatz rückwärts blättern;Alt+Z;3|"
    "Vor;&Vor;Pfeilrechts;Einen Datensatz vorwärts blättern;Alt+V;3||"
    "Neu;;Neu;Neuen Datensatz erzeugen;F9|"
    "Neukopie;;NeuKopie;Neuen Datensatz als Kopie des aktuellen Datensatzes erzeugen;Shift+F9;13|"
    "Löschen;;Löschen;Aktuellen Datensatz löschen;Alt+Delete||"
    "Suchen;;Suchen;Suchfunktionen aufrufen;F3|"
    "Kopie;&Kopie;Zwischenablage;Aktuellen Datensatz in die Zwischenablage kopieren;Alt+K;13|"
    "DruckenReport;&Drucken;Drucken;Aktuellen Datensatz als Reportdruck ausdrucken;Alt+D,Control+P|"
    "DruckenMaske;Drucken;DruckenMaske;Aktuellen Datensatz als Maskendruck ausdrucken;Control+Shift+M;13||"
    "Schließen;;Schließen;Arbeitsfenster schließen");

// The size a mask window has before its definition sets one (the standard mask keeps it).
constexpr double kVorgabeBreite = 9600, kVorgabeHoehe = 7200;

// Wait cursor for the lifetime of the object, taken back on every way out of the scope, exceptions
// included. Qt stacks override cursors, so each set needs exactly one restore.
struct Sanduhr {
    Sanduhr() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// Creates the fixed parts every mask has and connects them; nothing here depends on the
// definition, which Form_Load applies later. The page, the tab control and the navigator panel
// start hidden. The sub-tables and the formulas need each other, so both objects are created first
// and then linked by callbacks.
frmMaske::frmMaske(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMaske"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Maske"));
    m_untertabellen = new MaskenUntertabellen(*this);
    resize(TwipsZuPixel(kVorgabeBreite), TwipsZuPixel(kVorgabeHoehe));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new ActiveBar2(this);
    m_toolbar->setObjectName(QStringLiteral("ActiveBar21"));
    m_formeln = new MaskenFormeln(*this);
    // Totals of the sub-tables go into the formulas; a written or deleted row recomputes them.
    m_formeln->Untertabellenanzahl = [this] { return m_untertabellen->Anzahl(); };
    m_formeln->Spaltensumme = [this](int n, const QString& spalte) { return m_untertabellen->Spaltensumme(n, spalte); };
    m_untertabellen->FormelnBerechnen = [this] { AnzeigeFormelnBerechnen(false); };
    // Neither the customising popup nor the popup of tools that did not fit opens here.
    m_toolbar->setSystemPopupsEnabled(false);
    layout->addWidget(m_toolbar);

    m_seite = new C1Elastic(this);
    m_seite->setObjectName(QStringLiteral("VideoSoftElastic1"));
    m_seite->setAutoFillBackground(true);
    m_seite->hide();

    m_karteikarte = new C1Tab(m_seite);
    m_karteikarte->setObjectName(QStringLiteral("VideoSoftIndexTab1"));
    m_karteikarte->hide();
    // The first page exists even in a mask without tabs. karteikarteAnlegen relies on it as entry
    // 0 and adds only the pages after it.
    auto* ersteSeite = new C1Elastic(m_karteikarte);
    ersteSeite->setObjectName(QStringLiteral("VideoSoftElastic2"));
    m_karteiseiten << ersteSeite;

    m_navigatorPanel = new QWidget(this);
    m_navigatorPanel->setObjectName(QStringLiteral("C1Elastic2"));
    auto* navLayout = new QVBoxLayout(m_navigatorPanel);
    navLayout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new SSDBData(m_navigatorPanel);
    m_navigator->setObjectName(QStringLiteral("SSDBData1"));
    navLayout->addWidget(m_navigator);
    m_navigatorPanel->hide();

    m_data = new DataControl(this);
    m_data->setObjectName(QStringLiteral("Data1"));

    FensterAnmelden(this);
    connect(m_toolbar, &ActiveBar2::ToolClick, this, [this](ABTool* tool) { ActiveBar21_ToolClick(tool->name()); });
    connect(m_data, &DataControl::Validate, this, [this](int* aktion, int* speichern) { Data1_Validate(aktion, speichern); });
    connect(m_data, &DataControl::Reposition, this, [this] { Data1_Reposition(); });
    navigatorVerbinden();
    // Key preview: the window sees the keys of its elements before they do.
    qApp->installEventFilter(this);
}

// The filter sits on the application and would go on receiving events for a window being taken
// apart, so it goes first. Form_Unload covers a window destroyed without having been closed; after
// a normal close it returns at once.
frmMaske::~frmMaske()
{
    qApp->removeEventFilter(this);
    Form_Unload();
}

// To be called before Form_Load, which reads both values. An empty definition asks for the
// generated standard mask; an empty table name leaves the present one.
void frmMaske::DefText(const QString& tabelle, const QString& definition)
{
    m_maskentext = definition;
    if (!tabelle.isEmpty())
        m_tabelle = tabelle;
}

// The widget that carries place and size: inside the main window the surrounding sub-window,
// otherwise the mask itself. Moving or measuring the mask directly would miss the frame.
QWidget* frmMaske::Rahmen()
{
    if (auto* p = parentWidget(); p && p->inherits("QMdiSubWindow"))
        return p;
    return this;
}

ABTool* frmMaske::Werkzeug(const QString& name) const { return m_toolbar->tool(kBandMaskenfunktionen, name); }

std::shared_ptr<dao::Recordset> frmMaske::Recordset() const { return m_data->Recordset(); }

// True while a new record is being added. A recordset that cannot tell its state counts as not
// adding.
bool frmMaske::Eingabemodus() const
{
    const auto rs = m_data->Recordset();
    try {
        return rs && rs->EditMode() == dao::dbEditAdd;
    } catch (const DaoError&) {
        return false;
    }
}

// Builds the window in an order the steps depend on: the header decides on viewport, bars and SQL;
// the record source is opened before the elements are created; the frame is shown and fitted
// before widths are taken from it; locking, fonts and focus come when all elements exist. The
// first record is shown last. Meant to run once for a window.
void frmMaske::Form_Load()
{
    Sanduhr sanduhr;
    m_erstesElement = nullptr;

    // Has to be decided before standardMaskeErzeugen fills the text, since afterwards a generated
    // mask looks like a designed one.
    m_standardmaske = m_maskentext.isEmpty();
    const QString icon = DateiOhneGrossKleinFinden(
        gGrafikPfad, QStringLiteral("Maske") + (m_standardmaske ? QStringLiteral("Standard") : QStringLiteral("Benutzer")) +
                         QStringLiteral("32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    // Set before the header is read, because kopfDurchlauf passes these four on as defaults.
    m_farbeMaskeHintergrund = FarbeInRGB(0x8000000F);
    m_farbeMaskeText = FarbeInRGB(0x80000012);
    m_farbeElementHintergrund = FarbeInRGB(0x80000005);
    m_farbeElementText = FarbeInRGB(0x80000008);

    if (m_standardmaske)
        standardMaskeErzeugen();
    kopfDurchlauf();

    // The toolbar; its client area holds the mask.
    if (m_virtuell) {
        m_aussen = new QWidget(this);
        m_aussen->setObjectName(QStringLiteral("C1Elastic1"));
        auto* aussenLayout = new QVBoxLayout(m_aussen);
        aussenLayout->setContentsMargins(0, 0, 0, 0);
        // Normally kopfAnwenden has created the viewport already, as a child of the window; adding
        // it to the layout moves it into m_aussen.
        if (!m_viewport)
            m_viewport = new VSViewPort(m_aussen);
        m_viewport->setObjectName(QStringLiteral("VSViewPort1"));
        aussenLayout->addWidget(m_viewport);
        m_viewport->setInhalt(m_seite);
        m_toolbar->setClientWidget(m_aussen);
        m_viewport->setBackColor(m_farbeMaskeHintergrund);
        m_viewport->setForeColor(m_farbeMaskeText);
        OleFarbeSetzen(m_aussen, QPalette::Window, m_farbeMaskeHintergrund);
    } else {
        m_toolbar->setClientWidget(m_seite);
    }
    m_seite->show();
    SymbolleisteAufbauen(*m_toolbar, m_navigatorPanel, qint16(m_funktionsleiste), m_oben, qint16(m_navigatorModus),
                         kSymbolleiste, m_mitStatuszeile);
    if (m_navigatorModus == 0) {
        m_navigatorPanel->hide();
    } else if (m_navigatorModus == 2) {
        // Reduced: the page moves and the bookmarks are left out.
        for (int b : {int(SSDBData::ButtonPreviousPage), int(SSDBData::ButtonNextPage), int(SSDBData::ButtonBookmarkSet),
                      int(SSDBData::ButtonBookmarkDelete), int(SSDBData::ButtonBookmarkGoto)})
            m_navigator->setButtonVisible(b, false);
    }
    // The navigator's own search has no dialog in this program.
    for (int b : {int(SSDBData::ButtonFindNext), int(SSDBData::ButtonFindPrevious), int(SSDBData::ButtonFind)})
        m_navigator->setButtonVisible(b, false);

    datenquelleOeffnen();
    seitenEinrichten();

    // A proportional mask has to be laid out at its designed size first, so a maximized central
    // window goes back to normal for now. The flag lets abschliessen maximize both windows once
    // the proportions are recorded.
    if (m_proportional) {
        if (frmZentrale* z = frmZentrale::Instanz()) {
            QWidget* zr = z->parentWidget() && z->parentWidget()->inherits("QMdiSubWindow") ? z->parentWidget() : z;
            if (zr->isMaximized()) {
                zr->showNormal();
                m_zentraleMaximiert = true;
            }
        }
    }

    Rahmen()->show();
    rahmenEinpassen();
    QApplication::processEvents();

    // A field named in the definition is kept; otherwise the first field of the record source is
    // taken. Without a recordset the name stays empty.
    if (!m_navigatorFeld.isEmpty())
        ;
    else if (auto rs = m_data->Recordset(); rs && rs->GetFields().Count() > 0)
        m_navigatorFeld = rs->GetFields()[0].Name();

    // 95 percent of the frame's width in twips, so it must follow rahmenEinpassen: a frame 8000
    // wide gives 7600.
    m_comboBreitengrenze = PixelZuTwips(Rahmen()->width()) * 0.95;
    elementDurchlaeufe();
    abschliessen();
    // Until here changeEvent ignores activation, so showing the half-built window triggers no
    // reading of records.
    m_geladen = true;
    Form_Activate();
    // Activated again among the main window's windows: the record as it is stored now.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates alt, Qt::WindowStates neu) {
            // The signal also comes when the window is maximized or minimized; only the step from
            // inactive to active counts.
            if (!(alt & Qt::WindowActive) && (neu & Qt::WindowActive))
                wiederAktiviert();
        });
}

void frmMaske::standardMaskeErzeugen()
{
    QList<StandardFeld> felder;
    try {
        if (gDatenbank) {
            dao::TableDef& td = gDatenbank->GetTableDefs()[m_tabelle];
            dao::Fields& f = td.GetFields();
            for (int i = 0; i < f.Count(); ++i)
                felder << StandardFeld{f[i].Name(), f[i].Type()};
        }
    } catch (const DaoError&) {
        // A name that is no table: a mask without elements, whose record source reports.
    }
    QFont schrift = font();
    // pointSizeF is -1 for a font sized in pixels; the window's own size is used then. The row
    // height below is measured with this font, so it has to be settled first.
    schrift.setPointSizeF(gFensterSchrift.pointSizeF() > 0 ? gFensterSchrift.pointSizeF() : schrift.pointSizeF());
    const int zeilenhoehe = int(PixelZuTwips(QFontMetrics(schrift).height())) + 100;
    m_maskentext = StandardMaskenText(m_tabelle, felder, zeilenhoehe);
}

// Parses the text once. The header takes effect at once, while the element lines are kept in
// m_elementzeilen until the record source is open.
void frmMaske::kopfDurchlauf()
{
    // The codec reads the text; colours the text does not set keep the system colours.
    MaskenKopf vorgabe;
    vorgabe.FarbeMaskeHintergrund = qint32(m_farbeMaskeHintergrund);
    vorgabe.FarbeMaskeText = qint32(m_farbeMaskeText);
    vorgabe.FarbeElementHintergrund = qint32(m_farbeElementHintergrund);
    vorgabe.FarbeElementText = qint32(m_farbeElementText);
    const MaskenDefinition maske = MaskentextLesen(m_maskentext, MaskenLeseoptionen::Maskenfenster(), vorgabe);
    kopfAnwenden(maske);
    m_elementzeilen = maske.Elemente;
}

// Works in two parts. Sizes and position are taken line by line, because their effect depends on
// what stood before them; everything else comes from the finished header, where order no longer
// matters.
void frmMaske::kopfAnwenden(const MaskenDefinition& maske)
{
    const MaskenKopf& k = maske.Kopf;
    bool mitTitel = false;
    // Sizes depend on whether the mask was virtual at their line: a Höhe before Virtuell sizes
    // the window and the page as in a mask without viewport.
    for (const MaskenKopfzeile& z : maske.Kopfzeilen) {
        const std::optional<double> zahl = ZahlLokal(z.Wert);
        const bool virtuell = z.VirtuellBisher;
        // Created at the latest with the Virtuell line itself, so the branches below may use
        // m_viewport without a check whenever virtuell is true.
        if ((virtuell || z.Schluessel == MaskenSchluessel::Virtuell) && !m_viewport)
            m_viewport = new VSViewPort(this);
        switch (z.Schluessel) {
        case MaskenSchluessel::ZTMaske: mitTitel = true; break;
        case MaskenSchluessel::Hoehe:
            if (!zahl)
                break;
            m_designHoehe = *zahl;
            // The generated text has Virtuell before its Höhe line, so its height sizes only the
            // page and the scroll range. m_hoehe stays unset and the window keeps the height it
            // had, however many fields the table has.
            if (!virtuell || !m_standardmaske)
                m_hoehe = *zahl;
            m_seite->resize(m_seite->width(), TwipsZuPixel(*zahl));
            if (virtuell)
                m_viewport->setScrollHeight(*zahl);
            break;
        case MaskenSchluessel::Breite:
            if (!zahl)
                break;
            if (!virtuell || !m_standardmaske)
                m_breite = *zahl;
            m_seite->resize(TwipsZuPixel(*zahl), m_seite->height());
            if (virtuell)
                m_viewport->setScrollWidth(*zahl);
            break;
        case MaskenSchluessel::VirtuelleHoehe:
            // Changes the page and the scroll range but not the window: in a virtual mask Höhe
            // 6000 followed by 12000 here gives a page of 12000 behind a window meant for 6000. In
            // the reverse order Höhe sets the page back to 6000.
            if (virtuell && zahl) {
                m_viewport->setScrollHeight(*zahl);
                m_seite->resize(m_seite->width(), TwipsZuPixel(*zahl));
            }
            break;
        case MaskenSchluessel::VirtuelleBreite:
            if (virtuell && zahl) {
                m_viewport->setScrollWidth(*zahl);
                m_seite->resize(TwipsZuPixel(*zahl), m_seite->height());
            }
            break;
        case MaskenSchluessel::Links:
            // A value that is no number leaves the member empty, and rahmenEinpassen then keeps
            // the frame's present left edge.
            if (zahl)
                m_links = *zahl;
            break;
        case MaskenSchluessel::Oben:
            if (zahl)
                m_obenKante = *zahl;
            break;
        default: break;
        }
    }
    // Without a title line the caption from the constructor stays.
    if (mitTitel)
        setWindowTitle(k.Titel);
    m_virtuell = k.Virtuell;
    if (m_virtuell && !m_viewport)
        m_viewport = new VSViewPort(this);
    m_sql = k.Sql;
    m_oben = k.Bedienelemente == QLatin1String("OBEN");
    if (k.MitKarteikarte)
        karteikarteAnlegen(k);
    if (k.MitFeldbeschriftung) {
        m_mitFeldbeschriftung = true;
        m_beschriftung[0] = k.BeschriftungPosition;
        m_beschriftung[1] = k.BeschriftungGroesse;
        m_beschriftung[2] = k.BeschriftungAusrichtung;
    }
    m_navigatorModus = k.Videoleisteanzeige;
    m_navigatorFeld = k.Videoleistedatenfeld.trimmed();
    m_funktionsleiste = k.Funktionsleisteanzeige;
    m_editiersperre = k.Editiersperre == 1;
    m_proportional = k.Proportional == 1;
    m_zwischenablageformat = k.Zwischenablageformat;
    m_schriftgroesse = k.Schriftgroesse;
    m_reportfelder = k.Reportfelder.trimmed();
    m_hintergrundbild = k.HintergrundbildDatei.trimmed();
    m_hintergrundAusrichtung = k.HintergrundbildAusrichtung;
    m_farbeMaskeHintergrund = quint32(k.FarbeMaskeHintergrund);
    m_farbeMaskeText = quint32(k.FarbeMaskeText);
    m_farbeElementHintergrund = quint32(k.FarbeElementHintergrund);
    m_farbeElementText = quint32(k.FarbeElementText);
    m_druckOhneBeschriftung = k.DruckOhneBeschriftung;
    m_druckMitFeldumrandung = k.DruckMitFeldumrandung;
    m_reportDateiFilter = k.MaskeReportDateiFilter.trimmed();
    m_mitStatuszeile = k.FensterMitStatuszeile;
}

// The caption has to be set before the tabs are counted. Page t stands at m_karteiseiten[t - 1]
// and carries t - 1 as its property "Index": the third page is entry 2 with Index 2. The first
// page comes from the constructor and gets no Index here.
void frmMaske::karteikarteAnlegen(const MaskenKopf& k)
{
    m_karteikarte->show();
    ElementBewegen(m_karteikarte, k.KarteiLinks, k.KarteiOben, k.KarteiBreite, k.KarteiHoehe);
    m_karteikarte->setCaption(k.KarteiTitel);
    const int n = m_karteikarte->NumTabs();
    if (n >= 1)
        m_karteikarte->SetParent(m_karteiseiten[0]);
    for (int t = 2; t <= n; ++t) {
        auto* seite = new C1Elastic(m_karteikarte);
        seite->setObjectName(QStringLiteral("VideoSoftElastic2"));
        seite->setProperty("Index", t - 1);
        m_karteiseiten << seite;
        seite->show();
        m_karteikarte->SetParent(seite);
    }
}

// The recordset is opened into a local variable first, so after an error the data control and
// m_aktuellesSql are untouched. The user sees the message, loading goes on without records, and
// sperreAnwenden locks the mask.
void frmMaske::datenquelleOeffnen()
{
    dao::DBEngine::ClearErrors();
    try {
        auto rs = dynasetOeffnen(m_sql);
        m_aktuellesSql = m_sql;
        m_data->setRecordSource(m_sql);
        m_data->setDatabase(gDatenbank);
        m_data->setRecordset(rs);
    } catch (const DaoError& e) {
        MsgBox(QStringLiteral("Bei der Einstellung der Datenquelle ist ein Fehler aufgetreten!\r\rNr: ") + QString::number(e.Number) +
                   QStringLiteral("\rBeschreibung: ") + e.Description,
               vbOKOnly, gAnwendungsTitel);
    }
}

void frmMaske::seitenEinrichten()
{
    m_seite->move(0, 0);
    // One look for the base page and every tab page. Without a caption setting in the definition
    // the pages keep their own caption layout.
    const auto layoutSetzen = [this](C1Elastic* seite) {
        if (m_mitFeldbeschriftung) {
            seite->setTagPosition(m_beschriftung[0]);
            seite->setTagWidth(m_beschriftung[1]);
            seite->setCaptionPos(m_beschriftung[2]);
        }
        seite->setBackColor(m_farbeMaskeHintergrund);
        seite->setForeColor(m_farbeMaskeText);
        seite->setAutoFillBackground(true);
    };
    layoutSetzen(m_seite);
    if (m_karteikarte->NumTabs() >= 1) {
        m_karteikarte->setBackColor(m_farbeMaskeHintergrund);
        m_karteikarte->setBackTabColor(m_farbeMaskeHintergrund);
        m_karteikarte->setFrontTabColor(m_farbeMaskeHintergrund);
        m_karteikarte->setForeColor(m_farbeMaskeText);
        for (C1Elastic* s : std::as_const(m_karteiseiten))
            layoutSetzen(s);
        m_karteikarte->setAppearance(gXPStil ? 3 : 1);
    }
}

// The window's place and size from the definition, kept inside the main window's area, so a
// mask designed on a larger screen still opens where it can be reached. The definition itself
// is left as it is.
void frmMaske::rahmenEinpassen()
{
    QWidget* r = Rahmen();
    QRect g = r->geometry();
    if (m_links)
        g.moveLeft(TwipsZuPixel(*m_links));
    if (m_obenKante)
        g.moveTop(TwipsZuPixel(*m_obenKante));
    if (m_breite)
        g.setWidth(TwipsZuPixel(*m_breite));
    if (m_hoehe)
        g.setHeight(TwipsZuPixel(*m_hoehe));
    QRect bereich;
    if (auto* kind = qobject_cast<QMdiSubWindow*>(r); kind && kind->mdiArea())
        bereich = kind->mdiArea()->viewport()->rect();
    else if (QScreen* s = r->screen())
        bereich = s->availableGeometry();
    // Applied before the height is fitted, because hoeheEinpassen measures the real window; the
    // geometry is read again afterwards as the height may have grown.
    r->setGeometry(g);
    hoeheEinpassen();
    g = r->geometry();
    if (!bereich.isEmpty()) {
        g.setWidth(std::clamp(g.width(), 100, std::max(100, bereich.width())));
        g.setHeight(std::clamp(g.height(), 80, std::max(80, bereich.height())));
        // The size is limited before the position, as the furthest left edge depends on the width.
        // In an area from 0 to 1279 a window 400 wide placed at 1500 moves to 1279 + 1 - 400 =
        // 880. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp requires.
        g.moveLeft(std::clamp(g.left(), bereich.left(), std::max(bereich.left(), bereich.right() + 1 - g.width())));
        g.moveTop(std::clamp(g.top(), bereich.top(), std::max(bereich.top(), bereich.bottom() + 1 - g.height())));
        r->setGeometry(g);
    }
}

// A designed mask's window is made tall enough that the client area between the bars holds
// the designed height (once, from the difference between window and client height).
void frmMaske::hoeheEinpassen()
{
    if (m_standardmaske || m_designHoehe <= 0)
        return;
    QWidget* r = Rahmen();
    // Pending layouts are carried out now; otherwise the client height below would be an old one.
    layout()->activate();
    m_toolbar->RecalcLayout();
    if (m_toolbar->layout())
        m_toolbar->layout()->activate();
    QWidget* client = m_toolbar->clientWidget();
    if (!client)
        return;
    const int rest = r->height() - client->height();
    // The difference is what title bar, borders and bars take up. With a frame of 500 and a client
    // area of 420 pixels, a designed height of 480 needs 560. The window only grows here, it is
    // never made smaller.
    int hoehe = TwipsZuPixel(m_designHoehe) + std::max(0, rest);
    if (QScreen* s = r->screen())
        hoehe = std::min(hoehe, s->availableGeometry().height());
    if (hoehe > r->height())
        r->resize(r->width(), hoehe);
}

// Finishing steps that need all elements in place. Proportions are recorded before anything is
// maximized, the toolbar's font is set after the window's, which Qt would pass on to its children,
// and the focus comes last.
void frmMaske::abschliessen()
{
    if (m_proportional) {
        m_seite->AufteilungMerken();
        m_seite->setAutoSizeChildren(7);
        for (C1Elastic* s : std::as_const(m_karteiseiten)) {
            s->AufteilungMerken();
            s->setAutoSizeChildren(7);
        }
    }
    sperreAnwenden();
    schriftenAnwenden();
    m_formeln->SchriftgroessenAnwenden();
    m_toolbar->setFont(gMenueSchrift);
    OleFarbeSetzen(m_navigator, QPalette::WindowText, m_farbeMaskeText);
    if (DateiVorhanden(m_hintergrundbild)) {
        m_seite->setPicturePos(m_hintergrundAusrichtung);
        m_seite->PictureLaden(m_hintergrundbild);
    }
    if (m_virtuell && m_viewport) {
        // A virtual page without a size of its own is as large as its elements, at least the
        // visible area.
        QSize noetig;
        // isHidden asks for the element's own state, so an element does not drop out because a
        // parent is not on screen. Hidden ones, such as an unused tab control, do not enlarge the
        // page.
        for (QWidget* w : m_seite->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                noetig = noetig.expandedTo(QSize(w->geometry().right() + 16, w->geometry().bottom() + 16));
        const QSize sicht = m_viewport->viewport()->size();
        // Width and height are decided separately: a definition that sets only the height still
        // gets its width from the elements.
        if (m_viewport->ScrollWidth() <= 0)
            m_seite->resize(std::max(noetig.width(), sicht.width()), m_seite->height());
        if (m_viewport->ScrollHeight() <= 0)
            m_seite->resize(m_seite->width(), std::max(noetig.height(), sicht.height()));
        scrollschritteSetzen();
        m_aussen->installEventFilter(this);
    }
    // The counterpart to the showNormal in Form_Load. The mask is maximized too, and its elements
    // grow from the proportions recorded above.
    if (m_zentraleMaximiert) {
        if (frmZentrale* z = frmZentrale::Instanz()) {
            QWidget* zr = z->parentWidget() && z->parentWidget()->inherits("QMdiSubWindow") ? z->parentWidget() : z;
            zr->showMaximized();
        }
        Rahmen()->showMaximized();
    }
    m_toolbar->RecalcLayout();
    if (m_erstesElement)
        m_erstesElement->setFocus();
}

// The viewport's steps follow the window's size: a page is 0.7 of it, a line 0.04.
void frmMaske::scrollschritteSetzen()
{
    if (!m_viewport)
        return;
    // Measured on the frame in twips: a height of 10000 gives a page step of 7000 and a line step
    // of 400.
    const double hoehe = PixelZuTwips(Rahmen()->height()), breite = PixelZuTwips(Rahmen()->width());
    m_viewport->setLargeChangeVert(hoehe * 0.7);
    m_viewport->setSmallChangeVert(hoehe * 0.04);
    m_viewport->setLargeChangeHorz(breite * 0.7);
    m_viewport->setSmallChangeHorz(breite * 0.04);
}

// The lock comes from the definition, or from a record source that is missing or cannot be
// changed, or from a database opened read-only. It works in one direction: nothing here enables
// editing again. Elements without a data field stay usable, since they change no record.
void frmMaske::sperreAnwenden()
{
    if (!m_editiersperre) {
        const auto rs = m_data->Recordset();
        if (!rs || !rs->Updatable() || gDatenbankNurLesen)
            m_editiersperre = true;
    }
    if (!m_editiersperre)
        return;
    m_untertabellen->Sperren();
    for (const MaskenSteuerelement& e : std::as_const(m_elemente))
        if (GebundenesElement* b = Bindung(e.Steuerelement); b && !b->DataField().isEmpty())
            e.Steuerelement->setEnabled(false);
    if (m_bilderVorhanden)
        bilderSperren();
    for (int b : {int(SSDBData::ButtonAddNew), int(SSDBData::ButtonCancel), int(SSDBData::ButtonUpdate),
                  int(SSDBData::ButtonDelete), int(SSDBData::ButtonPreviousPage), int(SSDBData::ButtonNextPage),
                  int(SSDBData::ButtonBookmarkSet), int(SSDBData::ButtonBookmarkDelete), int(SSDBData::ButtonBookmarkGoto)})
        m_navigator->setButtonVisible(b, false);
    // Only its buttons for changing, paging and bookmarks are gone; moving through the records
    // stays possible in a locked mask.
    m_navigator->setEnabled(true);
    for (const char* name : {"Neu", "Neukopie", "Löschen"})
        if (ABTool* t = Werkzeug(QString::fromUtf8(name)))
            t->setVisible(false);
}

// A size given in the definition wins: it is combined with the program's font family, and the
// return keeps SchriftartenZuweisen from running afterwards. Otherwise the program's font is
// assigned only if family or size differ.
void frmMaske::schriftenAnwenden()
{
    if (m_schriftgroesse > 0) {
        QFont schrift(gFensterSchrift.family());
        schrift.setPointSizeF(m_schriftgroesse);
        schrift.setBold(false);
        setFont(schrift);
        for (QWidget* w : findChildren<QWidget*>())
            if (w != m_toolbar && !m_toolbar->isAncestorOf(w))
                w->setFont(schrift);
        return;
    }
    if (font().family() != gFensterSchrift.family() || font().pointSizeF() != gFensterSchrift.pointSizeF())
        SchriftartenZuweisen(this);
}

// Runs its work once, whether Form_Load or the first activation calls it. With records it moves to
// the first one; with none it only refreshes the elements. An error while moving is passed over,
// so buttons and navigator are still brought up to date.
void frmMaske::Form_Activate()
{
    if (m_aktiviert)
        return;
    m_aktiviert = true;
    if (auto rs = m_data->Recordset()) {
        try {
            // Jet's count is that of the records reached so far; any record counts here.
            if (!rs->BOF() || !rs->Eof())
                m_data->MoveFirst();
            else
                m_data->UpdateControls();
        } catch (const DaoError&) {
        }
    }
    FunktionenAktualisieren();
    navigatorBeschriften();
}

// Serves a mask standing as a window of its own; changes between the main window's windows arrive
// through the signal connected in Form_Load. Inside the main window this event also reaches masks
// that are not in front, which wiederAktiviert sorts out.
void frmMaske::changeEvent(QEvent* ereignis)
{
    QWidget::changeEvent(ereignis);
    if (ereignis->type() == QEvent::ActivationChange && isActiveWindow() && m_geladen) {
        if (!m_aktiviert)
            Form_Activate();
        else
            wiederAktiviert();
    }
}

void frmMaske::wiederAktiviert()
{
    if (!m_aktiviert || m_entladen || !m_data->Recordset())
        return;
    // What another window or another program stored since shows; typed values stay as they are.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !(sub->windowState() & Qt::WindowActive))
        return;
    if (!m_data->AktuellenDatensatzNeuLesen())
        return;
    // Pictures, formulas and the navigator's text follow from the record, so they are renewed only
    // after it has been read again.
    if (m_bilderVorhanden)
        BilderAktualisieren();
    AnzeigeFormelnBerechnen(false);
    navigatorBeschriften();
}

void frmMaske::closeEvent(QCloseEvent* ereignis)
{
    // Pending edits are saved as the record is left; a refused save keeps the window open
    // with the edits.
    if (!m_entladen && m_data->Recordset() && !m_data->Schliessen()) {
        ereignis->ignore();
        return;
    }
    // The recordsets are closed while the window still exists. WA_DeleteOnClose deletes it
    // afterwards, so a pointer to the window must not be used after closing.
    Form_Unload();
    ereignis->accept();
}

// Reached from closeEvent and from the destructor; the flag is set first so that the work is done
// once and wiederAktiviert stops touching records. Sub-tables close before the master recordset
// they belong to. Errors on closing are swallowed, as an exception leaving a destructor would end
// the program.
void frmMaske::Form_Unload()
{
    if (m_entladen)
        return;
    m_entladen = true;
    m_untertabellen->Schliessen();
    if (auto rs = m_data->Recordset()) {
        try {
            rs->Close();
        } catch (const DaoError&) {
        }
        m_data->setRecordset(nullptr);
    }
    if (frmMain* haupt = frmMain::Instanz())
        haupt->Hilfe(QString());
}

// A missing database is reported as a DaoError like a failed query, so callers need only one
// catch.
std::shared_ptr<dao::Recordset> frmMaske::dynasetOeffnen(const QString& sql)
{
    if (!gDatenbank)
        throw DaoError(3420, QStringLiteral("Es ist keine Datenbank geöffnet."));
    return gDatenbank->OpenRecordset(sql, dao::dbOpenDynaset);
}

// The window goes into the main window before Form_Load, which looks up its frame and connects to
// the sub-window there. Without a main window the mask opens on its own. It deletes itself on
// closing, so the caller does not own the returned pointer.
frmMaske* MaskeOeffnen(const QString& tabelle, const QString& definition)
{
    auto* fenster = new frmMaske;
    if (frmMain* haupt = frmMain::Instanz())
        haupt->KindfensterZeigen(fenster);
    fenster->DefText(tabelle, definition);
    fenster->Form_Load();
    return fenster;
}
