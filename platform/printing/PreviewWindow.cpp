/*
 * Lays out, shows, prints and exports one paged document from a single window. Aufbauen fills a
 * fresh PrintDocument through the owner's two callbacks, and a zero-interval timer then lays out
 * the remaining pages in short slices, so the window keeps responding. The view holds no page
 * state of its own: it works out page positions and scale from the window's current page, zoom
 * mode and viewport size whenever it paints, scrolls or is clicked. Changes of page or zoom go
 * through setCurrentPage and setZoomMode, which bring the controls and then the scroll ranges up
 * to date. Both output paths finish the layout first and meet in ausgeben, with PDF output wrapped
 * in PdfDateiSchreiben.
 */
#include "PreviewWindow.h"

#include "PdfDatei.h"

#include "Meldungen.h"
#include "Oberflaeche.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr double kRand = 12;           // pixels around the pages
constexpr double kMiniaturBreite = 140; // pixels
// The limit is checked between layout steps, so a single long step can overrun it.
constexpr int kSetzzeitMs = 25;         // layout time per turn of the event loop

// A twip is 1/1440 inch, so at 96 dots per inch this gives 96 / 1440 = 0.0667 pixels per twip, and
// a page 12000 twips wide takes 800 pixels at 100 %.
double bildschirmFaktor(const QWidget* w)
{
    // Pixels per twip at 100 %: the screen's logical dots per inch.
    return (w ? w->logicalDpiX() : 96) / 1440.0;
}
} // namespace

// The pages, painted as they are needed.
class Seitenansicht : public QAbstractScrollArea {
public:
    explicit Seitenansicht(PreviewWindow* vorschau) : QAbstractScrollArea(vorschau), m_vorschau(vorschau)
    {
        setObjectName(QStringLiteral("Seitenansicht"));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        // The view takes the keyboard focus by click and by Tab, and keyPressEvent hands the
        // leafing keys on to the window.
        setFocusPolicy(Qt::StrongFocus);
    }

    // Pixels per twip in the current zoom.
    double faktor() const
    {
        // The factor is computed anew on each call, since the fitting modes depend on the viewport
        // size. With a viewport 824 pixels wide, 800 remain after the margins, so a page 12000
        // twips wide gets 800 / 12000 = 0.0667 in Seitenbreite. Without a document a fixed value
        // is returned, which also keeps Zoom() above zero.
        const PrintDocument* d = m_vorschau->Dokument();
        if (!d)
            return 0.05;
        const double pw = d->PageWidth(), ph = d->PageHeight();
        // The lower bound of 50 pixels keeps the factor positive when the viewport is smaller than
        // its margins.
        const double vw = std::max(50.0, double(viewport()->width()) - 2 * kRand);
        const double vh = std::max(50.0, double(viewport()->height()) - 2 * kRand);
        switch (m_vorschau->m_zoomart) {
        case PreviewWindow::GanzeSeite: return std::min(vw / pw, vh / ph);
        case PreviewWindow::Seitenbreite: return vw / pw;
        // The gap between the two pages is taken off the width before it is shared between them;
        // the smaller factor wins so that the height fits too.
        case PreviewWindow::ZweiSeiten: return std::min((vw - kRand) / (2 * pw), vh / ph);
        case PreviewWindow::Miniaturen: return kMiniaturBreite / pw;
        case PreviewWindow::Prozent: return bildschirmFaktor(this) * m_vorschau->m_prozent / 100.0;
        }
        return 0.05;
    }

    // The pages shown and where (pixels, before scrolling).
    QList<QPair<int, QRectF>> seiten() const
    {
        // Positions are in unscrolled coordinates: paintEvent subtracts the scroll values and
        // mousePressEvent adds them to the click. Page numbers in the list count from 1.
        QList<QPair<int, QRectF>> liste;
        const PrintDocument* d = m_vorschau->Dokument();
        if (!d)
            return liste;
        const double f = faktor();
        const QSizeF s(d->PageWidth() * f, d->PageHeight() * f);
        const int n = m_vorschau->PageCount();
        const int aktuell = m_vorschau->m_seite;
        if (m_vorschau->m_zoomart == PreviewWindow::Miniaturen) {
            // One margin is taken off at the left, and each column needs a page plus a gap: at 800
            // pixels, (800 - 12) / (140 + 12) = 5.18 gives 5 columns. The minimum of 1 also
            // protects the division and the remainder below. Page 7 (i = 6) then lands in the
            // second column of the second row, at x = 12 + 152 = 164.
            const int spalten = std::max(1, int((viewport()->width() - kRand) / (s.width() + kRand)));
            for (int i = 0; i < n; ++i)
                liste.append({i + 1, QRectF(kRand + (i % spalten) * (s.width() + kRand),
                                            kRand + (i / spalten) * (s.height() + kRand), s.width(), s.height())});
            return liste;
        }
        const int anzahl = m_vorschau->m_zoomart == PreviewWindow::ZweiSeiten ? 2 : 1;
        // The width of both pages counts even if only one is left to show, so a single last page
        // keeps the left place in the two-page view instead of moving to the middle.
        const double gesamt = anzahl * s.width() + (anzahl - 1) * kRand;
        // A page larger than the viewport starts at the margin rather than at a negative position,
        // which the scroll bars could not reach.
        const double x0 = std::max(kRand, (viewport()->width() - gesamt) / 2);
        const double y0 = std::max(kRand, (viewport()->height() - s.height()) / 2);
        // With no page laid out yet, page 1 is still listed, so that paintEvent has a sheet on
        // which to show its waiting text.
        for (int i = 0; i < anzahl && aktuell + i <= std::max(n, 1); ++i)
            liste.append({aktuell + i, QRectF(x0 + i * (s.width() + kRand), y0, s.width(), s.height())});
        return liste;
    }

    // Has to run after each change of page, zoom, document or viewport size, because the ranges
    // are derived from what seiten() returns at that moment. Without a document the united
    // rectangle is empty and both ranges become 0, which hides the need to scroll.
    void bereicheSetzen()
    {
        QRectF alles;
        for (const auto& s : seiten())
            alles = alles.united(s.second);
        const int breite = int(std::ceil(alles.right() + kRand));
        const int hoehe = int(std::ceil(alles.bottom() + kRand));
        // The range is only the part that does not fit: content 1000 pixels wide in a viewport of
        // 800 gives 0 to 200. A maximum of 0 is also what the wheel and key handling take as
        // "nothing to scroll".
        horizontalScrollBar()->setRange(0, std::max(0, breite - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        verticalScrollBar()->setRange(0, std::max(0, hoehe - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(40);
        horizontalScrollBar()->setSingleStep(40);
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        const PrintDocument* d = m_vorschau->Dokument();
        if (!d)
            return;
        const double f = faktor();
        // Scrolling moves the pages the opposite way, hence the negative signs.
        const QPointF verschiebung(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        const QRectF sichtbar(QPointF(0, 0), QSizeF(viewport()->size()));
        for (const auto& [nummer, ort] : seiten()) {
            // Pages outside the viewport are skipped, so a long document in the miniature view
            // costs only the tiles in sight.
            const QRectF r = ort.translated(verschiebung);
            if (!r.intersects(sichtbar))
                continue;
            p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 90));
            p.fillRect(r, Qt::white);
            if (m_vorschau->m_zoomart == PreviewWindow::Miniaturen && nummer == m_vorschau->m_seite) {
                p.setPen(QPen(palette().highlight().color(), 2));
                p.drawRect(r.adjusted(-2, -2, 2, 2));
            }
            // Reached for the page that seiten() lists before the layout has produced it;
            // SeiteMalen must not be asked for an index beyond the pages laid out.
            if (nummer > d->PageCount()) {
                p.setPen(Qt::gray);
                p.drawText(r, Qt::AlignCenter, QStringLiteral("Seite wird aufgebaut \u2026"));
                continue;
            }
            // Clip, shift and scale belong to one page only; without save and restore they would
            // add up over the pages of the loop.
            p.save();
            p.setClipRect(r);
            p.translate(r.topLeft());
            // From here on the painter's units are twips with the origin at the page's corner, so
            // the document paints the same way in every zoom. The index passed on counts from 0,
            // unlike the page number.
            p.scale(f, f);
            d->SeiteMalen(nummer - 1, p);
            p.restore();
        }
    }

    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        // The fitting modes and the number of miniature columns follow the viewport, so a new size
        // means new ranges as well as a repaint.
        bereicheSetzen();
    }

    // The pages are placed from the scroll values during painting, so a scroll step needs nothing
    // but a repaint.
    void scrollContentsBy(int, int) override { viewport()->update(); }

    void keyPressEvent(QKeyEvent* e) override
    {
        // Page keys scroll while the page has more to show, then leaf.
        QScrollBar* senkrecht = verticalScrollBar();
        // If the page fits completely, value, minimum and maximum are all 0 and both page keys
        // leaf at once. Otherwise the first presses scroll, and the press made at the very end or
        // start changes the page.
        const bool ab = e->key() == Qt::Key_PageDown && senkrecht->value() >= senkrecht->maximum();
        const bool auf = e->key() == Qt::Key_PageUp && senkrecht->value() <= senkrecht->minimum();
        const bool ende = (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && (e->modifiers() & Qt::ControlModifier);
        if (ab || auf || ende || e->key() == Qt::Key_Escape)
            return m_vorschau->keyPressEvent(e);
        QAbstractScrollArea::keyPressEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (m_vorschau->m_zoomart != PreviewWindow::Miniaturen)
            return QAbstractScrollArea::mousePressEvent(e);
        // The click comes in viewport coordinates, while seiten() works without scrolling, so the
        // scroll values are added before the comparison.
        const QPointF punkt = e->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
        for (const auto& [nummer, ort] : seiten())
            if (ort.contains(punkt)) {
                // A click on a miniature opens that page in full. The gaps between the tiles
                // belong to no page, and a click there does nothing.
                m_vorschau->setCurrentPage(nummer);
                m_vorschau->setZoomMode(PreviewWindow::GanzeSeite);
                return;
            }
    }

    void wheelEvent(QWheelEvent* e) override
    {
        if (e->modifiers() & Qt::ControlModifier) {
            // Starts from the zoom really shown, even in a fitting mode: a page fitted at 40 %
            // goes to 50 %, and setZoom then switches to the fixed percentage.
            const double jetzt = m_vorschau->Zoom();
            m_vorschau->setZoom(e->angleDelta().y() > 0 ? jetzt * 1.25 : jetzt / 1.25);
            return;
        }
        // Without a scroll bar the wheel leafs.
        if (verticalScrollBar()->maximum() == 0 && m_vorschau->m_zoomart != PreviewWindow::Miniaturen) {
            // setCurrentPage limits the number, so turning the wheel past the first or last page
            // has no effect.
            m_vorschau->setCurrentPage(m_vorschau->m_seite + (e->angleDelta().y() < 0 ? 1 : -1));
            return;
        }
        QAbstractScrollArea::wheelEvent(e);
    }

private:
    // The window is the view's parent and so outlives it; the view reads its private state
    // directly as a friend.
    PreviewWindow* m_vorschau;
};

// --- The window -----------------------------------------------------------------------------

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    // The widgets and actions created here are children of the window or its tool bar, so Qt
    // deletes them with it.
    auto* lage = new QVBoxLayout(this);
    lage->setContentsMargins(0, 0, 0, 0);
    lage->setSpacing(0);
    m_menue = new QMenuBar(this);
    m_leiste = new QToolBar(this);
    m_leiste->setIconSize(QSize(16, 16));
    m_ansicht = new Seitenansicht(this);
    lage->addWidget(m_menue);
    lage->addWidget(m_leiste);
    lage->addWidget(m_ansicht, 1);

    QStyle* stil = style();
    QAction* drucken = aktion(QStringLiteral("Drucken"), QStringLiteral("&Drucken..."), QStringLiteral("Drucken"),
                              QStringLiteral("Drucken"));
    drucken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* speichern = aktion(QStringLiteral("SpeichernUnter"), QStringLiteral("Speichern &unter..."),
                                QStringLiteral("Speichern unter"), QStringLiteral("dateispeichernunter"));
    QAction* seite = aktion(QStringLiteral("SeiteEinrichten"), QStringLiteral("Seite &einrichten..."),
                            QStringLiteral("Seite einrichten"), QString());
    QAction* ende = aktion(QStringLiteral("Ende"), QStringLiteral("&Ende"), QStringLiteral("Schlie\u00dfen"), QString());
    QAction* groesser = aktion(QStringLiteral("Vergroessern"), QStringLiteral("&Vergr\u00f6\u00dfern"),
                               QStringLiteral("Vergr\u00f6\u00dfern"), QString());
    groesser->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QAction* kleiner = aktion(QStringLiteral("Verkleinern"), QStringLiteral("Ver&kleinern"),
                              QStringLiteral("Verkleinern"), QString());
    kleiner->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QAction* erste = aktion(QStringLiteral("ErsteSeite"), QStringLiteral("E&rste Seite"), QStringLiteral("Erste Seite"),
                            QString());
    QAction* vorige = aktion(QStringLiteral("VorherigeSeite"), QStringLiteral("V&orherige Seite"),
                             QStringLiteral("Vorherige Seite"), QString());
    QAction* naechste = aktion(QStringLiteral("NaechsteSeite"), QStringLiteral("&N\u00e4chste Seite"),
                               QStringLiteral("N\u00e4chste Seite"), QString());
    QAction* letzte = aktion(QStringLiteral("LetzteSeite"), QStringLiteral("&Letzte Seite"),
                             QStringLiteral("Letzte Seite"), QString());
    QAction* stoppen = aktion(QStringLiteral("SeitenumbruchStoppen"), QStringLiteral("Seitenumbruch &stoppen"),
                              QStringLiteral("Seitenumbruch stoppen"), QString());
    QAction* schliessen = aktion(QStringLiteral("Schliessen"), QStringLiteral("Schlie\u00dfen"),
                                 QStringLiteral("Schlie\u00dfen"), QString());
    // An icon already set by aktion() is kept; the standard one only fills the gap, and
    // setSymbolOrdner can replace it later.
    if (drucken->icon().isNull())
        drucken->setIcon(stil->standardIcon(QStyle::SP_FileIcon));
    if (speichern->icon().isNull())
        speichern->setIcon(stil->standardIcon(QStyle::SP_DialogSaveButton));
    erste->setIcon(stil->standardIcon(QStyle::SP_MediaSkipBackward));
    vorige->setIcon(stil->standardIcon(QStyle::SP_MediaSeekBackward));
    naechste->setIcon(stil->standardIcon(QStyle::SP_MediaSeekForward));
    letzte->setIcon(stil->standardIcon(QStyle::SP_MediaSkipForward));
    stoppen->setIcon(stil->standardIcon(QStyle::SP_BrowserStop));
    schliessen->setIcon(stil->standardIcon(QStyle::SP_DialogCloseButton));

    // The zoom choices, in the menu and in the box.
    const QStringList zoomTexte = {QStringLiteral("Ganze &Seite"), QStringLiteral("Seiten&breite"),
                                   QStringLiteral("&2 Seiten"), QStringLiteral("&Miniaturen")};
    QList<QAction*> zoomAktionen;
    // The index i is at once the Zoomart value, the number in the action's name and the position
    // in the zoom box. The order of zoomTexte must therefore match the enum, and
    // anzeigeAktualisieren relies on the names "Zoom0" to "Zoom3".
    for (int i = 0; i < zoomTexte.size(); ++i) {
        QAction* a = aktion(QStringLiteral("Zoom%1").arg(i), zoomTexte.at(i), QString(zoomTexte.at(i)).remove(QLatin1Char('&')),
                            QString());
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { setZoomMode(Zoomart(i)); });
        zoomAktionen.append(a);
    }
    Aktion(QStringLiteral("Zoom0"))->setToolTip(QStringLiteral("an Fenstergr\u00f6\u00dfe anpassen"));

    QMenu* datei = m_menue->addMenu(QStringLiteral("&Datei"));
    datei->addAction(drucken);
    datei->addAction(speichern);
    datei->addAction(seite);
    datei->addSeparator();
    datei->addAction(ende);
    QMenu* anzeige = m_menue->addMenu(QStringLiteral("&Anzeige"));
    anzeige->addAction(groesser);
    anzeige->addAction(kleiner);
    anzeige->addSeparator();
    for (QAction* a : zoomAktionen)
        anzeige->addAction(a);
    anzeige->addSeparator();
    anzeige->addAction(erste);
    anzeige->addAction(vorige);
    anzeige->addAction(naechste);
    anzeige->addAction(letzte);

    m_leiste->addAction(drucken);
    m_leiste->addAction(speichern);
    m_leiste->addSeparator();
    m_leiste->addAction(erste);
    m_leiste->addAction(vorige);
    m_seitenfeld = new QSpinBox(m_leiste);
    m_seitenfeld->setObjectName(QStringLiteral("AktuelleSeite"));
    m_seitenfeld->setToolTip(QStringLiteral("Aktuelle Seite"));
    m_seitenfeld->setMinimum(1);
    // The value is reported only once the entry is finished; otherwise typing 12 would leaf to
    // page 1 first.
    m_seitenfeld->setKeyboardTracking(false);
    m_leiste->addWidget(m_seitenfeld);
    m_leiste->addAction(naechste);
    m_leiste->addAction(letzte);
    m_leiste->addSeparator();
    m_zoomwahl = new QComboBox(m_leiste);
    m_zoomwahl->setObjectName(QStringLiteral("Vergroesserungsstufe"));
    m_zoomwahl->setToolTip(QStringLiteral("Vergr\u00f6\u00dferungsstufe"));
    for (const QString& t : zoomTexte)
        m_zoomwahl->addItem(QString(t).remove(QLatin1Char('&')));
    // The percentage is stored as item data, which setZoom receives when the entry is chosen and
    // findData searches when the display is refreshed. The four entries before these carry none.
    for (int p : {50, 75, 100, 150, 200})
        m_zoomwahl->addItem(QStringLiteral("%1 %").arg(p), p);
    m_leiste->addWidget(m_zoomwahl);
    m_leiste->addAction(kleiner);
    m_leiste->addAction(groesser);
    m_leiste->addSeparator();
    m_leiste->addAction(seite);
    m_leiste->addAction(stoppen);
    m_leiste->addSeparator();
    m_leiste->addAction(schliessen);
    m_seitenLabel = new QLabel(m_leiste);
    m_seitenLabel->setObjectName(QStringLiteral("Seitenanzeige"));
    m_seitenLabel->setContentsMargins(8, 0, 8, 0);
    m_leiste->addWidget(m_seitenLabel);
    m_leiste->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The tool bar shows icons only, so an action without one gets a text button. The button
    // exists only after the action was added to the bar, which is why this comes last.
    for (QAction* a : {seite, schliessen})
        if (a->icon().isNull())
            if (auto* k = m_leiste->widgetForAction(a))
                k->setProperty("toolButtonStyle", int(Qt::ToolButtonTextOnly));

    connect(drucken, &QAction::triggered, this, [this] { Drucken(); });
    connect(speichern, &QAction::triggered, this, [this] { AlsPdfSpeichern(); });
    connect(seite, &QAction::triggered, this, [this] { SeiteEinrichten(); });
    connect(ende, &QAction::triggered, this, &PreviewWindow::SchliessenGewaehlt);
    connect(schliessen, &QAction::triggered, this, &PreviewWindow::SchliessenGewaehlt);
    connect(groesser, &QAction::triggered, this, [this] { setZoom(Zoom() * 1.25); });
    connect(kleiner, &QAction::triggered, this, [this] { setZoom(Zoom() / 1.25); });
    connect(erste, &QAction::triggered, this, [this] { setCurrentPage(1); });
    // In the two-page view the buttons move by a pair, from page 3 to 1. From page 2 the result is
    // 0, which setCurrentPage raises to 1.
    connect(vorige, &QAction::triggered, this, [this] { setCurrentPage(m_seite - (m_zoomart == ZweiSeiten ? 2 : 1)); });
    connect(naechste, &QAction::triggered, this, [this] { setCurrentPage(m_seite + (m_zoomart == ZweiSeiten ? 2 : 1)); });
    // Until the layout is finished, PageCount() is only the number of pages so far, so the rest is
    // laid out first, under the wait cursor, to reach the real last page.
    connect(letzte, &QAction::triggered, this, [this] {
        if (m_dokument && !m_dokument->Fertig()) {
            SanduhrAn();
            m_dokument->AllesSetzen();
            SanduhrAus();
        }
        setCurrentPage(PageCount());
    });
    connect(stoppen, &QAction::triggered, this, &PreviewWindow::SeitenumbruchStoppen);
    // Ignoring the current page avoids a needless second pass; changes made by
    // anzeigeAktualisieren do not arrive here, as it blocks the box's signals.
    connect(m_seitenfeld, &QSpinBox::valueChanged, this, [this](int s) {
        if (s != m_seite)
            setCurrentPage(s);
    });
    // activated is emitted for a choice by the user only, so setting the index in the code does
    // not change the zoom again. Indexes 0 to 3 are the Zoomart values; index 4 is "50 %" and
    // passes on its data, 50.
    connect(m_zoomwahl, &QComboBox::activated, this, [this](int i) {
        if (i < 4)
            setZoomMode(Zoomart(i));
        else
            setZoom(m_zoomwahl->itemData(i).toDouble());
    });

    m_setzen = new QTimer(this);
    // An interval of 0 fires once per turn of the event loop, after pending events, so input and
    // painting get their turn between the layout slices.
    m_setzen->setInterval(0);
    connect(m_setzen, &QTimer::timeout, this, &PreviewWindow::weiterSetzen);
    // Must come after all controls and actions exist, because the refresh uses them without
    // checking for null.
    anzeigeAktualisieren();
}

PreviewWindow::~PreviewWindow() = default;

// Registers each action under its name for Aktion() and remembers the icon's base name as a
// property, so that setSymbolOrdner can load the icons after construction.
QAction* PreviewWindow::aktion(const QString& name, const QString& text, const QString& tipp, const QString& symbol)
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setToolTip(tipp);
    if (!symbol.isEmpty() && !m_symbole.isEmpty())
        a->setIcon(QIcon(m_symbole + symbol + QStringLiteral("16.ico")));
    a->setProperty("symbol", symbol);
    m_aktionen.append(a);
    return a;
}

// Returns null for an unknown name. The callers in this class use the result directly, so renaming
// an action means changing its name there too.
QAction* PreviewWindow::Aktion(const QString& name) const
{
    for (QAction* a : m_aktionen)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QWidget* PreviewWindow::Ansicht() const { return m_ansicht; }

void PreviewWindow::setSymbolOrdner(const QString& ordner)
{
    m_symbole = ordner;
    if (!m_symbole.isEmpty() && !m_symbole.endsWith(QLatin1Char('/')))
        m_symbole += QLatin1Char('/');
    // The file name is folder, base name and "16.ico", so "icons" and "Drucken" give
    // "icons/Drucken16.ico". Where no such file exists, the action keeps the icon it has.
    for (QAction* a : m_aktionen) {
        const QString symbol = a->property("symbol").toString();
        const QString datei = m_symbole + symbol + QStringLiteral("16.ico");
        if (!symbol.isEmpty() && QFileInfo::exists(datei))
            a->setIcon(QIcon(datei));
    }
}

// Only stores the two steps; the shown document changes with the next call of Aufbauen.
void PreviewWindow::setAufbau(std::function<void(PrintDocument&)> vorbereiten, std::function<void(PrintDocument&)> ausgeben)
{
    m_vorbereiten = std::move(vorbereiten);
    m_ausgeben = std::move(ausgeben);
}

// The new document is completed in a local pointer and replaces the old one only afterwards, so
// the view never reads one that is still being set up.
void PreviewWindow::Aufbauen()
{
    // Stopped first, so that no slice runs for the old document while the new one is being built.
    m_setzen->stop();
    auto d = std::make_shared<PrintDocument>();
    if (m_vorbereiten)
        m_vorbereiten(*d);
    // The set-up chosen by the user is applied after the stored one, so that it wins, and before
    // the output step, which builds the pages from it.
    if (m_gewaehlt)
        m_gewaehlt->Anwenden(*d);
    if (m_ausgeben)
        m_ausgeben(*d);
    m_dokument = d;
    // Set directly rather than through setCurrentPage, so SeiteGewechselt is not emitted for the
    // return to page 1.
    m_seite = 1;
    if (!m_dokument->Fertig())
        m_setzen->start();
    anzeigeAktualisieren();
    m_ansicht->bereicheSetzen();
}

void PreviewWindow::weiterSetzen()
{
    if (!m_dokument || m_dokument->Fertig()) {
        m_setzen->stop();
        anzeigeAktualisieren();
        return;
    }
    QElapsedTimer uhr;
    uhr.start();
    // Lays out step by step until about 25 ms have passed or Weitersetzen reports that there is
    // nothing more to do; the work itself is in the condition.
    while (uhr.elapsed() < kSetzzeitMs && m_dokument->Weitersetzen()) {
    }
    if (m_dokument->Fertig())
        m_setzen->stop();
    anzeigeAktualisieren();
    // In the miniature view each new page adds a tile, which can lengthen the scroll range; the
    // other modes show one or two pages whatever the total.
    if (m_zoomart == Miniaturen)
        m_ansicht->bereicheSetzen();
}

void PreviewWindow::SeitenumbruchStoppen()
{
    if (!m_dokument)
        return;
    // The pages laid out so far stay in the document and can still be viewed. With the timer
    // stopped, no further slice follows.
    m_dokument->SetzenAbbrechen();
    m_setzen->stop();
    anzeigeAktualisieren();
    m_ansicht->bereicheSetzen();
}

int PreviewWindow::PageCount() const { return m_dokument ? m_dokument->PageCount() : 0; }

// During layout the limit is the number of pages ready so far: with 10 ready, a request for 40
// shows page 10.
void PreviewWindow::setCurrentPage(int seite)
{
    // At least 1, since std::clamp needs an upper bound that is not below the lower one, and an
    // empty document still counts as being on page 1.
    const int n = std::max(1, PageCount());
    seite = std::clamp(seite, 1, n);
    // The controls are refreshed even without a change, so that the page box shows the valid
    // number again; scroll position and signal are left alone.
    if (seite == m_seite)
        return anzeigeAktualisieren();
    m_seite = seite;
    anzeigeAktualisieren();
    m_ansicht->verticalScrollBar()->setValue(0);
    m_ansicht->bereicheSetzen();
    emit SeiteGewechselt(m_seite);
}

// There is no shortcut for an unchanged mode: clicking a zoom action that is already checked
// unchecks it, and the refresh sets the mark again.
void PreviewWindow::setZoomMode(Zoomart art)
{
    m_zoomart = art;
    anzeigeAktualisieren();
    m_ansicht->bereicheSetzen();
}

// Derived from the factor in use and not from m_prozent, which is valid only in the mode Prozent.
// A fitted page at 0.0333 pixels per twip on a 96 dpi screen gives 0.0333 / 0.0667, so 50 %.
double PreviewWindow::Zoom() const
{
    return m_ansicht->faktor() / bildschirmFaktor(m_ansicht) * 100.0;
}

void PreviewWindow::setZoom(double prozent)
{
    // Repeated steps of 1.25 stop at these limits: 800 enlarged would be 1000 and stays 800. The
    // value is set before the mode, because the refresh in setZoomMode already reads it.
    m_prozent = std::clamp(prozent, 10.0, 800.0);
    setZoomMode(Prozent);
}

void PreviewWindow::setSeitenanzeige(const QString& muster)
{
    m_anzeige = muster;
    anzeigeAktualisieren();
}

QString PreviewWindow::Seitenanzeige() const { return m_seitenLabel->text(); }

// Brings label, page box, actions and zoom box in line with the window's state. It changes none of
// that state, so it may be called at any time once the constructor has built the controls.
void PreviewWindow::anzeigeAktualisieren()
{
    const int n = PageCount();
    const bool fertig = !m_dokument || m_dokument->Fertig();
    QString text = m_anzeige.arg(m_seite).arg(n);
    if (!fertig)
        text += QStringLiteral(" \u2026");
    m_seitenLabel->setText(text);
    {
        // Without the blocker, a new maximum or value would call setCurrentPage from within the
        // refresh. The maximum goes first, since the box cuts a value that lies above it.
        const QSignalBlocker sperre(m_seitenfeld);
        m_seitenfeld->setMaximum(std::max(1, n));
        m_seitenfeld->setValue(m_seite);
    }
    Aktion(QStringLiteral("SeitenumbruchStoppen"))->setEnabled(!fertig);
    Aktion(QStringLiteral("ErsteSeite"))->setEnabled(m_seite > 1);
    Aktion(QStringLiteral("VorherigeSeite"))->setEnabled(m_seite > 1);
    Aktion(QStringLiteral("NaechsteSeite"))->setEnabled(m_seite < n);
    // Stays enabled during layout even on the last page so far, because its handler lays out the
    // remaining pages.
    Aktion(QStringLiteral("LetzteSeite"))->setEnabled(m_seite < n || !fertig);
    for (int i = 0; i < 4; ++i)
        Aktion(QStringLiteral("Zoom%1").arg(i))->setChecked(m_zoomart == i);
    const QSignalBlocker sperre(m_zoomwahl);
    if (m_zoomart != Prozent) {
        m_zoomwahl->setCurrentIndex(int(m_zoomart));
    } else {
        // Rounded to whole percent to match the stored integers: 80 enlarged by 1.25 gives 100 and
        // selects "100 %", while 100 enlarged gives 125, which has no entry, so the box shows no
        // choice.
        const int i = m_zoomwahl->findData(int(std::lround(m_prozent)));
        if (i >= 0) {
            m_zoomwahl->setCurrentIndex(i);
        } else {
            m_zoomwahl->setEditable(false);
            m_zoomwahl->setCurrentIndex(-1);
        }
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: setCurrentPage(m_seite + 1); return;
    case Qt::Key_PageUp: setCurrentPage(m_seite - 1); return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier)
            return setCurrentPage(1);
        break;
    case Qt::Key_End:
        // Triggers the action instead of setting the page, so that its handler finishes the layout
        // first; when the action is disabled, nothing happens.
        if (e->modifiers() & Qt::ControlModifier)
            return Aktion(QStringLiteral("LetzteSeite"))->trigger();
        break;
    case Qt::Key_Escape: emit SchliessenGewaehlt(); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

// --- Output ---------------------------------------------------------------------------------

bool PreviewWindow::ausgeben(QPagedPaintDevice& geraet, double dpi, int von, int bis, const QString& ziel)
{
    // Used for printers and PDF files alike. The step count is at least 1, because a range of 0 to
    // 0 would turn the bar into a busy indicator.
    QProgressDialog fortschritt(QStringLiteral("Drucken..."), QStringLiteral("Abbruch"), 0, std::max(1, bis - von + 1), this);
    fortschritt.setObjectName(QStringLiteral("Druckfortschritt"));
    fortschritt.setWindowTitle(QStringLiteral("Drucken..."));
    fortschritt.setWindowModality(Qt::WindowModal);
    fortschritt.setMinimumDuration(0);
    // Closing and resetting by itself are switched off, so the dialog stays up and keeps its
    // cancelled state until this method ends.
    fortschritt.setAutoClose(false);
    fortschritt.setAutoReset(false);
    const bool ok = m_dokument->Drucken(geraet, dpi, von, bis, [&](int seite, int letzte) {
        // The target is inserted last, so a file name that contains something like "%1" is not
        // filled with a page number.
        fortschritt.setLabelText(QStringLiteral("Gedruckt wird Seite %1 von %2\n%3").arg(seite).arg(letzte).arg(ziel));
        // Counts from the first page printed: for pages 3 to 7 the bar has 5 steps and stands at 0
        // while page 3 is being output.
        fortschritt.setValue(seite - von);
        // Lets the click on "Abbruch" arrive; the answer returned next tells the document whether
        // to go on.
        QCoreApplication::processEvents();
        return !fortschritt.wasCanceled();
    });
    // Tells pdfSchreiben a cancel from a failure, as both come back as false.
    m_abgebrochen = fortschritt.wasCanceled();
    fortschritt.setValue(fortschritt.maximum());
    return ok;
}

bool PreviewWindow::Drucken()
{
    if (!m_dokument)
        return false;
    SanduhrAn();
    // The page count limits the dialog and the default range below, so the layout has to be
    // complete before they are set up.
    m_dokument->AllesSetzen();
    SanduhrAus();
    anzeigeAktualisieren();
    PrintDocument& d = *m_dokument;
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(d.DocName());
    drucker.setFullPage(true);
    // A printer named in the document is used only if this system knows it; otherwise the printer
    // chosen by default stays.
    if (!d.PrinterName().isEmpty() && !QPrinterInfo::printerInfo(d.PrinterName()).isNull())
        drucker.setPrinterName(d.PrinterName());
    drucker.setPageLayout(QPageLayout(d.PageSize(), d.PageSetting() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    drucker.setFromTo(1, d.PageCount());
    int von = 1, bis = d.PageCount();
    if (Antwortskript::aktiv()) {
        const QVariant a = Antwortskript::beantworte(
            {QStringLiteral("Drucken"), d.DocName(), QStringLiteral("Drucken"), d.PageCount()}, false);
        // Only a text counts as a file name; an answer of another type, such as the default false,
        // is a cancel.
        if (a.metaType().id() != QMetaType::QString)
            return false;
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(a.toString());
    } else {
        QPrintDialog dialog(&drucker, this);
        dialog.setWindowTitle(QStringLiteral("Drucken"));
        dialog.setMinMax(1, d.PageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Without a page range chosen, all pages are printed. An end before the start is raised to
        // the start, so 5 to 3 prints page 5 alone.
        if (drucker.printRange() == QPrinter::PageRange && drucker.fromPage() > 0) {
            von = drucker.fromPage();
            bis = std::max(von, drucker.toPage());
        }
    }
    // For PDF output the printer object only supplies file name and page layout; the painting is
    // done by a PDF writer, so that an existing file is replaced only on success.
    if (drucker.outputFormat() == QPrinter::PdfFormat)
        return pdfSchreiben(drucker.outputFileName(), drucker.pageLayout(), von, bis);
    if (!ausgeben(drucker, drucker.resolution(), von, bis, QStringLiteral("auf %1").arg(drucker.printerName()))) {
        // Drops the job after a cancel or an error instead of handing over the pages painted so
        // far.
        drucker.abort();
        return false;
    }
    return true;
}

// Pages von to bis into a PDF file: the file is replaced only when the new one is complete.
bool PreviewWindow::pdfSchreiben(const QString& pfad, const QPageLayout& seite, int von, int bis)
{
    // Cleared here because ausgeben is not reached when the file cannot be opened; a cancel left
    // over from an earlier run would then suppress the message.
    m_abgebrochen = false;
    QString grund;
    const bool ok = PdfDateiSchreiben(
        pfad, seite, m_dokument->DocName(),
        [&](QPdfWriter& pdf) { return ausgeben(pdf, 1440, von, bis, QStringLiteral("in %1").arg(QFileInfo(pfad).fileName())); },
        &grund);
    // A cancel by the user needs no message. The reason is empty when the painting itself gave up,
    // and the message then consists of its first sentence only.
    if (!ok && !m_abgebrochen)
        MsgBox(QStringLiteral("Die Datei \"%1\" wurde nicht geschrieben.").arg(QDir::toNativeSeparators(pfad))
                   + (grund.isEmpty() ? QString() : QStringLiteral("\r") + grund),
               vbOKOnly | vbExclamation);
    return ok;
}

bool PreviewWindow::AlsPdfSpeichern()
{
    if (!m_dokument)
        return false;
    const QString name = (m_dokument->DocName().isEmpty() ? QStringLiteral("Druck") : m_dokument->DocName())
                         + QStringLiteral(".pdf");
    // A name without a folder starts in the owner's folder (the database's), else the home folder.
    const QString vorschlag = QDir(m_speicherOrdner.isEmpty() ? QDir::homePath() : m_speicherOrdner).filePath(name);
    QString pfad;
    if (Antwortskript::aktiv()) {
        pfad = Antwortskript::beantworte({QStringLiteral("Speichern unter"), vorschlag, QStringLiteral("Speichern unter"), 0},
                                         QString())
                   .toString();
    } else {
        QFileDialog dialog(this, QStringLiteral("Speichern unter"), vorschlag,
                           QStringLiteral("PDF-Dateien (*.pdf);;Alle Dateien (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        if (dialog.exec() == QDialog::Accepted)
            pfad = dialog.selectedFiles().value(0);
    }
    if (pfad.isEmpty())
        return false;
    // Also covers a path from an answer script, which no dialog has completed: "Bericht" becomes
    // "Bericht.pdf", while "Bericht.txt" stays as it is.
    if (QFileInfo(pfad).suffix().isEmpty())
        pfad += QStringLiteral(".pdf");
    SanduhrAn();
    // The layout is finished only once a path is known, so a cancelled dialog costs no waiting,
    // and PageCount() below is the full number.
    m_dokument->AllesSetzen();
    SanduhrAus();
    anzeigeAktualisieren();
    const QPageLayout seite(m_dokument->PageSize(),
                            m_dokument->PageSetting() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                            QMarginsF(0, 0, 0, 0));
    return pdfSchreiben(pfad, seite, 1, m_dokument->PageCount());
}

bool PreviewWindow::SeiteEinrichten()
{
    if (!m_dokument)
        return false;
    if (!SeitenaufbauDialog(*m_dokument, this))
        return false;
    // Kept for every later Aufbauen as well, which works on a fresh document and would otherwise
    // fall back to the stored set-up.
    m_gewaehlt = Seitenaufbau::Von(*m_dokument);
    // Aufbauen returns to page 1, so the number is noted before and restored after. If fewer pages
    // are ready by then, setCurrentPage goes to the last of them.
    const int seite = m_seite;
    Aufbauen();
    setCurrentPage(seite);
    return true;
}
