/*
 * Holds the program's main window: a toolbar control that wraps the MDI area, and a second, hidden
 * one that serves only for popup menus. The constructor builds the designed layout, connects the
 * signals and then calls laden, which puts the saved layout on top and starts the date display.
 * Clicks on the main bar go to Hauptbefehle, while those on the popup bar just leave a number for
 * PopupAuswahl to return. On closing, the child windows go first, then entladen closes the
 * database and writes settings and layout.
 */
#include "frmMain.h"

#include "Befehle.h"
#include "HauptfensterLayout.h"

#include "Einstellungen.h"
#include "Oberflaeche.h"
#include "Ordner.h"
#include "startup/Datenbank.h"
#include "startup/Fenster.h"
#include "startup/Historie.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"
#include "Uhr.h"
#include "VbFormat.h"

#include "ActiveBar2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

namespace {
// A QPointer inside a function, so the pointer exists from the first call on and turns null when
// the window is destroyed.
QPointer<frmMain>& instanz()
{
    static QPointer<frmMain> f;
    return f;
}

const QString kSettings = QStringLiteral("Settings");
} // namespace

frmMain* frmMain::Instanz() { return instanz().data(); }

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(gAnwendungsTitel);
    // Closing only hides the window; the object stays until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    instanz() = this;
    FensterAnmelden(this);
    // The program's picture: a card index, also on the child windows.
    const QIcon programmbild(gGrafikPfad + QStringLiteral("Kartei32.ico"));
    if (!programmbild.availableSizes().isEmpty())
        setWindowIcon(programmbild);

    m_leiste = new ActiveBar2(this);
    m_leiste->setObjectName(QStringLiteral("ActiveBar21"));
    m_mdi = new QMdiArea;
    m_mdi->setObjectName(QStringLiteral("MDIBereich"));
    m_leiste->setClientWidget(m_mdi);
    setCentralWidget(m_leiste);

    m_popupleiste = new ActiveBar2(this);
    m_popupleiste->setObjectName(QStringLiteral("ActiveBar22"));
    m_popupleiste->hide();
    ABBand* popup = m_popupleiste->addBand(QString::fromUtf8(kBandPopup));
    popup->setType(AB::BandPopup);
    // The popup bar runs no command. It only notes the id of the clicked tool, which PopupAuswahl
    // reads afterwards.
    connect(m_popupleiste, &ActiveBar2::ToolClick, this, [this](ABTool* tool) { mPopupWahl = qint16(tool->id()); });

    HauptfensterLayoutAufbauen(*m_leiste);
    // Comes after the layout is built and before laden reads the saved files, so what is marked is
    // the layout as designed.
    m_leiste->markDesignedLayout();
    m_leiste->setWindowListProvider(
        [this] {
            QList<ActiveBar2::WindowEntry> liste;
            for (QMdiSubWindow* sub : m_mdi->subWindowList())
                liste.append({sub->windowTitle(), sub == m_mdi->activeSubWindow()});
            return liste;
        },
        [this](int i) {
            const auto liste = m_mdi->subWindowList();
            // i counts in the order of the list supplied above. The list is fetched afresh here,
            // so an index that no longer fits is ignored.
            if (i >= 0 && i < liste.size())
                m_mdi->setActiveSubWindow(liste[i]);
        });
    // The hint of the command chosen goes once the command has run.
    connect(m_leiste, &ActiveBar2::ToolClick, this, [this](ABTool* tool) {
        Hauptbefehle().ausfuehren(tool);
        // If the command has destroyed the window, the pointer is already null and Hilfe is not
        // called on a dead object.
        if (instanz() == this)
            Hilfe(QString());
    });
    connect(m_leiste, &ActiveBar2::BandOpen, this, &frmMain::bandOeffnet);
    connect(m_leiste, &ActiveBar2::BandClose, this, &frmMain::bandSchliesst);
    connect(m_leiste, &ActiveBar2::CustomizeEnd, this, &frmMain::anpassenBeendet);
    connect(m_leiste, &ActiveBar2::WhatsThisHelp, this, &frmMain::direkthilfe);
    // Last, because laden looks up tools and bands that must exist by then.
    laden();
}

frmMain::~frmMain()
{
    // Clears the pointer before the members and child widgets are torn down, but leaves it alone
    // if another window has taken the place.
    if (instanz() == this)
        instanz() = nullptr;
}

void frmMain::laden()
{
    // 80 % of the screen, centred; start-up then applies the saved state or position.
    if (const QScreen* schirm = QGuiApplication::primaryScreen()) {
        const QRect s = schirm->availableGeometry();
        // A work area of 1920 x 1040 at the origin gives 1536 x 832, placed at 192, 104.
        const QSize groesse(int(s.width() * 0.8), int(s.height() * 0.8));
        resize(groesse);
        move(s.x() + (s.width() - groesse.width()) / 2, s.y() + (s.height() - groesse.height()) / 2);
    }
    m_leiste->setAutoSize(1);
    // A damaged or foreign layout file counts as missing: the designed layout stands.
    if (DateiVorhanden(MenueLayoutPfad()) && m_leiste->LoadLayout(MenueLayoutPfad()) &&
        DateiVorhanden(MenueAenderungenPfad()))
        m_leiste->LoadLayoutChanges(MenueAenderungenPfad());
    AlteMenuetitelNachfuehren(*m_leiste);
    // After loading, so that both transaction tools start out disabled whatever the layout files
    // brought along.
    if (ABTool* t = m_leiste->tool(QString::fromUtf8(kBandHauptleiste), QStringLiteral("transaktionupdate")))
        t->setEnabled(false);
    if (ABTool* t = m_leiste->tool(QString::fromUtf8(kBandHauptleiste), QStringLiteral("transaktionrollback")))
        t->setEnabled(false);
    AnpassenTexteSetzen(*m_leiste, gIconToolbarKlein, false);
    Hilfe(QString());
    // Shown once at once, then checked each minute, so the date changes about a minute after
    // midnight at the latest. datumZeigen touches the tool only when the text differs.
    datumZeigen();
    auto* uhr = new QTimer(this);
    connect(uhr, &QTimer::timeout, this, &frmMain::datumZeigen);
    uhr->start(60 * 1000);
}

void frmMain::datumZeigen()
{
    if (ABTool* t = m_leiste->tool(QString::fromUtf8(kBandStatus), QStringLiteral("Datum")))
        if (const QString heute = VbFormat(Heute(), QStringLiteral("Short Date")); t->caption() != heute)
            t->setCaption(heute);
}

void frmMain::entladen()
{
    // Runs once only; a second call must not close the database or write the settings again.
    if (m_entladen)
        return;
    m_entladen = true;
    DatenbankSchliessen();
    SaveSetting(gAnwendungsTitel, kSettings, QStringLiteral("Schriftart"), gFensterSchrift.family());
    // Written with the decimal sign of the current locale, so 8.25 becomes "8,25" under German
    // settings; code that reads the value has to expect that.
    SaveSetting(gAnwendungsTitel, kSettings, QStringLiteral("Schriftpoint"), QLocale().toString(gFensterSchrift.pointSizeF()));
    SaveSetting(gAnwendungsTitel, kSettings, QStringLiteral("SchriftartMen\u00fc"), gMenueSchrift.family());
    SaveSetting(gAnwendungsTitel, kSettings, QStringLiteral("SchriftpointMen\u00fc"), QLocale().toString(gMenueSchrift.pointSizeF()));
    HistorieVerwalten(2, QString());
    FensterzustandSpeichern();
    m_leiste->SaveLayoutChanges(MenueAenderungenPfad());
    m_leiste->SaveLayout(MenueLayoutPfad());
}

QMdiSubWindow* frmMain::KindfensterZeigen(QWidget* fenster)
{
    // A window that already has its MDI frame is only shown again; adding it a second time would
    // be wrong, and its size stays as it is.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(fenster->parentWidget())) {
        sub->show();
        fenster->show();
        return sub;
    }
    // Read before addSubWindow, since embedding can change the size. The frame then gets the
    // larger value in each direction: a hint of 400 x 300 and a size of 600 x 200 give 600 x 300.
    const QSize groesse = fenster->size();
    QMdiSubWindow* sub = m_mdi->addSubWindow(fenster);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    m_leiste->installSystemMenu(sub);
    sub->resize(sub->sizeHint().expandedTo(groesse));
    fenster->show();
    sub->show();
    return sub;
}

void frmMain::Hilfe(const QString& text)
{
    QString t = text;
    // Menu captions can be passed as they are: the accelerator mark "&" is removed, and an empty
    // text becomes "Bereit".
    TextErsetzen(t, QStringLiteral("&"), QString());
    if (t.isEmpty())
        t = QStringLiteral("Bereit");
    ABBand* band = m_leiste->band(QString::fromUtf8(kBandStatus));
    if (ABTool* tool = band ? band->tool(QStringLiteral("Hilfstext")) : nullptr) {
        if (tool->caption() == t)
            return;
        tool->setCaption(t);
        if (!isVisible())
            return;  // the status band shows it when the window shows
        // A text such as "Bitte warten..." is painted at once, so that it shows before long
        // work; "Bereit" comes with the next picture of the window.
        QWidget* w = m_leiste->widgetForTool(tool);
        // band cannot be null here, because tool was found through it.
        if (!w)
            band->refresh();
        else if (!text.isEmpty())
            w->repaint();
        else
            w->update();
    }
}

QString frmMain::Hilfe() const
{
    ABTool* tool = m_leiste->tool(QString::fromUtf8(kBandStatus), QStringLiteral("Hilfstext"));
    return tool ? tool->caption() : QString();
}

// Shows the entries as a menu and returns the 1-based position of the one chosen, or 0 for none.
// Separators count as positions, so callers may leave slots empty without shifting the rest. The
// one popup band is refilled on each call.
int frmMain::PopupAuswahl(const QStringList& eintraege, bool stil, QWidget* besitzer, const QString& titel, int x, int y)
{
    ABBand* band = m_popupleiste->band(QString::fromUtf8(kBandPopup));
    band->removeAllTools();
    if (!titel.isEmpty()) {
        // The heading gets id -1, so it does not shift the numbers of the entries.
        ABTool* kopf = band->addTool(-1, QString());
        kopf->setControlType(AB::ToolSeparator);
        kopf->setCaption(titel);
    }
    for (int i = 0; i < eintraege.size(); ++i) {
        QStringList teile;
        TextZerlegen(eintraege[i], QStringLiteral(";"), teile);
        // Padding to five parts lets entries leave out trailing fields. Read below are 1 the
        // caption, 2 the picture name, 3 "1" for disabled and 4 "1" for checked.
        while (teile.size() < 5)
            teile.append(QString());
        ABTool* tool = band->addTool(i, teile[1]);
        if (teile[1].isEmpty()) {
            tool->setControlType(AB::ToolSeparator);
        } else {
            tool->setCaption(teile[1]);
            if (!teile[2].isEmpty())
                tool->loadPicture(gGrafikPfad + teile[2] + QStringLiteral("32.ico"));
            if (teile[3] == QStringLiteral("1"))
                tool->setEnabled(false);
            if (teile[4] == QStringLiteral("1"))
                tool->setChecked(true);
        }
        if (stil)
            tool->setStyle(AB::StylePopup);
    }
    // Set before the menu opens, so a menu closed without a click gives -1 + 1 = 0 and not the
    // previous choice.
    mPopupWahl = -1;
    // x and y come in twips and are turned into pixels; y counts only when x is above 0.
    if (x > 0)
        band->popupMenu(QPoint(x / kTwipsProPixel, y / kTwipsProPixel));
    else
        band->popupMenu();
    DoEvents();
    // Taken after DoEvents, so a click delivered there still counts.
    const int ergebnis = mPopupWahl + 1;
    band->removeAllTools();
    if (besitzer)
        besitzer->setFocus();
    return ergebnis;
}

void frmMain::ToolbarIconsZuweisen(ActiveBar2& leiste, bool klein)
{
    // Icon files are found without regard to case; the program folder spells them ".ico".
    const QString endung = klein ? QStringLiteral("16.ico") : QStringLiteral("32.ico");
    leiste.setFont(gMenueSchrift);
    for (ABBand* band : leiste.bands()) {
        for (ABTool* tool : band->tools()) {
            if (!tool->tag().isEmpty()) {
                const QString name = BisNullzeichen(tool->tag());
                // A tag that already ends in 16 or 32 fixes its size and ignores klein: "Karte32"
                // stays "Karte32.ico", while "Karte" becomes "Karte16.ico" or "Karte32.ico".
                const QString datei = name.endsWith(QStringLiteral("16")) || name.endsWith(QStringLiteral("32"))
                                          ? gGrafikPfad + name + QStringLiteral(".ico")
                                          : gGrafikPfad + name + endung;
                tool->loadPicture(datei);
            }
            if (band->type() == AB::BandNormal) {
                tool->setCaptionPosition(gToolbarTextanzeige);
                tool->setStyle(gToolbarTextanzeige == 0 ? AB::StylePicture : AB::StylePictureCaption);
            }
        }
        if (band->type() == AB::BandNormal && band->name() != QString::fromUtf8(kBandMdiListe))
            band->setFlags(band->flags() | AB::FlagWrapTools);
    }
}

QString frmMain::AktiveDatenbank() const
{
    ABTool* tool = m_leiste->tool(QString::fromUtf8(kBandStatus), QStringLiteral("AktiveDatenbank"));
    return tool ? tool->caption() : QString();
}

bool frmMain::DatenbankToolsAktiv() const
{
    ABTool* tool = m_leiste->tool(QString::fromUtf8(kBandDatei), QStringLiteral("dateischlie\u00dfen"));
    // The enabled state of the close command serves as the sign itself; no separate flag is kept,
    // so whoever switches that tool changes this answer.
    return tool && tool->enabled();
}

void frmMain::FensterzustandSpeichern()
{
    const QString app = gAnwendungsTitel;
    // Minimized is tested first, so a maximized window that was minimized counts as 1.
    const int zustand = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    SaveSetting(app, kSettings, QStringLiteral("MainState"), QString::number(zustand));
    // The coordinates of a minimized window are of no use, so the last saved position stays in
    // place.
    if (zustand == 1)
        return;
    // Position of the frame, size of the window, as start-up restores them.
    SaveSetting(app, kSettings, QStringLiteral("MainLeft"), QString::number(x() * kTwipsProPixel));
    SaveSetting(app, kSettings, QStringLiteral("MainTop"), QString::number(y() * kTwipsProPixel));
    SaveSetting(app, kSettings, QStringLiteral("MainWidth"), QString::number(width() * kTwipsProPixel));
    SaveSetting(app, kSettings, QStringLiteral("MainHeight"), QString::number(height() * kTwipsProPixel));
}

void frmMain::closeEvent(QCloseEvent* ereignis)
{
    // The child windows go first; one whose own question is cancelled keeps the program running.
    if (!FensterAlleSchliessen(1)) {
        ereignis->ignore();
        return;
    }
    // Only now that the child windows have closed may the database go; ignoring the event earlier
    // leaves it open.
    entladen();
    ereignis->accept();
}
