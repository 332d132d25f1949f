/*
 * Shows a folder of HTML pages in a text browser beside a contents tree and a full-text search.
 * Laden has to run first: it sets the folder and start page and fills the topic map, the tree and
 * the plain-text copies of the pages that Suchen works on. Topics, tree entries and search hits
 * then all end in setSource on the one browser, whose sourceChanged signal updates the window
 * title. The copies are not refreshed by themselves, so changed pages are found by their new text
 * only after another Laden.
 */
#include "Hilfefenster.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The QPointer turns null by itself when the window is destroyed, so Instanz never hands out a
// dangling pointer but builds a new window.
QPointer<Hilfefenster>& instanz()
{
    static QPointer<Hilfefenster> f;
    return f;
}

// A file that cannot be opened reads as empty text, so callers treat a missing file and an empty
// one alike.
QString dateiLesen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}
} // namespace

Hilfefenster* Hilfefenster::Instanz()
{
    if (!instanz())
        instanz() = new Hilfefenster;
    return instanz();
}

bool Hilfefenster::Vorhanden() { return !instanz().isNull(); }

Hilfefenster::Hilfefenster(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Hilfefenster"));
    // Closing destroys the window with its history and loaded pages; the next one from Instanz
    // starts empty and needs Laden again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Datora \u2013 Hilfe"));

    auto* leiste = addToolBar(QStringLiteral("Hilfe"));
    leiste->setObjectName(QStringLiteral("Hilfeleiste"));
    leiste->setMovable(false);
    leiste->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_zurueck = leiste->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Zur\u00fcck"));
    m_zurueck->setObjectName(QStringLiteral("Zurueck"));
    m_zurueck->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    m_vorwaerts = leiste->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Vorw\u00e4rts"));
    m_vorwaerts->setObjectName(QStringLiteral("Vorwaerts"));
    m_vorwaerts->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    auto* start = leiste->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Inhalt"));
    start->setObjectName(QStringLiteral("Startseite"));

    auto* teiler = new QSplitter(this);
    m_reiter = new QTabWidget(teiler);
    m_inhalt = new QTreeWidget(m_reiter);
    m_inhalt->setObjectName(QStringLiteral("Inhalt"));
    m_inhalt->setHeaderHidden(true);
    m_reiter->addTab(m_inhalt, QStringLiteral("Inhalt"));

    auto* suche = new QWidget(m_reiter);
    auto* sl = new QVBoxLayout(suche);
    sl->addWidget(new QLabel(QStringLiteral("Gesuchte W\u00f6rter:"), suche));
    auto* zeile = new QHBoxLayout;
    m_suchfeld = new QLineEdit(suche);
    m_suchfeld->setObjectName(QStringLiteral("Suchfeld"));
    auto* los = new QPushButton(QStringLiteral("Suchen"), suche);
    los->setObjectName(QStringLiteral("Suchen"));
    zeile->addWidget(m_suchfeld, 1);
    zeile->addWidget(los);
    sl->addLayout(zeile);
    m_treffer = new QListWidget(suche);
    m_treffer->setObjectName(QStringLiteral("Treffer"));
    sl->addWidget(m_treffer, 1);
    m_reiter->addTab(suche, QStringLiteral("Suchen"));

    m_browser = new QTextBrowser(teiler);
    m_browser->setObjectName(QStringLiteral("Browser"));
    m_browser->setOpenExternalLinks(true);
    teiler->addWidget(m_reiter);
    teiler->addWidget(m_browser);
    teiler->setStretchFactor(1, 3);
    setCentralWidget(teiler);

    connect(m_zurueck, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_vorwaerts, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(start, &QAction::triggered, this, [this] { KontextZeigen(0); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_zurueck, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_vorwaerts, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &Hilfefenster::seiteGewechselt);
    // Activation covers the keyboard and clicking covers the mouse, so a single click opens an
    // entry even where the desktop activates on double click.
    connect(m_inhalt, &QTreeWidget::itemActivated, this, &Hilfefenster::inhaltGewaehlt);
    connect(m_inhalt, &QTreeWidget::itemClicked, this, &Hilfefenster::inhaltGewaehlt);
    connect(m_suchfeld, &QLineEdit::returnPressed, this, &Hilfefenster::suchen);
    connect(los, &QPushButton::clicked, this, &Hilfefenster::suchen);
    connect(m_treffer, &QListWidget::itemActivated, this, &Hilfefenster::trefferOeffnen);
    connect(m_treffer, &QListWidget::itemClicked, this, &Hilfefenster::trefferOeffnen);
    // The browser reports only changes of its history, so both actions have to start disabled by
    // hand.
    m_zurueck->setEnabled(false);
    m_vorwaerts->setEnabled(false);

    if (const QScreen* s = QApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // The size is capped at four fifths of the free screen area: 1920 x 1080 gives 960 x 680,
        // while 1024 x 768 gives 819 x 614.
        resize(qMin(960, r.width() * 4 / 5), qMin(680, r.height() * 4 / 5));
    }
}

void Hilfefenster::showEvent(QShowEvent* e)
{
    // First shown centred over the window it was asked from, not in the screen's corner.
    if (!testAttribute(Qt::WA_Moved)) {
        // The move below sets WA_Moved, so this placement happens once and a later show keeps the
        // position the window has by then.
        const QWidget* bezug = QApplication::activeWindow();
        if (bezug == this)
            bezug = nullptr;
        QRect ziel = bezug ? bezug->window()->frameGeometry() : QRect();
        // With no other active window the rectangle is still the empty one, which is not valid,
        // and the screen takes its place.
        if (!ziel.isValid())
            if (const QScreen* s = QApplication::primaryScreen())
                ziel = s->availableGeometry();
        if (ziel.isValid())
            move(ziel.center() - QPoint(width() / 2, height() / 2));
    }
    QMainWindow::showEvent(e);
}

void Hilfefenster::Laden(const QString& hilfedatei)
{
    const QFileInfo fi(hilfedatei);
    m_ordner = fi.absolutePath();
    m_start = fi.fileName();
    m_browser->setSearchPaths({m_ordner});
    // Emptied first, so that topics of a previously loaded folder do not survive.
    m_kontexte.clear();
    const QStringList zeilen = dateiLesen(QDir(m_ordner).filePath(QStringLiteral("kontexte.txt"))).split(QLatin1Char('\n'));
    for (const QString& z : zeilen) {
        const QString t = z.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        // The first space ends the topic: "12 seite.html#a" maps "12" to "seite.html#a". A line
        // with no target is skipped, and of two lines for the same topic the later one wins.
        const QString thema = t.section(QLatin1Char(' '), 0, 0);
        const QString ziel = t.section(QLatin1Char(' '), 1).trimmed();
        if (!ziel.isEmpty())
            m_kontexte.insert(thema, ziel);
    }
    inhaltLesen();
    seitenLesen();
}

// The contents are the links of the start page's list with the class "inhalt", nested as
// the lists are.
void Hilfefenster::inhaltLesen()
{
    m_inhalt->clear();
    const QString html = dateiLesen(QDir(m_ordner).filePath(m_start));
    // Group 1 is the slash of a closing ul tag, group 2 the link target and group 3 the link text,
    // which may run over several lines. A link is recognised only with href as its first
    // attribute, in double quotes.
    static const QRegularExpression marke(QStringLiteral("<(/?)ul\\b[^>]*>|<a\\s+href=\"([^\"]+)\"[^>]*>(.*?)</a>"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const int anfang = html.indexOf(QStringLiteral("class=\"inhalt\""));
    if (anfang < 0)
        return;
    // The stack holds the parents of the current level. For a list with A, a nested list with B,
    // and then C: A goes in at the top, the nested ul pushes A, B becomes its child, the closing
    // tag pops A, and C is at the top again.
    QList<QTreeWidgetItem*> stapel;
    QTreeWidgetItem* letzter = nullptr;
    int tiefe = 0;
    // The scan starts at the "<" before the class attribute, so the list's own opening tag is
    // counted and brings the depth to 1.
    for (auto it = marke.globalMatch(html, html.lastIndexOf(QLatin1Char('<'), anfang)); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(2).isEmpty()) {
            auto* e = stapel.isEmpty() ? new QTreeWidgetItem(m_inhalt) : new QTreeWidgetItem(stapel.last());
            QTextDocument text;
            // Going through a document resolves entities and drops inner tags, which would
            // otherwise show up in the tree.
            text.setHtml(m.captured(3));
            e->setText(0, text.toPlainText().simplified());
            e->setData(0, Qt::UserRole, m.captured(2));
            letzter = e;
        } else if (m.captured(1).isEmpty()) {
            ++tiefe;
            if (tiefe > 1 && letzter)
                stapel.append(letzter);
        } else {
            // Depth 0 means the contents list itself has closed; links further down the page stay
            // out of the tree.
            if (--tiefe <= 0)
                break;
            if (!stapel.isEmpty())
                stapel.removeLast();
        }
    }
    m_inhalt->expandAll();
}

void Hilfefenster::seitenLesen()
{
    m_seiten.clear();
    // Sorting by name matters beyond this loop: Suchen keeps this order among pages of equal
    // score.
    const QStringList dateien = QDir(m_ordner).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& d : dateien) {
        QTextDocument dok;
        dok.setHtml(dateiLesen(QDir(m_ordner).filePath(d)));
        QString titel = dok.metaInformation(QTextDocument::DocumentTitle);
        m_seiten.append({d, titel.isEmpty() ? d : titel, dok.toPlainText()});
    }
}

QUrl Hilfefenster::Seite(const QString& thema) const
{
    const QString ziel = m_kontexte.value(thema);
    // The anchor is cut off before the existence check because it is not part of the file name; it
    // goes back on as the URL's fragment below.
    const QString datei = ziel.section(QLatin1Char('#'), 0, 0);
    if (ziel.isEmpty() || !QFileInfo::exists(QDir(m_ordner).filePath(datei)))
        return QUrl::fromLocalFile(QDir(m_ordner).filePath(m_start));
    QUrl url = QUrl::fromLocalFile(QDir(m_ordner).filePath(datei));
    if (ziel.contains(QLatin1Char('#')))
        url.setFragment(ziel.section(QLatin1Char('#'), 1));
    return url;
}

void Hilfefenster::KontextZeigen(int kontextId)
{
    m_reiter->setCurrentIndex(0);
    m_browser->setSource(Seite(kontextId));
}

void Hilfefenster::ThemaZeigen(const QString& thema)
{
    m_reiter->setCurrentIndex(0);
    m_browser->setSource(Seite(thema));
}

void Hilfefenster::SucheZeigen(const QString& text)
{
    m_reiter->setCurrentIndex(1);
    // A page already on view stays there; only an empty browser gets the contents page.
    if (m_browser->source().isEmpty())
        m_browser->setSource(Seite(0));
    if (!text.isEmpty()) {
        m_suchfeld->setText(text);
        // Setting the text by code does not emit returnPressed, so the search is started directly.
        suchen();
    }
    m_suchfeld->setFocus();
}

QStringList Hilfefenster::Suchen(const QString& text) const
{
    const QStringList woerter = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (woerter.isEmpty())
        return {};
    QList<QPair<int, QString>> treffer;
    for (const Seitentext& s : m_seiten) {
        int zahl = 0;
        bool alle = true;
        for (const QString& w : woerter) {
            // Words match as parts of longer words too. A hit in the title weighs five: three hits
            // in the text and one in the title score 8.
            const int n = int(s.text.count(w, Qt::CaseInsensitive)) + 5 * int(s.titel.count(w, Qt::CaseInsensitive));
            // One word found in neither text nor title rules the page out, whatever the others
            // scored.
            if (n == 0) {
                alle = false;
                break;
            }
            zahl += n;
        }
        if (alle)
            treffer.append({zahl, s.datei});
    }
    // The sort must be stable to leave pages of equal score in file name order.
    std::stable_sort(treffer.begin(), treffer.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList ergebnis;
    for (const auto& t : treffer)
        ergebnis << t.second;
    return ergebnis;
}

void Hilfefenster::suchen()
{
    m_treffer->clear();
    // Kept apart from the input field, so that trefferOeffnen marks the word that was searched
    // even if the field has been edited since.
    m_letzteSuche = m_suchfeld->text().simplified();
    const QStringList dateien = Suchen(m_letzteSuche);
    for (const QString& d : dateien) {
        QString titel = d;
        for (const Seitentext& s : m_seiten)
            if (s.datei == d)
                titel = s.titel;
        auto* e = new QListWidgetItem(titel, m_treffer);
        e->setData(Qt::UserRole, d);
    }
    // This notice carries no file name under UserRole, which is how trefferOeffnen knows to ignore
    // a click on it.
    if (dateien.isEmpty() && !m_letzteSuche.isEmpty())
        new QListWidgetItem(QStringLiteral("Keine Seite enth\u00e4lt \u201e%1\u201c.").arg(m_letzteSuche), m_treffer);
}

void Hilfefenster::trefferOeffnen(QListWidgetItem* e)
{
    if (!e || e->data(Qt::UserRole).toString().isEmpty())
        return;
    m_browser->setSource(QUrl::fromLocalFile(QDir(m_ordner).filePath(e->data(Qt::UserRole).toString())));
    // The first place of the first word is shown marked.
    const QString wort = m_letzteSuche.section(QLatin1Char(' '), 0, 0);
    // Only the first word is looked up, since find takes its argument as one phrase and the words
    // may stand apart. Where the word occurs only in the title, nothing is marked.
    if (!wort.isEmpty())
        m_browser->find(wort);
}

void Hilfefenster::inhaltGewaehlt(QTreeWidgetItem* eintrag)
{
    if (!eintrag)
        return;
    const QString ziel = eintrag->data(0, Qt::UserRole).toString();
    // The slash marks the base as a folder; without it, resolving would replace the folder's own
    // name with the page. Resolving also keeps an anchor in the link and leaves absolute addresses
    // as they are.
    if (!ziel.isEmpty())
        m_browser->setSource(QUrl::fromLocalFile(m_ordner + QLatin1Char('/')).resolved(QUrl(ziel)));
}

void Hilfefenster::seiteGewechselt(const QUrl& url)
{
    // The title comes from the document now in the browser, so the URL passed in is not needed.
    const QString titel = m_browser->documentTitle();
    setWindowTitle(titel.isEmpty() ? QStringLiteral("Datora \u2013 Hilfe") : QStringLiteral("Datora \u2013 Hilfe: ") + titel);
    Q_UNUSED(url);
}

void Hilfefenster::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
