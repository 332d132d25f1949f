/*
 * Shows a mask definition text as an editable window in which each form element is a clickable
 * box. MaskenGeneratorOeffnen creates the window, hands over the text with DefTextMaske, shows it
 * and then runs Form_Load, which parses the text and applies header, window size, data source,
 * pages and boxes in that order. Without a text, StandardmaskeText writes one from the table's
 * fields, and it takes the same path. m_kopf holds the header settings the steps share; an element
 * and its box are tied by ImageIndex, the key into m_boxen. Positions are kept in twips and
 * converted to pixels only for the window geometry.
 */
#include "MaskenGenerator.h"
#include "Maskenzahlen.h"

#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "C1Tab.h"
#include "Dao.h"
#include "Element.h"
#include "Meldungen.h"
#include "Mh3dLabel.h"
#include "MhStretch.h"
#include "Ordner.h"
#include "VSViewPort.h"
#include "mainwindow/frmMain.h"
#include "startup/Fenster.h"
#include "startup/Landeseinstellungen.h"
#include "startup/Programmzustand.h"
#include "startup/Symbolleiste.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Entries are separated by "|" and their parts by ";". Clicks come back by tool name only, through
// ActiveBar21_ToolClick, so a renamed entry also needs its handler changed.
const QString kSymbolleiste = QStringLiteral(
    "Speichern;&Speichern;DateiSpeichern;Die aktuelle Maske speichern;Alt+S||"
    "Maske;&Maske;Optionen;Allgemeine Maskeneigenschaften einstellen;Alt+M|"
    "KarteiNeu;&Kartei;Kartei;Karteielement einfügen;Alt+K|"
    "KarteiLöschen;Kartei;Löschen;Karteielement löschen||"
    "Feld;&Felder;Gestalten;Allgemeine Feldeigenschaften einstellen;Alt+F|"
    "FeldNeu;Feld;Neu;Neues Maskenfeld einfügen;Alt+Insert|"
    "FeldLöschen;Feld;Löschen;Maskenfeld löschen;Alt+Delete|"
    "Reihenfolge;&Reihenfolge;Reihenfolge;Reihenfolge der Maskenelemente ändern;Alt+R||"
    "Schließen;;Schließen;Arbeitsfenster schließen");

// 1440 twips per inch at 96 pixels per inch. Converting to pixels rounds, so a round trip is not
// exact: 100 twips become 7 pixels, which are 105 twips.
constexpr double kTwipsJePixel = 15.0;
int pixel(double twips) { return int(std::lround(twips / kTwipsJePixel)); }
double twips(int pixel) { return pixel * kTwipsJePixel; }

} // namespace

// Writes a mask text with one element per field, stacked downwards. With a zeilenhoehe of 340, two
// text fields stand at 100 and 540, and the closing height is 980.
QString StandardmaskeText(const QString& tabelle, const QList<MaskenFeld>& felder, int zeilenhoehe)
{
    QString text = QStringLiteral("ZT-Maske: Standardmaske ") + tabelle + kCrLf + QStringLiteral("Virtuell: 1") + kCrLf +
                   QStringLiteral("Bedienelemente: Oben") + kCrLf + QStringLiteral("Feldbeschriftung: 0;-500;7") + kCrLf +
                   QStringLiteral("VideoleisteAnzeige: 1") + kCrLf + QStringLiteral("FunktionsleisteAnzeige: 1") + kCrLf +
                   QStringLiteral("SQL: SELECT * From ") + NameInKlammern(tabelle) + kCrLf;
    const int links = 2500, breite = 4000;
    int oben = 100;
    // Writes one element line and moves `oben` on by the element's height plus a gap of 100. It
    // changes `text` and `oben` by reference, so the order of the calls is the order on the mask.
    const auto zeile = [&](const QString& art, const QString& name, int hoehe) {
        text += art + QStringLiteral(": 0;") + name + QLatin1Char(';') + name + QLatin1Char(';') + MaskenZahlText(links) +
                QLatin1Char(';') + MaskenZahlText(oben) + QLatin1Char(';') + MaskenZahlText(breite) + QLatin1Char(';') +
                MaskenZahlText(hoehe) + kCrLf;
        oben += hoehe + 100;
    };
    for (const MaskenFeld& f : felder) {
        // A memo gets three row heights. A long binary field is skipped before `zeile` runs, so it
        // leaves no gap in the stack.
        if (f.Typ == dao::dbMemo)
            zeile(QStringLiteral("EingabeTextMemo"), f.Name, 3 * zeilenhoehe);
        else if (f.Typ == dao::dbLongBinary)
            continue;
        else if (f.Typ == dao::dbBoolean)
            zeile(QStringLiteral("EingabeCheckbox"), f.Name, zeilenhoehe);
        else
            zeile(QStringLiteral("EingabeText"), f.Name, zeilenhoehe);
    }
    // `oben` already includes the gap below the last element, so it serves directly as the page
    // height.
    text += QStringLiteral("Höhe: ") + MaskenZahlText(oben) + kCrLf;
    return text;
}

// Builds the controls and connections only; nothing of a mask is read before Form_Load. The window
// deletes itself when closed, so a pointer to it must not be used after that.
MaskenGenerator::MaskenGenerator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MaskenGenerator"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Maske"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new ActiveBar2(this);
    m_toolbar->setObjectName(QStringLiteral("ActiveBar21"));
    m_toolbar->setSystemPopupsEnabled(false);
    layout->addWidget(m_toolbar);

    m_rahmen = new C1Elastic;
    m_rahmen->setObjectName(QStringLiteral("C1Elastic1"));
    auto* rahmenLayout = new QVBoxLayout(m_rahmen);
    rahmenLayout->setContentsMargins(0, 0, 0, 0);
    m_viewport = new VSViewPort(m_rahmen);
    m_viewport->setObjectName(QStringLiteral("VSViewPort1"));
    rahmenLayout->addWidget(m_viewport);

    // Created without a parent: Form_Load decides whether this main page goes into the viewport or
    // directly into the toolbar's client area.
    m_seite = new C1Elastic;
    m_seite->setObjectName(QStringLiteral("VideoSoftElastic1"));
    m_seite->setAutoFillBackground(true);

    m_kartei = new C1Tab(m_seite);
    m_kartei->setObjectName(QStringLiteral("VideoSoftIndexTab1"));
    // Where a new tab strip appears until it is moved (a file gives its own place).
    ElementBewegen(m_kartei, 120, 120, 7200, 3600);
    m_kartei->hide();
    // The first tab page exists from the start, even while the tab strip is hidden. That is why
    // karteikarteEinrichten creates pages only from number 2 on.
    auto* erste = new C1Elastic;
    erste->setObjectName(QStringLiteral("VideoSoftElastic2_0"));
    m_kartei->SetParent(erste);
    m_seiten.append(erste);

    // Hidden template: boxAnlegen copies its look, place and size to each new box, and Form_Load
    // gives its place to the reader as the default for elements.
    m_vorlage = new Mh3dLabel(m_seite);
    m_vorlage->setObjectName(QStringLiteral("Image1_0"));
    m_vorlage->setBorderStyle(1);
    m_vorlage->setVAlignment(2);
    // Form_Load passes the same two colour numbers through FarbeInRGB as default element colours,
    // so the template and the header defaults should be changed together.
    m_vorlage->setBackColor(0x80000005);
    m_vorlage->setTextColor(0x80000008);
    ElementBewegen(m_vorlage, 0, 0, 1200, 300);
    m_vorlage->hide();

    m_stretch = new MhStretch(m_seite);
    m_stretch->setObjectName(QStringLiteral("MhStretch1"));
    m_stretch->setTastenAktiv(false);
    m_stretch->hide();

    m_toolbar->setClientWidget(m_rahmen);
    FensterAnmelden(this);
    // Installed on the application, so the filter sees events of objects outside this window too;
    // the destructor takes it off again.
    qApp->installEventFilter(this);

    connect(m_toolbar, &ActiveBar2::ToolClick, this, [this](ABTool* tool) { ActiveBar21_ToolClick(tool->name()); });
    connect(m_kartei, &C1Tab::DblClick, this, &MaskenGenerator::VideoSoftIndexTab1_DblClick);
    connect(m_stretch, &MhStretch::Resize, this, &MaskenGenerator::MhStretch1_Resize);
    // Button 2 is the right button in VB's numbering; the menu handlers below use the same test.
    connect(m_stretch, &MhStretch::MouseUp, this, [this](int knopf, int, double, double) {
        if (knopf == 2)
            ElementMenueZeigen();
    });
    connect(m_stretch, &MhStretch::GotFocus, this, [this] {
        if (m_kopf.Virtuell)
            m_viewport->setScrollFocus(true);
    });
    // The first argument is the page number: 0 for the main page, 1 and up for the tab pages.
    connect(m_seite, &C1Elastic::MouseUp, this, [this](int knopf, int, double x, double y) {
        if (knopf == 2)
            MaskenMenueZeigen(0, int(x), int(y));
    });
    // Only page 1 is connected here; karteikarteEinrichten connects the later pages as it creates
    // them.
    connect(m_seiten.first(), &C1Elastic::MouseUp, this, [this](int knopf, int, double x, double y) {
        if (knopf == 2)
            MaskenMenueZeigen(1, int(x), int(y));
    });
    connect(m_viewport, &VSViewPort::Scroll, this, [this] { m_seite->update(); });
    // Scroll steps follow the window size: at 800 pixels, or 12000 twips, a large step is 8400
    // twips and a small one 480.
    connect(m_rahmen, &C1Elastic::RealignFrame, this, [this] {
        m_viewport->setLargeChangeHorz(0.7 * twips(width()));
        m_viewport->setLargeChangeVert(0.7 * twips(height()));
        m_viewport->setSmallChangeHorz(0.04 * twips(width()));
        m_viewport->setSmallChangeVert(0.04 * twips(height()));
    });
}

// The event filter goes first, so no application event reaches this object through it while
// Form_Unload takes things down.
MaskenGenerator::~MaskenGenerator()
{
    qApp->removeEventFilter(this);
    Form_Unload();
}

// Must run before Form_Load, which uses up the text. An empty text asks for the standard mask; an
// empty table name keeps the one already set.
void MaskenGenerator::DefTextMaske(const QString& tabelle, const QString& maskentext, const QString& dateiname)
{
    m_maskentext = maskentext;
    m_dateiname = dateiname;
    if (!tabelle.isEmpty())
        m_tabelle = tabelle;
}

// The MDI frame when the window sits in one, otherwise the window itself. Geometry has to be set
// on this widget, since a child inside a frame does not move the frame.
QWidget* MaskenGenerator::Fensterrahmen() const
{
    QWidget* w = parentWidget();
    return qobject_cast<QMdiSubWindow*>(w) ? w : const_cast<MaskenGenerator*>(this);
}

// Page numbers start at 1 while the list starts at 0. Page 0, the main page, and numbers out of
// range give null, so callers must check.
C1Elastic* MaskenGenerator::Karteiseite(int seite) const
{
    return seite >= 1 && seite <= m_seiten.size() ? m_seiten.at(seite - 1).data() : nullptr;
}

// Asks for the strip's own hidden flag rather than isVisible, which would also be false while the
// window itself is not on screen.
bool MaskenGenerator::KarteiSichtbar() const { return !m_kartei->isHidden(); }

// An unknown index gives null and adds nothing to the map.
Mh3dLabel* MaskenGenerator::Box(int imageIndex) const { return m_boxen.value(imageIndex); }

// A mask counts as new when it has no file name or when its text was generated by Form_Load.
QString MaskenGenerator::fenstertitel() const
{
    const bool neu = m_dateiname.isEmpty() || m_neueMaske;
    return QStringLiteral("Maske (") + (neu ? QStringLiteral("Neu") : QStringLiteral("Ändern")) + QStringLiteral("): ") + m_kopf.Titel;
}

// Name and type of the table's fields, in table order. No database, no table name or an unknown
// table gives an empty list; fields read before an error are kept.
QList<MaskenFeld> MaskenGenerator::tabellenfelder() const
{
    QList<MaskenFeld> felder;
    if (!gDatenbank || m_tabelle.isEmpty())
        return felder;
    try {
        if (!gDatenbank->GetTableDefs().Contains(m_tabelle))
            return felder;
        dao::TableDef& td = gDatenbank->GetTableDefs()[m_tabelle];
        dao::Fields& f = td.GetFields();
        for (int i = 0; i < f.Count(); ++i)
            felder.append({f[i].Name(), f[i].Type()});
    } catch (const DaoError&) {
        // A table that cannot be read gives a standard mask without elements.
    }
    return felder;
}

// Row height in twips for the program's window font plus 100 for the box edge: a font 16 pixels
// high gives 240 + 100 = 340. A font set in pixels reports no positive point size, and then the
// widget's own size is used.
int MaskenGenerator::zeilenhoehe()
{
    QFont schrift = font();
    schrift.setPointSizeF(gFensterSchrift.pointSizeF() > 0 ? gFensterSchrift.pointSizeF() : schrift.pointSizeF());
    return int(std::lround(twips(QFontMetrics(schrift).height()))) + 100;
}

// Must run once, after DefTextMaske and after the window is in its frame. The text is cleared
// after parsing, so a second run would find it empty and build the standard mask instead.
void MaskenGenerator::Form_Load()
{
    const QString icon = DateiOhneGrossKleinFinden(gGrafikPfad, QStringLiteral("Generator32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));
    QApplication::setOverrideCursor(Qt::WaitCursor);

    if (m_maskentext.isEmpty()) {
        m_neueMaske = true;
        m_standard = true;
        m_maskentext = StandardmaskeText(m_tabelle, tabellenfelder(), zeilenhoehe());
    }
    // Starting values for the reader, taken from the live controls, so a header line the file
    // lacks leaves the designer's own setting in place. The casts to qint16 need values up to
    // 32767.
    MaskenKopf vorgabe;
    vorgabe.FarbeMaskeHintergrund = qint32(FarbeInRGB(0x8000000F));
    vorgabe.FarbeMaskeText = qint32(FarbeInRGB(0x80000012));
    vorgabe.FarbeElementHintergrund = qint32(FarbeInRGB(0x80000005));
    vorgabe.FarbeElementText = qint32(FarbeInRGB(0x80000008));
    vorgabe.BeschriftungPosition = qint16(m_seite->TagPosition());
    vorgabe.BeschriftungGroesse = qint16(m_seite->TagWidth());
    vorgabe.BeschriftungAusrichtung = qint16(m_seite->CaptionPos());
    vorgabe.KarteiLinks = qint16(ElementLinks(m_kartei));
    vorgabe.KarteiOben = qint16(ElementOben(m_kartei));
    vorgabe.KarteiBreite = qint16(ElementBreite(m_kartei));
    vorgabe.KarteiHoehe = qint16(ElementHoehe(m_kartei));
    MaskenLeseoptionen optionen = MaskenLeseoptionen::Designer();
    optionen.VorgabeLinks = int(ElementLinks(m_vorlage));
    optionen.VorgabeOben = int(ElementOben(m_vorlage));
    optionen.VorgabeBreite = int(ElementBreite(m_vorlage));
    optionen.VorgabeHoehe = int(ElementHoehe(m_vorlage));
    optionen.HoechsteSeiten = MaskenHoechsteKarteiseiten;
    const MaskenDefinition definition = MaskentextLesen(m_maskentext, optionen, vorgabe);
    m_maskentext.clear();

    // Set before kopfzeilenAnwenden, which reads m_kopf.Virtuell and, through
    // karteikarteEinrichten, writes the tab titles back into m_kopf.
    m_kopf = definition.Kopf;
    kopfzeilenAnwenden(definition);
    setWindowTitle(fenstertitel());

    SymbolleisteAufbauen(*m_toolbar, nullptr, 2, false, 0, kSymbolleiste, true);
    m_toolbar->setFont(gMenueSchrift);
    if (m_kopf.Virtuell) {
        m_viewport->setInhalt(m_seite);
    } else {
        // Without a virtual size the main page fills the client area; the viewport's frame
        // stays with the window, hidden.
        m_toolbar->setClientWidget(m_seite);
        m_rahmen->setParent(this);
        m_rahmen->hide();
    }
    // The layout must be current here, because fenstergroesseAnwenden measures how much height the
    // bands take from the client area.
    m_toolbar->RecalcLayout();
    fenstergroesseAnwenden();

    datenquelleOeffnen();
    seitenEinstellen();
    elementeAnlegen(definition.Elemente);
    // Lines that could not become elements are kept as read, so that saving can write them back.
    m_fremdzeilen = definition.Fremdzeilen;
    // Comes after elementeAnlegen because the font is given to the child widgets that exist at
    // this moment, the boxes among them.
    schriftUndHintergrund();
    m_geometrieNachLaden = Fensterrahmen()->geometry();
    m_geladen = true;
    // The wait cursor ends before the message appears. The page count comes from `definition`,
    // since the titles in m_kopf have by now been cut to the pages shown.
    QApplication::restoreOverrideCursor();
    fremdzeilenMelden(definition.Kopf.Seitenzahl());
}

// Tells the user in a single message what the designer cannot show: surplus tab pages, then lines
// without a place. With neither, no message appears.
void MaskenGenerator::fremdzeilenMelden(int seitenInDatei) const
{
    QStringList absaetze;
    if (seitenInDatei > MaskenHoechsteKarteiseiten)
        absaetze.append(QStringLiteral("Die Maske hat %1 Karteiseiten; der Maskengenerator zeigt höchstens %2.\r"
                                       "Die Seiten %3 bis %1 und ihre Elemente bleiben beim Speichern unverändert.")
                            .arg(seitenInDatei)
                            .arg(MaskenHoechsteKarteiseiten)
                            .arg(MaskenHoechsteKarteiseiten + 1));
    // Lines on pages above the limit are already covered by the first paragraph, so only lines
    // without an element kind or with a page number within the limit are counted here.
    QList<MaskenFremdzeile> zeilen;
    for (const MaskenFremdzeile& z : m_fremdzeilen)
        if (z.OhneArt || z.Seite <= MaskenHoechsteKarteiseiten)
            zeilen.append(z);
    if (!zeilen.isEmpty()) {
        const MaskenFremdzeile& erste = zeilen.first();
        QString zeile = erste.Zeile;
        // A line of 81 or more characters is cut to 77 plus three dots, 80 in all.
        if (zeile.size() > 80)
            zeile = zeile.left(77) + QStringLiteral("...");
        const QString grund = erste.OhneArt ? QStringLiteral("Die Zeile beschreibt kein Maskenelement.")
                                            : QStringLiteral("Die Seite %1 gibt es in dieser Maske nicht.").arg(erste.Seite);
        const QString anzahl =
            zeilen.size() == 1 ? QStringLiteral("Eine Zeile der Maskendatei kann nicht angezeigt werden:")
                               : QStringLiteral("%1 Zeilen der Maskendatei können nicht angezeigt werden, die erste:").arg(zeilen.size());
        absaetze.append(anzahl + QStringLiteral("\rZeile %1: ").arg(erste.Nummer) + zeile + QStringLiteral("\r") + grund +
                        QStringLiteral("\rBeim Speichern bleiben diese Zeilen unverändert in der Datei."));
    }
    if (!absaetze.isEmpty())
        MsgBox(absaetze.join(QStringLiteral("\r\r")), vbOKOnly | vbInformation, gAnwendungsTitel);
}

QStringList MaskenGenerator::fremdzeilenText() const
{
    QStringList zeilen;
    for (const MaskenFremdzeile& z : m_fremdzeilen)
        zeilen.append(z.Zeile);
    return zeilen;
}

// Goes through the header lines in file order, so a later line overrides an earlier one, and
// whether a size counts as virtual depends on the VirtuellBisher flag of its own line. A value
// that is not a number changes nothing.
void MaskenGenerator::kopfzeilenAnwenden(const MaskenDefinition& d)
{
    using S = MaskenSchluessel;
    double seiteBreite = 0, seiteHoehe = 0;
    for (const MaskenKopfzeile& z : d.Kopfzeilen) {
        const auto wert = EinfachgenauLokal(z.Wert);
        switch (z.Schluessel) {
        case S::Hoehe:
            if (!wert)
                break;
            // m_gelesen keeps the values as read, in the order height, width, left, top, even
            // where the window does not take them over.
            m_gelesen[0] = *wert;
            seiteHoehe = *wert;
            if (z.VirtuellBisher)
                m_virtuelleHoehe = *wert;
            // The height of a generated mask comes from its number of fields. It sizes the page
            // only; otherwise a table with many fields would ask for a huge window.
            if (!(z.VirtuellBisher && m_standard))
                m_fensterHoehe = *wert;
            break;
        case S::Breite:
            if (!wert)
                break;
            m_gelesen[1] = *wert;
            seiteBreite = *wert;
            if (z.VirtuellBisher)
                m_virtuelleBreite = *wert;
            if (!(z.VirtuellBisher && m_standard))
                m_fensterBreite = *wert;
            break;
        case S::VirtuelleHoehe:
            if (wert && z.VirtuellBisher)
                m_virtuelleHoehe = seiteHoehe = *wert;
            break;
        case S::VirtuelleBreite:
            if (wert && z.VirtuellBisher)
                m_virtuelleBreite = seiteBreite = *wert;
            break;
        case S::Links:
            if (wert)
                m_gelesen[2] = m_fensterLinks = *wert;
            break;
        case S::Oben:
            if (wert)
                m_gelesen[3] = m_fensterOben = *wert;
            break;
        default:
            break;
        }
    }
    if (d.Kopf.MitKarteikarte) {
        ElementBewegen(m_kartei, d.Kopf.KarteiLinks, d.Kopf.KarteiOben, d.Kopf.KarteiBreite, d.Kopf.KarteiHoehe);
        karteikarteEinrichten(d.Kopf.KarteiTitel);
    }
    if (m_kopf.Virtuell) {
        m_viewport->setScrollWidth(m_virtuelleBreite);
        m_viewport->setScrollHeight(m_virtuelleHoehe);
    }
    // Without a positive size in the file the page keeps its present width or height.
    ElementBewegen(m_seite, 0, 0, seiteBreite > 0 ? seiteBreite : ElementBreite(m_seite),
                   seiteHoehe > 0 ? seiteHoehe : ElementHoehe(m_seite));
}

// Shows the tab strip and creates a page for each title that has none yet; pages that exist are
// kept.
void MaskenGenerator::karteikarteEinrichten(const QString& titel)
{
    m_kartei->show();
    // Under the main page's boxes, so none of them is hidden behind it.
    m_kartei->lower();
    m_kartei->setAppearance(gXPStil ? 3 : 1);
    // Pages beyond the designer's last keep their titles for the file.
    const QStringList alle = titel.split(QLatin1Char('|'));
    // With a limit of two, "A|B|C" would show "A|B" and keep "C" here.
    m_weitereSeitentitel =
        alle.size() > MaskenHoechsteKarteiseiten ? alle.mid(MaskenHoechsteKarteiseiten).join(QLatin1Char('|')) : QString();
    m_kartei->setCaption(alle.mid(0, MaskenHoechsteKarteiseiten).join(QLatin1Char('|')));
    // NumTabs follows from the caption, so the caption has to be set before this loop.
    for (int k = 2; k <= m_kartei->NumTabs(); ++k) {
        if (k <= m_seiten.size() && m_seiten[k - 1])
            continue;
        auto* seite = new C1Elastic;
        seite->setObjectName(QStringLiteral("VideoSoftElastic2_%1").arg(k - 1));
        seite->setFocusPolicy(Qt::NoFocus);
        m_kartei->SetParent(seite);
        m_seiten.append(seite);
        // `k` is captured by value, so each page reports its own number. Object names count from
        // 0: page 2 is VideoSoftElastic2_1.
        connect(seite, &C1Elastic::MouseUp, this, [this, k](int knopf, int, double x, double y) {
            if (knopf == 2)
                MaskenMenueZeigen(k, int(x), int(y));
        });
    }
    m_kopf.KarteiTitel = m_kartei->Caption();
    m_kopf.MitKarteikarte = true;
}

// Applies the place and size read from the file to the frame, then fits them into the MDI area.
// Values the file does not give leave the frame as it is.
void MaskenGenerator::fenstergroesseAnwenden()
{
    QWidget* r = Fensterrahmen();
    QRect g = r->geometry();
    // Height of everything around the client area. With a frame of 600 and a client area of 520
    // pixels it is 80, so a mask asking for 6000 twips (400 pixels) gets a frame of 480. The width
    // is applied to the frame without such an addition.
    const int zusatzHoehe = r->height() - m_toolbar->clientWidget()->height();
    if (m_fensterBreite)
        g.setWidth(pixel(*m_fensterBreite));
    // The client area between the bands gets the height the mask asks for, computed at once
    // and kept inside the main window's work area.
    if (m_fensterHoehe && !m_standard)
        g.setHeight(pixel(*m_fensterHoehe) + std::max(0, zusatzHoehe));
    if (m_fensterLinks)
        g.moveLeft(pixel(*m_fensterLinks));
    if (m_fensterOben)
        g.moveTop(pixel(*m_fensterOben));
    if (auto* kind = qobject_cast<QMdiSubWindow*>(r); kind && kind->mdiArea()) {
        const QRect bereich = kind->mdiArea()->viewport()->rect();
        // Size before position, because the furthest allowed position depends on the final size:
        // in an area 1000 wide, a window 400 wide at 900 moves to 600. The inner std::max keeps
        // the upper bound from falling below 0, as std::clamp requires.
        g.setWidth(std::min(g.width(), bereich.width()));
        g.setHeight(std::min(g.height(), bereich.height()));
        g.moveLeft(std::clamp(g.left(), 0, std::max(0, bereich.width() - g.width())));
        g.moveTop(std::clamp(g.top(), 0, std::max(0, bereich.height() - g.height())));
    }
    r->setGeometry(g);
    m_toolbar->RecalcLayout();
    // Only now is the client area final. A generated mask takes 95 percent of it as its virtual
    // size, replacing the height from its text: 800 pixels are 12000 twips and give 11400.
    if (m_standard && m_kopf.Virtuell) {
        QWidget* client = m_toolbar->clientWidget();
        m_virtuelleBreite = m_kopf.VirtuelleBreite = std::floor(0.95 * twips(client->width()));
        m_virtuelleHoehe = m_kopf.VirtuelleHoehe = std::floor(0.95 * twips(client->height()));
        m_viewport->setScrollWidth(m_virtuelleBreite);
        m_viewport->setScrollHeight(m_virtuelleHoehe);
        ElementBewegen(m_seite, 0, 0, m_virtuelleBreite, m_virtuelleHoehe);
    }
}

void MaskenGenerator::datenquelleOeffnen()
{
    // A source that does not open keeps the recordset there was.
    dao::DBEngine::ClearErrors();
    try {
        // A missing database is thrown as a DaoError so that it ends in the same message as a
        // failed SQL. Loading goes on in both cases, without a new recordset.
        if (!gDatenbank)
            throw DaoError(3420, QStringLiteral("Es ist keine Datenbank geöffnet."));
        m_datenquelle = gDatenbank->OpenRecordset(m_kopf.Sql, dao::dbOpenDynaset);
    } catch (const DaoError& e) {
        MsgBox(QStringLiteral("Bei der Einstellung der Datenquelle ist ein Fehler aufgetreten!\r\r") + m_kopf.Sql +
                   QStringLiteral("\r\rNr: ") + QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") + e.Description,
               vbOKOnly, gAnwendungsTitel);
    }
}

// Gives the header's label settings and colours to the main page and, when the tab strip is shown,
// to its pages too.
void MaskenGenerator::seitenEinstellen()
{
    const auto einstellen = [this](C1Elastic* s) {
        if (m_kopf.MitFeldbeschriftung) {
            s->setTagPosition(m_kopf.BeschriftungPosition);
            s->setTagWidth(m_kopf.BeschriftungGroesse);
            s->setCaptionPos(m_kopf.BeschriftungAusrichtung);
        }
        s->setBackColor(quint32(m_kopf.FarbeMaskeHintergrund));
        s->setForeColor(quint32(m_kopf.FarbeMaskeText));
    };
    einstellen(m_seite);
    // Read back from the page, so m_kopf holds what the control really uses, also when the file
    // has no label settings.
    m_kopf.BeschriftungPosition = qint16(m_seite->TagPosition());
    m_kopf.BeschriftungGroesse = qint16(m_seite->TagWidth());
    m_kopf.BeschriftungAusrichtung = qint16(m_seite->CaptionPos());
    if (KarteiSichtbar()) {
        for (const auto& s : std::as_const(m_seiten))
            if (s)
                einstellen(s);
        m_kartei->setBackColor(quint32(m_kopf.FarbeMaskeHintergrund));
        m_kartei->setForeColor(quint32(m_kopf.FarbeMaskeText));
        m_kartei->setAppearance(gXPStil ? 3 : 1);
    }
    if (m_kopf.Virtuell) {
        m_viewport->setBackColor(quint32(m_kopf.FarbeMaskeHintergrund));
        m_rahmen->setBackColor(quint32(m_kopf.FarbeMaskeHintergrund));
    }
}

// Creates a box with the template's look and registers it under `index`. Caller must pass an
// unused index: the map would otherwise replace its entry while the old box stays on the page.
Mh3dLabel* MaskenGenerator::boxAnlegen(int index, int seite)
{
    // Page 0 and a page that does not exist both put the box on the main page.
    QWidget* container = seite > 0 && Karteiseite(seite) ? static_cast<QWidget*>(Karteiseite(seite)) : m_seite;
    auto* box = new Mh3dLabel(container);
    box->setObjectName(QStringLiteral("Image1_%1").arg(index));
    box->setBorderStyle(m_vorlage->BorderStyle());
    box->setVAlignment(m_vorlage->VAlignment());
    box->setBackColor(m_vorlage->BackColor());
    box->setTextColor(m_vorlage->TextColor());
    box->setFont(m_vorlage->font());
    box->setCaption(m_vorlage->Caption());
    ElementBewegen(box, ElementLinks(m_vorlage), ElementOben(m_vorlage), ElementBreite(m_vorlage), ElementHoehe(m_vorlage));
    box->show();
    connect(box, &Mh3dLabel::Click, this, [this, index] { Image1_Click(index); });
    m_boxen.insert(index, box);
    // A new child lies above its older siblings, so a visible stretch frame is brought back to the
    // front.
    if (m_stretch->isVisible())
        m_stretch->raise();
    return box;
}

// Chooses what a box shows in place of the live element. A text display takes its data field
// first, then entry 16, then a fixed word if entry 17 is filled; with all three empty the caption
// stays as boxAnlegen set it.
void MaskenGenerator::boxtextSetzen(Mh3dLabel* box, const MaskenElement& e)
{
    switch (e.Typ()) {
    case AnzeigeText:
        if (!e.Datenfeld.isEmpty())
            box->setCaption(e.Datenfeld);
        else if (!e.Zusatz[16].isEmpty())
            box->setCaption(e.Zusatz[16]);
        else if (!e.Zusatz[17].isEmpty())
            box->setCaption(QStringLiteral("Rechenformel"));
        break;
    case AnzeigeBild: box->setCaption(QStringLiteral("Bildanzeige")); break;
    case AnzeigeStatikbild: box->setCaption(QStringLiteral("Statikbild")); break;
    case EingabeTabelle: box->setCaption(QStringLiteral("EingabeTabelle")); break;
    default: box->setCaption(e.Datenfeld); break;
    }
}

void MaskenGenerator::elementeAnlegen(const QList<MaskenElement>& elemente)
{
    // Elements whose line gives no top edge stand one below the other on their page, from the
    // template's place, so each can be seen and clicked.
    QMap<int, int> naechstesOben;
    // A copy, since top edge and ImageIndex are changed before the element is stored.
    for (MaskenElement e : elemente) {
        if (!GanzzahlLokal(e.Teile.value(5))) {
            // The first such element of a page keeps the default top, and each further one goes
            // below it: with a height of 300 they stand at 0, 400 and 800. The new top is stored
            // in the element as well.
            const int oben = naechstesOben.value(e.Seite, e.Oben);
            e.Oben = oben;
            naechstesOben.insert(e.Seite, oben + std::max(0, e.Hoehe) + 100);
        }
        // The map is sorted, so its last key is the highest index and the next one is free.
        // Counting starts at 1 because Image1_0 is the template.
        const int index = m_boxen.isEmpty() ? 1 : m_boxen.lastKey() + 1;
        Mh3dLabel* box = boxAnlegen(index, e.Seite);
        e.ImageIndex = index;
        boxtextSetzen(box, e);
        // Negative sizes are raised to 0 for the box only; the stored element keeps the values
        // read.
        ElementBewegen(box, e.Links, e.Oben, std::max(0, e.Breite), std::max(0, e.Hoehe));
        box->setToolTip(e.Tooltip);
        m_elemente.append(e);
    }
}

// A font size in the mask wins over the program's window font, but the family stays the program's.
void MaskenGenerator::schriftUndHintergrund()
{
    if (m_kopf.Schriftgroesse > 0) {
        QFont schrift(gFensterSchrift.family());
        schrift.setPointSizeF(m_kopf.Schriftgroesse);
        schrift.setBold(false);
        setFont(schrift);
        for (QWidget* w : findChildren<QWidget*>())
            w->setFont(schrift);
    } else if (font().family() != gFensterSchrift.family() || font().pointSizeF() != gFensterSchrift.pointSizeF()) {
        SchriftartenZuweisen(this);
    }
    // The loop above also reaches the toolbar, so its menu font is set again here.
    m_toolbar->setFont(gMenueSchrift);
    // A picture file that is not there is passed over without a message, and the page keeps its
    // plain background.
    if (!m_kopf.HintergrundbildDatei.isEmpty() && DateiVorhanden(m_kopf.HintergrundbildDatei)) {
        m_seite->setPicturePos(m_kopf.HintergrundbildAusrichtung);
        m_seite->PictureLaden(m_kopf.HintergrundbildDatei);
    }
}

// Opens the designer as an MDI child, or as a window of its own when there is no main window. The
// returned generator deletes itself on closing, so the caller does not own it.
MaskenGenerator* MaskenGeneratorOeffnen(const QString& tabelle, const QString& text, const QString& pfad)
{
    auto* generator = new MaskenGenerator;
    generator->DefTextMaske(tabelle, text, pfad);
    QMdiSubWindow* rahmen = nullptr;
    if (frmMain* haupt = frmMain::Instanz())
        rahmen = haupt->KindfensterZeigen(generator);
    else
        generator->show();
    // Runs after the window is shown, because the size calculation needs the frame and its
    // measured client area.
    generator->Form_Load();
    if (rahmen && rahmen->mdiArea()) {
        // The generator is the context object, so the connection ends with it and the handler
        // cannot run on a deleted window.
        QObject::connect(rahmen->mdiArea(), &QMdiArea::subWindowActivated, generator, [generator, rahmen](QMdiSubWindow* aktiv) {
            if (aktiv == rahmen)
                generator->Form_Activate();
        });
        // Showing the window may already have activated it before the connection existed; that
        // activation is made up for here.
        if (rahmen->mdiArea()->activeSubWindow() == rahmen)
            generator->Form_Activate();
    }
    return generator;
}
